#include "calc/calculations.h"

#include "calc/quantity.h"
#include "console/colours.h"
#include "console/number.h"
#include "console/text_output.h"

namespace calc {

using console::Console;
using console::Extended;
using console::move_cursor;
using console::print_text;
using console::round_down;
using console::statement;
using console::to_single;
using console::colour::kBlack;
using console::colour::kCyan;

namespace {

// Every constant is the single nearest to its decimal; 6.28318 stands for 2 pi.
constexpr float kTwoPi = 6.28318f;
constexpr float kNumerator = 1.0f;  // the 1 of 1 / (2 pi sqrt(L C)) and of 1 / ((2 pi f)^2 X)
constexpr float kTenthsPerUnit = 10.0f;
constexpr float kThousand = 1000.0f;
constexpr float kMillion = 1E6f;
constexpr float kTera = 1E12f;  // 999999995904

constexpr std::string_view kOutOfRange = "Fuera de parametros !!";

// How one calculation is drawn: its heading and the statement lines stop reports name (the
// entry lines for a typed value).
struct Layout {
  std::string_view heading;
  bool sets_colours;  // the frequency heading keeps the colours the main menu left
  int heading_line;
  int first_entry;
  int second_entry;
  int compute_line;
  int result_line;
};

constexpr Layout kFrequencyLayout = {"Calcular la frecuencia:", false, 1000, 1042, 1142, 1200, 1210};
constexpr Layout kCapacitanceLayout = {"Calcular la capacidad:", true, 2000, 2022, 2222, 2300, 2310};
constexpr Layout kInductanceLayout = {"Calcular la inductancia:", true, 3000, 3020, 3122, 3200, 3210};

// A single widened to extended precision, in which every intermediate result is computed.
Extended wide(float value) {
  return Extended(value);
}

// round_down(value * 10) / 10, stored as a single.
float one_decimal_down(float value) {
  console::clear_arithmetic_flags();
  return to_single(round_down(wide(value) * wide(kTenthsPerUnit)) / wide(kTenthsPerUnit));
}

ResultLine shown(std::string_view label, float value, std::string_view unit_name, const Unit& unit) {
  return ResultLine{true, label, value, unit_name, &unit};
}

ResultLine out_of_range() {
  return ResultLine{false, kOutOfRange, 0, {}, nullptr};
}

void print_result(Console& c, const ResultLine& line) {
  if (!line.shown) {
    print_text(c, line.label, true);
    return;
  }
  print_text(c, line.label, false);
  console::show_number(c, line.value);
  print_text(c, line.unit_name, true);
}

void show_calculation(Console& c, const Calculation& calc, const Layout& layout) {
  statement(c, layout.heading_line);
  if (layout.sets_colours) console::set_colours(c, kCyan, kBlack);
  move_cursor(c, 4, 3);
  print_text(c, layout.heading, true);
  const float first = enter_quantity(c, calc.first, 6, layout.first_entry);
  const float second = enter_quantity(c, calc.second, 9, layout.second_entry);

  statement(c, layout.compute_line);
  const float computed = calc.compute(first, second);

  statement(c, layout.result_line);
  move_cursor(c, 14, 3);
  print_result(c, calc.result(computed));
}

}  // namespace

float lc_frequency_kilohertz(float farads, float henries) {
  console::clear_arithmetic_flags();
  const float hertz =
      to_single(wide(kNumerator) / (console::square_root(wide(henries) * wide(farads)) * wide(kTwoPi)));
  console::clear_arithmetic_flags();
  const float kilohertz = to_single(wide(hertz) / wide(kThousand));
  return one_decimal_down(kilohertz);
}

float capacitance_picofarads(float hertz, float henries) {
  console::clear_arithmetic_flags();
  const float farads =
      to_single(wide(kNumerator) / (console::power(wide(kTwoPi) * wide(hertz), 2) * wide(henries)));
  console::clear_arithmetic_flags();
  const float picofarads = to_single(wide(farads) * wide(kTera));
  return one_decimal_down(picofarads);
}

float inductance_microhenries(float hertz, float farads) {
  console::clear_arithmetic_flags();
  const float henries =
      to_single(wide(kNumerator) / (console::power(wide(kTwoPi) * wide(hertz), 2) * wide(farads)));
  console::clear_arithmetic_flags();
  const float microhenries = to_single(wide(henries) * wide(kMillion));
  return one_decimal_down(microhenries);
}

ResultLine frequency_result(float kilohertz) {
  return shown("El circuito resuena en", kilohertz, "KiloHerz",
               unit_with_letter(QuantityKind::kFrequency, 'K'));
}

ResultLine capacitance_result(float picofarads) {
  if (wide(picofarads) > wide(9000000.0f)) return out_of_range();
  if (wide(picofarads) > wide(999999.0f)) {
    console::clear_arithmetic_flags();
    const float microfarads = to_single(wide(picofarads) / wide(kMillion));
    return shown("El capacitor debe ser de", microfarads, "microfaradios",
                 unit_with_letter(QuantityKind::kCapacitance, 'U'));
  }
  return shown("El Capacitor debe ser de", picofarads, "picofaradios",
               unit_with_letter(QuantityKind::kCapacitance, 'P'));
}

ResultLine inductance_result(float microhenries) {
  if (wide(microhenries) > wide(9000000.0f) || wide(microhenries) < wide(0.1f)) return out_of_range();
  return shown("El Inductor debe ser de", microhenries, "microhenrios",
               unit_with_letter(QuantityKind::kInductance, 'U'));
}

std::string result_text(const ResultLine& line) {
  if (!line.shown) return std::string(line.label);
  // As print_result prints it: the label, the number with its sign position and one blank after
  // it, the unit name.
  std::string text(line.label);
  text += console::format_number(line.value);
  text += ' ';
  text += line.unit_name;
  return text;
}

std::string unsigned_number_text(float value) {
  std::string number = console::format_number(value);
  if (!number.empty() && number.front() == ' ') number.erase(0, 1);
  return number;
}

std::string terse_text(const ResultLine& line) {
  if (!line.shown) return std::string(line.label);
  return unsigned_number_text(line.value) + ' ' + std::string(line.unit->symbol);
}

const Calculation& calculation(CalculationKind kind) {
  for (const Calculation& calc : kCalculations) {
    if (calc.kind == kind) return calc;
  }
  return kCalculations[0];
}

ResultLine calculate(const Calculation& calc, float first, float second) {
  return calc.result(calc.compute(first, second));
}

void frequency_calculation(Console& c) {
  show_calculation(c, calculation(CalculationKind::kFrequency), kFrequencyLayout);
}

void capacitance_calculation(Console& c) {
  show_calculation(c, calculation(CalculationKind::kCapacitance), kCapacitanceLayout);
}

void inductance_calculation(Console& c) {
  show_calculation(c, calculation(CalculationKind::kInductance), kInductanceLayout);
}

}  // namespace calc
