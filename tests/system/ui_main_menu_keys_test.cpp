// Keys pressed at the main menu stay there: a menu key (OPTN, VARS, PRGM,
// CLIP), a function key, EXIT, SHIFT, ALPHA or INS pressed over the
// application icons opens, pages and closes nothing of the application
// below, which finds its own function-key row, menu stack, key modifier and
// insert mode when the main menu is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/system/key_fixture.h"
#include "ui/fkey.h"
#include "ui/keys.h"

namespace {

using MainMenuKeys = CalcFreshBoot<testing::Test>;

// The function-key menu stack's entries, read while the calculator waits.
std::vector<u32> MenuStack() {
  u32 n = 0;
  const u32 *entries = FkeyStackEntries(&n);
  return std::vector<u32>(entries, entries + n);
}

// The function-key row: the screen's last eight dot lines.
std::string FkeyRow() { return CalcScreenPicture().substr(56 * 129); }

// From every application: MENU, a key, then back to the application (MENU,
// or EXE on its icon, which is the one under the cursor). The application
// has its menu stack, key modifier, insert mode and screen as it left them,
// and its title.
TEST_F(MainMenuKeys, NothingPressedAtTheMainMenuReachesTheApplication) {
  const char *apps[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"};
  const char *keys[] = {"OPTN",        "VARS",     "SHIFT VARS", "SHIFT OPTN", "SHIFT 8", "F1",
                        "F6",          "EXIT",     "OPTN F1",    "VARS F2",    "SHIFT",   "ALPHA",
                        "SHIFT ALPHA", "SHIFT F1", "ALPHA F1",   "OPTN EXIT",  "SHIFT 9",   "SHIFT DEL"};
  for (const char *app : apps) {
    if (!CalcMainMenuShown()) {
      ASSERT_TRUE(CalcPress("MENU"));
    }
    ASSERT_TRUE(CalcPress(app));
    ASSERT_FALSE(CalcMainMenuShown()) << app;
    const std::string title = CalcTitle();
    const std::vector<u32> stack = MenuStack();
    const u8 modifier = CalcKeyModifier();
    const u8 insert_mode = KeyGetInsertMode();
    const std::string screen = CalcScreenPicture();
    int round = 0;
    for (const char *k : keys) {
      SCOPED_TRACE(std::string("application ") + app + " (" + title + "), MENU " + k);
      ASSERT_TRUE(CalcPress("MENU"));
      ASSERT_TRUE(CalcMainMenuShown());
      ASSERT_TRUE(CalcPress(k));
      ASSERT_TRUE(CalcMainMenuShown()) << "the key left the main menu";
      // A SHIFT or ALPHA left on takes the first key back (MENU is SET UP
      // under SHIFT): the main menu is left by at most three.
      const char *back = ++round % 2 == 0 ? "EXE" : "MENU";
      for (int i = 0; i < 3 && CalcMainMenuShown(); ++i) {
        ASSERT_TRUE(CalcPress(back));
      }
      ASSERT_FALSE(CalcMainMenuShown());
      EXPECT_EQ(CalcTitle(), title);
      EXPECT_EQ(MenuStack(), stack);
      EXPECT_EQ(CalcKeyModifier(), modifier);
      EXPECT_EQ(KeyGetInsertMode(), insert_mode);
      EXPECT_TRUE(CalcScreenPicture() == screen) << CalcScreenText();
    }
  }
}

// What a user sees: in GRAPH, Y1 being typed, VARS at the main menu and EXE
// back; the next key types on and the row is still GRAPH's. In RUN-MAT the
// same with OPTN and VARS: the row after the next digit is the row the
// digit shows without the trip.
TEST_F(MainMenuKeys, TheApplicationsRowAfterAMenuKeyAtTheMainMenu) {
  ASSERT_TRUE(CalcPress("4"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  ASSERT_TRUE(CalcPress("XtT"));
  const std::string graph_row = FkeyRow();
  ASSERT_TRUE(CalcPress("MENU VARS EXE +"));
  EXPECT_TRUE(FkeyRow() == graph_row) << CalcScreenPicture();
  EXPECT_TRUE(CalcScreenHas("X+")) << CalcScreenText();

  ASSERT_TRUE(CalcPress("MENU 1"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("1"));
  const std::string run_row = FkeyRow();
  for (const char *k : {"VARS", "OPTN", "SHIFT VARS"}) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(CalcPress(std::string("AC MENU ") + k + " EXE 1"));
    EXPECT_TRUE(FkeyRow() == run_row) << CalcScreenPicture();
  }
}

}  // namespace
