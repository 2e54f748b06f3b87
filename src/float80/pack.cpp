// The one rounding of every result to the format: to nearest with ties to even at 64 bits, with
// overflow to an infinity and gradual underflow to the subnormals.
#include "float80/internal.h"

namespace float80::detail {

namespace {

Value round_tiny(bool negative, int exponent, std::uint64_t significand, std::uint64_t rest, Flags& flags) {
  // Tiny after rounding: only a value that rounds up, at 64 bits, out of the binade just below
  // the smallest normal is not.
  const bool tiny = !(exponent == 0 && significand == ~std::uint64_t{0} && rest >= kHalf);
  shift_right_sticky(significand, rest, 1 - exponent);
  if (rest != 0) {
    flags |= tiny ? kInexact | kUnderflow : kInexact;
    if (rounds_up(significand, rest)) ++significand;  // at most 2^63: then the smallest normal
  }
  const auto biased = static_cast<std::uint16_t>(significand >> 63);
  return from_bits(static_cast<std::uint16_t>(sign_of(negative) | biased), significand);
}

}  // namespace

Value round_and_pack(bool negative, int exponent, std::uint64_t significand, std::uint64_t rest,
                     Flags& flags) {
  if (exponent < 1) return round_tiny(negative, exponent, significand, rest, flags);
  if (rest != 0) {
    flags |= kInexact;
    if (rounds_up(significand, rest) && ++significand == 0) {
      significand = kIntegerBit;
      ++exponent;
    }
  }
  if (exponent >= kMaxBiasedExponent) {
    flags |= kOverflow | kInexact;
    return signed_infinity(negative);
  }
  return from_bits(static_cast<std::uint16_t>(sign_of(negative) | exponent), significand);
}

}  // namespace float80::detail
