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

class TerminalOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    TerminalOptions options;
    options.input_fd = slave;
    options.output_fd = slave;
    options.use_controlling_terminal = false;
    options.handle_signals = false;
    options.term = "xterm-256color";
    options.utf8 = true;
    // Nobody answers the start-up queries: the clock runs on by itself until their wait is over.
    options.clock = [this] {
      if (clock_runs) t += std::chrono::milliseconds(200);
      return t;
    };
    term = std::make_unique<Terminal>(options);
    clock_runs = false;
    sent();  // the queries and the start-up modes
  }
  void TearDown() override {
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
  void show(bool urgent) { term->display().show(screen, console::CursorView{}, urgent); }

  const WaitGuard guard;
  int master = -1;
  int slave = -1;
  bool clock_runs = true;
  Clock::time_point t{};
  std::unique_ptr<Terminal> term;
  console::Screen screen;
};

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
