// The equation application's back ends: simultaneous equations through the
// linear-system solver; quadratics and cubics in closed form, each real root
// then settled on the exact coefficients, so that the digits shown are those
// of the roots of the equation as cleaned, at any scale.
#include "numeric/equa_solve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "memory/token_len.h"
#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/bcd.h"
#include "number/exact.h"
#include "number/frac.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/valop.h"
#include "number/real_value.h"
#include "number/value.h"
#include "number/value_ops.h"
#include "numeric/array.h"
#include "numeric/mat_solve.h"
#include "numeric/solve.h"
#include "ui/errcode.h"
#include "ui/setup.h"

namespace {

constexpr u16 kRadians = 1;

// Real arithmetic in the forms the closed formulas use: sums by the rounding
// adder and subtracter, quotients exact where both sides are fractions.
using realvalue::Abs;
using realvalue::Add;
using realvalue::Cbrt;
using realvalue::DivFrac;
using realvalue::Error;
using realvalue::Int;
using realvalue::IsErr;
using realvalue::Mul;
using realvalue::Neg;
using realvalue::Sign;
using realvalue::Sqrt;
using realvalue::Sub;
using valueops::FromParts;
using valueops::FromReal;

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

// A value's two parts in the working form, unpacked once: the order of the
// roots compares these as the relations do (a fraction unpacks to its
// decimal value, which costs a division every time).
struct Unpacked {
  BcdWork re, im;
};

Unpacked UnpackedOf(const Value &v) {
  CplxPair p;
  ValSplit(&v, &p);
  Unpacked u;
  RealUnpack(&p.re, &u.re);
  RealUnpack(&p.im, &u.im);
  return u;
}

// BcdCompareCode of a against b (the operands are numbers).
u16 CompareWork(const BcdWork &a, const BcdWork &b) {
  BcdWork x = a;
  return BcdCompare(&x, &b);
}

// Order of two values by real part, then imaginary part: 1 when a comes
// before b (greater), 0 when equal, -1 after.
int Order(const Unpacked &a, const Unpacked &b) {
  u16 c = CompareWork(a.re, b.re);
  if (c == BCD_CMP_EQUAL) c = CompareWork(a.im, b.im);
  return c == BCD_CMP_GREATER ? 1 : c == BCD_CMP_LESS ? -1 : 0;
}

// |x - y| relative to |y| (absolute when y is 0).
BcdReal Distance(const Value &x, const Value &y) {
  Value d, m, ym;
  ValSub(&x, &y, &d, 1);
  ValAbs(&d, &m);
  ValAbs(&y, &ym);
  if (Sign(ym.re) == 0) return m.re;
  return DivFrac(m.re, ym.re);
}

bool SameValue(const Value &x, const Value &y) {
  CplxPair a, b;
  ValSplit(&x, &a);
  ValSplit(&y, &b);
  return RealIsEqual(&a.re, &b.re) == 1 && RealIsEqual(&a.im, &b.im) == 1;
}

// Whether cleaning x (its last four digits 9991 to 9999 carried) would
// change its ten digits shown: digits 11 to 15 reading 49991 to 49999
// become 5 and round the tenth digit up, where x itself rounds it down.
bool CarriesIntoTheShownDigits(const BcdReal &x) {
  NumDecimal d;
  if (RealIsFrac(&x) || NumGetDecimal(&x, &d) == 0) return false;
  return d.d[10] == 4 && d.d[11] == 9 && d.d[12] == 9 && d.d[13] == 9 && d.d[14] != 0;
}

// The root with the noise of its last digits cleaned (clean), part by
// part, except where that would change the digits shown.
Value ShownAlike(const Value &root, const Value &clean) {
  CplxPair r, c;
  ValSplit(&root, &r);
  ValSplit(&clean, &c);
  const bool keepRe = CarriesIntoTheShownDigits(r.re), keepIm = CarriesIntoTheShownDigits(r.im);
  if (!keepRe && !keepIm) return clean;
  const BcdReal re = keepRe ? r.re : c.re, im = keepIm ? r.im : c.im;
  return ValIsComplex(&root) == 1 ? FromParts(re, im) : FromReal(re);
}

// ---- the polynomial with exact coefficients ----

// k[0] x^d + k[1] x^(d-1) + ... + k[d] with k[0] > 0: the monic equation
// with its denominators cleared. Its sign anywhere is the monic
// polynomial's, and its value at any decimal is exact, so whether two roots
// are told apart and where a root lies is read from the coefficients
// themselves, whatever their scale.
struct ExactPoly {
  u32 degree;
  NumExact k[4];
};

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
struct RootBounds {
  NumExact lo, hi;
  bool haveLo = false, haveHi = false;
};

BcdReal NearestRoot(const ExactPoly &f, const ExactPoly &df, BcdReal x, int sigma, const RootBounds *known = nullptr) {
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
      if (s > 0) {
        hi = X;
        haveHi = true;
      } else {
        lo = X;
        haveLo = true;
      }
      x = next;
      if (!NumExactFromReal(&x, &X, &den)) return x;
      continue;
    }
    // The root lies below x (dir -1) or above it.
    const int dir = s > 0 ? -1 : 1;
    if (dir < 0) {
      hi = X;
      haveHi = true;
    } else {
      lo = X;
      haveLo = true;
    }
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

// The digits a wide root keeps: more than its three Newton's steps from 15
// digits reach, few enough that its powers fit the exact form.
constexpr u32 kWideDigits = 70;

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

// The sign of f at x, exactly; 0 where x cannot be read as well.
int SignAt(const ExactPoly &f, const BcdReal &x) {
  NumExact X;
  u64 den = 1;
  if (IsErr(x) || !NumExactFromReal(&x, &X, &den)) return 0;
  const NumExact v = ValueAt(f, X, den);
  return v.spilled ? 0 : NumExactSign(&v);
}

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

// The monic coefficient c / lead as the solver takes it: the quotient with
// the representation noise of its last digits rounded away, in its
// fraction form where that is the same number or exactly c / lead (1.1 / 3
// is 11/30). A fraction that only comes near would solve another equation
// (1/100 for 0.0099999999999999 turns two close roots into one).
BcdReal Cleaned(const BcdReal &c, const BcdReal &lead) {
  const BcdReal q = DivFrac(c, lead);
  BcdReal nq, f;
  RealNormalize(&q, &nq);
  RealToFrac(&nq, &f);
  if (IsErr(f) || !RealIsFrac(&f) || RealIsFrac(&nq)) return f;
  i32 sf = 0, sq = 0;
  u64 nf = 0, df = 0, nn = 0, dn = 0;
  if (NumToRatio(&f, &sf, &nf, &df) && NumToRatio(&nq, &sq, &nn, &dn) && sf == sq &&
      static_cast<unsigned __int128>(nf) * dn == static_cast<unsigned __int128>(nn) * df) {
    return f;
  }
  NumExact cn, ln;
  u64 cd = 1, ld = 1;
  if (NumExactFromReal(&c, &cn, &cd) && NumExactFromReal(&lead, &ln, &ld) &&
      IsExactly(f, NumExactTimes(cn, NumExactOfInt(static_cast<i64>(ld))),
                NumExactTimes(ln, NumExactOfInt(static_cast<i64>(cd))))) {
    return f;
  }
  return nq;
}

// The monic coefficients of y = x / 10^scale, for an equation whose monic
// coefficients in x leave the range (a small leading coefficient beside
// large ones, or the reverse) while its roots need not: each coef / lead
// rounded and cleaned as in x, since scaling by a power of ten moves no
// digit. The scale puts the roots' sizes, as the coefficients' sizes give
// them, around 1, within what keeps every coefficient in the range.
// false where no scale does.
bool ScaledMonic(u32 degree, const BcdReal &lead, const BcdReal *coef, BcdReal *list, i32 *scale) {
  const i32 el = RealExponent(&lead);
  const BcdReal unitLead = realvalue::Scale(lead, -el);
  BcdReal q[3];
  i32 e[4] = {0, 0, 0, 0};
  bool held[4] = {true, false, false, false};
  for (u32 i = 1; i <= degree; ++i) {
    const BcdReal &c = coef[i - 1];
    if (Sign(c) == 0) continue;
    // The quotient of the two at exponent 0: a fraction is small, so it is
    // divided as it is held.
    const i32 ec = RealIsFrac(&c) ? 0 : RealExponent(&c);
    q[i - 1] = DivFrac(ec == 0 ? c : realvalue::Scale(c, -ec), unitLead);
    if (IsErr(q[i - 1]) || Sign(q[i - 1]) == 0) return false;
    e[i] = ec - el + RealExponent(&q[i - 1]);
    held[i] = true;
  }
  // The largest root is about 10^hi, the smallest nonzero one about 10^lo
  // (from the sizes of the coefficients, as for the reversed polynomial).
  double hi = -1000, lo = 1000;
  u32 last = 0;
  for (u32 i = 1; i <= degree; ++i) {
    if (!held[i]) continue;
    hi = std::max(hi, static_cast<double>(e[i]) / i);
    last = i;
  }
  if (last == 0) return false;
  for (u32 j = 0; j < last; ++j) {
    if (held[j]) lo = std::min(lo, static_cast<double>(e[last] - e[j]) / (last - j));
  }
  // Roots below the range read 0 whatever the scale: only those above
  // count.
  i32 s = static_cast<i32>(std::lround((hi + std::max(lo, -99.0)) / 2));
  i32 least = -1000, most = 1000;
  for (u32 i = 1; i <= degree; ++i) {
    if (!held[i]) continue;
    const i32 n = static_cast<i32>(i);
    // e[i] - n s within [-99, 99] (a cleaning that carries past 99 fails
    // below).
    least = std::max(least, static_cast<i32>(std::ceil(static_cast<double>(e[i] - 99) / n)));
    most = std::min(most, static_cast<i32>(std::floor(static_cast<double>(e[i] + 99) / n)));
  }
  // Where no scale holds every coefficient, one that would leave the range
  // above refuses the scale, while one below it (a term negligible beside
  // the others at the roots' size) reads 0 there: the roots found are
  // checked on the exact equation, which keeps it.
  s = least > most ? std::max(s, least) : std::clamp(s, least, most);
  for (u32 i = 1; i <= degree; ++i) {
    if (!held[i]) {
      RealSetZero(&list[i - 1]);
      continue;
    }
    const BcdReal y = realvalue::Scale(q[i - 1], e[i] - RealExponent(&q[i - 1]) - static_cast<i32>(i) * s);
    if (IsErr(y)) return false;
    RealNormalize(&y, &list[i - 1]);
  }
  *scale = s;
  return true;
}

// The monic equation as cleaned, exactly: each coefficient as the solver
// takes it unscaled (list, a fraction where Cleaned made one), and where
// that leaves the range, above it or below, the same cleaned 15 digits of
// coef / lead at their own exponent. false where a quotient cannot be
// formed.
bool MonicExact(u32 degree, const BcdReal &lead, const BcdReal *coef, const BcdReal *list, ExactPoly *out) {
  u64 den[4] = {1, 1, 1, 1};
  out->k[0] = NumExactOfInt(1);
  const i32 el = RealExponent(&lead);
  const BcdReal unitLead = realvalue::Scale(lead, -el);
  for (u32 i = 1; i <= degree; ++i) {
    const BcdReal &c = coef[i - 1], &held = list[i - 1];
    if (Sign(c) == 0 || (!IsErr(held) && Sign(held) != 0)) {
      if (!NumExactFromReal(Sign(c) == 0 ? &c : &held, &out->k[i], &den[i])) return false;
      continue;
    }
    const i32 ec = RealIsFrac(&c) ? 0 : RealExponent(&c);
    const BcdReal q = realvalue::Decimal(DivFrac(ec == 0 ? c : realvalue::Scale(c, -ec), unitLead));
    if (IsErr(q) || Sign(q) == 0) return false;
    BcdReal digits;
    RealNormalize(&q, &digits);
    u64 one = 1;
    if (!NumExactFromReal(&digits, &out->k[i], &one) || one != 1) return false;
    NumExactScale10(&out->k[i], ec - el);
  }
  ClearDenominators(degree, den, out);
  return true;
}

}  // namespace

int PolySolveQuadratic(const BcdReal *list, Value *r, u8 *complexFlag) {
  const BcdReal p = list[0], q = list[1], two = Int(2);
  ExactPoly f;
  bool whole = true;
  if (!ExactOf(2, list, &f, &whole, r)) return 0;
  // The discriminant, exact: close roots are told from a repeated one by
  // its sign alone.
  const NumExact disc = NumExactMinus(NumExactTimes(f.k[1], f.k[1]), NumExactTimes(4, NumExactTimes(f.k[0], f.k[2])));
  if (Breaks(r)) return 0;
  if (disc.spilled) {
    r[0] = FromReal(Error(kErrMa));
    return 0;
  }
  const int sd = NumExactSign(&disc);
  if (sd == 0) {
    r[0] = r[1] = FromReal(DivFrac(Neg(p), two));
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
    const NumExact twoLead = NumExactTimes(2, f.k[0]);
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

int PolySolveCubic(const BcdReal *list, Value *r, u8 *complexFlag) {
  const BcdReal a = list[0], c = list[2];
  const BcdReal two = Int(2), three = Int(3);
  if (Sign(c) == 0 && !IsErr(c)) {
    const int ok = PolySolveQuadratic(list, r, complexFlag);
    r[2] = FromReal(Int(0));
    return ok;
  }
  ExactPoly f;
  bool whole = true;
  if (!ExactOf(3, list, &f, &whole, r)) return 0;
  // With A x^3 + B x^2 + C x + D the exact polynomial: P = 3AC - B^2,
  // Q = 27A^2 D - 9ABC + 2B^3 (A^2 and A^3 times the monic ones) and the
  // discriminant B^2C^2 - 4AC^3 - 4B^3D - 27A^2D^2 + 18ABCD, exact: its sign
  // alone tells three real roots, a repeated one or a complex pair.
  const NumExact &A = f.k[0], &B = f.k[1], &C = f.k[2], &D = f.k[3];
  const NumExact AC = NumExactTimes(A, C), BB = NumExactTimes(B, B), BC = NumExactTimes(B, C), AD = NumExactTimes(A, D);
  const NumExact P = NumExactMinus(NumExactTimes(3, AC), BB);
  const NumExact Q =
      NumExactPlus(NumExactMinus(NumExactTimes(27, NumExactTimes(AD, A)), NumExactTimes(9, NumExactTimes(AC, B))),
                   NumExactTimes(2, NumExactTimes(BB, B)));
  NumExact disc = NumExactMinus(NumExactTimes(BC, BC), NumExactTimes(4, NumExactTimes(AC, NumExactTimes(C, C))));
  disc = NumExactMinus(disc, NumExactTimes(4, NumExactTimes(NumExactTimes(BB, B), D)));
  disc = NumExactMinus(disc, NumExactTimes(27, NumExactTimes(AD, AD)));
  disc = NumExactPlus(disc, NumExactTimes(18, NumExactTimes(AD, BC)));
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
  } else if (sd < 0) {
    // One real root and a conjugate pair. Of u and v (u v = P) the one
    // without cancellation comes from its cube root, the other from P.
    *complexFlag = 2;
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
    // The pair from the real root X to about 60 digits. Its real part: where
    // X is no larger than the pair, from the sum of the roots,
    // -(B + A X) / 2A; where X is larger (A X^3 beyond D, as X^2 beyond the
    // pair's product -D / AX), that sum cancels X against B and it comes
    // from the sum of the products of two roots, C / A = 2 re X - D / AX:
    // (C X + D) / 2AX^2. Either is off by at most about X's relative error
    // times the pair's size, so the pair keeps its digits at any distance
    // from X. Its imaginary part from the discriminant, which is
    // -4 im^2 (A f'(X))^2 (f' the exact derivative: A f'(X) / A^2 is the
    // product of X's distances to the pair), so no difference of nearly
    // equal numbers decides it.
    const NumExact X = WideRoot(f, df, real);
    const bool beyondPair = NumExactSign(&X) != 0 && NumExactSign(&D) != 0 &&
                            NumExactExponent(&A) + 3 * NumExactExponent(&X) > NumExactExponent(&D);
    const BcdReal re = beyondPair ? NumExactRatioToReal(NumExactPlus(NumExactTimes(C, X), D),
                                                        NumExactTimes(2, NumExactTimes(A, NumExactTimes(X, X))), 0)
                                  : NumExactRatioToReal(NumExactTimes(-1, NumExactPlus(B, NumExactTimes(A, X))),
                                                        NumExactTimes(2, A), 0);
    const NumExact slope = NumExactCut(NumExactTimes(A, ValueAt(df, X, 1)), kWideDigits);
    const BcdReal im = SqrtOfRatio(NumExactTimes(-1, disc), NumExactTimes(4, NumExactTimes(slope, slope)));
    r[0] = FromParts(re, im);
    r[1] = FromParts(re, Neg(im));
  } else {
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
  return CheckRoots(r, 3);
}

u32 PolyGroupRoots(Value *values, BcdReal *counts, u32 n, const BcdReal *tolerance) {
  if (n == 0) return 0;
  // Rank sort: real part descending, then imaginary part; equal values keep
  // their order. The solvers give at most three values: more take the heap.
  struct Slot {
    Value v;
    Unpacked key;
    bool merged;
  };
  Unpacked keysHere[8];
  Slot sortedHere[8];
  std::unique_ptr<Unpacked[]> keysHeap;
  std::unique_ptr<Slot[]> sortedHeap;
  Unpacked *key = keysHere;
  Slot *sorted = sortedHere;
  if (n > 8) {
    keysHeap.reset(new Unpacked[n]);
    sortedHeap.reset(new Slot[n]);
    key = keysHeap.get();
    sorted = sortedHeap.get();
  }
  for (u32 i = 0; i < n; ++i) key[i] = UnpackedOf(values[i]);
  for (u32 i = 0; i < n; ++i) {
    u32 rank = 0;
    for (u32 j = 0; j < n; ++j) {
      const int o = Order(key[j], key[i]);
      if (o > 0 || (o == 0 && j < i)) ++rank;
    }
    sorted[rank] = {values[i], key[i], false};
  }
  const bool exact = Sign(*tolerance) == 0;
  u32 m = 0;
  for (u32 i = 0; i < n; ++i) {
    if (sorted[i].merged) continue;
    Value sum = sorted[i].v;
    u32 count = 1;
    for (u32 j = i + 1; j < n && !sorted[j].merged; ++j) {
      // With no tolerance, values whose working forms differ differ: only
      // equal ones need the exact difference.
      if (exact && CompareWork(sorted[j].key.re, sorted[i].key.re) != BCD_CMP_EQUAL) break;
      if (exact && CompareWork(sorted[j].key.im, sorted[i].key.im) != BCD_CMP_EQUAL) continue;
      CplxPair pi, pj;
      ValSplit(&sorted[i].v, &pi);
      ValSplit(&sorted[j].v, &pj);
      const BcdReal dre = Distance(FromReal(pj.re), FromReal(pi.re));
      if (RealIsGreater(&dre, tolerance) == 1) break;
      const BcdReal d = Distance(sorted[j].v, sorted[i].v);
      if (RealIsLessEqual(&d, tolerance) == 1) {
        sorted[j].merged = true;
        ++count;
        Value s;
        ValAdd(&sum, &sorted[j].v, &s, 1);
        sum = s;
      }
    }
    Value mean = sorted[i].v;
    if (!exact && count > 1) {
      Value k = FromReal(Int(static_cast<i32>(count)));
      ValDiv(&sum, &k, &mean, 1);
    }
    values[m] = mean;
    counts[m] = Int(static_cast<i32>(count));
    ++m;
  }
  for (u32 i = m; i < n; ++i) {
    values[i] = FromReal(Int(0));
    counts[i] = Int(0);
  }
  return m;
}

namespace {

// The roots r of the monic equation in y = x / 10^scale with coefficients
// list, in x. A root beyond the largest number held refuses the equation,
// as it does unscaled. A real root that read 0 in y (below the range
// there) may be held in x where y was scaled down: it comes again from
// Newton's steps from 0 on the exact polynomial in x (below the range in
// x as well it stays 0). A complex pair that read 0 in y, or two roots
// that did, are refused: their parts are not known. false for a refusal.
bool Unscale(u32 degree, const BcdReal *list, i32 scale, u8 complexFlag, Value *r) {
  bool small = false;
  for (u32 k = 0; k < degree; ++k) {
    CplxPair p;
    ValSplit(&r[k], &p);
    const BcdReal re = realvalue::Scale(p.re, scale), im = realvalue::Scale(p.im, scale);
    if (IsErr(re) || IsErr(im)) return false;
    const bool zero = Sign(re) == 0 && Sign(im) == 0;
    const bool ofPair = complexFlag == 2 && k < 2;  // the pair comes first
    if (zero && ofPair && scale > 0) return false;
    // Two roots that read 0 in y: the steps from 0 would find one of them
    // twice.
    if (zero && small && scale > 0) return false;
    small = small || zero;
    r[k] = ValIsComplex(&r[k]) == 1 ? FromParts(re, im) : FromReal(re);
  }
  if (!small || scale < 0) return true;
  ExactPoly f;
  bool whole = true;
  Value err[1];
  if (!ExactOf(degree, list, &f, &whole, err)) return false;
  for (u32 i = 1; i <= degree; ++i) NumExactScale10(&f.k[i], static_cast<i32>(i) * scale);
  const ExactPoly df = Derivative(f);
  BcdReal zero;
  RealSetZero(&zero);
  const int sigma = SignAt(df, zero);
  for (u32 k = 0; k < degree; ++k) {
    CplxPair p;
    ValSplit(&r[k], &p);
    if (Sign(p.re) == 0 && Sign(p.im) == 0) r[k] = FromReal(NearestRoot(f, df, zero, sigma));
  }
  return true;
}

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
  const NumExact &A = f.k[0], &B = f.k[1], &C = f.k[2];
  if (f.degree == 2) {
    const NumExact disc = NumExactMinus(NumExactTimes(B, B), NumExactTimes(4, NumExactTimes(A, C)));
    if (disc.spilled) return -1;
    const int sd = NumExactSign(&disc);
    return sd > 0 ? 2 : sd == 0 ? 1 : 0;
  }
  const NumExact &D = f.k[3];
  const NumExact AC = NumExactTimes(A, C), BB = NumExactTimes(B, B), BC = NumExactTimes(B, C), AD = NumExactTimes(A, D);
  NumExact disc = NumExactMinus(NumExactTimes(BC, BC), NumExactTimes(4, NumExactTimes(AC, NumExactTimes(C, C))));
  disc = NumExactMinus(disc, NumExactTimes(4, NumExactTimes(NumExactTimes(BB, B), D)));
  disc = NumExactMinus(disc, NumExactTimes(27, NumExactTimes(AD, AD)));
  disc = NumExactPlus(disc, NumExactTimes(18, NumExactTimes(AD, BC)));
  const NumExact P = NumExactMinus(NumExactTimes(3, AC), BB);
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
// root lies within a unit of it, 0 where a neighbour has less (given in
// *better, where asked for), -2 where no root lies within a unit, -1 where
// that cannot be told (a value that does not fit).
int LeastAtReal(const ExactPoly &f, const BcdReal &x, NumExact *better = nullptr) {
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
      if (better != nullptr) *better = at;
    }
  }
  if (!across) return -2;
  return moved ? 0 : 1;
}

// x walked on f to the value of least residual among those around it,
// one unit at a time; an error value where that takes more than a few
// steps.
BcdReal WalkedReal(const ExactPoly &f, BcdReal x) {
  for (int step = 0; step < 8; ++step) {
    NumExact better;
    const int least = LeastAtReal(f, x, &better);
    if (least == -2) return Error(kErrMa);
    if (least != 0) return x;
    if (NumExactSign(&better) == 0) RealSetZero(&x);
    else if (!NumExactToReal(&better, &x)) return Error(kErrMa);
  }
  return Error(kErrMa);
}

// The real root x settled on f: x itself where its residual is the least,
// else the nearest root from x (Newton's steps and bisection on the exact
// values) walked to the value of least residual (a root below the range
// lies between 0 and +-1E-99); an error value where none is found.
BcdReal SettledReal(const ExactPoly &f, const ExactPoly &df, const BcdReal &x) {
  const int least = LeastAtReal(f, x);
  if (least == 1 || least == -1) return x;
  if (least == 0) {
    // A unit or two off: the walk finds it.
    const BcdReal near = WalkedReal(f, x);
    if (!IsErr(near)) return near;
  }
  const BcdReal from = RealIsFrac(&x) ? realvalue::Decimal(x) : x;
  const int sigma = SignAt(df, from);
  return WalkedReal(f, NearestRoot(f, df, from, sigma != 0 ? sigma : 1));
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
    const NumExact negDisc = NumExactMinus(NumExactTimes(4, NumExactTimes(A, C)), NumExactTimes(B, B));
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
  // The discriminant and the slope at the real root to about 60 digits.
  const NumExact AC = NumExactTimes(A, C), BB = NumExactTimes(B, B), BC = NumExactTimes(B, C), AD = NumExactTimes(A, D);
  NumExact disc = NumExactMinus(NumExactTimes(BC, BC), NumExactTimes(4, NumExactTimes(AC, NumExactTimes(C, C))));
  disc = NumExactMinus(disc, NumExactTimes(4, NumExactTimes(NumExactTimes(BB, B), D)));
  disc = NumExactMinus(disc, NumExactTimes(27, NumExactTimes(AD, AD)));
  disc = NumExactPlus(disc, NumExactTimes(18, NumExactTimes(AD, BC)));
  if (disc.spilled || NumExactSign(&disc) >= 0) return false;
  const NumExact slope = NumExactCut(NumExactTimes(A, ValueAt(df, W, 1)), kWideDigits);
  *im = SqrtOfRatio(NumExactTimes(-1, disc), NumExactTimes(4, NumExactTimes(slope, slope)));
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
  // The distinct real roots the solver found against those f has.
  u32 distinct = 0;
  for (u32 k = pair; k < degree; ++k) {
    bool seen = false;
    for (u32 j = pair; j < k && !seen; ++j) seen = SameValue(r[j], r[k]);
    distinct += seen ? 0 : 1;
  }
  const int want = RealRootCount(f);
  if (want >= 0 && static_cast<u32>(want) != distinct) return false;
  // A root the solver gives m times is a simple root of the (m-1)-th
  // derivative, where the sign changes.
  ExactPoly d[4];
  d[0] = f;
  for (u32 i = 1; i <= degree; ++i) d[i] = Derivative(d[i - 1]);
  for (u32 k = pair; k < degree; ++k) {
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

// The roots of the monic equation in y = x / 10^scale with coefficients
// list, given in x, each settled on the exact equation `checked` where one
// is given.
int RootsAt(u32 degree, const BcdReal *list, i32 scale, const ExactPoly *checked, bool full, Value *roots,
            Value *mults) {
  const bool complexMode = SetupGetItem(kSetupComplexMode) != 0;
  Value r[3];
  u8 flag = 0;
  const int ok = degree == 2 ? PolySolveQuadratic(list, r, &flag) : PolySolveCubic(list, r, &flag);
  auto fail = [&](const Value &err) {
    *roots = err;
    *mults = err;
    return 0;
  };
  if (!ok) return fail(r[0]);
  if (scale != 0 && !Unscale(degree, list, scale, flag, r)) return fail(FromReal(Error(kErrMa)));
  if (checked != nullptr && !SettleOnEquation(*checked, flag, full || scale != 0, r)) return fail(FromReal(Error(kErrMa)));
  u32 count = degree;
  if (!complexMode && flag == 2) {
    if (degree == 2) {
      Value e;
      return fail(*ValMakeError(kErrNoRealRoots, &e));
    }
    count = 1;
  }
  Value e;
  if (KeyBreakPoll() != 0) return fail(*ValMakeError(kErrBreak, &e));
  Value v[3];
  BcdReal counts[3];
  for (u32 k = 0; k < count; ++k) {
    ValNormalize(&r[degree - 1 - k], &v[k]);
    if (ValErrorCode(&v[k]) != 0) return fail(v[k]);
    if (std::memcmp(&v[k], &r[degree - 1 - k], sizeof(Value)) != 0) v[k] = ShownAlike(r[degree - 1 - k], v[k]);
  }
  // The noise of the last digits is cleaned from each root, but two
  // distinct roots (a split of a few units of the 15th digit) stay
  // distinct: cleaned onto one value they keep their own. Only a root the
  // cleaning changed can have met another.
  for (u32 i = 0; i < count; ++i) {
    for (u32 j = i + 1; j < count; ++j) {
      const bool kept = std::memcmp(&v[i], &r[degree - 1 - i], sizeof(Value)) == 0 &&
                        std::memcmp(&v[j], &r[degree - 1 - j], sizeof(Value)) == 0;
      if (!kept && SameValue(v[i], v[j]) && !SameValue(r[degree - 1 - i], r[degree - 1 - j])) {
        v[i] = r[degree - 1 - i];
        v[j] = r[degree - 1 - j];
      }
    }
  }
  BcdReal zero;
  RealSetZero(&zero);
  const u32 m = PolyGroupRoots(v, counts, count, &zero);
  const u32 parts = complexMode ? 2 : 1;
  const MemHandle hr = MemAlloc(m * 12 * parts);
  const MemHandle hm = MemAlloc(m * 12);
  if (hr == 0 || hm == 0) {
    if (hr) MemFree(hr);
    if (hm) MemFree(hm);
    return fail(*ValMakeError(kErrMemory, &e));
  }
  BcdReal *er = ArrElems(hr), *em = ArrElems(hm);
  for (u32 k = 0; k < m; ++k) {
    ArrPut(er, m, complexMode, k, &v[k]);
    em[k] = counts[k];
  }
  ArrSetMatrix(roots, complexMode, static_cast<u16>(m), 1, hr);
  ArrSetMatrix(mults, false, static_cast<u16>(m), 1, hm);
  return 1;
}

}  // namespace

int PolySolveRoots(u32 degree, const BcdReal *list, Value *roots, Value *mults) {
  return RootsAt(degree, list, 0, nullptr, false, roots, mults);
}

u32 NumericSolvePolynomial(u32 degree) {
  ItemMatDelete(kEquaPolyResult);
  ItemMatDelete(kEquaPolyMult);
  if (degree < 2 || degree > 3) return kErrMa;
  Value lead;
  if (ItemMatGet(kEquaPolyCoef, 1, 1, &lead) != 0) return kErrMemory;
  if (ValIsComplex(&lead) == 1) return kErrNonReal;
  if (ValErrorCode(&lead) != 0) return ValErrorCode(&lead);
  if (Sign(lead.re) == 0) return kErrMa;
  BcdReal list[3], coef[3];
  bool above = false, below = false;
  for (u32 k = 1; k <= degree; ++k) {
    Value c;
    if (ItemMatGet(kEquaPolyCoef, 1, k + 1, &c) != 0) return kErrMemory;
    if (ValIsComplex(&c) == 1) return kErrNonReal;
    if (u8 code = ValErrorCode(&c)) return code;
    coef[k - 1] = c.re;
    list[k - 1] = Cleaned(c.re, lead.re);
    above = above || IsErr(list[k - 1]);
    below = below || (RealSign(&list[k - 1]) == 0 && RealSign(&c.re) != 0);
  }
  // A quotient beyond the range, above it or below, is taken scaled. Where
  // no scale holds every one, those below the range count as 0, as they
  // do unscaled; those above refuse the equation.
  i32 scale = 0;
  BcdReal scaled[3];
  // The equation every root shown is checked on: the monic coefficients as
  // cleaned, exact, also where the scaled ones read 0.
  ExactPoly monic;
  if (!MonicExact(degree, lead.re, coef, list, &monic)) return kErrMa;
  if ((above || below) && ScaledMonic(degree, lead.re, coef, scaled, &scale)) {
    std::memcpy(list, scaled, sizeof list);
  } else if (above) {
    return kErrMa;
  }
  if (KeyBreakPoll() != 0) return kErrBreak;
  Value roots, mults;
  if (RootsAt(degree, list, scale, &monic, below, &roots, &mults) != 1) return ValErrorCode(&roots);
  const ArrInfo ri = ArrInfoOf(&roots);
  const u32 m = ri.rows, cols = ri.complex ? 2 : 1;
  u32 code = 0;
  if (ItemMatCreate(kEquaPolyResult, m, cols) > 2 || ItemMatCreate(kEquaPolyMult, m, 1) > 2) code = kErrMemory;
  const BcdReal *er = ArrElems(ri.handle), *em = ArrElems(ArrInfoOf(&mults).handle);
  for (u32 k = 0; k < m && code == 0; ++k) {
    const Value mk = FromReal(em[k]);
    Value rk;
    ArrGet(er, m, ri.complex, k, &rk);
    CplxPair part;
    ValSplit(&rk, &part);
    const Value re = FromReal(part.re), im = FromReal(part.im);
    if (ItemMatSet(kEquaPolyMult, k + 1, 1, &mk) > 2 || ItemMatSet(kEquaPolyResult, k + 1, 1, &re) > 2 ||
        (cols == 2 && ItemMatSet(kEquaPolyResult, k + 1, 2, &im) > 2)) {
      code = kErrMemory;
    }
  }
  ValFreeTemp(&roots);
  ValFreeTemp(&mults);
  if (code != 0) {
    ItemMatDelete(kEquaPolyResult);
    ItemMatDelete(kEquaPolyMult);
  }
  return code;
}

u32 NumericSolveSimultaneous(u32 n) {
  ItemMatDelete(kEquaSimlResult);
  if (n == 0 || n > kItemMatMaxDim - 1) return kErrMemory;
  const MemHandle ha = MemAlloc(n * n * 24), hb = MemAlloc(n * 24);
  if (ha == 0 || hb == 0) {
    if (ha) MemFree(ha);
    if (hb) MemFree(hb);
    return kErrMemory;
  }
  BcdReal *ea = ArrElems(ha), *eb = ArrElems(hb);
  std::memset(ea, 0, n * n * 24);
  std::memset(eb, 0, n * 24);
  bool cxA = false, cxB = false;
  for (u32 i = 0; i < n; ++i) {
    for (u32 j = 0; j <= n; ++j) {
      Value v;
      if (ItemMatGet(kEquaSimlCoef, i + 1, j + 1, &v) > 3) {
        MemFree(ha);
        MemFree(hb);
        return kErrMemory;
      }
      const bool cx = ValIsComplex(&v) == 1;
      if (j < n) {
        ArrPut(ea, n * n, true, i * n + j, &v);
        cxA = cxA || cx;
      } else {
        ArrPut(eb, n, true, i, &v);
        cxB = cxB || cx;
      }
    }
  }
  // Real parts only when nothing is complex (shrinking cannot fail for
  // want of room, but a failure keeps the complex layout).
  if (!cxA && MemRealloc(ha, n * n * 12) == 0) cxA = true;
  if (!cxB && MemRealloc(hb, n * 12) == 0) cxB = true;
  Value a, b, x;
  ArrSetMatrix(&a, cxA, static_cast<u16>(n), static_cast<u16>(n), ha);
  ArrSetMatrix(&b, cxB, static_cast<u16>(n), 1, hb);
  u32 code = 0;
  if (KeyBreakPoll() != 0) {
    code = kErrBreak;
  } else if (MatRealizeRhs(n, &a, &b) != 1) {
    code = kErrMemory;
  } else if (KeyBreakPoll() != 0) {
    code = kErrBreak;
  } else if (MatSolveLinear(n, &a, &b, &x) != 1) {
    code = ValErrorCode(&x);
  }
  MemFree(ha);
  MemFree(hb);
  if (code != 0) return code;
  if (ItemMatStoreValue(kEquaSimlResult, &x) != 0) code = kErrMemory;
  ValFreeTemp(&x);
  return code;
}

// The typed equation goes to the root finder in its equation form (side
// [= side] up to the end of the text), on evaluator stacks of its own. The
// text is read from a copy with two zero bytes before it, so the reader's
// look-behind stays inside it.
u32 NumericSolveEquation(const u8 **pos, u8 variable, const BcdReal *upper, const BcdReal *lower, Value *left,
                         Value *right) {
  constexpr u32 kCopyMax = 1024;
  u8 copy[2 + kCopyMax + 1];
  const u32 len = TokTextLen(*pos);
  TokPos text = *pos;
  if (len <= kCopyMax) {
    copy[0] = 0;
    copy[1] = 0;
    std::memcpy(copy + 2, *pos, len + 1);
    text = copy + 2;
  }
  EvalOperandStack operands{};
  EvalOperatorStack operators{};
  EvalReturnStack returns{};
  EvalStackArea area{&operands, &operators, &returns};
  EvalCell tok;
  std::memset(&tok, 0, sizeof tok);
  tok.re.b[0] = '0';
  TokNext(&tok, &text);
  Value out;
  std::memset(&out, 0, sizeof out);
  if (NumericSolve(upper, lower, &out, variable, left, right, text, &tok, &area, kSolveModeEqua)) return 0;
  const u8 code = ValErrorCode(&out);
  return code != 0 ? code : kErrTimeOut;
}
