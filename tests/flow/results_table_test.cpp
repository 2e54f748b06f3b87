// The fixed results table, made on x86-64, asked again here: every typed text read and stored,
// every single's text and every calculation's result line must come out the same to the last bit
// and character on the processor the test runs on.
#include "support/results_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Table {
  std::vector<std::string> lines;
  bool opened = false;
};

const Table& table() {
  static const Table kept = [] {
    Table t;
    std::ifstream in(SINTOVERDA_RESULTS_TABLE);
    t.opened = in.is_open();
    for (std::string line; std::getline(in, line);) t.lines.push_back(line);
    return t;
  }();
  return kept;
}

// Asks every question of the kind; the differences, at most a screenful of them, as a message.
void expect_same_answers(char kind) {
  const Table& t = table();
  ASSERT_TRUE(t.opened) << "cannot read " << SINTOVERDA_RESULTS_TABLE;
  std::ostringstream shown;
  int rows = 0;
  int differences = 0;
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    const std::string& line = t.lines[i];
    if (line.empty() || line[0] == '#') continue;
    const auto row = results_table::parse_row(line);
    ASSERT_TRUE(row) << "line " << i + 1 << " is not KIND TAB QUESTION TAB ANSWER: " << line;
    if (row->kind != kind) continue;
    ++rows;
    const std::string answer = results_table::answer(kind, row->question);
    if (answer == row->answer) continue;
    if (++differences <= 20) {
      shown << "line " << i + 1 << ": " << kind << " \"" << row->question << "\": table \"" << row->answer
            << "\", here \"" << answer << "\"\n";
    }
  }
  EXPECT_GT(rows, 0) << "no rows of kind " << kind;
  EXPECT_EQ(differences, 0) << differences << " of " << rows << " answers differ from the table:\n"
                            << shown.str();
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
