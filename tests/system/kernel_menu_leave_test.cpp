// Every application and the screens below it, opened by keys, left by MENU
// for another application and opened again, three times: MENU drops a
// screen without its leave steps, and the next visit must not notice. After
// each return the screen's function-key row and the effect of one key are
// dot for dot those of the first visit.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kernel/calc_ram.h"
#include "tests/support/harness.h"

namespace {

// The function-key row: the screen's last eight dot lines.
std::string FkeyRow() { return CalcScreenPicture().substr(56 * 129); }

struct ScreenCase {
  const char *name;
  const char *app;    // the main-menu key of the application
  const char *setup;  // once, from the application's start, ending there
  const char *open;   // from the application's start to the screen
  const char *probe;  // one key on the screen, its effect compared
};
void PrintTo(const ScreenCase &c, std::ostream *os) { *os << c.name; }

constexpr const char kStatLists[] = "1 EXE 2 EXE 3 EXE RIGHT UP UP UP 2 EXE 4 EXE 5 EXE LEFT UP UP UP";
// A file with a Run strip, saved, and the file list again.
constexpr const char kEactFile[] = "F2 1 EXE F2 EXE F1 F1 EXIT";
constexpr const char kGraphY1[] = "XtT ^2 - 1 EXE UP";

const ScreenCase kCases[] = {
    {"RunMat", "1", "", "", "OPTN"},
    {"RunMatResult", "1", "", "1 + 2 EXE", "F<>D"},
    {"RunMatMatrixEditor", "1", "", "F1", "DOWN"},
    {"StatEditor", "2", kStatLists, "", "F6"},
    {"StatGraph", "2", kStatLists, "F1 F1", "F1"},
    {"StatGraphTrace", "2", kStatLists, "F1 F1 SHIFT F1", "RIGHT"},
    {"StatGraphViewWindow", "2", kStatLists, "F1 F1 SHIFT F3", "DOWN"},
    {"StatCalcResult", "2", kStatLists, "F2 F1", "DOWN"},
    {"GraphList", "4", kGraphY1, "", "DOWN"},
    {"GraphScreen", "4", kGraphY1, "F6", "F2"},
    {"GraphTrace", "4", kGraphY1, "F6 SHIFT F1", "RIGHT"},
    {"GraphZoomBox", "4", kGraphY1, "F6 SHIFT F2 F1", "RIGHT"},
    {"GraphGSolve", "4", kGraphY1, "F6 SHIFT F5", "F1"},
    {"GraphViewWindow", "4", kGraphY1, "SHIFT F3", "DOWN"},
    {"Table", "6", kGraphY1, "F6", "DOWN"},
    {"Conics", "8", "", "EXE", "DOWN"},
    {"ConicsGraph", "8", "EXE 1 EXE EXIT", "EXE F6", "F1"},
    {"ConicsTrace", "8", "EXE 1 EXE EXIT", "EXE F6 SHIFT F1", "RIGHT"},
    {"Equa", "9", "", "F1", "F2"},
    {"EquaSolver", "9", "", "F3", "DOWN"},
    {"ProgList", "A", "", "", "F6"},
    {"ProgEditor", "A", "F3 1 EXE EXIT", "F2", "F4"},
    {"Sheet", "F", "", "", "F1"},
    {"SheetSaveAs", "F", "", "F1 F3", "AC"},
    {"SheetOpen", "F", "", "F1 F2", "DOWN"},
    {"Finance", "B", "", "", "DOWN"},
    {"FinanceSimple", "B", "", "F1", "DOWN"},
    {"Memory", "D", "", "", "DOWN"},
    {"MemoryMainMemory", "D", "", "F1", "DOWN"},
    {"System", "E", "", "", "DOWN"},
    {"Link", "C", "", "", "F6"},
    {"Eact", "3", "", "", "F2"},
    {"EactFile", "3", kEactFile, "EXE", "F1"},
    {"EactRunStrip", "3", kEactFile, "EXE EXE", "1"},
};

class MenuLeave : public testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    CalcStart(true);
    ASSERT_TRUE(CalcBootToMenu());
  }
  void TearDown() override { CalcStop(); }
};

TEST_P(MenuLeave, ScreenIsAsOnTheFirstVisit) {
  const ScreenCase &c = GetParam();
  const std::string app = c.app;
  const std::string other = app == "1" ? "2" : "1";
  ASSERT_TRUE(CalcPress(app));
  const std::string title = CalcTitle();
  ASSERT_TRUE(CalcPress(c.setup));
  std::string row, after;
  for (int visit = 0; visit < 4; ++visit) {
    ASSERT_TRUE(CalcPress(c.open));
    const std::string rowNow = FkeyRow();
    ASSERT_TRUE(CalcPress(c.probe));
    const std::string afterNow = CalcScreenPicture();
    if (visit == 0) {
      row = rowNow;
      after = afterNow;
    } else {
      EXPECT_EQ(rowNow, row) << "visit " << visit + 1 << ": the function-key row";
      EXPECT_EQ(afterNow, after) << "visit " << visit + 1 << ": after " << c.probe;
    }
    ASSERT_TRUE(CalcPress("MENU " + other));
    ASSERT_NE(CalcTitle(), title) << CalcScreenText();
    ASSERT_TRUE(CalcPress("MENU " + app));
    ASSERT_EQ(CalcTitle(), title);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLeave, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ScreenCase> &i) { return std::string(i.param.name); });

}  // namespace
