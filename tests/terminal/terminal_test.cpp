// The terminal on a pseudo-terminal of its own, with a clock the test moves: when frames go out
// while the program is busy and when it is about to wait.
#include "terminal/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "terminal/wait_guard.h"

namespace terminal {
namespace {

// A Terminal on its own pseudo-terminal; the test is the terminal at the master side.
class PtyTerminal {
 public:
  PtyTerminal() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    TerminalOptions options;
    options.input_fd = slave;
    options.output_fd = slave;
    options.use_controlling_terminal = false;
    options.handle_signals = false;
    options.term = "xterm-256color";
    options.utf8 = true;
    options.clock = [this] { return t; };
    term = std::make_unique<Terminal>(options);
  }
  ~PtyTerminal() {
    term.reset();
    ::close(slave);
    ::close(master);
  }
  // What the terminal has written since the last call.
  std::string sent() {
    std::string bytes;
    char buffer[65536];
    pollfd fd{master, POLLIN, 0};
    while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }
  void answer(const std::string& bytes) {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int master = -1;
  int slave = -1;
  Clock::time_point t{};
  std::unique_ptr<Terminal> term;
};

class TerminalOnPty : public ::testing::Test {
 protected:
  void SetUp() override { pty.sent(); }  // the queries and the start-up modes
  std::string sent() { return pty.sent(); }
  void show(bool urgent) { pty.term->display().show(screen, console::CursorView{}, urgent); }

  const WaitGuard guard;
  PtyTerminal pty;
  Clock::time_point& t = pty.t;
  console::Screen screen;
};

TEST(TerminalQueries, TheKeyboardProtocolIsPushedWhenTheFenceAnswersInTime) {
  const WaitGuard guard;
  struct Row {
    const char* name;
    std::string replies;
    int after_ms;
    bool pushed;
  };
  const Row kRows[] = {
      {"protocol reply, then the fence", "\x1b[?0u\x1b[?62;22c", 5, true},
      {"the fence alone", "\x1b[?62;22c", 5, false},
      {"both, after the wait is over", "\x1b[?0u\x1b[?62;22c", 300, false},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    PtyTerminal pty;
    // The constructor asks and returns at once: the replies are not waited for.
    const std::string opening = pty.sent();
    EXPECT_NE(opening.find("\x1b[?u\x1b[c"), std::string::npos);
    EXPECT_EQ(opening.find("\x1b[>1u"), std::string::npos);
    pty.t += std::chrono::milliseconds(row.after_ms);
    pty.answer(row.replies);
    // Replies are read with the keys; none of them is a key.
    pty.term->keys().wait();
    EXPECT_EQ(pty.term->keys().next_event(), std::nullopt);
    EXPECT_EQ(pty.sent().find("\x1b[>1u") != std::string::npos, row.pushed);
  }
}

TEST_F(TerminalOnPty, ABusyProgramThatWaitsWithinAFrameIntervalSendsOneFrame) {
  show(false);
  screen.at(3, 3).code = 'A';
  t += std::chrono::milliseconds(5);
  show(false);
  EXPECT_EQ(sent(), "");
  show(true);  // about to wait: everything goes out now, in one frame
  const std::string frame = sent();
  EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[3;1H  A"), std::string::npos);
  EXPECT_EQ(sent(), "");
}

TEST_F(TerminalOnPty, AProgramBusyForLongerStillSendsAFrameEachInterval) {
  show(true);
  sent();
  const char kSteps[] = {'1', '2', '3'};
  for (char step : kSteps) {
    SCOPED_TRACE(step);
    screen.at(5, 5).code = static_cast<std::uint8_t>(step);
    show(false);
    t += std::chrono::milliseconds(10);
    show(false);
    EXPECT_EQ(sent(), "") << "before the interval is over";
    t += std::chrono::milliseconds(10);
    show(false);
    EXPECT_EQ(sent(), std::string("\x1b[5;5H") + step);
  }
}

}  // namespace
}  // namespace terminal
