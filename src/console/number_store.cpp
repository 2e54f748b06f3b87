// Storing and the remaining arithmetic: to_single (rounding into the kept single-precision
// form), power and round_down.
#include "console/number.h"

namespace console {

namespace {

// 2^128 - 2^103: from here on a value would round beyond the largest single.
constexpr float80::Value kSingleOverflow = float80::from_bits(0x3FFF + 127, 0xFFFFFF8000000000);

float round_to_single(float80::Value value) {
  float80::Flags flags = 0;  // underflow and inexact pass silently
  // Not below the threshold covers a NaN as well; none can reach this in the program.
  if (float80::compare(float80::absolute(value), kSingleOverflow, flags) != float80::Ordering::kLess) {
    stop_on_error(kOverflow, Site::kToSingle);
  }
  // One rounding, straight to single precision: subnormal results and zero come out silently.
  return float80::to_float(value, flags);
}

}  // namespace

float to_single(double value) {
  float80::Flags flags = 0;
  return round_to_single(float80::from_double(value, flags));
}

float to_single(Extended value) {
  check_arithmetic();
  return round_to_single(value.raw());
}

Extended power(Extended base, int exponent) {
  // Flags of its own: the caller's sticky flags are left as they were.
  float80::Flags flags = 0;
  const float80::Value b = base.raw();
  if (float80::compare(b, float80::Value{}, flags) == float80::Ordering::kEqual && exponent < 0) {
    stop_on_error(kIllegalFunctionCall, Site::kPower);
  }
  float80::Value result = float80::from_int64(1);
  if (exponent == 2) {
    result = float80::multiply(b, b, flags);
  } else {
    // Square and multiply over the bits of the exponent's magnitude.
    float80::Value square = b;
    for (unsigned n = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
         n != 0; n >>= 1) {
      if ((n & 1u) != 0) result = float80::multiply(result, square, flags);
      if (n > 1) square = float80::multiply(square, square, flags);
    }
    if (exponent < 0) result = float80::divide(float80::from_int64(1), result, flags);
  }
  if (!float80::is_finite(result)) stop_on_error(kOverflow, Site::kPower);
  return Extended(result);
}

Extended round_down(Extended x) {
  float80::Flags flags = 0;
  const Extended result(float80::floor(x.raw(), flags));
  raise_arithmetic_flags(flags);
  return result;
}

}  // namespace console
