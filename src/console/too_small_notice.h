// The notice a display too small for the screen shows in its place: lines of code page 437 text,
// each at most columns long, no more lines than rows (none when there is no room at all).
#pragma once

#include <vector>

#include "console/text.h"

namespace console {

std::vector<Text> too_small_notice(int columns, int rows, int rows_needed);

}  // namespace console
