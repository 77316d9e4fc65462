// A SHIFT applies to one key: on the graph and table screens SHIFT F1-F6
// use it up, also where the key opens a row of its own (ZOOM, SKTCH,
// G-SLV). MENU then reaches the main menu from that row, and after EXIT
// from it; SHIFT MENU still opens SET UP.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/system/key_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/keyrow.h"
#include "ui/keycodes.h"

namespace {

class ShiftRows : public CalcFreshBoot<::testing::Test> {
 protected:
  static std::string Screen() { return "\n" + CalcScreenText(); }
};

// The formulas and data the screens draw, typed once: Y1 = X² in GRAPH (TABLE
// types it again to select it for its table, which takes it off GRAPH's
// drawing), aₙ₊₁ = aₙ/2 + 1 for RECUR, List 1 = 1, 2, 3 and List 2 = 2, 4, 5
// for STAT.
testing::AssertionResult Prepare() {
  return CalcKeys(
      "MENU 4 XtT ^2 EXE MENU 7 F3 F2 F4 F2 / 2 + 1 EXE EXIT "
      "MENU 2 1 EXE 2 EXE 3 EXE RIGHT 2 EXE 4 EXE 5 EXE");
}

// The graph screens, each drawn by keys from the main menu.
struct GraphScreen {
  const char *name;
  const char *open;
  const char *rows;  // the SHIFT keys whose rows are tried
};
const GraphScreen kGraphScreens[] = {
    {"GRAPH", "4 F6", "F2 F4 F5"},
    {"STAT", "2 F1 F1", "F2 F5"},
    {"RECUR", "7 F6 F5 F1", "F2"},
    {"TABLE", "6 XtT ^2 EXE F6 F5", "F2"},
    {"CONICS", "8 DOWN DOWN DOWN EXE 2 EXE (-) 4 EXE 1 EXE EXE", "F2 F5"},
};

// MENU after each SHIFT row, and after EXIT from it: the main menu.
TEST_F(ShiftRows, MenuFromEveryShiftRowOfAGraphReachesTheMainMenu) {
  ASSERT_TRUE(Prepare());
  for (const GraphScreen &g : kGraphScreens) {
    const std::string rows = g.rows;
    for (size_t at = 0; at < rows.size(); at += 3) {
      const std::string fkey = rows.substr(at, 2);
      for (const char *after : {"", "EXIT "}) {
        SCOPED_TRACE(std::string(g.name) + ": SHIFT " + fkey + " " + after + "MENU");
        ASSERT_TRUE(CalcOpenFresh(g.open));
        ASSERT_FALSE(CalcScreenHas("ERROR")) << Screen();
        const std::string title = CalcTitle();
        // The graph screen shows no row of its own until SHIFT.
        ASSERT_TRUE(CalcPress("SHIFT"));
        ASSERT_TRUE(CalcKeyRowShows({558, -1, 560, -1, -1, 563})) << Screen();
        ASSERT_TRUE(CalcPress("SHIFT"));
        ASSERT_TRUE(CalcPress("SHIFT " + fkey));
        EXPECT_EQ(CalcKeyModifier(), kModNone) << Screen();
        ASSERT_TRUE(CalcKeys(after));
        EXPECT_EQ(CalcTitle(), title) << Screen();
        ASSERT_TRUE(CalcPress("MENU"));
        EXPECT_TRUE(CalcMainMenuShown()) << Screen();
      }
    }
    // SHIFT MENU is SET UP, from the graph and from a SHIFT row's own row.
    for (const std::string &keys : {std::string("SHIFT MENU"), "SHIFT " + rows.substr(0, 2) + " SHIFT MENU"}) {
      ASSERT_TRUE(CalcOpenFresh(g.open));
      ASSERT_TRUE(CalcPress(keys));
      EXPECT_NE(CalcSetupCursorLine(), 0) << g.name << ": " << keys << Screen();
    }
  }
}

// The keys of a SHIFT row act as that row's keys after the SHIFT is used up:
// GRAPH's ZOOM row turns its page with F6; EXIT closes it with no SHIFT left,
// and SHIFT opens the SHIFT row again.
TEST_F(ShiftRows, ShiftRowKeysActWithoutTheShift) {
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(CalcKeys("MENU 4 F6"));
  ASSERT_TRUE(CalcPress("SHIFT F2"));
  EXPECT_TRUE(CalcKeyRowShows({98, 565, 566, 567, 99, 6})) << Screen();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcKeyRowShows({568, 569, 570, 571, 572, 6})) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcKeyModifier(), kModNone);
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_EQ(CalcKeyModifier(), kModShift);
  EXPECT_TRUE(CalcKeyRowShows({558, 559, 560, 561, 562, 563})) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_EQ(CalcKeyModifier(), kModNone);
}

// SHIFT F2 and SHIFT F4 on TABLE's and RECUR's tables: nothing to zoom or
// sketch there, so the keys show nothing, do nothing and take the SHIFT with
// them: EXIT is the table's own (back to the formulas) and the next key
// acts there (F6, TABL: the table again).
TEST_F(ShiftRows, ZoomAndSketchKeysOfATableLeaveNoShift) {
  ASSERT_TRUE(Prepare());
  const struct {
    const char *name, *open, *formulas;  // formulas: a text of the list
    std::array<int, 6> table;            // the table's own keys
  } kTables[] = {
      {"TABLE", "6 XtT ^2 EXE F6", "Table+Graph", {136, 56, 262, 42, 138, 139}},
      {"RECUR", "7 F6", "Recursion", {136, 56, 0, 318, 138, 139}},
  };
  for (const auto &t : kTables) {
    for (const char *fkey : {"F2", "F4"}) {
      SCOPED_TRACE(std::string(t.name) + " SHIFT " + fkey);
      ASSERT_TRUE(CalcOpenFresh(t.open));
      EXPECT_TRUE(CalcKeyRowShows(t.table)) << Screen();
      ASSERT_TRUE(CalcPress("SHIFT"));
      // V-WIN alone in the SHIFT row, with G<->T once a graph is drawn.
      EXPECT_TRUE(CalcKeyRowShows({0, 0, 560, 0, 0, -1})) << Screen();
      ASSERT_TRUE(CalcPress(fkey));
      EXPECT_EQ(CalcKeyModifier(), kModNone) << Screen();
      EXPECT_TRUE(CalcKeyRowShows(t.table)) << Screen();
      ASSERT_TRUE(CalcPress("EXIT"));
      EXPECT_EQ(CalcKeyModifier(), kModNone) << Screen();
      EXPECT_TRUE(CalcScreenHas(t.formulas)) << "EXIT stayed in the table" << Screen();
      ASSERT_TRUE(CalcPress("F6"));
      EXPECT_FALSE(CalcScreenHas(t.formulas)) << "F6 (TABL) was not read" << Screen();
      EXPECT_TRUE(CalcKeyRowShows(t.table)) << Screen();
    }
  }
}

// G<->T (SHIFT F6) on TABLE's list and tables and on RECUR's tables acts as
// the SHIFT row shows it: with no graph drawn the row has no G/T, and the
// key does nothing (the screen stays as it was, the SHIFT used up); beside
// a drawn graph the row shows G/T and the key goes back to the formulas.
TEST_F(ShiftRows, GraphTableKeyActsOnlyWhereTheShiftRowShowsIt) {
  ASSERT_TRUE(Prepare());
  const struct {
    const char *name, *open, *setup;  // setup: a Dual Screen choice made first
  } kScreens[] = {
      {"TABLE list", "6 XtT ^2 EXE", nullptr},
      {"TABLE table", "6 XtT ^2 EXE F6", nullptr},
      {"RECUR table", "7 F6", nullptr},
      {"TABLE whole-screen table", "6 XtT ^2 EXE F6", "F2"},
      {"RECUR whole-screen table", "7 F6", "F2"},
  };
  for (const auto &s : kScreens) {
    SCOPED_TRACE(s.name);
    if (s.setup) {
      ASSERT_TRUE(CalcOpenFresh(std::string(s.open).substr(0, 1) + " SHIFT MENU"));
      ASSERT_TRUE(CalcSetupChoose("Dual Screen", s.setup));
      ASSERT_TRUE(CalcPress("EXIT"));
    }
    ASSERT_TRUE(CalcOpenFresh(s.open));
    const std::string before = CalcScreenPicture();
    const u32 depth = CalcMenuDepth();
    ASSERT_TRUE(CalcPress("SHIFT"));
    EXPECT_TRUE(CalcKeyRowShows({0, 0, 560, 0, 0, 0})) << Screen();
    ASSERT_TRUE(CalcPress("F6"));
    EXPECT_EQ(CalcKeyModifier(), kModNone);
    EXPECT_EQ(CalcScreenPicture(), before) << Screen();
    EXPECT_EQ(CalcMenuDepth(), depth);
  }
  // TABLE's table beside the graph G-CON drew: G/T, back to the formulas.
  ASSERT_TRUE(CalcOpenFresh("6 SHIFT MENU"));
  ASSERT_TRUE(CalcSetupChoose("Dual Screen", "F1"));
  ASSERT_TRUE(CalcKeys("EXIT XtT ^2 EXE F6 F5 SHIFT F6"));
  ASSERT_TRUE(CalcScreenHas("Table+Graph")) << Screen();
  ASSERT_TRUE(CalcPress("F6 SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows({0, 0, 560, 0, 0, 563})) << Screen();
  ASSERT_TRUE(CalcPress("F6"));
  ASSERT_TRUE(CalcScreenHas("Table+Graph")) << Screen();
  // TABLE's list never shows G/T, a graph drawn or not: SHIFT F6 leaves it.
  const std::string list = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT"));
  EXPECT_TRUE(CalcKeyRowShows({0, 0, 560, 0, 0, 0})) << Screen();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcScreenPicture(), list) << Screen();
}

}  // namespace
