// Runs the program headless with scripted keys and writes the screen it shows each time it waits
// for a key: once at the start and then after every key, as the page's tests see it. The browser
// tests run the same scripts through the page and compare the two, cell by cell.
//
// Usage: key_trace < SCRIPTS
//   Each input line is one script: keys separated by blanks, each written as the hexadecimal codes
//   of its key text ("20" the blank, "0D" Enter, "004B" Left), or B (Break), P (pause), E (printer
//   echo). Each output line is one JSON object per wait: the script's and the step's number, the
//   25 rows as text (the glyphs), the 25 rows of attributes, the cursor, and whether the program
//   had ended (with its exit status).
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/start_program.h"
#include "console/utf8.h"
#include "flow/program_flow.h"
#include "support/fake_host.h"

namespace {

using console::KeyEvent;

// The keyboard of one script: each wait shows what is on the screen, then lets one key through.
class TraceKeys : public console::KeySource {
 public:
  TraceKeys(std::deque<KeyEvent> script, std::function<void()> on_wait)
      : script_(std::move(script)), on_wait_(std::move(on_wait)) {}

  std::optional<KeyEvent> next_event() override {
    if (ready_.empty()) return std::nullopt;
    KeyEvent event = ready_.front();
    ready_.pop_front();
    return event;
  }
  void wait() override {
    if (!ready_.empty()) return;
    on_wait_();
    if (script_.empty()) {
      // The script is over: the run ends here.
      ready_.push_back(KeyEvent{KeyEvent::Kind::kSignal, {}, testing_support::kScriptEnded});
      return;
    }
    ready_.push_back(script_.front());
    script_.pop_front();
  }
  void pause_for(int /*milliseconds*/) override {}
  void discard_typed_ahead() override { ready_.clear(); }

 private:
  std::deque<KeyEvent> script_;
  std::deque<KeyEvent> ready_;
  std::function<void()> on_wait_;
};

std::optional<KeyEvent> parse_key(const std::string& token) {
  if (token == "B") return KeyEvent{KeyEvent::Kind::kBreak, {}, 0};
  if (token == "P") return KeyEvent{KeyEvent::Kind::kPause, {}, 0};
  if (token == "E") return KeyEvent{KeyEvent::Kind::kPrinterEcho, {}, 0};
  if (token.empty() || token.size() % 2 != 0 || token.size() > 4) return std::nullopt;
  console::Text key;
  for (std::size_t i = 0; i < token.size(); i += 2) {
    key.push_back(static_cast<char>(std::stoi(token.substr(i, 2), nullptr, 16)));
  }
  return KeyEvent{KeyEvent::Kind::kKey, key, 0};
}

void append_json_string(std::string& out, const std::string& utf8) {
  out += '"';
  for (char ch : utf8) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  out += '"';
}

std::string snapshot(int script, int step, const console::Screen& screen, const console::CursorView& cursor,
                     std::optional<int> status) {
  std::string out =
      "{\"script\":" + std::to_string(script) + ",\"step\":" + std::to_string(step) + ",\"rows\":[";
  for (int row = 1; row <= console::kRows; ++row) {
    std::string text;
    for (int column = 1; column <= console::kColumns; ++column) {
      console::append_utf8(text, console::cp437_to_unicode(screen.at(row, column).code));
    }
    if (row > 1) out += ',';
    append_json_string(out, text);
  }
  out += "],\"attributes\":[";
  for (int row = 1; row <= console::kRows; ++row) {
    out += row > 1 ? ",[" : "[";
    for (int column = 1; column <= console::kColumns; ++column) {
      if (column > 1) out += ',';
      out += std::to_string(screen.at(row, column).attribute);
    }
    out += ']';
  }
  out += "],\"cursor\":";
  if (cursor.shown) {
    out += "{\"shown\":true,\"row\":" + std::to_string(cursor.row) +
           ",\"column\":" + std::to_string(std::min(cursor.column, console::kColumns)) +
           ",\"halfBlock\":" + (cursor.shape == console::CursorShape::kHalfBlock ? "true" : "false") + "}";
  } else {
    out += "{\"shown\":false}";
  }
  out += ",\"ended\":";
  out += status ? "true,\"status\":" + std::to_string(*status) : "false";
  out += "}";
  return out;
}

bool run_script(int number, const std::string& line) {
  std::deque<KeyEvent> script;
  std::istringstream tokens(line);
  for (std::string token; tokens >> token;) {
    const std::optional<KeyEvent> key = parse_key(token);
    if (!key) {
      std::fprintf(stderr, "key_trace: script %d: not a key: %s\n", number, token.c_str());
      return false;
    }
    script.push_back(*key);
  }
  testing_support::RecordingDisplay display;
  testing_support::RecordingOutside outside;
  int step = 0;
  TraceKeys keys(std::move(script), [&] {
    std::cout << snapshot(number, step++, display.last, display.last_cursor, std::nullopt) << '\n';
  });
  console::Console console(display, keys, outside);
  const int status = console::start_program(console, flow::start);
  if (status != 128 + testing_support::kScriptEnded) {
    // The page keeps the screen as the program left it, without a cursor.
    std::cout << snapshot(number, step, console.screen, console::CursorView{}, status) << '\n';
  }
  return true;
}

}  // namespace

int main() {
  int number = 0;
  for (std::string line; std::getline(std::cin, line); ++number) {
    if (!run_script(number, line)) return 2;
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
