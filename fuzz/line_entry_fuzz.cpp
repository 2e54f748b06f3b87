// Fuzzes line entry with arbitrary key texts on a headless console. The input's first bytes set
// the scene (piped or keyboard input, printer echo, its failure or a printer that makes every send
// wait, where the entry starts, the prompt); the rest are keys: a byte b != 0 is the one-character
// key b, and 0 s is the extended key with scan code s, except 0 0 (a pause in typing), 0 1 (the
// pause request), 0 2 (Break), 0 4 (the printer-echo request), 0 6 (piped input that cannot be
// read any more) and 0 7 (an ending signal, SIGTERM).
// Checked: the line never passes 255 characters, the cursor stays within it, typed_ahead within
// 16, the screen's logical and shown cursor stay on the screen, and the only stops are Break,
// "Input past end of file", "Device I/O error", a printer failure, the ending signal or the end of
// the script.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/line_entry.h"
#include "console/stop.h"
#include "console/text_output.h"
#include "support/fake_host.h"

namespace {

using console::KeyEvent;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void check_screen(const console::Screen& s, const console::CursorView& cursor) {
  check(s.row >= 1 && s.row <= console::kRows);
  check(s.column >= 1 && s.column <= console::kColumns + 1);
  if (cursor.shown) {
    check(cursor.row >= 1 && cursor.row <= console::kRows);
    check(cursor.column >= 1 && cursor.column <= console::kColumns);
  }
}

// A display that checks every frame it is given.
class CheckingDisplay : public console::Display {
 public:
  void show(const console::Screen& screen, const console::CursorView& cursor, bool) override {
    check_screen(screen, cursor);
  }
  void bell() override {}
};

struct Scene {
  bool piped = false;
  bool echo = false;
  bool printer_fails = false;
  bool input_ends = false;
  bool printer_waits = false;
  int row = 1;
  int column = 1;
  std::string prompt;
};

constexpr std::size_t kSceneBytes = 4;

Scene scene_of(const std::uint8_t* data) {
  Scene scene;
  scene.piped = (data[0] & 1) != 0;
  scene.echo = (data[0] & 2) != 0;
  scene.printer_fails = (data[0] & 4) != 0;
  scene.input_ends = (data[0] & 8) != 0;
  scene.printer_waits = (data[0] & 16) != 0;
  scene.row = 1 + data[1] % console::kRows;
  scene.column = 1 + data[2] % console::kColumns;
  static const char* const kPrompts[] = {" ", "", "ab", "Entre el valor = "};
  scene.prompt = kPrompts[data[3] % 4];
  return scene;
}

void play(testing_support::ScriptedKeys& keys, const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      keys.key(std::string(1, static_cast<char>(data[i])));
      continue;
    }
    if (++i == size) break;
    switch (data[i]) {
      case 0:
        keys.gap();
        break;
      case 1:
        keys.event(KeyEvent::Kind::kPause);
        break;
      case 2:
        keys.event(KeyEvent::Kind::kBreak);
        break;
      case 4:
        keys.event(KeyEvent::Kind::kPrinterEcho);
        break;
      case 6:
        keys.event(KeyEvent::Kind::kInputError);
        break;
      case 7:
        keys.event(KeyEvent::Kind::kSignal, SIGTERM);
        break;
      default:
        keys.extended(data[i]);
        break;
    }
  }
}

bool allowed_stop(const console::Stop& stop) {
  switch (stop.kind) {
    case console::StopKind::kBreak:
      return true;
    case console::StopKind::kSignal:
      return stop.signal == testing_support::kScriptEnded || stop.signal == SIGTERM;
    case console::StopKind::kError:
      return stop.code == console::kInputPastEndOfFile || stop.code == console::kDeviceIoError ||
             stop.code == console::kDeviceFault;
    default:
      return false;
  }
}

struct Host {
  explicit Host(const Scene& scene) {
    outside.stdin_terminal = !scene.piped;
    if (scene.printer_fails) outside.printer_errno = EIO;
    // Every send waits once for the printer, with nothing arriving meanwhile.
    outside.every_send_waits = scene.printer_waits;
    console::move_cursor(console, scene.row, std::min(scene.column, console::kColumns));
    if (scene.column > console::kColumns) console.screen.column = console::kColumns + 1;
    console.screen.printer_echo = scene.echo;
  }
  testing_support::ScriptedKeys keys;
  CheckingDisplay display;
  testing_support::RecordingOutside outside;
  console::Console console{display, keys, outside};
};

// The editor fed key by key, its state checked after each one.
void fuzz_editor(const Scene& scene, const std::uint8_t* data, std::size_t size) {
  Host host(scene);
  console::Console& c = host.console;
  try {
    console::LineEditor e = console::start_entry(c);
    for (std::size_t i = 0; i < size; ++i) {
      std::string key(1, static_cast<char>(data[i]));
      if (data[i] == 0 && i + 1 < size) key.push_back(static_cast<char>(data[++i]));
      if (key == std::string(2, '\0')) {
        console::put_typed_ahead(c, e);
      } else if (console::act_on_key(c, e, key) == console::KeyOutcome::kEnter) {
        e = console::start_entry(c);
      }
      const console::LineEntry& entry = e.entry;
      check(static_cast<int>(entry.line.size()) <= console::kMaxLineLength);
      check(entry.cursor >= 0 && entry.cursor <= static_cast<int>(entry.line.size()));
      check(static_cast<int>(entry.typed_ahead.size()) <= console::kMaxTypedAhead);
      check_screen(c.screen, c.cursor);
    }
  } catch (const console::Stop& stop) {
    check(allowed_stop(stop));
  }
}

// read_line over the whole script, as often as it hands back a field.
void fuzz_read_line(const Scene& scene, const std::uint8_t* data, std::size_t size) {
  Host host(scene);
  play(host.keys, data, size);
  if (scene.input_ends) host.keys.then_end_of_input();
  console::Console& c = host.console;
  try {
    for (;;) {
      const console::Text field = console::read_line(c, scene.prompt);
      check(static_cast<int>(field.size()) <= console::kMaxLineLength);
      check(!c.cursor.shown);
      check_screen(c.screen, c.cursor);
    }
  } catch (const console::Stop& stop) {
    check(allowed_stop(stop));
    check_screen(c.screen, c.cursor);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kSceneBytes) return 0;
  const Scene scene = scene_of(data);
  fuzz_editor(scene, data + kSceneBytes, size - kSceneBytes);
  fuzz_read_line(scene, data + kSceneBytes, size - kSceneBytes);
  return 0;
}
