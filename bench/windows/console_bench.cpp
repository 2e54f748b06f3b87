// The Windows console host's costs, measured under wine with the console driver
// (tests/windows/console): the processor time of the program and of its console (conhost.exe)
// while the program waits, at each waiting state; and the time from writing a key record to the
// console's input until the changed cells can be read back, for characters typed in line entry,
// Backspace and the keys that change screens. Prints each figure with its goal; exits 1 when a
// goal is missed.
//   Goals: at most 0.5 % of a core while waiting; key to cells median at most 1 ms.
#include <windows.h>
// The process list, for the console's own process.
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console_session.h"

namespace {

using namespace console_driver;
using std::chrono::milliseconds;

constexpr DWORD kWindowMilliseconds = 2000;
constexpr double kGoalPercent = 0.5;
constexpr double kGoalMedianMs = 1.0;
constexpr int kLineSamples = 250;
constexpr int kRounds = 20;

bool g_all_met = true;

const char* verdict(bool met) {
  return met ? "met" : "MISSED";
}

ULONGLONG process_time(HANDLE process) {
  FILETIME created{};
  FILETIME ended{};
  FILETIME kernel{};
  FILETIME user{};
  if (GetProcessTimes(process, &created, &ended, &kernel, &user) == 0) return 0;
  const auto value = [](const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return value(kernel) + value(user);  // in units of 100 ns
}

// The console hosts running now (wine's conhost.exe, one per console).
std::vector<HANDLE> console_hosts() {
  std::vector<HANDLE> hosts;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more != 0; more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, L"conhost.exe") == 0) {
      const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
      if (h != nullptr) hosts.push_back(h);
    }
  }
  CloseHandle(snapshot);
  return hosts;
}

ULONGLONG hosts_time(const std::vector<HANDLE>& hosts) {
  ULONGLONG total = 0;
  for (HANDLE h : hosts) total += process_time(h);
  return total;
}

void measure_idle(const Session& session, const char* state, DWORD settle = 100) {
  Sleep(settle);
  const std::vector<HANDLE> hosts = console_hosts();
  const ULONGLONG program_before = process_time(session.process());
  const ULONGLONG hosts_before = hosts_time(hosts);
  const ULONGLONG start = GetTickCount64();
  Sleep(kWindowMilliseconds);
  const double seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
  const double program = static_cast<double>(process_time(session.process()) - program_before) / 1e7;
  const double console = static_cast<double>(hosts_time(hosts) - hosts_before) / 1e7;
  for (HANDLE h : hosts) CloseHandle(h);
  const double percent = program / seconds * 100.0;
  const double console_percent = console / seconds * 100.0;
  const bool met = percent <= kGoalPercent && console_percent <= kGoalPercent;
  g_all_met &= met;
  std::printf("  %-28s program %7.4f %% of a core, its console %7.4f %% (%zu conhost)  goal <= %.1f %%  %s\n",
              state, percent, console_percent, hosts.size(), kGoalPercent, verdict(met));
}

// The processor time of a process that spins for a second, read from outside: proof that the
// figures above can see time that is used.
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
  Sleep(800);
  const double seen = static_cast<double>(process_time(spinner.hProcess)) / 1e7;
  WaitForSingleObject(spinner.hProcess, 5000);
  CloseHandle(spinner.hThread);
  CloseHandle(spinner.hProcess);
  std::printf("  check: a process spinning for 0.8 s so far is seen to have used %.2f s\n", seen);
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

bool report(const Series& series) {
  if (series.ms.empty()) return true;
  const double median = percentile(series.ms, 50);
  const double p99 = percentile(series.ms, 99);
  const bool met = median <= kGoalMedianMs;
  std::printf("  %-36s n=%4zu  median %.3f ms  p99 %.3f ms  max %.3f ms  goal median <= %.1f ms  %s\n",
              series.name, series.ms.size(), median, p99,
              *std::max_element(series.ms.begin(), series.ms.end()), kGoalMedianMs, verdict(met));
  return met;
}

void idle_states() {
  std::printf("processor time while waiting, over %u ms windows\n",
              static_cast<unsigned>(kWindowMilliseconds));
  check_times_are_seen();
  Session session;
  session.wait_for([](const Snapshot& s) { return s.has("Continuar < SPC >"); });
  measure_idle(session, "title screen");
  session.type(" ");
  session.wait_for([](const Snapshot& s) { return s.has("Frecuencia  < 1 >"); });
  measure_idle(session, "menu");
  session.type({key(VK_PAUSE)});
  measure_idle(session, "pause");
  session.type("x1");
  session.wait_for([](const Snapshot& s) { return s.has("(U/P) ?"); });
  measure_idle(session, "unit prompt");
  session.type("P");
  session.wait_for([](const Snapshot& s) { return s.cursor_shown; });
  measure_idle(session, "line entry");
  session.type("100\rU10\r");
  session.wait_for([](const Snapshot& s) { return s.has("Continuar / Salir"); });
  measure_idle(session, "continue prompt");
  session.type({key(VK_CANCEL, LEFT_CTRL_PRESSED | ENHANCED_KEY)});
  session.wait_for([](const Snapshot& s) { return s.has("Hit any key"); });
  measure_idle(session, "key prompt after a Break", 400);
  for (int i = 0; i < 50 && !session.wait_exit(milliseconds(100)); ++i) session.type("k");
}

bool key_to_cells() {
  std::printf("key record to changed cells\n");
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
  bool met = true;
  for (const Series* s : {&typing, &backspace, &to_unit, &to_result, &to_menu}) {
    all.ms.insert(all.ms.end(), s->ms.begin(), s->ms.end());
    report(*s);
  }
  met = report(all);
  session.type("s");
  session.wait_exit();
  return met;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (hold_console_if_asked(argc, argv)) return 0;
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
