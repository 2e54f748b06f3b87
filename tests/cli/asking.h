// What the command line's tests share: questions asked as the command line asks them, sinks and
// streams that keep what was written, and the test of a printable message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/question.h"
#include "cli/streams.h"

namespace cli_testing {

using calc::CalculationKind;

inline cli::Question question_of(CalculationKind kind, cli::AnswerForm form = cli::AnswerForm::kResultLine,
                                 const cli::StandardSeries* series = nullptr) {
  return cli::Question{&calc::calculation(kind), form, series};
}

// The words as `sintoverda <calculation> <words...>` would pass them: arguments 2, 3, ...
inline std::vector<cli::Word> argument_words(const std::vector<std::string>& texts) {
  std::vector<cli::Word> words;
  for (std::size_t i = 0; i < texts.size(); ++i)
    words.push_back(cli::Word{texts[i], static_cast<int>(i) + 2});
  return words;
}

// The question answered in one line, as the words of a command line.
inline cli::Reply ask(CalculationKind kind, const std::vector<std::string>& texts,
                      cli::AnswerForm form = cli::AnswerForm::kResultLine) {
  return cli::answer_in_one_line(question_of(kind, form), argument_words(texts), 0);
}

// A question the command line refuses: its words (arguments 2, 3, ...), the status and the
// message.
struct Refusal {
  CalculationKind kind;
  std::vector<std::string> words;
  int status;
  const char* message;
};

// Answers and refusals in the order they were made.
struct RecordingSink : cli::AnswerSink {
  void answer(std::string_view line) override { events.push_back("out " + std::string(line)); }
  void refusal(std::string_view line) override { events.push_back("err " + std::string(line)); }
  std::vector<std::string> events;
};

// What each stream received, lines with their line ends.
struct StreamsSink : cli::AnswerSink {
  void answer(std::string_view line) override { out += std::string(line) + "\n"; }
  void refusal(std::string_view line) override { err += std::string(line) + "\n"; }
  std::string out;
  std::string err;
};

// The digits of a value with its point at a place of its own: "12345" with the point after 2
// digits is "12.345". Places outside the digits are filled with zeros.
inline std::string with_point(const std::string& digits, int after) {
  if (after <= 0) return "0." + std::string(static_cast<std::size_t>(-after), '0') + digits;
  if (after >= static_cast<int>(digits.size())) return digits + std::string(after - digits.size(), '0');
  return digits.substr(0, static_cast<std::size_t>(after)) + "." +
         digits.substr(static_cast<std::size_t>(after));
}

// The command line's arguments after argv[0], read as the program reads them.
inline cli::Request request_for(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv{"sintoverda"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return cli::read_command_line(static_cast<int>(argv.size()) - 1, argv.data());
}

// Standard streams in memory: the input given in pieces, each one read at a time; a read or a
// write can be made to fail. Standard error never fails.
class FakeStreams final : public cli::Streams {
 public:
  std::vector<std::string> input;               // what successive reads return
  bool input_fails = false;                     // after the pieces, a read fails instead of ending
  std::size_t output_room = std::string::npos;  // bytes standard output takes before it fails
  std::string out;
  std::string err;
  std::optional<int> finished;  // the status finish was given

  std::optional<std::string_view> read_input() override {
    if (failed() || next_ > input.size()) return std::nullopt;
    if (next_ == input.size()) {
      ++next_;
      read_failed_ = input_fails;
      return std::nullopt;
    }
    return input[next_++];
  }
  void write_output(std::string_view bytes) override {
    if (write_failed_) return;
    if (out.size() + bytes.size() > output_room) {
      out += bytes.substr(0, output_room - out.size());
      write_failed_ = true;
      return;
    }
    out += bytes;
  }
  void write_error(std::string_view bytes) override {
    if (!write_failed_) err += bytes;
  }
  bool failed() const override { return write_failed_ || read_failed_; }
  int finish(int status) override {
    finished = status;
    if (write_failed_) err += "sintoverda: standard output: No space left on device\n";
    if (read_failed_) err += "sintoverda: standard input: Input/output error\n";
    return failed() ? 1 : status;
  }

 private:
  std::size_t next_ = 0;
  bool write_failed_ = false;
  bool read_failed_ = false;
};

// True when text is valid UTF-8 holding no control character: no C0, DEL or C1 code point, no
// overlong form, surrogate or code point above U+10FFFF.
inline bool printable_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80    ? 1
                       : lead >= 0xF8 ? 0
                       : lead >= 0xF0 ? 4
                       : lead >= 0xE0 ? 3
                       : lead >= 0xC0 ? 2
                                      : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    i += length;
  }
  return true;
}

}  // namespace cli_testing
