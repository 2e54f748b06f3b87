#include "console/utf8.h"

namespace console {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

Utf8Assembler::Result Utf8Assembler::take(unsigned char byte) {
  if (needed_ == 0) return begin(byte);
  code_ = (code_ << 6) | (byte & 0x3F);
  low_ = 0x80;
  high_ = 0xBF;
  return --needed_ == 0 ? Result::kCharacter : Result::kMore;
}

bool Utf8Assembler::abandon() {
  const bool begun = needed_ > 0;
  needed_ = 0;
  return begun;
}

// A lead byte: the character's length, and the range of the byte after it, which rules out the
// overlong forms, the surrogates and everything above U+10FFFF.
Utf8Assembler::Result Utf8Assembler::begin(unsigned char lead) {
  low_ = 0x80;
  high_ = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed_ = 1;
    code_ = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed_ = 2;
    code_ = lead & 0x0F;
    if (lead == 0xE0) low_ = 0xA0;
    if (lead == 0xED) high_ = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed_ = 3;
    code_ = lead & 0x07;
    if (lead == 0xF0) low_ = 0x90;
    if (lead == 0xF4) high_ = 0x8F;
  } else {
    return Result::kInvalid;
  }
  return Result::kMore;
}

std::optional<char32_t> next_utf8(std::string_view text, std::size_t& i) {
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  Utf8Assembler assembler;
  if (assembler.take(lead) == Utf8Assembler::Result::kMore) {
    for (std::size_t at = i + 1; at < text.size() && assembler.continues(byte(at)); ++at) {
      if (assembler.take(byte(at)) == Utf8Assembler::Result::kCharacter) {
        i = at + 1;
        return assembler.code_point();
      }
    }
  }
  ++i;
  return std::nullopt;
}

}  // namespace console
