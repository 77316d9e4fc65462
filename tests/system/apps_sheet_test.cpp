// The spreadsheet as a user meets it: cells typed on the input line,
// formulas with relative and absolute references copied and pasted,
// recalculation, rows deleted and inserted with their references rewritten,
// errors shown once, and the cursor's moves and jumps.
#include "kernel/host.h"
#include "memory/mcs_api.h"
#include "tests/system/apps_fill_fixture.h"
#include "tests/system/apps_prog_fixture.h"
#include "tests/system/apps_sheet_fixture.h"
#include "tests/support/key_screens.h"

namespace {

TEST_F(SheetApp, FormulasCopiedPastedAndRewritten) {
  // The cursor moves down after each cell.
  ASSERT_TRUE(Type("5"));
  ASSERT_TRUE(Type("7"));
  ASSERT_TRUE(Type("=A1+A2"));
  EXPECT_EQ(Num(1, 3), "12");
  ASSERT_TRUE(CalcPress("UP UP UP RIGHT"));
  ASSERT_TRUE(Type("=$A$1*2"));
  ASSERT_TRUE(CalcPress("UP RIGHT"));
  ASSERT_TRUE(Type("=A1+B1"));
  EXPECT_EQ(Num(3, 1), "15");
  // COPY C1, paste into C2 and C3; the relative references follow.
  ASSERT_TRUE(CalcPress("UP F2 F2 DOWN F1 DOWN F1 EXIT"));
  EXPECT_EQ(Formula(3, 2), Tok("=A2+B2"));
  EXPECT_EQ(Num(3, 3), "12");
  // COPY B1 to B2: the absolute reference stays.
  ASSERT_TRUE(CalcPress("UP UP LEFT F2 F2 DOWN F1 EXIT"));
  EXPECT_EQ(Formula(2, 2), Tok("=$A$1*2"));
  EXPECT_EQ(Num(2, 2), "10");
  EXPECT_EQ(Num(3, 2), "17");
  EXPECT_EQ(Num(3, 3), "12");
  // The formula of the current cell shows on the bottom line.
  EXPECT_NE(CalcRow(7).find("=$A$1"), std::string::npos) << CalcRow(7);
  // DEL ROW 2: references into it become ?? and show ERROR; one box.
  ASSERT_TRUE(CalcPress("F3 F1"));
  EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(Formula(1, 2), Tok("=A1+??"));
  EXPECT_EQ(Num(1, 2), "ERROR");
  EXPECT_EQ(Num(3, 2), "ERROR");
  EXPECT_FALSE(CalcScreenHas("ERROR  ")) << CalcScreenText();
  // INS ROW at 1: the absolute reference moves with its row.
  ASSERT_TRUE(CalcPress("EXIT UP F4 F1"));
  EXPECT_EQ(Formula(2, 2), Tok("=$A$2*2"));
  EXPECT_EQ(Num(2, 2), "10");
}

// A formula pasted from the PC with the line break an editor's line is
// often copied with: the cell's line, one row, takes the formula without
// it (no 0x0D in the formula) and EXE stores its value.
TEST_F(SheetApp, APastedLineBreakAtTheEndStaysOut) {
  const char *pasted[] = {"1+2\n", "1+2\r\n", "1+2\n\r\n", "1+2"};
  i32 row = 1;
  for (const char *pc : pasted) {
    ASSERT_TRUE(Codes("="));
    HostClipboardPut(pc);
    ASSERT_TRUE(CalcPost(-1, -1, kKeyPaste));
    ASSERT_TRUE(CalcWaitIdle());
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << pc << CalcScreenText();
    EXPECT_EQ(Formula(1, row), Tok("=1+2")) << pc;
    EXPECT_EQ(Num(1, row), "3") << pc;
    if (CalcScreenHas("ERROR")) {
      ASSERT_TRUE(CalcPress("EXIT AC EXIT"));
    }
    ++row;
  }
}

TEST_F(SheetApp, AChainThroughLaterCellsAndACircle) {
  ASSERT_TRUE(Type("=B5*2"));
  ASSERT_TRUE(CalcPress("UP RIGHT DOWN DOWN DOWN DOWN"));
  ASSERT_TRUE(Type("=C1+1"));
  ASSERT_TRUE(CalcPress("RIGHT UP UP UP UP UP"));
  ASSERT_TRUE(Type("3"));
  EXPECT_EQ(Num(1, 1), "8");
  // A circle: both cells show ERROR after one Circular ERROR box.
  ASSERT_TRUE(CalcPress("LEFT LEFT UP"));
  ASSERT_TRUE(Type("=B1"));
  ASSERT_TRUE(CalcPress("UP RIGHT"));
  ASSERT_TRUE(Type("=A1"));
  EXPECT_TRUE(CalcScreenHas("Circular ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(CalcScreenHas("Circular ERROR"));
  EXPECT_EQ(Num(1, 1), "ERROR");
  EXPECT_EQ(Num(2, 1), "ERROR");
}

TEST_F(SheetApp, ErrorsKeepTheLineOpenWithTheCursorAtTheError) {
  // "1+*2": Syntax ERROR; the line stays with its text.
  ASSERT_TRUE(CalcPostCodes({'1', 0x89, 0xA9, '2'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(Num(1, 1), "");
  // The cursor stands on the operator that was refused: one step right and
  // DEL (insert mode) take it.
  ASSERT_TRUE(CalcPress("RIGHT DEL EXE"));
  EXPECT_EQ(Num(1, 1), "3");
}

TEST_F(SheetApp, CursorEdgesJumpsAndGoTo) {
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(CalcPress("RIGHT"));
  ASSERT_TRUE(CalcPress("RIGHT"));  // nothing past Z
  // BOT down: row 999, rows 995-999 shown.
  ASSERT_TRUE(CalcPress("F2 F4 F4"));
  ASSERT_TRUE(Type("4"));
  EXPECT_EQ(Num(26, 999), "4");
  // Go To takes B12 and refuses A1000 (a five-character field).
  ASSERT_TRUE(CalcPress("EXIT EXIT F2 F4 F1 B 1 2 EXE"));
  ASSERT_TRUE(Type("6"));
  EXPECT_EQ(Num(2, 12), "6");
  ASSERT_TRUE(CalcPress("EXIT EXIT F2 F4 F1 A 1 0 0 0 EXE"));
  EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << CalcScreenText();
}

// DEL ALL asks first: F6 and EXIT keep the sheet, F1 empties it and puts
// the cursor on A1.
TEST_F(SheetApp, DeleteAllAnsweredWithTheFunctionKeys) {
  ASSERT_TRUE(Type("5"));
  ASSERT_TRUE(Type("6"));
  for (const char *no : {"F6", "EXIT"}) {
    SCOPED_TRACE(no);
    ASSERT_TRUE(CalcPress("EXIT F3 F3"));
    EXPECT_TRUE(CalcScreenHas("Delete All?")) << CalcScreenText();
    ASSERT_TRUE(CalcPress(no));
    EXPECT_FALSE(CalcScreenHas("Delete All?")) << CalcScreenText();
    EXPECT_EQ(Num(1, 2), "6");
  }
  ASSERT_TRUE(CalcPress("EXIT F3 F3 F1"));
  EXPECT_FALSE(CalcScreenHas("Delete All?")) << CalcScreenText();
  EXPECT_EQ(Num(1, 1), "");
  EXPECT_EQ(Num(1, 2), "");
  ASSERT_TRUE(Type("7"));
  EXPECT_EQ(Num(1, 1), "7");
}

// The screen at A1: a number, a text running on over empty cells, a
// formula that shows ERROR, the cursor; a selected range; the last window.
TEST_F(SheetApp, ScreensAsPictures) {
  ASSERT_TRUE(Type("12.5"));
  ASSERT_TRUE(CalcPostCodes({'"', 'L', 'O', 'N', 'G', 'E', 'R'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(Type("=A1+A9"));
  ASSERT_TRUE(Type("=1/0"));
  EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT UP UP UP UP"));
  EXPECT_TRUE(MatchesGolden(GoldenBeside(__FILE__, "sheet_a1.txt"), CalcScreenPicture()));
  ASSERT_TRUE(CalcPress("SHIFT 8 RIGHT DOWN"));
  EXPECT_TRUE(MatchesGolden(GoldenBeside(__FILE__, "sheet_range.txt"), CalcScreenPicture()));
  EXPECT_NE(CalcRow(7).find("A1:B2"), std::string::npos) << CalcRow(7);
  ASSERT_TRUE(CalcPress("EXIT F2 F4 F4 F2 F4 F5"));
  EXPECT_TRUE(MatchesGolden(GoldenBeside(__FILE__, "sheet_last.txt"), CalcScreenPicture()));
}

// Auto Calc Off: an edited formula shows its own value, cells that depend
// on a changed cell wait for RECAL. A paste that finds no room says so
// whether or not Auto Calc is on, and changes nothing.
TEST_F(SheetApp, AutoCalcOffWaitsForRecalAndAPasteWithoutRoomSaysSo) {
  ASSERT_TRUE(CalcSetupChoose("Auto Calc", "F2"));  // Off
  ASSERT_TRUE(Type("2"));
  ASSERT_TRUE(Type("=A1*3"));
  EXPECT_EQ(Num(1, 2), "6");
  ASSERT_TRUE(CalcPress("UP UP"));
  ASSERT_TRUE(Type("5"));
  EXPECT_EQ(Num(1, 2), "6");
  // FILE, RECAL.
  ASSERT_TRUE(CalcPress("F1 F4 EXIT"));
  EXPECT_EQ(Num(1, 2), "15");

  // Main memory taken but for a few bytes: COPY A2, paste at B4.
  McsDeleteInFolder("main", "FILLER");
  u32 want = SheetFreeBytes() > 64 ? (SheetFreeBytes() - 64) & ~3u : 0;
  while (want > 0 && McsCreateInFolder("main", "FILLER", want, nullptr) != 0) want -= 4;
  ASSERT_LT(SheetFreeBytes(), 200u);
  for (u8 autoCalc : {1, 0}) {
    SCOPED_TRACE(autoCalc ? "Auto Calc Off" : "Auto Calc On");
    ASSERT_TRUE(CalcSetupChoose("Auto Calc", autoCalc ? "F2" : "F1"));
    u32 size = 0;
    const u8 *item = SheetOpen(nullptr, &size);
    ASSERT_NE(item, nullptr);
    const std::string before(reinterpret_cast<const char *>(item), size);
    ASSERT_TRUE(CalcPress("F2 F2 RIGHT DOWN DOWN F1"));
    EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT EXIT LEFT UP UP"));
    item = SheetOpen(nullptr, &size);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(item), size), before);
    EXPECT_EQ(Formula(2, 4), "");
  }
}

// Row 7 shows the current cell's formula or its value as SET UP's Show Cell
// says; above row 1 the cursor selects the whole column (header mode), its
// range on row 7.
TEST_F(SheetApp, Row7InFormulaAndValueAndTheColumnHeading) {
  ASSERT_TRUE(Type("5"));
  ASSERT_TRUE(Type("=A1*2"));
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_NE(CalcRow(7).find("=A1"), std::string::npos) << CalcRow(7);
  ASSERT_TRUE(CalcSetupChoose("Show Cell", "F2"));  // Value
  ASSERT_TRUE(CalcPress("DOWN UP"));
  EXPECT_EQ(CalcRow(7).find("=A1"), std::string::npos) << CalcRow(7);
  EXPECT_NE(CalcRow(7).find("10"), std::string::npos) << CalcRow(7);
  ASSERT_TRUE(CalcPress("UP UP"));
  EXPECT_NE(CalcRow(7).find("A1:A999"), std::string::npos) << CalcRow(7);
  EXPECT_TRUE(MatchesGolden(GoldenBeside(__FILE__, "sheet_header.txt"), CalcScreenPicture()));
}

}  // namespace

// S-SHEET opened for the first time on a main memory filled by keys (run
// lines of lists, then a program typed until Memory Full): no room for the
// default sheet is Memory ERROR, not the box of a name held by another item.
class SheetOnFullMemory : public CalcSystemTest {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
};

TEST_F(SheetOnFullMemory, NoRoomForTheDefaultSheetIsMemoryError) {
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  FillRunMatBelow(6000);
  // One more list leaves a few hundred bytes.
  const u32 n = (FillFreeBytes() - 400) / 24;
  ASSERT_TRUE(FillSeqToList(n, 26));
  ASSERT_LT(FillFreeBytes(), 1000u);
  ASSERT_TRUE(CalcPress("MENU"));
  ASSERT_TRUE(NewProgramByKeys("F", false));
  bool full = false;
  for (int i = 0; i < 1200 && !full; ++i) {
    ASSERT_TRUE(CalcPostCodes({'1'}));
    full = CalcScreenHas("Memory Full");
  }
  ASSERT_TRUE(full) << CalcScreenText();
  ASSERT_LT(FillFreeBytes(), 40u);
  ASSERT_TRUE(CalcPress("EXIT EXIT MENU F"));
  ASSERT_EQ(CalcTitle(), "@SSHEET");
  EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
  EXPECT_FALSE(CalcScreenHas("Version")) << CalcScreenText();
  // EXIT closes the box on the grid; the application goes on.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
  // A number typed into a cell finds no room either.
  ASSERT_TRUE(CalcPress("1 EXE"));
  EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
  EXPECT_FALSE(CalcScreenHas("Version")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  // Every key of the grid on the full memory: a box at most, EXIT back to
  // the grid.
  for (const char *key : {"F1", "F2", "F3", "F4", "F5", "F6", "UP", "DOWN", "LEFT", "RIGHT", "EXE", "DEL", "OPTN",
                          "VARS", "SHIFT F1", "SHIFT F2", "SHIFT F3", "SHIFT F4", "SHIFT F5", "SHIFT F6", "2 EXE"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(CalcPress(key));
    EXPECT_FALSE(CalcScreenHas("Version")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
    EXPECT_EQ(CalcTitle(), "@SSHEET");
  }
  ASSERT_TRUE(CalcPress("MENU"));
  EXPECT_TRUE(CalcMainMenuShown());
}
