// The graphs of the TEST and DIST results as a user meets them: DRAW on the
// parameter screen, the shaded density, the read-outs of the F-keys, the x
// typed into a P.D graph, the ANOVA means and their trace, and G<->T back to
// the kept graph.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "memory/item_array.h"
#include "tests/support/golden.h"
#include "tests/support/keyrow.h"
#include "tests/system/apps_stat_fixture.h"
#include "tests/system/graph_testapp.h"
#include "ui/keycodes.h"

namespace {

using gapp::MiniCell;

std::string Golden(const std::string &name) { return GoldenBeside(__FILE__, name); }

// The commands on STAT's menus: TEST or DIST, then the command.
constexpr char kZTest1[] = "F3 F1 F1";      // TEST Z 1-S
constexpr char kTTest1[] = "F3 F2 F1";      // TEST t 1-S
constexpr char kChiTest[] = "F3 F3";        // TEST CHI
constexpr char kFTest2[] = "F3 F4";         // TEST F
constexpr char kAnova[] = "F3 F5";          // TEST ANOVA
constexpr char kNormalPd[] = "F5 F1 F1";    // DIST NORM Npd
constexpr char kStudentTPd[] = "F5 F2 F1";  // DIST t tpd
constexpr char kChiPd[] = "F5 F3 F1";       // DIST CHI Cpd

// The graph above the F-key row.
std::string GraphPart() { return CalcScreenPicture().substr(0, 56 * 129); }

// STAT with the two factors of an ANOVA in List 1 and List 2 and its data
// in List 3, typed into the list editor.
class StatResultGraph : public StatApp {
 protected:
  void SetUp() override {
    StatApp::SetUp();
    ASSERT_TRUE(Lists({{1, {"1", "1", "1", "1", "2", "2", "2", "2"}},
                       {2, {"1", "1", "2", "2", "1", "1", "2", "2"}},
                       {3, {"3", "5", "8", "10", "4", "6", "13", "15"}}}));
  }
  // The cursor moved off its home cell, where SHIFT EXIT from a command
  // brings it back.
  static testing::AssertionResult AwayFromHome() {
    if (auto r = CalcPress("RIGHT"); !r) return r;
    if (EditorAtHome()) return testing::AssertionFailure() << "still home";
    return testing::AssertionSuccess();
  }
};

TEST_F(StatResultGraph, OneSampleZShadesBothTailsAndReadsItsBounds) {
  ASSERT_TRUE(AwayFromHome());
  ASSERT_TRUE(CalcPress(kZTest1));
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN 5 EXE 0 . 5 EXE 5 . 3 5 EXE 8 EXE"));
  ASSERT_TRUE(CalcPress("DOWN F6"));
  EXPECT_TRUE(MatchesGolden(Golden("stat_ztest_graph.txt"), CalcScreenPicture()));
  // Z at the lower bound; RIGHT and LEFT switch between the two.
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(MiniCell(1, 8), "Z=-1.979898987");
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_EQ(MiniCell(1, 8), "Z=1.979898987");
  ASSERT_TRUE(CalcPress("LEFT"));
  EXPECT_EQ(MiniCell(1, 8), "Z=-1.979898987");
  // EXIT leaves the read-out only; P shows the p-value.
  ASSERT_TRUE(CalcPress("EXIT F2"));
  EXPECT_EQ(MiniCell(1, 8), "P=0.0477148802");
  // EXIT leaves the read-out, then the graph: the parameters again, and
  // G<->T shows the kept graph.
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(CalcRow(1), "1-Sample ZTest");
  ASSERT_TRUE(CalcPress("SHIFT F6"));
  EXPECT_TRUE(MatchesGolden(Golden("stat_ztest_graph.txt"), CalcScreenPicture()));
  ASSERT_TRUE(CalcPress("EXIT SHIFT EXIT"));
  EXPECT_TRUE(EditorAtHome()) << CalcScreenPicture();
}

// The shading follows the condition and the statistic's distribution.
TEST_F(StatResultGraph, ShadedTestGraphs) {
  struct Case {
    const char *command;
    const char *keys;  // the parameters, then DRAW
    const char *golden;
    const char *readout;  // F1's read-out
    const char *right;    // after RIGHT
  };
  const Case cases[] = {
      // t below mu0: the left tail.
      {kTTest1, "F2 DOWN F2 DOWN 5 EXE 4 . 6 EXE 1 EXE 1 0 EXE DOWN F6", "stat_ttest_left_graph.txt", "T=-1.264911064",
       "T=-1.264911064"},
      // F of two variances, two-sided: both tails of the p-value.
      {kFTest2, "F2 DOWN F1 DOWN 2 EXE 1 0 EXE 1 EXE 1 2 EXE DOWN F6", "stat_ftest_graph.txt", "F=0.2269713528", "F=4"},
      // Chi-square of Mat A, typed in the matrix editor that MAT on the
      // Observed line opens: the right tail; its one bound stays under LEFT
      // and RIGHT.
      {kChiTest, "F2 2 EXE 2 EXE EXE 1 0 EXE 2 0 EXE 3 0 EXE 4 0 EXE EXIT EXIT UP F6", "stat_chi_graph.txt", "C=0.7936507937", "C=0.7936507937"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(AwayFromHome());
    ASSERT_TRUE(CalcPress(c.command));
    ASSERT_TRUE(CalcPress(c.keys));
    EXPECT_TRUE(MatchesGolden(Golden(c.golden), CalcScreenPicture()));
    ASSERT_TRUE(CalcPress("F1"));
    EXPECT_EQ(MiniCell(1, 8), c.readout);
    ASSERT_TRUE(CalcPress("RIGHT"));
    EXPECT_EQ(MiniCell(1, 8), c.right);
    ASSERT_TRUE(CalcPress("EXIT EXIT SHIFT EXIT"));
    EXPECT_TRUE(EditorAtHome()) << CalcScreenPicture();
  }
}

TEST_F(StatResultGraph, ChiSquarePdReadsTheDensityAtX) {
  ASSERT_TRUE(CalcPress(kChiPd));
  ASSERT_TRUE(CalcPress("2 EXE 4 EXE DOWN F6 F5 F1 2 EXE"));
  EXPECT_EQ(MiniCell(1, 8), "X=2");
  EXPECT_EQ(MiniCell(17, 8), "P=0.1839397206");
}

TEST_F(StatResultGraph, StudentTPdTakesTypedX) {
  ASSERT_TRUE(CalcPress(kStudentTPd));
  EXPECT_EQ(CalcRow(1), "Student-t P.D");
  ASSERT_TRUE(CalcPress("1 EXE 5 EXE DOWN F6"));
  EXPECT_TRUE(MatchesGolden(Golden("stat_tpd_graph.txt"), CalcScreenPicture()));
  // G-SLV, Y-CAL opens the input empty; the density at x is read out.
  ASSERT_TRUE(CalcPress("F5 F1"));
  EXPECT_TRUE(CalcScreenHas("X-Value")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("1 EXE"));
  EXPECT_EQ(MiniCell(1, 8), "X=1");
  EXPECT_EQ(MiniCell(17, 8), "P=0.2196797974");
  // A digit typed over the read-out opens the input with it.
  ASSERT_TRUE(CalcPress("2"));
  EXPECT_TRUE(CalcScreenHas("X-Value")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(MiniCell(1, 8), "X=2");
  EXPECT_EQ(MiniCell(17, 8), "P=0.0650903103");
  // EXIT from the input keeps the graph.
  ASSERT_TRUE(CalcPress("F5 F1 EXIT"));
  EXPECT_FALSE(CalcScreenHas("X-Value"));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Student-t P.D");
}

TEST_F(StatResultGraph, NormalPdWithoutWidthIsARangeError) {
  ASSERT_TRUE(CalcPress(kNormalPd));
  EXPECT_EQ(CalcRow(1), "Normal P.D");
  ASSERT_TRUE(CalcPress("0 EXE 1 EXE 1 EXP 1 3 EXE DOWN F6"));
  EXPECT_TRUE(CalcScreenHas("Range ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Normal P.D");
}

TEST_F(StatResultGraph, TwoWayAnovaMeansAndTheirTrace) {
  ASSERT_TRUE(CalcPress(kAnova));
  EXPECT_EQ(CalcRow(1), "ANOVA");
  // Two factors: List 1 and List 2, the data in List 3.
  ASSERT_TRUE(CalcPress("F2 DOWN F1 1 EXE DOWN F1 2 EXE DOWN F1 3 EXE DOWN DOWN F6"));
  EXPECT_TRUE(MatchesGolden(Golden("stat_anova_graph.txt"), CalcScreenPicture()));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(MiniCell(1, 8), "A=1");
  EXPECT_EQ(MiniCell(17, 8), "M=4");
  EXPECT_TRUE(CalcScreenHas("Factor B:1")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_EQ(MiniCell(1, 8), "A=2");
  EXPECT_EQ(MiniCell(17, 8), "M=5");
  // UP from the first level of factor B goes to its last.
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_TRUE(CalcScreenHas("Factor B:2")) << CalcScreenText();
  EXPECT_EQ(MiniCell(17, 8), "M=14");
  ASSERT_TRUE(CalcPress("LEFT"));
  EXPECT_EQ(MiniCell(17, 8), "M=9");
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(CalcRow(1), "ANOVA");
}

// The kept ANOVA graph shown again after Mat Ans shrank (another
// calculation since): its trace refuses the missing means with Dimension
// ERROR instead of reading past the matrix, and the graph stays.
TEST_F(StatResultGraph, AnovaTraceOverAShrunkMatAnsIsADimensionError) {
  ASSERT_TRUE(CalcPress(kAnova));
  ASSERT_TRUE(CalcPress("F2 DOWN F1 1 EXE DOWN F1 2 EXE DOWN F1 3 EXE DOWN DOWN F6"));
  const std::string screen = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "ANOVA");
  ItemMatDelete(0);
  ASSERT_EQ(ItemMatCreate(0, 1, 1), 0u);
  ASSERT_TRUE(CalcPress("SHIFT F6"));
  EXPECT_EQ(CalcScreenPicture(), screen);
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcScreenHas("Dimension ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), screen);
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "ANOVA");
}

// The graph fills the screen; SHIFT shows the row of its tools: a test
// graph (nothing to zoom or sketch) V-WIN alone, the ANOVA means TRACE, a density G-SLV, each
// with V-WIN and G/T (also SHIFT F3 and F6). SHIFT again hides the row.
TEST_F(StatResultGraph, EachGraphKindShowsTheToolsItTakesUnderShift) {
  const struct {
    const char *command;
    const char *keys;  // the parameters, then DRAW
    std::array<int, 6> shift;
  } cases[] = {
      {kZTest1, "F2 DOWN DOWN 5 EXE 0 . 5 EXE 5 . 3 5 EXE 8 EXE DOWN F6", {0, 0, 560, 0, 0, 563}},
      {kAnova, "F2 DOWN F1 1 EXE DOWN F1 2 EXE DOWN F1 3 EXE DOWN DOWN F6", {558, 0, 560, 0, 0, 563}},
      {kStudentTPd, "1 EXE 5 EXE DOWN F6", {0, 0, 560, 0, 562, 563}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(AwayFromHome());
    ASSERT_TRUE(CalcPress(c.command));
    ASSERT_TRUE(CalcPress(c.keys));
    const std::string screen = CalcScreenPicture();
    ASSERT_TRUE(CalcPress("SHIFT"));
    EXPECT_TRUE(CalcKeyRowShows(c.shift));
    EXPECT_EQ(GraphPart(), screen.substr(0, 56 * 129));
    ASSERT_TRUE(CalcPress("SHIFT"));
    EXPECT_EQ(CalcScreenPicture(), screen);
    // SHIFT F3 opens the View Window; leaving it unchanged keeps the graph.
    ASSERT_TRUE(CalcPress("SHIFT F3"));
    EXPECT_TRUE(CalcScreenHas("Xmin")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcScreenPicture(), screen);
    // SHIFT F6 leaves the graph for the parameters, where it stays kept.
    ASSERT_TRUE(CalcPress("SHIFT F6"));
    EXPECT_NE(CalcScreenPicture(), screen) << CalcScreenText();
    ASSERT_TRUE(CalcPress("SHIFT F6"));
    EXPECT_EQ(CalcScreenPicture(), screen);
    // The kept graph takes the same tools.
    ASSERT_TRUE(CalcPress("SHIFT"));
    EXPECT_TRUE(CalcKeyRowShows(c.shift));
    ASSERT_TRUE(CalcPress("SHIFT"));
    EXPECT_EQ(CalcScreenPicture(), screen);
    ASSERT_TRUE(CalcPress("EXIT SHIFT EXIT"));
    EXPECT_TRUE(EditorAtHome()) << CalcScreenPicture();
  }
}

// The ANOVA means: F1 and SHIFT F1 both start the trace; the keys without
// a tool change nothing; EXIT leaves the trace, then the graph.
TEST_F(StatResultGraph, AnovaTraceFromTheKeyOrUnderShift) {
  ASSERT_TRUE(CalcPress(kAnova));
  ASSERT_TRUE(CalcPress("F2 DOWN F1 1 EXE DOWN F1 2 EXE DOWN F1 3 EXE DOWN DOWN F6"));
  const std::string screen = CalcScreenPicture();
  ASSERT_TRUE(CalcKeysLeaveScreen(screen, {"F2", "F4", "F5", "SHIFT F2", "SHIFT F4", "SHIFT F5"}));
  for (const char *start : {"F1", "SHIFT F1"}) {
    SCOPED_TRACE(start);
    ASSERT_TRUE(CalcPress(start));
    EXPECT_TRUE(CalcScreenHas("Factor B:1")) << CalcScreenText();
    EXPECT_EQ(MiniCell(1, 8), "A=1");
    EXPECT_EQ(MiniCell(17, 8), "M=4");
    ASSERT_TRUE(CalcPress("DOWN RIGHT"));
    EXPECT_TRUE(CalcScreenHas("Factor B:2")) << CalcScreenText();
    EXPECT_EQ(MiniCell(17, 8), "M=14");
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcScreenPicture(), screen);
  }
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "ANOVA");
}

// A density graph: G-SLV opens its page with Y-CAL alone, EXIT closes it
// with the graph kept; Y-CAL, reached with or without SHIFT, reads x and
// shows the density there; during the read-out Y-CAL asks for a new x.
TEST_F(StatResultGraph, DensityGraphReadsXThroughGSolveYCal) {
  ASSERT_TRUE(CalcPress(kStudentTPd));
  ASSERT_TRUE(CalcPress("1 EXE 5 EXE DOWN F6"));
  const std::string screen = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("F5"));
  EXPECT_TRUE(CalcKeyRowShows({82, -1, -1, -1, -1, -1}));
  EXPECT_EQ(GraphPart(), screen.substr(0, 56 * 129));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), screen);
  // SHIFT F5 opens the same row and uses up the SHIFT: EXIT closes it onto
  // the graph as it was drawn.
  ASSERT_TRUE(CalcPress("SHIFT F5"));
  EXPECT_TRUE(CalcKeyRowShows({82, -1, -1, -1, -1, -1}));
  EXPECT_EQ(CalcKeyModifier(), kModNone);
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), screen);
  // SHIFT shows the tools; SHIFT again hides them.
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows({0, 0, 560, 0, 562, 563}));
  EXPECT_EQ(GraphPart(), screen.substr(0, 56 * 129));
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_EQ(CalcScreenPicture(), screen);
  // The keys without a tool do nothing.
  for (const char *key : {"F1", "F2", "F4", "SHIFT F1", "F5 F2 EXIT"}) {
    ASSERT_TRUE(CalcPress(key));
    EXPECT_FALSE(CalcScreenHas("X-Value")) << key;
    EXPECT_EQ(CalcScreenPicture(), screen) << key;
  }
  ASSERT_TRUE(CalcPress("SHIFT F5 F1"));
  EXPECT_TRUE(CalcScreenHas("Enter X-Value")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("1 EXE"));
  EXPECT_EQ(MiniCell(1, 8), "X=1");
  EXPECT_EQ(MiniCell(17, 8), "P=0.2196797974");
  ASSERT_TRUE(CalcPress("F5 F1"));
  EXPECT_TRUE(CalcScreenHas("Enter X-Value")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("0 EXE"));
  EXPECT_EQ(MiniCell(1, 8), "X=0");
  EXPECT_EQ(MiniCell(17, 8), "P=0.3796066898");
  // EXIT leaves the read-out, then the graph.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), screen);
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Student-t P.D");
}

}  // namespace
