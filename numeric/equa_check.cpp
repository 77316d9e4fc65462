// Every root shown checked on the equation itself, exactly, and settled
// where the solver's value is not the one of least residual.
#include "numeric/equa_solve_internal.h"

#include "number/bcd.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "ui/errcode.h"

namespace equasolve {

// ---- every root shown checked on the equation ----
//
// The closed forms work at a scale where a term far below the others may
// read 0, on estimates that may have lost digits: what they give is
// checked on the equation itself (the monic coefficients as cleaned),
// exactly. A root shown is the 15-digit value whose residual is the least
// of those around it (the values one unit of the last digit away in each
// part); a real root that is not is settled on the equation, a complex one
// walked to the neighbour of least residual; where that does not end in
// such a value, or the solver counts other real roots than the equation
// has, the equation is refused.

// The distinct real roots of the exact polynomial, from the signs of its
// discriminant (and of P = 3AC - B^2 for a cubic's triple root); -1 when a
// product does not fit.
int RealRootCount(const ExactPoly &f) {
  const NumExact disc = Discriminant(f);
  if (f.degree == 2) {
    if (disc.spilled) return -1;
    const int sd = NumExactSign(&disc);
    return sd > 0 ? 2 : sd == 0 ? 1 : 0;
  }
  const NumExact P = CubicP(f);
  if (disc.spilled || P.spilled) return -1;
  const int sd = NumExactSign(&disc);
  return sd > 0 ? 3 : sd < 0 ? 1 : NumExactSign(&P) == 0 ? 1 : 2;
}

// A part of a root as an exact decimal with the two values held around it
// (one unit of its 15th digit away; toward zero from a power of ten the
// unit is a tenth of that; around 0 the smallest numbers held). false for
// an error or a part that cannot be read.
struct PartAround {
  NumExact at, below, above;
  bool belowHeld = true, aboveHeld = true;
};

bool AroundOf(const BcdReal &v, PartAround *p) {
  u64 den = 1;
  BcdReal x = v;
  if (IsErr(x)) return false;
  if (RealIsFrac(&x)) x = realvalue::Decimal(x);
  if (IsErr(x) || !NumExactFromReal(&x, &p->at, &den) || den != 1) return false;
  NumDecimal d;
  NumExact unit = NumExactOfInt(1);
  if (NumGetDecimal(&x, &d) == 0) {
    NumExactScale10(&unit, -99);
    p->above = unit;
    p->below = NumExactTimes(-1, unit);
    return true;
  }
  bool power = d.d[0] == 1;
  for (int i = 1; i < 15 && power; ++i) power = d.d[i] == 0;
  NumExactScale10(&unit, d.exp - 14);
  NumExact fine = unit;
  if (power && d.exp > -99) NumExactScale10(&fine, -1);
  // Toward zero from +-1E-99 lies 0; away from 9.99...E99 nothing is held.
  const NumExact down = d.sign > 0 ? fine : unit, up = d.sign > 0 ? unit : fine;
  p->below = NumExactMinus(p->at, down);
  p->above = NumExactPlus(p->at, up);
  if (d.exp == -99 && power) (d.sign > 0 ? p->below : p->above) = NumExactOfInt(0);
  if (d.exp == 99) {
    bool top = true;
    for (int i = 0; i < 15 && top; ++i) top = d.d[i] == 9;
    if (top) (d.sign > 0 ? p->aboveHeld : p->belowHeld) = false;
  }
  return true;
}

// |f(x)| for a real x, exactly.
NumExact AbsResidual(const ExactPoly &f, const NumExact &x) {
  const NumExact v = ValueAt(f, x, 1);
  return NumExactSign(&v) < 0 ? NumExactTimes(-1, v) : v;
}

// 1 where the real x has the least residual of the values around it and a
// root lies within a unit of it, 0 where a neighbour has less, -2 where no
// root lies within a unit, -1 where that cannot be told (a value that does
// not fit).
int LeastAtReal(const ExactPoly &f, const BcdReal &x) {
  NumExact n;
  u64 den = 1;
  if (RealIsFrac(&x) && NumExactFromReal(&x, &n, &den)) {
    const NumExact v = ValueAt(f, n, den);
    if (v.spilled == 0 && NumExactSign(&v) == 0) return 1;  // a fraction that is the root exactly
  }
  PartAround p;
  if (!AroundOf(x, &p)) return -1;
  NumExact least = AbsResidual(f, p.at);
  if (least.spilled) return -1;
  if (NumExactSign(&least) == 0) return 1;
  // A root lies within a unit of x where f changes sign between x and a
  // value around it (or x is the root): of x and that value the one of
  // less residual is the root shown.
  const NumExact here = ValueAt(f, p.at, 1);
  const int sx = NumExactSign(&here);
  bool across = false;
  int moved = 0;
  for (int side = 0; side < 2; ++side) {
    if (!(side == 0 ? p.belowHeld : p.aboveHeld)) continue;
    const NumExact &at = side == 0 ? p.below : p.above;
    const NumExact v = ValueAt(f, at, 1);
    if (v.spilled) return -1;
    const int sv = NumExactSign(&v);
    if (sv != 0 && sv == sx) continue;
    across = true;
    const NumExact there = sv < 0 ? NumExactTimes(-1, v) : v;
    if (Compare(there, least) < 0) {
      least = there;
      moved = 1;
    }
  }
  if (!across) return -2;
  return moved ? 0 : 1;
}

// The real root x settled on f: the 15-digit decimal nearest to the root
// of f near x (Newton's steps and bisection on the exact values; a short
// fraction that is the root stays one), where a root lies within a unit of
// it; an error value where none does.
BcdReal SettledReal(const ExactPoly &f, const ExactPoly &df, const BcdReal &x) {
  const BcdReal from = RealIsFrac(&x) ? realvalue::Decimal(x) : x;
  const int sigma = SignAt(df, from);
  const BcdReal near = NearestRoot(f, df, x, sigma != 0 ? sigma : 1);
  if (IsErr(near)) return near;
  return LeastAtReal(f, near) == -2 ? Error(kErrMa) : near;
}

// The roots of f in size below the range (below 1E-99: each reads 0), as
// a count with multiplicity and a count of distinct ones: 0 as often as it
// is a root, then those of the rest, a line or a quadratic, from the signs
// at +-1E-99. -1 in *count where that cannot be told.
void RootsBelowRange(const ExactPoly &f, int *count, int *distinct) {
  ExactPoly g = f;
  *count = 0;
  *distinct = 0;
  while (g.degree > 0 && NumExactSign(&g.k[g.degree]) == 0) {
    --g.degree;
    ++*count;
  }
  *distinct = *count > 0 ? 1 : 0;
  if (g.degree == 0) return;
  NumExact tiny = NumExactOfInt(1);
  NumExactScale10(&tiny, -99);
  const NumExact above = ValueAt(g, tiny, 1), below = ValueAt(g, NumExactTimes(-1, tiny), 1);
  if (above.spilled || below.spilled) {
    *count = -1;
    return;
  }
  const int sa = NumExactSign(&above), sb = NumExactSign(&below);
  if (sa * sb < 0) {
    // One root strictly between (a line's, or one of a quadratic's).
    ++*count;
    ++*distinct;
    return;
  }
  if (g.degree != 2 || sa == 0 || sb == 0 || sa != NumExactSign(&g.k[0])) return;
  // A quadratic of the lead's sign at both ends: both roots between where
  // they are real and their midpoint -B / 2A lies between.
  const NumExact disc = Discriminant(g);
  const NumExact reach = NumExactTimes(2, NumExactTimes(g.k[0], tiny));
  const NumExact b = NumExactSign(&g.k[1]) < 0 ? NumExactTimes(-1, g.k[1]) : g.k[1];
  if (disc.spilled || NumExactSign(&disc) < 0 || Compare(b, reach) >= 0) return;
  *count += 2;
  *distinct += NumExactSign(&disc) > 0 ? 2 : 1;
}

// The complex pair of f (degree 2 or 3; for a cubic, beside its real root
// x), each part rounded once from the exact coefficients. A quadratic's: -B
// / 2A and half the root of the negated discriminant over A^2. A cubic's
// real part -V / 2A, with V = A x + B the real root of
// G(v) = A^2 f((v - B) / A) = v^3 - 2B v^2 + (B^2 + AC) v + (A^2 D - ABC):
// it is found on G itself, so that a real part far smaller than the pair
// (x cancelling -B / A) keeps its digits; the imaginary part from the
// discriminant, -4 im^2 (A f'(X))^2 (as the solver takes it). false where
// a part cannot be formed: the pair is then left as the solver gave it.
bool PairOf(const ExactPoly &f, const BcdReal &x, BcdReal *re, BcdReal *im) {
  const NumExact &A = f.k[0], &B = f.k[1], &C = f.k[2];
  if (f.degree == 2) {
    const NumExact negDisc = NumExactTimes(-1, Discriminant(f));
    if (negDisc.spilled || NumExactSign(&negDisc) <= 0) return false;
    *re = NumExactRatioToReal(NumExactTimes(-1, B), NumExactTimes(2, A), 0);
    *im = HalfRootOf(negDisc, NumExactTimes(A, A));
    return !IsErr(*re) && !IsErr(*im);
  }
  const NumExact &D = f.k[3];
  NumExact X;
  u64 den = 1;
  if (IsErr(x) || !NumExactFromReal(&x, &X, &den) || den != 1) return false;
  ExactPoly g;
  g.degree = 3;
  g.k[0] = NumExactOfInt(1);
  g.k[1] = NumExactTimes(-2, B);
  g.k[2] = NumExactPlus(NumExactTimes(B, B), NumExactTimes(A, C));
  g.k[3] = NumExactMinus(NumExactTimes(NumExactTimes(A, A), D), NumExactTimes(A, NumExactTimes(B, C)));
  // V from the real root to about 60 digits, where it keeps more than 20 of
  // them (A x and B cancel less than 40), else as G's root.
  const ExactPoly df = Derivative(f);
  const NumExact W = WideRoot(f, df, x);
  if (W.spilled) return false;
  const NumExact AW = NumExactTimes(A, W);
  NumExact V = NumExactPlus(AW, B);
  if (V.spilled) return false;
  if (NumExactSign(&V) == 0 || NumExactExponent(&V) < NumExactExponent(&AW) - 40) {
    const NumExact v0 = NumExactPlus(NumExactTimes(A, X), B);
    BcdReal start;
    if (v0.spilled || g.k[3].spilled) return false;
    if (NumExactSign(&v0) == 0) RealSetZero(&start);
    else if (!NumExactToReal(&v0, &start)) return false;
    const ExactPoly dg = Derivative(g);
    const BcdReal v = NearestRoot(g, dg, start, 1);
    if (LeastAtReal(g, v) != 1) return false;
    V = WideRoot(g, dg, v);
    if (V.spilled) return false;
  }
  *re = NumExactRatioToReal(NumExactTimes(-1, V), NumExactTimes(2, A), 0);
  // The imaginary part from the discriminant and the slope at the real root.
  const NumExact disc = Discriminant(f);
  if (disc.spilled || NumExactSign(&disc) >= 0) return false;
  *im = PairImaginary(f, df, W, disc);
  return !IsErr(*re) && !IsErr(*im);
}

// The complex pair r[0], r[1] worked out again on f from the real root
// r[degree - 1]; a part the solver gave exactly (a fraction) stays as it
// is. true (a pair that cannot be formed is left as the solver gave it).
bool SettledPair(const ExactPoly &f, Value *r) {
  CplxPair real;
  ValSplit(&r[f.degree - 1], &real);
  BcdReal re, im;
  if (!PairOf(f, real.re, &re, &im)) return true;
  CplxPair given;
  ValSplit(&r[0], &given);
  if (RealIsFrac(&given.re) && RealIsEqual(&given.re, &re) == 1) re = given.re;
  if (RealIsFrac(&given.im) && RealIsEqual(&given.im, &im) == 1) im = given.im;
  r[0] = FromParts(re, im);
  r[1] = FromParts(re, Neg(im));
  return true;
}

// Whether the solver's cubic pair r[0], r[1] beside the real root r[2] may
// have lost digits: its real part, formed from the real root and the
// coefficients, far below the real root (or 0), where their sum cancelled.
bool PairMayHaveCancelled(const Value *r) {
  CplxPair pair, real;
  ValSplit(&r[0], &pair);
  ValSplit(&r[2], &real);
  if (Sign(pair.re) == 0 || Sign(real.re) == 0) return true;
  return RealExponent(&pair.re) < RealExponent(&real.re) - 30;
}

// The roots r (complexFlag 2: a complex pair first) checked and settled on
// the equation f. false for a refusal.
bool SettleOnEquation(const ExactPoly &f, u8 complexFlag, bool full, Value *r) {
  const u32 degree = f.degree;
  const u32 pair = complexFlag == 2 ? 2 : 0;
  // The solver settles each real root on this very equation where it
  // solved it unscaled with no term read as 0: only a cubic's pair, which
  // it forms from the real root, is worked out again.
  if (!full) return pair == 0 || degree == 2 || !PairMayHaveCancelled(r) || SettledPair(f, r);
  // The distinct real roots the solver found against those f has. Every
  // root below the range reads 0: where the zeros shown are just those,
  // they stand as they are.
  u32 distinct = 0, zeros = 0;
  for (u32 k = pair; k < degree; ++k) {
    bool seen = false;
    for (u32 j = pair; j < k && !seen; ++j) seen = SameValue(r[j], r[k]);
    distinct += seen ? 0 : 1;
    zeros += Sign(r[k].re) == 0 ? 1 : 0;
  }
  int want = RealRootCount(f);
  bool zerosStand = false;
  if (zeros > 0) {
    int count = 0, apart = 0;
    RootsBelowRange(f, &count, &apart);
    zerosStand = count == static_cast<int>(zeros);
    if (zerosStand && want >= 0) want -= apart - 1;
  }
  if (want >= 0 && static_cast<u32>(want) != distinct) return false;
  // A root the solver gives m times is a simple root of the (m-1)-th
  // derivative, where the sign changes.
  ExactPoly d[4];
  d[0] = f;
  for (u32 i = 1; i <= degree; ++i) d[i] = Derivative(d[i - 1]);
  for (u32 k = pair; k < degree; ++k) {
    if (zerosStand && Sign(r[k].re) == 0) continue;
    u32 times = 0;
    for (u32 j = pair; j < degree; ++j) times += SameValue(r[j], r[k]) ? 1 : 0;
    CplxPair p;
    ValSplit(&r[k], &p);
    const BcdReal x = SettledReal(d[times - 1], d[times], p.re);
    if (IsErr(x)) return false;
    if (RealIsEqual(&x, &p.re) != 1) r[k] = FromReal(x);
  }
  return pair == 0 || SettledPair(f, r);
}

}  // namespace equasolve
