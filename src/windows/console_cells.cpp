#include "windows/console_cells.h"

#include "console/cp437.h"

namespace windows {

namespace {

constexpr int kBlinkBit = 0x80;
constexpr int kUnderlineSize = 13;  // two scan lines of a 16-line cell
constexpr int kHalfBlockSize = 50;

}  // namespace

ConsoleCell console_cell(const console::Cell& cell, bool glyphs_hidden) {
  // The PC's colour bits are the console's: blue 1, green 2, red 4, bright 8, the background the
  // same four bits higher up; the PC's blink bit would be the console's bright background.
  const auto attributes = static_cast<std::uint16_t>(cell.attribute & ~kBlinkBit);
  const bool hidden = glyphs_hidden && (cell.attribute & kBlinkBit) != 0;
  const char32_t glyph = hidden ? U' ' : console::cp437_to_unicode(cell.code);
  return {static_cast<char16_t>(glyph), attributes};
}

ConsoleCells console_cells(const console::Screen& screen, bool glyphs_hidden) {
  ConsoleCells cells;
  for (int row = 0; row < console::kRows; ++row) {
    for (int column = 0; column < console::kColumns; ++column) {
      cells[row][column] = console_cell(screen.cells[row][column], glyphs_hidden);
    }
  }
  return cells;
}

bool has_blinking_cell(const console::Screen& screen, int rows) {
  for (int row = 0; row < rows && row < console::kRows; ++row) {
    for (const console::Cell& cell : screen.cells[row]) {
      if ((cell.attribute & kBlinkBit) != 0) return true;
    }
  }
  return false;
}

std::vector<CellRun> changed_runs(const ConsoleCells& wanted, const ConsoleCells& shown, int rows) {
  std::vector<CellRun> runs;
  for (int row = 0; row < rows && row < console::kRows; ++row) {
    int first = -1;
    int last = -1;
    for (int column = 0; column < console::kColumns; ++column) {
      if (wanted[row][column] == shown[row][column]) continue;
      if (first < 0) first = column;
      last = column;
    }
    if (first >= 0) runs.push_back({row + 1, first + 1, last + 1});
  }
  return runs;
}

int cursor_size(console::CursorShape shape) {
  return shape == console::CursorShape::kHalfBlock ? kHalfBlockSize : kUnderlineSize;
}

}  // namespace windows
