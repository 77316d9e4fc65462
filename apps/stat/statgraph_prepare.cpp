// StatGraph preparation: the data checks, the working lists of each drawn
// graph (box-plot values, histogram classes, normal-probability points,
// normal-curve parameters, regression coefficients) and the automatic
// V-Window that shows every drawn graph.
#include <cstdio>
#include <cstring>
#include <vector>

#include "apps/stat/stat_calc.h"
#include "apps/stat/stat_cond.h"
#include "apps/stat/stat_data.h"
#include "apps/stat/stat_error.h"
#include "apps/stat/statgraph.h"
#include "graph/memory/gmem_record.h"
#include "graph/screen/graph_screen.h"
#include "kernel/keyqueue.h"
#include "kernel/task.h"
#include "memory/item_array.h"
#include "number/real_value.h"
#include "numeric/list_mem.h"
#include "number/numtext.h"
#include "number/value.h"
#include "numeric/list_stats.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/text.h"

using namespace realvalue;

namespace {
// Caps the classes StatHistBuild makes (126 lower edges before kErrMa); StatHistExtend may grow a
// histogram to twice this when the histograms are evened out.
constexpr u32 kMaxClasses = 126;

// The highest list number a graph may name: the 26 lists, and in the
// spreadsheet its own work lists behind them.
int HighestList() { return SysIsAppName("@SSHEET") ? 43 : 26; }

// Refuses 0 and negative numbers too, so an unused word (0) passes only where the callers test for
// 0 first.
bool ListNumberOk(int list) { return list >= 1 && list <= HighestList(); }

// List numbers of 0 or below count as empty without being read, so an unused Y or frequency word
// gives size 0.
u32 Size(int list) { return list > 0 ? ItemListSize(0, static_cast<u8>(list)) : 0; }

}  // namespace

// Element i is 1-based, as every loop here counts from 1 to the list's size; a nonzero result is
// an error code that the callers pass on.
u32 StatGraphDataGet(int list, u32 i, BcdReal *out) {
  return StatReadListElement(0, static_cast<u8>(list), static_cast<int>(i), out);
}

// Small helpers shared with the drawing code through this file's header.
int StatGraphListCount(int type) {
  // 1 for the one-list graphs (the type range kSgNpp..kSgBroken), 2 for scatter, xy-line and every
  // regression type, 0 for the rest, which need no list checks.
  if (type >= kSgNpp && type <= kSgBroken) return 1;
  if (type == kSgScatter || type == kSgXyLine || (type >= kStatLinear && type <= kStatLogistic)) return 2;
  return 0;
}

u32 StatGraphCheckLists(int type, int xList, int yList, int freqList) {
  const int kind = StatGraphListCount(type);
  if (kind == 0) return 0;
  // These types do not use frequencies: the local copy is cleared so that the frequency word is
  // neither checked nor read.
  if (type == kSgNpp || type == kStatSin || type == kStatLogistic) freqList = 0;
  // A condition read from a file may name anything: refuse before reading.
  if (!ListNumberOk(xList) || (kind == 2 && !ListNumberOk(yList)) || (freqList != 0 && !ListNumberOk(freqList)))
    return kErrDimension;
  // Two-list graphs are checked entirely by StatCheckLists.
  if (kind == 2) {
    if (const u32 e = StatCheckLists(type, xList, yList, freqList)) return e;
    return 0;
  }
  const u32 n = Size(xList);
  // One-list graphs need a nonempty X list and, if there is one, a frequency list of exactly the
  // same length: 5 data with 4 frequencies give kErrDimension.
  if (n == 0 || (freqList != 0 && Size(freqList) != n)) return kErrDimension;
  if (ItemListIsReal(0, static_cast<u8>(xList)) == 0) return kErrComplexList;
  if (freqList != 0 && ItemListIsReal(0, static_cast<u8>(freqList)) == 0) return kErrComplexList;
  // Frequencies weigh the data of histograms, broken lines and the normal
  // curve: a negative one would subtract data.
  if (freqList != 0 && (type == kSgHist || type == kSgBroken || type == kSgNDist)) {
    // The first element that cannot be read stops the scan with its own error code.
    for (u32 i = 1; i <= n; ++i) {
      R f;
      if (const u32 e = StatGraphDataGet(freqList, i, &f)) return e;
      if (Lt(f, Zero()).Holds()) return kErrMa;
    }
  }
  return 0;
}

// The shortest of the X, Y and frequency lists, skipping a Y or frequency word of 0; X is never
// skipped, so an X word of 0 gives 0. Example: X of 10, Y of 8, no frequency gives 8.
u32 StatGraphPairCount(const i16 block[7]) {
  u32 n = Size(block[kSgX]);
  for (int w : {kSgY, kSgFreq}) {
    if (block[w] == 0) continue;
    const u32 s = Size(block[w]);
    if (s < n) n = s;
  }
  return n;
}

namespace {

// Smallest and largest of the first n elements of a data list.
u32 DataRange(int list, u32 n, R *lo, R *hi) {
  // Element 1 seeds both bounds, so callers need not set *lo and *hi; with n = 0 they are left
  // untouched and kErrDimension is returned.
  for (u32 i = 1; i <= n; ++i) {
    R x;
    if (const u32 e = StatGraphDataGet(list, i, &x)) return e;
    if (i == 1 || Lt(x, *lo).Holds()) *lo = x;
    if (i == 1 || Gt(x, *hi).Holds()) *hi = x;
    // The break key is polled after each element, so a long list can be stopped midway with
    // kErrBreak.
    if (KeyBreakPoll()) return kErrBreak;
  }
  return n == 0 ? kErrDimension : 0;
}

// Smallest and largest element of working list k of slot.
u32 StatGraphListExtreme(int slot, int k, R *lo, R *hi) {
  // Any failed read is reported as kErrMemory, whatever its cause; an empty working list gives
  // kErrDimension.
  const u32 list = StatGraphWorkList(slot, k);
  u32 n = 0;
  StatListSize(list, &n);
  for (u32 i = 1; i <= n; ++i) {
    R x;
    if (StatListGetReal(list, i, &x) != 0) return kErrMemory;
    if (i == 1 || Lt(x, *lo).Holds()) *lo = x;
    if (i == 1 || Gt(x, *hi).Holds()) *hi = x;
  }
  return n == 0 ? kErrDimension : 0;
}

// Writes reals as the whole working list (made anew).
u32 WriteWork(int slot, int k, const std::vector<R> &v) {
  // The old list is deleted first, so an empty vector leaves no list at all rather than an empty
  // one.
  const u32 list = StatGraphWorkList(slot, k);
  StatListDelete(list);
  if (v.empty()) return 0;
  if (StatListCreate(list, static_cast<u32>(v.size())) != 0) return kErrMemory;
  for (u32 i = 0; i < v.size(); ++i)
    if (StatListSetValue(list, i + 1, &v[i]) != 0) return kErrMemory;
  return 0;
}

// Deletes working lists 0 to 2 of the slot so that a failed preparation leaves none half-built,
// then hands e back for a one-line return.
u32 Fail(int slot, u32 e) {
  for (int k = 0; k < 3; ++k) StatListDelete(StatGraphWorkList(slot, k));
  return e;
}

// minX, Q1, Med, Q3, maxX of a block's data.
u32 BoxValues(const i16 *block, R out[5]) {
  const int x = block[kSgX], f = block[kSgFreq];
  // minX and maxX come straight from the whole X list; the frequencies do not affect them.
  if (const u32 e = DataRange(x, Size(x), &out[0], &out[4])) return e;
  Value xv, fv, med;
  if (!StatOpenList(x, &xv)) return kErrMemory;
  if (f != 0 && !StatOpenList(f, &fv)) return kErrMemory;
  const Value *fp = f != 0 ? &fv : nullptr;
  // The bitwise & makes all three quartile calls run before the joint result is tested.
  const int ok = StatListQ1(&xv, fp, &out[1]) & StatListMedian(&xv, fp, &med) & StatListQ3(&xv, fp, &out[3]);
  out[2] = med.re;
  for (int i = 1; i <= 3; ++i)
    if (IsErr(out[i])) return RealErrorCode(&out[i]);
  return ok ? 0 : kErrMa;
}

u32 StatBoxPrepare(int slot, const i16 *block) {
  R v[5];
  if (const u32 e = BoxValues(block, v)) return Fail(slot, e);
  // Working list 0 then holds five values in the order minX, Q1, Med, Q3, maxX.
  if (const u32 e = WriteWork(slot, 0, std::vector<R>(v, v + 5))) return Fail(slot, e);
  return 0;
}

// Inserts x into a sorted working list unless it is there already.
void StatInsertSortedUnique(std::vector<R> *list, const R &x) {
  // A linear walk to the first element not below x; an equal one there means x is a duplicate.
  // Example: {1, 3} with 2 gives {1, 2, 3}, with 3 stays {1, 3}.
  auto it = list->begin();
  while (it != list->end() && Lt(*it, x).Holds()) ++it;
  if (it != list->end() && Eq(*it, x).Holds()) return;
  list->insert(it, x);
}

u32 StatBoxOutlierPrepare(int slot, const i16 *block) {
  R v[5];
  if (const u32 e = BoxValues(block, v)) return Fail(slot, e);
  const R &minX = v[0], &q1 = v[1], &q3 = v[3], &maxX = v[4];
  // step is 1.5 (Q3 - Q1). Example: Q1 = 2, Q3 = 6 give step 6, low = -4, high = 12.
  const R step = Mul(Add(One(), Half()), Sub(q3, q1));
  const R low = Sub(q1, step), high = Add(q3, step);
  if (const R *bad = FirstError({&step, &low, &high})) return Fail(slot, RealErrorCode(bad));
  // With no datum below low the lower whisker ends at minX; otherwise it starts at Q1 and the scan
  // lowers it to the smallest datum in [low, Q1]. The upper end is found the same way.
  R lowEnd = Le(low, minX).Holds() ? minX : q1, highEnd = Le(maxX, high).Holds() ? maxX : q3;
  std::vector<R> lower, upper;
  const int x = block[kSgX];
  const u32 n = Size(x);
  for (u32 i = 1; i <= n; ++i) {
    R d;
    if (const u32 e = StatGraphDataGet(x, i, &d)) return Fail(slot, e);
    if (Gt(low, minX).Holds() && Le(low, d).Holds() && Le(d, q1).Holds() && Lt(d, lowEnd).Holds()) lowEnd = d;
    if (Gt(maxX, high).Holds() && Ge(high, d).Holds() && Ge(d, q3).Holds() && Gt(d, highEnd).Holds()) highEnd = d;
    // minX and maxX are not collected, as they already stand in the seven values; only data
    // strictly between them and the fences are outliers.
    if (Lt(minX, d).Holds() && Lt(d, low).Holds()) StatInsertSortedUnique(&lower, d);
    if (Lt(high, d).Holds() && Lt(d, maxX).Holds()) StatInsertSortedUnique(&upper, d);
    if (KeyBreakPoll()) return Fail(slot, kErrBreak);
  }
  // Working list 0 gets seven values; lists 1 and 2 hold the lower and upper outliers in ascending
  // order, and an empty one is deleted by WriteWork.
  const std::vector<R> seven = {minX, lowEnd, q1, v[2], q3, highEnd, maxX};
  if (u32 e = WriteWork(slot, 0, seven)) return Fail(slot, e);
  if (u32 e = WriteWork(slot, 1, lower)) return Fail(slot, e);
  if (u32 e = WriteWork(slot, 2, upper)) return Fail(slot, e);
  return 0;
}

u32 StatNppPrepare(int slot, const i16 *block) {
  // The lists are cleared before the size check, so an empty X list can return kErrDimension
  // without Fail.
  for (int k = 0; k < 3; ++k) StatListDelete(StatGraphWorkList(slot, k));
  if (Size(block[kSgX]) == 0) return kErrDimension;
  // The numbers passed are derived from the slot: slot 2 gives 20 and 21. StatGraphListExtreme
  // later reads working lists 0 and 1 for the X and Y ranges.
  if (const u32 e = ListSortedWorkCopy(block[kSgX], 10 * slot, static_cast<u8>(10 * slot + 1))) return Fail(slot, e);
  return 0;
}

u32 StatNDistPrepare(int slot, const i16 *block, R *xmin, R *xmax, R *ymax) {
  const int x = block[kSgX], f = block[kSgFreq];
  if (const u32 e = DataRange(x, Size(x), xmin, xmax)) return Fail(slot, e);
  Value xv, fv, out[6];
  if (!StatOpenList(x, &xv)) return Fail(slot, kErrMemory);
  if (f != 0 && !StatOpenList(f, &fv)) return Fail(slot, kErrMemory);
  StatOneVarSix(&xv, f != 0 ? &fv : nullptr, out);
  // out[1] and out[4] of StatOneVarSix are taken as the mean and the standard deviation; working
  // list 0 becomes {mean, sd}.
  const R mean = out[1].re, sd = out[4].re;
  if (IsErr(mean)) return Fail(slot, RealErrorCode(&mean));
  if (IsErr(sd)) return Fail(slot, RealErrorCode(&sd));
  if (const u32 e = WriteWork(slot, 0, {mean, sd})) return Fail(slot, e);
  const R c[5] = {mean, sd, Zero(), Zero(), Zero()};
  // ymax is the model's value at x = mean, where the normal curve peaks; ymin is set to 0 by the
  // caller.
  StatGraphEvalModel(kSgNDist, c, &mean, ymax);
  return 0;
}

// The working window: Xmin, Xmax, Ymin, Ymax and whether each pair is set.
struct Window {
  // The bounds in the order Xmin, Xmax, Ymin, Ymax; x and y tell whether any graph has given that
  // pair yet.
  R v[4];
  bool x = false, y = false;
};

// The first call sets the bounds; later ones only widen them. An error value replaces a stored
// bound, so that WriteWindow reports it rather than it being lost in a comparison.
void Merge(Window *w, const R &xmin, const R &xmax, const R *ymin, const R *ymax) {
  if (!w->x) {
    w->v[0] = xmin, w->v[1] = xmax, w->x = true;
  } else {
    if (Lt(xmin, w->v[0]).Holds() || IsErr(xmin)) w->v[0] = xmin;
    if (Gt(xmax, w->v[1]).Holds() || IsErr(xmax)) w->v[1] = xmax;
  }
  // Box plots pass no Y range, so only the X bounds are merged.
  if (!ymin) return;
  if (!w->y) {
    w->v[2] = *ymin, w->v[3] = *ymax, w->y = true;
  } else {
    if (Lt(*ymin, w->v[2]).Holds() || IsErr(*ymin)) w->v[2] = *ymin;
    if (Gt(*ymax, w->v[3]).Holds() || IsErr(*ymax)) w->v[3] = *ymax;
  }
}

// The margins and the write into "VWIN" (and *vwin).
u32 WriteWindow(Window *w, bool yMargin, VwinRecord *vwin) {
  R *v = w->v;
  // A sixth of the X width is added on each side: Xmin 0, Xmax 12 give d = 2 and -2..14.
  const R d = Div(Sub(v[1], v[0]), Int(6));
  v[0] = Sub(v[0], d), v[1] = Add(v[1], d);
  if (yMargin && w->y) {
    // A third of the Y height is added on each side: 0..9 becomes -3..12. Without any graph's Y
    // range, the stored Ymin and Ymax are kept as they are.
    const R e = Div(Sub(v[3], v[2]), Int(3));
    v[2] = Sub(v[2], e), v[3] = Add(v[3], e);
  }
  if (!w->y) {
    if (GmemReadVwinValue(&v[2], kVwinYmin) != 0 || GmemReadVwinValue(&v[3], kVwinYmax) != 0) return kErrMemory;
  }
  for (int i = 0; i < 4; ++i)
    if (IsErr(v[i])) return RealErrorCode(&v[i]);
  for (int i = 0; i < 4; i += 2)
    if (Gt(v[i], v[i + 1]).Holds()) std::swap(v[i], v[i + 1]);
  // Equal bounds are refused: data that are all 5 give d = 0 and Xmin = Xmax = 5, hence kErrRange.
  if (Eq(v[0], v[1]).Holds() || Eq(v[2], v[3]).Holds()) return kErrRange;
  VwinRecord rec;
  if (GmemReadVwin(&rec) != 0) return kErrMemory;
  static const int kFields[4] = {kVwinXmin, kVwinXmax, kVwinYmin, kVwinYmax};
  for (int i = 0; i < 4; ++i) RealFracToDecimal(&v[i], &rec.f[kFields[i]]);
  VwinSetDots(&rec);
  if (const u32 e = VwinCheckValues(&rec)) return e;
  // The stored graph record is deleted before the four values are written, and the window is read
  // back afterwards so that *vwin matches what was stored.
  GmemDeleteGraphRecord();
  for (int i = 0; i < 4; ++i)
    if (GmemWriteVwinValue(&rec.f[kFields[i]], kFields[i]) != 0) return kErrMemory;
  if (GmemReadVwin(&rec) != 0) return kErrMemory;
  *vwin = rec;
  return 0;
}

// Appends empty classes to slot's histogram while its last lower edge lies
// below xmax - width, so that it spans the classes up to xmax.
u32 StatHistExtend(int slot, const R &xmax, const R &width) {
  // Each new edge is base + j width, worked out from the base rather than by repeated adding.
  // Example: base 10, width 5, xmax 30 give last 25 and edges 15, 20, 25 appended with counts of
  // 0.
  const R last = Sub(xmax, width);
  const u32 edges = StatGraphWorkList(slot, 0), counts = StatGraphWorkList(slot, 1);
  u32 n = 0;
  StatListSize(edges, &n);
  R edge;
  if (StatListGetReal(edges, n, &edge) != 0) return Fail(slot, kErrMemory);
  const R base = edge;
  for (i16 j = 1; Lt(edge, last).Holds() && n < 2 * kMaxClasses; ++j) {
    edge = Add(base, Mul(Int(j), width));
    const R zero = Zero();
    ++n;
    if (StatListSetValue(edges, n, &edge) != 0 || StatListSetValue(counts, n, &zero) != 0)
      return Fail(slot, kErrMemory);
  }
  return 0;
}

// cond holds blocks of seven words: block 0 is the regression overlay and blocks 1 to 3 the
// StatGraphs, at 7 s. The window is automatic when the setup item is 0.
u32 ComputeAll(u32 quiet, i16 cond[35], VwinRecord *vwin, i32 *cancel) {
  const bool autoWin = SetupGetItem(kSetupStatWind) == 0;
  // Checks first, so that a refused graph changes nothing.
  for (int s = 1; s <= 3; ++s) {
    // Every drawn block is checked before any working list is touched.
    const i16 *b = cond + 7 * s;
    if (b[kSgDraw] != 1) continue;
    if (const u32 e = StatGraphCheckLists(b[kSgType], b[kSgX], b[kSgY], b[kSgFreq])) return e;
  }
  Window win;
  bool yMargin = false;
  int histSlots[3];
  int histCount = 0;
  R histStart[3], histWidth[3];
  for (int s = 1; s <= 3; ++s) {
    const i16 *b = cond + 7 * s;
    if (b[kSgDraw] != 1) continue;
    // The preparation works on a copy: the stored block keeps its words.
    i16 block[7];
    // Clearing the frequency word for Sin and Logistic touches only this copy.
    std::memcpy(block, b, sizeof block);
    const int type = block[kSgType];
    // Any drawn graph other than a box plot turns on the Y margin.
    if (type != kSgBox && type != kSgBoxOut) yMargin = true;
    R xmin, xmax, ymin, ymax;
    if (type == kSgScatter || type == kSgXyLine || (type >= kStatLinear && type <= kStatLogistic)) {
      if (type == kStatSin || type == kStatLogistic) block[kSgFreq] = 0;
      u32 n;
      // Regressions are fitted first and scanned over the whole X list; scatter and xy-line plots
      // clear their working lists and use the pair count.
      if (type >= kStatLinear) {
        if (const u32 e = StatGraphRegression(s, block)) return e;
        n = Size(block[kSgX]);
      } else {
        for (int k = 0; k < 3; ++k) StatListDelete(StatGraphWorkList(s, k));
        n = StatGraphPairCount(block);
      }
      if (const u32 e = DataRange(block[kSgX], n, &xmin, &xmax)) return e;
      if (const u32 e = DataRange(block[kSgY], n, &ymin, &ymax)) return e;
      Merge(&win, xmin, xmax, &ymin, &ymax);
    } else if (type == kSgNpp) {
      if (const u32 e = StatNppPrepare(s, block)) return e;
      if (StatGraphListExtreme(s, 0, &xmin, &xmax) != 0 || StatGraphListExtreme(s, 1, &ymin, &ymax) != 0)
        return Fail(s, kErrMemory);
      Merge(&win, xmin, xmax, &ymin, &ymax);
    } else if (type == kSgBox || type == kSgBoxOut) {
      if (const u32 e = type == kSgBox ? StatBoxPrepare(s, block) : StatBoxOutlierPrepare(s, block)) return e;
      if (StatGraphListExtreme(s, 0, &xmin, &xmax) != 0) return Fail(s, kErrMemory);
      Merge(&win, xmin, xmax, nullptr, nullptr);
    } else if (type == kSgNDist) {
      if (const u32 e = StatNDistPrepare(s, block, &xmin, &xmax, &ymax)) return e;
      ymin = Zero();
      Merge(&win, xmin, xmax, &ymin, &ymax);
    } else if (type == kSgHist || type == kSgBroken) {
      R start, width;
      // With a manual window the stored Start and Width are used; if they cannot be read, Start is
      // the current Xmin and Width 1.
      if (autoWin) {
        if (const u32 e = StatHistAutoParams(block, &start, &width)) return e;
      } else if (StatReadHistParams(&start, &width) != 0) {
        if (GmemReadVwinValue(&start, kVwinXmin) != 0) return kErrMemory;
        width = One();
      }
      histSlots[histCount] = s;
      histStart[histCount] = start;
      histWidth[histCount++] = width;
    }
  }
  if (histCount > 0) {
    // All histograms share the smallest Start and the largest Width: starts 0 and 5 with widths 2
    // and 3 give start 0, width 3.
    R start = histStart[0], width = histWidth[0];
    for (int i = 1; i < histCount; ++i) {
      if (Lt(histStart[i], start).Holds()) start = histStart[i];
      if (Gt(histWidth[i], width).Holds()) width = histWidth[i];
    }
    // The shared values are stored before the pop-up, which may change and store them again.
    if (const i32 e = StatWriteHistParams(&start, &width)) return static_cast<u32>(e);
    if (quiet == 0) {
      const i32 r = StatHistParamsPopup(&start, &width);
      // Leaving the pop-up reports a cancel of -2 and no error, and no histogram is built.
      if (r != 0) {
        *cancel = -2;
        return 0;
      }
    }
    R histXmax;
    for (int i = 0; i < histCount; ++i) {
      const int s = histSlots[i];
      const i16 *block = cond + 7 * s;
      // Built from the stored block with the shared Start and Width; the automatic window then
      // spans Start to the last edge plus Width, and in Y from the lower of 0 and the smallest
      // count up to the largest count.
      if (const u32 e = StatHistBuild(s, block, &start, &width)) return e;
      if (!autoWin) continue;
      R lastEdge, cmin, cmax;
      const u32 n = StatGraphWorkSize(s, 0);
      if (StatListGetReal(StatGraphWorkList(s, 0), n, &lastEdge) != 0) return Fail(s, kErrMemory);
      if (StatGraphListExtreme(s, 1, &cmin, &cmax) != 0) return Fail(s, kErrMemory);
      const R xmax = Add(lastEdge, width);
      const R ymin = Lt(cmin, Zero()).Holds() ? cmin : Zero();
      Merge(&win, start, xmax, &ymin, &cmax);
      if (i == 0 || Gt(xmax, histXmax).Holds()) histXmax = xmax;
    }
    if (autoWin) {
      // Every histogram spans the same classes: empty ones are appended.
      for (int i = 0; i < histCount; ++i)
        if (const u32 e = StatHistExtend(histSlots[i], histXmax, width)) return e;
    }
  }
  // A drawn regression overlay (block 0) is fitted again after the others.
  if (cond[0] == 1 && cond[1] >= kStatLinear && cond[1] <= kStatLogistic) {
    // The overlay is checked here rather than in the first loop, with the same frequency rule for
    // Sin and Logistic.
    i16 block[7];
    std::memcpy(block, cond, sizeof block);
    if (block[kSgType] == kStatSin || block[kSgType] == kStatLogistic) block[kSgFreq] = 0;
    if (const u32 e = StatGraphCheckLists(block[kSgType], block[kSgX], block[kSgY], block[kSgFreq])) return e;
    if (const u32 e = StatGraphRegression(0, block)) return e;
  }
  // A manual window, or no graph that gave an X range, leaves the stored window as it is and
  // returns it in *vwin.
  if (!autoWin || !win.x) {
    if (GmemReadVwin(vwin) != 0) return kErrMemory;
    return 0;
  }
  return WriteWindow(&win, yMargin, vwin);
}

}  // namespace

// Start is the Intg of the smallest datum and Width (max - Start) / 9 rounded up. Example: data
// 3.7..20 give Start 3 and 17/9 = 1.888..., scaled to 1888.8..., rounded up to 1889, so Width
// 1.889.
u32 StatHistAutoParams(const i16 block[7], BcdReal *start, BcdReal *width) {
  R lo, hi;
  if (const u32 e = DataRange(block[kSgX], Size(block[kSgX]), &lo, &hi)) return e;
  R s;
  RealIntg(&lo, &s);
  R w = Div(Sub(hi, s), Int(9));
  if (IsErr(w)) return RealErrorCode(&w);
  // Rounded up at the fourth significant digit, so that nine classes always
  // reach the largest datum: the digits shifted into 1000..9999.x, the
  // ceiling taken, shifted back (decimal shifts are exact).
  R rounded = w;
  // Only a positive width is rounded; data that are all the same integer give a width of 0, which
  // becomes 1.
  if (Gt(w, Zero()).Holds()) {
    // k counts the decimal shifts, so that RealScale10 undoes them: 1.888... needs three
    // multiplications by 10, giving k = -3.
    int k = 0;
    R t = w;
    while (Ge(t, Int(10000)).Holds()) t = Div(t, Int(10)), ++k;
    while (Lt(t, Int(1000)).Holds()) t = Mul(t, Int(10)), --k;
    R down, neg = Neg(t);
    RealIntg(&neg, &down);
    const R up = Neg(down);
    RealScale10(&up, &rounded, k);
  }
  if (Eq(rounded, Zero()).Holds()) rounded = One();
  *start = s;
  *width = rounded;
  return 0;
}

u32 StatHistBuild(int slot, const i16 block[7], const BcdReal *startp, const BcdReal *widthp) {
  const R start = *startp, width = *widthp;
  const int x = block[kSgX], f = block[kSgFreq];
  const u32 n = Size(x);
  if (n == 0 || (f != 0 && Size(f) != n)) return Fail(slot, kErrDimension);
  R lo, hi;
  if (const u32 e = DataRange(x, n, &lo, &hi)) return Fail(slot, e);
  // The lower edges Start + i Width up to the first one not below maxX.
  std::vector<R> edges{start};
  while (Lt(edges.back(), hi).Holds()) {
    // More than 126 lower edges are refused with kErrMa.
    if (edges.size() >= kMaxClasses) return Fail(slot, kErrMa);
    const R next = Add(start, Mul(Int(static_cast<i16>(edges.size())), width));
    if (IsErr(next)) return Fail(slot, RealErrorCode(&next));
    // Each edge must exceed the one before it, so a zero or negative width, or one too small to
    // change the sum, gives kErrMa rather than an endless loop.
    if (Gt(next, edges.back()).FailsOrError()) return Fail(slot, kErrMa);
    edges.push_back(next);
  }
  std::vector<R> counts(edges.size(), Zero());
  const R top = Add(edges.back(), width);
  for (u32 i = 1; i <= n; ++i) {
    R d, w = One();
    if (const u32 e = StatGraphDataGet(x, i, &d)) return Fail(slot, e);
    if (f != 0)
      if (const u32 e = StatGraphDataGet(f, i, &w)) return Fail(slot, e);
    // Data below Start, or at or above top (the last edge plus Width), are left out of every
    // class.
    if (Lt(d, start).Holds() || Lt(d, top).FailsOrError()) continue;
    // The class whose edges hold d: the last edge not above it.
    size_t a = 0, b = edges.size();
    // Binary search keeping edges[a] <= d < edges[b]. Example: edges 0, 3, 6 and d = 4 give m = 1
    // (a = 1), then m = 2 (b = 2), so class 1.
    while (b - a > 1) {
      const size_t m = (a + b) / 2;
      if (Le(edges[m], d).Holds()) a = m;
      else b = m;
    }
    // Each datum adds its frequency, or 1 without a frequency list.
    counts[a] = Add(counts[a], w);
    if (KeyBreakPoll()) return Fail(slot, kErrBreak);
  }
  // Working list 0 holds the lower edges and list 1 the counts; list 2 is removed.
  if (u32 e = WriteWork(slot, 0, edges)) return Fail(slot, e);
  if (u32 e = WriteWork(slot, 1, counts)) return Fail(slot, e);
  StatListDelete(StatGraphWorkList(slot, 2));
  return 0;
}

namespace {

// The number is formatted, stripped of leading spaces and put after its label, in a 19-wide field
// from column 3, shown reversed when selected.
void PopupLine(int row, const char *label, const R &v, bool selected) {
  char text[kNumTextSize + 8];
  char num[kNumTextSize];
  Value val{};
  val.re = v;
  NumFormatCell10(&val, num);
  const char *p = num;
  while (*p == ' ') ++p;
  std::snprintf(text, sizeof text, "%s%s", label, p);
  TextLocate(3, row);
  if (selected) TextPrintFieldRev(text, 19);
  else TextPrintField(text, 19);
}

// Edits line 0 (Start) or 1 (Width) in place; an entered number replaces the
// value and both values are written. 1 accepted, 0 left without a number, -1
// the write failed (its error box shown; the line is to be edited again).
int StatHistParamsEdit(int line, u32 typed, u32 *key, BcdReal *start, BcdReal *width) {
  R v = line == 0 ? *start : *width;
  const i32 r = EditReadNumber(typed, key, line == 0 ? 4 : 5, &v, line == 0 ? "Start:" : "Width:");
  if (r != 0) return 0;
  // Both values are written together, the one not edited taken as it stands; on a failed write
  // *start and *width keep their old values.
  R s = line == 0 ? v : *start, w = line == 0 ? *width : v;
  if (const i32 e = StatWriteHistParams(&s, &w)) {
    ErrBox(ErrCodeOf(e));
    return -1;
  }
  *start = s;
  *width = w;
  return 1;
}

}  // namespace

// 0 after EXE, -2 after EXIT, -1 after QUIT. A typed character edits the selected line, starting
// with that character; Right edits its current value and X,θ,T types an X.
i32 StatHistParamsPopup(BcdReal *start, BcdReal *width) {
  PopupOpen(5);
  int line = 0;  // 0 Start, 1 Width
  i32 result = 0;
  bool again = false;  // edit the selected line again (after a refused value)
  for (;;) {
    TextLocate(3, 2);
    TextPrintField("Histogram Setting", 19);
    TextLocate(3, 3);
    TextPrintField("", 19);
    PopupLine(4, "Start:", *start, line == 0);
    PopupLine(5, "Width:", *width, line == 1);
    TextLocate(3, 6);
    TextPrintField("   Draw:[EXE]", 19);
    u32 key = 0;
    u32 typed = 0;
    if (again) {
      again = false;
    } else {
      typed = KeyGetKey(&key) != 0 ? 1 : 0;
      if (!typed) {
        if (key == kKeyUp || key == kKeyDown) {
          line = key == kKeyUp ? 0 : 1;
          continue;
        }
        if (key == kKeyExe) break;
        if (key == kKeyExit || key == kKeyQuit) {
          result = key == kKeyExit ? -2 : -1;
          break;
        }
        if (key != kKeyRight && key != kKeyXThetaT) continue;
        if (key == kKeyXThetaT) typed = 1, key = 'X';
      }
    }
    const int r = StatHistParamsEdit(line, typed, &key, start, width);
    // A refused value is edited again on the next pass without reading a key; an accepted Start
    // moves the selection to Width.
    if (r < 0) again = true;
    else if (r > 0 && line == 0) line = 1;
  }
  PopupClose(5);
  return result;
}

u32 StatGraphComputeAll(u32 quiet, i16 cond[35], VwinRecord *vwin, i32 *cancel) {
  *cancel = 0;
  u32 busy = 0;
  LcdBusySave(&busy);
  LcdShowBusyIndicator();
  // Armed here so that the KeyBreakPoll calls in the preparation loops can stop it with kErrBreak.
  KeyBreakArm();
  // The graphs are fitted and drawn in radians, and the unit stays, so that
  // the curve, the trace and the estimates agree.
  SetupSetItem(kSetupAngle, 1);
  const u32 e = ComputeAll(quiet, cond, vwin, cancel);
  LcdBusyRestore(&busy);
  // In quiet mode errors are only returned: the result lists stay and no box is shown. A cancel
  // returns 0, so it shows no box either.
  if (e != 0 && quiet == 0) {
    StatClearResultLists();
    ErrBox(ErrCodeOf(e));
  }
  return e;
}
