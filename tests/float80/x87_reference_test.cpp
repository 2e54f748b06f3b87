// The reference itself: the x87 runs in the setting the suite assumes and follows the rules
// float80 is held to.
#include "float80/differential/x87_reference.h"

#include <gtest/gtest.h>

#include "float80/differential/x87_facts.h"

namespace {

using namespace float80_check;

TEST(X87Reference, RunsInTheDefaultSetting) {
  if (!kHaveX87) GTEST_SKIP() << "no x87 on this processor";
  EXPECT_TRUE(x87_in_default_setting());
}

TEST(X87Reference, FollowsTheRulesTheCheckAssumes) {
  if (!kHaveX87) GTEST_SKIP() << "no x87 on this processor";
  expect_follows_facts(x87_outcome);
}

}  // namespace
