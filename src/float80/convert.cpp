// Conversions between the extended format and float, double and int64. The host's float and
// double are only ever read and written as bit patterns (with the compiler's bit cast, which
// std::bit_cast is made of, since not every standard library in use has std::bit_cast).
#include <bit>

#include "float80/internal.h"

namespace float80 {

namespace {

using detail::kIntegerBit;
using detail::kQuietBit;
using detail::rounds_up;

// An IEEE binary interchange format narrower than the extended one.
struct Narrow {
  int fraction_bits;  // stored significand bits, without the hidden bit
  int exponent_bits;
  int bias() const { return (1 << (exponent_bits - 1)) - 1; }
  int max_exponent() const { return (1 << exponent_bits) - 1; }
  std::uint64_t fraction_mask() const { return (std::uint64_t{1} << fraction_bits) - 1; }
  std::uint64_t sign_bit() const { return std::uint64_t{1} << (fraction_bits + exponent_bits); }
  std::uint64_t quiet_bit() const { return std::uint64_t{1} << (fraction_bits - 1); }
  std::uint64_t infinity() const { return static_cast<std::uint64_t>(max_exponent()) << fraction_bits; }
};

constexpr Narrow kSingle{23, 8};
constexpr Narrow kDouble{52, 11};

Value widen(std::uint64_t bits, const Narrow& format, Flags& flags) {
  const std::uint16_t sign = detail::sign_of((bits & format.sign_bit()) != 0);
  const auto exponent =
      static_cast<int>((bits >> format.fraction_bits) & static_cast<unsigned>(format.max_exponent()));
  const std::uint64_t fraction = bits & format.fraction_mask();
  const int to_top = 63 - format.fraction_bits;  // moves the fraction under the integer bit
  if (exponent == format.max_exponent()) {
    if (fraction != 0 && (fraction & format.quiet_bit()) == 0) flags |= kInvalid;
    const std::uint64_t quiet = fraction != 0 ? kQuietBit : 0;
    return from_bits(sign | kMaxBiasedExponent, kIntegerBit | (fraction << to_top) | quiet);
  }
  if (exponent == 0) {
    if (fraction == 0) return from_bits(sign, 0);
    // fraction * 2^(1 - bias - fraction_bits), normalised.
    const int shift = std::countl_zero(fraction);
    const int biased = kExponentBias + 63 + 1 - format.bias() - format.fraction_bits - shift;
    return from_bits(static_cast<std::uint16_t>(sign | biased), fraction << shift);
  }
  const int biased = exponent - format.bias() + kExponentBias;
  return from_bits(static_cast<std::uint16_t>(sign | biased), kIntegerBit | (fraction << to_top));
}

// A finite non-zero value below the format's smallest normal: rounded on the fixed grid of the
// subnormals. Underflow when it is tiny after rounding and inexact.
std::uint64_t narrow_tiny(const detail::Unpacked& x, int unbiased, const Narrow& format, Flags& flags) {
  const int precision = format.fraction_bits + 1;
  const int smallest = 1 - format.bias();
  // Rounded to the full precision with an unbounded exponent, only a value just below the
  // smallest normal can round up to it.
  const std::uint64_t full_rest = x.significand << precision;
  const bool carries = (x.significand >> (64 - precision)) == (std::uint64_t{1} << precision) - 1 &&
                       rounds_up(x.significand >> (64 - precision), full_rest);
  const bool tiny = !(unbiased == smallest - 1 && carries);
  const int shift = 64 - precision + (smallest - unbiased);  // more than 64 - precision
  std::uint64_t kept = x.significand;
  std::uint64_t rest = 0;
  detail::shift_right_sticky(kept, rest, shift);
  if (rest != 0) {
    flags |= tiny ? kInexact | kUnderflow : kInexact;
    if (rounds_up(kept, rest)) ++kept;  // reaching the hidden bit makes the smallest normal
  }
  return kept;
}

std::uint64_t narrow_finite(const detail::Unpacked& x, const Narrow& format, Flags& flags) {
  const std::uint64_t sign = x.negative ? format.sign_bit() : 0;
  int unbiased = x.exponent - kExponentBias;
  if (unbiased < 1 - format.bias()) return sign | narrow_tiny(x, unbiased, format, flags);
  const int precision = format.fraction_bits + 1;
  std::uint64_t kept = x.significand >> (64 - precision);
  const std::uint64_t rest = x.significand << precision;
  if (rest != 0) {
    flags |= kInexact;
    if (rounds_up(kept, rest) && ++kept == (std::uint64_t{1} << precision)) {
      kept >>= 1;
      ++unbiased;
    }
  }
  if (unbiased > format.bias()) {
    flags |= kOverflow | kInexact;
    return sign | format.infinity();
  }
  const int biased = unbiased + format.bias();
  return sign | (static_cast<std::uint64_t>(biased) << format.fraction_bits) |
         (kept & format.fraction_mask());
}

std::uint64_t narrow(Value a, const Narrow& format, Flags& flags) {
  if (detail::is_normal(a)) return narrow_finite(detail::unpack(a), format, flags);
  const std::uint64_t sign = sign_bit(a) ? format.sign_bit() : 0;
  switch (classify(a)) {
    case Kind::kUnsupported:
      flags |= kInvalid;
      return format.sign_bit() | format.infinity() | format.quiet_bit();
    case Kind::kSignallingNaN:
    case Kind::kQuietNaN: {
      const Value quiet = detail::quiet_nan(a, flags);
      const std::uint64_t payload =
          (quiet.significand >> (63 - format.fraction_bits)) & format.fraction_mask();
      return sign | format.infinity() | payload;
    }
    case Kind::kInfinity:
      return sign | format.infinity();
    case Kind::kZero:
      return sign;
    default:
      return narrow_finite(detail::unpack(a), format, flags);
  }
}

}  // namespace

Value from_float_bits(std::uint32_t bits, Flags& flags) {
  return widen(bits, kSingle, flags);
}
Value from_double_bits(std::uint64_t bits, Flags& flags) {
  return widen(bits, kDouble, flags);
}
Value from_float(float x, Flags& flags) {
  return widen(__builtin_bit_cast(std::uint32_t, x), kSingle, flags);
}
Value from_double(double x, Flags& flags) {
  return widen(__builtin_bit_cast(std::uint64_t, x), kDouble, flags);
}

Value from_int64(std::int64_t x) {
  if (x == 0) return from_bits(0, 0);
  const bool negative = x < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
  const int shift = std::countl_zero(magnitude);
  return from_bits(static_cast<std::uint16_t>(detail::sign_of(negative) | (kExponentBias + 63 - shift)),
                   magnitude << shift);
}

std::uint32_t to_float_bits(Value a, Flags& flags) {
  return static_cast<std::uint32_t>(narrow(a, kSingle, flags));
}
std::uint64_t to_double_bits(Value a, Flags& flags) {
  return narrow(a, kDouble, flags);
}
float to_float(Value a, Flags& flags) {
  return __builtin_bit_cast(float, to_float_bits(a, flags));
}
double to_double(Value a, Flags& flags) {
  return __builtin_bit_cast(double, to_double_bits(a, flags));
}

}  // namespace float80
