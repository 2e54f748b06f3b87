#include "browser/frame_changes.h"

#include <algorithm>

#include "console/cp437.h"

namespace browser {

namespace {

using console::kColumns;
using console::kRows;

// The cursor as the page draws it: nothing of a hidden cursor matters, and a cursor at a pending
// wrap (column 81) shows on column 80.
console::CursorView drawn_cursor(const console::CursorView& cursor) {
  if (!cursor.shown) return console::CursorView{};
  console::CursorView drawn = cursor;
  drawn.row = std::clamp(cursor.row, 1, kRows);
  drawn.column = std::clamp(cursor.column, 1, kColumns);
  return drawn;
}

// Appends the run of cells [first, last] of a row.
void append_run(FrameChanges& changes, const console::Screen& screen, int row, int first, int last) {
  changes.runs.push_back(static_cast<std::uint32_t>(row));
  changes.runs.push_back(static_cast<std::uint32_t>(first));
  changes.runs.push_back(static_cast<std::uint32_t>(last - first + 1));
  for (int column = first; column <= last; ++column) {
    const console::Cell& cell = screen.at(row, column);
    changes.runs.push_back(page_cell(console::cp437_to_unicode(cell.code), cell.attribute));
  }
  changes.cell_count += last - first + 1;
}

void row_changes(FrameChanges& changes, const console::Screen& screen, int row, Shown& shown) {
  auto& shown_row = shown.cells[static_cast<std::size_t>(row - 1)];
  int first = 0;  // the open run's first and last changed columns; 0: no run open
  int last = 0;
  for (int column = 1; column <= kColumns; ++column) {
    const console::Cell& cell = screen.at(row, column);
    console::Cell& seen = shown_row[static_cast<std::size_t>(column - 1)];
    if (shown.valid && seen == cell) continue;
    seen = cell;
    if (first != 0 && column - last - 1 > kJoinGap) {
      append_run(changes, screen, row, first, last);
      first = 0;
    }
    if (first == 0) first = column;
    last = column;
  }
  if (first != 0) append_run(changes, screen, row, first, last);
}

}  // namespace

FrameChanges frame_changes(const console::Screen& screen, const console::CursorView& cursor, Shown& shown) {
  FrameChanges changes;
  for (int row = 1; row <= kRows; ++row) row_changes(changes, screen, row, shown);

  const console::CursorView drawn = drawn_cursor(cursor);
  const int attribute = drawn.shown ? screen.at(drawn.row, drawn.column).attribute : -1;
  changes.cursor_changed = !shown.valid || drawn != shown.cursor || attribute != shown.cursor_attribute;
  shown.cursor = drawn;
  shown.cursor_attribute = attribute;

  changes.border_changed = !shown.valid || screen.border != shown.border;
  shown.border = screen.border;
  shown.valid = true;
  return changes;
}

}  // namespace browser
