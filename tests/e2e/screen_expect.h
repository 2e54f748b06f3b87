// Expected screens for the end-to-end tests: texts at positions with their colours, every other
// cell a blank in light grey on black, compared with what the terminal shows.
#pragma once

#include <string>
#include <vector>

#include "terminal_view.h"

namespace e2e {

// The program's colours as the terminal holds them: PC colour numbers become ANSI palette
// indices (the red and blue bits swap).
constexpr int kBlack = 0;
constexpr int kBlue = 4;
constexpr int kCyan = 6;
constexpr int kLightGrey = 7;

struct Span {
  int row;
  int column;
  std::string text;  // UTF-8, one code point a cell
  int fg = kCyan;
  int bg = kBlack;
};

// The code points of a UTF-8 text.
std::u32string code_points(const std::string& text);

// The differences between the screen and the spans (rows 1 to last_row; cells outside every span
// must be blanks in light grey on black), one line each, at most a dozen; empty when it matches.
std::string screen_differences(const TerminalView& view, const std::vector<Span>& spans, int last_row = 25);

// The texts of a span list drawn as an 80-column picture, for failure messages.
std::string picture(const std::vector<Span>& spans, int rows = 25);

}  // namespace e2e
