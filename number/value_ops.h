// Values as operands for the numeric kernels (list statistics, regression
// fits, matrix algebra, linear systems): each wrapper runs one value
// operation of the number core and returns its result, so every step stays
// the calculator's own and error values travel from step to step. The forms
// over plain reals are in number/real_value.h. allowComplex (ac) 1 lets a
// complex operand or result through, as the value operations take it.
// Calculator thread only.
#pragma once
#include <cstring>

#include "number/frac.h"
#include "number/numparse.h"
#include "number/real.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "number/valop.h"
#include "number/value.h"

namespace valueops {

using V = Value;
// Relations answer as the real forms do: holds, fails, or an error operand.
using realvalue::Truth;

inline bool IsErr(const V &v) { return ValErrorCode(&v) != 0; }

// A real as a value, its imaginary part 0. Bytes 9-11 of a stored real carry
// nothing and the real routines leave them as they found them: cleared here,
// so a result's bytes never depend on what a scratch real held before (they
// reach stored items and files). A number's first byte loses the complex
// mark; an error value keeps its first byte as it is.
inline V FromReal(const BcdReal &r) {
  V v;
  v.re = r;
  v.re.b[9] = v.re.b[10] = v.re.b[11] = 0;
  if (ValErrorCode(&v) == 0) v.re.b[0] &= 0x7F;
  RealSetZero(&v.im);
  return v;
}
// A value from its real and imaginary parts (a real when im is 0).
inline V FromParts(const BcdReal &re, const BcdReal &im) {
  V v;
  ValFromParts(&re, &im, &v);
  return v;
}
inline V Int(i32 n) {
  V v;
  std::memset(&v, 0, sizeof v);
  NumFromInt32(n, &v.re);
  return v;
}
inline V Num(const char *text) {
  V v{};
  NumParse(text, &v.re);
  return v;
}

// Sums and differences by the rounding adder and subtracter.
inline V Add(const V &a, const V &b, u32 ac = 0) {
  V r;
  ValAddMaru(&a, &b, &r, ac);
  return r;
}
inline V Sub(const V &a, const V &b, u32 ac = 0) {
  V r;
  ValSubMaru(&a, &b, &r, ac);
  return r;
}
inline V Mul(const V &a, const V &b, u32 ac = 0) {
  V r;
  ValMul(&a, &b, &r, ac);
  return r;
}
inline V Div(const V &a, const V &b, u32 ac = 0) {
  V r;
  ValDiv(&a, &b, &r, ac);
  return r;
}
// A quotient that stays an exact fraction where both operands are.
inline V DivFrac(const V &a, const V &b, u32 ac = 0) {
  V r;
  ValDivFrac(&a, &b, &r, ac);
  return r;
}
inline V Neg(const V &a) {
  V r;
  ValNeg(&a, &r);
  return r;
}
// The magnitude (the modulus of a complex value).
inline V Abs(const V &a) {
  V r;
  ValAbs(&a, &r);
  return r;
}
inline V Sqrt(const V &a, u32 ac = 0) {
  V r;
  ValSqrt(&a, &r, ac);
  return r;
}
inline V Exp(const V &a, u32 ac = 0) {
  V r;
  ValExp(&a, &r, ac);
  return r;
}
// Circular functions in radians.
inline V Sin(const V &a) {
  V r;
  ValSin(&a, &r, realvalue::kRadians);
  return r;
}
inline V Cos(const V &a) {
  V r;
  ValCos(&a, &r, realvalue::kRadians);
  return r;
}
// Rounded to the digits a result shows (representation noise dropped).
inline V Norm(const V &a) {
  V r;
  ValNormalize(&a, &r);
  return r;
}
// The fraction form of a real where it has one, so that sums stay exact.
inline V Frac(const V &a) {
  if (IsErr(a)) return a;
  V r = a;
  RealToFrac(&a.re, &r.re);
  return r;
}
// A fraction as its decimal value (a decimal stays as it is).
inline V Dec(const V &a) {
  if (IsErr(a)) return a;
  V r = a;
  if (RealIsFrac(&a.re)) RealFracToDecimal(&a.re, &r.re);
  return r;
}

// Relations between the real parts.
[[nodiscard]] inline Truth Lt(const V &a, const V &b) { return Truth(RealIsLess(&a.re, &b.re)); }
[[nodiscard]] inline Truth Le(const V &a, const V &b) { return Truth(RealIsLessEqual(&a.re, &b.re)); }
[[nodiscard]] inline Truth Gt(const V &a, const V &b) { return Truth(RealIsGreater(&a.re, &b.re)); }
[[nodiscard]] inline Truth Ge(const V &a, const V &b) { return Truth(RealIsGreaterEqual(&a.re, &b.re)); }
[[nodiscard]] inline Truth Eq(const V &a, const V &b) { return Truth(RealIsEqual(&a.re, &b.re)); }
// 1, 0 or -1 by the sign of the real part; an error value counts as 0.
inline int Sign(const V &a) {
  const V z = Int(0);
  return Gt(a, z).Holds() ? 1 : Lt(a, z).Holds() ? -1 : 0;
}

}  // namespace valueops
