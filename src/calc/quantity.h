// The quantity table (capacitance, inductance, frequency with their units, limits, names, symbols
// and factors), the reading and range test of a value, and enter_quantity, the one way every
// calculation asks for an input value on the screen.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "console/console.h"

namespace calc {

enum class QuantityKind { kCapacitance, kInductance, kFrequency };

// One unit of a quantity: its two letters, the accepted range and the conversion to the base unit
// (farads, henries, hertz). Every number is the single-precision value nearest to its decimal.
struct Unit {
  char upper;
  char lower;
  float lowest;
  float highest;
  std::string_view name;    // shown after the accepted value on the screen
  std::string_view symbol;  // written after a value on the command line: "pF", "uF" (for µF)
  float factor;
  bool multiply;  // base = value * factor; otherwise base = value / factor
};

struct Quantity {
  QuantityKind kind;
  std::string_view unit_prompt;
  Unit named;  // the unit its letters choose
  Unit other;  // the unit any other accepted letter chooses
};

inline constexpr std::array<Quantity, 3> kQuantities = {{
    {QuantityKind::kCapacitance,
     "Capacidad en Micro/Pico   (U/P) ?",
     {'P', 'p', 0.01f, 9000000.0f, "picofaradios", "pF", 1E12f, false},
     {'U', 'u', 0.001f, 9.0f, "microfaradios", "uF", 1E6f, false}},
    {QuantityKind::kInductance,
     "Inductancia en Mili/Micro (M/U) ?",
     {'M', 'm', 0.001f, 9000.0f, "milihenrios", "mH", 1000.0f, false},
     {'U', 'u', 0.1f, 9000000.0f, "microhenrios", "uH", 1E6f, false}},
    {QuantityKind::kFrequency,
     "Frecuencia en Kilo/Mega   (K/M) ?",
     {'M', 'm', 0.000018f, 5000.0f, "Megaherz", "MHz", 1E6f, true},
     {'K', 'k', 0.018f, 5000000.0f, "Kiloherz", "kHz", 1000.0f, true}},
}};

const Quantity& quantity(QuantityKind kind);

// The unit of the quantity that the upper-case letter chooses: `named` for its own letter,
// `other` for any other.
constexpr const Unit& unit_with_letter(QuantityKind kind, char upper) {
  const Quantity* found = &kQuantities[0];
  for (const Quantity& q : kQuantities) {
    if (q.kind == kind) found = &q;
  }
  return found->named.upper == upper ? found->named : found->other;
}

// A unit found by its symbol, with the quantity it belongs to.
struct UnitOf {
  const Quantity* quantity;
  const Unit* unit;
};

// True when the texts are the same but for the case of ASCII letters.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// The unit whose symbol is the text, letters in either case, and a leading micro sign (U+00B5)
// or Greek small mu (U+03BC) in UTF-8 standing for the u: "pF", "PF", "µF", "KHZ". nullopt when no
// unit has that symbol.
std::optional<UnitOf> unit_for_symbol(std::string_view text);

// A typed field as the program keeps it: read_number, then stored as a single. Stops with
// "Overflow" or "Type mismatch" as the number reading and storing do.
float stored_value(std::string_view field);

// The unit accepts the stored value: its lowest and highest values included.
bool in_range(float value, const Unit& unit);

// The value in the unit converted to the base unit: one extended multiplication or division by
// the unit's factor, stored as a single.
float to_base_unit(float value, const Unit& unit);

// Asks for one quantity: the unit letter on row prompt_row, the value on row prompt_row + 1,
// refused and asked again while out of range; shows the unit name and returns the value in the
// base unit. entry_line is the statement line of the value entry, named by stop reports.
// On return the colours are 7 on 0. Stops on Overflow, Type mismatch or the end of piped input.
float enter_quantity(console::Console& c, QuantityKind kind, int prompt_row, int entry_line);

}  // namespace calc
