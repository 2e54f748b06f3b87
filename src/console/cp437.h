// Code page 437 as data: the Unicode glyph each of the 256 codes is drawn with, the reverse map that
// turns a typed or pasted Unicode character back into its code, and a stand-in for each code on
// terminals that cannot show Unicode (an ASCII character, or a glyph of the DEC line-drawing set).
#pragma once

#include <optional>

namespace console {

// The Unicode character that shows the code (0-255). Code 0 is drawn as a blank (U+0020), codes
// 1-31 and 127 as the PC graphic glyphs, 255 as NO-BREAK SPACE. Never a C0 or C1 control.
// A code outside 0-255 gives U+0020.
char32_t cp437_to_unicode(int code);

// The code (1-255) whose glyph the character is, for reading typed and pasted characters:
// U+0020-U+007E are themselves, every glyph of cp437_to_unicode maps back to its code, and a few
// look-alikes map to the code too (U+03B2 and U+00DF are both 225). C0 and C1 controls and
// characters with no code give nullopt.
std::optional<int> unicode_to_cp437(char32_t character);

// How to show a code on a terminal without Unicode.
struct Cp437Fallback {
  char ascii;         // a printable ASCII stand-in, 0x20-0x7E (line pieces as - | + =, blocks as #)
  char dec_graphics;  // when the DEC special graphics set can draw the glyph (lines, corners,
                      // tees, shades, a few symbols): the character to send while that set is
                      // selected (ESC ( 0 ... ESC ( B), for example 'q' for a horizontal line; else 0
};

// The stand-in for the code (0-255); a code outside 0-255 gives a blank.
Cp437Fallback cp437_fallback(int code);

}  // namespace console
