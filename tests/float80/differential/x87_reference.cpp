// Each case runs as the plain x87 instruction: fadd, fsub, fmul, fdiv, fsqrt, fchs, frndint
// (rounding down for this one instruction), fucomi and fcomi, fld from float, double and int64
// memory, fst to float and double memory. The operands are hidden from the optimiser after the
// flags are cleared and the result is pinned to memory before they are read, so nothing is folded
// at compile time or moved across the flag accesses.
#include "float80/differential/x87_reference.h"

#if defined(__x86_64__)

#include <cfenv>
#include <cstdint>
#include <cstring>

namespace float80_check {

namespace {

static_assert(sizeof(long double) >= 10);

long double from_bits(const Bits80& bits) {
  long double x = 0;
  std::memcpy(&x, &bits.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &bits.sign_exponent, 2);
  return x;
}

Bits80 to_bits(const long double& x) {
  Bits80 bits;
  std::memcpy(&bits.significand, &x, 8);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return bits;
}

// The value must be in memory here: computed before, unknown after.
template <class T>
void pin(T& value) {
  asm volatile("" : "+m"(value) : : "memory");
}

// glibc's FE_ALL_EXCEPT on x86 is 0x3D: the denormal-operand flag (0x02), which the x87 raises
// for every subnormal or pseudo-denormal operand, is neither tested nor one of the five.
unsigned raised_flags() {
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  return ((raised & FE_INVALID) ? kInvalid : 0u) | ((raised & FE_DIVBYZERO) ? kDivideByZero : 0u) |
         ((raised & FE_OVERFLOW) ? kOverflow : 0u) | ((raised & FE_UNDERFLOW) ? kUnderflow : 0u) |
         ((raised & FE_INEXACT) ? kInexact : 0u);
}

Bits80 low_bits(std::uint64_t bits) {
  return Bits80{0, bits};
}

// The instruction computes st(0) op st(1) with a in st(0), so the operand order is fixed
// whatever the compiler would choose (it decides which NaN comes out of two).
long double binary(Op op, long double a, long double b) {
  long double r;
  switch (op) {
    case Op::kAdd:
      asm volatile("fadd %%st(1), %%st" : "=t"(r) : "0"(a), "u"(b));
      break;
    case Op::kSubtract:
      asm volatile("fsub %%st(1), %%st" : "=t"(r) : "0"(a), "u"(b));
      break;
    case Op::kMultiply:
      asm volatile("fmul %%st(1), %%st" : "=t"(r) : "0"(a), "u"(b));
      break;
    default:
      asm volatile("fdiv %%st(1), %%st" : "=t"(r) : "0"(a), "u"(b));
      break;
  }
  return r;
}

long double round_down_to_integer(long double x) {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  const std::uint16_t down = static_cast<std::uint16_t>((control & ~0x0C00u) | 0x0400u);
  asm volatile("fldcw %1\n\tfrndint\n\tfldcw %2" : "+t"(x) : "m"(down), "m"(control));
  return x;
}

// fucomi (quiet) or fcomi (signalling) of a with b: ZF, PF and CF give the ordering.
std::uint64_t compare(bool signaling, long double a, long double b) {
  unsigned char zero, parity, carry;
  if (signaling) {
    asm volatile("fcomi %%st(1), %%st\n\tsetz %0\n\tsetp %1\n\tsetc %2"
                 : "=q"(zero), "=q"(parity), "=q"(carry)
                 : "t"(a), "u"(b)
                 : "cc");
  } else {
    asm volatile("fucomi %%st(1), %%st\n\tsetz %0\n\tsetp %1\n\tsetc %2"
                 : "=q"(zero), "=q"(parity), "=q"(carry)
                 : "t"(a), "u"(b)
                 : "cc");
  }
  if (parity) return kUnordered;
  if (carry) return kLess;
  return zero ? kEqual : kGreater;
}

Bits80 run(Op op, const Operands& in) {
  switch (op) {
    case Op::kAdd:
    case Op::kSubtract:
    case Op::kMultiply:
    case Op::kDivide: {
      long double a = from_bits(in.a);
      long double b = from_bits(in.b);
      pin(a);
      pin(b);
      long double r = binary(op, a, b);
      pin(r);
      return to_bits(r);
    }
    case Op::kSquareRoot:
    case Op::kNegate:
    case Op::kFloor: {
      long double r = from_bits(in.a);
      pin(r);
      if (op == Op::kSquareRoot) asm volatile("fsqrt" : "+t"(r));
      if (op == Op::kNegate) asm volatile("fchs" : "+t"(r));
      if (op == Op::kFloor) r = round_down_to_integer(r);
      pin(r);
      return to_bits(r);
    }
    case Op::kCompareQuiet:
    case Op::kCompareSignaling: {
      long double a = from_bits(in.a);
      long double b = from_bits(in.b);
      pin(a);
      pin(b);
      return low_bits(compare(op == Op::kCompareSignaling, a, b));
    }
    case Op::kFromFloat: {
      float f;
      const auto bits = static_cast<std::uint32_t>(in.a.significand);
      std::memcpy(&f, &bits, sizeof f);
      pin(f);
      long double r = f;
      pin(r);
      return to_bits(r);
    }
    case Op::kFromDouble: {
      double d;
      std::memcpy(&d, &in.a.significand, sizeof d);
      pin(d);
      long double r = d;
      pin(r);
      return to_bits(r);
    }
    case Op::kFromInt64: {
      auto n = static_cast<std::int64_t>(in.a.significand);
      pin(n);
      long double r = static_cast<long double>(n);
      pin(r);
      return to_bits(r);
    }
    case Op::kToFloat: {
      long double a = from_bits(in.a);
      pin(a);
      auto r = static_cast<float>(a);
      pin(r);
      std::uint32_t bits;
      std::memcpy(&bits, &r, sizeof bits);
      return low_bits(bits);
    }
    case Op::kToDouble: {
      long double a = from_bits(in.a);
      pin(a);
      auto r = static_cast<double>(a);
      pin(r);
      std::uint64_t bits;
      std::memcpy(&bits, &r, sizeof bits);
      return low_bits(bits);
    }
  }
  return {};
}

}  // namespace

bool x87_in_default_setting() {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  return (control & 0x0F3F) == 0x033F;  // all exceptions masked, 64-bit precision, to nearest
}

Outcome x87_outcome(Op op, const Operands& operands) {
  std::feclearexcept(FE_ALL_EXCEPT);
  asm volatile("" : : : "memory");
  const Bits80 value = run(op, operands);
  asm volatile("" : : : "memory");
  return Outcome{value, raised_flags()};
}

}  // namespace float80_check

#else

namespace float80_check {

bool x87_in_default_setting() {
  return false;
}
Outcome x87_outcome(Op, const Operands&) {
  return {};
}

}  // namespace float80_check

#endif
