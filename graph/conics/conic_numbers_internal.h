// The number types the conic analyses run on (conic_model.cpp): the quick
// double-doubles with their error bound, the exact decimals and the exact
// quotients, their arithmetic, and each read-out rounded once to 15
// digits, decided exactly where the quick value cannot tell. The
// functions not written here are in conic_numbers.cpp.
// Calculator thread only.
#pragma once
#include <type_traits>

#include "kernel/types.h"
#include "number/digits/dd.h"
#include "number/exact.h"
#include "number/real.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "ui/errcode.h"

namespace conics {

using realvalue::Int;
using realvalue::IsErr;

inline int Sign(const BcdReal *v) { return RealSign(v); }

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

// A coefficient as its exact value (conic_numbers.cpp).
void ExactOf(const BcdReal &v, ExactRatio *out);
ExactRatio ExactValue(const BcdReal &v);

// Each analysis is written once over a number type N. Decimal coefficients
// run first on double-doubles (Bounded: about 32 digits and an exponent of
// their own, so that no square or product leaves their range), each value
// carrying a bound on its relative error, which a sum that cancels digits
// multiplies; the run (BoundedRun, reached from each value) notes where the
// 15 digits cannot be told from it: a value whose rounding to 15 digits
// lies within its error of a rounding midpoint, a sum that cancels to 0, a
// value outside the range of the stored form. Only then is it run again on
// the exact decimals (NumExact), where each read-out's rounding is decided
// exactly. Well-conditioned coefficients thus cost about what plain
// arithmetic costs, and every read-out is the exact value rounded once. A
// coefficient of the form held as a fraction sends the analysis to the
// exact quotients (ExactRatio) at once.
struct BoundedRun {
  bool unsure;
};

// m x 10^e, m (a double-double) from 1 to 10 in size or 0.
struct Bounded {
  dig::DD m;
  i32 e;
  double err;   // bound on the relative error of the value
  bool failed;  // a quotient by 0 or a root of a negative value
  BoundedRun *run;  // nullptr for a constant
};
Bounded Normal(dig::DD m, i32 e, double err, BoundedRun *run);
// A coefficient (a decimal) as it is held.
Bounded BoundedOf(const BcdReal &v, BoundedRun *run);

// The whole number k (the formulas' small constants) as the number type N.
template <class N>
N Whole(i64 k);
template <>
ExactRatio Whole<ExactRatio>(i64 k);
template <>
Bounded Whole<Bounded>(i64 k);
template <>
NumExact Whole<NumExact>(i64 k);

// The arithmetic of each number type (conic_numbers.cpp).
ExactRatio Times(const ExactRatio &a, const ExactRatio &b);
ExactRatio Times(i64 k, const ExactRatio &a);
ExactRatio Plus(const ExactRatio &a, const ExactRatio &b);
ExactRatio Minus(const ExactRatio &a, const ExactRatio &b);
ExactRatio Quot(const ExactRatio &a, const ExactRatio &b);
ExactRatio RootOf(const ExactRatio &given);
int SignOf(const ExactRatio &a);
bool Failed(const ExactRatio &a);
BcdReal Rounded15(const ExactRatio &v);
NumExact Times(const NumExact &a, const NumExact &b);
NumExact Times(i64 k, const NumExact &a);
NumExact Plus(const NumExact &a, const NumExact &b);
NumExact Minus(const NumExact &a, const NumExact &b);
NumExact Quot(const NumExact &a, const NumExact &b);
NumExact RootOf(const NumExact &a);
int SignOf(const NumExact &a);
bool Failed(const NumExact &a);
BcdReal Rounded15(const NumExact &v);
bool Failed(const Bounded &a);
int SignOf(const Bounded &a);
Bounded Times(const Bounded &a, const Bounded &b);
Bounded Times(i64 k, const Bounded &a);
Bounded Quot(const Bounded &a, const Bounded &b);
Bounded RootOf(const Bounded &a);
Bounded Plus(const Bounded &a, const Bounded &b);
Bounded Minus(const Bounded &a, const Bounded &b);
BcdReal Rounded15(const Bounded &v);

// v rounded once to 15 digits. A read-out is the exact value so rounded:
// its last digits are not cleaned (5.99999999999999 stays, a fraction
// stays a fraction).
template <class N>
BcdReal Rounded(const N &v) {
  return Rounded15(v);
}

// The rounding `near` of (p + s sqrt(d)) / den made exact (conic_numbers.cpp).
BcdReal Settled(const BcdReal &near, const NumExact &p, int s, const NumExact &d, const NumExact &den);
BcdReal Settled(const BcdReal &near, const ExactRatio &p, int s, const ExactRatio &d, const ExactRatio &den);

// num / den, rounded once.
template <class N>
BcdReal Ratio(const N &num, const N &den) {
  return Rounded(Quot(num, den));
}
BcdReal Ratio(const NumExact &num, const NumExact &den);

// An exact value as a quick one (conic_numbers.cpp).
Bounded ApproxOf(const NumExact &x, BoundedRun *run);
Bounded ApproxOf(const ExactRatio &x, BoundedRun *run);

// (p + s sqrt(d)) / den for d > 0 and s = +-1 on the exact values, rounded
// once: worked out on the double-doubles from the exact p, d, den, and
// decided exactly only where that lies within its error of a rounding
// midpoint (or outside the range). Where p and the root's term have
// opposite signs and cancel too far, the value is taken as
// (p^2 - d) / (den (p - s sqrt(d))), whose numerator is exact and whose
// denominator adds terms of one sign.
// p, sqrt(d) and den on the double-doubles, shared by both signs.
struct RootTerms {
  BoundedRun run;  // the values below point to it: kept in place
  bool failed;
  Bounded p, root, den;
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
  BoundedRun &run = t->run;
  run.unsure = t->failed;
  const int sp = SignOf(p);
  const Bounded root = s < 0 ? Times(-1, t->root) : t->root;
  Bounded x = Quot(Plus(t->p, root), t->den);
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

bool FractionRoot(const NumExact &, NumExact *);
bool FractionRoot(const ExactRatio &d, ExactRatio *root);

// (p + s sqrt(d)) / den for d >= 0 and s = +-1, rounded once. On the quick
// run as p / den + s sqrt(d / den^2), where a sum whose terms cancel is
// noted (and the exact values take over).
template <class N>
BcdReal SumWithRoot(const N &p, int s, const N &d, const N &den) {
  if (Failed(d) || Failed(p) || Failed(den)) return realvalue::Error(kErrMa);
  if (SignOf(d) == 0) return Ratio(p, den);
  if constexpr (std::is_same_v<N, Bounded>) {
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
void SumsWithRoot(const Bounded &p, const Bounded &d, const Bounded &den, BcdReal *out);

}  // namespace conics
