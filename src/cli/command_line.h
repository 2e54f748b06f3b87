// The command line: without arguments the full-screen calculator runs; -h, --help and --version
// are answered with a text; a calculation's name with its two quantities (or "-" for one
// question per line of standard input) asks for an answer without the screen. Pure: no I/O.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/calculations.h"
#include "cli/question.h"
#include "cli/written.h"

namespace cli {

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
  Question question;
  std::vector<Word> words;  // the arguments after the calculation's name (they point into argv)
};

// The request the arguments after argv[0] make. The first -h, --help or --version decides
// before anything else; options may stand anywhere before "--"; an argument that starts with "-"
// and a digit or "." is a (negative) value, not an option. --series takes the next argument (or
// the text after "--series=") as its series.
Request read_command_line(int argc, const char* const argv[]);

// The calculation a command-line name stands for: "frequency", "capacitance", "inductance", the
// kind of quantity it answers with.
const calc::Calculation* calculation_named(std::string_view name);

// The command-line name of a calculation.
std::string_view calculation_name(const calc::Calculation& calc);

}  // namespace cli
