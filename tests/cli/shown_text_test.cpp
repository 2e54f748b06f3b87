// Echoed text: valid UTF-8 kept, every control character and every byte outside valid UTF-8
// escaped, so nothing typed reaches a terminal as a control sequence.
#include "cli/shown_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownText, EscapesWhatATerminalWouldActOn) {
  struct Case {
    const char* name;
    std::string text;
    const char* shown;
  } table[] = {
      {"plain", "100pF", "'100pF'"},
      {"empty", "", "''"},
      {"micro sign kept", "10\xC2\xB5H", "'10\xC2\xB5H'"},
      {"four-byte character kept", "\xF0\x9F\x98\x80", "'\xF0\x9F\x98\x80'"},
      {"highest code point kept", "\xF4\x8F\xBF\xBF", "'\xF4\x8F\xBF\xBF'"},
      {"escape sequence", "\x1B[2J", "'\\x1B[2J'"},
      {"NUL, tab, CR, LF", std::string("\0\t\r\n", 4), "'\\x00\\x09\\x0D\\x0A'"},
      {"DEL", "\x7F", "'\\x7F'"},
      {"C1 as a raw byte (CSI)",
       "\x9B"
       "2J",
       "'\\x9B2J'"},
      {"C1 in UTF-8 (U+009B)",
       "\xC2\x9B"
       "2J",
       "'\\xC2\\x9B2J'"},
      {"U+00A0 is no control", "\xC2\xA0", "'\xC2\xA0'"},
      {"stray continuation byte", "\x80", "'\\x80'"},
      {"overlong slash", "\xC0\xAF", "'\\xC0\\xAF'"},
      {"overlong three-byte form", "\xE0\x80\xAF", "'\\xE0\\x80\\xAF'"},
      {"surrogate", "\xED\xA0\x80", "'\\xED\\xA0\\x80'"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "'\\xF4\\x90\\x80\\x80'"},
      {"cut short at the end", "a\xE2\x82", "'a\\xE2\\x82'"},
      {"cut short before ASCII",
       "\xE2\x82"
       "A",
       "'\\xE2\\x82A'"},
      {"Latin-1 micro sign",
       "\xB5"
       "F",
       "'\\xB5F'"},
      {"backslash and quote", "a\\b'c", "'a\\\\b\\'c'"},
  };
  for (const Case& t : table) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(cli::shown_text(t.text), t.shown);
  }
}

}  // namespace
