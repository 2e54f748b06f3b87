// The program in a hostile environment: piped input that a pause outlasts or that cannot be read
// at all, standard descriptors closed before it starts, a limit on descriptors, a terminal that
// cannot show a screen, keys typed at a terminal whose keys are piped in, a terminal that stops
// reading, and allocations that fail, one by one and under address-space limits. Each run must end
// with the status its documented counterpart has, or refuse to start with status 1 before it
// touches the terminal, and leave the terminal as it found it.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "fault_support.h"

namespace e2e {
namespace {

// The allocator that fails on purpose, preloaded into the program; not with the sanitizers.
#ifdef SINTOVERDA_ALLOCATION_SHIM
constexpr const char* kAllocationShim = SINTOVERDA_ALLOCATION_SHIM;
#else
constexpr const char* kAllocationShim = nullptr;
#endif

// Standard input replaced by a directory: every read of it fails with EISDIR.
void directory_as_input() {
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY);
  if (fd < 0 || dup2(fd, 0) != 0 || close(fd) != 0) _exit(kChildSetupFailed);
}

// A pause that is still on when piped input ends: nothing can end the pause any more, so the run
// ends as it would have without it, at a key poll and inside a value entry alike.
struct PausedEnd {
  std::string_view name;
  std::string_view keys;
  int marker_row;
  std::string_view marker;
  int status;
  std::string_view report;  // on the screen once the run has ended, or empty
};

void PrintTo(const PausedEnd& c, std::ostream* out) {
  *out << c.name;
}

const PausedEnd kPausedEnds[] = {
    {"menu", " ", 9, " Salir       < S >", 0, ""},
    {"value_entry", " 1P12", 7, "Entre el valor = 12", 62,
     "Input past end of file in line 1042 of module SINTO"},
};

class PausedWhenPipedInputEnds : public testing::TestWithParam<PausedEnd> {};

TEST_P(PausedWhenPipedInputEnds, EndsAsWithoutThePause) {
  const PausedEnd& c = GetParam();
  SessionOptions options = with_shell_screen();
  options.piped_input = true;
  PtySession s(options);
  s.feed_input(c.keys);
  ASSERT_TRUE(s.wait_for_text(c.marker_row, 3, c.marker)) << s.view().dump();
  s.signal(SIGUSR2);
  s.settle(200ms);
  s.end_input();
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(c.status)) << s.view().dump();
  if (!c.report.empty()) {
    EXPECT_NE(row_with(s.view(), c.report), 0) << s.view().dump();
  }
  expect_given_back(s);
}

INSTANTIATE_TEST_SUITE_P(Runs, PausedWhenPipedInputEnds, testing::ValuesIn(kPausedEnds),
                         [](const testing::TestParamInfo<PausedEnd>& info) {
                           return std::string(info.param.name);
                         });

// Standard input that cannot be read is not an input that has ended: the run stops with "Device
// I/O error" at the statement that was reading (the title's key poll), with its report.
TEST(UnreadableStandardInput, StopsWithDeviceIoErrorWithoutATerminal) {
  PipedLaunch launch;
  launch.in_child = directory_as_input;
  const PipedRun run = run_piped("", launch);
  EXPECT_EQ(run.status, ExitStatus::of_code(57)) << escaped(run.output);
  EXPECT_TRUE(run.output.starts_with("\nDevice I/O error in line ")) << escaped(run.output);
  EXPECT_TRUE(run.output.ends_with("\n")) << escaped(run.output);
  EXPECT_EQ(run.errors, "");
}

TEST(UnreadableStandardInput, StopsWithDeviceIoErrorOnATerminal) {
  SessionOptions options = with_shell_screen();
  options.in_child = directory_as_input;
  PtySession s(options);
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(57)) << s.view().dump();
  // The report is written again after the give-back, where it stays on the user's screen.
  EXPECT_NE(row_with(s.view(), "Device I/O error in line "), 0) << s.view().dump();
  expect_given_back(s);
}

// Standard descriptors closed before the program starts. Each closed one is opened on /dev/null
// before anything else, so each case behaves as its counterpart with /dev/null in its place: no
// descriptor of the program's own (the self-pipe, the terminal) takes the number.
struct ClosedDescriptors {
  std::string_view name;
  bool on_terminal;
  bool close_input, close_output, close_errors;
  std::string_view keys;  // typed at the terminal once the title shows (when the input is open)
  int status;
};

void PrintTo(const ClosedDescriptors& c, std::ostream* out) {
  *out << c.name;
}

const ClosedDescriptors kClosedDescriptors[] = {
    // As < /dev/null: the input ends at the title.
    {"input_without_a_terminal", false, true, false, false, "", 0},
    {"all_three_without_a_terminal", false, true, true, true, "", 0},
    {"input_on_a_terminal", true, true, false, false, "", 0},
    // As > /dev/null: the screen on the controlling terminal, the report and NO87 into /dev/null.
    {"output_on_a_terminal", true, false, true, false, " 1P1E39\r", 6},
    {"errors_on_a_terminal", true, false, false, true, " s", 0},
};

class ClosedStandardDescriptors : public testing::TestWithParam<ClosedDescriptors> {};

TEST_P(ClosedStandardDescriptors, BehaveAsIfOpenedOnDevNull) {
  const ClosedDescriptors& c = GetParam();
  // NO87 with a terminal sequence in it: written to standard output, it must never reach the
  // terminal, as it would if the terminal had taken standard output's number.
  const std::string kNo87 = "\x1b]0;NO87 TITLE\x07";
  const auto close_them = [c] {
    if (c.close_input) close(0);
    if (c.close_output) close(1);
    if (c.close_errors) close(2);
  };
  if (!c.on_terminal) {
    PipedLaunch launch;
    launch.environment = {{"NO87", kNo87}};
    launch.in_child = close_them;
    const PipedRun run = run_piped("", launch);
    EXPECT_EQ(run.status, ExitStatus::of_code(c.status));
    EXPECT_EQ(run.output, c.close_output ? "" : kNo87 + "\n");
    return;
  }
  SessionOptions options = with_shell_screen();
  options.environment = {{"NO87", kNo87}};
  options.in_child = close_them;
  PtySession s(options);
  if (!c.keys.empty()) {
    ASSERT_NO_FATAL_FAILURE(reach_title(s));
    s.type(c.keys);
  }
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(c.status)) << s.view().dump();
  EXPECT_EQ(s.transcript().find("NO87 TITLE"), std::string::npos) << escaped(s.transcript());
  expect_given_back(s);
}

INSTANTIATE_TEST_SUITE_P(Runs, ClosedStandardDescriptors, testing::ValuesIn(kClosedDescriptors),
                         [](const testing::TestParamInfo<ClosedDescriptors>& info) {
                           return std::string(info.param.name);
                         });

// Descriptors limited: the self-pipe the signals need takes two more than the standard three. Too
// few, and the program refuses to start (status 1) before it touches the terminal: it could not
// give the terminal back on a signal. Enough for the pipe, and it runs; the terminal is given back
// on SIGTERM as always.
struct DescriptorLimit {
  std::string_view name;
  rlim_t limit;
  bool refused;
};

void PrintTo(const DescriptorLimit& c, std::ostream* out) {
  *out << c.name;
}

// (With three, not even the C library can be loaded: that is the system's refusal, not the
// program's.)
const DescriptorLimit kDescriptorLimits[] = {
    {"four", 4, true},
    {"five", 5, false},  // the pipe, and nothing besides
    {"six", 6, false},
};

class DescriptorLimits : public testing::TestWithParam<DescriptorLimit> {};

TEST_P(DescriptorLimits, RefuseBeforeTakingTheTerminalOrGiveItBack) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
  const DescriptorLimit& c = GetParam();
  SessionOptions options = with_shell_screen();
  options.in_child = [limit = c.limit] {
    // Only the standard three open, whatever the test runner left open without close-on-exec.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    const rlimit files{limit, limit};
    if (setrlimit(RLIMIT_NOFILE, &files) != 0) _exit(kChildSetupFailed);
  };
  PtySession s(options);
  if (c.refused) {
    EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(1));
    // The refusal's report and reason, and nothing sent to the terminal besides.
    EXPECT_NE(s.transcript().find("Error during run-time initialization"), std::string::npos)
        << escaped(s.transcript());
    EXPECT_NE(s.transcript().find("sintoverda: cannot make the pipe its signals need"), std::string::npos)
        << escaped(s.transcript());
    EXPECT_EQ(s.transcript().find('\x1b'), std::string::npos) << escaped(s.transcript());
    expect_given_back(s);
  } else {
    ASSERT_NO_FATAL_FAILURE(reach_menu(s));
    s.signal(SIGTERM);
    expect_ended_and_given_back(s, ExitStatus::of_signal(SIGTERM));
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, DescriptorLimits, testing::ValuesIn(kDescriptorLimits),
                         [](const testing::TestParamInfo<DescriptorLimit>& info) {
                           return std::string(info.param.name);
                         });

// A terminal that cannot show a screen (TERM unset, empty or dumb): a message, no terminal
// sequence at all, and the run goes on without a display, its keys still read from the terminal;
// a stop's report is written to standard output as without a display, with no key prompt.
struct DumbTerminal {
  std::string_view name;
  std::optional<std::string> term;
  std::string_view keys;
  int status;
  std::string_view shown;  // a text the terminal must show
};

void PrintTo(const DumbTerminal& c, std::ostream* out) {
  *out << c.name;
}

const DumbTerminal kDumbTerminals[] = {
    {"dumb_leaving", "dumb", " s", 0, "this terminal (TERM=dumb) cannot show the screen"},
    {"unset_leaving", std::nullopt, " s", 0, "cannot show the screen"},
    {"empty_leaving", "", " s", 0, "cannot show the screen"},
    // On a terminal (in raw mode here) the report keeps its CR LF line ends.
    {"dumb_overflow", "dumb", " 1P1E39\r", 6, "\r\nOverflow in line 1042 of module SINTO"},
};

class TerminalWithoutAScreen : public testing::TestWithParam<DumbTerminal> {};

TEST_P(TerminalWithoutAScreen, RunsWithoutADisplay) {
  const DumbTerminal& c = GetParam();
  SessionOptions options = with_shell_screen();
  options.environment = {{"TERM", c.term}};
  PtySession s(options);
  ASSERT_TRUE(s.wait_until([](const TerminalView& v) { return row_with(v, "cannot show the screen") != 0; }))
      << escaped(s.transcript());
  // Nothing on the screen tells that the keyboard is taken: wait for its raw mode, since keys
  // typed before it are the terminal's own line, echoed and with Enter made a line feed.
  ASSERT_TRUE(s.wait_until([&](const TerminalView&) {
    const std::optional<TerminalModes> now = s.modes_now();
    return now.has_value() && *now != s.modes_before();
  })) << escaped(s.transcript());
  s.type(c.keys);
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(c.status)) << escaped(s.transcript());
  EXPECT_NE(s.transcript().find(c.shown), std::string::npos) << escaped(s.transcript());
  EXPECT_EQ(s.transcript().find('\x1b'), std::string::npos) << escaped(s.transcript());
  EXPECT_EQ(s.transcript().find(kKeyPrompt), std::string::npos) << escaped(s.transcript());
  expect_given_back(s, /*screen=*/false);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalWithoutAScreen, testing::ValuesIn(kDumbTerminals),
                         [](const testing::TestParamInfo<DumbTerminal>& info) {
                           return std::string(info.param.name);
                         });

// Keys piped in, the screen on the terminal: what is typed at the terminal is not echoed into the
// screen while the program owns it, and the terminal's settings come back as they were.
TEST(KeysPipedScreenOnTheTerminal, WhatIsTypedThereIsNotEchoed) {
  SessionOptions options = with_shell_screen();
  options.piped_input = true;
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(reach_title(s));
  s.type("hello\x1b[31m");
  s.settle(200ms);
  EXPECT_EQ(s.transcript().find("hello"), std::string::npos) << escaped(s.transcript());
  EXPECT_EQ(row_with(s.view(), "hello"), 0) << s.view().dump();
  s.feed_input(" s");
  s.end_input();
  expect_ended_and_given_back(s, ExitStatus::of_code(0));
}

// A terminal that has stopped reading what the program writes: the program blocks writing its
// frames. SIGTERM must still end it, with its settings given back, and without waiting for the
// terminal to read again: nothing reads the terminal until the program has ended. At the key
// prompt the report, written again after the give-back, must not wait for it either.
class TerminalThatDoesNotRead : public testing::TestWithParam<const WaitingState*> {};

TEST_P(TerminalThatDoesNotRead, SigtermEndsTheRunWithoutWaitingForIt) {
  PtySession s;
  ASSERT_NO_FATAL_FAILURE(reach(s, *GetParam()));
  // From here on nothing is read. Every size change repaints the whole screen, until the
  // terminal's buffer is full and the program's writes wait.
  for (int i = 0; i < 300; ++i) {
    s.resize(i % 2 == 0 ? 26 : 25, 80);
    s.signal(SIGWINCH);
    std::this_thread::sleep_for(1ms);
  }
  s.signal(SIGTERM);
  const pid_t pid = s.pid();
  const auto end = std::chrono::steady_clock::now() + kWait;
  char state = process_stat(pid).state;
  while (state != 'Z' && state != 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(5ms);
    state = process_stat(pid).state;
  }
  EXPECT_EQ(state, 'Z') << "still running while its terminal does not read";
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_signal(SIGTERM));
  expect_given_back(s, /*screen=*/false);
}

INSTANTIATE_TEST_SUITE_P(States, TerminalThatDoesNotRead, testing::ValuesIn([] {
                           std::vector<const WaitingState*> states;
                           for (const WaitingState& state : waiting_states()) {
                             if (state.name == "menu" || state.name == "key_prompt") states.push_back(&state);
                           }
                           return states;
                         }()),
                         [](const testing::TestParamInfo<const WaitingState*>& info) {
                           return test_name(std::string(info.param->name));
                         });

// The two runs tried short of memory, each a whole calculation that leaves with status 0: the
// keys piped in with the screen on the terminal, and the keys typed at the terminal (where a stop
// waits for a key after its report).
enum class Scenario { kPipedCalculation, kTypedCalculation };

// What a run may end with when memory runs out: its own end (the failure came after its last
// allocation, or where it only costs the locale), "Out of memory" (7), or a refusal to start (1).
// 127 is the system's own loader failing to map the C library before the program exists.
bool ends_as_out_of_memory_may(const ExitStatus& status, bool loader_may_fail) {
  if (!status.exited) return false;
  return status.code == 0 || status.code == 1 || status.code == 7 || (loader_may_fail && status.code == 127);
}

// Runs the scenario; what went wrong, or empty.
std::string run_short_of_memory(SessionOptions options, Scenario scenario, bool loader_may_fail) {
  options.terminal_before = with_shell_screen().terminal_before;
  options.piped_input = scenario == Scenario::kPipedCalculation;
  PtySession s(options);
  // Where an "Out of memory" report was seen: on the screen above a key prompt, or written on
  // standard output once the terminal was given back.
  bool report_shown = false;
  if (scenario == Scenario::kPipedCalculation) {
    s.feed_input(" 1P100\rU10\rs");
    s.end_input();
  } else {
    // Typed once the terminal is in the program's modes, unless a stop came first (a refusal
    // ends the output at once).
    const auto prompt = [](const TerminalView& v) { return row_with(v, kKeyPrompt) != 0; };
    s.wait_until([&](const TerminalView& v) { return prompt(v) || row_with(v, "Continuar < SPC >") != 0; });
    if (!prompt(s.view())) s.type(" 1P100\rU10\rs");
    // A stop waits for a key after its prompt; a run that leaves ends its output instead.
    if (s.wait_until(prompt)) {
      report_shown = row_with(s.view(), "Out of memory in line ") != 0;
      answer_key_prompt(s);
    }
  }
  const ExitStatus status = s.wait_exit();
  report_shown = report_shown || s.transcript().find("Out of memory") != std::string::npos;
  std::ostringstream problems;
  if (!ends_as_out_of_memory_may(status, loader_may_fail)) problems << "ended with " << status << "; ";
  if (status == ExitStatus::of_code(7) && !report_shown) problems << "status 7 without its report; ";
  for (const std::string& problem : given_back_problems(s)) problems << problem << "; ";
  return problems.str();
}

// Allocations made to fail on purpose, at every allocation a run makes: each one alone, and each
// one with every one after it (memory gone for good). Never a crash or std::terminate, and the
// terminal always given back.
TEST(AllocationFailures, EachIsAnOutOfMemoryStopOrARefusalWithTheTerminalGivenBack) {
  if (kAllocationShim == nullptr)
    GTEST_SKIP() << "built with the sanitizers, whose allocator cannot be replaced";
  char count_path[] = "/tmp/allocation_count_XXXXXX";
  const int count_fd = mkstemp(count_path);
  ASSERT_GE(count_fd, 0);
  close(count_fd);
  const auto options_for = [&](long fail_at, bool all_after) {
    SessionOptions options;
    options.environment = {{"LD_PRELOAD", std::string(kAllocationShim)},
                           {"SINTOVERDA_ALLOCATION_COUNT", std::string(count_path)},
                           {"SINTOVERDA_FAIL_ALLOCATION", std::to_string(fail_at)},
                           {"SINTOVERDA_FAIL_ALLOCATION_MODE", all_after ? "all" : "once"}};
    return options;
  };
  int failures = 0;
  int runs = 0;
  for (const Scenario scenario : {Scenario::kPipedCalculation, Scenario::kTypedCalculation}) {
    SCOPED_TRACE(scenario == Scenario::kPipedCalculation ? "keys piped" : "keys typed");
    EXPECT_EQ(run_short_of_memory(options_for(0, false), scenario, false), "");
    std::ifstream count_file(count_path);
    long allocations = 0;
    count_file >> allocations;
    if (allocations == 0) GTEST_SKIP() << "the program does not load preloaded libraries (a static build?)";
    for (const bool all_after : {false, true}) {
      for (long n = 1; n <= allocations + 1; ++n) {
        ++runs;
        const std::string problems = run_short_of_memory(options_for(n, all_after), scenario, false);
        if (problems.empty()) continue;
        if (++failures <= 10) {
          ADD_FAILURE() << "allocation " << n << " of " << allocations
                        << (all_after ? " and every later one" : "") << " failing: " << problems;
        }
      }
    }
    std::cout << "allocation failures: " << allocations << " allocations, each failed alone and for good\n";
  }
  std::remove(count_path);
  EXPECT_EQ(failures, 0) << "of " << runs << " runs";
}

// Address-space limits from too small to load the program at all up to enough for a whole run,
// a step of 64 KiB at a time: each run ends as running out of memory may end it.
TEST(AddressSpaceLimits, EachEndsAsRunningOutOfMemoryMayWithTheTerminalGivenBack) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs more address space than any limit here";
  if (program_command().size() > 1)
    GTEST_SKIP() << "run through a launcher, whose own memory the limit would bound";
  constexpr rlim_t kStep = 64 * 1024;
  int failures = 0;
  int completed = 0;
  for (rlim_t limit = 16 * kStep; limit <= 256 * kStep; limit += kStep) {
    SessionOptions options;
    options.in_child = [limit] {
      const rlimit space{limit, limit};
      if (setrlimit(RLIMIT_AS, &space) != 0) _exit(kChildSetupFailed);
    };
    const std::string problems = run_short_of_memory(options, Scenario::kPipedCalculation, true);
    if (problems.empty()) {
      ++completed;
      continue;
    }
    if (++failures <= 10) ADD_FAILURE() << "address space " << limit / 1024 << " KiB: " << problems;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(completed, 0);
}

}  // namespace
}  // namespace e2e
