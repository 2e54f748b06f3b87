// Wires the program to the Windows console, as src/main.cpp does to a POSIX terminal. First the
// memory kept for the way out is taken; without it the program refuses to start. The arguments
// come through wmain as UTF-16 and are read as UTF-8. Every request of the command line but the
// screen (the help, the version, a usage error, the answers) goes to cli::answer_request with the
// standard streams, without touching the console; otherwise the console host stands in for the
// display and the keyboard, and start_program runs everything and returns the exit status.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "cli/answer_request.h"
#include "cli/command_line.h"
#include "console/console.h"
#include "console/memory_reserve.h"
#include "console/start_program.h"
#include "console/stop.h"
#include "flow/program_flow.h"
#include "windows/console_host.h"
#include "windows/standard_streams.h"
#include "windows/text_handles.h"

namespace {

// A start-up stop before the console runs: its report on standard output, the reason on
// standard error. Nothing is allocated, since memory may be what is missing.
int refuse_to_start(std::uint16_t code, std::string_view reason) {
  const console::Stop stop{console::StopKind::kError, code, console::Site::kStartUp, 0};
  (void)windows::write_bytes(GetStdHandle(STD_OUTPUT_HANDLE), console::report_text(stop, 0).view());
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  for (std::string_view piece : {std::string_view("sintoverda: "), reason, std::string_view("\n")}) {
    (void)windows::write_text(error, piece);
  }
  return console::exit_status(stop);
}

int run_on_screen() {
  try {
    windows::ConsoleHost host;
    if (const std::optional<windows::Refusal>& refusal = host.refusal()) {
      return refuse_to_start(refusal->code, refusal->reason);
    }
    console::Console c(host.display(), host.keys(), host.outside());
    const int status = console::start_program(c, flow::start);
    host.outside().give_back();
    return status;
  } catch (const std::bad_alloc&) {
    // Only before the console runs: start_program stops the run with "Out of memory" itself.
    return refuse_to_start(console::kOutOfMemoryCode, "not enough memory to start");
  }
}

int run(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(windows::utf8_of(argv[i]));
  std::vector<const char*> pointers;
  pointers.reserve(arguments.size());
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  const cli::Request request = cli::read_command_line(argc, pointers.data());
  if (request.kind == cli::Request::Kind::kScreen) return run_on_screen();
  windows::StandardStreams streams;
  return cli::answer_request(request, streams);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (!console::hold_memory_reserve())
    return refuse_to_start(console::kOutOfMemoryCode, "not enough memory to start");
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    (void)windows::write_text(GetStdHandle(STD_ERROR_HANDLE), "sintoverda: not enough memory\n");
    return 1;
  }
}
