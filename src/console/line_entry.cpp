#include "console/line_entry.h"

#include <algorithm>
#include <optional>

#include "console/keyboard.h"
#include "console/line_field.h"
#include "console/line_keys.h"
#include "console/stop.h"
#include "console/text_output.h"

namespace console {

namespace {

constexpr std::string_view kRedoFromStart = "Redo from start";
constexpr int kTabWidth = 8;

int length_of(const LineEntry& entry) {
  return static_cast<int>(entry.line.size());
}

// After a change: the line drawn again from its first changed index, then the cursor placed.
void redraw(Console& c, LineEditor& e, int from, int old_length) {
  draw_line(c.screen, e.view, e.entry.line, from, old_length);
  place_cursor(c.screen, e.view, e.entry.line, e.entry.cursor);
}

void move_to(Console& c, LineEditor& e, int cursor) {
  e.entry.cursor = cursor;
  place_cursor(c.screen, e.view, e.entry.line, cursor);
}

// One batch of characters at the cursor: inserted or overwriting by the mode.
void put_batch(Console& c, LineEditor& e, std::string_view batch) {
  LineEntry& entry = e.entry;
  const int n = static_cast<int>(batch.size());
  if (n == 0) return;
  const int old_length = length_of(entry);
  const bool fits = entry.insert_mode ? old_length + n <= kMaxLineLength : entry.cursor + n <= kMaxLineLength;
  if (!fits) {
    c.display.bell();
    return;
  }
  const auto at = static_cast<std::size_t>(entry.cursor);
  if (entry.insert_mode) {
    entry.line.insert(at, batch);
  } else {
    entry.line.replace(at, batch.size(), batch);
  }
  const int from = entry.cursor;
  entry.cursor += n;
  redraw(c, e, from, old_length);
}

int word_left(std::string_view line, int cursor) {
  int i = cursor;
  while (i > 0 && !is_word_character(code_at(line, static_cast<std::size_t>(i - 1)))) --i;
  while (i > 0 && is_word_character(code_at(line, static_cast<std::size_t>(i - 1)))) --i;
  return i;
}

int word_right(std::string_view line, int cursor) {
  const int length = static_cast<int>(line.size());
  int i = cursor;
  while (i < length && is_word_character(code_at(line, static_cast<std::size_t>(i)))) ++i;
  while (i < length && !is_word_character(code_at(line, static_cast<std::size_t>(i)))) ++i;
  return i;
}

// Removes count characters from index from on and redraws.
void remove(Console& c, LineEditor& e, int from, int count) {
  const int old_length = length_of(e.entry);
  e.entry.line.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
  redraw(c, e, from, old_length);
}

// The display's cursor while the entry waits for a key: shown on the cell of the cursor, its
// shape telling the mode; hidden again when the wait ends, a stop included.
class ShownCursor {
 public:
  ShownCursor(Console& c, const LineEntry& entry) : c_(c) {
    c.cursor = CursorView{true, c.screen.row, std::min(c.screen.column, kColumns),
                          entry.insert_mode ? CursorShape::kHalfBlock : CursorShape::kUnderline};
  }
  ~ShownCursor() { c_.cursor.shown = false; }
  ShownCursor(const ShownCursor&) = delete;
  ShownCursor& operator=(const ShownCursor&) = delete;

 private:
  Console& c_;
};

// Waits, passing the statement check over and over, until a key is in the queue. The end of
// piped input moves the cursor to the end of the line and stops with "Input past end of file";
// an input that cannot be read stops the same way with "Device I/O error".
void wait_for_next_key(Console& c, LineEditor& e) {
  ShownCursor shown(c, e.entry);
  for (;;) {
    statement_check(c);
    if (!c.queue.empty()) return;
    if (c.input_ended || c.input_failed) {
      move_to(c, e, length_of(e.entry));
      stop_on_error(c.input_failed ? kDeviceIoError : kInputPastEndOfFile, Site::kLineEntry);
    }
    wait_for_key(c);
  }
}

// The next key text. From piped input every byte is a key of its own.
Text take_key(Console& c) {
  Text key = std::move(c.queue.front());
  c.queue.pop_front();
  if (!c.outside.stdin_is_terminal() && key.size() > 1) {
    for (std::size_t i = key.size() - 1; i >= 1; --i) c.queue.push_front(Text(1, key[i]));
    key.resize(1);
  }
  return key;
}

// Edits until Enter, with typed_ahead already in the line.
void edit_until_enter(Console& c, LineEditor& e) {
  for (;;) {
    take_input(c);
    if (c.queue.empty()) {
      put_typed_ahead(c, e);
      wait_for_next_key(c, e);
    }
    const Text key = take_key(c);
    if (act_on_key(c, e, key) == KeyOutcome::kEnter) return;
  }
}

void rest_cursor(Console& c) {
  c.cursor.shown = c.screen.cursor_visible != 0;
  c.cursor.row = c.screen.row;
  c.cursor.column = std::min(c.screen.column, kColumns);
}

void print_characters(Console& c, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) write_character(c, code_at(text, i));
}

}  // namespace

LineEditor start_entry(Console& c) {
  LineEditor e;
  e.view = start_view(c.screen);
  place_cursor(c.screen, e.view, e.entry.line, 0);
  return e;
}

void put_typed_ahead(Console& c, LineEditor& e) {
  const Text batch = std::move(e.entry.typed_ahead);
  e.entry.typed_ahead.clear();
  put_batch(c, e, batch);
}

KeyOutcome act_on_key(Console& c, LineEditor& e, std::string_view key) {
  LineEntry& entry = e.entry;
  const LineEdit edit = line_edit_of(key, c.outside.stdin_is_terminal());
  if (edit == LineEdit::kDiscarded) return KeyOutcome::kGoOn;
  if (edit == LineEdit::kType) {
    if (static_cast<int>(entry.typed_ahead.size()) == kMaxTypedAhead) put_typed_ahead(c, e);
    entry.typed_ahead.push_back(static_cast<char>(typed_code(key)));
    return KeyOutcome::kGoOn;
  }
  put_typed_ahead(c, e);
  if (ends_insert_mode(edit)) entry.insert_mode = false;
  const int length = length_of(entry);
  switch (edit) {
    case LineEdit::kLeft:
      if (entry.cursor > 0) move_to(c, e, entry.cursor - 1);
      break;
    case LineEdit::kRight:
      if (entry.cursor < length) {
        move_to(c, e, entry.cursor + 1);
      } else {
        entry.typed_ahead.push_back(' ');
      }
      break;
    case LineEdit::kHome:
      move_to(c, e, 0);
      break;
    case LineEdit::kEnd:
      move_to(c, e, length);
      break;
    case LineEdit::kWordLeft:
      move_to(c, e, word_left(entry.line, entry.cursor));
      break;
    case LineEdit::kWordRight:
      move_to(c, e, word_right(entry.line, entry.cursor));
      break;
    case LineEdit::kBackspace:
      if (entry.cursor > 0) {
        --entry.cursor;
        remove(c, e, entry.cursor, 1);
      } else if (length > 0) {
        remove(c, e, 0, 1);
      }
      break;
    case LineEdit::kDelete:
      if (entry.cursor < length) remove(c, e, entry.cursor, 1);
      break;
    case LineEdit::kEraseToEnd:
      remove(c, e, entry.cursor, length - entry.cursor);
      break;
    case LineEdit::kClearLine:
      entry.cursor = 0;
      remove(c, e, 0, length);
      break;
    case LineEdit::kTab:
      put_batch(c, e, Text(static_cast<std::size_t>(kTabWidth - entry.cursor % kTabWidth), ' '));
      break;
    case LineEdit::kToggleInsert:
      entry.insert_mode = !entry.insert_mode;
      break;
    case LineEdit::kKeyLine:
      c.key_line_shown = !c.key_line_shown;
      draw_key_line(c);
      break;
    case LineEdit::kEnter:
      return KeyOutcome::kEnter;
    case LineEdit::kBell:
      c.display.bell();
      break;
    case LineEdit::kOverwrite:
    case LineEdit::kIgnored:
    case LineEdit::kType:
    case LineEdit::kDiscarded:
      break;
    case LineEdit::kBreak:
      move_to(c, e, length);
      stop_on_break();  // does not return: the stop unwinds to start_program
  }
  return KeyOutcome::kGoOn;
}

Text read_line(Console& c, std::string_view prompt) {
  for (;;) {
    print_characters(c, prompt);
    LineEditor e = start_entry(c);
    edit_until_enter(c, e);

    // Enter: the cursor goes to the end of the line, the line stays as typed; the line end is
    // made from where the cursor stood when Enter was pressed.
    const int stood = e.entry.cursor;
    move_to(c, e, length_of(e.entry));
    rest_cursor(c);
    const CellPosition at = cell_of(c.screen, e.view, stood);
    c.screen.row = std::max(at.row, 1);
    c.screen.column = at.column;
    if (c.screen.printer_echo) {
      send_to_printer(c, std::string_view(e.entry.line).substr(static_cast<std::size_t>(stood)));
      send_to_printer(c, e.entry.line);
    }
    write_character(c, 13);

    if (std::optional<Text> field = take_field(e.entry.line)) return *field;
    write_character(c, 13);
    print_characters(c, kRedoFromStart);
    write_character(c, 13);
  }
}

}  // namespace console
