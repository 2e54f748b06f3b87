// The key decoder: a pure state machine fed the bytes a terminal sends and the time they came.
// It turns them into the console's key events (key texts of the key table, Break, pause and
// printer-echo requests) and into the replies to the terminal layer's start-up queries.
// It never touches a file descriptor: the caller reads, feeds, and waits until deadline().
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/host.h"

namespace terminal {

using Clock = std::chrono::steady_clock;

// One decoded item: a key event for the console, or a reply to a query the layer sent.
struct Decoded {
  enum class Kind {
    kEvent,             // event holds a console key event (kKey, kBreak, kPause, kPrinterEcho)
    kCursorShapeReply,  // DECRQSS reply for the cursor style: value holds Ps
    kKittyFlagsReply,   // CSI ? flags u: value holds the flags
    kDeviceAttributes,  // the DA1 reply (CSI ? ... c) that fences the start-up queries
  };
  Kind kind = Kind::kEvent;
  console::KeyEvent event;
  int value = 0;
};

struct DecoderOptions {
  bool utf8 = true;            // the terminal sends UTF-8 (else single bytes, read as code page 437)
  bool linux_console = false;  // TERM starts with "linux": a bare CSI P is the Pause key
};

class KeyDecoder {
 public:
  static constexpr std::chrono::milliseconds kEscapeDeadline{100};

  explicit KeyDecoder(DecoderOptions options = {});

  // Feeds the bytes of one read, received at time now.
  void feed(std::string_view bytes, Clock::time_point now);

  // The next decoded item, if one is complete at time now. An item that is still ambiguous
  // (a lone Esc, an unfinished sequence) is decided once its deadline has passed: before that,
  // more bytes may still complete it.
  std::optional<Decoded> next(Clock::time_point now);

  // When the held bytes must be decided if nothing more arrives; nullopt when nothing is held.
  std::optional<Clock::time_point> deadline() const;

  // Drops everything held and decoded but not yet taken (typed-ahead keys).
  void clear();

 private:
  DecoderOptions options_;
  std::string held_;                 // bytes not decoded yet
  Clock::time_point held_since_{};   // when the held bytes' last read came
  std::deque<Decoded> ready_;
};

}  // namespace terminal
