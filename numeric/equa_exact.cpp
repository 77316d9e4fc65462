// The polynomial with exact coefficients, and a real root settled on it:
// the nearest 15-digit decimal to the root, found from the exact signs.
#include "numeric/equa_solve_internal.h"

#include "number/bcd.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "ui/errcode.h"

namespace equasolve {

// ---- the polynomial with exact coefficients ----

// p's coefficients k[i] / den[i] made whole: each times every denominator
// but its own, the leading one made positive. Whether every den was 1.
bool ClearDenominators(u32 degree, const u64 *den, ExactPoly *p) {
  p->degree = degree;
  bool whole = true;
  for (u32 i = 0; i <= degree; ++i) {
    if (den[i] == 1) continue;
    whole = false;
    const NumExact d = NumExactOfInt(static_cast<i64>(den[i]));
    for (u32 j = 0; j <= degree; ++j) {
      if (j != i) p->k[j] = NumExactTimes(p->k[j], d);
    }
  }
  if (NumExactSign(&p->k[0]) < 0) {
    for (u32 i = 0; i <= degree; ++i) p->k[i] = NumExactTimes(-1, p->k[i]);
  }
  return whole;
}

// The exact polynomial of c[0] x^d + c[1] x^(d-1) + ... + c[d] (c[0] not
// 0) with its denominators cleared and its leading coefficient made
// positive; *whole tells whether every coefficient is a decimal (no
// fraction). 1, or 0 with the first error value in r[0].
int ExactOfCoefs(u32 degree, const BcdReal *c, ExactPoly *p, bool *whole, Value *r) {
  u64 den[4];
  for (u32 i = 0; i <= degree; ++i) {
    if (!NumExactFromReal(&c[i], &p->k[i], &den[i])) {
      r[0] = FromReal(IsErr(c[i]) ? c[i] : Error(kErrMa));
      return 0;
    }
  }
  *whole = ClearDenominators(degree, den, p);
  return 1;
}

// The exact polynomial of x^d + list[0] x^(d-1) + ... + list[d-1].
int ExactOf(u32 degree, const BcdReal *list, ExactPoly *p, bool *whole, Value *r) {
  BcdReal c[4];
  c[0] = Int(1);
  for (u32 i = 0; i < degree; ++i) c[i + 1] = list[i];
  return ExactOfCoefs(degree, c, p, whole, r);
}

ExactPoly Derivative(const ExactPoly &p) {
  ExactPoly d;
  d.degree = p.degree - 1;
  for (u32 i = 0; i < p.degree; ++i) d.k[i] = NumExactTimes(static_cast<i64>(p.degree - i), p.k[i]);
  return d;
}

// p(x / m) times m^d (m at least 1): its sign is the sign of p at x / m.
NumExact ValueAt(const ExactPoly &p, const NumExact &x, u64 m) {
  NumExact acc = p.k[0];
  const NumExact mm = NumExactOfInt(static_cast<i64>(m));
  NumExact power = NumExactOfInt(1);
  for (u32 i = 1; i <= p.degree; ++i) {
    NumExactMul(&acc, &x, &acc);
    if (m == 1) {
      NumExactAdd(&acc, &p.k[i], &acc);
    } else {
      power = NumExactTimes(power, mm);
      const NumExact term = NumExactTimes(p.k[i], power);
      NumExactAdd(&acc, &term, &acc);
    }
  }
  return acc;
}

// -1, 0, 1 as a compares with b.
int Compare(const NumExact &a, const NumExact &b) {
  const NumExact d = NumExactMinus(a, b);
  return NumExactSign(&d);
}

// The square root of num / den (both positive), at any scale the result
// itself fits.
BcdReal SqrtOfRatio(const NumExact &num, const NumExact &den) {
  NumExact q = num;
  if (!NumExactIsOne(den)) NumExactDivApprox(&num, &den, &q);
  const NumExact root = NumExactSqrt(q);
  if (root.spilled) return Error(kErrMa);
  BcdReal out;
  return NumExactToReal(&root, &out) ? out : Error(kErrMa);
}

// Half the square root of num / den (both positive), rounded once: the
// root of num itself where den is 1 (its last digit a mark of what was cut,
// so the rounding goes the way the true root's does), halved exactly.
BcdReal HalfRootOf(const NumExact &num, const NumExact &den) {
  if (!NumExactIsOne(den)) return SqrtOfRatio(num, NumExactTimes(4, den));
  NumExact half = NumExactSqrt(num);
  if (half.spilled) return Error(kErrMa);
  NumExactMulInt(&half, 5, &half);
  NumExactScale10(&half, -1);
  BcdReal out;
  return NumExactToReal(&half, &out) ? out : Error(kErrMa);
}

// Whether v is exactly num / den.
bool IsExactly(const BcdReal &v, const NumExact &num, const NumExact &den) {
  return !IsErr(v) && NumExactIsRatio(&v, num, den);
}

// v where it is exactly num / den (the fraction arithmetic's value, which
// keeps a short fraction a fraction), else num / den rounded.
BcdReal ExactOr(const BcdReal &v, const NumExact &num, const NumExact &den) {
  return IsExactly(v, num, den) ? v : NumExactRatioToReal(num, den, 0);
}


// The sign of f at x, exactly; 0 where x cannot be read as well.
int SignAt(const ExactPoly &f, const BcdReal &x) {
  NumExact X;
  u64 den = 1;
  if (IsErr(x) || !NumExactFromReal(&x, &X, &den)) return 0;
  const NumExact v = ValueAt(f, X, den);
  return v.spilled ? 0 : NumExactSign(&v);
}

// The discriminant of the exact polynomial of degree 2 or 3: B^2 - 4AC,
// or B^2C^2 - 4AC^3 - 4B^3D - 27A^2D^2 + 18ABCD. Its sign alone tells two
// distinct real roots, a repeated one or a complex pair (for a cubic: three
// distinct real roots, a repeated one or one real root beside a pair).
// Spilled where a product does not fit.
NumExact Discriminant(const ExactPoly &f) {
  const NumExact &A = f.k[0], &B = f.k[1], &C = f.k[2];
  if (f.degree == 2) return NumExactMinus(NumExactTimes(B, B), NumExactTimes(4, NumExactTimes(A, C)));
  const NumExact &D = f.k[3];
  const NumExact AC = NumExactTimes(A, C), BB = NumExactTimes(B, B), BC = NumExactTimes(B, C), AD = NumExactTimes(A, D);
  NumExact disc = NumExactMinus(NumExactTimes(BC, BC), NumExactTimes(4, NumExactTimes(AC, NumExactTimes(C, C))));
  disc = NumExactMinus(disc, NumExactTimes(4, NumExactTimes(NumExactTimes(BB, B), D)));
  disc = NumExactMinus(disc, NumExactTimes(27, NumExactTimes(AD, AD)));
  return NumExactPlus(disc, NumExactTimes(18, NumExactTimes(AD, BC)));
}

// P = 3AC - B^2 of the exact cubic (A^2 times the monic one's 3b - a^2): 0
// beside a discriminant of 0 for a triple root.
NumExact CubicP(const ExactPoly &f) {
  const NumExact &A = f.k[0], &B = f.k[1], &C = f.k[2];
  return NumExactMinus(NumExactTimes(3, NumExactTimes(A, C)), NumExactTimes(B, B));
}

// The imaginary part of a cubic's complex pair from its discriminant disc
// (below 0) and its real root x to about 60 digits: disc is
// -4 im^2 (A f'(x))^2 (A f'(x) / A^2 the product of x's distances to the
// pair), so no difference of nearly equal numbers decides it.
BcdReal PairImaginary(const ExactPoly &f, const ExactPoly &df, const NumExact &x, const NumExact &disc) {
  const NumExact slope = NumExactCut(NumExactTimes(f.k[0], ValueAt(df, x, 1)), kWideDigits);
  return SqrtOfRatio(NumExactTimes(-1, disc), NumExactTimes(4, NumExactTimes(slope, slope)));
}

// ---- settling a real root ----

// The root of f near x (f' has the sign sigma there): x itself where it is
// the root exactly (a short fraction stays one), else the 15-digit decimal
// nearest to the root: the root lies within half a unit of its last digit.
// Each step reads the exact sign of f at x and at the midpoint to the
// neighbour on the root's side; Newton's step on the exact values moves x,
// bisection where it would leave what is known of the root. known, when
// given, bounds the root before the search: an interval on which f is
// monotone, so that the sign of f alone tells on which side the root lies
// and no step can reach another root.
BcdReal NearestRoot(const ExactPoly &f, const ExactPoly &df, BcdReal x, int sigma, const RootBounds *known) {
  if (IsErr(x) || sigma == 0) return x;
  NumExact X;
  u64 den = 1;
  if (!NumExactFromReal(&x, &X, &den)) return x;
  if (den != 1) {
    const NumExact v = ValueAt(f, X, den);
    if (v.spilled == 0 && NumExactSign(&v) == 0) return x;
    x = realvalue::Decimal(x);
    if (!NumExactFromReal(&x, &X, &den)) return x;
  }
  NumExact lo, hi;
  bool haveLo = false, haveHi = false;
  if (known != nullptr) {
    lo = known->lo;
    hi = known->hi;
    haveLo = known->haveLo;
    haveHi = known->haveHi;
  }
  i64 gallop = 1;
  for (int step = 0; step < 80; ++step) {
    NumDecimal d;
    const bool zero = NumGetDecimal(&x, &d) == 0;
    const NumExact v = ValueAt(f, X, 1);
    const int s = NumExactSign(&v) * sigma;
    if (v.spilled || s == 0) return x;
    // x bounds the root: from above where f (times sigma) is above 0 there.
    if (s > 0) {
      hi = X;
      haveHi = true;
    } else {
      lo = X;
      haveLo = true;
    }
    if (zero) {
      // A small root that cancelled to 0: Newton's step from 0 gives its
      // size (below the range it stays 0).
      const NumExact dv = ValueAt(df, X, 1);
      if (dv.spilled || NumExactSign(&dv) == 0) return x;
      NumExact q;
      NumExactDivApprox(&v, &dv, &q);
      const NumExact step = NumExactMinus(X, q);
      BcdReal next;
      if (!NumExactToReal(&step, &next) || Sign(next) == 0) return x;
      x = next;
      if (!NumExactFromReal(&x, &X, &den)) return x;
      continue;
    }
    // The root lies below x (dir -1) or above it.
    const int dir = s > 0 ? -1 : 1;
    // Half the gap to the neighbour on that side; going toward zero from
    // 1, 10, 0.1 ... the neighbour has one digit more below the point.
    const bool towardZero = (dir < 0) == (d.sign > 0);
    bool power = d.d[0] == 1;
    for (int i = 1; i < 15 && power; ++i) power = d.d[i] == 0;
    NumExact half = NumExactOfInt(5 * dir);
    NumExactScale10(&half, d.exp - 15 - (towardZero && power ? 1 : 0));
    const NumExact mid = NumExactPlus(X, half);
    const NumExact vm = ValueAt(f, mid, 1);
    if (vm.spilled) return x;
    const int sm = NumExactSign(&vm) * sigma;
    if (sm * dir > 0) return x;
    if (sm == 0) {
      // The root is the midpoint: halves round away from zero.
      if (towardZero) return x;
      BcdReal next;
      const NumExact beyond = NumExactPlus(mid, half);
      return NumExactToReal(&beyond, &next) ? next : x;
    }
    if (dir < 0) hi = mid;
    else lo = mid;
    // Newton's step, kept strictly inside what is known.
    NumExact target;
    bool have = false;
    const NumExact dv = ValueAt(df, X, 1);
    if (dv.spilled == 0 && NumExactSign(&dv) != 0) {
      NumExact q;
      NumExactDivApprox(&v, &dv, &q);
      target = NumExactMinus(X, q);
      have = target.spilled == 0 && (!haveLo || Compare(target, lo) > 0) && (!haveHi || Compare(target, hi) < 0);
    }
    if (!have && haveLo && haveHi) {
      target = NumExactPlus(lo, hi);
      NumExactMulInt(&target, 5, &target);
      NumExactScale10(&target, -1);
      have = true;
    }
    if (!have) {
      // Only one side known: steps that double.
      target = NumExactOfInt(gallop * dir);
      NumExactScale10(&target, d.exp - 14);
      target = NumExactPlus(X, target);
      gallop *= 2;
    }
    BcdReal next;
    if (!NumExactToReal(&target, &next)) {
      // A step to a root below the range goes on from 0, which stays
      // where the step from there lands below the range as well.
      if (target.spilled || NumExactSign(&target) == 0 || NumExactExponent(&target) >= -99) return x;
      RealSetZero(&next);
    }
    if (RealIsEqual(&next, &x) == 1) {
      // Rounded back onto x: one unit of the last digit toward the root.
      const NumExact moved = NumExactPlus(X, NumExactPlus(half, half));
      if (!NumExactToReal(&moved, &next)) return x;
    }
    x = next;
    if (!NumExactFromReal(&x, &X, &den)) return x;
  }
  return x;
}

// The root of f near x to about 60 digits: Newton's steps on the exact
// values from the nearest 15-digit decimal, each step's result cut to
// kWideDigits (a start that was already close, a root beside 1 within
// 1E-99, would otherwise double its length with every step).
NumExact WideRoot(const ExactPoly &f, const ExactPoly &df, const BcdReal &x) {
  NumExact X;
  u64 den = 1;
  if (!NumExactFromReal(&x, &X, &den)) {
    NumExact bad;
    NumExactSetInt(0, &bad);
    bad.spilled = 1;
    return bad;
  }
  if (den != 1) {
    const NumExact n = X, m = NumExactOfInt(static_cast<i64>(den));
    NumExactDivApprox(&n, &m, &X);
  }
  for (int step = 0; step < 3; ++step) {
    const NumExact v = ValueAt(f, X, 1);
    if (NumExactSign(&v) == 0) break;
    const NumExact dv = ValueAt(df, X, 1);
    if (NumExactSign(&dv) == 0) break;
    NumExact q;
    NumExactDivApprox(&v, &dv, &q);
    X = NumExactCut(NumExactMinus(X, q), kWideDigits);
  }
  return X;
}

}  // namespace equasolve
