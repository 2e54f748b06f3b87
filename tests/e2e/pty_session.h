// Runs the built calculator as a user would: on a pseudo-terminal whose output an emulator reads
// (PtySession), or with standard input and output piped and no terminal at all (run_piped). The one
// harness of the end-to-end tests and the benchmarks. Every wait has a deadline, so a program that
// hangs fails its test instead of stalling the suite.
//
// Environment of the harness itself: SINTOVERDA_BINARY names another program to run instead of
// the one built, and SINTOVERDA_LAUNCHER a program (an absolute path, such as qemu-user for another
// processor) that it is started through.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal_view.h"

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: these catch a hang, they do not measure speed.
constexpr std::chrono::milliseconds kWait = 5s;
constexpr std::chrono::milliseconds kExitWait = 10s;

// The path of the binary under test: SINTOVERDA_BINARY from the environment, else the one built
// with the tests.
std::string program_path();
// The command that starts it: the program, after SINTOVERDA_LAUNCHER from the environment when
// that is set (an absolute path, such as qemu-user for a program built for another processor).
std::vector<std::string> program_command();

// How a process ended.
struct ExitStatus {
  bool exited = false;  // ended by exit(): code holds the status
  int code = -1;
  int signal = 0;  // ended by this signal
  bool timed_out = false;

  static ExitStatus of_code(int code) { return ExitStatus{true, code, 0, false}; }
  static ExitStatus of_signal(int sig) { return ExitStatus{false, -1, sig, false}; }
  bool operator==(const ExitStatus& other) const = default;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// The line-discipline settings a program must give back as it found them.
struct TerminalModes {
  tcflag_t input = 0;
  tcflag_t output = 0;
  tcflag_t control = 0;
  tcflag_t local = 0;
  std::vector<cc_t> control_characters;
  bool operator==(const TerminalModes& other) const = default;
};
std::ostream& operator<<(std::ostream& out, const TerminalModes& modes);
std::optional<TerminalModes> read_modes(int fd);

// Environment changes for the program: a value sets the variable, nullopt removes it.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The environment every run starts from: the caller's own, without what would change the program's
// behaviour (every LC_*, NO87, COLUMNS, LINES, TMUX, STY), with TERM=xterm-256color and
// LANG=C.UTF-8; then the changes. As NAME=value strings.
std::vector<std::string> child_environment(const Environment& changes);

struct SessionOptions {
  int rows = 25;
  int columns = 80;
  // The program to run with its arguments; empty: the program under test (program_command()).
  std::vector<std::string> command;
  std::vector<std::string> arguments;  // after the program under test's command
  Environment environment;             // applied over child_environment's base
  // The terminal answers what the program asks (start-up queries), as a real terminal does.
  bool answer_queries = true;
  // Run in the program's own process once its terminal and standard descriptors are in place,
  // just before it is started (resource limits, namespaces, closed descriptors).
  std::function<void()> in_child;
  // Start the program the way a job-control shell does: in a process group of its own, the
  // terminal's foreground group, under a parent that stays in the session. Only then does a
  // stop signal really stop it (a lone session leader's group is orphaned, and the kernel
  // drops SIGTSTP there).
  bool under_shell = false;
  // The terminal becomes the program's controlling terminal. Without, the program still has it
  // as standard input and output, in a session of its own with no controlling terminal at all.
  bool controlling_terminal = true;
  // Standard input a pipe the test writes to (feed_input, end_input) instead of the terminal;
  // standard output stays the terminal.
  bool piped_input = false;
  // What the terminal held before the program started (a shell's output, a cursor shape of the
  // user's), fed to the emulator first.
  std::string terminal_before;
};

class PtySession {
 public:
  explicit PtySession(SessionOptions options = {});
  ~PtySession();  // kills the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  const TerminalView& view() const { return view_; }
  // The emulator itself, for probing how the terminal was left once the program has ended.
  TerminalView& emulator() { return view_; }
  // Everything the program wrote to the terminal so far, and in how many reads it came.
  const std::string& transcript() const { return transcript_; }
  std::size_t reads() const { return reads_; }
  pid_t pid() const { return program_pid_; }
  // Just before the program's process was made.
  Clock::time_point started() const { return started_; }

  // Writes bytes to the terminal as keys typed (or pasted) at once.
  void type(std::string_view bytes);
  void signal(int sig);
  // With piped_input: bytes into standard input, and its end.
  void feed_input(std::string_view bytes);
  void end_input();
  // Resizes the terminal; the kernel tells the program with SIGWINCH.
  void resize(int rows, int columns);
  // Closes the terminal's master side, as a terminal window that is closed does.
  void close_terminal();

  // Reads the program's output until the condition holds on the screen or the deadline passes;
  // true if it holds.
  using Condition = std::function<bool(const TerminalView&)>;
  bool wait_until(const Condition& condition, std::chrono::milliseconds deadline = kWait) {
    return read_until(condition, deadline).has_value();
  }
  // The same, giving the moment the read that made the condition hold returned (taken before the
  // emulator interprets the bytes); now, if it held already.
  std::optional<Clock::time_point> read_until(const Condition& condition,
                                              std::chrono::milliseconds deadline = kWait);
  // Row and column from 1; the text as UTF-8.
  bool wait_for_text(int row, int column, std::string_view text, std::chrono::milliseconds deadline = kWait);
  // Reads until nothing has come for quiet (at most limit), for checking that nothing changes;
  // the bytes read meanwhile.
  std::size_t settle(std::chrono::milliseconds quiet = 100ms, std::chrono::milliseconds limit = kWait);
  // Reads the output to its end and collects the exit status; timed_out after the deadline.
  ExitStatus wait_exit(std::chrono::milliseconds deadline = kExitWait);
  bool running();
  // The program is stopped by a stop signal (job control).
  bool stopped() const;

  // The terminal's settings when the program started, and now.
  const TerminalModes& modes_before() const { return modes_before_; }
  std::optional<TerminalModes> modes_now() const;

 private:
  // One read of the output within the time: the moment it returned bytes, or nullopt (nothing
  // came, or the program has closed the terminal: output_ended_).
  std::optional<Clock::time_point> pump(std::chrono::milliseconds timeout);
  void write_master(std::string_view bytes);
  // The program's exit status once it has ended; block waits for it.
  std::optional<ExitStatus> reap(bool block);

  TerminalView view_;
  int master_ = -1;
  pid_t child_pid_ = -1;    // the direct child (the stand-in shell when under_shell)
  pid_t program_pid_ = -1;  // the calculator itself
  int status_pipe_ = -1;    // from the stand-in shell: the program's wait status
  int input_pipe_ = -1;     // with piped_input: the program's standard input
  bool output_ended_ = false;
  std::optional<ExitStatus> exit_;
  std::string transcript_;
  std::size_t reads_ = 0;
  Clock::time_point started_{};
  TerminalModes modes_before_;
};

struct PipedRun {
  std::string output;  // standard output
  std::string errors;  // standard error
  ExitStatus status;
  double milliseconds = 0;  // wall time from before the process was made until it was reaped
  long max_rss_kb = 0;      // its peak resident memory (ru_maxrss)
};

struct PipedLaunch {
  // The program to run with its arguments (found through PATH when it names no directory);
  // empty: the program under test (program_command()).
  std::vector<std::string> command;
  Environment environment;  // applied over child_environment's base
  bool keep_output = true;  // else standard output goes to /dev/null
  std::chrono::milliseconds deadline = kExitWait;
  std::function<void()> in_child;  // as in SessionOptions
};

// Runs a program with no terminal at all (a session of its own, so not even a controlling
// terminal), the input bytes piped into standard input, which then ends. A program still running
// at the deadline is killed (status timed_out).
PipedRun run_piped(std::string_view input, const PipedLaunch& launch);
inline PipedRun run_piped(std::string_view input, const Environment& environment = {},
                          std::chrono::milliseconds deadline = kExitWait) {
  PipedLaunch launch;
  launch.environment = environment;
  launch.deadline = deadline;
  return run_piped(input, launch);
}

// Bytes shown for a failure message: printable ASCII as is, the rest as \xNN.
std::string escaped(std::string_view bytes);

// A session of an interactive bash, with job control and nothing of the user's (no start-up files,
// no history), that prompts with "$ ". Programs are started in it by typing their command line.
SessionOptions interactive_bash();
// Reads bash's output until its prompt shows after the first from bytes of the transcript, or the
// deadline passes; true if it did.
bool wait_for_prompt(PtySession& bash, std::size_t from, std::chrono::milliseconds deadline = kWait);
// The words as one command line for a shell, each quoted.
std::string shell_command(const std::vector<std::string>& words);

// A file of /proc/PID as text: empty once the process is gone (its files then fail to read).
std::string process_file(pid_t pid, const char* name);

// A process as /proc/PID/stat shows it, from the fields after its command name (which is in
// parentheses and may hold blanks): its state letter ('R', 'S', 'T', 'Z'...), its parent, and the
// processor time it has used, user plus system, in clock ticks. All 0 once the process is gone.
struct ProcessStat {
  char state = 0;
  pid_t ppid = 0;
  long ticks = 0;
};
ProcessStat process_stat(pid_t pid);

// A child of parent that runs program (the first word of its command line), or 0 while there is
// none: the program a shell in a session started.
pid_t child_running(pid_t parent, const std::string& program);

}  // namespace e2e
