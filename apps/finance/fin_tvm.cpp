// The time-value-of-money solver: N, I%, PV, PMT and FV of compound
// interest. Powers of 1 + i go through the logarithm of 1 + i and 10^x - 1 of
// the number core, so that small rates and long terms keep their digits; the
// equation is evaluated in whichever of its two forms keeps the powers small.
#include "apps/finance/fin_calc.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "apps/finance/fin_calc_internal.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/bcd.h"
#include "number/digits/digits.h"
#include "number/numparse.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "number/value.h"
#include "ui/setup.h"

using namespace fincalc;

namespace {

// One way of forming an amount in the extended form, with a bound on the
// digits it loses: the sum of the sizes of the terms it adds (each term is
// good to about 1E-22 of its size, so the amount is good to that much of the
// bound).
struct Formed {
  Ext value, bound;
};

// The way with the smallest bound among those that stayed numbers; the
// first when none did (its packing then gives the error).
Formed LeastLossWay(const Formed *ways, size_t count) {
  const Formed *best = nullptr;
  for (size_t k = 0; k < count; ++k) {
    const Formed &w = ways[k];
    if (ShExtKind(&w.value.x) != 4 || ShExtKind(&w.bound.x) != 4) continue;
    if (!best) {
      best = &w;
      continue;
    }
    Ext d = XSub(w.bound, best->bound);
    if (ShExtSign(&d.x) == 2) best = &w;
  }
  return best ? *best : ways[0];
}
template <size_t N>
Formed LeastLossWay(const Formed (&ways)[N]) {
  return LeastLossWay(ways, N);
}

// a + b (sum) formed without dropping a digit: the digits of a and b span at
// most the 23 places below the first of the sum (or of the larger term, where
// they cancel to 0).
bool ExactSum(const Ext &a, const Ext &b, const Ext &sum) {
  i32 top = -100000, low = 100000;
  for (const Ext *x : {&a, &b}) {
    if (ShExtSign(&x->x) == 1) continue;
    const XPlaces p = XPlacesOf(*x);
    top = p.top > top ? p.top : top;
    low = p.low < low ? p.low : low;
  }
  if (low == 100000) return true;  // 0 + 0
  if (ShExtSign(&sum.x) != 1) top = XPlacesOf(sum).top;
  return top - low < 23;
}
// a b formed without dropping a digit: their digits number at most 23.
bool ExactProduct(const Ext &a, const Ext &b) {
  if (ShExtSign(&a.x) == 1 || ShExtSign(&b.x) == 1) return true;
  const XPlaces pa = XPlacesOf(a), pb = XPlacesOf(b);
  return (pa.top - pa.low + 1) + (pb.top - pb.low + 1) <= 23;
}

// The bound of a sum a + b: its own size where it is formed exactly, else
// |a| + |b|. Where PV + FV cancels, this is what lets the form built on the
// exact sum win over the one whose rounded power cancels.
Ext SumLoss(const Ext &a, const Ext &b, const Ext &sum) {
  if (ExactSum(a, b, sum)) return XAbs(sum);
  return XAdd(XAbs(a), XAbs(b));
}

// One negative and the other not.
bool Opposite(const BcdReal &a, const BcdReal &b) { return Negative(a) != Negative(b); }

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
  const Growth p = XGrowth(XOf(a), XOf(b));
  *pow = XRound(p.g);
  *pow_m1 = XRound(p.g_m1);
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

// The bounds of what forming the three sums below lost.
struct TvmLoss {
  Ext ends, first, last;
};
// The time-value equation's amounts in the extended form, with the sums
// its forms add first: PV + FV, and the amounts due at the start and at the
// end, PV + S PMT and FV + (1 - S) PMT (S = 1 for payments at the
// beginning).
struct TvmTerms {
  Ext n, pv, pmt, fv;
  bool bgn;
  Ext ends, first, last;
  TvmLoss loss;  // the bounds of the three sums
  bool plain;    // none of the three sums cancels to below 1E-3 of its terms
  Formed zero;   // the equation at 0, PV + n PMT + FV
};

// The decimal exponent of a number other than 0.
i32 XExponent(const Ext &a) {
  const u16 w = BcdExtGetWord(&a.x);
  return ShExpDecimal(&w);
}
// a + b (sum) is below 1E-3 of the larger of a and b.
bool Cancels(const Ext &sum, const Ext &a, const Ext &b) {
  if (XSignOf(a) == 0 || XSignOf(b) == 0) return false;
  if (XSignOf(sum) == 0) return true;
  const i32 top = XExponent(a) > XExponent(b) ? XExponent(a) : XExponent(b);
  return XExponent(sum) + 3 < top;
}

TvmLoss LossOf(const TvmTerms &t) {
  return {SumLoss(t.pv, t.fv, t.ends), t.bgn ? SumLoss(t.pv, t.pmt, t.first) : XAbs(t.pv),
          t.bgn ? XAbs(t.fv) : SumLoss(t.fv, t.pmt, t.last)};
}

Formed TvmAtZero(const TvmTerms &t);

TvmTerms TermsOf(const FinTvmState *st) {
  TvmTerms t;
  t.n = XOf(st->n), t.pv = XOf(st->pv), t.pmt = XOf(st->pmt), t.fv = XOf(st->fv);
  t.bgn = st->bgn != 0;
  t.ends = XAdd(t.pv, t.fv);
  t.first = t.bgn ? XAdd(t.pv, t.pmt) : t.pv;
  t.last = t.bgn ? t.fv : XAdd(t.fv, t.pmt);
  t.plain = !Cancels(t.ends, t.pv, t.fv) && !(t.bgn ? Cancels(t.first, t.pv, t.pmt) : Cancels(t.last, t.fv, t.pmt));
  t.loss = LossOf(t);
  t.zero = TvmAtZero(t);
  return t;
}

// The equation at 0, PV + n PMT + FV, the same three ways; where the first
// keeps every digit of its product and sums, it is exact, and its bound is
// its own size.
Formed TvmAtZero(const TvmTerms &t) {
  static const Ext one = XInt(1);
  const Ext paid = XMul(t.pmt, t.n), rest = XMul(t.pmt, XSub(t.n, one));
  const Ext part = XAdd(t.pv, paid), whole = XAdd(part, t.fv);
  if (ExactProduct(t.pmt, t.n) && ExactSum(t.pv, paid, part) && ExactSum(part, t.fv, whole)) return {whole, XAbs(whole)};
  const TvmLoss &loss = t.loss;
  const Formed ways[] = {
      {whole, XAdd(XAdd(XAbs(t.pv), XAbs(paid)), XAbs(t.fv))},
      {XAdd(XAdd(t.first, rest), t.last), XAdd(XAdd(loss.first, XAbs(rest)), loss.last)},
      {XAdd(t.ends, paid), XAdd(loss.ends, XAbs(paid))}};
  return LeastLossWay(ways);
}

// e^w - 1 - w for |w| at most 3E-4, by its series w^2/2! + w^3/3! + ...
// (to w^10/10!, past which the terms are below the 23rd digit), which keeps
// the digits that forming e^w - 1 and taking w off would lose.
Ext XExpm1Less(const Ext &w) {
  static const auto coef = [] {
    std::array<Ext, 9> c;  // 1/2!, 1/3!, ..., 1/10!
    Ext f = XInt(1);
    for (i32 k = 2; k <= 10; ++k) {
      f = XMul(f, XInt(k));
      c[static_cast<size_t>(k - 2)] = XDiv(XInt(1), f);
    }
    return c;
  }();
  Ext sum = coef[8];
  for (size_t k = 8; k-- > 0;) sum = XAdd(coef[k], XMul(sum, w));
  return XMul(XMul(sum, w), w);
}

// The equation at the rate i, l = log10(1 + i), in the present-value form
// (v = (1+i)^-n, A_k = (1 - (1+i)^-k) / i, PMT' = PMT (1 + iS)):
//   PV + PMT' A_n + FV v,
//   PV + S PMT + PMT A_(n-1) + (FV + (1-S) PMT) v   (A_n = A_(n-1) + v),
//   PV + FV + A_n (PMT' - FV i)                     (v = 1 - i A_n),
// or, times g = (1+i)^n, in the future-value form (B_k = ((1+i)^k - 1) / i):
//   PV g + PMT' B_n + FV,
//   (PV + S PMT) g + PMT (1 + i) B_(n-1) + FV + (1-S) PMT,
//   PV + FV + B_n (PV i + PMT').
// Of the three the one that loses fewest digits: the second adds exactly
// the amounts that cancel where a loan has one payment, the third those
// that cancel where the term is a tiny part of a period.
//
// Where the growth over the term is small (|log10(1 + i)| below 1E-5 and
// |n log10(1 + i)| below 1E-4), the first two are also formed as their value at 0 plus
// their change from 0. Where PV + n PMT + FV is a tiny part of the amounts
// (a plan that all but pays off at 0 %), the root is a tiny rate at which
// the equation is as small as that part: formed from the powers, it keeps
// only the digits of that part that 23 digits hold beside the amounts,
// while the change from 0 keeps its own. With u = log10(1 + i), w = u ln
// 10, E(z) = 10^z - 1 and R(z) = E(z) - z ln 10 (by its series), and k = n
// or n - 1 (the first way or the second), the changes are
//   present-value form: (FV - S PMT) E(-nu) - PMT (R(-nu) + n R(u)) / i,
//                       (FV + (1-S) PMT) E(-nu) - PMT (R(-ku) + k R(u)) / i,
//   future-value form:  (PV + S PMT) E(nu) + PMT (R(nu) - n R(u)) / i,
//                       (PV + S PMT) E(nu) + PMT E(ku) + PMT (R(ku) - k R(u)) / i,
// the terms of A_k - k and B_k - k (which the powers would leave as the
// difference of two numbers near k) formed by themselves.
Ext TvmValue(const TvmTerms &t, const Ext &i, const Ext &l, bool fv_form) {
  static const Ext one = XInt(1), ln10 = XLn(XInt(10));
  const Ext x = fv_form ? XMul(t.n, l) : XFlip(XMul(t.n, l));
  const Growth p = XPower10(x);
  const Ext &m1 = p.g_m1, &w = p.g;
  // The power for n - 1, less 1.
  Ext k = fv_form ? XSub(x, l) : XAdd(x, l);
  ShExtExp10s(&k.x);
  const Ext one_i = XAdd(one, i);
  const Ext pmt_s = t.bgn ? XMul(t.pmt, one_i) : t.pmt;
  const TvmLoss &loss = t.loss;
  Formed ways[5];
  if (fv_form) {
    const Ext b = XDiv(m1, i), b1 = XDiv(k, i);
    const Ext a1 = XMul(t.pv, w), a2 = XMul(pmt_s, b);
    const Ext b2 = XMul(t.first, w), b3 = XMul(XMul(t.pmt, one_i), b1);
    const Ext pvi = XMul(t.pv, i), c2 = XMul(b, XAdd(pvi, pmt_s));
    ways[0] = {XAdd(XAdd(a1, a2), t.fv), XAdd(XAdd(XAbs(a1), XAbs(a2)), XAbs(t.fv))};
    ways[1] = {XAdd(XAdd(b2, b3), t.last), XAdd(XAdd(XMul(loss.first, w), XAbs(b3)), loss.last)};
    ways[2] = {XAdd(t.ends, c2), XAdd(loss.ends, XMul(XAbs(b), XAdd(XAbs(pvi), XAbs(pmt_s))))};
  } else {
    const Ext a = XFlip(XDiv(m1, i)), a_1 = XFlip(XDiv(k, i));
    const Ext a2 = XMul(pmt_s, a), a3 = XMul(t.fv, w);
    const Ext b2 = XMul(t.pmt, a_1), b3 = XMul(t.last, w);
    const Ext fvi = XMul(t.fv, i), c2 = XMul(a, XSub(pmt_s, fvi));
    ways[0] = {XAdd(XAdd(t.pv, a2), a3), XAdd(XAdd(XAbs(t.pv), XAbs(a2)), XAbs(a3))};
    ways[1] = {XAdd(XAdd(t.first, b2), b3), XAdd(XAdd(loss.first, XAbs(b2)), XMul(loss.last, w))};
    ways[2] = {XAdd(t.ends, c2), XAdd(loss.ends, XMul(XAbs(a), XAdd(XAbs(pmt_s), XAbs(fvi))))};
  }
  // The changes from 0 may only win where the equation at 0 loses less than
  // the three ways do.
  const Formed best = LeastLossWay(ways, 3);
  const i32 el = XExponent(l), en = XSignOf(t.n) ? XExponent(t.n) : -1000;
  if (el < -5 && el + en < -5 && XBelow(t.zero.bound, best.bound)) {
    const Ext lw = XMul(l, ln10), nw = XMul(t.n, lw);
    // m1 is E(nu) or E(-nu); k is E((n-1)u) or E(-(n-1)u).
    const Ext r1 = XExpm1Less(lw), m = XSub(t.n, one);
    const Ext rn = XExpm1Less(fv_form ? nw : XFlip(nw)), rm = XExpm1Less(XMul(fv_form ? m : XFlip(m), lw));
    // Each with the sizes of what it adds: R(ku) and k R(u) nearly cancel
    // where k is near -1 or 1.
    const Ext nr1 = XMul(t.n, r1), mr1 = XMul(m, r1), per = XAbs(XDiv(t.pmt, i));
    const Ext dn = XMul(t.pmt, XDiv(fv_form ? XSub(rn, nr1) : XAdd(rn, nr1), i));
    const Ext dm = XMul(t.pmt, XDiv(fv_form ? XSub(rm, mr1) : XAdd(rm, mr1), i));
    const Ext dn_size = XMul(per, XAdd(XAbs(rn), XAbs(nr1))), dm_size = XMul(per, XAdd(XAbs(rm), XAbs(mr1)));
    const Formed &z = t.zero;
    if (fv_form) {
      const Ext e1 = XMul(t.first, m1), em = XMul(t.pmt, k), edge = XMul(loss.first, XAbs(m1));
      ways[3] = {XAdd(z.value, XAdd(e1, dn)), XAdd(z.bound, XAdd(edge, dn_size))};
      ways[4] = {XAdd(z.value, XAdd(XAdd(e1, em), dm)), XAdd(z.bound, XAdd(XAdd(edge, XAbs(em)), dm_size))};
    } else {
      const Ext due = t.bgn ? XSub(t.fv, t.pmt) : t.fv;
      const Ext e1 = XMul(due, m1), e2 = XMul(t.last, m1);
      const Ext edge1 = XMul(t.bgn ? SumLoss(t.fv, XFlip(t.pmt), due) : XAbs(t.fv), XAbs(m1));
      ways[3] = {XAdd(z.value, XSub(e1, dn)), XAdd(z.bound, XAdd(edge1, dn_size))};
      ways[4] = {XAdd(z.value, XSub(e2, dm)), XAdd(z.bound, XAdd(XMul(loss.last, XAbs(m1)), dm_size))};
    }
    return LeastLossWay(ways, 5).value;
  }
  return best.value;
}

// The equation at u in the form whose power is at most 1; s = PV + n PMT +
// FV at 0.
u32 TvmAt(const void *ctx, const Ext &u, Ext *f) {
  const TvmTerms &t = *static_cast<const TvmTerms *>(ctx);
  if (XSignOf(u) == 0) {
    *f = t.zero.value;
    return kFinOk;
  }
  Ext i = u;
  ShExtExp10s(&i.x);
  *f = TvmValue(t, i, u, XSignOf(XMul(t.n, u)) < 0);
  return XNumber(*f) ? u32{kFinOk} : u32{kErrMa};
}

// The equation at u in its first way, with its slope in u, for amounts
// none of whose sums cancel (the other ways are for those):
//   present-value form: F = PV + PMT' A + FV v,
//     dF/du = ln 10 (S PMT (1+i) A + PMT' (n v i + (v - 1)(1 + i)) / i^2 - n FV v);
//   future-value form: G = PV g + PMT' B + FV,
//     dG/du = ln 10 (n PV g + S PMT (1+i) B + PMT' (n g i - (g - 1)(1 + i)) / i^2).
bool TvmSlope(const void *ctx, const Ext &u, const Ext &i, Ext *f, Ext *slope, Ext *size) {
  static const Ext one = XInt(1), ln10 = XLn(XInt(10));
  const TvmTerms &t = *static_cast<const TvmTerms *>(ctx);
  if (!t.plain) return false;
  const bool fv_form = XSignOf(XMul(t.n, u)) < 0;
  const Growth p = XPower10(fv_form ? XMul(t.n, u) : XFlip(XMul(t.n, u)));
  const Ext &m1 = p.g_m1, &w = p.g;
  const Ext one_i = XAdd(one, i), pmt_s = t.bgn ? XMul(t.pmt, one_i) : t.pmt;
  const Ext due = t.bgn ? XMul(t.pmt, one_i) : XInt(0);  // S PMT (1 + i)
  const Ext nwi = XMul(XMul(t.n, w), i), m1_i = XMul(m1, one_i), ii = XMul(i, i);
  Ext d;
  if (fv_form) {
    const Ext b = XDiv(m1, i), pb = XMul(pmt_s, b), pvw = XMul(t.pv, w);
    *f = XAdd(XAdd(pvw, pb), t.fv);
    *size = XAdd(XAdd(XAbs(pvw), XAbs(pb)), XAbs(t.fv));
    d = XAdd(XAdd(XMul(t.n, pvw), XMul(due, b)), XDiv(XMul(pmt_s, XSub(nwi, m1_i)), ii));
  } else {
    const Ext a = XFlip(XDiv(m1, i)), pa = XMul(pmt_s, a), fvw = XMul(t.fv, w);
    *f = XAdd(XAdd(t.pv, pa), fvw);
    *size = XAdd(XAdd(XAbs(t.pv), XAbs(pa)), XAbs(fvw));
    d = XSub(XAdd(XMul(due, a), XDiv(XMul(pmt_s, XAdd(nwi, m1_i)), ii)), XMul(t.n, fvw));
  }
  *slope = XMul(ln10, d);
  return XNumber(*f) && XNumber(*slope) && XNumber(*size);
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

// The form for the n, PV, PMT and FV solvers.
u32 SolverForm(const FinTvmState *st) {
  if (IsZero(st->i)) return kFinFormZero;
  return Negative(st->n) != Negative(st->i) ? kFinFormFV : kFinFormPV;
}

// n from the other four.
BcdReal FinCmpdSolveN(const FinTvmState *st) {
  if (IsZero(st->i)) return Neg(Div(AddPlain(st->pv, st->fv), st->pmt));
  for (const BcdReal *x : {&st->i, &st->pv, &st->pmt, &st->fv})
    if (!Plain(*x)) return Error(kErrMa);
  static const BcdReal minus_one = Neg(One());
  if (Le(st->i, minus_one).Holds()) return Error(kErrMa);
  // n = log q / log(1 + i), q = (P' - FV i) / (P' + PV i), all in the
  // extended form and rounded once: q is taken as 1 + (q - 1), q - 1 = -i
  // (FV + PV) / (P' + PV i) keeping its digits, down to q = 1/2; below that
  // as the quotient itself (1 + (q - 1) would lose a small q).
  // (The steps work in place: this is the solver of a common question, and
  // each copy of an extended number costs as much as a small step.)
  static const Ext one = XInt(1), minus_half = XFlip(XOf(Half()));
  const Ext i = XOf(st->i), pv = XOf(st->pv), fv = XOf(st->fv);
  Ext p = XOf(st->pmt);  // P' = PMT (1 + iS)
  if (st->bgn) {
    Ext grow = one;
    ShExtAdd(&grow.x, &i.x);
    ShExtMul(&p.x, &grow.x);
  }
  Ext below = pv;  // P' + PV i
  ShExtMul(&below.x, &i.x);
  ShExtAdd(&below.x, &p.x);
  Ext lq = fv;  // q - 1, then its logarithm
  ShExtAdd(&lq.x, &pv.x);
  ShExtMul(&lq.x, &i.x);
  ShExtDiv(&lq.x, &below.x);
  lq = XFlip(lq);
  if (!XNumber(lq)) return Error(kErrMa);
  // Above -1/2: at least 0, or of a size below 0.1, or else by a difference.
  if (XSignOf(lq) >= 0 || XExponent(lq) < -1 || XBelow(minus_half, lq)) {
    ShExtLog10s(&lq.x);
  } else {
    lq = XDiv(XSub(p, XMul(fv, i)), below);
    if (XSignOf(lq) <= 0) return Error(kErrMa);  // no power of 1 + i
    ShExtLog10(&lq.x);
  }
  Ext li = i;
  ShExtLog10s(&li.x);
  ShExtDiv(&lq.x, &li.x);
  return XRound(lq);
}

// The equation in its future-value form, PV g + PMT' B + FV, with the
// target's amount 0, where it can be formed exactly: for a whole term of 1
// to 100 periods (amounts of 15 digits balance exactly only over short
// terms), as the balance carried period by period (PV (1 + i) + PMT and so
// on) in the extended form, every step keeping all its digits. Amounts that
// balance exactly or nearly do so with balances on the way that 23 digits
// hold (with no payment, each is PV times a power of 1 + i, between PV and
// -FV in its digits), so this is exactly 0 where they balance and the small
// rest exactly where they nearly do: the powers of 1 + i formed from its
// logarithm leave rounding noise in both.
bool ExactRest(const FinTvmState *st, u32 target, Ext *rest) {
  i32 periods = 0;
  if (FinCheckWhole(&st->n, 1, 100, &periods)) return false;
  static const Ext zero = XInt(0), one = XInt(1);
  const Ext i = XOf(st->i), grow = XAdd(one, i);
  if (!ExactSum(one, i, grow)) return false;
  const Ext pmt = target == kFinCmpdPMT ? zero : XOf(st->pmt);
  Ext bal = target == kFinCmpdPV ? zero : XOf(st->pv);
  for (i32 k = 0; k < periods; ++k) {
    if (st->bgn) {
      const Ext due = XAdd(bal, pmt);
      if (!ExactSum(bal, pmt, due) || !ExactProduct(due, grow)) return false;
      bal = XMul(due, grow);
    } else {
      if (!ExactProduct(bal, grow)) return false;
      const Ext grown = XMul(bal, grow);
      bal = XAdd(grown, pmt);
      if (!ExactSum(grown, pmt, bal)) return false;
    }
  }
  const Ext fv = target == kFinCmpdFV ? zero : XOf(st->fv);
  *rest = XAdd(bal, fv);
  return ExactSum(bal, fv, *rest);
}

// The amount from its formed way (result, from amount: the way's value and
// bound), or, where that cancels to about 1E-9 of its bound or less and the
// rest of the balance is exact, from the rest: 0 where it is 0, else PV =
// -rest / g, PMT = -rest / ((1 + iS) B) or FV = -rest.
BcdReal KeepDigits(const FinTvmState *st, u32 target, const Formed &amount, const Ext &result) {
  static const Ext one = XInt(1);
  const bool cancelled = XSignOf(amount.value) == 0 || XExponent(amount.value) + 9 < XExponent(amount.bound);
  Ext rest;
  if (!cancelled || !ExactRest(st, target, &rest)) return XRound(result);
  if (XSignOf(rest) == 0) return Zero();
  if (target == kFinCmpdFV) return XRound(XFlip(rest));
  const Ext i = XOf(st->i);
  const Growth up = XGrowth(i, XOf(st->n));
  if (target == kFinCmpdPV) return XRound(XFlip(XDiv(rest, up.g)));
  const Ext timing = st->bgn ? XAdd(one, i) : one;
  return XRound(XFlip(XDiv(XDiv(rest, XDiv(up.g_m1, i)), timing)));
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
    if (!Plain(*x)) return Error(kErrMa);
  static const BcdReal minus_one = Neg(One());
  if (Le(st->i, minus_one).Holds()) return Error(kErrMa);
  // Nothing to move: 0 however far the powers would overflow.
  const BcdReal &first = target == kFinCmpdPV ? st->pmt : st->pv, &second = target == kFinCmpdFV ? st->pmt : st->fv;
  if (IsZero(first) && IsZero(second)) return Zero();
  static const Ext one = XInt(1);
  const Ext i = XOf(st->i), n = XOf(st->n), pv = XOf(st->pv), pmt = XOf(st->pmt), fv = XOf(st->fv);
  const Ext timing = st->bgn ? XOf(AddPlain(One(), st->i)) : one;
  const Ext pmt_s = XMul(pmt, timing);  // PMT' = PMT (1 + iS)
  // PMT' holds every digit of PMT (1 + i), where 15 digits hold 1 + i.
  const auto pmt_s_exact = [&] {
    if (!st->bgn) return true;
    const Ext grow = XAdd(one, i);
    return ExactSum(one, i, grow) && XSignOf(XSub(grow, timing)) == 0 && ExactProduct(pmt, timing);
  };
  // Two ways for each amount, and the one that loses fewer digits is kept:
  // with v = (1+i)^-n, g = (1+i)^n, A = (1 - v) / i and B = (g - 1) / i,
  //   PV = -(PMT' A + FV v)        or  -(FV + A (PMT' - FV i)),
  //   FV = -(PV g + PMT' B)        or  -(PV + B (PV i + PMT')),
  //   PMT' A = -(PV + FV v)       or  -(PV + FV) + FV i A  (present-value form),
  //   PMT' B = -(PV g + FV)       or  -(PV + FV) - PV i B  (future-value form).
  // The first forms the small power itself, so a tiny v or g keeps its
  // digits; the second keeps them when the terms of the first cancel.
  // |A X| <= |A| (|PMT'| + |FV i|) (and the same for B): the second way's
  // bound counts that sum twice, for the product and for the difference X
  // in it; where X is formed exactly, it loses only what A X and the last
  // sum do.
  switch (target) {
    case kFinCmpdPV: {
      const Growth down = XGrowth(i, XFlip(n));
      const Ext v = down.g, a = XFlip(XDiv(down.g_m1, i));
      const Ext left = XMul(pmt_s, a), right = XMul(fv, v);
      const Ext fvi = XMul(fv, i), x = XSub(pmt_s, fvi), carried = XMul(a, x);
      const Ext spread = XMul(XAbs(a), XAdd(XAbs(pmt_s), XAbs(fvi)));
      const bool exact = ExactProduct(fv, i) && ExactSum(pmt_s, XFlip(fvi), x) && pmt_s_exact();
      const Formed ways[] = {{XFlip(XAdd(left, right)), XAdd(XAbs(left), XAbs(right))},
                             {XFlip(XAdd(fv, carried)), XAdd(XAbs(fv), exact ? XAbs(carried) : XAdd(spread, spread))}};
      const Formed pv_f = LeastLossWay(ways);
      return KeepDigits(st, target, pv_f, pv_f.value);
    }
    case kFinCmpdFV: {
      const Growth up = XGrowth(i, n);
      const Ext g = up.g, b = XDiv(up.g_m1, i);
      const Ext left = XMul(pv, g), right = XMul(pmt_s, b);
      const Ext pvi = XMul(pv, i), x = XAdd(pvi, pmt_s), carried = XMul(b, x);
      const Ext spread = XMul(XAbs(b), XAdd(XAbs(pvi), XAbs(pmt_s)));
      const bool exact = ExactProduct(pv, i) && ExactSum(pvi, pmt_s, x) && pmt_s_exact();
      const Formed ways[] = {{XFlip(XAdd(left, right)), XAdd(XAbs(left), XAbs(right))},
                             {XFlip(XAdd(pv, carried)), XAdd(XAbs(pv), exact ? XAbs(carried) : XAdd(spread, spread))}};
      const Formed fv_f = LeastLossWay(ways);
      return KeepDigits(st, target, fv_f, fv_f.value);
    }
    default: {
      // The numerator over A (present-value form) or B (future-value form),
      // of the two ways the one that loses fewer digits.
      const bool by_b = form == kFinFormFV;
      const Growth pw = XGrowth(i, by_b ? n : XFlip(n));  // g or v
      const Ext a = by_b ? Ext{} : XFlip(XDiv(pw.g_m1, i)), b = by_b ? XDiv(pw.g_m1, i) : Ext{};
      const Ext sum = XFlip(XAdd(pv, fv)), sizes = SumLoss(pv, fv, sum);
      const Ext near = by_b ? XMul(pv, pw.g) : XMul(fv, pw.g), far = by_b ? fv : pv;
      const Ext carried = by_b ? XFlip(XMul(XMul(pv, i), b)) : XMul(XMul(fv, i), a);
      const Formed ways[] = {{XFlip(XAdd(near, far)), XAdd(XAbs(near), XAbs(far))},
                             {XAdd(sum, carried), XAdd(sizes, XAbs(carried))}};
      const Formed top = LeastLossWay(ways);
      return KeepDigits(st, target, top, XDiv(XDiv(top.value, by_b ? b : a), timing));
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

// Newton's answer needs no check in the extended form where 15 digits hold
// it well: in the form whose powers are at most 1 at the answer (present
// value above 0, future value below), every term is at most T = |PV| + |FV|
// + n |PMT| (1 + iS), so the equation is good to about 1E-15 T; with the
// slope |f1 i| at least T / 1000 the root is then good to 1E-12 of itself.
bool WellPosed(const FinTvmState *st, const BcdReal &rate) {
  static const BcdReal thousand = Int(1000), minus_half = Neg(Half());
  // Near -100 % the rate's 15 digits hold few of 1 + i: the check forms it.
  const bool up = Lt(Zero(), rate).Holds(), down = Lt(rate, Zero()).Holds() && Lt(minus_half, rate).Holds();
  if (!(st->form == kFinFormPV ? up : down)) return false;
  const BcdReal t = AddPlain(AddPlain(Abs(st->pv), Abs(st->fv)), Mul(Mul(st->n, Abs(st->pmt)), TimingFactor(st)));
  const BcdReal slope = Abs(Mul(st->f1, rate));
  return Le(t, Mul(thousand, slope)).Holds();
}

// I% from the other four, by the closed form or Newton's method, and by the
// bracketed search where the checks turn the iteration away or it fails;
// the rate per payment period is left in the state.
u32 FinCmpdSolveI(FinTvmState *st, const BcdReal &py, const BcdReal &cy, BcdReal *out) {
  const BcdReal &n = st->n, &pv = st->pv, &pmt = st->pmt, &fv = st->fv;
  const bool any_neg = Negative(pv) || Negative(pmt) || Negative(fv);
  const bool any_pos = Lt(Zero(), pv).Holds() || Lt(Zero(), pmt).Holds() || Lt(Zero(), fv).Holds();
  // With n at least 0 every term of the equation has the sign of its
  // amount: amounts of one sign leave no root.
  const bool backward = Negative(n);
  if (!backward && (!any_neg || !any_pos)) return Fail(kErrMa, out);
  for (const BcdReal *x : {&n, &pv, &pmt, &fv})
    if (!Plain(*x)) return Fail(kErrMa, out);
  // The amounts in the extended form, formed where the extended form is
  // needed: Newton's iteration on a well-posed problem does without them.
  TvmTerms terms;
  bool formed = false;
  const auto extended = [&]() -> const TvmTerms & {
    if (!formed) terms = TermsOf(st), formed = true;
    return terms;
  };
  // The equation at 0, PV + n PMT + FV; where 15 digits cancel it to 0 it is
  // formed again in the extended form, which tells whether it is.
  BcdReal s = AddPlain(AddPlain(Mul(n, pmt), pv), fv);
  if (IsErr(s)) return Fail(ErrOf(s), out);
  if (IsZero(s)) s = XRound(extended().zero.value);
  if (IsZero(s)) return Result(Zero(), out);
  // The sign and period checks pick the problems Newton's iteration from 0
  // is meant for; the others may still have a root, which the search finds.
  bool iterate = !backward && RateSignsAllowed(st);
  const bool v_is_pv = st->bgn ? IsZero(fv) : !IsZero(pv);
  const BcdReal &v = v_is_pv ? pv : fv;
  const bool same = Negative(v) == Negative(s);
  st->form = (v_is_pv == same) ? kFinFormFV : kFinFormPV;
  if (IsZero(pv)) {
    if (IsZero(n) || (!st->bgn && Eq(n, One()).Holds())) iterate = false;
  } else if (IsZero(fv) || !Opposite(pv, fv)) {
    if (IsZero(n)) iterate = false;
  }
  Ext u, i;  // the answer's log10(1 + i) and i, once found
  bool found = false;  // i as well as u
  u32 e = kErrMa;
  if (iterate && st->form == kFinFormFV && IsZero(Mul(n, pmt))) {
    // No payments: (1 + i)^n = q = -FV / PV, so u = log q / n, with log q
    // from q - 1 = -(PV + FV) / PV while q is near 1 and from q itself
    // below 1/2, where q - 1 would drop q's digits.
    static const Ext minus_half = XFlip(XOf(Half()));
    const TvmTerms &t = extended();
    const Ext q_m1 = XFlip(XDiv(t.ends, t.pv));
    Ext l = q_m1;
    if (XBelow(q_m1, minus_half)) {
      l = XFlip(XDiv(t.fv, t.pv));
      if (XSignOf(l) <= 0) return Fail(kErrMa, out);
      ShExtLog10(&l.x);
    } else {
      ShExtLog10s(&l.x);
    }
    u = XDiv(l, t.n);
    if (!XNumber(u)) return Fail(kErrMa, out);
    e = kFinOk;
  } else if (iterate) {
    st->i = Zero();
    TvmEval(st, nullptr);
    BcdReal rate;
    e = Newton(st, TvmEval, nullptr, &rate);
    if (e == kFinOk && WellPosed(st, rate)) {
      i = XOf(rate);
      u = i;
      ShExtLog10s(&u.x);
    } else if (e == kFinOk && !Confirm(TvmAt, TvmSlope, &extended(), rate, &u, &i)) {
      e = kErrMa;
    }
    if (e == kFinOk) found = true;
  }
  if (e == kErrMa) e = SearchRate(TvmAt, &extended(), SearchTop(py, cy), &u);
  if (e) return Fail(e, out);
  // The rates the calculator holds: 1 + i at least 1E-15.
  static const Ext lowest = XInt(-15);
  if (XBelow(u, lowest)) return Fail(kErrMa, out);
  if (!found) {
    i = u;
    ShExtExp10s(&i.x);
  }
  const BcdReal rate = XRound(i);
  if (IsErr(rate) || Le(rate, Neg(One())).Holds()) return Fail(kErrMa, out);
  st->i = rate;
  // I% = 100 C/Y ((1 + i)^(P/Y / C/Y) - 1) from the extended i and u: near
  // -100 % the rate's 15 digits hold few of 1 + i.
  Ext g = i;
  if (!Eq(py, cy).Holds()) {
    g = XDiv(XMul(u, XOf(py)), XOf(cy));
    ShExtExp10s(&g.x);
  }
  return Result(Scale(XRound(XMul(g, XOf(cy))), 2), out);
}

}  // namespace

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
