// Every worked result of the README, asked on the command line, is the figure the full-screen
// program shows on row 14 for the same two values typed on its screen; and so is every example of
// its table of units, a value in a unit the screen does not have against the same quantity typed
// in the screen's unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calc/quantity.h"
#include "cli/asking.h"
#include "cli/command_line.h"
#include "cli/on_screen.h"
#include "cli/question.h"
#include "cli/units.h"

namespace {

struct Row {
  std::string command;  // "sintoverda frequency 100pF 10uH"
  std::string prints;   // the answer, or the message of a refusal
  std::string terse;    // the answer with -t; "the same" for a refusal
  int status = 0;       // 0, or the status a refusal states
};

std::string readme_text() {
  std::ifstream file(SINTOVERDA_README);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The lines of the table that follows the heading, up to the blank line after it.
std::vector<std::string> table_lines(const std::string& heading) {
  const std::string readme = readme_text();
  const std::size_t start = readme.find(heading);
  const std::size_t end = readme.find("\n\n", readme.find("\n|", start));
  std::vector<std::string> lines;
  if (start == std::string::npos || end == std::string::npos) return lines;
  std::istringstream in(readme.substr(start, end - start));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("|", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The rows of the table under "### Worked results".
std::vector<Row> readme_rows() {
  std::vector<Row> rows;
  const std::regex line_form(
      R"(\| `(sintoverda [^`]*)` \| `([^`]*)`( \(standard error, status (\d+)\))? \| `?([^`|]*)`? \|)");
  for (const std::string& line : table_lines("### Worked results")) {
    std::smatch m;
    if (line.rfind("| `", 0) != 0) continue;  // the header and its rule
    if (!std::regex_match(line, m, line_form)) {
      ADD_FAILURE() << "a row of the worked results that is not read: " << line;
      continue;
    }
    rows.push_back(Row{m[1], m[2], m[5], m[4].matched ? std::stoi(m[4]) : 0});
  }
  return rows;
}

struct Streams : cli_testing::StreamsSink {
  int status = -1;
};

// The command run through the command line's own path, with -t in front if terse.
Streams ask(const std::string& command, bool terse) {
  std::vector<std::string> arguments;
  std::istringstream split(command);
  std::string program;
  split >> program;
  if (terse) arguments.push_back("-t");
  for (std::string w; split >> w;) arguments.push_back(w);
  const cli::Request request = cli_testing::request_for(arguments);
  Streams s;
  EXPECT_EQ(request.kind, cli::Request::Kind::kQuestion) << command;
  if (request.kind == cli::Request::Kind::kQuestion)
    s.status = cli::answer_arguments(request.question, request.words, s);
  return s;
}

// The same two values typed on the screen: for each quantity, in the order the screen asks for
// them, the unit's letter and the value.
std::string screen_line(const std::string& command) {
  std::istringstream split(command);
  std::string program, name, a, b;
  split >> program >> name >> a >> b;
  const calc::Calculation* calc = cli::calculation_named(name);
  if (calc == nullptr) return "no calculation " + name;
  cli_testing::Typed typed[2];
  for (const std::string& word : {a, b}) {
    const std::size_t unit_at = word.find_first_not_of("0123456789.");
    const std::optional<calc::UnitOf> unit = calc::unit_for_symbol(word.substr(unit_at));
    if (!unit) return "no unit in " + word;
    typed[unit->quantity->kind == calc->first ? 0 : 1] = {unit->unit->upper, word.substr(0, unit_at)};
  }
  return cli_testing::screen_answer(calc->kind, typed[0], typed[1]);
}

TEST(WorkedResults, EveryRowOfTheReadmeOnTheCommandLineAndOnTheScreen) {
  const std::vector<Row> rows = readme_rows();
  ASSERT_FALSE(rows.empty()) << "no table under ### Worked results in " << SINTOVERDA_README;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    const Streams plain = ask(row.command, false);
    const Streams terse = ask(row.command, true);
    const std::string screen = screen_line(row.command);
    if (row.status == 0) {
      EXPECT_EQ(plain.status, 0);
      EXPECT_EQ(plain.out, row.prints + "\n");
      EXPECT_EQ(terse.out, row.terse + "\n");
      EXPECT_EQ(plain.err + terse.err, "");
      EXPECT_EQ(screen, row.prints);
      // The terse figure is the screen's: the number between the label and the unit name.
      const std::string figure = row.terse.substr(0, row.terse.find(' '));
      EXPECT_NE(screen.find(" " + figure + " "), std::string::npos) << screen;
    } else {
      EXPECT_EQ(plain.status, row.status);
      EXPECT_EQ(terse.status, row.status);
      EXPECT_EQ(plain.out + terse.out, "");
      EXPECT_EQ(plain.err, "sintoverda: " + row.prints + "\n");
      EXPECT_EQ(terse.err, plain.err);
      EXPECT_EQ(screen, row.prints);
    }
  }
}

// Each example of the table under "### Units", "`4.7nF` as `4700` pF": the value asked on the
// command line, and the same quantity typed on the screen in its unit, with another quantity
// fixed for each kind.
TEST(WorkedResults, EveryUnitOfTheReadmeIsReadAsTheScreenReadsTheSameQuantity) {
  const std::regex example(R"(`([^`]+)` as `([^`]+)` (\w+) \|$)");
  std::vector<std::string> shown;
  for (const std::string& line : table_lines("### Units")) {
    std::smatch m;
    if (!std::regex_search(line, m, example)) continue;
    SCOPED_TRACE(line);
    const std::string written = m[1];
    const std::optional<calc::UnitOf> screen = calc::unit_for_symbol(m[3].str());
    ASSERT_TRUE(screen.has_value());
    const cli_testing::Typed typed{screen->unit->upper, m[2]};
    const calc::QuantityKind kind = screen->quantity->kind;
    cli::Reply r;
    std::string on_screen;
    if (kind == calc::QuantityKind::kFrequency) {
      r = cli_testing::ask(calc::CalculationKind::kCapacitance, {written, "1mH"});
      on_screen = cli_testing::screen_answer(calc::CalculationKind::kCapacitance, typed, {'M', "1"});
    } else if (kind == calc::QuantityKind::kCapacitance) {
      r = cli_testing::ask(calc::CalculationKind::kFrequency, {written, "10uH"});
      on_screen = cli_testing::screen_answer(calc::CalculationKind::kFrequency, typed, {'U', "10"});
    } else {
      r = cli_testing::ask(calc::CalculationKind::kFrequency, {"100pF", written});
      on_screen = cli_testing::screen_answer(calc::CalculationKind::kFrequency, {'P', "100"}, typed);
    }
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.text, on_screen);
    shown.push_back(written);
  }
  // An example for each unit the screen does not have.
  for (const cli::SpelledUnit& u : cli::kSpelledUnits) {
    if (u.shift == 0) continue;
    const bool found = std::any_of(shown.begin(), shown.end(), [&](const std::string& w) {
      return w.size() > u.symbol.size() && w.substr(w.size() - u.symbol.size()) == u.symbol &&
             std::isdigit(static_cast<unsigned char>(w[w.size() - u.symbol.size() - 1]));
    });
    EXPECT_TRUE(found) << "no example of " << u.symbol;
  }
}

}  // namespace
