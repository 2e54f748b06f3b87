// 64 x 64 -> 128-bit multiplication and 128 / 64-bit division for the operations. Two versions:
// "native" with the compiler's 128-bit integer, where it has one, and "portable" from 32-bit
// halves, compiled everywhere so that tests can hold the two against each other. The operations
// use the native one unless it is missing or FLOAT80_PORTABLE_WIDE is defined.
#pragma once

#include <bit>
#include <cstdint>

namespace float80::detail {

struct Wide {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

#if defined(__SIZEOF_INT128__)
namespace native {

inline Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

// (high * 2^64 + low) / divisor for high < divisor: the quotient, and the remainder in remainder.
inline std::uint64_t divide_wide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                 std::uint64_t& remainder) {
  const unsigned __int128 dividend = (static_cast<unsigned __int128>(high) << 64) | low;
  const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
  remainder = low - quotient * divisor;  // the true remainder is below 2^64: the low bits are it
  return quotient;
}

}  // namespace native
#endif

namespace portable {

inline Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kHalf = 0xFFFFFFFFu;
  const std::uint64_t a_low = a & kHalf;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & kHalf;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t high_high = a_high * b_high;
  // The middle column: at most three 32-bit numbers, so it cannot overflow.
  const std::uint64_t middle = (low_low >> 32) + (low_high & kHalf) + (high_low & kHalf);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & kHalf)};
}

// Long division in base 2^32 (two quotient digits), each digit estimated from the leading
// digits of the normalised divisor and corrected at most twice.
inline std::uint64_t quotient_digit(std::uint64_t partial, std::uint64_t next_digit, std::uint64_t divisor) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const std::uint64_t divisor_high = divisor >> 32;
  const std::uint64_t divisor_low = divisor & (kBase - 1);
  std::uint64_t digit = partial / divisor_high;
  std::uint64_t rest = partial - digit * divisor_high;
  while (digit >= kBase || digit * divisor_low > ((rest << 32) | next_digit)) {
    --digit;
    rest += divisor_high;
    if (rest >= kBase) break;
  }
  return digit;
}

inline std::uint64_t divide_wide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                 std::uint64_t& remainder) {
  const int shift = std::countl_zero(divisor);
  divisor <<= shift;
  const std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t bottom = low << shift;
  const std::uint64_t digit1 = bottom >> 32;
  const std::uint64_t digit0 = bottom & 0xFFFFFFFFu;

  const std::uint64_t quotient_high = quotient_digit(top, digit1, divisor);
  const std::uint64_t partial = ((top << 32) | digit1) - quotient_high * divisor;  // below divisor
  const std::uint64_t quotient_low = quotient_digit(partial, digit0, divisor);
  remainder = (((partial << 32) | digit0) - quotient_low * divisor) >> shift;
  return (quotient_high << 32) | quotient_low;
}

}  // namespace portable

#if defined(__SIZEOF_INT128__) && !defined(FLOAT80_PORTABLE_WIDE)
using native::divide_wide;
using native::multiply_wide;
#else
using portable::divide_wide;
using portable::multiply_wide;
#endif

}  // namespace float80::detail
