#include "calc/calculations.h"

namespace calc {

// The calculations start nothing yet: the menu returns straight to the continue prompt.
void frequency_calculation(console::Console&) {}
void capacitance_calculation(console::Console&) {}
void inductance_calculation(console::Console&) {}

}  // namespace calc
