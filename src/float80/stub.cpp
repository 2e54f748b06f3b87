// Placeholder bodies while the operations are written: every operation is invalid.
#include "float80/float80.h"

namespace float80 {

// Agrees with is_finite and is_nan below: an unsupported value counts as neither finite nor a NaN,
// and that includes kDefaultNaN.
Kind classify(Value) {
  return Kind::kUnsupported;
}
bool is_finite(Value) {
  return false;
}
bool is_nan(Value) {
  return false;
}
Value add(Value, Value, Flags& flags) {
  flags |= kInvalid;
  return kDefaultNaN;
}
Value subtract(Value, Value, Flags& flags) {
  flags |= kInvalid;
  return kDefaultNaN;
}
// Has the signature of the multiply in multiply.cpp, so a program can link only one of the two;
// the same goes for square_root.
Value multiply(Value, Value, Flags& flags) {
  flags |= kInvalid;
  return kDefaultNaN;
}
Value divide(Value, Value, Flags& flags) {
  flags |= kInvalid;
  return kDefaultNaN;
}
Value square_root(Value, Flags& flags) {
  flags |= kInvalid;
  return kDefaultNaN;
}
Value floor(Value, Flags& flags) {
  flags |= kInvalid;
  return kDefaultNaN;
}
Ordering compare(Value, Value, Flags& flags) {
  flags |= kInvalid;
  return Ordering::kUnordered;
}
Ordering compare_signalling(Value, Value, Flags& flags) {
  flags |= kInvalid;
  return Ordering::kUnordered;
}
Value from_float(float, Flags& flags) {
  flags |= kInvalid;
  return kDefaultNaN;
}
Value from_double(double, Flags& flags) {
  flags |= kInvalid;
  return kDefaultNaN;
}
Value from_float_bits(std::uint32_t, Flags& flags) {
  flags |= kInvalid;
  return kDefaultNaN;
}
Value from_double_bits(std::uint64_t, Flags& flags) {
  flags |= kInvalid;
  return kDefaultNaN;
}
// Takes no flags, so the NaN is the only sign that nothing was converted.
Value from_int64(std::int64_t) {
  return kDefaultNaN;
}
// Gives 0 rather than a NaN, so only kInvalid in flags tells this from a real zero; the three
// conversions after it do the same.
float to_float(Value, Flags& flags) {
  flags |= kInvalid;
  return 0;
}
double to_double(Value, Flags& flags) {
  flags |= kInvalid;
  return 0;
}
std::uint32_t to_float_bits(Value, Flags& flags) {
  flags |= kInvalid;
  return 0;
}
std::uint64_t to_double_bits(Value, Flags& flags) {
  flags |= kInvalid;
  return 0;
}

}  // namespace float80
