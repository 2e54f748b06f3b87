// Multiplication: the exact 128-bit product of the significands, rounded once.
#include "float80/internal.h"
#include "float80/wide.h"

namespace float80 {

namespace {

// Needs the top bit set in both significands, because the product is shifted by one place at most.
Value multiply_finite(const detail::Unpacked& a, const detail::Unpacked& b, Flags& flags) {
  const bool negative = a.negative != b.negative;
  detail::Wide product = detail::multiply_wide(a.significand, b.significand);
  // Two significands in [2^63, 2^64) give a product in [2^126, 2^128).
  int exponent = a.exponent + b.exponent - kExponentBias + 1;
  // Two operands of 1.0 have significands of 2^63 and the exponent kExponentBias: their product
  // 2^126 lacks the top bit, so it is doubled and the exponent drops from kExponentBias + 1 to
  // kExponentBias. The bit leaving low must enter high before low is shifted.
  if ((product.high & detail::kIntegerBit) == 0) {
    product.high = (product.high << 1) | (product.low >> 63);
    product.low <<= 1;
    --exponent;
  }
  return detail::round_and_pack(negative, exponent, product.high, product.low, flags);
}

Value multiply_special(Value a, Value b, Flags& flags) {
  const Kind kind_a = classify(a);
  const Kind kind_b = classify(b);
  Value result;
  if (detail::special_operands(a, b, kind_a, kind_b, flags, result)) return result;
  const bool negative = sign_bit(a) != sign_bit(b);
  const bool infinite = kind_a == Kind::kInfinity || kind_b == Kind::kInfinity;
  const bool zero = kind_a == Kind::kZero || kind_b == Kind::kZero;
  // Tested before the two lines below, or infinity times zero would come out as a signed infinity.
  if (infinite && zero) return detail::invalid(flags);
  if (infinite) return detail::signed_infinity(negative);
  if (zero) return detail::signed_zero(negative);
  return multiply_finite(detail::unpack(a), detail::unpack(b), flags);
}

}  // namespace

Value multiply(Value a, Value b, Flags& flags) {
  if (detail::is_normal(a) && detail::is_normal(b)) {
    return multiply_finite(detail::unpack(a), detail::unpack(b), flags);
  }
  return multiply_special(a, b, flags);
}

}  // namespace float80
