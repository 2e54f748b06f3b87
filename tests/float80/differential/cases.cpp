// Names and printing for the conformance suite's cases.
#include "float80/differential/cases.h"

#include <cinttypes>
#include <cstdio>

namespace float80_check {

// Turns a conformance case and its results into the one line printed for a mismatch. A single
// table gives each operation its name, operand count and the kinds it reads and delivers; those
// kinds decide how raw bits are spelled. The difference printer looks up that row, formats the
// operands by input kind and both outcomes by output kind, and each outcome carries its flags in
// hex and by name. Nothing is kept between calls.
OpInfo info(Op op) {
  switch (op) {
    case Op::kAdd:
      return {"add", 2, Kind::kExtended, Kind::kExtended};
    case Op::kSubtract:
      return {"subtract", 2, Kind::kExtended, Kind::kExtended};
    case Op::kMultiply:
      return {"multiply", 2, Kind::kExtended, Kind::kExtended};
    case Op::kDivide:
      return {"divide", 2, Kind::kExtended, Kind::kExtended};
    case Op::kSquareRoot:
      return {"square_root", 1, Kind::kExtended, Kind::kExtended};
    case Op::kNegate:
      return {"negate", 1, Kind::kExtended, Kind::kExtended};
    case Op::kFloor:
      return {"floor", 1, Kind::kExtended, Kind::kExtended};
    case Op::kCompareQuiet:
      return {"compare_quiet", 2, Kind::kExtended, Kind::kOrdering};
    case Op::kCompareSignaling:
      return {"compare_signaling", 2, Kind::kExtended, Kind::kOrdering};
    case Op::kFromFloat:
      return {"from_float", 1, Kind::kFloat, Kind::kExtended};
    case Op::kFromDouble:
      return {"from_double", 1, Kind::kDouble, Kind::kExtended};
    case Op::kFromInt64:
      return {"from_int64", 1, Kind::kInt64, Kind::kExtended};
    case Op::kToFloat:
      return {"to_float", 1, Kind::kExtended, Kind::kFloat};
    case Op::kToDouble:
      return {"to_double", 1, Kind::kExtended, Kind::kDouble};
  }
  // Reached only by a value outside the enumerators; with no default above, a compiler can warn
  // when a new operation lacks its row.
  return {"?", 0, Kind::kExtended, Kind::kExtended};
}

// The longest text, an extended value, takes 23 characters and the terminator, so 40 is ample.
std::string describe(Kind kind, const Bits80& value) {
  char text[40];
  switch (kind) {
    case Kind::kExtended:
      std::snprintf(text, sizeof text, "0x%04X:%016" PRIX64, value.sign_exponent, value.significand);
      break;
    case Kind::kFloat:
      // The mask holds the text to eight digits even if higher bits are set.
      std::snprintf(text, sizeof text, "0x%08" PRIX64, value.significand & 0xFFFFFFFFu);
      break;
    case Kind::kDouble:
    case Kind::kInt64:
      std::snprintf(text, sizeof text, "0x%016" PRIX64, value.significand);
      break;
    case Kind::kOrdering: {
      static const char* const names[] = {"less", "equal", "greater", "unordered"};
      // The bound keeps a bad result from indexing past the names: 7 prints as "ordering?7".
      return value.significand < 4 ? names[value.significand]
                                   : "ordering?" + std::to_string(value.significand);
    }
  }
  return text;
}

// Names come out in table order, so 0x21 gives "invalid|inexact".
std::string describe_flags(unsigned flags) {
  static const struct {
    unsigned flag;
    const char* name;
  } names[] = {{kInvalid, "invalid"},
               {kDivideByZero, "divide-by-zero"},
               {kOverflow, "overflow"},
               {kUnderflow, "underflow"},
               {kInexact, "inexact"}};
  std::string text;
  for (const auto& n : names) {
    if ((flags & n.flag) == 0) continue;
    if (!text.empty()) text += '|';
    text += n.name;
  }
  // Bits outside the five still show: 0x03 gives "invalid|other".
  if ((flags & ~kFiveFlags) != 0) text += (text.empty() ? "" : "|") + std::string("other");
  return text.empty() ? "none" : text;
}

std::string describe(Kind kind, const Outcome& outcome) {
  char flags[32];
  std::snprintf(flags, sizeof flags, " flags 0x%02X (", outcome.flags);
  return describe(kind, outcome.value) + flags + describe_flags(outcome.flags) + ")";
}

std::string describe_difference(Op op, const Operands& operands, const Outcome& x87,
                                const Outcome& software) {
  const OpInfo i = info(op);
  std::string line = std::string(i.name) + " a=" + describe(i.input, operands.a);
  // Some generators fill b even for one-operand operations (random values for floor), so the count
  // decides, not b's contents.
  if (i.operands == 2) line += " b=" + describe(i.input, operands.b);
  return line + ": x87 " + describe(i.output, x87) + ", float80 " + describe(i.output, software);
}

}  // namespace float80_check
