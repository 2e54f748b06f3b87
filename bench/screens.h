// The program's waiting states as a terminal shows them, and the keys that lead from one to the
// next, for the benchmarks that drive the program on a pseudo-terminal.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench_support.h"

namespace bench {

// Keys as a terminal sends them.
inline constexpr std::string_view kBreakKeys = "\x1b\x03";  // Ctrl+Alt+C
inline constexpr std::string_view kPauseKeys = "\x1b\x13";  // Ctrl+Alt+S
inline constexpr std::string_view kBackspace = "\x7f";

inline bool at_title(const TerminalView& v) {
  return row_has(v, 10, "S I N T O V E R D A") && row_has(v, 22, "Continuar < SPC >");
}
inline bool at_menu(const TerminalView& v) {
  return row_has(v, 9, " Salir       < S >") && !row_has(v, 22, "Continuar");
}
inline bool at_continue_prompt(const TerminalView& v) {
  return row_has(v, 22, "- Continuar / Salir < C/S > ") && !row_has(v, 6, "Frecuencia  < 1 >");
}
// The capacitance unit prompt of menu key "1".
inline bool at_unit_prompt(const TerminalView& v) {
  return row_has(v, 6, "Capacidad en Micro/Pico   (U/P) ?") && !row_has(v, 7, "Entre el valor =");
}
// Line entry for the capacitance: the label, then the cursor shown in the field.
inline bool at_line_entry(const TerminalView& v) {
  return row_has(v, 7, "Entre el valor =") && v.cursor_visible() && v.cursor_row() == 7;
}
inline bool at_key_prompt(const TerminalView& v) {
  for (int row = 1; row <= 25; ++row)
    if (row_has(v, row, "Hit any key to return to system")) return true;
  return false;
}

// Reads until the state shows; throws when it does not come within 5 s.
inline void expect(PtySession& s, const Condition& state, const char* name) {
  if (s.read_until(state, std::chrono::seconds(5))) return;
  dump(s);
  throw std::runtime_error(std::string("never reached: ") + name);
}

// From the menu, menu key "1": the unit prompt once the calculations are there, otherwise the
// continue prompt straight away. Returns true when the unit prompt came.
inline bool choose_frequency(PtySession& s) {
  s.type("1");
  bool unit_prompt = false;
  const auto came = s.read_until([&unit_prompt](const TerminalView& v) {
    unit_prompt = at_unit_prompt(v);
    return unit_prompt || at_continue_prompt(v);
  });
  if (!came) throw std::runtime_error("menu key 1 led nowhere");
  return unit_prompt;
}

}  // namespace bench
