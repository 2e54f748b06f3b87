// Text screen output on an off-screen Screen: the character and item rules, the line end and
// scrolling, row 25, clearing, colours, the argument checks and the text builders.
#include "console/text_output.h"

#include <gtest/gtest.h>

#include <functional>

#include "console/stop.h"
#include "console/text.h"
#include "support/fake_host.h"
#include "support/screen_text.h"

namespace {

using console::Console;
using testing_support::FakeHost;

using testing_support::cells;

// Marks every row with its letter in column 1 so scrolling shows which rows moved.
void mark_rows(Console& c) {
  for (int row = 1; row <= 25; ++row) c.screen.at(row, 1).code = static_cast<std::uint8_t>('A' + row - 1);
}

struct PrintCase {
  const char* name;
  std::function<void(Console&)> act;
  int row, column;  // the logical cursor afterwards
  std::function<void(const console::Screen&)> check;
};

TEST(PrintText, WrapLineEndAndScroll) {
  const PrintCase cases[] = {
      {"eight characters one at a time from column 73, the last with a line end",
       [](Console& c) {
         console::move_cursor(c, 1, 73);
         for (char ch : std::string("ABCDEFGH")) console::print_text(c, std::string(1, ch), ch == 'H');
       },
       2, 1,
       [](const console::Screen& s) {
         EXPECT_EQ(cells(s, 1, 73, 80), "ABCDEFGH");
         EXPECT_EQ(s.at(2, 1).code, 'B');  // rows 2 and 3 untouched (still marked)
         EXPECT_EQ(s.at(3, 1).code, 'C');
         EXPECT_EQ(s.at(1, 1).code, 'A');  // nothing scrolled
       }},
      {"an item longer than the rest of the row starts on the next row",
       [](Console& c) {
         console::move_cursor(c, 4, 50);
         console::print_text(c, std::string(39, 'x'), false);
       },
       5, 40,
       [](const console::Screen& s) {
         EXPECT_EQ(s.at(4, 50).code, ' ');
         EXPECT_EQ(cells(s, 5, 1, 39), std::string(39, 'x'));
       }},
      {"from column 1 a long item is written in place and wraps after column 80",
       [](Console& c) {
         console::move_cursor(c, 4, 1);
         console::print_text(c, std::string(85, 'y'), false);
       },
       5, 6,
       [](const console::Screen& s) {
         EXPECT_EQ(cells(s, 4, 1, 80), std::string(80, 'y'));
         EXPECT_EQ(cells(s, 5, 1, 5), "yyyyy");
       }},
      {"a text that ends in column 80 leaves a pending wrap; the line end moves down one row only",
       [](Console& c) {
         console::move_cursor(c, 6, 71);
         console::print_text(c, "0123456789", false);
         EXPECT_EQ(c.screen.column, 81);
         EXPECT_EQ(c.screen.row, 6);
         console::print_text(c, "", true);
       },
       7, 1, [](const console::Screen& s) { EXPECT_EQ(s.at(7, 1).code, 'G'); }},
      {"a character written at a pending wrap lands in column 1 of the next row",
       [](Console& c) {
         console::move_cursor(c, 6, 80);
         console::print_text(c, "a", false);
         console::print_text(c, "b", false);
       },
       7, 2, [](const console::Screen& s) { EXPECT_EQ(s.at(7, 1).code, 'b'); }},
      {"a pending wrap on row 24 scrolls the text area",
       [](Console& c) {
         console::move_cursor(c, 24, 80);
         console::print_text(c, "p", false);
         console::print_text(c, "q", false);
       },
       24, 2,
       [](const console::Screen& s) {
         EXPECT_EQ(s.at(23, 80).code, 'p');
         EXPECT_EQ(s.at(24, 1).code, 'q');
         EXPECT_EQ(s.at(1, 1).code, 'B');
         EXPECT_EQ(s.at(25, 1).code, 'Y');  // row 25 never scrolls
       }},
      {"a line end on row 25 scrolls rows 1-24 and lands on row 24",
       [](Console& c) {
         console::set_colours(c, 3, 1);
         console::move_cursor(c, 25, 5);
         console::print_text(c, "z", true);
       },
       24, 1,
       [](const console::Screen& s) {
         EXPECT_EQ(s.at(25, 5).code, 'z');
         EXPECT_EQ(s.at(25, 1).code, 'Y');
         EXPECT_EQ(s.at(23, 1).code, 'X');
         EXPECT_EQ(s.at(24, 1).code, ' ');
         EXPECT_EQ(s.at(24, 1).attribute, 19);  // blanked in the current colours
       }},
      {"an empty text with a line end writes nothing",
       [](Console& c) {
         console::move_cursor(c, 10, 30);
         console::print_text(c, "", true);
       },
       11, 1, [](const console::Screen& s) { EXPECT_EQ(s.at(10, 30).code, ' '); }},
      {"glyph codes occupy one cell each; 10 and 13 are line ends",
       [](Console& c) {
         console::move_cursor(c, 12, 1);
         console::print_text(c, std::string("\xFF\xC9\xCD\xBB\xBA\xC8\xBC\x08\x7F\x00", 10), false);
         console::print_text(c, "a\rb\nc", false);
       },
       14, 2,
       [](const console::Screen& s) {
         EXPECT_EQ(cells(s, 12, 1, 11), std::string("\xFF\xC9\xCD\xBB\xBA\xC8\xBC\x08\x7F\x00"
                                                    "a",
                                                    11));
         EXPECT_EQ(s.at(13, 1).code, 'b');
         EXPECT_EQ(s.at(14, 1).code, 'c');
       }},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    mark_rows(host.console);
    for (int col = 2; col <= 80; ++col) {
      for (int row = 1; row <= 25; ++row) host.console.screen.at(row, col).code = ' ';
    }
    c.act(host.console);
    EXPECT_EQ(host.console.screen.row, c.row);
    EXPECT_EQ(host.console.screen.column, c.column);
    c.check(host.console.screen);
  }
}

TEST(ClearScreen, BlanksAllRowsInTheCurrentColoursAndKeepsTheCursorHidden) {
  FakeHost host;
  Console& c = host.console;
  mark_rows(c);
  console::move_cursor(c, 22, 3, 0);
  console::set_colours(c, 3, 0);
  console::clear_screen(c);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(c.screen.at(row, 1).code, ' ');
    EXPECT_EQ(c.screen.at(row, 80).attribute, 3);
  }
  EXPECT_EQ(c.screen.row, 1);
  EXPECT_EQ(c.screen.column, 1);
  EXPECT_EQ(c.screen.cursor_visible, 0);
}

TEST(ClearScreen, KeepsTheKeyLineWhileItIsShown) {
  FakeHost host;
  host.console.key_line_shown = true;
  console::clear_screen(host.console);
  EXPECT_EQ(cells(host.console.screen, 25, 1, 80),
            "1       2       3       4       5       6       7       8       9       10      ");
}

TEST(SetColours, AttributeRuleAndNoRecolouring) {
  const struct {
    int fg, bg, attribute;
  } cases[] = {{3, 0, 3}, {3, 1, 19}, {7, 0, 7}, {19, 9, 147}, {31, 15, 255}, {16, 8, 128}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.fg << " on " << k.bg);
    FakeHost host;
    console::print_text(host.console, "a", false);
    console::set_colours(host.console, k.fg, k.bg);
    EXPECT_EQ(host.console.screen.attribute, k.attribute);
    EXPECT_EQ(host.console.screen.at(1, 1).attribute, 7);
  }
  FakeHost host;
  console::set_colours(host.console, std::nullopt, std::nullopt, 1);
  EXPECT_EQ(host.console.screen.border, 1);
  EXPECT_EQ(host.console.screen.attribute, 7);
}

TEST(SelectTextMode, ReinitialisesOnlyWhenTheModeChanges) {
  FakeHost host;
  Console& c = host.console;
  console::set_colours(c, 3, 1, 1);
  console::move_cursor(c, 5, 5);
  console::print_text(c, "q", false);
  console::select_text_mode(c, 0, 0);  // the display is found with the colour signal on
  EXPECT_EQ(c.screen.at(5, 5).code, ' ');
  EXPECT_EQ(c.screen.at(5, 5).attribute, 7);
  EXPECT_EQ(c.screen.attribute, 7);
  EXPECT_EQ(c.screen.border, 0);
  EXPECT_EQ(c.screen.row, 1);
  console::set_colours(c, 3, 0);
  console::print_text(c, "r", false);
  console::select_text_mode(c, 0, 0);  // already in that mode: nothing happens
  EXPECT_EQ(c.screen.at(1, 1).code, 'r');
  EXPECT_EQ(c.screen.attribute, 3);
}

TEST(ArgumentChecks, IllegalFunctionCall) {
  const std::pair<const char*, std::function<void(Console&)>> cases[] = {
      {"set_colours with nothing", [](Console& c) { console::set_colours(c, std::nullopt, std::nullopt); }},
      {"foreground 32", [](Console& c) { console::set_colours(c, 32, 0); }},
      {"background 16", [](Console& c) { console::set_colours(c, 3, 16); }},
      {"border 16", [](Console& c) { console::set_colours(c, 3, 0, 16); }},
      {"negative foreground", [](Console& c) { console::set_colours(c, -1, 0); }},
      {"row 0", [](Console& c) { console::move_cursor(c, 0, 1); }},
      {"row 26", [](Console& c) { console::move_cursor(c, 26, 1); }},
      {"column 81", [](Console& c) { console::move_cursor(c, 1, 81); }},
      {"visible 2", [](Console& c) { console::move_cursor(c, 1, 1, 2); }},
      {"mode 1", [](Console& c) { console::select_text_mode(c, 1, 0); }},
      {"no mode arguments", [](Console& c) { console::select_text_mode(c, std::nullopt, std::nullopt); }},
      {"char_text 256", [](Console&) { console::char_text(256); }},
      {"char_text -1", [](Console&) { console::char_text(-1); }},
      {"repeat_text -1", [](Console&) { console::repeat_text(-1, "x"); }},
      {"repeat_text of an empty text", [](Console&) { console::repeat_text(3, ""); }},
  };
  for (const auto& [name, act] : cases) {
    SCOPED_TRACE(name);
    FakeHost host;
    try {
      act(host.console);
      ADD_FAILURE() << "no stop";
    } catch (const console::Stop& stop) {
      EXPECT_EQ(stop.kind, console::StopKind::kError);
      EXPECT_EQ(stop.code, 5);
    }
  }
}

TEST(TextBuilders, CharAndRepeat) {
  EXPECT_EQ(console::char_text(255), "\xFF");
  EXPECT_EQ(console::char_text(0), std::string(1, '\0'));
  EXPECT_EQ(console::repeat_text(12, "="), "============");
  EXPECT_EQ(console::repeat_text(3, "ab"), "aaa");
  EXPECT_EQ(console::repeat_text(0, "x"), "");
  EXPECT_FALSE(console::text_equals("s", "S"));
  EXPECT_FALSE(console::text_equals("1", "1 "));
  EXPECT_FALSE(console::text_equals("", console::extended_key(59)));
  EXPECT_TRUE(console::text_equals("", ""));
}

TEST(Cursor, HiddenCursorStaysHiddenThroughEverything) {
  FakeHost host;
  Console& c = host.console;
  console::move_cursor(c, 22, 3, 0);
  console::print_text(c, "x", true);
  console::move_cursor(c, 5, 5);
  console::clear_screen(c);
  console::set_colours(c, 3, 0);
  EXPECT_EQ(c.screen.cursor_visible, 0);
  EXPECT_FALSE(c.cursor.shown);
}

}  // namespace
