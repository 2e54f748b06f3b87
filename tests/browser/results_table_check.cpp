// Asks every question of the fixed results table (tests/data/results_table.txt, written on x86-64)
// again, built for WebAssembly and run by node: the page's arithmetic must give the same answers to
// the bit. Reads the table on standard input; prints the first differences and a count, and exits 1
// when any answer differs.
//
//   node --no-experimental-fetch build-web/src/browser/results_table_check.js < tests/data/results_table.txt
#include <cstdio>
#include <iostream>

#include "support/results_table.h"

int main() {
  const results_table::Comparison c = results_table::compare(std::cin);
  std::printf("%s", c.shown.c_str());
  if (!c.malformed.empty()) {
    std::printf("%s\n", c.malformed.c_str());
    return 2;
  }
  std::printf("results table in WebAssembly: %d answers, %d differ from x86-64\n", c.asked, c.differences);
  return c.asked > 0 && c.differences == 0 ? 0 : 1;
}
