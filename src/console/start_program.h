// The frame around the program: the start-up steps, then the program's entry; every ending
// (normal end, run-time error, break, start-up stop, signal) comes back here as a Stop, which
// is reported, followed by the key prompt where both ends are the terminal, and the terminal
// given back. Returns the exit status for main.
#pragma once

#include "console/console.h"
#include "console/stop.h"

namespace console {

struct StartOptions {
  bool arithmetic_available = true;  // false: the extended format is missing ("R6002")
  int prompt_pause_milliseconds = 250;
};

using ProgramEntry = void (*)(Console&);

int start_program(Console& c, ProgramEntry start, const StartOptions& options = {});

// Writes bytes as standard output would show them: into the Screen at the logical cursor
// (CR to column 1, LF a line end) when standard output is the display, else to standard output.
void write_report(Console& c, std::string_view bytes);

}  // namespace console
