// A program's "?" prompt while the program waits for its line: run from the
// program list by keys, the screen is read at each wait. The prompt and "?"
// stand on the row above the line being typed, also when they fall on the
// last row and the screen has to move up for the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "tests/support/harness.h"

namespace {

class EvalProgPrompt : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
  // A program item holding `text`, then the program list opened and the
  // program run with EXE (the only program, under the list's cursor).
  static testing::AssertionResult Run(const char *name, const std::string &text) {
    std::string item(10, '\0');
    item += text;
    item += '\0';
    if (McsCreateByKind(kMcsKindProgram, name, static_cast<u32>(item.size()), item.data()) != 0)
      return testing::AssertionFailure() << "program not made";
    testing::AssertionResult r = CalcPress("A");
    if (r && CalcTitle() != "@PROG") return testing::AssertionFailure() << "title " << CalcTitle();
    if (r) r = CalcPress("EXE");
    return r;
  }
  // Rows 1..7 of the screen joined with '|'.
  static std::string Rows() {
    std::string s;
    for (int r = 1; r <= 7; ++r) s += (r > 1 ? "|" : "") + CalcRow(r);
    return s;
  }
  // The row of the input line's cursor (0 when none is shown).
  static int CursorRow() {
    int col = 0;
    int row = 0;
    CalcCursor(&col, &row);
    return row;
  }
};

// "A"?->A ... "D"?->D, A+B+C+D answered 1, 2, 3, 4: at each wait the screen
// holds every row printed so far, the last prompt just above the line; the
// fourth prompt falls on the last row and the rows move up for its line.
TEST_F(EvalProgPrompt, EachPromptIsShownWhileItsLineIsTyped) {
  ASSERT_TRUE(Run("ABCD", "\"A\"?\x0E" "A\r\"B\"?\x0E" "B\r\"C\"?\x0E" "C\r\"D\"?\x0E" "D\rA\x89" "B\x89" "C\x89" "D"));
  struct Wait {
    const char *rows;  // rows 1..7 while the line is empty
    int cursor;        // the line's row
    const char *typed;
  };
  const Wait waits[] = {
      {"A?||||||", 2, "1"},
      {"A?|1|B?||||", 4, "2"},
      {"A?|1|B?|2|C?||", 6, "3"},
      {"1|B?|2|C?|3|D?|", 7, "4"},
  };
  for (const Wait &w : waits) {
    SCOPED_TRACE(w.typed);
    EXPECT_EQ(Rows(), w.rows) << CalcScreenText();
    EXPECT_EQ(CursorRow(), w.cursor) << CalcScreenText();
    ASSERT_TRUE(CalcPress(w.typed));
    // The typed answer stands under its prompt.
    EXPECT_EQ(CalcRow(w.cursor), w.typed) << CalcScreenText();
    EXPECT_EQ(CalcRow(w.cursor - 1), std::string(1, "ABCD"[w.typed[0] - '1']) + "?") << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXE"));
  }
  EXPECT_EQ(Rows(), "B?|2|C?|3|D?|4|" + std::string(19, ' ') + "10") << CalcScreenText();
}

// A loop printing "IN" and asking with a bare "?": three rows a round, so
// the text, the "?" and the line each fall on the last row in turn; at every
// wait "IN" and "?" stand on the two rows above the line.
TEST_F(EvalProgPrompt, ABarePromptInALoopIsShownOnEveryRound) {
  // For 1->I To 7 / "IN" / ?->A / Next
  ASSERT_TRUE(Run("LOOP", "\xF7\x04" "1\x0E" "I\xF7\x05" "7\r\"IN\"\r?\x0E" "A\r\xF7\x07"));
  for (int round = 1; round <= 7; ++round) {
    SCOPED_TRACE(round);
    const int row = CursorRow();
    ASSERT_GE(row, 3) << CalcScreenText();
    EXPECT_EQ(row, round <= 2 ? 3 * round : 7) << CalcScreenText();
    EXPECT_EQ(CalcRow(row - 2), "IN") << CalcScreenText();
    EXPECT_EQ(CalcRow(row - 1), "?") << CalcScreenText();
    EXPECT_EQ(CalcRow(row), "") << CalcScreenText();
    // The answer of the round before stands above this round's "IN".
    if (round > 1) {
      EXPECT_EQ(CalcRow(row - 3), std::to_string(round - 1)) << CalcScreenText();
    }
    ASSERT_TRUE(CalcPress(std::to_string(round) + " EXE"));
  }
}

}  // namespace
