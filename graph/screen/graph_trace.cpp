// The trace: the cursor walks along one drawn entry, column by column (Y=),
// pitch by pitch (parametric and polar), row by row (X=) or point by point
// (table graphs), showing the point and its slopes, scrolling the window at
// the edge; UP and DOWN change the entry.
#include "graph/screen/graph_trace.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "data/msg_ids.h"
#include "eval/run_state.h"
#include "graph/engine/graph_draw.h"
#include "graph/engine/graph_eval.h"
#include "graph/engine/graph_plot.h"
#include "graph/engine/graph_scan.h"
#include "graph/memory/gmem_record.h"
#include "graph/screen/graph_cursor.h"
#include "graph/screen/graph_screen.h"
#include "graph/screen/graph_tools.h"
#include "graph/screen/gscreen_util.h"
#include "graph/screen/vwin_screen.h"
#include "graph/table/graph_table.h"
#include "graph/table/table_trace.h"
#include "memory/item_array.h"
#include "kernel/keyqueue.h"
#include "kernel/task.h"
#include "ui/errbox.h"
#include "ui/edit.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/text.h"

using namespace gscreen;

namespace {


// The last column the cursor may reach: 63 while the graph takes half the display (kGraphRunHalf),
// else kGraphLastColumn.
i32 LastColumn(const GraphContext *ctx) { return (ctx->runFlags & kGraphRunHalf) ? 63 : kGraphLastColumn; }
// True when the x axis runs reversed. TraceRect then treats LEFT as the key that moves toward
// larger x.
bool Reversed(const GraphContext *ctx) { return (ctx->runFlags & kGraphRunXReversed) != 0; }

// An evaluation failure that only makes a slope undefined.
bool SoftError(u32 e) { return e == kErrMa || e == kErrNonReal || e == kErrTimeOut; }

}  // namespace

// ---- slopes' step ----------------------------------------------------------------

BcdReal GraphSlopeStep(const BcdReal &v) {
  // The step h is one scaled by ten to the power of v's exponent less 8, so it grows and shrinks
  // with v's magnitude. If RealExponent reports 3 for v, h is one scaled by 10^-5.
  BcdReal one, h;
  RealSetOne(&one);
  RealScale10(&one, &h, RealExponent(&v) - 8);
  return h;
}

// ---- entries ---------------------------------------------------------------------

void GsolveKeyMask(u32 code, u32 *mask, u32 *exclude) {
  *mask = 65535;
  *exclude = 0;
  // An entry passes a code's test when its type shares a bit with *mask and none with *exclude.
  // The default (mask 65535, exclude 0) admits any type with a bit in the low sixteen. Tangent and
  // normal only add an exclusion, and the bound codes of the integral share the integral's pair.
  if ((code >= kGraphKeyRoot && code <= kGraphKeyIsect) || code == kTraceIsect2) {
    *mask = 256;
    *exclude = 2048;
  } else if (code == kGraphKeyYCal) {
    *mask = 1280;
    *exclude = 2048;
  } else if (code == kGraphKeyXCal) {
    *mask = 1280;
    *exclude = 2049;
  } else if (code == kGraphKeyIntegral || code == kTraceLower || code == kTraceUpper) {
    *mask = 256;
    *exclude = 43136;
  } else if (code == kGraphKeyInverse) {
    *mask = 256;
    *exclude = 59520;
  } else if (code == kGraphKeyTangent || code == kGraphKeyNormal) {
    *exclude = 512;
  }
}

// Applies the code's mask pair to entry idx. An entry with both bits of 0x4100 set is also refused
// once its rangeState has kGraphRangeDone.
bool GsolveAdmits(const GraphContext *ctx, i32 idx, u32 code) {
  const GraphEntry &e = ctx->entries[idx];
  u32 mask = 0, exclude = 0;
  GsolveKeyMask(code, &mask, &exclude);
  if ((e.type & mask) == 0 || (e.type & exclude) != 0) return false;
  if ((e.type & 0x4100) == 0x4100 && (e.rangeState & kGraphRangeDone)) return false;
  return true;
}

// How many curves entry idx draws: its listCount when it is list-valued or a value list with a
// positive count, else 1. The trace's sub runs from 1 to this number.
i32 GraphEntryCurves(const GraphContext *ctx, i32 idx) {
  const GraphEntry &e = ctx->entries[idx];
  if ((e.type & (kGraphTypeListValued | kGraphTypeValueList)) && e.listCount > 0) return static_cast<i32>(e.listCount);
  return 1;
}

// Refreshes and rescans the entries, then takes the first one that GsolveAdmits for the code, on
// its first curve. The entry array ends at the first entry whose style is 0. A failed scan, or no
// admitted entry, gives false and leaves *idx and *sub untouched.
bool GsolveFirstEntry(u32 code, GraphContext *ctx, i32 *idx, i32 *sub) {
  GraphRefreshEntries(ctx);
  i32 count = 0;
  if (GraphScanEntries(ctx, &count) != 0) return false;
  for (i32 i = 0; ctx->entries[i].style != 0; ++i) {
    if (!GsolveAdmits(ctx, i, code)) continue;
    *idx = i;
    *sub = 1;
    return true;
  }
  return false;
}

namespace {

// One step to the next curve of the n entries (up: the previous), through
// a list entry's curves first, wrapping round; true when it wrapped.
bool GraphEntryStep(const GraphContext *ctx, i32 n, i32 *idx, i32 *sub, bool up) {
  // Going up from curve 1 moves to the previous entry's last curve. With n = 3, idx 0 and sub 1,
  // UP wraps to idx 2, and sub becomes that entry's curve count.
  if (up) {
    if (*sub > 1) {
      --*sub;
      return false;
    }
    const bool wrapped = *idx == 0;
    *idx = wrapped ? n - 1 : *idx - 1;
    *sub = GraphEntryCurves(ctx, *idx);
    return wrapped;
  }
  // Going down passes through the remaining curves of a list entry before moving to the next
  // entry's first curve. Leaving the last entry wraps to entry 0.
  if (*sub < GraphEntryCurves(ctx, *idx)) {
    ++*sub;
    return false;
  }
  const bool wrapped = *idx == n - 1;
  *idx = wrapped ? 0 : *idx + 1;
  *sub = 1;
  return wrapped;
}

}  // namespace

// The integral's bound codes keep the current entry. With no entries the indices stay as they are.
// Otherwise the function steps until an entry passes GsolveAdmits. It returns false when the walk
// wrapped past either end, even if it then found an entry. The try limit ends the walk when
// nothing is admitted, and idx is then left where the last step put it.
bool GsolveNextEntry(u32 code, i32 *idx, i32 *sub, u32 key, GraphContext *ctx) {
  if (code == kTraceLower || code == kTraceUpper) return true;
  const i32 n = GraphEntryCount(ctx);
  if (n == 0) return true;
  bool wrapped = false;
  for (i32 tries = 0; tries < 256 * 31; ++tries) {
    if (GraphEntryStep(ctx, n, idx, sub, key == kKeyUp)) wrapped = true;
    if (GsolveAdmits(ctx, *idx, code)) break;
  }
  return !wrapped;
}

// ---- slopes ----------------------------------------------------------------------

u32 GraphSlopeAt(const BcdReal *x, BcdReal *slope, GraphContext *ctx, i32 idx, i32 sub) {
  // Central difference (f(x+h) - f(x-h)) / 2h with h from GraphSlopeStep. For f(x) = x² at x = 2,
  // the difference is 8h and the slope comes out as 4.
  const BcdReal h = GraphSlopeStep(*x);
  const BcdReal a = Add(*x, h), b = Sub(*x, h);
  BcdReal fa, fb;
  u32 e = GraphEvalFunc(&a, &fa, ctx, idx, sub);
  if (e == 0) e = GraphEvalFunc(&b, &fb, ctx, idx, sub);
  // Either evaluation failing makes the slope undefined (Ma). A soft failure is reported as
  // success so that the trace goes on without a slope, while any other error code is returned.
  if (e != 0) {
    RealMakeError(kErrMa, slope);
    return SoftError(e) ? 0 : e;
  }
  // For an X= entry the function gives x of y, so the quotient is turned over to give dY/dX.
  const BcdReal d = Sub(fa, fb), twoH = Mul(h, Int(2));
  if (ctx->entries[idx].type & kGraphTypeY) {
    *slope = Div(twoH, d);  // X= entry: f gives x of y
  } else {
    *slope = Div(d, twoH);
  }
  // A quotient that came out as an error value, such as a zero difference for an X= entry, is
  // shown as Ma.
  if (IsError(slope)) RealMakeError(kErrMa, slope);
  return 0;
}

// All three slopes start undefined, so a slope that is not computed reads as undefined. Y= and X=
// entries get one slope, at x or at y. Parametric and polar entries are differenced in t: slope[0]
// holds dY/dX, then parametric entries get dX/dT and dY/dT, and polar entries get dr/dθ.
u32 GraphSlopeDispatch(TraceReadout *ro, GraphContext *ctx, i32 idx, i32 sub) {
  for (BcdReal &s : ro->slope) RealMakeError(kErrMa, &s);
  const u32 type = ro->type;
  u32 e = 0;
  if (type & (kGraphTypeX | kGraphTypeY)) {
    // An X= entry's function takes y, so the difference is taken around the point's y.
    const BcdReal at = (type & kGraphTypeY) ? ro->y : ro->x;
    e = GraphSlopeAt(&at, &ro->slope[0], ctx, idx, sub);
  } else {
    const BcdReal h = GraphSlopeStep(ro->t);
    const BcdReal a = Add(ro->t, h), b = Sub(ro->t, h), twoH = Mul(h, Int(2));
    BcdReal xa, ya, ra, xb, yb, rb;
    e = GraphEvalParam(&a, &xa, &ya, &ra, ctx, idx, sub);
    if (e == 0) e = GraphEvalParam(&b, &xb, &yb, &rb, ctx, idx, sub);
    if (e == 0) {
      // The two 2h denominators cancel, so dY/dX is the plain quotient of the differences.
      ro->slope[0] = Div(Sub(ya, yb), Sub(xa, xb));
      if (type & kGraphTypeParam) {
        ro->slope[1] = Div(Sub(xa, xb), twoH);
        ro->slope[2] = Div(Sub(ya, yb), twoH);
      } else {
        ro->slope[1] = Div(Sub(ra, rb), twoH);
      }
      for (BcdReal &s : ro->slope)
        if (IsError(&s)) RealMakeError(kErrMa, &s);
    }
    // The point itself again, so the variables hold it.
    BcdReal x, y, r;
    GraphEvalParam(&ro->t, &x, &y, &r, ctx, idx, sub);
  }
  // X and Y are stored even after a failed evaluation, and a soft failure then returns 0 like
  // success.
  GraphStoreVar('X', &ro->x);
  GraphStoreVar('Y', &ro->y);
  if (SoftError(e)) return 0;
  return e;
}

// ---- read-outs -------------------------------------------------------------------

void TraceShowReadout(const TraceReadout *ro) {
  // The relation shown before y is "Y=" unless the entry is an inequality. Then type bits 4 and 5
  // pick one of four relation tokens: a value of 2 gives kTokLessEqual.
  char rel[4] = "Y=";
  if (ro->type & kGraphTypeIneq) {
    static const char kRel[4] = {'<', '>', kTokLessEqual, kTokGreaterEqual};
    rel[1] = kRel[(ro->type >> 4) & 3];
  }
  // Slope lines appear only when the derivative option was on when SetupReadout ran.
  const bool d = ro->derivative != 0;
  GraphClearReadout();
  // kind picks the layout: 2 shows r and θ, 3 shows T with X and Y, 5 to 10 are recursion terms,
  // and any other kind uses the X and Y layout. Row 7 takes the slopes and row 8 the values, with
  // columns 1 and 17 giving the two halves.
  switch (ro->kind) {
    case 2: {
      const char dr[] = {'d', 'r', '/', 'd', static_cast<char>(kTokTheta), '=', 0};
      const char th[] = {static_cast<char>(kTokTheta), '=', 0};
      if (d) {
        GraphShowValue(1, 7, dr, &ro->slope[1], true);
        GraphShowValue(17, 7, "dY/dX=", &ro->slope[0], true);
      }
      GraphShowValue(1, 8, "r=", &ro->r, false);
      GraphShowValue(17, 8, th, &ro->t, false);
      break;
    }
    // With slopes on, both T-derivatives take row 7, so T moves to row 8 beside dY/dX. Without
    // slopes, T takes row 7 alone.
    case 3:
      if (d) {
        GraphShowValue(1, 7, "dX/dT=", &ro->slope[1], true);
        GraphShowValue(17, 7, "dY/dT=", &ro->slope[2], true);
        GraphShowValue(1, 8, "T=", &ro->t, false);
        GraphShowValue(17, 8, "dY/dX=", &ro->slope[0], true);
      } else {
        GraphShowValue(1, 7, "T=", &ro->t, false);
        GraphShowValue(1, 8, "X=", &ro->x, false);
        GraphShowValue(17, 8, "Y=", &ro->y, false);
      }
      break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: {
      // A recursion graph: the index n and the term of a, b or c, the sums
      // (kinds 8-10) with the sum sign in front.
      char term[8];
      // The letter is "abc"[(kind - 5) % 3], so kinds 5 and 8 give a, 6 and 9 give b, and 7 and 10
      // give c. At most 2 + 1 + 3 bytes plus the terminator fit in term[8].
      std::snprintf(term, sizeof term, "%s%c\xE5\xDE=", ro->kind >= 8 ? "\xE5\x51" : "", "abc"[(ro->kind - 5) % 3]);
      GraphShowValue(1, 8, "\xE5\xDE=", &ro->x, false);
      GraphShowValue(17, 8, term, &ro->y, false);
      break;
    }
    default:
      // Kind 4 labels the slope "m=". Every other kind in this branch uses "dY/dX=".
      if (d) GraphShowValue(17, 7, ro->kind == 4 ? "m=" : "dY/dX=", &ro->slope[0], true);
      GraphShowValue(1, 8, "X=", &ro->x, false);
      GraphShowValue(17, 8, rel, &ro->y, false);
      break;
  }
}

// Shows the read-out first, then overwrites row 7 with the line's equation. It does this only
// while the derivative flag of the read-out is set.
void TraceShowLine(const TraceReadout *ro, const GraphView *view) {
  TraceShowReadout(ro);
  if (ro->derivative == 0) return;
  // The drawn line's equation over the whole upper line: Y=aX+b from its
  // slope a and intercept b, or X=b for a vertical line (no slope).
  const BcdReal &a = view->extXlow, &b = view->extXhigh;
  char text[64];
  // The slope and intercept come from the view's extXlow and extXhigh. An undefined slope means a
  // vertical line, and its x is shown over 32 columns.
  if (IsError(&a)) {
    GraphShowValue(1, 7, "X=", &b, true, 32);
    return;
  }
  std::strcpy(text, "Y=");
  char *end = text + 2;
  const bool slopeZero = IsZero(&a);
  if (!slopeZero) {
    const BcdReal one = Int(1), minusOne = Int(-1);
    // A slope of -1 writes only the minus token and a slope of 1 writes nothing, giving "Y=-X" or
    // "Y=X". A slope of 2 with intercept -3 gives "Y=2X-3".
    if (Equal(&a, &minusOne)) {
      *end++ = static_cast<char>(kTokNegSign);
    } else if (!Equal(&a, &one)) {
      GraphCellText(&a, true, end);
      end += std::strlen(end);
    }
    *end++ = 'X';
    *end = 0;
  }
  // The intercept is written when it is nonzero or when the slope is zero; the latter gives "Y=b",
  // and "Y=0" for the X axis. After a slope term the sign is written as + or - followed by |b>.
  // Alone, b keeps its own sign.
  if (slopeZero || !IsZero(&b)) {
    BcdReal shown = b;
    if (!slopeZero && !IsError(&b)) {
      const BcdReal zero{};
      *end++ = Less(&b, &zero) ? '-' : '+';
      shown = Abs(b);
    }
    GraphCellText(&shown, true, end);
  }
  GraphShowField(1, 7, text, 32);
}

// Labels appear only when the label bits of screenFlags equal kGraphLabelsShown exactly.
void TraceShowLabel(GraphContext *ctx, i32 idx) {
  if ((ctx->screenFlags & kGraphLabelMask) == kGraphLabelsShown) GraphShowFuncLabel(ctx, idx);
}

// Column and row come from the point. *code is the OR of the two conversions' codes, so it is
// nonzero when either reports one, and it is stored in the cursor's hidden field.
void TracePlace(const GraphContext *ctx, const BcdReal *x, const BcdReal *y, i32 *col, i32 *row, u32 *code) {
  *code = GraphXToColumn(x, col, &ctx->view, ctx->runFlags) | GraphYToRow(y, row, &ctx->view);
}

// ---- the value prompt ------------------------------------------------------------

namespace {

// Whether v lies within the range of a ranged entry (any v for an entry
// without a range).
bool GraphEntryInRange(const BcdReal *v, const GraphContext *ctx, i32 idx) {
  // An unreadable bound counts as outside. Both ends are inclusive: v passes when lo <= v <= hi.
  if (!(ctx->entries[idx].type & kGraphTypeRanged)) return true;
  BcdReal lo, hi;
  return GraphEntryText(0, ctx->entries, idx, &lo) == 0 && GraphEntryText(1, ctx->entries, idx, &hi) == 0 &&
         !Less(v, &lo) && !Less(&hi, v);
}

}  // namespace

// Returns 0 with *out set, kGraphExitExit when the edit is cancelled, or kGraphExitNothing when no
// prompt applies. No prompt applies for type 521, for the statistical hand-over code, or under the
// @CONICS application.
i32 GraphValuePrompt(u32 typed, u32 code, BcdReal *out, GraphContext *ctx, i32 idx) {
  const GraphEntry &e = ctx->entries[idx];
  if (e.type == 521 || code == kTraceStatFrom || SysIsAppName("@CONICS")) return kGraphExitNothing;
  i32 msg = 0;
  char prompt[8] = "   X:";
  // The low bits of the type choose the message and the letter written at index 3 of "   X:".
  // kindBits 1025 gives "   T:", and kindBits 1026 gives the θ token.
  const u32 kindBits = e.type & 0x703;
  if (code == kTraceLower || code == kTraceUpper) {
    msg = code == kTraceLower ? kMsgEnterLowerBound : kMsgEnterUpperBound;
  } else if (code == kGraphKeyXCal) {
    msg = (e.type & kGraphTypeX) ? kMsgEnterYValue : kMsgEnterRValue;
    prompt[3] = (e.type & kGraphTypeX) ? 'Y' : 'r';
  } else if (kindBits == 256) {
    msg = kMsgEnterXValue;
  } else if (kindBits == 512) {
    msg = kMsgEnterYValue;
    prompt[3] = 'Y';
  } else if (kindBits == 1025) {
    msg = kMsgEnterTValue;
    prompt[3] = 'T';
  } else if (kindBits == 1026) {
    msg = kMsgEnterThetaValue;
    prompt[3] = static_cast<char>(kTokTheta);
  } else {
    return kGraphExitNothing;
  }
  // The field opens with the key that was pressed when that key may start
  // a value: the same first keys as every other typed value.
  if (typed != 0 && !StatIsVarNameChar(typed)) return kGraphExitNothing;
  // The prompt repeats until the value is accepted or the edit is cancelled.
  for (;;) {
    PopupOpenFramed(3);
    const i32 row = PopupFirstRow(3);
    char text[32];
    MsgTextPlain(msg, text, sizeof text);
    TextLocate(3, row);
    TextPrint(text);
    // The field starts with the key that opened the prompt, or empty: never
    // with a 0 the user did not type (typed after it, "(1+2)" would read
    // as 0(1+2)).
    u32 key = typed;
    BcdReal v;
    RealSetZero(&v);
    const i32 r = EditReadNumber(1, &key, row + 2, &v, prompt);
    PopupCloseKind5();
    if (r != 0) return kGraphExitExit;
    bool inside = true;
    // X-Cal asks for a Y or r value, not the entry's argument, so its range is not checked.
    if (code != kGraphKeyXCal) {
      // Entries with kGraphTypeT are checked by GraphTInRange, which gives 0 when inside. Other
      // entries use their own range, and entries without a range accept any value.
      inside = (e.type & kGraphTypeT) ? GraphTInRange(&v, ctx, idx) == 0 : GraphEntryInRange(&v, ctx, idx);
    }
    if (inside) {
      *out = v;
      return 0;
    }
    ErrBox(kErrArgument);
    // After the error box the field reopens empty instead of with the key that opened it.
    typed = 0;
  }
}

// ---- common keys -----------------------------------------------------------------

bool TraceCommonKey(u32 key, u32 code, GraphContext *ctx, i32 *result) {
  // True with *result ends the trace with that code. False leaves the key to the caller, which
  // ignores it and waits for the next key.
  switch (key) {
    case kGraphKeyTrace:
      *result = kGraphExitNothing;
      return true;
    case kKeyGraphStoreColumn:
    case 0:
      return false;
    case kKeyGraphTable:
      *result = kGraphExitShown;
      return true;
    case kKeyVWindow: {
      const u32 mode = GraphScreenMode(ctx);
      // Screen mode 0 opens the V-Window screen with 0, mode 1 with 1, and any other mode with 17.
      // The trace ends as changed only when that call returns nonzero.
      if (GraphOpenVwinScreen(static_cast<i8>(mode == 0 ? 0 : mode == 1 ? 1 : 17)) == 0) return false;
      *result = kGraphExitChanged;
      return true;
    }
    case kKeyPaste:
      // PASTE ends the trace with kGraphKeyPaste (346), but only in the @GRAPH application at
      // screen mode 0.
      if (!(SysIsAppName("@GRAPH") && GraphScreenMode(ctx) == 0)) return false;
      *result = 346;
      return true;
    case kKeySetup:
      if (GraphRunSetup() == 0) return false;
      *result = kGraphExitChanged;
      return true;
    case kKeyQuit:
      *result = kGraphExitQuit;
      return true;
    case kKeyExit:
      *result = kGraphExitExit;
      return true;
    case kKeyAc:
      *result = static_cast<i32>(kKeyGraphAc);
      return true;
    case kKeyExe:
      if (!EvalScreenOfACalculation()) return false;
      *result = kGraphExitExe;
      return true;
    default:
      break;
  }
  (void)code;
  // A key outside 30000 to 30199 ends the trace and is handed back as it is, except X,θ,T. A zoom
  // key such as 30202 returns to the screen loop. Keys from 30000 to 30199 are ignored.
  if (key < 30000 || key >= 30200) {
    if (key == kKeyXThetaT) return false;
    *result = static_cast<i32>(key);
    return true;
  }
  return false;
}

namespace {

// ---- one trace -------------------------------------------------------------------

struct Trace {
  // The graph context the trace reads and redraws.
  GraphContext *ctx;
  // The current tool code. It changes during a trace: from the lower to the upper bound, and
  // between tangent or normal and their drawn codes.
  u32 code;
  // The traced entry and its curve, counted from 1.
  i32 idx, sub;
  // The cursor's column, row and hidden code.
  GraphPointer cur;
  // The point, its parameter, its slopes and the read-out layout.
  TraceReadout ro;
  BcdReal lowerX;  // the integral's lower bound while choosing the upper
  // The lower bound's column. ShowPoint draws its vertical line again after each move while the
  // upper bound is chosen.
  i32 lowerCol;
  bool xKept;      // x stays when UP or DOWN changes between Y= entries
};

// The cursor is erased before the error box, and the trace ends with kGraphExitExit.
i32 TraceErrorExit(Trace *t, u32 e) {
  GraphEraseCursor(&t->cur);
  ErrBox(ErrCodeOf(e));
  return kGraphExitExit;
}

bool Coord(const GraphContext *ctx) { return (ctx->optionFlags & kGraphOptCoord) != 0; }
bool Deriv(const GraphContext *ctx) { return (ctx->optionFlags & kGraphOptDerivative) != 0; }

// Runs before each read-out, so the derivative flag follows the option each time. An entry without
// its own read-out kind uses kind 1.
void SetupReadout(Trace *t) {
  const GraphEntry &e = t->ctx->entries[t->idx];
  t->ro.type = e.type;
  // The entry's own read-out, the tangent and normal lines' included: a
  // Y= graph's slope reads dY/dX there as well.
  t->ro.kind = e.readoutKind != 0 ? e.readoutKind : 1;
  t->ro.derivative = Deriv(t->ctx) ? 1 : 0;
}

// After a key: the point's slopes and read-out; the drawn line taken away.
u32 ShowPoint(Trace *t) {
  GraphContext *ctx = t->ctx;
  SetupReadout(t);
  // After a tangent or normal line was drawn, the next key redraws the screen to remove it. The
  // code goes back to the choosing code, so EXE draws a new line.
  if (t->code == kTraceTangentDrawn || t->code == kTraceNormalDrawn) {
    GraphPrepareScreen(ctx);
    TraceShowLabel(ctx, t->idx);
    t->code = t->code == kTraceTangentDrawn ? u32{kGraphKeyTangent} : u32{kGraphKeyNormal};
  }
  // Slopes are computed when both coordinates and derivatives are on (not for the lower bound or
  // the statistical hand-over). Tangent and normal always need them for the line. Otherwise only X
  // and Y are stored.
  if ((Coord(ctx) && Deriv(ctx) && t->code != kTraceLower && t->code != kTraceStatFrom) ||
      t->code == kGraphKeyTangent || t->code == kGraphKeyNormal) {
    if (const u32 e = GraphSlopeDispatch(&t->ro, ctx, t->idx, t->sub)) return e;
  } else {
    GraphStoreVar('X', &t->ro.x);
    GraphStoreVar('Y', &t->ro.y);
  }
  if (Coord(ctx)) TraceShowReadout(&t->ro);
  // The lower bound's line is drawn again because the screen may have been redrawn since EXE set
  // it.
  if (t->code == kTraceUpper) GraphLcdLine(t->lowerCol, 1, t->lowerCol, kGraphLastRow);
  return 0;
}

// Moves "VWIN" by 8 dots sideways for the trace's edge scroll: 0 moved;
// 1 refused (the error box shown, nothing changed); 4 when memory fails.
u32 VwinScrollTrace(bool right) {
  // Xmin and Xmax move together by 8 Xdot. With Xdot 0.1, a move right takes Xmin from -6.3 to
  // -5.5. The record is written only after VwinCheckValues accepts it, and the previous-window
  // record is then deleted.
  VwinRecord rec;
  if (GmemReadVwin(&rec) != 0) return 4;
  BcdReal d = Mul(rec.f[kVwinXdot], Int(8));
  if (!right) d = Neg(d);
  rec.f[kVwinXmin] = Add(rec.f[kVwinXmin], d);
  rec.f[kVwinXmax] = Add(rec.f[kVwinXmax], d);
  if (const u32 e = VwinCheckValues(&rec)) {
    ErrBox(ErrCodeOf(e));
    return 1;
  }
  if (GmemWriteVwin(&rec) != 0) return 4;
  GmemDeletePrevVwin();
  return 0;
}

// Moves "VWIN" by 8 dots for the trace and draws the graph again.
u32 TraceScrollEdge(Trace *t, bool right) {
  GraphContext *ctx = t->ctx;
  // A refused move (1) returns 0, so the cursor just stays at the edge. Memory failure (4) is
  // passed on.
  if (const u32 v = VwinScrollTrace(right)) return v == 1 ? 0 : v;
  if (const u32 e = GraphLoadVwin(ctx, 1)) return e;
  const u8 keep = ctx->runFlags;
  // The graph is replotted with kGraphRunPlanesOnly set, and runFlags is restored before the
  // screen is prepared.
  ctx->runFlags |= kGraphRunPlanesOnly;
  GraphClearBuffer(ctx);
  const u32 e = GraphPlotAll(ctx);
  ctx->runFlags = keep;
  GraphPrepareScreen(ctx);
  // Keys pressed during the redraw are dropped.
  HostClearKeyQueue();
  if (e != 0) {
    // A replot failure deletes the graph record before the error is returned.
    GmemDeleteGraphRecord();
    return e;
  }
  // The window moved 8 columns' worth, so column L - 7 now shows the x of old column L + 1. The
  // step that reached the edge thus lands one column beyond it.
  t->cur.col += right ? -7 : 7;
  return 0;
}

bool TraceCanScroll(const Trace *t) {
  const GraphContext *ctx = t->ctx;
  // Edge scrolling is off in the half display, while choosing the upper bound, and in the
  // statistical hand-over. Every entry must be a Y= entry without points and with a labelKind
  // other than 12.
  if ((ctx->runFlags & kGraphRunHalf) || t->code == kTraceUpper || t->code == kTraceStatFrom) return false;
  for (i32 i = 0; ctx->entries[i].style != 0; ++i) {
    const GraphEntry &e = ctx->entries[i];
    if (!(e.type & kGraphTypeX) || (e.type & kGraphTypePoints) || e.labelKind == 12) return false;
  }
  return true;
}

// A ranged Y= entry keeps x inside its own range, and inside the columns of
// the window (Xmin on the first, the last column's x beyond Xmax); the
// cursor's column follows x. An entry with nothing to draw is left alone.
void GraphClampToEntryRange(Trace *t, BcdReal *x) {
  GraphContext *ctx = t->ctx;
  const GraphEntry &e = ctx->entries[t->idx];
  if (!(e.type & kGraphTypeRanged) || (e.rangeState & kGraphRangeDone)) return;
  BcdReal lo, hi;
  // Bounds that cannot be read leave x alone.
  if (GraphEntryText(0, ctx->entries, t->idx, &lo) != 0 || GraphEntryText(1, ctx->entries, t->idx, &hi) != 0) return;
  if (Less(&hi, &lo)) std::swap(lo, hi);
  BcdReal first, last;
  GraphColumnToX(&first, 1, &ctx->view, ctx->runFlags);
  GraphColumnToX(&last, LastColumn(ctx), &ctx->view, ctx->runFlags);
  if (Less(&last, &first)) std::swap(first, last);
  // The range is narrowed to the window's x span. For a range 0..10 and a window from -5 to 5, x =
  // 7 becomes 5.
  if (Less(&lo, &first)) lo = first;
  if (Less(&last, &hi)) hi = last;
  if (Less(&hi, &lo)) return;
  const bool below = Less(x, &lo), above = Less(&hi, x);
  if (!below && !above) return;
  *x = below ? lo : hi;
  i32 col = t->cur.col;
  GraphXToColumn(x, &col, &ctx->view, ctx->runFlags);
  // The cursor's column changes only when the clamped x falls on a column of the window.
  if (col >= 1 && col <= LastColumn(ctx)) t->cur.col = col;
}

// EXE beside the table: a row for x appended to the table (at most 255) and
// the table's last rows shown. 0, or an exit code after an error box.
i32 TraceAddTableRow(Trace *t) {
  GraphContext *ctx = t->ctx;
  const u8 table = ctx->tableKind;
  u32 rows = 0, cols = 0;
  ItemMatDims(table, &rows, &cols);
  // At 255 rows nothing is added and the trace goes on.
  if (rows >= 255) return 0;
  u32 e = 0;
  if (rows == 0) {
    const u32 d = (ctx->optionFlags & kGraphOptDerivative) ? 1 : 0;
    u32 n = 0;
    while (ctx->entries[n].style != 0) ++n;
    // The first row creates the matrix, with one column plus n entries times GraphTableColumns of
    // the first entry's type and derivative setting. Later rows insert one row.
    e = ItemMatCreate(table, 1, 1 + n * GraphTableColumns(ctx->entries[0].type, d));
  } else {
    e = ItemMatInsertRows(table, 0, 1);
  }
  if (e != 0) {
    // A memory failure shows the box but returns 0, so the trace continues.
    ErrBox(kErrMemory);
    return 0;
  }
  ++rows;
  GraphRefreshEntries(ctx);  // the texts moved with main memory
  if (const u32 fe = GraphFillTableRow(&t->ro.x, ctx, static_cast<i32>(rows))) {
    ErrBox(ErrCodeOf(fe));
    return kGraphExitShown;
  }
  // The new row in view: the last four rows once there are five or more.
  ctx->tableTop = rows >= 5 ? static_cast<i32>(rows) - 3 : 1;
  ctx->tableCursorRow = static_cast<i32>(rows) - ctx->tableTop + 1;
  ctx->tableCursorCol = 1;
  GraphDrawTable(ctx, 1);
  return 0;
}

// EXE of the trace codes: true with *result when the trace ends.
bool ExeAction(Trace *t, bool defined, i32 *result) {
  // defined is false when the point's y (x for X= entries) is undefined. The bound codes then
  // ignore EXE.
  GraphContext *ctx = t->ctx;
  switch (t->code) {
    case kTraceLower:
      if (!defined) return false;
      // The lower bound goes into view.extXlow for the integral. It is also kept in lowerX and
      // lowerCol, and the code switches to choosing the upper bound.
      ctx->view.extXlow = t->ro.x;
      t->lowerX = t->ro.x;
      t->lowerCol = t->cur.col;
      t->code = kTraceUpper;
      GraphShowField(27, 7, " UPPER", 8);
      GraphLcdLine(t->lowerCol, 1, t->lowerCol, kGraphLastRow);
      return false;
    case kTraceUpper:
      // An upper bound equal to the lower one is ignored. Otherwise view.extXhigh takes it and
      // GsolveFinishIntegral gives the trace's result.
      if (!defined || Equal(&t->ro.x, &t->lowerX)) return false;
      ctx->view.extXhigh = t->ro.x;
      *result = GsolveFinishIntegral(ctx, t->idx, t->sub);
      return true;
    case kTraceTable:
      *result = TraceAddTableRow(t);
      // The trace ends only when adding the row gave a nonzero code.
      return *result != 0;
    case kGraphKeyTangent:
    case kGraphKeyNormal: {
      SetupReadout(t);
      if (const u32 e = GraphSlopeDispatch(&t->ro, ctx, t->idx, t->sub)) {
        ErrBox(ErrCodeOf(e));
        *result = kGraphExitShown;
        return true;
      }
      // GraphDrawTangentLine turns key into the drawn code, so the next key's ShowPoint takes the
      // line away. An Ma failure ends with kGraphExitNothing and any other failure with
      // kGraphExitShown.
      u32 key = t->code;
      const u32 e = GraphDrawTangentLine(&key, &t->ro.x, &t->ro.y, &t->ro.slope[0], ctx);
      if (e != 0) {
        ErrBox(ErrCodeOf(e));
        *result = e == kErrMa ? kGraphExitNothing : kGraphExitShown;
        return true;
      }
      t->code = key;
      TraceShowLabel(ctx, t->idx);
      if (Coord(ctx)) TraceShowLine(&t->ro, &ctx->view);
      return false;
    }
    default:
      return false;
  }
}

// Y= entries, column by column.
i32 TraceRect(Trace *t) {
  GraphContext *ctx = t->ctx;
  const i32 last = LastColumn(ctx);
  // A column off the window starts the cursor in the middle: 32 in the half display, else 64.
  if (t->cur.col < 1 || t->cur.col > last) t->cur.col = (ctx->runFlags & kGraphRunHalf) ? 32 : 64;
  BcdReal &x = t->ro.x, &y = t->ro.y;
  if (t->code == kTraceStatFrom) {
    // The statistical graph's trace hands its x over: the cursor starts on
    // that x's column, so that the first RIGHT or LEFT steps from there.
    x = ctx->view.extXlow;
    i32 col = t->cur.col;
    GraphXToColumn(&x, &col, &ctx->view, ctx->runFlags);
    if (col >= 1 && col <= last) t->cur.col = col;
  } else if (!t->xKept) {
    GraphColumnToX(&x, t->cur.col, &ctx->view, ctx->runFlags);
  }
  GraphClampToEntryRange(t, &x);
  t->xKept = true;
  TraceShowLabel(ctx, t->idx);
  u32 key = 0, typed = 0;
  // The first pass evaluates and shows the starting point without reading a key.
  for (bool first = true;; first = false) {
    if (!first) {
      key = GraphCursorKey(&t->cur, kCursorPointer, &typed);
      GraphRefreshEntries(ctx);
      i32 result = 0;
      if (key == kKeyRight || key == kKeyLeft) {
        // A point between two columns first snaps to the current one.
        BcdReal xc;
        GraphColumnToX(&xc, t->cur.col, &ctx->view, ctx->runFlags);
        // RIGHT moves toward larger x unless the axis is reversed. An x at or beyond the column's
        // x in that direction steps one column. An x short of it, such as a typed value between
        // columns, only snaps to the current column.
        const bool ahead = (key == kKeyRight) != Reversed(ctx);
        const bool step = ahead ? !Less(&x, &xc) : !Less(&xc, &x);
        if (step) t->cur.col += key == kKeyRight ? 1 : -1;
        // Passing either edge holds the cursor on the edge column and scrolls when TraceCanScroll
        // allows. A refused scroll leaves the cursor on the edge column.
        if (t->cur.col < 1 || t->cur.col > last) {
          const bool atRight = t->cur.col > last;
          t->cur.col = atRight ? last : 1;
          if (TraceCanScroll(t)) {
            if (const u32 e = TraceScrollEdge(t, atRight)) {
              ErrBox(ErrCodeOf(e));
              return kGraphExitShown;
            }
          }
        }
        GraphColumnToX(&x, t->cur.col, &ctx->view, ctx->runFlags);
        GraphClampToEntryRange(t, &x);
      } else if (key == kKeyUp || key == kKeyDown) {
        const bool ok = GsolveNextEntry(t->code, &t->idx, &t->sub, key, ctx);
        // In the statistical hand-over, wrapping past the entries returns x in view.extXlow, with
        // 42 for UP and 43 for DOWN.
        if (!ok && t->code == kTraceStatFrom) {
          ctx->view.extXlow = x;
          return key == kKeyUp ? 42 : 43;
        }
        const GraphEntry &e = ctx->entries[t->idx];
        // Returning 0 lets TraceRunFrom start the tracer that fits the new entry's kind.
        if (!(e.type & kGraphTypeX) || (e.type & kGraphTypePoints)) return 0;
        GraphClampToEntryRange(t, &x);
        GraphPrepareScreen(ctx);
        TraceShowLabel(ctx, t->idx);
      } else if (key == kKeyXThetaT) {
        BcdReal v;
        const i32 r = GraphValuePrompt(typed, t->code, &v, ctx, t->idx);
        // A cancelled prompt waits for the next key without evaluating again.
        if (r == kGraphExitExit) continue;
        if (r == 0) {
          x = v;
          i32 col = t->cur.col;
          GraphXToColumn(&x, &col, &ctx->view, ctx->runFlags);
          // The cursor's column follows the typed x.
          t->cur.col = col;
        }
      } else if (key == kKeyExe && !EvalScreenOfACalculation()) {
        if (ExeAction(t, !IsError(&y), &result)) return result;
        continue;
      } else if (TraceCommonKey(key, t->code, ctx, &result)) {
        return result;
      } else {
        continue;
      }
    }
    // Any evaluation error ends the trace.
    const u32 e = GraphEvalFunc(&x, &y, ctx, t->idx, t->sub);
    if (e != 0) return TraceErrorExit(t, e);
    i32 col = t->cur.col, row = 0;
    TracePlace(ctx, &x, &y, &col, &row, &t->cur.hidden);
    t->cur.row = row;
    if (const u32 se = ShowPoint(t)) return TraceErrorExit(t, se);
    // While a bound is chosen, a typed x is accepted as if EXE followed. After the lower bound
    // this already switches to the upper one.
    if (key == kKeyXThetaT && (t->code == kTraceLower || t->code == kTraceUpper)) {
      i32 result = 0;
      if (ExeAction(t, !IsError(&y), &result)) return result;
    }
  }
}

// The parameter range of a parametric or polar entry: its own range when
// it has one, else the view's Tmin to Tmax.
void TraceParamRange(const GraphContext *ctx, i32 idx, BcdReal *t0, BcdReal *t1) {
  *t0 = ctx->view.tmin;
  *t1 = ctx->view.tmax;
  // The entry's own bounds replace Tmin and Tmax when it is ranged.
  if (ctx->entries[idx].type & kGraphTypeRanged) {
    GraphEntryText(0, ctx->entries, idx, t0);
    GraphEntryText(1, ctx->entries, idx, t1);
  }
}

// The pitch index of t counted from t0: Intg((t - t0) / pitch + 0.5); *k
// is left as it was when that is no number.
void TraceParamIndex(const BcdReal &t, const BcdReal &t0, const BcdReal &pitch, i32 *k) {
  // With t0 = 0 and pitch 0.1, t = 0.26 gives Intg(2.6 + 0.5) = 3.
  BcdReal q = Add(Div(Sub(t, t0), pitch), Parse("0.5")), fl;
  RealIntg(&q, &fl);
  GraphRoundToInt(&fl, k);
}

// Parametric and polar entries, pitch by pitch.
i32 TraceParam(Trace *t) {
  GraphContext *ctx = t->ctx;
  const GraphEntry &entry = ctx->entries[t->idx];
  BcdReal t0, t1;
  TraceParamRange(ctx, t->idx, &t0, &t1);
  const BcdReal pitch = ctx->view.tpitch;
  const BcdReal zero{};
  // up is true for a pitch of zero or more. lo and hi are the range's ends in increasing order,
  // whatever the sign of the pitch.
  const bool up = !Less(&pitch, &zero);
  const BcdReal lo = Less(&t0, &t1) ? t0 : t1, hi = Less(&t0, &t1) ? t1 : t0;
  // A later Y= trace takes x from its column instead of this trace's x.
  t->xKept = false;
  BcdReal &tv = t->ro.t;
  // Each entry of this kind starts at t0 with index 0. UP and DOWN between such entries keep t and
  // k.
  tv = t0;
  i32 k = 0;
  auto clampT = [&]() {
    if (Less(&tv, &lo)) tv = lo;
    if (Less(&hi, &tv)) tv = hi;
  };
  TraceShowLabel(ctx, t->idx);
  u32 key = 0, typed = 0;
  for (bool first = true;; first = false) {
    if (!first) {
      key = GraphCursorKey(&t->cur, kCursorPointer, &typed);
      GraphRefreshEntries(ctx);
      i32 result = 0;
      if (key == kKeyRight || key == kKeyLeft) {
        const BcdReal tk = Add(t0, Mul(Int(k), pitch));
        // A ranged entry runs from its own lower bound: with a negative
        // pitch its index goes down as t goes up.
        const bool fwd = (key == kKeyRight) != ((entry.type & kGraphTypeRanged) != 0 && !up);
        // An off-pitch t first snaps to the nearest pitch point in the direction of the key. With
        // t0 = 0, pitch 0.1 and a typed t of 0.25, k is 3. RIGHT snaps to 0.3 and LEFT to 0.2.
        const bool beyond = up == fwd ? !Less(&tv, &tk) : !Less(&tk, &tv);
        if (beyond || Equal(&tv, &tk)) k += fwd ? 1 : -1;
        tv = Add(t0, Mul(Int(k), pitch));
        // t is clamped into the range, and k is recomputed so that it matches the clamped t.
        clampT();
        TraceParamIndex(tv, t0, pitch, &k);
      } else if (key == kKeyUp || key == kKeyDown) {
        GsolveNextEntry(t->code, &t->idx, &t->sub, key, ctx);
        const GraphEntry &e = ctx->entries[t->idx];
        // An entry without kGraphTypeT, or one with points, returns 0 so that TraceRunFrom picks
        // its tracer.
        if (!(e.type & kGraphTypeT) || (e.type & kGraphTypePoints)) return 0;
        GraphPrepareScreen(ctx);
        TraceShowLabel(ctx, t->idx);
      } else if (key == kKeyXThetaT) {
        BcdReal v;
        const i32 r = GraphValuePrompt(typed, t->code, &v, ctx, t->idx);
        if (r == 0) {
          tv = v;
          TraceParamIndex(tv, t0, pitch, &k);
        }
      } else if (key == kKeyExe && !EvalScreenOfACalculation()) {
        if (ExeAction(t, !IsError(&t->ro.y), &result)) return result;
        continue;
      } else if (TraceCommonKey(key, t->code, ctx, &result)) {
        return result;
      } else {
        continue;
      }
    }
    const u32 e = GraphEvalParam(&tv, &t->ro.x, &t->ro.y, &t->ro.r, ctx, t->idx, t->sub);
    if (e != 0) return TraceErrorExit(t, e);
    i32 col = 0, row = 0;
    TracePlace(ctx, &t->ro.x, &t->ro.y, &col, &row, &t->cur.hidden);
    // The cursor's column and row follow the computed point.
    t->cur.col = col;
    t->cur.row = row;
    // Parametric entries store T. Polar entries store θ and r.
    if (entry.type & kGraphTypeParam) GraphStoreVar('T', &tv);
    else {
      GraphStoreVar(kTokTheta, &tv);
      GraphStoreVar(kTokVarR, &t->ro.r);
    }
    if (const u32 se = ShowPoint(t)) return TraceErrorExit(t, se);
  }
}

// X= entries, row by row.
i32 TraceXEqual(Trace *t) {
  GraphContext *ctx = t->ctx;
  t->xKept = false;
  // The trace starts on row 32 and walks rows, taking y from the row and x from the function.
  t->cur.row = 32;
  TraceShowLabel(ctx, t->idx);
  u32 key = 0, typed = 0;
  for (bool first = true;; first = false) {
    if (!first) {
      key = GraphCursorKey(&t->cur, kCursorPointer, &typed);
      GraphRefreshEntries(ctx);
      i32 result = 0;
      // An entry that also has kGraphTypeParam keeps its row, so RIGHT and LEFT do nothing for it.
      const bool fixed = (ctx->entries[t->idx].type & kGraphTypeParam) != 0;
      if (key == kKeyRight) {
        // RIGHT decreases the row down to 1, and LEFT increases it up to kGraphLastRow.
        if (!fixed && t->cur.row > 1) --t->cur.row;
      } else if (key == kKeyLeft) {
        if (!fixed && t->cur.row < kGraphLastRow) ++t->cur.row;
      } else if (key == kKeyUp || key == kKeyDown) {
        GsolveNextEntry(t->code, &t->idx, &t->sub, key, ctx);
        const GraphEntry &e = ctx->entries[t->idx];
        if (!(e.type & kGraphTypeY) || (e.type & kGraphTypePoints)) return 0;
        GraphPrepareScreen(ctx);
        TraceShowLabel(ctx, t->idx);
      } else if (key == kKeyExe && !EvalScreenOfACalculation()) {
        if (ExeAction(t, !IsError(&t->ro.x), &result)) return result;
        continue;
      } else if (key != kKeyXThetaT && TraceCommonKey(key, t->code, ctx, &result)) {
        return result;
      } else {
        continue;
      }
    }
    GraphRowToY(&t->ro.y, t->cur.row, &ctx->view);
    const u32 e = GraphEvalFunc(&t->ro.y, &t->ro.x, ctx, t->idx, t->sub);
    if (e != 0) return TraceErrorExit(t, e);
    i32 col = 0, row = 0;
    TracePlace(ctx, &t->ro.x, &t->ro.y, &col, &row, &t->cur.hidden);
    t->cur.col = col;
    if (const u32 se = ShowPoint(t)) return TraceErrorExit(t, se);
  }
}

// Table graphs, point by point.
i32 TraceTablePoints(Trace *t) {
  GraphContext *ctx = t->ctx;
  i32 k = 1;
  TraceShowLabel(ctx, t->idx);
  u32 key = 0, typed = 0;
  for (bool first = true;; first = false) {
    // The point count is read again on each pass because UP and DOWN may change the entry.
    const i32 count = static_cast<i32>(ctx->entries[t->idx].pointCount);
    if (!first) {
      key = GraphCursorKey(&t->cur, kCursorPointer, &typed);
      i32 result = 0;
      if (key == kKeyRight) {
        if (k < count) ++k;
      } else if (key == kKeyLeft) {
        if (k > 1) --k;
      } else if (key == kKeyUp || key == kKeyDown) {
        GsolveNextEntry(t->code, &t->idx, &t->sub, key, ctx);
        if (!(ctx->entries[t->idx].type & kGraphTypePoints)) return 0;
        const i32 n = static_cast<i32>(ctx->entries[t->idx].pointCount);
        // k is kept when the entry changes, but cut to the new entry's count.
        if (k > n) k = n;
        GraphPrepareScreen(ctx);
        TraceShowLabel(ctx, t->idx);
      } else if (key != kKeyXThetaT && key != kKeyExe && TraceCommonKey(key, t->code, ctx, &result)) {
        return result;
      } else if (key == kKeyExe && EvalScreenOfACalculation()) {
        return kGraphExitExe;
      } else {
        continue;
      }
    }
    // An entry without points ends the trace with kGraphExitNothing.
    if (count < 1) return kGraphExitNothing;
    const u32 e = GraphTableGraphPoint(k, &t->ro.x, &t->ro.y, ctx, t->idx);
    if (e != 0) return TraceErrorExit(t, e);
    i32 col = 0, row = 0;
    TracePlace(ctx, &t->ro.x, &t->ro.y, &col, &row, &t->cur.hidden);
    t->cur.col = col;
    t->cur.row = row;
    SetupReadout(t);
    // Point graphs show no slopes except for entries with type bit 0x10.
    t->ro.derivative = 0;
    // A graph of the function table (point entries with flag 16): its
    // parameter and slopes are the row's.
    if (ctx->entries[t->idx].type & 0x10) {
      t->ro.derivative = Deriv(ctx) ? 1 : 0;
      TraceTableDerivs(&t->ro, ctx, k, t->idx);
    }
    if (Coord(ctx)) TraceShowReadout(&t->ro);
  }
}

}  // namespace

i32 TraceRun(u32 code, GraphContext *ctx) {
  i32 idx = 0, sub = 1;
  // With no entry the code admits, the menu returns to its root level and the trace ends with
  // nothing to do.
  if (!GsolveFirstEntry(code, ctx, &idx, &sub)) {
    FkeyRestoreLevelRoot();
    return kGraphExitNothing;
  }
  return TraceRunFrom(code, ctx, idx, sub);
}

i32 TraceRunFrom(u32 code, GraphContext *ctx, i32 idx, i32 sub) {
  FkeyRestoreLevelRoot();
  Trace t{};
  t.ctx = ctx;
  t.code = code;
  t.idx = idx;
  t.sub = sub;
  // x starts undefined until a tracer sets it.
  RealMakeError(kErrMa, &t.ro.x);
  t.cur.col = (ctx->runFlags & kGraphRunHalf) ? 32 : 64;
  GraphTraceBeginHook();
  i32 r = 0;
  // Each tracer returns 0 when UP or DOWN reached an entry of another kind. The loop then prepares
  // the screen again and dispatches on the new entry's type. Any other code ends the trace between
  // the begin and end hooks.
  while (r == 0) {
    GraphPrepareScreen(ctx);
    const u32 type = ctx->entries[t.idx].type;
    SetupReadout(&t);
    if (type & kGraphTypePoints) {
      r = TraceTablePoints(&t);
    } else if (type & kGraphTypeX) {
      r = TraceRect(&t);
    } else if (type & kGraphTypeT) {
      r = TraceParam(&t);
    } else if (type & kGraphTypeY) {
      r = TraceXEqual(&t);
    } else {
      r = kGraphExitNothing;
    }
  }
  GraphTraceEndHook();
  return r;
}

// Traces the Y= entry for one integral bound under a "LOWER" caption. *idx and *sub receive the
// entry the trace ended on, whatever code it returned.
i32 TraceForBound(u32 code, GraphContext *ctx, i32 *idx, i32 *sub) {
  FkeyRestoreLevelRoot();
  Trace t{};
  t.ctx = ctx;
  t.code = code;
  t.idx = *idx;
  t.sub = *sub;
  RealMakeError(kErrMa, &t.ro.x);
  t.cur.col = (ctx->runFlags & kGraphRunHalf) ? 32 : 64;
  GraphPrepareScreen(ctx);
  GraphShowField(27, 7, "LOWER", 8);
  SetupReadout(&t);
  const i32 r = TraceRect(&t);
  *idx = t.idx;
  *sub = t.sub;
  return r;
}
