// The same question typed on the full-screen program, for the tests that hold the command line's
// answers to the screen's.
#pragma once

#include <string>

#include "calc/calculations.h"
#include "support/fake_host.h"
#include "support/screen_text.h"
#include "support/whole_program.h"

namespace cli_testing {

// A quantity as the screen takes it: the unit's letter and the value typed.
struct Typed {
  char letter;
  std::string value;
};

// The result line the full-screen program shows (row 14 from column 3) for the calculation with
// its two quantities typed in the order the screen asks for them.
inline std::string screen_answer(calc::CalculationKind kind, const Typed& first, const Typed& second) {
  const char menu_key = static_cast<char>('1' + static_cast<int>(kind));
  const std::string keys =
      std::string(" ") + menu_key + first.letter + first.value + "\r" + second.letter + second.value + "\r";
  testing_support::FakeHost host;
  return testing_support::trimmed_cells(testing_support::run_on_keys(host, keys), 14, 3);
}

}  // namespace cli_testing
