// How a terminal names the keys: the sequences it sends for each key of the console's key table
// (console/pc_keys.h), and the modifier bits they carry. Data only, for the key decoder; the state
// machine that finds the key lives in key_decoder.cpp.
#pragma once

#include <algorithm>
#include <array>

#include "console/pc_keys.h"

namespace terminal::keys {

// The keys and what each gives with its modifiers are the console's key table.
using console::pc_keys::Key;
using enum console::pc_keys::Key;
using console::pc_keys::kAlt;
using console::pc_keys::kCtrl;
using console::pc_keys::kShift;

inline constexpr int kEsc = 0x1B;  // the Esc key's character, and the start of every sequence

// The terminal's modifier parameter minus 1 has the key table's bits for Shift, Alt and Ctrl.
static_assert(kShift == 1 && kAlt == 2 && kCtrl == 4);
inline constexpr int kSuperHyperMeta = 8 | 16 | 32;  // no PC key has them: such presses are discarded
inline constexpr int kLockBits = 64 | 128;           // Caps Lock and Num Lock: ignored

// CSI n ~ : the key for n, and whether the code itself means Shift (Shift-F3 ... Shift-F10 as the
// Linux console and rxvt send them).
struct TildeKey {
  int number;
  Key key;
  bool shift;
};
inline constexpr std::array<TildeKey, 28> kTildeKeys = {{
    {1, kHome, false},     {2, kInsert, false}, {3, kDelete, false}, {4, kEnd, false},  {5, kPageUp, false},
    {6, kPageDown, false}, {7, kHome, false},   {8, kEnd, false},    {11, kF1, false},  {12, kF2, false},
    {13, kF3, false},      {14, kF4, false},    {15, kF5, false},    {17, kF6, false},  {18, kF7, false},
    {19, kF8, false},      {20, kF9, false},    {21, kF10, false},   {23, kF11, false}, {24, kF12, false},
    {25, kF3, true},       {26, kF4, true},     {28, kF5, true},     {29, kF6, true},   {31, kF7, true},
    {32, kF8, true},       {33, kF9, true},     {34, kF10, true},
}};

// Final bytes shared by CSI 1;m X and SS3 X.
struct FinalKey {
  char final_byte;
  Key key;
  char character;  // for the numeric pad's character keys
};
inline constexpr std::array<FinalKey, 11> kCursorFinals = {{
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
// The numeric pad in application keypad mode: SS3 and these finals.
inline constexpr std::array<FinalKey, 18> kKeypadFinals = {{
    {'M', kEnter, 0},
    {'j', kKeypadMultiply, '*'},
    {'k', kKeypad, '+'},
    {'l', kKeypad, ','},
    {'m', kKeypad, '-'},
    {'n', kKeypad, '.'},
    {'o', kKeypad, '/'},
    {'X', kKeypad, '='},
    {'p', kKeypad, '0'},
    {'q', kKeypad, '1'},
    {'r', kKeypad, '2'},
    {'s', kKeypad, '3'},
    {'t', kKeypad, '4'},
    {'u', kKeypad, '5'},
    {'v', kKeypad, '6'},
    {'w', kKeypad, '7'},
    {'x', kKeypad, '8'},
    {'y', kKeypad, '9'},
}};

inline const FinalKey* find_final(const auto& table, int final_byte) {
  const auto* found = std::find_if(table.begin(), table.end(),
                                   [final_byte](const FinalKey& f) { return f.final_byte == final_byte; });
  return found == table.end() ? nullptr : found;
}

// Kitty's numbers for the keys of the numeric pad, from 57399 on.
inline constexpr int kKittyKeypadFirst = 57399;
inline constexpr std::array<FinalKey, 29> kKittyKeypad = {{
    {0, kKeypad, '0'}, {0, kKeypad, '1'}, {0, kKeypad, '2'},         {0, kKeypad, '3'}, {0, kKeypad, '4'},
    {0, kKeypad, '5'}, {0, kKeypad, '6'}, {0, kKeypad, '7'},         {0, kKeypad, '8'}, {0, kKeypad, '9'},
    {0, kKeypad, '.'}, {0, kKeypad, '/'}, {0, kKeypadMultiply, '*'}, {0, kKeypad, '-'}, {0, kKeypad, '+'},
    {0, kEnter, 0},    {0, kKeypad, '='}, {0, kKeypad, ','},         {0, kLeft, 0},     {0, kRight, 0},
    {0, kUp, 0},       {0, kDown, 0},     {0, kPageUp, 0},           {0, kPageDown, 0}, {0, kHome, 0},
    {0, kEnd, 0},      {0, kInsert, 0},   {0, kDelete, 0},           {0, kBegin, 0},
}};

// Other keys a CSI u (or CSI 27;m;k~) reports by number.
struct NumberedKey {
  int number;
  Key key;
};
inline constexpr std::array<NumberedKey, 7> kNumberedKeys = {{
    {13, kEnter},
    {9, kTab},
    {8, kBackspace},
    {127, kBackspace},
    {27, kEscape},
    {57361, kPrintScreen},
    {57362, kPause},
}};

inline constexpr int kFirstCharacterNumber = 32;  // CSI u numbers from here on are characters

}  // namespace terminal::keys
