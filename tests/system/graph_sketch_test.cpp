// The sketch keys and pictures of the graph screen keyed as a user: a circle
// and a vertical line drawn with the pointer, the inverse graph, Cls, and a
// picture stored and recalled over the cleared graph; from GRAPH's own list
// the pen, the dots (set, cleared, toggled) and text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/system/graph_testapp.h"

namespace {

using gapp::kSel;
using gapp::kY;

using gapp::Rep;

using SketchScreen = gapp::GraphKeysTest;

TEST_F(SketchScreen, CircleLineAndPictures) {
  Open({{kY, kSel, 2, "X-5"}});
  // A circle round the origin through (1, 0): radius 10 dots.
  ASSERT_TRUE(CalcPress("F4 F6 F2 EXE " + Rep("RIGHT", 10) + " EXE EXIT"));
  EXPECT_TRUE(OnList()) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));  // the drawn graph is shown as it was left
  EXPECT_TRUE(CalcDot(64, 22)) << CalcScreenPicture();
  EXPECT_TRUE(CalcDot(54, 32));
  // A vertical line five dots right of the centre.
  ASSERT_TRUE(CalcPress("F4 F6 F3 " + Rep("RIGHT", 5) + " EXE"));
  EXPECT_TRUE(CalcDot(69, 5));
  // Stored as picture 2, then Cls: the sketch is gone.
  ASSERT_TRUE(CalcPress("EXIT EXE"));
  const std::string sketched = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("OPTN F1 F1"));
  EXPECT_TRUE(CalcScreenHas("Pict")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("2 EXE"));
  ASSERT_TRUE(CalcPress("F4 F1"));
  EXPECT_FALSE(CalcDot(69, 5));
  EXPECT_NE(CalcScreenPicture(), sketched);
  EXPECT_TRUE(CalcDot(124, 22));  // y = x - 5 at x = 6 is drawn again
  // Recalled: laid over the graph, the sketch is back as it was.
  ASSERT_TRUE(CalcPress("OPTN F1 F2 2 EXE"));
  EXPECT_EQ(CalcScreenPicture(), sketched);
}

TEST_F(SketchScreen, InverseGraph) {
  Open({{kY, kSel, 2, "X^2-2"}});
  EXPECT_FALSE(CalcDot(54, 22));
  ASSERT_TRUE(CalcPress("F4 F4"));
  EXPECT_TRUE(CalcDot(54, 22)) << CalcScreenPicture();  // (-1, 1): x = y^2 - 2
  EXPECT_TRUE(CalcDot(54, 42));                         // (-1, -1) of the graph itself
}

}  // namespace

namespace {

// GRAPH from the main menu with Y1 = 3 drawn (a line along the top rows).
class SketchFromGraph : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress("RIGHT RIGHT RIGHT EXE"));
    ASSERT_EQ(CalcTitle(), "@GRAPH");
    ASSERT_TRUE(CalcPress("3 EXE F6"));
  }
};

// The pointer starts at dot (64, 32); these moves take it to (x, y).
std::string MoveTo(int x, int y) {
  return (x < 64 ? Rep("LEFT", 64 - x) : Rep("RIGHT", x - 64)) + " " + (y < 32 ? Rep("UP", 32 - y) : Rep("DOWN", y - 32));
}

// The pen, the dot toggle and the plain dots of SKTCH: each leaves its dots
// where the pointer went and no others; left with EXIT and drawn again
// from the list, the sketch is part of the graph.
TEST_F(SketchFromGraph, PenAndDotsWhereThePointerWent) {
  const struct {
    const char *what;
    std::string keys;
    std::vector<std::pair<int, int>> lit, dark;
  } cases[] = {
      // Pen down at (77, 25), five right and four down, up, three right.
      {"pen", "F4 F6 F5 " + MoveTo(77, 25) + " EXE " + Rep("RIGHT", 5) + " " + Rep("DOWN", 4) + " EXE " + Rep("RIGHT", 3),
       {{77, 25}, {79, 25}, {82, 25}, {82, 27}, {82, 29}},
       {{76, 25}, {77, 24}, {81, 26}, {83, 29}, {85, 29}}},
      // Toggled on at (77, 40), on and off again at (78, 40), on at (79, 40).
      {"toggle", "F4 F5 F3 " + MoveTo(77, 40) + " EXE RIGHT EXE EXE RIGHT EXE", {{77, 40}, {79, 40}}, {{78, 40}, {80, 40}}},
      // Plot at (90, 45) and (92, 45), plot off at (92, 45).
      {"plot", "F4 F5 F1 " + MoveTo(90, 45) + " EXE RIGHT RIGHT EXE EXIT F6 F4 F5 F2 " + MoveTo(92, 45) + " EXE",
       {{90, 45}},
       {{91, 45}, {92, 45}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CalcPress(c.keys));
    ASSERT_TRUE(CalcPress("EXIT"));
    ASSERT_EQ(CalcRow(1).rfind("Graph Func", 0), 0u) << CalcScreenText();
    ASSERT_TRUE(CalcPress("F6"));
    for (const auto &[x, y] : c.lit) EXPECT_TRUE(CalcDot(x, y)) << x << "," << y << "\n" << CalcScreenPicture();
    for (const auto &[x, y] : c.dark) EXPECT_FALSE(CalcDot(x, y)) << x << "," << y << "\n" << CalcScreenPicture();
  }
}

// Text: typed characters in the small font from the pointer on, the pointer
// moving behind each; X,θ,T types the graph's variable.
TEST_F(SketchFromGraph, TextWhereThePointerStands) {
  ASSERT_TRUE(CalcPress("F4 F6 F6 F1 " + MoveTo(20, 14) + " A B 1 XtT EXIT"));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(gapp::MiniText(20, 14, 60), "AB1X") << CalcScreenPicture();
  EXPECT_FALSE(CalcDot(19, 14));
}

}  // namespace
