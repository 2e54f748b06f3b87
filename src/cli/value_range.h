// A range of values, FROM..TO/STEP (FROM, FROM + STEP, ... as far as TO) or FROM..TO:N (N values
// spread evenly from FROM to TO), made by exact decimal arithmetic on the typed text, so that each
// row's value is one a user would type and is read as any typed value is. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/decimal.h"
#include "cli/units.h"
#include "cli/value_reading.h"
#include "cli/written.h"

namespace cli {

// A range has at most this many rows.
constexpr std::uint32_t kMostRows = 100000;

// The significant digits of a value spread between FROM and TO: those a single holds.
constexpr int kSpreadDigits = 7;

struct Range {
  const SpelledUnit* unit = nullptr;
  Decimal from;
  Decimal to;
  Decimal step;  // by STEP; unused when spread
  std::uint32_t rows = 0;
  bool spread = false;  // FROM..TO:N
  int decimals = 0;     // by STEP: the decimals of every row, those of FROM and of STEP
};

// The unit of a written range: the one its parts carry (at least one part, all the same unit).
// The reason otherwise.
std::optional<ValueRefusal> range_unit(const WrittenRange& written, const SpelledUnit*& unit);

// The range written, in its unit: FROM and TO read and tested as any value is and written as
// plain decimal numbers; STEP above 0, or N a whole number from 2; at most kMostRows rows; values
// the line editor holds. The reason otherwise, naming the part.
std::optional<ValueRefusal> read_range(const WrittenRange& written, const SpelledUnit& unit, Range& range);

// Each row's value as text in the range's unit, in order. By STEP every row has the same
// decimals ("1.50", "1.75", "2.00"); spread, the first and the last are FROM and TO and the
// others are rounded half up to kSpreadDigits significant digits.
class RangeRows {
 public:
  explicit RangeRows(const Range& range);
  // The next row's value; false after the last row.
  bool next(std::string& value);

 private:
  const Range& range_;
  std::uint32_t row_ = 0;
  bool down_;         // TO lies below FROM
  Decimal distance_;  // the step, or when spread |TO - FROM|
  Decimal value_;     // the row's value; spread: that times (N - 1)
};

}  // namespace cli
