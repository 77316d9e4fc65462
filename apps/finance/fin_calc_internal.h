// What the financial kernels share (fin_calc.cpp, fin_tvm.cpp, fin_rate.cpp):
// the small helpers of the extended form and of results, and the two ways a
// rate is found, Newton's iteration and the bracketed search, with which the
// compound-interest rate and the internal rate of return are solved.
// Calculator thread only.
#pragma once
#include "apps/finance/fin_calc.h"
#include "kernel/keyqueue.h"
#include "number/bcd.h"
#include "number/digits/digits.h"
#include "number/real_value.h"
#include "number/realop.h"

namespace fincalc {

using namespace realvalue;

// ---- the extended form ----
// The amounts of a loan are often the small difference of large ones (a
// balance near the end, the future value of a plan that almost pays off), so
// the value solvers compute in the number core's 23-digit extended form and
// round once at the end. Operands are screened first: only well-formed
// numbers go in; an overflow or a division by zero comes out as Ma ERROR
// when the result is packed.
inline bool Plain(const BcdReal &r) { return !RealErrorCode(&r) && !RealIsFrac(&r) && RealIsWellFormed(&r); }

// -a, by the sign of the exponent word.
inline Ext XFlip(Ext a) { return XWord(a, ShExpNegate); }

inline int XSignOf(const Ext &a) {
  const u16 s = ShExtSign(&a.x);
  return s == 2 ? -1 : s == 4 ? 1 : 0;
}
inline bool XNumber(const Ext &a) { return ShExtKind(&a.x) == 4; }

// g = (1 + a)^b and g - 1 for a > -1, from one logarithm: g - 1 by 10^x - 1,
// and g as 1 + (g - 1) unless g is below 1/2, where it is formed by itself
// so that a tiny g keeps its relative digits.
struct Growth {
  Ext g, g_m1;
};
// 10^x and 10^x - 1 the same way.
inline Growth XPower10(const Ext &x) {
  static const Ext one = XInt(1), half = XOf(Half());
  Ext m1 = x;
  ShExtExp10s(&m1.x);
  if (XSignOf(XAdd(m1, half)) < 0) {
    Ext g = x;
    ShExtExp10(&g.x);
    return {g, m1};
  }
  return {XAdd(one, m1), m1};
}
inline Growth XGrowth(Ext a, const Ext &b) {
  ShExtLog10s(&a.x);
  ShExtMul(&a.x, &b.x);
  return XPower10(a);
}

// a below b.
inline bool XBelow(const Ext &a, const Ext &b) { return XSignOf(XSub(b, a)) > 0; }

inline bool Negative(const BcdReal &x) { return Lt(x, Zero()).Holds(); }
inline bool IsZero(const BcdReal &x) { return Eq(x, Zero()).Holds(); }

// Ends with the error value of code in *out; returns code.
inline u32 Fail(u32 code, BcdReal *out) {
  *out = Error(static_cast<u8>(code));
  return code;
}
// Stores a result: normalised, or its error code.
inline u32 Result(const BcdReal &r, BcdReal *out) {
  if (IsErr(r)) return Fail(ErrOf(r), out);
  RealNormalize(&r, out);
  if (IsErr(*out)) return Fail(ErrOf(*out), out);
  return kFinOk;
}

inline bool Break() { return KeyBreakPoll() != 0; }

// ---- finding a rate (fin_rate.cpp) ----

// The equation and its derivative at st->i, left in st->f and st->f1.
using RateEval = u32 (*)(FinTvmState *, const void *);

// Newton's iteration from st->i with st->f and st->f1 already evaluated
// there: ends when a step changes the rate by at most 1E-9 of it (by at most
// 1E-9 when the new rate is 0). A zero derivative, a rate at or below -100 %
// or an error value ends with Ma ERROR at once; so do 256 steps without
// convergence, the best rate seen being kept in the state.
u32 Newton(FinTvmState *st, RateEval eval, const void *ctx, BcdReal *rate);

// The equation at u in *f, or an error code.
using RateAt = u32 (*)(const void *ctx, const Ext &u, Ext *f);
// The equation, its slope in u and the size of its terms at u; false where
// they are not known well enough to step from.
using RateSlope = bool (*)(const void *ctx, const Ext &u, const Ext &i, Ext *f, Ext *slope, Ext *size);

// The rate searched in u = log10(1 + i) from -15 to top (at most 99: the
// caller lowers it so that the answer it shows stays below 1E100): the
// smallest positive root or, where there is none, the negative root nearest
// 0, as u in *root_u; Ma ERROR where the equation changes sign nowhere.
u32 SearchRate(RateAt at, const void *ctx, const Ext &top, Ext *root_u);

// Newton's iteration works in 15 digits, where the terms of the equation
// can cancel to a few digits of their size, so its answer is checked on the
// equation in the extended form: a change of sign within 1E-12 of u (u =
// log10(1 + i)) gives the root by one interpolation; one within 1E-9, 1E-6
// or 1E-3 of it is narrowed. Where there is none the answer was no root,
// only a point where the 15 digits ran out: false, for the search to take
// over.
bool Confirm(RateAt at, RateSlope slope_at, const void *ctx, const BcdReal &rate, Ext *root_u, Ext *root_i);

// The largest u whose rate gives an I% below 1E100: I% = 100 C/Y
// ((1 + i)^(P/Y / C/Y) - 1), so u = C/Y / P/Y log10(1 + 1E98 / C/Y), and at
// most 99.
Ext SearchTop(const BcdReal &py, const BcdReal &cy);

}  // namespace fincalc
