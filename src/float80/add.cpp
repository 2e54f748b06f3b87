// Addition and subtraction: the exact sum of the aligned significands in 128 bits (the smaller
// operand's bits shifted out beyond them kept as one sticky bit), normalised and rounded once.
#include <utility>

#include "float80/internal.h"
#include "float80/wide.h"

namespace float80 {

namespace {

using detail::Unpacked;
using detail::Wide;

// The significand as the high half of 128 bits, shifted right by count, what falls off the end
// kept as the last bit.
Wide aligned(std::uint64_t significand, int count) {
  Wide shifted{significand, 0};
  detail::shift_right_sticky(shifted.high, shifted.low, count);
  return shifted;
}

// |a| >= |b|, both finite and non-zero, a's exponent at least b's.
Value add_magnitudes(const Unpacked& a, const Unpacked& b, Flags& flags) {
  const Wide small = aligned(b.significand, a.exponent - b.exponent);
  std::uint64_t low = small.low;
  std::uint64_t high = a.significand + small.high;
  int exponent = a.exponent;
  if (high < a.significand) {
    // Carry out of the top: one bit more, the lowest one folded into the sticky bit.
    low = (low >> 1) | (high << 63) | (low & 1u);
    high = (high >> 1) | detail::kIntegerBit;
    ++exponent;
  }
  return detail::round_and_pack(a.negative, exponent, high, low, flags);
}

Value subtract_magnitudes(const Unpacked& a, const Unpacked& b, Flags& flags) {
  const Wide small = aligned(b.significand, a.exponent - b.exponent);
  std::uint64_t low = 0 - small.low;
  std::uint64_t high = a.significand - small.high - (small.low != 0 ? 1u : 0u);
  if (high == 0 && low == 0) return from_bits(0, 0);  // an exact zero is +0
  // Only when the exponents differ by at most one can many leading bits cancel, and then the
  // difference is exact; a shift of more than one is never needed with a sticky bit present.
  const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low);
  if (shift >= 64) {
    high = low << (shift - 64);
    low = 0;
  } else if (shift > 0) {
    high = (high << shift) | (low >> (64 - shift));
    low <<= shift;
  }
  return detail::round_and_pack(a.negative, a.exponent - shift, high, low, flags);
}

bool magnitude_below(const Unpacked& a, const Unpacked& b) {
  return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
}

// Both finite and non-zero.
Value add_finite(Unpacked a, Unpacked b, Flags& flags) {
  if (magnitude_below(a, b)) std::swap(a, b);
  return a.negative == b.negative ? add_magnitudes(a, b, flags) : subtract_magnitudes(a, b, flags);
}

Value add_special(Value a, Value b, Flags& flags) {
  const Kind kind_a = classify(a);
  const Kind kind_b = classify(b);
  Value result;
  if (detail::special_operands(a, b, kind_a, kind_b, flags, result)) return result;
  if (kind_a == Kind::kInfinity) {
    if (kind_b == Kind::kInfinity && sign_bit(a) != sign_bit(b)) return detail::invalid(flags);
    return a;
  }
  if (kind_b == Kind::kInfinity) return b;
  if (kind_a == Kind::kZero && kind_b == Kind::kZero) {
    return detail::signed_zero(sign_bit(a) && sign_bit(b));
  }
  // A zero and a finite value: the value, exactly (a pseudo-denormal written in its normal form).
  if (kind_a == Kind::kZero || kind_b == Kind::kZero) {
    const detail::Unpacked x = detail::unpack(kind_a == Kind::kZero ? b : a);
    return detail::round_and_pack(x.negative, x.exponent, x.significand, 0, flags);
  }
  return add_finite(detail::unpack(a), detail::unpack(b), flags);
}

}  // namespace

Value add(Value a, Value b, Flags& flags) {
  if (detail::is_normal(a) && detail::is_normal(b))
    return add_finite(detail::unpack(a), detail::unpack(b), flags);
  return add_special(a, b, flags);
}

Value subtract(Value a, Value b, Flags& flags) {
  // The sign of a NaN is not changed by a subtraction: only a number is negated.
  const Kind kind_b = detail::is_normal(b) ? Kind::kNormal : classify(b);
  const bool number =
      kind_b != Kind::kQuietNaN && kind_b != Kind::kSignallingNaN && kind_b != Kind::kUnsupported;
  return add(a, number ? negate(b) : b, flags);
}

}  // namespace float80
