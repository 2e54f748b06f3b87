// The SVG drawing of a Screen: the palette, where rectangles and glyphs land, how cells are
// grouped into runs, and the characters XML must not see raw.
#include "tools/svg_screen.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace {

using console::Screen;

void put(Screen& s, int row, int column, std::string_view text, int attribute) {
  for (char ch : text)
    s.at(row, column++) = console::Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attribute)};
}

std::vector<std::string> elements(const std::string& svg, const std::string& tag) {
  std::vector<std::string> found;
  const std::regex pattern("<" + tag + "[ >][^\n]*");
  for (std::sregex_iterator it(svg.begin(), svg.end(), pattern), end; it != end; ++it)
    found.push_back(it->str());
  return found;
}

TEST(SvgScreen, PaletteIsTheStandardVgaColours) {
  // The sixteen text-mode colours as the VGA hardware shows them (brown is AA5500, not AAAA00).
  const char* vga[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                         "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                         "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(tools::palette_colour(colour), vga[colour]);
    Screen s;
    put(s, 1, 1, "X", colour == 0 ? 0x70 : colour);  // black text drawn on light grey
    const std::vector<std::string> texts = elements(tools::screen_svg(s, "t"), "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(std::string("fill=\"") + vga[colour] + "\""), std::string::npos) << texts[0];
  }
}

TEST(SvgScreen, BlankScreenIsOnlyTheBackground) {
  const std::string svg = tools::screen_svg(Screen{}, "blank");
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("width=\"800\" height=\"500\" viewBox=\"0 0 800 500\""), std::string::npos);
  EXPECT_TRUE(elements(svg, "text").empty());
  const std::vector<std::string> rects = elements(svg, "rect");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0], "<rect width=\"800\" height=\"500\" fill=\"#000000\"/>");
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SvgScreen, CellsLandOnTheirGrid) {
  struct Case {
    const char* name;
    int row, column;
    const char* x;
    const char* y;
  };
  const Case cases[] = {
      {"top left", 1, 1, "0", "16"},
      {"bottom right", 25, 80, "790", "496"},
      {"row 14 column 3", 14, 3, "20", "276"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    put(s, c.row, c.column, "A", 7);
    const std::vector<std::string> texts = elements(tools::screen_svg(s, "t"), "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::string("<text x=\"") + c.x + "\" y=\"" + c.y + "\" fill=\"#AAAAAA\">A</text>");
  }
}

TEST(SvgScreen, OneTextPerRunOfNonBlankCellsWithEqualAttributes) {
  Screen s;
  put(s, 2, 3, " A B  ", 3);  // blanks end a run: two texts, no blank in either
  put(s, 2, 9, "CD", 7);      // the next attribute starts a new run
  put(s, 2, 11, "E", 3);      // same attribute as the first, but not next to it
  put(s, 3, 1, "  ", 0x1F);   // blanks only: a background rectangle, no text
  const std::string svg = tools::screen_svg(s, "t");
  const std::vector<std::string> texts = elements(svg, "text");
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "<text x=\"30\" y=\"36\" fill=\"#00AAAA\">A</text>");
  EXPECT_EQ(texts[1], "<text x=\"50\" y=\"36\" fill=\"#00AAAA\">B</text>");
  EXPECT_EQ(texts[2], "<text x=\"80 90\" y=\"36\" fill=\"#AAAAAA\">CD</text>");
  EXPECT_EQ(texts[3], "<text x=\"100\" y=\"36\" fill=\"#00AAAA\">E</text>");
  const std::vector<std::string> rects = elements(svg, "rect");
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[1], "<rect x=\"0\" y=\"40\" width=\"20\" height=\"20\" fill=\"#0000AA\"/>");
}

TEST(SvgScreen, BackgroundRunsAcrossForegroundChanges) {
  Screen s;
  put(s, 1, 73, "\xFFQX", 0x13);  // cyan on blue
  put(s, 1, 76, "9", 0x1E);       // yellow on blue: same background, another text
  const std::string svg = tools::screen_svg(s, "t");
  const std::vector<std::string> rects = elements(svg, "rect");
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[1], "<rect x=\"720\" y=\"0\" width=\"40\" height=\"20\" fill=\"#0000AA\"/>");
  EXPECT_EQ(elements(svg, "text").size(), 2u);
}

TEST(SvgScreen, BlinkAndHighBackgroundBitsShowThePlainColours) {
  struct Case {
    int attribute;
    const char* text_fill;
    const char* rect_fill;  // nullptr: black, no rectangle
  };
  const Case cases[] = {
      {0x83, "#00AAAA", nullptr},    // blinking cyan on black
      {0x9E, "#FFFF55", "#0000AA"},  // blinking yellow on blue
      {0x47, "#AAAAAA", "#AA0000"},  // light grey on red
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    Screen s;
    put(s, 5, 5, "Z", c.attribute);
    const std::string svg = tools::screen_svg(s, "t");
    const std::vector<std::string> texts = elements(svg, "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(std::string("fill=\"") + c.text_fill + "\""), std::string::npos) << texts[0];
    const std::vector<std::string> rects = elements(svg, "rect");
    ASSERT_EQ(rects.size(), c.rect_fill ? 2u : 1u);
    if (c.rect_fill) {
      EXPECT_NE(rects[1].find(c.rect_fill), std::string::npos) << rects[1];
    }
  }
}

TEST(SvgScreen, GlyphsAndXmlSpecialCharacters) {
  struct Case {
    const char* name;
    int code;
    const char* drawn;
  };
  const Case cases[] = {
      {"double corner", 201, "\xE2\x95\x94"},  // U+2554
      {"double line", 205, "\xE2\x95\x90"},    // U+2550
      {"smiley", 1, "\xE2\x98\xBA"},           // U+263A
      {"house", 127, "\xE2\x8C\x82"},          // U+2302
      {"e acute", 130, "\xC3\xA9"},            // U+00E9
      {"no-break space", 255, "&#xA0;"},      {"ampersand", '&', "&amp;"}, {"less than", '<', "&lt;"},
      {"greater than", '>', "&gt;"},          {"quote", '"', "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.at(1, 2) = console::Cell{static_cast<std::uint8_t>(c.code), 7};
    const std::vector<std::string> texts = elements(tools::screen_svg(s, "t"), "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::string("<text x=\"10\" y=\"16\" fill=\"#AAAAAA\">") + c.drawn + "</text>");
  }
}

TEST(SvgScreen, NullCellIsABlank) {
  Screen s;
  put(s, 1, 1, "A", 7);
  s.at(1, 2) = console::Cell{0, 7};
  put(s, 1, 3, "B", 7);
  s.at(1, 4) = console::Cell{0, 7};
  const std::vector<std::string> texts = elements(tools::screen_svg(s, "t"), "text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "<text x=\"0\" y=\"16\" fill=\"#AAAAAA\">A</text>");
  EXPECT_EQ(texts[1], "<text x=\"20\" y=\"16\" fill=\"#AAAAAA\">B</text>");
}

TEST(SvgScreen, TitleIsEscaped) {
  const std::string svg = tools::screen_svg(Screen{}, "L & C <1>");
  EXPECT_NE(svg.find("<title>L &amp; C &lt;1&gt;</title>"), std::string::npos);
}

}  // namespace
