// A fixed sample of generated cases per operation, every hazard group in turn, compared with the
// x87 bit for bit and flag for flag (on x86-64; skipped elsewhere).
#include <gtest/gtest.h>

#include <string>

#include "float80/differential/operands.h"
#include "float80/differential/runner.h"
#include "float80/differential/x87_reference.h"

namespace {

using namespace float80_check;

// The flags each operation can raise; the sample must show each of them both raised and not, or
// a hazard group has stopped reaching its hazard.
unsigned reachable_flags(Op op) {
  switch (op) {
    case Op::kAdd:
    case Op::kSubtract:
      return kInvalid | kOverflow | kInexact;  // sums in the subnormal range are exact
    case Op::kMultiply:
      return kInvalid | kOverflow | kUnderflow | kInexact;
    case Op::kDivide:
      return kInvalid | kDivideByZero | kOverflow | kUnderflow | kInexact;
    case Op::kSquareRoot:
    case Op::kFloor:
      return kInvalid | kInexact;
    case Op::kNegate:
    case Op::kFromInt64:
      return 0;
    case Op::kCompareQuiet:
    case Op::kCompareSignaling:
    case Op::kFromFloat:
    case Op::kFromDouble:
      return kInvalid;
    case Op::kToFloat:
    case Op::kToDouble:
      return kInvalid | kOverflow | kUnderflow | kInexact;
  }
  return 0;
}

class Sample : public testing::TestWithParam<Op> {};

TEST_P(Sample, MatchesTheX87) {
  if (!kHaveX87) GTEST_SKIP() << "no x87 on this processor";
  const Op op = GetParam();
  const Tally tally = run_cases(op, kSampleSeed, 0, 1000000, 20);
  for (const Difference& d : tally.first) ADD_FAILURE() << describe(d);
  EXPECT_EQ(tally.differences, 0u) << "of " << tally.cases << " cases";
  const unsigned reachable = reachable_flags(op);
  EXPECT_EQ(tally.flags_seen & kFiveFlags, reachable) << "raised: " << describe_flags(tally.flags_seen);
  EXPECT_EQ(tally.flags_missed & reachable, reachable)
      << "never clear: " << describe_flags(reachable & ~tally.flags_missed);
}

INSTANTIATE_TEST_SUITE_P(EachOperation, Sample, testing::ValuesIn(kAllOps),
                         [](const testing::TestParamInfo<Op>& p) {
                           return std::string(float80_check::info(p.param).name);
                         });

}  // namespace
