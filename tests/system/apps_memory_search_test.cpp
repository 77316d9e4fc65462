// MEMORY's search (SRC) in the main-memory list, keyed as a user keys it:
// the entry found is shown on its own level under its own title, whether
// the search starts at the top level or inside a group, so that the keys
// that follow (UP, DOWN, EXIT) walk the level on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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


// Every character a program's name box takes, in names copied to the storage
// memory by MEMORY's COPY: the storage list shows each file as the name and
// ".MCS", and SRC, with the name typed by keys as PROG's NEW took it, puts
// the cursor on that file. The sum and difference signs, the other
// operators and r and theta are tokens whose bytes are no letters.
TEST_F(MemorySearch, AStorageFileIsFoundByTheNameTheListShows) {
  struct Case {
    const char *shown;  // the name as the list shows it
    // Keys from the alpha lock, as TypeKeys reads them; "~" and "'" are the
    // function keys of the tilde and the apostrophe: F2 and F1 in the search
    // box, F3 and F1 of the symbol page (F6) in PROG's name box.
    std::initializer_list<const char *> keys;
  };
  const Case cases[] = {
      {"A+B", {"A", "ALPHA", "+", "SHIFT ALPHA", "B"}},
      {"P-Q", {"P", "ALPHA", "-", "SHIFT ALPHA", "Q"}},
      {"-A", {"ALPHA", "-", "SHIFT ALPHA", "A"}},
      {"A+", {"A", "ALPHA", "+"}},
      {"A\xC3\x97" "B", {"A", "ALPHA", "*", "SHIFT ALPHA", "B"}},
      {"A\xC3\xB7" "B", {"A", "ALPHA", "/", "SHIFT ALPHA", "B"}},
      {"+-\xC3\x97\xC3\xB7+-\xC3\x97\xC3\xB7", {"ALPHA", "+", "-", "*", "/", "+", "-", "*", "/"}},
      {"A\xCE\xB8" "B", {"A", "^", "B"}},
      {"ArB", {"A", "^2", "B"}},
      {"A B", {"A", "_", "B"}},
      {"A.B", {"A", "ALPHA", ".", "SHIFT ALPHA", "B"}},
      {"A\"B", {"A", "EXP", "B"}},
      {"A~B", {"A", "~", "B"}},
      {"A'B", {"A", "'", "B"}},
      {"[A]", {"ALPHA", "SHIFT +", "SHIFT ALPHA", "A", "ALPHA", "SHIFT -"}},
      {"{B}", {"ALPHA", "SHIFT *", "SHIFT ALPHA", "B", "ALPHA", "SHIFT /"}},
      {"12", {"ALPHA", "1", "2"}},
  };
  auto type = [](std::initializer_list<const char *> keys, bool prog) {
    std::vector<const char *> mapped;
    for (const char *k : keys) {
      const std::string key = k;
      if (key == "~") mapped.push_back(prog ? "F6 F3" : "F2");
      else if (key == "'") mapped.push_back(prog ? "F6 F1" : "F1");
      else mapped.push_back(k);
    }
    testing::AssertionResult r = testing::AssertionSuccess();
    for (const char *k : mapped) {
      r = TypeKeys({k});
      if (!r) break;
    }
    return r;
  };
  // SRC with the name typed by keys.
  auto search = [&type](std::initializer_list<const char *> keys) {
    testing::AssertionResult r = CalcPress("F3");
    if (r) r = type(keys, false);
    if (r) r = CalcPress("EXE");
    return r;
  };
  // Each program made in PROG, then copied alone into the storage's root.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(CalcPress("MENU A"));
    ASSERT_EQ(CalcTitle(), "@PROG");
    ASSERT_TRUE(CalcPress("F3"));
    ASSERT_TRUE(type(c.keys, true));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(CalcPostCodes({'1'}));
    ASSERT_TRUE(CalcPress("EXIT EXIT"));
    ASSERT_NE(CalcScreenText().find(c.shown), std::string::npos) << CalcScreenText();
  }
  ASSERT_TRUE(CalcPress("MENU D"));
  ASSERT_EQ(CalcTitle(), "@MEMORY");
  ASSERT_TRUE(CalcPress("F1 F3"));
  ASSERT_TRUE(TypeKeys({"P", "R", "O", "G", "R", "A", "M"}));
  ASSERT_TRUE(CalcPress("EXE EXE"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(search(c.keys));
    ASSERT_NE(CurrentRow(), 0) << CalcScreenText();
    ASSERT_EQ(CalcRow(CurrentRow()).find(std::string(" ") + c.shown + " "), 0u) << CalcScreenText();
    ASSERT_TRUE(CalcPress("F1 F2"));
    ASSERT_TRUE(CalcPostCodes({'1'}));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(CalcScreenHas("Complete!")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT F1"));
  }
  // The storage list: each file found by its name, the cursor on its row.
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT F2"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(search(c.keys));
    EXPECT_FALSE(CalcScreenHas("Not Found")) << CalcScreenText();
    if (CalcScreenHas("Not Found")) {
      ASSERT_TRUE(CalcPress("EXIT"));
      continue;
    }
    const int row = CurrentRow();
    ASSERT_NE(row, 0) << CalcScreenText();
    // The file's whole name, then the blanks or the colon before its size.
    const std::string file = std::string(" ") + c.shown + ".MCS";
    const std::string text = CalcRow(row);
    EXPECT_TRUE(text.compare(0, file.size(), file) == 0 && text.size() > file.size() &&
                (text[file.size()] == ' ' || text[file.size()] == ':'))
        << CalcScreenText();
  }
}

}  // namespace
