// The one console state of a run: the Screen, the keyboard queue with its pending requests,
// the line-entry flags and the statement line, with the doors to the outside.
#pragma once

#include <cstdint>
#include <deque>

#include "console/host.h"
#include "console/screen.h"
#include "console/text.h"

namespace console {

struct Console {
  Console(Display& d, KeySource& k, Outside& o) : display(d), keys(k), outside(o) {}

  Display& display;
  KeySource& keys;
  Outside& outside;

  Screen screen;
  CursorView cursor;  // the display's cursor (hidden except while line entry waits)

  // The keyboard's queue of typed-ahead key texts and the pending special requests.
  std::deque<Text> queue;
  bool break_pending = false;
  int printer_echo_requests = 0;  // presses since the last check: two cancel out
  bool paused = false;            // a pause request whose resuming key has not come yet
  bool input_ended = false;       // piped input has no bytes left
  bool input_failed = false;      // piped input cannot be read any more
  int signal_pending = 0;         // the program must go

  bool key_line_shown = false;
  int line = 0;  // the statement line in progress, named by stop reports
  std::uint16_t stop_code = 0;
};

}  // namespace console
