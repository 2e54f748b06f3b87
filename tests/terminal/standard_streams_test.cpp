// The standard streams of the command line on the process's own descriptors 0, 1 and 2, each
// replaced for the test: output and errors in the order written, the end of the input, and a
// failed read or write reported alone with status 1.
#include "terminal/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>

namespace {

// Descriptors 0, 1 and 2 replaced for the life of the object, then put back.
class Replaced {
 public:
  Replaced(int in, int out, int err) {
    for (int fd = 0; fd < 3; ++fd) saved_[static_cast<std::size_t>(fd)] = ::dup(fd);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
  }
  ~Replaced() {
    for (int fd = 0; fd < 3; ++fd) {
      ::dup2(saved_[static_cast<std::size_t>(fd)], fd);
      ::close(saved_[static_cast<std::size_t>(fd)]);
    }
  }
  Replaced(const Replaced&) = delete;
  Replaced& operator=(const Replaced&) = delete;

 private:
  std::array<int, 3> saved_{};
};

struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fd), 0); }
  ~Pipe() {
    for (int f : fd) {
      if (f >= 0) ::close(f);
    }
  }
  void close_write() {
    ::close(fd[1]);
    fd[1] = -1;
  }
  std::string read_all() {
    close_write();
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }
  int fd[2] = {-1, -1};
};

TEST(StandardStreams, OutputAndErrorsInTheOrderWritten) {
  Pipe in;
  Pipe both;
  in.close_write();
  int status = -1;
  {
    Replaced r(in.fd[0], both.fd[1], both.fd[1]);
    terminal::StandardStreams s;
    s.write_output("answer\n");
    s.write_error("refusal\n");
    s.write_output("\n");
    EXPECT_EQ(s.read_input(), std::nullopt);
    EXPECT_FALSE(s.failed());
    status = s.finish(3);
  }
  EXPECT_EQ(status, 3);
  EXPECT_EQ(both.read_all(), "answer\nrefusal\n\n");
}

// Standard output on /dev/full: errors written after the failure are dropped, and the failure is
// the one message.
TEST(StandardStreams, AFailedWriteIsTheOnlyMessage) {
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  Pipe in;
  Pipe err;
  in.close_write();
  int status = -1;
  {
    Replaced r(in.fd[0], full, err.fd[1]);
    terminal::StandardStreams s;
    s.write_output("answer\n");
    s.write_error("refusal\n");
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.read_input(), std::nullopt);
    status = s.finish(0);
  }
  ::close(full);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.read_all(), "sintoverda: standard output: No space left on device\n");
}

// A read that fails after part of the input: what was read stands, and the failure is said.
TEST(StandardStreams, AFailedReadAfterSomeInput) {
  Pipe in;
  Pipe out;
  Pipe err;
  ASSERT_EQ(::write(in.fd[1], "1", 1), 1);
  in.close_write();
  const int write_only = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(write_only, 0);
  int status = -1;
  {
    Replaced r(in.fd[0], out.fd[1], err.fd[1]);
    terminal::StandardStreams s;
    const std::optional<std::string_view> first = s.read_input();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, "1");
    ::dup2(write_only, STDIN_FILENO);  // reading it now fails
    EXPECT_EQ(s.read_input(), std::nullopt);
    EXPECT_TRUE(s.failed());
    status = s.finish(0);
  }
  ::close(write_only);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.read_all(), "sintoverda: standard input: Bad file descriptor\n");
  EXPECT_EQ(out.read_all(), "");
}

}  // namespace
