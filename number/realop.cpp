// Operations on stored reals by operation number: three dispatchers over the
// working-form operations, the relation test, and one wrapper per operation.
#include "number/realop.h"

#include <cstring>
#include <initializer_list>

#include "number/bcd.h"
#include "number/frac.h"
#include "number/numparse.h"
#include "ui/errcode.h"

namespace {

using BinaryFn = i16 (*)(BcdWork *, const BcdWork *);
using UnaryFn = i16 (*)(BcdWork *);
using AngleFn = i16 (*)(BcdWork *, u16);

// Size of the operation table, covering numbers 0 to 64. Entry gives null for any number outside
// it. A number inside it that has no case in MakeTable gets a row whose members are all null.
constexpr int kOpCount = 65;

// One row per operation number. The shown rows set at most one of binary, unary and angle, and
// that member decides which dispatcher can run the operation. word is null for a number that has
// no self-check word.
struct OpEntry {
  const char *word;
  BinaryFn binary;
  UnaryFn unary;
  AngleFn angle;
};

// Builds row op at compile time. Numbers without a case (32, and 51 to 63) fall to the default
// row. Its four nulls make each dispatcher return the first operand repacked rather than fail.
constexpr OpEntry MakeTable(int op) {
  switch (op) {
    case 0: return {"add", BcdAdd, nullptr, nullptr};
    case 1: return {"sub", BcdSub, nullptr, nullptr};
    case 2: return {"mul", BcdMul, nullptr, nullptr};
    case 3: return {"div", BcdDiv, nullptr, nullptr};
    case 4: return {"pow", BcdPow, nullptr, nullptr};
    case 5: return {"req", BcdRelEq, nullptr, nullptr};
    case 6: return {"rne", BcdRelNe, nullptr, nullptr};
    case 7: return {"rlt", BcdRelLt, nullptr, nullptr};
    case 8: return {"rgt", BcdRelGt, nullptr, nullptr};
    case 9: return {"rle", BcdRelLe, nullptr, nullptr};
    case 10: return {"rge", BcdRelGe, nullptr, nullptr};
    case 11: return {"sqrt", nullptr, BcdSqrt, nullptr};
    case 12: return {"exp", nullptr, BcdExp, nullptr};
    case 13: return {"log", nullptr, BcdLn, nullptr};
    case 14: return {"log10", nullptr, BcdLog10, nullptr};
    case 15: return {"sin", nullptr, nullptr, BcdSin};
    case 16: return {"cos", nullptr, nullptr, BcdCos};
    case 17: return {"tan", nullptr, nullptr, BcdTan};
    case 18: return {"asin", nullptr, nullptr, BcdAsin};
    case 19: return {"acos", nullptr, nullptr, BcdAcos};
    case 20: return {"atan", nullptr, nullptr, BcdAtan};
    case 21: return {"sinh", nullptr, BcdSinh, nullptr};
    case 22: return {"cosh", nullptr, BcdCosh, nullptr};
    case 23: return {"tanh", nullptr, BcdTanh, nullptr};
    case 24: return {"asinh", nullptr, BcdAsinh, nullptr};
    case 25: return {"acosh", nullptr, BcdAcosh, nullptr};
    case 26: return {"atanh", nullptr, BcdAtanh, nullptr};
    case 27: return {"fabs", nullptr, BcdAbs, nullptr};
    case 28: return {nullptr, nullptr, BcdSignum, nullptr};
    case 29: return {"intg", nullptr, BcdIntg, nullptr};
    case 30: return {"int", nullptr, BcdInt, nullptr};
    case 31: return {"frac", nullptr, BcdFrac, nullptr};
    case 33: return {"exp10", nullptr, BcdExp10, nullptr};
    case 34: return {"cint", nullptr, BcdCint, nullptr};
    case 35: return {"factori", nullptr, BcdFactorial, nullptr};
    case 36: return {"npr", BcdNpr, nullptr, nullptr};
    case 37: return {"ncr", BcdNcr, nullptr, nullptr};
    case 38: return {"degc", nullptr, nullptr, BcdFromDegrees};
    case 39: return {"radc", nullptr, nullptr, BcdFromRadians};
    case 40: return {"grac", nullptr, nullptr, BcdFromGrads};
    case 41: return {"and", BcdLogicAnd, nullptr, nullptr};
    case 42: return {"or", BcdLogicOr, nullptr, nullptr};
    case 43: return {"not", nullptr, BcdLogicNot, nullptr};
    case 44: return {nullptr, nullptr, BcdNormalize, nullptr};
    case 45: return {"mod", BcdMod, nullptr, nullptr};
    case 46: return {"logs", nullptr, BcdLogs, nullptr};
    case 47: return {"log10s", nullptr, BcdLog10s, nullptr};
    case 48: return {"addmaru", BcdAddMaru, nullptr, nullptr};
    case 49: return {"submaru", BcdSubMaru, nullptr, nullptr};
    case 50: return {nullptr, nullptr, BcdNeg, nullptr};
    case 64: return {"exp10s", nullptr, BcdExp10s, nullptr};
    default: return {nullptr, nullptr, nullptr, nullptr};
  }
}

// Wraps the array so that a constexpr constructor can fill it with a loop. e() value-initialises
// every row first, which a constexpr constructor requires before the loop assigns to them.
struct OpTable {
  OpEntry e[kOpCount];
  constexpr OpTable() : e() {
    for (int i = 0; i < kOpCount; ++i) e[i] = MakeTable(i);
  }
};

// Constant-initialised, so a lookup needs no run-time setup and does not depend on the order of
// static initialisation.
constexpr OpTable kOps;

// Bounds check: for example, -1 or 65 give null. Every caller treats null the same as a row whose
// function member is null.
const OpEntry *Entry(int op) { return (op >= 0 && op < kOpCount) ? &kOps.e[op] : nullptr; }

// A high nibble of 0xF in byte 0 marks an error value. The pass-through, sign, exponent and
// relation code all test with this.
bool IsError(const BcdReal *x) { return (x->b[0] >> 4) == 0xF; }
// A low nibble of 0xA in byte 0 marks the fraction form. Error values are excluded first, so an
// error's low nibble is never taken for that mark.
bool IsFracForm(const BcdReal *x) { return (x->b[0] & 0x0F) == 0x0A && !IsError(x); }

// The src != dst test plus memmove let dst share storage with src, which every operation here
// permits.
void Copy(const BcdReal *src, BcdReal *dst) {
  if (src != dst) std::memmove(dst->b, src->b, sizeof dst->b);
}

// True when x is a fraction or an integer: the operands the exact forms take.
bool IsExactOperand(const BcdReal *x) { return IsFracForm(x) || RealIsInteger(x) == 1; }

// Chooses the exact path: at least one operand is a fraction, and the other is a fraction or an
// integer. For example, 1/3 with 2 gives true, and 1/3 with 0.5 gives false. Two integers such as
// 2 and 3 also give false, so they stay decimal. An error operand is neither a fraction nor an
// integer (RealIsInteger gives -1), so it takes the decimal path, where it passes through.
bool TakesFracForm(const BcdReal *a, const BcdReal *b) {
  const bool fa = IsFracForm(a), fb = IsFracForm(b);
  if (!fa && !fb) return false;
  return (fa || RealIsInteger(a) == 1) && (fb || RealIsInteger(b) == 1);
}

}  // namespace

// Null both for a number outside the table and for a row that has no word.
const char *RealOpWord(int op) {
  const OpEntry *e = Entry(op);
  return e ? e->word : nullptr;
}

// a is tested before b, so when both are errors, a's error becomes the result. A null b is
// skipped, which lets unary callers pass nullptr.
int RealPassError(const BcdReal *a, const BcdReal *b, BcdReal *dst) {
  for (const BcdReal *x : {a, b}) {
    if (!x) continue;
    if (!RealIsWellFormed(x)) {
      // A malformed operand (bytes read from outside) is Ma ERROR, written
      // whole so that no byte of the result depends on what was there.
      RealMakeError(kErrMa, RealSetZero(dst));
      return 1;
    }
    if (IsError(x)) {
      Copy(x, dst);
      return 1;
    }
  }
  return 0;
}

namespace {

// The steps every dispatcher takes: pass an error operand through, unpack,
// run the working operation on the first operand, pack.
template <typename Fn>
BcdReal *OnWork(const BcdReal *a, const BcdReal *b, BcdReal *dst, Fn fn) {
  // Working copies on the stack. wb is never filled when b is null; the unary and angle lambdas
  // ignore their second argument, so it is never read.
  BcdWork wa, wb;
  // Plain decimal operands (the usual case) are checked while unpacked.
  if (RealUnpackPlain(a, &wa) && (!b || RealUnpackPlain(b, &wb))) {
    fn(&wa, &wb);
    // Tries the plain packing first. When RealPackPlain reports failure, the general RealPack
    // writes dst instead.
    if (!RealPackPlain(&wa, dst)) RealPack(&wa, dst);
    return dst;
  }
  // Reached only when an operand is not plain. Error and malformed operands leave here before any
  // unpacking, so fn never sees them.
  if (RealPassError(a, b, dst)) return dst;
  RealUnpackChecked(a, &wa);
  if (b) RealUnpackChecked(b, &wb);
  fn(&wa, &wb);
  RealPack(&wa, dst);
  return dst;
}

}  // namespace

// Captures the row pointer. A null row, or a row without a binary function, leaves wa holding a,
// so dst receives a repacked. For example, op 11 has only a unary function, so calling it here
// gives a back.
BcdReal *RealBinaryOp(int op, const BcdReal *a, const BcdReal *b, BcdReal *dst) {
  const OpEntry *e = Entry(op);
  return OnWork(a, b, dst, [e](BcdWork *wa, BcdWork *wb) {
    if (e && e->binary) e->binary(wa, wb);
  });
}

// Same scheme with the unary member. b is passed as nullptr, so only a's error or malformation can
// stop the operation.
BcdReal *RealUnaryOp(int op, const BcdReal *a, BcdReal *dst) {
  const OpEntry *e = Entry(op);
  return OnWork(a, nullptr, dst, [e](BcdWork *wa, BcdWork *) {
    if (e && e->unary) e->unary(wa);
  });
}

// The unit is captured and passed unchanged to the row's angle function. A row without one gives a
// back repacked.
BcdReal *RealAngleOp(int op, const BcdReal *a, BcdReal *dst, u16 unit) {
  const OpEntry *e = Entry(op);
  return OnWork(a, nullptr, dst, [e, unit](BcdWork *wa, BcdWork *) {
    if (e && e->angle) e->angle(wa, unit);
  });
}

// From the switch, BcdCompare's result is read as 1 for equal, 2 for less and 4 for greater. For
// example, a=2 and b=3 give c=2, so Lt and Le answer 1 while Eq, Gt and Ge answer 0. Error
// operands give -1 before any unpacking.
int RealCompare(int op, const BcdReal *a, const BcdReal *b) {
  if (IsError(a) || IsError(b)) return -1;
  BcdWork wa, wb;
  RealUnpack(a, &wa);
  RealUnpack(b, &wb);
  const int c = BcdCompare(&wa, &wb);
  switch (op) {
    case kRealCmpEq: return c == 1;
    case kRealCmpNe: return c != 1;
    case kRealCmpLt: return c == 2;
    case kRealCmpGt: return c == 4;
    case kRealCmpLe: return c == 1 || c == 2;
    case kRealCmpGe: return c == 1 || c == 4;
    default: return 0;
  }
}

// y comes first in the parameters but second in OnWork. The result is packed from the working x
// after BcdAtan2 has run on it.
BcdReal *RealAtan2(const BcdReal *y, const BcdReal *x, BcdReal *dst, u16 unit) {
  // x is the first operand of the working operation: its error comes first.
  return OnWork(x, y, dst, [unit](BcdWork *wx, BcdWork *wy) { BcdAtan2(wx, wy, unit); });
}

// n is cast to u16 for the working rounding. RealRoundDecimals calls this only with a count from 1
// to 15.
BcdReal *RealRoundDigits(const BcdReal *src, BcdReal *dst, int n) {
  return OnWork(src, nullptr, dst, [n](BcdWork *w, BcdWork *) { BcdRoundDigits(w, static_cast<u16>(n)); });
}

BcdReal *RealRoundUpDigits(const BcdReal *src, BcdReal *dst, int n) {
  return OnWork(src, nullptr, dst, [n](BcdWork *w, BcdWork *) { BcdRoundUpDigits(w, static_cast<u16>(n)); });
}

// ---- decimal wrappers ----

BcdReal *RealAddDecimal(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpAdd, a, b, d); }
// Each decimal wrapper fixes an operation number for RealBinaryOp and so keeps its error passing
// and its repacking.
BcdReal *RealSubDecimal(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpSub, a, b, d); }
BcdReal *RealMulDecimal(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpMul, a, b, d); }
BcdReal *RealDivDecimal(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpDiv, a, b, d); }
// Calls BcdAddMaru directly through OnWork, the same function that row 48 names. The error passing
// and packing are the same as RealBinaryOp's.
BcdReal *RealAddMaruDecimal(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  return OnWork(a, b, d, [](BcdWork *wa, BcdWork *wb) { BcdAddMaru(wa, wb); });
}
BcdReal *RealSubMaruDecimal(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  return OnWork(a, b, d, [](BcdWork *wa, BcdWork *wb) { BcdSubMaru(wa, wb); });
}

// ---- fraction wrappers ----

BcdReal *RealAddFrac(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealFracOp(kRealOpAdd, a, b, d); }
// Each fraction wrapper hands the same operation number to RealFracOp, which does the exact
// arithmetic.
BcdReal *RealSubFrac(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealFracOp(kRealOpSub, a, b, d); }
BcdReal *RealMulFrac(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealFracOp(kRealOpMul, a, b, d); }
BcdReal *RealDivFrac(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealFracOp(kRealOpDiv, a, b, d); }
BcdReal *RealPowFrac(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealFracOp(kRealOpPow, a, b, d); }
// a is passed as both operands because RealFracOp always takes two.
BcdReal *RealSqrtFrac(const BcdReal *a, BcdReal *d) { return RealFracOp(kRealOpSqrt, a, a, d); }

// ---- fraction-aware forms ----

BcdReal *RealAdd(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  // The exact path applies only when TakesFracForm holds; any other pair, including two integers,
  // is added in decimal.
  return TakesFracForm(a, b) ? RealAddFrac(a, b, d) : RealAddDecimal(a, b, d);
}
BcdReal *RealSub(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  return TakesFracForm(a, b) ? RealSubFrac(a, b, d) : RealSubDecimal(a, b, d);
}
BcdReal *RealMul(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  return TakesFracForm(a, b) ? RealMulFrac(a, b, d) : RealMulDecimal(a, b, d);
}
BcdReal *RealDiv(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  return TakesFracForm(a, b) ? RealDivFrac(a, b, d) : RealDivDecimal(a, b, d);
}
// The maru forms differ only on the decimal path; their exact path is the ordinary fraction add or
// subtract.
BcdReal *RealAddMaru(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  return TakesFracForm(a, b) ? RealAddFrac(a, b, d) : RealAddMaruDecimal(a, b, d);
}
BcdReal *RealSubMaru(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  return TakesFracForm(a, b) ? RealSubFrac(a, b, d) : RealSubMaruDecimal(a, b, d);
}
BcdReal *RealDivToFrac(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  // Wider than RealDiv: two plain integers also take the exact path, so 1 and 3 give the fraction
  // 1/3 where RealDiv gives a decimal.
  if (!IsError(a) && !IsError(b) && IsExactOperand(a) && IsExactOperand(b)) return RealDivFrac(a, b, d);
  return RealDivDecimal(a, b, d);
}

// Two integer exponents take shortcuts: 2 becomes a times a (3 and 2 give 9 by multiplication),
// and -1 becomes 1 divided by a. Any other exponent goes through operation 4. An error b gives -1
// from RealIsInteger, so it reaches RealBinaryOp and passes through there.
BcdReal *RealPowDecimal(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  if (RealIsInteger(b) == 1) {
    BcdReal k;
    NumFromInt32(2, RealSetZero(&k));
    if (RealCompare(kRealCmpEq, b, &k) == 1) return RealMulDecimal(a, a, d);
    NumFromInt32(-1, RealSetZero(&k));
    if (RealCompare(kRealCmpEq, b, &k) == 1) {
      BcdReal one;
      NumFromInt32(1, RealSetZero(&one));
      return RealDivDecimal(&one, a, d);
    }
  }
  return RealBinaryOp(kRealOpPow, a, b, d);
}

// The order of tests matters. A negative base with a non-integer exponent, such as -8 and 1/3,
// goes to RealPowNegBase before any fraction rule. An error operand gives -1 from RealCompare or
// RealIsInteger, so it never matches that first test.
BcdReal *RealPow(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  BcdReal zero;
  RealSetZero(&zero);
  if (RealCompare(kRealCmpLt, a, &zero) == 1 && RealIsInteger(b) == 0) return RealPowNegBase(a, b, d);
  const bool fa = IsFracForm(a), fb = IsFracForm(b);
  // An exact power needs a fraction base, such as (2/3) to the 2. A decimal base with a fraction
  // exponent, such as 2 to the 1/2, goes to RealRootPow on the next line.
  if ((fa && fb) || (fa && RealIsInteger(b) == 1)) return RealPowFrac(a, b, d);
  if (fb) return RealRootPow(a, b, d);
  return RealPowDecimal(a, b, d);
}

// ---- relations ----

int RealIsEqual(const BcdReal *a, const BcdReal *b) { return RealCompare(kRealCmpEq, a, b); }
int RealIsNotEqual(const BcdReal *a, const BcdReal *b) { return RealCompare(kRealCmpNe, a, b); }
int RealIsLess(const BcdReal *a, const BcdReal *b) { return RealCompare(kRealCmpLt, a, b); }
int RealIsGreater(const BcdReal *a, const BcdReal *b) { return RealCompare(kRealCmpGt, a, b); }
int RealIsLessEqual(const BcdReal *a, const BcdReal *b) { return RealCompare(kRealCmpLe, a, b); }
int RealIsGreaterEqual(const BcdReal *a, const BcdReal *b) { return RealCompare(kRealCmpGe, a, b); }
// Unlike RealIs*, these run the table's relation functions in the working form and return a real,
// passing error operands through.
BcdReal *RealRelEqual(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpEq, a, b, d); }
BcdReal *RealRelNotEqual(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpNe, a, b, d); }
BcdReal *RealRelLess(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpLt, a, b, d); }
BcdReal *RealRelGreater(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpGt, a, b, d); }
BcdReal *RealRelLessEqual(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  return RealBinaryOp(kRealOpLe, a, b, d);
}
BcdReal *RealRelGreaterEqual(const BcdReal *a, const BcdReal *b, BcdReal *d) {
  return RealBinaryOp(kRealOpGe, a, b, d);
}

// ---- functions ----

BcdReal *RealSqrtDecimal(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpSqrt, a, d); }
// Only a fraction takes the exact square root; an integer operand goes the decimal way.
BcdReal *RealSqrt(const BcdReal *a, BcdReal *d) { return IsFracForm(a) ? RealSqrtFrac(a, d) : RealSqrtDecimal(a, d); }
BcdReal *RealExp(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpExp, a, d); }
BcdReal *RealExp10(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpExp10, a, d); }
BcdReal *RealLn(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpLn, a, d); }
BcdReal *RealLog10(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpLog10, a, d); }
BcdReal *RealSin(const BcdReal *a, BcdReal *d, u16 u) { return RealAngleOp(kRealOpSin, a, d, u); }
BcdReal *RealCos(const BcdReal *a, BcdReal *d, u16 u) { return RealAngleOp(kRealOpCos, a, d, u); }
namespace {

// A fraction x as its numerator and denominator in the working form, both
// exact; false where x is no fraction or they do not fit 15 digits.
bool FractionParts(const BcdReal *x, BcdWork *num, BcdWork *den) {
  // sign, n and d are filled by NumToRatio. For 1/3 that gives n=1 and d=3.
  i32 sign = 0;
  u64 n = 0, d = 0;
  // Numerator and denominator must each be below 10^15, which is fifteen digits. A larger part
  // gives false, so the caller falls back to the fraction's decimal value.
  if (!IsFracForm(x) || !NumToRatio(x, &sign, &n, &d) || n >= 1000000000000000ull || d >= 1000000000000000ull) {
    return false;
  }
  BcdReal rn, rd;
  NumFromU64(n, &rn);
  NumFromU64(d, &rd);
  // The sign goes on the numerator alone; the denominator stays positive.
  if (sign < 0) RealNegDecimal(&rn, &rn);
  RealUnpackChecked(&rn, num);
  RealUnpackChecked(&rd, den);
  return true;
}

}  // namespace

BcdReal *RealTimesCosOrSin(const BcdReal *r, const BcdReal *theta, BcdReal *d, u16 u, bool cosine) {
  // A fraction for r or theta enters as its numerator over its denominator,
  // so that the product is the only rounding.
  BcdWork tn, td, rn, rd;
  const bool thetaFrac = FractionParts(theta, &tn, &td), rFrac = FractionParts(r, &rn, &rd);
  // With neither operand a fraction, this is the ordinary dispatch. theta is the first operand, so
  // theta's error wins over r's.
  if (!thetaFrac && !rFrac) {
    return OnWork(theta, r, d, [u, cosine](BcdWork *wt, BcdWork *wr) { BcdTimesCosOrSin(wt, wr, u, cosine); });
  }
  // The mixed path checks errors before any unpacking, theta before r. A fraction operand is
  // already unpacked as its two parts.
  if (RealPassError(theta, r, d)) return d;
  if (!thetaFrac) RealUnpackChecked(theta, &tn);
  if (!rFrac) RealUnpackChecked(r, &rn);
  // A null denominator pointer marks an operand that is not a fraction. The result is built in tn
  // and packed from there.
  BcdTimesCosOrSin(&tn, &rn, u, cosine, thetaFrac ? &td : nullptr, rFrac ? &rd : nullptr);
  RealPack(&tn, d);
  return d;
}
BcdReal *RealTan(const BcdReal *a, BcdReal *d, u16 u) { return RealAngleOp(kRealOpTan, a, d, u); }
BcdReal *RealAsin(const BcdReal *a, BcdReal *d, u16 u) { return RealAngleOp(kRealOpAsin, a, d, u); }
BcdReal *RealAcos(const BcdReal *a, BcdReal *d, u16 u) { return RealAngleOp(kRealOpAcos, a, d, u); }
BcdReal *RealAtan(const BcdReal *a, BcdReal *d, u16 u) { return RealAngleOp(kRealOpAtan, a, d, u); }
BcdReal *RealSinh(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpSinh, a, d); }
BcdReal *RealCosh(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpCosh, a, d); }
BcdReal *RealTanh(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpTanh, a, d); }
BcdReal *RealAsinh(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpAsinh, a, d); }
BcdReal *RealAcosh(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpAcosh, a, d); }
BcdReal *RealAtanh(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpAtanh, a, d); }

BcdReal *RealAbsDecimal(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpAbs, a, d); }
// A byte 0 of 0x6A has sign nibble 6, which RealSign reads as negative. It becomes 0x1A; any other
// value is left as copied.
BcdReal *RealAbsFrac(const BcdReal *a, BcdReal *d) {
  if (RealPassError(a, nullptr, d)) return d;
  Copy(a, d);
  if (d->b[0] == 0x6A) d->b[0] = 0x1A;
  return d;
}
BcdReal *RealAbs(const BcdReal *a, BcdReal *d) { return IsFracForm(a) ? RealAbsFrac(a, d) : RealAbsDecimal(a, d); }

BcdReal *RealSignum(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpSignum, a, d); }
BcdReal *RealIntg(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpIntg, a, d); }
BcdReal *RealInt(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpInt, a, d); }
BcdReal *RealFrac(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpFrac, a, d); }
BcdReal *RealCint(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpCint, a, d); }
BcdReal *RealFactorial(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpFactorial, a, d); }

BcdReal *RealNegDecimal(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpNeg, a, d); }
// Toggles the sign nibble of byte 0 between 6 and 1. The fraction's other bytes are copied
// unchanged.
BcdReal *RealNegFrac(const BcdReal *a, BcdReal *d) {
  if (RealPassError(a, nullptr, d)) return d;
  Copy(a, d);
  d->b[0] = d->b[0] == 0x6A ? 0x1A : 0x6A;
  return d;
}
BcdReal *RealNeg(const BcdReal *a, BcdReal *d) { return IsFracForm(a) ? RealNegFrac(a, d) : RealNegDecimal(a, d); }

BcdReal *RealNpr(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpNpr, a, b, d); }
BcdReal *RealNcr(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpNcr, a, b, d); }
BcdReal *RealMod(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpMod, a, b, d); }
BcdReal *RealLogicAnd(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpAnd, a, b, d); }
BcdReal *RealLogicOr(const BcdReal *a, const BcdReal *b, BcdReal *d) { return RealBinaryOp(kRealOpOr, a, b, d); }
BcdReal *RealLogicNot(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpNot, a, d); }
BcdReal *RealLogs(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpLogs, a, d); }
BcdReal *RealLog10s(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpLog10s, a, d); }
BcdReal *RealExp10s(const BcdReal *a, BcdReal *d) { return RealUnaryOp(kRealOpExp10s, a, d); }

namespace {

// own is the unit that conversion op treats as a no-op. When unit equals own, the value is only
// copied, so it is not rounded. For example, RealFromDegrees with unit 0 returns a copy. Copying
// first lets RealAngleOp run in place on d.
BcdReal *FromUnit(int op, u16 own, const BcdReal *a, BcdReal *d, u16 unit) {
  Copy(a, d);
  if (unit == own) return d;
  return RealAngleOp(op, d, d, unit);
}

}  // namespace

BcdReal *RealFromDegrees(const BcdReal *a, BcdReal *d, u16 u) { return FromUnit(kRealOpFromDegrees, 0, a, d, u); }
BcdReal *RealFromRadians(const BcdReal *a, BcdReal *d, u16 u) { return FromUnit(kRealOpFromRadians, 1, a, d, u); }
BcdReal *RealFromGrads(const BcdReal *a, BcdReal *d, u16 u) { return FromUnit(kRealOpFromGrads, 2, a, d, u); }

// Fractions and error values are returned as copies. kept holds the plain value in case
// normalising it overflows.
BcdReal *RealNormalize(const BcdReal *a, BcdReal *d) {
  Copy(a, d);
  if (IsFracForm(d) || IsError(d)) return d;
  const BcdReal kept = *d;
  RealUnaryOp(kRealOpNormalize, d, d);
  // Only the largest numbers round up past 9.99999999999999E99: the clean-up
  // then keeps the valid value it was given instead of overflowing.
  if (IsError(d)) Copy(&kept, d);
  return d;
}

// ---- rounding, scaling and tests ----

BcdReal *RealRoundDecimals(const BcdReal *src, BcdReal *dst, int n) {
  // An error passes through first, before RealExponent would read it as -100.
  if (RealPassError(src, nullptr, dst)) return dst;
  if (n < 0 || n > 10) {
    RealMakeError(kErrArgument, dst);
    return dst;
  }
  if (n == 10) return RealRoundDigits(src, dst, 11);
  // k is the number of digits handed to RealRoundDigits. For example, exponent 2 with n=2 gives
  // k=6. For zero, RealExponent gives 0, so k=n+2.
  const int k = n + RealExponent(src) + 2;
  // The value lies wholly below the kept places. For example, 0.0001 has exponent -4, so with n=2
  // k is 0 and the result is 0.
  if (k <= 0) return RealSetZero(dst);
  // Fifteen or more significant digits kept: nothing is rounded away.
  if (k > 15) return RealFracToDecimal(src, dst);
  return RealRoundDigits(src, dst, k);
}

// A fraction is turned into a decimal first. Zero, n=0 and values NumGetDecimal cannot split are
// returned as that copy.
BcdReal *RealScale10(const BcdReal *src, BcdReal *dst, int n) {
  Copy(src, dst);
  if (IsError(dst)) return dst;
  if (IsFracForm(dst)) RealFracToDecimal(dst, dst);
  if (n == 0 || ((dst->b[0] & 0x0F) == 0 && (dst->b[1] >> 4) == 0 && (dst->b[0] >> 4) == 0)) return dst;
  NumDecimal d;
  if (!NumGetDecimal(dst, &d)) return dst;
  // The sum is taken in long and then range-checked. For example, 1.5E98 with n=3 gives 101, which
  // is Ma ERROR, and any sum below -99 gives 0.
  const long e = static_cast<long>(d.exp) + n;
  if (e > 99) {
    RealMakeError(kErrMa, dst);
    return dst;
  }
  if (e < -99) return RealSetZero(dst);
  d.exp = static_cast<i32>(e);
  NumSetDecimal(&d, dst);
  return dst;
}

int RealSign(const BcdReal *x) {
  if (IsError(x)) return 0;
  // Here the first stored digit is the low nibble of byte 1. A zero there means the value is 0.
  if (!IsFracForm(x) && (x->b[1] & 0x0F) == 0) return 0;
  const u8 s = x->b[0] >> 4;
  return (s == 5 || s == 6) ? -1 : 1;
}

// A fraction is read through its decimal value. If that conversion yields an error, the result is
// -100 as for an error operand.
int RealExponent(const BcdReal *src) {
  if (IsError(src)) return -100;
  BcdReal dec;
  const BcdReal *x = src;
  if (IsFracForm(src)) x = RealFracToDecimal(src, RealSetZero(&dec));
  if (IsError(x)) return -100;
  const u8 s = x->b[0] >> 4;
  if (s == 0 && (x->b[0] & 0x0F) == 0 && (x->b[1] >> 4) == 0) return 0;
  // The stored exponent is two BCD nibbles: tens in the low nibble of byte 0 and units in the high
  // nibble of byte 1. Sign nibbles 0 and 5 store it offset by 100. For example, s=0 with digits 9
  // and 8 gives 98 - 100 = -2.
  int e = (x->b[0] & 0x0F) * 10 + (x->b[1] >> 4);
  if (s == 0 || s == 5) e -= 100;
  return e;
}

// RealExponent stays within -99..99 except for the -100 it gives an error value, so the Ma ERROR
// branch is taken only for an error operand.
BcdReal *RealFromExponent(const BcdReal *src, BcdReal *dst) {
  const int e = RealExponent(src);
  if (e < -99 || e > 99) {
    RealMakeError(kErrMa, dst);
    return dst;
  }
  return NumFromInt32(e, RealSetZero(dst));
}

// Any fraction counts as 0, even one whose value is whole. A value NumGetDecimal cannot split
// counts as 1.
int RealIsInteger(const BcdReal *src) {
  if (IsError(src)) return -1;
  if (IsFracForm(src)) return 0;
  NumDecimal d;
  if (!NumGetDecimal(src, &d)) return 1;
  if (d.exp < 0) return 0;
  // Digits 0 to exp are the integer part, and any nonzero digit after them makes the answer 0. For
  // example, 12.5 has exp 1 and d[2]=5, so the answer is 0. An exp of 14 or more leaves the loop
  // empty, so the answer is 1.
  for (int i = d.exp + 1; i < 15; ++i)
    if (d.d[i] != 0) return 0;
  return 1;
}
