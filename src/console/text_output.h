// Text screen output: the operations every screen is drawn with, and the statement check point
// where Break, pause and printer echo take effect. Argument faults stop with "Illegal function call".
#pragma once

#include <optional>
#include <string_view>

#include "console/console.h"

namespace console {

// mode must be 0 (80 x 25 text); colour_switch 0 turns the colour signal off. At least one given.
void select_text_mode(Console& c, std::optional<int> mode, std::optional<int> colour_switch);

// Blanks all 25 rows in the current attribute (row 25 shows the key line while that is on);
// the cursor goes to row 1, column 1.
void clear_screen(Console& c);

// foreground 0-31, background 0-15, border 0-15; omitted ones keep their values; at least one given.
void set_colours(Console& c, std::optional<int> foreground, std::optional<int> background,
                 std::optional<int> border = std::nullopt);

// row 1-25, column 1-80, visible 0-1; omitted ones keep their values.
void move_cursor(Console& c, std::optional<int> row, std::optional<int> column,
                 std::optional<int> visible = std::nullopt);

// Prints a text as one item (the item rule), then a line end when line_end is true.
void print_text(Console& c, std::string_view text, bool line_end);

// Writes one code by the character rule: 10 and 13 make a line end, the other control codes are
// ignored, everything else is put at the cursor as a glyph; echoed to the printer when echo is on.
void write_character(Console& c, int code);

// Sends bytes to the printer; a failure stops the program with the matching device error. While
// the printer makes it wait, a Break or an ending signal stops the program at once.
void send_to_printer(Console& c, std::string_view bytes);

// The run-time error for a printer failure reported as an errno value.
std::uint16_t printer_error(int error_number);

// Draws row 25 as the key line (ten fields of eight cells) or blanks it, in the current attribute.
void draw_key_line(Console& c);

// The statement check point: takes up what the keyboard delivered, toggles the printer echo,
// halts while paused, and stops the program on a pending Break. Passed at every statement line.
void statement_check(Console& c);

// A statement line of the program: records its number for stop reports, then passes the check.
inline void statement(Console& c, int line) {
  c.line = line;
  statement_check(c);
}

}  // namespace console
