// The PC keyboard scan codes (set 1) of the key table's extended keys, named once: the key text
// of such a key is code 0 followed by its scan code. The terminal's key decoder produces them,
// line entry and poll_key's callers act on them.
#pragma once

namespace console::scan {

inline constexpr int kNull = 3;  // Ctrl-2: the null character
inline constexpr int kShiftTab = 15;

// Alt with a letter: the letter key's scan code, one keyboard row at a time.
inline constexpr int kAltQ = 16;  // Alt-Q, W, E, R, T, Y, U, I, O, P: 16 to 25
inline constexpr int kAltO = 24;
inline constexpr int kAltP = 25;
inline constexpr int kAltA = 30;  // Alt-A, S, D, F, G, H, J, K, L: 30 to 38
inline constexpr int kAltL = 38;
inline constexpr int kAltZ = 44;  // Alt-Z, X, C, V, B, N, M: 44 to 50
inline constexpr int kAltM = 50;

inline constexpr int kF1 = 59;  // F1 to F10: 59 to 68
inline constexpr int kF10 = 68;

// The cursor block (and its numeric-pad twins).
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;

inline constexpr int kShiftF1 = 84;  // Shift-F1 to Shift-F10: 84 to 93
inline constexpr int kCtrlF1 = 94;   // Ctrl-F1 to Ctrl-F10: 94 to 103
inline constexpr int kAltF1 = 104;   // Alt-F1 to Alt-F10: 104 to 113
inline constexpr int kAltF10 = 113;

inline constexpr int kCtrlPrintScreen = 114;
inline constexpr int kCtrlLeft = 115;
inline constexpr int kCtrlRight = 116;
inline constexpr int kCtrlEnd = 117;
inline constexpr int kCtrlPageDown = 118;
inline constexpr int kCtrlHome = 119;

inline constexpr int kAlt1 = 120;  // Alt-1 to Alt-9, Alt-0, Alt-minus, Alt-equals: 120 to 131
inline constexpr int kAlt0 = 129;
inline constexpr int kAltMinus = 130;
inline constexpr int kAltEquals = 131;

inline constexpr int kCtrlPageUp = 132;
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;
inline constexpr int kShiftF11 = 135;  // then Shift-F12, Ctrl-F11, Ctrl-F12, Alt-F11, Alt-F12: to 140
inline constexpr int kShiftF12 = 136;
inline constexpr int kCtrlF11 = 137;
inline constexpr int kCtrlF12 = 138;
inline constexpr int kAltF11 = 139;
inline constexpr int kAltF12 = 140;

}  // namespace console::scan

namespace console {

// Character 253 never comes from the keyboard: the key table discards it, so a key that would
// type it (² on a terminal) gives the empty text, in poll_key and in line entry alike. Input from
// a pipe or file is not the keyboard: there every byte is the character with its code, 253 too.
inline constexpr int kKeyboardDiscardedCharacter = 253;

}  // namespace console
