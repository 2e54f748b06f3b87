// The quantity table (capacitance, inductance, frequency with their units, limits, names and
// factors) and enter_quantity, the one way every calculation asks for an input value.
#pragma once

#include <array>
#include <string_view>

#include "console/console.h"

namespace calc {

enum class QuantityKind { Capacitance, Inductance, Frequency };

// One unit of a quantity: its two letters, the accepted range and the conversion to the base unit
// (farads, henries, hertz). Every number is the single-precision value nearest to its decimal.
struct Unit {
  char upper;
  char lower;
  float lowest;
  float highest;
  std::string_view name;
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
    {QuantityKind::Capacitance,
     "Capacidad en Micro/Pico   (U/P) ?",
     {'P', 'p', 0.01f, 9000000.0f, "picofaradios", 1E12f, false},
     {'U', 'u', 0.001f, 9.0f, "microfaradios", 1E6f, false}},
    {QuantityKind::Inductance,
     "Inductancia en Mili/Micro (M/U) ?",
     {'M', 'm', 0.001f, 9000.0f, "milihenrios", 1000.0f, false},
     {'U', 'u', 0.1f, 9000000.0f, "microhenrios", 1E6f, false}},
    {QuantityKind::Frequency,
     "Frecuencia en Kilo/Mega   (K/M) ?",
     {'M', 'm', 0.000018f, 5000.0f, "Megaherz", 1E6f, true},
     {'K', 'k', 0.018f, 5000000.0f, "Kiloherz", 1000.0f, true}},
}};

const Quantity& quantity(QuantityKind kind);

// The value in the unit converted to the base unit: one extended multiplication or division by
// the unit's factor, stored as a single.
float to_base_unit(float value, const Unit& unit);

// Asks for one quantity: the unit letter on row prompt_row, the value on row prompt_row + 1,
// refused and asked again while out of range; shows the unit name and returns the value in the
// base unit. entry_line is the statement line of the value entry, named by stop reports.
// On return the colours are 7 on 0. Stops on Overflow, Type mismatch or the end of piped input.
float enter_quantity(console::Console& c, QuantityKind kind, int prompt_row, int entry_line);

}  // namespace calc
