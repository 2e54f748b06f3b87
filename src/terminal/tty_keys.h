// The keyboard of a real run: keys from a terminal through the key decoder, or one key per byte
// from a pipe or file, plus the signals that arrive through the self-pipe. Waiting blocks in
// poll() on the input, the self-pipe and the nearest deadline, so an idle program uses no time.
#pragma once

#include <signal.h>

#include <deque>
#include <functional>
#include <optional>

#include "console/host.h"
#include "terminal/key_decoder.h"

namespace terminal {

// What the key source hands back to its owner while it reads and waits. The hooks run inside
// next_event(), wait() and pause_for(), so a caller of those may find that the owner has sent a
// frame, repainted, given the terminal back and stopped the process, and taken the terminal again
// before the call returns (the owner, Terminal, is also the one that calls them: a call cycle).
class KeyHooks {
 public:
  virtual ~KeyHooks() = default;
  // When a frame that was held back must be sent; nullopt when none is held.
  virtual std::optional<Clock::time_point> frame_due() const { return std::nullopt; }
  virtual void flush_frame() {}
  // A signal that is not a key event: SIGWINCH (repaint), SIGTSTP (give the terminal back, stop,
  // take it again), SIGCONT (take again what was given back).
  virtual void on_signal(int /*sig*/) {}
  // A reply to a start-up query.
  virtual void on_reply(const Decoded& /*reply*/) {}
  // A key the terminal sent (a key text; requests always pass): false drops it, because the
  // display cannot show what it would do. The owner says so to the user.
  virtual bool accept_key() { return true; }
};

struct TtyKeysOptions {
  int input_fd = 0;
  bool input_is_terminal = true;  // decode; otherwise every byte is a key
  int signal_fd = -1;             // the self-pipe's read end (one byte per signal), or -1;
                                  // read only when poll() finds it readable, blocking or not
  DecoderOptions decoder{};
  std::function<Clock::time_point()> clock;  // steady_clock::now when empty
  // Set by the handlers that write the self-pipe, or null. While it is clear, taking events
  // without waiting skips the pipe: piped input then costs no system call per statement.
  volatile sig_atomic_t* signal_flag = nullptr;
  int stop_fd = -1;  // readable while a SIGTSTP is held pending (signals.h), or -1; never read
};

class TtyKeys : public console::KeySource {
 public:
  explicit TtyKeys(TtyKeysOptions options);

  void set_hooks(KeyHooks* hooks) { hooks_ = hooks; }
  // While false the input is not read (the program is suspended or in the background).
  void set_input_enabled(bool enabled) { input_enabled_ = enabled; }

  std::optional<console::KeyEvent> next_event() override;
  void wait() override;
  void pause_for(int milliseconds) override;
  void discard_typed_ahead() override;

  // The self-pipe this source reads, or -1; the descriptor of a held SIGTSTP, or -1.
  int signal_fd() const { return options_.signal_fd; }
  int stop_fd() const { return options_.stop_fd; }

  // The signal of the first kSignal event delivered (the run was told to go), or 0.
  int ending_signal() const { return ending_signal_; }

  // One round of waiting: poll for at most timeout_ms (-1: no limit besides the deadlines),
  // then read and decode what came.
  void pump(int timeout_ms);

 private:
  Clock::time_point now() const { return options_.clock ? options_.clock() : Clock::now(); }
  int timeout_until(std::optional<Clock::time_point> limit) const;
  int poll_timeout(int timeout_ms, bool reading_input) const;
  void take_input_event(short revents);  // what poll() found on the input
  void poll_signals();                   // reads the self-pipe if it has bytes, without waiting
  void read_signals();                   // one read of the self-pipe, which poll() has found readable
  void read_input();
  void take_decoded();
  void input_gone(bool failed);  // failed: a read error rather than the end of the input

  TtyKeysOptions options_;
  KeyDecoder decoder_;
  KeyHooks* hooks_ = nullptr;
  std::deque<console::KeyEvent> events_;
  bool input_open_ = true;
  bool input_enabled_ = true;
  int ending_signal_ = 0;
};

}  // namespace terminal
