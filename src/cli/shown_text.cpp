#include "cli/shown_text.h"

#include <cstdint>

#include "console/utf8.h"

namespace cli {

namespace {

using Byte = std::uint8_t;

Byte byte_at(std::string_view text, std::size_t i) {
  return static_cast<Byte>(text[i]);
}

// The length of the valid UTF-8 sequence at i, or 0 when the bytes there are no character. An
// ASCII byte is a sequence of one.
std::size_t sequence_length(std::string_view text, std::size_t i) {
  std::size_t end = i;
  return console::next_utf8(text, end) ? end - i : 0;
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

}  // namespace cli
