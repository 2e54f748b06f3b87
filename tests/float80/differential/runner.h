// Runs generated cases on both sides and keeps what differs, for the CI sample, the on-demand
// run and the fuzz target alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "float80/differential/cases.h"

namespace float80_check {

struct Difference {
  Op op;
  std::uint64_t index;  // the case number, to make it again with make_case
  Operands operands;
  Outcome x87;
  Outcome software;
};

// A difference as one line: the group and the case number, then describe_difference.
std::string describe(const Difference& d);

// The x87 and the float80 outcome of one case; true when they are the same to the bit.
bool same_on_both(Op op, const Operands& operands, Outcome& x87, Outcome& software);

struct Tally {
  std::uint64_t cases = 0;
  std::uint64_t differences = 0;
  std::vector<Difference> first;  // the first few, in full
  unsigned flags_seen = 0;        // every flag some x87 outcome raised
  unsigned flags_missed = 0;      // every flag some x87 outcome did not raise
  void add(const Tally& other, std::size_t keep);
};

// Cases [first, last) of op made from seed, compared on both sides; keeps up to keep differences.
// from_float with kEveryFloat as the seed takes the index itself as the float's bit pattern.
inline constexpr std::uint64_t kEveryFloat = ~std::uint64_t{0};
Tally run_cases(Op op, std::uint64_t seed, std::uint64_t first, std::uint64_t last, std::size_t keep);

}  // namespace float80_check
