// The E series against facts known apart from the tables: the count of each decade; the members
// of E24 and the first and last of E96 as IEC 60063 lists them; E6, E12 and E24 each every other
// member of the next, and E48 every other member of E96; E96's members the powers 10^(i/96)
// rounded to three digits; every member within its series' tolerance of the geometric series.
// Then the standard values next to an answer, and the frequency each gives.
#include "cli/standard_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/asking.h"

namespace {

using calc::CalculationKind;

std::vector<int> members(const cli::StandardSeries& s) {
  return {s.hundredths.begin(), s.hundredths.end()};
}

const cli::StandardSeries& series(const char* name) {
  const cli::StandardSeries* s = cli::standard_series(name);
  EXPECT_NE(s, nullptr) << name;
  return s != nullptr ? *s : cli::kStandardSeries[0];
}

TEST(StandardValues, EachSeriesHasItsCountOfValuesPerDecade) {
  for (const char* name : {"E6", "E12", "E24", "E48", "E96"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(static_cast<int>(series(name).hundredths.size()), std::stoi(name + 1));
  }
}

TEST(StandardValues, TheMembersIec60063Lists) {
  EXPECT_EQ(members(series("E24")),
            (std::vector<int>{100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                              330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910}));
  const std::vector<int> e96 = members(series("E96"));
  EXPECT_EQ(std::vector<int>(e96.begin(), e96.begin() + 3), (std::vector<int>{100, 102, 105}));
  EXPECT_EQ(e96.back(), 976);
  EXPECT_EQ(members(series("E6")), (std::vector<int>{100, 150, 220, 330, 470, 680}));
}

// E6 is every other member of E12, E12 of E24, and E48 of E96.
TEST(StandardValues, EachCoarserSeriesIsEveryOtherMemberOfTheFiner) {
  const std::pair<const char*, const char*> pairs[] = {{"E6", "E12"}, {"E12", "E24"}, {"E48", "E96"}};
  for (const auto& [coarse, fine] : pairs) {
    SCOPED_TRACE(coarse);
    std::vector<int> every_other;
    const std::vector<int> finer = members(series(fine));
    for (std::size_t i = 0; i < finer.size(); i += 2) every_other.push_back(finer[i]);
    EXPECT_EQ(members(series(coarse)), every_other);
  }
}

// E48 and E96 are the geometric series rounded to three significant digits; E6 to E24 keep
// within their tolerances of it (20, 10 and 5 per cent: IEC 60063 moved some of their members
// away from the rounded values).
TEST(StandardValues, TheMembersFollowTheGeometricSeries) {
  for (const cli::StandardSeries& s : cli::kStandardSeries) {
    SCOPED_TRACE(s.name);
    const auto n = static_cast<double>(s.hundredths.size());
    const double tolerance = n <= 6 ? 0.2 : n <= 12 ? 0.1 : 0.05;
    for (std::size_t i = 0; i < s.hundredths.size(); ++i) {
      const double geometric = 100 * std::pow(10.0, static_cast<double>(i) / n);
      if (n >= 48) {
        EXPECT_EQ(s.hundredths[i], std::lround(geometric)) << i;
      } else {
        EXPECT_LT(std::abs(s.hundredths[i] - geometric) / geometric, tolerance) << s.hundredths[i];
      }
      if (i > 0) {
        EXPECT_GT(s.hundredths[i], s.hundredths[i - 1]);
      }
    }
  }
}

TEST(StandardValues, NamedInEitherCase) {
  EXPECT_EQ(cli::standard_series("e12"), cli::standard_series("E12"));
  for (const char* name : {"E5", "E", "", "12", "E012", "E12 ", "X12", "E192"}) {
    EXPECT_EQ(cli::standard_series(name), nullptr) << name;
  }
}

TEST(StandardValues, TheMembersNextToAValue) {
  struct Case {
    const char* series;
    const char* value;
    const char* below;
    const char* above;
  } table[] = {
      {"E12", "122.3", "120", "150"},   {"E12", "120", "120", "120"},  // a member itself
      {"E12", "0.5", "0.47", "0.56"},   {"E12", "9", "8.2", "10"},     // into the next decade
      {"E12", "1", "1", "1"},           {"E12", "0.99", "0.82", "1"}, {"E24", "2533", "2400", "2700"},
      {"E96", "1.000013", "1", "1.02"}, {"E96", "9.8", "9.76", "10"}, {"E6", "5032.9", "4700", "6800"},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(testing::Message() << t.series << " " << t.value);
    const std::optional<cli::Neighbours> n = cli::neighbours(series(t.series), *cli::Decimal::parse(t.value));
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->below.text(), t.below);
    EXPECT_EQ(n->above.text(), t.above);
  }
  EXPECT_FALSE(cli::neighbours(series("E12"), cli::Decimal()).has_value());
}

// After the answer, the standard values next to it and the frequency each gives with the other
// quantity of the question: the frequency the command line gives for that part.
TEST(StandardValues, AnAnswerWithItsStandardValues) {
  const cli::StandardSeries* e12 = cli::standard_series("E12");
  const auto ask = [](CalculationKind kind, const std::vector<std::string>& words, cli::AnswerForm form,
                      const cli::StandardSeries* s) {
    return cli::answer_in_one_line(cli_testing::question_of(kind, form, s),
                                   cli_testing::argument_words(words), 0);
  };
  const auto frequency = [](const char* c, const char* l) {
    return cli_testing::ask(CalculationKind::kFrequency, {c, l}, cli::AnswerForm::kTerse).text;
  };
  EXPECT_EQ(ask(CalculationKind::kCapacitance, {"455kHz", "1mH"}, cli::AnswerForm::kTerse, e12).text,
            "122.3 pF\t120 pF\t" + frequency("120pF", "1mH") + "\t150 pF\t" + frequency("150pF", "1mH"));
  EXPECT_EQ(frequency("120pF", "1mH"), "459.4 kHz");
  EXPECT_EQ(frequency("150pF", "1mH"), "410.9 kHz");
  EXPECT_EQ(
      ask(CalculationKind::kCapacitance, {"455kHz", "1mH"}, cli::AnswerForm::kResultLine, e12).text,
      "El Capacitor debe ser de 122.3 picofaradios (E12: 120 pF gives 459.4 kHz, 150 pF gives 410.9 kHz)");
  // An inductance; a value in microfarads; a standard value beyond the range it may have.
  EXPECT_EQ(ask(CalculationKind::kInductance, {"7MHz", "100pF"}, cli::AnswerForm::kTerse, e12).text,
            "5.1 uH\t4.7 uH\t" + frequency("100pF", "4.7uH") + "\t5.6 uH\t" + frequency("100pF", "5.6uH"));
  EXPECT_EQ(ask(CalculationKind::kCapacitance, {"0.5kHz", "100mH"}, cli::AnswerForm::kTerse, e12).text,
            "1.013214 uF\t1 uF\t" + frequency("1uF", "100mH") + "\t1.2 uF\t" + frequency("1.2uF", "100mH"));
  EXPECT_EQ(
      ask(CalculationKind::kCapacitance, {"0.054kHz", "1000mH"}, cli::AnswerForm::kResultLine, e12).text,
      cli_testing::ask(CalculationKind::kCapacitance, {"0.054kHz", "1000mH"}).text + " (E12: 8.2 uF gives " +
          frequency("8.2uF", "1000mH") + ", 10 uF: outside 0.001 to 9 uF)");
  // A member itself, and 0, which has none next to it.
  EXPECT_EQ(ask(CalculationKind::kCapacitance, {"5000MHz", "9000mH"}, cli::AnswerForm::kResultLine, e12).text,
            "El Capacitor debe ser de 0 picofaradios (E12: no standard value next to 0)");
  EXPECT_EQ(ask(CalculationKind::kCapacitance, {"5000MHz", "9000mH"}, cli::AnswerForm::kTerse, e12).text,
            "0 pF\t\t\t\t");
}

}  // namespace
