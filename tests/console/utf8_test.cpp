// UTF-8 both ways: each length at its first and last character, where an off-by-one in a range
// test or a shift shows; the forms that are no character; and, over every character and every
// string of up to three bytes, that decoding and encoding undo each other.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Case {
  char32_t character;
  std::string bytes;
};
const Case kBounds[] = {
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

TEST(Utf8, EachLengthAtItsBounds) {
  for (const Case& c : kBounds) {
    SCOPED_TRACE(static_cast<unsigned>(c.character));
    std::string out = "x";
    console::append_utf8(out, c.character);
    EXPECT_EQ(out, "x" + c.bytes);
    std::size_t i = 0;
    EXPECT_EQ(console::next_utf8(c.bytes + "z", i), c.character);
    EXPECT_EQ(i, c.bytes.size());
  }
}

TEST(Utf8, BytesThatAreNoCharacterAreSkippedOneByOne) {
  const std::string_view cases[] = {
      "\x80",      // a stray continuation byte
      "\xC0\x80",  // overlong forms
      "\xC1\xBF",
      "\xE0\x9F\xBF",
      "\xF0\x8F\xBF\xBF",
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF5\x80\x80\x80",
      "\xFF",
      "\xE2\x95",      // cut short by the end
      "\xE2\x95z",     // cut short by a byte that continues nothing
      "\xC3\xC3\xA9",  // a lead byte where a continuation byte belongs
  };
  for (std::string_view bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    std::size_t i = 0;
    EXPECT_EQ(console::next_utf8(bytes, i), std::nullopt);
    EXPECT_EQ(i, 1u);
  }
}

// Every character decodes back from its encoding, and every string of one to three bytes decodes
// only into characters whose encodings are exactly the bytes they took: no overlong form, no
// surrogate and no byte is read twice or taken for more than it is.
TEST(Utf8, DecodingUndoesEncodingEverywhere) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string bytes;
    console::append_utf8(bytes, c);
    std::size_t i = 0;
    ASSERT_EQ(console::next_utf8(bytes, i), c) << static_cast<unsigned>(c);
    ASSERT_EQ(i, bytes.size());
  }
  for (std::size_t length = 1; length <= 3; ++length) {
    for (std::uint32_t n = 0; n < (1u << (8 * length)); ++n) {
      std::string s;
      for (std::size_t k = length; k-- > 0;) s += static_cast<char>(n >> (8 * k));
      std::size_t i = 0;
      while (i < s.size()) {
        const std::size_t at = i;
        const std::optional<char32_t> c = console::next_utf8(s, i);
        if (!c) {
          ASSERT_EQ(i, at + 1);
          continue;
        }
        std::string again;
        console::append_utf8(again, *c);
        ASSERT_EQ(again, s.substr(at, i - at)) << "bytes " << n << " at " << at;
      }
    }
  }
}

}  // namespace
