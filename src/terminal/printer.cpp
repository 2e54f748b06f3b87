#include "terminal/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace terminal {

namespace {

using Clock = std::chrono::steady_clock;

// How often a printer that poll() cannot wait for is tried again: a FIFO that has no reader yet,
// or a device whose poll() reports room while its writes still say "try again" (the lp driver's).
constexpr std::chrono::milliseconds kRetryInterval{50};
// The wake descriptors watched at most (the keyboard and the self-pipe).
constexpr std::size_t kMostWake = 4;

// open_device's answer for a FIFO that has no reader yet.
constexpr int kNoReaderYet = -1;

enum class Waited { kTimeUp, kPrinterReady, kWoken };

// Waits for at most the timeout for room on the printer (when fd >= 0) or for input on one of
// the wake descriptors.
Waited wait_for(int fd, std::span<const int> wake, std::chrono::milliseconds timeout) {
  pollfd fds[kMostWake + 1];
  nfds_t count = 0;
  for (int w : wake) {
    if (w >= 0 && count < kMostWake) fds[count++] = {w, POLLIN, 0};
  }
  const nfds_t wake_count = count;
  if (fd >= 0) fds[count++] = {fd, POLLOUT, 0};
  // Interrupted by a signal: its handler has written the self-pipe, which the next wait sees.
  if (poll(fds, count, static_cast<int>(timeout.count())) <= 0) return Waited::kTimeUp;
  for (nfds_t i = 0; i < wake_count; ++i) {
    if (fds[i].revents != 0) return Waited::kWoken;
  }
  return Waited::kPrinterReady;
}

bool is_fifo(const std::string& path) {
  struct stat found {};
  return ::stat(path.c_str(), &found) == 0 && S_ISFIFO(found.st_mode);
}

}  // namespace

Printer::~Printer() {
  if (fd_ >= 0) ::close(fd_);
}

int Printer::print(std::string_view bytes, std::span<const int> wake) {
  if (!waiting_) {
    last_progress_ = Clock::now();
    waiting_ = true;
  }
  pending_.append(bytes);
  const int result = send_pending(wake);
  if (result != EINTR) {
    pending_.clear();
    waiting_ = false;
  }
  return result;
}

int Printer::open_device() {
  // Opening a FIFO blocks until a reader comes; opened without waiting it fails with ENXIO until
  // then, and that is waited out like a printer that takes nothing.
  const bool fifo = is_fifo(path_);
  do {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return fifo && errno == ENXIO ? kNoReaderYet : errno;
  // The writes never block: a printer that takes nothing is waited for, with a limit.
  const int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  return 0;
}

Printer::Attempt Printer::attempt() {
  if (fd_ < 0) {
    const int opened = open_device();
    if (opened == kNoReaderYet) return Attempt::kBlocked;
    error_ = opened;
    return opened == 0 ? Attempt::kProgress : Attempt::kFailed;
  }
  if (pending_.empty()) return Attempt::kDone;
  const ssize_t n = ::write(fd_, pending_.data(), pending_.size());
  if (n > 0) {
    pending_.erase(0, static_cast<std::size_t>(n));
    return Attempt::kProgress;
  }
  if (n < 0 && errno == EINTR) return Attempt::kAgain;
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Attempt::kBlocked;
  error_ = n < 0 ? errno : EIO;
  return Attempt::kFailed;
}

int Printer::send_pending(std::span<const int> wake) {
  bool poll_is_trusted = true;
  bool printer_said_ready = false;
  for (;;) {
    switch (attempt()) {
      case Attempt::kDone:
        return 0;
      case Attempt::kFailed:
        return error_;
      case Attempt::kProgress:
        last_progress_ = Clock::now();
        poll_is_trusted = true;
        continue;
      case Attempt::kAgain:
        continue;
      case Attempt::kBlocked:
        break;
    }
    // Room reported, and still none taken: this device's poll() cannot be waited on.
    if (printer_said_ready) poll_is_trusted = false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(last_progress_ + patience_ - Clock::now());
    if (left <= std::chrono::milliseconds::zero()) return ETIMEDOUT;
    const bool watch_printer = fd_ >= 0 && poll_is_trusted;
    const Waited waited =
        wait_for(watch_printer ? fd_ : -1, wake, watch_printer ? left : std::min(left, kRetryInterval));
    if (waited == Waited::kWoken) return EINTR;
    printer_said_ready = waited == Waited::kPrinterReady;
  }
}

}  // namespace terminal
