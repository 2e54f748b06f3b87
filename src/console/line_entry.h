// Line entry: read_line, the on-screen line editor with overwrite and insert modes, and the
// state of one entry (LineEntry) fed one key at a time. It stops the program only on Ctrl-C or
// Break, at the end of piped input inside a line (62) and on a printer failure.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/line_view.h"
#include "console/text.h"

namespace console {

constexpr int kMaxLineLength = 255;
constexpr int kMaxTypedAhead = 16;

struct LineEntry {
  Text line;       // 0-255 characters
  int cursor = 0;  // 0 to the length of line
  bool insert_mode = false;
  Text typed_ahead;  // 0-16 ordinary characters not yet in line
};

// One entry on the screen: its editing state and where it is drawn.
struct LineEditor {
  LineEntry entry;
  LineView view;
};

// A fresh entry at the logical cursor; a pending wrap first puts the cursor on column 1 of the
// next row (written blank, scrolling at the bottom of the text area).
LineEditor start_entry(Console& c);

// Puts typed_ahead into the line as one batch with one redraw; a batch that would make the line
// longer than 255 characters is dropped whole with one bell.
void put_typed_ahead(Console& c, LineEditor& e);

enum class KeyOutcome { kGoOn, kEnter };

// Acts on one key text from the keyboard queue: typed characters join typed_ahead, every other
// key puts typed_ahead in first. Returns kEnter on Enter (the caller ends the entry).
// Stops the program on Ctrl-C.
KeyOutcome act_on_key(Console& c, LineEditor& e, std::string_view key);

// Prints prompt by the character rule, lets the user edit one line and returns its one field;
// a refused line gets "Redo from start" and a fresh entry, as often as needed.
Text read_line(Console& c, std::string_view prompt);

}  // namespace console
