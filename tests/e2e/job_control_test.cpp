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
