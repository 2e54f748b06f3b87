#include "windows/console_host.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/stop.h"
#include "console/too_small_notice.h"
#include "windows/text_handles.h"

namespace windows {

namespace {

using console::kColumns;
using console::kRows;

constexpr ULONGLONG kFrameInterval = 16;  // milliseconds between the frames of a busy program
constexpr const wchar_t* kTitle = L"SINTOVERDA";
constexpr DWORD kTitleRoom = 1024;
constexpr int kLightGrey = 7;

// The input mode of the run: key records for every key (Ctrl-C included: no processed input),
// no line editing or echo, no mouse records; the size changes reported. The extended flags keep
// the user's quick edit and insert settings as they are.
DWORD run_input_mode(DWORD found) {
  return ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS |
         (found & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE));
}

SHORT width_of(const SMALL_RECT& r) {
  return static_cast<SHORT>(r.Right - r.Left + 1);
}
SHORT height_of(const SMALL_RECT& r) {
  return static_cast<SHORT>(r.Bottom - r.Top + 1);
}

// Gives a buffer its size and window: first a window that fits both the buffer as it is and the
// size wanted (a buffer cannot shrink below its window), then the size, then the window. 0, or
// the Win32 error of the step that failed.
DWORD set_geometry(HANDLE buffer, COORD size, SMALL_RECT window) {
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (GetConsoleScreenBufferInfo(buffer, &now) == 0) return GetLastError();
  const SMALL_RECT fitting{0, 0, static_cast<SHORT>(std::min(width_of(now.srWindow), size.X) - 1),
                           static_cast<SHORT>(std::min(height_of(now.srWindow), size.Y) - 1)};
  // Refused when the window already fits: the size below decides.
  SetConsoleWindowInfo(buffer, TRUE, &fitting);
  if (SetConsoleScreenBufferSize(buffer, size) == 0) return GetLastError();
  if (SetConsoleWindowInfo(buffer, TRUE, &window) == 0) return GetLastError();
  return 0;
}

bool same_rect(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

ConsoleHost::ConsoleHost() {
  try {
    input_ = GetStdHandle(STD_INPUT_HANDLE);
    output_ = GetStdHandle(STD_OUTPUT_HANDLE);
    input_is_console_ = is_console(input_);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    output_is_console_ = output_ != nullptr && GetConsoleScreenBufferInfo(output_, &info) != 0;
    if (output_is_console_) {
      found_.buffer = output_;
    } else {
      // Standard output goes elsewhere: the screen is drawn on the console, if there is one.
      opened_output_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
      if (opened_output_ == INVALID_HANDLE_VALUE) opened_output_ = nullptr;
      if (opened_output_ != nullptr && GetConsoleScreenBufferInfo(opened_output_, &info) != 0) {
        found_.buffer = opened_output_;
      }
    }
    keys_ = std::make_unique<ConsoleKeys>(input_is_console_ ? input_ : nullptr,
                                          input_is_console_ ? nullptr : input_);
    keys_->set_hooks(this);
    take();
  } catch (const std::bad_alloc&) {
    give_back();
    refusal_ = Refusal{console::kOutOfMemoryCode, "not enough memory to start"};
  }
}

ConsoleHost::~ConsoleHost() {
  give_back();
  if (opened_output_ != nullptr) CloseHandle(opened_output_);
}

void ConsoleHost::take() {
  if (found_.buffer == nullptr) {
    // No console to draw on; a console keyboard still gets the run's input mode.
    if (input_is_console_ && GetConsoleMode(input_, &found_.input_mode) != 0 &&
        SetConsoleMode(input_, run_input_mode(found_.input_mode)) != 0) {
      input_mode_set_ = true;
    }
    return;
  }
  found_.info.cbSize = sizeof found_.info;
  GetConsoleScreenBufferInfoEx(found_.buffer, &found_.info);
  GetConsoleCursorInfo(found_.buffer, &found_.cursor);
  GetConsoleMode(found_.buffer, &found_.output_mode);
  found_.input_code_page = GetConsoleCP();
  found_.output_code_page = GetConsoleOutputCP();
  std::wstring title(kTitleRoom, L'\0');
  title.resize(GetConsoleTitleW(title.data(), kTitleRoom));
  found_.title = title;

  std::optional<std::string> refused;
  if (input_is_console_) {
    if (GetConsoleMode(input_, &found_.input_mode) == 0 ||
        SetConsoleMode(input_, run_input_mode(found_.input_mode)) == 0) {
      refused = "the console refused the input mode that delivers every key: " + error_text(GetLastError());
    } else {
      input_mode_set_ = true;
    }
  }
  if (!refused) refused = make_buffer();
  if (!refused && SetConsoleActiveScreenBuffer(buffer_) == 0) {
    refused = "the console refused to show the program's screen buffer: " + error_text(GetLastError());
  }
  if (refused) {
    give_back();
    refusal_ = Refusal{console::kInitializationErrorCode, *refused};
    return;
  }
  taken_ = true;
  has_display_ = true;
  title_set_ = SetConsoleTitleW(kTitle) != 0;
  read_window();
}

// The program's own buffer, 80 x 25, its window as large as the console allows up to that.
std::optional<std::string> ConsoleHost::make_buffer() {
  buffer_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer_ == INVALID_HANDLE_VALUE) {
    buffer_ = nullptr;
    return "the console refused a screen buffer of the program's own: " + error_text(GetLastError());
  }
  const COORD largest = GetLargestConsoleWindowSize(buffer_);
  const auto fit = [](SHORT most, int wanted) {
    return static_cast<SHORT>(most > 0 ? std::min<int>(most, wanted) : wanted);
  };
  const SMALL_RECT window{0, 0, static_cast<SHORT>(fit(largest.X, kColumns) - 1),
                          static_cast<SHORT>(fit(largest.Y, kRows) - 1)};
  if (const DWORD error = set_geometry(buffer_, COORD{kColumns, kRows}, window); error != 0) {
    return "the console refused the size 80 x 25: " + error_text(error);
  }
  const CONSOLE_CURSOR_INFO hidden{static_cast<DWORD>(cursor_size(console::CursorShape::kUnderline)), FALSE};
  SetConsoleCursorInfo(buffer_, &hidden);
  cursor_shown_ = hidden;
  return std::nullopt;
}

void ConsoleHost::read_window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(buffer_, &info) == 0) return;
  window_columns_ = std::min<int>(width_of(info.srWindow), info.dwSize.X);
  window_rows_ = std::min<int>(height_of(info.srWindow), info.dwSize.Y);
}

void ConsoleHost::give_back() {
  frame_pending_ = false;
  if (taken_) SetConsoleActiveScreenBuffer(found_.buffer);
  taken_ = false;
  if (buffer_ != nullptr) {
    CloseHandle(buffer_);
    buffer_ = nullptr;
  }
  if (input_mode_set_) SetConsoleMode(input_, found_.input_mode);
  input_mode_set_ = false;
  if (title_set_) SetConsoleTitleW(found_.title.c_str());
  title_set_ = false;
  if (found_.buffer != nullptr && found_.info.cbSize != 0) {
    // What the run did not touch stays; what changed meanwhile (a window resized while the
    // program's buffer was shown) is put back.
    CONSOLE_SCREEN_BUFFER_INFO now{};
    if (GetConsoleScreenBufferInfo(found_.buffer, &now) != 0 &&
        (now.dwSize.X != found_.info.dwSize.X || now.dwSize.Y != found_.info.dwSize.Y ||
         !same_rect(now.srWindow, found_.info.srWindow))) {
      set_geometry(found_.buffer, found_.info.dwSize, found_.info.srWindow);
    }
    CONSOLE_CURSOR_INFO cursor{};
    if (GetConsoleCursorInfo(found_.buffer, &cursor) != 0 &&
        (cursor.dwSize != found_.cursor.dwSize || cursor.bVisible != found_.cursor.bVisible)) {
      SetConsoleCursorInfo(found_.buffer, &found_.cursor);
    }
    DWORD mode = 0;
    if (GetConsoleMode(found_.buffer, &mode) != 0 && mode != found_.output_mode) {
      SetConsoleMode(found_.buffer, found_.output_mode);
    }
    if (GetConsoleCP() != found_.input_code_page) SetConsoleCP(found_.input_code_page);
    if (GetConsoleOutputCP() != found_.output_code_page) SetConsoleOutputCP(found_.output_code_page);
  }
  if (keys_) keys_->given_back();
}

void ConsoleHost::show(const console::Screen& screen, const console::CursorView& cursor, bool urgent) {
  last_screen_ = &screen;
  last_cursor_ = cursor;
  if (!taken_) return;
  if (urgent) {
    render_now();
    return;
  }
  // As on the terminal: a busy program's frames go out one interval after it got busy, then once
  // per interval.
  const ULONGLONG now = GetTickCount64();
  if (!frame_pending_) {
    frame_pending_ = true;
    pending_since_ = now;
  }
  if (now - pending_since_ >= kFrameInterval) render_now();
}

void ConsoleHost::render_now() {
  frame_pending_ = false;
  if (!taken_ || last_screen_ == nullptr) return;
  if (window_columns_ < kColumns || window_rows_ < console::kTextAreaRows) {
    show_notice();
  } else {
    if (notice_shown_) shown_valid_ = false;
    notice_shown_ = false;
    const int rows = window_rows_ >= kRows ? kRows : console::kTextAreaRows;
    if (!has_blinking_cell(*last_screen_, rows)) {
      blink_changes_at_ = 0;
      glyphs_hidden_ = false;
    } else if (blink_changes_at_ == 0) {
      blink_changes_at_ = GetTickCount64() + kBlinkHalfPeriodMilliseconds;
    }
    write_cells(console_cells(*last_screen_, glyphs_hidden_));
    place_cursor();
  }
  if (bell_pending_) {
    DWORD written = 0;
    WriteConsoleW(buffer_, L"\a", 1, &written, nullptr);
    bell_pending_ = false;
  }
}

// Only the changed cells are written: one write per changed row, from its first changed cell to
// its last.
void ConsoleHost::write_cells(const ConsoleCells& cells) {
  const int rows = window_rows_ >= kRows ? kRows : console::kTextAreaRows;
  std::vector<CellRun> runs;
  if (shown_valid_) {
    runs = changed_runs(cells, shown_, rows);
  } else {
    for (int row = 1; row <= rows; ++row) runs.push_back({row, 1, kColumns});
  }
  for (const CellRun& run : runs) {
    CHAR_INFO line[kColumns];
    const int count = run.last - run.first + 1;
    for (int i = 0; i < count; ++i) {
      const ConsoleCell& cell = cells[run.row - 1][run.first - 1 + i];
      line[i].Char.UnicodeChar = static_cast<WCHAR>(cell.character);
      line[i].Attributes = cell.attributes;
    }
    SMALL_RECT region{static_cast<SHORT>(run.first - 1), static_cast<SHORT>(run.row - 1),
                      static_cast<SHORT>(run.last - 1), static_cast<SHORT>(run.row - 1)};
    if (WriteConsoleOutputW(buffer_, line, COORD{static_cast<SHORT>(count), 1}, COORD{0, 0}, &region) != 0) {
      std::copy_n(&cells[run.row - 1][run.first - 1], count, &shown_[run.row - 1][run.first - 1]);
    }
  }
  // Rows left out (row 25 in a window of 24 rows) are written again once they show.
  if (rows < kRows) shown_[kRows - 1].fill(ConsoleCell{u'\0', 0});
  shown_valid_ = true;
}

void ConsoleHost::place_cursor() {
  const int rows = window_rows_ >= kRows ? kRows : console::kTextAreaRows;
  const bool visible = last_cursor_.shown && last_cursor_.row >= 1 && last_cursor_.row <= rows;
  const CONSOLE_CURSOR_INFO info{static_cast<DWORD>(visible         ? cursor_size(last_cursor_.shape)
                                                    : cursor_shown_ ? cursor_shown_->dwSize
                                                                    : 13),
                                 visible ? TRUE : FALSE};
  if (visible) {
    const COORD place{static_cast<SHORT>(std::clamp(last_cursor_.column, 1, kColumns) - 1),
                      static_cast<SHORT>(last_cursor_.row - 1)};
    if (!cursor_place_ || cursor_place_->X != place.X || cursor_place_->Y != place.Y) {
      if (SetConsoleCursorPosition(buffer_, place) != 0) cursor_place_ = place;
    }
  }
  if (!cursor_shown_ || cursor_shown_->dwSize != info.dwSize || cursor_shown_->bVisible != info.bVisible) {
    if (SetConsoleCursorInfo(buffer_, &info) != 0) cursor_shown_ = info;
  }
}

// The window cannot show the screen: the notice, in light grey on black, in place of the screen.
void ConsoleHost::show_notice() {
  if (notice_shown_) return;
  const DWORD cells = static_cast<DWORD>(kColumns) * kRows;
  DWORD done = 0;
  FillConsoleOutputAttribute(buffer_, kLightGrey, cells, COORD{0, 0}, &done);
  FillConsoleOutputCharacterW(buffer_, L' ', cells, COORD{0, 0}, &done);
  const std::vector<console::Text> lines =
      console::too_small_notice(window_columns_, window_rows_, console::kTextAreaRows);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::wstring text = unicode_of_cp437(lines[i]);
    WriteConsoleOutputCharacterW(buffer_, text.data(), static_cast<DWORD>(text.size()),
                                 COORD{0, static_cast<SHORT>(i)}, &done);
  }
  CONSOLE_CURSOR_INFO hidden = cursor_shown_.value_or(CONSOLE_CURSOR_INFO{13, FALSE});
  hidden.bVisible = FALSE;
  if (SetConsoleCursorInfo(buffer_, &hidden) != 0) cursor_shown_ = hidden;
  notice_shown_ = true;
  shown_valid_ = false;
}

std::optional<DWORD> ConsoleHost::timer_due_in() const {
  std::optional<ULONGLONG> due;
  if (frame_pending_) due = pending_since_ + kFrameInterval;
  if (blink_changes_at_ != 0 && taken_) due = due ? std::min(*due, blink_changes_at_) : blink_changes_at_;
  if (!due) return std::nullopt;
  const ULONGLONG now = GetTickCount64();
  return static_cast<DWORD>(*due > now ? *due - now : 0);
}

void ConsoleHost::on_timer() {
  const ULONGLONG now = GetTickCount64();
  bool render = frame_pending_ && now >= pending_since_ + kFrameInterval;
  if (blink_changes_at_ != 0 && now >= blink_changes_at_) {
    glyphs_hidden_ = !glyphs_hidden_;
    blink_changes_at_ = now + kBlinkHalfPeriodMilliseconds;
    render = true;
  }
  if (render) render_now();
}

void ConsoleHost::on_resize() {
  if (!taken_) return;
  read_window();
  notice_shown_ = false;
  shown_valid_ = false;
  render_now();
}

// While the window is too small, only the notice shows: a key would act unseen, so it is
// dropped, and the bell says so.
bool ConsoleHost::accept_key() {
  if (!notice_shown_) return true;
  bell_pending_ = true;
  render_now();
  return false;
}

// The console's texts are code page 437: a console shows their glyphs, a file or pipe gets them
// as UTF-8. Errors are ignored, as the report cannot fail.
void ConsoleHost::write_standard_output(std::string_view bytes) {
  if (output_ == nullptr || output_ == INVALID_HANDLE_VALUE) return;
  (void)write_text(output_, utf8_of(unicode_of_cp437(bytes)));
}

int ConsoleHost::print(std::string_view bytes) {
  const HANDLE wake[] = {keys_->console_input(), keys_->arrival_event()};
  return printer_.print(bytes, wake);
}

// The value as the console's text: each character its code page 437 code, '?' for one without.
std::optional<std::string> ConsoleHost::no87() const {
  const DWORD size = GetEnvironmentVariableW(L"NO87", nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(L"NO87", value.data(), size));
  std::string codes;
  for (wchar_t ch : value) {
    const std::optional<int> code = ch < 0x80 ? std::optional<int>(ch) : console::unicode_to_cp437(ch);
    codes.push_back(static_cast<char>(code.value_or('?')));
  }
  return codes;
}

}  // namespace windows
