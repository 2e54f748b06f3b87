#include "terminal/standard_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "terminal/write_all.h"

namespace terminal {

namespace {

constexpr std::size_t kChunk = std::size_t{64} * 1024;

}  // namespace

std::optional<std::string_view> StandardStreams::read_input() {
  flush();
  if (output_errno_ != 0 || input_errno_ != 0) return std::nullopt;
  input_.resize(kChunk);
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, input_.data(), input_.size());
    if (n > 0) return std::string_view(input_.data(), static_cast<std::size_t>(n));
    if (n == 0) return std::nullopt;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Standard input was left non-blocking by whoever passed it on: wait for it instead.
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (::poll(&in, 1, -1) >= 0 || errno == EINTR) continue;
    }
    input_errno_ = errno;
    return std::nullopt;
  }
}

void StandardStreams::write_output(std::string_view bytes) {
  if (output_errno_ != 0) return;
  output_ += bytes;
  if (output_.size() >= kChunk) flush();
}

void StandardStreams::write_error(std::string_view bytes) {
  flush();
  if (output_errno_ != 0) return;
  // A message that cannot be written to standard error has nowhere else to go; the exit status
  // still tells the refusal.
  write_all(STDERR_FILENO, bytes);
}

void StandardStreams::flush() {
  if (output_.empty() || output_errno_ != 0) return;
  output_errno_ = write_all(STDOUT_FILENO, output_);
  output_.clear();
}

int StandardStreams::finish(int status) {
  flush();
  const auto fail = [](const char* stream, int error) {
    // Unwritable standard error leaves only the status to tell it.
    write_all(STDERR_FILENO, std::string("sintoverda: ") + stream + ": " + std::strerror(error) + "\n");
    return 1;
  };
  if (output_errno_ != 0) return fail("standard output", output_errno_);
  if (input_errno_ != 0) return fail("standard input", input_errno_);
  return status;
}

}  // namespace terminal
