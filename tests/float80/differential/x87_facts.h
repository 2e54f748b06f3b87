// The x87's rules, each shown by a case whose outcome is worked out by hand from the values of
// its operands. Measured on this project's x86-64 build machine (AMD EPYC), default control word
// 0x037F; the denormal-operand flag is not among the five. The suite relies on these rules: they
// are checked on the x87 itself and on float80, through expect_follows_facts.
#pragma once

#include <gtest/gtest.h>

#include "float80/differential/cases.h"

namespace float80_check {

// An aggregate filled by position, so the order of the members is the order in every row of
// kFacts.
struct Fact {
  // Shown through SCOPED_TRACE when the fact fails, so it should identify the row by itself.
  const char* name;
  Op op;
  // The first operand, or the raw source bits for a conversion into the format: kFromFloat,
  // kFromDouble and kFromInt64 read only its significand, which is why those rows build it with
  // word.
  Bits80 a;
  // The second operand, left as {} where the operation takes one. Order matters for more than
  // subtraction and division: the NaN rows use it to show that rank comes before size. Quiet
  // 0xC000000000000001 wins over signalling 0x8000000000000002, although the latter would be the
  // larger, 0xC000000000000002, once made quiet.
  Bits80 b;
  // The result bits and the whole set of flags, so a flag too many fails the fact as surely as one
  // too few. At the top of the float range, the tie gives 0x7F800000 with kOverflow | kInexact,
  // while the operand one significand unit lower gives 0x7F7FFFFF with kInexact alone.
  Outcome expected;
};

namespace facts {

// States that a row expects no flag at all; it is a claim that gets checked, not a flag left open.
inline constexpr unsigned kNone = 0;

// Takes the sign in bit 15 and the exponent, biased by 16383, in the low 15 bits. The significand
// carries its integer bit explicitly at bit 63, so for a nonzero exponent field e below 0x7FFF the
// magnitude is significand * 2^(e - 16446). For example -2^63 has the field 16383 + 63 = 0x403E,
// and with the sign 0xC03E.
constexpr Bits80 x(std::uint16_t sign_exponent, std::uint64_t significand) {
  // Nothing is checked or normalised here, which lets the table spell encodings such as the
  // unnormal x(0x3FFF, 0x4000000000000000), whose integer bit is clear.
  return Bits80{sign_exponent, significand};
}
// For operands and results that are not 80-bit values: float, double and int64 patterns and
// comparison codes. So word(1) as a kFromFloat operand means the float pattern 1, or 2^-149, and
// its expected exponent field is 0x3FFF - 149 = 0x3F6A.
constexpr Bits80 word(std::uint64_t bits) {
  return Bits80{0, bits};
}

// The exponent field equals the bias, so the value is 2^63 * 2^-63. Divided by the smallest
// subnormal it gives 2^16445, past the largest exponent, 16383, hence the overflow row.
inline constexpr Bits80 kOne = x(0x3FFF, 0x8000000000000000);
// Multiplying by this changes only the exponent, so any inexactness in those products comes from
// the subnormal grid and not from the multiplication. The smallest normal times it just moves the
// significand bit down one place, to 0x4000000000000000 under exponent field 0, which is exact.
inline constexpr Bits80 kHalf = x(0x3FFE, 0x8000000000000000);
// The integer bit must be set: the same exponent field with a zero significand is a
// pseudo-infinity, which the table expects to be refused as invalid.
inline constexpr Bits80 kInfinity = x(0x7FFF, 0x8000000000000000);
// Negative, with the integer bit and the quiet bit, bit 62, set and no other payload. Bit 62 is
// also what turns a signalling NaN quiet in the expected results, as 0x8000000000000001 becomes
// 0xC000000000000001.
inline constexpr Bits80 kDefaultNaN = x(0xFFFF, 0xC000000000000000);
// Exponent field 1 gives 2^(1 - 16383) = 2^-16382, the border below which a result counts as tiny.
inline constexpr Bits80 kSmallestNormal = x(0x0001, 0x8000000000000000);
// Field 0 is scaled like field 1, so this is 2^63 * 2^-16445 = 2^-16382. Value and bits differ in
// what they show: a comparison must call it equal to kSmallestNormal, while arithmetic must return
// the other encoding. Its square root halves the exponent to -8191, giving the field 16383 - 8191
// = 0x2000.
inline constexpr Bits80 kPseudoDenormal = x(0x0000, 0x8000000000000000);  // the smallest normal's value

// The first two rows pin down when tininess is judged. In the first, 1 - 2^-126 rounds to 1 at 64
// bits, so the result reaches 2^-16382 and only kInexact is raised. In the second, 1 - 2^-64 fits
// in 64 bits and stays below the border, so it is tiny; in units of 2^-16445 it is 2^63 - 1/2, a
// tie that goes to the even 2^63. Both return the same bits, and only the flags tell them apart.
inline const Fact kFacts[] = {
    // Underflow, masked: flagged only for a tiny and inexact result, and tiny is judged after
    // rounding to 64 bits as if the exponent were unbounded.
    {"(1 - 2^-63) (1 + 2^-63) 2^-16382 = (1 - 2^-126) 2^-16382: tiny before rounding only",
     Op::kMultiply,
     x(0x3FFE, 0xFFFFFFFFFFFFFFFE),
     x(0x0001, 0x8000000000000001),
     {kSmallestNormal, kInexact}},
    {"(1 - 2^-64) 2^-16382 is exact in 64 bits, so tiny; the subnormal grid rounds it up (a tie)",
     Op::kMultiply,
     x(0x0001, 0xFFFFFFFFFFFFFFFF),
     kHalf,
     {kSmallestNormal, kUnderflow | kInexact}},
    {"an exact subnormal product raises nothing",
     Op::kMultiply,
     kSmallestNormal,
     kHalf,
     {x(0x0000, 0x4000000000000000), kNone}},
    {"(1 + 2^-63) 2^-16383 is a tie on the subnormal grid, to even",
     Op::kMultiply,
     x(0x0001, 0x8000000000000001),
     kHalf,
     {x(0x0000, 0x4000000000000000), kUnderflow | kInexact}},
    {"(1 - 2^-26) 2^-126 to float: 2^-126 after rounding to 24 bits, not tiny",
     Op::kToFloat,
     x(0x3F80, 0xFFFFFFC000000000),
     {},
     {word(0x00800000), kInexact}},
    {"(1 - 2^-24) 2^-126 to float: exact in 24 bits, tiny; rounded up on the subnormal grid",
     Op::kToFloat,
     x(0x3F80, 0xFFFFFF0000000000),
     {},
     {word(0x00800000), kUnderflow | kInexact}},
    {"2^-127 to float is an exact subnormal",
     Op::kToFloat,
     x(0x3F80, 0x8000000000000000),
     {},
     {word(0x00400000), kNone}},
    {"(1 - 2^-53) 2^-1022 to double: tiny, rounded up",
     Op::kToDouble,
     x(0x3C00, 0xFFFFFFFFFFFFF800),
     {},
     {word(0x0010000000000000), kUnderflow | kInexact}},
    {"(1 - 2^-54) 2^-1022 to double: not tiny after rounding",
     Op::kToDouble,
     x(0x3C00, 0xFFFFFFFFFFFFFC00),
     {},
     {word(0x0010000000000000), kInexact}},
    {"a pseudo-denormal to double is far below the smallest subnormal",
     Op::kToDouble,
     kPseudoDenormal,
     {},
     {word(0), kUnderflow | kInexact}},

    // Overflow, masked: an infinity, with inexact.
    {"2^16383 * 2",
     Op::kMultiply,
     x(0x7FFE, 0x8000000000000000),
     x(0x4000, 0x8000000000000000),
     {kInfinity, kOverflow | kInexact}},
    {"1 / 2^-16445", Op::kDivide, kOne, x(0x0000, 1), {kInfinity, kOverflow | kInexact}},
    {"(2 - 2^-24) 2^127 to float is the tie above the largest float: to even, 2^128",
     Op::kToFloat,
     x(0x407E, 0xFFFFFF8000000000),
     {},
     {word(0x7F800000), kOverflow | kInexact}},
    {"just below that tie: the largest float",
     Op::kToFloat,
     x(0x407E, 0xFFFFFF7FFFFFFFFF),
     {},
     {word(0x7F7FFFFF), kInexact}},

    // Invalid operations give the default NaN, negative; division by zero an infinity.
    {"0 / 0", Op::kDivide, x(0, 0), x(0, 0), {kDefaultNaN, kInvalid}},
    {"1 / 0", Op::kDivide, kOne, x(0, 0), {kInfinity, kDivideByZero}},
    {"infinity / 0 is infinity, no flag", Op::kDivide, kInfinity, x(0, 0), {kInfinity, kNone}},
    {"infinity - infinity", Op::kSubtract, kInfinity, kInfinity, {kDefaultNaN, kInvalid}},
    {"infinity * 0", Op::kMultiply, kInfinity, x(0, 0), {kDefaultNaN, kInvalid}},
    {"sqrt(-1)", Op::kSquareRoot, x(0xBFFF, 0x8000000000000000), {}, {kDefaultNaN, kInvalid}},
    {"sqrt(-0) = -0", Op::kSquareRoot, x(0x8000, 0), {}, {x(0x8000, 0), kNone}},

    // Signed zeros of exact sums.
    {"1 + -1 = +0", Op::kAdd, kOne, x(0xBFFF, 0x8000000000000000), {x(0, 0), kNone}},
    {"-0 + -0 = -0", Op::kAdd, x(0x8000, 0), x(0x8000, 0), {x(0x8000, 0), kNone}},
    {"-0 + +0 = +0", Op::kAdd, x(0x8000, 0), x(0, 0), {x(0, 0), kNone}},

    // Pseudo-denormals are read as significand * 2^-16445, the value of exponent 1.
    {"pseudo-denormal + 0 is normalised", Op::kAdd, kPseudoDenormal, x(0, 0), {kSmallestNormal, kNone}},
    {"pseudo-denormal + itself = 2^-16381",
     Op::kAdd,
     kPseudoDenormal,
     kPseudoDenormal,
     {x(0x0002, 0x8000000000000000), kNone}},
    {"pseudo-denormal equals the smallest normal",
     Op::kCompareQuiet,
     kPseudoDenormal,
     kSmallestNormal,
     {word(kEqual), kNone}},
    {"sqrt of a pseudo-denormal: 2^-8191",
     Op::kSquareRoot,
     kPseudoDenormal,
     {},
     {x(0x2000, 0x8000000000000000), kNone}},
    {"floor of a pseudo-denormal", Op::kFloor, kPseudoDenormal, {}, {x(0, 0), kInexact}},
    {"floor of a negative pseudo-denormal",
     Op::kFloor,
     x(0x8000, 0x8000000000000000),
     {},
     {x(0xBFFF, 0x8000000000000000), kInexact}},

    // Unnormals, pseudo-infinities and pseudo-NaNs are refused: invalid, the default NaN, before
    // any NaN rule; only the sign change takes them as they are.
    {"unnormal + 1", Op::kAdd, x(0x3FFF, 0x4000000000000000), kOne, {kDefaultNaN, kInvalid}},
    {"pseudo-zero * 1", Op::kMultiply, x(0x3FFF, 0), kOne, {kDefaultNaN, kInvalid}},
    {"pseudo-infinity + 1", Op::kAdd, x(0x7FFF, 0), kOne, {kDefaultNaN, kInvalid}},
    {"pseudo-NaN + 1", Op::kAdd, x(0x7FFF, 1), kOne, {kDefaultNaN, kInvalid}},
    {"quiet NaN + unnormal",
     Op::kAdd,
     x(0x7FFF, 0xC000000000000002),
     x(0x3FFF, 0x4000000000000000),
     {kDefaultNaN, kInvalid}},
    {"infinity * unnormal", Op::kMultiply, kInfinity, x(0x3FFF, 0x4000000000000000), {kDefaultNaN, kInvalid}},
    {"floor of an unnormal", Op::kFloor, x(0x3FFF, 0x4000000000000000), {}, {kDefaultNaN, kInvalid}},
    {"unnormal to float: the float default NaN",
     Op::kToFloat,
     x(0x3FFF, 0x4000000000000000),
     {},
     {word(0xFFC00000), kInvalid}},
    {"compare with an unnormal", Op::kCompareQuiet, x(0x3FFF, 0), x(0, 0), {word(kUnordered), kInvalid}},
    {"negate a pseudo-NaN", Op::kNegate, x(0x7FFF, 1), {}, {x(0xFFFF, 1), kNone}},
    {"negate a signalling NaN",
     Op::kNegate,
     x(0x7FFF, 0x8000000000000001),
     {},
     {x(0xFFFF, 0x8000000000000001), kNone}},

    // NaN operands: a quiet NaN before a signalling one, else the larger significand, and of equal
    // significands the positive one; a signalling NaN is made quiet and raises invalid.
    {"two quiet NaNs: the larger significand",
     Op::kAdd,
     x(0x7FFF, 0xC000000000000001),
     x(0x7FFF, 0xC000000000000002),
     {x(0x7FFF, 0xC000000000000002), kNone}},
    {"the same, the other way round",
     Op::kDivide,
     x(0x7FFF, 0xC000000000000002),
     x(0x7FFF, 0xC000000000000001),
     {x(0x7FFF, 0xC000000000000002), kNone}},
    {"equal significands: the positive one",
     Op::kMultiply,
     x(0xFFFF, 0xC000000000000001),
     x(0x7FFF, 0xC000000000000001),
     {x(0x7FFF, 0xC000000000000001), kNone}},
    {"signalling then quiet: the quiet one",
     Op::kAdd,
     x(0x7FFF, 0x8000000000000001),
     x(0x7FFF, 0xC000000000000002),
     {x(0x7FFF, 0xC000000000000002), kInvalid}},
    {"quiet then signalling: the quiet one, though smaller once quiet",
     Op::kSubtract,
     x(0x7FFF, 0xC000000000000001),
     x(0x7FFF, 0x8000000000000002),
     {x(0x7FFF, 0xC000000000000001), kInvalid}},
    {"two signalling NaNs, equal significands: the positive, made quiet",
     Op::kAdd,
     x(0x7FFF, 0x8000000000000002),
     x(0xFFFF, 0x8000000000000002),
     {x(0x7FFF, 0xC000000000000002), kInvalid}},
    {"a negative signalling NaN with a value",
     Op::kDivide,
     x(0xFFFF, 0x8000000000000001),
     kOne,
     {x(0xFFFF, 0xC000000000000001), kInvalid}},
    {"floor of a signalling NaN",
     Op::kFloor,
     x(0x7FFF, 0x8000000000000001),
     {},
     {x(0x7FFF, 0xC000000000000001), kInvalid}},
    {"compare_quiet with a quiet NaN",
     Op::kCompareQuiet,
     x(0x7FFF, 0xC000000000000001),
     kOne,
     {word(kUnordered), kNone}},
    {"compare_quiet with a signalling NaN",
     Op::kCompareQuiet,
     x(0x7FFF, 0x8000000000000001),
     kOne,
     {word(kUnordered), kInvalid}},
    {"compare_signaling with a quiet NaN",
     Op::kCompareSignaling,
     x(0x7FFF, 0xC000000000000001),
     kOne,
     {word(kUnordered), kInvalid}},
    {"a float signalling NaN: quiet, payload at the top",
     Op::kFromFloat,
     word(0x7F800001),
     {},
     {x(0x7FFF, 0xC000010000000000), kInvalid}},
    {"a double signalling NaN",
     Op::kFromDouble,
     word(0x7FF0000000000001),
     {},
     {x(0x7FFF, 0xC000000000000800), kInvalid}},
    {"a quiet NaN to float keeps the payload's top bits only",
     Op::kToFloat,
     x(0x7FFF, 0xC000000000000123),
     {},
     {word(0x7FC00000), kNone}},
    {"a signalling NaN to double",
     Op::kToDouble,
     x(0x7FFF, 0x8000000000000123),
     {},
     {word(0x7FF8000000000000), kInvalid}},

    // Floor rounds toward minus infinity, inexact when it moved.
    {"floor(0.5) = +0", Op::kFloor, kHalf, {}, {x(0, 0), kInexact}},
    {"floor(-0.5) = -1",
     Op::kFloor,
     x(0xBFFE, 0x8000000000000000),
     {},
     {x(0xBFFF, 0x8000000000000000), kInexact}},
    {"floor(-0) = -0", Op::kFloor, x(0x8000, 0), {}, {x(0x8000, 0), kNone}},
    {"floor(-1.5) = -2: the carry makes the next power of two",
     Op::kFloor,
     x(0xBFFF, 0xC000000000000000),
     {},
     {x(0xC000, 0x8000000000000000), kInexact}},
    {"floor(2^63 - 0.5) = 2^63 - 1: the largest value with a fraction bit",
     Op::kFloor,
     x(0x403D, 0xFFFFFFFFFFFFFFFF),
     {},
     {x(0x403D, 0xFFFFFFFFFFFFFFFE), kInexact}},

    // Comparisons by value.
    {"+0 equals -0", Op::kCompareSignaling, x(0, 0), x(0x8000, 0), {word(kEqual), kNone}},
    {"-2^-16445 is below +0", Op::kCompareQuiet, x(0x8000, 1), x(0, 0), {word(kLess), kNone}},
    {"-infinity is below the most negative finite value",
     Op::kCompareSignaling,
     x(0xFFFF, 0x8000000000000000),
     x(0xFFFE, 0xFFFFFFFFFFFFFFFF),
     {word(kLess), kNone}},

    // Conversions in: exact, subnormals normalised.
    {"the smallest float subnormal, 2^-149",
     Op::kFromFloat,
     word(1),
     {},
     {x(0x3F6A, 0x8000000000000000), kNone}},
    {"the most negative int64, -2^63",
     Op::kFromInt64,
     word(0x8000000000000000),
     {},
     {x(0xC03E, 0x8000000000000000), kNone}},
    {"int64 zero is +0", Op::kFromInt64, word(0), {}, {x(0, 0), kNone}},
};

}  // namespace facts

using facts::kFacts;

// Expects outcome to give every fact's expected result, a failure naming its fact.
inline void expect_follows_facts(Outcome (*outcome)(Op, const Operands&)) {
  // EXPECT_TRUE does not leave the function, so one run reports every fact that fails.
  for (const Fact& f : kFacts) {
    // The trace lasts until the end of this pass of the loop, so a failure carries the name of its
    // own fact only.
    SCOPED_TRACE(f.name);
    // The side to test comes in as a plain function pointer; float80_outcome fits it directly.
    const Outcome got = outcome(f.op, Operands{f.a, f.b});
    // The operation's output kind goes to describe because the same Bits80 holds an 80-bit value
    // after kAdd but a float pattern after kToFloat.
    EXPECT_TRUE(got == f.expected) << "expected " << describe(info(f.op).output, f.expected) << ", got "
                                   << describe(info(f.op).output, got);
  }
}

}  // namespace float80_check
