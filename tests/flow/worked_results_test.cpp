// Every worked result of the README, asked on the command line, is the figure the full-screen
// program shows on row 14 for the same two values typed on its screen.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calc/quantity.h"
#include "flow/command_line.h"
#include "flow/one_shot.h"
#include "support/fake_host.h"
#include "support/screen_text.h"
#include "support/whole_program.h"

namespace {

struct Row {
  std::string command;  // "sintoverda frequency 100pF 10uH"
  std::string prints;   // the answer, or the message of a refusal
  std::string terse;    // the answer with -t; "the same" for a refusal
  int status = 0;       // 0, or the status a refusal states
};

// The rows of the table under "### Worked results".
std::vector<Row> readme_rows() {
  std::ifstream file(SINTOVERDA_README);
  std::stringstream text;
  text << file.rdbuf();
  const std::string readme = text.str();
  const std::size_t start = readme.find("### Worked results");
  const std::size_t end = readme.find("\n\n", readme.find("| Command", start));
  std::vector<Row> rows;
  if (start == std::string::npos || end == std::string::npos) return rows;
  const std::regex line_form(
      R"(\| `(sintoverda [^`]*)` \| `([^`]*)`( \(standard error, status (\d+)\))? \| `?([^`|]*)`? \|)");
  std::istringstream lines(readme.substr(start, end - start));
  for (std::string line; std::getline(lines, line);) {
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

struct Streams : flow::AnswerSink {
  void answer(std::string_view line) override { out += std::string(line) + "\n"; }
  void refusal(std::string_view line) override { err += std::string(line) + "\n"; }
  std::string out;
  std::string err;
  int status = -1;
};

// The command run through the command line's own path, with -t in front if terse.
Streams ask(const std::string& command, bool terse) {
  std::vector<std::string> words;
  std::istringstream split(command);
  for (std::string w; split >> w;) words.push_back(w);
  if (terse) words.insert(words.begin() + 1, "-t");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  const flow::Request request = flow::read_command_line(static_cast<int>(words.size()), argv.data());
  Streams s;
  EXPECT_EQ(request.kind, flow::Request::Kind::kQuestion) << command;
  if (request.kind == flow::Request::Kind::kQuestion) s.status = flow::answer_arguments(request, s);
  return s;
}

// The same two values typed on the screen: the menu key, then for each quantity in the order
// the screen asks for them the unit's letter, the value and Enter. Row 14 from column 3.
std::string screen_line(const std::string& command) {
  std::istringstream split(command);
  std::string program, name, a, b;
  split >> program >> name >> a >> b;
  const calc::Calculation* calc = flow::calculation_named(name);
  if (calc == nullptr) return "no calculation " + name;
  const std::string menu_keys[] = {"1", "2", "3"};
  std::string typed[2];
  for (const std::string& word : {a, b}) {
    const std::size_t unit_at = word.find_first_not_of("0123456789.");
    const std::optional<calc::UnitOf> unit = calc::unit_for_symbol(word.substr(unit_at));
    if (!unit) return "no unit in " + word;
    typed[unit->quantity->kind == calc->first ? 0 : 1] = unit->unit->upper + word.substr(0, unit_at) + "\r";
  }
  testing_support::FakeHost host;
  const std::string keys = " " + menu_keys[static_cast<int>(calc->kind)] + typed[0] + typed[1];
  return testing_support::trimmed_cells(testing_support::run_on_keys(host, keys), 14, 3);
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

}  // namespace
