#include "cli/help.h"

#include <array>
#include <string_view>

#include "cli/command_line.h"
#include "cli/question.h"
#include "cli/standard_values.h"
#include "cli/units.h"
#include "cli/value_range.h"
#include "console/stop.h"

#ifndef SINTOVERDA_VERSION
#error "SINTOVERDA_VERSION must be defined by the build (the project's version)"
#endif

namespace cli {

namespace {

constexpr std::string_view kScreenHelp =
    "Without arguments: a full-screen calculator for LC tuned circuits (its screens\n"
    "are in Spanish). Press the space bar at the title, then choose at the menu:\n"
    "  1  the frequency of a capacitance and an inductance\n"
    "  2  the capacitance for a frequency and an inductance\n"
    "  3  the inductance for a frequency and a capacitance\n"
    "  S  leave\n"
    "Keys come from the terminal, or byte by byte from standard input when it is\n"
    "a file or a pipe (Enter is byte 13; the end of the input ends the program).\n"
    "\n";

constexpr std::string_view kQuestionHelp =
    "With a calculation: its answer on standard output, the line the screen would\n"
    "show, without the screen. Each quantity is a value and its unit:\n";

constexpr std::string_view kQuantityHelp =
    "for example: sintoverda frequency 100pF 10uH. The unit may also be the next\n"
    "argument (100 pF); its letters count in either case; uF and uH may be written\n"
    "with the micro sign. A value in nF, F, nH, H, Hz or GHz is read in the\n"
    "screen's unit with its decimal point moved (100nF as 100000 pF). The two\n"
    "quantities may come in either order.\n"
    "One of them may be a range, FROM..TO/STEP (10pF..365pF/5pF) or FROM..TO:N\n";

// Follows the most rows a range may have.
constexpr std::string_view kLinesHelp =
    " rows.\n"
    "With - in place of the quantities, each line of standard input is one\n"
    "question and each answer one line of standard output; a refused or blank line\n"
    "gets an empty one, and a refusal's message goes to standard error with the\n"
    "line's number.\n"
    "\n"
    "Options:\n"
    "  -t, --terse  print only the number and its unit (5032.9 kHz); a range's rows\n"
    "               and standard values as columns separated by tabs\n"
    "  --series E   after a capacitance or an inductance: the standard values of\n"
    "               the series E next to it, each with the frequency it gives\n";

constexpr std::string_view kTextOptionsHelp =
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n";

std::string upper(std::string_view word) {
  std::string text(word);
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

// "  capacitance  pF (0.01 to 9000000), uF (0.001 to 9); also nF, F"
std::string units_line(calc::QuantityKind kind) {
  std::string line = "  ";
  line += kind_name(kind).word;
  line.append(15 - line.size(), ' ');
  std::string others;
  bool first = true;
  for (const SpelledUnit& u : kSpelledUnits) {
    if (u.kind != kind) continue;
    if (u.shift != 0) {
      others += (others.empty() ? "; also " : ", ") + std::string(u.symbol);
      continue;
    }
    if (!first) line += ", ";
    first = false;
    line += std::string(u.symbol) + " (" + range_text(u) + ")";
  }
  return line + others + "\n";
}

std::string usage_lines() {
  std::string text = "Usage: sintoverda\n";
  for (const calc::Calculation& calc : calc::kCalculations) {
    text += "       sintoverda [-t] ";
    if (answer_kind(calc) != calc::QuantityKind::kFrequency) text += "[--series E] ";
    text += std::string(calculation_name(calc)) + " " + upper(kind_name(calc.first).word) + " " +
            upper(kind_name(calc.second).word) + "\n";
  }
  text += "       sintoverda [-t] [--series E] CALCULATION -\n";
  text += "       sintoverda -h | --help | --version\n\n";
  return text;
}

struct StatusLine {
  int status;
  std::string_view meaning;
};

constexpr std::array<StatusLine, 6> kAnswerStatuses = {{
    {0, "answered (every line, with -)"},
    {kUsageStatus, "a missing, extra or unknown argument"},
    {kRefusedStatus, "a quantity refused: its unit, its number or its range"},
    {kOutOfRangeStatus, "a result outside the range shown (Fuera de parametros !!)"},
    {console::kOverflow, "Overflow: a value too large"},
    {console::kTypeMismatch, "Type mismatch: a type character that does not fit the value"},
}};

std::string status_lines() {
  std::string text = "Exit status of an answer (with -, that of the first refused line):\n";
  for (const StatusLine& s : kAnswerStatuses) {
    std::string number = std::to_string(s.status);
    number.resize(4, ' ');
    text += "  " + number + std::string(s.meaning) + "\n";
  }
  return text + "The manual page sintoverda(1) lists every key and exit status.\n";
}

}  // namespace

std::string version_text() {
  return std::string("sintoverda ") + SINTOVERDA_VERSION + "\n";
}

std::string help_text() {
  std::string text = usage_lines();
  text += kScreenHelp;
  text += kQuestionHelp;
  for (const calc::Quantity& q : calc::kQuantities) text += units_line(q.kind);
  text += kQuantityHelp;
  text += "(N values spread evenly): one row for each value, at most " + std::to_string(kMostRows);
  text += kLinesHelp;
  text += "               (" + series_names() + ")\n";
  text += kTextOptionsHelp;
  text += status_lines();
  return text;
}

}  // namespace cli
