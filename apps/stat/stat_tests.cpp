// Hypothesis test kernels over the distribution kernels, in the number
// core's 15-digit arithmetic. Overflow guards are part of each formula: a
// statistic that would overflow ends the test with Ma ERROR.
#include "apps/stat/stat_tests.h"

#include <vector>

#include "apps/stat/stat_data.h"
#include "apps/stat/stat_dist.h"
#include "apps/stat/stat_error.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/real_value.h"
#include "number/value.h"

using namespace realvalue;

namespace {

// Every value written to a result record passes through RealNormalize here.
void Store(const R &v, R *field) { RealNormalize(&v, field); }
R NegLimit() { return Constant<RealSetNegLimit>(); }
R Max() { return Constant<RealSetMax>(); }
// Upper end of the chi-square tail integrated in StatChiSquareTest.
R Big11() { return Num("1e11"); }
// Bound on s1/s2 in the F test, checked before that ratio is squared into the statistic.
R RootLimit() { return Num("9.99499875e49"); }
u32 CodeOf(const R &v) { return RealErrorCode(&v); }
// Maps any error value to Ma ERROR, so the caller loses which error it was; a normal value gives
// 0.
u32 ErrMa(const R &v) { return IsErr(v) ? kErrMa : 0; }

// Standard normal, Student-t, chi-square and F probabilities of [lo, up].
u32 Normal(const R &lo, const R &up, R *p) {
  // Mode 0 with mu 0 and sigma 1. The probability is copied to p even when StatNormCd returns an
  // error code, so callers must test the code first.
  StatNormRec n{};
  n.lower = lo, n.upper = up, n.sigma = One(), n.mu = Zero();
  const u32 e = StatNormCd(0, &n);
  *p = n.cd;
  return e;
}
u32 Student(const R &lo, const R &up, const R &df, R *p) {
  StatTRec t{};
  t.lower = lo, t.upper = up, t.df = df;
  const u32 e = StatTCd(0, &t);
  *p = t.cd;
  return e;
}
u32 ChiSquare(const R &lo, const R &up, const R &df, R *p) {
  StatChiRec c{};
  c.lower = lo, c.upper = up, c.df = df;
  const u32 e = StatChiCd(0, &c);
  *p = c.cd;
  return e;
}
u32 FDist(const R &lo, const R &up, const R &ndf, const R &ddf, R *p) {
  StatFRec f{};
  f.lower = lo, f.upper = up, f.ndf = ndf, f.ddf = ddf;
  const u32 e = StatFCd(0, &f);
  *p = f.cd;
  return e;
}

// The statistic (estimate - hypothesis) / standard error, divided first
// when the error is at least 1 so that large values do not overflow.
u32 Quotient(const R &est, const R &hyp, const R &se, R *out) {
  *out = Ge(se, One()).Holds() ? Sub(Div(est, se), Div(hyp, se)) : Div(Sub(est, hyp), se);
  // An error value in the quotient is reported as Ma ERROR, though *out still holds that error
  // value.
  return ErrMa(*out);
}

u32 TwoTermRoot(const R &a, const R &b, R *out) { return StatTwoTermRoot(&a, &b, out); }

// p of a Z statistic from the tails themselves: both tails as twice the
// upper one of |z|. 1 minus the central area (or minus the lower part)
// would keep only the digits of the rounding where p is small.
u32 NormalP(i32 cond, const R &z, R *p) {
  // Two-sided: z = -2.5 and z = 2.5 both give twice the upper tail of 2.5.
  if (cond == kStatCondNotEqual) {
    R q;
    if (u32 e = Normal(Abs(z), Limit(), &q)) return e;
    *p = Mul(Two(), q);
    return 0;
  }
  // Any condition other than less or not-equal falls to the upper tail from z to Limit().
  return cond == kStatCondLess ? Normal(NegLimit(), z, p) : Normal(z, Limit(), p);
}

// p of a t statistic. Both tails are taken as twice the upper one: 1 minus
// the central area would lose the digits of a small p.
u32 StudentP(i32 cond, const R &t, const R &df, R *p) {
  if (cond == kStatCondNotEqual) {
    R q;
    if (u32 e = Student(Abs(t), Limit(), df, &q)) return e;
    *p = Mul(Two(), q);
    return 0;
  }
  return cond == kStatCondLess ? Student(NegLimit(), t, df, p) : Student(t, Limit(), df, p);
}

// Stores the statistic and its p after checking p as a probability.
u32 FinishTest(const R &stat, const R &p, R *statOut, R *pOut) {
  // p is checked before either field is written, so a failing check leaves both record fields as
  // they were.
  if (u32 e = StatCheckProb(&p)) return e;
  Store(stat, statOut);
  Store(p, pOut);
  return 0;
}

// One sample's n, mean and deviation from its list (list mode).
u32 ReadSample(u32 list, u32 freq, R *n, R *mean, R *sx) { return StatReadDataList(n, list, freq, mean, sx); }

}  // namespace

u32 StatOneSampleZTest(u32 mode, StatOneSampleZRec *r) {
  // Sigma is checked before any data is read, in both modes.
  if (u32 e = StatCheckPositive(&r->sigma)) return e;
  R n = r->n, mean = r->mean, sx = Zero();
  // Only mode 1 reads the list. In that mode n is taken as read, without the positive-integer
  // check the entered n gets. sx stays 0 outside mode 1.
  if (mode == 1) {
    if (u32 e = ReadSample(r->list, r->freq, &n, &mean, &sx)) return e;
  } else if (u32 e = StatCheckPosInt(&n)) {
    return e;
  }
  R z, p;
  // The standard error is sigma / sqrt(n), e.g. sigma 2 and n 16 give 0.5.
  if (u32 e = Quotient(mean, r->mu0, Div(r->sigma, Sqrt(n)), &z)) return e;
  if (u32 e = NormalP(r->cond, z, &p)) return e;
  if (u32 e = FinishTest(z, p, &r->z, &r->p)) return e;
  // Sample statistics reach the record only after the test has fully succeeded.
  StatStoreOneSample(r, mean, sx, n);
  return 0;
}

u32 StatTwoSampleZTest(u32 mode, StatTwoSampleZRec *r) {
  if (u32 e = StatCheckPositive(&r->sigma1)) return e;
  if (u32 e = StatCheckPositive(&r->sigma2)) return e;
  R n1 = r->n1, n2 = r->n2, m1 = r->mean1, m2 = r->mean2, s1 = Zero(), s2 = Zero();
  if (mode == 1) {
    if (u32 e = ReadSample(r->list1, r->freq1, &n1, &m1, &s1)) return e;
    if (u32 e = ReadSample(r->list2, r->freq2, &n2, &m2, &s2)) return e;
  } else {
    if (u32 e = StatCheckPosInt(&n1)) return e;
    if (u32 e = StatCheckPosInt(&n2)) return e;
  }
  R se, z, p;
  // Each sample's standard error, sigma / sqrt(n), is passed unsquared to StatTwoTermRoot, which
  // forms the combined error.
  if (u32 e = TwoTermRoot(Div(r->sigma1, Sqrt(n1)), Div(r->sigma2, Sqrt(n2)), &se)) return e;
  if (u32 e = Quotient(m1, m2, se, &z)) return e;
  if (u32 e = NormalP(r->cond, z, &p)) return e;
  if (u32 e = FinishTest(z, p, &r->z, &r->p)) return e;
  StatStoreTwoSamples(r, m1, m2, s1, s2, n1, n2);
  return 0;
}

u32 StatOnePropZTest(u32, StatOnePropZRec *r) {
  const R p0 = r->p0, one = One(), lim = Limit();
  if (u32 e = CodeOf(p0)) return e;
  // p0 must lie strictly inside (0, 1). 0 or 1 would make sqrt(p0) or sqrt(1 - p0) a zero divisor
  // below.
  if (Le(p0, Zero()).Holds() || Ge(p0, one).Holds()) return kErrMa;
  if (u32 e = StatCheckNonNegInt(&r->x)) return e;
  if (u32 e = StatCheckPosInt(&r->n)) return e;
  // A count of successes above the sample size is rejected.
  if (Gt(r->x, r->n).Holds()) return kErrMa;
  const R phat = Div(r->x, r->n);
  if (u32 e = StatCheckProb(&phat)) return e;
  const R t1 = Mul(Sqrt(r->n), Sub(phat, p0));
  // z = sqrt(n)(phat - p0) / sqrt(p0) / sqrt(1 - p0) is formed in two divisions. Before each, the
  // dividend must stay below divisor times Limit(). For p0 = 0.01 the first needs abs(t1) < 0.1
  // Limit(). A comparison that itself errs also gives Ma ERROR.
  if (Ge(Abs(t1), Mul(Sqrt(p0), lim)).HoldsOrError()) return kErrMa;
  const R t2 = Div(t1, Sqrt(p0));
  if (Ge(Abs(t2), Mul(Sqrt(Sub(one, p0)), lim)).HoldsOrError()) return kErrMa;
  const R z = Div(t2, Sqrt(Sub(one, p0)));
  if (IsErr(z)) return kErrMa;
  R p;
  if (u32 e = NormalP(r->cond, z, &p)) return e;
  if (u32 e = FinishTest(z, p, &r->z, &r->p)) return e;
  Store(phat, &r->phat);
  return 0;
}

u32 StatTwoPropZTest(u32, StatTwoPropZRec *r) {
  if (u32 e = StatCheckNonNegInt(&r->x1)) return e;
  if (u32 e = StatCheckPosInt(&r->n1)) return e;
  if (Gt(r->x1, r->n1).Holds()) return kErrMa;
  if (u32 e = StatCheckNonNegInt(&r->x2)) return e;
  if (u32 e = StatCheckPosInt(&r->n2)) return e;
  if (Gt(r->x2, r->n2).Holds()) return kErrMa;
  const R one = One();
  // Pooled proportion over both samples, e.g. x = 3, 5 and n = 10, 10 give 0.4.
  const R phat = Div(Add(r->x1, r->x2), Add(r->n1, r->n2));
  const R p1 = Div(r->x1, r->n1), p2 = Div(r->x2, r->n2);
  for (const R *v : {&phat, &p1, &p2})
    if (u32 e = StatCheckProb(v)) return e;
  // No successes, or no failures, in both samples leave no spread to test.
  const R var = Mul(Mul(phat, Sub(one, phat)), Add(Div(one, r->n1), Div(one, r->n2)));
  // x1 = x2 = 0 gives phat 0 and variance 0. That is rejected here rather than dividing by zero.
  if (Gt(var, Zero()).FailsOrError()) return kErrMa;
  const R z = Div(Sub(p1, p2), Sqrt(var));
  if (IsErr(z)) return kErrMa;
  R p;
  if (u32 e = NormalP(r->cond, z, &p)) return e;
  if (u32 e = FinishTest(z, p, &r->z, &r->p)) return e;
  // The two sample proportions and the pooled one are stored only after the test succeeded.
  Store(p1, &r->phat1);
  Store(p2, &r->phat2);
  Store(phat, &r->phat);
  return 0;
}

u32 StatOneSampleTTest(u32 mode, StatOneSampleTRec *r) {
  R n = r->n, mean = r->mean, sx = r->sx;
  // Unlike the Z test, sx comes from the list in mode 1 and is then checked positive in both
  // modes.
  if (mode == 1)
    if (u32 e = ReadSample(r->list, r->freq, &n, &mean, &sx)) return e;
  if (u32 e = StatCheckPositive(&sx)) return e;
  if (u32 e = StatCheckPosInt(&n)) return e;
  R t, p;
  if (u32 e = Quotient(mean, r->mu0, Div(sx, Sqrt(n)), &t)) return e;
  // Degrees of freedom are n - 1.
  if (u32 e = StudentP(r->cond, t, Sub(n, One()), &p)) return e;
  if (u32 e = FinishTest(t, p, &r->t, &r->p)) return e;
  StatStoreOneSample(r, mean, sx, n);
  return 0;
}

u32 StatTwoSampleTTest(u32 mode, StatTwoSampleTRec *r) {
  R n1 = r->n1, n2 = r->n2, m1 = r->mean1, m2 = r->mean2, s1 = r->sx1, s2 = r->sx2;
  const R one = One(), lim = Limit();
  if (u32 e = StatReadTwoSamples(mode, r->list1, r->freq1, r->list2, r->freq2, &n1, &m1, &s1, &n2, &m2, &s2))
    return e;
  // A sample of one is rejected. n - 1 is a divisor in the unpooled branch, and two such samples
  // would give a pooled df of 0.
  if (Eq(n1, one).Holds() || Eq(n2, one).Holds()) return kErrMa;
  R t, df, sp = Zero();
  if (r->pooled == 1) {
    df = Sub(Add(n1, n2), Two());
    // Each deviation is scaled by sqrt((n_i - 1) / df) before the two are combined into sp.
    const R a = Mul(s1, Sqrt(Div(Sub(n1, one), df))), b = Mul(s2, Sqrt(Div(Sub(n2, one), df)));
    if (u32 e = TwoTermRoot(a, b, &sp)) return e;
    R num;
    // The difference is divided by sp first, then by w = sqrt(1/n1 + 1/n2). The guard keeps the
    // second division below Limit().
    if (u32 e = Quotient(m1, m2, sp, &num)) return e;
    const R w = Sqrt(Add(Div(one, n1), Div(one, n2)));
    if (Gt(Abs(num), Mul(w, lim)).Holds()) return kErrMa;
    t = Div(num, w);
    if (IsErr(t)) return kErrMa;
    // sp is checked only after t is formed. A failure here still ends the test before anything is
    // stored.
    if (u32 e = StatCheckNonNeg(&sp)) return e;
  } else {
    const R a = Div(s1, Sqrt(n1)), b = Div(s2, Sqrt(n2));
    R se;
    if (u32 e = TwoTermRoot(a, b, &se)) return e;
    if (u32 e = Quotient(m1, m2, se, &t)) return e;
    // c = (a/se)^2. The degrees of freedom are 1 / (c^2/(n1 - 1) + (1 - c)^2/(n2 - 1)).
    const R c = Mul(Div(a, se), Div(a, se)), c1 = Sub(one, c);
    const R d = Add(Div(Mul(c, c), Sub(n1, one)), Div(Mul(c1, c1), Sub(n2, one)));
    // 1 > d * Limit() would make 1/d exceed Limit(). So would an error in the comparison.
    if (Gt(one, Mul(d, lim)).HoldsOrError()) return kErrMa;
    df = Div(one, d);
  }
  R p;
  if (u32 e = StudentP(r->cond, t, df, &p)) return e;
  if (u32 e = FinishTest(t, p, &r->t, &r->p)) return e;
  Store(df, &r->df);
  StatStoreTwoSamples(r, m1, m2, s1, s2, n1, n2);
  Store(sp, &r->sp);
  return 0;
}

u32 StatLinRegTTest(u32, StatLinRegTRec *r) {
  R n, xm, sx, ny, ym, sy;
  const R one = One(), zero = Zero();
  if (u32 e = StatReadDataList(&n, r->xList, r->freq, &xm, &sx)) return e;
  // At least three points are needed, so that df = n - 2 is positive.
  if (Le(n, Two()).Holds()) return kErrMa;
  // The sum of squared deviations is recovered from the sample deviation as sx^2 (n - 1).
  const R n1 = Sub(n, one), sxx = Mul(Mul(sx, sx), n1);
  if (u32 e = StatReadDataList(&ny, r->yList, r->freq, &ym, &sy)) return e;
  // The y list must hold as many weighted points as the x list, otherwise the result is a
  // dimension error.
  if (Eq(ny, n).FailsOrError()) return kErrDimension;
  const R syy = Mul(Mul(sy, sy), n1);
  R sxy;
  if (u32 e = StatSumCrossDev(r->xList, r->yList, r->freq, xm, ym, &sxy)) return e;
  // The slope sxy/sxx can overflow only when sxx < 1, so the guard is limited to that case.
  if (Lt(sxx, one).Holds() && Gt(Abs(sxy), Mul(sxx, Limit())).Holds()) return kErrMa;
  const R b = Div(sxy, sxx), a = Sub(ym, Mul(b, xm));
  // Correlation is sxy / ((n - 1) sx sy).
  R rr = Div(sxy, Mul(Mul(n1, sx), sy));
  const R df = Sub(n, Two());
  // On an exact line rounding may leave the residual sum or 1 - r^2 a
  // little below 0: both are 0 there.
  R rss = Sub(syy, Mul(b, sxy));
  if (Lt(rss, zero).Holds()) rss = zero;
  // Rounding can push r just past +-1. It is clamped to that range.
  if (Gt(rr, one).Holds()) rr = one;
  if (Lt(rr, Neg(one)).Holds()) rr = Neg(one);
  const R s = Sqrt(Div(rss, df)), r2 = Mul(rr, rr);
  // Any error value among the fitted quantities ends the test with that value's own code.
  for (const R *v : std::initializer_list<const R *>{&b, &a, &rr, &s, &r2})
    if (u32 e = CodeOf(*v)) return e;
  // t = r sqrt(df) / sqrt(1 - r^2).
  const R u = Mul(rr, Sqrt(df)), rest = Sub(one, r2);
  const R v = Sqrt(Lt(rest, zero).Holds() ? zero : rest);
  const bool negative = Lt(rr, zero).Holds();
  // A statistic beyond the range (an exact line) gives p from the largest
  // real and shows as the limit.
  const bool beyond = Ge(Abs(u), Mul(Limit(), v)).Holds();
  R t = beyond ? (negative ? Neg(Max()) : Max()) : Div(u, v);
  if (u32 e = CodeOf(t)) return e;
  R p;
  if (u32 e = StudentP(r->cond, t, df, &p)) return e;
  if (beyond) t = negative ? NegLimit() : Limit();
  if (u32 e = FinishTest(t, p, &r->t, &r->p)) return e;
  Store(df, &r->df);
  Store(a, &r->a);
  Store(b, &r->b);
  Store(s, &r->s);
  Store(rr, &r->r);
  Store(r2, &r->r2);
  return 0;
}

u32 StatChiSquareTest(u32, StatChiSquareRec *r) {
  u32 rows = 0, cols = 0;
  // Matrix numbers above 99 and anything that is not a matrix give a dimension error. At least 2
  // rows and 2 columns are required.
  if (r->observed > 99 || ItemMatDims(static_cast<u8>(r->observed), &rows, &cols) != 0) return kErrDimension;
  if (rows < 2 || cols < 2) return kErrDimension;
  // Observed and expected counts are flattened row-major at index i * cols + j.
  std::vector<R> obs(rows * cols), rowTotal(rows, Zero()), expected(rows * cols);
  R total = Zero(), chi = Zero();
  for (u32 i = 0; i < rows; ++i) {
    for (u32 j = 0; j < cols; ++j) {
      Value v{};
      // Matrix access is 1-based.
      if (ItemMatGet(static_cast<u8>(r->observed), i + 1, j + 1, &v) != 0) return kErrMemory;
      if (ValIsComplex(&v) == 1) return kErrComplexList;
      if (u32 e = StatCheckNonNegInt(&v.re)) return e;
      obs[i * cols + j] = v.re;
      rowTotal[i] = Add(rowTotal[i], v.re);
      // The break key is polled after each cell, so a large matrix can be interrupted.
      if (KeyBreakPoll() != 0) return kErrBreak;
    }
    if (u32 e = CodeOf(rowTotal[i])) return e;
    // An empty row, or an empty column below, would give expected counts of 0, which are then
    // divisors. Either is rejected.
    if (Eq(rowTotal[i], Zero()).Holds()) return kErrMa;
    total = Add(total, rowTotal[i]);
  }
  const R big = Num("1e50");
  for (u32 j = 0; j < cols; ++j) {
    R k = Zero();
    for (u32 i = 0; i < rows; ++i) k = Add(k, obs[i * cols + j]);
    if (u32 e = CodeOf(k)) return e;
    if (Eq(k, Zero()).Holds()) return kErrMa;
    for (u32 i = 0; i < rows; ++i) {
      const R &ri = rowTotal[i];
      // Expected count = column total * row total / total. When that product may pass Limit(),
      // both factors are divided by 1e50 first and the quotient is multiplied back twice.
      const R e = Lt(k, Div(Limit(), ri)).Holds() ? Div(Mul(k, ri), total)
                                          : Mul(Mul(Div(Mul(Div(ri, big), Div(k, big)), total), big), big);
      // (o/sqrt(e) - sqrt(e))^2 equals (o - e)^2 / e without forming the square of o - e.
      const R root = Sqrt(e), d = Sub(Div(obs[i * cols + j], root), root);
      chi = Add(chi, Mul(d, d));
      if (u32 c = CodeOf(e)) return c;
      expected[i * cols + j] = e;
      if (KeyBreakPoll() != 0) return kErrBreak;
    }
  }
  if (u32 e = CodeOf(chi)) return e;
  R rd, cd;
  // df = (rows - 1)(cols - 1), e.g. a 2 x 3 table gives 2.
  NumFromInt32(static_cast<i32>(rows) - 1, &rd);
  NumFromInt32(static_cast<i32>(cols) - 1, &cd);
  const R df = Mul(rd, cd);
  R p;
  if (u32 e = ChiSquare(chi, Big11(), df, &p)) return e;
  if (u32 e = StatCheckProb(&p)) return e;
  // The expected counts go to the work matrix only when everything worked.
  if (ItemMatCreate(kStatChiWorkMatrix, rows, cols) != 0) return kErrMemory;
  for (u32 i = 0; i < rows; ++i)
    for (u32 j = 0; j < cols; ++j) {
      Value v{};
      Store(expected[i * cols + j], &v.re);
      RealSetZero(&v.im);
      if (ItemMatSet(kStatChiWorkMatrix, i + 1, j + 1, &v) != 0) {
        // A partly filled work matrix is deleted, so no half-written expected counts remain.
        ItemMatDelete(kStatChiWorkMatrix);
        return kErrMemory;
      }
    }
  // The record is written only after the work matrix is complete.
  Store(chi, &r->chi2);
  Store(p, &r->p);
  Store(df, &r->df);
  return 0;
}

u32 StatTwoSampleFTest(u32 mode, StatTwoSampleFRec *r) {
  // Means start at 0 and are only filled in by reading the lists.
  R n1 = r->n1, n2 = r->n2, s1 = r->sx1, s2 = r->sx2, m1 = Zero(), m2 = Zero();
  const R one = One(), root = RootLimit();
  if (u32 e = StatReadTwoSamples(mode, r->list1, r->freq1, r->list2, r->freq2, &n1, &m1, &s1, &n2, &m2, &s2))
    return e;
  // When s2 < 1, the division s1/s2 could overflow, so it is guarded against in advance.
  if (Lt(s2, one).Holds() && Ge(s1, Mul(s2, root)).Holds()) return kErrMa;
  const R q = Div(s1, s2);
  if (Ge(q, root).HoldsOrError()) return kErrMa;
  const R f = Mul(q, q), d1 = Sub(n1, one), d2 = Sub(n2, one);
  R left, right, two;
  // Left tail P(F < f) with d1 and d2 degrees of freedom.
  if (u32 e = FDist(Zero(), f, d1, d2, &left)) return e;
  // Both tails come from whichever is smaller, so a small p keeps its digits. The right tail is
  // taken as P(F' < 1/f), where F' has the degrees of freedom swapped.
  if (Lt(left, Half()).Holds()) {
    right = Sub(one, left);
    two = Mul(Two(), left);
  } else {
    if (u32 e = FDist(Zero(), Div(one, f), d2, d1, &right)) return e;
    left = Sub(one, right);
    two = Mul(Two(), right);
  }
  // Doubling a tail near 1/2 can pass 1 by rounding, so it is clamped.
  if (Gt(two, one).Holds()) two = one;
  const R p = r->cond == kStatCondNotEqual ? two : r->cond == kStatCondLess ? left : right;
  if (u32 e = FinishTest(f, p, &r->f, &r->p)) return e;
  StatStoreTwoSamples(r, m1, m2, s1, s2, n1, n2);
  return 0;
}
