// Stopped and continued from outside: a stop gives the terminal back and the continue takes back
// what was given, and only that (a lone SIGCONT, or SIGSTOP, which nothing can catch, gives back
// nothing); and a terminal that is not the program's controlling terminal keeps its keyboard.
#include <csignal>

#include "fault_support.h"

namespace e2e {
namespace {

// The modes that save what they replace, and the numeric pad's modes, in the order the program
// sends them.
std::vector<std::string> mode_changes(std::string_view out) {
  static constexpr std::pair<std::string_view, const char*> kModes[] = {
      {"\x1b[?1049h", "alternate screen"},  {"\x1b[?1049l", "main screen"},
      {"\x1b[?1036s", "Alt setting saved"}, {"\x1b[?1036r", "Alt setting restored"},
      {"\x1b=", "application keypad"},      {"\x1b>", "numeric keypad"},
  };
  std::vector<std::string> changes;
  for (std::size_t i = 0; i < out.size(); ++i) {
    for (const auto& [bytes, name] : kModes) {
      if (out.substr(i, bytes.size()) == bytes) changes.emplace_back(name);
    }
  }
  return changes;
}

const std::vector<std::string> kTaken = {"alternate screen", "Alt setting saved", "application keypad"};
const std::vector<std::string> kGivenBack = {"numeric keypad", "Alt setting restored", "main screen"};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// What a whole run sends when nothing was given back before the continue (only the modes that may
// be set twice are set again), and when the terminal was given back and then taken again whole.
const std::vector<std::string> kNothingRetaken = joined({kTaken, {"application keypad"}, kGivenBack});
const std::vector<std::string> kAllRetaken = joined({kTaken, kGivenBack, kTaken, kGivenBack});

struct ContinueCase {
  const char* name;
  int stop_signal;  // sent first (the program then waits stopped), or 0
  std::vector<std::string> modes;
};

// Reads until the program has sent the mode changes of the continue: all but the final give-back.
void wait_for_modes_of_continue(PtySession& s, const std::vector<std::string>& modes) {
  const std::size_t before_the_end = modes.size() - kGivenBack.size();
  EXPECT_TRUE(s.wait_until([&](const TerminalView&) {
    return mode_changes(s.transcript()).size() >= before_the_end;
  })) << "no answer to the continue";
}

// Leaves from the menu: the run ends with status 0, having sent exactly the mode changes expected,
// and gives the terminal back.
void leave_from_the_menu(PtySession& s, const std::vector<std::string>& modes) {
  s.type("s");
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(0));
  EXPECT_EQ(mode_changes(s.transcript()), modes);
  expect_given_back(s);
}

void PrintTo(const ContinueCase& c, std::ostream* out) {
  *out << c.name;
}

const ContinueCase kContinueCases[] = {
    {"LoneContinue", 0, kNothingRetaken},
    {"StopSignalThenContinue", SIGSTOP, kNothingRetaken},
    {"TerminalStopThenContinue", SIGTSTP, kAllRetaken},
};

class ContinueAtTheMenu : public testing::TestWithParam<ContinueCase> {};

TEST_P(ContinueAtTheMenu, TakesBackOnlyWhatWasGivenBackAndRepaints) {
  const ContinueCase& c = GetParam();
  SessionOptions options = with_shell_screen();
  options.under_shell = true;
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(reach_menu(s));
  if (c.stop_signal != 0) {
    s.signal(c.stop_signal);
    ASSERT_TRUE(eventually(s, [&] { return s.stopped(); })) << "not stopped";
    // Meanwhile the user's shell writes on the terminal where its cursor is: over the program's
    // screen after SIGSTOP, which gave nothing back; below the shell's line after SIGTSTP. The
    // program must draw its screen again.
    s.settle(50ms);
    s.emulator().feed("\x1b[9;3H$ fg\r\n");
  }
  s.signal(SIGCONT);
  wait_for_modes_of_continue(s, c.modes);
  expect_screen(s, main_screen());
  EXPECT_FALSE(s.stopped());
  leave_from_the_menu(s, c.modes);
}

INSTANTIATE_TEST_SUITE_P(Signals, ContinueAtTheMenu, testing::ValuesIn(kContinueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Stops and continues sent in a tight loop, faster than the program acts on them: it ends in the
// state of the last signal sent. Stopped after a last SIGTSTP, with the terminal given back, and
// running after a last SIGCONT, with the terminal taken and its keys read; never stopped by a
// SIGTSTP that a later SIGCONT has undone.
struct StopLoopCase {
  const char* name;
  int pairs;       // SIGTSTP then SIGCONT
  bool last_stop;  // a SIGTSTP after the pairs
  // Descriptors only for the standard three, the signal pipe and the display: none is left for
  // the one that holds SIGTSTP, which then comes through the signal pipe. (There a SIGCONT sent
  // in the instant the program stops itself can be lost, so only a stop waited for is tried.)
  bool few_descriptors = false;
};

void PrintTo(const StopLoopCase& c, std::ostream* out) {
  *out << c.name;
}

const StopLoopCase kStopLoops[] = {
    {"TenPairs", 10, false},
    {"AHundredPairs", 100, false},
    {"AThousandPairs", 1000, false},
    {"TenPairsThenAStop", 10, true},
    {"AHundredPairsThenAStop", 100, true},
    {"AStopThroughThePipe", 0, true, true},
};

class StopsAndContinuesInALoop : public testing::TestWithParam<StopLoopCase> {};

TEST_P(StopsAndContinuesInALoop, EndInTheStateOfTheLastSignal) {
  const StopLoopCase& c = GetParam();
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    SessionOptions options = with_shell_screen();
    options.under_shell = true;
    if (c.few_descriptors) {
      if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
      options.in_child = [] {
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        const rlimit files{6, 6};
        if (setrlimit(RLIMIT_NOFILE, &files) != 0) _exit(kChildSetupFailed);
      };
    }
    PtySession s(options);
    ASSERT_NO_FATAL_FAILURE(reach_menu(s));
    for (int i = 0; i < c.pairs; ++i) {
      s.signal(SIGTSTP);
      s.signal(SIGCONT);
    }
    if (c.last_stop) {
      s.signal(SIGTSTP);
      ASSERT_TRUE(eventually(s, [&] { return s.stopped() && s.modes_now() == s.modes_before(); }))
          << "not stopped with the terminal given back after the last SIGTSTP";
      EXPECT_TRUE(s.wait_until([](const TerminalView& v) { return !v.alternate_screen(); }));
      s.signal(SIGCONT);
    }
    expect_screen(s, main_screen());
    s.type("s");
    const ExitStatus status = s.wait_exit();
    EXPECT_EQ(status, ExitStatus::of_code(0)) << (s.stopped() ? "stopped after the last SIGCONT" : "");
    if (status != ExitStatus::of_code(0)) return;
    expect_given_back(s);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StopsAndContinuesInALoop, testing::ValuesIn(kStopLoops),
                         [](const auto& info) { return std::string(info.param.name); });

// Under bash itself: the program stopped from outside (kill -TSTP, or SIGSTOP that nothing can
// catch), continued in the background with bg, then brought back with fg. bash continues a job that
// is already running without sending it anything, so the program must not wait in the background
// running: it stops again, as a background job that touches its terminal is stopped, using no
// processor time, and takes the terminal back as soon as fg continues it in the foreground.
struct BackgroundCase {
  const char* name;
  int stop_signal;
};

void PrintTo(const BackgroundCase& c, std::ostream* out) {
  *out << c.name;
}

const BackgroundCase kBackgroundCases[] = {{"TerminalStop", SIGTSTP}, {"StopSignal", SIGSTOP}};

class UnderBash : public testing::TestWithParam<BackgroundCase> {};

TEST_P(UnderBash, ContinuedInTheBackgroundTakesTheTerminalBackWhenBroughtToTheForeground) {
  const BackgroundCase& c = GetParam();
  PtySession bash(interactive_bash());
  ASSERT_TRUE(wait_for_prompt(bash, 0)) << bash.view().dump();
  bash.type(shell_command(program_command()) + "\r");
  ASSERT_NO_FATAL_FAILURE(reach_title(bash));
  // A key the program answers shows that it has read the terminal's replies to its start-up
  // queries (they come before the key). Stopped by SIGSTOP before that, it would leave them to
  // bash, which reads them as typed text in front of the next command.
  bash.type(" ");
  expect_screen(bash, main_screen());
  pid_t program = 0;
  ASSERT_TRUE(eventually(
      bash, [&] { return (program = child_running(bash.pid(), program_command().front())) != 0; }));

  const auto program_stopped = [&] { return process_stat(program).state == 'T'; };
  std::size_t mark = bash.transcript().size();
  kill(program, c.stop_signal);
  ASSERT_TRUE(eventually(bash, program_stopped)) << "not stopped";
  ASSERT_TRUE(wait_for_prompt(bash, mark)) << bash.view().dump();

  mark = bash.transcript().size();
  bash.type("bg\r");
  ASSERT_TRUE(wait_for_prompt(bash, mark)) << bash.view().dump();
  EXPECT_TRUE(eventually(bash, program_stopped))
      << "continued in the background, it does not stop again: " << process_stat(program).state;
  // Its modes (autowrap off first) are not sent from the background.
  EXPECT_EQ(bash.transcript().find("\x1b[?7l", mark), std::string::npos)
      << "the program took the terminal from the background";

  bash.type("fg\r");
  expect_screen(bash, main_screen());
  mark = bash.transcript().size();
  bash.type("s");
  ASSERT_TRUE(wait_for_prompt(bash, mark)) << bash.view().dump();
  EXPECT_FALSE(bash.view().alternate_screen());
  bash.type("exit\r");
  EXPECT_EQ(bash.wait_exit(), ExitStatus::of_code(0));
}

INSTANTIATE_TEST_SUITE_P(Signals, UnderBash, testing::ValuesIn(kBackgroundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The terminal is the program's standard input and output but not its controlling terminal (a
// session of its own, no TIOCSCTTY): it has no foreground group to compare with, so the program
// counts as in the foreground, and its keyboard works on after job-control signals. SIGTSTP cannot
// stop a process there (its group is orphaned): the terminal is given back and taken again at once.
const ContinueCase kNotControllingCases[] = {
    {"Continue", 0, kNothingRetaken},
    {"TerminalStop", SIGTSTP, kAllRetaken},
};

class NotTheControllingTerminal : public testing::TestWithParam<ContinueCase> {};

TEST_P(NotTheControllingTerminal, KeepsItsKeyboardAfterTheSignal) {
  const ContinueCase& c = GetParam();
  SessionOptions options = with_shell_screen();
  options.controlling_terminal = false;
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(reach_title(s));
  s.signal(c.stop_signal != 0 ? c.stop_signal : SIGCONT);
  wait_for_modes_of_continue(s, c.modes);
  s.type(" ");
  expect_screen(s, main_screen());
  leave_from_the_menu(s, c.modes);
}

INSTANTIATE_TEST_SUITE_P(Signals, NotTheControllingTerminal, testing::ValuesIn(kNotControllingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
