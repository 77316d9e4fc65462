// What the equation solver's parts share (equa_solve.cpp, equa_exact.cpp,
// equa_closed.cpp, equa_scale.cpp, equa_check.cpp): the polynomial with
// exact coefficients and the settling of a real root on it, the cleaning and
// scaling of the coefficients, and the check of every root on the equation.
// Calculator thread only.
#pragma once
#include "kernel/types.h"
#include "number/exact.h"
#include "number/real.h"
#include "number/real_value.h"
#include "number/value.h"
#include "number/value_ops.h"

namespace equasolve {

// Real arithmetic in the forms the closed formulas use: sums by the rounding
// adder and subtracter, quotients exact where both sides are fractions.
using realvalue::Abs;
using realvalue::Add;
using realvalue::Cbrt;
using realvalue::DivFrac;
using realvalue::Error;
using realvalue::Int;
using realvalue::IsErr;
using realvalue::Mul;
using realvalue::Neg;
using realvalue::Sign;
using realvalue::Sqrt;
using realvalue::Sub;
using valueops::FromParts;
using valueops::FromReal;

// k[0] x^d + k[1] x^(d-1) + ... + k[d] with k[0] > 0: the monic equation
// with its denominators cleared. Its sign anywhere is the monic
// polynomial's, and its value at any decimal is exact, so whether two roots
// are told apart and where a root lies is read from the coefficients
// themselves, whatever their scale.
struct ExactPoly {
  u32 degree;
  NumExact k[4];
};

// ---- the polynomial with exact coefficients (equa_exact.cpp) ----

bool ClearDenominators(u32 degree, const u64 *den, ExactPoly *p);
int ExactOf(u32 degree, const BcdReal *list, ExactPoly *p, bool *whole, Value *r);
ExactPoly Derivative(const ExactPoly &p);
NumExact ValueAt(const ExactPoly &p, const NumExact &x, u64 m);
int Compare(const NumExact &a, const NumExact &b);
BcdReal SqrtOfRatio(const NumExact &num, const NumExact &den);
BcdReal HalfRootOf(const NumExact &num, const NumExact &den);
bool IsExactly(const BcdReal &v, const NumExact &num, const NumExact &den);
BcdReal ExactOr(const BcdReal &v, const NumExact &num, const NumExact &den);
int SignAt(const ExactPoly &f, const BcdReal &x);
NumExact Discriminant(const ExactPoly &f);
NumExact CubicP(const ExactPoly &f);
BcdReal PairImaginary(const ExactPoly &f, const ExactPoly &df, const NumExact &x, const NumExact &disc);

// ---- settling a real root (equa_exact.cpp) ----

// What is known of a root before the search: an interval on which f is
// monotone.
struct RootBounds {
  NumExact lo, hi;
  bool haveLo = false, haveHi = false;
};

BcdReal NearestRoot(const ExactPoly &f, const ExactPoly &df, BcdReal x, int sigma, const RootBounds *known = nullptr);

// The digits a wide root keeps: more than its three Newton's steps from 15
// digits reach, few enough that its powers fit the exact form.
constexpr u32 kWideDigits = 70;

NumExact WideRoot(const ExactPoly &f, const ExactPoly &df, const BcdReal &x);

// ---- the coefficients cleaned and scaled (equa_scale.cpp) ----

BcdReal Cleaned(const BcdReal &c, const BcdReal &lead, bool *tidied = nullptr);
bool ScaledMonic(u32 degree, const BcdReal &lead, const BcdReal *coef, BcdReal *list, i32 *scale);
bool EquationExact(u32 degree, const BcdReal &lead, const BcdReal *coef, const BcdReal *list, const bool *tidied,
                   ExactPoly *out);
bool Unscale(u32 degree, const BcdReal *list, i32 scale, u8 complexFlag, Value *r);

// ---- the closed forms (equa_closed.cpp) ----

// The roots of x^d + list[0] x^(d-1) + ... (d = 2, 3) from the closed forms,
// each real root settled on f, an equation with those roots as far as the
// list's 15 digits tell (the list's own, or the one typed): the nearest
// 15-digit decimal to a root of f. As PolySolveQuadratic and PolySolveCubic;
// a cubic's complex pair is worked out only where pairWanted (in Real mode
// only its real root is shown: the pair is then two zeros, read by none).
int QuadraticOn(const BcdReal *list, const ExactPoly &f, Value *r, u8 *complexFlag);
int CubicOn(const BcdReal *list, const ExactPoly &f, Value *r, u8 *complexFlag, bool pairWanted = true);

// ---- every root shown checked on the equation (equa_check.cpp) ----

bool SettleOnEquation(const ExactPoly &f, u8 complexFlag, bool full, Value *r);

// ---- the roots' values (equa_solve.cpp) ----

bool SameValue(const Value &x, const Value &y);

}  // namespace equasolve
