// The equation application's back ends: simultaneous equations through the
// linear-system solver; quadratics and cubics in closed form (equa_closed.cpp),
// each real root then settled on the exact coefficients (equa_exact.cpp,
// equa_check.cpp), so that the digits shown are those of the roots of the
// equation as cleaned (equa_scale.cpp), at any scale.
#include "numeric/equa_solve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "memory/token_len.h"
#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/bcd.h"
#include "number/exact.h"
#include "number/frac.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/valop.h"
#include "number/real_value.h"
#include "number/value.h"
#include "number/value_ops.h"
#include "numeric/array.h"
#include "numeric/equa_solve_internal.h"
#include "numeric/mat_solve.h"
#include "numeric/solve.h"
#include "ui/errcode.h"
#include "ui/setup.h"

namespace equasolve {

bool SameValue(const Value &x, const Value &y) {
  CplxPair a, b;
  ValSplit(&x, &a);
  ValSplit(&y, &b);
  return RealIsEqual(&a.re, &b.re) == 1 && RealIsEqual(&a.im, &b.im) == 1;
}

}  // namespace equasolve

using namespace equasolve;

namespace {

// A value's two parts in the working form, unpacked once: the order of the
// roots compares these as the relations do (a fraction unpacks to its
// decimal value, which costs a division every time).
struct Unpacked {
  BcdWork re, im;
};

Unpacked UnpackedOf(const Value &v) {
  CplxPair p;
  ValSplit(&v, &p);
  Unpacked u;
  RealUnpack(&p.re, &u.re);
  RealUnpack(&p.im, &u.im);
  return u;
}

// BcdCompareCode of a against b (the operands are numbers).
u16 CompareWork(const BcdWork &a, const BcdWork &b) {
  BcdWork x = a;
  return BcdCompare(&x, &b);
}

// Order of two values by real part, then imaginary part: 1 when a comes
// before b (greater), 0 when equal, -1 after.
int Order(const Unpacked &a, const Unpacked &b) {
  u16 c = CompareWork(a.re, b.re);
  if (c == BCD_CMP_EQUAL) c = CompareWork(a.im, b.im);
  return c == BCD_CMP_GREATER ? 1 : c == BCD_CMP_LESS ? -1 : 0;
}

// |x - y| relative to |y| (absolute when y is 0).
BcdReal Distance(const Value &x, const Value &y) {
  Value d, m, ym;
  ValSub(&x, &y, &d, 1);
  ValAbs(&d, &m);
  ValAbs(&y, &ym);
  if (Sign(ym.re) == 0) return m.re;
  return DivFrac(m.re, ym.re);
}

// Whether cleaning x (its last four digits 9991 to 9999 carried) would
// change its ten digits shown: digits 11 to 15 reading 49991 to 49999
// become 5 and round the tenth digit up, where x itself rounds it down.
bool CarriesIntoTheShownDigits(const BcdReal &x) {
  NumDecimal d;
  if (RealIsFrac(&x) || NumGetDecimal(&x, &d) == 0) return false;
  return d.d[10] == 4 && d.d[11] == 9 && d.d[12] == 9 && d.d[13] == 9 && d.d[14] != 0;
}

// The root with the noise of its last digits cleaned (clean), part by
// part, except where that would change the digits shown.
Value ShownAlike(const Value &root, const Value &clean) {
  CplxPair r, c;
  ValSplit(&root, &r);
  ValSplit(&clean, &c);
  const bool keepRe = CarriesIntoTheShownDigits(r.re), keepIm = CarriesIntoTheShownDigits(r.im);
  if (!keepRe && !keepIm) return clean;
  const BcdReal re = keepRe ? r.re : c.re, im = keepIm ? r.im : c.im;
  return ValIsComplex(&root) == 1 ? FromParts(re, im) : FromReal(re);
}

}  // namespace

u32 PolyGroupRoots(Value *values, BcdReal *counts, u32 n, const BcdReal *tolerance) {
  if (n == 0) return 0;
  // Rank sort: real part descending, then imaginary part; equal values keep
  // their order. The solvers give at most three values: more take the heap.
  struct Slot {
    Value v;
    Unpacked key;
    bool merged;
  };
  Unpacked keysHere[8];
  Slot sortedHere[8];
  std::unique_ptr<Unpacked[]> keysHeap;
  std::unique_ptr<Slot[]> sortedHeap;
  Unpacked *key = keysHere;
  Slot *sorted = sortedHere;
  if (n > 8) {
    keysHeap.reset(new Unpacked[n]);
    sortedHeap.reset(new Slot[n]);
    key = keysHeap.get();
    sorted = sortedHeap.get();
  }
  for (u32 i = 0; i < n; ++i) key[i] = UnpackedOf(values[i]);
  for (u32 i = 0; i < n; ++i) {
    u32 rank = 0;
    for (u32 j = 0; j < n; ++j) {
      const int o = Order(key[j], key[i]);
      if (o > 0 || (o == 0 && j < i)) ++rank;
    }
    sorted[rank] = {values[i], key[i], false};
  }
  const bool exact = Sign(*tolerance) == 0;
  u32 m = 0;
  for (u32 i = 0; i < n; ++i) {
    if (sorted[i].merged) continue;
    Value sum = sorted[i].v;
    u32 count = 1;
    for (u32 j = i + 1; j < n && !sorted[j].merged; ++j) {
      // With no tolerance, values whose working forms differ differ: only
      // equal ones need the exact difference.
      if (exact && CompareWork(sorted[j].key.re, sorted[i].key.re) != BCD_CMP_EQUAL) break;
      if (exact && CompareWork(sorted[j].key.im, sorted[i].key.im) != BCD_CMP_EQUAL) continue;
      CplxPair pi, pj;
      ValSplit(&sorted[i].v, &pi);
      ValSplit(&sorted[j].v, &pj);
      const BcdReal dre = Distance(FromReal(pj.re), FromReal(pi.re));
      if (RealIsGreater(&dre, tolerance) == 1) break;
      const BcdReal d = Distance(sorted[j].v, sorted[i].v);
      if (RealIsLessEqual(&d, tolerance) == 1) {
        sorted[j].merged = true;
        ++count;
        Value s;
        ValAdd(&sum, &sorted[j].v, &s, 1);
        sum = s;
      }
    }
    Value mean = sorted[i].v;
    if (!exact && count > 1) {
      Value k = FromReal(Int(static_cast<i32>(count)));
      ValDiv(&sum, &k, &mean, 1);
    }
    values[m] = mean;
    counts[m] = Int(static_cast<i32>(count));
    ++m;
  }
  for (u32 i = m; i < n; ++i) {
    values[i] = FromReal(Int(0));
    counts[i] = Int(0);
  }
  return m;
}

namespace {

// The roots of the monic equation in y = x / 10^scale with coefficients
// list, given in x, each settled on the exact equation `checked` where one
// is given.
int RootsAt(u32 degree, const BcdReal *list, i32 scale, const ExactPoly *checked, bool full, Value *roots,
            Value *mults) {
  const bool complexMode = SetupGetItem(kSetupComplexMode) != 0;
  Value r[3];
  u8 flag = 0;
  // Unscaled with no term read as 0, the closed forms settle each root on
  // the equation itself; otherwise on the list's, and the roots are then
  // checked on the equation.
  const bool onEquation = checked != nullptr && scale == 0 && !full;
  int ok = 0;
  if (onEquation) {
    ok = degree == 2 ? QuadraticOn(list, *checked, r, &flag) : CubicOn(list, *checked, r, &flag, complexMode);
  } else {
    ok = degree == 2 ? PolySolveQuadratic(list, r, &flag) : PolySolveCubic(list, r, &flag);
  }
  auto fail = [&](const Value &err) {
    *roots = err;
    *mults = err;
    return 0;
  };
  if (!ok) return fail(r[0]);
  if (scale != 0 && !Unscale(degree, list, scale, flag, r)) return fail(FromReal(Error(kErrMa)));
  // Settled on the equation, the closed forms leave only a cubic's pair to
  // check, which Real mode does not show.
  const bool check = checked != nullptr && (!onEquation || complexMode);
  if (check && !SettleOnEquation(*checked, flag, !onEquation, r)) return fail(FromReal(Error(kErrMa)));
  u32 count = degree;
  if (!complexMode && flag == 2) {
    if (degree == 2) {
      Value e;
      return fail(*ValMakeError(kErrNoRealRoots, &e));
    }
    count = 1;
  }
  Value e;
  if (KeyBreakPoll() != 0) return fail(*ValMakeError(kErrBreak, &e));
  Value v[3];
  BcdReal counts[3];
  for (u32 k = 0; k < count; ++k) {
    ValNormalize(&r[degree - 1 - k], &v[k]);
    if (ValErrorCode(&v[k]) != 0) return fail(v[k]);
    if (std::memcmp(&v[k], &r[degree - 1 - k], sizeof(Value)) != 0) v[k] = ShownAlike(r[degree - 1 - k], v[k]);
  }
  // The noise of the last digits is cleaned from each root, but two
  // distinct roots (a split of a few units of the 15th digit) stay
  // distinct: cleaned onto one value they keep their own. Only a root the
  // cleaning changed can have met another.
  for (u32 i = 0; i < count; ++i) {
    for (u32 j = i + 1; j < count; ++j) {
      const bool kept = std::memcmp(&v[i], &r[degree - 1 - i], sizeof(Value)) == 0 &&
                        std::memcmp(&v[j], &r[degree - 1 - j], sizeof(Value)) == 0;
      if (!kept && SameValue(v[i], v[j]) && !SameValue(r[degree - 1 - i], r[degree - 1 - j])) {
        v[i] = r[degree - 1 - i];
        v[j] = r[degree - 1 - j];
      }
    }
  }
  BcdReal zero;
  RealSetZero(&zero);
  const u32 m = PolyGroupRoots(v, counts, count, &zero);
  const u32 parts = complexMode ? 2 : 1;
  const MemHandle hr = MemAlloc(m * 12 * parts);
  const MemHandle hm = MemAlloc(m * 12);
  if (hr == 0 || hm == 0) {
    if (hr) MemFree(hr);
    if (hm) MemFree(hm);
    return fail(*ValMakeError(kErrMemory, &e));
  }
  BcdReal *er = ArrElems(hr), *em = ArrElems(hm);
  for (u32 k = 0; k < m; ++k) {
    ArrPut(er, m, complexMode, k, &v[k]);
    em[k] = counts[k];
  }
  ArrSetMatrix(roots, complexMode, static_cast<u16>(m), 1, hr);
  ArrSetMatrix(mults, false, static_cast<u16>(m), 1, hm);
  return 1;
}

}  // namespace

int PolySolveRoots(u32 degree, const BcdReal *list, Value *roots, Value *mults) {
  return RootsAt(degree, list, 0, nullptr, false, roots, mults);
}

u32 NumericSolvePolynomial(u32 degree) {
  ItemMatDelete(kEquaPolyResult);
  ItemMatDelete(kEquaPolyMult);
  if (degree < 2 || degree > 3) return kErrMa;
  Value lead;
  if (ItemMatGet(kEquaPolyCoef, 1, 1, &lead) != 0) return kErrMemory;
  if (ValIsComplex(&lead) == 1) return kErrNonReal;
  if (ValErrorCode(&lead) != 0) return ValErrorCode(&lead);
  if (Sign(lead.re) == 0) return kErrMa;
  BcdReal list[3], coef[3];
  bool tidied[3] = {false, false, false};
  bool above = false, below = false;
  for (u32 k = 1; k <= degree; ++k) {
    Value c;
    if (ItemMatGet(kEquaPolyCoef, 1, k + 1, &c) != 0) return kErrMemory;
    if (ValIsComplex(&c) == 1) return kErrNonReal;
    if (u8 code = ValErrorCode(&c)) return code;
    coef[k - 1] = c.re;
    list[k - 1] = Cleaned(c.re, lead.re, &tidied[k - 1]);
    above = above || IsErr(list[k - 1]);
    below = below || (RealSign(&list[k - 1]) == 0 && RealSign(&c.re) != 0);
  }
  // A quotient beyond the range, above it or below, is taken scaled. Where
  // no scale holds every one, those below the range count as 0, as they
  // do unscaled; those above refuse the equation.
  i32 scale = 0;
  BcdReal scaled[3];
  // The equation every root shown is a root of: the one typed (a quotient
  // the cleaning tidied taken tidied), exact, also where the scaled
  // coefficients read 0.
  ExactPoly equation;
  if (!EquationExact(degree, lead.re, coef, list, tidied, &equation)) return kErrMa;
  if ((above || below) && ScaledMonic(degree, lead.re, coef, scaled, &scale)) {
    std::memcpy(list, scaled, sizeof list);
  } else if (above) {
    return kErrMa;
  }
  if (KeyBreakPoll() != 0) return kErrBreak;
  Value roots, mults;
  if (RootsAt(degree, list, scale, &equation, below, &roots, &mults) != 1) return ValErrorCode(&roots);
  const ArrInfo ri = ArrInfoOf(&roots);
  const u32 m = ri.rows, cols = ri.complex ? 2 : 1;
  u32 code = 0;
  if (ItemMatCreate(kEquaPolyResult, m, cols) > 2 || ItemMatCreate(kEquaPolyMult, m, 1) > 2) code = kErrMemory;
  const BcdReal *er = ArrElems(ri.handle), *em = ArrElems(ArrInfoOf(&mults).handle);
  for (u32 k = 0; k < m && code == 0; ++k) {
    const Value mk = FromReal(em[k]);
    Value rk;
    ArrGet(er, m, ri.complex, k, &rk);
    CplxPair part;
    ValSplit(&rk, &part);
    const Value re = FromReal(part.re), im = FromReal(part.im);
    if (ItemMatSet(kEquaPolyMult, k + 1, 1, &mk) > 2 || ItemMatSet(kEquaPolyResult, k + 1, 1, &re) > 2 ||
        (cols == 2 && ItemMatSet(kEquaPolyResult, k + 1, 2, &im) > 2)) {
      code = kErrMemory;
    }
  }
  ValFreeTemp(&roots);
  ValFreeTemp(&mults);
  if (code != 0) {
    ItemMatDelete(kEquaPolyResult);
    ItemMatDelete(kEquaPolyMult);
  }
  return code;
}

u32 NumericSolveSimultaneous(u32 n) {
  ItemMatDelete(kEquaSimlResult);
  if (n == 0 || n > kItemMatMaxDim - 1) return kErrMemory;
  const MemHandle ha = MemAlloc(n * n * 24), hb = MemAlloc(n * 24);
  if (ha == 0 || hb == 0) {
    if (ha) MemFree(ha);
    if (hb) MemFree(hb);
    return kErrMemory;
  }
  BcdReal *ea = ArrElems(ha), *eb = ArrElems(hb);
  std::memset(ea, 0, n * n * 24);
  std::memset(eb, 0, n * 24);
  bool cxA = false, cxB = false;
  for (u32 i = 0; i < n; ++i) {
    for (u32 j = 0; j <= n; ++j) {
      Value v;
      if (ItemMatGet(kEquaSimlCoef, i + 1, j + 1, &v) > 3) {
        MemFree(ha);
        MemFree(hb);
        return kErrMemory;
      }
      const bool cx = ValIsComplex(&v) == 1;
      if (j < n) {
        ArrPut(ea, n * n, true, i * n + j, &v);
        cxA = cxA || cx;
      } else {
        ArrPut(eb, n, true, i, &v);
        cxB = cxB || cx;
      }
    }
  }
  // Real parts only when nothing is complex (shrinking cannot fail for
  // want of room, but a failure keeps the complex layout).
  if (!cxA && MemRealloc(ha, n * n * 12) == 0) cxA = true;
  if (!cxB && MemRealloc(hb, n * 12) == 0) cxB = true;
  Value a, b, x;
  ArrSetMatrix(&a, cxA, static_cast<u16>(n), static_cast<u16>(n), ha);
  ArrSetMatrix(&b, cxB, static_cast<u16>(n), 1, hb);
  u32 code = 0;
  if (KeyBreakPoll() != 0) {
    code = kErrBreak;
  } else if (MatRealizeRhs(n, &a, &b) != 1) {
    code = kErrMemory;
  } else if (KeyBreakPoll() != 0) {
    code = kErrBreak;
  } else if (MatSolveLinear(n, &a, &b, &x) != 1) {
    code = ValErrorCode(&x);
  }
  MemFree(ha);
  MemFree(hb);
  if (code != 0) return code;
  if (ItemMatStoreValue(kEquaSimlResult, &x) != 0) code = kErrMemory;
  ValFreeTemp(&x);
  return code;
}

// The typed equation goes to the root finder in its equation form (side
// [= side] up to the end of the text), on evaluator stacks of its own. The
// text is read from a copy with two zero bytes before it, so the reader's
// look-behind stays inside it.
u32 NumericSolveEquation(const u8 **pos, u8 variable, const BcdReal *upper, const BcdReal *lower, Value *left,
                         Value *right) {
  constexpr u32 kCopyMax = 1024;
  u8 copy[2 + kCopyMax + 1];
  const u32 len = TokTextLen(*pos);
  TokPos text = *pos;
  if (len <= kCopyMax) {
    copy[0] = 0;
    copy[1] = 0;
    std::memcpy(copy + 2, *pos, len + 1);
    text = copy + 2;
  }
  EvalOperandStack operands{};
  EvalOperatorStack operators{};
  EvalReturnStack returns{};
  EvalStackArea area{&operands, &operators, &returns};
  EvalCell tok;
  std::memset(&tok, 0, sizeof tok);
  tok.re.b[0] = '0';
  TokNext(&tok, &text);
  Value out;
  std::memset(&out, 0, sizeof out);
  if (NumericSolve(upper, lower, &out, variable, left, right, text, &tok, &area, kSolveModeEqua)) return 0;
  const u8 code = ValErrorCode(&out);
  return code != 0 ? code : kErrTimeOut;
}
