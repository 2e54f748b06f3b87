// The PC keyboard's key table, whatever the host reads the keys from: the keys, and what each
// gives with each combination of Shift, Ctrl and Alt (a key text, a request, or nothing). A host
// finds which key was pressed and with which modifiers; the table says what the press gives, and
// key_events turns that into the console's key events.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/host.h"
#include "console/key_codes.h"

namespace console::pc_keys {

// What one press of a key with its modifiers gives.
enum class Gives : std::uint8_t {
  kNothing,            // the key is discarded
  kCharacter,          // the character code
  kOwnCharacter,       // the character the key itself types (a character key, a numeric-pad key)
  kExtended,           // code 0 and the scan code
  kBreak,              // the Break request
  kPause,              // the pause request
  kPrinterEcho,        // the printer-echo request, no key text
  kPrinterEchoAndKey,  // the printer-echo request and the key text of Ctrl-PrtSc
};

struct KeyAction {
  Gives gives = Gives::kNothing;
  int code = 0;  // the character code or the scan code
};

// Modifier bits.
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;

// The keys, before the modifiers pick the key text. Grouped by kind, each kind a range the
// tables follow in order.
enum Key : int {
  // Cursor and editing keys.
  kUp,
  kDown,
  kRight,
  kLeft,
  kBegin,  // the numeric pad's 5 without Num Lock
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kPageUp,
  kPageDown,
  // Function keys.
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  // Keys with a meaning of their own.
  kTab,
  kEnter,
  kBackspace,
  kEscape,
  kPrintScreen,
  kPause,
  kKeypadMultiply,
  kKeypad,  // a character key of the numeric pad (digits, + - . / = ,)
  // A character key: the character says which.
  kCharacter,
};

// What a key other than a character key gives with the modifiers.
KeyAction key_action(Key key, int modifiers);

// What a character key gives: with Alt, Ctrl or both, the chord's entry for the character (the
// key's unshifted character; upper-case letters count as lower case, and nothing beyond 127 makes
// a chord); otherwise the character itself as typed (its Shift form included).
KeyAction character_action(int modifiers, int character);

// Ctrl with a character key that is no letter: what it gives, in this order.
struct CtrlSymbol {
  char character;
  KeyAction action;
};
inline constexpr std::array<CtrlSymbol, 10> kCtrlSymbols = {{
    {'2', {Gives::kExtended, scan::kNull}},
    {'@', {Gives::kExtended, scan::kNull}},
    {' ', {Gives::kExtended, scan::kNull}},
    {'[', {Gives::kCharacter, 27}},
    {'\\', {Gives::kCharacter, 28}},
    {']', {Gives::kCharacter, 29}},
    {'6', {Gives::kCharacter, 30}},
    {'^', {Gives::kCharacter, 30}},
    {'-', {Gives::kCharacter, 31}},
    {'_', {Gives::kCharacter, 31}},
}};

// The code page 437 code of a typed character, if the keyboard may deliver it: no control
// characters, no character 253, nothing code page 437 lacks.
std::optional<int> typed_code(char32_t character);

// The key events of a press: its key text and requests, in order; none for a key that gives
// nothing, or for a key's own character (own_character) that typed_code refuses.
std::vector<KeyEvent> key_events(const KeyAction& action, char32_t own_character = 0);

}  // namespace console::pc_keys
