// The console driver's main: GoogleTest's, unless the program was started as a session's console
// holder (console_session.h).
#include <gtest/gtest.h>

#include "console_session.h"

int wmain(int argc, wchar_t** argv) {
  if (console_driver::hold_console_if_asked(argc, argv)) return 0;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
