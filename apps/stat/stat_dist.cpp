// Probability distribution kernels over the special functions, in the
// number core's 15-digit arithmetic.
#include "apps/stat/stat_dist.h"

#include <array>
#include <utility>
#include <vector>

#include "apps/stat/stat_data.h"
#include "apps/stat/stat_error.h"
#include "apps/stat/stat_special.h"
#include "apps/stat/stat_stirling.h"
#include "kernel/keyqueue.h"
#include "number/real_value.h"

using namespace realvalue;

namespace {
constexpr u32 kAnswerList = 0;

u32 CheckPositive(const R &v) { return StatCheckPositive(&v); }
u32 CheckWhole(const R &v) { return IsErr(v) ? RealErrorCode(&v) : RealIsInteger(&v) == 1 ? 0 : kErrMa; }
u32 CheckPosInt(const R &v) { return StatCheckPosInt(&v); }
u32 CheckUnit(const R &v) { return StatCheckProb(&v); }

// Stores a result normalised.
void Store(const R &v, R *field) { RealNormalize(&v, field); }

// Stores v when it is a number that satisfies ok, and gives the code.
u32 Finish(const R &v, bool ok, R *field) {
  if (IsErr(v)) return RealErrorCode(&v);
  if (!ok) return kErrMa;
  Store(v, field);
  return 0;
}

// The code of the first error value among two inputs, else 0.
u32 ErrorOf(const R &a, const R &b) { return IsErr(a) ? RealErrorCode(&a) : RealErrorCode(&b); }

bool InUnit(const R &v) { return Ge(v, Zero()).Holds() && Le(v, One()).Holds(); }

// erf(v) near zero, erfc(abs(v)) elsewhere: the form that keeps the digits
// of each part of a normal probability.
R NormPart(const R &v) {
  R e;
  if (Le(Abs(v), Half()).Holds())
    StatErfCore(&v, 0, &e);
  else {
    const R a = Abs(v);
    StatErfc(&a, &e);
  }
  return e;
}

// The standard normal quantile z = sqrt(2) w, where erf(w) = area
// (central) or 2 area - 1 (one tail), for 0 < area < 1. A small tail is
// inverted from itself (1 - area and area - 1/2 are exact in decimal), so
// the quantile keeps its digits out to an area of 1E-99.
R InvNormZ(const R &area, bool central) {
  const R one = One(), two = Two();
  R w;
  if (central) {
    // Below 1E-7 z = sqrt(pi/2) area to 3E-15; w itself could fall
    // below the range there.
    if (Lt(area, Num("1e-7")).Holds()) return Mul(area, Sqrt(Div(Pi(), two)));
    const R tail = SubPlain(one, area);
    if (Lt(area, Num("0.7")).Holds())
      StatErfInv(&area, &w);
    else
      StatErfcInv(&tail, &w);
  } else {
    const R h = SubPlain(area, Half());
    if (Lt(Abs(h), Num("0.35")).Holds()) {
      const R v = Mul(two, h);
      StatErfInv(&v, &w);
    } else if (Lt(h, Zero()).Holds()) {
      const R q = Mul(two, area);
      StatErfcInv(&q, &w);
      w = Neg(w);
    } else {
      const R q = Mul(two, SubPlain(one, area));
      StatErfcInv(&q, &w);
    }
  }
  return Mul(Sqrt2(), w);
}

// Sum mu + s*d that stays within the range: at the limit it becomes the
// limit with the sign of the sum.
R ClampedSum(const R &mu, const R &d, bool plus) {
  const R half = Half();
  const R h = plus ? Add(Mul(mu, half), Mul(d, half)) : Sub(Mul(mu, half), Mul(d, half));
  if (Ge(Abs(h), Mul(Limit(), half)).Holds()) return Lt(h, Zero()).Holds() ? Neg(Limit()) : Limit();
  return plus ? Add(mu, d) : Sub(mu, d);
}

// ---- densities without large logarithms ----
// A density such as mu^x e^-mu / x! at a large x is the exponential of a
// sum of terms of the size of x ln x that nearly cancel: 15 digits of each
// leave nothing of the sum. Here the sum is written so that its large terms
// cancel before they are formed: with S the remainder of Stirling's series
// and the deviance D(x, m) = x ln(x/m) + m - x, itself formed from the
// exact difference x - m,
//   m^x e^-m / Gamma(x + 1) = exp(-S(x) - D(x, m)) / sqrt(2 pi x).

bool XBelow(const Ext &a, const Ext &b) {
  Ext d = XSub(a, b);
  return ShExtSign(&d.x) == 2;
}

// S(z) + (z + 1/2) ln(1 + 1/z) - 1 = S(z) one step down: the recurrence
// S(z) = S(z + 1) + (z + 1/2) ln(1 + 1/z) - 1.
Ext XStirlingStep(const Ext &z, const Ext &above) {
  static const Ext one = XInt(1), half = XDiv(XInt(1), XInt(2));
  return XAdd(above, XSub(XMul(XAdd(z, half), XLn1p(XDiv(one, z))), one));
}

// S(z) for z >= 1/2: the series from 10 on, below it the recurrence; at
// the halves and whole numbers (the only sizes the densities meet) from a
// table the recurrence fills once.
Ext XStirling(const Ext &z) {
  static const std::array<Ext, 22> kHalves = [] {
    std::array<Ext, 22> t{};
    t[20] = StatXStirlingTail(XInt(10));
    t[21] = StatXStirlingTail(XDiv(XInt(21), XInt(2)));
    for (int k = 19; k >= 1; --k) t[k] = XStirlingStep(XDiv(XInt(k), XInt(2)), t[k + 2]);
    return t;
  }();
  const R twice = XRound(XAdd(z, z));
  if (Ge(twice, Int(20)).HoldsOrError()) return StatXStirlingTail(z);
  if (RealIsInteger(&twice) == 1) return kHalves[static_cast<size_t>(NumToInt32(&twice))];
  static const Ext one = XInt(1);
  const Ext up = XAdd(z, one);
  return XStirlingStep(z, XStirling(up));
}

// D(x, m) = x ln(x/m) + m - x for x, m > 0, given d = x - m. Near x = m by
// the series in v = d/(x + m): D = d v + 2x (v^3/3 + v^5/5 + ...), whose
// terms all keep their digits; elsewhere x ln(x/m) + m - x loses at most
// one digit, the logarithm taken of 1 + d/m while x/m is within 1/2 to 2
// and of x/m itself further out (where 1 + d/m would round to 0).
Ext XDeviance(const Ext &x, const Ext &m, const Ext &d) {
  static const R tenth = Num("0.1");
  const Ext v = XDiv(d, XAdd(x, m));
  const R size = Abs(XRound(v));
  if (Lt(size, tenth).Holds()) {
    // Terms while v^2j is above 1E-20: D is at most a few hundred where
    // its density is a number, so the rest is below 1E-17 of the exponent.
    static const R bounds[] = {Num("1e-10"), Num("1e-5"), Num("4.6e-4"), Num("3e-3"), Num("0.01"),
                               Num("0.02"),  Num("0.035"), Num("0.055"), Num("0.075")};
    i32 count = 10;
    for (i32 k = 0; k < 9; ++k)
      if (Lt(size, bounds[k]).Holds()) {
        count = k + 1;
        break;
      }
    static const std::array<Ext, 13> kOdd = [] {
      std::array<Ext, 13> t{};
      for (i32 j = 1; j <= 12; ++j) t[static_cast<size_t>(j)] = XDiv(XInt(1), XInt(2 * j + 1));
      return t;
    }();
    // 2x v^3 (1/3 + v^2 (1/5 + v^2 (1/7 + ...))), by Horner's rule.
    const Ext v2 = XMul(v, v);
    Ext poly = kOdd[static_cast<size_t>(count)];
    for (i32 j = count - 1; j >= 1; --j) poly = XAdd(kOdd[static_cast<size_t>(j)], XMul(v2, poly));
    return XAdd(XMul(d, v), XMul(XMul(XAdd(x, x), XMul(v, v2)), poly));
  }
  const Ext ratio = XDiv(x, m);
  const R r = XRound(ratio);
  const Ext ln = Gt(r, Half()).Holds() && Lt(r, Two()).Holds() ? XLn1p(XDiv(d, m)) : XLn(ratio);
  return XSub(XMul(x, ln), d);
}

// The logarithm of m^x e^-m / Gamma(x + 1) for x >= 1/2, m > 0, given
// d = x - m.
Ext XLnPoissonTerm(const Ext &x, const Ext &m, const Ext &d) {
  static const Ext half = XDiv(XInt(1), XInt(2)), front = XNeg(StatXHalfLn2Pi());
  return XSub(XSub(front, XMul(XLn(x), half)), XAdd(XStirling(x), XDeviance(x, m, d)));
}

// The logarithm of Gamma(n + 1) / (Gamma(x + 1) Gamma(n - x + 1)) p^x q^(n-x)
// for 1/2 <= x <= n - 1/2, q = 1 - p, given d = x - np:
//   S(n) - S(x) - S(n - x) - D(x, np) - D(n - x, nq)
//   - ln(2 pi x (n - x) / n) / 2,
// where n - x - nq is -d.
Ext XLnBinomTerm(const Ext &x, const Ext &n, const Ext &p, const Ext &q, const Ext &d) {
  const Ext rest = XSub(n, x);
  Ext l = XSub(XSub(XStirling(n), XStirling(x)), XStirling(rest));
  l = XSub(XSub(l, XDeviance(x, XMul(n, p), d)), XDeviance(rest, XMul(n, q), XNeg(d)));
  return XSub(l, XAdd(StatXHalfLn2Pi(), XDiv(XLn(XDiv(XMul(x, rest), n)), XInt(2))));
}

// e^l as a density, 0 below the smallest number the calculator holds.
R ExpDensity(const Ext &l) {
  static const Ext floor = XInt(-228);
  if (XBelow(l, floor)) return Zero();
  return XRound(XExp(l));
}

// List mode of a discrete kernel: the one-value kernel over every element
// of the record's list, the results into List Ans. The parameters are
// checked (by a run at x = 0) before List Ans is touched, and the data are
// read first, so the data list may be List Ans itself.
template <class Rec>
u32 ListMode(Rec *r, u32 (*one)(Rec *)) {
  Rec probe = *r;
  probe.x = Zero();
  if (u32 e = one(&probe)) return e;
  u32 count = 0;
  if (u32 e = StatListSize(r->list, &count)) return e;
  if (count < 1) return kErrDimension;
  std::vector<R> data(count);
  for (u32 i = 0; i < count; ++i)
    if (u32 e = StatListGetReal(r->list, i + 1, &data[i])) return e;
  StatListDelete(kAnswerList);
  if (u32 e = StatListCreate(kAnswerList, count)) return e;
  for (u32 i = 0; i < count; ++i) {
    r->x = data[i];
    if (u32 e = one(r)) return e;
    if (u32 e = StatListSetValue(kAnswerList, i + 1, &r->result)) return e;
    if (KeyBreakPoll() != 0) return kErrBreak;
  }
  return 0;
}

}  // namespace

u32 StatNormPd(u32, StatNormRec *r) {
  if (u32 e = CheckPositive(r->sigma)) return e;
  if (u32 e = ErrorOf(r->x, r->mu)) return e;
  const R x = r->x, mu = r->mu, s = r->sigma, sixteen = Int(16), root2 = Sqrt2();
  const R bound = Mul(sixteen, root2);
  const bool far = Ge(s, sixteen).Holds() ? Gt(Abs(Sub(Div(x, s), Div(mu, s))), bound).Holds()
                                  : Gt(Abs(Sub(Div(x, Two()), Div(mu, Two()))), Mul(Mul(Two(), bound), s)).Holds();
  if (far) return Finish(Zero(), true, &r->pd);
  R q = Div(Sub(x, mu), Mul(s, root2)), sq;
  const R two = Two();
  RealPow(&q, &two, &sq);
  R root2pi = Zero();
  RealSetSqrt2Pi(&root2pi);
  const R f = Div(Exp(Neg(sq)), Mul(s, root2pi));
  return Finish(f, Ge(f, Zero()).Holds(), &r->pd);
}

u32 StatNormCd(u32, StatNormRec *r) {
  if (u32 e = CheckPositive(r->sigma)) return e;
  const R s = r->sigma, mu = r->mu, one = One();
  if (u32 e = ErrorOf(r->lower, r->upper)) return e;
  if (u32 e = RealErrorCode(&mu)) return e;
  // A bound so far out that its z leaves the range stands for an open tail:
  // its z is the limit on its side.
  auto z = [&](const R &v) {
    const R q = Ge(s, one).Holds() ? Sub(Div(v, s), Div(mu, s)) : Div(Sub(v, mu), s);
    if (!IsErr(q)) return q;
    return Gt(v, mu).Holds() ? Limit() : Neg(Limit());
  };
  R zl = z(r->lower), zu = z(r->upper);
  Store(zl, &r->zLow);
  Store(zu, &r->zUp);
  Store(Zero(), &r->cd);
  if (Eq(zl, zu).Holds()) return 0;
  static const R kNarrow = Num("1e-8");
  if (Lt(Abs(zl), kNarrow).Holds() && Lt(Abs(zu), kNarrow).Holds()) {
    // Both bounds within 1E-8 sigma of mu: the density is flat to 1E-16
    // there, and the width (upper - lower)/sigma keeps the digits that the
    // difference of the two rounded z would lose.
    R root2pi = Zero();
    RealSetSqrt2Pi(&root2pi);
    const R p = Div(Div(Sub(r->upper, r->lower), s), root2pi);
    if (!IsErr(p)) return Finish(p, true, &r->cd);
  }
  R sign = Half();
  if (Gt(r->lower, r->upper).Holds()) {
    std::swap(zl, zu);
    sign = Neg(sign);
  }
  const R a = Div(zl, Sqrt2()), b = Div(zu, Sqrt2());
  const R m16 = Int(-16), p16 = Int(16), mh = Neg(Half()), ph = Half(), two = Two();
  if (Lt(b, m16).Holds() || Gt(a, p16).Holds()) return 0;
  const R ea = NormPart(a), eb = NormPart(b);
  R v;
  if (Le(a, m16).Holds()) {
    v = Lt(b, mh).Holds() ? eb : Le(b, ph).Holds() ? Add(one, eb) : Lt(b, p16).Holds() ? Sub(two, eb) : two;
  } else if (Lt(a, mh).Holds()) {
    v = Lt(b, mh).Holds()   ? Sub(eb, ea)
        : Le(b, ph).Holds() ? Sub(Add(one, eb), ea)
        : Lt(b, p16).Holds() ? Sub(two, Add(eb, ea))
                     : Sub(two, ea);
  } else if (Le(a, ph).Holds()) {
    v = Le(b, ph).Holds() ? Sub(eb, ea) : Lt(b, p16).Holds() ? Sub(one, Add(eb, ea)) : Sub(one, ea);
  } else {
    v = Lt(b, p16).Holds() ? Sub(ea, eb) : ea;
  }
  const R p = Mul(sign, v);
  return Finish(p, Le(Abs(p), one).Holds(), &r->cd);
}

u32 StatInvNorm(u32, StatNormRec *r) {
  if (u32 e = CheckUnit(r->area)) return e;
  if (u32 e = CheckPositive(r->sigma)) return e;
  if (u32 e = RealErrorCode(&r->mu)) return e;
  const R one = One(), lim = Limit(), nlim = Neg(lim), s = r->sigma, mu = r->mu, a = r->area;
  auto put = [&](const R &first, const R *second) {
    Store(first, &r->inv1);
    if (second) Store(*second, &r->inv2);
    return 0u;
  };
  // The ends of the area (2 area - 1 of a tail at +-1): the quantile is
  // infinite, shown as the limit.
  if (Eq(a, one).Holds()) return r->tail < 0 ? put(lim, nullptr) : r->tail == 0 ? put(lim, &nlim) : put(nlim, nullptr);
  if (r->tail != 0 && Eq(a, Zero()).Holds()) return put(r->tail < 0 ? nlim : lim, nullptr);
  const R z = InvNormZ(a, r->tail == 0);
  if (IsErr(z)) return RealErrorCode(&z);
  const bool over = Ge(s, one).Holds() ? Ge(Abs(z), Div(lim, s)).Holds() : Ge(Abs(Mul(z, s)), lim).Holds();
  if (over) return r->tail < 0 ? put(nlim, nullptr) : r->tail == 0 ? put(lim, &nlim) : put(lim, nullptr);
  const R d = Mul(s, z);
  if (r->tail < 0) return put(ClampedSum(mu, d, true), nullptr);
  if (r->tail > 0) return put(ClampedSum(mu, d, false), nullptr);
  const R second = ClampedSum(mu, d, false);
  return put(ClampedSum(mu, d, true), &second);
}

u32 StatTPd(u32, StatTRec *r) {
  if (u32 e = CheckPositive(r->df)) return e;
  R lk, lb;
  const R h = Div(r->df, Two());
  StatTLogKernel(&r->x, &r->df, &lk);
  StatLnBetaHalf(&h, &lb);
  const R l = Sub(lk, lb);
  if (IsErr(l)) return RealErrorCode(&l);
  R guard;
  RealSet227_85(&guard);
  if (Ge(l, guard).Holds()) return kErrMa;
  const R f = Exp(l);
  return Finish(f, Ge(f, Zero()).Holds(), &r->pd);
}

u32 StatTCd(u32, StatTRec *r) {
  if (u32 e = CheckPositive(r->df)) return e;
  const R lo = r->lower, up = r->upper, zero = Zero(), one = One(), half = Half();
  if (u32 e = ErrorOf(lo, up)) return e;
  Store(lo, &r->first);
  Store(up, &r->second);
  if (Eq(lo, up).Holds()) return Finish(zero, true, &r->cd);
  // Each bound's central area and tail, both with their own digits: the
  // probability is formed from whichever part is small. Each bound's parts
  // are formed once.
  R ou, cu, ol, cl;
  StatTParts(&up, &r->df, &ou, &cu);
  if (IsErr(cu)) return RealErrorCode(&cu);
  const bool reversed = Gt(lo, up).Holds();
  R p;
  if (Eq(Neg(lo), up).Holds()) {
    p = Abs(cu);
  } else {
    StatTParts(&lo, &r->df, &ol, &cl);
    if (IsErr(cl)) return RealErrorCode(&cl);
    const R a = reversed ? up : lo, b = reversed ? lo : up;
    const R ca = reversed ? cu : cl, cb = reversed ? cl : cu;
    if (Le(a, zero).Holds() && Gt(b, zero).Holds()) {
      p = Mul(half, Add(ca, cb));
    } else {
      // Both bounds on one side: the area between them by the central
      // areas near 0, by the tails beyond 1/2.
      const bool aNear = Le(Abs(a), Abs(b)).Holds();
      const R oa = reversed ? ou : ol, ob = reversed ? ol : ou;
      const R cn = aNear ? ca : cb, cf = aNear ? cb : ca, on = aNear ? oa : ob, of = aNear ? ob : oa;
      p = Lt(cf, half).Holds() ? Mul(half, Sub(cf, cn)) : Sub(Mul(half, on), Mul(half, of));
    }
  }
  if (reversed) p = Neg(p);
  return Finish(p, Le(Abs(p), one).Holds(), &r->cd);
}

u32 StatInvT(u32, StatTRec *r) {
  if (u32 e = CheckPositive(r->df)) return e;
  if (u32 e = CheckUnit(r->area)) return e;
  R t;
  StatTInvCentral(&r->area, &r->df, &t);
  if (IsErr(t)) return RealErrorCode(&t);
  if (Ge(t, Zero()).FailsOrError()) return kErrMa;
  Store(Neg(t), &r->first);
  Store(t, &r->second);
  return 0;
}

u32 StatChiPd(u32, StatChiRec *r) {
  if (u32 e = CheckPosInt(r->df)) return e;
  if (u32 e = RealErrorCode(&r->x)) return e;
  const R x = r->x;
  if (Le(x, Zero()).Holds()) return Finish(Zero(), true, &r->pd);
  // x^(h-1) e^(-x/2) / (2^h Gamma(h)), h = df/2, is half the Poisson term
  // of count h - 1 at the mean x/2; for df 1 it is that of count h times
  // h / x instead (the count must be at least 1/2).
  const Ext h = XDiv(XOf(r->df), XInt(2)), lambda = XDiv(XOf(x), XInt(2)), one = XInt(1);
  R f;
  if (Eq(r->df, Two()).Holds()) {
    f = Div(Exp(Neg(XRound(lambda))), Two());
  } else if (Eq(r->df, One()).Holds()) {
    const Ext l = XAdd(XLnPoissonTerm(h, lambda, XSub(h, lambda)), XLn(XDiv(h, XOf(x))));
    f = ExpDensity(l);
  } else {
    const Ext c = XSub(h, one);
    const Ext l = XSub(XLnPoissonTerm(c, lambda, XSub(c, lambda)), XLn(XInt(2)));
    f = ExpDensity(l);
  }
  return Finish(f, Ge(f, Zero()).Holds(), &r->pd);
}

u32 StatChiCd(u32, StatChiRec *r) {
  if (u32 e = CheckPosInt(r->df)) return e;
  if (u32 e = ErrorOf(r->lower, r->upper)) return e;
  const R zero = Zero();
  const R lo = Lt(r->lower, zero).Holds() ? zero : r->lower, up = Lt(r->upper, zero).Holds() ? zero : r->upper;
  if (Eq(lo, up).Holds()) return Finish(zero, true, &r->cd);
  const R h = Div(r->df, Two());
  // Beyond the mean both bounds lie in the upper part, whose tails carry
  // the digits there; below it the lower parts do.
  const bool upperPart = Ge(lo, r->df).Holds() && Ge(up, r->df).Holds();
  auto part = [&](const R &v) {
    if (Eq(v, zero).Holds()) return upperPart ? One() : zero;
    const R half = Div(v, Two());
    R p;
    if (upperPart)
      StatGammaQ(&h, &half, &p);
    else
      StatGammaP(&h, &half, &p);
    return p;
  };
  const R p = upperPart ? Sub(part(lo), part(up)) : Sub(part(up), part(lo));
  return Finish(p, Le(p, One()).Holds(), &r->cd);
}

u32 StatFPd(u32, StatFRec *r) {
  if (u32 e = CheckPosInt(r->ndf)) return e;
  if (u32 e = CheckPosInt(r->ddf)) return e;
  if (u32 e = RealErrorCode(&r->x)) return e;
  const R big = Num("1e10"), n = r->ndf, d = r->ddf, x = r->x;
  if (Ge(n, big).Holds() || Ge(d, big).Holds()) return kErrMa;
  if (Le(x, Zero()).Holds() || Ge(x, big).Holds()) return Finish(Zero(), true, &r->pd);
  // With u = x n / (d + x n) and w = d / (d + x n), the density is a
  // binomial term in the half degrees of freedom: for n >= 2
  //   n w / 2 times the term of count (n - 2)/2 of (n + d - 2)/2 at u,
  // for n = 1 it is n^2 w / (2 u (n + d)) times that of 1/2 of (1 + d)/2.
  const Ext xn = XOf(n), xd = XOf(d), xnx = XMul(xn, XOf(x)), sum = XAdd(xd, xnx);
  const Ext u = XDiv(xnx, sum), w = XDiv(xd, sum), half = XDiv(XInt(1), XInt(2));
  const bool one = Eq(n, One()).Holds();
  const Ext count = one ? half : XMul(XSub(xn, XInt(2)), half);
  const Ext size = XMul(XAdd(XSub(xn, XInt(one ? 0 : 2)), xd), half);
  // count - size u = (count w - (size - count) u), each product formed
  // directly: no large terms cancel.
  const Ext dev = XSub(XMul(count, w), XMul(XSub(size, count), u));
  const Ext front = one ? XLn(XDiv(w, XMul(XMul(XInt(2), u), XAdd(xn, xd)))) : XLn(XMul(XMul(xn, w), half));
  Ext l;
  if (Eq(n, Two()).Holds()) {
    l = XMul(size, XLn(w));  // count 0: w^size
  } else {
    l = XLnBinomTerm(count, size, u, w, dev);
  }
  const R f = ExpDensity(XAdd(front, l));
  return Finish(f, Ge(f, Zero()).Holds(), &r->pd);
}

u32 StatFCd(u32, StatFRec *r) {
  if (u32 e = CheckPosInt(r->ndf)) return e;
  if (u32 e = CheckPosInt(r->ddf)) return e;
  if (u32 e = ErrorOf(r->lower, r->upper)) return e;
  const R n = r->ndf, d = r->ddf, zero = Zero(), one = One(), big = Num("2e6");
  if (Ge(n, big).Holds() || Ge(d, big).Holds()) return kErrMa;
  Store(zero, &r->cd);
  R lo = r->lower, up = r->upper, sign = one;
  if (Eq(lo, up).Holds()) return 0;
  if (Gt(lo, up).Holds()) {
    std::swap(lo, up);
    sign = Neg(one);
  }
  if (Le(up, zero).Holds()) return 0;
  if (Lt(lo, zero).Holds()) lo = zero;
  const R ratio = Div(n, d), hd = Div(d, Two()), hn = Div(n, Two());
  static const R kFar = Num("1e17");
  // P(F > v) into *upper and P(F < v) into *lower, each with its own
  // digits: I_x(d/2, n/2) with x = 1/(1 + g), g = (n/d) v, and its
  // complement. A bound so far out that x falls below 1E-17/(n + d) (or g
  // leaves the range) takes the tail's leading term.
  auto parts = [&](const R &v, R *upper, R *lower) {
    if (Eq(v, zero).Holds()) {
      *upper = one, *lower = zero;
      return;
    }
    const R g = Mul(ratio, v);
    if (IsErr(g) || Gt(g, Mul(kFar, Add(hn, hd))).Holds()) {
      StatFUpperFar(&n, &d, &v, upper);
      *lower = Sub(one, *upper);
      return;
    }
    const R g1 = Add(one, g), x = Div(one, g1), y = Div(g, g1);
    StatBetaInc(&hd, &hn, &x, &y, upper, lower);
  };
  R ul, ll, uu, lu;
  parts(lo, &ul, &ll);
  parts(up, &uu, &lu);
  if (const R *e = FirstError({&ul, &uu})) return RealErrorCode(e);
  // The area between the bounds from the lower parts while they are small,
  // from the upper tails once both bounds are past the median.
  const R half = Half();
  const R p = Lt(lu, half).Holds() ? Sub(lu, ll) : Ge(ll, half).Holds() ? Sub(ul, uu) : Sub(Sub(one, ll), uu);
  if (IsErr(p)) return RealErrorCode(&p);
  if (!InUnit(p)) return kErrMa;
  return Finish(Mul(sign, p), true, &r->cd);
}

namespace {
u32 OneBinomPd(StatBinomRec *r) {
  if (u32 e = CheckUnit(r->p)) return e;
  if (u32 e = CheckWhole(r->x)) return e;
  if (u32 e = CheckPosInt(r->n)) return e;
  const R n = r->n, p = r->p, x = r->x, zero = Zero(), one = One();
  if (Gt(n, Num("1e97")).Holds()) return kErrMa;
  if (Eq(p, zero).Holds()) return Finish(Eq(x, zero).Holds() ? one : zero, true, &r->result);
  if (Eq(p, one).Holds()) return Finish(Eq(x, n).Holds() ? one : zero, true, &r->result);
  if (Lt(x, zero).Holds() || Gt(x, n).Holds()) return Finish(zero, true, &r->result);
  const Ext xn = XOf(n), xx = XOf(x), xp = XOf(p);
  if (Eq(x, zero).Holds()) return Finish(ExpDensity(XMul(xn, XLn1p(XNeg(xp)))), true, &r->result);
  if (Eq(x, n).Holds()) return Finish(ExpDensity(XMul(xn, XLn(xp))), true, &r->result);
  // d = x - np exactly: p split into two halves whose products with n are
  // exact.
  Ext high = xp;
  ShExtRoundDigits(&high.x, 8);
  const Ext d = XSub(XSub(xx, XMul(xn, high)), XMul(xn, XSub(xp, high)));
  const R f = ExpDensity(XLnBinomTerm(xx, xn, xp, XSub(XInt(1), xp), d));
  return Finish(f, InUnit(f), &r->result);
}
}  // namespace
u32 StatBinomPd(u32 mode, StatBinomRec *r) { return mode == 0 ? OneBinomPd(r) : ListMode(r, OneBinomPd); }

namespace {
u32 OneBinomCd(StatBinomRec *r) {
  if (u32 e = CheckUnit(r->p)) return e;
  if (u32 e = CheckWhole(r->x)) return e;
  if (u32 e = CheckPosInt(r->n)) return e;
  const R n = r->n, p = r->p, x = r->x, zero = Zero(), one = One();
  if (Lt(x, zero).Holds()) return Finish(zero, true, &r->result);
  if (Ge(x, n).Holds()) return Finish(one, true, &r->result);
  if (Eq(x, zero).Holds() && Eq(p, zero).Holds()) return Finish(one, true, &r->result);
  if (Eq(x, zero).Holds() && Eq(p, one).Holds()) return Finish(zero, true, &r->result);
  const R a = Sub(n, x), b = Add(x, one), q = Sub(one, p);
  R i, ic;
  StatBetaInc(&a, &b, &q, &p, &i, &ic);
  return Finish(i, InUnit(i), &r->result);
}
}  // namespace
u32 StatBinomCd(u32 mode, StatBinomRec *r) { return mode == 0 ? OneBinomCd(r) : ListMode(r, OneBinomCd); }

namespace {
u32 OnePoissonPd(StatPoissonRec *r) {
  if (u32 e = CheckPositive(r->mu)) return e;
  if (u32 e = CheckWhole(r->x)) return e;
  const R mu = r->mu, x = r->x, zero = Zero();
  if (Lt(x, zero).Holds()) return Finish(zero, true, &r->result);
  if (Eq(x, zero).Holds()) {
    const R f = Exp(Neg(mu));
    return Finish(f, InUnit(f), &r->result);
  }
  // ln mu <= 1 is mu <= e.
  static const R ninety = Int(90), largest = Num("4e97"), e = Constant<RealSetE>();
  if (Le(mu, e).Holds() && Ge(x, ninety).Holds()) return Finish(zero, true, &r->result);
  if (Gt(x, largest).Holds()) return kErrMa;
  const Ext xx = XOf(x), xm = XOf(mu);
  const R f = ExpDensity(XLnPoissonTerm(xx, xm, XSub(xx, xm)));
  return Finish(f, InUnit(f), &r->result);
}
}  // namespace
u32 StatPoissonPd(u32 mode, StatPoissonRec *r) { return mode == 0 ? OnePoissonPd(r) : ListMode(r, OnePoissonPd); }

namespace {
u32 OnePoissonCd(StatPoissonRec *r) {
  if (u32 e = CheckPositive(r->mu)) return e;
  if (u32 e = CheckWhole(r->x)) return e;
  if (Lt(r->x, Zero()).Holds()) return Finish(Zero(), true, &r->result);
  const R x1 = Add(r->x, One());
  R q;
  StatGammaQ(&x1, &r->mu, &q);
  return Finish(q, InUnit(q), &r->result);
}
}  // namespace
u32 StatPoissonCd(u32 mode, StatPoissonRec *r) { return mode == 0 ? OnePoissonCd(r) : ListMode(r, OnePoissonCd); }

namespace {
u32 OneGeoPd(StatGeoRec *r) {
  if (u32 e = CheckUnit(r->p)) return e;
  if (u32 e = CheckWhole(r->x)) return e;
  const R p = r->p, x = r->x, zero = Zero(), one = One();
  if (Le(x, zero).Holds() || Eq(p, zero).Holds()) return Finish(zero, true, &r->result);
  if (Eq(x, one).Holds()) return Finish(p, true, &r->result);
  if (Eq(p, one).Holds()) return Finish(zero, true, &r->result);
  const R l = Ln(Sub(one, p)), x1 = Sub(x, one);
  if (Gt(p, Num("0.63")).Holds() && Gt(x1, Div(Int(-230), l)).Holds()) return Finish(zero, true, &r->result);
  const R f = Mul(p, Exp(Mul(x1, l)));
  return Finish(f, InUnit(f), &r->result);
}
}  // namespace
u32 StatGeoPd(u32 mode, StatGeoRec *r) { return mode == 0 ? OneGeoPd(r) : ListMode(r, OneGeoPd); }

namespace {
u32 OneGeoCd(StatGeoRec *r) {
  if (u32 e = CheckUnit(r->p)) return e;
  if (u32 e = CheckWhole(r->x)) return e;
  const R p = r->p, x = r->x, zero = Zero(), one = One();
  if (Le(x, zero).Holds() || Eq(p, zero).Holds()) return Finish(zero, true, &r->result);
  if (Eq(p, one).Holds()) return Finish(one, true, &r->result);
  if (Eq(x, one).Holds()) return Finish(p, true, &r->result);
  // 1 - (1 - p)^x = -(e^L - 1) with L = x ln(1 - p), both formed in the
  // extended form: at a small p the power is close to 1, and 1 minus its
  // rounded value would keep only the digits of the rounding. e^L - 1 is
  // 2 e^(L/2) sinh(L/2), whose sine keeps its relative digits near 0.
  const Ext l = XMul(XOf(x), XLn1p(XNeg(XOf(p))));
  static const Ext kFar = XInt(-50);
  // Below -50 the power is below 2E-22: the probability rounds to 1.
  if (XBelow(l, kFar)) return Finish(one, true, &r->result);
  const Ext h = XDiv(l, XInt(2));
  Ext sinh = h;
  ShExtSinhA(&sinh.x);
  const R f = XRound(XNeg(XMul(XAdd(sinh, sinh), XExp(h))));
  return Finish(f, InUnit(f), &r->result);
}
}  // namespace
u32 StatGeoCd(u32 mode, StatGeoRec *r) { return mode == 0 ? OneGeoCd(r) : ListMode(r, OneGeoCd); }
