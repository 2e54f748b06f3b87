// The page's key map fed browser key presses as KeyboardEvent reports them: every key of the key
// table with its modifiers, the numeric pad in both Num Lock states, Alt with pad digits, the
// special requests, the keys the page leaves to the browser, and pastes. Expected key texts come
// from the key table.
#include "browser/key_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/key_table.h"

namespace {

using browser::kAlt;
using browser::kAltGraph;
using browser::kCtrl;
using browser::KeyMapper;
using browser::KeyPress;
using browser::KeyResult;
using browser::kMeta;
using browser::kShift;
using EventKind = console::KeyEvent::Kind;

// Events written as text: c<code> a character, x<scan> an extended key, Break, Pause, Echo.
std::string describe(const std::vector<console::KeyEvent>& events) {
  std::string out;
  for (const console::KeyEvent& e : events) {
    if (!out.empty()) out += ' ';
    switch (e.kind) {
      case EventKind::kKey:
        if (e.key.size() == 2 && e.key[0] == '\0') {
          out += "x" + std::to_string(static_cast<unsigned char>(e.key[1]));
        } else {
          out += "c";
          for (char ch : e.key) out += std::to_string(static_cast<unsigned char>(ch));
        }
        break;
      case EventKind::kBreak:
        out += "Break";
        break;
      case EventKind::kPause:
        out += "Pause";
        break;
      case EventKind::kPrinterEcho:
        out += "Echo";
        break;
      default:
        out += "?";
    }
  }
  return out;
}

struct Case {
  const char* name;
  const char* code;
  const char* key;
  int modifiers;
  const char* events;
  bool taken;
};

// One press from a fresh keyboard.
const Case kCases[] = {
    // Characters, in either case, accented, and those without a code page 437 code.
    {"letter", "KeyA", "a", 0, "c97", true},
    {"shifted letter", "KeyA", "A", kShift, "c65", true},
    {"digit", "Digit1", "1", 0, "c49", true},
    {"blank", "Space", " ", 0, "c32", true},
    {"accented letter", "KeyE", "\xC3\xA9", 0, "c130", true},    // é
    {"n with tilde", "Semicolon", "\xC3\xB1", 0, "c164", true},  // ñ
    {"superscript two is never delivered", "Backquote", "\xC2\xB2", 0, "", false},
    {"euro sign has no code", "KeyE", "\xE2\x82\xAC", kAltGraph, "", false},
    {"AltGr types its character", "KeyQ", "@", kAltGraph | kCtrl | kAlt, "c64", true},
    {"dead key waits for the next", "BracketLeft", "Dead", 0, "", false},
    {"composition in progress", "KeyA", "Process", 0, "", false},
    {"unidentified key", "", "Unidentified", 0, "", false},
    // Editing keys of the cursor block.
    {"Enter", "Enter", "Enter", 0, "c13", true},
    {"Ctrl-Enter types Ctrl-J", "Enter", "Enter", kCtrl, "c10", true},
    {"Alt-Enter is discarded", "Enter", "Enter", kAlt, "", true},
    {"Backspace", "Backspace", "Backspace", 0, "c8", true},
    {"Ctrl-Backspace types 127", "Backspace", "Backspace", kCtrl, "c127", true},
    {"Tab", "Tab", "Tab", 0, "c9", true},
    {"Shift-Tab", "Tab", "Tab", kShift, "x15", true},
    {"Ctrl-Tab is discarded", "Tab", "Tab", kCtrl, "", true},
    {"Esc", "Escape", "Escape", 0, "c27", true},
    {"Left", "ArrowLeft", "ArrowLeft", 0, "x75", true},
    {"Right", "ArrowRight", "ArrowRight", 0, "x77", true},
    {"Up", "ArrowUp", "ArrowUp", 0, "x72", true},
    {"Down", "ArrowDown", "ArrowDown", 0, "x80", true},
    {"Home", "Home", "Home", 0, "x71", true},
    {"End", "End", "End", 0, "x79", true},
    {"Ins", "Insert", "Insert", 0, "x82", true},
    {"Del", "Delete", "Delete", 0, "x83", true},
    {"PgUp", "PageUp", "PageUp", 0, "x73", true},
    {"PgDn", "PageDown", "PageDown", 0, "x81", true},
    {"Shift is ignored on editing keys", "Home", "Home", kShift, "x71", true},
    {"Ctrl-Left", "ArrowLeft", "ArrowLeft", kCtrl, "x115", true},
    {"Ctrl-Right", "ArrowRight", "ArrowRight", kCtrl, "x116", true},
    {"Ctrl-End", "End", "End", kCtrl, "x117", true},
    {"Ctrl-Home", "Home", "Home", kCtrl, "x119", true},
    {"Ctrl-PgDn", "PageDown", "PageDown", kCtrl, "x118", true},
    {"Ctrl-PgUp", "PageUp", "PageUp", kCtrl, "x132", true},
    {"Ctrl-Up is discarded", "ArrowUp", "ArrowUp", kCtrl, "", true},
    {"Alt-Left is discarded", "ArrowLeft", "ArrowLeft", kAlt, "", true},
    {"Shift-Ins pastes", "Insert", "Insert", kShift, "", false},
    {"Ctrl-Ins copies", "Insert", "Insert", kCtrl, "", false},
    // Function keys.
    {"F1", "F1", "F1", 0, "x59", true},
    {"F10", "F10", "F10", 0, "x68", true},
    {"F11 is the browser's too", "F11", "F11", 0, "x133", false},
    {"F12 is the browser's too", "F12", "F12", 0, "x134", false},
    {"Shift-F1", "F1", "F1", kShift, "x84", true},
    {"Ctrl-F10", "F10", "F10", kCtrl, "x103", true},
    {"Alt-F4", "F4", "F4", kAlt, "x107", true},
    {"Shift-F11", "F11", "F11", kShift, "x135", true},
    {"Alt-F12", "F12", "F12", kAlt, "x140", true},
    // Ctrl with letters and the other characters.
    {"Ctrl-A", "KeyA", "a", kCtrl, "c1", true},
    {"Ctrl-C is character 3", "KeyC", "c", kCtrl, "c3", true},
    {"Ctrl-Z", "KeyZ", "z", kCtrl, "c26", true},
    {"Ctrl-Shift-A", "KeyA", "A", kCtrl | kShift, "c1", true},
    {"Ctrl with a Cyrillic layout takes the key's letter", "KeyA", "\xD1\x84", kCtrl, "c1", true},
    {"Ctrl-2 is the null character", "Digit2", "2", kCtrl, "x3", true},
    {"Ctrl-Space is the null character", "Space", " ", kCtrl, "x3", true},
    {"Ctrl-6", "Digit6", "6", kCtrl, "c30", true},
    {"Ctrl-minus", "Minus", "-", kCtrl, "c31", true},
    {"Ctrl-backslash", "Backslash", "\\", kCtrl, "c28", true},
    {"Ctrl-]", "BracketRight", "]", kCtrl, "c29", true},
    {"Ctrl-[", "BracketLeft", "[", kCtrl, "c27", true},
    // With Shift the key types its other symbol; Ctrl still gives the key's own control code, as
    // the terminal's keyboard does.
    {"Ctrl-Shift-[", "BracketLeft", "{", kCtrl | kShift, "c27", true},
    {"Ctrl-Shift-]", "BracketRight", "}", kCtrl | kShift, "c29", true},
    {"Ctrl-Shift-backslash", "Backslash", "|", kCtrl | kShift, "c28", true},
    {"Ctrl-1 is discarded", "Digit1", "1", kCtrl, "", true},
    {"Ctrl-Shift-V pastes", "KeyV", "V", kCtrl | kShift, "", false},
    {"Ctrl-Shift-C copies", "KeyC", "C", kCtrl | kShift, "", false},
    // Alt with letters, digits, minus and equals.
    {"Alt-Q", "KeyQ", "q", kAlt, "x16", true},
    {"Alt-A", "KeyA", "a", kAlt, "x30", true},
    {"Alt-M", "KeyM", "m", kAlt, "x50", true},
    {"Alt-Shift-Z", "KeyZ", "Z", kAlt | kShift, "x44", true},
    {"Alt-1", "Digit1", "1", kAlt, "x120", true},
    {"Alt-0", "Digit0", "0", kAlt, "x129", true},
    {"Alt-minus", "Minus", "-", kAlt, "x130", true},
    {"Alt-equals", "Equal", "=", kAlt, "x131", true},
    {"Alt-1 on a layout that shifts digits", "Digit1", "&", kAlt, "x120", true},
    {"Option-A typing a character still means Alt-A", "KeyA", "\xC3\xA5", kAlt, "x30", true},
    {"Alt-comma is discarded", "Comma", ",", kAlt, "", true},
    // The special requests.
    {"Ctrl-Pause is Break", "Pause", "Pause", kCtrl, "Break", true},
    {"Ctrl-Pause as the Break key", "Pause", "Cancel", kCtrl, "Break", true},
    {"Ctrl-ScrollLock is Break", "ScrollLock", "ScrollLock", kCtrl, "Break", true},
    {"ScrollLock alone is nothing", "ScrollLock", "ScrollLock", 0, "", false},
    {"Pause", "Pause", "Pause", 0, "Pause", true},
    {"Ctrl-NumLock is pause", "NumLock", "NumLock", kCtrl, "Pause", true},
    {"NumLock alone is nothing", "NumLock", "NumLock", 0, "", false},
    {"Ctrl-Alt-Pause requests nothing", "Pause", "Pause", kCtrl | kAlt, "", true},
    {"Ctrl-PrtSc", "PrintScreen", "PrintScreen", kCtrl, "Echo x114", true},
    {"PrtSc alone is the system's", "PrintScreen", "PrintScreen", 0, "", false},
    {"Ctrl-Alt-C is Break", "KeyC", "c", kCtrl | kAlt, "Break", true},
    {"Ctrl-Alt-S is pause", "KeyS", "s", kCtrl | kAlt, "Pause", true},
    {"Ctrl-Alt-P is printer echo", "KeyP", "p", kCtrl | kAlt, "Echo x114", true},
    {"Ctrl-Alt-X is nothing", "KeyX", "x", kCtrl | kAlt, "", true},
    // The numeric pad: characters with Num Lock, editing keys without.
    {"pad 7 with Num Lock", "Numpad7", "7", 0, "c55", true},
    {"pad 7 without Num Lock is Home", "Numpad7", "Home", 0, "x71", true},
    {"pad 1 without Num Lock is End", "Numpad1", "End", 0, "x79", true},
    {"pad 4 without Num Lock is Left", "Numpad4", "ArrowLeft", 0, "x75", true},
    {"pad 0 without Num Lock is Ins", "Numpad0", "Insert", 0, "x82", true},
    {"pad point without Num Lock is Del", "NumpadDecimal", "Delete", 0, "x83", true},
    {"Ctrl with pad 6 without Num Lock is Ctrl-Right", "Numpad6", "ArrowRight", kCtrl, "x116", true},
    {"pad 5 without Num Lock is discarded", "Numpad5", "Clear", 0, "", true},
    {"pad point with Num Lock", "NumpadDecimal", ".", 0, "c46", true},
    {"pad plus", "NumpadAdd", "+", 0, "c43", true},
    {"pad asterisk", "NumpadMultiply", "*", 0, "c42", true},
    {"Ctrl with pad asterisk requests printer echo only", "NumpadMultiply", "*", kCtrl, "Echo", true},
    {"Ctrl with pad 7 is discarded", "Numpad7", "7", kCtrl, "", true},
    {"pad Enter", "NumpadEnter", "Enter", 0, "c13", true},
    {"Ctrl with pad Enter", "NumpadEnter", "Enter", kCtrl, "c10", true},
    // Keys that are not keys of their own.
    {"Shift alone", "ShiftLeft", "Shift", kShift, "", false},
    {"Ctrl alone", "ControlLeft", "Control", kCtrl, "", false},
    {"Alt alone is taken from the menu bar", "AltLeft", "Alt", kAlt, "", true},
    {"Caps Lock", "CapsLock", "CapsLock", 0, "", false},
    {"the system key with a letter", "KeyR", "r", kMeta, "", false},
    {"the system key with Ctrl-Pause", "Pause", "Pause", kCtrl | kMeta, "", false},
    {"a media key", "AudioVolumeUp", "AudioVolumeUp", 0, "", false},
    // Keys named without a physical key, as on-screen keyboards and the page's key bar send them,
    // that no row above stands for (the named keys are taken from the rows above, in the next test).
    {"Ctrl-C without a code", "", "c", kCtrl, "c3", true},
    {"Ctrl-Alt-C without a code is Break", "", "c", kCtrl | kAlt, "Break", true},
    {"a character without a code", "", "7", 0, "c55", true},
    {"a composing key without a code", "", "Process", 0, "", false},
};

TEST(KeyMap, EachPressGivesTheKeyTableText) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    KeyMapper mapper;
    const KeyResult r = mapper.press(KeyPress{c.code, c.key, c.modifiers});
    EXPECT_EQ(describe(r.events), c.events);
    EXPECT_EQ(r.taken, c.taken);
  }
}

// Keys named without a physical key, as on-screen keyboards and the page's key bar send them: each
// row above whose code is the key's name gives the same events and is taken or not alike. Num Lock,
// Scroll Lock and PrtSc are left out: only their physical keys make requests (with Ctrl); by name
// alone they are nothing.
TEST(KeyMap, PressWithoutACodeIsTheKeyOfThatName) {
  const std::vector<std::string> physical_only = {"NumLock", "ScrollLock", "PrintScreen"};
  int checked = 0;
  for (const Case& c : kCases) {
    const std::string code = c.code;
    if (code.empty() || code != c.key) continue;
    if (std::find(physical_only.begin(), physical_only.end(), code) != physical_only.end()) continue;
    SCOPED_TRACE(c.name);
    KeyMapper mapper;
    const KeyResult r = mapper.press(KeyPress{"", c.key, c.modifiers});
    EXPECT_EQ(describe(r.events), c.events);
    EXPECT_EQ(r.taken, c.taken);
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

// Alt held while pad digits are typed: the code arrives when Alt is let go, modulo 256.
TEST(KeyMap, AltWithPadDigitsTypesTheCode) {
  struct AltCase {
    const char* name;
    std::vector<const char*> digits;
    const char* key;  // the pad keys' key value: digits with Num Lock, editing names without
    const char* events;
  };
  const AltCase cases[] = {
      {"128", {"Numpad1", "Numpad2", "Numpad8"}, "1", "c128"},
      {"without Num Lock", {"Numpad6", "Numpad5"}, "ArrowRight", "c65"},
      {"255", {"Numpad2", "Numpad5", "Numpad5"}, "5", "c255"},
      {"modulo 256", {"Numpad3", "Numpad2", "Numpad1"}, "1", "c65"},
      {"253 never arrives", {"Numpad2", "Numpad5", "Numpad3"}, "3", ""},
      {"0 types nothing", {"Numpad0"}, "0", ""},
      {"no digit types nothing", {}, "", ""},
  };
  for (const AltCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyMapper mapper;
    EXPECT_TRUE(mapper.press({"AltLeft", "Alt", kAlt}).taken);
    for (const char* digit : c.digits) {
      const KeyResult r = mapper.press({digit, c.key, kAlt});
      EXPECT_EQ(describe(r.events), "");
      EXPECT_TRUE(r.taken);
    }
    const KeyResult released = mapper.release("AltLeft");
    EXPECT_EQ(describe(released.events), c.events);
    EXPECT_TRUE(released.taken);
    // The code is delivered once.
    EXPECT_EQ(describe(mapper.release("AltLeft").events), "");
  }
}

TEST(KeyMap, AltCodeIsAbandonedByOtherKeysAndFocusLoss) {
  KeyMapper mapper;
  mapper.press({"Numpad6", "6", kAlt});
  EXPECT_EQ(describe(mapper.press({"KeyX", "x", kAlt}).events), "x45");
  EXPECT_EQ(describe(mapper.release("AltLeft").events), "");

  mapper.press({"Numpad6", "6", kAlt});
  mapper.reset();
  EXPECT_EQ(describe(mapper.release("AltRight").events), "");

  // Other keys let go deliver nothing.
  mapper.press({"Numpad6", "6", kAlt});
  EXPECT_EQ(describe(mapper.release("Numpad6").events), "");
  EXPECT_EQ(describe(mapper.release("AltRight").events), "c6");
}

// Every code the browser knows with every modifier combination and a spread of key values gives
// only key texts of the key table and requests: nothing else can reach the console.
TEST(KeyMap, NoPressGivesAnythingOutsideTheKeyTable) {
  const std::vector<std::string> codes = {
      "KeyA",
      "KeyZ",
      "Digit0",
      "Digit9",
      "Minus",
      "Equal",
      "BracketLeft",
      "BracketRight",
      "Backslash",
      "Semicolon",
      "Quote",
      "Backquote",
      "Comma",
      "Period",
      "Slash",
      "Space",
      "Enter",
      "Tab",
      "Backspace",
      "Escape",
      "ArrowUp",
      "ArrowDown",
      "ArrowLeft",
      "ArrowRight",
      "Home",
      "End",
      "Insert",
      "Delete",
      "PageUp",
      "PageDown",
      "F1",
      "F5",
      "F11",
      "F12",
      "F13",
      "Numpad0",
      "Numpad5",
      "Numpad9",
      "NumpadDecimal",
      "NumpadAdd",
      "NumpadSubtract",
      "NumpadMultiply",
      "NumpadDivide",
      "NumpadEnter",
      "NumpadEqual",
      "NumpadComma",
      "NumLock",
      "ScrollLock",
      "Pause",
      "PrintScreen",
      "ContextMenu",
      "IntlBackslash",
      "IntlRo",
      "Lang1",
      "ShiftLeft",
      "ControlRight",
      "AltRight",
      "MetaLeft",
      "CapsLock",
      "",
  };
  const std::vector<std::string> keys = {
      "a",
      "Z",
      "0",
      "7",
      "-",
      "=",
      " ",
      "\xC3\xA9",
      "\xC2\xB2",
      "\xE2\x82\xAC",
      "\xF0\x9F\x98\x80",
      "\x01",
      "\x7F",
      "Home",
      "ArrowLeft",
      "Clear",
      "Insert",
      "Delete",
      "Enter",
      "Tab",
      "Dead",
      "Process",
      "Unidentified",
      "Pause",
      "Cancel",
      "F1",
      "",
      "\xFF",
      "ab",
  };
  for (const std::string& code : codes) {
    for (const std::string& key : keys) {
      for (int modifiers = 0; modifiers < 32; ++modifiers) {
        KeyMapper mapper;
        for (const console::KeyEvent& e : mapper.press({code, key, modifiers}).events) {
          if (e.kind == EventKind::kKey) {
            EXPECT_TRUE(testing_support::is_table_key_text(e.key))
                << "code " << code << ", key " << key << ", modifiers " << modifiers;
          } else {
            EXPECT_TRUE(e.kind == EventKind::kBreak || e.kind == EventKind::kPause ||
                        e.kind == EventKind::kPrinterEcho);
          }
        }
      }
    }
  }
}

TEST(KeyMap, PasteTypesEachCharacterAsItsKey) {
  struct PasteCase {
    const char* name;
    std::string text;
    const char* keys;
  };
  const PasteCase cases[] = {
      {"digits and a point", "12.5", "c49 c50 c46 c53"},
      {"CR LF is one Enter", "1\r\n2", "c49 c13 c50"},
      {"LF alone is Enter", "1\n2", "c49 c13 c50"},
      {"CR alone is Enter", "1\r2", "c49 c13 c50"},
      {"two line breaks are two Enters", "\n\n", "c13 c13"},
      {"tab", "\t", "c9"},
      {"accented letters and a micro sign", "\xC3\xA9\xC2\xB5", "c130 c230"},
      {"controls, 253 and characters without a code are dropped",
       std::string("a\x01\x1B\x7F\xC2\xB2\xE2\x82\xAC", 10) + "b", "c97 c98"},
      {"a NUL is dropped",
       std::string("1\0"
                   "2",
                   3),
       "c49 c50"},
      {"invalid UTF-8 is dropped",
       "1\xC3(\xFF\xE2\x82"
       "2",
       "c49 c40 c50"},
      {"a surrogate written in UTF-8 is dropped",
       "1\xED\xA0\x80"
       "2",
       "c49 c50"},
      {"empty", "", ""},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(browser::paste_keys(c.text)), c.keys);
  }
}

}  // namespace
