// format_number and show_number on the documented examples: the worked-examples table, the
// two explained singles (0.01 and 123.4), the sign position and the item rule of show_number.
#include <gtest/gtest.h>

#include <string>

#include "console/number.h"
#include "console/text_output.h"
#include "support/fake_host.h"

namespace {

struct TextCase {
  const char* name;
  float value;  // the single nearest to the decimal named
  const char* expected;
};

TEST(FormatNumber, WorkedExamples) {
  const TextCase cases[] = {
      {"0", 0.0f, " 0"},
      {"0.1", 0.1f, " .1"},
      {"0.5", 0.5f, " .5"},
      {"1", 1.0f, " 1"},
      {"123.4", 123.4f, " 123.4"},
      {"999999", 999999.0f, " 999999"},
      {"1234567", 1234567.0f, " 1234567"},
      {"9000000", 9000000.0f, " 9000000"},
      {"12345678", 12345678.0f, " 1.234568E+07"},
      {"1.2345678", 1.2345678f, " 1.234568"},
      {"0.01", 0.01f, " .01"},
      {"0.00001", 0.00001f, " .00001"},
      {"1E+20", 1E+20f, " 1E+20"},
      {"10000000", 10000000.0f, " 1E+07"},
      {"0.0000001", 0.0000001f, " .0000001"},
      {"0.00000012", 0.00000012f, " 1.2E-07"},
      {"0.0000012", 0.0000012f, " .0000012"},
      {"0.0123456", 0.0123456f, " .0123456"},
      {"0.01234567", 0.01234567f, " 1.234567E-02"},
      {"2/3", 2.0f / 3.0f, " .6666667"},
      {"1234566.5", 1234566.5f, " 1234567"},
      {"123456.25", 123456.25f, " 123456.3"},
      {"1234567.8", 1234567.8f, " 1234568"},
      {"16777215", 16777215.0f, " 1.677722E+07"},
      {"-2.5", -2.5f, "-2.5"},
      // Beyond the table: the sign of zero, negative forms, the exponent form's two digits.
      {"negative zero", -0.0f, " 0"},
      {"negative fraction", -0.5f, "-.5"},
      {"negative exponent form", -1.5E-07f, "-1.5E-07"},
      {"seven digits with the point at the end of the fixed range", 0.1234567f, " .1234567"},
      {"largest single", 3.40282347E+38f, " 3.402823E+38"},
      {"smallest subnormal single", 1.40129846E-45f, " 1.401298E-45"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(console::format_number(c.value), c.expected);
  }
}

TEST(FormatNumber, TheExplainedSingles) {
  // The single nearest to 0.01: 16 digits 9999999776482582, the 8th (7) rounds up through all
  // the 9s to a single 1 one place higher.
  EXPECT_EQ(static_cast<double>(0.01f), 0.00999999977648258209228515625);
  EXPECT_EQ(console::format_number(0.01f), " .01");
  // The single nearest to 123.4: its 8th digit is 0, so the 7 digits stop at 123.4000.
  EXPECT_EQ(static_cast<double>(123.4f), 123.40000152587890625);
  EXPECT_EQ(console::format_number(123.4f), " 123.4");
}

TEST(ShowNumber, LabelBlankDigitsBlankUnitOnOneLine) {
  testing_support::FakeHost host;
  console::move_cursor(host.console, 14, 3);
  console::print_text(host.console, "El circuito resuena en", false);
  console::show_number(host.console, 159.1f);
  console::print_text(host.console, "KiloHerz", true);
  EXPECT_EQ(host.row_text(14).substr(0, 40), "  El circuito resuena en 159.1 KiloHerz ");
  EXPECT_EQ(host.console.screen.row, 15);
}

TEST(ShowNumber, OneItemThroughTheItemRule) {
  struct Case {
    const char* name;
    float value;
    int column;  // where the cursor stands on row 3
    const char* expected;
    int row_after, column_after;  // where the text is found and the cursor is left
  };
  const Case cases[] = {
      {"negative: the sign takes the first cell", -2.5f, 1, "-2.5 ", 3, 6},
      {"fits exactly up to column 80", 1.5f, 76, " 1.5 ", 3, 81},
      {"does not fit: starts the next row", 1.234568E+07f, 70, " 1.234568E+07 ", 4, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::FakeHost host;
    console::move_cursor(host.console, 3, c.column);
    console::show_number(host.console, c.value);
    const int from = c.row_after == 3 ? c.column : 1;
    EXPECT_EQ(host.row_text(c.row_after).substr(from - 1, std::string(c.expected).size()), c.expected);
    EXPECT_EQ(host.console.screen.row, c.row_after);
    EXPECT_EQ(host.console.screen.column, c.column_after);
  }
}

}  // namespace
