// Answers without the screen: the accepted ways of writing a question, every refusal with its
// message and status, and the number code's stops turned into messages.
#include "cli/question.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/asking.h"
#include "console/stop.h"

namespace {

using calc::CalculationKind;
using cli_testing::ask;

struct Accepted {
  const char* name;
  CalculationKind kind;
  std::vector<std::string> words;
  const char* answer;
};

TEST(OneShot, WaysOfWritingAQuestion) {
  const Accepted table[] = {
      {"value and unit in one word",
       CalculationKind::kFrequency,
       {"100pF", "10uH"},
       "El circuito resuena en 5032.9 KiloHerz"},
      {"either order",
       CalculationKind::kFrequency,
       {"10uH", "100pF"},
       "El circuito resuena en 5032.9 KiloHerz"},
      {"unit as the next word",
       CalculationKind::kFrequency,
       {"100", "pF", "10", "uH"},
       "El circuito resuena en 5032.9 KiloHerz"},
      {"blanks inside one word",
       CalculationKind::kFrequency,
       {" 100 pF ", "10\tuH"},
       "El circuito resuena en 5032.9 KiloHerz"},
      {"letters in either case",
       CalculationKind::kFrequency,
       {"100PF", "10UH"},
       "El circuito resuena en 5032.9 KiloHerz"},
      {"micro sign",
       CalculationKind::kFrequency,
       {"1\xC2\xB5"
        "F",
        "1mH"},
       "El circuito resuena en 5 KiloHerz"},
      {"Greek mu",
       CalculationKind::kFrequency,
       {"1\xCE\xBC"
        "F",
        "1mH"},
       "El circuito resuena en 5 KiloHerz"},
      // The line entry's reading: blanks join digits, an exponent, a radix number, a quoted field,
      // text after the number ignored.
      {"digits joined across a blank",
       CalculationKind::kFrequency,
       {"1 00pF", "10uH"},
       "El circuito resuena en 5032.9 KiloHerz"},
      {"exponent", CalculationKind::kFrequency, {"1E2pF", "1D1uH"}, "El circuito resuena en 5032.9 KiloHerz"},
      {"radix", CalculationKind::kFrequency, {"&H64pF", "&O12uH"}, "El circuito resuena en 5032.9 KiloHerz"},
      {"quoted field",
       CalculationKind::kFrequency,
       {"\"100\"pF", "\"10 \"uH"},
       "El circuito resuena en 5032.9 KiloHerz"},
      {"type character",
       CalculationKind::kFrequency,
       {"100%pF", "10#uH"},
       "El circuito resuena en 5032.9 KiloHerz"},
      {"an exponent letter before the unit",
       CalculationKind::kFrequency,
       {"100EpF", "10uH"},
       "El circuito resuena en 5032.9 KiloHerz"},
      {"the limits are inclusive",
       CalculationKind::kFrequency,
       {"0.01pF", "0.001mH"},
       "El circuito resuena en 1591551 KiloHerz"},
      {"capacitance in microfarads",
       CalculationKind::kCapacitance,
       {"1kHz", "25.33mH"},
       "El capacitor debe ser de 1.000013 microfaradios"},
      {"inductance",
       CalculationKind::kInductance,
       {"455kHz", "470pF"},
       "El Inductor debe ser de 260.3 microhenrios"},
  };
  for (const Accepted& t : table) {
    SCOPED_TRACE(t.name);
    const cli::Reply r = ask(t.kind, t.words);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.text, t.answer);
  }
}

TEST(OneShot, TerseAnswers) {
  EXPECT_EQ(ask(CalculationKind::kFrequency, {"100pF", "10uH"}, cli::AnswerForm::kTerse).text, "5032.9 kHz");
  EXPECT_EQ(ask(CalculationKind::kCapacitance, {"0.5kHz", "100mH"}, cli::AnswerForm::kTerse).text,
            "1.013214 uF");
  EXPECT_EQ(ask(CalculationKind::kCapacitance, {"1MHz", "10uH"}, cli::AnswerForm::kTerse).text, "2533 pF");
  EXPECT_EQ(ask(CalculationKind::kInductance, {"7MHz", "100pF"}, cli::AnswerForm::kTerse).text, "5.1 uH");
}

struct Refused {
  const char* name;
  CalculationKind kind;
  std::vector<std::string> words;
  int status;
  const char* message;
};

TEST(OneShot, RefusalsNameTheirArgument) {
  const Refused table[] = {
      // Units.
      {"no unit",
       CalculationKind::kFrequency,
       {"100", "10uH"},
       3,
       "sintoverda: argument 2, '100': a value needs its unit (pF, nF, uF, F, nH, uH, mH, H, Hz, kHz, MHz, "
       "GHz)"},
      {"unknown unit",
       CalculationKind::kFrequency,
       {"100nX", "10uH"},
       3,
       "sintoverda: argument 2, '100nX': unknown unit 'nX' (the units are pF, nF, uF, F, nH, uH, mH, H, Hz, "
       "kHz, MHz, "
       "GHz)"},
      // A unit of a single letter after another letter: millifarads are no unit, and the "m" is
      // not passed over as the number reader would pass over it.
      {"millifarads",
       CalculationKind::kFrequency,
       {"1mF", "10uH"},
       3,
       "sintoverda: argument 2, '1mF': unknown unit 'mF' (the units are pF, nF, uF, F, nH, uH, mH, H, Hz, "
       "kHz, MHz, "
       "GHz)"},
      {"millihenries are mH, kilohenries no unit",
       CalculationKind::kFrequency,
       {"100pF", "1kH"},
       3,
       "sintoverda: argument 3, '1kH': unknown unit 'kH' (the units are pF, nF, uF, F, nH, uH, mH, H, Hz, "
       "kHz, MHz, "
       "GHz)"},
      {"a unit alone",
       CalculationKind::kFrequency,
       {"pF", "10uH"},
       3,
       "sintoverda: argument 2, 'pF': a unit without its value"},
      {"a unit word does not mend an unknown unit",
       CalculationKind::kFrequency,
       {"100pX", "pF", "10uH"},
       3,
       "sintoverda: argument 2, '100pX': unknown unit 'pX' (the units are pF, nF, uF, F, nH, uH, mH, H, Hz, "
       "kHz, MHz, GHz)"},
      {"a unit word after a whole quantity",
       CalculationKind::kFrequency,
       {"100pF", "pF", "10uH"},
       3,
       "sintoverda: argument 3, 'pF': a unit without its value"},
      // The value.
      {"not a number",
       CalculationKind::kFrequency,
       {"abcpF", "10uH"},
       3,
       "sintoverda: argument 2, 'abcpF': 'abc' is not a number"},
      {"a radix prefix alone",
       CalculationKind::kFrequency,
       {"&HpF", "10uH"},
       3,
       "sintoverda: argument 2, '&HpF': '&H' is not a number"},
      {"decimal comma",
       CalculationKind::kFrequency,
       {"1,5pF", "10uH"},
       3,
       "sintoverda: argument 2, '1,5pF': '1,5' is not one number: the decimal point is a full stop, not a "
       "comma"},
      {"text after a closing quote",
       CalculationKind::kFrequency,
       {"\"1\"2pF", "10uH"},
       3,
       "sintoverda: argument 2, '\"1\"2pF': '\"1\"2' is not one number: nothing may follow its closing "
       "double quote"},
      {"too large for a single",
       CalculationKind::kFrequency,
       {"1E39pF", "10uH"},
       6,
       "sintoverda: argument 2, '1E39pF': Overflow"},
      {"too large for a double",
       CalculationKind::kFrequency,
       {"100pF", "1E400uH"},
       6,
       "sintoverda: argument 3, '1E400uH': Overflow"},
      {"type character that does not fit",
       CalculationKind::kCapacitance,
       {"2.5%kHz", "10uH"},
       13,
       "sintoverda: argument 2, '2.5%kHz': Type mismatch"},
      {"40000 is no short integer",
       CalculationKind::kCapacitance,
       {"40000%kHz", "10uH"},
       13,
       "sintoverda: argument 2, '40000%kHz': Type mismatch"},
      // Ranges, stated in the message.
      {"below picofarads",
       CalculationKind::kFrequency,
       {"0.009pF", "10uH"},
       3,
       "sintoverda: argument 2, '0.009pF': outside 0.01 to 9000000 pF"},
      {"above microfarads",
       CalculationKind::kFrequency,
       {"9.5uF", "10uH"},
       3,
       "sintoverda: argument 2, '9.5uF': outside 0.001 to 9 uF"},
      {"100 is picofarads, not microfarads",
       CalculationKind::kFrequency,
       {"100uF", "10uH"},
       3,
       "sintoverda: argument 2, '100uF': outside 0.001 to 9 uF"},
      {"zero",
       CalculationKind::kFrequency,
       {"100pF", "0uH"},
       3,
       "sintoverda: argument 3, '0uH': outside 0.1 to 9000000 uH"},
      {"negative",
       CalculationKind::kFrequency,
       {"100pF", "-10mH"},
       3,
       "sintoverda: argument 3, '-10mH': outside 0.001 to 9000 mH"},
      {"too small for a single",
       CalculationKind::kCapacitance,
       {"1E-50kHz", "1mH"},
       3,
       "sintoverda: argument 2, '1E-50kHz': outside 0.018 to 5000000 kHz"},
      {"above megahertz",
       CalculationKind::kInductance,
       {"5000.1MHz", "1pF"},
       3,
       "sintoverda: argument 2, '5000.1MHz': outside 0.000018 to 5000 MHz"},
      // The calculation's quantities (usage errors).
      {"a kind the calculation does not take",
       CalculationKind::kFrequency,
       {"100pF", "1MHz"},
       2,
       "sintoverda: argument 3, '1MHz': frequency takes a capacitance and an inductance, not a frequency"},
      {"the same kind twice",
       CalculationKind::kInductance,
       {"1MHz", "2kHz"},
       2,
       "sintoverda: argument 3, '2kHz': a second frequency: inductance takes a frequency and a capacitance"},
      {"the same kind twice, a kind whose article is \"an\"",
       CalculationKind::kFrequency,
       {"10uH", "2mH"},
       2,
       "sintoverda: argument 3, '2mH': a second inductance: frequency takes a capacitance and an inductance"},
      {"one missing",
       CalculationKind::kCapacitance,
       {"10uH"},
       2,
       "sintoverda: capacitance needs a frequency and an inductance: a frequency is missing"},
      {"both missing",
       CalculationKind::kCapacitance,
       {},
       2,
       "sintoverda: capacitance needs a frequency and an inductance"},
      {"one too many",
       CalculationKind::kFrequency,
       {"100pF", "10uH", "1kHz"},
       2,
       "sintoverda: argument 4, '1kHz': one quantity too many: frequency takes a capacitance and an "
       "inductance"},
      // The first fault in argument order is the one reported.
      {"first fault first",
       CalculationKind::kFrequency,
       {"1E39pF", "10xH"},
       6,
       "sintoverda: argument 2, '1E39pF': Overflow"},
      // Results outside the range shown: the screen's own message.
      {"capacitance above 9000000 pF",
       CalculationKind::kCapacitance,
       {"1kHz", "1mH"},
       4,
       "sintoverda: Fuera de parametros !!"},
      {"inductance rounding down to 0",
       CalculationKind::kInductance,
       {"5000MHz", "9uF"},
       4,
       "sintoverda: Fuera de parametros !!"},
      {"inductance far above 9000000 uH",
       CalculationKind::kInductance,
       {"0.018kHz", "0.01pF"},
       4,
       "sintoverda: Fuera de parametros !!"},
  };
  for (const Refused& t : table) {
    SCOPED_TRACE(t.name);
    const cli::Reply r = ask(t.kind, t.words);
    EXPECT_EQ(r.status, t.status);
    EXPECT_EQ(r.text, t.message);
  }
}

// A fault inside a computation becomes the screen's error text as a message, with its error
// number as the status: no stop report, no line number. The input ranges keep the three real
// computations from faulting, so stand-ins raise the stops.
float overflowing(float, float) {
  console::stop_on_error(console::kOverflow, console::Site::kArithmetic);
}
float dividing_by_zero(float, float) {
  console::stop_on_error(console::kDivisionByZero, console::Site::kArithmetic);
}

TEST(OneShot, AStopInTheCalculationIsAMessage) {
  struct Case {
    float (*compute)(float, float);
    int status;
    const char* message;
  } table[] = {
      {overflowing, 6, "sintoverda: Overflow in the calculation"},
      {dividing_by_zero, 11, "sintoverda: Division by zero in the calculation"},
  };
  for (const Case& t : table) {
    SCOPED_TRACE(t.message);
    calc::Calculation faulty = calc::calculation(CalculationKind::kFrequency);
    faulty.compute = t.compute;
    const std::vector<cli::Word> words = {{"100pF", 2}, {"10uH", 3}};
    const cli::Reply r = cli::answer_in_one_line(cli::Question{&faulty}, words, 0);
    EXPECT_EQ(r.status, t.status);
    EXPECT_EQ(r.text, t.message);
    // Every later question is answered as usual.
    EXPECT_EQ(ask(CalculationKind::kFrequency, {"100pF", "10uH"}).status, 0);
  }
}

TEST(OneShot, ArgumentsGoToTheirStreams) {
  using Sink = cli_testing::StreamsSink;
  const auto run = [](const std::vector<std::string>& arguments, Sink& sink) {
    const cli::Request r = cli_testing::request_for(arguments);
    return cli::answer_arguments(r.question, r.words, sink);
  };
  Sink ok;
  EXPECT_EQ(run({"-t", "frequency", "100pF", "10uH"}, ok), 0);
  EXPECT_EQ(ok.out, "5032.9 kHz\n");
  EXPECT_EQ(ok.err, "");
  Sink refused;
  EXPECT_EQ(run({"frequency", "100pF", "10uX"}, refused), 3);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "sintoverda: argument 3, '10uX': unknown unit 'uX' (the units are pF, nF, uF, F, nH, uH, mH, H, "
            "Hz, kHz, MHz, GHz)\n");
  Sink usage;
  EXPECT_EQ(run({"frequency", "100pF"}, usage), 2);
  EXPECT_EQ(usage.err,
            "sintoverda: frequency needs a capacitance and an inductance: an inductance is missing\n"
            "Try 'sintoverda --help' for more information.\n");
}

// No byte of a question reaches a message raw where it could act on a terminal: every pair of
// bytes between a value and its unit, and in place of the unit, gives a printable message.
TEST(OneShot, NoControlCharacterEverReachesAMessage) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string pair{static_cast<char>(a), static_cast<char>(b)};
      for (const std::string& word : {"1" + pair + "pF", "1" + pair}) {
        const cli::Reply r = ask(CalculationKind::kFrequency, {word, "10uH"});
        ASSERT_TRUE(cli_testing::printable_utf8(r.text)) << a << " " << b << " " << r.text;
      }
    }
  }
}

}  // namespace
