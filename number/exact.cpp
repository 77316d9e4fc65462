// Exact decimals on base-10^9 limbs.
#include "number/exact.h"

#include <cmath>
#include <cstring>

#include "number/numparse.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "ui/errcode.h"

namespace {

constexpr u32 kBase = 1000000000u;
constexpr u32 kPow10[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

void SetZero(NumExact *x) {
  x->exp = 0;
  x->len = 0;
  x->neg = 0;
  x->spilled = 0;
}

void Spill(NumExact *x) {
  SetZero(x);
  x->spilled = 1;
}

// Drops zero limbs at the top, and at the bottom into the exponent, so that
// equal values stay short.
void Trim(NumExact *x) {
  u32 n = x->len;
  while (n > 0 && x->limb[n - 1] == 0) --n;
  u32 low = 0;
  while (low < n && x->limb[low] == 0) ++low;
  if (low > 0) {
    std::memmove(x->limb, x->limb + low, (n - low) * sizeof(u32));
    n -= low;
    x->exp += static_cast<i32>(9 * low);
  }
  x->len = static_cast<u16>(n);
  if (n == 0) {
    x->exp = 0;
    x->neg = 0;
  }
}

// Copies the header and the limbs in use only.
void CopyUsed(const NumExact *from, NumExact *to) {
  if (from == to) return;
  to->exp = from->exp;
  to->len = from->len;
  to->neg = from->neg;
  to->spilled = from->spilled;
  std::memcpy(to->limb, from->limb, from->len * sizeof(u32));
}

void SetMagnitude(unsigned __int128 m, i32 exp, bool neg, NumExact *out) {
  SetZero(out);
  out->exp = exp;
  u32 n = 0;
  // Wide division only while the value does not fit 64 bits.
  while (m > ~u64{0}) {
    out->limb[n++] = static_cast<u32>(m % kBase);
    m /= kBase;
  }
  for (u64 v = static_cast<u64>(m); v != 0; v /= kBase) out->limb[n++] = static_cast<u32>(v % kBase);
  out->len = static_cast<u16>(n);
  out->neg = neg ? 1 : 0;
  Trim(out);
}

// The magnitude of x written with exponent e (e at most x's): limbs shifted
// up by whole limbs and multiplied by the remaining power of ten. Returns
// the length, or 0 when it does not fit the room.
u32 Align(const NumExact *x, i32 e, u32 *out) {
  const u32 shift = static_cast<u32>(x->exp - e);
  const u32 whole = shift / 9, part = shift % 9;
  const u32 n = x->len + whole + 1;
  if (n > kNumExactLimbs) return 0;
  for (u32 i = 0; i < whole; ++i) out[i] = 0;
  u64 carry = 0;
  const u64 mul = kPow10[part];
  for (u32 i = 0; i < x->len; ++i) {
    const u64 t = static_cast<u64>(x->limb[i]) * mul + carry;
    out[whole + i] = static_cast<u32>(t % kBase);
    carry = t / kBase;
  }
  out[whole + x->len] = static_cast<u32>(carry);
  return n;
}

// -1, 0, 1 as the magnitude a[0..n) compares with b[0..n).
int CompareLimbs(const u32 *a, const u32 *b, u32 n) {
  for (u32 i = n; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

void AddSigned(const NumExact *a, const NumExact *b, bool negateB, NumExact *out) {
  if (a->spilled || b->spilled) return Spill(out);
  const bool nb = (b->neg != 0) != negateB;
  if (b->len == 0) return CopyUsed(a, out);
  if (a->len == 0) {
    CopyUsed(b, out);
    out->neg = nb ? 1 : 0;
    return;
  }
  const i32 e = a->exp < b->exp ? a->exp : b->exp;
  u32 x[kNumExactLimbs], y[kNumExactLimbs];
  const u32 nx = Align(a, e, x), ny = Align(b, e, y);
  if (nx == 0 || ny == 0) return Spill(out);
  const u32 n = nx > ny ? nx : ny;
  for (u32 i = nx; i < n; ++i) x[i] = 0;
  for (u32 i = ny; i < n; ++i) y[i] = 0;
  const bool na = a->neg != 0;
  // x and y hold copies: the result may go over an operand.
  NumExact &r = *out;
  SetZero(&r);
  r.exp = e;
  if (na == nb) {
    if (n + 1 > kNumExactLimbs) return Spill(out);
    u32 carry = 0;
    for (u32 i = 0; i < n; ++i) {
      u32 t = x[i] + y[i] + carry;
      carry = t >= kBase ? 1 : 0;
      r.limb[i] = carry ? t - kBase : t;
    }
    r.limb[n] = carry;
    r.len = static_cast<u16>(n + 1);
    r.neg = na ? 1 : 0;
  } else {
    const int c = CompareLimbs(x, y, n);
    const u32 *big = c >= 0 ? x : y, *small = c >= 0 ? y : x;
    u32 borrow = 0;
    for (u32 i = 0; i < n; ++i) {
      const u32 s = small[i] + borrow;
      if (big[i] >= s) {
        r.limb[i] = big[i] - s;
        borrow = 0;
      } else {
        r.limb[i] = big[i] + kBase - s;
        borrow = 1;
      }
    }
    r.len = static_cast<u16>(n);
    r.neg = (c >= 0 ? na : nb) ? 1 : 0;
  }
  Trim(&r);
}

using u128 = unsigned __int128;

// 10^k for k up to 38.
u128 Pow10Wide(int k) {
  u128 v = 1;
  for (; k >= 9; k -= 9) v *= kBase;
  return v * kPow10[k];
}

int DigitsOf(u32 v) {
  int n = 1;
  while (n < 10 && v >= kPow10[n]) ++n;
  return n;
}

// The leading `want` digits of |x| (want at most 36), truncated, as an
// integer m and the exponent e of its last digit: |x| is m x 10^e and a
// part below it; exact when x has no more digits.
void Leading(const NumExact *x, int want, u128 *m, i32 *e) {
  u128 v = 0;
  int have = 0;
  i32 exp = x->exp + static_cast<i32>(9 * x->len);
  for (u32 i = 0; i < x->len; ++i) {
    const u32 limb = x->limb[x->len - 1 - i];
    const int size = i == 0 ? DigitsOf(limb) : 9;
    const int room = want - have;
    exp -= 9;
    if (room >= size) {
      v = v * kPow10[size] + limb;
      have += size;
      if (have == want) break;
      continue;
    }
    // Only the limb's leading `room` digits.
    v = v * kPow10[room] + limb / kPow10[size - room];
    exp += size - room;
    break;
  }
  *m = v;
  *e = exp;
}

// The number of digits of v (at most 38).
int DigitsWide(u128 v) {
  int n = 0;
  for (; v >= kBase; v /= kBase) n += 9;
  return n + DigitsOf(static_cast<u32>(v));
}

}  // namespace

void NumExactSetInt(i64 n, NumExact *out) {
  const bool neg = n < 0;
  const u64 m = neg ? 0 - static_cast<u64>(n) : static_cast<u64>(n);
  SetMagnitude(m, 0, neg, out);
}

int NumExactFromReal(const BcdReal *x, NumExact *num, u64 *den) {
  if (RealErrorCode(x) != 0) return 0;
  if (RealIsFrac(x)) {
    i32 sign = 0;
    u64 n = 0, d = 0;
    if (!NumToRatio(x, &sign, &n, &d) || d == 0) return 0;
    SetMagnitude(n, 0, sign < 0, num);
    *den = d;
    return 1;
  }
  *den = 1;
  NumDecimal dec;
  if (NumGetDecimal(x, &dec) == 0) {
    SetZero(num);
    return 1;
  }
  u64 m = 0;
  for (int i = 0; i < 15; ++i) m = m * 10 + dec.d[i];
  SetMagnitude(m, dec.exp - 14, dec.sign < 0, num);
  return 1;
}

void NumExactCopy(const NumExact *from, NumExact *to) { CopyUsed(from, to); }

void NumExactAdd(const NumExact *a, const NumExact *b, NumExact *out) { AddSigned(a, b, false, out); }

void NumExactSub(const NumExact *a, const NumExact *b, NumExact *out) { AddSigned(a, b, true, out); }

void NumExactMul(const NumExact *a, const NumExact *b, NumExact *out) {
  if (a->spilled || b->spilled) return Spill(out);
  if (a->len == 0 || b->len == 0) return SetZero(out);
  if (a->len <= 2 && b->len <= 2) {
    // Both below 10^18: one wide product.
    const u64 x = a->limb[0] + (a->len == 2 ? static_cast<u64>(a->limb[1]) * kBase : 0);
    const u64 y = b->limb[0] + (b->len == 2 ? static_cast<u64>(b->limb[1]) * kBase : 0);
    return SetMagnitude(static_cast<unsigned __int128>(x) * y, a->exp + b->exp, a->neg != b->neg, out);
  }
  const u32 n = a->len + b->len;
  if (n > kNumExactLimbs) return Spill(out);
  NumExact tmp;
  NumExact &r = (out == a || out == b) ? tmp : *out;
  const i32 exp = a->exp + b->exp;
  const u8 neg = (a->neg != b->neg) ? 1 : 0;
  for (u32 i = 0; i < n; ++i) r.limb[i] = 0;
  for (u32 i = 0; i < a->len; ++i) {
    u64 carry = 0;
    const u64 ai = a->limb[i];
    for (u32 j = 0; j < b->len; ++j) {
      const u64 t = ai * b->limb[j] + r.limb[i + j] + carry;
      r.limb[i + j] = static_cast<u32>(t % kBase);
      carry = t / kBase;
    }
    r.limb[i + b->len] = static_cast<u32>(carry);
  }
  r.len = static_cast<u16>(n);
  r.exp = exp;
  r.neg = neg;
  r.spilled = 0;
  Trim(&r);
  if (&r == &tmp) CopyUsed(&tmp, out);
}

void NumExactMulInt(const NumExact *a, i64 k, NumExact *out) {
  if (k == 1 || k == -1) {  // a copy, its sign turned for -1
    CopyUsed(a, out);
    if (k < 0 && out->len != 0) out->neg ^= 1;
    return;
  }
  NumExact f;
  NumExactSetInt(k, &f);
  NumExactMul(a, &f, out);
}

void NumExactScale10(NumExact *x, i32 n) {
  if (x->len != 0) x->exp += n;
}

int NumExactSign(const NumExact *x) {
  if (x->spilled || x->len == 0) return 0;
  return x->neg ? -1 : 1;
}

void NumExactDivApprox(const NumExact *a, const NumExact *b, NumExact *out) {
  if (a->spilled || b->spilled || b->len == 0) return Spill(out);
  if (a->len == 0) return SetZero(out);
  // The dividend widened to 36 digits over the divisor's leading 18: a
  // quotient of 18 or 19 digits, good to about 17.
  u128 ma, mb;
  i32 ea, eb;
  Leading(a, 36, &ma, &ea);
  Leading(b, 18, &mb, &eb);
  const int da = DigitsWide(ma);
  if (da < 36) {
    ma *= Pow10Wide(36 - da);
    ea -= 36 - da;
  }
  SetMagnitude(ma / mb, ea - eb, a->neg != b->neg, out);
}

i32 NumExactExponent(const NumExact *x) {
  u32 top = x->limb[x->len - 1];
  i32 d = 0;
  while (top >= 10) {
    top /= 10;
    ++d;
  }
  return x->exp + static_cast<i32>(9 * (x->len - 1)) + d;
}

NumExact NumExactCut(const NumExact &x, u32 digits) {
  NumExact out;
  CopyUsed(&x, &out);
  if (x.spilled || x.len == 0) return out;
  const u32 have = static_cast<u32>(DigitsOf(x.limb[x.len - 1])) + 9 * (x.len - 1u);
  if (have <= digits) return out;
  const u32 drop = have - digits, whole = drop / 9;
  std::memmove(out.limb, out.limb + whole, (out.len - whole) * sizeof(u32));
  out.len = static_cast<u16>(out.len - whole);
  out.exp += static_cast<i32>(9 * whole);
  out.limb[0] -= out.limb[0] % kPow10[drop % 9];
  Trim(&out);
  return out;
}

int NumExactToReal(const NumExact *x, BcdReal *out) {
  RealSetZero(out);
  if (x->spilled) return 0;
  if (x->len == 0) return 1;
  // The leading 16 digits (fewer only when x has fewer: then exact); the
  // digits cut below them cannot turn a 16th digit below 5 into a tie.
  u128 m;
  i32 e;
  Leading(x, 16, &m, &e);
  u64 v = static_cast<u64>(m);
  while (v < 1000000000000000ull) {
    v *= 10;
    --e;
  }
  // The 16th digit rounds the 15 (half away from zero).
  const u32 last = static_cast<u32>(v % 10);
  v /= 10;
  ++e;
  if (last >= 5) ++v;
  if (v >= 1000000000000000ull) {
    v /= 10;
    ++e;
  }
  const i32 lead = e + 14;
  if (lead > 99 || lead < -99) return 0;
  NumDecimal dec;
  dec.sign = x->neg ? -1 : 1;
  dec.exp = lead;
  for (int i = 14; i >= 0; --i) {
    dec.d[i] = static_cast<u8>(v % 10);
    v /= 10;
  }
  NumSetDecimal(&dec, out);
  return 1;
}

bool NumExactIsOne(const NumExact &x) {
  return x.len == 1 && x.limb[0] == 1 && x.exp == 0 && x.neg == 0 && x.spilled == 0;
}

BcdReal NumExactRatioToReal(const NumExact &num, const NumExact &den, i32 shift) {
  if (den.spilled == 0 && NumExactSign(&den) == 0) return realvalue::Error(kErrMa);
  // num itself where den is 1 and there is no shift: no copy.
  NumExact q;
  const NumExact *v = &num;
  if (!NumExactIsOne(den)) {
    NumExactDivApprox(&num, &den, &q);
    v = &q;
  }
  if (v->spilled) return realvalue::Error(kErrMa);
  if (NumExactSign(v) == 0) return realvalue::Int(0);
  if (shift != 0) {
    CopyUsed(v, &q);
    NumExactScale10(&q, shift);
    v = &q;
  }
  BcdReal out;
  if (!NumExactToReal(v, &out)) return NumExactExponent(v) < 0 ? realvalue::Int(0) : realvalue::Error(kErrMa);
  if (v == &num) return out;
  // The quotient is good to about a unit of its 17th digit: only where its
  // 16th and 17th read 48 to 51 may the true one lie past the midpoint to a
  // neighbour of the rounding, which is then the nearest (a tie goes away
  // from zero). Compared exactly on |num| against |den| times the
  // midpoints.
  {
    u128 m;
    i32 e;
    Leading(&q, 17, &m, &e);
    const int d = DigitsWide(m);
    if (d < 17) m *= Pow10Wide(17 - d);
    const u32 tail = static_cast<u32>(m % 100);
    if (tail < 48 || tail > 51) return out;
  }
  NumExact c, top = num, bottom = den;
  u64 one = 1;
  if (!NumExactFromReal(&out, &c, &one) || c.len == 0) return out;
  top.neg = bottom.neg = c.neg = 0;
  NumExactScale10(&top, shift);
  const i32 e = NumExactExponent(&c);
  // Trimmed, a power of ten is a single limb holding a power of ten.
  const bool power = c.len == 1 && c.limb[0] == kPow10[DigitsOf(c.limb[0]) - 1];
  NumExact halfUp = NumExactOfInt(5), halfDown = NumExactOfInt(5);
  NumExactScale10(&halfUp, e - 15);
  NumExactScale10(&halfDown, e - 15 - (power ? 1 : 0));
  const NumExact above = NumExactMinus(top, NumExactTimes(bottom, NumExactPlus(c, halfUp)));
  const NumExact below = NumExactMinus(top, NumExactTimes(bottom, NumExactMinus(c, halfDown)));
  if (above.spilled || below.spilled) return out;
  NumExact moved;
  if (NumExactSign(&above) >= 0) {
    moved = NumExactPlus(c, NumExactPlus(halfUp, halfUp));
  } else if (NumExactSign(&below) < 0) {
    moved = NumExactMinus(c, NumExactPlus(halfDown, halfDown));
  } else {
    return out;
  }
  moved.neg = (num.neg != den.neg) ? 1 : 0;
  BcdReal fixed;
  return NumExactToReal(&moved, &fixed) ? fixed : out;
}

bool NumExactIsWhole(const NumExact &x) {
  if (x.spilled) return false;
  if (x.len == 0 || x.exp >= 0) return true;
  i32 lowest = x.exp;
  for (u32 low = x.limb[0]; low % 10 == 0; low /= 10) ++lowest;
  return lowest >= 0;
}

namespace {

constexpr u128 kWideLimit = static_cast<u128>(1000000000000000000ull) * 1000000000000000000ull;  // 10^36

// |x| as m x 10^e with m a whole number below 10^36 and no trailing zero:
// false when it has more digits. Four limbs, each below 10^9, stay below
// 10^36.
bool WideOf(const NumExact &x, u128 *m, i32 *e) {
  if (x.spilled || x.len > 4) return false;
  u128 v = 0;
  for (u32 i = x.len; i-- > 0;) v = v * kBase + x.limb[i];
  i32 exp = x.exp;
  while (v != 0 && v % 10 == 0) {
    v /= 10;
    ++exp;
  }
  *m = v;
  *e = exp;
  return true;
}

// v x 10^k (k >= 0) while it stays below 10^36.
bool TimesPow10(u128 *v, i32 k) {
  for (; k > 0; --k) {
    if (*v > kWideLimit / 10) return false;
    *v *= 10;
  }
  return true;
}

}  // namespace

int NumExactReduce(NumExact *num, NumExact *den) {
  u128 n, d;
  i32 en, ed;
  if (NumExactSign(den) <= 0 || !WideOf(*num, &n, &en) || !WideOf(*den, &d, &ed)) return 0;
  if (n == 0) {
    SetZero(num);
    SetMagnitude(1, 0, false, den);
    return 1;
  }
  if (!(en >= ed ? TimesPow10(&n, en - ed) : TimesPow10(&d, ed - en))) return 0;
  const u128 g = NumGcd(n, d);
  SetMagnitude(n / g, 0, num->neg != 0, num);
  SetMagnitude(d / g, 0, false, den);
  return 1;
}

NumExact NumExactSqrt(const NumExact &x) {
  NumExact out;
  if (x.spilled || NumExactSign(&x) <= 0) {
    Spill(&out);
    return out;
  }
  // x's leading 36 digits (fewer when it has fewer, padded with zeros) as
  // m x 10^e with e even, then the integer root of m: the root's leading
  // 18 digits, truncated, exact when x is the square of a number of at
  // most 18 digits.
  u128 m;
  i32 e;
  Leading(&x, 36, &m, &e);
  // Whether x has digits below m's: limb 0 holds its lowest one.
  i32 lowest = x.exp;
  for (u32 low = x.limb[0]; low % 10 == 0; low /= 10) ++lowest;
  bool cut = lowest < e;
  const int d = DigitsWide(m);
  if (d < 36) {
    m *= Pow10Wide(36 - d);
    e -= 36 - d;
  }
  if ((e & 1) != 0) {
    cut = cut || m % 10 != 0;
    m /= 10;
    ++e;
  }
  // The root lies below 10^18 < 2^60: the long double estimate is within
  // a unit or two, fixed by the integer squares.
  u64 r = static_cast<u64>(std::sqrt(static_cast<long double>(m)));
  while (static_cast<u128>(r) * r > m) --r;
  while (static_cast<u128>(r + 1) * (r + 1) <= m) ++r;
  // An inexact root gets one more digit, 1: above the truncated root and
  // below the next, so that a rounding of it goes the way the true root's
  // does.
  if (cut || static_cast<u128>(r) * r != m) {
    SetMagnitude(static_cast<u128>(r) * 10 + 1, e / 2 - 1, false, &out);
  } else {
    SetMagnitude(r, e / 2, false, &out);
  }
  return out;
}

bool NumExactIsRatio(const BcdReal *v, const NumExact &num, const NumExact &den) {
  NumExact vn;
  u64 vd = 1;
  if (!NumExactFromReal(v, &vn, &vd)) return false;
  NumExact lhs, rhs;
  NumExactMul(&vn, &den, &lhs);
  NumExactMulInt(&num, static_cast<i64>(vd), &rhs);
  NumExactSub(&lhs, &rhs, &lhs);
  return lhs.spilled == 0 && NumExactSign(&lhs) == 0;
}
