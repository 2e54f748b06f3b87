// Wires the real terminal to the program: --help and --version are answered before the terminal
// is touched; otherwise the terminal layer stands in for the display and the keyboard, and
// start_program runs everything and returns the exit status.
#include <cstdio>

#include "console/start_program.h"
#include "flow/command_line.h"
#include "flow/program_flow.h"
#include "terminal/terminal.h"

int main(int argc, char** argv) {
  if (const std::optional<std::string> answer = flow::command_line_answer(argc, argv)) {
    const bool written = std::fputs(answer->c_str(), stdout) >= 0;
    return std::fflush(stdout) == 0 && written ? 0 : 1;
  }
  terminal::Terminal term;
  console::Console c(term.display(), term.keys(), term.outside());
  const int status = console::start_program(c, flow::start);
  return term.finish(status);
}
