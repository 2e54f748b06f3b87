// Scripted doors to the outside for headless tests: a keyboard that plays a list of events,
// a display that keeps the last frame, and an outside that records standard output and printer.
#pragma once

#include <cerrno>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/host.h"

namespace testing_support {

// The signal a scripted keyboard reports when its script is used up and the program waits on.
constexpr int kScriptEnded = 99;

class ScriptedKeys : public console::KeySource {
 public:
  // Keys for the text's characters, each one key.
  ScriptedKeys& type(const std::string& text) {
    for (char ch : text) key(std::string(1, ch));
    return *this;
  }
  ScriptedKeys& key(const console::Text& text) {
    pending_.push_back({console::KeyEvent::Kind::kKey, text, 0});
    return *this;
  }
  ScriptedKeys& extended(int scan_code) { return key(std::string{'\0', static_cast<char>(scan_code)}); }
  ScriptedKeys& event(console::KeyEvent::Kind kind, int signal = 0) {
    pending_.push_back({kind, {}, signal});
    return *this;
  }
  // The script goes on only after the program has waited once: keys after a gap are not typed ahead.
  ScriptedKeys& gap() {
    pending_.push_back({console::KeyEvent::Kind::kKey, {}, -1});
    return *this;
  }
  // At the end of the script: piped input ends (kEnd) instead of the scripted-ending signal.
  ScriptedKeys& then_end_of_input() {
    end_of_input_ = true;
    return *this;
  }

  std::optional<console::KeyEvent> next_event() override {
    if (pending_.empty()) {
      if (end_of_input_ && !end_sent_) {
        end_sent_ = true;
        return console::KeyEvent{console::KeyEvent::Kind::kEnd, {}, 0};
      }
      if (exhausted_ && !ended_sent_) {
        ended_sent_ = true;
        return console::KeyEvent{console::KeyEvent::Kind::kSignal, {}, kScriptEnded};
      }
      return std::nullopt;
    }
    if (pending_.front().signal == -1) {
      if (!waited_) return std::nullopt;
      pending_.pop_front();
      waited_ = false;
      return next_event();
    }
    console::KeyEvent event = pending_.front();
    pending_.pop_front();
    return event;
  }
  void wait() override {
    ++waits;
    if (!pending_.empty() && pending_.front().signal == -1) waited_ = true;
    if (pending_.empty() && !(end_of_input_ && !end_sent_)) exhausted_ = true;
  }
  void pause_for(int milliseconds) override { paused_milliseconds += milliseconds; }
  void discard_typed_ahead() override {
    ++discards;
    // Only what was typed before the next gap counts as typed ahead.
    while (!pending_.empty() && pending_.front().signal != -1) pending_.pop_front();
  }

  int waits = 0;
  int discards = 0;
  int paused_milliseconds = 0;

 private:
  std::deque<console::KeyEvent> pending_;
  bool waited_ = false;
  bool exhausted_ = false;
  bool end_of_input_ = false;
  bool end_sent_ = false;
  bool ended_sent_ = false;
};

class RecordingDisplay : public console::Display {
 public:
  void show(const console::Screen& screen, const console::CursorView& cursor, bool urgent) override {
    if (!urgent) return;
    last = screen;
    last_cursor = cursor;
    ++frames;
  }
  void bell() override { ++bells; }

  console::Screen last;
  console::CursorView last_cursor;
  int frames = 0;
  int bells = 0;
};

class RecordingOutside : public console::Outside {
 public:
  void write_standard_output(std::string_view bytes) override { standard_output.append(bytes); }
  int print(std::string_view bytes) override {
    if (printer_errno != 0) return printer_errno;
    kept.append(bytes);
    // A printer that makes the send wait: something arrives meanwhile, and the bytes are kept.
    if (printer_waits > 0 || (every_send_waits && !bytes.empty())) {
      if (printer_waits > 0) --printer_waits;
      if (while_printer_waits) while_printer_waits();
      return EINTR;
    }
    printed += kept;
    kept.clear();
    return 0;
  }
  void give_back() override { ++give_backs; }
  bool stdin_is_terminal() const override { return stdin_terminal; }
  bool stdout_is_terminal() const override { return stdout_terminal; }
  std::optional<std::string> no87() const override { return no87_value; }

  std::string standard_output;
  std::string printed;
  std::string kept;  // bytes of a send the printer made wait
  int printer_errno = 0;
  int printer_waits = 0;                      // sends that wait (EINTR) before the printer takes them
  bool every_send_waits = false;              // each new send waits once
  std::function<void()> while_printer_waits;  // what arrives while one waits
  int give_backs = 0;
  bool stdin_terminal = true;
  bool stdout_terminal = true;
  std::optional<std::string> no87_value;
};

// A console wired to the three fakes.
struct FakeHost {
  ScriptedKeys keys;
  RecordingDisplay display;
  RecordingOutside outside;
  console::Console console{display, keys, outside};

  // One row of the Screen as text (codes as chars), for golden comparisons.
  std::string row_text(int row) const {
    std::string text;
    for (const console::Cell& cell : console.screen.cells[row - 1])
      text.push_back(static_cast<char>(cell.code));
    return text;
  }
};

}  // namespace testing_support
