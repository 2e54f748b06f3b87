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

// The row's text from column from to the right edge, its trailing blanks removed.
inline std::string trimmed_cells(const console::Screen& s, int row, int from = 1) {
  std::string text = cells(s, row, from, console::kColumns);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace testing_support
