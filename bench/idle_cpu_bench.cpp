// Processor time while the program waits: it runs on a pseudo-terminal, is brought to each
// waiting state, and the time it uses over a 2 s window is read from /proc.
// Goal: at most 0.5 % of one core in every state.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "screens.h"

namespace {

using namespace bench;
using std::chrono::milliseconds;

constexpr auto kWindow = std::chrono::seconds(2);
constexpr double kGoalPercent = 0.5;

bool g_all_met = true;

// The program is s's own process, or, under a shell, the process given.
void measure(PtySession& s, const char* state, milliseconds settle = milliseconds(50), pid_t program = 0) {
  const pid_t pid = program != 0 ? program : s.pid();
  // Let the frame go out and any timer the state started run out first.
  s.settle(settle, milliseconds(1000));
  const CpuTime before = cpu_time(pid);
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(kWindow);
  const CpuTime after = cpu_time(pid);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double percent =
      static_cast<double>(after.nanoseconds - before.nanoseconds) / (seconds * 1e9) * 100.0;
  const bool met = percent <= kGoalPercent;
  g_all_met &= met;
  std::printf("  %-34s %8.4f %% of a core  (%lld us over %.2f s; stat: %lld ticks)  goal <= %.1f %%  %s\n",
              state, percent, (after.nanoseconds - before.nanoseconds) / 1000, seconds,
              after.ticks - before.ticks, kGoalPercent, verdict(met));
}

// Waits for bash's prompt after the given point of its output.
void expect_prompt(PtySession& bash, std::size_t from, const char* after) {
  if (e2e::wait_for_prompt(bash, from, std::chrono::seconds(5))) return;
  dump(bash);
  throw std::runtime_error(std::string("no prompt after ") + after);
}

// Under bash: stopped from outside (kill -TSTP), continued in the background (bg), where it waits
// stopped until fg, and back in the foreground.
void measure_under_bash() {
  PtySession bash(e2e::interactive_bash());
  expect_prompt(bash, 0, "the start");
  bash.type(e2e::shell_command(e2e::program_command()) + "\r");
  expect(bash, at_title, "title under bash");
  pid_t program = 0;
  for (int i = 0; i < 500 && program == 0; ++i) {
    program = e2e::child_running(bash.pid(), e2e::program_command().front());
    if (program == 0) std::this_thread::sleep_for(milliseconds(10));
  }
  if (program == 0) throw std::runtime_error("the program under bash was not found");
  std::size_t mark = bash.transcript().size();
  kill(program, SIGTSTP);
  expect_prompt(bash, mark, "kill -TSTP");
  measure(bash, "suspended (kill -TSTP)", milliseconds(50), program);
  mark = bash.transcript().size();
  bash.type("bg\r");
  expect_prompt(bash, mark, "bg");
  measure(bash, "continued in the background (bg)", milliseconds(50), program);
  bash.type("fg\r");
  expect(bash, at_title, "title after fg");
  measure(bash, "title screen again after fg", milliseconds(50), program);
  mark = bash.transcript().size();
  bash.type(" s");
  expect_prompt(bash, mark, "leaving");
  bash.type("exit\r");
  bash.wait_exit();
}

}  // namespace

int main() {
  std::printf("idle CPU while waiting (%s)\n", machine_line().c_str());
  PtySession s(session_of());
  expect(s, at_title, "title");
  measure(s, "title screen");

  s.type(" ");
  expect(s, at_menu, "menu");
  measure(s, "menu");

  // A pause shows nothing; the key that ends it is dropped, so the menu key after it proves
  // that the pause was in force.
  s.type(kPauseKeys);
  measure(s, "pause");
  s.type("x");
  const bool calculations = choose_frequency(s);
  if (calculations) {
    measure(s, "unit prompt");
    s.type("P");
    expect(s, at_line_entry, "line entry");
    measure(s, "line entry");
    s.type("100\r");
    expect(
        s, [](const TerminalView& v) { return row_has(v, 9, "(M/U) ?"); }, "inductance unit prompt");
    s.type("U10\r");
    expect(s, at_continue_prompt, "continue prompt");
  } else {
    std::printf("  %-34s not reachable yet (menu key 1 leads straight to the continue prompt)\n",
                "unit prompt, line entry");
  }
  measure(s, "continue prompt");

  s.type(kBreakKeys);
  expect(s, at_key_prompt, "key prompt");
  // The key prompt first ignores keys for a quarter of a second; what is measured is the wait after.
  measure(s, "key prompt after a Break", milliseconds(300));

  s.type("k");
  const ExitStatus status = s.wait_exit();
  if (status.timed_out) std::printf("  the program did not end after the key prompt\n");
  measure_under_bash();
  std::printf("%s\n", g_all_met ? "all goals met" : "GOAL MISSED");
  return g_all_met && !status.timed_out ? 0 : 1;
}
