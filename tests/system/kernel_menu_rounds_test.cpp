// Leaving by MENU two hundred times: the StatGraph trace, GRAPH's trace, a
// spreadsheet dialog, an e-activity strip, RUN-MAT's function-memory pop-up
// and the service mode's variable manager, each opened by keys and left
// by MENU for RUN-MAT, round after round. MENU drops the screens' frames
// without unwinding them, so nothing they hold may stay behind: the heap in
// use after the last round is what it was after the tenth (the sanitizer
// build also reports any block left unreachable at exit).
#include <gtest/gtest.h>
#include <malloc.h>

#include <initializer_list>
#include <string>

#include "tests/system/apps_stat_fixture.h"
#include "tests/system/key_fixture.h"

namespace {

class MenuRounds : public StatApp {
 protected:
  // e-activity keeps its files in storage memory: a formatted one.
  void SetUp() override {
    HostFreeCalcRam();
    CalcStart(true);
    ASSERT_TRUE(CalcBootToMenu());
  }
};

// One round: each screen opened from RUN-MAT by keys (typed in runs that a
// drawing does not cut: a graph being drawn drops the keys typed ahead),
// found on the screen (its first row), and left by MENU for RUN-MAT.
struct Path {
  std::initializer_list<const char *> keys;
  const char *shows;
  const char *leave = "MENU 1";
};
const Path kRound[] = {
    {{"MENU 2 F1 F1", "SHIFT F1 RIGHT"}, "StatGraph1"},  // STAT: GPH1, its trace
    {{"MENU 4 F6", "SHIFT F1 RIGHT"}, "Y1=X²-1"},        // GRAPH: the graph, its trace
    {{"MENU F F1 F3"}, "Spread Sheet Name"},            // S-SHEET: the SAVE-AS name dialog
    {{"MENU 3 EXE EXE 1 + 2 EXE"}, "1+2"},               // e-ACT: file AB, its Run strip
    // RUN-MAT: OPTN, FMEM, STO: the memories' pop-up; left for STAT and back.
    {{"AC 1 + 2 OPTN F6 F6 F2 F1"}, "f[1~20]:", "MENU 2 MENU 1"},
    // GRAPH, the service mode: its variable manager's item list.
    {{"MENU 4 SHIFT ALPHA OPTN 1 UP UP EXE"}, "Val        Type  Size"},
};

TEST_F(MenuRounds, HeapStaysFlat) {
  // STAT: List 1 = 1, 2, 3 and List 2 = 2, 4, 5.
  ASSERT_TRUE(CalcPress("2"));
  ASSERT_TRUE(Lists({{1, {"1", "2", "3"}}, {2, {"2", "4", "5"}}}));
  // GRAPH: Y1 = X^2 - 1; Y13 the service mode's access text.
  ASSERT_TRUE(CalcPress("MENU 4 XtT ^2 - 1 EXE"));
  ASSERT_TRUE(CalcKeys("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN =MORVILKE EXE"));
  // e-ACT: file AB with a Run strip, saved.
  ASSERT_TRUE(CalcPress("MENU 3 F2"));
  ASSERT_TRUE(CalcPostCodes({'A', 'B'}));
  ASSERT_TRUE(CalcPress("EXE F2 EXE F1 F1 MENU 1"));
  size_t tenth = 0;
  for (int round = 1; round <= 200; ++round) {
    for (const Path &path : kRound) {
      for (const char *keys : path.keys) ASSERT_TRUE(CalcTypeAhead(keys)) << "round " << round << ": " << keys;
      ASSERT_TRUE(CalcScreenHas(path.shows)) << "round " << round << "\n" << CalcScreenText();
      ASSERT_TRUE(CalcTypeAhead(path.leave));
      ASSERT_EQ(CalcTitle(), "@RUNMAT") << round;
    }
    if (round == 10) tenth = mallinfo2().uordblks;
  }
  const size_t last = mallinfo2().uordblks;
  EXPECT_LE(last, tenth + 16 * 1024) << "after round 10: " << tenth << " bytes, after round 200: " << last;
}

}  // namespace
