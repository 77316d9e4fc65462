// Generic value operations: routing by operand kind. Lists and matrices go
// to the list and matrix engines of numeric/ through the seam's table
// kValArrays (number/valop_glue.h).
#include "number/valop.h"

#include <cstring>

#include "kernel/heap.h"
#include "number/basen.h"
#include "number/cplx.h"
#include "number/frac.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/valop_glue.h"
#include "number/value.h"
#include "number/value_ops.h"
#include "ui/errcode.h"

namespace {

using RealFn2 = BcdReal *(*)(const BcdReal *, const BcdReal *, BcdReal *);
using RealFn1 = BcdReal *(*)(const BcdReal *, BcdReal *);
using RealAngleFn = BcdReal *(*)(const BcdReal *, BcdReal *, u16);
using CplxFn2 = CplxPair *(*)(const CplxPair *, const CplxPair *, CplxPair *);
using CplxFn1 = CplxPair *(*)(const CplxPair *, CplxPair *);

// Copies v into out byte for byte and returns out; when v and out are the same object nothing
// moves, so a caller may pass an operand as its own destination, and memmove also tolerates
// overlapping storage.
Value *Copy(const Value *v, Value *out) {
  if (v != out) std::memmove(out, v, sizeof *out);
  return out;
}

// A real result as the value out (valueops::FromReal).
Value *RealInto(const BcdReal &r, Value *out) {
  *out = valueops::FromReal(r);
  return out;
}

// Builds a complex scalar in out from the pair's real and imaginary parts through ValFromParts,
// working from the local copy c rather than from p itself.
Value *FromPair(const CplxPair &p, Value *out) {
  const CplxPair c = p;
  return ValFromParts(&c.re, &c.im, out);
}

// Kind tests that the polar entry points use to refuse arrays before any scalar work begins.
bool IsList(const Value *v) { return ValKind(v) == kValKindList; }
bool IsMatrix(const Value *v) { return ValKind(v) == kValKindMatrix; }

using ListFn2 = Value *(*)(const Value *, const Value *, Value *, u32);
using ListFn1 = Value *(*)(const Value *, Value *, u32);
using ListAngleFn = Value *(*)(const Value *, Value *, u16, u32);

// How Binary treats a pair in which at least one side is a matrix; this test runs before the list
// test, so a matrix paired with a list follows this rule and never ListRule.
enum MatRule : u8 {
  kMatAddLike,  // matrix with matrix: engine; one matrix: 3
  kMatMul,      // matrix product; matrix with a real scalar: scaled; else 3
  kMatNone,     // any matrix: 3
};

// How Binary treats a pair with at least one list and no matrix; under kListRealOnly a complex
// scalar on either side, as well as a complex list, gives kErrComplexList before the list engine
// is called.
enum ListRule : u8 {
  kListAny,       // the list engine
  kListRealOnly,  // the list engine; complex scalar or complex list: 25
  kListNone,      // 3
};

// One row of two-operand routing: the matrix and list rules, the engine members for those kinds,
// and the scalar functions; Binary reads them in that order and stops at the first kind that
// applies.
struct BinRoute {
  MatRule mat;
  ListRule list;
  // Held as the address of the table member and dereferenced only at call time, so the route
  // constants below do not depend on kValArrays already holding its functions when they are built.
  const ListFn2 *listFn;  // the list engine's member, in kValArrays
  const ListFn2 *matFn;   // the matrix engine's member (matrix with matrix)
  RealFn2 real;
  CplxFn2 cplx;                                                 // null: complex scalars give 3
  // When set it takes precedence over cplx: a complex pair is compared and the answer comes back
  // as a real value, as kEq and kNe need.
  BcdReal *(*cplxToReal)(const CplxPair *, const CplxPair *, BcdReal *);  // relations
};

// An error in a is returned before one in b, then matrices, then lists, then scalars. Example:
// ValAdd of a list and a matrix meets the matrix rule first, and kMatAddLike, seeing only one
// matrix, gives kErrMa. allowComplex reaches only the engines; the scalar paths here ignore it.
Value *Binary(const BinRoute &r, const Value *a, const Value *b, Value *out, u32 allowComplex) {
  const int ka = ValKind(a), kb = ValKind(b);
  if (ka == kValKindError) return Copy(a, out);
  if (kb == kValKindError) return Copy(b, out);
  if (ka == kValKindMatrix || kb == kValKindMatrix) {
    switch (r.mat) {
      case kMatAddLike:
        return (ka == kValKindMatrix && kb == kValKindMatrix) ? (*r.matFn)(a, b, out, allowComplex) : ValMakeError(kErrMa, out);
      // Two matrices go to MatMultiply; a matrix with a real scalar on either side goes to
      // MatScale with the operands in their original order; a list or a complex scalar beside a
      // matrix gives kErrMa.
      case kMatMul: {
        if (ka == kValKindMatrix && kb == kValKindMatrix) return kValArrays.MatMultiply(a, b, out, allowComplex);
        const Value *other = ka == kValKindMatrix ? b : a;
        if (ValKind(other) == kValKindScalar && ValIsComplex(other) == 0) return kValArrays.MatScale(a, b, out, allowComplex);
        return ValMakeError(kErrMa, out);
      }
      case kMatNone: return ValMakeError(kErrMa, out);
    }
  }
  if (ka == kValKindList || kb == kValKindList) {
    if (r.list == kListNone) return ValMakeError(kErrMa, out);
    if (r.list == kListRealOnly && (ValIsComplex(a) == 1 || ValIsComplex(b) == 1)) return ValMakeError(kErrComplexList, out);
    return (*r.listFn)(a, b, out, allowComplex);
  }
  // Both operands are scalars from here on; a real-only pair takes the real function on its re
  // parts, otherwise both are split into pairs.
  const bool ca = ValIsComplex(a) == 1, cb = ValIsComplex(b) == 1;
  if (!ca && !cb) {
    BcdReal ra = a->re, rb = b->re, res;
    r.real(&ra, &rb, &res);
    return RealInto(res, out);
  }
  CplxPair pa, pb;
  ValSplit(a, &pa);
  ValSplit(b, &pb);
  // Relations answer with a real even for complex operands, so this path is tried before cplx.
  if (r.cplxToReal) {
    BcdReal res;
    r.cplxToReal(&pa, &pb, &res);
    return RealInto(res, out);
  }
  // Routes with neither complex function (order relations, nPr, nCr, the logic and bit operations)
  // give kErrMa for any complex scalar operand.
  if (!r.cplx) return ValMakeError(kErrMa, out);
  CplxPair res{};
  r.cplx(&pa, &pb, &res);
  return FromPair(res, out);
}

// One route per operator. Only the four add and subtract routes accept two matrices, only kMul
// scales a matrix by a real, and among the relations only kEq and kNe accept complex scalars.
const BinRoute kAdd{kMatAddLike, kListAny, &kValArrays.ListAdd, &kValArrays.MatAdd, RealAdd, CplxAdd, nullptr};
const BinRoute kAddMaru{kMatAddLike, kListAny, &kValArrays.ListAdd, &kValArrays.MatAdd, RealAddMaru, CplxAddMaru, nullptr};
const BinRoute kSub{kMatAddLike, kListAny, &kValArrays.ListSubtract, &kValArrays.MatSubtract, RealSub, CplxSub, nullptr};
const BinRoute kSubMaru{kMatAddLike, kListAny, &kValArrays.ListSubtract, &kValArrays.MatSubtract, RealSubMaru, CplxSubMaru, nullptr};
const BinRoute kMul{kMatMul, kListAny, &kValArrays.ListMultiply, nullptr, RealMul, CplxMul, nullptr};
const BinRoute kDiv{kMatNone, kListAny, &kValArrays.ListDivide, nullptr, RealDiv, CplxDiv, nullptr};
const BinRoute kDivFrac{kMatNone, kListAny, &kValArrays.ListFractionDivide, nullptr, RealDivToFrac, CplxDivToFrac, nullptr};
const BinRoute kEq{kMatNone, kListAny, &kValArrays.ListEqual, nullptr, RealRelEqual, nullptr, CplxRelEqual};
const BinRoute kNe{kMatNone, kListAny, &kValArrays.ListNotEqual, nullptr, RealRelNotEqual, nullptr, CplxRelNotEqual};
const BinRoute kLt{kMatNone, kListRealOnly, &kValArrays.ListLess, nullptr, RealRelLess, nullptr, nullptr};
const BinRoute kGt{kMatNone, kListRealOnly, &kValArrays.ListGreater, nullptr, RealRelGreater, nullptr, nullptr};
const BinRoute kLe{kMatNone, kListRealOnly, &kValArrays.ListLessEqual, nullptr, RealRelLessEqual, nullptr, nullptr};
const BinRoute kGe{kMatNone, kListRealOnly, &kValArrays.ListGreaterEqual, nullptr, RealRelGreaterEqual, nullptr, nullptr};
const BinRoute kNpr{kMatNone, kListRealOnly, &kValArrays.ListPermutations, nullptr, RealNpr, nullptr, nullptr};
const BinRoute kNcr{kMatNone, kListRealOnly, &kValArrays.ListCombinations, nullptr, RealNcr, nullptr, nullptr};
const BinRoute kAnd{kMatNone, kListRealOnly, &kValArrays.ListAnd, nullptr, RealLogicAnd, nullptr, nullptr};
const BinRoute kOr{kMatNone, kListRealOnly, &kValArrays.ListOr, nullptr, RealLogicOr, nullptr, nullptr};
// Bit operations take neither lists nor matrices: any array operand gives kErrMa, so the real
// functions see only scalars.
const BinRoute kBitAnd{kMatNone, kListNone, nullptr, nullptr, RealBitAnd, nullptr, nullptr};
const BinRoute kBitOr{kMatNone, kListNone, nullptr, nullptr, RealBitOr, nullptr, nullptr};
const BinRoute kBitXor{kMatNone, kListNone, nullptr, nullptr, RealBitXor, nullptr, nullptr};
const BinRoute kBitXnor{kMatNone, kListNone, nullptr, nullptr, RealBitXnor, nullptr, nullptr};

// One operand: the list and matrix members, then the real and complex paths.
enum UnList : u8 { kUnListAny, kUnListRealOnly, kUnListNone };

// The array side of a one-operand member, built per call in the Val* functions, so the engine
// pointers are read from kValArrays when the call happens. When listAngle is set it is used
// instead of list and receives the angle unit.
struct ArrOps {
  UnList rule;
  ListFn1 list;          // list member (or listAngle)
  ListAngleFn listAngle;
  ListFn1 mat;           // matrix member; null: a matrix gives 3
};

// Error, matrix and list screening of a one-operand member; true when out
// holds the finished result.
bool ScreenUnary(const Value *x, Value *out, const ArrOps &ops, u32 allowComplex, u16 angle = 0) {
  const int k = ValKind(x);
  if (k == kValKindError) {
    Copy(x, out);
    return true;
  }
  if (k == kValKindMatrix) {
    if (ops.mat) ops.mat(x, out, allowComplex);
    else ValMakeError(kErrMa, out);
    return true;
  }
  // List order: a refused kind or no list member gives kErrMa; a complex list under
  // kUnListRealOnly gives kErrComplexList; otherwise the angle member if present, else the plain
  // one. Example: ValFactorial of a complex list gives kErrComplexList.
  if (k == kValKindList) {
    if (ops.rule == kUnListNone || (!ops.list && !ops.listAngle)) ValMakeError(kErrMa, out);
    else if (ops.rule == kUnListRealOnly && ValIsComplex(x) == 1) ValMakeError(kErrComplexList, out);
    else if (ops.listAngle) ops.listAngle(x, out, angle, allowComplex);
    else ops.list(x, out, allowComplex);
    return true;
  }
  // A scalar: the caller goes on with its own real or complex path.
  return false;
}

// For members with no list or matrix form: every list or matrix operand gives kErrMa.
const ArrOps kNoArrays{kUnListNone, nullptr, nullptr, nullptr};

// Real scalars go to real, complex ones to cplx; a null cplx (hyperbolic functions, factorial,
// logic and bit not, signum) makes a complex scalar give kErrMa. ac reaches only the list and
// matrix engines.
Value *Unary(const Value *x, Value *out, const ArrOps &ops, RealFn1 real, CplxFn1 cplx, u32 ac = 0) {
  if (ScreenUnary(x, out, ops, ac)) return out;
  if (ValIsComplex(x) == 0) {
    BcdReal r = x->re, res;
    real(&r, &res);
    return RealInto(res, out);
  }
  if (!cplx) return ValMakeError(kErrMa, out);
  CplxPair p, res;
  ValSplit(x, &p);
  cplx(&p, &res);
  return FromPair(res, out);
}

// Lists get the angle through listAngle, but the engines receive allowComplex 0; every complex
// scalar gives kErrMa.
Value *UnaryAngle(const Value *x, Value *out, const ArrOps &ops, RealAngleFn real, u16 angle) {
  if (ScreenUnary(x, out, ops, 0, angle)) return out;
  if (ValIsComplex(x) != 0) return ValMakeError(kErrMa, out);
  BcdReal r = x->re, res;
  real(&r, &res, angle);
  return RealInto(res, out);
}

// Square root and logarithms: a negative real is Non-Real, or computed as a
// complex value when complex results are allowed.
Value *RealOrComplex(const Value *x, Value *out, u32 allowComplex, ListFn1 list, RealFn1 real, CplxFn1 cplx) {
  // No matrix member is given here, so a matrix operand gives kErrMa.
  if (ScreenUnary(x, out, ArrOps{kUnListAny, list, nullptr, nullptr}, allowComplex)) return out;
  CplxPair p, res{};
  ValSplit(x, &p);
  // A non-negative real takes the real function. Example with ValSqrt: x = -4 and allowComplex 0
  // gives kErrNonReal; with allowComplex 1 it falls through to CplxSqrt. A complex input always
  // takes the complex function, whatever allowComplex is.
  if (ValIsComplex(x) == 0) {
    BcdReal zero;
    RealSetZero(&zero);
    if (RealIsLess(&p.re, &zero) != 1) {
      BcdReal r;
      real(&p.re, &r);
      return RealInto(r, out);
    }
    if (allowComplex == 0) return ValMakeError(kErrNonReal, out);
  }
  cplx(&p, &res);
  return FromPair(res, out);
}

// The value 0 + 1i, used by ValFromPolar to form x + i·y.
Value *ImagUnit(Value *out) {
  BcdReal zero, one;
  RealSetZero(&zero);
  // The pointer RealSetZero returns serves as the destination of NumFromInt32, so one is cleared
  // and then set to the integer 1.
  NumFromInt32(1, RealSetZero(&one));
  return ValFromParts(&zero, &one, out);
}

// The integer n as a real scalar, such as the 1 that ValReciprocal and ValXRoot divide.
Value *RealValue(i32 n, Value *out) {
  BcdReal r;
  NumFromInt32(n, RealSetZero(&r));
  return RealInto(r, out);
}

// A two-element real list {e0, e1} in a new heap block.
Value *TwoElementList(const Value *e0, const Value *e1, Value *out) {
  // An error in either element is returned instead of a list, e0 first, so a failed modulus or
  // angle becomes the result.
  if (ValErrorCode(e0) != 0) return Copy(e0, out);
  if (ValErrorCode(e1) != 0) return Copy(e1, out);
  // 24 bytes hold two 12-byte reals back to back, e0 at offset 0 and e1 at 12; only the re part of
  // each element is copied. A failed allocation gives kErrMemory.
  const MemHandle h = MemAlloc(24);
  if (h == 0) return ValMakeError(kErrMemory, out);
  u8 *p = MemDeref(h);
  std::memcpy(p, e0->re.b, 12);
  std::memcpy(p + 12, e1->re.b, 12);
  // The header marks a real list of two elements, with cols 0, owning handle h; ValSetHeader
  // writes it into out.
  EvalArrayHeader hd{};
  hd.kind = kValRealList;
  hd.count = 2;
  hd.cols = 0;
  hd.handle = h;
  ValSetHeader(&hd, out);
  return out;
}

// True for a scalar with no imaginary part; lists, matrices and complex values fail.
bool RealScalar(const Value *v) { return ValKind(v) == kValKindScalar && ValIsComplex(v) == 0; }

}  // namespace

// ---- two operands ----

Value *ValAdd(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kAdd, a, b, out, ac); }
Value *ValAddMaru(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kAddMaru, a, b, out, ac); }
Value *ValSub(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kSub, a, b, out, ac); }
Value *ValSubMaru(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kSubMaru, a, b, out, ac); }
Value *ValMul(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kMul, a, b, out, ac); }
Value *ValDiv(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kDiv, a, b, out, ac); }
Value *ValDivFrac(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kDivFrac, a, b, out, ac); }
Value *ValEq(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kEq, a, b, out, ac); }
Value *ValNe(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kNe, a, b, out, ac); }
Value *ValLt(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kLt, a, b, out, ac); }
Value *ValGt(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kGt, a, b, out, ac); }
Value *ValLe(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kLe, a, b, out, ac); }
Value *ValGe(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kGe, a, b, out, ac); }
Value *ValPermutations(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kNpr, a, b, out, ac); }
Value *ValCombinations(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kNcr, a, b, out, ac); }
Value *ValLogicAnd(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kAnd, a, b, out, ac); }
Value *ValLogicOr(const Value *a, const Value *b, Value *out, u32 ac) { return Binary(kOr, a, b, out, ac); }
Value *ValBitAnd(const Value *a, const Value *b, Value *out) { return Binary(kBitAnd, a, b, out, 0); }
Value *ValBitOr(const Value *a, const Value *b, Value *out) { return Binary(kBitOr, a, b, out, 0); }
Value *ValBitXor(const Value *a, const Value *b, Value *out) { return Binary(kBitXor, a, b, out, 0); }
Value *ValBitXnor(const Value *a, const Value *b, Value *out) { return Binary(kBitXnor, a, b, out, 0); }

// No route is used: a matrix exponent always gives kErrMa, a matrix base needs a scalar exponent
// for MatPower, and any list on either side goes to ListPower without complex screening.
Value *ValPow(const Value *a, const Value *b, Value *out, u32 allowComplex) {
  const int ka = ValKind(a), kb = ValKind(b);
  if (ka == kValKindError) return Copy(a, out);
  if (kb == kValKindError) return Copy(b, out);
  if (kb == kValKindMatrix) return ValMakeError(kErrMa, out);
  if (ka == kValKindMatrix) return kb == kValKindScalar ? kValArrays.MatPower(a, b, out, allowComplex) : ValMakeError(kErrMa, out);
  if (ka == kValKindList || kb == kValKindList) return kValArrays.ListPower(a, b, out, allowComplex);
  CplxPair pa, pb;
  ValSplit(a, &pa);
  ValSplit(b, &pb);
  // For two reals a non-negative base or an integer exponent stays on RealPow, e.g. (-2)^3. A
  // negative base with a non-integer exponent, e.g. (-8)^(1/3), takes RealPowNegBase when
  // allowComplex is 0 and otherwise falls through to CplxPow.
  if (ValIsComplex(a) == 0 && ValIsComplex(b) == 0) {
    BcdReal zero, res;
    RealSetZero(&zero);
    if (RealIsGreaterEqual(&pa.re, &zero) == 1 || RealIsInteger(&pb.re) == 1) {
      RealPow(&pa.re, &pb.re, &res);
      return RealInto(res, out);
    }
    if (allowComplex == 0) {
      RealPowNegBase(&pa.re, &pb.re, &res);
      return RealInto(res, out);
    }
  }
  // Reached for complex operands and for the negative-base case with complex results allowed.
  CplxPair res;
  CplxPow(&pa, &pb, &res);
  return FromPair(res, out);
}

// Forms z = x + y·i from two real scalars and returns the list {|z|, arg z}, the angle in the
// given unit; errors from ValAbs or ValArg come back through TwoElementList. Example: x = 3, y = 4
// gives a first element of 5.
Value *ValPol(const Value *x, const Value *y, Value *out, u16 angle) {
  if (ValErrorCode(x) != 0) return Copy(x, out);
  if (ValErrorCode(y) != 0) return Copy(y, out);
  if (!RealScalar(x) || !RealScalar(y)) return ValMakeError(kErrMa, out);
  Value z, r, th;
  ValFromParts(&x->re, &y->re, &z);
  ValAbs(&z, &r);
  ValArg(&z, &th, angle);
  return TwoElementList(&r, &th, out);
}

namespace {

// r cos(theta) or r sin(theta) for real scalars r and theta. Where the angle
// function is a whole number (0 or 1 in size: an exact angle) the product is
// taken as before, so a fraction r stays a fraction; elsewhere the product
// is rounded once from r times the unrounded angle function.
Value *TimesCosOrSin(const Value *r, const Value *theta, Value *out, u16 angle, bool cosine) {
  Value f;
  if (cosine)
    ValCos(theta, &f, angle);
  else
    ValSin(theta, &f, angle);
  // An error from the angle function goes into ValMul, whose Binary returns it unchanged; a
  // whole-number value such as cos 0 = 1 is multiplied exactly by ValMul with complex results
  // allowed.
  if (ValErrorCode(&f) != 0 || RealIsInteger(&f.re) == 1) return ValMul(r, &f, out, 1);
  BcdReal p;
  RealSetZero(&p);
  // Otherwise RealTimesCosOrSin computes r times the angle function from theta itself and rounds
  // once; f is not used on this path.
  RealTimesCosOrSin(&r->re, &theta->re, &p, angle, cosine);
  return RealInto(p, out);
}

}  // namespace

// Returns the list {r cos θ, r sin θ}, each element made by TimesCosOrSin; an error in either
// becomes the result through TwoElementList.
Value *ValRec(const Value *r, const Value *theta, Value *out, u16 angle) {
  if (ValErrorCode(r) != 0) return Copy(r, out);
  if (ValErrorCode(theta) != 0) return Copy(theta, out);
  if (!RealScalar(r) || !RealScalar(theta)) return ValMakeError(kErrMa, out);
  Value x, y;
  TimesCosOrSin(r, theta, &x, angle, true);
  TimesCosOrSin(r, theta, &y, angle, false);
  return TwoElementList(&x, &y, out);
}

// Builds the complex scalar r cos θ + i·r sin θ; matrices, complex operands and a negative r give
// kErrMa.
Value *ValFromPolar(const Value *r, const Value *theta, Value *out, u16 angle) {
  if (ValErrorCode(r) != 0) return Copy(r, out);
  if (ValErrorCode(theta) != 0) return Copy(theta, out);
  if (IsMatrix(r) || IsMatrix(theta) || ValIsComplex(r) == 1 || ValIsComplex(theta) == 1) return ValMakeError(kErrMa, out);
  // No element-wise form: a list operand is refused like a matrix.
  if (IsList(r) || IsList(theta)) return ValMakeError(kErrMa, out);
  BcdReal zero;
  RealSetZero(&zero);
  if (RealIsLess(&r->re, &zero) == 1) return ValMakeError(kErrMa, out);
  Value x, y, i, iy;
  TimesCosOrSin(r, theta, &x, angle, true);
  TimesCosOrSin(r, theta, &y, angle, false);
  ImagUnit(&i);
  // The product and the sum run with allowComplex 1, since this function takes no complex-mode
  // argument and its result is complex.
  ValMul(&i, &y, &iy, 1);
  return ValAdd(&x, &iy, out, 1);
}

// ---- one operand ----

Value *ValSqrt(const Value *x, Value *out, u32 ac) { return RealOrComplex(x, out, ac, kValArrays.ListSqrt, RealSqrt, CplxSqrt); }
// ln and log follow ValSqrt's rule through RealOrComplex: a negative real gives a complex result
// only when ac allows it.
Value *ValLn(const Value *x, Value *out, u32 ac) { return RealOrComplex(x, out, ac, kValArrays.ListLn, RealLn, CplxLn); }
Value *ValLog(const Value *x, Value *out, u32 ac) { return RealOrComplex(x, out, ac, kValArrays.ListLog, RealLog10, CplxLog10); }
// exp and 10^x have list and complex forms but no matrix member, so a matrix gives kErrMa.
Value *ValExp(const Value *x, Value *out, u32 ac) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListExp, nullptr, nullptr}, RealExp, CplxExp, ac);
}
Value *ValExp10(const Value *x, Value *out, u32 ac) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListTenPower, nullptr, nullptr}, RealExp10, CplxExp10, ac);
}
// Trigonometric members pass the unit u to both the real function and the list engine; complex
// scalars and matrices give kErrMa.
Value *ValSin(const Value *x, Value *out, u16 u) {
  return UnaryAngle(x, out, ArrOps{kUnListAny, nullptr, kValArrays.ListSin, nullptr}, RealSin, u);
}
Value *ValCos(const Value *x, Value *out, u16 u) {
  return UnaryAngle(x, out, ArrOps{kUnListAny, nullptr, kValArrays.ListCos, nullptr}, RealCos, u);
}
Value *ValTan(const Value *x, Value *out, u16 u) {
  return UnaryAngle(x, out, ArrOps{kUnListAny, nullptr, kValArrays.ListTan, nullptr}, RealTan, u);
}
Value *ValAsin(const Value *x, Value *out, u16 u) {
  return UnaryAngle(x, out, ArrOps{kUnListAny, nullptr, kValArrays.ListAsin, nullptr}, RealAsin, u);
}
Value *ValAcos(const Value *x, Value *out, u16 u) {
  return UnaryAngle(x, out, ArrOps{kUnListAny, nullptr, kValArrays.ListAcos, nullptr}, RealAcos, u);
}
Value *ValAtan(const Value *x, Value *out, u16 u) {
  return UnaryAngle(x, out, ArrOps{kUnListAny, nullptr, kValArrays.ListAtan, nullptr}, RealAtan, u);
}
// Hyperbolic members accept real scalars and lists; complex scalars and matrices give kErrMa.
Value *ValSinh(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListSinh, nullptr, nullptr}, RealSinh, nullptr);
}
Value *ValCosh(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListCosh, nullptr, nullptr}, RealCosh, nullptr);
}
Value *ValTanh(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListTanh, nullptr, nullptr}, RealTanh, nullptr);
}
Value *ValAsinh(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListAsinh, nullptr, nullptr}, RealAsinh, nullptr);
}
Value *ValAcosh(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListAcosh, nullptr, nullptr}, RealAcosh, nullptr);
}
Value *ValAtanh(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListAtanh, nullptr, nullptr}, RealAtanh, nullptr);
}
// abs through negation have a matrix form, as do ValNormalize and ValToFraction below; the other
// one-operand members give kErrMa for a matrix.
Value *ValAbs(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListAbs, nullptr, kValArrays.MatAbs}, RealAbs, CplxAbs);
}
Value *ValIntg(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListIntg, nullptr, kValArrays.MatIntg}, RealIntg, CplxIntg);
}
Value *ValInt(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListInt, nullptr, kValArrays.MatInt}, RealInt, CplxInt);
}
Value *ValFrac(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListFrac, nullptr, kValArrays.MatFrac}, RealFrac, CplxFrac);
}
Value *ValNeg(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListNegate, nullptr, kValArrays.MatNegate}, RealNeg, CplxNeg);
}
// Factorial takes only real lists: a complex list gives kErrComplexList and a complex scalar gives
// kErrMa.
Value *ValFactorial(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListRealOnly, kValArrays.ListFactorial, nullptr, nullptr}, RealFactorial, nullptr);
}
// Angle marks take real lists only; u goes to both the real function and the list engine.
Value *ValDegMark(const Value *x, Value *out, u16 u) {
  return UnaryAngle(x, out, ArrOps{kUnListRealOnly, nullptr, kValArrays.ListDegrees, nullptr}, RealFromDegrees, u);
}
Value *ValRadMark(const Value *x, Value *out, u16 u) {
  return UnaryAngle(x, out, ArrOps{kUnListRealOnly, nullptr, kValArrays.ListRadians, nullptr}, RealFromRadians, u);
}
Value *ValGradMark(const Value *x, Value *out, u16 u) {
  return UnaryAngle(x, out, ArrOps{kUnListRealOnly, nullptr, kValArrays.ListGrads, nullptr}, RealFromGrads, u);
}
Value *ValLogicNot(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListRealOnly, kValArrays.ListNot, nullptr, nullptr}, RealLogicNot, nullptr);
}
// No array forms and no complex forms: lists, matrices and complex scalars all give kErrMa.
Value *ValBitNot(const Value *x, Value *out) { return Unary(x, out, kNoArrays, RealBitNot, nullptr); }
Value *ValSignum(const Value *x, Value *out) { return Unary(x, out, kNoArrays, RealSignum, nullptr); }

// Lists go to ListArg with complex allowed; a scalar, real or complex, is split and passed to
// CplxArg, and only the re part of its result is kept. Matrices give kErrMa.
Value *ValArg(const Value *x, Value *out, u16 angle) {
  if (ScreenUnary(x, out, ArrOps{kUnListAny, nullptr, kValArrays.ListArg, nullptr}, 1, angle)) return out;
  CplxPair p, res;
  ValSplit(x, &p);
  CplxArg(&p, &res, angle);
  return RealInto(res.re, out);
}

// Lists go to ListReP with allowComplex 1; a scalar's value is the re part of its split pair.
Value *ValRealPart(const Value *x, Value *out) {
  if (ScreenUnary(x, out, ArrOps{kUnListAny, kValArrays.ListReP, nullptr, nullptr}, 1)) return out;
  CplxPair p;
  ValSplit(x, &p);
  return RealInto(p.re, out);
}

// Same screening as ValRealPart, returning the im part of the split pair.
Value *ValImagPart(const Value *x, Value *out) {
  if (ScreenUnary(x, out, ArrOps{kUnListAny, kValArrays.ListImP, nullptr, nullptr}, 1)) return out;
  CplxPair p;
  ValSplit(x, &p);
  return RealInto(p.im, out);
}

// Real lists, real matrices and real scalars come back unchanged. A complex list goes to
// ListConjugate, a complex matrix gives kErrMa, and a complex scalar has its imaginary part
// negated, e.g. 3+4i becomes 3-4i.
Value *ValConj(const Value *x, Value *out) {
  const int k = ValKind(x);
  if (k == kValKindError) return Copy(x, out);
  const bool complex = ValIsComplex(x) == 1;
  if (k == kValKindList || k == kValKindMatrix) {
    if (!complex) return Copy(x, out);
    return k == kValKindList ? kValArrays.ListConjugate(x, out, 1) : ValMakeError(kErrMa, out);
  }
  if (!complex) return Copy(x, out);
  CplxPair p;
  ValSplit(x, &p);
  RealNeg(&p.im, &p.im);
  return FromPair(p, out);
}

namespace {

// Wraps RealToFrac in a function of the RealFn1 shape so its address can be given to Unary and
// CplxEachPart.
BcdReal *RealToFracOf(const BcdReal *x, BcdReal *dst) { return RealToFrac(x, dst); }

// Apply a real conversion to each part of a pair through CplxEachPart.
CplxPair *CplxNormalize(const CplxPair *z, CplxPair *out) { return CplxEachPart(z, out, RealNormalize); }
CplxPair *CplxToFrac(const CplxPair *z, CplxPair *out) { return CplxEachPart(z, out, RealToFracOf); }

}  // namespace

// Accepts lists, matrices and complex scalars; each kind has its own form.
Value *ValNormalize(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListNormalize, nullptr, kValArrays.MatNormalize}, RealNormalize, CplxNormalize);
}

Value *ValToFraction(const Value *x, Value *out) {
  return Unary(x, out, ArrOps{kUnListAny, kValArrays.ListToFraction, nullptr, kValArrays.MatToFraction}, RealToFracOf, CplxToFrac);
}

// Lists and matrices are tested before errors and go straight to the round-fix engines with n;
// scalars are rounded to n decimals, complex ones through CplxRoundDecimals.
Value *ValRound(const Value *x, Value *out, int n) {
  const int k = ValKind(x);
  if (k == kValKindList) return kValArrays.ListRoundFix(x, out, n);
  if (k == kValKindMatrix) return kValArrays.MatRoundFix(x, out, n);
  if (k == kValKindError) return Copy(x, out);
  CplxPair p, res;
  ValSplit(x, &p);
  if (ValIsComplex(x) == 0) {
    BcdReal r;
    RealRoundDecimals(&p.re, &r, n);
    return RealInto(r, out);
  }
  CplxRoundDecimals(&p, &res, n);
  return FromPair(res, out);
}

// ---- built on the others ----

Value *ValSquare(const Value *x, Value *out, u32 ac) { return ValMul(x, x, out, ac); }

// Matrices go to MatReciprocal because ValDiv's route refuses every matrix operand; everything
// else becomes 1 / x, so a list reaches ListDivide.
Value *ValReciprocal(const Value *x, Value *out, u32 ac) {
  if (IsMatrix(x)) return kValArrays.MatReciprocal(x, out, ac);
  Value one;
  RealValue(1, &one);
  return ValDiv(&one, x, out, ac);
}

// third is cleared first so the Value holds nothing but the one-third real in re. As 1/3 is not an
// integer, a negative x takes RealPowNegBase when ac is 0 and CplxPow otherwise.
Value *ValCubeRoot(const Value *x, Value *out, u32 ac) {
  Value third;
  std::memset(&third, 0, sizeof third);
  RealSetOneThird(&third.re);
  return ValPow(x, &third, out, ac);
}

// The exponent 1/n comes from ValDivFrac, then x is raised to it; e.g. n = 3, x = 8 gives 8^(1/3).
// e goes to ValFreeTempUnlessKept with out only after ValPow has read it.
Value *ValXRoot(const Value *n, const Value *x, Value *out, u32 ac) {
  Value one, e;
  RealValue(1, &one);
  ValDivFrac(&one, n, &e, ac);
  ValPow(x, &e, out, ac);
  ValFreeTempUnlessKept(&e, out);
  return out;
}

// The base b comes first: log of x to base b is ln x / ln b, e.g. b = 2, x = 8 gives ln 8 / ln 2 =
// 3. Both intermediates go to ValFreeTempUnlessKept after the division; negative operands follow
// ValLn's rule.
Value *ValLogBase(const Value *b, const Value *x, Value *out, u32 ac) {
  Value lx, lb;
  ValLn(x, &lx, ac);
  ValLn(b, &lb, ac);
  ValDiv(&lx, &lb, out, ac);
  ValFreeTempUnlessKept(&lx, out);
  ValFreeTempUnlessKept(&lb, out);
  return out;
}

namespace {

// Both operands go through ValNormalize before op; an error in either normalized value is returned
// by op's own error check.
Value *Clean(Value *(*op)(const Value *, const Value *, Value *, u32), const Value *a, const Value *b, Value *out,
             u32 ac) {
  Value na, nb;
  ValNormalize(a, &na);
  ValNormalize(b, &nb);
  return op(&na, &nb, out, ac);
}

}  // namespace

Value *ValAddClean(const Value *a, const Value *b, Value *out, u32 ac) { return Clean(ValAdd, a, b, out, ac); }
Value *ValSubClean(const Value *a, const Value *b, Value *out, u32 ac) { return Clean(ValSub, a, b, out, ac); }
Value *ValMulClean(const Value *a, const Value *b, Value *out, u32 ac) { return Clean(ValMul, a, b, out, ac); }
Value *ValDivClean(const Value *a, const Value *b, Value *out, u32 ac) { return Clean(ValDiv, a, b, out, ac); }
