// A range of 100,000 rows on the command line, through a pipe with no terminal: the time from fork
// to exit and the peak resident memory, against the same range of 10,000 rows (whose output, like
// the larger one's, fills the program's 64 kB output buffer). Rows are written as they are made,
// so memory stays flat: goal, at most 64 kB more at 100,000 rows than at 10,000. Goal for the
// time: 100,000 rows in at most half a second.
// Measured for a range by STEP with -t, the same without -t (its values go through twice, for the
// width of their column), and N values spread evenly. Each is run 11 times with its output going
// to /dev/null; the figures are the medians. Then one more run of each, its output kept, counts the
// rows. (A child's peak memory counts what it shared with this process between fork and exec, so
// no output is kept until every figure is measured.)
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using namespace bench;

constexpr int kRuns = 11;
constexpr long kGoalExtraKb = 64;
constexpr double kGoalMilliseconds = 500;

struct Figures {
  double milliseconds = 0;
  double rss_kb = 0;
};

// True when the program gives `rows` lines and ends with status 0.
bool gives_rows(const std::vector<std::string>& arguments, std::size_t rows) {
  const PipedRun r = run_piped("", piped_command(program_with(arguments)));
  const auto lines = static_cast<std::size_t>(std::count(r.output.begin(), r.output.end(), '\n'));
  if (r.status.exited && r.status.code == 0 && lines == rows) return true;
  std::printf("  %s gave %zu rows, not %zu, and ended: %s\n", arguments[arguments.size() - 2].c_str(), lines,
              rows, describe(r.status).c_str());
  return false;
}

// The medians of kRuns runs of the program with the arguments.
Figures measure(const std::vector<std::string>& arguments) {
  Figures f;
  std::vector<double> times;
  std::vector<double> memory;
  for (int i = 0; i < kRuns; ++i) {
    const PipedRun r = run_piped("", piped_command(program_with(arguments), /*keep_output=*/false));
    times.push_back(r.milliseconds);
    memory.push_back(static_cast<double>(r.max_rss_kb));
  }
  f.milliseconds = percentile(times, 50);
  f.rss_kb = percentile(memory, 50);
  return f;
}

struct Range {
  const char* name;
  std::vector<std::string> small;  // 10,000 rows
  std::vector<std::string> large;  // 100,000 rows
};

}  // namespace

int main() {
  std::printf("a range of 100,000 rows on the command line, through a pipe (%s)\n", machine_line().c_str());
  const Range ranges[] = {
      {"by step, -t",
       {"-t", "frequency", "1pF..10000pF/1pF", "10uH"},
       {"-t", "frequency", "1pF..100000pF/1pF", "10uH"}},
      {"by step, result lines",
       {"frequency", "1pF..10000pF/1pF", "10uH"},
       {"frequency", "1pF..100000pF/1pF", "10uH"}},
      {"spread, -t",
       {"-t", "frequency", "1pF..2pF:10000", "10uH"},
       {"-t", "frequency", "1pF..2pF:100000", "10uH"}},
  };
  bool met = true;
  for (const Range& r : ranges) {
    const Figures small = measure(r.small);
    const Figures large = measure(r.large);
    const double extra = large.rss_kb - small.rss_kb;
    const bool flat = extra <= kGoalExtraKb;
    const bool fast = large.milliseconds <= kGoalMilliseconds;
    met = met && flat && fast;
    std::printf(
        "  %s\n    100,000 rows %6.1f ms (goal <= %.0f ms) %s; peak %5.0f kB, %+4.0f kB against 10,000 rows "
        "(%5.1f ms, %5.0f kB; goal <= +%ld kB) %s\n",
        r.name, large.milliseconds, kGoalMilliseconds, verdict(fast), large.rss_kb, extra, small.milliseconds,
        small.rss_kb, kGoalExtraKb, verdict(flat));
  }
  for (const Range& r : ranges) {
    if (!gives_rows(r.small, 10000) || !gives_rows(r.large, 100000)) return 1;
  }
  std::printf("%s\n", met ? "all goals met" : "GOAL MISSED");
  return met ? 0 : 1;
}
