#include "cli/standard_values.h"

#include "calc/quantity.h"

namespace cli {

namespace {

// A member in the decade whose first power of ten is `power`: 120 in the decade of 100 is 120.
Decimal member(std::uint16_t hundredths, int power) {
  return Decimal::whole(hundredths).shifted(power - 2);
}

}  // namespace

const StandardSeries* standard_series(std::string_view name) {
  for (const StandardSeries& s : kStandardSeries) {
    if (calc::equal_ignoring_case(name, s.name)) return &s;
  }
  return nullptr;
}

std::string series_names() {
  std::string names;
  for (std::size_t i = 0; i < kStandardSeries.size(); ++i) {
    if (i > 0) names += i + 1 == kStandardSeries.size() ? " or " : ", ";
    names += kStandardSeries[i].name;
  }
  return names;
}

std::optional<Neighbours> neighbours(const StandardSeries& series, const Decimal& value) {
  if (value.is_zero()) return std::nullopt;
  const int power = value.leading_power();
  // The decade's first member (1.0 times its power of ten) is never above the value.
  Neighbours n{member(series.hundredths.front(), power), member(series.hundredths.front(), power + 1)};
  for (const std::uint16_t h : series.hundredths) {
    const Decimal m = member(h, power);
    if (m <= value) n.below = m;
    if (m >= value) {
      n.above = m;
      break;
    }
  }
  return n;
}

}  // namespace cli
