// Comparison by value. Every finite encoding and the infinities order as the pair
// (max(exponent, 1), significand) orders them, zero included, so no unpacking is needed.
#include "float80/internal.h"

namespace float80 {

namespace {

int magnitude_order(Value a, Value b) {
  const int exponent_a = biased_exponent(a) == 0 ? 1 : biased_exponent(a);
  const int exponent_b = biased_exponent(b) == 0 ? 1 : biased_exponent(b);
  if (exponent_a != exponent_b) return exponent_a < exponent_b ? -1 : 1;
  if (a.significand != b.significand) return a.significand < b.significand ? -1 : 1;
  return 0;
}

Ordering ordered(Value a, Value b) {
  const bool negative_a = sign_bit(a);
  const bool negative_b = sign_bit(b);
  if (detail::is_zero(a) && detail::is_zero(b)) return Ordering::kEqual;
  if (negative_a != negative_b) return negative_a ? Ordering::kLess : Ordering::kGreater;
  int order = magnitude_order(a, b);
  if (negative_a) order = -order;
  if (order == 0) return Ordering::kEqual;
  return order < 0 ? Ordering::kLess : Ordering::kGreater;
}

// An unsupported operand or a NaN makes the pair unordered. Invalid for an unsupported operand,
// a signalling NaN, and with signalling set any NaN.
bool unordered_operand(Value x, bool signalling, Flags& flags) {
  const Kind kind = classify(x);
  const bool nan = kind == Kind::kQuietNaN || kind == Kind::kSignallingNaN;
  if (kind == Kind::kUnsupported || kind == Kind::kSignallingNaN || (signalling && nan)) flags |= kInvalid;
  return nan || kind == Kind::kUnsupported;
}

bool unordered(Value a, Value b, bool signalling, Flags& flags) {
  const bool a_unordered = unordered_operand(a, signalling, flags);
  const bool b_unordered = unordered_operand(b, signalling, flags);
  return a_unordered || b_unordered;
}

Ordering compare_with(Value a, Value b, bool signalling, Flags& flags) {
  if (!(detail::is_normal(a) && detail::is_normal(b)) && unordered(a, b, signalling, flags)) {
    return Ordering::kUnordered;
  }
  return ordered(a, b);
}

}  // namespace

Ordering compare(Value a, Value b, Flags& flags) {
  return compare_with(a, b, false, flags);
}

Ordering compare_signalling(Value a, Value b, Flags& flags) {
  return compare_with(a, b, true, flags);
}

}  // namespace float80
