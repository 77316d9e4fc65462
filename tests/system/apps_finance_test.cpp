// The financial application as a user meets it: opened from the main menu,
// values typed into the variable lists, quantities solved by the function
// keys and read back from the screen; the variables from RUN-MAT.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "tests/system/graph_testapp.h"
#include "ui/keycodes.h"

namespace {

std::string Golden(const std::string &name) { return GoldenBeside(__FILE__, name); }

class Finance : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
  // Opens "@FINANCE" from the main menu (its key is ALPHA log).
  static testing::AssertionResult Open() {
    testing::AssertionResult r = CalcPress("B");
    if (!r) return r;
    if (CalcTitle() != "@FINANCE") return testing::AssertionFailure() << "title " << CalcTitle();
    return testing::AssertionSuccess();
  }
  // Types a number (a '-' by the (-) key, 'E' by EXP) and EXE.
  static testing::AssertionResult Enter(const std::string &number) {
    std::string keys;
    for (char c : number) {
      keys += c == '-' ? "(-)" : c == 'E' ? "EXP" : std::string(1, c);
      keys += ' ';
    }
    return CalcPress(keys + "EXE");
  }
  static testing::AssertionResult EnterAll(std::initializer_list<const char *> numbers) {
    for (const char *n : numbers) {
      testing::AssertionResult r = Enter(n);
      if (!r) return r;
    }
    return testing::AssertionSuccess();
  }
  // The highlighted text row: the one drawn reversed (the blank bottom dot
  // row under its characters is set).
  static int Highlighted() {
    for (int row = 2; row <= 7; ++row)
      if (CalcDot(60, (row - 1) * 8 + 7)) return row;
    return 0;
  }
};

TEST_F(Finance, MenuPagesListTheSubApplications) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(CalcRow(1), "Financial(1/2)");
  EXPECT_EQ(CalcRow(2), "F1:Simple Interest");
  EXPECT_EQ(CalcRow(7), "F6:Next Page");
  // EXIT does nothing on a menu page; F6 turns it.
  ASSERT_TRUE(CalcPress("EXIT F6"));
  EXPECT_EQ(CalcRow(1), "Financial(2/2)");
  EXPECT_EQ(CalcRow(3), "F2:Days Calculation");
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcRow(1), "Financial(1/2)");
}

TEST_F(Finance, SimpleInterestTypedAsAUser) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(1), "Simple Interest:365");
  EXPECT_EQ(Highlighted(), 2);
  ASSERT_TRUE(EnterAll({"90", "7", "1000"}));
  EXPECT_EQ(CalcRow(2), "n  =90");
  EXPECT_EQ(CalcRow(4), "PV =1000");
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(2), "SI =−17.26027397") << CalcScreenText();
  // REPT keeps the highlight where it was; EXIT puts it on the first line.
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(Highlighted(), 4);
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(2), "SFV=−1017.260274");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(Highlighted(), 2);
  // RIGHT edits the stored value; the assignment arrow and comma do nothing.
  ASSERT_TRUE(CalcPress("-> , RIGHT DEL 1 EXE"));
  EXPECT_EQ(CalcRow(2), "n  =91") << CalcScreenText();
}

TEST_F(Finance, CompoundInterestSolvesThePaymentWithEndPayments) {
  ASSERT_TRUE(Open());
  // SET UP from the menu: Payment End.
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_TRUE(CalcScreenHas("Payment")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F2 EXIT F2"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:End") << CalcScreenText();
  ASSERT_TRUE(EnterAll({"60", "7.5", "25000", "-500", "-5000"}));
  EXPECT_EQ(Highlighted(), 7);
  EXPECT_EQ(CalcRow(7).substr(0, 6), "P/Y=12");
  // DOWN on the last row scrolls: C/Y comes into view, the up arrow shows.
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(CalcRow(2).substr(0, 7), "I% =7.5");
  EXPECT_EQ(CalcRow(7).substr(0, 6), "C/Y=12");
  EXPECT_EQ(Highlighted(), 7);
  EXPECT_TRUE(MatchesGolden(Golden("fin_compound_scrolled.txt"), CalcScreenPicture()));
  ASSERT_TRUE(CalcPress("UP UP UP UP UP UP"));
  EXPECT_EQ(CalcRow(2).substr(0, 6), "n  =60");
  ASSERT_TRUE(CalcPress("F4"));
  EXPECT_EQ(CalcRow(2), "PMT=−432.0089719") << CalcScreenText();
  // The result replaced PMT; with -500 again, n and then I% from the rest.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(5), "PMT=−432.0089719");
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN"));
  ASSERT_TRUE(Enter("-500"));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(2), "n  =49.77970496") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(Enter("60"));
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(2), "I% =12.35749331") << CalcScreenText();
}

// Amounts due far away: the power (1 + i)^-n is tiny, and the present or
// future value is that power times an amount. The power used to be formed
// as 1 + ((1 + i)^-n - 1), which keeps only its first digits there: the
// screens showed 1E+18, 3067148.92 and 7.818E-16.
TEST_F(Finance, CompoundInterestKeepsTheDigitsOfATinyPower) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("SHIFT MENU F2 EXIT F2"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:End") << CalcScreenText();
  struct Case {
    std::initializer_list<const char *> values;  // n, I%, PV, PMT, FV, P/Y, C/Y
    const char *solve, *row;
  } cases[] = {
      {{"300", "36.5", "0", "0", "-1E40", "1", "1"}, "F3", "PV =0.288539043"},
      {{"100", "36.5", "0", "0", "-1E20", "1", "1"}, "F3", "PV =3067148.916"},
      {{"100000", "-0.5", "-1000", "0", "0", "12", "4"}, "F5",
       "FV =7.817671216\xE1\xB4\x87\xE2\x88\x92" "16"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(EnterAll(c.values));
    ASSERT_TRUE(CalcPress(c.solve));
    EXPECT_EQ(CalcRow(2), c.row) << CalcScreenText();
    // Back to the list, n on the top row.
    ASSERT_TRUE(CalcPress("EXIT UP UP UP UP UP UP UP"));
  }
}

// Rates the Newton iteration from 0 misses: a Begin loan with a balloon of
// 0.22 whose sign pattern the iteration is not meant for (its roots are 6 %
// and -99.9986 %), an End plan whose roots are 5.2 % and -1.65 %, and a
// rate of -99.99 %. Each used to end in Ma ERROR; the solver now searches
// the same equation and shows the smallest positive root, else the
// negative one nearest 0.
TEST_F(Finance, RateSolverFindsTheRootsNewtonsIterationMisses) {
  ASSERT_TRUE(Open());
  struct Case {
    const char *payment;                  // the SET UP keys for Bgn or End
    std::initializer_list<const char *> values;  // n, I%, PV, PMT, FV, P/Y, C/Y
    const char *title, *row;
  } cases[] = {
      {"F1", {"24", "0", "218513", "-16425.38", "0.222777065423475", "1", "1"}, "Compound Interest:Bgn", "I% =6"},
      {"F2", {"300", "0", "112667", "-5858.69", "351708.976291662", "1", "1"}, "Compound Interest:End", "I% =5.2"},
      {"F2", {"1", "0", "-1", "0.00005", "0.00005", "1", "1"}, "Compound Interest:End", "I% =\xE2\x88\x92" "99.99"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(CalcPress(std::string("SHIFT MENU ") + c.payment + " EXIT F2"));
    EXPECT_EQ(CalcRow(1), c.title) << CalcScreenText();
    ASSERT_TRUE(EnterAll(c.values));
    ASSERT_TRUE(CalcPress("F2"));
    EXPECT_EQ(CalcRow(2), c.row) << CalcScreenText();
    // Back to the financial menu.
    ASSERT_TRUE(CalcPress("EXIT EXIT"));
  }
}

// Answers that are exactly 0 or tiny: a payment of 0 where the amounts
// balance exactly (-1000 grows to 1050 at 5 % in one period, 100 to 112 at
// 12 %, 1000 to 1440 in two periods at 20 %), which used to show rounding
// noise such as -2.1E-21; rates of about 1E-12 % and 1E-10 % where the
// payments all but pay the loan off at 0 %, which lost their last digits;
// and a PV of 36.85 that is the rest of two amounts near 5E16 (Begin, 1000
// periods at -3 %), which showed only 36.8528.
TEST_F(Finance, CompoundInterestAnswersThatAreZeroOrTinyKeepTheirDigits) {
  ASSERT_TRUE(Open());
  const std::string minus = "\xE2\x88\x92", exp = "\xE1\xB4\x87";
  struct Case {
    const char *payment;                         // the SET UP keys for Bgn or End
    std::initializer_list<const char *> values;  // n, I%, PV, PMT, FV, P/Y, C/Y
    const char *solve;
    std::string row;
  } cases[] = {
      {"F2", {"1", "5", "-1000", "0", "1050", "1", "1"}, "F4", "PMT=0"},
      {"F2", {"1", "12", "100", "0", "-112", "1", "1"}, "F4", "PMT=0"},
      {"F2", {"2", "20", "1000", "0", "-1440", "1", "1"}, "F4", "PMT=0"},
      {"F2", {"12", "0", "1200", "-100", "1E-10", "1", "1"}, "F2", "I% =" + minus + "1.282051282" + exp + minus + "12"},
      {"F1", {"12", "0", "0", "-100", "1200.00000000015", "52", "365"}, "F2", "I% =1" + exp + minus + "10"},
      {"F1", {"1000", "-3", "0", "-100", "3233.33333333314", "1", "1"}, "F3", "PV =36.85279958"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(CalcPress(std::string("SHIFT MENU ") + c.payment + " EXIT F2"));
    ASSERT_TRUE(EnterAll(c.values));
    ASSERT_TRUE(CalcPress(c.solve));
    EXPECT_EQ(CalcRow(2), c.row) << CalcScreenText();
    // Back to the financial menu.
    ASSERT_TRUE(CalcPress("EXIT EXIT"));
  }
}

TEST_F(Finance, PeriodsPerYearAreWholeAndSetTheCompoundingToo) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN DOWN DOWN DOWN"));
  EXPECT_EQ(Highlighted(), 7);
  ASSERT_TRUE(Enter("2.5"));
  EXPECT_TRUE(CalcScreenHas("Argument ERROR")) << CalcScreenText();
  // The line is edited again from the refused text.
  ASSERT_TRUE(CalcPress("EXIT AC 4 EXE"));
  // P/Y = 4 also made C/Y 4, and the list scrolled to show it.
  EXPECT_EQ(CalcRow(6).substr(0, 5), "P/Y=4") << CalcScreenText();
  EXPECT_EQ(CalcRow(7).substr(0, 5), "C/Y=4") << CalcScreenText();
}

TEST_F(Finance, AmortisationAndTheJumpsToAndFromCompoundInterest) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("SHIFT MENU F2 EXIT F4"));
  EXPECT_EQ(CalcRow(1), "Amortization:End") << CalcScreenText();
  ASSERT_TRUE(EnterAll({"1", "1", "12", "12", "1000", "-100"}));
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(2), "INT=−10") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT F1"));
  EXPECT_EQ(CalcRow(2), "BAL=910") << CalcScreenText();
  // The graph of 12 payments' interest, traced at payment 2.
  ASSERT_TRUE(CalcPress("EXIT DOWN DOWN"));
  ASSERT_TRUE(Enter("12"));
  ASSERT_TRUE(CalcPress("F1 F6 F1 RIGHT"));
  EXPECT_TRUE(MatchesGolden(Golden("fin_amort_trace.txt"), CalcScreenPicture()));
  ASSERT_TRUE(CalcPress("EXIT F1"));
  // CMDP on a result lands in compound interest, AMT there back here.
  ASSERT_TRUE(CalcPress("F4"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:End") << CalcScreenText();
  EXPECT_EQ(CalcRow(3).substr(0, 6), "I% =12");
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcRow(1), "Amortization:End");
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:End");
  // A sum over one payment is refused.
  ASSERT_TRUE(CalcPress("F6 F4"));
  EXPECT_TRUE(CalcScreenHas("Argument ERROR")) << CalcScreenText();
}

TEST_F(Finance, InternalRateOfReturnGoesIntoTheRate) {
  // The flows as List 1, typed in RUN-MAT.
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress("SHIFT * (-) 1 0 0 0 , 5 0 0 , 5 0 0 , 5 0 0 SHIFT / -> SHIFT 1 1 EXE MENU"));
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("F3"));
  EXPECT_EQ(CalcRow(1), "Cash Flow");
  EXPECT_EQ(CalcRow(3), "Csh=List 1");
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(2), "IRR=23.37519285") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(2), "I% =23.37519285") << CalcScreenText();
  ASSERT_TRUE(Enter("10"));
  ASSERT_TRUE(CalcPress("F3"));
  EXPECT_EQ(CalcRow(2), "PBP=2.352") << CalcScreenText();
  // The flows as a graph, traced from the first (Label is off on a fresh
  // calculator: no axis labels).
  ASSERT_TRUE(CalcPress("F6 F1 RIGHT"));
  EXPECT_TRUE(MatchesGolden(Golden("fin_cash_trace.txt"), CalcScreenPicture()));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Cash Flow") << CalcScreenText();
  // F6 on the list line chooses another list; List 2 is empty.
  ASSERT_TRUE(CalcPress("DOWN F6 2 EXE"));
  EXPECT_EQ(CalcRow(3), "Csh=List 2") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcScreenHas("Dimension ERROR")) << CalcScreenText();
}

// Flows that lose 57.56 % of what went in: Newton's first step from 0 lands
// below -100 % and used to end in Ma ERROR.
TEST_F(Finance, InternalRateOfReturnBelowZero) {
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress("SHIFT * (-) 1 0 0 0 , 1 0 0 , 1 0 0 , 1 0 0 SHIFT / -> SHIFT 1 1 EXE MENU"));
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("F3 F2"));
  EXPECT_EQ(CalcRow(2), "IRR=\xE2\x88\x92" "42.44174438") << CalcScreenText();
}

TEST_F(Finance, DaysShowDatesAndRefuseADayTheMonthLacks) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("F6 F2"));
  EXPECT_EQ(CalcRow(1), "Days Calculation:365");
  EXPECT_EQ(CalcRow(2), "d1 =01M01D1997Y(WED)");
  // 31 February: Ma ERROR, d1 unchanged.
  ASSERT_TRUE(CalcPress("RIGHT 2 EXE 3 1 EXE 2 0 0 0 EXE"));
  EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(2), "d1 =01M01D1997Y(WED)");
  // Month 13 is refused and asked for again; then 1 March 1999.
  ASSERT_TRUE(CalcPress("RIGHT 1 3 EXE"));
  EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT 3 EXE 1 EXE 1 9 9 9 EXE"));
  EXPECT_EQ(CalcRow(2), "d1 =03M01D1999Y(MON)") << CalcScreenText();
  EXPECT_EQ(Highlighted(), 3);
  ASSERT_TRUE(CalcPress("RIGHT 3 EXE 1 EXE 2 0 0 0 EXE"));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(2), "Prd=366") << CalcScreenText();
  // D must be a whole number of days.
  ASSERT_TRUE(CalcPress("EXIT DOWN DOWN"));
  ASSERT_TRUE(Enter("2.5"));
  EXPECT_TRUE(CalcScreenHas("Argument ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(Enter("1000"));
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(2), "d+D=11M25D2001Y(SUN)") << CalcScreenText();
}

// The month pop-up reads its line as an expression, starting from the
// month of the date: a typed character replaces it, EXE alone keeps it, a
// fraction counts by its decimal value, and anything but a whole month
// from 1 to 12 shows Ma ERROR and reads the line again. The month used to
// be two digits read in place: `1 + 1` gave month 11 without a word.
TEST_F(Finance, DaysMonthLineReadsAnExpression) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("F6 F2 RIGHT"));
  EXPECT_TRUE(CalcScreenHas("M[1~12]: 1")) << CalcScreenText();
  // Keys that neither type nor edit leave the month line as it is.
  EXPECT_TRUE(CalcKeysLeaveScreen(CalcScreenPicture(), {"UP", "DOWN", "F1", "F2", "F3", "F4", "F5", "F6", "OPTN",
                                                         "VARS", "SHIFT SHIFT", "ALPHA ALPHA"}));
  ASSERT_TRUE(CalcPress("1 + 1 EXE 5 EXE 2 0 2 0 EXE"));
  EXPECT_EQ(CalcRow(2), "d1 =02M05D2020Y(WED)") << CalcScreenText();
  struct Case {
    const char *keys;  // typed on the month line of d1
    const char *date;  // d1 after day 1 and year 2021; "" when refused
  } cases[] = {
      {"1 3 EXE", ""},
      {"1 . 5 EXE", ""},
      {"0 EXE", ""},
      {"2 3 ab/c 2 EXE", ""},  // 11.5
      {"2 4 / 2 EXE", "d1 =12M01D2021Y(WED)"},
      {"EXE", "d1 =12M01D2021Y(WED)"},  // the month shown is kept
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(CalcPress("UP RIGHT"));
    ASSERT_TRUE(CalcPress(c.keys));
    if (!*c.date) {
      EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << c.keys << "\n" << CalcScreenText();
      // The box closes onto the month line, read again: 7 is taken.
      ASSERT_TRUE(CalcPress("EXIT"));
      EXPECT_TRUE(CalcScreenHas("M[1~12]:")) << c.keys << "\n" << CalcScreenText();
      ASSERT_TRUE(CalcPress("7 EXE 1 EXE 2 0 2 1 EXE"));
      EXPECT_EQ(CalcRow(2), "d1 =07M01D2021Y(THU)") << c.keys;
      continue;
    }
    ASSERT_TRUE(CalcPress("1 EXE 2 0 2 1 EXE"));
    EXPECT_EQ(CalcRow(2), c.date) << c.keys;
  }
  // EXIT on the month line leaves d1 as it was.
  ASSERT_TRUE(CalcPress("UP RIGHT 5 EXIT"));
  EXPECT_EQ(CalcRow(2), "d1 =12M01D2021Y(WED)") << CalcScreenText();
}

TEST_F(Finance, ProgramsReadAndAssignTheVariables) {
  ASSERT_TRUE(CalcPress("EXE"));
  // Fresh memory: no record yet.
  ASSERT_TRUE(CalcPostCodes({0x7F66, kKeyExe}));
  EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT AC"));
  ASSERT_TRUE(CalcPress("1 0 0 0 ->"));
  ASSERT_TRUE(CalcPostCodes({0x7F66, kKeyExe, 0x7F66, kKeyExe, 0x7FCC, kKeyExe}));
  EXPECT_EQ(CalcRow(4), std::string(17, ' ') + "1000") << CalcScreenText();
  EXPECT_EQ(CalcRow(6), std::string(19, ' ') + "12") << CalcScreenText();
  ASSERT_TRUE(CalcPress("0 ->"));
  ASSERT_TRUE(CalcPostCodes({0x7FCC, kKeyExe}));
  EXPECT_TRUE(CalcScreenHas("Argument ERROR")) << CalcScreenText();
}

TEST_F(Finance, SimpleInterestGraphAndItsTrace) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("F1"));
  ASSERT_TRUE(EnterAll({"90", "7", "1000"}));
  ASSERT_TRUE(CalcPress("F1 F6"));
  EXPECT_TRUE(MatchesGolden(Golden("fin_simple_graph.txt"), CalcScreenPicture()));
  // F1 traces from PV; LEFT from the first point wraps to the last.
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_NE(CalcScreenPicture().find('#'), std::string::npos);
  EXPECT_TRUE(MatchesGolden(Golden("fin_simple_trace_pv.txt"), CalcScreenPicture()));
  ASSERT_TRUE(CalcPress("LEFT"));
  EXPECT_TRUE(MatchesGolden(Golden("fin_simple_trace_sfv.txt"), CalcScreenPicture()));
  // EXIT ends the trace and the graph: the list again.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Simple Interest:365") << CalcScreenText();
}

TEST_F(Finance, GraphsRefuseWhatTheyCannotDraw) {
  ASSERT_TRUE(Open());
  // Compound interest with n = 0: Range ERROR at once.
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_TRUE(EnterAll({"0", "5", "1000", "-100", "0"}));
  ASSERT_TRUE(CalcPress("F3 F6"));
  EXPECT_TRUE(CalcScreenHas("Range ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:End") << CalcScreenText();
  // Amortisation over 10000 payments: Ma ERROR.
  ASSERT_TRUE(CalcPress("UP UP UP UP UP UP"));
  ASSERT_TRUE(Enter("10000"));
  ASSERT_TRUE(CalcPress("F6"));
  ASSERT_TRUE(EnterAll({"1", "1"}));
  ASSERT_TRUE(CalcPress("F1 F6"));
  EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
}

TEST_F(Finance, CompoundGraphOfAHugeTermEndsAtOnce) {
  // 1E99 payments: one line per dot column, not one per payment (the
  // harness's wait would run out long before).
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("F2 1 EXP 9 9 EXE 5 EXE DOWN (-) 1 0 0 EXE 0 EXE"));
  ASSERT_TRUE(CalcPress("F3"));
  EXPECT_EQ(CalcRow(2).substr(0, 4), "PV =") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6", 5000));
  EXPECT_NE(CalcRow(1).substr(0, 8), "Compound") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:End") << CalcScreenText();
}

}  // namespace

// The trace's read-out reads whole at every point of every graph: the
// cursor never crosses it. Each read-out row is a label, '=' and a number.
TEST_F(Finance, TraceReadOutsReadWholeAtEveryPoint) {
  // List 1 for the cash flow, typed in RUN-MAT.
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress("SHIFT * (-) 1 0 0 0 , 5 0 0 , 5 0 0 , 5 0 0 SHIFT / -> SHIFT 1 1 EXE MENU"));
  ASSERT_TRUE(Open());
  struct Graph {
    const char *name;
    const char *open;
    std::initializer_list<const char *> values;
    const char *draw;
    int points;  // RIGHT presses that visit every point
  } graphs[] = {
      {"simple interest", "F1", {"90", "7", "1000"}, "F1 F6", 3},
      {"compound interest", "F2", {"12", "5", "1000", "-100", "0"}, "F3 F6", 13},
      {"cash flow", "F3", {"10"}, "F1 F6", 4},
      {"amortization", "F4", {"1", "1", "12", "12", "1000", "-100"}, "F1 F6", 12},
  };
  // A read-out field: up to five label characters, '=', a number.
  const auto whole = [](const std::string &s) {
    const size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 >= s.size()) return false;
    for (size_t i = eq + 1; i < s.size(); ++i)
      if (std::string("0123456789.-E").find(s[i]) == std::string::npos) return false;
    return true;
  };
  for (const Graph &g : graphs) {
    SCOPED_TRACE(g.name);
    ASSERT_TRUE(CalcPress(g.open));
    ASSERT_TRUE(EnterAll(g.values));
    ASSERT_TRUE(CalcPress(std::string(g.draw) + " F1"));
    for (int k = 0; k <= g.points; ++k) {
      SCOPED_TRACE(k);
      const std::string left = gapp::MiniCell(1, 8);
      EXPECT_TRUE(whole(left)) << left << "\n" << CalcScreenPicture();
      ASSERT_TRUE(CalcPress("RIGHT"));
    }
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
    ASSERT_EQ(CalcRow(1), "Financial(1/2)") << CalcScreenText();
  }
}

// Every graph labels its axes "CASH" and "TIME" while SET UP's Label is on
// (FINANCE's own list has the row); with Label off (a fresh calculator's)
// none does.
TEST_F(Finance, EveryGraphLabelsItsAxesByTheLabelSetting) {
  // List 1 for the cash flow, typed in RUN-MAT.
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress("SHIFT * (-) 1 0 0 0 , 5 0 0 , 5 0 0 , 5 0 0 SHIFT / -> SHIFT 1 1 EXE MENU"));
  ASSERT_TRUE(Open());
  struct Graph {
    const char *name;
    const char *open;                           // from the first menu page
    std::initializer_list<const char *> values;  // typed into the list
    const char *draw;                           // a result, then its graph
  } graphs[] = {
      {"simple interest", "F1", {"90", "7", "1000"}, "F1 F6"},
      {"compound interest", "F2", {"12", "5", "1000", "-100", "0"}, "F3 F6"},
      {"cash flow", "F3", {"10"}, "F1 F6"},
      {"amortization", "F4", {"1", "1", "12", "12", "1000", "-100"}, "F1 F6"},
  };
  for (const bool on : {false, true}) {
    if (on) {
      // SET UP from the menu page: Label, F1 (On).
      ASSERT_TRUE(CalcPress("SHIFT MENU DOWN DOWN"));
      ASSERT_EQ(CalcRow(3), "Label       :Off") << CalcScreenText();
      ASSERT_TRUE(CalcPress("F1"));
      ASSERT_EQ(CalcRow(3), "Label       :On") << CalcScreenText();
      ASSERT_TRUE(CalcPress("EXIT"));
    }
    for (const Graph &g : graphs) {
      SCOPED_TRACE(std::string(g.name) + (on ? ", Label On" : ", Label Off"));
      ASSERT_TRUE(CalcPress(g.open));
      ASSERT_TRUE(EnterAll(g.values));
      ASSERT_TRUE(CalcPress(g.draw));
      EXPECT_EQ(gapp::MiniText(5, 17, 30), on ? "CASH" : "") << CalcScreenPicture();
      EXPECT_EQ(gapp::MiniText(107, 43), on ? "TIME" : "");
      // The labels stay while the trace runs.
      ASSERT_TRUE(CalcPress("F1"));
      EXPECT_EQ(gapp::MiniText(5, 17, 30), on ? "CASH" : "");
      ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
      ASSERT_EQ(CalcRow(1), "Financial(1/2)") << CalcScreenText();
    }
  }
}

// SHIFT F3 opens the View Window from a menu page and from a sub-application's
// list; EXIT comes back to the screen as it was, the typed values kept.
TEST_F(Finance, ViewWindowFromTheMenuAndAList) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcRow(1), "View Window") << CalcScreenText();
  ASSERT_TRUE(CalcPress("DOWN 1 0 EXE EXIT"));
  EXPECT_EQ(CalcRow(1), "Financial(1/2)") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F1"));
  ASSERT_TRUE(EnterAll({"90"}));
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcRow(1), "View Window") << CalcScreenText();
  EXPECT_EQ(CalcRow(3), " max  :10");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Simple Interest:365") << CalcScreenText();
  EXPECT_EQ(CalcRow(2), "n  =90");
}

// A negative value of 15 digits fills the edit line behind "FV =" and the
// cursor after it needs one more column, so the line opens scrolled by one
// and its sign is out of view. The first LEFT puts the cursor on the last
// digit, where the whole value fits again: the line shows it from its sign.
TEST_F(Finance, AnEditedValueShowsItsSignOnceTheCursorMovesLeft) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN DOWN"));
  ASSERT_TRUE(Enter("-23.4968007830422"));
  ASSERT_TRUE(CalcPress("UP"));
  ASSERT_EQ(Highlighted(), 6) << CalcScreenText();
  ASSERT_TRUE(CalcPress("RIGHT"));
  const std::string whole = "FV =\xE2\x88\x92" "23.4968007830422";
  int col = 0, row = 0;
  // Each LEFT from the end: the row reads the whole value, the cursor on
  // the character it moved onto (the sign after the 17th; more stay there).
  for (int left = 1; left <= 18; ++left) {
    ASSERT_TRUE(CalcPress("LEFT"));
    EXPECT_EQ(CalcRow(6), whole) << left << " LEFT\n" << CalcScreenText();
    ASSERT_TRUE(CalcCursor(&col, &row));
    EXPECT_EQ(col, left <= 17 ? 22 - left : 5) << left << " LEFT";
    EXPECT_EQ(row, 6);
  }
  // EXE keeps the value.
  ASSERT_TRUE(CalcPress("EXE UP"));
  EXPECT_EQ(CalcRow(6).substr(0, 10), "FV =\xE2\x88\x92" "23.") << CalcScreenText();
}
