// The 80-bit extended binary floating-point format, in software: a sign, a 15-bit exponent biased
// by 16383 and a 64-bit significand whose top bit is the explicit integer bit. Every result is
// rounded to 64 bits, to nearest with ties to even, and the outcome of each operation is the same
// to the bit on every processor. This library uses no floating-point arithmetic of the host.
//
// The behaviour is that of an x87 floating-point unit in its default setting (64-bit precision,
// rounding to nearest, every exception masked), down to the flags and the odd encodings:
//  - Faults never trap: each operation ORs its exception flags into a Flags word the caller
//    owns, and gives the masked response (a default NaN, an infinity, a subnormal or zero).
//  - Underflow is flagged when a result is tiny and inexact. Tiny means that the result, rounded
//    to the destination's precision as if the exponent range were unbounded, lies below the
//    smallest normal magnitude. An exact tiny result raises nothing.
//  - NaN results: an invalid operation gives the default NaN (sign set, significand
//    0xC000000000000000). An operand that is a NaN gives a NaN: a quiet NaN before a signalling
//    one, else the one with the larger significand, and of two with equal significands the
//    positive one; a signalling NaN is made quiet (bit 62 set) and raises invalid.
//  - Encodings that no correct operation produces: a pseudo-denormal (exponent 0, integer bit
//    set) is a valid operand worth significand * 2^-16445. An unnormal (exponent 1..32766,
//    integer bit clear, zero significand included), a pseudo-infinity and a pseudo-NaN (exponent
//    32767, integer bit clear) are unsupported: an operation on one raises invalid and gives the
//    default NaN, before any NaN rule.
#pragma once

#include <cstdint>

namespace float80 {

// One encoding of the format. The value of a finite encoding with biased exponent e is
// significand * 2^(max(e, 1) - 16383 - 63).
struct Value {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;  // bit 15 the sign, bits 0..14 the biased exponent
};

inline constexpr int kExponentBias = 16383;
inline constexpr std::uint16_t kMaxBiasedExponent = 0x7FFF;  // infinities and NaNs

// Exception flags, ORed into the caller's word and never cleared by an operation. The bit values
// are those of the x87 status word, so the two can be compared directly.
using Flags = std::uint32_t;
inline constexpr Flags kInvalid = 0x01;
inline constexpr Flags kDivideByZero = 0x04;
inline constexpr Flags kOverflow = 0x08;
inline constexpr Flags kUnderflow = 0x10;
inline constexpr Flags kInexact = 0x20;
inline constexpr Flags kAllFlags = kInvalid | kDivideByZero | kOverflow | kUnderflow | kInexact;

// Encodings.
constexpr Value from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return Value{significand, sign_exponent};
}
constexpr bool sign_bit(Value a) {
  return (a.sign_exponent & 0x8000u) != 0;
}
constexpr int biased_exponent(Value a) {
  return a.sign_exponent & 0x7FFF;
}
// True when both are the same encoding (not numeric equality: +0 and -0 differ, a NaN is the
// same as itself).
constexpr bool same_encoding(Value a, Value b) {
  return a.significand == b.significand && a.sign_exponent == b.sign_exponent;
}

inline constexpr Value kDefaultNaN = from_bits(0xFFFF, 0xC000000000000000);
inline constexpr Value kInfinity = from_bits(0x7FFF, 0x8000000000000000);
inline constexpr Value kLargest = from_bits(0x7FFE, 0xFFFFFFFFFFFFFFFF);

enum class Kind {
  kZero,
  kSubnormal,  // a denormal or a pseudo-denormal
  kNormal,
  kInfinity,
  kQuietNaN,
  kSignallingNaN,
  kUnsupported,  // unnormal, pseudo-infinity, pseudo-NaN
};
Kind classify(Value a);
bool is_finite(Value a);  // zero, subnormal or normal
bool is_nan(Value a);     // quiet or signalling

// Arithmetic, each result rounded once to 64 bits. Invalid: infinity minus infinity, zero times
// infinity, 0/0, infinity/infinity, the square root of a value below -0; divide-by-zero: a finite
// non-zero value over zero. Overflow gives an infinity (with inexact), and an exact zero sum of
// operands of opposite signs is +0. The square root of -0 is -0.
Value add(Value a, Value b, Flags& flags);
Value subtract(Value a, Value b, Flags& flags);  // a - b
Value multiply(Value a, Value b, Flags& flags);
Value divide(Value a, Value b, Flags& flags);  // a / b
Value square_root(Value a, Flags& flags);

// The sign changed or cleared, on every encoding, NaNs included; no flags.
constexpr Value negate(Value a) {
  return from_bits(static_cast<std::uint16_t>(a.sign_exponent ^ 0x8000u), a.significand);
}
constexpr Value absolute(Value a) {
  return from_bits(static_cast<std::uint16_t>(a.sign_exponent & 0x7FFFu), a.significand);
}

// The greatest integer not above a, as the x87 rounds to an integer with rounding toward minus
// infinity: inexact when a was not an integer; the sign of a zero is kept; -0.25 gives -1;
// infinities as they are; NaN rules as above.
Value floor(Value a, Flags& flags);

// Comparison by value: +0 equals -0, a pseudo-denormal equals the normal of the same value.
// A NaN or an unsupported operand makes the pair unordered. compare raises invalid only for a
// signalling NaN or an unsupported operand (as an unordered compare), compare_signalling for any
// NaN as well (as an ordered compare, which the relational operators < <= > >= stand for).
enum class Ordering { kLess, kEqual, kGreater, kUnordered };
Ordering compare(Value a, Value b, Flags& flags);
Ordering compare_signalling(Value a, Value b, Flags& flags);

// Exact conversions. A signalling NaN becomes quiet and raises invalid; a NaN keeps its sign and
// payload (moved to the top of the 64-bit significand); subnormal floats and doubles become
// normal extended values.
Value from_float(float x, Flags& flags);
Value from_double(double x, Flags& flags);
Value from_float_bits(std::uint32_t bits, Flags& flags);
Value from_double_bits(std::uint64_t bits, Flags& flags);
Value from_int64(std::int64_t x);

// Conversions with one rounding, to nearest with ties to even, to the 24-bit or 53-bit
// significand: subnormal results and zero where the value is too small (underflow as above),
// an infinity with overflow and inexact where it is too large. A NaN keeps its sign and the top
// bits of its payload (made quiet; a signalling one raises invalid); an unsupported encoding
// gives the format's default NaN with invalid.
float to_float(Value a, Flags& flags);
double to_double(Value a, Flags& flags);
std::uint32_t to_float_bits(Value a, Flags& flags);
std::uint64_t to_double_bits(Value a, Flags& flags);

}  // namespace float80
