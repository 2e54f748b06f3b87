#include "terminal/renderer.h"

#include <algorithm>
#include <string_view>

#include "console/cp437.h"
#include "console/too_small_notice.h"
#include "terminal/glyph_encoding.h"

namespace terminal {

namespace {

using console::CursorShape;
using console::kColumns;
using console::kRows;
using console::kTextAreaRows;

constexpr std::string_view kClearInLightGrey = "\x1b[0;37;40m\x1b[2J";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kLineDrawingOn = "\x1b(0";
constexpr std::string_view kLineDrawingOff = "\x1b(B";

// PC colour bits are blue 1, green 2, red 4; ANSI has red 1, green 2, blue 4.
constexpr int ansi_of(int pc) {
  return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

// Cursor shapes: DECSCUSR codes, and the Linux console's cursor sizes.
struct ShapeCodes {
  CursorShape shape;
  int decscusr;
  int linux_size;
};
constexpr ShapeCodes kShapes[] = {
    {CursorShape::kUnderline, 3, 2},  // blinking underline; console: underline
    {CursorShape::kHalfBlock, 1, 4},  // blinking block; console: lower half
};

const ShapeCodes& codes_for(CursorShape shape) {
  for (const ShapeCodes& c : kShapes)
    if (c.shape == shape) return c;
  return kShapes[0];
}

void append_cup(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

// Writes cells, tracking the terminal's cursor and the line-drawing set within one frame.
class CellWriter {
 public:
  CellWriter(std::string& out, const RenderOptions& options, Shadow& shadow)
      : out_(out), options_(options), shadow_(shadow) {}

  void put(int row, int column, const console::Cell& cell) {
    if (shadow_.cursor_row != row || shadow_.cursor_column != column) append_cup(out_, row, column);
    if (shadow_.attribute != cell.attribute) {
      out_ += sgr_for(cell.attribute);
      shadow_.attribute = cell.attribute;
    }
    glyph(cell.code);
    shadow_.cells[row - 1][column - 1] = cell;
    // With autowrap off the cursor stays on column 80 of an 80-column terminal but moves on
    // in a wider one, so after column 80 its place is not known.
    shadow_.cursor_row = column < kColumns ? row : 0;
    shadow_.cursor_column = column < kColumns ? column + 1 : 0;
  }

  void finish() {
    if (line_drawing_) out_ += kLineDrawingOff;
    line_drawing_ = false;
  }

 private:
  void glyph(int code) {
    if (options_.utf8) {
      append_utf8_glyph(out_, code);
      return;
    }
    const console::Cp437Fallback stand_in = console::cp437_fallback(code);
    const char line = stand_in.dec_graphics;
    if (line != 0 && !line_drawing_) out_ += kLineDrawingOn;
    if (line == 0 && line_drawing_) out_ += kLineDrawingOff;
    line_drawing_ = line != 0;
    out_ += line != 0 ? line : stand_in.ascii;
  }

  std::string& out_;
  const RenderOptions& options_;
  Shadow& shadow_;
  bool line_drawing_ = false;
};

void hide_cursor(std::string& out, Shadow& shadow) {
  if (!shadow.cursor_shown) return;
  out += kHideCursor;
  shadow.cursor_shown = false;
}

void place_cursor(std::string& out, const console::CursorView& cursor, int visible_rows,
                  const RenderOptions& options, Shadow& shadow) {
  if (!cursor.shown || cursor.row < 1 || cursor.row > visible_rows) {
    hide_cursor(out, shadow);
    return;
  }
  const int column = std::clamp(cursor.column, 1, kColumns);
  if (shadow.cursor_row != cursor.row || shadow.cursor_column != column) {
    append_cup(out, cursor.row, column);
    shadow.cursor_row = cursor.row;
    shadow.cursor_column = column;
  }
  const ShapeCodes& codes = codes_for(cursor.shape);
  const int shape = options.linux_console ? codes.linux_size : codes.decscusr;
  if (shadow.cursor_shape != shape) {
    out += "\x1b[";
    if (options.linux_console) out += '?';
    out += std::to_string(shape);
    out += options.linux_console ? "c" : " q";
    shadow.cursor_shape = shape;
  }
  if (!shadow.cursor_shown) {
    out += kShowCursor;
    shadow.cursor_shown = true;
  }
}

// The too-small notice from the top left corner, in light grey, glyph by glyph as cells are drawn.
void show_notice(std::string& out, int rows, int columns, const RenderOptions& options, Shadow& shadow) {
  if (shadow.notice) return;
  hide_cursor(out, shadow);
  out += kClearInLightGrey;
  const int shape = shadow.cursor_shape;
  shadow.invalidate();
  shadow.attribute = 7;
  CellWriter writer(out, options, shadow);
  int row = 0;
  // Fitted to the window as far as the shadow's 80 x 25 cells reach: the notice needs far fewer.
  const int notice_rows = std::min(rows, kRows);
  const int notice_columns = std::min(columns, kColumns);
  for (const console::Text& line : console::too_small_notice(notice_columns, notice_rows, kTextAreaRows)) {
    ++row;
    for (std::size_t i = 0; i < line.size(); ++i) {
      writer.put(row, static_cast<int>(i) + 1, console::Cell{static_cast<std::uint8_t>(line[i]), 7});
    }
  }
  writer.finish();
  shadow.invalidate();
  shadow.cursor_shape = shape;
  shadow.notice = true;
}

}  // namespace

Fit fit_for(int rows, int columns) {
  if (columns < kColumns || rows < kTextAreaRows) return Fit::kTooSmall;
  return rows >= kRows ? Fit::kWhole : Fit::kWithoutRow25;
}

std::string sgr_for(int attribute) {
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  std::string s = "\x1b[0;";
  s += std::to_string((foreground & 8 ? 90 : 30) + ansi_of(foreground & 7));
  s += ';';
  s += std::to_string(40 + ansi_of(background));
  if (attribute & 128) s += ";5";
  s += 'm';
  return s;
}

std::string render_frame(const console::Screen& screen, const console::CursorView& cursor, int rows,
                         int columns, bool bell, const RenderOptions& options, Shadow& shadow) {
  std::string out;
  const Fit fit = fit_for(rows, columns);
  if (fit == Fit::kTooSmall) {
    show_notice(out, rows, columns, options, shadow);
    if (bell) out += '\a';
    return out;
  }
  const int visible_rows = fit == Fit::kWhole ? kRows : kTextAreaRows;
  const bool full = !shadow.valid;
  if (full) {
    const bool shown = shadow.cursor_shown;
    const int shape = shadow.cursor_shape;
    shadow.invalidate();
    shadow.cursor_shown = shown;
    shadow.cursor_shape = shape;
  }

  CellWriter writer(out, options, shadow);
  bool drawing = false;
  for (int row = 1; row <= visible_rows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const console::Cell& cell = screen.at(row, column);
      if (!full && shadow.cells[row - 1][column - 1] == cell) continue;
      if (!drawing) {
        // The cursor is hidden while cells change under it, then placed again.
        hide_cursor(out, shadow);
        if (full) {
          out += kClearInLightGrey;
          shadow.attribute = 7;
        }
        drawing = true;
      }
      writer.put(row, column, cell);
    }
  }
  writer.finish();
  shadow.valid = true;
  if (bell) out += '\a';
  place_cursor(out, cursor, visible_rows, options, shadow);
  return out;
}

}  // namespace terminal
