// Standard input, output and error as the command line's streams of UTF-8 (cli/streams.h).
// Standard output is buffered and written before standard error is and before each read, so the
// two interleave in order and a program on the other end of a pipe gets each answer before the
// next question is read. A console gets the text as UTF-16 (and gives what is typed as UTF-8); a
// file or pipe gets and gives the bytes. The console's modes are not touched.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "cli/streams.h"

namespace windows {

class StandardStreams final : public cli::Streams {
 public:
  // The next bytes of standard input (what one read returns), after writing what is buffered;
  // nullopt at its end (Ctrl+Z on a console), after a read error or once standard output failed.
  std::optional<std::string_view> read_input() override;
  void write_output(std::string_view bytes) override;
  // Writes the buffered output, then bytes to standard error (whose failures are ignored); nothing
  // once standard output has failed.
  void write_error(std::string_view bytes) override;
  bool failed() const override { return output_error_ != 0 || input_error_ != 0; }
  // Writes what is buffered. After a failed read or write, the message naming the stream goes
  // to standard error and the status is 1; otherwise status is returned as it is.
  int finish(int status) override;

 private:
  void flush();

  std::string output_;
  std::string input_;
  DWORD output_error_ = 0;
  DWORD input_error_ = 0;
};

}  // namespace windows
