// The command line's door to the outside: standard input, output and error as byte streams, and
// the end of the run. Each host implements it for its system on cli/buffered_streams.h (the POSIX
// one in terminal/standard_streams.h) and passes it to answer_request. Text is UTF-8; a line ends with
// "\n".
#pragma once

#include <optional>
#include <string_view>

namespace cli {

class Streams {
 public:
  virtual ~Streams() = default;

  // The next bytes of standard input, at least one; nullopt at its end, or once a read or a
  // write has failed. What was written to standard output before is delivered first, so that a
  // program on the other end of a pipe has each answer before the next question is read.
  virtual std::optional<std::string_view> read_input() = 0;

  // Bytes for standard output; they may be held back until the next read, error or finish.
  // Dropped once a write has failed.
  virtual void write_output(std::string_view bytes) = 0;

  // Bytes for standard error, after all output written before them; dropped when that output
  // cannot be written, since the run has then failed and finish is to say why.
  virtual void write_error(std::string_view bytes) = 0;

  // True once a read of standard input or a write to standard output has failed.
  virtual bool failed() const = 0;

  // Delivers what is held back and ends the run: returns status, or after a failed read or
  // write 1, with a message on standard error that names the stream and the reason.
  virtual int finish(int status) = 0;
};

}  // namespace cli
