// Writes the fixed results table (tests/data/results_table.txt): generated questions to the
// number code and to the three calculations, each with the answer of this build. The table is
// made on x86-64 and kept; the test asks every question again on each processor.
//
//   build/tools/results_table > tests/data/results_table.txt
//
// The questions come from a fixed seed, so the same build writes the same table. Row format:
// tests/support/results_table.h.
#include "support/results_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "calc/quantity.h"
#include "support/format_model.h"

namespace {

constexpr int kReadRows = 40000;
constexpr int kFormatRows = 40000;
constexpr int kCalculationRowsEach = 7000;

// The engine's output is fixed by the standard; every choice is made from it by plain arithmetic
// (the library's distributions differ between implementations).
class Random {
 public:
  std::uint64_t bits() { return engine_(); }
  int below(int n) { return static_cast<int>(bits() % static_cast<std::uint64_t>(n)); }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool chance(int percent) { return below(100) < percent; }
  double unit() { return static_cast<double>(bits() >> 11) * 0x1p-53; }
  char pick(std::string_view from) {
    return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
  }

 private:
  std::mt19937_64 engine_{20240513};
};

// ---- exact decimal expansions, for texts at and around the midpoints between two neighbours

// The decimal digits of m * 2^e (m > 0) exactly, with the power of ten of the last digit.
struct Decimal {
  std::string digits;
  int last_exponent = 0;
};

Decimal exact_decimal(std::uint64_t m, int e) {
  using testing_support::times_small;
  testing_support::Decimal n;
  for (std::uint64_t rest = m; rest != 0; rest /= 1000000000)
    n.push_back(static_cast<std::uint32_t>(rest % 1000000000));
  // m * 2^e, or m * 5^-e / 10^-e: small factors at a time keep each product in 64 bits.
  for (int left = e; left > 0; left -= 29) n = times_small(n, std::uint32_t{1} << std::min(left, 29));
  for (int left = -e; left > 0; left -= 13) {
    std::uint32_t power = 1;
    for (int i = 0; i < std::min(left, 13); ++i) power *= 5;
    n = times_small(n, power);
  }
  return Decimal{testing_support::decimal_digits(n), e < 0 ? e : 0};
}

// The decimal in the exponent form the reader takes: "d.dddE+x", cut to at most keep digits (a
// value just below), or with the last kept digit raised (just above, when raise is set).
std::string exponent_text(const Decimal& d, std::size_t keep, bool raise, char letter) {
  std::string digits = d.digits.substr(0, std::min(keep, d.digits.size()));
  int exponent = d.last_exponent + static_cast<int>(d.digits.size()) - 1;
  if (raise) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');  // 99.9 became 100.0: one more digit in front
      ++exponent;
    } else {
      ++digits[i - 1];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  return text + letter + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

// ---- texts for read_number

std::string digit_run(Random& r, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + r.below(10)));
  return digits;
}

// A decimal as typed: sign, digits with a point somewhere, an exponent, a type character.
std::string plain_decimal(Random& r) {
  std::string text;
  if (r.chance(20)) text += '-';
  if (r.chance(5)) text += '+';
  const int count = r.chance(80) ? r.between(1, 9) : r.between(10, 24);
  std::string digits = digit_run(r, count);
  if (r.chance(60)) digits.insert(static_cast<std::size_t>(r.between(0, count)), ".");
  text += digits;
  if (r.chance(40)) {
    text += r.pick("EeDd");
    if (r.chance(50)) text += r.pick("+-");
    text += std::to_string(r.chance(70) ? r.between(0, 45) : r.between(0, 400));
  }
  if (r.chance(15)) text += r.pick("!#%&");
  return text;
}

std::string with_blanks(Random& r, std::string text) {
  for (int i = r.between(1, 3); i > 0; --i)
    text.insert(static_cast<std::size_t>(r.between(0, static_cast<int>(text.size()))), " ");
  return text;
}

std::string radix_text(Random& r) {
  std::string text = r.chance(10) ? "-" : "";
  if (r.chance(50)) {
    text += r.chance(50) ? "&H" : "&h";
    for (int i = r.between(0, 9); i > 0; --i) text += r.pick("0123456789ABCDEFabcdef");
  } else {
    const int form = r.below(3);
    text += form == 0 ? "&O" : form == 1 ? "&o" : "&";
    for (int i = r.between(0, 12); i > 0; --i) text += r.pick("01234567");
  }
  if (r.chance(25)) text += r.pick("!#%&");
  if (r.chance(5)) text += r.pick("89G.");
  return text;
}

// Halfway between two neighbouring singles or doubles, and just below and above.
std::string midpoint_text(Random& r) {
  const bool single = r.chance(50);
  const int bits = single ? 24 : 53;
  const std::uint64_t m = ((std::uint64_t{1} << (bits - 1)) | (r.bits() >> (64 - bits + 1))) * 2 + 1;
  const int e = single ? r.between(-150, 104) : r.between(-1075, 971);
  const Decimal d = exact_decimal(m, e - 1);
  const int form = r.below(4);
  const std::size_t keep = form == 0 ? 60 : form == 1 ? 40 : static_cast<std::size_t>(r.between(9, 20));
  return (r.chance(15) ? "-" : "") + exponent_text(d, keep, form == 3, r.pick("EeDd"));
}

// Around the largest single and double, the smallest normals and subnormals.
std::string threshold_text(Random& r) {
  static const std::vector<std::pair<std::uint64_t, int>> kEdges = {
      {(std::uint64_t{1} << 25) - 1, 103},  // 2^128 - 2^103: storing a single overflows from here
      {(std::uint64_t{1} << 24) - 1, 104},  // the largest single
      {(std::uint64_t{1} << 54) - 1, 970},  // halfway above the largest double
      {(std::uint64_t{1} << 53) - 1, 971},  // the largest double
      {1, -126},                            // the smallest normal single
      {1, -149},                            // the smallest subnormal single
      {1, -150},                            // half of it
      {1, -1022},                           // the smallest normal double
      {1, -1074},                           // the smallest subnormal double
      {1, -1075},                           // half of it
  };
  const auto& [m, e] = kEdges[static_cast<std::size_t>(r.below(static_cast<int>(kEdges.size())))];
  const Decimal d = exact_decimal(m, e);
  return exponent_text(d, static_cast<std::size_t>(r.between(1, 40)), r.chance(50), r.pick("ED"));
}

// Integer type characters at the edges of their sizes, and fractions with them.
std::string integer_text(Random& r) {
  static const char* const kEdges[] = {"32767",      "32768",      "-32768",      "-32769",
                                       "2147483647", "2147483648", "-2147483648", "-2147483649",
                                       "65535",      "0",          "-0",          "1"};
  std::string text = r.chance(70) ? kEdges[r.below(static_cast<int>(std::size(kEdges)))]
                                  : std::to_string(r.between(-40000, 40000));
  if (r.chance(30)) text += "." + digit_run(r, r.between(1, 3));
  return text + r.pick("%&");
}

std::string junk_text(Random& r) {
  std::string text;
  for (int i = r.between(0, 12); i > 0; --i) text += r.pick("0123456789.+-EeDd&HhOo%!# abcxyz");
  return text;
}

std::string read_question(Random& r) {
  switch (r.below(10)) {
    case 0:
    case 1:
    case 2:
      return plain_decimal(r);
    case 3:
      return with_blanks(r, plain_decimal(r));
    case 4:
      return radix_text(r);
    case 5:
    case 6:
      return midpoint_text(r);
    case 7:
      return threshold_text(r);
    case 8:
      return integer_text(r);
    default:
      return junk_text(r);
  }
}

// ---- singles for format_number

std::uint32_t bits_of(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A few units in the last place away from the single nearest to the decimal text.
std::uint32_t near_decimal(Random& r, const std::string& text) {
  const std::uint32_t bits = bits_of(std::strtof(text.c_str(), nullptr)) & 0x7FFFFFFFU;
  const int step = r.chance(50) ? 0 : r.between(-3, 3);
  const std::uint32_t moved = static_cast<std::uint32_t>(static_cast<std::int64_t>(bits) + step);
  return moved >= 0x7F800000U ? bits : moved;
}

std::uint32_t format_question(Random& r) {
  const std::uint32_t sign = r.chance(50) ? 0x80000000U : 0;
  switch (r.below(5)) {
    case 0:  // any finite single
      return sign | static_cast<std::uint32_t>(r.bits() % 0x7F800000U);
    case 1:  // one to nine digits at any scale
      return sign | near_decimal(r, digit_run(r, r.between(1, 9)) + "e" + std::to_string(r.between(-46, 38)));
    case 2:  // a power of ten
      return sign | near_decimal(r, "1e" + std::to_string(r.between(-45, 38)));
    case 3: {  // halfway at the seventh digit, and nines that carry into an eighth
      const std::string six = r.chance(30) ? "999999" : std::to_string(r.between(100000, 999999));
      return sign | near_decimal(r, six + r.pick("0123456789") + "5e" + std::to_string(r.between(-44, 31)));
    }
    default:  // small integers and simple fractions
      return sign | bits_of(static_cast<float>(r.between(0, 99999999)) / (r.chance(50) ? 1.0f : 1000.0f));
  }
}

// ---- quantity pairs for the calculations

// The shortest text that reads as the unit's limit.
std::string limit_text(float limit) {
  char text[32];
  for (int digits = 1;; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(limit));
    if (std::strtof(text, nullptr) == limit) return text;
  }
}

// A value inside the unit's range as a user types it: up to seven significant digits, in the
// fixed or the exponent form, or one of the limits themselves.
std::string value_text(Random& r, const calc::Unit& unit) {
  const double low = std::strtod(limit_text(unit.lowest).c_str(), nullptr);
  const double high = std::strtod(limit_text(unit.highest).c_str(), nullptr);
  if (r.chance(4)) return limit_text(r.chance(50) ? unit.lowest : unit.highest);
  for (;;) {
    const double value = low * std::pow(high / low, r.unit());
    const int digits = r.between(1, 7);
    char text[48];
    if (r.chance(80)) {
      const int decimals = std::max(0, digits - 1 - static_cast<int>(std::floor(std::log10(value))));
      std::snprintf(text, sizeof text, "%.*f", decimals, value);
    } else {
      std::snprintf(text, sizeof text, "%.*E", digits - 1, value);
    }
    const double typed = std::strtod(text, nullptr);
    if (typed >= low && typed <= high) return text;
  }
}

std::string entry(Random& r, calc::QuantityKind kind) {
  const calc::Quantity& q = calc::quantity(kind);
  const calc::Unit& unit = r.chance(50) ? q.named : q.other;
  return std::string(1, r.chance(70) ? unit.upper : unit.lower) + value_text(r, unit);
}

std::string calculation_question(Random& r, int menu) {
  using calc::QuantityKind;
  const QuantityKind first = menu == 1 ? QuantityKind::kCapacitance : QuantityKind::kFrequency;
  const QuantityKind second = menu == 3 ? QuantityKind::kCapacitance : QuantityKind::kInductance;
  return std::to_string(menu) + " " + entry(r, first) + " " + entry(r, second);
}

// ---- the table

template <typename Make>
void write_rows(char kind, int count, Make make) {
  std::set<std::string> asked;
  while (static_cast<int>(asked.size()) < count) {
    const std::string question = make();
    if (!asked.insert(question).second) continue;
    std::cout << kind << '\t' << question << '\t' << results_table::answer(kind, question) << '\n';
  }
}

}  // namespace

int main() {
  Random r;
  std::cout << "# The fixed results table: KIND, QUESTION, ANSWER (tests/support/results_table.h).\n"
               "# Written by tools/results_table on x86-64; every processor must give the same answers.\n";
  write_rows('R', kReadRows, [&] { return read_question(r); });
  write_rows('F', kFormatRows, [&] { return results_table::hex(format_question(r), 8); });
  for (int menu = 1; menu <= 3; ++menu) {
    write_rows('C', kCalculationRowsEach, [&] { return calculation_question(r, menu); });
  }
  return std::cout.good() ? EXIT_SUCCESS : EXIT_FAILURE;
}
