// A line typed on the run screen that starts on the last row and wraps: the
// rows above move up with it, on the display as in the screen's own copy,
// in RUN-MAT and in a program's "?" line; nothing the line does not take
// is written over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "tests/eval/eval_testutil.h"
#include "tests/support/harness.h"
#include "ui/keycodes.h"

namespace {

class RunLineWrap : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
};

// Rows 1..7 joined with '|'.
std::string Rows() {
  std::string s;
  for (int r = 1; r <= 7; ++r) s += (r > 1 ? "|" : "") + CalcRow(r);
  return s;
}

std::string Right(const std::string &s) { return std::string(21 - s.size(), ' ') + s; }

// The last seven of `rows`, joined with '|'.
std::string LastSeven(const std::vector<std::string> &rows) {
  std::string s;
  for (size_t i = rows.size() - 7; i < rows.size(); ++i) s += (i > rows.size() - 7 ? "|" : "") + rows[i];
  return s;
}

// "1+1+...+1" of n characters, as keys and as shown.
std::string Ones(int n, std::string *shown) {
  std::string keys;
  shown->clear();
  for (int i = 0; i < n; ++i) {
    keys += i % 2 ? " +" : (i ? " 1" : "1");
    *shown += i % 2 ? "+" : "1";
  }
  return keys;
}

TEST_F(RunLineWrap, RunMatLineFromRowSeven) {
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("1 EXE 2 EXE 3 EXE"));
  std::vector<std::string> above = {"1", Right("1"), "2", Right("2"), "3", Right("3")};
  for (int n : {21, 29, 41, 43}) {
    SCOPED_TRACE(n);
    std::string shown;
    const std::string keys = Ones(n, &shown);
    std::vector<std::string> rows = above;
    for (int at = 0; at < n; at += 21) rows.push_back(shown.substr(at, 21));
    if (n % 21 == 0) rows.push_back("");
    ASSERT_TRUE(CalcPress(keys));
    EXPECT_EQ(Rows(), LastSeven(rows)) << CalcScreenText();
    // EXE: the line and its value under the rows before.
    ASSERT_TRUE(CalcPress("EXE"));
    // The value goes under the row the cursor stood on.
    rows.push_back(Right(std::to_string((n + 1) / 2)));
    EXPECT_EQ(Rows(), LastSeven(rows)) << CalcScreenText();
    above = rows;
  }
}

// A selection over the last two rows of a three-row line, deleted with
// DEL: the rows the line no longer takes are blank.
TEST_F(RunLineWrap, ASelectionOverRowsDeletedLeavesNoRowBehind) {
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  std::string shown;
  ASSERT_TRUE(CalcPress(Ones(43, &shown)));
  EXPECT_EQ(Rows(), shown.substr(0, 21) + "|" + shown.substr(21, 21) + "|" + shown.substr(42) + "||||");
  ASSERT_TRUE(CalcPostCodes({kKeyClip}));
  ASSERT_TRUE(CalcPress("UP UP DEL"));
  EXPECT_EQ(Rows(), shown.substr(0, 21) + "||||||") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  // A line of a full row puts its value under the row after it.
  EXPECT_EQ(Rows(), shown.substr(0, 21) + "||" + Right("11") + "||||") << CalcScreenText();
}

// For 1->I To 6: "LINE": Next: "LONGPROMPT"?->A: the prompt on row 7, the
// answer's line scrolls under it.
TEST_F(RunLineWrap, AProgramLineFromRowSeven) {
  std::vector<u8> t = evaltest::Tokens("{#F704}1{->}I{#F705}6\r\"LINE\"\r{#F707}\r\"LONGPROMPT\"?{->}A");
  std::string item(10, '\0');
  item.append(t.begin(), t.end());
  ASSERT_EQ(McsCreateByKind(kMcsKindProgram, "P", static_cast<u32>(item.size()), item.data()), 0u);
  ASSERT_TRUE(CalcPress("A EXE"));
  ASSERT_EQ(CalcTitle(), "@PROG");
  std::vector<std::string> rows = {"LINE", "LINE", "LINE", "LINE", "LINE", "LINE", "LONGPROMPT?", ""};
  EXPECT_EQ(Rows(), LastSeven(rows)) << CalcScreenText();
  std::string shown;
  ASSERT_TRUE(CalcPress(Ones(29, &shown)));
  rows.pop_back();
  rows.push_back(shown.substr(0, 21));
  rows.push_back(shown.substr(21));
  EXPECT_EQ(Rows(), LastSeven(rows)) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  rows.push_back(Right("15"));
  EXPECT_EQ(Rows(), LastSeven(rows)) << CalcScreenText();
}

}  // namespace
