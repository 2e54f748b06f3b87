// The three calculations: each draws its heading, enters two quantities, computes in extended
// precision (each assignment stored as a single), prints its result line on row 14 and returns
// to the main loop, which offers to continue or leave.
#pragma once

#include "console/console.h"

namespace calc {

void frequency_calculation(console::Console& c);    // menu key "1"
void capacitance_calculation(console::Console& c);  // menu key "2"
void inductance_calculation(console::Console& c);   // menu key "3"

// The computations alone, on values in base units, each result already rounded down to one
// decimal. They stop the program only on an arithmetic fault, which the accepted ranges exclude.
float lc_frequency_kilohertz(float farads, float henries);
float capacitance_picofarads(float hertz, float henries);  // before the microfarad choice
float inductance_microhenries(float hertz, float farads);

}  // namespace calc
