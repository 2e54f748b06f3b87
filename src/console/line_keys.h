// The keys of line entry: which editing function each key text stands for, and which functions
// switch insert mode off. Pure tables; the editor in line_entry.cpp acts on them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace console {

enum class LineEdit : std::uint8_t {
  kType,  // the character joins typed_ahead
  kLeft,
  kRight,
  kHome,
  kEnd,
  kWordLeft,
  kWordRight,
  kBackspace,
  kDelete,
  kEraseToEnd,
  kClearLine,
  kTab,
  kToggleInsert,
  kKeyLine,
  kOverwrite,
  kBreak,
  kEnter,
  kBell,
  kIgnored,    // nothing happens, but typed_ahead goes in first
  kDiscarded,  // as if the key never came
};

// What a key does in line entry. from_keyboard false means piped input: every byte is the
// character with its code there, 253 included (see kKeyboardDiscardedCharacter in key_codes.h).
// Byte 0 is typed as character 254 (see typed_code).
LineEdit line_edit_of(std::string_view key, bool from_keyboard);

// The code a kType key puts into the line.
int typed_code(std::string_view key);

// True for the functions that switch insert mode off before they act.
bool ends_insert_mode(LineEdit edit);

// Word characters: 0-9, A-Z, a-z. Everything else separates words.
constexpr bool is_word_character(int code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

}  // namespace console
