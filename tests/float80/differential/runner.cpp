// The comparison loop: one case made, run on the x87 and on float80, compared bit for bit.
#include "float80/differential/runner.h"

#include "float80/differential/operands.h"
#include "float80/differential/software_side.h"
#include "float80/differential/x87_reference.h"

namespace float80_check {

// The group comes from the operation and the index alone, so the seed is not in the line; making
// the case again needs the seed of the run as well.
std::string describe(const Difference& d) {
  return "case " + std::to_string(d.index) + " (" + group_name(d.op, d.index) +
         "): " + describe_difference(d.op, d.operands, d.x87, d.software);
}

// Both outcomes are filled in before the comparison, so a caller can report them whatever the
// result.
bool same_on_both(Op op, const Operands& operands, Outcome& x87, Outcome& software) {
  x87 = x87_outcome(op, operands);
  software = float80_outcome(op, operands);
  return x87 == software;
}

// Counts are summed and flag words joined, but stored differences stop at keep, so differences can
// exceed first.size(). Entries already here stay ahead of the other tally's, so the order of
// merging decides which survive.
void Tally::add(const Tally& other, std::size_t keep) {
  cases += other.cases;
  differences += other.differences;
  for (const Difference& d : other.first) {
    if (first.size() < keep) first.push_back(d);
  }
  flags_seen |= other.flags_seen;
  flags_missed |= other.flags_missed;
}

Tally run_cases(Op op, std::uint64_t seed, std::uint64_t first, std::uint64_t last, std::size_t keep) {
  Tally tally;
  for (std::uint64_t index = first; index < last; ++index) {
    // Only the low 32 bits of the index are used here, so indices 2^32 apart give the same float.
    const Operands operands = seed == kEveryFloat && op == Op::kFromFloat
                                  ? Operands{Bits80{0, index & 0xFFFFFFFF}, Bits80{}}
                                  : make_case(op, seed, index);
    Outcome x87, software;
    const bool same = same_on_both(op, operands, x87, software);
    ++tally.cases;
    // Recorded before the early continue, so agreeing cases count too. A flag ends up in both
    // words once one case raised it and another did not; the mask keeps bits outside the five out
    // of flags_missed.
    tally.flags_seen |= x87.flags;
    tally.flags_missed |= ~x87.flags & kFiveFlags;
    if (same) continue;
    ++tally.differences;
    if (tally.first.size() < keep) tally.first.push_back(Difference{op, index, operands, x87, software});
  }
  return tally;
}

}  // namespace float80_check
