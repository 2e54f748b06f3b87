// What the benchmarks share besides the pseudo-terminal harness of the end-to-end tests: the floor
// programs measured next to the calculator, the process figures read from /proc, and the figures'
// statistics and verdicts.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_session.h"

namespace bench {

using e2e::Clock;
using e2e::ExitStatus;
using e2e::PipedLaunch;
using e2e::PipedRun;
using e2e::program_path;
using e2e::PtySession;
using e2e::run_piped;
using e2e::SessionOptions;
using e2e::TerminalView;
using Condition = PtySession::Condition;

// The floor programs measured next to it: a C++ program that only writes the title's text, and
// a shell that puts the terminal in raw mode and runs cat.
std::string floor_title_path();
inline const std::vector<std::string> kRawCat = {"/bin/sh", "-c", "stty raw -echo; echo ready; exec cat"};

// A session of the program under test, or of another command (whose terminal answers no queries
// unless asked to), 25 x 80.
inline SessionOptions session_of(std::vector<std::string> command = {}, bool answer_queries = true) {
  SessionOptions options;
  options.command = std::move(command);
  options.answer_queries = answer_queries;
  return options;
}

// The command of the program under test with these arguments.
inline std::vector<std::string> program_with(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = e2e::program_command();
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// A piped run of the program under test (empty command) or of another command, with standard
// output kept or sent to /dev/null, and a deadline no benchmark run comes near.
inline PipedLaunch piped_command(std::vector<std::string> command, bool keep_output = true) {
  PipedLaunch launch;
  launch.command = std::move(command);
  launch.keep_output = keep_output;
  launch.deadline = std::chrono::minutes(5);
  return launch;
}

// How a run ended, in words.
std::string describe(const ExitStatus& status);

// What the terminal shows: whether the row holds the text, and the code point of a cell (blank
// for a cell never written).
inline bool row_has(const TerminalView& v, int row, std::string_view text) {
  return v.text(row).find(text) != std::string::npos;
}
inline char32_t shown_at(const TerminalView& v, int row, int column) {
  const char32_t c = v.cell(row, column).code_point;
  return c == 0 ? U' ' : c;
}

// Writes what the terminal shows to stderr, for a benchmark that lost its way.
void dump(const PtySession& s);

// Processor time the process has used so far: nanoseconds from /proc/PID/schedstat, and
// utime + stime clock ticks from /proc/PID/stat.
struct CpuTime {
  long long nanoseconds = 0;
  long long ticks = 0;
};
CpuTime cpu_time(pid_t pid);

// A field of /proc/PID/status in kilobytes (VmHWM, VmRSS), or -1.
long status_kilobytes(pid_t pid, std::string_view field);

// Median and a percentile (0-100) of a sample, which is sorted in place.
double percentile(std::vector<double>& values, double p);

// Comparing the program with another command run by run. On a virtual machine one logical
// processor can be half again as slow as another for a while, so the medians of runs spread over
// the processors move with where the runs happened to land. Each pair of runs (the program's, the
// other's) therefore goes back to back on one logical processor, the pairs on the processors in
// turn, and the figure is the median of the pairs' ratios.
struct PairedRuns {
  std::vector<double> ours, theirs, ratios;  // wall milliseconds of each run; ours / theirs a pair
  long our_rss_kb = 0;
  long their_rss_kb = 0;
  PipedRun last_ours, last_theirs;  // the last pair, for checking the answers
};
// Runs the pairs, pair i on the usable logical processor i modulo their number, the program's run
// first. nullopt, after saying who ended how, when a run does not end with status 0.
std::optional<PairedRuns> run_in_pairs(int pairs, const std::string& our_input, const PipedLaunch& ours,
                                       const std::string& their_input, const PipedLaunch& theirs);
// Prints both sides' medians, minima and peak memory, and the median ratio against the goal;
// true when the goal is met.
bool report_pairs(PairedRuns& runs, double goal_ratio);

// GNU units (Debian's `units`), answering the questions of workload.h.
inline const std::vector<std::string> kUnitsCommand = {"units", "--terse", "--quiet"};

// "ok" or "MISSED" for a figure against its goal.
const char* verdict(bool met);

// The machine, in one line: processor model, core count and load average.
std::string machine_line();

}  // namespace bench
