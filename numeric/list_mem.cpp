// Lists and matrices of main memory as values in place.
#include "numeric/list_mem.h"

#include <cstring>

#include "kernel/heap.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "memory/token_len.h"
#include "number/real_value.h"
#include "number/value.h"
#include "numeric/array.h"
#include "numeric/list_stats.h"
#include "numeric/sort.h"
#include "kernel/keyqueue.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/valop.h"

namespace {

using realvalue::Decimal;

// The item's data size, or 0 when the item does not exist.
u32 ItemSize(u8 kind, const char *name) {
  u32 size = 0;
  u8 *data = nullptr;
  // An empty name gives 0 without a lookup, and any nonzero result from McsFindItem also counts as
  // no item.
  if (name[0] == 0) return 0;
  if (McsFindItem(McsKindFolder(kind), name, nullptr, nullptr, &data, &size) != 0) return 0;
  return size;
}

}  // namespace

int ListFromMemory(int file, int list, Value *out) {
  // Numbers are refused outside the byte range, never taken modulo 256.
  if (file < 0 || file > 255 || list < 0 || list > 255) return ValMakeError(kErrMemory, out), 0;
  char name[9];
  ItemListName(static_cast<u8>(file), static_cast<u8>(list), name);
  const u32 size = ItemSize(kMcsKindList, name);
  if (size < kItemArrayHeader) return ValMakeError(kErrMemory, out), 0;
  const u32 n = ItemListSize(static_cast<u8>(file), static_cast<u8>(list));
  const MemHandle h = MemRefHandle(McsKindFolder(kMcsKindList), name, kItemArrayHeader);
  if (h == 0) return ValMakeError(kErrMemory, out), 0;
  // The handle refers to the item's data past its header, so no copy is made. The list is flagged
  // complex when the data is not exactly 12 bytes per element; for example, 3 elements are real at
  // 36 bytes and complex at any other size.
  ArrSetList(out, 12 * n != size - kItemArrayHeader, static_cast<u16>(n), h);
  return 1;
}

int ListRecall(int list, Value *out) { return ListFromMemory(0, list, out); }

int ListElementRecall(int list, u32 k, Value *out) {
  // An out-of-range list number returns 0 without writing out.
  if (list < 0 || list > 255) return 0;
  BcdReal parts[2];
  bool complex = false;
  if (ItemListGetParts(0, static_cast<u8>(list), k, &parts[0], &parts[1], &complex) != 0) return 0;
  // The element as a one-element array of its stored parts.
  ArrGet(parts, 1, complex, 0, out);
  return 1;
}

int MatFromMemory(int matrix, Value *out) {
  if (matrix < 0 || matrix > 99) return ValMakeError(kErrMemory, out), 0;
  char name[9];
  ItemMatName(static_cast<u8>(matrix), name);
  u32 rows = 0, cols = 0;
  if (name[0] == 0 || ItemMatDims(static_cast<u8>(matrix), &rows, &cols) != 0) return ValMakeError(kErrMemory, out), 0;
  const u32 size = ItemSize(kMcsKindMatrix, name);
  if (size < kItemArrayHeader) return ValMakeError(kErrMemory, out), 0;
  const MemHandle h = MemRefHandle(McsKindFolder(kMcsKindMatrix), name, kItemArrayHeader);
  if (h == 0) return ValMakeError(kErrMemory, out), 0;
  // The same size test as for lists decides whether the matrix is complex.
  ArrSetMatrix(out, rows * cols * 12 != size - kItemArrayHeader, static_cast<u16>(rows), static_cast<u16>(cols), h);
  return 1;
}

int MatRecallByToken(const u8 *token, Value *out) {
  int m = -1;
  // Letters A to Z select matrices 1 to 26 and the Ans token selects 0. Any other token gives -1,
  // which MatFromMemory refuses with kErrMemory.
  if (token[0] >= 'A' && token[0] <= 'Z') m = token[0] - 'A' + 1;
  else if (token[0] == kTokAns) m = 0;
  return MatFromMemory(m, out);
}

// Copies the real part of each element into out, which must hold count entries, and replaces each
// complex element with a kErrNonReal error. Returns 0 or an error code.
u32 ListCopyRealElements(const Value *list, BcdReal *out) {
  if (ValErrorCode(list) != 0) return ValErrorCode(list);
  const ArrInfo a = ArrInfoOf(list);
  const BcdReal *e = ArrElems(a.handle);
  if (e == nullptr) return kErrMemory;
  for (u32 i = 0; i < a.count; ++i) {
    Value v;
    ArrGet(e, a.count, a.complex, i, &v);
    out[i] = v.re;
    if (ValIsComplex(&v) == 1) RealMakeError(kErrNonReal, &out[i]);
  }
  // Only a heap block is the list's own to release.
  ArrFreeHeap(a.handle);
  return 0;
}

namespace {

// Work arrays of the statistics routines, freed on every path.
struct Work {
  // Work arrays of the statistics routines: the destructor frees every nonzero handle, so each
  // early return releases them.
  MemHandle h[2] = {0, 0};
  ~Work() {
    for (MemHandle x : h)
      if (x) MemFree(x);
  }
};

// Writes the error into out and returns the same code, so the callers can do both in one return.
u32 FailCode(u32 code, Value *out) {
  ValMakeError(static_cast<u8>(code), out);
  return code;
}

}  // namespace

u32 ListModes(u8 dataList, u32 freqList, Value *out) {
  Value data, freq;
  if (!ListFromMemory(0, dataList, &data)) return FailCode(kErrMa, out);
  if (ValIsComplex(&data) == 1) return FailCode(kErrComplexList, out);
  const u32 n = ArrInfoOf(&data).count;
  if (n == 0) return FailCode(kErrDimension, out);
  Work w;
  w.h[0] = MemAlloc(n * 12);
  w.h[1] = MemAlloc(n * 12);
  if (w.h[0] == 0 || w.h[1] == 0) return FailCode(kErrMemory, out);
  BcdReal *f = ArrElems(w.h[1]);
  if (freqList == 0) {
    // Without a frequency list, each element has weight one.
    for (u32 i = 0; i < n; ++i) RealSetOne(&f[i]);
  } else {
    if (freqList > 255 || !ListFromMemory(0, static_cast<int>(freqList), &freq)) return FailCode(kErrMa, out);
    if (ValIsComplex(&freq) == 1) return FailCode(kErrComplexList, out);
    if (ArrInfoOf(&freq).count != n) return FailCode(kErrDimension, out);
    Value total;
    if (!ListSum(&freq, &total)) return FailCode(kErrMa, out);
    BcdReal zero;
    RealSetZero(&zero);
    // Frequencies that sum to zero are refused.
    if (RealIsEqual(&total.re, &zero) == 1) return FailCode(kErrMa, out);
    std::memcpy(f, MemDeref(ArrInfoOf(&freq).handle), n * 12);
  }
  if (KeyBreakPoll() != 0) return FailCode(kErrBreak, out);
  std::memcpy(MemDeref(w.h[0]), MemDeref(ArrInfoOf(&data).handle), n * 12);
  // The data is sorted ascending with the frequencies carried along, which places equal values
  // next to each other.
  if (u32 r = ListHeapSortPair(static_cast<int>(n), w.h[0], w.h[1])) return FailCode(r, out);
  // Equal values merged from the end; a merged entry's frequency becomes a
  // sentinel below every real frequency.
  BcdReal *d = ArrElems(w.h[0]);
  f = ArrElems(w.h[1]);
  BcdReal sentinel;
  NumParse("-9.99999999999999e99", RealSetZero(&sentinel));
  // Scanning down from the end, each value equal to its left neighbour passes its accumulated
  // frequency leftward. For example, data {2,2,2,5} with weights 1 gives f = {3,S,S,1}, where S is
  // the sentinel.
  for (u32 i = n - 1; i >= 1; --i) {
    BcdReal a = Decimal(d[i]), b = Decimal(d[i - 1]);
    if (RealIsEqual(&a, &b) == 1) {
      BcdReal s;
      RealAdd(&f[i - 1], &f[i], &s);
      if (ValErrorCode(&s) != 0) return FailCode(kErrMa, out);
      f[i - 1] = s;
      f[i] = sentinel;
    }
  }
  if (KeyBreakPoll() != 0) return FailCode(kErrBreak, out);
  // A descending sort by frequency, with the data carried along, brings the largest frequency to
  // index 0, and out takes it.
  if (u32 r = ListHeapSortPairDesc(static_cast<int>(n), w.h[1], w.h[0])) return FailCode(r, out);
  d = ArrElems(w.h[0]);
  f = ArrElems(w.h[1]);
  std::memset(out, 0, sizeof *out);
  out->re = f[0];
  u32 k = 1;
  const BcdReal top = Decimal(f[0]);
  // k counts the leading entries that share the top frequency: the modes.
  while (k < n) {
    BcdReal x = Decimal(f[k]);
    if (RealIsNotEqual(&x, &top) != 0) break;
    ++k;
  }
  // The modes are sorted ascending and written into list 0 of file 0, with positions counted from
  // 1.
  if (u32 r = ListHeapSort(static_cast<int>(k), w.h[0])) return FailCode(r, out);
  if (ItemListCreate(0, 0, k) != 0) return FailCode(kErrMemory, out);
  d = ArrElems(w.h[0]);
  for (u32 i = 0; i < k; ++i) {
    Value v;
    std::memset(&v, 0, sizeof v);
    v.re = d[i];
    if (ItemListSet(0, 0, i + 1, &v) != 0) return FailCode(kErrMemory, out);
  }
  return 0;
}

u32 ListNormalQuantile(const BcdReal *p, BcdReal *out) {
  BcdReal zero, one;
  RealSetZero(&zero);
  RealSetOne(&one);
  if (ValErrorCode(p) != 0) {
    *out = *p;
    return ValErrorCode(p);
  }
  // The quantiles of 0 and 1 are infinite.
  if (RealIsLessEqual(p, &zero) != 0 || RealIsGreaterEqual(p, &one) != 0) {
    RealMakeError(kErrMa, out);
    return kErrMa;
  }
  // A break returns kErrBreak without writing out.
  if (KeyBreakPoll() != 0) return kErrBreak;
  // y = -ln(4pq); z = sqrt(y P(y)) by Horner's rule.
  static const char *kCoef[] = {"6.936233982e-13", "3.657763036e-11", "-3.231081277e-9", "8.360937017e-8",
                                "-1.04527497e-6",  "5.824238515e-6",  "6.841218299e-6",  "-2.250947176e-4",
                                "-8.364353589e-4", "3.706987906e-2",  "1.570796288"};
  Value pv, qv, four, t, u, y, acc, c, s, z;
  std::memset(&pv, 0, sizeof pv);
  pv.re = *p;
  ArrInt(1, &t);
  ValSub(&t, &pv, &qv, 0);
  ArrInt(4, &four);
  ValMul(&four, &pv, &t, 0);
  ValMul(&t, &qv, &u, 0);
  ValLn(&u, &t, 0);
  ValNeg(&t, &y);
  ArrInt(0, &acc);
  // Horner's rule, with acc = acc·y + c starting from the highest coefficient, so 1.570796288 is
  // the constant term.
  for (const char *k : kCoef) {
    std::memset(&c, 0, sizeof c);
    NumParse(k, &c.re);
    ValMul(&acc, &y, &t, 0);
    ValAdd(&t, &c, &acc, 0);
  }
  ValMul(&y, &acc, &s, 0);
  ValSqrt(&s, &z, 0);
  BcdReal half;
  RealSetHalf(&half);
  // The square root gives the magnitude only; for q ≥ 1/2, that is p ≤ 1/2, the quantile is
  // negative. For example, p = 0.5 gives 4pq = 1, y = 0 and z = 0.
  if (RealIsGreaterEqual(&qv.re, &half) == 1) ValNeg(&z, &z);
  ValNormalize(&z, &z);
  *out = z.re;
  return ValErrorCode(&z);
}

// Copies list srcList of file 0 into list sortedList of file 255 and sorts the copy in place. It
// then fills list quantileList of file 255 with the normal quantiles of (2i-1)/(2n); for example,
// n = 2 gives p = 1/4 and 3/4.
u32 ListSortedWorkCopy(int srcList, int sortedList, u8 quantileList) {
  Value src;
  // A missing list and a non-real list are both reported as kErrComplexList.
  if (!ListFromMemory(0, srcList, &src) || ArrInfoOf(&src).kind != kValRealList) return kErrComplexList;
  const u32 n = ArrInfoOf(&src).count;
  if (sortedList < 0 || sortedList > 255) return kErrMemory;
  if (ItemListCreate(255, static_cast<u8>(sortedList), n) != 0) return kErrMemory;
  for (u32 i = 1; i <= n; ++i) {
    Value v;
    if (ItemListGet(0, static_cast<u8>(srcList), i, &v) != 0 ||
        ItemListSet(255, static_cast<u8>(sortedList), i, &v) != 0)
      return kErrMemory;
    // The break key is polled after each element is copied.
    if (KeyBreakPoll() != 0) return kErrBreak;
  }
  Value sorted;
  if (!ListFromMemory(255, sortedList, &sorted)) return kErrMemory;
  if (u32 r = ListHeapSort(static_cast<int>(n), ArrInfoOf(&sorted).handle)) return r;
  if (ItemListCreate(255, quantileList, n) != 0) return kErrMemory;
  for (u32 i = 1; i <= n; ++i) {
    // p = (2i - 1) / (2n) as an exact fraction.
    BcdReal num, den, p, z;
    NumFromInt32(static_cast<i32>(2 * i - 1), RealSetZero(&num));
    NumFromInt32(static_cast<i32>(2 * n), RealSetZero(&den));
    RealDivToFrac(&num, &den, &p);
    // The first quantile that fails stops the whole list with its code.
    if (u32 r = ListNormalQuantile(&p, &z)) return r;
    Value v;
    std::memset(&v, 0, sizeof v);
    v.re = z;
    if (ItemListSet(255, quantileList, i, &v) != 0) return kErrMemory;
  }
  return 0;
}
