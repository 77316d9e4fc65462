// The spreadsheet's function-key row as the keys leave it: SHIFT EXIT from
// every screen a command opens puts the cursor on A1 and the row back on
// its root page, whatever page the command was chosen from; SHIFT F3 opens
// the View Window.
#include <string>

#include "tests/support/keyrow.h"
#include "tests/system/apps_sheet_fixture.h"
#include "ui/keycodes.h"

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

// SHIFT shows the graph tools in the graph screen's places (V-WIN F3), and
// G/T on F6 once G<->T left a StatGraph to show again: SHIFT F3 opens the
// View Window, SHIFT F6 the graph. The sheet has nothing to zoom or sketch:
// F2 and F4 show nothing there. SHIFT again, a range being picked or a line
// being typed leave the row as it was.
TEST_F(SheetApp, ShiftShowsTheGraphToolsRow) {
  constexpr std::array<int, 6> kShiftRow{0, 0, 560, 0, 0, 0};
  constexpr std::array<int, 6> kShiftRowDrawn{0, 0, 560, 0, 0, 563};
  for (const char *n : {"1", "2", "3", "4", "5"}) ASSERT_TRUE(Type(n));
  ASSERT_TRUE(CalcPress("UP UP UP UP UP RIGHT"));
  for (const char *n : {"2", "4", "5", "4", "5"}) ASSERT_TRUE(Type(n));
  ASSERT_TRUE(CalcPress("SHIFT EXIT"));
  const std::string sheet = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kShiftRow));
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_EQ(CalcScreenPicture(), sheet);
  // V-WIN.
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcRow(1), "View Window") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), sheet);
  // F1, F2, F4, F5 and F6 are keys without a tool: each uses up the SHIFT
  // and leaves the sheet as it was.
  for (const char *none : {"F1", "F2", "F4", "F5", "F6"}) {
    ASSERT_TRUE(CalcPress(std::string("SHIFT ") + none));
    EXPECT_EQ(CalcScreenPicture(), sheet) << none;
    EXPECT_EQ(CalcKeyModifier(), kModNone) << none;
  }
  // GRP1 draws A1:A5 against B1:B5; G<->T there comes back to the sheet,
  // whose SHIFT row now has G/T, which shows the graph again.
  ASSERT_TRUE(CalcPress("F6 F1 F1"));
  const std::string graph = CalcScreenPicture().substr(0, 56 * 129);
  ASSERT_TRUE(CalcPress("SHIFT F6"));
  EXPECT_NE(CalcScreenPicture().substr(0, 56 * 129), graph);
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kShiftRowDrawn));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcScreenPicture().substr(0, 56 * 129), graph) << CalcScreenText();
  // EXIT there leaves the graph behind: no G/T any more.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcTitle(), "@SSHEET");
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kShiftRow));
  // While a range is picked SHIFT ends the pick and opens no row.
  ASSERT_TRUE(CalcPress("SHIFT SHIFT EXIT SHIFT 8 DOWN SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kRootRow));
  ASSERT_TRUE(CalcPress("SHIFT UP"));
  EXPECT_EQ(CalcScreenPicture(), sheet) << "the pick ended, the cursor back on A1";
  // While a line is typed SHIFT opens no row: its tools have nothing to act
  // on there; the line's own row stays.
  ASSERT_TRUE(Codes("="));
  constexpr std::array<int, 6> kLineRow{971, 952, 515, 516, 124, 513};
  EXPECT_TRUE(CalcKeyRowShows(kLineRow));
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kLineRow));
  ASSERT_TRUE(CalcPress("SHIFT EXIT"));
  EXPECT_EQ(CalcScreenPicture(), sheet);
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows(kShiftRow)) << "the cell mode's SHIFT row again";
}

// OPTN and VARS on the cell line, and in the cell mode, type their tokens
// into the line: a list function, a statistics variable; OPTN's FMEM page
// stores the line as a function memory and recalls it into another.
TEST_F(SheetApp, OptnAndVarsTypeTheirTokensIntoTheCellLine) {
  constexpr std::array<int, 6> kOptnRow{178, 179, 180, 881, 181, 6};
  constexpr std::array<int, 6> kVarsRow{698, 565, 540, 541, 542, 6};
  // From the cell mode: OPTN LIST > Sum opens the line with the token.
  ASSERT_TRUE(CalcPress("OPTN"));
  EXPECT_TRUE(CalcKeyRowShows(kOptnRow));
  ASSERT_TRUE(CalcPress("F1 F6 F5"));
  EXPECT_EQ(CalcRow(7), "Sum") << CalcScreenText();
  ASSERT_TRUE(Type("{1,2,3}"));
  EXPECT_EQ(Num(1, 1), "6");
  // A formula: = then VARS V-WIN Y min, which takes the V-Window's value.
  ASSERT_TRUE(Codes("="));
  ASSERT_TRUE(CalcPress("VARS"));
  EXPECT_TRUE(CalcKeyRowShows(kVarsRow));
  ASSERT_TRUE(CalcPress("F1 F2 F1"));
  EXPECT_EQ(CalcRow(7), "=Ymin") << CalcScreenText();
  ASSERT_TRUE(Type("+4"));
  EXPECT_EQ(Formula(1, 2), Tok("=\x7F\x04+4"));
  EXPECT_EQ(Num(1, 2), "0.9");
  // A statistics variable from VARS STAT: x̄ typed after what is there.
  ASSERT_TRUE(Codes("=3*"));
  ASSERT_TRUE(CalcPress("VARS F3 F1 F2"));
  EXPECT_EQ(CalcRow(7), "=3×x̄") << CalcScreenText();
  // EXIT closes the X, STAT and VARS pages, then drops the line.
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT EXIT"));
  EXPECT_EQ(Formula(1, 3), "");
  // OPTN on the line: the list function Mean( among what is typed.
  ASSERT_TRUE(Codes("=2*"));
  ASSERT_TRUE(CalcPress("OPTN F1 F6 F3"));
  ASSERT_TRUE(Type("{1,5})"));
  EXPECT_EQ(Formula(1, 3), Tok("=2*") + "\x7F\x2E{1,5})");
  EXPECT_EQ(Num(1, 3), "6");
  // FMEM: STO keeps the line as f3, RCL puts it into the next line.
  ASSERT_TRUE(Codes("1+2"));
  ASSERT_TRUE(CalcPress("OPTN F6 F6 F2 F1 3 EXE"));
  EXPECT_TRUE(CalcScreenHas("f₃:1+2")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT EXE"));
  EXPECT_EQ(Num(1, 4), "3");
  ASSERT_TRUE(Codes("=4*("));
  ASSERT_TRUE(CalcPress("OPTN F6 F6 F2 F2 3 EXE"));
  ASSERT_TRUE(Type(")"));
  EXPECT_EQ(Num(1, 5), "12") << CalcScreenText();
}

// VARS V-WIN Xmin (a token whose second byte is 0) in a cell: a number
// line takes it anywhere; a formula, which the cell keeps as a zero-ended
// text, refuses it with Syntax ERROR instead of cutting the formula there.
TEST_F(SheetApp, XminInACellIsTakenByANumberLineAndRefusedByAFormula) {
  constexpr char kXmin[] = "VARS F1 F1 F1";
  ASSERT_TRUE(CalcPress(kXmin));
  ASSERT_TRUE(Type("+1"));
  EXPECT_EQ(Num(1, 1), "\x87" "5.3");
  ASSERT_TRUE(Codes("2*"));
  ASSERT_TRUE(CalcPress(kXmin));
  ASSERT_TRUE(Type(""));
  EXPECT_EQ(Num(1, 2), "\x87" "12.6");
  for (const char *after : {"+1", ""}) {
    SCOPED_TRACE(after);
    ASSERT_TRUE(Codes("="));
    ASSERT_TRUE(CalcPress(kXmin));
    ASSERT_TRUE(Type(after));
    EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcRow(7), std::string("=Xmin") + after) << "the line stays to be mended";
    EXPECT_EQ(Formula(1, 3), "");
    // The cursor stands on Xmin: one step right and DEL take it whole.
    ASSERT_TRUE(CalcPress("RIGHT DEL"));
    EXPECT_EQ(CalcRow(7), std::string("=") + after);
    // EXIT closes VARS's three pages, then drops the line.
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT EXIT"));
  }
  ASSERT_TRUE(Type("=A1+A2"));
  EXPECT_EQ(Num(1, 3), "\x87" "17.9");
}

// A cell line begun by a token from a menu (VARS V-WIN X Xmin; OPTN LIST
// Sum) keeps that menu over the line: EXIT closes its pages one at a time
// and keeps the line, as on the run screen; EXIT with no menu open leaves
// the line, nothing stored. The menus are then as before the line.
TEST_F(SheetApp, ExitAfterAFirstTokenFromAMenuKeepsTheLine) {
  constexpr std::array<int, 6> kLineRow{971, 952, 515, 516, 124, 513};
  const u32 depth = CalcMenuDepth();
  const struct {
    const char *name, *keys, *line;
    int pages;  // EXITs that close the menu's pages
    const char *then;  // typed after, EXE; "" leaves the line with EXIT
    const char *value;
  } cases[] = {
      {"Xmin", "VARS F1 F1 F1", "Xmin", 3, "+2", "\x87" "4.3"},
      {"Sum", "OPTN F1 F6 F5", "Sum", 2, "{1,2}", "3"},
      {"Xmin left", "VARS F1 F1 F1", "Xmin", 3, "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcPress(c.keys));
    ASSERT_EQ(CalcRow(7), c.line) << CalcScreenText();
    for (int i = 0; i < c.pages; ++i) {
      EXPECT_FALSE(CalcKeyRowShows(kLineRow)) << "page " << i;
      ASSERT_TRUE(CalcPress("EXIT"));
      EXPECT_EQ(CalcRow(7), c.line) << "EXIT " << i + 1 << CalcScreenText();
    }
    EXPECT_TRUE(CalcKeyRowShows(kLineRow));
    if (*c.then) {
      ASSERT_TRUE(Type(c.then));
    } else {
      ASSERT_TRUE(CalcPress("EXIT"));
      EXPECT_EQ(CalcRow(7), "") << CalcScreenText();
      EXPECT_TRUE(CalcKeyRowShows(kRootRow));
    }
    EXPECT_EQ(CalcMenuDepth(), depth);
    EXPECT_EQ(Num(1, &c - cases + 1), c.value);
  }
}

}  // namespace
