// A program's text screen as the user sees it while the program waits and
// after it: what the program drew with Locate, printed, paused on with the
// display-stop and "- Disp -", read with Getkey and asked with "?" stays
// where it was drawn; a "?" line takes its own row and blanks only the row
// after it; a graph or table shown by the display-stop and left with EXE
// gives the text screen back as it stood before the next text goes on it.
// Programs are run from the program list with EXE, every wait read by rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "tests/eval/eval_testutil.h"
#include "tests/support/harness.h"

namespace {

class EvalProgScreen : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
  // The program "P" holding `text` (as evaltest::Tokens reads it), run from
  // the program list with EXE.
  static testing::AssertionResult Run(const std::string &text) {
    std::vector<u8> t = evaltest::Tokens(text);
    std::string item(10, '\0');
    item.append(t.begin(), t.end());
    McsDeleteByKind(kMcsKindProgram, "P");
    if (McsCreateByKind(kMcsKindProgram, "P", static_cast<u32>(item.size()), item.data()) != 0)
      return testing::AssertionFailure() << "program not made";
    testing::AssertionResult r = CalcPress("A");
    if (r && CalcTitle() != "@PROG") return testing::AssertionFailure() << "title " << CalcTitle();
    if (r) r = CalcPress("EXE");
    return r;
  }
};

// Rows 1..7 joined with '|'.
std::string Rows() {
  std::string s;
  for (int r = 1; r <= 7; ++r) s += (r > 1 ? "|" : "") + CalcRow(r);
  return s;
}

// Text right-aligned in 21 columns.
std::string Right(const std::string &s) { return std::string(21 - s.size(), ' ') + s; }

// The tokens the programs use, by readable names.
const std::string kClrText = "{#F718}";
const std::string kLocate = "{#F710}";
const std::string kStop = "{#0C}";  // the display-stop
const std::string kTo = "{->}";
const std::string kNl = "\r";

// A program and what rows 1-7 show at each of its waits, with the keys that
// end the wait; the last entry is the screen after the program has ended.
struct Step {
  const char *keys;  // pressed after the rows were read ("" for the end)
  std::string rows;
};
struct ScreenCase {
  const char *what;
  std::string program;
  std::vector<Step> steps;
};

void Check(const ScreenCase &c) {
  SCOPED_TRACE(c.what);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE(i);
    // "*": a graph or table stands on the screen; its rows are not text.
    if (c.steps[i].rows != "*") {
      EXPECT_EQ(Rows(), c.steps[i].rows) << CalcScreenText();
    }
    if (c.steps[i].keys[0]) {
      ASSERT_TRUE(CalcPress(c.steps[i].keys));
    }
  }
}

TEST_F(EvalProgScreen, WhatTheProgramDrewStaysWhileItAsksAndAfter) {
  const ScreenCase cases[] = {
      {"a menu drawn with Locate under a prompt on row 1",
       kClrText + kNl + kLocate + "1,3,\"1:ADD\"" + kNl + kLocate + "1,4,\"2:SUB\"" + kNl + kLocate +
           "1,5,\"3:MUL\"" + kNl + "\"CHOICE\"?" + kTo + "C" + kNl + "C",
       {{"2 EXE", "CHOICE?|||2:SUB|3:MUL||"}, {"", "CHOICE?|2|" + Right("2") + "|2:SUB|3:MUL||"}}},
      {"rows 6 and 7 kept by the display-stop, Getkey and a later prompt",
       kClrText + kNl + kLocate + "1,6,\"ROW6\"" + kNl + kLocate + "1,7,\"BOTTOM\"" + kNl + "\"T\"" + kStop +
           "{Getkey}" + kTo + "K" + kNl + "\"ASK\"?" + kTo + "A" + kNl + "A",
       {{"EXE", "T|             - Disp -||||ROW6|BOTTOM"},
        {"7 EXE", "T|ASK?||||ROW6|BOTTOM"},
        {"", "T|ASK?|7|" + Right("7") + "||ROW6|BOTTOM"}}},
      {"a Locate after the answer on the row a Locate wrote before",
       kClrText + kNl + kLocate + "1,7,\"HERE\"" + kNl + "\"P\"?" + kTo + "A" + kNl + kLocate + "5,7,A",
       {{"3 EXE", "P?||||||HERE"}, {"", "P?|3|||||HERE3"}}},
      {"a prompt after a display-stop's pause",
       kClrText + kNl + kLocate + "1,5,\"KEEP\"" + kNl + "\"A\"" + kStop + "\"B\"?" + kTo + "B",
       {{"EXE", "A|             - Disp -|||KEEP||"}, {"1 EXE", "A|B?|||KEEP||"}, {"", "A|B?|1|" + Right("1") + "|KEEP||"}}},
  };
  for (const ScreenCase &c : cases) {
    ASSERT_TRUE(Run(c.program));
    Check(c);
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
}

// A graph shown by the display-stop and left with EXE: the text that
// follows it (a prompt, a Locate, a ClrText) goes on the text screen as the
// program left it, never over the graph.
TEST_F(EvalProgScreen, TextAfterAGraphLeftWithExeIsOnTheTextScreen) {
  const std::string done = Right("Done");
  const std::string graph = "\"START\"" + kNl + "{#EB}~6.3,6.3,1,~3.1,3.1,1" + kNl + "{#EE}X" + kStop;
  const ScreenCase cases[] = {
      {"a prompt", graph + "\"C\"?" + kTo + "C" + kNl + "\"GOT\"" + kNl + "C",
       {{"EXE", "*"}, {"4 EXE", "START|" + done + "|C?||||"}, {"", "START|" + done + "|C?|4|GOT|" + Right("4") + "|"}}},
      {"a Locate, then a prompt",
       graph + kLocate + "1,6,\"LOC\"" + kNl + "\"W\"?" + kTo + "W",
       {{"EXE", "*"}, {"1 EXE", "START|" + done + "|W?|||LOC|"}, {"", "START|" + done + "|W?|1|" + Right("1") + "|LOC|"}}},
      {"ClrText, then a prompt", graph + kClrText + kNl + "\"W\"?" + kTo + "W",
       {{"EXE", "*"}, {"1 EXE", "W?||||||"}, {"", "W?|1|" + Right("1") + "||||"}}},
  };
  for (const ScreenCase &c : cases) {
    ASSERT_TRUE(Run(c.program));
    Check(c);
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
}

// The seven rows as a program leaves them: marks put with Locate at column
// 19 of every row, lines printed over them from the top.
struct TextScreen {
  std::vector<std::string> rows = std::vector<std::string>(7);
  int next = 1;  // the row the next printed line takes (8: scroll first)
  void Print(const std::string &line) {
    if (next > 7) {
      rows.erase(rows.begin());
      rows.push_back("");
      next = 7;
    }
    rows[next++ - 1] = line;
  }
  std::string Joined() const {
    std::string s;
    for (int r = 0; r < 7; ++r) s += (r ? "|" : "") + rows[r];
    return s;
  }
};

// A "?" whose prompt falls on each row in turn, under marks on every row:
// the prompt takes its row, the line the next one and the row after the
// line is blanked; every other mark stays while the line is typed, and the
// answer and its value stand where they were typed and printed.
TEST_F(EvalProgScreen, APromptOnEveryRowBlanksOnlyItsLineAndTheRowAfter) {
  for (int r = 1; r <= 7; ++r) {
    SCOPED_TRACE(r);
    std::string program = kClrText + kNl;
    for (int k = 1; k < r; ++k) program += "\"L" + std::to_string(k) + "\"" + kNl;
    for (int k = 1; k <= 7; ++k) program += kLocate + "19," + std::to_string(k) + ",\"#" + std::to_string(k) + "\"" + kNl;
    program += "\"Q\"?" + kTo + "A";
    TextScreen screen;
    for (int k = 1; k <= 7; ++k) screen.rows[k - 1] = (k < r ? "L" + std::to_string(k) : "") + "#" + std::to_string(k);
    for (int k = 1; k <= 7; ++k) {
      std::string &row = screen.rows[k - 1];
      const std::string mark = row.substr(row.size() - 2);
      row = row.substr(0, row.size() - 2);
      row += std::string(18 - row.size(), ' ') + mark;
    }
    screen.next = r;
    screen.Print("Q?");
    screen.Print("");
    if (screen.next <= 7) screen.rows[screen.next - 1] = "";
    ASSERT_TRUE(Run(program));
    EXPECT_EQ(Rows(), screen.Joined()) << CalcScreenText();
    ASSERT_TRUE(CalcPress("5 EXE"));
    screen.rows[screen.next - 2] = "5";
    screen.Print(Right("5"));
    EXPECT_EQ(Rows(), screen.Joined()) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
}

}  // namespace
