#include "console/line_keys.h"

#include "console/key_codes.h"
#include "console/text.h"

namespace console {

namespace {

using E = LineEdit;

// One-character key texts 0-31; every code from 32 up is typed (253 only from piped input).
constexpr std::array<LineEdit, 32> kControlKeys = {
    E::kType,      E::kType,       E::kWordLeft,     E::kBreak,      // 0 (typed as 254), Ctrl-A, B, C
    E::kType,      E::kEraseToEnd, E::kWordRight,    E::kBell,       // Ctrl-D, E, F, G
    E::kBackspace, E::kTab,        E::kOverwrite,    E::kHome,       // Ctrl-H, I, J, K
    E::kBell,      E::kEnter,      E::kEnd,          E::kType,       // Ctrl-L, M, N, O
    E::kType,      E::kType,       E::kToggleInsert, E::kType,       // Ctrl-P, Q, R, S
    E::kKeyLine,   E::kClearLine,  E::kType,         E::kType,       // Ctrl-T, U, V, W
    E::kType,      E::kType,       E::kType,         E::kClearLine,  // Ctrl-X, Y, Z, Esc
    E::kRight,     E::kLeft,       E::kBell,         E::kBell,       // Ctrl-\, Ctrl-], Ctrl-6, Ctrl-minus
};

// Extended keys (code 0 and a scan code), as ranges of scan codes; scan codes in no range are
// keys the keyboard discards.
struct ScanRange {
  int first;
  int last;
  LineEdit edit;
};

constexpr ScanRange single(int scan_code, LineEdit edit) {
  return {scan_code, scan_code, edit};
}

constexpr ScanRange kScanRanges[] = {
    single(scan::kLeft, E::kLeft),
    single(scan::kRight, E::kRight),
    single(scan::kHome, E::kHome),
    single(scan::kEnd, E::kEnd),
    single(scan::kInsert, E::kToggleInsert),
    single(scan::kDelete, E::kDelete),
    single(scan::kCtrlLeft, E::kWordLeft),
    single(scan::kCtrlRight, E::kWordRight),
    single(scan::kCtrlEnd, E::kEraseToEnd),
    {scan::kF1, scan::kF10, E::kIgnored},
    {scan::kF11, scan::kF12, E::kIgnored},
    single(scan::kUp, E::kBell),
    single(scan::kDown, E::kBell),
    single(scan::kCtrlPageDown, E::kBell),
    single(scan::kCtrlHome, E::kBell),
    single(scan::kPageUp, E::kBell),
    single(scan::kPageDown, E::kBell),
    single(scan::kCtrlPageUp, E::kBell),
    single(scan::kShiftTab, E::kBell),
    single(scan::kNull, E::kBell),
    single(scan::kCtrlPrintScreen, E::kBell),
    {scan::kAlt1, scan::kAltEquals, E::kBell},
    {scan::kShiftF1, scan::kAltF10, E::kBell},   // Shift-, Ctrl- and Alt-F1 to F10
    {scan::kShiftF11, scan::kAltF12, E::kBell},  // F11 and F12 with Shift, Ctrl or Alt
    {scan::kAltQ, scan::kAltP, E::kBell},
    {scan::kAltA, scan::kAltL, E::kBell},
    {scan::kAltZ, scan::kAltM, E::kBell},
};

constexpr std::array<LineEdit, 256> build_scan_table() {
  std::array<LineEdit, 256> table{};
  table.fill(E::kDiscarded);
  for (const ScanRange& range : kScanRanges) {
    for (int scan = range.first; scan <= range.last; ++scan) table[scan] = range.edit;
  }
  return table;
}

constexpr std::array<LineEdit, 256> kScanKeys = build_scan_table();

// The functions the mode rule names: they switch insert mode off before acting.
constexpr LineEdit kEndsInsertMode[] = {
    E::kWordLeft, E::kBreak, E::kEraseToEnd, E::kWordRight, E::kOverwrite, E::kHome,
    E::kEnter,    E::kEnd,   E::kClearLine,  E::kRight,     E::kLeft,
};

constexpr int kNullTypedAs = 254;

}  // namespace

LineEdit line_edit_of(std::string_view key, bool from_keyboard) {
  if (key.size() == 2 && key[0] == '\0') return kScanKeys[code_at(key, 1)];
  if (key.size() != 1) return E::kDiscarded;
  const int code = code_at(key, 0);
  if (code < 32) return kControlKeys[code];
  if (code == kKeyboardDiscardedCharacter && from_keyboard) return E::kDiscarded;
  return E::kType;
}

int typed_code(std::string_view key) {
  const int code = code_at(key, 0);
  return code == 0 ? kNullTypedAs : code;
}

bool ends_insert_mode(LineEdit edit) {
  for (LineEdit e : kEndsInsertMode) {
    if (e == edit) return true;
  }
  return false;
}

}  // namespace console
