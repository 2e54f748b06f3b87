// The rules every host's standard streams follow, written once: standard output is held in a
// buffer and written when it reaches 64 KiB, before each read, before standard error and at the
// end, so that the two interleave in order on a shared terminal and a program on the other end of
// a pipe gets each answer before the next question is read. The first failed read or write is
// kept: from then on nothing is read, output is dropped, and finish names the stream and the
// reason ("sintoverda: standard output: <reason>") and returns 1. A host supplies only the system
// calls: one read of standard input, a whole write to standard output or error, and the text of
// an error code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/streams.h"

namespace cli {

class BufferedStreams : public Streams {
 public:
  // A host's error code: an errno value or a Win32 error; 0 is none.
  using Error = unsigned long;

  std::optional<std::string_view> read_input() final;
  void write_output(std::string_view bytes) final;
  void write_error(std::string_view bytes) final;
  bool failed() const final { return output_error_ != 0 || input_error_ != 0; }
  int finish(int status) final;

 protected:
  // The most standard output held back, and the most a read of standard input asks for.
  static constexpr std::size_t kChunk = std::size_t{64} * 1024;

 private:
  // Replaces bytes with what one read of standard input gives: at least one byte, or none at its
  // end. Returns 0, or the error that stopped the read.
  virtual Error read_standard_input(std::string& bytes) = 0;
  // Writes all of bytes to standard output: 0, or the error that stopped it.
  virtual Error write_standard_output(std::string_view bytes) = 0;
  // Writes bytes to standard error; a failure there has nowhere to go and is ignored.
  virtual void write_standard_error(std::string_view bytes) = 0;
  // The system's words for an error of read_standard_input or write_standard_output.
  virtual std::string reason(Error error) const = 0;

  void flush();

  std::string output_;
  std::string input_;
  Error output_error_ = 0;
  Error input_error_ = 0;
};

}  // namespace cli
