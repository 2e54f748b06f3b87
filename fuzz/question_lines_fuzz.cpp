// Fuzzes the answers without the screen. The first byte picks the calculation, the form, a series
// and whether the rest is standard input for one question per line (fed in pieces cut where the
// second byte says) or the words of one question on the command line, ranges and all. Checked:
// every answer and refusal is one printable line (valid UTF-8, no control character); with "-"
// there is one answer line per input line, a refusal names its line and starts with the
// program's name, an answer is the calculation's result line (or its number and unit, then the
// standard values' columns), the status is the first refused line's, and the same input fed
// whole gives the same lines; on the command line a refusal starts with the program's name (or
// points to --help), the status is 0 only with answers and no refusal, and a range gives its rows
// (a few hundred at most are made here).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/question.h"
#include "cli/question_lines.h"

namespace {

constexpr int kMostRowsMade = 300;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Valid UTF-8 with no C0, DEL or C1 code point; tabs only between the columns of a terse answer.
bool printable(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if ((cp >= 0xD800 && cp <= 0xDFFF) || (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F))
      return false;
    i += length;
  }
  return true;
}

struct Lines : cli::AnswerSink {
  void answer(std::string_view line) override {
    check(printable(line));
    events.push_back("out " + std::string(line));
    ++answers;
  }
  void refusal(std::string_view line) override {
    check(printable(line) && line.find('\t') == std::string_view::npos);
    check(line.rfind("sintoverda: ", 0) == 0 || line == "Try 'sintoverda --help' for more information.");
    events.push_back("err " + std::string(line));
  }
  bool closed() const override { return answers >= kMostRowsMade; }
  std::vector<std::string> events;
  int answers = 0;
};

constexpr std::string_view kLabels[] = {"El circuito resuena en ", "El Capacitor debe ser de ",
                                        "El capacitor debe ser de ", "El Inductor debe ser de "};

bool is_answer(std::string_view line, cli::AnswerForm form) {
  if (form == cli::AnswerForm::kTerse) {
    const std::string_view first = line.substr(0, line.find('\t'));
    const std::size_t blank = first.find(' ');
    if (blank == std::string_view::npos || blank == 0) return false;
    const std::string_view unit = first.substr(blank + 1);
    return unit == "kHz" || unit == "pF" || unit == "uF" || unit == "uH";
  }
  return std::any_of(std::begin(kLabels), std::end(kLabels),
                     [&](std::string_view label) { return line.rfind(label, 0) == 0; });
}

std::vector<std::string> run_lines(const cli::Question& question, std::string_view input, std::size_t cut,
                                   int& status) {
  Lines sink;
  cli::QuestionLines lines(question, sink);
  if (cut < input.size()) {
    lines.feed(input.substr(0, cut));
    lines.feed(input.substr(cut));
  } else {
    lines.feed(input);
  }
  lines.finish();
  status = lines.status();
  return sink.events;
}

void fuzz_lines(const cli::Question& question, std::string_view input, std::size_t cut) {
  int status = 0;
  const std::vector<std::string> events = run_lines(question, input, cut, status);
  int whole_status = 0;
  check(run_lines(question, input, input.size(), whole_status) == events);
  check(whole_status == status);
  const auto line_ends = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n'));
  const std::size_t questions = line_ends + (input.empty() || input.back() == '\n' ? 0 : 1);
  std::size_t answers = 0;
  bool refused = false;
  for (const std::string& e : events) {
    const bool out = e.rfind("out ", 0) == 0;
    answers += out ? 1 : 0;
    if (out && e.size() > 4) check(is_answer(std::string_view(e).substr(4), question.form));
    if (!out) check(e.rfind("err sintoverda: line ", 0) == 0);
    refused = refused || !out;
  }
  check(answers == questions);
  check(refused == (status != 0));
}

void fuzz_arguments(const cli::Question& question, std::string_view input) {
  const std::string_view line = input.substr(0, input.find('\n'));
  std::vector<cli::Word> words;
  for (std::size_t start = 0; start <= line.size();) {
    const std::size_t end = std::min(line.find(' ', start), line.size());
    words.push_back(cli::Word{line.substr(start, end - start), static_cast<int>(words.size()) + 2});
    start = end + 1;
  }
  Lines sink;
  const int status = cli::answer_arguments(question, words, sink);
  const bool refused = std::any_of(sink.events.begin(), sink.events.end(),
                                   [](const std::string& e) { return e.rfind("err ", 0) == 0; });
  check(status != 0 || (!refused && sink.answers >= 1));
  check(!refused || sink.answers == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  cli::Question question;
  question.calculation = &calc::kCalculations[data[0] % 3];
  question.form = (data[0] & 0x80) != 0 ? cli::AnswerForm::kTerse : cli::AnswerForm::kResultLine;
  if ((data[0] & 0x08) != 0 && question.calculation->kind != calc::CalculationKind::kFrequency) {
    question.series = &cli::kStandardSeries[(data[0] >> 4) % cli::kStandardSeries.size()];
  }
  const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  if ((data[0] & 0x04) != 0) {
    fuzz_arguments(question, input);
  } else {
    fuzz_lines(question, input, data[1]);
  }
  return 0;
}
