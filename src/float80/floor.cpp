// floor: the fraction bits cleared, and for a negative value with a fraction one more added to
// the magnitude.
#include "float80/internal.h"

namespace float80 {

namespace {

Value floor_finite(Value a, Flags& flags) {
  const int unbiased = biased_exponent(a) - kExponentBias;
  if (biased_exponent(a) != 0 && unbiased >= 63) return a;  // no fraction bits
  const bool negative = sign_bit(a);
  if (biased_exponent(a) == 0 || unbiased < 0) {
    // Below one in magnitude (and not zero): +0 or -1.
    flags |= kInexact;
    return negative ? from_bits(detail::kSignBit | kExponentBias, detail::kIntegerBit) : from_bits(0, 0);
  }
  const std::uint64_t unit = std::uint64_t{1} << (63 - unbiased);
  const std::uint64_t fraction = a.significand & (unit - 1);
  if (fraction == 0) return a;
  flags |= kInexact;
  std::uint64_t significand = a.significand - fraction;
  std::uint16_t sign_exponent = a.sign_exponent;
  if (negative) {
    significand += unit;
    if (significand == 0) {  // carried out of the top: the next power of two
      significand = detail::kIntegerBit;
      ++sign_exponent;
    }
  }
  return from_bits(sign_exponent, significand);
}

}  // namespace

Value floor(Value a, Flags& flags) {
  switch (classify(a)) {
    case Kind::kUnsupported:
      return detail::invalid(flags);
    case Kind::kQuietNaN:
    case Kind::kSignallingNaN:
      return detail::quiet_nan(a, flags);
    case Kind::kZero:
    case Kind::kInfinity:
      return a;
    default:
      return floor_finite(a, flags);
  }
}

}  // namespace float80
