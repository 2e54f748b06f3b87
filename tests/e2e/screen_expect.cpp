#include "screen_expect.h"

#include <array>

namespace e2e {

namespace {

struct Expected {
  char32_t code_point = U' ';
  int fg = kLightGrey;
  int bg = kBlack;
};

std::string colour_name(int colour) {
  if (colour == kDefaultColour) return "default";
  if (colour == kRgbColour) return "rgb";
  return std::to_string(colour);
}

}  // namespace

std::u32string code_points(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
    for (int k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
    out += c;
    i += length;
  }
  return out;
}

std::string screen_differences(const TerminalView& view, const std::vector<Span>& spans, int last_row) {
  std::array<std::array<Expected, 80>, 25> expected{};
  for (const Span& span : spans) {
    int column = span.column;
    for (char32_t c : code_points(span.text)) {
      expected[span.row - 1][column - 1] = Expected{c, span.fg, span.bg};
      ++column;
    }
  }
  std::string out;
  int reported = 0;
  for (int row = 1; row <= last_row; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Expected& e = expected[row - 1][column - 1];
      const ViewCell cell = view.cell(row, column);
      const char32_t shown = cell.code_point == 0 ? U' ' : cell.code_point;
      // A blank shows no foreground: only its background counts.
      const bool same_colours =
          cell.bg == e.bg && (cell.fg == e.fg || (shown == U' ' && e.code_point == U' '));
      if (shown == e.code_point && same_colours && !cell.blink && !cell.reverse) continue;
      if (++reported > 12) return out + "...\n";
      out += "row " + std::to_string(row) + " column " + std::to_string(column) + ": shows '" + utf8(shown) +
             "' " + colour_name(cell.fg) + " on " + colour_name(cell.bg) + (cell.blink ? " blinking" : "") +
             (cell.reverse ? " reversed" : "") + ", expected '" + utf8(e.code_point) + "' " +
             colour_name(e.fg) + " on " + colour_name(e.bg) + "\n";
    }
  }
  return out;
}

std::string picture(const std::vector<Span>& spans, int rows) {
  std::vector<std::u32string> lines(static_cast<std::size_t>(rows), std::u32string(80, U' '));
  for (const Span& span : spans) {
    int column = span.column;
    for (char32_t c : code_points(span.text)) lines[span.row - 1][column++ - 1] = c;
  }
  std::string out;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (char32_t c : lines[r]) line += utf8(c);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (r + 1 < 10) out += ' ';
    out += std::to_string(r + 1);
    out += '|';
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace e2e
