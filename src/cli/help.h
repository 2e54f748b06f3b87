// The texts of -h, --help and --version. Pure.
#pragma once

#include <string>

namespace cli {

// "sintoverda" and the project's version, with a line end.
std::string version_text();

// The usage summary, with a line end: what the program does, the units and their ranges, the
// options and the exit statuses of an answer. Every line fits 79 columns.
std::string help_text();

}  // namespace cli
