// The kinds of encoding, and the NaN rules shared by the operations.
#include "float80/internal.h"

namespace float80 {

using detail::kIntegerBit;
using detail::kQuietBit;

Kind classify(Value a) {
  const int exponent = biased_exponent(a);
  const bool integer_bit = (a.significand & kIntegerBit) != 0;
  if (exponent == 0) return a.significand == 0 ? Kind::kZero : Kind::kSubnormal;
  if (!integer_bit) return Kind::kUnsupported;
  if (exponent != kMaxBiasedExponent) return Kind::kNormal;
  if ((a.significand & ~kIntegerBit) == 0) return Kind::kInfinity;
  return (a.significand & kQuietBit) != 0 ? Kind::kQuietNaN : Kind::kSignallingNaN;
}

bool is_finite(Value a) {
  const Kind kind = classify(a);
  return kind == Kind::kZero || kind == Kind::kSubnormal || kind == Kind::kNormal;
}

bool is_nan(Value a) {
  const Kind kind = classify(a);
  return kind == Kind::kQuietNaN || kind == Kind::kSignallingNaN;
}

namespace detail {

Value quiet_nan(Value a, Flags& flags) {
  if ((a.significand & kQuietBit) == 0) flags |= kInvalid;
  return from_bits(a.sign_exponent, a.significand | kQuietBit);
}

Value propagate_nan(Value a, Value b, Flags& flags) {
  const bool a_nan = is_nan(a);
  const bool b_nan = is_nan(b);
  if (!b_nan) return quiet_nan(a, flags);
  if (!a_nan) return quiet_nan(b, flags);
  const bool a_quiet = (a.significand & kQuietBit) != 0;
  const bool b_quiet = (b.significand & kQuietBit) != 0;
  if (!a_quiet || !b_quiet) flags |= kInvalid;
  Value chosen = a;
  if (a_quiet != b_quiet) {
    chosen = a_quiet ? a : b;
  } else if (a.significand != b.significand) {
    chosen = a.significand > b.significand ? a : b;
  } else {
    chosen = sign_bit(a) ? b : a;  // equal significands: the positive one
  }
  return from_bits(chosen.sign_exponent, chosen.significand | kQuietBit);
}

}  // namespace detail

}  // namespace float80
