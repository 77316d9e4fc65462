// Math input under a result: the x-th root typed first takes Ans where
// linear input puts it (Ans x-root radicand): Ans is the root's index, the
// number typed after it the radicand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "kernel/calc_ram.h"
#include "number/numtext.h"
#include "number/value.h"
#include "tests/support/harness.h"
#include "ui/sysvar.h"

namespace {

class MathAns : public ::testing::Test {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    CalcUseMathInput();
    CalcStart();
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
  }
  void TearDown() override { CalcStop(); }
};

std::string AnsText() {
  Value ans;
  SysReadVariable(kTokAns, &ans);
  char text[kNumTextSize];
  NumToText(&ans, text);
  const std::string s(text);
  return s.substr(s.find_first_not_of(' '));
}

// Keys of a number ("0.5" with the point key).
std::string Digits(const char *n) {
  std::string keys;
  for (const char *p = n; *p; ++p) keys += std::string(1, *p) + " ";
  return keys;
}

TEST_F(MathAns, TheXthRootTypedFirstTakesAnsForItsIndex) {
  struct Case {
    const char *result;    // the result above: Ans, the index
    const char *radicand;  // typed after the root key
    const char *ans;       // index-th root of the radicand
  };
  const Case cases[] = {
      {"2", "9", "3"}, {"3", "27", "3"}, {"4", "16", "2"}, {"5", "32", "2"}, {"0.5", "3", "9"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.result) + " then x-root " + c.radicand);
    ASSERT_TRUE(CalcPress(Digits(c.result) + "EXE"));
    ASSERT_TRUE(CalcPress("SHIFT ^"));
    ASSERT_TRUE(CalcPress(Digits(c.radicand) + "EXE"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << "\n" << CalcScreenText();
    if (CalcScreenHas("ERROR")) {
      ASSERT_TRUE(CalcPress("EXIT"));
    }
    EXPECT_EQ(AnsText(), c.ans);
  }
  // The case: 5 then the root of 8, 8^(1/5) = 1.5157165665...
  ASSERT_TRUE(CalcPress("5 EXE SHIFT ^ 8 EXE"));
  char want[32];
  std::snprintf(want, sizeof want, "%.9f", std::pow(8.0, 0.2));
  EXPECT_EQ(AnsText().substr(0, 11), std::string(want)) << "\n" << CalcScreenText();
}

}  // namespace
