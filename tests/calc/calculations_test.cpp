// The three calculations run headless through the whole program: every worked result, the stored
// single of each, the result line on row 14 to the cell, and the stops naming their entry line.
#include "calc/calculations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "calc/quantity.h"
#include "console/start_program.h"
#include "flow/program_flow.h"
#include "support/fake_host.h"
#include "support/screen_text.h"

namespace {

using testing_support::FakeHost;

using testing_support::cells;

// Row text with its trailing blanks removed.
std::string row_text(const console::Screen& s, int row) {
  std::string text = cells(s, row, 1, 80);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Title, menu key, then the two quantities (unit letter, value, Enter each), stopping at the
// continue prompt; the script's end then ends the run.
FakeHost& run_calculation(FakeHost& host, const std::string& menu_key, const std::string& keys) {
  host.keys.type(" " + menu_key + keys);
  console::start_program(host.console, flow::start);
  return host;
}

std::uint32_t bits(float value) {
  std::uint32_t b;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

struct Worked {
  const char* keys;  // unit letter, value, Enter; twice
  float stored;      // the single the result rounds down to, before any microfarad division
  const char* line;  // row 14 from column 3, trailing blanks removed
};

void expect_rows(const FakeHost& host, const Worked& w, const char* heading) {
  const console::Screen& s = host.display.last;
  EXPECT_EQ(row_text(s, 4), std::string("  ") + heading);
  EXPECT_EQ(row_text(s, 14), std::string("  ") + w.line);
  EXPECT_EQ(row_text(s, 22), " - Continuar / Salir < C/S >");
  for (int col = 3; col <= 3 + static_cast<int>(std::strlen(w.line)); ++col) {
    EXPECT_EQ(s.at(14, col).attribute, 7) << col;
  }
}

TEST(LcFrequency, WorkedResults) {
  const Worked table[] = {
      {"P100\rU10\r", 5032.9f, "El circuito resuena en 5032.9 KiloHerz"},
      {"p470\ru2.2\r", 4949.4f, "El circuito resuena en 4949.4 KiloHerz"},
      {"P365\rU250\r", 526.8f, "El circuito resuena en 526.8 KiloHerz"},
      {"u1\rm1\r", 5.0f, "El circuito resuena en 5 KiloHerz"},
      {"p0.01\rm0.001\r", 1591550.75f, "El circuito resuena en 1591551 KiloHerz"},
      {"U9\rM9000\r", 0.0f, "El circuito resuena en 0 KiloHerz"},
  };
  for (const Worked& w : table) {
    SCOPED_TRACE(w.keys);
    FakeHost host;
    run_calculation(host, "1", w.keys);
    expect_rows(host, w, "Calcular la frecuencia:");
  }
}

TEST(CapacitanceForAFrequency, WorkedResults) {
  const Worked table[] = {
      {"M1\rU10\r", 2533.0f, "El Capacitor debe ser de 2533 picofaradios"},
      {"K455\rm1\r", 122.3f, "El Capacitor debe ser de 122.3 picofaradios"},
      {"M7\ru2.2\r", 234.9f, "El Capacitor debe ser de 234.9 picofaradios"},
      {"k1\rm25.33\r", 1000013.3125f, "El capacitor debe ser de 1.000013 microfaradios"},
      {"K0.5\rm100\r", 1013213.5f, "El capacitor debe ser de 1.013214 microfaradios"},
      {"K1\rM1\r", 25330336.0f, "Fuera de parametros !!"},
      {"M5000\rM9000\r", 0.0f, "El Capacitor debe ser de 0 picofaradios"},
  };
  for (const Worked& w : table) {
    SCOPED_TRACE(w.keys);
    FakeHost host;
    run_calculation(host, "2", w.keys);
    expect_rows(host, w, "Calcular la capacidad:");
  }
}

TEST(InductanceForAFrequency, WorkedResults) {
  const Worked table[] = {
      {"M1\rP100\r", 253.3f, "El Inductor debe ser de 253.3 microhenrios"},
      {"K455\rP470\r", 260.3f, "El Inductor debe ser de 260.3 microhenrios"},
      {"M7\rp100\r", 5.1f, "El Inductor debe ser de 5.1 microhenrios"},
      {"k100\ru0.1\r", 25.3f, "El Inductor debe ser de 25.3 microhenrios"},
      {"M5000\rU9\r", 0.0f, "Fuera de parametros !!"},
      {"K0.018\rP0.01\r", 0.0f, "Fuera de parametros !!"},
  };
  for (const Worked& w : table) {
    SCOPED_TRACE(w.keys);
    FakeHost host;
    run_calculation(host, "3", w.keys);
    expect_rows(host, w, "Calcular la inductancia:");
  }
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

// Limits are inclusive; values outside them, zero, empty and non-numbers are refused and the
// label comes back in light grey on the same row.
TEST(QuantityEntry, RangeTestPerUnit) {
  struct Case {
    const char* menu;
    const char* letter;
    const char* value;
    bool accepted;
    const char* name;
  } table[] = {
      {"1", "P", "0.01", true, "picofaradios"},
      {"1", "P", "0.009", false, ""},
      {"1", "u", "9", true, "microfaradios"},
      {"1", "U", "9.5", false, ""},
      {"1", "P", "9000000", true, "picofaradios"},
      {"1", "P", "100", true, "picofaradios"},
      {"1", "U", "100", false, ""},
      {"1", "P", "0", false, ""},
      {"1", "P", "", false, ""},
      {"1", "P", "abc", false, ""},
      {"1", "P", "-5", false, ""},
      {"2", "K", "0.018", true, "Kiloherz"},
      {"2", "m", "5000", true, "Megaherz"},
      {"2", "M", "5000.1", false, ""},
      {"2", "M", "0.000018", true, "Megaherz"},
      {"2", "k", "5000000", true, "Kiloherz"},
  };
  for (const Case& t : table) {
    SCOPED_TRACE(std::string(t.menu) + t.letter + t.value);
    FakeHost host;
    run_calculation(host, t.menu, std::string("x1") + t.letter + t.value + "\r");
    const console::Screen& s = host.display.last;
    if (t.accepted) {
      EXPECT_EQ(cells(s, 7, 28, 27 + static_cast<int>(std::strlen(t.name))), t.name);
      EXPECT_EQ(s.at(7, 3).attribute, 3);  // the label is still the first one, in cyan
      EXPECT_NE(row_text(s, 9), "");       // the second quantity's prompt is up
    } else {
      EXPECT_EQ(row_text(s, 7), "  Entre el valor =");
      EXPECT_EQ(s.at(7, 3).attribute, 7);  // printed again in light grey
      EXPECT_EQ(row_text(s, 9), "");
    }
  }
}

TEST(QuantityEntry, ALongRefusedEntryLeavesItsTailVisible) {
  FakeHost host;
  run_calculation(host, "1", "P12345678901234\r");
  EXPECT_EQ(row_text(host.display.last, 7), "  Entre el valor =          01234");
}

TEST(QuantityEntry, DecimalCommaBringsRedoFromStartUnderTheSecondPrompt) {
  FakeHost host;
  run_calculation(host, "1", "P1,5\r100\rU10\r");
  const console::Screen& s = host.display.last;
  EXPECT_EQ(row_text(s, 7), "  Entre el valor = 1,5     picofaradios");
  EXPECT_EQ(row_text(s, 9), "ReInductancia en Mili/Micro (M/U) ?");
  // The retyped 100 stood on row 10 from column 2; the second label covers it from column 3.
  EXPECT_EQ(row_text(s, 10), " 1Entre el valor = 10      microhenrios");
  EXPECT_EQ(row_text(s, 14), "  El circuito resuena en 5032.9 KiloHerz");
}

// A value that cannot be stored stops the program; the report names the entry's line.
TEST(QuantityEntry, StopsNameTheirEntryLine) {
  struct Case {
    const char* keys;
    int status;
    const char* message;
  } table[] = {
      {"1P1E39\r", 6, "Overflow in line 1042 "},
      {"1P100\rU1E400\r", 6, "Overflow in line 1142 "},
      {"2K2.5%\r", 13, "Type mismatch in line 2022 "},
      {"2K1\rM-1E39\r", 6, "Overflow in line 2222 "},
      {"3K40000%\r", 13, "Type mismatch in line 3020 "},
      {"3K1\rP1E39\r", 6, "Overflow in line 3122 "},
      {"1P12", 62, "Input past end of file in line 1042 "},
      {"3M1\rU", 62, "Input past end of file in line 3122 "},
  };
  for (const Case& t : table) {
    SCOPED_TRACE(t.keys);
    FakeHost host;
    host.outside.stdin_terminal = false;
    host.outside.stdout_terminal = false;
    host.keys.type(std::string(" ") + t.keys).then_end_of_input();
    const int status = console::start_program(host.console, flow::start);
    EXPECT_EQ(status, t.status);
    EXPECT_NE(
        host.outside.standard_output.find(std::string("\r\n") + t.message + "of module SINTO    at address "),
        std::string::npos)
        << host.outside.standard_output;
  }
}

// A whole session through a pipe: several calculations, then leaving with status 0.
TEST(Session, SeveralCalculationsThenLeave) {
  FakeHost host;
  host.outside.stdin_terminal = false;
  host.keys.type(" 1P100\rU10\rc2M1\rU10\rC3M1\rP100\rs").then_end_of_input();
  EXPECT_EQ(console::start_program(host.console, flow::start), 0);
  EXPECT_EQ(host.outside.standard_output, "");
}

}  // namespace

namespace {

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
