// The quantities and units as the command line names them. A quantity may be written in the
// screen's six units and in six more that name the same quantities by another power of ten (nF,
// F, nH, H, Hz, GHz). A value in one of those is read in a screen unit with its decimal point
// moved in the text, so that the figure a calculation gets is the screen's for the same quantity
// typed in its own unit. Pure.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "calc/calculations.h"
#include "calc/quantity.h"

namespace cli {

// A quantity kind as messages and the help name it: "inductance", "an inductance".
struct KindName {
  std::string_view word;
  std::string_view with_article;
};
KindName kind_name(calc::QuantityKind kind);

// The kind of quantity a calculation answers with: the one of the three it does not take.
calc::QuantityKind answer_kind(const calc::Calculation& calc);

struct SpelledUnit {
  std::string_view symbol;  // as messages and answers write it
  calc::QuantityKind kind;
  const calc::Unit* screen;  // the screen's unit the value is read in
  int shift;                 // the value in the screen's unit is the written one times 10^shift
};

// Smallest first within each quantity, as lists show them.
inline constexpr std::array<SpelledUnit, 12> kSpelledUnits = [] {
  using calc::QuantityKind;
  constexpr QuantityKind c = QuantityKind::kCapacitance;
  constexpr QuantityKind l = QuantityKind::kInductance;
  constexpr QuantityKind f = QuantityKind::kFrequency;
  return std::array<SpelledUnit, 12>{{
      {"pF", c, &calc::unit_with_letter(c, 'P'), 0},
      {"nF", c, &calc::unit_with_letter(c, 'P'), 3},
      {"uF", c, &calc::unit_with_letter(c, 'U'), 0},
      {"F", c, &calc::unit_with_letter(c, 'U'), 6},
      {"nH", l, &calc::unit_with_letter(l, 'U'), -3},
      {"uH", l, &calc::unit_with_letter(l, 'U'), 0},
      {"mH", l, &calc::unit_with_letter(l, 'M'), 0},
      {"H", l, &calc::unit_with_letter(l, 'M'), 3},
      {"Hz", f, &calc::unit_with_letter(f, 'K'), -3},
      {"kHz", f, &calc::unit_with_letter(f, 'K'), 0},
      {"MHz", f, &calc::unit_with_letter(f, 'M'), 0},
      {"GHz", f, &calc::unit_with_letter(f, 'M'), 3},
  }};
}();

// The longest written unit in bytes: "kHz", and "µF" with its two-byte micro sign.
constexpr std::size_t kLongestSymbol = 3;

// The unit the text names: a screen unit's symbol as calc::unit_for_symbol reads it (letters in
// either case, the micro sign or mu for u), or one of the others with its letters in either case.
// nullptr when no unit has that symbol.
const SpelledUnit* spelled_unit(std::string_view text);

// The unit as written for a screen unit (pF for the screen's picofarads).
const SpelledUnit& spelled_unit(const calc::Unit& screen);

// "pF, nF, uF, F, nH, uH, mH, H, Hz, kHz, MHz, GHz"
std::string unit_list();

// The range a unit accepts, as messages state it in that unit: "0.01 to 9000000" for pF,
// "0.00001 to 9000" for nF.
std::string range_text(const SpelledUnit& unit);

}  // namespace cli
