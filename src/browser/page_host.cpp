// The web page behind the console's three doors, and the functions the page calls. The program
// runs on the page's one thread: its waits are asynchronous imports (page_library.js) that suspend
// the program until the page has a key for it, so a waiting page runs nothing at all. Key presses
// and pastes come in through the exported functions below, even while the program is suspended;
// they only queue events and never run the program themselves. The exported functions are kept
// by the link (its EXPORTED_FUNCTIONS list), so this file needs nothing of emscripten's headers.
//
// Memory is a fixed heap, and an allocation that fails throws std::bad_alloc (the link makes malloc
// return null rather than abort): inside the program start_program turns it into "Out of memory";
// one in an exported function, or in the page's own copy of a string, is handed to the program
// as a failure to raise at its next look at the keyboard, so that it stops the same way. Every
// failure goes through the new-handler, which gives up the memory kept for the way out: a C++
// exception is itself allocated (with malloc, which must not fail then).

#include <deque>
#include <new>
#include <optional>
#include <string>

#include "browser/frame_changes.h"
#include "browser/key_map.h"
#include "browser/printed_text.h"
#include "cli/help.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/memory_reserve.h"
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

// What operator new does when memory is exhausted: the new-handler, which gives up the memory kept
// for the way out and throws std::bad_alloc (console/memory_reserve.h); std::bad_alloc where it is
// gone already.
[[noreturn]] void fail_allocation() {
  if (const std::new_handler handler = std::get_new_handler()) handler();
  throw std::bad_alloc();
}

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
    if (out_of_memory_) {
      out_of_memory_ = false;
      fail_allocation();
    }
    if (events_.empty()) return std::nullopt;
    console::KeyEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
  }
  void wait() override {
    if (events_.empty() && !out_of_memory_) page_wait();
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

  // What the page hands over. A key beyond the typed-ahead limit is dropped (false).
  bool queue(console::KeyEvent event) {
    if (event.kind == console::KeyEvent::Kind::kKey && typed_ahead_full()) return false;
    events_.push_back(std::move(event));
    return true;
  }
  bool typed_ahead_full() const { return events_.size() >= console::kKeyQueueLimit; }
  KeyMapper& keys() { return mapper_; }
  // Memory ran out outside the program: it stops with "Out of memory" when it next looks for input.
  void memory_failed() { out_of_memory_ = true; }

 private:
  Shown shown_;
  bool out_of_memory_ = false;
  const console::Screen* last_screen_ = nullptr;
  std::deque<console::KeyEvent> events_;
  KeyMapper mapper_;
};

// The message of the stop an exit status of start_program stands for, as the program reports it
// (empty for the normal end). Each is a whole string literal, so its data ends with a null.
std::string_view exit_meaning(int status) {
  switch (status) {
    case 0:
      return "";
    case console::kStartUpStopStatus:
      return console::message_text(console::kInitializationErrorCode);
    case console::kBreakStatus:
      return "Break";
    case console::kNoArithmeticStatus:
      return "run-time error R6002";
    default:
      return console::message_text(static_cast<std::uint16_t>(status));
  }
}

PageHost* current_host = nullptr;  // the run in progress, if any
std::string_view stop_message;     // the last run's: exit_meaning of its status, or why it did not start

// The bits the exported functions return to the page.
constexpr int kTaken = 1;   // the page acts on the key: the browser must not
constexpr int kQueued = 2;  // events were queued: the page wakes the waiting program
constexpr int kFull = 4;    // the typed-ahead keys are at their limit: the rest of a paste is dropped

// Queues what a key produced.
int hand_over(const KeyResult& result) {
  bool queued = false;
  if (current_host != nullptr) {
    for (const console::KeyEvent& event : result.events) queued = current_host->queue(event) || queued;
  }
  return (result.taken ? kTaken : 0) | (queued ? kQueued : 0);
}

// Runs one of the page's calls into the program's state; an allocation that fails there is the
// program's to report, so it is woken to stop.
template <typename Call>
int guarded(Call call) {
  if (current_host == nullptr) return 0;
  try {
    return call(*current_host);
  } catch (const std::bad_alloc&) {
    current_host->memory_failed();
    return kQueued;
  }
}

}  // namespace

}  // namespace browser

extern "C" {

// Runs the program once, from its start-up to its end; returns the exit status. First the memory
// kept for the way out is taken; without it the program does not start ("Out of memory").
int sintoverda_run() {
  constexpr console::Stop kNoMemory{console::StopKind::kError, console::kOutOfMemoryCode,
                                    console::Site::kStartUp, 0};
  browser::stop_message = console::message_text(kNoMemory.code);
  if (!console::hold_memory_reserve()) return console::exit_status(kNoMemory);
  try {
    browser::PageHost host;
    browser::current_host = &host;
    console::Console console(host, host, host);
    const int status = console::start_program(console, flow::start);
    browser::current_host = nullptr;
    browser::stop_message = browser::exit_meaning(status);
    return status;
  } catch (const std::bad_alloc&) {
    // Only before the console runs: start_program stops the run with "Out of memory" itself.
    browser::current_host = nullptr;
    return console::exit_status(kNoMemory);
  }
}

// The message of the stop that ended the last run, as the program writes it ("Overflow",
// "Break"); empty for the normal end.
const char* sintoverda_stop_message() {
  return browser::stop_message.data();
}

// The program's name and version ("sintoverda 1.0.0", with a line end), as --version prints it.
const char* sintoverda_version() {
  static const std::string text = cli::version_text();
  return text.c_str();
}

// A key went down: code and key are the KeyboardEvent's (UTF-8), modifiers the key map's bits.
int sintoverda_key_down(const char* code, const char* key, int modifiers) {
  return browser::guarded([&](browser::PageHost& host) {
    return browser::hand_over(host.keys().press({code, key, modifiers}));
  });
}

// A key went up; the result as for sintoverda_key_down.
int sintoverda_key_up(const char* code) {
  return browser::guarded(
      [&](browser::PageHost& host) { return browser::hand_over(host.keys().release(code)); });
}

// A piece of text pasted or given by an on-screen keyboard (UTF-8): typed ahead as keys, up to the
// typed-ahead limit. Returns kQueued when keys were queued, and kFull once the limit is reached:
// the page then drops the rest. The page hands a long paste over in pieces, so no more than a
// piece's keys are ever made at once.
int sintoverda_paste(const char* text) {
  return browser::guarded([&](browser::PageHost& host) {
    browser::KeyResult result;
    result.events = browser::paste_keys(text);
    return (browser::hand_over(result) & browser::kQueued) | (host.typed_ahead_full() ? browser::kFull : 0);
  });
}

// The page could not copy a string into the program's memory: the program stops with "Out of
// memory". Allocates nothing.
void sintoverda_out_of_memory() {
  if (browser::current_host != nullptr) browser::current_host->memory_failed();
}

// The page lost the keyboard (another window or tab took it).
void sintoverda_focus_lost() {
  if (browser::current_host != nullptr) browser::current_host->keys().reset();
}

}  // extern "C"
