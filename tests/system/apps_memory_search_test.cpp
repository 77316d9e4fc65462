// MEMORY's search (SRC) in the main-memory list, keyed as a user keys it:
// the entry found is shown on its own level under its own title, whether
// the search starts at the top level or inside a group, so that the keys
// that follow (UP, DOWN, EXIT) walk the level on the screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"
#include "ui/keycodes.h"

namespace {

class MemorySearch : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
  static testing::AssertionResult Type(const std::string &text) {
    for (unsigned char c : text) {
      testing::AssertionResult r = CalcPostCodes({c});
      if (!r) return r;
    }
    return testing::AssertionSuccess();
  }
  // A program named name holding "1".
  static void MakeProgram(const std::string &name) {
    ASSERT_TRUE(CalcPress("MENU A"));
    ASSERT_EQ(CalcTitle(), "@PROG");
    ASSERT_TRUE(CalcPress("F3"));
    ASSERT_TRUE(Type(name));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(CalcPostCodes({'1'}));
    ASSERT_TRUE(CalcPress("EXIT"));
  }
  // SRC with a name.
  static testing::AssertionResult Search(const std::string &name) {
    testing::AssertionResult r = CalcPress("F3");
    if (r) r = Type(name);
    if (r) r = CalcPress("EXE");
    return r;
  }
  // The rows of the list (2..6) joined with '|'.
  static std::string ListRows() {
    std::string s;
    for (int r = 2; r <= 6; ++r) s += (r > 2 ? "|" : "") + CalcRow(r);
    return s;
  }
  static bool Listed(const std::string &text) { return ListRows().find(text) != std::string::npos; }
};

TEST_F(MemorySearch, TheFoundEntryIsShownOnItsOwnLevel) {
  MakeProgram("P1");
  MakeProgram("P2");
  ASSERT_TRUE(CalcPress("MENU D"));
  ASSERT_EQ(CalcTitle(), "@MEMORY");
  ASSERT_TRUE(CalcPress("F1"));
  const std::string topTitle = CalcRow(1);
  ASSERT_TRUE(Listed("<PROGRAM>")) << CalcScreenText();
  // A member found from the top level: its group is opened.
  ASSERT_TRUE(Search("P2"));
  const std::string groupTitle = CalcRow(1);
  EXPECT_NE(groupTitle.find("PROGRAM"), std::string::npos) << CalcScreenText();
  EXPECT_TRUE(Listed("P2")) << CalcScreenText();
  EXPECT_FALSE(Listed("SETUP")) << CalcScreenText();
  // A member of the open group: the group stays.
  ASSERT_TRUE(Search("P1"));
  EXPECT_EQ(CalcRow(1), groupTitle) << CalcScreenText();
  EXPECT_TRUE(Listed("P1")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("DOWN"));
  // A group found from inside another: the top level, under its title.
  ASSERT_TRUE(Search("SETUP"));
  EXPECT_EQ(CalcRow(1), topTitle) << CalcScreenText();
  EXPECT_TRUE(Listed("SETUP")) << CalcScreenText();
  EXPECT_FALSE(Listed("P1")) << CalcScreenText();
  // UP walks the top level: the group before SETUP is on the screen.
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_EQ(CalcRow(1), topTitle) << CalcScreenText();
  EXPECT_TRUE(Listed("<PROGRAM>")) << CalcScreenText();
  // EXIT at the top level leaves the list.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Memory Manager") << CalcScreenText();
  // Back in: a member found, then EXIT back to its group on the top level.
  ASSERT_TRUE(CalcPress("F1"));
  ASSERT_TRUE(Search("P1"));
  EXPECT_EQ(CalcRow(1), groupTitle) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), topTitle) << CalcScreenText();
  EXPECT_TRUE(Listed("<PROGRAM>")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Memory Manager") << CalcScreenText();
}

// Keys typed in the name box, which opens under the alpha lock: a capital
// letter is its letter key alone (the lock is on), "_" the space (the point
// key under the lock), anything else a key name for CalcPress.
testing::AssertionResult TypeKeys(std::initializer_list<const char *> keys) {
  for (const char *k : keys) {
    const std::string key = k;
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
      i32 c = 0, r = 0;
      if (!CalcLetterPosition(key[0], &c, &r) || !CalcPost(c, r)) return testing::AssertionFailure() << key;
      testing::AssertionResult w = CalcWaitIdle();
      if (!w) return w;
      continue;
    }
    testing::AssertionResult p = CalcPress(key == "_" ? "." : key);
    if (!p) return p;
  }
  return testing::AssertionSuccess();
}

// The list row (2..6) drawn reversed, the entry under the cursor; 0 for none.
int CurrentRow() {
  for (int r = 2; r <= 6; ++r)
    if (CalcDot(60, (r - 1) * 8 + 7)) return r;
  return 0;
}

// Each name as the list shows it, typed as a user types it: a name longer
// than the box (nine letters), a space inside it or after it, the hyphen
// (the minus key types the subtraction sign) and '=' (SHIFT and the point
// key, the alpha lock left first).
TEST_F(MemorySearch, AGroupIsFoundByTheNameTheListShows) {
  // A program A, a variable (ALPHA MEM), a graph function (Y=DATA), a
  // FINANCE value (FINANCIAL) and the spreadsheet's file (S-SHEET).
  MakeProgram("A");
  ASSERT_TRUE(CalcPress("MENU 1 1 -> A EXE MENU 4 XtT EXE MENU B F1 1 EXE MENU F"));
  ASSERT_EQ(CalcTitle(), "@SSHEET");
  struct Case {
    const char *shown;  // the row's text that the found entry shows
    std::initializer_list<const char *> keys;
  };
  const Case cases[] = {
      {" ALPHA MEM ", {"A", "L", "P", "H", "A", "_", "M", "E", "M"}},
      {" FINANCIAL ", {"F", "I", "N", "A", "N", "C", "I", "A", "L"}},
      {"<S-SHEET>", {"S", "ALPHA", "-", "SHIFT ALPHA", "S", "H", "E", "E", "T"}},
      {" Y=DATA ", {"Y", "ALPHA", "SHIFT .", "SHIFT ALPHA", "D", "A", "T", "A"}},
      {" A ", {"A", "_"}},
      {" SETUP ", {"S", "E", "T", "U", "P"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(CalcPress("MENU D"));
    ASSERT_EQ(CalcTitle(), "@MEMORY");
    ASSERT_TRUE(CalcPress("F1 F3"));
    ASSERT_TRUE(TypeKeys(c.keys));
    ASSERT_TRUE(CalcPress("EXE"));
    const int row = CurrentRow();
    EXPECT_NE(row, 0) << CalcScreenText();
    if (row != 0) {
      EXPECT_NE((" " + CalcRow(row)).find(c.shown), std::string::npos) << CalcScreenText();
    }
    EXPECT_FALSE(CalcScreenHas("Not Found")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
}

}  // namespace
