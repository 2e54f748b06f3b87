// What the operations share: the layout of an encoding, the unpacked form of a finite operand,
// the one rounding to 64 bits (pack.cpp) and the NaN rules (classify.cpp).
#pragma once

#include <bit>
#include <cstdint>

#include "float80/float80.h"

namespace float80::detail {

inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // of a rest: one half of the last place
inline constexpr std::uint16_t kSignBit = 0x8000;

constexpr std::uint16_t sign_of(bool negative) {
  return negative ? kSignBit : 0;
}
constexpr Value signed_zero(bool negative) {
  return from_bits(sign_of(negative), 0);
}
constexpr Value signed_infinity(bool negative) {
  return negative ? negate(kInfinity) : kInfinity;
}

// The fast path of every operation: a normal encoding (exponent 1..32766, integer bit set).
constexpr bool is_normal(Value a) {
  const auto exponent = static_cast<unsigned>(biased_exponent(a));
  return exponent - 1 < 0x7FFEu && (a.significand & kIntegerBit) != 0;
}
constexpr bool is_zero(Value a) {
  return biased_exponent(a) == 0 && a.significand == 0;
}

// A finite non-zero value as significand * 2^(exponent - 16383 - 63), the significand's top bit
// set. For a subnormal the exponent is below 1.
struct Unpacked {
  std::uint64_t significand;
  int exponent;
  bool negative;
};

// Precondition: classify(a) is kSubnormal or kNormal.
inline Unpacked unpack(Value a) {
  const bool negative = sign_bit(a);
  const int exponent = biased_exponent(a);
  if (exponent != 0) return {a.significand, exponent, negative};
  const int shift = std::countl_zero(a.significand);  // 0 for a pseudo-denormal
  return {a.significand << shift, 1 - shift, negative};
}

// Rounds (significand + rest / 2^64) * 2^(exponent - 16383 - 63) to the format, to nearest with
// ties to even; significand has its top bit set, exponent may lie outside the format's range.
// Too large: an infinity with overflow and inexact; too small: a subnormal or zero, with
// underflow when it is tiny after rounding and inexact.
Value round_and_pack(bool negative, int exponent, std::uint64_t significand, std::uint64_t rest,
                     Flags& flags);

// The rest that stands for a remainder r of a division by d (0 < r < d, or r = 0): it compares
// with kHalf as r / d compares with one half, and is zero only when r is.
inline std::uint64_t rest_of_remainder(std::uint64_t remainder, std::uint64_t divisor) {
  if (remainder == 0) return 0;
  const std::uint64_t to_divisor = divisor - remainder;
  if (remainder == to_divisor) return kHalf;
  return remainder > to_divisor ? kHalf | 1u : 1u;
}

// Whether kept + rest / 2^64 rounds up to kept + 1, to nearest with ties to even.
constexpr bool rounds_up(std::uint64_t kept, std::uint64_t rest) {
  return rest > kHalf || (rest == kHalf && (kept & 1u) != 0);
}

// Shifts significand:rest right by count (0 or more), ORing any bit that falls off the end into
// the last bit of rest, so that rest still compares with kHalf as the exact remainder does.
constexpr void shift_right_sticky(std::uint64_t& significand, std::uint64_t& rest, int count) {
  if (count == 0) return;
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

// Invalid operation: the default NaN.
inline Value invalid(Flags& flags) {
  flags |= kInvalid;
  return kDefaultNaN;
}

// The result of an operation on one NaN: made quiet, invalid when it was signalling.
Value quiet_nan(Value a, Flags& flags);

// The result of an operation on two operands, at least one of them a NaN and neither
// unsupported.
Value propagate_nan(Value a, Value b, Flags& flags);

// For the slow paths of the binary operations: the result when an operand is unsupported or a
// NaN (true, with result set), else false.
inline bool special_operands(Value a, Value b, Kind kind_a, Kind kind_b, Flags& flags, Value& result) {
  if (kind_a == Kind::kUnsupported || kind_b == Kind::kUnsupported) {
    result = invalid(flags);
    return true;
  }
  const auto nan = [](Kind k) { return k == Kind::kQuietNaN || k == Kind::kSignallingNaN; };
  if (nan(kind_a) || nan(kind_b)) {
    result = propagate_nan(a, b, flags);
    return true;
  }
  return false;
}

}  // namespace float80::detail
