#include "console/screen.h"

namespace console {

void blank_row(Screen& screen, int row) {
  for (Cell& cell : screen.cells[row - 1]) cell = Cell{32, static_cast<std::uint8_t>(screen.attribute)};
}

void scroll_text_area(Screen& screen) {
  for (int r = 1; r < kTextAreaRows; ++r) screen.cells[r - 1] = screen.cells[r];
  blank_row(screen, kTextAreaRows);
}

void line_end(Screen& screen) {
  screen.column = 1;
  if (screen.row <= kTextAreaRows - 1) {
    ++screen.row;
  } else {
    scroll_text_area(screen);
    screen.row = kTextAreaRows;
  }
}

}  // namespace console
