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
#include "console/utf8.h"

namespace console::pc_keys {
struct KeyAction;  // what a key press gives (console/pc_keys.h)
}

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
  // The terminal sends UTF-8. Otherwise single bytes, read as code page 437, except 0x9B: the
  // 8-bit form of ESC [, which begins a sequence as ESC [ does.
  bool utf8 = true;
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

  // Bytes and items kept at the moment: the unfinished sequence's parameters or string, a part of
  // a UTF-8 character, and the items not taken yet. Bounded whatever is fed (for tests and fuzzing).
  std::size_t held_size() const;

  // At most this many items wait to be taken; further keys are dropped (a full keyboard buffer),
  // requests and replies are still kept.
  static constexpr std::size_t kReadyLimit = 4096;

 private:
  enum class State {
    kGround,
    kEscape,        // ESC
    kEscapeP,       // ESC P: Alt-P, or the start of a reply string
    kSs3,           // ESC O
    kSs3Modifier,   // ESC O and digits
    kCsi,           // ESC [ and parameters
    kCsiBracket,    // ESC [ [ (the Linux console's F1-F5)
    kMouse,         // ESC [ M: the three bytes of a mouse report follow
    kString,        // DCS, OSC, APC or PM body, up to ST or BEL
    kStringEscape,  // ESC inside a string: ST if a backslash follows
  };

  // Bytes into units (ASCII bytes, characters, dropped characters) for the state machine.
  void take_byte(unsigned char byte);
  void drop_partial_character();

  // The state machine: one method per state, each given the next unit.
  void step(int unit);
  void ground(int unit);
  void escape(int unit);
  void escape_p(int unit);
  void ss3(int unit);
  void ss3_final(int final_byte);
  void csi(int unit);
  void csi_final(int final_byte);
  void csi_private(int final_byte);
  void csi_bracket(int unit);
  void mouse(int unit);
  void string_body(int unit);
  void string_escape(int unit);
  void string_end();
  void begin(State state);  // a sequence with parameters or a body begins: nothing held yet
  void to_ground();         // the sequence is over, decided or discarded: nothing held
  void keep(int unit, std::size_t limit);
  void flush();

  // Decided keys into items.
  void emit_key(console::Text key);
  void emit_request(console::KeyEvent::Kind kind);
  void emit_reply(Decoded::Kind kind, int value);
  void emit_press(int key, int modifiers, int character = 0, int shifted = 0);
  void emit_numbered_key(int number, int modifiers, int shifted);
  void emit_character_key(int modifiers, int character, int shifted);
  void emit_action(const console::pc_keys::KeyAction& action, int character);

  DecoderOptions options_;
  State state_ = State::kGround;
  std::string params_;     // CSI/SS3 parameter and intermediate bytes, or a DCS body
  bool overflow_ = false;  // params_ outgrew its bound: the sequence is discarded
  bool dcs_ = false;       // the string being read is a DCS (its body is kept)
  int mouse_left_ = 0;     // bytes of a mouse report still to come
  console::Utf8Assembler utf8_;
  Clock::time_point held_since_{};  // when the held bytes' last read came
  std::deque<Decoded> ready_;
};

}  // namespace terminal
