// GRAPH and TABLE as a new user meets them: formulas typed into the list,
// selection, line style, type and conversion, deletion, graph memories, the
// table range screen and the function memories of the line editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/host.h"
#include "memory/item_array.h"
#include "tests/support/golden.h"
#include "tests/system/graph_testapp.h"
#include "tests/support/harness.h"
#include "tests/support/keyrow.h"
#include "tests/support/list_values.h"
#include "ui/keycodes.h"
#include "ui/setup.h"

namespace {

class GraphListSystem : public CalcSystemTest {
 protected:
  void Open(const char *keys, const char *title) {
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress(keys));
    ASSERT_EQ(CalcTitle(), title);
  }
  void OpenGraph() { Open("RIGHT RIGHT RIGHT EXE", "@GRAPH"); }
  void OpenTable() { Open("DOWN RIGHT EXE", "@TABLE"); }
  // The first 16 columns of a list row: prefix, relation and formula.
  static std::string Line(int row) {
    const std::string r = CalcRow(row);
    std::string out;
    int cols = 0;
    for (size_t i = 0; i < r.size() && cols < 16; ++cols) {
      size_t n = 1;
      const unsigned char c = static_cast<unsigned char>(r[i]);
      if (c >= 0xF0) n = 4; else if (c >= 0xE0) n = 3; else if (c >= 0xC0) n = 2;
      out += r.substr(i, n);
      i += n;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  // Whether the middle dot of the style mark's row k (0-7) is lit on list row.
  static bool StyleDot(int row, int k) { return CalcDot(105, 8 * (row - 1) + k); }
};

TEST_F(GraphListSystem, TypingStoresAndStepsDown) {
  OpenGraph();
  EXPECT_EQ(CalcRow(1).substr(0, 13), "Graph Func:Y=");
  EXPECT_EQ(Line(2), "𝐘1:");
  ASSERT_TRUE(CalcPress("XtT ^2 EXE"));
  // Stored, selected for drawing (the reversed relation) and the cursor on Y2.
  EXPECT_EQ(Line(2), "𝐘1＝X²");
  ASSERT_TRUE(CalcPress("2 XtT + 1 EXE"));
  EXPECT_EQ(Line(3), "𝐘2＝2X+1");
  // A typed character replaces the old formula; RIGHT edits it.
  ASSERT_TRUE(CalcPress("UP 3 EXE"));
  EXPECT_EQ(Line(3), "𝐘2＝3");
  ASSERT_TRUE(CalcPress("UP RIGHT RIGHT X EXE"));
  EXPECT_EQ(Line(3), "𝐘2＝3X") << CalcScreenText();
  // EXIT leaves the line as it was.
  ASSERT_TRUE(CalcPress("UP 9 9 EXIT"));
  EXPECT_EQ(Line(3), "𝐘2＝3X");
  // SEL toggles the selection; on an empty slot it does nothing.
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(Line(3), "𝐘2=3X");
  ASSERT_TRUE(CalcPress("DOWN F1"));
  EXPECT_EQ(Line(4), "𝐘3:");
}

TEST_F(GraphListSystem, LineStyleOfAFilledSlotOnly) {
  OpenGraph();
  ASSERT_TRUE(CalcPress("XtT EXE"));
  // Y1 normal: one line of dots in the mark (its row 3); thick adds row 4.
  EXPECT_TRUE(StyleDot(2, 3));
  EXPECT_FALSE(StyleDot(2, 4));
  ASSERT_TRUE(CalcPress("UP F4 F2 DOWN"));
  EXPECT_TRUE(StyleDot(2, 3));
  EXPECT_TRUE(StyleDot(2, 4));
  // On the empty Y2 the style key changes nothing.
  ASSERT_TRUE(CalcPress("F4 F2 DOWN"));
  EXPECT_TRUE(StyleDot(3, 3));
  EXPECT_FALSE(StyleDot(3, 4));
}

TEST_F(GraphListSystem, TypeChangesEmptySlotsAndConvTurnsInequalities) {
  OpenGraph();
  ASSERT_TRUE(CalcPress("XtT EXE"));
  // Y> from the TYPE menu: the list starts at the cursor's slot; Y1 keeps its
  // type, the empty slots and the next formula are Y>.
  ASSERT_TRUE(CalcPress("F3 F6 F1"));
  EXPECT_EQ(CalcRow(1).substr(0, 13), "Graph Func:Y>");
  EXPECT_EQ(Line(2), "𝐘2:");
  ASSERT_TRUE(CalcPress("XtT EXE"));
  EXPECT_EQ(Line(2), "𝐘2＞X");
  ASSERT_TRUE(CalcPress("UP UP"));
  EXPECT_EQ(Line(2), "𝐘1＝X");
  // conv turns Y2 into Y<= ...
  ASSERT_TRUE(CalcPress("DOWN F3 F5 F5"));
  EXPECT_EQ(Line(3), "𝐘2≦X") << CalcScreenText();
  // ... but leaves an r= function as it is, the conv page staying open.
  ASSERT_TRUE(CalcPress("F3 F2 DOWN XtT EXE"));
  EXPECT_EQ(Line(3), "𝐫3＝θ") << CalcScreenText();
  ASSERT_TRUE(CalcPress("UP F3 F5 F1"));
  EXPECT_EQ(Line(3), "𝐫3＝θ");
  ASSERT_TRUE(CalcPress("DOWN F1"));  // still the conv page: >Y= on an empty slot
  EXPECT_EQ(Line(4), "𝐫4:");
}

TEST_F(GraphListSystem, ParametricPairAndItsDeletion) {
  OpenGraph();
  ASSERT_TRUE(CalcPress("F3 F3"));  // Parm
  ASSERT_TRUE(CalcPress("2 XtT EXE XtT ^2 EXE"));
  EXPECT_EQ(Line(2), "𝐗t1＝2T");
  EXPECT_EQ(Line(3), "𝐘t1＝T²");
  EXPECT_EQ(Line(4), "𝐗t2:");
  // Back to Y=: the pair keeps its two lines; delete it from its second line.
  ASSERT_TRUE(CalcPress("F3 F1 UP UP"));
  ASSERT_TRUE(CalcPress("DOWN DEL"));
  EXPECT_TRUE(CalcScreenHas("Delete Formula?")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));  // No
  EXPECT_EQ(Line(3), "𝐘t1＝T²");
  ASSERT_TRUE(CalcPress("DEL F1"));
  EXPECT_EQ(Line(2), "𝐘1:");
  EXPECT_EQ(Line(3), "𝐘2:");
  // The cursor stands on the single line again: typing fills Y1.
  ASSERT_TRUE(CalcPress("5 EXE"));
  EXPECT_EQ(Line(2), "𝐘1＝5") << CalcScreenText();
}

TEST_F(GraphListSystem, ScrollingStopsAtBothEnds) {
  OpenGraph();
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_EQ(Line(2), "𝐘1:");
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(Line(2), "𝐘15:");
  EXPECT_EQ(Line(7), "𝐘20:");
  ASSERT_TRUE(CalcPress("7 EXE"));
  EXPECT_EQ(Line(7), "𝐘20＝7");
}

TEST_F(GraphListSystem, GraphMemoryStoreAndRecall) {
  OpenGraph();
  ASSERT_TRUE(CalcPress("XtT ^2 EXE"));
  ASSERT_TRUE(CalcPress("F5 F1"));
  EXPECT_TRUE(CalcScreenHas("Graph Memory")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("3 EXE EXIT"));
  ASSERT_TRUE(CalcPress("UP DEL F1"));
  EXPECT_EQ(Line(2), "𝐘1:");
  ASSERT_TRUE(CalcPress("F5 F2 3 EXE"));
  EXPECT_EQ(Line(2), "𝐘1＝X²") << CalcScreenText();
}

TEST_F(GraphListSystem, FunctionMemoriesFromTheLineEditor) {
  OpenGraph();
  // Store the line as f18: the list then shows f15 to f20.
  ASSERT_TRUE(CalcPress("XtT + 1 OPTN F1 1 8 EXE"));
  EXPECT_EQ(CalcRow(1), "== Function Memory ==");
  EXPECT_EQ(CalcRow(2).rfind("f₁₅:", 0), 0u);
  EXPECT_EQ(CalcRow(5).rfind("f₁₈:X+1", 0), 0u);
  // DOWN at the end wraps round to f1 .. f6; UP goes back.
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(CalcRow(2).rfind(" f₁:", 0), 0u) << CalcScreenText();
  EXPECT_EQ(CalcRow(7).rfind(" f₆:", 0), 0u) << CalcScreenText();
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_EQ(CalcRow(2).rfind("f₁₅:", 0), 0u);
  // fn puts the function-memory token into the line, which stays as typed.
  ASSERT_TRUE(CalcPress("F3 1 8 EXE"));
  EXPECT_EQ(Line(2), "𝐘1＝X+1fn18") << CalcScreenText();
  // RCL inserts the memory's text at the cursor.
  ASSERT_TRUE(CalcPress("XtT OPTN F2 1 8 EXE EXE"));
  EXPECT_EQ(Line(3), "𝐘2＝XX+1") << CalcScreenText();
}

TEST_F(GraphListSystem, TableRangeScreen) {
  OpenTable();
  EXPECT_EQ(CalcRow(1).substr(0, 17), "Table+Graph:Y=");
  ASSERT_TRUE(CalcPress("XtT ^2 EXE"));
  ASSERT_TRUE(CalcPress("F5"));
  EXPECT_EQ(CalcRow(1).substr(0, 13), "Table Setting");
  EXPECT_EQ(CalcRow(2).substr(0, 1), "X");
  EXPECT_EQ(CalcRow(4).substr(0, 8), " Start:1");
  EXPECT_EQ(CalcRow(5).substr(0, 8), " End  :5");
  EXPECT_EQ(CalcRow(6).substr(0, 8), " Step :1");
  ASSERT_TRUE(CalcPress("(-) 2 EXE 2 EXE . 5 EXE"));
  EXPECT_EQ(CalcRow(4).rfind(" Start:\u22122", 0), 0u) << CalcScreenText();
  EXPECT_EQ(CalcRow(6).rfind(" Step :0.5", 0), 0u);
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcTitle(), "@TABLE");
  // The range is what F Start and F pitch read in RUN-MAT; the table made
  // (F6) is the matrix F Result.
  ASSERT_TRUE(CalcPress("F6 MENU UP LEFT EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPostCodes({0x7F91, 0x89, 0x7F93}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(CalcScreenHas("\u22121.5")) << CalcScreenText();
  // F Result by the name a program shows and the window's paste reads: 9
  // rows of X and Y1.
  HostClipboardPut("Sum Dim F Result");
  ASSERT_TRUE(CalcPost(-1, -1, kKeyPaste));
  ASSERT_TRUE(CalcWaitIdle());
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcRow(4), std::string(19, ' ') + "11") << CalcScreenText();
}

}  // namespace

namespace {

// TABLE with the table beside its graph: the cells of X^3-2X and 1/X, the
// cursor moved to Y1, the row commands of the ROW page.
TEST_F(GraphListSystem, TableScreenRowsAndCursor) {
  OpenTable();
  ASSERT_TRUE(CalcPress("XtT ^ 3 - 2 XtT EXE 1 / XtT EXE"));
  ASSERT_TRUE(CalcPress("F5 (-) 2 EXE 2 EXE . 5 EXE EXE"));
  ASSERT_TRUE(CalcPress("F6 DOWN RIGHT"));
  EXPECT_TRUE(MatchesGolden(GoldenBeside(__FILE__, "graph_table_split.txt"), CalcScreenPicture()));
  // DEL, INS and ADD of the ROW page.
  ASSERT_TRUE(CalcPress("F3 F1 F2 F3"));
  EXPECT_TRUE(MatchesGolden(GoldenBeside(__FILE__, "graph_table_rows.txt"), CalcScreenPicture()));
  // EXIT goes back to the list.
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(CalcRow(1).rfind("Table+Graph:Y=", 0), 0u) << CalcScreenText();
}

}  // namespace

namespace {

// The function-memory keys of RUN-MAT's line: STO keeps the line, RCL puts a
// memory in at the cursor, SEE's fn puts the function-memory token.
TEST_F(GraphListSystem, FunctionMemoriesInRunMat) {
  Open("EXE", "@RUNMAT");
  ASSERT_TRUE(CalcPress("2 XtT + 1"));
  ASSERT_TRUE(CalcPostCodes({31001}));
  ASSERT_TRUE(CalcPress("3 EXE"));
  EXPECT_EQ(CalcRow(1), "== Function Memory ==") << CalcScreenText();
  EXPECT_EQ(CalcRow(2).rfind(" f₃:2X+1", 0), 0u) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT AC 5 *"));
  ASSERT_TRUE(CalcPostCodes({31007}));
  ASSERT_TRUE(CalcPress("3 EXE"));
  EXPECT_EQ(CalcRow(1).rfind("5×2X+1", 0), 0u) << CalcScreenText();
  ASSERT_TRUE(CalcPress("AC"));
  ASSERT_TRUE(CalcPostCodes({31000}));
  ASSERT_TRUE(CalcPress("F3 3"));
  EXPECT_EQ(CalcRow(1).rfind("fn3", 0), 0u) << CalcScreenText();
}

}  // namespace

namespace {

// A dot of a picture as CalcScreenPicture writes it.
bool Lit(const std::string &picture, int x, int y) { return picture[static_cast<size_t>(y) * 129 + x] == '#'; }
bool LitNear(const std::string &picture, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (Lit(picture, x + dx, y + dy)) return true;
  return false;
}

// Distance from (x, y) to the segment from a to b.
double ToSegment(double x, double y, const std::array<double, 2> &a, const std::array<double, 2> &b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  double t = ((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(x - a[0] - t * dx, y - a[1] - t * dy);
}

// G-PLT marks the table's points alone, G-CON joins them: Y1 = X^2 - 2 from
// -1.6 to 1.6 by 0.8 on the graph beside the table (5 dots a unit across
// from the y axis at column 32, 10 a unit up from the x axis at row 32).
// Each row's point is where the row puts it in both; the joined graph adds
// only the segments between consecutive rows, whose middles the plotted one
// leaves dark.
TEST_F(GraphListSystem, TableGraphsJoinedAndPlotted) {
  OpenTable();
  ASSERT_TRUE(CalcPress("XtT ^2 - 2 EXE"));
  ASSERT_TRUE(CalcPress("F5 (-) 1 . 6 EXE 1 . 6 EXE 0 . 8 EXE EXE"));
  ASSERT_TRUE(CalcPress("F6 F6"));
  const std::string plotted = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT EXIT F6 F5"));
  const std::string joined = CalcScreenPicture();
  std::vector<std::array<double, 2>> points;
  for (double x : {-1.6, -0.8, 0.0, 0.8, 1.6}) points.push_back({32 + 5 * x, 32 - 10 * (x * x - 2)});
  for (const auto &p : points) {
    const int x = static_cast<int>(std::lround(p[0])), y = static_cast<int>(std::lround(p[1]));
    EXPECT_TRUE(Lit(plotted, x, y)) << x << "," << y << "\n" << plotted;
    EXPECT_TRUE(Lit(joined, x, y)) << x << "," << y << "\n" << joined;
  }
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const int x = static_cast<int>(std::lround((points[i][0] + points[i + 1][0]) / 2));
    const int y = static_cast<int>(std::lround((points[i][1] + points[i + 1][1]) / 2));
    EXPECT_TRUE(LitNear(joined, x, y)) << x << "," << y << "\n" << joined;
    EXPECT_FALSE(LitNear(plotted, x, y)) << x << "," << y << "\n" << plotted;
  }
  // The graph's half: what the joined graph adds lies on the segments, and
  // it keeps every dot of the plotted one.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      EXPECT_TRUE(!Lit(plotted, x, y) || Lit(joined, x, y)) << x << "," << y;
      if (!Lit(joined, x, y) || Lit(plotted, x, y)) continue;
      double nearest = 99;
      for (size_t i = 0; i + 1 < points.size(); ++i) nearest = std::min(nearest, ToSegment(x, y, points[i], points[i + 1]));
      EXPECT_LE(nearest, 1.5) << x << "," << y << "\n" << joined;
    }
}

}  // namespace

namespace {

// The View Window opened from the table and left unchanged: the table comes
// back as it was, with its own keys (ROW's DEL takes the first row away).
TEST_F(GraphListSystem, TableKeepsItsScreenAndKeysAfterTheViewWindow) {
  OpenTable();
  ASSERT_TRUE(CalcPress("XtT ^2 EXE"));
  ASSERT_TRUE(CalcPress("F6"));
  const std::string table = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT F3 EXIT"));
  EXPECT_EQ(CalcScreenPicture(), table);
  // F3 opens ROW (only the key row changes), F1 deletes the first row.
  const size_t keyRow = 129 * 56;  // 129 characters a line, 56 lines above
  ASSERT_TRUE(CalcPress("F3"));
  const std::string rowPage = CalcScreenPicture();
  EXPECT_EQ(rowPage.substr(0, keyRow), table.substr(0, keyRow));
  EXPECT_NE(rowPage.substr(keyRow), table.substr(keyRow));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_NE(CalcScreenPicture().substr(0, keyRow), table.substr(0, keyRow));
  EXPECT_EQ(CalcTitle(), "@TABLE");
}

}  // namespace

namespace {

// OPTN's LMEM on the table: the column under the cursor into a list, the
// variable's values from the X column; a number outside 1-26 is asked
// again, EXIT stores nothing.
TEST_F(GraphListSystem, TableColumnIntoAList) {
  OpenTable();
  ASSERT_TRUE(CalcPress("XtT ^2 EXE"));
  ASSERT_TRUE(CalcPress("F6 RIGHT"));
  const std::string table = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("OPTN F1"));
  EXPECT_TRUE(CalcScreenHas("List[1~26]:")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("3 EXE"));
  EXPECT_EQ(CalcListValues(3), (std::vector<std::string>{"1", "4", "9", "16", "25"}));
  EXPECT_EQ(CalcTitle(), "@TABLE");
  ASSERT_TRUE(CalcPress("EXIT"));  // OPT's page closed: the table as it was
  EXPECT_EQ(CalcScreenPicture(), table);
  ASSERT_TRUE(CalcPress("LEFT OPTN F1 2 7 EXE"));
  EXPECT_TRUE(CalcScreenHas("Argument ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT 4 EXE"));
  EXPECT_EQ(CalcListValues(4), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  ASSERT_TRUE(CalcPress("OPTN F1 EXIT"));
  EXPECT_EQ(ItemListSize(0, 5), 0u);
  EXPECT_EQ(CalcTitle(), "@TABLE");
}

}  // namespace

namespace {

// F<>D on the table turns the cursor's value into a fraction and back on
// the value line; a cursor move shows the next value as it is.
TEST_F(GraphListSystem, TableValueLineTakesTheFractionKey) {
  OpenTable();
  ASSERT_TRUE(CalcPress("SHIFT MENU DOWN DOWN F2 EXIT"));  // Dual Screen Off: the table on the whole screen
  ASSERT_EQ(SetupGetItem(kSetupTableDual), 1);
  ASSERT_TRUE(CalcPress("XtT / 4 EXE"));
  ASSERT_TRUE(CalcPress("F6 RIGHT"));
  EXPECT_EQ(CalcRow(7), "0.25") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F<>D"));
  EXPECT_EQ(CalcRow(7), "1\u231F4") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F<>D"));
  EXPECT_EQ(CalcRow(7), "0.25") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F<>D DOWN"));
  EXPECT_EQ(CalcRow(7), "0.5") << CalcScreenText();
  EXPECT_EQ(CalcTitle(), "@TABLE");
}

}  // namespace

namespace {

// The rows the list's pages put on the F-keys: GRAPH's and TABLE's root
// pages and GRAPH's GMEM page.
constexpr std::array<int, 6> kGraphRoot = {55, 56, 57, 1012, 59, 19};
constexpr std::array<int, 6> kTableRoot = {55, 56, 57, 1012, 16, 135};
constexpr std::array<int, 6> kGmemPage = {69, 70, 0, 0, 0, 0};

// The View Window opened from the list and left unchanged, after a preset,
// after a typed value or with EXE: the list's own row is back and every key
// does what it did before (GMEM's page, its EXIT, DRAW).
TEST_F(GraphListSystem, ViewWindowLeavesTheGraphListItsKeys) {
  OpenGraph();
  ASSERT_TRUE(CalcPress("XtT ^2 EXE"));
  for (const char *vwin : {"EXIT", "F1 EXIT", "F3 F1 EXE", "DOWN 6 . 3 EXE EXIT"}) {
    SCOPED_TRACE(vwin);
    ASSERT_TRUE(CalcPress(std::string("SHIFT F3 ") + vwin));
    EXPECT_EQ(CalcRow(1).rfind("Graph Func:Y=", 0), 0u) << CalcScreenText();
    EXPECT_EQ(Line(2), "𝐘1＝X²");
    EXPECT_TRUE(CalcKeyRowShows(kGraphRoot));
    ASSERT_TRUE(CalcPress("F5"));
    EXPECT_TRUE(CalcKeyRowShows(kGmemPage));
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_TRUE(CalcKeyRowShows(kGraphRoot));
    // DRAW: the parabola through (1, 1) and (-1.5, 2.25) in the initial
    // window (a dot is 0.1 wide and high, the origin at dot (63, 31)).
    ASSERT_TRUE(CalcPress("F6"));
    EXPECT_TRUE(CalcDotNear(73, 21)) << CalcScreenPicture();
    EXPECT_TRUE(CalcDotNear(48, 9)) << CalcScreenPicture();
    EXPECT_FALSE(CalcScreenHas("Graph Func"));
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(Line(2), "𝐘1＝X²") << CalcScreenText();
  }
  EXPECT_EQ(CalcTitle(), "@GRAPH");
}

// The same from TABLE's list: SET opens the range screen and TABL the table.
TEST_F(GraphListSystem, ViewWindowLeavesTheTableListItsKeys) {
  OpenTable();
  ASSERT_TRUE(CalcPress("XtT ^2 EXE F6"));
  const std::string table = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT"));
  for (const char *vwin : {"EXIT", "F1 EXIT"}) {
    SCOPED_TRACE(vwin);
    ASSERT_TRUE(CalcPress(std::string("SHIFT F3 ") + vwin));
    EXPECT_EQ(CalcRow(1).rfind("Table+Graph:Y=", 0), 0u) << CalcScreenText();
    EXPECT_TRUE(CalcKeyRowShows(kTableRoot));
    ASSERT_TRUE(CalcPress("F5"));
    EXPECT_EQ(CalcRow(1).rfind("Table Setting", 0), 0u) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_TRUE(CalcKeyRowShows(kTableRoot));
    ASSERT_TRUE(CalcPress("F6"));
    EXPECT_EQ(CalcScreenPicture(), table);
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_TRUE(CalcKeyRowShows(kTableRoot));
  }
  EXPECT_EQ(CalcTitle(), "@TABLE");
}

}  // namespace

namespace {

// SHIFT on the function list: V-WIN in its place in the graph screen's row
// (nothing to zoom or sketch there); beside a graph drawn from the list G/T as well, which
// shows that graph again. A change of selection takes G/T away; TABLE's list
// never has it.
TEST_F(GraphListSystem, ShiftRowOffersGraphTableBesideADrawnGraph) {
  constexpr std::array<int, 6> kTools = {0, 0, 560, 0, 0, 0};
  constexpr std::array<int, 6> kToolsDrawn = {0, 0, 560, 0, 0, 563};
  OpenGraph();
  ASSERT_TRUE(CalcPress("XtT ^2 EXE SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kTools));
  ASSERT_TRUE(CalcPress("SHIFT F6"));
  const std::string graph = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kToolsDrawn));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcScreenPicture(), graph);
  ASSERT_TRUE(CalcPress("EXIT SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kToolsDrawn));
  ASSERT_TRUE(CalcPress("SHIFT UP F1 SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kTools));
  ASSERT_TRUE(CalcPress("SHIFT MENU DOWN LEFT LEFT EXE"));
  ASSERT_EQ(CalcTitle(), "@TABLE");
  ASSERT_TRUE(CalcPress("F6 EXIT SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kTools));
}

}  // namespace

namespace {

// GRAPH's main path from the main menu, keys only: Y1 = X^2 - 2 typed and
// drawn in the initial window (a dot is 0.1, the origin at dot (64, 32));
// the trace walks it; zoom IN about the middle halves the window; ROOT
// finds both roots; the View Window's INIT gives the first window back.
TEST_F(GraphListSystem, GraphMainPathFromTheMainMenu) {
  OpenGraph();
  ASSERT_TRUE(CalcPress("XtT ^2 - 2 EXE F6"));
  EXPECT_TRUE(CalcDot(74, 42)) << CalcScreenPicture();  // (1, -1)
  EXPECT_TRUE(CalcDot(44, 12)) << CalcScreenPicture();  // (-2, 2)
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(gapp::MiniCell(1, 8), "X=0");
  EXPECT_EQ(gapp::MiniCell(17, 8), "Y=-2");
  ASSERT_TRUE(CalcPress(gapp::Rep("RIGHT", 10)));
  EXPECT_EQ(gapp::MiniCell(1, 8), "X=1");
  EXPECT_EQ(gapp::MiniCell(17, 8), "Y=-1");
  ASSERT_TRUE(CalcPress("EXIT F6 F2 F3 EXE"));  // zoom IN at the pointer's start
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcRow(2), "Xmin  :\u22123.15") << CalcScreenText();
  EXPECT_EQ(CalcRow(3), " max  :3.15");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcDot(84, 52)) << CalcScreenPicture();  // (1, -1) at twice the size
  EXPECT_TRUE(CalcDot(94, 27)) << CalcScreenPicture();  // (1.5, 0.25)
  ASSERT_TRUE(CalcPress("F5 F1"));
  EXPECT_EQ(gapp::MiniCell(1, 8), "X=-1.414213562") << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_EQ(gapp::MiniCell(1, 8), "X=1.414213562");
  ASSERT_TRUE(CalcPress("SHIFT F3 F1 EXIT"));
  ASSERT_EQ(CalcRow(1).rfind("Graph Func", 0), 0u) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcDot(74, 42)) << CalcScreenPicture();
  EXPECT_FALSE(CalcDot(94, 27));
}

}  // namespace

namespace {

// Xmin from VARS (the token 0x7F 0x00, whose second byte is zero) typed into
// a line: the formula goes on after it, is stored whole, shows whole, and
// RIGHT edits it whole; the same in both halves of a parametric pair.
TEST_F(GraphListSystem, FormulaWithXminTypedStoredAndEdited) {
  OpenGraph();
  ASSERT_TRUE(CalcPress("XtT + VARS F1 F1 F1 / 9 EXE"));
  EXPECT_EQ(Line(2), "𝐘1＝X+Xmin÷9") << CalcScreenText();
  // Edited: the cursor walks over Xmin to the end, DEL takes the 9, 3 comes
  // in its place.
  ASSERT_TRUE(CalcPress("UP RIGHT " + gapp::Rep("RIGHT", 5) + " DEL 3 EXE"));
  EXPECT_EQ(Line(2), "𝐘1＝X+Xmin÷3") << CalcScreenText();
  // Drawn: Y = X - 2.1 crosses the x axis at X = 2.1 (dot 85 of row 32).
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcDot(85, 32)) << CalcScreenPicture();
  EXPECT_TRUE(CalcDot(95, 22)) << CalcScreenPicture();  // (3.1, 1)
  // A parametric pair in slot 2 (the list then starts there).
  ASSERT_TRUE(CalcPress("EXIT F3 F3"));
  ASSERT_TRUE(CalcPress("XtT + VARS F1 F1 F1 EXE VARS F1 F1 F1 - XtT EXE"));
  EXPECT_EQ(Line(2), "𝐗t2＝T+Xmin") << CalcScreenText();
  EXPECT_EQ(Line(3), "𝐘t2＝Xmin-T") << CalcScreenText();
  ASSERT_TRUE(CalcPress("UP RIGHT RIGHT 2 EXE"));
  EXPECT_EQ(Line(2), "𝐗t2＝T+Xmin") << CalcScreenText();
  EXPECT_EQ(Line(3), "𝐘t2＝Xmin2-T") << CalcScreenText();
  ASSERT_TRUE(CalcPress("UP UP RIGHT RIGHT RIGHT RIGHT 3 EXE"));
  EXPECT_EQ(Line(2), "𝐗t2＝T+Xmin3") << CalcScreenText();
  EXPECT_EQ(Line(3), "𝐘t2＝Xmin2-T") << CalcScreenText();
}

}  // namespace

namespace {

// SET UP Dual Screen G+G: DRAW from the list draws the selected function
// on the left at once, the right graph empty; COPY (OPTN F3) puts it on the
// right as well, where it stays when drawn again from the list.
TEST_F(GraphListSystem, TwoGraphScreenDrawnFromTheList) {
  OpenGraph();
  ASSERT_TRUE(CalcPress("SHIFT MENU DOWN DOWN DOWN DOWN F1 EXIT"));
  ASSERT_EQ(CalcRow(1).rfind("Graph+Graph:Y=", 0), 0u) << CalcScreenText();
  ASSERT_TRUE(CalcPress("XtT ^2 EXE F6"));
  // (1, 1) on each half: 5 dots a unit across from the y axis at column 32
  // (96 on the right), 10 a unit up from the x axis at row 32.
  EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
  EXPECT_TRUE(CalcDot(37, 22)) << CalcScreenPicture();
  EXPECT_FALSE(CalcDot(101, 22)) << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("OPTN F3"));
  EXPECT_TRUE(CalcDot(37, 22)) << CalcScreenPicture();
  EXPECT_TRUE(CalcDot(101, 22)) << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_EQ(CalcRow(1).rfind("Graph+Graph:Y=", 0), 0u) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcDot(37, 22)) << CalcScreenPicture();
  EXPECT_TRUE(CalcDot(101, 22)) << CalcScreenPicture();
}

}  // namespace
