// Every application and the screens below it, opened by keys, left by MENU
// for another application and opened again, three times: MENU drops a
// screen without its leave steps, and the next visit must not notice. After
// each return the screen's function-key row and the effect of one key are
// dot for dot those of the first visit.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/harness.h"
#include "tests/system/key_fixture.h"
#include "ui/keycodes.h"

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
// A file with the strip of the application list's row reached by `keys`,
// saved, and the file list again.
#define EACT_STRIP(keys) "F2 1 EXE F2 " keys " EXE F1 F1 EXIT"
// A file with a Run strip, saved, and the file list again.
constexpr const char kEactFile[] = "F2 1 EXE F2 EXE F1 F1 EXIT";
// GRAPH: Y13 holds the service mode's access text (SHIFT ALPHA OPTN opens
// the mode; its 1 the variable manager's folder list).
#define kTestGate "DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN =MORVILKE EXE UP"
// RECUR: a(n+1) = 2a(n) + 1, the cursor back on its line.
constexpr const char kRecurA[] = "F3 F2 2 F4 F2 + 1 EXE UP";
// STAT's 1-Sample Z test on List 1, mu0 5, sigma 0.5: its result.
#define kZTest "F3 F1 F1 DOWN DOWN 5 EXE 0 . 5 EXE EXE"
constexpr const char kGraphY1[] = "XtT ^2 - 1 EXE UP";

const ScreenCase kCases[] = {
    {"RunMat", "1", "", "", "OPTN"},
    {"RunMatResult", "1", "", "1 + 2 EXE", "F<>D"},
    {"RunMatMatrixEditor", "1", "", "F1", "DOWN"},
    {"RunMatListViewer", "1", "", "SHIFT * 1 , 2 , 3 SHIFT / EXE", "DOWN"},
    {"RunMatDispPause", "1", "", "1 SHIFT VARS F5 EXIT 2 EXE", "OPTN"},
    {"StatEditor", "2", kStatLists, "", "F6"},
    {"StatGraph", "2", kStatLists, "F1 F1", "F1"},
    {"StatGraphTrace", "2", kStatLists, "F1 F1 SHIFT F1", "RIGHT"},
    {"StatGraphViewWindow", "2", kStatLists, "F1 F1 SHIFT F3", "EXIT"},
    {"StatCalcResult", "2", kStatLists, "F2 F1", "DOWN"},
    {"StatRegressionGraph", "2", kStatLists, "F1 F1 F1 F2 F6", "SHIFT F1"},
    {"StatTestResult", "2", kStatLists, kZTest, "DOWN"},
    {"StatDistResult", "2", kStatLists, "F5 F1 F2 (-) 1 EXE 1 EXE EXE", "DOWN"},
    {"GraphList", "4", kGraphY1, "", "DOWN"},
    {"GraphScreen", "4", kGraphY1, "F6", "F2"},
    {"GraphTrace", "4", kGraphY1, "F6 SHIFT F1", "RIGHT"},
    {"GraphZoomBox", "4", kGraphY1, "F6 SHIFT F2 F1", "RIGHT"},
    {"GraphGSolve", "4", kGraphY1, "F6 SHIFT F5", "F1"},
    {"GraphSketch", "4", kGraphY1, "F6 SHIFT F4", "F1"},
    {"TestModeVariables", "4", kTestGate, "SHIFT ALPHA OPTN 1", "DOWN"},
    {"TestModeItems", "4", kTestGate, "SHIFT ALPHA OPTN 1 UP UP EXE", "DOWN"},
    {"GraphViewWindow", "4", kGraphY1, "SHIFT F3", "DOWN"},
    {"Table", "6", kGraphY1, "F6", "DOWN"},
    {"DynaVar", "5", "F5 EXE", "F4", "DOWN"},
    {"DynaFrames", "5", "F5 EXE", "F4 F3 F1 EXE F6", "EXE"},
    {"DynaPause", "5", "F5 EXE", "F4 F3 F1 EXE F6 AC", "DOWN"},
    {"RecurList", "7", kRecurA, "", "DOWN"},
    {"RecurTable", "7", kRecurA, "F6", "DOWN"},
    {"Conics", "8", "", "EXE", "DOWN"},
    {"ConicsGraph", "8", "EXE 1 EXE EXIT", "EXE F6", "F1"},
    {"ConicsTrace", "8", "EXE 1 EXE EXIT", "EXE F6 SHIFT F1", "RIGHT"},
    {"Equa", "9", "", "F1", "F2"},
    {"EquaSolver", "9", "", "F3", "DOWN"},
    {"EquaPolynomial", "9", "", "F2 F1", "1"},
    {"ProgList", "A", "", "", "F6"},
    {"ProgEditor", "A", "F3 1 EXE EXIT", "F2", "F4"},
    {"ProgRunDispPause", "A", "F3 1 EXE 1 SHIFT VARS F5 EXIT 2 EXIT", "EXE", "OPTN"},
    {"Sheet", "F", "", "", "F1"},
    {"SheetSaveAs", "F", "", "F1 F3", "AC"},
    {"SheetOpen", "F", "", "F1 F2", "DOWN"},
    {"SheetNew", "F", "", "F1 F1", "AC"},
    {"Finance", "B", "", "", "DOWN"},
    {"FinanceSimple", "B", "", "F1", "DOWN"},
    {"FinanceSimpleResult", "B", "F1 9 0 EXE 7 EXE 1 0 0 0 EXE EXIT", "F1 F1", "F6"},
    {"Memory", "D", "", "", "DOWN"},
    {"MemoryMainMemory", "D", "", "F1", "DOWN"},
    {"MemoryStorage", "D", "", "F2", "DOWN"},
    {"System", "E", "", "", "DOWN"},
    {"SystemLanguage", "E", "", "F3", "F2"},
    {"Link", "C", "", "", "F6"},
    {"LinkTransmit", "C", "", "F1", "DOWN"},
    {"Eact", "3", "", "", "F2"},
    {"EactFile", "3", kEactFile, "EXE", "F1"},
    {"EactRunStrip", "3", kEactFile, "EXE EXE", "1"},
    {"EactStripGraphScreen", "3", EACT_STRIP("DOWN"), "EXE EXE", "DOWN"},
    {"EactStripGraphList", "3", EACT_STRIP("DOWN DOWN"), "EXE EXE", "DOWN"},
    {"EactStripTable", "3", EACT_STRIP("DOWN DOWN DOWN"), "EXE EXE", "DOWN"},
    {"EactStripConics", "3", EACT_STRIP("DOWN DOWN DOWN DOWN"), "EXE EXE", "DOWN"},
    {"EactStripConicsSecond", "3", EACT_STRIP("DOWN DOWN DOWN DOWN DOWN"), "EXE EXE", "DOWN"},
    {"EactStripStatGraph", "3", EACT_STRIP("DOWN DOWN DOWN DOWN DOWN DOWN"), "EXE EXE", "DOWN"},
    {"EactStripStatEditor", "3", EACT_STRIP("DOWN DOWN DOWN DOWN DOWN DOWN DOWN"), "EXE EXE", "DOWN"},
    {"EactStripEquaSolver", "3", EACT_STRIP("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN"), "EXE EXE", "DOWN"},
    {"EactStripRecur", "3", EACT_STRIP("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN"), "EXE EXE", "DOWN"},
    {"EactStripNotes", "3", EACT_STRIP("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN"), "EXE EXE", "DOWN"},
    {"EactStripMatrixEditor", "3", EACT_STRIP("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN"), "EXE EXE", "DOWN"},
    {"EactStripEquaSimultaneous", "3", EACT_STRIP("UP UP UP UP UP"), "EXE EXE", "DOWN"},
    {"EactStripEquaPolynomial", "3", EACT_STRIP("UP UP UP UP"), "EXE EXE", "DOWN"},
    {"EactStripDyna", "3", EACT_STRIP("UP UP UP"), "EXE EXE", "DOWN"},
    {"EactStripFinance", "3", EACT_STRIP("UP UP"), "EXE EXE", "DOWN"},
    {"EactStripSheet", "3", EACT_STRIP("UP"), "EXE EXE", "DOWN"},
};

using MenuLeave = CalcFreshBoot<testing::TestWithParam<ScreenCase>>;

TEST_P(MenuLeave, ScreenIsAsOnTheFirstVisit) {
  const ScreenCase &c = GetParam();
  const std::string app = c.app;
  const std::string other = app == "1" ? "2" : "1";
  ASSERT_TRUE(CalcPress(app));
  const std::string title = CalcTitle();
  ASSERT_TRUE(CalcKeys(c.setup));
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

namespace {

using MainMenuPicture = CalcFreshBoot<testing::Test>;

// The main menu has no function-key row: whatever key comes over it (SHIFT
// and ALPHA open their groups, a letter typed on the PC right before MENU,
// a key that closes a group again), no row of the application below is
// painted over its icons.
TEST_F(MainMenuPicture, NoApplicationRowIsDrawnOverTheIcons) {
  const char *apps[] = {"B", "1", "2", "4", "5", "6", "7", "9"};
  const char *keys[] = {"SHIFT", "ALPHA", "SHIFT ALPHA", "ALPHA ALPHA", "SHIFT SHIFT", "SHIFT OPTN", "SHIFT VARS",
                        "SHIFT F1", "ALPHA F1", "SHIFT 8", "SHIFT 9", "OPTN", "VARS", "F1", "F6", "EXIT",
                        "SHIFT EXIT", "ALPHA EXIT"};
  i32 menu_column = 0, menu_row = 0;
  ASSERT_TRUE(CalcKeyPosition("MENU", &menu_column, &menu_row));
  for (const char *app : apps) {
    ASSERT_TRUE(CalcPress(std::string(app)));
    ASSERT_TRUE(CalcPress("MENU"));
    const std::string whole = CalcScreenPicture();
    for (const char *k : keys) {
      ASSERT_TRUE(CalcPress(k));
      ASSERT_TRUE(CalcMainMenuShown()) << app << " " << k;
      EXPECT_EQ(CalcScreenPicture(), whole) << "application " << app << ", then MENU " << k;
      ASSERT_TRUE(CalcPress("AC"));
    }
    // A letter typed on the PC, then MENU at once or after it was read.
    for (int wait = 0; wait < 2; ++wait) {
      ASSERT_TRUE(CalcPress("MENU"));
      ASSERT_TRUE(CalcPost(-1, -1, static_cast<u16>('B' | kKeyTypedAlphaStay)));
      if (wait == 1) {
        ASSERT_TRUE(CalcWaitIdle());
      }
      ASSERT_TRUE(CalcPost(menu_column, menu_row));
      ASSERT_TRUE(CalcWaitIdle());
      ASSERT_TRUE(CalcMainMenuShown()) << app;
      EXPECT_EQ(CalcScreenPicture(), whole) << "application " << app << ", a typed letter, then MENU";
    }
    ASSERT_TRUE(CalcPress("AC"));
  }
}

}  // namespace
