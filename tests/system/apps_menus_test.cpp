// The menu groups and menu-key masks of the applications' screens as a
// user meets them: each menu key opens the row its screen uses, or none.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graph/memory/gmem_vwin.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "number/numtext.h"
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

constexpr std::array<int, 6> kShiftTools = {0, 0, 560, 0, 0, 0};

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
    ASSERT_TRUE(CalcPress("OPTN"));  // nothing here takes a function memory
    EXPECT_EQ(CalcScreenPicture(), screen);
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

namespace {

// The financial menu pages: SHIFT shows the graph tools, whose V-WIN opens
// the View Window; SHIFT again gives the page's keys back.
TEST_F(AppMenus, FinancialMenuPagesOpenTheShiftRow) {
  constexpr std::array<int, 6> kPage1 = {777, 778, 779, 780, 781, 6};
  ASSERT_TRUE(CalcPress("B"));
  ASSERT_EQ(CalcRow(1), "Financial(1/2)");
  const std::string page = CalcScreenPicture();
  EXPECT_TRUE(CalcKeyRowShows(kPage1));
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kShiftTools));
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_EQ(CalcScreenPicture(), page);
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcRow(1), "View Window") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), page);
  ASSERT_TRUE(CalcPress("F6 SHIFT"));
  EXPECT_EQ(CalcRow(1), "Financial(2/2)");
  EXPECT_TRUE(CalcKeyRowShows(kShiftTools));
}

// A financial graph: SHIFT opens TRACE and G<->T over the graph's bottom,
// OPTN the pictures; each row closes onto the graph as it was drawn.
TEST_F(AppMenus, FinancialGraphOpensItsShiftAndPictureRows) {
  constexpr std::array<int, 6> kShiftRow = {558, 0, 0, 0, 0, 563};
  ASSERT_TRUE(CalcPress("B F1 9 0 EXE 7 EXE 1 0 0 0 EXE F1"));
  ASSERT_EQ(CalcRow(1), "Simple Interest:365") << CalcScreenText();
  const std::string result = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("F6"));
  const std::string graph = CalcScreenPicture();
  ASSERT_NE(graph, result);
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kShiftRow));
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_EQ(CalcScreenPicture(), graph);
  // OPTN, PICT, Sto: picture 1 keeps the graph.
  ASSERT_TRUE(CalcPress("OPTN"));
  EXPECT_TRUE(CalcKeyRowShows({183, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcKeyRowShows({699, 700, 0, 0, 0, 0}));
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(CalcScreenPicture(), graph);
  ASSERT_TRUE(CalcPress("OPTN F1 F1"));
  EXPECT_TRUE(CalcScreenHas("Pict[1~20]")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("1 EXE"));
  EXPECT_EQ(CalcScreenPicture(), graph);
  EXPECT_NE(GmemPictDataPtr(1), nullptr);
  // SHIFT's G<->T leaves the graph as EXIT does; its TRACE shows the first
  // point (PV) with its read-out on the bottom row.
  ASSERT_TRUE(CalcPress("EXIT"));
  const std::string left = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("F1 F6"));
  ASSERT_EQ(CalcScreenPicture(), graph);
  ASSERT_TRUE(CalcPress("SHIFT F6"));
  EXPECT_EQ(CalcScreenPicture(), left);
  ASSERT_TRUE(CalcPress("F1 F6 SHIFT F1"));
  const std::string trace = CalcScreenPicture();
  EXPECT_NE(trace.substr(0, 56 * 129), graph.substr(0, 56 * 129));  // the cursor
  EXPECT_NE(trace.substr(56 * 129), graph.substr(56 * 129));        // the read-out
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_NE(CalcScreenPicture(), trace);
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Simple Interest:365") << CalcScreenText();
}

}  // namespace

namespace {

// A capture recalled by a run line (RclCapt): no menu opens over it but
// SHIFT's G<->T, which leaves it as EXIT does. (No key makes a capture: it
// comes with a group file, put into main memory here.)
TEST_F(AppMenus, RecalledCaptureOpensTheShiftRowAlone) {
  std::vector<u8> picture(4 + 1024, 0);
  picture[1] = 128;
  picture[3] = 64;
  for (int i = 0; i < 1024; ++i) picture[4 + i] = static_cast<u8>(i * 13 + 5);
  ASSERT_EQ(McsCreateByKind(10, "CAPT1", static_cast<u32>(picture.size()), picture.data()), 0u);
  std::string shown;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) shown += (picture[4 + 16 * y + x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
    shown += '\n';
  }
  std::string rclCapt = "AC SHIFT 4 6";  // the catalog's R
  for (int i = 0; i < CalcCatalogDownsTo("RclCapt "); ++i) rclCapt += " DOWN";
  ASSERT_TRUE(CalcPress("1"));
  for (const char *leave : {"EXIT", "SHIFT F6"}) {
    SCOPED_TRACE(leave);
    ASSERT_TRUE(CalcPress(rclCapt + " EXE 1 EXE"));
    ASSERT_EQ(CalcScreenPicture(), shown);
    ASSERT_TRUE(CalcKeysLeaveScreen(shown, {"OPTN", "VARS", "SHIFT VARS", "SHIFT 4", "SHIFT 8", "ALPHA ALPHA", "F1", "F6"}));
    ASSERT_TRUE(CalcPress("SHIFT"));
    EXPECT_TRUE(CalcKeyRowShows({0, 0, 0, 0, 0, 563}));
    ASSERT_TRUE(CalcPress("SHIFT"));
    EXPECT_EQ(CalcScreenPicture(), shown);
    ASSERT_TRUE(CalcPress(leave));
    EXPECT_TRUE(CalcScreenHas("Done")) << CalcScreenText();
  }
}

}  // namespace

namespace {

// STAT's list editor opens OPTN's function-memory keys, and a cell being
// typed has them on OPTN's third page (FMEM): STO keeps the cell being
// typed, RCL puts a memory into it, SEE's fn starts one.
TEST_F(AppMenus, StatCellsTakeFunctionMemories) {
  constexpr std::array<int, 6> kFmemRow = {69, 70, 240, 241, 0, 0};
  ASSERT_TRUE(CalcPress("2 OPTN"));
  EXPECT_TRUE(CalcKeyRowShows(kFmemRow));
  ASSERT_TRUE(CalcPress("EXIT 3 OPTN F6 F6 F2"));
  EXPECT_TRUE(CalcKeyRowShows(kFmemRow));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcScreenHas("Function Memory")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("1 EXE EXIT EXE"));
  ASSERT_TRUE(CalcPress("2 OPTN F6 F6 F2 F2 1 EXE EXE"));
  ASSERT_TRUE(CalcPress("OPTN F4 F3 1 + 1 EXE"));
  std::string list;
  for (u32 i = 1; i <= ItemListSize(0, 1); ++i) {
    Value v{};
    ItemListGet(0, 1, i, &v);
    char text[40];
    list += (i > 1 ? "," : "") + std::string(NumToText(&v, text));
  }
  EXPECT_EQ(list, "3,23,4") << CalcScreenText();
}

}  // namespace

namespace {

// DEFG on the StatGraph screen: its function list opens the list's rows
// (OPTN's function-memory keys, SHIFT's V-WIN row), not the graph's
// pictures or trace; back on the graph its rows return.
TEST_F(AppMenus, StatGraphFunctionListOpensTheListRows) {
  constexpr std::array<int, 6> kFmemRow = {69, 70, 240, 241, 0, 0};
  constexpr std::array<int, 6> kGraphTools = {558, 559, 560, 561, 562, 563};
  ASSERT_TRUE(CalcPress("2 1 EXE 2 EXE RIGHT 3 EXE 4 EXE F1 F1"));
  ASSERT_TRUE(CalcPress("SHIFT"));
  ASSERT_TRUE(CalcKeyRowShows(kGraphTools));
  ASSERT_TRUE(CalcPress("SHIFT F2"));
  ASSERT_EQ(CalcRow(1).rfind("Graph Func", 0), 0u) << CalcScreenText();
  ASSERT_TRUE(CalcPress("OPTN"));
  EXPECT_TRUE(CalcKeyRowShows(kFmemRow));
  ASSERT_TRUE(CalcPress("F3 1 EXE"));  // fn: Y1 = fn1
  EXPECT_NE(CalcRow(2).find("fn1"), std::string::npos) << CalcScreenText();
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kShiftTools));
  ASSERT_TRUE(CalcPress("SHIFT EXIT SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kGraphTools));
}

}  // namespace

namespace {

// A calculation's result from the StatGraph screen (CALC): the graph's
// SHIFT row does not open over it; G<->T and V-WIN keep their keys.
TEST_F(AppMenus, StatGraphResultOpensNoGraphRow) {
  ASSERT_TRUE(CalcPress("2 1 EXE 2 EXE RIGHT 3 EXE 4 EXE F1 F1"));
  const std::string graph = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("F1 F2"));  // CALC, X: LinearReg
  ASSERT_EQ(CalcRow(1), "LinearReg") << CalcScreenText();
  const std::string result = CalcScreenPicture();
  ASSERT_TRUE(CalcKeysLeaveScreen(result, {"SHIFT", "SHIFT SHIFT", "OPTN", "VARS"}));
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcRow(1), "View Window") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), result);
  ASSERT_TRUE(CalcPress("SHIFT F6"));
  EXPECT_EQ(CalcScreenPicture(), graph);
}

}  // namespace
