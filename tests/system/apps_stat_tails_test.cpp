// STAT's distributions and intervals at the inputs users type for the far
// ends, keyed from the main menu: 9.99E+99, 1E+11 and 1E+99 as open tails
// on the C.D screens, large degrees of freedom in the t intervals, areas
// and confidence levels next to 1, the F distribution's lower tail and a
// central area close to 0. The expected rows are the mpmath values of
// tools/gen_stat_tails_ref.py as the result screen rounds them. Each of
// these gave Ma ERROR or a wrong number before.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/apps_stat_fixture.h"

namespace {

constexpr char kNormalCd[] = "F5 F1 F2";  // DIST NORM Ncd
constexpr char kInvNormal[] = "F5 F1 F3";  // DIST NORM InvN
constexpr char kChiCd[] = "F5 F3 F2";     // DIST CHI Ccd
constexpr char kFCd[] = "F5 F4 F2";       // DIST F Fcd
constexpr char kZInt1[] = "F4 F1 F1 F2";  // INTR Z 1-S, Data Variable
constexpr char kTInt1[] = "F4 F2 F1 F2";  // INTR t 1-S, Data Variable
constexpr char kTInt2[] = "F4 F2 F2 F2";  // INTR t 2-S, Data Variable
constexpr char kFTest2[] = "F3 F4 F2";    // TEST F, Data Variable

const std::string kMinus = "\xE2\x88\x92";
const std::string kE = "\xE1\xB4\x87";  // the exponent sign

class StatTails : public StatApp {};

// A C.D command with its parameters typed from the first row, its result
// saved in List 1 and read back on the list editor's bottom line.
struct CdCase {
  const char *command, *keys, *value;
};

void ExpectSaved(const CdCase &c) {
  ASSERT_TRUE(CalcPress(c.command));
  ASSERT_TRUE(CalcPress(std::string(c.keys) + " F2 1 EXE DOWN EXE"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << c.keys << "\n" << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
}

TEST_F(StatTails, OpenTailsOnTheCdScreens) {
  const CdCase cases[] = {
      // chi-square, df 1, from 1 to LIMIT, 1E+11 and 1E+99: 0.317310507862914.
      {kChiCd, "1 EXE 9 . 9 9 EXP 9 9 EXE 1 EXE", "0.3173105079"},
      {kChiCd, "1 EXE 1 EXP 1 1 EXE 1 EXE", "0.3173105079"},
      {kChiCd, "1 EXE 1 EXP 9 9 EXE 1 EXE", "0.3173105079"},
      // F, 100 and 1000 df, from 1: 0.483856364461667.
      {kFCd, "1 EXE 9 . 9 9 EXP 9 9 EXE 1 0 0 EXE 1 0 0 0 EXE", "0.4838563645"},
      {kFCd, "1 EXE 1 EXP 1 1 EXE 1 0 0 EXE 1 0 0 0 EXE", "0.4838563645"},
      {kFCd, "1 EXE 1 EXP 9 9 EXE 1 0 0 EXE 1 0 0 0 EXE", "0.4838563645"},
      {kFCd, "1 EXE 1 EXP 2 5 EXE 1 0 0 EXE 1 0 0 0 EXE", "0.4838563645"},
      // Normal, sigma 0.5 and 0.1: (bound - mu)/sigma leaves the range.
      {kNormalCd, "(-) 9 . 9 9 EXP 9 9 EXE 0 EXE 0 . 5 EXE 0 EXE", "0.5"},
      {kNormalCd, "(-) 1 EXP 1 1 EXE 0 EXE 0 . 5 EXE 0 EXE", "0.5"},
      {kNormalCd, "(-) 1 EXP 9 9 EXE 1 EXP 9 9 EXE 0 . 1 EXE 0 EXE", "1"},
      {kNormalCd, "0 EXE 1 EXP 9 9 EXE 0 . 1 EXE 0 EXE", "0.5"},
      {kNormalCd, "(-) 1 EXP 9 9 EXE 0 . 1 EXE 0 . 1 EXE 0 EXE", "0.8413447461"},
  };
  for (const CdCase &c : cases) {
    ExpectSaved(c);
    EXPECT_EQ(Bottom(), c.value) << c.keys;
  }
  // The open tail's z:Low is the limit itself.
  ASSERT_TRUE(CalcPress(kNormalCd));
  ASSERT_TRUE(CalcPress("(-) 9 . 9 9 EXP 9 9 EXE 0 EXE 0 . 5 EXE 0 EXE EXE"));
  EXPECT_EQ(CalcRow(2), "p    =0.5");
  EXPECT_EQ(CalcRow(3), "z:Low=" + kMinus + "9.99" + kE + "+99") << CalcScreenText();
  EXPECT_EQ(CalcRow(4), "z:Up =0");
}

TEST_F(StatTails, FLowerTail) {
  // F C.D from 0 to 1E-8 (5 and 1 df): 1.89803324575176E-19; 0 to 0.3 (100,
  // 1000): 2.84302430878054E-12.
  const CdCase cases[] = {
      {kFCd, "0 EXE 1 EXP (-) 8 EXE 5 EXE 1 EXE", "1.898033246"},
      {kFCd, "0 EXE 0 . 3 EXE 1 0 0 EXE 1 0 0 0 EXE", "2.843024309"},
  };
  const char *exponents[] = {"19", "12"};
  for (int i = 0; i < 2; ++i) {
    ExpectSaved(cases[i]);
    EXPECT_EQ(Bottom(), cases[i].value + kE + kMinus + exponents[i]) << cases[i].keys;
  }
  // 2-Sample F Test, sigma1 > sigma2: x1sn-1 20, n1 30, x2sn-1 1, n2 30 gives
  // p = 6.86359448888366E-31; 50, 4, 1, 9 gives 3.17086895663308E-12.
  struct FCase {
    const char *keys, *p;
  } tests[] = {
      {"2 0 EXE 3 0 EXE 1 EXE 3 0 EXE", "6.8636"},
      {"5 0 EXE 4 EXE 1 EXE 9 EXE", "3.1709"},
  };
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(CalcPress(kFTest2));
    ASSERT_TRUE(CalcPress(std::string("DOWN F3 DOWN ") + tests[i].keys + " EXE"));
    EXPECT_EQ(CalcRow(4), std::string("p    =") + tests[i].p + kE + kMinus + (i == 0 ? "31" : "12"))
        << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT EXIT"));
  }
}

// Keys typed from the first parameter row, EXE on the last one runs the
// command: the two result rows named.
struct TwoRows {
  const char *command, *keys;
  int row1, row2;
  std::string first, second;
};

void ExpectRows(const TwoRows &c) {
  ASSERT_TRUE(CalcPress(c.command));
  ASSERT_TRUE(CalcPress(std::string(c.keys) + " EXE"));
  EXPECT_EQ(CalcRow(c.row1), c.first) << c.keys << "\n" << CalcScreenText();
  EXPECT_EQ(CalcRow(c.row2), c.second) << c.keys;
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
}

TEST_F(StatTails, IntervalsAtLargeSizesAndLevelsNextToOne) {
  const TwoRows cases[] = {
      // 1-Sample tInterval, x 0 and sx 1 as they start. 95 %, n 100001:
      // -+0.00619799435184705.
      {kTInt1, "DOWN 0 . 9 5 EXE DOWN DOWN 1 0 0 0 0 1 EXE", 2, 3, "Left =" + kMinus + "6.198" + kE + kMinus + "03",
       "Right=6.198" + kE + kMinus + "03"},
      // 0.99999999999999, n 11: t 68.9750623988329 over sqrt 11, 20.7967638.
      {kTInt1, "DOWN 0 . 9 9 9 9 9 9 9 9 9 9 9 9 9 9 EXE DOWN DOWN 1 1 EXE", 2, 3, "Left =" + kMinus + "20.796764",
       "Right=20.7967638"},
      // A central area of 1E-10, n 11: t 1.28498901746525E-10 over sqrt 11,
      // 3.87439E-11 (3.8758E-11 before).
      {kTInt1, "DOWN 1 EXP (-) 1 0 EXE DOWN DOWN 1 1 EXE", 2, 3, "Left =" + kMinus + "3.874" + kE + kMinus + "11",
       "Right=3.8744" + kE + kMinus + "11"},
      // 1-Sample ZInterval, sigma 1, x 0, n 10, C-Level 0.999999999999:
      // -+2.25486425116498.
      {kZInt1, "DOWN 0 . 9 9 9 9 9 9 9 9 9 9 9 9 EXE DOWN DOWN 1 0 EXE", 2, 3, "Left =" + kMinus + "2.2548643",
       "Right=2.25486425"},
      // 2-Sample tInterval, 95 %, x 10 and 10.1, sx 1 and 1, n 60000 each,
      // pooled On and Off: -0.1 -+ 0.0113159714797.
      {kTInt2, "DOWN 0 . 9 5 EXE 1 0 EXE 1 EXE 6 0 0 0 0 EXE 1 0 . 1 EXE 1 EXE 6 0 0 0 0 EXE F1", 2, 3,
       "Left =" + kMinus + "0.1113159", "Right=" + kMinus + "0.088684"},
      {kTInt2, "DOWN 0 . 9 5 EXE 1 0 EXE 1 EXE 6 0 0 0 0 EXE 1 0 . 1 EXE 1 EXE 6 0 0 0 0 EXE F2", 2, 3,
       "Left =" + kMinus + "0.1113159", "Right=" + kMinus + "0.088684"},
      // Inverse Normal, area 0.99999999999999: Left 7.65062809293527,
      // Central -+7.73925631950437.
      {kInvNormal, "F1 DOWN 0 . 9 9 9 9 9 9 9 9 9 9 9 9 9 9 EXE", 2, 1, "x    =7.65062809", "Inverse Normal"},
      {kInvNormal, "F3 DOWN 0 . 9 9 9 9 9 9 9 9 9 9 9 9 9 9 EXE", 2, 3, "x:Low=" + kMinus + "7.7392563",
       "x:Up =7.73925632"},
  };
  for (const TwoRows &c : cases) ExpectRows(c);
}

// The Z tests' p keeps its tail: z far out gives a p of a few digits
// times a small power of ten, not 0. Keys from the first parameter row;
// EXE on Save Res runs the test. The values are mpmath's (the tails
// table's ztest2p, prop1p and prop2p rows) as the result screen rounds
// them.
TEST_F(StatTails, ZTestsKeepTheirSmallTwoSidedP) {
  constexpr char kZTest2[] = "F3 F1 F2";  // TEST Z 2-S
  constexpr char kProp1[] = "F3 F1 F3";   // TEST Z 1-P
  constexpr char kProp2[] = "F3 F1 F4";   // TEST Z 2-P
  const TwoRows cases[] = {
      // Variable data, two-sided: sigma 2.41 and 2.36, means 46.72 (n 92)
      // and 42.46 (n 118): z 12.8250715, p 1.18677043698E-37.
      {kZTest2, "F2 DOWN DOWN 2 . 4 1 EXE 2 . 3 6 EXE 4 6 . 7 2 EXE 9 2 EXE 4 2 . 4 6 EXE 1 1 8 EXE", 3, 4,
       "z    =12.8250715", "p    =1.1868" + kE + kMinus + "37"},
      // sigma 1.12 and 3.68, means 49.52 (n 133) and 45.56 (n 47): z
      // 7.25942555530833, p 3.88737667461472E-13.
      {kZTest2, "F2 DOWN DOWN 1 . 1 2 EXE 3 . 6 8 EXE 4 9 . 5 2 EXE 1 3 3 EXE 4 5 . 5 6 EXE 4 7 EXE", 3, 4,
       "z    =7.25942556", "p    =3.8874" + kE + kMinus + "13"},
      // 2-Prop, x 3 and 120 of 1000 each: z -10.889706318568, p
      // 1.29055765174172E-27.
      {kProp2, "DOWN 3 EXE 1 0 0 0 EXE 1 2 0 EXE 1 0 0 0 EXE", 3, 4, "   z =" + kMinus + "10.889706",
       "   p =1.2906" + kE + kMinus + "27"},
      // 1-Prop, p0 0.5, x 620 of 1000: z 7.58946638440411, p
      // 3.21225593201236E-14 (its p was formed from the tail already).
      {kProp1, "DOWN 0 . 5 EXE 6 2 0 EXE 1 0 0 0 EXE", 3, 4, " z   =7.58946638", " p   =3.2123" + kE + kMinus + "14"},
  };
  for (const TwoRows &c : cases) ExpectRows(c);
}

// Geometric C.D at a small p, variable data saved to List 1: 1 - (1 -
// 1E-10)^100 is 9.99999995050000E-09 (mpmath; the tails table's geocd
// row), which the list shows to ten digits.
TEST_F(StatTails, GeometricCdAtASmallP) {
  constexpr char kGeoCd[] = "F5 F6 F2 F2";  // DIST GEO Gcd
  ExpectSaved({kGeoCd, "F2 DOWN 1 0 0 EXE 1 EXP (-) 1 0 EXE", ""});
  EXPECT_EQ(Bottom(), "9.999999951" + kE + kMinus + "09");
}

}  // namespace
