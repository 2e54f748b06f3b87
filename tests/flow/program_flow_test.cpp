// The program run headless with a scripted keyboard: the title and main screens to the cell,
// ignored keys, leaving, and the continue loop.
#include "flow/program_flow.h"

#include <gtest/gtest.h>

#include "console/start_program.h"
#include "support/fake_host.h"
#include "support/screen_text.h"

namespace {

using testing_support::FakeHost;

using testing_support::cells;

int run(FakeHost& host) {
  return console::start_program(host.console, flow::start);
}

TEST(ProgramFlow, TitleScreenCellsAndColours) {
  FakeHost host;
  const int status = run(host);  // the script is empty: the title waits until the script ends
  EXPECT_EQ(status, 128 + testing_support::kScriptEnded);
  const console::Screen& s = host.display.last;
  EXPECT_EQ(s.at(9, 20).code, 201);
  EXPECT_EQ(s.at(9, 21).code, 205);
  EXPECT_EQ(s.at(9, 57).code, 205);
  EXPECT_EQ(s.at(9, 58).code, 187);
  EXPECT_EQ(cells(s, 10, 21, 57), "       - S I N T O V E R D A -       ");
  EXPECT_EQ(cells(s, 11, 21, 57), "       Calculos para determinar      ");
  EXPECT_EQ(cells(s, 12, 21, 57), "              L / C / F              ");
  EXPECT_EQ(cells(s, 13, 20, 58), "\xBA          QX9ZTV - Orvino Quelbaret  \xBA");
  EXPECT_EQ(s.at(14, 20).code, 200);
  EXPECT_EQ(s.at(14, 58).code, 188);
  EXPECT_EQ(s.at(14, 59).code, 32);
  for (int col = 20; col <= 58; ++col) EXPECT_EQ(s.at(11, col).attribute, 3) << col;
  EXPECT_EQ(cells(s, 22, 3, 19), "Continuar < SPC >");
  EXPECT_EQ(s.at(22, 3).attribute, 7);
  EXPECT_EQ(s.cursor_visible, 0);
  EXPECT_FALSE(host.display.last_cursor.shown);
}

TEST(ProgramFlow, MainScreenAfterSpace) {
  FakeHost host;
  host.keys.type("x1 ");
  run(host);
  const console::Screen& s = host.display.last;
  EXPECT_EQ(s.at(1, 72).code, 32);
  EXPECT_EQ(s.at(1, 73).code, 255);
  EXPECT_EQ(cells(s, 1, 74, 79), "QX9ZTV");
  EXPECT_EQ(s.at(1, 80).code, 255);
  for (int col = 73; col <= 80; ++col) EXPECT_EQ(s.at(1, col).attribute, 19) << col;
  EXPECT_EQ(cells(s, 2, 35, 44), "SINTOVERDA");
  EXPECT_EQ(s.at(2, 35).attribute, 3);
  EXPECT_EQ(cells(s, 3, 34, 45), "============");
  EXPECT_EQ(s.at(3, 34).attribute, 7);
  EXPECT_EQ(cells(s, 5, 3, 16), "Calcular la...");
  EXPECT_EQ(cells(s, 6, 3, 20), " Frecuencia  < 1 >");
  EXPECT_EQ(cells(s, 7, 3, 20), " Capacidad   < 2 >");
  EXPECT_EQ(cells(s, 8, 3, 20), " Inductancia < 3 >");
  EXPECT_EQ(cells(s, 9, 3, 20), " Salir       < S >");
  EXPECT_EQ(s.at(9, 3).attribute, 3);
  EXPECT_EQ(s.border, 1);
  // Nothing of the title screen is left.
  EXPECT_EQ(s.at(9, 58).code, 32);
  EXPECT_EQ(s.at(22, 3).code, 32);
}

TEST(ProgramFlow, LeavingWithEitherCase) {
  for (const char* key : {"s", "S"}) {
    SCOPED_TRACE(key);
    FakeHost host;
    host.keys.type(" ").key("\x03").type("Cq").key(key);
    EXPECT_EQ(run(host), 0);
    const console::Screen& s = host.display.last;
    EXPECT_EQ(host.console.screen.foreground, 7);
    EXPECT_EQ(host.console.screen.border, 0);
    EXPECT_EQ(host.outside.give_backs, 1);
    EXPECT_EQ(host.outside.standard_output, "");
    (void)s;
  }
}

TEST(ProgramFlow, EndOfPipedInputAtAKeyPollEndsNormally) {
  FakeHost host;
  host.outside.stdin_terminal = false;
  host.keys.type(" 7").then_end_of_input();
  EXPECT_EQ(run(host), 0);
  EXPECT_EQ(host.outside.standard_output, "");
}

// Piped input that ends, or fails to be read, at a key poll or inside a value entry, with or
// without a pause in force. A pause cannot outlast the input: nothing could end it any more, so
// the run ends as it would have without the pause. A read error is not the end of the input: it
// stops the run with "Device I/O error" at the statement that was reading.
TEST(ProgramFlow, PipedInputThatEndsOrFailsEndsTheRunWhereItWasRead) {
  using console::KeyEvent;
  struct Case {
    const char* name;
    const char* keys;
    bool paused;
    KeyEvent::Kind ending;
    int status;
    const char* report;  // the start of what standard output receives
  };
  const Case cases[] = {
      {"end at the menu while paused", " ", true, KeyEvent::Kind::kEnd, 0, ""},
      {"end in the first value entry while paused", " 1P12", true, KeyEvent::Kind::kEnd, 62,
       "\r\nInput past end of file in line 1042 of module SINTO    at address "},
      {"read error at the title", "", false, KeyEvent::Kind::kInputError, 57,
       "\r\nDevice I/O error in line "},
      {"read error at the menu while paused", " ", true, KeyEvent::Kind::kInputError, 57,
       "\r\nDevice I/O error in line "},
      {"read error in the first value entry", " 1P12", false, KeyEvent::Kind::kInputError, 57,
       "\r\nDevice I/O error in line 1042 of module SINTO    at address "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.outside.stdin_terminal = false;
    host.outside.stdout_terminal = false;
    host.keys.type(c.keys).gap();
    if (c.paused) host.keys.event(KeyEvent::Kind::kPause).gap();
    if (c.ending == KeyEvent::Kind::kEnd) {
      host.keys.then_end_of_input();
    } else {
      host.keys.event(c.ending);
    }
    EXPECT_EQ(run(host), c.status);
    EXPECT_TRUE(host.outside.standard_output.starts_with(c.report)) << host.outside.standard_output;
  }
}

}  // namespace
