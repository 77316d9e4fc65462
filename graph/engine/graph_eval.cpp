// Graph entries evaluated at one value of their variable: Y=, parametric
// and polar formulas, list-valued entries element by element, and the T
// range an entry is drawn over, with the errors that only leave a point
// missing.
#include "graph/engine/graph_eval.h"

#include <cstring>

#include "eval/eval.h"
#include "eval/eval_lists.h"
#include "graph/engine/graph_scan.h"
#include "kernel/keyqueue.h"
#include "number/realop.h"
#include "number/value.h"
#include "ui/errcode.h"
#include "ui/setup.h"
#include "ui/sysvar.h"

namespace {

constexpr u8 kGraphVarBits = 0x1F;
constexpr u8 kVarX = 'X';
constexpr u8 kVarY = 'Y';
constexpr u8 kVarT = 'T';

// Builds a zeroed Value holding v as its real part, so the stored variable carries no leftover
// bytes from the stack.
void StoreReal(u8 var, const BcdReal *v) {
  Value value;
  std::memset(&value, 0, sizeof value);
  value.re = *v;
  SysStoreVariable(var, &value);
}

// The bit to raise in the kSetupGraphVars byte for an evaluation: item mode always gives 2;
// otherwise the mode's second byte 0..4 picks 1, 2, 4, 8 or 8 and any larger value gives 2; list
// mode adds 0x10. Example: second byte 2 in list mode gives 4 | 0x10 = 0x14. Every result lies
// within kGraphVarBits, so clearing those bits afterwards removes it.
u8 GraphVariableBits(u32 mode) {
  if ((mode & 0xFF) == kGraphModeItem) return 2;
  static const u8 kBits[5] = {1, 2, 4, 8, 8};
  const u32 hi = (mode >> 8) & 0xFF;
  u8 bits = hi < 5 ? kBits[hi] : 2;
  if ((mode & 0xFF) == kGraphModeList) bits |= 0x10;
  return bits;
}

// Declared ahead because GraphEvalExpr, defined outside this namespace, calls it before its
// definition.
u32 EvalExprEnd(TokPos *pos, Value *result, u32 mode, u8 *endToken);

// These three error codes only leave a point missing. EvalExprEnd and PlotError report them as
// success, and the value keeps the error for the caller to see.
bool IsMissingPoint(u8 code) { return code == 3 || code == 17 || code == 29; }

// The error of a picked list element that ends the plot (a missing point's
// error does not).
u32 PlotError(const BcdReal *v) {
  const u8 code = RealErrorCode(v);
  return (code == 0 || IsMissingPoint(code)) ? 0 : code;
}

// Evaluates one formula of an entry: a list-valued entry with the list mode
// and element n taken; *count receives the list's element count (0 when the
// result was no list).
u32 EvalPart(TokPos *pos, const GraphEntry *e, u32 mode, i32 n, BcdReal *out, u32 *count) {
  Value result;
  std::memset(&result, 0, sizeof result);
  *count = 0;
  if (e->type & kGraphTypeListValued) {
    // The list index is set before evaluating, so element n is the one the list-mode evaluation
    // substitutes.
    EvalSetListSubstIndex(static_cast<u16>(n));
    const u32 code = GraphEvalExpr(pos, &result, mode | kGraphModeList);
    // On a failed evaluation the raw result is passed out, so the caller receives its error value
    // along with the code.
    if (code) {
      *out = result.re;
      return code;
    }
    Value element;
    *count = GraphPickListElement(&result, &element, n);
    *out = element.re;
    return PlotError(out);
  }
  const u32 code = GraphEvalExpr(pos, &result, mode);
  *out = result.re;
  return code;
}

// Sets the coefficient letter of a value-list entry to its value n.
u32 SetCoefficient(const GraphEntry *e, i32 n) {
  // The value list follows the formula as ", [" letter "=" v1 "," v2 ... The letter byte pos[2] is
  // not checked, and the value goes to e->letter.
  TokPos pos = e->text;
  i32 size = 0;
  if (const u32 code = GraphSkipFormula(e, &pos, &size)) return code;
  // ", [" letter "="
  if (pos[0] != ',' || pos[1] != '[' || pos[3] != '=') return kErrSyntax;
  pos += 4;
  // Skips values 1..n-1; each skipped value must end just after a comma. Example: n = 3 prescans
  // two values, and a list with only two values fails here with kErrSyntax.
  for (i32 k = 1; k < n; ++k) {
    if (const u32 code = GraphPreScan(&pos, &size)) return code;
    if (pos[-1] != ',') return kErrSyntax;
  }
  BcdReal v;
  if (const u32 code = GraphEvalItem(&pos, &v)) return code;
  StoreReal(e->letter, &v);
  return 0;
}

// The position after the first 0xF6 of a parametric pair (two-byte tokens
// stepped whole, Xmin's zero second byte too), or the end of the text.
TokPos SecondHalf(TokPos p) {
  // TokLenAt steps whole tokens, so a zero second byte inside a two-byte token is never taken for
  // the terminating zero.
  while (*p != 0) {
    if (*p == kTokFnSeparator) return p + 1;
    p += TokLenAt(p);
  }
  return p;
}

u32 BreakPending(BcdReal *out) {
  // Arms the break check and polls it at once. On a pending break, out holds the Break error and
  // the function returns 1, not an error code.
  KeyBreakArm();
  if (KeyBreakPoll()) {
    RealMakeError(kErrBreak, out);
    return 1;
  }
  return 0;
}

// Shared by GraphEvalFunc and GraphEvalFuncNext; first decides whether a value-list coefficient is
// stored. An entry by X stores v in X and its result in Y. Any other entry stores v in Y and its
// result in X, as an X= curve evaluated at each row's y needs. On every failure out holds the
// error value.
u32 EvalFunc(const BcdReal *v, BcdReal *out, GraphContext *ctx, i32 idx, i32 n, bool first) {
  const GraphEntry *e = &ctx->entries[idx];
  const bool byX = (e->type & kGraphTypeX) != 0;
  const u8 var = byX ? kVarX : kVarY;
  u32 mode = byX ? kGraphModeX : kGraphModeConst;
  StoreReal(var, v);
  if (e->type & kGraphTypeBuiltin) {
    if (BreakPending(out)) return 1;
    // A builtin entry without a function pointer fails with kErrSystem instead of being called.
    if (e->builtin == nullptr) {
      RealMakeError(kErrSystem, out);
      return kErrSystem;
    }
    if (const u32 code = e->builtin(v, out, ctx, idx)) {
      RealMakeError(static_cast<u8>(code), out);
      return code;
    }
  } else {
    // Polar entries that reach here are evaluated in X mode with v also stored in X.
    if (e->type & kGraphTypePolar) {
      mode = kGraphModeX;
      StoreReal(kVarX, v);
    }
    // The coefficient is stored only on the first evaluation of a curve; later calls rely on the
    // letter still holding value n.
    if (first && (e->type & kGraphTypeValueList)) {
      if (const u32 code = SetCoefficient(e, n)) {
        RealMakeError(static_cast<u8>(code), out);
        return code;
      }
    }
    TokPos pos = e->text;
    u32 count = 0;
    if (const u32 code = EvalPart(&pos, e, mode, n, out, &count)) {
      RealMakeError(static_cast<u8>(code), out);
      return code;
    }
  }
  // The result goes to the opposite variable, so after the call X and Y hold the point just
  // computed.
  StoreReal(byX ? kVarY : kVarX, out);
  return 0;
}

// A parametric pair stores t in T and yields x and y. A polar entry stores t in theta, yields r,
// and converts r to x and y. Every failure copies the error value of x into y and r.
u32 EvalParam(const BcdReal *t, BcdReal *x, BcdReal *y, BcdReal *r, GraphContext *ctx, i32 idx, i32 n, bool first) {
  const GraphEntry *e = &ctx->entries[idx];
  const bool pair = (e->type & kGraphTypeParam) != 0;
  StoreReal(pair ? kVarT : kTokTheta, t);
  BcdReal result;
  RealSetZero(&result);
  u32 code = 0;
  if (e->type & kGraphTypeBuiltin) {
    if (BreakPending(x)) {
      *y = *r = *x;
      return 1;
    }
    // A builtin pair writes x and y itself; a polar builtin writes r into result, which is
    // converted below.
    if (pair) {
      code = e->builtinParam ? e->builtinParam(t, x, y, ctx, idx) : kErrSystem;
    } else {
      code = e->builtin ? e->builtin(t, &result, ctx, idx) : kErrSystem;
    }
  } else {
    if (first && (e->type & kGraphTypeValueList)) code = SetCoefficient(e, n);
    if (code == 0 && pair) {
      TokPos pos = e->text;
      u32 nx = 0;
      u32 ny = 0;
      // The X half is read from the start of the text. The Y half starts after the first separator
      // and uses bracket mode for entries flagged kGraphTypeBracket.
      code = EvalPart(&pos, e, kGraphModeT, n, x, &nx);
      if (code == 0) {
        pos = SecondHalf(e->text);
        code = EvalPart(&pos, e, (e->type & kGraphTypeBracket) ? kGraphModeTBracket : kGraphModeT, n, y, &ny);
      }
      // List-valued halves with different element counts put Dimension errors in x and y but
      // return 0, so the plot goes on with that point off.
      if (code == 0 && nx != ny) {
        RealMakeError(kErrDimension, x);
        RealMakeError(kErrDimension, y);
        return 0;
      }
    } else if (code == 0) {
      TokPos pos = e->text;
      u32 count = 0;
      code = EvalPart(&pos, e, kGraphModeTheta, n, &result, &count);
    }
  }
  if (code) {
    RealMakeError(static_cast<u8>(code), x);
    *y = *r = *x;
    return code;
  }
  // Only polar results need conversion; r is also stored as the variable r, and the context's
  // angle unit applies.
  if (!pair) {
    *r = result;
    StoreReal(kTokVarR, r);
    GraphPolarToRect(r, t, x, y, GraphAngleUnit(ctx));
  }
  StoreReal(kVarX, x);
  StoreReal(kVarY, y);
  return 0;
}

// Lower and upper bound of the T range an entry is drawn over.
u32 TBounds(GraphContext *ctx, i32 idx, BcdReal *lo, BcdReal *hi) {
  // Ranged entries read their bounds from the text after the formula. Otherwise Tmin and Tmax are
  // swapped when the pitch is negative, so lo is always the first bound in rising order. Example:
  // Tmin 10, Tmax 0, pitch -1 gives lo 0, hi 10.
  const GraphEntry *e = &ctx->entries[idx];
  if (e->type & kGraphTypeRanged) {
    if (const u32 code = GraphEntryText(0, ctx->entries, idx, lo)) return code;
    return GraphEntryText(1, ctx->entries, idx, hi);
  }
  BcdReal zero;
  if (RealCompare(kRealCmpLt, &ctx->view.tpitch, RealSetZero(&zero)) == 1) {
    *lo = ctx->view.tmax;
    *hi = ctx->view.tmin;
  } else {
    *lo = ctx->view.tmin;
    *hi = ctx->view.tmax;
  }
  return 0;
}

}  // namespace

// The public entry point; the end token EvalExprEnd reports is dropped.
u32 GraphEvalExpr(TokPos *pos, Value *result, u32 mode) {
  u8 end = 0;
  return EvalExprEnd(pos, result, mode, &end);
}

namespace {

// Evaluates one argument with the graph variable bits raised for the call only. It then requires
// the evaluation to stop at a token the mode allows. Missing-point errors return 0 with the error
// left in the result.
u32 EvalExprEnd(TokPos *pos, Value *result, u32 mode, u8 *endToken) {
  const u8 bits = GraphVariableBits(mode);
  const u32 hi = (mode >> 8) & 0xFF;
  const u32 lo = mode & 0xFF;
  // An open bracket is allowed only when the mode's second byte is 4 and the mode is not item
  // mode.
  const u32 flags = kEvalWhole | (hi == 4 && lo != kGraphModeItem ? u32{kEvalOpenBracket} : 0u);
  SetupSetByte(kSetupGraphVars, static_cast<u8>(SetupGetByte(kSetupGraphVars) | bits));
  EvalCell tok;
  std::memset(&tok, 0, sizeof tok);
  const u32 ok = EvalArgument(pos, &tok, result, 1, flags);
  // The bits are cleared on every path after the evaluation, so no later evaluation sees them
  // raised.
  SetupSetByte(kSetupGraphVars, static_cast<u8>(SetupGetByte(kSetupGraphVars) & ~kGraphVarBits));
  if (!ok) {
    const u8 code = RealErrorCode(&result->re);
    if (IsMissingPoint(code)) return 0;
    return static_cast<u32>(EvalFailureCode(result));
  }
  // An array result is accepted only in list mode with first byte 0x20; any other array is a
  // syntax error.
  if (EvalIsArrayCell(result)) {
    const bool realList = lo == kGraphModeList && result->re.b[0] == 0x20;
    if (!realList) {
      EvalRaiseError(kErrSyntax, result);
      return kErrSyntax;
    }
  }
  const u8 end = TokByte0(&tok);
  *endToken = end;
  // The end may be the text end, a comma, ']' in item mode, or the pair separator when both bits
  // 0x300 are set in the mode. Example: a mode whose second byte is 3 lets the X half of a pair
  // stop at the separator.
  const bool endOk = end == kTokEnd || end == ',' || (lo == kGraphModeItem && end == ']') ||
                     ((mode & 0x300) == 0x300 && end == kTokFnSeparator);
  if (!endOk) {
    EvalRaiseError(kErrSyntax, result);
    return kErrSyntax;
  }
  // A non-array real with bit 7 of its first byte set but no error code is replaced by the Ma
  // error value.
  if ((result->re.b[0] & 0x80) && RealErrorCode(&result->re) == 0 && !EvalIsArrayCell(result)) {
    ValFromError(kErrMa, result);
  }
  return 0;
}

}  // namespace

// Evaluates in item mode. Besides the evaluator's own code, it returns the error held in the
// value, so missing-point codes that EvalExprEnd passes as 0 are reported here.
u32 GraphEvalItemEnd(TokPos *pos, BcdReal *out, u8 *end) {
  Value v;
  std::memset(&v, 0, sizeof v);
  const u32 code = EvalExprEnd(pos, &v, kGraphModeItem, end);
  *out = v.re;
  if (code) return code;
  return RealErrorCode(out);
}

u32 GraphEvalItem(TokPos *pos, BcdReal *out) {
  u8 end = 0;
  return GraphEvalItemEnd(pos, out, &end);
}

// Arms the break check and stores the value-list coefficient; GraphEvalFuncNext does neither, for
// the later points of the same curve.
u32 GraphEvalFunc(const BcdReal *v, BcdReal *out, GraphContext *ctx, i32 idx, i32 n) {
  KeyBreakArm();
  return EvalFunc(v, out, ctx, idx, n, true);
}

u32 GraphEvalFuncNext(const BcdReal *v, BcdReal *out, GraphContext *ctx, i32 idx, i32 n) {
  return EvalFunc(v, out, ctx, idx, n, false);
}

u32 GraphEvalParam(const BcdReal *t, BcdReal *x, BcdReal *y, BcdReal *r, GraphContext *ctx, i32 idx, i32 n) {
  KeyBreakArm();
  return EvalParam(t, x, y, r, ctx, idx, n, true);
}

u32 GraphEvalParamNext(const BcdReal *t, BcdReal *x, BcdReal *y, BcdReal *r, GraphContext *ctx, i32 idx, i32 n) {
  return EvalParam(t, x, y, r, ctx, idx, n, false);
}

// Unlike EvalParam, this stores the coefficient on every call, returns only r and leaves X and Y
// unset; a null builtin gives code 23.
u32 GraphEvalPolar(const BcdReal *theta, BcdReal *r, GraphContext *ctx, i32 idx, i32 n) {
  const GraphEntry *e = &ctx->entries[idx];
  StoreReal(kTokTheta, theta);
  u32 code = 0;
  if (e->type & kGraphTypeBuiltin) {
    if (BreakPending(r)) return 1;
    code = e->builtin ? e->builtin(theta, r, ctx, idx) : 23;
  } else {
    if (e->type & kGraphTypeValueList) code = SetCoefficient(e, n);
    if (code == 0) {
      TokPos pos = e->text;
      u32 count = 0;
      code = EvalPart(&pos, e, kGraphModeTheta, n, r, &count);
    }
  }
  if (code) {
    RealMakeError(static_cast<u8>(code), r);
    return code;
  }
  StoreReal(kTokVarR, r);
  return 0;
}

u32 GraphPickListElement(Value *v, Value *out, i32 n) {
  // A non-array, or an array whose bits 0x70 in the first byte are not 0x20, is copied through and
  // counts as 0 elements.
  if (!EvalIsArrayCell(v) || (v->re.b[0] & 0x70) != 0x20) {
    *out = *v;
    return 0;
  }
  u16 count = 0;
  std::memcpy(&count, &v->re.b[2], 2);
  std::memset(out, 0, sizeof *out);
  // Outside the list the reader leaves out alone: Dimension ERROR here.
  if (!EvalGetListElement(n < 0 ? 0u : static_cast<u32>(n), v, out) && ValErrorCode(out) == 0) EvalErrDimension(out);
  // The list cell is freed after picking, so v must not be used as a list afterwards; the count
  // was read from bytes 2-3 before that.
  EvalFreeCell(v);
  return count;
}

u32 GraphTInRange(const BcdReal *t, GraphContext *ctx, i32 idx) {
  BcdReal lo, hi;
  // A failure to read the bounds also counts as out of range (12288, the code the plot drivers
  // name kOutOfRange).
  if (TBounds(ctx, idx, &lo, &hi)) return 12288;
  if (RealCompare(kRealCmpLt, t, &lo) != 0 || RealCompare(kRealCmpGt, t, &hi) != 0) return 12288;
  return 0;
}

// Used by the simultaneous T plot. The range is widened by half a pitch at each end, and the top
// is exclusive. Example: bounds 0 and 10, pitch 0.5 accept -0.25 <= t < 10.25.
u32 GraphTInRangeSimul(const BcdReal *t, GraphContext *ctx, i32 idx) {
  GraphEntry *e = &ctx->entries[idx];
  const u8 single = kGraphRangeSingle | kGraphRangeDone;
  // A ranged single-point entry already drawn once is out of range for every later t.
  if ((e->type & kGraphTypeRanged) && (e->rangeState & single) == single) return 12288;
  BcdReal lo, hi, half, two;
  if (TBounds(ctx, idx, &lo, &hi)) return 12288;
  RealAbs(&ctx->view.tpitch, &half);
  RealDiv(&half, RealSetTwo(&two), &half);
  RealSub(&lo, &half, &lo);
  RealAdd(&hi, &half, &hi);
  if (RealCompare(kRealCmpLt, t, &lo) != 0 || RealCompare(kRealCmpGe, t, &hi) != 0) return 12288;
  // The first accepted t marks a single-point entry done, so this call changes the entry's state.
  if ((e->type & kGraphTypeRanged) && (e->rangeState & kGraphRangeSingle)) e->rangeState |= kGraphRangeDone;
  return 0;
}

// The text after the formula is ", [" lo "," hi "]". An empty lo gives the smallest real and an
// empty hi the largest. Example: ",[,5]" gives the smallest real for which 0 and 5 for which 1.
u32 GraphEntryText(i32 which, const GraphEntry *entries, i32 idx, BcdReal *out) {
  const GraphEntry *e = &entries[idx];
  TokPos pos = e->text;
  i32 size = 0;
  if (const u32 code = GraphSkipFormula(e, &pos, &size)) return code;
  if (pos[0] != ',' || pos[1] != '[') return kErrSyntax;
  pos += 2;
  if (which != 0) {
    // For the upper bound the lower one is stepped over: at once when empty, else by prescanning
    // it, which must stop just after a comma.
    if (*pos == ',') {
      ++pos;
    } else {
      if (const u32 code = GraphPreScan(&pos, &size)) return code;
      if (pos[-1] != ',') return kErrSyntax;
    }
    if (*pos == ']' || *pos == 0) {
      EvalSetMaxReal(out);
      return 0;
    }
    return GraphEvalItem(&pos, out);
  }
  if (*pos == ',') {
    EvalSetMinReal(out);
    return 0;
  }
  return GraphEvalItem(&pos, out);
}
