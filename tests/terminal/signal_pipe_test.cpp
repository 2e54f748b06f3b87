// The self-pipe the signal handlers write to: never inherited by a child, and never able to block
// a handler or the key source that reads it, even when more signals arrive than it can hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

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
  alarm(20);
  const int fd = install_signal_pipe();
  ASSERT_GE(fd, 0);
  ASSERT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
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

}  // namespace
}  // namespace terminal
