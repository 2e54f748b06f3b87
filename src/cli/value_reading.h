// One value read as the screen reads it: the text the line editor would hold in the screen's
// unit, its field, read and stored by the number code, tested against the unit's range and
// converted to the base unit. The number code's stops are caught and become refusals. Pure.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/units.h"
#include "console/line_entry.h"

namespace cli {

// The status of a quantity refused: its unit, its number or its range.
constexpr int kRefusedStatus = 3;

// The most characters the line editor holds; a longer value could never reach the number code.
constexpr std::size_t kLongestValue = console::kMaxLineLength;

// Why a value was refused, without where it stood: "outside 0.01 to 9000000 pF", and the status
// (kRefusedStatus, or the error number of Overflow or Type mismatch).
struct ValueRefusal {
  int status;
  std::string reason;
};

// The value (the text before its unit, blanks at its ends dropped) in the unit, in the unit's
// base unit (farads, henries, hertz), as the screen gets it for the same quantity typed in its
// own unit. Refused: a value longer than the line editor holds, before or after its point is
// moved; a byte that is not ASCII; what the line editor refuses (a comma, text after a closing
// quote); a radix number in a unit whose point must move; no number at all; Overflow and Type
// mismatch; a value outside the unit's range, stated in the unit.
std::optional<ValueRefusal> read_value(std::string_view value, const SpelledUnit& unit, float& base);

}  // namespace cli
