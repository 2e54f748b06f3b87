// The three calculations run headless through the whole program: every worked result, the result
// line on row 14 to the cell, the quantity entries' refusals and Redo from start, and the stops
// naming their entry line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/fake_host.h"
#include "support/screen_text.h"
#include "support/whole_program.h"

namespace {

using testing_support::cells;
using testing_support::FakeHost;
using testing_support::run_on_keys;
using testing_support::trimmed_cells;

// Title, menu key, then the two quantities (unit letter, value, Enter each), stopping at the
// continue prompt; the script's end then ends the run.
void run_calculation(FakeHost& host, const std::string& menu_key, const std::string& keys) {
  run_on_keys(host, " " + menu_key + keys);
}

struct Worked {
  const char* keys;  // unit letter, value, Enter; twice
  float stored;      // the single the result rounds down to, before any microfarad division
  const char* line;  // row 14 from column 3, trailing blanks removed
};

void expect_rows(const FakeHost& host, const Worked& w, const char* heading) {
  const console::Screen& s = host.display.last;
  EXPECT_EQ(trimmed_cells(s, 4), std::string("  ") + heading);
  EXPECT_EQ(trimmed_cells(s, 14), std::string("  ") + w.line);
  EXPECT_EQ(trimmed_cells(s, 22), " - Continuar / Salir < C/S >");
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
      EXPECT_NE(trimmed_cells(s, 9), "");  // the second quantity's prompt is up
    } else {
      EXPECT_EQ(trimmed_cells(s, 7), "  Entre el valor =");
      EXPECT_EQ(s.at(7, 3).attribute, 7);  // printed again in light grey
      EXPECT_EQ(trimmed_cells(s, 9), "");
    }
  }
}

TEST(QuantityEntry, ALongRefusedEntryLeavesItsTailVisible) {
  FakeHost host;
  run_calculation(host, "1", "P12345678901234\r");
  EXPECT_EQ(trimmed_cells(host.display.last, 7), "  Entre el valor =          01234");
}

TEST(QuantityEntry, DecimalCommaBringsRedoFromStartUnderTheSecondPrompt) {
  FakeHost host;
  run_calculation(host, "1", "P1,5\r100\rU10\r");
  const console::Screen& s = host.display.last;
  EXPECT_EQ(trimmed_cells(s, 7), "  Entre el valor = 1,5     picofaradios");
  EXPECT_EQ(trimmed_cells(s, 9), "ReInductancia en Mili/Micro (M/U) ?");
  // The retyped 100 stood on row 10 from column 2; the second label covers it from column 3.
  EXPECT_EQ(trimmed_cells(s, 10), " 1Entre el valor = 10      microhenrios");
  EXPECT_EQ(trimmed_cells(s, 14), "  El circuito resuena en 5032.9 KiloHerz");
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
