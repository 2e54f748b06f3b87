// Wires the real terminal to the program: the terminal layer stands in for the display and the
// keyboard, start_program runs everything and returns the exit status.
#include "console/start_program.h"
#include "flow/program_flow.h"
#include "terminal/terminal.h"

int main() {
  terminal::Terminal term;
  console::Console c(term.display(), term.keys(), term.outside());
  const int status = console::start_program(c, flow::start);
  return term.finish(status);
}
