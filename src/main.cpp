// Wires the program to the system. First the memory kept for the way out is taken; without it the
// program refuses to start. Every request of the command line but the screen (the help, the
// version, a usage error, the answers) goes to cli::answer_request with the standard streams,
// without touching the terminal; otherwise
// the standard descriptors are made valid, the terminal layer stands in for the display and the
// keyboard, and start_program runs everything and returns the exit status.
#include <new>

#include "cli/answer_request.h"
#include "cli/command_line.h"
#include "console/memory_reserve.h"
#include "console/start_program.h"
#include "flow/program_flow.h"
#include "terminal/standard_descriptors.h"
#include "terminal/standard_streams.h"
#include "terminal/terminal.h"
#include "terminal/write_all.h"

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// A start-up stop before the console runs: its report on standard output, the reason on
// standard error. Nothing is allocated, since memory may be what is missing; a report that cannot
// be written is lost, as every report is.
int refuse_to_start(std::uint16_t code, std::string_view reason) {
  const console::Stop stop{console::StopKind::kError, code, console::Site::kStartUp, 0};
  (void)terminal::write_all(kStandardOutput, console::report_text(stop, 0).view());
  for (std::string_view piece : {std::string_view("sintoverda: "), reason, std::string_view("\n")}) {
    (void)terminal::write_all(kStandardError, piece);
  }
  return console::exit_status(stop);
}

// The screen. The standard descriptors are made valid before the terminal layer opens anything.
int run_on_screen() {
  if (!terminal::make_standard_descriptors_valid()) {
    return refuse_to_start(console::kInitializationErrorCode,
                           "a closed standard input, output or error cannot be opened on /dev/null");
  }
  try {
    terminal::Terminal term;
    if (const std::optional<terminal::Refusal>& refusal = term.refusal()) {
      return refuse_to_start(refusal->code, refusal->reason);
    }
    console::Console c(term.display(), term.keys(), term.outside());
    const int status = console::start_program(c, flow::start);
    return term.finish(status);
  } catch (const std::bad_alloc&) {
    // Only before the console runs: start_program stops the run with "Out of memory" itself.
    // The terminal was not taken, or its destructor has given it back.
    return refuse_to_start(console::kOutOfMemoryCode, terminal::kNoMemoryToStart);
  }
}

int run(int argc, char** argv) {
  const cli::Request request = cli::read_command_line(argc, argv);
  if (request.kind == cli::Request::Kind::kScreen) return run_on_screen();
  terminal::StandardStreams streams;
  return cli::answer_request(request, streams);
}

}  // namespace

int main(int argc, char** argv) {
  if (!console::hold_memory_reserve())
    return refuse_to_start(console::kOutOfMemoryCode, terminal::kNoMemoryToStart);
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // On the command line, before any answer could be given.
    (void)terminal::write_all(kStandardError, "sintoverda: not enough memory\n");
    return 1;
  }
}
