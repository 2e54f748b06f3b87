// Extended on the float80 library, with the program's one word of sticky flags (the program is
// single-threaded). The operations live here, out of line, with the word.
#include "console/extended.h"

namespace console {

namespace {

float80::Flags program_flags = 0;

bool is_less(float80::Ordering order) {
  return order == float80::Ordering::kLess;
}
bool is_greater(float80::Ordering order) {
  return order == float80::Ordering::kGreater;
}
bool is_equal(float80::Ordering order) {
  return order == float80::Ordering::kEqual;
}

float80::Ordering ordered_compare(Extended a, Extended b) {
  return float80::compare_signalling(a.raw(), b.raw(), program_flags);
}

}  // namespace

bool extended_format_available() {
  using float80::from_bits;
  float80::Flags flags = 0;
  const float80::Value one = from_bits(0x3FFF, 0x8000000000000000);
  const float80::Value low_bit = from_bits(0x3FFF - 63, 0x8000000000000000);   // 2^-63
  const float80::Value half_bit = from_bits(0x3FFF - 64, 0x8000000000000000);  // 2^-64
  // With a 64-bit significand 1 + 2^-63 is kept; 1 + 2^-64 is a tie and goes to the even
  // neighbour 1; 1 + 2^-63 + 2^-64 goes up to 1 + 2^-62.
  const float80::Value low_bit_sum = float80::add(one, low_bit, flags);
  const float80::Value tie_sum = float80::add(one, half_bit, flags);
  const float80::Value odd_tie_sum = float80::add(low_bit_sum, half_bit, flags);
  // 1/3 = 0xAAAAAAAAAAAAAAAB * 2^-65 and sqrt(2) = 0xB504F333F9DE6484 * 2^-63, rounded to nearest.
  const float80::Value three = from_bits(0x4000, 0xC000000000000000);
  const float80::Value two = from_bits(0x4000, 0x8000000000000000);
  const float80::Value third = float80::divide(one, three, flags);
  const float80::Value root = float80::square_root(two, flags);
  return float80::same_encoding(low_bit_sum, from_bits(0x3FFF, 0x8000000000000001)) &&
         float80::same_encoding(tie_sum, one) &&
         float80::same_encoding(odd_tie_sum, from_bits(0x3FFF, 0x8000000000000002)) &&
         float80::same_encoding(third, from_bits(0x3FFD, 0xAAAAAAAAAAAAAAAB)) &&
         float80::same_encoding(root, from_bits(0x3FFF, 0xB504F333F9DE6484)) && flags == float80::kInexact;
}

Extended::Extended(float value) : value_(float80::from_float(value, program_flags)) {}
Extended::Extended(double value) : value_(float80::from_double(value, program_flags)) {}

Extended operator+(Extended a, Extended b) {
  return Extended(float80::add(a.raw(), b.raw(), program_flags));
}
Extended operator-(Extended a, Extended b) {
  return Extended(float80::subtract(a.raw(), b.raw(), program_flags));
}
Extended operator*(Extended a, Extended b) {
  return Extended(float80::multiply(a.raw(), b.raw(), program_flags));
}
Extended operator/(Extended a, Extended b) {
  return Extended(float80::divide(a.raw(), b.raw(), program_flags));
}

bool operator==(Extended a, Extended b) {
  return is_equal(float80::compare(a.raw(), b.raw(), program_flags));
}
bool operator<(Extended a, Extended b) {
  return is_less(ordered_compare(a, b));
}
bool operator>(Extended a, Extended b) {
  return is_greater(ordered_compare(a, b));
}
bool operator<=(Extended a, Extended b) {
  const float80::Ordering order = ordered_compare(a, b);
  return is_less(order) || is_equal(order);
}
bool operator>=(Extended a, Extended b) {
  const float80::Ordering order = ordered_compare(a, b);
  return is_greater(order) || is_equal(order);
}

Extended square_root(Extended x) {
  // Below zero, -0 excepted; a NaN is not below zero and gives a NaN.
  if (is_less(float80::compare(x.raw(), float80::Value{}, program_flags))) {
    stop_on_error(kIllegalFunctionCall, Site::kArithmetic);
  }
  return Extended(float80::square_root(x.raw(), program_flags));
}

void clear_arithmetic_flags() {
  program_flags = 0;
}

float80::Flags arithmetic_flags() {
  return program_flags;
}

void raise_arithmetic_flags(float80::Flags flags) {
  program_flags |= flags;
}

void check_arithmetic(Site site) {
  const float80::Flags raised = program_flags;
  program_flags = 0;
  if ((raised & float80::kDivideByZero) != 0) stop_on_error(kDivisionByZero, site);
  if ((raised & (float80::kOverflow | float80::kInvalid)) != 0) stop_on_error(kOverflow, site);
}

}  // namespace console
