#include "terminal/glyph_encoding.h"

#include "console/cp437.h"
#include "console/utf8.h"

namespace terminal {

void append_utf8_glyph(std::string& out, int code) {
  char32_t u = code == 0 ? U' ' : console::cp437_to_unicode(code);
  // A control code point must never reach the terminal, whatever the table holds.
  if (u < 0x20 || (u >= 0x7f && u < 0xa0)) u = U' ';
  console::append_utf8(out, u);
}

}  // namespace terminal
