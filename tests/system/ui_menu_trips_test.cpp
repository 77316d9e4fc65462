// Every screen that opens a file or a member (a document, a sheet, a
// program, a folder, a graph memory, an equation, a calculation, a SET UP)
// opened and left forty times by every way out: EXIT, SHIFT EXIT, a save
// question answered Yes or No, MENU and back. The function-key menu stack
// has the depth it had before, the screen's row is the one it showed, and
// its function keys still open what they opened (each round goes in by them,
// and is seen to leave the screen).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/system/key_fixture.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"

namespace {

constexpr int kRounds = 40;

// The function-key row: the screen's last eight dot lines.
std::string FkeyRow() { return CalcScreenPicture().substr(56 * 129); }

// One trip: from the screen into what it opens (`in`, which must leave the
// screen's picture) and back to the screen (`out`).
struct Trip {
  std::string name, in, out;
};

// A screen: reached from the main menu by `open` (CalcKeys words, with
// whatever its trips need made first; the application starts anew), then
// its trips in turn.
struct Screen {
  std::string name, open;
  std::vector<Trip> trips;
};

// Screens swept in one process, one after another.
struct Group {
  std::string name;
  std::vector<Screen> screens;
};
void PrintTo(const Group &g, std::ostream *os) { *os << g.name; }

std::string Times(const char *key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += std::string(" ") + key;
  return keys;
}

// The rows of e-ACT's strip list, from its first (Run) down and up.
std::vector<std::string> StripRows() {
  std::vector<std::string> rows;
  for (int down = 0; down <= 11; ++down) rows.push_back(Times("DOWN", down));
  for (int up = 1; up <= 5; ++up) rows.push_back(Times("UP", up));
  return rows;
}

std::vector<Group> Groups() {
  // e-ACT: file A holds a calculation line, file S a Run strip and file T a
  // strip of every kind. The list's cursor is left on A, and each trip puts
  // it back there (the list shows the file last left).
  std::string files = "3 F2 =T EXE";
  for (const std::string &row : StripRows()) files += " F2" + row + " EXE";
  files += " F1 F1 EXIT F2 =S EXE F2 EXE F1 F1 EXIT F2 =A EXE F3 1 EXE F1 F1 EXIT";
  // A file's lines changed: its calculation line worked out again.
  const std::string change = " UP UP EXE";
  Screen eact{"EactList",
              files,
              {
                  {"NewExit", "F2 =B EXE", "EXIT"},
                  {"NewQuit", "F2 =B EXE", "SHIFT EXIT"},
                  {"NewNameExit", "F2", "EXIT"},
                  {"OpenExit", "EXE", "EXIT"},
                  {"OpenQuit", "F1", "SHIFT EXIT"},
                  {"ChangedSaveYes", "EXE" + change, "EXIT F1"},
                  {"ChangedSaveNo", "EXE" + change, "EXIT F6"},
                  {"ChangedQuitNo", "EXE" + change, "SHIFT EXIT F6"},
                  {"MenuBackExit", "EXE MENU 3", "EXIT"},
                  {"MenuOtherBackExit", "EXE MENU 1", "MENU 3 EXIT"},
                  {"Setup", "EXE SHIFT MENU", "EXIT EXIT"},
                  {"SaveAsNameExit", "EXE F1 F2", "EXIT EXIT"},
                  {"ListEditor", "EXE F6 F4", "EXIT EXIT F6"},
                  {"MatrixEditor", "EXE F6 F3", "EXIT EXIT F6"},
              }};
  // File T's strips, each run and left by the strip switch, by MENU and
  // e-ACT again, and by MENU and another application; in three processes.
  std::vector<Group> strips;
  const int count = static_cast<int>(StripRows().size());
  for (int k = 0; k < count; ++k) {
    const std::string group = "EactStrips" + std::to_string(k) + "On";
    if (k % 6 == 0) strips.push_back({group, {{group, files, {}}}});
    const std::string run = "DOWN DOWN EXE" + Times("DOWN", k) + " EXE";
    const std::string name = "Strip" + std::to_string(k);
    std::vector<Trip> &trips = strips.back().screens[0].trips;
    trips.push_back({name, run, "SHIFT -> EXIT F6 UP UP"});
    trips.push_back({name + "MenuBack", run + " MENU 3", "SHIFT -> EXIT F6 UP UP"});
  }
  strips.back().screens[0].trips.push_back({"StripMenuOther", "DOWN DOWN EXE EXE MENU 1", "MENU 3 EXIT"});
  // Each application's SET UP, left by EXIT and by SHIFT EXIT.
  auto setup = [](const char *name, const char *open) {
    return Screen{name, open, {{"Setup", "SHIFT MENU", "EXIT"}, {"SetupQuit", "SHIFT MENU", "SHIFT EXIT"}}};
  };
  std::vector<Group> groups = {
      {"Eact",
       {
           // The list as e-ACT first shows it, no file yet.
           {"EactFirstList", "3", {{"NewExit", "F2 =A EXE", "EXIT"}, {"NewQuit", "F2 =A EXE", "SHIFT EXIT"}}},
           eact,
       }},
      {"Sheet", {{"Sheet",
       "F F1 F3 =C EXE",
       {
           {"NewName", "F1 F1 =B EXE", "F1 F2 DOWN EXE"},
           {"NewNameExit", "F1 F1", "EXIT"},
           {"NewNameQuit", "F1 F1", "SHIFT EXIT"},
           {"OpenListExe", "F1 F2", "EXE"},
           {"OpenListExit", "F1 F2", "EXIT"},
           {"OpenListQuit", "F1 F2", "SHIFT EXIT"},
           {"OpenListMenuBack", "F1 F2 MENU F", "EXIT"},
           {"SaveAsYes", "F1 F3 =B EXE", "F1"},
           {"SaveAsNo", "F1 F3 =B EXE", "F6 EXIT"},
           {"Setup", "SHIFT MENU", "EXIT"},
           {"SetupQuit", "SHIFT MENU", "SHIFT EXIT"},
       }}}},
      {"ProgMemory", {{"ProgList",
       "A F3 =P EXE 1 EXIT",
       {
           {"NewExistingExit", "F3 =P EXE", "EXIT"},
           {"EditExit", "F2", "EXIT"},
           {"EditQuit", "F2", "SHIFT EXIT"},
           {"EditMenuBackExit", "F2 MENU A", "EXIT"},
           {"EditSetup", "F2 SHIFT MENU", "EXIT EXIT"},
           {"RunExit", "F1", "EXIT"},
           {"RunQuit", "EXE", "SHIFT EXIT"},
           {"Setup", "SHIFT MENU", "EXIT"},
           {"NewNameExit", "F3", "EXIT"},
           {"NewNameQuit", "F3", "SHIFT EXIT"},
           {"SearchExit", "F6 F1", "EXIT"},
           {"RenameExit", "F6 F2", "EXIT"},
           {"DeleteNo", "F4", "F6"},
       }},
      {"Memory",
       // Program P in main memory, folder F in storage memory.
       "A F3 =P EXE 1 EXIT MENU D F2 F4 =F EXE EXIT",
       {
           {"MainExit", "F1", "EXIT"},
           {"MainQuit", "F1", "SHIFT EXIT"},
           {"MainFolderExit", "F1 DOWN EXE", "EXIT EXIT"},
           {"MainFolderQuit", "F1 DOWN EXE", "SHIFT EXIT EXIT"},
           {"MainMenuBackExit", "F1 MENU D", "EXIT"},
           {"StorageExit", "F2", "EXIT"},
           {"StorageFolderExit", "F2 EXE", "EXIT EXIT"},
           {"StorageFolderQuit", "F2 EXE", "SHIFT EXIT EXIT"},
           {"StorageMenuBackExit", "F2 EXE MENU D", "EXIT EXIT"},
           {"StorageSearchExit", "F2 F3", "EXIT EXIT"},
           {"StorageMakeFolderExit", "F2 F4", "EXIT EXIT"},
           {"StorageRenameFolderExit", "F2 F5", "EXIT EXIT"},
           {"Backup", "F4", "EXIT"},
       }}}},
      {"GraphStat", {{"GraphList",
       "4 XtT ^2 EXE UP",
       {
           {"MemoryStore", "F5 F1", "1 EXE EXIT"},
           {"MemoryRecall", "F5 F2", "1 EXE EXIT"},
           {"MemoryStoreExit", "F5 F1", "EXIT EXIT"},
           {"MemoryRecallQuit", "F5 F2", "SHIFT EXIT EXIT"},
           {"ViewWindow", "SHIFT F3", "EXIT"},
           {"ViewWindowStore", "SHIFT F3 F4", "1 EXE EXIT"},
           {"ViewWindowRecall", "SHIFT F3 F5", "1 EXE EXIT"},
           {"ViewWindowStoreExit", "SHIFT F3 F4", "EXIT EXIT"},
           {"Setup", "SHIFT MENU", "EXIT"},
           {"SetupMenuBack", "SHIFT MENU MENU 4", "EXIT"},
           {"Draw", "F6", "EXIT"},
           {"DrawSetup", "F6 SHIFT MENU", "EXIT EXIT"},
       }},
      {"Stat",
       "2",
       {
           {"Setup", "SHIFT MENU", "EXIT"},
           {"SetupQuit", "SHIFT MENU", "SHIFT EXIT"},
           {"ListFile", "SHIFT MENU DOWN DOWN DOWN DOWN F1 2 EXE",
            "EXIT SHIFT MENU DOWN DOWN DOWN DOWN F1 1 EXE EXIT"},
           {"GraphSet", "F1 F6", "EXIT EXIT"},
           {"CalcSet", "F2 F6", "EXIT EXIT"},
       }}}},
      {"EquaFinanceRunMat", {{"Equa",
       "9",
       {
           {"Simultaneous", "F1 F1", "EXIT EXIT"},
           {"SimultaneousSolved", "F1 F1 1 EXE 2 EXE 3 EXE 4 EXE 5 EXE 6 EXE F1", "EXIT EXIT EXIT"},
           {"Polynomial", "F2 F1", "EXIT EXIT"},
           {"SolverExit", "F3", "EXIT"},
           {"SolverQuit", "F3", "SHIFT EXIT"},
           {"Setup", "SHIFT MENU", "EXIT"},
       }},
      {"Finance",
       "B",
       {
           {"SimpleExit", "F1", "EXIT"},
           {"SimpleQuit", "F1", "SHIFT EXIT"},
           {"SimpleSolved", "F1 F1", "EXIT EXIT"},
           {"Compound", "F2", "EXIT"},
           {"CashFlow", "F3", "EXIT"},
           {"Amortization", "F4", "EXIT"},
           {"Setup", "SHIFT MENU", "EXIT"},
           {"SetupFix", "SHIFT MENU DOWN DOWN DOWN F1", "EXIT EXIT"},
       }},
      {"RunMat",
       // Mat A: 2 x 2.
       "1 F1 EXE 2 EXE 2 EXE EXE EXIT EXIT",
       {
           {"Setup", "SHIFT MENU", "EXIT"},
           {"SetupQuit", "SHIFT MENU", "SHIFT EXIT"},
           {"SetupInputMode", "SHIFT MENU F1 EXIT", "SHIFT MENU F2 EXIT"},
           {"Matrices", "F1", "EXIT"},
           {"Matrix", "F1 EXE", "EXIT EXIT"},
           {"MatrixDimension", "F1 DOWN EXE", "EXIT EXIT"},
       }}}},
      {"Setups", {setup("Dyna", "5"), setup("Table", "6"), setup("Recur", "7"), setup("Conics", "8")}},
  };
  groups.insert(groups.begin() + 1, strips.begin(), strips.end());
  return groups;
}

using MenuTrips = CalcFreshBoot<testing::TestWithParam<Group>>;

TEST_P(MenuTrips, EveryWayOutGivesTheLevelBack) {
  for (const Screen &s : GetParam().screens) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(CalcOpenFresh(s.open));
    const std::string title = CalcTitle();
    for (const Trip &t : s.trips) {
      SCOPED_TRACE(t.name);
      const u32 depth = CalcMenuDepth();
      const u32 menu = FkeyCurrentMenu();
      const std::string row = FkeyRow();
      const std::string before = CalcScreenPicture();
      for (int round = 1; round <= kRounds; ++round) {
        ASSERT_TRUE(CalcKeys(t.in)) << "round " << round;
        ASSERT_TRUE(CalcScreenPicture() != before) << "round " << round << ": " << t.in << " stayed on the screen\n"
                                                   << CalcScreenText();
        ASSERT_TRUE(CalcKeys(t.out)) << "round " << round;
        ASSERT_EQ(CalcTitle(), title) << "round " << round;
        ASSERT_EQ(CalcMenuDepth(), depth) << "after round " << round << "\n" << CalcScreenText();
      }
      EXPECT_EQ(FkeyCurrentMenu(), menu);
      EXPECT_EQ(CalcKeyModifier(), kModNone);
      EXPECT_TRUE(FkeyRow() == row) << "the function-key row changed\n" << CalcScreenText();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, MenuTrips, testing::ValuesIn(Groups()),
                         [](const testing::TestParamInfo<Group> &i) { return i.param.name; });

}  // namespace
