// How a run ends when it does not end by leaving: a Break at every waiting screen with its report
// and key prompt, the reports and exit statuses of piped runs, and NO87 before the first statement.
#include <csignal>
#include <regex>
#include <set>

#include "fault_support.h"

namespace e2e {
namespace {

std::vector<Span> plus(std::vector<Span> spans, const std::vector<Span>& more) {
  spans.insert(spans.end(), more.begin(), more.end());
  return spans;
}

// The screens a Break can interrupt, each with where the cursor stands while it waits.
struct Waiting {
  const char* name;
  void (*reach)(PtySession&);
  std::vector<Span> (*screen)();
  int cursor_row;  // the row after the screen's last line end
};

// A frequency calculation finished: 100 pF with 10 µH resonate at 5032.9 kHz.
std::vector<Span> continue_screen() {
  return {
      {1, 73, "\u00A0QX9ZTV\u00A0", kCyan, kBlue},
      {2, 35, "SINTOVERDA"},
      {3, 34, "============", kLightGrey},
      {4, 3, "Calcular la frecuencia:"},
      {6, 3, "Capacidad en Micro/Pico   (U/P) ?"},
      {7, 3, "Entre el valor ="},
      {7, 19, " 100     picofaradios", kLightGrey},
      {9, 3, "Inductancia en Mili/Micro (M/U) ?"},
      {10, 3, "Entre el valor ="},
      {10, 19, " 10      microhenrios", kLightGrey},
      {14, 3, "El circuito resuena en 5032.9 KiloHerz", kLightGrey},
      {22, 2, "- Continuar / Salir < C/S > "},
  };
}

void reach_continue_prompt(PtySession& s) {
  reach_menu(s);
  s.type("1p100\ru10\r");
  ASSERT_TRUE(s.wait_for_text(22, 2, "- Continuar / Salir < C/S > ")) << s.view().dump();
}

void PrintTo(const Waiting& w, std::ostream* out) {
  *out << w.name;
}

const Waiting kWaiting[] = {
    {"Title", reach_title, title_screen, 23},
    {"Menu", reach_menu, main_screen, 10},
    {"ContinuePrompt", reach_continue_prompt, continue_screen, 23},
};

// A Break from the keyboard's chord, from kitty's Ctrl+Pause, or from SIGINT.
struct Request {
  const char* name;
  const char* keys;  // nullptr: SIGINT
};

void PrintTo(const Request& r, std::ostream* out) {
  *out << r.name;
}

const Request kRequests[] = {
    {"CtrlAltC", "\x1b\x03"},
    {"CtrlPause", "\x1b[57362;5u"},
    {"Sigint", nullptr},
};

void request_break(PtySession& s, const Request& request) {
  if (request.keys != nullptr) {
    s.type(request.keys);
  } else {
    s.signal(SIGINT);
  }
}

class BreakWhileWaiting : public testing::TestWithParam<std::tuple<Waiting, Request>> {};

TEST_P(BreakWhileWaiting, ReportsAtTheCursorPromptsOnTheNextRowAndEndsWith130AfterAKey) {
  const auto& [waiting, request] = GetParam();
  PtySession s(with_shell_screen());
  waiting.reach(s);
  if (testing::Test::HasFatalFailure()) return;
  request_break(s, request);
  // Written over the screen as it stood, in the terminal's plain light grey on black.
  const std::vector<Span> expected = plus(
      waiting.screen(),
      {{waiting.cursor_row, 1, "*Break*", kLightGrey}, {waiting.cursor_row + 1, 1, kKeyPrompt, kLightGrey}});
  expect_screen(s, expected);
  // The prompt waits: a further Break does not end the wait.
  request_break(s, request);
  s.settle(400ms);
  EXPECT_TRUE(s.running());
  EXPECT_EQ(screen_differences(s.view(), expected), "") << s.view().dump();
  answer_key_prompt(s);
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(130));
  expect_given_back(s);
}

INSTANTIATE_TEST_SUITE_P(EveryWaitingScreen, BreakWhileWaiting,
                         testing::Combine(testing::ValuesIn(kWaiting), testing::ValuesIn(kRequests)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

TEST(KeyPrompt, KeysTypedBeforeItAreDiscardedAndCtrlCEndsIt) {
  PtySession s;
  reach_menu(s);
  // "x" arrives with the Break, before the prompt: it must not answer the prompt.
  s.type("\x1b\x03x");
  ASSERT_TRUE(s.wait_for_text(11, 1, kKeyPrompt)) << s.view().dump();
  s.settle(400ms);
  EXPECT_TRUE(s.running()) << "a key typed before the prompt ended it";
  // Ctrl-C is no Break here: just a key, which ends the wait.
  answer_key_prompt(s, "\x03");
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(130));
}

// After the key prompt the terminal's own screen comes back, and the report with it: written
// again there after the give-back, below the shell's line, where it stays once the program has
// ended, as a failed command's message does. So too when an ending signal ends the prompt.
struct ReportAfterThePrompt {
  const char* name;
  const char* keys;  // from the menu
  int row;           // where the report shows on the user's screen
  const char* report;
  bool location;      // a code location follows: two groups of four upper-case hexadecimal digits
  int ending_signal;  // ends the prompt; 0: a key does
  ExitStatus status;
};

void PrintTo(const ReportAfterThePrompt& c, std::ostream* out) {
  *out << c.name;
}

constexpr const char* kOverflowReport = "Overflow in line 1042 of module SINTO    at address ";

const ReportAfterThePrompt kReportsAfterThePrompt[] = {
    // "*Break*" where the shell's cursor stood, then a line end.
    {"Break", "\x1b\x03", 2, "*Break*", false, 0, ExitStatus::of_code(130)},
    // A line break, then the report with its location, then a line end.
    {"Overflow", "1p1E39\r", 3, kOverflowReport, true, 0, ExitStatus::of_code(6)},
    {"OverflowThenSIGTERM", "1p1E39\r", 3, kOverflowReport, true, SIGTERM, ExitStatus::of_signal(SIGTERM)},
    {"OverflowThenSIGHUP", "1p1E39\r", 3, kOverflowReport, true, SIGHUP, ExitStatus::of_signal(SIGHUP)},
    {"OverflowThenSIGQUIT", "1p1E39\r", 3, kOverflowReport, true, SIGQUIT, ExitStatus::of_signal(SIGQUIT)},
    {"BreakThenSIGTERM", "\x1b\x03", 2, "*Break*", false, SIGTERM, ExitStatus::of_signal(SIGTERM)},
};

class ReportAfterTheKeyPrompt : public testing::TestWithParam<ReportAfterThePrompt> {};

TEST_P(ReportAfterTheKeyPrompt, IsOnTheUsersScreenOnceTheProgramHasEnded) {
  const ReportAfterThePrompt& c = GetParam();
  forbid_core_files();
  PtySession s(with_shell_screen());
  reach_menu(s);
  s.type(c.keys);
  ASSERT_TRUE(s.wait_until([](const TerminalView& v) { return row_with(v, kKeyPrompt) != 0; }))
      << s.view().dump();
  if (c.ending_signal != 0) {
    s.signal(c.ending_signal);
  } else {
    answer_key_prompt(s);
  }
  EXPECT_EQ(s.wait_exit(), c.status);
  EXPECT_FALSE(s.view().alternate_screen());
  EXPECT_EQ(s.view().text(1, 1, static_cast<int>(kShellLine.size())), kShellLine) << s.view().dump();
  const std::string shown = s.view().text(c.row);
  EXPECT_EQ(shown.rfind(c.report, 0), 0u) << s.view().dump();
  if (c.location) {
    EXPECT_TRUE(
        std::regex_match(shown.substr(std::string(c.report).size()), std::regex("[0-9A-F]{4}:[0-9A-F]{4} *")))
        << shown;
  }
  for (int row = c.row + 1; row <= 25; ++row) EXPECT_TRUE(s.view().row_is_blank(row)) << s.view().dump();
  EXPECT_EQ(s.view().cursor_row(), c.row + 1);
  EXPECT_EQ(s.view().cursor_column(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stops, ReportAfterTheKeyPrompt, testing::ValuesIn(kReportsAfterThePrompt),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyPrompt, IsNotShownWhenStandardInputIsPiped) {
  SessionOptions options = with_shell_screen();
  options.piped_input = true;
  PtySession s(options);
  reach_title(s);
  s.signal(SIGINT);
  // No key can come from the pipe, so the program ends at once; the report is written again on
  // the user's own screen, where it stays.
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(130));
  EXPECT_EQ(s.transcript().find(kKeyPrompt), std::string::npos);
  EXPECT_EQ(s.view().text(2, 1, 8), "*Break* ") << s.view().dump();
  EXPECT_FALSE(s.view().alternate_screen());
}

TEST(PipedInput, IsTypedOnTheScreenAndItsEndAtAKeyPollEndsTheRunWithStatusZero) {
  SessionOptions options = with_shell_screen();
  options.piped_input = true;
  PtySession s(options);
  reach_title(s);
  s.feed_input(" ");
  expect_screen(s, main_screen());
  s.end_input();
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(0));
  expect_given_back(s);
}

// Whole runs with no terminal at all: standard output holds only what the program reports.
struct PipedCase {
  const char* name;
  std::string input;
  int status;
  std::string output;  // a regular expression over the whole output
};

void PrintTo(const PipedCase& c, std::ostream* out) {
  *out << c.name;
}

const std::string kLocation = "[0-9A-F]{4}:[0-9A-F]{4}";

// In a file or pipe, with the line ends Unix tools expect there.
std::string error_report(const std::string& message, int line) {
  return "\n" + message + " in line " + std::to_string(line) + " of module SINTO    at address " + kLocation +
         "\n";
}

const PipedCase kPipedCases[] = {
    {"EndAtTitle", "", 0, ""},
    {"EndAtMenu", " ", 0, ""},
    {"EndAtUnitLetter", " 1x", 0, ""},
    {"Leaving", " s", 0, ""},
    {"EndAtContinuePrompt", " 1p100\ru10\r", 0, ""},
    {"EndInsideTheFirstFrequencyEntry", " 1p12", 62, error_report("Input past end of file", 1042)},
    {"EndInsideTheSecondFrequencyEntry", " 1p100\rm", 62, error_report("Input past end of file", 1142)},
    {"EndInsideTheFirstCapacitanceEntry", " 2k", 62, error_report("Input past end of file", 2022)},
    {"EndInsideTheSecondCapacitanceEntry", " 2k455\rm", 62, error_report("Input past end of file", 2222)},
    {"EndInsideTheFirstInductanceEntry", " 3k", 62, error_report("Input past end of file", 3020)},
    {"EndInsideTheSecondInductanceEntry", " 3k455\rp", 62, error_report("Input past end of file", 3122)},
    {"TooLargeForSingle", " 1p1E39\r", 6, error_report("Overflow", 1042)},
    {"TooLargeForDouble", " 1p100\rm1E400\r", 6, error_report("Overflow", 1142)},
    {"PercentOnAFraction", " 1p2.5%\r", 13, error_report("Type mismatch", 1042)},
    {"CtrlCInsideAnEntry", " 1p12\x03", 130, "\\*Break\\*"},
};

class PipedRunCase : public testing::TestWithParam<PipedCase> {};

TEST_P(PipedRunCase, EndsWithItsReportAndStatus) {
  const PipedCase& c = GetParam();
  const PipedRun run = run_piped(c.input);
  EXPECT_EQ(run.status, ExitStatus::of_code(c.status));
  EXPECT_TRUE(std::regex_match(run.output, std::regex(c.output))) << "output: " << escaped(run.output);
  EXPECT_EQ(run.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Runs, PipedRunCase, testing::ValuesIn(kPipedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StopReport, EachEntryHasAStableLocationOfItsOwn) {
  std::set<std::string> locations;
  for (const PipedCase& c : kPipedCases) {
    if (c.status != 62) continue;
    SCOPED_TRACE(c.name);
    const std::string first = run_piped(c.input).output;
    EXPECT_EQ(run_piped(c.input).output, first) << "the same site gave another report";
    std::smatch found;
    ASSERT_TRUE(std::regex_search(first, found, std::regex(kLocation))) << escaped(first);
    locations.insert(found.str());
  }
  EXPECT_EQ(locations.size(), 6u) << "two value entries share a code location";
}

struct No87Case {
  const char* name;
  std::optional<std::string> value;
  std::string output;
};

void PrintTo(const No87Case& c, std::ostream* out) {
  *out << c.name;
}

class No87 : public testing::TestWithParam<No87Case> {};

TEST_P(No87, IsWrittenFromItsFirstNonBlankBeforeTheFirstStatement) {
  const PipedRun run = run_piped(" 1p12", {{"NO87", GetParam().value}});
  // The value comes first, then the run goes on as usual (here to its report).
  EXPECT_EQ(run.output.substr(0, GetParam().output.size()), GetParam().output) << escaped(run.output);
  EXPECT_NE(run.output.find("Input past end of file"), std::string::npos) << escaped(run.output);
  EXPECT_EQ(run.status, ExitStatus::of_code(62));
}

INSTANTIATE_TEST_SUITE_P(Values, No87,
                         testing::Values(No87Case{"Word", "1", "1\n\nInput"},
                                         No87Case{"LeadingBlanksDropped", "   sin coprocesador  ",
                                                  "sin coprocesador  \n\nInput"},
                                         No87Case{"BlankWritesNothing", "   ", "\nInput"},
                                         No87Case{"EmptyWritesNothing", "", "\nInput"},
                                         No87Case{"UnsetWritesNothing", std::nullopt, "\nInput"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
