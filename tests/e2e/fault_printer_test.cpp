// The printer echo against a printer that does not take its data: /dev/lp0 made a FIFO in a mount
// namespace of the program's own (a tmpfs over /dev), with no reader, or with a reader that never
// reads. The program must not hang: the printer is a "Device timeout" once its patience is over,
// and while it waits, an ending signal and a Break still act at once. Needs root (or the right to
// make a mount namespace); where that is missing the tests are skipped, saying why.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fault_support.h"

namespace e2e {
namespace {

// The printer's patience is five seconds; the report comes that long after the first echo.
constexpr std::chrono::milliseconds kReportWait = 20s;

// In the program's process: a private /dev holding only the printer, a FIFO.
bool printer_fifo_in_private_dev() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "/dev", "tmpfs", MS_NOSUID, "mode=0755") == 0 && mkfifo("/dev/lp0", 0600) == 0;
}

void setup_printer_fifo() {
  if (!printer_fifo_in_private_dev()) _exit(kChildSetupFailed);
}

// Whether a child can make the namespace here; checked once.
bool namespace_available() {
  static const bool available = [] {
    const pid_t child = fork();
    if (child == 0) _exit(printer_fifo_in_private_dev() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return available;
}

// The FIFO as the test sees it: through the program's own root, in its namespace.
std::string printer_path(pid_t pid) {
  return "/proc/" + std::to_string(pid) + "/root/dev/lp0";
}

enum class Reader {
  kNone,       // nobody opens the FIFO for reading: the program's open cannot complete
  kNeverReads  // a reader that lets the FIFO fill up and never reads: the program's writes cannot
};

// What acts while the program waits for the printer, or nothing.
enum class Meanwhile { kNothing, kSigterm, kBreakKeys };

struct PrinterCase {
  std::string_view name;
  Reader reader;
  Meanwhile meanwhile;
};

void PrintTo(const PrinterCase& c, std::ostream* out) {
  *out << c.name;
}

const PrinterCase kCases[] = {
    {"no_reader_times_out", Reader::kNone, Meanwhile::kNothing},
    {"reader_that_never_reads_times_out", Reader::kNeverReads, Meanwhile::kNothing},
    {"sigterm_while_waiting_for_an_open", Reader::kNone, Meanwhile::kSigterm},
    {"sigterm_while_waiting_for_a_write", Reader::kNeverReads, Meanwhile::kSigterm},
    {"break_while_waiting_for_an_open", Reader::kNone, Meanwhile::kBreakKeys},
    {"break_while_waiting_for_a_write", Reader::kNeverReads, Meanwhile::kBreakKeys},
};

class PrinterNotTakingData : public testing::TestWithParam<PrinterCase> {
 protected:
  void TearDown() override {
    for (int fd : {reader_, filler_}) {
      if (fd >= 0) close(fd);
    }
  }
  // Opens the FIFO for reading and fills it from a writer of the test's own, so that the
  // program's first byte finds no room.
  void fill_fifo(pid_t pid) {
    const std::string path = printer_path(pid);
    reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader_, 0) << path << ": " << std::strerror(errno);
    filler_ = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(filler_, 0) << path << ": " << std::strerror(errno);
    const std::string block(4096, 'f');
    while (write(filler_, block.data(), block.size()) > 0) {
    }
    ASSERT_EQ(errno, EAGAIN);
  }
  int reader_ = -1;
  int filler_ = -1;
};

TEST_P(PrinterNotTakingData, IsADeviceTimeoutAndSignalsAndBreakStillAct) {
  if (!namespace_available())
    GTEST_SKIP() << "no private mount namespace here (needs root): unshare or mount failed";
  const PrinterCase& c = GetParam();
  forbid_core_files();
  SessionOptions options = with_shell_screen();
  options.in_child = setup_printer_fifo;
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(reach_menu(s));
  if (c.reader == Reader::kNeverReads) {
    ASSERT_NO_FATAL_FAILURE(fill_fifo(s.pid()));
  }
  // The echo switched on, then a calculation whose heading goes to the printer.
  s.signal(SIGUSR1);
  s.settle(100ms);
  s.type("1");
  switch (c.meanwhile) {
    case Meanwhile::kNothing:
      ASSERT_TRUE(
          s.wait_until([](const TerminalView& v) { return row_with(v, kKeyPrompt) != 0; }, kReportWait))
          << s.view().dump();
      EXPECT_NE(row_with(s.view(), "Device timeout in line "), 0) << s.view().dump();
      answer_key_prompt(s);
      expect_ended_and_given_back(s, ExitStatus::of_code(24));
      break;
    case Meanwhile::kSigterm:
      s.settle(300ms);
      s.signal(SIGTERM);
      expect_ended_and_given_back(s, ExitStatus::of_signal(SIGTERM));
      break;
    case Meanwhile::kBreakKeys:
      s.settle(300ms);
      s.type("\x1b\x03");
      ASSERT_TRUE(s.wait_until([](const TerminalView& v) { return row_with(v, kKeyPrompt) != 0; }, kWait))
          << s.view().dump();
      EXPECT_NE(row_with(s.view(), "*Break*"), 0) << s.view().dump();
      answer_key_prompt(s);
      expect_ended_and_given_back(s, ExitStatus::of_code(130));
      break;
  }
  // Acting while it waits, not once the wait is over: the timeout's report never came.
  if (c.meanwhile != Meanwhile::kNothing) {
    EXPECT_EQ(s.transcript().find("Device timeout"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Printers, PrinterNotTakingData, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PrinterCase>& info) {
                           return std::string(info.param.name);
                         });

// The same namespace with a reader that reads: the echo arrives, so the tests above time out
// because of the printer and not because of the namespace.
TEST(PrinterTakingData, ReceivesTheEcho) {
  if (!namespace_available())
    GTEST_SKIP() << "no private mount namespace here (needs root): unshare or mount failed";
  SessionOptions options = with_shell_screen();
  options.in_child = setup_printer_fifo;
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(reach_menu(s));
  const std::string path = printer_path(s.pid());
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0) << path << ": " << std::strerror(errno);
  s.signal(SIGUSR1);
  s.settle(100ms);
  s.type("1");
  ASSERT_TRUE(s.wait_for_text(6, 3, "Capacidad en Micro/Pico")) << s.view().dump();
  std::string printed;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(reader, buffer, sizeof buffer)) > 0) printed.append(buffer, static_cast<std::size_t>(n));
  EXPECT_NE(printed.find("Calcular la frecuencia:"), std::string::npos) << escaped(printed);
  s.type("P100\rU10\rs");
  expect_ended_and_given_back(s, ExitStatus::of_code(0));
  close(reader);
}

}  // namespace
}  // namespace e2e
