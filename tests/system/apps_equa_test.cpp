// The equation application as a user meets it: opened from the main menu,
// sizes chosen, coefficients typed cell by cell, solved, scrolled, and the
// Solver run on a typed equation; the items read back where the screen
// cannot show what changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/calc/equa_model.h"
#include "memory/item_array.h"
#include "memory/item_system.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "numeric/equa_solve.h"
#include "tests/support/equa_result.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "tests/support/keyrow.h"
#include "tests/support/screen_reader.h"
#include "tests/system/graph_testapp.h"
#include "ui/keycodes.h"

namespace {

// The golden pictures beside this file (the compiler names it relative to
// the build folder; the test runs two folders below it).
std::string GoldenPath(const std::string &name) {
  const std::string here = __FILE__;
  std::string dir = here.substr(0, here.rfind('/'));
  if (!dir.empty() && dir[0] != '/' && !std::filesystem::exists(dir + "/golden")) dir = "../../" + dir;
  return dir + "/golden/" + name;
}

class Equa : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
    // EQUA is the first icon of the third row.
    ASSERT_TRUE(CalcPress("DOWN DOWN EXE"));
    ASSERT_EQ(CalcTitle(), "@EQUA");
  }
  static testing::AssertionResult Codes(std::initializer_list<u16> codes) { return CalcPostCodes(codes); }
  // Types each number of a list followed by EXE ("-4" with the (-) key).
  static testing::AssertionResult Cells(std::initializer_list<const char *> numbers) {
    for (const char *n : numbers) {
      std::string keys;
      for (const char *p = n; *p; ++p) {
        if (*p == '-') keys += "(-) ";
        else if (*p == 'E') keys += "EXP ";
        else keys += std::string(1, *p) + " ";
      }
      testing::AssertionResult r = CalcPress(keys + "EXE");
      if (!r) return r;
    }
    return testing::AssertionSuccess();
  }
  // The value line (row 7) without its leading blanks.
  static std::string Shown() {
    std::string s = CalcRow(7);
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first);
  }
  // Cubics typed from the polynomial menu (F2 F2) and solved: each root,
  // DOWN from one to the next, as `read` shows it, against the texts
  // expected; EXIT back to the type menu.
  struct ShownRoots {
    std::initializer_list<const char *> coefs;
    std::vector<std::string> shown;
  };
  template <size_t N, class Read>
  static void ExpectRootsShown(const ShownRoots (&cases)[N], Read read) {
    for (const ShownRoots &c : cases) {
      ASSERT_TRUE(CalcPress("F2 F2"));
      ASSERT_TRUE(Cells(c.coefs));
      ASSERT_TRUE(CalcPress("F1"));
      for (size_t k = 0; k < c.shown.size(); ++k) {
        if (k > 0) {
          ASSERT_TRUE(CalcPress("DOWN"));
        }
        EXPECT_EQ(read(), c.shown[k]) << *c.coefs.begin() << " root " << k << "\n" << CalcScreenText();
      }
      ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
    }
  }
  // A value that may take the two rows above the menu (a long complex
  // value), as one text with the break between them closed.
  static std::string BothRows() {
    std::string both = CalcRow(6) + CalcRow(7);
    both.erase(0, both.find_first_not_of(' '));
    while (!both.empty() && both.back() == ' ') both.pop_back();
    const size_t gap = both.find(' ');
    if (gap != std::string::npos) both.erase(gap, both.find_first_not_of(' ', gap) - gap);
    return both;
  }
  static bool HasResult(u8 matrix) {
    u32 r = 0, c = 0;
    return ItemMatDims(matrix, &r, &c) == 0;
  }
  static std::string Screen() { return CalcScreenPicture(); }
};

TEST_F(Equa, TypeMenuShowsTheThreeTools) {
  EXPECT_EQ(CalcRow(1), "Equation");
  EXPECT_EQ(CalcRow(2), "Select Type");
  EXPECT_TRUE(CalcScreenHas("F1:Simultaneous")) << CalcScreenText();
  EXPECT_TRUE(CalcScreenHas("F2:Polynomial"));
  EXPECT_TRUE(CalcScreenHas("F3:Solver"));
}

TEST_F(Equa, ThreeUnknownsTypedSolvedAndSolvedAgainAfterAnyChange) {
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(2), "No Data In Memory") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(1), "aₙX+bₙY+CₙZ=dₙ") << CalcScreenText();
  EXPECT_EQ(Shown(), "0");
  ASSERT_TRUE(Cells({"1", "1", "1", "6", "0", "2", "5", "-4", "2", "5", "-1", "27"}));
  // EXE on the last cell leaves the cursor there.
  EXPECT_EQ(Shown(), "27");
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(Shown(), "5") << CalcScreenText();
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(Shown(), "3");
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(Shown(), "−2");
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(Shown(), "5") << "DOWN from the last unknown wraps to the first";
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_EQ(Shown(), "−2");
  EXPECT_TRUE(HasResult(kEquaSimlResult));
  // Back in the editor (cursor on the first cell), the same value stored
  // again still deletes the results, and SOLV solves afresh.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(Shown(), "1");
  ASSERT_TRUE(CalcPress("1 EXE"));
  EXPECT_FALSE(HasResult(kEquaSimlResult));
  // 5x+y+z=6 in place of x+y+z=6.
  ASSERT_TRUE(CalcPress("LEFT 5 EXE F1"));
  EXPECT_EQ(Shown(), "35⌟43") << CalcScreenText();
}

TEST_F(Equa, TheStoredSizeKeepsTheCoefficientsAnotherSizeZeroesThem) {
  ASSERT_TRUE(CalcPress("F1 F1"));
  ASSERT_TRUE(Cells({"2", "3", "1", "1", "-1", "2"}));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(Shown(), "7⌟5") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(CalcRow(2), "Data Exists In Memory") << CalcScreenText();
  EXPECT_EQ(CalcRow(4), "          Unknowns:2");
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(Shown(), "2");
  // Values survive leaving the application through MENU.
  ASSERT_TRUE(CalcPress("MENU EXE"));
  EXPECT_EQ(CalcTitle(), "@EQUA");
  EXPECT_EQ(Shown(), "2") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT F2"));
  EXPECT_EQ(CalcRow(1), "aₙX+bₙY+CₙZ=dₙ");
  EXPECT_EQ(Shown(), "0");
  u32 r = 0, c = 0;
  ASSERT_EQ(ItemMatDims(kEquaSimlCoef, &r, &c), 0u);
  EXPECT_EQ(r * 10 + c, 34u);
}

TEST_F(Equa, SixUnknownsScrollAndWrap) {
  ASSERT_TRUE(CalcPress("F1 F5"));
  // LEFT from the first cell reaches the constant of the last equation.
  ASSERT_TRUE(CalcPress("LEFT"));
  ASSERT_TRUE(Cells({"7"}));
  EXPECT_EQ(Shown(), "7");
  // RIGHT there goes to the first cell.
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_EQ(Shown(), "0");
  ASSERT_TRUE(Cells({"1"}));
  // UP from row 1 shows row 6 in the last place of the window, no row past
  // the matrix.
  ASSERT_TRUE(CalcPress("LEFT UP"));
  EXPECT_EQ(Shown(), "0");
  EXPECT_TRUE(MatchesGolden(GoldenPath("equa_siml6_scrolled.txt"), Screen()));
}

TEST_F(Equa, QuadraticWithoutRealRootsThenInComplexMode) {
  ASSERT_TRUE(CalcPress("F2 F1"));
  EXPECT_EQ(CalcRow(1), "aX²+bX+c=0") << CalcScreenText();
  ASSERT_TRUE(Cells({"1", "0", "1"}));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcScreenHas("No Real Roots")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(HasResult(kEquaPolyResult));
  // SET UP: Complex Mode a+bi.
  ASSERT_TRUE(CalcPress("SHIFT MENU DOWN DOWN F2 EXIT"));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(Shown(), "𝑖") << CalcScreenText();
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(Shown(), "−𝑖");
}

TEST_F(Equa, RepeatedRootShownOnceWithItsMultiplicity) {
  ASSERT_TRUE(CalcPress("F2 F2"));
  ASSERT_TRUE(Cells({"1", "0", "-3", "2"}));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(Shown(), "1");
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(Shown(), "−2");
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(Shown(), "1") << "two distinct roots only";
  EXPECT_TRUE(MatchesGolden(GoldenPath("equa_cubic_double_root.txt"), Screen()));
  // In a+bi mode (the cursor back on the first cell) the cubic x³-1 shows its complex pair in the wide cells.
  ASSERT_TRUE(CalcPress("EXIT SHIFT MENU DOWN DOWN F2 EXIT"));
  ASSERT_TRUE(Cells({"1", "0", "0", "-1"}));
  ASSERT_TRUE(CalcPress("F1 DOWN"));
  EXPECT_TRUE(MatchesGolden(GoldenPath("equa_cubic_complex.txt"), Screen()));
  EXPECT_EQ(Shown(), "−0.5+0.8660254038𝑖") << CalcScreenText();
}

// Two coefficients at the end of the range beside an ordinary last one:
// the roots near 1E99 and near -1 and the one below 1E-99 (shown as 0, the
// nearest number held) each come out, in descending order.
TEST_F(Equa, CubicWithCoefficientsAtTheRangesEndKeepsEveryRoot) {
  const ShownRoots cases[] = {
      {{"1", "-1E99", "-1E99", "0.5"}, {"1\u1D07+99", "0", "\u22121"}},
      {{"1", "-1E99", "-1E99", "0.001"}, {"1\u1D07+99", "0", "\u22121"}},
      {{"1", "1E99", "-1E99", "-0.5"}, {"1", "0", "\u22121\u1D07+99"}},
      // A small leading coefficient: the monic ones (3E99, 1E198, 7E99)
      // leave the range, the roots do not.
      {{"1E-99", "3", "1E99", "7"}, {"\u22127\u1D07\u221299", "\u22123.819660113\u1D07+98", "\u22122.618033989\u1D07+99"}},
  };
  ExpectRootsShown(cases, Shown);
}

// A complex pair beside coefficients at the end of the range (a+bi mode):
// its parts near 1, 1E49 or 1E-50 beside a real root near 1, 1E99 or below
// 1E-99 (a part below 1E-99 shown as 0, the nearest number held), each
// shown as the root's digits, in descending order. A long value takes the
// two lines above the menu.
TEST_F(Equa, ComplexPairBesideCoefficientsAtTheRangesEndIsSolved) {
  ASSERT_TRUE(CalcPress("SHIFT MENU DOWN DOWN F2 EXIT"));
  const ShownRoots cases[] = {
      {{"1E99", "5E98", "1", "5E98"}, {"0.25+0.6614378278𝑖", "0.25-0.6614378278𝑖", "\u22121"}},
      {{"1", "-1E98", "-0.333333333333333", "-5E98"},
       {"1\u1D07+98", "\u22122.666666667\u1D07\u221298+2.236067977𝑖",
        "\u22122.666666667\u1D07\u221298-2.236067977𝑖"}},
      {{"1", "-2.5E-7", "5E98", "2.5E-7"},
       {"1.25\u1D07\u221207+2.236067977\u1D07+49𝑖", "1.25\u1D07\u221207-2.236067977\u1D07+49𝑖", "0"}},
      {{"1", "1E99", "-2.5E-7", "0.5"},
       {"2.236067977\u1D07\u221250𝑖", "\u22122.236067977\u1D07\u221250𝑖", "\u22121\u1D07+99"}},
      // Monic coefficients 1E99, 1E99 and 1E198: the last beyond the range.
      {{"1E-99", "1", "1", "1E99"}, {"3.16227766\u1D07+49𝑖", "\u22123.16227766\u1D07+49𝑖", "\u22121\u1D07+99"}},
  };
  ExpectRootsShown(cases, BothRows);
}

// A negligible term beside a large one (a coefficient far below the others
// at the roots' size): the roots shown are those of the whole equation, in
// Real mode only the real ones, in a+bi mode the pair beside them.
TEST_F(Equa, NegligibleTermBesideALargeOneKeepsTheRoots) {
  const ShownRoots real[] = {
      {{"1E98", "1E-98", "-1", "-1E-4"}, {"1\u1D07\u221234"}},
      {{"1E99", "1E-99", "1", "1E-50"}, {"\u22129.216989942\u1D07\u221251"}},
      {{"-5.79888E87", "-5.79263E-83", "-1", "6.29612E-18"}, {"1.027802394\u1D07\u221235"}},
      {{"1.71068E98", "7.5727E-95", "-6.86643E3", "9.89609E-82"},
       {"6.335503126\u1D07\u221248", "1.441227829\u1D07\u221285", "\u22126.335503126\u1D07\u221248"}},
      {{"1E98", "0", "-1", "-1E-4"}, {"1\u1D07\u221234"}},
  };
  ExpectRootsShown(real, Shown);
  ASSERT_TRUE(CalcPress("SHIFT MENU DOWN DOWN F2 EXIT"));
  const ShownRoots complex[] = {
      {{"1E98", "1E-98", "-1", "-1E-4"},
       {"1\u1D07\u221234", "\u22125\u1D07\u221235+8.660254038\u1D07\u221235\U0001D456",
        "\u22125\u1D07\u221235-8.660254038\u1D07\u221235\U0001D456"}},
      {{"1E99", "1E-99", "1", "1E-50"},
       {"4.608494971\u1D07\u221251+3.261463901\u1D07\u221250\U0001D456",
        "4.608494971\u1D07\u221251-3.261463901\u1D07\u221250\U0001D456", "\u22129.216989942\u1D07\u221251"}},
      {{"-5.79888E87", "-5.79263E-83", "-1", "6.29612E-18"},
       {"1.027802394\u1D07\u221235", "\u22125.139011971\u1D07\u221236+8.901029835\u1D07\u221236\U0001D456",
        "\u22125.139011971\u1D07\u221236-8.901029835\u1D07\u221236\U0001D456"}},
  };
  ExpectRootsShown(complex, BothRows);
}

// Roots that are exact fractions whose improper form needs ten or more
// digits (1.0001 is 10001/10000) show as fractions on the value line; F<>D
// turns the shown value into the other form and back, once a press.
TEST_F(Equa, RootWithALongFractionShows) {
  const struct {
    const char *type;  // F1 degree 2, F2 degree 3
    std::initializer_list<const char *> coef;
    const char *shown;
    const char *toggled;
  } cases[] = {
      {"F1", {"1", "-2.0002", "1.00020001"}, "10001⌟10000", "1.0001"},
      {"F2", {"1", "-3.0003", "3.00060003", "-1.000300030001"}, "10001⌟10000", "1.0001"},
      {"F1", {"2", "-1", "0"}, "1⌟2", "0.5"},
      {"F1", {"1", "-2", "1"}, "1", "1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(CalcPress(std::string("F2 ") + c.type));
    ASSERT_TRUE(Cells(c.coef));
    ASSERT_TRUE(CalcPress("F1"));
    EXPECT_EQ(Shown(), c.shown) << CalcScreenText();
    EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("F<>D"));
    EXPECT_EQ(Shown(), c.toggled) << CalcScreenText();
    ASSERT_TRUE(CalcPress("F<>D"));
    EXPECT_EQ(Shown(), c.shown) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
}

// Close roots are told from a repeated one: each of them is shown, in
// descending order, and a root that is really repeated still shows once.
TEST_F(Equa, CloseRootsStayApart) {
  const struct {
    const char *type;
    std::initializer_list<const char *> coef;
    std::vector<const char *> roots;
  } cases[] = {
      {"F2", {"1", "-3.03", "3.0602", "-1.0302"}, {"1.02", "101⌟100", "1"}},
      {"F2", {"1", "-3.003", "3.006002", "-1.003002"}, {"1.002", "1001⌟1000", "1"}},
      {"F1", {"1", "-2", "0.99999999999999"}, {"1.0000001", "0.9999999"}},
      {"F1", {"1", "-2", "0.9999999999999"}, {"1.000000316", "0.9999996838"}},
      {"F1", {"1", "-2", "1"}, {"1", "1"}},
      {"F2", {"1", "-3", "3", "-1"}, {"1", "1"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.roots.front());
    ASSERT_TRUE(CalcPress(std::string("F2 ") + c.type));
    ASSERT_TRUE(Cells(c.coef));
    ASSERT_TRUE(CalcPress("F1"));
    for (const char *root : c.roots) {
      EXPECT_EQ(Shown(), root) << CalcScreenText();
      ASSERT_TRUE(CalcPress("DOWN"));
    }
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
}

// The roots shown are those of the coefficients as typed (the noise of
// their last digits cleaned away), at any scale and in any shape: a double
// root beside one 1E-7 away, a close pair at a tenth and a thousandth of the
// scale, three roots 1E-5 apart, the double root beside a close one at
// 1E-5; a close pair beside a root a million times larger, the pair 1E-7
// apart at 0.007 and 1E-6 apart at 1E12; coefficients whose clean-up leaves
// a complex pair have no real roots.
TEST_F(Equa, RootsOfTheTypedCoefficientsAtEveryScale) {
  const struct {
    const char *type;
    std::initializer_list<const char *> coef;
    std::vector<const char *> roots;
  } cases[] = {
      {"F2", {"1", "-3.0000001", "3.0000002", "-1.0000001"}, {"1.0000001", "1"}},
      {"F1", {"1", "-0.2", "0.0099999999999999"}, {"0.10000001", "0.09999999"}},
      {"F1", {"1", "-0.0020000001", "0.0000010000001"}, {"1.0000001ᴇ−03", "1ᴇ−03"}},
      {"F2", {"1", "-3.00003", "3.0000600002", "-1.0000300002"}, {"1.00002", "100001⌟100000", "1"}},
      {"F2",
       {"1", "-0.0000300000001", "0.000000000300000002", "-0.00000000000000100000001"},
       {"1.00000001ᴇ−05", "1ᴇ−05"}},
      {"F2",
       {"1", "7000.0210000007", "98.0001519000098", "0.343000377300034"},
       {"−6.999999943ᴇ−03", "−7.000000757ᴇ−03", "−7000.007"}},
      {"F2", {"1", "1.000002000001E18", "2.000002000001E30", "1.000001E42"}, {"−1ᴇ+12", "−1.000001ᴇ+12", "−1ᴇ+18"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.roots.front());
    ASSERT_TRUE(CalcPress(std::string("F2 ") + c.type));
    ASSERT_TRUE(Cells(c.coef));
    ASSERT_TRUE(CalcPress("F1"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
    for (const char *root : c.roots) {
      EXPECT_EQ(Shown(), root) << CalcScreenText();
      ASSERT_TRUE(CalcPress("DOWN"));
    }
    // Past the last root the list wraps to the first: no other root.
    EXPECT_EQ(Shown(), c.roots.front()) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
  ASSERT_TRUE(CalcPress("F2 F1"));
  ASSERT_TRUE(Cells({"1", "-1.00000000000005", "0.250000000000025"}));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcScreenHas("No Real Roots")) << CalcScreenText();
  EXPECT_FALSE(HasResult(kEquaPolyResult));
  // In a+bi mode: a pair beside a root a million times larger, complex by
  // the typed digits; its real part 2.50000001249997 shows 2.500000012 (the
  // clean-up of its last digits would make it 2.5000000125, shown ...13).
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT SHIFT MENU DOWN DOWN F2 EXIT F2 F2"));
  ASSERT_TRUE(Cells({"1", "2499994.99999998", "-12499993.8124999", "15625000.15625"}));
  ASSERT_TRUE(CalcPress("F1"));
  // The value takes two rows: the real part, then the imaginary part.
  EXPECT_EQ(CalcRow(6), "          2.500000012") << CalcScreenText();
  EXPECT_EQ(Shown(), "+3.159804595ᴇ−07𝑖");
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(CalcRow(6), "          2.500000012") << CalcScreenText();
  EXPECT_EQ(Shown(), "-3.159804595ᴇ−07𝑖");
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(Shown(), "−2500000") << CalcScreenText();
}

// Every root is the root of the equation typed rounded once to 15 digits
// (held in the result item; the value line shows ten): a root below 1E-99
// beside a root 0 reads 0, as any number below the range does, and 0 shows
// once for both, the others as they are; a quotient by the leading
// coefficient rounded to 15 digits on the way would move a root by a unit
// or more (−0.937104485746508, 5.16235190055633ᴇ−35, 323.839847418289).
TEST_F(Equa, EveryRootOfTheTypedEquationRoundedOnce) {
  const struct {
    bool complexMode;
    const char *type;
    std::initializer_list<const char *> coef;
    const char *shown;  // the first root on the value line
    std::vector<std::vector<const char *>> roots;  // real part, imaginary part, multiplicity
  } cases[] = {
      {false, "F2", {"6E6", "-6E28", "4E-93", "0"}, "1\u1D07+22", {{"1E22", "0", "1"}, {"0", "0", "2"}}},
      {false, "F1", {"1E50", "-1E-60", "0"}, "0", {{"0", "0", "2"}}},
      {false, "F1", {"2", "1E-99", "0"}, "0", {{"0", "0", "2"}}},
      {false, "F1", {"9.1E75", "-2.3E-44", "0"}, "0", {{"0", "0", "2"}}},
      {false, "F1", {"4.4933767", "-5.5", "-9.1"}, "2.161128281",
       {{"2.16112828059104", "0", "1"}, {"-0.937104485746507", "0", "1"}}},
      {true, "F2", {"4.4574E93", "2.93787937152337E-69", "6.1955571E-5", "-6.1323145821362E-10"},
       "5.162351901\u1D07\u221235",
       {{"5.16235190055644E-35", "0", "1"},
        {"-2.58117595027822E-35", "4.47072788915675E-35", "1"},
        {"-2.58117595027822E-35", "-4.47072788915675E-35", "1"}}},
      {true, "F1", {"-9E-3", "0", "-943.850220983113"}, "323.8398474\U0001D456",
       {{"0", "323.83984741829", "1"}, {"0", "-323.83984741829", "1"}}},
  };
  bool inComplex = false;
  for (const auto &c : cases) {
    SCOPED_TRACE(*c.coef.begin());
    if (c.complexMode && !inComplex) {
      ASSERT_TRUE(CalcPress("SHIFT MENU DOWN DOWN F2 EXIT"));
      inComplex = true;
    }
    ASSERT_TRUE(CalcPress(std::string("F2 ") + c.type));
    ASSERT_TRUE(Cells(c.coef));
    ASSERT_TRUE(CalcPress("F1"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
    EXPECT_EQ(Shown(), c.shown) << CalcScreenText();
    u32 rows = 0, cols = 0;
    ASSERT_EQ(ItemMatDims(kEquaPolyResult, &rows, &cols), 0u);
    ASSERT_EQ(rows, c.roots.size());
    for (u32 k = 0; k < rows; ++k) {
      const EquaRootRow row = EquaRootAt(k);
      const Value *got[3] = {&row.re, &row.im, &row.mult};
      for (int part = 0; part < 3; ++part) {
        BcdReal want;
        NumParse(c.roots[k][part], &want);
        EXPECT_EQ(RealIsEqual(&got[part]->re, &want), 1)
            << "root " << k << " part " << part << ", want " << c.roots[k][part];
      }
    }
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
}

TEST_F(Equa, LeadingZeroAndSingularSystemLeaveNoResult) {
  ASSERT_TRUE(CalcPress("F2 F1"));
  ASSERT_TRUE(Cells({"0", "1", "2"}));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(HasResult(kEquaPolyResult));
  EXPECT_EQ(CalcRow(1), "aX²+bX+c=0");
  ASSERT_TRUE(CalcPress("EXIT EXIT F1 F1"));
  ASSERT_TRUE(Cells({"1", "2", "3", "2", "4", "6"}));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(HasResult(kEquaSimlResult));
}

// A complex coefficient is refused in the cell with the line kept; a typed
// formula that does not evaluate shows its error and keeps the line.
TEST_F(Equa, CellInputErrorsKeepTheLine) {
  ASSERT_TRUE(CalcPress("F2 F1"));
  ASSERT_TRUE(Codes({'2', 0x7F50}));  // 2i
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(7), "2𝑖") << CalcScreenText();
  ASSERT_TRUE(CalcPress("AC 1 + EXE"));
  EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(Shown(), "0");
}

// The TEST key writes a value into the first root: the result item takes a
// second column only for a complex value, and a write that does not fit
// shows Memory ERROR.
TEST_F(Equa, TestKeyWritesTheFirstRoot) {
  ASSERT_TRUE(CalcPress("F2 F1"));
  ASSERT_TRUE(Cells({"1", "-3", "2"}));
  ASSERT_TRUE(CalcPress("F1"));
  ASSERT_TRUE(Codes({kKeyTest}));
  ASSERT_TRUE(CalcPress("5 EXE"));
  u32 r = 0, c = 0;
  ASSERT_EQ(ItemMatDims(kEquaPolyResult, &r, &c), 0u);
  EXPECT_EQ(c, 1u) << "a real value keeps one column";
  EXPECT_EQ(Shown(), "5") << CalcScreenText();
  ASSERT_TRUE(Codes({kKeyTest, '1', 0x89, '2', 0x7F50}));  // 1+2i
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(ItemMatDims(kEquaPolyResult, &r, &c), 0u);
  EXPECT_EQ(c, 2u);
  EXPECT_EQ(Shown(), "1+2𝑖") << CalcScreenText();
}

// OPTN's function-memory page (its third page's FMEM) on a coefficient
// being typed: STO keeps the line as a function memory, RCL puts a memory
// into another coefficient's line at the cursor, and SEE with no line typed
// opens the list, whose fn starts a line with the token.
TEST_F(Equa, FunctionMemoryKeysStoreAndRecallCoefficientLines) {
  constexpr std::array<int, 6> kFmemRow{69, 70, 240, 241, 0, 0};
  ASSERT_TRUE(CalcPress("F2 F1 1 + 2 OPTN F6 F6 F2"));
  EXPECT_TRUE(CalcKeyRowShows(kFmemRow));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcScreenHas("f[1~20]:")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("1 EXE"));
  EXPECT_TRUE(CalcScreenHas("f₁:1+2")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(Shown(), "1+2") << "the line stays to be stored";
  EXPECT_TRUE(CalcKeyRowShows(kFmemRow));
  ASSERT_NE(ItemFmemData(1), nullptr);
  EXPECT_EQ(std::string(ItemFmemData(1)), "1\x89" "2");
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(Shown(), "0") << "a is stored, the cursor on b";
  // b: 2×, then f1 recalled at the cursor.
  ASSERT_TRUE(CalcPress("2 * OPTN F6 F6 F2 F2"));
  EXPECT_TRUE(CalcScreenHas("f[1~20]:")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("1 EXE"));
  EXPECT_EQ(Shown(), "2×1+2") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  // c: SEE with no line: the list; its fn (F3) starts the line.
  ASSERT_TRUE(CalcPress("OPTN F6 F6 F2 F4"));
  EXPECT_TRUE(CalcScreenHas("Function Memory")) << CalcScreenText();
  EXPECT_TRUE(CalcScreenHas("f₁:1+2"));
  ASSERT_TRUE(CalcPress("F3"));
  EXPECT_EQ(Shown(), "fn") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows({0, 0, 0, 0, 0, 0})) << "the row of a line being typed";
  ASSERT_TRUE(CalcPress("1 EXE"));
  EXPECT_EQ(Shown(), "3") << CalcScreenText();
  ASSERT_TRUE(CalcPress("LEFT"));
  EXPECT_EQ(Shown(), "4");
  ASSERT_TRUE(CalcPress("LEFT"));
  EXPECT_EQ(Shown(), "3");
  // SEE's list closed with EXIT leaves everything as it was.
  const std::string before = CalcScreenPicture();
  // EXIT closes the list, then the FMEM and the third OPTN page.
  ASSERT_TRUE(CalcPress("OPTN F6 F6 F2 F4 EXIT EXIT EXIT"));
  EXPECT_EQ(CalcScreenPicture(), before);
}

// VARS on a coefficient's line: Xmin (a token whose second byte is 0) is
// one character of the line, which goes on after it, moves over it and
// deletes it whole.
TEST_F(Equa, XminStaysOneCharacterOfTheLine) {
  const struct {
    const char *keys;
    const char *shown;  // the line before EXE
    const char *value;
  } cases[] = {
      {"VARS F1 F1 F1 + 1", "Xmin+1", "−5.3"},
      {"VARS F1 F1 F1 LEFT 2 *", "2×Xmin", "−12.6"},
      {"VARS F1 F1 F1 DEL 7", "7", "7"},
      {"1 VARS F1 F1 F1 LEFT LEFT 4 RIGHT RIGHT + 2", "41Xmin+2", "−256.3"},
  };
  ASSERT_TRUE(CalcPress("F2 F1"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(CalcPress(c.keys));
    EXPECT_EQ(CalcRow(7), c.shown) << CalcScreenText();
    // EXE stores the first coefficient and moves on; LEFT shows it again.
    ASSERT_TRUE(CalcPress("EXE LEFT"));
    EXPECT_EQ(Shown(), c.value) << CalcScreenText();
  }
}

// The Solver: an equation typed and stored, its variables listed in the
// order they first appear, then the two bounds.
class EquaSolver : public Equa {
 protected:
  void SetUp() override {
    Equa::SetUp();
    ASSERT_TRUE(CalcPress("F3"));
  }
  // Types an equation from calculator codes and stores it with EXE.
  static testing::AssertionResult Store(std::initializer_list<u16> codes) {
    testing::AssertionResult r = Codes(codes);
    return r ? CalcPress("EXE") : r;
  }
};

TEST_F(EquaSolver, StoredEquationListsItsVariablesAndTheBounds) {
  ASSERT_TRUE(Store({'B', '=', 'A', 0x89, 'B'}));
  EXPECT_EQ(CalcRow(1), "Eq:B=A+B") << CalcScreenText();
  EXPECT_EQ(CalcRow(2), "     B=0");
  EXPECT_EQ(CalcRow(3), "     A=0");
  EXPECT_EQ(CalcRow(4), " Lower=−9ᴇ+99");
  EXPECT_EQ(CalcRow(5), " Upper=9ᴇ+99");
  EXPECT_EQ(ScreenRowReversed(2).substr(0, 8), "RRRRRRRR") << "the cursor on the first variable";
  // A value typed on a variable's line; the cursor moves down.
  ASSERT_TRUE(CalcPress("3 EXE"));
  EXPECT_EQ(CalcRow(2), "     B=3");
  EXPECT_EQ(ScreenRowReversed(3).substr(0, 8), "RRRRRRRR");
  // The list and the values outlive the Solver.
  ASSERT_TRUE(CalcPress("EXIT F3"));
  EXPECT_EQ(CalcRow(2), "     B=3") << CalcScreenText();
  // UP from the equation line wraps to Upper.
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_EQ(ScreenRowReversed(5).substr(0, 8), "RRRRRRRR") << CalcScreenText();
}

TEST_F(EquaSolver, RefusedEquationsKeepTheirText) {
  struct Case {
    std::initializer_list<u16> codes;
    const char *message, *row;
  } cases[] = {
      {{'X', '=', 'Y', '=', '1'}, "Syntax ERROR", "Eq:X=Y=1"},
      {{'1', '2', '=', '3'}, "No Variable", "Eq:12=3"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(Store(c.codes));
    EXPECT_TRUE(CalcScreenHas(c.message)) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcRow(1), c.row) << CalcScreenText();
    EXPECT_FALSE(EquaSolverLimitsExist()) << "no bounds item is left behind";
    u8 text[256];
    EXPECT_FALSE(EquaSolverLoadEquation(text));
    // EXIT drops the edit.
    ASSERT_TRUE(CalcPress("EXIT"));
  }
}

TEST_F(EquaSolver, BoundsAreCheckedAndResetByANewEquation) {
  ASSERT_TRUE(Store({'X', 0x8B, '=', 'A'}));
  // Lower 5, Upper 1: SOLV refuses with Ma ERROR.
  ASSERT_TRUE(CalcPress("DOWN DOWN 5 EXE 1 EXE"));
  EXPECT_EQ(CalcRow(4), " Lower=5") << CalcScreenText();
  EXPECT_EQ(CalcRow(5), " Upper=1");
  ASSERT_TRUE(CalcPress("UP UP UP F6"));
  EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  // A new equation starts with the default bounds.
  ASSERT_TRUE(CalcPress("UP"));
  ASSERT_TRUE(Store({'X', '=', 'A'}));
  EXPECT_EQ(CalcRow(4), " Lower=−9ᴇ+99") << CalcScreenText();
  EXPECT_EQ(CalcRow(5), " Upper=9ᴇ+99");
  // DEL deletes the equation and its bounds.
  ASSERT_TRUE(CalcPress("F2 F1"));
  EXPECT_EQ(CalcRow(1), "Eq:") << CalcScreenText();
  EXPECT_FALSE(EquaSolverLimitsExist());
}

TEST_F(EquaSolver, RootsWithTheTwoSidesAndTheBounds) {
  ASSERT_TRUE(Store({'X', 0x8B, '=', 'A'}));
  // A=2, then SOLV on X.
  ASSERT_TRUE(CalcPress("DOWN 2 EXE UP UP F6"));
  EXPECT_EQ(CalcRow(2), "  X=1.414213562") << CalcScreenText();
  EXPECT_EQ(CalcRow(3), "Lft=2");
  EXPECT_EQ(CalcRow(4), "Rgt=2");
  // REPT goes back to the lines, X holding the root.
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(2), "     X=1.41421356") << CalcScreenText();
  // A=4 from X=-3 finds -2; with the bounds 0 and 10 it finds 2.
  ASSERT_TRUE(CalcPress("(-) 3 EXE 4 EXE UP UP F6"));
  EXPECT_EQ(CalcRow(2), "  X=−2") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F1 (-) 3 EXE DOWN 0 EXE 1 0 EXE UP UP UP F6"));
  EXPECT_EQ(CalcRow(2), "  X=2") << CalcScreenText();
  EXPECT_EQ(CalcRow(3), "Lft=4");
  // EXIT returns to the lines too; EXE on the equation line does nothing.
  ASSERT_TRUE(CalcPress("EXIT UP EXE"));
  EXPECT_EQ(CalcRow(1), "Eq:X²=A") << CalcScreenText();
}

TEST_F(EquaSolver, NoRootIsCantSolve) {
  ASSERT_TRUE(Store({'X', 0x8B, 0x89, '1', '=', '0'}));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcScreenHas("Can't Solve!")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Eq:X²+1=0") << CalcScreenText();
  EXPECT_EQ(CalcRow(2), "     X=0");
}

// X³=0 from 1: forty Newton steps only reach about 9E-8, which does not
// solve the equation exactly: Time Out shows the estimate with Retry, and
// EXE goes on from there to the root 0.
TEST_F(EquaSolver, TimeOutOffersRetry) {
  ASSERT_TRUE(Store({'X', 0xA8, '3', '=', '0'}));
  ASSERT_TRUE(CalcPress("1 EXE UP F6"));
  EXPECT_EQ(CalcRow(7), "     Retry :[EXE]") << CalcScreenText();
  EXPECT_NE(CalcRow(2), "  X=0");
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcRow(2), "  X=0") << CalcScreenText();
  EXPECT_EQ(CalcRow(7), "");
}

// RCL: GRAPH's function list under "Graph Func"; EXE puts the function on
// the equation line to be edited, and only EXE there stores it.
TEST_F(EquaSolver, RclRecallsAGraphFunctionIntoTheEquationLine) {
  // In GRAPH: the parametric pair Xt1=2T, Yt1=T², then Y2=X²-2.
  ASSERT_TRUE(CalcPress("MENU 4"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  ASSERT_TRUE(CalcPress("F3 F3 2 XtT EXE XtT ^2 EXE F3 F1 XtT ^2 - 2 EXE"));
  ASSERT_TRUE(CalcPress("MENU 9 F3"));
  ASSERT_EQ(CalcTitle(), "@EQUA");
  ASSERT_TRUE(Store({'A', '=', '1'}));
  constexpr std::array<int, 6> kSolverRow{70, 56, 0, 0, 0, 328};
  EXPECT_TRUE(CalcKeyRowShows(kSolverRow));
  // The list, without F-keys, the cursor on the first line.
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(1), "Graph Func") << CalcScreenText();
  EXPECT_EQ(CalcRow(2).substr(0, 10), "\xF0\x9D\x90\x97t1=2T") << CalcScreenText();
  EXPECT_EQ(ScreenRowReversed(2).substr(0, 3), "RRR");
  EXPECT_TRUE(CalcKeyRowShows({0, 0, 0, 0, 0, 0}));
  // Keys without a job there change nothing; SET UP comes back to the list.
  const std::string list = CalcScreenPicture();
  ASSERT_TRUE(CalcKeysLeaveScreen(list, {"F1", "F6", "OPTN", "VARS", "1", "LEFT", "AC", "SHIFT F3"}));
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_TRUE(CalcScreenHas("Input Mode")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), list);
  // EXIT: nothing changes.
  ASSERT_TRUE(CalcPress("DOWN EXIT"));
  EXPECT_EQ(CalcRow(1), "Eq:A=1") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows(kSolverRow));
  // The second part of the pair: its own text, on the line being edited
  // (the variables listed from it); EXIT drops it again.
  ASSERT_TRUE(CalcPress("F1 DOWN EXE"));
  EXPECT_EQ(CalcRow(1), "Eq:T\xC2\xB2") << CalcScreenText();
  EXPECT_EQ(CalcRow(2), "     T=0");
  int col = 0, row = 0;
  EXPECT_TRUE(CalcCursor(&col, &row));
  EXPECT_EQ(row, 1);
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Eq:A=1") << CalcScreenText();
  // Y2 recalled and stored by EXE.
  ASSERT_TRUE(CalcPress("UP F1 DOWN DOWN EXE EXE"));
  u8 text[256];
  ASSERT_TRUE(EquaSolverLoadEquation(text));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(text)), "X\x8B\x99" "2");
  EXPECT_EQ(CalcRow(2), "     X=0") << CalcScreenText();
  // SHIFT EXIT in the list leaves the Solver.
  ASSERT_TRUE(CalcPress("F1 SHIFT EXIT"));
  EXPECT_EQ(CalcRow(1), "Equation") << CalcScreenText();
}

// The Solver's OPTN is the function-memory page itself: STO keeps the
// equation line, RCL puts a memory into a new line at the cursor, SEE on
// the equation line starts a line with fn; the page stays after each.
TEST_F(EquaSolver, FunctionMemoryKeysOnTheEquationLine) {
  constexpr std::array<int, 6> kFmemRow{69, 70, 240, 241, 0, 0};
  ASSERT_TRUE(CalcPress("XtT ^2 - A OPTN"));
  EXPECT_TRUE(CalcKeyRowShows(kFmemRow));
  ASSERT_TRUE(CalcPress("F1 2 EXE"));
  EXPECT_TRUE(CalcScreenHas("f₂:X²-A")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Eq:X²-A") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows(kFmemRow));
  ASSERT_NE(ItemFmemData(2), nullptr);
  EXPECT_EQ(std::string(ItemFmemData(2)), "X\x8B\x99" "A");
  // EXIT closes the page, then drops the line: nothing was stored.
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(CalcRow(1), "Eq:") << CalcScreenText();
  ASSERT_TRUE(CalcPress("Y"));
  ASSERT_TRUE(Codes({'='}));
  ASSERT_TRUE(CalcPress("OPTN F2 2 EXE"));
  EXPECT_EQ(CalcRow(1), "Eq:Y=X²-A") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  u8 text[256];
  ASSERT_TRUE(EquaSolverLoadEquation(text));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(text)), "Y=X\x8B\x99" "A");
  EXPECT_EQ(CalcRow(2), "     Y=0") << CalcScreenText();
  EXPECT_EQ(CalcRow(3), "     X=0");
  EXPECT_EQ(CalcRow(4), "     A=0");
  // SEE on the equation line: the list, then fn begins a new line.
  ASSERT_TRUE(CalcPress("UP OPTN F4"));
  EXPECT_TRUE(CalcScreenHas("f₂:X²-A")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F3"));
  EXPECT_EQ(CalcRow(1), "Eq:fn") << CalcScreenText();
  int col = 0, row = 0;
  EXPECT_TRUE(CalcCursor(&col, &row));
  EXPECT_EQ(row, 1);
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Eq:Y=X²-A") << CalcScreenText();
}

// SET UP from a result: back on the result, the equation line above it.
TEST_F(EquaSolver, SetupFromAResultComesBackToTheEquationAndTheResult) {
  ASSERT_TRUE(Store({'X', 0x8B, '=', 'A'}));
  ASSERT_TRUE(CalcPress("DOWN 4 EXE UP UP F6"));
  ASSERT_EQ(CalcRow(2), "  X=2") << CalcScreenText();
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_TRUE(CalcScreenHas("Input Mode")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Eq:X\xC2\xB2=A") << CalcScreenText();
  EXPECT_EQ(CalcRow(2), "  X=2");
  EXPECT_EQ(CalcRow(3), "Lft=4");
  EXPECT_TRUE(CalcKeyRowShows({697, 0, 0, 0, 0, 0}));
  // REPT goes back to the lines.
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(2), "     X=2") << CalcScreenText();
}

// The small-font text of the wide result cell in window row r (a value
// right-aligned in 14 characters), without its leading blanks.
std::string WideCell(int r) {
  const std::string t = gapp::MiniText(17, 8 * r + 18, 128, true);
  const size_t first = t.find_first_not_of(' ');
  return first == std::string::npos ? "" : t.substr(first);
}

// In r∠θ mode the list cells of complex roots show r and θ rounded from
// the polar form itself: the cube roots of unity's angles are 120 and -120
// degrees, not 119.99 (θ from x and y rounded first).
TEST_F(Equa, PolarCellsRoundAfterTheConversion) {
  // SET UP: Complex Mode r∠θ.
  ASSERT_TRUE(CalcPress("SHIFT MENU DOWN DOWN F3 EXIT"));
  const struct {
    const char *type;  // F1 degree 2, F2 degree 3
    std::initializer_list<const char *> coef;
    std::vector<std::string> cells;  // window rows 0.. top to bottom
  } cases[] = {
      {"F1", {"1", "1", "1"}, {"1∠120", "1∠-120"}},
      {"F1", {"1", "6", "36"}, {"6∠120", "6∠-120"}},
      {"F2", {"1", "0", "0", "-8"}, {"2", "2∠120", "2∠-120"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cells[0]);
    ASSERT_TRUE(CalcPress(std::string("F2 ") + c.type));
    ASSERT_TRUE(Cells(c.coef));
    ASSERT_TRUE(CalcPress("F1"));
    // The current cell is drawn reversed: the first row is read with the
    // cursor on the second, the others with it back on the first.
    ASSERT_TRUE(CalcPress("DOWN"));
    EXPECT_EQ(WideCell(0), c.cells[0]) << Screen();
    ASSERT_TRUE(CalcPress("UP"));
    for (size_t r = 1; r < c.cells.size(); ++r) EXPECT_EQ(WideCell(static_cast<int>(r)), c.cells[r]) << Screen();
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
}

}  // namespace

// A coefficient typed longer than the value line scrolls it to keep the
// cursor in view; moving left, the line comes back to its first character
// as soon as the text before the cursor fits on the row.
TEST_F(Equa, ALongCoefficientLineScrollsBackToItsStart) {
  ASSERT_TRUE(CalcPress("F1 F1"));
  ASSERT_TRUE(CalcPress("1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 1 0 + 1 1"));
  // 23 characters and the cursor: the first three are out of view.
  EXPECT_EQ(CalcRow(7), "+3+4+5+6+7+8+9+10+11") << CalcScreenText();
  ASSERT_TRUE(CalcPress("LEFT LEFT"));
  EXPECT_EQ(CalcRow(7), "+3+4+5+6+7+8+9+10+11") << CalcScreenText();
  ASSERT_TRUE(CalcPress("LEFT"));
  EXPECT_EQ(CalcRow(7), "1+2+3+4+5+6+7+8+9+10+") << CalcScreenText();
  int col = 0, row = 0;
  ASSERT_TRUE(CalcCursor(&col, &row));
  EXPECT_EQ(col, 21);
  EXPECT_EQ(row, 7);
  // The text is kept whole: EXE takes its value.
  ASSERT_TRUE(CalcPress("EXE LEFT"));
  EXPECT_EQ(Shown(), "66") << CalcScreenText();
}
