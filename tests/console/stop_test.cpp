// Stops and their reports: the report bytes of each form, the code locations, the exit statuses,
// and start_program's handling of the key prompt, NO87, pause, Break and the printer echo.
#include "console/stop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>
#include <set>

#include "console/keyboard.h"
#include "console/start_program.h"
#include "console/text_output.h"
#include "support/fake_host.h"
#include "support/screen_text.h"

namespace {

using console::KeyEvent;
using console::Site;
using console::Stop;
using console::StopKind;
using testing_support::FakeHost;
using testing_support::ScriptedKeys;

// A report text with its code location, two groups of four upper-case hexadecimal digits after
// " at address ", written as XXXX:XXXX; a location of another form stays as it is.
std::string masked(const std::string& report) {
  static const std::regex kLocation(" at address [0-9A-F]{4}:[0-9A-F]{4}");
  return std::regex_replace(report, kLocation, " at address XXXX:XXXX");
}

TEST(StopReport, EachFormByteForByte) {
  struct Case {
    const char* name;
    Stop stop;
    int line;
    std::string expected;  // the location as XXXX:XXXX
  };
  const Case cases[] = {
      {"overflow at the first frequency entry",
       {StopKind::kError, 6, Site::kToSingle, 0},
       1042,
       "\r\nOverflow in line 1042 of module SINTO    at address XXXX:XXXX\r\n"},
      {"an error number without a text",
       {StopKind::kError, 200, Site::kNone, 0},
       7,
       "\r\nUnprintable error in line 7 of module SINTO    at address XXXX:XXXX\r\n"},
      {"break", {StopKind::kBreak, console::kBreakCode, Site::kNone, 0}, 590, "*Break*"},
      {"start-up stop",
       {StopKind::kError, console::kRequiresVersionCode, Site::kStartUp, 0},
       0,
       "\r\nRequires DOS 2.10 or later\r\n"},
      {"out of memory at start-up",
       {StopKind::kError, console::kOutOfMemoryCode, Site::kStartUp, 0},
       0,
       "\r\nOut of memory\r\n"},
      {"arithmetic support missing",
       {StopKind::kArithmeticSupport, 0, Site::kStartUp, 0},
       0,
       "\r\nrun-time error R6002\r\n- floating point not loaded\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(masked(console::stop_report(c.stop, c.line)), c.expected);
  }
}

TEST(StopReport, MessageCatalogue) {
  const std::pair<int, const char*> texts[] = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {24, "Device timeout"},
      {25, "Device fault"},
      {27, "Out of paper"},
      {57, "Device I/O error"},
      {62, "Input past end of file"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk-media error"},
      {1, "Unprintable error"},
      {255, "Unprintable error"},
      {0x9801, "Error during run-time initialization"},
      {0x9803, "DOS memory-arena error"},
      {0x9804, "Far heap corrupt"},
  };
  for (const auto& [code, text] : texts) {
    SCOPED_TRACE(code);
    EXPECT_EQ(console::message_text(static_cast<std::uint16_t>(code)), text);
  }
}

// Each failing site and line has a location of its own, read from the report as the user sees it.
TEST(StopReport, LocationsAreDistinctPerSiteAndLine) {
  static const std::regex kEnd(" at address ([0-9A-F]{4}:[0-9A-F]{4})\r\n$");
  std::set<std::string> seen;
  const Site sites[] = {Site::kPrinter, Site::kReadNumber, Site::kToSingle, Site::kLineEntry,
                        Site::kSetColours};
  const int lines[] = {10, 590, 1042, 1142, 2022, 2222, 3020, 3122, 9545};
  for (Site site : sites) {
    for (int line : lines) {
      const std::string report = console::stop_report({StopKind::kError, 6, site, 0}, line);
      std::smatch location;
      ASSERT_TRUE(std::regex_search(report, location, kEnd)) << report;
      EXPECT_TRUE(seen.insert(location[1]).second) << report;
    }
  }
}

TEST(StopReport, ExitStatuses) {
  EXPECT_EQ(console::exit_status({StopKind::kEnd, 0, Site::kNone, 0}), 0);
  EXPECT_EQ(console::exit_status({StopKind::kError, 6, Site::kToSingle, 0}), 6);
  EXPECT_EQ(console::exit_status({StopKind::kError, 62, Site::kLineEntry, 0}), 62);
  EXPECT_EQ(console::exit_status({StopKind::kBreak, console::kBreakCode, Site::kNone, 0}), 130);
  EXPECT_EQ(console::exit_status({StopKind::kError, console::kOutOfMemoryCode, Site::kStartUp, 0}), 1);
  EXPECT_EQ(console::exit_status({StopKind::kArithmeticSupport, 0, Site::kStartUp, 0}), 255);
}

// A program that prints a mark and then stops as the test says.
void (*g_body)(console::Console&) = nullptr;
void scripted_program(console::Console& c) {
  console::statement(c, 40);
  console::move_cursor(c, 5, 10);
  console::print_text(c, "abc", false);
  g_body(c);
}

using testing_support::cells;

int run_with(FakeHost& host, void (*body)(console::Console&)) {
  g_body = body;
  return console::start_program(host.console, scripted_program);
}

void overflow_at_1042(console::Console& c) {
  c.line = 1042;
  console::stop_on_error(console::kOverflow, Site::kToSingle);
}

TEST(StartProgram, ErrorReportAtTheCursorThenKeyPrompt) {
  FakeHost host;
  host.keys.type("xy").gap().type("k");  // x and y are typed ahead and discarded; k answers the prompt
  EXPECT_EQ(run_with(host, overflow_at_1042), 6);
  const console::Screen& s = host.console.screen;
  EXPECT_EQ(cells(s, 5, 10, 12), "abc");  // the report starts with a line break after the cursor
  const std::string line = "Overflow in line 1042 of module SINTO    at address XXXX:XXXX";
  EXPECT_EQ(masked(cells(s, 6, 1, static_cast<int>(line.size()))), line);
  EXPECT_EQ(cells(s, 7, 1, 10), std::string(10, ' '));
  EXPECT_EQ(cells(s, 8, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(s.at(8, 1).attribute, 7);
  EXPECT_EQ(s.row, 9);
  EXPECT_GT(host.keys.paused_milliseconds, 0);
  EXPECT_GE(host.keys.discards, 1);
  EXPECT_EQ(host.outside.give_backs, 1);
  // Once the terminal is given back, the report again on the user's own screen.
  EXPECT_EQ(masked(host.outside.standard_output), "\r\n" + line + "\r\n");
}

// An ending signal ends the key prompt's wait and the run, with that signal's status; the report
// still goes onto the user's own screen once the terminal is given back.
TEST(StartProgram, AnEndingSignalAtTheKeyPromptKeepsTheReport) {
  FakeHost host;
  host.keys.gap().event(KeyEvent::Kind::kSignal, SIGTERM);
  EXPECT_EQ(run_with(host, overflow_at_1042), 128 + SIGTERM);
  EXPECT_EQ(cells(host.console.screen, 8, 1, 31), "Hit any key to return to system");
  EXPECT_GE(host.outside.give_backs, 1);
  const std::string line = "Overflow in line 1042 of module SINTO    at address XXXX:XXXX";
  EXPECT_EQ(masked(host.outside.standard_output), "\r\n" + line + "\r\n");
}

TEST(StartProgram, NoKeyPromptUnlessBothEndsAreTheTerminal) {
  struct Case {
    bool stdin_terminal, stdout_terminal;
  };
  const Case cases[] = {{false, true}, {true, false}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stdin_terminal << c.stdout_terminal);
    FakeHost host;
    host.outside.stdin_terminal = c.stdin_terminal;
    host.outside.stdout_terminal = c.stdout_terminal;
    EXPECT_EQ(run_with(host, overflow_at_1042), 6);
    EXPECT_EQ(host.keys.paused_milliseconds, 0);
    const std::string report = console::stop_report({StopKind::kError, 6, Site::kToSingle, 0}, 1042);
    EXPECT_EQ(host.outside.standard_output, report);  // to the pipe, or once more onto the user's screen
  }
}

void break_request(console::Console& c) {
  console::statement(c, 50);
  console::move_cursor(c, 5, 14);
  for (;;) {
    console::statement(c, 60);
    console::poll_key(c);
    console::wait_for_key(c);
  }
}

TEST(StartProgram, BreakWritesItsMarkAtTheCursorAndDiscardsTypedAhead) {
  FakeHost host;
  host.keys.gap().type("ab").event(KeyEvent::Kind::kBreak).type("cd").gap().type("z");
  EXPECT_EQ(run_with(host, break_request), 130);
  const console::Screen& s = host.console.screen;
  EXPECT_EQ(cells(s, 5, 10, 20), "abc *Break*");
  EXPECT_EQ(cells(s, 6, 1, 31), "Hit any key to return to system");
  EXPECT_TRUE(host.console.queue.empty());
}

TEST(StartProgram, BreakDuringTheKeyPromptDoesNotEndTheWait) {
  FakeHost host;
  host.keys.gap().event(KeyEvent::Kind::kBreak).gap().key("\x03");
  EXPECT_EQ(run_with(host, overflow_at_1042), 6);
  EXPECT_EQ(host.outside.give_backs, 1);
}

TEST(StartProgram, PauseHoldsUntilAKeyOtherThanInsertAndBreakOnlyEndsIt) {
  {
    FakeHost host;  // pause, Insert (ignored), q ends the pause and is dropped; then Break stops
    host.keys.event(KeyEvent::Kind::kPause)
        .gap()
        .extended(82)
        .gap()
        .type("q")
        .gap()
        .event(KeyEvent::Kind::kBreak)
        .gap()
        .type("k");
    EXPECT_EQ(run_with(host, break_request), 130);
    EXPECT_TRUE(host.console.queue.empty());
  }
  {
    FakeHost host;  // the first Break only ends the pause; the second stops
    host.keys.event(KeyEvent::Kind::kPause).gap().event(KeyEvent::Kind::kBreak).gap().type("w");
    EXPECT_EQ(run_with(host, break_request), 128 + testing_support::kScriptEnded);
    FakeHost twice;
    twice.keys.event(KeyEvent::Kind::kPause)
        .gap()
        .event(KeyEvent::Kind::kBreak)
        .gap()
        .event(KeyEvent::Kind::kBreak)
        .gap()
        .type("k");
    EXPECT_EQ(run_with(twice, break_request), 130);
  }
}

TEST(StartProgram, No87IsWrittenFromItsFirstNonBlank) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, ""}, {"", ""}, {"   ", ""}, {"  coprocessor off ", "coprocessor off \r\n"}};
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.value_or("<unset>"));
    FakeHost host;
    host.outside.stdout_terminal = false;
    host.outside.no87_value = value;
    run_with(host, [](console::Console&) { console::end_program(); });
    EXPECT_EQ(host.outside.standard_output, expected);
  }
}

TEST(StartProgram, ArithmeticSupportMissing) {
  FakeHost host;
  host.outside.stdout_terminal = false;
  g_body = nullptr;
  EXPECT_EQ(console::start_program(host.console, scripted_program, {.arithmetic_available = false}), 255);
  EXPECT_EQ(host.outside.standard_output, "\r\nrun-time error R6002\r\n- floating point not loaded\r\n");
  EXPECT_EQ(host.outside.give_backs, 1);
}

TEST(StartProgram, PrinterEchoCopiesPrintedCharacters) {
  FakeHost host;
  host.keys.event(KeyEvent::Kind::kPrinterEcho);
  run_with(host, [](console::Console& c) {
    console::statement(c, 70);
    console::print_text(c, "Hi", true);
    console::statement(c, 80);
    console::print_text(c, "x", false);
    console::end_program();
  });
  EXPECT_EQ(host.outside.printed, "abcHi\r\nx");
}

// While the printer makes the program wait, a Break and an ending signal act at once; keys and the
// other requests wait their turn and the send goes on.
TEST(StartProgram, WhileThePrinterWaitsABreakOrAnEndingSignalStopsTheRun) {
  struct Case {
    const char* name;
    void (*arrive)(ScriptedKeys&);
    int status;
    const char* printed;
    const char* queued;  // the key left waiting its turn, if any
  };
  const Case cases[] = {
      {"a Break", [](ScriptedKeys& k) { k.event(KeyEvent::Kind::kBreak); }, 130, "", nullptr},
      {"an ending signal", [](ScriptedKeys& k) { k.event(KeyEvent::Kind::kSignal, SIGTERM); }, 128 + SIGTERM,
       "", nullptr},
      {"a key", [](ScriptedKeys& k) { k.type("x"); }, 0, "abc", "x"},
      {"a pause", [](ScriptedKeys& k) { k.event(KeyEvent::Kind::kPause); }, 0, "abc", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.outside.stdin_terminal = false;
    host.outside.stdout_terminal = false;
    host.keys.event(KeyEvent::Kind::kPrinterEcho);
    host.outside.printer_waits = 1;
    host.outside.while_printer_waits = [&host, &c] { c.arrive(host.keys); };
    EXPECT_EQ(run_with(host, [](console::Console&) { console::end_program(); }), c.status);
    EXPECT_EQ(host.outside.printed, c.printed);
    EXPECT_EQ(host.outside.standard_output, c.status == 130 ? "*Break*" : "");
    if (c.queued != nullptr) {
      ASSERT_EQ(host.console.queue.size(), 1u);
      EXPECT_EQ(host.console.queue.front(), c.queued);
    }
  }
}

TEST(StartProgram, PrinterFailuresStopWithTheMatchingError) {
  const std::pair<int, int> cases[] = {{ENODEV, 68}, {ENXIO, 68},     {ENOENT, 68}, {EBUSY, 24},
                                       {EAGAIN, 24}, {ETIMEDOUT, 24}, {EIO, 25},    {ENOSPC, 27},
                                       {EACCES, 70}, {EPERM, 70},     {EROFS, 70},  {EINVAL, 57}};
  for (const auto& [error_number, status] : cases) {
    SCOPED_TRACE(error_number);
    FakeHost host;
    host.outside.stdin_terminal = false;
    host.outside.printer_errno = error_number;
    host.keys.event(KeyEvent::Kind::kPrinterEcho);
    EXPECT_EQ(run_with(host,
                       [](console::Console& c) {
                         console::statement(c, 70);
                         console::print_text(c, "Hi", true);
                         console::end_program();
                       }),
              status);
    // The first printed text fails; the report names its line and never goes to the printer.
    EXPECT_NE(host.outside.standard_output.find(" in line 40 of module SINTO    at address "),
              std::string::npos);
    EXPECT_EQ(host.outside.printed, "");
  }
}

}  // namespace
