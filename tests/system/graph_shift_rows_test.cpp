// A SHIFT applies to one key: on the graph and table screens SHIFT F1-F6
// use it up, also where the key opens a row of its own (ZOOM, SKTCH,
// G-SLV). MENU then reaches the main menu from that row, and after EXIT
// from it; SHIFT MENU still opens SET UP.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/system/key_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/keyrow.h"
#include "ui/keycodes.h"

namespace {

class ShiftRows : public CalcFreshBoot<::testing::Test> {
 protected:
  static std::string Screen() { return "\n" + CalcScreenText(); }
};

// The graph screens, each drawn by keys from the main menu.
struct GraphScreen {
  const char *name;
  const char *open;
  const char *rows;  // the SHIFT keys whose rows are tried
};
const GraphScreen kGraphScreens[] = {
    {"GRAPH", "4 XtT ^2 EXE F6", "F2 F4 F5"},
    {"STAT", "2 1 EXE 2 EXE 3 EXE RIGHT 2 EXE 4 EXE 5 EXE F1 F1", "F2 F5"},
    {"RECUR", "7 F3 F2 F4 F2 / 2 + 1 EXE EXIT F6 F5 F1", "F2"},
    {"TABLE", "6 XtT ^2 EXE F6 F5", "F2"},
    {"CONICS", "8 DOWN DOWN DOWN EXE 2 EXE (-) 4 EXE 1 EXE EXE", "F2"},
};

// MENU after each SHIFT row, and after EXIT from it: the main menu.
TEST_F(ShiftRows, MenuFromEveryShiftRowOfAGraphReachesTheMainMenu) {
  for (const GraphScreen &g : kGraphScreens) {
    const std::string rows = g.rows;
    for (size_t at = 0; at < rows.size(); at += 3) {
      const std::string fkey = rows.substr(at, 2);
      for (const char *after : {"", "EXIT "}) {
        SCOPED_TRACE(std::string(g.name) + ": SHIFT " + fkey + " " + after + "MENU");
        ASSERT_TRUE(CalcKeys(std::string("MENU ") + g.open));
        const std::string title = CalcTitle();
        ASSERT_TRUE(CalcPress("SHIFT " + fkey));
        EXPECT_EQ(CalcKeyModifier(), kModNone) << Screen();
        ASSERT_TRUE(CalcKeys(after));
        EXPECT_EQ(CalcTitle(), title) << Screen();
        ASSERT_TRUE(CalcPress("MENU"));
        EXPECT_TRUE(CalcMainMenuShown()) << Screen();
      }
    }
    // SHIFT MENU is SET UP, from the graph and from the SHIFT row's own rows.
    ASSERT_TRUE(CalcKeys(std::string("MENU ") + g.open));
    ASSERT_TRUE(CalcPress("SHIFT MENU"));
    EXPECT_TRUE(CalcScreenHas("Input Mode")) << g.name << Screen();
    ASSERT_TRUE(CalcKeys(std::string("MENU ") + g.open));
    ASSERT_TRUE(CalcPress("SHIFT " + rows.substr(0, 2) + " SHIFT MENU"));
    EXPECT_TRUE(CalcScreenHas("Input Mode")) << g.name << Screen();
  }
}

// The keys of a SHIFT row act as that row's keys after the SHIFT is used up:
// GRAPH's ZOOM row turns its page with F6 and BOX (F1) starts the box zoom;
// G-SLV's ROOT finds the root of X² at 0; EXIT leaves the box zoom's row
// for the graph's own keys.
TEST_F(ShiftRows, ShiftRowKeysActWithoutTheShift) {
  ASSERT_TRUE(CalcKeys("MENU 4 XtT ^2 EXE F6"));
  ASSERT_TRUE(CalcPress("SHIFT F2"));
  EXPECT_TRUE(CalcKeyRowShows({98, 565, 566, 567, 99, 6})) << Screen();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcKeyRowShows({568, 569, 570, 571, 572, 6})) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcKeyModifier(), kModNone);
  // The graph's own row: TRACE ... G<->T.
  EXPECT_TRUE(CalcKeyRowShows({558, 559, 560, 561, 562, 563})) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT F5 F1"));
  EXPECT_TRUE(CalcScreenHas("X=0")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT MENU"));
  EXPECT_TRUE(CalcMainMenuShown()) << Screen();
}

// SHIFT F2 and SHIFT F4 on TABLE's and RECUR's tables: nothing to zoom or
// sketch there, so the keys show nothing and do nothing, and take the
// SHIFT with them: after EXIT the table's own F1 acts (FORM: back to the
// formulas).
TEST_F(ShiftRows, ZoomAndSketchKeysOfATableLeaveNoShift) {
  const struct {
    const char *name, *open, *formulas;  // formulas: a text of the list
  } kTables[] = {
      {"TABLE", "6 XtT ^2 EXE F6", "Table Func"},
      {"RECUR", "7 F3 F2 F4 F2 / 2 + 1 EXE EXIT F6", "Recursion"},
  };
  for (const auto &t : kTables) {
    for (const char *fkey : {"F2", "F4"}) {
      SCOPED_TRACE(std::string(t.name) + " SHIFT " + fkey);
      ASSERT_TRUE(CalcKeys(std::string("MENU ") + t.open));
      ASSERT_TRUE(CalcPress("SHIFT"));
      // V-WIN alone in the SHIFT row, with G<->T once a graph is drawn.
      EXPECT_TRUE(CalcKeyRowShows({0, 0, 560, 0, 0, -1})) << Screen();
      ASSERT_TRUE(CalcPress(fkey));
      EXPECT_EQ(CalcKeyModifier(), kModNone) << Screen();
      ASSERT_TRUE(CalcPress("EXIT"));
      EXPECT_EQ(CalcKeyModifier(), kModNone) << Screen();
      EXPECT_FALSE(CalcScreenHas(t.formulas)) << "EXIT left the table" << Screen();
      ASSERT_TRUE(CalcPress("F1"));
      EXPECT_TRUE(CalcScreenHas(t.formulas)) << "F1 (FORM) was not read" << Screen();
    }
  }
}

}  // namespace
