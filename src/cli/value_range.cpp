#include "cli/value_range.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "cli/shown_text.h"

namespace cli {

namespace {

// A value spread between the ends of a range has at most this many characters: seven significant
// digits, a point and the zeros of the smallest value a unit accepts (0.000000001 F).
constexpr std::size_t kLongestSpreadValue = 18;

ValueRefusal refused(std::string reason) {
  return ValueRefusal{kRefusedStatus, std::move(reason)};
}

std::string too_many_rows(const std::string& size) {
  return "a range of " + size + " rows: at most " + std::to_string(kMostRows);
}

// FROM or TO: read and tested as any value is, and a plain decimal number.
std::optional<ValueRefusal> read_end(const ValueText& part, std::string_view name, const SpelledUnit& unit,
                                     Decimal& value) {
  const std::string named = std::string(name) + " " + shown_text(part.text);
  float base = 0;
  if (std::optional<ValueRefusal> refusal = read_value(part.value, unit, base)) {
    refusal->reason = named + ": " + refusal->reason;
    return refusal;
  }
  const std::optional<Decimal> parsed = Decimal::parse(part.value);
  if (!parsed) {
    return refused(named +
                   " is not a plain decimal number: the values of a range are digits, a point and "
                   "an exponent");
  }
  value = *parsed;
  return std::nullopt;
}

std::optional<ValueRefusal> read_step(const ValueText& part, Decimal& step) {
  const std::string named = "the step " + shown_text(part.text);
  std::string_view text = part.value;
  if (text.size() > kLongestValue)
    return refused(named + " is longer than " + std::to_string(kLongestValue) + " characters");
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  const std::optional<Decimal> parsed = Decimal::parse(text);
  if (!parsed) return refused(named + " is not a decimal number");
  if (negative || parsed->is_zero()) return refused(named + " is not more than 0");
  step = *parsed;
  return std::nullopt;
}

std::optional<ValueRefusal> read_count(const ValueText& part, std::uint32_t& rows) {
  const std::string_view text = part.value;
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return refused(shown_text(part.text) + " is not a number of values: N in FROM..TO:N is a whole number");
  }
  const std::size_t first = text.find_first_not_of('0');
  const std::string digits(first == std::string_view::npos ? "0" : text.substr(first));
  if (digits.size() > std::to_string(kMostRows).size() || std::stoul(digits) > kMostRows) {
    return refused(too_many_rows(digits));
  }
  rows = static_cast<std::uint32_t>(std::stoul(digits));
  if (rows < 2) return refused("FROM..TO:" + digits + " spreads no values: N is 2 or more");
  return std::nullopt;
}

// The rows by STEP: as many as fit from FROM to TO.
std::optional<ValueRefusal> count_steps(Range& range) {
  const Decimal distance = range.to < range.from ? range.from.minus(range.to) : range.to.minus(range.from);
  const std::optional<std::uint64_t> steps = distance.whole_quotient(range.step);
  if (!steps) return refused(too_many_rows("more than 10^18"));
  if (*steps >= kMostRows) return refused(too_many_rows(std::to_string(*steps + 1)));
  range.rows = static_cast<std::uint32_t>(*steps + 1);
  range.decimals = std::max({0, -range.from.lowest_power(), -range.step.lowest_power()});
  return std::nullopt;
}

// The longest text a row's value has in the range's unit.
std::size_t longest_value(const Range& range) {
  if (range.decimals > static_cast<int>(kLongestValue)) return static_cast<std::size_t>(range.decimals);
  if (range.spread) return std::max({range.from.text().size(), range.to.text().size(), kLongestSpreadValue});
  const Decimal span = range.step.times(range.rows - 1);
  const Decimal last = range.to < range.from ? range.from.minus(span) : range.from.plus(span);
  return std::max(range.from, last).text(range.decimals).size();
}

}  // namespace

std::optional<ValueRefusal> range_unit(const WrittenRange& written, const SpelledUnit*& unit) {
  unit = nullptr;
  for (const ValueText* part : std::array{&written.from, &written.to, &written.step}) {
    if (part->unit == nullptr && !part->unit_text.empty()) {
      return refused("unknown unit " + shown_text(part->unit_text) + " (the units are " + unit_list() + ")");
    }
    if (part->unit == nullptr) continue;
    if (unit != nullptr && unit != part->unit) {
      return refused("a range is in one unit, not in " + std::string(unit->symbol) + " and " +
                     std::string(part->unit->symbol));
    }
    unit = part->unit;
  }
  if (unit == nullptr) return refused("a value needs its unit (" + unit_list() + ")");
  return std::nullopt;
}

std::optional<ValueRefusal> read_range(const WrittenRange& written, const SpelledUnit& unit, Range& range) {
  range = Range{};
  range.unit = &unit;
  range.spread = written.count;
  if (auto refusal = read_end(written.from, "first value", unit, range.from)) return refusal;
  if (auto refusal = read_end(written.to, "last value", unit, range.to)) return refusal;
  if (range.spread) {
    if (auto refusal = read_count(written.step, range.rows)) return refusal;
  } else {
    if (auto refusal = read_step(written.step, range.step)) return refusal;
    if (auto refusal = count_steps(range)) return refusal;
  }
  // Moved into the screen's unit a value gains at most a point and the zeros of its shift.
  if (longest_value(range) + static_cast<std::size_t>(std::abs(unit.shift)) + 1 > kLongestValue) {
    return refused("its values are longer than the " + std::to_string(kLongestValue) +
                   " characters the line editor holds");
  }
  return std::nullopt;
}

RangeRows::RangeRows(const Range& range) : range_(range), down_(range.to < range.from) {
  if (range.spread) {
    distance_ = down_ ? range.from.minus(range.to) : range.to.minus(range.from);
    value_ = range.from.times(range.rows - 1);
  } else {
    distance_ = range.step;
    value_ = range.from;
  }
}

bool RangeRows::next(std::string& value) {
  if (row_ == range_.rows) return false;
  if (row_ > 0) value_ = down_ ? value_.minus(distance_) : value_.plus(distance_);
  ++row_;
  if (!range_.spread) {
    value = value_.text(range_.decimals);
  } else if (row_ == 1) {
    value = range_.from.text();
  } else if (row_ == range_.rows) {
    value = range_.to.text();
  } else {
    value = value_.divided(range_.rows - 1, kSpreadDigits).text();
  }
  return true;
}

}  // namespace cli
