// Wires the program to the Windows console, as src/main.cpp does to a POSIX terminal. First the
// memory kept for the way out is taken; without it the program refuses to start. The arguments
// come through wmain as UTF-16 and are read as UTF-8. --help, --version, a usage error and the
// answers asked for on the command line are given without touching the console, through the
// standard streams; otherwise the console host stands in for the display and the keyboard, and
// start_program runs everything and returns the exit status.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/memory_reserve.h"
#include "console/start_program.h"
#include "console/stop.h"
#include "flow/command_line.h"
#include "flow/one_shot.h"
#include "flow/program_flow.h"
#include "windows/console_host.h"
#include "windows/standard_streams.h"
#include "windows/text_handles.h"

namespace {

// Answers to standard output, refusals to standard error, a line each.
class StreamSink final : public flow::AnswerSink {
 public:
  explicit StreamSink(windows::StandardStreams& streams) : streams_(streams) {}
  void answer(std::string_view line) override {
    streams_.write_output(line);
    streams_.write_output("\n");
  }
  void refusal(std::string_view line) override { streams_.write_error(std::string(line) + "\n"); }

 private:
  windows::StandardStreams& streams_;
};

int answer_without_screen(const flow::Request& request) {
  windows::StandardStreams streams;
  StreamSink sink(streams);
  if (request.kind == flow::Request::Kind::kQuestion)
    return streams.finish(flow::answer_arguments(request, sink));
  flow::QuestionLines lines(request, sink);
  while (const std::optional<std::string_view> bytes = streams.read_input()) lines.feed(*bytes);
  lines.finish();
  return streams.finish(lines.status());
}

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
  const flow::Request request = flow::read_command_line(argc, pointers.data());
  switch (request.kind) {
    case flow::Request::Kind::kText: {
      windows::StandardStreams streams;
      streams.write_output(request.text);
      return streams.finish(0);
    }
    case flow::Request::Kind::kUsageError: {
      windows::StandardStreams streams;
      streams.write_error(request.text);
      return streams.finish(flow::kUsageStatus);
    }
    case flow::Request::Kind::kQuestion:
    case flow::Request::Kind::kQuestionLines:
      return answer_without_screen(request);
    case flow::Request::Kind::kScreen:
      break;
  }
  return run_on_screen();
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
