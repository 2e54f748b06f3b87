#include "terminal/tty_keys.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "terminal/signals.h"

namespace terminal {

namespace {

using console::KeyEvent;

// Signals that are requests; with the ending signals (kSignal events) they are key events, and
// the others go to the owner.
struct SignalEvent {
  int signal;
  KeyEvent::Kind kind;
};
constexpr SignalEvent kSignalEvents[] = {
    {SIGINT, KeyEvent::Kind::kBreak},
    {SIGUSR1, KeyEvent::Kind::kPrinterEcho},
    {SIGUSR2, KeyEvent::Kind::kPause},
};

// One read of a terminal takes what a paste may bring at once; a pipe is read in smaller pieces
// and only when every key read before has been delivered.
constexpr std::size_t kTerminalRead = 4096;
constexpr std::size_t kPipeRead = 1024;

}  // namespace

TtyKeys::TtyKeys(TtyKeysOptions options) : options_(std::move(options)), decoder_(options_.decoder) {}

std::optional<console::KeyEvent> TtyKeys::next_event() {
  if (events_.empty()) {
    if (options_.input_is_terminal) {
      pump(0);
    } else {
      poll_signals();
    }
  }
  if (events_.empty()) return std::nullopt;
  KeyEvent event = std::move(events_.front());
  events_.pop_front();
  if (event.kind == KeyEvent::Kind::kSignal && ending_signal_ == 0) ending_signal_ = event.signal;
  return event;
}

void TtyKeys::wait() {
  if (!events_.empty()) return;
  pump(-1);
}

void TtyKeys::pause_for(int milliseconds) {
  const Clock::time_point end = now() + std::chrono::milliseconds(milliseconds);
  for (Clock::time_point t = now(); t < end; t = now()) pump(timeout_until(end));
}

void TtyKeys::discard_typed_ahead() {
  if (options_.input_is_terminal && input_open_ && input_enabled_) tcflush(options_.input_fd, TCIFLUSH);
  decoder_.clear();
  // The end of the input and a signal that ends the run are not typed ahead.
  std::erase_if(events_, [](const KeyEvent& e) {
    return e.kind != KeyEvent::Kind::kEnd && e.kind != KeyEvent::Kind::kInputError &&
           e.kind != KeyEvent::Kind::kSignal;
  });
}

int TtyKeys::timeout_until(std::optional<Clock::time_point> limit) const {
  if (!limit) return -1;
  const auto left = *limit - now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounded up, so the wake-up never comes before the deadline and spins.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// The poll timeout: the caller's, shortened to the decoder's deadline (while the input is read)
// and to the time a held-back frame is due.
int TtyKeys::poll_timeout(int timeout_ms, bool reading_input) const {
  int timeout = timeout_ms;
  const auto shorten = [&timeout](int t) {
    if (t >= 0 && (timeout < 0 || t < timeout)) timeout = t;
  };
  if (reading_input && options_.input_is_terminal) shorten(timeout_until(decoder_.deadline()));
  if (hooks_ != nullptr) shorten(timeout_until(hooks_->frame_due()));
  return timeout;
}

void TtyKeys::pump(int timeout_ms) {
  const bool read_input_now =
      input_open_ && input_enabled_ && (options_.input_is_terminal || events_.empty());
  pollfd fds[3];
  nfds_t count = 0;
  const auto add = [&](int fd) {
    if (fd < 0) return -1;
    fds[count] = {fd, POLLIN, 0};
    return static_cast<int>(count++);
  };
  const int input_slot = add(read_input_now ? options_.input_fd : -1);
  const int signal_slot = add(options_.signal_fd);
  // Only with an owner to act on it: a held SIGTSTP stays readable until it is acted on.
  const int stop_slot = add(hooks_ != nullptr ? options_.stop_fd : -1);
  const bool ready = poll(fds, count, poll_timeout(timeout_ms, read_input_now)) > 0;
  if (ready && signal_slot >= 0 && fds[signal_slot].revents != 0) read_signals();
  if (ready && input_slot >= 0) take_input_event(fds[input_slot].revents);
  // A signal whose handler ran after the poll came before the input just read: a resize made just
  // before a key was typed is taken before that key is acted on.
  poll_signals();
  if (ready && stop_slot >= 0 && fds[stop_slot].revents != 0) hooks_->on_signal(SIGTSTP);
  if (options_.input_is_terminal) take_decoded();
  if (hooks_ != nullptr) {
    const std::optional<Clock::time_point> due = hooks_->frame_due();
    if (due && *due <= now()) hooks_->flush_frame();
  }
}

void TtyKeys::take_input_event(short revents) {
  if (revents & POLLNVAL) {
    input_gone(true);
  } else if (revents & (POLLIN | POLLHUP | POLLERR)) {
    read_input();
  }
}

void TtyKeys::poll_signals() {
  if (options_.signal_fd < 0) return;
  if (options_.signal_flag != nullptr) {
    if (*options_.signal_flag == 0) return;
    // Cleared before the read: a signal that comes after it sets the flag again.
    *options_.signal_flag = 0;
  }
  pollfd fd{options_.signal_fd, POLLIN, 0};
  if (poll(&fd, 1, 0) > 0 && fd.revents != 0) read_signals();
}

void TtyKeys::read_signals() {
  // One read per wake-up, and only after poll() has seen bytes: the pipe need not be
  // non-blocking, and bytes beyond this read stay readable for the next poll.
  unsigned char signals[64];
  ssize_t n;
  do {
    n = ::read(options_.signal_fd, signals, sizeof signals);
  } while (n < 0 && errno == EINTR);
  // A self-pipe without a writer (or a bad descriptor) would wake every poll at once: drop it.
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) options_.signal_fd = -1;
  // Of the stops and continues read together only the last counts: the run ends in its state.
  ssize_t last_job_control = -1;
  for (ssize_t i = 0; i < n; ++i) {
    if (signals[i] == SIGTSTP || signals[i] == SIGCONT) last_job_control = i;
  }
  for (ssize_t i = 0; i < n; ++i) {
    const int sig = signals[i];
    if ((sig == SIGTSTP || sig == SIGCONT) && i != last_job_control) continue;
    const auto* match = std::find_if(std::begin(kSignalEvents), std::end(kSignalEvents),
                                     [sig](const SignalEvent& e) { return e.signal == sig; });
    if (match != std::end(kSignalEvents)) {
      events_.push_back(KeyEvent{match->kind, {}, 0});
    } else if (is_ending_signal(sig)) {
      events_.push_back(KeyEvent{KeyEvent::Kind::kSignal, {}, sig});
    } else if (hooks_ != nullptr) {
      hooks_->on_signal(sig);
    }
  }
}

void TtyKeys::read_input() {
  char buffer[kTerminalRead];
  const std::size_t room = options_.input_is_terminal ? kTerminalRead : kPipeRead;
  ssize_t n;
  do {
    n = ::read(options_.input_fd, buffer, room);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n <= 0) {
    input_gone(n < 0);
    return;
  }
  if (options_.input_is_terminal) {
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), now());
    return;
  }
  for (ssize_t i = 0; i < n; ++i)
    events_.push_back(KeyEvent{KeyEvent::Kind::kKey, console::Text(1, buffer[i]), 0});
}

void TtyKeys::take_decoded() {
  while (std::optional<Decoded> item = decoder_.next(now())) {
    if (item->kind == Decoded::Kind::kEvent) {
      const bool key = item->event.kind == KeyEvent::Kind::kKey;
      if (key && (item->event.key.empty() || (hooks_ != nullptr && !hooks_->accept_key()))) continue;
      events_.push_back(item->event);
    } else if (hooks_ != nullptr) {
      hooks_->on_reply(*item);
    }
  }
}

void TtyKeys::input_gone(bool failed) {
  input_open_ = false;
  // A terminal that hangs up or fails ends the run as a hangup would. A pipe or file ends, or,
  // when it could not be read (a directory, an I/O error), fails: that is not its end.
  if (options_.input_is_terminal) {
    events_.push_back(KeyEvent{KeyEvent::Kind::kSignal, {}, SIGHUP});
  } else {
    events_.push_back(KeyEvent{failed ? KeyEvent::Kind::kInputError : KeyEvent::Kind::kEnd, {}, 0});
  }
}

}  // namespace terminal
