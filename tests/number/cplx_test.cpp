/*
 * Checks the complex routines on pairs of decimal reals: P parses both parts from text, each
 * routine writes into a caller's pair, and ShowP turns the result into one "(re,im)" string to
 * compare against the table. Errors show in that text in place of a number, as in "(E3,E3)" for
 * division by zero. The last test runs the in-place pair routines on unpacked working values;
 * there, results come back as return codes and the first operand is overwritten.
 */
#include "number/cplx.h"

#include <gtest/gtest.h>

#include <string>

#include "number/bcd.h"
#include "number/realop.h"
#include "numparse_testutil.h"

using numtest::R;
using numtest::Show;

namespace {

// Parts use R's text syntax, so "1a2" gives the fraction that ShowP later prints as "1/2".
CplxPair P(const char *re, const char *im) { return CplxPair{R(re), R(im)}; }

// One string holds both parts, so a single EXPECT_EQ covers the real and imaginary parts, and its
// failure message names the operands.
std::string ShowP(const CplxPair &p) { return "(" + Show(p.re) + "," + Show(p.im) + ")"; }

using Fn2 = CplxPair *(*)(const CplxPair *, const CplxPair *, CplxPair *);
using Fn1 = CplxPair *(*)(const CplxPair *, CplxPair *);

// Each row names the routine through Fn2. For example, (1+2i)(3-i) = 3 - i + 6i - 2i² = 5+5i.
// (1+2i)/(3-i) multiplies by (3+i) over 10 to give (1+7i)/10: CplxDiv prints (0.1,0.7) and
// CplxDivToFrac prints (1/10,7/10).
TEST(CplxBinary, ExactResults) {
  struct Case {
    Fn2 fn;
    CplxPair a, b;
    const char *want;
  } cases[] = {
      {CplxAdd, P("2", "3"), P("1", "-3"), "(3,0)"},
      {CplxSub, P("1a2", "1"), P("1a3", "1"), "(1/6,0)"},
      {CplxMul, P("1", "2"), P("3", "-1"), "(5,5)"},
      {CplxMul, P("0", "1"), P("0", "1"), "(-1,0)"},
      {CplxMul, P("1a2", "1a3"), P("2", "3"), "(0,2_1/6)"},
      {CplxDiv, P("1", "2"), P("3", "-1"), "(0.1,0.7)"},
      {CplxDiv, P("1", "1"), P("1", "-1"), "(0,1)"},
      {CplxDiv, P("4", "2"), P("2", "0"), "(2,1)"},
      {CplxDiv, P("4", "2"), P("0", "2"), "(1,-2)"},
      {CplxDiv, P("1", "0"), P("0", "0"), "(E3,E3)"},
      {CplxDivToFrac, P("1", "2"), P("3", "-1"), "(1/10,7/10)"},
      {CplxDivToFrac, P("1", "0"), P("3", "0"), "(1/3,0)"},
      {CplxDivToFrac, P("1", "1"), P("1a2", "1a3"), "(2_4/13,6/13)"},
      {CplxPow, P("0", "1"), P("2", "0"), "(-1,0)"},
      {CplxPow, P("0", "2"), P("3", "0"), "(0,-8)"},
      {CplxPow, P("0", "2"), P("-1", "0"), "(0,-0.5)"},
      {CplxPow, P("0", "1"), P("4", "0"), "(1,0)"},
      {CplxPow, P("0", "0"), P("1", "1"), "(0,0)"},
      {CplxPow, P("0", "0"), P("0", "1"), "(E3,0)"},
      {CplxPow, P("5", "7"), P("0", "0"), "(1,0)"},
      {CplxPow, P("5", "7"), P("1", "0"), "(5,7)"},
  };
  // The routine's returned pointer is dereferenced, so each routine must return the out pair it
  // was given.
  for (const auto &c : cases) {
    CplxPair out;
    EXPECT_EQ(ShowP(*c.fn(&c.a, &c.b, &out)), c.want) << ShowP(c.a) << " " << ShowP(c.b);
  }
}

// A whole power of a complex value with exact parts is the exact power
// wherever both its parts fit 15 digits (the references: exact integer and
// fraction arithmetic in Python, (a + bi) multiplied out n times).
TEST(CplxBinary, WholePowerOfExactPartsIsExact) {
  // The exponent is text and becomes a real pair at 566, with a zero imaginary part.
  struct Case {
    CplxPair z;
    const char *n;
    const char *want;
  } cases[] = {
      {P("3", "4"), "2", "(-7,24)"},
      {P("1", "2"), "2", "(-3,4)"},
      {P("5", "12"), "2", "(-119,120)"},
      {P("3", "4"), "3", "(-117,44)"},
      {P("2", "1"), "10", "(-237,-3116)"},
      {P("-1", "1"), "8", "(16,0)"},
      {P("-7", "-2"), "7", "(399301,-1007606)"},
      {P("999", "1"), "5", "(995000019980004,4980019999996)"},
      {P("1.5", "-0.5"), "2", "(2,-1.5)"},
      {P("0.03", "0.04"), "2", "(-0.0007,0.0024)"},
      {P("1.1", "0.1"), "12", "(1.531036316096,2.92029813504)"},
      {P("3E-40", "4E-40"), "2", "(-7e-80,2.4e-79)"},
  };
  // For example, (3+4i)^2 = 9 + 24i + 16i² = -7+24i. A rounded path would lose the low digits of
  // rows such as 999+i to the 5th.
  for (const Case &c : cases) {
    const CplxPair w = P(c.n, "0");
    CplxPair out;
    CplxPow(&c.z, &w, &out);
    EXPECT_EQ(ShowP(out), c.want) << ShowP(c.z) << "^" << c.n;
  }
}

// (1+0i)/(0.3+0.4i) multiplies by (0.3-0.4i) over 0.25 to give 1.2-1.6i.
TEST(CplxBinary, DivisionThroughTheWorkingForm) {
  // Non-exact parts go through the extended-form quotient.
  struct Case {
    CplxPair a, b;
    const char *want;
  } cases[] = {
      {P("1.5", "2.5"), P("0.5", "-0.5"), "(-1,4)"},
      {P("1", "0"), P("0.3", "0.4"), "(1.2,-1.6)"},
      {P("1e99", "1e99"), P("1e-99", "1e-99"), "E3"},
      {P("1e-99", "1e-99"), P("1e99", "2e99"), "(0,0)"},
      {P("3e50", "4e50"), P("3e50", "-4e50"), "(-0.28,0.96)"},
      {P("2.2", "0"), P("1.1", "1.1"), "(1,-1)"},
  };
  for (const auto &c : cases) {
    CplxPair out;
    const std::string got = ShowP(*CplxDiv(&c.a, &c.b, &out));
    // For the overflow row, only the start "(E3" is compared, so only the real part's error is
    // fixed and the imaginary text may be anything.
    if (std::string(c.want) == "E3") EXPECT_EQ(got.substr(0, 3), "(E3") << got;
    else EXPECT_EQ(got, c.want) << ShowP(c.a) << " / " << ShowP(c.b);
  }
}

// The square-root rows are exact where the root is whole: (1-2i)^2 = 1 - 4i - 4 = -3-4i, so the
// root of -3-4i is (1,-2).
TEST(CplxUnary, ExactResults) {
  struct Case {
    Fn1 fn;
    CplxPair z;
    const char *want;
  } cases[] = {
      {CplxSqrt, P("-4", "0"), "(0,2)"},
      {CplxSqrt, P("4", "0"), "(2,0)"},
      {CplxSqrt, P("0", "2"), "(1,1)"},
      {CplxSqrt, P("0", "-2"), "(1,-1)"},
      {CplxSqrt, P("-3", "-4"), "(1,-2)"},
      {CplxSqrt, P("3", "4"), "(2,1)"},
      {CplxSqrt, P("-3", "4"), "(1,2)"},
      {CplxSqrt, P("1", "1"), "(1.09868411346781,0.455089860562227)"},
      {CplxSqrt, P("-1", "1"), "(0.455089860562227,1.09868411346781)"},
      {CplxSqrt, P("1e99", "1e99"), "(3.47434422760116e49,1.43912049942507e49)"},
      {CplxSqrt, P("1e-99", "-1e-99"), "(3.47434422760116e-50,-1.43912049942507e-50)"},
      {CplxLn, P("-1", "0"), "(0,3.1415926535898)"},
      {CplxLn, P("1", "0"), "(0,0)"},
      {CplxLn, P("0", "1"), "(0,1.5707963267949)"},
      {CplxLn, P("0", "0"), "(E3,0)"},
      {CplxExp, P("0", "0"), "(1,0)"},
      {CplxLog10, P("100", "0"), "(2,0)"},
      {CplxAbs, P("3", "4"), "(5,0)"},
      {CplxAbs, P("-3", "0"), "(3,0)"},
      {CplxAbs, P("0", "-1a2"), "(1/2,0)"},
      {CplxAbs, P("1", "1"), "(1.4142135623731,0)"},
      {CplxNeg, P("1a2", "-2"), "(-1/2,2)"},
      {CplxIntg, P("-1.5", "2.5"), "(-2,2)"},
      {CplxInt, P("-1.5", "2.5"), "(-1,2)"},
      {CplxFrac, P("-1.5", "2.5"), "(-0.5,0.5)"},
  };
  for (const auto &c : cases) {
    CplxPair out;
    EXPECT_EQ(ShowP(*c.fn(&c.z, &out)), c.want) << ShowP(c.z);
  }
}

// Arg's third argument changes the scale of the angle: -1 gives 180 with 0, and i gives 100 with
// 2. Rounding to 11 decimals is refused, with the error in both parts.
TEST(CplxUnary, ArgumentRoundingAndShift) {
  CplxPair out;
  const CplxPair m1 = P("-1", "0"), i = P("0", "1"), z = P("1.234", "-5.678");
  EXPECT_EQ(ShowP(*CplxArg(&m1, &out, 0)), "(180,0)");
  EXPECT_EQ(ShowP(*CplxArg(&i, &out, 2)), "(100,0)");
  EXPECT_EQ(ShowP(*CplxRoundDecimals(&z, &out, 1)), "(1.2,-5.7)");
  EXPECT_EQ(ShowP(*CplxRoundDecimals(&z, &out, 11)), "(E8,E8)");
  // sqrt(z^2 + 1) and sqrt(z^2 - 1).
  const CplxPair three = P("3", "0"), i2 = P("0", "2");
  // The shift's sign picks the square's offset: sqrt(3² - 1) = sqrt(8) ≈ 2.828, and (2i)² + 1 = -3
  // gives a root of 1.732i. A shift of 2 is refused.
  EXPECT_EQ(ShowP(*CplxSqrtOfSquareShift(&three, &out, -1)), "(2.82842712474619,0)");
  EXPECT_EQ(ShowP(*CplxSqrtOfSquareShift(&i2, &out, 1)), "(0,1.73205080756888)");
  EXPECT_EQ(ShowP(*CplxSqrtOfSquareShift(&three, &out, 2)), "(E3,0)");
  // Relations give a real 1 or 0.
  BcdReal r;
  const CplxPair a = P("1", "2"), b = P("1", "2"), c = P("1", "3");
  EXPECT_EQ(Show(*CplxRelEqual(&a, &b, &r)), "1");
  EXPECT_EQ(Show(*CplxRelEqual(&a, &c, &r)), "0");
  EXPECT_EQ(Show(*CplxRelNotEqual(&a, &c, &r)), "1");
  EXPECT_EQ(Show(*CplxRelNotEqual(&a, &b, &r)), "0");
}

// load unpacks each part with RealUnpack, and show packs into zeroed reals. Each Bcd routine
// leaves its result in a and returns 0 or an error code.
TEST(CplxWork, PairRoutines) {
  BcdWork a[2], b[2];
  auto load = [](BcdWork w[2], const char *re, const char *im) {
    const BcdReal x = R(re), y = R(im);
    RealUnpack(&x, &w[0]);
    RealUnpack(&y, &w[1]);
  };
  auto show = [](const BcdWork w[2]) {
    BcdReal x, y;
    RealSetZero(&x);
    RealSetZero(&y);
    RealPack(&w[0], &x);
    RealPack(&w[1], &y);
    return "(" + Show(x) + "," + Show(y) + ")";
  };
  load(a, "1", "2");
  load(b, "3", "-1");
  EXPECT_EQ(BcdCplxMul(a, b), 0);
  EXPECT_EQ(show(a), "(5,5)");
  load(a, "1", "2");
  EXPECT_EQ(BcdCplxDiv(a, b), 0);
  EXPECT_EQ(show(a), "(0.1,0.7)");
  load(a, "3", "4");
  EXPECT_EQ(BcdCplxAbs(a), 0);
  EXPECT_EQ(show(a), "(5,0)");
  load(a, "-4", "0");
  // With 1 as the second argument, the root refuses -4 and 2+i with code 17 but takes 9. With 2,
  // -4 gives (0,2).
  EXPECT_EQ(BcdCplxRoot(a, 1), 17);
  load(a, "-4", "0");
  EXPECT_EQ(BcdCplxRoot(a, 2), 0);
  EXPECT_EQ(show(a), "(0,2)");
  load(a, "2", "1");
  EXPECT_EQ(BcdCplxRoot(a, 1), 17);
  load(a, "9", "0");
  EXPECT_EQ(BcdCplxRoot(a, 1), 0);
  EXPECT_EQ(show(a), "(3,0)");
  // An error part of b is copied into a's real part.
  load(a, "1", "1");
  BcdMakeError(9, &b[1]);
  EXPECT_EQ(BcdCplxDiv(a, b), 9);
  EXPECT_EQ(BcdErrorCode(&a[0]), 9);
}

}  // namespace
