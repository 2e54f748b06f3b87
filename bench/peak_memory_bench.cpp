// Peak resident memory (VmHWM): the program on a pseudo-terminal after 100 calculations drawn
// on screen (read from /proc while it waits at the continue prompt; each result is checked
// against GNU units' answer), the program through a pipe after 1000 calculations, and GNU units
// answering the same 1000 questions (both ru_maxrss at exit, which is VmHWM).
// Goal: at most 3 MB (3072 kB).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "screens.h"
#include "workload.h"

namespace {

using namespace bench;

constexpr int kOnScreen = 100;
constexpr int kThroughPipe = 1000;
constexpr long kGoalKb = 3072;

std::vector<std::string> units_answers(int n) {
  const PipedRun r = run_piped(units_questions(n), piped_command(kUnitsCommand));
  std::vector<std::string> answers;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) answers.push_back(line);
  return answers;
}

bool report(const char* what, long kb) {
  const bool met = kb <= kGoalKb;
  std::printf("  %-46s %6ld kB  goal <= %ld kB  %s\n", what, kb, kGoalKb, verdict(met));
  return met;
}

}  // namespace

int main() {
  std::printf("peak resident memory (%s)\n", machine_line().c_str());
  const std::vector<std::string> answers = units_answers(kOnScreen);
  if (answers.size() != kOnScreen) {
    std::printf("  GNU units gave %zu answers (is the Debian package units installed?)\n", answers.size());
    return 1;
  }
  long on_screen = 0;
  int mismatches = 0;
  int last_digit = 0;
  {
    PtySession s(session_of());
    expect(s, at_title, "title");
    s.type(" ");
    expect(s, at_menu, "menu");
    for (int i = 0; i < kOnScreen; ++i) {
      if (i > 0) {
        s.type("c");
        expect(s, at_menu, "menu");
      }
      if (!choose_frequency(s)) {
        std::printf("  the calculations are not there yet\n");
        return 2;
      }
      s.type(calculation_keys(i).substr(1, calculation_keys(i).size() - 2));
      expect(s, at_continue_prompt, "continue prompt");
      // The program keeps single precision; near a rounding-down boundary it may show 0.1 less
      // than units' exact arithmetic. Anything further off is a fault.
      const std::string row = s.view().text(14);
      const std::size_t at = row.find("resuena en ");
      const double shown = at == std::string::npos ? -1 : std::atof(row.c_str() + at + 11);
      const double expected = std::atof(answers[i].c_str());
      if (shown != expected) ++last_digit;
      if (std::abs(shown - expected) > 0.1 + 1e-9) {
        if (++mismatches <= 3)
          std::printf("  calculation %d: units says %s, the screen shows \"%s\"\n", i, answers[i].c_str(),
                      row.c_str());
      }
    }
    on_screen = status_kilobytes(s.pid(), "VmHWM");
  }
  const PipedRun piped = run_piped(program_keys(kThroughPipe), piped_command({}, false));
  const PipedRun units = run_piped(units_questions(kThroughPipe), piped_command(kUnitsCommand));

  bool met = report("sintoverda on a pty, 100 calculations", on_screen);
  met &= report("sintoverda through a pipe, 1000 calculations", piped.max_rss_kb);
  std::printf("  %-46s %6ld kB  (for comparison)\n", "GNU units, the same 1000 calculations",
              units.max_rss_kb);
  std::printf(
      "  results checked against GNU units: %d of %d equal, %d one unit lower in the last digit "
      "(single precision), %d wrong\n",
      kOnScreen - last_digit, kOnScreen, last_digit - mismatches, mismatches);
  std::printf("%s\n", met ? "all goals met" : "GOAL MISSED");
  return met && mismatches == 0 ? 0 : 1;
}
