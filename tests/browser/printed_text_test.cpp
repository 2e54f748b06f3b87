// The printer panel's text: glyphs for every code, line breaks kept.
#include "browser/printed_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintedText, BytesBecomeGlyphsAndLineBreaksStay) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"a line as the echo sends it", "100\r\n", "100\r\n"},
      {"box drawing", "\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"typed control characters show as their glyphs", "\x01\x7F", "\xE2\x98\xBA\xE2\x8C\x82"},
      {"code 0 is a blank", std::string(1, '\0'), " "},
      {"code 255 is a no-break space", "\xFF", "\xC2\xA0"},
      {"micro sign", "\xE6", "\xC2\xB5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(browser::printed_text(c.bytes), c.text);
  }
}

}  // namespace
