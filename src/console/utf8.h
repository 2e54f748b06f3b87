// UTF-8 encoding of one character, for every place that shows code page 437 glyphs as Unicode
// text: the terminal's frames, the web page's printer panel, the pictures. Pure.
#pragma once

#include <string>

namespace console {

// Appends the UTF-8 form of one character (U+0000-U+10FFFF): one to four bytes.
void append_utf8(std::string& out, char32_t c);

}  // namespace console
