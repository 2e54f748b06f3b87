// The command line: which argument lists run the screen, are answered with the help or the
// version, ask a question (or one per input line) or are usage errors; the texts' form.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "cli/asking.h"
#include "cli/help.h"

namespace {

using Kind = cli::Request::Kind;

using cli_testing::request_for;

struct Case {
  const char* name;
  std::vector<std::string> arguments;  // after argv[0]
  Kind kind;
  const char* calculation = nullptr;  // for a question
  std::vector<const char*> words = {};
  bool terse = false;
};

TEST(CommandLine, WhatEachArgumentListAsksFor) {
  const Case cases[] = {
      {"no arguments", {}, Kind::kScreen},
      {"help", {"--help"}, Kind::kText},
      {"version", {"--version"}, Kind::kText},
      {"help answers whatever else stands there", {"-q", "file", "--help"}, Kind::kText},
      {"help after a question", {"frequency", "1pF", "1uH", "--help"}, Kind::kText},
      {"after -- help is a word", {"--", "--help"}, Kind::kUsageError},
      {"no abbreviations", {"--hel"}, Kind::kUsageError},
      {"case matters", {"--HELP"}, Kind::kUsageError},
      {"-h is help", {"-h"}, Kind::kText},
      {"-h among a question", {"capacitance", "1MHz", "-h", "10uH"}, Kind::kText},
      {"single dash help is unknown", {"-help"}, Kind::kUsageError},
      {"-h is no abbreviation either", {"-hx"}, Kind::kUsageError},
      {"no attached value", {"--help=1"}, Kind::kUsageError},
      {"unknown word", {"x"}, Kind::kUsageError},
      {"empty argument", {""}, Kind::kUsageError},
      {"an option alone", {"-t"}, Kind::kUsageError},
      {"only --", {"--"}, Kind::kUsageError},
      {"names are English, lower case", {"Frequency", "1pF", "1uH"}, Kind::kUsageError},
      {"unknown option among a question", {"frequency", "-x", "1pF", "1uH"}, Kind::kUsageError},
      {"- with a quantity", {"frequency", "-", "1uH"}, Kind::kUsageError},
      {"- twice", {"frequency", "-", "-"}, Kind::kUsageError},
      {"frequency", {"frequency", "100pF", "10uH"}, Kind::kQuestion, "frequency", {"100pF", "10uH"}},
      {"capacitance", {"capacitance", "1MHz", "10uH"}, Kind::kQuestion, "capacitance", {"1MHz", "10uH"}},
      {"inductance terse",
       {"-t", "inductance", "1MHz", "100pF"},
       Kind::kQuestion,
       "inductance",
       {"1MHz", "100pF"},
       true},
      {"options anywhere",
       {"frequency", "100pF", "--terse", "10uH"},
       Kind::kQuestion,
       "frequency",
       {"100pF", "10uH"},
       true},
      {"words are not checked here",
       {"frequency", "a", "b", "c"},
       Kind::kQuestion,
       "frequency",
       {"a", "b", "c"}},
      {"a negative value is no option",
       {"frequency", "-5pF", "-.5uH"},
       Kind::kQuestion,
       "frequency",
       {"-5pF", "-.5uH"}},
      {"after -- a dash word is a value",
       {"frequency", "--", "-t", "1uH"},
       Kind::kQuestion,
       "frequency",
       {"-t", "1uH"}},
      {"lines", {"frequency", "-"}, Kind::kQuestionLines, "frequency"},
      {"terse lines", {"--terse", "inductance", "-"}, Kind::kQuestionLines, "inductance", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cli::Request r = request_for(c.arguments);
    EXPECT_EQ(r.kind, c.kind);
    if (c.kind == Kind::kText) {
      const bool help = std::find(c.arguments.begin(), c.arguments.end(), std::string_view("--version")) ==
                        c.arguments.end();
      EXPECT_EQ(r.text, help ? cli::help_text() : cli::version_text());
    }
    if (c.kind == Kind::kUsageError) {
      EXPECT_EQ(r.text.rfind("sintoverda: ", 0), 0u) << r.text;
      EXPECT_NE(r.text.find("Try 'sintoverda --help'"), std::string::npos) << r.text;
    }
    if (c.calculation == nullptr) continue;
    ASSERT_NE(r.question.calculation, nullptr);
    EXPECT_EQ(cli::calculation_name(*r.question.calculation), c.calculation);
    EXPECT_EQ(r.question.form == cli::AnswerForm::kTerse, c.terse);
    ASSERT_EQ(r.words.size(), c.words.size());
    for (std::size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(r.words[i].text, c.words[i]);
  }
}

// --series takes the next argument, or the text after "=", as the series' name; it asks for the
// standard values next to a capacitance or an inductance, so frequency refuses it.
TEST(CommandLine, SeriesOption) {
  struct SeriesCase {
    std::vector<std::string> arguments;
    const char* series;  // its name, or nullptr for a usage error
    const char* error = "";
  } cases[] = {
      {{"--series", "E12", "capacitance", "1MHz", "10uH"}, "E12"},
      {{"capacitance", "1MHz", "10uH", "--series=e24"}, "E24"},
      {{"-t", "inductance", "--series", "E96", "-"}, "E96"},
      {{"--series", "E6", "--series", "E48", "inductance", "1MHz", "10pF"}, "E48"},
      {{"capacitance", "1MHz", "10uH", "--series"},
       nullptr,
       "--series needs the name of a series: E6, E12, E24, E48 or E96"},
      {{"--series", "E5", "capacitance", "1MHz", "10uH"},
       nullptr,
       "unknown series 'E5' (E6, E12, E24, E48 or E96)"},
      {{"--series=", "capacitance", "1MHz", "10uH"}, nullptr, "unknown series '' (E6, E12, E24, E48 or E96)"},
      {{"--series", "E12", "frequency", "100pF", "10uH"}, nullptr, "frequency answers with a frequency"},
      {{"--", "--series", "E12"}, nullptr, "unknown calculation '--series'"},
  };
  for (const SeriesCase& c : cases) {
    const cli::Request r = request_for(c.arguments);
    SCOPED_TRACE(r.text);
    if (c.series == nullptr) {
      EXPECT_EQ(r.kind, Kind::kUsageError);
      EXPECT_NE(r.text.find(c.error), std::string::npos);
      continue;
    }
    ASSERT_NE(r.question.series, nullptr);
    EXPECT_EQ(r.question.series->name, c.series);
    EXPECT_EQ(r.words.size(), r.kind == Kind::kQuestion ? 2u : 0u);
  }
}

TEST(CommandLine, FirstOfHelpAndVersionDecides) {
  EXPECT_EQ(request_for({"--help", "--version"}).text, cli::help_text());
  EXPECT_EQ(request_for({"--version", "--help"}).text, cli::version_text());
}

TEST(CommandLine, WordsKeepTheirArgumentIndex) {
  const cli::Request r = request_for({"-t", "frequency", "--", "100pF", "10uH"});
  ASSERT_EQ(r.words.size(), 2u);
  EXPECT_EQ(r.words[0].argument, 4);
  EXPECT_EQ(r.words[1].argument, 5);
}

TEST(CommandLine, UsageErrorsNameTheArgumentEscaped) {
  EXPECT_NE(request_for({"--\x1b[2J"}).text.find("unknown option '--\\x1B[2J'"), std::string::npos);
  EXPECT_NE(request_for({"fr\x9b"
                         "equency"})
                .text.find("unknown calculation 'fr\\x9Bequency'"),
            std::string::npos);
}

TEST(CommandLine, EmptyArgumentVector) {
  // A program started with no argv[0] at all (argc 0) still runs the screen.
  const char* argv[] = {nullptr};
  EXPECT_EQ(cli::read_command_line(0, argv).kind, Kind::kScreen);
}

// A release X.Y.Z, or a build between releases: X.Y.Z~git..., X.Y.Z+N.g..., X.Y.Z~unknown.
TEST(CommandLine, VersionIsNameAndThreePartNumber) {
  EXPECT_TRUE(std::regex_match(cli::version_text(),
                               std::regex("sintoverda [0-9]+\\.[0-9]+\\.[0-9]+([~+][0-9A-Za-z.+~]+)?\n")))
      << cli::version_text();
}

TEST(CommandLine, HelpFitsAnEightyColumnTerminal) {
  const std::string help = cli::help_text();
  EXPECT_EQ(help.rfind("Usage: sintoverda", 0), 0u);
  EXPECT_EQ(help.back(), '\n');
  std::size_t start = 0;
  for (std::size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start)) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
  for (const char* shown : {"-h, --help", "--version", "--terse", "-t,", "--series E",
                            "E6, E12, E24, E48 or E96", "sintoverda [-t] frequency CAPACITANCE INDUCTANCE",
                            "sintoverda [-t] [--series E] capacitance FREQUENCY INDUCTANCE",
                            "sintoverda [-t] [--series E] inductance FREQUENCY CAPACITANCE", "CALCULATION -",
                            "pF (0.01 to 9000000), uF (0.001 to 9); also nF, F",
                            "uH (0.1 to 9000000), mH (0.001 to 9000); also nH, H",
                            "kHz (0.018 to 5000000), MHz (0.000018 to 5000); also Hz, GHz", "FROM..TO/STEP",
                            "FROM..TO:N", "100000 rows"})
    EXPECT_NE(help.find(shown), std::string::npos) << shown;
  for (unsigned char ch : help) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << int(ch);
}

}  // namespace
