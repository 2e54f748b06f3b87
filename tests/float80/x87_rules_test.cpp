// float80 follows the x87's rules, each shown by a hand-worked case: on every processor, with no
// reference needed.
#include <gtest/gtest.h>

#include "float80/differential/software_side.h"
#include "float80/differential/x87_facts.h"

namespace {

using namespace float80_check;

TEST(Float80, FollowsTheX87Rules) {
  expect_follows_facts(float80_outcome);
}

}  // namespace
