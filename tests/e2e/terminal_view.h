// What a terminal would show for a stream of program output: an emulator fed the bytes, asked cell by
// cell (rows and columns counted from 1, as the program counts them), with the cursor, the alternate
// screen and the bell seen through its callbacks. It owns no process and no descriptor.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace e2e {

// Colour of a cell as the terminal holds it: an ANSI palette index 0-255, or one of these.
constexpr int kDefaultColour = -1;  // the program sent no explicit colour: the theme's colour shows
constexpr int kRgbColour = -2;      // a direct colour, not a palette entry

struct ViewCell {
  char32_t code_point = 0;  // 0 for a cell never written (shown as blank)
  int fg = kDefaultColour;
  int bg = kDefaultColour;
  bool blink = false;
  bool reverse = false;
};

enum class CursorShape { kUnknown, kBlock, kUnderline, kBar };

class TerminalView {
 public:
  // replies receives what the terminal itself sends back (answers to queries), to be written to the
  // program's input as a real terminal would.
  TerminalView(int rows, int columns, std::function<void(std::string_view)> replies);
  ~TerminalView();
  TerminalView(const TerminalView&) = delete;
  TerminalView& operator=(const TerminalView&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Out-of-range positions give a blank default cell.
  ViewCell cell(int row, int column) const;
  // The row's characters as UTF-8, a never-written cell as a blank; count < 0 means to the right edge.
  std::string text(int row, int column = 1, int count = -1) const;
  // True when no cell of the row shows anything but a blank.
  bool row_is_blank(int row) const;
  // Every row with its number, trailing blanks cut, for failure messages.
  std::string dump() const;

  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  bool cursor_blinking() const { return cursor_blink_; }
  bool alternate_screen() const { return alternate_screen_; }
  int bells() const { return bells_; }

 private:
  struct Callbacks;  // the emulator's callbacks, defined with it
  friend struct Callbacks;

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::function<void(std::string_view)> replies_;
  int rows_;
  int columns_;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::kBlock;  // a fresh terminal's shape
  bool cursor_blink_ = true;
  bool alternate_screen_ = false;
  int bells_ = 0;
};

// A code point as UTF-8.
std::string utf8(char32_t code_point);

}  // namespace e2e
