// Storing and the remaining arithmetic: to_single (rounding into the kept single-precision
// form), power and round_down.
#include <cmath>

#include "console/flags_kept.h"
#include "console/number.h"

namespace console {

namespace {

// 2^128 - 2^103: from here on a value would round beyond the largest single.
constexpr long double kSingleOverflow = 0x1.ffffffp127L;

float round_to_single(long double value) {
  // Not below the threshold covers a NaN as well; none can reach this in the program.
  if (!(std::fabs(value) < kSingleOverflow)) stop_on_error(kOverflow, Site::kToSingle);
  // One rounding, straight to single precision: subnormal results and zero come out silently.
  return static_cast<float>(value);
}

}  // namespace

float to_single(double value) {
  return round_to_single(value);
}

float to_single(Extended value) {
  check_arithmetic();
  return round_to_single(value.raw());
}

Extended power(Extended base, int exponent) {
  FlagsKept flags;
  const long double b = base.raw();
  if (b == 0 && exponent < 0) stop_on_error(kIllegalFunctionCall, Site::kPower);
  long double result;
  if (exponent == 2) {
    result = b * b;
  } else {
    // Square and multiply over the bits of the exponent's magnitude.
    long double square = b;
    result = 1;
    for (unsigned n = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
         n != 0; n >>= 1) {
      if (n & 1u) result *= square;
      if (n > 1) square *= square;
    }
    if (exponent < 0) result = 1 / result;
  }
  if (!std::isfinite(result)) stop_on_error(kOverflow, Site::kPower);
  return Extended(result);
}

Extended round_down(Extended x) {
  return Extended(std::floor(x.raw()));
}

}  // namespace console
