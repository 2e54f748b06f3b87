// The self-pipe the signal handlers write to: never inherited by a child, and never able to block
// a handler or the key source that reads it, even when more signals arrive than it can hold; and
// which signals end the run through it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "terminal/signals.h"

namespace terminal {
namespace {

TEST(SignalPipe, ReadEndIsCloseOnExecAndNonBlocking) {
  const int fd = install_signal_pipe();
  ASSERT_GE(fd, 0);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
}

// More signals than a pipe holds (64 KiB on Linux, less elsewhere): a blocking write end would
// hang the handler, and the alarm then ends the test program (no watchdog thread here: under
// qemu-i386 a signal handled while a second thread exists breaks the later join). Every byte read
// names the signal, and the drained pipe answers "no data" instead of blocking.
TEST(SignalPipe, AFloodOfSignalsFillsThePipeWithoutBlocking) {
  const int fd = install_signal_pipe();
  ASSERT_GE(fd, 0);
  ASSERT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  // SIGALRM is one of the endings the pipe catches: the alarm must keep its default action to
  // end a hung test.
  ::signal(SIGALRM, SIG_DFL);
  alarm(20);
  constexpr int kRaised = 70000;
  for (int i = 0; i < kRaised; ++i) raise(SIGWINCH);

  long bytes = 0;
  unsigned char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < n; ++i) ASSERT_EQ(buffer[i], SIGWINCH);
    bytes += n;
  }
  EXPECT_EQ(n, -1);
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_GT(bytes, 0);
  EXPECT_LT(bytes, kRaised);  // the pipe was full: the rest were dropped, not waited for
  alarm(0);
}

// The endings, from signal(7): every signal whose default action is Term or Core, except the
// three requests, SIGPIPE, the faults (given back from their own handler) and SIGKILL.
std::set<int> expected_endings() {
  std::set<int> endings = {SIGTERM, SIGHUP,  SIGQUIT, SIGALRM, SIGVTALRM, SIGPROF,
                           SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) endings.insert(sig);
  return endings;
}

TEST(SignalPipe, ExactlyTheSignalsThatWouldEndTheProcessAreEndings) {
  const std::set<int> endings = expected_endings();
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    SCOPED_TRACE(std::to_string(sig) + " " + strsignal(sig));
    EXPECT_EQ(is_ending_signal(sig), endings.count(sig) == 1);
  }
}

volatile sig_atomic_t g_probe_arrived = 0;

// Whether this process receives the signal at all, probed with a handler of its own that is then
// put back: qemu-user accepts a handler for the last two real-time signals but keeps them for
// itself and never delivers them.
bool deliverable(int sig) {
  struct sigaction probe {};
  probe.sa_handler = [](int) { g_probe_arrived = 1; };
  sigemptyset(&probe.sa_mask);
  struct sigaction before {};
  if (sigaction(sig, &probe, &before) != 0) return false;
  g_probe_arrived = 0;
  raise(sig);
  sigaction(sig, &before, nullptr);
  return g_probe_arrived != 0;
}

// Each ending raised at the process arrives as its own byte instead of ending it; one that was
// ignored when the handlers were installed stays ignored and writes nothing. Signals that cannot
// reach the process here are left out, and named.
TEST(SignalPipe, EveryEndingIsCaughtUnlessItWasIgnored) {
  std::set<int> endings;
  for (int sig : expected_endings()) {
    if (deliverable(sig)) {
      endings.insert(sig);
    } else {
      std::printf("signal %d (%s) never reaches a process here: left out\n", sig, strsignal(sig));
    }
  }
  const int kIgnored = SIGPROF;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ASSERT_EQ(sigaction(kIgnored, &ignore, &before), 0);
  const int fd = install_signal_pipe();
  ASSERT_GE(fd, 0);
  unsigned char buffer[256];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
  for (int sig : endings) {
    SCOPED_TRACE(strsignal(sig));
    raise(sig);
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (sig == kIgnored) {
      EXPECT_EQ(n, -1);
      struct sigaction now {};
      ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
      EXPECT_EQ(now.sa_handler, SIG_IGN);
    } else {
      ASSERT_EQ(n, 1);
      EXPECT_EQ(buffer[0], sig);
    }
  }
  sigaction(kIgnored, &before, nullptr);
  ::signal(SIGALRM, SIG_DFL);
}

}  // namespace
}  // namespace terminal
