#include "console/start_program.h"

#include <new>

#include "console/extended.h"
#include "console/keyboard.h"
#include "console/text_output.h"

namespace console {

namespace {

constexpr std::string_view kKeyPrompt = "Hit any key to return to system";

// Writes one byte at the logical cursor as a terminal does: no colours of the program's own
// (light grey on black), no printer echo, CR and LF acted on.
void report_byte(Screen& s, char byte) {
  if (byte == '\r') {
    s.column = 1;
  } else if (byte == '\n') {
    const int column = s.column;
    line_end(s);
    s.column = column > kColumns ? 1 : column;
  } else {
    if (s.column > kColumns) line_end(s);
    s.at(s.row, s.column) = Cell{static_cast<std::uint8_t>(byte), 7};
    ++s.column;
  }
}

// The key prompt: shown only when standard input and output are both the terminal.
void key_prompt(Console& c, const StartOptions& options) {
  write_report(c, "\r\n");
  write_report(c, kKeyPrompt);
  c.display.show(c.screen, c.cursor, true);
  c.keys.pause_for(options.prompt_pause_milliseconds);
  discard_typed_ahead(c);
  // One key, not echoed. A Break does not end the wait; a pause or printer echo does nothing.
  for (;;) {
    std::optional<KeyEvent> event = c.keys.next_event();
    if (!event) {
      c.display.show(c.screen, c.cursor, true);
      c.keys.wait();
      continue;
    }
    if (event->kind == KeyEvent::Kind::kKey) break;
    if (event->kind == KeyEvent::Kind::kEnd || event->kind == KeyEvent::Kind::kInputError) break;
    if (event->kind == KeyEvent::Kind::kSignal) {
      c.outside.give_back();
      throw Stop{StopKind::kSignal, 0, Site::kNone, event->signal};
    }
  }
  write_report(c, "\r\n");
  c.display.show(c.screen, c.cursor, true);
}

// The report written on standard output, where it stays; a Break's followed by CR LF.
void write_lasting_report(Console& c, const Stop& stop, std::string_view report) {
  c.outside.write_standard_output(report);
  if (stop.kind == StopKind::kBreak) c.outside.write_standard_output("\r\n");
}

int report_and_end(Console& c, const Stop& stop, const StartOptions& options) {
  if (stop.kind == StopKind::kEnd || stop.kind == StopKind::kSignal) {
    c.outside.give_back();
    return exit_status(stop);
  }
  c.stop_code = stop.code;
  if (stop.kind == StopKind::kBreak) discard_typed_ahead(c);
  const std::string report = stop_report(stop, c.line);
  write_report(c, report);
  c.display.show(c.screen, c.cursor, true);

  const bool prompt = stop.kind != StopKind::kArithmeticSupport && stop.code < kRequiresVersionCode &&
                      c.outside.stdin_is_terminal() && c.outside.stdout_is_terminal();
  int status = exit_status(stop);
  if (prompt) {
    try {
      key_prompt(c, options);
    } catch (const Stop& signal_stop) {
      // An ending signal ended the wait: the run ends by it, and the report stays all the same.
      status = exit_status(signal_stop);
    }
  }
  c.outside.give_back();
  // Giving the display back brings the user's own screen again, without the report: it is
  // written once more there, where it stays, as a failed command's message does.
  if (c.outside.stdout_is_terminal()) write_lasting_report(c, stop, report);
  return status;
}

int finish(Console& c, const Stop& stop, const StartOptions& options) {
  try {
    return report_and_end(c, stop, options);
  } catch (const std::bad_alloc&) {
    // Memory ran out while the stop was reported: without the key prompt or another frame, the
    // terminal is given back and the report, made without allocating, written where it stays.
    c.outside.give_back();
    write_lasting_report(c, stop, report_text(stop, c.line).view());
    return exit_status(stop);
  }
}

}  // namespace

void write_report(Console& c, std::string_view bytes) {
  if (!c.outside.stdout_is_terminal()) {
    c.outside.write_standard_output(bytes);
    return;
  }
  for (char byte : bytes) report_byte(c.screen, byte);
}

int start_program(Console& c, ProgramEntry start, const StartOptions& options) {
  try {
    try {
      if (!options.arithmetic_available || !extended_format_available()) {
        throw Stop{StopKind::kArithmeticSupport, 0, Site::kStartUp, 0};
      }
      clear_arithmetic_flags();
      if (std::optional<std::string> value = c.outside.no87()) {
        const std::size_t first = value->find_first_not_of(' ');
        if (first != std::string::npos) {
          write_report(c, std::string_view(*value).substr(first));
          write_report(c, "\r\n");
        }
      }
      start(c);
      end_program();
    } catch (const std::bad_alloc&) {
      stop_on_error(kOutOfMemoryError, Site::kStartUp);
    }
  } catch (const Stop& stop) {
    return finish(c, stop, options);
  }
}

}  // namespace console
