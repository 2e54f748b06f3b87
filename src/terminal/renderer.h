// Turning the Screen into terminal bytes: a pure function of the Screen, the cursor view, the
// terminal's size and a shadow of what the terminal already shows. Only changed cells are sent;
// every cell goes out as its glyph in explicit colours, so no cell code is ever a control byte.
#pragma once

#include <array>
#include <string>

#include "console/host.h"
#include "console/screen.h"

namespace terminal {

struct RenderOptions {
  bool utf8 = true;            // glyphs as UTF-8; otherwise line drawing and ASCII stand-ins
  bool linux_console = false;  // cursor shapes through CSI ? N c
};

// How much of the Screen fits: all 25 rows, rows 1-24 (row 25 only ever holds the key line),
// or nothing (a notice is shown instead).
enum class Fit { kWhole, kWithoutRow25, kTooSmall };
Fit fit_for(int rows, int columns);

// What the terminal shows, as far as the renderer knows. A default Shadow (or after
// invalidate) makes the next frame clear and repaint everything.
struct Shadow {
  bool valid = false;
  std::array<std::array<console::Cell, console::kColumns>, console::kRows> cells{};
  int attribute = -1;  // colours in force; -1 unknown
  int cursor_row = 0;  // where the terminal's cursor is; 0 unknown
  int cursor_column = 0;
  bool cursor_shown = false;
  int cursor_shape = -1;  // the shape last sent; -1 none
  bool notice = false;    // the too-small notice is up

  // After the terminal's state was lost (re-entry, resize): the cursor is hidden by the
  // start-up modes, everything else is unknown.
  void invalidate() { *this = Shadow{}; }
};

// The bytes that bring the terminal from the shadow to the Screen, updating the shadow.
// bell adds a BEL after the drawing.
std::string render_frame(const console::Screen& screen, const console::CursorView& cursor, int rows,
                         int columns, bool bell, const RenderOptions& options, Shadow& shadow);

// The SGR for an attribute byte: CSI 0;fg;bg[;5]m with the PC colour bits swapped to ANSI order.
std::string sgr_for(int attribute);

}  // namespace terminal
