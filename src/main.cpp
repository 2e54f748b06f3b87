// Wires the program to the system. --help, --version, a usage error and the answers asked for
// on the command line are given without touching the terminal, through the standard streams;
// otherwise the terminal layer stands in for the display and the keyboard, and start_program
// runs everything and returns the exit status.
#include <cstdio>

#include "console/start_program.h"
#include "flow/command_line.h"
#include "flow/one_shot.h"
#include "flow/program_flow.h"
#include "terminal/standard_streams.h"
#include "terminal/terminal.h"

namespace {

// Answers to standard output, refusals to standard error, a line each.
class StreamSink final : public flow::AnswerSink {
 public:
  explicit StreamSink(terminal::StandardStreams& streams) : streams_(streams) {}
  void answer(std::string_view line) override {
    streams_.write_output(line);
    streams_.write_output("\n");
  }
  void refusal(std::string_view line) override { streams_.write_error(std::string(line) + "\n"); }

 private:
  terminal::StandardStreams& streams_;
};

int answer_without_screen(const flow::Request& request) {
  terminal::StandardStreams streams;
  StreamSink sink(streams);
  if (request.kind == flow::Request::Kind::kQuestion)
    return streams.finish(flow::answer_arguments(request, sink));
  flow::QuestionLines lines(request, sink);
  while (const std::optional<std::string_view> bytes = streams.read_input()) lines.feed(*bytes);
  lines.finish();
  return streams.finish(lines.status());
}

}  // namespace

int main(int argc, char** argv) {
  const flow::Request request = flow::read_command_line(argc, argv);
  switch (request.kind) {
    case flow::Request::Kind::kText: {
      const bool written = std::fputs(request.text.c_str(), stdout) >= 0;
      return std::fflush(stdout) == 0 && written ? 0 : 1;
    }
    case flow::Request::Kind::kUsageError:
      std::fputs(request.text.c_str(), stderr);
      return flow::kUsageStatus;
    case flow::Request::Kind::kQuestion:
    case flow::Request::Kind::kQuestionLines:
      return answer_without_screen(request);
    case flow::Request::Kind::kScreen:
      break;
  }
  terminal::Terminal term;
  console::Console c(term.display(), term.keys(), term.outside());
  const int status = console::start_program(c, flow::start);
  return term.finish(status);
}
