// Operator reduction and application: the appliers the core calls, the
// fraction bar, and the token-to-operation tables with the Base-N rules.
#include <cstring>

#include "eval/eval.h"
#include "eval/eval_lists.h"
#include "kernel/keyqueue.h"
#include "memory/byte_order.h"
#include "number/normal.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/valop.h"
#include "number/value.h"
#include "numeric/array.h"
#include "ui/setup.h"

namespace {

u32 Status(const Value *result) { return ValErrorCode(result) == 0 ? 1 : 0; }

u8 BaseNMode() { return SetupGetItem(kSetupMode); }
u16 Angle() { return SetupGetAngle(); }
u32 ComplexMode() { return SetupGetItem(kSetupComplexMode); }

bool IsZero(const Value *v) { return v->re.b[0] == 0 && v->re.b[1] == 0; }

}  // namespace

// ---- Base-N range ----

u32 EvalBaseNResult(const Value *in, Value *out, u8 mode) {
  if (out != in) *out = *in;
  if (ValErrorCode(out) != 0) return 0;
  if (EvalIsArrayCell(out)) {
    // Base-N has no lists or matrices: a result's own block goes with it.
    if (out == in) EvalFreeCell(out);
    return EvalErrMa(out);
  }
  if (out->re.b[0] & 0x80) return EvalErrMa(out);
  BcdReal lo, hi;
  if (mode == 1) {
    RealSetMinus32768(&lo);
    RealSet32767(&hi);
  } else {
    RealSetMinus2147483648(&lo);
    RealSet2147483647(&hi);
  }
  BcdReal x;
  RealFracToDecimal(&out->re, &x);
  if (RealIsLess(&x, &lo) == 1 || RealIsGreater(&x, &hi) == 1) return EvalErrMa(out);
  // The integer part toward zero: -7/2 is -3, -1/2 is 0.
  RealInt(&x, &out->re);
  std::memset(&out->im, 0, sizeof out->im);
  return Status(out);
}

u32 EvalBaseNOperand(const Value *in, Value *out, u8 mode) {
  if (ValErrorCode(in) != 0) {
    if (out != in) *out = *in;
    return 0;
  }
  return EvalBaseNResult(in, out, mode);
}

// ---- token tables ----

u32 EvalBinaryToken(const u8 *op, const Value *l, const Value *r, Value *res, u16 angle, u32 ac) {
  const u8 t = op[0];
  const u8 mode = BaseNMode();
  if (mode != 0) {
    if (t == kTokLead7F) return EvalErrArgument(res);
    switch (t) {
      case '=': ValEq(l, r, res, ac); return Status(res);
      case kTokNotEqual: ValNe(l, r, res, ac); return Status(res);
      case '<': ValLt(l, r, res, ac); return Status(res);
      case '>': ValGt(l, r, res, ac); return Status(res);
      case kTokLessEqual: ValLe(l, r, res, ac); return Status(res);
      case kTokGreaterEqual: ValGe(l, r, res, ac); return Status(res);
      case kTokBaseAnd: ValBitAnd(l, r, res); return Status(res);
      case kTokBaseOr: ValBitOr(l, r, res); return Status(res);
      case kTokBaseXor: ValBitXor(l, r, res); return Status(res);
      case kTokBaseXnor: ValBitXnor(l, r, res); return Status(res);
      case kTokAdd: ValAdd(l, r, res, ac); break;
      case kTokSub: ValSub(l, r, res, ac); break;
      case kTokMul: case kTokImplicitValue: case kTokImplicitBracket: ValMul(l, r, res, ac); break;
      case kTokDiv: ValDiv(l, r, res, ac); break;
      default: return EvalErrArgument(res);
    }
    return EvalBaseNResult(res, res, mode);
  }
  if (t == kTokLead7F) {
    switch (TokCode(t, op[1])) {
      case kTokAngle: ValFromPolar(l, r, res, angle); return Status(res);
      case kTokAnd: ValLogicAnd(l, r, res, ac); return Status(res);
      case kTokOr: ValLogicOr(l, r, res, ac); return Status(res);
      default: return EvalErrArgument(res);
    }
  }
  switch (t) {
    case '=': ValEq(l, r, res, ac); break;
    case kTokNotEqual: ValNe(l, r, res, ac); break;
    case '<': ValLt(l, r, res, ac); break;
    case '>': ValGt(l, r, res, ac); break;
    case kTokLessEqual: ValLe(l, r, res, ac); break;
    case kTokGreaterEqual: ValGe(l, r, res, ac); break;
    case kTokAdd: ValAddMaru(l, r, res, ac); break;
    case kTokSub: ValSubMaru(l, r, res, ac); break;
    case kTokMul: case kTokImplicitValue: case kTokImplicitBracket: ValMul(l, r, res, ac); break;
    case kTokDiv: ValDiv(l, r, res, ac); break;
    case kTokPow: ValPow(l, r, res, ac); break;
    case kTokXRoot: ValXRoot(l, r, res, ac); break;
    case kTokPerm: ValPermutations(l, r, res, ac); break;
    case kTokComb: ValCombinations(l, r, res, ac); break;
    case kTokBaseAnd: ValBitAnd(l, r, res); break;
    case kTokBaseOr: ValBitOr(l, r, res); break;
    case kTokBaseXor: ValBitXor(l, r, res); break;
    case kTokBaseXnor: ValBitXnor(l, r, res); break;
    default: return EvalErrArgument(res);
  }
  return Status(res);
}

namespace {

// The statistics functions compute in place on a copy of the operand.
u32 InPlace(const Value *x, Value *res, int (*fn)(Value *)) {
  *res = *x;
  fn(res);
  return Status(res);
}

}  // namespace

u32 EvalUnaryToken(const u8 *op, const Value *x, Value *res, u16 angle, u32 ac) {
  const u8 t = op[0];
  const u8 mode = BaseNMode();
  if (mode != 0) {
    if (t == kTokNegSign || t == kTokNeg) {
      ValNeg(x, res);
      return EvalBaseNResult(res, res, mode);
    }
    if (t == kTokBaseNot) {
      ValBitNot(x, res);
      return Status(res);
    }
    return EvalErrArgument(res);
  }
  if (t == kTokLead7F) {
    switch (TokCode(t, op[1])) {
      case kTokDet: MatDetToken(x, res); break;
      case kTokArg: ValArg(x, res, angle); break;
      case kTokConjg: ValConj(x, res); break;
      case kTokReP: ValRealPart(x, res); break;
      case kTokImP: ValImagPart(x, res); break;
      case kTokTrn: MatTransposeToken(x, res); break;
      case kTokDim: MatDimToken(x, res); break;
      case kTokIdentity: MatIdentityToken(x, res); break;
      case kTokSum: ListSumToken(x, res); break;
      case kTokProd: ListProdToken(x, res); break;
      case kTokPercent: ListPercentToken(x, res); break;
      case kTokCuml: ListCumlToken(x, res); break;
      case kTokNot: ValLogicNot(x, res); break;
      default: return EvalErrArgument(res);
    }
    return Status(res);
  }
  switch (t) {
    case kTokSin: ValSin(x, res, angle); break;
    case kTokCos: ValCos(x, res, angle); break;
    case kTokTan: ValTan(x, res, angle); break;
    case kTokSinInv: ValAsin(x, res, angle); break;
    case kTokCosInv: ValAcos(x, res, angle); break;
    case kTokTanInv: ValAtan(x, res, angle); break;
    case kTokSinh: ValSinh(x, res); break;
    case kTokCosh: ValCosh(x, res); break;
    case kTokTanh: ValTanh(x, res); break;
    case kTokSinhInv: ValAsinh(x, res); break;
    case kTokCoshInv: ValAcosh(x, res); break;
    case kTokTanhInv: ValAtanh(x, res); break;
    case kTokLn: ValLn(x, res, ac); break;
    case kTokLog: ValLog(x, res, ac); break;
    case kTokEPow: ValExp(x, res, ac); break;
    case kTok10Pow: ValExp10(x, res, ac); break;
    case kTokSqrt: ValSqrt(x, res, ac); break;
    case kTokCbrt: ValCubeRoot(x, res, ac); break;
    case kTokAbs: ValAbs(x, res); break;
    case kTokInt: ValInt(x, res); break;
    case kTokFrac: ValFrac(x, res); break;
    case kTokIntg: ValIntg(x, res); break;
    case kTokNegSign: case kTokNeg: ValNeg(x, res); break;
    case kTokBaseNot: ValBitNot(x, res); break;
    case kTokProbP: case kTokProbQ: case kTokProbR: case kTokProbT:
      return InPlace(x, res,
                     t == kTokProbP   ? ValNormalP
                     : t == kTokProbQ ? ValNormalQ
                     : t == kTokProbR ? ValNormalR
                                      : ValNormVariate);
    default: return EvalErrArgument(res);
  }
  return Status(res);
}

u32 EvalPostfixToken(const u8 *op, const Value *x, Value *res, u16 angle, u32 ac) {
  switch (op[0]) {
    case kTokSquared: ValSquare(x, res, ac); break;
    case kTokInv: ValReciprocal(x, res, ac); break;
    case kTokFactorial: ValFactorial(x, res); break;
    case kTokDegree: ValDegMark(x, res, angle); break;
    case kTokRadian: ValRadMark(x, res, angle); break;
    case kTokGrad: ValGradMark(x, res, angle); break;
    case kTokXHat: return InPlace(x, res, ValEstimateX);
    case kTokYHat: return InPlace(x, res, ValEstimateY);
    default: return EvalErrArgument(res);
  }
  return Status(res);
}

u32 EvalPolRecToken(u8 op, const Value *first, const Value *second, Value *res, u16 angle) {
  if (op == kTokPol) {
    ValPol(first, second, res, angle);
  } else if (op == kTokRec) {
    ValRec(first, second, res, angle);
  } else {
    return EvalErrArgument(res);
  }
  return Status(res);
}

// ---- appliers ----

namespace {

// Normalising changes a decimal only when its last four digits are 0001-0009
// (they are cleared) or 9991-9999 (it is rounded at the eleventh digit); zero,
// fractions and every other number come back as they are, so the unpack and
// pack of the full operation are skipped for them.
bool NormalizeChanges(const BcdReal *x) {
  if ((x->b[0] & 0x0F) == 0x0A) return false;  // fraction
  const u16 tail = byteorder::Get16Be(x->b + 7);
  return (tail >= 0x0001 && tail <= 0x0009) || (tail >= 0x9991 && tail <= 0x9999);
}

// True when some element (real or imaginary part) of a list or matrix cell
// would change: only then is the block walked again by the engine.
bool ArrayNormalizeChanges(const EvalCell *cell) {
  const ArrInfo a = ArrInfoOf(cell);
  const BcdReal *el = ArrElems(a.handle);
  if (el == nullptr || !ArrFits(a)) return false;
  const u32 reals = a.count * (a.complex ? 2u : 1u);
  for (u32 i = 0; i < reals; ++i) {
    if (NormalizeChanges(&el[i])) return true;
  }
  return false;
}

}  // namespace

u32 EvalNormalizeCell(EvalCell *cell) {
  const u8 b0 = cell->re.b[0];
  if ((b0 & 0x80) == 0 && (b0 & 0x60) != 0x20) {
    // A real scalar, the common case: neither an error (0xF_), a complex
    // value nor a list or matrix.
    if (!NormalizeChanges(&cell->re)) return 1;
    ValNormalize(cell, cell);
    return Status(cell);
  }
  if (ValErrorCode(cell) != 0) return 0;
  if (EvalIsArrayCell(cell)) {
    // Each element gets the same clean-up as a scalar result. A block of a
    // stored item is not written: the engine makes a new block for it.
    if (!ArrayNormalizeChanges(cell)) return 1;
    ValNormalize(cell, cell);
    return Status(cell);
  }
  const bool complex = (cell->re.b[0] & 0x80) != 0;
  if (!NormalizeChanges(&cell->re) && !(complex && NormalizeChanges(&cell->im))) return 1;
  ValNormalize(cell, cell);
  return Status(cell);
}

namespace {

// A real scalar: neither an error (0xF_), a complex value nor a list or
// matrix header.
bool IsRealScalar(const EvalCell *cell) {
  const u8 b0 = cell->re.b[0];
  return (b0 & 0x80) == 0 && (b0 & 0x60) != 0x20;
}

// The operation of + - x / on two real scalars outside Base-N, as the value
// layer routes it; null for every other operator.
BcdReal *(*RealArithmetic(u8 t))(const BcdReal *, const BcdReal *, BcdReal *) {
  switch (t) {
    case kTokAdd: return RealAddMaru;
    case kTokSub: return RealSubMaru;
    case kTokMul: case kTokImplicitValue: case kTokImplicitBracket: return RealMul;
    case kTokDiv: return RealDiv;
    default: return nullptr;
  }
}

// A real result into the cell as the value layer stores one, then the
// clean-up of every operator's result.
u32 TakeReal(const BcdReal &res, EvalCell *cell) {
  cell->re = res;
  if (ValErrorCode(&res) != 0) return 0;
  cell->re.b[0] &= 0x7F;
  RealSetZero(&cell->im);
  return EvalNormalizeCell(cell);
}

// A real power stays real when the base is not negative or the exponent is
// an integer; the value layer decides the other cases.
bool RealPowerStaysReal(const BcdReal *base, const BcdReal *exponent) {
  BcdReal zero;
  RealSetZero(&zero);
  return RealIsGreaterEqual(base, &zero) == 1 || RealIsInteger(exponent) == 1;
}

// With a break budget set (runs with no user to press AC), an operator
// applied spends one step, and one more for each element of a list or
// matrix operand it works through.
void SpendOperatorSteps(const EvalCell *a, const EvalCell *b) {
  if (!KeyBreakBudgetSet()) [[likely]]
    return;
  KeyBreakSpend(1);
  EvalSpendElements(a);
  if (b != nullptr) EvalSpendElements(b);
}

}  // namespace

void EvalSpendElements(const EvalCell *cell) {
  if (KeyBreakBudgetSet() && EvalIsArrayCell(cell)) [[unlikely]]
    KeyBreakSpend(ArrInfoOf(cell).count);
}

namespace {

// The clean-up of the last digits of a result, except after r∠theta: each
// part of a polar value is rounded once from its exact product, so its last
// digits are digits of the value, not noise of a chain of roundings.
u32 Settled(const EvalCell *op, EvalCell *result) {
  if (op->re.b[0] == kTokLead7F && TokCode(op->re.b[0], op->re.b[1]) == kTokAngle) return Status(result);
  return EvalNormalizeCell(result);
}

}  // namespace

u32 EvalApplyBinary(EvalCell *left, const EvalCell *op, EvalCell *right) {
  SpendOperatorSteps(left, right);
  if (IsRealScalar(left) && IsRealScalar(right)) {
    // Two real numbers hold no block to release; + - x / and ^ go straight
    // to the real operation the value layer would pick.
    const u8 t = TokByte0(op);
    auto fn = RealArithmetic(t);
    if (t == kTokPow && RealPowerStaysReal(&left->re, &right->re)) fn = RealPow;
    if (fn != nullptr && BaseNMode() == 0) {
      BcdReal res{};
      fn(&left->re, &right->re, &res);
      return TakeReal(res, right);
    }
    EvalCell copy = *right;
    right->re.b[0] = 0;
    EvalBinaryToken(op->re.b, left, &copy, right, Angle(), ComplexMode());
    return Settled(op, right);
  }
  EvalCell copy = *right;
  right->re.b[0] = 0;
  EvalBinaryToken(op->re.b, left, &copy, right, Angle(), ComplexMode());
  EvalReleaseUnlessKept(left, right);
  EvalReleaseUnlessKept(&copy, right);
  return Settled(op, right);
}

u32 EvalApplyUnary(EvalCell *cell, const EvalCell *op) {
  const u8 t = TokByte0(op);
  if (t == '(') return 1;
  SpendOperatorSteps(cell, nullptr);
  if ((t == kTokSin || t == kTokCos || t == kTokTan || t == kTokSqrt) && IsRealScalar(cell) && BaseNMode() == 0) {
    // sin, cos, tan and the square root of a real number (not negative: the
    // value layer decides that one) call the real function the value layer
    // would call.
    BcdReal res{};
    if (t == kTokSqrt) {
      BcdReal zero;
      RealSetZero(&zero);
      if (RealIsLess(&cell->re, &zero) != 1) {
        RealSqrt(&cell->re, &res);
        return TakeReal(res, cell);
      }
    } else {
      (t == kTokSin ? RealSin : t == kTokCos ? RealCos : RealTan)(&cell->re, &res, Angle());
      return TakeReal(res, cell);
    }
  }
  EvalCell copy = *cell;
  cell->re.b[0] = 0;
  if (TokIsPrefixOp(op)) {
    EvalUnaryToken(op->re.b, &copy, cell, Angle(), ComplexMode());
  } else if (!TokCanFollowOperand(op)) {
    *cell = copy;
    EvalFreeCell(cell);
    return EvalErrSyntax(cell);
  } else if (t > kTokExa) {  // not one of the suffixes femto .. exa
    EvalPostfixToken(op->re.b, &copy, cell, Angle(), ComplexMode());
  } else {
    *cell = copy;
    if (!EvalApplySuffix(cell, t)) return 0;
    return EvalNormalizeCell(cell);
  }
  EvalReleaseUnlessKept(&copy, cell);
  return EvalNormalizeCell(cell);
}

u32 EvalIsScalar(EvalCell *cell) {
  if (!EvalIsArrayCell(cell)) return 1;
  EvalFreeCell(cell);
  return 0;
}

u32 EvalIsRealScalar(EvalCell *cell) {
  if (!EvalIsScalar(cell)) return 0;
  return (cell->re.b[0] & 0x80) == 0 && ValErrorCode(cell) == 0;
}

u32 EvalTakeAbsolute(EvalCell *cell) {
  if (ValErrorCode(cell) != 0) return 0;
  const u8 cls = (cell->re.b[0] >> 4) & 0x07;
  if (cls != 5 && cls != 6) return 0;
  cell->re.b[0] = static_cast<u8>(cell->re.b[0] - 0x50);
  return 1;
}

u32 EvalNegateCell(EvalCell *cell) {
  if (IsZero(cell)) return 1;
  if (EvalIsArrayCell(cell)) {
    EvalFreeCell(cell);
    return EvalErrMa(cell);
  }
  auto flip = [](u8 *b0) {
    const u8 flag = *b0 & 0x80;
    u8 hi = (*b0 >> 4) & 0x07;
    hi = static_cast<u8>(hi + 5);
    if (hi >= 10) hi = static_cast<u8>(hi + 6);
    *b0 = static_cast<u8>(flag | ((hi & 0x07) << 4) | (*b0 & 0x0F));
  };
  flip(&cell->re.b[0]);
  if (cell->re.b[0] & 0x80) {
    if (!(cell->im.b[0] == 0 && cell->im.b[1] == 0)) flip(&cell->im.b[0]);
  }
  return 1;
}

u32 EvalApplyFractionBar(EvalCell *left, EvalCell *right, EvalStackArea *area, u32) {
  EvalOperatorStack *ops = area->operators;
  if (ops->count >= 2 && ops->bytes[ops->count - 1] == kTokFracBar && ops->bytes[ops->count - 2] == kTokFracBar) {
    EvalFreeCell(left);
    EvalFreeCell(right);
    return EvalErrSyntax(right);
  }
  if (!EvalIsScalar(left)) {
    EvalFreeCell(right);
    return EvalErrMa(right);
  }
  if (!EvalIsScalar(right)) return EvalErrMa(right);
  if (ValErrorCode(left) != 0) {
    *right = *left;
    return 0;
  }
  if (ValErrorCode(right) != 0) return 0;
  if (IsZero(right)) return EvalErrMa(right);

  EvalCell peek;
  if (IsZero(left)) {
    // b = 0 in a_b_c gives a; 0_c alone gives 0.
    const u8 before = ops->count;
    const u32 popped = EvalPopOperator(ops, &peek);
    if (popped && TokByte0(&peek) == kTokFracBar) {
      if (!EvalIsRealScalar(left) || !EvalIsRealScalar(right)) return EvalErrMa(right);
      EvalCell whole;
      if (!EvalPopOperand(&whole, area->operands)) return EvalErrSyntax(right);
      *right = whole;
      if (!EvalIsRealScalar(right)) return EvalErrMa(right);
      return 1;
    }
    ops->count = before;  // the peeked operator (or marker) goes back whole
    std::memset(right, 0, sizeof *right);
    return 1;
  }

  EvalCell result;
  std::memset(&result, 0, sizeof result);
  const u8 mode = BaseNMode();
  if (mode != 0) {
    const u8 div[2] = {kTokDiv, 0};
    EvalBinaryToken(div, left, right, &result, Angle(), ComplexMode());
  } else {
    ValDivFrac(left, right, &result, ComplexMode());
  }
  if (ValErrorCode(&result) != 0) {
    *right = result;
    return 0;
  }

  const u8 before = ops->count;
  if (EvalPopOperator(ops, &peek) && TokByte0(&peek) == kTokFracBar) {
    // A mixed number a_b_c: a + b/c, negative when exactly one of a and
    // b/c is.
    if (!EvalIsRealScalar(left) || !EvalIsRealScalar(&result)) return EvalErrMa(right);
    EvalCell whole;
    if (!EvalPopOperand(&whole, area->operands)) return EvalErrSyntax(right);
    if (!EvalIsRealScalar(&whole)) return EvalErrMa(right);
    const u32 negatives = EvalTakeAbsolute(&whole) + EvalTakeAbsolute(&result);
    const u8 add[2] = {kTokAdd, 0};
    EvalCell sum;
    std::memset(&sum, 0, sizeof sum);
    EvalBinaryToken(add, &whole, &result, &sum, Angle(), ComplexMode());
    if (ValErrorCode(&sum) != 0) {
      *right = sum;
      return 0;
    }
    if (negatives == 1) EvalNegateCell(&sum);
    *right = sum;
    return EvalNormalizeCell(right);
  }
  ops->count = before;
  *right = result;
  // A decimal quotient gets the clean-up of every other operator's result,
  // so a_b and a/b agree; an exact fraction is left as it is.
  return EvalNormalizeCell(right);
}
