// Texts: sequences of 8-bit character codes (code page 437) with a length.
// A Text is a std::string whose chars are read as unsigned codes 0-255; any code may occur.
#pragma once

#include <string>
#include <string_view>

namespace console {

using Text = std::string;

// The code at index i, 0-255.
inline int code_at(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// A text of one character with that code. Stops with "Illegal function call" unless 0 <= code <= 255.
Text char_text(int code);

// count copies of the first character of text; count 0 gives the empty text.
// Stops with "Illegal function call" for a negative count or an empty text.
Text repeat_text(int count, std::string_view text);

// Exact, case-sensitive comparison: same length, same codes in the same order.
inline bool text_equals(std::string_view a, std::string_view b) {
  return a == b;
}

// The variable holds a copy of the text; its previous text is released.
inline void assign_text(Text& variable, std::string_view text) {
  variable.assign(text);
}

// The two-character key text of an extended key: code 0 and the scan code.
inline Text extended_key(int scan_code) {
  return Text{'\0', static_cast<char>(scan_code)};
}

}  // namespace console
