#include "cli/answer_request.h"

#include <string>

#include "cli/question_lines.h"

namespace cli {

namespace {

// Answers to standard output, refusals to standard error, a line each. Once a write has failed
// the streams drop both, so that the failure's own message is the last word.
class StreamSink final : public AnswerSink {
 public:
  explicit StreamSink(Streams& streams) : streams_(streams) {}
  void answer(std::string_view line) override {
    streams_.write_output(line);
    streams_.write_output("\n");
  }
  void refusal(std::string_view line) override { streams_.write_error(std::string(line) + "\n"); }
  bool closed() const override { return streams_.failed(); }

 private:
  Streams& streams_;
};

int answer_lines(const Question& question, Streams& streams) {
  StreamSink sink(streams);
  QuestionLines lines(question, sink);
  while (const std::optional<std::string_view> bytes = streams.read_input()) lines.feed(*bytes);
  if (!streams.failed()) lines.finish();
  return streams.finish(lines.status());
}

}  // namespace

int answer_request(const Request& request, Streams& streams) {
  switch (request.kind) {
    case Request::Kind::kText:
      streams.write_output(request.text);
      return streams.finish(0);
    case Request::Kind::kUsageError:
      streams.write_error(request.text);
      return streams.finish(kUsageStatus);
    case Request::Kind::kQuestion: {
      StreamSink sink(streams);
      return streams.finish(answer_arguments(request.question, request.words, sink));
    }
    case Request::Kind::kQuestionLines:
      return answer_lines(request.question, streams);
    case Request::Kind::kScreen:
      break;
  }
  streams.write_error("sintoverda: the full-screen calculator does not answer here\n");
  return streams.finish(kUsageStatus);
}

}  // namespace cli
