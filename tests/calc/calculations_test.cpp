// The calculations' parts on their own: the stored single of each worked result, the quantity
// table, the units by symbol and the result lines at the edges of their ranges. The calculations
// run through the whole program are in tests/flow.
#include "calc/calculations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "calc/quantity.h"

namespace {

std::uint32_t bits(float value) {
  std::uint32_t b;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

// The computations alone on the base-unit values the entries store, so a failing row names the
// step rather than the screen.
TEST(Computations, StoredSinglesOfTheWorkedTables) {
  const auto base = [](float value, calc::QuantityKind kind, char letter) {
    const calc::Quantity& q = calc::quantity(kind);
    const calc::Unit& u = (letter == q.named.upper) ? q.named : q.other;
    return calc::to_base_unit(value, u);
  };
  using calc::QuantityKind;
  const float pf100 = base(100, QuantityKind::kCapacitance, 'P');
  const float uh10 = base(10, QuantityKind::kInductance, 'U');
  EXPECT_EQ(bits(calc::lc_frequency_kilohertz(pf100, uh10)), bits(5032.9f));
  EXPECT_EQ(bits(calc::lc_frequency_kilohertz(base(0.01f, QuantityKind::kCapacitance, 'P'),
                                              base(0.001f, QuantityKind::kInductance, 'M'))),
            bits(1591550.75f));
  EXPECT_EQ(bits(calc::capacitance_picofarads(base(1, QuantityKind::kFrequency, 'K'),
                                              base(25.33f, QuantityKind::kInductance, 'M'))),
            bits(1000013.3125f));
  EXPECT_EQ(bits(calc::capacitance_picofarads(base(1, QuantityKind::kFrequency, 'K'),
                                              base(1, QuantityKind::kInductance, 'M'))),
            bits(25330336.0f));
  EXPECT_EQ(bits(calc::inductance_microhenries(base(455, QuantityKind::kFrequency, 'K'),
                                               base(470, QuantityKind::kCapacitance, 'P'))),
            bits(260.3f));
  // The largest inductance result lies far outside the shown range.
  EXPECT_GT(calc::inductance_microhenries(base(0.018f, QuantityKind::kFrequency, 'K'),
                                          base(0.01f, QuantityKind::kCapacitance, 'P')),
            7.7E15f);
}

TEST(QuantityTable, ConstantsAreTheNearestSingles) {
  const calc::Quantity& c = calc::quantity(calc::QuantityKind::kCapacitance);
  EXPECT_EQ(c.named.factor, 999999995904.0f);
  EXPECT_LT(static_cast<double>(c.named.lowest), 0.01);
  EXPECT_EQ(c.unit_prompt, "Capacidad en Micro/Pico   (U/P) ?");
  EXPECT_EQ(calc::quantity(calc::QuantityKind::kInductance).unit_prompt, "Inductancia en Mili/Micro (M/U) ?");
  EXPECT_EQ(calc::quantity(calc::QuantityKind::kFrequency).unit_prompt, "Frecuencia en Kilo/Mega   (K/M) ?");
}

// The symbols the command line writes after a value: either case, micro as u, the micro sign or
// the Greek mu; nothing else.
TEST(QuantityTable, UnitsBySymbol) {
  using calc::QuantityKind;
  struct Case {
    const char* text;
    bool found;
    QuantityKind kind;
    char letter;  // the unit's upper-case letter
  } table[] = {
      {"pF", true, QuantityKind::kCapacitance, 'P'},
      {"PF", true, QuantityKind::kCapacitance, 'P'},
      {"uF", true, QuantityKind::kCapacitance, 'U'},
      {"\xC2\xB5"
       "F",
       true, QuantityKind::kCapacitance, 'U'},
      {"\xCE\xBC"
       "f",
       true, QuantityKind::kCapacitance, 'U'},
      {"mH", true, QuantityKind::kInductance, 'M'},
      {"uH", true, QuantityKind::kInductance, 'U'},
      {"\xC2\xB5H", true, QuantityKind::kInductance, 'U'},
      {"kHz", true, QuantityKind::kFrequency, 'K'},
      {"KHZ", true, QuantityKind::kFrequency, 'K'},
      {"MHz", true, QuantityKind::kFrequency, 'M'},
      {"mhz", true, QuantityKind::kFrequency, 'M'},
      {"", false, {}, 0},
      {"F", false, {}, 0},
      {"H", false, {}, 0},
      {"Hz", false, {}, 0},
      {"nF", false, {}, 0},
      {"pF ", false, {}, 0},
      {"\xB5"
       "F",
       false,
       {},
       0},                         // a Latin-1 micro sign, not UTF-8
      {"\xC2\xB5", false, {}, 0},  // the micro sign alone
      {"uuF", false, {}, 0},
      {"\xC2\xB5uF", false, {}, 0},
  };
  for (const Case& t : table) {
    SCOPED_TRACE(t.text);
    const std::optional<calc::UnitOf> u = calc::unit_for_symbol(t.text);
    ASSERT_EQ(u.has_value(), t.found);
    if (!t.found) continue;
    EXPECT_EQ(u->quantity->kind, t.kind);
    EXPECT_EQ(u->unit->upper, t.letter);
  }
}

// The result lines at the edges of their ranges, on the stored singles themselves: the screen
// cannot be made to hit them exactly.
TEST(ResultLines, EdgesOfTheShownRanges) {
  struct Case {
    const char* name;
    calc::ResultLine line;
    const char* text;
    const char* terse;
  } table[] = {
      {"999999 pF stays in picofarads", calc::capacitance_result(999999.0f),
       "El Capacitor debe ser de 999999 picofaradios", "999999 pF"},
      // 999999.0625 / 1E6 is stored as the single 0.99999904632568359375.
      {"just above 999999 pF: microfarads", calc::capacitance_result(std::nextafter(999999.0f, 1E7f)),
       "El capacitor debe ser de .999999 microfaradios", ".999999 uF"},
      {"9000000 pF is 9 microfarads", calc::capacitance_result(9000000.0f),
       "El capacitor debe ser de 9 microfaradios", "9 uF"},
      {"just above 9000000 pF", calc::capacitance_result(std::nextafter(9000000.0f, 1E8f)),
       "Fuera de parametros !!", "Fuera de parametros !!"},
      {"0 pF is shown", calc::capacitance_result(0.0f), "El Capacitor debe ser de 0 picofaradios", "0 pF"},
      {"0.1 uH is shown", calc::inductance_result(0.1f), "El Inductor debe ser de .1 microhenrios", ".1 uH"},
      {"below 0.1 uH", calc::inductance_result(std::nextafter(0.1f, 0.0f)), "Fuera de parametros !!",
       "Fuera de parametros !!"},
      {"0 uH", calc::inductance_result(0.0f), "Fuera de parametros !!", "Fuera de parametros !!"},
      {"9000000 uH is shown", calc::inductance_result(9000000.0f),
       "El Inductor debe ser de 9000000 microhenrios", "9000000 uH"},
      {"above 9000000 uH", calc::inductance_result(std::nextafter(9000000.0f, 1E8f)),
       "Fuera de parametros !!", "Fuera de parametros !!"},
      {"a frequency is always shown", calc::frequency_result(1591550.75f),
       "El circuito resuena en 1591551 KiloHerz", "1591551 kHz"},
  };
  for (const Case& t : table) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(calc::result_text(t.line), t.text);
    EXPECT_EQ(calc::terse_text(t.line), t.terse);
  }
}

}  // namespace
