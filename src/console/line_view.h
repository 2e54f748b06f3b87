// Where the characters of one line entry lie on the screen, and drawing them there. Index i lies
// i cells on from the entry's first cell, going on from column 80 to column 1 of the next row;
// reaching a row past the text area scrolls it, and the entry's rows move up with it.
#pragma once

#include <array>
#include <string_view>

#include "console/screen.h"

namespace console {

// 255 characters and the cursor after them, from a pending wrap: at most 5 screen rows.
constexpr int kLineViewRows = 5;

struct LineView {
  int first_column = 1;                   // column of index 0 on rows[0]; 81 after a pending wrap
  std::array<int, kLineViewRows> rows{};  // the screen row of each row of the entry; below 1: scrolled off
  int row_count = 1;                      // rows reached so far
};

struct CellPosition {
  int row = 1;  // below 1 when the row has scrolled off the top
  int column = 1;
};

// A view whose index 0 lies at the logical cursor (or just past column 80 of its row).
LineView start_view(const Screen& s);

// The cell of index; reaching a new row makes a line end's scroll where the text area ends.
CellPosition cell_of(Screen& s, LineView& v, int index);

// Draws line from index from to its end in the current attribute, as glyphs, and blanks the
// cells from its end up to old_length that a shorter line no longer covers.
void draw_line(Screen& s, LineView& v, std::string_view line, int from, int old_length);

// Puts the logical cursor on the cell of cursor. A cell just past column 80 gets the character
// at cursor, or a blank at the end of the line, so the cursor always stands on a written cell.
void place_cursor(Screen& s, LineView& v, std::string_view line, int cursor);

}  // namespace console
