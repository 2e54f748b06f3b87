// The real terminal behind the console's three doors: it takes the terminal over in its
// constructor (raw mode, alternate screen, application keypad, start-up queries, signal handling)
// and gives it back exactly as found in give_back, finish or its destructor, whichever comes first.
//
// A call cycle to know of: the console's KeySource::wait() (TtyKeys) calls back into this class
// through KeyHooks while it waits. It may send a frame held back (flush_frame), repaint after a
// resize (SIGWINCH), give the terminal back and stop the process (SIGTSTP), and take the terminal
// again and repaint (SIGCONT), all before wait() returns. Terminal -> TtyKeys -> Terminal.
#pragma once

#include <termios.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/host.h"
#include "terminal/printer.h"
#include "terminal/renderer.h"
#include "terminal/terminal_size.h"
#include "terminal/tty_keys.h"

namespace terminal {

struct TerminalOptions {
  int input_fd = 0;
  int output_fd = 1;
  bool use_controlling_terminal = true;  // show on /dev/tty when the output is not a terminal
  bool handle_signals = true;            // install the process's signal handlers and hooks
  std::string printer_path = kPrinterDevice;
  std::optional<std::string> term;  // TERM; from the environment when absent
  std::optional<bool> utf8;         // the locale's codeset is UTF-8; from the environment when absent
  std::function<Clock::time_point()> clock;
};

class Terminal : private console::Display, private console::Outside, private KeyHooks {
 public:
  Terminal() : Terminal(TerminalOptions{}) {}
  explicit Terminal(TerminalOptions options);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  console::Display& display() { return *this; }
  console::KeySource& keys() { return *keys_; }
  console::Outside& outside() { return *this; }

  // Gives the terminal back; if an ending signal (SIGTERM, SIGHUP, SIGALRM...) ended the run,
  // raises it again with its default action. Otherwise (or if that raise returns) the status for main.
  int finish(int status);

 private:
  // Display
  void show(const console::Screen& screen, const console::CursorView& cursor, bool urgent) override;
  void bell() override { bell_pending_ = true; }
  // Outside
  void write_standard_output(std::string_view bytes) override;
  int print(std::string_view bytes) override;
  void give_back() override;
  bool stdin_is_terminal() const override { return input_is_terminal_; }
  bool stdout_is_terminal() const override { return output_is_terminal_; }
  std::optional<std::string> no87() const override;
  // KeyHooks
  std::optional<Clock::time_point> frame_due() const override;
  void flush_frame() override;
  void on_signal(int sig) override;
  void on_reply(const Decoded& reply) override;
  bool accept_key() override;

  // Where the terminal stands with this program. The constructor takes it; give_back ends in
  // kGivenBack. A stop from outside gives it back for the stop and takes it again after.
  enum class Hold {
    kInForce,       // the program's modes are in force
    kInForceAgain,  // in force again after the program's own stop: the SIGCONT that ended the
                    // stop may still come through the signal pipe, and is then no news
    kSuspended,     // given back for a stop, or found in the background: taken again at SIGCONT
    kGivenBack,     // given back for good: nothing takes it again
  };
  bool in_force() const { return hold_ == Hold::kInForce || hold_ == Hold::kInForceAgain; }

  Clock::time_point now() const { return options_.clock ? options_.clock() : Clock::now(); }
  std::string start_up_modes() const;
  std::string reset_bytes() const;
  void arm_restore() const;
  void query_terminal();
  void leave();
  void suspend();
  void resume(Hold after);
  void take_keyboard_again();
  void on_continue();
  bool in_foreground() const;
  void repaint();
  void render_now();

  TerminalOptions options_;
  bool input_is_terminal_ = false;
  bool output_is_terminal_ = false;
  int display_fd_ = -1;
  bool own_display_fd_ = false;
  bool linux_console_ = false;
  RenderOptions render_options_;

  Hold hold_ = Hold::kInForce;
  std::optional<termios> saved_;  // the keyboard terminal's settings as found, to give back

  bool query_window_ = false;  // replies to the start-up queries are taken
  Clock::time_point query_deadline_{};
  bool kitty_supported_ = false;
  bool kitty_pushed_ = false;
  std::optional<int> cursor_shape_found_;

  std::unique_ptr<TtyKeys> keys_;
  Printer printer_;

  TerminalSize size_;
  Shadow shadow_;
  const console::Screen* last_screen_ = nullptr;
  console::CursorView last_cursor_;
  bool frame_pending_ = false;
  bool bell_pending_ = false;
  Clock::time_point pending_since_{};  // when the frame held back was first asked for
};

}  // namespace terminal
