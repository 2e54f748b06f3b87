#include "terminal/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace terminal {

namespace {

// How often a wait for room asks whether to give up, for a signal that came just before it began.
constexpr std::chrono::milliseconds kGiveUpCheck{100};

// Waits for room on fd within the limits: 0 when there may be room, else why not.
int wait_for_room(int fd, const WriteLimits& limits) {
  for (;;) {
    if (limits.give_up != nullptr && limits.give_up()) return ECANCELED;
    // Only the give-up question needs the regular wake-up; else wait for room or the deadline.
    std::chrono::milliseconds timeout =
        limits.give_up != nullptr ? kGiveUpCheck : std::chrono::milliseconds{-1};
    if (limits.deadline) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*limits.deadline - std::chrono::steady_clock::now());
      if (left <= std::chrono::milliseconds::zero()) return ETIMEDOUT;
      timeout = timeout.count() < 0 ? left : std::min(timeout, left);
    }
    pollfd out{fd, POLLOUT, 0};
    const int ready = poll(&out, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno != EINTR) return errno;
    if (ready > 0) return (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 ? EIO : 0;
  }
}

}  // namespace

int write_all_bounded(int fd, std::string_view bytes, const WriteLimits& limits) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (const int error = wait_for_room(fd, limits); error != 0) return error;
      continue;
    }
    return n < 0 ? errno : EIO;
  }
  return 0;
}

int write_all(int fd, std::string_view bytes) {
  return write_all_bounded(fd, bytes, {});
}

}  // namespace terminal
