// Raw mode for the keyboard terminal: the flags it needs (every key arrives as bytes, nothing is
// echoed or translated, the terminal's own Ctrl-C/Ctrl-Z/Ctrl-S reactions are off) and applying them.
#pragma once

#include <termios.h>

namespace terminal {

// The settings the run uses, computed from the ones found.
termios raw_mode_of(const termios& found);

// True when the raw fields of the two settings agree (the terminal is still in our mode).
bool same_raw_fields(const termios& a, const termios& b);

// Applies raw mode with TCSADRAIN (typed-ahead keys stay) and reads it back: true when it took.
bool enter_raw_mode(int fd, const termios& found);

}  // namespace terminal
