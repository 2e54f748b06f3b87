#include "console/line_view.h"

#include <algorithm>

#include "console/text.h"

namespace console {

namespace {

int linear_of(const LineView& v, int index) {
  return v.first_column - 1 + index;
}

// The screen row that follows row as a line end reaches it: rows 24 and 25 scroll the text area
// and go on at row 24; every entry row inside the text area moves up with the scroll.
int next_row(Screen& s, LineView& v, int row) {
  if (row <= kTextAreaRows - 1) return row + 1;
  scroll_text_area(s);
  for (int k = 0; k < v.row_count; ++k) {
    if (v.rows[k] <= kTextAreaRows) --v.rows[k];
  }
  return kTextAreaRows;
}

void put(Screen& s, CellPosition at, int code) {
  if (at.row < 1) return;
  s.at(at.row, at.column) = Cell{static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(s.attribute)};
}

}  // namespace

LineView start_view(const Screen& s) {
  LineView v;
  v.first_column = s.column;
  v.rows[0] = s.row;
  return v;
}

CellPosition cell_of(Screen& s, LineView& v, int index) {
  const int linear = linear_of(v, index);
  const int k = linear / kColumns;
  while (v.row_count <= k) {
    const int row = next_row(s, v, v.rows[v.row_count - 1]);
    v.rows[v.row_count++] = row;
  }
  return CellPosition{v.rows[k], linear % kColumns + 1};
}

void draw_line(Screen& s, LineView& v, std::string_view line, int from, int old_length) {
  const int length = static_cast<int>(line.size());
  for (int i = from; i < length; ++i) put(s, cell_of(s, v, i), code_at(line, static_cast<std::size_t>(i)));
  for (int i = std::max(from, length); i < old_length; ++i) put(s, cell_of(s, v, i), ' ');
}

void place_cursor(Screen& s, LineView& v, std::string_view line, int cursor) {
  const CellPosition at = cell_of(s, v, cursor);
  const int linear = linear_of(v, cursor);
  if (linear > 0 && linear % kColumns == 0) {
    const bool at_end = cursor >= static_cast<int>(line.size());
    put(s, at, at_end ? ' ' : code_at(line, static_cast<std::size_t>(cursor)));
  }
  s.row = at.row < 1 ? 1 : at.row;
  s.column = at.column;
}

}  // namespace console
