// The View Window (SHIFT F3) opened from STAT's screens and the sheet's
// range dialogs and left: the screen it came from is back with its own key
// row, and its keys do what they did before, so nothing is deleted, inserted
// or run by a key the user did not mean.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kernel/calc_ram.h"
#include "tests/system/apps_sheet_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/keyrow.h"
#include "tests/support/list_values.h"

namespace {

using Row = std::array<int, 6>;

// STAT's list editor pages: the root, its second page, CALC, TEST and DIST.
constexpr Row kEditorRoot = {1, 2, 3, 4, 5, 6};
constexpr Row kEditorTools = {284, 42, 9, 260, 11, 6};
constexpr Row kEditorCalc = {20, 21, 22, 0, 0, 16};
constexpr Row kEditorTest = {819, 820, 821, 822, 823, 0};
constexpr Row kEditorDist = {824, 820, 825, 826, 827, 6};
constexpr Row kBlankRow = {0, 0, 0, 0, 0, 0};

class StatVwin : public testing::Test {
 protected:
  void SetUp() override {
    // Lists outlive a restart, as on a real calculator: start from none.
    HostFreeCalcRam();
    CalcStart();
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress("RIGHT EXE"));
    ASSERT_EQ(CalcTitle(), "@STAT");
    ASSERT_TRUE(CalcPress("1 EXE 2 EXE 3 EXE"));
  }
  void TearDown() override { CalcStop(); }
  // The editor with its root row, List 1 as typed.
  static void ExpectEditor() {
    EXPECT_TRUE(CalcKeyRowShows(kEditorRoot));
    EXPECT_EQ(CalcListValues(1), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(CalcTitle(), "@STAT");
  }
};

// In the list editor, on the root page and on the second page: the row
// comes back, and F2 F3 F5 open CALC, TEST and DIST (not "Delete List?",
// an inserted 0 or a graph).
TEST_F(StatVwin, ListEditorKeepsItsPagesAndItsLists) {
  for (const char *vwin : {"SHIFT F3 EXIT", "SHIFT F3 F1 EXIT", "SHIFT F3 DOWN 5 EXE EXE"}) {
    SCOPED_TRACE(vwin);
    ASSERT_TRUE(CalcPress(vwin));
    ExpectEditor();
    const struct {
      const char *key;
      Row row;
    } pages[] = {{"F2", kEditorCalc}, {"F3", kEditorTest}, {"F5", kEditorDist}};
    for (const auto &p : pages) {
      ASSERT_TRUE(CalcPress(p.key));
      EXPECT_TRUE(CalcKeyRowShows(p.row)) << p.key;
      ASSERT_TRUE(CalcPress("EXIT"));
    }
    ExpectEditor();
    ASSERT_TRUE(CalcPress(std::string("F6 ") + vwin));
    EXPECT_TRUE(CalcKeyRowShows(kEditorTools));
    ASSERT_TRUE(CalcPress("F6"));
    ExpectEditor();
  }
}

// The result screens stay with their own rows: the 1-Variable and
// LinearReg results of CALC (COPY on F6 of the regression), the result menu
// of CALC on a StatGraph (COPY and Draw), the ZTest result and the
// Binomial C.D work-list. Their keys then act as before, and the editor comes
// back with its own row and lists.
TEST_F(StatVwin, ResultScreensKeepTheirRows) {
  ASSERT_TRUE(CalcPress("RIGHT 2 EXE 4 EXE 5 EXE LEFT"));
  const struct {
    const char *open;   // from the editor's root
    const char *title;  // row 1 of the screen
    Row row;
    const char *leave;  // back to the editor
  } screens[] = {
      {"F2 F1", "1-Variable", kBlankRow, "EXIT EXIT"},
      {"F2 F3 F1", "LinearReg", {0, 0, 0, 0, 0, 52}, "EXIT EXIT EXIT"},
      {"F1 F1 F1 F2", "LinearReg", {0, 0, 0, 0, 52, 19}, "EXIT EXIT EXIT"},
      {"F3 F1 F1 DOWN DOWN 5 EXE 0 . 5 EXE EXE", "1-Sample ZTest", kBlankRow, "EXIT EXIT"},
      {"F5 F5 F2 DOWN DOWN 4 EXE 0 . 5 EXE EXE", "Binomial C.D", kBlankRow, "EXIT EXIT"},
  };
  for (const auto &s : screens) {
    SCOPED_TRACE(s.open);
    ASSERT_TRUE(CalcPress(s.open));
    ASSERT_EQ(CalcRow(1), s.title) << CalcScreenText();
    EXPECT_TRUE(CalcKeyRowShows(s.row));
    const std::string screen = CalcScreenPicture();
    ASSERT_TRUE(CalcPress("SHIFT F3 EXIT"));
    EXPECT_EQ(CalcScreenPicture(), screen);
    // F1 has no key on any of these screens: nothing happens.
    ASSERT_TRUE(CalcPress("F1"));
    EXPECT_EQ(CalcScreenPicture(), screen);
    ASSERT_TRUE(CalcPress(s.leave));
    ExpectEditor();
  }
  EXPECT_EQ(CalcListValues(2), (std::vector<std::string>{"2", "4", "5"}));
}

// The sheet's root page and its range dialogs' row (F6 EXE).
constexpr Row kSheetRoot = {947, 42, 9, 948, 511, 6};
constexpr Row kSheetFile = {390, 945, 946, 955, 0, 0};
constexpr Row kSheetEdit2 = {75, 7, 8, 0, 0, 6};
constexpr Row kSheetSto = {341, 76, 276, 286, 0, 0};
constexpr Row kDialogRow = {0, 0, 0, 0, 0, 388};

// FILL and STO VAR: after the View Window the dialog has its own row, F6
// runs it and F1 does nothing; back on the sheet its keys are its own.
TEST_F(SheetApp, RangeDialogsKeepTheirRowAfterTheViewWindow) {
  ASSERT_TRUE(Type("7"));
  ASSERT_TRUE(CalcPress("UP"));
  ASSERT_EQ(Num(1, 1), "7");
  // FILL with 9 over A1, run by F6 after the View Window.
  ASSERT_TRUE(CalcPress("F2 F6 F1"));
  ASSERT_EQ(CalcRow(1), "Fill") << CalcScreenText();
  ASSERT_TRUE(CalcPress("9 EXE SHIFT F3 EXIT"));
  EXPECT_EQ(CalcRow(1), "Fill") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows(kDialogRow));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(1), "Fill") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_NE(CalcRow(1), "Fill") << CalcScreenText();
  EXPECT_EQ(Num(1, 1), "9");
  EXPECT_TRUE(CalcKeyRowShows(kSheetEdit2));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcKeyRowShows(kSheetRoot));
  // STO VAR: F1 does not store, EXIT leaves without storing.
  ASSERT_TRUE(CalcPress("F6 F3 F1"));
  ASSERT_TRUE(CalcScreenHas("Store In Variable Mem")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("SHIFT F3 EXIT"));
  EXPECT_TRUE(CalcScreenHas("Store In Variable Mem")) << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows(kDialogRow));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcScreenHas("Store In Variable Mem")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(CalcScreenHas("Store In Variable Mem")) << CalcScreenText();
  // The sheet's own keys: STO's page, the root's FILE page; CLR, INS and
  // OPEN did not act.
  EXPECT_TRUE(CalcKeyRowShows(kSheetSto));
  ASSERT_TRUE(CalcPress("EXIT F6"));
  EXPECT_TRUE(CalcKeyRowShows(kSheetRoot));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcKeyRowShows(kSheetFile));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcKeyRowShows(kSheetRoot));
  EXPECT_EQ(Num(1, 1), "9");
  EXPECT_EQ(CalcTitle(), "@SSHEET");
}

}  // namespace
