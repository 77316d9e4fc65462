// The one-line editors as a user meets them, keyed from the main menu: a
// name box shows a whole name from its first character, a value opened for
// editing shows its start, and a pop-up of two lines keeps the text cursor
// on the line being edited.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"
#include "tests/system/key_fixture.h"

namespace {

class EditLines : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
};

// A row's text without the blanks after it.
std::string Trimmed(int row) {
  std::string s = CalcRow(row);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The first text row (1..7) whose text starts with `head`; 0 for none.
int RowStarting(const std::string &head) {
  for (int r = 1; r <= 7; ++r)
    if (CalcRow(r).compare(0, head.size(), head) == 0) return r;
  return 0;
}

// Each name box filled to its last place (eight characters of a name, five
// of a cell reference), and one character short: the box shows every
// character from its first column, and the cursor stands behind the last,
// on the box's closing column when it is full.
TEST_F(EditLines, AFullNameBoxShowsItsFirstCharacter) {
  struct Case {
    const char *what;
    const char *open;   // CalcKeys words from the main menu: the box opened
    const char *typed;  // CalcKeys words typed into it
    int row;            // the box's row
    const char *shown;  // that row's text
    int cursor;         // the cursor's column on it
  };
  const Case cases[] = {
      {"PROG NEW full", "A F3", "=ABCDEFGH", 2, "[ABCDEFGH]", 10},
      {"PROG NEW seven", "A F3", "=ABCDEFG", 2, "[ABCDEFG ]", 9},
      {"PROG NEW full, LEFT", "A F3", "=ABCDEFGH LEFT", 2, "[ABCDEFGH]", 9},
      {"PROG NEW full, DEL", "A F3", "=ABCDEFGH DEL", 2, "[ABCDEFG ]", 9},
      {"S-SHEET Go To full", "F F2 F4 F1", "B 1 2 3 4", 5, "Cell:B1234", 18},
      {"S-SHEET Go To four", "F F2 F4 F1", "B 1 2 3", 5, "Cell:B123", 17},
      {"S-SHEET SV-AS full", "F F1 F3", "=ABCDEFGH", 2, "[ABCDEFGH]", 10},
      {"MEMORY MK-F full", "D F2 F4", "=ABCDEFGH", 2, "[ABCDEFGH]", 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CalcOpenFresh(c.open));
    ASSERT_TRUE(CalcKeys(c.typed));
    std::string shown = Trimmed(c.row);
    shown.erase(0, shown.find_first_not_of(' '));
    // The pop-up's frame stands at the row's ends.
    if (shown.find("Cell:") != std::string::npos) shown = shown.substr(shown.find("Cell:"), 10);
    if (shown.size() > std::string(c.shown).size() && shown.back() == ' ') shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown.substr(0, std::string(c.shown).size()), c.shown) << CalcScreenText();
    int col = 0, row = 0;
    ASSERT_TRUE(CalcCursor(&col, &row)) << CalcScreenText();
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(col, c.cursor);
  }
}

// A value opened for editing by RIGHT shows its start, its sign among it:
// one that fills the field exactly shows whole, the cursor over its last
// character; one wider than the field opens with the cursor on its first
// character; a shorter one keeps the cursor behind it. The first LEFT and
// EXE work from there: EXE keeps the value as it was.
TEST_F(EditLines, AValueOpenedForEditingShowsItsStart) {
  struct Case {
    const char *what;
    const char *open;   // from the main menu: the value's screen, the value typed in, its line chosen
    const char *label;  // the line's prompt
    const char *shown;  // its row when opened
    int cursor;         // the cursor's column then
    int after_left;     // the cursor's column after one LEFT
  };
  const Case cases[] = {
      {"V-Window Xmin fills the field", "1 SHIFT F3 (-) 1 2 3 4 5 6 7 8 . 1 2 3 4 EXE UP", "Xmin  :",
       "Xmin  :\xE2\x88\x92" "12345678.1234", 21, 21},
      {"V-Window Xmin wider than the field", "1 SHIFT F3 (-) 1 . 2 3 4 5 6 7 8 9 1 2 3 EXP (-) 5 0 EXE UP",
       "Xmin  :", "Xmin  :\xE2\x88\x92" "1.234567891", 8, 8},
      {"V-Window Xmin short", "1 SHIFT F3 (-) 6 . 5 EXE UP", "Xmin  :", "Xmin  :\xE2\x88\x92" "6.5", 12, 11},
      {"FINANCE FV fills the field", "B F2 DOWN DOWN DOWN DOWN (-) 2 3 . 4 9 6 8 0 0 7 8 3 0 4 2 2 EXE UP",
       "FV =", "FV =\xE2\x88\x92" "23.4968007830422", 21, 21},
      {"FINANCE PV short", "B F2 DOWN DOWN (-) 5 0 0 EXE UP", "PV =", "PV =\xE2\x88\x92" "500", 9, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CalcOpenFresh(c.open));
    const int row = RowStarting(c.label);
    ASSERT_NE(row, 0) << CalcScreenText();
    const std::string before = Trimmed(row);
    ASSERT_TRUE(CalcPress("RIGHT"));
    EXPECT_EQ(Trimmed(row).substr(0, std::string(c.shown).size()), c.shown) << CalcScreenText();
    int col = 0, at = 0;
    ASSERT_TRUE(CalcCursor(&col, &at));
    EXPECT_EQ(at, row);
    EXPECT_EQ(col, c.cursor);
    ASSERT_TRUE(CalcPress("LEFT"));
    EXPECT_EQ(Trimmed(row).substr(0, std::string(c.shown).size()), c.shown) << CalcScreenText();
    ASSERT_TRUE(CalcCursor(&col, &at));
    EXPECT_EQ(col, c.after_left);
    ASSERT_TRUE(CalcPress("EXE UP"));
    EXPECT_EQ(Trimmed(row), before) << CalcScreenText();
  }
}

// The Zoom Factor pop-up of GRAPH (SHIFT F2 F2): while a factor is edited,
// opened by RIGHT or by a typed digit, the text cursor blinks on its line,
// behind what is typed, whichever line is below or above it.
TEST_F(EditLines, TheZoomFactorCursorStaysOnTheEditedLine) {
  struct Case {
    const char *what;
    const char *keys;  // in the pop-up
    int row, col;      // where the cursor stands
  };
  const Case cases[] = {
      {"Xfact by RIGHT", "RIGHT", 3, 10},
      {"Xfact typed", "5", 3, 10},
      {"Xfact typed twice", "5 5", 3, 11},
      {"Yfact by RIGHT", "DOWN RIGHT", 4, 10},
      {"Yfact typed", "DOWN 3", 4, 10},
      {"Yfact after Xfact's EXE", "5 EXE 3", 4, 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CalcOpenFresh("4"));
    ASSERT_EQ(CalcTitle(), "@GRAPH");
    // Y1=X drawn, then Zoom's FACT.
    ASSERT_TRUE(CalcPress("XtT EXE F6 SHIFT F2 F2"));
    ASSERT_NE(RowStarting("  Xfact:"), 0) << CalcScreenText();
    ASSERT_TRUE(CalcPress(c.keys));
    int col = 0, row = 0;
    ASSERT_TRUE(CalcCursor(&col, &row)) << CalcScreenText();
    EXPECT_EQ(row, c.row) << CalcScreenText();
    EXPECT_EQ(col, c.col) << CalcScreenText();
  }
}

}  // namespace
