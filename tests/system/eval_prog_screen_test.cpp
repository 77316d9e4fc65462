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
    EXPECT_EQ(Rows(), c.steps[i].rows) << CalcScreenText();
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
  };
  for (const ScreenCase &c : cases) {
    ASSERT_TRUE(Run(c.program));
    Check(c);
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
}

}  // namespace
