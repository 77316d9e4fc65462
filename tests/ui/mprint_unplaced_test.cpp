// Text the textbook layout cannot place (a formula taller than the layout
// takes) is drawn as one row of its linear form, never as nothing; a text
// line an earlier build cut inside a template is drawn as that build drew
// it.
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

// A line that stops inside a template shows the template closed, the parts
// it never reached as empty boxes; a line with a closer or separator of no
// template shows what stands before it, and its cursor stays there. Each is
// drawn dot for dot as the text it shows.
TEST_F(MprintUnplaced, ACutLineIsDrawnAsTheTextItShows) {
  struct Cut {
    const char *name;
    std::string text;
    std::string shown;
    u16 cursor;  // where a cursor at the text's end stands after the layout
  };
  const Cut cuts[] = {
      {"cut in the numerator", "A" FRAC OPEN "1", "A" FRAC OPEN "1" CLOSE OPEN CLOSE GEND, 5},
      {"cut in the empty numerator", FRAC OPEN, FRAC OPEN CLOSE OPEN CLOSE GEND, 3},
      {"cut in the denominator", "A" FRAC OPEN "3" CLOSE OPEN "4", "A" FRAC OPEN "3" CLOSE OPEN "4" CLOSE GEND, 8},
      {"cut in a root after a fraction", ROOT OPEN FRAC OPEN "1" CLOSE OPEN "4" CLOSE GEND,
       ROOT OPEN FRAC OPEN "1" CLOSE OPEN "4" CLOSE GEND CLOSE GEND, 12},
      {"typed text before the closers", "NEXT" CLOSE GEND, "NEXT", 4},
      {"closers first", CLOSE GEND "5", "", 0},
      {"a box boundary first", CLOSE OPEN "4" CLOSE GEND, "", 0},
      {"separator with no template", "1" SEP "2", "1", 1},
      {"the rest of a matrix", "NX1" SEP REND ROW SEP REND REND, "NX1", 3},
  };
  for (const Cut &c : cuts) {
    SCOPED_TRACE(c.name);
    for (u8 mode : {2, 1}) {
      SCOPED_TRACE(static_cast<int>(mode));
      std::vector<u8> shown(c.shown.begin(), c.shown.end());
      shown.resize(kMprTextMax + 2, 0);
      std::vector<u8> text(c.text.begin(), c.text.end());
      text.resize(kMprTextMax + 2, 0);
      LcdClearVram();
      u16 cursor = static_cast<u16>(c.shown.size());
      u8 h = 0, w = 0;
      MprintLayout(shown.data(), &cursor, 0, 16, mode, 1, &h, &w);
      const std::string want = ScreenPicture();
      LcdClearVram();
      cursor = static_cast<u16>(c.text.size());
      u8 h2 = 0, w2 = 0;
      MprintLayout(text.data(), &cursor, 0, 16, mode, 1, &h2, &w2);
      EXPECT_EQ(h2, h);
      if (mode == 1) {
        EXPECT_EQ(cursor, c.cursor);
      } else {
        EXPECT_EQ(ScreenPicture(), want);
      }
      u16 mw = 0;
      u8 mh = 0;
      EXPECT_EQ(MprintMeasure(text.data(), &mw, &mh), 1);
    }
  }
}

}  // namespace
