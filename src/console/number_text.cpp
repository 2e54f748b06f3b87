// format_number and show_number: the 7-digit text of a single. The digits come from the exact
// value (a single times a power of ten is an integer of at most 192 bits), so every rounding
// below is decided on exact integers.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "console/number.h"
#include "console/text_output.h"

namespace console {

namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;

constexpr u64 kTenTo16 = 10'000'000'000'000'000ULL;
constexpr u64 kTenTo17 = 100'000'000'000'000'000ULL;

// 5^j for j = 0..13, each below 2^32: larger powers are taken as products of these.
constexpr int kLargestFiveStep = 13;
constexpr std::array<u32, kLargestFiveStep + 1> kFiveTo = [] {
  std::array<u32, kLargestFiveStep + 1> table{};
  table[0] = 1;
  for (std::size_t i = 1; i < table.size(); ++i) table[i] = table[i - 1] * 5;
  return table;
}();

constexpr std::array<u64, 10> kTenTo = [] {
  std::array<u64, 10> table{};
  table[0] = 1;
  for (std::size_t i = 1; i < table.size(); ++i) table[i] = table[i - 1] * 10;
  return table;
}();

// An unsigned integer of six 32-bit limbs, least significant first: enough for a single's
// significand times 5^62, or times 2^103.
class Limbs {
 public:
  explicit Limbs(u64 value) : limb_{static_cast<u32>(value), static_cast<u32>(value >> 32)} {}

  void multiply(u32 factor) {
    u64 carry = 0;
    for (u32& l : limb_) {
      const u64 product = static_cast<u64>(l) * factor + carry;
      l = static_cast<u32>(product);
      carry = product >> 32;
    }
  }
  // Divides with the remainder dropped; true when it was not zero.
  bool divide(u32 divisor) {
    u64 remainder = 0;
    for (std::size_t i = limb_.size(); i-- > 0;) {
      const u64 part = (remainder << 32) | limb_[i];
      limb_[i] = static_cast<u32>(part / divisor);
      remainder = part % divisor;
    }
    return remainder != 0;
  }
  // Shifts right by count bits; true when a bit that is shifted out was set.
  bool shift_right(int count) {
    bool lost = false;
    for (; count >= 32; count -= 32) {
      lost |= limb_[0] != 0;
      for (std::size_t i = 0; i + 1 < limb_.size(); ++i) limb_[i] = limb_[i + 1];
      limb_.back() = 0;
    }
    if (count > 0) {
      lost |= (limb_[0] & ((u32{1} << count) - 1)) != 0;
      for (std::size_t i = 0; i + 1 < limb_.size(); ++i) {
        limb_[i] = (limb_[i] >> count) | (limb_[i + 1] << (32 - count));
      }
      limb_.back() >>= count;
    }
    return lost;
  }
  void shift_left(int count) {
    for (; count >= 32; count -= 32) {
      for (std::size_t i = limb_.size() - 1; i > 0; --i) limb_[i] = limb_[i - 1];
      limb_[0] = 0;
    }
    if (count > 0) {
      for (std::size_t i = limb_.size() - 1; i > 0; --i) {
        limb_[i] = (limb_[i] << count) | (limb_[i - 1] >> (32 - count));
      }
      limb_[0] <<= count;
    }
  }
  u64 low_64() const { return (static_cast<u64>(limb_[1]) << 32) | limb_[0]; }

 private:
  std::array<u32, 6> limb_{};
};

// The integer part N of the exact magnitude m * 2^k scaled by 10^s, and whether a fraction was
// cut off. N must be below 2^64.
struct Scaled {
  u64 n = 0;
  bool fraction = false;
};

Scaled scale(u64 m, int k, int s) {
  Limbs x(m);
  bool fraction = false;
  if (s >= 0) {
    // m * 2^k * 10^s = (m * 5^s) * 2^(k + s)
    for (int left = s; left > 0; left -= kLargestFiveStep) {
      x.multiply(kFiveTo[static_cast<std::size_t>(std::min(left, kLargestFiveStep))]);
    }
  } else {
    // m * 2^k / 10^-s = (m * 2^(k + s)) / 5^-s, the divisions one factor at a time (the floor of
    // a floor is the floor of the whole quotient, and a remainder anywhere is a fraction).
    x.shift_left(k + s);  // k + s >= 0 for every value whose 17 digits stand above the point
    for (int left = -s; left > 0; left -= kLargestFiveStep) {
      fraction |= x.divide(kFiveTo[static_cast<std::size_t>(std::min(left, kLargestFiveStep))]);
    }
    return {x.low_64(), fraction};
  }
  const int t = k + s;
  if (t < 0) {
    fraction = x.shift_right(-t);
  } else {
    x.shift_left(t);
  }
  return {x.low_64(), fraction};
}

// floor(log10(m * 2^k)) for a single's m and k: floor((bit_width(m) - 1 + k) * log10(2)) is
// exact with this approximation of log10(2) over the exponents of a single, and is the true
// value or one below it.
int decimal_exponent_at_least(u64 m, int k) {
  constexpr std::int64_t kLog10Of2Scaled = 646456993;  // log10(2) * 2^31, rounded down
  const std::int64_t binary = static_cast<int>(std::bit_width(m)) - 1 + k;
  return static_cast<int>((binary * kLog10Of2Scaled) >> 31);
}

// The first 16 significant digits of the exact value m * 2^k (m > 0), rounded at the 16th with
// an exact half dropped: digits holds 10^15 <= digits < 10^16 and the first digit stands for
// 10^exponent.
void sixteen_digits(u64 m, int k, u64& digits, int& exponent) {
  int e = decimal_exponent_at_least(m, k);
  Scaled scaled = scale(m, k, 16 - e);  // 17 digits, or 18 when e was one too low
  if (scaled.n >= kTenTo17) {
    scaled.fraction |= scaled.n % 10 != 0;
    scaled.n /= 10;
    ++e;
  }
  // scaled.n holds 17 digits; the 17th and the cut-off fraction decide the 16th.
  u64 d = scaled.n / 10;
  const u64 seventeenth = scaled.n % 10;
  if (seventeenth > 5 || (seventeenth == 5 && scaled.fraction)) ++d;
  if (d == kTenTo16) {
    d /= 10;
    ++e;
  }
  digits = d;
  exponent = e;
}

void append_zeros(Text& text, int count) {
  text.append(static_cast<std::size_t>(count), '0');
}

}  // namespace

Text format_number(float value) {
  const auto bits = __builtin_bit_cast(std::uint32_t, value);  // std::bit_cast is missing in some libraries
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  Text text(1, negative && (bits << 1) != 0 ? '-' : ' ');
  if ((bits << 1) == 0) return text + "0";
  // Neither can be stored by this program (read_number and to_single stop first).
  if (biased == 0xFF) return text + (fraction == 0 ? "Inf" : "NaN");

  const u64 m = biased == 0 ? fraction : (fraction | 0x800000u);
  const int k = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  u64 sixteen;
  int exponent;
  sixteen_digits(m, k, sixteen, exponent);

  // Seven digits, decided by the 8th digit alone; a carry out of the first gives 1000000.
  u64 d = sixteen / kTenTo[9];
  if (sixteen / kTenTo[8] % 10 >= 5) ++d;
  if (d == kTenTo[7]) {
    d /= 10;
    ++exponent;
  }
  int n = 7;
  while (d % 10 == 0) {
    d /= 10;
    --n;
  }
  const int q = exponent - n + 1;  // power of ten of the last digit

  std::array<char, 7> buffer{};
  const auto count = static_cast<std::size_t>(n);
  for (std::size_t i = count; i-- > 0;) {
    buffer[i] = static_cast<char>('0' + d % 10);
    d /= 10;
  }
  const std::string_view digits(buffer.data(), count);

  const int whole_digits = q + n;  // digits before the point, or minus the zeros after it
  if (q >= -7 && whole_digits <= 7) {
    if (q >= 0) {
      text += digits;
      append_zeros(text, q);
    } else if (whole_digits > 0) {
      const auto split = static_cast<std::size_t>(whole_digits);
      text += digits.substr(0, split);
      text += '.';
      text += digits.substr(split);
    } else {
      text += '.';
      append_zeros(text, -whole_digits);
      text += digits;
    }
    return text;
  }
  text += digits[0];
  if (n > 1) {
    text += '.';
    text += digits.substr(1);
  }
  const int shown = whole_digits - 1;
  const int magnitude = shown < 0 ? -shown : shown;
  text += 'E';
  text += shown < 0 ? '-' : '+';
  text += static_cast<char>('0' + magnitude / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

void show_number(Console& c, float value) {
  print_text(c, format_number(value) + " ", false);
}

}  // namespace console
