// Raw mode: which settings change and which are left as found, and applying it to a real
// pseudo-terminal.
#include "terminal/raw_mode.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace terminal {
namespace {

// A terminal in the state a shell leaves it: cooked, echoing, 7 bits with parity for the test.
termios cooked() {
  termios t{};
  t.c_iflag =
      BRKINT | ICRNL | IXON | IXANY | IMAXBEL | IUTF8 | ISTRIP | INPCK | INLCR | IGNCR | PARMRK | IXOFF;
  t.c_oflag = OPOST | ONLCR;
  t.c_lflag = ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | ECHOCTL | ECHOKE;
  t.c_cflag = CS7 | PARENB | CREAD | HUPCL;
  t.c_cc[VINTR] = 3;
  t.c_cc[VMIN] = 4;
  t.c_cc[VTIME] = 9;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  return t;
}

TEST(RawMode, ClearsWhatWouldTranslateOrSwallowKeys) {
  const termios raw = raw_mode_of(cooked());
  struct Flag {
    const char* name;
    tcflag_t termios::*field;
    tcflag_t bits;
  };
  const Flag kCleared[] = {
      {"IGNBRK BRKINT PARMRK", &termios::c_iflag, IGNBRK | BRKINT | PARMRK},
      {"ISTRIP INPCK", &termios::c_iflag, ISTRIP | INPCK},
      {"INLCR IGNCR ICRNL", &termios::c_iflag, INLCR | IGNCR | ICRNL},
      {"IXON IXOFF IXANY", &termios::c_iflag, IXON | IXOFF | IXANY},
      {"OPOST", &termios::c_oflag, OPOST},
      {"ECHO ECHONL", &termios::c_lflag, ECHO | ECHONL},
      {"ICANON ISIG IEXTEN", &termios::c_lflag, ICANON | ISIG | IEXTEN},
      {"PARENB", &termios::c_cflag, PARENB},
  };
  for (const Flag& flag : kCleared) {
    SCOPED_TRACE(flag.name);
    EXPECT_EQ(raw.*flag.field & flag.bits, 0u);
  }
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
}

TEST(RawMode, LeavesEverythingElseAsFound) {
  const termios found = cooked();
  const termios raw = raw_mode_of(found);
  EXPECT_EQ(raw.c_iflag & (IMAXBEL | IUTF8), IMAXBEL | IUTF8);
  EXPECT_EQ(raw.c_oflag & ONLCR, static_cast<tcflag_t>(ONLCR));
  EXPECT_EQ(raw.c_lflag & (ECHOE | ECHOK | ECHOCTL | ECHOKE), ECHOE | ECHOK | ECHOCTL | ECHOKE);
  EXPECT_EQ(raw.c_cflag & (CREAD | HUPCL), CREAD | HUPCL);
  EXPECT_EQ(raw.c_cc[VINTR], 3);
  EXPECT_EQ(cfgetispeed(&raw), static_cast<speed_t>(B9600));
}

TEST(RawMode, TakesOnAPseudoTerminalAndIsReadBack) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios found{};
  ASSERT_EQ(tcgetattr(slave, &found), 0);
  EXPECT_TRUE(apply_settings(slave, raw_mode_of(found)));
  termios now{};
  ASSERT_EQ(tcgetattr(slave, &now), 0);
  EXPECT_TRUE(same_raw_fields(now, raw_mode_of(found)));
  EXPECT_FALSE(same_raw_fields(now, found));
  EXPECT_FALSE(apply_settings(-1, raw_mode_of(found)));
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace terminal
