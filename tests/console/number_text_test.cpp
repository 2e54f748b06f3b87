// format_number and show_number: the worked-examples table, the two explained singles (0.01 and
// 123.4), the item rule of show_number; and format_number against the slow exact model of
// support/format_model.h on a fixed sample of bit patterns and on patterns built for each hazard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/number.h"
#include "console/text_output.h"
#include "support/fake_host.h"
#include "support/format_model.h"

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

std::uint32_t bits_of(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

bool finite_pattern(std::uint32_t bits) {
  return ((bits >> 23) & 0xFF) != 0xFF;
}

// Compares every pattern with the model; reports the first few differences in full.
void expect_matches_model(const char* group, const std::vector<std::uint32_t>& patterns) {
  SCOPED_TRACE(group);
  int reported = 0;
  for (std::uint32_t bits : patterns) {
    if (!finite_pattern(bits)) continue;
    const std::string expected = testing_support::model_format(bits);
    const std::string got = console::format_number(testing_support::single_from_bits(bits));
    if (got != expected && reported++ < 10) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", bits);
      ADD_FAILURE() << hex << " (" << testing_support::single_from_bits(bits) << "): got \"" << got
                    << "\", expected \"" << expected << "\"";
    }
  }
  EXPECT_EQ(reported, 0) << "patterns differing from the model in " << group;
}

// Each pattern with its sign flipped too.
std::vector<std::uint32_t> both_signs(std::vector<std::uint32_t> patterns) {
  const std::size_t n = patterns.size();
  for (std::size_t i = 0; i < n; ++i) patterns.push_back(patterns[i] ^ 0x80000000u);
  return patterns;
}

std::vector<std::uint32_t> around(std::uint32_t centre, std::uint32_t reach) {
  std::vector<std::uint32_t> patterns;
  for (std::uint32_t d = 0; d <= 2 * reach; ++d) {
    const std::uint32_t bits = centre - reach + d;
    if (bits < 0x7F800000u) patterns.push_back(bits);
  }
  return patterns;
}

TEST(FormatNumberModel, TheModelAgreesWithTheWorkedExamples) {
  // The model is checked against the documented texts before it is trusted with the rest.
  const std::pair<float, const char*> cases[] = {
      {0.01f, " .01"},
      {123.4f, " 123.4"},
      {12345678.0f, " 1.234568E+07"},
      {0.0000001f, " .0000001"},
      {1E+20f, " 1E+20"},
      {1234566.5f, " 1234567"},
      {16777215.0f, " 1.677722E+07"},
      {-2.5f, "-2.5"},
      {0.0f, " 0"},
      {0.01234567f, " 1.234567E-02"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(testing_support::model_format(bits_of(value)), text);
  }
}

TEST(FormatNumberModel, FixedSampleOfAMillionPatterns) {
  std::mt19937 generator(20240604u);  // fixed seed: the same sample on every run
  std::vector<std::uint32_t> patterns;
  while (patterns.size() < 1000000) {
    const std::uint32_t bits = static_cast<std::uint32_t>(generator());
    if (finite_pattern(bits)) patterns.push_back(bits);
  }
  expect_matches_model("pseudo-random sample", patterns);
}

TEST(FormatNumberModel, Hazards) {
  // Subnormals: the exact value has up to 105 significant digits and the leading-digit
  // estimate works from a significand without its hidden bit.
  std::vector<std::uint32_t> subnormals = around(0x00000000u + 2048, 2048);
  for (std::uint32_t bits : around(0x007FFFFFu - 2047, 2048)) subnormals.push_back(bits);
  expect_matches_model("subnormals and the normal boundary", both_signs(subnormals));

  // The largest singles, 3.40282347E+38 and below: the widest integers (128 bits).
  expect_matches_model("largest singles", both_signs(around(0x7F7FFFFFu - 4096, 4096)));

  // Every power of two and its neighbours: the significand all zeros or all ones.
  std::vector<std::uint32_t> powers_of_two;
  for (std::uint32_t biased = 0; biased < 255; ++biased) {
    for (std::uint32_t fraction : {0u, 1u, 2u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu}) {
      powers_of_two.push_back(biased << 23 | fraction);
    }
  }
  expect_matches_model("powers of two", both_signs(powers_of_two));

  // Around every power of ten in the range: the leading-digit estimate is most easily off by
  // one there, and the singles just below 10^p round up to a new exponent (0.01 is one).
  std::vector<std::uint32_t> powers_of_ten;
  for (int p = -45; p <= 38; ++p) {
    const float nearest = std::strtof(("1E" + std::to_string(p)).c_str(), nullptr);
    for (std::uint32_t bits : around(bits_of(nearest), 300)) powers_of_ten.push_back(bits);
  }
  expect_matches_model("powers of ten and their neighbours", both_signs(powers_of_ten));

  // Singles just below 9999999.5 x 10^p, found by scanning every pattern with the model: the
  // 7 digits 9999999 carry into a single 1 one place higher.
  const std::vector<std::uint32_t> new_exponent = {
      0x02081CEA, 0x0A4FB11E, 0x0C01CEB3, 0x14461206, 0x1E3CE508, 0x1AF1C900, 0x19416D9A, 0x15F79687,
      0x1C971DA0, 0x1FEC1E4A, 0x233877AA, 0x29E12E13, 0x2B8CBCCC, 0x283424DC, 0x2D2FEBFF, 0x24E69594,
      0x3C23D70A, 0x322BCC77, 0x3727C5AC, 0x358637BD, 0x5368D4A5, 0x3089705F, 0x58635FA9, 0x51BA43B7,
      0x5F0AC723, 0x551184E7, 0x38D1B717, 0x64078678, 0x5D5E0B6B, 0x69045951, 0x5BB1A2BC, 0x6C4ECB8F,
      0x72FC6F7C, 0x7B4097CE, 0x77F684DF, 0x65A96816, 0x7E967699, 0x76453719, 0x7CF0BDC2,
  };
  std::vector<std::uint32_t> carries;
  for (std::uint32_t centre : new_exponent) {
    for (std::uint32_t bits : around(centre, 4)) carries.push_back(bits);
  }
  expect_matches_model("carry into a new exponent", both_signs(carries));

  // An 8th digit of exactly 5 with nothing after it (1234566.5 is one): a 5 always rounds up.
  // Halves and quarters of integers of 7 and 8 digits give them in bulk.
  std::vector<std::uint32_t> eighth_five;
  for (float base : {1234566.5f, 999999.5f, 123456.25f, 4194303.5f, 4194304.5f, 8388607.5f}) {
    for (std::uint32_t bits : around(bits_of(base), 64)) eighth_five.push_back(bits);
  }
  for (std::uint32_t bits : {0x3D180000u, 0x3DCC0000u, 0x3BA00000u, 0x3E440000u, 0x3E9E0000u, 0x400D8000u,
                             0x40894000u, 0x40C54000u}) {
    eighth_five.push_back(bits);
  }
  expect_matches_model("8th digit exactly 5", both_signs(eighth_five));

  // Exactly one half at the 16th digit: values with exactly 17 significant digits ending in 5
  // (odd multiples of 2^-17 around 1000, from 0x44000011 on every 30th pattern), which the
  // 16-digit rounding must drop; and all patterns in between, whose 17th digit is anything.
  expect_matches_model("ties at the 16th digit", both_signs(around(0x44000000u + 4096, 4096)));

  // Integers at the top of the 24-bit significand and the first ones with a spacing of 2.
  expect_matches_model("integers near 2^24", both_signs(around(bits_of(16777216.0f), 2048)));
}

TEST(FormatNumber, NotANumberAndInfinityHaveATextOfTheirOwn) {
  // Neither can be stored by this program; the texts only keep format_number total.
  EXPECT_EQ(console::format_number(INFINITY), " Inf");
  EXPECT_EQ(console::format_number(-INFINITY), "-Inf");
  EXPECT_EQ(console::format_number(NAN), " NaN");
}

}  // namespace
