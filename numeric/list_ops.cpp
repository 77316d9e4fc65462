// Element-wise list operations: one engine walks the elements and calls the
// scalar operation on each; the engine families differ in how many parts
// (real, imaginary) the result block holds, in the checks before the walk
// and in the kind of the result.
#include "numeric/list_ops.h"

#include <cstring>

#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "number/frac.h"
#include "number/normal.h"
#include "number/realop.h"
#include "number/valop.h"
#include "number/value.h"
#include "numeric/array.h"

namespace {

// Chosen by each public entry point and read in Run to decide the checks before the walk, how many
// parts the result block gets, which angle unit reaches the elements, and the kind of the result.
enum Engine : u8 {
  kEngArith,        // parts: complex when an operand is; shrunk when no result is
  kEngPower,        // two parts whenever complex results are allowed
  kEngEquality,     // complex operands allowed; one-part real result
  kEngRealBinary,   // real operands only; one part
  kEngAnalytic,     // parts as the list
  kEngRootLog,      // pre-scan for elements below 0 (Non-Real ERROR)
  kEngAcosh,        // pre-scan for elements below 1
  kEngAtanh,        // pre-scan for absolute values above 1
  kEngIntPart,      // parts as the list, resized to the parts needed
  kEngRealUnary,    // real list only; one part
  kEngRealResult,   // complex allowed; one-part real result
  kEngKindKeeping,  // the list's own kind and block size
  kEngTrig,         // angle unit; radians for a complex list
  kEngArcTrig,      // pre-scan for absolute values above 1; radians when two-part
  kEngAngleMark,    // angle unit; real list only
};

// The fixed settings of one call of Run; each field is read-only while the walk goes on.
struct Op {
  Engine engine;
  u8 code;
  // Passed as cf to the scalar operations that take it. In Run, zero turns a pre-scan hit into an
  // error, and any nonzero value makes the power engine start with two parts.
  u32 allowComplex;
  // The angle unit handed to Element; Run replaces it with 1 for a complex list in the trig engine
  // and for a two-part arc-trig result.
  u16 angle;
  // Read only by the rounding code.
  int digits;
  bool poll;  // break key polled after every element
};

// The scalar operation of a code on one element (b unused for one operand).
void Element(const Op &op, const Value *a, const Value *b, Value *out, u16 angle) {
  const u32 cf = op.allowComplex;
  switch (op.code) {
    case kListOpAdd: ValAddMaru(a, b, out, cf); return;
    case kListOpSub: ValSubMaru(a, b, out, cf); return;
    case kListOpMul: ValMul(a, b, out, cf); return;
    case kListOpDiv: ValDiv(a, b, out, cf); return;
    case kListOpDivFrac: ValDivFrac(a, b, out, cf); return;
    case kListOpPow: ValPow(a, b, out, cf); return;
    case kListOpEq: ValEq(a, b, out, cf); return;
    case kListOpNe: ValNe(a, b, out, cf); return;
    // These eight codes read only the real parts of both operands, so b must be non-null here; any
    // imaginary part is ignored rather than refused.
    case kListOpLt: case kListOpGt: case kListOpLe: case kListOpGe:
    case kListOpNpr: case kListOpNcr: case kListOpAnd: case kListOpOr: {
      BcdReal x = a->re, y = b->re, r;
      switch (op.code) {
        case kListOpLt: RealRelLess(&x, &y, &r); break;
        case kListOpGt: RealRelGreater(&x, &y, &r); break;
        case kListOpLe: RealRelLessEqual(&x, &y, &r); break;
        case kListOpGe: RealRelGreaterEqual(&x, &y, &r); break;
        case kListOpNpr: RealNpr(&x, &y, &r); break;
        case kListOpNcr: RealNcr(&x, &y, &r); break;
        case kListOpAnd: RealLogicAnd(&x, &y, &r); break;
        default: RealLogicOr(&x, &y, &r); break;
      }
      // The imaginary part is cleared so the stored element carries no stale bits from an earlier
      // element in r.
      out->re = r;
      RealSetZero(&out->im);
      return;
    }
    case kListOpExp: ValExp(a, out, cf); return;
    case kListOpExp10: ValExp10(a, out, cf); return;
    case kListOpSinh: ValSinh(a, out); return;
    case kListOpCosh: ValCosh(a, out); return;
    case kListOpTanh: ValTanh(a, out); return;
    case kListOpAsinh: ValAsinh(a, out); return;
    case kListOpSqrt: ValSqrt(a, out, cf); return;
    case kListOpLn: ValLn(a, out, cf); return;
    case kListOpLog: ValLog(a, out, cf); return;
    case kListOpAcosh: ValAcosh(a, out); return;
    case kListOpAtanh: ValAtanh(a, out); return;
    case kListOpIntg: ValIntg(a, out); return;
    case kListOpInt: ValInt(a, out); return;
    case kListOpFrac: ValFrac(a, out); return;
    case kListOpFactorial: case kListOpNot: {
      BcdReal x = a->re, r;
      if (op.code == kListOpFactorial) RealFactorial(&x, &r);
      else RealLogicNot(&x, &r);
      out->re = r;
      RealSetZero(&out->im);
      return;
    }
    case kListOpDegrees: case kListOpRadians: case kListOpGrads: {
      BcdReal x = a->re, r;
      if (op.code == kListOpDegrees) RealFromDegrees(&x, &r, angle);
      else if (op.code == kListOpRadians) RealFromRadians(&x, &r, angle);
      else RealFromGrads(&x, &r, angle);
      out->re = r;
      RealSetZero(&out->im);
      return;
    }
    case kListOpAbs: ValAbs(a, out); return;
    case kListOpArg: ValArg(a, out, angle); return;
    case kListOpReP: ValRealPart(a, out); return;
    case kListOpImP: ValImagPart(a, out); return;
    case kListOpNeg: ValNeg(a, out); return;
    case kListOpNormalize: ValNormalize(a, out); return;
    case kListOpToFraction: ValToFraction(a, out); return;
    case kListOpToDecimal: ValFracToDecimal(a, out); return;
    case kListOpConj: ValConj(a, out); return;
    case kListOpRound: ValRound(a, out, op.digits); return;
    case kListOpSin: ValSin(a, out, angle); return;
    case kListOpCos: ValCos(a, out, angle); return;
    case kListOpTan: ValTan(a, out, angle); return;
    case kListOpAtan: ValAtan(a, out, angle); return;
    case kListOpAsin: ValAsin(a, out, angle); return;
    case kListOpAcos: ValAcos(a, out, angle); return;
    // An unknown code yields an error value in the real part; the walk in Run checks ValErrorCode
    // on every element.
    default: RealMakeError(kErrMa, &out->re); return;
  }
}

// Lists and matrices both count as arrays, so every engine works on matrices as well.
bool IsArray(const Value *v) {
  const int k = ValKind(v);
  return k == kValKindList || k == kValKindMatrix;
}

// The pre-scan of a real list: true when an element meets the engine's
// test; *bad when an element cannot be compared.
bool PreScan(Engine e, const BcdReal *el, u32 n, bool *bad) {
  BcdReal zero, one;
  RealSetZero(&zero);
  RealSetOne(&one);
  // The scan stops at the first element that either matches the test or cannot be compared. For
  // example, root/log on {4, -1, 9} returns true at -1 and never reads 9, and a bad element after
  // a hit is not seen.
  for (u32 i = 0; i < n; ++i) {
    BcdReal x = el[i];
    int t;
    if (e == kEngRootLog) {
      t = RealIsLess(&x, &zero);
    } else if (e == kEngAcosh) {
      t = RealIsLess(&x, &one);
    } else {
      BcdReal ab;
      RealAbs(&x, &ab);
      t = RealIsGreater(&ab, &one);
    }
    // A negative result from the comparison marks an element that cannot be compared.
    if (t < 0) {
      *bad = true;
      return false;
    }
    if (t == 1) return true;
  }
  return false;
}

Value *Run(const Op &op, const Value *a, const Value *b, Value *out) {
  // The operands are copied first because out may be the same Value as a or b, and writing an
  // error or the result into out must not change what the rest of Run reads.
  const Value va = *a;
  // For a unary call vb stays zeroed, and Element then receives a null second operand.
  Value vb{};
  if (b) vb = *b;
  // Callers pass at least one array; when only b is an array, its shape and count are used.
  const bool listA = IsArray(&va), listB = b && IsArray(&vb);
  const ArrInfo ia = listA ? ArrInfoOf(&va) : ArrInfo{};
  const ArrInfo ib = listB ? ArrInfoOf(&vb) : ArrInfo{};
  const bool cA = ValIsComplex(&va) == 1, cB = b && ValIsComplex(&vb) == 1;
  const Engine e = op.engine;

  // Real-only engines refuse complex operands before anything is taken.
  if ((e == kEngRealBinary && (cA || cB)) || ((e == kEngRealUnary || e == kEngAngleMark) && cA)) {
    return ValMakeError(kErrMa, out);
  }

  // Take-over: out is a list operand with a heap block, and no list operand
  // lies in main memory.
  MemHandle taken = 0, consumed = 0;
  bool takenReal = false;
  {
    // A scalar operand is classified as a heap block, so it never causes the unknown-block error
    // and never cancels the take-over.
    const u32 ka = listA ? MemClassify(ia.handle) : kArrHeapBlock;
    const u32 kb = listB ? MemClassify(ib.handle) : kArrHeapBlock;
    if (ka == kArrUnknownBlock || kb == kArrUnknownBlock) return ValMakeError(kErrMemory, out);
    if ((listA && !ArrFits(ia)) || (listB && !ArrFits(ib))) return ValMakeError(kErrMemory, out);
    // If either operand is a stored list, taken stays 0 and the result goes to a new block, while
    // consumed is still freed once the result stands.
    const bool stored = ka == kArrStoredBlock || kb == kArrStoredBlock;
    // The heap block of the operand that the output replaces belongs to the
    // operation: taken over, or freed when the operation ends.
    if (out == a && listA && ka == kArrHeapBlock) consumed = ia.handle;
    else if (b && out == b && listB && kb == kArrHeapBlock) consumed = ib.handle;
    if (!stored) {
      if (out == a && listA) {
        taken = ia.handle;
        // Records that the taken block holds one part per element, so a two-part result must first
        // grow it to n * 24 bytes.
        takenReal = !ia.complex;
      } else if (b && out == b && listB) {
        taken = ib.handle;
        takenReal = !ib.complex;
      }
    }
  }
  // For errors raised before the result block exists: the consumed operand block is freed because
  // out now holds the error instead of that list.
  auto failFree = [&](u8 code) {
    if (consumed) MemFree(consumed);
    return ValMakeError(code, out);
  };

  const bool matrix = listA ? ia.matrix : ib.matrix;
  const u16 rows = listA ? ia.rows : ib.rows, cols = listA ? ia.cols : ib.cols;
  const u32 n = listA ? ia.count : ib.count;
  // Two arrays must agree in rows and columns. For example, a 3-element list against a 4-element
  // list fails here, before any block is allocated.
  if (listA && listB && (ia.rows != ib.rows || ia.cols != ib.cols)) return failFree(kErrDimension);

  // Parts of the computation and of the result block.
  bool two = false;
  u16 angle = op.angle;
  switch (e) {
    // Real operands give a one-part block, and a complex element from them later ends in the Ma
    // error at the size check below.
    case kEngArith: two = cA || cB; break;
    // Any nonzero complex allowance reserves two parts up front. A real base and a real exponent
    // can produce a complex element, and it needs room.
    case kEngPower: two = op.allowComplex != 0 || cA || cB; break;
    case kEngEquality: case kEngRealBinary: case kEngRealResult:
    case kEngRealUnary: case kEngAngleMark: two = false; break;
    case kEngTrig:
      two = cA;
      // A complex list always reaches the scalar trig operations with unit 1, whatever the caller
      // passed.
      if (cA) angle = 1;
      break;
    case kEngRootLog: case kEngAcosh: case kEngAtanh: case kEngArcTrig: {
      two = cA;
      if (!cA) {
        bool bad = false;
        // These engines are unary, so only a's elements are pre-scanned, and only when the list is
        // real.
        const BcdReal *el = ArrElems(ia.handle);
        if (el == nullptr) return failFree(kErrMemory);
        // Arc-trig shares the atanh test of an absolute value above 1. For example, asin of {0.5,
        // 2} with no complex allowance fails with Ma; with an allowance it gets a two-part block.
        const bool hit = PreScan(e == kEngArcTrig ? kEngAtanh : e, el, n, &bad);
        if (bad) return failFree(kErrMa);
        if (hit) {
          // Only root and log report Non-Real; acosh, atanh and the arc-trig functions report Ma.
          if (op.allowComplex == 0) return failFree(e == kEngRootLog ? kErrNonReal : kErrMa);
          two = true;
        }
      }
      if (e == kEngArcTrig && two) angle = 1;
      break;
    }
    // The analytic, integer-part and kind-keeping engines start with the operand's own number of
    // parts.
    default: two = cA; break;
  }
  // These five engines always store one part, even when an operand is complex.
  const bool oneOut = e == kEngEquality || e == kEngRealResult || e == kEngRealBinary || e == kEngRealUnary ||
                      e == kEngAngleMark;
  // Each part takes 12 bytes per element. For example, a complex 5-element list under arithmetic
  // needs 5 * 12 * 2 = 120 bytes.
  const u32 blockParts = oneOut ? 1u : (two ? 2u : 1u);

  // The result block.
  MemHandle res;
  // A taken block is only grown here. A two-part block that needs one part keeps its size until
  // the final resize after the walk.
  if (taken) {
    res = taken;
    if (takenReal && blockParts == 2) {
      if (MemRealloc(res, n * 24) == 0) return failFree(kErrMemory);
    }
  } else {
    res = MemAlloc(n * 12 * blockParts);
    if (res == 0) return failFree(kErrMemory);
  }
  // The error is copied before anything is freed, because err may be r or a local that the frees
  // do not touch, and out is written last. Since res may be the consumed block, consumed is freed
  // only when it differs, so the same handle is not freed twice.
  auto failRes = [&](const Value *err) {
    const Value copy = *err;
    MemFree(res);
    if (consumed && consumed != res) MemFree(consumed);
    *out = copy;
    return out;
  };

  // The walk. Operand blocks are reached after any resize of a taken-over
  // block, and each element is read before its slot is written.
  const BcdReal *ea = listA ? ArrElems(ia.handle) : nullptr;
  const BcdReal *eb = listB ? ArrElems(ib.handle) : nullptr;
  BcdReal *er = ArrElems(res);
  bool anyComplex = false;
  // A scalar operand stays in xa or xb for every element, while an array operand is reloaded at
  // each index.
  Value xa = va, xb = vb, r;
  for (u32 i = 0; i < n; ++i) {
    if (listA) ArrGet(ea, n, ia.complex, i, &xa);
    if (listB) ArrGet(eb, n, ib.complex, i, &xb);
    Element(op, &xa, b ? &xb : nullptr, &r, angle);
    // The first element that fails ends the walk, and its error value becomes the result in out.
    if (ValErrorCode(&r) != 0) return failRes(&r);
    // The top bit of the real part's first byte is taken as the mark of a complex element.
    if (r.re.b[0] & 0x80) anyComplex = true;
    if (oneOut && (r.re.b[0] & 0x80)) {
      // A real-result engine never stores a complex element.
      r.re.b[0] &= 0x7F;
    }
    ArrPut(er, n, blockParts == 2, i, &r);
    // Polling happens only when op.poll is set, which only ArrElementwise does; a break returns
    // the Break error and frees the result block.
    if (op.poll && KeyBreakPoll() != 0) return failRes(ValMakeError(kErrBreak, &r));
  }

  // The final size and kind.
  bool complexOut;
  u32 finalParts;
  // Kind-keeping takes its kind from a and keeps the block at its size, because the resize below
  // skips this engine.
  if (e == kEngKindKeeping) {
    complexOut = cA;
    finalParts = blockParts;
  } else if (oneOut) {
    complexOut = false;
    finalParts = 1;
  } else {
    // For example, a two-part block whose results all came out real is marked real and shrunk to n
    // * 12 bytes below.
    complexOut = anyComplex;
    finalParts = anyComplex ? 2 : 1;
    if (blockParts == 1 && anyComplex) {
      // A one-part block cannot hold complex results: only engines whose
      // elements stay real get here, so this is a fault of an element.
      return failRes(ValMakeError(kErrMa, &r));
    }
  }
  // For example, n = 4 with one part wants 48 bytes.
  const u32 want = n * 12 * finalParts;
  if (MemSize(res) != want && (e != kEngKindKeeping)) {
    if (MemRealloc(res, want) == 0) {
      Value err;
      return failRes(ValMakeError(kErrMemory, &err));
    }
  }
  // The consumed operand block is freed only now, after the result stands in another block, so a
  // failure above still reaches it through failRes.
  if (consumed && consumed != res) MemFree(consumed);
  // A matrix keeps its rows and columns; a list gets its count narrowed to u16.
  if (matrix) ArrSetMatrix(out, complexOut, rows, cols, res);
  else ArrSetList(out, complexOut, static_cast<u16>(n), res);
  return out;
}

// Binary calls never poll the break key and pass angle 0 and digits 0.
Value *Bin(Engine e, u8 code, const Value *a, const Value *b, Value *out, u32 cf) {
  return Run(Op{e, code, cf, 0, 0, false}, a, b, out);
}

// Unary calls pass digits only for rounding, and pass the angle unit only where the engine uses
// it.
Value *Un(Engine e, u8 code, const Value *x, Value *out, u32 cf, u16 angle = 0, int digits = 0) {
  return Run(Op{e, code, cf, angle, digits, false}, x, nullptr, out);
}


// The engines: each binds the walk to its engine family for any operation
// code of that family.
Value *ListArithOp(u8 code, const Value *a, const Value *b, Value *out, u32 cf) {
  return Bin(kEngArith, code, a, b, out, cf);
}
Value *ListEqualityOp(u8 code, const Value *a, const Value *b, Value *out, u32 cf) {
  return Bin(kEngEquality, code, a, b, out, cf);
}
Value *ListRealBinaryOp(u8 code, const Value *a, const Value *b, Value *out, u32 cf) {
  return Bin(kEngRealBinary, code, a, b, out, cf);
}
Value *ListAnalyticOp(u8 code, const Value *x, Value *out, u32 cf) { return Un(kEngAnalytic, code, x, out, cf); }
Value *ListRootLogOp(u8 code, const Value *x, Value *out, u32 cf) { return Un(kEngRootLog, code, x, out, cf); }
Value *ListIntPartOp(u8 code, const Value *x, Value *out, u32 cf) { return Un(kEngIntPart, code, x, out, cf); }
Value *ListRealUnaryOp(u8 code, const Value *x, Value *out, u32 cf) { return Un(kEngRealUnary, code, x, out, cf); }
Value *ListRealResultOp(u8 code, const Value *x, Value *out, u32 cf, u16 angle) {
  return Un(kEngRealResult, code, x, out, cf, angle);
}
Value *ListKindKeepingOp(u8 code, const Value *x, Value *out, u32 cf, int digits = 0) {
  return Un(kEngKindKeeping, code, x, out, cf, 0, digits);
}
Value *ListTrigOp(u8 code, const Value *x, Value *out, u32 cf, u16 angle) {
  return Un(kEngTrig, code, x, out, cf, angle);
}
Value *ListArcTrigOp(u8 code, const Value *x, Value *out, u32 cf, u16 angle) {
  return Un(kEngArcTrig, code, x, out, cf, angle);
}
Value *ListAngleMarkOp(u8 code, const Value *x, Value *out, u32 cf, u16 angle) {
  return Un(kEngAngleMark, code, x, out, cf, angle);
}

}  // namespace

// Unlike the list entry points, this path always passes angle 1 and lets the caller enable break
// polling. Any family value it does not recognise is treated as kind-keeping.
Value *ArrElementwise(u8 family, u8 code, const Value *a, const Value *b, Value *out, u32 allowComplex, int digits,
                      bool pollBreak) {
  Engine e = kEngArith;
  switch (family) {
    case kArrFamilyArith: e = kEngArith; break;
    case kArrFamilyIntPart: e = kEngIntPart; break;
    case kArrFamilyRealResult: e = kEngRealResult; break;
    default: e = kEngKindKeeping; break;
  }
  return Run(Op{e, code, allowComplex, 1, digits, pollBreak}, a, b, out);
}

Value *ListAdd(const Value *a, const Value *b, Value *out, u32 cf) { return ListArithOp(kListOpAdd, a, b, out, cf); }
Value *ListSubtract(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListArithOp(kListOpSub, a, b, out, cf);
}
Value *ListMultiply(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListArithOp(kListOpMul, a, b, out, cf);
}
Value *ListDivide(const Value *a, const Value *b, Value *out, u32 cf) { return ListArithOp(kListOpDiv, a, b, out, cf); }
Value *ListFractionDivide(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListArithOp(kListOpDivFrac, a, b, out, cf);
}
Value *ListPower(const Value *a, const Value *b, Value *out, u32 cf) {
  return Bin(kEngPower, kListOpPow, a, b, out, cf);
}
Value *ListEqual(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListEqualityOp(kListOpEq, a, b, out, cf);
}
Value *ListNotEqual(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListEqualityOp(kListOpNe, a, b, out, cf);
}
Value *ListLess(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListRealBinaryOp(kListOpLt, a, b, out, cf);
}
Value *ListGreater(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListRealBinaryOp(kListOpGt, a, b, out, cf);
}
Value *ListLessEqual(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListRealBinaryOp(kListOpLe, a, b, out, cf);
}
Value *ListGreaterEqual(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListRealBinaryOp(kListOpGe, a, b, out, cf);
}
Value *ListPermutations(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListRealBinaryOp(kListOpNpr, a, b, out, cf);
}
Value *ListCombinations(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListRealBinaryOp(kListOpNcr, a, b, out, cf);
}
Value *ListAnd(const Value *a, const Value *b, Value *out, u32 cf) {
  return ListRealBinaryOp(kListOpAnd, a, b, out, cf);
}
Value *ListOr(const Value *a, const Value *b, Value *out, u32 cf) { return ListRealBinaryOp(kListOpOr, a, b, out, cf); }

Value *ListExp(const Value *x, Value *out, u32 cf) { return ListAnalyticOp(kListOpExp, x, out, cf); }
Value *ListTenPower(const Value *x, Value *out, u32 cf) { return ListAnalyticOp(kListOpExp10, x, out, cf); }
Value *ListSinh(const Value *x, Value *out, u32 cf) { return ListAnalyticOp(kListOpSinh, x, out, cf); }
Value *ListCosh(const Value *x, Value *out, u32 cf) { return ListAnalyticOp(kListOpCosh, x, out, cf); }
Value *ListTanh(const Value *x, Value *out, u32 cf) { return ListAnalyticOp(kListOpTanh, x, out, cf); }
Value *ListAsinh(const Value *x, Value *out, u32 cf) { return ListAnalyticOp(kListOpAsinh, x, out, cf); }
Value *ListSqrt(const Value *x, Value *out, u32 cf) { return ListRootLogOp(kListOpSqrt, x, out, cf); }
Value *ListLn(const Value *x, Value *out, u32 cf) { return ListRootLogOp(kListOpLn, x, out, cf); }
Value *ListLog(const Value *x, Value *out, u32 cf) { return ListRootLogOp(kListOpLog, x, out, cf); }
Value *ListAcosh(const Value *x, Value *out, u32 cf) { return Un(kEngAcosh, kListOpAcosh, x, out, cf); }
Value *ListAtanh(const Value *x, Value *out, u32 cf) { return Un(kEngAtanh, kListOpAtanh, x, out, cf); }
Value *ListIntg(const Value *x, Value *out, u32 cf) { return ListIntPartOp(kListOpIntg, x, out, cf); }
Value *ListInt(const Value *x, Value *out, u32 cf) { return ListIntPartOp(kListOpInt, x, out, cf); }
Value *ListFrac(const Value *x, Value *out, u32 cf) { return ListIntPartOp(kListOpFrac, x, out, cf); }
Value *ListFactorial(const Value *x, Value *out, u32 cf) { return ListRealUnaryOp(kListOpFactorial, x, out, cf); }
Value *ListNot(const Value *x, Value *out, u32 cf) { return ListRealUnaryOp(kListOpNot, x, out, cf); }
// The angle 1 passed here goes to Element, but the absolute-value code does not read it.
Value *ListAbs(const Value *x, Value *out, u32 cf) { return ListRealResultOp(kListOpAbs, x, out, cf, 1); }
Value *ListArg(const Value *x, Value *out, u16 angle, u32 cf) {
  return ListRealResultOp(kListOpArg, x, out, cf, angle);
}
// The caller's complex flag is ignored, and 1 is passed for both cf and angle.
Value *ListReP(const Value *x, Value *out, u32) { return ListRealResultOp(kListOpReP, x, out, 1, 1); }
Value *ListImP(const Value *x, Value *out, u32) { return ListRealResultOp(kListOpImP, x, out, 1, 1); }
Value *ListNegate(const Value *x, Value *out, u32 cf) { return ListKindKeepingOp(kListOpNeg, x, out, cf); }
Value *ListNormalize(const Value *x, Value *out, u32 cf) { return ListKindKeepingOp(kListOpNormalize, x, out, cf); }
Value *ListToFraction(const Value *x, Value *out, u32 cf) {
  return ListKindKeepingOp(kListOpToFraction, x, out, cf);
}
Value *ListToDecimal(const Value *x, Value *out, u32 cf) { return ListKindKeepingOp(kListOpToDecimal, x, out, cf); }
Value *ListConjugate(const Value *x, Value *out, u32 cf) { return ListKindKeepingOp(kListOpConj, x, out, cf); }
// Rounding always passes 1 as the complex allowance, and n goes into Op.digits.
Value *ListRoundFix(const Value *x, Value *out, int n) { return ListKindKeepingOp(kListOpRound, x, out, 1, n); }
Value *ListSin(const Value *x, Value *out, u16 u, u32 cf) { return ListTrigOp(kListOpSin, x, out, cf, u); }
Value *ListCos(const Value *x, Value *out, u16 u, u32 cf) { return ListTrigOp(kListOpCos, x, out, cf, u); }
Value *ListTan(const Value *x, Value *out, u16 u, u32 cf) { return ListTrigOp(kListOpTan, x, out, cf, u); }
Value *ListAtan(const Value *x, Value *out, u16 u, u32 cf) { return ListTrigOp(kListOpAtan, x, out, cf, u); }
Value *ListAsin(const Value *x, Value *out, u16 u, u32 cf) { return ListArcTrigOp(kListOpAsin, x, out, cf, u); }
Value *ListAcos(const Value *x, Value *out, u16 u, u32 cf) { return ListArcTrigOp(kListOpAcos, x, out, cf, u); }
Value *ListDegrees(const Value *x, Value *out, u16 u, u32 cf) { return ListAngleMarkOp(kListOpDegrees, x, out, cf, u); }
Value *ListRadians(const Value *x, Value *out, u16 u, u32 cf) { return ListAngleMarkOp(kListOpRadians, x, out, cf, u); }
Value *ListGrads(const Value *x, Value *out, u16 u, u32 cf) { return ListAngleMarkOp(kListOpGrads, x, out, cf, u); }

// Each chosen function works on one real in place and returns nonzero on success. The list is
// rewritten element by element and then set as a real list in v.
int ListStatFuncOp(u8 code, Value *v) {
  int (*fn)(BcdReal *) = nullptr;
  switch (code) {
    case kListOpProbP: fn = RealNormalP; break;
    case kListOpProbQ: fn = RealNormalQ; break;
    case kListOpProbR: fn = RealNormalR; break;
    case kListOpNormVariate: fn = RealNormVariate; break;
    case kListOpEstimateX: fn = RealEstimateX; break;
    case kListOpEstimateY: fn = RealEstimateY; break;
    // An unknown code leaves an error in v without freeing v's block.
    default: ValMakeError(kErrMa, v); return 0;
  }
  // The complex list is released through ValFreeTemp before v is overwritten with the error.
  if (ValIsComplex(v) == 1) {
    ValFreeTemp(v);
    ValMakeError(kErrComplexList, v);
    return 0;
  }
  const ArrInfo a = ArrInfoOf(v);
  const u32 where = MemClassify(a.handle);
  // The comma expression writes the error into v and then returns 0.
  if (where == kArrUnknownBlock) return ValMakeError(kErrMemory, v), 0;
  MemHandle h = a.handle;
  // A heap list is rewritten in its own block; a stored list is copied into a new block so it is
  // never written.
  if (where == kArrStoredBlock) {
    h = MemAlloc(a.count * 12);
    if (h == 0) return ValMakeError(kErrMemory, v), 0;
  }
  const BcdReal *src = ArrElems(a.handle);
  BcdReal *dst = ArrElems(h);
  for (u32 i = 0; i < a.count; ++i) {
    BcdReal x = src[i];
    // The top bit is cleared so each function receives a plain real value.
    x.b[0] &= 0x7F;
    if (!fn(&x)) {
      // h is the list's own block when the list was not stored, so that block is freed here as
      // well; v is zeroed and then carries in its real part what the failing function left in x.
      MemFree(h);
      std::memset(v, 0, sizeof *v);
      v->re = x;
      return 0;
    }
    dst[i] = x;
  }
  // The result is always marked real, with the original count narrowed to u16.
  ArrSetList(v, false, static_cast<u16>(a.count), h);
  return 1;
}
