#include "console_session.h"

#include <stdexcept>
#include <thread>

namespace console_driver {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr DWORD kTitleRoom = 1024;

std::string utf8_of(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), needed, nullptr, nullptr);
  return out;
}

std::string title_now() {
  std::wstring title(kTitleRoom, L'\0');
  title.resize(GetConsoleTitleW(title.data(), kTitleRoom));
  return utf8_of(title);
}

HANDLE open_console(const wchar_t* name) {
  const HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open the console's " + utf8_of(name));
  return h;
}

// The buffer's first rows, where a report written at the start goes.
std::string top_rows_of(HANDLE buffer) {
  constexpr int kTopRows = 3;
  wchar_t text[kColumns * kTopRows];
  DWORD read = 0;
  ReadConsoleOutputCharacterW(buffer, text, kColumns * kTopRows, COORD{0, 0}, &read);
  return utf8_of(std::wstring_view(text, read));
}

// The driver's environment with the session's variables added (they win over the driver's).
std::wstring environment_with(const std::vector<std::wstring>& extra) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* p = strings; *p != L'\0'; p += wcslen(p) + 1) {
    const std::wstring entry(p);
    bool replaced = false;
    for (const std::wstring& e : extra) {
      const std::size_t equals = e.find(L'=');
      if (entry.compare(0, equals + 1, e, 0, equals + 1) == 0) replaced = true;
    }
    if (!replaced) block += entry + L'\0';
  }
  FreeEnvironmentStringsW(strings);
  for (const std::wstring& e : extra) block += e + L'\0';
  block += L'\0';
  return block;
}

INPUT_RECORD record_of(const Key& k, bool down) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& e = r.Event.KeyEvent;
  e.bKeyDown = down ? TRUE : FALSE;
  e.wRepeatCount = 1;
  e.wVirtualKeyCode = k.virtual_key;
  e.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(k.virtual_key, MAPVK_VK_TO_VSC));
  e.uChar.UnicodeChar = k.character;
  e.dwControlKeyState = k.control_state;
  return r;
}

}  // namespace

std::string Snapshot::row(int number) const {
  std::string text = rows.at(static_cast<std::size_t>(number - 1));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int Snapshot::row_with(const std::string& text) const {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find(text) != std::string::npos) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string Snapshot::text() const {
  std::string all;
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r) all += std::to_string(r) + "|" + row(r) + "\n";
  all += "cursor " + std::string(cursor_shown ? "shown" : "hidden") + " at " + std::to_string(cursor_row) +
         "," + std::to_string(cursor_column) + " size " + std::to_string(cursor_size) + ", title '" + title +
         "'\n";
  return all;
}

bool ConsoleState::operator==(const ConsoleState& o) const {
  return size.X == o.size.X && size.Y == o.size.Y && window.Left == o.window.Left &&
         window.Top == o.window.Top && window.Right == o.window.Right && window.Bottom == o.window.Bottom &&
         cursor.X == o.cursor.X && cursor.Y == o.cursor.Y && cursor_size == o.cursor_size &&
         cursor_visible == o.cursor_visible && attributes == o.attributes && input_mode == o.input_mode &&
         output_mode == o.output_mode && input_code_page == o.input_code_page &&
         output_code_page == o.output_code_page && title == o.title && top_rows == o.top_rows;
}

std::string ConsoleState::describe() const {
  return "size " + std::to_string(size.X) + "x" + std::to_string(size.Y) + ", window " +
         std::to_string(window.Left) + "," + std::to_string(window.Top) + "-" + std::to_string(window.Right) +
         "," + std::to_string(window.Bottom) + ", cursor " + std::to_string(cursor.X) + "," +
         std::to_string(cursor.Y) + " size " + std::to_string(cursor_size) +
         (cursor_visible ? " shown" : " hidden") + ", attributes " + std::to_string(attributes) +
         ", modes in " + std::to_string(input_mode) + " out " + std::to_string(output_mode) +
         ", code pages " + std::to_string(input_code_page) + "/" + std::to_string(output_code_page) +
         ", title '" + title + "', rows 1-3 '" + top_rows + "'";
}

ConsoleState read_state(HANDLE buffer, HANDLE input) {
  ConsoleState s;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(buffer, &info);
  s.size = info.dwSize;
  s.window = info.srWindow;
  s.cursor = info.dwCursorPosition;
  s.attributes = info.wAttributes;
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(buffer, &cursor);
  s.cursor_size = cursor.dwSize;
  s.cursor_visible = cursor.bVisible;
  GetConsoleMode(input, &s.input_mode);
  GetConsoleMode(buffer, &s.output_mode);
  s.input_code_page = GetConsoleCP();
  s.output_code_page = GetConsoleOutputCP();
  s.title = title_now();
  s.top_rows = top_rows_of(buffer);
  return s;
}

Key key(WORD virtual_key, DWORD control_state, wchar_t character) {
  return Key{virtual_key, character, control_state, true, true};
}

std::vector<Key> keys_of(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) {
    if (c == '\r') {
      keys.push_back(key(VK_RETURN, 0, L'\r'));
      continue;
    }
    const SHORT scan = VkKeyScanW(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    if (scan == -1) {
      keys.push_back(key(0, 0, static_cast<wchar_t>(static_cast<unsigned char>(c))));
      continue;
    }
    const DWORD shift = (scan & 0x100) != 0 ? SHIFT_PRESSED : 0;
    keys.push_back(
        key(static_cast<WORD>(scan & 0xFF), shift, static_cast<wchar_t>(static_cast<unsigned char>(c))));
  }
  return keys;
}

std::wstring program_path() {
  wchar_t given[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"SINTOVERDA_EXE", given, MAX_PATH);
  if (n > 0 && n < MAX_PATH) return std::wstring(given, n);
  // The build's path, a Unix one: wine's drive Z: is the root.
  std::wstring path = L"Z:";
  for (const char* p = SINTOVERDA_EXE; *p != '\0'; ++p)
    path.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
  return path;
}

namespace {

constexpr const wchar_t* kHoldArgument = L"--hold-console";

// The console's holder: a process of the driver's own, started with a console of its own (no
// window), that only waits. The driver attaches to that console and sets it up; the program then
// starts in it, as a program started from a console window does.
void start_holder(PROCESS_INFORMATION& holder) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" " + kHoldArgument;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                     &startup, &holder) == 0) {
    throw std::runtime_error("cannot start the console's holder: error " + std::to_string(GetLastError()));
  }
  // The console is there once the holder has started.
  for (int tries = 0; tries < 1000; ++tries) {
    if (AttachConsole(holder.dwProcessId) != 0) return;
    Sleep(2);
  }
  TerminateProcess(holder.hProcess, 99);
  throw std::runtime_error("cannot attach to the holder's console: error " + std::to_string(GetLastError()));
}

BOOL WINAPI take_control_event(DWORD /*type*/) {
  return TRUE;
}

HANDLE inheritable(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherit, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open the console's " + utf8_of(name));
  return h;
}

}  // namespace

bool hold_console_if_asked(int argc, wchar_t** argv) {
  if (argc < 2 || std::wstring_view(argv[1]) != kHoldArgument) return false;
  Sleep(INFINITE);
  return true;
}

Session::Session(SessionOptions options) {
  saved_std_[0] = GetStdHandle(STD_INPUT_HANDLE);
  saved_std_[1] = GetStdHandle(STD_OUTPUT_HANDLE);
  saved_std_[2] = GetStdHandle(STD_ERROR_HANDLE);
  FreeConsole();
  start_holder(holder_);
  // The driver itself must not end on the control events the tests send to the console. A
  // handler, not the ignoring of Ctrl+C, which the program would inherit.
  SetConsoleCtrlHandler(take_control_event, TRUE);
  input_ = inheritable(L"CONIN$");
  first_buffer_ = inheritable(L"CONOUT$");
  if (options.before_start) options.before_start();
  found_ = read_state(first_buffer_, input_);

  const std::wstring program = options.program.empty() ? program_path() : options.program;
  std::wstring command = L"\"" + program + L"\"";
  if (!options.arguments.empty()) command += L" " + options.arguments;
  std::wstring environment = environment_with(options.environment);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input_;
  startup.hStdOutput = first_buffer_;
  startup.hStdError = first_buffer_;
  if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                     environment.data(), nullptr, &startup, &process_) == 0) {
    throw std::runtime_error("cannot start " + utf8_of(program) + ": error " +
                             std::to_string(GetLastError()));
  }
}

Session::~Session() {
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, 5000);
  }
  CloseHandle(input_);
  CloseHandle(first_buffer_);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  TerminateProcess(holder_.hProcess, 0);
  WaitForSingleObject(holder_.hProcess, 5000);
  CloseHandle(holder_.hThread);
  CloseHandle(holder_.hProcess);
  FreeConsole();
  SetStdHandle(STD_INPUT_HANDLE, saved_std_[0]);
  SetStdHandle(STD_OUTPUT_HANDLE, saved_std_[1]);
  SetStdHandle(STD_ERROR_HANDLE, saved_std_[2]);
}

void Session::write_records(const std::vector<INPUT_RECORD>& records) {
  DWORD written = 0;
  if (WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &written) == 0 ||
      written != records.size()) {
    throw std::runtime_error("cannot write the console's input: error " + std::to_string(GetLastError()));
  }
}

void Session::type(const std::vector<Key>& keys) {
  std::vector<INPUT_RECORD> records;
  for (const Key& k : keys) {
    if (k.down) records.push_back(record_of(k, true));
    if (k.up) records.push_back(record_of(k, false));
  }
  write_records(records);
}

Snapshot Session::snapshot() const {
  const HANDLE active = open_console(L"CONOUT$");
  CHAR_INFO cells[kRows * kColumns];
  SMALL_RECT region{0, 0, kColumns - 1, kRows - 1};
  ReadConsoleOutputW(active, cells, COORD{kColumns, kRows}, COORD{0, 0}, &region);
  Snapshot s;
  for (int r = 0; r < kRows; ++r) {
    std::wstring text;
    std::vector<int> attributes;
    for (int c = 0; c < kColumns; ++c) {
      const CHAR_INFO& cell = cells[r * kColumns + c];
      text.push_back(cell.Char.UnicodeChar);
      attributes.push_back(cell.Attributes);
    }
    s.rows.push_back(utf8_of(text));
    s.attributes.push_back(attributes);
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(active, &info);
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(active, &cursor);
  s.cursor_shown = cursor.bVisible != 0;
  s.cursor_size = static_cast<int>(cursor.dwSize);
  s.cursor_row = info.dwCursorPosition.Y + 1;
  s.cursor_column = info.dwCursorPosition.X + 1;
  s.title = title_now();
  CloseHandle(active);
  return s;
}

std::optional<Snapshot> Session::wait_for(const Condition& condition, std::chrono::milliseconds limit) const {
  const Clock::time_point end = Clock::now() + limit;
  for (;;) {
    Snapshot s = snapshot();
    if (condition(s)) return s;
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::optional<DWORD> Session::wait_exit(std::chrono::milliseconds limit) const {
  if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
    return std::nullopt;
  DWORD status = 0;
  GetExitCodeProcess(process_.hProcess, &status);
  return status;
}

ConsoleState Session::state_now() const {
  return read_state(first_buffer_, input_);
}

bool Session::first_buffer_active() const {
  // A mark written through the first buffer's handle shows through CONOUT$ only if that buffer
  // is the active one; the cell is put back after.
  const HANDLE active = open_console(L"CONOUT$");
  const COORD corner{0, 0};
  wchar_t kept = L' ';
  DWORD n = 0;
  ReadConsoleOutputCharacterW(first_buffer_, &kept, 1, corner, &n);
  const wchar_t mark = kept == L'#' ? L'%' : L'#';
  WriteConsoleOutputCharacterW(first_buffer_, &mark, 1, corner, &n);
  wchar_t seen = 0;
  ReadConsoleOutputCharacterW(active, &seen, 1, corner, &n);
  WriteConsoleOutputCharacterW(first_buffer_, &kept, 1, corner, &n);
  CloseHandle(active);
  return seen == mark;
}

}  // namespace console_driver
