/*
 * Runs the program and a rival command in back-to-back pairs on pinned processors, and reduces the
 * samples to medians, peak memory and a verdict. run_in_pairs fills the PairedRuns that
 * report_pairs then prints, both relying on the small helpers here. Other functions read Linux's
 * /proc for processor time, memory fields and a description of the machine.
 */
#include "bench_support.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace bench {

std::string floor_title_path() {
  return FLOOR_TITLE_BINARY;
}

std::string describe(const ExitStatus& status) {
  std::ostringstream out;
  out << status;
  return out.str();
}

void dump(const PtySession& s) {
  std::fputs(s.view().dump().c_str(), stderr);
}

// The first field of schedstat is the time spent running. If the file cannot be opened, the
// extraction leaves nanoseconds at its initial 0.
CpuTime cpu_time(pid_t pid) {
  CpuTime t;
  {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    in >> t.nanoseconds;
  }
  t.ticks = e2e::process_stat(pid).ticks;
  return t;
}

long status_kilobytes(pid_t pid, std::string_view field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // The colon must follow the name directly, so "Vm" does not match "VmRSS:". atol then skips
    // the blanks before the number and stops at the unit.
    if (line.compare(0, field.size(), field) == 0 && line.size() > field.size() && line[field.size()] == ':')
      return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

namespace {

std::vector<int> usable_processors() {
  std::vector<int> processors;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &set)) processors.push_back(cpu);
    }
  }
  // The list is never empty, which run_in_pairs needs because it takes a remainder by its size.
  if (processors.empty()) processors.push_back(0);
  return processors;
}

// Works on its own copy of the launch, so the caller's stays unpinned and can be pinned elsewhere
// for the next pair. A hook already present is moved into the new one and still runs first.
PipedLaunch pinned(PipedLaunch launch, int processor) {
  launch.in_child = [before = std::move(launch.in_child), processor] {
    if (before) before();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    sched_setaffinity(0, sizeof set, &set);  // where it cannot be kept, it runs where it may
  };
  return launch;
}

bool ended_well(const PipedRun& run, const char* who) {
  if (run.status == ExitStatus::of_code(0)) return true;
  std::printf("  %s ended: %s\n", who, describe(run.status).c_str());
  return false;
}

}  // namespace

std::optional<PairedRuns> run_in_pairs(int pairs, const std::string& our_input, const PipedLaunch& ours,
                                       const std::string& their_input, const PipedLaunch& theirs) {
  const std::vector<int> processors = usable_processors();
  PairedRuns runs;
  for (int i = 0; i < pairs; ++i) {
    // With processors 0, 2 and 5 usable, pairs 0 to 3 run on 0, 2, 5 and 0.
    const int processor = processors[static_cast<std::size_t>(i) % processors.size()];
    runs.last_ours = run_piped(our_input, pinned(ours, processor));
    runs.last_theirs = run_piped(their_input, pinned(theirs, processor));
    // Both runs have finished by now. One bad ending discards the earlier pairs too, so a result
    // never holds fewer pairs than asked for.
    if (!ended_well(runs.last_ours, "the program")) return std::nullopt;
    if (!ended_well(runs.last_theirs, "units (is the Debian package units installed?)")) return std::nullopt;
    runs.ours.push_back(runs.last_ours.milliseconds);
    runs.theirs.push_back(runs.last_theirs.milliseconds);
    runs.ratios.push_back(runs.last_ours.milliseconds / runs.last_theirs.milliseconds);
    runs.our_rss_kb = std::max(runs.our_rss_kb, runs.last_ours.max_rss_kb);
    runs.their_rss_kb = std::max(runs.their_rss_kb, runs.last_theirs.max_rss_kb);
  }
  return runs;
}

bool report_pairs(PairedRuns& runs, double goal_ratio) {
  // percentile sorts each vector, which is what makes front() the minimum and back() the maximum
  // below. Afterwards equal indexes no longer belong to the same pair. At least one pair is
  // required.
  const double our_median = percentile(runs.ours, 50);
  const double their_median = percentile(runs.theirs, 50);
  // Not the ratio of the medians: times 1, 2, 9 against 2, 1, 3 give ratios 0.5, 2, 3 with median
  // 2, while both medians are 2.
  const double ratio = percentile(runs.ratios, 50);
  const bool met = ratio <= goal_ratio;
  std::printf("  sintoverda  median %7.3f ms  (min %.3f)  peak RSS %ld kB\n", our_median, runs.ours.front(),
              runs.our_rss_kb);
  std::printf("  GNU units   median %7.3f ms  (min %.3f)  peak RSS %ld kB\n", their_median,
              runs.theirs.front(), runs.their_rss_kb);
  std::printf("  ratio %.3f (pairs from %.3f to %.3f)  goal <= %.1f  %s\n", ratio, runs.ratios.front(),
              runs.ratios.back(), goal_ratio, verdict(met));
  return met;
}

double percentile(std::vector<double>& values, double p) {
  // NAN compares false with everything, so a "<= goal" test on an empty sample counts as missed.
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  // Nearest rank.
  const double rank = std::ceil(p / 100.0 * static_cast<double>(values.size()));
  // For p = 50 and 8 values the rank is 4, so index 3, the lower of the middle two. The clamp
  // turns p = 0 into rank 1, the minimum.
  const std::size_t index =
      static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size()))) - 1;
  return values[index];
}

const char* verdict(bool met) {
  return met ? "ok" : "MISSED";
}

std::string machine_line() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  std::string model = "unknown processor";
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) {
      // Skips the colon and the blank after it. The first processor's entry stands for the whole
      // machine.
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  std::ifstream load("/proc/loadavg");
  double one_minute = 0;
  load >> one_minute;
  char figure[32];
  // std::to_string would print six decimals.
  std::snprintf(figure, sizeof figure, "%.2f", one_minute);
  return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " logical processors, load " +
         figure;
}

}  // namespace bench
