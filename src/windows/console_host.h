// The Windows console behind the console's three doors. The constructor takes the console: a
// screen buffer of the program's own, 80 x 25 (window, then buffer, then window), made active; the
// input mode that delivers every key as a key record; the title. give_back, or the destructor,
// gives everything back exactly as found: the user's buffer active again, its size and window,
// the modes, the title, the code pages. A console that refuses what the taking needs (a buffer,
// its size, a mode) is left as found, and refusal() says why; the program does not start then.
//
// Without a console for the screen (standard output redirected and no console to open, or no
// console at all) there is no display, as on a system without a terminal: the keys come from
// standard input, byte by byte, and the reports go to standard output.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/host.h"
#include "windows/console_cells.h"
#include "windows/console_keys.h"
#include "windows/lpt_printer.h"

namespace windows {

// Why the program cannot start: the start-up stop to report and a line for standard error.
struct Refusal {
  std::uint16_t code;
  std::string reason;
};

class ConsoleHost : private console::Display, private console::Outside, private KeyHooks {
 public:
  ConsoleHost();
  ~ConsoleHost() override;
  ConsoleHost(const ConsoleHost&) = delete;
  ConsoleHost& operator=(const ConsoleHost&) = delete;

  const std::optional<Refusal>& refusal() const { return refusal_; }

  console::Display& display() { return *this; }
  console::KeySource& keys() { return *keys_; }
  console::Outside& outside() { return *this; }

 private:
  // Display
  void show(const console::Screen& screen, const console::CursorView& cursor, bool urgent) override;
  void bell() override { bell_pending_ = true; }
  // Outside
  void write_standard_output(std::string_view bytes) override;
  int print(std::string_view bytes) override;
  void give_back() override;
  bool stdin_is_terminal() const override { return input_is_console_; }
  bool stdout_is_terminal() const override { return output_is_console_ && has_display_; }
  std::optional<std::string> no87() const override;
  // KeyHooks
  std::optional<DWORD> timer_due_in() const override;
  void on_timer() override;
  void on_resize() override;
  bool accept_key() override;

  // What the console was found with, to give back.
  struct Found {
    HANDLE buffer = nullptr;  // the active screen buffer
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    CONSOLE_CURSOR_INFO cursor{};
    DWORD output_mode = 0;
    DWORD input_mode = 0;
    UINT input_code_page = 0;
    UINT output_code_page = 0;
    std::wstring title;
  };

  void take();
  std::optional<std::string> make_buffer();
  void read_window();
  void render_now();
  void write_cells(const ConsoleCells& cells);
  void place_cursor();
  void show_notice();

  std::optional<Refusal> refusal_;
  HANDLE input_ = nullptr;   // standard input
  HANDLE output_ = nullptr;  // standard output
  bool input_is_console_ = false;
  bool output_is_console_ = false;
  HANDLE opened_output_ = nullptr;  // the console's buffer opened when standard output is elsewhere
  Found found_;
  bool input_mode_set_ = false;
  bool title_set_ = false;
  HANDLE buffer_ = nullptr;  // the program's own screen buffer; null: no display
  bool taken_ = false;
  bool has_display_ = false;  // the screen is shown on the console (from the taking on)

  std::unique_ptr<ConsoleKeys> keys_;
  LptPrinter printer_;

  int window_columns_ = console::kColumns;
  int window_rows_ = console::kRows;
  ConsoleCells shown_{};
  bool shown_valid_ = false;
  bool notice_shown_ = false;
  std::optional<CONSOLE_CURSOR_INFO> cursor_shown_;
  std::optional<COORD> cursor_place_;
  const console::Screen* last_screen_ = nullptr;
  console::CursorView last_cursor_;
  bool frame_pending_ = false;
  ULONGLONG pending_since_ = 0;
  bool bell_pending_ = false;
  bool glyphs_hidden_ = false;  // the blink's dark half
  ULONGLONG blink_changes_at_ = 0;
};

}  // namespace windows
