// Input beyond the plain bytes of the keys: the numeric pad in each form terminals send it, and what
// is no key at all (mouse reports from tracking an earlier program left on, sequences in the 8-bit
// form), which must never be typed.
#include "e2e_support.h"

namespace e2e {
namespace {

TEST(MouseReport, AClickAtTheMenuIsNoKey) {
  PtySession s;
  reach_menu(s);
  // A press and a release at row 1, column 51: their bytes hold " S!" and "#S!", and S would leave.
  expect_unchanged_after(s, "\x1b[M S!\x1b[M#S!", main_screen());
  s.type("s");
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(0));
}

struct NoKeyCase {
  const char* name;
  Environment environment;
  std::vector<std::string> keys;  // each written on its own
  std::string line;
  int cursor;
};

void PrintTo(const NoKeyCase& c, std::ostream* out) {
  *out << c.name;
}

const Environment kNotUtf8 = {{"LANG", "C"}};

const NoKeyCase kNoKeyCases[] = {
    {"LegacyMouseReport", {}, {"12", "\x1b[M !!", "3"}, "123", 3},
    {"LegacyMouseReportWithoutUtf8", kNotUtf8, {"12", "\x1b[M \xe9\x9b", "3"}, "123", 3},
    {"SgrMousePressAndRelease", {}, {"12", "\x1b[<0;5;7M\x1b[<0;5;7m", "3"}, "123", 3},
    {"EightBitCsiLeftWithoutUtf8",
     kNotUtf8,
     {"12",
      "\x9b"
      "D",
      "3"},
     "13",
     2},
    {"EightBitCsiMouseReportWithoutUtf8", kNotUtf8, {"12", "\x9bM !!", "3"}, "123", 3},
};

class NoKeyInLineEntry : public testing::TestWithParam<NoKeyCase> {};

TEST_P(NoKeyInLineEntry, LeavesOnlyTheTypedKeysInTheLine) {
  const NoKeyCase& c = GetParam();
  SessionOptions options;
  options.environment = c.environment;
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(reach_first_entry(s));
  for (const std::string& key : c.keys) {
    s.type(key);
    s.settle(30ms);
  }
  EXPECT_TRUE(wait_for_entry_line(s, c.line, c.cursor)) << s.view().dump();
}

INSTANTIATE_TEST_SUITE_P(Inputs, NoKeyInLineEntry, testing::ValuesIn(kNoKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The numeric pad's keys as a terminal sends them: its own characters in numeric keypad mode (Enter
// as 13, as xterm, VTE and kitty send it), SS3 forms in application keypad mode (the mode the
// program asks for; tmux then sends Enter as ESC O M instead of 10), and kitty's key numbers.
struct PadForm {
  const char* name;
  std::string (*key)(char key);  // the bytes of the pad key that types key ('\r' for Enter)
};

std::string numeric_mode(char key) {
  return std::string(1, key);
}
std::string application_mode(char key) {
  static const std::string kKeys = "0123456789+-*/.\r";
  static const std::string kFinals = "pqrstuvwxykmjonM";
  return "\x1bO" + std::string(1, kFinals[kKeys.find(key)]);
}
std::string kitty_numbers(char key) {
  static const std::string kKeys = "0123456789./*-+\r";
  return "\x1b[" + std::to_string(57399 + kKeys.find(key)) + "u";
}

const PadForm kPadForms[] = {
    {"NumericKeypadMode", numeric_mode},
    {"ApplicationKeypadMode", application_mode},
    {"KittyKeyNumbers", kitty_numbers},
};

void PrintTo(const PadForm& form, std::ostream* out) {
  *out << form.name;
}

class NumericPad : public testing::TestWithParam<PadForm> {
 protected:
  std::string keys(std::string_view typed) const {
    std::string bytes;
    for (char key : typed) bytes += GetParam().key(key);
    return bytes;
  }
};

TEST_P(NumericPad, TypesItsDigitsAndOperatorsAndItsEnterEndsTheEntry) {
  PtySession s;
  ASSERT_NO_FATAL_FAILURE(reach_first_entry(s));
  s.type(keys("0123456789"));
  EXPECT_TRUE(wait_for_entry_line(s, "0123456789", 10)) << s.view().dump();
  s.type("\x1b");  // Esc clears the line
  ASSERT_TRUE(wait_for_entry_line(s, "", 0)) << s.view().dump();
  s.type(keys("+-*/."));
  EXPECT_TRUE(wait_for_entry_line(s, "+-*/.", 5)) << s.view().dump();
  s.type("\x1b");
  ASSERT_TRUE(wait_for_entry_line(s, "", 0)) << s.view().dump();
  s.type(keys("100\r"));
  EXPECT_TRUE(s.wait_for_text(9, 3, "Inductancia en Mili/Micro (M/U) ?")) << s.view().dump();
}

INSTANTIATE_TEST_SUITE_P(Forms, NumericPad, testing::ValuesIn(kPadForms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
