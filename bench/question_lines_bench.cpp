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
  std::optional<PairedRuns> runs =
      run_in_pairs(kRuns, question_lines(kQuestions), piped_command(program_with({"-t", "frequency", "-"})),
                   units_questions(kQuestions), piped_command(kUnitsCommand));
  if (!runs) return 1;
  const std::size_t answers = lines_of(runs->last_ours.output).size();
  if (answers != kQuestions) {
    std::printf("  the program gave %zu answers, not %d\n", answers, kQuestions);
    return 1;
  }
  std::printf("  answers equal to units' figure: %d of %d\n",
              agreeing(runs->last_ours.output, runs->last_theirs.output), kQuestions);
  return report_pairs(*runs, kGoalRatio) ? 0 : 1;
}
