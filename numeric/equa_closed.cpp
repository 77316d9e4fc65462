// The quadratic and the cubic in closed form, each real root then settled
// on the exact coefficients.
#include "numeric/equa_solve.h"

#include "kernel/keyqueue.h"
#include "number/bcd.h"
#include "number/realop.h"
#include "number/valop.h"
#include "numeric/equa_solve_internal.h"
#include "ui/errcode.h"

namespace equasolve {
namespace {

constexpr u16 kRadians = 1;


// Gives the error value of the first root that has one (in r[0]) and 0, or
// 1 when all n are numbers.
int CheckRoots(Value *r, u32 n) {
  for (u32 k = 0; k < n; ++k) {
    if (ValErrorCode(&r[k]) != 0) {
      r[0] = r[k];
      return 0;
    }
  }
  return 1;
}

int Breaks(Value *r) {
  if (KeyBreakPoll() == 0) return 0;
  ValMakeError(kErrBreak, &r[0]);
  return 1;
}

// ---- the closed forms ----

// The values the cubic's closed forms take, for x = 10^scale y: the monic
// coefficients of y, P = 3b - a^2, Q = 27c - 9ab + 2a^3 and 27 times the
// negated discriminant 4P^3 + Q^2.
struct CubicTerms {
  BcdReal a, b, c, p, q, delta27;
  i32 scale;
  BcdReal b0;  // b at scale 0, the monic coefficient as the solver takes it
};

// The cubic's terms from the exact P, Q and discriminant: at scale 0 where
// they all fit the range, each the fraction arithmetic's value where that is
// exact (roots that are short fractions stay fractions), else the exact
// value rounded; otherwise at the scale of the largest root. 0 when even
// that leaves the range.
int CubicTermsOf(const BcdReal *list, const ExactPoly &f, bool whole, const NumExact &P, const NumExact &Q,
                 const NumExact &disc, CubicTerms *t) {
  const NumExact &A = f.k[0];
  const NumExact A2 = NumExactTimes(A, A), A3 = NumExactTimes(A2, A), A4 = NumExactTimes(A3, A);
  const NumExact delta27 = NumExactTimes(-27, disc);
  t->a = list[0];
  t->b = t->b0 = list[1];
  t->c = list[2];
  t->scale = 0;
  if (whole) {
    t->p = NumExactRatioToReal(P, A2, 0);
    t->q = NumExactRatioToReal(Q, A3, 0);
    t->delta27 = NumExactRatioToReal(delta27, A4, 0);
  } else {
    const BcdReal a = list[0], b = list[1], c = list[2];
    const BcdReal a2 = Mul(a, a), a3 = Mul(a2, a), four = Int(4);
    BcdReal delta = Mul(Int(27), Mul(c, c));
    delta = Add(delta, Mul(four, Mul(a3, c)));
    delta = Add(delta, Mul(four, Mul(Mul(b, b), b)));
    delta = Sub(delta, Mul(Int(18), Mul(Mul(a, b), c)));
    delta = Sub(delta, Mul(a2, Mul(b, b)));
    t->p = ExactOr(Sub(Mul(Int(3), b), a2), P, A2);
    t->q = ExactOr(Add(Sub(Mul(Int(27), c), Mul(Int(9), Mul(a, b))), Mul(Int(2), a3)), Q, A3);
    t->delta27 = ExactOr(Mul(Int(27), delta), delta27, A4);
  }
  auto lost = [](const BcdReal &v, const NumExact &exact) {
    return IsErr(v) || (Sign(v) == 0 && NumExactSign(&exact) != 0);
  };
  if (!lost(t->p, P) && !lost(t->q, Q) && !lost(t->delta27, delta27)) return 1;
  // The largest root is about 10^s with s the largest exponent of a
  // coefficient's k-th root.
  i32 s = -1000;
  for (u32 i = 1; i <= 3; ++i) {
    if (NumExactSign(&f.k[i]) == 0) continue;
    const i32 e = NumExactExponent(&f.k[i]) - NumExactExponent(&A);
    const i32 root = e >= 0 ? e / static_cast<i32>(i) : -((static_cast<i32>(i) - 1 - e) / static_cast<i32>(i));
    if (root > s) s = root;
  }
  t->scale = s;
  t->a = NumExactRatioToReal(f.k[1], A, -s);
  t->b = NumExactRatioToReal(f.k[2], A, -2 * s);
  t->c = NumExactRatioToReal(f.k[3], A, -3 * s);
  t->p = NumExactRatioToReal(P, A2, -2 * s);
  t->q = NumExactRatioToReal(Q, A3, -3 * s);
  t->delta27 = NumExactRatioToReal(delta27, A4, -6 * s);
  return !IsErr(t->a) && !IsErr(t->b) && !IsErr(t->c) && !IsErr(t->p) && !IsErr(t->q) && !IsErr(t->delta27);
}

BcdReal Unscaled(const BcdReal &y, i32 scale) { return scale == 0 ? y : realvalue::Scale(y, scale); }

void SortAscending(BcdReal *v, u32 n) {
  for (u32 i = 1; i < n; ++i) {
    for (u32 j = i; j > 0 && RealIsGreater(&v[j - 1], &v[j]) == 1; --j) {
      const BcdReal swap = v[j];
      v[j] = v[j - 1];
      v[j - 1] = swap;
    }
  }
}

// The critical points of a cubic with three distinct real roots (the
// roots of f'), as decimals c[0] < c[1] at which f has the sign of its
// maximum and of its minimum (f above 0 at c[0], below at c[1]), so that
// each lies strictly between the two roots around it. The roots of
// 3x^2 + 2ax + b: the one without cancellation from a and sqrt(-p), the
// other from their product b/3; settled on the exact f' when f's sign
// there does not show them between the roots. false when it never does.
bool CriticalPoints(const ExactPoly &f, const ExactPoly &df, const ExactPoly &d2f, const CubicTerms &t,
                    BcdReal *c) {
  const BcdReal three = Int(3);
  const BcdReal s = Sqrt(Neg(t.p));
  const BcdReal far = Neg(DivFrac(Sign(t.a) >= 0 ? Add(t.a, s) : Sub(t.a, s), three));
  if (IsErr(far) || Sign(far) == 0) return false;
  c[0] = realvalue::Decimal(Unscaled(far, t.scale));
  // The other one is (b/3) / far: at a scale that brings the far one near
  // 1 it may lie below the range, so that it is formed at scale 0.
  c[1] = realvalue::Decimal(t.scale == 0 ? DivFrac(DivFrac(t.b, three), far)
                                         : DivFrac(DivFrac(t.b0, three), Unscaled(far, t.scale)));
  SortAscending(c, 2);
  for (u32 k = 0; k < 2; ++k) {
    const int want = k == 0 ? 1 : -1;
    if (SignAt(f, c[k]) == want) continue;
    c[k] = realvalue::Decimal(NearestRoot(df, d2f, c[k], -want));
    if (SignAt(f, c[k]) != want) return false;
  }
  return RealIsLess(&c[0], &c[1]) == 1;
}

// Half the distance between the two roots around the critical point c,
// from f(c) + f''(c) (x - c)^2 / 2 = 0: sqrt(2 |f(c)| / |f''(c)|).
BcdReal HalfSplit(const ExactPoly &f, const ExactPoly &d2f, const BcdReal &c) {
  NumExact X;
  u64 den = 1;
  if (!NumExactFromReal(&c, &X, &den) || den != 1) return Error(kErrMa);
  NumExact v = ValueAt(f, X, 1), bend = ValueAt(d2f, X, 1);
  if (v.spilled || bend.spilled || NumExactSign(&v) == 0 || NumExactSign(&bend) == 0) return Error(kErrMa);
  if (NumExactSign(&v) < 0) v = NumExactTimes(-1, v);
  if (NumExactSign(&bend) < 0) bend = NumExactTimes(-1, bend);
  return SqrtOfRatio(NumExactTimes(2, v), bend);
}

// The estimate x of the k-th root (ascending) where it lies inside the
// root's interval between the critical points c; otherwise a point that
// does: beyond the outer critical point by their distance, or halfway
// between them.
BcdReal Inside(const BcdReal &x, u32 k, const BcdReal *c, bool split) {
  if (!split) return x;
  if (k == 0) return !IsErr(x) && RealIsLess(&x, &c[0]) == 1 ? x : Sub(c[0], Sub(c[1], c[0]));
  if (k == 2) return !IsErr(x) && RealIsGreater(&x, &c[1]) == 1 ? x : Add(c[1], Sub(c[1], c[0]));
  if (!IsErr(x) && RealIsGreater(&x, &c[0]) == 1 && RealIsLess(&x, &c[1]) == 1) return x;
  return DivFrac(Add(c[0], c[1]), Int(2));
}

}  // namespace
}  // namespace equasolve

using namespace equasolve;

namespace {

// Whether none of the n values is a fraction.
bool NoFraction(const BcdReal *list, u32 n) {
  for (u32 i = 0; i < n; ++i) {
    if (RealIsFrac(&list[i])) return false;
  }
  return true;
}

}  // namespace

int PolySolveQuadratic(const BcdReal *list, Value *r, u8 *complexFlag) {
  ExactPoly f;
  bool whole = true;
  if (!ExactOf(2, list, &f, &whole, r)) return 0;
  return QuadraticOn(list, f, r, complexFlag);
}

int equasolve::QuadraticOn(const BcdReal *list, const ExactPoly &f, Value *r, u8 *complexFlag) {
  const BcdReal p = list[0], q = list[1], two = Int(2);
  const bool whole = NoFraction(list, 2);
  // The discriminant, exact: close roots are told from a repeated one by
  // its sign alone.
  const NumExact disc = Discriminant(f);
  if (Breaks(r)) return 0;
  if (disc.spilled) {
    r[0] = FromReal(Error(kErrMa));
    return 0;
  }
  const int sd = NumExactSign(&disc);
  const NumExact twoLead = NumExactTimes(2, f.k[0]);
  if (sd == 0) {
    r[0] = r[1] = FromReal(ExactOr(DivFrac(Neg(p), two), NumExactTimes(-1, f.k[1]), twoLead));
    return CheckRoots(r, 2);
  }
  // The square root of the monic discriminant: from the fraction
  // arithmetic where that is exact (a perfect square keeps its root a
  // fraction), else from the exact value.
  const NumExact den = NumExactTimes(f.k[0], f.k[0]);
  const NumExact size = sd < 0 ? NumExactTimes(-1, disc) : disc;
  BcdReal root;
  const BcdReal d = whole ? Error(kErrMa) : Sub(Mul(p, p), Mul(two, Mul(two, q)));
  const bool exactRoot = IsExactly(d, disc, den);
  if (exactRoot) root = Sqrt(Abs(d));
  else root = SqrtOfRatio(size, den);
  if (sd < 0) {
    *complexFlag = 2;
    // Each part rounded once from its exact value: -p / 2, and half the
    // root (a perfect square's root is exact, a fraction's stays one).
    const BcdReal re = ExactOr(DivFrac(Neg(p), two), NumExactTimes(-1, f.k[1]), twoLead);
    const BcdReal im = exactRoot && IsExactly(Mul(root, root), size, den) ? DivFrac(root, two)
                                                                           : HalfRootOf(size, den);
    r[0] = FromParts(re, im);
    r[1] = FromParts(re, Neg(im));
    return CheckRoots(r, 2);
  }
  // One root from s = |p| + sqrt(D), the other from the product of the
  // roots: no difference of nearly equal numbers is formed. r0 is the
  // larger root, where the polynomial rises.
  const BcdReal s = Add(Abs(p), root);
  BcdReal r0, r1;
  if (IsErr(s) && !IsErr(root)) {
    // |p| and sqrt(D) both near the end of the range: their sum leaves it,
    // its half (a root) does not.
    const BcdReal half = Add(DivFrac(Abs(p), two), DivFrac(root, two));
    r0 = Sign(p) >= 0 ? Neg(DivFrac(q, half)) : half;
    r1 = Sign(p) >= 0 ? Neg(half) : DivFrac(q, half);
  } else if (Sign(p) >= 0) {
    r0 = Neg(Mul(DivFrac(q, s), two));
    r1 = Neg(DivFrac(s, two));
  } else {
    r0 = DivFrac(s, two);
    r1 = Mul(DivFrac(q, s), two);
  }
  const ExactPoly df = Derivative(f);
  r[0] = FromReal(NearestRoot(f, df, r0, 1));
  r[1] = FromReal(NearestRoot(f, df, r1, -1));
  return CheckRoots(r, 2);
}

namespace {

// The double root, a root of f' as well, in r[0] and r[1], and the simple
// one in r[2].
void CubicDoubleRoot(const ExactPoly &f, const ExactPoly &df, const ExactPoly &d2f, const CubicTerms &t,
                     Value *r) {
  const BcdReal two = Int(2), three = Int(3);
  // A double root, a root of f' as well, and a simple one.
  // With k the cube root of q/2 (that of 4q is 2k, and 4q itself may
  // leave the range): (k - a)/3 twice and -(2k + a)/3 once.
  const BcdReal k = Cbrt(DivFrac(t.q, two));
  BcdReal twice = Unscaled(DivFrac(Sub(k, t.a), three), t.scale);
  BcdReal once = Unscaled(Neg(DivFrac(Add(Mul(two, k), t.a), three)), t.scale);
  twice = NearestRoot(df, d2f, twice, SignAt(d2f, twice));
  once = NearestRoot(f, df, once, 1);
  r[0] = r[1] = FromReal(twice);
  r[2] = FromReal(once);
}

// The real root in r[2] and the conjugate pair in r[0], r[1], for the
// exact discriminant disc (below 0).
void CubicRootAndPair(const ExactPoly &f, const ExactPoly &df, const CubicTerms &t, const NumExact &disc,
                      bool pairWanted, Value *r) {
  const BcdReal two = Int(2), three = Int(3);
  const NumExact &A = f.k[0], &B = f.k[1], &C = f.k[2], &D = f.k[3];
  // One real root and a conjugate pair. Of u and v (u v = P) the one
  // without cancellation comes from its cube root, the other from P.
  const BcdReal s = Sqrt(Abs(t.delta27));
  BcdReal u, v;
  if (Sign(t.q) >= 0) {
    v = Cbrt(DivFrac(Add(s, t.q), two));
    u = DivFrac(t.p, v);
  } else {
    u = Cbrt(DivFrac(Sub(s, t.q), two));
    v = DivFrac(t.p, u);
  }
  const BcdReal real = NearestRoot(f, df, Unscaled(DivFrac(Sub(Sub(u, v), t.a), three), t.scale), 1);
  r[2] = FromReal(real);
  if (!pairWanted) {
    // Only the real root is shown: the pair is marked, not worked out.
    r[0] = r[1] = FromParts(Int(0), Int(0));
    return;
  }
  // The pair from the real root X to about 60 digits. Its real part: where
  // X is no larger than the pair, from the sum of the roots,
  // -(B + A X) / 2A; where X is larger (A X^3 beyond D, as X^2 beyond the
  // pair's product -D / AX), that sum cancels X against B and it comes
  // from the sum of the products of two roots, C / A = 2 re X - D / AX:
  // (C X + D) / 2AX^2. Either is off by at most about X's relative error
  // times the pair's size, so the pair keeps its digits at any distance
  // from X. Its imaginary part from the discriminant and the slope at X.
  const NumExact X = WideRoot(f, df, real);
  const bool beyondPair = NumExactSign(&X) != 0 && NumExactSign(&D) != 0 &&
                          NumExactExponent(&A) + 3 * NumExactExponent(&X) > NumExactExponent(&D);
  const BcdReal re = beyondPair ? NumExactRatioToReal(NumExactPlus(NumExactTimes(C, X), D),
                                                      NumExactTimes(2, NumExactTimes(A, NumExactTimes(X, X))), 0)
                                : NumExactRatioToReal(NumExactTimes(-1, NumExactPlus(B, NumExactTimes(A, X))),
                                                      NumExactTimes(2, A), 0);
  const BcdReal im = PairImaginary(f, df, X, disc);
  r[0] = FromParts(re, im);
  r[1] = FromParts(re, Neg(im));
}

// The three distinct real roots of x^3 + list[0] x^2 + list[1] x + list[2]
// in r[0..2], ascending.
void CubicThreeRealRoots(const BcdReal *list, const ExactPoly &f, const ExactPoly &df, const ExactPoly &d2f,
                         const CubicTerms &t, Value *r) {
  const BcdReal c = list[2];
  const BcdReal two = Int(2), three = Int(3);
  // Three real roots by the trigonometric form.
  const BcdReal s = Sqrt(Abs(t.delta27));
  BcdReal theta;
  const BcdReal ratio = DivFrac(s, t.q);
  if (IsErr(ratio)) RealAtan2(&s, &t.q, &theta, kRadians);
  else RealAtan(&ratio, &theta, kRadians);
  BcdReal m = Mul(two, Sqrt(Neg(t.p)));
  if (Sign(t.q) < 0) m = Neg(m);
  BcdReal twoPi;
  RealSetZero(&twoPi);
  RealSetTwoPi(&twoPi);
  BcdReal x[3];
  for (i32 k = 0; k < 3; ++k) {
    const BcdReal angle = DivFrac(Add(theta, Mul(Int(k), twoPi)), three);
    BcdReal cs;
    RealCos(&angle, &cs, kRadians);
    x[k] = Unscaled(Neg(DivFrac(Add(Mul(m, cs), t.a), three)), t.scale);
  }
  // The estimates in ascending order, each for the root of one interval
  // on which f is monotone: below the first critical point f rises to
  // its maximum, between the two it falls, above the second it rises
  // again. Each root is searched for inside its own interval, so an
  // estimate that lost its digits can neither reach another root nor
  // leave the roots altogether.
  SortAscending(x, 3);
  RootBounds bounds[3];
  BcdReal crit[2];
  const bool split = CriticalPoints(f, df, d2f, t, crit);
  bool pair = false;
  if (split) {
    NumExact cl, ch;
    u64 denLo = 1, denHi = 1;
    if (NumExactFromReal(&crit[0], &cl, &denLo) && NumExactFromReal(&crit[1], &ch, &denHi) && denLo == 1 &&
        denHi == 1) {
      bounds[0].hi = bounds[1].lo = cl;
      bounds[1].hi = bounds[2].lo = ch;
      bounds[0].haveHi = bounds[1].haveLo = bounds[1].haveHi = bounds[2].haveLo = true;
    }
    // Two roots beside a critical point c, closer than a millionth of
    // the distance to the other one: the trigonometric form places them
    // only to 1E-15 of that distance, which may be all of their split,
    // while f(c) + f''(c) (x - c)^2 / 2 = 0 gives them to about the
    // square of the ratio.
    const BcdReal near = realvalue::Scale(Sub(crit[1], crit[0]), -6);
    for (u32 k = 0; k < 2 && !pair; ++k) {
      const BcdReal below = Abs(Sub(x[k], crit[k])), above = Abs(Sub(x[k + 1], crit[k]));
      if (RealIsGreater(&below, &near) == 1 || RealIsGreater(&above, &near) == 1) continue;
      const BcdReal h = HalfSplit(f, d2f, crit[k]);
      if (IsErr(h) || RealIsLess(&h, &near) != 1) continue;
      x[k] = Sub(crit[k], h);
      x[k + 1] = Add(crit[k], h);
      pair = true;
    }
  }
  // The root of the largest size is the smallest or the largest (f rises
  // through it). A root far smaller than it, when no close pair was
  // found, lost its digits to the cancellation in M cos + a: it comes
  // again from the quotient of f by the largest root, with the sum and
  // the product of the other two from the coefficients (b = L s + p,
  // c = -L p): no difference of nearly equal numbers is formed.
  const BcdReal low = Abs(x[0]), high = Abs(x[2]);
  const u32 big = RealIsGreater(&low, &high) == 1 ? 0 : 2;
  x[big] = NearestRoot(f, df, Inside(x[big], big, crit, split), 1, &bounds[big]);
  const u32 i = big == 0 ? 1 : 0, j = big == 0 ? 2 : 1;
  const BcdReal tiny = realvalue::Scale(Abs(x[big]), -6);
  const BcdReal ai = Abs(x[i]), aj = Abs(x[j]);
  if (!pair && !IsErr(x[big]) && Sign(x[big]) != 0 &&
      (RealIsLess(&ai, &tiny) == 1 || RealIsLess(&aj, &tiny) == 1)) {
    const BcdReal prod = Neg(DivFrac(c, x[big]));
    const BcdReal sum = DivFrac(Sub(list[1], prod), x[big]);
    // y^2 - sum y + prod: one root from sum and the square root, the
    // other from the product.
    const BcdReal half = DivFrac(sum, two);
    const BcdReal w = Sqrt(Abs(Sub(Mul(half, half), prod)));
    const BcdReal y1 = Sign(half) >= 0 ? Add(half, w) : Sub(half, w);
    if (Sign(y1) != 0 && !IsErr(y1)) {
      BcdReal y[2] = {y1, DivFrac(prod, y1)};
      SortAscending(y, 2);
      x[i] = y[0];
      x[j] = y[1];
    }
  }
  // f rises through the smallest and the largest root and falls through
  // the middle one.
  for (u32 k = 0; k < 3; ++k) {
    if (k != big) x[k] = NearestRoot(f, df, Inside(x[k], k, crit, split), k == 1 ? -1 : 1, &bounds[k]);
    r[k] = FromReal(x[k]);
  }
}

}  // namespace

int PolySolveCubic(const BcdReal *list, Value *r, u8 *complexFlag) {
  ExactPoly f;
  bool whole = true;
  if (!ExactOf(3, list, &f, &whole, r)) return 0;
  return CubicOn(list, f, r, complexFlag);
}

int equasolve::CubicOn(const BcdReal *list, const ExactPoly &f, Value *r, u8 *complexFlag, bool pairWanted) {
  const BcdReal a = list[0], c = list[2];
  const BcdReal three = Int(3);
  if (Sign(c) == 0 && !IsErr(c)) {
    // x times a quadratic: its roots and 0.
    ExactPoly g = f;
    g.degree = 2;
    const int ok = QuadraticOn(list, g, r, complexFlag);
    r[2] = FromReal(Int(0));
    return ok;
  }
  const bool whole = NoFraction(list, 3);
  // With A x^3 + B x^2 + C x + D the exact polynomial: P = 3AC - B^2,
  // Q = 27A^2 D - 9ABC + 2B^3 (A^2 and A^3 times the monic ones) and the
  // discriminant, exact: its sign alone tells three real roots, a repeated
  // one or a complex pair.
  const NumExact &A = f.k[0], &B = f.k[1], &C = f.k[2], &D = f.k[3];
  const NumExact AC = NumExactTimes(A, C), BB = NumExactTimes(B, B), AD = NumExactTimes(A, D);
  const NumExact P = CubicP(f);
  const NumExact Q =
      NumExactPlus(NumExactMinus(NumExactTimes(27, NumExactTimes(AD, A)), NumExactTimes(9, NumExactTimes(AC, B))),
                   NumExactTimes(2, NumExactTimes(BB, B)));
  const NumExact disc = Discriminant(f);
  if (Breaks(r)) return 0;
  if (disc.spilled || P.spilled || Q.spilled) {
    r[0] = FromReal(Error(kErrMa));
    return 0;
  }
  const ExactPoly df = Derivative(f), d2f = Derivative(df);
  const int sd = NumExactSign(&disc);
  if (sd == 0 && NumExactSign(&P) == 0) {
    // A triple root, -a/3: the root of f''.
    const BcdReal t = NearestRoot(d2f, Derivative(d2f), DivFrac(Neg(a), three), 1);
    r[0] = r[1] = r[2] = FromReal(t);
    return CheckRoots(r, 3);
  }
  CubicTerms t;
  if (!CubicTermsOf(list, f, whole, P, Q, disc, &t)) {
    r[0] = FromReal(Error(kErrMa));
    return 0;
  }
  if (sd == 0) {
    CubicDoubleRoot(f, df, d2f, t, r);
  } else if (sd < 0) {
    *complexFlag = 2;
    CubicRootAndPair(f, df, t, disc, pairWanted, r);
  } else {
    CubicThreeRealRoots(list, f, df, d2f, t, r);
  }
  return CheckRoots(r, 3);
}
