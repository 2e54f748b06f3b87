// Standard input, output and error as plain byte streams on POSIX descriptors 0, 1 and 2: the
// command line's streams for the answers given without the screen. Standard output is buffered
// and written before standard error is and before each read, so the two interleave in order on a
// shared terminal and a program on the other end of a pipe gets each answer before the next
// question is read. The terminal's modes are not touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/streams.h"

namespace terminal {

class StandardStreams final : public cli::Streams {
 public:
  // What one read returns.
  std::optional<std::string_view> read_input() override;
  void write_output(std::string_view bytes) override;
  // Failures of standard error are ignored: it has nowhere else to go.
  void write_error(std::string_view bytes) override;
  bool failed() const override { return output_errno_ != 0 || input_errno_ != 0; }
  // The message names the stream and gives strerror's reason.
  int finish(int status) override;

 private:
  void flush();

  std::string output_;
  std::string input_;
  int output_errno_ = 0;
  int input_errno_ = 0;
};

}  // namespace terminal
