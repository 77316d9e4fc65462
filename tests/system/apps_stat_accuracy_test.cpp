// STAT's intervals and distributions where the special functions are pushed
// hardest, and ANOVA's Save Res on a full main memory, keyed as a user from
// the main menu: the result rows, the list editor's bottom line (the value
// of the cell under the cursor), and the lists read back from main memory.
#include <gtest/gtest.h>

#include <string>

#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "number/numtext.h"
#include "tests/apps/stat/stat_test_util.h"
#include "tests/system/apps_stat_fixture.h"

namespace {

class StatAccuracy : public StatApp {};

// INTR, t, 1-S with typed statistics: x̄ 0 and sx 1 as they start, the
// C-Level and n typed. Inverse t used to stop short of its root at high
// confidence (the first case showed -0.88024 and 0.88024008; the second
// ended in Ma ERROR).
TEST_F(StatAccuracy, OneSampleTIntervalAtHighConfidence) {
  struct Case {
    const char *level, *n, *left, *right;
  } cases[] = {
      {"0 . 9 9 9 9 9 9", "1 0", "Left =\xE2\x88\x92" "3.6798736", "Right=3.67987358"},
      {"0 . 9 9 9 9", "1 1", "Left =\xE2\x88\x92" "1.8727023", "Right=1.87270231"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(CalcPress("F4 F2 F1 F2"));
    EXPECT_EQ(CalcRow(1), "1-Sample tInterval");
    EXPECT_EQ(CalcRow(2), "Data    :Variable");
    ASSERT_TRUE(CalcPress(std::string("DOWN ") + c.level + " EXE DOWN DOWN " + c.n + " EXE EXE"));
    EXPECT_EQ(CalcRow(2), c.left) << c.level;
    EXPECT_EQ(CalcRow(3), c.right) << c.level;
    EXPECT_EQ(CalcRow(6), std::string("n    =") + (c.n[2] == '0' ? "10" : "11"));
    ASSERT_TRUE(CalcPress("EXIT EXIT"));
  }
}

// DIST, NORM, InvN far in the tails, the result saved in List 1 and read
// on the editor's bottom line with its ten digits. Area 1E-10 used to give
// -6.3613411 and area 1E-50 -9.99E+99.
TEST_F(StatAccuracy, InverseNormalFarInTheTails) {
  struct Case {
    const char *tail;  // F-key of the Tail row: F1 Left, F2 Right
    const char *area, *row, *bottom;
  } cases[] = {
      {"F1", "1 EXP (-) 1 0", "x    =\xE2\x88\x92" "6.3613409", "\xE2\x88\x92" "6.361340902"},
      {"F2", "1 EXP (-) 5 0", "x    =14.9333375", "14.93333753"},
      {"F1", "1 EXP (-) 9 9", "x    =\xE2\x88\x92" "21.165179", "\xE2\x88\x92" "21.16517934"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(CalcPress("F5 F1 F3"));
    EXPECT_EQ(CalcRow(1), "Inverse Normal");
    ASSERT_TRUE(CalcPress(std::string(c.tail) + " DOWN " + c.area + " EXE DOWN DOWN F2 1 EXE"));
    EXPECT_EQ(CalcRow(6), "Save Res:List1");
    ASSERT_TRUE(CalcPress("DOWN EXE"));
    EXPECT_EQ(CalcRow(2), c.row) << c.area;
    ASSERT_TRUE(CalcPress("EXIT EXIT"));
    EXPECT_EQ(Bottom(), c.bottom) << c.area;
  }
}

// ANOVA's Save Res writes five lists from the one chosen: on a main memory
// too full for them it refuses with Memory ERROR before writing any, and
// the user's lists stay as they were (the failed write used to delete the
// lists already written over, List 3 and List 4 here).
TEST_F(StatAccuracy, AnovaSaveResOnAFullMemoryKeepsTheOldLists) {
  ASSERT_TRUE(Cells({"1", "1", "1", "2", "2", "2", "3", "3", "3", "3"}));
  ASSERT_TRUE(CalcPress("RIGHT"));
  ASSERT_TRUE(Cells({"4", "5", "6", "7", "8", "6", "9", "10", "11", "12"}));
  ASSERT_TRUE(CalcPress("RIGHT"));
  ASSERT_TRUE(Cells({"31", "32", "33"}));
  ASSERT_TRUE(CalcPress("RIGHT"));
  ASSERT_TRUE(Cells({"41"}));
  // TEST, ANOVA: one factor, List 1 by List 2, Save Res from List 3.
  ASSERT_TRUE(CalcPress("F3 F5"));
  EXPECT_EQ(CalcRow(1), "ANOVA");
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN F2 3 EXE"));
  EXPECT_EQ(CalcRow(5), "Save Res:List3");
  // The five lists need 276 bytes and List 3 and List 4 give 80 back: 40
  // bytes left free is too little.
  const u32 room = McsFreeBytes();
  ASSERT_GT(room, 100u);
  ASSERT_EQ(McsCreateInFolder("@RUNMAT", "FILL", room - 40 - 20, nullptr), 0u);
  ASSERT_EQ(McsFreeBytes(), 40u);
  const std::string before = stattest::ListItemBytes(3, 7);
  ASSERT_TRUE(CalcPress("DOWN EXE"));
  EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
  EXPECT_EQ(stattest::ListItemBytes(3, 7), before);
  EXPECT_EQ(McsFreeBytes(), 40u);
  // EXIT closes the box on the parameters; with the room back the table is
  // saved.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "ANOVA");
  EXPECT_EQ(stattest::ListItemBytes(3, 7), before);
  ASSERT_EQ(McsDeleteInFolder("@RUNMAT", "FILL"), 0u);
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
  EXPECT_EQ(ItemListSize(0, 3), 2u);  // df of A and ERR
  EXPECT_EQ(ItemListSize(0, 7), 1u);  // p of A
  Value v{};
  ASSERT_EQ(ItemListGet(0, 4, 1, &v), 0u);  // SS of A
  char text[40];
  NumToText(&v, text);
  EXPECT_STREQ(text, "54.6");
}

// DIST, BINM and POISN, Bpd and Ppd at sizes where the logarithms of the
// factorials are as large as 1E17: Variable data, the result saved in
// List 1 and read on the editor's bottom line. They used to show
// 3.679E-15, 1 and 1.
TEST_F(StatAccuracy, DiscreteDensitiesAtLargeSizes) {
  struct Case {
    const char *command;  // DIST, the distribution, P.D
    const char *params;   // x, then Numtrial and p or mu
    const char *row, *bottom;
  } cases[] = {
      {"F5 F5 F1", "0 EXE 1 EXP 1 4 EXE 1 EXP (-) 1 4", "p    =0.36787944", "0.3678794412"},
      {"F5 F5 F1", "5 EXP 1 5 EXE 1 EXP 1 6 EXE 0 . 5", "p    =7.9788\xE1\xB4\x87\xE2\x88\x92" "09",
       "7.978845608\xE1\xB4\x87\xE2\x88\x92" "09"},
      {"F5 F6 F1 F1", "1 EXP 1 4 EXE 1 EXP 1 4", "p    =3.9894\xE1\xB4\x87\xE2\x88\x92" "08",
       "3.989422804\xE1\xB4\x87\xE2\x88\x92" "08"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(CalcPress(c.command));
    ASSERT_TRUE(CalcPress(std::string("F2 DOWN ") + c.params + " EXE F2 1 EXE"));
    ASSERT_TRUE(CalcScreenHas("Save Res:List1")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("DOWN EXE"));
    EXPECT_EQ(CalcRow(2), c.row) << c.params << "\n" << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT EXIT"));
    EXPECT_EQ(Bottom(), c.bottom) << c.params;
  }
}

}  // namespace
