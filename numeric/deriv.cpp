// Numeric derivatives.
#include "numeric/deriv.h"

#include <cstring>
#include <utility>

#include "kernel/heap.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/value.h"
#include "numeric/array.h"
#include "numeric/calc_point.h"
#include "ui/errcode.h"

namespace {

// Upper bound on step reductions in DerivStepAdjust and on attempts in the two difference
// routines.
constexpr int kTries = 7;

int EvalF(const BcdReal *x, TokPos pos, const EvalCell *tok, EvalStackArea *area, Value *out) {
  const CalcExpr e{pos, *tok, area, 'X'};
  return CalcEvalAt(&e, x, kCalcPointFlags, out);
}

bool IsMinusOne(const BcdReal *t) {
  BcdReal m;
  EvalSetMinusOne(&m);
  return RealIsEqual(t, &m) == 1;
}

BcdReal Scaled(const BcdReal *x, const char *factor) {
  // The step is scaled to x's magnitude and sign: x = -3500 with "1E-2" gives -1000 x 0.01 = -10,
  // and x = 0 gives the factor itself.
  const BcdReal p = CalcSignedPowerOfTen(x), f = CalcConst(factor);
  BcdReal r;
  RealMul(&p, &f, &r);
  return r;
}

void DivBy(BcdReal *h, const char *by) {
  const BcdReal d = CalcConst(by);
  RealDiv(h, &d, h);
}

// Rounded to 11 digits into out; 1 unless it is an error value.
int Rounded(const BcdReal *v, Value *out) {
  std::memset(out, 0, sizeof *out);
  CalcRoundSignificant(v, &out->re, 11);
  return ValErrorCode(out) == 0 ? 1 : 0;
}

// Two work rows of n reals from the heap.
struct Rows {
  MemHandle a, b;
};

bool TakeRows(Rows *r, u32 n) {
  r->a = MemAlloc(n * sizeof(BcdReal));
  r->b = r->a != 0 ? MemAlloc(n * sizeof(BcdReal)) : 0;
  if (r->b == 0) {
    MemFree(r->a);
    return false;
  }
  std::memset(ArrElems(r->a), 0, n * sizeof(BcdReal));
  std::memset(ArrElems(r->b), 0, n * sizeof(BcdReal));
  return true;
}

int FreeRows(const Rows &r, int result) {
  MemFree(r.a);
  MemFree(r.b);
  return result;
}

}  // namespace

int DerivConverged(const BcdReal *a, const BcdReal *b, const BcdReal *tolerance) {
  BcdReal d, ad, aa, lim;
  RealSub(a, b, &d);
  RealAbs(&d, &ad);
  RealAbs(a, &aa);
  RealMul(&aa, tolerance, &lim);
  // Relative test |a - b| <= |a| x tolerance. With a = 2, b = 2.0000000001 and tolerance 1E-10:
  // 1E-10 <= 2E-10, so it has converged. With a = 0, only b = 0 passes.
  return RealIsLessEqual(&ad, &lim) == 1 ? 1 : 0;
}

int DerivStepAdjust(const BcdReal *x, BcdReal *h, Value *out, TokPos pos, const EvalCell *tok, EvalStackArea *area) {
  Value f0;
  if (!EvalF(x, pos, tok, area, &f0)) {
    *out = f0;
    return 0;
  }
  // |f(x+h) / f(x)| must lie in 0.9..1.1 (|ratio| - 0.9 within 0..0.2), and the ratio must not be
  // negative. With f(x) = 2, f(x+h) = 1.9 keeps h, while 2.5 shrinks it.
  const BcdReal lowest = CalcConst("0"), highest = CalcConst("0.2"), nine = CalcConst("0.9");
  for (int reductions = 0; reductions < kTries;) {
    BcdReal xh;
    RealAddMaru(x, h, &xh);
    Value f1;
    if (!EvalF(&xh, pos, tok, area, &f1)) {
      const u8 code = ValErrorCode(&f1);
      // Ma and Non-Real errors at x + h only shrink h tenfold; any other error ends the derivative
      // with that error.
      if (code != kErrMa && code != kErrNonReal) {
        *out = f1;
        return 0;
      }
      DivBy(h, "10");
      ++reductions;
      continue;
    }
    if (CalcIsZero(&f0.re) || CalcIsZero(&f1.re)) return 1;
    BcdReal ratio, ar, dev;
    RealDiv(&f1.re, &f0.re, &ratio);
    RealAbs(&ratio, &ar);
    RealSub(&ar, &nine, &dev);
    if (ValErrorCode(&ratio) == 0 && RealIsLess(&ratio, &lowest) == 0 && RealIsGreaterEqual(&dev, &lowest) == 1 &&
        RealIsLessEqual(&dev, &highest) == 1)
      return 1;
    DivBy(h, "10");
    ++reductions;
  }
  // After seven reductions, h is used as reduced. out is written only on failure.
  return 1;
}

int DerivCentralDifference(const BcdReal *x, BcdReal *h, Value *out, TokPos pos, const EvalCell *tok,
                           EvalStackArea *area) {
  for (int tries = 1;; ++tries) {
    BcdReal xp, xm;
    RealAddMaru(x, h, &xp);
    RealSubMaru(x, h, &xm);
    Value fp, fm;
    // Short-circuit: when f(x+h) fails, f(x-h) is never evaluated, so the choice of bad must test
    // fp first.
    const bool ok = EvalF(&xp, pos, tok, area, &fp) && EvalF(&xm, pos, tok, area, &fm);
    if (!ok) {
      const Value &bad = ValErrorCode(&fp) != 0 ? fp : fm;
      // Only Ma ERROR shrinks h; if the seventh try still fails, Ma ERROR is returned.
      if (ValErrorCode(&bad) != kErrMa) {
        *out = bad;
        return 0;
      }
      if (tries >= kTries) {
        ValFromError(kErrMa, out);
        return 0;
      }
      DivBy(h, "10");
      continue;
    }
    const int ep = RealDecimalExponent(&fp.re), em = RealDecimalExponent(&fm.re);
    const int e = ep > em ? ep : em;
    BcdReal d;
    RealSub(&fp.re, &fm.re, &d);
    // Counts digits lost to cancellation. With fp = 1.23456 and fm = 1.23455: e = 0 and the
    // difference exponent is -5, so lost = 6, leaving 9 of 15 digits. If fewer than 3 digits are
    // left, the difference is taken as 0.
    int lost = e - RealDecimalExponent(&d) + 1;
    if (lost < 0) lost = 0;
    if (lost > 14) lost = 14;
    if (15 - lost < 3) RealSetZero(&d);
    BcdReal q, two;
    RealDiv(&d, h, &q);
    RealSetTwo(&two);
    std::memset(out, 0, sizeof *out);
    RealDiv(&q, &two, &out->re);
    return ValErrorCode(out) == 0 ? 1 : 0;
  }
}

int DerivSecondDifference(const BcdReal *x, BcdReal *h, Value *out, TokPos pos, const EvalCell *tok,
                          EvalStackArea *area) {
  Value f0;
  if (!EvalF(x, pos, tok, area, &f0)) {
    *out = f0;
    return 0;
  }
  const int e0 = RealDecimalExponent(&f0.re);
  for (int tries = 1;; ++tries) {
    // f(x + 3h), f(x - 3h), f(x + 2h), f(x - 2h), f(x + h), f(x - h).
    Value f[6];
    bool ok = true;
    for (int i = 0; i < 6 && ok; ++i) {
      BcdReal k, kh, xi;
      // k = 3 - i / 2 gives 3, 3, 2, 2, 1, 1. Even i adds kh and odd i subtracts it, matching the
      // order listed above.
      NumFromInt32(3 - i / 2, RealSetZero(&k));
      RealMul(&k, h, &kh);
      if (i % 2 == 0) RealAdd(x, &kh, &xi);
      else RealSub(x, &kh, &xi);
      ok = EvalF(&xi, pos, tok, area, &f[i]) != 0;
      if (!ok) {
        const u8 code = ValErrorCode(&f[i]);
        // Ma and Non-Real errors shrink h tenfold and restart all six evaluations. Any other
        // error, or any error on the seventh try, returns the failing value.
        if ((code != kErrMa && code != kErrNonReal) || tries >= kTries) {
          *out = f[i];
          return 0;
        }
      }
    }
    if (!ok) {
      DivBy(h, "10");
      continue;
    }
    // The seven-point central second difference (2(f+3 + f-3) - 27(f+2 + f-2) + 270(f+1 + f-1) -
    // 490 f0) / (180 h^2). Its weights sum to 4 - 54 + 540 - 490 = 0.
    BcdReal c490 = CalcConst("-490"), c270 = CalcConst("270"), c27 = CalcConst("27"), c2 = CalcConst("2");
    BcdReal t, s, n;
    RealMul(&c490, &f0.re, &n);
    RealAddMaru(&f[4].re, &f[5].re, &s);
    RealMul(&c270, &s, &t);
    RealAddMaru(&n, &t, &n);
    RealAddMaru(&f[2].re, &f[3].re, &s);
    RealMul(&c27, &s, &t);
    RealSubMaru(&n, &t, &n);
    RealAddMaru(&f[0].re, &f[1].re, &s);
    RealMul(&c2, &s, &t);
    RealAddMaru(&n, &t, &n);
    int eref = e0;
    const int e3p = RealDecimalExponent(&f[0].re), e3m = RealDecimalExponent(&f[1].re);
    if (e3p < eref) eref = e3p;
    if (e3m < eref) eref = e3m;
    // Cancellation guard: eref is the smallest exponent among f(x) and f(x +- 3h). A numerator
    // more than 12 decades below it, such as 3E-13 against 1, is taken as 0.
    if (!CalcIsZero(&n) && eref - RealDecimalExponent(&n) > 12) RealSetZero(&n);
    BcdReal h2, den, c180 = CalcConst("180");
    RealMul(h, h, &h2);
    RealMul(&c180, &h2, &den);
    std::memset(out, 0, sizeof *out);
    RealDiv(&n, &den, &out->re);
    return ValErrorCode(out) == 0 ? 1 : 0;
  }
}

int NumericDerivative(const Value *x, BcdReal *tolerance, Value *out, TokPos pos, const EvalCell *tok,
                      EvalStackArea *area) {
  const BcdReal *xr = &x->re;
  // A tolerance of -1 asks for one central difference with h = 1E-8 scaled to x, and no
  // extrapolation. f(x) is evaluated first only so that its error is reported.
  if (IsMinusOne(tolerance)) {
    Value f;
    if (!EvalF(xr, pos, tok, area, &f)) {
      *out = f;
      return 0;
    }
    BcdReal h = Scaled(xr, "1E-8");
    Value d;
    if (!DerivCentralDifference(xr, &h, &d, pos, tok, area)) {
      *out = d;
      return 0;
    }
    return Rounded(&d.re, out);
  }
  // A zero tolerance is replaced through the pointer, so the caller sees 1E-10.
  if (CalcIsZero(tolerance)) *tolerance = CalcConst("1E-10");
  Rows rows;
  // Each row holds 16 reals: columns 0 to 15, for at most 15 halvings.
  if (!TakeRows(&rows, 16)) {
    ValFromError(kErrMemory, out);
    return 0;
  }
  BcdReal h = Scaled(xr, "1E-2");
  Value d;
  if (!DerivStepAdjust(xr, &h, &d, pos, tok, area) || !DerivCentralDifference(xr, &h, &d, pos, tok, area)) {
    *out = d;
    return FreeRows(rows, 0);
  }
  MemHandle ha = rows.a, hb = rows.b;
  ArrElems(hb)[0] = d.re;
  const BcdReal small = CalcConst("1E-10"), one = CalcConst("1"), four = CalcConst("4");
  for (int k = 1; k <= 15; ++k) {
    // After the swap, A is the previous row and B the row being built. The first estimate was
    // placed in hb, so it becomes A here.
    std::swap(ha, hb);
    DivBy(&h, "2");
    if (!DerivCentralDifference(xr, &h, &d, pos, tok, area)) {
      *out = d;
      return FreeRows(rows, 0);
    }
    BcdReal *A = ArrElems(ha), *B = ArrElems(hb);
    B[0] = d.re;
    BcdReal p4 = one;
    // Richardson extrapolation for an error in even powers of h: B[j] = B[j-1] + (B[j-1] - A[j-1])
    // / (4^j - 1). For j = 1 this gives (4 B0 - A0) / 3.
    for (int j = 1; j <= k; ++j) {
      RealMul(&p4, &four, &p4);
      BcdReal diff, den, q;
      RealSub(&B[j - 1], &A[j - 1], &diff);
      RealSub(&p4, &one, &den);
      RealDiv(&diff, &den, &q);
      RealAdd(&B[j - 1], &q, &B[j]);
    }
    if (ValErrorCode(&B[k]) != 0) {
      ValFromError(ValErrorCode(&B[k]), out);
      return FreeRows(rows, 0);
    }
    // Compares the new diagonal entry with the previous row's. On success, returns Rounded's
    // answer, which fails only for an error value.
    if (DerivConverged(&B[k], &A[k - 1], tolerance)) return FreeRows(rows, Rounded(&B[k], out));
    BcdReal ab;
    RealAbs(&B[k], &ab);
    // A diagonal entry below 1E-10 in size ends with success and out cleared.
    if (RealIsLess(&ab, &small) == 1) {
      std::memset(out, 0, sizeof *out);
      return FreeRows(rows, 1);
    }
  }
  ValFromError(kErrTimeOut, out);
  return FreeRows(rows, 0);
}

int NumericSecondDerivative(const Value *x, BcdReal *tolerance, Value *out, TokPos pos, const EvalCell *tok,
                            EvalStackArea *area) {
  const BcdReal *xr = &x->re;
  if (IsMinusOne(tolerance)) {
    BcdReal h = Scaled(xr, "1E-2");
    Value d;
    if (!DerivSecondDifference(xr, &h, &d, pos, tok, area)) {
      *out = d;
      return 0;
    }
    return Rounded(&d.re, out);
  }
  if (CalcIsZero(tolerance)) *tolerance = CalcConst("1E-10");
  Rows rows;
  if (!TakeRows(&rows, 21)) {
    ValFromError(kErrMemory, out);
    return 0;
  }
  // The start step is 0.1, or 0.1 x 10^e with x's sign. The scaled step is used when x's exponent
  // is 2 or more (x = 250 gives h = 10, then adjusted) or below -4 (not adjusted).
  BcdReal h = CalcConst("0.1");
  Value d;
  if (!CalcIsZero(xr)) {
    const int e = RealDecimalExponent(xr);
    if (e >= 2) {
      h = Scaled(xr, "0.1");
      if (!DerivStepAdjust(xr, &h, &d, pos, tok, area)) {
        *out = d;
        return FreeRows(rows, 0);
      }
    } else if (e < -4) {
      h = Scaled(xr, "0.1");
    }
  }
  if (!DerivSecondDifference(xr, &h, &d, pos, tok, area)) {
    *out = d;
    return FreeRows(rows, 0);
  }
  // A zero first estimate ends at once with success and out cleared, before the table is built.
  if (CalcIsZero(&d.re)) {
    std::memset(out, 0, sizeof *out);
    return FreeRows(rows, 1);
  }
  BcdReal prev = d.re;
  MemHandle ha = rows.a, hb = rows.b;
  ArrElems(hb)[0] = d.re;
  const BcdReal shrink = CalcConst("0.9"), one = CalcConst("1");
  for (int k = 1; k <= 20; ++k) {
    std::swap(ha, hb);
    // h shrinks by a factor of 0.9 each step, at most 20 times; rows of 21 reals hold columns 0 to
    // 20.
    RealMul(&h, &shrink, &h);
    if (!DerivSecondDifference(xr, &h, &d, pos, tok, area)) {
      *out = d;
      return FreeRows(rows, 0);
    }
    BcdReal *A = ArrElems(ha), *B = ArrElems(hb);
    B[0] = d.re;
    // The recurrence of Wynn's epsilon algorithm, B[j] = A[j-2] + 1 / (B[j-1] - A[j-1]), with a
    // zero column before column 0. A difference of exactly 0 gives 0 instead of dividing.
    for (int j = 1; j <= k; ++j) {
      BcdReal diff, e;
      RealSub(&B[j - 1], &A[j - 1], &diff);
      if (CalcIsZero(&diff)) RealSetZero(&e);
      else RealDiv(&one, &diff, &e);
      if (j == 1) B[j] = e;
      else RealAdd(&A[j - 2], &e, &B[j]);
    }
    if (ValErrorCode(&B[k]) != 0) {
      ValFromError(ValErrorCode(&B[k]), out);
      return FreeRows(rows, 0);
    }
    // Only even columns estimate the limit, so convergence is checked at k = 2, 4, ... against the
    // last even-column estimate; at k = 2 that is the first estimate.
    if (k >= 2 && k % 2 == 0) {
      if (DerivConverged(&B[k], &prev, tolerance)) return FreeRows(rows, Rounded(&B[k], out));
      prev = B[k];
    }
  }
  ValFromError(kErrTimeOut, out);
  return FreeRows(rows, 0);
}
