// The streams' rules on a host that records each system call: when standard output is written
// (at 64 KiB, before a read, before standard error, at the end), what a failed read or write
// stops, and finish's message with the host's reason.
#include "cli/buffered_streams.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Each call as "read", "out:<bytes>" or "err:<bytes>"; reads give the queued inputs in turn
// (an empty one is the end), writes to standard output fail with out_error once it is set.
class Recorded final : public cli::BufferedStreams {
 public:
  std::vector<std::string> calls;
  std::deque<std::string> inputs;
  Error read_error = 0;
  Error out_error = 0;

 private:
  Error read_standard_input(std::string& bytes) override {
    calls.emplace_back("read");
    if (read_error != 0) return read_error;
    bytes = inputs.empty() ? std::string() : inputs.front();
    if (!inputs.empty()) inputs.pop_front();
    return 0;
  }
  Error write_standard_output(std::string_view bytes) override {
    calls.push_back("out:" + std::string(bytes));
    return out_error;
  }
  void write_standard_error(std::string_view bytes) override { calls.push_back("err:" + std::string(bytes)); }
  std::string reason(Error error) const override { return "reason " + std::to_string(error); }
};

using Calls = std::vector<std::string>;

TEST(BufferedStreams, OutputIsHeldUntilAReadAnErrorOrTheEnd) {
  Recorded s;
  s.inputs = {"1\n"};
  s.write_output("a");
  s.write_output("b");
  EXPECT_TRUE(s.calls.empty());
  EXPECT_EQ(s.read_input(), "1\n");
  s.write_output("c");
  s.write_error("e");
  s.write_output("d");
  EXPECT_EQ(s.read_input(), std::nullopt);
  EXPECT_EQ(s.finish(4), 4);
  EXPECT_EQ(s.calls, (Calls{"out:ab", "read", "out:c", "err:e", "out:d", "read"}));
  EXPECT_FALSE(s.failed());
}

TEST(BufferedStreams, OutputIsWrittenOnceItReaches64KiB) {
  Recorded s;
  const std::string almost(64 * 1024 - 1, 'x');
  s.write_output(almost);
  EXPECT_TRUE(s.calls.empty());
  s.write_output("y");
  EXPECT_EQ(s.calls, (Calls{"out:" + almost + "y"}));
  EXPECT_EQ(s.finish(0), 0);
  EXPECT_EQ(s.calls.size(), 1u) << "nothing was left to write";
}

TEST(BufferedStreams, AFailedWriteStopsEverythingButItsMessage) {
  Recorded s;
  s.out_error = 28;
  s.write_output("answer");
  s.write_error("refusal");
  EXPECT_TRUE(s.failed());
  s.write_output("more");
  s.write_error("more");
  EXPECT_EQ(s.read_input(), std::nullopt);
  EXPECT_EQ(s.finish(0), 1);
  EXPECT_EQ(s.calls, (Calls{"out:answer", "err:sintoverda: standard output: reason 28\n"}));
}

TEST(BufferedStreams, AFailedReadEndsTheInputAndIsSaidAtTheEnd) {
  Recorded s;
  s.read_error = 9;
  s.write_output("question");
  EXPECT_EQ(s.read_input(), std::nullopt);
  EXPECT_TRUE(s.failed());
  EXPECT_EQ(s.read_input(), std::nullopt);
  s.write_output("answer");
  EXPECT_EQ(s.finish(0), 1);
  EXPECT_EQ(s.calls,
            (Calls{"out:question", "read", "out:answer", "err:sintoverda: standard input: reason 9\n"}));
}

}  // namespace
