#include "console/keyboard.h"

#include "console/key_codes.h"
#include "console/stop.h"

namespace console {

namespace {

bool is_insert(const Text& key) {
  return key.size() == 2 && key[0] == '\0' && code_at(key, 1) == scan::kInsert;
}

}  // namespace

void take_input(Console& c) {
  while (std::optional<KeyEvent> event = c.keys.next_event()) {
    switch (event->kind) {
      case KeyEvent::Kind::kKey:
        if (c.paused) {
          if (!is_insert(event->key)) c.paused = false;
        } else if (!event->key.empty() && c.queue.size() < kKeyQueueLimit) {
          c.queue.push_back(std::move(event->key));
        }
        break;
      case KeyEvent::Kind::kBreak:
        if (c.paused) {
          c.paused = false;
        } else {
          c.break_pending = true;
        }
        break;
      case KeyEvent::Kind::kPause:
        c.paused = true;
        break;
      case KeyEvent::Kind::kPrinterEcho:
        ++c.printer_echo_requests;
        break;
      case KeyEvent::Kind::kEnd:
        // No key can come any more to end a pause: the end of the input ends it, and then ends
        // the program as it would have without the pause.
        c.input_ended = true;
        c.paused = false;
        break;
      case KeyEvent::Kind::kInputError:
        c.input_failed = true;
        c.paused = false;
        break;
      case KeyEvent::Kind::kSignal:
        if (c.signal_pending == 0) c.signal_pending = event->signal;
        break;
    }
  }
}

bool input_waiting(const Console& c) {
  return !c.queue.empty() || c.break_pending || c.paused || c.signal_pending != 0 ||
         c.printer_echo_requests != 0 || c.input_ended || c.input_failed;
}

Text poll_key(Console& c) {
  take_input(c);
  if (!c.outside.stdin_is_terminal()) {
    while (c.queue.empty()) {
      if (c.break_pending || c.paused || c.signal_pending != 0) return {};
      if (c.input_failed) stop_on_error(kDeviceIoError, Site::kPollKey);
      if (c.input_ended) end_program();
      c.display.show(c.screen, c.cursor, true);
      c.keys.wait();
      take_input(c);
    }
  }
  if (c.queue.empty()) return {};
  Text key = std::move(c.queue.front());
  c.queue.pop_front();
  return key;
}

void wait_for_key(Console& c) {
  take_input(c);
  if (input_waiting(c)) return;
  c.display.show(c.screen, c.cursor, true);
  c.keys.wait();
}

void discard_typed_ahead(Console& c) {
  c.queue.clear();
  c.keys.discard_typed_ahead();
}

}  // namespace console
