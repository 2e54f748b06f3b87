// Key records of the Windows console, as they come for each PC key, against the key texts and
// requests of the PC keyboard: an extended key is code 0 and its scan code (Left 0 75, Ctrl+Left
// 0 115, F1 0 59, Alt-X 0 45), a character its code page 437 code.
#include "windows/key_records.h"

#include <gtest/gtest.h>

#include <string>

namespace windows {
namespace {

using console::KeyEvent;

// The events as the key tests write them: the key text's codes in hexadecimal, B, P and E for
// the Break, pause and printer-echo requests, blank-separated.
std::string describe(const std::vector<KeyEvent>& events) {
  std::string out;
  for (const KeyEvent& e : events) {
    if (!out.empty()) out += ' ';
    switch (e.kind) {
      case KeyEvent::Kind::kBreak:
        out += 'B';
        break;
      case KeyEvent::Kind::kPause:
        out += 'P';
        break;
      case KeyEvent::Kind::kPrinterEcho:
        out += 'E';
        break;
      default:
        for (char c : e.key) {
          static constexpr char kHex[] = "0123456789ABCDEF";
          out += kHex[static_cast<unsigned char>(c) >> 4];
          out += kHex[static_cast<unsigned char>(c) & 15];
        }
    }
  }
  return out;
}

constexpr std::uint32_t kCtrl = kLeftCtrlPressed;
constexpr std::uint32_t kAlt = kLeftAltPressed;
constexpr std::uint32_t kShift = kShiftPressed;
constexpr std::uint32_t kAltGr = kRightAltPressed | kLeftCtrlPressed;
constexpr std::uint32_t kEnhanced = kEnhancedKey;

struct Case {
  const char* name;
  KeyRecord record;
  const char* events;
};

KeyRecord down(std::uint16_t virtual_key, char16_t character = 0, std::uint32_t state = 0,
               std::uint16_t scan = 0) {
  return KeyRecord{true, 1, virtual_key, scan, character, state};
}

const Case kCases[] = {
    {"a letter", down('A', u'a'), "61"},
    {"a capital with Shift", down('A', u'A', kShift), "41"},
    {"a digit", down('1', u'1'), "31"},
    {"the blank", down(vk::kSpace, u' '), "20"},
    {"ñ from a Spanish keyboard", down(0xC0, u'ñ'), "A4"},
    {"a character without a key (pasted)", down(0, u'é'), "82"},
    {"² has the code the keyboard never gives", down(0, u'²'), ""},
    {"a character code page 437 lacks", down(0, u'€'), ""},
    {"half a surrogate pair", down(0, char16_t{0xD83D}), ""},
    {"Ctrl-A", down('A', 1, kCtrl), "01"},
    {"Ctrl-C, an ordinary key", down('C', 3, kCtrl), "03"},
    {"Ctrl-C with the right Ctrl", down('C', 3, kRightCtrlPressed), "03"},
    {"Ctrl-2, the null character", down('2', 0, kCtrl), "0003"},
    {"Ctrl-Space", down(vk::kSpace, u' ', kCtrl), "0003"},
    {"Ctrl-6", down('6', 0x1E, kCtrl), "1E"},
    {"Ctrl-[", down(vk::kOem4, 0x1B, kCtrl), "1B"},
    {"Ctrl-\\", down(vk::kOem5, 0x1C, kCtrl), "1C"},
    {"Ctrl-]", down(vk::kOem6, 0x1D, kCtrl), "1D"},
    {"Ctrl-minus", down(vk::kOemMinus, 0x1F, kCtrl), "1F"},
    {"Ctrl-1 has no meaning", down('1', 0, kCtrl), ""},
    {"Alt-X", down('X', u'x', kAlt), "002D"},
    {"Alt-Q", down('Q', 0, kAlt), "0010"},
    {"Alt-1", down('1', u'1', kAlt), "0078"},
    {"Alt-equals", down(vk::kOemPlus, u'=', kAlt), "0083"},
    {"Ctrl+Alt+C is Break", down('C', 0, kCtrl | kAlt), "B"},
    {"Ctrl+Alt+C as wine reads ESC and Ctrl-C", down('C', 3, kCtrl | kAlt), "B"},
    {"Ctrl+Alt+S is the pause", down('S', 0, kCtrl | kAlt), "P"},
    {"Ctrl+Alt+P is the printer echo and its key", down('P', 0, kCtrl | kAlt), "E 0072"},
    {"AltGr+Q types @ (German)", down('Q', u'@', kAltGr), "40"},
    {"AltGr+ß types \\ (German)", down(vk::kOem4, u'\\', kAltGr), "5C"},
    {"Ctrl+Break", down(vk::kCancel, 0, kCtrl | kEnhanced), "B"},
    {"Pause", down(vk::kPause), "P"},
    {"Shift+Pause", down(vk::kPause, 0, kShift), "P"},
    {"Ctrl+NumLock is the pause", down(vk::kNumLock, 0, kCtrl | kEnhanced), "P"},
    {"NumLock alone", down(vk::kNumLock, 0, kEnhanced), ""},
    {"Ctrl+ScrollLock is Break", down(vk::kScroll, 0, kCtrl), "B"},
    {"ScrollLock alone", down(vk::kScroll), ""},
    {"Ctrl+PrtSc", down(vk::kSnapshot, 0, kCtrl | kEnhanced), "E 0072"},
    {"PrtSc alone", down(vk::kSnapshot, 0, kEnhanced), ""},
    {"Ctrl and the pad's *", down(vk::kMultiply, u'*', kCtrl), "E"},
    {"the pad's *", down(vk::kMultiply, u'*'), "2A"},
    {"Left", down(vk::kLeft, 0, kEnhanced), "004B"},
    {"Shift+Left", down(vk::kLeft, 0, kEnhanced | kShift), "004B"},
    {"Ctrl+Left", down(vk::kLeft, 0, kEnhanced | kCtrl), "0073"},
    {"Ctrl+Right", down(vk::kRight, 0, kEnhanced | kCtrl), "0074"},
    {"Alt+Left has no meaning", down(vk::kLeft, 0, kEnhanced | kAlt), ""},
    {"Up", down(vk::kUp, 0, kEnhanced), "0048"},
    {"Ctrl+Up has no meaning", down(vk::kUp, 0, kEnhanced | kCtrl), ""},
    {"Home", down(vk::kHome, 0, kEnhanced), "0047"},
    {"Ctrl+Home", down(vk::kHome, 0, kEnhanced | kCtrl), "0077"},
    {"End", down(vk::kEnd, 0, kEnhanced), "004F"},
    {"Ctrl+End", down(vk::kEnd, 0, kEnhanced | kCtrl), "0075"},
    {"Insert", down(vk::kInsert, 0, kEnhanced), "0052"},
    {"Delete", down(vk::kDelete, 0, kEnhanced), "0053"},
    {"PgUp", down(vk::kPrior, 0, kEnhanced), "0049"},
    {"Ctrl+PgDn", down(vk::kNext, 0, kEnhanced | kCtrl), "0076"},
    {"the pad's 4 without Num Lock", down(vk::kLeft, 0, 0, 0x4B), "004B"},
    {"the pad's 5 without Num Lock", down(vk::kClear, 0, 0, 0x4C), ""},
    {"the pad's 7 with Num Lock", down(vk::kNumpad0 + 7, u'7', kNumLockOn, 0x47), "37"},
    {"the pad's point", down(vk::kDecimal, u'.', kNumLockOn), "2E"},
    {"the pad's point on a German keyboard", down(vk::kDecimal, u',', kNumLockOn), "2C"},
    {"the pad's Enter", down(vk::kReturn, u'\r', kEnhanced), "0D"},
    {"F1", down(vk::kF1), "003B"},
    {"Shift+F1", down(vk::kF1, 0, kShift), "0054"},
    {"Ctrl+F10", down(vk::kF1 + 9, 0, kCtrl), "0067"},
    {"F12", down(vk::kF1 + 11), "0086"},
    {"Alt+F12", down(vk::kF1 + 11, 0, kAlt), "008C"},
    {"Tab", down(vk::kTab, u'\t'), "09"},
    {"Shift+Tab", down(vk::kTab, 0, kShift), "000F"},
    {"Enter", down(vk::kReturn, u'\r'), "0D"},
    {"Ctrl+Enter is Ctrl-J", down(vk::kReturn, u'\n', kCtrl), "0A"},
    {"Backspace", down(vk::kBack, 8), "08"},
    {"Ctrl+Backspace", down(vk::kBack, 0x7F, kCtrl), "7F"},
    {"Esc, which wine gives without its character", down(vk::kEscape, 0), "1B"},
    {"Shift alone", down(vk::kShift, 0, kShift), ""},
    {"Alt alone", down(vk::kMenu, 0, kAlt), ""},
    {"the Windows key", down(vk::kLeftWindows), ""},
    {"a record of no key", down(0, 0), ""},
    {"a letter held down, three times", KeyRecord{true, 3, 'A', 0, u'a', 0}, "61 61 61"},
    {"a count of 0 counts once", KeyRecord{true, 0, 'A', 0, u'a', 0}, "61"},
    {"a key let go", KeyRecord{false, 1, 'A', 0, u'a', 0}, ""},
};

TEST(KeyRecords, EachRecordGivesThePcKeysText) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    KeyRecordMapper mapper;
    EXPECT_EQ(describe(mapper.map(c.record)), c.events);
  }
}

// Alt with the numeric pad's digits types a code, delivered when Alt is let go; Num Lock on
// (VK_NUMPADn) or off (the pad's own scan codes, not the cursor block's enhanced keys).
TEST(KeyRecords, AltWithThePadsDigitsTypesACode) {
  const KeyRecord alt_up{false, 1, vk::kMenu, 0x38, 0, 0};
  const struct {
    const char* name;
    std::vector<KeyRecord> digits;
    const char* events;
  } kCodes[] = {
      {"Alt 1 3 0 with Num Lock: é",
       {down(vk::kNumpad0 + 1, 0, kAlt), down(vk::kNumpad0 + 3, 0, kAlt), down(vk::kNumpad0, 0, kAlt)},
       "82"},
      {"Alt 6 5 without Num Lock: A",
       {down(vk::kRight, 0, kAlt, 0x4D), down(vk::kClear, 0, kAlt, 0x4C)},
       "41"},
      {"Alt 2 5 3: the code the keyboard never gives",
       {down(vk::kNumpad0 + 2, 0, kAlt), down(vk::kNumpad0 + 5, 0, kAlt), down(vk::kNumpad0 + 3, 0, kAlt)},
       ""},
      {"Alt 0: no code", {down(vk::kNumpad0, 0, kAlt)}, ""},
      {"Alt 3 2 1: modulo 256, A",
       {down(vk::kNumpad0 + 3, 0, kAlt), down(vk::kNumpad0 + 2, 0, kAlt), down(vk::kNumpad0 + 1, 0, kAlt)},
       "41"},
  };
  for (const auto& c : kCodes) {
    SCOPED_TRACE(c.name);
    KeyRecordMapper mapper;
    EXPECT_EQ(describe(mapper.map(down(vk::kMenu, 0, kAlt, 0x38))), "");
    for (const KeyRecord& digit : c.digits) EXPECT_EQ(describe(mapper.map(digit)), "");
    // Alt repeats while it is held: that does not end the code.
    EXPECT_EQ(describe(mapper.map(down(vk::kMenu, 0, kAlt, 0x38))), "");
    EXPECT_EQ(describe(mapper.map(alt_up)), c.events);
    EXPECT_EQ(describe(mapper.map(alt_up)), "");
  }
}

TEST(KeyRecords, AnotherKeyOrALostFocusEndsACodeHalfTyped) {
  const KeyRecord alt_up{false, 1, vk::kMenu, 0x38, 0, 0};
  KeyRecordMapper mapper;
  mapper.map(down(vk::kNumpad0 + 6, 0, kAlt));
  EXPECT_EQ(describe(mapper.map(down('X', u'x', kAlt))), "002D");
  mapper.map(down(vk::kNumpad0 + 5, 0, kAlt));
  EXPECT_EQ(describe(mapper.map(alt_up)), "05");
  mapper.map(down(vk::kNumpad0 + 6, 0, kAlt));
  mapper.reset();
  EXPECT_EQ(describe(mapper.map(alt_up)), "");
  // The cursor block's arrows with Alt are no digits.
  mapper.map(down(vk::kRight, 0, kAlt | kEnhanced, 0x4D));
  EXPECT_EQ(describe(mapper.map(alt_up)), "");
}

}  // namespace
}  // namespace windows
