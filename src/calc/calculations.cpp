#include "calc/calculations.h"

#include "calc/quantity.h"
#include "console/number.h"
#include "console/text_output.h"

namespace calc {

using console::Console;
using console::Extended;
using console::move_cursor;
using console::print_text;
using console::round_down;
using console::set_colours;
using console::show_number;
using console::statement;
using console::to_single;

namespace {

// Every constant is the single nearest to its decimal; 6.28318 stands for 2 pi.
constexpr float kTwoPi = 6.28318f;
constexpr float kOne = 1.0f;
constexpr float kTen = 10.0f;
constexpr float kThousand = 1000.0f;
constexpr float kMillion = 1E6f;
constexpr float kTera = 1E12f;  // 999999995904

// Statement lines: the entry lines are the ones stop reports name for a typed value.
constexpr int kFrequencyLine = 1000;
constexpr int kFrequencyFirstEntry = 1042;
constexpr int kFrequencySecondEntry = 1142;
constexpr int kFrequencyComputeLine = 1200;
constexpr int kFrequencyResultLine = 1210;

constexpr int kCapacitanceLine = 2000;
constexpr int kCapacitanceFirstEntry = 2022;
constexpr int kCapacitanceSecondEntry = 2222;
constexpr int kCapacitanceComputeLine = 2300;
constexpr int kCapacitanceResultLine = 2310;

constexpr int kInductanceLine = 3000;
constexpr int kInductanceFirstEntry = 3020;
constexpr int kInductanceSecondEntry = 3122;
constexpr int kInductanceComputeLine = 3200;
constexpr int kInductanceResultLine = 3210;

Extended x(float value) {
  return Extended(value);
}

// round_down(value * 10) / 10, stored as a single.
float one_decimal_down(float value) {
  console::clear_arithmetic_flags();
  return to_single(round_down(x(value) * x(kTen)) / x(kTen));
}

void print_result(Console& c, std::string_view label, float value, std::string_view unit) {
  print_text(c, label, false);
  show_number(c, value);
  print_text(c, unit, true);
}

}  // namespace

float lc_frequency_kilohertz(float farads, float henries) {
  console::clear_arithmetic_flags();
  float f = to_single(x(kOne) / (console::square_root(x(henries) * x(farads)) * x(kTwoPi)));
  console::clear_arithmetic_flags();
  f = to_single(x(f) / x(kThousand));
  return one_decimal_down(f);
}

float capacitance_picofarads(float hertz, float henries) {
  console::clear_arithmetic_flags();
  float farads = to_single(x(kOne) / (console::power(x(kTwoPi) * x(hertz), 2) * x(henries)));
  console::clear_arithmetic_flags();
  const float picofarads = to_single(x(farads) * x(kTera));
  return one_decimal_down(picofarads);
}

float inductance_microhenries(float hertz, float farads) {
  console::clear_arithmetic_flags();
  float henries = to_single(x(kOne) / (console::power(x(kTwoPi) * x(hertz), 2) * x(farads)));
  console::clear_arithmetic_flags();
  const float microhenries = to_single(x(henries) * x(kMillion));
  return one_decimal_down(microhenries);
}

void frequency_calculation(Console& c) {
  statement(c, kFrequencyLine);
  move_cursor(c, 4, 3);
  print_text(c, "Calcular la frecuencia:", true);
  const float cf = enter_quantity(c, QuantityKind::Capacitance, 6, kFrequencyFirstEntry);
  const float lh = enter_quantity(c, QuantityKind::Inductance, 9, kFrequencySecondEntry);

  statement(c, kFrequencyComputeLine);
  const float f = lc_frequency_kilohertz(cf, lh);

  statement(c, kFrequencyResultLine);
  move_cursor(c, 14, 3);
  print_result(c, "El circuito resuena en", f, "KiloHerz");
}

void capacitance_calculation(Console& c) {
  statement(c, kCapacitanceLine);
  set_colours(c, 3, 0);
  move_cursor(c, 4, 3);
  print_text(c, "Calcular la capacidad:", true);
  const float r = enter_quantity(c, QuantityKind::Frequency, 6, kCapacitanceFirstEntry);
  const float lh = enter_quantity(c, QuantityKind::Inductance, 9, kCapacitanceSecondEntry);

  statement(c, kCapacitanceComputeLine);
  float pf = capacitance_picofarads(r, lh);

  statement(c, kCapacitanceResultLine);
  move_cursor(c, 14, 3);
  if (x(pf) > x(9000000.0f)) {
    print_text(c, "Fuera de parametros !!", true);
  } else if (x(pf) > x(999999.0f)) {
    console::clear_arithmetic_flags();
    const float uf = to_single(x(pf) / x(kMillion));
    print_result(c, "El capacitor debe ser de", uf, "microfaradios");
  } else {
    print_result(c, "El Capacitor debe ser de", pf, "picofaradios");
  }
}

void inductance_calculation(Console& c) {
  statement(c, kInductanceLine);
  set_colours(c, 3, 0);
  move_cursor(c, 4, 3);
  print_text(c, "Calcular la inductancia:", true);
  const float r = enter_quantity(c, QuantityKind::Frequency, 6, kInductanceFirstEntry);
  const float cf = enter_quantity(c, QuantityKind::Capacitance, 9, kInductanceSecondEntry);

  statement(c, kInductanceComputeLine);
  const float uh = inductance_microhenries(r, cf);

  statement(c, kInductanceResultLine);
  move_cursor(c, 14, 3);
  if (x(uh) > x(9000000.0f) || x(uh) < x(0.1f)) {
    print_text(c, "Fuera de parametros !!", true);
  } else {
    print_result(c, "El Inductor debe ser de", uh, "microhenrios");
  }
}

}  // namespace calc
