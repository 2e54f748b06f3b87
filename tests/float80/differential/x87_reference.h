// The reference the software format is checked against: the x87 unit of an x86-64 processor in
// its default setting (64-bit precision, round to nearest, every exception masked), its flags
// read through <cfenv>. Elsewhere there is no reference and the checks that need one are skipped.
#pragma once

#include "float80/differential/cases.h"

namespace float80_check {

#if defined(__x86_64__)
inline constexpr bool kHaveX87 = true;
#else
inline constexpr bool kHaveX87 = false;
#endif

// True when the x87 control word is the default one the reference relies on (0x037F).
bool x87_in_default_setting();

// Runs one case on the x87: the result bits and the five flags it raised (the denormal-operand
// flag is not one of them). Only where kHaveX87 holds; elsewhere it returns an empty outcome.
Outcome x87_outcome(Op op, const Operands& operands);

}  // namespace float80_check
