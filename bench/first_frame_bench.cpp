// Start to the first complete frame: from fork() until the whole title screen has been read
// back from the pseudo-terminal, over 50 starts. The terminal answers the start-up queries at
// once, as a local terminal does; the program does not wait for the replies before drawing, so
// a terminal that never answers costs no time here.
// Next to it, the floor: a C++ program linked the same way that writes only the title's text.
// Goal: at most 2 ms (median).
#include <cstdio>
#include <vector>

#include "screens.h"

namespace {

using namespace bench;

constexpr int kStarts = 50;
constexpr double kGoalMs = 2.0;

// Start-to-title times of the program at path over kStarts starts.
struct Starts {
  double median = 0, p90 = 0, min = 0, max = 0;
  double cpu_ms = 0;      // median processor time of the process up to its frame
  std::size_t bytes = 0;  // bytes read up to the complete frame (largest over the starts)
  std::size_t reads = 0;  // reads of the terminal that brought them
};

std::optional<Starts> measure(const std::string& path) {
  std::vector<double> ms;
  std::vector<double> cpu;
  Starts r;
  for (int i = 0; i < kStarts; ++i) {
    PtySession s(session_of({path}));
    const std::optional<Clock::time_point> came = s.read_until(at_title);
    if (!came) {
      dump(s);
      return std::nullopt;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(*came - s.started()).count());
    cpu.push_back(static_cast<double>(cpu_time(s.pid()).nanoseconds) / 1e6);
    if (s.transcript().size() > r.bytes) {
      r.bytes = s.transcript().size();
      r.reads = s.reads();
    }
  }
  r.median = percentile(ms, 50);
  r.p90 = percentile(ms, 90);
  r.min = ms.front();
  r.max = ms.back();
  r.cpu_ms = percentile(cpu, 50);
  return r;
}

}  // namespace

int main() {
  std::printf("start to the first complete frame (%s)\n", machine_line().c_str());
  const std::optional<Starts> floor = measure(floor_title_path());
  const std::optional<Starts> ours = measure(program_path());
  if (!floor || !ours) {
    std::printf("  the title screen never came\n");
    return 1;
  }
  const bool met = ours->median <= kGoalMs;
  const auto line = [](const char* what, const Starts& r) {
    std::printf(
        "  %-40s median %.3f ms  p90 %.3f ms  min %.3f ms  cpu %.3f ms  first frame %zu bytes in %zu reads",
        what, r.median, r.p90, r.min, r.cpu_ms, r.bytes, r.reads);
  };
  line("floor (C++ program writing the title)", *floor);
  std::printf("\n");
  line("sintoverda, title screen complete", *ours);
  std::printf("  goal <= %.1f ms  %s\n", kGoalMs, verdict(met));
  return met ? 0 : 1;
}
