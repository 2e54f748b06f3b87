// The whole program run headless on a fake host, for the tests that read what it showed.
#pragma once

#include <string>

#include "console/screen.h"
#include "console/start_program.h"
#include "flow/program_flow.h"
#include "support/fake_host.h"

namespace testing_support {

// Runs the program from its title screen on the keys typed until they run out (the script's end
// then ends the run); the last frame it showed.
inline const console::Screen& run_on_keys(FakeHost& host, const std::string& keys) {
  host.keys.type(keys);
  console::start_program(host.console, flow::start);
  return host.display.last;
}

}  // namespace testing_support
