// 1000 calculations through a pipe, against GNU units computing the same 1000 results.
// The program reads its keys from a pipe (no terminal at all, standard output to /dev/null):
// a space for the title, then for each calculation "1", "P", the capacitance, Enter, "U", "10",
// Enter, "c", and "s" at the end. GNU units (Debian's `units`) gets the same 1000 frequencies,
// rounded down to 0.1 kHz, as one process reading 1000 question-and-answer pairs from a pipe:
//   floor(10 / (6.28318 sqrt(<C> pF 10 uH) kHz)) / 10    answered in "1"
// Each is run 11 times in pairs, each pair on one logical processor (bench_support.h); the figure
// is the median of the pairs' ratios of the wall times from fork to exit. Goal: ratio at most 0.5.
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
constexpr double kGoalRatio = 0.5;

}  // namespace

int main() {
  std::printf("1000 calculations through a pipe against GNU units (%s)\n", machine_line().c_str());
  const std::string keys = program_keys(kCalculations);
  const std::string questions = units_questions(kCalculations);
  std::vector<double> ours;
  std::vector<double> theirs;
  std::vector<double> ratios;
  const std::vector<int> processors = usable_processors();
  long our_rss = 0;
  long their_rss = 0;
  std::size_t answers = 0;
  for (int i = 0; i < kRuns; ++i) {
    const int processor = processors[static_cast<std::size_t>(i) % processors.size()];
    const PipedRun a = run_piped(keys, pinned(piped_command({}, false), processor));
    const PipedRun b =
        run_piped(questions, pinned(piped_command({"units", "--terse", "--quiet"}), processor));
    if (!(a.status == ExitStatus::of_code(0))) {
      std::printf("  the program ended: %s\n", describe(a.status).c_str());
      return 1;
    }
    if (!(b.status == ExitStatus::of_code(0))) {
      std::printf("  units ended: %s (is the Debian package units installed?)\n", describe(b.status).c_str());
      return 1;
    }
    ours.push_back(a.milliseconds);
    theirs.push_back(b.milliseconds);
    ratios.push_back(a.milliseconds / b.milliseconds);
    our_rss = std::max(our_rss, a.max_rss_kb);
    their_rss = std::max(their_rss, b.max_rss_kb);
    answers = 0;
    for (char c : b.output) answers += c == '\n';
  }
  if (answers != kCalculations) std::printf("  units gave %zu answers, not %d\n", answers, kCalculations);
  const double our_median = percentile(ours, 50);
  const double their_median = percentile(theirs, 50);
  const double ratio = percentile(ratios, 50);
  const bool met = ratio <= kGoalRatio;
  std::printf("  sintoverda  median %7.3f ms  (min %.3f)  peak RSS %ld kB\n", our_median, ours.front(),
              our_rss);
  std::printf("  GNU units   median %7.3f ms  (min %.3f)  peak RSS %ld kB\n", their_median, theirs.front(),
              their_rss);
  std::printf("  ratio %.3f (pairs from %.3f to %.3f)  goal <= %.1f  %s\n", ratio, ratios.front(),
              ratios.back(), kGoalRatio, verdict(met));
  return met ? 0 : 1;
}
