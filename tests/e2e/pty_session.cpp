#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

int remaining_ms(Clock::time_point end) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Pointer arrays for execve, built before fork so the child allocates nothing.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

ExitStatus decode(int wait_status) {
  if (WIFEXITED(wait_status)) return ExitStatus::of_code(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) return ExitStatus::of_signal(WTERMSIG(wait_status));
  return ExitStatus{};
}

void write_fully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      throw std::runtime_error(std::string("write to the terminal failed: ") + std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The command's program found through PATH when its name has no directory in it (before the fork,
// so the child only calls execve).
std::vector<std::string> resolved(std::vector<std::string> command) {
  if (command.empty() || command[0].find('/') != std::string::npos) return command;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + command[0];
    if (access(candidate.c_str(), X_OK) == 0) {
      command[0] = candidate;
      break;
    }
  }
  return command;
}

}  // namespace

std::vector<std::string> child_environment(const Environment& changes) {
  std::vector<std::pair<std::string, std::optional<std::string>>> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = entry.substr(0, eq);
    if (name == "TERM" || name == "LANG" || name.rfind("LC_", 0) == 0 || name == "NO87" ||
        name == "COLUMNS" || name == "LINES" || name == "TMUX" || name == "STY") {
      continue;
    }
    vars.emplace_back(name, entry.substr(eq + 1));
  }
  vars.emplace_back("TERM", "xterm-256color");
  vars.emplace_back("LANG", "C.UTF-8");
  for (const auto& change : changes) {
    std::erase_if(vars, [&](const auto& v) { return v.first == change.first; });
    if (change.second) vars.emplace_back(change.first, *change.second);
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + *value);
  return out;
}

std::string program_path() {
  if (const char* path = std::getenv("SINTOVERDA_BINARY"); path != nullptr && *path != '\0') return path;
  return SINTOVERDA_BINARY;
}

std::vector<std::string> program_command() {
  std::vector<std::string> command;
  if (const char* launcher = std::getenv("SINTOVERDA_LAUNCHER"); launcher != nullptr && *launcher != '\0') {
    command.emplace_back(launcher);
  }
  command.push_back(program_path());
  return command;
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  if (status.timed_out) return out << "still running at the deadline";
  if (status.exited) return out << "exit status " << status.code;
  if (status.signal != 0)
    return out << "killed by signal " << status.signal << " (" << strsignal(status.signal) << ")";
  return out << "no exit status";
}

std::ostream& operator<<(std::ostream& out, const TerminalModes& modes) {
  out << std::hex << "iflag " << modes.input << " oflag " << modes.output << " cflag " << modes.control
      << " lflag " << modes.local << " cc";
  for (cc_t c : modes.control_characters) out << ' ' << static_cast<int>(c);
  return out << std::dec;
}

std::optional<TerminalModes> read_modes(int fd) {
  termios t{};
  if (fd < 0 || tcgetattr(fd, &t) != 0) return std::nullopt;
  TerminalModes modes;
  modes.input = t.c_iflag;
  modes.output = t.c_oflag;
  modes.control = t.c_cflag;
  modes.local = t.c_lflag;
  modes.control_characters.assign(std::begin(t.c_cc), std::end(t.c_cc));
  return modes;
}

SessionOptions interactive_bash() {
  SessionOptions options;
  options.command = {"bash", "--norc", "--noprofile", "-i"};
  options.environment = {{"PS1", "$ "}, {"HISTFILE", "/dev/null"}, {"INPUTRC", "/dev/null"}};
  return options;
}

bool wait_for_prompt(PtySession& bash, std::size_t from, std::chrono::milliseconds deadline) {
  return bash.wait_until([&](const TerminalView&) { return bash.transcript().rfind("$ ") >= from; },
                         deadline);
}

std::string shell_command(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += (line.empty() ? "" : " ") + quoted + "'";
  }
  return line;
}

std::string process_file(pid_t pid, const char* name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string content;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    content.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return content;
}

ProcessStat process_stat(pid_t pid) {
  const std::string content = process_file(pid, "stat");
  const std::size_t paren = content.rfind(')');
  if (paren == std::string::npos) return {};
  std::istringstream fields(content.substr(paren + 2));
  ProcessStat stat;
  fields >> stat.state >> stat.ppid;
  // After the parent: pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt, then utime
  // and stime.
  std::string skip;
  for (int i = 0; i < 9; ++i) fields >> skip;
  long user = 0;
  long system = 0;
  fields >> user >> system;
  stat.ticks = user + system;
  return stat;
}

pid_t child_running(pid_t parent, const std::string& program) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stoi(name));
    if (process_stat(pid).ppid != parent) continue;
    const std::string command_line = process_file(pid, "cmdline");
    if (command_line.substr(0, command_line.find('\0')) == program) return pid;
  }
  return 0;
}

std::string escaped(std::string_view bytes) {
  std::string out;
  char buffer[8];
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    }
  }
  return out;
}

PtySession::PtySession(SessionOptions options)
    : view_(options.rows, options.columns, [this, answer = options.answer_queries](std::string_view reply) {
        if (answer) write_master(reply);
      }) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error(std::string("openpty failed: ") + std::strerror(errno));
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  std::signal(SIGPIPE, SIG_IGN);  // input written after the program has ended fails quietly
  view_.feed(options.terminal_before);
  modes_before_ = *read_modes(slave);

  std::vector<std::string> argument_strings =
      options.command.empty() ? program_command() : resolved(options.command);
  argument_strings.insert(argument_strings.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> environment_strings = child_environment(options.environment);
  std::vector<char*> argv = pointers(argument_strings);
  std::vector<char*> envp = pointers(environment_strings);

  int input[2] = {-1, -1};
  if (options.piped_input && pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  int pid_pipe[2] = {-1, -1};
  if (options.under_shell && pipe2(pid_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  started_ = Clock::now();
  child_pid_ = fork();
  if (child_pid_ < 0) throw std::runtime_error("fork failed");
  if (child_pid_ == 0) {
    setsid();
    if (options.controlling_terminal) ioctl(slave, TIOCSCTTY, 0);
    dup2(options.piped_input ? input[0] : slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    if (!options.under_shell) {
      if (options.in_child) options.in_child();
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    // The stand-in shell: the program in a foreground group of its own; this process waits
    // without holding the terminal open, then passes the program's wait status up the pipe.
    ::signal(SIGTTOU, SIG_IGN);
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      tcsetpgrp(0, getpid());
      ::signal(SIGTTOU, SIG_DFL);
      if (options.in_child) options.in_child();
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    setpgid(program, program);
    (void)!::write(pid_pipe[1], &program, sizeof program);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // It never calls exec, so close-on-exec does not close what it inherited: every descriptor of
    // the test's, the masters of other sessions among them, which would keep those terminals
    // from hanging up when their sessions close them. Only its own pipe stays.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != pid_pipe[1]) close(fd);
    }
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    (void)!::write(pid_pipe[1], &status, sizeof status);
    _exit(0);
  }
  close(slave);
  if (options.piped_input) {
    close(input[0]);
    input_pipe_ = input[1];
  }
  program_pid_ = child_pid_;
  if (options.under_shell) {
    close(pid_pipe[1]);
    pid_t program = -1;
    if (::read(pid_pipe[0], &program, sizeof program) != sizeof program) {
      throw std::runtime_error("the stand-in shell did not start the program");
    }
    program_pid_ = program;
    status_pipe_ = pid_pipe[0];
  }
}

PtySession::~PtySession() {
  if (!exit_) {
    // Under the stand-in shell, the shell reports the killed program and then ends.
    if (program_pid_ > 0) kill(program_pid_, SIGKILL);
    reap(true);
  }
  if (status_pipe_ >= 0) close(status_pipe_);
  end_input();
  if (master_ >= 0) close(master_);
}

void PtySession::write_master(std::string_view bytes) {
  if (master_ >= 0) write_fully(master_, bytes);
}

void PtySession::type(std::string_view bytes) {
  write_master(bytes);
}

void PtySession::signal(int sig) {
  kill(program_pid_, sig);
}

void PtySession::feed_input(std::string_view bytes) {
  if (input_pipe_ < 0) return;
  while (!bytes.empty()) {
    const ssize_t n = ::write(input_pipe_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;  // the program has ended
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtySession::end_input() {
  if (input_pipe_ >= 0) close(input_pipe_);
  input_pipe_ = -1;
}

void PtySession::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  view_.resize(rows, columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::close_terminal() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  output_ended_ = true;
}

std::optional<Clock::time_point> PtySession::pump(std::chrono::milliseconds timeout) {
  if (output_ended_ || master_ < 0) return std::nullopt;
  pollfd p{master_, POLLIN, 0};
  const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
  if (ready <= 0) return std::nullopt;
  char buffer[65536];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  const Clock::time_point arrived = Clock::now();
  if (n > 0) {
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    transcript_ += bytes;
    ++reads_;
    view_.feed(bytes);
    return arrived;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return std::nullopt;
  output_ended_ = true;  // EIO: every descriptor of the terminal's program side is closed
  return std::nullopt;
}

std::optional<Clock::time_point> PtySession::read_until(const Condition& condition,
                                                        std::chrono::milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  if (condition(view_)) return Clock::now();
  while (!output_ended_ && Clock::now() < end) {
    const std::optional<Clock::time_point> arrived = pump(std::chrono::milliseconds(remaining_ms(end)));
    if (condition(view_)) return arrived.value_or(Clock::now());
  }
  return std::nullopt;
}

bool PtySession::wait_for_text(int row, int column, std::string_view text,
                               std::chrono::milliseconds deadline) {
  const int count = static_cast<int>(text.size());  // a byte count bounds the cells needed
  return wait_until([&](const TerminalView& v) { return v.text(row, column, count).rfind(text, 0) == 0; },
                    deadline);
}

std::size_t PtySession::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const std::size_t first = transcript_.size();
  const Clock::time_point end = Clock::now() + limit;
  while (!output_ended_ && Clock::now() < end) {
    const int wait = std::min(static_cast<int>(quiet.count()), remaining_ms(end));
    if (!pump(std::chrono::milliseconds(wait))) break;
  }
  return transcript_.size() - first;
}

std::optional<ExitStatus> PtySession::reap(bool block) {
  if (exit_) return exit_;
  int status = 0;
  pid_t done;
  do {
    done = waitpid(child_pid_, &status, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done != child_pid_) return std::nullopt;
  if (status_pipe_ >= 0) {
    int program_status = 0;
    if (::read(status_pipe_, &program_status, sizeof program_status) == sizeof program_status) {
      status = program_status;
    }
  }
  exit_ = decode(status);
  return exit_;
}

bool PtySession::running() {
  return !reap(false);
}

bool PtySession::stopped() const {
  return process_stat(program_pid_).state == 'T';
}

ExitStatus PtySession::wait_exit(std::chrono::milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  while (!output_ended_ && Clock::now() < end) pump(std::chrono::milliseconds(remaining_ms(end)));
  for (;;) {
    if (std::optional<ExitStatus> status = reap(false)) return *status;
    if (Clock::now() >= end) {
      ExitStatus status;
      status.timed_out = true;
      return status;
    }
    std::this_thread::sleep_for(1ms);
  }
}

std::optional<TerminalModes> PtySession::modes_now() const {
  return read_modes(master_);
}

namespace {

// The piped run's loop: writes the input as the program takes it, reads standard output and
// standard error until both end or the deadline passes.
void exchange(std::string_view input, int to_program, int output, int errors, PipedRun& run,
              Clock::time_point end) {
  if (input.empty() && to_program >= 0) {
    close(to_program);
    to_program = -1;
  }
  int from_program[2] = {output, errors};
  std::string* sinks[2] = {&run.output, &run.errors};
  while ((from_program[0] >= 0 || from_program[1] >= 0) && Clock::now() < end) {
    pollfd fds[3];
    int count = 0;
    int which[3];
    for (int i = 0; i < 2; ++i) {
      if (from_program[i] < 0) continue;
      fds[count] = {from_program[i], POLLIN, 0};
      which[count++] = i;
    }
    if (to_program >= 0) {
      fds[count] = {to_program, POLLOUT, 0};
      which[count++] = 2;
    }
    if (::poll(fds, static_cast<nfds_t>(count), remaining_ms(end)) <= 0) continue;
    for (int k = 0; k < count; ++k) {
      if (fds[k].revents == 0) continue;
      if (which[k] == 2) {
        const ssize_t n = ::write(to_program, input.data(), input.size());
        if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || input.empty()) {
          close(to_program);
          to_program = -1;
        }
        continue;
      }
      char buffer[65536];
      const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[which[k]]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        close(fds[k].fd);
        from_program[which[k]] = -1;
      }
    }
  }
  if (to_program >= 0) close(to_program);
  for (int fd : from_program) {
    if (fd >= 0) close(fd);
  }
}

}  // namespace

PipedRun run_piped(std::string_view input, const PipedLaunch& launch) {
  std::signal(SIGPIPE, SIG_IGN);  // the program may end before it has read all the input
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> argument_strings =
      launch.command.empty() ? program_command() : resolved(launch.command);
  std::vector<std::string> environment_strings = child_environment(launch.environment);
  std::vector<char*> argv = pointers(argument_strings);
  std::vector<char*> envp = pointers(environment_strings);

  const int null = launch.keep_output ? -1 : open("/dev/null", O_WRONLY | O_CLOEXEC);
  PipedRun run;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setsid();  // no controlling terminal: the program must run headless
    dup2(in[0], 0);
    dup2(launch.keep_output ? out[1] : null, 1);
    dup2(err[1], 2);
    if (launch.in_child) launch.in_child();
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (null >= 0) close(null);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  const Clock::time_point end = start + launch.deadline;
  exchange(input, in[1], out[0], err[0], run, end);

  // Reaped as soon as it is gone: the wall time counts to that moment.
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      run.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      run.max_rss_kb = usage.ru_maxrss;
      run.status = decode(status);
      return run;
    }
    if (Clock::now() >= end) break;
    std::this_thread::sleep_for(50us);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  run.status = ExitStatus{};
  run.status.timed_out = true;
  return run;
}

}  // namespace e2e
