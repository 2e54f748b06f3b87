// Standard input, output and error as plain byte streams on POSIX descriptors 0, 1 and 2: the
// command line's streams for the answers given without the screen, with the buffering and the
// failure rules of cli/buffered_streams.h. A failure's reason is strerror's. The terminal's modes
// are not touched.
#pragma once

#include <string>
#include <string_view>

#include "cli/buffered_streams.h"

namespace terminal {

class StandardStreams final : public cli::BufferedStreams {
 private:
  // What one read returns; standard input left non-blocking by whoever passed it on is waited for.
  Error read_standard_input(std::string& bytes) override;
  Error write_standard_output(std::string_view bytes) override;
  void write_standard_error(std::string_view bytes) override;
  std::string reason(Error error) const override;
};

}  // namespace terminal
