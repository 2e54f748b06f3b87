// The three calculations as a user runs them in a terminal: every worked result read back from
// the terminal's row 14, the refusals of out-of-range values, the decimal comma, the stop at a
// value too large, and a whole session of several calculations through a pipe.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace e2e {
namespace {

struct WorkedRow {
  const char* name;
  const char* menu;     // menu key
  const char* keys;     // unit letter, value, Enter; twice
  const char* heading;  // row 4 from column 3
  const char* first;    // row 7 from column 3 once accepted
  const char* second;   // row 10 from column 3 once accepted
  const char* result;   // row 14 from column 3
};

const WorkedRow kWorked[] = {
    // LC frequency
    {"F_100pF_10uH", "1", "P100\rU10\r", "Calcular la frecuencia:", "Entre el valor = 100     picofaradios",
     "Entre el valor = 10      microhenrios", "El circuito resuena en 5032.9 KiloHerz"},
    {"F_470pF_2u2H", "1", "p470\ru2.2\r", "Calcular la frecuencia:", "Entre el valor = 470     picofaradios",
     "Entre el valor = 2.2     microhenrios", "El circuito resuena en 4949.4 KiloHerz"},
    {"F_365pF_250uH", "1", "P365\rU250\r", "Calcular la frecuencia:", "Entre el valor = 365     picofaradios",
     "Entre el valor = 250     microhenrios", "El circuito resuena en 526.8 KiloHerz"},
    {"F_1uF_1mH", "1", "u1\rm1\r", "Calcular la frecuencia:", "Entre el valor = 1       microfaradios",
     "Entre el valor = 1       milihenrios", "El circuito resuena en 5 KiloHerz"},
    {"F_smallest", "1", "p0.01\rm0.001\r", "Calcular la frecuencia:", "Entre el valor = 0.01    picofaradios",
     "Entre el valor = 0.001   milihenrios", "El circuito resuena en 1591551 KiloHerz"},
    {"F_largest", "1", "U9\rM9000\r", "Calcular la frecuencia:", "Entre el valor = 9       microfaradios",
     "Entre el valor = 9000    milihenrios", "El circuito resuena en 0 KiloHerz"},
    // Capacitance for a frequency
    {"C_1MHz_10uH", "2", "M1\rU10\r", "Calcular la capacidad:", "Entre el valor = 1       Megaherz",
     "Entre el valor = 10      microhenrios", "El Capacitor debe ser de 2533 picofaradios"},
    {"C_455kHz_1mH", "2", "K455\rm1\r", "Calcular la capacidad:", "Entre el valor = 455     Kiloherz",
     "Entre el valor = 1       milihenrios", "El Capacitor debe ser de 122.3 picofaradios"},
    {"C_7MHz_2u2H", "2", "M7\ru2.2\r", "Calcular la capacidad:", "Entre el valor = 7       Megaherz",
     "Entre el valor = 2.2     microhenrios", "El Capacitor debe ser de 234.9 picofaradios"},
    {"C_1kHz_25m33H", "2", "k1\rm25.33\r", "Calcular la capacidad:", "Entre el valor = 1       Kiloherz",
     "Entre el valor = 25.33   milihenrios", "El capacitor debe ser de 1.000013 microfaradios"},
    {"C_0k5Hz_100mH", "2", "K0.5\rm100\r", "Calcular la capacidad:", "Entre el valor = 0.5     Kiloherz",
     "Entre el valor = 100     milihenrios", "El capacitor debe ser de 1.013214 microfaradios"},
    {"C_out_of_range", "2", "K1\rM1\r", "Calcular la capacidad:", "Entre el valor = 1       Kiloherz",
     "Entre el valor = 1       milihenrios", "Fuera de parametros !!"},
    {"C_rounds_to_zero", "2", "M5000\rM9000\r", "Calcular la capacidad:", "Entre el valor = 5000    Megaherz",
     "Entre el valor = 9000    milihenrios", "El Capacitor debe ser de 0 picofaradios"},
    // Inductance for a frequency
    {"L_1MHz_100pF", "3", "M1\rP100\r", "Calcular la inductancia:", "Entre el valor = 1       Megaherz",
     "Entre el valor = 100     picofaradios", "El Inductor debe ser de 253.3 microhenrios"},
    {"L_455kHz_470pF", "3", "K455\rP470\r", "Calcular la inductancia:", "Entre el valor = 455     Kiloherz",
     "Entre el valor = 470     picofaradios", "El Inductor debe ser de 260.3 microhenrios"},
    {"L_7MHz_100pF", "3", "M7\rp100\r", "Calcular la inductancia:", "Entre el valor = 7       Megaherz",
     "Entre el valor = 100     picofaradios", "El Inductor debe ser de 5.1 microhenrios"},
    {"L_100kHz_0u1F", "3", "k100\ru0.1\r", "Calcular la inductancia:", "Entre el valor = 100     Kiloherz",
     "Entre el valor = 0.1     microfaradios", "El Inductor debe ser de 25.3 microhenrios"},
    {"L_below_range", "3", "M5000\rU9\r", "Calcular la inductancia:", "Entre el valor = 5000    Megaherz",
     "Entre el valor = 9       microfaradios", "Fuera de parametros !!"},
    {"L_above_range", "3", "K0.018\rP0.01\r", "Calcular la inductancia:", "Entre el valor = 0.018   Kiloherz",
     "Entre el valor = 0.01    picofaradios", "Fuera de parametros !!"},
};

class WorkedResult : public testing::TestWithParam<WorkedRow> {};

TEST_P(WorkedResult, ShowsItsResultLineOnRow14) {
  const WorkedRow& w = GetParam();
  PtySession s;
  reach_menu(s);
  s.type(w.menu);
  ASSERT_TRUE(s.wait_for_text(4, 3, w.heading)) << s.view().dump();
  s.type(w.keys);
  ASSERT_TRUE(s.wait_for_text(22, 2, "- Continuar / Salir < C/S > ")) << s.view().dump();
  EXPECT_EQ(s.view().text(14, 3, static_cast<int>(code_points(w.result).size()) + 2),
            std::string(w.result) + "  ");
  EXPECT_EQ(s.view().text(7, 3, static_cast<int>(code_points(w.first).size())), w.first);
  EXPECT_EQ(s.view().text(10, 3, static_cast<int>(code_points(w.second).size())), w.second);
  EXPECT_EQ(s.view().cell(14, 3).fg, kLightGrey);
  EXPECT_EQ(s.view().cell(22, 2).fg, kCyan);
  // "c" goes back to the menu, "s" from there leaves.
  s.type("c");
  ASSERT_TRUE(s.wait_for_text(9, 3, " Salir       < S >")) << s.view().dump();
  EXPECT_TRUE(s.view().row_is_blank(14));
  s.type("s");
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(0));
}

INSTANTIATE_TEST_SUITE_P(EveryWorkedRow, WorkedResult, testing::ValuesIn(kWorked),
                         [](const auto& info) { return std::string(info.param.name); });

// Out-of-range values are blanked and asked for again on the same row, the label now light grey;
// limits are inclusive.
struct RefusalCase {
  const char* name;
  const char* menu;
  const char* letter;
  const char* refused;   // typed first, refused
  const char* accepted;  // typed next, accepted
  const char* unit_name;
  const char* next_prompt;  // row 9 from column 3 once accepted
};

constexpr const char* kAskInductance = "Inductancia en Mili/Micro (M/U) ?";
constexpr const char* kAskCapacitance = "Capacidad en Micro/Pico   (U/P) ?";

const RefusalCase kRefusals[] = {
    {"BelowPicofarads", "1", "P", "0.009", "0.01", "picofaradios", kAskInductance},
    {"AboveMicrofarads", "1", "u", "9.5", "9", "microfaradios", kAskInductance},
    {"HundredIsNoMicrofaradValue", "1", "U", "100", "0.001", "microfaradios", kAskInductance},
    {"Zero", "3", "k", "0", "0.018", "Kiloherz", kAskCapacitance},
    {"Empty", "2", "M", "", "5000", "Megaherz", kAskInductance},
    {"NotANumber", "1", "p", "abc", "9000000", "picofaradios", kAskInductance},
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, BlanksTheValueAndAsksAgainInLightGrey) {
  const RefusalCase& r = GetParam();
  PtySession s;
  reach_menu(s);
  s.type(std::string(r.menu) + "x1" + r.letter);
  ASSERT_TRUE(s.wait_for_text(7, 3, "Entre el valor =")) << s.view().dump();
  EXPECT_EQ(s.view().cell(7, 3).fg, kCyan);
  s.type(std::string(r.refused) + "\r");
  ASSERT_TRUE(s.wait_until([](const TerminalView& v) { return v.cell(7, 3).fg == kLightGrey; }))
      << s.view().dump();
  EXPECT_EQ(s.view().text(7, 3), "Entre el valor =" + std::string(62, ' ')) << s.view().dump();
  EXPECT_EQ(s.view().cursor_row(), 7);
  EXPECT_EQ(s.view().cursor_column(), 20);
  EXPECT_TRUE(s.view().row_is_blank(9));
  s.type(std::string(r.accepted) + "\r");
  ASSERT_TRUE(s.wait_for_text(7, 28, r.unit_name)) << s.view().dump();
  EXPECT_TRUE(s.wait_for_text(9, 3, r.next_prompt)) << s.view().dump();
}

INSTANTIATE_TEST_SUITE_P(Values, Refusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecimalComma, LeavesRedoFromStartUnderTheSecondPrompt) {
  PtySession s;
  reach_menu(s);
  s.type("1P1,5\r");
  ASSERT_TRUE(s.wait_for_text(9, 1, "Redo from start")) << s.view().dump();
  EXPECT_EQ(s.view().cursor_row(), 10);
  EXPECT_EQ(s.view().cursor_column(), 2);
  s.type("100\rU10\r");
  ASSERT_TRUE(s.wait_for_text(14, 3, "El circuito resuena en 5032.9 KiloHerz")) << s.view().dump();
  EXPECT_EQ(s.view().text(9, 1, 35), std::string("Re") + kAskInductance);
  EXPECT_EQ(s.view().text(7, 28, 12), "picofaradios");
}

TEST(ValueTooLarge, StopsWithTheReportNamingItsEntryLine) {
  PtySession s(with_shell_screen());
  reach_menu(s);
  s.type("1P1E39\r");
  ASSERT_TRUE(s.wait_for_text(9, 1, "Overflow in line 1042 of module SINTO    at address "))
      << s.view().dump();
  ASSERT_TRUE(s.wait_for_text(11, 1, "Hit any key to return to system")) << s.view().dump();
  answer_key_prompt(s);
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(6));
  expect_given_back(s);
}

TEST(PipedSession, SeveralCalculationsThenLeave) {
  const PipedRun run = run_piped(" 1P100\rU10\rc2k1\rm25.33\rC3M7\rp100\rc1u1\rm1\rs");
  EXPECT_EQ(run.status, ExitStatus::of_code(0));
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
}

}  // namespace
}  // namespace e2e
