// Exact decimals: a signed integer of base-10^9 limbs times a power of ten,
// for sums of products that must keep every digit (the discriminant of a
// polynomial with close roots, the value of a polynomial at a rounded root).
// Sums, differences and products are exact. A result that would need more
// than the room marks the value spilled (its digits mean nothing), and every
// result computed from a spilled value is spilled too: callers check once at
// the end. Plain records, no heap; any thread.
#pragma once
#include "kernel/types.h"
#include "number/real.h"

// 1,152 digits: the widest sum the polynomial solver forms (products of four
// coefficients with their exponents 800 places apart) fits.
inline constexpr u32 kNumExactLimbs = 128;

struct NumExact {
  i32 exp;                   // the power of ten of limb 0
  u16 len;                   // limbs in use, the top one not 0; 0 for the value 0
  u8 neg;                    // 1 for a negative value
  u8 spilled;                // 1 when a result did not fit: the value is unknown
  u32 limb[kNumExactLimbs];  // least significant first, each below 10^9
};

void NumExactSetInt(i64 n, NumExact *out);
// to = from, copying only the limbs in use (from and to may be one).
void NumExactCopy(const NumExact *from, NumExact *to);
// The exact value of a stored number or fraction x as num / den (den 1 for a
// decimal, the fraction's denominator, below 10^18, otherwise): 1, or 0 for
// an error value or a malformed real.
int NumExactFromReal(const BcdReal *x, NumExact *num, u64 *den);
// out = a + b, a - b, a * b (out may be an operand).
void NumExactAdd(const NumExact *a, const NumExact *b, NumExact *out);
void NumExactSub(const NumExact *a, const NumExact *b, NumExact *out);
void NumExactMul(const NumExact *a, const NumExact *b, NumExact *out);
void NumExactMulInt(const NumExact *a, i64 k, NumExact *out);
// x times 10^n (exact: the exponent moves).
void NumExactScale10(NumExact *x, i32 n);
// The operations as values, for formulas written out.
inline NumExact NumExactOfInt(i64 n) {
  NumExact x;
  NumExactSetInt(n, &x);
  return x;
}
inline NumExact NumExactPlus(const NumExact &a, const NumExact &b) {
  NumExact r;
  NumExactAdd(&a, &b, &r);
  return r;
}
inline NumExact NumExactMinus(const NumExact &a, const NumExact &b) {
  NumExact r;
  NumExactSub(&a, &b, &r);
  return r;
}
inline NumExact NumExactTimes(const NumExact &a, const NumExact &b) {
  NumExact r;
  NumExactMul(&a, &b, &r);
  return r;
}
inline NumExact NumExactTimes(i64 k, const NumExact &a) {
  NumExact r;
  NumExactMulInt(&a, k, &r);
  return r;
}
// -1, 0 or 1 by the sign (0 for a spilled value as well: check spilled).
int NumExactSign(const NumExact *x);
// a / b to about 17 significant digits (truncated), as an exact decimal;
// b not 0. A spilled operand gives a spilled result.
void NumExactDivApprox(const NumExact *a, const NumExact *b, NumExact *out);
// x rounded to 15 digits (half away from zero) as a stored number: 1, or 0
// when x is spilled or its rounding lies outside the range of the stored
// form (|x| of 1E100 or more, or not 0 and below 1E-99).
int NumExactToReal(const NumExact *x, BcdReal *out);
// The decimal exponent of the leading digit of x (not 0, not spilled).
i32 NumExactExponent(const NumExact *x);
// x cut to its leading `digits` digits (toward zero; x itself where it has
// no more), so that a value worked to a precision keeps a bounded length.
NumExact NumExactCut(const NumExact &x, u32 digits);

// Whether the stored number or fraction v is exactly num / den (den not 0;
// false for an error value or a spilled operand).
bool NumExactIsRatio(const BcdReal *v, const NumExact &num, const NumExact &den);

// Whether x is exactly 1.
bool NumExactIsOne(const NumExact &x);
// Whether x is a whole number (0 included; false when spilled).
bool NumExactIsWhole(const NumExact &x);
// num / den (den positive) in lowest terms as sign n / d: 1 where both,
// their powers of ten moved to one side, are whole numbers below 10^36,
// with n and d written back reduced; 0 (left as they are) otherwise.
int NumExactReduce(NumExact *num, NumExact *den);
// num / den times 10^shift rounded to 15 digits as a stored number: 0 where
// that lies below the range, the error value Ma ERROR above it, for a
// spilled operand or for den 0.
BcdReal NumExactRatioToReal(const NumExact &num, const NumExact &den, i32 shift);
// The square root of x (positive) as an exact decimal at any scale: the
// integer root of x's leading 36 digits, its 18 leading digits truncated,
// and where that is not the whole root a 19th digit 1 (so a rounding of it
// goes the way the true root's does); exact for the square of a number of
// at most 18 digits. Spilled when x is not positive or is spilled.
NumExact NumExactSqrt(const NumExact &x);
