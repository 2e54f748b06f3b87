// The Windows console against the program run headless on Linux: the same key scripts, typed
// into sintoverda.exe's console as the keyboard's records and given to the Linux program
// (tools/key_trace) as the key texts of the key table, must show the same 80 x 25 cells, colours
// and cursor after every key, and end with the same status.
//
//   differential --key-texts         the scripts as key_trace reads them, one line each
//   differential EXPECTED.jsonl      runs them in the console against key_trace's output
#include <windows.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console_session.h"

namespace console_driver {
namespace {

// One step: the key records of a press and the key text the key table gives it, written out by
// hand (hexadecimal codes; B, P and E for the Break, pause and printer-echo requests; empty for a
// key that gives nothing, which does not even wake the program). A key that answers the key
// prompt is typed again until it is taken: the prompt drops the keys of its first moment.
struct Step {
  std::vector<Key> keys;
  std::string text;
  bool answers_prompt = false;
};
using Script = std::vector<Step>;

std::string hex(char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto code = static_cast<unsigned char>(c);
  return std::string{kHex[code >> 4], kHex[code & 15]};
}

// Each character typed as the US keyboard types it.
std::vector<Step> chars(const std::string& text) {
  std::vector<Step> steps;
  for (char c : text) steps.push_back({keys_of(std::string(1, c)), hex(c)});
  return steps;
}
Step press(WORD virtual_key, DWORD state, const std::string& text, wchar_t character = 0) {
  return {{key(virtual_key, state, character)}, text};
}
Step prompt_key(Step step) {
  step.answers_prompt = true;
  return step;
}
Step prompt_char(char c) {
  return prompt_key(chars(std::string(1, c)).front());
}
// Alt held while the numeric pad's digits are typed, then let go: one step, the code's character.
Step alt_code(const std::vector<int>& digits, const std::string& text) {
  Step step{{}, text};
  step.keys.push_back({VK_MENU, 0, LEFT_ALT_PRESSED, false});
  for (int d : digits)
    step.keys.push_back(key(static_cast<WORD>(VK_NUMPAD0 + d), LEFT_ALT_PRESSED | NUMLOCK_ON));
  step.keys.push_back({VK_MENU, 0, 0, true, false});
  return step;
}

constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED;
constexpr DWORD kEnhanced = ENHANCED_KEY;

Script join(std::initializer_list<std::vector<Step>> parts) {
  Script script;
  for (const auto& part : parts) script.insert(script.end(), part.begin(), part.end());
  return script;
}

const Step kEnter = press(VK_RETURN, 0, "0d", L'\r');

std::vector<std::pair<std::string, Script>> scripts() {
  return {
      {"frequency, then continue", join({chars(" 1P100"), {kEnter}, chars("U10"), {kEnter}, chars("c")})},
      {"capacitance for a frequency, then leave",
       join({chars(" 2M1"), {kEnter}, chars("K1000"), {kEnter}, chars("S")})},
      {"inductance for a frequency", join({chars(" 3P100"), {kEnter}, chars("M1"), {kEnter}})},
      {"refused values: out of range, a decimal comma, then accepted",
       join({chars(" 1x"), chars("P0"), {kEnter}, chars("1,5"), {kEnter}, chars("100"), {kEnter}})},
      {"line editing: Insert, Home, word moves, Tab, Delete, Esc",
       join({chars(" 1P12.5e3"),
             {press(VK_HOME, kEnhanced, "0047"), press(VK_RIGHT, kCtrl | kEnhanced, "0074"),
              press(VK_INSERT, kEnhanced, "0052")},
             chars("9"),
             {press(VK_LEFT, kCtrl | kEnhanced, "0073"), press(VK_TAB, 0, "09", L'\t'),
              press(VK_END, kEnhanced, "004f"), press(VK_BACK, 0, "08", 8), press(VK_LEFT, kEnhanced, "004b"),
              press(VK_LEFT, kEnhanced, "004b"), press(VK_DELETE, kEnhanced, "0053"),
              press(VK_END, kCtrl | kEnhanced, "0075"), press(VK_ESCAPE, 0, "1b", 0x1B)},
             chars("47"),
             {press(VK_RIGHT, kEnhanced, "004d"), press('K', kCtrl, "0b", 0x0B),
              press('N', kCtrl, "0e", 0x0E), press('R', kCtrl, "12", 0x12)},
             chars("0"),
             {kEnter}})},
      {"keys without meaning, bell keys and the key line",
       join({chars(" 1"),
             {press(VK_F1, 0, "003b"), press(VK_UP, kEnhanced, "0048"), press(VK_UP, kCtrl | kEnhanced, "")},
             chars("U"),
             {press(VK_F1, 0, "003b"), press(VK_UP, kEnhanced, "0048"), press(VK_UP, kCtrl | kEnhanced, ""),
              press(VK_TAB, SHIFT_PRESSED, "000f"), press('X', kAlt, "002d", L'x'),
              press('T', kCtrl, "14", 0x14)},
             chars("5"),
             {press('A', kCtrl, "01", 1), press(VK_BACK, kCtrl, "7f", 0x7F), press('T', kCtrl, "14", 0x14),
              press('T', kCtrl, "14", 0x14), press(VK_BACK, 0, "08", 8), press(VK_BACK, 0, "08", 8),
              press(VK_BACK, 0, "08", 8), kEnter}})},
      {"the numeric pad with and without Num Lock, Alt with pad digits",
       join(
           {chars(" 1P"),
            {press(VK_NUMPAD1, NUMLOCK_ON, "31", L'1'), press(VK_NUMPAD0, NUMLOCK_ON, "30", L'0'),
             press(VK_DECIMAL, NUMLOCK_ON, "2e", L'.'), press(VK_NUMPAD5, NUMLOCK_ON, "35", L'5'),
             press(VK_LEFT, 0, "004b"), press(VK_HOME, 0, "0047"), press(VK_INSERT, 0, "0052"),
             press(VK_CLEAR, 0, ""), press(VK_END, 0, "004f"), press(VK_DELETE, 0, "0053"),
             alt_code({1, 3, 0}, "82"), alt_code({2, 5, 3}, ""), press(VK_RETURN, kEnhanced, "0d", L'\r')}})},
      {"AltGr characters and characters of other keyboards",
       join({chars(" 1P"),
             {press('Q', RIGHT_ALT_PRESSED | kCtrl, "40", L'@'), press(0xC0, 0, "a4", L'ñ'),
              press(0, 0, "", L'€'), press(VK_ESCAPE, 0, "1b"), press(VK_NUMPAD7, NUMLOCK_ON, "37", L'7')},
             {kEnter}})},
      {"Break by Ctrl+Break at the menu, then the prompt's key",
       join({chars(" "), {press(VK_CANCEL, kCtrl | kEnhanced, "B"), prompt_char('x')}})},
      {"Break by Ctrl+ScrollLock while typing a value",
       join({chars(" 1U0.5"), {press(VK_SCROLL, kCtrl, "B"), prompt_key(kEnter)}})},
      {"Ctrl-C while typing a value",
       join({chars(" 2U12"),
             {press(VK_LEFT, kEnhanced, "004b"), press('C', kCtrl, "03", 3), prompt_char(' ')}})},
      {"Overflow and its key prompt", join({chars(" 1P1E39"), {kEnter, prompt_char('q')}})},
      {"Type mismatch", join({chars(" 1P2.5%"), {kEnter, prompt_key(kEnter)}})},
      {"pause, then any key but Insert resumes",
       join({chars(" "),
             {press(VK_PAUSE, 0, "P"), press(VK_INSERT, kEnhanced, "0052")},
             chars("1"),
             chars("1"),
             {press('S', kCtrl | kAlt, "P"), press(VK_CANCEL, kCtrl | kEnhanced, "B")},
             chars("P")})},
      {"Ctrl+Alt+C breaks",
       join({chars(" 3"), {press('C', kCtrl | kAlt, "B"), prompt_key(press(VK_ESCAPE, 0, "1b"))}})},
  };
}

// key_trace's snapshot of one wait (see tools/key_trace.cpp).
struct Expected {
  std::vector<std::string> rows;
  std::vector<std::vector<int>> attributes;
  bool cursor_shown = false;
  int cursor_row = 0;
  int cursor_column = 0;
  bool half_block = false;
  bool ended = false;
  int status = 0;
  int script = 0;
};

// A reader of exactly the JSON that key_trace writes: strings with \" and \\ escapes, numbers,
// true and false.
class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}
  bool find(const std::string& key) {
    const std::size_t at = text_.find("\"" + key + "\":", at_);
    if (at == std::string::npos) return false;
    at_ = at + key.size() + 3;
    return true;
  }
  std::string string() {
    std::string out;
    ++at_;  // the opening quote
    while (at_ < text_.size() && text_[at_] != '"') {
      if (text_[at_] == '\\') ++at_;
      out += text_[at_++];
    }
    ++at_;
    return out;
  }
  int number() {
    std::size_t used = 0;
    const int n = std::stoi(text_.substr(at_), &used);
    at_ += used;
    return n;
  }
  bool boolean() { return text_.compare(at_, 4, "true") == 0; }
  void skip(char c) {
    while (at_ < text_.size() && text_[at_] != c) ++at_;
    ++at_;
  }
  char peek() const { return text_[at_]; }

 private:
  const std::string& text_;
  std::size_t at_ = 0;
};

Expected parse(const std::string& line) {
  Expected e;
  Reader r(line);
  r.find("script");
  e.script = r.number();
  r.find("rows");
  r.skip('[');
  for (int i = 0; i < 25; ++i) {
    if (i > 0) r.skip(',');
    e.rows.push_back(r.string());
  }
  r.find("attributes");
  r.skip('[');
  for (int i = 0; i < 25; ++i) {
    r.skip('[');
    std::vector<int> row;
    for (int c = 0; c < 80; ++c) {
      if (c > 0) r.skip(',');
      row.push_back(r.number());
    }
    e.attributes.push_back(row);
  }
  r.find("shown");
  e.cursor_shown = r.boolean();
  if (e.cursor_shown) {
    r.find("row");
    e.cursor_row = r.number();
    r.find("column");
    e.cursor_column = r.number();
    r.find("halfBlock");
    e.half_block = r.boolean();
  }
  r.find("ended");
  e.ended = r.boolean();
  if (e.ended && r.find("status")) e.status = r.number();
  return e;
}

// What differs between the console and key_trace's screen, or empty.
std::string difference(const Snapshot& s, const Expected& e) {
  for (int r = 0; r < 25; ++r) {
    if (s.rows[r] != e.rows[r])
      return "row " + std::to_string(r + 1) + ": '" + s.rows[r] + "', not '" + e.rows[r] + "'";
    for (int c = 0; c < 80; ++c) {
      if (s.attributes[r][c] != e.attributes[r][c]) {
        return "colour at " + std::to_string(r + 1) + "," + std::to_string(c + 1) + ": " +
               std::to_string(s.attributes[r][c]) + ", not " + std::to_string(e.attributes[r][c]);
      }
    }
  }
  if (s.cursor_shown != e.cursor_shown)
    return std::string("the cursor is ") + (s.cursor_shown ? "shown" : "hidden");
  if (e.cursor_shown && (s.cursor_row != e.cursor_row || s.cursor_column != e.cursor_column ||
                         (s.cursor_size == 50) != e.half_block)) {
    return "the cursor at " + std::to_string(s.cursor_row) + "," + std::to_string(s.cursor_column) +
           " size " + std::to_string(s.cursor_size) + ", not " + std::to_string(e.cursor_row) + "," +
           std::to_string(e.cursor_column) + (e.half_block ? " half block" : " underline");
  }
  return {};
}

// Runs one script; false (with what differed on standard error) when the console differs.
bool run_script(const std::string& name, const Script& script, const std::vector<Expected>& expected) {
  Session session;
  std::size_t step = 0;
  const auto compare = [&](const std::string& after, const std::function<void()>& again) {
    if (step >= expected.size()) {
      std::cerr << name << ": the Linux program has no screen for step " << step << " (" << after << ")\n";
      return false;
    }
    const Expected& want = expected[step];
    if (want.ended) {
      std::optional<DWORD> status;
      for (int tries = 0; tries < 100 && !(status = session.wait_exit(std::chrono::milliseconds(100)));
           ++tries) {
        if (again) again();
      }
      if (!status || static_cast<int>(*status) != want.status) {
        std::cerr << name << ": after " << after << " the program should have ended with status "
                  << want.status
                  << (status ? ", not " + std::to_string(*status) : std::string(", it runs on")) << "\n";
        return false;
      }
      return true;
    }
    const auto matches = [&want](const Snapshot& s) { return difference(s, want).empty(); };
    if (session.wait_for(matches, std::chrono::seconds(5))) return true;
    const Snapshot seen = session.snapshot();
    std::cerr << name << ": after " << after << ", " << difference(seen, want) << "\n" << seen.text();
    return false;
  };
  if (!compare("the start", nullptr)) return false;
  for (const Step& s : script) {
    session.type(s.keys);
    if (s.text.empty()) continue;
    ++step;
    const std::function<void()> again =
        s.answers_prompt ? std::function<void()>([&] { session.type(s.keys); }) : std::function<void()>();
    if (!compare("key " + s.text + " (step " + std::to_string(step) + ")", again)) return false;
  }
  return true;
}

}  // namespace
}  // namespace console_driver

int wmain(int argc, wchar_t** argv) {
  using namespace console_driver;
  if (hold_console_if_asked(argc, argv)) return 0;
  const auto all = scripts();
  if (argc == 2 && std::wstring(argv[1]) == L"--key-texts") {
    for (const auto& [name, script] : all) {
      std::string line;
      for (const Step& s : script) {
        if (s.text.empty()) continue;
        if (!line.empty()) line += ' ';
        line += s.text;
      }
      std::printf("%s\n", line.c_str());
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: differential --key-texts | differential EXPECTED.jsonl\n");
    return 2;
  }
  std::vector<std::vector<Expected>> expected(all.size());
  std::FILE* file = _wfopen(argv[1], L"rb");
  if (file == nullptr) {
    std::fprintf(stderr, "differential: cannot read the expected screens\n");
    return 2;
  }
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const Expected e = parse(line);
    if (e.script >= 0 && static_cast<std::size_t>(e.script) < expected.size())
      expected[e.script].push_back(e);
  }
  int failed = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const bool same = run_script(all[i].first, all[i].second, expected[i]);
    std::printf("%s: %s\n", same ? "same" : "DIFFERENT", all[i].first.c_str());
    if (!same) ++failed;
  }
  std::printf("%zu passed, %d failed\n", all.size() - failed, failed);
  return failed == 0 ? 0 : 1;
}
