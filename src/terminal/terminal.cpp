#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "console/stop.h"
#include "terminal/job_control.h"
#include "terminal/raw_mode.h"
#include "terminal/signals.h"
#include "terminal/write_all.h"

namespace terminal {

namespace {

constexpr auto kFrameInterval = std::chrono::milliseconds(16);
constexpr auto kQueryWait = std::chrono::milliseconds(200);
// How long leaving waits for a terminal that does not read to take the bytes that give it back.
constexpr auto kLeaveWait = std::chrono::seconds(1);

// The modes that save what they replace: the alternate screen (with the user's cursor) and the
// Alt setting's old value. Sent once per taking: twice, the second would save the program's own.
constexpr std::string_view kSavingModes = "\x1b[?1049h\x1b[?1036s";
// The modes that can be set again while in force: autowrap off, cursor hidden, Alt sends Esc, and
// the numeric pad in application mode, so that its Enter comes as ESC O M where it would otherwise
// be byte 10 (tmux), which is Ctrl-J.
constexpr std::string_view kRepeatableModes = "\x1b[?7l\x1b[?25l\x1b[?1036h\x1b=";
// The Linux console has no alternate screen and no Alt setting of this kind, and its keypad sends
// Enter as 13 anyway; in application mode its / * - would come as the codes of F2, F3 and F4.
constexpr std::string_view kRepeatableModesLinux = "\x1b[?7l\x1b[?25l";
// The user's cursor shape, whether the keyboard protocol is there, then the fence both come before.
constexpr std::string_view kStartUpQueries = "\x1bP$q q\x1b\\\x1b[?u\x1b[c";
constexpr std::string_view kPushKeyboardFlags = "\x1b[>1u";
constexpr std::string_view kPopKeyboardFlags = "\x1b[<u";

bool locale_is_utf8() {
  // Only the codeset is asked for; the program's own locale stays "C".
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string kept = previous != nullptr ? previous : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, kept.c_str());
  return utf8;
}

// Writes the bytes with each CR LF as a lone LF. Nothing is allocated: an "Out of memory" report
// comes this way too.
void write_with_lf_line_ends(int fd, std::string_view bytes) {
  for (std::size_t end = bytes.find("\r\n"); end != std::string_view::npos; end = bytes.find("\r\n")) {
    (void)write_all(fd, bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  (void)write_all(fd, bytes);
}

}  // namespace

Terminal::Terminal(TerminalOptions options) : options_(std::move(options)), printer_(options_.printer_path) {
  try {
    prepare();
  } catch (const std::bad_alloc&) {
    refusal_ = Refusal{console::kOutOfMemoryCode, std::string(kNoMemoryToStart)};
  }
  if (!refusal_) take();
}

Terminal::~Terminal() {
  give_back();
  if (own_write_fd_) ::close(write_fd_);
  if (own_display_fd_) ::close(display_fd_);
}

void Terminal::prepare() {
  // The self-pipe first: without it no signal could give the terminal back, so the program does
  // not start; and no descriptor opened for the display may take the last two free.
  const int signal_fd = options_.handle_signals ? install_signal_pipe() : -1;
  if (options_.handle_signals && signal_fd < 0) {
    refusal_ = Refusal{console::kInitializationErrorCode,
                       std::string("cannot make the pipe its signals need: ") + std::strerror(errno)};
    return;
  }
  if (options_.handle_signals) install_fatal_restore();

  input_is_terminal_ = isatty(options_.input_fd) == 1;
  output_is_terminal_ = isatty(options_.output_fd) == 1;
  const char* term_env = std::getenv("TERM");
  const std::string term = options_.term ? *options_.term : (term_env != nullptr ? term_env : "");
  linux_console_ = term.rfind("linux", 0) == 0;
  render_options_.utf8 = options_.utf8 ? *options_.utf8 : locale_is_utf8();
  render_options_.linux_console = linux_console_;
  choose_display(term);

  TtyKeysOptions key_options;
  key_options.input_fd = options_.input_fd;
  key_options.input_is_terminal = input_is_terminal_;
  key_options.signal_fd = signal_fd;
  if (signal_fd >= 0) key_options.signal_flag = signal_arrived_flag();
  // After the display, which needs a descriptor more.
  if (signal_fd >= 0) key_options.stop_fd = hold_stop_signal();
  key_options.decoder = DecoderOptions{render_options_.utf8, linux_console_};
  key_options.clock = options_.clock;
  keys_ = std::make_unique<TtyKeys>(std::move(key_options));
  keys_->set_hooks(this);

  settings_fd_ = input_is_terminal_ ? options_.input_fd : display_fd_;
  termios found{};
  if (settings_fd_ >= 0 && tcgetattr(settings_fd_, &found) == 0) saved_ = found;
  reset_ = reset_bytes();
  if (display_fd_ >= 0) {
    if (asks_terminal()) start_bytes_ = kStartUpQueries;
    start_bytes_ += start_up_modes();
  }
}

// The display: standard output when it is a terminal, else the controlling terminal; none when
// the terminal cannot show a screen. Its writes go through a description opened without
// blocking, where one can be had: the shell's own keeps its flags.
void Terminal::choose_display(const std::string& term) {
  if (output_is_terminal_) {
    display_fd_ = options_.output_fd;
  } else if (options_.use_controlling_terminal) {
    display_fd_ = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    own_display_fd_ = display_fd_ >= 0;
  }
  if (display_fd_ < 0) return;
  if (term.empty() || term == "dumb") {
    const std::string message =
        "sintoverda: this terminal (TERM=" + (term.empty() ? std::string("<unset>") : term) +
        ") cannot show the screen; the program runs without it\n";
    (void)write_all(STDERR_FILENO, message);  // a notice: nothing to do if it cannot be written
    if (own_display_fd_) ::close(display_fd_);
    own_display_fd_ = false;
    display_fd_ = -1;
    output_is_terminal_ = false;
    return;
  }
  write_fd_ = display_fd_;
  const char* name = own_display_fd_ ? nullptr : ttyname(display_fd_);
  const int twin = name != nullptr ? ::open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK) : -1;
  if (twin >= 0) {
    write_fd_ = twin;
    own_write_fd_ = true;
  } else if (own_display_fd_) {
    const int flags = fcntl(display_fd_, F_GETFL);
    if (flags >= 0) fcntl(display_fd_, F_SETFL, flags | O_NONBLOCK);
  }
}

// Takes the terminal with what prepare made: nothing here allocates, so nothing fails halfway.
void Terminal::take() {
  hold_ = Hold::kInForce;
  if (saved_) apply_settings(settings_fd_, our_settings(*saved_));
  arm_restore();
  if (display_fd_ < 0) return;
  send(start_bytes_);
  if (asks_terminal()) query_terminal();
  size_ = read_terminal_size(display_fd_);
}

// Raw mode for the keyboard; no echo for a display whose keys come from elsewhere.
termios Terminal::our_settings(const termios& found) const {
  return input_is_terminal_ ? raw_mode_of(found) : no_echo_of(found);
}

int Terminal::finish(int status) {
  give_back();
  if (const int sig = keys_->ending_signal(); sig != 0) {
    raise_with_default_action(sig);
    return 128 + sig;
  }
  return status;
}

// Everything a taking sends: the saving modes first, then the rest.
std::string Terminal::start_up_modes() const {
  if (linux_console_) return std::string(repeatable_modes());
  std::string modes(kSavingModes);
  modes += repeatable_modes();
  if (kitty_supported_) modes += kPushKeyboardFlags;
  return modes;
}

// Replies come back on the keyboard, so the queries go out only when it is the same terminal.
bool Terminal::asks_terminal() const {
  return input_is_terminal_ && !linux_console_;
}

std::string_view Terminal::repeatable_modes() const {
  return linux_console_ ? kRepeatableModesLinux : kRepeatableModes;
}

// Nothing without a display.
std::string Terminal::reset_bytes() const {
  std::string bytes;
  if (display_fd_ < 0) return bytes;
  if (kitty_pushed_) bytes += kPopKeyboardFlags;
  if (!linux_console_) bytes += "\x1b>\x1b[?1036r";
  bytes += "\x1b[0m\x1b[?7h";
  if (!render_options_.utf8) bytes += "\x1b(B";
  if (linux_console_) {
    bytes += "\x1b[?0c";
  } else {
    bytes += "\x1b[" + std::to_string(cursor_shape_found_.value_or(0)) + " q";
  }
  bytes += "\x1b[?25h";
  // The Linux console has no alternate screen to leave, so its screen is cleared instead.
  bytes += linux_console_ ? "\x1b[H\x1b[2J" : "\x1b[?1049l";
  return bytes;
}

void Terminal::refresh_reset() {
  reset_ = reset_bytes();
  arm_restore();
}

// A fault's handler writes through the description that does not block, so it cannot hang there.
void Terminal::arm_restore() const {
  arm_emergency_restore(write_fd_, reset_, settings_fd_, saved_ ? &*saved_ : nullptr);
}

// Sends the terminal's own bytes: modes, frames. While the terminal takes nothing, this waits
// until it does, or until an ending signal has come: the frame is then cut short, and the next one
// is drawn whole. A display that fails has nobody to be told; the program goes on, and a terminal
// that has gone ends the run through the keyboard instead (a hangup).
void Terminal::send(std::string_view bytes) {
  if (write_all_bounded(write_fd_, bytes, WriteLimits{std::nullopt, ending_signal_arrived}) != 0) {
    shadow_.invalidate();
  }
}

void Terminal::query_terminal() {
  // Nothing waits for the replies: they come through on_reply while the program runs (keys
  // typed meanwhile stay keys), until the fence's reply or the end of the wait closes the window.
  query_window_ = true;
  query_deadline_ = now() + kQueryWait;
}

void Terminal::on_reply(const Decoded& reply) {
  if (!query_window_) return;
  if (now() > query_deadline_) {
    query_window_ = false;
    return;
  }
  switch (reply.kind) {
    case Decoded::Kind::kCursorShapeReply:
      cursor_shape_found_ = reply.value;
      refresh_reset();
      break;
    case Decoded::Kind::kKittyFlagsReply:
      kitty_supported_ = true;
      break;
    case Decoded::Kind::kDeviceAttributes:
      query_window_ = false;
      if (kitty_supported_ && in_force()) {
        send(kPushKeyboardFlags);
        kitty_pushed_ = true;
        refresh_reset();
      }
      break;
    case Decoded::Kind::kEvent:
      break;
  }
}

// Gives the terminal back as found, if it is in force; the caller says what the hold becomes.
// Nothing here allocates. A terminal that does not read gets its reset bytes for kLeaveWait at
// most: leaving must not wait for ever.
void Terminal::leave() {
  if (!in_force()) return;
  disarm_emergency_restore();
  // As for send: nobody to tell of a failure, and the settings go back all the same.
  if (display_fd_ >= 0)
    (void)write_all_bounded(write_fd_, reset_, WriteLimits{Clock::now() + kLeaveWait, nullptr});
  if (saved_) {
    while (tcsetattr(settings_fd_, TCSAFLUSH, &*saved_) != 0 && errno == EINTR) {
    }
  }
}

void Terminal::give_back() {
  frame_pending_ = false;
  leave();
  hold_ = Hold::kGivenBack;
}

// SIGTSTP from outside: the terminal given back, the process stopped as SIGTSTP stops it, and
// once it runs again the terminal taken again. Where the stop does not happen (a process group
// the system does not stop), the stop returns at once and the terminal is taken again at once.
void Terminal::suspend() {
  // Given back for good: the stop happens as it would without the program.
  if (hold_ == Hold::kGivenBack) {
    stop_self();
    return;
  }
  // A SIGCONT since the SIGTSTP has undone it: the run goes on as it is.
  if (!stop_wanted()) return;
  leave();
  hold_ = Hold::kSuspended;
  keys_->set_input_enabled(false);
  stop_self();
  // Running again: SIGCONT has come (its byte may be in the pipe; this re-entry covers it).
  resume(Hold::kInForceAgain);
}

// SIGCONT: after a stop that gave the terminal back, everything is taken again; while the modes
// are still in force (a lone SIGCONT, or SIGSTOP, which nothing can catch, then SIGCONT) only what
// the user's shell may have changed meanwhile: the keyboard's settings, the repeatable modes, and
// the screen, repainted.
void Terminal::on_continue() {
  switch (hold_) {
    case Hold::kInForceAgain:
      hold_ = Hold::kInForce;
      return;
    case Hold::kInForce:
    case Hold::kSuspended:
      resume(Hold::kInForce);
      return;
    case Hold::kGivenBack:
      return;
  }
}

// Takes the terminal again; after is the hold once it is taken. A process in the background must
// not fight for the terminal: it waits stopped until it is in the foreground, or, where nothing can
// stop it, for the next SIGCONT with the keyboard unread.
void Terminal::resume(Hold after) {
  if (hold_ == Hold::kGivenBack) return;
  const sig_atomic_t continues = continues_seen();
  if (!wait_for_foreground(settings_fd_)) {
    keys_->set_input_enabled(false);
    return;
  }
  // Stopped in the background meanwhile: the SIGCONT that brought it to the foreground is no news.
  if (continues_seen() != continues) after = Hold::kInForceAgain;
  const bool given_back = hold_ == Hold::kSuspended;
  take_settings_again();
  if (display_fd_ >= 0) {
    if (given_back) {
      send(start_up_modes());
      kitty_pushed_ = kitty_supported_;
    } else {
      send(repeatable_modes());
    }
    size_ = read_terminal_size(display_fd_);
  }
  hold_ = after;
  refresh_reset();
  keys_->set_input_enabled(true);
  repaint();
}

// The run's settings again on the terminal whose settings it changes. The user may have changed
// them while the program was stopped: those become the ones to give back. Still in the run's
// settings (stopped without a chance to give them back) means the ones saved before hold.
void Terminal::take_settings_again() {
  if (settings_fd_ < 0) return;
  termios found{};
  if (tcgetattr(settings_fd_, &found) != 0) return;
  if (!saved_ || !same_raw_fields(found, our_settings(*saved_))) saved_ = found;
  apply_settings(settings_fd_, our_settings(*saved_));
}

void Terminal::repaint() {
  shadow_.invalidate();
  if (last_screen_ != nullptr) render_now();
}

void Terminal::on_signal(int sig) {
  if (sig == SIGWINCH) {
    if (!in_force() || display_fd_ < 0) return;
    size_ = read_terminal_size(display_fd_);
    repaint();
  } else if (sig == SIGTSTP) {
    suspend();
  } else if (sig == SIGCONT) {
    on_continue();
  }
}

void Terminal::show(const console::Screen& screen, const console::CursorView& cursor, bool urgent) {
  last_screen_ = &screen;
  last_cursor_ = cursor;
  if (display_fd_ < 0 || !in_force()) return;
  if (urgent) {
    render_now();
    return;
  }
  // A busy program's frames go out one interval after it got busy and then once per interval,
  // so a program that has done its work within the interval sends one frame when it waits.
  if (!frame_pending_) {
    frame_pending_ = true;
    pending_since_ = now();
  }
  if (now() - pending_since_ >= kFrameInterval) render_now();
}

void Terminal::render_now() {
  frame_pending_ = false;
  if (display_fd_ < 0 || !in_force() || last_screen_ == nullptr) return;
  const std::string bytes = render_frame(*last_screen_, last_cursor_, size_.rows, size_.columns,
                                         bell_pending_, render_options_, shadow_);
  bell_pending_ = false;
  if (!bytes.empty()) send(bytes);
}

// While the window is too small, only the notice shows: a key would act unseen (leave the title,
// go into a line), so it is dropped, and the bell says so.
bool Terminal::accept_key() {
  if (!shadow_.notice) return true;
  bell_pending_ = true;
  render_now();
  return false;
}

std::optional<Clock::time_point> Terminal::frame_due() const {
  if (!frame_pending_) return std::nullopt;
  return pending_since_ + kFrameInterval;
}

void Terminal::flush_frame() {
  if (frame_pending_) render_now();
}

int Terminal::print(std::string_view bytes) {
  // While the printer makes the program wait, the keyboard and the self-pipe can end the wait.
  // A held SIGTSTP ends the wait only with a terminal's keys, whose events are then taken through a
  // poll that acts on it; with piped keys it is acted on at the next wait for keys.
  const int wake[] = {input_is_terminal_ && in_force() ? options_.input_fd : -1, keys_->signal_fd(),
                      input_is_terminal_ ? keys_->stop_fd() : -1};
  return printer_.print(bytes, wake);
}

// The report and NO87's line: on a terminal with their CR LF line ends, in a file or pipe with the
// LF that Unix tools expect there. On the display, after the give-back, a terminal that does not
// read is waited for no longer than the give-back waits, and not at all once the run is ending.
// Errors are ignored: the report cannot fail (a standard output that takes nothing loses it).
void Terminal::write_standard_output(std::string_view bytes) {
  if (output_is_terminal_) {
    (void)write_all_bounded(write_fd_, bytes, WriteLimits{Clock::now() + kLeaveWait, ending_signal_arrived});
  } else if (isatty(STDOUT_FILENO) == 1) {
    (void)write_all(STDOUT_FILENO, bytes);
  } else {
    write_with_lf_line_ends(STDOUT_FILENO, bytes);
  }
}

std::optional<std::string> Terminal::no87() const {
  const char* value = std::getenv("NO87");
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace terminal
