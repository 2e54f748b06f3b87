// The side under test: the same cases run through the float80 library.
#pragma once

#include "float80/differential/cases.h"

namespace float80_check {

// Runs one case on float80 with a clean flag word: the result bits and the flags it raised.
Outcome float80_outcome(Op op, const Operands& operands);

}  // namespace float80_check
