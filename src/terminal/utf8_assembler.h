// Assembles UTF-8 characters from the bytes of 0x80 and above, one byte at a time, for the key
// decoder. Overlong forms, surrogates and values above U+10FFFF are no characters.
#pragma once

#include <cstddef>

namespace terminal {

class Utf8Assembler {
 public:
  enum class Result {
    kMore,       // a character is begun: more bytes are needed
    kCharacter,  // code_point() holds the character just completed
    kInvalid,    // the byte begins no character (a stray continuation byte, a lead byte none has)
  };

  // True when a character is begun and byte continues it.
  bool continues(unsigned char byte) const { return needed_ > 0 && byte >= low_ && byte <= high_; }

  // Takes one byte of 0x80 or above. While a character is begun, the caller passes only bytes
  // that continue it (abandon() the character first otherwise).
  Result take(unsigned char byte);

  char32_t code_point() const { return code_; }

  // Forgets the character begun; true if there was one.
  bool abandon();

  // The continuation bytes still expected (0: nothing is held).
  std::size_t needed() const { return static_cast<std::size_t>(needed_); }

 private:
  Result begin(unsigned char lead);

  char32_t code_ = 0;
  int needed_ = 0;
  unsigned char low_ = 0x80;  // bounds of the next continuation byte
  unsigned char high_ = 0xBF;
};

}  // namespace terminal
