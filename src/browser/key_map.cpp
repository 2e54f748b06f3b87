#include "browser/key_map.h"

#include <array>
#include <optional>

#include "console/cp437.h"
#include "console/key_codes.h"
#include "console/text.h"
#include "console/utf8.h"

namespace browser {

namespace {

using console::extended_key;
using console::KeyEvent;
using console::Text;

namespace scan = console::scan;

// Cursor and editing keys, by the name the browser gives them (the cursor block's code, and the
// numeric pad's key without Num Lock): Shift is ignored, Alt discards, Ctrl picks the Ctrl variant
// (0: none, the key is discarded).
struct EditingKey {
  std::string_view name;
  int plain;
  int ctrl;
};
constexpr std::array<EditingKey, 11> kEditingKeys = {{
    {"ArrowUp", scan::kUp, 0},
    {"ArrowDown", scan::kDown, 0},
    {"ArrowRight", scan::kRight, scan::kCtrlRight},
    {"ArrowLeft", scan::kLeft, scan::kCtrlLeft},
    {"Home", scan::kHome, scan::kCtrlHome},
    {"End", scan::kEnd, scan::kCtrlEnd},
    {"Insert", scan::kInsert, 0},
    {"Delete", scan::kDelete, 0},
    {"PageUp", scan::kPageUp, scan::kCtrlPageUp},
    {"PageDown", scan::kPageDown, scan::kCtrlPageDown},
    {"Clear", 0, 0},  // the numeric pad's 5 without Num Lock
}};

// Function keys: the scan code for each modifier, Alt before Ctrl before Shift.
struct FunctionKey {
  std::string_view code;
  int plain;
  int shift;
  int ctrl;
  int alt;
};
constexpr FunctionKey f1_to_f10(std::string_view code, int n) {
  return {code, scan::kF1 + n, scan::kShiftF1 + n, scan::kCtrlF1 + n, scan::kAltF1 + n};
}
constexpr std::array<FunctionKey, 12> kFunctionKeys = {{
    f1_to_f10("F1", 0),
    f1_to_f10("F2", 1),
    f1_to_f10("F3", 2),
    f1_to_f10("F4", 3),
    f1_to_f10("F5", 4),
    f1_to_f10("F6", 5),
    f1_to_f10("F7", 6),
    f1_to_f10("F8", 7),
    f1_to_f10("F9", 8),
    f1_to_f10("F10", 9),
    {"F11", scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11},
    {"F12", scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12},
}};

// Alt with a letter, digit, minus or equals: the keys' scan codes run along the keyboard's rows.
struct KeyRow {
  std::string_view keys;
  int first;
};
constexpr std::array<KeyRow, 4> kAltRows = {{
    {"qwertyuiop", scan::kAltQ},
    {"asdfghjkl", scan::kAltA},
    {"zxcvbnm", scan::kAltZ},
    {"1234567890-=", scan::kAlt1},
}};

constexpr int kDiscardedCode = console::kKeyboardDiscardedCharacter;

// Ctrl with a character that is no letter: the character code it types (0: the null character).
struct CtrlCharacter {
  char character;
  int code;
};
constexpr std::array<CtrlCharacter, 10> kCtrlCharacters = {{
    {'2', 0},
    {'@', 0},
    {' ', 0},
    {'[', 27},
    {'\\', 28},
    {']', 29},
    {'6', 30},
    {'^', 30},
    {'-', 31},
    {'_', 31},
}};

// Keys that only change how other keys read; none of them is a key of its own.
constexpr std::array<std::string_view, 9> kModifierCodes = {
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "MetaLeft",
    "MetaRight", "OSLeft",     "OSRight",     "CapsLock",
};

KeyResult none() {
  return {};
}
KeyResult taken_nothing() {
  return {{}, true};
}
KeyResult key(Text text) {
  KeyResult r;
  r.events.push_back(KeyEvent{KeyEvent::Kind::kKey, std::move(text), 0});
  r.taken = true;
  return r;
}
KeyResult character(int code) {
  return key(Text(1, static_cast<char>(code)));
}
KeyResult request(KeyEvent::Kind kind) {
  KeyResult r;
  r.events.push_back(KeyEvent{kind, {}, 0});
  r.taken = true;
  return r;
}
// Ctrl+PrtSc: the printer-echo request, and the key text the key also gives.
KeyResult printer_echo_key() {
  KeyResult r = request(KeyEvent::Kind::kPrinterEcho);
  r.events.push_back(KeyEvent{KeyEvent::Kind::kKey, extended_key(scan::kCtrlPrintScreen), 0});
  return r;
}

bool has(int modifiers, int bit) {
  return (modifiers & bit) != 0;
}

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The character a key value types, when it is exactly one character (named keys such as "Home",
// "Dead" or "Unidentified" are not).
std::optional<char32_t> single_character(std::string_view key) {
  if (key.empty()) return std::nullopt;
  std::size_t i = 0;
  const std::optional<char32_t> c = console::next_utf8(key, i);
  if (!c || i != key.size()) return std::nullopt;
  return c;
}

// The code page 437 code of a typed character, if the keyboard may deliver it.
std::optional<int> typed_code(char32_t c) {
  if (c < 0x20 || c == 0x7F) return std::nullopt;
  const std::optional<int> code = console::unicode_to_cp437(c);
  if (!code || *code == kDiscardedCode) return std::nullopt;
  return code;
}

char lower(char32_t c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// The letter or digit a key stands for in a Ctrl or Alt chord: the character it types when that
// is ASCII, else the physical key's ("KeyQ", "Digit1"), so chords work on any layout.
char chord_character(const KeyPress& p, std::optional<char32_t> typed) {
  if (typed && *typed < 0x80) {
    const char c = lower(*typed);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '=') return c;
  }
  if (p.code.size() == 4 && starts_with(p.code, "Key")) return lower(static_cast<char32_t>(p.code[3]));
  if (p.code.size() == 6 && starts_with(p.code, "Digit")) return p.code[5];
  if (p.code == "Minus") return '-';
  if (p.code == "Equal") return '=';
  if (typed && *typed < 0x80) return lower(*typed);
  return 0;
}

const EditingKey* editing_key(std::string_view name) {
  for (const EditingKey& e : kEditingKeys)
    if (e.name == name) return &e;
  return nullptr;
}

KeyResult editing(const EditingKey& e, int modifiers) {
  const int scan = has(modifiers, kAlt) ? 0 : has(modifiers, kCtrl) ? e.ctrl : e.plain;
  if (scan == 0) return taken_nothing();
  return key(extended_key(scan));
}

KeyResult function_key(const FunctionKey& f, int m) {
  KeyResult r = key(extended_key(has(m, kAlt)     ? f.alt
                                 : has(m, kCtrl)  ? f.ctrl
                                 : has(m, kShift) ? f.shift
                                                  : f.plain));
  // F11 and F12 alone are the browser's full screen and developer tools; the program ignores them.
  if (m == 0 && (f.code == "F11" || f.code == "F12")) r.taken = false;
  return r;
}

// The keys of the numeric pad: characters with Num Lock, editing keys without it.
KeyResult numeric_pad(const KeyPress& p, int m) {
  if (p.code == "NumpadEnter") {
    if (has(m, kAlt)) return taken_nothing();
    return character(has(m, kCtrl) ? '\n' : '\r');
  }
  if (const EditingKey* e = editing_key(p.key)) return editing(*e, m);
  if (p.code == "NumpadMultiply" && has(m, kCtrl) && !has(m, kAlt)) {
    return request(KeyEvent::Kind::kPrinterEcho);  // the request only; no key text
  }
  const std::optional<char32_t> typed = single_character(p.key);
  if (!typed) return none();
  if (has(m, kAlt) || has(m, kCtrl)) return taken_nothing();
  const std::optional<int> code = typed_code(*typed);
  return code ? character(*code) : none();
}

KeyResult named_key(std::string_view code, int m) {
  if (code == "Tab") {
    if (has(m, kAlt) || has(m, kCtrl)) return taken_nothing();
    return has(m, kShift) ? key(extended_key(scan::kShiftTab)) : character('\t');
  }
  if (code == "Enter") {
    if (has(m, kAlt)) return taken_nothing();
    return character(has(m, kCtrl) ? '\n' : '\r');  // Ctrl-Enter types Ctrl-J
  }
  if (code == "Backspace") {
    if (has(m, kAlt)) return taken_nothing();
    return character(has(m, kCtrl) ? 0x7F : 0x08);  // Ctrl-Backspace types character 127
  }
  // Escape
  if (has(m, kAlt) || has(m, kCtrl)) return taken_nothing();
  return character(0x1B);
}

KeyResult ctrl_alt_chord(char c) {
  if (c == 'c') return request(KeyEvent::Kind::kBreak);
  if (c == 's') return request(KeyEvent::Kind::kPause);
  if (c == 'p') return printer_echo_key();
  return taken_nothing();
}

KeyResult alt_chord(char c) {
  for (const KeyRow& row : kAltRows) {
    const std::size_t at = row.keys.find(c);
    if (c != 0 && at != std::string_view::npos) return key(extended_key(row.first + static_cast<int>(at)));
  }
  return taken_nothing();
}

KeyResult ctrl_chord(const KeyPress& p, std::optional<char32_t> typed, int m) {
  const char c = chord_character(p, typed);
  // Ctrl+Shift+C and Ctrl+Shift+V copy and paste, as in terminals.
  if (has(m, kShift) && (c == 'c' || c == 'v')) return none();
  if (c >= 'a' && c <= 'z') return character(c - 'a' + 1);
  const char typed_ascii = typed && *typed < 0x80 ? static_cast<char>(*typed) : c;
  for (const CtrlCharacter& k : kCtrlCharacters) {
    if (k.character != typed_ascii && k.character != c) continue;
    return k.code == 0 ? key(extended_key(scan::kNull)) : character(k.code);
  }
  return taken_nothing();
}

KeyResult character_key(const KeyPress& p, int m) {
  const std::optional<char32_t> typed = single_character(p.key);
  if (!typed) return none();  // "Dead", "Process", "Unidentified", media keys ...
  if (has(m, kCtrl) && has(m, kAlt)) return ctrl_alt_chord(chord_character(p, typed));
  if (has(m, kAlt)) return alt_chord(chord_character(p, typed));
  if (has(m, kCtrl)) return ctrl_chord(p, typed, m);
  const std::optional<int> code = typed_code(*typed);
  return code ? character(*code) : none();
}

bool is_modifier(std::string_view code) {
  for (std::string_view c : kModifierCodes)
    if (c == code) return true;
  return false;
}

bool is_alt(std::string_view code) {
  return code == "AltLeft" || code == "AltRight";
}

// The digit of a numeric-pad digit key, or -1.
int pad_digit(std::string_view code) {
  if (code.size() == 7 && starts_with(code, "Numpad") && code[6] >= '0' && code[6] <= '9')
    return code[6] - '0';
  return -1;
}

// The lock and request keys: Num Lock, Scroll Lock, Pause/Break and PrtSc. nullopt for others.
std::optional<KeyResult> request_key(const KeyPress& p, int m) {
  const bool ctrl_only = has(m, kCtrl) && !has(m, kAlt);
  if (p.code == "NumLock") return ctrl_only ? request(KeyEvent::Kind::kPause) : none();
  if (p.code == "ScrollLock") return ctrl_only ? request(KeyEvent::Kind::kBreak) : none();
  // Ctrl+Pause reports itself as "Cancel" (the Break key) on some systems.
  if (p.code == "Pause" || p.key == "Pause" || p.key == "Cancel") {
    if (has(m, kAlt)) return taken_nothing();  // Ctrl+Alt+Break requests nothing
    return request(has(m, kCtrl) || p.key == "Cancel" ? KeyEvent::Kind::kBreak : KeyEvent::Kind::kPause);
  }
  if (p.code == "PrintScreen") return ctrl_only ? printer_echo_key() : none();
  return std::nullopt;
}

}  // namespace

KeyResult KeyMapper::press(const KeyPress& p) {
  int m = p.modifiers;
  if (has(m, kMeta)) return none();
  // AltGr types the character on the key; on some systems it also reports Ctrl and Alt.
  if (has(m, kAltGraph)) m &= ~(kCtrl | kAlt);
  if (is_alt(p.code)) return taken_nothing();  // taken, so the browser's menu bar stays away
  if (is_modifier(p.code)) return none();
  if (std::optional<KeyResult> r = request_key(p, m)) return *r;

  // Alt with the digits of the numeric pad types a character code, whatever Num Lock says.
  if (const int digit = pad_digit(p.code); digit >= 0 && has(m, kAlt) && !has(m, kCtrl)) {
    alt_code_ = ((alt_code_ < 0 ? 0 : alt_code_) * 10 + digit) % 256;
    return taken_nothing();
  }
  alt_code_ = -1;

  for (const FunctionKey& f : kFunctionKeys)
    if (f.code == p.code) return function_key(f, m);
  if (starts_with(p.code, "Numpad")) return numeric_pad(p, m);
  if (const EditingKey* e = editing_key(p.code)) {
    // Shift+Insert pastes and Ctrl+Insert copies, as in terminals.
    if (e->plain == scan::kInsert && (has(m, kShift) || has(m, kCtrl))) return none();
    return editing(*e, m);
  }
  if (p.code == "Tab" || p.code == "Enter" || p.code == "Backspace" || p.code == "Escape") {
    return named_key(p.code, m);
  }
  return character_key(p, m);
}

KeyResult KeyMapper::release(std::string_view code) {
  if (!is_alt(code)) return none();
  const int typed = alt_code_;
  alt_code_ = -1;
  if (typed <= 0 || typed == kDiscardedCode) return taken_nothing();
  return character(typed);
}

std::vector<KeyEvent> paste_keys(std::string_view text) {
  std::vector<KeyEvent> keys;
  const auto type = [&keys](int code) {
    keys.push_back(KeyEvent{KeyEvent::Kind::kKey, Text(1, static_cast<char>(code)), 0});
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const std::optional<char32_t> c = console::next_utf8(text, i);
    if (!c) continue;
    if (*c == '\r' || *c == '\n') {
      // CR LF is one line break.
      if (*c == '\r' && i < text.size() && text[i] == '\n') ++i;
      type('\r');
    } else if (*c == '\t') {
      type('\t');
    } else if (const std::optional<int> code = typed_code(*c)) {
      type(*code);
    }
  }
  return keys;
}

}  // namespace browser
