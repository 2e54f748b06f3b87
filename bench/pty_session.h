// The benchmarks' terminal: runs the program on a pseudo-terminal of a given size, answers its
// start-up queries as a terminal would, and keeps what the terminal shows (through libvterm) so
// a benchmark can wait for a complete frame. Also the process figures read from /proc.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace bench {

using Clock = std::chrono::steady_clock;

// The program under measurement: SINTOVERDA_BINARY from the environment, else the one built
// next to the benchmarks.
std::string program_path();
// The floor programs measured next to it: a C++ program that only writes the title's text, and
// a shell that puts the terminal in raw mode and runs cat.
std::string floor_title_path();
inline const std::vector<std::string> kRawCat = {"/bin/sh", "-c", "stty raw -echo; echo ready; exec cat"};

struct Launch {
  std::vector<std::string> argv;  // argv[0] is the program
  int rows = 25;
  int columns = 80;
  bool answer_queries = true;  // reply to the start-up queries as a terminal does
};

class PtySession {
 public:
  explicit PtySession(const Launch& launch);
  ~PtySession();  // kills the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }

  // Writes bytes to the program's keyboard.
  void type(std::string_view bytes);

  // Reads the program's output until done() holds for what the terminal shows; returns the
  // moment the read that completed it returned, or nullopt when limit passed first or the
  // program closed the terminal.
  using Check = std::function<bool(const PtySession&)>;
  std::optional<Clock::time_point> read_until(const Check& done,
                                              std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Reads until nothing has come for quiet (at most limit); returns the bytes read meanwhile.
  std::size_t read_quiet(std::chrono::milliseconds quiet,
                         std::chrono::milliseconds limit = std::chrono::seconds(2));

  // What row (1-25) shows, 80 cells as UTF-8 (never-written cells as blanks).
  std::string row_text(int row) const;
  bool row_has(int row, std::string_view text) const { return row_text(row).find(text) != std::string::npos; }
  // The code point a cell shows (blank for a never-written cell).
  char32_t cell(int row, int column) const;
  // The terminal's cursor, counted from 1, and whether it is shown.
  int cursor_row() const;
  int cursor_column() const;
  bool cursor_visible() const { return cursor_visible_; }

  // Writes what the terminal shows to stderr, for a benchmark that lost its way.
  void dump() const;

  std::size_t bytes_received() const { return bytes_received_; }
  std::size_t writes_seen() const { return reads_; }  // reads that returned bytes

  // Waits for the program to end (at most limit); its wait status, or nullopt.
  std::optional<int> wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(5));

 private:
  bool read_once(int timeout_ms);
  static void on_output(const char* bytes, std::size_t length, void* self);
  static int on_termprop(int prop, void* value, void* self);

  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  bool answer_queries_ = true;
  Clock::time_point started_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int columns_ = 80;
  bool cursor_visible_ = true;
  std::size_t bytes_received_ = 0;
  std::size_t reads_ = 0;
};

// Processor time the process has used so far: nanoseconds from /proc/PID/schedstat, and
// utime + stime clock ticks from /proc/PID/stat.
struct CpuTime {
  long long nanoseconds = 0;
  long long ticks = 0;
};
CpuTime cpu_time(pid_t pid);

// A program run with its standard input from a pipe: wall time from fork to exit, peak resident
// memory (ru_maxrss), wait status and, if kept, its standard output.
struct PipedRun {
  double ms = 0;
  long max_rss_kb = 0;
  int status = 0;
  std::string output;
};
// Runs argv in a session of its own (so without a controlling terminal), input written to its
// standard input, standard error and (unless keep_output) standard output to /dev/null.
PipedRun run_piped(const std::vector<std::string>& argv, const std::string& input, bool keep_output);

// A field of /proc/PID/status in kilobytes (VmHWM, VmRSS), or -1.
long status_kilobytes(pid_t pid, std::string_view field);

// Median and a percentile (0-100) of a sample, which is sorted in place.
double percentile(std::vector<double>& values, double p);

// "ok" or "MISSED" for a figure against its goal.
const char* verdict(bool met);

// The machine, in one line: processor model, core count and load average.
std::string machine_line();

}  // namespace bench
