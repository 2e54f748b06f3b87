// The extended-precision number every intermediate result is computed in: the 80-bit extended
// format (64-bit significand, 15-bit exponent) of the float80 library, rounded to nearest with
// ties to even, the same to the bit on every processor. All extended arithmetic of the program
// goes through this type. Faults are sticky flags in one word for the program, tested by
// check_arithmetic after each calculation step; nothing traps.
#pragma once

#include <cstdint>

#include "console/stop.h"
#include "float80/float80.h"

namespace console {

// A self-test of the extended format's rounding at 64 bits (sums, a quotient and a square root
// whose bits are known). start_program stops with R6002 when it fails.
bool extended_format_available();

class Extended {
 public:
  constexpr Extended() = default;
  constexpr explicit Extended(float80::Value value) : value_(value) {}
  // Widening is exact.
  explicit Extended(float value);
  explicit Extended(double value);
  static Extended from_int(std::int64_t value) { return Extended(float80::from_int64(value)); }

  // Each operation rounds its result to a 64-bit significand, to nearest with ties to even,
  // and raises the sticky flags (invalid, division by zero, overflow) on a fault.
  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  friend Extended operator-(Extended a) { return Extended(float80::negate(a.value_)); }

  // Exact comparisons; +0 equals -0. A NaN compares unequal to everything and raises invalid
  // (for == only a signalling one).
  friend bool operator==(Extended a, Extended b);
  friend bool operator<(Extended a, Extended b);
  friend bool operator>(Extended a, Extended b);
  friend bool operator<=(Extended a, Extended b);
  friend bool operator>=(Extended a, Extended b);

  // The encoding (for the number code and for tests).
  constexpr float80::Value raw() const { return value_; }

 private:
  float80::Value value_;
};

// The square root, rounded to 64 bits. A negative operand stops with "Illegal function call".
Extended square_root(Extended x);

// Clears the sticky flags; called before a calculation step.
void clear_arithmetic_flags();

// The sticky flags raised since they were last cleared (float80's flag bits).
float80::Flags arithmetic_flags();

// Raises flags in the program's word, as an operation would: for work done on float80 directly.
void raise_arithmetic_flags(float80::Flags flags);

// Tests the sticky flags of the step just computed and clears them: division by zero stops with
// "Division by zero" (11), overflow and any other invalid operation with "Overflow" (6).
// Underflow and inexact results pass silently.
void check_arithmetic(Site site = Site::kArithmetic);

}  // namespace console
