#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int milliseconds_left(Clock::time_point end) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
  return static_cast<int>(std::max<long long>(left, 0));
}

}  // namespace

std::string program_path() {
  if (const char* path = std::getenv("SINTOVERDA_BINARY"); path != nullptr && *path != '\0') return path;
  return SINTOVERDA_BINARY;
}

std::string floor_title_path() {
  return FLOOR_TITLE_BINARY;
}

PtySession::PtySession(const Launch& launch)
    : answer_queries_(launch.answer_queries), columns_(launch.columns) {
  vt_ = vterm_new(launch.rows, launch.columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  static const VTermScreenCallbacks kCallbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
      return on_termprop(prop, value, self);
    };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vt_, &PtySession::on_output, this);

  std::vector<char*> args;
  for (const std::string& a : launch.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(launch.rows);
  size.ws_col = static_cast<unsigned short>(launch.columns);
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("NO87");
    execv(args[0], args.data());
    std::perror("execv");
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
  vterm_free(vt_);
}

void PtySession::on_output(const char* bytes, std::size_t length, void* self) {
  // What the terminal answers goes back to the program's keyboard, as from a real terminal.
  auto* session = static_cast<PtySession*>(self);
  if (session->answer_queries_) session->type(std::string_view(bytes, length));
}

int PtySession::on_termprop(int prop, void* value, void* self) {
  if (prop == VTERM_PROP_CURSORVISIBLE)
    static_cast<PtySession*>(self)->cursor_visible_ = static_cast<VTermValue*>(value)->boolean != 0;
  return 1;
}

void PtySession::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool PtySession::read_once(int timeout_ms) {
  pollfd fd{master_, POLLIN, 0};
  const int ready = poll(&fd, 1, timeout_ms);
  if (ready <= 0) return false;
  char buffer[65536];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO: the program has closed the terminal
  bytes_received_ += static_cast<std::size_t>(n);
  ++reads_;
  vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
  return true;
}

std::optional<Clock::time_point> PtySession::read_until(const Check& done, std::chrono::milliseconds limit) {
  const Clock::time_point end = Clock::now() + limit;
  if (done(*this)) return Clock::now();
  for (;;) {
    const int left = milliseconds_left(end);
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, left) <= 0) return std::nullopt;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    // Taken before the bytes are interpreted: the emulator's own time is not the program's.
    const Clock::time_point arrived = Clock::now();
    if (n <= 0) return std::nullopt;
    bytes_received_ += static_cast<std::size_t>(n);
    ++reads_;
    vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
    if (done(*this)) return arrived;
  }
}

std::size_t PtySession::read_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const std::size_t before = bytes_received_;
  const Clock::time_point end = Clock::now() + limit;
  while (Clock::now() < end && read_once(std::min(static_cast<int>(quiet.count()), milliseconds_left(end)))) {
  }
  return bytes_received_ - before;
}

std::string PtySession::row_text(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
    append_utf8(text, cell.chars[0] == 0 ? ' ' : cell.chars[0]);
  }
  return text;
}

char32_t PtySession::cell(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

void PtySession::dump() const {
  std::fprintf(stderr, "cursor %d,%d %s\n", cursor_row(), cursor_column(),
               cursor_visible_ ? "shown" : "hidden");
  for (int row = 1; row <= 25; ++row) std::fprintf(stderr, "%2d|%s|\n", row, row_text(row).c_str());
}

int PtySession::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int PtySession::cursor_column() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::optional<int> PtySession::wait_exit(std::chrono::milliseconds limit) {
  const Clock::time_point end = Clock::now() + limit;
  for (;;) {
    // Keep the terminal drained so the program never blocks writing its last bytes.
    read_once(0);
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exited_ = true;
      return status;
    }
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

CpuTime cpu_time(pid_t pid) {
  CpuTime t;
  {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    in >> t.nanoseconds;
  }
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // Fields after the command name, which is in parentheses and may hold blanks.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return t;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::atoll(field.c_str());
    if (index == 15) {
      stime = std::atoll(field.c_str());
      break;
    }
  }
  t.ticks = utime + stime;
  return t;
}

PipedRun run_piped(const std::vector<std::string>& argv, const std::string& input, bool keep_output) {
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(in[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(keep_output ? out[1] : null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // The input fits neither pipe at once; write and read in turns.
  std::size_t sent = 0;
  PipedRun r;
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  bool in_open = true;
  for (;;) {
    if (in_open && sent < input.size()) {
      const ssize_t n = write(in[1], input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN) in_open = false;
    }
    if (in_open && sent == input.size()) {
      close(in[1]);
      in_open = false;
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {in_open ? in[1] : -1, POLLOUT, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents != 0) {
      char buffer[65536];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      r.output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (in_open) close(in[1]);
  close(out[0]);
  rusage usage{};
  wait4(pid, &r.status, 0, &usage);
  r.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  r.max_rss_kb = usage.ru_maxrss;
  return r;
}

long status_kilobytes(pid_t pid, std::string_view field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, field.size(), field) == 0 && line.size() > field.size() && line[field.size()] == ':')
      return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

double percentile(std::vector<double>& values, double p) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  // Nearest rank.
  const double rank = std::ceil(p / 100.0 * static_cast<double>(values.size()));
  const std::size_t index =
      static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size()))) - 1;
  return values[index];
}

const char* verdict(bool met) {
  return met ? "ok" : "MISSED";
}

std::string machine_line() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  std::string model = "unknown processor";
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  std::ifstream load("/proc/loadavg");
  double one_minute = 0;
  load >> one_minute;
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.2f", one_minute);
  return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " logical processors, load " +
         figure;
}

}  // namespace bench
