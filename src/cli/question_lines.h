// Many questions, one per line of standard input, each answered by one line of standard output as
// soon as it is complete, so that the n-th answer line answers the n-th question line. Pure: the
// bytes are fed in and the lines go to a sink.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/question.h"

namespace cli {

// Lines longer than this, without their line end, are refused without being read further.
constexpr std::size_t kMaxQuestionLine = 4096;

// A line's words are separated by blanks and tabs; a CR before its LF is dropped. A refused line
// gets its message (with the line's number) and an empty answer line; a blank line gets an
// empty answer line alone.
class QuestionLines {
 public:
  QuestionLines(const Question& question, AnswerSink& sink);
  // Bytes of standard input, in pieces of any size: each line complete in them is answered.
  void feed(std::string_view bytes);
  // The end of the input: a last line without a line end is answered. Not called when reading
  // or writing failed: a line cut off by the failure gets no answer.
  void finish();
  // 0 when every line was answered, else the status of the first refused line.
  int status() const { return status_; }

 private:
  void answer_line();

  const Question& question_;
  AnswerSink& sink_;
  std::string line_;
  bool too_long_ = false;
  int line_number_ = 0;
  int status_ = 0;
};

}  // namespace cli
