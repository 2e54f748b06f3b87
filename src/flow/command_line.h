// The command line: without arguments the full-screen calculator runs; --help and --version are
// answered with a text; a calculation's name with its two quantities (or "-" for one question
// per line of standard input) asks for an answer without the screen. Pure: no I/O.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/calculations.h"

namespace flow {

// The status of a usage error: a missing, extra or unknown argument.
constexpr int kUsageStatus = 2;

// How an answer is written: the screen's own result line, or the number and its unit alone.
enum class AnswerForm { kResultLine, kTerse };

// One word of a question, and where it came from: its index in argv (0 for a word of an input
// line).
struct Word {
  std::string_view text;
  int argument = 0;
};

struct Request {
  enum class Kind {
    kScreen,         // run the full-screen calculator
    kText,           // print text on standard output, status 0: the help or the version
    kUsageError,     // print text on standard error, status 2
    kQuestion,       // answer the question in words
    kQuestionLines,  // answer one question per line of standard input
  };
  Kind kind = Kind::kScreen;
  std::string text;
  const calc::Calculation* calculation = nullptr;
  AnswerForm form = AnswerForm::kResultLine;
  std::vector<Word> words;  // the arguments after the calculation's name (they point into argv)
};

// The request the arguments after argv[0] make. The first --help or --version decides before
// anything else; options may stand anywhere before "--"; an argument that starts with "-" and a
// digit or "." is a (negative) value, not an option.
Request read_command_line(int argc, const char* const argv[]);

// The calculation a command-line name stands for: "frequency", "capacitance", "inductance".
const calc::Calculation* calculation_named(std::string_view name);

// The command-line name of a calculation.
std::string_view calculation_name(const calc::Calculation& calc);

// "sintoverda" and the project's version, with a line end.
std::string version_text();

// The usage summary, with a line end.
std::string help_text();

}  // namespace flow
