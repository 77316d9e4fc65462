// The scans that run before a graph is drawn: the entry table's curves
// counted, each formula pre-scanned for its brackets, lists and forbidden
// commands, and the range or value-list tail after it read.
#include "graph/engine/graph_scan.h"

#include "eval/eval.h"
#include "graph/engine/graph_eval.h"
#include "graph/engine/graph_plot.h"
#include "kernel/task.h"
#include "memory/item_array.h"
#include "number/realop.h"
#include "ui/errcode.h"

namespace {

// GraphScanEntries walks the entry table up to the first entry whose style is 0 and counts the
// curves it will draw, at most 255. A list-valued formula counts once per list element and a value
// list once per value. For each formula it calls GraphSkipFormula, whose GraphPreScan runs a token
// loop over one PreScan record that tracks bracket depth and the single open construct. The
// formula ends at the text end, at a top-level comma, or at a ')' that closes a bracket opened
// before it. A formula with no list size may be followed by a range tail (GraphParseRange, then
// GraphSetRange) or a value-list tail (GraphParseValueList).
constexpr i32 kMaxCurves = 255;
// A bracket level deeper than 26 gives kErrStack.
constexpr i32 kMaxDepth = 26;

// Bracket constructs the pre-scan follows.
enum Construct : i32 {
  kNone = 0,
  kPolRec1 = 1,  // "Pol(" / "Rec(" with one argument
  kPolRec2 = 2,
  kDeriv1 = 3,  // "d/dx(" and the second derivative, one to three arguments
  kDeriv2 = 4,
  kDeriv3 = 5,
  kListLiteral = 6,
  kLogab1 = 7,
  kLogab2 = 8,
  kRndFix1 = 9,
  kRndFix2 = 10,
};

// kind is the one construct open at a time, and opening a second gives a syntax error.
// constructDepth is the depth before its bracket, and listDepth the depth at '{'. size is the list
// size every list must share, 0 while none is seen.
struct PreScan {
  i32 kind = kNone;
  i32 depth = 0;
  i32 constructDepth = 0;
  i32 listDepth = 0;
  i32 listCommas = 0;
  i32 size = 0;
};

// Every list of one formula has the same size.
u32 GraphPreScanSetSize(PreScan *s, i32 size) {
  // For example, {1,2,3} sets size 3, and a later list of 4 elements then gives kErrDimension.
  if (s->size != 0 && s->size != size) return kErrDimension;
  s->size = size;
  return 0;
}

bool IsStatementEnd(u8 b) { return b == ':' || b == kTokNewline || b == kTokDisplayStop; }

// Reads one token: a byte, or lead byte and second byte as one code.
u32 ReadToken(TokPos *p) {
  const u8 b = **p;
  // A two-byte token becomes lead<<8 | second, so GraphPreScan treats any code above 0xFF as
  // two-byte.
  if (TokLenAt(*p) == 2) {
    const u32 code = (static_cast<u32>(b) << 8) | (*p)[1];
    *p += 2;
    return code;
  }
  *p += 1;
  return b;
}

// Opens a construct that takes its own bracket level.
u32 OpenConstruct(PreScan *s, i32 kind) {
  // The construct ends when a ')' brings depth back to constructDepth.
  if (s->kind != kNone) return kErrSyntax;
  s->kind = kind;
  s->constructDepth = s->depth;
  if (++s->depth > kMaxDepth) return kErrStack;
  return 0;
}

// ")" : 0 go on, 1 the formula ends here, else an error code (as 2 + code).
u32 GraphPreScanClose(PreScan *s, bool *ends) {
  // A ')' that takes a list literal below listDepth ends both the list and the formula, with size
  // commas+1. A drop below 0 closes a bracket opened outside the formula.
  --s->depth;
  if (s->kind == kListLiteral && s->depth < s->listDepth) {
    *ends = true;
    const u32 code = GraphPreScanSetSize(s, s->listCommas + 1);
    s->kind = kNone;
    return code;
  }
  // Pol(/Rec( do not raise depth themselves, so with one argument their ')' drops below
  // constructDepth, which is a syntax error.
  if (s->kind == kPolRec1 && s->depth < s->constructDepth) return kErrSyntax;
  if (s->depth < 0) {
    *ends = true;
    return 0;
  }
  if (s->depth == s->constructDepth) {
    switch (s->kind) {
      case kPolRec2:
        s->kind = kNone;
        return GraphPreScanSetSize(s, 2);
      case kDeriv1:
      case kDeriv2:
      case kDeriv3:
      case kLogab2:
      case kRndFix1:
      case kRndFix2: s->kind = kNone; break;
      // log_ab with only one argument is a syntax error.
      case kLogab1: return kErrSyntax;
      default: break;
    }
  }
  return 0;
}

u32 GraphPreScanComma(PreScan *s, TokPos p, bool *ends) {
  // p is already past the comma, so *p == '[' means the comma starts a range or value-list tail
  // and the formula ends. kind+1 steps to the next argument (kDeriv1 to kDeriv2, kLogab1 to
  // kLogab2). Depth is reset to one level inside the construct. A further comma after kPolRec2,
  // kLogab2 or kRndFix2 is a syntax error.
  switch (s->kind) {
    case kNone:
    case kDeriv3: *ends = true; return 0;
    case kPolRec1:
      s->kind = kPolRec2;
      s->depth = s->constructDepth + 1;
      return 0;
    case kDeriv1:
    case kDeriv2:
    case kLogab1:
    case kRndFix1:
      if (*p == '[') {
        *ends = true;
        return 0;
      }
      ++s->kind;
      s->depth = s->constructDepth + 1;
      return 0;
    case kListLiteral:
      if (*p == '[') {
        *ends = true;
        return 0;
      }
      s->depth = s->listDepth;
      // A 256th comma is rejected, so a literal holds at most 256 elements.
      if (++s->listCommas >= 256) return kErrSyntax;
      return 0;
    default: return kErrSyntax;
  }
}

// The list number after "List": 1..26 or 0 for "Ans"; -1 when none follows.
i32 GraphPreScanListRef(TokPos *p) {
  // "List 27" reads '2', and since '7' is outside 0..6 it returns 2 and leaves '7' unread.
  const u8 c = **p;
  if (c == kTokAns) {
    ++*p;
    return 0;
  }
  if (c < '1' || c > '9') return -1;
  ++*p;
  const u8 d = **p;
  if ((c == '1' && d >= '0' && d <= '9') || (c == '2' && d >= '0' && d <= '6')) {
    ++*p;
    return (c - '0') * 10 + (d - '0');
  }
  return c - '0';
}

// An element reference "List n[...]": skipped up to "]" (taken), or up to a
// "," or a statement end that the main loop reads.
void GraphPreScanSkipIndex(TokPos *p) {
  // Index tokens never reach the main loop, so brackets inside an index do not change depth. A
  // zero byte also stops the skip.
  ++*p;  // "["
  for (;;) {
    const u8 b = **p;
    if (b == 0 || b == ',' || IsStatementEnd(b)) return;
    if (b == ']') {
      ++*p;
      return;
    }
    ReadToken(p);
  }
}

u32 GraphPreScanListSize(PreScan *s, i32 list) {
  // A list name inside a construct is a syntax error. An empty list gives kErrDimension, and one
  // longer than 255 a syntax error.
  if (s->kind != kNone) return kErrSyntax;
  const u32 n = ItemListSize(0, static_cast<u8>(list));
  if (n == 0) return kErrDimension;
  if (n > 255) return kErrSyntax;
  return GraphPreScanSetSize(s, static_cast<i32>(n));
}

u32 GraphPreScanToken7F(PreScan *s, u8 second, TokPos *p) {
  // d/dx and the second derivative both open as kDeriv1. Solve, Σ, FMin, FMax and Seq are
  // rejected. An element reference "List n[...]" sets no size.
  switch (TokCode(kTokLead7F, second)) {
    case kTokDDx:
    case kTokD2Dx2: return OpenConstruct(s, kDeriv1);
    case kTokSolve:
    case kTokSigma:
    case kTokFMin:
    case kTokFMax:
    case kTokSeq: return kErrSyntax;
    case kTokLogab: return OpenConstruct(s, kLogab1);
    case kTokRndFix: return OpenConstruct(s, kRndFix1);
    case kTokList: {
      const i32 list = GraphPreScanListRef(p);
      if (list < 0) return 0;
      if (**p == '[') {
        GraphPreScanSkipIndex(p);
        return 0;
      }
      return GraphPreScanListSize(s, list);
    }
    default: return 0;
  }
}

// A statement end may close a formula only while the running application is "@RUNMAT" or "@PROG".
bool InProgramText() { return SysIsAppName("@RUNMAT") || SysIsAppName("@PROG"); }

}  // namespace

// On success p is one past the byte that ended the formula (the zero byte, ':', ')' or ','), so
// GraphSkipFormula can step back onto it.
u32 GraphPreScan(TokPos *pos, i32 *listSize) {
  PreScan s;
  TokPos p = *pos;
  for (;;) {
    const u8 first = *p;
    if (first == 0) {
      ++p;
      break;
    }
    const u32 tok = ReadToken(&p);
    bool ends = false;
    u32 code = 0;
    if (tok > 0xFF) {
      if ((tok >> 8) == kTokLead7F) code = GraphPreScanToken7F(&s, static_cast<u8>(tok), &p);
    } else if (IsStatementEnd(static_cast<u8>(tok))) {
      // Outside program text a ':' or newline inside a formula is a syntax error.
      if (!InProgramText()) return kErrSyntax;
      break;
    } else {
      switch (tok) {
        case '(':
        case kTokProbP:
        case kTokProbQ:
        case kTokProbR:
        case kTokProbT:
          // '(' and the probability tokens each open one level.
          if (++s.depth > kMaxDepth) code = kErrStack;
          break;
        case ')': code = GraphPreScanClose(&s, &ends); break;
        case ',': code = GraphPreScanComma(&s, p, &ends); break;
        case '{':
          // A list literal does not raise depth. Its '}' restores depth to listDepth.
          if (s.kind != kNone) return kErrSyntax;
          s.kind = kListLiteral;
          s.listDepth = s.depth;
          s.listCommas = 0;
          break;
        case '}':
          if (s.kind != kListLiteral) return kErrSyntax;
          s.kind = kNone;
          s.depth = s.listDepth;
          code = GraphPreScanSetSize(&s, s.listCommas + 1);
          break;
        case kTokPol:
        case kTokRec:
          if (s.kind != kNone) return kErrSyntax;
          s.kind = kPolRec1;
          s.constructDepth = s.depth;
          break;
        case kTokIntegral: return kErrSyntax;
        default: break;
      }
    }
    if (code) return code;
    if (ends) break;
  }
  // A list literal or a two-argument Pol/Rec still open at the end sets its size here.
  if (s.kind == kListLiteral) {
    if (const u32 code = GraphPreScanSetSize(&s, s.listCommas + 1)) return code;
  } else if (s.kind == kPolRec2) {
    if (const u32 code = GraphPreScanSetSize(&s, 2)) return code;
  }
  *pos = p;
  *listSize = s.size;
  return 0;
}

u32 GraphSkipFormula(const GraphEntry *entry, TokPos *pos, i32 *listSize) {
  TokPos p = *pos;
  if (const u32 code = GraphPreScan(&p, listSize)) return code;
  // For a bracketed entry the closing ')' is taken, so the tail check sees what follows it.
  --p;  // back onto the character that ended the formula
  if ((entry->type & kGraphTypeBracket) && *p == ')') ++p;
  *pos = p;
  return 0;
}

void GraphInitRangeState(GraphContext *ctx, i32 idx, const BcdReal bounds[2]) {
  GraphEntry *e = &ctx->entries[idx];
  const bool against = (e->rangeState & kGraphRangeAgainst) != 0;
  // The bounds are swapped when exactly one of the reversed-x run flag and the against flag is
  // set.
  const bool swap = ((ctx->runFlags & kGraphRunXReversed) != 0) != against;
  const BcdReal &start = bounds[swap ? 1 : 0];
  const BcdReal &end = bounds[swap ? 0 : 1];
  // The x of the first and the last column plotted.
  i32 firstCol = 1;
  i32 lastCol = (ctx->runFlags & kGraphRunHalf) ? 63 : kGraphLastColumn;
  if (ctx->runFlags & kGraphRunStrip) {
    if (ctx->runFlags & kGraphRunStripRight) {
      // The right strip spans columns 118 to the last, and the left strip goes from column 10 down
      // to 1.
      firstCol = 118;
      lastCol = kGraphLastColumn;
    } else {
      firstCol = 10;
      lastCol = 1;
    }
  }
  BcdReal s0, s1;
  GraphColumnToX(&s0, firstCol, &ctx->view, ctx->runFlags);
  GraphColumnToX(&s1, lastCol, &ctx->view, ctx->runFlags);
  // Example, with x running -6.3..6.3 across the columns and bounds [0,2]: the range is not
  // outside. The start 0 is not before -6.3, so the state is Waiting, and 6.3 is not before 2, so
  // it adds EndInside.
  const bool rising = RealCompare(kRealCmpLe, &s0, &s1) == 1;
  auto before = [rising](const BcdReal *a, const BcdReal *b) {
    return RealCompare(rising ? kRealCmpLt : kRealCmpGt, a, b) == 1;
  };
  if (before(&end, &s0) || before(&s1, &start)) {
    e->rangeState |= kGraphRangeDone;
  } else if (!before(&start, &s0)) {
    e->rangeState |= kGraphRangeWaiting;
    if (!before(&s1, &end)) e->rangeState |= kGraphRangeEndInside;
  } else {
    e->rangeState |= before(&s1, &end) ? kGraphRangeToEdge : kGraphRangeDrawing;
  }
}

void GraphWidenTRange(GraphContext *ctx, i32 idx, const BcdReal bounds[2]) {
  GraphView *v = &ctx->view;
  // The T range only grows to cover the bounds. With a negative tpitch plotTmax holds the low end
  // and plotTmin the high end.
  if (ctx->entries[idx].rangeState & kGraphRangeAgainst) {
    if (RealCompare(kRealCmpLt, &bounds[0], &v->plotTmax) == 1) v->plotTmax = bounds[0];
    if (RealCompare(kRealCmpGt, &bounds[1], &v->plotTmin) == 1) v->plotTmin = bounds[1];
  } else {
    if (RealCompare(kRealCmpLt, &bounds[0], &v->plotTmin) == 1) v->plotTmin = bounds[0];
    if (RealCompare(kRealCmpGt, &bounds[1], &v->plotTmax) == 1) v->plotTmax = bounds[1];
  }
}

u32 GraphSetRange(GraphContext *ctx, i32 idx, const BcdReal bounds[2]) {
  GraphEntry *e = &ctx->entries[idx];
  e->type |= kGraphTypeRanged;
  e->rangeState = 0;
  BcdReal zero;
  RealSetZero(&zero);
  if ((e->type & kGraphTypeT) && RealCompare(kRealCmpLt, &ctx->view.tpitch, &zero) == 1) {
    e->rangeState |= kGraphRangeAgainst;
  }
  // Reversed bounds leave kGraphRangeReversedBounds set and return a syntax error.
  if (RealCompare(kRealCmpGt, &bounds[0], &bounds[1]) == 1) {
    e->rangeState |= kGraphRangeReversedBounds;
    return kErrSyntax;
  }
  if (RealCompare(kRealCmpEq, &bounds[0], &bounds[1]) == 1) e->rangeState |= kGraphRangeSingle;
  if (e->type & (kGraphTypeX | kGraphTypeY)) {
    // In the left strip, which runs from column 10 down to column 1, the against flag is toggled.
    if ((ctx->runFlags & (kGraphRunStrip | kGraphRunStripRight)) == kGraphRunStrip) {
      e->rangeState ^= kGraphRangeAgainst;
    }
    GraphInitRangeState(ctx, idx, bounds);
  } else {
    GraphWidenTRange(ctx, idx, bounds);
  }
  return 0;
}

u32 GraphParseRange(GraphContext *ctx, i32 idx, TokPos pos) {
  GraphEntry *e = &ctx->entries[idx];
  const bool byX = (e->type & kGraphTypeX) != 0;
  TokPos p = pos + 2;  // past ",["
  BcdReal bounds[2];
  // For kGraphTypeX entries either bound may be left out, as ",[,b]" or ",[a,]" or ",[a", and it
  // becomes the smallest or largest real. Nothing may follow ']'.
  if (byX && *p == ',') {
    EvalSetMinReal(&bounds[0]);
    ++p;
  } else {
    u8 end = 0;
    if (const u32 code = GraphEvalItemEnd(&p, &bounds[0], &end)) return code;
    if (end != ',') return kErrSyntax;
  }
  if (byX && (*p == ']' || *p == 0)) {
    EvalSetMaxReal(&bounds[1]);
    if (*p == ']') ++p;
    if (*p != 0) return kErrSyntax;
  } else {
    u8 end = 0;
    if (const u32 code = GraphEvalItemEnd(&p, &bounds[1], &end)) return code;
    if (end == ']') {
      if (*p != 0) return kErrSyntax;
    } else if (end != 0) {
      return kErrSyntax;
    }
  }
  return GraphSetRange(ctx, idx, bounds);
}

u32 GraphParseValueList(GraphContext *ctx, i32 idx, i32 *count, TokPos pos) {
  GraphEntry *e = &ctx->entries[idx];
  e->type |= kGraphTypeValueList;
  TokPos p = pos + 2;  // past ",["
  const u8 letter = *p;
  // The letter must be A–Z other than T, X and Y. The caller has already checked that pos[3] is
  // '='.
  if (letter < 'A' || letter > 'Z' || letter == 'T' || letter == 'X' || letter == 'Y') return kErrSyntax;
  e->letter = letter;
  p += 2;  // the letter and "="
  e->listCount = 0;
  for (;;) {
    BcdReal v;
    u8 end = 0;
    if (const u32 code = GraphEvalItemEnd(&p, &v, &end)) return code;
    // Each value after the first adds one curve, so "[A=1,2,3]" gives listCount 3 and count+2.
    if (++e->listCount >= 2) ++*count;
    if (end == 0) return 0;
    if (end == ']') return *p == 0 ? 0 : kErrSyntax;
    if (end != ',') return kErrSyntax;
  }
}

u32 GraphScanEntryTail(GraphContext *ctx, i32 idx, i32 *count, TokPos pos) {
  GraphEntry *e = &ctx->entries[idx];
  const u8 c = *pos;
  // A comma not followed by '[' is accepted only when the entry has both the X and the Param type
  // bits.
  if (c == 0) return 0;
  if (c != ',') return kErrSyntax;
  if (pos[1] == '[') {
    const u8 after = pos[2];
    if (after == 0 || IsStatementEnd(after)) return kErrSyntax;
    if (pos[3] != '=') {
      // Entries of type kGraphTypeY cannot take a range.
      if (e->type & kGraphTypeY) return kErrSyntax;
      return GraphParseRange(ctx, idx, pos);
    }
    return GraphParseValueList(ctx, idx, count, pos);
  }
  const u32 both = kGraphTypeX | kGraphTypeParam;
  return (e->type & both) == both ? 0 : kErrSyntax;
}

u32 GraphScanEntries(GraphContext *ctx, i32 *count) {
  *count = 0;
  if (ctx->entries == nullptr) return 0;
  // Built-in and point entries count once and have no text scanned. List, range and value-list
  // bits are cleared first, so a rescan keeps none from before.
  for (i32 idx = 0; ctx->entries[idx].style != 0; ++idx) {
    GraphEntry *e = &ctx->entries[idx];
    if (++*count > kMaxCurves) return kErrSyntax;
    if (!(e->type & (kGraphTypeBuiltin | kGraphTypePoints))) {
      e->type &= ~u32{kGraphTypeListValued | kGraphTypeRanged | kGraphTypeValueList};
      e->listCount = 1;
      if (e->text == nullptr) return kErrSyntax;
      TokPos pos = e->text;
      i32 size = 0;
      if (const u32 code = GraphSkipFormula(e, &pos, &size)) return code;
      if (size > 0) {
        // A list-valued formula may have no tail after it. For example, {1,2,3}X counts 3 curves,
        // adding size-1 = 2.
        if (*pos != 0) return kErrSyntax;
        *count += size - 1;
        if (*count > kMaxCurves) return kErrSyntax;
        e->type |= kGraphTypeListValued;
        e->listCount = static_cast<u32>(size);
      } else {
        if (const u32 code = GraphScanEntryTail(ctx, idx, count, pos)) return code;
        if (*count > kMaxCurves) return kErrSyntax;
      }
    }
    if (e->type & kGraphTypeArea) GraphPrepareArea(ctx, idx);
  }
  return 0;
}
