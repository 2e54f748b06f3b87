#include "browser/key_map.h"

#include <array>
#include <optional>

#include "console/key_codes.h"
#include "console/pc_keys.h"
#include "console/text.h"
#include "console/utf8.h"

namespace browser {

namespace {

using console::KeyEvent;
using console::Text;

namespace pc = console::pc_keys;
using console::pc_keys::typed_code;

// The keys by the names the browser gives them: the cursor block's code, and the numeric pad's
// key without Num Lock.
struct NamedKey {
  std::string_view name;
  pc::Key key;
};
constexpr std::array<NamedKey, 11> kEditingKeys = {{
    {"ArrowUp", pc::kUp},
    {"ArrowDown", pc::kDown},
    {"ArrowRight", pc::kRight},
    {"ArrowLeft", pc::kLeft},
    {"Home", pc::kHome},
    {"End", pc::kEnd},
    {"Insert", pc::kInsert},
    {"Delete", pc::kDelete},
    {"PageUp", pc::kPageUp},
    {"PageDown", pc::kPageDown},
    {"Clear", pc::kBegin},  // the numeric pad's 5 without Num Lock
}};
constexpr std::array<NamedKey, 12> kFunctionKeys = {{
    {"F1", pc::kF1},
    {"F2", pc::kF2},
    {"F3", pc::kF3},
    {"F4", pc::kF4},
    {"F5", pc::kF5},
    {"F6", pc::kF6},
    {"F7", pc::kF7},
    {"F8", pc::kF8},
    {"F9", pc::kF9},
    {"F10", pc::kF10},
    {"F11", pc::kF11},
    {"F12", pc::kF12},
}};
constexpr std::array<NamedKey, 4> kNamedKeys = {{
    {"Tab", pc::kTab},
    {"Enter", pc::kEnter},
    {"Backspace", pc::kBackspace},
    {"Escape", pc::kEscape},
}};

constexpr int kDiscardedCode = console::kKeyboardDiscardedCharacter;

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
// What the key table's action gives: its events, taken. A press the table maps to nothing is
// taken too (the browser must not act on it); one that gives nothing only because its character
// has no code is the browser's.
KeyResult table_result(const pc::KeyAction& action, char32_t own_character = 0) {
  KeyResult r;
  r.events = pc::key_events(action, own_character);
  r.taken = !r.events.empty() || action.gives == pc::Gives::kNothing;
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
  // The bracket and backslash keys give their control codes with Ctrl whatever Shift makes
  // them type.
  if (p.code == "BracketLeft") return '[';
  if (p.code == "BracketRight") return ']';
  if (p.code == "Backslash") return '\\';
  if (typed && *typed < 0x80) return lower(*typed);
  return 0;
}

// The page's modifier bits as the key table's.
int table_modifiers(int m) {
  return (has(m, kShift) ? pc::kShift : 0) | (has(m, kCtrl) ? pc::kCtrl : 0) | (has(m, kAlt) ? pc::kAlt : 0);
}

KeyResult from_table(pc::Key key, int m, char32_t own_character = 0) {
  return table_result(pc::key_action(key, table_modifiers(m)), own_character);
}

std::optional<pc::Key> find_key(const auto& table, std::string_view name) {
  for (const NamedKey& k : table)
    if (k.name == name) return k.key;
  return std::nullopt;
}

KeyResult function_key(pc::Key key, int m) {
  KeyResult r = from_table(key, m);
  // F11 and F12 alone are the browser's full screen and developer tools; the program ignores them.
  if (m == 0 && (key == pc::kF11 || key == pc::kF12)) r.taken = false;
  return r;
}

// The keys of the numeric pad: characters with Num Lock, editing keys without it.
KeyResult numeric_pad(const KeyPress& p, int m) {
  if (p.code == "NumpadEnter") return from_table(pc::kEnter, m);
  if (const std::optional<pc::Key> e = find_key(kEditingKeys, p.key)) return from_table(*e, m);
  const pc::Key key = p.code == "NumpadMultiply" ? pc::kKeypadMultiply : pc::kKeypad;
  const pc::KeyAction action = pc::key_action(key, table_modifiers(m));
  // A key value that is no character is not the page's, except for Ctrl+*: its request needs none.
  const std::optional<char32_t> typed = single_character(p.key);
  if (!typed && action.gives != pc::Gives::kPrinterEcho) return none();
  return table_result(action, typed.value_or(0));
}

// Ctrl with a character key: the letter, else the first of the key table's Ctrl symbols that
// either the character typed or the key's chord character is.
KeyResult ctrl_chord(const KeyPress& p, std::optional<char32_t> typed, int m) {
  const char c = chord_character(p, typed);
  // Ctrl+Shift+C and Ctrl+Shift+V copy and paste, as in terminals.
  if (has(m, kShift) && (c == 'c' || c == 'v')) return none();
  if (c >= 'a' && c <= 'z') return table_result(pc::character_action(pc::kCtrl, c));
  const char typed_ascii = typed && *typed < 0x80 ? static_cast<char>(*typed) : c;
  for (const pc::CtrlSymbol& k : pc::kCtrlSymbols) {
    if (k.character == typed_ascii || k.character == c) return table_result(k.action);
  }
  return taken_nothing();
}

KeyResult character_key(const KeyPress& p, int m) {
  const std::optional<char32_t> typed = single_character(p.key);
  if (!typed) return none();  // "Dead", "Process", "Unidentified", media keys ...
  if (has(m, kCtrl) && !has(m, kAlt)) return ctrl_chord(p, typed, m);
  if (has(m, kAlt)) return table_result(pc::character_action(table_modifiers(m), chord_character(p, typed)));
  return table_result(pc::character_action(table_modifiers(m), static_cast<int>(*typed)), *typed);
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
    return from_table(pc::kPause, p.key == "Cancel" ? m | kCtrl : m);
  }
  // PrtSc without Ctrl is the system's (a screen shot).
  if (p.code == "PrintScreen") return ctrl_only ? from_table(pc::kPrintScreen, m) : none();
  return std::nullopt;
}

// On-screen keyboards and the page's key bar report named keys without a physical key (an empty
// code): the key of that name stands in. The browser names these keys' codes as their keys.
KeyPress with_code_from_name(const KeyPress& p) {
  if (!p.code.empty()) return p;
  if (find_key(kNamedKeys, p.key) || find_key(kEditingKeys, p.key) || find_key(kFunctionKeys, p.key))
    return KeyPress{p.key, p.key, p.modifiers};
  return p;
}

}  // namespace

KeyResult KeyMapper::press(const KeyPress& pressed) {
  const KeyPress p = with_code_from_name(pressed);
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

  if (const std::optional<pc::Key> f = find_key(kFunctionKeys, p.code)) return function_key(*f, m);
  if (starts_with(p.code, "Numpad")) return numeric_pad(p, m);
  if (const std::optional<pc::Key> e = find_key(kEditingKeys, p.code)) {
    // Shift+Insert pastes and Ctrl+Insert copies, as in terminals.
    if (*e == pc::kInsert && (has(m, kShift) || has(m, kCtrl))) return none();
    return from_table(*e, m);
  }
  if (const std::optional<pc::Key> k = find_key(kNamedKeys, p.code)) return from_table(*k, m);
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
