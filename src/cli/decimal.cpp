#include "cli/decimal.h"

#include <algorithm>

namespace cli {

namespace {

constexpr int kExponentCap = 1000000;
constexpr int kWholeQuotientDigits = 18;

bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

int digit_value(char ch) {
  return ch - '0';
}

char digit_char(std::uint64_t value) {
  return static_cast<char>('0' + value);
}

// The digits of a number followed by zeros down to the power of ten `lowest`.
std::string aligned(const std::string& digits, int exponent, int lowest) {
  return digits + std::string(static_cast<std::size_t>(exponent - lowest), '0');
}

// The exponent after E or D: a sign and digits, nothing else; its magnitude capped.
std::optional<int> parse_exponent(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int value = 0;
  for (char ch : text) {
    if (!is_digit(ch)) return std::nullopt;
    value = std::min(value * 10 + digit_value(ch), kExponentCap);
  }
  return negative ? -value : value;
}

}  // namespace

Decimal::Decimal(std::string digits, int exponent) : digits_(std::move(digits)), exponent_(exponent) {
  const std::size_t first = digits_.find_first_not_of('0');
  if (first == std::string::npos) {
    digits_.clear();
    exponent_ = 0;
    return;
  }
  digits_.erase(0, first);
  const std::size_t last = digits_.find_last_not_of('0');
  exponent_ += static_cast<int>(digits_.size() - 1 - last);
  digits_.erase(last + 1);
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  const std::size_t letter = text.find_first_of("EeDd");
  int exponent = 0;
  if (letter != std::string_view::npos) {
    const std::optional<int> e = parse_exponent(text.substr(letter + 1));
    if (!e) return std::nullopt;
    exponent = *e;
    text = text.substr(0, letter);
  }
  std::string digits;
  bool point = false;
  for (char ch : text) {
    if (is_digit(ch)) {
      digits += ch;
      if (point) --exponent;
    } else if (ch == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits.empty()) return std::nullopt;
  return Decimal(std::move(digits), exponent);
}

Decimal Decimal::whole(std::uint64_t value) {
  return Decimal(std::to_string(value), 0);
}

int Decimal::leading_power() const {
  return is_zero() ? 0 : exponent_ + static_cast<int>(digits_.size()) - 1;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.is_zero() || b.is_zero()) return !a.is_zero() <=> !b.is_zero();
  if (a.leading_power() != b.leading_power()) return a.leading_power() <=> b.leading_power();
  // The same first power and no trailing zeros: the digits compare as strings do.
  return a.digits_.compare(b.digits_) <=> 0;
}

Decimal Decimal::plus(const Decimal& other) const {
  if (other.is_zero()) return *this;
  if (is_zero()) return other;
  const int lowest = std::min(exponent_, other.exponent_);
  std::string a = aligned(digits_, exponent_, lowest);
  const std::string b = aligned(other.digits_, other.exponent_, lowest);
  if (a.size() < b.size()) a.insert(0, b.size() - a.size(), '0');
  int carry = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t at = a.size() - 1 - i;
    const int sum = digit_value(a[at]) + (i < b.size() ? digit_value(b[b.size() - 1 - i]) : 0) + carry;
    a[at] = digit_char(static_cast<std::uint64_t>(sum % 10));
    carry = sum / 10;
  }
  if (carry != 0) a.insert(0, 1, '1');
  return Decimal(std::move(a), lowest);
}

Decimal Decimal::minus(const Decimal& other) const {
  if (other.is_zero()) return *this;
  const int lowest = std::min(exponent_, other.exponent_);
  std::string a = aligned(digits_, exponent_, lowest);
  const std::string b = aligned(other.digits_, other.exponent_, lowest);
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t at = a.size() - 1 - i;
    const int difference =
        digit_value(a[at]) - (i < b.size() ? digit_value(b[b.size() - 1 - i]) : 0) - borrow;
    borrow = difference < 0 ? 1 : 0;
    const int digit = difference + 10 * borrow;
    a[at] = digit_char(static_cast<std::uint64_t>(digit));
  }
  return Decimal(std::move(a), lowest);
}

Decimal Decimal::times(std::uint32_t factor) const {
  std::string product = digits_;
  std::uint64_t carry = 0;
  for (std::size_t i = product.size(); i-- > 0;) {
    const std::uint64_t part = static_cast<std::uint64_t>(digit_value(product[i])) * factor + carry;
    product[i] = digit_char(part % 10);
    carry = part / 10;
  }
  if (carry != 0) product.insert(0, std::to_string(carry));
  return Decimal(std::move(product), exponent_);
}

Decimal Decimal::shifted(int places) const {
  return is_zero() ? *this : Decimal(digits_, exponent_ + places);
}

Decimal Decimal::divided(std::uint32_t divisor, int significant) const {
  if (is_zero() || divisor == 0) return {};
  // Long division digit by digit, past the last digit with zeros, until the quotient has one
  // digit more than is kept or comes out exact.
  std::string quotient;
  std::uint64_t remainder = 0;
  int power = leading_power();
  const auto wanted = static_cast<std::size_t>(significant) + 1;
  for (std::size_t i = 0;; ++i, --power) {
    remainder =
        remainder * 10 + (i < digits_.size() ? static_cast<std::uint64_t>(digit_value(digits_[i])) : 0);
    const std::uint64_t q = remainder / divisor;
    remainder %= divisor;
    if (!quotient.empty() || q != 0) quotient += digit_char(q);
    if (quotient.size() == wanted || (remainder == 0 && i + 1 >= digits_.size())) break;
  }
  if (quotient.size() < wanted) return Decimal(std::move(quotient), power);
  const bool up = quotient.back() >= '5';
  quotient.pop_back();
  Decimal kept(std::move(quotient), power + 1);
  return up ? kept.plus(Decimal("1", power + 1)) : kept;
}

std::optional<std::uint64_t> Decimal::whole_quotient(const Decimal& divisor) const {
  if (divisor.is_zero() || *this >= divisor.shifted(kWholeQuotientDigits)) return std::nullopt;
  std::uint64_t quotient = 0;
  Decimal rest = *this;
  for (int place = kWholeQuotientDigits - 1; place >= 0; --place) {
    const Decimal part = divisor.shifted(place);
    quotient *= 10;
    while (rest >= part) {
      rest = rest.minus(part);
      ++quotient;
    }
  }
  return quotient;
}

std::string Decimal::text(int decimals) const {
  decimals = std::max({decimals, -exponent_, 0});
  std::string digits = is_zero() ? "0" : aligned(digits_, exponent_, -decimals);
  const auto after = static_cast<std::size_t>(decimals);
  if (digits.size() <= after) digits.insert(0, after + 1 - digits.size(), '0');
  if (after > 0) digits.insert(digits.size() - after, 1, '.');
  return digits;
}

std::string Decimal::text() const {
  return text(std::max(0, -exponent_));
}

}  // namespace cli
