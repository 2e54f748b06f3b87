// The real terminal behind the console's three doors: it takes the terminal over in its
// constructor (raw mode, alternate screen, application keypad, start-up queries, signal handling)
// and gives it back exactly as found in give_back, finish or its destructor, whichever comes first.
// Everything the taking needs is made first: a constructor that cannot make it (no descriptor for
// the signal pipe, no memory) takes nothing and says why in refusal(). A terminal that cannot show
// a screen (TERM unset, empty or dumb) gets a message and the run goes on without a display. No
// write waits for ever on a terminal that does not read: an ending signal ends the wait, and the
// give-back waits only a short while.
//
// A call cycle to know of: the console's KeySource::wait() (TtyKeys) calls back into this class
// through KeyHooks while it waits. It may send a frame held back (flush_frame), repaint after a
// resize (SIGWINCH), give the terminal back and stop the process (SIGTSTP), and take the terminal
// again and repaint (SIGCONT), all before wait() returns. Terminal -> TtyKeys -> Terminal.
#pragma once

#include <termios.h>

#include <cstdint>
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

// Why the program cannot start: the start-up stop to report and a line for standard error.
struct Refusal {
  std::uint16_t code;
  std::string reason;
};
inline constexpr std::string_view kNoMemoryToStart = "not enough memory to start";

class Terminal : private console::Display, private console::Outside, private KeyHooks {
 public:
  Terminal() : Terminal(TerminalOptions{}) {}
  explicit Terminal(TerminalOptions options);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Set when the constructor took nothing and the program must not start; the doors below must
  // not be used then.
  const std::optional<Refusal>& refusal() const { return refusal_; }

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
    kSuspended,     // given back for a stop: taken again once continued in the foreground
    kGivenBack,     // given back for good: nothing takes it again
  };
  bool in_force() const { return hold_ == Hold::kInForce || hold_ == Hold::kInForceAgain; }

  Clock::time_point now() const { return options_.clock ? options_.clock() : Clock::now(); }
  void prepare();  // everything the taking needs; changes nothing on the terminal
  void choose_display(const std::string& term);
  void take();  // allocates nothing
  bool asks_terminal() const;
  std::string_view repeatable_modes() const;
  std::string start_up_modes() const;
  std::string reset_bytes() const;
  void refresh_reset();      // the reset bytes made again (they changed), then armed
  void arm_restore() const;  // the emergency restore armed with the bytes kept ready
  void send(std::string_view bytes);
  termios our_settings(const termios& found) const;
  void query_terminal();
  void leave();
  void suspend();
  void resume(Hold after);
  void take_settings_again();
  void on_continue();
  void repaint();
  void render_now();

  TerminalOptions options_;
  std::optional<Refusal> refusal_;
  bool input_is_terminal_ = false;
  bool output_is_terminal_ = false;  // and the screen is shown on it
  int display_fd_ = -1;
  bool own_display_fd_ = false;
  int write_fd_ = -1;  // the display opened again without blocking, or display_fd_ itself
  bool own_write_fd_ = false;
  bool linux_console_ = false;
  RenderOptions render_options_;

  // Nothing is taken until the constructor's end.
  Hold hold_ = Hold::kGivenBack;
  // The terminal whose settings the run changes: the keyboard (raw mode), or, with the keys piped
  // in, the display (no echo); -1 for neither. Its settings as found, to give back.
  int settings_fd_ = -1;
  std::optional<termios> saved_;
  std::string reset_;        // the bytes that give the display back, kept ready
  std::string start_bytes_;  // what the taking sends, made before it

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
