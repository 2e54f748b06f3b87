// The character codes a Screen holds, read back as text for the tests' golden comparisons.
#pragma once

#include <string>

#include "console/screen.h"

namespace testing_support {

// The codes of the row's cells from column from to column to (counted from 1), one char each.
inline std::string cells(const console::Screen& s, int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) text.push_back(static_cast<char>(s.at(row, col).code));
  return text;
}

}  // namespace testing_support
