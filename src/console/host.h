// The doors to the outside: the program logic sees only these interfaces. The terminal layer
// implements them for a real terminal; tests pass scripted ones.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/text.h"

namespace console {

enum class CursorShape { kUnderline, kHalfBlock };

// What the display's cursor shows: hidden, or at a cell in a shape.
struct CursorView {
  bool shown = false;
  int row = 1;
  int column = 1;
  CursorShape shape = CursorShape::kUnderline;
  bool operator==(const CursorView&) const = default;
};

// Shows the Screen. show() with urgent true must put the frame on the display now (the program is
// about to wait); with urgent false it may wait for its own next frame time (the program is busy).
class Display {
 public:
  virtual ~Display() = default;
  virtual void show(const Screen& screen, const CursorView& cursor, bool urgent) = 0;
  virtual void bell() = 0;
};

// One thing the keyboard (or piped input, or a signal) delivered.
struct KeyEvent {
  enum class Kind {
    kKey,          // key: a key text of the key table (never empty)
    kBreak,        // the Break request
    kPause,        // the pause request
    kPrinterEcho,  // the printer-echo request (its key text, if any, comes as a kKey of its own)
    kEnd,          // piped input has no bytes left
    kInputError,   // piped input cannot be read any more (a read error, not its end)
    kSignal,       // the program must go: signal holds the ending signal (SIGHUP also for a closed terminal)
  };
  Kind kind = Kind::kKey;
  Text key;
  int signal = 0;
};

// The keyboard: a source of events in the order they happened.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next event that has arrived, if any. Never blocks.
  virtual std::optional<KeyEvent> next_event() = 0;
  // Blocks until next_event may have something new (input, a signal, a decoding deadline).
  // While it waits, the terminal's key source acts for the display (terminal/tty_keys.h): it may
  // send a frame held back, repaint after a resize, give the terminal back and stop the process
  // on a stop signal, and take the terminal again and repaint once it runs on.
  virtual void wait() = 0;
  // Blocks for about the given time, still collecting what arrives meanwhile.
  virtual void pause_for(int milliseconds) = 0;
  // Throws away the input typed ahead that has not been delivered yet.
  virtual void discard_typed_ahead() = 0;
};

// How long a printer may go without taking a byte before a send to it fails with ETIMEDOUT: the
// same rule for every host's printer.
inline constexpr std::chrono::milliseconds kPrinterPatience = std::chrono::seconds(5);

// Everything else the console needs of the system.
class Outside {
 public:
  virtual ~Outside() = default;
  // Standard output, for the stop report and NO87. Errors are ignored.
  virtual void write_standard_output(std::string_view bytes) = 0;
  // Sends bytes to the printer, opening it on first use: 0; ETIMEDOUT when the printer takes
  // nothing for kPrinterPatience; EINTR when a key or a signal arrived while the printer made the send wait
  // (the bytes not sent yet are kept: print with no bytes goes on with them); or the errno of the
  // failed open or write.
  virtual int print(std::string_view bytes) = 0;
  // Gives the terminal back exactly as it was found (idempotent).
  virtual void give_back() = 0;
  virtual bool stdin_is_terminal() const = 0;
  // Standard output is a terminal; the Screen is then shown on it.
  virtual bool stdout_is_terminal() const = 0;
  // The value of the environment variable NO87, when set.
  virtual std::optional<std::string> no87() const = 0;
};

}  // namespace console
