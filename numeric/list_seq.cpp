// Seq( and Sigma(.
#include "numeric/list_seq.h"

#include <cstring>

#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "number/frac.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/valop.h"
#include "number/value.h"
#include "numeric/array.h"
#include "numeric/list_stats.h"
#include "ui/sysvar.h"

namespace {

// Passed unchanged as the flags of every EvalExpr call made by EvalAt.
constexpr u32 kSeqFlags = 260;  // a scalar, the calculus marker pushed

// Writes the error code into out and returns 0, so a caller can fail with a single return
// statement.
int Fail(Value *out, u8 code) {
  ValMakeError(code, out);
  return 0;
}

// The expression at the saved position with the variable set to x: 1 with
// the normalised value in r, or 0 with the error in r.
int EvalAt(const Value &x, TokPos pos, const EvalCell *tok, EvalStackArea *area, u8 var, Value *r) {
  // The variable is stored before each evaluation, so the expression reads the current x; nothing
  // here restores its earlier value.
  SysStoreVariable(var, &x);
  // EvalExpr works on these copies, so the caller's saved position and token cell stay unchanged
  // for the next value of x.
  TokPos p = pos;
  EvalCell t = *tok;
  Value v;
  std::memset(&v, 0, sizeof v);
  if (!EvalExpr(&p, &t, &v, area, kSeqFlags)) {
    *r = v;
    return 0;
  }
  ValNormalize(&v, r);
  return ValErrorCode(r) == 0 ? 1 : 0;
}

}  // namespace

int ListSeqCheckStep(Value *out, const Value *start, const Value *end, const Value *step) {
  if (ValIsComplex(start) == 1 || ValIsComplex(end) == 1 || ValIsComplex(step) == 1) return Fail(out, kErrMa);
  BcdReal zero;
  RealSetZero(&zero);
  // Each comparison returns a negative value when the bounds cannot be compared, and that becomes
  // Argument ERROR rather than Ma ERROR.
  const int lt = RealIsLess(&start->re, &end->re), gt = RealIsGreater(&start->re, &end->re);
  if (lt < 0 || gt < 0) return Fail(out, kErrArgument);
  int ok;
  // The step must move from start toward end: above 0 for 1 to 5, below 0 for 5 to 1, and anything
  // but 0 for equal bounds. A step of -1 from 1 to 5 gives Ma ERROR.
  if (lt == 1) ok = RealIsGreater(&step->re, &zero);
  else if (gt == 1) ok = RealIsLess(&step->re, &zero);
  else ok = RealIsNotEqual(&step->re, &zero);
  if (ok < 0) return Fail(out, kErrArgument);
  return ok == 1 ? 1 : Fail(out, kErrMa);
}

int ListSequence(Value *out, const Value *start, const Value *end, const Value *step, TokPos pos,
                 const EvalCell *tok, EvalStackArea *area, u8 var) {
  if (!ListSeqCheckStep(out, start, end, step)) return 0;
  // count = (end - start) / step + 1, fractions as decimals.
  Value d, q, one, count;
  ValSubMaru(end, start, &d, 1);
  ValDiv(&d, step, &q, 1);
  ArrInt(1, &one);
  ValAdd(&q, &one, &count, 1);
  ValFracToDecimal(&count, &count);
  if (ValErrorCode(&count) != 0) {
    *out = count;
    return 0;
  }
  BcdReal max;
  NumFromInt32(kValListMax, RealSetZero(&max));
  // The count is tested against the list limit before it is converted to 16 bits and before any
  // memory is taken.
  if (RealIsGreater(&count.re, &max) == 1) return Fail(out, kErrDimension);
  const i32 k = NumToInt16(&count.re);
  if (k <= 0) return Fail(out, kErrArgument);
  // Each element takes 12 bytes. Every failure path below frees the block; on success it becomes
  // the list's storage.
  const MemHandle h = MemAlloc(static_cast<u32>(k) * 12);
  if (h == 0) return Fail(out, kErrMemory);
  for (i32 i = 0; i < k; ++i) {
    // x = start + i * step, from i rather than by repeated addition.
    Value iv, p, x, xs, r;
    ArrInt(i, &iv);
    ValMul(&iv, step, &p, 1);
    ValAdd(start, &p, &xs, 1);
    ValNormalize(&xs, &x);
    if (ValErrorCode(&x) != 0) {
      MemFree(h);
      *out = x;
      return 0;
    }
    if (!EvalAt(x, pos, tok, area, var, &r)) {
      MemFree(h);
      *out = r;
      return 0;
    }
    // Only real parts are stored, so one complex value stops the whole sequence.
    if (ValIsComplex(&r) == 1) {
      MemFree(h);
      return Fail(out, kErrComplexList);
    }
    ArrElems(h)[i] = r.re;
    if (KeyBreakPoll() != 0) {
      MemFree(h);
      return Fail(out, kErrBreak);
    }
  }
  // The handle now belongs to the list in out, so it is not freed here.
  ArrSetList(out, false, static_cast<u16>(k), h);
  return 1;
}

int NumericSumSequence(const Value *start, const Value *end, const Value *step, Value *out, TokPos pos,
                       const EvalCell *tok, EvalStackArea *area, u8 var) {
  if (!ListFreqIsWhole(&start->re) || !ListFreqIsWhole(&end->re)) return Fail(out, kErrMa);
  BcdReal zero;
  RealSetZero(&zero);
  // RealIsLess also returns nonzero when the comparison fails, so that case is refused too. A step
  // of 0 passes here and is caught below.
  if (ValIsComplex(step) == 1 || RealIsLess(&step->re, &zero) != 0) return Fail(out, kErrArgument);
  if (RealIsGreater(&start->re, &end->re) != 0) return Fail(out, kErrMa);
  // A step too small to change the difference (0 included) never ends.
  Value d, ds;
  ValSubMaru(end, start, &d, 0);
  ValSubMaru(&d, step, &ds, 0);
  // With a step of 0, ds equals d, and Ma ERROR follows at once instead of an endless loop.
  if (RealIsEqual(&ds.re, &d.re) != 0) return Fail(out, kErrMa);
  Value x = *start, s;
  ArrInt(0, &s);
  for (;;) {
    Value r, t;
    if (!EvalAt(x, pos, tok, area, var, &r)) {
      *out = r;
      return 0;
    }
    ValAdd(&s, &r, &t, 1);
    ValNormalize(&t, &s);
    if (ValErrorCode(&s) != 0) {
      *out = s;
      return 0;
    }
    Value next;
    ValAdd(&x, step, &next, 0);
    const int same = RealIsEqual(&next.re, &x.re), past = RealIsGreater(&next.re, &end->re);
    // If adding the step leaves x unchanged, the loop could never end, so it fails with Ma ERROR.
    if (same != 0) return Fail(out, kErrMa);
    if (past < 0) return Fail(out, kErrMa);
    // End is included when it is reached exactly: 1 to 3 step 1 evaluates at 1, 2 and 3, then next
    // is 4 and the loop stops.
    if (past == 1) break;
    x = next;
  }
  *out = s;
  return 1;
}
