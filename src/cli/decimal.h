// Exact decimal numbers, never negative, for the arithmetic the command line does on typed text:
// the values of a range, a unit's limits stated in another unit, standard part values. Every
// operation is exact but the one division, which rounds as it says. Pure; no floating point.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

class Decimal {
 public:
  Decimal() = default;  // zero

  // The number the text writes: digits with at most one point among them (at least one digit),
  // then optionally an exponent: E, e, D or d, a sign and digits (none: 0). nullopt for any
  // other text, a sign or a blank included. An exponent's magnitude counts up to 1000000.
  static std::optional<Decimal> parse(std::string_view text);
  static Decimal whole(std::uint64_t value);

  bool is_zero() const { return digits_.empty(); }
  // The power of ten of the first digit and of the last; 0 for zero.
  int leading_power() const;
  int lowest_power() const { return exponent_; }

  friend bool operator==(const Decimal&, const Decimal&) = default;
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

  Decimal plus(const Decimal& other) const;
  // The difference; other must not be greater.
  Decimal minus(const Decimal& other) const;
  Decimal times(std::uint32_t factor) const;
  // This times 10^places.
  Decimal shifted(int places) const;
  // This divided by divisor (not 0), rounded half up to the given number of significant digits.
  Decimal divided(std::uint32_t divisor, int significant) const;
  // The whole part of this divided by divisor; nullopt when divisor is 0 or the quotient is
  // 10^18 or more.
  std::optional<std::uint64_t> whole_quotient(const Decimal& divisor) const;

  // The number in fixed-point form, a digit before the point: "0.25", "120". With decimals, at
  // least that many digits after the point; otherwise as many as it needs.
  std::string text(int decimals) const;
  std::string text() const;

 private:
  Decimal(std::string digits, int exponent);

  std::string digits_;  // no leading and no trailing zeros; empty for zero
  int exponent_ = 0;    // the number is digits_ times 10^exponent_
};

}  // namespace cli
