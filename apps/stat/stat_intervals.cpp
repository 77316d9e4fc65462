// Confidence interval kernels: centre plus and minus a margin, with the
// critical value from the inverse normal or inverse t kernel.
#include "apps/stat/stat_intervals.h"

#include "apps/stat/stat_data.h"
#include "apps/stat/stat_dist.h"
#include "apps/stat/stat_error.h"
#include "number/real_value.h"

using namespace realvalue;

namespace {

// Results are written through RealNormalize rather than assigned.
void Store(const R &v, R *field) { RealNormalize(&v, field); }

// z with P(Z <= z) = (1 + C) / 2.
u32 CriticalZ(const R &level, R *z) {
  // C must pass the open unit check. The area handed to the inverse normal is C/2 + 1/2 with mean
  // 0 and sigma 1, so C = 0.95 gives 0.975.
  if (u32 e = StatCheckUnitOpen(&level)) return e;
  StatNormRec n{};
  n.tail = -1;
  n.area = Add(Mul(level, Half()), Half());
  n.sigma = One();
  n.mu = Zero();
  if (u32 e = StatInvNorm(0, &n)) return e;
  *z = n.inv1;
  return 0;
}

// t of the central interval holding the area C.
u32 CriticalT(const R &level, const R &df, R *t) {
  // The interval's t is read from the record's second output after StatInvT runs with the area C
  // and the given degrees of freedom.
  StatTRec r{};
  r.area = level;
  r.df = df;
  if (u32 e = StatInvT(0, &r)) return e;
  *t = r.second;
  return 0;
}

// centre -+ margin, each end clipped to the range.
u32 Bounds(const R &centre, const R &margin, R *lower, R *upper) {
  // The ends are tested as halves against half the limit, so c + m is never formed near the limit
  // just to compare it. |c/2 + m/2| at or past Limit/2 clips the upper end to Limit, and the lower
  // end likewise goes to -Limit. An error left in either end returns its code before anything is
  // stored.
  const R lim = Limit(), half = Half(), edge = Mul(lim, half);
  const R hc = Mul(centre, half), hm = Mul(margin, half);
  R up = Add(centre, margin), lo = Sub(centre, margin);
  if (Ge(Abs(Add(hc, hm)), edge).Holds()) up = lim;
  if (Ge(Abs(Sub(hc, hm)), edge).Holds()) lo = Neg(lim);
  if (IsErr(lo)) return RealErrorCode(&lo);
  if (IsErr(up)) return RealErrorCode(&up);
  Store(lo, lower);
  Store(up, upper);
  return 0;
}

// The whole range as the interval.
u32 Everything(R *lower, R *upper) {
  Store(Neg(Limit()), lower);
  Store(Limit(), upper);
  return 0;
}

u32 Combined(const R &a, const R &b, R *out) { return StatTwoTermRoot(&a, &b, out); }

// Difference of two means, refused when it would overflow.
u32 Difference(const R &m1, const R &m2, R *out) {
  const R half = Half();
  // As in Bounds, halves are compared, so a difference m1 - m2 reaching Limit is caught before it
  // is formed.
  if (Ge(Abs(Sub(Mul(m1, half), Mul(m2, half))), Mul(Limit(), half)).HoldsOrError()) return kErrMa;
  *out = Sub(m1, m2);
  return 0;
}

}  // namespace

u32 StatZInt1(u32 mode, StatZInt1Rec *r) {
  R z;
  if (u32 e = CriticalZ(r->level, &z)) return e;
  if (u32 e = StatCheckPositive(&r->sigma)) return e;
  // sx starts at -1 and stays so when the numbers are typed in. List mode replaces n, mean and sx
  // with the values read from the list and its frequencies.
  R n = r->n, mean = r->mean, sx = Neg(One());
  if (mode == 1) {
    if (u32 e = StatReadDataList(&n, r->list, r->freq, &mean, &sx)) return e;
  } else if (u32 e = StatCheckPosInt(&n)) {
    return e;
  }
  const R m = Div(z, Sqrt(n)), s = r->sigma;
  // The margin z*sigma/sqrt(n) is not formed when it would reach Limit. With sigma at least 1 and
  // m at least Limit/sigma, the whole range is returned instead.
  const u32 e = Ge(s, One()).Holds() && Ge(m, Div(Limit(), s)).Holds() ? Everything(&r->lower, &r->upper)
                                                       : Bounds(mean, Mul(m, s), &r->lower, &r->upper);
  if (e) return e;
  StatStoreOneSample(r, mean, sx, n);
  return 0;
}

u32 StatZInt2(u32 mode, StatZInt2Rec *r) {
  R z;
  if (u32 e = CriticalZ(r->level, &z)) return e;
  if (u32 e = StatCheckPositive(&r->sigma1)) return e;
  if (u32 e = StatCheckPositive(&r->sigma2)) return e;
  R n1 = r->n1, n2 = r->n2, m1 = r->mean1, m2 = r->mean2, s1 = Neg(One()), s2 = s1;
  if (mode == 1) {
    if (u32 e = StatReadDataList(&n1, r->list1, r->freq1, &m1, &s1)) return e;
    if (u32 e = StatReadDataList(&n2, r->list2, r->freq2, &m2, &s2)) return e;
  } else {
    if (u32 e = StatCheckPosInt(&n1)) return e;
    if (u32 e = StatCheckPosInt(&n2)) return e;
  }
  R se, centre;
  if (u32 e = Combined(Div(r->sigma1, Sqrt(n1)), Div(r->sigma2, Sqrt(n2)), &se)) return e;
  if (u32 e = Difference(m1, m2, &centre)) return e;
  // Same guard as the one-sample case, with z against Limit/se, where se combines sigma1/sqrt(n1)
  // and sigma2/sqrt(n2).
  const u32 e = Ge(se, One()).Holds() && Ge(z, Div(Limit(), se)).Holds() ? Everything(&r->lower, &r->upper)
                                                         : Bounds(centre, Mul(z, se), &r->lower, &r->upper);
  if (e) return e;
  StatStoreTwoSamples(r, m1, m2, s1, s2, n1, n2);
  return 0;
}

u32 StatPropZInt1(u32, StatPropZInt1Rec *r) {
  R z;
  if (u32 e = CriticalZ(r->level, &z)) return e;
  if (u32 e = StatCheckNonNegInt(&r->x)) return e;
  if (u32 e = StatCheckPosInt(&r->n)) return e;
  if (Gt(r->x, r->n).Holds()) return kErrMa;
  // x above n is refused. For example, x = 40 and n = 100 give p = 0.4 and se =
  // sqrt(0.4)*sqrt(0.6)/10, about 0.049.
  const R p = Div(r->x, r->n);
  const R se = Div(Mul(Sqrt(p), Sqrt(Sub(One(), p))), Sqrt(r->n));
  if (u32 e = Bounds(p, Mul(z, se), &r->lower, &r->upper)) return e;
  Store(p, &r->phat);
  return 0;
}

u32 StatPropZInt2(u32, StatPropZInt2Rec *r) {
  R z;
  if (u32 e = CriticalZ(r->level, &z)) return e;
  for (const R *v : {&r->x1, &r->x2})
    if (u32 e = StatCheckNonNegInt(v)) return e;
  for (const R *v : {&r->n1, &r->n2})
    if (u32 e = StatCheckPosInt(v)) return e;
  if (Gt(r->x1, r->n1).Holds() || Gt(r->x2, r->n2).Holds()) return kErrMa;
  const R one = One(), p1 = Div(r->x1, r->n1), p2 = Div(r->x2, r->n2);
  // v1 and v2 are p(1-p) of each sample. In either branch below, se works out to sqrt(v1/n1 +
  // v2/n2); for n1 < n2, sqrt(n2*v1/n1 + v2)/sqrt(n2) reduces to it.
  const R v1 = Mul(p1, Sub(one, p1)), v2 = Mul(p2, Sub(one, p2));
  // The smaller sample's variance is scaled up to the larger one's size.
  const R se = Lt(r->n1, r->n2).Holds() ? Div(Sqrt(Add(Div(Mul(r->n2, v1), r->n1), v2)), Sqrt(r->n2))
                                : Div(Sqrt(Add(Div(Mul(r->n1, v2), r->n2), v1)), Sqrt(r->n1));
  if (u32 e = Bounds(Sub(p1, p2), Mul(z, se), &r->lower, &r->upper)) return e;
  Store(p1, &r->phat1);
  Store(p2, &r->phat2);
  return 0;
}

u32 StatTInt1(u32 mode, StatTInt1Rec *r) {
  if (u32 e = StatCheckUnitOpen(&r->level)) return e;
  R n = r->n, mean = r->mean, sx = r->sx;
  if (mode == 1) {
    if (u32 e = StatReadDataList(&n, r->list, r->freq, &mean, &sx)) return e;
  } else {
    if (u32 e = StatCheckNonNeg(&sx)) return e;
    if (u32 e = StatCheckPosInt(&n)) return e;
  }
  R t;
  // The degrees of freedom are n - 1. In variable mode, sx must already have passed the
  // non-negative check.
  if (u32 e = CriticalT(r->level, Sub(n, One()), &t)) return e;
  const R m = Div(t, Sqrt(n));
  const u32 e = Ge(sx, One()).Holds() && Ge(m, Div(Limit(), sx)).Holds() ? Everything(&r->lower, &r->upper)
                                                         : Bounds(mean, Mul(m, sx), &r->lower, &r->upper);
  if (e) return e;
  StatStoreOneSample(r, mean, sx, n);
  return 0;
}

u32 StatTInt2(u32 mode, StatTInt2Rec *r) {
  if (u32 e = StatCheckUnitOpen(&r->level)) return e;
  R n1 = r->n1, n2 = r->n2, m1 = r->mean1, m2 = r->mean2, s1 = r->sx1, s2 = r->sx2;
  const R one = One(), lim = Limit();
  if (u32 e = StatReadTwoSamples(mode, r->list1, r->freq1, r->list2, r->freq2, &n1, &m1, &s1, &n2, &m2, &s2))
    return e;
  // A sample of one is refused, since both branches divide by n - 1.
  if (Eq(n1, one).Holds() || Eq(n2, one).Holds()) return kErrMa;
  R df, se, sp = Zero(), t;
  // Unpooled: c is (a/se)^2 and the degrees of freedom are 1/(c^2/(n1-1) + (1-c)^2/(n2-1)). A k
  // below 1/Limit is refused so that 1/k stays within range.
  if (r->pooled == 0) {
    const R a = Div(s1, Sqrt(n1)), b = Div(s2, Sqrt(n2));
    if (u32 e = Combined(a, b, &se)) return e;
    const R c = Mul(Div(a, se), Div(a, se)), c1 = Sub(one, c);
    const R k = Add(Div(Mul(c, c), Sub(n1, one)), Div(Mul(c1, c1), Sub(n2, one)));
    if (Gt(one, Mul(k, lim)).HoldsOrError()) return kErrMa;
    df = Div(one, k);
    if (u32 e = CriticalT(r->level, df, &t)) return e;
  } else {
    // Pooled: df = n1 + n2 - 2, and each s is weighted by sqrt((n - 1)/df) before being combined
    // into sp. se is sp*sqrt(1/n1 + 1/n2). When not pooled, sp stays 0 and is stored as 0.
    df = Sub(Add(n1, n2), Two());
    const R a = Mul(Sqrt(Div(Sub(n1, one), df)), s1), b = Mul(Sqrt(Div(Sub(n2, one), df)), s2);
    if (u32 e = Combined(a, b, &sp)) return e;
    if (u32 e = CriticalT(r->level, df, &t)) return e;
    se = Mul(sp, Sqrt(Add(Div(one, n1), Div(one, n2))));
  }
  // Unlike the one-sample kernels, a margin t*se that would pass Limit is refused here rather than
  // widened to the whole range.
  if (Gt(se, one).Holds() && Gt(t, Div(lim, se)).Holds()) return kErrMa;
  R centre;
  if (u32 e = Difference(m1, m2, &centre)) return e;
  if (u32 e = Bounds(centre, Mul(t, se), &r->lower, &r->upper)) return e;
  Store(df, &r->df);
  Store(sp, &r->sp);
  StatStoreTwoSamples(r, m1, m2, s1, s2, n1, n2);
  return 0;
}
