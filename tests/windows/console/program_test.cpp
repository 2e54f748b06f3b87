// The real sintoverda.exe in a console of its own, driven by key records and read back cell by
// cell: the screens, the calculations, the refusals, line editing, the stops and their reports,
// the exit status, bad input, a console made too small, and the console given back as it was.
#include <gtest/gtest.h>

#include "console_session.h"

namespace console_driver {
namespace {

using std::chrono::milliseconds;

Condition showing(const std::string& text) {
  return [text](const Snapshot& s) { return s.has(text); };
}

// Waits for the text; a test that does not see it fails with the screen it saw.
Snapshot expect_showing(const Session& session, const std::string& text) {
  const std::optional<Snapshot> seen = session.wait_for(showing(text));
  if (!seen) ADD_FAILURE() << "never showed '" << text << "'; the screen:\n" << session.snapshot().text();
  return seen.value_or(session.snapshot());
}

// The key prompt takes no key for its first moment (keys typed ahead of it are dropped): a key
// every 100 ms until the program has ended.
void answer_key_prompt(Session& session, const std::string& key) {
  for (int tries = 0; tries < 100 && !session.wait_exit(milliseconds(100)); ++tries) session.type(key);
}

void expect_exit(const Session& session, DWORD status) {
  const std::optional<DWORD> ended = session.wait_exit();
  ASSERT_TRUE(ended) << "the program did not end; the screen:\n" << session.snapshot().text();
  EXPECT_EQ(*ended, status);
}

constexpr const char* kMenu = "Frecuencia  < 1 >";
constexpr const char* kContinue = "Continuar / Salir < C/S >";
constexpr const char* kKeyPrompt = "Hit any key to return to system";
constexpr int kCyanOnBlack = 3;

TEST(Screens, TheTitleInItsColoursWithTheConsolesTitleThenTheMenu) {
  Session session;
  const Snapshot title = expect_showing(session, "Continuar < SPC >");
  EXPECT_EQ(title.row(10), "                   ║       - S I N T O V E R D A -       ║");
  EXPECT_EQ(title.attributes[9][19], kCyanOnBlack);
  EXPECT_FALSE(title.cursor_shown);
  EXPECT_EQ(title.title, "SINTOVERDA");
  session.type(" ");
  expect_showing(session, kMenu);
  session.type("s");
  expect_exit(session, 0);
}

// The README's worked results, typed on the screen: each calculation's unit letters and values.
struct Worked {
  const char* keys;
  const char* result;
};
constexpr Worked kWorked[] = {
    {" 1P100\rU10\r", "El circuito resuena en 5032.9 KiloHerz"},
    {" 1P365\rU250\r", "El circuito resuena en 526.8 KiloHerz"},
    {" 1U1\rM1\r", "El circuito resuena en 5 KiloHerz"},
    {" 2M1\rU10\r", "El Capacitor debe ser de 2533 picofaradios"},
    {" 2K1\rM25.33\r", "El capacitor debe ser de 1.000013 microfaradios"},
    {" 2K1\rM1\r", "Fuera de parametros !!"},
    {" 3M1\rP100\r", "El Inductor debe ser de 253.3 microhenrios"},
    {" 3K455\rP470\r", "El Inductor debe ser de 260.3 microhenrios"},
};

TEST(Calculations, TheWorkedResultsOnTheScreenThenLeaving) {
  for (const Worked& w : kWorked) {
    SCOPED_TRACE(w.keys);
    Session session;
    expect_showing(session, "S I N T O V E R D A");
    session.type(w.keys);
    expect_showing(session, w.result);
    expect_showing(session, kContinue);
    session.type("s");
    expect_exit(session, 0);
    EXPECT_TRUE(session.first_buffer_active());
  }
}

TEST(Calculations, ContinueGoesBackToTheMenu) {
  Session session;
  session.type(" 1P100\rU10\r");
  expect_showing(session, kContinue);
  session.type("c");
  expect_showing(session, kMenu);
  session.type("S");
  expect_exit(session, 0);
}

TEST(Refusals, OutOfRangeIsBlankedAndAskedAgainACommaIsRedoneThenAValueIsTaken) {
  Session session;
  session.type(" 1P0.009\r");
  // The refused value is blanked: the line is empty again, the cursor at its start.
  const std::optional<Snapshot> blanked = session.wait_for([](const Snapshot& s) {
    return s.row(7) == "  Entre el valor =" && s.cursor_shown && s.cursor_row == 7;
  });
  ASSERT_TRUE(blanked) << session.snapshot().text();
  session.type("1,5\r");
  expect_showing(session, "Redo from start");
  session.type("100\r");
  expect_showing(session, "Inductancia en Mili/Micro (M/U) ?");
}

TEST(LineEditing, InsertHomeEndAndTheCursorShapes) {
  Session session;
  session.type(" 1P45");
  const std::optional<Snapshot> typed = session.wait_for(
      [](const Snapshot& s) { return s.row(7) == "  Entre el valor = 45" && s.cursor_shown; });
  ASSERT_TRUE(typed) << session.snapshot().text();
  EXPECT_LT(typed->cursor_size, 50);  // overwrite mode: the underline
  session.type({key(VK_HOME, ENHANCED_KEY), key(VK_INSERT, ENHANCED_KEY)});
  session.type("1");
  const std::optional<Snapshot> inserted = session.wait_for([](const Snapshot& s) {
    return s.row(7) == "  Entre el valor = 145" && s.cursor_column == 21 && s.cursor_size == 50;
  });
  ASSERT_TRUE(inserted) << session.snapshot().text();
  session.type({key(VK_END, ENHANCED_KEY)});
  session.type("0\r");
  expect_showing(session, "Entre el valor = 1450    picofaradios");
}

TEST(LineEditing, WordMovesTabAndEscape) {
  Session session;
  session.type(" 1P12 34");
  // Ctrl+Left to the start of "34", Tab blanks up to the next multiple of 8 in overwrite mode.
  session.type({key(VK_LEFT, LEFT_CTRL_PRESSED | ENHANCED_KEY)});
  ASSERT_TRUE(session.wait_for([](const Snapshot& s) { return s.cursor_row == 7 && s.cursor_column == 23; }))
      << session.snapshot().text();
  session.type(
      {key(VK_LEFT, LEFT_CTRL_PRESSED | ENHANCED_KEY), key(VK_RIGHT, LEFT_CTRL_PRESSED | ENHANCED_KEY)});
  ASSERT_TRUE(session.wait_for([](const Snapshot& s) { return s.cursor_column == 23; }))
      << session.snapshot().text();
  session.type({key(VK_TAB, 0, L'\t')});
  ASSERT_TRUE(session.wait_for([](const Snapshot& s) {
    return s.row(7) == "  Entre el valor = 12" && s.cursor_column == 28;
  })) << session.snapshot().text();
  session.type({key(VK_ESCAPE)});
  ASSERT_TRUE(session.wait_for([](const Snapshot& s) {
    return s.row(7) == "  Entre el valor =" && s.cursor_column == 20;
  })) << session.snapshot().text();
}

// Ctrl+Break comes from the console as its key record (VK_CANCEL with Ctrl): the Break, its
// report and the key prompt; the report stays in the console once the program has ended.
TEST(Stops, BreakByCtrlBreakAtTheMenu) {
  Session session;
  session.type(" ");
  expect_showing(session, kMenu);
  session.type({key(VK_CANCEL, LEFT_CTRL_PRESSED | ENHANCED_KEY)});
  expect_showing(session, "*Break*");
  expect_showing(session, kKeyPrompt);
  answer_key_prompt(session, "x");
  expect_exit(session, 130);
  EXPECT_TRUE(session.first_buffer_active());
  EXPECT_NE(session.state_now().top_rows.find("*Break*"), std::string::npos)
      << session.state_now().describe();
}

// Ctrl-C through the console's control handler (a CTRL_C_EVENT, as the terminal under wine sends
// it): an ordinary key at the menu, the Break while a value is typed.
TEST(Stops, CtrlCFromTheControlHandlerBreaksOnlyWhileAValueIsTyped) {
  Session session;
  session.type(" ");
  expect_showing(session, kMenu);
  ASSERT_NE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0), 0);
  Sleep(300);
  EXPECT_FALSE(session.snapshot().has("*Break*"));
  session.type("1P12");
  expect_showing(session, "Entre el valor = 12");
  ASSERT_NE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0), 0);
  expect_showing(session, "*Break*");
  answer_key_prompt(session, " ");
  expect_exit(session, 130);
}

TEST(Stops, OverflowWithItsReportAndKeyPrompt) {
  Session session;
  session.type(" 1P1E39\r");
  expect_showing(session, "Overflow in line 1042 of module SINTO    at address 1C20:196C");
  expect_showing(session, kKeyPrompt);
  answer_key_prompt(session, "q");
  expect_exit(session, 6);
  EXPECT_NE(session.state_now().top_rows.find("Overflow in line 1042"), std::string::npos)
      << session.state_now().describe();
}

// The console as the user had it, set up oddly on purpose: every part comes back as it was.
TEST(GivenBack, SizeModesCursorTitleCodePagesAndTheActiveBuffer) {
  const std::vector<std::pair<const char*, std::string>> leaves = {{"leaving at the menu", " s"},
                                                                   {"a Type mismatch", " 1P2.5%\r"}};
  for (const auto& [name, keys] : leaves) {
    SCOPED_TRACE(name);
    HANDLE first = nullptr;
    SessionOptions odd_console;
    odd_console.before_start = [&first] {
      first = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
      SetConsoleTitleW(L"the user's own title");
      SetConsoleCP(850);
      SetConsoleOutputCP(852);
      const CONSOLE_CURSOR_INFO cursor{42, TRUE};
      SetConsoleCursorInfo(first, &cursor);
      SMALL_RECT window{0, 0, 59, 19};
      SetConsoleWindowInfo(first, TRUE, &window);
      SetConsoleScreenBufferSize(first, COORD{100, 40});
      SetConsoleCursorPosition(first, COORD{5, 3});
      DWORD n = 0;
      WriteConsoleOutputCharacterW(first, L"previous output", 15, COORD{0, 0}, &n);
      HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
      SetConsoleMode(in, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                             ENABLE_EXTENDED_FLAGS);
      CloseHandle(in);
      CloseHandle(first);
    };
    Session session(odd_console);
    expect_showing(session, "S I N T O V E R D A");
    EXPECT_FALSE(session.first_buffer_active());
    session.type(keys);
    if (std::string(name) != "leaving at the menu") {
      expect_showing(session, kKeyPrompt);
      answer_key_prompt(session, " ");
    }
    const std::optional<DWORD> status = session.wait_exit();
    ASSERT_TRUE(status) << session.snapshot().text();
    ConsoleState now = session.state_now();
    // A stop's report is written where it stays, at the cursor: the rest must be as found.
    if (*status != 0) {
      now.top_rows = session.state_found().top_rows;
      now.cursor = session.state_found().cursor;
    }
    EXPECT_EQ(now, session.state_found())
        << "found: " << session.state_found().describe() << "\nnow:   " << now.describe();
    EXPECT_TRUE(session.first_buffer_active());
  }
}

INPUT_RECORD key_record(bool down, WORD virtual_key, wchar_t character, DWORD state = 0) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent = {down ? TRUE : FALSE, 1, virtual_key, 0, {character}, state};
  return r;
}

// Records that mean nothing to the program: key-ups, focus, menu and mouse events, keys without
// a meaning. None may act, and the keys after them still do.
TEST(BadInput, RecordsWithoutMeaningAreIgnored) {
  Session session;
  expect_showing(session, "S I N T O V E R D A");
  std::vector<INPUT_RECORD> junk;
  junk.push_back(key_record(false, '1', L'1'));
  junk.push_back(key_record(false, VK_SPACE, L' '));
  junk.push_back(key_record(true, 0, 0));
  junk.push_back(key_record(true, 0xFF, 0));
  junk.push_back(key_record(true, VK_SHIFT, 0, SHIFT_PRESSED));
  junk.push_back(key_record(true, VK_F1, 0));
  INPUT_RECORD focus{};
  focus.EventType = FOCUS_EVENT;
  focus.Event.FocusEvent.bSetFocus = FALSE;
  junk.push_back(focus);
  INPUT_RECORD menu{};
  menu.EventType = MENU_EVENT;
  menu.Event.MenuEvent.dwCommandId = 0x100;
  junk.push_back(menu);
  INPUT_RECORD mouse{};
  mouse.EventType = MOUSE_EVENT;
  mouse.Event.MouseEvent.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
  mouse.Event.MouseEvent.dwMousePosition = COORD{40, 12};
  junk.push_back(mouse);
  session.write_records(junk);
  Sleep(300);
  EXPECT_TRUE(session.snapshot().has("Continuar < SPC >"));
  session.type(" ");
  expect_showing(session, kMenu);
  session.write_records(junk);
  Sleep(300);
  const Snapshot menu_still = session.snapshot();
  EXPECT_TRUE(menu_still.has(kMenu)) << menu_still.text();
  session.type("s");
  expect_exit(session, 0);
}

// A console window made smaller than 80 x 24 shows the notice in place of the screen and drops
// the keys; made large again it shows the screen as it was.
TEST(TooSmall, TheNoticeThenTheScreenAgain) {
  Session session;
  expect_showing(session, "S I N T O V E R D A");
  const HANDLE active = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  SMALL_RECT small{0, 0, 59, 19};
  ASSERT_NE(SetConsoleWindowInfo(active, TRUE, &small), 0);
  ASSERT_NE(SetConsoleScreenBufferSize(active, COORD{60, 20}), 0);
  expect_showing(session, "Ventana demasiado pequeña: se necesitan 80 x 24");
  session.type(" ");
  Sleep(300);
  ASSERT_NE(SetConsoleScreenBufferSize(active, COORD{80, 25}), 0);
  SMALL_RECT whole{0, 0, 79, 24};
  SetConsoleWindowInfo(active, TRUE, &whole);
  CloseHandle(active);
  // The blank typed meanwhile was dropped: the title, not the menu.
  const Snapshot again = expect_showing(session, "Continuar < SPC >");
  EXPECT_FALSE(again.has("demasiado")) << again.text();
  session.type(" ");
  expect_showing(session, kMenu);
}

}  // namespace
}  // namespace console_driver
