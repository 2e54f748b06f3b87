#include "windows/key_records.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/key_codes.h"
#include "console/keyboard.h"
#include "console/pc_keys.h"
#include "console/text.h"

namespace windows {

namespace {

using console::KeyEvent;
namespace pc = console::pc_keys;

struct VirtualKey {
  std::uint16_t code;
  pc::Key key;
};
// The keys that are no character keys, by their virtual-key codes. The cursor block and the
// numeric pad without Num Lock give the same codes (the block's with the enhanced-key bit).
constexpr std::array<VirtualKey, 15> kNamedKeys = {{
    {vk::kUp, pc::kUp},
    {vk::kDown, pc::kDown},
    {vk::kRight, pc::kRight},
    {vk::kLeft, pc::kLeft},
    {vk::kClear, pc::kBegin},
    {vk::kHome, pc::kHome},
    {vk::kEnd, pc::kEnd},
    {vk::kInsert, pc::kInsert},
    {vk::kDelete, pc::kDelete},
    {vk::kPrior, pc::kPageUp},
    {vk::kNext, pc::kPageDown},
    {vk::kTab, pc::kTab},
    {vk::kReturn, pc::kEnter},
    {vk::kBack, pc::kBackspace},
    {vk::kEscape, pc::kEscape},
}};

// The numeric pad's character keys and the character each types when the record carries none.
struct PadKey {
  std::uint16_t code;
  char character;
};
constexpr std::array<PadKey, 6> kPadSymbols = {{
    {vk::kMultiply, '*'},
    {vk::kAdd, '+'},
    {vk::kSeparator, ','},
    {vk::kSubtract, '-'},
    {vk::kDecimal, '.'},
    {vk::kDivide, '/'},
}};

// Keys that only change how other keys read, or belong to the system.
constexpr std::array<std::uint16_t, 8> kModifierKeys = {
    vk::kShift,       vk::kControl,      vk::kMenu,         vk::kCapital,
    vk::kLeftWindows, vk::kRightWindows, vk::kApplications, 0xFF,  // 0xFF: no key (a scan code alone)
};
// The left and right Shift, Ctrl and Alt keys by their own codes.
constexpr std::uint16_t kFirstSidedModifier = 0xA0;
constexpr std::uint16_t kLastSidedModifier = 0xA5;

// The scan codes of the numeric pad's digit keys without Num Lock, 0 to 9 (without the
// enhanced-key bit: with it they are the cursor block's).
constexpr std::array<std::uint16_t, 10> kPadDigitScanCodes = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                              0x4C, 0x4D, 0x47, 0x48, 0x49};

constexpr int kNumberedFunctionKeys = 12;
constexpr int kPadDigits = 10;

bool has(std::uint32_t state, std::uint32_t bits) {
  return (state & bits) != 0;
}
bool ctrl_held(const KeyRecord& r) {
  return has(r.control_state, kLeftCtrlPressed | kRightCtrlPressed);
}
bool alt_held(const KeyRecord& r) {
  return has(r.control_state, kLeftAltPressed | kRightAltPressed);
}

int table_modifiers(const KeyRecord& r) {
  return (has(r.control_state, kShiftPressed) ? pc::kShift : 0) | (ctrl_held(r) ? pc::kCtrl : 0) |
         (alt_held(r) ? pc::kAlt : 0);
}

std::vector<KeyEvent> from_table(pc::Key key, int modifiers, char32_t own_character = 0) {
  return pc::key_events(pc::key_action(key, modifiers), own_character);
}

std::vector<KeyEvent> request(KeyEvent::Kind kind) {
  return {KeyEvent{kind, {}, 0}};
}

bool is_modifier(std::uint16_t code) {
  return std::find(kModifierKeys.begin(), kModifierKeys.end(), code) != kModifierKeys.end() ||
         (code >= kFirstSidedModifier && code <= kLastSidedModifier);
}

// The digit a numeric-pad digit key stands for, with Num Lock or without it; -1 for other keys.
int pad_digit(const KeyRecord& r) {
  if (r.virtual_key >= vk::kNumpad0 && r.virtual_key < vk::kNumpad0 + kPadDigits)
    return r.virtual_key - vk::kNumpad0;
  if (has(r.control_state, kEnhancedKey)) return -1;
  const auto* found = std::find(kPadDigitScanCodes.begin(), kPadDigitScanCodes.end(), r.scan_code);
  return found == kPadDigitScanCodes.end() ? -1 : static_cast<int>(found - kPadDigitScanCodes.begin());
}

char lower(int c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// The letter, digit or symbol a key stands for in a Ctrl or Alt chord: the key's own (its
// virtual-key code), so that chords work on any layout; else the character the record carries.
char chord_character(const KeyRecord& r) {
  const std::uint16_t v = r.virtual_key;
  if (v >= vk::kKeyA && v <= vk::kKeyA + ('z' - 'a')) return static_cast<char>('a' + (v - vk::kKeyA));
  if (v >= vk::kKey0 && v <= vk::kKey0 + 9) return static_cast<char>(v);
  switch (v) {
    case vk::kOemMinus:
      return '-';
    case vk::kOemPlus:
      return '=';
    case vk::kOem4:
      return '[';
    case vk::kOem5:
      return '\\';
    case vk::kOem6:
      return ']';
    case vk::kSpace:
      return ' ';
    default:
      break;
  }
  const char16_t ch = r.character;
  if (ch >= 0x20 && ch < 0x7F) return lower(ch);
  if (ch >= 1 && ch <= 26) return static_cast<char>('a' + ch - 1);  // a Ctrl letter's control code
  return 0;
}

// Ctrl with a character key: the letter, else the first of the key table's Ctrl symbols that the
// key's chord character is.
std::vector<KeyEvent> ctrl_chord(char c) {
  if (c >= 'a' && c <= 'z') return pc::key_events(pc::character_action(pc::kCtrl, c));
  for (const pc::CtrlSymbol& k : pc::kCtrlSymbols) {
    if (k.character == c) return pc::key_events(k.action);
  }
  return {};
}

// Ctrl and Alt together with a printable character that is not the key's own letter or digit:
// AltGr (which reports itself as both) typing the character on the key.
bool is_alt_graph_character(const KeyRecord& r) {
  const char16_t ch = r.character;
  if (!(ctrl_held(r) && alt_held(r)) || ch < 0x20 || ch == 0x7F) return false;
  return !(ch < 0x80 && lower(ch) == chord_character(r) && chord_character(r) != 0);
}

std::vector<KeyEvent> character_key(const KeyRecord& r, int modifiers) {
  const char16_t ch = r.character;
  if (ch >= 0xD800 && ch <= 0xDFFF) return {};  // half a pair: no code page 437 character
  if (is_alt_graph_character(r)) return pc::key_events(pc::character_action(0, ch), ch);
  if (has(modifiers, pc::kCtrl) && !has(modifiers, pc::kAlt)) return ctrl_chord(chord_character(r));
  if (has(modifiers, pc::kAlt)) return pc::key_events(pc::character_action(modifiers, chord_character(r)));
  if (ch == 0) return {};
  return pc::key_events(pc::character_action(modifiers, ch), ch);
}

const VirtualKey* find_named(std::uint16_t code) {
  const auto* found = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                   [code](const VirtualKey& k) { return k.code == code; });
  return found == kNamedKeys.end() ? nullptr : found;
}

// The lock and request keys: Ctrl+Break, Pause, Num Lock, Scroll Lock and PrtSc; nullopt for others.
std::optional<std::vector<KeyEvent>> request_key(const KeyRecord& r, int modifiers) {
  const bool ctrl_only = has(modifiers, pc::kCtrl) && !has(modifiers, pc::kAlt);
  switch (r.virtual_key) {
    case vk::kCancel:
      return from_table(pc::kPause, modifiers | pc::kCtrl);
    case vk::kPause:
      return from_table(pc::kPause, modifiers);
    case vk::kNumLock:
      return ctrl_only ? request(KeyEvent::Kind::kPause) : std::vector<KeyEvent>{};
    case vk::kScroll:
      return ctrl_only ? request(KeyEvent::Kind::kBreak) : std::vector<KeyEvent>{};
    case vk::kSnapshot:
      return from_table(pc::kPrintScreen, modifiers);
    default:
      return std::nullopt;
  }
}

// The numeric pad's character keys (Num Lock on): their own characters.
std::optional<std::vector<KeyEvent>> pad_key(const KeyRecord& r, int modifiers) {
  const std::uint16_t v = r.virtual_key;
  char own = 0;
  if (v >= vk::kNumpad0 && v < vk::kNumpad0 + kPadDigits) own = static_cast<char>('0' + (v - vk::kNumpad0));
  for (const PadKey& k : kPadSymbols) {
    if (k.code == v) own = k.character;
  }
  if (own == 0) return std::nullopt;
  const char32_t typed =
      r.character >= 0x20 && r.character < 0xD800 ? r.character : static_cast<char32_t>(own);
  return from_table(v == vk::kMultiply ? pc::kKeypadMultiply : pc::kKeypad, modifiers, typed);
}

}  // namespace

std::vector<KeyEvent> KeyRecordMapper::map(const KeyRecord& record) {
  if (!record.key_down) {
    if (record.virtual_key != vk::kMenu) return {};
    const int typed = alt_code_;
    alt_code_ = -1;
    if (typed <= 0 || typed == console::kKeyboardDiscardedCharacter) return {};
    return {KeyEvent{KeyEvent::Kind::kKey, console::Text(1, static_cast<char>(typed)), 0}};
  }
  std::vector<KeyEvent> events = press(record);
  if (events.empty()) return events;
  // A held key comes as one record with a count; the queue's own bound keeps a flood in check.
  const std::size_t repeats = std::clamp<std::size_t>(record.repeat_count, 1, console::kKeyQueueLimit);
  std::vector<KeyEvent> repeated;
  repeated.reserve(events.size() * repeats);
  for (std::size_t i = 0; i < repeats; ++i) repeated.insert(repeated.end(), events.begin(), events.end());
  return repeated;
}

std::vector<KeyEvent> KeyRecordMapper::press(const KeyRecord& r) {
  if (is_modifier(r.virtual_key)) return {};
  const int modifiers = table_modifiers(r);
  // Alt with the digits of the numeric pad types a character code, whatever Num Lock says.
  if (const int digit = pad_digit(r); digit >= 0 && alt_held(r) && !ctrl_held(r)) {
    alt_code_ = ((alt_code_ < 0 ? 0 : alt_code_) * 10 + digit) % 256;
    return {};
  }
  alt_code_ = -1;
  if (std::optional<std::vector<KeyEvent>> events = request_key(r, modifiers)) return *events;
  const std::uint16_t v = r.virtual_key;
  if (v >= vk::kF1 && v < vk::kF1 + kNumberedFunctionKeys) {
    return from_table(static_cast<pc::Key>(pc::kF1 + (v - vk::kF1)), modifiers);
  }
  if (const VirtualKey* named = find_named(v)) return from_table(named->key, modifiers);
  if (std::optional<std::vector<KeyEvent>> events = pad_key(r, modifiers)) return *events;
  return character_key(r, modifiers);
}

}  // namespace windows
