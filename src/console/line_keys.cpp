#include "console/line_keys.h"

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

constexpr ScanRange kScanRanges[] = {
    {75, 75, E::kLeft},         {77, 77, E::kRight},   {71, 71, E::kHome},       {79, 79, E::kEnd},
    {82, 82, E::kToggleInsert}, {83, 83, E::kDelete},  {115, 115, E::kWordLeft}, {116, 116, E::kWordRight},
    {117, 117, E::kEraseToEnd}, {59, 68, E::kIgnored}, {133, 134, E::kIgnored},  // F1-F10, F11, F12
    {72, 72, E::kBell},         {80, 80, E::kBell},                              // Up, Down
    {118, 119, E::kBell},       {73, 73, E::kBell},                              // Ctrl-PgDn, Ctrl-Home; PgUp
    {81, 81, E::kBell},         {132, 132, E::kBell},                            // PgDn, Ctrl-PgUp
    {15, 15, E::kBell},         {3, 3, E::kBell},                                // Shift-Tab, Ctrl-2
    {114, 114, E::kBell},       {120, 131, E::kBell},  // Ctrl-PrtSc; Alt-1 to Alt-equals
    {84, 113, E::kBell},        {135, 140, E::kBell},  // Shift/Ctrl/Alt-F1-F10; F11/F12 with them
    {16, 25, E::kBell},         {30, 38, E::kBell},    // Alt-Q to Alt-P; Alt-A to Alt-L
    {44, 50, E::kBell},                                // Alt-Z to Alt-M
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

constexpr int kDiscardedCharacter = 253;
constexpr int kNullTypedAs = 254;

}  // namespace

LineEdit line_edit_of(std::string_view key, bool from_keyboard) {
  if (key.size() == 2 && key[0] == '\0') return kScanKeys[code_at(key, 1)];
  if (key.size() != 1) return E::kDiscarded;
  const int code = code_at(key, 0);
  if (code < 32) return kControlKeys[code];
  if (code == kDiscardedCharacter && from_keyboard) return E::kDiscarded;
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
