// Division: a 64-bit quotient of the significands from one 128 / 64-bit division, the remainder
// deciding the rounding.
#include "float80/internal.h"
#include "float80/wide.h"

namespace float80 {

namespace {

Value divide_finite(const detail::Unpacked& a, const detail::Unpacked& b, Flags& flags) {
  const bool negative = a.negative != b.negative;
  // The dividend a * 2^63 or a * 2^64, whichever puts the quotient in [2^63, 2^64).
  const bool not_below = a.significand >= b.significand;
  const std::uint64_t high = not_below ? a.significand >> 1 : a.significand;
  const std::uint64_t low = not_below ? a.significand << 63 : 0;
  std::uint64_t remainder = 0;
  const std::uint64_t quotient = detail::divide_wide(high, low, b.significand, remainder);
  const int exponent = a.exponent - b.exponent + kExponentBias - (not_below ? 0 : 1);
  return detail::round_and_pack(negative, exponent, quotient,
                                detail::rest_of_remainder(remainder, b.significand), flags);
}

Value divide_special(Value a, Value b, Flags& flags) {
  const Kind kind_a = classify(a);
  const Kind kind_b = classify(b);
  Value result;
  if (detail::special_operands(a, b, kind_a, kind_b, flags, result)) return result;
  const bool negative = sign_bit(a) != sign_bit(b);
  const Value infinity = detail::signed_infinity(negative);
  if (kind_a == Kind::kInfinity) return kind_b == Kind::kInfinity ? detail::invalid(flags) : infinity;
  if (kind_b == Kind::kInfinity) return detail::signed_zero(negative);
  if (kind_b == Kind::kZero) {
    if (kind_a == Kind::kZero) return detail::invalid(flags);
    flags |= kDivideByZero;
    return infinity;
  }
  if (kind_a == Kind::kZero) return detail::signed_zero(negative);
  return divide_finite(detail::unpack(a), detail::unpack(b), flags);
}

}  // namespace

Value divide(Value a, Value b, Flags& flags) {
  if (detail::is_normal(a) && detail::is_normal(b))
    return divide_finite(detail::unpack(a), detail::unpack(b), flags);
  return divide_special(a, b, flags);
}

}  // namespace float80
