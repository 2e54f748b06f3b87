// The page's keyboard: turns a browser key press (its KeyboardEvent code, key and modifiers) into
// the console's key events: key texts of the key table and the Break, pause and printer-echo
// requests. Pure: it knows the browser's key names but calls nothing of the browser.
#pragma once

#include <string_view>
#include <vector>

#include "console/host.h"

namespace browser {

// Modifier bits as the page passes them.
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;
constexpr int kMeta = 8;       // the Windows or Command key: such presses belong to the system
constexpr int kAltGraph = 16;  // AltGr is held: the key types the character it shows

struct KeyPress {
  // KeyboardEvent.code: the physical key ("KeyA", "Numpad7", "Pause"); empty where there is none
  // (an on-screen keyboard, the page's key bar), and a named key is then taken by its key.
  std::string_view code;
  std::string_view key;  // KeyboardEvent.key: what it means now ("a", "Home" on a pad without Num Lock)
  int modifiers = 0;
};

struct KeyResult {
  std::vector<console::KeyEvent> events;  // in order; empty for a key with no meaning
  bool taken = false;                     // the page acts on the key: the browser must not (preventDefault)
};

// Keeps the one piece of state a PC keyboard has between presses: a character code being typed
// with Alt and the digits of the numeric pad, delivered when Alt is let go.
class KeyMapper {
 public:
  KeyResult press(const KeyPress& press);
  // A key let go: Alt ends a code typed on the numeric pad (codes 1-255 except 253 arrive).
  KeyResult release(std::string_view code);
  // The page lost the keyboard: a code half typed with Alt is forgotten.
  void reset() { alt_code_ = -1; }

 private:
  int alt_code_ = -1;  // -1: no digit typed since Alt went down
};

// The keys a paste types: each character as the key that types it (line breaks as Enter, a tab
// as Tab); characters without a code page 437 code, 253 and other control characters are dropped.
// text is UTF-8; invalid sequences are dropped.
std::vector<console::KeyEvent> paste_keys(std::string_view text);

}  // namespace browser
