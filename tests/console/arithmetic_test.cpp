// The arithmetic rules: the sticky flags and the stops check_arithmetic makes of them, the
// square root of a negative value, to_single at its boundaries, power and round_down, and the
// start-up test of the extended format.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/extended.h"
#include "console/number.h"
#include "console/start_program.h"
#include "support/extended_values.h"
#include "support/fake_host.h"
#include "support/stop_capture.h"

namespace {

using console::Extended;
using testing_support::bits_of;
using testing_support::exact;
using testing_support::stop_code_of;
using testing_support::two_to;

Extended e(double value) {
  return Extended(value);
}

TEST(CheckArithmetic, FlagsOfAStepBecomeStops) {
  struct Case {
    const char* name;
    Extended (*step)();
    std::optional<std::uint16_t> stop;
  };
  const Case cases[] = {
      {"division of a non-zero value by zero", [] { return e(1) / e(0); }, console::kDivisionByZero},
      {"negative value by zero", [] { return e(-3) / e(0); }, console::kDivisionByZero},
      {"overflow of a product", [] { return two_to(16000) * two_to(16000); }, console::kOverflow},
      {"overflow of a sum", [] { return Extended(float80::kLargest) + two_to(16320); }, console::kOverflow},
      {"0 / 0 is an invalid operation", [] { return e(0) / e(0); }, console::kOverflow},
      {"infinity minus infinity", [] { return e(INFINITY) - e(INFINITY); }, console::kOverflow},
      {"gradual underflow passes", [] { return two_to(-16000) * two_to(-400); }, std::nullopt},
      {"underflow to zero passes", [] { return two_to(-16000) * two_to(-16000); }, std::nullopt},
      {"inexact passes", [] { return e(1) / e(3); }, std::nullopt},
      {"subnormal operands pass", [] { return two_to(-16440) + two_to(-16440); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::clear_arithmetic_flags();
    c.step();
    EXPECT_EQ(stop_code_of([] { console::check_arithmetic(); }), c.stop);
    // The check clears the flags: the next step starts clean.
    EXPECT_EQ(stop_code_of([] { console::check_arithmetic(); }), std::nullopt);
  }
}

TEST(CheckArithmetic, ToSingleOfAnExtendedChecksTheStep) {
  console::clear_arithmetic_flags();
  const Extended quotient = e(1) / e(0);
  EXPECT_EQ(stop_code_of([&] { console::to_single(quotient); }), console::kDivisionByZero);
  console::clear_arithmetic_flags();
  EXPECT_EQ(console::to_single(e(1) / e(4)), 0.25f);
}

TEST(SquareRoot, RoundsAndStopsOnANegativeOperand) {
  EXPECT_EQ(bits_of(console::square_root(e(2.25))), bits_of(e(1.5)));
  // sqrt(2) to 64 bits: 0xB504F333F9DE6484 * 2^-63 (the digits of sqrt(2) rounded to nearest).
  EXPECT_EQ(bits_of(console::square_root(e(2))), bits_of(exact(0xB504F333F9DE6484, -63)));
  EXPECT_EQ(stop_code_of([] { console::square_root(e(-1)); }), console::kIllegalFunctionCall);
  EXPECT_EQ(stop_code_of([] { console::square_root(-two_to(-16445)); }), console::kIllegalFunctionCall);
  EXPECT_EQ(float80::sign_bit(console::square_root(e(-0.0)).raw()), true);  // -0 is not below zero
}

TEST(Extended, RoundsToSixtyFourBitsTiesToEven) {
  EXPECT_TRUE(console::extended_format_available());
  struct Case {
    const char* name;
    Extended a, b, sum;
  };
  const Extended one_and_low_bit = exact(0x8000000000000001, -63);  // 1 + 2^-63
  const Case cases[] = {
      {"the 64th bit is kept", e(1), two_to(-63), one_and_low_bit},
      {"a tie below an even significand stays", e(1), two_to(-64), e(1)},
      {"a tie above an odd significand goes up", one_and_low_bit, two_to(-64),
       exact(0x8000000000000002, -63)},
      {"just above a tie goes up", e(1), exact((std::uint64_t{1} << 36) + 1, -100), one_and_low_bit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bits_of(c.a + c.b), bits_of(c.sum));
  }
  // 1/3 to 64 bits: 0xAAAAAAAAAAAAAAAB * 2^-65.
  EXPECT_EQ(bits_of(e(1) / e(3)), bits_of(exact(0xAAAAAAAAAAAAAAAB, -65)));
  EXPECT_TRUE(Extended(0.0f) == Extended(-0.0f));
}

TEST(ToSingle, Boundaries) {
  const double largest = 0x1.fffffep127;    // 3.40282347E+38
  const double threshold = 0x1.ffffffp127;  // 2^128 - 2^103: halfway to 2^128
  const double smallest_subnormal = 0x1p-149;
  struct Case {
    const char* name;
    double value;
    float expected;
  };
  const Case cases[] = {
      {"largest single", largest, 0x1.fffffep127f},
      {"just below the threshold rounds down to the largest", std::nextafter(threshold, 0.0),
       0x1.fffffep127f},
      {"negative just below the threshold", -std::nextafter(threshold, 0.0), -0x1.fffffep127f},
      {"a tie goes to the even significand", 1 + 0x1p-24, 1.0f},
      {"a tie above an odd significand goes up", 1 + 0x1p-23 + 0x1p-24, 1 + 0x1p-22f},
      {"smallest subnormal", smallest_subnormal, 0x1p-149f},
      {"half the smallest subnormal is a tie to zero", 0x1p-150, 0.0f},
      {"just above half the smallest subnormal", 0x1p-150 + 0x1p-200, 0x1p-149f},
      {"three halves of the smallest subnormal go to the even two", 0x1.8p-149, 0x1p-148f},
      {"seven halves of the smallest subnormal go to the even four", 0x1.cp-148, 0x1p-147f},
      {"largest subnormal rounds up to the smallest normal", 0x1p-126 - 0x1p-151, 0x1p-126f},
      {"tiny values become zero", 1E-50, 0.0f},
      {"negative tiny values become -0", -1E-50, -0.0f},
      {"the nearest single to 4.7", 4.7, 4.69999980926513671875f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float got = console::to_single(c.value);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected));
  }
  for (double value : {threshold, -threshold, 1E39, -1E39, 0x1p128, 1.7976931348623157E308}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(stop_code_of([&] { console::to_single(value); }), console::kOverflow);
  }
  // The extended form: the threshold is the same, one unit of 64 bits below it is the largest single,
  // and one rounding takes it straight to single (no double rounding through double).
  EXPECT_EQ(stop_code_of([] { console::to_single(exact(0x1FFFFFF, 103)); }), console::kOverflow);
  EXPECT_EQ(console::to_single(exact(0xFFFFFF7FFFFFFFFF, 64)), 0x1.fffffep127f);  // 2^128 - 2^103 - 2^64
  // 1 + 2^-24 + 2^-60 is above the tie; through double it would lose 2^-60 and round down to 1.
  EXPECT_EQ(console::to_single(exact(0x1000001000000001, -60)), 1 + 0x1p-23f);
}

TEST(Power, SquaresAndStops) {
  EXPECT_EQ(bits_of(console::power(e(2), 2)), bits_of(e(4)));
  // For the exponent 2 the result is base * base with one rounding to 64 bits.
  const Extended base = exact((std::uint64_t{1} << 40) + 1, -40);  // 1 + 2^-40
  // the 2^-80 term is rounded away
  EXPECT_EQ(bits_of(console::power(base, 2)), bits_of(exact((std::uint64_t{1} << 39) + 1, -39)));
  EXPECT_EQ(bits_of(console::power(e(3), 5)), bits_of(e(243)));
  EXPECT_EQ(bits_of(console::power(e(2), -3)), bits_of(e(0.125)));
  EXPECT_EQ(bits_of(console::power(e(-2), 3)), bits_of(e(-8)));
  EXPECT_EQ(bits_of(console::power(e(7), 0)), bits_of(e(1)));
  EXPECT_EQ(bits_of(console::power(e(0), 2)), bits_of(e(0)));
  EXPECT_EQ(stop_code_of([] { console::power(e(0), -1); }), console::kIllegalFunctionCall);
  EXPECT_EQ(stop_code_of([] { console::power(two_to(9000), 2); }), console::kOverflow);
  // power keeps flags of its own: a result in range leaves the caller's flags as found.
  console::clear_arithmetic_flags();
  console::power(e(1E-300), 2);
  EXPECT_EQ(console::arithmetic_flags(), 0u);
}

TEST(RoundDown, GreatestIntegerNotAbove) {
  struct Case {
    const char* name;
    Extended x, expected;
  };
  const Extended above_two_to_62 = exact(0x8000000000000001, -1);  // 2^62 + 0.5
  const Case cases[] = {
      {"1591.9", e(1591.9), e(1591)},
      {"-1.5", e(-1.5), e(-2)},
      {"3", e(3), e(3)},
      {"0.25", e(0.25), e(0)},
      {"-0.25", e(-0.25), e(-1)},
      {"2^62 + 0.5", above_two_to_62, two_to(62)},
      {"2^63 + 1", exact(0x8000000000000001, 0), exact(0x8000000000000001, 0)},
      {"-2^62 - 0.5", -above_two_to_62, Extended::from_int(-(std::int64_t{1} << 62) - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bits_of(console::round_down(c.x)), bits_of(c.expected));
  }
}

TEST(OneDecimalDown, TheCalculationsRounding) {
  // floor(159.19 * 10) / 10 for the single nearest to 159.19, stored: the single nearest 159.1.
  const float x = 159.19f;
  console::clear_arithmetic_flags();
  const float stored =
      console::to_single(console::round_down(Extended(x) * Extended(10.0f)) / Extended(10.0f));
  EXPECT_EQ(stored, 159.1f);
  EXPECT_EQ(console::format_number(stored), " 159.1");
}

TEST(StartProgram, TheArithmeticSettingIsInForceBeforeTheFirstStatement) {
  // Flags left by anything before start-up must not stop the program's first calculation.
  testing_support::FakeHost host;
  host.outside.stdout_terminal = false;
  console::raise_arithmetic_flags(float80::kDivideByZero | float80::kOverflow | float80::kInvalid);
  static float80::Flags flags_at_entry;
  flags_at_entry = float80::kAllFlags;
  const int status = console::start_program(host.console, [](console::Console&) {
    flags_at_entry = console::arithmetic_flags();
    console::end_program();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(flags_at_entry, 0u);
}

}  // namespace
