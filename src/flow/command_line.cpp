/*
 * Turns argv into a Request and builds the help, version and usage-error texts, leaving the
 * printing and the arithmetic to the caller. A first scan looks for --help or --version; failing
 * that, read_command_line sorts the arguments into options and words, and question takes the first
 * word as the calculation. The remaining words stay unparsed: their units and values are checked
 * later, in one_shot.cpp. One table of names serves the parser, the usage lines and the lookups in
 * both directions.
 */
#include "flow/command_line.h"

#include <array>
#include <string_view>

#include "calc/quantity.h"
#include "console/number.h"
#include "console/stop.h"
#include "flow/one_shot.h"
#include "flow/shown_text.h"

#ifndef SINTOVERDA_VERSION
#error "SINTOVERDA_VERSION must be defined by the build (the project's version)"
#endif

namespace flow {

namespace {

struct Named {
  std::string_view name;
  calc::CalculationKind kind;
  std::string_view synopsis;  // its two quantities, in the screen's order
};

// A new row reaches the usage lines and both lookups by itself, but the two error messages in
// question and the texts below spell the three names out by hand.
constexpr std::array<Named, 3> kNames = {{
    {"frequency", calc::CalculationKind::kFrequency, "CAPACITANCE INDUCTANCE"},
    {"capacitance", calc::CalculationKind::kCapacitance, "FREQUENCY INDUCTANCE"},
    {"inductance", calc::CalculationKind::kInductance, "FREQUENCY CAPACITANCE"},
}};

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

// The two examples belong together: 100 pF with 10 uH resonates at 1 / (2 pi sqrt(LC)), about
// 5.0329 MHz, which is the 5032.9 kHz shown under --terse.
constexpr std::string_view kQuantityHelp =
    "for example: sintoverda frequency 100pF 10uH. The unit may also be the next\n"
    "argument (100 pF); its letters count in either case; uF and uH may be written\n"
    "with the micro sign. The two quantities may come in either order. With - in\n"
    "place of them, each line of standard input is one question and each answer\n"
    "one line of standard output; a refused line is reported on standard error\n"
    "with its number, and the run goes on.\n"
    "\n"
    "Options:\n"
    "  -t, --terse  print only the number and its unit (5032.9 kHz)\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n";

// "  capacitance  pF (0.01 to 9000000) or uF (0.001 to 9)"
std::string units_line(const calc::Quantity& q) {
  std::string line = "  ";
  line += kind_name(q.kind).word;
  // Pads to column 15, so "  capacitance" gets two blanks and "  frequency" four. The subtraction
  // is unsigned: a word of more than 13 letters would wrap it to a huge count.
  line.append(15 - line.size(), ' ');
  bool first = true;
  for (const calc::Unit* u : smaller_unit_first(q)) {
    if (!first) line += " or ";
    first = false;
    line += u->symbol;
    line += " (" + range_text(*u) + ")";
  }
  return line + "\n";
}

std::string usage_lines() {
  std::string text = "Usage: sintoverda\n";
  for (const Named& n : kNames) {
    text += "       sintoverda [-t] ";
    text += n.name;
    text += ' ';
    text += n.synopsis;
    text += '\n';
  }
  text += "       sintoverda [-t] CALCULATION -\n";
  text += "       sintoverda --help | --version\n\n";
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
    {kOutOfRangeStatus, "the result lies outside the range shown (Fuera de parametros !!)"},
    {console::kOverflow, "Overflow: a value too large"},
    {console::kTypeMismatch, "Type mismatch: a type character that does not fit the value"},
}};

std::string status_lines() {
  std::string text = "Exit status of an answer (with -, that of the first refused line):\n";
  for (const StatusLine& s : kAnswerStatuses) {
    std::string number = std::to_string(s.status);
    // Pads the number to four characters so that the meanings line up; resize would also cut a
    // longer number.
    number.resize(4, ' ');
    text += "  " + number + std::string(s.meaning) + "\n";
  }
  return text + "The manual page sintoverda(1) lists every key and exit status.\n";
}

bool is_option(std::string_view a) {
  // A lone "-" is no option: it has to reach question as a word, where it stands for standard
  // input.
  if (a.size() < 2 || a[0] != '-') return false;
  // -5pF and -.5pF are values: refused by their range, not taken for options.
  return !((a[1] >= '0' && a[1] <= '9') || a[1] == '.');
}

// Expects the bare message: the program's name, the hint and the line ends are added here. The
// Request is a fresh one, so words and options read so far are dropped.
Request usage_error(const std::string& message) {
  Request r;
  r.kind = Request::Kind::kUsageError;
  r.text = "sintoverda: " + message + "\nTry 'sintoverda --help' for more information.\n";
  return r;
}

// The first of --help and --version, before any "--", answers whatever else stands there.
const char* help_or_version(int argc, const char* const argv[]) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view a(argv[i]);
    // After "--" even "--help" is an ordinary word, in step with the options flag in
    // read_command_line.
    if (a == "--") break;
    if (a == "--help" || a == "--version") return argv[i];
  }
  return nullptr;
}

// Expects the words in argv order with the options already taken out, and keeps the answer form
// set by the caller.
Request question(Request r) {
  if (r.words.empty()) return usage_error("no calculation given (frequency, capacitance or inductance)");
  const Word name = r.words.front();
  r.calculation = calculation_named(name.text);
  if (r.calculation == nullptr) {
    return usage_error("unknown calculation " + shown_text(name.text) +
                       " (frequency, capacitance or inductance)");
  }
  // From here on words holds the quantities alone; each keeps its own argv index, so messages
  // still count from the program's name.
  r.words.erase(r.words.begin());
  r.kind = Request::Kind::kQuestion;
  for (const Word& w : r.words) {
    if (w.text != "-") continue;
    // In "sintoverda frequency - 10uH" two words are left, so the "-" is refused as argument 2.
    if (r.words.size() != 1) {
      return usage_error("argument " + std::to_string(w.argument) + ": - stands alone for both quantities");
    }
    r.kind = Request::Kind::kQuestionLines;
    r.words.clear();
  }
  return r;
}

}  // namespace

// Matches the whole name, case included; nullptr for any other, which question reports as a usage
// error.
const calc::Calculation* calculation_named(std::string_view name) {
  for (const Named& n : kNames) {
    if (n.name == name) return &calc::calculation(n.kind);
  }
  return nullptr;
}

// The inverse of calculation_named; a kind without a row in kNames gives an empty view.
std::string_view calculation_name(const calc::Calculation& calc) {
  for (const Named& n : kNames) {
    if (n.kind == calc.kind) return n.name;
  }
  return {};
}

std::string version_text() {
  return std::string("sintoverda ") + SINTOVERDA_VERSION + "\n";
}

std::string help_text() {
  std::string text = usage_lines();
  text += kScreenHelp;
  text += kQuestionHelp;
  for (const calc::Quantity& q : calc::kQuantities) text += units_line(q);
  text += kQuantityHelp;
  text += status_lines();
  return text;
}

Request read_command_line(int argc, const char* const argv[]) {
  Request r;
  // Runs before any argument is judged, so "sintoverda --bogus --help" prints the help instead of
  // an error.
  if (const char* answer = help_or_version(argc, argv)) {
    r.kind = Request::Kind::kText;
    r.text = std::string_view(answer) == "--help" ? help_text() : version_text();
    return r;
  }
  bool options = true;
  // Tells an empty command line, which starts the screen, from one such as "sintoverda -t", which
  // has no words either but must end as a usage error.
  bool any = false;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view a(argv[i]);
    any = true;
    // Only the first "--" is swallowed; a second one is kept as a word.
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "-t" || a == "--terse")) {
      r.form = AnswerForm::kTerse;
    } else if (options && is_option(a)) {
      return usage_error("unknown option " + shown_text(a));
    } else {
      // The view points into argv without a copy, and i is the number that messages show.
      r.words.push_back(Word{a, i});
    }
  }
  // The untouched Request already has the kind kScreen.
  if (!any) return r;
  return question(std::move(r));
}

}  // namespace flow
