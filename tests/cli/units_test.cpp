// The units of the command line beyond the screen's: a quantity in nF, F, nH, H, Hz or GHz gets the
// answer the full-screen program shows for the same quantity typed in its own unit, to the digit;
// a refusal states the range in the unit written; every spelling is read. Over many generated
// values the answer is the one the command line gives for the value written out by hand in the
// screen's unit.
#include "cli/units.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/asking.h"
#include "cli/on_screen.h"

namespace {

using calc::CalculationKind;
using cli_testing::ask;
using cli_testing::screen_answer;
using cli_testing::Typed;

struct SameAsTheScreen {
  CalculationKind kind;
  std::vector<std::string> words;  // on the command line
  Typed first;                     // on the screen, in its order
  Typed second;
};

TEST(Units, EachAddedUnitGetsTheScreensAnswerForTheSameQuantity) {
  const SameAsTheScreen table[] = {
      {CalculationKind::kFrequency, {"100nF", "10uH"}, {'P', "100000"}, {'U', "10"}},
      {CalculationKind::kFrequency, {"4.7nF", "2.2mH"}, {'P', "4700"}, {'M', "2.2"}},
      {CalculationKind::kFrequency, {"0.0000047F", "1mH"}, {'U', "4.7"}, {'M', "1"}},
      {CalculationKind::kFrequency, {"100pF", "470nH"}, {'P', "100"}, {'U', ".47"}},
      {CalculationKind::kFrequency, {"100pF", "2.5H"}, {'P', "100"}, {'M', "2500"}},
      {CalculationKind::kFrequency, {"1E2nF", "1E-5H"}, {'P', "1E5"}, {'M', "1E-2"}},
      {CalculationKind::kFrequency, {"0.00001nF", "100nH"}, {'P', ".01"}, {'U', ".1"}},  // the lowest
      {CalculationKind::kFrequency, {"9000nF", "9H"}, {'P', "9000000"}, {'M', "9000"}},  // the highest
      {CalculationKind::kFrequency, {"0.000009F", "9000000000nH"}, {'U', "9"}, {'U', "9000000"}},
      {CalculationKind::kCapacitance, {"455000Hz", "1mH"}, {'K', "455"}, {'M', "1"}},
      {CalculationKind::kCapacitance, {"1.2GHz", "100nH"}, {'M', "1200"}, {'U', ".1"}},
      {CalculationKind::kCapacitance, {"18Hz", "9H"}, {'K', ".018"}, {'M', "9000"}},
      {CalculationKind::kCapacitance, {"5GHz", "9000mH"}, {'M', "5000"}, {'M', "9000"}},
      {CalculationKind::kCapacitance, {"5000000000Hz", "0.1uH"}, {'K', "5000000"}, {'U', ".1"}},
      {CalculationKind::kCapacitance, {"1000Hz", "25.33mH"}, {'K', "1"}, {'M', "25.33"}},
      {CalculationKind::kInductance, {"100000Hz", "100nF"}, {'K', "100"}, {'P', "100000"}},
      {CalculationKind::kInductance, {"0.007GHz", "0.000000001F"}, {'M', "7"}, {'U', ".001"}},
      // A type character applies to the number in the screen's unit.
      {CalculationKind::kFrequency, {"1.5%nF", "10uH"}, {'P', "1500%"}, {'U', "10"}},
      {CalculationKind::kFrequency, {"100#nF", "10uH"}, {'P', "100000#"}, {'U', "10"}},
  };
  for (const SameAsTheScreen& t : table) {
    SCOPED_TRACE(t.words[0] + " " + t.words[1]);
    const cli::Reply r = ask(t.kind, t.words);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.text, screen_answer(t.kind, t.first, t.second));
  }
}

TEST(Units, EverySpellingIsRead) {
  const char* const spellings[][2] = {
      {"100000pF", "100000PF"},
      {"100000pF", "100nF"},
      {"100000pF", "100NF"},
      {"100000pF", "100 nf"},
      {"0.1uF",
       "0.1\xC2\xB5"
       "F"},
      {"0.1uF",
       "0.1\xCE\xBC"
       "F"},
      {"0.1uF", "0.0000001F"},
      {"0.1uF", "0.0000001 f"},
  };
  for (const auto& s : spellings) {
    SCOPED_TRACE(s[1]);
    const cli::Reply expected = ask(CalculationKind::kFrequency, {s[0], "10uH"});
    const cli::Reply r = ask(CalculationKind::kFrequency, {s[1], "10uH"});
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.text, expected.text);
  }
  const char* const inductances[] = {"2.5H",      "2.5h",         "2500mH",      "2500MH",
                                     "2500000uH", "2500000000nH", "2500000000NH"};
  for (const char* l : inductances) {
    SCOPED_TRACE(l);
    EXPECT_EQ(ask(CalculationKind::kFrequency, {"100pF", l}).text,
              screen_answer(CalculationKind::kFrequency, {'P', "100"}, {'M', "2500"}));
  }
  const char* const frequencies[] = {"1.2GHz",     "1.2ghz",       "1.2 GHZ",     "1200MHz",
                                     "1200000kHz", "1200000000Hz", "1200000000hz"};
  for (const char* f : frequencies) {
    SCOPED_TRACE(f);
    EXPECT_EQ(ask(CalculationKind::kCapacitance, {f, "150nH"}).text,
              screen_answer(CalculationKind::kCapacitance, {'M', "1200"}, {'U', ".15"}));
  }
}

TEST(Units, RefusalsStateTheRangeInTheUnitWritten) {
  const cli_testing::Refusal table[] = {
      {CalculationKind::kFrequency,
       {"0.000001nF", "10uH"},
       3,
       "sintoverda: argument 2, '0.000001nF': outside 0.00001 to 9000 nF"},
      {CalculationKind::kFrequency,
       {"9001nF", "10uH"},
       3,
       "sintoverda: argument 2, '9001nF': outside 0.00001 to 9000 nF"},
      {CalculationKind::kFrequency,
       {"10F", "10uH"},
       3,
       "sintoverda: argument 2, '10F': outside 0.000000001 to 0.000009 F"},
      {CalculationKind::kFrequency,
       {"100pF", "50nH"},
       3,
       "sintoverda: argument 3, '50nH': outside 100 to 9000000000 nH"},
      {CalculationKind::kFrequency,
       {"100pF", "10H"},
       3,
       "sintoverda: argument 3, '10H': outside 0.000001 to 9 H"},
      {CalculationKind::kCapacitance,
       {"10Hz", "1mH"},
       3,
       "sintoverda: argument 2, '10Hz': outside 18 to 5000000000 Hz"},
      {CalculationKind::kCapacitance,
       {"6GHz", "1mH"},
       3,
       "sintoverda: argument 2, '6GHz': outside 0.000000018 to 5 GHz"},
      {CalculationKind::kCapacitance,
       {"-1GHz", "1mH"},
       3,
       "sintoverda: argument 2, '-1GHz': outside 0.000000018 to 5 GHz"},
      // A type character that does not fit the number in the screen's unit: 100000 is no short
      // integer.
      {CalculationKind::kFrequency,
       {"100%nF", "10uH"},
       13,
       "sintoverda: argument 2, '100%nF': Type mismatch"},
      {CalculationKind::kFrequency, {"1E39nF", "10uH"}, 6, "sintoverda: argument 2, '1E39nF': Overflow"},
      {CalculationKind::kFrequency,
       {"&H64nF", "10uH"},
       3,
       "sintoverda: argument 2, '&H64nF': '&H64' is a radix number, which has no decimal point to move into "
       "pF"},
      {CalculationKind::kFrequency,
       {"1,5nF", "10uH"},
       3,
       "sintoverda: argument 2, '1,5nF': '1,5' is not one number: the decimal point is a full stop, not a "
       "comma"},
      {CalculationKind::kFrequency,
       {"x nF", "10uH"},
       3,
       "sintoverda: argument 2, 'x nF': 'x' is not a number"},
      {CalculationKind::kFrequency,
       {"100nF", "1GHz"},
       2,
       "sintoverda: argument 3, '1GHz': frequency takes a capacitance and an inductance, not a frequency"},
  };
  for (const cli_testing::Refusal& t : table) {
    SCOPED_TRACE(t.words[0] + " " + t.words[1]);
    const cli::Reply r = ask(t.kind, t.words);
    EXPECT_EQ(r.status, t.status);
    EXPECT_EQ(r.text, t.message);
  }
}

// A value of 255 characters is read; one longer than the line editor holds is refused, in the
// unit written and once moved into the screen's unit, never read as some shorter value.
TEST(Units, AValueTheLineEditorCouldNotHoldIsRefused) {
  const std::string held = std::string(252, '0') + "100";
  ASSERT_EQ(held.size(), 255u);
  EXPECT_EQ(ask(CalculationKind::kFrequency, {held + "pF", "10uH"}, cli::AnswerForm::kTerse).text,
            "5032.9 kHz");
  EXPECT_EQ(ask(CalculationKind::kFrequency, {"  " + held + "  pF", "10uH"}, cli::AnswerForm::kTerse).text,
            "5032.9 kHz");
  const std::string too_long = "0" + held;
  const cli::Reply r = ask(CalculationKind::kFrequency, {too_long + "pF", "10uH"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.text, "sintoverda: argument 2, '" + too_long +
                        "pF': longer than the 255 characters the line editor holds");
  // 254 digits in nF are 257 in pF.
  const std::string digits(254, '1');
  const cli::Reply moved = ask(CalculationKind::kFrequency, {digits + "nF", "10uH"});
  EXPECT_EQ(moved.status, 3);
  EXPECT_EQ(moved.text, "sintoverda: argument 2, '" + digits +
                            "nF': in pF, longer than the 255 characters the line editor holds");
}

// A unit of its own letters only: a letter before a one-letter unit or Hz makes an unknown unit,
// never a value the number reader would read up to the letter.
TEST(Units, ALetterBeforeAnAddedUnitMakesAnUnknownUnit) {
  for (const char* word : {"1mF", "1kF", "1xF", "10mH2", "100EnF", "1kH", "5pH", "1mGHz"}) {
    SCOPED_TRACE(word);
    const cli::Reply r = ask(CalculationKind::kFrequency, {word, "10uH"});
    EXPECT_NE(r.status, 0) << r.text;
  }
  EXPECT_EQ(ask(CalculationKind::kFrequency, {"1mF", "10uH"}).text,
            "sintoverda: argument 2, '1mF': unknown unit 'mF' (the units are pF, nF, uF, F, nH, uH, mH, H, "
            "Hz, kHz, "
            "MHz, GHz)");
}

// A value in one of the added units and the same value written out by hand in the screen's unit
// get the same answer, or refusals of the same status, over generated values across each unit's
// whole range and beyond it.
TEST(Units, GeneratedValuesAgreeWithTheValueWrittenOutInTheScreensUnit) {
  struct Added {
    const char* symbol;
    const char* screen;
    int places;  // the point moves this far to the right into the screen's unit
    CalculationKind kind;
    const char* other;
  } units[] = {
      {"nF", "pF", 3, CalculationKind::kFrequency, "10uH"},
      {"F", "uF", 6, CalculationKind::kFrequency, "10uH"},
      {"nH", "uH", -3, CalculationKind::kFrequency, "100pF"},
      {"H", "mH", 3, CalculationKind::kFrequency, "100pF"},
      {"Hz", "kHz", -3, CalculationKind::kCapacitance, "1mH"},
      {"GHz", "MHz", 3, CalculationKind::kCapacitance, "1mH"},
  };
  std::mt19937 random(23);
  for (const Added& u : units) {
    for (int i = 0; i < 3000; ++i) {
      std::string digits;
      const int count = 1 + static_cast<int>(random() % 8);
      for (int k = 0; k < count; ++k) digits += static_cast<char>('0' + random() % 10);
      const int after = static_cast<int>(random() % 22) - 10;  // the point's place in the written value
      const std::string written = cli_testing::with_point(digits, after) + u.symbol;
      const std::string by_hand = cli_testing::with_point(digits, after + u.places) + u.screen;
      SCOPED_TRACE(written + " and " + by_hand);
      const cli::Reply a = ask(u.kind, {written, u.other});
      const cli::Reply b = ask(u.kind, {by_hand, u.other});
      EXPECT_EQ(a.status, b.status) << a.text << " / " << b.text;
      if (a.status == 0) {
        EXPECT_EQ(a.text, b.text);
      }
      if (a.status == 3) {
        EXPECT_NE(a.text.find(std::string(" ") + u.symbol), std::string::npos) << a.text;
      }
    }
  }
}

}  // namespace
