// DYNA as a user meets it: a built-in form chosen, the coefficient screen,
// the animation played to its pause screen, and Stop&Go stepped frame by
// frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "graph/dyna/dyna_play.h"
#include "graph/memory/gmem_func.h"
#include "kernel/keyqueue.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/keyrow.h"
#include "tests/system/graph_testapp.h"
#include "ui/setup.h"

namespace {

class DynaSystem : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress("5"));
    ASSERT_EQ(CalcTitle(), "@DYNA");
  }
};

TEST_F(DynaSystem, BuiltInFormPlaysToThePauseScreen) {
  EXPECT_EQ(CalcRow(1), "Dynamic Func:Y=") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F5"));  // B-IN
  EXPECT_EQ(CalcRow(1), "Y=AX+B") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(CalcRow(2).find("AX+B"), std::string::npos) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F4"));  // VAR: A and B, A moving
  EXPECT_EQ(CalcRow(1), "Y1=AX+B") << CalcScreenText();
  EXPECT_EQ(CalcRow(2).substr(0, 14), "Dynamic Var :A") << CalcScreenText();
  EXPECT_EQ(CalcRow(3), " A=0");
  EXPECT_EQ(CalcRow(4), " B=0");
  // B = 1, then the animation, which goes on until AC stops it at the
  // pause screen with the range.
  ASSERT_TRUE(CalcPress("DOWN 1 EXE"));
  EXPECT_EQ(CalcRow(4), " B=1");
  i32 col = 0, row = 0;
  ASSERT_TRUE(CalcKeyPosition("F6", &col, &row));
  ASSERT_TRUE(CalcPost(col, row));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
  EXPECT_EQ(CalcRow(4), " Start:1");
  EXPECT_EQ(CalcRow(5), " End  :5");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(2).substr(0, 14), "Dynamic Var :A");
}

TEST_F(DynaSystem, StopAndGoShowsOneFrameAKey) {
  ASSERT_TRUE(CalcPress("F5 EXE F4"));
  // Locus Off: each frame shows its own line alone.
  ASSERT_TRUE(CalcSetupChoose("Locus", "F2"));
  // SPEED: Stop&Go.
  ASSERT_TRUE(CalcPress("F3 F1 EXE"));
  ASSERT_TRUE(CalcPress("F6"));
  // Frame 0: Y = X (A = 1, B = 0) through (0.5, 0.5), not (0.5, 1).
  EXPECT_TRUE(CalcDot(69, 27));
  EXPECT_FALSE(CalcDot(69, 22));
  ASSERT_TRUE(CalcPress("EXE"));
  // Frame 1: Y = 2X through (0.5, 1).
  EXPECT_TRUE(CalcDot(69, 22));
  EXPECT_FALSE(CalcDot(69, 27));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
}

// STO on the pause screen keeps the animation; after the function is gone,
// RCL brings it back and plays the stored frames.
TEST_F(DynaSystem, StoredAnimationIsRecalled) {
  ASSERT_TRUE(CalcPress("F5 EXE F4"));
  ASSERT_TRUE(CalcSetupChoose("Locus", "F2"));  // each frame its own line alone
  ASSERT_TRUE(CalcPress("F3 F1 EXE"));  // Stop&Go
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcDot(69, 27));
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F5"));
  EXPECT_TRUE(CalcScreenHas("Store In")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
  // Back to the list; the function deleted.
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_TRUE(CalcPress("F2 F1"));
  EXPECT_FALSE(CalcScreenHas("AX+B")) << CalcScreenText();
  // RCL plays the stored first frame at once.
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcDot(69, 27));
  EXPECT_FALSE(CalcDot(69, 22));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(CalcDot(69, 22));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_TRUE(CalcScreenHas("AX+B")) << CalcScreenText();
}

// Dynamic Type Stop: ten forward-and-back passes over five frames, then the
// pause screen. Each frame waits one 250 ms sleep at Fast, two at Normal,
// three at Slow; a speed chosen on the pause screen replays the same frames.
TEST_F(DynaSystem, TenCyclesAtEachSpeed) {
  ASSERT_TRUE(CalcPress("F5 EXE DOWN F5 DOWN EXE"));  // Y=AX+B and Y=A(X-B)^2+C
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_EQ(CalcRow(1).substr(0, 16), "Dynamic Type:Cnt") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_EQ(CalcRow(1).substr(0, 17), "Dynamic Type:Stop") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT F4"));
  ASSERT_TRUE(CalcPress("F3 F4 EXE"));  // Fast
  DynaPlayStats *stats = DynaStats();
  *stats = DynaPlayStats{};
  ASSERT_TRUE(CalcPress("F6", 60000));
  ASSERT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
  EXPECT_EQ(stats->framesComputed, 5u);
  EXPECT_EQ(stats->framesShown, 100u);
  EXPECT_EQ(stats->sleeps, 100u);
  struct Case {
    const char *key;
    u32 sleepsPerFrame;
  } cases[] = {{"F3", 2}, {"F2", 3}, {"F4", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    *stats = DynaPlayStats{};
    ASSERT_TRUE(CalcPress(c.key, 60000));
    ASSERT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
    EXPECT_EQ(stats->framesComputed, 0u);
    EXPECT_EQ(stats->framesShown, 100u);
    EXPECT_EQ(stats->sleeps, 100u * c.sleepsPerFrame);
  }
}

TEST_F(DynaSystem, NothingSelectedAndNoCoefficient) {
  ASSERT_TRUE(CalcPress("F4"));
  EXPECT_TRUE(CalcScreenHas("ERROR")) << CalcScreenText();
}

// A View Window changed between two runs: the frames are drawn again in the
// new window, not shown as they were made in the old one.
TEST_F(DynaSystem, FramesFollowAChangedViewWindow) {
  ASSERT_TRUE(CalcPress("F5 EXE F4"));
  ASSERT_TRUE(CalcSetupChoose("Locus", "F2"));  // each frame its own line alone
  ASSERT_TRUE(CalcPress("F3 F1 EXE"));  // Stop&Go
  ASSERT_TRUE(CalcPress("F6"));
  // Frame 0, Y = X on the initial window: through (0.5, 0.5).
  EXPECT_TRUE(CalcDot(69, 27));
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(CalcRow(2).substr(0, 14), "Dynamic Var :A") << CalcScreenText();
  // SHIFT F3, STD (-10..10 both ways), EXIT.
  ASSERT_TRUE(CalcPress("SHIFT F3 F3 EXIT"));
  EXPECT_EQ(CalcRow(2).substr(0, 14), "Dynamic Var :A") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));
  // Y = X on the standard window: 12 dots right of the middle is x 1.9,
  // 6 dots up is y 1.9; (0.5, 0.5) of the old window is off the line.
  EXPECT_FALSE(CalcDot(69, 27)) << CalcScreenPicture();
  EXPECT_TRUE(CalcDotNear(76, 26)) << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT"));
}

// The View Window left unchanged: F6 still plays, from the frames already
// made.
TEST_F(DynaSystem, UnchangedViewWindowKeepsTheFrames) {
  ASSERT_TRUE(CalcPress("F5 EXE F4"));
  ASSERT_TRUE(CalcPress("F3 F1 EXE"));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcDot(69, 27));
  ASSERT_TRUE(CalcPress("EXIT EXIT SHIFT F3 EXIT F6"));
  EXPECT_TRUE(CalcDot(69, 27)) << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT"));
}

}  // namespace

namespace {

// Y=AX+B from the built-in forms, B = 1, Stop&Go: the coefficient screen
// ready to play frame by frame.
testing::AssertionResult StopAndGoReady() {
  if (auto r = CalcPress("F5 EXE F4 DOWN 1 EXE"); !r) return r;
  if (auto r = CalcPress("F3 F1 EXE"); !r) return r;
  if (CalcRow(2).substr(0, 14) != "Dynamic Var :A") return testing::AssertionFailure() << CalcScreenText();
  return testing::AssertionSuccess();
}

// Each frame shows the moving coefficient's value on its bottom row; a
// frame that waits for a key shows no keys of the screen below.
TEST_F(DynaSystem, FramesShowTheMovingValue) {
  ASSERT_TRUE(StopAndGoReady());
  ASSERT_TRUE(CalcPress("F6"));
  const char *const kValues[] = {"1", "2", "3", "4", "5", "5", "4", "3", "2", "1", "1", "2"};
  for (const char *v : kValues) {
    SCOPED_TRACE(v);
    EXPECT_EQ(CalcRow(8), std::string(" A=") + v) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXE"));
  }
  // The F-keys are blank and do nothing: the frame stays as it is.
  for (int k = 0; k < 6; ++k) EXPECT_STREQ(HostFkeyLabelText(static_cast<u32>(k)), "") << "F" << k + 1;
  const std::string frame = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("F1 F2 F3 F4 F5 F6"));
  EXPECT_EQ(CalcScreenPicture(), frame);
  EXPECT_EQ(CalcRow(8), " A=3");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
  // Graph Func Off: no value, the graph keeps the bottom row.
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(CalcSetupChoose("Graph Func", "F2"));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcRow(8).find("A="), std::string::npos) << CalcScreenText();
  EXPECT_TRUE(CalcDot(64, 60)) << CalcScreenPicture();  // the y axis
  ASSERT_TRUE(CalcPress("EXIT"));
}

// The first frame of Stop&Go: the coefficient screen's keys are not shown
// over it.
TEST_F(DynaSystem, StopAndGoFirstFrameHasNoKeysOfTheScreenBelow) {
  ASSERT_TRUE(StopAndGoReady());
  EXPECT_STREQ(HostFkeyLabelText(0), "SEL");
  ASSERT_TRUE(CalcPress("F6"));
  for (int k = 0; k < 6; ++k) EXPECT_STREQ(HostFkeyLabelText(static_cast<u32>(k)), "") << "F" << k + 1;
  // Nothing but the value on the bottom row.
  for (int x = 36; x < 128; ++x)
    for (int y = 56; y < 64; ++y) ASSERT_FALSE(CalcDot(x, y)) << x << "," << y << "\n" << CalcScreenPicture();
  // SHIFT F3 opens nothing over the frame; EXE goes on.
  const std::string frame = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcScreenPicture(), frame);
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcRow(8), " A=2");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
}

// While frames play on their own only AC stops them (EXIT and MENU are
// not read); a frame waiting for a key takes EXIT to the pause screen and
// MENU to the main menu.
TEST_F(DynaSystem, KeysThatStopTheAnimation) {
  ASSERT_TRUE(CalcPress("F5 EXE F4"));
  i32 col = 0, row = 0;
  ASSERT_TRUE(CalcKeyPosition("F6", &col, &row));
  ASSERT_TRUE(CalcPost(col, row));
  EXPECT_FALSE(CalcWaitIdle(300));  // playing
  for (const char *name : {"EXIT", "MENU"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(CalcKeyPosition(name, &col, &row));
    ASSERT_TRUE(CalcPost(col, row));
    EXPECT_FALSE(CalcWaitIdle(300));  // still playing
  }
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
  // Stop&Go: EXIT stops at the pause screen, MENU leaves for the main menu.
  ASSERT_TRUE(CalcPress("EXIT F3 F1 EXE F6 EXIT"));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT F6 EXE"));
  EXPECT_EQ(CalcRow(8), " A=2") << CalcScreenText();
  ASSERT_TRUE(CalcPress("MENU"));
  EXPECT_TRUE(CalcMainMenuShown());
  // DYNA again: the frame goes on where it was left.
  ASSERT_TRUE(CalcPress("5"));
  EXPECT_EQ(CalcRow(8), " A=2") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcRow(8), " A=3") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
}

// TYPE's conv page turns the function under the cursor into Y= or one of
// the inequalities, and the list's own keys come back.
TEST_F(DynaSystem, ConversionPageSetsTheFunctionType) {
  ASSERT_TRUE(CalcPress("F5 EXE"));
  ASSERT_EQ(GmemReadFuncType(1), kGraphFuncY);
  ASSERT_TRUE(CalcPress("F3"));
  EXPECT_TRUE(CalcKeyRowShows({61, 62, 63, 106, 0, 0}));  // Y= r= Parm conv
  ASSERT_TRUE(CalcPress("F4"));
  EXPECT_TRUE(CalcKeyRowShows({127, 128, 129, 130, 131, 0}));  // >Y= >Y> >Y< >Y>= >Y<=
  struct Case {
    const char *key;
    u16 type;
  } const cases[] = {{"F2", 408}, {"F3", 392}, {"F4", 440}, {"F5", 424}, {"F1", 264}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(CalcPress(c.key));
    EXPECT_EQ(GmemReadFuncType(1), c.type);
    EXPECT_TRUE(CalcKeyRowShows({55, 56, 57, 341, 342, 70}));
    ASSERT_TRUE(CalcPress("F3 F4"));
  }
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_NE(CalcRow(2).find("AX+B"), std::string::npos) << CalcScreenText();
}

// The frames are shown as the graph screen shows a graph, by the SET UP
// items changed in DYNA's SET UP: the axis letters with Label On, the grid
// with Grid On, the axes with Axes On.
TEST_F(DynaSystem, FramesFollowTheSetUpOfTheGraphScreen) {
  ASSERT_TRUE(StopAndGoReady());
  struct Case {
    const char *row, *key;
    bool letters, grid, axes;
  } const cases[] = {
      {"Grid", "F2", false, false, true},
      {"Label", "F1", true, false, true},  {"Label", "F2", false, false, true},
      {"Grid", "F1", false, true, true},   {"Axes", "F2", false, true, false},
      {"Axes", "F1", false, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.key);
    ASSERT_TRUE(CalcSetupChoose(c.row, c.key));
    ASSERT_TRUE(CalcPress("F6"));
    EXPECT_EQ(CalcRow(8), " A=1");
    // The letters are read where no grid dot stands beside them.
    if (std::string(c.row) == "Label") {
      EXPECT_EQ(gapp::MiniText(1, 17, 6), c.letters ? "Y" : "") << CalcScreenPicture();
      EXPECT_EQ(gapp::MiniText(124, 43, 128), c.letters ? "X" : "") << CalcScreenPicture();
    }
    EXPECT_EQ(CalcDot(4, 12), c.grid) << CalcScreenPicture();  // a grid dot far from both axes
    // The y axis, below where the lines of the locus cross it.
    EXPECT_EQ(CalcDot(64, 50), c.axes) << CalcScreenPicture();
    ASSERT_TRUE(CalcPress("EXIT EXIT"));
  }
}

// Locus Off keeps Draw Type as SET UP has it: Plot draws the points
// alone, each on the connected line; with Locus On a run draws connected
// and SET UP's Draw Type reads Con again.
TEST_F(DynaSystem, DrawTypePlotWithLocusOff) {
  ASSERT_TRUE(StopAndGoReady());
  ASSERT_TRUE(CalcSetupChoose("Grid", "F2"));
  // The second frame (A = 2: two dots up a column) connected.
  ASSERT_TRUE(CalcPress("F6 EXE"));
  ASSERT_EQ(CalcRow(8), " A=2");
  const std::string connected = CalcScreenPicture().substr(8 * 129, 48 * 129);
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_TRUE(CalcSetupChoose("Locus", "F2"));
  ASSERT_TRUE(CalcSetupChoose("Draw Type", "F2"));
  ASSERT_TRUE(CalcPress("F6 EXE"));
  const std::string plotted = CalcScreenPicture().substr(8 * 129, 48 * 129);
  EXPECT_EQ(SetupGetItem(kSetupDrawType), 1);
  EXPECT_LT(std::count(plotted.begin(), plotted.end(), '#') + 20, std::count(connected.begin(), connected.end(), '#'));
  for (size_t i = 0; i < plotted.size(); ++i) {
    if (plotted[i] == '#') {
      ASSERT_EQ(connected[i], '#') << i;
    }
  }
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  // Locus On: the run draws connected and puts Draw Type back to Con.
  ASSERT_TRUE(CalcSetupChoose("Locus", "F1"));
  ASSERT_TRUE(CalcPress("F6 EXE"));
  EXPECT_EQ(CalcScreenPicture().substr(8 * 129, 48 * 129), connected);
  EXPECT_EQ(SetupGetItem(kSetupDrawType), 0);
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
}

// The picture chosen as Background stays under every frame: Y = -2 drawn in
// GRAPH and stored as picture 1, then chosen in DYNA's SET UP.
TEST_F(DynaSystem, BackgroundPictureUnderTheFrames) {
  ASSERT_TRUE(CalcPress("MENU 4"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  ASSERT_TRUE(CalcPress("(-) 2 EXE F6"));
  EXPECT_TRUE(CalcDot(10, 52)) << CalcScreenPicture();  // y = -2
  ASSERT_TRUE(CalcPress("OPTN F1 F1"));
  EXPECT_TRUE(CalcScreenHas("Pict[1~20]:")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("1 EXE EXIT"));
  ASSERT_TRUE(CalcPress("MENU 5"));
  ASSERT_EQ(CalcTitle(), "@DYNA");
  ASSERT_TRUE(StopAndGoReady());
  ASSERT_TRUE(CalcSetupChoose("Grid", "F2"));
  ASSERT_TRUE(CalcPress("F6"));
  // Y = X + 1 meets y = -2 at x = -3 (dot 34); far from it no dot.
  EXPECT_FALSE(CalcDot(10, 52)) << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_TRUE(CalcSetupChoose("Background", "F2 1 EXE"));
  EXPECT_EQ(SetupGetItem(kSetupBackground), 1);
  ASSERT_TRUE(CalcPress("F6"));
  for (const char *v : {"1", "2", "3"}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(CalcRow(8), std::string(" A=") + v);
    EXPECT_TRUE(CalcDot(10, 52)) << CalcScreenPicture();
    EXPECT_TRUE(CalcDot(120, 52));
    ASSERT_TRUE(CalcPress("EXE"));
  }
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
}

// The coefficient screen's first row names the selected function by the
// letter of its type, as the list does: r for polar, f for parametric.
TEST_F(DynaSystem, FunctionLineLetterFollowsItsType) {
  struct Case {
    const char *typeKeys;  // in GRAPH: TYPE and the type's key, then the formula
    const char *line;      // DYNA's first row on the coefficient screen
  };
  const Case cases[] = {
      {"F3 F2 A XtT EXE", "r1=A\xCE\xB8"},
      {"F3 F3 A XtT EXE XtT EXE", "f1="},
      {"F3 F1 A XtT EXE", "Y1=AX"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typeKeys);
    ASSERT_TRUE(CalcPress("MENU 4"));
    ASSERT_EQ(CalcTitle(), "@GRAPH");
    ASSERT_TRUE(CalcPress(c.typeKeys));
    ASSERT_TRUE(CalcPress("MENU 5"));
    ASSERT_EQ(CalcTitle(), "@DYNA");
    ASSERT_TRUE(CalcPress("F1 F4"));  // SEL on slot 1, then VAR
    EXPECT_EQ(CalcRow(1).substr(0, std::string(c.line).size()), c.line) << CalcScreenText();
    EXPECT_EQ(CalcRow(2).substr(0, 14), "Dynamic Var :A") << CalcScreenText();
    // Slot 1 emptied again for the next case.
    ASSERT_TRUE(CalcPress("EXIT DEL F1"));
  }
}

}  // namespace

namespace {

// The graph area of the screen (rows 0-55) as a text picture, and whether
// every dot set in `part` is set in `whole`.
std::string GraphArea() { return CalcScreenPicture().substr(0, 56 * 129); }
bool Covers(const std::string &whole, const std::string &part) {
  for (size_t i = 0; i < part.size(); ++i)
    if (part[i] == '#' && whole[i] != '#') return false;
  return true;
}

// Locus On (as a fresh calculator has it) leaves a trail: each frame shows
// its own line and the lines of the values before it, from Start, and none
// of a later value; the frames played back towards Start take the trail back
// with them. With Locus Off (DYNA's SET UP) each frame shows its own alone.
TEST_F(DynaSystem, LocusLeavesTheLineOfEveryFrame) {
  ASSERT_TRUE(StopAndGoReady());  // Y = AX + 1, A = 1..5
  ASSERT_TRUE(CalcSetupChoose("Locus", "F2"));
  ASSERT_TRUE(CalcPress("F6"));
  std::string alone[5];
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(CalcRow(8), " A=" + std::to_string(i + 1));
    alone[i] = GraphArea();
    ASSERT_TRUE(CalcPress("EXE"));
  }
  // Off: the first frame has none of the last one's steep line, nor the
  // last the first one's.
  EXPECT_FALSE(Covers(alone[0], alone[4]));
  EXPECT_FALSE(Covers(alone[4], alone[0]));
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_EQ(CalcRow(2).substr(0, 14), "Dynamic Var :A") << CalcScreenText();
  ASSERT_TRUE(CalcSetupChoose("Locus", "F1"));
  ASSERT_TRUE(CalcPress("F6"));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    ASSERT_EQ(CalcRow(8), " A=" + std::to_string(i + 1));
    const std::string frame = GraphArea();
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(Covers(frame, alone[k]), k <= i) << "line of A=" << k + 1 << "\n" << frame;
    ASSERT_TRUE(CalcPress("EXE"));
  }
  // The way back starts at End again; then A = 4 shows the trail up to 4.
  ASSERT_EQ(CalcRow(8), " A=5");
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcRow(8), " A=4");
  const std::string back = GraphArea();
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Covers(back, alone[k]), k <= 3) << "line of A=" << k + 1;
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
}

// SHIFT on a frame that waits for a key shows G<->T on F6 over the frame,
// and SHIFT F6 goes to the pause screen; there SHIFT shows the same row in
// place of the speed keys, and SHIFT F6 goes back to the frames, the first
// of them waiting for a key.
TEST_F(DynaSystem, ShiftRowOfTheFramesAndThePauseScreen) {
  const std::array<int, 6> kGraphTable = {0, 0, 0, 0, 0, 563};
  const std::array<int, 6> kSpeedKeys = {347, 348, 349, 350, 69, 0};
  ASSERT_TRUE(StopAndGoReady());
  ASSERT_TRUE(CalcPress("F6 EXE"));
  ASSERT_EQ(CalcRow(8), " A=2");
  const std::string frame = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kGraphTable));
  EXPECT_EQ(CalcScreenPicture().substr(0, 56 * 129), frame.substr(0, 56 * 129));
  // SHIFT again closes the row: the frame is whole again; the keys before
  // G<->T do nothing.
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_EQ(CalcScreenPicture(), frame);
  ASSERT_TRUE(CalcKeysLeaveScreen(frame, {"SHIFT F1", "SHIFT F2", "SHIFT F3", "SHIFT F4", "SHIFT F5"}));
  ASSERT_TRUE(CalcPress("SHIFT F6"));
  ASSERT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows(kSpeedKeys));
  const std::string pause = CalcScreenPicture();
  ASSERT_TRUE(CalcKeysLeaveScreen(pause, {"SHIFT F1", "SHIFT F2", "SHIFT F3", "SHIFT F4", "SHIFT F5", "OPTN", "VARS"}));
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kGraphTable));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting");
  // Back to the frames where they stopped, one a key.
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcRow(8), " A=2") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcRow(8), " A=3") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
  // The pause screen's own keys come back after SHIFT and EXIT.
  ASSERT_TRUE(CalcPress("SHIFT SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kSpeedKeys));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(2).substr(0, 14), "Dynamic Var :A") << CalcScreenText();

  // At Normal speed the frames play on their own until AC; SHIFT F6 on the
  // pause screen shows the frame they stopped at, waiting for a key, and
  // EXE plays on.
  ASSERT_TRUE(CalcPress("F3 F3 EXE"));
  i32 col = 0, row = 0;
  ASSERT_TRUE(CalcKeyPosition("F6", &col, &row));
  ASSERT_TRUE(CalcPost(col, row));
  EXPECT_FALSE(CalcWaitIdle(300));  // playing
  ASSERT_TRUE(CalcPress("AC"));
  ASSERT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
  ASSERT_TRUE(CalcPress("SHIFT F6"));
  const std::string stopped = CalcRow(8);
  EXPECT_EQ(stopped.substr(0, 3), " A=") << CalcScreenText();
  ASSERT_TRUE(CalcWaitIdle(300));  // waiting
  EXPECT_EQ(CalcRow(8), stopped);
  ASSERT_TRUE(CalcKeyPosition("EXE", &col, &row));
  ASSERT_TRUE(CalcPost(col, row));
  EXPECT_FALSE(CalcWaitIdle(300));  // playing again
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_EQ(CalcRow(2), "Dynamic Setting") << CalcScreenText();
}

}  // namespace

namespace {

constexpr std::array<int, 6> kListRoot = {55, 56, 57, 341, 342, 70};
constexpr std::array<int, 6> kFmemRow = {69, 70, 240, 241, 0, 0};
constexpr std::array<int, 6> kVarsRoot = {698, 565, 540, 541, 542, 6};
constexpr std::array<int, 6> kShiftTools = {0, 0, 560, 0, 0, 0};
constexpr std::array<int, 6> kVarRoot = {55, 972, 344, 0, 0, 346};
constexpr std::array<int, 6> kNoKeys = {0, 0, 0, 0, 0, 0};

// The function list opens the OPTN row of function memories, the VARS rows
// and the SHIFT row of graph tools; their keys type into the function's
// line, and the row goes back to the list's own once the line is stored.
TEST_F(DynaSystem, ListOpensTheFunctionMemoryVarsAndShiftRows) {
  const struct {
    const char *keys;
    std::array<int, 6> row;
  } kRows[] = {{"OPTN", kFmemRow}, {"VARS", kVarsRoot}, {"SHIFT", kShiftTools}};
  for (const auto &c : kRows) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(CalcPress(c.keys));
    EXPECT_TRUE(CalcKeyRowShows(c.row));
    ASSERT_TRUE(CalcPress(c.keys == std::string("SHIFT") ? "SHIFT" : "EXIT"));
    EXPECT_TRUE(CalcKeyRowShows(kListRoot));
  }
  // VARS V-Win X max, typed first, starts the line; A and X follow.
  ASSERT_TRUE(CalcPress("VARS F1 F1 F2"));
  EXPECT_TRUE(CalcKeyRowShows({622, 623, 624, 625, 0, 0})) << CalcScreenText();
  ASSERT_TRUE(CalcPress("+ A XtT EXE"));
  EXPECT_TRUE(CalcKeyRowShows(kListRoot));
  EXPECT_NE(CalcRow(2).find("Xmax+AX"), std::string::npos) << CalcScreenText();
  // The line kept as function memory 1 (OPTN STO while it is typed), then
  // fn from SEE's list starts slot 2 with it.
  ASSERT_TRUE(CalcPress("UP RIGHT OPTN F1 1 EXE EXIT EXE"));
  EXPECT_TRUE(CalcKeyRowShows(kListRoot));
  ASSERT_TRUE(CalcPress("OPTN F4"));
  EXPECT_TRUE(CalcScreenHas("Function Memory")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F3 1 EXE"));
  EXPECT_NE(CalcRow(3).find("fn1"), std::string::npos) << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows(kListRoot));
  // SHIFT's V-WIN opens the View Window.
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_TRUE(CalcScreenHas("View Window")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcKeyRowShows(kListRoot));
}

}  // namespace

namespace {

// The coefficient screen opens VARS (its keys type a number's token) and
// the SHIFT row, but not OPTN or the catalog; while a number is typed its
// own keys give way to a blank row. Its range and speed screens open no
// menu group; the list of built-in forms the SHIFT row alone.
TEST_F(DynaSystem, CoefficientScreenAndItsScreensOpenTheirRows) {
  ASSERT_TRUE(CalcPress("F5 EXE F4"));
  ASSERT_EQ(CalcRow(3), " A=0") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows(kVarRoot));
  const std::string screen = CalcScreenPicture();
  ASSERT_TRUE(CalcKeysLeaveScreen(screen, {"OPTN", "SHIFT 4", "SHIFT VARS"}));
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kShiftTools));
  ASSERT_TRUE(CalcPress("SHIFT VARS"));
  EXPECT_TRUE(CalcKeyRowShows(kVarsRoot));
  // VARS V-Win X min: A = Xmin of the initial window, under a blank row.
  ASSERT_TRUE(CalcPress("F1 F1 F1"));
  EXPECT_TRUE(CalcKeyRowShows(kNoKeys));
  EXPECT_EQ(CalcRow(3), " A=Xmin") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F1 F6 EXE"));
  EXPECT_EQ(CalcRow(3), " A=−6.3") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows(kVarRoot));
  EXPECT_EQ(CalcRow(2).substr(0, 14), "Dynamic Var :A");

  // SET and SPEED: every menu key leaves the screen as it is.
  for (const char *sub : {"F2", "F3"}) {
    SCOPED_TRACE(sub);
    ASSERT_TRUE(CalcPress(sub));
    const std::string shown = CalcScreenPicture();
    ASSERT_TRUE(CalcKeysLeaveScreen(shown, {"OPTN", "VARS", "SHIFT", "SHIFT VARS", "SHIFT 4"}));
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_TRUE(CalcKeyRowShows(kVarRoot));
  }

  // The built-in forms: SEL on F1; SHIFT's V-WIN and SET UP open.
  ASSERT_TRUE(CalcPress("EXIT F5"));
  ASSERT_EQ(CalcRow(1), "Y=AX+B") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows({55, 0, 0, 0, 0, 0}));
  const std::string forms = CalcScreenPicture();
  ASSERT_TRUE(CalcKeysLeaveScreen(forms, {"OPTN", "VARS", "SHIFT 4"}));
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kShiftTools));
  ASSERT_TRUE(CalcPress("F3"));
  EXPECT_TRUE(CalcScreenHas("View Window")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT SHIFT MENU"));
  EXPECT_TRUE(CalcScreenHas("Dynamic Type")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), forms);
  ASSERT_TRUE(CalcPress("DOWN F1"));
  EXPECT_NE(CalcRow(2).find("A(X-B)"), std::string::npos) << CalcScreenText();
}

}  // namespace
