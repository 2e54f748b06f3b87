// The Windows console's keyboard: turns the console's key records (virtual key, scan code,
// character and control-key state) into the console's key events through the PC key table
// (console/pc_keys). Pure: it knows the Win32 key codes as numbers and calls nothing of Windows,
// so it is built and tested on every system.
#pragma once

#include <cstdint>
#include <vector>

#include "console/host.h"

namespace windows {

// The control-key state bits of a key record (KEY_EVENT_RECORD.dwControlKeyState).
inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t kShiftPressed = 0x0010;
inline constexpr std::uint32_t kNumLockOn = 0x0020;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;

// The virtual-key codes the map acts on (the Win32 VK_ values).
namespace vk {
inline constexpr std::uint16_t kCancel = 0x03;  // Ctrl+Break (Ctrl+Pause, Ctrl+ScrollLock)
inline constexpr std::uint16_t kBack = 0x08;
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kClear = 0x0C;  // the numeric pad's 5 without Num Lock
inline constexpr std::uint16_t kReturn = 0x0D;
inline constexpr std::uint16_t kShift = 0x10;
inline constexpr std::uint16_t kControl = 0x11;
inline constexpr std::uint16_t kMenu = 0x12;  // Alt
inline constexpr std::uint16_t kPause = 0x13;
inline constexpr std::uint16_t kCapital = 0x14;
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kSpace = 0x20;
inline constexpr std::uint16_t kPrior = 0x21;
inline constexpr std::uint16_t kNext = 0x22;
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kSnapshot = 0x2C;  // PrtSc
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t kKey0 = 0x30;  // '0' to '9': 0x30 to 0x39
inline constexpr std::uint16_t kKeyA = 0x41;  // 'A' to 'Z': 0x41 to 0x5A
inline constexpr std::uint16_t kLeftWindows = 0x5B;
inline constexpr std::uint16_t kRightWindows = 0x5C;
inline constexpr std::uint16_t kApplications = 0x5D;
inline constexpr std::uint16_t kNumpad0 = 0x60;  // to kNumpad9, 0x69
inline constexpr std::uint16_t kMultiply = 0x6A;
inline constexpr std::uint16_t kAdd = 0x6B;
inline constexpr std::uint16_t kSeparator = 0x6C;
inline constexpr std::uint16_t kSubtract = 0x6D;
inline constexpr std::uint16_t kDecimal = 0x6E;
inline constexpr std::uint16_t kDivide = 0x6F;
inline constexpr std::uint16_t kF1 = 0x70;  // to kF12, 0x7B
inline constexpr std::uint16_t kNumLock = 0x90;
inline constexpr std::uint16_t kScroll = 0x91;
inline constexpr std::uint16_t kOemPlus = 0xBB;   // = +
inline constexpr std::uint16_t kOemMinus = 0xBD;  // - _
inline constexpr std::uint16_t kOem4 = 0xDB;      // [ {
inline constexpr std::uint16_t kOem5 = 0xDC;      // \ |
inline constexpr std::uint16_t kOem6 = 0xDD;      // ] }
}  // namespace vk

// One key record, as the console reads it.
struct KeyRecord {
  bool key_down = true;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;
  char16_t character = 0;  // UTF-16 unit; 0 when the key types none
  std::uint32_t control_state = 0;
};

// Keeps the one piece of state a PC keyboard has between records: a character code being typed
// with Alt and the digits of the numeric pad, delivered when Alt is let go.
class KeyRecordMapper {
 public:
  // The key events of one record, in order: each press as often as its repeat count says; none
  // for a key with no meaning, a modifier alone, or a key let go (except Alt ending a code typed
  // on the numeric pad: codes 1-255 except 253 arrive). A character that is half of a UTF-16
  // pair is dropped.
  std::vector<console::KeyEvent> map(const KeyRecord& record);
  // The console lost the keyboard (a focus event): a code half typed with Alt is forgotten.
  void reset() { alt_code_ = -1; }

 private:
  std::vector<console::KeyEvent> press(const KeyRecord& record);
  int alt_code_ = -1;  // -1: no digit typed since Alt went down
};

}  // namespace windows
