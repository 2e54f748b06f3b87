// Prints the Unicode glyphs of the 256 codes, as the page draws them, for the font subset:
// one list of U+XXXX values separated by commas (pyftsubset's --unicodes form).
#include <cstdio>

#include "console/cp437.h"

int main() {
  for (int code = 0; code < 256; ++code) {
    std::printf("%sU+%04X", code == 0 ? "" : ",", static_cast<unsigned>(console::cp437_to_unicode(code)));
  }
  std::printf("\n");
  return 0;
}
