// Generated operands for the conformance suite: for each operation, groups of cases that each
// aim at one hazard of the format (zeros and subnormals, the exponent limits, ties, carries into
// the next power of two, the overflow and underflow thresholds, infinities and NaNs, the x87's
// non-canonical encodings) and uniformly random bit patterns besides. A case is a pure function
// of (seed, operation, index), so any case can be made again from its index alone, on any thread.
#pragma once

#include <cstdint>
#include <span>

#include "float80/differential/cases.h"

namespace float80_check {

// SplitMix64: a small, fast, well-mixed source of 64-bit words.
class Bits {
 public:
  explicit Bits(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // Uniform in [0, n) for n > 0 (the bias of the modulo is negligible for small n).
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  int between(int lo, int hi) {
    return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
  bool coin() { return (next() & 1) != 0; }

 private:
  std::uint64_t state_;
};

struct Group {
  const char* name;
  void (*make)(Op op, Bits& bits, Operands& out);
};

// The groups an operation's cases are drawn from, in turn.
std::span<const Group> groups(Op op);

// Case number index of the operation: group index % groups(op).size(), its bits from the seed,
// the operation and the index.
Operands make_case(Op op, std::uint64_t seed, std::uint64_t index);
const char* group_name(Op op, std::uint64_t index);

// The seed of the fixed sample run in CI.
inline constexpr std::uint64_t kSampleSeed = 0x5EED80;
// The seed of the on-demand run: other cases than the sample.
inline constexpr std::uint64_t kOnDemandSeed = 0xF80F80F80;

}  // namespace float80_check
