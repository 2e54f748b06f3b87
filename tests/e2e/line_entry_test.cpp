// Typing a value in a real terminal: the bytes terminals send for each editing key, the line and
// the cursor (position and shape) as the terminal shows them, "Redo from start" and its rows,
// and the line's end by Ctrl-C and by the end of piped input.
#include <csignal>

#include "e2e_support.h"

namespace e2e {
namespace {

// What terminals send (xterm, VTE, kitty; tmux and the Linux console; rxvt).
constexpr char kLeft[] = "\x1b[D";
constexpr char kLeftSs3[] = "\x1bOD";
constexpr char kRight[] = "\x1b[C";
constexpr char kRightSs3[] = "\x1bOC";
constexpr char kHome[] = "\x1b[H";
constexpr char kInsert[] = "\x1b[2~";
constexpr char kDelete[] = "\x1b[3~";
constexpr char kCtrlLeft[] = "\x1b[1;5D";
constexpr char kCtrlRight[] = "\x1b[1;5C";
constexpr char kCtrlEnd[] = "\x1b[1;5F";
constexpr char kF1[] = "\x1bOP";
constexpr char kUp[] = "\x1b[A";
constexpr char kCtrlUp[] = "\x1b[1;5A";
constexpr char kBackspace[] = "\x7f";

struct EditCase {
  const char* name;
  std::vector<std::string> keys;  // each written on its own, as separate presses
  std::string line;
  int cursor;  // index in the line
  bool insert;
  int bells = 0;
};

const EditCase kEditCases[] = {
    {"Typing", {"12345"}, "12345", 5, false},
    {"LeftTwice", {"12345", kLeft, kLeft}, "12345", 3, false},
    {"LeftInCursorKeyMode", {"12345", kLeftSs3, kLeftSs3}, "12345", 3, false},
    {"LeftAtTheStartStays", {"1", kLeft, kLeft}, "1", 0, false},
    {"HomeCsiH", {"12345", kHome}, "12345", 0, false},
    {"HomeSs3H", {"12345", "\x1bOH"}, "12345", 0, false},
    {"HomeCsi1Tilde", {"12345", "\x1b[1~"}, "12345", 0, false},
    {"HomeCsi7Tilde", {"12345", "\x1b[7~"}, "12345", 0, false},
    {"EndCsiF", {"12345", kHome, "\x1b[F"}, "12345", 5, false},
    {"EndSs3F", {"12345", kHome, "\x1bOF"}, "12345", 5, false},
    {"EndCsi4Tilde", {"12345", kHome, "\x1b[4~"}, "12345", 5, false},
    {"EndCsi8Tilde", {"12345", kHome, "\x1b[8~"}, "12345", 5, false},
    {"OverwriteIsTheStartingMode", {"12345", kHome, "ab"}, "ab345", 2, false},
    {"InsertTypesBeforeTheCursor", {"12345", kHome, kInsert, "ab"}, "ab12345", 2, true},
    {"InsertTwiceIsOverwrite", {"12345", kHome, kInsert, kInsert, "ab"}, "ab345", 2, false},
    {"RightSwitchesInsertOff", {"12345", kHome, kInsert, kRightSs3, "a"}, "1a345", 2, false},
    {"EndSwitchesInsertOff", {"12345", kHome, kInsert, "\x1b[4~"}, "12345", 5, false},
    {"BackspaceKeepsInsert", {"12345", kLeft, kInsert, kBackspace}, "1235", 3, true},
    {"DeleteUnderTheCursor", {"12345", kHome, kRight, kDelete}, "1345", 1, false},
    {"DeleteAtTheEndDoesNothing", {"12", kDelete}, "12", 2, false},
    {"Backspace", {"123", kBackspace}, "12", 2, false},
    {"CtrlHIsBackspace", {"123", "\x08"}, "12", 2, false},
    {"BackspaceAtTheStartTakesTheFirst", {"123", kHome, kBackspace}, "23", 0, false},
    {"WordLeftStopsOnTheFive", {"12.5e3", kCtrlLeft}, "12.5e3", 3, false},
    {"WordLeftTwiceReachesTheStart", {"12.5e3", kCtrlLeft, kCtrlLeft}, "12.5e3", 0, false},
    {"WordRightStopsOnTheFive", {"12.5e3", kHome, kCtrlRight}, "12.5e3", 3, false},
    {"WordRightTwiceReachesTheEnd", {"12.5e3", kHome, kCtrlRight, kCtrlRight}, "12.5e3", 6, false},
    {"RightAtTheEndTypesABlank", {"12", kRight}, "12 ", 3, false},
    {"TabAtThreeOverwrites", {"1234567890", kHome, kRight, kRight, kRight, "\t"}, "123     90", 8, false},
    {"TabAtThreeInserts",
     {"1234567890", kHome, kRight, kRight, kRight, kInsert, "\t"},
     "123     4567890",
     8,
     true},
    {"CtrlEndErasesToTheEnd", {"12345", kHome, kRight, kCtrlEnd}, "1", 1, false},
    {"EscClearsTheLine", {"12345", "\x1b"}, "", 0, false},
    {"F1IsSilent", {"12", kF1}, "12", 2, false, 0},
    {"UpRingsTheBell", {"12", kUp}, "12", 2, false, 1},
    {"CtrlUpIsDiscarded", {"12", kCtrlUp}, "12", 2, false, 0},
};

void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

class EditingKeys : public testing::TestWithParam<EditCase> {};

TEST_P(EditingKeys, LeaveTheLineAndTheCursorAsTheTerminalShowsThem) {
  const EditCase& c = GetParam();
  PtySession s;
  reach_first_entry(s);
  if (HasFatalFailure()) return;
  const int bells_before = s.view().bells();
  for (const std::string& key : c.keys) {
    s.type(key);
    s.settle(30ms);  // one press at a time, as a user types
  }
  const int cursor_column = kEntryColumn + c.cursor;
  const std::string shown = c.line + std::string(80 - kEntryColumn + 1 - c.line.size(), ' ');
  const CursorShape shape = c.insert ? CursorShape::kBlock : CursorShape::kUnderline;
  const bool settled = s.wait_until([&](const TerminalView& v) {
    return v.text(kEntryRow, kEntryColumn) == shown && v.cursor_visible() && v.cursor_row() == kEntryRow &&
           v.cursor_column() == cursor_column && v.cursor_shape() == shape;
  });
  EXPECT_TRUE(settled) << "expected '" << c.line << "' with the cursor at column " << cursor_column << ", "
                       << (c.insert ? "block" : "underline") << "; shape shown "
                       << static_cast<int>(s.view().cursor_shape()) << "\n"
                       << s.view().dump();
  EXPECT_EQ(s.view().bells() - bells_before, c.bells);
  // Typed text is light grey on black, whatever the label's colour.
  EXPECT_EQ(s.view().cell(kEntryRow, kEntryColumn).fg, kLightGrey);
  EXPECT_EQ(s.view().cell(kEntryRow, kEntryColumn).bg, kBlack);
  EXPECT_EQ(s.view().text(kEntryRow, 3, 17), "Entre el valor = ");
}

INSTANTIATE_TEST_SUITE_P(Keys, EditingKeys, testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineDisplay, GoesOnAtColumnOneOfTheNextRowAfterColumnEighty) {
  PtySession s;
  reach_first_entry(s);
  // 61 characters from column 20 fill the row; the cursor then shows at column 1 below.
  s.type(std::string(61, '7'));
  ASSERT_TRUE(s.wait_until([](const TerminalView& v) {
    return v.cursor_visible() && v.cursor_row() == kEntryRow + 1 && v.cursor_column() == 1;
  })) << s.view().dump();
  EXPECT_EQ(s.view().text(kEntryRow, kEntryColumn), std::string(61, '7'));
  s.type("8");
  ASSERT_TRUE(s.wait_for_text(kEntryRow + 1, 1, "8")) << s.view().dump();
  ASSERT_TRUE(
      s.wait_until([](const TerminalView& v) { return v.cursor_column() == 2 && v.cursor_visible(); }));
  // Backspace takes it away again and blanks the cell.
  s.type(kBackspace);
  ASSERT_TRUE(s.wait_until([](const TerminalView& v) {
    return v.row_is_blank(kEntryRow + 1) && v.cursor_row() == kEntryRow + 1 && v.cursor_column() == 1 &&
           v.cursor_visible();
  })) << s.view().dump();
}

TEST(RedoFromStart, ComesTwoRowsBelowWithTheNewEntryOneRowFurther) {
  PtySession s;
  reach_first_entry(s);
  s.type("1,5\r");
  ASSERT_TRUE(s.wait_until([](const TerminalView& v) {
    return v.cursor_visible() && v.cursor_row() == 10 && v.cursor_column() == 2;
  })) << s.view().dump();
  EXPECT_EQ(s.view().text(9, 1, 16), "Redo from start ");
  EXPECT_TRUE(s.view().row_is_blank(8));
  EXPECT_EQ(s.view().text(kEntryRow, kEntryColumn, 4), "1,5 ");
  EXPECT_EQ(s.view().cursor_shape(), CursorShape::kUnderline);
  // The new entry takes a value as usual; the unit's name still lands on the first entry row.
  s.type("12");
  ASSERT_TRUE(s.wait_for_text(10, 1, " 12 ")) << s.view().dump();
  s.type("\r");
  ASSERT_TRUE(s.wait_for_text(kEntryRow, 28, "picofaradios")) << s.view().dump();
  ASSERT_TRUE(s.wait_for_text(9, 3, "Inductancia en Mili/Micro (M/U) ?")) << s.view().dump();
  EXPECT_EQ(s.view().text(9, 1, 2), "Re") << "the prompt overwrote the start of \"Redo from start\"";
}

TEST(RedoFromStart, NearTheBottomTheLineEndsScrollTheTextArea) {
  PtySession s;
  reach_first_entry(s);
  // Seven refusals: from the sixth on, the line ends scroll rows 1 to 24 (four rows in all).
  for (int k = 1; k <= 7; ++k) s.type("1," + std::to_string(k) + "\r");
  std::vector<Span> expected = {
      {2, 3, "Capacidad en Micro/Pico   (U/P) ?"},
      {3, 3, "Entre el valor ="},
      {3, 19, " 1,1", kLightGrey},
  };
  for (int k = 2; k <= 7; ++k) expected.push_back({3 * k, 1, " 1," + std::to_string(k), kLightGrey});
  for (int k = 1; k <= 7; ++k) expected.push_back({3 * k + 2, 1, "Redo from start", kLightGrey});
  expected.push_back({24, 1, " ", kLightGrey});
  expect_screen(s, expected);
  EXPECT_TRUE(s.view().cursor_visible());
  EXPECT_EQ(s.view().cursor_row(), 24);
  EXPECT_EQ(s.view().cursor_column(), 2);
}

TEST(CtrlC, WritesBreakAfterTheTypedTextAndGivesTheTerminalBack) {
  PtySession s(with_shell_screen());
  reach_first_entry(s);
  // The cursor stands inside the line, in insert mode (a block): Ctrl-C goes to the end first.
  s.type("12345");
  s.type(kHome);
  s.type(kInsert);
  ASSERT_TRUE(s.wait_until([](const TerminalView& v) {
    return v.cursor_shape() == CursorShape::kBlock && v.cursor_column() == kEntryColumn;
  })) << s.view().dump();
  s.type("\x03");
  ASSERT_TRUE(s.wait_for_text(kEntryRow, kEntryColumn, "12345*Break*")) << s.view().dump();
  ASSERT_TRUE(s.wait_for_text(kEntryRow + 1, 1, "Hit any key to return to system")) << s.view().dump();
  answer_key_prompt(s, " ");
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(130));
  expect_given_back(s);
}

TEST(PipedInput, IsShownOnTheTerminalAsIfTyped) {
  SessionOptions options;
  options.piped_input = true;
  PtySession s(options);
  reach_title(s);
  // Esc clears, byte 0 types character 254, byte 10 only switches insert mode off.
  s.feed_input(
      std::string_view(" 1p99\x1b"
                       "1\x00",
                       8));
  ASSERT_TRUE(s.wait_for_text(kEntryRow, kEntryColumn, "1■ ")) << s.view().dump();
  s.feed_input("\b\b100\n\r");
  ASSERT_TRUE(s.wait_for_text(kEntryRow, kEntryColumn, "100     picofaradios")) << s.view().dump();
  // The input ends inside the second entry: the report, no key prompt, status 62.
  s.feed_input("u4.7");
  s.end_input();
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(62));
  EXPECT_EQ(s.transcript().find("Hit any key"), std::string::npos);
  EXPECT_NE(s.transcript().find("Input past end of file in line 1142 of module SINTO    at address "),
            std::string::npos)
      << escaped(s.transcript());
}

}  // namespace
}  // namespace e2e
