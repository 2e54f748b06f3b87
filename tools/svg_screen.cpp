#include "tools/svg_screen.h"

#include <array>

#include "console/cp437.h"
#include "console/utf8.h"

namespace tools {

namespace {

using console::kColumns;
using console::kRows;

constexpr std::array<std::string_view, 16> kPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

constexpr std::string_view kFontFamily = "'DejaVu Sans Mono', 'Liberation Mono', Consolas, Menlo, monospace";

int foreground_of(int attribute) {
  return attribute & 15;
}
int background_of(int attribute) {
  return (attribute >> 4) & 7;
}

// One cell's glyph as XML character data.
void append_glyph(std::string& out, int code) {
  const char32_t c = console::cp437_to_unicode(code);
  switch (c) {
    case U'&':
      out += "&amp;";
      return;
    case U'<':
      out += "&lt;";
      return;
    case U'>':
      out += "&gt;";
      return;
    case U'\u00A0':
      out += "&#xA0;";  // written out, so the no-break space stays visible in the file
      return;
    default:
      console::append_utf8(out, c);
  }
}

void append_escaped(std::string& out, std::string_view text) {
  for (char ch : text) {
    if (ch == '&')
      out += "&amp;";
    else if (ch == '<')
      out += "&lt;";
    else if (ch == '>')
      out += "&gt;";
    else
      out += ch;
  }
}

bool is_blank(const console::Cell& cell) {
  return console::cp437_to_unicode(cell.code) == U' ';
}

// The runs of one row: [first, last] columns (1-based) of cells for which same(a, b) holds.
template <typename Same, typename Emit>
void for_each_run(const console::Screen& screen, int row, Same same, Emit emit) {
  int first = 1;
  for (int column = 2; column <= kColumns + 1; ++column) {
    if (column <= kColumns && same(screen.at(row, first), screen.at(row, column))) continue;
    emit(first, column - 1);
    first = column;
  }
}

void append_backgrounds(std::string& out, const console::Screen& screen) {
  const auto same_background = [](const console::Cell& a, const console::Cell& b) {
    return background_of(a.attribute) == background_of(b.attribute);
  };
  for (int row = 1; row <= kRows; ++row) {
    for_each_run(screen, row, same_background, [&](int first, int last) {
      const int colour = background_of(screen.at(row, first).attribute);
      if (colour == 0) return;
      out += "<rect x=\"" + std::to_string((first - 1) * kCellWidth) + "\" y=\"" +
             std::to_string((row - 1) * kCellHeight) + "\" width=\"" +
             std::to_string((last - first + 1) * kCellWidth) + "\" height=\"" + std::to_string(kCellHeight) +
             "\" fill=\"" + std::string(kPalette[colour]) + "\"/>\n";
    });
  }
}

// Blanks are never written: a renderer may collapse a run of them (Chromium does, even with
// xml:space="preserve" on the picture), and the glyphs after it would lose their cells.
void append_texts(std::string& out, const console::Screen& screen) {
  const auto same_word = [](const console::Cell& a, const console::Cell& b) {
    return a.attribute == b.attribute && !is_blank(a) && !is_blank(b);
  };
  for (int row = 1; row <= kRows; ++row) {
    for_each_run(screen, row, same_word, [&](int first, int last) {
      if (is_blank(screen.at(row, first))) return;  // a blank is a run of its own
      out += "<text x=\"";
      for (int column = first; column <= last; ++column) {
        if (column > first) out += ' ';
        out += std::to_string((column - 1) * kCellWidth);
      }
      out += "\" y=\"" + std::to_string((row - 1) * kCellHeight + kBaseline) + "\" fill=\"" +
             std::string(kPalette[foreground_of(screen.at(row, first).attribute)]) + "\">";
      for (int column = first; column <= last; ++column) append_glyph(out, screen.at(row, column).code);
      out += "</text>\n";
    });
  }
}

}  // namespace

std::string_view palette_colour(int colour) {
  return kPalette[static_cast<std::size_t>(colour) & 15];
}

std::string screen_svg(const console::Screen& screen, std::string_view title) {
  const std::string width = std::to_string(kColumns * kCellWidth);
  const std::string height = std::to_string(kRows * kCellHeight);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height + "\" font-family=\"" + std::string(kFontFamily) +
         "\" font-size=\"" + std::to_string(kFontSize) + "\">\n";
  out += "<title>";
  append_escaped(out, title);
  out += "</title>\n";
  out +=
      "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" + std::string(kPalette[0]) + "\"/>\n";
  append_backgrounds(out, screen);
  append_texts(out, screen);
  out += "</svg>\n";
  return out;
}

}  // namespace tools
