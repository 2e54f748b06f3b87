// The calculator in a real terminal: its title and main screens to the cell and colour, the keys
// each ignores, leaving, and every way the terminal can be taken away or changed under it.
#include <csignal>

#include "e2e_support.h"

namespace e2e {
namespace {

TEST(TitleScreen, IsDrawnCellByCellWithTheCursorHidden) {
  PtySession s(with_shell_screen());
  expect_screen(s, title_screen());
  EXPECT_TRUE(s.view().alternate_screen());
  EXPECT_FALSE(s.view().cursor_visible());
}

TEST(TitleScreen, OnlyTheSpaceBarLeavesIt) {
  PtySession s;
  expect_screen(s, title_screen());
  // Letters of the later screens, Enter, Ctrl-C, Esc alone, F1, an arrow, Ctrl-Up, a pasted
  // accented letter: none of them is the space bar.
  for (const std::string keys :
       {"s", "S", "1", "c", "\r", "\x03", "\x1b", "\x1bOP", "\x1b[A", "\x1b[1;5A", "ñ"}) {
    expect_unchanged_after(s, keys, title_screen());
  }
  s.type(" ");
  expect_screen(s, main_screen());
}

TEST(TitleScreen, ASpaceTypedAheadLeavesItAtOnce) {
  PtySession s;
  s.type(" ");
  expect_screen(s, main_screen());
}

TEST(MainScreen, IsDrawnCellByCellAndIgnoresKeysItDoesNotList) {
  PtySession s;
  reach_menu(s);
  expect_screen(s, main_screen());
  EXPECT_FALSE(s.view().cursor_visible());
  // "C" belongs to the continue prompt, not here; 0 and 4 are no menu keys; Ctrl-C is just a key.
  for (const std::string keys :
       {"C", "c", "0", "4", "x", " ", "\r", "\x03", "\x1b[B", "\x1bOP", "\x1b[1;5A", "\x1b[2~"}) {
    expect_unchanged_after(s, keys, main_screen());
  }
}

class Leaving : public testing::TestWithParam<const char*> {};

TEST_P(Leaving, EndsWithStatusZeroAndTheTerminalAsItWas) {
  PtySession s(with_shell_screen());
  reach_menu(s);
  s.type(GetParam());
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(0));
  // The user's screen is back: nothing of the program's is left on it.
  for (int row = 2; row <= 25; ++row) EXPECT_TRUE(s.view().row_is_blank(row)) << s.view().dump();
  expect_given_back(s);
}

INSTANTIATE_TEST_SUITE_P(LowerAndUpperCase, Leaving, testing::Values("s", "S"));

// SIGTERM, SIGHUP and SIGQUIT end the program by that signal, with the terminal given back first.
class EndingSignal : public testing::TestWithParam<int> {};

TEST_P(EndingSignal, EndsByTheSignalWithTheTerminalGivenBack) {
  PtySession s(with_shell_screen());
  reach_menu(s);
  s.signal(GetParam());
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_signal(GetParam()));
  expect_given_back(s);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::Values(SIGTERM, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

TEST(ClosedTerminal, EndsTheProgramAtOnce) {
  PtySession s;
  reach_menu(s);
  s.close_terminal();
  const ExitStatus status = s.wait_exit();
  EXPECT_FALSE(status.timed_out) << "the program goes on without its terminal";
  // The kernel hangs the session up: the program ends by SIGHUP (or on its own on EIO).
  EXPECT_TRUE(status == ExitStatus::of_signal(SIGHUP) || status.exited) << status;
}

TEST(WindowSize, TooSmallShowsTheNoticeAndTheScreenComesBackWhenLargeEnough) {
  PtySession s;
  reach_menu(s);
  s.resize(20, 60);
  ASSERT_TRUE(s.wait_for_text(1, 1, "Ventana demasiado pequeña: se necesitan 8")) << s.view().dump();
  for (int row = 2; row <= 20; ++row) EXPECT_TRUE(s.view().row_is_blank(row)) << s.view().dump();
  // Still running underneath: a key typed now acts once the screen is back.
  EXPECT_TRUE(s.running());
  s.resize(25, 80);
  expect_screen(s, main_screen());
  s.type("s");
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(0));
}

// The notice fits the window it is shown in, wrapped or shortened, and still says what it needs;
// its ñ has the ASCII stand-in where the locale is not UTF-8.
struct NoticeCase {
  int rows, columns;
  const char* lang;
  std::vector<std::string> lines;
};

TEST(WindowSize, TheNoticeFitsTheWindowAndSaysWhatItNeeds) {
  const NoticeCase cases[] = {
      {20, 60, "C.UTF-8", {"Ventana demasiado pequeña: se necesitan 80 x 24"}},
      {10, 30, "C.UTF-8", {"Ventana demasiado pequeña: se", "necesitan 80 x 24"}},
      {5, 40, "C", {"Ventana demasiado pequena: se necesitan", "80 x 24"}},
      {1, 20, "C.UTF-8", {"Pequeña: 80 x 24"}},
      {23, 80, "C.UTF-8", {"Ventana demasiado pequeña: se necesitan 80 x 24"}},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + " in " + c.lang);
    SessionOptions options;
    options.rows = c.rows;
    options.columns = c.columns;
    options.environment = {{"LANG", c.lang}};
    PtySession s(options);
    const auto shows_notice = [&](const TerminalView& v) {
      for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const std::string& line = c.lines[i];
        if (v.text(static_cast<int>(i) + 1) != line + std::string(c.columns - code_points(line).size(), ' '))
          return false;
      }
      return true;
    };
    EXPECT_TRUE(s.wait_until(shows_notice)) << s.view().dump();
    for (int row = static_cast<int>(c.lines.size()) + 1; row <= c.rows; ++row) {
      EXPECT_TRUE(s.view().row_is_blank(row)) << s.view().dump();
    }
    s.signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), ExitStatus::of_signal(SIGTERM));
  }
}

// While only the notice shows, a key would act unseen: it is not acted on, and the bell says so.
// Shrinks the window, types the keys one by one, and brings the window back.
void type_while_too_small(PtySession& s, const std::string& keys) {
  s.resize(20, 60);
  ASSERT_TRUE(s.wait_for_text(1, 1, "Ventana demasiado pequeña: se necesitan 8")) << s.view().dump();
  const int bells = s.view().bells();
  for (char key : keys) {
    s.type(std::string(1, key));
    s.settle(30ms);
  }
  EXPECT_TRUE(s.wait_until([&](const TerminalView& v) {
    return v.bells() == bells + static_cast<int>(keys.size());
  })) << "bells rung: "
      << s.view().bells() - bells;
  s.resize(25, 80);
}

TEST(WindowSize, WhileTooSmallTheSpaceBarDoesNotLeaveTheTitle) {
  PtySession s;
  reach_title(s);
  ASSERT_NO_FATAL_FAILURE(type_while_too_small(s, " "));
  expect_screen(s, title_screen());
  s.settle(100ms);
  EXPECT_EQ(screen_differences(s.view(), title_screen()), "") << s.view().dump();
}

TEST(WindowSize, WhileTooSmallDigitsDoNotGoIntoTheLine) {
  PtySession s;
  ASSERT_NO_FATAL_FAILURE(reach_first_entry(s));
  ASSERT_NO_FATAL_FAILURE(type_while_too_small(s, "12"));
  EXPECT_TRUE(wait_for_entry_line(s, "", 0)) << s.view().dump();
  s.type("3");  // and keys act again once the screen is back
  EXPECT_TRUE(wait_for_entry_line(s, "3", 1)) << s.view().dump();
}

// A key typed at once after the window has grown large enough comes with the resize in one
// wake-up: the resize is taken first, so the key acts. Twenty times over, each key a digit typed into
// the line; a key dropped rings the bell.
TEST(WindowSize, AKeyTypedAsTheWindowGrowsLargeEnoughActs) {
  PtySession s;
  ASSERT_NO_FATAL_FAILURE(reach_first_entry(s));
  std::string line;
  int dropped = 0;
  for (int i = 0; i < 20; ++i) {
    s.resize(20, 60);
    ASSERT_TRUE(s.wait_for_text(1, 1, "Ventana demasiado")) << s.view().dump();
    const int bells = s.view().bells();
    const std::string digit(1, static_cast<char>('0' + i % 10));
    s.resize(25, 80);
    s.type(digit);
    const std::string shown = line + digit + std::string(80 - kEntryColumn - line.size(), ' ');
    ASSERT_TRUE(s.wait_until([&](const TerminalView& v) {
      return v.bells() > bells || v.text(kEntryRow, kEntryColumn) == shown;
    })) << s.view().dump();
    if (s.view().bells() > bells) {
      ++dropped;
    } else {
      line += digit;
    }
  }
  EXPECT_EQ(dropped, 0) << "keys dropped of 20";
  EXPECT_TRUE(wait_for_entry_line(s, line, static_cast<int>(line.size()))) << s.view().dump();
}

TEST(WindowSize, TwentyFourRowsShowRowsOneToTwentyFour) {
  SessionOptions options;
  options.rows = 24;
  PtySession s(options);
  expect_screen(s, title_screen(), 24);
  s.type(" ");
  expect_screen(s, main_screen(), 24);
}

TEST(WindowSize, ALargerTerminalShowsTheScreenAtTheTopLeft) {
  SessionOptions options;
  options.rows = 40;
  options.columns = 120;
  PtySession s(options);
  reach_menu(s);
  expect_screen(s, main_screen());
  for (int row = 26; row <= 40; ++row) EXPECT_TRUE(s.view().row_is_blank(row)) << s.view().dump();
  EXPECT_EQ(s.view().text(1, 81), std::string(40, ' '));
}

TEST(JobControl, StoppedFromOutsideTheTerminalIsGivenBackAndComesBackRepainted) {
  PtySession s(with_shell_screen([] {
    SessionOptions options;
    options.under_shell = true;
    return options;
  }()));
  reach_menu(s);
  s.signal(SIGTSTP);
  ASSERT_TRUE(s.wait_until([&](const TerminalView& v) { return !v.alternate_screen() && s.stopped(); }))
      << "the program did not stop with the terminal given back";
  EXPECT_TRUE(s.view().cursor_visible());
  EXPECT_EQ(s.modes_now(), s.modes_before());

  // Meanwhile the user's shell uses the screen; after SIGCONT the whole menu is drawn again.
  s.emulator().feed("\x1b[2J$ fg\r\n");
  s.signal(SIGCONT);
  expect_screen(s, main_screen());
  EXPECT_TRUE(s.view().alternate_screen());
  EXPECT_NE(s.modes_now(), s.modes_before()) << "raw mode was not entered again";
  s.type("s");
  EXPECT_EQ(s.wait_exit(), ExitStatus::of_code(0));
  EXPECT_EQ(s.modes_now(), s.modes_before());
}

}  // namespace
}  // namespace e2e
