// Raw mode for the keyboard terminal: the flags it needs (every key arrives as bytes, nothing is
// echoed or translated, the terminal's own Ctrl-C/Ctrl-Z/Ctrl-S reactions are off) and applying them;
// and the quiet mode of a terminal that only shows the screen while the keys come from elsewhere.
#pragma once

#include <termios.h>

namespace terminal {

// The settings the run uses, computed from the ones found.
termios raw_mode_of(const termios& found);

// The settings of a terminal that shows the screen while the keys are piped in: nothing typed at
// it is echoed into the screen. Everything else stays as found, its signal keys (Ctrl-C, Ctrl-Z)
// among them.
termios no_echo_of(const termios& found);

// True when the raw fields of the two settings agree (the terminal is still in our mode).
bool same_raw_fields(const termios& a, const termios& b);

// Applies the settings with TCSADRAIN (typed-ahead keys stay) and reads them back: true when they
// took.
bool apply_settings(int fd, const termios& wanted);

}  // namespace terminal
