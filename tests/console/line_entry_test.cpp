// Line entry run headless: key sequences with the field they give, the line and cursor they leave
// on the screen, typed-ahead batches at the length limit, wrapping and scrolling, "Redo from
// start", the key line, Ctrl-C, piped input and the printer echo.
#include "console/line_entry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>

#include "console/start_program.h"
#include "console/stop.h"
#include "console/text_output.h"
#include "support/fake_host.h"
#include "support/screen_text.h"

namespace {

using console::CursorShape;
using console::Stop;
using console::StopKind;
using testing_support::FakeHost;
using testing_support::ScriptedKeys;

// Key names of the keyboard's key table, as written in the scripts below.
const std::map<std::string, std::string> kKeys = {
    {"Left", console::extended_key(75)},
    {"Right", console::extended_key(77)},
    {"Home", console::extended_key(71)},
    {"End", console::extended_key(79)},
    {"Ins", console::extended_key(82)},
    {"Del", console::extended_key(83)},
    {"CtrlLeft", console::extended_key(115)},
    {"CtrlRight", console::extended_key(116)},
    {"CtrlEnd", console::extended_key(117)},
    {"Up", console::extended_key(72)},
    {"Down", console::extended_key(80)},
    {"ShiftTab", console::extended_key(15)},
    {"AltF4", console::extended_key(107)},
    {"F1", console::extended_key(59)},
    {"F12", console::extended_key(134)},
    {"Enter", "\r"},
    {"BS", "\b"},
    {"Tab", "\t"},
    {"Esc", "\x1b"},
};

// A script: plain characters are typed one key each, <Name> is a named key, <^X> the control
// character of X, <nnn> the character with that code, and | a pause (the keys after it are not
// typed ahead).
void play(ScriptedKeys& keys, const std::string& script) {
  // Each pass consumes one script item, which is a pause, a whole <...> group or a single
  // character. Because '<' and '|' have meanings of their own, a script that needs to type them
  // has to give their codes, <60> and <124>.
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char ch = script[i];
    if (ch == '|') {
      keys.gap();
    } else if (ch == '<') {
      // The search begins two characters after '<', so a name has at least one character. Each '<'
      // in a script must have its closing '>'.
      const std::size_t close = script.find('>', i + 2);
      const std::string name = script.substr(i + 1, close - i - 1);
      // Leaves i on the '>', which the loop's own increment then steps over.
      i = close;
      if (name[0] == '^') {
        // Keeping the low five bits turns a character into its control code: 'K' is 0x4B and gives
        // 0x0B, ']' is 0x5D and gives 0x1D, the byte the piped tests send for Left.
        keys.key(std::string(1, static_cast<char>(name[1] & 0x1F)));
      } else if (name[0] >= '0' && name[0] <= '9') {
        // The code is read as decimal, so <127> sends byte 0x7F. Function key names begin with a
        // letter and so never reach this branch.
        keys.key(std::string(1, static_cast<char>(std::stoi(name))));
      } else {
        // at() throws on a name that is not in the table, so a misspelt key fails the test instead
        // of being skipped silently.
        keys.key(kKeys.at(name));
      }
    } else {
      keys.key(std::string(1, ch));
    }
  }
}

using testing_support::cells;

// A value entry as the program makes it: "Entre el valor =" from column 3 of row, the colours
// 3 on 1, then read_line with one blank, so typing starts in column 20.
struct EntryRun {
  // Set when read_line returned. enter_value fills exactly one of the two members, so a test can
  // tell an empty field from an entry that was stopped.
  std::optional<std::string> field;
  std::optional<Stop> stop;
};

// The 16 characters of the text fill columns 3 to 18 and the blank prompt takes column 19, which
// is why typing starts in column 20. The colours are set after the text, so they apply to the
// prompt blank and the entry but not to the text.
EntryRun enter_value(FakeHost& host, int row) {
  console::Console& c = host.console;
  console::move_cursor(c, row, 3);
  console::print_text(c, "Entre el valor =", false);
  console::set_colours(c, 3, 1);
  try {
    return {console::read_line(c, " "), std::nullopt};
  } catch (const Stop& stop) {
    // The stop is handed back as a value so that a test can look at the screen and cursor as the
    // stop left them. Exceptions of other types still pass through and fail the test.
    return {std::nullopt, stop};
  }
}

// High enough that a full entry of 255 characters, which ends on row 10, does not scroll. Tests of
// scrolling pass a lower row of their own.
constexpr int kRow = 7;
// Leaves 61 cells on the first row, columns 20 to 80. The wrapping tests build their lengths on
// this number.
constexpr int kFirstColumn = 20;
// The background is counted in sixteens: 1 * 16 + 3 = 19.
constexpr int kEntryAttribute = 19;  // 3 on 1

struct KeyCase {
  const char* name;
  const char* script;  // followed by a pause and Enter
  // What read_line returns. It differs from shown where blanks at either end or enclosing quotes
  // are dropped.
  std::string field;
  std::string shown;  // the line on the screen from column 20; every cell after it to column 60 blank
  int cursor;         // index of the cursor while waiting for Enter
  // Checked through the cursor's shape: a half block for insert mode, an underline for overwrite.
  bool insert_mode;
  int bells;
};

TEST(LineEntry, KeySequences) {
  // The moves count from index 0: in "12.5e3" the point separates two words, so word right lands
  // on the 5 at index 3. Tab goes to the next multiple of 8, so from 3 it covers five cells.
  // Literals such as "a\x82" "b" are split because a hex escape takes in as many hex digits as
  // follow, and the b would become part of the code.
  const KeyCase cases[] = {
      {"word right from 0 stops on the 5", "12.5e3<Home><CtrlRight>", "12.5e3", "12.5e3", 3, false, 0},
      {"word right from the 5 goes to the end", "12.5e3<Home><CtrlRight><CtrlRight>", "12.5e3", "12.5e3", 6,
       false, 0},
      {"word left from the end stops on the 5", "12.5e3<CtrlLeft>", "12.5e3", "12.5e3", 3, false, 0},
      {"word left from the 5 goes to 0", "12.5e3<CtrlLeft><CtrlLeft>", "12.5e3", "12.5e3", 0, false, 0},
      {"Ctrl-F and Ctrl-B are the word moves", "12.5e3<^K><^F><^F><^B>", "12.5e3", "12.5e3", 3, false, 0},
      {"word right steps over blank and point", "ab. cd<Home><CtrlRight>", "ab. cd", "ab. cd", 4, false, 0},
      {"accented letters separate words",
       "a\x82"
       "b<Home><CtrlRight>",
       "a\x82"
       "b",
       "a\x82"
       "b",
       2, false, 0},
      {"Tab at 3 overwrites five", "abcdefghij<Home><Right><Right><Right><Tab>", "abc     ij", "abc     ij",
       8, false, 0},
      {"Tab at 3 inserts five", "abcdefghij<Home><Right><Right><Right><Ins><Tab>", "abc     defghij",
       "abc     defghij", 8, true, 0},
      {"Tab on an empty line gives eight blanks", "<Tab>", "", "        ", 8, false, 0},
      {"Tab at 9 goes to 16", "abcdefghi<Tab>", "abcdefghi", "abcdefghi       ", 16, false, 0},
      {"Backspace at 0 removes the first character", "abc<Home><BS>", "bc", "bc", 0, false, 0},
      {"Backspace on an empty line does nothing", "<BS>", "", "", 0, false, 0},
      {"Backspace removes the character before the cursor", "abc<Left><BS>", "ac", "ac", 1, false, 0},
      {"Right at the end appends a blank", "ab<Right>", "ab", "ab ", 3, false, 0},
      {"the blank of Right joins what is typed next", "ab<Right>c", "ab c", "ab c", 4, false, 0},
      {"Right inside the line moves", "ab<Home><Right>", "ab", "ab", 1, false, 0},
      {"Ctrl-backslash is Right", "ab<Home><^\\>", "ab", "ab", 1, false, 0},
      {"Left at 0 does nothing", "ab<Home><Left>", "ab", "ab", 0, false, 0},
      {"Ctrl-] is Left", "ab<^]>", "ab", "ab", 1, false, 0},
      {"Ctrl-N is End", "ab<Home><^N>", "ab", "ab", 2, false, 0},
      {"Del removes the character under the cursor", "abc<Home><Del>", "bc", "bc", 0, false, 0},
      {"Del at the end does nothing", "abc<Del>", "abc", "abc", 3, false, 0},
      {"Ctrl-End erases to the end", "abcdef<Home><Right><Right><CtrlEnd>", "ab", "ab", 2, false, 0},
      {"Ctrl-E erases to the end", "abcdef<Home><^E>", "", "", 0, false, 0},
      {"Esc clears the line", "abc<Esc>", "", "", 0, false, 0},
      {"Ctrl-U clears the line", "abc<Left><^U>x", "x", "x", 1, false, 0},
      {"insert mode inserts before the cursor", "abc<Home><Ins>xy", "xyabc", "xyabc", 2, true, 0},
      {"Ctrl-R switches insert mode", "abc<Home><^R>x", "xabc", "xabc", 1, true, 0},
      {"a second Ins switches it off", "abc<Home><Ins><Ins>x", "xbc", "xbc", 1, false, 0},
      {"overwrite typing replaces and lengthens", "abc<Home><Right>wxyz", "awxyz", "awxyz", 5, false, 0},
      {"Up sounds the bell and changes nothing", "ab<Up>", "ab", "ab", 2, false, 1},
      {"each bell key rings once", "ab<Down><ShiftTab><AltF4><^G><^L>", "ab", "ab", 2, false, 5},
      {"F1 and F12 are silent", "ab<F1><F12>", "ab", "ab", 2, false, 0},
      {"character 253 from the keyboard never arrives", "a<253>b", "ab", "ab", 2, false, 0},
      {"control characters are typed and shown as glyphs", "a<^A><^Z><127>b",
       "a\x01\x1a\x7f"
       "b",
       "a\x01\x1a\x7f"
       "b",
       5, false, 0},
      {"code 255 is typed", "<255>", "\xFF", "\xFF", 1, false, 0},
      {"leading and trailing blanks are not in the field", "  1.5  ", "1.5", "  1.5  ", 7, false, 0},
      {"a quoted comma", "\"1,5\"", "1,5", "\"1,5\"", 5, false, 0},
      {"a quote left open", "\"1,5", "1,5", "\"1,5", 4, false, 0},
      {"a quote after the first character", "1\"5", "1\"5", "1\"5", 3, false, 0},
      {"case is kept", "1E3m", "1E3m", "1E3m", 4, false, 0},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.name);
    FakeHost host;
    // The pause makes the entry wait once more before Enter. That wait shows a frame with the
    // edited line and its cursor, which the checks below rely on.
    play(host.keys, std::string(k.script) + "|<Enter>");
    const EntryRun run = enter_value(host, kRow);
    // Ends the whole test at the first case that stopped, since the checks after it need a
    // finished entry.
    ASSERT_FALSE(run.stop.has_value());
    EXPECT_EQ(run.field, k.field);
    const console::Screen& s = host.console.screen;
    // First column after the expected text: 26 for "12.5e3". With nothing shown it is 20, and the
    // next check then asks for columns 20 to 19, which must come back as an empty string.
    const int end = kFirstColumn + static_cast<int>(k.shown.size());
    EXPECT_EQ(cells(s, kRow, kFirstColumn, end - 1), k.shown);
    // Catches leftovers of erased characters. With end at 26 there are 61 - 26 = 35 cells up to
    // column 60.
    EXPECT_EQ(cells(s, kRow, end, 60), std::string(static_cast<std::size_t>(61 - end), ' '));
    // Starts at 19 to take in the prompt blank, which is written in the entry's colours too.
    for (int col = 19; col < end; ++col) EXPECT_EQ(s.at(kRow, col).attribute, kEntryAttribute) << col;
    // The last frame shown is the wait for Enter.
    const console::CursorView& cursor = host.display.last_cursor;
    EXPECT_TRUE(cursor.shown);
    EXPECT_EQ(cursor.row, kRow);
    // Plain addition is enough because no case here reaches column 80; the longest, Tab at 9, ends
    // at column 36.
    EXPECT_EQ(cursor.column, kFirstColumn + k.cursor);
    EXPECT_EQ(cursor.shape, k.insert_mode ? CursorShape::kHalfBlock : CursorShape::kUnderline);
    EXPECT_EQ(host.display.bells, k.bells);
    // After the entry the cursor is hidden and output goes on below the entry.
    EXPECT_FALSE(host.console.cursor.shown);
    EXPECT_EQ(s.row, kRow + 1);
    EXPECT_EQ(s.column, 1);
  }
}

// From "abcd" with the cursor on the c (index 2) in insert mode, each key acts and the wait after
// it shows which mode the entry is in.
struct ModeCase {
  const char* key;
  std::string shown;
  int cursor;
  // The mode after the key, not before it: each case enters with insert mode on.
  bool insert_mode;
};

TEST(LineEntry, ModeRule) {
  // Cursor moves, the erase and clear keys and Ctrl-J end insert mode. Backspace, Del, Tab, typed
  // characters, Ctrl-T, Up and F1 leave it on. Tab from index 2 inserts six blanks to reach 8,
  // which gives "ab      cd".
  const ModeCase cases[] = {
      {"<Home>", "abcd", 0, false},  {"<^K>", "abcd", 0, false},        {"<End>", "abcd", 4, false},
      {"<^N>", "abcd", 4, false},    {"<Left>", "abcd", 1, false},      {"<^]>", "abcd", 1, false},
      {"<Right>", "abcd", 3, false}, {"<^\\>", "abcd", 3, false},       {"<CtrlLeft>", "abcd", 0, false},
      {"<^B>", "abcd", 0, false},    {"<CtrlRight>", "abcd", 4, false}, {"<^F>", "abcd", 4, false},
      {"<CtrlEnd>", "ab", 2, false}, {"<^E>", "ab", 2, false},          {"<Esc>", "", 0, false},
      {"<^U>", "", 0, false},        {"<^J>", "abcd", 2, false},        {"<BS>", "acd", 1, true},
      {"<Del>", "abd", 2, true},     {"<Tab>", "ab      cd", 8, true},  {"x", "abxcd", 3, true},
      {"<^T>", "abcd", 2, true},     {"<Up>", "abcd", 2, true},         {"<F1>", "abcd", 2, true},
  };
  for (const ModeCase& m : cases) {
    SCOPED_TRACE(m.key);
    FakeHost host;
    // Ins has to come after the two Lefts, because Left itself switches insert mode off.
    play(host.keys, std::string("abcd<Left><Left><Ins>") + m.key + "|<Enter>");
    const EntryRun run = enter_value(host, kRow);
    ASSERT_FALSE(run.stop.has_value());
    const console::Screen& s = host.console.screen;
    // Padding the expected text to ten cells also checks that what the key removed is gone: after
    // Ctrl-End "ab" must be followed by eight blanks. The longest result, that of Tab, is exactly
    // ten characters.
    EXPECT_EQ(cells(s, kRow, kFirstColumn, kFirstColumn + 9), (m.shown + std::string(10, ' ')).substr(0, 10));
    EXPECT_EQ(host.display.last_cursor.column, kFirstColumn + m.cursor);
    EXPECT_EQ(host.display.last_cursor.shape,
              m.insert_mode ? CursorShape::kHalfBlock : CursorShape::kUnderline);
  }
}

TEST(LineEntry, EachEntryStartsInOverwriteMode) {
  FakeHost host;
  // One script serves two entries. The first switches insert mode on and ends empty; in the
  // second, x typed over the a gives "xb", where a mode carried over would give "xab".
  play(host.keys, "<Ins>|<Enter>|ab<Home>x|<Enter>");
  EXPECT_EQ(enter_value(host, kRow).field, "");
  EXPECT_EQ(enter_value(host, kRow + 2).field, "xb");
}

// Typed-ahead batches at the length limit: the line is first filled with prefill characters 'a'
// (typed ahead in batches of 16, all accepted), then after a pause the script is typed ahead.
struct BatchCase {
  const char* name;
  // Length of the line before the script's keys arrive; the limit is 255.
  int prefill;
  const char* script;
  std::string field;  // what follows the prefill in the field; "=" marks a first character 'b'
  int bells;
};

TEST(LineEntry, BatchesAtTheLengthLimit) {
  // A batch is taken or refused as a unit. From 248, "bbbb" reaches 252 and "cccc" would reach
  // 256, so a key that splits them saves the first four. The discarded 253 does not split them,
  // and the eight together are refused. Tab at 250 would go to 256 and is refused, while at 247 it
  // needs one blank. In insert mode 254 + 2 is too long even with the cursor at the start.
  const BatchCase cases[] = {
      {"the 256th character is refused", 255, "b", "", 1},
      {"a batch of 16 that does not fit is refused whole", 250, "bbbbbbbbbbbbbbbb", "", 1},
      {"the 17th character makes a batch of its own", 250, "bbbbbbbbbbbbbbbbc", "c", 1},
      {"a bell key ends the batch before it", 248, "bbbb<Up>cccc", "bbbb", 2},
      {"an ignored key ends the batch before it", 248, "bbbb<F1>cccc", "bbbb", 1},
      {"a discarded key leaves the batch whole", 248, "bbbb<253>cccc", "", 1},
      {"Tab that would pass 255 is refused whole", 250, "<Tab>", "", 1},
      {"Tab that fits: one blank at 247", 247, "<Tab>x", " x", 0},
      {"insert mode counts the whole line", 254, "<Home><Ins>bb", "", 1},
      {"Right at the end of a full line rings", 255, "<Right>", "", 1},
  };
  for (const BatchCase& b : cases) {
    SCOPED_TRACE(b.name);
    FakeHost host;
    const std::string prefill(static_cast<std::size_t>(b.prefill), 'a');
    // The pause keeps the prefill out of the script's first batch. With 250 characters the last
    // prefill batch holds only 10, and without the pause six of the script's characters would join
    // it.
    play(host.keys, prefill + "|" + b.script + "|<Enter>");
    const EntryRun run = enter_value(host, 3);
    // Where the expected rest is empty, this shows that the refused keys left the line exactly as
    // the prefill made it.
    EXPECT_EQ(run.field, prefill + b.field);
    // A refused batch rings once, however many characters it held; a bell key adds its own ring.
    EXPECT_EQ(host.display.bells, b.bells);
  }
}

TEST(LineEntry, OverwritingInsideAFullLine) {
  FakeHost host;
  // The b replaces a character, so the length stays 255 and nothing is refused. The same key in
  // insert mode would need a 256th place.
  play(host.keys, std::string(255, 'a') + "|<Home>b<End>|<Enter>");
  const EntryRun run = enter_value(host, 3);
  EXPECT_EQ(run.field, "b" + std::string(254, 'a'));
  EXPECT_EQ(host.display.bells, 0);
}

TEST(LineEntry, LineGoesOnAtColumnOneOfTheNextRow) {
  FakeHost host;
  console::Screen& s = host.console.screen;
  // Two markers on the next row: the Z lies where the cursor will wrap to and must be blanked, the
  // Y beside it must survive, so the wrap writes one cell and no more.
  s.at(kRow + 1, 1).code = 'Z';
  s.at(kRow + 1, 2).code = 'Y';
  play(host.keys, std::string(61, 'a') + "|<Enter>");
  const EntryRun run = enter_value(host, kRow);
  EXPECT_EQ(run.field, std::string(61, 'a'));
  EXPECT_EQ(cells(s, kRow, 20, 80), std::string(61, 'a'));
  // The cursor after the 61st character stands on column 1 of the next row, written blank.
  EXPECT_EQ(host.display.last_cursor, (console::CursorView{true, kRow + 1, 1, CursorShape::kUnderline}));
  EXPECT_EQ(s.at(kRow + 1, 1).code, ' ');
  EXPECT_EQ(s.at(kRow + 1, 1).attribute, kEntryAttribute);
  EXPECT_EQ(s.at(kRow + 1, 2).code, 'Y');
  // The line end is made from that cell.
  EXPECT_EQ(s.row, kRow + 2);
  EXPECT_EQ(s.column, 1);
}

TEST(LineEntry, SixtySecondCharacterAndBackAgain) {
  FakeHost host;
  console::Screen& s = host.console.screen;
  // The 62nd character stands in column 1 and the cursor after it on this Y. Unlike the wrap into
  // column 1, resting here must not blank the cell, and neither may the Backspace that follows.
  s.at(kRow + 1, 2).code = 'Y';
  play(host.keys, std::string(62, 'a') + "|<BS>|<Enter>");
  enter_value(host, kRow);
  // After Backspace the cursor is back on column 1 of the next row, whose character is blanked.
  EXPECT_EQ(host.display.last_cursor, (console::CursorView{true, kRow + 1, 1, CursorShape::kUnderline}));
  EXPECT_EQ(cells(s, kRow + 1, 1, 2), " Y");
}

TEST(LineEntry, LongLineOverFourRowsAndClearLine) {
  FakeHost host;
  console::Screen& s = host.console.screen;
  // Home and End cross the four rows in both directions before Esc, so clearing starts from the
  // far end of the line.
  play(host.keys, std::string(255, 'q') + "|<Home>|<End>|<Esc>|<Enter>");
  enter_value(host, kRow);
  // 61 + 80 + 80 + 34 cells: the end of the line is column 35 of row 10, and Clear line blanks all.
  EXPECT_EQ(cells(s, kRow, 20, 80), std::string(61, ' '));
  EXPECT_EQ(cells(s, kRow + 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(cells(s, kRow + 2, 1, 80), std::string(80, ' '));
  EXPECT_EQ(cells(s, kRow + 3, 1, 80), std::string(80, ' '));
  // Clearing took the cursor back to the first row of the entry, so the line end leads to the row
  // below that one and not below the fourth.
  EXPECT_EQ(s.row, kRow + 1);
}

TEST(LineEntry, LongLineCursorAfterEnd) {
  FakeHost host;
  play(host.keys, std::string(255, 'q') + "|<Enter>");
  const EntryRun run = enter_value(host, kRow);
  EXPECT_EQ(run.field->size(), 255u);
  EXPECT_EQ(host.display.last_cursor.row, kRow + 3);
  EXPECT_EQ(host.display.last_cursor.column, 35);
  // 34 characters and the blank cell the cursor stands on.
  EXPECT_EQ(cells(host.console.screen, kRow + 3, 1, 35), std::string(34, 'q') + " ");
}

TEST(LineEntry, WrapOnTheLastRowScrollsTheTextArea) {
  FakeHost host;
  console::Screen& s = host.console.screen;
  s.at(25, 1).code = 'K';
  // The 61st character fills row 24 and the wrap scrolls the entry up to row 23. Backspace then
  // has to work from the moved position: it removes the character in column 80 of row 23, and the
  // cursor returns there.
  play(host.keys, std::string(61, 'a') + "|<BS>|<Enter>");
  enter_value(host, 24);
  // The entry has moved up one row with the scroll; row 25 never scrolls.
  EXPECT_EQ(cells(s, 23, 3, 18), "Entre el valor =");
  EXPECT_EQ(cells(s, 23, 20, 80), std::string(60, 'a') + " ");
  EXPECT_EQ(s.at(25, 1).code, 'K');
  EXPECT_EQ(host.display.last_cursor, (console::CursorView{true, 23, 80, CursorShape::kUnderline}));
  EXPECT_EQ(s.row, 24);
}

TEST(LineEntry, RedoFromStartTwoRowsBelow) {
  FakeHost host;
  console::Screen& s = host.console.screen;
  s.at(kRow + 1, 1).code = 'Q';
  // An unquoted comma makes "1,5" unacceptable as one value. The refused line is on row 7, the
  // message on row 9, the new entry on row 10, and its line end leads to row 11.
  play(host.keys, "1,5|<Enter>|7|<Enter>");
  const EntryRun run = enter_value(host, kRow);
  EXPECT_EQ(run.field, "7");
  EXPECT_EQ(cells(s, kRow, 20, 22), "1,5");
  // The row between the refused line and the message is passed over without being written, so the
  // marker stays.
  EXPECT_EQ(s.at(kRow + 1, 1).code, 'Q');
  EXPECT_EQ(cells(s, kRow + 2, 1, 16), "Redo from start ");
  EXPECT_EQ(s.at(kRow + 2, 1).attribute, kEntryAttribute);
  // The prompt blank is printed again, now in column 1, so the new value starts in column 2.
  EXPECT_EQ(cells(s, kRow + 3, 1, 3), " 7 ");
  EXPECT_EQ(s.row, kRow + 4);
}

TEST(LineEntry, RedoFromStartEachTimeThreeRowsOn) {
  FakeHost host;
  console::Screen& s = host.console.screen;
  // The second refusal has another cause: text after a closing quote. With entries on rows 7, 10
  // and 13, the messages fall on rows 9 and 12.
  play(host.keys, "1,5|<Enter>|\"12\"x|<Enter>|8|<Enter>");
  EXPECT_EQ(enter_value(host, kRow).field, "8");
  EXPECT_EQ(cells(s, kRow + 2, 1, 15), "Redo from start");
  EXPECT_EQ(cells(s, kRow + 3, 1, 6), " \"12\"x");
  EXPECT_EQ(cells(s, kRow + 5, 1, 15), "Redo from start");
  EXPECT_EQ(cells(s, kRow + 6, 1, 2), " 8");
}

TEST(LineEntry, RedoFromStartNearTheBottomScrolls) {
  FakeHost host;
  console::Screen& s = host.console.screen;
  play(host.keys, "1,5|<Enter>|7|<Enter>");
  // The first line end goes from row 23 to 24 without scrolling, and the next three scroll once
  // each. The refused line therefore moves from 23 to 20, the message ends on 22 and the new entry
  // on 23.
  EXPECT_EQ(enter_value(host, 23).field, "7");
  // Every line end from row 24 scrolled: after the last one the refused line is on row 20.
  EXPECT_EQ(cells(s, 20, 3, 22), "Entre el valor = 1,5");
  EXPECT_EQ(cells(s, 21, 1, 80), std::string(80, ' '));
  EXPECT_EQ(cells(s, 22, 1, 15), "Redo from start");
  EXPECT_EQ(cells(s, 23, 1, 2), " 7");
  EXPECT_EQ(cells(s, 24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(s.row, 24);
  EXPECT_EQ(s.column, 1);
}

// Ten fields of eight cells fill the 80 columns; the last has a two-digit number and six blanks.
const std::string kKeyLine =
    "1       2       3       4       5       6       7       8       9       10      ";

TEST(LineEntry, KeyLineOnRow25) {
  struct KeyLineCase {
    const char* script;
    std::string row25;
  };
  // Ctrl-T is a switch: pressed once it shows the key line, pressed again it blanks the row. In
  // neither case does it add anything to the field or move the cursor from its place in the line.
  const KeyLineCase cases[] = {
      {"ab<^T>c", kKeyLine},
      {"ab<^T>|<^T>c", std::string(80, ' ')},
  };
  for (const KeyLineCase& k : cases) {
    SCOPED_TRACE(k.script);
    FakeHost host;
    // Column 5 is blank in both expected rows, so this marker shows that the whole row is
    // rewritten and not just the cells with digits.
    host.console.screen.at(25, 5).code = 'K';
    play(host.keys, std::string(k.script) + "|<Enter>");
    EXPECT_EQ(enter_value(host, kRow).field, "abc");
    EXPECT_EQ(cells(host.console.screen, 25, 1, 80), k.row25);
    EXPECT_EQ(host.console.screen.at(25, 80).attribute, kEntryAttribute);
    EXPECT_EQ(host.display.last_cursor.column, 23);
  }
}

TEST(LineEntry, KeyLineStaysThroughClearScreen) {
  FakeHost host;
  // Ctrl-T comes in the first of the two entries; the second Enter is for the entry after the
  // screen is cleared.
  play(host.keys, "<^T>|<Enter>|<Enter>");
  enter_value(host, kRow);
  // Changing the colours first tells a redrawn key line from one merely left in place: its
  // attribute must turn from 19 to 7.
  console::set_colours(host.console, 7, 0);
  console::clear_screen(host.console);
  EXPECT_EQ(cells(host.console.screen, 25, 1, 80), kKeyLine);
  EXPECT_EQ(host.console.screen.at(25, 1).attribute, 7);
  // No entry switches it off by itself.
  enter_value(host, kRow);
  EXPECT_TRUE(host.console.key_line_shown);
}

// The same entry without a catch, so that the stop travels up to start_program, which records its
// code in the console.
void break_entry(console::Console& c) {
  console::move_cursor(c, kRow, 3);
  console::print_text(c, "Entre el valor =", false);
  console::read_line(c, " ");
}

TEST(LineEntry, CtrlCStopsWithTheCursorAtTheEnd) {
  // Ctrl-C with the cursor inside the line, at its start in insert mode, and after a pause, when
  // it is not part of a typed-ahead run.
  for (const char* script : {"abc<Left><Left><^C>", "abc<Home><Ins><^C>", "abc<Left>|<^C>"}) {
    SCOPED_TRACE(script);
    FakeHost host;
    play(host.keys, script);
    console::start_program(host.console, break_entry);
    EXPECT_EQ(host.console.stop_code, console::kBreakCode);
    // The message follows the c in all three cases. Printed from where the cursor stood, it would
    // have overwritten part of "abc".
    EXPECT_EQ(cells(host.console.screen, kRow, 20, 30), "abc*Break* ");
  }
}

TEST(LineEntry, BreakRequestWhileWaiting) {
  FakeHost host;
  play(host.keys, "ab|");
  // A break that arrives as an event of its own kind and not as the character of Ctrl-C. The pause
  // before it lets the entry take "ab" and wait.
  host.keys.event(console::KeyEvent::Kind::kBreak);
  const EntryRun run = enter_value(host, kRow);
  ASSERT_TRUE(run.stop.has_value());
  EXPECT_EQ(run.stop->kind, StopKind::kBreak);
  // The cursor is hidden when the entry is left through a stop as well, not just after Enter.
  EXPECT_FALSE(host.console.cursor.shown);
}

struct PipedCase {
  const char* name;
  // A std::string because the bytes may include zero. Such a case must give the length, since
  // building from a plain literal would end at the zero byte.
  std::string bytes;
  std::string field;
};

TEST(LineEntry, PipedBytesAreKeys) {
  // Byte 253 is kept here although the same code from the keyboard is dropped. In the Overwrite
  // case 0x0B goes to the start and 0x12 turns insert mode on, so x gives "xab"; byte 10 turns it
  // off again and y replaces the a, giving "xyb".
  const PipedCase cases[] = {
      {"byte 13 ends the entry", std::string("12\r", 3), "12"},
      {"byte 0 is typed as 254", std::string("a\0b\r", 4),
       "a\xFE"
       "b"},
      {"byte 253 is typed", "\xFD\r", "\xFD"},
      {"byte 27 clears the line",
       "ab\x1b"
       "cd\r",
       "cd"},
      {"byte 8 is Backspace", "ab\bc\r", "ac"},
      {"byte 10 is Overwrite", "ab\x0b\x12x\ny\r", "xyb"},
      {"byte 9 is Tab", "a\tb\r", "a       b"},
  };
  for (const PipedCase& p : cases) {
    SCOPED_TRACE(p.name);
    FakeHost host;
    // With standard input not a terminal, the bytes typed below take the place of keys.
    host.outside.stdin_terminal = false;
    host.keys.type(p.bytes);
    EXPECT_EQ(enter_value(host, kRow).field, p.field);
  }
}

TEST(LineEntry, PipedInputEndingInsideALine) {
  FakeHost host;
  host.outside.stdin_terminal = false;
  // The two 0x1D bytes are Left, so the cursor is on the b, column 21, when the input ends.
  host.keys.type("abc\x1d\x1d").then_end_of_input();
  const EntryRun run = enter_value(host, kRow);
  ASSERT_TRUE(run.stop.has_value());
  EXPECT_EQ(run.stop->kind, StopKind::kError);
  EXPECT_EQ(run.stop->code, 62);
  EXPECT_EQ(run.stop->site, console::Site::kLineEntry);
  EXPECT_EQ(host.console.screen.row, kRow);
  // Column 23 is the end of "abc": the cursor is moved there from column 21 before the stop
  // leaves, and no line end is made.
  EXPECT_EQ(host.console.screen.column, 23);
  EXPECT_EQ(cells(host.console.screen, kRow, 20, 22), "abc");
}

TEST(LineEntry, PipedByte3Breaks) {
  FakeHost host;
  host.outside.stdin_terminal = false;
  // No Enter follows: the byte ends the entry by itself, with the same kind of stop as a break
  // request.
  host.keys.type("ab\x03");
  const EntryRun run = enter_value(host, kRow);
  ASSERT_TRUE(run.stop.has_value());
  EXPECT_EQ(run.stop->kind, StopKind::kBreak);
}

struct EchoCase {
  const char* name;
  const char* script;
  std::string printed;
};

TEST(LineEntry, PrinterEchoAtEnter) {
  // The leading blank is the prompt. At Enter the part from the cursor on is printed and then,
  // unless the cursor was at the end, the whole line: from index 2 of "abcd" that is "cd" and
  // "abcd", from index 0 the line twice. The erased X never appears, since typing is not echoed as
  // it happens.
  const EchoCase cases[] = {
      {"cursor at the end: the line once", "abcd|<Enter>", " abcd\r\n"},
      {"cursor inside: the rest, then the whole line", "abcd<Left><Left>|<Enter>", " cdabcd\r\n"},
      {"nothing of the editing itself", "abX<BS>cd<Home>|<Enter>", " abcdabcd\r\n"},
      {"a refused line and the new entry", "1,5|<Enter>|7|<Enter>", " 1,5\r\n\r\nRedo from start\r\n 7\r\n"},
  };
  for (const EchoCase& e : cases) {
    SCOPED_TRACE(e.name);
    FakeHost host;
    play(host.keys, e.script);
    host.console.screen.printer_echo = true;
    // read_line is called directly so that the text enter_value prints stays out of the expected
    // output. Column 19 puts the first typed character in column 20 as elsewhere.
    console::move_cursor(host.console, kRow, 19);
    console::read_line(host.console, " ");
    EXPECT_EQ(host.outside.printed, e.printed);
  }
}

TEST(LineEntry, PrinterFailureStops) {
  FakeHost host;
  play(host.keys, "ab|<Enter>");
  // The failure is set up before the entry and appears when the echo is written; it must come out
  // as a stop, not as a returned field.
  host.outside.printer_errno = ENOSPC;
  host.console.screen.printer_echo = true;
  try {
    console::read_line(host.console, " ");
    // Reached only if read_line returned normally, which would mean the printer error was lost.
    FAIL() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.code, console::kOutOfPaper);
  }
}

TEST(LineEntry, PromptWrapsByTheCharacterRule) {
  FakeHost host;
  console::Screen& s = host.console.screen;
  s.at(kRow + 1, 1).code = 'Z';
  // The leading pause gives the empty entry a wait of its own, so there is a frame whose cursor
  // can be checked.
  play(host.keys, "|<Enter>");
  console::move_cursor(host.console, kRow, 79);
  // No line end before the prompt: it fills columns 79 and 80, and the entry starts on the
  // next row, whose first cell the cursor stands on, written blank.
  EXPECT_EQ(console::read_line(host.console, "ab"), "");
  EXPECT_EQ(cells(s, kRow, 79, 80), "ab");
  EXPECT_EQ(s.at(kRow + 1, 1).code, ' ');
  EXPECT_EQ(host.display.last_cursor.row, kRow + 1);
  EXPECT_EQ(host.display.last_cursor.column, 1);
}

}  // namespace
