// Draws a Screen as an SVG picture: the 80 x 25 cells in the 16-colour palette with their code
// page 437 glyphs in a monospace font. Pure and deterministic: the same Screen gives the same bytes.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace tools {

constexpr int kCellWidth = 10;   // pixels
constexpr int kCellHeight = 20;  // pixels
constexpr int kFontSize = 17;    // pixels; a monospace glyph of this size fills one cell
constexpr int kBaseline = 16;    // pixels from the top of a cell

// The palette colour (0-15) as "#RRGGBB", the standard VGA values.
std::string_view palette_colour(int colour);

// The picture: a background, one rectangle per run of cells with a background other than black,
// one text element per run of non-blank cells with equal attributes, every glyph placed at its
// cell by an x of its own. No text holds a blank, so it renders the same whatever a renderer does
// with white space. Blinking cells are shown in their plain colour. title names the picture.
std::string screen_svg(const console::Screen& screen, std::string_view title);

}  // namespace tools
