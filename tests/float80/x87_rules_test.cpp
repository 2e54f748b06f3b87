// float80 follows the x87's rules, each shown by a hand-worked case: on every processor, with no
// reference needed.
#include <gtest/gtest.h>

#include "float80/differential/software_side.h"
#include "float80/differential/x87_facts.h"

namespace {

using namespace float80_check;

TEST(Float80, FollowsTheX87Rules) {
  for (const Fact& f : kFacts) {
    SCOPED_TRACE(f.name);
    const Outcome got = float80_outcome(f.op, Operands{f.a, f.b});
    EXPECT_TRUE(got == f.expected) << "expected " << describe(info(f.op).output, f.expected) << ", got "
                                   << describe(info(f.op).output, got);
  }
}

}  // namespace
