// Finding a rate: Newton's iteration, and the bracketed search in
// u = log10(1 + i) that takes over where it fails or its answer does not hold
// in the extended form. The compound-interest rate (fin_tvm.cpp) and the
// internal rate of return (fin_calc.cpp) are solved with them.
#include "apps/finance/fin_calc_internal.h"

namespace fincalc {

namespace {

constexpr u32 kNewtonSteps = 256;

constexpr u32 kSearchSteps = 200;

}  // namespace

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

// ---- the bracketed rate search ----
// Where Newton's iteration from 0 fails (a step to -100 % or below, a flat
// spot, a cycle, an overflow), the rate is searched on the same equation in
// u = log10(1 + i), which covers every rate above -100 %: outward from 0,
// each step a tenth longer than the one before, first over the rates above
// 0 and then over those below, so that the first change of sign brackets the
// smallest positive root or, where there is none, the negative root nearest
// 0; regula falsi (the Illinois variant) with bisection steps then narrows
// the bracket. u runs from -15 (1 + i = 1E-15, the nearest to -100 % that 15
// digits hold) to 99. The equation is evaluated in the extended form in
// whichever form keeps its powers at most 1, which leaves its sign
// unchanged.

namespace {

// Narrows [a, b] (a below b, fa and fb of opposite signs) to the root in it.
u32 Narrow(RateAt at, const void *ctx, Ext a, Ext fa, Ext b, Ext fb, Ext *root) {
  static const Ext half = XOf(Half()), tol = XOf(Scale(One(), -19));
  int kept = 0;  // the end the last step kept: -1 a, 1 b
  Ext checked = XSub(b, a);
  for (u32 step = 0; step < kSearchSteps; ++step) {
    const Ext width = XSub(b, a);
    const Ext size = XBelow(XAbs(a), XAbs(b)) ? XAbs(b) : XAbs(a);
    if (!XBelow(XMul(tol, size), width)) break;
    // Every fourth step a bisection unless the bracket has halved since.
    Ext c;
    bool bisect = false;
    if (step % 4 == 3) {
      bisect = !XBelow(width, XMul(half, checked));
      checked = width;
    }
    if (!bisect) {
      c = XSub(b, XDiv(XMul(fb, width), XSub(fb, fa)));
      bisect = !XNumber(c) || !XBelow(a, c) || !XBelow(c, b);
    }
    if (bisect) c = XAdd(a, XMul(half, width));
    Ext fc;
    if (u32 e = at(ctx, c, &fc)) return e;
    const int sc = XSignOf(fc);
    if (sc == 0) {
      *root = c;
      return kFinOk;
    }
    if (sc == XSignOf(fb)) {
      b = c, fb = fc;
      if (kept == 1) fa = XMul(fa, half);
      kept = 1;
    } else {
      a = c, fa = fc;
      if (kept == -1) fb = XMul(fb, half);
      kept = -1;
    }
    if (Break()) return kErrBreak;
  }
  *root = XBelow(XAbs(fa), XAbs(fb)) ? a : b;
  return kFinOk;
}

// The extremum of the equation between a and b (either order) that has
// the sign s on both sides: golden-section search for the least s f, in a
// bounded number of steps.
u32 Extremum(RateAt at, const void *ctx, Ext a, Ext b, int s, Ext *m, Ext *fm) {
  static const Ext golden = XOf(Num("0.381966011250105"));
  Ext c = XAdd(a, XMul(golden, XSub(b, a))), fc;
  if (u32 e = at(ctx, c, &fc)) return e;
  for (int step = 0; step < 60 && XSignOf(fc) == s; ++step) {
    // The larger part of [a, b] gets the next point.
    const bool right = XBelow(XAbs(XSub(c, a)), XAbs(XSub(b, c)));
    const Ext d = right ? XAdd(c, XMul(golden, XSub(b, c))) : XSub(c, XMul(golden, XSub(c, a)));
    Ext fd;
    if (u32 e = at(ctx, d, &fd)) return e;
    const bool lower = s > 0 ? XBelow(fd, fc) : XBelow(fc, fd);
    if (lower) {
      (right ? a : b) = c;
      c = d, fc = fd;
    } else {
      (right ? b : a) = d;
    }
  }
  *m = c, *fm = fc;
  return kFinOk;
}

// The root described above as u in *root_u; Ma ERROR

}  // namespace

// where the equation changes sign nowhere from -15 to top (at most 99: the
// caller lowers it so that the answer it shows stays below 1E100).
u32 SearchRate(RateAt at, const void *ctx, const Ext &top, Ext *root_u) {
  static const Ext zero = XInt(0), grow = XOf(Num("1.1")), first = XOf(Scale(One(), -6));
  const Ext ends[2] = {top, XInt(-15)};
  Ext f0;
  if (u32 e = at(ctx, zero, &f0)) return e;
  if (XSignOf(f0) == 0) {
    *root_u = zero;
    return kFinOk;
  }
  Ext root;
  bool found = false;
  for (int side = 0; side < 2 && !found; ++side) {
    // The last two points on this side and the equation there.
    Ext last = zero, f_last = f0, before = zero, f_before = f0;
    bool open = true, two = false;
    for (Ext d = first; open && !found; d = XMul(d, grow)) {
      Ext u = side ? XFlip(d) : d, fu;
      if (side ? !XBelow(ends[1], u) : !XBelow(u, ends[0])) u = ends[side], open = false;
      if (at(ctx, u, &fu) || !XNumber(fu)) break;
      Ext a = last, fa = f_last, b = u, fb = fu;
      bool bracket = XSignOf(fu) != XSignOf(f_last);
      if (!bracket && two && XBelow(XAbs(f_last), XAbs(f_before)) && XBelow(XAbs(f_last), XAbs(fu))) {
        // |f| dips at the last point: two roots may lie close together
        // between its neighbours, around the extremum there.
        Ext m, fm;
        if (u32 e = Extremum(at, ctx, before, u, XSignOf(f_last), &m, &fm)) return e;
        if (XSignOf(fm) != XSignOf(f_last)) a = before, fa = f_before, b = m, fb = fm, bracket = true;
      }
      if (bracket) {
        const u32 e = side ? Narrow(at, ctx, b, fb, a, fa, &root) : Narrow(at, ctx, a, fa, b, fb, &root);
        if (e) return e;
        found = true;
      }
      before = last, f_before = f_last, last = u, f_last = fu, two = true;
      if (Break()) return kErrBreak;
    }
  }
  if (!found) return kErrMa;
  *root_u = root;
  return kFinOk;
}

// Newton's iteration works in 15 digits, where the terms of the equation
// can cancel to a few digits of their size, so its answer is checked on the
// equation in the extended form: a change of sign within 1E-12 of u (u =
// log10(1 + i)) gives the root by one interpolation; one within 1E-9, 1E-6
// or 1E-3 of it is narrowed. Where there is none the answer was no root,
// only a point where the 15 digits ran out: false, for the search to take
// over.
bool Confirm(RateAt at, RateSlope slope_at, const void *ctx, const BcdReal &rate, Ext *root_u, Ext *root_i) {
  static const Ext spans[4] = {XOf(Scale(One(), -12)), XOf(Scale(One(), -9)), XOf(Scale(One(), -6)),
                               XOf(Scale(One(), -3))};
  static const Ext near = XOf(Scale(One(), -9)), sure = XOf(Scale(One(), -13)), noise = XOf(Scale(One(), -20));
  static const Ext ln10 = XLn(XInt(10)), one = XInt(1);
  if (!Plain(rate) || Le(rate, Neg(One())).HoldsOrError()) return false;
  const Ext i = XOf(rate);
  Ext u = i;
  ShExtLog10s(&u.x);
  // Where the slope is known in the extended form, one step from u, when it
  // is a small correction and the equation's lost digits move the root by
  // far less, gives the root at the cost of one evaluation.
  Ext f, slope, size;
  if (XSignOf(u) != 0 && slope_at && slope_at(ctx, u, i, &f, &slope, &size) && XSignOf(slope) != 0) {
    const Ext step = XDiv(f, slope), scale = XAbs(u);
    if (XNumber(step) && !XBelow(XMul(near, scale), XAbs(step)) &&
        XBelow(XAbs(XDiv(XMul(noise, size), slope)), XMul(sure, scale))) {
      // i moves by the step times di/du = ln 10 (1 + i).
      *root_u = XSub(u, step);
      *root_i = XSub(i, XMul(XMul(step, ln10), XAdd(one, i)));
      return true;
    }
  }
  if (XSignOf(u) == 0) {
    // 0 is a root only where the equation is exactly 0 there.
    Ext f0;
    if (at(ctx, u, &f0) || XSignOf(f0) != 0) return false;
    *root_u = *root_i = u;
    return true;
  }
  for (int k = 0; k < 4; ++k) {
    const Ext h = XMul(spans[k], XAbs(u)), a = XSub(u, h), b = XAdd(u, h);
    Ext fa, fb;
    if (at(ctx, a, &fa) || at(ctx, b, &fb)) return false;
    const int sa = XSignOf(fa), sb = XSignOf(fb);
    if (sa == sb && sa != 0) continue;
    if (sa == 0 || sb == 0) {
      *root_u = sa == 0 ? a : b;
    } else if (k == 0) {
      *root_u = XSub(b, XDiv(XMul(fb, XSub(b, a)), XSub(fb, fa)));
    } else if (Narrow(at, ctx, a, fa, b, fb, root_u)) {
      return false;
    }
    *root_i = *root_u;
    ShExtExp10s(&root_i->x);
    return true;
  }
  return false;
}

// The largest u whose rate gives an I% below 1E100: I% = 100 C/Y
// ((1 + i)^(P/Y / C/Y) - 1), so u = C/Y / P/Y log10(1 + 1E98 / C/Y), and at
// most 99.
Ext SearchTop(const BcdReal &py, const BcdReal &cy) {
  static const Ext most = XInt(99), limit = XOf(Num("9.99999999999999E97"));
  Ext l = XDiv(limit, XOf(cy));
  ShExtLog10s(&l.x);
  const Ext top = XDiv(XMul(XOf(cy), l), XOf(py));
  return XBelow(top, most) ? top : most;
}

}  // namespace fincalc
