// The Screen as the console's cells: glyphs, colours, the blink, and what changed.
#include "windows/console_cells.h"

#include <gtest/gtest.h>

namespace windows {
namespace {

TEST(ConsoleCells, GlyphsAndColoursAsTheConsoleShowsThem) {
  const struct {
    const char* name;
    console::Cell cell;
    bool hidden;
    ConsoleCell expected;
  } kCases[] = {
      {"a letter, light grey on black", {'A', 7}, false, {u'A', 7}},
      {"a double corner, cyan on blue", {201, 0x13}, false, {u'╔', 0x13}},
      {"code 0 is a blank", {0, 7}, false, {u' ', 7}},
      {"code 1 is the face", {1, 7}, false, {u'☺', 7}},
      {"code 255 is the no-break space", {255, 7}, false, {u'\u00A0', 7}},
      {"yellow on red", {'x', 0x4E}, false, {u'x', 0x4E}},
      {"blinking white on blue: no bright background", {'b', 0x9F}, false, {u'b', 0x1F}},
      {"the same in the blink's dark half", {'b', 0x9F}, true, {u' ', 0x1F}},
      {"a cell that does not blink keeps its glyph", {'c', 0x1F}, true, {u'c', 0x1F}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(console_cell(c.cell, c.hidden), c.expected);
  }
}

TEST(ConsoleCells, ChangedRunsFromTheFirstChangeToTheLastOfEachRow) {
  console::Screen screen;
  const ConsoleCells shown = console_cells(screen, false);
  screen.at(3, 5).code = 'x';
  screen.at(3, 70).attribute = 0x1F;
  screen.at(10, 80).code = 'y';
  screen.at(25, 1).code = 'z';
  const ConsoleCells wanted = console_cells(screen, false);
  EXPECT_EQ(changed_runs(wanted, shown, console::kRows),
            (std::vector<CellRun>{{3, 5, 70}, {10, 80, 80}, {25, 1, 1}}));
  // A window of 24 rows leaves row 25 out.
  EXPECT_EQ(changed_runs(wanted, shown, console::kTextAreaRows),
            (std::vector<CellRun>{{3, 5, 70}, {10, 80, 80}}));
  EXPECT_TRUE(changed_runs(wanted, wanted, console::kRows).empty());
}

TEST(ConsoleCells, TheBlinkRunsOnlyForABlinkingCellThatShows) {
  console::Screen screen;
  EXPECT_FALSE(has_blinking_cell(screen, console::kRows));
  screen.at(25, 40).attribute = 0x87;
  EXPECT_TRUE(has_blinking_cell(screen, console::kRows));
  EXPECT_FALSE(has_blinking_cell(screen, console::kTextAreaRows));
}

TEST(ConsoleCells, TheCursorShapesAsSizes) {
  EXPECT_EQ(cursor_size(console::CursorShape::kHalfBlock), 50);
  EXPECT_GT(cursor_size(console::CursorShape::kUnderline), 0);
  EXPECT_LT(cursor_size(console::CursorShape::kUnderline), 25);
}

}  // namespace
}  // namespace windows
