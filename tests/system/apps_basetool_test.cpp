// The hidden number-base tool as a user opens it: GRAPH's Y7 holding the
// access text (stored and selected with EXE), EXE on the list, a value
// typed and shown in the bases; its settings pop-up (SHIFT MENU) with the
// figures and the digit grouping set on its F-keys, and its boxes drawn
// inside their frames.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"
#include "tests/support/keyrow.h"

namespace {

class BaseTool : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress("4"));
    ASSERT_EQ(CalcTitle(), "@GRAPH");
    ASSERT_TRUE(CalcPress("DOWN DOWN DOWN DOWN DOWN DOWN V A N T U EXE"));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcRow(1), "[Dec]") << CalcScreenText();
  }
  // The value row, right-aligned on row 3.
  static std::string Value() {
    const std::string row = CalcRow(3);
    const size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? "" : row.substr(first);
  }
  // Columns 3-19 of a text row, the inside of a pop-up's frame.
  static std::string Inside(int row) {
    std::string text = CalcRow(row);
    text = text.size() > 2 ? text.substr(2, 17) : "";
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // Success when the pop-up window of size 3 or 4 (frame dots 9..117 across,
  // top row `top` to dot row 43) has its frame whole, and nothing shows
  // beside it on the text rows from `first` to 5.
  static testing::AssertionResult FrameWhole(int top, int first) {
    for (int y = top; y <= 43; ++y) {
      if (!CalcDot(9, y) || !CalcDot(117, y))
        return testing::AssertionFailure() << "frame broken at row " << y << "\n" << CalcScreenPicture();
    }
    for (int x = 9; x <= 117; ++x) {
      if (!CalcDot(x, top) || !CalcDot(x, 43))
        return testing::AssertionFailure() << "frame broken at column " << x << "\n" << CalcScreenPicture();
    }
    for (int y = 8 * (first - 1); y < 40; ++y) {
      for (int x : {0, 1, 2, 3, 4, 5, 6, 7, 119, 120, 121, 122, 123, 124, 125, 126, 127}) {
        if (CalcDot(x, y))
          return testing::AssertionFailure() << "a dot beside the frame at " << x << "," << y << "\n"
                                             << CalcScreenPicture();
      }
    }
    return testing::AssertionSuccess();
  }
};

// 255 EXE, figures 8 (F5 Fig), hexadecimal (F2), then SHIFT MENU: the settings
// pop-up's keys Auto, Fig, NoSpc and Space set the figures back to
// automatic, choose the figures, turn the grouping off and choose it
// ("Space[3-16]", a number outside refused with Argument ERROR).
TEST_F(BaseTool, SettingsKeysSetFiguresAndGrouping) {
  // The tool's own row: Dec, Hex, Bin, Oct and Fig, the figure box.
  EXPECT_TRUE(CalcKeyRowShows({353, 354, 355, 356, 462, 0}));
  ASSERT_TRUE(CalcPress("2 5 5 EXE"));
  EXPECT_EQ(Value(), "255");
  EXPECT_TRUE(CalcKeyRowShows({353, 354, 355, 356, 462, 0}));
  ASSERT_TRUE(CalcPress("F5 8 EXE F2"));
  EXPECT_EQ(Value(), "000000FF") << CalcScreenText();
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_TRUE(CalcKeyRowShows({492, 462, 463, 464, 0, 0}));
  EXPECT_EQ(Inside(3), "Figure  :Fig8") << CalcScreenText();
  EXPECT_EQ(Inside(4), "Space   :OFF");
  EXPECT_TRUE(FrameWhole(11, 3));
  // F5 and F6 have no action.
  EXPECT_TRUE(CalcKeysLeaveScreen(CalcScreenPicture(), {"F5", "F6"}));
  struct Step {
    const char *keys;
    const char *figure, *space;
  };
  const Step steps[] = {
      {"F1", "Figure  :Auto", "Space   :OFF"},
      {"F2 1 6 EXE", "Figure  :Fig16", "Space   :OFF"},
      {"F2 1 7 EXE EXIT", "Figure  :Fig16", "Space   :OFF"},  // refused
      {"F4 4 EXE", "Figure  :Fig16", "Space   :4Char"},
      {"F4 2 EXE EXIT", "Figure  :Fig16", "Space   :4Char"},  // refused
      {"F4 1 6 EXE", "Figure  :Fig16", "Space   :16Char"},
      {"F3", "Figure  :Fig16", "Space   :OFF"},
      {"F2 8 EXE F4 4 EXE", "Figure  :Fig8", "Space   :4Char"},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.keys);
    if (std::string(s.keys).find("EXIT") != std::string::npos) {
      // The refused number's box first.
      const std::string keys = s.keys;
      ASSERT_TRUE(CalcPress(keys.substr(0, keys.size() - 5)));
      EXPECT_TRUE(CalcScreenHas("Argument ERROR")) << CalcScreenText();
      ASSERT_TRUE(CalcPress("EXIT"));
    } else {
      ASSERT_TRUE(CalcPress(s.keys));
    }
    EXPECT_EQ(Inside(3), s.figure) << CalcScreenText();
    EXPECT_EQ(Inside(4), s.space);
    EXPECT_TRUE(FrameWhole(11, 3));
  }
  // The choice box inside its frame.
  ASSERT_TRUE(CalcPress("F4"));
  EXPECT_EQ(Inside(2), "Select") << CalcScreenText();
  EXPECT_EQ(Inside(3), "Digits Space");
  EXPECT_EQ(Inside(5).substr(0, 12), "Space[3-16]:");
  EXPECT_TRUE(FrameWhole(3, 2));
  ASSERT_TRUE(CalcPress("EXIT"));
  // EXIT: the value with 8 figures in groups of 4.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(Value(), "0000 00FF") << CalcScreenText();
  // Automatic figures, no grouping: a 0 in front of F alone.
  ASSERT_TRUE(CalcPress("SHIFT MENU F1 F3 EXIT"));
  EXPECT_EQ(Value(), "0FF") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Graph Func:Y=") << CalcScreenText();
}

// The figure box (F5) over a shown value stays inside its frame, and the
// settings pop-up opens from the input line as well.
TEST_F(BaseTool, BoxesStayInsideTheirFrames) {
  ASSERT_TRUE(CalcPress("2 5 5 EXE F5"));
  EXPECT_EQ(Inside(2), "Display Figure") << CalcScreenText();
  EXPECT_EQ(Inside(3), "Now: Automatic");
  EXPECT_EQ(Inside(5).substr(0, 14), "[Auto:0/1-16]>");
  EXPECT_TRUE(FrameWhole(3, 2));
  ASSERT_TRUE(CalcPress("1 7 EXE"));
  EXPECT_TRUE(CalcScreenHas("Argument ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT F5"));
  EXPECT_EQ(Inside(3), "Now: Automatic") << CalcScreenText();
  ASSERT_TRUE(CalcPress("1 EXE F5"));
  EXPECT_EQ(Inside(3), "Now: 1 Figure") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  // Back on the input line: the settings from there.
  ASSERT_TRUE(CalcPress("LEFT SHIFT MENU"));
  EXPECT_EQ(Inside(3), "Figure  :Fig1") << CalcScreenText();
  EXPECT_TRUE(FrameWhole(11, 3));
  ASSERT_TRUE(CalcPress("F1 EXIT"));
  ASSERT_TRUE(CalcPress("EXE F2"));
  EXPECT_EQ(Value(), "0FF") << CalcScreenText();
}

}  // namespace
