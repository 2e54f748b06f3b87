// What the page is sent per frame: everything once, then only the cells, cursor and border that
// changed, with glyphs (not codes) and attributes; runs join across short unchanged gaps.
#include "browser/frame_changes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using browser::frame_changes;
using browser::FrameChanges;
using browser::page_cell;
using browser::Shown;
using console::CursorShape;
using console::CursorView;
using console::Screen;

struct CellRun {
  int row;
  int column;
  std::vector<std::uint32_t> cells;
  bool operator==(const CellRun&) const = default;
};

std::vector<CellRun> runs_of(const FrameChanges& changes) {
  std::vector<CellRun> runs;
  std::size_t i = 0;
  while (i + 3 <= changes.runs.size()) {
    CellRun run{static_cast<int>(changes.runs[i]), static_cast<int>(changes.runs[i + 1]), {}};
    const std::size_t count = changes.runs[i + 2];
    i += 3;
    run.cells.assign(changes.runs.begin() + static_cast<std::ptrdiff_t>(i),
                     changes.runs.begin() + static_cast<std::ptrdiff_t>(i + count));
    i += count;
    runs.push_back(run);
  }
  EXPECT_EQ(i, changes.runs.size());
  return runs;
}

TEST(FrameChanges, FirstFrameSendsEveryCellCursorAndBorder) {
  Screen screen;
  Shown shown;
  const FrameChanges first = frame_changes(screen, CursorView{}, shown);
  EXPECT_EQ(first.cell_count, 80 * 25);
  const std::vector<CellRun> runs = runs_of(first);
  ASSERT_EQ(runs.size(), 25u);
  EXPECT_EQ(runs[24].row, 25);
  EXPECT_EQ(runs[24].column, 1);
  EXPECT_EQ(runs[24].cells.size(), 80u);
  EXPECT_EQ(runs[0].cells[0], page_cell(U' ', 7));
  EXPECT_TRUE(first.cursor_changed);
  EXPECT_TRUE(first.border_changed);

  const FrameChanges again = frame_changes(screen, CursorView{}, shown);
  EXPECT_TRUE(again.runs.empty());
  EXPECT_FALSE(again.cursor_changed);
  EXPECT_FALSE(again.border_changed);
}

TEST(FrameChanges, OnlyChangedCellsGoAsGlyphsWithAttributes) {
  Screen screen;
  Shown shown;
  frame_changes(screen, CursorView{}, shown);

  screen.at(9, 20) = {201, 3};   // the box's corner
  screen.at(9, 21) = {205, 3};   // and its line
  screen.at(9, 25) = {'A', 19};  // three unchanged cells between: joined
  screen.at(9, 30) = {255, 7};   // four unchanged cells between: a run of its own
  screen.at(25, 80) = {0, 0x9F};
  const std::vector<CellRun> runs = runs_of(frame_changes(screen, CursorView{}, shown));
  const std::vector<CellRun> expected = {
      {9,
       20,
       {page_cell(U'\u2554', 3), page_cell(U'\u2550', 3), page_cell(U' ', 7), page_cell(U' ', 7),
        page_cell(U' ', 7), page_cell(U'A', 19)}},
      {9, 30, {page_cell(U'\u00A0', 7)}},
      {25, 80, {page_cell(U' ', 0x9F)}},
  };
  EXPECT_EQ(runs, expected);
}

TEST(FrameChanges, CursorIsSentWhenItMovesChangesShapeOrItsCellChanges) {
  Screen screen;
  Shown shown;
  frame_changes(screen, CursorView{}, shown);
  struct Step {
    const char* name;
    CursorView cursor;
    int attribute_under;  // the attribute written to the cell at (7, 20) first, or -1
    bool changed;
  };
  const Step steps[] = {
      {"shown", {true, 7, 20, CursorShape::kUnderline}, -1, true},
      {"the same again", {true, 7, 20, CursorShape::kUnderline}, -1, false},
      {"half block", {true, 7, 20, CursorShape::kHalfBlock}, -1, true},
      {"its cell changes colour", {true, 7, 20, CursorShape::kHalfBlock}, 3, true},
      {"moved", {true, 7, 21, CursorShape::kHalfBlock}, -1, true},
      {"hidden", {false, 7, 21, CursorShape::kHalfBlock}, -1, true},
      {"hidden elsewhere is the same hidden cursor", {false, 1, 1, CursorShape::kUnderline}, -1, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.attribute_under >= 0)
      screen.at(7, 20).attribute = static_cast<std::uint8_t>(step.attribute_under);
    EXPECT_EQ(frame_changes(screen, step.cursor, shown).cursor_changed, step.changed);
  }
}

TEST(FrameChanges, CursorAtAPendingWrapShowsOnColumn80) {
  Screen screen;
  Shown shown;
  screen.at(3, 80).attribute = 19;
  frame_changes(screen, CursorView{true, 3, 81, CursorShape::kUnderline}, shown);
  EXPECT_EQ(shown.cursor.column, 80);
  EXPECT_EQ(shown.cursor_attribute, 19);
}

TEST(FrameChanges, BorderIsSentWhenItChanges) {
  Screen screen;
  Shown shown;
  frame_changes(screen, CursorView{}, shown);
  screen.border = 1;
  EXPECT_TRUE(frame_changes(screen, CursorView{}, shown).border_changed);
  EXPECT_EQ(shown.border, 1);
  EXPECT_FALSE(frame_changes(screen, CursorView{}, shown).border_changed);
}

}  // namespace
