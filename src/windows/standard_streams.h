// Standard input, output and error as the command line's streams of UTF-8, with the buffering and
// the failure rules of cli/buffered_streams.h. A console gets the text as UTF-16 (and gives what is
// typed as UTF-8); a file or pipe gets and gives the bytes. A failure's reason is the system's
// message with the error's number (error_text). The console's modes are not touched.
#pragma once

#include <string>
#include <string_view>

#include "cli/buffered_streams.h"

namespace windows {

class StandardStreams final : public cli::BufferedStreams {
 private:
  // What one read returns; none at the end (Ctrl+Z at the start of a console's line, a pipe's
  // broken end, a file's end).
  Error read_standard_input(std::string& bytes) override;
  Error write_standard_output(std::string_view bytes) override;
  void write_standard_error(std::string_view bytes) override;
  std::string reason(Error error) const override;
};

}  // namespace windows
