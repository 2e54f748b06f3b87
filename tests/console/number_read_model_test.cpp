// read_number against an exact model: the value of a generated text as digits and a power of
// ten (taken from the parameters the text was built from, not from parsing it), each power of
// ten rounded to the nearest 64-bit significand with big integers, each product rounded to 64
// bits ties-to-even from the exact 128-bit product of 32-bit halves, the overflow threshold compared exactly
// and the last rounding to double (subnormals included) done on integers. Also the radix forms against a
// model of their 16- and 32-bit rules.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/decimal_powers.h"
#include "console/number.h"
#include "float80/wide.h"
#include "support/stop_capture.h"

namespace {

using u64 = std::uint64_t;
using testing_support::stop_code_of;

// ---- Big unsigned integers, base 2^32, least significant limb first: only what the powers of
// ten need.
struct Big {
  std::vector<std::uint32_t> limb;

  static Big of(u64 v) {
    Big b;
    while (v != 0) {
      b.limb.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
    return b;
  }
  void times(std::uint32_t f) {
    u64 carry = 0;
    for (auto& l : limb) {
      const u64 p = static_cast<u64>(l) * f + carry;
      l = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) limb.push_back(static_cast<std::uint32_t>(carry));
  }
  int bits() const {
    if (limb.empty()) return 0;
    return static_cast<int>(32 * (limb.size() - 1)) + (32 - std::countl_zero(limb.back()));
  }
  bool bit(int i) const {
    const std::size_t word = static_cast<std::size_t>(i) / 32;
    return word < limb.size() && ((limb[word] >> (i % 32)) & 1u) != 0;
  }
  void double_plus(bool one) {
    std::uint32_t carry = one ? 1 : 0;
    for (auto& l : limb) {
      const std::uint32_t next = l >> 31;
      l = (l << 1) | carry;
      carry = next;
    }
    if (carry != 0) limb.push_back(carry);
  }
  friend int compare(const Big& a, const Big& b) {
    if (a.limb.size() != b.limb.size()) return a.limb.size() < b.limb.size() ? -1 : 1;
    for (std::size_t i = a.limb.size(); i-- > 0;) {
      if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
    }
    return 0;
  }
  void subtract(const Big& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limb.size(); ++i) {
      std::int64_t d = static_cast<std::int64_t>(limb[i]) - borrow - (i < b.limb.size() ? b.limb[i] : 0);
      borrow = d < 0 ? 1 : 0;
      limb[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    while (!limb.empty() && limb.back() == 0) limb.pop_back();
  }
  bool zero() const { return limb.empty(); }
};

Big ten_to(int n) {
  Big b = Big::of(1);
  for (int i = 0; i < n; ++i) b.times(10);
  return b;
}

// ---- An extended value sig * 2^exp with the top bit of sig set.
struct Ext {
  u64 sig = 0;
  int exp = 0;
};

// Rounds (high bits, whether the rest is above/at/below half) to 64 bits, ties to even.
Ext rounded(u64 sig, int exp, int rest_vs_half) {
  if (rest_vs_half > 0 || (rest_vs_half == 0 && (sig & 1) != 0)) {
    ++sig;
    if (sig == 0) return {u64{1} << 63, exp + 1};
  }
  return {sig, exp};
}

// The extended value nearest to 10^n, for n of either sign.
Ext nearest_power_of_ten(int n) {
  if (n >= 0) {
    const Big p = ten_to(n);
    const int length = p.bits();
    if (length <= 64) {
      u64 v = 0;
      for (int i = length - 1; i >= 0; --i) v = (v << 1) | (p.bit(i) ? 1 : 0);
      return {v << (64 - length), length - 64};
    }
    u64 top = 0;
    for (int i = length - 1; i >= length - 64; --i) top = (top << 1) | (p.bit(i) ? 1 : 0);
    const bool half_bit = p.bit(length - 65);
    bool below = false;
    for (int i = length - 66; i >= 0 && !below; --i) below = p.bit(i);
    return rounded(top, length - 64, half_bit ? (below ? 1 : 0) : -1);
  }
  // 1 / 10^-n: q = floor(2^(L + 63) / D) lies in [2^63, 2^64) for D = 10^-n with L bits.
  const Big d = ten_to(-n);
  const int length = d.bits();
  Big r;
  u64 q = 0;
  for (int i = length + 63; i >= 0; --i) {
    r.double_plus(i == length + 63);
    const bool fits = compare(r, d) >= 0;
    if (fits) r.subtract(d);
    if (i < 64) q = (q << 1) | (fits ? 1 : 0);
  }
  Big twice = r;
  twice.double_plus(false);
  return rounded(q, -(length + 63), r.zero() ? -1 : compare(twice, d));
}

// The same, computed once per power (the big-integer division is slow).
Ext power_of_ten(int n) {
  static const std::vector<Ext> table = [] {
    std::vector<Ext> t;
    for (int k = -346; k <= 346; ++k)
      t.push_back(k % 8 == 0 || (k > -8 && k < 8) ? nearest_power_of_ten(k) : Ext{});
    return t;
  }();
  return table[static_cast<std::size_t>(n + 346)];
}

// The exact product comes from the portable schoolbook multiply on 32-bit halves, which
// wide_test proves bit by bit; read_number's own products go through the library's native one
// wherever the compiler has a 128-bit integer.
Ext multiply(Ext a, Ext b) {
  const auto [p_high, p_low] = float80::detail::portable::multiply_wide(a.sig, b.sig);
  // The top 64 bits of the product, and the rest below them against one half of their last place.
  const bool top = (p_high >> 63) != 0;
  const int shift = top ? 64 : 63;
  const u64 high = top ? p_high : (p_high << 1) | (p_low >> 63);
  const u64 rest = top ? p_low : p_low & ~(u64{1} << 63);
  const u64 half = u64{1} << (shift - 1);
  return rounded(high, a.exp + b.exp + shift, rest > half ? 1 : (rest == half ? 0 : -1));
}

Ext from_integer(u64 m) {
  const int lead = std::countl_zero(m);
  return {m << lead, -lead};
}

// (2 - 2^-53) * 2^1023 as sig * 2^exp: 54 one bits.
constexpr Ext kThreshold = {0xFFFFFFFFFFFFFC00ULL, 960};

bool at_least(Ext a, Ext b) {
  return a.exp != b.exp ? a.exp > b.exp : a.sig >= b.sig;
}

// Rounds to double, ties to even, with the subnormal range's fixed last place 2^-1074.
double to_double(Ext v) {
  const int top = v.exp + 63;
  const int drop = top >= -1022 ? 11 : -1074 - v.exp;
  if (drop > 64) return 0;  // below half the smallest subnormal
  u64 q = drop == 64 ? 0 : v.sig >> drop;
  const u64 rest = drop == 64 ? v.sig : v.sig & ((u64{1} << drop) - 1);
  const u64 half = u64{1} << (drop - 1);
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  return std::ldexp(static_cast<double>(q), v.exp + drop);
}

// ---- The decimal value a generated text stands for.
struct DecimalText {
  std::string text;
  bool negative = false;
  std::string digits;  // all digits as written, leading zeros included
  int before_point = 0;
  long long exponent = 0;  // the written exponent; its magnitude is capped at 32767
};

// The expected result: the double, or nullopt for the "Overflow" stop.
std::optional<double> model_read(const DecimalText& t) {
  const std::size_t first = t.digits.find_first_not_of('0');
  if (first == std::string::npos) return 0.0;
  const std::string significant = t.digits.substr(first);
  const int length = static_cast<int>(significant.size());
  std::string kept = significant.substr(0, 18);
  kept.resize(18, '0');
  const u64 m = std::stoull(kept);
  const long long written = std::max(-32767LL, std::min(32767LL, t.exponent));
  long long e = written - (static_cast<long long>(t.digits.size()) - t.before_point) + (length - 18);
  e = std::max(-346LL, std::min(314LL, e));
  const int magnitude = static_cast<int>(e < 0 ? -e : e);
  const int sign = e < 0 ? -1 : 1;
  Ext v = from_integer(m);
  const int parts[] = {magnitude % 8, magnitude / 8 % 8 * 8, magnitude / 64 * 64};
  for (int part : parts) {
    if (part != 0) v = multiply(v, power_of_ten(sign * part));
  }
  if (at_least(v, kThreshold)) return std::nullopt;
  const double d = to_double(v);
  return t.negative ? -d : d;
}

// ---- Text generation.
class TextMaker {
 public:
  explicit TextMaker(u64 seed) : random_(seed) {}

  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  std::string random_digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + between(0, 9));
    return s;
  }

  // Builds the text; blanks, tabs, CRs and LFs go between characters with the given chance.
  DecimalText make(bool negative, const std::string& digits, std::optional<int> point, long long exponent,
                   bool exponent_letter, double blank_chance) {
    DecimalText t;
    t.negative = negative;
    t.digits = digits;
    t.before_point = point.value_or(static_cast<int>(digits.size()));
    t.exponent = exponent_letter ? exponent : 0;
    blank_chance_ = blank_chance;
    std::string& s = t.text;
    if (chance(0.2)) s += std::string(static_cast<std::size_t>(between(1, 3)), " \t\n"[between(0, 2)]);
    if (negative) {
      put(s, '-');
    } else if (chance(0.2)) {
      put(s, '+');
    }
    for (int i = 0; i <= static_cast<int>(digits.size()); ++i) {
      if (point && *point == i) put(s, '.');
      if (i < static_cast<int>(digits.size())) put(s, digits[i]);
    }
    if (exponent_letter) {
      put(s, "EeDd"[between(0, 3)]);
      if (exponent < 0) {
        put(s, '-');
      } else if (chance(0.3)) {
        put(s, '+');
      }
      const long long magnitude = exponent < 0 ? -exponent : exponent;
      if (magnitude != 0 || chance(0.8)) {
        std::string written = std::string(static_cast<std::size_t>(chance(0.1) ? between(1, 3) : 0), '0') +
                              std::to_string(magnitude);
        for (char ch : written) put(s, ch);
      }
    }
    const char* endings[] = {"", "", ",5", "x", "#", "!", " ;", "\"", "E"};
    // A second exponent letter can only end a number that already has one.
    const int ending = between(0, exponent_letter ? 8 : 7);
    s += endings[ending];
    return t;
  }

 private:
  void put(std::string& s, char ch) {
    if (chance(blank_chance_)) s += " \t\r\n"[between(0, 3)];
    s += ch;
  }

  std::mt19937_64 random_;
  double blank_chance_ = 0;
};

std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Reads every text and compares with the model; reports the first few differences in full.
void expect_model(const char* group, const std::vector<DecimalText>& texts) {
  SCOPED_TRACE(group);
  int reported = 0;
  for (const DecimalText& t : texts) {
    const std::optional<double> expected = model_read(t);
    double got = 0;
    const auto stop = stop_code_of([&] { got = console::read_number(t.text); });
    const bool same = expected ? !stop && bits_of(got) == bits_of(*expected) : stop == console::kOverflow;
    if (!same && reported++ < 10) {
      ADD_FAILURE() << "\"" << t.text << "\": got "
                    << (stop ? "stop " + std::to_string(*stop) : std::to_string(got)) << " (" << std::hexfloat
                    << got << "), expected "
                    << (expected ? std::to_string(*expected) : std::string("Overflow")) << " ("
                    << (expected ? *expected : 0.0) << std::defaultfloat << ")";
    }
  }
  EXPECT_EQ(reported, 0) << "texts differing from the model in " << group;
}

// A normal extended encoding as sig * 2^exp.
Ext ext_of(float80::Value x) {
  return {x.significand, float80::biased_exponent(x) - 16383 - 63};
}

TEST(ReadNumberModel, PowersOfTenAreTheNearestExtendedValues) {
  struct Table {
    const char* name;
    const float80::Value* values;
    int count, step, sign;
  };
  const Table tables[] = {
      {"10^a", console::kTenToUnits.data(), 8, 1, 1},
      {"10^-a", console::kTenToMinusUnits.data(), 8, 1, -1},
      {"10^8b", console::kTenToEights.data(), 8, 8, 1},
      {"10^-8b", console::kTenToMinusEights.data(), 8, 8, -1},
      {"10^64c", console::kTenToSixtyFours.data(), 6, 64, 1},
      {"10^-64c", console::kTenToMinusSixtyFours.data(), 6, 64, -1},
  };
  for (const Table& t : tables) {
    for (int i = 0; i < t.count; ++i) {
      SCOPED_TRACE(std::string(t.name) + " entry " + std::to_string(i));
      const Ext want = nearest_power_of_ten(t.sign * t.step * i);
      const Ext have = ext_of(t.values[i]);
      EXPECT_EQ(have.sig, want.sig);
      EXPECT_EQ(have.exp, want.exp);
    }
  }
  // The model itself, on values known by hand: 10^-1 = 0xCCCCCCCCCCCCCCCD * 2^-67 (the digits of
  // 0.8 in hexadecimal, rounded up), 10^19 exactly 0x8AC7230489E80000.
  EXPECT_EQ(nearest_power_of_ten(-1).sig, 0xCCCCCCCCCCCCCCCDULL);
  EXPECT_EQ(nearest_power_of_ten(-1).exp, -67);
  EXPECT_EQ(nearest_power_of_ten(19).sig, 0x8AC7230489E80000ULL);
  EXPECT_EQ(nearest_power_of_ten(19).exp, 0);
}

TEST(ReadNumberModel, GeneratedDecimalTexts) {
  TextMaker make(0x5EED0001u);
  std::vector<DecimalText> texts;

  // Random digit strings of 1 to 40 digits with a point anywhere or none, an exponent or none.
  for (int i = 0; i < 300000; ++i) {
    const std::string digits =
        std::string(static_cast<std::size_t>(make.chance(0.2) ? make.between(1, 4) : 0), '0') +
        make.random_digits(make.between(1, 40));
    std::optional<int> point;
    if (make.chance(0.6)) point = make.between(0, static_cast<int>(digits.size()));
    const bool letter = make.chance(0.5);
    texts.push_back(
        make.make(make.chance(0.3), digits, point, letter ? make.between(-400, 400) : 0, letter, 0.05));
  }
  expect_model("random digits, points and exponents", texts);
  texts.clear();

  // Values whose power of ten lies around the clamps -346 and 314 and beyond them, exponents
  // up to and beyond the 32767 cap.
  for (int i = 0; i < 150000; ++i) {
    const int length = make.between(1, 25);
    const std::string digits = make.random_digits(length);
    const int point = make.between(0, length);
    const int target = make.chance(0.5) ? make.between(-380, -300) : make.between(280, 330);
    long long exponent = target + (length - point);
    if (make.chance(0.05))
      exponent = make.chance(0.5) ? make.between(32760, 99999) : -make.between(32760, 99999);
    texts.push_back(make.make(make.chance(0.5), digits, point, exponent, true, 0.02));
  }
  expect_model("exponents near the clamps and the cap", texts);
  texts.clear();

  // Around the overflow threshold 1.797693134862315807937289714...E308 and the largest double,
  // digits perturbed in the last places (the 18-digit truncation decides some of these).
  const std::string threshold_digits = "1797693134862315807937289714053034150799";
  const std::string largest_digits = "1797693134862315708145274237317043567980";
  for (int i = 0; i < 100000; ++i) {
    std::string digits =
        (make.chance(0.5) ? threshold_digits : largest_digits).substr(0, make.between(15, 40));
    for (int k = make.between(0, 3); k > 0; --k) {
      digits[static_cast<std::size_t>(make.between(12, static_cast<int>(digits.size()) - 1))] =
          static_cast<char>('0' + make.between(0, 9));
    }
    const int point = make.between(1, 3);
    texts.push_back(make.make(make.chance(0.5), digits, point, 308 - (point - 1), true, 0.02));
  }
  expect_model("the double overflow threshold", texts);
  texts.clear();

  // Subnormal doubles and the normal boundary: 4.94E-324 to 2.23E-308, and below half the
  // smallest subnormal.
  for (int i = 0; i < 150000; ++i) {
    const int length = make.between(1, 22);
    const std::string digits = make.random_digits(length);
    const int target = make.between(-326, -306);  // power of ten of the first digit
    texts.push_back(make.make(make.chance(0.5), digits, 1, target, true, 0.02));
  }
  const std::string smallest = "49406564584124654417656879286822137236505980";  // 2^-1074
  const std::string half_smallest = "24703282292062327208828439643411068618252990";
  const std::string smallest_normal = "22250738585072013830902327173324040642192159";
  for (int i = 0; i < 50000; ++i) {
    const std::string& base = i % 3 == 0 ? smallest : (i % 3 == 1 ? half_smallest : smallest_normal);
    std::string digits = base.substr(0, make.between(15, 44));
    digits.back() = static_cast<char>('0' + make.between(0, 9));
    const int exponent = i % 3 == 0 ? -324 : (i % 3 == 1 ? -324 : -308);
    texts.push_back(make.make(false, digits, 1, exponent, true, 0.0));
  }
  expect_model("subnormal doubles", texts);
  texts.clear();

  // Exactly halfway between two doubles: k * 2^s + 2^(s-1) for integers of 54 to 60 bits and for
  // halves and quarters of integers of 52 and 51 bits, all within 18 digits; then the same with
  // digits after the 18th that the truncation drops.
  for (int i = 0; i < 150000; ++i) {
    std::string digits;
    std::optional<int> point;
    const int kind = i % 3;
    if (kind == 0) {
      const int bits = make.between(54, 59);
      const u64 k = (u64{1} << 52) | (static_cast<u64>(make.between(0, 1 << 30)) << 22) |
                    static_cast<u64>(make.between(0, (1 << 22) - 1));
      const int s = bits - 53;
      digits = std::to_string((k << s) + (u64{1} << (s - 1)));
    } else {
      // Spacing 1 (2^52..2^53) gives halves, spacing 1/2 (2^51..2^52) quarters.
      const int bits = kind == 1 ? 53 : 52;
      const u64 k = (u64{1} << (bits - 1)) + (static_cast<u64>(make.between(0, 1 << 30)) << 20);
      const std::string whole = std::to_string(k);
      digits = whole + (kind == 1 ? "5" : (make.chance(0.5) ? "25" : "75"));
      point = static_cast<int>(whole.size());
    }
    if (make.chance(0.3)) digits += make.random_digits(make.between(1, 6));
    texts.push_back(make.make(make.chance(0.3), digits, point, 0, false, 0.05));
  }
  expect_model("halfway between two doubles", texts);
  texts.clear();

  // The single-precision overflow threshold 3.4028235677973366E+38: storing stops exactly when
  // the double read is 2^128 - 2^103 or more.
  const std::string single_threshold = "34028235677973366163753939053127430";
  int stops_expected = 0;
  int reported = 0;
  for (int i = 0; i < 50000; ++i) {
    std::string digits = single_threshold.substr(0, make.between(8, 35));
    digits.back() = static_cast<char>('0' + make.between(0, 9));
    if (make.chance(0.3))
      digits[static_cast<std::size_t>(make.between(6, static_cast<int>(digits.size()) - 1))] =
          '0' + make.between(0, 9);
    const DecimalText t = make.make(make.chance(0.5), digits, 1, 38, true, 0.0);
    const double read = *model_read(t);
    const bool stops = std::fabs(read) >= 0x1.ffffffp127;
    stops_expected += stops ? 1 : 0;
    const auto stop = stop_code_of([&] { console::to_single(console::read_number(t.text)); });
    if (stop != (stops ? std::optional<std::uint16_t>(console::kOverflow) : std::nullopt) &&
        reported++ < 10) {
      ADD_FAILURE() << "\"" << t.text << "\" stored: " << (stop ? "stopped" : "no stop");
    }
  }
  EXPECT_EQ(reported, 0);
  EXPECT_GT(stops_expected, 1000);  // both sides of the threshold were reached
}

// ---- Radix numbers: the digits' value as an exact integer, then the 16- and 32-bit rules.
TEST(ReadNumberModel, GeneratedRadixTexts) {
  TextMaker make(0x5EED0002u);
  int reported = 0;
  for (int i = 0; i < 100000; ++i) {
    const bool hex = make.chance(0.5);
    const int base = hex ? 16 : 8;
    std::string text = "&";
    if (hex) {
      text += make.chance(0.5) ? "H" : "h";
    } else if (make.chance(0.5)) {
      text += make.chance(0.5) ? "O" : "o";
    }
    const int sign = make.between(0, 4);  // mostly none
    if (sign == 1) text += '+';
    if (sign == 2) text += '-';
    const int count = make.between(0, hex ? 8 : 11);
    u64 value = 0;
    for (int k = 0; k < count; ++k) {
      const int digit = make.between(0, base - 1);
      text += "0123456789ABCDEF"[digit];
      if (hex && digit >= 10 && make.chance(0.5)) text.back() = static_cast<char>(text.back() - 'A' + 'a');
      value = value * static_cast<u64>(base) + static_cast<u64>(digit);
    }
    const int after = make.between(0, 4);
    const char* endings[] = {"", "&", "%", " ", "#"};
    text += endings[after];
    if (value >= (u64{1} << 32)) continue;  // digits beyond 32 bits: the value is not specified

    const bool negative = sign == 2;
    const bool in_range = negative ? value <= (u64{1} << 31) : value < (u64{1} << 31);
    const u64 pattern = negative ? ((u64{1} << 32) - value) & 0xFFFFFFFFu : value;
    long long result = pattern >= (u64{1} << 31) ? static_cast<long long>(pattern) - (1LL << 32)
                                                 : static_cast<long long>(pattern);
    const bool long_follows = after == 1;
    if (in_range && !long_follows && pattern < 65536)
      result = pattern >= 32768 ? static_cast<long long>(pattern) - 65536 : static_cast<long long>(pattern);
    std::optional<std::uint16_t> expected_stop;
    if (after == 2 && !(in_range && result >= -32768 && result <= 32767))
      expected_stop = console::kTypeMismatch;
    if (after == 1 && !in_range) expected_stop = console::kTypeMismatch;

    double got = 0;
    const auto stop = stop_code_of([&] { got = console::read_number(text); });
    const bool same = stop == expected_stop && (stop || got == static_cast<double>(result));
    if (!same && reported++ < 10) {
      ADD_FAILURE() << "\"" << text << "\": got "
                    << (stop ? "stop " + std::to_string(*stop) : std::to_string(got)) << ", expected "
                    << (expected_stop ? "stop " + std::to_string(*expected_stop) : std::to_string(result));
    }
  }
  EXPECT_EQ(reported, 0);
}

TEST(ReadNumberModel, RadixDigitsBeyond32BitsNeitherStopNorCrash) {
  for (const char* text :
       {"&H123456789", "&HFFFFFFFFF%", "&O777777777777&", "&H-100000000%", "&1234567012345"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(stop_code_of([&] { console::read_number(text); }), std::nullopt);
  }
}

}  // namespace
