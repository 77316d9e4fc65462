// The web graph, its steps, and the recursion statements of programs.
#include "graph/recur/recur_web.h"

#include <cstring>

#include "eval/eval.h"
#include "eval/token.h"
#include "memory/token_len.h"
#include "graph/command/command_util.h"
#include "graph/engine/graph_draw.h"
#include "graph/engine/graph_eval.h"
#include "graph/engine/graph_plot.h"
#include "graph/memory/gmem_record.h"
#include "graph/memory/gmem_recur.h"
#include "graph/memory/gmem_vwin.h"
#include "graph/recur/recur_app.h"
#include "graph/recur/recur_graph.h"
#include "graph/recur/recur_model.h"
#include "graph/screen/graph_cursor.h"
#include "graph/screen/graph_screen.h"
#include "graph/screen/graph_tools.h"
#include "graph/screen/graph_trace.h"
#include "graph/screen/vwin_screen.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/numparse.h"
#include "number/value.h"
#include "number/realop.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/setup.h"

namespace {

// Graph-mode codes stored with the picture. RecurWebGraph and RecurRedrawWeb reuse a stored
// picture only while the stored code is kWebGrpMode, so the web graph and a program's DrawWeb
// sketch are kept apart.
constexpr u8 kWebGrpMode = 10;     // "GRPMODE" of the web graph on the graph screen
constexpr u8 kSketchGrpMode = 11;  // ... and of a program's DrawWeb
constexpr u8 kStyleNormal = 2;

// The term tokens of sequences a, b, c: an, an+1, an+2.
constexpr u16 kTerms[3][3] = {
    {kTokAn, kTokAnPlus1, kTokAnPlus2}, {kTokBn, kTokBnPlus1, kTokBnPlus2}, {kTokCn, kTokCnPlus1, kTokCnPlus2}};

// The formula of sequence k with its own term as X into out: false when it
// reads n or any other term.
bool WebText(u32 k, const u8 *text, u8 out[kRecurWebTextRoom]) {
  // o counts the bytes written to out. Each token is checked before it is copied: n, or any term
  // other than sequence k's own first term, ends the scan with false. Example for k = 1: a formula
  // of bn times 2 becomes X times 2, while one that reads an or bn+1 is refused.
  u32 o = 0;
  for (const u8 *p = text; *p != 0;) {
    const u32 len = TokLenAt(p);
    const u32 t = TokCodeAt(p);
    if (t == kTokRecurN) return false;
    for (u32 s = 0; s < 3; ++s) {
      for (u32 j = 0; j < 3; ++j) {
        if (t == kTerms[s][j] && (s != k || j != 0)) return false;
      }
    }
    // Two bytes are kept free for the double zero end, so a text that would not fit with its end
    // fails instead of being cut.
    if (o + len + 2 > kRecurWebTextRoom) return false;
    // The only term that gets this far is sequence k's first term. It becomes the variable X,
    // which the y = f(X) entry plots over.
    if (t == kTerms[k][0]) {
      out[o++] = 'X';
    } else {
      std::memcpy(out + o, p, len);
      o += len;
    }
    p += len;
  }
  // Two zero bytes end the text, as token texts do.
  out[o] = 0;
  out[o + 1] = 0;
  return true;
}

// The start value of the sequence an entry draws.
BcdReal StartValue(const GraphEntry &e) {
  BcdReal v;
  // Start values are stored per sequence from kRecurIdAStart on, so slots 1 to 3 select a, b or c.
  // A failed read gives 0 instead of an error.
  if (RecurReadValue(kRecurIdAStart + static_cast<u32>(e.slot - 1), &v) != 0) RealSetZero(&v);
  return v;
}

// The dot of (x, y) when it falls on the graph: the whole screen, or its
// left half beside a table.
bool Dot(const GraphContext *ctx, const BcdReal *x, const BcdReal *y, i32 *col, i32 *row) {
  // Both conversions must succeed, with their codes ORed to 0. The dot must also lie in columns
  // 1..last and rows 1..kGraphLastRow. With kGraphRunHalf set, last is half of kGraphLastColumn.
  const i32 last = (ctx->runFlags & kGraphRunHalf) ? kGraphLastColumn / 2 : kGraphLastColumn;
  return (GraphXToColumnWide(x, col, &ctx->view, ctx->runFlags) | GraphYToRowWide(y, row, &ctx->view)) == 0 &&
         *col >= 1 && *col <= last && *row >= 1 && *row <= kGraphLastRow;
}

// The context of a program's drawing: the single screen on "VWIN" over the
// stored picture (a cleared one when nothing was drawn).
u32 OpenDrawing(GraphContext *ctx) {
  // The context is zeroed before GraphInitContext so that no field keeps stack contents. Its mode
  // and label bits are then cleared for a single plain screen.
  std::memset(ctx, 0, sizeof *ctx);
  GraphInitContext(ctx);
  ctx->screenFlags = static_cast<u8>(ctx->screenFlags & ~(kGraphScreenModeMask | kGraphLabelMask));
  // The graph mode record is ensured before the view window is loaded and the planes are created.
  // Any failing step ends the drawing with its error.
  if (GmemEnsureGraphMode() != 0) return kErrMemory;
  if (const u32 e = GraphLoadVwin(ctx, 1)) return e;
  if (GmemCreateScreenIfMissing(ctx->planes) != 0) return kErrMemory;
  // Graph mode 0 means no picture is stored yet: the original view window is saved and a blank
  // picture is started. Otherwise the stored picture is drawn over, or cleared when it cannot be
  // read.
  if (GmemReadGraphMode() == 0) {
    GmemSaveOrigVwin();
    GraphClearBuffer(ctx);
  } else if (GmemReadScreen(ctx->planes) != 0) {
    GraphClearBuffer(ctx);
  }
  return 0;
}

// The table graphs' draw commands: DrawR-Con, DrawR-Plt, DrawRΣ-Con,
// DrawRΣ-Plt, one after the other.
u32 DrawTableGraph(u16 token) {
  // Both tables are indexed by the token's offset from DrawR-Con, so the four draw tokens must
  // stay consecutive in this order. kModes chooses what RecurBuildEntries builds, and kCodes the
  // graph mode stored with the picture.
  static const i32 kModes[4] = {kRecurGraphLines, kRecurGraphPoints, kRecurGraphSumLines, kRecurGraphSumPoints};
  static const u8 kCodes[4] = {14, 13, 9, 8};
  const u32 i = token - kTokDrawRCon;
  u32 rows = 0, cols = 0;
  // A generated table must exist. A missing or empty table matrix gives a memory error.
  if (ItemMatDims(kItemMatRecurTable, &rows, &cols) != 0 || rows == 0) return kErrMemory;
  if (i >= 2 && SetupGetItem(kSetupSumDisplay) != 0) return kErrMemory;
  GraphContext ctx;
  if (const u32 e = OpenDrawing(&ctx)) return e;
  ctx.tableKind = kItemMatRecurTable;
  if (SetupGetItem(kSetupSumDisplay) == 0) ctx.optionFlags |= kGraphOptDerivative;
  GraphEntry entries[4];
  // When no entry is built there is no sequence to draw, which is a condition error.
  if (RecurBuildEntries(kModes[i], entries) == 0) return kErrCondition;
  ctx.entries = entries;
  // On a plot error the graph record is deleted, so no partial picture is kept.
  if (const u32 e = GraphPlotAll(&ctx)) {
    GmemDeleteGraphRecord();
    return e;
  }
  // The mode code is written before the planes, so the stored picture carries the kind of graph
  // that was drawn.
  if (GmemWriteGraphMode(kCodes[i]) != 0) return kErrMemory;
  return GmemWriteScreen(ctx.planes) == 0 ? 0 : kErrMemory;
}

// DrawWeb formula[,count].
u32 DrawWeb(const u8 **p) {
  const u32 t = TokCodeAt(*p);
  // k is 0, 1 or 2 for the an+1, bn+1 or cn+1 token that names the sequence. Any other token is a
  // syntax error.
  const u32 k = t == kTokAnPlus1 ? 0 : t == kTokBnPlus1 ? 1 : t == kTokCnPlus1 ? 2 : 3;
  if (k == 3) return kErrSyntax;
  *p += 2;
  // Without a count, 30 web steps are drawn. Each step is one segment, vertical or horizontal, so
  // 30 steps give 15 of each.
  i32 count = 30;
  if (**p == ',') {
    ++*p;
    BcdReal v;
    if (const u32 e = gcmd::GraphReadValue(p, &v, kEvalWhole)) return e;
    // A whole count 0..255, else Argument ERROR.
    if (const u32 e = gcmd::WholeIn(&v, 0, 255, &count)) return e;
  }
  if (!gcmd::AtStatementEnd(*p)) return kErrSyntax;
  const u8 type = RecurType();
  if (type != 1 && type != 2) return kErrCondition;
  // These are static, like the texts the entries point into. RecurBuildWebEntries fills at most
  // three formulas, the line y = X and the end entry, so five entries are enough.
  static GraphEntry entries[5];
  static u8 texts[3][kRecurWebTextRoom];
  // Only bit k is requested, so entry 0 is that sequence, and RecurWebSteps starts from it. A
  // result of 0 (formula not in use) and -1 (a formula that reads n or another term) are both
  // condition errors.
  if (RecurBuildWebEntries(1u << k, entries, texts) <= 0) return kErrCondition;
  GraphContext ctx;
  if (const u32 e = OpenDrawing(&ctx)) return e;
  ctx.entries = entries;
  if (const u32 e = GraphPlotAll(&ctx)) {
    GmemDeleteGraphRecord();
    return e;
  }
  // Any nonzero result, including 1 for a break, deletes the record and is returned.
  if (const u32 e = RecurWebSteps(&ctx, count, 0)) {
    GmemDeleteGraphRecord();
    return e;
  }
  if (GmemWriteGraphMode(kSketchGrpMode) != 0) return kErrMemory;
  return GmemWriteScreen(ctx.planes) == 0 ? 0 : kErrMemory;
}

// The web entries of the graph screens: built once per drawing and kept
// while the screen that traces them runs.
GraphEntry g_webEntries[5];
u8 g_webTexts[3][kRecurWebTextRoom];

// The formula entries of a web table: those before the end entry, less the
// line y = x.
i32 WebFormulaCount(const GraphContext *ctx) {
  // Entries are counted up to the first one with style 0, at most 4. The last entry counted is the
  // line y = X, hence n - 1. Example: two formulas give a, b, line, end, so n = 3 and the result
  // is 2.
  i32 n = 0;
  while (n < 4 && ctx->entries[n].style != 0) ++n;
  return n - 1;
}

}  // namespace

i32 RecurBuildWebEntries(u32 which, GraphEntry entries[5], u8 texts[3][kRecurWebTextRoom]) {
  // n counts the formulas placed, so the selected sequences are packed from entries[0] and
  // texts[0] with no gaps. A set bit whose formula is not in use is skipped.
  i32 n = 0;
  for (u32 k = 0; k < 3; ++k) {
    const int w = static_cast<int>(k) + 1;
    if (!(which & (1u << k)) || !RecurFormulaInUse(w)) continue;
    // A single refused formula fails the whole build with -1.
    if (!WebText(k, RecurFormulaText(w), texts[n])) return -1;
    GraphEntry &e = entries[n];
    e = GraphEntry{};
    e.text = texts[n];
    e.type = kGraphFuncY;
    e.slot = w;
    e.style = RecurFormulaStyle(w);
    e.labelKind = 10;
    e.label = static_cast<u8>(k + 4);
    ++n;
  }
  // With no formula, no line is added and entries is left untouched.
  if (n == 0) return 0;
  // The text is static, so the pointer kept in the line entry stays valid after return. It is X
  // with its double zero end: the line y = X that each horizontal web step meets.
  static const u8 kLine[3] = {'X', 0, 0};
  GraphEntry &line = entries[n];
  line = GraphEntry{};
  line.text = kLine;
  line.type = kGraphFuncY;
  line.style = kStyleNormal;
  line.labelKind = 5;
  line.label = 1;
  // This zeroed entry has style 0 and so ends the list that WebFormulaCount counts.
  entries[n + 1] = GraphEntry{};
  return n;
}

void RecurWebStart(RecurWebState *web, const GraphContext *ctx, i32 entry) {
  // Every web starts at (start value, 0) with a vertical step, so the first segment runs from the
  // x-axis to the curve.
  web->entry = entry;
  web->x = StartValue(ctx->entries[entry]);
  RealSetZero(&web->y);
  web->vertical = true;
}

u32 RecurWebStep(RecurWebState *web, GraphContext *ctx) {
  // A vertical step keeps x and sets y to f(x). A horizontal step sets x to y, which lands on the
  // line y = X. Example with f(X) = X/2 starting from (1, 0): (1, 0.5), then (0.5, 0.5), then
  // (0.5, 0.25).
  BcdReal x = web->x, y = web->y;
  if (web->vertical) {
    // On an evaluation error or an error value, the function returns before drawing and leaves the
    // state unchanged.
    if (const u32 e = GraphEvalFunc(&web->x, &y, ctx, web->entry, 0)) return e;
    if (const u32 e = RealErrorCode(&y)) return e;
  } else {
    x = web->y;
  }
  i32 c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  // The segment is drawn only when both ends fall on the graph. The state moves on either way.
  if (Dot(ctx, &web->x, &web->y, &c0, &r0) && Dot(ctx, &x, &y, &c1, &r1)) {
    GraphDrawLine(c0, r0, c1, r1, ctx->planes, kStyleNormal, 0);
  }
  web->x = x;
  web->y = y;
  web->vertical = !web->vertical;
  // After each successful step, X and Y hold the web's current point.
  GraphStoreVar('X', &web->x);
  GraphStoreVar('Y', &web->y);
  return 0;
}

u32 RecurWebSteps(GraphContext *ctx, i32 steps, i32 k) {
  RecurWebState web;
  RecurWebStart(&web, ctx, k);
  // The break key is armed once and polled before every step, so a break ends a long web between
  // two steps and returns 1.
  KeyBreakArm();
  for (i32 i = 0; i < steps; ++i) {
    if (KeyBreakPoll()) return 1;
    if (const u32 e = RecurWebStep(&web, ctx)) return e;
  }
  return 0;
}

i32 RecurWebEntries(GraphContext *ctx) {
  const u8 type = RecurType();
  // Only recursion types 1 and 2 have web graphs, and all three sequences are requested (bits 7).
  // ctx->entries changes only on success, and a -1 result becomes 0.
  const i32 n = type == 1 || type == 2 ? RecurBuildWebEntries(7, g_webEntries, g_webTexts) : 0;
  if (n > 0) ctx->entries = g_webEntries;
  return n > 0 ? n : 0;
}

i32 RecurWebTrace(GraphContext *ctx) {
  // formulas leaves out the line entry, so Up and Down cycle over the sequences only. With no
  // formula the function returns 0 at once.
  const i32 formulas = WebFormulaCount(ctx);
  if (formulas <= 0) return 0;
  RecurWebState web;
  RecurWebStart(&web, ctx, 0);
  GraphPointer cursor{};
  for (;;) {
    GraphPrepareScreen(ctx);
    TraceShowLabel(ctx, web.entry);  // the sequence walked, by name and formula
    i32 col = 0, row = 0;
    // A point off the graph hides the cursor, but the web goes on.
    cursor.hidden = Dot(ctx, &web.x, &web.y, &col, &row) ? 0 : 1;
    cursor.col = col;
    cursor.row = row;
    if (ctx->optionFlags & kGraphOptCoord) GraphShowTwoValues(&web.x, &web.y);
    u32 typed = 0;
    const u32 key = GraphCursorKey(&cursor, kCursorPointer, &typed);
    switch (key) {
      case kKeyExe:
        if (const u32 e = RecurWebStep(&web, ctx)) {
          ErrBox(ErrCodeOf(e));
          return kGraphExitExit;
        }
        continue;
      case kKeyUp:
      case kKeyDown:
        // Down moves to the next sequence. Up adds formulas - 1, which is one back modulo
        // formulas; with 3 formulas, Up from entry 0 gives 2. The web then restarts from that
        // sequence's start value.
        RecurWebStart(&web, ctx, (web.entry + (key == kKeyDown ? 1 : formulas - 1)) % formulas);
        continue;
      case kKeyExit:
        return kGraphExitExit;
      case kKeyQuit:
        return kGraphExitQuit;
      case kKeyGraphTable:
        return kGraphExitShown;
      case kKeyAc:
        return kKeyGraphAc;
      case kKeyVWindow:
        if (GraphOpenVwinScreen(0) != 0) return kGraphExitChanged;
        continue;
      case kKeySetup:
        if (GraphRunSetup() != 0) return kGraphExitChanged;
        continue;
      default:
        // No key, a typed character or a key in 30000..30199 keeps the loop running. Any other key
        // is returned to the caller.
        if (key == 0 || typed != 0 || (key >= 30000 && key < 30200)) continue;
        return static_cast<i32>(key);
    }
  }
}

i32 RecurWebGraph(GraphContext *ctx) {
  if (RecurWebEntries(ctx) == 0) {
    ErrBox(kErrCondition);
    return kRecurTableMode;
  }
  // Drawn once: the stored picture serves while nothing changed.
  if (GmemReadGraphMode() == kWebGrpMode && GmemReadScreen(ctx->planes) == 0) return RecurRunGraphLoop(ctx, 0);
  // When no picture is stored or it cannot be read, the graph is plotted afresh into cleared
  // planes and its mode is written, so the next call takes the stored-picture branch.
  if (GmemCreateScreenIfMissing(ctx->planes) != 0) {
    return GraphShowError(kErrMemory);
  }
  GraphClearBuffer(ctx);
  if (const u32 e = GraphPlotAll(ctx)) {
    GmemDeleteGraphRecord();
    return GraphShowError(e);
  }
  GmemWriteGraphMode(kWebGrpMode);
  return RecurRunGraphLoop(ctx, 0);
}

i32 RecurRedrawWeb(GraphContext *ctx, u32 key) {
  // This only redraws a stored web picture and never plots. Any other stored mode, or no web
  // entries, returns kGraphExitNothing.
  if (GmemReadGraphMode() != kWebGrpMode) return kGraphExitNothing;
  if (RecurWebEntries(ctx) == 0) return kGraphExitNothing;
  if (GmemReadScreen(ctx->planes) != 0) {
    return GraphShowError(kErrMemory);
  }
  return RecurRunGraphLoop(ctx, key);
}

i32 RecurRunProgramCommand(const u8 **p, Value *result, u32 *show) {
  const u32 t = TokCodeAt(*p);
  // -1 tells the caller that the token is not one of these commands. 1 means the command ran, and
  // an error goes through GraphRaiseError.
  if (!((t >= kTokDrawRCon && t <= kTokDrawWeb) || t == kTokDispRTbl)) return -1;
  *p += 2;
  *show = 0;
  u32 e = 0;
  if (t == kTokDrawWeb) {
    e = DrawWeb(p);
  } else if (!gcmd::AtStatementEnd(*p)) {
    e = kErrSyntax;
  } else if (t == kTokDispRTbl) {
    e = RecurGenerateTable();
    if (e != 0) {
      RecurResetGraphState();
    } else {
      *show = 3;
    }
  } else {
    e = DrawTableGraph(t);
  }
  if (e != 0) return static_cast<i32>(gcmd::GraphRaiseError(e, result));
  return 1;
}

u32 RecurShowTableFromProgram(u32 *key) {
  *key = kKeyExit;
  // At least one of sequences a, b and c must be selected, and a generated table must exist.
  if ((RecurDependencyFlags() & (kRecurSelA | kRecurSelB | kRecurSelC)) == 0) return kErrCondition;
  u32 rows = 0, cols = 0;
  if (ItemMatDims(kItemMatRecurTable, &rows, &cols) != 0 || rows == 0) return kErrMemory;
  *key = RecurTableView();
  return 0;
}
