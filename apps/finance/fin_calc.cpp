// The financial kernels. Powers of 1 + i go through the logarithm of 1 + i
// and 10^x - 1 of the number core, so that small rates and long terms keep
// their digits; the equation is evaluated in whichever of its two forms
// keeps the powers small.
#include "apps/finance/fin_calc.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/bcd.h"
#include "number/digits/digits.h"
#include "number/numparse.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "number/value.h"
#include "ui/setup.h"

namespace {

using namespace realvalue;

constexpr u32 kNewtonSteps = 256;

// ---- the extended form ----
// The amounts of a loan are often the small difference of large ones (a
// balance near the end, the future value of a plan that almost pays off), so
// the value solvers compute in the number core's 23-digit extended form and
// round once at the end. Operands are screened first: only well-formed
// numbers go in; an overflow or a division by zero comes out as Ma ERROR
// when the result is packed.
BcdReal MathError() { return Error(kErrMa); }
bool Plain(const BcdReal &r) { return !RealErrorCode(&r) && !RealIsFrac(&r) && RealIsWellFormed(&r); }
// (1 + a)^b - 1 for a > -1 (screened by the caller).
Ext XPow1pMinus1(Ext a, Ext b) {
  ShExtLog10s(&a.x);
  ShExtMul(&a.x, &b.x);
  ShExtExp10s(&a.x);
  return a;
}
// (1 + a)^b itself for a > -1: the power keeps its relative digits however
// small it is, which 1 + ((1 + a)^b - 1) does not.
Ext XPow1p(Ext a, Ext b) {
  ShExtLog10s(&a.x);
  ShExtMul(&a.x, &b.x);
  ShExtExp10(&a.x);
  return a;
}

// a with its exponent word (sign and exponent) passed through op.
Ext XWord(Ext a, void (*op)(u16 *)) {
  u16 w = BcdExtGetWord(&a.x);
  op(&w);
  BcdExtSetWord(&a.x, w);
  return a;
}
// -a and the size of a, by the sign of the exponent word.
Ext XFlip(Ext a) { return XWord(a, ShExpNegate); }
Ext XAbs(Ext a) { return XWord(a, ShExpAbs); }

// (1 + a)^b and (1 + a)^-b, each with itself less 1, from one logarithm.
// The side at most 1 is formed directly: s - 1 by 10^x - 1, s as 1 + (s - 1)
// unless that would lose a small s; the other side as 1/s and -(s - 1)/s,
// which keep their relative digits (and overflow where s underflows).
struct Powers {
  Ext up, up_m1, down, down_m1;
};
Powers XPowers(Ext a, Ext b) {
  Ext l = a;
  ShExtLog10s(&l.x);
  ShExtMul(&l.x, &b.x);
  static const Ext one = XInt(1);
  static const BcdReal minus_half = Neg(Half());
  const bool grows = ShExtSign(&l.x) == 4;
  if (grows) l = XFlip(l);
  Ext m1 = l;
  ShExtExp10s(&m1.x);
  Ext s;
  if (Lt(XRound(m1), minus_half).Holds()) {
    s = l;
    ShExtExp10(&s.x);
  } else {
    s = XAdd(one, m1);
  }
  const Ext big = XDiv(one, s), big_m1 = XFlip(XMul(m1, big));
  return grows ? Powers{big, big_m1, s, m1} : Powers{s, m1, big, big_m1};
}


// One way of forming an amount in the extended form, with a bound on the
// digits it loses: the sum of the sizes of the terms it adds (each term is
// good to about 1E-22 of its size, so the amount is good to that much of the
// bound).
struct Formed {
  Ext value, bound;
};

// The formed amount with the smallest bound among those that stayed
// numbers; the first when none did (its packing then gives the error).
template <size_t N>
Ext LeastLoss(const Formed (&ways)[N]) {
  const Formed *best = nullptr;
  for (const Formed &w : ways) {
    if (ShExtKind(&w.value.x) != 4 || ShExtKind(&w.bound.x) != 4) continue;
    if (!best) {
      best = &w;
      continue;
    }
    Ext d = XSub(w.bound, best->bound);
    if (ShExtSign(&d.x) == 2) best = &w;
  }
  return best ? best->value : ways[0].value;
}

bool Negative(const BcdReal &x) { return Lt(x, Zero()).Holds(); }
bool IsZero(const BcdReal &x) { return Eq(x, Zero()).Holds(); }
// One negative and the other not.
bool Opposite(const BcdReal &a, const BcdReal &b) { return Negative(a) != Negative(b); }

// Ends with the error value of code in *out; returns code.
u32 Fail(u32 code, BcdReal *out) {
  RealSetZero(out);
  RealMakeError(static_cast<u8>(code), out);
  return code;
}
// Stores a result: normalised, or its error code.
u32 Result(const BcdReal &r, BcdReal *out) {
  if (IsErr(r)) return Fail(ErrOf(r), out);
  RealNormalize(&r, out);
  if (IsErr(*out)) return Fail(ErrOf(*out), out);
  return kFinOk;
}

bool Break() { return KeyBreakPoll() != 0; }

// ---- the time-value equation ----

// 1 + iS: the payment's growth for payments at the beginning of a period.
BcdReal TimingFactor(const FinTvmState *st) { return st->bgn ? AddPlain(One(), st->i) : One(); }

bool TinyRate(const BcdReal &i) { return Lt(Abs(i), Scale(One(), -10)).Holds(); }

// (1 + a)^b and (1 + a)^b - 1 in 15 digits, from one logarithm where the
// operands allow the extended form.
void PowPair(const BcdReal &a, const BcdReal &b, BcdReal *pow, BcdReal *pow_m1) {
  if (!Plain(a) || !Plain(b) || Le(a, Neg(One())).HoldsOrError()) {
    FinPow1p(&a, &b, pow);
    FinPow1pMinus1(&a, &b, pow_m1);
    return;
  }
  const Powers p = XPowers(XOf(a), XOf(b));
  *pow = XRound(p.up);
  *pow_m1 = XRound(p.up_m1);
}

// The equation and its derivative at st->i in the state's form.
u32 TvmEval(FinTvmState *st, const void *) {
  const BcdReal &i = st->i;
  const BcdReal &n = st->n;
  const BcdReal one_i = AddPlain(One(), i);
  const BcdReal timing = TimingFactor(st);
  const BcdReal s = st->bgn ? One() : Zero();
  const bool zero = IsZero(i);
  const bool tiny = TinyRate(i);
  // n (n - 1) / 2 and n (n + 1) / 2: the slopes of the annuity factors at 0.
  const BcdReal half = Scale(Int(5), -1);
  if (st->form == kFinFormFV) {
    BcdReal pw;
    BcdReal grown;
    PowPair(i, n, &grown, &pw);
    const BcdReal b = zero ? n : Div(pw, i);
    const BcdReal db = tiny ? Mul(Mul(n, SubPlain(n, One())), half)
                            : Div(SubPlain(Div(Mul(Mul(n, grown), i), one_i), pw), Mul(i, i));
    st->f = AddPlain(AddPlain(Mul(st->pv, grown), Mul(Mul(st->pmt, timing), b)), st->fv);
    st->f1 = AddPlain(Div(Mul(Mul(st->pv, n), grown), one_i), Mul(st->pmt, AddPlain(Mul(s, b), Mul(timing, db))));
  } else {
    BcdReal pv_n;
    const BcdReal minus_n = Neg(n);
    BcdReal shrunk;
    PowPair(i, minus_n, &shrunk, &pv_n);
    const BcdReal a = zero ? n : Neg(Div(pv_n, i));
    const BcdReal da = tiny ? Neg(Mul(Mul(n, AddPlain(n, One())), half))
                            : Div(AddPlain(Div(Mul(Mul(n, shrunk), i), one_i), pv_n), Mul(i, i));
    st->f = AddPlain(AddPlain(st->pv, Mul(Mul(st->pmt, timing), a)), Mul(st->fv, shrunk));
    st->f1 = SubPlain(Mul(st->pmt, AddPlain(Mul(s, a), Mul(timing, da))), Div(Mul(Mul(st->fv, n), shrunk), one_i));
  }
  if (IsErr(st->f) || IsErr(st->f1)) return kErrMa;
  return kFinOk;
}

using RateEval = u32 (*)(FinTvmState *, const void *);

// Newton's iteration from st->i with st->f and st->f1 already evaluated
// there: ends when a step changes the rate by at most 1E-9 of it (by at most
// 1E-9 when the new rate is 0). A zero derivative, a rate at or below -100 %
// or an error value ends with Ma ERROR at once; so do 256 steps without
// convergence, the best rate seen being kept in the state.
u32 Newton(FinTvmState *st, RateEval eval, const void *ctx, BcdReal *rate) {
  const BcdReal tol = Scale(One(), -9);
  const BcdReal minus_one = Neg(One());
  st->steps = 0;
  st->best_i = st->i;
  st->best_f = Abs(st->f);
  for (;;) {
    if (IsErr(st->f) || IsErr(st->f1)) return kErrMa;
    if (IsZero(st->f)) {
      *rate = st->i;
      return kFinOk;
    }
    if (IsZero(st->f1)) return kErrMa;
    const BcdReal next = SubPlain(st->i, Div(st->f, st->f1));
    if (Le(next, minus_one).HoldsOrError()) return kErrMa;
    const BcdReal change = Abs(SubPlain(st->i, next));
    const bool done = IsZero(next) ? Le(change, tol).Holds() : Le(Div(change, Abs(next)), tol).Holds();
    if (done) {
      *rate = next;
      return kFinOk;
    }
    if (++st->steps >= kNewtonSteps) return kErrMa;
    st->i = next;
    if (u32 e = eval(st, ctx)) return e;
    if (Lt(Abs(st->f), st->best_f).Holds()) {
      st->best_f = Abs(st->f);
      st->best_i = st->i;
    }
    if (Break()) return kErrBreak;
  }
}

// The rate per payment period from I%: I% / (100 C/Y) compounded C/Y / P/Y
// times a period.
u32 RateFromPercent(const BcdReal &percent, const BcdReal &py, const BcdReal &cy, u32 mode, BcdReal *i) {
  const BcdReal one = One();
  if ((mode != kFinCmpdList && mode != kFinAmortList) || (Eq(py, one).Holds() && Eq(cy, one).Holds())) {
    *i = Scale(percent, -2);
  } else {
    const BcdReal per = Div(Scale(percent, -2), cy);
    if (Eq(py, cy).Holds()) {
      *i = per;
    } else {
      const BcdReal ratio = Div(cy, py);
      FinPow1pMinus1(&per, &ratio, i);
    }
  }
  return ErrOf(*i);
}

// I% from the rate per payment period: 100 C/Y ((1 + i)^(P/Y / C/Y) - 1).
BcdReal PercentFromRate(const BcdReal &i, const BcdReal &py, const BcdReal &cy) {
  if (Eq(py, cy).Holds()) return Scale(Mul(i, cy), 2);
  const BcdReal ratio = Div(py, cy);
  BcdReal g;
  FinPow1pMinus1(&i, &ratio, &g);
  return Scale(Mul(g, cy), 2);
}

// The form for the n, PV, PMT and FV solvers.
u32 SolverForm(const FinTvmState *st) {
  if (IsZero(st->i)) return kFinFormZero;
  return Negative(st->n) != Negative(st->i) ? kFinFormFV : kFinFormPV;
}

// n from the other four.
BcdReal FinCmpdSolveN(const FinTvmState *st) {
  if (IsZero(st->i)) return Neg(Div(AddPlain(st->pv, st->fv), st->pmt));
  for (const BcdReal *x : {&st->i, &st->pv, &st->pmt, &st->fv})
    if (!Plain(*x)) return MathError();
  static const BcdReal minus_one = Neg(One());
  if (Le(st->i, minus_one).Holds()) return MathError();
  // n = log q / log(1 + i), q = (P' - FV i) / (P' + PV i), formed in the
  // extended form: q is taken as 1 + (q - 1), q - 1 = -i (FV + PV) /
  // (P' + PV i) keeping its digits, down to q = 1/2; below that as the
  // quotient itself (1 + (q - 1) would lose a small q).
  static const Ext one = XInt(1);
  static const BcdReal minus_half = Neg(Half());
  const Ext i = XOf(st->i), pv = XOf(st->pv), fv = XOf(st->fv);
  const Ext p = st->bgn ? XMul(XOf(st->pmt), XAdd(one, i)) : XOf(st->pmt);
  const Ext below = XAdd(p, XMul(pv, i));
  const BcdReal q_m1 = XRound(XFlip(XDiv(XMul(i, XAdd(fv, pv)), below)));
  if (IsErr(q_m1)) return q_m1;
  // Each logarithm needs only its own 15 digits once q - 1 has them.
  BcdReal lq, li;
  if (Gt(q_m1, minus_half).Holds()) {
    FinLog1p(&q_m1, &lq);
  } else {
    const BcdReal q = XRound(XDiv(XSub(p, XMul(fv, i)), below));
    if (Le(q, Zero()).HoldsOrError()) return MathError();  // no power of 1 + i
    RealLog10(&q, &lq);
  }
  FinLog1p(&st->i, &li);
  return Div(lq, li);
}

// PV, PMT or FV (the target) from the other four.
BcdReal SolveValue(const FinTvmState *st, u32 target) {
  const u32 form = SolverForm(st);
  if (form == kFinFormZero) {
    switch (target) {
      case kFinCmpdPV: return Neg(AddPlain(Mul(st->pmt, st->n), st->fv));
      case kFinCmpdPMT: return Neg(Div(AddPlain(st->pv, st->fv), st->n));
      default: return Neg(AddPlain(Mul(st->pmt, st->n), st->pv));
    }
  }
  for (const BcdReal *x : {&st->n, &st->i, &st->pv, &st->pmt, &st->fv})
    if (!Plain(*x)) return MathError();
  static const BcdReal minus_one = Neg(One());
  if (Le(st->i, minus_one).Holds()) return MathError();
  // Nothing to move: 0 however far the powers would overflow.
  const BcdReal &first = target == kFinCmpdPV ? st->pmt : st->pv, &second = target == kFinCmpdFV ? st->pmt : st->fv;
  if (IsZero(first) && IsZero(second)) return Zero();
  const Ext i = XOf(st->i), n = XOf(st->n), pv = XOf(st->pv), fv = XOf(st->fv);
  const Ext timing = st->bgn ? XOf(AddPlain(One(), st->i)) : XOf(One());
  const Ext pmt_s = XMul(XOf(st->pmt), timing);  // PMT' = PMT (1 + iS)
  // Two ways for each amount, and the one that loses fewer digits is kept:
  // with v = (1+i)^-n, g = (1+i)^n, A = (1 - v) / i and B = (g - 1) / i,
  //   PV = -(PMT' A + FV v)        or  -(FV + A (PMT' - FV i)),
  //   FV = -(PV g + PMT' B)        or  -(PV + B (PV i + PMT')),
  //   PMT' A = -(PV + FV v)       or  -(PV + FV) + FV i A  (present-value form),
  //   PMT' B = -(PV g + FV)       or  -(PV + FV) - PV i B  (future-value form).
  // The first forms the small power itself, so a tiny v or g keeps its
  // digits; the second keeps them when the terms of the first cancel.
  const Powers pw = XPowers(i, n);
  const Ext g = pw.up, v = pw.down;
  switch (target) {
    case kFinCmpdPV: {
      const Ext a = XFlip(XDiv(pw.down_m1, i));
      const Ext left = XMul(pmt_s, a), right = XMul(fv, v);
      // |A X| <= |A| (|PMT'| + |FV i|): the second way's bound counts that
      // sum twice, for the product and for the difference X in it.
      const Ext fvi = XMul(fv, i), carried = XMul(a, XSub(pmt_s, fvi));
      const Ext twice = XMul(XAbs(a), XAdd(XAbs(pmt_s), XAbs(fvi)));
      const Formed ways[] = {{XFlip(XAdd(left, right)), XAdd(XAbs(left), XAbs(right))},
                             {XFlip(XAdd(fv, carried)), XAdd(XAbs(fv), XAdd(twice, twice))}};
      return XRound(LeastLoss(ways));
    }
    case kFinCmpdFV: {
      const Ext b = XDiv(pw.up_m1, i);
      const Ext left = XMul(pv, g), right = XMul(pmt_s, b);
      const Ext pvi = XMul(pv, i), carried = XMul(b, XAdd(pvi, pmt_s));
      const Ext twice = XMul(XAbs(b), XAdd(XAbs(pvi), XAbs(pmt_s)));
      const Formed ways[] = {{XFlip(XAdd(left, right)), XAdd(XAbs(left), XAbs(right))},
                             {XFlip(XAdd(pv, carried)), XAdd(XAbs(pv), XAdd(twice, twice))}};
      return XRound(LeastLoss(ways));
    }
    default: {
      // The numerator over A (present-value form) or B (future-value form),
      // of the two ways the one that loses fewer digits.
      const bool by_b = form == kFinFormFV;
      const Ext a = by_b ? Ext{} : XFlip(XDiv(pw.down_m1, i)), b = by_b ? XDiv(pw.up_m1, i) : Ext{};
      const Ext sum = XFlip(XAdd(pv, fv)), sizes = XAdd(XAbs(pv), XAbs(fv));
      const Ext near = by_b ? XMul(pv, g) : XMul(fv, v), far = by_b ? fv : pv;
      const Ext carried = by_b ? XFlip(XMul(XMul(pv, i), b)) : XMul(XMul(fv, i), a);
      const Formed ways[] = {{XFlip(XAdd(near, far)), XAdd(XAbs(near), XAbs(far))},
                             {XAdd(sum, carried), XAdd(sizes, XAbs(carried))}};
      return XRound(XDiv(XDiv(LeastLoss(ways), by_b ? b : a), timing));
    }
  }
}

BcdReal FinCmpdSolvePV(const FinTvmState *st) { return SolveValue(st, kFinCmpdPV); }
BcdReal FinCmpdSolvePMT(const FinTvmState *st) { return SolveValue(st, kFinCmpdPMT); }
BcdReal FinCmpdSolveFV(const FinTvmState *st) { return SolveValue(st, kFinCmpdFV); }

// The I% solver's feasibility and sign checks; true when it may go on.
bool RateSignsAllowed(const FinTvmState *st) {
  const BcdReal &pv = st->pv, &pmt = st->pmt, &fv = st->fv;
  if (!st->bgn) {
    const BcdReal w = AddPlain(fv, pmt);
    if (IsZero(pv)) return !IsZero(w) && Opposite(w, pmt);
    if (IsZero(fv) || Opposite(pv, fv)) return !IsZero(w);
    if (IsZero(w)) return true;
    return Opposite(w, pv);
  }
  if (IsZero(pv)) return true;
  const BcdReal w = AddPlain(pv, pmt);
  if (IsZero(fv)) return !IsZero(w) && Opposite(w, pmt);
  if (Opposite(pv, fv)) return !IsZero(w);
  if (IsZero(w)) return true;
  return Opposite(w, fv);
}

// I% from the other four, by the closed form or Newton's method; the rate
// per payment period is left in the state.
u32 FinCmpdSolveI(FinTvmState *st, const BcdReal &py, const BcdReal &cy, BcdReal *out) {
  const BcdReal &n = st->n, &pv = st->pv, &pmt = st->pmt, &fv = st->fv;
  const bool any_neg = Negative(pv) || Negative(pmt) || Negative(fv);
  const bool any_pos = Lt(Zero(), pv).Holds() || Lt(Zero(), pmt).Holds() || Lt(Zero(), fv).Holds();
  if (Negative(n) || !any_neg || !any_pos) return Fail(kErrMa, out);
  const BcdReal s = AddPlain(AddPlain(Mul(n, pmt), pv), fv);
  if (IsErr(s)) return Fail(ErrOf(s), out);
  if (IsZero(s)) return Result(Zero(), out);
  if (!RateSignsAllowed(st)) return Fail(kErrMa, out);
  const bool v_is_pv = st->bgn ? IsZero(fv) : !IsZero(pv);
  const BcdReal &v = v_is_pv ? pv : fv;
  const bool same = Negative(v) == Negative(s);
  st->form = (v_is_pv == same) ? kFinFormFV : kFinFormPV;
  // Period checks.
  if (IsZero(pv)) {
    if (IsZero(n) || (!st->bgn && Eq(n, One()).Holds())) return Fail(kErrMa, out);
  } else if (IsZero(fv) || !Opposite(pv, fv)) {
    if (IsZero(n)) return Fail(kErrMa, out);
  }
  BcdReal rate;
  if (st->form == kFinFormFV && IsZero(Mul(n, pmt))) {
    // No payments: (1 + i)^n = -FV / PV.
    const BcdReal ratio = Neg(Div(AddPlain(fv, pv), pv));
    const BcdReal inv_n = Div(One(), n);
    FinPow1pMinus1(&ratio, &inv_n, &rate);
    if (IsErr(rate)) return Fail(kErrMa, out);
  } else {
    st->i = Zero();
    TvmEval(st, nullptr);
    if (u32 e = Newton(st, TvmEval, nullptr, &rate)) return Fail(e, out);
  }
  if (Le(rate, Neg(One())).Holds()) return Fail(kErrMa, out);
  st->i = rate;
  return Result(PercentFromRate(rate, py, cy), out);
}

// ---- cash flow ----

struct CashPass {
  u32 list;
  u32 code;
  u32 size;
  BcdReal npv, prev, deriv;
  u32 sign_flag;  // 1 first flow positive, 5 negative, 8 a flow of the other sign followed
  bool paid_back;
  BcdReal payback;
};

// One pass over the flows at the state's rate.
u32 CashRun(FinTvmState *st, const void *ctx) {
  CashPass *c = static_cast<CashPass *>(const_cast<void *>(ctx));
  c->size = ItemListSize(0, static_cast<u8>(c->list));
  if (c->size == 0) return kErrDimension;
  c->npv = Zero();
  c->deriv = Zero();
  c->sign_flag = 0;
  c->paid_back = false;
  BcdReal d = One();
  for (u32 k = 1; k <= c->size; ++k) {
    Value v;
    if (ItemListGet(0, static_cast<u8>(c->list), k, &v) != 0) return kErrMemory;
    if (ValErrorCode(&v)) return kErrMemory;
    if (ValIsComplex(&v)) return kErrComplexList;
    const BcdReal cf = Decimal(v.re);
    if (IsErr(cf)) return ErrOf(cf);
    const bool neg = Negative(cf);
    if (c->sign_flag == 0) {
      if (!IsZero(cf)) c->sign_flag = neg ? 5 : 1;
    } else if ((c->sign_flag == 1 && neg) || (c->sign_flag == 5 && Lt(Zero(), cf).Holds())) {
      // Only a flow of the other strict sign counts: a zero is no change.
      c->sign_flag = 8;
    }
    c->prev = c->npv;
    c->npv = AddPlain(c->npv, Mul(d, cf));
    const BcdReal minus_k = Int(-static_cast<i32>(k));
    FinPow1p(&st->i, &minus_k, &d);
    if (IsErr(d)) return ErrOf(d);
    if (IsZero(d)) return kErrMa;
    if (IsErr(c->npv)) return ErrOf(c->npv);
    if (c->code == kFinCashPBP && !Negative(c->npv)) {
      BcdReal r = Int(static_cast<i32>(k - 1));
      if (!IsZero(c->npv)) r = SubPlain(r, Div(c->npv, AddPlain(Abs(c->prev), c->npv)));
      if (Negative(r)) r = Zero();
      c->payback = r;
      c->paid_back = true;
      return kFinOk;
    }
    if (c->code == kFinCashIRR) c->deriv = SubPlain(c->deriv, Mul(Mul(Int(static_cast<i32>(k - 1)), cf), d));
    if (Break()) return kErrBreak;
  }
  st->f = c->npv;
  st->f1 = c->deriv;
  return kFinOk;
}

// ---- amortisation ----

// The balance after k payments (k = 0: PV).
BcdReal FinAmortBalance(const FinTvmState *st, u32 k) {
  BcdReal pv = st->pv;
  if (k == 0) return pv;
  if (st->bgn) {
    // The first payment carries no interest.
    pv = AddPlain(pv, st->pmt);
    --k;
  }
  const BcdReal kk = Int(static_cast<i32>(k));
  if (IsZero(st->i)) return AddPlain(pv, Mul(kk, st->pmt));
  if (!Plain(pv) || !Plain(st->pmt) || !Plain(st->i) || Le(st->i, Neg(One())).Holds()) return MathError();
  // PV (1+i)^k + PMT ((1+i)^k - 1) / i = PV + (PV i + PMT) ((1+i)^k - 1) / i:
  // the form that loses fewer digits.
  const Ext i = XOf(st->i), p = XOf(pv), pmt = XOf(st->pmt), k_ = XOf(kk);
  const Powers pw = XPowers(i, k_);
  const Ext b = XDiv(pw.up_m1, i), grown = XMul(p, pw.up), paid = XMul(pmt, b);
  const Ext inner = XAdd(XMul(p, i), pmt), carried = XMul(inner, b);
  const Formed ways[] = {
      {XAdd(grown, paid), XAdd(XAbs(grown), XAbs(paid))},
      {XAdd(p, carried), XAdd(XAdd(XAbs(p), XAbs(carried)), XMul(XAbs(b), XAdd(XAbs(XMul(p, i)), XAbs(pmt))))}};
  return XRound(LeastLoss(ways));
}

// Payment k with the balance before it: its interest, negative with a
// negative payment (none for the first payment made at the beginning).
BcdReal FinAmortInterest(const FinTvmState *st, u32 k, const BcdReal &bal) {
  if (k == 1 && st->bgn) return Zero();
  const BcdReal interest = Mul(bal, st->i);
  return st->sign < 0 ? Neg(Abs(interest)) : Abs(interest);
}

// Payment k with the balance before it: its principal (all of the first
// payment made at the beginning).
BcdReal FinAmortPrincipal(const FinTvmState *st, u32 k, const BcdReal &bal) {
  if (k == 1 && st->bgn) return st->pmt;
  return AddPlain(st->pmt, Mul(bal, st->i));
}

// The payment range for a code: 0, or 8 for a range outside 1-9999 or a sum
// whose first payment is not below its last.
u32 FinAmortStart(const FinMem *mem, u32 code, FinTvmState *st) {
  i32 pm1 = 0, pm2 = 0;
  if (FinCheckPeriod(&mem->pm1, &pm1) || FinCheckPeriod(&mem->pm2, &pm2)) return kErrArgument;
  const bool sum = code == kFinAmortSumINT || code == kFinAmortSumPRN;
  if (sum && pm1 >= pm2) return kErrArgument;
  st->start = static_cast<u32>(pm1);
  st->end = code == kFinAmortBAL || sum ? static_cast<u32>(pm2) : static_cast<u32>(pm1);
  st->k = 0;
  st->bal = st->pv;
  st->intr = st->prn = Zero();
  st->sign = Negative(st->pmt) ? -1 : 1;
  return kFinOk;
}

// ---- days ----

constexpr u8 kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool Leap(u32 year) { return year % 4 == 0; }  // true for every year 1901-2099 it should be

// floor(365.25 (year - 1901)): the days before 1 January of year.
u32 DaysBeforeYear(u32 year) { return (year - 1901) * 36525 / 100; }

u32 DaysBeforeMonth(u32 year, u32 month) {
  u32 days = 0;
  for (u32 m = 1; m < month; ++m) days += FinMonthDays(year, m);
  return days;
}

}  // namespace

// ---- checks ----

u32 FinCheckWhole(const BcdReal *value, i32 lo, i32 hi, i32 *out) {
  const BcdReal v = Decimal(*value);
  if (IsErr(v) || RealIsInteger(&v) != 1) return kErrMa;
  if (Lt(v, Int(lo)).Holds() || Lt(Int(hi), v).Holds()) return kErrMa;
  if (out) *out = NumToInt32(&v);
  return kFinOk;
}

u32 FinCheckPeriod(const BcdReal *value, i32 *out) {
  return FinCheckWhole(value, 1, 9999, out) ? kErrArgument : 0;
}

// ---- powers ----

BcdReal *FinLog1p(const BcdReal *a, BcdReal *out) { return RealLog10s(a, out); }

namespace {

// (1 + a)^b - 1 (minus_one) or (1 + a)^b, with the logarithm, the product and
// the power in the extended form and one rounding at the end; each is formed
// by its own power, so neither loses the digits the other keeps.
BcdReal *PowNearOne(const BcdReal *a, const BcdReal *b, BcdReal *out, bool minus_one) {
  BcdReal l;
  RealLog10s(a, &l);  // Ma ERROR for a <= -1, and any error of a
  if (!IsErr(l) && Plain(*a) && Plain(*b)) {
    *out = XRound(minus_one ? XPow1pMinus1(XOf(*a), XOf(*b)) : XPow1p(XOf(*a), XOf(*b)));
    return out;
  }
  const BcdReal x = Mul(*b, l);
  return minus_one ? RealExp10s(&x, out) : RealExp10(&x, out);
}

}  // namespace

BcdReal *FinPow1p(const BcdReal *a, const BcdReal *b, BcdReal *out) { return PowNearOne(a, b, out, false); }

BcdReal *FinPow1pMinus1(const BcdReal *a, const BcdReal *b, BcdReal *out) { return PowNearOne(a, b, out, true); }

// ---- compound interest ----

u32 FinPrepareTvm(const FinMem *mem, u32 mode, FinTvmState *st) {
  std::memset(st, 0, sizeof *st);
  st->mode = mode;
  st->bgn = SetupGetItem(kSetupPayment) == 0;
  if (FinCheckPeriod(&mem->py, nullptr) || FinCheckPeriod(&mem->cy, nullptr)) return kErrArgument;
  const BcdReal py = Decimal(mem->py), cy = Decimal(mem->cy);
  st->ratio = Div(cy, py);
  st->n = Decimal(mem->n);
  st->pv = Decimal(mem->pv);
  st->pmt = Decimal(mem->pmt);
  st->fv = Decimal(mem->fv);
  for (const BcdReal *x : {&st->n, &st->pv, &st->pmt, &st->fv})
    if (IsErr(*x)) return ErrOf(*x);
  return RateFromPercent(Decimal(mem->i), py, cy, mode, &st->i);
}

u32 FinCmpdSolve(const FinMem *mem, u32 target, BcdReal *out, FinTvmState *st) {
  const BcdReal percent = Decimal(mem->i);
  if (IsErr(percent)) return Fail(ErrOf(percent), out);
  // A rate of -100 % or less leaves nothing to compound.
  if (target != kFinCmpdI && Le(percent, Int(-100)).Holds()) return Fail(kErrMa, out);
  if (u32 e = FinPrepareTvm(mem, kFinCmpdList, st)) return Fail(e, out);
  st->target = target;
  switch (target) {
    case kFinCmpdN:
      return Result(FinCmpdSolveN(st), out);
    case kFinCmpdI:
      return FinCmpdSolveI(st, Decimal(mem->py), Decimal(mem->cy), out);
    case kFinCmpdPV:
      st->form = SolverForm(st);
      return Result(FinCmpdSolvePV(st), out);
    case kFinCmpdPMT:
      st->form = SolverForm(st);
      return Result(FinCmpdSolvePMT(st), out);
    case kFinCmpdFV:
      st->form = SolverForm(st);
      return Result(FinCmpdSolveFV(st), out);
    default:
      return Fail(kErrArgument, out);
  }
}

// ---- cash flow ----

u32 FinCashSolve(const FinMem *mem, u32 code, BcdReal *out, FinTvmState *st) {
  std::memset(st, 0, sizeof *st);
  st->target = code;
  if (mem->list < 1 || mem->list > 20) return Fail(kErrArgument, out);
  const BcdReal percent = Decimal(mem->i);
  if (IsErr(percent)) return Fail(ErrOf(percent), out);
  if (code != kFinCashIRR && Le(percent, Int(-100)).Holds()) return Fail(kErrMa, out);
  st->i = code == kFinCashIRR ? Zero() : Scale(percent, -2);
  st->best_i = st->i;
  CashPass pass{};
  pass.list = mem->list;
  pass.code = code;
  if (u32 e = CashRun(st, &pass)) return Fail(e, out);
  switch (code) {
    case kFinCashNPV:
      return Result(pass.npv, out);
    case kFinCashNFV: {
      const BcdReal span = Int(static_cast<i32>(pass.size - 1));
      BcdReal g;
      FinPow1p(&st->i, &span, &g);
      return Result(Mul(pass.npv, g), out);
    }
    case kFinCashPBP:
      if (!pass.paid_back) return Fail(kErrMa, out);
      return Result(pass.payback, out);
    case kFinCashIRR: {
      if (pass.sign_flag < 8) return Fail(kErrMa, out);
      BcdReal rate;
      if (u32 e = Newton(st, CashRun, &pass, &rate)) return Fail(e, out);
      if (Le(rate, Neg(One())).Holds()) return Fail(kErrMa, out);
      st->i = rate;
      return Result(Scale(rate, 2), out);
    }
    default:
      return Fail(kErrArgument, out);
  }
}

// ---- amortisation ----

u32 FinAmortEngine(const FinMem *mem, u32 code, BcdReal *out, FinTvmState *st) {
  if (FinCheckPeriod(&mem->pm1, nullptr) || FinCheckPeriod(&mem->pm2, nullptr)) return Fail(kErrArgument, out);
  if (u32 e = FinPrepareTvm(mem, kFinAmortList, st)) return Fail(e, out);
  st->target = code;
  if (u32 e = FinAmortStart(mem, code, st)) return Fail(e, out);
  if (code == kFinAmortBAL) return Result(FinAmortBalance(st, st->end), out);
  // The balance before the first payment of the range, in closed form; the
  // range is then walked payment by payment.
  st->k = st->start - 1;
  st->bal = FinAmortBalance(st, st->k);
  while (st->k != st->end) {
    ++st->k;
    const BcdReal t = FinAmortInterest(st, st->k, st->bal);
    const BcdReal p = FinAmortPrincipal(st, st->k, st->bal);
    if (code == kFinAmortINT || code == kFinAmortPRN) {
      st->intr = t;
      st->prn = p;
    } else {
      st->intr = AddPlain(st->intr, t);
      st->prn = AddPlain(st->prn, p);
    }
    st->bal = AddPlain(st->bal, p);
    if (IsErr(st->bal) || IsErr(st->intr) || IsErr(st->prn)) break;
    if (Break()) return Fail(kErrBreak, out);
  }
  const bool interest = code == kFinAmortINT || code == kFinAmortSumINT;
  return Result(interest ? st->intr : st->prn, out);
}

u32 FinAmortPayment(const FinMem *mem, u32 k, BcdReal *intr, BcdReal *prn, BcdReal *bal) {
  FinTvmState st;
  if (u32 e = FinPrepareTvm(mem, kFinAmortList, &st)) return e;
  st.sign = Negative(st.pmt) ? -1 : 1;
  const BcdReal before = FinAmortBalance(&st, k - 1);
  *intr = FinAmortInterest(&st, k, before);
  *prn = FinAmortPrincipal(&st, k, before);
  *bal = AddPlain(before, *prn);
  for (const BcdReal *x : {intr, prn, bal})
    if (IsErr(*x)) return ErrOf(*x);
  return kFinOk;
}

// ---- simple interest ----

u32 FinSimpleSI(const FinMem *mem, BcdReal *out) {
  const BcdReal days = Int(SetupGetItem(kSetupDateMode) == 1 ? 360 : 365);
  const BcdReal i = Scale(Decimal(mem->i), -2);
  const BcdReal si = Mul(Mul(Neg(Div(Decimal(mem->n), days)), i), Decimal(mem->pv));
  return Result(si, out);
}

u32 FinSimpleSFV(const FinMem *mem, BcdReal *out) {
  BcdReal si;
  if (u32 e = FinSimpleSI(mem, &si)) return Fail(e, out);
  return Result(SubPlain(si, Decimal(mem->pv)), out);
}

// ---- conversion ----

u32 FinCnvtEff(const FinMem *mem, BcdReal *out) {
  const BcdReal n = Decimal(mem->n);
  const BcdReal t = Scale(Div(Decimal(mem->i), n), -2);
  BcdReal l, e;
  FinLog1p(&t, &l);
  const BcdReal x = Mul(l, n);
  RealExp10s(&x, &e);
  return Result(Scale(e, 2), out);
}

u32 FinCnvtApr(const FinMem *mem, BcdReal *out) {
  const BcdReal n = Decimal(mem->n);
  const BcdReal t = Scale(Decimal(mem->i), -2);
  BcdReal l, e;
  FinLog1p(&t, &l);
  const BcdReal x = Div(l, n);
  RealExp10s(&x, &e);
  return Result(Mul(Scale(e, 2), n), out);
}

// ---- cost, selling price, margin ----

u32 FinCostCst(FinMem *mem, BcdReal *out) {
  const BcdReal m = Scale(Decimal(mem->mrg), -2);
  const u32 e = Result(Mul(Decimal(mem->sel), SubPlain(One(), m)), out);
  if (!e) mem->cst = *out;
  return e;
}

u32 FinCostSel(FinMem *mem, BcdReal *out) {
  const BcdReal m = Scale(Decimal(mem->mrg), -2);
  const u32 e = Result(Div(Decimal(mem->cst), SubPlain(One(), m)), out);
  if (!e) mem->sel = *out;
  return e;
}

u32 FinCostMrg(FinMem *mem, BcdReal *out) {
  const BcdReal c = Div(Decimal(mem->cst), Decimal(mem->sel));
  const u32 e = Result(Scale(SubPlain(One(), c), 2), out);
  if (!e) mem->mrg = *out;
  return e;
}

// ---- days ----

u32 FinMonthDays(u32 year, u32 month) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && Leap(year) ? 29 : kMonthDays[month - 1];
}

bool FinDateValid(const FinDate &d) {
  return d.year >= 1901 && d.year <= 2099 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= FinMonthDays(d.year, d.month);
}

u32 FinDaySerial365(const FinDate &d) { return DaysBeforeYear(d.year) + DaysBeforeMonth(d.year, d.month) + d.day; }

u32 FinDaySerial360(const FinDate &d) { return 360 * (d.year - 1901u) + 30 * (d.month - 1u) + d.day; }

bool FinSerialToDate365(u32 serial, FinDate *out) {
  if (serial < 1 || serial > kFinSerialLast) return false;
  // Whole years strictly below the serial: 36525 k < 100 serial.
  const u32 years = (serial * 100 - 1) / 36525;
  const u32 year = 1901 + years;
  u32 day = serial - DaysBeforeYear(year);
  u32 month = 1;
  while (day > FinMonthDays(year, month)) day -= FinMonthDays(year, month++);
  *out = {static_cast<u16>(day), static_cast<u16>(month), static_cast<u16>(year)};
  return true;
}

u32 FinWeekday(u32 serial365) { return (serial365 + 1) % 7; }

char *FinFormatDate(const FinDate &d, char *out) {
  static const char *const kDays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  if (!FinDateValid(d)) {
    std::snprintf(out, 17, "%s", "");
    return out;
  }
  std::snprintf(out, 17, "%02uM%02uD%04uY(%s)", static_cast<unsigned>(d.month) % 100,
                static_cast<unsigned>(d.day) % 100, static_cast<unsigned>(d.year) % 10000,
                kDays[FinWeekday(FinDaySerial365(d))]);
  return out;
}

u32 FinDaysBetween(const FinMem *mem, u32 basis360, BcdReal *out) {
  if (!FinDateValid(mem->d1) || !FinDateValid(mem->d2)) return Fail(kErrMa, out);
  if (!basis360) {
    const i32 days = static_cast<i32>(FinDaySerial365(mem->d2)) - static_cast<i32>(FinDaySerial365(mem->d1));
    return Result(Int(days), out);
  }
  FinDate a = mem->d1, b = mem->d2;
  // 30-day months: a first day of 31, or the last day of February, counts as
  // the 30th; then a second day of 31 does too.
  if (a.day > 30 || (a.month == 2 && a.day == FinMonthDays(a.year, 2))) a.day = 30;
  if (b.day == 31 && a.day == 30) b.day = 30;
  const i32 days = static_cast<i32>(FinDaySerial360(b)) - static_cast<i32>(FinDaySerial360(a));
  return Result(Int(days), out);
}

u32 FinDateShift(const FinMem *mem, u32 minus, u32 basis360, FinDate *out) {
  if (basis360 || !FinDateValid(mem->d1)) return kErrMa;
  const BcdReal d = Decimal(mem->d);
  const BcdReal s = minus ? SubPlain(Int(static_cast<i32>(FinDaySerial365(mem->d1))), d)
                          : AddPlain(Int(static_cast<i32>(FinDaySerial365(mem->d1))), d);
  i32 serial = 0;
  if (FinCheckWhole(&s, 1, static_cast<i32>(kFinSerialLast), &serial)) return kErrMa;
  return FinSerialToDate365(static_cast<u32>(serial), out) ? 0 : kErrMa;
}
