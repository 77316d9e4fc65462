// The number core's seam to the list and matrix engines of numeric/, which
// sit a layer above it: the value operations (number/valop.cpp), the
// fraction conversion (number/frac.cpp) and the statistics-result functions
// (number/normal.cpp) reach every list and matrix member through the one
// table kValArrays.
#pragma once
#include "kernel/types.h"
#include "number/real.h"

// The list and matrix engines' members the number core routes to, by their
// own names (numeric/list_ops.h, numeric/mat_ops.h).
struct ValArrayEngines {
  // Unary list members take (operand, out, allowComplex); the number core forwards its own
  // allowComplex flag to them.
  Value *(*ListAbs)(const Value *, Value *, u32);
  // Members with a u16 parameter take the angle unit before allowComplex; valop.cpp holds them as
  // ListAngleFn and prefers them over a plain list member.
  Value *(*ListAcos)(const Value *, Value *, u16, u32);
  Value *(*ListAcosh)(const Value *, Value *, u32);
  // Two-operand members take (a, b, out, allowComplex), the ListFn2 shape of valop.cpp; BinRoute
  // keeps the address of such a member, not its value.
  Value *(*ListAdd)(const Value *, const Value *, Value *, u32);
  Value *(*ListAnd)(const Value *, const Value *, Value *, u32);
  Value *(*ListArg)(const Value *, Value *, u16, u32);
  Value *(*ListAsin)(const Value *, Value *, u16, u32);
  Value *(*ListAsinh)(const Value *, Value *, u32);
  Value *(*ListAtan)(const Value *, Value *, u16, u32);
  Value *(*ListAtanh)(const Value *, Value *, u32);
  Value *(*ListCombinations)(const Value *, const Value *, Value *, u32);
  Value *(*ListConjugate)(const Value *, Value *, u32);
  Value *(*ListCos)(const Value *, Value *, u16, u32);
  Value *(*ListCosh)(const Value *, Value *, u32);
  Value *(*ListDegrees)(const Value *, Value *, u16, u32);
  Value *(*ListDivide)(const Value *, const Value *, Value *, u32);
  Value *(*ListEqual)(const Value *, const Value *, Value *, u32);
  Value *(*ListExp)(const Value *, Value *, u32);
  Value *(*ListFactorial)(const Value *, Value *, u32);
  Value *(*ListFrac)(const Value *, Value *, u32);
  Value *(*ListFractionDivide)(const Value *, const Value *, Value *, u32);
  Value *(*ListGrads)(const Value *, Value *, u16, u32);
  Value *(*ListGreater)(const Value *, const Value *, Value *, u32);
  Value *(*ListGreaterEqual)(const Value *, const Value *, Value *, u32);
  Value *(*ListImP)(const Value *, Value *, u32);
  Value *(*ListInt)(const Value *, Value *, u32);
  Value *(*ListIntg)(const Value *, Value *, u32);
  Value *(*ListLess)(const Value *, const Value *, Value *, u32);
  Value *(*ListLessEqual)(const Value *, const Value *, Value *, u32);
  Value *(*ListLn)(const Value *, Value *, u32);
  Value *(*ListLog)(const Value *, Value *, u32);
  Value *(*ListMultiply)(const Value *, const Value *, Value *, u32);
  Value *(*ListNegate)(const Value *, Value *, u32);
  Value *(*ListNormalize)(const Value *, Value *, u32);
  Value *(*ListNot)(const Value *, Value *, u32);
  Value *(*ListNotEqual)(const Value *, const Value *, Value *, u32);
  Value *(*ListOr)(const Value *, const Value *, Value *, u32);
  Value *(*ListPermutations)(const Value *, const Value *, Value *, u32);
  Value *(*ListPower)(const Value *, const Value *, Value *, u32);
  Value *(*ListRadians)(const Value *, Value *, u16, u32);
  Value *(*ListReP)(const Value *, Value *, u32);
  // The round-fix members take an int count of decimals in place of allowComplex; ValRound passes
  // its n unchanged.
  Value *(*ListRoundFix)(const Value *, Value *, int);
  Value *(*ListSin)(const Value *, Value *, u16, u32);
  Value *(*ListSinh)(const Value *, Value *, u32);
  Value *(*ListSqrt)(const Value *, Value *, u32);
  // The only member that returns int rather than a Value pointer; it takes a u8 token and an
  // output value.
  int (*ListStatFuncOp)(u8, Value *);
  Value *(*ListSubtract)(const Value *, const Value *, Value *, u32);
  Value *(*ListTan)(const Value *, Value *, u16, u32);
  Value *(*ListTanh)(const Value *, Value *, u32);
  Value *(*ListTenPower)(const Value *, Value *, u32);
  Value *(*ListToDecimal)(const Value *, Value *, u32);
  Value *(*ListToFraction)(const Value *, Value *, u32);
  // Matrix members use the same parameter shapes as the list members.
  Value *(*MatAbs)(const Value *, Value *, u32);
  Value *(*MatAdd)(const Value *, const Value *, Value *, u32);
  Value *(*MatFrac)(const Value *, Value *, u32);
  Value *(*MatInt)(const Value *, Value *, u32);
  Value *(*MatIntg)(const Value *, Value *, u32);
  // MatMultiply serves matrix by matrix; MatScale serves a matrix beside a real scalar, receiving
  // the operands in their original order.
  Value *(*MatMultiply)(const Value *, const Value *, Value *, u32);
  Value *(*MatNegate)(const Value *, Value *, u32);
  Value *(*MatNormalize)(const Value *, Value *, u32);
  // MatPower receives a matrix base and a scalar exponent; ValPow refuses every other matrix
  // pairing before calling it.
  Value *(*MatPower)(const Value *, const Value *, Value *, u32);
  Value *(*MatReciprocal)(const Value *, Value *, u32);
  Value *(*MatRoundFix)(const Value *, Value *, int);
  Value *(*MatScale)(const Value *, const Value *, Value *, u32);
  Value *(*MatSubtract)(const Value *, const Value *, Value *, u32);
  Value *(*MatToDecimal)(const Value *, Value *, u32);
  Value *(*MatToFraction)(const Value *, Value *, u32);
};
// One shared table, declared extern, so exactly one translation unit must define it; code that
// reads member values during static initialization cannot assume the table is filled yet.
extern const ValArrayEngines kValArrays;
