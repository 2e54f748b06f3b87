// Standard input, output and error as plain byte streams, for the answers given without the
// screen. Standard output is buffered and written before standard error is and before each
// read, so the two interleave in order on a shared terminal and a program on the other end of
// a pipe gets each answer before the next question is read. The terminal's modes are not touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace terminal {

class StandardStreams {
 public:
  // The next bytes of standard input (what one read returns), after writing what is buffered;
  // nullopt at its end, after a read error or once standard output has failed.
  std::optional<std::string_view> read_input();
  void write_output(std::string_view bytes);
  // Writes the buffered output, then bytes to standard error (whose failures are ignored).
  void write_error(std::string_view bytes);
  // Writes what is buffered. After a failed read or write, the message naming the stream goes
  // to standard error and the status is 1; otherwise status is returned as it is.
  int finish(int status);

 private:
  void flush();

  std::string output_;
  std::string input_;
  int output_errno_ = 0;
  int input_errno_ = 0;
};

}  // namespace terminal
