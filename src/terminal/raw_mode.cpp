#include "terminal/raw_mode.h"

#include <cerrno>

namespace terminal {

termios raw_mode_of(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                        IXOFF | IXANY | INPCK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

termios no_echo_of(const termios& found) {
  termios quiet = found;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  return quiet;
}

bool same_raw_fields(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

bool apply_settings(int fd, const termios& wanted) {
  while (tcsetattr(fd, TCSADRAIN, &wanted) != 0) {
    if (errno != EINTR) return false;
  }
  // tcsetattr succeeds when any one change took, so the result is read back.
  termios now{};
  if (tcgetattr(fd, &now) != 0) return false;
  return same_raw_fields(now, wanted);
}

}  // namespace terminal
