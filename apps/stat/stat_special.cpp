// Special functions of the statistical distributions in 15-digit decimal
// arithmetic: every step goes through the number core, so each result is
// what the calculator's own operations give, and error values travel.
#include "apps/stat/stat_special.h"

#include <array>

#include "apps/stat/stat_error.h"
#include "apps/stat/stat_stirling.h"
#include "kernel/keyqueue.h"
#include "number/real_value.h"

using namespace realvalue;

BcdReal *StatErfCore(const BcdReal *xp, u32 mode, BcdReal *out) {
  if (PassError({xp}, out)) return out;
  static const auto kA = Table({"0.185777706184603", "3.16112374387057", "113.864154151050", "377.485237685302",
                                "3209.37758913847"});
  static const auto kB = Table({"23.6012909523441", "244.024637934444", "1282.61652607737", "2844.23683343917"});
  static const auto kG = Table({"2.15311535474404e-8", "0.564188496988670", "8.88314979438838", "66.1191906371416",
                                "298.635138197400", "881.952221241769", "1712.04761263407", "2051.07837782607",
                                "1230.33935479800"});
  static const auto kH = Table({"15.7449261107098", "117.693950891312", "537.181101862010", "1621.38957456669",
                                "3290.79923573346", "4362.61909014325", "3439.36767414372", "1230.33935480375"});
  static const auto kP = Table({"0.0163153871373021", "0.305326634961232", "0.360344899949804", "0.125781726111229",
                                "0.0160837851487423", "6.58749161529838e-4"});
  static const auto kQ = Table({"2.56852019228982", "1.87295284992346", "0.527905102951428", "0.0605183413124413",
                                "2.33520497626869e-3"});
  const R x = *xp;
  const R y = Abs(x);
  const R one = One();
  if (Lt(y, Half()).Holds()) {
    const R z = Mul(x, x);
    R num = Mul(kA[0], z), den = z;
    for (int i = 1; i <= 3; ++i) {
      num = Mul(Add(num, kA[i]), z);
      den = Mul(Add(den, kB[i - 1]), z);
    }
    const R r = Div(Mul(x, Add(num, kA[4])), Add(den, kB[3]));
    return Put(mode == 0 ? r : Sub(one, r), out);
  }
  // From here r is erfc(y).
  R r = Zero();
  if (Lt(y, Int(4)).Holds()) {
    R num = Mul(kG[0], y), den = y;
    for (int i = 1; i <= 7; ++i) {
      num = Mul(Add(num, kG[i]), y);
      den = Mul(Add(den, kH[i - 1]), y);
    }
    r = Mul(Exp(Neg(Mul(y, y))), Div(Add(num, kG[8]), Add(den, kH[7])));
  } else if (Lt(y, Int(16)).Holds()) {
    const R z = Div(one, Mul(y, y));
    R num = Mul(kP[0], z), den = z;
    for (int i = 1; i <= 4; ++i) {
      num = Mul(Add(num, kP[i]), z);
      den = Mul(Add(den, kQ[i - 1]), z);
    }
    const R s = Mul(z, Div(Add(num, kP[5]), Add(den, kQ[4])));
    static const R kInvSqrtPi = Num("0.564189583547756");
    r = Div(Mul(Exp(Neg(Mul(y, y))), Sub(kInvSqrtPi, s)), y);
  }
  const bool neg = Lt(x, Zero()).Holds();
  if (mode == 0) return Put(neg ? Sub(r, one) : Sub(one, r), out);
  return Put(neg ? Sub(Two(), r) : r, out);
}

BcdReal *StatErfc(const BcdReal *x, BcdReal *out) { return StatErfCore(x, 1, out); }

BcdReal *StatErfInv(const BcdReal *yp, BcdReal *out) {
  if (PassError({yp}, out)) return out;
  static const auto kA = Table({"0.886226899", "-1.645349621", "0.914624893", "-0.140543331"});
  static const auto kB = Table({"-2.118377725", "1.442710462", "-0.329097515", "0.012229801"});
  static const auto kE = Table({"-1.970840454", "-1.624906493", "3.429567803", "1.641345311"});
  static const auto kF = Table({"3.5438892", "1.6370678"});
  static const R kTwoOverSqrtPi = Num("1.12837916709551");
  static const R kCentral = Num("0.7");
  const R y = *yp;
  const R one = One(), two = Two();
  R x;
  if (Lt(Abs(y), kCentral).Holds()) {
    const R z = Mul(y, y);
    const R num = Add(Mul(Add(Mul(Add(Mul(kA[3], z), kA[2]), z), kA[1]), z), kA[0]);
    const R den = Add(Mul(Add(Mul(Add(Mul(Add(Mul(kB[3], z), kB[2]), z), kB[1]), z), kB[0]), z), one);
    x = Div(Mul(y, num), den);
  } else {
    const bool neg = Lt(y, Zero()).Holds();
    const R w = Sqrt(Neg(Ln(Div(neg ? Add(one, y) : Sub(one, y), two))));
    const R num = Add(Mul(Add(Mul(Add(Mul(kE[3], w), kE[2]), w), kE[1]), w), kE[0]);
    const R den = Add(Mul(Add(Mul(kF[1], w), kF[0]), w), one);
    x = Div(num, den);
    if (neg) x = Neg(x);
  }
  for (int i = 0; i < 2; ++i) {
    R e;
    StatErfCore(&x, 0, &e);
    x = Sub(x, Div(Sub(e, y), Mul(kTwoOverSqrtPi, Exp(Neg(Mul(x, x))))));
  }
  return Put(x, out);
}

BcdReal *StatErfcInv(const BcdReal *qp, BcdReal *out) {
  if (PassError({qp}, out)) return out;
  static const R kTail = Num("0.3");
  static const R kTwoOverSqrtPi = Num("1.12837916709551");
  static const R kTol = Num("1e-13");  // the step after this one is below 1E-26
  const R q = *qp, one = One(), two = Two();
  const bool low = Le(q, kTail).Holds(), high = Ge(q, Sub(two, kTail)).Holds();
  if (!low && !high) {
    // Away from both ends 1 - q is exact: the inverse error function.
    const R y = Sub(one, q);
    return StatErfInv(&y, out);
  }
  // erfc(-x) = 2 - erfc(x): the upper end is the mirror of the lower one,
  // and 2 - q is exact there.
  const R s = low ? q : Sub(two, q);
  if (Le(s, Zero()).Holds()) return Put(Ln(Zero()), out);  // the logarithm's error
  // The tail form of the first guess, then Newton steps on erfc itself:
  // erfc keeps its relative digits out to the end of the range, where
  // 1 - s would have none left.
  static const auto kE = Table({"-1.970840454", "-1.624906493", "3.429567803", "1.641345311"});
  static const auto kF = Table({"3.5438892", "1.6370678"});
  const R w = Sqrt(Neg(Ln(Div(s, two))));
  R x = Div(Add(Mul(Add(Mul(Add(Mul(kE[3], w), kE[2]), w), kE[1]), w), kE[0]),
            Add(Mul(Add(Mul(kF[1], w), kF[0]), w), one));
  for (int i = 0; i < 8; ++i) {
    R e;
    StatErfc(&x, &e);
    // (erfc(x) - s) / erfc'(x), formed from ratios: near 1E-99 the plain
    // difference would fall below the range. The plain subtracter keeps a
    // last small difference that the rounding one would take for noise.
    const R delta = Div(SubPlain(Div(e, s), one), Div(Mul(kTwoOverSqrtPi, Exp(Neg(Mul(x, x)))), s));
    x = Add(x, delta);
    if (IsErr(x)) return Put(x, out);
    if (Le(Abs(delta), Mul(kTol, Abs(x))).Holds()) break;
  }
  return Put(low ? x : Neg(x), out);
}

BcdReal *StatLnGamma(const BcdReal *xp, BcdReal *out) {
  if (PassError({xp}, out)) return out;
  static const auto kL = Table({"5716.40018827434", "-14815.3042676841", "14291.4927765748", "-6348.16021764148",
                                "1301.60828605840", "-108.176705351664", "2.60569650598251", "-7.42345286729904e-3",
                                "5.40284401800000e-8", "-4.06463200000000e-9"});
  const R x = *xp;
  if (Lt(x, Zero()).Holds()) return RealSetMinus2147483648(out);
  const R t = Add(x, Num("9.5"));
  const R s = Sub(Mul(Add(x, Half()), Ln(t)), t);
  R ser = One(), v = x;
  const R one = One();
  for (const R &l : kL) {
    v = Add(v, one);
    ser = Add(ser, Div(l, v));
  }
  R root2pi = Zero();
  RealSetSqrt2Pi(&root2pi);
  return Put(Add(s, Ln(Div(Mul(root2pi, ser), x))), out);
}

namespace {

// The series and fractions converge in about sqrt of their parameter steps
// near the middle of the distribution; their step limits grow with it, up
// to a bound past which the result is refused rather than cut short.
constexpr i32 kMaxSteps = 200000;

i32 StepLimit(i32 base, const R &param) {
  static const R kCap = Int(kMaxSteps / 16);
  const R root = Sqrt(Abs(param));
  if (Lt(root, kCap).FailsOrError()) return kMaxSteps;
  R whole;
  RealIntg(&root, &whole);
  const i32 limit = base + 16 * NumToInt32(&whole);
  return limit < kMaxSteps ? limit : kMaxSteps;
}

// Break on the key, polled every so many steps of a long loop.
bool BreakAt(i32 step) { return step % 128 == 0 && KeyBreakPoll() != 0; }

}  // namespace

BcdReal *StatGammaSeries(const BcdReal *ap, const BcdReal *xp, BcdReal *out) {
  if (PassError({ap, xp}, out)) return out;
  static const R kTol = Num("5e-16");
  const R a = *ap, x = *xp, one = One();
  const i32 limit = StepLimit(500, a);
  R s = one, term = one;
  for (i32 n = 1;; ++n) {
    if (n >= limit) return Put(Error(kErrMa), out);
    const R prev = term;
    const R q = Div(x, Add(a, Int(n)));
    term = Mul(term, q);
    s = Add(s, term);
    if (const R *e = FirstError({&s})) return Put(*e, out);
    if (Lt(prev, Mul(kTol, Sub(one, q))).Holds()) break;
    if (BreakAt(n)) return Put(Error(kErrBreak), out);
  }
  return Put(s, out);
}

BcdReal *StatGammaCf(const BcdReal *ap, const BcdReal *xp, BcdReal *out) {
  if (PassError({ap, xp}, out)) return out;
  static const R kTol = Num("5e-16");
  const R a = *ap, x = *xp, one = One(), zero = Zero();
  const R x1a = Sub(Add(x, one), a);  // x + 1 - a
  R k = zero, kd = Sub(one, a);
  R pn = Mul(Sub(Sub(x, one), a), x1a);
  R pd = Mul(Int(4), x1a);
  R rho = zero, term = one, s = one;
  const R eight = Int(8), two = Two();
  const i32 limit = StepLimit(100, a);
  for (i32 i = 1;; ++i) {
    if (i > limit) return Put(Error(kErrMa), out);
    const R prev = term;
    k = Add(k, kd);
    pn = Add(pn, pd);
    pd = Add(pd, eight);
    kd = Add(kd, two);
    const R w = Mul(k, Add(one, rho));
    rho = Div(w, Sub(pn, w));
    term = Mul(rho, term);
    s = Add(s, term);
    if (const R *e = FirstError({&s})) return Put(*e, out);
    // The terms may all be negative (x far above a): their size decides.
    if (Gt(rho, zero).Holds() && Lt(Abs(prev), Mul(kTol, Sub(one, rho))).Holds()) break;
    if (Eq(term, zero).Holds()) break;  // a whole a ends the fraction exactly
    if (BreakAt(i)) return Put(Error(kErrBreak), out);
  }
  return Put(Div(s, x1a), out);
}

namespace {

// Parameters from which the prefactors of the incomplete gamma and beta
// functions are summed in the extended form, with Stirling's series written
// so that the large terms cancel before they are formed: a ln x and
// ln Gamma(a) are each of the size of a ln a there, and even 23 digits of
// their difference would leave too few.
constexpr i16 kLargeParam = 100;

// Stirling's series without its leading terms, for z >= 10:
// S(z) = ln Gamma(z) - (z - 1/2) ln z + z - ln(2 pi)/2 (the next term is
// below 1E-16 from z = 10 on).
Ext XStirlingTail(const Ext &z) {
  // B2k / (2k (2k - 1)) for k = 1..7.
  static const std::array<Ext, 7> kB = [] {
    const i32 num[7] = {1, -1, 1, -1, 1, -691, 1};
    const i32 den[7] = {12, 360, 1260, 1680, 1188, 360360, 156};
    std::array<Ext, 7> b;
    for (int k = 0; k < 7; ++k) b[k] = XDiv(XInt(num[k]), XInt(den[k]));
    return b;
  }();
  const Ext w = XDiv(XInt(1), z), w2 = XMul(w, w);
  Ext series = kB[6];
  for (int k = 5; k >= 0; --k) series = XAdd(kB[k], XMul(w2, series));
  return XMul(w, series);
}

// ln(2 pi) / 2.
Ext XHalfLn2Pi() {
  static const Ext k = XDiv(XLn(XMul(XInt(2), XPi())), XInt(2));
  return k;
}

// ln Gamma(z) - ln Gamma(z + d) for z >= 10, d > 0, without forming either:
// -(z - 1/2) ln(1 + d/z) - d ln(z + d) + d + S(z) - S(z + d).
Ext XLnGammaRatio(const Ext &z, const Ext &d) {
  const Ext zd = XAdd(z, d), half = XDiv(XInt(1), XInt(2));
  const Ext lead = XMul(XSub(z, half), XLn1p(XDiv(d, z)));
  return XAdd(XSub(XSub(d, lead), XMul(d, XLn(zd))), XSub(XStirlingTail(z), XStirlingTail(zd)));
}

// exp(a ln x - x - ln Gamma(g)) with g = a + 1 for the series, a for the
// continued fraction: the prefactor shared by P and Q.
R GammaFront(const R &a, const R &x, const R &g) {
  if (Ge(a, Int(kLargeParam)).Holds() && Gt(x, Zero()).Holds()) {
    // a ln x - x - ln Gamma(a) = a (ln(1 + u) - u) + ln(a / (2 pi))/2 - S(a)
    // with u = (x - a)/a; the series' ln Gamma(a + 1) takes ln a more.
    const Ext xa = XOf(a), u = XDiv(XSub(XOf(x), xa), xa);
    Ext e = XAdd(XMul(xa, XSub(XLn1p(u), u)), XSub(XDiv(XLn(xa), XInt(2)), XHalfLn2Pi()));
    e = XSub(e, XStirlingTail(xa));
    if (Eq(g, a).Fails()) e = XSub(e, XLn(xa));
    return Exp(XRound(e));
  }
  R lg;
  StatLnGamma(&g, &lg);
  return Exp(Sub(Sub(Mul(a, Ln(x)), x), lg));
}

// P(a, x) when lower, else Q(a, x). A series or fraction that could not
// finish gives its error value.
R GammaReg(const R &a, const R &x, bool lower) {
  const R one = One();
  R v;
  if (Lt(x, Add(a, one)).Holds()) {
    StatGammaSeries(&a, &x, &v);
    if (IsErr(v)) return v;
    const R p = Mul(GammaFront(a, x, Add(a, one)), v);
    return lower ? p : Sub(one, p);
  }
  // Far above 2a the fraction is below 2 and the prefactor carries the
  // size: where that falls below the range, so does Q, and the fraction
  // (whose terms grow as x squared) is not summed.
  const R front = GammaFront(a, x, a);
  if (Eq(front, Zero()).Holds() && Gt(x, Mul(Two(), a)).Holds()) return lower ? one : Zero();
  StatGammaCf(&a, &x, &v);
  if (IsErr(v)) return v;
  const R q = Mul(front, v);
  return lower ? Sub(one, q) : q;
}

}  // namespace

BcdReal *StatGammaP(const BcdReal *a, const BcdReal *x, BcdReal *out) {
  if (PassError({a, x}, out)) return out;
  return Put(GammaReg(*a, *x, true), out);
}

BcdReal *StatGammaQ(const BcdReal *a, const BcdReal *x, BcdReal *out) {
  if (PassError({a, x}, out)) return out;
  return Put(GammaReg(*a, *x, false), out);
}

BcdReal *StatLnBeta(const BcdReal *a, const BcdReal *b, BcdReal *out) {
  if (PassError({a, b}, out)) return out;
  const R half = Half();
  if (Eq(*a, half).Holds()) return StatLnBetaHalf(b, out);
  if (Eq(*b, half).Holds()) return StatLnBetaHalf(a, out);
  R la, lb, lab;
  const R ab = Add(*a, *b);
  StatLnGamma(a, &la);
  StatLnGamma(b, &lb);
  StatLnGamma(&ab, &lab);
  return Put(Sub(Add(la, lb), lab), out);
}

BcdReal *StatLnBetaHalf(const BcdReal *xp, BcdReal *out) {
  if (PassError({xp}, out)) return out;
  static const R kLnRootPi = Num("0.572364942924700");
  static const R kTiny = Num("1e-15");
  const R x = *xp;
  const R x2 = Mul(Two(), x);
  if (Le(x2, kTiny).Holds()) return Put(Neg(Ln(x)), out);
  if (Gt(x2, Int(30)).Holds()) {
    // Asymptotic series of ln Gamma(x) - ln Gamma(x + 1/2) in u = 1/(2x).
    const R u = Div(One(), x2), w = Mul(u, u);
    R s = Mul(Int(-4340), w);
    s = Mul(Add(s, Int(765)), w);
    s = Mul(Sub(s, Int(252)), w);
    s = Mul(Add(s, Int(210)), w);
    s = Mul(Sub(s, Int(1260)), u);
    return Put(Add(kLnRootPi, Div(Add(s, Mul(Int(2520), Ln(x))), Int(-5040))), out);
  }
  R g1, g2;
  const R xh = Add(x, Half());
  StatLnGamma(&x, &g1);
  StatLnGamma(&xh, &g2);
  return Put(Add(Sub(g1, g2), kLnRootPi), out);
}

Ext StatXStirlingTail(const Ext &z) { return XStirlingTail(z); }
Ext StatXHalfLn2Pi() { return XHalfLn2Pi(); }

namespace {

// ln B(a, b) in the extended form: by Stirling's series where a parameter
// reaches 10 (ln Gamma of each would cost the digits of the difference),
// else from the 15-digit logarithms of the gamma function.
Ext XLnBeta(const R &a, const R &b) {
  const Ext xa = XOf(a), xb = XOf(b);
  const bool aLarge = Ge(a, Int(10)).Holds(), bLarge = Ge(b, Int(10)).Holds();
  if (aLarge && bLarge) {
    // (a - 1/2) ln a + (b - 1/2) ln b - (a + b - 1/2) ln(a + b) + ln(2 pi)/2
    //   + S(a) + S(b) - S(a + b), with the large logarithms as ratios.
    const Ext ab = XAdd(xa, xb);
    Ext e = XAdd(XMul(xa, XLn(XDiv(xa, ab))), XMul(xb, XLn(XDiv(xb, ab))));
    e = XAdd(e, XSub(XHalfLn2Pi(), XDiv(XLn(XDiv(XMul(xa, xb), ab)), XInt(2))));
    return XAdd(e, XSub(XAdd(XStirlingTail(xa), XStirlingTail(xb)), XStirlingTail(ab)));
  }
  if (aLarge || bLarge) {
    R lg;
    const R least = aLarge ? b : a;
    StatLnGamma(&least, &lg);
    return XAdd(XOf(lg), aLarge ? XLnGammaRatio(xa, xb) : XLnGammaRatio(xb, xa));
  }
  R lb;
  StatLnBeta(&a, &b, &lb);
  return XOf(lb);
}

// exp(a ln x + b ln y - ln a - ln B(a, b)), for x, y > 0: the prefactor of
// the incomplete beta function's continued fraction.
R BetaFront(const R &a, const R &b, const R &x, const R &y) {
  if (Ge(a, Int(kLargeParam)).Holds() || Ge(b, Int(kLargeParam)).Holds()) {
    // x + y = 1, and the smaller of the two carries the digits (1 - p for
    // a small p is rounded, p is not): ln x and ln y both come from it.
    const bool ySmall = Le(y, x).Holds();
    const Ext xa = XOf(a), xb = XOf(b), ab = XAdd(xa, xb), small = XOf(ySmall ? y : x);
    Ext e;
    if (Ge(a, Int(10)).Holds() && Ge(b, Int(10)).Holds()) {
      // a ln x + b ln y - ln B(a, b) = a ln(1 + u) + b ln(1 + v)
      //   + ln(ab/(a + b))/2 - ln(2 pi)/2 + S(a + b) - S(a) - S(b),
      // u = (x (a + b) - a)/a, v = (y (a + b) - b)/b = -u a/b: both small
      // where the function is neither 0 nor 1.
      const Ext ua = ySmall ? XSub(xb, XMul(small, ab)) : XSub(XMul(small, ab), xa);  // u a
      const R mean = Div(ySmall ? b : a, Add(a, b));  // the mean of the small one
      if (Lt(ySmall ? y : x, Div(mean, Two())).Holds()) {
        // Below half its mean the small one is far from it: 1 + u (or 1 + v)
        // would round to 0, and the logarithms themselves do not cancel.
        const Ext lnSmall = XLn(small), lnLarge = XLn1p(XNeg(small));
        e = XAdd(XMul(xa, ySmall ? lnLarge : lnSmall), XMul(xb, ySmall ? lnSmall : lnLarge));
        e = XSub(e, XLnBeta(a, b));
      } else {
        e = XAdd(XMul(xa, XLn1p(XDiv(ua, xa))), XMul(xb, XLn1p(XNeg(XDiv(ua, xb)))));
        e = XAdd(e, XSub(XDiv(XLn(XDiv(XMul(xa, xb), ab)), XInt(2)), XHalfLn2Pi()));
        e = XAdd(e, XSub(XSub(XStirlingTail(ab), XStirlingTail(xa)), XStirlingTail(xb)));
      }
    } else {
      // One parameter below 10: ln B = ln Gamma(small) + (ln Gamma(large)
      // - ln Gamma(large + small)).
      const bool aLarge = Ge(a, b).Holds();
      const R least = aLarge ? b : a;
      R lg;
      StatLnGamma(&least, &lg);
      const Ext lnB = XAdd(XOf(lg), aLarge ? XLnGammaRatio(xa, xb) : XLnGammaRatio(xb, xa));
      const Ext lnSmall = XLn(small), lnLarge = XLn1p(XNeg(small));
      e = XSub(XAdd(XMul(xa, ySmall ? lnLarge : lnSmall), XMul(xb, ySmall ? lnSmall : lnLarge)), lnB);
    }
    return Exp(XRound(XSub(e, XLn(xa))));
  }
  R lbeta;
  StatLnBeta(&a, &b, &lbeta);
  return Exp(Sub(Sub(Add(Mul(a, Ln(x)), Mul(b, Ln(y))), Ln(a)), lbeta));
}

// The arithmetic of the incomplete beta function's continued fraction: the
// 15-digit operations (sums by the rounding adder), or the extended form.
struct Digits15 {
  using N = R;
  static N Of(const R &v) { return v; }
  static R Round(const N &v) { return v; }
  static N Plus(const N &a, const N &b) { return Add(a, b); }
  static N Minus(const N &a, const N &b) { return Sub(a, b); }
  static N Times(const N &a, const N &b) { return Mul(a, b); }
  static N Over(const N &a, const N &b) { return Div(a, b); }
  static N Negated(const N &a) { return Neg(a); }
  static N Point(const R &x, const R &) { return x; }
};
struct Digits23 {
  using N = Ext;
  static N Of(const R &v) { return XOf(v); }
  static R Round(const N &v) { return XRound(v); }
  static N Plus(const N &a, const N &b) { return XAdd(a, b); }
  static N Minus(const N &a, const N &b) { return XSub(a, b); }
  static N Times(const N &a, const N &b) { return XMul(a, b); }
  static N Over(const N &a, const N &b) { return XDiv(a, b); }
  static N Negated(const N &a) { return XNeg(a); }
  // x from the smaller of x and y = 1 - x: near 1 the rounded x has lost
  // the digits of 1 - x that the fraction needs close to the mean.
  static N Point(const R &x, const R &y) { return Lt(y, x).Holds() ? XSub(XInt(1), XOf(y)) : XOf(x); }
};

// The continued fraction of I_x(a, b) (aa, bb, xx after the symmetry), by
// its even and odd steps on the recurrences am, bm, az, bz. Ma ERROR when
// it overflows or has not settled within `steps`, Break on the key.
template <class A>
R BetaCf(const R &aaR, const R &bbR, const R &xxR, const R &yyR, i32 steps) {
  using N = typename A::N;
  static const R kStop = Num("7.5e-12");
  const R zero = Zero(), one = One(), limit = Limit();
  const N n1 = A::Of(one), aa = A::Of(aaR), bb = A::Of(bbR), xx = A::Point(xxR, yyR);
  const N qab = A::Plus(aa, bb), qap = A::Plus(aa, n1), qam = A::Minus(aa, n1);
  N am = n1, bm = n1, az = n1, bz = A::Minus(n1, A::Over(A::Times(qab, xx), qap)), aold = A::Of(zero);
  R before = zero;  // the change of the step before
  for (i32 m = 1;; ++m) {
    // Settled when the last change is below the tolerance and so is what
    // the changes still to come add up to: with large parameters the
    // fraction converges slowly, each change a ratio close to 1 of the one
    // before, and the last change alone understates what is left.
    const R change = Abs(A::Round(A::Minus(az, aold))), bound = Mul(kStop, Abs(A::Round(az)));
    if (Le(change, bound).Holds()) {
      const R ratio = Div(change, before), rest = Div(Mul(change, ratio), Sub(one, ratio));
      if (Eq(change, zero).Holds() || (Lt(ratio, one).Holds() && Le(rest, bound).Holds())) break;
    }
    before = change;
    // Reaching the limit unsettled would give a wrong number.
    if (m > steps) return Error(kErrMa);
    const N mr = A::Of(Int(m));
    const N tem = A::Plus(mr, mr);
    N d = A::Over(A::Times(A::Times(mr, A::Minus(bb, mr)), xx), A::Times(A::Plus(qam, tem), A::Plus(aa, tem)));
    const N ap1 = A::Plus(az, A::Times(d, am));
    const N bp1 = A::Plus(bz, A::Times(d, bm));
    d = A::Negated(A::Over(A::Times(A::Times(A::Plus(aa, mr), A::Plus(qab, mr)), xx),
                           A::Times(A::Plus(aa, tem), A::Plus(qap, tem))));
    const N app = A::Plus(ap1, A::Times(d, az));
    const N bpp = A::Plus(bp1, A::Times(d, bz));
    aold = az;
    const R appR = A::Round(app), bppR = A::Round(bpp);
    if (const R *e = FirstError({&appR, &bppR})) return *e;
    if (Lt(bppR, one).Holds() && Gt(Abs(appR), Mul(limit, bppR)).Holds()) return Error(kErrMa);
    az = A::Over(app, bpp);
    am = A::Over(ap1, bpp);
    bm = A::Over(bp1, bpp);
    bz = n1;
    if (KeyBreakPoll()) return Error(kErrBreak);
  }
  return A::Round(az);
}

}  // namespace

BcdReal *StatBetaInc(const BcdReal *ap, const BcdReal *bp, const BcdReal *xp, const BcdReal *yp, BcdReal *out,
                     BcdReal *outComplement) {
  if (PassError({ap, bp, xp, yp}, out)) return out;
  static const R kEps3 = Num("1.5e-13");
  const R a = *ap, b = *bp, x = *xp, y = *yp;
  const R zero = Zero(), one = One(), half = Half();
  const bool bad = Lt(a, zero).Holds() || Lt(b, zero).Holds() || (Eq(a, zero).Holds() && Eq(b, zero).Holds()) ||
                   Lt(x, zero).Holds() || Gt(x, one).Holds() || Lt(y, zero).Holds() || Gt(y, one).Holds() ||
                   Gt(Abs(Sub(Sub(Add(x, y), half), half)), kEps3).Holds() ||
                   (Eq(x, zero).Holds() && Eq(a, zero).Holds()) || (Eq(y, zero).Holds() && Eq(b, zero).Holds());
  if (bad) return Put(Error(kErrMa), out);
  if (Eq(x, zero).Holds() || Eq(b, zero).Holds()) {
    *outComplement = one;
    return Put(zero, out);
  }
  if (Eq(y, zero).Holds() || Eq(a, zero).Holds()) {
    *outComplement = zero;
    return Put(one, out);
  }
  const bool direct = Lt(x, Div(Add(a, one), Add(Add(a, b), Two()))).Holds();
  const R aa = direct ? a : b, bb = direct ? b : a, xx = direct ? x : y, yy = direct ? y : x;
  // Large parameters take many steps whose differences cancel: the
  // extended form keeps the digits they would cost.
  const R larger = Lt(aa, bb).Holds() ? bb : aa;
  const i32 steps = StepLimit(500, larger);
  const R az = Lt(larger, Int(kLargeParam)).Holds() ? BetaCf<Digits15>(aa, bb, xx, yy, steps)
                                                     : BetaCf<Digits23>(aa, bb, xx, yy, steps);
  if (IsErr(az)) return Put(az, out);
  const R front = BetaFront(aa, bb, xx, yy);
  const R v = Mul(front, az);
  if (direct) {
    *outComplement = Sub(one, v);
    return Put(v, out);
  }
  *outComplement = v;
  return Put(Sub(one, v), out);
}

BcdReal *StatFUpperFar(const BcdReal *np, const BcdReal *dp, const BcdReal *vp, BcdReal *out) {
  if (PassError({np, dp, vp}, out)) return out;
  const R n = *np, d = *dp, v = *vp, two = Two();
  const R a = Div(d, two), b = Div(n, two);
  // ln x = -ln(n v / d) - ln(1 + d/(n v)); the second term is below the
  // digits kept here.
  const Ext lnX = XNeg(XAdd(XSub(XLn(XOf(n)), XLn(XOf(d))), XLn(XOf(v))));
  const Ext e = XSub(XSub(XMul(XOf(a), lnX), XLn(XOf(a))), XLnBeta(a, b));
  return Put(Exp(XRound(e)), out);
}

BcdReal *StatTLogKernel(const BcdReal *tp, const BcdReal *np, BcdReal *out) {
  if (PassError({tp, np}, out)) return out;
  const R t = *tp, n = *np, one = One();
  const R at = Abs(t), sn = Sqrt(n);
  R a, b;
  if (Le(at, sn).Holds()) {
    const R r = Div(at, sn), r2 = Mul(r, r);
    if (Ge(r, Num("0.1")).Holds()) {
      a = Neg(Mul(n, Ln(Sqrt(Add(one, r2)))));
    } else {
      // ln(1 + u) / u = 1 - u/2 + u^2/3 - ... + u^6/7 keeps the digits of a
      // small r that the logarithm of 1 + r^2 would lose.
      R h = Div(r2, Int(7));
      for (i16 d = 6; d >= 2; --d) h = Mul(r2, Sub(Div(one, Int(d)), h));
      a = Neg(Mul(Div(Mul(t, t), Two()), Sub(one, h)));
    }
    b = Ln(Mul(sn, Sqrt(Add(one, r2))));
  } else {
    const R r = Div(sn, at), root = Sqrt(Add(one, Mul(r, r)));
    a = Mul(n, Ln(Div(r, root)));
    b = Ln(Mul(at, root));
  }
  return Put(Sub(a, b), out);
}

namespace {

// P(|T| > |t|), with P(|T| < |t|) into *inner: each part of Student's t
// with n degrees of freedom keeps its own relative digits, so a tail far
// out and a central area close to 0 are both right. An error value (Break
// on the key, Ma ERROR where the fraction cannot settle) is the result.
constexpr i32 kTSeriesTo = 500;  // whole degrees of freedom below this take the series

R TSplit(const R &tv, const R &n, R *inner) {
  const R a = Abs(tv), one = One(), two = Two(), half = Half(), zero = Zero();
  if (Eq(a, zero).Holds()) {
    *inner = zero;
    return one;
  }
  static const R kNormalFrom = Num("2e6"), kFar = Num("1e9"), kSeriesTail = Num("0.002"), kNone = Int(-240);
  const R sn = Sqrt(n);
  const bool normal = Ge(n, kNormalFrom).Holds();
  if (!normal && Gt(a, Mul(kFar, sn)).Holds()) {
    // |t| beyond 1E9 sqrt(n): with q = sqrt(n)/|t|, x = q^2/(1 + q^2) is
    // below 1E-18 and I_x(n/2, 1/2) = x^(n/2) / ((n/2) B(n/2, 1/2)) to
    // 1E-18, with ln x = 2 ln q; x and q themselves may be below the
    // range. ln(1/h) - ln B(1/2, h) is below 1 for every h: n ln q < -240
    // leaves the tail below the range without forming ln B. ln q is below
    // ln 1E-9 = -20.7 here, so from n = 12 on that holds without forming
    // ln q either. An open bound such as 9.99E+99 ends here, before any
    // series.
    static const R kTwelve = Int(12);
    const bool below = Ge(n, kTwelve).Holds();
    const R power = below ? kNone : Mul(n, Sub(Ln(sn), Ln(a)));
    if (below || Lt(power, kNone).Holds()) {
      *inner = one;
      return zero;
    }
    const R h = Div(n, two);
    R lb;
    StatLnBetaHalf(&h, &lb);
    const R outer = Exp(Sub(Sub(power, Ln(h)), lb));
    *inner = Sub(one, outer);
    return outer;
  }
  R whole;
  RealIntg(&n, &whole);
  static const R kSeriesTo = Int(kTSeriesTo);
  if (Eq(n, whole).Holds() && Lt(n, kSeriesTo).Holds() && Ge(n, one).Holds()) {
    // r = P(0 < T < t) by the finite series in cos^2 of atan(t / sqrt(n)).
    // The whole numbers below the bound, converted once.
    static const std::array<R, kTSeriesTo> kWhole = [] {
      std::array<R, kTSeriesTo> w{};
      for (i32 i = 0; i < kTSeriesTo; ++i) w[static_cast<size_t>(i)] = Int(i);
      return w;
    }();
    const R th = Atan(Div(a, sn));
    const R c = Cos(th), c2 = Mul(c, c);
    const i32 nn = NumToInt32(&n);
    i32 k = nn - 1, m = nn;
    R s = one;
    while (k > 2) {
      k -= 2;
      m -= 2;
      s = Add(one, Mul(Div(Mul(kWhole[static_cast<size_t>(k)], s), kWhole[static_cast<size_t>(m)]), c2));
      if (KeyBreakPoll()) return Error(kErrBreak);
    }
    R r;
    if (k == 0)
      r = Div(th, Pi());
    else if (k == 1)
      r = Mul(Mul(half, Sin(th)), s);
    else
      r = Div(Add(th, Mul(Mul(Sin(th), c), s)), Pi());
    // Far in the tail 1 - 2r has lost its leading digits: the incomplete
    // beta function below keeps them.
    const R twice = Mul(two, r), outer = Sub(one, twice);
    if (Lt(outer, kSeriesTail).FailsOrError()) {
      *inner = twice;
      return outer;
    }
  }
  if (normal) {
    // Normal approximation with the first correction in 1/n.
    const R inv = Div(one, Mul(two, sn));
    const R v = Mul(a, Sub(one, Mul(inv, inv)));
    const R big = Mul(Sqrt2(), sn);
    R z;
    if (Lt(a, big).Holds()) {
      const R q = Div(a, big);
      z = Div(v, Sqrt(Add(one, Mul(q, q))));
    } else {
      const R q = Div(big, a);
      z = Div(Mul(v, q), Sqrt(Add(one, Mul(q, q))));
    }
    const R zs = Div(z, Sqrt2());
    R e;
    StatErfCore(&zs, 0, inner);
    return *StatErfc(&zs, &e);
  }
  // x = n/(n + t^2) and y = t^2/(n + t^2), each formed from its own ratio:
  // 1 - x would keep only the digits that x has beyond the ones of y.
  R x, y;
  if (Gt(sn, a).Holds()) {
    const R q = Div(a, sn), g = Mul(q, q), g1 = Add(one, g);
    x = Div(one, g1);
    y = Div(g, g1);
  } else {
    const R q = Div(sn, a), g = Mul(q, q), g1 = Add(one, g);
    x = Div(g, g1);
    y = Div(one, g1);
  }
  const R h = Div(n, two);
  R i;
  StatBetaInc(&h, &half, &x, &y, &i, inner);
  return i;
}

}  // namespace

BcdReal *StatTParts(const BcdReal *tp, const BcdReal *np, BcdReal *outer, BcdReal *inner) {
  if (PassError({tp, np}, outer)) return *inner = *outer, outer;
  R in;
  const R out = TSplit(*tp, *np, &in);
  *inner = IsErr(out) ? out : in;
  return Put(out, outer);
}

BcdReal *StatTUpper(const BcdReal *tp, const BcdReal *np, BcdReal *out) {
  if (PassError({tp, np}, out)) return out;
  R inner;
  const R outer = TSplit(*tp, *np, &inner);
  if (IsErr(outer)) return Put(outer, out);
  return Put(Mul(Half(), outer), out);
}

BcdReal *StatTCentral(const BcdReal *tp, const BcdReal *np, BcdReal *out) {
  if (PassError({tp, np}, out)) return out;
  R inner;
  const R outer = TSplit(*tp, *np, &inner);
  return Put(IsErr(outer) ? outer : inner, out);
}

namespace {

// t > 0 with P(T > t) = q (0 < q < 1/2) by a bracketed search on the tail
// itself, for when Newton's steps have not settled. The tail falls as t
// grows and is close to a power of t far out, so the search runs on
// ln P against ln t: regula falsi with the Illinois halving, which keeps
// the root bracketed and converges superlinearly. Ma ERROR when no t within
// the range gives q to 1E-10, Break on the break key.
constexpr int kBracketSteps = 200;

R TInvBracket(const R &q, const R &n, const R &guess) {
  static const R kBig = Num("1e49");
  static const R kDone = Num("1e-13");
  static const R kWanted = Num("1e-10");
  const R zero = Zero(), one = One(), ten = Int(10), half = Half();
  // g(t) = ln(P(T > t) / q): positive below the root, negative above it.
  R err = zero;
  auto g = [&](const R &t) {
    R p;
    StatTUpper(&t, &n, &p);
    if (IsErr(p)) {
      err = p;
      return p;
    }
    const R v = Ln(Div(p, q));
    if (IsErr(v)) err = v;
    return v;
  };
  R hi = Gt(guess, zero).Holds() ? guess : one, ghi = g(hi), lo = zero, glo = zero;
  if (IsErr(err)) return err;
  if (Gt(ghi, zero).Holds()) {
    int steps = 0;
    do {  // widen upwards: squares beyond 10 reach any tail in a few steps
      if (++steps > kBracketSteps) return Error(kErrMa);
      lo = hi, glo = ghi;
      hi = Lt(hi, ten).Holds() ? Mul(hi, ten) : Mul(hi, hi);
      if (Lt(hi, kBig).FailsOrError()) return Error(kErrMa);
      ghi = g(hi);
      if (IsErr(err)) return err;
      if (KeyBreakPoll()) return Error(kErrBreak);
    } while (Gt(ghi, zero).Holds());
  } else {
    lo = hi, glo = ghi;
    // Narrow downwards: P rises to 1/2 as t goes to 0. Tenths from any
    // start reach the bottom of the range within 200 steps; a tail that has
    // not passed q by then never will.
    int steps = 0;
    do {
      if (++steps > kBracketSteps) return Error(kErrMa);
      hi = lo, ghi = glo;
      lo = Div(lo, ten);
      glo = g(lo);
      if (IsErr(err)) return err;
      if (KeyBreakPoll()) return Error(kErrBreak);
    } while (Gt(glo, zero).FailsOrError());
  }
  if (Eq(ghi, zero).Holds()) return hi;
  R ulo = Ln(lo), uhi = Ln(hi);
  const bool lower = Lt(Abs(glo), Abs(ghi)).Holds();
  R best = lower ? lo : hi, gbest = lower ? glo : ghi;
  int side = 0;
  for (int i = 0; i < kBracketSteps; ++i) {
    R u = Sub(uhi, Div(Mul(ghi, Sub(uhi, ulo)), Sub(ghi, glo)));
    if (Gt(u, ulo).FailsOrError() || Lt(u, uhi).FailsOrError()) u = Mul(half, Add(ulo, uhi));
    const R t = Exp(u), gt = g(t);
    if (IsErr(err)) return err;
    if (Lt(Abs(gt), Abs(gbest)).Holds()) best = t, gbest = gt;
    if (Le(Abs(gt), kDone).Holds() || Le(Sub(uhi, ulo), kDone).Holds()) break;
    if (Gt(gt, zero).Holds()) {
      ulo = u, glo = gt;
      if (side > 0) ghi = Mul(ghi, half);
      side = 1;
    } else {
      uhi = u, ghi = gt;
      if (side < 0) glo = Mul(glo, half);
      side = -1;
    }
    if (KeyBreakPoll()) return Error(kErrBreak);
  }
  return Le(Abs(gbest), kWanted).Holds() ? best : Error(kErrMa);
}

}  // namespace

BcdReal *StatTInvCentral(const BcdReal *ap, const BcdReal *np, BcdReal *out) {
  if (PassError({ap, np}, out)) return out;
  const R area = *ap, n = *np, zero = Zero(), one = One(), two = Two(), half = Half();
  if (Ge(area, half).Holds()) {
    // 1 - area is exact (by the plain subtracter: the rounding one takes a
    // difference below 1E-13 for noise), so the tail search keeps the
    // digits of a small tail.
    const R q = Div(SubPlain(one, area), two);
    return StatTInvUpper(&q, &n, out);
  }
  if (Le(area, zero).Holds()) return Put(zero, out);
  const R nh = Div(n, two);
  R lb;
  StatLnBetaHalf(&nh, &lb);
  if (IsErr(lb)) return Put(lb, out);
  // Newton's steps on P(|T| < t) = area, whose relative digits hold near
  // t = 0 (1/2 - P(T > t) would have lost them). The central area is
  // concave in t and the start area/(2 f(0)) lies below the root, so the
  // steps rise to it from below.
  R t = Div(Mul(area, Mul(Sqrt(n), Exp(lb))), two);
  // Below 1E-9 the start is the root: P(|T| < t) = 2 f(0) t (1 - O(t^2)).
  if (Lt(t, Num("1e-9")).Holds()) return Put(t, out);
  static const R kTol = Num("5e-14");
  for (int i = 0; i < 60; ++i) {
    R c, lk;
    StatTCentral(&t, &n, &c);
    if (IsErr(c)) return Put(c, out);
    StatTLogKernel(&t, &n, &lk);
    const R step = Div(Sub(area, c), Mul(two, Exp(Sub(lk, lb))));
    t = Add(t, step);
    if (IsErr(t)) return Put(t, out);
    if (Le(Abs(step), Mul(kTol, t)).Holds()) return Put(t, out);
    if (KeyBreakPoll()) return Put(Error(kErrBreak), out);
  }
  return Put(Error(kErrMa), out);
}

BcdReal *StatTInvUpper(const BcdReal *pp, const BcdReal *np, BcdReal *out) {
  if (PassError({pp, np}, out)) return out;
  const R p = *pp, n = *np, one = One(), two = Two(), half = Half();
  if (Gt(p, half).Holds()) {
    const R q = Sub(one, p);
    StatTInvUpper(&q, &n, out);
    if (!IsErr(*out)) *out = Neg(*out);
    return out;
  }
  const R q = p;
  if (Eq(p, half).Holds()) return Put(Zero(), out);
  if (Gt(q, Num("0.25")).Holds()) {
    // Near the centre t is found from the central area 1 - 2q (exact here).
    const R area = SubPlain(one, Mul(two, q));
    return StatTInvCentral(&area, &n, out);
  }
  const R oneMinus2q = Sub(one, Mul(two, q));
  // The normal quantile from the tail 2q itself, which keeps its digits
  // where 1 - 2q has lost them.
  const R twoQ = Mul(two, q);
  R ei;
  StatErfcInv(&twoQ, &ei);
  const R z = Mul(Sqrt2(), ei);
  const R twoN = Mul(two, n), rootTwoN = Sqrt(twoN);
  R zn = z;
  if (Ge(z, rootTwoN).FailsOrError()) {
    const R c = Sub(one, Div(one, Mul(Int(4), n)));
    zn = Div(z, Sqrt(Sub(Mul(c, c), Div(Mul(z, z), twoN))));
  }
  if (Ge(n, Num("2e6")).Holds()) return Put(zn, out);
  R t = zn;
  if (Lt(n, Int(10)).Holds() || Ge(z, rootTwoN).Holds()) {
    // cot(pi q) = tan(pi (1 - 2q) / 2), taken where its argument keeps its
    // digits: near pi/2 the tangent would magnify the argument's rounding.
    const R piQ = Mul(Pi(), q);
    const R t1 = Lt(q, Num("0.25")).Holds() ? Div(one, Tan(piQ)) : Tan(Div(Mul(Pi(), oneMinus2q), two));
    if (Eq(n, one).Holds()) return Put(t1, out);
    const R t2 = Div(Mul(Sqrt2(), Div(oneMinus2q, two)), Mul(Sqrt(q), Sqrt(Sub(one, q))));
    if (Eq(n, two).Holds()) return Put(t2, out);
    // The eighth root of the quantile is close to a ratio of linear terms in
    // n; fit it through the exact n = 1, n = 2 and n -> infinity values.
    auto root8 = [](R v) { return Sqrt(Sqrt(Sqrt(v))); };
    const R r1 = root8(t1), r2 = root8(t2), rz = root8(z);
    const R g = Div(Sub(r2, rz), Sub(r1, r2));
    R v = Div(Add(Sub(Mul(r1, g), rz), Mul(rz, n)), Add(Sub(g, one), n));
    for (int i = 0; i < 3; ++i) v = Mul(v, v);
    t = v;
  }
  const R nh = Div(n, two);
  R lb;
  StatLnBetaHalf(&nh, &lb);
  if (IsErr(lb)) return Put(lb, out);
  // Newton's steps from the start value. They have settled when a step
  // falls below the tolerance, or when the last tail met p to 1E-11 (the
  // tail's own rounding can keep the steps just above the tolerance).
  // Where they have not (a start past the root far out in the tail, where a
  // step can overshoot to a negative t or an overflow), the bracketed
  // search finishes.
  static const R kTol = Num("5e-13");
  static const R kClose = Num("1e-11");
  R guard;
  RealSet227_85(&guard);
  const R start = Gt(zn, Zero()).Holds() ? zn : one;
  bool settled = false, close = false;
  for (int i = 0; i < 13 && !settled; ++i) {
    R pu, lk;
    StatTUpper(&t, &n, &pu);
    if (RealErrorCode(&pu) == kErrBreak) return Put(pu, out);
    StatTLogKernel(&t, &n, &lk);
    const R l = Sub(lk, lb);
    if (IsErr(pu) || Ge(l, guard).HoldsOrError()) {
      close = false;
      break;
    }
    const R gap = Sub(q, pu), delta = Div(gap, Exp(l)), next = Sub(t, delta);
    close = Le(Abs(gap), Mul(kClose, q)).Holds();
    if (Gt(next, Zero()).FailsOrError()) break;
    settled = Lt(Abs(delta), Mul(kTol, next)).Holds();
    t = next;
    if (KeyBreakPoll()) return Put(Error(kErrBreak), out);
  }
  if (!settled && !close) t = TInvBracket(q, n, start);
  return Put(t, out);
}
