// Fuzzes the whole program headless with arbitrary bytes as piped input: the bytes go through a
// real pipe into the key source of a real run (one key per byte), the screen is checked at every
// frame, and the run must end only in the ways the program defines: a normal end (the end of the
// input or "s"), "Overflow", "Type mismatch", "Input past end of file", or a break (Ctrl-C in a
// line). Nothing may be written to standard output but a stop report.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/start_program.h"
#include "flow/program_flow.h"
#include "support/fake_host.h"
#include "terminal/tty_keys.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

class CheckingDisplay : public console::Display {
 public:
  void show(const console::Screen& s, const console::CursorView& cursor, bool) override {
    check(s.row >= 1 && s.row <= console::kRows);
    check(s.column >= 1 && s.column <= console::kColumns + 1);
    check(s.foreground >= 0 && s.foreground <= 31 && s.background >= 0 && s.background <= 15);
    if (cursor.shown) {
      check(cursor.row >= 1 && cursor.row <= console::kRows);
      check(cursor.column >= 1 && cursor.column <= console::kColumns);
    }
  }
  void bell() override {}
};

// A pipe holds at least this much without a reader.
constexpr std::size_t kMaxInput = 60000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  int fds[2];
  if (pipe(fds) != 0) return 0;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fds[1], data + written, size - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(fds[1]);

  terminal::TtyKeysOptions options;
  options.input_fd = fds[0];
  options.input_is_terminal = false;
  terminal::TtyKeys keys(options);
  CheckingDisplay display;
  testing_support::RecordingOutside outside;
  outside.stdin_terminal = false;
  outside.stdout_terminal = false;
  console::Console c(display, keys, outside);
  console::StartOptions start;
  start.prompt_pause_milliseconds = 0;
  const int status = console::start_program(c, flow::start, start);
  close(fds[0]);

  check(status == 0 || status == 6 || status == 13 || status == 62 || status == 130);
  if (status == 0) check(outside.standard_output.empty());
  if (status == 130) check(outside.standard_output == "*Break*");
  if (status == 6 || status == 13 || status == 62) {
    check(outside.standard_output.rfind("\r\n", 0) == 0);
    check(outside.standard_output.find(" of module SINTO    at address ") != std::string::npos);
  }
  check(outside.give_backs >= 1);
  return 0;
}
