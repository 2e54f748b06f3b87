// Writing a whole byte string to a descriptor: partial writes, EINTR and EAGAIN (waiting for
// POLLOUT) are handled; any other error ends the attempt. The bounded form never waits for ever on
// a terminal that takes nothing.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace terminal {

// 0 when every byte went out, else the errno that stopped it.
int write_all(int fd, std::string_view bytes);

struct WriteLimits {
  // Give up at this time (ETIMEDOUT), or wait as long as it takes.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // Asked whenever a wait for room ends (room, a signal, or every tenth of a second): true gives
  // up (ECANCELED), with the rest of the bytes unwritten.
  bool (*give_up)() = nullptr;
};

// As write_all, for a descriptor that may be non-blocking: while it takes nothing, the wait for
// room ends at the limits.
int write_all_bounded(int fd, std::string_view bytes, const WriteLimits& limits);

}  // namespace terminal
