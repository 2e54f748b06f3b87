#include "terminal_view.h"

#include <vterm.h>

#include <algorithm>

namespace e2e {

struct TerminalView::Callbacks {
  static int move_cursor(VTermPos pos, VTermPos, int visible, void* user) {
    auto* view = static_cast<TerminalView*>(user);
    view->cursor_row_ = pos.row + 1;
    view->cursor_column_ = pos.col + 1;
    view->cursor_visible_ = visible != 0;
    return 1;
  }

  static int term_prop(VTermProp prop, VTermValue* value, void* user) {
    auto* view = static_cast<TerminalView*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE:
        view->cursor_visible_ = value->boolean != 0;
        break;
      case VTERM_PROP_ALTSCREEN:
        view->alternate_screen_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORBLINK:
        view->cursor_blink_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORSHAPE:
        view->cursor_shape_ = value->number == VTERM_PROP_CURSORSHAPE_BLOCK       ? CursorShape::kBlock
                              : value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? CursorShape::kUnderline
                              : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT  ? CursorShape::kBar
                                                                                  : CursorShape::kUnknown;
        break;
      default:
        break;
    }
    return 1;
  }

  static int bell(void* user) {
    ++static_cast<TerminalView*>(user)->bells_;
    return 1;
  }

  static void output(const char* bytes, size_t length, void* user) {
    auto* view = static_cast<TerminalView*>(user);
    if (view->replies_) view->replies_(std::string_view(bytes, length));
  }

  static constexpr VTermScreenCallbacks kScreen = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = move_cursor,
      .settermprop = term_prop,
      .bell = bell,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
};

namespace {

int colour_index(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return kDefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return kRgbColour;
}

}  // namespace

TerminalView::TerminalView(int rows, int columns, std::function<void(std::string_view)> replies)
    : replies_(std::move(replies)), rows_(rows), columns_(columns) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Callbacks::output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &Callbacks::kScreen, this);
  vterm_screen_reset(screen_, 1);
}

TerminalView::~TerminalView() {
  vterm_free(vt_);
}

void TerminalView::feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

void TerminalView::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

ViewCell TerminalView::cell(int row, int column) const {
  ViewCell result;
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return result;
  VTermScreenCell raw{};
  if (vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw) == 0) return result;
  result.code_point = raw.chars[0];
  result.fg = colour_index(raw.fg, true);
  result.bg = colour_index(raw.bg, false);
  result.blink = raw.attrs.blink != 0;
  result.reverse = raw.attrs.reverse != 0;
  return result;
}

std::string TerminalView::text(int row, int column, int count) const {
  const int last = count < 0 ? columns_ : std::min(columns_, column + count - 1);
  std::string result;
  for (int c = column; c <= last; ++c) {
    const char32_t code_point = cell(row, c).code_point;
    result += utf8(code_point == 0 ? U' ' : code_point);
  }
  return result;
}

bool TerminalView::row_is_blank(int row) const {
  for (int c = 1; c <= columns_; ++c) {
    const char32_t code_point = cell(row, c).code_point;
    if (code_point != 0 && code_point != U' ') return false;
  }
  return true;
}

std::string TerminalView::dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    std::string line = text(r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (r < 10) out += ' ';
    out += std::to_string(r);
    out += '|';
    out += line;
    out += '\n';
  }
  out += "cursor " + std::to_string(cursor_row_) + "," + std::to_string(cursor_column_) +
         (cursor_visible_ ? " shown" : " hidden") + (alternate_screen_ ? ", alternate screen" : "") + "\n";
  return out;
}

std::string utf8(char32_t code_point) {
  std::string out;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

}  // namespace e2e
