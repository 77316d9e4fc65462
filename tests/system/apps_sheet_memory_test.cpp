// The sheet on a tight memory, taken by the sheet itself (FILL by keys): a
// cut or copy pasted far down the sheet and a formula filled along row 999
// either finish or show Memory ERROR with the stored sheet unchanged.
#include <string>
#include <vector>

#include "tests/apps/sheet/sheet_test_util.h"
#include "tests/system/apps_fill_fixture.h"
#include "tests/system/apps_sheet_fixture.h"

namespace {

using sheettest::Item;

std::string Keys(const char *key, u32 times) {
  std::string s;
  for (u32 i = 0; i < times; ++i) s += std::string(i ? " " : "") + key;
  return s;
}

std::string PlainText(i32 col, i32 row) {
  char *t = nullptr;
  return SheetReadPlainText(nullptr, col, row, &t) ? std::string(t) : std::string();
}

class SheetTight : public SheetApp {
 protected:
  // FILL (EDIT, next page, Fill) of a number over a range typed on the
  // dialog's cell line; the dialog closes on success, and EXIT takes the
  // menu back to its first row.
  static void FillNumber(const std::string &number, const std::string &range) {
    ASSERT_TRUE(CalcPress("F2 F6 F1"));
    ASSERT_TRUE(CalcScreenHas("Fill")) << CalcScreenText();
    ASSERT_TRUE(Type(number));
    ASSERT_TRUE(Type(range));
    ASSERT_TRUE(CalcPress("F6"));
    ASSERT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
  }
  // PASTE (F1) in the paste mode: Memory ERROR, the sheet as it was.
  static void PasteRefused() {
    const std::vector<u8> before = Item();
    ASSERT_TRUE(CalcPress("F1"));
    EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
    EXPECT_EQ(Item(), before);
  }
};

TEST_F(SheetTight, CutPastedFarDownIsRefusedWithTheCellsKept) {
  FillNumber("1.5", "A1:L400");
  ASSERT_GT(FillFreeBytes(), 2000u);
  ASSERT_LT(FillFreeBytes(), 5000u);
  // M1 a formula, M2 a text.
  ASSERT_TRUE(CalcPress(Keys("RIGHT", 12)));
  ASSERT_TRUE(Type("=A1*10"));
  ASSERT_TRUE(Type("\"NOTE"));
  ASSERT_TRUE(CalcPress("UP UP"));
  ASSERT_EQ(Num(13, 1), "15");
  // M1:M2 cut and pasted from N998: the column's row links down there do
  // not fit.
  ASSERT_TRUE(CalcPress("SHIFT 8 DOWN F2 F1 RIGHT"));
  ASSERT_TRUE(CalcPress(Keys("DOWN", 996)));
  PasteRefused();
  EXPECT_EQ(Formula(13, 1), Tok("=A1*10"));
  EXPECT_EQ(PlainText(13, 2), "\"NOTE");
  EXPECT_EQ(Num(14, 998), "");
  EXPECT_EQ(Formula(14, 998), "");
}

TEST_F(SheetTight, CopyPastedFarDownIsRefusedNotTurnedIntoANumber) {
  // About 1.5 KB left free by the filled numbers (12 columns, 144 bytes a
  // row, 1584 for the bitmaps and index entries).
  const u32 rows = (FillFreeBytes() - 1584 - 1500) / 144;
  FillNumber("1.5", "A1:L" + std::to_string(rows));
  ASSERT_GT(FillFreeBytes(), 1200u);
  ASSERT_LT(FillFreeBytes(), 1800u);
  ASSERT_TRUE(Type("=5*5"));
  ASSERT_TRUE(CalcPress("UP"));
  ASSERT_EQ(Num(1, 1), "25");
  ASSERT_TRUE(CalcPress("SHIFT 8 F2 F2 RIGHT"));
  ASSERT_TRUE(CalcPress(Keys("DOWN", 998)));
  PasteRefused();
  EXPECT_EQ(Num(2, 999), "");
  EXPECT_EQ(Formula(2, 999), "");
  // A formula typed down there is refused the same way.
  const std::vector<u8> before = Item();
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  ASSERT_TRUE(CalcPress("RIGHT RIGHT RIGHT"));
  ASSERT_TRUE(Type("=5*5"));
  EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
  EXPECT_EQ(Item(), before);
  EXPECT_EQ(Formula(5, 999), "");
}

TEST_F(SheetTight, FormulaFilledAlongRow999IsRefusedAndTheDialogStays) {
  const std::vector<u8> before = Item();
  ASSERT_TRUE(CalcPress("F2 F6 F1"));
  ASSERT_TRUE(CalcPostCodes({'=', 0x7FE9, 'A', '1', ':', 'A', '4', '0', '0', ')'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(Type("A999:Z999"));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcScreenHas("Fill")) << CalcScreenText();
  EXPECT_EQ(Item(), before);
  for (i32 col = 1; col <= kSheetCols; ++col) EXPECT_EQ(Formula(col, 999), "") << col;
}

}  // namespace
