// Extremum search by scanning and refining.
#include "numeric/extremum.h"

#include <cstring>

#include "kernel/keyqueue.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/value.h"
#include "numeric/calc_point.h"
#include "ui/errcode.h"

namespace {

// The flags passed to CalcEvalAt for every point after the first; NumericExtremum evaluates the
// lower bound once with kCalcPointFlags before any of these.
constexpr u32 kLaterFlags = 0x0104;  // the points after the first

int FailBoth(Value *outX, Value *outY, const Value &err) {
  *outX = err;
  *outY = err;
  return 0;
}

int FailBoth(Value *outX, Value *outY, u8 code) {
  Value e;
  ValFromError(code, &e);
  return FailBoth(outX, outY, e);
}

// State that Visit carries across the whole search: the expression, the direction, the bound that
// caps x, and the best point so far.
struct Search {
  CalcExpr expr;
  int isMax;
  BcdReal upper;
  BcdReal xBest, yBest;
};

// Evaluates at x (replaced by upper above it) and keeps the better point;
// the last of equal values wins. 1, or 0 with the error in err.
int Visit(Search &s, BcdReal x, Value *err) {
  if (RealIsGreater(&x, &s.upper) == 1) x = s.upper;
  Value y;
  if (!CalcEvalAt(&s.expr, &x, kLaterFlags, &y)) {
    *err = y;
    return 0;
  }
  // Comparing with >= for a maximum and <= for a minimum lets a tie replace the best point. A
  // negative result means the comparison failed, and that is reported as kErrMa.
  const int better = s.isMax ? RealIsGreaterEqual(&y.re, &s.yBest) : RealIsLessEqual(&y.re, &s.yBest);
  if (better < 0) {
    ValFromError(kErrMa, err);
    return 0;
  }
  if (better == 1) {
    s.xBest = x;
    s.yBest = y.re;
  }
  // The break key is polled after each evaluation, so a long scan can be stopped between points.
  if (KeyBreakPoll() != 0) {
    ValFromError(kErrBreak, err);
    return 0;
  }
  return 1;
}

// base + i·h, where i is negative on the left side of a refinement; for example base 2, i = -3, h
// = 0.1 gives 1.7.
BcdReal AddTimes(const BcdReal &base, int i, const BcdReal &h) {
  BcdReal bi, t, r;
  NumFromInt32(i, RealSetZero(&bi));
  RealMul(&bi, &h, &t);
  RealAdd(&base, &t, &r);
  return r;
}

}  // namespace

int NumericExtremum(const Value *lower, const Value *upper, const BcdReal *precision, Value *outX, Value *outY,
                    TokPos pos, const EvalCell *tok, EvalStackArea *area, int isMax) {
  if (RealIsEqual(&lower->re, &upper->re) != 0) return FailBoth(outX, outY, kErrMa);
  const int digits = RealToSmallCount(precision);
  // The precision is a count of rounds: round 1 is the coarse scan, and each further round up to
  // `digits` refines tenfold.
  if (digits < 1 || digits > 9) return FailBoth(outX, outY, kErrArgument);
  Search s;
  s.expr = CalcExpr{pos, *tok, area, 'X'};
  s.isMax = isMax;
  s.upper = upper->re;
  // The coarse step: the power of ten of (upper - lower) / 100.
  BcdReal width, h, hundred = CalcConst("100"), one;
  RealSub(&upper->re, &lower->re, &width);
  RealDiv(&width, &hundred, &h);
  if (ValErrorCode(&h) != 0) return FailBoth(outX, outY, kErrMa);
  RealSetOne(&one);
  // h becomes 1 scaled to the exponent of width/100. For example, bounds 0 and 5 give 0.05 and
  // then h = 0.01, so n = 500, count = 501, and the last point, 5.01, is capped to 5 by Visit.
  RealScale10(&one, &h, RealExponent(&h));
  BcdReal n, n1;
  RealDiv(&width, &h, &n);
  RealAdd(&n, &one, &n1);
  const BcdReal limit = CalcConst("32767");
  BcdReal an1;
  RealAbs(&n1, &an1);
  // The point count must fit in an int and at most 32767 points are scanned; an error in n1 is
  // refused the same way.
  if (ValErrorCode(&n1) != 0 || RealIsGreater(&an1, &limit) != 0) return FailBoth(outX, outY, kErrArgument);
  const int count = NumToInt32(&n1);
  Value y0;
  if (!CalcEvalAt(&s.expr, &lower->re, kCalcPointFlags, &y0)) return FailBoth(outX, outY, y0);
  s.xBest = lower->re;
  s.yBest = y0.re;
  Value err;
  for (int i = 0; i <= count; ++i)
    if (!Visit(s, AddTimes(lower->re, i, h), &err)) return FailBoth(outX, outY, err);
  const BcdReal ten = CalcConst("10");
  for (int r = 2; r <= digits; ++r) {
    RealDiv(&h, &ten, &h);
    const BcdReal centre = s.xBest;
    // When the best point sits on a bound, the refinement steps only inward. Points below lower
    // are not capped the way points above upper are, so this keeps them inside the interval.
    const int from = RealIsEqual(&centre, &lower->re) == 1 ? 0 : -10;
    const int to = RealIsEqual(&centre, &upper->re) == 1 ? 0 : 10;
    // Each round scans ±10 of the new step around the best point, which covers one old step on
    // each side.
    for (int i = from; i <= to; ++i)
      if (!Visit(s, AddTimes(centre, i, h), &err)) return FailBoth(outX, outY, err);
  }
  if (ValErrorCode(&s.xBest) != 0 || ValErrorCode(&s.yBest) != 0) return FailBoth(outX, outY, kErrMa);
  // The outputs are zeroed first so that every field except re, imaginary part included, is zero.
  std::memset(outX, 0, sizeof *outX);
  std::memset(outY, 0, sizeof *outY);
  outX->re = s.xBest;
  outY->re = s.yBest;
  return 1;
}
