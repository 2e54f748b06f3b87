#include "terminal/key_decoder.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"
#include "console/text.h"

namespace terminal {

namespace {

using console::extended_key;
using console::Text;
using EventKind = console::KeyEvent::Kind;

// A unit fed to the escape-sequence stage: an ASCII byte as itself, a character with a code page
// 437 code (from UTF-8, or a byte 128-255 without UTF-8) as kCharacterBase + code, and a character
// with no code (or invalid UTF-8) as kDropped.
constexpr int kCharacterBase = 256;
constexpr int kDropped = -1;

constexpr int kEsc = 0x1B;
constexpr std::size_t kParamLimit = 32;  // no key sequence comes near it
constexpr std::size_t kDcsLimit = 64;    // the longest reply the layer asks for is a few bytes

// Modifier bits, as the terminal's parameter minus 1.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kSuperHyperMeta = 8 | 16 | 32;  // no PC key has them: such presses are discarded
constexpr int kLockBits = 64 | 128;           // Caps Lock and Num Lock: ignored

// The keys a terminal reports, before the modifiers pick the key text.
enum Key : int {
  kCharacter,  // a character key: the character says which
  kKeypad,     // a character key of the numeric pad (digits, + - . / = ,)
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
  kTab,
  kEnter,
  kBackspace,
  kEscape,
  kPrintScreen,
  kPause,
  kKeypadMultiply,
  kNoKey,
};

// Cursor and editing keys: Shift is ignored, Alt discards, Ctrl picks the Ctrl variant (0: none,
// the key is discarded).
struct EditingKey {
  Key key;
  int plain;
  int ctrl;
};
constexpr std::array<EditingKey, 11> kEditingKeys = {{
    {kUp, 72, 0},
    {kDown, 80, 0},
    {kRight, 77, 116},
    {kLeft, 75, 115},
    {kBegin, 0, 0},
    {kHome, 71, 119},
    {kEnd, 79, 117},
    {kInsert, 82, 0},
    {kDelete, 83, 0},
    {kPageUp, 73, 132},
    {kPageDown, 81, 118},
}};

// Function keys: the scan code for each modifier, Alt before Ctrl before Shift.
struct FunctionKey {
  int plain;
  int shift;
  int ctrl;
  int alt;
};
constexpr std::array<FunctionKey, 12> kFunctionKeys = {{
    {59, 84, 94, 104},
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},
    {133, 135, 137, 139},
    {134, 136, 138, 140},
}};

// Alt with a letter: the letter key's scan code, a to z.
constexpr std::array<int, 26> kAltLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr int kAltDigitOne = 120;  // Alt-1 ... Alt-9, Alt-0, Alt-minus, Alt-equals: 120 ... 131
constexpr int kAltO = 24;
constexpr int kAltP = 25;
constexpr int kShiftTab = 15;
constexpr int kNullCharacter = 3;  // Ctrl-2
constexpr int kCtrlPrintScreen = 114;

// CSI n ~ : the key for n, and whether the code itself means Shift (Shift-F3 ... Shift-F10 as the
// Linux console and rxvt send them).
struct TildeKey {
  int number;
  Key key;
  bool shift;
};
constexpr std::array<TildeKey, 28> kTildeKeys = {{
    {1, kHome, false},     {2, kInsert, false}, {3, kDelete, false}, {4, kEnd, false},  {5, kPageUp, false},
    {6, kPageDown, false}, {7, kHome, false},   {8, kEnd, false},    {11, kF1, false},  {12, kF2, false},
    {13, kF3, false},      {14, kF4, false},    {15, kF5, false},    {17, kF6, false},  {18, kF7, false},
    {19, kF8, false},      {20, kF9, false},    {21, kF10, false},   {23, kF11, false}, {24, kF12, false},
    {25, kF3, true},       {26, kF4, true},     {28, kF5, true},     {29, kF6, true},   {31, kF7, true},
    {32, kF8, true},       {33, kF9, true},     {34, kF10, true},
}};

// Final bytes shared by CSI 1;m X and SS3 X, plus the numeric pad's SS3 finals.
struct FinalKey {
  char final_byte;
  Key key;
  char character;  // for kKeypad and kEnter's pad twin
};
constexpr std::array<FinalKey, 11> kCursorFinals = {{
    {'A', kUp, 0},
    {'B', kDown, 0},
    {'C', kRight, 0},
    {'D', kLeft, 0},
    {'E', kBegin, 0},
    {'F', kEnd, 0},
    {'H', kHome, 0},
    {'P', kF1, 0},
    {'Q', kF2, 0},
    {'R', kF3, 0},
    {'S', kF4, 0},
}};
constexpr std::array<FinalKey, 20> kKeypadFinals = {{
    {'M', kEnter, 0},    {'j', kKeypadMultiply, '*'}, {'k', kKeypad, '+'}, {'l', kKeypad, ','},
    {'m', kKeypad, '-'}, {'n', kKeypad, '.'},         {'o', kKeypad, '/'}, {'X', kKeypad, '='},
    {'p', kKeypad, '0'}, {'q', kKeypad, '1'},         {'r', kKeypad, '2'}, {'s', kKeypad, '3'},
    {'t', kKeypad, '4'}, {'u', kKeypad, '5'},         {'v', kKeypad, '6'}, {'w', kKeypad, '7'},
    {'x', kKeypad, '8'}, {'y', kKeypad, '9'},         {'Z', kTab, 0},      {'G', kBegin, 0},
}};

// Kitty's numbers for the keys of the numeric pad, from 57399 on.
constexpr int kKittyKeypadFirst = 57399;
constexpr std::array<FinalKey, 29> kKittyKeypad = {{
    {0, kKeypad, '0'}, {0, kKeypad, '1'}, {0, kKeypad, '2'},         {0, kKeypad, '3'}, {0, kKeypad, '4'},
    {0, kKeypad, '5'}, {0, kKeypad, '6'}, {0, kKeypad, '7'},         {0, kKeypad, '8'}, {0, kKeypad, '9'},
    {0, kKeypad, '.'}, {0, kKeypad, '/'}, {0, kKeypadMultiply, '*'}, {0, kKeypad, '-'}, {0, kKeypad, '+'},
    {0, kEnter, 0},    {0, kKeypad, '='}, {0, kKeypad, ','},         {0, kLeft, 0},     {0, kRight, 0},
    {0, kUp, 0},       {0, kDown, 0},     {0, kPageUp, 0},           {0, kPageDown, 0}, {0, kHome, 0},
    {0, kEnd, 0},      {0, kInsert, 0},   {0, kDelete, 0},           {0, kBegin, 0},
}};
constexpr int kKittyPrintScreen = 57361;
constexpr int kKittyPause = 57362;

// Ctrl with a character that is no letter: the character code it types (0: Ctrl-2, the null).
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

bool is_digit(int unit) {
  return unit >= '0' && unit <= '9';
}
bool is_final(int unit) {
  return unit >= 0x40 && unit <= 0x7E;
}
int lower(int c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Bytes after ESC P that begin a reply string (DECRQSS, XTGETTCAP, XTVERSION): no key sends them.
bool starts_reply_string(int unit) {
  return is_digit(unit) || unit == '$' || unit == '+' || unit == '>' || unit == '=' || unit == '!' ||
         unit == '|';
}

// One CSI parameter: the value of each ':'-separated part, -1 where a part is empty or missing.
struct Param {
  std::array<int, 3> part{-1, -1, -1};
};
struct Params {
  std::array<Param, 4> field{};
  int count = 0;
  int value(int i, int sub = 0) const { return i < count ? field[i].part[sub] : -1; }
};

Params parse_params(std::string_view text) {
  Params p;
  p.count = 1;
  int sub = 0;
  for (char ch : text) {
    if (ch == ';') {
      ++p.count;
      sub = 0;
    } else if (ch == ':') {
      ++sub;
    } else if (p.count <= static_cast<int>(p.field.size()) && sub < 3 && is_digit(ch)) {
      int& v = p.field[p.count - 1].part[sub];
      v = std::min((v < 0 ? 0 : v) * 10 + (ch - '0'), 10'000'000);
    }
  }
  p.count = std::min(p.count, static_cast<int>(p.field.size()));
  return p;
}

// The modifier bits of a parameter value m (1 + bits); absent or 0 means none.
int modifier_bits(int m) {
  return m > 1 ? (m - 1) & ~kLockBits : 0;
}

}  // namespace

KeyDecoder::KeyDecoder(DecoderOptions options) : options_(options) {}

void KeyDecoder::feed(std::string_view bytes, Clock::time_point now) {
  if (std::optional<Clock::time_point> due = deadline(); due && now >= *due) flush();
  held_since_ = now;
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      if (utf8_needed_ > 0) {
        utf8_needed_ = 0;
        step(kDropped);
      }
      step(b);
    } else if (!options_.utf8) {
      step(kCharacterBase + b);
    } else if (utf8_needed_ > 0 && b >= utf8_low_ && b <= utf8_high_) {
      utf8_code_ = (utf8_code_ << 6) | (b & 0x3F);
      utf8_low_ = 0x80;
      utf8_high_ = 0xBF;
      if (--utf8_needed_ == 0) {
        const std::optional<int> code = console::unicode_to_cp437(utf8_code_);
        step(code ? kCharacterBase + *code : kDropped);
      }
    } else {
      if (utf8_needed_ > 0) {
        utf8_needed_ = 0;
        step(kDropped);
      }
      // A lead byte: its length and the range of the byte after it (no overlongs, no surrogates,
      // nothing above U+10FFFF).
      utf8_low_ = 0x80;
      utf8_high_ = 0xBF;
      if (b >= 0xC2 && b <= 0xDF) {
        utf8_needed_ = 1;
        utf8_code_ = b & 0x1F;
      } else if (b >= 0xE0 && b <= 0xEF) {
        utf8_needed_ = 2;
        utf8_code_ = b & 0x0F;
        if (b == 0xE0) utf8_low_ = 0xA0;
        if (b == 0xED) utf8_high_ = 0x9F;
      } else if (b >= 0xF0 && b <= 0xF4) {
        utf8_needed_ = 3;
        utf8_code_ = b & 0x07;
        if (b == 0xF0) utf8_low_ = 0x90;
        if (b == 0xF4) utf8_high_ = 0x8F;
      } else {
        step(kDropped);
      }
    }
  }
}

std::optional<Decoded> KeyDecoder::next(Clock::time_point now) {
  if (std::optional<Clock::time_point> due = deadline(); due && now >= *due) flush();
  if (ready_.empty()) return std::nullopt;
  Decoded item = std::move(ready_.front());
  ready_.pop_front();
  return item;
}

std::optional<Clock::time_point> KeyDecoder::deadline() const {
  if (state_ == State::kGround && utf8_needed_ == 0) return std::nullopt;
  return held_since_ + kEscapeDeadline;
}

void KeyDecoder::clear() {
  state_ = State::kGround;
  params_.clear();
  overflow_ = false;
  utf8_needed_ = 0;
  ready_.clear();
}

std::size_t KeyDecoder::held_size() const {
  return params_.size() + static_cast<std::size_t>(utf8_needed_) + ready_.size();
}

// Nothing more came in time: a part of a character is dropped, then the held sequence is decided.
void KeyDecoder::flush() {
  if (utf8_needed_ > 0) {
    utf8_needed_ = 0;
    step(kDropped);
  }
  switch (state_) {
    case State::kEscape:
      emit_key(Text(1, static_cast<char>(kEsc)));
      break;
    case State::kSs3:
      emit_key(extended_key(kAltO));
      break;
    case State::kEscapeP:
      emit_key(extended_key(kAltP));
      break;
    default:  // an unfinished CSI, SS3 or string (ESC [ alone included) is discarded
      break;
  }
  state_ = State::kGround;
  params_.clear();
  overflow_ = false;
}

void KeyDecoder::step(int unit) {
  switch (state_) {
    case State::kGround:
      ground(unit);
      return;
    case State::kEscape:
      state_ = State::kGround;
      escape(unit);
      return;
    case State::kEscapeP:
      if (unit >= 0 && unit < 0x80 && starts_reply_string(unit)) {
        state_ = State::kString;
        dcs_ = true;
        params_.assign(1, static_cast<char>(unit));
        overflow_ = false;
      } else {
        state_ = State::kGround;
        emit_key(extended_key(kAltP));
        step(unit);
      }
      return;
    case State::kSs3:
    case State::kSs3Modifier:
      if (is_digit(unit)) {
        state_ = State::kSs3Modifier;
        if (params_.size() < 3)
          params_.push_back(static_cast<char>(unit));
        else
          overflow_ = true;
        return;
      }
      if (is_final(unit)) {
        const int modifiers = params_.empty() ? 0 : modifier_bits(parse_params(params_).value(0));
        const bool usable = !overflow_;
        state_ = State::kGround;
        params_.clear();
        overflow_ = false;
        if (!usable) return;
        for (const FinalKey& f : kCursorFinals) {
          if (f.final_byte == unit) return emit_press(f.key, modifiers);
        }
        for (const FinalKey& f : kKeypadFinals) {
          if (f.final_byte == unit && f.key != kTab && f.key != kBegin) {
            return emit_press(f.key, modifiers, f.character);
          }
        }
        return;  // an SS3 no key sends
      }
      {
        // Not a sequence after all: ESC O alone is Alt-O. Printable bytes that cannot end an SS3
        // make an unknown sequence, discarded with it; anything else is then read on its own.
        const bool alone = state_ == State::kSs3;
        state_ = State::kGround;
        params_.clear();
        overflow_ = false;
        if (unit >= 0x20 && unit < 0x7F) return;
        if (alone) emit_key(extended_key(kAltO));
        step(unit);
      }
      return;
    case State::kCsi:
      csi(unit);
      return;
    case State::kCsiBracket:
      state_ = State::kGround;
      if (unit >= 'A' && unit <= 'E') return emit_press(kF1 + (unit - 'A'), 0);
      if (unit >= 0x20 && unit < 0x7F) return;
      step(unit);
      return;
    case State::kString:
      if (unit == kEsc) {
        state_ = State::kStringEscape;
      } else if (unit == 0x07) {
        string_end();
      } else if (unit == 0x18 || unit == 0x1A) {  // CAN and SUB cancel the string
        state_ = State::kGround;
        params_.clear();
      } else if (dcs_ && unit >= 0x20 && unit < 0x7F) {
        if (params_.size() < kDcsLimit)
          params_.push_back(static_cast<char>(unit));
        else
          overflow_ = true;
      }
      return;
    case State::kStringEscape:
      if (unit == '\\') {
        string_end();
      } else {
        // ESC that is not ST ends the string unfinished and begins a sequence of its own.
        state_ = State::kGround;
        params_.clear();
        overflow_ = false;
        escape(unit);
      }
      return;
  }
}

void KeyDecoder::ground(int unit) {
  if (unit == kDropped) return;
  if (unit >= kCharacterBase) {
    const int code = unit - kCharacterBase;
    if (code != 253) emit_key(Text(1, static_cast<char>(code)));
    return;
  }
  switch (unit) {
    case kEsc:
      state_ = State::kEscape;
      return;
    case 0x00:
      emit_key(extended_key(kNullCharacter));
      return;
    case 0x7F:
    case 0x08:
      emit_key(Text(1, '\x08'));
      return;
    default:
      emit_key(Text(1, static_cast<char>(unit)));
      return;
  }
}

// The byte after ESC.
void KeyDecoder::escape(int unit) {
  if (unit < 0 || unit >= 0x80) return;  // Alt with a character outside ASCII: discarded
  switch (unit) {
    case kEsc:  // Esc, and the second ESC begins again (a multiplexer glues Esc to the next key)
      emit_key(Text(1, static_cast<char>(kEsc)));
      state_ = State::kEscape;
      return;
    case '[':
      state_ = State::kCsi;
      params_.clear();
      overflow_ = false;
      return;
    case 'O':
      state_ = State::kSs3;
      params_.clear();
      overflow_ = false;
      return;
    case 'P':
      state_ = State::kEscapeP;
      return;
    case ']':  // OSC
    case '_':  // APC
    case '^':  // PM
      state_ = State::kString;
      dcs_ = false;
      params_.clear();
      overflow_ = false;
      return;
    case '\t':
      emit_key(extended_key(kShiftTab));
      return;
    default:
      break;
  }
  if (unit >= 0x01 && unit <= 0x1A) return emit_press(kCharacter, kCtrl | kAlt, 'a' + unit - 1);
  if (unit >= 0x20 && unit < 0x7F) return emit_press(kCharacter, kAlt, unit);
  // ESC with NUL, with the other control bytes, or with DEL (Alt-Backspace): discarded
}

void KeyDecoder::csi(int unit) {
  if (unit >= 0x20 && unit <= 0x3F) {
    if (params_.size() < kParamLimit)
      params_.push_back(static_cast<char>(unit));
    else
      overflow_ = true;
    return;
  }
  if (is_final(unit)) {
    if (unit == '[' && params_.empty()) {
      state_ = State::kCsiBracket;
      return;
    }
    state_ = State::kGround;
    if (!overflow_) csi_final(unit);
    params_.clear();
    overflow_ = false;
    return;
  }
  // A control byte, DEL or a character cuts the sequence off: it is discarded and the byte is read
  // on its own (ESC then begins the next sequence).
  state_ = State::kGround;
  params_.clear();
  overflow_ = false;
  step(unit);
}

void KeyDecoder::csi_final(int final_byte) {
  const bool has_intermediate =
      std::any_of(params_.begin(), params_.end(), [](char ch) { return ch >= 0x20 && ch <= 0x2F; });
  const bool is_private = std::any_of(params_.begin(), params_.end(), [](char ch) {
    return ch == '<' || ch == '=' || ch == '>' || ch == '?';
  });
  const Params p = parse_params(params_);
  if (is_private) {
    // Replies to the layer's queries; any other private sequence is swallowed: no key uses one.
    if (params_[0] == '?' && !has_intermediate && final_byte == 'c') {
      emit_reply(Decoded::Kind::kDeviceAttributes, std::max(p.value(0), 0));
    } else if (params_[0] == '?' && !has_intermediate && final_byte == 'u') {
      emit_reply(Decoded::Kind::kKittyFlagsReply, std::max(p.value(0), 0));
    }
    return;
  }
  if (has_intermediate) return;
  if (p.value(1, 1) == 3) return;  // a key release (kitty event type 3)
  const int modifiers = modifier_bits(p.value(1));

  auto press_number = [&](int number, int mods, int shifted) {
    switch (number) {
      case 13:
        return emit_press(kEnter, mods);
      case 9:
        return emit_press(kTab, mods);
      case 8:
      case 127:
        return emit_press(kBackspace, mods);
      case 27:
        return emit_press(kEscape, mods);
      case kKittyPrintScreen:
        return emit_press(kPrintScreen, mods);
      case kKittyPause:
        return emit_press(kPause, mods);
      default:
        break;
    }
    if (number >= kKittyKeypadFirst && number < kKittyKeypadFirst + static_cast<int>(kKittyKeypad.size())) {
      const FinalKey& k = kKittyKeypad[number - kKittyKeypadFirst];
      return emit_press(k.key, mods, k.character);
    }
    if (number >= 32) emit_press(kCharacter, mods, number, shifted);
  };

  switch (final_byte) {
    case '~': {
      const int number = p.value(0);
      if (number == 27) return press_number(p.value(2), modifiers, -1);  // CSI 27;m;k~
      for (const TildeKey& t : kTildeKeys) {
        if (t.number == number) return emit_press(t.key, modifiers | (t.shift ? kShift : 0));
      }
      return;
    }
    case 'u':
      if (p.value(0) < 0) return;
      return press_number(p.value(0), modifiers, p.value(0, 1));
    case 'Z':
      return emit_press(kTab, modifiers | kShift);
    default:
      break;
  }
  const int first = p.value(0);
  if (first > 1) return;  // CSI n X with n > 1: a report (cursor position, ...), not a key
  if (final_byte == 'P' && options_.linux_console && params_.empty()) return emit_press(kPause, 0);
  if (final_byte == 'G') return;  // the Linux console's keypad 5
  for (const FinalKey& f : kCursorFinals) {
    if (f.final_byte == final_byte) return emit_press(f.key, modifiers);
  }
}

void KeyDecoder::string_end() {
  // DECRQSS for the cursor style answers DCS 1 $ r Ps SP q ST.
  if (dcs_ && !overflow_) {
    const std::string_view body = params_;
    if (body.size() >= 5 && body.substr(0, 3) == "1$r" && body.substr(body.size() - 2) == " q") {
      const std::string_view digits = body.substr(3, body.size() - 5);
      if (std::all_of(digits.begin(), digits.end(), [](char ch) { return is_digit(ch); }) &&
          digits.size() < 4) {
        int value = 0;
        for (char ch : digits) value = value * 10 + (ch - '0');
        emit_reply(Decoded::Kind::kCursorShapeReply, value);
      }
    }
  }
  state_ = State::kGround;
  params_.clear();
  overflow_ = false;
  dcs_ = false;
}

void KeyDecoder::emit_key(Text key) {
  if (ready_.size() >= kReadyLimit) return;
  Decoded item;
  item.event.kind = EventKind::kKey;
  item.event.key = std::move(key);
  ready_.push_back(std::move(item));
}

void KeyDecoder::emit_request(console::KeyEvent::Kind kind) {
  Decoded item;
  item.event.kind = kind;
  ready_.push_back(std::move(item));
}

void KeyDecoder::emit_reply(Decoded::Kind kind, int value) {
  Decoded item;
  item.kind = kind;
  item.value = value;
  ready_.push_back(std::move(item));
}

// A key with its modifiers, turned into its key text, a request, or nothing.
void KeyDecoder::emit_press(int key, int modifiers, int character, int shifted) {
  if (modifiers & kSuperHyperMeta) return;
  const bool shift = modifiers & kShift;
  const bool alt = modifiers & kAlt;
  const bool ctrl = modifiers & kCtrl;
  for (const EditingKey& e : kEditingKeys) {
    if (e.key != key) continue;
    const int scan = alt ? 0 : ctrl ? e.ctrl : e.plain;
    if (scan != 0) emit_key(extended_key(scan));
    return;
  }
  if (key >= kF1 && key <= kF12) {
    const FunctionKey& f = kFunctionKeys[key - kF1];
    emit_key(extended_key(alt ? f.alt : ctrl ? f.ctrl : shift ? f.shift : f.plain));
    return;
  }
  switch (key) {
    case kTab:
      if (alt || ctrl) return;  // Ctrl-Tab, Alt-Tab: discarded
      return emit_key(shift ? extended_key(kShiftTab) : Text(1, '\t'));
    case kEnter:
      if (alt) return;
      return emit_key(Text(1, ctrl ? '\n' : '\r'));  // Ctrl-Enter types Ctrl-J
    case kBackspace:
      if (alt) return;
      return emit_key(Text(1, ctrl ? '\x7F' : '\x08'));  // Ctrl-Backspace types character 127
    case kEscape:
      if (alt || ctrl) return;
      return emit_key(Text(1, static_cast<char>(kEsc)));
    case kPrintScreen:
      if (!ctrl || alt) return;
      emit_request(EventKind::kPrinterEcho);
      return emit_key(extended_key(kCtrlPrintScreen));
    case kPause:
      if (alt) return;
      return emit_request(ctrl ? EventKind::kBreak : EventKind::kPause);
    case kKeypadMultiply:
      if (alt) return;
      if (ctrl) return emit_request(EventKind::kPrinterEcho);  // the request only; no key text
      return emit_key(Text(1, '*'));
    case kKeypad:
      if (alt || ctrl) return;
      return emit_key(Text(1, static_cast<char>(character)));
    case kCharacter:
      break;
    default:
      return;
  }
  const int c = lower(character);
  if (ctrl && alt) {
    if (c == 'c') return emit_request(EventKind::kBreak);
    if (c == 's') return emit_request(EventKind::kPause);
    if (c == 'p') {
      emit_request(EventKind::kPrinterEcho);
      emit_key(extended_key(kCtrlPrintScreen));
    }
    return;
  }
  if (alt) {
    if (c >= 'a' && c <= 'z') return emit_key(extended_key(kAltLetters[c - 'a']));
    if (c >= '1' && c <= '9') return emit_key(extended_key(kAltDigitOne + (c - '1')));
    if (c == '0') return emit_key(extended_key(kAltDigitOne + 9));
    if (c == '-') return emit_key(extended_key(kAltDigitOne + 10));
    if (c == '=') return emit_key(extended_key(kAltDigitOne + 11));
    return;
  }
  if (ctrl) {
    if (c >= 'a' && c <= 'z') return emit_key(Text(1, static_cast<char>(c - 'a' + 1)));
    for (const CtrlCharacter& k : kCtrlCharacters) {
      if (k.character != c) continue;
      return emit_key(k.code == 0 ? extended_key(kNullCharacter) : Text(1, static_cast<char>(k.code)));
    }
    return;
  }
  int typed = character;
  if (shift) {
    if (shifted > 0)
      typed = shifted;
    else if (typed >= 'a' && typed <= 'z')
      typed -= 'a' - 'A';
  }
  if (typed < 0x20 || typed == 0x7F) return;
  const std::optional<int> code = console::unicode_to_cp437(static_cast<char32_t>(typed));
  if (code && *code != 253) emit_key(Text(1, static_cast<char>(*code)));
}

}  // namespace terminal
