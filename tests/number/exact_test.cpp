// Exact decimals: sums and products keep every digit across any spread of
// exponents, the rounding to 15 digits is half away from zero within the
// stored range, and a result that does not fit is marked, never wrong.
#include "number/exact.h"

#include <gtest/gtest.h>

#include <string>

#include "number/realop.h"
#include "numparse_testutil.h"

using numtest::R;
using numtest::Show;

namespace {

NumExact Of(const char *text) {
  NumExact x;
  u64 den = 0;
  const BcdReal r = R(text);
  EXPECT_EQ(NumExactFromReal(&r, &x, &den), 1) << text;
  EXPECT_EQ(den, 1u) << text;
  return x;
}

std::string Rounded(const NumExact &x) {
  BcdReal r;
  if (!NumExactToReal(&x, &r)) return "out";
  return Show(r);
}

// Differences of large terms keep the small remainder, and cancel to an
// exact 0 where the terms are equal.
TEST(NumExact, SumsAndProductsKeepEveryDigit) {
  const NumExact big = Of("1E90"), small = Of("3E-90");
  EXPECT_EQ(Rounded(NumExactMinus(NumExactPlus(big, small), big)), Rounded(small));
  // (1 + 1E-14)^2 - 1 - 2E-14 = 1E-28.
  const NumExact x = Of("1.00000000000001");
  const NumExact rest = NumExactMinus(NumExactMinus(NumExactTimes(x, x), Of("1")), Of("2E-14"));
  EXPECT_EQ(Rounded(rest), Show(R("1E-28")));
  // 0.1 x 3 - 0.3 is exactly 0; the discriminant of (x - 1.0000001)^2.
  const NumExact zero = NumExactMinus(NumExactTimes(Of("0.1"), Of("3")), Of("0.3"));
  EXPECT_EQ(NumExactSign(&zero), 0);
  const NumExact p = Of("-2.0000002"), q = Of("1.00000020000001");
  NumExact four;
  NumExactSetInt(4, &four);
  const NumExact disc = NumExactMinus(NumExactTimes(p, p), NumExactTimes(four, q));
  EXPECT_EQ(NumExactSign(&disc), 0);
  // The same with q one unit of its last digit larger: negative.
  const NumExact disc2 = NumExactMinus(NumExactTimes(p, p), NumExactTimes(four, Of("1.00000020000002")));
  EXPECT_EQ(NumExactSign(&disc2), -1);
  EXPECT_EQ(Rounded(disc2), Show(R("-4E-14")));
}

TEST(NumExact, FractionsComeWithTheirDenominator) {
  NumExact x;
  u64 den = 0;
  BcdReal third;
  RealSetZero(&third);
  const BcdReal one = R("1"), three = R("3");
  RealDivToFrac(&one, &three, &third);
  ASSERT_EQ(NumExactFromReal(&third, &x, &den), 1);
  EXPECT_EQ(den, 3u);
  EXPECT_EQ(Rounded(x), "1");
  const BcdReal err = R("1E100");
  EXPECT_EQ(NumExactFromReal(&err, &x, &den), 0);
}

// Half a unit of the 15th digit rounds away from zero; results outside the
// stored range are refused.
TEST(NumExact, RoundsToFifteenDigitsWithinTheRange) {
  struct Case {
    const char *a, *b;  // a + b
    const char *want;
  } cases[] = {
      {"1.23456789012345", "5E-15", "1.23456789012346"},
      {"-1.23456789012345", "-5E-15", "-1.23456789012346"},
      {"1.23456789012345", "4.99999999999999E-15", "1.23456789012345"},
      {"9.99999999999999", "5E-15", "10"},
      {"9.99999999999999E99", "5E85", "out"},
      {"1E-99", "-1E-99", "0"},
      {"1.5E-99", "-1E-99", "out"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Rounded(NumExactPlus(Of(c.a), Of(c.b))), c.want == std::string("out") ? "out" : Show(R(c.want)))
        << c.a << " + " << c.b;
}

TEST(NumExact, QuotientToSeventeenDigits) {
  NumExact q;
  const NumExact one = Of("1"), three = Of("3"), two = Of("2");
  NumExactDivApprox(&two, &three, &q);
  EXPECT_EQ(Rounded(q), Show(R("0.666666666666667")));
  // 17 digits: 3 x (1/3) is 1 less a unit of the 17th digit at most.
  NumExactDivApprox(&one, &three, &q);
  const NumExact back = NumExactMinus(NumExactTimes(q, three), one);
  EXPECT_LE(NumExactSign(&back), 0);
  EXPECT_EQ(Rounded(NumExactTimes(q, three)), "1");
  NumExact zero;
  NumExactSetInt(0, &zero);
  NumExactDivApprox(&one, &zero, &q);
  EXPECT_EQ(q.spilled, 1);
}

// A value cut to its leading digits keeps exactly those (toward zero),
// wherever the cut falls in its limbs, and is itself where it has no more.
TEST(NumExact, CutKeepsTheLeadingDigits) {
  const NumExact wide = NumExactPlus(Of("1"), Of("1E-40"));
  const NumExact big = NumExactTimes(-1, NumExactPlus(Of("1.23456789012345E20"), Of("6.78901234567891")));
  const NumExact ten = NumExactPlus(Of("1234567890"), Of("0.123456789"));
  const struct {
    const NumExact *x;
    u32 digits;
    NumExact want;
  } cases[] = {
      {&wide, 20, Of("1")},
      {&wide, 41, wide},
      {&wide, 100, wide},
      {&big, 10, Of("-1.23456789E20")},
      {&big, 25, NumExactTimes(-1, NumExactPlus(Of("1.23456789012345E20"), Of("6.789")))},
      {&big, 34, NumExactTimes(-1, NumExactPlus(Of("1.23456789012345E20"), Of("6.7890123456789")))},
      {&big, 35, big},
      {&ten, 3, Of("1.23E9")},
      {&ten, 10, Of("1234567890")},
      {&ten, 12, Of("1234567890.12")},
      {&ten, 19, ten},
  };
  for (const auto &c : cases) {
    const NumExact got = NumExactCut(*c.x, c.digits);
    const NumExact diff = NumExactMinus(got, c.want);
    EXPECT_EQ(got.spilled, 0);
    EXPECT_EQ(NumExactSign(&diff), 0) << Rounded(*c.x) << " cut to " << c.digits << ": " << Rounded(got);
  }
}

// A sum 2,000 places wide does not fit: the result, and all computed from
// it, is marked spilled.
// A quotient is rounded to its nearest 15-digit decimal even where its
// divisor has more digits than the division keeps: (d + 1E-14) / d with
// d = 2.000000000000004991 is 1.0000000000000049999..., which rounds to 1,
// not up; an exact tie goes away from zero.
TEST(NumExact, QuotientsRoundToTheNearestDecimal) {
  const NumExact d = NumExactPlus(Of("2"), Of("4.991E-15"));
  const NumExact above = NumExactPlus(d, Of("1E-14"));
  const NumExact tie = NumExactPlus(Of("1"), Of("5E-15"));  // 1.000000000000005
  struct Case {
    NumExact num;
    const char *want;
  } cases[] = {
      {above, "1"},
      {NumExactTimes(-1, above), "-1"},
      {NumExactTimes(d, tie), "1.00000000000001"},
      {NumExactTimes(-1, NumExactTimes(d, tie)), "-1.00000000000001"},
      {NumExactTimes(d, Of("3.14159265358979")), "3.14159265358979"},
  };
  for (const Case &c : cases) EXPECT_EQ(Show(NumExactRatioToReal(c.num, d, 0)), Show(R(c.want))) << c.want;
}

// A quotient of exact decimals in lowest terms, its powers of ten moved to
// one side; one too wide to reduce is left as it is. Whole numbers at any
// exponent are told from those with decimal places.
TEST(NumExact, QuotientsReduceToLowestTerms) {
  struct Case {
    const char *num, *den;
    int reduced;
    const char *n, *d;
  } cases[] = {
      {"6", "4", 1, "3", "2"},          {"0.5", "1", 1, "1", "2"},     {"-0.25", "7.5", 1, "-1", "30"},
      {"1E20", "3E18", 1, "100", "3"},  {"0", "7", 1, "0", "1"},      {"1E50", "3", 0, "1E50", "3"},
  };
  for (const Case &c : cases) {
    NumExact n = Of(c.num), d = Of(c.den);
    EXPECT_EQ(NumExactReduce(&n, &d), c.reduced) << c.num << "/" << c.den;
    EXPECT_EQ(Rounded(n), Show(R(c.n))) << c.num << "/" << c.den;
    EXPECT_EQ(Rounded(d), Show(R(c.d))) << c.num << "/" << c.den;
  }
  for (const char *whole : {"0", "120", "1E20", "-7"}) EXPECT_TRUE(NumExactIsWhole(Of(whole))) << whole;
  for (const char *part : {"2.5", "1E-20", "-123456.789"}) EXPECT_FALSE(NumExactIsWhole(Of(part))) << part;
}

TEST(NumExact, TooWideIsMarkedNotWrong) {
  NumExact huge = Of("1E99"), tiny = Of("1E-99");
  for (int i = 0; i < 4; ++i) {
    huge = NumExactTimes(huge, huge);
    tiny = NumExactTimes(tiny, tiny);
  }
  EXPECT_EQ(huge.spilled, 0);
  const NumExact wide = NumExactPlus(huge, tiny);
  EXPECT_EQ(wide.spilled, 1);
  EXPECT_EQ(NumExactTimes(wide, Of("2")).spilled, 1);
  EXPECT_EQ(Rounded(wide), "out");
  EXPECT_EQ(NumExactSign(&wide), 0);
}

}  // namespace
