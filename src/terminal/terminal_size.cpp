#include "terminal/terminal_size.h"

#include <sys/ioctl.h>

namespace terminal {

TerminalSize read_terminal_size(int fd) {
  winsize size{};
  if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {25, 80};
  return {size.ws_row, size.ws_col};
}

}  // namespace terminal
