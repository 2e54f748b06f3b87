// The one rounding of every result to the format: to nearest with ties to even at 64 bits, with
// overflow to an infinity and gradual underflow to the subnormals.
#include "float80/internal.h"

namespace float80::detail {

namespace {

constexpr bool rounds_up(std::uint64_t significand, std::uint64_t rest) {
  return rest > kHalf || (rest == kHalf && (significand & 1u) != 0);
}

// Shifts significand:rest right by count (1 or more), ORing what falls off into the last bit of
// rest, so that rest still compares with kHalf as the exact remainder does.
void shift_right_sticky(std::uint64_t& significand, std::uint64_t& rest, int count) {
  if (count < 64) {
    const std::uint64_t lost = rest << (64 - count);
    rest = (significand << (64 - count)) | (rest >> count) | (lost != 0 ? 1u : 0u);
    significand >>= count;
  } else if (count == 64) {
    rest = significand | (rest != 0 ? 1u : 0u);
    significand = 0;
  } else {
    const bool lost = count >= 128 ? (significand | rest) != 0 : ((significand << (128 - count)) | rest) != 0;
    rest = (count >= 128 ? 0 : significand >> (count - 64)) | (lost ? 1u : 0u);
    significand = 0;
  }
}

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
    return negative ? negate(kInfinity) : kInfinity;
  }
  return from_bits(static_cast<std::uint16_t>(sign_of(negative) | exponent), significand);
}

}  // namespace float80::detail
