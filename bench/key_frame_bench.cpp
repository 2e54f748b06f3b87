// Key to frame: the time from writing a key's bytes to the pseudo-terminal until the program's
// complete new frame has been read back, for characters typed in line entry (and Backspace) and
// for the keys that move between screens. Keys come 20 ms apart, as a fast typist's do.
// Goal: median at most 0.2 ms, 99th percentile at most 1 ms. A lone Esc is a key only once
// its 100 ms deadline has passed without a following byte; it is shown apart, outside the goal.
// The floor is measured the same way first: cat in raw mode echoing each key.
#include <cstdio>
#include <thread>
#include <vector>

#include "screens.h"

namespace {

using namespace bench;
using std::chrono::milliseconds;

constexpr auto kGap = milliseconds(20);
constexpr int kLineSamples = 250;  // characters typed, then as many Backspaces (the line holds 255)
constexpr int kRounds = 60;        // calculations driven through their screens
constexpr double kGoalMedianMs = 0.2;
constexpr double kGoalP99Ms = 1.0;

struct Series {
  const char* name;
  std::vector<double> ms;
  long long cpu_ns = 0;  // the program's processor time for these keys
};

// Types the key after the gap and returns the milliseconds until done() held.
void time_key(PtySession& s, Series& series, std::string_view key, const Condition& done) {
  s.settle(milliseconds(1), milliseconds(5));
  std::this_thread::sleep_for(kGap);
  const long long cpu_before = cpu_time(s.pid()).nanoseconds;
  const Clock::time_point sent = Clock::now();
  s.type(key);
  const std::optional<Clock::time_point> came = s.read_until(done);
  if (!came) {
    dump(s);
    throw std::runtime_error("no frame for key " + std::string(key));
  }
  series.ms.push_back(std::chrono::duration<double, std::milli>(*came - sent).count());
  // Read once the frame is in: the program has finished with the key and waits again.
  s.settle(milliseconds(1), milliseconds(5));
  series.cpu_ns += cpu_time(s.pid()).nanoseconds - cpu_before;
}

// Line entry wraps at column 80, so places in the line are counted across rows.
int place_of(int row, int column) {
  return (row - 1) * 80 + (column - 1);
}
bool cursor_at(const TerminalView& v, int place) {
  return v.cursor_visible() && place_of(v.cursor_row(), v.cursor_column()) == place;
}
// The character shown at place and the cursor just after it.
Condition typed_at(int place, char32_t c) {
  return [=](const TerminalView& v) {
    return shown_at(v, place / 80 + 1, place % 80 + 1) == c && cursor_at(v, place + 1);
  };
}
// The place blank and the cursor on it.
Condition erased_at(int place) {
  return [=](const TerminalView& v) {
    return shown_at(v, place / 80 + 1, place % 80 + 1) == U' ' && cursor_at(v, place);
  };
}

bool report(Series& series) {
  if (series.ms.empty()) return true;
  const double median = percentile(series.ms, 50);
  const double p99 = percentile(series.ms, 99);
  const double worst = series.ms.back();
  const bool met = median <= kGoalMedianMs && p99 <= kGoalP99Ms;
  std::printf(
      "  %-40s n=%4zu  median %.3f ms  p99 %.3f ms  max %.3f ms  cpu %5.1f us/key  goal <= %.1f / %.1f ms  "
      "%s\n",
      series.name, series.ms.size(), median, p99, worst,
      static_cast<double>(series.cpu_ns) / 1000.0 / static_cast<double>(series.ms.size()), kGoalMedianMs,
      kGoalP99Ms, verdict(met));
  return met;
}

}  // namespace

int main() {
  std::printf("key to frame on a pseudo-terminal (%s)\n", machine_line().c_str());
  Series floor{"floor: cat in raw mode echoing the key", {}};
  {
    PtySession cat(session_of(kRawCat, false));
    expect(
        cat, [](const TerminalView& v) { return row_has(v, 1, "ready"); }, "cat");
    cat.type("\r\n");
    expect(
        cat, [](const TerminalView& v) { return v.cursor_row() == 3 && v.cursor_column() == 1; },
        "cat's echo");
    // Back to column 1 now and then; each pass over the row types the other letter.
    char letter = 'x';
    for (int i = 0; i < kLineSamples; ++i) {
      const int place = place_of(cat.view().cursor_row(), cat.view().cursor_column());
      const char32_t shown = static_cast<char32_t>(letter);
      time_key(cat, floor, std::string(1, letter), [place, shown](const TerminalView& v) {
        return shown_at(v, place / 80 + 1, place % 80 + 1) == shown;
      });
      if (cat.view().cursor_column() >= 79) {
        cat.type("\r");
        expect(
            cat, [](const TerminalView& v) { return v.cursor_column() == 1; }, "cat's echo");
        letter = letter == 'x' ? 'y' : 'x';
      }
    }
  }
  PtySession s(session_of());
  expect(s, at_title, "title");
  Series all{"ALL KEYS (esc and floor apart)", {}};
  Series typing{"character typed in line entry", {}};
  Series backspace{"Backspace in line entry", {}};
  Series to_unit{"menu key 1 -> unit prompt", {}};
  Series to_entry{"unit letter -> line entry", {}};
  Series to_result{"Enter -> result and continue prompt", {}};
  Series to_continue{"menu key 1 -> continue prompt", {}};
  Series to_menu{"continue key c -> menu", {}};
  Series title{"space on the title -> menu", {}};
  Series esc{"lone Esc in line entry (not in the goal)", {}};

  time_key(s, title, " ", at_menu);
  bool calculations = false;
  for (int round = 0; round < kRounds; ++round) {
    // Menu key 1 leads to the unit prompt once the calculations are there, else to the continue prompt.
    Series first{"", {}};
    time_key(s, first, "1", [](const TerminalView& v) { return at_unit_prompt(v) || at_continue_prompt(v); });
    calculations = at_unit_prompt(s.view());
    Series& into = calculations ? to_unit : to_continue;
    into.ms.push_back(first.ms.front());
    into.cpu_ns += first.cpu_ns;
    if (calculations) {
      time_key(s, to_entry, "P", at_line_entry);
      const int start = place_of(s.view().cursor_row(), s.view().cursor_column());
      if (round == 0) {
        for (int i = 0; i < kLineSamples; ++i) time_key(s, typing, "7", typed_at(start + i, U'7'));
        for (int i = kLineSamples; i > 0; --i) time_key(s, backspace, kBackspace, erased_at(start + i - 1));
        for (int i = 0; i < 10; ++i) {
          s.type("12");
          s.read_until(typed_at(start + 1, U'2'));
          time_key(s, esc, "\x1b", erased_at(start));
        }
      }
      s.type("100\r");
      expect(
          s, [](const TerminalView& v) { return row_has(v, 9, "(M/U) ?"); }, "inductance unit prompt");
      s.type("U");
      expect(
          s, [](const TerminalView& v) { return row_has(v, 10, "Entre el valor =") && v.cursor_visible(); },
          "inductance entry");
      s.type("10");
      s.read_until(typed_at(place_of(10, s.view().cursor_column() + 1), U'0'));
      time_key(s, to_result, "\r", at_continue_prompt);
    }
    time_key(s, to_menu, "c", at_menu);
  }
  if (!calculations) std::printf("  line entry not reachable yet: menu keys only\n");

  // The goal is for all keys together; the lines per kind show where the time goes (with 60
  // samples a kind's 99th percentile is its slowest key).
  for (Series* series :
       {&typing, &backspace, &to_unit, &to_entry, &to_result, &to_continue, &to_menu, &title}) {
    all.ms.insert(all.ms.end(), series->ms.begin(), series->ms.end());
    all.cpu_ns += series->cpu_ns;
    report(*series);
  }
  report(esc);
  report(floor);
  const bool met = report(all);
  std::printf("%s\n", met ? "goal met" : "GOAL MISSED");
  return met ? 0 : 1;
}
