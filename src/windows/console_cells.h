// The Screen as the Windows console's cells: each code page 437 glyph as its Unicode character,
// the 16 PC colours as console attributes, and the blinking that the console itself cannot show
// (its attribute bit 7 is a bright background). Pure: the cell values as numbers, nothing of
// Windows called, so it is built and tested on every system.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/host.h"
#include "console/screen.h"

namespace windows {

// One console cell (CHAR_INFO): a UTF-16 character and the attributes (foreground in bits 0-3,
// background in bits 4-7, as the PC's attribute byte without its blink bit).
struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attributes = 7;
  bool operator==(const ConsoleCell&) const = default;
};

using ConsoleCells = std::array<std::array<ConsoleCell, console::kColumns>, console::kRows>;

// How long a blinking cell shows its glyph, and then hides it: the PC's text blink.
inline constexpr int kBlinkHalfPeriodMilliseconds = 229;

// The console cell that shows the screen cell. With glyphs_hidden (the blink's dark half) a
// blinking cell shows a blank in its colours.
ConsoleCell console_cell(const console::Cell& cell, bool glyphs_hidden);

// The whole Screen's cells.
ConsoleCells console_cells(const console::Screen& screen, bool glyphs_hidden);

// True when a cell of the first rows rows blinks: only then does the blink's timer run.
bool has_blinking_cell(const console::Screen& screen, int rows);

// Cells of one row that differ from what the console shows: columns first to last (1-80).
struct CellRun {
  int row = 1;
  int first = 1;
  int last = 1;
  bool operator==(const CellRun&) const = default;
};

// The runs of the first rows rows where wanted differs from shown: one run per changed row, from
// its first changed cell to its last.
std::vector<CellRun> changed_runs(const ConsoleCells& wanted, const ConsoleCells& shown, int rows);

// The console cursor's size (percent of the cell) for a shape: the underline a low bar, the
// half block the lower half.
int cursor_size(console::CursorShape shape);

}  // namespace windows
