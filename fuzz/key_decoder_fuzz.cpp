// Arbitrary terminal bytes, cut into reads with the clock moving on between them: every key the
// decoder gives must be a key text of the key table, and what it holds must stay bounded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "terminal/key_decoder.h"
#include "terminal/key_table.h"

namespace {

using terminal::Clock;
using terminal::Decoded;
using terminal::KeyDecoder;

// Time steps a read may come after the previous one, in milliseconds: around the Esc deadline.
constexpr int kSteps[8] = {0, 1, 50, 99, 100, 101, 250, 5000};

// Bytes of an unfinished sequence or string, a part of a UTF-8 character, and a few items.
constexpr std::size_t kHeldBound = 64 + 3 + 16;

void fail(const char* what) {
  std::fprintf(stderr, "key_decoder_fuzz: %s\n", what);
  std::abort();
}

void drain(KeyDecoder& decoder, Clock::time_point now) {
  while (std::optional<Decoded> item = decoder.next(now)) {
    if (item->kind != Decoded::Kind::kEvent) continue;
    const console::KeyEvent& event = item->event;
    if (event.kind == console::KeyEvent::Kind::kKey) {
      if (!testing_support::is_table_key_text(event.key)) fail("a key text outside the key table");
    } else if (event.kind != console::KeyEvent::Kind::kBreak &&
               event.kind != console::KeyEvent::Kind::kPause &&
               event.kind != console::KeyEvent::Kind::kPrinterEcho) {
      fail("an event kind the decoder never makes");
    } else if (!event.key.empty()) {
      fail("a request carrying a key text");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  terminal::DecoderOptions options;
  options.utf8 = (data[0] & 1) == 0;
  options.linux_console = (data[0] & 2) != 0;
  KeyDecoder decoder(options);
  Clock::time_point now{};
  std::size_t i = 1;
  while (i < size) {
    // A header byte: the length of the read (0-31) and the time step before it.
    const std::uint8_t header = data[i++];
    now += std::chrono::milliseconds(kSteps[header >> 5]);
    const std::size_t length = std::min<std::size_t>(header & 31, size - i);
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now);
    i += length;
    if (decoder.held_size() > kHeldBound + 31 * 4) fail("held items grew past one read's worth");
    drain(decoder, now);
    if (decoder.held_size() > kHeldBound) fail("held bytes grew without bound");
    if (std::optional<Clock::time_point> due = decoder.deadline(); due && *due < now) {
      fail("a deadline already passed after next()");
    }
  }
  // Nothing more comes: everything held is decided once the deadline has passed.
  now += KeyDecoder::kEscapeDeadline;
  drain(decoder, now);
  if (decoder.deadline()) fail("still holding bytes after the deadline");
  if (decoder.held_size() != 0) fail("items left after draining");
  return 0;
}
