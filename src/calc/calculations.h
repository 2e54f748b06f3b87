// The three calculations: each draws its heading, enters two quantities, computes in extended
// precision, prints its result line on row 14 and returns to the main loop.
#pragma once

#include "console/console.h"

namespace calc {

void frequency_calculation(console::Console& c);    // menu key "1"
void capacitance_calculation(console::Console& c);  // menu key "2"
void inductance_calculation(console::Console& c);   // menu key "3"

}  // namespace calc
