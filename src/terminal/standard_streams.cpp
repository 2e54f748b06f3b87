#include "terminal/standard_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "terminal/write_all.h"

namespace terminal {

StandardStreams::Error StandardStreams::read_standard_input(std::string& bytes) {
  bytes.resize(kChunk);
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.resize(static_cast<std::size_t>(n));
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Standard input was left non-blocking by whoever passed it on: wait for it instead.
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (::poll(&in, 1, -1) >= 0 || errno == EINTR) continue;
    }
    const int error = errno;
    bytes.clear();
    return static_cast<Error>(error);
  }
}

StandardStreams::Error StandardStreams::write_standard_output(std::string_view bytes) {
  return static_cast<Error>(write_all(STDOUT_FILENO, bytes));
}

void StandardStreams::write_standard_error(std::string_view bytes) {
  (void)write_all(STDERR_FILENO, bytes);
}

std::string StandardStreams::reason(Error error) const {
  return std::strerror(static_cast<int>(error));
}

}  // namespace terminal
