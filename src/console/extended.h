// The extended-precision number every intermediate result is computed in: IEEE 754 extended
// (64-bit significand, 15-bit exponent), rounded to nearest with ties to even. All extended
// arithmetic of the program goes through this type, so a software implementation can replace
// the hardware format on machines that lack it. Faults are sticky flags, tested by
// check_arithmetic after each calculation step; nothing traps.
#pragma once

#include <cstdint>

#include "console/stop.h"

namespace console {

// True when this build has the 80-bit extended format with a 64-bit significand (or a
// software replacement for it). start_program stops with R6002 when it is false.
bool extended_format_available();

class Extended {
 public:
  constexpr Extended() = default;
  // Widening is exact.
  constexpr explicit Extended(float value) : value_(value) {}
  constexpr explicit Extended(double value) : value_(value) {}
  constexpr explicit Extended(long double value) : value_(value) {}
  static constexpr Extended from_int(std::int64_t value) { return Extended(static_cast<long double>(value)); }

  // Each operation rounds its result to a 64-bit significand, to nearest with ties to even,
  // and raises the sticky flags (invalid, division by zero, overflow) on a fault.
  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  friend Extended operator-(Extended a);

  // Exact comparisons; +0 equals -0.
  friend bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }
  friend bool operator<(Extended a, Extended b) { return a.value_ < b.value_; }
  friend bool operator>(Extended a, Extended b) { return a.value_ > b.value_; }
  friend bool operator<=(Extended a, Extended b) { return a.value_ <= b.value_; }
  friend bool operator>=(Extended a, Extended b) { return a.value_ >= b.value_; }

  // The value in the hardware format (for conversions inside the number code and for tests).
  constexpr long double raw() const { return value_; }

 private:
  long double value_ = 0;
};

// The square root, rounded to 64 bits. A negative operand stops with "Illegal function call".
Extended square_root(Extended x);

// Clears the sticky flags; called before a calculation step.
void clear_arithmetic_flags();

// Tests the sticky flags of the step just computed and clears them: division by zero stops with
// "Division by zero" (11), overflow and any other invalid operation with "Overflow" (6).
// Underflow and inexact results pass silently.
void check_arithmetic(Site site = Site::kArithmetic);

}  // namespace console
