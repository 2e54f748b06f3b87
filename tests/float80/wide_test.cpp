// The 128-bit helpers beneath the extended-format operations. The portable version (32-bit
// halves) is the one that runs on processors without a 128-bit integer; here it is held against
// a slow bit-by-bit model on every processor, and against the compiler's 128-bit integer where
// there is one.
#include "float80/wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using float80::detail::Wide;
using u64 = std::uint64_t;
namespace portable = float80::detail::portable;

// a * b by shifting and adding, one bit of b at a time.
Wide slow_multiply(u64 a, u64 b) {
  Wide sum;
  Wide addend{0, a};
  for (int bit = 0; bit < 64; ++bit) {
    if (((b >> bit) & 1u) != 0) {
      const u64 low = sum.low + addend.low;
      sum.high += addend.high + (low < sum.low ? 1u : 0u);
      sum.low = low;
    }
    addend.high = (addend.high << 1) | (addend.low >> 63);
    addend.low <<= 1;
  }
  return sum;
}

// (high:low) / divisor by restoring division, one quotient bit at a time (high < divisor).
u64 slow_divide(u64 high, u64 low, u64 divisor, u64& remainder) {
  u64 partial = high;
  u64 quotient = 0;
  for (int bit = 63; bit >= 0; --bit) {
    const bool carry = (partial >> 63) != 0;
    partial = (partial << 1) | ((low >> bit) & 1u);
    quotient <<= 1;
    if (carry || partial >= divisor) {
      partial -= divisor;
      quotient |= 1u;
    }
  }
  remainder = partial;
  return quotient;
}

struct Division {
  u64 high, low, divisor;
};

// Operands where the quotient digits are estimated too high and need their corrections, where the
// divisor needs no normalising shift or the largest, and the extremes of high < divisor.
std::vector<Division> divisions() {
  std::vector<Division> cases = {
      {0, 0, 1},
      {0, ~u64{0}, 1},
      {0, 1, ~u64{0}},
      {~u64{0} - 1, ~u64{0}, ~u64{0}},
      {0x7FFFFFFFFFFFFFFF, 0, 0x8000000000000000},
      {0x7FFFFFFFFFFFFFFF, ~u64{0}, 0x8000000000000001},
      {0x8000000000000000, 0, 0x8000000000000001},
      {0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x100000000},
      {0xFFFFFFFE, 0xFFFFFFFF00000000, 0xFFFFFFFF},
      {0x7FFF800000000000, 0, 0x8000000000000000 | 0xFFFFFFFF},
      {0x0000FFFFFFFFFFFF, 0xFFFF000000000000, 0x0001000000000001},
      {1, 0, 2},
      {0xFFFFFFFEFFFFFFFF, 0x0000000100000000, 0xFFFFFFFF00000000},
  };
  std::mt19937_64 random(0x57DE);
  for (int i = 0; i < 200000; ++i) {
    const int divisor_bits = 1 + static_cast<int>(random() % 64);
    u64 divisor = random() >> (64 - divisor_bits);
    divisor |= u64{1} << (divisor_bits - 1);
    if (i % 4 == 0) divisor |= 0xFFFFFFFFu;  // low digit all ones: the estimates overshoot most
    const u64 high = i % 8 == 1 ? divisor - 1 : random() % divisor;
    const u64 low = i % 8 == 2 ? ~u64{0} : random();
    cases.push_back({high, low, divisor});
  }
  return cases;
}

std::vector<std::pair<u64, u64>> products() {
  std::vector<std::pair<u64, u64>> cases = {
      {0, 0},
      {~u64{0}, ~u64{0}},
      {~u64{0}, 1},
      {0xFFFFFFFF, 0xFFFFFFFF},
      {0x100000000, 0x100000000},
      {0x8000000000000000, 2},
      {0xFFFFFFFF00000000, 0xFFFFFFFF00000000},
  };
  std::mt19937_64 random(0x57DF);
  for (int i = 0; i < 200000; ++i) {
    cases.emplace_back(random() >> (random() % 64), random() >> (random() % 64));
  }
  return cases;
}

TEST(PortableWide, MultiplyMatchesShiftAndAdd) {
  int differing = 0;
  for (const auto& [a, b] : products()) {
    const Wide got = portable::multiply_wide(a, b);
    const Wide want = slow_multiply(a, b);
    if ((got.high != want.high || got.low != want.low) && differing++ < 10) {
      ADD_FAILURE() << std::hex << a << " * " << b << ": got " << got.high << ":" << got.low << ", want "
                    << want.high << ":" << want.low;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(PortableWide, DivideMatchesRestoringDivision) {
  int differing = 0;
  for (const Division& d : divisions()) {
    u64 got_remainder = 0;
    u64 want_remainder = 0;
    const u64 got = portable::divide_wide(d.high, d.low, d.divisor, got_remainder);
    const u64 want = slow_divide(d.high, d.low, d.divisor, want_remainder);
    if ((got != want || got_remainder != want_remainder) && differing++ < 10) {
      ADD_FAILURE() << std::hex << d.high << ":" << d.low << " / " << d.divisor << ": got " << got << " rest "
                    << got_remainder << ", want " << want << " rest " << want_remainder;
    }
  }
  EXPECT_EQ(differing, 0);
}

#if defined(__SIZEOF_INT128__)
TEST(PortableWide, AgreesWithTheNativeVersion) {
  namespace native = float80::detail::native;
  int differing = 0;
  for (const auto& [a, b] : products()) {
    const Wide p = portable::multiply_wide(a, b);
    const Wide n = native::multiply_wide(a, b);
    if (p.high != n.high || p.low != n.low) ++differing;
  }
  for (const Division& d : divisions()) {
    u64 p_remainder = 0;
    u64 n_remainder = 0;
    const u64 p = portable::divide_wide(d.high, d.low, d.divisor, p_remainder);
    const u64 n = native::divide_wide(d.high, d.low, d.divisor, n_remainder);
    if (p != n || p_remainder != n_remainder) ++differing;
  }
  EXPECT_EQ(differing, 0);
}
#endif

}  // namespace
