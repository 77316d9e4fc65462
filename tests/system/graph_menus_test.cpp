// The menu groups of the tables as a user meets them: OPTN's key that keeps
// a column as a list on every table, and a blank row while a table's value
// is typed.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "memory/item_array.h"
#include "number/numtext.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/keyrow.h"
#include "ui/setup.h"

namespace {

class GraphMenus : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
  static std::string Screen() { return "\n" + CalcScreenPicture(); }
  static std::string ListText(u8 list) {
    std::string s;
    for (u32 i = 1; i <= ItemListSize(0, list); ++i) {
      Value v{};
      ItemListGet(0, list, i, &v);
      char text[40];
      NumToText(&v, text);
      s += (i > 1 ? "," : "") + std::string(text);
    }
    return s;
  }
};

constexpr std::array<int, 6> kLmem = {163, 0, 0, 0, 0, 0};
constexpr std::array<int, 6> kNoKeys = {0, 0, 0, 0, 0, 0};

// TABLE's table, RECUR's table and a table a run line shows (DispF-Tbl):
// OPTN offers LMEM, which keeps the cursor's column, here the variable's,
// as a list.
TEST_F(GraphMenus, EveryTableKeepsAColumnFromOptn) {
  std::string dispFTbl = "SHIFT 4 sin";  // the catalog's D
  for (int i = 0; i < CalcCatalogDownsTo("DispF-Tbl"); ++i) dispFTbl += " DOWN";
  const struct {
    const char *what, *keys;  // from the main menu to the table
    const char *column;       // the variable's column
  } kTables[] = {
      {"TABLE", "6 XtT ^2 EXE F6", "1,2,3,4,5"},
      {"RECUR", "7 F3 F2 F4 F2 / 2 + 1 EXE EXIT F6", "0,1,2,3,4,5"},
      {"DispF-Tbl", "", "1,2,3,4,5"},
  };
  for (const auto &t : kTables) {
    SCOPED_TRACE(t.what);
    if (t.keys[0] != 0) {
      ASSERT_TRUE(CalcPress(std::string("MENU ") + t.keys));
    } else {
      // A function kept for TABLE (the first case's), shown from RUN-MAT.
      ASSERT_TRUE(CalcPress("MENU 1 " + dispFTbl + " EXE EXE"));
    }
    ItemListDelete(0, 3);
    ASSERT_TRUE(CalcPress("OPTN"));
    EXPECT_TRUE(CalcKeyRowShows(kLmem));
    ASSERT_TRUE(CalcPress("F1"));
    EXPECT_TRUE(CalcScreenHas("List[1~26]")) << Screen();
    ASSERT_TRUE(CalcPress("3 EXE"));
    EXPECT_EQ(ListText(3), t.column) << Screen();
  }
}

// RECUR's table on the whole screen (SET UP Dual Screen Off) has the same
// OPTN row as the split one: LMEM keeps the cursor's term column, here
// aₙ of aₙ₊₁ = 2aₙ + 1 from a₀ = 0, as a list.
TEST_F(GraphMenus, RecurWholeScreenTableKeepsAColumnFromOptn) {
  ASSERT_TRUE(CalcPress("7 F3 F2 2 F4 F2 + 1 EXE EXIT"));
  ASSERT_TRUE(CalcSetupChoose("Dual Screen", "F2"));
  ASSERT_TRUE(CalcPress("F6"));
  ItemListDelete(0, 3);
  ASSERT_TRUE(CalcPress("OPTN"));
  EXPECT_TRUE(CalcKeyRowShows(kLmem)) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcScreenHas("List[1~26]")) << Screen();
  ASSERT_TRUE(CalcPress("3 EXE"));
  EXPECT_EQ(ListText(3), "0,1,3,7,15,31") << Screen();
  // EXIT closes OPTN's row: the table's own keys.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcKeyRowShows({136, 56, 0, 318, 138, 139})) << Screen();
}

// A value of TABLE's variable typed into the table: the table's keys give
// way to a blank row until it is entered, and come back with the row
// worked out again.
TEST_F(GraphMenus, TableKeysGiveWayWhileTheVariableIsTyped) {
  constexpr std::array<int, 6> kTableRoot = {136, 56, 262, 42, 138, 139};
  ASSERT_TRUE(CalcPress("6 XtT ^2 EXE F6"));
  EXPECT_TRUE(CalcKeyRowShows(kTableRoot));
  ASSERT_TRUE(CalcPress("7"));
  EXPECT_TRUE(CalcKeyRowShows(kNoKeys));
  ASSERT_TRUE(CalcPress("F1 F2 EXE"));
  EXPECT_TRUE(CalcKeyRowShows(kTableRoot));
  // The table's first row: X = 7, Y1 = 49.
  Value x{}, y{};
  ASSERT_EQ(ItemMatGet(kItemMatGraphTable, 1, 1, &x), 0u);
  ASSERT_EQ(ItemMatGet(kItemMatGraphTable, 1, 2, &y), 0u);
  char text[40];
  EXPECT_STREQ(NumToText(&x, text), "7");
  EXPECT_STREQ(NumToText(&y, text), "49");
}

}  // namespace

namespace {

// Dual Screen GtoT: AC on the graph gives the keys to the table beside it,
// which keeps the rows the trace added; its page deletes a row (R-DEL) or
// all (DEL-A), OPTN keeps a column, VARS opens nothing; AC gives the keys
// back to the graph. Dual Screen stays as chosen.
TEST_F(GraphMenus, TableBesideTheGraphTakesTheKeysOnAc) {
  constexpr std::array<int, 6> kTablePage = {282, 260, 0, 0, 0, 0};
  ASSERT_TRUE(CalcPress("4"));
  ASSERT_TRUE(CalcSetupChoose("Dual Screen", "F2"));  // GtoT
  ASSERT_TRUE(CalcPress("XtT ^2 EXE F6"));
  ASSERT_TRUE(CalcPress("SHIFT F1 EXE RIGHT EXE RIGHT EXE"));  // three rows
  u32 rows = 0, cols = 0;
  ASSERT_EQ(ItemMatDims(kItemMatGraphTable, &rows, &cols), 0u);
  ASSERT_EQ(rows, 3u);
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_TRUE(CalcKeyRowShows(kTablePage));
  const std::string table = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("VARS"));
  EXPECT_EQ(CalcScreenPicture(), table);
  ASSERT_TRUE(CalcPress("OPTN"));
  EXPECT_TRUE(CalcKeyRowShows(kLmem));
  ASSERT_TRUE(CalcPress("EXIT F1"));  // R-DEL on the first row
  ASSERT_EQ(ItemMatDims(kItemMatGraphTable, &rows, &cols), 0u);
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(SetupGetItem(kSetupDualScreen), 1);
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_FALSE(CalcKeyRowShows(kTablePage));
  ASSERT_TRUE(CalcPress("SHIFT F1"));  // the graph's keys: its trace
  EXPECT_NE(CalcScreenPicture().substr(0, 56 * 129), table.substr(0, 56 * 129));
}

}  // namespace

namespace {

// RECUR's formula list opens OPTN's function-memory keys: STO keeps the
// formula being typed, RCL puts a memory into it, SEE's fn starts one.
TEST_F(GraphMenus, RecursionFormulasTakeFunctionMemories) {
  constexpr std::array<int, 6> kFmemRow = {69, 70, 240, 241, 0, 0};
  ASSERT_TRUE(CalcPress("7 OPTN"));
  EXPECT_TRUE(CalcKeyRowShows(kFmemRow));
  // 3 typed on the first line, kept as f1, stored.
  ASSERT_TRUE(CalcPress("EXIT 3 OPTN F1"));
  EXPECT_TRUE(CalcScreenHas("Function Memory")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("1 EXE EXIT EXE"));
  EXPECT_NE(CalcRow(2).find("=3"), std::string::npos) << CalcScreenText();
  // The second line: 2 and f1's text recalled after it.
  ASSERT_TRUE(CalcPress("2 OPTN F2 1 EXE EXE"));
  EXPECT_NE(CalcRow(3).find("=23"), std::string::npos) << CalcScreenText();
  // The third: fn from SEE's list, then 1.
  ASSERT_TRUE(CalcPress("OPTN F4 F3 1 EXE"));
  EXPECT_NE(CalcRow(4).find("fn1"), std::string::npos) << CalcScreenText();
}

}  // namespace
