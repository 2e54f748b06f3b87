#include "console/text_output.h"

#include <cerrno>

#include "console/keyboard.h"
#include "console/stop.h"

namespace console {

namespace {

bool in_range(const std::optional<int>& value, int low, int high) {
  return !value || (*value >= low && *value <= high);
}

void reinitialise_display(Screen& s) {
  s.foreground = 7;
  s.background = 0;
  s.attribute = 7;
  s.border = 0;
  for (auto& row : s.cells) row.fill(Cell{32, 7});
  s.row = 1;
  s.column = 1;
}

// An ending signal that has arrived stops the run, else a Break does (its flag cleared first).
void stop_if_interrupted(Console& c) {
  if (c.signal_pending != 0) stop_on_signal(c.signal_pending);
  if (c.break_pending) {
    c.break_pending = false;
    stop_on_break();
  }
}

}  // namespace

void select_text_mode(Console& c, std::optional<int> mode, std::optional<int> colour_switch) {
  if ((!mode && !colour_switch) || (mode && *mode != 0) || !in_range(colour_switch, 0, 255)) {
    stop_on_error(kIllegalFunctionCall, Site::kSelectTextMode);
  }
  const bool colour_signal = !colour_switch || *colour_switch != 0;
  if (colour_signal == c.screen.colour_signal) return;  // already in exactly that mode
  c.screen.colour_signal = colour_signal;
  reinitialise_display(c.screen);
  if (c.key_line_shown) draw_key_line(c);
}

void clear_screen(Console& c) {
  for (int r = 1; r <= kRows; ++r) blank_row(c.screen, r);
  if (c.key_line_shown) draw_key_line(c);
  c.screen.row = 1;
  c.screen.column = 1;
}

void set_colours(Console& c, std::optional<int> foreground, std::optional<int> background,
                 std::optional<int> border) {
  if ((!foreground && !background && !border) || !in_range(foreground, 0, 31) ||
      !in_range(background, 0, 15) || !in_range(border, 0, 15)) {
    stop_on_error(kIllegalFunctionCall, Site::kSetColours);
  }
  Screen& s = c.screen;
  if (foreground) s.foreground = *foreground;
  if (background) s.background = *background;
  s.attribute = attribute_of(s.foreground, s.background);
  // No terminal has a border of its own: the colour is stored only.
  if (border) s.border = *border;
}

void move_cursor(Console& c, std::optional<int> row, std::optional<int> column, std::optional<int> visible) {
  if (!in_range(row, 1, kRows) || !in_range(column, 1, kColumns) || !in_range(visible, 0, 1)) {
    stop_on_error(kIllegalFunctionCall, Site::kMoveCursor);
  }
  if (row) c.screen.row = *row;
  if (column) c.screen.column = *column;
  if (visible) c.screen.cursor_visible = *visible;
}

void write_character(Console& c, int code) {
  Screen& s = c.screen;
  switch (code) {
    case 10:
    case 13:
      line_end(s);
      break;
    case 7:
    case 9:
    case 11:
    case 12:
    case 28:
    case 29:
    case 30:
    case 31:
      break;  // control codes this program never prints: nothing happens
    default:
      if (s.column == kColumns + 1) line_end(s);
      s.at(s.row, s.column) = Cell{static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(s.attribute)};
      ++s.column;
      break;
  }
  if (s.printer_echo) {
    if (code == 13) {
      send_to_printer(c, "\r\n");
    } else {
      const char byte = static_cast<char>(code);
      send_to_printer(c, std::string_view(&byte, 1));
    }
  }
}

void print_text(Console& c, std::string_view text, bool line_end_after) {
  const int n = static_cast<int>(text.size());
  if (n > kColumns + 1 - c.screen.column && c.screen.column != 1) line_end(c.screen);
  for (std::size_t i = 0; i < text.size(); ++i) write_character(c, code_at(text, i));
  if (line_end_after) write_character(c, 13);
}

std::uint16_t printer_error(int error_number) {
  switch (error_number) {
    case ENODEV:
    case ENXIO:
    case ENOENT:
      return kDeviceUnavailable;
    case EBUSY:
    case EAGAIN:
    case ETIMEDOUT:
      return kDeviceTimeout;
    case EIO:
      return kDeviceFault;
    case ENOSPC:
      return kOutOfPaper;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    default:
      return kDeviceIoError;
  }
}

void send_to_printer(Console& c, std::string_view bytes) {
  int error_number = c.outside.print(bytes);
  // The printer made the send wait and something arrived meanwhile: a Break or an ending signal
  // acts at once; keys and the other requests wait their turn, and the send goes on.
  while (error_number == EINTR) {
    take_input(c);
    stop_if_interrupted(c);
    error_number = c.outside.print({});
  }
  if (error_number != 0) stop_on_error(printer_error(error_number), Site::kPrinter);
}

void draw_key_line(Console& c) {
  Screen& s = c.screen;
  blank_row(s, kRows);
  if (!c.key_line_shown) return;
  for (int key = 1; key <= 10; ++key) {
    const int column = 1 + 8 * (key - 1);
    if (key < 10) {
      s.at(kRows, column).code = static_cast<std::uint8_t>('0' + key);
    } else {
      s.at(kRows, column).code = '1';
      s.at(kRows, column + 1).code = '0';
    }
  }
}

void statement_check(Console& c) {
  take_input(c);
  if (c.printer_echo_requests % 2 != 0) c.screen.printer_echo = !c.screen.printer_echo;
  c.printer_echo_requests = 0;
  while (c.paused && c.signal_pending == 0) {
    c.display.show(c.screen, c.cursor, true);
    c.keys.wait();
    take_input(c);
  }
  stop_if_interrupted(c);
  c.display.show(c.screen, c.cursor, false);
}

}  // namespace console
