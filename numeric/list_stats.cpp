// List statistics.
#include "numeric/list_stats.h"

#include <cstring>
#include <vector>

#include "kernel/keyqueue.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/valop.h"
#include "number/value.h"
#include "number/value_ops.h"
#include "numeric/array.h"
#include "numeric/sort.h"

namespace {

using valueops::Add;
using valueops::FromReal;
using valueops::IsErr;
using valueops::Norm;

bool IsList(const Value *v) { return ValKind(v) == kValKindList; }

int FailV(Value *out, u8 code) {
  ValMakeError(code, out);
  return 0;
}

int FailR(BcdReal *out, u8 code) {
  RealMakeError(code, out);
  return 0;
}

// Reads element i through ArrGet, which is given the count and the complex flag, so both real and
// complex lists can be read.
Value Elem(const ArrInfo &a, u32 i) {
  Value v;
  ArrGet(ArrElems(a.handle), a.count, a.complex, i, &v);
  return v;
}

// (x + y) / 2, normalised.
Value Mid(const Value &x, const Value &y) {
  Value s, two, q, r;
  ValAddMaru(&x, &y, &s, 0);
  ArrInt(2, &two);
  ValDiv(&s, &two, &q, 0);
  ValNormalize(&q, &r);
  return r;
}

// A heap block holding the real parts of a list's elements; 0 when memory
// runs out.
MemHandle RealCopy(const ArrInfo &a) {
  // Allocates one slot more than it copies. Only the first count slots, the real parts, are copied
  // and later sorted.
  const MemHandle h = MemAlloc(a.count * 12 + 12);
  if (h == 0) return 0;
  std::memcpy(MemDeref(h), MemDeref(a.handle), a.count * 12);
  return h;
}

// Checks shared by the routines on real lists: 0 or an error code.
u8 RealListCheck(const Value *list) {
  // The order of the tests fixes which error wins: a passed-in error first, then Ma ERROR for a
  // non-list, then the complex-list error.
  if (ValErrorCode(list) != 0) return ValErrorCode(list);
  if (!IsList(list)) return kErrMa;
  if (ValIsComplex(list) == 1) return kErrComplexList;
  return 0;
}

}  // namespace

// Returns N as a value that callers can divide by. An empty list gives Dimension ERROR, so the
// mean routines need no zero test of their own.
int ListCountAsReal(const Value *list, Value *out) {
  if (ValErrorCode(list) != 0) {
    *out = *list;
    return 0;
  }
  if (!IsList(list)) return FailV(out, kErrMa);
  if (ValIsComplex(list) == 1) return FailV(out, kErrComplexList);
  const ArrInfo a = ArrInfoOf(list);
  if (a.count == 0) return FailV(out, kErrDimension);
  ArrInt(static_cast<i32>(a.count), out);
  return 1;
}

// All six outputs get the same code, so none is left holding a stale value.
void ListSetSixErrors(u8 code, Value *out[6]) {
  for (int i = 0; i < 6; ++i) ValMakeError(code, out[i]);
}

namespace {

// Complex elements are allowed. An empty list is not an error: the result is 0 for a sum and 1 for
// a product. Each partial result is normalised, and the loop stops at the first error.
int SumOrProd(const Value *list, Value *out, bool prod) {
  if (ValErrorCode(list) != 0) {
    *out = *list;
    return 0;
  }
  if (!IsList(list)) return FailV(out, kErrMa);
  const ArrInfo a = ArrInfoOf(list);
  Value s;
  ArrInt(prod ? 1 : 0, &s);
  for (u32 i = 0; i < a.count; ++i) {
    const Value x = Elem(a, i);
    Value t;
    if (prod) ValMul(&s, &x, &t, 1);
    else ValAddMaru(&s, &x, &t, 1);
    ValNormalize(&t, &s);
    if (ValErrorCode(&s) != 0) {
      *out = s;
      return 0;
    }
  }
  *out = s;
  return 1;
}

}  // namespace

int ListSum(const Value *list, Value *out) { return SumOrProd(list, out, false); }
int ListProd(const Value *list, Value *out) { return SumOrProd(list, out, true); }

int ListSumReal(const Value *list, BcdReal *out) {
  if (const u8 e = RealListCheck(list)) return FailR(out, e);
  const ArrInfo a = ArrInfoOf(list);
  Value s;
  ArrInt(0, &s);
  for (u32 i = 0; i < a.count; ++i) {
    const Value x = Elem(a, i);
    Value t;
    // Errors are not tested step by step. An error value is carried on in s and noticed only after
    // the loop, from the final s.
    ValAddMaru(&s, &x, &t, 0);
    s = t;
  }
  *out = s.re;
  return ValErrorCode(&s) == 0 ? 1 : 0;
}

// ListCountAsReal rejects empty and complex lists before the sum is taken. Example: {2, 4, 9}
// gives s = 15 and n = 3, so the mean is 5.
int ListMean(const Value *list, Value *out) {
  Value n, s, q;
  if (!ListCountAsReal(list, &n)) {
    *out = n;
    return 0;
  }
  if (!ListSum(list, &s)) {
    *out = s;
    return 0;
  }
  ValDiv(&s, &n, &q, 1);
  ValNormalize(&q, out);
  return ValErrorCode(out) == 0 ? 1 : 0;
}

int ListMeanReal(const Value *list, BcdReal *out) {
  if (const u8 e = RealListCheck(list)) return FailR(out, e);
  BcdReal s;
  if (!ListSumReal(list, &s)) {
    *out = s;
    return 0;
  }
  Value n, sv = FromReal(s), q;
  ArrInt(ArrInfoOf(list).count, &n);
  ValDiv(&sv, &n, &q, 0);
  *out = q.re;
  return ValErrorCode(&q) == 0 ? 1 : 0;
}

// Computes sum(x * f) / sum(f). Example: data {1, 3} with frequencies {1, 3} gives s = 1 + 9 = 10
// and a total of 4, so 2.5. The frequencies are not checked to be whole here.
int ListMeanFreq(const Value *data, const Value *freq, Value *out) {
  Value n1, n2;
  if (!ListCountAsReal(data, &n1)) {
    *out = n1;
    return 0;
  }
  if (!ListCountAsReal(freq, &n2)) {
    *out = n2;
    return 0;
  }
  const int eq = RealIsEqual(&n1.re, &n2.re);
  if (eq < 0) return FailV(out, kErrMa);
  if (eq == 0) return FailV(out, kErrDimension);
  Value total;
  if (!ListSum(freq, &total)) {
    *out = total;
    return 0;
  }
  const ArrInfo a = ArrInfoOf(data), f = ArrInfoOf(freq);
  Value s;
  ArrInt(0, &s);
  for (u32 i = 0; i < a.count; ++i) {
    const Value x = Elem(a, i), w = Elem(f, i);
    Value p, t;
    ValMul(&x, &w, &p, 1);
    ValAddMaru(&s, &p, &t, 1);
    s = t;
  }
  Value q;
  ValDiv(&s, &total, &q, 1);
  ValNormalize(&q, out);
  return ValErrorCode(out) == 0 ? 1 : 0;
}

namespace {

// Sorts a copy, so the caller's list keeps its order. After allocation the copy is freed on every
// path.
int MedianPlain(const Value *list, Value *out) {
  Value n;
  if (!ListCountAsReal(list, &n)) {
    *out = n;
    return 0;
  }
  const ArrInfo a = ArrInfoOf(list);
  const MemHandle h = RealCopy(a);
  if (h == 0) return FailV(out, kErrMemory);
  const u32 r = ListHeapSort(static_cast<int>(a.count), h);
  if (r != 0) {
    MemFree(h);
    return FailV(out, static_cast<u8>(r));
  }
  const int ok = ListMedianSorted(ArrElems(h), a.count, out);
  MemFree(h);
  return ok;
}

// The (value, frequency) pairs whose frequency is not 0, frequencies checked:
// 0 or an error code. *total receives the sum of the frequencies.
u8 Pairs(const Value *data, const Value *freq, MemHandle *hv, MemHandle *hf, u32 *m, u32 *total) {
  if (ValErrorCode(data) != 0) return ValErrorCode(data);
  if (ValErrorCode(freq) != 0) return ValErrorCode(freq);
  if (!IsList(data) || !IsList(freq)) return kErrMa;
  const ArrInfo a = ArrInfoOf(data), f = ArrInfoOf(freq);
  if (a.count != f.count) return kErrDimension;
  if (a.complex || f.complex) return kErrComplexList;
  if (a.count == 0) return kErrDimension;
  *hv = MemAlloc(a.count * 12 + 12);
  *hf = MemAlloc(a.count * 12 + 12);
  // Either block may already be allocated when the other failed. On every error the caller frees
  // both through FreePair.
  if (*hv == 0 || *hf == 0) return kErrMemory;
  BcdReal *v = ArrElems(*hv), *w = ArrElems(*hf);
  const BcdReal *ev = ArrElems(a.handle), *ef = ArrElems(f.handle);
  BcdReal zero;
  RealSetZero(&zero);
  u32 k = 0;
  // Example: data {5, 7, 9} with frequencies {2, 0, 1} keeps v = {5, 9} and w = {2, 1}, so m = 2.
  for (u32 i = 0; i < a.count; ++i) {
    BcdReal fi = ef[i];
    const int z = RealIsEqual(&fi, &zero);
    if (z < 0) return kErrMa;
    if (z == 1) continue;
    v[k] = ev[i];
    w[k] = fi;
    ++k;
  }
  *m = k;
  *total = 0;
  // Both handles name the kept frequencies, so the check runs in place. It stamps each whole
  // frequency into bytes 7 and 8 and adds it to total. m = 0 gets Ma ERROR from the check.
  const u32 c = ListFreqCheck(*hf, *hf, static_cast<u16>(k), total);
  return static_cast<u8>(c);
}

void FreePair(MemHandle a, MemHandle b) {
  if (a) MemFree(a);
  if (b) MemFree(b);
}

}  // namespace

int ListMedian(const Value *list, Value *out) { return MedianPlain(list, out); }
int ListMedianValue(const Value *list, Value *out) { return MedianPlain(list, out); }

int ListMedianFreq(const Value *data, const Value *freq, Value *out) {
  MemHandle hv = 0, hf = 0;
  u32 m = 0, total = 0;
  u8 e = Pairs(data, freq, &hv, &hf, &m, &total);
  if (e == 0) e = static_cast<u8>(ListHeapSortPair(static_cast<int>(m), hv, hf));
  if (e != 0) {
    FreePair(hv, hf);
    return FailV(out, e);
  }
  const BcdReal *v = ArrElems(hv), *w = ArrElems(hf);
  // r counts down from half the total, and the entry whose frequency takes r below 0 holds the
  // median. Example: {5, 9} with frequencies {2, 1}: total 3, r = 1, then 1 - 2 < 0, which gives
  // 5.
  i32 r = static_cast<i32>(total / 2);
  Value res;
  // res starts as Ma ERROR and stays so if the walk never decides.
  ValMakeError(kErrMa, &res);
  for (u32 j = 0; j < m; ++j) {
    r -= static_cast<i32>(ListFreqWord(&w[j]));
    if (r < 0) {
      res = FromReal(v[j]);
      break;
    }
    // r exactly 0 means the first half ends at entry j. With 1, 2, 3, 4 once each, total 4, r
    // reaches 0 at j = 1, and the even total gives the mean of 2 and 3, 2.5. With 1, 2, 3 the odd
    // total takes the next value, 2.
    if (r == 0) {
      if (j + 1 >= m) {
        res = FromReal(v[j]);
      } else if (total % 2 == 1) {
        res = FromReal(v[j + 1]);
      } else {
        res = Mid(FromReal(v[j]), FromReal(v[j + 1]));
      }
      break;
    }
  }
  FreePair(hv, hf);
  ValNormalize(&res, out);
  return ValErrorCode(out) == 0 ? 1 : 0;
}

int ListMedianFreqStat(const Value *data, const Value *freq, Value *out) { return ListMedianFreq(data, freq, out); }

namespace {

int QuartilePlain(const Value *list, BcdReal *out, bool third) {
  if (const u8 e = RealListCheck(list)) return FailR(out, e);
  const ArrInfo a = ArrInfoOf(list);
  const u32 n = a.count;
  // An empty list has no quartiles.
  if (n == 0) return FailR(out, kErrDimension);
  // Only the third quartile refuses a list longer than kValListMax.
  if (third && n > kValListMax) return FailR(out, kErrMa);
  // A break is polled both before and after the sort, so a long sort can still be interrupted.
  if (KeyBreakPoll() != 0) return FailR(out, kErrBreak);
  const MemHandle h = RealCopy(a);
  if (h == 0) return FailR(out, kErrMemory);
  const u32 r = ListHeapSort(static_cast<int>(n), h);
  if (r != 0 || KeyBreakPoll() != 0) {
    MemFree(h);
    return FailR(out, r != 0 ? static_cast<u8>(r) : kErrBreak);
  }
  const int ok = ListQuartileSorted(ArrElems(h), n, third, out);
  MemFree(h);
  return ok;
}

int QuartileFreq(const Value *data, const Value *freq, BcdReal *out, bool third) {
  // The quartiles take the frequency total first: a complex list is refused
  // before unequal sizes.
  if (ValErrorCode(data) == 0 && ValErrorCode(freq) == 0 && IsList(data) && IsList(freq) &&
      (ValIsComplex(data) == 1 || ValIsComplex(freq) == 1)) {
    return FailR(out, kErrComplexList);
  }
  MemHandle hv = 0, hf = 0;
  u32 m = 0, total = 0;
  u8 e = Pairs(data, freq, &hv, &hf, &m, &total);
  // If every frequency is 0, no pairs are left and the result is Ma ERROR.
  if (e == 0 && m == 0) e = kErrMa;
  if (e == 0 && KeyBreakPoll() != 0) e = kErrBreak;
  if (e == 0) {
    // The third quartile sorts in descending order, so the same lower-half walk below finds it
    // from the top.
    e = static_cast<u8>(third ? ListHeapSortPairDesc(static_cast<int>(m), hv, hf)
                              : ListHeapSortPair(static_cast<int>(m), hv, hf));
  }
  if (e != 0) {
    FreePair(hv, hf);
    return FailR(out, e);
  }
  const BcdReal *v = ArrElems(hv), *w = ArrElems(hf);
  Value q;
  ValMakeError(kErrMa, &q);
  if (total == 1) {
    q = FromReal(v[0]);
  } else {
    // h is the size of each half, with the middle entry left out when the total is odd, and t is a
    // position within that half. Example: total 8 gives h = 4 and t = 2; total 7 gives h = 3 and t
    // = 2, and with 1 to 7 once each the value 2.
    const u32 h = (total - total % 2) / 2;
    const u32 t = h % 2 == 0 ? h / 2 : (h + 1) / 2;
    u32 c = 0;
    for (u32 j = 0; j < m; ++j) {
      c += ListFreqWord(&w[j]);
      if (h % 2 == 0) {
        // c equal to t puts positions t and t + 1 in entries j and j + 1. c above t puts both
        // positions in v[j]. Example: 1 to 8 once each reaches c = 2 at value 2 and gives the mean
        // of 2 and 3, 2.5.
        if (c == t) {
          q = j + 1 < m ? Mid(FromReal(v[j]), FromReal(v[j + 1])) : FromReal(v[j]);
          break;
        }
        if (c > t) {
          q = FromReal(v[j]);
          break;
        }
      } else if (c >= t) {
        q = FromReal(v[j]);
        break;
      }
    }
  }
  FreePair(hv, hf);
  Value qn;
  ValNormalize(&q, &qn);
  *out = qn.re;
  return ValErrorCode(&qn) == 0 ? 1 : 0;
}

}  // namespace

int ListQuartile1(const Value *list, BcdReal *out) { return QuartilePlain(list, out, false); }
int ListQuartile3(const Value *list, BcdReal *out) { return QuartilePlain(list, out, true); }
int ListQuartile1Freq(const Value *d, const Value *f, BcdReal *out) { return QuartileFreq(d, f, out, false); }
int ListQuartile3Freq(const Value *d, const Value *f, BcdReal *out) { return QuartileFreq(d, f, out, true); }

// Reads the 16-bit frequency stamped by ListFreqCheck, byte 7 high and byte 8 low: bytes 0x01 and
// 0x2C give 300.
u32 ListFreqWord(const BcdReal *f) { return (static_cast<u32>(f->b[7]) << 8) | f->b[8]; }

int ListFreqIsWhole(const BcdReal *f) {
  BcdReal x = *f;
  // Besides an error code, a set top bit in the first byte makes the result 0 before the integer
  // test.
  if (ValErrorCode(&x) != 0 || (x.b[0] & 0x80)) return 0;
  return RealIsInteger(&x) == 1 ? 1 : 0;
}

// n = 0 gives Ma ERROR. Zero entries are copied unchanged and add nothing. Every other entry must
// be whole, not a fraction, and at most 65535; it is copied with its value stamped into bytes 7
// and 8. freq and copy may be the same block.
u32 ListFreqCheck(MemHandle freq, MemHandle copy, u16 n, u32 *total) {
  if (n == 0) return kErrMa;
  *total = 0;
  const BcdReal *src = ArrElems(freq);
  BcdReal *dst = ArrElems(copy);
  if (src == nullptr || dst == nullptr) return kErrMemory;
  BcdReal zero, max;
  RealSetZero(&zero);
  NumFromInt32(65535, RealSetZero(&max));
  for (u32 i = 0; i < n; ++i) {
    if (KeyBreakPoll() != 0) return kErrBreak;
    BcdReal f = src[i];
    if (RealIsEqual(&f, &zero) == 1) {
      dst[i] = f;
      continue;
    }
    // A whole number from 1 to 65535, as a plain decimal.
    if (RealIsFrac(&f) || !ListFreqIsWhole(&f) || RealIsLess(&f, &zero) != 0 || RealIsGreater(&f, &max) != 0) {
      return kErrMa;
    }
    const u32 w = static_cast<u32>(NumToInt32(&f));
    dst[i] = f;
    dst[i].b[7] = static_cast<u8>(w >> 8);
    dst[i].b[8] = static_cast<u8>(w & 0xFF);
    *total += w;
  }
  return 0;
}

int ListFreqTotal(const Value *data, const Value *freq, BcdReal *total) {
  // The complex test comes before the size test. After it, the sizes must match and be nonzero.
  if (ValIsComplex(data) == 1 || ValIsComplex(freq) == 1) return FailR(total, kErrComplexList);
  const ArrInfo a = ArrInfoOf(data), f = ArrInfoOf(freq);
  if (a.count != f.count || a.count == 0) return FailR(total, kErrDimension);
  return ListSumReal(freq, total);
}

namespace {

Value Sq(const Value &x) {
  Value r;
  ValMul(&x, &x, &r, 0);
  return r;
}

// sqrt(d / n), a variance at or below 0 taken as 0.
Value StdDev(const Value &d, const Value &n) {
  Value v, z, r;
  ValDiv(&d, &n, &v, 0);
  ArrInt(0, &z);
  // Only a non-error variance is clamped; an error passes on to ValSqrt unchanged.
  if (ValErrorCode(&v) == 0 && RealIsLessEqual(&v.re, &z.re) == 1) v = z;
  ValSqrt(&v, &r, 0);
  return Norm(r);
}

}  // namespace

// Fills out with N, the mean, Sx, Sxx, the population deviation and the sample deviation, in that
// order. The deviations come from a second pass that sums (x - mean)^2. Example: {2, 4, 9} gives
// 3, 5, 15, 101, sqrt(26 / 3) and sqrt(13).
int ListOneVarStats(const Value *list, Value *out[6]) {
  if (ValErrorCode(list) != 0) {
    ListSetSixErrors(ValErrorCode(list), out);
    return 0;
  }
  if (ValIsComplex(list) == 1) {
    ListSetSixErrors(kErrComplexList, out);
    return 0;
  }
  const ArrInfo a = ArrInfoOf(list);
  if (a.count < 1 || a.count > kValListMax) {
    ListSetSixErrors(kErrDimension, out);
    return 0;
  }
  Value n, sx, sxx;
  ArrInt(static_cast<i32>(a.count), &n);
  ArrInt(0, &sx);
  ArrInt(0, &sxx);
  for (u32 i = 0; i < a.count; ++i) {
    const Value x = Elem(a, i);
    sx = Add(sx, x);
    sxx = Add(sxx, Sq(x));
    if (KeyBreakPoll() != 0) {
      ListSetSixErrors(kErrBreak, out);
      return 0;
    }
  }
  sx = Norm(sx);
  sxx = Norm(sxx);
  *out[0] = n;
  *out[2] = sx;
  *out[3] = sxx;
  // An error in Sx still returns 1: N is kept and the other five slots get Ma ERROR.
  if (IsErr(sx)) {
    for (int k : {1, 2, 3, 4, 5}) ValMakeError(kErrMa, out[k]);
    return 1;
  }
  Value mean;
  ValDiv(&sx, &n, &mean, 0);
  mean = Norm(mean);
  *out[1] = mean;
  // An error in Sxx keeps N, the mean and Sx, while slots 3 to 5 become Ma ERROR.
  if (IsErr(sxx)) {
    for (int k : {3, 4, 5}) ValMakeError(kErrMa, out[k]);
    return 1;
  }
  Value d;
  ArrInt(0, &d);
  for (u32 i = 0; i < a.count; ++i) {
    const Value x = Elem(a, i);
    Value diff;
    ValSubMaru(&x, &mean, &diff, 0);
    d = Add(d, Sq(diff));
    if (KeyBreakPoll() != 0) {
      ListSetSixErrors(kErrBreak, out);
      return 0;
    }
  }
  *out[4] = StdDev(d, n);
  // A single value has no sample deviation, because N - 1 would be 0.
  if (a.count <= 1) {
    ValMakeError(kErrMa, out[5]);
  } else {
    Value one, n1;
    ArrInt(1, &one);
    ValSub(&n, &one, &n1, 0);
    *out[5] = StdDev(d, n1);
  }
  return 1;
}

// Gives the same six outputs as ListOneVarStats, with each value weighted by its frequency and N
// the sum of the frequencies. Example: data {1, 3}, frequencies {1, 3}: N 4, Sx 10, Sxx 28, mean
// 2.5, weighted squared deviations 3, so sqrt(0.75) and 1.
int ListOneVarStatsFreq(const Value *data, const Value *freq, Value *out[6]) {
  for (const Value *v : {data, freq}) {
    if (ValErrorCode(v) != 0) {
      ListSetSixErrors(ValErrorCode(v), out);
      return 0;
    }
  }
  if (ValIsComplex(data) == 1 || ValIsComplex(freq) == 1) {
    ListSetSixErrors(kErrComplexList, out);
    return 0;
  }
  const ArrInfo a = ArrInfoOf(data), f = ArrInfoOf(freq);
  if (a.count != f.count || a.count < 1 || a.count > kValListMax) {
    ListSetSixErrors(kErrDimension, out);
    return 0;
  }
  Value total;
  if (!ListSum(freq, &total)) {
    ListSetSixErrors(kErrMa, out);
    return 0;
  }
  Value zero;
  ArrInt(0, &zero);
  // A zero total fills every slot with Ma ERROR, then sets N to 0 and returns 1.
  if (RealIsEqual(&total.re, &zero.re) == 1) {
    ListSetSixErrors(kErrMa, out);
    *out[0] = zero;
    return 1;
  }
  Value sf = zero, sfx = zero, sfxx = zero;
  for (u32 i = 0; i < a.count; ++i) {
    const Value x = Elem(a, i), w = Elem(f, i);
    Value fx, fxx;
    ValMul(&w, &x, &fx, 0);
    ValMul(&fx, &x, &fxx, 0);
    sf = Add(sf, w);
    sfx = Add(sfx, fx);
    sfxx = Add(sfxx, fxx);
    if (KeyBreakPoll() != 0) {
      ListSetSixErrors(kErrBreak, out);
      return 0;
    }
  }
  sf = Norm(sf);
  sfx = Norm(sfx);
  sfxx = Norm(sfxx);
  *out[0] = sf;
  *out[2] = sfx;
  *out[3] = sfxx;
  if (IsErr(sf)) {
    ListSetSixErrors(kErrMa, out);
    return 0;
  }
  if (IsErr(sfx)) {
    for (int k : {1, 2, 3, 4, 5}) ValMakeError(kErrMa, out[k]);
    return 1;
  }
  if (RealIsEqual(&sf.re, &zero.re) == 1) {
    for (int k : {1, 4, 5}) ValMakeError(kErrMa, out[k]);
    return 0;
  }
  Value mean;
  ValDiv(&sfx, &sf, &mean, 0);
  mean = Norm(mean);
  *out[1] = mean;
  if (IsErr(sfxx)) {
    for (int k : {3, 4, 5}) ValMakeError(kErrMa, out[k]);
    return 1;
  }
  Value d = zero;
  for (u32 i = 0; i < a.count; ++i) {
    const Value x = Elem(a, i), w = Elem(f, i);
    Value diff, t;
    ValSubMaru(&x, &mean, &diff, 0);
    const Value s2 = Sq(diff);
    ValMul(&w, &s2, &t, 0);
    d = Add(d, t);
    if (KeyBreakPoll() != 0) {
      ListSetSixErrors(kErrBreak, out);
      return 0;
    }
  }
  Value one, sf1;
  ArrInt(1, &one);
  ValSub(&sf, &one, &sf1, 0);
  // With a negative weight sum, each deviation is 0 when its variance, d / N or d / (N - 1), is at
  // or above 0, and Ma ERROR otherwise.
  if (RealIsLess(&sf.re, &zero.re) == 1) {
    // Negative weights: a variance below 0 cannot be taken.
    Value pv, sv;
    ValDiv(&d, &sf, &pv, 0);
    ValDiv(&d, &sf1, &sv, 0);
    if (RealIsGreaterEqual(&pv.re, &zero.re) == 1) *out[4] = zero;
    else ValMakeError(kErrMa, out[4]);
    if (RealIsGreaterEqual(&sv.re, &zero.re) == 1) *out[5] = zero;
    else ValMakeError(kErrMa, out[5]);
    return 1;
  }
  *out[4] = StdDev(d, sf);
  // N at or below 1 leaves no sample deviation.
  if (RealIsLessEqual(&sf.re, &one.re) == 1) ValMakeError(kErrMa, out[5]);
  else *out[5] = StdDev(d, sf1);
  return 1;
}

namespace {

// Sums x * y, multiplied by f when f is not null. The sizes must match, and a frequency list whose
// sum fails or is 0 gives Ma ERROR.
int SumProducts(const Value *x, const Value *y, const Value *f, BcdReal *out) {
  for (const Value *v : {x, y, f}) {
    if (v && ValErrorCode(v) != 0) return FailR(out, ValErrorCode(v));
  }
  const ArrInfo ax = ArrInfoOf(x), ay = ArrInfoOf(y);
  if (ax.count != ay.count) return FailR(out, kErrDimension);
  ArrInfo af{};
  if (f) {
    af = ArrInfoOf(f);
    if (ax.count != af.count) return FailR(out, kErrDimension);
    Value t, zero;
    ArrInt(0, &zero);
    if (!ListSum(f, &t) || RealIsEqual(&t.re, &zero.re) == 1) return FailR(out, kErrMa);
  }
  Value s;
  ArrInt(0, &s);
  for (u32 i = 0; i < ax.count; ++i) {
    const Value a = Elem(ax, i), b = Elem(ay, i);
    Value p, q;
    ValMul(&a, &b, &p, 0);
    if (f) {
      const Value w = Elem(af, i);
      ValMul(&p, &w, &q, 0);
      p = q;
    }
    s = Add(s, p);
    if (KeyBreakPoll() != 0) return FailR(out, kErrBreak);
  }
  if (IsErr(s)) return FailR(out, kErrMa);
  *out = s.re;
  return 1;
}

}  // namespace

int ListSumOfProducts(const Value *x, const Value *y, BcdReal *out) { return SumProducts(x, y, nullptr, out); }
int ListSumOfProductsFreq(const Value *x, const Value *y, const Value *f, BcdReal *out) {
  return SumProducts(x, y, f, out);
}

namespace {

// N, Sx and Sxx of x with weights f (null: all 1): 0 or an error code.
u8 OnePass(const Value *x, const Value *f, Value *n, Value *sx, Value *sxx) {
  // Going through ListCountAsReal means x and f must be non-empty real lists. When f is given, N
  // is the sum of the weights, not the count.
  Value cx, cf;
  if (!ListCountAsReal(x, &cx)) return ValErrorCode(&cx);
  if (f) {
    if (!ListCountAsReal(f, &cf)) return ValErrorCode(&cf);
    if (RealIsEqual(&cx.re, &cf.re) != 1) return kErrDimension;
  }
  const ArrInfo a = ArrInfoOf(x);
  ArrInfo w{};
  if (f) w = ArrInfoOf(f);
  ArrInt(0, n);
  ArrInt(0, sx);
  ArrInt(0, sxx);
  for (u32 i = 0; i < a.count; ++i) {
    const Value v = Elem(a, i);
    Value wt;
    if (f) wt = Elem(w, i);
    else ArrInt(1, &wt);
    Value fx, fxx;
    ValMul(&wt, &v, &fx, 0);
    ValMul(&fx, &v, &fxx, 0);
    *n = Add(*n, wt);
    *sx = Add(*sx, fx);
    *sxx = Add(*sxx, fxx);
  }
  if (IsErr(*n) || IsErr(*sx) || IsErr(*sxx)) return kErrMa;
  return 0;
}

// An error code from OnePass wins. Otherwise an error value becomes Ma ERROR, and anything else is
// normalised.
int OneOut(u8 code, const Value &v, BcdReal *out) {
  if (code != 0) return FailR(out, code);
  if (IsErr(v)) return FailR(out, kErrMa);
  const Value nv = Norm(v);
  *out = nv.re;
  return 1;
}

// sqrt((Sxx - Sx^2 / N) / (N - less)).
int Deviation(const Value *x, const Value *f, int less, BcdReal *out) {
  Value n, sx, sxx;
  const u8 e = OnePass(x, f, &n, &sx, &sxx);
  if (e != 0) return FailR(out, e);
  Value sq, q, d, m, one, den, var, r;
  ValMul(&sx, &sx, &sq, 0);
  ValDiv(&sq, &n, &q, 0);
  ValSubMaru(&sxx, &q, &d, 0);
  // less is 0 for the population deviation and 1 for the sample one. Example: {2, 4, 9} gives 101
  // - 225 / 3 = 26, and 26 / (3 - 1) = 13, whose root is returned.
  ArrInt(less, &one);
  ValSub(&n, &one, &den, 0);
  ValDiv(&d, &den, &var, 0);
  ArrInt(0, &m);
  // A negative variance that is not an error is raised to 0 before the root.
  if (!IsErr(var) && RealIsLess(&var.re, &m.re) == 1) var = m;
  ValSqrt(&var, &r, 0);
  return OneOut(0, r, out);
}

}  // namespace

int ListSumWeighted(const Value *x, const Value *f, BcdReal *out) {
  Value n, sx, sxx;
  const u8 e = OnePass(x, f, &n, &sx, &sxx);
  return OneOut(e, sx, out);
}

int ListSumSquares(const Value *x, BcdReal *out) {
  Value n, sx, sxx;
  const u8 e = OnePass(x, nullptr, &n, &sx, &sxx);
  return OneOut(e, sxx, out);
}

int ListSumSquaresWeighted(const Value *x, const Value *f, BcdReal *out) {
  Value n, sx, sxx;
  const u8 e = OnePass(x, f, &n, &sx, &sxx);
  return OneOut(e, sxx, out);
}

int ListMeanFreqReal(const Value *x, const Value *f, BcdReal *out) {
  Value n, sx, sxx, q;
  const u8 e = OnePass(x, f, &n, &sx, &sxx);
  if (e != 0) return FailR(out, e);
  ValDiv(&sx, &n, &q, 0);
  return OneOut(0, q, out);
}

int ListPopStdDev(const Value *x, BcdReal *out) { return Deviation(x, nullptr, 0, out); }
int ListPopStdDevFreq(const Value *x, const Value *f, BcdReal *out) { return Deviation(x, f, 0, out); }
int ListSampleStdDev(const Value *x, BcdReal *out) { return Deviation(x, nullptr, 1, out); }
int ListSampleStdDevFreq(const Value *x, const Value *f, BcdReal *out) { return Deviation(x, f, 1, out); }

// Callers reject empty lists before this point. Odd n takes s[n / 2]. Even n takes the mean of s[n
// / 2 - 1] and s[n / 2], which for n = 4 are s[1] and s[2].
int ListMedianSorted(const BcdReal *s, u32 n, Value *out) {
  const u32 half = n / 2;
  Value m;
  if (n % 2 == 1) {
    const Value x = FromReal(s[half]);
    ValNormalize(&x, &m);
  } else {
    m = Mid(FromReal(s[half - 1]), FromReal(s[half]));
  }
  *out = m;
  return ValErrorCode(out) == 0 ? 1 : 0;
}

// Each quartile is the median of the lower or upper half, with the middle element left out for odd
// n. For n up to 3, Q1 is the smallest value and Q3 the largest. Example n = 8: Q1 is the mean of
// at(2) and at(3); p = 4 + 2 + 0 = 6 gives the mean of at(6) and at(7). For n = 7, Q1 = at(2) and
// p = 6 gives at(6).
int ListQuartileSorted(const BcdReal *s, u32 n, bool third, BcdReal *out) {
  auto at = [&](u32 k) { return FromReal(s[k - 1]); };  // 1-based
  Value q;
  if (n <= 3) {
    q = third ? at(n) : at(1);
  } else {
    const u32 half = n / 2;
    if (!third) {
      const u32 k = half / 2;
      q = half % 2 == 0 ? Mid(at(k), at(k + 1)) : at(k + 1);
    } else {
      const u32 p = (n + 1) / 2 + half / 2 + (half % 2);
      q = half % 2 == 1 ? at(p) : Mid(at(p), at(p + 1));
    }
  }
  Value qn;
  ValNormalize(&q, &qn);
  *out = qn.re;
  return ValErrorCode(&qn) == 0 ? 1 : 0;
}
