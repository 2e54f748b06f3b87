#include "terminal/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/write_all.h"

namespace terminal {

Printer::~Printer() {
  if (fd_ >= 0) ::close(fd_);
}

int Printer::print(std::string_view bytes) {
  if (fd_ < 0) {
    do {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return errno;
  }
  return write_all(fd_, bytes);
}

}  // namespace terminal
