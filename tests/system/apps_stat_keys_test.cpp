// The F-key rows of STAT's graph and result screens as the keys leave them,
// read dot by dot: the StatGraph screen's CALC pages, the rows of the test
// and distribution graphs, the COPY of a regression into a graph function
// chosen from GRAPH's list, and DEFG's View Window.
#include <gtest/gtest.h>

#include <string>

#include "graph/memory/gmem_func.h"
#include "memory/item_array.h"
#include "number/numtext.h"
#include "tests/support/keyrow.h"
#include "tests/support/screen_reader.h"
#include "tests/system/apps_stat_fixture.h"

namespace {

// Rows the screens install.
constexpr std::array<int, 6> kGraphRoot{2, 285, 0, 0, 0, 0};         // CALC DEFG
constexpr std::array<int, 6> kRegResult{0, 0, 0, 0, 52, 19};         // COPY Draw
constexpr std::array<int, 6> kTwoVarResult{0, 0, 0, 0, 0, 19};       // Draw
constexpr std::array<int, 6> kTTestResult{52, 0, 0, 0, 0, 0};        // COPY
constexpr std::array<int, 6> kDefgRow{55, 56, 622, 1012, 19, 0};     // SEL DEL Y STYL Draw
constexpr std::array<int, 6> kBlankRow{0, 0, 0, 0, 0, 0};

class StatKeys : public StatApp {
 protected:
  void SetUp() override {
    StatApp::SetUp();
    // List 1 and List 2 on the line y = 2x + 1.
    ASSERT_TRUE(CalcPress("1 EXE 2 EXE 3 EXE 4 EXE RIGHT 3 EXE 5 EXE 7 EXE 9 EXE LEFT"));
  }
  // The dots of the function-key row.
  static std::string KeyRowDots() { return CalcScreenPicture().substr(56 * 129); }
  static double ListElement(int list, u32 i) {
    Value v{};
    if (ItemListGet(0, static_cast<u8>(list), i, &v) != 0) return -1;
    char text[kNumTextSize];
    NumToText(&v, text);
    return std::stod(text);
  }
  // The text of graph function n ("" when there is none).
  static std::string Func(int n) {
    const char *text = GmemFuncDataPtr(n);
    return text ? text : "";
  }
};

// GRP1's screen: CALC opens the calculation pages, 2Var first; their
// results keep the row of their own.
TEST_F(StatKeys, StatGraphCalcPagesShowEveryCalculation) {
  ASSERT_TRUE(CalcPress("F1 F1"));
  EXPECT_TRUE(CalcKeyRowShows(kGraphRoot));
  const struct {
    const char *keys;
    std::array<int, 6> row;
  } pages[] = {
      {"F1", {21, 31, 32, 33, 34, 6}},  // 2Var X Med X^2 X^3 >
      {"F6", {35, 36, 37, 38, 39, 6}},  // X^4 Log Exp Pwr Sin >
      {"F6", {40, 0, 0, 0, 0, 6}},      // Lgst >
      {"F6", {21, 31, 32, 33, 34, 6}},
  };
  for (const auto &p : pages) {
    SCOPED_TRACE(p.keys);
    ASSERT_TRUE(CalcPress(p.keys));
    EXPECT_TRUE(CalcKeyRowShows(p.row));
  }
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(1), "2-Variable") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows(kTwoVarResult));
  // EXIT leaves the result and the graph for the list editor.
  ASSERT_TRUE(CalcPress("EXIT"));
  ExpectEditor();
}

// COPY of a regression from the graph's CALC and from LinearReg tTest: the
// function list under "Graph Func"; EXIT puts the result back with its row,
// EXE stores b X + a (here 2X+1) into the slot under the cursor.
TEST_F(StatKeys, RegressionCopyChoosesFromTheGraphFunctionList) {
  const struct {
    const char *name;
    const char *result;  // from the editor to the result
    const char *title;
    const char *copy;
    std::array<int, 6> row;
  } cases[] = {
      {"CALC X", "F1 F1 F1 F2", "LinearReg", "F5", kRegResult},
      {"LinearReg tTest", "F3 F2 F3 EXE", "LinearReg tTest", "F1", kTTestResult},
  };
  int slot = 1;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcPress(c.result));
    ASSERT_EQ(CalcRow(1), c.title) << CalcScreenText();
    const std::string result = CalcScreenText();
    EXPECT_TRUE(CalcKeyRowShows(c.row));
    ASSERT_TRUE(CalcPress(c.copy));
    EXPECT_EQ(CalcRow(1), "Graph Func") << CalcScreenText();
    EXPECT_EQ(CalcRow(2).substr(0, 5), "\xF0\x9D\x90\x98" "1") << CalcScreenText();
    EXPECT_EQ(ScreenRowReversed(2).substr(0, 2), "RR");
    EXPECT_TRUE(CalcKeyRowShows(kBlankRow));
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcScreenText(), result);
    EXPECT_TRUE(CalcKeyRowShows(c.row));
    EXPECT_EQ(Func(slot), "");
    // DOWN to the next slot each time: Y1, then Y2.
    std::string keys = c.copy;
    for (int i = 1; i < slot; ++i) keys += " DOWN";
    ASSERT_TRUE(CalcPress(keys + " EXE"));
    EXPECT_EQ(CalcRow(1), c.title) << CalcScreenText();
    EXPECT_TRUE(CalcKeyRowShows(c.row));
    EXPECT_EQ(Func(slot), "2X\x89" "1");
    // SHIFT EXIT in the list leaves for the list editor.
    ASSERT_TRUE(CalcPress(std::string(c.copy) + " SHIFT EXIT"));
    ExpectEditor();
    ++slot;
  }
}

// A test's or a density's graph stands over its own row: the statistic and
// P of a test, the density's tools; a read-out takes the row's place and
// EXIT gives it back.
TEST_F(StatKeys, TestAndDensityGraphsShowTheirRow) {
  const struct {
    const char *name;
    const char *draw;  // from the editor: the parameters, then DRAW
    std::array<int, 6> row;
    const char *readout;
  } cases[] = {
      {"1-Sample ZTest", "F3 F1 F1 DOWN DOWN 5 EXE 0 . 5 EXE DOWN DOWN DOWN F6", {819, 224, 0, 0, 0, 0}, "F1"},
      {"1-Sample tTest", "F3 F2 F1 DOWN DOWN 2 EXE DOWN DOWN DOWN F6", {820, 224, 0, 0, 0, 0}, "F2"},
      {"Student-t P.D", "F5 F2 F1 1 EXE 5 EXE DOWN F6", {0, 0, 560, 0, 562, 563}, "F5 F1 1 EXE"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcPress(c.draw));
    EXPECT_TRUE(CalcKeyRowShows(c.row));
    const std::string graph = CalcScreenPicture();
    ASSERT_TRUE(CalcPress(c.readout));
    EXPECT_FALSE(CalcKeyRowShows(c.row));
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_TRUE(CalcKeyRowShows(c.row));
    EXPECT_EQ(CalcScreenPicture(), graph);
    // EXIT leaves for the parameters, SHIFT EXIT for the editor.
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcRow(1), c.name) << CalcScreenText();
    ASSERT_TRUE(CalcPress("SHIFT EXIT"));
    ExpectEditor();
  }
}

// DEFG's View Window: left unchanged the list stays with its row; a changed
// window ends the StatGraph screen, back in the list editor.
TEST_F(StatKeys, DefgViewWindowChangedEndsTheGraphScreen) {
  ASSERT_TRUE(CalcPress("F1 F1 F2"));
  ASSERT_EQ(CalcRow(1), "Graph Func:Y=") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows(kDefgRow));
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcRow(1), "View Window") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Graph Func:Y=") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows(kDefgRow));
  ASSERT_TRUE(CalcPress("SHIFT F3 0 EXE EXIT"));
  ExpectEditor();
  EXPECT_EQ(CalcTitle(), "@STAT");
}

// A cell's formula: OPTN and VARS open the rows the run screen's line
// opens (the list functions, the statistics results), the chosen function
// or variable goes into the line, and after EXE (or EXIT, which first
// closes the open row) the list editor has its own row back.
TEST_F(StatKeys, CellFormulaTakesOptnAndVarsRows) {
  constexpr std::array<int, 6> kOptRoot{178, 179, 180, 881, 181, 6};   // LIST MAT CPLX CALC STAT >
  constexpr std::array<int, 6> kVarsRoot{698, 565, 540, 541, 542, 6};  // V-WIN FACT STAT GRPH DYNA >
  // 1-VAR over List 1 (1, 2, 3, 4) gives the statistics results.
  ASSERT_TRUE(CalcPress("F2 F1 EXIT RIGHT RIGHT"));
  ExpectEditor();
  const std::string editorRow = KeyRowDots();
  const struct {
    const char *open;
    std::array<int, 6> row;
    const char *item;
    double value;
  } cases[] = {
      {"OPTN", kOptRoot, "F1 F3 F1 1", 4},  // LIST Dim List 1
      {"VARS", kVarsRoot, "F3 F1 F2", 2.5},  // STAT X: the mean
      {"OPTN", kOptRoot, "F1 F6 F5 F6 F6 F1 2", 24},  // LIST Sum (on its second page) List 2
  };
  u32 element = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(CalcPress("0 +"));
    EXPECT_TRUE(CalcKeyRowShows(kBlankRow));
    ASSERT_TRUE(CalcPress(c.open));
    EXPECT_TRUE(CalcKeyRowShows(c.row));
    ASSERT_TRUE(CalcPress(std::string(c.item) + " EXE"));
    ++element;
    EXPECT_EQ(ListElement(3, element), c.value) << CalcScreenText();
    EXPECT_EQ(KeyRowDots(), editorRow);
  }
  // EXIT closes the open row and goes on editing; a second EXIT leaves the
  // cell as it was.
  ASSERT_TRUE(CalcPress("7 OPTN EXIT"));
  EXPECT_TRUE(CalcKeyRowShows(kBlankRow));
  ASSERT_TRUE(CalcPress("8 EXIT"));
  EXPECT_EQ(KeyRowDots(), editorRow);
  EXPECT_EQ(ItemListSize(0, 3), element);
}

}  // namespace
