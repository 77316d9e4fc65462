// The shaded area of a test's graph, keyed from STAT's TEST menu and drawn
// with DRAW: the region whose probability is the p the test shows, at every
// bound a test reaches, up to the largest statistics and the critical value
// of 1E+99 that a p next to 0 gives. A p below what a dot can show draws the
// curve alone; a p of 1 shades the whole curve. Each picture is compared
// with one of the same curve whose bound lies well inside the numbers the
// graph turns into dots.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/apps_stat_fixture.h"

namespace {

constexpr char kZTest1[] = "F3 F1 F1";  // TEST Z 1-S
constexpr char kTTest1[] = "F3 F2 F1";  // TEST t 1-S
constexpr char kFTest2[] = "F3 F4";     // TEST F

class StatShade : public StatApp {};

// The graph above the F-key row after the command's parameters and DRAW;
// back to the list editor afterwards.
std::string Drawn(const char *command, const std::string &keys) {
  EXPECT_TRUE(CalcPress(command));
  EXPECT_TRUE(CalcPress(keys + " DOWN F6"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << keys << "\n" << CalcScreenText();
  const std::string picture = CalcScreenPicture().substr(0, 56 * 129);
  EXPECT_TRUE(CalcPress("EXIT EXIT"));
  return picture;
}

// 1-Sample Z, Variable: the condition's key (F1 not equal, F2 <, F3 >),
// mu0 0, sigma 1, the mean typed, n 1.
std::string ZKeys(const char *cond, const char *mean) {
  return std::string("F2 DOWN ") + cond + " DOWN 0 EXE 1 EXE " + mean + " EXE 1 EXE";
}
// 1-Sample t, Variable: mu0 0, the mean, sx 1, n 2.
std::string TKeys(const char *cond, const char *mean) {
  return std::string("F2 DOWN ") + cond + " DOWN 0 EXE " + mean + " EXE 1 EXE 2 EXE";
}
// 2-Sample F, Variable: the condition, x1sigma, n1 30, x2sigma, n2 30.
std::string FKeys(const char *cond, const char *s1, const char *s2) {
  return std::string("F2 DOWN ") + cond + " DOWN " + s1 + " EXE 3 0 EXE " + s2 + " EXE 3 0 EXE";
}

struct ShadeCase {
  const char *what;
  const char *command;
  std::string keys;
  const char *likeCommand;  // the picture it must be
  std::string likeKeys;
};

TEST_F(StatShade, TheShadedAreaIsTheRegionOfTheShownP) {
  // The references: a bound of 1E+98 lies beyond the window on its side.
  const std::string zNone = ZKeys("F3", "1 EXP 9 8"), zAll = ZKeys("F2", "1 EXP 9 8");
  const std::string tNone = TKeys("F3", "1 EXP 9 8"), tAll = TKeys("F2", "1 EXP 9 8");
  const ShadeCase cases[] = {
      // z = 9E+98, p = 0 for "not equal" and ">", 1 for "<".
      {"Z != at 9E+98", kZTest1, ZKeys("F1", "9 EXP 9 8"), kZTest1, zNone},
      {"Z > at 9E+98", kZTest1, ZKeys("F3", "9 EXP 9 8"), kZTest1, zNone},
      {"Z < at 9E+98", kZTest1, ZKeys("F2", "9 EXP 9 8"), kZTest1, zAll},
      {"Z != at -9E+98", kZTest1, ZKeys("F1", "(-) 9 EXP 9 8"), kZTest1, zNone},
      {"Z < at -9E+98", kZTest1, ZKeys("F2", "(-) 9 EXP 9 8"), kZTest1, zNone},
      {"Z > at -9E+98", kZTest1, ZKeys("F3", "(-) 9 EXP 9 8"), kZTest1, zAll},
      {"Z != at 9.99E+99", kZTest1, ZKeys("F1", "9 . 9 9 EXP 9 9"), kZTest1, zNone},
      {"Z < at 9.99E+99", kZTest1, ZKeys("F2", "9 . 9 9 EXP 9 9"), kZTest1, zAll},
      // z = 37: p near 1E-300, both tails off the window.
      {"Z != at 37", kZTest1, ZKeys("F1", "3 7"), kZTest1, zNone},
      {"Z < at 37", kZTest1, ZKeys("F2", "3 7"), kZTest1, zAll},
      // t = 1.27E+99 with 1 degree of freedom.
      {"t != at 9E+98", kTTest1, TKeys("F1", "9 EXP 9 8"), kTTest1, tNone},
      {"t > at 9E+98", kTTest1, TKeys("F3", "9 EXP 9 8"), kTTest1, tNone},
      {"t < at 9E+98", kTTest1, TKeys("F2", "9 EXP 9 8"), kTTest1, tAll},
      // F = 1/36 with 29 and 29 degrees of freedom, p = 1.0184E-15: the
      // critical value on the other side is 1E+99; its mirror F = 36.
      {"F != of 1 and 6", kFTest2, FKeys("F1", "1", "6"), kFTest2, FKeys("F1", "6", "1")},
      {"F != of 6 and 1", kFTest2, FKeys("F1", "6", "1"), kFTest2, FKeys("F3", "6", "1")},
      {"F < of 1 and 6 against F > of 6 and 1", kFTest2, FKeys("F2", "1", "6"), kFTest2, FKeys("F3", "6", "1")},
  };
  // The references themselves: the curve alone and the curve shaded whole.
  ASSERT_NE(Drawn(kZTest1, zNone), Drawn(kZTest1, zAll));
  ASSERT_NE(Drawn(kTTest1, tNone), Drawn(kTTest1, tAll));
  ASSERT_NE(Drawn(kFTest2, FKeys("F3", "6", "1")), Drawn(kFTest2, FKeys("F2", "6", "1")));
  for (const ShadeCase &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string like = Drawn(c.likeCommand, c.likeKeys);
    const std::string got = Drawn(c.command, c.keys);
    EXPECT_EQ(got, like) << "drawn\n" << got << "\nexpected\n" << like;
  }
}

}  // namespace
