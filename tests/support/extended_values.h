// Extended values for the tests, written exactly as a significand times a power of two and built
// straight from the encoding (not by the arithmetic under test), and their bits for comparing.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>
#include <stdexcept>

#include "console/extended.h"

namespace testing_support {

// significand * 2^exponent, which must be representable exactly (normal or subnormal).
inline console::Extended exact(std::uint64_t significand, int exponent) {
  if (significand == 0) return console::Extended();
  const int shift = std::countl_zero(significand);
  const std::uint64_t normalised = significand << shift;
  const int biased = 16383 + 63 - shift + exponent;
  if (biased >= 1) {
    if (biased >= 0x7FFF) throw std::invalid_argument("beyond the extended range");
    return console::Extended(float80::from_bits(static_cast<std::uint16_t>(biased), normalised));
  }
  if (1 - biased >= 64 || (normalised & ((std::uint64_t{1} << (1 - biased)) - 1)) != 0) {
    throw std::invalid_argument("not a subnormal extended value");
  }
  return console::Extended(float80::from_bits(0, normalised >> (1 - biased)));
}

inline console::Extended two_to(int exponent) {
  return exact(1, exponent);
}

// The encoding, compared bit for bit and printed in hexadecimal.
struct Bits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  friend bool operator==(const Bits&, const Bits&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Bits& b) {
    return out << std::hex << b.sign_exponent << ":" << b.significand << std::dec;
  }
};

inline Bits bits_of(console::Extended x) {
  return {x.raw().sign_exponent, x.raw().significand};
}

}  // namespace testing_support
