// The three calculations. Each is one entry of a table: the two quantities it takes, its
// computation in extended precision (each assignment stored as a single) and the choice of its
// result line. The screen runs them with a heading, two quantity entries and the result line on
// row 14; the command line runs the same computation and result line on values it was given.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/quantity.h"
#include "console/console.h"

namespace calc {

void frequency_calculation(console::Console& c);    // menu key "1"
void capacitance_calculation(console::Console& c);  // menu key "2"
void inductance_calculation(console::Console& c);   // menu key "3"

// The computations alone, on values in base units, each result already rounded down to one
// decimal. They stop the program only on an arithmetic fault, which the accepted ranges exclude.
float lc_frequency_kilohertz(float farads, float henries);
float capacitance_picofarads(float hertz, float henries);  // before the microfarad choice
float inductance_microhenries(float hertz, float farads);

// A result line as the screen prints it from column 3 of row 14: the label, the number's text
// and one blank, then the unit name; or, for a result outside the range shown, the message alone
// (shown false).
struct ResultLine {
  bool shown = false;
  std::string_view label;      // "El circuito resuena en", or "Fuera de parametros !!"
  float value = 0;             // the number shown
  std::string_view unit_name;  // "KiloHerz"
  const Unit* unit = nullptr;  // the unit the number is in (its symbol for the terse form)
};

// The result lines of the three computations. The capacitance one divides a result above
// 999999 pF by 1E6 (stored as a single) to show it in microfarads.
ResultLine frequency_result(float kilohertz);
ResultLine capacitance_result(float picofarads);
ResultLine inductance_result(float microhenries);

// The text of a shown result line, "El circuito resuena en 5032.9 KiloHerz", or the message.
std::string result_text(const ResultLine& line);
// The program's text of a number that is not negative, without the blank of its sign position:
// "5032.9", ".01".
std::string unsigned_number_text(float value);
// The number and its unit symbol alone, "5032.9 kHz"; the message for a result not shown.
std::string terse_text(const ResultLine& line);

enum class CalculationKind { kFrequency, kCapacitance, kInductance };

struct Calculation {
  CalculationKind kind;
  QuantityKind first;  // the quantity entered first on the screen
  QuantityKind second;
  // Values in base units, the first and the second quantity.
  float (*compute)(float first, float second);
  ResultLine (*result)(float computed);
};

inline constexpr std::array<Calculation, 3> kCalculations = {{
    {CalculationKind::kFrequency, QuantityKind::kCapacitance, QuantityKind::kInductance,
     lc_frequency_kilohertz, frequency_result},
    {CalculationKind::kCapacitance, QuantityKind::kFrequency, QuantityKind::kInductance,
     capacitance_picofarads, capacitance_result},
    {CalculationKind::kInductance, QuantityKind::kFrequency, QuantityKind::kCapacitance,
     inductance_microhenries, inductance_result},
}};

const Calculation& calculation(CalculationKind kind);

// The result line of a calculation on its two quantities in base units. Stops the program only
// on an arithmetic fault.
ResultLine calculate(const Calculation& calc, float first, float second);

}  // namespace calc
