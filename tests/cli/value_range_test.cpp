// Ranges: the rows' values made by decimal arithmetic on the typed text (inclusive ends, a step
// that does not divide, N values spread evenly, one row, either direction), each row's answer
// the one its value gets asked alone, both layouts, and every refusal: the size, the step, N,
// two ranges, units, values outside their range named in the unit written.
#include "cli/value_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/asking.h"

namespace {

using calc::CalculationKind;
using cli::AnswerForm;
using cli_testing::question_of;

struct Asked {
  int status = -1;
  std::vector<std::string> rows;  // standard output's lines
  std::string err;
};

Asked ask(CalculationKind kind, const std::vector<std::string>& words, AnswerForm form = AnswerForm::kTerse,
          const cli::StandardSeries* series = nullptr) {
  cli_testing::StreamsSink sink;
  Asked a;
  a.status = cli::answer_arguments(question_of(kind, form, series), cli_testing::argument_words(words), sink);
  std::istringstream lines(sink.out);
  for (std::string line; std::getline(lines, line);) a.rows.push_back(line);
  a.err = sink.err;
  return a;
}

// The value column of terse rows: "10 pF".
std::vector<std::string> values_of(const Asked& a) {
  std::vector<std::string> values;
  for (const std::string& row : a.rows) values.push_back(row.substr(0, row.find('\t')));
  return values;
}

// Every row's answer is the one its value gets asked alone with the other quantity.
void expect_rows_answer_alone(CalculationKind kind, const Asked& a, const std::string& other,
                              bool range_first) {
  for (const std::string& row : a.rows) {
    SCOPED_TRACE(row);
    const std::size_t tab = row.find('\t');
    ASSERT_NE(tab, std::string::npos);
    const std::string value = row.substr(0, tab);
    const std::vector<std::string> words =
        range_first ? std::vector<std::string>{value, other} : std::vector<std::string>{other, value};
    const cli::Reply alone = cli_testing::ask(kind, words, AnswerForm::kTerse);
    EXPECT_EQ(row.substr(tab + 1), alone.status == 0 ? alone.text : "Fuera de parametros !!");
  }
}

TEST(Ranges, ByStepTheEndsAreIncludedAndEveryRowIsTheValueTyped) {
  const Asked a = ask(CalculationKind::kFrequency, {"10pF..365pF/5pF", "250uH"});
  EXPECT_EQ(a.status, 0);
  ASSERT_EQ(a.rows.size(), 72u);
  EXPECT_EQ(a.rows.front(), "10 pF\t3183.1 kHz");
  EXPECT_EQ(values_of(a)[69], "355 pF");
  EXPECT_EQ(a.rows.back(), "365 pF\t526.8 kHz");
  EXPECT_EQ(a.err, "");
  expect_rows_answer_alone(CalculationKind::kFrequency, a, "250uH", true);
}

// Tenths: each row is FROM plus a whole number of steps, as a user would type it, never a sum
// accumulated in binary.
TEST(Ranges, DecimalStepsGiveTheDecimalValues) {
  const Asked a = ask(CalculationKind::kFrequency, {"1pF..10pF/0.1pF", "1mH"});
  ASSERT_EQ(a.rows.size(), 91u);
  const std::vector<std::string> values = values_of(a);
  for (int i = 0; i <= 90; ++i) {
    const std::string expected = std::to_string(1 + i / 10) + "." + std::to_string(i % 10) + " pF";
    EXPECT_EQ(values[static_cast<std::size_t>(i)], expected);
  }
  expect_rows_answer_alone(CalculationKind::kFrequency, a, "1mH", true);
}

TEST(Ranges, TheValuesOfEachForm) {
  struct Case {
    CalculationKind kind;
    std::vector<std::string> words;
    std::vector<std::string> values;
  } table[] = {
      // A step that does not divide: the last row is the last value not past TO.
      {CalculationKind::kFrequency,
       {"10pF..365pF/50pF", "250uH"},
       {"10 pF", "60 pF", "110 pF", "160 pF", "210 pF", "260 pF", "310 pF", "360 pF"}},
      // N values spread evenly, rounded to 7 significant digits: 10 + k * 355 / 7.
      {CalculationKind::kFrequency,
       {"10pF..365pF:8", "250uH"},
       {"10 pF", "60.71429 pF", "111.4286 pF", "162.1429 pF", "212.8571 pF", "263.5714 pF", "314.2857 pF",
        "365 pF"}},
      {CalculationKind::kFrequency, {"1..2:5 nF", "250uH"}, {"1 nF", "1.25 nF", "1.5 nF", "1.75 nF", "2 nF"}},
      // Downwards.
      {CalculationKind::kFrequency, {"365pF..10pF/100pF", "250uH"}, {"365 pF", "265 pF", "165 pF", "65 pF"}},
      {CalculationKind::kFrequency, {"2nF..1nF:3", "250uH"}, {"2 nF", "1.5 nF", "1 nF"}},
      // One row.
      {CalculationKind::kFrequency, {"10pF..10pF/5pF", "250uH"}, {"10 pF"}},
      {CalculationKind::kFrequency, {"10pF..12pF/5pF", "250uH"}, {"10 pF"}},
      {CalculationKind::kFrequency, {"10pF..12pF/1E400pF", "250uH"}, {"10 pF"}},
      // Every row has the decimals of FROM and STEP.
      {CalculationKind::kFrequency,
       {"100pF", "1.5uH..3uH/0.25uH"},
       {"1.50 uH", "1.75 uH", "2.00 uH", "2.25 uH", "2.50 uH", "2.75 uH", "3.00 uH"}},
      // The unit on any part, or once at the end; exponents.
      {CalculationKind::kFrequency, {"1..3/1", "nF", "250uH"}, {"1 nF", "2 nF", "3 nF"}},
      {CalculationKind::kFrequency, {"1E1..3E1pF/1E1", "250uH"}, {"10 pF", "20 pF", "30 pF"}},
      // In the other quantity, and in each calculation.
      {CalculationKind::kCapacitance, {"0.5MHz..1.5MHz/0.5MHz", "250uH"}, {"0.5 MHz", "1.0 MHz", "1.5 MHz"}},
      {CalculationKind::kInductance, {"455kHz", "100pF..300pF:3"}, {"100 pF", "200 pF", "300 pF"}},
      {CalculationKind::kCapacitance, {"1GHz..5GHz/2GHz", "100nH"}, {"1 GHz", "3 GHz", "5 GHz"}},
  };
  for (const Case& t : table) {
    SCOPED_TRACE(t.words[0] + " " + t.words[1]);
    const Asked a = ask(t.kind, t.words);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(values_of(a), t.values);
    const bool range_first = t.words[0].find("..") != std::string::npos;
    const std::string other = range_first ? t.words.back() : t.words.front();
    if (t.words.size() == 2) expect_rows_answer_alone(t.kind, a, other, range_first);
  }
}

// Without -t the values stand right-aligned in a column as wide as the widest, each before the
// result line it gets asked alone.
TEST(Ranges, TheResultLineLayoutAlignsTheValues) {
  const Asked a = ask(CalculationKind::kFrequency, {"10pF..365pF:4", "250uH"}, AnswerForm::kResultLine);
  const auto row = [](const char* padded, const char* value) {
    return std::string(padded) + " pF  " +
           cli_testing::ask(CalculationKind::kFrequency, {value, "250uH"}).text;
  };
  const std::vector<std::string> expected = {
      row("      10", "10pF"),
      row("128.3333", "128.3333pF"),
      row("246.6667", "246.6667pF"),
      row("     365", "365pF"),
  };
  EXPECT_EQ(a.rows, expected);
  EXPECT_EQ(a.rows[0], "      10 pF  El circuito resuena en 3183.1 KiloHerz");
}

// A row whose result lies outside the range shown keeps its place with the screen's message, and
// the status says so.
TEST(Ranges, ARowOutsideTheRangeShownKeepsItsPlace) {
  const Asked a = ask(CalculationKind::kCapacitance, {"1kHz..3kHz/1kHz", "1mH"});
  EXPECT_EQ(a.status, 4);
  ASSERT_EQ(a.rows.size(), 3u);
  EXPECT_EQ(a.rows[0], "1 kHz\tFuera de parametros !!");
  EXPECT_EQ(a.err, "");
  expect_rows_answer_alone(CalculationKind::kCapacitance, a, "1mH", true);
}

TEST(Ranges, AtMostAHundredThousandRows) {
  EXPECT_EQ(ask(CalculationKind::kFrequency, {"1pF..100000pF/1pF", "10uH"}).rows.size(), 100000u);
  EXPECT_EQ(ask(CalculationKind::kFrequency, {"1pF..2pF:100000", "10uH"}).rows.size(), 100000u);
}

TEST(Ranges, Refusals) {
  const cli_testing::Refusal table[] = {
      {CalculationKind::kFrequency,
       {"1pF..100001pF/1pF", "10uH"},
       3,
       "sintoverda: argument 2, '1pF..100001pF/1pF': a range of 100001 rows: at most 100000"},
      {CalculationKind::kFrequency,
       {"10pF..365pF/0.001pF", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF/0.001pF': a range of 355001 rows: at most 100000"},
      {CalculationKind::kFrequency,
       {"10pF..365pF/1E-30000pF", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF/1E-30000pF': a range of more than 10^18 rows: at most 100000"},
      {CalculationKind::kFrequency,
       {"10pF..365pF:100001", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF:100001': a range of 100001 rows: at most 100000"},
      {CalculationKind::kFrequency,
       {"10pF..365pF:99999999999999999999999", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF:99999999999999999999999': a range of 99999999999999999999999 "
       "rows: "
       "at most 100000"},
      {CalculationKind::kFrequency,
       {"10pF..365pF/0pF", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF/0pF': the step '0pF' is not more than 0"},
      {CalculationKind::kFrequency,
       {"10pF..365pF/-5pF", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF/-5pF': the step '-5pF' is not more than 0"},
      {CalculationKind::kFrequency,
       {"10pF..365pF/.", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF/.': the step '.' is not a decimal number"},
      {CalculationKind::kFrequency,
       {"10pF..365pF/x", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF/x': unknown unit 'x' (the units are pF, nF, uF, F, nH, uH, mH, "
       "H, "
       "Hz, kHz, MHz, GHz)"},
      {CalculationKind::kFrequency,
       {"10pF..365pF:0", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF:0': FROM..TO:0 spreads no values: N is 2 or more"},
      {CalculationKind::kFrequency,
       {"10pF..365pF:1", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF:1': FROM..TO:1 spreads no values: N is 2 or more"},
      {CalculationKind::kFrequency,
       {"10pF..365pF:2.5", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF:2.5': '2.5' is not a number of values: N in FROM..TO:N is a "
       "whole "
       "number"},
      {CalculationKind::kFrequency,
       {"10pF..365pF", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF': a range needs its step (FROM..TO/STEP) or its number of "
       "values "
       "(FROM..TO:N)"},
      {CalculationKind::kFrequency,
       {"..365pF:8", "10uH"},
       3,
       "sintoverda: argument 2, '..365pF:8': the range has no first value: a range is written FROM..TO/STEP "
       "or "
       "FROM..TO:N"},
      {CalculationKind::kFrequency,
       {"10pF..:8", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..:8': the range has no last value: a range is written FROM..TO/STEP or "
       "FROM..TO:N"},
      {CalculationKind::kFrequency,
       {"10pF..365pF/", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF/': the range has no step after its '/'"},
      {CalculationKind::kFrequency,
       {"10...365pF/5pF", "10uH"},
       3,
       "sintoverda: argument 2, '10...365pF/5pF': a range is written FROM..TO/STEP or FROM..TO:N"},
      {CalculationKind::kFrequency,
       {"10pF..365pF/5pF:2", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pF/5pF:2': a range is written FROM..TO/STEP or FROM..TO:N"},
      {CalculationKind::kFrequency,
       {"1..2..3pF/1", "10uH"},
       3,
       "sintoverda: argument 2, '1..2..3pF/1': a range is written FROM..TO/STEP or FROM..TO:N"},
      // Units.
      {CalculationKind::kFrequency,
       {"10..365/5", "10uH"},
       3,
       "sintoverda: argument 2, '10..365/5': a value needs its unit (pF, nF, uF, F, nH, uH, mH, H, Hz, kHz, "
       "MHz, "
       "GHz)"},
      {CalculationKind::kFrequency,
       {"10pF..1nF/5pF", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..1nF/5pF': a range is in one unit, not in pF and nF"},
      {CalculationKind::kFrequency,
       {"10pF..365pX/5pF", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..365pX/5pF': unknown unit 'pX' (the units are pF, nF, uF, F, nH, uH, "
       "mH, H, "
       "Hz, kHz, MHz, GHz)"},
      // The ends, as any value, in the unit written.
      {CalculationKind::kFrequency,
       {"0.000001nF..1nF/0.1nF", "10uH"},
       3,
       "sintoverda: argument 2, '0.000001nF..1nF/0.1nF': first value '0.000001nF': outside 0.00001 to 9000 "
       "nF"},
      {CalculationKind::kFrequency,
       {"10pF..1E8pF/5pF", "10uH"},
       3,
       "sintoverda: argument 2, '10pF..1E8pF/5pF': last value '1E8pF': outside 0.01 to 9000000 pF"},
      {CalculationKind::kFrequency,
       {"10pF..1E39pF/5pF", "10uH"},
       6,
       "sintoverda: argument 2, '10pF..1E39pF/5pF': last value '1E39pF': Overflow"},
      {CalculationKind::kFrequency,
       {"10xpF..365pF/5pF", "10uH"},
       3,
       "sintoverda: argument 2, '10xpF..365pF/5pF': first value '10xpF' is not a plain decimal number: the "
       "values "
       "of a range are digits, a point and an exponent"},
      {CalculationKind::kFrequency,
       {"&HApF..365pF/5pF", "10uH"},
       3,
       "sintoverda: argument 2, '&HApF..365pF/5pF': first value '&HApF' is not a plain decimal number: the "
       "values "
       "of a range are digits, a point and an exponent"},
      {CalculationKind::kFrequency,
       {"10pF\xE2\x80\xA6"
        "365pF",
        "10uH"},
       3,
       "sintoverda: argument 2, '10pF\xE2\x80\xA6"
       "365pF': '\xE2\x80\xA6' is not ASCII: values are written in "
       "ASCII (a range as FROM..TO/STEP)"},
      // One range per question, and not on a line of -.
      {CalculationKind::kFrequency,
       {"10pF..365pF/5pF", "1uH..2uH/1uH"},
       2,
       "sintoverda: argument 3, '1uH..2uH/1uH': one range per question: the other quantity is a range too"},
  };
  for (const cli_testing::Refusal& t : table) {
    SCOPED_TRACE(t.words[0] + " " + t.words[1]);
    const Asked a = ask(t.kind, t.words);
    EXPECT_EQ(a.status, t.status);
    EXPECT_TRUE(a.rows.empty());
    EXPECT_EQ(a.err, std::string(t.message) +
                         (t.status == 2 ? "\nTry 'sintoverda --help' for more information.\n" : "\n"));
  }
}

// A step of 254 characters is read, but it gives the rows of 1000 pF 252 decimals: more than the
// line editor holds.
TEST(Ranges, ValuesLongerThanTheLineEditorHoldsAreRefused) {
  const std::string step = "0.1" + std::string(250, '0') + "1";
  const std::string range = "1000pF..1000.5pF/" + step + "pF";
  const Asked a = ask(CalculationKind::kFrequency, {range, "10uH"});
  EXPECT_EQ(a.status, 3);
  EXPECT_EQ(a.err, "sintoverda: argument 2, '" + range +
                       "': its values are longer than the 255 characters the line editor holds\n");
  const Asked shorter = ask(CalculationKind::kFrequency, {"1pF..1.5pF/" + step + "pF", "10uH"});
  EXPECT_EQ(shorter.status, 0) << shorter.err;
  EXPECT_EQ(shorter.rows.size(), 5u);
}

// With a series every row has the same columns, the standard values' too.
TEST(Ranges, WithASeriesEveryRowHasItsStandardValues) {
  const Asked a = ask(CalculationKind::kCapacitance, {"455kHz..1455kHz/500kHz", "1mH"}, AnswerForm::kTerse,
                      cli::standard_series("E12"));
  ASSERT_EQ(a.rows.size(), 3u);
  EXPECT_EQ(a.rows[0], "455 kHz\t122.3 pF\t120 pF\t459.4 kHz\t150 pF\t410.9 kHz");
  for (const std::string& row : a.rows) EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 5) << row;
}

// Once the answers can no longer be delivered, no further rows are made.
TEST(Ranges, NoRowsAreMadeForAClosedSink) {
  struct Closing : cli::AnswerSink {
    void answer(std::string_view) override { ++rows; }
    void refusal(std::string_view) override {}
    bool closed() const override { return rows >= 3; }
    int rows = 0;
  } sink;
  cli::answer_arguments(question_of(CalculationKind::kFrequency),
                        cli_testing::argument_words({"1pF..100000pF/1pF", "1mH"}), sink);
  EXPECT_EQ(sink.rows, 3);
}

}  // namespace
