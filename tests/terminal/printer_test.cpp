// The printer device: opened on first use, every byte written, failures as errno; a printer that
// takes nothing (a FIFO with no reader, or one that never reads) is a timeout, and a wake
// descriptor ends the wait early without losing a byte.
#include "terminal/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "terminal/wait_guard.h"

namespace terminal {
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/printer_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::remove((dir + "/lp").c_str());
    ::rmdir(dir.c_str());
  }
  std::string contents(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir;
};

TEST_F(PrinterTest, OpensOnFirstUseAndKeepsWriting) {
  const std::string path = dir + "/lp";
  ASSERT_TRUE(std::ofstream(path).good());
  Printer printer(path);
  std::remove(path.c_str());
  // Not opened by construction: with the file gone before the first print, the open fails.
  EXPECT_EQ(printer.print("x"), ENOENT);
  ASSERT_TRUE(std::ofstream(path).good());
  EXPECT_EQ(printer.print(std::string("AB\r\n\0\xff", 6)), 0);
  EXPECT_EQ(printer.print("C"), 0);
  EXPECT_EQ(contents(path), std::string("AB\r\n\0\xff"
                                        "C",
                                        7));
}

TEST_F(PrinterTest, OpenFailuresComeBackAsErrno) {
  struct Row {
    std::string path;
    int error;
  };
  const Row kRows[] = {
      {dir + "/missing/lp0", ENOENT},  // no such device
      {dir, EISDIR},
      {dir + "/lp/sub", ENOTDIR},
  };
  ASSERT_TRUE(std::ofstream(dir + "/lp").good());
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.path);
    Printer printer(row.path);
    EXPECT_EQ(printer.print("text"), row.error);
  }
}

TEST_F(PrinterTest, AWriteThatFailsComesBackAsErrno) {
  Printer printer("/dev/full");
  EXPECT_EQ(printer.print("text"), ENOSPC);
}

TEST_F(PrinterTest, APipeDeviceReceivesTheBytes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Printer printer("/proc/self/fd/" + std::to_string(fds[1]));
  EXPECT_EQ(printer.print("ok\r\n"), 0);
  char buffer[8] = {};
  EXPECT_EQ(::read(fds[0], buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "ok\r\n");
  ::close(fds[0]);
  ::close(fds[1]);
}

using namespace std::chrono_literals;

// A FIFO at the printer's path, as a printer that is not ready behaves: nobody reads it, or a
// reader that never reads.
class FifoPrinterTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    path = dir + "/lp";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  }
  void TearDown() override {
    if (reader >= 0) ::close(reader);
    PrinterTest::TearDown();
  }
  void open_reader() {
    reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
  }
  std::string read_all() {
    std::string bytes;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(reader, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
  }
  std::string path;
  int reader = -1;
  const WaitGuard guard;
};

// More than a pipe holds, so a reader that does not read leaves the send waiting.
const std::string kLongText = [] {
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}();

TEST_F(FifoPrinterTest, APrinterThatTakesNothingIsATimeout) {
  {
    SCOPED_TRACE("no reader: the open would wait for ever");
    Printer printer(path, 100ms);
    EXPECT_EQ(printer.print("x"), ETIMEDOUT);
    EXPECT_EQ(printer.print("x"), ETIMEDOUT);  // the open is tried again, with the same patience
  }
  {
    SCOPED_TRACE("a reader that never reads: the write would wait for ever");
    open_reader();
    Printer printer(path, 100ms);
    EXPECT_EQ(printer.print(kLongText), ETIMEDOUT);
  }
}

TEST_F(FifoPrinterTest, AReaderThatComesInTimeGetsEveryByte) {
  std::string got;
  std::thread late([&] {
    std::this_thread::sleep_for(100ms);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
  });
  {
    Printer printer(path, 5s);
    EXPECT_EQ(printer.print(kLongText), 0);
  }  // closing the printer ends the reader's loop
  late.join();
  EXPECT_EQ(got, kLongText);
}

// Input on a wake descriptor while the printer makes the send wait ends the wait at once; the
// bytes not sent yet are kept, and a later call sends them after what went before.
TEST_F(FifoPrinterTest, AWakeDescriptorEndsTheWaitWithoutLosingBytes) {
  open_reader();
  int wake[2];
  ASSERT_EQ(pipe2(wake, O_CLOEXEC), 0);
  ASSERT_EQ(::write(wake[1], "k", 1), 1);
  Printer printer(path, 5s);
  const int wake_fds[] = {-1, wake[0]};
  EXPECT_EQ(printer.print(kLongText, wake_fds), EINTR);
  std::string got = read_all();
  EXPECT_LT(got.size(), kLongText.size());
  for (int round = 0; round < 10 && got.size() < kLongText.size(); ++round) {
    const int status = printer.print({}, wake_fds);
    got += read_all();
    if (status == 0) break;
    EXPECT_EQ(status, EINTR);
  }
  EXPECT_EQ(got, kLongText);
  ::close(wake[0]);
  ::close(wake[1]);
}

}  // namespace
}  // namespace terminal
