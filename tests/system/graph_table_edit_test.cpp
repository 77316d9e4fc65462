// TABLE's table beside its graph, keyed from the main menu: a value of X
// typed on the table's edit line leaves the graph's half of the screen as
// it was, whether the edit is taken with EXE or left with EXIT.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/key_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/screen_reader.h"

namespace {

using TableEdit = CalcFreshBoot<::testing::Test>;

// The left half of text row 7 (pixel rows 48-55), where the graph lies.
std::string GraphHalfOfRow7() { return ScreenPictureRegion(0, 48, 64, 8); }

TEST_F(TableEdit, TypedXLeavesTheGraphBesideTheTable) {
  // Y1=X², the table and its graph (F6), the cursor on row 2's X.
  ASSERT_TRUE(CalcPress("6 XtT ^2 EXE F6 DOWN"));
  ASSERT_EQ(CalcTitle(), "@TABLE");
  const std::string graph = GraphHalfOfRow7();
  struct Step {
    const char *keys;
    const char *what;
  };
  for (const Step &s : {Step{"1 2 3 4 5", "while typing"}, Step{"EXE", "after EXE"}, Step{"DOWN", "after moving"},
                        Step{"6 7", "typing again"}, Step{"EXIT", "after EXIT"}, Step{"UP", "after moving"}}) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(CalcPress(s.keys));
    if (std::string(s.keys) == "1 2 3 4 5") {
      EXPECT_EQ(ScreenTextAt(0, 48, 5), "12345") << CalcScreenPicture();
      continue;
    }
    if (std::string(s.keys) == "6 7") continue;
    EXPECT_EQ(GraphHalfOfRow7(), graph) << CalcScreenPicture();
  }
}

}  // namespace
