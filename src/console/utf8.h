// UTF-8 both ways, for every place that turns code page 437 into Unicode text or reads text
// typed or given as UTF-8: the terminal's frames and keyboard, the web page's keys, pastes and
// printer panel, the pictures, the messages that quote an argument. Pure. Overlong forms,
// surrogates and values above U+10FFFF are no characters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// Appends the UTF-8 form of one character (U+0000-U+10FFFF): one to four bytes.
void append_utf8(std::string& out, char32_t c);

// Assembles characters from the bytes of 0x80 and above, one byte at a time, for input that comes
// in pieces (a terminal's keyboard).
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

// Decodes the character at text[i] and moves i past it. Where the bytes there are no character (a
// stray or missing continuation byte, an invalid form, a sequence cut short by the end), nullopt,
// and i moves one byte on.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& i);

}  // namespace console
