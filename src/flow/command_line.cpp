#include "flow/command_line.h"

#include <string_view>

#ifndef SINTOVERDA_VERSION
#error "SINTOVERDA_VERSION must be defined by the build (the project's version)"
#endif

namespace flow {

namespace {

constexpr std::string_view kUsage =
    "Usage: sintoverda [--help | --version]\n"
    "\n"
    "A full-screen calculator for LC tuned circuits (its screens are in Spanish).\n"
    "Press the space bar at the title, then choose at the menu:\n"
    "  1  the frequency of a capacitance and an inductance\n"
    "  2  the capacitance for a frequency and an inductance\n"
    "  3  the inductance for a frequency and a capacitance\n"
    "  S  leave\n"
    "Keys come from the terminal, or byte by byte from standard input when it is\n"
    "a file or a pipe (Enter is byte 13; the end of the input ends the program).\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Any other argument is ignored.\n"
    "\n"
    "The manual page sintoverda(1) lists every key and exit status.\n";

}  // namespace

std::string version_text() {
  return std::string("sintoverda ") + SINTOVERDA_VERSION + "\n";
}

std::string help_text() {
  return std::string(kUsage);
}

std::optional<std::string> command_line_answer(int argc, const char* const argv[]) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view a(argv[i]);
    if (a == "--help") return help_text();
    if (a == "--version") return version_text();
  }
  return std::nullopt;
}

}  // namespace flow
