// The hazard groups. Each says in a comment why its cases are hard. Exponents are biased (0 to
// 0x7FFF, 0x3FFF for 1); significands carry the explicit integer bit 63.
#include "float80/differential/operands.h"

#include <algorithm>
#include <array>
#include <bit>

#include "float80/wide.h"

namespace float80_check {

std::uint64_t Bits::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

namespace {

using u64 = std::uint64_t;

constexpr int kBias = 0x3FFF;
constexpr int kMaxExponent = 0x7FFE;  // of a finite value
constexpr u64 kTop = u64{1} << 63;
constexpr u64 kOnes = ~u64{0};

Bits80 value(bool negative, int exponent, u64 significand) {
  return Bits80{static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent & 0x7FFF)), significand};
}
int exponent_of(const Bits80& x) {
  return x.sign_exponent & 0x7FFF;
}
bool negative(const Bits80& x) {
  return (x.sign_exponent & 0x8000) != 0;
}
Bits80 with_sign(Bits80 x, bool negative) {
  x.sign_exponent = static_cast<std::uint16_t>((x.sign_exponent & 0x7FFF) | (negative ? 0x8000 : 0));
  return x;
}

// ---- Significands.

// Patterns whose bits make carries and sticky bits run far: all ones, a single one, ones with a
// single zero, a few ones, long runs of ones and zeros, and plain random words.
u64 patterned(Bits& bits) {
  const int k = bits.between(0, 63);
  switch (bits.below(7)) {
    case 0:
      return kOnes << bits.between(0, 3);
    case 1:
      return u64{1} << k;
    case 2:
      return kOnes ^ (u64{1} << k);
    case 3:
      return (u64{1} << k) | (u64{1} << bits.between(0, 63)) | (u64{1} << bits.between(0, 63));
    case 4: {
      u64 word = 0;
      for (int place = 0; place < 64;) {
        const int run = bits.between(1, 24);
        if (bits.coin()) word |= (run >= 64 ? kOnes : ((u64{1} << run) - 1)) << place;
        place += run;
      }
      return word;
    }
    case 5:
      return kOnes >> k;
    default:
      return bits.next();
  }
}

// A normal significand: the integer bit set.
u64 normal_significand(Bits& bits) {
  return (bits.coin() ? bits.next() : patterned(bits)) | kTop;
}

// ---- Encodings of interest, each with either sign.
constexpr std::array<Bits80, 31> kSpecials = {{
    {0x0000, 0},                   // zero
    {0x0000, 1},                   // the smallest subnormal
    {0x0000, 0x7FFFFFFFFFFFFFFF},  // the largest subnormal
    {0x0000, 0x0000000100000000},  // a subnormal in the middle
    {0x0000, 0x8000000000000000},  // pseudo-denormal: the value of the smallest normal
    {0x0000, 0xFFFFFFFFFFFFFFFF},  // the largest pseudo-denormal
    {0x0001, 0x8000000000000000},  // the smallest normal
    {0x0001, 0xFFFFFFFFFFFFFFFF},  //
    {0x3FFE, 0x8000000000000000},  // 0.5
    {0x3FFF, 0x8000000000000000},  // 1
    {0x3FFF, 0x8000000000000001},  // 1 + 2^-63
    {0x3FFF, 0xFFFFFFFFFFFFFFFF},  // 2 - 2^-63
    {0x4000, 0x8000000000000000},  // 2
    {0x4000, 0xC000000000000000},  // 3
    {0x403E, 0x8000000000000000},  // 2^63
    {0x7FFE, 0x8000000000000000},  //
    {0x7FFE, 0xFFFFFFFFFFFFFFFF},  // the largest finite value
    {0x7FFF, 0x8000000000000000},  // infinity
    {0x7FFF, 0xC000000000000000},  // the default quiet NaN
    {0x7FFF, 0xC000000000000001},  // quiet NaNs with payloads
    {0x7FFF, 0xFFFFFFFFFFFFFFFF},  //
    {0x7FFF, 0x8000000000000001},  // signalling NaNs
    {0x7FFF, 0xA000000000000000},  //
    {0x7FFF, 0xBFFFFFFFFFFFFFFF},  //
    {0x7FFF, 0x0000000000000000},  // pseudo-infinity (integer bit clear)
    {0x7FFF, 0x0000000000000001},  // pseudo-NaNs
    {0x7FFF, 0x4000000000000000},  //
    {0x3FFF, 0x4000000000000000},  // unnormals: exponent not zero, integer bit clear
    {0x0001, 0x0000000000000001},  //
    {0x7FFE, 0x7FFFFFFFFFFFFFFF},  //
    {0x3FFF, 0x0000000000000000},  // pseudo-zero
}};

Bits80 special(Bits& bits) {
  return with_sign(kSpecials[bits.below(kSpecials.size())], bits.coin());
}

// A value anywhere in the finite range, subnormals included at their share.
Bits80 random_value(Bits& bits) {
  const int exponent = bits.between(0, kMaxExponent);
  const u64 significand = bits.next();
  return value(bits.coin(), exponent, exponent == 0 ? significand & ~kTop : significand | kTop);
}

// A value with the given exponent (0: a subnormal or pseudo-denormal, as the coin falls).
Bits80 at_exponent(Bits& bits, int exponent) {
  exponent = std::clamp(exponent, 0, kMaxExponent);
  u64 significand = normal_significand(bits);
  if (exponent == 0 && bits.below(4) != 0) significand &= ~kTop;
  return value(bits.coin(), exponent, significand);
}

Bits80 random_pattern(Bits& bits) {
  return Bits80{static_cast<std::uint16_t>(bits.next()), bits.next()};
}

// ---- Groups every operation on extended operands shares.

// The special encodings against each other: signed zeros, infinities, NaNs of both kinds and
// their propagation, and the encodings the x87 refuses (unnormals, pseudo-infinities, pseudo-NaNs)
// or reads in its own way (pseudo-denormals).
void specials(Op, Bits& bits, Operands& out) {
  out.a = special(bits);
  out.b = special(bits);
}

// A special encoding with an ordinary value, in either order: which operand decides the result.
void special_with_value(Op, Bits& bits, Operands& out) {
  out.a = special(bits);
  out.b = random_value(bits);
  if (bits.coin()) std::swap(out.a, out.b);
}

// Uniformly random 80-bit patterns: every encoding in proportion, and so half of the operands
// are unnormals with the integer bit clear.
void random_patterns(Op, Bits& bits, Operands& out) {
  out.a = random_pattern(bits);
  out.b = random_pattern(bits);
}

// Random values of the whole range: mostly results far from any boundary, the everyday path.
void random_values(Op, Bits& bits, Operands& out) {
  out.a = random_value(bits);
  out.b = random_value(bits);
}

// Exponents at and next to the limits of the range, with patterned significands: subnormals,
// pseudo-denormals and the smallest normals, and the largest exponents.
void extreme_exponents(Op, Bits& bits, Operands& out) {
  auto extreme = [&bits] {
    if (bits.below(4) == 0) return 0;
    return bits.coin() ? bits.between(1, 66) : bits.between(kMaxExponent - 66, kMaxExponent);
  };
  out.a = at_exponent(bits, extreme());
  out.b = at_exponent(bits, bits.coin() ? extreme() : bits.between(0, kMaxExponent));
}

// ---- Addition (subtraction is addition with b's sign turned: the hazards are made for the sum).

// Patterned significands a few places apart: the alignment shift, the sticky bits beyond 64 places
// and carries running through long runs of ones.
void add_close_exponents(Op, Bits& bits, Operands& out) {
  const int exponent = bits.between(1, kMaxExponent);
  const int apart = bits.coin() ? bits.between(-3, 3) : bits.between(-70, 70);
  out.a = value(bits.coin(), exponent, patterned(bits) | kTop);
  out.b = at_exponent(bits, exponent - apart);
  out.b.significand = patterned(bits) | (exponent - apart > 0 ? kTop : 0);
}

// The part of b below a's last place is exactly one half of it (a tie, decided by a's last bit),
// or one unit above or below one half; with unlike signs and when the sum carries or loses a
// place, the place of rounding moves and the tie may vanish.
void add_halfway(Op, Bits& bits, Operands& out) {
  const int exponent = bits.between(70, kMaxExponent - 1);
  const int apart = bits.between(1, 66);
  out.a = value(bits.coin(), exponent, normal_significand(bits));
  u64 significand = normal_significand(bits);
  if (apart <= 64) {
    const u64 half = u64{1} << (apart - 1);
    significand = (significand & ~((half << 1) - 1)) | half;  // half << 1 is 0 at 64 places
  }
  const int nudge = bits.between(-2, 2);
  if (nudge == -1) significand -= 1;
  if (nudge == 1) significand += 1;
  out.b =
      value(bits.below(4) == 0 ? !negative(out.a) : negative(out.a), exponent - apart, significand | kTop);
}

// a's significand all ones or nearly, b small of the same sign: the sum rounds up into the next
// power of two, and at the largest exponent into infinity.
void add_carry(Op, Bits& bits, Operands& out) {
  const int exponent =
      bits.coin() ? bits.between(kMaxExponent - 2, kMaxExponent) : bits.between(70, kMaxExponent);
  const bool sign = bits.coin();
  out.a = value(sign, exponent, kOnes << bits.between(0, 2));
  const int apart = bits.between(0, 66);
  out.b = value(sign, exponent - apart, bits.coin() ? kTop : normal_significand(bits));
}

// Two values of like sign near the largest finite value: overflow or not, by rounding alone.
void add_overflow(Op, Bits& bits, Operands& out) {
  const bool sign = bits.coin();
  out.a = value(sign, kMaxExponent - bits.between(0, 1), kOnes - bits.below(4096));
  out.b = value(sign, kMaxExponent - bits.between(0, 66), normal_significand(bits));
}

// Nearly equal values of unlike sign: the difference cancels most leading bits and is exact,
// possibly zero (+0 when rounding to nearest, -0 only from two negative zeros) or subnormal.
void add_cancellation(Op, Bits& bits, Operands& out) {
  const int exponent = bits.coin() ? bits.between(0, 70) : bits.between(1, kMaxExponent);
  out.a = at_exponent(bits, exponent);
  out.b = with_sign(out.a, !negative(out.a));
  switch (bits.below(3)) {
    case 0:
      out.b.significand -= bits.below(u64{1} << bits.between(1, 40));
      break;
    case 1:
      out.b.significand += bits.below(u64{1} << bits.between(1, 40));
      break;
    default:
      out.b = value(!negative(out.a), std::max(exponent - 1, 0), kOnes - bits.below(u64{1} << 20));
  }
  if (exponent_of(out.b) != 0) out.b.significand |= kTop;
}

// ---- Multiplication.

// Significands with few ones make exact products; all ones and long runs make carries through
// the whole 128-bit product.
void multiply_patterns(Op, Bits& bits, Operands& out) {
  out.a = value(bits.coin(), bits.between(kBias - 4000, kBias + 4000), patterned(bits) | kTop);
  out.b = value(bits.coin(), bits.between(kBias - 4000, kBias + 4000), patterned(bits) | kTop);
}

// Significand with its lowest one at place s (the integer bit set, random between).
u64 lowest_one_at(Bits& bits, int place) {
  const u64 low = u64{1} << place;
  return ((bits.next() | kTop) & ~(low - 1)) | low;
}

// The lowest one of the product at place 62 or 63: the dropped half of the 128-bit product is
// exactly one half of the last place (or the product is exact), and a unit more or less in one
// operand makes it just above or below. Shifted below the normal range, the same ties fall at
// the place the subnormal result rounds at.
void multiply_halfway(Op, Bits& bits, Operands& out) {
  const int shift = bits.below(3) == 0 ? bits.between(1, 63) : 0;  // places below the normal range
  const int total = 62 + shift + (bits.coin() ? 1 : 0);
  const int s = bits.between(std::max(0, total - 63), std::min(63, total));
  u64 a = lowest_one_at(bits, s);
  const u64 b = lowest_one_at(bits, total - s);
  if (bits.below(4) == 0) a += bits.coin() ? 1 : kOnes;  // one unit off the tie
  a |= kTop;
  int ea, eb;
  if (shift == 0) {
    ea = bits.between(kBias - 8000, kBias + 8000);
    eb = bits.between(kBias - 8000, kBias + 8000);
  } else {
    ea = bits.between(1, kBias - 64);
    eb = kBias + 1 - shift - ea + bits.between(-1, 0);
  }
  out.a = value(bits.coin(), ea, a);
  out.b = value(bits.coin(), eb, b);
}

// Significands just below 2^64 times just above 2^63: products close below a power of two,
// which round up into it.
void multiply_carry(Op, Bits& bits, Operands& out) {
  out.a = value(bits.coin(), bits.between(kBias - 8000, kBias + 8000),
                kOnes - bits.below(u64{1} << bits.between(1, 20)));
  out.b = value(bits.coin(), bits.between(kBias - 8000, kBias + 8000),
                kTop + bits.below(u64{1} << bits.between(1, 20)));
  if (bits.coin()) std::swap(out.a, out.b);
}

// Exponents whose sum is at the largest exponent or one past it: overflow or not, by the product
// of the significands and its rounding.
void multiply_overflow(Op op, Bits& bits, Operands& out) {
  multiply_carry(op, bits, out);
  if (bits.coin()) out.a.significand = normal_significand(bits);
  const int ea = bits.between(kBias, kMaxExponent);
  const int eb = kMaxExponent + kBias - ea + bits.between(-1, 1);
  out.a.sign_exponent = static_cast<std::uint16_t>((out.a.sign_exponent & 0x8000) | ea);
  out.b.sign_exponent =
      static_cast<std::uint16_t>((out.b.sign_exponent & 0x8000) | std::min(eb, kMaxExponent));
}

// Exponents whose sum falls at the bottom of the normal range or up to 70 places below it:
// subnormal results at every rounding place, results rounded up to the smallest normal
// (underflow is judged after rounding), and products lost to zero.
void multiply_underflow(Op op, Bits& bits, Operands& out) {
  if (bits.coin()) {
    multiply_carry(op, bits, out);
  } else {
    out.a = value(bits.coin(), 0, normal_significand(bits));
    out.b = value(bits.coin(), 0, normal_significand(bits));
  }
  const int ea = bits.between(1, kBias);
  const int eb = std::max(1, kBias + 1 - ea - bits.between(-1, 70));
  out.a.sign_exponent = static_cast<std::uint16_t>((out.a.sign_exponent & 0x8000) | ea);
  out.b.sign_exponent = static_cast<std::uint16_t>((out.b.sign_exponent & 0x8000) | eb);
}

// A subnormal or pseudo-denormal operand with a large one: the subnormal must be normalised
// first, and the product lands anywhere from the subnormal range to the middle.
void multiply_subnormal_operand(Op, Bits& bits, Operands& out) {
  out.a = value(bits.coin(), 0, bits.next() >> bits.between(0, 63));
  out.b = at_exponent(bits, bits.between(kBias, kMaxExponent));
  if (bits.coin()) std::swap(out.a, out.b);
}

// ---- Wide integers for constructing quotients and roots: three 64-bit words, low first.
using Wide = std::array<u64, 3>;

Wide multiply_wide(u64 a, u64 b) {
  const float80::detail::Wide product = float80::detail::multiply_wide(a, b);
  return {product.low, product.high, 0};
}

void shift_left(Wide& w, int places) {  // places < 64
  if (places == 0) return;
  w[2] = (w[2] << places) | (w[1] >> (64 - places));
  w[1] = (w[1] << places) | (w[0] >> (64 - places));
  w[0] <<= places;
}

void add_to(Wide& w, u64 v) {
  w[0] += v;
  if (w[0] >= v) return;
  if (++w[1] == 0) ++w[2];
}

int bit_length(const Wide& w) {
  for (int i = 2; i >= 0; --i) {
    if (w[i] != 0) return 64 * i + 64 - std::countl_zero(w[i]);
  }
  return 0;
}

// The top 64 bits of w, which has length bits (length >= 64).
u64 top_bits(const Wide& w, int length) {
  const int drop = length - 64;
  const int word = drop / 64, place = drop % 64;
  if (place == 0) return w[word];
  return (w[word] >> place) | (w[word + 1] << (64 - place));
}

// ---- Division.

// a = q * b, rounded to 64 bits, for a tie q (a 65-bit odd significand): the quotient lies
// within a part in 2^63 of its last place of the tie, on either side. No quotient is ever an
// exact tie, so only the full remainder tells the rounding direction.
void divide_near_halfway(Op, Bits& bits, Operands& out) {
  const u64 h = normal_significand(bits);
  const u64 b = normal_significand(bits);
  Wide product = multiply_wide(h, b);  // q * b = 2 h b + b
  shift_left(product, 1);
  add_to(product, b);
  const int length = bit_length(product);
  u64 a = top_bits(product, length);
  if (bits.coin() && a != kOnes) a += 1;
  const int eb = bits.between(kBias - 8000, kBias + 8000);
  out.a = value(bits.coin(), eb + length - 128, a);
  out.b = value(bits.coin(), eb, b);
}

// Quotients of short significands: exact, with no inexact flag, including a / a = 1.
void divide_exact(Op, Bits& bits, Operands& out) {
  const u64 q = ((bits.next() >> 32) | (u64{1} << 31)) >> bits.between(0, 31);
  const u64 b = (bits.next() >> 32) | (u64{1} << 31);
  const u64 a = q * b;  // below 2^64
  const int eb = bits.between(kBias - 8000, kBias + 8000);
  out.b = value(bits.coin(), eb, b << 32);
  out.a = bits.below(8) == 0 ? with_sign(out.b, bits.coin())
                             : value(bits.coin(), eb + bits.between(-40, 40), a << std::countl_zero(a));
}

// Dividends just below or above the divisor (or twice it): quotients just below a power of two
// that round up into it.
void divide_carry(Op, Bits& bits, Operands& out) {
  const u64 b = normal_significand(bits);
  const u64 apart = bits.below(u64{1} << bits.between(0, 12));
  u64 a = bits.coin() ? b - std::min(apart, b - kTop) : b + std::min(apart, kOnes - b);
  if (a == 0) a = kTop;
  const int eb = bits.between(kBias - 8000, kBias + 8000);
  out.a = value(bits.coin(), eb + bits.between(-1, 1), a | kTop);
  out.b = value(bits.coin(), eb, b);
}

// Exponent differences at the top of the range: quotients just below, at and above the largest
// finite value.
void divide_overflow(Op op, Bits& bits, Operands& out) {
  divide_carry(op, bits, out);
  if (bits.coin()) out.b.significand = normal_significand(bits);
  const int eb = bits.between(1, kBias);
  const int ea = std::min(kMaxExponent, kMaxExponent - kBias + eb + bits.between(-1, 1));
  out.a.sign_exponent = static_cast<std::uint16_t>((out.a.sign_exponent & 0x8000) | ea);
  out.b.sign_exponent = static_cast<std::uint16_t>((out.b.sign_exponent & 0x8000) | eb);
}

// Exponent differences at the bottom: subnormal quotients at every rounding place, quotients
// rounded up to the smallest normal, and quotients lost to zero.
void divide_underflow(Op op, Bits& bits, Operands& out) {
  divide_carry(op, bits, out);
  if (bits.coin()) out.a.significand = normal_significand(bits);
  const int eb = bits.between(kBias, kMaxExponent);
  const int ea = std::max(1, eb - kBias + 1 - bits.between(-1, 70));
  out.a.sign_exponent = static_cast<std::uint16_t>((out.a.sign_exponent & 0x8000) | ea);
  out.b.sign_exponent = static_cast<std::uint16_t>((out.b.sign_exponent & 0x8000) | eb);
}

// Zero, subnormal and pseudo-denormal divisors: division by zero, and quotients of tiny divisors
// that overflow.
void divide_tiny_divisor(Op, Bits& bits, Operands& out) {
  out.a = bits.below(4) == 0 ? special(bits) : random_value(bits);
  out.b = value(bits.coin(), 0, bits.below(3) == 0 ? 0 : bits.next() >> bits.between(0, 63));
}

// ---- Square root.

Bits80 positive(Bits80 x, Bits& bits) {
  return with_sign(x, bits.below(8) == 0);
}

// Specials, negative values among them (invalid, but -0 gives -0).
void one_special(Op, Bits& bits, Operands& out) {
  out.a = special(bits);
}

void root_values(Op, Bits& bits, Operands& out) {
  out.a = positive(random_value(bits), bits);
}

void one_pattern(Op, Bits& bits, Operands& out) {
  out.a = random_pattern(bits);
}

// x = m^2 rounded to 64 bits for a tie m (a 65-bit odd significand): the root lies within a
// tiny part of its last place of the tie, on either side; roots are never exact ties.
void root_near_halfway(Op, Bits& bits, Operands& out) {
  const u64 h = normal_significand(bits);
  Wide square = multiply_wide(h, h);  // m = 2h + 1, m^2 = 4 (h^2 + h) + 1
  add_to(square, h);
  shift_left(square, 2);
  add_to(square, 1);
  const int length = bit_length(square);
  u64 x = top_bits(square, length);
  if (bits.coin() && x != kOnes) x += 1;
  const int scale = 2 * bits.between(-8000, 8000);
  out.a = value(false, kBias + length - 129 + scale, x);
}

// Exact squares of short significands (no inexact), and their neighbours a unit away, whose
// roots lie just off a representable value.
void root_exact_squares(Op, Bits& bits, Operands& out) {
  const u64 r = ((bits.next() >> 32) | (u64{1} << 31)) >> bits.between(0, 24);
  const u64 square = r * r;
  const int length = 64 - std::countl_zero(square);
  u64 x = square << (64 - length);
  const int nudge = bits.between(-1, 1);
  if (nudge == 1 && x != kOnes) x += 1;
  if (nudge == -1 && x != kTop) x -= 1;
  const int scale = 2 * bits.between(-8000, 8000);
  out.a = value(bits.below(16) == 0, kBias + length - 1 + scale, x);
}

// The smallest and largest exponents of both parities: roots of subnormals and pseudo-denormals
// (normal results) and of the largest values.
void root_extremes(Op, Bits& bits, Operands& out) {
  const int exponent = bits.coin() ? bits.between(0, 66) : bits.between(kMaxExponent - 66, kMaxExponent);
  out.a = positive(at_exponent(bits, exponent), bits);
}

// Just below a power of four: roots just below a power of two, rounding up into it.
void root_carry(Op, Bits& bits, Operands& out) {
  const int exponent = bits.between(1, kMaxExponent);
  out.a = value(false, exponent, kOnes - bits.below(u64{1} << bits.between(0, 40)));
}

// ---- Floor.

// Values on and around integers of every size: exact integers (no inexact), a last bit just
// below or above, halves, and the size from which every value is an integer (2^63). Negative
// non-integers round away from zero, and from -(2^k - f) up in magnitude into -2^k.
void floor_around_integers(Op, Bits& bits, Operands& out) {
  const int places = bits.between(-2, 66);  // integer bits
  u64 significand = patterned(bits) | kTop;
  if (places >= 1 && places < 64) {
    const u64 fraction = kOnes >> places;
    switch (bits.below(4)) {
      case 0:
        significand &= ~fraction;
        break;  // an integer
      case 1:
        significand = (significand & ~fraction) | 1;
        break;  // just above
      case 2:
        significand |= fraction;
        break;  // just below the next
      default:
        significand = (significand & ~fraction) | ((fraction >> 1) + 1);
        break;  // a half
    }
  }
  out.a = value(bits.coin(), kBias + places - 1, significand);
}

// Magnitudes below one down to the subnormals: +0 for positives, -1 for negatives, -0 stays.
void floor_small(Op, Bits& bits, Operands& out) {
  out.a = at_exponent(bits, bits.coin() ? bits.between(0, 66) : bits.between(kBias - 80, kBias - 1));
}

// ---- Comparisons.

// Equal values and neighbours: the same encoding, a unit apart, the other sign (and +0 with -0),
// and a pseudo-denormal with the smallest normal it equals.
void compare_neighbours(Op, Bits& bits, Operands& out) {
  out.a = bits.coin() ? random_value(bits) : at_exponent(bits, bits.between(0, 2));
  out.b = out.a;
  switch (bits.below(5)) {
    case 0:
      break;
    case 1:
      out.b.significand += 1;
      break;
    case 2:
      out.b.significand -= 1;
      break;
    case 3:
      out.b = with_sign(out.b, !negative(out.b));
      break;
    default:  // a pseudo-denormal and the smallest normal of the same value
      out.a = value(bits.coin(), 0, out.a.significand | kTop);
      out.b = value(negative(out.a), 1, out.a.significand);
  }
  if (bits.coin()) std::swap(out.a, out.b);
}

// ---- Conversions from float, double and int64 (the operand in the low bits of a).

void from_pattern(Op op, Bits& bits, Operands& out) {
  const u64 word = bits.next();
  out.a = Bits80{0, op == Op::kFromFloat ? word & 0xFFFFFFFF : word};
}

// Zeros, subnormals (normalised on the way in), the largest values, infinities and NaNs
// (a signalling NaN is made quiet and raises invalid; the payload moves to the top bits).
void from_specials(Op op, Bits& bits, Operands& out) {
  const bool single = op == Op::kFromFloat;
  const int fraction_bits = single ? 23 : 52;
  const u64 exponent_ones = single ? 0xFF : 0x7FF;
  const u64 sign = u64{bits.coin()} << (single ? 31 : 63);
  u64 fraction = bits.next() >> (64 - fraction_bits) >> bits.between(0, fraction_bits);
  u64 exponent = 0;
  switch (bits.below(5)) {
    case 0:
      fraction = bits.below(3) == 0 ? 0 : fraction;
      break;  // zeros, subnormals
    case 1:
      exponent = exponent_ones;
      fraction = 0;
      break;  // infinities
    case 2:
      exponent = exponent_ones;
      fraction |= fraction == 0;
      break;  // NaNs
    case 3:
      exponent = bits.coin() ? 1 : exponent_ones - 1;
      break;  // the extreme exponents
    default:
      exponent = exponent_ones;
      fraction = u64{1} << bits.between(0, fraction_bits - 1);
      break;
  }
  out.a = Bits80{0, sign | (exponent << fraction_bits) | fraction};
}

// Powers of two and their neighbours, the extreme integers and small magnitudes: every int64 is
// exact in 64 bits, and the most negative one has no positive counterpart.
void from_int64_edges(Op, Bits& bits, Operands& out) {
  const int k = bits.between(0, 63);
  u64 n = u64{1} << k;
  switch (bits.below(4)) {
    case 0:
      n -= 1;
      break;
    case 1:
      n += 1;
      break;
    case 2:
      n = bits.below(1000);
      break;
    default:
      break;
  }
  if (bits.coin()) n = ~n + 1;
  out.a = Bits80{0, n};
}

// ---- Conversions to float and double.

struct Target {
  int precision;     // significand bits
  int min_exponent;  // unbiased exponent of the smallest normal
  int max_exponent;  // unbiased exponent of the largest finite values
};
Target target(Op op) {
  return op == Op::kToFloat ? Target{24, -126, 127} : Target{53, -1022, 1023};
}

// Values within the target's range and a little beyond it on both sides.
void to_in_range(Op op, Bits& bits, Operands& out) {
  const Target t = target(op);
  out.a = value(bits.coin(), kBias + bits.between(t.min_exponent - t.precision - 3, t.max_exponent + 2),
                normal_significand(bits));
}

// Significand bits below the target's precision: exactly one half of its last place (a tie),
// or a unit of the 64-bit value off it.
u64 near_target_tie(Bits& bits, int keep) {
  const u64 half = u64{1} << (63 - keep);
  u64 significand = (normal_significand(bits) & ~((half << 1) - 1)) | half;
  const int nudge = bits.between(-1, 1);
  return (significand + static_cast<u64>(static_cast<std::int64_t>(nudge))) | kTop;
}

void to_halfway(Op op, Bits& bits, Operands& out) {
  const Target t = target(op);
  out.a = value(bits.coin(), kBias + bits.between(t.min_exponent, t.max_exponent),
                near_target_tie(bits, t.precision));
}

// Results in the target's subnormal range: the place of rounding moves up with each place below
// the normal range, and ties and near ties are made at that place.
void to_subnormal(Op op, Bits& bits, Operands& out) {
  const Target t = target(op);
  const int below = bits.between(1, t.precision + 1);  // places below the smallest normal
  const int keep = std::max(t.precision - below, 0);
  out.a = value(bits.coin(), kBias + t.min_exponent - below, near_target_tie(bits, keep));
}

// All ones down to the target's precision, then one half or more: the value rounds up into the
// next power of two, across the largest exponent into infinity (overflow), and from below the
// smallest normal up to it (tiny before rounding but not after: the x87 judges after rounding).
void to_carry(Op op, Bits& bits, Operands& out) {
  const Target t = target(op);
  const int place = bits.between(0, 2);
  int exponent = bits.between(t.min_exponent, t.max_exponent);
  if (place == 1) exponent = t.max_exponent;
  if (place == 2) exponent = t.min_exponent - 1;
  const u64 ones_above = kOnes << (64 - t.precision - 1);  // precision + 1 leading ones
  const u64 rest = bits.next() >> (t.precision + 1);
  out.a = value(bits.coin(), kBias + exponent,
                (bits.coin() ? ones_above : ones_above << 1) | (bits.coin() ? rest : 0));
}

// Beyond the largest and below the smallest subnormal: infinity with overflow, and around one
// half of the smallest subnormal, where the result goes to zero or to the smallest subnormal.
void to_out_of_range(Op op, Bits& bits, Operands& out) {
  const Target t = target(op);
  const int exponent = bits.coin()
                           ? bits.between(t.max_exponent + 1, t.max_exponent + 3)
                           : bits.between(t.min_exponent - t.precision - 3, t.min_exponent - t.precision + 1);
  u64 significand = normal_significand(bits);
  if (bits.coin()) significand = bits.coin() ? kTop : kTop + bits.below(3);
  out.a = value(bits.coin(), kBias + exponent, significand);
  if (bits.below(8) == 0)
    out.a =
        at_exponent(bits, bits.coin() ? bits.between(0, 66) : bits.between(kMaxExponent - 66, kMaxExponent));
}

// NaNs with random payloads, quiet and signalling: the payload's top bits are kept, the rest lost.
void to_nan_payloads(Op, Bits& bits, Operands& out) {
  out.a = value(bits.coin(), 0x7FFF, (bits.next() >> bits.between(0, 60)) | kTop);
}

// ---- The groups of each operation.

constexpr Group kAddGroups[] = {
    {"specials", specials},
    {"special with a value", special_with_value},
    {"random bit patterns", random_patterns},
    {"random values", random_values},
    {"extreme exponents", extreme_exponents},
    {"close exponents, patterned significands", add_close_exponents},
    {"halfway", add_halfway},
    {"carry into the next power of two", add_carry},
    {"overflow threshold", add_overflow},
    {"cancellation", add_cancellation},
};
constexpr Group kMultiplyGroups[] = {
    {"specials", specials},
    {"special with a value", special_with_value},
    {"random bit patterns", random_patterns},
    {"random values", random_values},
    {"extreme exponents", extreme_exponents},
    {"patterned significands", multiply_patterns},
    {"halfway", multiply_halfway},
    {"carry into the next power of two", multiply_carry},
    {"overflow threshold", multiply_overflow},
    {"underflow threshold", multiply_underflow},
    {"subnormal operand", multiply_subnormal_operand},
};
constexpr Group kDivideGroups[] = {
    {"specials", specials},
    {"special with a value", special_with_value},
    {"random bit patterns", random_patterns},
    {"random values", random_values},
    {"extreme exponents", extreme_exponents},
    {"patterned significands", multiply_patterns},
    {"near halfway", divide_near_halfway},
    {"exact quotients", divide_exact},
    {"carry into the next power of two", divide_carry},
    {"overflow threshold", divide_overflow},
    {"underflow threshold", divide_underflow},
    {"zero and tiny divisors", divide_tiny_divisor},
};
constexpr Group kRootGroups[] = {
    {"specials", one_special},
    {"random bit patterns", one_pattern},
    {"random values", root_values},
    {"near halfway", root_near_halfway},
    {"exact squares and neighbours", root_exact_squares},
    {"extreme exponents", root_extremes},
    {"carry into the next power of two", root_carry},
};
constexpr Group kNegateGroups[] = {
    {"specials", one_special},
    {"random bit patterns", one_pattern},
};
constexpr Group kFloorGroups[] = {
    {"specials", one_special},         {"random bit patterns", one_pattern},
    {"random values", random_values},  {"around integers", floor_around_integers},
    {"small magnitudes", floor_small},
};
constexpr Group kCompareGroups[] = {
    {"specials", specials},
    {"special with a value", special_with_value},
    {"random bit patterns", random_patterns},
    {"random values", random_values},
    {"extreme exponents", extreme_exponents},
    {"equal values and neighbours", compare_neighbours},
};
constexpr Group kFromBinaryGroups[] = {
    {"random bit patterns", from_pattern},
    {"specials", from_specials},
};
constexpr Group kFromInt64Groups[] = {
    {"random bit patterns", from_pattern},
    {"powers of two and extremes", from_int64_edges},
};
constexpr Group kToGroups[] = {
    {"specials", one_special},           {"random bit patterns", one_pattern},
    {"values in range", to_in_range},    {"halfway", to_halfway},
    {"subnormal results", to_subnormal}, {"carry into the next power of two", to_carry},
    {"out of range", to_out_of_range},   {"NaN payloads", to_nan_payloads},
};

}  // namespace

std::span<const Group> groups(Op op) {
  switch (op) {
    case Op::kAdd:
    case Op::kSubtract:
      return kAddGroups;
    case Op::kMultiply:
      return kMultiplyGroups;
    case Op::kDivide:
      return kDivideGroups;
    case Op::kSquareRoot:
      return kRootGroups;
    case Op::kNegate:
      return kNegateGroups;
    case Op::kFloor:
      return kFloorGroups;
    case Op::kCompareQuiet:
    case Op::kCompareSignaling:
      return kCompareGroups;
    case Op::kFromFloat:
    case Op::kFromDouble:
      return kFromBinaryGroups;
    case Op::kFromInt64:
      return kFromInt64Groups;
    case Op::kToFloat:
    case Op::kToDouble:
      return kToGroups;
  }
  return {};
}

const char* group_name(Op op, std::uint64_t index) {
  const std::span<const Group> all = groups(op);
  return all[index % all.size()].name;
}

Operands make_case(Op op, std::uint64_t seed, std::uint64_t index) {
  const std::span<const Group> all = groups(op);
  // Distinct indices give distinct states (the mixing is a bijection), spread over the whole space.
  Bits bits(Bits(seed ^ (static_cast<std::uint64_t>(op) << 56) ^ (index * 0xD1B54A32D192ED03ULL)).next());
  Operands out;
  all[index % all.size()].make(op, bits, out);
  // Subtraction's hazards are built for the sum a + b; a - (-b) is that sum.
  if (op == Op::kSubtract) out.b = with_sign(out.b, !negative(out.b));
  return out;
}

}  // namespace float80_check
