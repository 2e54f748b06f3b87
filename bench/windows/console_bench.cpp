// The Windows console host's costs, measured under wine with the console driver
// (tests/windows/console): the processor time of the program and of its console (conhost.exe)
// while the program waits, at each waiting state; and the time from writing a key record to the
// console's input until the changed cells can be read back, for characters typed in line entry,
// Backspace and the keys that change screens. Prints each figure with its goal; exits 1 when a
// goal is missed.
//   Goals: at most 0.5 % of a core while waiting; key to cells, the median at most 1 ms above
//   the floor's (a console program that only echoes the key: wine's console costs most of it).
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console_session.h"

namespace {

using namespace console_driver;
using std::chrono::milliseconds;

constexpr DWORD kWindowMilliseconds = 2000;
constexpr double kGoalPercent = 0.5;
constexpr double kGoalAboveFloorMs = 1.0;
constexpr int kLineSamples = 250;
constexpr int kRounds = 20;

bool g_all_met = true;

const char* verdict(bool met) {
  return met ? "met" : "MISSED";
}

// Wine's GetProcessTimes does not see the time of another process (a process spinning for 0.8 s
// shows 0.05 s), so the time is read where the system keeps it: /proc, through wine's drive Z:.
// Each wine process is a Linux process whose command line names its executable; its time is the
// sum of its threads' run times (schedstat, in nanoseconds).
std::string read_unix_file(const std::wstring& path) {
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  for (DWORD n = 0; ReadFile(h, buffer, sizeof buffer, &n, nullptr) != 0 && n > 0;) text.append(buffer, n);
  CloseHandle(h);
  return text;
}

std::vector<std::wstring> directory(const std::wstring& path) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (found.cFileName[0] != L'.') names.emplace_back(found.cFileName);
  } while (FindNextFileW(h, &found) != 0);
  FindClose(h);
  return names;
}

// The Linux processes whose command line holds the name.
std::vector<std::wstring> unix_processes(const std::string& name) {
  std::vector<std::wstring> found;
  for (const std::wstring& pid : directory(L"Z:\\proc")) {
    if (pid.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    std::string command = read_unix_file(L"Z:\\proc\\" + pid + L"\\cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    std::string lower = command;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find(name) != std::string::npos) found.push_back(pid);
  }
  return found;
}

// Nanoseconds of processor time the processes' threads have used.
ULONGLONG unix_time(const std::vector<std::wstring>& pids) {
  ULONGLONG total = 0;
  for (const std::wstring& pid : pids) {
    const std::wstring tasks = L"Z:\\proc\\" + pid + L"\\task";
    for (const std::wstring& task : directory(tasks)) {
      total += std::strtoull(read_unix_file(tasks + L"\\" + task + L"\\schedstat").c_str(), nullptr, 10);
    }
  }
  return total;
}

void measure_idle(const char* state, DWORD settle = 100) {
  Sleep(settle);
  const std::vector<std::wstring> program = unix_processes("sintoverda.exe");
  const std::vector<std::wstring> hosts = unix_processes("conhost.exe");
  const ULONGLONG program_before = unix_time(program);
  const ULONGLONG hosts_before = unix_time(hosts);
  const ULONGLONG start = GetTickCount64();
  Sleep(kWindowMilliseconds);
  const double seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
  const double used = static_cast<double>(unix_time(program) - program_before) / 1e9;
  const double console = static_cast<double>(unix_time(hosts) - hosts_before) / 1e9;
  const double percent = used / seconds * 100.0;
  const double console_percent = console / seconds * 100.0;
  const bool met = program.size() == 1 && percent <= kGoalPercent && console_percent <= kGoalPercent;
  g_all_met &= met;
  std::printf(
      "  %-26s program %7.4f %% of a core (%.0f us), its console %7.4f %% (%zu conhost)  goal <= %.1f %%  "
      "%s\n",
      state, percent, used * 1e6, console_percent, hosts.size(), kGoalPercent, verdict(met));
}

// A process that spins for a second, measured the same way: proof that the figures above see the
// time that is used.
void check_times_are_seen() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --spin";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION spinner{};
  if (CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &spinner) == 0) {
    std::printf("  (cannot start the spinning check)\n");
    return;
  }
  Sleep(100);
  const std::vector<std::wstring> pids = unix_processes("--spin");
  const ULONGLONG before = unix_time(pids);
  Sleep(500);
  const double seen = static_cast<double>(unix_time(pids) - before) / 1e9;
  WaitForSingleObject(spinner.hProcess, 5000);
  CloseHandle(spinner.hThread);
  CloseHandle(spinner.hProcess);
  std::printf("  check: a process that spins is seen to use %.2f s of 0.50 s\n", seen);
}

struct Series {
  const char* name;
  std::vector<double> ms;
};

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

double now_ms() {
  static LARGE_INTEGER frequency{};
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER t{};
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The character at a cell of the active screen buffer, read as the driver reads it.
wchar_t cell_at(HANDLE active, int row, int column) {
  wchar_t c = 0;
  DWORD n = 0;
  ReadConsoleOutputCharacterW(active, &c, 1,
                              COORD{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)}, &n);
  return c;
}

// Types the key after a gap and returns the milliseconds until the cell shows the character.
void time_key(Session& session, Series& series, const std::vector<Key>& keys, int row, int column,
              wchar_t shows) {
  Sleep(20);
  const HANDLE active = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  const double sent = now_ms();
  session.type(keys);
  double came = sent;
  for (int polls = 0; polls < 1000000; ++polls) {
    if (cell_at(active, row, column) == shows) {
      came = now_ms();
      break;
    }
  }
  CloseHandle(active);
  series.ms.push_back(came - sent);
}

void report(const Series& series) {
  if (series.ms.empty()) return;
  const double median = percentile(series.ms, 50);
  const double p99 = percentile(series.ms, 99);
  std::printf("  %-36s n=%4zu  median %.3f ms  p99 %.3f ms  max %.3f ms\n", series.name, series.ms.size(),
              median, p99, *std::max_element(series.ms.begin(), series.ms.end()));
}

void idle_states() {
  std::printf("processor time while waiting, over %u ms windows\n",
              static_cast<unsigned>(kWindowMilliseconds));
  check_times_are_seen();
  Session session;
  session.wait_for([](const Snapshot& s) { return s.has("Continuar < SPC >"); });
  measure_idle("title screen");
  session.type(" ");
  session.wait_for([](const Snapshot& s) { return s.has("Frecuencia  < 1 >"); });
  measure_idle("menu");
  session.type({key(VK_PAUSE)});
  measure_idle("pause");
  session.type("x1");
  session.wait_for([](const Snapshot& s) { return s.has("(U/P) ?"); });
  measure_idle("unit prompt");
  session.type("P");
  session.wait_for([](const Snapshot& s) { return s.cursor_shown; });
  measure_idle("line entry");
  session.type("100\rU10\r");
  session.wait_for([](const Snapshot& s) { return s.has("Continuar / Salir"); });
  measure_idle("continue prompt");
  session.type({key(VK_CANCEL, LEFT_CTRL_PRESSED | ENHANCED_KEY)});
  session.wait_for([](const Snapshot& s) { return s.has("Hit any key"); });
  measure_idle("key prompt after a Break", 400);
  for (int i = 0; i < 50 && !session.wait_exit(milliseconds(100)); ++i) session.type("k");
}

// The floor: a console program that only echoes each typed character into the cells where line
// entry puts it (from row 7, column 20), and Backspace as a blank before it, as fast as it can.
void echo_keys() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  SetConsoleMode(in, ENABLE_WINDOW_INPUT);
  int place = 19 + 6 * 80;
  for (;;) {
    WaitForSingleObject(in, INFINITE);
    INPUT_RECORD records[64];
    DWORD read = 0;
    if (ReadConsoleInputW(in, records, 64, &read) == 0) return;
    for (DWORD i = 0; i < read; ++i) {
      const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
      if (records[i].EventType != KEY_EVENT || k.bKeyDown == 0 || k.uChar.UnicodeChar == 0) continue;
      const bool back = k.uChar.UnicodeChar == 8;
      if (back) --place;
      const wchar_t shown = back ? L' ' : k.uChar.UnicodeChar;
      DWORD n = 0;
      WriteConsoleOutputCharacterW(out, &shown, 1,
                                   COORD{static_cast<SHORT>(place % 80), static_cast<SHORT>(place / 80)}, &n);
      if (!back) ++place;
    }
  }
}

double floor_median() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  SessionOptions options;
  options.program = self;
  options.arguments = L"--echo";
  Session floor(options);
  Sleep(300);
  Series typing{"floor: a program that echoes each key", {}};
  for (int i = 0; i < kLineSamples; ++i) {
    const int place = 19 + i;
    time_key(floor, typing, keys_of("7"), 7 + place / 80, place % 80 + 1, L'7');
  }
  report(typing);
  return percentile(typing.ms, 50);
}

bool key_to_cells() {
  std::printf("key record to changed cells\n");
  const double floor = floor_median();
  Series typing{"character typed in line entry", {}};
  Series backspace{"Backspace in line entry", {}};
  Series to_unit{"menu key 1 -> unit prompt", {}};
  Series to_result{"Enter -> result", {}};
  Series to_menu{"continue key c -> menu", {}};
  Session session;
  session.wait_for([](const Snapshot& s) { return s.has("Continuar < SPC >"); });
  session.type(" ");
  session.wait_for([](const Snapshot& s) { return s.has("Frecuencia  < 1 >"); });
  for (int round = 0; round < kRounds; ++round) {
    // Row 4 says which calculation; its 'f' of "frecuencia" at column 15.
    time_key(session, to_unit, keys_of("1"), 4, 15, L'f');
    session.type("P");
    session.wait_for([](const Snapshot& s) { return s.cursor_shown; });
    if (round == 0) {
      // The line starts at column 20 of row 7 and wraps at column 80.
      for (int i = 0; i < kLineSamples; ++i) {
        const int place = 19 + i;
        time_key(session, typing, keys_of("7"), 7 + place / 80, place % 80 + 1, L'7');
      }
      for (int i = kLineSamples - 1; i >= 0; --i) {
        const int place = 19 + i;
        time_key(session, backspace, {key(VK_BACK, 0, 8)}, 7 + place / 80, place % 80 + 1, L' ');
      }
    }
    session.type("100\rU10");
    session.wait_for([](const Snapshot& s) { return s.row(10) == "  Entre el valor = 10"; });
    // The result row 14 begins "  El circuito": its 'E' at column 3.
    time_key(session, to_result, {key(VK_RETURN, 0, L'\r')}, 14, 3, L'E');
    session.wait_for([](const Snapshot& s) { return s.has("Continuar / Salir"); });
    // The menu's row 6 " Frecuencia  < 1 >": its 'F' at column 4.
    time_key(session, to_menu, keys_of("c"), 6, 4, L'F');
  }
  Series all{"ALL KEYS", {}};
  for (const Series* s : {&typing, &backspace, &to_unit, &to_result, &to_menu}) {
    all.ms.insert(all.ms.end(), s->ms.begin(), s->ms.end());
    report(*s);
  }
  report(all);
  const double median = percentile(all.ms, 50);
  const bool met = median <= floor + kGoalAboveFloorMs;
  std::printf("  %-36s median %.3f ms over the floor's  goal <= %.1f ms  %s\n",
              "ALL KEYS, the program's own share", median - floor, kGoalAboveFloorMs, verdict(met));
  session.type("s");
  session.wait_exit();
  return met;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (hold_console_if_asked(argc, argv)) return 0;
  if (argc == 2 && std::wstring(argv[1]) == L"--echo") {
    echo_keys();
    return 0;
  }
  if (argc == 2 && std::wstring(argv[1]) == L"--spin") {
    const ULONGLONG end = GetTickCount64() + 1000;
    while (GetTickCount64() < end) {
    }
    return 0;
  }
  idle_states();
  const bool keys_met = key_to_cells();
  const bool met = g_all_met && keys_met;
  std::printf("%s\n", met ? "all goals met" : "GOAL MISSED");
  return met ? 0 : 1;
}
