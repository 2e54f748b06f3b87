// The benchmarks' standard workload: n frequency calculations (menu key 1) with capacitances
// 100.0 to 199.9 pF and 10 uH, as the program's keys, as question lines for its command line and
// as the same questions for GNU units.
#pragma once

#include <string>

namespace bench {

// The capacitance of calculation i in picofarads.
inline std::string capacitance(int i) {
  return std::to_string(100 + (i / 10) % 100) + "." + std::to_string(i % 10);
}

// The keys of one calculation from the menu back to the menu.
inline std::string calculation_keys(int i) {
  return "1P" + capacitance(i) + "\rU10\rc";
}

// A space for the title, n calculations, and "s" to leave.
inline std::string program_keys(int n) {
  std::string keys = " ";
  for (int i = 0; i < n; ++i) keys += calculation_keys(i);
  return keys + "s";
}

// The same n questions for the program's command line (`sintoverda -t frequency -`), one a line.
inline std::string question_lines(int n) {
  std::string lines;
  for (int i = 0; i < n; ++i) lines += capacitance(i) + "pF 10uH\n";
  return lines;
}

// The same frequencies for `units --terse`, rounded down to 0.1 kHz as the program does, with
// its constant for 2 pi: one question line and one answer-unit line each.
inline std::string units_questions(int n) {
  std::string questions;
  for (int i = 0; i < n; ++i)
    questions += "floor(10 / (6.28318 sqrt(" + capacitance(i) + " pF 10 uH) kHz)) / 10\n1\n";
  return questions;
}

}  // namespace bench
