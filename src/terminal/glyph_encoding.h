// How one cell code goes to the terminal as UTF-8: its code page 437 glyph, never a control byte.
#pragma once

#include <string>

namespace terminal {

// Appends the UTF-8 bytes of the glyph of code (0-255); 0 is drawn as a blank.
void append_utf8_glyph(std::string& out, int code);

}  // namespace terminal
