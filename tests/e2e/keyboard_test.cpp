// Input beyond the plain bytes of the keys: what is no key at all (mouse reports from tracking an
// earlier program left on, sequences in the 8-bit form) must never be typed.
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

}  // namespace
}  // namespace e2e
