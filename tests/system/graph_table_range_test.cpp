// TABLE's range changed in SET, as a user changes it: the table shown next
// is the table of the range just set, in each Dual Screen layout, and a
// range the table cannot use is a Range ERROR in each layout.
#include <gtest/gtest.h>

#include <string>

#include "memory/item_array.h"
#include "tests/number/numparse_testutil.h"
#include "tests/support/harness.h"
#include "ui/setup.h"

namespace {

class GraphTableRange : public CalcSystemTest {};

// The table as made: its rows of X, each "x:y", joined with spaces.
std::string Table() {
  std::string s;
  for (u32 r = 1; r <= ItemMatRows(kItemMatGraphTable); ++r) {
    Value x, y;
    if (ItemMatGet(kItemMatGraphTable, r, 1, &x) != 0 || ItemMatGet(kItemMatGraphTable, r, 2, &y) != 0) return "none";
    s += (r > 1 ? " " : "") + numtest::Show(x.re) + ":" + numtest::Show(y.re);
  }
  return s;
}

struct Layout {
  const char *name;
  const char *key;  // SET UP's Dual Screen choice in TABLE
  u8 setting;
};

TEST_F(GraphTableRange, TheTableAfterSetIsTheTableOfTheNewRange) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("DOWN RIGHT EXE"));
  ASSERT_EQ(CalcTitle(), "@TABLE");
  ASSERT_TRUE(CalcPress("XtT ^2 EXE"));
  const Layout layouts[] = {{"T+G", "F1", 0}, {"Off", "F2", 1}};
  for (const Layout &l : layouts) {
    SCOPED_TRACE(l.name);
    ASSERT_TRUE(CalcPress(std::string("SHIFT MENU DOWN DOWN ") + l.key + " EXIT"));
    ASSERT_EQ(SetupGetItem(kSetupTableDual), l.setting);
    // The range as it starts: X from 1 to 5.
    ASSERT_TRUE(CalcPress("F6"));
    EXPECT_EQ(Table(), "1:1 2:4 3:9 4:16 5:25");
    const std::string before = CalcScreenPicture();
    // SET: Start 0, End 1, Step 0.1; the table shown is X 0, 0.1, ... 1.
    ASSERT_TRUE(CalcPress("EXIT F5 0 EXE 1 EXE 0 . 1 EXE EXIT F6"));
    EXPECT_EQ(Table(), "0:0 0.1:0.01 0.2:0.04 0.3:0.09 0.4:0.16 0.5:0.25 0.6:0.36 0.7:0.49 0.8:0.64 0.9:0.81 1:1");
    EXPECT_NE(CalcScreenPicture(), before);
    EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
    // Step 0 gives no rows: Range ERROR, not the table before.
    ASSERT_TRUE(CalcPress("EXIT F5 DOWN DOWN 0 EXE EXIT F6"));
    EXPECT_TRUE(CalcScreenHas("Range ERROR")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    // Back to 1 to 5: the first table again.
    ASSERT_TRUE(CalcPress("F5 1 EXE 5 EXE 1 EXE EXIT F6"));
    EXPECT_EQ(Table(), "1:1 2:4 3:9 4:16 5:25");
    EXPECT_EQ(CalcScreenPicture(), before);
    ASSERT_TRUE(CalcPress("EXIT"));
  }
}

}  // namespace
