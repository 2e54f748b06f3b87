// Fuzzes the answers without the screen. The first byte picks the calculation and the form; the
// rest is standard input for one question per line, fed in pieces cut where the second byte
// says. Checked: every answer and refusal is one printable line (valid UTF-8, no control
// character), a refusal names its line and starts with the program's name, an answer is the
// calculation's result line (or its number and unit), the status is the first refused line's,
// and the same input fed whole gives the same lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/one_shot.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Valid UTF-8 with no C0, DEL or C1 code point.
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
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    i += length;
  }
  return true;
}

struct Lines : flow::AnswerSink {
  void answer(std::string_view line) override {
    check(printable(line));
    events.push_back("out " + std::string(line));
  }
  void refusal(std::string_view line) override {
    check(printable(line));
    check(line.rfind("sintoverda: line ", 0) == 0);
    events.push_back("err " + std::string(line));
  }
  std::vector<std::string> events;
};

constexpr std::string_view kLabels[] = {"El circuito resuena en ", "El Capacitor debe ser de ",
                                        "El capacitor debe ser de ", "El Inductor debe ser de "};

bool is_answer(std::string_view line, flow::AnswerForm form) {
  if (form == flow::AnswerForm::kTerse) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank == 0) return false;
    const std::string_view unit = line.substr(blank + 1);
    return unit == "kHz" || unit == "pF" || unit == "uF" || unit == "uH";
  }
  for (std::string_view label : kLabels) {
    if (line.rfind(label, 0) == 0) return true;
  }
  return false;
}

std::vector<std::string> run(const flow::Request& request, std::string_view input, std::size_t cut,
                             int& status) {
  Lines sink;
  flow::QuestionLines lines(request, sink);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  flow::Request request;
  request.kind = flow::Request::Kind::kQuestionLines;
  request.calculation = &calc::kCalculations[data[0] % 3];
  request.form = (data[0] & 0x80) != 0 ? flow::AnswerForm::kTerse : flow::AnswerForm::kResultLine;
  const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  int status = 0;
  const std::vector<std::string> cut = run(request, input, data[1], status);
  int whole_status = 0;
  check(run(request, input, input.size(), whole_status) == cut);
  check(whole_status == status);
  bool refused = false;
  for (const std::string& e : cut) {
    if (e.rfind("out ", 0) == 0) check(is_answer(std::string_view(e).substr(4), request.form));
    refused = refused || e.rfind("err ", 0) == 0;
  }
  check(refused == (status != 0));
  return 0;
}
