#include "terminal/glyph_encoding.h"

#include "console/cp437.h"

namespace terminal {

void append_utf8_glyph(std::string& out, int code) {
  char32_t u = code == 0 ? U' ' : console::cp437_to_unicode(code);
  // A control code point must never reach the terminal, whatever the table holds.
  if (u < 0x20 || (u >= 0x7f && u < 0xa0)) u = U' ';
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xc0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (u & 0x3f));
  }
}

}  // namespace terminal
