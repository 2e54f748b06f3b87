// Answers without the screen: a question of two quantities, each a value with its unit or (asked
// in the arguments) a range of values, answered by the same reading, range test, computation
// and result line as the screen's; with a series, the standard values next to the answer and
// the frequency each gives. A refusal is a message naming the argument or line; the number
// code's stops are caught per question and become messages. Pure: the caller does the I/O.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "calc/calculations.h"
#include "cli/standard_values.h"
#include "cli/value_reading.h"
#include "cli/written.h"
#include "console/stop.h"

namespace cli {

// Exit statuses besides 0 (answered) and kRefusedStatus; "Overflow" and "Type mismatch" end with
// their error numbers, 6 and 13, as on the screen.
constexpr int kUsageStatus = 2;       // a missing, extra or unknown argument
constexpr int kOutOfRangeStatus = 4;  // the result lies outside the range the screen shows
constexpr int kNoArithmeticStatus = console::kNoArithmeticStatus;
constexpr int kOutOfMemoryStatus = console::kOutOfMemoryError;

// The line after a usage error's message.
constexpr std::string_view kHelpHint = "Try 'sintoverda --help' for more information.";

// How an answer is written: the screen's own result line, or the number and its unit alone.
enum class AnswerForm { kResultLine, kTerse };

// What is asked besides the two quantities.
struct Question {
  const calc::Calculation* calculation = nullptr;
  AnswerForm form = AnswerForm::kResultLine;
  const StandardSeries* series = nullptr;  // the standard values next to the answer, or none
};

// Where answers and refusals go, each a line without its line end.
class AnswerSink {
 public:
  virtual ~AnswerSink() = default;
  virtual void answer(std::string_view line) = 0;   // standard output
  virtual void refusal(std::string_view line) = 0;  // standard error
  // True once answers can no longer be delivered: the rest of a range is not made.
  virtual bool closed() const { return false; }
};

// The outcome of a question answered in one line: status 0 and the answer, or a status and the
// refusal message ("sintoverda: line 2, '100pX': unknown unit 'pX' ...").
struct Reply {
  int status = 0;
  std::string text;
};

// How a refusal that names no quantity begins: "sintoverda: line 7: " for input line 7,
// "sintoverda: " for the command line (line 0).
std::string refusal_prefix(int line);

// Answers the question in one line: its two quantities in either order, a word that is a unit
// alone belonging to the word before it ("100", "pF"). A range is refused, since one line
// answers it. line is the input line the words come from, or 0 for words of the command line
// (then named by their argument index).
Reply answer_in_one_line(const Question& question, std::span<const Word> words, int line);

// Answers the question of the command line's words: its answer, a row for each value of a range,
// or its refusal (with the pointer to --help after a usage error), to the sink. Returns the
// status: 0, the refusal's, or kOutOfRangeStatus when a row's result lies outside the range shown.
int answer_arguments(const Question& question, std::span<const Word> words, AnswerSink& sink);

}  // namespace cli
