// SET UP as a user meets it: a fresh calculator's settings, the reset in
// SYSTEM, and each application's SET UP list opened with SHIFT MENU.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/calc_ram.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/system/apps_prog_fixture.h"
#include "tests/system/apps_sheet_fixture.h"
#include "tests/system/graph_testapp.h"
#include "ui/setup.h"

namespace {

// Opens the application under `key` of the main menu.
testing::AssertionResult Open(const std::string &key, const char *title) {
  testing::AssertionResult r = CalcPress("MENU " + key);
  if (!r) return r;
  if (CalcTitle() != title) return testing::AssertionFailure() << "title " << CalcTitle();
  return testing::AssertionSuccess();
}

// The screen's row that starts with `text`, 0 when none does.
int RowOf(const std::string &text) {
  for (int r = 1; r <= 8; ++r)
    if (CalcRow(r).rfind(text, 0) == 0) return r;
  return 0;
}

// Moves the SET UP screen's cursor to its first row: UP until the first
// text row is selected and UP changes nothing more.
testing::AssertionResult ToTop() {
  for (int i = 0; i < 30; ++i) {
    const std::string before = CalcScreenPicture();
    testing::AssertionResult r = CalcPress("UP");
    if (!r) return r;
    if (CalcSetupCursorLine() == 1 && CalcScreenPicture() == before) return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "no first row\n" << CalcScreenText();
}

// Moves the SET UP screen's cursor to the row named `name`: to the top
// first, then down until it is selected.
testing::AssertionResult Select(const std::string &name) {
  testing::AssertionResult top = ToTop();
  if (!top) return top;
  for (int i = 0; i < 30; ++i) {
    const int row = CalcSetupCursorLine();
    if (row != 0 && CalcRow(row).rfind(name + " ", 0) == 0) return testing::AssertionSuccess();
    if (row != 0 && CalcRow(row).rfind(name + ":", 0) == 0) return testing::AssertionSuccess();
    testing::AssertionResult r = CalcPress("DOWN");
    if (!r) return r;
  }
  return testing::AssertionFailure() << "no row " << name << "\n" << CalcScreenText();
}

// The names of every row of the SET UP screen, read by moving the
// cursor from the top to the bottom.
std::vector<std::string> ReadRows() {
  EXPECT_TRUE(ToTop());
  return CalcSetupRowNames();
}

// The value shown on the selected row (after its ':').
std::string SelectedValue() {
  const std::string row = CalcRow(CalcSetupCursorLine());
  const std::string::size_type colon = row.find(':');
  return colon == std::string::npos ? "" : row.substr(colon + 1);
}

// Every SET UP item a user sets holds its fresh value; the harness runs
// with linear input, and the working bytes are the system's own.
void ExpectDefaults(const char *when) {
  SCOPED_TRACE(when);
  for (u8 n = 0; n < kSetupItemCount; ++n) {
    if (n == kSetupInputMode || n == kSetupKeyModifier || n == kSetupEvalFlags || n == kSetupDisplayState ||
        (n >= kSetupRandomState && n <= kSetupEngShown2 + 1) || n == kSetupProgLevel || n == kSetupGraphVars) {
      continue;
    }
    EXPECT_EQ(SetupGetItem(n), SetupDefault(n)) << "item " << int{n};
  }
}

class SetupSystem : public CalcSystemTest {
 protected:
  void SetUp() override {
    // The calculator's RAM outlives a restart: each case starts afresh.
    HostFreeCalcRam();
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
};

// A fresh calculator: Derivative, Grid, Label and Simul Graph off, Payment
// End, Coord and Axes on. A user changes the angle in RUN-MAT and the
// payment in FINANCE; SYSTEM's SET UP reset gives the fresh values back.
TEST_F(SetupSystem, FreshValuesAndTheResetInSystem) {
  ExpectDefaults("fresh start");
  const struct {
    u8 item;
    u8 value;
  } kFresh[] = {{kSetupDerivative, 1}, {kSetupGrid, 1},  {kSetupLabel, 1}, {kSetupSimulGraph, 1},
                {kSetupPayment, 1},    {kSetupCoord, 0}, {kSetupAxes, 0}};
  for (const auto &f : kFresh) EXPECT_EQ(SetupGetItem(f.item), f.value) << int{f.item};

  ASSERT_TRUE(Open("1", "@RUNMAT"));
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Angle"));
  EXPECT_EQ(SelectedValue(), "Deg");
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(SelectedValue(), "Rad");
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(Open("B", "@FINANCE"));
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:End") << CalcScreenText();
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Payment"));
  EXPECT_EQ(SelectedValue(), "End");
  ASSERT_TRUE(CalcPress("F1 EXIT"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:Bgn") << CalcScreenText();

  // SYSTEM, F5 (Reset), F1 (Setup Data), F1 (Yes).
  ASSERT_TRUE(Open("E", "@SYSTEM"));
  ASSERT_TRUE(CalcPress("F5 F1 F1"));
  ASSERT_TRUE(CalcScreenHas("Reset!")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ExpectDefaults("after the reset");
  ASSERT_TRUE(Open("B", "@FINANCE"));
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:End") << CalcScreenText();
}

// DYNA's list has Locus and Background; Background's Pict asks for the
// picture's number in a pop-up.
TEST_F(SetupSystem, DynaLocusAndBackgroundRows) {
  ASSERT_TRUE(Open("5", "@DYNA"));
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Locus"));
  EXPECT_EQ(SelectedValue(), "On");
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(SelectedValue(), "Off");
  EXPECT_EQ(SetupGetItem(kSetupLocus), 1);
  ASSERT_TRUE(Select("Background"));
  EXPECT_EQ(SelectedValue(), "None");
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_TRUE(CalcScreenHas("Pict[1~20]:")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("4 EXE"));
  EXPECT_EQ(SelectedValue(), "Pict4");
  EXPECT_EQ(SetupGetItem(kSetupBackground), 4);
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcTitle(), "@DYNA");
  EXPECT_FALSE(CalcScreenHas("Background")) << CalcScreenText();
}

// GRAPH: Grid On puts a dot at every grid point (one at (-3, 2), off the
// parabola and the axes, is dot (34, 12) of the initial window); SET UP from
// the graph screen turns it off again. Dual Screen G+G names the list
// "Graph+Graph".
TEST_F(SetupSystem, GraphGridAndDualScreen) {
  ASSERT_TRUE(Open("4", "@GRAPH"));
  ASSERT_TRUE(CalcPress("XtT ^2 EXE F6"));
  EXPECT_TRUE(CalcDot(64, 12)) << "the y axis";
  EXPECT_FALSE(CalcDot(34, 12)) << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT SHIFT MENU"));
  ASSERT_TRUE(Select("Grid"));
  ASSERT_TRUE(CalcPress("F1 EXIT"));
  EXPECT_EQ(CalcRow(1), "Graph Func:Y=") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcDot(34, 12)) << CalcScreenPicture();
  // SET UP on the graph screen: Grid Off; DRAW again, without the grid.
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Grid"));
  EXPECT_EQ(SelectedValue(), "On");
  ASSERT_TRUE(CalcPress("F2 EXIT"));
  // A change made there goes back to the list.
  EXPECT_EQ(CalcRow(1).rfind("Graph Func:Y=", 0), 0u) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcDot(64, 12)) << CalcScreenPicture();
  EXPECT_FALSE(CalcDot(34, 12)) << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Dual Screen"));
  EXPECT_EQ(SelectedValue(), "Off");
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(SelectedValue(), "G+G");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Graph+Graph:Y=") << CalcScreenText();
}

// TABLE: Dual Screen Off gives the table the whole screen; Derivative On
// adds Y1' beside Y1 (RIGHT twice from X reaches it: 2 for X^2 at 1).
TEST_F(SetupSystem, TableDerivativeColumn) {
  ASSERT_TRUE(Open("6", "@TABLE"));
  ASSERT_TRUE(CalcPress("XtT ^2 EXE SHIFT MENU"));
  ASSERT_TRUE(Select("Dual Screen"));
  ASSERT_TRUE(CalcPress("F2 EXIT"));
  EXPECT_EQ(CalcRow(1), "Table Func:Y=") << CalcScreenText();
  // X = 3: Y1 is 9, and the next cell is no derivative.
  ASSERT_TRUE(CalcPress("F6 DOWN DOWN RIGHT"));
  EXPECT_EQ(CalcRow(7), "9") << CalcScreenText();
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_NE(CalcRow(7), "6") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT SHIFT MENU"));
  ASSERT_TRUE(Select("Derivative"));
  EXPECT_EQ(SelectedValue(), "Off");
  ASSERT_TRUE(CalcPress("F1 EXIT F6 DOWN DOWN RIGHT RIGHT"));
  EXPECT_EQ(CalcRow(7), "6") << CalcScreenText();
  // SET UP from the table itself: Derivative Off again.
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Derivative"));
  ASSERT_TRUE(CalcPress("F2 EXIT"));
  // A change made there goes back to the list.
  EXPECT_EQ(CalcRow(1).rfind("Table Func:Y=", 0), 0u) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));
  ASSERT_TRUE(CalcPress("DOWN DOWN RIGHT RIGHT"));
  EXPECT_NE(CalcRow(7), "6") << CalcScreenText();
}

// RECUR: with the table on the whole screen, Σ Display On gives each
// sequence its sum column; Off leaves the terms alone.
TEST_F(SetupSystem, RecurSumDisplay) {
  ASSERT_TRUE(Open("7", "@RECUR"));
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Dual Screen"));
  EXPECT_EQ(SelectedValue(), "T+G");
  ASSERT_TRUE(CalcPress("F2 EXIT"));
  // an+1 = 2an + 1 from a0 = 1, n to 4.
  ASSERT_TRUE(CalcPress("F3 F2 2 F4 F2 + 1 EXE EXIT F5 DOWN 4 EXE 1 EXE EXE F6"));
  EXPECT_EQ(CalcRow(1), "n  an    \u03A3an") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT SHIFT MENU"));
  ASSERT_TRUE(Select("\u03A3 Display"));
  EXPECT_EQ(SelectedValue(), "On");
  ASSERT_TRUE(CalcPress("F2 EXIT F6"));
  EXPECT_EQ(CalcRow(1), "n  an") << CalcScreenText();
  EXPECT_EQ(CalcRow(5), "  3    15") << CalcScreenText();
  // SET UP from the table: the sums come back on the next table.
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("\u03A3 Display"));
  ASSERT_TRUE(CalcPress("F1 EXIT"));
  // A change made there goes back to the list.
  EXPECT_EQ(CalcRow(1).rfind("Recursion", 0), 0u) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcRow(1), "n  an    \u03A3an") << CalcScreenText();
}

// CONICS: Coord Off takes the trace's read-out away; SET UP opened from the
// trace, the form list keeps the setting.
TEST_F(SetupSystem, ConicsCoord) {
  ASSERT_TRUE(Open("8", "@CONICS"));
  // Y=AX^2+BX+C with 2, -4, 1; the trace starts in the middle column, X=0.
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN EXE 2 EXE (-) 4 EXE 1 EXE EXE SHIFT F1"));
  EXPECT_EQ(gapp::MiniCell(1, 8), "X=0") << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Coord"));
  ASSERT_TRUE(CalcPress("F2 EXIT"));
  ASSERT_TRUE(CalcPress("EXE SHIFT F1"));
  EXPECT_EQ(gapp::MiniCell(1, 8), "") << CalcScreenPicture();
  EXPECT_EQ(gapp::MiniCell(17, 8), "");
  // The form list's SET UP shows it.
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  ASSERT_EQ(CalcRow(1), "Select Equation") << CalcScreenText();
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Coord"));
  EXPECT_EQ(SelectedValue(), "Off");
  ASSERT_TRUE(CalcPress("F1 EXIT EXE EXE SHIFT F1"));
  EXPECT_EQ(gapp::MiniCell(1, 8), "X=0") << CalcScreenPicture();
}

// STAT: Sub Name Off gives the list editor one more element row (element 4
// of six shows beside 5 and 6).
TEST_F(SetupSystem, StatSubName) {
  ASSERT_TRUE(Open("2", "@STAT"));
  ASSERT_TRUE(CalcPress("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE 6 EXE"));
  EXPECT_FALSE(CalcScreenHas("\u2084")) << CalcScreenText();
  EXPECT_TRUE(CalcScreenHas("\u2085")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Sub Name"));
  ASSERT_TRUE(CalcPress("F2 EXIT"));
  EXPECT_TRUE(CalcScreenHas("\u2084")) << CalcScreenText();
  EXPECT_TRUE(CalcScreenHas("\u2086")) << CalcScreenText();
}

// S-SHEET: Auto Calc Off: a cell that depends on a changed one keeps its
// old value until RECAL (FILE, F4).
TEST_F(SheetApp, SetUpAutoCalcOffWaitsForRecal) {
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Auto Calc"));
  EXPECT_EQ(SelectedValue(), "On");
  ASSERT_TRUE(CalcPress("F2 EXIT"));
  ASSERT_TRUE(Type("2"));
  ASSERT_TRUE(Type("=A1*3"));
  EXPECT_EQ(Num(1, 2), "6");
  ASSERT_TRUE(CalcPress("UP UP"));
  ASSERT_TRUE(Type("5"));
  EXPECT_EQ(Num(1, 1), "5");
  EXPECT_EQ(Num(1, 2), "6") << "Auto Calc Off waits";
  ASSERT_TRUE(CalcPress("F1 F4 EXIT"));
  EXPECT_EQ(Num(1, 2), "15");
  // On again: a change reaches A2 at once.
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Auto Calc"));
  ASSERT_TRUE(CalcPress("F1 EXIT UP"));
  ASSERT_TRUE(Type("7"));
  EXPECT_EQ(Num(1, 2), "21");
}

// Every application's SET UP list, opened with SHIFT MENU from the screen
// the application starts on: its rows in order; the first row changed with
// its F-key shows the new value, EXIT goes back to the application, and the
// list opened again keeps the value.
TEST_F(SetupSystem, EveryApplicationsList) {
  struct Case {
    const char *keys;   // from the main menu
    const char *title;
    std::vector<std::string> rows;
    const char *fkey;   // changes the first row
    const char *value;  // the first row's value after it
    const char *back;   // sets it back, so the next cases start as fresh
  };
  const std::string sigma = "\u03A3 Display";
  const Case kCases[] = {
      {"1",
       "@RUNMAT",
       {"Input Mode", "Mode", "Frac Result", "Angle", "Complex Mode", "Draw Type", "Simul Graph", "Derivative",
        "Graph Func", "Coord", "Sketch Line", "Background", "Grid", "Axes", "Label", "Display"},
       "F1", "Math", "F2"},
      {"1 F1", "@RUNMAT", {"Input Mode", "Mode", "Frac Result", "Angle", "Complex Mode", "Display"}, "F1", "Math", "F2"},
      {"2",
       "@STAT",
       {"Angle", "Complex Mode", "Stat Wind", "Resid List", "List File", "Sub Name", "Graph Func", "Coord",
        "Background", "Grid", "Axes", "Label", "Display"},
       "F2",
       "Rad", "F1"},
      {"4",
       "@GRAPH",
       {"Angle", "Complex Mode", "Draw Type", "Simul Graph", "Dual Screen", "Derivative", "Graph Func", "Coord",
        "Sketch Line", "Background", "Grid", "Axes", "Label", "Display"},
       "F3",
       "Gra", "F1"},
      {"5",
       "@DYNA",
       {"Dynamic Type", "Locus", "Y=Draw Speed", "Draw Type", "Graph Func", "Angle", "Complex Mode", "Background",
        "Grid", "Axes", "Label", "Display"},
       "F2",
       "Stop", "F1"},
      {"6",
       "@TABLE",
       {"Angle", "Variable", "Dual Screen", "Derivative", "Graph Func", "Coord", "Background", "Grid", "Axes",
        "Label", "Display"},
       "F2",
       "Rad", "F1"},
      {"7",
       "@RECUR",
       {"Angle", sigma, "Dual Screen", "Graph Func", "Coord", "Background", "Grid", "Axes", "Label", "Display"},
       "F2",
       "Rad", "F1"},
      {"8",
       "@CONICS",
       {"Angle", "Slope", "Graph Func", "Coord", "Background", "Grid", "Axes", "Label", "Display"},
       "F2",
       "Rad", "F1"},
      {"9", "@EQUA", {"Input Mode", "Angle", "Complex Mode", "Display"}, "F1", "Math", "F2"},
      {"A", "@PROG", {"Mode", "Angle", "Complex Mode", "Display"}, "F2", "Dec", "F1"},
      {"B", "@FINANCE", {"Payment", "Date Mode", "Label", "Display"}, "F1", "Bgn", "F2"},
      {"F",
       "@SSHEET",
       {"Auto Calc", "Show Cell", "Move", "Angle", "Stat Wind", "Resid List", "Graph Func", "Coord", "Background",
        "Grid", "Axes", "Label", "Display"},
       "F2",
       "Off", "F1"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(Open(c.keys, c.title));
    const std::string before = CalcScreenText();
    ASSERT_TRUE(CalcPress("SHIFT MENU"));
    EXPECT_EQ(ReadRows(), c.rows) << CalcScreenText();
    ASSERT_TRUE(Select(c.rows[0]));
    ASSERT_TRUE(CalcPress(c.fkey));
    EXPECT_EQ(SelectedValue(), c.value);
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcTitle(), c.title);
    EXPECT_EQ(RowOf(c.rows[0] + " "), 0) << "SET UP left\n" << CalcScreenText();
    ASSERT_TRUE(CalcPress("SHIFT MENU"));
    EXPECT_EQ(CalcSetupCursorLine(), 1);
    EXPECT_EQ(SelectedValue(), c.value);
    ASSERT_TRUE(CalcPress(c.back));
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcScreenText(), before);
    ASSERT_TRUE(CalcPress("EXIT EXIT"));
  }
}

}  // namespace

namespace {

const std::vector<std::string> kRunMatList = {
    "Input Mode", "Mode",  "Frac Result", "Angle",      "Complex Mode", "Draw Type", "Simul Graph", "Derivative",
    "Graph Func", "Coord", "Sketch Line", "Background", "Grid",         "Axes",      "Label",       "Display"};

// RUN-MAT draws graphs from its lines: its SET UP list holds what those
// graphs follow. In linear input the graph screen's SET UP opens nothing
// (the run screen's list is the place); in Math input the graph screen
// opens RUN-MAT's list; a program's graph under PROG opens none.
TEST_F(SetupSystem, RunMatGraphsAreSetUpFromRunMatsList) {
  ASSERT_TRUE(Open("1", "@RUNMAT"));
  // Graph Y=X² from SKETCH (SHIFT F1), GRPH, Y=.
  ASSERT_TRUE(CalcPress("SHIFT F1 F4 F1 XtT ^2 EXE"));
  const std::string graph = CalcScreenPicture();
  EXPECT_TRUE(CalcDot(74, 22)) << graph;  // (1, 1) of Y = X²
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_EQ(CalcScreenPicture(), graph);
  ASSERT_TRUE(CalcPress("EXIT SHIFT MENU"));
  EXPECT_EQ(ReadRows(), kRunMatList);
  ASSERT_TRUE(Select("Derivative"));
  ASSERT_TRUE(CalcPress("F1 EXIT"));
  // G<->T: the graph again; its trace reads the slope.
  ASSERT_TRUE(CalcPress("SHIFT F6 SHIFT F1 RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT"));
  EXPECT_EQ(gapp::MiniCell(1, 8), "X=0.7") << CalcScreenPicture();
  EXPECT_EQ(gapp::MiniCell(17, 7), "dY/dX=1.4") << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));

  // Math input: the document's line draws; SHIFT MENU on its graph lists
  // RUN-MAT's settings, and Grid On there draws the next graph's grid.
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Input Mode"));
  ASSERT_TRUE(CalcPress("F1 EXIT"));
  std::string graphY = "SHIFT 4 ab/c";  // the catalog's G
  for (int i = 0; i < CalcCatalogDownsTo("Graph Y="); ++i) graphY += " DOWN";
  graphY += " EXE XtT ^2 EXE";
  ASSERT_TRUE(CalcPress(graphY));
  EXPECT_FALSE(CalcDot(4, 12)) << CalcScreenPicture();  // the grid dot at (-6, 2)
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_EQ(ReadRows(), kRunMatList);
  ASSERT_TRUE(Select("Grid"));
  ASSERT_TRUE(CalcPress("F1 EXIT EXIT"));
  EXPECT_EQ(SetupGetItem(kSetupGrid), 0);
  ASSERT_TRUE(CalcPress(graphY));
  EXPECT_TRUE(CalcDot(4, 12)) << CalcScreenPicture();

  // A program's graph under PROG: SHIFT MENU leaves it as it is.
  ASSERT_TRUE(CalcPress("MENU"));
  ASSERT_TRUE(NewProgramByKeys("G", false));
  ASSERT_TRUE(CalcPress("SHIFT F1 F4 F1 XtT ^2 EXIT F1"));
  const std::string programGraph = CalcScreenPicture();
  EXPECT_TRUE(CalcDot(74, 22)) << programGraph;  // (1, 1) of Y = X²
  EXPECT_TRUE(CalcDot(4, 12));
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_EQ(CalcScreenPicture(), programGraph);
}

}  // namespace
