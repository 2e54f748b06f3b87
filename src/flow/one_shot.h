// Answers without the screen: a question of two quantities, each a value with its unit, answered
// by the same reading, range test, computation and result line as the screen's; or many such
// questions, one per input line. A refusal is a message naming the argument or line; the number
// code's stops are caught per question and become messages. Pure: the caller does the I/O.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "calc/calculations.h"
#include "console/stop.h"
#include "flow/command_line.h"

namespace flow {

// Exit statuses besides 0 (answered) and kUsageStatus; "Overflow" and "Type mismatch" end with
// their error numbers, 6 and 13, as on the screen.
constexpr int kRefusedStatus = 3;     // a quantity refused: its unit, its number or its range
constexpr int kOutOfRangeStatus = 4;  // the result lies outside the range the screen shows
constexpr int kNoArithmeticStatus = console::kNoArithmeticStatus;
constexpr int kOutOfMemoryStatus = console::kOutOfMemoryError;

// A quantity kind as messages and the help name it: "inductance", "an inductance".
struct KindName {
  std::string_view word;
  std::string_view with_article;
};
KindName kind_name(calc::QuantityKind kind);

// Where answers and refusals go, each a line without its line end.
class AnswerSink {
 public:
  virtual ~AnswerSink() = default;
  virtual void answer(std::string_view line) = 0;   // standard output
  virtual void refusal(std::string_view line) = 0;  // standard error
};

// The outcome of one question: status 0 and the answer, or a status and the refusal message
// ("sintoverda: argument 2, '100pX': unknown unit 'pX' ...").
struct Reply {
  int status = 0;
  std::string text;
};

// Answers the question in words: the quantities of the calculation, in either order. A word
// that is a unit alone belongs to the word before it ("100", "pF"). line is the input line the
// words come from, or 0 for words of the command line (named by their argument index).
Reply answer_question(const calc::Calculation& calc, std::span<const Word> words, AnswerForm form, int line);

// Answers a kQuestion request: the answer or the refusal to the sink; returns the status.
int answer_arguments(const Request& request, AnswerSink& sink);

// The two units of a quantity, the smaller first (pF before uF), as lists show them.
std::array<const calc::Unit*, 2> smaller_unit_first(const calc::Quantity& q);

// The range of a unit as messages state it: "0.01 to 9000000".
std::string range_text(const calc::Unit& unit);

// Lines longer than this are refused without being read further.
constexpr std::size_t kMaxQuestionLine = 4096;

// Answers a kQuestionLines request: bytes of standard input are fed as they come, each complete
// line is answered at once (its words separated by blanks and tabs; a CR before the line end is
// dropped; an empty or blank line is skipped).
class QuestionLines {
 public:
  QuestionLines(const Request& request, AnswerSink& sink);
  void feed(std::string_view bytes);
  // The end of the input: a last line without a line end is answered.
  void finish();
  // 0 when every line was answered, else the status of the first refused line.
  int status() const { return status_; }

 private:
  void answer_line();

  const calc::Calculation& calc_;
  AnswerForm form_;
  AnswerSink& sink_;
  std::string line_;
  bool too_long_ = false;
  int line_number_ = 0;
  int status_ = 0;
};

}  // namespace flow
