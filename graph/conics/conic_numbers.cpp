// The conic analyses' number types: the arithmetic of the quick
// double-doubles, the exact decimals and the exact quotients, and the
// exact decision of a rounding.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graph/conics/conic_numbers_internal.h"

namespace conics {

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

template <>
ExactRatio Whole<ExactRatio>(i64 k) {
  ExactRatio r;
  NumExactSetInt(k, &r.num);
  SetOne(&r.den);
  r.origin = 0;
  return r;
}
template <>
Bounded Whole<Bounded>(i64 k) {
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
BoundedRun *RunOf(const Bounded &a, const Bounded &b) { return a.run != nullptr ? a.run : b.run; }
bool Unsure(const BoundedRun *run) { return run != nullptr && run->unsure; }
void Doubt(BoundedRun *run) {
  if (run != nullptr) run->unsure = true;
}
bool Failed(const Bounded &a) { return a.failed; }
int SignOf(const Bounded &a) { return a.m.hi > 0 ? 1 : a.m.hi < 0 ? -1 : 0; }
// m x 10^e with the mantissa brought into [1, 10) (a product or quotient
// of two such, or a sum, is at most a few places off).
Bounded Normal(dig::DD m, i32 e, double err, BoundedRun *run) {
  static constexpr dig::DD kTenth{0.1, -5.551115123125783e-18};
  if (m.hi == 0) return Bounded{{0, 0}, 0, 0, false, run};
  while (std::fabs(m.hi) >= 10) {
    m = dig::Mul(m, kTenth);
    ++e;
  }
  while (std::fabs(m.hi) < 1) {
    m = dig::Mul(m, 10.0);
    --e;
  }
  return Bounded{m, e, err, false, run};
}
// Each operation on the double-doubles (and a power of ten of the table) is
// right to below 1E-30 of its result: the bound a step adds to the
// relative error, with room.
constexpr double kStep = 1e-29;
Bounded BoundedOf(const BcdReal &v, BoundedRun *run) {
  BcdWork w;
  if (!RealUnpackPlain(&v, &w)) RealUnpack(&v, &w);
  const u16 word = BcdGetWord(&w);
  if (word == 0 || (w.b[0] >> 4) != BCD_NIB_NUMBER) {
    Bounded z{{0, 0}, 0, 0, (w.b[0] >> 4) != BCD_NIB_NUMBER, run};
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
Bounded BoundedFail(BoundedRun *run) {
  Doubt(run);
  return Bounded{{0, 0}, 0, 0, true, run};
}
Bounded Times(const Bounded &a, const Bounded &b) {
  BoundedRun *run = RunOf(a, b);
  if (Unsure(run)) return a;
  if (a.failed || b.failed) return BoundedFail(run);
  return Normal(dig::Mul(a.m, b.m), a.e + b.e, a.err + b.err + kStep, run);
}
Bounded Times(i64 k, const Bounded &a) {
  if (Unsure(a.run)) return a;
  if (a.failed) return BoundedFail(a.run);
  return Normal(dig::Mul(a.m, static_cast<double>(k)), a.e, a.err + kStep, a.run);
}
Bounded Quot(const Bounded &a, const Bounded &b) {
  BoundedRun *run = RunOf(a, b);
  if (Unsure(run)) return a;
  if (a.failed || b.failed || SignOf(b) == 0) return BoundedFail(run);
  if (SignOf(a) == 0) return a;
  // Two quotient digits of 53 bits: right to about 1E-31.
  const double q1 = a.m.hi / b.m.hi;
  const dig::DD r = dig::Sub(a.m, dig::Mul(b.m, q1));
  return Normal(dig::QuickTwoSum(q1, r.hi / b.m.hi), a.e - b.e, a.err + b.err + kStep, run);
}
Bounded RootOf(const Bounded &a) {
  if (Unsure(a.run)) return a;
  if (a.failed || SignOf(a) < 0) return BoundedFail(a.run);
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
Bounded Sum(const Bounded &a, const Bounded &b, bool minus) {
  BoundedRun *run = RunOf(a, b);
  if (Unsure(run)) return a;
  if (a.failed || b.failed) return BoundedFail(run);
  const int sa = SignOf(a), sb = minus ? -SignOf(b) : SignOf(b);
  if (sb == 0) return Bounded{a.m, a.e, a.err, false, run};
  if (sa == 0) return Bounded{minus ? dig::Neg(b.m) : b.m, b.e, b.err, false, run};
  const bool aTop = a.e >= b.e;
  const Bounded &big = aTop ? a : b, &small = aTop ? b : a;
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
  Bounded r = Normal(m, big.e, 0, run);
  const i32 lost = SignOf(r) == 0 ? 99 : big.e + 1 - r.e;  // 0 or 1 where nothing cancelled
  if (lost > 24) {
    Doubt(run);
    return r;
  }
  r.err = err * dig::Pow10(std::max(lost, 0)).hi + kStep;
  return r;
}
Bounded Plus(const Bounded &a, const Bounded &b) { return Sum(a, b, false); }
Bounded Minus(const Bounded &a, const Bounded &b) { return Sum(a, b, true); }
// v rounded to 15 digits (halves away from zero): unsure where that cannot
// be told (the value lies within its error of a midpoint) or where it
// leaves the range of the stored form.
BcdReal Rounded15(const Bounded &v) {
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

// On the exact decimals the quotient itself is rounded.
BcdReal Ratio(const NumExact &num, const NumExact &den) { return NumExactRatioToReal(num, den, 0); }

// An exact decimal as a quick value: its leading four limbs, 28 digits or
// more (below 1E-27 of it off where it has more).
Bounded BoundedOfExact(const NumExact &x, BoundedRun *run) {
  if (x.spilled != 0) return BoundedFail(run);
  if (x.len == 0) return Bounded{{0, 0}, 0, 0, false, run};
  const int n = std::min<int>(x.len, 4);
  dig::DD v{static_cast<double>(x.limb[x.len - 1]), 0};
  for (int k = 2; k <= n; ++k) v = dig::Add(dig::Mul(v, 1e9), static_cast<double>(x.limb[x.len - k]));
  int top = 1;
  for (u32 t = x.limb[x.len - 1]; t >= 10; t /= 10) ++top;
  const int digits = top + 9 * (n - 1);
  const dig::DD m = dig::Mul(v, dig::Pow10(1 - digits));
  return Normal(x.neg != 0 ? dig::Neg(m) : m, x.exp + 9 * (x.len - n) + digits - 1, (x.len > 4 ? 1e-26 : 0) + kStep, run);
}
Bounded ApproxOf(const NumExact &x, BoundedRun *run) { return BoundedOfExact(x, run); }
Bounded ApproxOf(const ExactRatio &x, BoundedRun *run) {
  return Quot(BoundedOfExact(x.num, run), BoundedOfExact(x.den, run));
}

// Whether a value with the square root of d may be a fraction: d made of
// fractions and whole numbers, and its root (then in *root) rational.
bool FractionRoot(const NumExact &, NumExact *) { return false; }
bool FractionRoot(const ExactRatio &d, ExactRatio *root) {
  if (d.origin != kFromFraction) return false;
  *root = RootOf(d);
  return root->origin == kFromFraction;
}

// On the quick run the two share p / den and sqrt(d / den^2).
void SumsWithRoot(const Bounded &p, const Bounded &d, const Bounded &den, BcdReal *out) {
  const Bounded centre = Quot(p, den);
  Bounded half = RootOf(Quot(d, Times(den, den)));
  if (SignOf(den) < 0) half = Times(-1, half);
  out[0] = Rounded(Minus(centre, half));
  out[1] = Rounded(Plus(centre, half));
}

}  // namespace conics
