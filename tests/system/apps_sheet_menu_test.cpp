// The spreadsheet's function-key row as the keys leave it: SHIFT EXIT from
// every screen a command opens puts the cursor on A1 and the row back on
// its root page, whatever page the command was chosen from; SHIFT F3 opens
// the View Window.
#include <string>

#include "tests/support/keyrow.h"
#include "tests/system/apps_sheet_fixture.h"

namespace {

// The cell mode's root page (FILE EDIT DEL INS CLR >) and the EDIT page.
constexpr std::array<int, 6> kRootRow{947, 42, 9, 948, 511, 6};
constexpr std::array<int, 6> kEditRow{105, 52, 963, 508, 950, 6};

TEST_F(SheetApp, QuitFromEveryCommandScreenLeavesTheRootRowOnA1) {
  // A1 holds 7 and B3 holds 5: the cell line (row 7) tells where the
  // cursor stands. A2:A5 fill the range CALC takes at first.
  for (const char *n : {"7", "1", "1", "1", "1"}) ASSERT_TRUE(Type(n));
  ASSERT_TRUE(CalcPress("SHIFT EXIT RIGHT DOWN DOWN"));
  ASSERT_TRUE(Type("5"));
  ASSERT_TRUE(CalcPress("SHIFT EXIT"));
  const struct {
    const char *name;
    const char *open;   // from B3, the command's screen
    const char *shows;  // a text of that screen
  } cases[] = {
      {"SEQ", "F2 F5", "Sequence"},
      {"FILL", "F2 F6 F1", "Fill"},
      {"STO VAR", "F6 F3 F1", "Store In Variable"},
      {"STO LIST", "F6 F3 F2", "Store In List"},
      {"STO FILE", "F6 F3 F3", "Store In File"},
      {"STO MAT", "F6 F3 F4", "Store In Mat"},
      {"RCL LIST", "F6 F4 F1", "Recall From List"},
      {"RCL FILE", "F6 F4 F2", "Recall From File"},
      {"RCL MAT", "F6 F4 F3", "Recall From Mat"},
      // The name screens type in alpha lock: ALPHA leaves it for SHIFT.
      {"NEW", "F1 F1 ALPHA", "Spread Sheet Name"},
      {"OPEN", "F1 F2", "Spread Sheet List"},
      {"SV-AS", "F1 F3 ALPHA", "Spread Sheet Name"},
      {"COPY", "F2 F2", ""},
      {"cut", "F2 F1", ""},
      {"cell line", "F2 1", ""},
      {"CELL", "F2 F3", ""},
      {"Go To", "F2 F4 F1", "Go To"},
      {"DEL ALL", "F3 F3", "Delete All?"},
      {"CALC 1VAR", "F6 F2 F1", "1-Variable"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcPress("RIGHT DOWN DOWN"));
    ASSERT_EQ(CalcRow(7), std::string(20, ' ') + "5") << CalcScreenText();
    ASSERT_TRUE(CalcPress(c.open));
    EXPECT_TRUE(*c.shows == 0 || CalcScreenHas(c.shows)) << CalcScreenText();
    ASSERT_TRUE(CalcPress("SHIFT EXIT"));
    EXPECT_EQ(CalcRow(7), std::string(20, ' ') + "7") << CalcScreenText();
    EXPECT_TRUE(CalcKeyRowShows(kRootRow));
  }
  // Nothing was changed on the way: B3 still 5, A1 still 7.
  EXPECT_EQ(Num(1, 1), "7");
  EXPECT_EQ(Num(2, 3), "5");
  // EXIT from a screen keeps the page it was opened from.
  ASSERT_TRUE(CalcPress("F2 F5 EXIT"));
  EXPECT_TRUE(CalcKeyRowShows(kEditRow));
}

// SHIFT F3 opens the View Window from the root row or a command page; EXIT
// gives back that page, whose keys work on.
TEST_F(SheetApp, ShiftF3OpensTheViewWindow) {
  ASSERT_TRUE(Type("7"));
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcRow(1), "View Window") << CalcScreenText();
  EXPECT_TRUE(CalcScreenHas("Xmin")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcTitle(), "@SSHEET");
  EXPECT_TRUE(CalcKeyRowShows(kRootRow));
  // UP onto A1 shows its value.
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_EQ(CalcRow(7), std::string(20, ' ') + "7") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F2 SHIFT F3"));
  EXPECT_EQ(CalcRow(1), "View Window") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcKeyRowShows(kEditRow));
  ASSERT_TRUE(CalcPress("F5"));
  EXPECT_TRUE(CalcScreenHas("Sequence")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(Num(1, 1), "7");
}

}  // namespace
