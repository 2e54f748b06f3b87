// Answers without the screen: the accepted ways of writing a question, every refusal with its
// message and status, the number code's stops turned into messages, and many questions read
// line by line.
#include "flow/one_shot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/stop.h"
#include "flow/shown_text.h"

namespace {

using calc::CalculationKind;

// The words as `sintoverda <calculation> <words...>` would pass them: arguments 2, 3, ...
flow::Reply ask(CalculationKind kind, const std::vector<std::string>& texts,
                flow::AnswerForm form = flow::AnswerForm::kResultLine) {
  // Position i + 2 stands for the place on a real command line, where the calculation's name is
  // argument 1. A refusal quotes this number, so texts[1] is reported as argument 3.
  std::vector<flow::Word> words;
  for (std::size_t i = 0; i < texts.size(); ++i)
    words.push_back(flow::Word{texts[i], static_cast<int>(i) + 2});
  return flow::answer_question(calc::calculation(kind), words, form, 0);
}

struct Accepted {
  const char* name;
  CalculationKind kind;
  std::vector<std::string> words;
  const char* answer;
};

TEST(OneShot, WaysOfWritingAQuestion) {
  // The rows expecting 5032.9 are different writings of one question, 100 pF with 10 uH, so a row
  // that differs has misread its text. For example, &H64 is 100 and &O12 is 10, and 1E2 and 1D1
  // are the same two values. The literals with a micro sign or mu are split before F because F is
  // a hexadecimal digit and would be taken into the \x escape.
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
    const flow::Reply r = ask(t.kind, t.words);
    // The text is printed on failure because an unexpected refusal explains itself there.
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.text, t.answer);
  }
}

TEST(OneShot, TerseAnswers) {
  // The terse form is the figure and a short unit symbol, without the sentence around them.
  EXPECT_EQ(ask(CalculationKind::kFrequency, {"100pF", "10uH"}, flow::AnswerForm::kTerse).text, "5032.9 kHz");
  // A capacitance is given in uF or pF depending on its size: this one comes to about 1.013 uF,
  // while the next is 2533 pF, or 0.002533 uF.
  EXPECT_EQ(ask(CalculationKind::kCapacitance, {"0.5kHz", "100mH"}, flow::AnswerForm::kTerse).text,
            "1.013214 uF");
  EXPECT_EQ(ask(CalculationKind::kCapacitance, {"1MHz", "10uH"}, flow::AnswerForm::kTerse).text, "2533 pF");
  // The exact value is near 5.17 uH. The expected 5.1 shows that the tenths are cut off, not
  // rounded to 5.2.
  EXPECT_EQ(ask(CalculationKind::kInductance, {"7MHz", "100pF"}, flow::AnswerForm::kTerse).text, "5.1 uH");
}

// The message is compared whole, including the program name, the argument number and the quoted
// word, so any change of wording in a refusal has to be made here too.
struct Refused {
  const char* name;
  CalculationKind kind;
  std::vector<std::string> words;
  int status;
  const char* message;
};

TEST(OneShot, RefusalsNameTheirArgument) {
  // The statuses form groups: 2 for the wrong set of quantities, 3 for a bad unit, number or
  // range, 4 for a result that cannot be shown, 6 for overflow and 13 for a type mismatch. 1E39
  // exceeds a single's maximum of about 3.4E38, so it gives 6, whereas 1E-50 becomes 0 in a single
  // and fails the range check with 3. The result rows use valid inputs: 1 kHz with 1 mH needs
  // about 25330000 pF, above the 9000000 limit, hence 4.
  const Refused table[] = {
      // Units.
      {"no unit",
       CalculationKind::kFrequency,
       {"100", "10uH"},
       3,
       "sintoverda: argument 2, '100': a value needs its unit (pF, uF, uH, mH, kHz, MHz)"},
      {"unknown unit",
       CalculationKind::kFrequency,
       {"100nF", "10uH"},
       3,
       "sintoverda: argument 2, '100nF': unknown unit 'nF' (the units are pF, uF, uH, mH, kHz, MHz)"},
      {"a unit alone",
       CalculationKind::kFrequency,
       {"pF", "10uH"},
       3,
       "sintoverda: argument 2, 'pF': a unit without its value"},
      {"a unit word does not mend an unknown unit",
       CalculationKind::kFrequency,
       {"100pX", "pF", "10uH"},
       3,
       "sintoverda: argument 2, '100pX': unknown unit 'pX' (the units are pF, uF, uH, mH, kHz, MHz)"},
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
    const flow::Reply r = ask(t.kind, t.words);
    // Neither check stops the loop, so a wrong status still lets the wrong message be seen, and
    // the remaining rows run.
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
    // This is a copy. Replacing compute in it leaves the shared frequency calculation intact,
    // which the last check of the loop depends on.
    calc::Calculation faulty = calc::calculation(CalculationKind::kFrequency);
    faulty.compute = t.compute;
    // Both values lie within their ranges, because an input refused earlier would end with status
    // 3 before compute is called.
    const std::vector<flow::Word> words = {{"100pF", 2}, {"10uH", 3}};
    const flow::Reply r = flow::answer_question(faulty, words, flow::AnswerForm::kResultLine, 0);
    EXPECT_EQ(r.status, t.status);
    EXPECT_EQ(r.text, t.message);
    // Every later question is answered as usual.
    EXPECT_EQ(ask(CalculationKind::kFrequency, {"100pF", "10uH"}).status, 0);
  }
}

TEST(OneShot, ArgumentsGoToTheirStreams) {
  // The two streams are kept apart so that each can also be checked for being empty. A newline is
  // added per call, as the sink is handed lines without one.
  struct Sink : flow::AnswerSink {
    void answer(std::string_view line) override { out += std::string(line) + "\n"; }
    void refusal(std::string_view line) override { err += std::string(line) + "\n"; }
    std::string out;
    std::string err;
  };
  // The arguments are taken by value, so putting the program name in front changes this call's own
  // copy. The name has to be there for the numbering: in {"frequency", "100pF", "10uX"} the faulty
  // word becomes argument 3.
  const auto run = [](std::vector<const char*> arguments, Sink& sink) {
    arguments.insert(arguments.begin(), "sintoverda");
    const flow::Request r = flow::read_command_line(static_cast<int>(arguments.size()), arguments.data());
    return flow::answer_arguments(r, sink);
  };
  Sink ok;
  EXPECT_EQ(run({"-t", "frequency", "100pF", "10uH"}, ok), 0);
  EXPECT_EQ(ok.out, "5032.9 kHz\n");
  EXPECT_EQ(ok.err, "");
  Sink refused;
  // An unknown unit gives a single line on the error stream and no hint about --help. The hint is
  // expected in the next case, where a quantity is missing and the status is 2.
  EXPECT_EQ(run({"frequency", "100pF", "10uX"}, refused), 3);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "sintoverda: argument 3, '10uX': unknown unit 'uX' (the units are pF, uF, uH, mH, kHz, MHz)\n");
  Sink usage;
  EXPECT_EQ(run({"frequency", "100pF"}, usage), 2);
  EXPECT_EQ(usage.err,
            "sintoverda: frequency needs a capacitance and an inductance: an inductance is missing\n"
            "Try 'sintoverda --help' for more information.\n");
}

// Answers and refusals in the order they were made.
struct RecordingSink : flow::AnswerSink {
  // Both kinds of event go into one list with a prefix, since two separate strings could not show
  // whether an answer came before or after a refusal.
  void answer(std::string_view line) override { events.push_back("out " + std::string(line)); }
  void refusal(std::string_view line) override { events.push_back("err " + std::string(line)); }
  std::vector<std::string> events;
};

// Fills in the request directly, without going through read_command_line, so these tests depend on
// the line reading alone.
flow::Request lines_request(CalculationKind kind, flow::AnswerForm form = flow::AnswerForm::kResultLine) {
  flow::Request r;
  r.kind = flow::Request::Kind::kQuestionLines;
  // The request keeps an address, so the calculation it points to must outlive it. A local copy of
  // the calculation would not do here.
  r.calculation = &calc::calculation(kind);
  r.form = form;
  return r;
}

TEST(QuestionLines, OneAnswerPerLineRefusalsWithTheirLineNumber) {
  RecordingSink sink;
  // The sink is declared first and so is destroyed last, which keeps it alive for as long as lines
  // may write to it.
  flow::QuestionLines lines(lines_request(CalculationKind::kFrequency, flow::AnswerForm::kTerse), sink);
  lines.feed(
      "100pF 10uH\n"
      "470 pF\t2.2 uH\n"  // the unit as a word of its own, a tab between the quantities
      "\n"                // blank lines are skipped, but counted
      "   \t \n"
      "100pF 10uX\n"   // line 5
      "1,5pF 1uH\r\n"  // line 6, a CR before the line end
      "1E39pF 1uH\n"   // line 7
      "10uH 100pF\r\n"
      "100pF\n"    // line 9
      "1uF 1mH");  // no line end: answered at the end
  // The last line has no newline, so feed cannot know that it is complete. Without this call its
  // answer, 5 kHz, would be absent.
  lines.finish();
  const std::vector<std::string> expected = {
      "out 5032.9 kHz",
      "out 4949.4 kHz",
      "err sintoverda: line 5, '10uX': unknown unit 'uX' (the units are pF, uF, uH, mH, kHz, MHz)",
      "err sintoverda: line 6, '1,5pF': '1,5' is not one number: the decimal point is a full stop, not a "
      "comma",
      "err sintoverda: line 7, '1E39pF': Overflow",
      "out 5032.9 kHz",
      "err sintoverda: line 9: frequency needs a capacitance and an inductance: an inductance is missing",
      "out 5 kHz",
  };
  EXPECT_EQ(sink.events, expected);
  EXPECT_EQ(lines.status(), 3);  // the first refused line's
}

TEST(QuestionLines, StatusIsTheFirstRefusedLines) {
  // The rows rule out other ways of choosing a status. A good line after a refusal does not reset
  // 4 to 0, 13 followed by 4 stays 13, so it is not the last, and 2 followed by 4 stays 2, so it
  // is not the largest. Input without any question ends with 0.
  struct Case {
    const char* input;
    int status;
  } table[] = {
      {"1MHz 10uH\n", 0},
      {"", 0},
      {"\n\n", 0},
      {"1kHz 1mH\n1MHz 10uH\n", 4},
      {"1MHz 10uH\n2.5%kHz 1mH\n1kHz 1mH\n", 13},
      {"1MHz\n1kHz 1mH\n", 2},
  };
  for (const Case& t : table) {
    SCOPED_TRACE(t.input);
    RecordingSink sink;
    flow::QuestionLines lines(lines_request(CalculationKind::kCapacitance), sink);
    lines.feed(t.input);
    // Status is read after finish, when an unended last line would have been counted as well.
    lines.finish();
    EXPECT_EQ(lines.status(), t.status);
  }
}

// A line too long for any question is refused without being kept; the lines around it are
// answered.
TEST(QuestionLines, AnOverlongLineIsRefusedAndTheRunGoesOn) {
  RecordingSink sink;
  flow::QuestionLines lines(lines_request(CalculationKind::kFrequency, flow::AnswerForm::kTerse), sink);
  lines.feed("100pF 10uH\n");
  // One byte over the limit and without a newline, so a single feed already makes the line too
  // long.
  const std::string long_line(flow::kMaxQuestionLine + 1, '1');
  // Three feeds without a newline make one line of 12291 bytes, which must give one refusal, not
  // three.
  for (int i = 0; i < 3; ++i) lines.feed(long_line);
  lines.feed("pF 10uH\n100pF 10uH\n" + std::string(flow::kMaxQuestionLine, ' ') + "\n");
  lines.feed(long_line);
  lines.finish();
  const std::vector<std::string> expected = {
      "out 5032.9 kHz",
      "err sintoverda: line 2: longer than 4096 bytes",
      "out 5032.9 kHz",
      "err sintoverda: line 5: longer than 4096 bytes",
  };
  EXPECT_EQ(sink.events, expected);
}

// However standard input happens to be cut into reads, the answers are the same: every input
// fed whole and at every split into two reads, and byte by byte.
TEST(QuestionLines, AnswersDoNotDependOnHowTheInputIsCut) {
  // Holds the places where a cut could do harm: between CR and LF, inside a number or unit, within
  // a run of blanks, and in a last line without an end. The empty second line makes a miscounted
  // line show up in the refusal's text.
  const std::string input = "100pF 10uH\r\n\n1,5pF 1uH\n  470 pF  2.2 uH \n1uF 1mH";
  // Each run has its own sink and reader, so nothing held back from one way of cutting can leak
  // into the next.
  const auto run = [](const std::vector<std::string_view>& pieces) {
    RecordingSink sink;
    flow::QuestionLines lines(lines_request(CalculationKind::kFrequency), sink);
    for (std::string_view piece : pieces) lines.feed(piece);
    lines.finish();
    return sink.events;
  };
  const std::vector<std::string> whole = run({input});
  // Makes sure the reference is a real one: five lines, one of them blank, give four events. If
  // nothing were answered at all, the comparisons below would agree on empty lists.
  ASSERT_EQ(whole.size(), 4u);
  // The two end values give an empty first or last read, which must change nothing.
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    SCOPED_TRACE(cut);
    // The pieces are views into input, which stays alive and unchanged for the whole test.
    const std::string_view all(input);
    EXPECT_EQ(run({all.substr(0, cut), all.substr(cut)}), whole);
  }
  std::vector<std::string_view> bytes;
  for (std::size_t i = 0; i < input.size(); ++i) bytes.push_back(std::string_view(input).substr(i, 1));
  EXPECT_EQ(run(bytes), whole);
}

// True when text is valid UTF-8 holding no control character: no C0, DEL or C1 code point, no
// overlong form, surrogate or code point above U+10FFFF.
bool printable_utf8(std::string_view text) {
  // The index moves on by a whole sequence at the end of the body, so each pass starts on a lead
  // byte. An empty text is accepted.
  for (std::size_t i = 0; i < text.size();) {
    // Plain char may be signed, and a byte such as 0xC2 would then be negative and fall into the
    // one-byte case below.
    const auto lead = static_cast<unsigned char>(text[i]);
    // Length 0 marks a byte that cannot start a sequence: a continuation byte, 0x80 to 0xBF, or
    // anything from 0xF8 up.
    int length = lead < 0x80    ? 1
                 : lead >= 0xF8 ? 0
                 : lead >= 0xF0 ? 4
                 : lead >= 0xE0 ? 3
                 : lead >= 0xC0 ? 2
                                : 0;
    // A sequence cut short by the end of the text is rejected here, before the inner loop could
    // read past it.
    if (length == 0 || i + length > text.size()) return false;
    // Strips the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F for three
    // and 0x07 for four.
    std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      // Each continuation byte adds six low bits. For C2 B5, the lead leaves 2, which shifts to
      // 0x80, and 0x35 is added to make U+00B5, the micro sign.
      cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by length, this is the lowest code point that needs that many bytes. C0 80 decodes
    // to 0, below 0x80, and is therefore overlong.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // This test is on the decoded value, since C1 controls are well-formed in UTF-8: C2 9B passes
    // the checks above but is U+009B.
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    i += length;
  }
  return true;
}

// No byte of a question reaches a message raw where it could act on a terminal: every pair of
// bytes between a value and its unit, and in place of the unit, gives a printable message.
TEST(OneShot, NoControlCharacterEverReachesAMessage) {
  // Covers all 65536 pairs in two positions each, 131072 questions in total.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      // The braces make a string of exactly two characters, so a zero byte is kept and does not
      // end the text early.
      const std::string pair{static_cast<char>(a), static_cast<char>(b)};
      for (const std::string& word : {"1" + pair + "pF", "1" + pair}) {
        // Some pairs make a valid question, such as "00" giving 100pF, so the status is not
        // checked, just the text of whatever comes back.
        const flow::Reply r = ask(CalculationKind::kFrequency, {word, "10uH"});
        // Ends the test at the first bad pair, as one faulty rule could otherwise report
        // thousands. The bytes are printed as numbers, which identifies them even when they have
        // no visible form.
        ASSERT_TRUE(printable_utf8(r.text)) << a << " " << b << " " << r.text;
      }
    }
  }
}

}  // namespace
