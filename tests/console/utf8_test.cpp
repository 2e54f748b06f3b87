// UTF-8 encoding: each length at its first and last character, where an off-by-one in a range
// test or a shift shows.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, EachLengthAtItsBounds) {
  struct Case {
    char32_t character;
    std::string bytes;
  };
  const Case cases[] = {
      {U'\u0000', std::string(1, '\0')},
      {U'A', "A"},
      {U'\u007F', "\x7F"},
      {U'\u0080', "\xC2\x80"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'\u2554', "\xE2\x95\x94"},
      {U'\uFFFD', "\xEF\xBF\xBD"},
      {U'\U00010000', "\xF0\x90\x80\x80"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.character));
    std::string out = "x";
    console::append_utf8(out, c.character);
    EXPECT_EQ(out, "x" + c.bytes);
  }
}

}  // namespace
