// What the fault tests share: the program's waiting states and how to reach each one, a picture
// of the whole screen to compare before and after a fault, and the check that an ended run wrote
// nothing after giving the terminal back. A process's state and processor time from /proc are
// process_stat's (pty_session.h).
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace e2e {

// The status of a child whose in_child setup could not make the environment asked for: the
// program was never started.
inline constexpr int kChildSetupFailed = 125;

// Built with AddressSanitizer: the program then needs more address space than any small limit
// allows, and its allocator cannot be replaced.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

// What a Break request does in a waiting state.
enum class BreakEffect {
  kStops,    // "*Break*", then the key prompt; the next key ends the run with status 130
  kIgnored,  // the key prompt goes on waiting
  kResumes,  // a pause ends, nothing else happens
};

struct WaitingState {
  std::string_view name;
  std::string_view keys;  // typed once the title shows
  int marker_row;         // the state is reached when this row shows the marker
  std::string_view marker;
  std::string_view request;  // then typed (a pause key), or empty
  int request_signal;        // then sent (a pause signal), or 0
  std::string_view finish;   // keys that end the run from here,
  int finish_status;         // with this exit status
  BreakEffect on_break;
};

// Every state in which the program waits for the user. The finish keys of the two pauses begin
// with a "1" that only ends the pause: were the program not paused, it would start a calculation
// and the "s" after it would not end the run.
inline const std::vector<WaitingState>& waiting_states() {
  static const std::vector<WaitingState> states = {
      {"title", "", 22, "Continuar < SPC >", "", 0, " s", 0, BreakEffect::kStops},
      {"menu", " ", 9, " Salir       < S >", "", 0, "s", 0, BreakEffect::kStops},
      {"unit_prompt", " 1", 6, "Capacidad en Micro/Pico   (U/P) ?", "", 0, "P100\rU10\rs", 0,
       BreakEffect::kStops},
      {"line_entry", " 1P", 7, "Entre el valor =", "", 0, "100\rU10\rs", 0, BreakEffect::kStops},
      {"continue_prompt", " 1P100\rU10\r", 22, "- Continuar / Salir < C/S >", "", 0, "s", 0,
       BreakEffect::kStops},
      {"key_prompt", " 1P1E39\r", 0, kKeyPrompt, "", 0, "x", 6, BreakEffect::kIgnored},
      {"pause_by_signal", " ", 9, " Salir       < S >", "", SIGUSR2, "1s", 0, BreakEffect::kResumes},
      {"pause_by_keys", " ", 9, " Salir       < S >", "\x1b\x13", 0, "1s", 0, BreakEffect::kResumes},
  };
  return states;
}

// Failure messages name the state, not its address.
inline void PrintTo(const WaitingState* state, std::ostream* out) {
  *out << state->name;
}

// A name gtest accepts: letters, digits and underscores.
inline std::string test_name(std::string name) {
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

inline std::string signal_name(int sig) {
  if (sig >= SIGRTMIN && sig <= SIGRTMAX) return "SIGRTMIN+" + std::to_string(sig - SIGRTMIN);
  const char* abbreviation = sigabbrev_np(sig);
  return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(sig);
}

// A SIGQUIT ending must not leave core files in the build tree.
inline void forbid_core_files() {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

inline bool shows(const TerminalView& v, const WaitingState& state) {
  if (state.marker_row == 0) return row_with(v, state.marker) != 0;
  return v.text(state.marker_row).find(state.marker) != std::string::npos;
}

// Starts from the title screen and brings the program into the state. The key prompt is
// reached once its short pause is over (keys typed during it are thrown away).
inline void reach(PtySession& s, const WaitingState& state) {
  ASSERT_TRUE(s.wait_for_text(22, 3, "Continuar < SPC >")) << s.view().dump();
  s.type(state.keys);
  ASSERT_TRUE(s.wait_until([&](const TerminalView& v) { return shows(v, state); }))
      << "never reached " << state.name << "\n"
      << s.view().dump();
  if (!state.request.empty()) s.type(state.request);
  if (state.request_signal != 0) s.signal(state.request_signal);
  s.settle(state.on_break == BreakEffect::kIgnored ? 400ms : 100ms);
  ASSERT_TRUE(s.running()) << "ended in " << state.name << "\n" << s.view().dump();
}

// The whole screen as text: each row's characters, its foreground and background colours (one
// hexadecimal digit a cell, '?' for the theme's colour), then the cursor.
inline std::string screen_image(const TerminalView& v, bool with_cursor = true) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto colour = [](int c) { return c >= 0 && c < 16 ? kDigits[c] : c == kDefaultColour ? '?' : '*'; };
  std::ostringstream out;
  for (int row = 1; row <= v.rows(); ++row) {
    std::string fg;
    std::string bg;
    for (int column = 1; column <= v.columns(); ++column) {
      const ViewCell cell = v.cell(row, column);
      fg += colour(cell.fg);
      bg += colour(cell.bg);
    }
    out << v.text(row) << "|\n" << fg << "\n" << bg << "\n";
  }
  if (with_cursor) {
    out << "cursor ";
    if (v.cursor_visible()) {
      out << "at " << v.cursor_row() << "," << v.cursor_column() << "\n";
    } else {
      out << "hidden\n";
    }
  }
  return out.str();
}

// Reads the output while it waits for a condition that need not show on the screen (a process
// state); true once it holds.
inline bool eventually(PtySession& s, const std::function<bool()>& condition,
                       std::chrono::milliseconds deadline = kWait) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    s.settle(10ms);
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The run is over: it ended with the status, wrote nothing after giving the terminal back but
// plain text (a stop's report, written again on the user's screen), and left the terminal as it
// found it. The session must have been made with_shell_screen.
inline void expect_ended_and_given_back(PtySession& s, const ExitStatus& expected) {
  EXPECT_EQ(s.wait_exit(), expected) << s.view().dump();
  const std::string& out = s.transcript();
  const std::size_t tail = out.rfind(kGiveBackTail);
  EXPECT_TRUE(tail != std::string::npos && out.find('\x1b', tail + kGiveBackTail.size()) == std::string::npos)
      << "the output does not end with the give-back; its end: "
      << escaped(out.substr(out.size() > 200 ? out.size() - 200 : 0));
  expect_given_back(s);
}

}  // namespace e2e
