// Trace over the drawn StatGraphs: a pointer that walks the data points,
// histogram classes and box-plot values of a data graph, or steps column by
// column along a curve; UP and DOWN change the graph, and the point's values
// are shown on the bottom line and stored in X, Y (F for a class count).
#include <vector>

#include "apps/stat/stat_calc.h"
#include "apps/stat/stat_cond.h"
#include "apps/stat/stat_data.h"
#include "apps/stat/stat_error.h"
#include "apps/stat/stat_screen_result.h"
#include "apps/stat/statgraph.h"
#include "eval/run_state.h"
#include "graph/app/graph_temp.h"
#include "graph/engine/graph_draw.h"
#include "graph/screen/graph_cursor.h"
#include "graph/screen/graph_screen.h"
#include "graph/screen/vwin_screen.h"
#include "kernel/task.h"
#include "memory/item_array.h"
#include "number/real_value.h"
#include "number/value.h"
#include "ui/errbox.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/setup.h"

using namespace realvalue;

namespace {

bool IsCurve(int type) { return type == kSgNDist || (type >= kStatLinear && type <= kStatLogistic); }

bool Drawn(const i16 *cond, int slot) {
  const i16 *b = cond + 7 * slot;
  if (b[kSgDraw] != 1) return false;
  return slot != 0 || (b[kSgType] >= kStatLinear && b[kSgType] <= kStatLogistic);
}

// One point of a data graph: where the pointer stands, the value shown as
// x (a class's lower edge) and its label.
struct Point {
  R x, y, shownX;
  const char *label;
};

// The walk over a box plot: minX, the lower outliers and whisker end, the
// quartiles and median, the upper whisker end and outliers, maxX.
u32 BoxPoints(int slot, int type, std::vector<Point> *out) {
  static const char *const kLabels[5] = {"minX=", "Q1   =", "Med  =", "Q3   =", "maxX ="};
  const char *other = "X     =";
  if (type == kSgBox) {
    for (u32 i = 1; i <= 5; ++i) {
      Point p{};
      if (StatGraphWorkGet(slot, 0, i, &p.x)) return kErrMemory;
      p.label = kLabels[i - 1];
      out->push_back(p);
    }
    return 0;
  }
  R v[7];
  for (u32 i = 0; i < 7; ++i)
    if (StatGraphWorkGet(slot, 0, i + 1, &v[i])) return kErrMemory;
  const bool lower = StatBoxHasOutliers(v, 0), upper = StatBoxHasOutliers(v, 1);
  auto add = [out](const R &x, const char *label) {
    Point p{};
    p.x = x;
    p.label = label;
    out->push_back(p);
  };
  add(v[0], kLabels[0]);
  if (lower) {
    for (u32 i = 1; i <= StatGraphWorkSize(slot, 1); ++i) {
      R x;
      if (StatGraphWorkGet(slot, 1, i, &x)) return kErrMemory;
      add(x, other);
    }
    add(v[1], other);
  }
  add(v[2], kLabels[1]);
  add(v[3], kLabels[2]);
  add(v[4], kLabels[3]);
  if (upper) {
    add(v[5], other);
    for (u32 i = 1; i <= StatGraphWorkSize(slot, 2); ++i) {
      R x;
      if (StatGraphWorkGet(slot, 2, i, &x)) return kErrMemory;
      add(x, other);
    }
  }
  add(v[6], kLabels[4]);
  return 0;
}

// Every point of a data graph.
u32 DataPoints(int slot, const i16 *block, const GraphContext *ctx, std::vector<Point> *out) {
  out->clear();
  const int type = block[kSgType];
  if (type == kSgBox || type == kSgBoxOut) {
    if (const u32 e = BoxPoints(slot, type, out)) return e;
    R y;
    StatGraphBoxY(slot, ctx, &y);
    for (Point &p : *out) p.y = y, p.shownX = p.x;
    return 0;
  }
  if (type == kSgScatter || type == kSgXyLine) {
    const u32 n = StatGraphPairCount(block);
    for (u32 i = 1; i <= n; ++i) {
      Point p{};
      if (StatListGetReal(static_cast<u32>(block[kSgX]), i, &p.x) || StatListGetReal(static_cast<u32>(block[kSgY]), i, &p.y))
        return kErrMemory;
      p.shownX = p.x;
      out->push_back(p);
    }
    return 0;
  }
  R start, width = Zero();
  const bool classes = type == kSgHist || type == kSgBroken;
  if (classes && StatReadHistParams(&start, &width) != 0) return kErrMemory;
  const u32 n = StatGraphWorkSize(slot, 0);
  for (u32 i = 1; i <= n; ++i) {
    Point p{};
    if (StatGraphWorkGet(slot, 0, i, &p.shownX) || StatGraphWorkGet(slot, 1, i, &p.y)) return kErrMemory;
    p.x = classes ? Add(p.shownX, Div(width, Two())) : p.shownX;
    out->push_back(p);
  }
  return 0;
}

// How far a point's shown x (a class's lower edge) lies from x.
R StatTraceDistance(const Point &p, const R &x) { return Abs(Sub(x, p.shownX)); }

// The position (from 1) of the point whose shown x is nearest to x.
u32 StatTraceNearest(const std::vector<Point> &pts, const R &x) {
  u32 best = 1;
  R bestD;
  for (u32 i = 0; i < pts.size(); ++i) {
    const R d = StatTraceDistance(pts[i], x);
    if (i == 0 || Lt(d, bestD).Holds()) best = i + 1, bestD = d;
    if (Eq(d, Zero()).Holds()) break;
  }
  return best;
}

void Prepare(GraphContext *ctx) { GraphPrepareScreen(ctx); }

// A class's read-out: its lower edge as X and its count as F.
void StatTraceShowHist(const Point &p) {
  GraphStoreVar('X', &p.shownX);
  GraphStoreVar('F', &p.y);
  GraphShowValue(1, 8, "X=", &p.shownX, false, 16);
  GraphShowValue(17, 8, "f=", &p.y, false, 16);
}

// A box plot's read-out: the point's label and its x.
void StatTraceShowBox(const Point &p) {
  GraphStoreVar('X', &p.x);
  GraphShowValue(1, 8, p.label, &p.x, true, 26);
}

void StatTraceShowValues(int slot, int type, const Point &p, GraphContext *ctx) {
  Prepare(ctx);
  StatGraphDrawTitle(slot);
  if (SetupGetItem(kSetupCoord) != 0) return;
  if (type == kSgHist || type == kSgBroken) {
    StatTraceShowHist(p);
  } else if (type == kSgBox || type == kSgBoxOut) {
    StatTraceShowBox(p);
  } else {
    GraphStoreVar('X', &p.x);
    GraphStoreVar('Y', &p.y);
    GraphShowTwoValues(&p.x, &p.y);
  }
}

// The point the pointer stands on: a curve's (c its coefficients) at x, a
// data graph's at the position; the pointer hidden when it is off the screen.
void StatTracePoint(const R *c, int type, const u32 *position, const R *x, const std::vector<Point> &pts,
                    const GraphContext *ctx, Point *p, GraphPointer *ptr) {
  if (c != nullptr) {
    p->x = *x;
    p->label = nullptr;
    StatGraphEvalModel(type, c, x, &p->y);
    p->shownX = p->x;
  } else {
    *p = pts[*position - 1];
  }
  const bool on = (GraphXToColumn(&p->x, &ptr->col, &ctx->view, ctx->runFlags) |
                   GraphYToRow(&p->y, &ptr->row, &ctx->view)) == 0;
  ptr->hidden = on ? 0 : 1;
}

// The pointer loop on one graph: -24 previous graph, -25 next, else the
// trace's result.
i32 StatTraceLoop(int slot, const i16 *block, GraphContext *ctx, u32 *position, R *x, const std::vector<Point> &pts) {
  const int type = block[kSgType];
  const bool curve = IsCurve(type);
  R c[5];
  if (curve && StatGraphReadCoefs(slot, type, c) != 0) {
    ErrBox(kErrMemory);
    return kStatResultStay;
  }
  for (;;) {
    Point p{};
    GraphPointer ptr{};
    StatTracePoint(curve ? c : nullptr, type, position, x, pts, ctx, &p, &ptr);
    StatTraceShowValues(slot, type, p, ctx);
    u32 typed = 0;
    const u32 key = GraphCursorKey(&ptr, kCursorPointer, &typed);
    switch (key) {
      case kKeyExit: case 30210: return kStatResultStay;
      case kKeyExe:
        if (EvalScreenOfACalculation()) return -12;
        break;
      case kKeyAc: return kKeyGraphAc;
      case kKeyUp: return kStatResultPrevious;
      case kKeyDown: return kStatResultNext;
      case kKeyQuit: return kStatResultQuit;
      case kKeyLeft: case kKeyRight: {
        const i32 step = key == kKeyLeft ? -1 : 1;
        if (curve) {
          // Off the screen the pointer still steps one column from where x is.
          i32 col = 0;
          GraphXToColumnWide(x, &col, &ctx->view, ctx->runFlags);
          col += step;
          if (col < 1) col = 1;
          if (col > kGraphLastColumn) col = kGraphLastColumn;
          GraphColumnToX(x, col, &ctx->view, ctx->runFlags);
        } else {
          const i64 next = static_cast<i64>(*position) + step;
          if (next >= 1 && next <= static_cast<i64>(pts.size())) *position = static_cast<u32>(next);
          *x = pts[*position - 1].shownX;
        }
        break;
      }
      default:
        if (const i32 r = StatGraphPointerKey(key)) return r;
        break;
    }
  }
}

}  // namespace

i32 StatGraphPointerKey(u32 key) {
  switch (key) {
    case kKeyVWindow: return GraphOpenVwinScreen(0) == 1 ? kStatResultChanged : 0;
    case kKeySetup: return GraphRunSetup() != 0 ? kStatResultChanged : 0;
    case kKeyGraphTable: return kStatResultGraph;
    default: return key == 0 || (key >= 30000 && key < 30200) ? 0 : static_cast<i32>(key);
  }
}

i32 StatGraphTrace(const i16 cond[35], GraphContext *ctx) {
  int slot = -1;
  for (int s = 0; s <= 3 && slot < 0; ++s)
    if (Drawn(cond, s)) slot = s;
  // Nothing to walk over: the trace ends at once.
  if (slot < 0) return kStatResultStay;
  FkeyRestoreLevelRoot();
  GraphTraceBeginHook();
  R x;
  u32 position = 1;
  // The points stay in static storage, filled afresh for each graph: MENU
  // may leave the trace at its key wait without unwinding this frame.
  static std::vector<Point> g_points;
  std::vector<Point> &pts = g_points;
  pts.clear();
  bool first = true;
  i32 r = kStatResultStay;
  for (;;) {
    const i16 *block = cond + 7 * slot;
    const int type = block[kSgType];
    if (IsCurve(type)) {
      R lo, hi;
      if (GmemReadVwinValue(&lo, kVwinXmin) != 0 || GmemReadVwinValue(&hi, kVwinXmax) != 0) {
        ErrBox(kErrMemory);
        r = kStatResultQuit;
        break;
      }
      if (first) GraphColumnToX(&x, 64, &ctx->view, 0);
      if (Lt(x, lo).Holds()) x = lo;
      if (Gt(x, hi).Holds()) x = hi;
    } else {
      if (const u32 e = DataPoints(slot, block, ctx, &pts)) {
        ErrBox(ErrCodeOf(e));
        r = kStatResultQuit;
        break;
      }
      if (pts.empty()) {
        r = kStatResultStay;
        break;
      }
      if (first) x = pts[0].shownX;
      position = StatTraceNearest(pts, x);
    }
    first = false;
    r = StatTraceLoop(slot, block, ctx, &position, &x, pts);
    if (r != kStatResultPrevious && r != kStatResultNext) break;
    const int step = r == kStatResultPrevious ? -1 : 1;
    int next = slot;
    bool wrapped = false;
    for (int i = 1; i <= 4; ++i) {
      const int s = slot + step * i;
      if (s < 0 || s > 3) wrapped = true;
      if (Drawn(cond, (s % 4 + 4) % 4)) {
        next = (s % 4 + 4) % 4;
        break;
      }
    }
    // Past the last drawn slot (or before the first) come the graph
    // functions drawn over the StatGraphs.
    if (wrapped && cond[kStatFuncBlockFlag] == 1) {
      R lo, hi;
      if (GmemReadVwinValue(&lo, kVwinXmin) == 0 && GmemReadVwinValue(&hi, kVwinXmax) == 0) {
        if (Lt(x, lo).Holds()) x = lo;
        if (Gt(x, hi).Holds()) x = hi;
      }
      r = TraceTempGraphs(ctx, step < 0 ? kKeyUp : kKeyDown, &x);
      if (r != kGraphTempPrevious && r != kGraphTempNext) break;
      // Back from the functions: the first drawn slot going down, the last
      // going up.
      next = -1;
      for (int i = 0; i <= 3; ++i) {
        const int s = r == kGraphTempNext ? i : 3 - i;
        if (Drawn(cond, s)) {
          next = s;
          break;
        }
      }
      if (next < 0) break;
    }
    slot = next;
  }
  GraphTraceEndHook();
  GraphPrepareScreen(ctx);
  return r;
}
