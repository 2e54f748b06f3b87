// The fixed results table, made on x86-64, asked again here: every typed text read and stored,
// every single's text and every calculation's result line must come out the same to the last bit
// and character on the processor the test runs on.
#include "support/results_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Asks every question of the kind; the differences, at most a screenful of them, as a message.
void expect_same_answers(char kind) {
  std::ifstream in(SINTOVERDA_RESULTS_TABLE);
  ASSERT_TRUE(in.is_open()) << "cannot read " << SINTOVERDA_RESULTS_TABLE;
  const results_table::Comparison c = results_table::compare(in, kind);
  ASSERT_EQ(c.malformed, "");
  EXPECT_GT(c.asked, 0) << "no rows of kind " << kind;
  EXPECT_EQ(c.differences, 0) << c.differences << " of " << c.asked << " answers differ from the table:\n"
                              << c.shown;
}

TEST(ResultsTable, TypedTextsReadAndStoredAsOnX86) {
  expect_same_answers('R');
}

TEST(ResultsTable, SinglesFormattedAsOnX86) {
  expect_same_answers('F');
}

TEST(ResultsTable, CalculationResultLinesAsOnX86) {
  expect_same_answers('C');
}

}  // namespace
