// The vocabulary the conformance suite shares: an operand or result as raw bits, the operations
// under test, the five sticky flags as one word, and the text a difference is printed as.
// Nothing here depends on the host's floating point.
#pragma once

#include <cstdint>
#include <string>

namespace float80_check {

// An 80-bit extended value as stored: sign and 15-bit biased exponent in the high 16 bits, then
// the 64-bit significand with its explicit integer bit (bit 63).
struct Bits80 {
  std::uint16_t sign_exponent = 0;
  std::uint64_t significand = 0;
  friend bool operator==(const Bits80&, const Bits80&) = default;
};

// The five sticky flags, with the bit values of the x87 status word (0x02 there is the
// denormal-operand flag, which is not one of them).
enum Flag : unsigned {
  kInvalid = 0x01,
  kDivideByZero = 0x04,
  kOverflow = 0x08,
  kUnderflow = 0x10,
  kInexact = 0x20,
};
inline constexpr unsigned kFiveFlags = kInvalid | kDivideByZero | kOverflow | kUnderflow | kInexact;

enum class Op : std::uint8_t {
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kSquareRoot,
  kNegate,
  kFloor,
  kCompareQuiet,      // equality: raises invalid only for a signalling NaN
  kCompareSignaling,  // ordering (<, <=, >, >=): raises invalid for any NaN
  kFromFloat,
  kFromDouble,
  kFromInt64,
  kToFloat,
  kToDouble,
};
inline constexpr Op kAllOps[] = {
    Op::kAdd,        Op::kSubtract,  Op::kMultiply,     Op::kDivide,           Op::kSquareRoot,
    Op::kNegate,     Op::kFloor,     Op::kCompareQuiet, Op::kCompareSignaling, Op::kFromFloat,
    Op::kFromDouble, Op::kFromInt64, Op::kToFloat,      Op::kToDouble};

// What an operation reads and what it delivers.
enum class Kind : std::uint8_t { kExtended, kFloat, kDouble, kInt64, kOrdering };

struct OpInfo {
  const char* name;
  int operands;  // 1 or 2
  Kind input;
  Kind output;
};
OpInfo info(Op op);

// The operands of one case. An operand that is not an extended value (a float, a double or an
// int64 to convert) is held in the low bits of a.significand.
struct Operands {
  Bits80 a;
  Bits80 b;
};

// The result of a comparison.
enum Ordering : std::uint64_t { kLess = 0, kEqual = 1, kGreater = 2, kUnordered = 3 };

// The result of one case and the flags it raised. A float, double or ordering result is held in
// the low bits of value.significand, with value.sign_exponent zero.
struct Outcome {
  Bits80 value;
  unsigned flags = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// "0x3FFF:8000000000000000", "0x3F800000", "less", as the kind is written.
std::string describe(Kind kind, const Bits80& value);
// "invalid|inexact", or "none".
std::string describe_flags(unsigned flags);
// "0x3FFF:8000000000000000 flags 0x20 (inexact)".
std::string describe(Kind kind, const Outcome& outcome);
// One line that reproduces a difference: the operation, the operands, both outcomes with their
// flag words in hex and by name.
std::string describe_difference(Op op, const Operands& operands, const Outcome& x87, const Outcome& software);

}  // namespace float80_check
