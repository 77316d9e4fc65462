// Conic forms, their evaluation routines and analyses.
#include "graph/conics/conic_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "memory/mcs_api.h"
#include "number/digits/dd.h"
#include "number/exact.h"
#include "number/numparse.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "ui/errcode.h"
#include "ui/sysvar.h"

namespace {

using realvalue::Int;
using realvalue::IsErr;


struct Coef {
  BcdReal a, b, c, d, h, k, r;
};

BcdReal Var(char letter) {
  Value v;
  std::memset(&v, 0, sizeof v);
  SysReadVariable(static_cast<u8>(letter), &v);
  BcdReal out = v.re;
  out.b[0] = static_cast<u8>(out.b[0] & 0x7F);  // the real part of a complex value
  return out;
}

Coef Read() {
  return Coef{Var('A'), Var('B'), Var('C'), Var('D'), Var('H'), Var('K'), Var('R')};
}

int Sign(const BcdReal *v) { return RealSign(v); }

BcdReal Sq(const BcdReal *v) {
  BcdReal r;
  ConicMul(v, v, &r);
  return r;
}

BcdReal Sqrt(const BcdReal *v) {
  BcdReal r;
  RealSqrt(v, &r);
  RealNormalize(&r, &r);
  return r;
}

// ---- the evaluation routines ------------------------------------------------

// Forms 1 and 3: x of y (K inside, H added) or y of x (H inside, K added).
u32 EvalVertexForm(const BcdReal *v, BcdReal *out, GraphContext *ctx, i32 idx) {
  const Coef c = Read();
  const bool xOfY = (ctx->entries[idx].type & kGraphTypeY) != 0;
  BcdReal t;
  ConicSub(v, xOfY ? &c.k : &c.h, &t);
  t = Sq(&t);
  ConicMul(&c.a, &t, &t);
  ConicAdd(&t, xOfY ? &c.h : &c.k, out);
  return 0;
}

// Forms 2 and 4: A v^2 + B v + C.
u32 EvalPolyForm(const BcdReal *v, BcdReal *out, GraphContext *, i32) {
  const Coef c = Read();
  BcdReal t, u;
  t = Sq(v);
  ConicMul(&c.a, &t, &t);
  ConicMul(&c.b, v, &u);
  ConicAdd(&t, &u, &t);
  ConicAdd(&t, &c.c, out);
  return 0;
}

// centre - radius (cos T, sin T) in the context's angle unit.
void Around(const BcdReal *cx, const BcdReal *cy, const BcdReal *rx, const BcdReal *ry, const BcdReal *t,
            BcdReal *x, BcdReal *y, GraphContext *ctx, bool minus) {
  BcdReal co, si;
  RealCos(t, &co, GraphAngleUnit(ctx));
  RealSin(t, &si, GraphAngleUnit(ctx));
  RealNormalize(&co, &co);
  RealNormalize(&si, &si);
  ConicMul(rx, &co, &co);
  ConicMul(ry, &si, &si);
  if (minus) {
    ConicSub(cx, &co, x);
    ConicSub(cy, &si, y);
  } else {
    ConicAdd(cx, &co, x);
    ConicAdd(cy, &si, y);
  }
}

u32 EvalCircle(const BcdReal *t, BcdReal *x, BcdReal *y, GraphContext *ctx, i32) {
  const Coef c = Read();
  Around(&c.h, &c.k, &c.r, &c.r, t, x, y, ctx, true);
  return 0;
}

// The centre and radius of form 6 as its analyses give them: 0, or Ma
// ERROR where either is an error.
u32 GeneralCircle(const Coef &c, ConicResult *centre, ConicResult *radius);

// Form 6 is drawn around the centre and with the radius its analyses work
// out scaled: coefficients whose squares or products leave the range
// still draw.
// Every point of one curve shares the centre and radius, which cost more
// than the point: those of the last coefficients drawn are kept with them
// (calculator thread only) and worked out again when a coefficient differs.
struct CircleMemo {
  bool valid;
  BcdReal a, b, c, d;
  u32 error;
  ConicResult centre, radius;
};
CircleMemo g_circleMemo{};

bool SameBytes(const BcdReal &x, const BcdReal &y) { return std::memcmp(&x, &y, sizeof x) == 0; }

u32 EvalGeneralCircle(const BcdReal *t, BcdReal *x, BcdReal *y, GraphContext *ctx, i32) {
  const Coef c = Read();
  CircleMemo &m = g_circleMemo;
  if (!m.valid || !SameBytes(m.a, c.a) || !SameBytes(m.b, c.b) || !SameBytes(m.c, c.c) || !SameBytes(m.d, c.d)) {
    m.error = GeneralCircle(c, &m.centre, &m.radius);
    m.a = c.a;
    m.b = c.b;
    m.c = c.c;
    m.d = c.d;
    m.valid = true;
  }
  const ConicResult &centre = m.centre, &radius = m.radius;
  if (m.error != 0) {
    RealMakeError(kErrMa, x);
    RealMakeError(kErrMa, y);
    return 0;
  }
  Around(&centre.x[0], &centre.y[0], &radius.value, &radius.value, t, x, y, ctx, false);
  return 0;
}

u32 EvalEllipse(const BcdReal *t, BcdReal *x, BcdReal *y, GraphContext *ctx, i32) {
  const Coef c = Read();
  Around(&c.h, &c.k, &c.a, &c.b, t, x, y, ctx, true);
  return 0;
}

// centre +- A sqrt((v - shift)^2 / B^2 + 1).
void Branch(const BcdReal *v, const BcdReal *shift, const BcdReal *centre, const Coef &c, bool minus, BcdReal *out) {
  BcdReal t, one = Int(1);
  ConicSub(v, shift, &t);
  t = Sq(&t);
  BcdReal b2 = Sq(&c.b);
  ConicDiv(&t, &b2, &t);
  ConicAdd(&t, &one, &t);
  t = Sqrt(&t);
  ConicMul(&c.a, &t, &t);
  if (minus) {
    ConicSub(centre, &t, out);
  } else {
    ConicAdd(centre, &t, out);
  }
}

u32 EvalHyperX1(const BcdReal *v, BcdReal *out, GraphContext *, i32) {
  const Coef c = Read();
  Branch(v, &c.k, &c.h, c, false, out);
  return 0;
}
u32 EvalHyperX2(const BcdReal *v, BcdReal *out, GraphContext *, i32) {
  const Coef c = Read();
  Branch(v, &c.k, &c.h, c, true, out);
  return 0;
}
u32 EvalHyperY1(const BcdReal *v, BcdReal *out, GraphContext *, i32) {
  const Coef c = Read();
  Branch(v, &c.h, &c.k, c, false, out);
  return 0;
}
u32 EvalHyperY2(const BcdReal *v, BcdReal *out, GraphContext *, i32) {
  const Coef c = Read();
  Branch(v, &c.h, &c.k, c, true, out);
  return 0;
}

// ---- analyses -----------------------------------------------------------------

// Each read-out keeps the digits of the value the coefficients hold: where
// plain arithmetic could lose them, the sums and products that could cancel
// are formed exactly, without rounding, and the value is rounded to 15
// digits once, at its end (after at most one square root), so that roots
// far apart in size, a focus beside a centre of the opposite sign and
// squares outside the range keep their digits. A coefficient held as a
// fraction enters as its numerator over its denominator, so a tangent stays
// one point and an exact zero stays 0.

// An exact quotient num / den (den > 0) of exact decimals, and what its
// digits come from: a read-out made only of fractions and whole numbers
// that comes out rational is shown as a fraction, as the fraction
// arithmetic shows it.
enum ExactOrigin : u8 {
  kFromFraction = 1,  // a coefficient held as a fraction
  kFromDecimal = 2,   // a coefficient with decimal places, or a root that is not exact
};
struct ExactRatio {
  NumExact num, den;
  u8 origin;
};

// The records are wide (the exact decimals' room) and mostly empty: each
// operation writes its result in place and copies only the limbs in use.
void SetOne(NumExact *x) { NumExactSetInt(1, x); }

// A coefficient as its exact value: a fraction as its numerator over its
// denominator, a decimal over 1.
void ExactOf(const BcdReal &v, ExactRatio *out) {
  u64 den = 1;
  out->origin = 0;
  if (!NumExactFromReal(&v, &out->num, &den)) {
    NumExactSetInt(0, &out->num);
    out->num.spilled = 1;
    SetOne(&out->den);
    return;
  }
  NumExactSetInt(static_cast<i64>(den), &out->den);
  out->origin = den != 1 ? kFromFraction : NumExactIsWhole(out->num) ? 0 : kFromDecimal;
}
ExactRatio ExactValue(const BcdReal &v) {
  ExactRatio r;
  ExactOf(v, &r);
  return r;
}

// Each analysis is written once over a number type N. Decimal coefficients
// run first on double-doubles (Fast: about 32 digits and an exponent of
// their own, so that no square or product leaves their range), each value
// carrying a bound on its relative error, which a sum that cancels digits
// multiplies; the run (FastRun, reached from each value) notes where the
// 15 digits cannot be told from it: a value whose rounding to 15 digits
// lies within its error of a rounding midpoint, a sum that cancels to 0, a
// value outside the range of the stored form. Only then is it run again on
// the exact decimals (NumExact), where each read-out's rounding is decided
// exactly. Well-conditioned coefficients thus cost about what plain
// arithmetic costs, and every read-out is the exact value rounded once. A
// coefficient of the form held as a fraction sends the analysis to the
// exact quotients (ExactRatio) at once.
struct FastRun {
  bool unsure;
};

// m x 10^e, m (a double-double) from 1 to 10 in size or 0.
struct Fast {
  dig::DD m;
  i32 e;
  double err;   // bound on the relative error of the value
  bool failed;  // a quotient by 0 or a root of a negative value
  FastRun *run;  // nullptr for a constant
};
Fast Normal(dig::DD m, i32 e, double err, FastRun *run);
// A coefficient (a decimal) as it is held.
Fast FastOf(const BcdReal &v, FastRun *run);

enum Letter : u32 { kA, kB, kC, kD, kH, kK, kR };

const BcdReal &CoefOf(const Coef &c, Letter l) {
  const BcdReal *const in[7] = {&c.a, &c.b, &c.c, &c.d, &c.h, &c.k, &c.r};
  return *in[l];
}

// The coefficients of one analysis: as they are, or as exact quotients
// converted when first asked for.
template <class N>
struct Coefs;
template <>
struct Coefs<Fast> {
  const Coef *c;
  FastRun run;
  u32 have;
  Fast v[7];
};
template <>
struct Coefs<ExactRatio> {
  const Coef *c;
  u32 have;
  ExactRatio v[7];
};

// The coefficient of letter l as the analysis' number type.
const Fast &Coefficient(Coefs<Fast> &e, Letter l) {
  if ((e.have & (1u << l)) == 0) {
    e.v[l] = FastOf(CoefOf(*e.c, l), &e.run);
    e.have |= 1u << l;
  }
  return e.v[l];
}
const ExactRatio &Coefficient(Coefs<ExactRatio> &e, Letter l) {
  if ((e.have & (1u << l)) == 0) {
    ExactOf(CoefOf(*e.c, l), &e.v[l]);
    e.have |= 1u << l;
  }
  return e.v[l];
}

// The whole number k (the formulas' small constants) as the number type N.
template <class N>
N Whole(i64 k);
template <>
ExactRatio Whole<ExactRatio>(i64 k) {
  ExactRatio r;
  NumExactSetInt(k, &r.num);
  SetOne(&r.den);
  r.origin = 0;
  return r;
}
template <>
Fast Whole<Fast>(i64 k) {
  return Normal(dig::DD{static_cast<double>(k), 0}, 0, 0, nullptr);
}

// A value made of fractions in lowest terms while it is short, so that its
// square root is seen to be exact where it is.
void Keep(ExactRatio *r) {
  if ((r->origin & kFromFraction) != 0) NumExactReduce(&r->num, &r->den);
}
ExactRatio Times(const ExactRatio &a, const ExactRatio &b) {
  ExactRatio r;
  NumExactMul(&a.num, &b.num, &r.num);
  if (NumExactIsOne(a.den)) {
    NumExactCopy(&b.den, &r.den);
  } else if (NumExactIsOne(b.den)) {
    NumExactCopy(&a.den, &r.den);
  } else {
    NumExactMul(&a.den, &b.den, &r.den);
  }
  r.origin = static_cast<u8>(a.origin | b.origin);
  return r;
}
ExactRatio Times(i64 k, const ExactRatio &a) {
  ExactRatio r;
  NumExactMulInt(&a.num, k, &r.num);
  NumExactCopy(&a.den, &r.den);
  r.origin = a.origin;
  return r;
}
ExactRatio Sum(const ExactRatio &a, const ExactRatio &b, bool minus) {
  ExactRatio r;
  r.origin = static_cast<u8>(a.origin | b.origin);
  const auto add = [minus](const NumExact *x, const NumExact *y, NumExact *out) {
    minus ? NumExactSub(x, y, out) : NumExactAdd(x, y, out);
  };
  const bool same = a.den.len == b.den.len && a.den.exp == b.den.exp &&
                    std::memcmp(a.den.limb, b.den.limb, a.den.len * sizeof a.den.limb[0]) == 0;
  if (same) {
    add(&a.num, &b.num, &r.num);
    NumExactCopy(&a.den, &r.den);
    return r;
  }
  NumExact x, y;
  NumExactMul(&a.num, &b.den, &x);
  NumExactMul(&b.num, &a.den, &y);
  add(&x, &y, &r.num);
  NumExactMul(&a.den, &b.den, &r.den);
  return r;
}
ExactRatio Plus(const ExactRatio &a, const ExactRatio &b) { return Sum(a, b, false); }
ExactRatio Minus(const ExactRatio &a, const ExactRatio &b) { return Sum(a, b, true); }
ExactRatio Quot(const ExactRatio &a, const ExactRatio &b) {
  ExactRatio q;
  NumExactIsOne(b.den) ? NumExactCopy(&a.num, &q.num) : NumExactMul(&a.num, &b.den, &q.num);
  NumExactIsOne(a.den) ? NumExactCopy(&b.num, &q.den) : NumExactMul(&a.den, &b.num, &q.den);
  q.origin = static_cast<u8>(a.origin | b.origin);
  if (NumExactSign(&q.den) < 0) {
    q.num.neg ^= q.num.len != 0 ? 1 : 0;
    q.den.neg = 0;
  }
  if (q.den.len == 0) q.num.spilled = 1;  // a quotient by 0
  return q;
}
// sqrt(num / den) as sqrt(num den) / den: exact where num den is the square
// of a number of at most 18 digits, else to about 18 digits (and no longer
// a fraction).
ExactRatio RootOf(const ExactRatio &given) {
  ExactRatio a;
  NumExactCopy(&given.num, &a.num);
  NumExactCopy(&given.den, &a.den);
  a.origin = given.origin;
  Keep(&a);
  NumExact square;
  NumExactIsOne(a.den) ? NumExactCopy(&a.num, &square) : NumExactMul(&a.num, &a.den, &square);
  ExactRatio r;
  r.num = NumExactSqrt(square);
  NumExactCopy(&a.den, &r.den);
  // Whether it is exact matters only to a value that may be a fraction.
  bool exact = false;
  if (a.origin == kFromFraction) {
    NumExact back;
    NumExactMul(&r.num, &r.num, &back);
    NumExactSub(&back, &square, &back);
    exact = !back.spilled && NumExactSign(&back) == 0;
  }
  r.origin = static_cast<u8>(a.origin | (exact ? 0 : kFromDecimal));
  return r;
}
int SignOf(const ExactRatio &a) { return NumExactSign(&a.num); }
bool Failed(const ExactRatio &a) { return a.num.spilled != 0 || a.den.spilled != 0; }
// v rounded once to 15 digits; a rational made of fractions and whole
// numbers only is the fraction arithmetic's value (a fraction where it fits
// the form).
// Only a fraction that is the value exactly is shown as one: a numerator or
// denominator of more than 15 digits would round on its way to the
// fraction arithmetic (7E13 beside 4/3 gives 1120000000000003 /
// 840000000000000, not 4/3), so such a value takes the exact quotient
// rounded once.
BcdReal Rounded15(const ExactRatio &v) {
  if (v.origin == kFromFraction && !Failed(v)) {
    ExactRatio r = v;
    // Reduced, both are whole: below 10^15 each is held exactly.
    const auto held = [](const NumExact &x) { return NumExactSign(&x) == 0 || NumExactExponent(&x) < 15; };
    if (NumExactReduce(&r.num, &r.den) && held(r.num) && held(r.den)) {
      BcdReal out;
      if (NumExactToReal(&r.num, &out)) {
        BcdReal den;
        if (NumExactToReal(&r.den, &den)) {
          BcdReal q;
          RealDivToFrac(&out, &den, &q);
          if (!IsErr(q)) return q;
        }
      }
    }
  }
  return NumExactRatioToReal(v.num, v.den, 0);
}

// Coefficients that are all decimals run again on the exact decimals
// alone (no denominator to carry): the same sums and products, a quotient
// to about 17 digits and a square root to about 18, which keep the digits
// the rounding once at the end needs.
template <>
struct Coefs<NumExact> {
  const Coef *c;
  u32 have;
  NumExact v[7];
};
const NumExact &Coefficient(Coefs<NumExact> &e, Letter l) {
  if ((e.have & (1u << l)) == 0) {
    u64 den = 1;
    if (!NumExactFromReal(&CoefOf(*e.c, l), &e.v[l], &den) || den != 1) {
      e.v[l] = NumExactOfInt(0);
      e.v[l].spilled = 1;
    }
    e.have |= 1u << l;
  }
  return e.v[l];
}
template <>
NumExact Whole<NumExact>(i64 k) {
  return NumExactOfInt(k);
}
NumExact Times(const NumExact &a, const NumExact &b) { return NumExactTimes(a, b); }
NumExact Times(i64 k, const NumExact &a) { return NumExactTimes(k, a); }
NumExact Plus(const NumExact &a, const NumExact &b) { return NumExactPlus(a, b); }
NumExact Minus(const NumExact &a, const NumExact &b) { return NumExactMinus(a, b); }
NumExact Quot(const NumExact &a, const NumExact &b) {
  NumExact q;
  NumExactDivApprox(&a, &b, &q);
  return q;
}
NumExact RootOf(const NumExact &a) { return NumExactSqrt(a); }
int SignOf(const NumExact &a) { return NumExactSign(&a); }
bool Failed(const NumExact &a) { return a.spilled != 0; }
BcdReal Rounded15(const NumExact &v) { return NumExactRatioToReal(v, NumExactOfInt(1), 0); }

// Once a digit may have been lost the quick run's values are thrown away
// (the exact decimals run again): its remaining operations pass an operand
// through instead of computing.
FastRun *RunOf(const Fast &a, const Fast &b) { return a.run != nullptr ? a.run : b.run; }
bool Unsure(const FastRun *run) { return run != nullptr && run->unsure; }
void Doubt(FastRun *run) {
  if (run != nullptr) run->unsure = true;
}
bool Failed(const Fast &a) { return a.failed; }
int SignOf(const Fast &a) { return a.m.hi > 0 ? 1 : a.m.hi < 0 ? -1 : 0; }
// m x 10^e with the mantissa brought into [1, 10) (a product or quotient
// of two such, or a sum, is at most a few places off).
Fast Normal(dig::DD m, i32 e, double err, FastRun *run) {
  static constexpr dig::DD kTenth{0.1, -5.551115123125783e-18};
  if (m.hi == 0) return Fast{{0, 0}, 0, 0, false, run};
  while (std::fabs(m.hi) >= 10) {
    m = dig::Mul(m, kTenth);
    ++e;
  }
  while (std::fabs(m.hi) < 1) {
    m = dig::Mul(m, 10.0);
    --e;
  }
  return Fast{m, e, err, false, run};
}
// Each operation on the double-doubles (and a power of ten of the table) is
// right to below 1E-30 of its result: the bound a step adds to the
// relative error, with room.
constexpr double kStep = 1e-29;
Fast FastOf(const BcdReal &v, FastRun *run) {
  BcdWork w;
  if (!RealUnpackPlain(&v, &w)) RealUnpack(&v, &w);
  const u16 word = BcdGetWord(&w);
  if (word == 0 || (w.b[0] >> 4) != BCD_NIB_NUMBER) {
    Fast z{{0, 0}, 0, 0, (w.b[0] >> 4) != BCD_NIB_NUMBER, run};
    return z;
  }
  // d1..d15 in bytes 0-7 after the kind nibble (0 for a number).
  const u64 digits = dig::Bcd16ToBin(dig::LoadBe64(w.b));
  const u32 mag = word >= 0x5000 ? word - 0x5000u : word;
  const i32 e = static_cast<i32>(((mag >> 12) & 0xF) * 1000 + ((mag >> 8) & 0xF) * 100 + ((mag >> 4) & 0xF) * 10 +
                                 (mag & 0xF)) -
                1000;
  const double whole = static_cast<double>(digits) * (word >= 0x5000 ? -1 : 1);
  return Normal(dig::Mul(dig::Pow10(-14), whole), e, kStep, run);
}
Fast FastFail(FastRun *run) {
  Doubt(run);
  return Fast{{0, 0}, 0, 0, true, run};
}
Fast Times(const Fast &a, const Fast &b) {
  FastRun *run = RunOf(a, b);
  if (Unsure(run)) return a;
  if (a.failed || b.failed) return FastFail(run);
  return Normal(dig::Mul(a.m, b.m), a.e + b.e, a.err + b.err + kStep, run);
}
Fast Times(i64 k, const Fast &a) {
  if (Unsure(a.run)) return a;
  if (a.failed) return FastFail(a.run);
  return Normal(dig::Mul(a.m, static_cast<double>(k)), a.e, a.err + kStep, a.run);
}
Fast Quot(const Fast &a, const Fast &b) {
  FastRun *run = RunOf(a, b);
  if (Unsure(run)) return a;
  if (a.failed || b.failed || SignOf(b) == 0) return FastFail(run);
  if (SignOf(a) == 0) return a;
  // Two quotient digits of 53 bits: right to about 1E-31.
  const double q1 = a.m.hi / b.m.hi;
  const dig::DD r = dig::Sub(a.m, dig::Mul(b.m, q1));
  return Normal(dig::QuickTwoSum(q1, r.hi / b.m.hi), a.e - b.e, a.err + b.err + kStep, run);
}
Fast RootOf(const Fast &a) {
  if (Unsure(a.run)) return a;
  if (a.failed || SignOf(a) < 0) return FastFail(a.run);
  if (SignOf(a) == 0) return a;
  // An even exponent: the root of m (1 to 100) times 10^(e/2).
  dig::DD m = a.m;
  i32 e = a.e;
  if ((e & 1) != 0) {
    m = dig::Mul(m, 10.0);
    --e;
  }
  return Normal(dig::Sqrt(m), e / 2, a.err / 2 + kStep, a.run);
}
// The error of a sum grows by the places its leading digit lies below the
// larger term's (digits cancelled); a sum that cancels to 0 is unsure (an
// exact 0 is not told from a small value).
Fast Sum(const Fast &a, const Fast &b, bool minus) {
  FastRun *run = RunOf(a, b);
  if (Unsure(run)) return a;
  if (a.failed || b.failed) return FastFail(run);
  const int sa = SignOf(a), sb = minus ? -SignOf(b) : SignOf(b);
  if (sb == 0) return Fast{a.m, a.e, a.err, false, run};
  if (sa == 0) return Fast{minus ? dig::Neg(b.m) : b.m, b.e, b.err, false, run};
  const bool aTop = a.e >= b.e;
  const Fast &big = aTop ? a : b, &small = aTop ? b : a;
  const i32 apart = big.e - small.e;
  dig::DD bm = big.m, sm = small.m;
  if (minus) (aTop ? sm : bm) = dig::Neg(aTop ? sm : bm);
  double err = a.err + b.err + kStep;
  dig::DD m;
  if (apart > 40) {
    m = bm;  // the smaller term lies below 1E-39 of the larger
    err += 1e-39;
  } else {
    m = dig::Add(bm, apart == 0 ? sm : dig::Mul(sm, dig::Pow10(-apart)));
  }
  Fast r = Normal(m, big.e, 0, run);
  const i32 lost = SignOf(r) == 0 ? 99 : big.e + 1 - r.e;  // 0 or 1 where nothing cancelled
  if (lost > 24) {
    Doubt(run);
    return r;
  }
  r.err = err * dig::Pow10(std::max(lost, 0)).hi + kStep;
  return r;
}
Fast Plus(const Fast &a, const Fast &b) { return Sum(a, b, false); }
Fast Minus(const Fast &a, const Fast &b) { return Sum(a, b, true); }
// v rounded to 15 digits (halves away from zero): unsure where that cannot
// be told (the value lies within its error of a midpoint) or where it
// leaves the range of the stored form.
BcdReal Rounded15(const Fast &v) {
  if (v.failed) {
    Doubt(v.run);
    return realvalue::Error(kErrMa);
  }
  if (SignOf(v) == 0) return Int(0);
  // |m| 10^14, between 1E14 and 1E15: its whole part and the rest.
  const dig::DD t = dig::Mul(SignOf(v) < 0 ? dig::Neg(v.m) : v.m, 1e14);
  double whole = dig::FloorSmall(t.hi);
  double rest = (t.hi - whole) + t.lo;
  if (rest < 0) {
    whole -= 1;
    rest += 1;
  } else if (rest >= 1) {
    whole += 1;
    rest -= 1;
  }
  // The error in units of the 15th digit (|m| 10^14 below 1E15), doubled.
  const double margin = 2 * v.err * 1e15 + 1e-12;
  if (margin > 0.01 || std::fabs(rest - 0.5) <= margin) Doubt(v.run);
  u64 n = static_cast<u64>(whole) + (rest >= 0.5 ? 1 : 0);
  i32 e = v.e;
  if (n >= 1000000000000000ull) {
    n /= 10;
    ++e;
  }
  if (e > 99 || e < -99 || n < 100000000000000ull) {
    Doubt(v.run);
    return realvalue::Error(kErrMa);
  }
  // The working form: d1..d15 in bytes 0-7, the exponent word BCD of
  // e + 1000 (plus 0x5000 for a negative value) in bytes 10-11.
  BcdWork w{};
  dig::StoreBe64(w.b, dig::BinToBcd16(n));
  const u32 x = static_cast<u32>(e + 1000);
  const u32 word = (x / 1000) << 12 | (x / 100 % 10) << 8 | (x / 10 % 10) << 4 | (x % 10);
  BcdSetWord(&w, static_cast<u16>(word + (SignOf(v) < 0 ? 0x5000u : 0u)));
  BcdReal r;
  if (!RealPackPlain(&w, &r)) {
    RealSetZero(&r);
    RealPack(&w, &r);
  }
  return r;
}
// v rounded once to 15 digits. A read-out is the exact value so rounded:
// its last digits are not cleaned (5.99999999999999 stays, a fraction
// stays a fraction).
template <class N>
BcdReal Rounded(const N &v) {
  return Rounded15(v);
}

// ---- the exact decision of a rounding ----
// A read-out x = (p + s sqrt(d)) / den (p, d, den exact, d >= 0, s = +-1)
// is worked out approximately (to 17 digits or more) and rounded; where x
// could lie on the other side of a rounding midpoint m than that value,
// sign(x - m) decides: (p - m den + s sqrt(d)) / den, whose numerator's
// sign is that of its rational part or of the root, or, where those
// differ, told by comparing their squares.

// The sign of q + s sqrt(d) (d >= 0); 2 where a value spilled.
int RootSumSign(const NumExact &q, int s, const NumExact &d) {
  if (q.spilled || d.spilled) return 2;
  const int sq = NumExactSign(&q), sd = NumExactSign(&d);
  if (sd == 0) return sq;
  if (sq == 0 || sq == s) return s;
  NumExact t;
  NumExactMul(&q, &q, &t);
  NumExactSub(&t, &d, &t);
  if (t.spilled) return 2;
  const int c = NumExactSign(&t);
  return c > 0 ? sq : c < 0 ? s : 0;
}
// sign(x - m) for x = (p + s sqrt(d)) / den; 2 where it cannot be told.
int SideOf(const NumExact &m, const NumExact &p, int s, const NumExact &d, const NumExact &den) {
  NumExact q;
  NumExactMul(&m, &den, &q);
  NumExactSub(&p, &q, &q);
  const int r = RootSumSign(q, s, d);
  return r == 2 ? 2 : r * NumExactSign(&den);
}
// 5 or 1 times 10^place.
NumExact Units(i64 k, i32 place) {
  NumExact u = NumExactOfInt(k);
  NumExactScale10(&u, place);
  return u;
}
// The 15-digit decimal nearest x = (p + s sqrt(d)) / den, halves away from
// zero, given `near`, a rounding of x that is at most a unit of its 15th
// digit off (0, an error and a fraction are passed on).
BcdReal SettleRootSum(const BcdReal &near, const NumExact &p, int s, const NumExact &d, const NumExact &den) {
  if (IsErr(near) || Sign(&near) == 0 || RealIsFrac(&near)) return near;
  NumExact c;
  u64 one = 1;
  if (!NumExactFromReal(&near, &c, &one) || one != 1) return near;
  const int sc = NumExactSign(&c);
  const i32 e = NumExactExponent(&c);
  // The unit of the 15th digit beyond c (away from 0) and short of it (a
  // tenth of that where c is a power of ten).
  const NumExact fromPower = NumExactMinus(c, Units(sc, e));
  const bool power = NumExactSign(&fromPower) == 0;
  const NumExact beyond = Units(sc, e - 14), shortOf = Units(sc, power ? e - 15 : e - 14);
  NumExact mid = NumExactPlus(c, Units(5 * sc, e - 15));
  int side = SideOf(mid, p, s, d, den);
  NumExact out;
  if (side == 2) return near;
  if (side * sc >= 0) {
    out = NumExactPlus(c, beyond);  // at or past the midpoint beyond: rounds away
  } else {
    mid = NumExactMinus(c, Units(5 * sc, power ? e - 16 : e - 15));
    side = SideOf(mid, p, s, d, den);
    if (side == 2 || side * sc >= 0) return near;
    out = NumExactMinus(c, shortOf);
  }
  BcdReal r;
  return NumExactToReal(&out, &r) ? r : near;
}
// The rounding `near` of (p + s sqrt(d)) / den made exact.
BcdReal Settled(const BcdReal &near, const NumExact &p, int s, const NumExact &d, const NumExact &den) {
  return SettleRootSum(near, p, s, d, den);
}
// Over exact quotients, as one quotient of exact decimals:
// (pn/pd + s sqrt(dn/dd)) ed/en with positive denominators is
// (pn dd ed + s sqrt((pd ed)^2 dn dd)) / (pd dd en).
BcdReal Settled(const BcdReal &near, const ExactRatio &p, int s, const ExactRatio &d, const ExactRatio &den) {
  if (IsErr(near) || Sign(&near) == 0 || RealIsFrac(&near) || Failed(p) || Failed(d) || Failed(den)) return near;
  const auto positive = [](const ExactRatio &x, NumExact *num, NumExact *dn) {
    NumExactCopy(&x.num, num);
    NumExactCopy(&x.den, dn);
    if (NumExactSign(dn) < 0) {
      NumExactMulInt(num, -1, num);
      NumExactMulInt(dn, -1, dn);
    }
  };
  NumExact pn, pd, dn, dd, en, ed;
  positive(p, &pn, &pd);
  positive(d, &dn, &dd);
  positive(den, &en, &ed);
  const NumExact pded = NumExactTimes(pd, ed);
  const NumExact bigP = NumExactTimes(NumExactTimes(pn, dd), ed);
  const NumExact bigD = NumExactTimes(NumExactTimes(pded, pded), NumExactTimes(dn, dd));
  const NumExact bigDen = NumExactTimes(NumExactTimes(pd, dd), en);
  return SettleRootSum(near, bigP, s, bigD, bigDen);
}

// num / den, rounded once.
template <class N>
BcdReal Ratio(const N &num, const N &den) {
  return Rounded(Quot(num, den));
}
// On the exact decimals the quotient itself is rounded.
BcdReal Ratio(const NumExact &num, const NumExact &den) { return NumExactRatioToReal(num, den, 0); }

// An exact decimal as a quick value: its leading four limbs, 28 digits or
// more (below 1E-27 of it off where it has more).
Fast FastOfExact(const NumExact &x, FastRun *run) {
  if (x.spilled != 0) return FastFail(run);
  if (x.len == 0) return Fast{{0, 0}, 0, 0, false, run};
  const int n = std::min<int>(x.len, 4);
  dig::DD v{static_cast<double>(x.limb[x.len - 1]), 0};
  for (int k = 2; k <= n; ++k) v = dig::Add(dig::Mul(v, 1e9), static_cast<double>(x.limb[x.len - k]));
  int top = 1;
  for (u32 t = x.limb[x.len - 1]; t >= 10; t /= 10) ++top;
  const int digits = top + 9 * (n - 1);
  const dig::DD m = dig::Mul(v, dig::Pow10(1 - digits));
  return Normal(x.neg != 0 ? dig::Neg(m) : m, x.exp + 9 * (x.len - n) + digits - 1, (x.len > 4 ? 1e-26 : 0) + kStep, run);
}
Fast ApproxOf(const NumExact &x, FastRun *run) { return FastOfExact(x, run); }
Fast ApproxOf(const ExactRatio &x, FastRun *run) { return Quot(FastOfExact(x.num, run), FastOfExact(x.den, run)); }

// (p + s sqrt(d)) / den for d > 0 and s = +-1 on the exact values, rounded
// once: worked out on the double-doubles from the exact p, d, den, and
// decided exactly only where that lies within its error of a rounding
// midpoint (or outside the range). Where p and the root's term have
// opposite signs and cancel too far, the value is taken as
// (p^2 - d) / (den (p - s sqrt(d))), whose numerator is exact and whose
// denominator adds terms of one sign.
// p, sqrt(d) and den on the double-doubles, shared by both signs.
struct RootTerms {
  FastRun run;  // the values below point to it: kept in place
  bool failed;
  Fast p, root, den;
};
template <class N>
void ApproxTerms(const N &p, const N &d, const N &den, RootTerms *t) {
  t->run.unsure = false;
  t->p = ApproxOf(p, &t->run);
  t->den = ApproxOf(den, &t->run);
  t->root = RootOf(ApproxOf(d, &t->run));
  t->failed = t->run.unsure;
}
template <class N>
BcdReal RootSumRounded(const N &p, int s, const N &d, const N &den, RootTerms *t) {
  FastRun &run = t->run;
  run.unsure = t->failed;
  const int sp = SignOf(p);
  const Fast root = s < 0 ? Times(-1, t->root) : t->root;
  Fast x = Quot(Plus(t->p, root), t->den);
  BcdReal near = Rounded15(x);
  if (!run.unsure) return near;
  if (sp != 0 && sp != s) {
    run.unsure = t->failed;
    x = Quot(ApproxOf(Minus(Times(p, p), d), &run), Times(t->den, Minus(t->p, root)));
    near = Rounded15(x);
    if (!run.unsure) return near;
  }
  if (Failed(x)) return realvalue::Error(kErrMa);
  if (x.e >= 100) return realvalue::Error(kErrMa);
  if (x.e <= -101) return Int(0);
  if (IsErr(near) || Sign(&near) == 0) {
    // At the range's ends: a rounding of the exact decimals' value.
    N r = RootOf(d);
    if (s < 0) r = Times(-1, r);
    near = sp == 0 || sp == s ? Rounded(Quot(Plus(p, r), den))
                              : Rounded(Quot(Minus(Times(p, p), d), Times(den, Minus(p, r))));
  }
  return Settled(near, p, s, d, den);
}

// Whether a value with the square root of d may be a fraction: d made of
// fractions and whole numbers, and its root (then in *root) rational.
bool FractionRoot(const NumExact &, NumExact *) { return false; }
bool FractionRoot(const ExactRatio &d, ExactRatio *root) {
  if (d.origin != kFromFraction) return false;
  *root = RootOf(d);
  return root->origin == kFromFraction;
}

// (p + s sqrt(d)) / den for d >= 0 and s = +-1, rounded once. On the quick
// run as p / den + s sqrt(d / den^2), where a sum whose terms cancel is
// noted (and the exact values take over).
template <class N>
BcdReal SumWithRoot(const N &p, int s, const N &d, const N &den) {
  if (Failed(d) || Failed(p) || Failed(den)) return realvalue::Error(kErrMa);
  if (SignOf(d) == 0) return Ratio(p, den);
  if constexpr (std::is_same_v<N, Fast>) {
    N root = RootOf(Quot(d, Times(den, den)));
    if (SignOf(den) * s < 0) root = Times(-1, root);
    return Rounded(Plus(Quot(p, den), root));
  } else {
    N root;
    if (FractionRoot(d, &root)) {
      // A rational value of fractions: the fraction arithmetic's.
      if (s < 0) root = Times(-1, root);
      return Ratio(Plus(p, root), den);
    }
    RootTerms t;
    ApproxTerms(p, d, den, &t);
    return RootSumRounded(p, s, d, den, &t);
  }
}

// (p - sqrt(d)) / den and (p + sqrt(d)) / den for d > 0, in out[0] and
// out[1].
template <class N>
void SumsWithRoot(const N &p, const N &d, const N &den, BcdReal *out) {
  N root;
  if (Failed(d) || Failed(p) || Failed(den)) {
    out[0] = out[1] = realvalue::Error(kErrMa);
  } else if (FractionRoot(d, &root)) {
    out[0] = Ratio(Minus(p, root), den);
    out[1] = Ratio(Plus(p, root), den);
  } else {
    RootTerms t;
    ApproxTerms(p, d, den, &t);
    out[0] = RootSumRounded(p, -1, d, den, &t);
    out[1] = RootSumRounded(p, 1, d, den, &t);
  }
}
// On the quick run the two share p / den and sqrt(d / den^2).
void SumsWithRoot(const Fast &p, const Fast &d, const Fast &den, BcdReal *out) {
  const Fast centre = Quot(p, den);
  Fast half = RootOf(Quot(d, Times(den, den)));
  if (SignOf(den) < 0) half = Times(-1, half);
  out[0] = Rounded(Minus(centre, half));
  out[1] = Rounded(Plus(centre, half));
}

void Point(ConicResult *r, const BcdReal &x, const BcdReal &y) {
  r->kind = kConicPoints;
  r->x[r->count] = x;
  r->y[r->count] = y;
  ++r->count;
}

// The intercepts (p -+ sqrt(d)) / den (d >= 0; one for d = 0) on the axis
// `onX` tells.
template <class N>
u32 Pair(ConicResult *r, const N &p, const N &d, const N &den, bool onX) {
  const BcdReal zero = Int(0);
  BcdReal v[2];
  u32 n = 2;
  if (SignOf(d) == 0) {
    v[0] = Ratio(p, den);
    n = 1;
  } else {
    SumsWithRoot(p, d, den, v);
  }
  for (u32 k = 0; k < n; ++k) onX ? Point(r, v[k], zero) : Point(r, zero, v[k]);
  return 0;
}

// The intercepts: the roots of a v^2 + p v + q, (-p - sqrt(t)) / (2a)
// first, with t = p^2 - 4aq; one at t = 0, Not Found for t < 0. (x, y) as
// given by `onX`.
template <class N>
u32 Roots(ConicResult *r, const N &a, const N &p, const N &q, bool onX) {
  const N t = Minus(Times(p, p), Times(4, Times(a, q)));
  if (Failed(t)) return kErrMa;
  const int s = SignOf(t);
  if (s < 0) return kErrNotFound;
  return Pair(r, Times(-1, p), t, Times(2, a), onX);
}
// On the quick run the root whose sum would cancel is 2q / w, w being
// -p - sgn(p) sqrt(t) (no cancellation), the other w / (2a).
u32 Roots(ConicResult *r, const Fast &a, const Fast &p, const Fast &q, bool onX) {
  const Fast t = Minus(Times(p, p), Times(4, Times(a, q)));
  if (Failed(t)) return kErrMa;
  const int s = SignOf(t), sp = SignOf(p);
  if (s < 0) return kErrNotFound;
  if (s == 0 || sp == 0) return Pair(r, Times(-1, p), t, Times(2, a), onX);
  const Fast w = Times(-1, Plus(p, Times(sp, RootOf(t))));
  const BcdReal far = Rounded(Quot(w, Times(2, a))), near = Rounded(Quot(Times(2, q), w));
  const BcdReal zero = Int(0);
  // (-p - sqrt(t)) / (2a) first: w's where p > 0.
  const BcdReal &first = sp > 0 ? far : near, &second = sp > 0 ? near : far;
  onX ? Point(r, first, zero) : Point(r, zero, first);
  onX ? Point(r, second, zero) : Point(r, zero, second);
  return 0;
}

// The intercepts m (v - c)^2 = n (m > 0): c -+ sqrt(n / m), the smaller
// first, taken as (cm -+ sqrt(nm)) / m; one at n = 0, Not Found for n < 0.
template <class N>
u32 CentredRoots(ConicResult *r, const N &m, const N &c, const N &n, bool onX) {
  if (Failed(n)) return kErrMa;
  const int s = SignOf(n);
  if (s < 0) return kErrNotFound;
  return Pair(r, Times(c, m), Times(n, m), m, onX);
}

template <class N>
u32 Intercepts(const Coef &c, Coefs<N> &e, u32 form, bool onX, ConicResult *r) {
  const BcdReal zero = Int(0);
  const N one = Whole<N>(1);
  switch (form) {
    case 1:
    case 3: {
      // The single point on the far axis, or the pair on the near one.
      const bool single = (form == 1) == onX;
      const N &inner = form == 1 ? Coefficient(e, kK) : Coefficient(e, kH);  // shift inside the square
      const N &outer = form == 1 ? Coefficient(e, kH) : Coefficient(e, kK);  // value added
      if (single) {
        const BcdReal u = Ratio(Plus(Times(Coefficient(e, kA), Times(inner, inner)), outer), one);
        onX ? Point(r, u, zero) : Point(r, zero, u);
        return 0;
      }
      // A (v - inner)^2 = -outer, taken with a positive leading term.
      const bool up = SignOf(Coefficient(e, kA)) > 0;
      return CentredRoots(r, up ? Coefficient(e, kA) : Times(-1, Coefficient(e, kA)), inner, up ? Times(-1, outer) : outer, onX);
    }
    case 2:
    case 4: {
      if ((form == 2) == onX) {
        onX ? Point(r, c.c, zero) : Point(r, zero, c.c);
        return 0;
      }
      return Roots(r, Coefficient(e, kA), Coefficient(e, kB), Coefficient(e, kC), onX);
    }
    case 5: {
      // (v - centre)^2 = R^2 - other^2.
      const N &other = onX ? Coefficient(e, kK) : Coefficient(e, kH), &centre = onX ? Coefficient(e, kH) : Coefficient(e, kK);
      return CentredRoots(r, one, centre, Minus(Times(Coefficient(e, kR), Coefficient(e, kR)), Times(other, other)), onX);
    }
    case 6: return Roots(r, Coefficient(e, kA), onX ? Coefficient(e, kB) : Coefficient(e, kC), Coefficient(e, kD), onX);
    case 7: {
      // On X: B^2 (x - H)^2 = A^2 (B^2 - K^2); on Y the roles swap.
      const N &along = onX ? Coefficient(e, kA) : Coefficient(e, kB), &across = onX ? Coefficient(e, kB) : Coefficient(e, kA);
      const N &off = onX ? Coefficient(e, kK) : Coefficient(e, kH), &centre = onX ? Coefficient(e, kH) : Coefficient(e, kK);
      const N w2 = Times(across, across);
      return CentredRoots(r, w2, centre, Times(Times(along, along), Minus(w2, Times(off, off))), onX);
    }
    case 8:
    case 9: {
      // Across the opening: B^2 (v - centre)^2 = A^2 (B^2 + off^2); along
      // it: A^2 (v - centre)^2 = B^2 (off^2 - A^2).
      const bool opensAlongX = form == 8;
      const N &off = onX ? Coefficient(e, kK) : Coefficient(e, kH), &centre = onX ? Coefficient(e, kH) : Coefficient(e, kK);
      const N a2 = Times(Coefficient(e, kA), Coefficient(e, kA)), b2 = Times(Coefficient(e, kB), Coefficient(e, kB)), off2 = Times(off, off);
      if (opensAlongX == onX) return CentredRoots(r, b2, centre, Times(a2, Plus(b2, off2)), onX);
      return CentredRoots(r, a2, centre, Times(b2, Minus(off2, a2)), onX);
    }
    default: return kErrSyntax;
  }
}

// Along the axis of forms 1-4, the vertex, focus or directrix: with v the
// vertex's coordinate along the axis and 4A its divisor (v = w / (4A)),
// (w + plus) / (4A).
template <class N>
BcdReal AlongAxis(u32 form, Coefs<N> &e, i64 plus) {
  const N fourA = Times(4, Coefficient(e, kA));
  N w;
  if (form == 1 || form == 3) {
    w = Times(fourA, form == 1 ? Coefficient(e, kH) : Coefficient(e, kK));
  } else {
    w = Minus(Times(fourA, Coefficient(e, kC)), Times(Coefficient(e, kB), Coefficient(e, kB)));  // 4AC - B^2
  }
  return Ratio(Plus(w, Whole<N>(plus)), fourA);
}

// The axis of forms 2 and 4 (and the centre of form 6): -B/(2A), B being
// the letter b.
template <class N>
BcdReal AxisOf(Coefs<N> &e, Letter b) {
  return Ratio(Times(-1, Coefficient(e, b)), Times(2, Coefficient(e, kA)));
}

// A parabola's point: its coordinate along the axis and across it.
void AxisPoint(ConicResult *r, u32 form, const BcdReal &along, const BcdReal &across) {
  form == 1 || form == 2 ? Point(r, along, across) : Point(r, across, along);
}

template <class N>
BcdReal AcrossAxis(u32 form, const Coef &c, Coefs<N> &e) {
  if (form == 1) return c.k;
  if (form == 3) return c.h;
  return AxisOf(e, kB);
}

// ---- one function per analysis, each called only for the forms its row
// in CONIC_ANALYSES names ----

template <class N>
u32 AnalyzeFocus(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  if (form <= 4) {
    AxisPoint(r, form, AlongAxis<N>(form, e, 1), AcrossAxis(form, c, e));
    return 0;
  }
  // centre +- sqrt|A^2 - B^2| (ellipse) or +- sqrt(A^2 + B^2).
  const bool sideways = form == 8 || (form == 7 && RealCompare(kRealCmpGt, &c.a, &c.b));
  const N a2 = Times(Coefficient(e, kA), Coefficient(e, kA)), b2 = Times(Coefficient(e, kB), Coefficient(e, kB)), one = Whole<N>(1);
  N f2 = form == 7 ? Minus(a2, b2) : Plus(a2, b2);
  if (SignOf(f2) < 0) f2 = Times(-1, f2);
  const N &centre = sideways ? Coefficient(e, kH) : Coefficient(e, kK);
  BcdReal f[2];  // centre - focal distance, centre + it
  if (SignOf(f2) == 0) {
    f[0] = f[1] = Ratio(centre, one);
  } else {
    SumsWithRoot(centre, f2, one, f);
  }
  if (sideways) {
    Point(r, f[1], c.k);
    Point(r, f[0], c.k);
  } else {
    Point(r, c.h, f[1]);
    Point(r, c.h, f[0]);
  }
  return 0;
}

template <class N>
u32 AnalyzeSymmetry(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  r->kind = (form == 1 || form == 2) ? kConicLineY : kConicLineX;
  r->value = AcrossAxis(form, c, e);
  return 0;
}

template <class N>
u32 AnalyzeDirectrix(u32 form, const Coef &, Coefs<N> &e, ConicResult *r) {
  r->kind = (form == 1 || form == 2) ? kConicLineX : kConicLineY;
  r->value = AlongAxis<N>(form, e, -1);
  return 0;
}

// centre +- semi-axis (the letters given), rounded once: where both are
// fractions or whole numbers and the fraction arithmetic gives a fraction,
// that (it is exact).
template <class N>
BcdReal Beside(const Coef &c, Coefs<N> &e, Letter centre, Letter off, bool minus) {
  if constexpr (std::is_same_v<N, ExactRatio>) {
    BcdReal v;
    minus ? RealSub(&CoefOf(c, centre), &CoefOf(c, off), &v) : RealAdd(&CoefOf(c, centre), &CoefOf(c, off), &v);
    if (RealIsFrac(&v)) return v;
  }
  return Rounded(minus ? Minus(Coefficient(e, centre), Coefficient(e, off)) : Plus(Coefficient(e, centre), Coefficient(e, off)));
}

// The vertices of forms 7-9 are centre +- semi-axis, each sum rounded once
// (as the intercepts through them are).
template <class N>
u32 AnalyzeVertex(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  if (form == 1 || form == 3) {
    Point(r, c.h, c.k);
  } else if (form == 2 || form == 4) {
    AxisPoint(r, form, AlongAxis<N>(form, e, 0), AcrossAxis(form, c, e));
  } else if (form == 7) {
    Point(r, Beside(c, e, kH, kA, false), c.k);
    Point(r, c.h, Beside(c, e, kK, kB, false));
    Point(r, Beside(c, e, kH, kA, true), c.k);
    Point(r, c.h, Beside(c, e, kK, kB, true));
  } else {
    const Letter centre = form == 8 ? kH : kK;
    const BcdReal v = Beside(c, e, centre, kA, false), w = Beside(c, e, centre, kA, true);
    form == 8 ? Point(r, v, c.k) : Point(r, c.h, v);
    form == 8 ? Point(r, w, c.k) : Point(r, c.h, w);
  }
  return 0;
}

// 1 / |A|.
template <class N>
u32 AnalyzeLength(u32, const Coef &, Coefs<N> &e, ConicResult *r) {
  r->kind = kConicValue;
  r->name = 'L';
  const N &a = Coefficient(e, kA);
  r->value = Ratio(Whole<N>(1), SignOf(a) < 0 ? Times(-1, a) : a);
  return 0;
}

template <class N>
u32 AnalyzeEccentricity(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  r->kind = kConicValue;
  r->name = 'e';
  const BcdReal one = Int(1);
  if (form <= 4) {
    r->value = one;
    return 0;
  }
  if (form == 7) {
    if (RealCompare(kRealCmpEq, &c.a, &c.b)) {
      r->value = Int(0);
      return 0;
    }
    // sqrt(big^2 - small^2) / big, taken as
    // 1 - small^2 / (big (big + sqrt(big^2 - small^2))): small^2 is not lost
    // beside big^2 (a flat ellipse's e lies a few units of the 15th digit
    // below 1), and no difference of nearly equal numbers is formed but the
    // last. Only an e that rounds to 1 is refused.
    const bool aLarger = RealCompare(kRealCmpGt, &c.a, &c.b) != 0;
    const N &big = aLarger ? Coefficient(e, kA) : Coefficient(e, kB), &small = aLarger ? Coefficient(e, kB) : Coefficient(e, kA);
    const N s2 = Times(small, small);
    // Where small is above a hundredth of big (its leading digit at most
    // one place below big's), e lies below 0.99995 and the root's own form
    // keeps its digits (the difference of the squares cancels exactly on
    // the exact decimals); the other form would cancel where small nears
    // big. Fractions compare by value.
    const BcdReal &bigHeld = aLarger ? c.a : c.b, &smallHeld = aLarger ? c.b : c.a;
    bool rootForm;
    if (RealIsFrac(&bigHeld) || RealIsFrac(&smallHeld)) {
      BcdReal twiceSmall;
      const BcdReal two = Int(2);
      RealMul(&two, &smallHeld, &twiceSmall);
      rootForm = RealCompare(kRealCmpGt, &twiceSmall, &bigHeld) != 0;
    } else {
      rootForm = RealExponent(&smallHeld) >= RealExponent(&bigHeld) - 1;
    }
    const N d = Minus(Times(big, big), s2);
    if (rootForm || !std::is_same_v<N, Fast>) {
      r->value = SumWithRoot(Whole<N>(0), 1, d, big);
    } else {
      r->value = Rounded(Minus(Whole<N>(1), Quot(s2, Times(big, Plus(big, RootOf(d))))));
    }
    return RealCompare(kRealCmpEq, &r->value, &one) ? kErrMa : 0;
  }
  // sqrt(A^2 + B^2) / A, taken as 1 + B^2 / (A (A + sqrt(A^2 + B^2))): B^2
  // is not lost beside A^2 and no difference is formed.
  const N &a = Coefficient(e, kA), b2 = Times(Coefficient(e, kB), Coefficient(e, kB));
  // An e that rounds to 1 (a parabola's) is refused.
  const N d = Plus(Times(a, a), b2);
  if constexpr (std::is_same_v<N, Fast>) {
    r->value = Rounded(Plus(Whole<N>(1), Quot(b2, Times(a, Plus(a, RootOf(d))))));
  } else {
    r->value = SumWithRoot(Whole<N>(0), 1, d, a);
  }
  return RealCompare(kRealCmpLe, &r->value, &one) ? kErrMa : 0;
}

template <class N>
u32 AnalyzeXIcpt(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) { return Intercepts<N>(c, e, form, true, r); }
template <class N>
u32 AnalyzeYIcpt(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) { return Intercepts<N>(c, e, form, false, r); }

template <class N>
u32 AnalyzeCenter(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  if (form == 6) {
    Point(r, AxisOf(e, kB), AxisOf(e, kC));
  } else {
    Point(r, c.h, c.k);
  }
  return 0;
}

template <class N>
u32 AnalyzeRadius(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  r->kind = kConicValue;
  r->name = 'r';
  // Form 6: sqrt(B^2 + C^2 - 4AD) / (2A).
  const N zero = Whole<N>(0);
  r->value = form == 5 ? c.r
                       : SumWithRoot(zero, 1,
                                     Minus(Plus(Times(Coefficient(e, kB), Coefficient(e, kB)), Times(Coefficient(e, kC), Coefficient(e, kC))),
                                           Times(4, Times(Coefficient(e, kA), Coefficient(e, kD)))),
                                     Times(2, Coefficient(e, kA)));
  return 0;
}

// The slope B / A (form 8) or A / B.
template <class N>
u32 AnalyzeAsymptotes(u32 form, const Coef &c, Coefs<N> &e, ConicResult *r) {
  r->kind = kConicAsymptote;
  r->count = 1;
  r->x[0] = c.h;
  r->y[0] = c.k;
  r->value = form == 8 ? Ratio(Coefficient(e, kB), Coefficient(e, kA)) : Ratio(Coefficient(e, kA), Coefficient(e, kB));
  return 0;
}

struct AnalysisRow {
  ConicAnalysisRow row;
  u32 (*fast)(u32 form, const Coef &c, Coefs<Fast> &e, ConicResult *r);
  u32 (*exact)(u32 form, const Coef &c, Coefs<NumExact> &e, ConicResult *r);
  u32 (*ratio)(u32 form, const Coef &c, Coefs<ExactRatio> &e, ConicResult *r);
};
#define CONIC_ANALYSIS_ROW(tag, code, caption, column, forms) \
  {{code, caption, column, forms}, Analyze##tag<Fast>, Analyze##tag<NumExact>, Analyze##tag<ExactRatio>},
constexpr AnalysisRow kAnalyses[] = {CONIC_ANALYSES(CONIC_ANALYSIS_ROW)};
#undef CONIC_ANALYSIS_ROW

// One analysis of a form's coefficients: on the quick run, then on the
// exact decimals where its 15 digits could not be told there; on the exact
// quotients at once where a coefficient of the form is held as a fraction
// (its value is then its numerator over its denominator, not its decimal).
u32 RunAnalysis(const AnalysisRow &a, u32 form, const Coef &c, ConicResult *out) {
  static const char kLetterOrder[] = "ABCDHKR";  // the order of Letter
  bool fraction = false;
  for (const char *l = ConicLetters(form); *l != 0 && !fraction; ++l) {
    fraction = RealIsFrac(&CoefOf(c, static_cast<Letter>(std::strchr(kLetterOrder, *l) - kLetterOrder))) != 0;
  }
  u32 e;
  if (fraction) {
    Coefs<ExactRatio> exact;
    exact.c = &c;
    exact.have = 0;
    e = a.ratio(form, c, exact, out);
  } else {
    Coefs<Fast> fast{&c, FastRun{false}, 0, {}};
    e = a.fast(form, c, fast, out);
    if (fast.run.unsure) {
      std::memset(out, 0, sizeof *out);
      Coefs<NumExact> exact;
      exact.c = &c;
      exact.have = 0;
      e = a.exact(form, c, exact, out);
    }
  }
  if (e != 0) return e;
  for (u32 i = 0; i < out->count; ++i) {
    if (IsErr(out->x[i]) || IsErr(out->y[i])) return kErrMa;
  }
  if ((out->kind != kConicPoints) && IsErr(out->value)) return kErrMa;
  return 0;
}

const AnalysisRow *RowOf(u32 code) {
  for (const AnalysisRow &a : kAnalyses) {
    if (a.row.code == code) return &a;
  }
  return nullptr;
}

u32 GeneralCircle(const Coef &c, ConicResult *centre, ConicResult *radius) {
  std::memset(centre, 0, sizeof *centre);
  std::memset(radius, 0, sizeof *radius);
  const u32 e = RunAnalysis(*RowOf(kConicCenter), 6, c, centre);
  return e != 0 ? e : RunAnalysis(*RowOf(kConicRadius), 6, c, radius);
}

}  // namespace

void ConicAdd(const BcdReal *a, const BcdReal *b, BcdReal *out) {
  RealAdd(a, b, out);
  RealNormalize(out, out);
}
void ConicSub(const BcdReal *a, const BcdReal *b, BcdReal *out) {
  RealSub(a, b, out);
  RealNormalize(out, out);
}
void ConicMul(const BcdReal *a, const BcdReal *b, BcdReal *out) {
  RealMul(a, b, out);
  RealNormalize(out, out);
}
void ConicDiv(const BcdReal *a, const BcdReal *b, BcdReal *out) {
  RealDiv(a, b, out);
  RealNormalize(out, out);
}

const char *ConicLetters(u32 form) {
  static const char *const kLetters[kConicForms] = {"AKH", "ABC", "AHK", "ABC", "HKR", "ABCD", "ABHK", "ABHK", "ABKH"};
  return form >= 1 && form <= kConicForms ? kLetters[form - 1] : "";
}

const char *ConicEquation(u32 form) {
  // The square sign is the two-byte display character E5 C2.
  static const char *const kForms[kConicForms] = {
      "X=A(Y-K)\xE5\xC2+H",
      "X=AY\xE5\xC2+BY+C",
      "Y=A(X-H)\xE5\xC2+K",
      "Y=AX\xE5\xC2+BX+C",
      "(X-H)\xE5\xC2+(Y-K)\xE5\xC2=R\xE5\xC2",
      "AX\xE5\xC2+AY\xE5\xC2+BX+CY+D=0",
      "(X-H)\xE5\xC2/A\xE5\xC2+(Y-K)\xE5\xC2/B\xE5\xC2=1",
      "(X-H)\xE5\xC2/A\xE5\xC2-(Y-K)\xE5\xC2/B\xE5\xC2=1",
      "(Y-K)\xE5\xC2/A\xE5\xC2-(X-H)\xE5\xC2/B\xE5\xC2=1"};
  return form >= 1 && form <= kConicForms ? kForms[form - 1] : "";
}

u32 ConicCheckCoefficients(u32 form) {
  const Coef c = Read();
  switch (form) {
    case 1:
    case 2:
    case 3:
    case 4: return Sign(&c.a) == 0 ? 1 : 0;
    case 5: return Sign(&c.r) <= 0 ? 1 : 0;
    case 6: {
      // B^2 + C^2 > 4AD, exactly: its terms may leave the range.
      if (Sign(&c.a) <= 0) return 1;
      const ExactRatio a = ExactValue(c.a), b = ExactValue(c.b), cc = ExactValue(c.c), d = ExactValue(c.d);
      const ExactRatio room = Minus(Plus(Times(b, b), Times(cc, cc)), Times(4, Times(a, d)));
      return Failed(room) || SignOf(room) <= 0 ? 1 : 0;
    }
    case 7:
    case 8:
    case 9: return (Sign(&c.a) <= 0 || Sign(&c.b) <= 0) ? 1 : 0;
    default: return 1;
  }
}

u32 ConicSetupEntry(u32 form, GraphEntry *entries) {
  entries[0] = GraphEntry{};
  if (form < 1 || form > kConicForms) return 0;
  GraphEntry e{};
  e.style = kGraphStyleNormal;
  e.slot = static_cast<i32>(form);
  e.labelKind = 12;
  e.label = 4;
  e.labelText = ConicEquation(form);
  // Every form's trace shows the point's X and Y, and with Slope on its
  // slope dY/dX as "m=": the parameter T of a circle or an ellipse is the
  // drawing's own, not one of the equation.
  e.readoutKind = 4;
  const u32 xOfY = kGraphTypeBuiltin | kGraphTypeY | kGraphTypeFunc;
  const u32 yOfX = kGraphTypeBuiltin | kGraphTypeX | kGraphTypeFunc;
  const u32 param = kGraphTypeBuiltin | kGraphTypeT | kGraphTypeParam | kGraphTypeFunc;
  u32 n = 1;
  switch (form) {
    case 1: e.type = xOfY; e.builtin = EvalVertexForm; break;
    case 2: e.type = xOfY; e.builtin = EvalPolyForm; break;
    case 3: e.type = yOfX; e.builtin = EvalVertexForm; break;
    case 4: e.type = yOfX; e.builtin = EvalPolyForm; break;
    case 5: e.type = param; e.builtinParam = EvalCircle; break;
    case 6: e.type = param; e.builtinParam = EvalGeneralCircle; break;
    case 7: e.type = param; e.builtinParam = EvalEllipse; break;
    case 8:
      e.type = xOfY;
      e.builtin = EvalHyperX1;
      entries[1] = e;
      entries[1].builtin = EvalHyperX2;
      n = 2;
      break;
    default:
      e.type = yOfX;
      e.builtin = EvalHyperY1;
      entries[1] = e;
      entries[1].builtin = EvalHyperY2;
      n = 2;
      break;
  }
  entries[0] = e;
  entries[n] = GraphEntry{};
  return n;
}

u32 ConicAnalyze(u32 code, u32 form, ConicResult *out) {
  std::memset(out, 0, sizeof *out);
  const AnalysisRow *a = RowOf(code);
  if (a == nullptr || form < 1 || form > kConicForms || (a->row.forms & ConicFormBit(form)) == 0) return kErrSyntax;
  const Coef c = Read();
  return RunAnalysis(*a, form, c, out);
}

const ConicAnalysisRow *ConicAnalysisOf(u32 code) {
  const AnalysisRow *a = RowOf(code);
  return a == nullptr ? nullptr : &a->row;
}

bool ConicMemItemOk(const u8 *data, u32 size) {
  if (size != 4) return false;
  const u32 form = static_cast<u32>(data[0] | (data[1] << 8));
  return form <= kConicForms && data[2] == 0 && data[3] == 0;
}

u32 ConicReadMem() {
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenInFolderPtr("@CONICS", "conicmem", &size, &data) != 0 || data == nullptr || size < 2) return 0;
  const u32 form = static_cast<u32>(data[0] | (data[1] << 8));
  return form >= 1 && form <= kConicForms ? form : 0;
}

u32 ConicWriteMem(u32 form) {
  const u8 bytes[2] = {static_cast<u8>(form & 0xFF), static_cast<u8>(form >> 8)};
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenInFolderPtr("@CONICS", "conicmem", &size, &data) == 0 && size == 2) {
    return McsWriteInFolder("@CONICS", "conicmem", 2, bytes, 0) <= 2 ? 0u : 4u;
  }
  McsDeleteInFolder("@CONICS", "conicmem");
  return McsCreateInFolder("@CONICS", "conicmem", 2, bytes) == 0 ? 0u : 4u;
}
