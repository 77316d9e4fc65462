// The plot drivers: Y=, X=, parametric, polar and table entries drawn into
// the planes, one entry after another or all together (Simul Graph), with
// points joined or plotted, lines to the screen's edge, shading and the
// extent of what was drawn.
#include "graph/engine/graph_plot.h"

#include <cstring>

#include "graph/engine/graph_draw.h"
#include "graph/engine/graph_eval.h"
#include "graph/engine/graph_scan.h"
#include "graph/memory/gmem_func.h"
#include "graph/recur/recur_graph.h"
#include "graph/recur/recur_model.h"
#include "graph/screen/graph_screen.h"
#include "graph/table/graph_table.h"
#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "memory/str.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "ui/errcode.h"
#include "ui/lcd.h"
#include "ui/lcd_shadow.h"
#include "ui/text.h"

namespace {

// Point codes are nonzero for anything off the drawn area, so a record with this code is never
// drawn and the next in-range point starts a new piece.
constexpr u32 kOutOfRange = 12288;  // a T step outside the entry's range

GraphEntry *Entry(GraphContext *ctx, i32 idx) { return &ctx->entries[idx]; }

// A half-screen run ends at column 63 instead of the full screen's last column.
i32 LastColumn(const GraphContext *ctx) { return (ctx->runFlags & kGraphRunHalf) ? 63 : kGraphLastColumn; }

bool Connect(const GraphContext *ctx) { return !(ctx->optionFlags & kGraphOptPlot); }

// In an extent run nothing is drawn; each driver only widens the extent in ctx->view.
bool Extent(const GraphContext *ctx) { return (ctx->runFlags & kGraphRunExtent) != 0; }

// Curves drawn for an entry: its list elements, or 1.
i32 CurveCount(const GraphEntry *e) {
  // Entries with a list count of 0 still draw one curve.
  if ((e->type & (kGraphTypeListValued | kGraphTypeValueList)) && e->listCount > 0) {
    return static_cast<i32>(e->listCount);
  }
  return 1;
}

GraphPoint MakePoint(i32 col, i32 row, u32 code) {
  GraphPoint p;
  p.col = static_cast<i16>(col);
  p.row = static_cast<i16>(row);
  p.code = static_cast<i16>(code);
  // The simultaneous drivers overwrite dash after drawing with the curve's dash counter.
  p.dash = 0;
  return p;
}

// -1E98 < v < 1E98.
bool InValueRange(const BcdReal *v) {
  // Error values are out of range; the limit 1E98 is parsed on every call and compared strictly
  // against |v|.
  if (RealErrorCode(v)) return false;
  BcdReal lim;
  NumParse("1E98", RealSetZero(&lim));
  BcdReal a;
  RealAbs(v, &a);
  return RealCompare(kRealCmpLt, &a, &lim) == 1;
}

// The first dot of a curve piece (or a lone point): a pixel under Plot, a
// styled dot under Connect.
void FirstDot(GraphContext *ctx, const GraphPoint &p, u8 style) {
  // Points with any nonzero code draw nothing. Under Connect a one-dot line gives a styled dot,
  // which advances the dash counter. Under Plot the style byte is used directly as the pixel op.
  if (p.code != 0) return;
  if (Connect(ctx)) {
    GraphDrawLine(p.col, p.row, p.col, p.row, ctx->planes, style, ctx->runFlags);
  } else {
    GraphPlotPixel(p.col, p.row, ctx->planes, style, ctx->runFlags);
  }
}

// A further point of a T-stepped or point curve: joined to prev unless
// either is off.
void NextDot(GraphContext *ctx, const GraphPoint &prev, const GraphPoint &p, u8 style) {
  // An off point draws nothing. A previous point that was off starts a new piece: the dash counter
  // goes to 0 and a single styled dot is drawn. Otherwise the line omits its first dot, which was
  // already drawn as the previous point.
  if (p.code != 0) return;
  if (!Connect(ctx)) {
    GraphPlotPixel(p.col, p.row, ctx->planes, style, ctx->runFlags);
  } else if (prev.code != 0) {
    GraphSetDashCounter(0);
    GraphStyledDot(p.col, p.row, ctx->planes, style, ctx->runFlags);
  } else {
    GraphLineRest(prev.col, prev.row, p.col, p.row, ctx->planes, style, ctx->runFlags);
  }
}

// The columns a Y= plot walks.
struct Columns {
  i32 first, last, step;
};

Columns RectColumns(const GraphContext *ctx, u8 style) {
  // Edge strips walk only their own columns: the right strip from 118 to the last column, the left
  // strip from 10 down to 1.
  if (ctx->runFlags & kGraphRunStrip) {
    if (ctx->runFlags & kGraphRunStripRight) return {118, kGraphLastColumn, 1};
    return {10, 1, -1};
  }
  // Style 11 under the high speed option evaluates every second column.
  const i32 step = (style == 11 && (ctx->optionFlags & kGraphOptSpeedHigh)) ? 2 : 1;
  return {1, LastColumn(ctx), step};
}

bool ColumnsLeft(const Columns &c, i32 col) { return c.step > 0 ? col <= c.last : col >= c.last; }

// One column of a Y= curve: y at the column's x, its row and code.
u32 RectPoint(GraphContext *ctx, i32 idx, i32 n, i32 col, bool *first, BcdReal *x, BcdReal *y, GraphPoint *p) {
  // A ranged entry whose gate is closed is not evaluated; its point gets kGraphDotYError with the
  // Ma error in y. *first is cleared only after a real evaluation, so gated columns at the start
  // keep the next evaluation full.
  const GraphEntry *e = Entry(ctx, idx);
  GraphColumnToX(x, col, &ctx->view, ctx->runFlags);
  i32 row = 0;
  u32 code = 0;
  if ((e->type & kGraphTypeRanged) && GraphRangeGate(col, ctx, idx) != 0) {
    code = kGraphDotYError;
    RealMakeError(kErrMa, y);
  } else {
    // Value-list entries are evaluated in full at every column, so their coefficient is stored
    // again each time.
    const bool full = *first || (e->type & kGraphTypeValueList);
    const u32 err = full ? GraphEvalFunc(x, y, ctx, idx, n) : GraphEvalFuncNext(x, y, ctx, idx, n);
    if (err) return err;
    *first = false;
    code = GraphYToRow(y, &row, &ctx->view);
  }
  *p = MakePoint(col, row, code);
  return 0;
}

void Shade(GraphContext *ctx, i32 idx, const GraphPoint &p) {
  const GraphEntry *e = Entry(ctx, idx);
  // An entry flagged as an inequality shades as one, even if its area bit is set as well.
  if (e->type & kGraphTypeIneq) {
    GraphShadeInequality(p.col, p.row, static_cast<u16>(p.code), idx, ctx);
  } else if (e->type & kGraphTypeArea) {
    GraphShadeArea(p.col, p.row, static_cast<u16>(p.code), ctx, idx);
  }
}

// Start, end and pitch of a T-stepped entry, and its whole steps.
u32 TSteps(GraphContext *ctx, i32 idx, BcdReal *start, BcdReal *end, BcdReal *pitch, i32 *steps) {
  // Ranged entries take their bounds from the text with |pitch|; others take the view's Tmin, Tmax
  // and pitch. Steps is the whole part of (end - start) / pitch, which must lie strictly between
  // -32768 and 32767. An evaluation error, such as from a zero pitch, gives kErrRange. Example: 0
  // to 1 by 0.3 gives 3.33, so 3 steps.
  const GraphEntry *e = Entry(ctx, idx);
  if (e->type & kGraphTypeRanged) {
    if (const u32 code = GraphEntryText(0, ctx->entries, idx, start)) return code;
    if (const u32 code = GraphEntryText(1, ctx->entries, idx, end)) return code;
    RealAbs(&ctx->view.tpitch, pitch);
  } else {
    *start = ctx->view.tmin;
    *end = ctx->view.tmax;
    *pitch = ctx->view.tpitch;
  }
  BcdReal s, lim;
  RealSub(end, start, &s);
  RealDiv(&s, pitch, &s);
  if (RealErrorCode(&s)) return kErrRange;
  if (RealCompare(kRealCmpLe, &s, NumFromInt32(-32768, RealSetZero(&lim))) == 1 ||
      RealCompare(kRealCmpGe, &s, NumFromInt32(32767, RealSetZero(&lim))) == 1) {
    return kErrRange;
  }
  RealInt(&s, &s);
  *steps = NumToInt32(&s);
  return 0;
}

// t of step k: start + k x pitch, snapped to 0 against the pitch.
void TAt(const BcdReal *start, const BcdReal *pitch, i32 k, BcdReal *t) {
  // Each t is computed from start and k rather than by adding the pitch again and again, so
  // rounding does not build up over the steps.
  BcdReal kk;
  NumFromInt32(k, RealSetZero(&kk));
  RealMul(&kk, pitch, t);
  RealNormalize(t, t);
  RealAdd(start, t, t);
  RealNormalize(t, t);
  GraphSnapToZero(t, pitch);
}

// Whether t stopped short of end in the direction of the pitch.
bool ShortOfEnd(const BcdReal *t, const BcdReal *end, const BcdReal *pitch) {
  BcdReal zero;
  // A pitch of 0 counts as rising.
  const bool rising = RealCompare(kRealCmpGe, pitch, RealSetZero(&zero)) == 1;
  return RealCompare(rising ? kRealCmpLt : kRealCmpGt, t, end) == 1;
}

// A T point: evaluated and converted by the wide conversions.
u32 ParamPoint(GraphContext *ctx, i32 idx, i32 n, const BcdReal *t, bool full, BcdReal *x, BcdReal *y,
               GraphPoint *p) {
  BcdReal r;
  const u32 err = full ? GraphEvalParam(t, x, y, &r, ctx, idx, n) : GraphEvalParamNext(t, x, y, &r, ctx, idx, n);
  if (err) return err;
  i32 col = 0;
  i32 row = 0;
  // The two codes are ORed, so the point is on only when both x and y map inside the screen; the
  // wide conversions are used for T and table points.
  const u32 code = GraphXToColumnWide(x, &col, &ctx->view, ctx->runFlags) | GraphYToRowWide(y, &row, &ctx->view);
  *p = MakePoint(col, row, code);
  return 0;
}

// One row of an X= curve: x at the row's y, its column and code.
u32 XEqPoint(GraphContext *ctx, i32 idx, i32 n, i32 row, bool full, BcdReal *x, BcdReal *y, GraphPoint *p) {
  // The y of the row is passed as the value; EvalFunc stores it in Y for an entry not by X and
  // returns x.
  GraphRowToY(y, row, &ctx->view);
  const u32 err = full ? GraphEvalFunc(y, x, ctx, idx, n) : GraphEvalFuncNext(y, x, ctx, idx, n);
  if (err) return err;
  i32 col = 0;
  const u32 code = GraphXToColumn(x, &col, &ctx->view, ctx->runFlags);
  *p = MakePoint(col, row, code);
  return 0;
}

// Point k of a table graph, converted by the wide conversions.
u32 TablePoint(GraphContext *ctx, i32 idx, i32 k, BcdReal *x, BcdReal *y, GraphPoint *p) {
  if (const u32 err = GraphTableGraphPoint(k, x, y, ctx, idx)) return err;
  i32 col = 0;
  i32 row = 0;
  const u32 code = GraphXToColumnWide(x, &col, &ctx->view, ctx->runFlags) | GraphYToRowWide(y, &row, &ctx->view);
  *p = MakePoint(col, row, code);
  return 0;
}

// A table point on the screen: its mark, and the join from the point before.
void DrawTablePoint(GraphContext *ctx, const GraphEntry *e, i32 k, const GraphPoint &prev, const GraphPoint &p) {
  if (p.code != 0) return;
  // A mark is drawn at the first point always, and at later points when the style is normal or the
  // entry is not joined (joinMode nonzero).
  if (k == 1 || e->style == kGraphStyleNormal || e->joinMode != 0) {
    GraphDrawMark(p.col, p.row, e->markType, ctx->planes, e->style, ctx->runFlags);
  }
  if (e->joinMode != 0) return;
  // Joined table points start with a reset dash counter and one styled dot, then continue like T
  // curve points through NextDot.
  if (k == 1) {
    GraphSetDashCounter(0);
    GraphStyledDot(p.col, p.row, ctx->planes, e->style, ctx->runFlags);
  } else {
    NextDot(ctx, prev, p, e->style);
  }
}

void ExtendBoth(GraphContext *ctx, const BcdReal *x, const BcdReal *y) {
  // A point widens the extent only when both coordinates are finite and below 1E98 in size;
  // otherwise neither is used.
  if (InValueRange(x) && InValueRange(y)) GraphExtendExtent(x, y, 0, ctx);
}

// The index of the first point record of each entry in a simultaneous plot.
i32 RecordBase(GraphContext *ctx, i32 idx) {
  // points[0] is scratch for the current point, so records start at 1, one for each curve of every
  // earlier entry. Example: entry 0 with 3 list curves puts entry 1's first record at index 4.
  i32 k = 1;
  for (i32 i = 0; i < idx; ++i) k += CurveCount(Entry(ctx, i));
  return k;
}

void ResetIneqCount(GraphContext *ctx, u8 count) {
  ctx->screenFlags = static_cast<u8>((ctx->screenFlags & ~kGraphIneqMask) | count);
}

// Rows of one column drawn with a style, rows 1-7 (the label band) into the
// planes only when a label is shown there.
void ShadeRun(GraphContext *ctx, i32 idx, i32 col, i32 r1, i32 r2, u8 style) {
  // The run is ordered and clamped to rows 1..last; nothing is drawn when it lies fully outside.
  // Example: rows 3 to 20 draw 3-7 with the band flags and 8-20 with the run flags.
  if (r1 > r2) {
    const i32 t = r1;
    r1 = r2;
    r2 = t;
  }
  if (r1 < 1) r1 = 1;
  if (r2 > kGraphLastRow) r2 = kGraphLastRow;
  if (r1 > r2) return;
  const GraphEntry *e = Entry(ctx, idx);
  // Rows 1-7 go to the planes only when labels are shown and this entry has a label, so shading
  // does not overwrite the label on the display.
  const bool band = (ctx->screenFlags & kGraphLabelMask) == kGraphLabelsShown && e->labelKind != 0;
  const u8 bandFlags = static_cast<u8>(ctx->runFlags | (band ? kGraphRunPlanesOnly : 0));
  if (r1 <= 7) {
    const i32 end = r2 < 7 ? r2 : 7;
    GraphDrawLine(col, r1, col, end, ctx->planes, style, bandFlags);
    r1 = 8;
  }
  if (r1 <= r2) GraphDrawLine(col, r1, col, r2, ctx->planes, style, ctx->runFlags);
}

void PrintLabel(GraphContext *ctx, i32 idx, i32 line) {
  const GraphEntry *e = Entry(ctx, idx);
  const i32 kind = e->labelKind;
  // An entry without a label gets the screen prepared instead of a label line.
  if (kind == 0) {
    GraphPrepareScreen(ctx);
    return;
  }
  constexpr i32 kWidth = 21;
  if (kind == 12) {
    // A conic's label is its equation, kept ready in display characters.
    TextLocate(1, line);
    TextPrintField(e->labelText ? e->labelText : "", kWidth);
    return;
  }
  char shown[2 * kWidth + 1];
  if (kind == 13) {
    StrExpandTokens(e->labelText ? e->labelText : "", shown, kWidth);
  } else {
    // Name, relation and as much of the formula as 21 characters can show.
    u8 src[96];
    u32 len = 0;
    const u8 *t = e->text;
    if (kind >= 9 && kind <= 11) {
      // The recursion term the entry's sequence (slot 1-3: a, b, c) produces,
      // a(n), a(n+1) or a(n+2) by kind, and the sequence's own formula.
      static const u16 kTerm[3] = {kTokAn, kTokBn, kTokCn};
      // The term token is the sequence's base token plus 0, 1 or 2 for kinds 9, 10 and 11; a slot
      // outside 1-3 falls back to the first sequence.
      const i32 seq = e->slot >= 1 && e->slot <= 3 ? e->slot - 1 : 0;
      const u16 term = static_cast<u16>(kTerm[seq] + (kind - 9));
      src[len++] = static_cast<u8>(term >> 8);
      src[len++] = static_cast<u8>(term & 0xFF);
      t = RecurFormulaText(seq + 1);
    } else if (kind >= 1 && kind <= 8) {
      // Kinds 1-8 take their letter from "YXfr" by (kind - 1) % 4: kinds 1 and 5 give Y, 2 and 6
      // X, 3 and 7 f, 4 and 8 r. Only kinds 1-4 add the slot number, and only for slots 1-99.
      // Example: kind 1 with slot 12 gives "Y12".
      src[len++] = static_cast<u8>("YXfr"[(kind - 1) % 4]);
      if (kind <= 4 && e->slot > 0 && e->slot < 100) {
        if (e->slot >= 10) src[len++] = static_cast<u8>('0' + e->slot / 10);
        src[len++] = static_cast<u8>('0' + e->slot % 10);
      }
    } else {
      return;
    }
    if (e->type & kGraphTypeIneq) {
      static const u8 kRel[4] = {'<', '>', kTokLessEqual, kTokGreaterEqual};
      // The relation bits of the type pick '<', '>', '<=' or '>=' for inequalities.
      src[len++] = kRel[(e->type & kGraphTypeRelMask) >> 4];
    } else {
      src[len++] = '=';
    }
    // At most 21 tokens are copied. The copy stops before a token that would leave no room for the
    // two closing zero bytes, so len + 1 always stays inside src.
    for (i32 chars = 0; t != nullptr && *t != 0 && chars < kWidth; ++chars) {
      const u32 n = TokLenAt(t);
      if (len + n + 1 >= sizeof src) break;
      for (u32 i = 0; i < n; ++i) src[len++] = t[i];
      t += n;
    }
    src[len] = 0;
    src[len + 1] = 0;  // token texts end in two zero bytes
    StrExpandTokens(reinterpret_cast<const char *>(src), shown, kWidth);
  }
  TextLocate(1, line);
  TextPrint(shown);
}

}  // namespace

// ---- entries and labels --------------------------------------------------------

void GraphRefreshEntries(GraphContext *ctx) {
  if (ctx->entries == nullptr) return;
  // The entry list ends at the first entry with style 0. Builtin entries keep their text; every
  // other entry fetches its text pointer again from its textSource.
  for (GraphEntry *e = ctx->entries; e->style != 0; ++e) {
    if (!(e->type & kGraphTypeBuiltin) && e->textSource != nullptr) e->text = e->textSource(e);
  }
}

const u8 *GraphFuncSlotText(const GraphEntry *entry) {
  return reinterpret_cast<const u8 *>(GmemFuncDataPtr(entry->slot));
}

// The two label calls differ only in the text line used: 1 or 2.
void GraphShowFuncLabel(GraphContext *ctx, i32 idx) { PrintLabel(ctx, idx, 1); }
void GraphShowFuncLabel2(GraphContext *ctx, i32 idx) { PrintLabel(ctx, idx, 2); }

// ---- joining points ------------------------------------------------------------

void GraphConnectVertical(GraphContext *ctx, i32 idx, i32 k) {
  // points[0] is the current point and points[k] the previous one. An on point after an off-screen
  // one is joined from the edge it left by: row 1 for above, the last row for below. After a Y
  // error it starts a new piece. An on point followed by an off-screen one runs to that edge in
  // the previous point's column.
  const GraphPoint &cur = ctx->points[0];
  const GraphPoint &prev = ctx->points[k];
  const u8 style = Entry(ctx, idx)->style;
  u8 *buf = ctx->planes;
  const u8 f = ctx->runFlags;
  if (cur.code == 0) {
    switch (prev.code) {
      case 0: GraphLineRest(prev.col, prev.row, cur.col, cur.row, buf, style, f); break;
      case kGraphDotAbove: GraphDrawLine(cur.col, 1, cur.col, cur.row, buf, style, f); break;
      case kGraphDotBelow: GraphDrawLine(cur.col, kGraphLastRow, cur.col, cur.row, buf, style, f); break;
      case kGraphDotYError:
        GraphSetDashCounter(0);
        GraphStyledDot(cur.col, cur.row, buf, style, f);
        break;
      default: break;
    }
  } else if (prev.code == 0) {
    if (cur.code == kGraphDotAbove) GraphLineRest(prev.col, prev.row, prev.col, 1, buf, style, f);
    if (cur.code == kGraphDotBelow) GraphLineRest(prev.col, prev.row, prev.col, kGraphLastRow, buf, style, f);
  }
}

// The X= counterpart of GraphConnectVertical: points entering or leaving past the left or right
// edge are joined along the row, to column 1 or the last column.
void GraphConnectHorizontal(GraphContext *ctx, i32 idx, i32 k) {
  const GraphPoint &cur = ctx->points[0];
  const GraphPoint &prev = ctx->points[k];
  const u8 style = Entry(ctx, idx)->style;
  u8 *buf = ctx->planes;
  const u8 f = ctx->runFlags;
  const i32 last = LastColumn(ctx);
  if (cur.code == 0) {
    switch (prev.code) {
      case 0: GraphLineRest(prev.col, prev.row, cur.col, cur.row, buf, style, f); break;
      case kGraphDotLeft: GraphDrawLine(1, cur.row, cur.col, cur.row, buf, style, f); break;
      case kGraphDotRight: GraphDrawLine(last, cur.row, cur.col, cur.row, buf, style, f); break;
      case kGraphDotXError:
        GraphSetDashCounter(0);
        GraphStyledDot(cur.col, cur.row, buf, style, f);
        break;
      default: break;
    }
  } else if (prev.code == 0) {
    if (cur.code == kGraphDotLeft) GraphLineRest(prev.col, prev.row, 1, prev.row, buf, style, f);
    if (cur.code == kGraphDotRight) GraphLineRest(prev.col, prev.row, last, prev.row, buf, style, f);
  }
}

// A per-entry state machine over the columns of a ranged Y= curve. Waiting turns to Drawing (or
// ToEdge when the end is not inside) once the column reaches the first bound. Drawing turns to
// Done past the second bound. Columns not drawn give kGraphDotYError.
u32 GraphRangeGate(i32 col, GraphContext *ctx, i32 idx) {
  GraphEntry *e = Entry(ctx, idx);
  const bool against = (e->rangeState & kGraphRangeAgainst) != 0;
  // The bounds swap when exactly one of the reversed X axis and the entry's against flag holds;
  // against also reverses the comparisons.
  const bool swap = ((ctx->runFlags & kGraphRunXReversed) != 0) != against;
  auto boundColumn = [&](i32 which, i32 *bc) {
    BcdReal b;
    if (GraphEntryText(which, ctx->entries, idx, &b) != 0) return false;
    const u32 code = GraphXToColumnWide(&b, bc, &ctx->view, ctx->runFlags);
    // Off-screen bounds become -10000 or 10000, so column comparisons still order them correctly.
    if (code == kGraphDotLeft) *bc = -10000;
    if (code == kGraphDotRight) *bc = 10000;
    return code == 0 || code == kGraphDotLeft || code == kGraphDotRight;
  };
  if (e->rangeState & kGraphRangeWaiting) {
    i32 bc = 0;
    if (!boundColumn(swap ? 1 : 0, &bc)) return kGraphDotYError;
    // Example: a first bound at column 40 while Waiting gives Y errors for columns 1-39; column 40
    // returns 0 and changes the state.
    if (against ? col > bc : col < bc) return kGraphDotYError;
    e->rangeState &= static_cast<u8>(~kGraphRangeWaiting);
    e->rangeState |= (e->rangeState & kGraphRangeEndInside) ? kGraphRangeDrawing : kGraphRangeToEdge;
    return 0;
  }
  if (e->rangeState & kGraphRangeDrawing) {
    i32 bc = 0;
    if (!boundColumn(swap ? 0 : 1, &bc)) return kGraphDotYError;
    if (against ? col >= bc : col <= bc) return 0;
    e->rangeState &= static_cast<u8>(~kGraphRangeDrawing);
    e->rangeState |= kGraphRangeDone;
    return kGraphDotYError;
  }
  // A ToEdge entry falls through to 0 at every later column, drawing up to the screen's edge.
  if (e->rangeState & kGraphRangeDone) return kGraphDotYError;
  return 0;
}

// ---- one entry at a time -------------------------------------------------------

u32 GraphPlotRect(GraphContext *ctx, i32 idx, i32 n) {
  GraphEntry *e = Entry(ctx, idx);
  // Counted before drawing, so GraphShadeInequality knows whether this entry shades its region or
  // clears outside it.
  GraphCountInequality(ctx, idx);
  const Columns cols = RectColumns(ctx, e->style);
  bool firstEval = true;
  bool firstCol = true;
  for (i32 col = cols.first; ColumnsLeft(cols, col); col += cols.step) {
    BcdReal x, y;
    GraphPoint p;
    if (const u32 err = RectPoint(ctx, idx, n, col, &firstEval, &x, &y, &p)) return err;
    if (Extent(ctx)) {
      // The column's x is kept out of the extent by the X error bit; y is kept out only when its
      // own code carries the Y error.
      GraphExtendExtent(&x, &y, static_cast<u16>(p.code) | kGraphDotXError, ctx);
      continue;
    }
    // The first column only records the point, resets the dash counter, draws its dot and shades;
    // joining starts from the second column.
    if (firstCol) {
      ctx->points[1] = p;
      GraphSetDashCounter(0);
      FirstDot(ctx, p, e->style);
      Shade(ctx, idx, p);
      firstCol = false;
      continue;
    }
    ctx->points[0] = p;
    // Inequality shading is done before the join and area shading after it.
    if (e->type & kGraphTypeIneq) Shade(ctx, idx, p);
    if (Connect(ctx)) {
      GraphConnectVertical(ctx, idx, 1);
    } else if (p.code == 0) {
      GraphPlotPixel(p.col, p.row, ctx->planes, e->style, ctx->runFlags);
    }
    if (!(e->type & kGraphTypeIneq) && (e->type & kGraphTypeArea)) Shade(ctx, idx, p);
    // The current point becomes the previous one for the next column.
    ctx->points[1] = ctx->points[0];
  }
  return 0;
}

u32 GraphPlotXEq(GraphContext *ctx, i32 idx, i32 n) {
  GraphEntry *e = Entry(ctx, idx);
  // X= curves walk the rows from the last row to row 1; only the first row is evaluated in full,
  // and these curves are never shaded.
  for (i32 row = kGraphLastRow; row >= 1; --row) {
    BcdReal x, y;
    GraphPoint p;
    if (const u32 err = XEqPoint(ctx, idx, n, row, row == kGraphLastRow, &x, &y, &p)) return err;
    if (Extent(ctx)) {
      GraphExtendExtent(&x, &y, static_cast<u16>(p.code) | kGraphDotYError, ctx);
      continue;
    }
    if (row == kGraphLastRow) {
      ctx->points[1] = p;
      GraphSetDashCounter(0);
      FirstDot(ctx, p, e->style);
      continue;
    }
    ctx->points[0] = p;
    if (Connect(ctx)) {
      GraphConnectHorizontal(ctx, idx, 1);
    } else if (p.code == 0) {
      GraphPlotPixel(p.col, p.row, ctx->planes, e->style, ctx->runFlags);
    }
    ctx->points[1] = p;
  }
  return 0;
}

u32 GraphPlotParam(GraphContext *ctx, i32 idx, i32 n) {
  GraphEntry *e = Entry(ctx, idx);
  BcdReal start, end, pitch;
  i32 steps = 0;
  if (const u32 err = TSteps(ctx, idx, &start, &end, &pitch, &steps)) return err;
  BcdReal t = start;
  BcdReal x, y;
  GraphPoint p;
  // The first point is evaluated in full and drawn as a piece start; the rest go through step with
  // the Next evaluation.
  if (const u32 err = ParamPoint(ctx, idx, n, &t, true, &x, &y, &p)) return err;
  if (Extent(ctx)) {
    ExtendBoth(ctx, &x, &y);
  } else {
    ctx->points[1] = p;
    GraphSetDashCounter(0);
    FirstDot(ctx, p, e->style);
  }
  auto step = [&](const BcdReal *tt) -> u32 {
    if (const u32 err = ParamPoint(ctx, idx, n, tt, false, &x, &y, &p)) return err;
    if (Extent(ctx)) {
      ExtendBoth(ctx, &x, &y);
      return 0;
    }
    NextDot(ctx, ctx->points[1], p, e->style);
    ctx->points[1] = p;
    return 0;
  };
  for (i32 k = 1; k <= steps; ++k) {
    TAt(&start, &pitch, k, &t);
    if (const u32 err = step(&t)) return err;
  }
  // When the whole steps stop short of the end, one more point is drawn at end itself. Example: 0
  // to 1 by 0.3 draws t = 0, 0.3, 0.6, 0.9 and 1.
  if (ShortOfEnd(&t, &end, &pitch)) {
    t = end;
    if (const u32 err = step(&t)) return err;
  }
  return 0;
}

u32 GraphTableGraphPoint(i32 row, BcdReal *x, BcdReal *y, GraphContext *ctx, i32 idx) {
  // Recursion tables take their points from the recursion code; every other table uses the graph
  // table.
  if (ctx->tableKind == kItemMatRecurTable) return RecurTablePoint(row, x, y, ctx, idx);
  return GraphTablePoint(row, x, y, ctx, idx);
}

u32 GraphPlotPoints(GraphContext *ctx, i32 idx) {
  GraphEntry *e = Entry(ctx, idx);
  for (i32 k = 1; k <= static_cast<i32>(e->pointCount); ++k) {
    BcdReal x, y;
    GraphPoint p;
    if (const u32 err = TablePoint(ctx, idx, k, &x, &y, &p)) return err;
    // Break is polled from the second point on; it returns 1, which ends the plot like an error.
    if (k >= 2 && KeyBreakPoll()) return 1;
    if (Extent(ctx)) {
      ExtendBoth(ctx, &x, &y);
      continue;
    }
    DrawTablePoint(ctx, e, k, ctx->points[1], p);
    ctx->points[1] = p;
  }
  return 0;
}

u32 GraphPlotEach(GraphContext *ctx) {
  for (i32 idx = 0; ctx->entries[idx].style != 0; ++idx) {
    GraphEntry *e = Entry(ctx, idx);
    // The label goes on the display only while the graph is drawn there: a
    // plot into the planes alone (a program's drawing, while its text screen
    // shows) leaves the display to the screen it shows.
    if ((ctx->screenFlags & kGraphLabelMask) == kGraphLabelsShown && !(ctx->runFlags & kGraphRunPlanesOnly)) {
      GraphShowFuncLabel(ctx, idx);
      ShellUpdateDisplay();
      LcdShowBusyIndicator();
    }
    if (e->type & kGraphTypePoints) {
      if (const u32 err = GraphPlotPoints(ctx, idx)) return err;
    } else {
      const i32 curves = CurveCount(e);
      for (i32 n = 1; n <= curves; ++n) {
        u32 err = 0;
        // The type checks run in order: by X (Y= curves), then T (parametric and polar), then Y
        // (X= curves); entries with none of these draw nothing.
        if (e->type & kGraphTypeX) {
          err = GraphPlotRect(ctx, idx, n);
        } else if (e->type & kGraphTypeT) {
          err = GraphPlotParam(ctx, idx, n);
        } else if (e->type & kGraphTypeY) {
          err = GraphPlotXEq(ctx, idx, n);
        }
        if (err) return err;
      }
    }
    // In an extent run a Y= entry adds Xmin and Xmax to the x extent, and an X= entry adds Ymin
    // and Ymax to the y extent, so the walked span always counts.
    if (Extent(ctx)) {
      if (e->type & kGraphTypeX) {
        GraphExtendExtent(&ctx->view.xmin, &ctx->view.xmin, kGraphDotYError, ctx);
        GraphExtendExtent(&ctx->view.xmax, &ctx->view.xmax, kGraphDotYError, ctx);
      } else if (e->type & kGraphTypeY) {
        GraphExtendExtent(&ctx->view.ymin, &ctx->view.ymin, kGraphDotXError, ctx);
        GraphExtendExtent(&ctx->view.ymax, &ctx->view.ymax, kGraphDotXError, ctx);
      }
    }
  }
  return 0;
}

// ---- all entries together ------------------------------------------------------

u32 GraphPlotRectSimul(GraphContext *ctx) {
  GraphEntry *entries = ctx->entries;
  bool any = false;
  // Nothing is done unless at least one Y= entry that is not a point entry exists.
  for (i32 i = 0; entries[i].style != 0; ++i) any |= (entries[i].type & kGraphTypeX) && !(entries[i].type & kGraphTypePoints);
  if (!any) return 0;
  // The inequality count is put back to this start at each column, because GraphCountInequality
  // raises it once per inequality curve.
  const u8 ineq0 = ctx->screenFlags & kGraphIneqMask;
  // All curves walk the columns chosen for the first entry's style.
  const Columns cols = RectColumns(ctx, entries[0].style);
  bool firstCol = true;
  for (i32 col = cols.first; ColumnsLeft(cols, col); col += cols.step) {
    ResetIneqCount(ctx, ineq0);
    for (i32 idx = 0; entries[idx].style != 0; ++idx) {
      GraphEntry *e = &entries[idx];
      if (!(e->type & kGraphTypeX) || (e->type & kGraphTypePoints)) continue;
      const i32 base = RecordBase(ctx, idx);
      // Plot-style entries draw neither dots nor joins here but are still shaded.
      const bool own = e->style != kGraphStylePlot;
      for (i32 n = 1; n <= CurveCount(e); ++n) {
        GraphPoint *rec = &ctx->points[base + n - 1];
        GraphCountInequality(ctx, idx);
        BcdReal x, y;
        GraphPoint p;
        bool firstEval = firstCol;
        if (const u32 err = RectPoint(ctx, idx, n, col, &firstEval, &x, &y, &p)) return err;
        if (Extent(ctx)) {
          GraphExtendExtent(&x, &y, static_cast<u16>(p.code) | kGraphDotXError, ctx);
          continue;
        }
        if (firstCol) {
          GraphSetDashCounter(0);
          if (own) FirstDot(ctx, p, e->style);
          Shade(ctx, idx, p);
        } else {
          // Each curve keeps its own dash counter in its record, so the dash pattern of one curve
          // continues undisturbed by the others drawn in between.
          GraphSetDashCounter(rec->dash);
          ctx->points[0] = p;
          if (e->type & kGraphTypeIneq) Shade(ctx, idx, p);
          if (own) {
            // GraphConnectVertical reads the previous point from points[1], so the curve's record
            // is put there for the call and the slot restored afterwards.
            const GraphPoint saved = ctx->points[1];
            ctx->points[1] = *rec;
            if (Connect(ctx)) {
              GraphConnectVertical(ctx, idx, 1);
            } else if (p.code == 0) {
              GraphPlotPixel(p.col, p.row, ctx->planes, e->style, ctx->runFlags);
            }
            ctx->points[1] = saved;
          }
          if (!(e->type & kGraphTypeIneq) && (e->type & kGraphTypeArea)) Shade(ctx, idx, p);
        }
        *rec = p;
        rec->dash = static_cast<i16>(GraphDashCounter());
      }
    }
    firstCol = false;
  }
  return 0;
}

u32 GraphPlotXEqSimul(GraphContext *ctx) {
  GraphEntry *entries = ctx->entries;
  for (i32 row = kGraphLastRow; row >= 1; --row) {
    for (i32 idx = 0; entries[idx].style != 0; ++idx) {
      GraphEntry *e = &entries[idx];
      // Only X= entries take part: flagged Y and none of X, T or point.
      if (!(e->type & kGraphTypeY) || (e->type & (kGraphTypeX | kGraphTypeT | kGraphTypePoints))) continue;
      const i32 base = RecordBase(ctx, idx);
      for (i32 n = 1; n <= CurveCount(e); ++n) {
        GraphPoint *rec = &ctx->points[base + n - 1];
        BcdReal x, y;
        GraphPoint p;
        // Full evaluation on the first row, and on every row for value-list entries.
        const bool full = row == kGraphLastRow || (e->type & kGraphTypeValueList);
        if (const u32 err = XEqPoint(ctx, idx, n, row, full, &x, &y, &p)) return err;
        if (Extent(ctx)) {
          GraphExtendExtent(&x, &y, static_cast<u16>(p.code) | kGraphDotYError, ctx);
          continue;
        }
        if (row == kGraphLastRow) {
          GraphSetDashCounter(0);
          FirstDot(ctx, p, e->style);
        } else {
          GraphSetDashCounter(rec->dash);
          ctx->points[0] = p;
          const GraphPoint saved = ctx->points[1];
          ctx->points[1] = *rec;
          if (Connect(ctx)) {
            GraphConnectHorizontal(ctx, idx, 1);
          } else if (p.code == 0) {
            GraphPlotPixel(p.col, p.row, ctx->planes, e->style, ctx->runFlags);
          }
          ctx->points[1] = saved;
        }
        *rec = p;
        rec->dash = static_cast<i16>(GraphDashCounter());
      }
    }
  }
  return 0;
}

u32 GraphPlotParamSimul(GraphContext *ctx) {
  GraphEntry *entries = ctx->entries;
  bool any = false;
  for (i32 i = 0; entries[i].style != 0; ++i) {
    any |= (entries[i].type & kGraphTypeT) && !(entries[i].type & (kGraphTypeX | kGraphTypePoints));
  }
  if (!any) return 0;
  // All entries step over the same plotTmin to plotTmax with one pitch. A negative step count is
  // rejected here, where TSteps accepts it.
  const BcdReal start = ctx->view.plotTmin;
  const BcdReal end = ctx->view.plotTmax;
  const BcdReal pitch = ctx->view.tpitch;
  BcdReal s, lim;
  RealSub(&end, &start, &s);
  RealDiv(&s, &pitch, &s);
  if (RealErrorCode(&s) || RealCompare(kRealCmpLt, &s, RealSetZero(&lim)) == 1 ||
      RealCompare(kRealCmpGe, &s, NumFromInt32(32767, RealSetZero(&lim))) == 1) {
    return kErrRange;
  }
  RealInt(&s, &s);
  const i32 steps = NumToInt32(&s);
  BcdReal t = start;
  auto pass = [&](const BcdReal *tt, bool first) -> u32 {
    for (i32 idx = 0; entries[idx].style != 0; ++idx) {
      GraphEntry *e = &entries[idx];
      if (!(e->type & kGraphTypeT) || (e->type & (kGraphTypeX | kGraphTypePoints))) continue;
      const i32 base = RecordBase(ctx, idx);
      for (i32 n = 1; n <= CurveCount(e); ++n) {
        GraphPoint *rec = &ctx->points[base + n - 1];
        GraphPoint p = MakePoint(0, 0, kOutOfRange);
        BcdReal x, y;
        // Each entry is tested against its own range at each t. Outside it, the record gets
        // kOutOfRange, so the next in-range t starts a new piece.
        if (GraphTInRangeSimul(tt, ctx, idx) == 0) {
          const bool full = first || (e->type & kGraphTypeValueList);
          if (const u32 err = ParamPoint(ctx, idx, n, tt, full, &x, &y, &p)) return err;
          if (Extent(ctx)) {
            ExtendBoth(ctx, &x, &y);
            continue;
          }
        } else if (Extent(ctx)) {
          continue;
        }
        // The first pass starts every curve's dash counter at 0; later passes resume the counter
        // saved in the record.
        GraphSetDashCounter(first ? 0 : rec->dash);
        if (first) {
          FirstDot(ctx, p, e->style);
        } else {
          NextDot(ctx, *rec, p, e->style);
        }
        *rec = p;
        rec->dash = static_cast<i16>(GraphDashCounter());
      }
    }
    return 0;
  };
  if (const u32 err = pass(&t, true)) return err;
  for (i32 k = 1; k <= steps; ++k) {
    TAt(&start, &pitch, k, &t);
    if (const u32 err = pass(&t, false)) return err;
  }
  if (ShortOfEnd(&t, &end, &pitch)) {
    t = end;
    if (const u32 err = pass(&t, false)) return err;
  }
  return 0;
}

u32 GraphPlotPointsSimul(GraphContext *ctx) {
  GraphEntry *entries = ctx->entries;
  i32 most = 0;
  for (i32 i = 0; entries[i].style != 0; ++i) {
    if ((entries[i].type & kGraphTypePoints) && static_cast<i32>(entries[i].pointCount) > most) {
      most = static_cast<i32>(entries[i].pointCount);
    }
  }
  // Point entries share one step count, their largest point count; after its last point an entry's
  // record holds kOutOfRange and draws nothing. Break is polled once per step from the second on.
  for (i32 k = 1; k <= most; ++k) {
    if (k >= 2 && KeyBreakPoll()) return 1;
    for (i32 idx = 0; entries[idx].style != 0; ++idx) {
      GraphEntry *e = &entries[idx];
      if (!(e->type & kGraphTypePoints)) continue;
      // A point entry uses one record, at its base index.
      GraphPoint *rec = &ctx->points[RecordBase(ctx, idx)];
      GraphPoint p = MakePoint(0, 0, kOutOfRange);
      if (k <= static_cast<i32>(e->pointCount)) {
        BcdReal x, y;
        if (const u32 err = TablePoint(ctx, idx, k, &x, &y, &p)) return err;
        if (Extent(ctx)) {
          ExtendBoth(ctx, &x, &y);
          continue;
        }
        GraphSetDashCounter(k == 1 ? 0 : rec->dash);
        DrawTablePoint(ctx, e, k, *rec, p);
      }
      *rec = p;
      rec->dash = static_cast<i16>(GraphDashCounter());
    }
  }
  return 0;
}

u32 GraphPlotSimul(GraphContext *ctx) {
  const u8 labels = ctx->screenFlags & kGraphLabelMask;
  // Labels are cleared for the simultaneous plot, so no labels are printed and ShadeRun sends the
  // rows 1-7 band to the display as well; the label bits are put back afterwards.
  ctx->screenFlags &= static_cast<u8>(~kGraphLabelMask);
  // The point pass ends the plot only with Break, or with the error of a
  // point that could not be had at all.
  u32 err = GraphPlotRectSimul(ctx);
  // The kinds run in this order; the first nonzero code stops the rest.
  if (err == 0) err = GraphPlotPointsSimul(ctx);
  if (err == 0) err = GraphPlotParamSimul(ctx);
  if (err == 0) err = GraphPlotXEqSimul(ctx);
  ctx->screenFlags = static_cast<u8>(ctx->screenFlags | labels);
  return err;
}

u32 GraphPlotAll(GraphContext *ctx) {
  LcdShowBusyIndicator();
  // Break is armed once for the whole plot.
  KeyBreakArm();
  if (ctx->entries == nullptr) return 0;
  GraphRefreshEntries(ctx);
  i32 count = 0;
  if (const u32 err = GraphScanEntries(ctx, &count)) return err;
  // One record per curve counted by the scan, plus the points[0] scratch; the buffer is zeroed. It
  // is freed, and ctx->points cleared, on every path after a successful allocation.
  const MemHandle h = MemAlloc(static_cast<u32>(count + 1) * sizeof(GraphPoint));
  if (h == 0) return kErrMemory;
  ctx->points = reinterpret_cast<GraphPoint *>(MemDeref(h));
  std::memset(ctx->points, 0, static_cast<u32>(count + 1) * sizeof(GraphPoint));
  u32 err = 0;
  if (Extent(ctx)) {
    // The Ma error marks each extent bound as empty; the first value in range then sets both ends.
    RealMakeError(kErrMa, &ctx->view.extXlow);
    RealMakeError(kErrMa, &ctx->view.extXhigh);
    RealMakeError(kErrMa, &ctx->view.extYlow);
    RealMakeError(kErrMa, &ctx->view.extYhigh);
    const u8 labels = ctx->screenFlags & kGraphLabelMask;
    ctx->screenFlags &= static_cast<u8>(~kGraphLabelMask);
    // Extent runs always go one entry at a time, even under Simul, with labels suppressed.
    err = GraphPlotEach(ctx);
    ctx->screenFlags = static_cast<u8>(ctx->screenFlags | labels);
  } else if (ctx->optionFlags & kGraphOptSimul) {
    err = GraphPlotSimul(ctx);
  } else {
    err = GraphPlotEach(ctx);
  }
  ctx->points = nullptr;
  MemFree(h);
  return err;
}

// ---- extent and shading --------------------------------------------------------

void GraphExtendExtent(const BcdReal *x, const BcdReal *y, u32 flags, GraphContext *ctx) {
  auto extend = [](const BcdReal *v, BcdReal *low, BcdReal *high) {
    if (!InValueRange(v)) return;
    // An empty extent takes v as both ends; otherwise v widens one end. Example: low 1, high 3 and
    // v 5 give high 5.
    if (RealErrorCode(low)) {
      *low = *high = *v;
      return;
    }
    if (RealCompare(kRealCmpGt, v, high) == 1) {
      *high = *v;
    } else if (RealCompare(kRealCmpLt, v, low) == 1) {
      *low = *v;
    }
  };
  // The flags bits keep a coordinate out: the X error bit for x, the Y error bit for y.
  if (!(flags & kGraphDotXError)) extend(x, &ctx->view.extXlow, &ctx->view.extXhigh);
  if (!(flags & kGraphDotYError)) extend(y, &ctx->view.extYlow, &ctx->view.extYhigh);
}

void GraphCountInequality(GraphContext *ctx, i32 idx) {
  if (!(Entry(ctx, idx)->type & kGraphTypeIneq)) return;
  // The count stops at 2: the first inequality entry sets 1 and shades its region, and any later
  // one sets 2 and clears outside its own.
  const u8 count = ctx->screenFlags & kGraphIneqMask;
  if (count < 2) ResetIneqCount(ctx, static_cast<u8>(count + 1));
}

void GraphShadeInequality(i32 col, i32 row, u32 code, i32 idx, GraphContext *ctx) {
  // Shading uses a reset dash counter; the curve's counter is restored at the end so its dash
  // pattern goes on as before.
  const i32 dash = GraphDashCounter();
  GraphSetDashCounter(0);
  const GraphEntry *e = Entry(ctx, idx);
  bool above = (e->type & kGraphTypeAbove) != 0;
  // A reversed Y axis flips which side of the curve counts as above.
  if (ctx->runFlags & kGraphRunYReversed) above = !above;
  const bool on = code == kGraphDotOn;
  if ((ctx->screenFlags & kGraphIneqMask) <= 1) {
    // The region itself in the checkered pattern.
    if (above) {
      // The above side runs from row 1 to the curve's row; a curve below the screen leaves the
      // whole column inside the region.
      if (on) ShadeRun(ctx, idx, col, 1, row, kGraphStyleShade);
      if (code == kGraphDotBelow) ShadeRun(ctx, idx, col, 1, kGraphLastRow, kGraphStyleShade);
    } else {
      if (on) ShadeRun(ctx, idx, col, row, kGraphLastRow, kGraphStyleShade);
      if (code == kGraphDotAbove) ShadeRun(ctx, idx, col, 1, kGraphLastRow, kGraphStyleShade);
    }
  } else {
    // Later inequalities clear what lies outside their region.
    constexpr u8 kClear = 192;
    // Only the side outside the region is cleared, leaving out the curve's own row.
    if (on) {
      if (above) {
        ShadeRun(ctx, idx, col, row + 1, kGraphLastRow, kClear);
      } else {
        ShadeRun(ctx, idx, col, 1, row - 1, kClear);
      }
    } else if (code != (above ? kGraphDotBelow : kGraphDotAbove)) {
      ShadeRun(ctx, idx, col, 1, kGraphLastRow, kClear);
    }
    // The busy indicator is shown again for the rightmost columns.
    if (col >= 124) LcdShowBusyIndicator();
  }
  GraphSetDashCounter(dash);
}

namespace {

// The columns of an area entry's two bounds (in screen order), wide.
void AreaColumns(GraphContext *ctx, const GraphEntry *e, i32 *c0, i32 *c1) {
  const bool swap = (ctx->runFlags & kGraphRunXReversed) != 0;
  const BcdReal *b = e->areaBounds;
  i32 cols[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const u32 code = GraphXToColumnWide(&b[i], &cols[i], &ctx->view, ctx->runFlags);
    if (code == kGraphDotLeft) cols[i] = -10000;
    if (code == kGraphDotRight) cols[i] = 10000;
    if (code & kGraphDotXError) {
      // A bound so far out that its dots from Xmin overflow (a critical
      // value of 1E+99) lies beyond the edge on its own side; an error
      // bound stays on the left.
      cols[i] = -10000;
      BcdReal zero;
      RealSetZero(&zero);
      const bool beyondXmin = RealErrorCode(&b[i]) == 0 && RealCompare(kRealCmpGt, &b[i], &ctx->view.xmin) == 1;
      const bool dotsGrow = RealCompare(kRealCmpGt, &GraphDotWidth(&ctx->view, ctx->runFlags), &zero) == 1;
      if (RealErrorCode(&b[i]) == 0 && beyondXmin == dotsGrow) cols[i] = 10000;
    }
  }
  *c0 = swap ? cols[1] : cols[0];
  *c1 = swap ? cols[0] : cols[1];
}

// Entries without bounds never shade. The relation bits pick the shaded columns: 0x00 up to c0,
// 0x10 from c0, 0x20 between c0 and c1, and otherwise outside them, or everything when ToEdge is
// set.
bool AreaColumnShaded(GraphContext *ctx, const GraphEntry *e, i32 col) {
  if (e->areaBounds == nullptr) return false;
  i32 c0 = 0;
  i32 c1 = 0;
  AreaColumns(ctx, e, &c0, &c1);
  switch (e->type & kGraphTypeRelMask) {
    case 0x00: return col <= c0;
    case 0x10: return col >= c0;
    case 0x20: return col >= c0 && col <= c1;
    default:
      if (e->areaState & kGraphRangeToEdge) return true;
      return col < c0 || col > c1;
  }
}

}  // namespace

void GraphPrepareArea(GraphContext *ctx, i32 idx) {
  GraphEntry *e = Entry(ctx, idx);
  // Sets the state GraphShadeArea tests at each column: Done for nothing to shade, ToEdge for
  // shading from the left edge, Waiting for shading that starts further right, and Drawing added
  // when the shaded span ends on screen.
  e->areaState = 0;
  if (e->areaBounds == nullptr) {
    e->areaState = kGraphRangeDone;
    return;
  }
  i32 c0 = 0;
  i32 c1 = 0;
  AreaColumns(ctx, e, &c0, &c1);
  const i32 last = LastColumn(ctx);
  const u32 kind = e->type & kGraphTypeRelMask;
  if (kind == 0x30) {
    // An interval narrower than the dots between two columns shades it all.
    BcdReal w, dot;
    RealSub(&e->areaBounds[1], &e->areaBounds[0], &w);
    RealAbs(&w, &w);
    RealAbs(&GraphDotWidth(&ctx->view, ctx->runFlags), &dot);
    BcdReal two;
    RealMul(&dot, RealSetTwo(&two), &two);
    // Example: a dot width of 0.1 with bounds 1.00 and 1.05 gives a width of 0.05, under one dot,
    // so ToEdge.
    if (RealCompare(kRealCmpLt, &w, &dot) == 1 || (RealCompare(kRealCmpLt, &w, &two) == 1 && c1 - c0 < 1)) {
      e->areaState = kGraphRangeToEdge;
    }
    return;
  }
  // The shaded span in columns; a missing side is ±10000. Example: relation 0x20 with columns 30
  // and 200 and last column 127 gives Waiting without Drawing.
  const i32 lo = kind == 0x00 ? -10000 : c0;
  const i32 hi = kind == 0x10 ? 10000 : (kind == 0x00 ? c0 : c1);
  if (hi < 1 || lo > last) {
    e->areaState = kGraphRangeDone;
  } else if (lo < 1) {
    e->areaState = kGraphRangeToEdge;
  } else {
    e->areaState = kGraphRangeWaiting;
  }
  if (hi <= last && e->areaState != kGraphRangeDone) e->areaState |= kGraphRangeDrawing;
}

void GraphShadeArea(i32 col, i32 row, u32 code, GraphContext *ctx, i32 idx) {
  const GraphEntry *e = Entry(ctx, idx);
  // Done stops shading for every relation except 0x30, whose state only ever flags the
  // whole-screen case.
  if ((e->areaState & kGraphRangeDone) && (e->type & kGraphTypeRelMask) != 0x30) return;
  if (!AreaColumnShaded(ctx, e, col)) return;
  i32 from = row;
  // Curves above or below the screen shade from that edge; any other nonzero code shades nothing.
  if (code == kGraphDotAbove) {
    from = 1;
  } else if (code == kGraphDotBelow) {
    from = kGraphLastRow;
  } else if (code != kGraphDotOn) {
    return;
  }
  // A dot on the curve is set in plane 1 before the shading runs from it.
  if (code == kGraphDotOn) GraphPlotPixel(col, row, ctx->planes, kGraphOpSet1, ctx->runFlags);
  BcdReal zero;
  i32 zeroRow = 0;
  // The shading runs to the row of y = 0, clamped to row 1 or the last row when zero lies off the
  // screen.
  const u32 zc = GraphYToRow(RealSetZero(&zero), &zeroRow, &ctx->view);
  if (zc == kGraphDotAbove) zeroRow = 1;
  if (zc == kGraphDotBelow) zeroRow = kGraphLastRow;
  const i32 dash = GraphDashCounter();
  GraphSetDashCounter(0);
  GraphDrawLine(col, from, col, zeroRow, ctx->planes, kGraphStyleShade, ctx->runFlags);
  GraphSetDashCounter(dash);
}
