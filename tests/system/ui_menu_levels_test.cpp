// Every sub-menu command of every screen, chosen forty times: the function-key
// menu stack keeps its depth, and the screen's menus still open afterwards.
// The commands are read from the pages each screen installs (its own row
// and the OPTN, VARS, SHIFT VARS and SHIFT rows it offers), so a page added
// later is swept as well. After each command whatever it opened (a question,
// a name box, a sub-menu that stays for more input) is closed with EXIT until
// the screen's own row is back; a menu level that a command leaves behind
// stays, and is counted. Beside it: EXIT from a sub-menu of a SHIFT page
// goes back to that page.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "tests/system/key_fixture.h"
#include "tests/support/harness.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/popup.h"

namespace {

constexpr int kUses = 40;

std::string Fkey(int i) { return "F" + std::to_string(i + 1); }

// A command: the keys from the screen's row (the menu key, then F-keys down
// the sub-menus), and the page holding it.
struct Command {
  std::string keys;
  u32 page;
};

bool IsCommand(const FkeyItem &e) {
  // A key code 0 is a key a screen has no tool for: it shows nothing.
  return e.kind != kFkeyBlank && e.kind != kFkeySubMenu && e.kind != kFkeySibling &&
         !(e.kind == kFkeyKeyCode && e.value == 0);
}

bool IsSubMenu(const FkeyItem &e) { return e.kind == kFkeySubMenu; }

// The entries `pick` takes on menu `id` and on the menus it opens or turns
// to, each with the keys reaching it and the page holding it.
void CollectEntries(const std::string &keys, u32 id, bool (*pick)(const FkeyItem &), std::vector<u32> *seen,
                    std::vector<Command> *out) {
  for (u32 s : *seen)
    if (s == id) return;
  seen->push_back(id);
  const FkeyItem *page = FkeyPageOf(static_cast<i32>(id));
  if (page == nullptr) return;
  for (int j = 0; j < 6; ++j) {
    const std::string k = keys + " " + Fkey(j);
    if (pick(page[j])) out->push_back({k, id});
    if (page[j].kind == kFkeySubMenu || page[j].kind == kFkeySibling) CollectEntries(k, page[j].value, pick, seen, out);
  }
}

struct Screen {
  const char *name;
  const char *open;  // keys from the main menu (CalcKeys words)
  const char *menu;  // "" for the screen's own row, else the keys opening another row
  const char *apart = "";  // a key of the row whose sub-menus have entries of their own
};

void PrintTo(const Screen &s, std::ostream *os) { *os << s.name << " [" << s.menu << "]"; }

// A screen and one key of the row its menu key shows: the commands under
// that key are swept (one case per key keeps each case short).
using Sweep = std::tuple<Screen, int>;

class MenuLevels : public CalcFreshBoot<::testing::TestWithParam<Sweep>> {
 protected:
  // Opens the screen afresh; its title, row and depth.
  void Open() {
    ASSERT_TRUE(CalcOpenFresh(std::get<0>(GetParam()).open));
    title_ = CalcTitle();
    root_ = FkeyCurrentMenu();
    rootPage_ = FkeyPageOf(static_cast<i32>(root_));
    depth_ = CalcMenuDepth();
  }
  // Closes what a command left open, back to the screen's own row with its
  // own page; false when the command left the screen (another application,
  // or a screen under this one).
  bool Settle() {
    for (int k = 0; k < 6; ++k) {
      if (CalcTitle() != title_ || CalcMainMenuShown() || CalcMenuDepth() < depth_) return false;
      if (PopupMarkGet() == 0 && FkeyCurrentMenu() == root_ && FkeyPageOf(static_cast<i32>(root_)) == rootPage_ &&
          CalcKeyModifier() == kModNone)
        return true;
      // The SHIFT row closes with SHIFT (SHIFT EXIT would leave the screen).
      if (!CalcPress(CalcKeyModifier() == kModShift ? "SHIFT" : "EXIT")) return false;
    }
    return false;
  }
  std::string title_;
  u32 root_ = 0;
  const FkeyItem *rootPage_ = nullptr;
  u32 depth_ = 0;
};

TEST_P(MenuLevels, CommandsKeepTheStackDepth) {
  const Screen &s = std::get<0>(GetParam());
  const int key = std::get<1>(GetParam());
  const std::string menu = s.menu;
  ASSERT_NO_FATAL_FAILURE(Open());
  // The commands, read from the row the menu key shows.
  std::vector<Command> commands;
  std::vector<u32> seen;
  if (!menu.empty()) {
    ASSERT_TRUE(CalcPress(menu));
  }
  const u32 row = FkeyCurrentMenu();
  seen.push_back(row);
  const FkeyItem *page = FkeyPageOf(static_cast<i32>(row));
  ASSERT_NE(page, nullptr);
  const std::string prefix = menu.empty() ? "" : menu + " ";
  if (Fkey(key) == s.apart) {
    // Swept by the entries of its sub-menus.
  } else if (page[key].kind == kFkeySubMenu) {
    CollectEntries(prefix + Fkey(key), page[key].value, IsCommand, &seen, &commands);
  } else if (!menu.empty() && IsCommand(page[key])) {
    commands.push_back({prefix + Fkey(key), row});
  }
  ASSERT_TRUE(Settle());
  for (const Command &c : commands) {
    SCOPED_TRACE(c.keys);
    for (int use = 1; use <= kUses; ++use) {
      ASSERT_TRUE(CalcTypeAhead(c.keys)) << c.keys << ", use " << use;
      if (!Settle()) {
        // The command took the user to another screen: it is opened again.
        ASSERT_NO_FATAL_FAILURE(Open());
        continue;
      }
      ASSERT_EQ(CalcMenuDepth(), depth_) << c.keys << ", after use " << use << "\n" << CalcScreenText();
    }
    // The menus still open: the command's page comes up again.
    const std::string to_page = c.keys.substr(0, c.keys.rfind(' '));
    ASSERT_TRUE(CalcKeys(to_page));
    if (FkeyPageOf(static_cast<i32>(root_)) == rootPage_) {
      EXPECT_FALSE(CalcScreenHas("Overflow")) << CalcScreenText();
      EXPECT_EQ(FkeyCurrentMenu(), c.page) << CalcScreenText();
    }
    if (!Settle()) {
      ASSERT_NO_FATAL_FAILURE(Open());
    }
  }
}

// Formulas for the graph screens: Y1 = X² for GRAPH and TABLE, aₙ₊₁ = aₙ/2 + 1
// for RECUR; an e-activity file A with a calculation line.
constexpr const char *kRecurTable = "7 F3 F2 F4 F2 / 2 + 1 EXE EXIT F6";
constexpr const char *kRecurGraph = "7 F3 F2 F4 F2 / 2 + 1 EXE EXIT F6 F5 F1";
// STAT's scatter graph of List 1 = 1, 2, 3 and List 2 = 2, 4, 5.
constexpr const char *kStatGraph = "2 1 EXE 2 EXE 3 EXE RIGHT 2 EXE 4 EXE 5 EXE F1 F1";
constexpr const char *kConicGraph = "8 DOWN DOWN DOWN EXE 2 EXE (-) 4 EXE 1 EXE EXE";

const Screen kScreens[] = {
    {"RUN-MAT", "1", "OPTN"},
    {"RUN-MAT", "1", "VARS"},
    {"RUN-MAT", "1", "SHIFT VARS"},
    {"RUN-MAT", "1", "SHIFT"},
    {"STAT list", "2", ""},
    {"STAT list", "2", "OPTN"},
    {"e-ACT calculation line", "3 F2 =A EXE F3 1 EXE", ""},
    {"e-ACT calculation line", "3 F2 =A EXE F3 1 EXE", "OPTN"},
    {"e-ACT calculation line", "3 F2 =A EXE F3 1 EXE", "VARS"},
    {"e-ACT text line", "3 F2 =A EXE", ""},
    {"GRAPH list", "4", ""},
    {"GRAPH graph", "4 XtT ^2 EXE F6", ""},
    {"GRAPH graph", "4 XtT ^2 EXE F6", "SHIFT"},
    {"GRAPH graph", "4 XtT ^2 EXE F6", "OPTN"},
    {"GRAPH list", "4", "SHIFT"},
    {"STAT graph", kStatGraph, "SHIFT"},
    {"STAT graph", kStatGraph, "OPTN"},
    {"CONICS graph", kConicGraph, "SHIFT"},
    {"DYNA list", "5", ""},
    {"TABLE list", "6", ""},
    {"TABLE table", "6 XtT ^2 EXE F6", ""},
    {"TABLE table", "6 XtT ^2 EXE F6", "OPTN"},
    {"TABLE table", "6 XtT ^2 EXE F6", "SHIFT"},
    {"TABLE graph", "6 XtT ^2 EXE F6 F5", "SHIFT"},
    {"RECUR list", "7", ""},
    {"RECUR table", kRecurTable, ""},
    {"RECUR table", kRecurTable, "OPTN"},
    {"RECUR table", kRecurTable, "SHIFT"},
    {"RECUR graph", kRecurGraph, "SHIFT"},
    // The editor's MENU key (F4) holds every application's commands: its
    // sub-menus are swept one by one.
    {"PROG editor", "A F3 =P EXE", "", "F4"},
    {"PROG editor", "A F3 =P EXE", "F4 F1"},
    {"PROG editor", "A F3 =P EXE", "F4 F2"},
    {"PROG editor", "A F3 =P EXE", "F4 F3"},
    {"PROG editor", "A F3 =P EXE", "F4 F4"},
    {"PROG editor", "A F3 =P EXE", "F4 F5"},
    {"PROG editor", "A F3 =P EXE", "F4 F6"},
    {"PROG editor", "A F3 =P EXE", "OPTN"},
    {"PROG editor", "A F3 =P EXE", "VARS"},
    {"PROG editor", "A F3 =P EXE", "SHIFT VARS"},
    {"PROG editor", "A F3 =P EXE", "SHIFT"},
    {"S-SHEET", "F", ""},
    {"S-SHEET", "F", "OPTN"},
};

std::string SweepName(const ::testing::TestParamInfo<Sweep> &info) {
  std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<0>(info.param).menu + "_F" +
                     std::to_string(std::get<1>(info.param) + 1);
  for (char &c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLevels, ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::Range(0, 6)),
                         SweepName);

// EXIT from a sub-menu that a page of the SHIFT row opened (SKTCH's LINE,
// G-SLV's pages, PROG's GRPH ...) goes back one page, to the page it was
// opened from, its row as it was; EXIT there goes back to the screen's own
// row. Every sub-menu under every SHIFT page of every screen with a SHIFT
// row, read from the pages the screens install.
std::string RowPicture() { return CalcScreenPicture().substr(56 * 129); }

using ShiftPages = CalcFreshBoot<::testing::Test>;

TEST_F(ShiftPages, ExitFromASubMenuGoesBackToItsPage) {
  size_t checked = 0;
  for (const Screen &s : kScreens) {
    if (std::string(s.menu) != "SHIFT") continue;
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(CalcOpenFresh(s.open));
    const u32 root = FkeyCurrentMenu();
    const u32 depth = CalcMenuDepth();
    ASSERT_TRUE(CalcPress("SHIFT"));
    const u32 shiftRow = FkeyCurrentMenu();
    std::vector<Command> subs;
    std::vector<u32> seen;
    CollectEntries("SHIFT", shiftRow, IsSubMenu, &seen, &subs);
    ASSERT_TRUE(CalcPress("SHIFT"));
    for (const Command &m : subs) {
      if (m.page == shiftRow) continue;  // the SHIFT pages themselves
      SCOPED_TRACE(m.keys);
      // The page the sub-menu opens from, its row and depth.
      ASSERT_TRUE(CalcKeys(m.keys.substr(0, m.keys.rfind(' '))));
      ASSERT_EQ(FkeyCurrentMenu(), m.page) << CalcScreenText();
      const std::string page = RowPicture();
      const u32 pageDepth = CalcMenuDepth();
      ASSERT_TRUE(CalcPress(m.keys.substr(m.keys.rfind(' ') + 1)));
      ASSERT_NE(FkeyCurrentMenu(), m.page);
      ASSERT_TRUE(CalcPress("EXIT"));
      EXPECT_EQ(FkeyCurrentMenu(), m.page) << "EXIT left the page\n" << CalcScreenText();
      EXPECT_EQ(CalcMenuDepth(), pageDepth);
      EXPECT_TRUE(RowPicture() == page) << "the row is not the page's\n" << CalcScreenText();
      EXPECT_EQ(CalcKeyModifier(), kModNone);
      // EXIT goes back one page at a time; on the SHIFT page itself it
      // goes back to the screen's own row (the SHIFT row under the page
      // went with its SHIFT).
      for (u32 now = CalcMenuDepth(); now > depth; now = CalcMenuDepth()) {
        ASSERT_TRUE(CalcPress("EXIT"));
        ASSERT_EQ(CalcMenuDepth(), now == depth + 2 ? depth : now - 1) << CalcScreenText();
      }
      ASSERT_EQ(FkeyCurrentMenu(), root);
      ++checked;
    }
  }
  EXPECT_NE(checked, 0u) << "no SHIFT page opens a sub-menu";
}

}  // namespace
