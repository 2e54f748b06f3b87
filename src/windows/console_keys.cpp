#include "windows/console_keys.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "console/keyboard.h"

namespace windows {

using console::KeyEvent;

// What arrives from other threads: the control handler's events and the pipe's bytes. Shared by
// the key source and the pipe's reader, which may outlive it (it cannot be woken from a read).
struct Inbox {
  Inbox()
      : arrived(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        finished(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Inbox() {
    if (arrived != nullptr) CloseHandle(arrived);
    if (finished != nullptr) CloseHandle(finished);
  }
  Inbox(const Inbox&) = delete;
  Inbox& operator=(const Inbox&) = delete;

  void post(std::deque<KeyEvent> more) {
    const std::lock_guard<std::mutex> lock(mutex);
    for (KeyEvent& event : more) events.push_back(std::move(event));
    SetEvent(arrived);
  }
  std::deque<KeyEvent> take() {
    const std::lock_guard<std::mutex> lock(mutex);
    std::deque<KeyEvent> taken;
    taken.swap(events);
    ResetEvent(arrived);
    return taken;
  }
  // The key source has delivered every key read before: the pipe may be read again.
  void ask_for_more() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      more_wanted = true;
    }
    wanted.notify_all();
  }

  std::mutex mutex;
  std::condition_variable wanted;
  std::deque<KeyEvent> events;
  bool more_wanted = true;
  bool closing = false;
  bool keys_from_console = false;
  HANDLE arrived;   // set while events holds something
  HANDLE finished;  // set once the console is given back
};

namespace {

// A pipe is read in pieces of this size, and only once every key read before has been delivered.
constexpr DWORD kPipeRead = 1024;
constexpr DWORD kRecordsPerRead = 128;
// How long a control handler for a closing window waits for the run to give the console back.
constexpr DWORD kCloseWait = 4000;

std::atomic<Inbox*> g_inbox{nullptr};  // the run's, for the control handler

KeyEvent request(KeyEvent::Kind kind, int signal = 0) {
  return KeyEvent{kind, {}, signal};
}

// Runs on a thread the system makes for each control event.
BOOL WINAPI on_control_event(DWORD type) {
  Inbox* inbox = g_inbox.load();
  if (inbox == nullptr) return FALSE;
  switch (type) {
    case CTRL_C_EVENT:
      // From the keyboard Ctrl-C is the key the terminal's keyboard gives (a Break while a value
      // is typed); with the keys piped in it is the Break request, as SIGINT is on the terminal.
      inbox->post({inbox->keys_from_console ? KeyEvent{KeyEvent::Kind::kKey, "\x03", 0}
                                            : request(KeyEvent::Kind::kBreak)});
      return TRUE;
    case CTRL_BREAK_EVENT:
      inbox->post({request(KeyEvent::Kind::kBreak)});
      return TRUE;
    default:
      // The window closes or the session ends: the system ends the process once this returns, so
      // the run is given the time to give the console back first.
      inbox->post({request(KeyEvent::Kind::kSignal, kHangupSignal)});
      WaitForSingleObject(inbox->finished, kCloseWait);
      return TRUE;
  }
}

// The pipe's reader: a piece at a time, each byte one key; then the end or the read error.
void read_pipe(const std::shared_ptr<Inbox>& inbox, HANDLE input) {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(inbox->mutex);
      inbox->wanted.wait(lock, [&] { return inbox->more_wanted || inbox->closing; });
      if (inbox->closing) return;
      inbox->more_wanted = false;
    }
    char buffer[kPipeRead];
    DWORD count = 0;
    const BOOL read = ReadFile(input, buffer, kPipeRead, &count, nullptr);
    if (read != 0 && count > 0) {
      std::deque<KeyEvent> keys;
      for (DWORD i = 0; i < count; ++i)
        keys.push_back(KeyEvent{KeyEvent::Kind::kKey, console::Text(1, buffer[i]), 0});
      inbox->post(std::move(keys));
      continue;
    }
    const DWORD error = read != 0 ? ERROR_HANDLE_EOF : GetLastError();
    const bool ended = error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE;
    inbox->post({request(ended ? KeyEvent::Kind::kEnd : KeyEvent::Kind::kInputError)});
    return;
  }
}

}  // namespace

ConsoleKeys::ConsoleKeys(HANDLE console_input, HANDLE piped_input)
    : console_input_(console_input), inbox_(std::make_shared<Inbox>()) {
  inbox_->keys_from_console = console_input_ != nullptr;
  if (console_input_ == nullptr) {
    if (piped_input == nullptr || piped_input == INVALID_HANDLE_VALUE) {
      // No standard input at all counts as an empty one.
      inbox_->post({request(KeyEvent::Kind::kEnd)});
    } else {
      std::thread(read_pipe, inbox_, piped_input).detach();
    }
  }
  g_inbox.store(inbox_.get());
  SetConsoleCtrlHandler(on_control_event, TRUE);
}

ConsoleKeys::~ConsoleKeys() {
  SetConsoleCtrlHandler(on_control_event, FALSE);
  g_inbox.store(nullptr);
  given_back();
  {
    const std::lock_guard<std::mutex> lock(inbox_->mutex);
    inbox_->closing = true;
  }
  inbox_->wanted.notify_all();
}

HANDLE ConsoleKeys::arrival_event() const {
  return inbox_->arrived;
}

void ConsoleKeys::given_back() {
  SetEvent(inbox_->finished);
}

std::optional<KeyEvent> ConsoleKeys::next_event() {
  if (events_.empty()) pump(0);
  if (events_.empty()) return std::nullopt;
  KeyEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

void ConsoleKeys::wait() {
  if (!events_.empty()) return;
  pump(INFINITE);
}

void ConsoleKeys::pause_for(int milliseconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::max(milliseconds, 0));
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    pump(static_cast<DWORD>(end - now));
  }
}

void ConsoleKeys::discard_typed_ahead() {
  if (console_input_ != nullptr) FlushConsoleInputBuffer(console_input_);
  take_inbox();
  // The end of the input and a signal that ends the run are not typed ahead.
  std::erase_if(events_, [](const KeyEvent& e) {
    return e.kind != KeyEvent::Kind::kEnd && e.kind != KeyEvent::Kind::kInputError &&
           e.kind != KeyEvent::Kind::kSignal;
  });
}

// The wait's timeout: the caller's, shortened to the owner's timer.
std::optional<DWORD> ConsoleKeys::timeout_within(std::optional<DWORD> limit) const {
  if (hooks_ == nullptr) return limit;
  const std::optional<DWORD> due = hooks_->timer_due_in();
  if (!due) return limit;
  if (!limit) return due;
  return std::min(*due, *limit);
}

void ConsoleKeys::pump(DWORD timeout_ms) {
  if (events_.empty()) inbox_->ask_for_more();
  HANDLE handles[2] = {inbox_->arrived, nullptr};
  DWORD count = 1;
  if (console_input_ != nullptr) handles[count++] = console_input_;
  const std::optional<DWORD> timeout =
      timeout_within(timeout_ms == INFINITE ? std::nullopt : std::optional<DWORD>(timeout_ms));
  const DWORD woken = WaitForMultipleObjects(count, handles, FALSE, timeout.value_or(INFINITE));
  // Each call to the console is a round trip to its host: the records are read only when the
  // wait says they are there (arrivals of the other kind first, the records on the next round).
  if (console_input_ != nullptr && woken == WAIT_OBJECT_0 + 1) read_records();
  take_inbox();
  if (hooks_ != nullptr) {
    const std::optional<DWORD> due = hooks_->timer_due_in();
    if (due && *due == 0) hooks_->on_timer();
  }
}

// One read takes every record there is (at most kRecordsPerRead); the wait has found at least one.
void ConsoleKeys::read_records() {
  INPUT_RECORD records[kRecordsPerRead];
  DWORD read = 0;
  if (ReadConsoleInputW(console_input_, records, kRecordsPerRead, &read) == 0) return;
  for (DWORD i = 0; i < read; ++i) {
    const INPUT_RECORD& record = records[i];
    switch (record.EventType) {
      case KEY_EVENT: {
        const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
        queue_key_events(
            mapper_.map(KeyRecord{k.bKeyDown != 0, k.wRepeatCount, k.wVirtualKeyCode, k.wVirtualScanCode,
                                  static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState}));
        break;
      }
      case WINDOW_BUFFER_SIZE_EVENT:
        if (hooks_ != nullptr) hooks_->on_resize();
        break;
      case FOCUS_EVENT:
        mapper_.reset();
        break;
      default:  // mouse and menu events: the program has no use for them
        break;
    }
  }
}

void ConsoleKeys::take_inbox() {
  std::deque<KeyEvent> arrived = inbox_->take();
  if (arrived.empty()) return;
  if (console_input_ == nullptr) {
    for (KeyEvent& event : arrived) events_.push_back(std::move(event));
    return;
  }
  queue_key_events(std::vector<KeyEvent>(std::make_move_iterator(arrived.begin()),
                                         std::make_move_iterator(arrived.end())));
}

// Events of the keyboard: a key the owner refuses is dropped; keys beyond the queue's bound too
// (a flood), requests never.
void ConsoleKeys::queue_key_events(std::vector<KeyEvent> events) {
  for (KeyEvent& event : events) {
    if (event.kind == KeyEvent::Kind::kKey) {
      if (hooks_ != nullptr && !hooks_->accept_key()) continue;
      if (events_.size() >= console::kKeyQueueLimit) continue;
    }
    events_.push_back(std::move(event));
  }
}

}  // namespace windows
