#include "cli/question_lines.h"

#include <vector>

namespace cli {

namespace {

// The words of a line: runs of anything but blanks and tabs.
std::vector<Word> words_of(std::string_view text) {
  std::vector<Word> words;
  for (std::size_t start = text.find_first_not_of(" \t"); start != std::string_view::npos;) {
    const std::size_t end = text.find_first_of(" \t", start);
    words.push_back(Word{text.substr(start, end - start), 0});
    start = end == std::string_view::npos ? end : text.find_first_not_of(" \t", end);
  }
  return words;
}

}  // namespace

QuestionLines::QuestionLines(const Question& question, AnswerSink& sink) : question_(question), sink_(sink) {}

void QuestionLines::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    // One byte more than a line may hold is kept: the CR of a CR LF, dropped at the line's end.
    if (!too_long_ && line_.size() + piece.size() <= kMaxQuestionLine + 1) {
      line_ += piece;
    } else {
      too_long_ = true;
      line_.clear();
    }
    if (end == std::string_view::npos) return;
    answer_line();
    bytes.remove_prefix(end + 1);
  }
}

void QuestionLines::finish() {
  if (!line_.empty() || too_long_) answer_line();
}

void QuestionLines::answer_line() {
  ++line_number_;
  std::string_view text(line_);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  Reply reply;
  if (too_long_ || text.size() > kMaxQuestionLine) {
    reply = Reply{kRefusedStatus, refusal_prefix(line_number_) + "longer than " +
                                      std::to_string(kMaxQuestionLine) + " bytes"};
  } else if (const std::vector<Word> words = words_of(text); !words.empty()) {
    reply = answer_in_one_line(question_, words, line_number_);
  }
  line_.clear();
  too_long_ = false;
  if (reply.status == 0) {
    sink_.answer(reply.text);  // empty for a blank line
    return;
  }
  sink_.refusal(reply.text);
  sink_.answer("");
  if (status_ == 0) status_ = reply.status;
}

}  // namespace cli
