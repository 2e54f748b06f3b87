// Bytes the program writes to the terminal for each character typed in line entry, read from
// its own write counters (/proc/PID/io: wchar, syscw), for 250 characters typed 20 ms apart
// (one frame each) and for the same typed as one burst (typed ahead, as a paste brings them).
// Then Backspace in the middle of a 40-character line, 20 ms apart, where each key redraws the
// rest of the line. Goal: at most 16 bytes per typed character (Backspace has none).
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "screens.h"

namespace {

using namespace bench;
using std::chrono::milliseconds;

constexpr int kCharacters = 250;  // the line holds 255
constexpr double kGoalBytes = 16.0;

struct Written {
  long long bytes = 0;
  long long calls = 0;
};

Written written(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  Written w;
  std::string name;
  long long value = 0;
  while (in >> name >> value) {
    if (name == "wchar:") w.bytes = value;
    if (name == "syscw:") w.calls = value;
  }
  return w;
}

int place_of(const TerminalView& v) {
  return (v.cursor_row() - 1) * 80 + (v.cursor_column() - 1);
}

bool report(const char* how, const Written& before, const Written& after, int characters) {
  const double bytes = static_cast<double>(after.bytes - before.bytes) / characters;
  const bool met = bytes <= kGoalBytes;
  std::printf(
      "  %-34s %6.2f bytes/char  (%lld bytes in %lld writes for %d characters)  goal <= %.0f bytes  %s\n",
      how, bytes, after.bytes - before.bytes, after.calls - before.calls, characters, kGoalBytes,
      verdict(met));
  return met;
}

// Esc clears the line (once its deadline has passed).
void clear_line(PtySession& s, int start) {
  s.type("\x1b");
  expect(
      s, [&](const TerminalView& v) { return place_of(v) == start && v.cursor_visible(); }, "cleared line");
}

constexpr int kLineLength = 40;
constexpr int kBackspaces = 20;

// Bytes per Backspace with the cursor in the middle of a 40-character line: each one moves the
// rest of the line one cell left and blanks the cell it leaves.
void backspace_in_the_middle(PtySession& s, int start) {
  clear_line(s, start);
  s.type(std::string(kLineLength, '7'));
  expect(
      s, [&](const TerminalView& v) { return place_of(v) == start + kLineLength && v.cursor_visible(); },
      "40 characters");
  // Left to index 30, so 20 Backspaces stay in the line's middle and always leave 10 behind.
  for (int i = 1; i <= 10; ++i) {
    s.type("\x1b[D");
    expect(
        s, [&](const TerminalView& v) { return place_of(v) == start + kLineLength - i; }, "cursor left");
  }
  s.settle(milliseconds(20));
  const Written before = written(s.pid());
  for (int i = 1; i <= kBackspaces; ++i) {
    std::this_thread::sleep_for(milliseconds(20));
    s.type("\x7f");
    expect(
        s,
        [&](const TerminalView& v) {
          return place_of(v) == start + kLineLength - 10 - i && v.cursor_visible();
        },
        "Backspace");
  }
  s.settle(milliseconds(20));
  const Written after = written(s.pid());
  std::printf("  %-34s %6.2f bytes/key   (%lld bytes in %lld writes for %d keys)\n",
              "Backspace mid-line, 20 ms apart",
              static_cast<double>(after.bytes - before.bytes) / kBackspaces, after.bytes - before.bytes,
              after.calls - before.calls, kBackspaces);
}

}  // namespace

int main() {
  std::printf("bytes written per character typed in line entry (%s)\n", machine_line().c_str());
  PtySession s(session_of());
  expect(s, at_title, "title");
  s.type(" ");
  expect(s, at_menu, "menu");
  if (!choose_frequency(s)) {
    std::printf("  line entry not reachable yet (menu key 1 leads straight to the continue prompt)\n");
    return 2;
  }
  s.type("P");
  expect(s, at_line_entry, "line entry");
  s.settle(milliseconds(20));
  const int start = place_of(s.view());

  bool met = true;
  Written before = written(s.pid());
  for (int i = 1; i <= kCharacters; ++i) {
    std::this_thread::sleep_for(milliseconds(20));
    s.type("7");
    expect(
        s, [&](const TerminalView& v) { return place_of(v) == start + i && v.cursor_visible(); },
        "typed character");
  }
  s.settle(milliseconds(20));
  met &= report("typed 20 ms apart", before, written(s.pid()), kCharacters);

  // Clear the line and type the same as one burst.
  clear_line(s, start);
  s.settle(milliseconds(20));
  before = written(s.pid());
  s.type(std::string(kCharacters, '7'));
  expect(
      s, [&](const TerminalView& v) { return place_of(v) == start + kCharacters && v.cursor_visible(); },
      "typed burst");
  s.settle(milliseconds(20));
  met &= report("typed as one burst", before, written(s.pid()), kCharacters);
  backspace_in_the_middle(s, start);

  std::printf("%s\n", met ? "all goals met" : "GOAL MISSED");
  return met ? 0 : 1;
}
