// The menu groups and menu-key masks of the applications' screens as a
// user meets them: each menu key opens the row its screen uses, or none.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/keyrow.h"

namespace {

class AppMenus : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
  static std::string Screen() { return "\n" + CalcScreenPicture(); }
};

constexpr std::array<int, 6> kShiftTools = {0, 559, 560, 561, 0, 0};

// The parameters of a test, an interval or a distribution: SHIFT shows the
// graph tools, whose V-WIN opens the View Window; SHIFT again gives the
// row's own keys back.
TEST_F(AppMenus, StatParameterScreensOpenTheShiftRow) {
  const struct {
    const char *keys;  // from the list editor
    const char *title;
    std::array<int, 6> row;  // the first row's keys
  } kScreens[] = {
      {"F3 F1 F1", "1-Sample ZTest", {162, 767, 0, 0, 0, 0}},
      {"F4 F1 F1", "1-Sample ZInterval", {162, 767, 0, 0, 0, 0}},
      {"F5 F1 F2", "Normal C.D", {-1, -1, -1, -1, -1, -1}},
  };
  ASSERT_TRUE(CalcPress("2"));
  for (const auto &s : kScreens) {
    SCOPED_TRACE(s.title);
    ASSERT_TRUE(CalcPress(s.keys));
    ASSERT_EQ(CalcRow(1), s.title) << CalcScreenText();
    const std::string screen = CalcScreenPicture();
    EXPECT_TRUE(CalcKeyRowShows(s.row));
    ASSERT_TRUE(CalcPress("SHIFT"));
    EXPECT_TRUE(CalcKeyRowShows(kShiftTools));
    ASSERT_TRUE(CalcPress("SHIFT"));
    EXPECT_EQ(CalcScreenPicture(), screen);
    ASSERT_TRUE(CalcPress("SHIFT F3"));
    EXPECT_EQ(CalcRow(1), "View Window") << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcScreenPicture(), screen);
    // Down the rows and back: the first row's keys again.
    ASSERT_TRUE(CalcPress("DOWN DOWN UP UP"));
    EXPECT_EQ(CalcScreenPicture(), screen);
    ASSERT_TRUE(CalcPress("SHIFT EXIT"));  // back to the lists
  }
}

}  // namespace
