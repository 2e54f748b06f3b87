// The headless console driver: starts the real sintoverda.exe in a console of its own (no window),
// attaches to that console, types key records into its input and reads its cells, colours,
// cursor and title back, as a person at the console would see them. One session at a time: a
// process can be attached to one console only.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace console_driver {

// What the console shows: the active screen buffer's first 80 x 25 cells, its cursor, the title.
struct Snapshot {
  std::vector<std::string> rows;             // 25 rows of UTF-8 text
  std::vector<std::vector<int>> attributes;  // 25 rows of 80 attributes
  bool cursor_shown = false;
  int cursor_row = 0;  // 1-based
  int cursor_column = 0;
  int cursor_size = 0;
  std::string title;

  // The row's text without its trailing blanks.
  std::string row(int number) const;
  // The number of the first row that holds text (1-25), or 0.
  int row_with(const std::string& text) const;
  bool has(const std::string& text) const { return row_with(text) != 0; }
  // All rows, for failure messages.
  std::string text() const;
};

// Everything about a console that a run must give back as it found it.
struct ConsoleState {
  COORD size{};
  SMALL_RECT window{};
  COORD cursor{};
  DWORD cursor_size = 0;
  BOOL cursor_visible = FALSE;
  WORD attributes = 0;
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  UINT input_code_page = 0;
  UINT output_code_page = 0;
  std::string title;
  std::string top_rows;  // the buffer's own text, rows 1 to 3
  bool operator==(const ConsoleState&) const;
  std::string describe() const;
};

// The key records of one key: going down (unless down is false), then up again (unless up is
// false).
struct Key {
  WORD virtual_key = 0;
  wchar_t character = 0;
  DWORD control_state = 0;
  bool up = true;
  bool down = true;
};

// Keys as a US keyboard types the text: letters, digits, blanks and the symbols on it, with
// Shift where the character needs it; CR is Enter.
std::vector<Key> keys_of(const std::string& text);
// A key with modifiers: LEFT_CTRL_PRESSED etc.
Key key(WORD virtual_key, DWORD control_state = 0, wchar_t character = 0);

using Clock = std::chrono::steady_clock;
using Condition = std::function<bool(const Snapshot&)>;

struct SessionOptions {
  std::vector<std::wstring> environment;  // NAME=value added to the driver's own
  std::wstring arguments;                 // after the program's name
  std::wstring program;                   // another program than the one under test (a floor)
  // Run before the program starts, attached to its console: what a test sets up there, for
  // example to see it given back.
  std::function<void()> before_start;
};

class Session {
 public:
  explicit Session(SessionOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void type(const std::vector<Key>& keys);
  void type(const std::string& text) { type(keys_of(text)); }
  // Records of any kind, written as they are.
  void write_records(const std::vector<INPUT_RECORD>& records);

  Snapshot snapshot() const;
  // Waits until the condition holds of what the console shows; the last snapshot either way.
  std::optional<Snapshot> wait_for(const Condition& condition,
                                   std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // The exit status once the program has ended, or nullopt after the limit.
  std::optional<DWORD> wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // The state of the buffer that was active when the program started, as it is now.
  ConsoleState state_now() const;
  const ConsoleState& state_found() const { return found_; }
  // True when the buffer active now is the one the program started with.
  bool first_buffer_active() const;

  HANDLE process() const { return process_.hProcess; }
  HANDLE first_buffer() const { return first_buffer_; }
  HANDLE input() const { return input_; }

 private:
  PROCESS_INFORMATION holder_{};
  PROCESS_INFORMATION process_{};
  HANDLE input_ = nullptr;
  HANDLE first_buffer_ = nullptr;
  ConsoleState found_;
  HANDLE saved_std_[3] = {};
};

// A driver program's main calls this first: started as the holder of a session's console, it
// waits there for ever (and the call does not return).
bool hold_console_if_asked(int argc, wchar_t** argv);

// The program under test: SINTOVERDA_EXE, else sintoverda.exe beside the driver's build.
std::wstring program_path();

// Reads the console state of a buffer and the console's input.
ConsoleState read_state(HANDLE buffer, HANDLE input);

}  // namespace console_driver
