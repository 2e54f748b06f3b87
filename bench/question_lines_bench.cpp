// 1000 questions through a pipe on the command line, against GNU units answering the same 1000.
// The program runs as `sintoverda -t frequency -` with no terminal at all and reads one question
// a line ("100.0pF 10uH" to "199.9pF 10uH"); GNU units (Debian's `units`) gets the same 1000
// frequencies, rounded down to 0.1 kHz, as one process reading question-and-answer-unit pairs:
//   floor(10 / (6.28318 sqrt(<C> pF 10 uH) kHz)) / 10    answered in "1"
// Both outputs are kept and compared figure by figure. Each is run 11 times in pairs, each pair on
// one logical processor (bench_support.h); the figure is the median of the pairs' ratios of the
// wall times from fork to exit. Goal: at most 0.2.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "workload.h"

namespace {

using namespace bench;

constexpr int kQuestions = 1000;
constexpr int kRuns = 11;
constexpr double kGoalRatio = 0.2;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool ended_well(const PipedRun& run, const char* who) {
  if (run.status == ExitStatus::of_code(0)) return true;
  std::printf("  %s ended: %s\n", who, describe(run.status).c_str());
  return false;
}

// How many of the program's answers ("5032.9 kHz") carry the figure units gave ("5032.9").
int agreeing(const std::string& ours, const std::string& theirs) {
  const std::vector<std::string> a = lines_of(ours);
  const std::vector<std::string> b = lines_of(theirs);
  int same = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) same += a[i] == b[i] + " kHz";
  return same;
}

}  // namespace

int main() {
  std::printf("1000 questions on the command line through a pipe against GNU units (%s)\n",
              machine_line().c_str());
  const std::string questions = question_lines(kQuestions);
  const std::string units_input = units_questions(kQuestions);
  std::vector<double> ours;
  std::vector<double> theirs;
  std::vector<double> ratios;
  const std::vector<int> processors = usable_processors();
  long our_rss = 0;
  long their_rss = 0;
  PipedRun a;
  PipedRun b;
  for (int i = 0; i < kRuns; ++i) {
    const int processor = processors[static_cast<std::size_t>(i) % processors.size()];
    a = run_piped(questions, pinned(piped_command(program_with({"-t", "frequency", "-"})), processor));
    b = run_piped(units_input, pinned(piped_command({"units", "--terse", "--quiet"}), processor));
    if (!ended_well(a, "the program")) return 1;
    if (!ended_well(b, "units (is the Debian package units installed?)")) return 1;
    ours.push_back(a.milliseconds);
    theirs.push_back(b.milliseconds);
    ratios.push_back(a.milliseconds / b.milliseconds);
    our_rss = std::max(our_rss, a.max_rss_kb);
    their_rss = std::max(their_rss, b.max_rss_kb);
  }
  const std::size_t answers = lines_of(a.output).size();
  if (answers != kQuestions) {
    std::printf("  the program gave %zu answers, not %d\n", answers, kQuestions);
    return 1;
  }
  const double our_median = percentile(ours, 50);
  const double their_median = percentile(theirs, 50);
  const double ratio = percentile(ratios, 50);
  const bool met = ratio <= kGoalRatio;
  std::printf("  sintoverda  median %7.3f ms  (min %.3f)  peak RSS %ld kB\n", our_median, ours.front(),
              our_rss);
  std::printf("  GNU units   median %7.3f ms  (min %.3f)  peak RSS %ld kB\n", their_median, theirs.front(),
              their_rss);
  std::printf("  answers equal to units' figure: %d of %d\n", agreeing(a.output, b.output), kQuestions);
  std::printf("  ratio %.3f (pairs from %.3f to %.3f)  goal <= %.1f  %s\n", ratio, ratios.front(),
              ratios.back(), kGoalRatio, verdict(met));
  return met ? 0 : 1;
}
