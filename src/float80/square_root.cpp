// The square root: the integer square root of the significand scaled to 128 bits, its
// remainder deciding the rounding (a square root is never exactly halfway).
#include "float80/internal.h"
#include "float80/wide.h"

namespace float80 {

namespace {

using detail::Wide;

// floor(sqrt(x)), digit by digit; without branches, since the digits are unpredictable.
std::uint64_t square_root_64(std::uint64_t x) {
  std::uint64_t root = 0;
  for (std::uint64_t bit = std::uint64_t{1} << 62; bit != 0; bit >>= 2) {
    const std::uint64_t trial = root + bit;
    const std::uint64_t fits = 0 - static_cast<std::uint64_t>(x >= trial);  // all ones or zero
    x -= trial & fits;
    root = (root >> 1) + (bit & fits);
  }
  return root;
}

bool wide_above(Wide a, Wide b) {
  return a.high != b.high ? a.high > b.high : a.low > b.low;
}

// floor(sqrt(n)) for n in [2^126, 2^128): the root of the high half gives 32 bits, one Newton
// step from above gives the rest to within a few units, and those are corrected downward.
std::uint64_t square_root_128(Wide n) {
  if (n.high == ~std::uint64_t{0}) return ~std::uint64_t{0};  // (2^64 - 1)^2 <= n < 2^128
  const std::uint64_t top = square_root_64(n.high) + 1;
  // Above sqrt(n) and above n.high, so the division's quotient fits in 64 bits.
  const std::uint64_t guess = top >= (std::uint64_t{1} << 32) ? ~std::uint64_t{0} : top << 32;
  std::uint64_t remainder = 0;
  const std::uint64_t quotient = detail::divide_wide(n.high, n.low, guess, remainder);
  std::uint64_t root = (guess >> 1) + (quotient >> 1) + (guess & quotient & 1u);
  while (wide_above(detail::multiply_wide(root, root), n)) --root;
  return root;
}

Value square_root_finite(const detail::Unpacked& a, Flags& flags) {
  // a = s * 2^(e - 63) with e the unbiased exponent; for an even e the root of s * 2^63, for an
  // odd e that of s * 2^64, is the root's significand.
  const int unbiased = a.exponent - kExponentBias;
  const bool odd = (unbiased & 1) != 0;
  const Wide n = odd ? Wide{a.significand, 0} : Wide{a.significand >> 1, a.significand << 63};
  const std::uint64_t root = square_root_128(n);
  const Wide square = detail::multiply_wide(root, root);
  // n - root^2 is at most 2 root, so it needs 65 bits; it is above one half unit when above root.
  const std::uint64_t low = n.low - square.low;
  const std::uint64_t high = n.high - square.high - (n.low < square.low ? 1u : 0u);
  std::uint64_t rest = 0;
  if (high != 0 || low > root) {
    rest = detail::kHalf | 1u;
  } else if (low != 0) {
    rest = 1;
  }
  return detail::round_and_pack(false, (unbiased >> 1) + kExponentBias, root, rest, flags);
}

}  // namespace

Value square_root(Value a, Flags& flags) {
  if (detail::is_normal(a) && !sign_bit(a)) return square_root_finite(detail::unpack(a), flags);
  switch (classify(a)) {
    case Kind::kUnsupported:
      return detail::invalid(flags);
    case Kind::kQuietNaN:
    case Kind::kSignallingNaN:
      return detail::quiet_nan(a, flags);
    case Kind::kZero:
      return a;
    case Kind::kInfinity:
      return sign_bit(a) ? detail::invalid(flags) : a;
    default:
      return sign_bit(a) ? detail::invalid(flags) : square_root_finite(detail::unpack(a), flags);
  }
}

}  // namespace float80
