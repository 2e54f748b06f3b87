// The key decoder fed terminal bytes with an injected clock: a table of byte strings in every form
// a terminal sends them, the same strings cut at every byte, the Esc deadline, query replies, and
// bounded memory under garbage. Expected key texts come from the key table.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "terminal/key_table.h"

namespace {

using terminal::Clock;
using terminal::Decoded;
using terminal::DecoderOptions;
using terminal::KeyDecoder;
using EventKind = console::KeyEvent::Kind;
using std::chrono::milliseconds;

// One decoded item, in a form easy to write in a table and to print.
struct Item {
  // The defaults describe an ordinary key event, but the helpers below fill in the four fields by
  // position, so their order here matters: kind, event, key, value.
  Decoded::Kind kind = Decoded::Kind::kEvent;
  EventKind event = EventKind::kKey;
  // Key text of one byte for a character, or a zero byte followed by a scan code. It stays empty
  // for requests such as Break and for query replies.
  std::string key;
  // Number carried by a query reply, such as 62 from the device attributes row. It stays 0 for
  // events, so it has no part in comparing two of them.
  int value = 0;
  // Compares all four fields, so a field that has no meaning for an item's kind must hold the same
  // filler on both sides; to_item and the helpers see to that.
  bool operator==(const Item&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Item. It is used when a comparison fails, also for items inside a vector or an optional.
void PrintTo(const Item& item, std::ostream* os) {
  // Replies are printed and left here at once. Only kEvent breaks out to the second switch, which
  // looks at the event's own kind.
  switch (item.kind) {
    case Decoded::Kind::kEvent:
      break;
    case Decoded::Kind::kCursorShapeReply:
      *os << "cursor-shape(" << item.value << ")";
      return;
    case Decoded::Kind::kKittyFlagsReply:
      *os << "kitty-flags(" << item.value << ")";
      return;
    case Decoded::Kind::kDeviceAttributes:
      *os << "device-attributes(" << item.value << ")";
      return;
  }
  switch (item.event) {
    case EventKind::kKey:
      *os << "key(";
      // The bytes are printed as numbers because key texts hold zero and control bytes that would
      // not be readable: ext(72) appears as key(0,72) and ch(27) as key(27). The cast to unsigned
      // char keeps codes above 127 from printing as negative numbers.
      for (std::size_t i = 0; i < item.key.size(); ++i) {
        *os << (i ? "," : "") << static_cast<int>(static_cast<unsigned char>(item.key[i]));
      }
      *os << ")";
      return;
    case EventKind::kBreak:
      *os << "break";
      return;
    case EventKind::kPause:
      *os << "pause";
      return;
    case EventKind::kPrinterEcho:
      *os << "printer-echo";
      return;
    // Event kinds without a name above, such as kEnd and kSignal, still print as a number, so an
    // unexpected one can be told apart in a failure message.
    default:
      *os << "event " << static_cast<int>(item.event);
  }
}

// Expected item for a character key, given by its code page 437 code rather than its Unicode
// value: n-tilde is ch(164). Codes from 128 up are narrowed to char, which keeps the byte the
// comparison needs.
Item ch(int code) {
  return {Decoded::Kind::kEvent, EventKind::kKey, std::string(1, static_cast<char>(code)), 0};
}
// Expected item for a key without a character: two bytes, zero and the scan code, so the Up arrow
// is ext(72). The braces build the string from a list of chars; a C string starting with the zero
// byte would come out empty.
Item ext(int scan) {
  return {Decoded::Kind::kEvent, EventKind::kKey, std::string{'\0', static_cast<char>(scan)}, 0};
}
// Expected item for a key press that asks for something instead of typing. A key that also types
// gives a second item, as in the Ctrl+PrtSc row, which expects kEcho and then ext(114).
Item request(EventKind kind) {
  return {Decoded::Kind::kEvent, kind, {}, 0};
}
const Item kBreak = request(EventKind::kBreak);
const Item kPause = request(EventKind::kPause);
const Item kEcho = request(EventKind::kPrinterEcho);
// The event field is set to kKey only because to_item puts the same filler there for replies;
// another value would make equal replies compare unequal.
Item reply(Decoded::Kind kind, int value) {
  return {kind, EventKind::kKey, {}, value};
}

// Reduces what the decoder returned to the fields that count for its kind and gives the others
// fixed values. Whatever the decoder leaves in an event's value or a reply's event therefore
// cannot fail a test. The event's signal is not carried over, so no test here checks it.
Item to_item(const Decoded& d) {
  return {d.kind, d.kind == Decoded::Kind::kEvent ? d.event.kind : EventKind::kKey,
          d.kind == Decoded::Kind::kEvent ? d.event.key : std::string{},
          d.kind == Decoded::Kind::kEvent ? 0 : d.value};
}

// An arbitrary fixed instant. The decoder gets its time only through the arguments of feed and
// next in these tests, so no test sleeps or depends on the machine's speed.
const Clock::time_point kStart{milliseconds(1'000'000)};
// Must lie beyond the decoder's waiting time, which the EscDeadline tests put at 100 ms after the
// last read; 500 ms leaves nothing undecided.
const Clock::time_point kLater = kStart + milliseconds(500);

// Asks for items until the decoder has none to give at this instant. The time does not move during
// the loop, so bytes still waiting for a later deadline stay held and are missing from the result.
std::vector<Item> take_all(KeyDecoder& decoder, Clock::time_point now) {
  std::vector<Item> items;
  while (std::optional<Decoded> d = decoder.next(now)) items.push_back(to_item(*d));
  return items;
}

// Feeds the pieces at one instant, then takes everything once any deadline has passed.
std::vector<Item> decode(const std::vector<std::string>& pieces, DecoderOptions options = {}) {
  // A new decoder for each call, so nothing held or queued by one row can leak into the next.
  KeyDecoder decoder(options);
  // All pieces carry the same time, so cutting a string into reads can change only how the bytes
  // are grouped, not whether a deadline passes between them.
  for (const std::string& piece : pieces) decoder.feed(piece, kStart);
  // Asking only at kLater lets the same helper serve complete sequences and those the deadline
  // decides: a lone ESC comes out as ch(27) and an unfinished CSI comes out as nothing.
  return take_all(decoder, kLater);
}

// One case of the table: the bytes fed, the items they must give in order, and the decoder
// settings they are read under.
struct Row {
  const char* name;
  // A std::string and not a char pointer, because a case may contain a zero byte: the NUL row
  // builds its one byte with a count, where a plain literal would give an empty string.
  std::string bytes;
  // An empty list is a real expectation: the bytes must be swallowed without giving any item.
  std::vector<Item> expected;
  // Rows that leave this out use the decoder's default settings, under which UTF-8 is decoded.
  DecoderOptions options{};
};

const std::string kCsi = "\x1b[";
const std::string kSs3 = "\x1bO";
// The first member selects UTF-8 and the second the Linux console. The second matters for a bare
// CSI P, which is the pause request there and F1 under the default settings.
const DecoderOptions kLinux{true, true};
// Without UTF-8 a byte from 128 up is a code of its own, and the byte 0x9b opens a CSI sequence by
// itself, so the same bytes can give other items than under the default: c3 b1 is two characters
// here and one n-tilde there.
const DecoderOptions kEightBit{false, false};

// Builds the table shared by the whole-string test and the cut test, so a row added here is
// checked both ways. A hexadecimal escape in a literal takes in all hex digits that follow it, so
// a literal must be split before a letter a to f or a digit: written in one piece, the escape 9b
// followed by A would be read as the single number 9bA.
std::vector<Row> key_rows() {
  // In the modified forms the modifier parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4,
  // Caps Lock 64, Num Lock 128. So 5 is Ctrl, 7 is Ctrl+Alt, and 133 is 1 + 128 + 4, Ctrl with Num
  // Lock on, which must give the same key as 5. Keep this sum in mind when adding rows.
  return {
      // Characters, and UTF-8 mapped back to code page 437.
      {"letter", "a", {ch('a')}},
      {"blank and tilde", " ~", {ch(' '), ch('~')}},
      {"n-tilde", "\xc3\xb1", {ch(164)}},
      {"e-acute", "\xc3\xa9", {ch(130)}},
      {"C-cedilla", "\xc3\x87", {ch(128)}},
      {"pasted smiley", "\xe2\x98\xba", {ch(1)}},
      {"pasted house is character 127", "\xe2\x8c\x82", {ch(127)}},
      {"sharp s", "\xc3\x9f", {ch(225)}},
      {"Greek beta", "\xce\xb2", {ch(225)}},
      {"black square", "\xe2\x96\xa0", {ch(254)}},
      {"no-break space", "\xc2\xa0", {ch(255)}},
      {"double line corner", "\xe2\x95\x94", {ch(201)}},
      {"superscript two is discarded", "\xc2\xb2", {}},
      {"euro sign has no code", "\xe2\x82\xac", {}},
      {"emoji has no code",
       "\xf0\x9f\x98\x80"
       "a",
       {ch('a')}},
      {"C1 control has no code",
       "\xc2\x9b"
       "A",
       {ch('A')}},
      {"broken UTF-8 keeps the byte after it", "\xc3(", {ch('(')}},
      {"stray continuation byte",
       "\x80\xbf"
       "b",
       {ch('b')}},
      {"overlong form",
       "\xc0\xaf\xe0\x80\xaf"
       "c",
       {ch('c')}},
      {"surrogate",
       "\xed\xa0\x80"
       "d",
       {ch('d')}},
      {"above U+10FFFF",
       "\xf4\x90\x80\x80"
       "e",
       {ch('e')}},
      // Control bytes.
      {"NUL is Ctrl-2", std::string(1, '\0'), {ext(3)}},
      {"DEL is Backspace", "\x7f", {ch(8)}},
      {"Ctrl-H is Backspace", "\x08", {ch(8)}},
      {"Enter", "\r", {ch(13)}},
      {"Ctrl-J", "\n", {ch(10)}},
      {"Tab", "\t", {ch(9)}},
      {"Ctrl-A Ctrl-C Ctrl-Z", "\x01\x03\x1a", {ch(1), ch(3), ch(26)}},
      {"Ctrl-backslash, Ctrl-], Ctrl-6, Ctrl-_", "\x1c\x1d\x1e\x1f", {ch(28), ch(29), ch(30), ch(31)}},
      {"lone Esc", "\x1b", {ch(27)}},
      // Cursor and editing keys in each terminal's form.
      {"arrows, CSI",
       kCsi + "A" + kCsi + "B" + kCsi + "C" + kCsi + "D",
       {ext(72), ext(80), ext(77), ext(75)}},
      {"arrows, SS3",
       kSs3 + "A" + kSs3 + "B" + kSs3 + "C" + kSs3 + "D",
       {ext(72), ext(80), ext(77), ext(75)}},
      {"Home/End, CSI H/F", kCsi + "H" + kCsi + "F", {ext(71), ext(79)}},
      {"Home/End, SS3 H/F", kSs3 + "H" + kSs3 + "F", {ext(71), ext(79)}},
      {"Home/End, CSI 1~ 4~", kCsi + "1~" + kCsi + "4~", {ext(71), ext(79)}},
      {"Home/End, CSI 7~ 8~", kCsi + "7~" + kCsi + "8~", {ext(71), ext(79)}},
      {"Ins Del PgUp PgDn",
       kCsi + "2~" + kCsi + "3~" + kCsi + "5~" + kCsi + "6~",
       {ext(82), ext(83), ext(73), ext(81)}},
      {"Ctrl-Left, Ctrl-Right", kCsi + "1;5D" + kCsi + "1;5C", {ext(115), ext(116)}},
      {"Ctrl-Home, Ctrl-End", kCsi + "1;5H" + kCsi + "1;5F", {ext(119), ext(117)}},
      {"Ctrl-PgUp, Ctrl-PgDn", kCsi + "5;5~" + kCsi + "6;5~", {ext(132), ext(118)}},
      {"Ctrl-Up and Ctrl-Down are discarded", kCsi + "1;5A" + kCsi + "1;5B" + "x", {ch('x')}},
      {"Ctrl-Ins and Ctrl-Del are discarded", kCsi + "2;5~" + kCsi + "3;5~", {}},
      {"Shift on cursor keys is ignored",
       kCsi + "1;2D" + kCsi + "1;2H" + kCsi + "3;2~",
       {ext(75), ext(71), ext(83)}},
      {"Ctrl+Shift-Left is Ctrl-Left", kCsi + "1;6D", {ext(115)}},
      {"Alt on cursor keys discards", kCsi + "1;3D" + kCsi + "1;7C" + kCsi + "5;3~", {}},
      {"Num Lock and Caps Lock bits are masked",
       kCsi + "1;133D" + kCsi + "1;69C" + kCsi + "1;129A",
       {ext(115), ext(116), ext(72)}},
      {"Meta on a key discards", kCsi + "1;9D", {}},
      {"keypad 5 without Num Lock", kCsi + "E" + kSs3 + "E" + kCsi + "G" + "y", {ch('y')}},
      {"Shift-Tab, CSI Z", kCsi + "Z", {ext(15)}},
      {"Shift-Tab, ESC TAB", "\x1b\t", {ext(15)}},
      // Function keys.
      {"F1-F4, SS3", kSs3 + "P" + kSs3 + "Q" + kSs3 + "R" + kSs3 + "S", {ext(59), ext(60), ext(61), ext(62)}},
      {"F1-F5, Linux console",
       kCsi + "[A" + kCsi + "[B" + kCsi + "[C" + kCsi + "[D" + kCsi + "[E",
       {ext(59), ext(60), ext(61), ext(62), ext(63)}},
      {"F1-F5, CSI 11~-15~",
       kCsi + "11~" + kCsi + "12~" + kCsi + "13~" + kCsi + "14~" + kCsi + "15~",
       {ext(59), ext(60), ext(61), ext(62), ext(63)}},
      {"F6-F10",
       kCsi + "17~" + kCsi + "18~" + kCsi + "19~" + kCsi + "20~" + kCsi + "21~",
       {ext(64), ext(65), ext(66), ext(67), ext(68)}},
      {"F11, F12", kCsi + "23~" + kCsi + "24~", {ext(133), ext(134)}},
      {"F1, F2, F4 as kitty sends them", kCsi + "P" + kCsi + "Q" + kCsi + "S", {ext(59), ext(60), ext(62)}},
      {"Shift-F1, Ctrl-F1, Alt-F1",
       kCsi + "1;2P" + kCsi + "1;5P" + kCsi + "1;3P",
       {ext(84), ext(94), ext(104)}},
      {"Alt-F4", kCsi + "1;3S", {ext(107)}},
      {"modified F3, both forms",
       kCsi + "1;2R" + kCsi + "13;5~" + kCsi + "1;3R",
       {ext(86), ext(96), ext(106)}},
      {"Shift-F5, Ctrl-F10, Alt-F10",
       kCsi + "15;2~" + kCsi + "21;5~" + kCsi + "21;3~",
       {ext(88), ext(103), ext(113)}},
      {"Shift, Ctrl, Alt with F11 and F12",
       kCsi + "23;2~" + kCsi + "24;2~" + kCsi + "23;5~" + kCsi + "24;5~" + kCsi + "23;3~" + kCsi + "24;3~",
       {ext(135), ext(136), ext(137), ext(138), ext(139), ext(140)}},
      {"Shift-F1 in an SS3 with a digit", kSs3 + "2P", {ext(84)}},
      {"F1 with Num Lock", kCsi + "1;129P", {ext(59)}},
      {"Shift-F3 ... Shift-F10, Linux console",
       kCsi + "25~" + kCsi + "26~" + kCsi + "28~" + kCsi + "29~" + kCsi + "31~" + kCsi + "32~" + kCsi +
           "33~" + kCsi + "34~",
       {ext(86), ext(87), ext(88), ext(89), ext(90), ext(91), ext(92), ext(93)}},
      // Alt with digits, minus and equals; other Alt chords.
      {"Alt-1 ... Alt-0",
       "\x1b"
       "1\x1b"
       "5\x1b"
       "9\x1b"
       "0",
       {ext(120), ext(124), ext(128), ext(129)}},
      {"Alt-minus, Alt-equals", "\x1b-\x1b=", {ext(130), ext(131)}},
      {"Alt with other printables is discarded",
       "\x1b!\x1b \x1b~\x1b\xc3\xa9"
       "z",
       {ch('z')}},
      {"Alt-Enter and Alt-Backspace are discarded", "\x1b\r\x1b\x7f", {}},
      {"Esc Esc: Esc, then the next sequence", "\x1b\x1b[1~", {ch(27), ext(71)}},
      {"two lone Escs", "\x1b\x1b", {ch(27), ch(27)}},
      // Kitty CSI u and xterm modifyOtherKeys.
      {"kitty Esc, Enter, Tab, Backspace",
       kCsi + "27u" + kCsi + "13u" + kCsi + "9u" + kCsi + "127u",
       {ch(27), ch(13), ch(9), ch(8)}},
      {"kitty Ctrl-Enter is Ctrl-J", kCsi + "13;5u", {ch(10)}},
      {"kitty Shift-Tab", kCsi + "9;2u", {ext(15)}},
      {"kitty Ctrl-Tab is discarded", kCsi + "9;5u", {}},
      {"kitty Ctrl-Backspace is character 127", kCsi + "127;5u", {ch(127)}},
      {"kitty Ctrl+letters", kCsi + "97;5u" + kCsi + "99;5u" + kCsi + "122;6u", {ch(1), ch(3), ch(26)}},
      {"kitty Ctrl-minus and Ctrl-2", kCsi + "45;5u" + kCsi + "50;5u", {ch(31), ext(3)}},
      {"kitty Ctrl+letter with Caps Lock", kCsi + "97;69u", {ch(1)}},
      {"kitty Alt-a and Alt-1", kCsi + "97;3u" + kCsi + "49;3u", {ext(30), ext(120)}},
      {"kitty plain and shifted letter", kCsi + "97u" + kCsi + "97;2u", {ch('a'), ch('A')}},
      {"kitty shifted key from its sub-parameter", kCsi + "49:33;2u", {ch('!')}},
      {"kitty press event kept, release dropped", kCsi + "97;5:1u" + kCsi + "97;5:3u", {ch(1)}},
      {"kitty keypad digits and operators",
       kCsi + "57399u" + kCsi + "57408u" + kCsi + "57411u" + kCsi + "57413;129u",
       {ch('0'), ch('9'), ch('*'), ch('+')}},
      {"kitty keypad Enter and arrows",
       kCsi + "57414u" + kCsi + "57417u" + kCsi + "57419u",
       {ch(13), ext(75), ext(72)}},
      {"kitty keypad 5 without Num Lock", kCsi + "57427u", {}},
      {"kitty PrtSc alone is discarded", kCsi + "57361u", {}},
      {"modifyOtherKeys Ctrl-Enter, Ctrl-minus", kCsi + "27;5;13~" + kCsi + "27;5;45~", {ch(10), ch(31)}},
      {"modifyOtherKeys Ctrl-Tab is discarded", kCsi + "27;5;9~", {}},
      // The numeric pad in application mode.
      {"keypad digits",
       kSs3 + "p" + kSs3 + "q" + kSs3 + "u" + kSs3 + "y",
       {ch('0'), ch('1'), ch('5'), ch('9')}},
      {"keypad operators",
       kSs3 + "j" + kSs3 + "k" + kSs3 + "l" + kSs3 + "m" + kSs3 + "n" + kSs3 + "o" + kSs3 + "X",
       {ch('*'), ch('+'), ch(','), ch('-'), ch('.'), ch('/'), ch('=')}},
      {"keypad Enter", kSs3 + "M", {ch(13)}},
      {"Ctrl+keypad Enter is Ctrl-J", kSs3 + "5M", {ch(10)}},
      // The three requests.
      {"Break from Ctrl+Pause", kCsi + "57362;5u", {kBreak}},
      {"Break from Ctrl+Alt+C", "\x1b\x03", {kBreak}},
      {"Break from kitty Ctrl+Alt+C", kCsi + "99;7u", {kBreak}},
      {"pause from Pause", kCsi + "57362u", {kPause}},
      {"pause from Ctrl+Alt+S", "\x1b\x13", {kPause}},
      {"pause from kitty Ctrl+Alt+S", kCsi + "115;7u", {kPause}},
      {"pause from a bare CSI P on the Linux console", kCsi + "P", {kPause}, kLinux},
      {"printer echo from Ctrl+PrtSc", kCsi + "57361;5u", {kEcho, ext(114)}},
      {"printer echo from Ctrl+Alt+P", "\x1b\x10", {kEcho, ext(114)}},
      {"printer echo from kitty Ctrl+Alt+P", kCsi + "112;7u", {kEcho, ext(114)}},
      {"printer echo from Ctrl+keypad-*", kCsi + "57411;5u", {kEcho}},
      {"printer echo from Ctrl+keypad-* in SS3", kSs3 + "5j", {kEcho}},
      {"other Ctrl+Alt chords are discarded",
       "\x1b\x01\x1b\x1a"
       "a",
       {ch('a')}},
      // Replies to the layer's queries, and sequences no key sends.
      {"cursor style reply", "\x1bP1$r2 q\x1b\\", {reply(Decoded::Kind::kCursorShapeReply, 2)}},
      {"cursor style reply, two digits, BEL",
       "\x1bP1$r14 q\x07",
       {reply(Decoded::Kind::kCursorShapeReply, 14)}},
      {"refused DECRQSS is swallowed",
       "\x1bP0$r\x1b\\"
       "a",
       {ch('a')}},
      {"kitty flags reply",
       kCsi + "?1u" + kCsi + "?u",
       {reply(Decoded::Kind::kKittyFlagsReply, 1), reply(Decoded::Kind::kKittyFlagsReply, 0)}},
      {"device attributes", kCsi + "?62;22c", {reply(Decoded::Kind::kDeviceAttributes, 62)}},
      {"mode report and DA2 swallowed",
       kCsi + "?1;2$y" + kCsi + ">1;10;0c" + kCsi + "<0;3;4M" + "b",
       {ch('b')}},
      {"OSC to BEL and to ST",
       "\x1b]11;rgb:0000/0000/0000\x07\x1b]0;t\x1b\\"
       "c",
       {ch('c')}},
      {"APC and PM",
       "\x1b_Gi=1\x1b\\\x1b^x\x1b\\"
       "d",
       {ch('d')}},
      {"cursor position report is no key", kCsi + "24;80R" + "e", {ch('e')}},
      {"unknown CSI and SS3",
       kCsi + "99~" + kCsi + "1;5X" + kCsi + "x" + kSs3 + "z" + kCsi + "2 q" + "f",
       {ch('f')}},
      {"a control byte cuts a sequence off", kCsi + "1;\r", {ch(13)}},
      {"ESC cuts a sequence off", kCsi + "1;" + kCsi + "A", {ext(72)}},
      {"ESC that is not ST ends a string", "\x1b]0;t\x1b[B", {ext(80)}},
      // Mouse reports from tracking an earlier program left on: never keys.
      {"legacy mouse report: press and release at row 1, column 51",
       kCsi + "M S!" + kCsi + "M#S!" + "a",
       {ch('a')}},
      {"legacy mouse report with UTF-8 coordinates", kCsi + "M \xc3\xa9\xc4\x80" + "b", {ch('b')}},
      {"legacy mouse report with bytes beyond 127, 8-bit", kCsi + "M \xc8\x9b" + "c", {ch('c')}, kEightBit},
      {"SGR mouse press and release", kCsi + "<0;51;1M" + kCsi + "<0;51;1m" + "d", {ch('d')}},
      {"urxvt mouse report", kCsi + "32;51;1M" + "e", {ch('e')}},
      {"a control byte cuts a mouse report off", kCsi + "M \r", {ch(13)}},
      {"ESC cuts a mouse report off", kCsi + "M!" + kCsi + "B", {ext(80)}},
      {"unfinished mouse report is discarded", kCsi + "M !", {}},
      // The 8-bit CSI without UTF-8: ESC [ in one byte, with its parameters.
      {"8-bit CSI cursor keys",
       "\x9b"
       "A"
       "\x9b"
       "1;5D"
       "\x9b"
       "3~",
       {ext(72), ext(115), ext(83)},
       kEightBit},
      {"8-bit CSI reports and mouse are no keys",
       "\x9b"
       "24;80R"
       "\x9b"
       "M !!"
       "\x9b"
       "?1;2c"
       "f",
       {reply(Decoded::Kind::kDeviceAttributes, 1), ch('f')},
       kEightBit},
      {"8-bit CSI cuts a sequence off",
       kCsi + "1;" +
           "\x9b"
           "B",
       {ext(80)},
       kEightBit},
      {"8-bit CSI after a lone Esc",
       "\x1b\x9b"
       "C",
       {ch(27), ext(77)},
       kEightBit},
      {"unfinished 8-bit CSI is discarded",
       "\x9b"
       "1;5",
       {},
       kEightBit},
      // What the deadline decides.
      {"ESC O alone is Alt-O", kSs3, {ext(24)}},
      {"ESC P alone is Alt-P", "\x1bP", {ext(25)}},
      {"ESC P then a letter is Alt-P and the letter", "\x1bPa", {ext(25), ch('a')}},
      {"ESC O then Enter is Alt-O and Enter", "\x1bO\r", {ext(24), ch(13)}},
      {"ESC [ alone is discarded", kCsi, {}},
      {"unfinished CSI is discarded", kCsi + "1;5", {}},
      {"unfinished SS3 is discarded", kSs3 + "5", {}},
      {"unfinished Linux F-key is discarded", kCsi + "[", {}},
      {"unfinished string is discarded", "\x1b]0;title", {}},
      {"part of a UTF-8 character is dropped", "\xe2\x98", {}},
      // Keys around sequences.
      {"keys before and after a sequence", "a" + kCsi + "Ab", {ch('a'), ext(72), ch('b')}},
      // Without UTF-8 the bytes are the codes.
      {"8-bit bytes are codes", "\x82\xa4\xff\x80", {ch(130), ch(164), ch(255), ch(128)}, kEightBit},
      {"8-bit 253 is discarded",
       "\xfd"
       "a",
       {ch('a')},
       kEightBit},
      {"8-bit UTF-8 bytes are two codes", "\xc3\xb1", {ch(195), ch(177)}, kEightBit},
      {"bare CSI P is F1 elsewhere", kCsi + "P", {ext(59)}},
  };
}

TEST(KeyDecoder, TableOfByteStrings) {
  for (const Row& row : key_rows()) {
    // Adds the row's name to a failure message; all rows share one assertion, so its line alone
    // would not tell which failed.
    SCOPED_TRACE(row.name);
    // The braces make a list of one piece, so the decoder sees the entire string in a single read.
    EXPECT_EQ(decode({row.bytes}, row.options), row.expected);
  }
}

// A terminal's bytes may reach the program split at any point, so the decoder has to carry its
// state from one feed to the next, inside a UTF-8 character as well as inside an escape sequence.
TEST(KeyDecoder, StringsCutAtEveryByteGiveTheSameItems) {
  for (const Row& row : key_rows()) {
    SCOPED_TRACE(row.name);
    // Runs from 1 to one less than the length, so neither piece is empty. ESC [ A is cut after
    // bytes 1 and 2; a row of one byte has no cuts and is covered by the run below.
    for (std::size_t cut = 1; cut < row.bytes.size(); ++cut) {
      SCOPED_TRACE("cut after byte " + std::to_string(cut));
      EXPECT_EQ(decode({row.bytes.substr(0, cut), row.bytes.substr(cut)}, row.options), row.expected);
    }
    std::vector<std::string> bytes;
    // Builds one string of length 1 per byte, zero bytes included. Reading byte by byte puts a
    // boundary at all places at once, which a single cut cannot do.
    for (char b : row.bytes) bytes.emplace_back(1, b);
    SCOPED_TRACE("one byte per read");
    EXPECT_EQ(decode(bytes, row.options), row.expected);
  }
}

// Every key of the numeric pad in each form a terminal sends it: its own byte in numeric keypad
// mode, SS3 and a letter in application keypad mode, and kitty's key number; the same key text.
TEST(KeyDecoder, NumericPadKeysInEveryForm) {
  struct PadKey {
    char byte;  // numeric keypad mode; also the character expected, except Enter's 13
    // Letter that follows ESC O when the pad is in application mode.
    char ss3_final;
    // Number that kitty puts before the final u of its CSI form.
    int kitty_number;
  };
  std::vector<PadKey> keys;
  for (int digit = 0; digit <= 9; ++digit) {
    // The three forms run in step with the digit: 5 gives the byte '5', the letter 'u' (five after
    // 'p') and the number 57404.
    keys.push_back({static_cast<char>('0' + digit), static_cast<char>('p' + digit), 57399 + digit});
  }
  // The operators follow no pattern in their letters, so they are listed; their kitty numbers go
  // on from the digits, 57409 to 57416.
  const PadKey operators[] = {{'.', 'n', 57409}, {'/', 'o', 57410},  {'*', 'j', 57411}, {'-', 'm', 57412},
                              {'+', 'k', 57413}, {'\r', 'M', 57414}, {'=', 'X', 57415}, {',', 'l', 57416}};
  keys.insert(keys.end(), std::begin(operators), std::end(operators));
  for (const PadKey& key : keys) {
    // Enter is named in words because its raw carriage return would garble the failure message.
    SCOPED_TRACE(key.byte == '\r' ? std::string("Enter") : std::string(1, key.byte));
    const std::vector<Item> expected{ch(key.byte)};
    EXPECT_EQ(decode({std::string(1, key.byte)}), expected) << "numeric keypad mode";
    EXPECT_EQ(decode({kSs3 + key.ss3_final}), expected) << "application keypad mode";
    EXPECT_EQ(decode({kCsi + std::to_string(key.kitty_number) + "u"}), expected) << "kitty";
    // 129 is 1 + 128, the Num Lock bit alone, which must not change the key. This is the form to
    // expect while the pad is typing digits.
    EXPECT_EQ(decode({kCsi + std::to_string(key.kitty_number) + ";129u"}), expected) << "kitty, Num Lock on";
  }
}

// Every Alt+letter, from the key table's keyboard rows; both cases give the same scan code.
TEST(KeyDecoder, AltLettersFollowTheKeyboardRows) {
  const struct {
    std::string letters;
    // Scan code of the row's first letter; the others follow one by one in keyboard order, so the
    // order of the letters in the string is part of the data.
    int first_scan;
  } rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  for (const auto& r : rows) {
    for (std::size_t i = 0; i < r.letters.size(); ++i) {
      const char lower = r.letters[i];
      const char upper = static_cast<char>(lower - 'a' + 'A');
      SCOPED_TRACE(std::string("Alt-") + upper);
      // For example w is at index 1 of the first row, 16 + 1 = 17, and m at index 6 of the last,
      // 44 + 6 = 50.
      const int scan = r.first_scan + static_cast<int>(i);
      EXPECT_EQ(decode({std::string("\x1b") + lower}), std::vector<Item>{ext(scan)});
      EXPECT_EQ(decode({std::string("\x1b") + upper}), std::vector<Item>{ext(scan)});
      // The kitty form carries the code of the unshifted letter, so it is tried with the lower
      // case only; 3 is 1 + 2, Alt. Alt-a is sent as 97;3u and gives ext(30).
      EXPECT_EQ(decode({kCsi + std::to_string(static_cast<int>(lower)) + ";3u"}),
                std::vector<Item>{ext(scan)});
    }
  }
}

// Every control byte a terminal sends for a Ctrl key is that character, except the four the
// table gives other meanings.
TEST(KeyDecoder, ControlBytesAreTheirCharacters) {
  for (int code = 1; code < 32; ++code) {
    // Both have rows of their own in key_rows: 8 as Ctrl-H and 27 as the lone Esc. Codes 0 and
    // 127, also covered there, lie outside the loop.
    if (code == 8 || code == 27) continue;
    SCOPED_TRACE(code);
    EXPECT_EQ(decode({std::string(1, static_cast<char>(code))}), std::vector<Item>{ch(code)});
  }
}

// Tests that depend on when bytes arrive and when the decoder is asked. GoogleTest creates a new
// fixture, and with it a new decoder, for each test; times are milliseconds after kStart and have
// to be given in rising order, as a real clock would.
class EscDeadline : public ::testing::Test {
 protected:
  // Takes at most one item, unlike take_all, so a test can check what is available at each moment.
  // Nullopt means either that bytes are still waiting or that nothing is left; deadline() tells
  // the two apart.
  std::optional<Item> next_at(int ms) {
    std::optional<Decoded> d = decoder.next(kStart + milliseconds(ms));
    if (!d) return std::nullopt;
    return to_item(*d);
  }
  void feed_at(int ms, const std::string& bytes) { decoder.feed(bytes, kStart + milliseconds(ms)); }
  KeyDecoder decoder;
};

TEST_F(EscDeadline, LoneEscWaitsForItsDeadline) {
  feed_at(0, "\x1b");
  EXPECT_EQ(decoder.deadline(), kStart + milliseconds(100));
  EXPECT_EQ(next_at(0), std::nullopt);
  EXPECT_EQ(next_at(99), std::nullopt);
  // The deadline itself counts as passed: at 99 ms the ESC could still begin a sequence, at 100 ms
  // it is the Esc key.
  EXPECT_EQ(next_at(100), ch(27));
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  // The Esc was given out once and must not come again.
  EXPECT_EQ(next_at(200), std::nullopt);
}

TEST_F(EscDeadline, MoreBytesInTheSameReadDecideAtOnce) {
  feed_at(0,
          "\x1b"
          "a\x1b[A\x1b\x1b");
  // The letter after the first ESC makes it Alt-a, scan code 30, without waiting. The cursor
  // sequence then gives 72, and the second to last ESC is settled as a key by the ESC that follows
  // it.
  EXPECT_EQ(next_at(0), ext(30));
  EXPECT_EQ(next_at(0), ext(72));
  EXPECT_EQ(next_at(0), ch(27));
  EXPECT_EQ(next_at(0), std::nullopt);  // the last ESC is alone again
  EXPECT_EQ(next_at(100), ch(27));
}

TEST_F(EscDeadline, ARestArrivingInTimeCompletesTheSequence) {
  feed_at(0, "\x1b");
  EXPECT_EQ(next_at(60), std::nullopt);
  feed_at(60, "[");
  EXPECT_EQ(decoder.deadline(), kStart + milliseconds(160));  // counted from the last read
  // By now 150 ms have passed since the ESC, more than the waiting time, but only 90 since the
  // bracket. If the deadline were not moved by the second read, the sequence would be lost here.
  EXPECT_EQ(next_at(150), std::nullopt);
  feed_at(150, "D");
  EXPECT_EQ(next_at(150), ext(75));
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST_F(EscDeadline, BytesAfterTheDeadlineAreKeysOfTheirOwn) {
  feed_at(0, "\x1b");
  // The feed has to settle the expired ESC before it looks at the new byte; otherwise the two
  // would join into Alt-a, ext(30).
  feed_at(101, "a");  // nobody asked in between: the Esc was still decided at its deadline
  EXPECT_EQ(next_at(101), ch(27));
  EXPECT_EQ(next_at(101), ch('a'));
}

TEST_F(EscDeadline, KeysBeforeAHeldEscAreNotDelayed) {
  feed_at(0, "ab\x1b");
  EXPECT_EQ(next_at(0), ch('a'));
  EXPECT_EQ(next_at(0), ch('b'));
  // Only the ESC is still waiting; the letters before it were handed out at the moment they
  // arrived.
  EXPECT_EQ(next_at(50), std::nullopt);
  EXPECT_EQ(next_at(100), ch(27));
}

TEST_F(EscDeadline, UnfinishedSequenceIsDiscardedAtTheDeadline) {
  feed_at(0, "\x1b[1;5");
  EXPECT_EQ(next_at(99), std::nullopt);
  EXPECT_EQ(next_at(100), std::nullopt);
  // The two empty answers above look alike, but the first means waiting and this check shows that
  // the second means the bytes were dropped.
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  feed_at(300, "C");  // the rest, too late, is a plain letter
  // Had the decoder kept the earlier part, this byte would have completed CSI 1;5C and given
  // Ctrl-Right, ext(116).
  EXPECT_EQ(next_at(300), ch('C'));
}

TEST_F(EscDeadline, SplitUtf8CharacterWaitsThenIsDropped) {
  feed_at(0, "\xc3");
  // The first byte of a two-byte character is held under the same waiting time as an ESC.
  EXPECT_EQ(decoder.deadline(), kStart + milliseconds(100));
  feed_at(20, "\xb1");
  EXPECT_EQ(next_at(20), ch(164));
  feed_at(40, "\xc3");
  // This byte arrived at 40, so its time is up at exactly 140, and a partial character gives no
  // item, unlike a lone ESC.
  EXPECT_EQ(next_at(140), std::nullopt);
  feed_at(200, "\xb1z");  // the lone continuation byte is invalid now
  EXPECT_EQ(next_at(200), ch('z'));
}

TEST_F(EscDeadline, ClearDropsHeldBytesAndTypedAhead) {
  // Leaves the decoder with both sorts of content: two finished keys not yet taken and the start
  // of a CSI. The clear below must drop both.
  feed_at(0, "ab\x1b[");
  decoder.clear();
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  // Asked well past the old deadline, so a held ESC or bracket that survived the clear would have
  // been decided by now.
  EXPECT_EQ(next_at(500), std::nullopt);
  feed_at(500, "A");  // no longer the end of a CSI
  EXPECT_EQ(next_at(500), ch('A'));
}

// Garbage never yields a key text outside the table, and what the decoder holds stays small.
TEST(KeyDecoder, GarbageGivesOnlyTableKeysInBoundedMemory) {
  // The two settings differ in both members, so the UTF-8 and 8-bit paths and both meanings of a
  // bare CSI P get random input.
  for (const DecoderOptions options : {DecoderOptions{true, false}, DecoderOptions{false, true}}) {
    SCOPED_TRACE(options.utf8 ? "UTF-8" : "8-bit, Linux console");
    KeyDecoder decoder(options);
    // The seed is fixed, so a failure comes back with the same bytes on the next run.
    std::mt19937 random(1234);
    // Bytes weighted towards the ones that start and shape sequences.
    static constexpr char kBytes[] = "\x1b\x1b\x1b[O;:?P~u0123456789ABCDHFPQRSZ\\\x07\x90\xc3\xe2\xff\x00\r";
    // The length is given because building from the pointer alone would stop at the embedded zero;
    // the 1 taken off is the literal's own terminator.
    const std::string alphabet(kBytes, sizeof kBytes - 1);  // the 0 byte inside counts
    Clock::time_point now = kStart;
    std::size_t keys = 0;
    // 250 reads of 4000 bytes, a million bytes for each setting.
    for (int read = 0; read < 250; ++read) {
      std::string bytes(4000, '\0');
      for (char& b : bytes) {
        const unsigned r = random();
        // One random number does both jobs: its lowest bit chooses the source, and higher bits
        // choose a place in the alphabet or supply a byte of any value. About half the bytes thus
        // come from the alphabet, enough for sequences to form often.
        b = (r & 1) ? alphabet[(r >> 1) % alphabet.size()] : static_cast<char>(r >> 8);
      }
      // Steps of 0 to 149 ms fall on both sides of the 100 ms deadline, so some unfinished
      // sequences are continued by the next read and others expire first.
      now += milliseconds(random() % 150);
      decoder.feed(bytes, now);
      while (std::optional<Decoded> d = decoder.next(now)) {
        // Replies and requests carry no key text to look up, so only key events go on to the table
        // check.
        if (d->kind != Decoded::Kind::kEvent || d->event.kind != EventKind::kKey) continue;
        ++keys;
        ASSERT_TRUE(testing_support::is_table_key_text(d->event.key))
            << ::testing::PrintToString(to_item(*d));
      }
      // Checked after the finished items have been taken, so this is the limit on what an
      // unfinished sequence may leave behind.
      ASSERT_LE(decoder.held_size(), 100u);
    }
    // Without this the test would also pass with a decoder that gave no keys at all.
    EXPECT_GT(keys, 0u);
  }
}

// Covers the input that would grow a simple buffer without limit: a sequence that is opened and
// then filled for a long time before it ends.
TEST(KeyDecoder, EndlessStringsAndParametersHoldLittle) {
  const struct {
    const char* name;
    std::string opening;
    char filler;
    std::string closing;
  } cases[] = {
      {"OSC", "\x1b]0;", 'x', "\x07"},
      {"DCS", "\x1bP1$r", '1', "\x1b\\"},
      {"CSI parameters", "\x1b[", '1', "A"},
      {"SS3 modifier", "\x1bO", '5', "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    decoder.feed(c.opening, kStart);
    // The filler is a byte that is valid inside the sequence, so it prolongs the sequence instead
    // of ending it.
    const std::string chunk(4096, c.filler);
    for (int i = 0; i < 250; ++i) {  // a million bytes
      decoder.feed(chunk, kStart);
      // No items are taken during the loop, and the limit holds after each chunk, not just at the
      // end.
      ASSERT_LE(decoder.held_size(), 100u);
    }
    decoder.feed(c.closing + "k", kStart);
    // Taken at kStart, before any deadline, so it must be the closing bytes that end the sequence.
    // The overlong sequence gives no item of its own, even where a short one of the same form
    // would, and the k shows that the decoder reads plain keys again.
    EXPECT_EQ(take_all(decoder, kStart), std::vector<Item>{ch('k')});
  }
}

TEST(KeyDecoder, FullBufferDropsKeysButKeepsRequests) {
  KeyDecoder decoder;
  // Ten letters more than the queue takes, followed by Ctrl+Alt+C. Nothing is taken in between, so
  // the Break arrives while the queue is full.
  decoder.feed(std::string(KeyDecoder::kReadyLimit + 10, 'a') + "\x1b\x03", kStart);
  const std::vector<Item> items = take_all(decoder, kStart);
  // The ten surplus letters are gone and the Break is one item above the limit. An assertion that
  // ends the test is needed, because front and back below must not be called on an empty vector.
  ASSERT_EQ(items.size(), KeyDecoder::kReadyLimit + 1);
  EXPECT_EQ(items.front(), ch('a'));
  // The request keeps its place after the letters typed before it. As the letters are all alike,
  // the test does not show which of them were dropped.
  EXPECT_EQ(items.back(), kBreak);
}

}  // namespace
