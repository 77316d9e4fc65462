// The statistics calculations: the data-list checks, single-variable and
// paired-variable statistics, the regression driver with its fit measures
// and residuals, and the models the graphs and estimations evaluate.
#include "apps/stat/stat_calc.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "apps/stat/stat_cond.h"
#include "apps/stat/stat_error.h"
#include "apps/sheet/sheet_stat.h"
#include "apps/stat/stat_screen_result.h"
#include "eval/prog.h"
#include "graph/screen/graph_screen.h"
#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "number/value.h"
#include "number/value_ops.h"
#include "numeric/array.h"
#include "numeric/list_mem.h"
#include "numeric/list_stats.h"
#include "numeric/reg_fit.h"
#include "ui/lcd.h"
#include "ui/setup.h"

namespace {

using namespace realvalue;

// A list number of 0 or below counts as empty without asking the list store, so an unset Y or
// frequency list gives length 0.
u32 Size(int list) { return list > 0 ? ItemListSize(0, static_cast<u8>(list)) : 0; }

using valueops::FromReal;

// The error that stops a calculation: Break and Memory only; every other
// error stays in the value of its result.
u32 Fatal(const void *v) {
  const u8 e = ValErrorCode(v);
  return e == kErrBreak || e == kErrMemory ? e : 0;
}

// Element i of a result list: an error value is written as the stored
// error real (the element operations refuse error values), so a result that
// could not be computed reads back as its error.
u32 PutElement(u8 file, u8 list, int i, const Value &v) {
  // A value without an error goes through the element store, and any nonzero status from it
  // becomes kErrMemory.
  if (ValErrorCode(&v) == 0) return ItemListSet(file, list, static_cast<u32>(i), &v) == 0 ? 0 : kErrMemory;
  char name[9];
  ItemListName(file, list, name);
  // The error real is written straight into the list's stored bytes at 12 bytes per element after
  // the header, so element 3 lands at header + 24.
  const u32 r = McsWriteByKind(kMcsKindList, name, 12, &v.re, kItemArrayHeader + 12 * static_cast<u32>(i - 1));
  // Only the low byte of the write status is checked, and 0, 1 or 2 count as written.
  return (r & 0xFF) <= 2 ? 0 : kErrMemory;
}

// Writes the values as a new result list of `type`: 0 or 4.
u32 StoreResults(u8 type, const Value *values, int count) {
  // The list is created at its full count before any element is written.
  if (StatNewResultList(type, count) != 0) return kErrMemory;
  // Elements are 1-based here. A failed write deletes the new list, so no half-filled result list
  // remains.
  for (int i = 0; i < count; ++i) {
    if (PutElement(kStatResultFile, 0, i + 1, values[i]) != 0) {
      StatDeleteResultList();
      return kErrMemory;
    }
  }
  return 0;
}

}  // namespace

u32 StatReadListElement(i8 file, u8 list, int i, BcdReal *out) {
  Value v;
  // Indices start at 1. An index of 0 or below, or a failed read, is reported as kErrMemory.
  if (i < 1 || ItemListGet(static_cast<u8>(file), list, static_cast<u32>(i), &v) != 0) return kErrMemory;
  // Only the real part is handed back, so a complex element is refused outright.
  if (ValIsComplex(&v) == 1) return kErrComplexList;
  *out = v.re;
  return 0;
}

// The result is true only when ListFromMemory returns 1, and any other result counts as failure.
bool StatOpenList(int list, Value *out) { return ListFromMemory(0, list, out) == 1; }

namespace {

// The shortest length of the lists; 0 when any of them is empty.
u32 StatShortestLength(const int *lists, int n) {
  u32 length = 0;
  for (int i = 0; i < n; ++i) {
    const u32 s = Size(lists[i]);
    // One empty list makes the whole set unusable: sizes 5, 0, 4 give 0, while 5, 3, 4 give 3.
    // With no lists the result is also 0.
    if (s == 0) return 0;
    if (i == 0 || s < length) length = s;
  }
  return length;
}

// The common length of the lists; 0 when they differ.
u32 StatEqualLength(const int *lists, int n) {
  u32 length = 0;
  for (int i = 0; i < n; ++i) {
    const u32 s = Size(lists[i]);
    // The first list sets the length, so sizes 5, 5, 4 give 0.
    if (i == 0) length = s;
    else if (s != length) return 0;
  }
  return length;
}

bool StatListsAreReal(const int *lists, int n) {
  // The loop stops at the first list that ItemListIsReal reports as not real.
  for (int i = 0; i < n; ++i)
    if (ItemListIsReal(0, static_cast<u8>(lists[i])) == 0) return false;
  return true;
}

}  // namespace

u32 StatCheckLists(int type, int xList, int yList, int freqList) {
  // Sine and logistic fits take no frequencies, so their frequency list is dropped before the
  // length checks.
  if (type == kStatSin || type == kStatLogistic) freqList = 0;
  int lists[3];
  int n = 0;
  // Unset lists are skipped, so n counts only the set ones. With none set the length is 0 and
  // kErrDimension follows.
  for (int l : {xList, yList, freqList})
    if (l > 0) lists[n++] = l;
  // Types 1 and 2 accept lists of unequal length and use the shortest. Every other type needs one
  // common length.
  const u32 length = type == 1 || type == 2 ? StatShortestLength(lists, n) : StatEqualLength(lists, n);
  if (length == 0) return kErrDimension;
  if (!StatListsAreReal(lists, n)) return kErrComplexList;
  // least is the fewest data points the model accepts, so a quartic on 4 points returns kErrMa
  // while 5 points pass.
  u32 least = 1;
  switch (type) {
    case kStatLinear: case kStatLog: case kStatExp: case kStatPower: least = 2; break;
    case kStatMedMed: case kStatQuad: case kStatLogistic: least = 3; break;
    case kStatCubic: case kStatSin: least = 4; break;
    case kStatQuart: least = 5; break;
    default: break;
  }
  return length < least ? kErrMa : 0;
}

void StatOneVarSix(const Value *x, const Value *freq, Value out[6]) {
  // The six results come back through pointers into out[0] to out[5].
  Value *p[6] = {&out[0], &out[1], &out[2], &out[3], &out[4], &out[5]};
  if (freq) ListOneVarStatsFreq(x, freq, p);
  else ListOneVarStats(x, p);
}

int StatListQ1(const Value *x, const Value *freq, BcdReal *out) {
  return freq ? ListQuartile1Freq(x, freq, out) : ListQuartile1(x, out);
}

int StatListMedian(const Value *x, const Value *freq, Value *out) {
  return freq ? ListMedianFreqStat(x, freq, out) : ListMedian(x, out);
}

int StatListQ3(const Value *x, const Value *freq, BcdReal *out) {
  return freq ? ListQuartile3Freq(x, freq, out) : ListQuartile3(x, out);
}

namespace {

// n of zero (every frequency 0) or one that could not be counted.
bool NoData(const Value &n) {
  if (ValErrorCode(&n) != 0) return true;
  BcdReal zero{};
  return RealIsEqual(&n.re, &zero) == 1;
}

void MinMax(const Value *x, Value *min, Value *max) {
  BcdReal lo{}, hi{};
  // When RegListMinMax fails without an error in lo, both extremes become a kErrComplexList error
  // so the failure shows in the results.
  if (RegListMinMax(x, &lo, &hi) == 0 && ValErrorCode(&lo) == 0) {
    RealMakeError(kErrComplexList, &lo);
    hi = lo;
  }
  *min = FromReal(lo);
  *max = FromReal(hi);
}

// An exact ordering key of a stored real: the sign, then the exponent, then
// the 15 digits, as one integer. False for an error value or a malformed
// real, which the general path handles.
bool OrderKey(const BcdReal &stored, i64 *key) {
  // Errors and malformed reals get no key, which sends the caller to the general path.
  if (RealErrorCode(&stored) != 0 || !RealIsWellFormed(&stored)) return false;
  BcdReal x = stored;
  // A fraction is keyed by its decimal value, so it sorts and groups with the equal decimal.
  if (RealIsFrac(&x)) RealFracToDecimal(&stored, &x);
  if (RealErrorCode(&x) != 0) return false;
  // A zero first mantissa digit is taken as the value zero, which keys as 0 whatever its sign or
  // exponent.
  if ((x.b[1] & 0x0F) == 0) {
    *key = 0;
    return true;
  }
  const u8 s = x.b[0] >> 4;
  // Sign codes 0 and 1 are positive, 5 and 6 negative; 1 and 6 carry a
  // positive exponent.
  const bool upExp = s == 1 || s == 6;
  // A positive-exponent real gets the 1000 base and every other real 900. With two exponent digits
  // (at most 99), every positive-exponent key lies above every other.
  const i64 exp = (upExp ? 1000 : 900) + (x.b[0] & 0x0F) * 10 + (x.b[1] >> 4);
  i64 m = x.b[1] & 0x0F;
  // There are 15 mantissa digits: one from b[1] and two from each of b[2] to b[8]. So m stays
  // below 10^15.
  for (int i = 2; i <= 8; ++i) m = m * 100 + (x.b[i] >> 4) * 10 + (x.b[i] & 0x0F);
  // Because m is below 10^15, the exponent part outweighs any mantissa. A negative sign code
  // negates the whole key, so larger negatives order lower.
  const i64 mag = exp * 1000000000000000LL + m;
  *key = s >= 5 ? -mag : mag;
  return true;
}

// The data sorted ascending with their keys; false when an element has no
// key.
bool SortedByKey(const Value *x, std::vector<std::pair<i64, BcdReal>> *out) {
  // Complex data or a missing element buffer cannot be keyed, so the caller takes the general
  // path.
  const ArrInfo a = ArrInfoOf(x);
  const BcdReal *e = ArrElems(a.handle);
  if (e == nullptr || a.complex) return false;
  out->resize(a.count);
  for (u32 i = 0; i < a.count; ++i) {
    if (!OrderKey(e[i], &(*out)[i].first)) return false;
    (*out)[i].second = e[i];
  }
  // Equal keys mean equal values, so after sorting each group of equal data sits in one run, which
  // the mode passes rely on.
  std::stable_sort(out->begin(), out->end(), [](const auto &p, const auto &q) { return p.first < q.first; });
  return true;
}

// A real list of the given elements into list <file, list> (the result
// lists keep their type byte): 0 or 4.
u32 StoreReals(u8 file, u8 list, const std::vector<BcdReal> &v) {
  // Each stored real is 12 bytes. The buffer is freed whether or not the store succeeds.
  const MemHandle h = MemAlloc(static_cast<u32>(v.size()) * 12);
  if (h == 0) return kErrMemory;
  std::memcpy(ArrElems(h), v.data(), v.size() * 12);
  Value lv;
  ArrSetList(&lv, false, static_cast<u16>(v.size()), h);
  const u32 r = ItemListStoreValue(file, list, &lv);
  MemFree(h);
  return r == 0 ? 0 : kErrMemory;
}

// The quartiles, median, extremes and modes of data without frequencies
// from one sorted copy; the modes go to List Ans and the mode list. 0, an
// error code, or 0xFFFF when the data need the general path.
u32 OneVarSorted(const Value *x, Value r[12], Value *modeF) {
  std::vector<std::pair<i64, BcdReal>> sorted;
  // Returning 0xFFFF sends OneVar to the general path, and any element without a key causes it.
  if (!SortedByKey(x, &sorted)) return 0xFFFF;
  // A break request found after sorting stops the calculation as kErrBreak.
  if (KeyBreakPoll()) return kErrBreak;
  const u32 n = static_cast<u32>(sorted.size());
  std::vector<BcdReal> s(n);
  for (u32 i = 0; i < n; ++i) s[i] = sorted[i].second;
  BcdReal q{};
  // The sorted copy feeds the quartiles, with false selecting Q1 and true Q3, into slots 8 and 10
  // and the median into 9. The first and last sorted values are the extremes in slots 6 and 7.
  ListQuartileSorted(s.data(), n, false, &q);
  r[8] = FromReal(q);
  ListMedianSorted(s.data(), n, &r[9]);
  ListQuartileSorted(s.data(), n, true, &q);
  r[10] = FromReal(q);
  r[6] = FromReal(s[0]);
  r[7] = FromReal(s[n - 1]);
  // Runs of equal values: the longest ones are the modes, ascending.
  u32 best = 0;
  // The first pass finds the longest run of equal keys. For 1, 2, 2, 3, 3 the runs are 1, 2, 2, so
  // best is 2.
  for (u32 i = 0; i < n;) {
    u32 j = i;
    while (j < n && sorted[j].first == sorted[i].first) ++j;
    if (j - i > best) best = j - i;
    i = j;
  }
  std::vector<BcdReal> modes;
  // The second pass keeps the value of each run of length best. For the example the modes are 2
  // and 3, ascending because the data are sorted.
  for (u32 i = 0; i < n;) {
    u32 j = i;
    while (j < n && sorted[j].first == sorted[i].first) ++j;
    if (j - i == best) modes.push_back(sorted[i].second);
    i = j;
  }
  *modeF = Value{};
  // The mode frequency is the run length, stored as an integer real.
  NumFromInt32(static_cast<i32>(best), &modeF->re);
  // The modes go first to list 0 of file 0, then to the mode list in the result file, and either
  // failure returns kErrMemory.
  if (StoreReals(0, 0, modes) != 0) return kErrMemory;
  if (StatNewModeList(static_cast<int>(modes.size())) != 0 || StoreReals(kStatResultFile, 1, modes) != 0)
    return kErrMemory;
  return 0;
}

u32 OneVar(int xList, int freqList) {
  // The list checks run before anything is opened, so a refused set writes nothing.
  if (const u32 e = StatCheckLists(kStatOneVar, xList, 0, freqList)) return e;
  Value x, f;
  if (!StatOpenList(xList, &x) || (freqList && !StatOpenList(freqList, &f))) return kErrMemory;
  const Value *fp = freqList ? &f : nullptr;
  // The slots are: 0 to 5 the six summaries, 6 and 7 min and max, 8 to 10 Q1, median and Q3, and
  // 11 the mode frequency.
  Value r[12];
  std::memset(r, 0, sizeof r);
  // The sorted path serves only data without frequencies. On 0xFFFF it falls through to the
  // general path below.
  if (fp == nullptr) {
    Value modeF;
    const u32 e = OneVarSorted(&x, r, &modeF);
    if (e != 0xFFFF) {
      if (e != 0) return e;
      StatOneVarSix(&x, nullptr, r);
      // Only Break and Memory stop here. Every other error stays in its slot and is stored as a
      // result.
      for (const Value &v : r)
        if (const u32 e2 = Fatal(&v)) return e2;
      // r[0] is n, as NoData reads it.
      if (NoData(r[0])) return kErrMa;
      r[11] = modeF;
      return StoreResults(kStatOneVar, r, 12);
    }
  }
  BcdReal q{};
  StatListQ1(&x, fp, &q);
  r[8] = FromReal(q);
  StatListMedian(&x, fp, &r[9]);
  StatListQ3(&x, fp, &q);
  r[10] = FromReal(q);
  MinMax(&x, &r[6], &r[7]);
  StatOneVarSix(&x, fp, r);
  for (const Value &v : r)
    if (const u32 e = Fatal(&v)) return e;
  if (NoData(r[0])) return kErrMa;
  Value modeF;
  // The general path counts modes with ListModes and then copies the mode list into the results.
  const u32 m = ListModes(static_cast<u8>(xList), static_cast<u32>(freqList), &modeF);
  if (m != 0) return m;
  if (StatCopyModeList() != 0) return kErrMemory;
  r[11] = modeF;
  return StoreResults(kStatOneVar, r, 12);
}

// Σxy of two data lists (Σxyf with frequencies when freq).
Value StatSumXY(const Value *x, const Value *y, const Value *freq) {
  BcdReal sxy{};
  if (freq) ListSumOfProductsFreq(x, y, freq, &sxy); else ListSumOfProducts(x, y, &sxy);
  return FromReal(sxy);
}

u32 TwoVar(int xList, int yList, int freqList) {
  if (const u32 e = StatCheckLists(kStatTwoVar, xList, yList, freqList)) return e;
  Value x, y, f;
  if (!StatOpenList(xList, &x) || !StatOpenList(yList, &y) || (freqList && !StatOpenList(freqList, &f)))
    return kErrMemory;
  const Value *fp = freqList ? &f : nullptr;
  Value r[16];
  std::memset(r, 0, sizeof r);
  // The slots are: 0 to 5 the x summaries, 6 and 7 the x extremes, 8 to 13 the y summaries, and 14
  // and 15 the y extremes.
  MinMax(&x, &r[6], &r[7]);
  MinMax(&y, &r[14], &r[15]);
  StatOneVarSix(&x, fp, r);
  // n of x is checked before any y work starts.
  if (const u32 e = Fatal(&r[0])) return e;
  if (NoData(r[0])) return kErrMa;
  StatOneVarSix(&y, fp, r + 8);
  // Σxy overwrites slot 8, the first y summary, so this line must follow the y call or that call
  // would overwrite Σxy.
  r[8] = StatSumXY(&x, &y, fp);
  for (const Value &v : r)
    if (const u32 e = Fatal(&v)) return e;
  return StoreResults(kStatTwoVar, r, 16);
}

}  // namespace

u32 StatOneVarCalc(int xList, int freqList) {
  // Both lists are cleared first so that a refused calculation leaves no earlier results, and
  // again on failure to drop anything written part-way.
  StatDeleteResultList();
  StatDeleteModeList();
  const u32 e = OneVar(xList, freqList);
  if (e != 0) {
    StatDeleteResultList();
    StatDeleteModeList();
  }
  return e;
}

u32 StatTwoVarCalc(int xList, int yList, int freqList) {
  StatDeleteResultList();
  StatDeleteModeList();
  const u32 e = TwoVar(xList, yList, freqList);
  // Only the result list needs clearing on failure, because TwoVar writes no mode list.
  if (e != 0) StatDeleteResultList();
  return e;
}

namespace {

// Coefficients the result list keeps for a model (before r² and MSe).
int CoefCount(int type) {
  switch (type) {
    case kStatMedMed: return 8;
    case kStatQuad: case kStatLogistic: return 3;
    case kStatCubic: case kStatSin: return 4;
    case kStatQuart: return 5;
    default: return 4;  // a, b, r, r²
  }
}

// The fit of a model into an 8-slot record: 0 or the fit's error.
u32 StatRegressionFit(int type, const Value *x, const Value *y, const Value *f, Value rec[8]) {
  Value out;
  int ok = 0;
  switch (type) {
    case kStatLinear: ok = RegPolynomialFit(x, y, f, 1, &out); break;
    case kStatMedMed: ok = RegMedMedFit(x, y, f, &out); break;
    // The polynomial degree is type − 9, the same rule StatGraphEvalModel uses.
    case kStatQuad: case kStatCubic: case kStatQuart: ok = RegPolynomialFit(x, y, f, type - 9, &out); break;
    case kStatLog: ok = RegLogFit(x, y, f, &out); break;
    case kStatExp: ok = RegExpFit(x, y, f, &out); break;
    case kStatPower: ok = RegPowerFit(x, y, f, &out); break;
    // Sine and logistic fits take no frequencies.
    case kStatSin: ok = RegSinFit(x, y, &out); break;
    case kStatLogistic: ok = RegLogisticFit(x, y, &out); break;
    default: return kErrMa;
  }
  // A failed fit reports its own error, or kErrMa when its result carries none.
  if (!ok) return ValErrorCode(&out) != 0 ? ValErrorCode(&out) : kErrMa;
  const ArrInfo a = ArrInfoOf(&out);
  const BcdReal *e = ArrElems(a.handle);
  // All 8 slots are written: slots past the fit's count stay zero, and a complex entry becomes a
  // kErrNonReal error so no complex value reaches a result list.
  for (u32 k = 0; k < 8; ++k) {
    rec[k] = Value{};
    if (k < a.count && e != nullptr) ArrGet(e, a.count, a.complex, k, &rec[k]);
    if (ValIsComplex(&rec[k]) == 1) {
      rec[k] = Value{};
      RealMakeError(kErrNonReal, &rec[k].re);
    }
  }
  // The fit's element array is released once its values are copied.
  ArrFreeHeap(a.handle);
  // For the two-coefficient models, r and r² come from slots 5 and 6 of the fit and move next to a
  // and b, giving CoefCount's a, b, r, r².
  if (type == kStatLinear || type == kStatLog || type == kStatExp || type == kStatPower) {
    rec[2] = rec[5];
    rec[3] = rec[6];
  }
  return 0;
}

}  // namespace

int RegFitMeasures(int model, int xList, int yList, int freqList, BcdReal *mse, BcdReal *r2) {
  // An empty Y list is reported as kErrDimension before anything is opened.
  if (Size(yList) == 0) return static_cast<int>(kErrDimension);
  Value x, y, f;
  // A list that cannot be opened puts kErrMa in both measures but returns 0, so the caller stores
  // them as errors.
  if (!StatOpenList(xList, &x) || !StatOpenList(yList, &y) || (freqList && !StatOpenList(freqList, &f))) {
    RealMakeError(kErrMa, mse);
    RealMakeError(kErrMa, r2);
    return 0;
  }
  // The coefficients as the last calculation stored them.
  const int count = model == kStatQuad || model == kStatLogistic ? 3
                    : model == kStatCubic || model == kStatSin ? 4
                    : model == kStatQuart ? 5 : 2;
  // The coefficients travel as a 5-element real list. Entries past count stay zero, and a value
  // that cannot be read becomes a kErrMa error; a cubic, for instance, reads four values from
  // kValA on and leaves slot 4 zero.
  const MemHandle h = MemAlloc(12 * 5);
  if (h == 0) return static_cast<int>(kErrMemory);
  BcdReal *k = ArrElems(h);
  for (int i = 0; i < 5; ++i) {
    Value v{};
    if (i < count && StatCalcValue(kValA + i, &v) < 0) RealMakeError(kErrMa, &v.re);
    k[i] = v.re;
  }
  Value coef;
  ArrSetList(&coef, false, 5, h);
  // The SET UP angle unit is passed along with the coefficients.
  const int r = RegFitMeasuresOf(model, &x, &y, freqList ? &f : nullptr, &coef, SetupGetAngle(), mse, r2);
  MemFree(h);
  return r;
}

namespace {

// The arithmetic of the graph models: each result normalised before the
// next step uses it; an error travels on as an error value.
R Normal(const R &v) {
  R r;
  RealNormalize(&v, &r);
  return r;
}
R StatMul(const R &a, const R &b) { return Normal(Mul(a, b)); }
R StatAdd(const R &a, const R &b) { return Normal(Add(a, b)); }
R StatSub(const R &a, const R &b) { return Normal(Sub(a, b)); }
R StatDiv(const R &a, const R &b) { return Normal(Div(a, b)); }
R StatPow(const R &x, const R &p) {
  R r;
  RealPow(&x, &p, &r);
  return Normal(r);
}
R StatLn(const R &x) { return Normal(Ln(x)); }
R StatExp(const R &x) { return Normal(Exp(x)); }
R StatSqrt(const R &x) { return Normal(Sqrt(x)); }
// The sine in the angle unit of SET UP.
R StatSin(const R &x) {
  R r;
  RealSin(&x, &r, SetupGetAngle());
  return Normal(r);
}

}  // namespace

void StatGraphEvalModel(i32 type, const BcdReal c[5], const BcdReal *xp, BcdReal *y) {
  const R x = *xp;
  switch (type) {
    // Type 7 is a normal density with mean c[0] and deviation c[1]: exp(−z²/2) / (c[1]·√(2π)),
    // where z = (x − c[0]) / c[1].
    case 7: {
      const R z = StatDiv(StatSub(x, c[0]), c[1]);
      const R d = StatMul(c[1], StatSqrt(StatMul(Two(), Pi())));
      *y = StatDiv(StatExp(Normal(Neg(StatDiv(StatMul(z, z), Two())))), d);
      return;
    }
    case kStatLinear: case kStatMedMed: case kStatQuad: case kStatCubic: case kStatQuart: {
      // This is Horner's scheme with c[0] as the highest coefficient. A quadratic with c = 1, 2, 3
      // at x = 2 steps 1 → 4 → 11, which is x² + 2x + 3. Linear and MedMed use degree 1.
      const int degree = type <= kStatMedMed ? 1 : type - 9;
      R p = c[0];
      for (int d = 1; d <= degree; ++d) p = StatAdd(StatMul(p, x), c[d]);
      *y = p;
      return;
    }
    // The log model is a + b·ln x. The next lines give a·e^(bx), a·x^b and a·sin(bx + c) + d.
    case kStatLog: *y = StatAdd(c[0], StatMul(c[1], StatLn(x))); return;
    case kStatExp: *y = StatMul(c[0], StatExp(StatMul(c[1], x))); return;
    case kStatPower: *y = StatMul(c[0], StatPow(x, c[1])); return;
    case kStatSin: *y = StatAdd(StatMul(c[0], StatSin(StatAdd(StatMul(c[1], x), c[2]))), c[3]); return;
    // The logistic model is c / (1 + a·e^(−bx)).
    case kStatLogistic:
      *y = StatDiv(c[2], StatAdd(One(), StatMul(c[0], StatExp(Normal(Neg(StatMul(c[1], x)))))));
      return;
    // Any other type leaves *y unchanged.
    default: return;
  }
}

u32 StatRegEstimateAt(int slot, const i16 block[7], const BcdReal *xp, BcdReal *y) {
  const int type = block[1];
  // Only the regression types are estimated; any other type returns 1 without writing *y.
  if (type < kStatLinear || type > kStatLogistic) return 1;
  BcdReal c[5] = {};
  // The coefficients are elements 1 to 5 of list 10 × slot in the work file, so slot 2 reads list
  // 20. An element that cannot be read stays zero.
  for (int i = 0; i < 5; ++i) {
    Value v;
    if (ItemListGet(kStatWorkFile, static_cast<u8>(10 * slot), static_cast<u32>(i + 1), &v) == 0) c[i] = v.re;
  }
  const R x = *xp;
  R r;
  // Unlike the graph path, the steps are not normalised one by one. Only the final value is, and
  // only when it holds no error.
  switch (type) {
    case kStatLinear: case kStatMedMed: case kStatQuad: case kStatCubic: case kStatQuart: {
      const int degree = type <= kStatMedMed ? 1 : type - 9;
      r = c[0];
      for (int d = 1; d <= degree; ++d) r = Add(Mul(r, x), c[d]);
      break;
    }
    case kStatLog: r = Add(c[0], Mul(c[1], Ln(x))); break;
    case kStatExp: r = Mul(c[0], Exp(Mul(c[1], x))); break;
    case kStatPower: RealPow(&x, &c[1], &r); r = Mul(c[0], r); break;
    case kStatSin: {
      const R arg = Add(Mul(c[1], x), c[2]);
      RealSin(&arg, &r, SetupGetAngle());
      r = Add(Mul(c[0], r), c[3]);
      break;
    }
    // The default branch is the logistic model, the only type left after the range check.
    default: r = Div(c[2], Add(One(), Mul(c[0], Exp(Neg(Mul(c[1], x)))))); break;
  }
  if (!IsErr(r)) RealNormalize(&r, &r);
  *y = r;
  // The result is 0 when *y holds a value, otherwise its error code.
  return RealErrorCode(y);
}

u32 StatWriteResiduals(int xList, int yList, int type, const Value coef[8]) {
  const u8 target = SetupGetItem(kSetupResidList);
  // A residual-list setting of 0 means no residuals are wanted, and nothing is written.
  if (target == 0) return 0;
  const u32 n = Size(xList);
  // The count follows the X list, and an empty one is reported as kErrMemory.
  if (n == 0) return kErrMemory;
  // The residuals are built in list 0 of file 0 and copied to the target only once complete.
  if (ItemListCreate(0, 0, n) != 0) return kErrMemory;
  BcdReal c[5];
  // Only the first five coefficients feed the model evaluation.
  for (int i = 0; i < 5; ++i) c[i] = coef[i].re;
  for (u32 i = 1; i <= n; ++i) {
    BcdReal xi{}, yi{}, fit{}, u{};
    // Each residual is y_i − fit(x_i). A read error, a subtraction error or a failed store deletes
    // list 0 and returns that error.
    u32 e = StatReadListElement(0, static_cast<u8>(xList), static_cast<int>(i), &xi);
    if (e == 0) {
      StatGraphEvalModel(type, c, &xi, &fit);
      e = StatReadListElement(0, static_cast<u8>(yList), static_cast<int>(i), &yi);
    }
    if (e == 0) {
      RealSub(&yi, &fit, &u);
      e = RealErrorCode(&u);
    }
    const Value v = FromReal(u);
    if (e == 0 && ItemListSet(0, 0, i, &v) != 0) e = kErrMemory;
    if (e != 0) {
      ItemListDelete(0, 0);
      return e;
    }
  }
  Value work;
  // A failure to reread list 0 or copy it to the target also deletes list 0.
  if (!StatOpenList(0, &work) || ItemListStoreValue(0, target, &work) != 0) {
    ItemListDelete(0, 0);
    return kErrMemory;
  }
  return 0;
}

u32 StatRegression(int mode, int slot, int type, int xList, int yList, int freqList) {
  // The old results go first, so that a refused calculation leaves none.
  if (mode == 3) slot = 0;
  if (mode == 0 || mode == 3) StatDeleteResultList();
  if (mode == 1 || mode == 3) StatClearSlotLists(slot);
  if (const u32 e = StatCheckLists(type, xList, yList, freqList)) return e;
  // Sine and logistic fits never take a frequency list, even when one is set.
  const bool curve = type == kStatSin || type == kStatLogistic;
  Value x, y, f;
  if (!StatOpenList(xList, &x) || !StatOpenList(yList, &y)) return kErrMemory;
  const bool useFreq = !curve && freqList != 0;
  if (useFreq && !StatOpenList(freqList, &f)) return kErrMemory;
  Value rec[8];
  if (const u32 e = StatRegressionFit(type, &x, &y, useFreq ? &f : nullptr, rec)) return e;
  const int k = CoefCount(type);
  if (mode == 0 || mode == 3) {
    Value res[8];
    int count = k;
    for (int i = 0; i < k; ++i) res[i] = rec[i];
    // MedMed stores its 8 record values alone, with no fit measures.
    if (type != kStatMedMed) {
      // The coefficients are stored first so that RegFitMeasures, which reads them as the last
      // calculation stored them, sees this fit's values.
      if (const u32 e = StoreResults(static_cast<u8>(type), res, k)) return e;
      BcdReal mse{}, r2{};
      // A failure of the measures does not stop the regression; both simply become kErrMa errors.
      if (RegFitMeasures(type, xList, yList, useFreq ? freqList : 0, &mse, &r2) != 0) {
        RealMakeError(kErrMa, &mse);
        RealMakeError(kErrMa, &r2);
      }
      // Two-coefficient models append MSe after a, b, r, r², five values in all. The others append
      // r² then MSe, so a quadratic stores a, b, c, r², MSe.
      if (type == kStatLinear || type == kStatLog || type == kStatExp || type == kStatPower) {
        res[count++] = FromReal(mse);
      } else {
        res[count++] = FromReal(r2);
        res[count++] = FromReal(mse);
      }
    }
    // The result list is written again, this time with the measures appended.
    if (const u32 e = StoreResults(static_cast<u8>(type), res, count)) return e;
    // A residual failure removes the result list, so the calculation leaves no results.
    if (const u32 e = StatWriteResiduals(xList, yList, type, rec)) {
      StatDeleteResultList();
      return e;
    }
  }
  if (mode == 1 || mode == 3) {
    // The graph list holds k coefficients in list 10 × slot of the work file, the list
    // StatRegEstimateAt reads.
    if (StatCreateGraphCoefList(static_cast<u8>(type), static_cast<u8>(10 * slot), k) != 0) return kErrMemory;
    for (int i = 0; i < k; ++i)
      if (PutElement(kStatWorkFile, static_cast<u8>(10 * slot), i + 1, rec[i]) != 0) return kErrMemory;
  }
  return 0;
}

u32 StatGraphRegression(int slot, const i16 block[7]) {
  // Block word 1 is the type and words 2 to 4 are the X, Y and frequency lists. Mode 1 fills only
  // this slot's coefficient list.
  return StatRegression(1, slot, block[1], block[2], block[3], block[4]);
}

u32 StatRegressionForGraph(const i16 cond[6]) {
  const int type = cond[kCondType];
  // A type outside the regressions needs no coefficients and returns 0 with nothing changed.
  if (type < kStatLinear || type > kStatLogistic) return 0;
  return StatRegression(3, 0, type, cond[kCondTwoX], cond[kCondTwoY], cond[kCondTwoFreq]);
}

namespace {

// Runs the calculation of the condition's type: 0 or an error code.
u32 RunType(const i16 *cond) {
  const int type = cond[kCondType];
  if (type == kStatOneVar) return StatOneVarCalc(cond[kCondOneX], cond[kCondOneFreq]);
  if (type == kStatTwoVar) return StatTwoVarCalc(cond[kCondTwoX], cond[kCondTwoY], cond[kCondTwoFreq]);
  if (type >= kStatLinear && type <= kStatLogistic)
    return StatRegression(0, 0, type, cond[kCondTwoX], cond[kCondTwoY], cond[kCondTwoFreq]);
  // 0xFFFF marks a type with no calculation, and the callers turn it into no error code.
  return 0xFFFF;
}

// A cell range {column, row, column, row} at byte `at` of a record.
void RangeOf(const u8 *rec, u32 at, i16 out[4]) { std::memcpy(out, rec + at, 8); }

}  // namespace

u32 StatSheetCondToLists(i16 out[6], const u8 *sheetCond, int oneVar) {
  // Work lists 27-31 of file 0: the single-variable X and frequency, the
  // paired X, Y and frequency ranges. A frequency range whose first word is
  // 0 is not set: each datum counts once.
  i16 range[4];
  // The list numbers are set before any range is read, so after an error out still names the work
  // lists.
  out[kCondOneX] = 27;
  out[kCondOneFreq] = 0;
  out[kCondTwoX] = 29;
  out[kCondTwoY] = 30;
  out[kCondTwoFreq] = 0;
  if (oneVar) {
    // The byte offsets into the sheet condition are 2 and 10 for single-variable data, and 18, 26
    // and 34 for paired data.
    RangeOf(sheetCond, 2, range);
    if (const u32 e = SheetReadRangeToList(range, 27)) return e;
    RangeOf(sheetCond, 10, range);
    // With no frequency range, out keeps frequency list 0.
    if (range[0] == 0) return 0;
    out[kCondOneFreq] = 28;
    return SheetReadRangeToList(range, 28);
  }
  RangeOf(sheetCond, 18, range);
  if (const u32 e = SheetReadRangeToList(range, 29)) return e;
  RangeOf(sheetCond, 26, range);
  if (const u32 e = SheetReadRangeToList(range, 30)) return e;
  RangeOf(sheetCond, 34, range);
  if (range[0] == 0) return 0;
  out[kCondTwoFreq] = 31;
  return SheetReadRangeToList(range, 31);
}

u32 StatSheetRangeCalc(i16 out[29], const u16 *sheetGraphCond) {
  // Graph g's X, Y and frequency ranges go to work lists 32 + 3g, 33 + 3g
  // and 34 + 3g.
  for (int g = 0; g < 4; ++g) {
    // Each graph block is 16 words and each graph takes 7 words of out. Graph 2, for instance,
    // uses lists 38, 39 and 40 and out words 14 to 20.
    const u16 *blk = sheetGraphCond + 16 * g;
    const u8 *bytes = reinterpret_cast<const u8 *>(blk);
    // A nonzero word 10 marks a frequency range.
    const bool freq = blk[10] != 0;
    i16 *o = out + 7 * g;
    o[0] = static_cast<i16>(blk[0]);
    o[1] = static_cast<i16>(blk[1]);
    o[2] = static_cast<i16>(32 + 3 * g);
    o[3] = static_cast<i16>(33 + 3 * g);
    o[4] = freq ? static_cast<i16>(34 + 3 * g) : 0;
    o[5] = static_cast<i16>(blk[14]);
    o[6] = static_cast<i16>(blk[15]);
    // Only a block whose word 0 is 1 has its ranges read. The others still get their out words.
    if (blk[0] != 1) continue;
    i16 range[4];
    RangeOf(bytes, 4, range);
    if (const u32 e = SheetReadRangeToList(range, static_cast<u8>(o[2]))) return e;
    // The one-list graphs (probability plot to broken line) need no Y.
    RangeOf(bytes, 12, range);
    const u32 ey = SheetReadRangeToList(range, static_cast<u8>(o[3]));
    // A Y read error is ignored for graph types 3 to 8 and returned for every other type.
    if (ey && !(blk[1] >= 3 && blk[1] <= 8)) return ey;
    if (freq) {
      RangeOf(bytes, 20, range);
      if (const u32 e = SheetReadRangeToList(range, static_cast<u8>(o[4]))) return e;
    }
  }
  // Word 64, just past the four blocks, goes to out word 28.
  out[28] = static_cast<i16>(sheetGraphCond[64]);
  return 0;
}

i32 StatCalcRun(const i16 *cond, u32 *err, int showScreen, int sheet) {
  StatDeleteResultList();
  StatDeleteModeList();
  i16 local[6];
  // A local copy lets the sheet's work lists replace the list numbers without changing the
  // caller's condition.
  std::memcpy(local, cond, sizeof local);
  if (sheet) {
    u8 sheetCond[kSheetCalcCondBytes];
    u32 e = SheetReadCalcCond(sheetCond);
    // The single-variable or the paired ranges are read, depending on the condition's type.
    if (e == 0) e = StatSheetCondToLists(local, sheetCond, local[kCondType] == kStatOneVar);
    if (e) {
      *err = e;
      return -2;
    }
  }
  const u32 e = RunType(local);
  // A type with no calculation also returns -2, but with *err set to 0.
  if (e != 0) {
    *err = e == 0xFFFF ? 0 : e;
    return -2;
  }
  // Without the screen the result is 0.
  return showScreen ? StatCalcResultScreen(local[kCondType], err, sheet) : 0;
}

i32 StatCalcFromCommand(const i16 *cond, u32 *err, int showScreen) {
  StatDeleteResultList();
  StatDeleteModeList();
  const u32 e = RunType(cond);
  if (e != 0) {
    *err = e == 0xFFFF ? 0 : e;
    // Unlike StatCalcRun, a failure returns 0 and leaves the reason only in *err.
    return 0;
  }
  return showScreen ? StatCalcResultScreenProgram(cond[kCondType], err) : 0;
}

u32 StatSetCalcFromCommand(u32 showScreen, i32 calcType, i32 xList, i32 yList, i32 freqList, i32 *result) {
  *result = 0;
  u16 cond[kStatCalcCondWords];
  // The stored condition is loaded so that a list given as -1 keeps its stored value.
  if (StatLoadCalcCond(cond) != 0) return kErrMemory;
  auto set = [&](u32 word, i32 v) {
    if (v != -1) cond[word] = static_cast<u16>(v);
  };
  if ((calcType >= kStatLinear && calcType <= kStatLogistic) || calcType == kStatTwoVar) {
    cond[kCondType] = static_cast<u16>(calcType);
    set(kCondTwoX, xList);
    set(kCondTwoY, yList);
    set(kCondTwoFreq, freqList);
  } else if (calcType == kStatOneVar) {
    cond[kCondType] = kStatOneVar;
    set(kCondOneX, xList);
    set(kCondOneFreq, freqList);
  } else {
    // Any other type returns 0 with nothing written or run.
    return 0;
  }
  // The condition is written back before the calculation, so it stays changed even when the
  // calculation fails.
  if (const i32 w = StatWriteCalcCond(cond)) return static_cast<u32>(w);
  u32 err = 0;
  // A stay result is passed to the caller as kGraphExitChanged.
  const i32 r = StatCalcFromCommand(reinterpret_cast<const i16 *>(cond), &err, static_cast<int>(showScreen));
  *result = r == kStatResultStay ? kGraphExitChanged : r;
  return err;
}

// ---- the calculation commands of programs ----

namespace {

// The calculation a command names (the second byte of its 0xF7 token).
i32 CalcTypeOfToken(u8 code) {
  switch (code) {
    case 0x34: return kStatSin;
    case 0x36: return kStatLogistic;
    case 0x40: return kStatOneVar;
    case 0x41: return kStatTwoVar;
    // Codes 0x42 to 0x49 map in order onto the types from kStatLinear, so 0x45 gives kStatLinear +
    // 3. Unknown codes give 0.
    default: return code >= 0x42 && code <= 0x49 ? code - 0x42 + kStatLinear : 0;
  }
}

}  // namespace

u32 StatReadCalcStatement(const u8 **p, u8 code, u32 lists[3]) {
  const i32 type = CalcTypeOfToken(code);
  // at aliases *p, so every read advances the caller's pointer, even when an error is returned.
  const u8 *&at = *p;
  u32 x = 0, y = 0, f = 0;
  if (const u32 e = ProgReadListNumber(&at, &x)) return e;
  // Every type but single-variable takes a comma and a Y list. For single-variable, the optional
  // second list is the frequency list.
  if (type != kStatOneVar) {
    if (*at != ',') return kErrSyntax;
    ++at;
    if (const u32 e = ProgReadListNumber(&at, &y)) return e;
  }
  // Sine and logistic take no frequency list, so a comma after their Y leaves the statement
  // unfinished and gives kErrSyntax.
  if (type != kStatSin && type != kStatLogistic && *at == ',') {
    ++at;
    // "1" stands for no frequency list.
    if (at[0] == '1' && ProgTokIsEnd(at + 1)) {
      ++at;
    } else if (const u32 e = ProgReadListNumber(&at, &f)) {
      return e;
    }
  }
  // Anything left before the end of the statement is a syntax error, and lists is written only on
  // success.
  if (!ProgTokIsEnd(at)) return kErrSyntax;
  lists[0] = x;
  lists[1] = y;
  lists[2] = f;
  return 0;
}

u32 StatRunCalcStatement(u32 showScreen, u8 code, const u32 lists[3], i32 *result) {
  const i32 type = CalcTypeOfToken(code);
  // Single-variable passes -1 for Y so the stored Y list is kept. The frequency goes through as
  // read, so one left out is stored as 0 rather than kept.
  return StatSetCalcFromCommand(showScreen, type, static_cast<i32>(lists[0]),
                                type == kStatOneVar ? -1 : static_cast<i32>(lists[1]), static_cast<i32>(lists[2]),
                                result);
}
