// The command line: --help and --version are answered with a text for standard output before the
// terminal is touched; every other argument is ignored and the calculator runs. Pure: no I/O.
#pragma once

#include <optional>
#include <string>

namespace flow {

// The text to print (and exit with status 0) when the arguments after argv[0] ask for help or
// the version; the first of --help and --version decides. nullopt: run the calculator.
std::optional<std::string> command_line_answer(int argc, const char* const argv[]);

// "sintoverda" and the project's version, with a line end.
std::string version_text();

// The usage summary, with a line end.
std::string help_text();

}  // namespace flow
