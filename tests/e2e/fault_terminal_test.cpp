// The terminal taken away or changed under the program: closed while it waits, a standard output
// nobody reads any more, and a storm of resizes.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "fault_support.h"

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// A closed terminal ends the run as a hangup does, from every waiting state, at once and without
// spinning on a descriptor that only reports its end.
class ClosedTerminalAt : public testing::TestWithParam<const WaitingState*> {};

TEST_P(ClosedTerminalAt, EndsByHangupSoonAndWithoutSpinning) {
  const WaitingState& state = *GetParam();
  PtySession s;
  ASSERT_NO_FATAL_FAILURE(reach(s, state));
  const pid_t pid = s.pid();
  const long ticks_before = process_stat(pid).ticks;
  const Clock::time_point closed = Clock::now();
  s.close_terminal();
  ProcessStat last = process_stat(pid);
  while (last.state != 'Z' && last.state != 0 && Clock::now() - closed < 3s) {
    std::this_thread::sleep_for(5ms);
    last = process_stat(pid);
  }
  EXPECT_EQ(last.state, 'Z') << "still there 3 s after its terminal was closed";
  // A program that polls a hung-up terminal in a loop burns a whole core: 100 ticks a second.
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  EXPECT_LT(last.ticks - ticks_before, ticks_per_second / 4)
      << "processor time used after the close, in ticks";
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_signal(SIGHUP));
}

INSTANTIATE_TEST_SUITE_P(States, ClosedTerminalAt, testing::ValuesIn([] {
                           std::vector<const WaitingState*> states;
                           for (const WaitingState& state : waiting_states()) states.push_back(&state);
                           return states;
                         }()),
                         [](const testing::TestParamInfo<const WaitingState*>& info) {
                           return test_name(std::string(info.param->name));
                         });

// A run whose standard output is a pipe with no reader: every write to it fails with EPIPE.
// The screen then goes to the controlling terminal (when there is one), shown by an emulator.
struct ClosedOutputCase {
  std::string_view name;
  bool keys_from_terminal;  // otherwise the keys are piped into standard input, which then ends
  bool controlling_terminal;
  std::string_view keys;
  int signal_after;  // sent once the menu shows, or 0
  ExitStatus status;
};

void PrintTo(const ClosedOutputCase& c, std::ostream* out) {
  *out << c.name;
}

class ClosedOutputRun {
 public:
  explicit ClosedOutputRun(const ClosedOutputCase& c)
      : view_(25, 80, [this](std::string_view reply) { write_master(reply); }) {
    winsize size{25, 80, 0, 0};
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    modes_before_ = *read_modes(slave);
    int out[2];
    int in[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    close(out[0]);  // nobody will ever read standard output
    if (!c.keys_from_terminal && pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    std::string path = program_path();
    std::vector<std::string> strings{path};
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view entry(*e);
      if (entry.starts_with("TERM=") || entry.starts_with("LANG=") || entry.starts_with("LC_") ||
          entry.starts_with("NO87=")) {
        continue;
      }
      environment.emplace_back(entry);
    }
    environment.emplace_back("TERM=xterm-256color");
    environment.emplace_back("LANG=C.UTF-8");
    std::vector<char*> argv{strings[0].data(), nullptr};
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      setsid();
      if (c.controlling_terminal) ioctl(slave, TIOCSCTTY, 0);
      dup2(c.keys_from_terminal ? slave : in[0], 0);
      dup2(out[1], 1);
      dup2(slave, 2);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(slave);
    close(out[1]);
    if (!c.keys_from_terminal) {
      close(in[0]);
      const ssize_t n = ::write(in[1], c.keys.data(), c.keys.size());
      EXPECT_EQ(n, static_cast<ssize_t>(c.keys.size()));
      close(in[1]);
    }
  }

  ~ClosedOutputRun() {
    if (!status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  const TerminalView& view() const { return view_; }
  TerminalView& emulator() { return view_; }
  const std::string& transcript() const { return transcript_; }
  const TerminalModes& modes_before() const { return modes_before_; }
  std::optional<TerminalModes> modes_now() const { return read_modes(master_); }
  pid_t pid() const { return pid_; }
  void type(std::string_view keys) { write_master(keys); }

  bool wait_for(std::string_view text) {
    const Clock::time_point end = Clock::now() + kWait;
    while (row_with(view_, text) == 0) {
      if (Clock::now() >= end || !pump(end)) return false;
    }
    return true;
  }

  // Reads the terminal to its end (every descriptor of the program's side closed), then reaps.
  ExitStatus wait_exit() {
    const Clock::time_point end = Clock::now() + kExitWait;
    while (pump(end)) {
    }
    for (;;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? ExitStatus::of_code(WEXITSTATUS(status))
                                    : ExitStatus::of_signal(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return *status_;
      }
      if (Clock::now() >= end) return ExitStatus{false, -1, 0, true};
      std::this_thread::sleep_for(1ms);
    }
  }

 private:
  bool pump(Clock::time_point end) {
    if (master_ < 0 || Clock::now() >= end) return false;
    pollfd p{master_, POLLIN, 0};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return Clock::now() < end;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    transcript_.append(buffer, static_cast<std::size_t>(n));
    view_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
  }

  void write_master(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  TerminalView view_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  std::string transcript_;
  TerminalModes modes_before_;
};

const ClosedOutputCase kClosedOutputCases[] = {
    {"leaving_keys_on_the_terminal", true, true, " s", 0, ExitStatus::of_code(0)},
    {"overflow_report_keys_on_the_terminal", true, true, " 1P1E39\r", 0, ExitStatus::of_code(6)},
    {"break_report_keys_on_the_terminal", true, true, " ", SIGINT, ExitStatus::of_code(130)},
    {"ending_signal_keys_on_the_terminal", true, true, " ", SIGTERM, ExitStatus::of_signal(SIGTERM)},
    {"overflow_report_keys_piped", false, true, " 1P1E39\r", 0, ExitStatus::of_code(6)},
    {"input_ended_in_a_value_keys_piped", false, true, " 1P12", 0, ExitStatus::of_code(62)},
    {"overflow_report_keys_piped_no_terminal", false, false, " 1P1E39\r", 0, ExitStatus::of_code(6)},
    {"leaving_keys_piped_no_terminal", false, false, " s", 0, ExitStatus::of_code(0)},
};

class ClosedStandardOutput : public testing::TestWithParam<ClosedOutputCase> {};

// No SIGPIPE death: the reports are lost, the exit status is the one the run defines, and the
// terminal (when the program had one) is given back as it was.
TEST_P(ClosedStandardOutput, EndsWithItsStatusAndGivesTheTerminalBack) {
  const ClosedOutputCase& c = GetParam();
  ClosedOutputRun run(c);
  if (c.keys_from_terminal) {
    ASSERT_TRUE(run.wait_for("Continuar < SPC >")) << run.view().dump();
    run.type(c.keys);
    if (c.signal_after != 0) {
      ASSERT_TRUE(run.wait_for(" Salir       < S >")) << run.view().dump();
      kill(run.pid(), c.signal_after);
    }
  }
  EXPECT_EQ(run.wait_exit(), c.status) << run.view().dump();
  if (!c.controlling_terminal) {
    EXPECT_EQ(run.transcript(), "") << "written to a terminal the program does not have";
    return;
  }
  EXPECT_TRUE(run.transcript().ends_with(kGiveBackTail)) << escaped(run.transcript());
  EXPECT_FALSE(run.view().alternate_screen());
  EXPECT_TRUE(run.view().cursor_visible());
  expect_given_back(run, /*screen=*/false);
}

INSTANTIATE_TEST_SUITE_P(Runs, ClosedStandardOutput, testing::ValuesIn(kClosedOutputCases),
                         [](const testing::TestParamInfo<ClosedOutputCase>& info) {
                           return std::string(info.param.name);
                         });

// A hundred size changes within a second, each with its SIGWINCH, some too small for the screen:
// at the end the terminal shows the current screen at the final size, and the program still takes
// keys.
TEST(Resizes, AHundredInASecondLeaveTheRightScreen) {
  PtySession s(with_shell_screen());
  ASSERT_NO_FATAL_FAILURE(reach(s, waiting_states()[1]));
  constexpr std::pair<int, int> kSizes[] = {{30, 100}, {24, 80}, {20, 60}, {50, 200},
                                            {25, 80},  {26, 79}, {40, 90}};
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < 100; ++i) {
    const auto [rows, columns] = kSizes[i % std::size(kSizes)];
    s.resize(rows, columns);
    s.signal(SIGWINCH);
    s.settle(1ms);
    std::this_thread::sleep_until(start + (i + 1) * 9ms);
  }
  s.resize(31, 100);
  const auto right_screen = [](const TerminalView& v) {
    if (!screen_differences(v, main_screen()).empty()) return false;
    for (int row = 1; row <= v.rows(); ++row) {
      const int first = row <= 25 ? 81 : 1;
      for (int column = first; column <= v.columns(); ++column) {
        const char32_t c = v.cell(row, column).code_point;
        if (c != 0 && c != U' ') return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(s.wait_until(right_screen)) << screen_differences(s.view(), main_screen()) << s.view().dump();
  s.type("1");
  ASSERT_TRUE(s.wait_for_text(6, 3, "Capacidad en Micro/Pico")) << s.view().dump();
  s.resize(25, 80);
  s.type("P100\rU10\rs");
  expect_ended_and_given_back(s, ExitStatus::of_code(0));
}

}  // namespace
}  // namespace e2e
