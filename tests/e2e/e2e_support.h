// What the end-to-end tests share: the two screens every run passes through, the wait for a
// whole expected screen, and the check that the terminal was given back as it was found.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"
#include "screen_expect.h"

namespace e2e {

// The last bytes of every ending: the cursor shown again, then the user's own screen back.
inline constexpr std::string_view kGiveBackTail = "\x1b[?25h\x1b[?1049l";
inline constexpr char kKeyPrompt[] = "Hit any key to return to system";

// The first row (from 1) whose text holds the marker, or 0.
inline int row_with(const TerminalView& v, std::string_view marker) {
  for (int row = 1; row <= v.rows(); ++row) {
    if (v.text(row).find(marker) != std::string::npos) return row;
  }
  return 0;
}

// Ends the key prompt's wait with a key. Keys typed during the prompt's short pause are thrown
// away, and how long that pause lasts on a loaded machine is not known: the key now and then,
// until the program starts giving the terminal back (a key after that would reach the terminal in
// its own modes and be echoed), for at most five seconds.
inline void answer_key_prompt(PtySession& s, const std::string& key = "x") {
  for (int i = 0; i < 50 && s.running(); ++i) {
    const std::size_t before = s.transcript().size();
    s.type(key);
    const bool taken = s.wait_until(
        [&](const TerminalView&) { return s.transcript().find(kGiveBackTail, before) != std::string::npos; },
        100ms);
    if (taken) return;
  }
}

// A shell's line and a cursor shape of the user's own (steady bar, which the program never uses):
// both must be back once the program has ended.
inline const std::string kShellLine = "$ sintoverda";
inline SessionOptions with_shell_screen(SessionOptions options = {}) {
  options.terminal_before = "\x1b[6 q" + kShellLine + "\r\n";
  return options;
}

// The title screen, cell by cell.
inline std::vector<Span> title_screen() {
  std::string rule;
  for (int i = 0; i < 37; ++i) rule += "═";
  return {
      {9, 20, "╔" + rule + "╗"},
      {10, 20, "║       - S I N T O V E R D A -       ║"},
      {11, 20, "║       Calculos para determinar      ║"},
      {12, 20, "║              L / C / F              ║"},
      {13, 20, "║                                     ║"},
      {13, 31, "QX9ZTV"},
      {13, 38, "- Orvino"},
      {13, 47, "Quelbaret"},
      {14, 20, "╚" + rule + "╝"},
      {22, 3, "Continuar < SPC >", kLightGrey},
  };
}

// The main screen with its menu.
inline std::vector<Span> main_screen() {
  return {
      {1, 73, "\u00A0QX9ZTV\u00A0", kCyan, kBlue},
      {2, 35, "SINTOVERDA"},
      {3, 34, "============", kLightGrey},
      {5, 3, "Calcular la..."},
      {6, 3, " Frecuencia  < 1 >"},
      {7, 3, " Capacidad   < 2 >"},
      {8, 3, " Inductancia < 3 >"},
      {9, 3, " Salir       < S >"},
  };
}

// Waits for the whole screen, then checks it; on failure shows both.
inline void expect_screen(PtySession& s, const std::vector<Span>& spans, int last_row = 25) {
  s.wait_until([&](const TerminalView& v) { return screen_differences(v, spans, last_row).empty(); });
  EXPECT_EQ(screen_differences(s.view(), spans, last_row), "") << "expected:\n"
                                                               << picture(spans) << "shown:\n"
                                                               << s.view().dump();
}

inline void expect_unchanged_after(PtySession& s, const std::string& keys, const std::vector<Span>& spans) {
  SCOPED_TRACE("keys " + escaped(keys));
  s.type(keys);
  s.settle(150ms);
  EXPECT_EQ(screen_differences(s.view(), spans), "") << s.view().dump();
  EXPECT_TRUE(s.running());
}

// Starts the program and waits for its title screen.
inline void reach_title(PtySession& s) {
  ASSERT_TRUE(s.wait_for_text(22, 3, "Continuar < SPC >")) << s.view().dump();
}

inline void reach_menu(PtySession& s) {
  reach_title(s);
  s.type(" ");
  ASSERT_TRUE(s.wait_for_text(9, 3, " Salir       < S >")) << s.view().dump();
}

// The first value of a frequency calculation: picofarads, typed from row 7, column 20.
constexpr int kEntryRow = 7;
constexpr int kEntryColumn = 20;

inline void reach_first_entry(PtySession& s) {
  reach_menu(s);
  s.type("1p");
  ASSERT_TRUE(s.wait_until([](const TerminalView& v) {
    return v.text(kEntryRow, 3, 16) == "Entre el valor =" && v.cursor_visible() &&
           v.cursor_row() == kEntryRow && v.cursor_column() == kEntryColumn;
  })) << s.view().dump();
}

// Waits until the entry's row shows line (then blanks to the right edge) with the cursor after
// the cursor-th character; true if it came.
inline bool wait_for_entry_line(PtySession& s, const std::string& line, int cursor) {
  const std::string shown = line + std::string(80 - kEntryColumn + 1 - line.size(), ' ');
  return s.wait_until([&](const TerminalView& v) {
    return v.text(kEntryRow, kEntryColumn) == shown && v.cursor_visible() && v.cursor_row() == kEntryRow &&
           v.cursor_column() == kEntryColumn + cursor;
  });
}

// After the program has ended: what of the terminal is not as it was before it started, one line
// each; empty when everything is given back. Probes the emulator, so it comes last. Without
// screen, only the terminal's modes are checked (for a run whose last output the terminal itself
// threw away), and then any run with a PtySession's modes_before and modes_now will do.
template <typename Session>
std::vector<std::string> given_back_problems(Session& s, bool screen = true) {
  std::vector<std::string> problems;
  const std::optional<TerminalModes> now = s.modes_now();
  if (!now) {
    problems.push_back("the terminal's modes cannot be read");
  } else if (!(*now == s.modes_before())) {
    std::ostringstream modes;
    modes << "terminal modes not given back: before " << s.modes_before() << ", after " << *now;
    problems.push_back(modes.str());
  }
  if (!screen) return problems;
  const TerminalView& v = s.view();
  if (v.alternate_screen()) problems.push_back("the alternate screen is still on");
  if (!v.cursor_visible()) problems.push_back("the cursor is still hidden");
  if (v.cursor_shape() != CursorShape::kBar) problems.push_back("the user's cursor shape is not back");
  if (v.cursor_blinking()) problems.push_back("the cursor still blinks");
  if (v.text(1, 1, static_cast<int>(kShellLine.size())) != kShellLine) {
    problems.push_back("the shell's line is gone:\n" + v.dump());
  }
  // Autowrap back on, and no colour left set: a character written at column 80 wraps the next
  // one to the following row, in the terminal's own colours.
  s.emulator().feed("\x1b[20;80HAB");
  if (v.text(21, 1, 1) != "B") problems.push_back("autowrap is still off");
  if (v.cell(20, 80).fg != kDefaultColour || v.cell(20, 80).bg != kDefaultColour) {
    problems.push_back("a colour is still set");
  }
  return problems;
}

template <typename Session>
void expect_given_back(Session& s, bool screen = true) {
  for (const std::string& problem : given_back_problems(s, screen)) ADD_FAILURE() << problem;
}

}  // namespace e2e
