#include "terminal/job_control.h"

#include <signal.h>
#include <unistd.h>

#include "terminal/signals.h"

namespace terminal {

namespace {

// SIGTTOU at its default action and not blocked: sending it stops the group.
bool terminal_stop_stops() {
  struct sigaction found {};
  sigset_t blocked;
  return sigaction(SIGTTOU, nullptr, &found) == 0 && found.sa_handler == SIG_DFL &&
         sigprocmask(SIG_BLOCK, nullptr, &blocked) == 0 && sigismember(&blocked, SIGTTOU) == 0;
}

}  // namespace

bool in_foreground(int fd) {
  if (fd < 0) return true;
  const pid_t foreground = tcgetpgrp(fd);
  return foreground <= 0 || foreground == getpgrp();
}

// The shell may bring the group to the foreground between the test and the stop: the job then
// shows as stopped in its shell, and the next fg continues it in the foreground.
bool wait_for_foreground(int fd) {
  while (!in_foreground(fd)) {
    if (ending_signal_arrived() || !terminal_stop_stops()) return false;
    const sig_atomic_t continues = continues_seen();
    kill(0, SIGTTOU);
    // Running on without a SIGCONT: the system dropped the stop (an orphaned group).
    if (continues_seen() == continues) return false;
  }
  return true;
}

}  // namespace terminal
