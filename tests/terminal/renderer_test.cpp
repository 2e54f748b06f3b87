// The renderer on off-screen Screens: what a first frame sends, that later frames send only the
// changed runs, colours, glyphs, cursor shapes and the sizes a terminal may have.
#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace terminal {
namespace {

using console::Cell;
using console::CursorShape;
using console::CursorView;
using console::Screen;

constexpr CursorView kHidden{};

std::string cup(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// A renderer that has already put its first frame of a blank screen on an 80 x 25 terminal.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override { render(); }
  std::string render(const CursorView& cursor = kHidden, bool bell = false, int rows = 25, int columns = 80) {
    return render_frame(screen, cursor, rows, columns, bell, options, shadow);
  }
  Screen screen;
  RenderOptions options;
  Shadow shadow;
};

TEST(RendererFirstFrame, ClearsInLightGreyThenDrawsEveryRowFromItsFirstColumn) {
  Screen screen;
  Shadow shadow;
  std::string expected = "\x1b[0;37;40m\x1b[2J";
  for (int row = 1; row <= 25; ++row) expected += cup(row, 1) + std::string(80, ' ');
  EXPECT_EQ(render_frame(screen, kHidden, 25, 80, false, {}, shadow), expected);
}

TEST(RendererFirstFrame, TitleColoursChangeTheSgrOnlyWhereTheAttributeChanges) {
  Screen screen;
  for (int column = 1; column <= 80; ++column) screen.at(1, column) = Cell{32, 19};
  screen.at(1, 3) = Cell{'L', 19};
  screen.at(1, 4) = Cell{'C', 19};
  Shadow shadow;
  const std::string frame = render_frame(screen, kHidden, 25, 80, false, {}, shadow);
  const std::string row1 =
      cup(1, 1) + "\x1b[0;36;44m" + "  LC" + std::string(76, ' ') + cup(2, 1) + "\x1b[0;37;40m";
  EXPECT_NE(frame.find(row1), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[0;36;44m", frame.find(row1) + row1.size()), std::string::npos);
}

TEST_F(RendererTest, NothingChangedSendsNothing) {
  EXPECT_EQ(render(), "");
}

TEST_F(RendererTest, OneChangedCellSendsOnePositionAndOneGlyph) {
  screen.at(5, 10).code = 'X';
  EXPECT_EQ(render(), cup(5, 10) + "X");
  EXPECT_EQ(render(), "");
}

TEST_F(RendererTest, AdjacentChangesAreOneRunAndAGapNeedsANewPosition) {
  screen.at(7, 1).code = 'a';
  screen.at(7, 2).code = 'b';
  screen.at(7, 3).code = 'c';
  screen.at(7, 40).code = 'd';
  screen.at(8, 1).code = 'e';
  EXPECT_EQ(render(), cup(7, 1) + "abc" + cup(7, 40) + "d" + cup(8, 1) + "e");
}

TEST_F(RendererTest, TheCellAfterColumn80NeedsAPositionOnAnyTerminalWidth) {
  screen.at(3, 80).code = 'y';
  screen.at(4, 1).code = 'z';
  EXPECT_EQ(render(), cup(3, 80) + "y" + cup(4, 1) + "z");
}

TEST_F(RendererTest, AttributeChangesSendAnSgrAndTheColoursStayInForce) {
  screen.at(2, 2) = Cell{'P', 19};
  screen.at(2, 3) = Cell{'Q', 19};
  screen.at(2, 4) = Cell{'R', 7};
  EXPECT_EQ(render(), cup(2, 2) + "\x1b[0;36;44mPQ\x1b[0;37;40mR");
  screen.at(9, 9) = Cell{'S', 7};
  EXPECT_EQ(render(), cup(9, 9) + "S");
}

TEST_F(RendererTest, ARecolouredBlankIsAChange) {
  screen.at(6, 6).attribute = 3;
  EXPECT_EQ(render(), cup(6, 6) + "\x1b[0;36;40m ");
}

TEST(RendererColours, PcColoursBecomeExplicitAnsiColours) {
  struct Row {
    int attribute;
    const char* sgr;
  };
  // PC blue 1, green 2, red 4 against ANSI red 1, green 2, blue 4; bright foregrounds as 90-97,
  // backgrounds only 40-47, blink as 5.
  constexpr Row kRows[] = {
      {0x07, "\x1b[0;37;40m"},   {0x13, "\x1b[0;36;44m"},   {0x03, "\x1b[0;36;40m"}, {0x01, "\x1b[0;34;40m"},
      {0x04, "\x1b[0;31;40m"},   {0x06, "\x1b[0;33;40m"},   {0x05, "\x1b[0;35;40m"}, {0x02, "\x1b[0;32;40m"},
      {0x00, "\x1b[0;30;40m"},   {0x08, "\x1b[0;90;40m"},   {0x09, "\x1b[0;94;40m"}, {0x0e, "\x1b[0;93;40m"},
      {0x0f, "\x1b[0;97;40m"},   {0x0c, "\x1b[0;91;40m"},   {0x47, "\x1b[0;37;41m"}, {0x61, "\x1b[0;34;43m"},
      {0x87, "\x1b[0;37;40;5m"}, {0xf0, "\x1b[0;30;47;5m"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.attribute);
    EXPECT_EQ(sgr_for(row.attribute), row.sgr);
  }
}

TEST_F(RendererTest, GlyphsGoOutInUtf8) {
  struct Row {
    int code;
    const char* bytes;
  };
  constexpr Row kRows[] = {
      {0, " "},        {65, "A"},       {201, "\u2554"}, {205, "\u2550"}, {187, "\u2557"}, {186, "\u2551"},
      {200, "\u255a"}, {188, "\u255d"}, {255, "\u00a0"}, {127, "\u2302"}, {1, "\u263a"},   {130, "\u00e9"},
      {164, "\u00f1"}, {219, "\u2588"}, {225, "\u00df"}, {13, "\u266a"},  {27, "\u2190"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.code);
    screen.at(1, 1).code = static_cast<std::uint8_t>(row.code);
    shadow.cells[0][0].code = 'x';  // the terminal showed something else there
    EXPECT_EQ(render(), cup(1, 1) + row.bytes);
  }
}

// Splits a frame into the escape sequences the renderer may send and the glyph bytes between.
struct SplitFrame {
  std::string glyphs;
  bool only_known_sequences = true;
};

SplitFrame split(const std::string& frame) {
  SplitFrame out;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (frame[i] != '\x1b') {
      out.glyphs += frame[i];
      continue;
    }
    if (i + 2 < frame.size() && frame[i + 1] == '(') {
      i += 2;
      continue;
    }
    if (i + 1 >= frame.size() || frame[i + 1] != '[') {
      out.only_known_sequences = false;
      continue;
    }
    // CSI: parameter and intermediate bytes, then one final byte.
    std::size_t j = i + 2;
    while (j < frame.size() && static_cast<unsigned char>(frame[j]) >= 0x20 &&
           static_cast<unsigned char>(frame[j]) < 0x40)
      ++j;
    if (j >= frame.size() || frame[j] < 0x40 || frame[j] > 0x7e) out.only_known_sequences = false;
    i = j;
  }
  return out;
}

TEST(RendererGlyphs, NoCellCodeEverReachesTheTerminalAsAControl) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "not UTF-8");
    Screen screen;
    int code = 0;
    for (auto& row : screen.cells)
      for (Cell& cell : row) {
        const int c = code++ % 33;
        cell.code = static_cast<std::uint8_t>(c == 32 ? 127 : c);
      }
    Shadow shadow;
    RenderOptions options;
    options.utf8 = utf8;
    const SplitFrame frame = split(render_frame(screen, kHidden, 25, 80, false, options, shadow));
    EXPECT_TRUE(frame.only_known_sequences);
    for (std::size_t i = 0; i < frame.glyphs.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(frame.glyphs[i]);
      ASSERT_TRUE(byte >= 0x20 && byte != 0x7f) << "byte " << int(byte) << " at " << i;
      // C1 controls U+0080-U+009F would be C2 80 - C2 9F in UTF-8.
      if (byte == 0xc2 && i + 1 < frame.glyphs.size()) {
        ASSERT_GE(static_cast<unsigned char>(frame.glyphs[i + 1]), 0xa0);
      }
      if (!utf8) {
        ASSERT_LT(byte, 0x80);
      }
    }
  }
}

TEST(RendererGlyphs, WithoutUtf8BoxDrawingUsesTheLineDrawingSetAndComesBackToAscii) {
  Screen screen;
  Shadow shadow;
  RenderOptions options;
  options.utf8 = false;
  render_frame(screen, kHidden, 25, 80, false, options, shadow);
  screen.at(1, 1).code = 201;
  screen.at(1, 2).code = 205;
  screen.at(1, 3).code = 187;
  screen.at(1, 4).code = 'A';
  screen.at(2, 1).code = 186;
  EXPECT_EQ(render_frame(screen, kHidden, 25, 80, false, options, shadow),
            cup(1, 1) + "\x1b(0lqk\x1b(BA" + cup(2, 1) + "\x1b(0x\x1b(B");
}

TEST(RendererSizes, HowMuchOfTheScreenFits) {
  struct Row {
    int rows;
    int columns;
    Fit fit;
  };
  constexpr Row kRows[] = {
      {25, 80, Fit::kWhole},         {60, 200, Fit::kWhole},   {24, 80, Fit::kWithoutRow25},
      {24, 132, Fit::kWithoutRow25}, {23, 80, Fit::kTooSmall}, {25, 79, Fit::kTooSmall},
      {20, 60, Fit::kTooSmall},      {0, 0, Fit::kTooSmall},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::to_string(row.columns) + " x " + std::to_string(row.rows));
    EXPECT_EQ(fit_for(row.rows, row.columns), row.fit);
  }
}

TEST(RendererSizes, An80x24TerminalNeverSeesRow25) {
  Screen screen;
  for (int column = 1; column <= 80; ++column) screen.at(25, column).code = 'K';
  Shadow shadow;
  const std::string frame = render_frame(screen, CursorView{true, 25, 1}, 24, 80, false, {}, shadow);
  EXPECT_EQ(frame.find("\x1b[25;"), std::string::npos);
  EXPECT_EQ(frame.find('K'), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(frame.find(cup(24, 1)), std::string::npos);
}

TEST(RendererSizes, ASmallTerminalShowsTheNoticeOnceAndTheScreenAgainWhenLargeEnough) {
  Screen screen;
  screen.at(1, 1).code = 'T';
  Shadow shadow;
  const std::string clear = "\x1b[0;37;40m\x1b[2J";
  const std::string notice = render_frame(screen, kHidden, 20, 60, false, {}, shadow);
  EXPECT_EQ(notice, clear + cup(1, 1) + "Ventana demasiado peque\u00F1a: se necesitan 80 x 24");
  screen.at(1, 2).code = 'U';
  EXPECT_EQ(render_frame(screen, kHidden, 20, 60, false, {}, shadow), "");
  // Wrapped on a terminal narrower than the notice, each line from its first column.
  shadow.invalidate();
  EXPECT_EQ(render_frame(screen, kHidden, 10, 20, false, {}, shadow),
            clear + cup(1, 1) + "Ventana demasiado" + cup(2, 1) + "peque\u00F1a: se" + cup(3, 1) +
                "necesitan 80 x 24");
  // Without UTF-8 the ñ has its ASCII stand-in.
  shadow.invalidate();
  EXPECT_EQ(render_frame(screen, kHidden, 1, 30, false, RenderOptions{false, false}, shadow),
            clear + cup(1, 1) + "Ventana pequena: 80 x 24");
  // Large enough again (the resize invalidates the shadow): everything is drawn.
  shadow.invalidate();
  const std::string frame = render_frame(screen, kHidden, 25, 80, false, {}, shadow);
  EXPECT_EQ(frame.rfind(clear + cup(1, 1) + "TU", 0), 0u);
}

TEST_F(RendererTest, TheCursorShowsInTheShapeOfItsMode) {
  struct Row {
    CursorShape shape;
    bool linux_console;
    const char* shape_bytes;
  };
  constexpr Row kRows[] = {
      {CursorShape::kUnderline, false, "\x1b[3 q"},
      {CursorShape::kHalfBlock, false, "\x1b[1 q"},
      {CursorShape::kUnderline, true, "\x1b[?2c"},
      {CursorShape::kHalfBlock, true, "\x1b[?4c"},
  };
  int row_number = 7;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.shape_bytes + 2);
    options.linux_console = row.linux_console;
    shadow.cursor_shape = -1;
    const CursorView cursor{true, ++row_number, 17, row.shape};
    EXPECT_EQ(render(cursor), cup(row_number, 17) + row.shape_bytes + "\x1b[?25h");
    EXPECT_EQ(render(cursor), "");
    EXPECT_EQ(render(), "\x1b[?25l");
  }
}

TEST_F(RendererTest, APendingWrapShowsTheCursorInColumn80) {
  EXPECT_EQ(render(CursorView{true, 4, 81, CursorShape::kUnderline}), cup(4, 80) + "\x1b[3 q\x1b[?25h");
}

TEST_F(RendererTest, CellsChangeUnderAHiddenCursorThatThenComesBack) {
  const CursorView cursor{true, 10, 5, CursorShape::kUnderline};
  render(cursor);
  screen.at(10, 4).code = '7';
  EXPECT_EQ(render(cursor), "\x1b[?25l" + cup(10, 4) + "7\x1b[?25h");
}

TEST_F(RendererTest, TheBellRingsAfterTheDrawingOnce) {
  screen.at(1, 1).code = 'b';
  EXPECT_EQ(render(kHidden, true), cup(1, 1) + "b\a");
  EXPECT_EQ(render(kHidden, true), "\a");
  EXPECT_EQ(render(), "");
}

}  // namespace
}  // namespace terminal
