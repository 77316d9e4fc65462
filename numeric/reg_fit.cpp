// Regression fits.
#include "numeric/reg_fit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "number/frac.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/valop.h"
#include "number/value.h"
#include "number/value_ops.h"
#include "numeric/array.h"
#include "numeric/list_stats.h"
#include "numeric/mat_solve.h"
#include "ui/setup.h"

namespace {

using valueops::Abs;
using valueops::Add;
using valueops::Cos;
using valueops::Dec;
using valueops::Div;
using valueops::Eq;
using valueops::Exp;
using valueops::Frac;
using valueops::FromReal;
using valueops::Gt;
using valueops::Int;
using valueops::IsErr;
using valueops::Lt;
using valueops::Mul;
using valueops::Neg;
using valueops::Norm;
using valueops::Num;
using valueops::Sign;
using valueops::Sin;
using valueops::Sqrt;
using valueops::Sub;

// Leaves the error value for code in out and returns 0, so a caller can end with a single `return
// Fail(...)`.
int Fail(Value *out, u8 code) {
  ValMakeError(code, out);
  return 0;
}

// True only for a list that is not an error value and whose complex flag is not 1; Minima relies
// on this before it scans for the smallest elements.
bool IsRealList(const Value *v) { return ValErrorCode(v) == 0 && ValKind(v) == kValKindList && ValIsComplex(v) != 1; }

// Reads element i through the list's array info; the complex flag is passed along, so the element
// is read in whichever layout the list has.
Value Elem(const Value *list, u32 i) {
  const ArrInfo a = ArrInfoOf(list);
  Value v;
  ArrGet(ArrElems(a.handle), a.count, a.complex, i, &v);
  return v;
}

u32 Count(const Value *list) { return ArrInfoOf(list).count; }

// A new real heap list of n elements, all 0; false when memory runs out.
bool NewList(u16 n, Value *out) {
  // Takes 12 bytes for each element, the same element size the matrix buffers below are given;
  // every element is zeroed so unset result slots read as 0.
  const MemHandle h = MemAlloc(n * 12u);
  if (h == 0) return false;
  BcdReal *e = ArrElems(h);
  for (u16 i = 0; i < n; ++i) RealSetZero(&e[i]);
  ArrSetList(out, false, n, h);
  return true;
}

// Stores only the real part of v into slot i of a real list; i is not checked against the count,
// so callers keep it inside the size they allocated.
void SetElem(Value *list, u32 i, const Value &v) { ArrElems(ArrInfoOf(list).handle)[i] = v.re; }
Value GetElem(const Value *list, u32 i) { return FromReal(ArrElems(ArrInfoOf(list).handle)[i]); }

// Frees a result list and leaves the error value of code in out.
int Drop(Value *list, Value *out, u8 code) {
  ValFreeTemp(list);
  return Fail(out, code);
}

// Normalises every element of a result list; 0 with Ma ERROR in out when one
// of them is an error value.
int NormalizeList(Value *list, Value *out) {
  const u32 n = Count(list);
  for (u32 i = 0; i < n; ++i) {
    // Each element is converted to decimal and normalised; the first error value frees the whole
    // list, so the caller never receives a partly normalised result.
    const Value v = Norm(Dec(GetElem(list, i)));
    if (IsErr(v)) return Drop(list, out, kErrMa);
    SetElem(list, i, v);
  }
  *out = *list;
  return 1;
}

// Length checks shared by the fits: 0 or an error code.
u8 CheckLists(const Value *x, const Value *y, const Value *f, bool refuseComplex) {
  // Only f may be absent; x and y must be non-null, since both are counted below without a check.
  for (const Value *v : {x, y, f}) {
    if (v == nullptr) continue;
    if (ValErrorCode(v) != 0) return ValErrorCode(v);
    if (ValKind(v) != kValKindList) return kErrMa;
    if (refuseComplex && ValIsComplex(v) == 1) return kErrComplexList;
  }
  // Lengths are compared only after all three lists pass the kind checks, so an error value inside
  // a list is reported ahead of a length mismatch.
  if (Count(y) != Count(x)) return kErrDimension;
  if (f != nullptr && Count(f) != Count(x)) return kErrDimension;
  // A negative frequency is no weight of a least-squares fit.
  if (f != nullptr) {
    BcdReal zero;
    RealSetZero(&zero);
    for (u32 i = 0; i < Count(f); ++i) {
      const Value w = Elem(f, i);
      if (RealIsLess(&w.re, &zero) == 1) return kErrMa;
    }
  }
  return 0;
}

// The minima of x and y in fraction form: 0 or the error value in out.
int Minima(const Value *x, const Value *y, Value *mx, Value *my, Value *out) {
  BcdReal lo, hi;
  if (!IsRealList(x) || !IsRealList(y)) return Fail(out, kErrComplexList), 0;
  // On failure RegListMinMax leaves the error in lo, and that error becomes the result.
  if (!RegListMinMax(x, &lo, &hi)) return (*out = FromReal(lo)), 0;
  *mx = Frac(FromReal(lo));
  if (!RegListMinMax(y, &lo, &hi)) return (*out = FromReal(lo)), 0;
  *my = Frac(FromReal(lo));
  return 1;
}

// Without a frequency list every point weighs 1; a given frequency is taken in fraction form, as
// the other sums are.
Value Weight(const Value *f, u32 i) { return f ? Frac(Elem(f, i)) : Int(1); }

}  // namespace

// Scans the list once, polling the break key on each element; on failure min and max both hold the
// same error real (the list's own error, complex-list, Dimension for an empty list, break, or the
// first element's error).
int RegListMinMax(const Value *list, BcdReal *min, BcdReal *max) {
  if (ValErrorCode(list) != 0) {
    *min = *max = list->re;
    return 0;
  }
  if (ValKind(list) != kValKindList || ValIsComplex(list) == 1) {
    RealMakeError(kErrComplexList, min);
    *max = *min;
    return 0;
  }
  const u32 n = Count(list);
  if (n == 0) {
    RealMakeError(kErrDimension, min);
    *max = *min;
    return 0;
  }
  BcdReal lo = Elem(list, 0).re, hi = lo;
  // Starting at 0 compares the first element with itself, which changes nothing but lets an error
  // in that element be caught by the check below.
  for (u32 i = 0; i < n; ++i) {
    if (KeyBreakPoll()) {
      RealMakeError(kErrBreak, min);
      *max = *min;
      return 0;
    }
    const BcdReal e = Elem(list, i).re;
    if (RealErrorCode(&e) != 0) {
      *min = *max = e;
      return 0;
    }
    if (RealIsLess(&e, &lo) == 1) lo = e;
    if (RealIsLess(&hi, &e) == 1) hi = e;
  }
  *min = lo;
  *max = hi;
  return 1;
}

// Raises x to k for k in 1..8 with few multiplications (k = 6: x³ = x·x·x, then x³·x³); any other
// k copies x to out and returns 0. out may be the same real as x, because x is copied into v
// before anything is written.
int RegPowerInt(const BcdReal *x, int k, BcdReal *out) {
  const Value v = FromReal(*x);
  if (k < 1 || k > 8) {
    *out = *x;
    return 0;
  }
  const Value x2 = Mul(v, v);
  Value r;
  switch (k) {
    case 1: r = v; break;
    case 2: r = x2; break;
    case 3: r = Mul(x2, v); break;
    case 4: r = Mul(x2, x2); break;
    case 5: r = Mul(Mul(x2, x2), v); break;
    case 6: {
      const Value x3 = Mul(Mul(v, v), v);
      r = Mul(x3, x3);
      break;
    }
    case 7: {
      const Value x3 = Mul(Mul(v, v), v);
      r = Mul(Mul(x3, x3), v);
      break;
    }
    default: {
      const Value x4 = Mul(x2, x2);
      r = Mul(x4, x4);
      break;
    }
  }
  *out = r.re;
  return 1;
}

// Works on x' = x − min x and y' = y − min y so the weighted sums stay small, forms qxy = N·Σwx'y'
// − Σwx'·Σwy' and qxx and qyy likewise, and takes slope a = qxy/qxx. Example (1,1),(2,3): x' = 0,1
// and y' = 0,2 give N = 2, sx = 1, sy = 2, sxy = 2, sxx = 1, so qxy = 2 and qxx = 1, a = 2, and b
// = (2 − 2)/2 − 2·1 + 1 = −1.
int RegLinearFit(const Value *x, const Value *y, const Value *f, Value *out) {
  KeyBreakArm();
  if (const u8 e = CheckLists(x, y, f, false)) return Fail(out, e);
  Value mx, my;
  if (!Minima(x, y, &mx, &my, out)) return 0;
  const u32 n = Count(x);
  Value N = Int(0), sx = N, sy = N, sxy = N, sxx = N, syy = N;
  // Adds up the weighted sums in fraction form; a frequency that is an error value ends the fit
  // with that error.
  for (u32 i = 0; i < n; ++i) {
    if (KeyBreakPoll()) return Fail(out, kErrBreak);
    const Value w = Weight(f, i);
    if (IsErr(w)) return (*out = w), 0;
    const Value xi = Sub(Frac(Elem(x, i)), mx), yi = Sub(Frac(Elem(y, i)), my);
    const Value wx = Mul(w, xi), wy = Mul(w, yi);
    N = Add(N, w);
    sx = Add(sx, wx);
    sy = Add(sy, wy);
    sxy = Add(sxy, Mul(wx, yi));
    sxx = Add(sxx, Mul(wx, xi));
    syy = Add(syy, Mul(wy, yi));
  }
  // One overflowing sum makes every later quotient meaningless, so any error among them is turned
  // into Ma ERROR.
  for (const Value &s : {N, sx, sy, sxy, sxx, syy}) {
    if (IsErr(s)) return Fail(out, kErrMa);
  }
  const Value qxy = Sub(Mul(N, sxy), Mul(sx, sy));
  const Value qxx = Sub(Mul(N, sxx), Mul(sx, sx));
  const Value qyy = Sub(Mul(N, syy), Mul(sy, sy));
  Value list;
  // The result list has 7 slots: a at 0, b at 1, r at 5, r² at 6; slots 2 to 4 stay 0.
  if (!NewList(7, &list)) return Fail(out, kErrMemory);
  const Value a = Div(qxy, qxx);
  if (IsErr(a)) return Drop(&list, out, kErrMa);
  Value b = Div(Sub(sy, Mul(a, sx)), N);
  // b is first the intercept of the shifted data, then moved back: b − a·mx + my. In the example,
  // 0 − 2 + 1 = −1.
  b = Add(Sub(b, Mul(a, mx)), my);
  if (IsErr(b)) return Drop(&list, out, kErrMa);
  const Value pq = Mul(qxx, qyy);
  Value root;
  ValSqrt(&pq, &root, 0);
  // r = qxy / √(qxx·qyy); in the example qyy = 2·4 − 2² = 4, so r = 2/√4 = 1 and r² = 4/4 = 1.
  Value r = Div(qxy, root);
  if (IsErr(r)) return Drop(&list, out, kErrMa);
  Value r2 = Div(Mul(qxy, qxy), pq);
  if (IsErr(r2)) return Drop(&list, out, kErrMa);
  // Two points always lie on the line, so r is set to exactly ±1, following the sign of the
  // computed r, and r² to exactly 1.
  if (n == 2) {
    const Value zero = Int(0);
    r = Int(RealIsLess(&r.re, &zero.re) == 1 ? -1 : 1);
    r2 = Int(1);
  }
  // 1.0000000004: r and r² may exceed 1 by rounding only.
  const Value limit = Dec(Add(Int(1), Div(Div(Int(4), Int(1000000000)), Int(10))));
  Value ar;
  ValAbs(&r, &ar);
  const Value dar = Dec(ar), dr2 = Dec(r2);
  // When |r| or r² lies beyond that limit, the fit is rejected with Ma ERROR rather than clamped.
  if (RealIsLess(&limit.re, &dar.re) == 1 || RealIsLess(&limit.re, &dr2.re) == 1) {
    return Drop(&list, out, kErrMa);
  }
  r = Norm(Dec(r));
  r2 = Norm(Dec(r2));
  Value fr;
  ValFrac(&r, &fr);
  const Value zero = Int(0);
  // When normalised r has no fractional part, for example exactly 1 or −1, r² is taken as r·r so
  // the two agree exactly.
  if (!IsErr(fr) && RealIsEqual(&fr.re, &zero.re) == 1) r2 = Mul(r, r);
  // Stored in decimal but not normalised here; RegPolynomialFit and TransformedFit normalise the
  // list after calling this fit.
  SetElem(&list, 0, Dec(a));
  SetElem(&list, 1, Dec(b));
  SetElem(&list, 5, Dec(r));
  SetElem(&list, 6, Dec(r2));
  *out = list;
  return 1;
}

int RegPolynomialFit(const Value *x, const Value *y, const Value *f, int degree, Value *out) {
  KeyBreakArm();
  // Checked ahead of CheckLists, so a frequency list of the wrong length gives Dimension ERROR
  // even when x or y holds an error value.
  if (f != nullptr && ValKind(f) == kValKindList && ValKind(x) == kValKindList && Count(f) != Count(x)) {
    return Fail(out, kErrDimension);
  }
  if (const u8 e = CheckLists(x, y, f, false)) return Fail(out, e);
  if (degree < 1 || degree > 4) return Fail(out, kErrArgument);
  const u32 n = Count(x);
  // A fit of degree d needs more than d points: a quadratic needs at least 3.
  if (n <= static_cast<u32>(degree)) return Fail(out, kErrMa);
  // A degree-1 fit is the linear fit with its list normalised, so a and b arrive in slots 0 and 1
  // as for the other degrees.
  if (degree == 1) {
    Value list;
    if (!RegLinearFit(x, y, f, &list)) return (*out = list), 0;
    return NormalizeList(&list, out);
  }
  Value mx, my;
  if (!Minima(x, y, &mx, &my, out)) return 0;
  if (degree == 4) {
    // The quartic's sums reach x'^8: from the smallest x they all grow one
    // way and the normal equations lose about two digits more than the
    // result may; x taken from the middle of its range halves the powers'
    // reach and lets the odd ones cancel.
    BcdReal lo, hi;
    RegListMinMax(x, &lo, &hi);
    // Only x is recentred; y stays shifted by its minimum.
    mx = Frac(Div(Add(FromReal(lo), FromReal(hi)), Int(2)));
  }
  const int m = degree + 1;
  // Sums of f·x'^p (p = 0..2·degree) and of f·x'^p·y' (p = 0..degree) over
  // the shifted data.
  std::vector<Value> sxp(2 * degree + 1, Int(0)), sxy(m, Int(0));
  for (u32 i = 0; i < n; ++i) {
    if (KeyBreakPoll()) return Fail(out, kErrBreak);
    const Value w = Weight(f, i);
    if (IsErr(w)) return (*out = w), 0;
    const Value xi = Sub(Frac(Elem(x, i)), mx), yi = Sub(Frac(Elem(y, i)), my);
    if (IsErr(xi)) return (*out = xi), 0;
    if (IsErr(yi)) return (*out = yi), 0;
    for (int p = 0; p <= 2 * degree; ++p) {
      Value pw = Int(1);
      // p runs up to 2·degree, at most 8, which is the largest power RegPowerInt accepts; the
      // power is computed in place in pw.
      if (p > 0) pw = xi, RegPowerInt(&pw.re, p, &pw.re);
      const Value t = Mul(w, pw);
      sxp[p] = Add(sxp[p], t);
      if (p <= degree) sxy[p] = Add(sxy[p], Mul(t, yi));
    }
  }
  for (const Value &s : sxp) {
    if (IsErr(s)) return (*out = s), 0;
  }
  for (const Value &s : sxy) {
    if (IsErr(s)) return (*out = s), 0;
  }
  Value list, a, b;
  if (!NewList(7, &list)) return Fail(out, kErrMemory);
  // m·m elements for the normal matrix and m for the right side, at 12 bytes each; when either
  // allocation fails, both the buffers and the result list are released.
  const MemHandle ha = MemAlloc(static_cast<u32>(m * m * 12));
  const MemHandle hb = ha ? MemAlloc(static_cast<u32>(m * 12)) : 0;
  if (hb == 0) {
    if (ha) MemFree(ha);
    return Drop(&list, out, kErrMemory);
  }
  ArrSetMatrix(&a, false, static_cast<u16>(m), static_cast<u16>(m), ha);
  ArrSetMatrix(&b, false, static_cast<u16>(m), 1, hb);
  // Row r, column c holds the sum of f·x'^(2·degree − r − c): the highest
  // powers at the top left, as the coefficients come out highest first.
  for (int r = 0; r < m; ++r) {
    // Example for degree 2 (m = 3): row 0 is sxp[4], sxp[3], sxp[2] and its right side is sxy[2];
    // row 2 is sxp[2], sxp[1], sxp[0] with sxy[0].
    for (int c = 0; c < m; ++c) ArrElems(ha)[r * m + c] = Frac(sxp[2 * degree - r - c]).re;
    ArrElems(hb)[r] = Frac(sxy[degree - r]).re;
  }
  Value sol;
  int ok = 0;
  // The break key is polled before and after MatRealizeRhs. When MatRealizeRhs fails, whatever it
  // left in a is taken as the error value.
  if (KeyBreakPoll()) {
    ValMakeError(kErrBreak, &sol);
  } else if (!MatRealizeRhs(static_cast<u32>(m), &a, &b)) {
    sol = a;
  } else if (KeyBreakPoll()) {
    ValMakeError(kErrBreak, &sol);
  } else {
    ok = MatSolveLinear(static_cast<u32>(m), &a, &b, &sol);
  }
  // The matrix buffers are released on every path; sol is a separate value, released after its
  // elements are read.
  MemFree(ha);
  MemFree(hb);
  if (!ok) {
    ValFreeTemp(&list);
    *out = IsErr(sol) ? sol : *ValMakeError(kErrMa, &sol);
    return 0;
  }
  std::vector<Value> c(m);
  for (int i = 0; i < m; ++i) c[i] = Norm(Dec(GetElem(&sol, static_cast<u32>(i))));
  ValFreeTemp(&sol);
  for (const Value &v : c) {
    if (IsErr(v)) return Drop(&list, out, kErrMa);
  }
  // Back to the unshifted x and y: expand c0·(x − mx)^deg + ... + my.
  const Value m1 = mx, m2 = Mul(mx, mx), m3 = Mul(mx, m2), m4 = Mul(mx, m3);
  std::vector<Value> k(m);
  k[0] = c[0];
  if (degree == 2) {
    k[1] = Sub(c[1], Mul(Mul(Int(2), c[0]), m1));
    k[2] = Add(Add(c[2], Sub(Mul(c[0], m2), Mul(c[1], m1))), my);
  } else if (degree == 3) {
    k[1] = Sub(c[1], Mul(Mul(Int(3), c[0]), m1));
    k[2] = Add(c[2], Sub(Mul(Mul(Int(3), c[0]), m2), Mul(Mul(Int(2), c[1]), m1)));
    k[3] = Add(Add(c[3], Sub(Sub(Mul(c[1], m2), Mul(c[0], m3)), Mul(c[2], m1))), my);
  } else {
    k[1] = Sub(c[1], Mul(Mul(Int(4), c[0]), m1));
    k[2] = Add(c[2], Sub(Mul(Mul(Int(6), c[0]), m2), Mul(Mul(Int(3), c[1]), m1)));
    k[3] = Add(c[3], Sub(Sub(Mul(Mul(Int(3), c[1]), m2), Mul(Mul(Int(4), c[0]), m3)), Mul(Mul(Int(2), c[2]), m1)));
    k[4] = Add(Add(c[4], Sub(Add(Sub(Mul(c[0], m4), Mul(c[1], m3)), Mul(c[2], m2)), Mul(c[3], m1))), my);
  }
  // Only the first degree + 1 slots are filled, highest power first; the rest of the 7-slot list
  // stays 0.
  for (int i = 0; i < m; ++i) SetElem(&list, static_cast<u32>(i), k[i]);
  return NormalizeList(&list, out);
}

namespace {

// Selects which data are replaced by their natural logarithms before the linear fit: x for kLog, y
// for kExp, both for kPower.
enum class Transform { kLog, kExp, kPower };

// Fits a line to the log-transformed points with RegLinearFit, then returns intercept and slope in
// swapped slots. For kExp and kPower the intercept is exponentiated first, so the results fit y =
// a + b·ln x, y = a·e^(bx) and y = a·x^b respectively; r and r² stay in slots 5 and 6.
int TransformedFit(const Value *x, const Value *y, const Value *f, Transform t, Value *out) {
  KeyBreakArm();
  if (const u8 e = CheckLists(x, y, f, true)) return Fail(out, e);
  const u32 n = Count(x);
  // A single point leaves no line to fit.
  if (n == 1) return Fail(out, kErrMa);
  // This early poll is skipped for kExp; the loop below still polls once for every point.
  if (t != Transform::kExp && KeyBreakPoll()) return Fail(out, kErrBreak);
  Value lx, ly;
  if (!NewList(static_cast<u16>(n), &lx)) return Fail(out, kErrMemory);
  if (!NewList(static_cast<u16>(n), &ly)) return Drop(&lx, out, kErrMemory);
  u8 code = 0;
  // The first point whose logarithm fails ends the loop with Ma ERROR; the break key ends it with
  // Break ERROR.
  for (u32 i = 0; i < n && code == 0; ++i) {
    if (KeyBreakPoll()) {
      code = kErrBreak;
      break;
    }
    Value xi = Elem(x, i), yi = Elem(y, i);
    if (t != Transform::kExp) {
      const Value v = xi;
      ValLn(&v, &xi, 0);
    }
    if (t != Transform::kLog) {
      const Value v = yi;
      ValLn(&v, &yi, 0);
    }
    if (IsErr(xi) || IsErr(yi)) code = kErrMa;
    SetElem(&lx, i, xi);
    SetElem(&ly, i, yi);
  }
  Value line;
  int ok = 0;
  // The frequencies are passed unchanged, so they weight the transformed points.
  if (code == 0) ok = RegLinearFit(&lx, &ly, f, &line);
  // The transformed lists are released whether or not the fit succeeded; only line, when produced,
  // is owned by the result.
  ValFreeTemp(&lx);
  ValFreeTemp(&ly);
  if (code != 0) return Fail(out, code);
  if (!ok) return (*out = line), 0;
  const Value slope = GetElem(&line, 0), icpt = GetElem(&line, 1);
  Value a = icpt;
  if (t != Transform::kLog) ValExp(&icpt, &a, 0);
  if (IsErr(a)) return Drop(&line, out, kErrMa);
  SetElem(&line, 0, a);
  SetElem(&line, 1, slope);
  return NormalizeList(&line, out);
}

}  // namespace

int RegLogFit(const Value *x, const Value *y, const Value *f, Value *out) { return TransformedFit(x, y, f, Transform::kLog, out); }
int RegExpFit(const Value *x, const Value *y, const Value *f, Value *out) { return TransformedFit(x, y, f, Transform::kExp, out); }
int RegPowerFit(const Value *x, const Value *y, const Value *f, Value *out) { return TransformedFit(x, y, f, Transform::kPower, out); }

// On data sorted so that equal values are adjacent, returns the index just before the run of
// values equal to data[i], or −1 when the run reaches the start.
int RegMedMedTieBack(const BcdReal *data, int i) {
  int j = i - 1;
  while (j >= 0 && RealIsEqual(&data[j], &data[i]) == 1) --j;
  return j;
}

// Returns the first index after the run of values equal to data[i], or n when the run reaches the
// end.
int RegMedMedTieForward(const BcdReal *data, int n, int i) {
  int j = i + 1;
  while (j < n && RealIsEqual(&data[j], &data[i]) == 1) ++j;
  return j;
}

// Like RegMedMedTieBack, and also adds the frequencies of the equal points it passes over to
// *count (it adds to it and never resets it).
int RegMedMedTieBackFreq(const BcdReal *data, const u32 *freq, int i, u32 *count) {
  int j = i - 1;
  while (j >= 0 && RealIsEqual(&data[j], &data[i]) == 1) *count += freq[j--];
  return j;
}

int RegMedMedTieForwardFreq(const BcdReal *data, const u32 *freq, int n, int i, u32 *count) {
  int j = i + 1;
  while (j < n && RealIsEqual(&data[j], &data[i]) == 1) *count += freq[j++];
  return j;
}

// For an odd count the median is data[i + 1]; for an even count it is the mean of data[i] and
// data[i + 1]. With lo = 0 and four points, i = 1 and the result is the mean of data[1] and
// data[2].
int RegMedMedMiddle(const BcdReal *data, int i, int count, BcdReal *out) {
  if (count % 2 == 1) {
    *out = data[i + 1];
    return 1;
  }
  BcdReal half;
  RealSetHalf(&half);
  const Value s = Add(FromReal(data[i]), FromReal(data[i + 1]));
  const Value m = Norm(Dec(Mul(s, FromReal(half))));
  *out = m.re;
  return IsErr(m) ? 0 : 1;
}

// Median of data[lo, hi) with no frequencies: five points give data[lo + 2]; an empty range gives
// Ma ERROR.
int RegMedMedGroupMedian(const BcdReal *data, int lo, int hi, BcdReal *out) {
  const int count = hi - lo;
  if (count <= 0) {
    RealMakeError(kErrMa, out);
    return 0;
  }
  if (count % 2 == 1) {
    *out = data[lo + count / 2];
    return 1;
  }
  return RegMedMedMiddle(data, lo + count / 2 - 1, count, out);
}

// Walks forward and subtracts each frequency from half the total until fewer than one unit is
// left. Example with frequencies 1,1,1,1: h = 2, then 1, then 0 at i = 1, so the lower half ends
// at point 1 and the median is the mean of data[1] and data[2]. With frequencies 2,3 the walk
// stops at i = 0 with h = 0, and the odd total 5 gives data[1].
int RegMedMedGroupMedianFreq(const BcdReal *data, const u32 *freq, int lo, int hi, BcdReal *out) {
  u32 total = 0;
  for (int i = lo; i < hi; ++i) total += freq[i];
  if (hi <= lo || total == 0) {
    RealMakeError(kErrMa, out);
    return 0;
  }
  i32 h = static_cast<i32>(total / 2);
  int i = lo;
  for (;; ++i) {
    h -= static_cast<i32>(freq[i]);
    if (h < 1 || i + 1 == hi) break;
  }
  // A nonzero remainder means point i holds the middle unit itself; reaching the last point means
  // no later point is left to take.
  if (h != 0 || i + 1 == hi) {
    *out = data[i];
    return 1;
  }
  // The lower half ends exactly with point i.
  if (total % 2 == 1) {
    *out = data[i + 1];
    return 1;
  }
  return RegMedMedMiddle(data, i, 2, out);
}

namespace {

// One data point with its whole frequency; f is 1 when there is no frequency list.
struct MedPoint {
  BcdReal x, y;
  u32 f;
};

// The first index of the middle group (right = false) or of the right group
// (right = true) for outer groups of s units, keeping equal x values in one
// group; -1 when a group would be empty.
int Boundary(const std::vector<BcdReal> &xs, const std::vector<u32> &fs, u32 s, u32 rem, bool right) {
  const int n = static_cast<int>(xs.size());
  const BcdReal *x = xs.data();
  const u32 *f = fs.data();
  u32 inner = 0, outer = 0;  // units of the tie block on the middle / outer side
  int j;
  if (!right) {
    u32 total = 0;
    j = 0;
    while (j < n && total + f[j] < s) total += f[j++];
    if (j >= n) return -1;
    if (total + f[j] == s) {
      if (j + 1 >= n) return -1;
      if (RealIsEqual(&x[j + 1], &x[j]) != 1) return j + 1;
      ++j;
      outer = 0;
      inner = f[j];
    } else {
      // The crossing point j straddles the boundary: s − total of its units belong to the outer
      // group and the rest to the middle one.
      outer = s - total;
      inner = total + f[j] - s;
    }
    const int lo = RegMedMedTieBackFreq(x, f, j, &outer);
    const int hi = RegMedMedTieForwardFreq(x, f, n, j, &inner);
    // Ties running to the end of the data would leave no right group.
    if (hi >= n) return -1;
    // The block goes to the side that holds more of it; a draw to the middle
    // group when the outer groups are the larger ones.
    if (outer < inner) return lo + 1;
    if (outer > inner) return hi;
    return rem == 2 ? lo + 1 : hi;
  }
  u32 total = 0;
  j = n - 1;
  while (j >= 0 && total + f[j] < s) total += f[j--];
  if (j < 0) return -1;
  if (total + f[j] == s) {
    if (j - 1 < 0) return -1;
    if (RealIsEqual(&x[j - 1], &x[j]) != 1) return j;
    --j;
    inner = f[j];
    outer = 0;
  } else {
    outer = s - total;
    inner = total + f[j] - s;
  }
  // The right-side branch mirrors the left one, so the backward tie scan now counts middle-side
  // units and the forward scan counts outer-side units.
  const int lo = RegMedMedTieBackFreq(x, f, j, &inner);
  const int hi = RegMedMedTieForwardFreq(x, f, n, j, &outer);
  if (lo < 0) return -1;
  if (inner < outer) return lo + 1;
  if (inner > outer) return hi;
  return rem == 2 ? hi : lo + 1;
}

}  // namespace

int RegMedMedFit(const Value *x, const Value *y, const Value *f, Value *out) {
  KeyBreakArm();
  if (const u8 e = CheckLists(x, y, f, true)) return Fail(out, e);
  const u32 n = Count(x);
  // Fewer than three points cannot form three groups.
  if (n < 3) return Fail(out, kErrMa);
  std::vector<MedPoint> pts;
  pts.reserve(n);
  u32 total = 0;
  for (u32 i = 0; i < n; ++i) {
    if (KeyBreakPoll()) return Fail(out, kErrBreak);
    MedPoint p{Elem(x, i).re, Elem(y, i).re, 1};
    if (RealErrorCode(&p.x) != 0 || RealErrorCode(&p.y) != 0) return Fail(out, kErrMa);
    if (f != nullptr) {
      const BcdReal w = Elem(f, i).re;
      BcdReal zero, max;
      RealSetZero(&zero);
      RealSet65536(&max);
      // A frequency must be a whole number from 0 up to but not including 65536; a point with
      // frequency 0 is dropped and counts toward neither the total nor the three-point minimum.
      if (RealIsFrac(&w) || !ListFreqIsWhole(&w) || RealIsLess(&w, &zero) == 1 || RealIsLess(&w, &max) != 1) {
        return Fail(out, kErrMa);
      }
      p.f = static_cast<u32>(NumToInt32(&w));
      if (p.f == 0) continue;
    }
    total += p.f;
    pts.push_back(p);
  }
  if (pts.size() < 3) return Fail(out, kErrMa);
  // The stable sort keeps points with equal x in their input order.
  std::stable_sort(pts.begin(), pts.end(), [](const MedPoint &a, const MedPoint &b) { return RealIsLess(&a.x, &b.x) == 1; });
  const int m = static_cast<int>(pts.size());
  std::vector<BcdReal> xs(m);
  std::vector<u32> fs(m);
  for (int i = 0; i < m; ++i) xs[i] = pts[i].x, fs[i] = pts[i].f;
  // Each outer group gets s units and the middle group the rest: a total of 7 gives 2, 3, 2, and a
  // total of 8 gives 3, 2, 3.
  const u32 k = total / 3, rem = total % 3;
  const u32 s = rem == 2 ? k + 1 : k;
  const int p = Boundary(xs, fs, s, rem, false);
  const int q = Boundary(xs, fs, s, rem, true);
  // Both boundaries must produce three non-empty groups in order; otherwise the fit fails with Ma
  // ERROR.
  if (p <= 0 || q < 0 || q >= m || p >= q) return Fail(out, kErrMa);
  const int lo[3] = {0, p, q}, hi[3] = {p, q, m};
  BcdReal mx[3], my[3];
  for (int g = 0; g < 3; ++g) {
    if (!RegMedMedGroupMedianFreq(xs.data(), fs.data(), lo[g], hi[g], &mx[g])) return Fail(out, kErrMa);
    // The x median comes from the x-sorted group; a copy of the group is then sorted by y, so its
    // y median comes from the same points paired with their frequencies.
    std::vector<MedPoint> grp(pts.begin() + lo[g], pts.begin() + hi[g]);
    std::stable_sort(grp.begin(), grp.end(), [](const MedPoint &a, const MedPoint &b) { return RealIsLess(&a.y, &b.y) == 1; });
    std::vector<BcdReal> ys(grp.size());
    std::vector<u32> gf(grp.size());
    for (size_t i = 0; i < grp.size(); ++i) ys[i] = grp[i].y, gf[i] = grp[i].f;
    if (!RegMedMedGroupMedianFreq(ys.data(), gf.data(), 0, static_cast<int>(ys.size()), &my[g])) {
      return Fail(out, kErrMa);
    }
  }
  const Value X1 = FromReal(mx[0]), X2 = FromReal(mx[1]), X3 = FromReal(mx[2]);
  const Value Y1 = FromReal(my[0]), Y2 = FromReal(my[1]), Y3 = FromReal(my[2]);
  const Value a = Norm(Dec(Div(Sub(Y3, Y1), Sub(X3, X1))));
  if (IsErr(a)) return Fail(out, kErrMa);
  // The outer groups' line, moved a third of the way towards the middle
  // group's point.
  const Value t = Mul(a, X2), u = Sub(Y1, Mul(a, X1));
  const Value tu = Add(t, u);
  // (2·(t + u) + Y2)/3 − t equals (2·u + (Y2 − a·X2))/3: the outer line's intercept u weighted
  // twice against the middle point's intercept once.
  const Value b = Norm(Dec(Sub(Div(Add(Add(tu, tu), Y2), Int(3)), t)));
  if (IsErr(b)) return Fail(out, kErrMa);
  Value list;
  // The list holds a and b, then the three median points as X1, Y1, X2, Y2, X3, Y3.
  if (!NewList(8, &list)) return Fail(out, kErrMemory);
  const Value items[8] = {a, b, X1, Y1, X2, Y2, X3, Y3};
  for (u32 i = 0; i < 8; ++i) SetElem(&list, i, Dec(items[i]));
  *out = list;
  return 1;
}

// Computes the residual sum of the fitted curve selected by model, then the mean square error and,
// for models 11–13, r². The return is kErrDimension for an empty y and 0 otherwise; problems are
// reported as error reals in *mse or *r2.
int RegFitMeasuresOf(int model, const Value *x, const Value *y, const Value *f, const Value *coef, u16 angle,
                     BcdReal *mse, BcdReal *r2) {
  const u32 n = Count(y);
  if (n == 0) return kErrDimension;
  RealSetZero(mse);
  RealSetZero(r2);
  const bool curve = model == 17 || model == 18;
  // For models 17 and 18 any frequencies are ignored, so every point weighs 1.
  if (curve) f = nullptr;
  // Degrees of freedom taken by the model, and its smallest total weight.
  const i32 used = model == 11 ? 3 : model == 12 ? 4 : model == 13 ? 5 : 2;
  const Value zero = Int(0);
  bool negative = false;
  Value N = Int(static_cast<i32>(n)), sum = zero;
  if (f != nullptr) N = zero;
  std::vector<Value> ys(n);
  for (u32 i = 0; i < n; ++i) {
    ys[i] = Elem(y, i);
    if (f != nullptr) {
      const Value w = Elem(f, i);
      if (RealIsLess(&w.re, &zero.re) == 1) negative = true;
      N = Add(N, w);
      sum = Add(sum, Mul(w, ys[i]));
    } else {
      sum = Add(sum, ys[i]);
    }
  }
  // The mean of y is weighted by the frequencies when they are given; it is used only for the
  // total sum of squares.
  const Value mean = Div(sum, N);
  Value k[5];
  // Coefficients beyond the coefficient list's length are taken as 0, so each residual formula can
  // read k[0]..k[4].
  for (u32 i = 0; i < 5; ++i) k[i] = i < Count(coef) ? GetElem(coef, i) : zero;
  Value lnA;
  // The logarithm of k[0] is taken once, for the log-space residuals of models 15 and 16.
  ValLn(&k[0], &lnA, 0);
  Value sse = zero, sst = zero;
  for (u32 i = 0; i < n; ++i) {
    const Value xi = Elem(x, i), yi = ys[i];
    Value lx, ly, u, t;
    switch (model) {
      case 9: u = Sub(yi, Add(Mul(k[0], xi), k[1])); break;
      case 11:
      case 12:
      case 13: {
        Value p = k[0];
        // Horner's scheme over k[0]..k[model − 9]: model 11 gives (k0·x + k1)·x + k2.
        for (int d = 1; d <= model - 9; ++d) p = Add(Mul(p, xi), k[d]);
        u = Sub(yi, p);
        break;
      }
      case 14:
        ValLn(&xi, &lx, 0);
        u = Sub(yi, Add(k[0], Mul(k[1], lx)));
        break;
      case 15:
        ValLn(&yi, &ly, 0);
        u = Sub(ly, Add(lnA, Mul(k[1], xi)));
        break;
      case 16:
        ValLn(&xi, &lx, 0);
        ValLn(&yi, &ly, 0);
        u = Sub(ly, Add(lnA, Mul(k[1], lx)));
        break;
      case 17: {
        const Value arg = Add(Mul(k[1], xi), k[2]);
        ValSin(&arg, &t, angle);
        u = Sub(yi, Add(Mul(k[0], t), k[3]));
        break;
      }
      default: {
        const Value e = Neg(Mul(k[1], xi));
        ValExp(&e, &t, 0);
        u = Sub(yi, Div(k[2], Add(Int(1), Mul(k[0], t))));
        break;
      }
    }
    const Value w = f != nullptr ? Elem(f, i) : Int(1);
    const Value dy = Sub(yi, mean);
    sse = Add(sse, Mul(w, Mul(u, u)));
    sst = Add(sst, Mul(w, Mul(dy, dy)));
  }
  // For models 17 and 18, r² is always an error value and the mean square error divides by n − 2
  // whatever the model's parameter count.
  if (curve) {
    RealMakeError(kErrMa, r2);
    const Value m = Norm(Dec(Div(sse, Int(static_cast<i32>(n) - 2))));
    *mse = m.re;
    return 0;
  }
  const Value minimum = Int(used);
  // Total weight no larger than the parameters used leaves no degrees of freedom: with weights
  // summing to 3 under model 11, N − 3 = 0, so the mean square error becomes Ma ERROR.
  if (IsErr(N) || RealIsLessEqual(&N.re, &minimum.re) == 1) {
    RealMakeError(kErrMa, mse);
  } else {
    const Value m = Norm(Dec(Div(sse, Sub(N, minimum))));
    *mse = m.re;
    if (negative) RealMakeError(kErrMa, mse);
  }
  if (model >= 11 && model <= 13) {
    const Value r = Norm(Dec(Sub(Int(1), Div(sse, sst))));
    *r2 = r.re;
    // Any negative weight, or a negative r², turns r² into Ma ERROR; models outside 11–13 leave it
    // at 0.
    if (negative || (!IsErr(r) && RealIsLess(&r.re, &zero.re) == 1)) RealMakeError(kErrMa, r2);
  }
  return 0;
}

// ---- sinusoidal and logistic regressions ----

namespace {

using Vals = std::vector<Value>;

// Solves the m x m system A·s = r (row by row in a): 0 with s, or the error
// value the solver gave.
Value SolveSmall(int m, const Vals &a, const Vals &r, Vals *s) {
  Value ma, mb, sol;
  const MemHandle ha = MemAlloc(static_cast<u32>(m * m * 12));
  const MemHandle hb = ha ? MemAlloc(static_cast<u32>(m * 12)) : 0;
  if (hb == 0) {
    if (ha) MemFree(ha);
    return *ValMakeError(kErrMemory, &sol);
  }
  ArrSetMatrix(&ma, false, static_cast<u16>(m), static_cast<u16>(m), ha);
  ArrSetMatrix(&mb, false, static_cast<u16>(m), 1, hb);
  for (int i = 0; i < m * m; ++i) ArrElems(ha)[i] = a[i].re;
  for (int i = 0; i < m; ++i) ArrElems(hb)[i] = r[i].re;
  int ok = 0;
  if (KeyBreakPoll()) ValMakeError(kErrBreak, &sol);
  else if (!MatRealizeRhs(static_cast<u32>(m), &ma, &mb)) sol = ma;
  else ok = MatSolveLinear(static_cast<u32>(m), &ma, &mb, &sol);
  MemFree(ha);
  MemFree(hb);
  if (!ok) return IsErr(sol) ? sol : *ValMakeError(kErrMa, &sol);
  s->assign(m, Int(0));
  for (int i = 0; i < m; ++i) (*s)[i] = Dec(GetElem(&sol, static_cast<u32>(i)));
  ValFreeTemp(&sol);
  for (const Value &v : *s)
    if (IsErr(v)) return v;
  return Int(0);
}

// Copies of x and y (decimal) sorted ascending by x, y carried along.
void SortedPairs(const Value *x, const Value *y, Vals *xs, Vals *ys) {
  const u32 n = Count(x);
  std::vector<u32> idx(n);
  for (u32 i = 0; i < n; ++i) idx[i] = i;
  Vals ex(n), ey(n);
  for (u32 i = 0; i < n; ++i) {
    ex[i] = Dec(Elem(x, i));
    ey[i] = Dec(Elem(y, i));
  }
  // Sorts indices so both lists follow one order; the stable sort keeps points with equal x in
  // their input order.
  std::stable_sort(idx.begin(), idx.end(), [&](u32 a, u32 b) { return Lt(ex[a], ex[b]).Holds(); });
  xs->resize(n);
  ys->resize(n);
  for (u32 i = 0; i < n; ++i) {
    (*xs)[i] = ex[idx[i]];
    (*ys)[i] = ey[idx[i]];
  }
}

// The sine fit's working data: the sorted points, the spacing of equally
// spaced x (0 otherwise) and the cosine and sine tables.
struct SinData {
  // x and y are the sorted points; co and si hold cos(bx) and sin(bx) for the frequency b last
  // passed to RegSinCosTable.
  Vals x, y, co, si;
  Value spacing;
};

// Equal spacing within 5E-13 of the first gap keeps the gap; else 0.
Value RegSinSpacing(const Vals &x) {
  // The tolerance is relative to the first gap: a gap of 0.5 allows 2.5E-13. A repeated first x
  // gives a zero gap and zero tolerance, so any later nonzero gap yields 0.
  const Value d = Sub(x[1], x[0]);
  const Value tol = Abs(Mul(d, Num("5E-13")));
  for (size_t i = 2; i < x.size(); ++i) {
    if (Gt(Abs(Sub(Sub(x[i], x[i - 1]), d)), tol).Holds()) return Int(0);
  }
  return d;
}

// cos(b x) and sin(b x), by one rotation a point when x is equally spaced.
void RegSinCosTable(SinData *w, const Value &b) {
  const size_t n = w->x.size();
  w->co.resize(n);
  w->si.resize(n);
  // Without equal spacing, each cos and sin is evaluated directly.
  if (Eq(w->spacing, Int(0)).Holds()) {
    for (size_t i = 0; i < n; ++i) {
      const Value t = Mul(b, w->x[i]);
      w->co[i] = Cos(t);
      w->si[i] = Sin(t);
    }
    return;
  }
  const Value th = Mul(b, w->spacing);
  const Value ct = Cos(th), st = Sin(th);
  const Value t0 = Mul(b, w->x[0]);
  Value c = Cos(t0), s = Sin(t0);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) {
      // Rotates by θ = b·spacing using cos(t+θ) = cosθ·cos t − sinθ·sin t and sin(t+θ) = sinθ·cos
      // t + cosθ·sin t; the new cosine is held in nc because the sine update still needs the old
      // c.
      const Value nc = Sub(Mul(ct, c), Mul(st, s));
      s = Add(Mul(st, c), Mul(ct, s));
      c = nc;
    }
    w->co[i] = c;
    w->si[i] = s;
  }
}

// The linear least squares y = p0 + p1 cos(bx) + p2 sin(bx) at a fixed b and
// D(b), half the derivative of the residual sum: 0, or the error value.
Value RegSinSolveAt(SinData *w, const Value &b, Vals *p, Value *D) {
  // A break returns Break ERROR and leaves the same error in *D.
  if (KeyBreakPoll()) return Int(0), *ValMakeError(kErrBreak, D);
  RegSinCosTable(w, b);
  const size_t n = w->x.size();
  Value sc = Int(0), ss = sc, scc = sc, scs = sc, sss = sc, sy = sc, syc = sc, sys = sc;
  for (size_t i = 0; i < n; ++i) {
    const Value &c = w->co[i], &s = w->si[i], &y = w->y[i];
    sc = Add(sc, c);
    ss = Add(ss, s);
    scc = Add(scc, Mul(c, c));
    scs = Add(scs, Mul(c, s));
    sss = Add(sss, Mul(s, s));
    sy = Add(sy, y);
    syc = Add(syc, Mul(y, c));
    sys = Add(sys, Mul(y, s));
  }
  for (const Value &v : {sc, ss, scc, scs, sss, sy, syc, sys})
    if (IsErr(v)) return v;
  // Sums that are rounding noise beside their companions are flushed.
  const Value eps = Num("1E-14");
  if (Lt(Abs(sc), Mul(eps, Abs(scc))).Holds()) sc = Int(0);
  if (Lt(Abs(ss), Mul(eps, Abs(sss))).Holds()) ss = Int(0);
  if (Lt(Abs(scs), Mul(eps, Abs(scc))).Holds()) scs = Int(0);
  if (Gt(Mul(eps, Abs(sys)), Abs(sy)).Holds()) sy = Int(0);
  if (Gt(Mul(eps, Abs(sys)), Abs(syc)).Holds()) syc = Int(0);
  const Value nn = Int(static_cast<i32>(n));
  // The normal equations of y ≈ p0 + p1·c + p2·s, with the point count n in the top-left corner.
  const Value e = SolveSmall(3, {nn, sc, ss, sc, scc, scs, ss, scs, sss}, {sy, syc, sys}, p);
  if (IsErr(e)) return e;
  Value d = Int(0);
  for (size_t i = 0; i < n; ++i) {
    // D = Σ r·(p1·sin − p2·cos)·x, where r is the residual at this b.
    const Value r = Sub(Sub(Sub(w->y[i], (*p)[0]), Mul((*p)[1], w->co[i])), Mul((*p)[2], w->si[i]));
    d = Add(d, Mul(Mul(r, Sub(Mul((*p)[1], w->si[i]), Mul((*p)[2], w->co[i]))), w->x[i]));
  }
  *D = d;
  return IsErr(d) ? d : Int(0);
}

// Counts D values repeating the last distinct one: five in a row, or one
// that cannot be compared, end the search.
struct RepeatGuard {
  Value last;
  int repeats = 0;
  // Returns false for an error value, or when the same value is taken a fifth time in a row after
  // the last distinct one; a new value resets the count.
  bool Take(const Value &d) {
    if (IsErr(d)) return false;
    if (!Eq(d, last).Holds()) {
      repeats = 0;
      last = d;
      return true;
    }
    return ++repeats < 5;
  }
};

// Brent's root search of D on [lo, hi]: 0 with the root in *root, or the
// error value (Ma ERROR after maxIter passes).
Value RegSinBrent(SinData *w, Value a, Value b, Value fa, Value fb, const Value &h, int maxIter, RepeatGuard *g,
               Value *root) {
  Vals p;
  // c is the contrapoint, kept with a D of the opposite sign to fb so that [b, c] brackets the
  // root.
  Value c = a, fc = fa, d = Sub(b, a), e = d;
  bool first = true;
  for (int iter = 0;; ++iter) {
    // On entry c already equals a. Afterwards, whenever fb and fc share a sign, c is reset to the
    // previous point and the step lengths are restarted from the new bracket.
    if (first || Sign(fb) * Sign(fc) > 0) {
      if (first && Sign(fb) == 0) {
        first = false;
      } else {
        c = a;
        fc = fa;
        d = e = Sub(b, a);
      }
    }
    first = false;
    // Swaps so that b always holds the point with the smaller |D|.
    if (Lt(Abs(fc), Abs(fb)).Holds()) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const Value xm = Mul(Num("0.5"), Sub(c, b));
    // The tolerance scales with the larger of |b| and |h|: with h = 0.08 and b = 1.2, tol1 = 6E-7.
    const Value big = Gt(Abs(b), Abs(h)).Holds() ? Abs(b) : Abs(h);
    const Value tol1 = Mul(Num("5E-7"), big);
    if (Lt(Abs(xm), tol1).Holds() || Sign(fb) == 0) break;
    if (iter >= maxIter) return *ValMakeError(kErrMa, root);
    // Interpolates only when the previous step was not too small and |D| is falling: a secant step
    // when a equals c, otherwise inverse quadratic through a, b and c.
    if (!Lt(Abs(e), tol1).Holds() && !Lt(Abs(fa), Abs(fb)).Holds()) {
      const Value s = Div(fb, fa);
      Value pp, q;
      if (Eq(a, c).Holds()) {
        pp = Mul(Mul(Int(2), xm), s);
        q = Sub(Int(1), s);
      } else {
        const Value q0 = Div(fa, fc), r = Div(fb, fc);
        pp = Mul(s, Sub(Mul(Mul(Mul(Int(2), xm), q0), Sub(q0, r)), Mul(Sub(b, a), Sub(r, Int(1)))));
        q = Mul(Mul(Sub(q0, Int(1)), Sub(r, Int(1))), Sub(s, Int(1)));
      }
      if (IsErr(pp) || IsErr(q)) return *ValMakeError(kErrMa, root);
      if (Gt(pp, Int(0)).Holds()) q = Neg(q);
      else pp = Neg(pp);
      const Value lim1 = Sub(Mul(Mul(Int(3), xm), q), Abs(Mul(tol1, q)));
      const Value lim2 = Abs(Mul(Mul(Num("0.5"), e), q));
      // The interpolated step is kept only when it stays well inside the bracket and shrinks
      // faster than half the step before the last; otherwise the search bisects.
      if (Lt(Mul(Int(2), pp), lim1).Holds() && Lt(pp, lim2).Holds()) {
        e = d;
        d = Div(pp, q);
      } else {
        d = e = xm;
      }
    } else {
      d = e = xm;
    }
    a = b;
    fa = fb;
    // Each step moves at least tol1, toward c, so the search never stalls on one point.
    if (Gt(Abs(d), tol1).Holds()) b = Add(b, d);
    else b = Gt(b, c).Holds() ? Sub(b, tol1) : Add(b, tol1);
    const Value err = RegSinSolveAt(w, b, &p, &fb);
    if (IsErr(err)) return *root = err;
    if (!g->Take(fb)) return *ValMakeError(kErrMa, root);
  }
  // The break key is polled once more after convergence, before the root is returned.
  if (KeyBreakPoll()) return *ValMakeError(kErrBreak, root);
  *root = b;
  return Int(0);
}

// The checks the sine and logistic fits make first (the break key armed):
// an error value in x or y is the result; both must be real lists (else Ma
// ERROR, or the complex-list error) of at least `least` elements (Ma ERROR)
// and of one length (Dimension ERROR). 1 with the count in *n, or 0 with
// the error in out.
int FitPairChecks(const Value *x, const Value *y, u32 least, Value *out, u32 *n) {
  KeyBreakArm();
  if (IsErr(*x)) return (*out = *x), 0;
  if (IsErr(*y)) return (*out = *y), 0;
  if (ValKind(x) != kValKindList || ValKind(y) != kValKindList) return Fail(out, kErrMa);
  if (ValIsComplex(x) == 1 || ValIsComplex(y) == 1) return Fail(out, kErrComplexList);
  *n = Count(x);
  if (*n < least) return Fail(out, kErrMa);
  if (Count(y) != *n) return Fail(out, kErrDimension);
  return 1;
}

// The start of the frequency search from the sign changes of y about its
// mean: the start frequency b0 = k·pi / range for k sign changes and the
// walk's step h = pi / (4·range). False when either is an error value.
bool RegSinStartFreq(const SinData &w, Value *b0, Value *h) {
  // The mean is unweighted; points lying exactly on it are skipped when counting sign changes.
  const size_t n = w.y.size();
  Value mean = Int(0);
  for (const Value &v : w.y) mean = Add(mean, v);
  mean = Div(mean, Int(static_cast<i32>(n)));
  int s = 0, k = 0;
  for (const Value &v : w.y) {
    const int sg = Sign(Sub(v, mean));
    if (sg == 0) continue;
    if (s != 0 && sg != s) ++k;
    s = sg;
  }
  const Value pi = [] {
    Value v{};
    RealSetPi(&v.re);
    return v;
  }();
  const Value range = Abs(Sub(w.x[n - 1], w.x[0]));
  *b0 = Div(Mul(Int(k), pi), range);
  *h = Div(Mul(Num("0.25"), pi), range);
  return !IsErr(*b0) && !IsErr(*h);
}

}  // namespace

int RegSinFitCapped(const Value *x, const Value *y, Value *out, int maxWalk, int maxBrent) {
  u32 n = 0;
  if (!FitPairChecks(x, y, 4, out, &n)) return 0;
  SinData w;
  SortedPairs(x, y, &w.x, &w.y);
  int distinct = 1;
  // Counting stops at 4 distinct x values, which is all the fit needs.
  for (u32 i = 1, last = 0; i < n && distinct < 4; ++i) {
    if (!Eq(w.x[i], w.x[last]).Holds()) {
      ++distinct;
      last = i;
    }
  }
  if (distinct < 4) return Fail(out, kErrMa);
  if (KeyBreakPoll()) return Fail(out, kErrBreak);
  w.spacing = RegSinSpacing(w.x);
  Value b0, h;
  if (!RegSinStartFreq(w, &b0, &h)) return Fail(out, kErrMa);
  Value b;
  Vals p;
  // With no sign change, b is set to 4h = π/range and no search is made.
  if (Eq(b0, Int(0)).Holds()) {
    b = Mul(Int(4), h);
  } else {
    Value d0;
    Value e = RegSinSolveAt(&w, b0, &p, &d0);
    if (IsErr(e)) return (*out = e), 0;
    RepeatGuard g;
    g.last = d0;
    Value lo, hi, dlo, dhi;
    int steps = 0;
    // A positive D at b0 walks down in steps of h until D ≤ 0 or b drops below h. Otherwise the
    // search walks up until D ≥ 0. Either way [lo, hi] ends with D(lo) ≤ 0 ≤ D(hi), except when
    // the downward walk stops at the floor.
    if (Gt(d0, Int(0)).Holds()) {
      lo = b0;
      dlo = d0;
      do {
        hi = lo;
        dhi = dlo;
        lo = Sub(hi, h);
        // Below h no evaluation is made; the loop then ends, and b is fixed at h below.
        if (!Lt(lo, h).Holds()) {
          e = RegSinSolveAt(&w, lo, &p, &dlo);
          if (IsErr(e)) return (*out = e), 0;
          if (!g.Take(dlo) || ++steps > maxWalk) return Fail(out, kErrMa);
        }
      } while (Gt(dlo, Int(0)).Holds() && !Lt(lo, h).Holds());
    } else {
      hi = b0;
      dhi = d0;
      do {
        lo = hi;
        dlo = dhi;
        hi = Add(lo, h);
        e = RegSinSolveAt(&w, hi, &p, &dhi);
        if (IsErr(e)) return (*out = e), 0;
        // The upward walk has no natural end but the sign change: it is
        // bounded like the downward one.
        if (!g.Take(dhi) || ++steps > maxWalk) return Fail(out, kErrMa);
      } while (Lt(dhi, Int(0)).Holds());
    }
    if (Lt(lo, h).Holds()) {
      b = h;
    } else {
      e = RegSinBrent(&w, lo, hi, dlo, dhi, h, maxBrent, &g, &b);
      if (IsErr(e)) return (*out = e), 0;
    }
  }
  Value dfinal;
  // The linear coefficients are recomputed at the final b, since the last evaluation inside the
  // search may have been at another frequency.
  const Value e = RegSinSolveAt(&w, b, &p, &dfinal);
  if (IsErr(e)) return (*out = e), 0;
  Value a = Int(0), c = Int(0);
  // p1·cos + p2·sin is written as a·sin(bx + c) with a = √(p1² + p2²); when both are 0, a and c
  // stay 0.
  if (!Eq(p[1], Int(0)).Holds() || !Eq(p[2], Int(0)).Holds()) {
    a = Sqrt(Add(Mul(p[1], p[1]), Mul(p[2], p[2])));
    RealAtan2(&p[1].re, &p[2].re, &c.re, 1);
  }
  // b and c are computed in radians and converted to the current angle unit setting.
  const u16 unit = SetupGetAngle();
  RealFromRadians(&b.re, &b.re, unit);
  RealFromRadians(&c.re, &c.re, unit);
  if (KeyBreakPoll()) return Fail(out, kErrBreak);
  Value list;
  // Result list: amplitude, frequency, phase, offset.
  if (!NewList(4, &list)) return Fail(out, kErrMemory);
  SetElem(&list, 0, a);
  SetElem(&list, 1, b);
  SetElem(&list, 2, c);
  SetElem(&list, 3, p[0]);
  return NormalizeList(&list, out);
}

int RegSinFit(const Value *x, const Value *y, Value *out) {
  return RegSinFitCapped(x, y, out, kRegSinWalkLimit, kRegSinBrentLimit);
}

namespace {

// The logistic curve's parameters p = (c, a, b) and its residual sum.
struct Logistic {
  // The curve is y = c / (1 + a·e^(−bx)); S is its residual sum of squares for these parameters.
  Value c, a, b, S;
};

// Sum of squared residuals of the curve over all points; an error in any term makes the sum an
// error value.
Value LogisticSum(const Vals &x, const Vals &y, const Value &c, const Value &a, const Value &b) {
  Value s = Int(0);
  for (size_t i = 0; i < x.size(); ++i) {
    const Value f = Div(c, Add(Int(1), Mul(a, Exp(Neg(Mul(b, x[i]))))));
    const Value r = Sub(f, y[i]);
    s = Add(s, Mul(r, r));
  }
  return s;
}

// Start values from the integral equation y' = b y − (b/c) y².
Value RegLogisticStart(const Vals &x, const Vals &y, Logistic *L) {
  // Uses trapezoid integrals P ≈ ∫y and Q ≈ −∫y² from x0, then fits y − y0 ≈ b·P + (b/c)·Q by
  // least squares, so s0 = b and c = s0/s1.
  const size_t n = x.size();
  Value P = Int(0), Q = Int(0);
  Value spp = Int(0), spq = spp, sqq = spp, spy = spp, sqy = spp;
  for (size_t i = 0; i + 1 < n; ++i) {
    const Value hh = Mul(Num("0.5"), Sub(x[i + 1], x[i]));
    P = Add(P, Mul(hh, Add(y[i], y[i + 1])));
    Q = Sub(Q, Mul(hh, Add(Mul(y[i], y[i]), Mul(y[i + 1], y[i + 1]))));
    const Value dy = Sub(y[i + 1], y[0]);
    spp = Add(spp, Mul(P, P));
    spq = Add(spq, Mul(P, Q));
    sqq = Add(sqq, Mul(Q, Q));
    spy = Add(spy, Mul(P, dy));
    sqy = Add(sqy, Mul(Q, dy));
  }
  Vals s;
  const Value e = SolveSmall(2, {spp, spq, spq, sqq}, {spy, sqy}, &s);
  if (IsErr(e)) return e;
  L->b = s[0];
  L->c = Div(s[0], s[1]);
  Value num = Int(0), den = Int(0);
  Vals E(n);
  for (size_t i = 0; i < n; ++i) {
    E[i] = Exp(Neg(Mul(L->b, x[i])));
    const Value ye = Mul(y[i], E[i]);
    num = Add(num, Mul(Sub(L->c, y[i]), ye));
    den = Add(den, Mul(ye, ye));
  }
  // With c and b fixed, a minimises Σ(c − y − a·y·E)², which gives a = Σ(c − y)·yE / Σ(yE)².
  L->a = Div(num, den);
  Value sy = Int(0), sg = Int(0);
  for (size_t i = 0; i < n; ++i) {
    const Value g = Div(Int(1), Add(Int(1), Mul(L->a, E[i])));
    sy = Add(sy, Mul(y[i], g));
    sg = Add(sg, Mul(g, g));
  }
  // With a and b fixed the curve is c·g, so c = Σy·g / Σg².
  L->c = Div(sy, sg);
  L->S = LogisticSum(x, y, L->c, L->a, L->b);
  if (KeyBreakPoll()) return *ValMakeError(kErrBreak, &sy);
  for (const Value &v : {L->a, L->b, L->c, L->S})
    if (IsErr(v)) return v;
  return Int(0);
}

// Gradient and second derivatives of S in the order (c, a, b).
Value RegLogisticDerivs(const Vals &x, const Vals &y, const Logistic &L, Vals *g, Vals *H) {
  g->assign(3, Int(0));
  H->assign(9, Int(0));
  const Value two = Int(2);
  for (size_t i = 0; i < x.size(); ++i) {
    const Value E = Exp(Neg(Mul(L.b, x[i])));
    const Value G = Div(Int(1), Add(Int(1), Mul(L.a, E)));
    const Value G2 = Mul(G, G), G3 = Mul(G2, G);
    const Value xi = x[i];
    const Value r = Sub(Mul(L.c, G), y[i]);
    // Partial derivatives of f = c·G with G = 1/(1 + aE): ∂f/∂c = G, ∂f/∂a = −c·E·G², ∂f/∂b =
    // c·a·x·E·G².
    const Value df[3] = {G, Neg(Mul(Mul(L.c, E), G2)), Mul(Mul(Mul(L.c, L.a), xi), Mul(E, G2))};
    const Value E2G3 = Mul(Mul(E, E), G3);
    const Value dcc = Int(0);
    const Value dca = Neg(Mul(E, G2));
    const Value dcb = Mul(Mul(L.a, xi), Mul(E, G2));
    const Value daa = Mul(Mul(two, L.c), E2G3);
    const Value dab = Sub(Mul(Mul(L.c, xi), Mul(E, G2)), Mul(Mul(Mul(two, L.c), Mul(L.a, xi)), E2G3));
    const Value x2 = Mul(xi, xi);
    const Value dbb = Add(Neg(Mul(Mul(Mul(L.c, L.a), x2), Mul(E, G2))),
                          Mul(Mul(Mul(two, L.c), Mul(Mul(L.a, L.a), x2)), E2G3));
    const Value d2[9] = {dcc, dca, dcb, dca, daa, dab, dcb, dab, dbb};
    for (int j = 0; j < 3; ++j) {
      (*g)[j] = Add((*g)[j], Mul(two, Mul(r, df[j])));
      for (int k2 = 0; k2 < 3; ++k2)
        (*H)[j * 3 + k2] = Add((*H)[j * 3 + k2], Mul(two, Add(Mul(df[j], df[k2]), Mul(r, d2[j * 3 + k2]))));
    }
  }
  if (KeyBreakPoll()) {
    Value b;
    return *ValMakeError(kErrBreak, &b);
  }
  for (const Value &v : *g)
    if (IsErr(v)) return v;
  for (const Value &v : *H)
    if (IsErr(v)) return v;
  return Int(0);
}

// One trial of the step-length search: p + lambda·delta and its residual
// sum.
Logistic RegLogisticTrial(const Vals &x, const Vals &y, const Logistic &p, const Value &lambda, const Vals &delta) {
  const Value c = Add(p.c, Mul(lambda, delta[0]));
  const Value a = Add(p.a, Mul(lambda, delta[1]));
  const Value b = Add(p.b, Mul(lambda, delta[2]));
  return {c, a, b, LogisticSum(x, y, c, a, b)};
}

// The step-length search along delta from L: 1 with L moved to the first
// trial that does not raise S (lambda set), 0 when all six are rejected (L
// unchanged, lambda 0), or an error value in *err.
int LogisticSearch(const Vals &x, const Vals &y, Logistic *L, const Vals &delta, Value *lambda, Value *err) {
  // lambda is cut to a tenth before each trial, so a start of 10 tries 1, 0.1, … down to 1E-5. A
  // trial whose S is an error value is skipped; a trial with S equal to the current S counts as
  // accepted.
  for (int t = 0; t < 6; ++t) {
    *lambda = Mul(*lambda, Num("0.1"));
    const Logistic q = RegLogisticTrial(x, y, *L, *lambda, delta);
    if (KeyBreakPoll()) return ValMakeError(kErrBreak, err), 0;
    if (IsErr(q.S)) continue;
    if (!Gt(q.S, L->S).Holds()) {
      *L = q;
      return 1;
    }
  }
  *lambda = Int(0);
  return 0;
}

// Newton's method from L: at most ten steps, each searching along the
// Newton step and, when no trial lowers S, along the steepest descent; ends
// when the relative move of a and b is within the tolerance. L holds the last
// accepted parameters. 0, or the error value.
Value RegLogisticNewton(const Vals &xs, const Vals &ys, Logistic *Lp) {
  Logistic &L = *Lp;
  // The tolerance is about 7.07E-6 on the relative change.
  const Value tol = Sqrt(Num("5E-11"));
  for (int iter = 0; iter < 10; ++iter) {
    Vals g, H, s;
    Value e = RegLogisticDerivs(xs, ys, L, &g, &H);
    if (IsErr(e)) return e;
    // Solves H·s = g; the Newton step is −s.
    e = SolveSmall(3, H, g, &s);
    if (IsErr(e)) return e;
    Vals delta = {Neg(s[0]), Neg(s[1]), Neg(s[2])};
    const Logistic old = L;
    Value lambda = Int(10);
    Value err = Int(0);
    int moved = LogisticSearch(xs, ys, &L, delta, &lambda, &err);
    if (IsErr(err)) return err;
    if (!moved) {
      // Steepest descent, with the step that minimises the quadratic model.
      delta = {Neg(g[0]), Neg(g[1]), Neg(g[2])};
      Value gg = Int(0), gHg = Int(0);
      for (int j = 0; j < 3; ++j) {
        gg = Add(gg, Mul(g[j], g[j]));
        for (int k2 = 0; k2 < 3; ++k2) gHg = Add(gHg, Mul(Mul(g[j], H[j * 3 + k2]), g[k2]));
      }
      // The search cuts lambda before the first trial, so that trial uses exactly the quadratic
      // model's step gg/gHg; an error in that ratio (gHg = 0, for instance) makes lambda 0.
      lambda = Mul(Int(10), Div(gg, gHg));
      if (IsErr(lambda)) lambda = Int(0);
      moved = LogisticSearch(xs, ys, &L, delta, &lambda, &err);
      if (IsErr(err)) return err;
    }
    // No trial lowered S: the last accepted coefficients stand.
    if (!moved) break;
    // The move is measured relative to the previous a and b; c is not checked.
    const Value ma = Abs(Div(Mul(lambda, delta[1]), old.a));
    const Value mb = Abs(Div(Mul(lambda, delta[2]), old.b));
    const Value m = Gt(ma, mb).Holds() ? ma : mb;
    if (!Gt(m, tol).Holds()) break;
  }
  return Int(0);
}

}  // namespace

int RegLogisticFit(const Value *x, const Value *y, Value *out) {
  u32 n = 0;
  if (!FitPairChecks(x, y, 3, out, &n)) return 0;
  // Runs of equal x in the order given.
  int runs = 1;
  // Counts changes between neighbours in input order, so x = 1, 2, 1 gives three runs although
  // only two values occur.
  for (u32 i = 0; i + 1 < n; ++i) {
    const Value a = Elem(x, i), b = Elem(x, i + 1);
    if (RealIsEqual(&a.re, &b.re) != 1) ++runs;
  }
  if (runs < 3) return Fail(out, kErrMa);
  Vals xs, ys;
  SortedPairs(x, y, &xs, &ys);
  Logistic L;
  Value e = RegLogisticStart(xs, ys, &L);
  if (IsErr(e)) return (*out = e), 0;
  e = RegLogisticNewton(xs, ys, &L);
  if (IsErr(e)) return (*out = e), 0;
  if (KeyBreakPoll()) return Fail(out, kErrBreak);
  Value list;
  // Result list: a, b and c in slots 0–2 and the residual sum S in slot 4; slots 3, 5 and 6 stay
  // 0.
  if (!NewList(7, &list)) return Fail(out, kErrMemory);
  SetElem(&list, 0, L.a);
  SetElem(&list, 1, L.b);
  SetElem(&list, 2, L.c);
  SetElem(&list, 4, L.S);
  return NormalizeList(&list, out);
}
