// Exact decimal numbers: what texts they read, their order, the arithmetic of ranges and the one
// rounding division, each against figures worked by hand; and sums and products against 64-bit
// integer arithmetic over many operands.
#include "cli/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using cli::Decimal;

Decimal d(const char* text) {
  const std::optional<Decimal> value = Decimal::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(Decimal());
}

TEST(Decimal, ReadsDigitsAPointAndAnExponent) {
  struct Case {
    const char* text;
    const char* value;  // as text(), or nullptr when the text is refused
  } table[] = {
      {"0", "0"},
      {"000", "0"},
      {"0.000", "0"},
      {"12", "12"},
      {"0012.500", "12.5"},
      {".5", "0.5"},
      {"5.", "5"},
      {"1200", "1200"},
      {"1E3", "1000"},
      {"1e-3", "0.001"},
      {"2.5D2", "250"},
      {"2.5d+2", "250"},
      {"4.7E", "4.7"},  // an exponent letter without digits is 10^0
      {"123.456E-5", "0.00123456"},
      {"", nullptr},
      {".", nullptr},
      {"E5", nullptr},
      {"-5", nullptr},
      {"+5", nullptr},
      {"1 0", nullptr},
      {"1.2.3", nullptr},
      {"1E5E3", nullptr},
      {"1E5.0", nullptr},
      {"10pF", nullptr},
      {"1,5", nullptr},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.text);
    const std::optional<Decimal> value = Decimal::parse(t.text);
    ASSERT_EQ(value.has_value(), t.value != nullptr);
    if (value) {
      EXPECT_EQ(value->text(), t.value);
    }
  }
}

TEST(Decimal, ComparesByValueWhateverTheSpelling) {
  EXPECT_EQ(d("1.50"), d("15E-1"));
  EXPECT_EQ(d("0"), Decimal());
  EXPECT_LT(d("0"), d("0.0000001"));
  EXPECT_LT(d("99.99"), d("100"));
  EXPECT_LT(d("100"), d("100.01"));
  EXPECT_LT(d("1.2"), d("1.25"));
  EXPECT_GT(d("1.3"), d("1.25"));
  EXPECT_LT(d("9E-9"), d("1E-8"));
  EXPECT_GT(d("1E1000000"), d("9E999999"));
}

TEST(Decimal, Arithmetic) {
  EXPECT_EQ(d("10").plus(d("5")).text(), "15");
  EXPECT_EQ(d("0.1").plus(d("0.2")).text(), "0.3");
  EXPECT_EQ(d("99.95").plus(d("0.05")).text(), "100");
  EXPECT_EQ(d("1E-9").plus(d("1000")).text(), "1000.000000001");
  EXPECT_EQ(d("365").minus(d("10")).text(), "355");
  EXPECT_EQ(d("1000").minus(d("0.001")).text(), "999.999");
  EXPECT_EQ(d("2.5").minus(d("2.5")).text(), "0");
  EXPECT_EQ(d("0.05").times(70).text(), "3.5");
  EXPECT_EQ(d("999").times(99999).text(), "99899001");
  EXPECT_EQ(d("4.7").shifted(3).text(), "4700");
  EXPECT_EQ(d("4.7").shifted(-3).text(), "0.0047");
}

// Rounded half up to the significant digits asked for, exact quotients as they are.
TEST(Decimal, DividesRoundingHalfUp) {
  struct Case {
    const char* dividend;
    std::uint32_t divisor;
    int digits;
    const char* quotient;
  } table[] = {
      {"355", 7, 7, "50.71429"},        // 50.714285714...
      {"2485", 7, 7, "355"},            // exact
      {"1", 4, 7, "0.25"},              // exact, fewer digits than kept
      {"2", 3, 7, "0.6666667"},         // the 7th digit rounded up
      {"1", 3, 7, "0.3333333"},         // and down
      {"1", 8, 2, "0.13"},              // 0.125: a half rounds up
      {"9999999.5", 1, 7, "10000000"},  // the carry adds a digit
      {"1", 99999, 7, "0.00001000010"},
      {"0", 5, 7, "0"},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.dividend);
    EXPECT_EQ(d(t.dividend).divided(t.divisor, t.digits), d(t.quotient));
  }
}

TEST(Decimal, WholeQuotient) {
  EXPECT_EQ(d("355").whole_quotient(d("5")), 71u);
  EXPECT_EQ(d("355").whole_quotient(d("50")), 7u);
  EXPECT_EQ(d("355").whole_quotient(d("1000")), 0u);
  EXPECT_EQ(d("0.3").whole_quotient(d("0.1")), 3u);
  EXPECT_EQ(d("1").whole_quotient(d("0.000001")), 1000000u);
  EXPECT_EQ(d("999999999999999999").whole_quotient(d("1")), 999999999999999999u);
  EXPECT_EQ(d("1E18").whole_quotient(d("1")), std::nullopt);
  EXPECT_EQ(d("355").whole_quotient(d("1E-999999")), std::nullopt);
  EXPECT_EQ(d("355").whole_quotient(Decimal()), std::nullopt);
}

TEST(Decimal, TextWithItsDecimals) {
  EXPECT_EQ(d("1.5").text(2), "1.50");
  EXPECT_EQ(d("2").text(2), "2.00");
  EXPECT_EQ(d("0.25").text(2), "0.25");
  EXPECT_EQ(d("0.25").text(1), "0.25");  // never fewer than it needs
  EXPECT_EQ(Decimal().text(3), "0.000");
  EXPECT_EQ(d("0.000000001").text(), "0.000000001");
}

// Sums, differences and products of integers and of fixed-point numbers against the same
// arithmetic on 64-bit integers.
TEST(Decimal, AgreesWithIntegerArithmetic) {
  std::mt19937_64 random(2026);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t a = random() % 1000000000000;
    const std::uint64_t b = random() % 1000000000000;
    const auto factor = static_cast<std::uint32_t>(random() % 100000);
    const int places = static_cast<int>(random() % 12);
    SCOPED_TRACE(testing::Message() << a << " " << b << " " << factor << " " << places);
    const Decimal x = Decimal::whole(a).shifted(-places);
    const Decimal y = Decimal::whole(b).shifted(-places);
    EXPECT_EQ(x.plus(y), Decimal::whole(a + b).shifted(-places));
    EXPECT_EQ(std::max(x, y).minus(std::min(x, y)), Decimal::whole(a > b ? a - b : b - a).shifted(-places));
    EXPECT_EQ(x.times(factor), Decimal::whole(a * factor).shifted(-places));
    EXPECT_EQ(x < y, a < b);
    if (b != 0) {
      EXPECT_EQ(x.whole_quotient(y), a / b);
    }
  }
}

}  // namespace
