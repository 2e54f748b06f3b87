// Many questions read line by line: one answer line for every question line, refused and blank
// ones included; refusals with their line numbers; the status; the longest line, counted without
// its line end; answers that do not depend on how the input is cut into reads.
#include "cli/question_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/asking.h"

namespace {

using calc::CalculationKind;
using cli_testing::question_of;
using cli_testing::RecordingSink;

constexpr const char* kUnits = "(the units are pF, nF, uF, F, nH, uH, mH, H, Hz, kHz, MHz, GHz)";

std::vector<std::string> run(const cli::Question& question, const std::vector<std::string_view>& pieces,
                             int* status = nullptr) {
  RecordingSink sink;
  cli::QuestionLines lines(question, sink);
  for (std::string_view piece : pieces) lines.feed(piece);
  lines.finish();
  if (status != nullptr) *status = lines.status();
  return sink.events;
}

TEST(QuestionLines, OneAnswerLinePerQuestionLineRefusalsWithTheirLineNumber) {
  int status = 0;
  const std::vector<std::string> events =
      run(question_of(CalculationKind::kFrequency, cli::AnswerForm::kTerse),
          {"100pF 10uH\n"
           "470 pF\t2.2 uH\n"  // the unit as a word of its own, a tab between the quantities
           "\n"                // a blank line: an empty answer line
           "   \t \n"
           "100pF 10uX\n"   // line 5
           "1,5pF 1uH\r\n"  // line 6, a CR before the line end
           "1E39pF 1uH\n"   // line 7
           "10uH 100pF\r\n"
           "100pF\n"    // line 9
           "1uF 1mH"},  // no line end: answered at the end
          &status);
  const std::vector<std::string> expected = {
      "out 5032.9 kHz",
      "out 4949.4 kHz",
      "out ",
      "out ",
      std::string("err sintoverda: line 5, '10uX': unknown unit 'uX' ") + kUnits,
      "out ",
      "err sintoverda: line 6, '1,5pF': '1,5' is not one number: the decimal point is a full stop, not a "
      "comma",
      "out ",
      "err sintoverda: line 7, '1E39pF': Overflow",
      "out ",
      "out 5032.9 kHz",
      "err sintoverda: line 9: frequency needs a capacitance and an inductance: an inductance is missing",
      "out ",
      "out 5 kHz",
  };
  EXPECT_EQ(events, expected);
  EXPECT_EQ(status, 3);  // the first refused line's
}

// The n-th answer line is the answer to the n-th question line: each line's answer is the one it
// gets when asked alone, or empty when it is refused or blank.
TEST(QuestionLines, TheNthAnswerLineAnswersTheNthQuestionLine) {
  const std::vector<std::string> questions = {
      "1MHz 10uH", "",   "1kHz 1mH",   "455kHz 1mH",   "455 kHz",
      "x",         "  ", "7MHz 2.2uH", "1kHz 25.33mH", "1kHz 1mH",
  };
  std::string input;
  for (const std::string& q : questions) input += q + "\n";
  const cli::Question question = question_of(CalculationKind::kCapacitance);
  std::vector<std::string> answers;
  for (const std::string& e : run(question, {input})) {
    if (e.rfind("out ", 0) == 0) answers.push_back(e.substr(4));
  }
  ASSERT_EQ(answers.size(), questions.size());
  for (std::size_t i = 0; i < questions.size(); ++i) {
    SCOPED_TRACE(questions[i]);
    const std::vector<std::string> alone = run(question, {questions[i]});
    const std::string expected = alone.size() == 1 ? alone[0].substr(4) : "";
    EXPECT_EQ(answers[i], expected);
  }
}

TEST(QuestionLines, StatusIsTheFirstRefusedLines) {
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
      {"100kHz..200kHz/10kHz 1mH\n", 2},  // a range: one line answers it
  };
  for (const Case& t : table) {
    SCOPED_TRACE(t.input);
    int status = -1;
    run(question_of(CalculationKind::kCapacitance), {t.input}, &status);
    EXPECT_EQ(status, t.status);
  }
}

TEST(QuestionLines, ARangeIsRefusedAndASeriesStaysOnItsLine) {
  const std::vector<std::string> events =
      run(question_of(CalculationKind::kCapacitance, cli::AnswerForm::kTerse, cli::standard_series("E12")),
          {"455kHz 1mH\n100kHz..200kHz/10kHz 1mH\n"});
  const std::vector<std::string> expected = {
      "out 122.3 pF\t120 pF\t459.4 kHz\t150 pF\t410.9 kHz",
      "err sintoverda: line 2, '100kHz..200kHz/10kHz': a range is asked in the arguments: each line of - "
      "gets "
      "one answer line",
      "out ",
  };
  EXPECT_EQ(events, expected);
}

// A line too long for any question is refused without being kept; the lines around it are
// answered.
TEST(QuestionLines, AnOverlongLineIsRefusedAndTheRunGoesOn) {
  const std::string long_line(cli::kMaxQuestionLine + 1, '1');
  const std::string blanks(cli::kMaxQuestionLine, ' ');
  const std::vector<std::string> events = run(
      question_of(CalculationKind::kFrequency, cli::AnswerForm::kTerse),
      {"100pF 10uH\n", long_line, long_line, long_line, "pF 10uH\n100pF 10uH\n" + blanks + "\n", long_line});
  const std::vector<std::string> expected = {
      "out 5032.9 kHz", "err sintoverda: line 2: longer than 4096 bytes", "out ", "out 5032.9 kHz",
      "out ",           "err sintoverda: line 5: longer than 4096 bytes", "out ",
  };
  EXPECT_EQ(events, expected);
}

// The limit counts the line without its line end: a line of 4096 bytes is answered whether it
// ends in LF or in CR LF, one of 4097 refused either way, wherever the reads cut the CR LF.
TEST(QuestionLines, TheLongestLineCountsWithoutItsLineEnd) {
  const std::string question = "100pF 10uH";
  for (const std::size_t length : {cli::kMaxQuestionLine, cli::kMaxQuestionLine + 1}) {
    const std::string line = question + std::string(length - question.size(), ' ');
    const bool answered = length <= cli::kMaxQuestionLine;
    for (const char* end : {"\n", "\r\n"}) {
      const std::string input = line + end + question + "\n";
      for (const std::size_t cut : {std::size_t{1}, length - 1, length, length + 1, input.size()}) {
        SCOPED_TRACE(testing::Message()
                     << length << " bytes, end " << (end[0] == '\r' ? "CR LF" : "LF") << ", cut at " << cut);
        const std::string_view all(input);
        int status = -1;
        const std::vector<std::string> events =
            run(question_of(CalculationKind::kFrequency, cli::AnswerForm::kTerse),
                {all.substr(0, cut), all.substr(std::min(cut, all.size()))}, &status);
        const std::vector<std::string> expected =
            answered ? std::vector<std::string>{"out 5032.9 kHz", "out 5032.9 kHz"}
                     : std::vector<std::string>{"err sintoverda: line 1: longer than 4096 bytes", "out ",
                                                "out 5032.9 kHz"};
        EXPECT_EQ(events, expected);
        EXPECT_EQ(status, answered ? 0 : 3);
      }
    }
  }
}

// However standard input happens to be cut into reads, the answers are the same: every input
// fed whole and at every split into two reads, and byte by byte.
TEST(QuestionLines, AnswersDoNotDependOnHowTheInputIsCut) {
  const std::string input = "100pF 10uH\r\n\n1,5pF 1uH\n  470 pF  2.2 uH \n100nF 1H\n1uF 1mH";
  const cli::Question question = question_of(CalculationKind::kFrequency);
  const std::vector<std::string> whole = run(question, {input});
  ASSERT_EQ(whole.size(), 7u);
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::string_view all(input);
    EXPECT_EQ(run(question, {all.substr(0, cut), all.substr(cut)}), whole);
  }
  std::vector<std::string_view> bytes;
  for (std::size_t i = 0; i < input.size(); ++i) bytes.push_back(std::string_view(input).substr(i, 1));
  EXPECT_EQ(run(question, bytes), whole);
}

}  // namespace
