// The hardware extended format behind Extended: x87 long double with a 64-bit significand,
// rounded to nearest even, faults left as sticky flags in the floating-point status word.
// The operations live here, out of line, so no caller's optimiser folds or fuses them.
#include "console/extended.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace console {

static_assert(std::numeric_limits<long double>::digits == 64,
              "Extended needs the 80-bit format with a 64-bit significand");
static_assert(std::numeric_limits<long double>::is_iec559);

namespace {

// Kept in memory so the probes below are computed at run time, in the setting in force.
volatile long double probe_one = 1.0L;
volatile long double probe_low_bit = 0x1p-63L;
volatile long double probe_half_bit = 0x1p-64L;

}  // namespace

bool extended_format_available() {
  if (std::fegetround() != FE_TONEAREST) return false;
  // With a 64-bit significand 1 + 2^-63 is representable; with a shorter precision control it
  // is not. 1 + 2^-64 is a tie and must go to the even neighbour, 1.
  const long double one = probe_one;
  const long double low_bit_sum = one + probe_low_bit;
  const long double tie_sum = one + probe_half_bit;
  const long double odd_tie_sum = low_bit_sum + probe_half_bit;  // 1 + 2^-63 + 2^-64: up to 1 + 2^-62
  return low_bit_sum - one == probe_low_bit && tie_sum == one && odd_tie_sum - one == 0x1p-62L;
}

Extended operator+(Extended a, Extended b) {
  return Extended(a.raw() + b.raw());
}
Extended operator-(Extended a, Extended b) {
  return Extended(a.raw() - b.raw());
}
Extended operator*(Extended a, Extended b) {
  return Extended(a.raw() * b.raw());
}
Extended operator/(Extended a, Extended b) {
  return Extended(a.raw() / b.raw());
}
Extended operator-(Extended a) {
  return Extended(-a.raw());
}

Extended square_root(Extended x) {
  if (x.raw() < 0) stop_on_error(kIllegalFunctionCall, Site::kArithmetic);
  return Extended(std::sqrt(x.raw()));
}

void clear_arithmetic_flags() {
  std::feclearexcept(FE_ALL_EXCEPT);
}

void check_arithmetic(Site site) {
  const int raised = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
  std::feclearexcept(FE_ALL_EXCEPT);
  if (raised & FE_DIVBYZERO) stop_on_error(kDivisionByZero, site);
  if (raised & (FE_OVERFLOW | FE_INVALID)) stop_on_error(kOverflow, site);
}

}  // namespace console
