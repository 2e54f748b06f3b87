// Each case as one call into float80, from raw bits to raw bits; no host floating point.
#include "float80/differential/software_side.h"

#include "float80/float80.h"

namespace float80_check {

namespace {

float80::Value in(const Bits80& x) {
  return float80::from_bits(x.sign_exponent, x.significand);
}

Bits80 out(float80::Value x) {
  return Bits80{x.sign_exponent, x.significand};
}

// Maps the library's enumerators to the suite's own codes, placed in the significand as a plain
// word, so that a comparison can be checked like any other result. kUnordered leaves the switch
// and shares the final return.
Bits80 ordering(float80::Ordering o) {
  switch (o) {
    case float80::Ordering::kLess:
      return Bits80{0, kLess};
    case float80::Ordering::kEqual:
      return Bits80{0, kEqual};
    case float80::Ordering::kGreater:
      return Bits80{0, kGreater};
    case float80::Ordering::kUnordered:
      break;
  }
  return Bits80{0, kUnordered};
}

// Both operands are converted up front, even for operations that read one or neither. The three
// conversions into float80 bypass them and take their source bits straight from c.a.significand.
Bits80 run(Op op, const Operands& c, float80::Flags& flags) {
  const float80::Value a = in(c.a);
  const float80::Value b = in(c.b);
  switch (op) {
    case Op::kAdd:
      return out(float80::add(a, b, flags));
    case Op::kSubtract:
      return out(float80::subtract(a, b, flags));
    case Op::kMultiply:
      return out(float80::multiply(a, b, flags));
    case Op::kDivide:
      return out(float80::divide(a, b, flags));
    case Op::kSquareRoot:
      return out(float80::square_root(a, flags));
    case Op::kNegate:
      return out(float80::negate(a));
    case Op::kFloor:
      return out(float80::floor(a, flags));
    case Op::kCompareQuiet:
      return ordering(float80::compare(a, b, flags));
    case Op::kCompareSignaling:
      return ordering(float80::compare_signalling(a, b, flags));
    case Op::kFromFloat:
      // A float pattern occupies the low 32 bits of the word; the cast drops the rest.
      return out(float80::from_float_bits(static_cast<std::uint32_t>(c.a.significand), flags));
    case Op::kFromDouble:
      return out(float80::from_double_bits(c.a.significand, flags));
    case Op::kFromInt64:
      // The word is read as two's complement, so 0x8000000000000000 becomes -2^63. This call takes
      // no flags, like negate, so the caller's flag word stays 0.
      return out(float80::from_int64(static_cast<std::int64_t>(c.a.significand)));
    case Op::kToFloat:
      return Bits80{0, float80::to_float_bits(a, flags)};
    case Op::kToDouble:
      return Bits80{0, float80::to_double_bits(a, flags)};
  }
  return {};
}

}  // namespace

Outcome float80_outcome(Op op, const Operands& operands) {
  // Starting from zero for each case keeps the flags of one case out of the next.
  float80::Flags flags = 0;
  const Bits80 value = run(op, operands, flags);
  return Outcome{value, flags};
}

}  // namespace float80_check
