// The command line whole, on streams in memory: each kind of request to its stream with its
// status; after a failed write or read only that failure is reported, with status 1, and a line
// cut off by it gets no answer.
#include "cli/answer_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/asking.h"
#include "cli/help.h"

namespace {

using cli_testing::FakeStreams;
using cli_testing::request_for;

constexpr const char* kOutputFailed = "sintoverda: standard output: No space left on device\n";
constexpr const char* kInputFailed = "sintoverda: standard input: Input/output error\n";

int answer(const std::vector<std::string>& arguments, FakeStreams& streams) {
  const int status = cli::answer_request(request_for(arguments), streams);
  EXPECT_EQ(streams.finished.has_value(), true) << "the run did not finish through the streams";
  return status;
}

TEST(AnswerRequest, EachRequestToItsStream) {
  FakeStreams help;
  EXPECT_EQ(answer({"-h"}, help), 0);
  EXPECT_EQ(help.out, cli::help_text());
  EXPECT_EQ(help.err, "");
  FakeStreams version;
  EXPECT_EQ(answer({"--version"}, version), 0);
  EXPECT_EQ(version.out, cli::version_text());
  FakeStreams usage;
  EXPECT_EQ(answer({"--quiet"}, usage), 2);
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(usage.err,
            "sintoverda: unknown option '--quiet'\nTry 'sintoverda --help' for more information.\n");
  FakeStreams question;
  EXPECT_EQ(answer({"-t", "frequency", "100nF", "10uH"}, question), 0);
  EXPECT_EQ(question.out, "159.1 kHz\n");
  FakeStreams lines;
  lines.input = {"100pF 10uH\n10", "0pF 10uH\nx\n100pF 10uH"};
  EXPECT_EQ(answer({"-t", "frequency", "-"}, lines), 3);
  EXPECT_EQ(lines.out, "5032.9 kHz\n5032.9 kHz\n\n5032.9 kHz\n");
  EXPECT_EQ(
      lines.err,
      "sintoverda: line 3, 'x': unknown unit 'x' (the units are pF, nF, uF, F, nH, uH, mH, H, Hz, kHz, MHz, "
      "GHz)\n");
}

// The help and the version to an output that takes nothing: the failure said, status 1.
TEST(AnswerRequest, TextThatCannotBeWrittenIsAFailure) {
  for (const char* argument : {"-h", "--help", "--version"}) {
    SCOPED_TRACE(argument);
    FakeStreams full;
    full.output_room = 0;
    EXPECT_EQ(answer({argument}, full), 1);
    EXPECT_EQ(full.err, kOutputFailed);
  }
}

// With the output failed in the middle of a run of questions, neither the line cut off by the end
// of the input nor any later refused line is reported: only the failure.
TEST(AnswerRequest, AfterAFailedWriteOnlyTheFailureIsReported) {
  std::string many;
  for (int i = 0; i < 100; ++i) many += "100pF 10uH\nx\n";
  FakeStreams full;
  full.input = {many + "1"};
  full.output_room = 40;
  EXPECT_EQ(answer({"-t", "frequency", "-"}, full), 1);
  const std::string refusal =
      "sintoverda: line 2, 'x': unknown unit 'x' (the units are pF, nF, uF, F, nH, uH, mH, H, Hz, kHz, MHz, "
      "GHz)\n";
  EXPECT_EQ(full.err.substr(full.err.size() - std::string(kOutputFailed).size()), kOutputFailed);
  EXPECT_EQ(full.err.find("line 201"), std::string::npos) << full.err;
  EXPECT_EQ(full.err.find("a value needs its unit"), std::string::npos) << full.err;
  // The refusals written before the failure, at most those of the lines whose answers fitted.
  EXPECT_LE(full.err.size(), 4 * refusal.size() + std::string(kOutputFailed).size()) << full.err;
}

// A read that fails after part of a line: the lines before it are answered, the part is not.
TEST(AnswerRequest, AfterAFailedReadTheCutLineIsNotAnswered) {
  FakeStreams broken;
  broken.input = {"100pF 10uH\n", "1"};
  broken.input_fails = true;
  EXPECT_EQ(answer({"-t", "frequency", "-"}, broken), 1);
  EXPECT_EQ(broken.out, "5032.9 kHz\n");
  EXPECT_EQ(broken.err, kInputFailed);
  // The same input ending normally answers its last line.
  FakeStreams ended;
  ended.input = {"100pF 10uH\n", "1"};
  EXPECT_EQ(answer({"-t", "frequency", "-"}, ended), 3);
  EXPECT_EQ(ended.out, "5032.9 kHz\n\n");
}

// A range stops making rows once its output has failed.
TEST(AnswerRequest, ARangeEndsAtAFailedWrite) {
  FakeStreams full;
  full.output_room = 100;
  EXPECT_EQ(answer({"-t", "frequency", "1pF..100000pF/1pF", "10uH"}, full), 1);
  EXPECT_EQ(full.err, kOutputFailed);
  EXPECT_EQ(full.out.size(), 100u);
}

}  // namespace
