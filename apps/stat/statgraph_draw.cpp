// StatGraph drawing: one routine per graph type over the working lists and
// the data lists, the clipped primitives that let boxes, whiskers and bars
// reach past the screen's edges, and the curve of a fitted model drawn
// column by column without a gap where it leaves the screen.
#include <algorithm>
#include <cstring>

#include "apps/stat/stat_calc.h"
#include "apps/stat/stat_cond.h"
#include "apps/stat/stat_data.h"
#include "apps/stat/stat_error.h"
#include "apps/stat/statgraph.h"
#include "graph/engine/graph_draw.h"
#include "graph/screen/graph_screen.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/real_value.h"
#include "number/value.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/text.h"

using namespace realvalue;

namespace {
// Lines use the engine's normal style; single dots and data marks use its set operation.
constexpr u8 kLineOp = kGraphStyleNormal;
constexpr u8 kDotOp = kGraphOpSet0;
// Coordinates past the screen's edges that an off-screen end is moved to, so a box, bar or whisker
// that reaches beyond the screen is still drawn up to the edge.
constexpr i32 kFarRight = 255, kFarLeft = -127, kFarAbove = -63, kFarBelow = 127;

u8 *Planes(GraphContext *ctx) { return ctx->planes; }

// Draws into the context's own planes with its run flags; every primitive of this file goes
// through Line, Dot or Mark.
void Line(i32 x1, i32 y1, i32 x2, i32 y2, GraphContext *ctx) {
  GraphDrawLine(x1, y1, x2, y2, Planes(ctx), kLineOp, ctx->runFlags);
}

void Dot(i32 x, i32 y, GraphContext *ctx) { GraphPlotPixel(x, y, Planes(ctx), kDotOp, ctx->runFlags); }

// A block's mark word as the engine's mark type: 0 a dot, 1 a cross,
// anything else a hollow square.
u8 EngineMark(i16 word) { return word == 0 ? 0 : word == 1 ? 2 : 1; }

void Mark(i32 x, i32 y, u8 mark, GraphContext *ctx) { GraphDrawMark(x, y, mark, Planes(ctx), kDotOp, ctx->runFlags); }

// A data list read a run of elements at a time: the values and errors of
// StatGraphDataGet, with one look-up of the list per run instead of one per
// element.
struct DataRun {
  // Data list number of the current list file, as StatGraphDataGet takes it.
  int list;
  // Upper bound of a run: a run starting at i holds at most n - i + 1 elements.
  u32 n;      // elements that will be asked for
  u32 first;  // the run held: elements first .. first + count - 1
  u32 count;
  // Values of the held run; only the real part of a non-complex value is handed out.
  Value v[64];
};

// count 0 makes the first RunGet, for any i, load a run.
DataRun MakeRun(int list, u32 n) {
  DataRun r;
  r.list = list;
  r.n = n;
  r.first = 0;
  r.count = 0;
  return r;
}

// On a miss it loads up to 64 elements starting at i. For example, with n = 100, asking for 1
// loads 1..64 and asking for 65 loads 65..100. Callers read i upward, so each run is loaded once.
u32 RunGet(DataRun *r, u32 i, R *out) {
  if (i < r->first || i >= r->first + r->count) {
    r->first = i;
    // The i <= n test keeps n - i + 1 from wrapping below zero; asking past n gives no run.
    r->count = i <= r->n ? std::min<u32>(64, r->n - i + 1) : 0;
    // A failed run read also leaves count 0, so that element is read on its own and any error
    // comes from StatGraphDataGet.
    if (r->count == 0 || ItemListGetRun(0, static_cast<u8>(r->list), i, r->count, r->v) != 0) r->count = 0;
  }
  // A run that could not be read: the element on its own, with its error.
  if (r->count == 0) return StatGraphDataGet(r->list, i, out);
  const Value &v = r->v[i - r->first];
  // A complex element stops the graph with the complex-list error.
  if (ValIsComplex(&v) == 1) return kErrComplexList;
  *out = v.re;
  return 0;
}


// A value to an on-screen dot: true with col, row set.
bool OnScreen(const R &x, const R &y, const GraphContext *ctx, i32 *col, i32 *row) {
  // The bitwise | runs both conversions, so col and row are both set; the dot counts only when
  // both codes are 0.
  return (GraphXToColumn(&x, col, &ctx->view, ctx->runFlags) | GraphYToRow(&y, row, &ctx->view)) == 0;
}

// Top row of slot s's band, 15 rows per slot. For slot 2, base 15: box rows 24-36, whisker row 30.
i32 BoxBase(int slot) { return (slot - 1) * 15; }

// ---- clipped primitives ----

// The far column of an end off the screen, or false when the end is an
// error value (or on the screen).
bool FarColumn(u32 code, i32 *col) {
  // Right maps to kFarRight and left to kFarLeft; any other code leaves col as it was.
  if (code == kGraphDotRight) return *col = kFarRight, true;
  if (code == kGraphDotLeft) return *col = kFarLeft, true;
  return false;
}

// The horizontal segment A-B on row, ends off the screen stretched to the
// far columns; nothing when both lie off on one side or an end is an error.
void StatPlotHSegment(u32 codeA, i32 colA, u32 codeB, i32 colB, i32 row, GraphContext *ctx) {
  // An error value at either end draws nothing.
  if (codeA & kGraphDotXError || codeB & kGraphDotXError) return;
  // The same nonzero code at both ends puts the whole segment off the screen on one side.
  if (codeA != 0 && codeA == codeB) return;
  if (codeA != 0) FarColumn(codeA, &colA);
  if (codeB != 0) FarColumn(codeB, &colB);
  Line(colA, row, colB, row, ctx);
}

// Top and bottom edges 12 rows apart. A side is drawn only when its end is on the screen, so a box
// cut by an edge stays open there.
void StatPlotBoxFrame(u32 codeL, i32 colL, u32 codeR, i32 colR, i32 top, GraphContext *ctx) {
  if (codeL & kGraphDotXError || codeR & kGraphDotXError) return;
  if (codeL != 0 && codeL == codeR) return;
  const i32 bottom = top + 12;
  if (codeL != 0) FarColumn(codeL, &colL);
  if (codeR != 0) FarColumn(codeR, &colR);
  Line(colL, top, colR, top, ctx);
  Line(colL, bottom, colR, bottom, ctx);
  if (codeL == 0) Line(colL, top, colL, bottom, ctx);
  if (codeR == 0) Line(colR, top, colR, bottom, ctx);
}

void StatPlotBar(u32 codeL, i32 colL, u32 codeTop, i32 rowTop, u32 codeR, i32 colR, u32 codeBase, i32 rowBase,
         GraphContext *ctx) {
  // Any x or y error value drops the whole bar.
  if ((codeL | codeR) & kGraphDotXError || (codeTop | codeBase) & kGraphDotYError) return;
  StatPlotHSegment(codeL, colL, codeR, colR, rowTop, ctx);
  StatPlotHSegment(codeL, colL, codeR, colR, rowBase, ctx);
  // Top and base off the screen on the same side means no part of the sides is visible.
  if (codeTop != 0 && codeTop == codeBase) return;
  if (codeL == 0) Line(colL, rowTop, colL, rowBase, ctx);
  if (codeR == 0) Line(colR, rowTop, colR, rowBase, ctx);
}

// ---- the graph types ----

// The block's mark at each of the first n data pairs that lies on the screen.
u32 StatPlotMarks(const i16 *block, u32 n, GraphContext *ctx) {
  // Stops at the first read error or break. Pairs off the screen are skipped without error.
  const u8 mark = EngineMark(block[kSgMark]);
  DataRun xs = MakeRun(block[kSgX], n), ys = MakeRun(block[kSgY], n);
  for (u32 i = 1; i <= n; ++i) {
    R x, y;
    if (const u32 e = RunGet(&xs, i, &x)) return e;
    if (const u32 e = RunGet(&ys, i, &y)) return e;
    i32 col, row;
    if (OnScreen(x, y, ctx, &col, &row)) Mark(col, row, mark, ctx);
    if (KeyBreakPoll()) return kErrBreak;
  }
  return 0;
}

u32 StatDrawScatter(const i16 *block, GraphContext *ctx) {
  // No complete pair (an empty list) is a dimension error.
  const u32 n = StatGraphPairCount(block);
  if (n == 0) return kErrDimension;
  return StatPlotMarks(block, n, ctx);
}

u32 StatDrawXyLine(const i16 *block, GraphContext *ctx) {
  // Marks first, then the joining lines in a second pass over the same lists.
  if (const u32 e = StatDrawScatter(block, ctx)) return e;
  // The pairs the scatter plot drew, joined in list order.
  const u32 n = StatGraphPairCount(block);
  bool prev = false;
  i32 pc = 0, pr = 0;
  DataRun xs = MakeRun(block[kSgX], n), ys = MakeRun(block[kSgY], n);
  for (u32 i = 1; i <= n; ++i) {
    R x, y;
    if (const u32 e = RunGet(&xs, i, &x)) return e;
    if (const u32 e = RunGet(&ys, i, &y)) return e;
    i32 col, row;
    // A pair joins the line only when both Wide conversions return 0. A failing pair breaks the
    // line on both of its sides.
    const bool ok = (GraphXToColumnWide(&x, &col, &ctx->view, ctx->runFlags) | GraphYToRowWide(&y, &row, &ctx->view)) == 0;
    if (ok && prev) {
      Dot(pc, pr, ctx);
      Line(pc, pr, col, row, ctx);
    }
    // Remembers this pair, even a failed one, so the next pair links only to a point that
    // converted.
    prev = ok, pc = col, pr = row;
    if (KeyBreakPoll()) return kErrBreak;
  }
  return 0;
}

u32 StatDrawNpp(int slot, const i16 *block, GraphContext *ctx) {
  // Reads the prepared x and y from working lists 0 and 1 of the slot, which must have the same
  // nonzero length.
  const u32 n = StatGraphWorkSize(slot, 0);
  if (n == 0 || StatGraphWorkSize(slot, 1) != n) return kErrDimension;
  const u8 mark = EngineMark(block[kSgMark]);
  for (u32 i = 1; i <= n; ++i) {
    R x, y;
    if (StatGraphWorkGet(slot, 0, i, &x) || StatGraphWorkGet(slot, 1, i, &y)) return kErrMemory;
    i32 col, row;
    if (OnScreen(x, y, ctx, &col, &row)) Mark(col, row, mark, ctx);
    if (KeyBreakPoll()) return kErrBreak;
  }
  return 0;
}

// Box, median, end ticks and whiskers of five values (left end, Q1, Med,
// Q3, right end) in slot's row band.
void StatDrawBoxShape(int slot, const R v[5], GraphContext *ctx) {
  // Five codes and columns; off-screen ends already moved to the far columns.
  i32 col[5];
  u32 code[5];
  for (int i = 0; i < 5; ++i) code[i] = StatPlotXToColumnClip(&v[i], &col[i], ctx);
  const i32 base = BoxBase(slot);
  StatPlotBoxFrame(code[1], col[1], code[3], col[3], base + 9, ctx);
  // End ticks span rows base+12 to base+18; the median spans the full box height, base+9 to
  // base+21.
  if (code[0] == 0) Line(col[0], base + 12, col[0], base + 18, ctx);
  if (code[4] == 0) Line(col[4], base + 12, col[4], base + 18, ctx);
  if (code[2] == 0) Line(col[2], base + 9, col[2], base + 21, ctx);
  // Whiskers run along the middle row from each end to its quartile; an end off the screen
  // stretches to the edge.
  StatPlotHSegment(code[0], col[0], code[1], col[1], base + 15, ctx);
  StatPlotHSegment(code[3], col[3], code[4], col[4], base + 15, ctx);
}

// Working list 0 holds left end, Q1, Med, Q3 and right end as elements 1-5.
u32 StatDrawMedBox(int slot, GraphContext *ctx) {
  R v[5];
  for (int i = 0; i < 5; ++i)
    if (StatGraphWorkGet(slot, 0, static_cast<u32>(i + 1), &v[i])) return kErrMemory;
  StatDrawBoxShape(slot, v, ctx);
  return 0;
}

void OutlierMark(int slot, const R &x, GraphContext *ctx) {
  i32 col;
  // Engine mark 1, the same mark EngineMark gives to mark words other than 0 and 1. It goes on the
  // whisker row, only when x is on the screen.
  if (GraphXToColumn(&x, &col, &ctx->view, ctx->runFlags) == 0) Mark(col, BoxBase(slot) + 15, 1, ctx);
}

u32 StatDrawMedBoxOutliers(int slot, GraphContext *ctx) {
  R v[7];
  for (int i = 0; i < 7; ++i)
    if (StatGraphWorkGet(slot, 0, static_cast<u32>(i + 1), &v[i])) return kErrMemory;
  // v + 1 passes the two whisker ends and the quartiles as the box's five values; minX and maxX
  // become outlier marks.
  StatDrawBoxShape(slot, v + 1, ctx);
  // A lower side with outliers marks minX and every value of working list 1; an upper side marks
  // maxX and working list 2.
  if (StatBoxHasOutliers(v, 0)) {
    OutlierMark(slot, v[0], ctx);
    for (u32 i = 1; i <= StatGraphWorkSize(slot, 1); ++i) {
      R x;
      if (StatGraphWorkGet(slot, 1, i, &x)) return kErrMemory;
      OutlierMark(slot, x, ctx);
    }
  }
  if (StatBoxHasOutliers(v, 1)) {
    OutlierMark(slot, v[6], ctx);
    for (u32 i = 1; i <= StatGraphWorkSize(slot, 2); ++i) {
      R x;
      if (StatGraphWorkGet(slot, 2, i, &x)) return kErrMemory;
      OutlierMark(slot, x, ctx);
    }
  }
  return 0;
}

// Only the width from the stored histogram parameters is used. Lists 0 (lower edges) and 1
// (counts) must be equally long and not empty.
u32 HistSetup(int slot, R *width, u32 *n) {
  R start;
  if (StatReadHistParams(&start, width) != 0) return kErrMemory;
  *n = StatGraphWorkSize(slot, 0);
  if (*n == 0 || StatGraphWorkSize(slot, 1) != *n) return kErrDimension;
  return 0;
}

u32 StatDrawHist(int slot, GraphContext *ctx) {
  R width;
  u32 n;
  if (const u32 e = HistSetup(slot, &width, &n)) return e;
  const R zero = Zero();
  i32 rowBase;
  // The bars' base is y = 0, converted once for every bar.
  const u32 codeBase = StatPlotYToRowClip(&zero, &rowBase, ctx);
  R left;
  if (StatGraphWorkGet(slot, 0, 1, &left)) return kErrMemory;
  for (u32 i = 1; i <= n; ++i) {
    R right, count;
    if (StatGraphWorkGet(slot, 1, i, &count)) return kErrMemory;
    // Each bar runs to the next class's lower edge; the last one runs to its edge plus Width. For
    // example, edges 0, 10, 20 with width 10 give bars 0-10, 10-20 and 20-30.
    if (i < n) {
      if (StatGraphWorkGet(slot, 0, i + 1, &right)) return kErrMemory;
    } else {
      right = Add(left, width);
    }
    i32 colL, colR, rowTop;
    const u32 codeL = StatPlotXToColumnClip(&left, &colL, ctx);
    const u32 codeR = StatPlotXToColumnClip(&right, &colR, ctx);
    const u32 codeTop = StatPlotYToRowClip(&count, &rowTop, ctx);
    StatPlotBar(codeL, colL, codeTop, rowTop, codeR, colR, codeBase, rowBase, ctx);
    // The next bar starts where this one ended.
    left = right;
    if (KeyBreakPoll()) return kErrBreak;
  }
  return 0;
}

u32 StatDrawBroken(int slot, GraphContext *ctx) {
  R width;
  u32 n;
  if (const u32 e = HistSetup(slot, &width, &n)) return e;
  // Points sit at class midpoints: an edge of 10 with width 4 plots at x = 12, at the class's
  // count.
  const R half = Div(width, Two());
  bool prev = false;
  i32 pc = 0, pr = 0;
  for (u32 i = 1; i <= n; ++i) {
    R edge, count;
    if (StatGraphWorkGet(slot, 0, i, &edge) || StatGraphWorkGet(slot, 1, i, &count)) return kErrMemory;
    const R x = Add(edge, half);
    i32 col, row;
    // The clipped conversions return nonzero for any end off the screen, so only points fully on
    // it are drawn and joined.
    const bool ok = (StatPlotXToColumnClip(&x, &col, ctx) | StatPlotYToRowClip(&count, &row, ctx)) == 0;
    if (ok) {
      Dot(col, row, ctx);
      if (prev) Line(pc, pr, col, row, ctx);
    }
    prev = ok, pc = col, pr = row;
    if (KeyBreakPoll()) return kErrBreak;
  }
  return 0;
}

int CoefCount(int type) {
  switch (type) {
    // Number of coefficients read from working list 0 for each model; any other type reads none.
    case kSgNDist: case kStatLinear: case kStatMedMed: case kStatLog: case kStatExp: case kStatPower: return 2;
    case kStatQuad: case kStatLogistic: return 3;
    case kStatCubic: case kStatSin: return 4;
    case kStatQuart: return 5;
    default: return 0;
  }
}

// 1 an error value, 2 above the screen, 3 below, 0 on it.
int StatPlotRowClass(const R &y, i32 row) {
  // Rows below 1 count as above and rows past kGraphLastRow as below; an error value takes
  // precedence over its row.
  if (IsErr(y)) return 1;
  return row < 1 ? 2 : row > kGraphLastRow ? 3 : 0;
}

}  // namespace

bool StatBoxHasOutliers(const BcdReal v[7], int side) {
  // Lower side: minX below the lower whisker end, for example minX 2 and whisker end 5. Upper
  // side: maxX above the upper whisker end.
  return side == 0 ? Lt(v[0], v[1]).Holds() : Gt(v[6], v[5]).Holds();
}

u32 StatGraphWorkGet(int slot, int k, u32 i, BcdReal *out) {
  Value v{};
  // List 10s + k of the working file, for example slot 3, k 2 is list 32. Any read failure is
  // reported as kErrMemory.
  if (ItemListGet(kStatWorkFile, static_cast<u8>(10 * slot + k), i, &v) != 0) return kErrMemory;
  *out = v.re;
  return 0;
}

u32 StatGraphWorkSize(int slot, int k) { return ItemListSize(kStatWorkFile, static_cast<u8>(10 * slot + k)); }

u32 StatPlotXToColumnClip(const BcdReal *x, i32 *col, const GraphContext *ctx) {
  // The code is returned unchanged even when col was moved, so callers still know the end lies off
  // the screen.
  const u32 code = GraphXToColumnWide(x, col, &ctx->view, ctx->runFlags);
  FarColumn(code, col);
  return code;
}

u32 StatPlotYToRowClip(const BcdReal *y, i32 *row, const GraphContext *ctx) {
  const u32 code = GraphYToRowWide(y, row, &ctx->view);
  if (code == kGraphDotAbove) *row = kFarAbove;
  if (code == kGraphDotBelow) *row = kFarBelow;
  return code;
}

u32 StatGraphReadCoefs(int slot, int type, BcdReal c[5]) {
  // Coefficients the model does not use stay 0; a quadratic, for example, reads three and leaves
  // c[3] and c[4] at 0.
  for (int i = 0; i < 5; ++i) c[i] = Zero();
  const int k = CoefCount(type);
  for (int i = 0; i < k; ++i)
    if (StatGraphWorkGet(slot, 0, static_cast<u32>(i + 1), &c[i])) return kErrMemory;
  return 0;
}

i32 StatGraphModelRowAt(int type, const BcdReal c[5], const GraphContext *ctx, const BcdReal *x, BcdReal *y) {
  StatGraphEvalModel(type, c, x, y);
  i32 row = -1;
  // Above the screen and error values both give -1; below gives kGraphLastRow + 2.
  const u32 code = GraphYToRow(y, &row, &ctx->view);
  if (code == kGraphDotBelow) return kGraphLastRow + 2;
  if (code != 0) return -1;
  return row;
}

namespace {

// The model's row at a column of the full-width screen, y the model's value.
i32 StatGraphModelRow(int type, const BcdReal c[5], const GraphContext *ctx, i32 column, BcdReal *y) {
  R x;
  // The half-screen run flags are cleared so columns span the full-width screen even when the
  // context draws in one half.
  GraphColumnToX(&x, column, &ctx->view, ctx->runFlags & ~(kGraphRunHalf | kGraphRunRightHalf));
  return StatGraphModelRowAt(type, c, ctx, &x, y);
}

}  // namespace

u32 StatDrawCurve(int slot, const i16 *block, GraphContext *ctx) {
  const int type = block[kSgType];
  R c[5];
  if (StatGraphReadCoefs(slot, type, c) != 0) return kErrMemory;
  // Regression models check their data lists again; Sin and Logistic are checked without a
  // frequency list. NDist is not checked.
  if (type >= kStatLinear) {
    const int f = type == kStatSin || type == kStatLogistic ? 0 : block[kSgFreq];
    if (const u32 e = StatCheckLists(type, block[kSgX], block[kSgY], f)) return e;
  }
  u32 busy = 0;
  // The busy state is saved before the indicator shows and restored after the loop, on a break as
  // well.
  LcdBusySave(&busy);
  LcdShowBusyIndicator();
  KeyBreakArm();
  u32 result = 0;
  i32 prevRow = 0;
  // Starting in the error class keeps column 0 from linking to anything; column 0 only sets the
  // previous state.
  int prevClass = 1;
  // Runs one column past the last, so the final segment reaches the right edge.
  for (i32 col = 0; col <= kGraphLastColumn + 1; ++col) {
    R y;
    const i32 row = StatGraphModelRow(type, c, ctx, col, &y);
    const int cls = StatPlotRowClass(y, row);
    if (col > 0) {
      if (cls == 0) {
        // Entering the screen links from just outside the edge the curve came from. After an error
        // value only a dot is drawn; between two on-screen columns a plain segment.
        if (prevClass == 0) Line(col - 1, prevRow, col, row, ctx);
        else if (prevClass == 1) Dot(col, row, ctx);
        else if (prevClass == 2) Line(col - 1, -64, col, row, ctx);
        else Line(col - 1, 138, col, row, ctx);
      } else if (cls == 2 && prevClass == 0) {
        // Leaving the screen draws on to a far row. Two off-screen columns in a row draw nothing.
        Line(col - 1, prevRow, col, -63, ctx);
      } else if (cls == 3 && prevClass == 0) {
        Line(col - 1, prevRow, col, 127, ctx);
      }
    }
    prevRow = row, prevClass = cls;
    if (KeyBreakPoll()) {
      result = kErrBreak;
      break;
    }
  }
  LcdBusyRestore(&busy);
  return result;
}

void StatGraphDrawTitle(int slot) {
  // Nothing is printed while the Graph Func setup item is nonzero.
  if (SetupGetItem(kSetupGraphFunc) != 0) return;
  char text[12] = "Regression";
  // The 11 bytes copied include the terminator; the last digit becomes the slot, so slot 2 gives
  // "StatGraph2".
  if (slot >= 1) std::memcpy(text, "StatGraph0", 11), text[9] = static_cast<char>('0' + slot);
  TextLocate(1, 1);
  TextPrintField(text, 21);
}

u32 StatGraphDrawBlock(int slot, const i16 *block, GraphContext *ctx) {
  switch (block[kSgType]) {
    case kSgScatter: return StatDrawScatter(block, ctx);
    case kSgXyLine: return StatDrawXyLine(block, ctx);
    case kSgNpp: return StatDrawNpp(slot, block, ctx);
    case kSgHist: return StatDrawHist(slot, ctx);
    case kSgBox: return StatDrawMedBox(slot, ctx);
    case kSgBoxOut: return StatDrawMedBoxOutliers(slot, ctx);
    case kSgBroken: return StatDrawBroken(slot, ctx);
    default:
      // NDist and the regression models kStatLinear..kStatLogistic are drawn as curves; any other
      // type draws nothing and returns 0.
      if (block[kSgType] == kSgNDist || (block[kSgType] >= kStatLinear && block[kSgType] <= kStatLogistic))
        return StatDrawCurve(slot, block, ctx);
      return 0;
  }
}

u32 StatGraphDrawAll(const i16 cond[35], GraphContext *ctx) {
  u32 result = 0;
  // Block s starts at cond + 7s. Drawing stops at the first nonzero result, including a break.
  for (int s = 0; s <= 3 && result == 0; ++s) {
    const i16 *b = cond + 7 * s;
    if (b[kSgDraw] != 1) continue;
    // Slot 0 is drawn only for a regression type.
    if (s == 0 && (b[kSgType] < kStatLinear || b[kSgType] > kStatLogistic)) continue;
    StatGraphDrawTitle(s);
    result = StatGraphDrawBlock(s, b, ctx);
  }
  // Runs after an error or break too, so whatever was drawn is still shown.
  GraphPrepareScreen(ctx);
  return result;
}

// y of the whisker row, base + 15; for slot 1 that is row 15.
void StatGraphBoxY(int slot, const GraphContext *ctx, BcdReal *y) { GraphRowToY(y, BoxBase(slot) + 15, &ctx->view); }

u32 StatGraphMidPoint(int slot, const i16 block[7], const GraphContext *ctx, i32 *col, i32 *row, BcdReal *x,
                      BcdReal *y) {
  const int type = block[kSgType];
  u32 e = 0;
  if (type == kSgScatter || type == kSgXyLine) {
    const u32 n = StatGraphPairCount(block);
    if (n == 0) return kErrDimension;
    // The middle pair: n = 7 gives element 4 and n = 8 gives element 5.
    const u32 i = n / 2 + 1;
    if ((e = StatGraphDataGet(block[kSgX], i, x)) != 0 || (e = StatGraphDataGet(block[kSgY], i, y)) != 0) return e;
  } else if (type == kSgNpp) {
    const u32 i = StatGraphWorkSize(slot, 0) / 2 + 1;
    if (StatGraphWorkGet(slot, 0, i, x) || StatGraphWorkGet(slot, 1, i, y)) return kErrMemory;
  } else if (type == kSgHist || type == kSgBroken) {
    R start, width;
    if (StatReadHistParams(&start, &width) != 0) return kErrMemory;
    // The middle class's midpoint at the height of its count.
    const u32 i = StatGraphWorkSize(slot, 0) / 2 + 1;
    R edge;
    if (StatGraphWorkGet(slot, 0, i, &edge) || StatGraphWorkGet(slot, 1, i, y)) return kErrMemory;
    *x = Add(edge, Div(width, Two()));
  } else if (type == kSgBox || type == kSgBoxOut) {
    // The median: element 3 of the five box values, element 4 of the seven.
    if (StatGraphWorkGet(slot, 0, type == kSgBox ? 3 : 4, x)) return kErrMemory;
    StatGraphBoxY(slot, ctx, y);
  } else {
    R c[5];
    if (StatGraphReadCoefs(slot, type, c) != 0) return kErrMemory;
    // The model at column 64, with no run flags.
    GraphColumnToX(x, 64, &ctx->view, 0);
    StatGraphEvalModel(type, c, x, y);
  }
  // The point is still returned with result 0; only col and row mark it as off the screen.
  if (!OnScreen(*x, *y, ctx, col, row)) *col = *row = -1;
  return 0;
}
