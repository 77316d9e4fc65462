// The result graphs of the TEST and DIST commands: each sets up the graph of
// its statistic's distribution (density, degrees of freedom, shaded bounds)
// from the results, or the cell means of the two-way ANOVA, and shows it.
#include <algorithm>
#include <vector>

#include "apps/stat/dist_graph.h"
#include "apps/stat/stat_anova.h"
#include "apps/stat/stat_cmd.h"
#include "apps/stat/stat_data.h"
#include "apps/stat/stat_fcrit.h"
#include "graph/screen/graph_screen.h"
#include "kernel/keyqueue.h"
#include "number/real_value.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/lcd.h"

using namespace realvalue;

namespace {

// Shows the error for code e and makes the caller leave the graph with kGraphExitExit.
i32 SetUpFailed(u32 e) {
  ErrBox(ErrCodeOf(e));
  return kGraphExitExit;
}

// The statistic's shaded bounds by the condition: "<" left of it, ">"
// right of it, "not equal" both tails beyond -|s| and |s|.
u32 ShadeOf(i32 cond, const R &s, R bounds[2]) {
  // E.g. s = -1.5 shades below -1.5 and above 1.5.
  if (cond == 0) {
    bounds[0] = Neg(Abs(s)), bounds[1] = Abs(s);
    return kDistShadeTails;
  }
  bounds[0] = bounds[1] = s;
  // Any condition other than 0 and 1 shades to the right.
  return cond == 1 ? kDistShadeLeft : kDistShadeRight;
}

// The 2-sample F test: both bounds at F for one tail; for two tails the
// critical pair of the p-value, the one on F's side replaced by F itself.
i32 StatGraphTwoSampleF(const StatResultBlock *b, u32 view, DistGraph *g) {
  // F is result 2 and p is result 3; the two sample sizes are the last two results.
  const R f = b->value[1], p = b->value[2];
  const R n1 = b->value[b->count - 2], n2 = b->value[b->count - 1];
  const R limit = Num("1e13");
  // A size not below 1e13, or a comparison that fails or errors, shows an error and returns
  // kGraphExitShown.
  if (Lt(n1, limit).FailsOrError() || Lt(n2, limit).FailsOrError()) {
    ErrBox(kErrMa);
    return kGraphExitShown;
  }
  // A redraw keeps the set-up already in g and skips the critical-value search.
  if (view == kStatGraphRedraw) return DistGraphRedraw(g);
  R bounds[2] = {f, f};
  u32 shade = b->cond == 1 ? kDistShadeLeft : kDistShadeRight;
  if (b->cond == 0) {
    shade = kDistShadeTails;
    const R one = One();
    // With F exactly 1 and equal sizes, both bounds stay at F.
    if (!(Eq(f, one).Holds() && Eq(n1, n2).Holds())) {
      R pair[2];
      u32 e = 0;
      {
        u32 slot = 0;
        // The busy indicator is shown only around StatFCritPair, and its previous state is
        // restored afterward.
        LcdBusySave(&slot);
        LcdShowBusyIndicator();
        KeyBreakArm();
        e = StatFCritPair(&n1, &n2, &p, pair);
        LcdBusyRestore(&slot);
      }
      if (e != 0) {
        ErrBox(ErrCodeOf(e));
        return kGraphExitShown;
      }
      bounds[0] = pair[0], bounds[1] = pair[1];
      // Replaces the critical bound on F's side with F: F below 1 moves the lower bound, F above 1
      // the upper.
      if (Lt(f, one).Holds() && Gt(bounds[1], f).Holds()) bounds[0] = f;
      if (Gt(f, one).Holds() && Lt(bounds[0], f).Holds()) bounds[1] = f;
      // F exactly 1 with unequal sizes picks the side by comparing n1 and n2.
      if (Eq(f, one).Holds()) {
        if (Lt(n1, n2).Holds()) bounds[1] = f;
        if (Gt(n1, n2).Holds()) bounds[0] = f;
      }
    }
  }
  // Sizes 10 and 12 give degrees of freedom 9 and 11.
  const R args[3] = {Sub(n1, One()), Sub(n2, One()), Zero()};
  if (u32 e = StatGraphSetEntry(g, kDistGraphTwoF, shade, bounds, args, &p)) return SetUpFailed(e);
  return DistGraphShow(g);
}

// The distinct values of a list, ascending, into a statistics work list.
u32 LevelsInto(u32 from, u32 to) {
  u32 n = 0;
  // Any read error returns before the target list is touched.
  if (u32 e = StatListSize(from, &n)) return e;
  std::vector<R> v;
  for (u32 i = 1; i <= n; ++i) {
    R x;
    if (u32 e = StatListGetReal(from, i, &x)) return e;
    v.push_back(x);
  }
  // Sorting with Lt makes equal values adjacent, so unique with Eq keeps one of each: 3,1,3,2
  // becomes 1,2,3.
  std::sort(v.begin(), v.end(), [](const R &a, const R &b) { return Lt(a, b).Holds(); });
  v.erase(std::unique(v.begin(), v.end(), [](const R &a, const R &b) { return Eq(a, b).Holds(); }), v.end());
  // The old target list is deleted first, then recreated with exactly the distinct count.
  StatListDelete(to);
  if (u32 e = StatListCreate(to, static_cast<u32>(v.size()))) return e;
  for (u32 i = 0; i < v.size(); ++i)
    if (u32 e = StatListSetValue(to, i + 1, &v[i])) return e;
  return 0;
}

}  // namespace

// TEST commands shade from the result's condition and pass the p-value. The PD commands take their
// arguments from ap and draw with no shading and no p. Unlisted codes return kGraphExitNothing.
i32 StatResultGraph(u32 view, u32 code, const StatResultBlock *b, const StatAp *ap) {
  DistGraph *g = DistGraphCurrent();
  const R zero = Zero();
  R args[3] = {zero, zero, zero};
  R bounds[2] = {zero, zero};
  u32 id = 0;
  u32 shade = kDistShadeNone;
  const R *p = nullptr;
  switch (code) {
    case kStatCmdOneSampleZTest:
    case kStatCmdTwoSampleZTest:
    case kStatCmdOnePropZTest:
    case kStatCmdTwoPropZTest:
    case kStatCmdOneSampleTTest:
    case kStatCmdTwoSampleTTest: {
      static const u32 kId[6] = {kDistGraphOneZ, kDistGraphTwoZ, kDistGraphOnePropZ, kDistGraphTwoPropZ,
                                 kDistGraphOneT, kDistGraphTwoT};
      // Indexing by offset requires the six command codes to be consecutive, in the order of kId.
      id = kId[code - kStatCmdOneSampleZTest];
      // Result 2 is the statistic and result 3 its p-value.
      shade = ShadeOf(b->cond, b->value[1], bounds);
      p = &b->value[2];
      if (code == kStatCmdOneSampleTTest) args[0] = Sub(b->value[b->count - 1], One());  // n - 1
      if (code == kStatCmdTwoSampleTTest) args[0] = b->value[3];                          // df
      break;
    }
    case kStatCmdChiSquareTest:
      id = kDistGraphChi;
      shade = kDistShadeRight;
      // The chi-square statistic is result 1 and is always shaded to the right, with p in result 2
      // and df in result 3.
      bounds[0] = bounds[1] = b->value[0];
      p = &b->value[1];
      args[0] = b->value[2];
      break;
    case kStatCmdTwoSampleFTest: return StatGraphTwoSampleF(b, view, g);
    case kStatCmdNormPd:
      id = kDistGraphNormPd;
      args[0] = ap->sigma1, args[1] = ap->mu;
      break;
    case kStatCmdTPd:
      id = kDistGraphTPd;
      args[0] = ap->df;
      break;
    case kStatCmdChiPd:
      id = kDistGraphChiPd;
      args[0] = ap->df;
      break;
    case kStatCmdFPd:
      id = kDistGraphFPd;
      args[0] = ap->ndf, args[1] = ap->ddf;
      break;
    default: return kGraphExitNothing;
  }
  // A redraw reuses g's set-up; otherwise the entry is rebuilt and then shown.
  if (view == kStatGraphRedraw) return DistGraphRedraw(g);
  if (u32 e = StatGraphSetEntry(g, id, shade, bounds, args, p)) return SetUpFailed(e);
  return DistGraphShow(g);
}

i32 StatGraphAnova(u32 view, StatAnova2Rec *two) {
  DistGraph *g = DistGraphCurrent();
  if (view == kStatGraphRedraw) return DistGraphRedraw(g);
  u32 slot = 0;
  LcdBusySave(&slot);
  LcdShowBusyIndicator();
  KeyBreakArm();
  // Each step runs only if the one before returned 0; the busy indicator is restored before any
  // error is shown.
  u32 e = StatAnovaCellMeans(0, two);
  if (e == 0) e = LevelsInto(two->factorAList, kDistAnovaLevelsA);
  if (e == 0) e = LevelsInto(two->factorBList, kDistAnovaLevelsB);
  LcdBusyRestore(&slot);
  if (e != 0) return SetUpFailed(e);
  // The ANOVA graph uses no shading, bounds, arguments or p-value.
  StatGraphSetEntry(g, kDistGraphAnova, kDistShadeNone, nullptr, nullptr, nullptr);
  return DistGraphShow(g);
}
