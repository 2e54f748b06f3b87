// The printer device: opened on first use, every byte written, failures as errno.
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

}  // namespace
}  // namespace terminal
