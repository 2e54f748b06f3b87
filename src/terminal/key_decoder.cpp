#include "terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/cp437.h"
#include "console/key_codes.h"
#include "console/text.h"
#include "terminal/key_tables.h"

namespace terminal {

using console::extended_key;
using console::Text;
using console::Utf8Assembler;
namespace scan = console::scan;
using EventKind = console::KeyEvent::Kind;
using console::pc_keys::character_action;
using console::pc_keys::key_action;
using console::pc_keys::key_events;
using console::pc_keys::KeyAction;

namespace {

using namespace keys;  // the tables are this file's data

// A unit fed to the escape-sequence stage: an ASCII byte as itself, a character with a code page
// 437 code (from UTF-8, or a byte 128-255 without UTF-8) as kCharacterBase + code, and a character
// with no code (or invalid UTF-8) as kDropped.
constexpr int kCharacterBase = 256;
constexpr int kDropped = -1;

constexpr unsigned char kEightBitCsi = 0x9B;
constexpr int kMouseReportBytes = 3;       // button, column and row, each a byte
constexpr std::size_t kParamLimit = 32;    // no key sequence comes near it
constexpr std::size_t kSs3ParamLimit = 3;  // an SS3 carries one modifier digit
constexpr std::size_t kDcsLimit = 64;      // the longest reply the layer asks for is a few bytes

bool is_digit(int unit) {
  return unit >= '0' && unit <= '9';
}
bool is_final(int unit) {
  return unit >= 0x40 && unit <= 0x7E;
}
bool is_printable(int unit) {
  return unit >= 0x20 && unit < 0x7F;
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

bool has_intermediate(std::string_view params) {
  return std::any_of(params.begin(), params.end(), [](char ch) { return ch >= 0x20 && ch <= 0x2F; });
}

bool is_private(std::string_view params) {
  return std::any_of(params.begin(), params.end(),
                     [](char ch) { return ch == '<' || ch == '=' || ch == '>' || ch == '?'; });
}

// The body of a DECRQSS reply for the cursor style, "1$r" Ps " q": Ps, if it is one.
std::optional<int> cursor_style_of(std::string_view body) {
  if (body.size() < 5 || body.substr(0, 3) != "1$r" || body.substr(body.size() - 2) != " q")
    return std::nullopt;
  const std::string_view digits = body.substr(3, body.size() - 5);
  if (digits.size() >= 4 ||
      !std::all_of(digits.begin(), digits.end(), [](char ch) { return is_digit(ch); })) {
    return std::nullopt;
  }
  int value = 0;
  for (char ch : digits) value = value * 10 + (ch - '0');
  return value;
}

}  // namespace

KeyDecoder::KeyDecoder(DecoderOptions options) : options_(options) {}

void KeyDecoder::feed(std::string_view bytes, Clock::time_point now) {
  if (std::optional<Clock::time_point> due = deadline(); due && now >= *due) flush();
  held_since_ = now;
  for (char ch : bytes) take_byte(static_cast<unsigned char>(ch));
}

std::optional<Decoded> KeyDecoder::next(Clock::time_point now) {
  if (std::optional<Clock::time_point> due = deadline(); due && now >= *due) flush();
  if (ready_.empty()) return std::nullopt;
  Decoded item = std::move(ready_.front());
  ready_.pop_front();
  return item;
}

std::optional<Clock::time_point> KeyDecoder::deadline() const {
  if (state_ == State::kGround && utf8_.needed() == 0) return std::nullopt;
  return held_since_ + kEscapeDeadline;
}

void KeyDecoder::clear() {
  to_ground();
  utf8_.abandon();
  ready_.clear();
}

std::size_t KeyDecoder::held_size() const {
  return params_.size() + utf8_.needed() + ready_.size();
}

// One byte: ASCII and (without UTF-8) every byte goes to the state machine as it is; with UTF-8,
// bytes from 0x80 up are assembled into characters first. Without UTF-8, 0x9B is ESC [ (but a
// mouse report's bytes are taken as they come).
void KeyDecoder::take_byte(unsigned char byte) {
  if (!options_.utf8 && byte == kEightBitCsi && state_ != State::kMouse) {
    step(kEsc);
    step('[');
    return;
  }
  if (byte < 0x80 || !options_.utf8) {
    drop_partial_character();
    step(byte < 0x80 ? byte : kCharacterBase + byte);
    return;
  }
  if (!utf8_.continues(byte)) drop_partial_character();
  switch (utf8_.take(byte)) {
    case Utf8Assembler::Result::kMore:
      return;
    case Utf8Assembler::Result::kCharacter: {
      const std::optional<int> code = console::unicode_to_cp437(utf8_.code_point());
      step(code ? kCharacterBase + *code : kDropped);
      return;
    }
    case Utf8Assembler::Result::kInvalid:
      step(kDropped);
      return;
  }
}

// A character cut off by a byte that does not continue it, or by the deadline, is dropped.
void KeyDecoder::drop_partial_character() {
  if (utf8_.abandon()) step(kDropped);
}

// Nothing more came in time: a part of a character is dropped, then the held sequence is decided.
void KeyDecoder::flush() {
  drop_partial_character();
  switch (state_) {
    case State::kEscape:
      emit_key(Text(1, static_cast<char>(kEsc)));
      break;
    case State::kSs3:
      emit_key(extended_key(scan::kAltO));
      break;
    case State::kEscapeP:
      emit_key(extended_key(scan::kAltP));
      break;
    default:  // an unfinished CSI, SS3, mouse report or string (ESC [ alone included) is discarded
      break;
  }
  to_ground();
}

void KeyDecoder::begin(State state) {
  state_ = state;
  params_.clear();
  overflow_ = false;
}

void KeyDecoder::to_ground() {
  begin(State::kGround);
  dcs_ = false;
}

// Keeps a parameter (or string) byte, up to limit; beyond it the sequence is only consumed.
void KeyDecoder::keep(int unit, std::size_t limit) {
  if (params_.size() < limit) {
    params_.push_back(static_cast<char>(unit));
  } else {
    overflow_ = true;
  }
}

void KeyDecoder::step(int unit) {
  switch (state_) {
    case State::kGround:
      return ground(unit);
    case State::kEscape:
      state_ = State::kGround;
      return escape(unit);
    case State::kEscapeP:
      return escape_p(unit);
    case State::kSs3:
    case State::kSs3Modifier:
      return ss3(unit);
    case State::kCsi:
      return csi(unit);
    case State::kCsiBracket:
      return csi_bracket(unit);
    case State::kMouse:
      return mouse(unit);
    case State::kString:
      return string_body(unit);
    case State::kStringEscape:
      return string_escape(unit);
  }
}

void KeyDecoder::ground(int unit) {
  if (unit == kDropped) return;
  if (unit >= kCharacterBase) {
    const int code = unit - kCharacterBase;
    if (code != console::kKeyboardDiscardedCharacter) emit_key(Text(1, static_cast<char>(code)));
    return;
  }
  switch (unit) {
    case kEsc:
      state_ = State::kEscape;
      return;
    case 0x00:
      emit_key(extended_key(scan::kNull));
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

// The unit after ESC.
void KeyDecoder::escape(int unit) {
  if (unit < 0 || unit >= 0x80) return;  // Alt with a character outside ASCII: discarded
  switch (unit) {
    case kEsc:  // Esc, and the second ESC begins again (a multiplexer glues Esc to the next key)
      emit_key(Text(1, static_cast<char>(kEsc)));
      state_ = State::kEscape;
      return;
    case '[':
      return begin(State::kCsi);
    case 'O':
      return begin(State::kSs3);
    case 'P':
      state_ = State::kEscapeP;
      return;
    case ']':  // OSC
    case '_':  // APC
    case '^':  // PM
      begin(State::kString);
      dcs_ = false;
      return;
    case '\t':
      emit_key(extended_key(scan::kShiftTab));
      return;
    default:
      break;
  }
  if (unit >= 0x01 && unit <= 0x1A) return emit_press(kCharacter, kCtrl | kAlt, 'a' + unit - 1);
  if (is_printable(unit)) return emit_press(kCharacter, kAlt, unit);
  // ESC with NUL, with the other control bytes, or with DEL (Alt-Backspace): discarded
}

// The unit after ESC P: a reply string, or Alt-P and a unit of its own.
void KeyDecoder::escape_p(int unit) {
  if (unit >= 0 && unit < 0x80 && starts_reply_string(unit)) {
    begin(State::kString);
    dcs_ = true;
    params_.assign(1, static_cast<char>(unit));
    return;
  }
  state_ = State::kGround;
  emit_key(extended_key(scan::kAltP));
  step(unit);
}

// After ESC O: a modifier digit, the final byte, or the end of something that was no SS3.
void KeyDecoder::ss3(int unit) {
  if (is_digit(unit)) {
    state_ = State::kSs3Modifier;
    keep(unit, kSs3ParamLimit);
    return;
  }
  if (is_final(unit)) return ss3_final(unit);
  // Not a sequence after all: ESC O alone is Alt-O. Printable bytes that cannot end an SS3 make an
  // unknown sequence, discarded with it; anything else is then read on its own.
  const bool alone = state_ == State::kSs3;
  to_ground();
  if (is_printable(unit)) return;
  if (alone) emit_key(extended_key(scan::kAltO));
  step(unit);
}

void KeyDecoder::ss3_final(int final_byte) {
  const int modifiers = params_.empty() ? 0 : modifier_bits(parse_params(params_).value(0));
  const bool usable = !overflow_;
  to_ground();
  if (!usable) return;
  if (const FinalKey* f = find_final(kCursorFinals, final_byte)) return emit_press(f->key, modifiers);
  if (const FinalKey* f = find_final(kKeypadFinals, final_byte)) {
    return emit_press(f->key, modifiers, f->character);
  }
  // an SS3 no key sends: discarded
}

void KeyDecoder::csi(int unit) {
  if (unit >= 0x20 && unit <= 0x3F) return keep(unit, kParamLimit);
  if (is_final(unit)) {
    if (unit == '[' && params_.empty()) {
      state_ = State::kCsiBracket;
      return;
    }
    if (unit == 'M' && params_.empty()) {
      state_ = State::kMouse;
      mouse_left_ = kMouseReportBytes;
      return;
    }
    if (!overflow_) csi_final(unit);
    to_ground();
    return;
  }
  // A control byte, DEL or a character cuts the sequence off: it is discarded and the unit is read
  // on its own (ESC then begins the next sequence).
  to_ground();
  step(unit);
}

// ESC [ [ and a letter: the Linux console's F1 to F5.
void KeyDecoder::csi_bracket(int unit) {
  state_ = State::kGround;
  if (unit >= 'A' && unit <= 'E') return emit_press(kF1 + (unit - 'A'), 0);
  if (is_printable(unit)) return;
  step(unit);
}

// A mouse report, from mouse tracking an earlier program left on: ESC [ M and three bytes, each 32
// plus a value (a character beyond 127 when the terminal encodes them in UTF-8). It is no key, and
// neither are its bytes. A control byte cannot be one of them: it cuts the report off and is read
// on its own. The forms with parameters (ESC [ < b;x;y M or m, ESC [ b;x;y M) are whole CSI
// sequences, discarded as such.
void KeyDecoder::mouse(int unit) {
  if (unit >= 0 && unit < 0x20) {
    to_ground();
    return step(unit);
  }
  if (--mouse_left_ == 0) to_ground();
}

// A complete CSI sequence, its parameters in params_.
void KeyDecoder::csi_final(int final_byte) {
  if (is_private(params_)) return csi_private(final_byte);
  if (has_intermediate(params_)) return;
  const Params p = parse_params(params_);
  if (p.value(1, 1) == 3) return;  // a key release (kitty event type 3)
  const int modifiers = modifier_bits(p.value(1));
  const int first = p.value(0);
  switch (final_byte) {
    case '~':
      if (first == 27) return emit_numbered_key(p.value(2), modifiers, -1);  // CSI 27;m;k~
      for (const TildeKey& t : kTildeKeys) {
        if (t.number == first) return emit_press(t.key, modifiers | (t.shift ? kShift : 0));
      }
      return;
    case 'u':
      if (first >= 0) emit_numbered_key(first, modifiers, p.value(0, 1));
      return;
    case 'Z':
      return emit_press(kTab, modifiers | kShift);
    case 'G':  // the Linux console's keypad 5
      return;
    default:
      break;
  }
  if (first > 1) return;  // CSI n X with n > 1: a report (cursor position, ...), not a key
  if (final_byte == 'P' && options_.linux_console && params_.empty()) return emit_press(kPause, 0);
  if (const FinalKey* f = find_final(kCursorFinals, final_byte)) emit_press(f->key, modifiers);
}

// Replies to the layer's queries; any other private sequence is swallowed: no key uses one.
void KeyDecoder::csi_private(int final_byte) {
  if (params_[0] != '?' || has_intermediate(params_)) return;
  const int value = std::max(parse_params(params_).value(0), 0);
  if (final_byte == 'c') {
    emit_reply(Decoded::Kind::kDeviceAttributes, value);
  } else if (final_byte == 'u') {
    emit_reply(Decoded::Kind::kKittyFlagsReply, value);
  }
}

// A DCS, OSC, APC or PM body: only a DCS body is kept, for the reply it may be.
void KeyDecoder::string_body(int unit) {
  if (unit == kEsc) {
    state_ = State::kStringEscape;
  } else if (unit == 0x07) {
    string_end();
  } else if (unit == 0x18 || unit == 0x1A) {  // CAN and SUB cancel the string
    to_ground();
  } else if (dcs_ && is_printable(unit)) {
    keep(unit, kDcsLimit);
  }
}

// ESC inside a string: ST with a backslash; any other unit ends the string unfinished and begins
// a sequence of its own.
void KeyDecoder::string_escape(int unit) {
  if (unit == '\\') return string_end();
  to_ground();
  escape(unit);
}

void KeyDecoder::string_end() {
  if (dcs_ && !overflow_) {
    if (const std::optional<int> style = cursor_style_of(params_)) {
      emit_reply(Decoded::Kind::kCursorShapeReply, *style);
    }
  }
  to_ground();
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

void KeyDecoder::emit_action(const KeyAction& action, int character) {
  for (console::KeyEvent& event : key_events(action, static_cast<char32_t>(character))) {
    if (event.kind == EventKind::kKey) {
      emit_key(std::move(event.key));
    } else {
      emit_request(event.kind);
    }
  }
}

// A key with its modifiers, turned into its key text, a request, or nothing by the key table.
void KeyDecoder::emit_press(int key, int modifiers, int character, int shifted) {
  if (modifiers & kSuperHyperMeta) return;
  if (key == kCharacter) return emit_character_key(modifiers, character, shifted);
  emit_action(key_action(static_cast<Key>(key), modifiers), character);
}

// A key a CSI u or CSI 27;m;k~ reports by number: a key of its own, a numeric-pad key, or the
// character with that code point (shifted: the code point with Shift, if the terminal says).
void KeyDecoder::emit_numbered_key(int number, int modifiers, int shifted) {
  for (const NumberedKey& k : kNumberedKeys) {
    if (k.number == number) return emit_press(k.key, modifiers);
  }
  const int pad_index = number - kKittyKeypadFirst;
  if (pad_index >= 0 && pad_index < static_cast<int>(kKittyKeypad.size())) {
    const FinalKey& k = kKittyKeypad[static_cast<std::size_t>(pad_index)];
    return emit_press(k.key, modifiers, k.character);
  }
  if (number >= kFirstCharacterNumber) emit_press(kCharacter, modifiers, number, shifted);
}

// A character key: with Alt, Ctrl or both the key table's chord for the character; otherwise the
// character typed (its Shift form).
void KeyDecoder::emit_character_key(int modifiers, int character, int shifted) {
  int typed = character;
  if ((modifiers & (kAlt | kCtrl)) == 0 && (modifiers & kShift) != 0) {
    if (shifted > 0) {
      typed = shifted;
    } else if (typed >= 'a' && typed <= 'z') {
      typed -= 'a' - 'A';
    }
  }
  emit_action(character_action(modifiers, typed), typed);
}

}  // namespace terminal
