// Text the textbook layout cannot place (a template cut in two, a closer or
// separator with no template around it, a formula taller than the layout
// takes) is drawn as one row of its linear form, never as nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/screen_reader.h"
#include "tests/ui/mprint_notation.h"
#include "ui/lcd.h"
#include "ui/mprint.h"

namespace {

struct Unplaced {
  const char *name;
  std::string tokens;
  const char *row;  // the row as read off the screen (its first 21 cells)
  int cells;        // characters in the whole row
};

std::string TooTall() {
  std::string t = "1";
  for (int i = 0; i < 40; ++i) t = FRAC OPEN + t + CLOSE OPEN "2" CLOSE GEND;
  return t;
}

std::vector<Unplaced> Cases() {
  return {
      {"fraction cut in its second box, first half", FRAC OPEN "1", "((1", 3},
      {"fraction cut in its second box, second half", CLOSE OPEN CLOSE GEND, ")\u231F())", 5},
      {"fraction cut in its first box, first half", FRAC OPEN, "((", 2},
      {"separator with no template", "1" SEP "2", "1,2", 3},
      {"too tall", TooTall(), "(((((((((((((((((((((", 321},
  };
}

class MprintUnplaced : public ::testing::Test {
 protected:
  void SetUp() override { MprintInit(); }
};

// Laid out at row 16 from the left (as a document draws its lines), with
// the editor's cursor, and as a result (right-aligned): the layout says it
// failed (0, width 0), the row is drawn at the line's top, and its width is
// what MprintLinearRowWidth gives; the measure fails too.
TEST_F(MprintUnplaced, IsDrawnAsOneRowOfItsLinearForm) {
  for (const Unplaced &c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<u8> text(c.tokens.begin(), c.tokens.end());
    // Ended by zeros whatever its length (the too-tall case is longer
    // than an edited formula).
    text.resize(std::max<size_t>(text.size(), kMprTextMax) + 2, 0);
    u16 w = 0;
    u8 h = 0;
    EXPECT_EQ(MprintMeasure(text.data(), &w, &h), 0);
    const std::string row = c.row;
    const int dots = 6 * c.cells;
    EXPECT_EQ(MprintLinearRowWidth(text.data()), dots);
    for (u8 mode : {2, 1, 0}) {
      SCOPED_TRACE(static_cast<int>(mode));
      LcdClearVram();
      u16 cursor = 0;
      u8 width = 99;
      EXPECT_EQ(MprintLayout(text.data(), &cursor, 0, 16, mode, 1, &h, &width), 0);
      EXPECT_EQ(width, 0);
      EXPECT_EQ(h, 8);
      const int x = mode == 0 && dots <= 128 ? 128 - dots : 0;
      EXPECT_EQ(ScreenTextAt(x, 16, std::min(c.cells, 21)), row) << "\n" << ScreenPicture();
      if (mode == 1) {
        EXPECT_EQ(MprintGetState()->cursor_y, 16 + 4);
      }
      // Nothing above or below the row.
      for (int y : {15, 24})
        for (int px = 0; px < 128; ++px) EXPECT_EQ(LcdGetPixel(px, y), 0) << y;
    }
  }
}

}  // namespace
