// What the page must change to show a frame: the runs of cells that differ from what it shows,
// each cell as its glyph and attribute, and the cursor and border when they differ. Pure: the
// page's drawing code applies the changes; this decides them, as the terminal renderer's shadow does.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/host.h"
#include "console/screen.h"

namespace browser {

// One cell for the page: the Unicode glyph of its code in bits 8-31, the attribute in bits 0-7.
constexpr std::uint32_t page_cell(char32_t glyph, int attribute) {
  return (static_cast<std::uint32_t>(glyph) << 8) | static_cast<std::uint32_t>(attribute & 0xFF);
}

// What the page shows, as far as the host knows. A default Shown makes the next frame send
// every cell, the cursor and the border.
struct Shown {
  bool valid = false;
  std::array<std::array<console::Cell, console::kColumns>, console::kRows> cells{};
  console::CursorView cursor;
  int cursor_attribute = -1;  // the attribute of the cell under the cursor, which gives its colour
  int border = -1;
};

struct FrameChanges {
  // Runs of changed cells, flattened: row, column, count, then count page cells; row and column
  // count from 1. Runs go row by row, left to right.
  std::vector<std::uint32_t> runs;
  bool cursor_changed = false;
  bool border_changed = false;
  int cell_count = 0;  // cells in the runs
};

// The changes that bring the page from shown to the screen and cursor, updating shown.
// Unchanged cells between two changed ones of a row are sent too when that joins the runs cheaply
// (gaps of up to kJoinGap cells).
constexpr int kJoinGap = 3;
FrameChanges frame_changes(const console::Screen& screen, const console::CursorView& cursor, Shown& shown);

}  // namespace browser
