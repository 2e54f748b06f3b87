// The key table as the decoder sees it: the keys a terminal reports, and what each gives with
// each combination of Shift, Ctrl and Alt (a key text, a request, or nothing). Data only, for
// the key decoder; the state machine that finds the key lives in key_decoder.cpp.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/key_codes.h"

namespace terminal {

// What one press of a key with its modifiers gives.
enum class Gives : std::uint8_t {
  kNothing,            // the key is discarded
  kCharacter,          // the character code
  kOwnCharacter,       // the character the key itself stands for (a numeric-pad key)
  kExtended,           // code 0 and the scan code
  kBreak,              // the Break request
  kPause,              // the pause request
  kPrinterEcho,        // the printer-echo request, no key text
  kPrinterEchoAndKey,  // the printer-echo request and the key text of Ctrl-PrtSc
};

struct KeyAction {
  Gives gives = Gives::kNothing;
  int code = 0;
};

namespace keys {

namespace scan = console::scan;

inline constexpr int kEsc = 0x1B;  // the Esc key's character, and the start of every sequence

// Modifier bits, as the terminal's parameter minus 1.
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;
inline constexpr int kSuperHyperMeta = 8 | 16 | 32;  // no PC key has them: such presses are discarded
inline constexpr int kLockBits = 64 | 128;           // Caps Lock and Num Lock: ignored

// The keys a terminal reports, before the modifiers pick the key text. Grouped by kind, each kind
// a range the tables below follow in order.
enum Key : int {
  // Cursor and editing keys.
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
  // Function keys.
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
  // Keys with a meaning of their own.
  kTab,
  kEnter,
  kBackspace,
  kEscape,
  kPrintScreen,
  kPause,
  kKeypadMultiply,
  kKeypad,  // a character key of the numeric pad (digits, + - . / = ,)
  // A character key: the character says which.
  kCharacter,
};

// The key text (or request) for each modifier; the first that applies wins: Alt, Ctrl, Shift.
struct ModifiedKey {
  KeyAction plain;
  KeyAction shift;
  KeyAction ctrl;
  KeyAction alt;
};

inline constexpr KeyAction kNothing{};
constexpr KeyAction character(int code) {
  return {Gives::kCharacter, code};
}
constexpr KeyAction extended(int scan_code) {
  return {Gives::kExtended, scan_code};
}
inline constexpr KeyAction kOwnCharacter{Gives::kOwnCharacter, 0};

// Cursor and editing keys: Shift is ignored, Alt discards, Ctrl picks the Ctrl variant where the
// key has one and discards the key otherwise.
constexpr ModifiedKey editing(int plain, int ctrl = 0) {
  return {extended(plain), extended(plain), ctrl == 0 ? kNothing : extended(ctrl), kNothing};
}
inline constexpr std::array<ModifiedKey, kF1 - kUp> kEditingKeys = {{
    editing(scan::kUp),
    editing(scan::kDown),
    editing(scan::kRight, scan::kCtrlRight),
    editing(scan::kLeft, scan::kCtrlLeft),
    {},  // kBegin: no key text at all
    editing(scan::kHome, scan::kCtrlHome),
    editing(scan::kEnd, scan::kCtrlEnd),
    editing(scan::kInsert),
    editing(scan::kDelete),
    editing(scan::kPageUp, scan::kCtrlPageUp),
    editing(scan::kPageDown, scan::kCtrlPageDown),
}};

// Function keys: a scan code for each modifier.
constexpr ModifiedKey function_key(int plain, int shift, int ctrl, int alt) {
  return {extended(plain), extended(shift), extended(ctrl), extended(alt)};
}
constexpr ModifiedKey numbered_function_key(int n) {  // F1 to F10
  return function_key(scan::kF1 + n, scan::kShiftF1 + n, scan::kCtrlF1 + n, scan::kAltF1 + n);
}
inline constexpr std::array<ModifiedKey, kTab - kF1> kFunctionKeys = {{
    numbered_function_key(0),
    numbered_function_key(1),
    numbered_function_key(2),
    numbered_function_key(3),
    numbered_function_key(4),
    numbered_function_key(5),
    numbered_function_key(6),
    numbered_function_key(7),
    numbered_function_key(8),
    numbered_function_key(9),
    function_key(scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11),
    function_key(scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12),
}};

// Keys with a meaning of their own. Ctrl-Enter types Ctrl-J and Ctrl-Backspace character 127, as
// on the PC; Ctrl-PrtSc and Ctrl+keypad-* are the printer-echo request, Pause and Ctrl+Pause the
// pause and Break requests.
inline constexpr KeyAction kBreakAction{Gives::kBreak, 0};
inline constexpr KeyAction kPauseAction{Gives::kPause, 0};
inline constexpr KeyAction kPrinterEchoAction{Gives::kPrinterEcho, 0};
inline constexpr KeyAction kPrinterEchoKeyAction{Gives::kPrinterEchoAndKey, 0};
inline constexpr std::array<ModifiedKey, kCharacter - kTab> kSpecialKeys = {{
    {character('\t'), extended(scan::kShiftTab), kNothing, kNothing},     // kTab
    {character('\r'), character('\r'), character('\n'), kNothing},        // kEnter
    {character('\x08'), character('\x08'), character('\x7F'), kNothing},  // kBackspace
    {character(kEsc), character(kEsc), kNothing, kNothing},               // kEscape
    {kNothing, kNothing, kPrinterEchoKeyAction, kNothing},                // kPrintScreen
    {kPauseAction, kPauseAction, kBreakAction, kNothing},                 // kPause
    {character('*'), character('*'), kPrinterEchoAction, kNothing},       // kKeypadMultiply
    {kOwnCharacter, kOwnCharacter, kNothing, kNothing},                   // kKeypad
}};

inline KeyAction pick(const ModifiedKey& key, int modifiers) {
  if (modifiers & kAlt) return key.alt;
  if (modifiers & kCtrl) return key.ctrl;
  if (modifiers & kShift) return key.shift;
  return key.plain;
}

// Character keys with Alt, Ctrl or both, by the character (lower case) up to 127.
using CharacterTable = std::array<KeyAction, 128>;

constexpr CharacterTable build_alt_characters() {
  CharacterTable table{};
  // The letter keys' scan codes follow the keyboard's rows.
  constexpr struct {
    std::string_view keys;
    int first;
  } kRows[] = {{"qwertyuiop", scan::kAltQ},
               {"asdfghjkl", scan::kAltA},
               {"zxcvbnm", scan::kAltZ},
               {"1234567890-=", scan::kAlt1}};
  for (const auto& row : kRows) {
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      table[static_cast<unsigned char>(row.keys[i])] = extended(row.first + static_cast<int>(i));
    }
  }
  return table;
}

constexpr CharacterTable build_ctrl_characters() {
  CharacterTable table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = character(c - 'a' + 1);
  table['2'] = table['@'] = table[' '] = extended(scan::kNull);
  table['['] = character(27);
  table['\\'] = character(28);
  table[']'] = character(29);
  table['6'] = table['^'] = character(30);
  table['-'] = table['_'] = character(31);
  return table;
}

// Ctrl+Alt chords: the fallback keys of the three requests; every other chord is discarded.
constexpr CharacterTable build_ctrl_alt_characters() {
  CharacterTable table{};
  table['c'] = kBreakAction;
  table['s'] = kPauseAction;
  table['p'] = kPrinterEchoKeyAction;
  return table;
}

inline constexpr CharacterTable kAltCharacters = build_alt_characters();
inline constexpr CharacterTable kCtrlCharacters = build_ctrl_characters();
inline constexpr CharacterTable kCtrlAltCharacters = build_ctrl_alt_characters();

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

}  // namespace keys
}  // namespace terminal
