// Matrix operations.
#include "numeric/mat_ops.h"

#include <cstring>

#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/valop.h"
#include "number/value.h"
#include "numeric/array.h"
#include "numeric/list_func.h"
#include "numeric/list_ops.h"
#include "numeric/mat_alg.h"

namespace {

// Matrices are told apart from lists and scalars only by ValKind; the helpers below accept any
// value and give the matrix paths only to this kind.
bool IsMat(const Value *v) { return ValKind(v) == kValKindMatrix; }

// The heap block of the operand that the output replaces (0 when none).
MemHandle Consumed(const Value *out, const Value *a, const Value *b) {
  // Only an operand that out also points at, and whose block classifies as a heap block, counts:
  // writing out replaces that value's handle, so the caller frees the old block once the result no
  // longer reads it.
  if (out == a && IsMat(a)) {
    const ArrInfo i = ArrInfoOf(a);
    if (MemClassify(i.handle) == kArrHeapBlock) return i.handle;
  }
  // b is tested for null first because the one-operand callers pass nullptr.
  if (b && out == b && IsMat(b)) {
    const ArrInfo i = ArrInfoOf(b);
    if (MemClassify(i.handle) == kArrHeapBlock) return i.handle;
  }
  return 0;
}

// Non-matrix values always pass. A matrix passes only when its block's class is known and ArrFits
// holds, and callers turn false into a memory error before reading any element.
bool KnownBlock(const Value *v) {
  if (!IsMat(v)) return true;
  const ArrInfo a = ArrInfoOf(v);
  return MemClassify(a.handle) != kArrUnknownBlock && ArrFits(a);
}

// One product element: the sum over l of a(i,l) * b(l,j), added in order.
Value DotRow(const BcdReal *ea, const ArrInfo &ia, const BcdReal *eb, const ArrInfo &ib, u32 i, u32 j, u32 cf) {
  KeyBreakSpend(ia.cols);
  Value s, x, y, p, t;
  ArrInt(0, &s);
  for (u32 l = 0; l < ia.cols; ++l) {
    // Elements are stored row by row: in a 2 x 3 matrix a(1,2) sits at 1 * 3 + 2 = 5.
    ArrGet(ea, ia.count, ia.complex, i * ia.cols + l, &x);
    ArrGet(eb, ib.count, ib.complex, l * ib.cols + j, &y);
    ValMul(&x, &y, &p, cf);
    ValAddMaru(&s, &p, &t, cf);
    s = t;
    // The first error ends the sum, and the error value itself is returned as the element.
    if (ValErrorCode(&s) != 0) break;
  }
  return s;
}


// The element-wise engines: each binds the shared element walk to its
// family for any operation code of that family (b null for one operand).
Value *MatArithOp(u8 code, const Value *a, const Value *b, Value *out, u32 cf, int digits = 0, bool poll = false) {
  // digits and poll default to 0 and false. Only MatRoundFix passes digits and only MatScale
  // passes poll.
  return ArrElementwise(kArrFamilyArith, code, a, b, out, cf, digits, poll);
}
Value *MatIntPartOp(u8 code, const Value *a, const Value *b, Value *out, u32 cf, int digits = 0, bool poll = false) {
  return ArrElementwise(kArrFamilyIntPart, code, a, b, out, cf, digits, poll);
}
Value *MatRealResultOp(u8 code, const Value *a, const Value *b, Value *out, u32 cf, int digits = 0, bool poll = false) {
  return ArrElementwise(kArrFamilyRealResult, code, a, b, out, cf, digits, poll);
}
Value *MatKindKeepingOp(u8 code, const Value *a, const Value *b, Value *out, u32 cf, int digits = 0,
                        bool poll = false) {
  return ArrElementwise(kArrFamilyKindKeeping, code, a, b, out, cf, digits, poll);
}

}  // namespace

Value *MatAdd(const Value *a, const Value *b, Value *out, u32 cf) {
  return MatArithOp(kListOpAdd, a, b, out, cf);
}
Value *MatSubtract(const Value *a, const Value *b, Value *out, u32 cf) {
  return MatArithOp(kListOpSub, a, b, out, cf);
}
Value *MatIntg(const Value *x, Value *out, u32 cf) {
  return MatIntPartOp(kListOpIntg, x, nullptr, out, cf);
}
Value *MatInt(const Value *x, Value *out, u32 cf) {
  return MatIntPartOp(kListOpInt, x, nullptr, out, cf);
}
Value *MatFrac(const Value *x, Value *out, u32 cf) {
  return MatIntPartOp(kListOpFrac, x, nullptr, out, cf);
}
Value *MatAbs(const Value *x, Value *out, u32 cf) {
  return MatRealResultOp(kListOpAbs, x, nullptr, out, cf);
}
Value *MatNegate(const Value *x, Value *out, u32 cf) {
  return MatKindKeepingOp(kListOpNeg, x, nullptr, out, cf);
}
Value *MatNormalize(const Value *x, Value *out, u32 cf) {
  return MatKindKeepingOp(kListOpNormalize, x, nullptr, out, cf);
}
Value *MatToFraction(const Value *x, Value *out, u32 cf) {
  return MatKindKeepingOp(kListOpToFraction, x, nullptr, out, cf);
}
Value *MatToDecimal(const Value *x, Value *out, u32 cf) {
  return MatKindKeepingOp(kListOpToDecimal, x, nullptr, out, cf);
}
Value *MatRoundFix(const Value *x, Value *out, int n) {
  // Rounding passes a fixed 1 as cf and the digit count n as digits.
  return MatKindKeepingOp(kListOpRound, x, nullptr, out, 1, n);
}
Value *MatScale(const Value *a, const Value *b, Value *out, u32 cf) {
  return MatArithOp(kListOpMul, a, b, out, cf, 0, true);
}

Value *MatMultiply(const Value *a, const Value *b, Value *out, u32 cf) {
  // Both blocks are checked before Consumed runs, so this early exit frees nothing.
  if (!KnownBlock(a) || !KnownBlock(b)) return ValMakeError(kErrMemory, out);
  const MemHandle consumed = Consumed(out, a, b);
  const ArrInfo ia = ArrInfoOf(a), ib = ArrInfoOf(b);
  // Every failure after this point goes through here, so an operand block that out held is
  // released before out becomes the error value.
  auto fail = [&](u8 code) {
    if (consumed) MemFree(consumed);
    return ValMakeError(code, out);
  };
  // An r x k matrix times a k x c matrix gives r x c; for example 2 x 3 times 3 x 4 gives 2 x 4,
  // and 2 x 3 times 2 x 3 fails.
  if (ia.cols != ib.rows) return fail(kErrDimension);
  const bool two = ia.complex || ib.complex;
  const u32 r = ia.rows, c = ib.cols, count = r * c;
  // Each part of an element takes 12 bytes, and complex storage holds two parts. A complex 2 x 4
  // result takes 8 * 12 * 2 = 192 bytes.
  const MemHandle h = MemAlloc(count * 12 * (two ? 2 : 1));
  if (h == 0) return fail(kErrMemory);
  const BcdReal *ea = ArrElems(ia.handle), *eb = ArrElems(ib.handle);
  BcdReal *er = ArrElems(h);
  bool anyComplex = false;
  for (u32 i = 0; i < r; ++i) {
    for (u32 j = 0; j < c; ++j) {
      Value s = DotRow(ea, ia, eb, ib, i, j, cf);
      // The break key is polled once per element, and a break is handled like an element error.
      if (ValErrorCode(&s) == 0 && KeyBreakPoll() != 0) ValMakeError(kErrBreak, &s);
      if (ValErrorCode(&s) != 0) {
        MemFree(h);
        if (consumed) MemFree(consumed);
        *out = s;
        return out;
      }
      // The high bit of the first byte marks a complex element. mat_solve clears this bit to make
      // a value real.
      if (s.re.b[0] & 0x80) anyComplex = true;
      ArrPut(er, count, two, i * c + j, &s);
    }
  }
  // The consumed block is freed only after the last element is read, because ea or eb may point
  // into it when out is an operand.
  if (consumed) MemFree(consumed);
  // Storage allocated for complex elements is cut back to the real half when every result came out
  // real. If that fails, the new block is freed and out becomes a memory error.
  if (two && !anyComplex && MemRealloc(h, count * 12) == 0) {
    MemFree(h);
    return ValMakeError(kErrMemory, out);
  }
  ArrSetMatrix(out, anyComplex, static_cast<u16>(r), static_cast<u16>(c), h);
  return out;
}

Value *MatReciprocal(const Value *x, Value *out, u32) {
  const MemHandle consumed = Consumed(out, x, nullptr);
  const Value m = *x;
  // m is a copy taken before MatInverse writes out, so the inverse reads the operand even when out
  // and x are the same value.
  if (!KnownBlock(&m)) return ValMakeError(kErrMemory, out);
  MatInverse(&m, out);
  if (consumed) MemFree(consumed);
  return out;
}

Value *MatPower(const Value *m, const Value *nv, Value *out, u32 cf) {
  if (!KnownBlock(m)) return ValMakeError(kErrMemory, out);
  const MemHandle consumed = Consumed(out, m, nullptr);
  auto fail = [&](u8 code) {
    if (consumed) MemFree(consumed);
    return ValMakeError(code, out);
  };
  // The exponent must be a real integer, or the result is Ma ERROR.
  if (ValIsComplex(nv) == 1 || RealIsInteger(&nv->re) != 1) return fail(kErrMa);
  BcdReal minus1, big;
  NumFromInt32(-1, RealSetZero(&minus1));
  RealSet32767(&big);
  // An exponent of -1 is handed to MatReciprocal, which works out for itself which block out held.
  if (RealIsEqual(&nv->re, &minus1) == 1) return MatReciprocal(m, out, cf);
  BcdReal zero;
  RealSetZero(&zero);
  // Zero, other negative exponents and exponents at or above `big` fail, so n is at least 1 from
  // here on.
  if (RealIsLessEqual(&nv->re, &zero) == 1 || RealIsGreaterEqual(&nv->re, &big) == 1) return fail(kErrMa);
  const i32 n = NumToInt32(&nv->re);
  const ArrInfo im = ArrInfoOf(m);
  if (im.rows != im.cols) return fail(kErrDimension);
  const u32 r = im.rows, count = r * r, parts = im.complex ? 2 : 1;
  // The power P starts as a copy of M; T holds the previous power.
  const MemHandle hp = MemAlloc(count * 12 * parts);
  const MemHandle ht = MemAlloc(count * 12 * parts);
  if (hp == 0 || ht == 0) {
    if (hp) MemFree(hp);
    if (ht) MemFree(ht);
    return fail(kErrMemory);
  }
  std::memcpy(MemDeref(hp), MemDeref(im.handle), count * 12 * parts);
  ArrInfo it = im;
  it.handle = ht;
  bool anyComplex = im.complex;
  // Each pass computes P = M * T, which is n - 1 products in all. For n = 3, the first pass gives
  // M², the second M³, and for n = 1 the loop does not run and P stays a copy of M.
  for (i32 rep = 1; rep < n; ++rep) {
    // T takes a copy of the current power because the new elements are written into P while the
    // old ones are still being read.
    std::memcpy(MemDeref(ht), MemDeref(hp), count * 12 * parts);
    const BcdReal *em = ArrElems(im.handle), *et = ArrElems(ht);
    BcdReal *ep = ArrElems(hp);
    // The flag is reset on each pass, so only the last power's elements decide whether the result
    // is complex.
    anyComplex = false;
    for (u32 i = 0; i < r; ++i) {
      for (u32 j = 0; j < r; ++j) {
        Value s = DotRow(em, im, et, it, i, j, cf);
        if (ValErrorCode(&s) == 0 && KeyBreakPoll() != 0) ValMakeError(kErrBreak, &s);
        if (ValErrorCode(&s) != 0) {
          MemFree(hp);
          MemFree(ht);
          if (consumed) MemFree(consumed);
          *out = s;
          return out;
        }
        if (s.re.b[0] & 0x80) anyComplex = true;
        ArrPut(ep, count, parts == 2, i * r + j, &s);
      }
    }
  }
  MemFree(ht);
  if (consumed) MemFree(consumed);
  if (parts == 2 && !anyComplex && MemRealloc(hp, count * 12) == 0) {
    MemFree(hp);
    return ValMakeError(kErrMemory, out);
  }
  // The result is marked complex only when complex storage was used and some element of the final
  // power was complex. When n = 1, anyComplex still holds the operand's own kind.
  ArrSetMatrix(out, parts == 2 && anyComplex, static_cast<u16>(r), static_cast<u16>(r), hp);
  return out;
}

namespace {

// A one-matrix token: the operand's error passes, a non-matrix is Ma ERROR,
// and a heap block that out held as the operand is freed after the result.
Value *OnMatrixOperand(const Value *x, Value *out, int (*op)(const Value *, Value *)) {
  // An error operand is passed through unchanged and nothing is freed.
  if (ValErrorCode(x) != 0) {
    *out = *x;
    return out;
  }
  if (!IsMat(x)) return ValMakeError(kErrMa, out);
  if (!KnownBlock(x)) return ValMakeError(kErrMemory, out);
  const MemHandle consumed = Consumed(out, x, nullptr);
  // The operation gets a copy, so it can write out even when out is x, and the old block is freed
  // only after it returns.
  const Value m = *x;
  op(&m, out);
  if (consumed) MemFree(consumed);
  return out;
}

}  // namespace

Value *MatDetToken(const Value *x, Value *out) { return OnMatrixOperand(x, out, MatDeterminant); }

Value *MatTransposeToken(const Value *x, Value *out) { return OnMatrixOperand(x, out, MatTranspose); }

// A list gives its length as an integer. A matrix gives the two-element list {rows, cols}, so a 3
// x 2 matrix yields {3, 2}.
Value *MatDimToken(const Value *x, Value *out) {
  if (ValErrorCode(x) != 0) {
    *out = *x;
    return out;
  }
  const int k = ValKind(x);
  if (k != kValKindList && k != kValKindMatrix) return ValMakeError(kErrSyntax, out);
  const ArrInfo a = ArrInfoOf(x);
  // The operand's block is reused or freed only when out is the operand itself and the block is a
  // heap block.
  const bool owned = out == x && MemClassify(a.handle) == kArrHeapBlock;
  if (k == kValKindList) {
    if (owned) MemFree(a.handle);
    return ArrInt(a.rows, out);
  }
  MemHandle h = 0;
  if (owned) {
    // The 24 bytes hold two real elements. If the resize fails, the old block is freed and out
    // becomes a memory error.
    h = MemRealloc(a.handle, 24);
    if (h == 0) MemFree(a.handle);
  } else {
    h = MemAlloc(24);
  }
  if (h == 0) return ValMakeError(kErrMemory, out);
  BcdReal *e = ArrElems(h);
  NumFromInt32(a.rows, RealSetZero(&e[0]));
  NumFromInt32(a.cols, RealSetZero(&e[1]));
  ArrSetList(out, false, 2, h);
  return out;
}

Value *MatIdentityToken(const Value *nv, Value *out) {
  if (ValErrorCode(nv) != 0) {
    *out = *nv;
    return out;
  }
  if (ValKind(nv) != kValKindScalar || ValIsComplex(nv) == 1) return ValMakeError(kErrMa, out);
  BcdReal zero, max;
  RealSetZero(&zero);
  NumFromInt32(kValMatrixMax, RealSetZero(&max));
  // Non-integers and sizes outside 1..kValMatrixMax are argument errors, which checks n before n *
  // n * 12 is computed.
  if (RealIsInteger(&nv->re) != 1 || RealIsLessEqual(&nv->re, &zero) == 1 || RealIsGreater(&nv->re, &max) == 1) {
    return ValMakeError(kErrArgument, out);
  }
  const u32 n = static_cast<u32>(NumToInt32(&nv->re));
  const MemHandle h = MemAlloc(n * n * 12);
  if (h == 0) return ValMakeError(kErrMemory, out);
  BcdReal *e = ArrElems(h);
  // Zero-fill first, then ones at i * n + i, which for n = 3 are elements 0, 4 and 8.
  std::memset(e, 0, n * n * 12);
  for (u32 i = 0; i < n; ++i) RealSetOne(&e[i * n + i]);
  ArrSetMatrix(out, false, static_cast<u16>(n), static_cast<u16>(n), h);
  return out;
}
