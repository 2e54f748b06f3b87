// The web page behind the console's three doors, and the functions the page calls. The program
// runs on the page's one thread: its waits are asynchronous imports (page_library.js) that suspend
// the program until the page has a key for it, so a waiting page runs nothing at all. Key presses
// and pastes come in through the exported functions below, even while the program is suspended;
// they only queue events and never run the program themselves. The exported functions are kept
// by the link (its EXPORTED_FUNCTIONS list), so this file needs nothing of emscripten's headers.

#include <deque>
#include <optional>
#include <string>

#include "browser/frame_changes.h"
#include "browser/key_map.h"
#include "browser/printed_text.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/start_program.h"
#include "console/stop.h"
#include "flow/program_flow.h"

extern "C" {
// page_library.js
void page_show_frame(const std::uint32_t* runs, int run_words, int cursor_changed, int cursor_shown,
                     int cursor_row, int cursor_column, int cursor_half_block, int cursor_attribute,
                     int border_changed, int border);
void page_bell();
void page_wait();
void page_pause(int milliseconds);
void page_print(const char* text, int length);
void page_standard_output(const char* text, int length);
int page_no87(char* buffer, int size);
}

namespace browser {

namespace {

// NO87 as the page's address gives it is at most this long; a longer value is cut.
constexpr int kNo87Limit = 4096;

class PageHost final : public console::Display, public console::KeySource, public console::Outside {
 public:
  // Display
  void show(const console::Screen& screen, const console::CursorView& cursor, bool urgent) override {
    last_screen_ = &screen;
    // Nothing the program draws is painted before it waits, so only the frames before a wait count.
    if (urgent) draw(screen, cursor);
  }
  void bell() override { page_bell(); }

  // Draws the changes from what the page shows to this frame.
  void draw(const console::Screen& screen, const console::CursorView& cursor) {
    const FrameChanges changes = frame_changes(screen, cursor, shown_);
    if (changes.runs.empty() && !changes.cursor_changed && !changes.border_changed) return;
    page_show_frame(changes.runs.data(), static_cast<int>(changes.runs.size()), changes.cursor_changed,
                    shown_.cursor.shown, shown_.cursor.row, shown_.cursor.column,
                    shown_.cursor.shape == console::CursorShape::kHalfBlock, shown_.cursor_attribute,
                    changes.border_changed, shown_.border);
  }

  // KeySource
  std::optional<console::KeyEvent> next_event() override {
    if (events_.empty()) return std::nullopt;
    console::KeyEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
  }
  void wait() override {
    if (events_.empty()) page_wait();
  }
  void pause_for(int milliseconds) override { page_pause(milliseconds); }
  void discard_typed_ahead() override {
    std::erase_if(events_,
                  [](const console::KeyEvent& e) { return e.kind == console::KeyEvent::Kind::kKey; });
  }

  // Outside
  void write_standard_output(std::string_view bytes) override {
    page_standard_output(bytes.data(), static_cast<int>(bytes.size()));
  }
  int print(std::string_view bytes) override {
    const std::string text = printed_text(bytes);
    page_print(text.data(), static_cast<int>(text.size()));
    return 0;
  }
  // The page keeps the program's last screen (what it drew since its last wait included); the
  // cursor goes, as the program has ended.
  void give_back() override {
    if (last_screen_ != nullptr) draw(*last_screen_, console::CursorView{});
  }
  bool stdin_is_terminal() const override { return true; }
  bool stdout_is_terminal() const override { return true; }
  std::optional<std::string> no87() const override {
    std::string value(kNo87Limit, '\0');
    const int length = page_no87(value.data(), kNo87Limit);
    if (length < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(length));
    return value;
  }

  // What the page hands over.
  bool queue(console::KeyEvent event) {
    if (event.kind == console::KeyEvent::Kind::kKey && events_.size() >= console::kKeyQueueLimit)
      return false;
    events_.push_back(std::move(event));
    return true;
  }
  KeyMapper& keys() { return mapper_; }

 private:
  Shown shown_;
  const console::Screen* last_screen_ = nullptr;
  std::deque<console::KeyEvent> events_;
  KeyMapper mapper_;
};

// The exit statuses of start_program, as the manual's table gives them.
std::string exit_meaning(int status) {
  switch (status) {
    case 0:
      return {};
    case console::kStartUpStopStatus:
      return "a stop during start-up";
    case console::kBreakStatus:
      return "Break";
    case console::kNoArithmeticStatus:
      return "run-time error R6002";
    default:
      return std::string(console::message_text(static_cast<std::uint16_t>(status)));
  }
}

PageHost* current_host = nullptr;  // the run in progress, if any

// Queues what a key produced: bit 0 of the result says the page takes the key, bit 1 that events
// were queued (the page then wakes the waiting program).
int hand_over(const KeyResult& result) {
  bool queued = false;
  if (current_host != nullptr) {
    for (const console::KeyEvent& event : result.events) queued = current_host->queue(event) || queued;
  }
  return (result.taken ? 1 : 0) | (queued ? 2 : 0);
}

}  // namespace

}  // namespace browser

extern "C" {

// Runs the program once, from its start-up to its end; returns the exit status.
int sintoverda_run() {
  browser::PageHost host;
  browser::current_host = &host;
  console::Console console(host, host, host);
  const int status = console::start_program(console, flow::start);
  browser::current_host = nullptr;
  return status;
}

// What an exit status of sintoverda_run means, in the executable's terms (empty for 0).
const char* sintoverda_exit_meaning(int status) {
  static std::string meaning;
  meaning = browser::exit_meaning(status);
  return meaning.c_str();
}

// A key went down: code and key are the KeyboardEvent's (UTF-8), modifiers the key map's bits.
int sintoverda_key_down(const char* code, const char* key, int modifiers) {
  if (browser::current_host == nullptr) return 0;
  return browser::hand_over(browser::current_host->keys().press({code, key, modifiers}));
}

// A key went up; the result as for sintoverda_key_down.
int sintoverda_key_up(const char* code) {
  if (browser::current_host == nullptr) return 0;
  return browser::hand_over(browser::current_host->keys().release(code));
}

// Text pasted into the page (UTF-8): typed ahead as keys. Returns 2 when keys were queued.
int sintoverda_paste(const char* text) {
  if (browser::current_host == nullptr) return 0;
  browser::KeyResult result;
  result.events = browser::paste_keys(text);
  return browser::hand_over(result) & 2;
}

// The page lost the keyboard (another window or tab took it).
void sintoverda_focus_lost() {
  if (browser::current_host != nullptr) browser::current_host->keys().reset();
}

}  // extern "C"
