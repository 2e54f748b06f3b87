#include "cli/buffered_streams.h"

namespace cli {

std::optional<std::string_view> BufferedStreams::read_input() {
  flush();
  if (failed()) return std::nullopt;
  input_error_ = read_standard_input(input_);
  if (input_error_ != 0 || input_.empty()) return std::nullopt;
  return std::string_view(input_);
}

void BufferedStreams::write_output(std::string_view bytes) {
  if (output_error_ != 0) return;
  output_ += bytes;
  if (output_.size() >= kChunk) flush();
}

void BufferedStreams::write_error(std::string_view bytes) {
  flush();
  if (output_error_ != 0) return;
  // A message that cannot be written to standard error has nowhere else to go; the exit status
  // still tells the refusal.
  write_standard_error(bytes);
}

void BufferedStreams::flush() {
  if (output_.empty() || output_error_ != 0) return;
  output_error_ = write_standard_output(output_);
  output_.clear();
}

int BufferedStreams::finish(int status) {
  flush();
  const auto fail = [this](const char* stream, Error error) {
    // Unwritable standard error leaves only the status to tell it.
    write_standard_error(std::string("sintoverda: ") + stream + ": " + reason(error) + "\n");
    return 1;
  };
  if (output_error_ != 0) return fail("standard output", output_error_);
  if (input_error_ != 0) return fail("standard input", input_error_);
  return status;
}

}  // namespace cli
