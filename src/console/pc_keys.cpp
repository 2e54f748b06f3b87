#include "console/pc_keys.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "console/cp437.h"
#include "console/text.h"

namespace console::pc_keys {

namespace {

// The key text (or request) for each modifier; the first that applies wins: Alt, Ctrl, Shift.
struct ModifiedKey {
  KeyAction plain;
  KeyAction shift;
  KeyAction ctrl;
  KeyAction alt;
};

constexpr KeyAction pick(const ModifiedKey& key, int modifiers) {
  if (modifiers & kAlt) return key.alt;
  if (modifiers & kCtrl) return key.ctrl;
  if (modifiers & kShift) return key.shift;
  return key.plain;
}

constexpr KeyAction kNothing{};
constexpr KeyAction character(int code) {
  return {Gives::kCharacter, code};
}
constexpr KeyAction extended(int scan_code) {
  return {Gives::kExtended, scan_code};
}
constexpr KeyAction kOwnCharacter{Gives::kOwnCharacter, 0};

// Cursor and editing keys: Shift is ignored, Alt discards, Ctrl picks the Ctrl variant where the
// key has one and discards the key otherwise.
constexpr ModifiedKey editing(int plain, int ctrl = 0) {
  return {extended(plain), extended(plain), ctrl == 0 ? kNothing : extended(ctrl), kNothing};
}
constexpr std::array<ModifiedKey, kF1 - kUp> kEditingKeys = {{
    editing(scan::kUp),
    editing(scan::kDown),
    editing(scan::kRight, scan::kCtrlRight),
    editing(scan::kLeft, scan::kCtrlLeft),
    {},  // kBegin: no key text at all
    editing(scan::kHome, scan::kCtrlHome),
    editing(scan::kEnd, scan::kCtrlEnd),
    editing(scan::kInsert),
    editing(scan::kDelete),
    editing(scan::kPageUp, scan::kCtrlPageUp),
    editing(scan::kPageDown, scan::kCtrlPageDown),
}};

// Function keys: a scan code for each modifier.
constexpr ModifiedKey function_key(int plain, int shift, int ctrl, int alt) {
  return {extended(plain), extended(shift), extended(ctrl), extended(alt)};
}
constexpr ModifiedKey numbered_function_key(int n) {  // F1 to F10
  return function_key(scan::kF1 + n, scan::kShiftF1 + n, scan::kCtrlF1 + n, scan::kAltF1 + n);
}
constexpr std::array<ModifiedKey, kTab - kF1> kFunctionKeys = {{
    numbered_function_key(0),
    numbered_function_key(1),
    numbered_function_key(2),
    numbered_function_key(3),
    numbered_function_key(4),
    numbered_function_key(5),
    numbered_function_key(6),
    numbered_function_key(7),
    numbered_function_key(8),
    numbered_function_key(9),
    function_key(scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11),
    function_key(scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12),
}};

// Keys with a meaning of their own. Ctrl-Enter types Ctrl-J and Ctrl-Backspace character 127, as
// on the PC; Ctrl-PrtSc and Ctrl+keypad-* are the printer-echo request, Pause and Ctrl+Pause the
// pause and Break requests. The numeric pad's character keys (* included) type their own character.
constexpr KeyAction kBreakAction{Gives::kBreak, 0};
constexpr KeyAction kPauseAction{Gives::kPause, 0};
constexpr KeyAction kPrinterEchoAction{Gives::kPrinterEcho, 0};
constexpr KeyAction kPrinterEchoKeyAction{Gives::kPrinterEchoAndKey, 0};
constexpr int kEsc = 0x1B;
constexpr std::array<ModifiedKey, kCharacter - kTab> kSpecialKeys = {{
    {character('\t'), extended(scan::kShiftTab), kNothing, kNothing},     // kTab
    {character('\r'), character('\r'), character('\n'), kNothing},        // kEnter
    {character('\x08'), character('\x08'), character('\x7F'), kNothing},  // kBackspace
    {character(kEsc), character(kEsc), kNothing, kNothing},               // kEscape
    {kNothing, kNothing, kPrinterEchoKeyAction, kNothing},                // kPrintScreen
    {kPauseAction, kPauseAction, kBreakAction, kNothing},                 // kPause
    {kOwnCharacter, kOwnCharacter, kPrinterEchoAction, kNothing},         // kKeypadMultiply
    {kOwnCharacter, kOwnCharacter, kNothing, kNothing},                   // kKeypad
}};

// Character keys with Alt, Ctrl or both, by the character (lower case) up to 127.
using CharacterTable = std::array<KeyAction, 128>;

constexpr CharacterTable build_alt_characters() {
  CharacterTable table{};
  // The letter keys' scan codes follow the keyboard's rows.
  constexpr struct {
    std::string_view keys;
    int first;
  } kRows[] = {{"qwertyuiop", scan::kAltQ},
               {"asdfghjkl", scan::kAltA},
               {"zxcvbnm", scan::kAltZ},
               {"1234567890-=", scan::kAlt1}};
  for (const auto& row : kRows) {
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      table[static_cast<unsigned char>(row.keys[i])] = extended(row.first + static_cast<int>(i));
    }
  }
  return table;
}

constexpr CharacterTable build_ctrl_characters() {
  CharacterTable table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = character(c - 'a' + 1);
  for (const CtrlSymbol& s : kCtrlSymbols) table[static_cast<unsigned char>(s.character)] = s.action;
  return table;
}

// Ctrl+Alt chords: the fallback keys of the three requests; every other chord is discarded.
constexpr CharacterTable build_ctrl_alt_characters() {
  CharacterTable table{};
  table['c'] = kBreakAction;
  table['s'] = kPauseAction;
  table['p'] = kPrinterEchoKeyAction;
  return table;
}

constexpr CharacterTable kAltCharacters = build_alt_characters();
constexpr CharacterTable kCtrlCharacters = build_ctrl_characters();
constexpr CharacterTable kCtrlAltCharacters = build_ctrl_alt_characters();

constexpr int lower(int c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

KeyEvent key_event(Text key) {
  return KeyEvent{KeyEvent::Kind::kKey, std::move(key), 0};
}
KeyEvent request(KeyEvent::Kind kind) {
  return KeyEvent{kind, {}, 0};
}

}  // namespace

KeyAction key_action(Key key, int modifiers) {
  if (key < kF1) return pick(kEditingKeys[key - kUp], modifiers);
  if (key < kTab) return pick(kFunctionKeys[key - kF1], modifiers);
  if (key < kCharacter) return pick(kSpecialKeys[key - kTab], modifiers);
  return kNothing;
}

KeyAction character_action(int modifiers, int character) {
  const bool alt = (modifiers & kAlt) != 0;
  const bool ctrl = (modifiers & kCtrl) != 0;
  if (!alt && !ctrl) return kOwnCharacter;
  const int c = lower(character);
  if (c < 0 || c >= static_cast<int>(kAltCharacters.size())) return kNothing;
  const CharacterTable& table = alt && ctrl ? kCtrlAltCharacters : alt ? kAltCharacters : kCtrlCharacters;
  return table[static_cast<std::size_t>(c)];
}

std::optional<int> typed_code(char32_t character) {
  if (character < 0x20 || character == 0x7F) return std::nullopt;
  const std::optional<int> code = unicode_to_cp437(character);
  if (!code || *code == kKeyboardDiscardedCharacter) return std::nullopt;
  return code;
}

std::vector<KeyEvent> key_events(const KeyAction& action, char32_t own_character) {
  std::vector<KeyEvent> events;
  switch (action.gives) {
    case Gives::kNothing:
      break;
    case Gives::kCharacter:
      events.push_back(key_event(Text(1, static_cast<char>(action.code))));
      break;
    case Gives::kOwnCharacter:
      if (const std::optional<int> code = typed_code(own_character)) {
        events.push_back(key_event(Text(1, static_cast<char>(*code))));
      }
      break;
    case Gives::kExtended:
      events.push_back(key_event(extended_key(action.code)));
      break;
    case Gives::kBreak:
      events.push_back(request(KeyEvent::Kind::kBreak));
      break;
    case Gives::kPause:
      events.push_back(request(KeyEvent::Kind::kPause));
      break;
    case Gives::kPrinterEcho:
      events.push_back(request(KeyEvent::Kind::kPrinterEcho));
      break;
    case Gives::kPrinterEchoAndKey:
      events.push_back(request(KeyEvent::Kind::kPrinterEcho));
      events.push_back(key_event(extended_key(scan::kCtrlPrintScreen)));
      break;
  }
  return events;
}

}  // namespace console::pc_keys
