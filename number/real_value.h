// Reals as values for the statistics and financial kernels: each wrapper
// runs one operation of the number core and returns its result, so every
// arithmetic step stays the calculator's own and error values travel.
// Circular functions work in radians. The extended form (23 digits) is here
// too, for the sums that must not lose the digits a 15-digit step would.
// Calculator thread only.
#pragma once
#include <array>
#include <cstring>
#include <initializer_list>

#include "number/bcd.h"
#include "number/digits/digits.h"
#include "number/numparse.h"
#include "number/real.h"
#include "number/realop.h"

namespace realvalue {
constexpr u16 kRadians = 1;

using R = BcdReal;

inline R Num(const char *text) {
  R r;
  std::memset(&r, 0, sizeof r);
  NumParse(text, &r);
  return r;
}

inline R Int(i32 n) {
  R r;
  std::memset(&r, 0, sizeof r);
  NumFromInt32(n, &r);
  return r;
}

template <size_t N>
inline std::array<R, N> Table(const char *const (&texts)[N]) {
  std::array<R, N> t{};
  for (size_t i = 0; i < N; ++i) t[i] = Num(texts[i]);
  return t;
}

using Binary = BcdReal *(*)(const BcdReal *, const BcdReal *, BcdReal *);
using Unary = BcdReal *(*)(const BcdReal *, BcdReal *);
using Angular = BcdReal *(*)(const BcdReal *, BcdReal *, u16);
using Setter = BcdReal *(*)(BcdReal *);
template <Binary F>
inline R Apply(const R &a, const R &b) {
  R r;
  F(&a, &b, &r);
  return r;
}
template <Unary F>
inline R Apply(const R &a) {
  R r;
  F(&a, &r);
  return r;
}
template <Angular F>
inline R Apply(const R &a) {
  R r;
  F(&a, &r, kRadians);
  return r;
}
// Constants: some setters write only bytes 0-8, so the rest starts cleared.
template <Setter F>
inline R Constant() {
  R r;
  std::memset(&r, 0, sizeof r);
  F(&r);
  return r;
}

// Sums and differences by the rounding adder (a difference that cancels to
// representation noise is 0).
inline R Add(const R &a, const R &b) { return Apply<RealAddMaru>(a, b); }
inline R Sub(const R &a, const R &b) { return Apply<RealSubMaru>(a, b); }
// The plain fraction-aware adder, without the cancellation rule.
inline R AddPlain(const R &a, const R &b) { return Apply<RealAdd>(a, b); }
inline R SubPlain(const R &a, const R &b) { return Apply<RealSub>(a, b); }
inline R Mul(const R &a, const R &b) { return Apply<RealMul>(a, b); }
inline R Div(const R &a, const R &b) { return Apply<RealDiv>(a, b); }
// A quotient that stays an exact fraction where both operands are.
inline R DivFrac(const R &a, const R &b) { return Apply<RealDivToFrac>(a, b); }
inline R Exp(const R &a) { return Apply<RealExp>(a); }
inline R Ln(const R &a) { return Apply<RealLn>(a); }
inline R Sqrt(const R &a) { return Apply<RealSqrt>(a); }
// The real cube root, a negative radicand included: a power by the exact
// fraction one third.
inline R Cbrt(const R &a) { return Apply<RealPow>(a, Constant<RealSetOneThird>()); }
inline R Abs(const R &a) { return Apply<RealAbs>(a); }
inline R Neg(const R &a) { return Apply<RealNeg>(a); }
inline R Sin(const R &a) { return Apply<RealSin>(a); }
inline R Cos(const R &a) { return Apply<RealCos>(a); }
inline R Tan(const R &a) { return Apply<RealTan>(a); }
inline R Atan(const R &a) { return Apply<RealAtan>(a); }
// a times 10^n.
inline R Scale(const R &a, int n) {
  R r;
  return *RealScale10(&a, &r, n);
}
// A fraction as its decimal value (a decimal stays as it is).
inline R Decimal(const R &a) { return Apply<RealFracToDecimal>(a); }
inline R One() { return Constant<RealSetOne>(); }
inline R Two() { return Constant<RealSetTwo>(); }
inline R Half() { return Constant<RealSetHalf>(); }
inline R Zero() { return Constant<RealSetZero>(); }
inline R Pi() { return Constant<RealSetPi>(); }
inline R Sqrt2() { return Constant<RealSetSqrt2>(); }
inline R Limit() { return Constant<RealSetLimit>(); }
inline R Error(u8 code) {
  R r;
  RealMakeError(code, RealSetZero(&r));
  return r;
}
inline bool IsErr(const R &a) { return RealErrorCode(&a) != 0; }
inline u32 ErrOf(const R &a) { return RealErrorCode(&a); }

// What a relation between two reals found: it holds, it fails, or an
// operand is an error value and it is neither. It does not turn into a
// bool by itself: a condition reads it in the form that says where an error
// value goes, so no guard lets one through unseen.
//   if (Lt(x, zero).HoldsOrError()) return kRefused;  // an error is refused
//   if (Le(x, one).Holds()) ...                        // an error goes on
class Truth {
 public:
  explicit constexpr Truth(int core) : v_(core) {}  // RealIs*: 1, 0, -1 for an error
  // The relation holds between two numbers.
  constexpr bool Holds() const { return v_ == 1; }
  // It fails between two numbers.
  constexpr bool Fails() const { return v_ == 0; }
  // An operand is an error value.
  constexpr bool Error() const { return v_ < 0; }
  constexpr bool HoldsOrError() const { return v_ != 0; }
  constexpr bool FailsOrError() const { return v_ != 1; }

 private:
  int v_;
};
[[nodiscard]] inline Truth Lt(const R &a, const R &b) { return Truth(RealIsLess(&a, &b)); }
[[nodiscard]] inline Truth Le(const R &a, const R &b) { return Truth(RealIsLessEqual(&a, &b)); }
[[nodiscard]] inline Truth Gt(const R &a, const R &b) { return Truth(RealIsGreater(&a, &b)); }
[[nodiscard]] inline Truth Ge(const R &a, const R &b) { return Truth(RealIsGreaterEqual(&a, &b)); }
[[nodiscard]] inline Truth Eq(const R &a, const R &b) { return Truth(RealIsEqual(&a, &b)); }

// -1, 0 or 1 by the sign of a; an error value counts as 0.
inline int Sign(const R &a) {
  const R zero = Zero();
  if (Lt(a, zero).Holds()) return -1;
  if (Gt(a, zero).Holds()) return 1;
  return 0;
}

// The larger of a and b; an error value in either is the result.
inline R Larger(const R &a, const R &b) {
  if (IsErr(a)) return a;
  if (IsErr(b)) return b;
  return Lt(a, b).Holds() ? b : a;
}

inline R *Put(const R &v, R *out) {
  *out = v;
  return out;
}

// 1 (and the error copied to out) when an input is an error value.
inline bool PassError(std::initializer_list<const R *> in, R *out) {
  for (const R *x : in)
    if (RealPassError(x, nullptr, out)) return true;
  return false;
}

// First error among the intermediates, else nullptr.
inline const R *FirstError(std::initializer_list<const R *> v) {
  for (const R *x : v)
    if (IsErr(*x)) return x;
  return nullptr;
}

// ---- the extended form ----
// 23 digits (15 and 8 guard digits), rounded to 15 once at the end. The
// digit routines define no result for an error operand or outside their
// domain: callers screen the operands first; an overflow or a division by
// zero comes out as Ma ERROR when the result is packed.
struct Ext {
  BcdExt x;
};

inline Ext XOf(const R &r) {
  BcdWork w;
  RealUnpack(&r, &w);
  Ext e;
  ShExtWiden(&w, &e.x);
  return e;
}
inline Ext XInt(i32 n) { return XOf(Int(n)); }
inline Ext XAdd(Ext a, Ext b) {
  ShExtAdd(&a.x, &b.x);
  return a;
}
inline Ext XSub(Ext a, Ext b) {
  ShExtSub(&a.x, &b.x);
  return a;
}
inline Ext XMul(Ext a, Ext b) {
  ShExtMul(&a.x, &b.x);
  return a;
}
inline Ext XDiv(Ext a, Ext b) {
  ShExtDiv(&a.x, &b.x);
  return a;
}
inline Ext XNeg(Ext a) {
  BcdWork zero;
  BcdZero(&zero);
  Ext z;
  ShExtWiden(&zero, &z.x);
  return XSub(z, a);
}
// a with its exponent word (sign and exponent) passed through op.
inline Ext XWord(Ext a, void (*op)(u16 *)) {
  u16 w = BcdExtGetWord(&a.x);
  op(&w);
  BcdExtSetWord(&a.x, w);
  return a;
}
// |a|, by the sign of the exponent word.
inline Ext XAbs(Ext a) { return XWord(a, ShExpAbs); }
// The places (powers of 10) of the first and the last digit of a number
// other than 0 that are not 0. A sum or a product whose exact digits span at
// most the 23 places of the extended form is formed without dropping one.
struct XPlaces {
  i32 top, low;
};
inline XPlaces XPlacesOf(const Ext &a) {
  // d1..d23 are the 92 low bits of bytes 0-11 read as one big-endian number.
  unsigned __int128 m = 0;
  for (int k = 0; k < 12; ++k) m = m << 8 | a.x.b[k];
  m &= (static_cast<unsigned __int128>(1) << 92) - 1;
  const u64 hi = static_cast<u64>(m >> 64), lo = static_cast<u64>(m);
  const int lead = hi ? __builtin_clzll(hi) - 36 : 28 + (lo ? __builtin_clzll(lo) : 64);  // of 92 bits
  const int trail = lo ? __builtin_ctzll(lo) : 64 + (hi ? __builtin_ctzll(hi) : 28);
  const u16 w = BcdExtGetWord(&a.x);
  const i32 e = ShExpDecimal(&w);
  return {e - lead / 4, e - (22 - trail / 4)};
}
// ln x for x > 0.
inline Ext XLn(Ext a) {
  ShExtLn(&a.x);
  return a;
}
// ln(1 + x) for x > -1.
inline Ext XLn1p(Ext a) {
  ShExtLogs(&a.x);
  return a;
}
// e^x; far below the range it is 0, far above it an overflow.
inline Ext XExp(Ext a) {
  ShExtExp(&a.x);
  return a;
}
inline Ext XPi() {
  Ext e;
  BcdExtPi(&e.x);
  return e;
}
inline R XRound(Ext a) {
  ShExtRound(&a.x);
  BcdWork w;
  ShExtNarrow(&a.x, &w);
  R r;
  RealSetZero(&r);
  return *RealPack(&w, &r);
}

}  // namespace realvalue
