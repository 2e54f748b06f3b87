// The too-small notice fitted to every window: the lines worked out by hand for the widths and
// heights where its form changes, and over every small window, the limits it keeps and what it
// must still say.
#include "console/too_small_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::Text;
using console::too_small_notice;

// "pequeña" as code page 437 writes it: ñ is 0xA4.
const std::string kSmall =
    "peque\xA4"
    "a";
const std::string kCapitalSmall =
    "Peque\xA4"
    "a";

struct NoticeCase {
  int columns, rows, rows_needed;
  std::vector<Text> lines;
};

TEST(TooSmallNotice, FitsTheWindowWrappedOrShortened) {
  const NoticeCase cases[] = {
      // The whole notice on one line wherever its 47 characters fit.
      {79, 25, 24, {"Ventana demasiado " + kSmall + ": se necesitan 80 x 24"}},
      {80, 23, 24, {"Ventana demasiado " + kSmall + ": se necesitan 80 x 24"}},
      {47, 1, 24, {"Ventana demasiado " + kSmall + ": se necesitan 80 x 24"}},
      {60, 1, 25, {"Ventana demasiado " + kSmall + ": se necesitan 80 x 25"}},
      // Narrower: wrapped where there are rows for it, the size kept whole on its own line.
      {46, 2, 24, {"Ventana demasiado " + kSmall + ": se necesitan", "80 x 24"}},
      {20, 3, 24, {"Ventana demasiado", kSmall + ": se", "necesitan 80 x 24"}},
      {9, 6, 24, {"Ventana", "demasiado", kSmall + ":", "se", "necesitan", "80 x 24"}},
      // Too few rows for the whole notice: the longest shorter form that fits.
      {46, 1, 24, {"Ventana " + kSmall + ": se necesitan 80 x 24"}},
      {20, 2, 24, {"Ventana " + kSmall + ": se", "necesitan 80 x 24"}},
      {36, 1, 24, {"Ventana " + kSmall + ": 80 x 24"}},
      {23, 1, 24, {kCapitalSmall + ": 80 x 24"}},
      {8, 2, 24, {kCapitalSmall + ":", "80 x 24"}},
      {15, 1, 24, {"80 x 24"}},
      {4, 2, 24, {"80 x", "24"}},
      {2, 3, 24, {"80", "x", "24"}},
      {6, 1, 24, {"80x24"}},
      // Not even a number fits: the size cut into pieces, as many as there are rows.
      {1, 5, 24, {"8", "0", "x", "2", "4"}},
      {4, 1, 24, {"80x2"}},
      // No window at all.
      {0, 10, 24, {}},
      {10, 0, 24, {}},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    EXPECT_EQ(too_small_notice(c.columns, c.rows, c.rows_needed), c.lines);
  }
}

// Every window up to 100 x 30: no line wider than the window, no more lines than it has rows; the
// size needed complete wherever five cells can hold it; "pequeña" wherever "Pequeña:" and the
// size fit, on one row of 16 columns or two rows of 8.
TEST(TooSmallNotice, AlwaysFitsAndSaysWhatItNeeds) {
  for (int rows_needed : {24, 25}) {
    const std::string size = "80x" + std::to_string(rows_needed);
    for (int columns = 1; columns <= 100; ++columns) {
      for (int rows = 1; rows <= 30; ++rows) {
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows) + " needing " + size);
        const std::vector<Text> lines = too_small_notice(columns, rows, rows_needed);
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(lines.size(), static_cast<std::size_t>(rows));
        std::string joined;
        for (const Text& line : lines) {
          EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << line;
          EXPECT_FALSE(line.starts_with(' ') || line.ends_with(' ')) << "'" << line << "'";
          joined += line;
        }
        std::erase(joined, ' ');
        if (rows * columns >= static_cast<int>(size.size())) {
          EXPECT_TRUE(joined.ends_with(size)) << joined;
        }
        const bool small = joined.find(
                               "eque\xA4"
                               "a") != std::string::npos;
        EXPECT_EQ(small, columns >= 16 || (columns >= 8 && rows >= 2)) << joined;
      }
    }
  }
}

}  // namespace
