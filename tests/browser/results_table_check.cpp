// Asks every question of the fixed results table (tests/data/results_table.txt, written on x86-64)
// again, built for WebAssembly and run by node: the page's arithmetic must give the same answers to
// the bit. Reads the table on standard input; prints the first differences and a count, and exits 1
// when any answer differs.
//
//   node --no-experimental-fetch build-web/src/browser/results_table_check.js < tests/data/results_table.txt
#include <cstdio>
#include <iostream>
#include <string>

#include "support/results_table.h"

int main() {
  int asked = 0;
  int differences = 0;
  int line_number = 0;
  for (std::string line; std::getline(std::cin, line);) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    const std::optional<results_table::Row> row = results_table::parse_row(line);
    if (!row) {
      std::printf("line %d is not KIND TAB QUESTION TAB ANSWER\n", line_number);
      return 2;
    }
    ++asked;
    const std::string answer = results_table::answer(row->kind, row->question);
    if (answer == row->answer) continue;
    if (++differences <= 20) {
      std::printf("line %d: %c \"%.*s\": table \"%.*s\", here \"%s\"\n", line_number, row->kind,
                  static_cast<int>(row->question.size()), row->question.data(),
                  static_cast<int>(row->answer.size()), row->answer.data(), answer.c_str());
    }
  }
  std::printf("results table in WebAssembly: %d answers, %d differ from x86-64\n", asked, differences);
  return asked > 0 && differences == 0 ? 0 : 1;
}
