#include "terminal/utf8_assembler.h"

namespace terminal {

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

}  // namespace terminal
