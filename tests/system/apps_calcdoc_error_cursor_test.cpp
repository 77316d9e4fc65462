// Where the cursor stands when a Math-input line or an e-activity
// calculation line stops with an error: a template with an empty box puts
// it in that box, a syntax error before the token the run could not take,
// an error of the run itself (division by zero, a list that holds nothing,
// in brackets, functions and stored functions) before the token that
// failed, as RUN-MAT's linear screen puts it. The
// user closes the error box (EXIT, LEFT or RIGHT), types the missing part
// where the cursor stands, and EXE computes. RUN-MAT's linear screen keeps
// its own place.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "kernel/calc_ram.h"
#include "number/numtext.h"
#include "number/value.h"
#include "tests/support/harness.h"
#include "ui/keycodes.h"
#include "ui/sysvar.h"

namespace {

constexpr u8 kAnsCode = 0xC0;

enum class Place { kRunMatMath, kEactMath, kEactLinear };

struct Case {
  const char *name;
  const char *keys;   // the line, up to its EXE
  const char *error;  // the error box's text
  const char *fix;    // typed where the cursor stands after the box closes
  const char *ans;    // Ans after the fixed line runs, or null (not a number)
  bool templates;     // Math input only: the keys enter templates
  std::vector<u16> codes = {};  // typed before the keys (lines ended by EXE among them)
};

// "1/X"->Y1 and 0->X.
const std::vector<u16> kY1OverX = {'"', '1', kTokDiv, 'X', '"', kTokAssign, kTokGraphY, '1', kKeyExe,
                                   '0', kTokAssign, 'X', kKeyExe};

std::vector<u16> Then(std::vector<u16> first, std::initializer_list<u16> more) {
  first.insert(first.end(), more);
  return first;
}

// From a new line: the fraction, root, power and function templates with
// one box left empty (alone and inside another template), and ordinary
// errors inside and outside a template.
const Case kCases[] = {
    {"fraction, empty denominator", "ab/c 6", "Syntax ERROR", "2", "3", true},
    {"fraction, empty numerator", "ab/c DOWN 2", "Syntax ERROR", "8", "4", true},
    {"power, empty exponent", "2 ^", "Syntax ERROR", "3", "8", true},
    {"square root, empty", "SHIFT ^2", "Syntax ERROR", "9", "3", true},
    {"x-th root, empty radicand", "1 + SHIFT ^ 3", "Syntax ERROR", "8", "3", true},
    {"x-th root, empty index", "1 + SHIFT ^ RIGHT 8", "Syntax ERROR", "3", "3", true},
    {"e power, empty", "SHIFT ln", "Syntax ERROR", "0", "1", true},
    {"ten power, empty", "SHIFT log", "Syntax ERROR", "2", "100", true},
    {"log base, empty argument", "F4 F2 2", "Syntax ERROR", "8", "3", true},
    {"log base, empty base", "F4 F2 RIGHT 8", "Syntax ERROR", "2", "3", true},
    {"Abs, empty", "F4 F3", "Syntax ERROR", "5", "5", true},
    {"d/dx, empty point", "F4 F4 X RIGHT", "Syntax ERROR", "3", "1", true},
    {"integral, empty upper bound", "F4 F6 F1 2 RIGHT 0 RIGHT", "Syntax ERROR", "3", "6", true},
    {"integral, empty integrand", "F4 F6 F1 RIGHT 0 RIGHT 3", "Syntax ERROR", "2", "6", true},
    {"matrix, empty last cell", "F4 F1 F1 1 RIGHT 2 RIGHT 3", "Syntax ERROR", "4", nullptr, true},
    {"fraction in a numerator, its numerator empty", "ab/c ab/c DOWN 2 DOWN 2", "Syntax ERROR", "8", "2", true},
    {"power in a root, empty exponent", "SHIFT ^2 2 ^", "Syntax ERROR", "4", "4", true},
    {"root in a fraction, empty", "ab/c SHIFT ^2 DOWN 3", "Syntax ERROR", "9", "1", true},
    {"operator at a numerator's end", "ab/c 1 + DOWN 2", "Syntax ERROR", "3", "2", true},
    {"two operators in a root", "SHIFT ^2 2 * * 8", "Syntax ERROR", "4", "8", true},
    {"number right after a template", "SHIFT ^2 4 RIGHT 2", "Syntax ERROR", "*", "4", true},
    {"operator at the end", "1 +", "Syntax ERROR", "2", "3", false},
    {"two operators", "2 * * 3", "Syntax ERROR", "4", "24", false},
    {"operator after an operator in brackets", "( 1 + * 2 )", "Syntax ERROR", "4", "9", false},
    // Errors of the run itself stop it once the token that failed is read:
    // the cursor stands before that token.
    {"division by zero", "6 / 0", "Ma ERROR", "3", "0.2", false},
    {"division by zero in brackets", "5 + ( 6 / 0 ) + 2", "Ma ERROR", "3", "7.2", false},
    {"division by zero in a function", "1 + F4 F3 6 / 0", "Ma ERROR", "3", "1.2", false},
    {"a list that holds nothing", "", "Dimension ERROR", "DEL 5", "58", false,
     {'2', kTokAdd, kTokList, '6', '(', '1', ')'}},
    {"division by zero in a stored function", "", "Ma ERROR", "DEL 5", "56", false,
     Then(kY1OverX, {'2', kTokAdd, kTokGraphY, '1', kTokAdd, '3'})},
};

std::string AnsText() {
  Value ans;
  SysReadVariable(kAnsCode, &ans);
  char text[kNumTextSize];
  NumToText(&ans, text);
  const std::string t(text);
  const size_t first = t.find_first_not_of(' ');
  return first == std::string::npos ? t : t.substr(first, t.find_last_not_of(' ') - first + 1);
}

class CalcDocErrorCursor : public ::testing::TestWithParam<std::tuple<Place, const char *>> {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    if (std::get<0>(GetParam()) != Place::kEactLinear) CalcUseMathInput();
    CalcStart(true);
    ASSERT_TRUE(CalcBootToMenu());
    if (std::get<0>(GetParam()) == Place::kRunMatMath) {
      ASSERT_TRUE(CalcPress("EXE"));
      ASSERT_EQ(CalcTitle(), "@RUNMAT");
    } else {
      // A new e-activity; its first line made a calculation line.
      ASSERT_TRUE(CalcPress("3 F2"));
      ASSERT_TRUE(CalcPostCodes({'E', 'R'}));
      ASSERT_TRUE(CalcPress("EXE F3"));
      ASSERT_EQ(CalcTitle(), "@EACT");
    }
  }
  void TearDown() override { CalcStop(); }
};

TEST_P(CalcDocErrorCursor, TheMissingPartTypedWhereTheCursorStandsComputes) {
  const bool math = std::get<0>(GetParam()) != Place::kEactLinear;
  const std::string closer = std::get<1>(GetParam());
  const u32 root = CalcMenuDepth();
  for (const Case &c : kCases) {
    if (c.templates && !math) continue;
    SCOPED_TRACE(c.name);
    // Ans before: a value no fixed line gives.
    ASSERT_TRUE(CalcPress("7 7 EXE"));
    ASSERT_EQ(AnsText(), "77") << CalcScreenText();
    for (u16 code : c.codes) ASSERT_TRUE(CalcPostCodes({code}));
    ASSERT_TRUE(CalcPress(std::string(c.keys) + " EXE"));
    EXPECT_TRUE(CalcScreenHas(c.error)) << CalcScreenText();
    ASSERT_TRUE(CalcPress(closer));
    ASSERT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
    ASSERT_TRUE(CalcPress(std::string(c.fix) + " EXE"));
    const bool failed = CalcScreenHas("ERROR");
    EXPECT_FALSE(failed) << CalcScreenText();
    if (c.ans != nullptr) {
      EXPECT_EQ(AnsText(), c.ans);
    }
    // A line that still fails is cleared for the next case.
    if (failed) {
      ASSERT_TRUE(CalcPress("EXIT AC"));
    }
    // The function keys back at their first page.
    while (CalcMenuDepth() > root) ASSERT_TRUE(CalcPress("EXIT"));
  }
}

INSTANTIATE_TEST_SUITE_P(Closers, CalcDocErrorCursor,
                         ::testing::Combine(::testing::Values(Place::kRunMatMath, Place::kEactMath,
                                                              Place::kEactLinear),
                                            ::testing::Values("EXIT", "LEFT", "RIGHT")),
                         [](const ::testing::TestParamInfo<std::tuple<Place, const char *>> &i) {
                           const Place p = std::get<0>(i.param);
                           return std::string(p == Place::kRunMatMath ? "RunMatMath"
                                              : p == Place::kEactMath ? "EactMath"
                                                                      : "EactLinear") +
                                  std::get<1>(i.param);
                         });

// RUN-MAT's linear screen puts its cursor on the token before the one
// where the run stopped, as it did: a digit typed there goes in before it.
TEST(RunMatLinearErrorCursor, StaysOnTheTokenBeforeTheStop) {
  HostFreeCalcRam();
  CalcStart(true);
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("EXE"));
  const struct {
    const char *keys;
    int column;
    const char *row;  // row 1 after 4 is typed
  } cases[] = {
      {"1 +", 2, "14+"},
      {"2 * * 3", 2, "24\xC3\x97\xC3\x97" "3"},
      {"( 1 + * 2 )", 3, "(14+\xC3\x97" "2)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(CalcPress(std::string(c.keys) + " EXE"));
    EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    int column = 0, row = 0;
    CalcCursor(&column, &row);
    EXPECT_EQ(column, c.column);
    ASSERT_TRUE(CalcPress("4"));
    EXPECT_EQ(CalcRow(1), c.row);
    ASSERT_TRUE(CalcPress("AC"));
  }
  CalcStop();
}

}  // namespace
