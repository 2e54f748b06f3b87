#include "flow/shown_text.h"

#include <cstdint>

namespace flow {

namespace {

using Byte = std::uint8_t;

Byte byte_at(std::string_view text, std::size_t i) {
  return static_cast<Byte>(text[i]);
}

bool is_continuation(Byte b) {
  return b >= 0x80 && b <= 0xBF;
}

// The length of the valid UTF-8 sequence at i, or 0 when the byte there does not start one
// (a stray continuation byte, an overlong form, a surrogate, a code point above U+10FFFF or a
// sequence cut short). An ASCII byte is a sequence of one.
std::size_t sequence_length(std::string_view text, std::size_t i) {
  const Byte lead = byte_at(text, i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  Byte low = 0x80;  // the range of the second byte, which excludes the overlong and surrogate forms
  Byte high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  const Byte second = byte_at(text, i + 1);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!is_continuation(byte_at(text, i + k))) return 0;
  }
  return length;
}

void append_escape(std::string& out, Byte b) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

// A two-byte sequence for U+0080-U+009F: a C1 control, which some terminals act on.
bool is_c1(std::string_view sequence) {
  return sequence.size() == 2 && byte_at(sequence, 0) == 0xC2 && byte_at(sequence, 1) <= 0x9F;
}

}  // namespace

std::string shown_text(std::string_view text) {
  std::string out = "'";
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = sequence_length(text, i);
    const std::string_view sequence = text.substr(i, length == 0 ? 1 : length);
    const Byte b = byte_at(text, i);
    if (length == 0 || is_c1(sequence)) {
      for (char ch : sequence) append_escape(out, static_cast<Byte>(ch));
    } else if (b < 0x20 || b == 0x7F) {
      append_escape(out, b);
    } else if (b == '\\' || b == '\'') {
      out += '\\';
      out += static_cast<char>(b);
    } else {
      out += sequence;
    }
    i += sequence.size();
  }
  return out + "'";
}

}  // namespace flow
