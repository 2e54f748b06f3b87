// The terminal's size in character cells, as the kernel reports it.
#pragma once

namespace terminal {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// TIOCGWINSZ on fd; 80 x 25 when the size cannot be read (or reads as zero).
TerminalSize read_terminal_size(int fd);

}  // namespace terminal
