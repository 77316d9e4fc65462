// Statistics list numbers over the list items of main memory, range checks
// and the data readers of the tests and intervals.
#include "apps/stat/stat_data.h"

#include <vector>

#include "apps/stat/stat_error.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/real_value.h"
#include "number/value.h"
#include "numeric/list_mem.h"
#include "numeric/list_stats.h"
#include "ui/setup.h"

using namespace realvalue;

namespace {

// An error value returns its own code even when ok is false, so Ma ERROR only ever reports a
// failed condition on a real number.
u32 Check(const BcdReal *x, bool ok) { return IsErr(*x) ? RealErrorCode(x) : ok ? 0 : kErrMa; }
// Only a result of exactly 1 counts as whole; any other return from RealIsInteger is treated as
// not whole.
bool Whole(const BcdReal *x) { return RealIsInteger(x) == 1; }

// The highest statistics list number of the current list file: 0 List Ans,
// 1-26 the user's lists, 27-31 the work lists of a sheet's calculation,
// 32-43 those of its three StatGraphs' X, Y and frequency ranges.
constexpr u32 kLastFileList = 43;

// <file, list> of a statistics list number: 1 when it names one.
bool Locate(u32 list, u8 *file, u8 *num) {
  // The comma expression writes both outputs and then yields true. File 0 is the current list
  // file, so 27 gives <0, 27>.
  if (list <= kLastFileList) return *file = 0, *num = static_cast<u8>(list), true;
  // 101 to 355 map to lists 1 to 255 of file 255 (130 gives <255, 30>). Numbers 44 to 100 and
  // those above 355 return false and leave the outputs unwritten.
  if (list > 100 && list <= 355) return *file = 255, *num = static_cast<u8>(list - 100), true;
  return false;
}

}  // namespace

// 2.5 fails the whole-number test and 0 fails the > 0 test, so both give Ma ERROR.
u32 StatCheckPosInt(const BcdReal *x) { return Check(x, Gt(*x, Zero()).Holds() && Whole(x)); }
u32 StatCheckNonNegInt(const BcdReal *x) { return Check(x, Ge(*x, Zero()).Holds() && Whole(x)); }
u32 StatCheckNonNeg(const BcdReal *x) { return Check(x, Ge(*x, Zero()).Holds()); }
u32 StatCheckPositive(const BcdReal *x) { return Check(x, Gt(*x, Zero()).Holds()); }
u32 StatCheckUnitOpen(const BcdReal *x) { return Check(x, Ge(*x, Zero()).Holds() && Lt(*x, One()).Holds()); }
u32 StatCheckProb(const BcdReal *x) { return Check(x, Ge(*x, Zero()).Holds() && Le(*x, One()).Holds()); }

u32 StatTwoTermRoot(const BcdReal *a, const BcdReal *b, BcdReal *out) {
  // l is the larger argument and m the smaller, so r = m/l lies in [0, 1] and 1 + r^2 in [1, 2].
  // With a = 3 and b = 4: l = 4, r = 0.75, q = 1.25, and the result is 5.
  const R &l = Ge(*a, *b).Holds() ? *a : *b, &m = Ge(*a, *b).Holds() ? *b : *a;
  // When both arguments are 0, this returns 0 before Div(m, l) can divide by zero.
  if (Eq(l, Zero()).Holds()) return *out = Zero(), 0;
  const R r = Div(m, l), q = Sqrt(Add(One(), Mul(r, r)));
  // Comparing l with Limit/q before the product keeps the product from overflowing. HoldsOrError
  // also treats a comparison that errs as an overflow.
  if (Gt(l, Div(Limit(), q)).HoldsOrError()) return kErrMa;
  *out = Mul(l, q);
  return IsErr(*out) ? kErrMa : 0;
}

u32 StatListSize(u32 list, u32 *count) {
  u8 file, num;
  *count = 0;
  if (!Locate(list, &file, &num)) return kErrSystem;
  *count = ItemListSize(file, num);
  return 0;
}

u32 StatListGetReal(u32 list, u32 i, BcdReal *out) {
  u8 file, num;
  if (!Locate(list, &file, &num)) return kErrSystem;
  Value v{};
  if (ItemListGet(file, num, i, &v) != 0) return kErrMemory;
  // Only the real part is passed on; a complex element is refused rather than truncated.
  if (ValIsComplex(&v) == 1) return kErrComplexList;
  *out = v.re;
  return 0;
}

u32 StatListSetValue(u32 list, u32 i, const BcdReal *x) {
  u8 file, num;
  if (!Locate(list, &file, &num)) return kErrSystem;
  Value v{};
  v.re = *x;
  // The imaginary part is zeroed so the element is stored as a real number.
  RealSetZero(&v.im);
  return ItemListSet(file, num, i, &v) == 0 ? 0 : kErrMemory;
}

u32 StatListCreate(u32 list, u32 count) {
  u8 file, num;
  if (!Locate(list, &file, &num)) return kErrSystem;
  return ItemListCreate(file, num, count) == 0 ? 0 : kErrMemory;
}

void StatListDelete(u32 list) {
  u8 file, num;
  if (Locate(list, &file, &num)) ItemListDelete(file, num);
}

u32 StatMatDims(u32 m, u32 *rows, u32 *cols) {
  *rows = *cols = 0;
  // Numbers above 255 would wrap in the u8 cast, so they are refused instead.
  if (m > 255) return kErrMemory;
  return ItemMatDims(static_cast<u8>(m), rows, cols) == 0 ? 0 : kErrMemory;
}

u32 StatMatGetReal(u32 m, u32 r, u32 c, BcdReal *out) {
  Value v{};
  if (m > 255 || ItemMatGet(static_cast<u8>(m), r, c, &v) != 0) return kErrMemory;
  if (ValIsComplex(&v) == 1) return kErrComplexMat;
  const R zero = Zero();
  RealAdd(&zero, &v.re, out);
  RealNormalize(out, out);
  return 0;
}

u32 StatReadDataList(BcdReal *n, u32 list, u32 freqList, BcdReal *mean, BcdReal *sx) {
  u32 c = 0;
  if (u32 e = StatListSize(list, &c)) return e;
  if (c < 1) return kErrDimension;
  u8 file = 0, num = 0;
  // This cannot fail, because StatListSize has already accepted the same number.
  Locate(list, &file, &num);
  Value data{}, freq{}, r[6]{};
  Value *out[6] = {&r[0], &r[1], &r[2], &r[3], &r[4], &r[5]};
  if (!ListFromMemory(file, num, &data)) return kErrMemory;
  int ok;
  if (freqList == 0) {
    ok = ListOneVarStats(&data, out);
  } else {
    u32 fc = 0;
    if (u32 e = StatListSize(freqList, &fc)) return e;
    if (fc != c) return kErrDimension;
    // Every frequency is checked before any statistics are computed, and the first bad element's
    // error is returned.
    for (u32 i = 1; i <= c; ++i) {
      BcdReal f;
      if (u32 e = StatListGetReal(freqList, i, &f)) return e;
      if (u32 e = StatCheckNonNegInt(&f)) return e;
    }
    u8 ffile = 0, fnum = 0;
    Locate(freqList, &ffile, &fnum);
    if (!ListFromMemory(ffile, fnum, &freq)) return kErrMemory;
    ok = ListOneVarStatsFreq(&data, &freq, out);
  }
  if (!ok) {
    // A failed computation reports the count slot's error code if it holds one, else Ma ERROR.
    const u32 e = RealErrorCode(&r[0].re);
    return e ? e : kErrMa;
  }
  if (u32 e = RealErrorCode(&r[0].re)) return e;
  *n = r[0].re;
  if (u32 e = RealErrorCode(&r[1].re)) return e;
  *mean = r[1].re;
  *sx = r[5].re;
  return RealErrorCode(&r[5].re);
}

u32 StatReadTwoSamples(u32 mode, u32 list1, u32 freq1, u32 list2, u32 freq2, BcdReal *n1, BcdReal *m1, BcdReal *s1,
                       BcdReal *n2, BcdReal *m2, BcdReal *s2) {
  if (mode == 1) {
    // An error on the first list stops the read before the second list is touched.
    if (u32 e = StatReadDataList(n1, list1, freq1, m1, s1)) return e;
    return StatReadDataList(n2, list2, freq2, m2, s2);
  }
  // The typed deviations are checked before the sizes, so a bad deviation is reported ahead of a
  // bad size; the means are not checked.
  for (const BcdReal *v : {s1, s2})
    if (u32 e = StatCheckNonNeg(v)) return e;
  for (const BcdReal *v : {n1, n2})
    if (u32 e = StatCheckPosInt(v)) return e;
  return 0;
}

u32 StatSumCrossDev(u32 xList, u32 yList, u32 freqList, BcdReal xMean, BcdReal yMean, BcdReal *out) {
  u32 nx = 0, ny = 0, nf = 0;
  if (u32 e = StatListSize(xList, &nx)) return e;
  if (u32 e = StatListSize(yList, &ny)) return e;
  // All lengths are compared before any element is read. Frequencies are validated element by
  // element inside the loop, and *out is written only at the end.
  if (nx != ny) return kErrDimension;
  if (freqList != 0) {
    if (u32 e = StatListSize(freqList, &nf)) return e;
    if (nf != nx) return kErrDimension;
  }
  R sum = Zero();
  for (u32 i = 1; i <= nx; ++i) {
    R x, y;
    if (u32 e = StatListGetReal(xList, i, &x)) return e;
    if (u32 e = StatListGetReal(yList, i, &y)) return e;
    R term = Mul(Sub(x, xMean), Sub(y, yMean));
    if (freqList != 0) {
      R f;
      if (u32 e = StatListGetReal(freqList, i, &f)) return e;
      if (u32 e = StatCheckNonNegInt(&f)) return e;
      term = Mul(term, f);
    }
    sum = Add(sum, term);
    if (KeyBreakPoll() != 0) return kErrBreak;
  }
  *out = sum;
  // *out receives the sum even when it is an error value, and that value's code is returned.
  return RealErrorCode(&sum);
}

u32 StatSortIndexByList(u32 list, u32 *index) {
  u32 c = 0;
  if (u32 e = StatListSize(list, &c)) return e;
  // index must already hold c element numbers from 0; the keys are read from the list's 1-based
  // positions.
  std::vector<R> key(c);
  for (u32 i = 0; i < c; ++i)
    if (u32 e = StatListGetReal(list, i + 1, &key[i])) return e;
  // Bottom-up merge sort into a work copy sized to the list.
  std::vector<u32> work(c);
  // w is the width of each merged pair of runs. For c = 5 the passes are w = 2, 4 and 8; at w = 8
  // the runs [0, 4) and [4, 5) merge, and the loop ends at w = 16.
  for (u32 w = 2; w / 2 < c; w *= 2) {
    for (u32 i = 0; i < c; ++i) work[i] = index[i];
    for (u32 k = 0; k < c; k += w) {
      const u32 mid = k + w / 2 < c ? k + w / 2 : c, end = k + w < c ? k + w : c;
      // Le takes the left run on equal keys, which keeps the sort stable.
      u32 a = k, b = mid, o = k;
      while (a < mid && b < end) index[o++] = Le(key[work[a]], key[work[b]]).Holds() ? work[a++] : work[b++];
      while (a < mid) index[o++] = work[a++];
      while (b < end) index[o++] = work[b++];
      // A break is polled after each merged pair of runs.
      if (KeyBreakPoll() != 0) return kErrBreak;
    }
  }
  return 0;
}
