// 1000 calculations through a pipe, against GNU units computing the same 1000 results.
// The program reads its keys from a pipe (no terminal at all, standard output to /dev/null):
// a space for the title, then for each calculation "1", "P", the capacitance, Enter, "U", "10",
// Enter, "c", and "s" at the end. GNU units (Debian's `units`) gets the same 1000 frequencies,
// rounded down to 0.1 kHz, as one process reading 1000 question-and-answer pairs from a pipe:
//   floor(10 / (6.28318 sqrt(<C> pF 10 uH) kHz)) / 10    answered in "1"
// Each is run 11 times in pairs, each pair on one logical processor (bench_support.h); the figure
// is the median of the pairs' ratios of the wall times from fork to exit. Goal: ratio at most 0.2.
// Peak resident memory of both is shown too.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "workload.h"

namespace {

using namespace bench;

constexpr int kCalculations = 1000;
constexpr int kRuns = 11;
constexpr double kGoalRatio = 0.2;

}  // namespace

int main() {
  std::printf("1000 calculations through a pipe against GNU units (%s)\n", machine_line().c_str());
  std::optional<PairedRuns> runs = run_in_pairs(kRuns, program_keys(kCalculations), piped_command({}, false),
                                                units_questions(kCalculations), piped_command(kUnitsCommand));
  if (!runs) return 1;
  const auto answers = std::count(runs->last_theirs.output.begin(), runs->last_theirs.output.end(), '\n');
  if (answers != kCalculations) std::printf("  units gave %td answers, not %d\n", answers, kCalculations);
  return report_pairs(*runs, kGoalRatio) ? 0 : 1;
}
