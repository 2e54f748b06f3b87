// format_number and show_number: the 7-digit text of a single. The digits come from the exact
// value (a single times a power of ten is an integer of at most 192 bits), so every rounding
// below is decided on exact integers.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/number.h"
#include "console/text_output.h"

namespace console {

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u64 kTenTo16 = 10'000'000'000'000'000ULL;
constexpr u64 kTenTo17 = 100'000'000'000'000'000ULL;

constexpr std::array<u64, 28> kFiveTo = [] {
  std::array<u64, 28> table{};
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

// An unsigned integer of three 64-bit limbs, least significant first.
struct Wide {
  std::array<u64, 3> limb{};

  void multiply(u64 factor) {
    u128 carry = 0;
    for (u64& l : limb) {
      const u128 product = static_cast<u128>(l) * factor + carry;
      l = static_cast<u64>(product);
      carry = product >> 64;
    }
  }
  // Shifts right by count bits; true when a bit that is shifted out was set.
  bool shift_right(int count) {
    bool lost = false;
    while (count >= 64) {
      lost |= limb[0] != 0;
      limb = {limb[1], limb[2], 0};
      count -= 64;
    }
    if (count > 0) {
      lost |= (limb[0] & ((u64{1} << count) - 1)) != 0;
      limb[0] = (limb[0] >> count) | (limb[1] << (64 - count));
      limb[1] = (limb[1] >> count) | (limb[2] << (64 - count));
      limb[2] >>= count;
    }
    return lost;
  }
};

// The digits of the exact magnitude m * 2^k scaled by 10^s: the integer part N and whether a
// fraction was cut off. false when N does not fit in 64 bits (the scale was too large).
struct Scaled {
  u64 n = 0;
  bool fraction = false;
};

bool scale(u64 m, int k, int s, Scaled& out) {
  if (s >= 0) {
    // m * 2^k * 10^s = (m * 5^s) * 2^(k + s)
    Wide x;
    x.limb[0] = m;
    for (int left = s; left > 0;) {
      const int step = left < 27 ? left : 27;
      x.multiply(kFiveTo[step]);
      left -= step;
    }
    const int t = k + s;
    if (t < 0) {
      out.fraction = x.shift_right(-t);
    } else {
      out.fraction = false;
      if (x.limb[1] != 0 || x.limb[2] != 0 || (t > 0 && (t >= 64 || x.limb[0] >> (64 - t) != 0)))
        return false;
      x.limb[0] <<= t;
    }
    if (x.limb[1] != 0 || x.limb[2] != 0) return false;
    out.n = x.limb[0];
    return true;
  }
  // m * 2^k / 10^-s = m * 2^(k + s) / 5^-s; a value of 10^17 or more has k + s > 0.
  const int t = k + s;
  if (-s >= static_cast<int>(kFiveTo.size()) || t < 0 || t + std::bit_width(m) > 127) return false;
  const u128 x = static_cast<u128>(m) << t;
  const u64 divisor = kFiveTo[-s];
  const u128 quotient = x / divisor;
  if (quotient >> 64 != 0) return false;
  out.n = static_cast<u64>(quotient);
  out.fraction = x % divisor != 0;
  return true;
}

// The first 16 significant digits of the exact value m * 2^k (m > 0), rounded at the 16th with
// an exact half dropped: digits holds 10^15 <= digits < 10^16 and the first digit stands for
// 10^exponent.
void sixteen_digits(u64 m, int k, u64& digits, int& exponent) {
  // A first guess at the decimal exponent of the leading digit; the loop corrects it.
  int e = static_cast<int>(std::floor(std::log10(static_cast<double>(m)) + k * 0.30102999566398120));
  Scaled scaled;
  for (;;) {
    if (!scale(m, k, 16 - e, scaled)) {
      ++e;
    } else if (scaled.n >= kTenTo17) {
      ++e;
    } else if (scaled.n < kTenTo16) {
      --e;
    } else {
      break;
    }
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
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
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

  char buffer[8];
  for (int i = n - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + d % 10);
    d /= 10;
  }
  const std::string_view digits(buffer, static_cast<std::size_t>(n));

  if (q >= -7 && q + n <= 7) {
    if (q >= 0) {
      text += digits;
      append_zeros(text, q);
    } else if (q + n > 0) {
      text += digits.substr(0, static_cast<std::size_t>(q + n));
      text += '.';
      text += digits.substr(static_cast<std::size_t>(q + n));
    } else {
      text += '.';
      append_zeros(text, -(q + n));
      text += digits;
    }
    return text;
  }
  text += digits[0];
  if (n > 1) {
    text += '.';
    text += digits.substr(1);
  }
  const int shown = q + n - 1;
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
