// The Screen model: 25 rows x 80 columns of cells, the logical cursor, the colours and the
// printer-echo switch. Pure data plus the cell-level rules (attribute, line end, scrolling).
#pragma once

#include <array>
#include <cstdint>

namespace console {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kTextAreaRows = 24;  // rows 1-24 scroll; row 25 never does

struct Cell {
  std::uint8_t code = 32;
  std::uint8_t attribute = 7;
  bool operator==(const Cell&) const = default;
};

// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
constexpr int attribute_of(int foreground, int background) {
  return (foreground >= 16 ? 128 : 0) + 16 * (background % 8) + (foreground % 16);
}

struct Screen {
  std::array<std::array<Cell, kColumns>, kRows> cells{};  // cells[row - 1][column - 1]
  int row = 1;                                            // 1-25
  int column = 1;  // 1-81; 81 means the row is full and a wrap is pending
  int cursor_visible = 0;
  int foreground = 7;
  int background = 0;
  int attribute = 7;
  int border = 0;
  bool printer_echo = false;
  bool colour_signal = true;  // the display's text mode is found with the colour signal on

  Cell& at(int r, int c) { return cells[r - 1][c - 1]; }
  const Cell& at(int r, int c) const { return cells[r - 1][c - 1]; }
};

// The line end: column 1, next row, or scroll rows 1-24 up when on row 24 or 25.
void line_end(Screen& screen);
// Scrolls rows 1-24 up by one; row 24 becomes blanks in the current attribute; row 25 untouched.
void scroll_text_area(Screen& screen);
// Fills a row with blanks in the current attribute.
void blank_row(Screen& screen, int row);

}  // namespace console
