// The keyboard of a run on Windows: key records read from the console (ReadConsoleInputW) and
// mapped onto the PC key table, or one key per byte from a pipe or file (read on a thread of its
// own, since a pipe cannot be waited on), plus the console's control events (Ctrl+C, Ctrl+Break,
// the window closed). Waiting blocks in WaitForMultipleObjects on the console input and an event
// that the other sources set, so an idle program uses no time; the owner's timer (a frame held
// back, the blink) is the only timeout.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>

#include "console/host.h"
#include "windows/key_records.h"

namespace windows {

// The signal number a closed console window (or the end of the session) ends the run with: the
// hangup, as a closed terminal ends the terminal's run.
inline constexpr int kHangupSignal = 1;

// What the key source hands back to its owner while it reads and waits (the console host; a call
// cycle: the owner calls the key source, which calls these).
class KeyHooks {
 public:
  virtual ~KeyHooks() = default;
  // Milliseconds until the owner's next timer (a frame held back, the blink), if one runs.
  virtual std::optional<DWORD> timer_due_in() const { return std::nullopt; }
  virtual void on_timer() {}
  // The screen buffer's size changed.
  virtual void on_resize() {}
  // A key from the keyboard (requests always pass): false drops it, as the display cannot show
  // what it would do; the owner tells the user.
  virtual bool accept_key() { return true; }
};

struct Inbox;  // what the control handler and the pipe's reader hand over (console_keys.cpp)

class ConsoleKeys : public console::KeySource {
 public:
  // console_input: the console's input handle when the keys come from it, else null; piped_input:
  // the handle the keys are read from byte by byte otherwise (null: no input at all, which ends
  // at once).
  ConsoleKeys(HANDLE console_input, HANDLE piped_input);
  ~ConsoleKeys() override;
  ConsoleKeys(const ConsoleKeys&) = delete;
  ConsoleKeys& operator=(const ConsoleKeys&) = delete;

  void set_hooks(KeyHooks* hooks) { hooks_ = hooks; }

  std::optional<console::KeyEvent> next_event() override;
  void wait() override;
  void pause_for(int milliseconds) override;
  void discard_typed_ahead() override;

  // The handles a wait elsewhere (the printer's) watches to be woken by a key or a request.
  HANDLE console_input() const { return console_input_; }
  HANDLE arrival_event() const;

  // The run has given the console back: a control handler waiting for that (the window is being
  // closed) may let the system end the process now.
  void given_back();

 private:
  void pump(DWORD timeout_ms);
  void read_records();
  void take_inbox();
  void queue_key_events(std::vector<console::KeyEvent> events);
  std::optional<DWORD> timeout_within(std::optional<DWORD> limit) const;

  HANDLE console_input_;
  std::shared_ptr<Inbox> inbox_;
  KeyRecordMapper mapper_;
  KeyHooks* hooks_ = nullptr;
  std::deque<console::KeyEvent> events_;
};

}  // namespace windows
