// Fuzzes float80 against the x87 (on x86-64): the first byte picks the operation, the next ten
// bytes are operand a and the ten after that operand b, each as its 64-bit significand then its
// sign and exponent, little-endian (missing bytes are zero). A conversion from float, double or
// int64 takes its bit pattern from a's significand. Any difference in the result bits or the five
// flags is printed with both outcomes in hex and stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "float80/differential/runner.h"
#include "float80/differential/x87_reference.h"

namespace {

using namespace float80_check;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint64_t take(int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i, ++at) {
      if (at < size) v |= static_cast<std::uint64_t>(data[at]) << (8 * i);
    }
    return v;
  }
  Bits80 extended() {
    const std::uint64_t significand = take(8);
    return Bits80{static_cast<std::uint16_t>(take(2)), significand};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!kHaveX87 || size == 0) return 0;
  Reader in{data, size};
  const Op op = kAllOps[in.take(1) % std::size(kAllOps)];
  Operands operands;
  operands.a = in.extended();
  operands.b = in.extended();
  Outcome x87, software;
  if (!same_on_both(op, operands, x87, software)) {
    std::fprintf(stderr, "difference: %s\n", describe_difference(op, operands, x87, software).c_str());
    __builtin_trap();
  }
  return 0;
}
