// A slow, independent model of the 7-digit text of a single, for checking format_number: the
// exact decimal expansion of the single by big-integer arithmetic in base 10^9, then the two
// roundings done on the digit string exactly as the rules describe them.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

// An unsigned integer in base 10^9, least significant limb first.
using Decimal = std::vector<std::uint32_t>;

inline Decimal times_small(const Decimal& x, std::uint32_t factor) {
  Decimal out;
  std::uint64_t carry = 0;
  for (std::uint32_t limb : x) {
    const std::uint64_t v = static_cast<std::uint64_t>(limb) * factor + carry;
    out.push_back(static_cast<std::uint32_t>(v % 1000000000u));
    carry = v / 1000000000u;
  }
  while (carry != 0) {
    out.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
    carry /= 1000000000u;
  }
  return out;
}

inline std::string decimal_digits(const Decimal& x) {
  std::string text = std::to_string(x.back());
  for (std::size_t i = x.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(x[i]);
    text += std::string(9 - limb.size(), '0') + limb;
  }
  return text;
}

// 2^j for j = 0..104 and 5^j for j = 0..149: a single is m * 2^k with m < 2^24 and
// -149 <= k <= 104, and m * 2^k = m * 5^-k * 10^k for k < 0.
struct PowerTables {
  std::array<Decimal, 105> two;
  std::array<Decimal, 150> five;
  PowerTables() {
    two[0] = five[0] = Decimal{1};
    for (std::size_t j = 1; j < two.size(); ++j) two[j] = times_small(two[j - 1], 2);
    for (std::size_t j = 1; j < five.size(); ++j) five[j] = times_small(five[j - 1], 5);
  }
};

inline const PowerTables& power_tables() {
  static const PowerTables tables;
  return tables;
}

// Adds one to the last digit of a digit string; true when the carry runs out of the first.
inline bool increment_digits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  digits.pop_back();
  return true;
}

inline void strip_trailing_zeros(std::string& digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// The expected text for a finite single given by its bit pattern.
inline std::string model_format(std::uint32_t bits) {
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (biased == 0 && fraction == 0) return " 0";
  const std::string sign = negative ? "-" : " ";
  const std::uint32_t m = biased == 0 ? fraction : fraction + 0x800000u;
  const int k = biased == 0 ? -149 : biased - 150;

  // The exact value: the digit string times 10^last_place.
  const Decimal exact =
      k >= 0 ? times_small(power_tables().two[k], m) : times_small(power_tables().five[-k], m);
  std::string all = decimal_digits(exact);
  const int last_place = k >= 0 ? 0 : k;
  int lead = last_place + static_cast<int>(all.size()) - 1;  // power of ten of the first digit

  // 16 digits, rounded to nearest at the 16th; exactly one half is dropped.
  std::string digits = all.substr(0, 16);
  if (all.size() > 16) {
    const std::string rest = all.substr(16);
    const bool above_half =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    if (above_half && increment_digits(digits)) ++lead;
  }
  strip_trailing_zeros(digits);
  // 7 digits, decided by the 8th alone.
  if (digits.size() > 7) {
    const bool up = digits[7] >= '5';
    digits.resize(7);
    if (up && increment_digits(digits)) ++lead;
    strip_trailing_zeros(digits);
  }
  const int n = static_cast<int>(digits.size());
  const int q = lead - n + 1;

  std::string text = sign;
  if (q >= -7 && q + n <= 7) {
    if (q >= 0) return text + digits + std::string(q, '0');
    if (q + n > 0) return text + digits.substr(0, q + n) + "." + digits.substr(q + n);
    return text + "." + std::string(-(q + n), '0') + digits;
  }
  text += digits.substr(0, 1);
  if (n > 1) text += "." + digits.substr(1);
  const int shown = q + n - 1;
  const int magnitude = shown < 0 ? -shown : shown;
  text += shown < 0 ? "E-" : "E+";
  text += static_cast<char>('0' + magnitude / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

inline float single_from_bits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace testing_support
