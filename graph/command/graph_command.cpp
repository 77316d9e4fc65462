// The graph and sketch statements of programs: their arguments read, the
// drawing into the stored graph image, and the record of what was drawn
// that the graph screen shows when the program ends or stops.
#include "graph/command/graph_command.h"

#include <cstring>

#include "eval/eval.h"
#include "eval/prog.h"
#include "graph/command/command_util.h"
#include "eval/token.h"
#include "graph/dyna/dyna_play.h"
#include "graph/engine/graph_context.h"
#include "graph/engine/graph_glue.h"
#include "graph/engine/graph_draw.h"
#include "graph/engine/graph_plot.h"
#include "graph/memory/gmem_record.h"
#include "graph/memory/gmem_vwin.h"
#include "graph/recur/recur_web.h"
#include "graph/screen/graph_screen.h"
#include "graph/screen/graph_tools.h"
#include "memory/item_array.h"
#include "memory/str.h"
#include "number/numparse.h"
#include "number/numtext.h"
#include "number/realop.h"
#include "number/value.h"
#include "ui/errcode.h"
#include "ui/sysvar.h"

using namespace gcmd;

namespace {

// The "GRPMODE" value that DrawGraph records. ZoomAuto rebuilds this mode from the selected
// functions.
constexpr u8 kGrpDrawGraph = 2;
constexpr u8 kPixelSet = kGraphOpSet0;
constexpr u8 kPixelClear = kGraphOpClearBoth;

// One plot point as "PLOT" keeps it: column and row, column -1 for none.
struct PlotPoint {
  // Eight bytes, copied raw to and from the "PLOT" record. Its layout must match what the Gmem
  // plot calls read and write.
  i32 col, row;
};

}  // namespace

namespace gcmd {

// Returns 0, so a caller can return the call itself as the statement's failure.
u32 GraphRaiseError(u32 code, Value *result) {
  ValFromError(static_cast<u8>(code), result);
  return 0;
}

bool AtStatementEnd(const u8 *p) { return *p == kTokEnd || *p == ':' || *p == kTokNewline || *p == kTokDisplayStop; }

// Evaluates one argument at *p into a real: 0, or the error code. *p ends
// on the token after the argument.
u32 GraphReadValue(const u8 **p, BcdReal *out, u32 flags) {
  TokPos pos = *p;
  EvalCell tok;
  std::memset(&tok, 0, sizeof tok);
  Value v;
  std::memset(&v, 0, sizeof v);
  // The argument is evaluated from a copy of *p. tok receives the token that ended it.
  const u32 ok = EvalArgument(&pos, &tok, &v, 1, flags);
  // The evaluator steps past the ending token. Stepping back by that token's length leaves *p on
  // it, for example on the comma before the next argument. *p moves even when evaluation fails.
  pos -= TokLenAt(tok.re.b);
  *p = pos;
  if (!ok) return static_cast<u32>(EvalFailureCode(&v));
  // Refusals are checked in order: failure code first, then a list or matrix, then a complex
  // value.
  if (EvalIsArrayCell(&v)) {
    // A list or matrix argument is refused; its block goes with it.
    EvalFreeCell(&v);
    return kErrSyntax;
  }
  if (ValIsComplex(&v)) return kErrMa;
  // A fraction result is turned into a decimal and normalized before use.
  RealFracToDecimal(&v.re, out);
  RealNormalize(out, out);
  return 0;
}

u32 ReadComma(const u8 **p) {
  if (**p != ',') return kErrSyntax;
  ++*p;
  return 0;
}

// n values separated by commas.
u32 ReadValues(const u8 **p, BcdReal *out, u32 n) {
  // Commas are read only between values, so "3,4" with n = 2 reads 3, a comma, then 4. The first
  // error stops the loop, with *p where it failed.
  for (u32 i = 0; i < n; ++i) {
    if (i > 0) {
      if (const u32 e = ReadComma(p)) return e;
    }
    if (const u32 e = GraphReadValue(p, &out[i])) return e;
  }
  return 0;
}

// A whole number lo..hi: 0 with *n, else Argument ERROR.
u32 WholeIn(const BcdReal *v, i32 lo, i32 hi, i32 *n) {
  // Only an exact integer is accepted: 2.5 fails here, before any range check.
  if (RealIsInteger(v) != 1) return kErrArgument;
  const i32 k = NumToInt32(v);
  if (k < lo || k > hi) return kErrArgument;
  *n = k;
  return 0;
}


// Row (1..63) and column (1..127) of a pixel command.
u32 GraphReadPixelPair(const u8 **p, i32 *row, i32 *col) {
  // The row is read first, then the column. The row must be within 1..kGraphLastRow and the column
  // within 1..kGraphLastColumn.
  BcdReal v[2];
  if (const u32 e = ReadValues(p, v, 2)) return e;
  if (const u32 e = WholeIn(&v[0], 1, kGraphLastRow, row)) return e;
  return WholeIn(&v[1], 1, kGraphLastColumn, col);
}


void StoreXY(const BcdReal *x, const BcdReal *y) {
  Value v;
  // The cell is zeroed so only the real part carries the value. X is stored first, then Y.
  std::memset(&v, 0, sizeof v);
  v.re = *x;
  SysStoreVariable('X', &v);
  v.re = *y;
  SysStoreVariable('Y', &v);
}


bool GraphTestPixelInBuffer(const GraphContext *ctx, i32 col, i32 row) {
  // Each plane holds 16 bytes per row, with bit 7 as the leftmost column of its byte. Example:
  // column 10, row 2 gives byte 1 + 32 = 33 and mask 0x80 >> 2 = 0x20. A pixel counts as lit in
  // either plane.
  const u8 mask = static_cast<u8>(0x80 >> (col % 8));
  const i32 i = col / 8 + 16 * row;
  return ((ctx->planes[i] | ctx->planes[kGraphPlaneBytes + i]) & mask) != 0;
}


// The dot of (x, y): true when it lies on the screen.
bool DotOf(const GraphContext *ctx, const BcdReal *x, const BcdReal *y, i32 *col, i32 *row) {
  // Both conversions always run, so *col and *row are written even when the dot is off screen.
  const u32 cx = GraphXToColumn(x, col, &ctx->view, ctx->runFlags);
  const u32 cy = GraphYToRow(y, row, &ctx->view);
  return (cx | cy) == 0;
}


// All 16 raw bytes are copied into the two points. Only the returned count says how many of them
// hold recorded data.
u32 ReadPlot(PlotPoint pts[2]) {
  u8 raw[16];
  const u32 n = GmemReadPlot(raw);
  std::memcpy(pts, raw, sizeof raw);
  return n;
}

u32 AddPlot(const PlotPoint &pt) {
  u8 raw[8];
  std::memcpy(raw, &pt, sizeof raw);
  return GmemAddPlotPoint(raw);
}

u32 SetPlot(const PlotPoint &pt) {
  u8 raw[8];
  std::memcpy(raw, &pt, sizeof raw);
  return GmemSetPlotPoint(raw);
}


// The context of a sketch: the single screen on "VWIN", the stored image
// (or a fresh one with its axes when nothing was drawn).
u32 OpenSketch(GraphContext *ctx, u8 *style) {
  // The context is rebuilt from zero on every open. A style of 0 takes the initialized context's
  // line style.
  std::memset(ctx, 0, sizeof *ctx);
  GraphInitContext(ctx);
  if (*style == 0) *style = ctx->lineStyle;
  // Clearing the screen-mode bits leaves a single screen.
  ctx->screenFlags = static_cast<u8>(ctx->screenFlags & ~kGraphScreenModeMask);
  // Only planes are drawn while the window loads. Afterwards the load keeps just its axis-reversal
  // bits.
  ctx->runFlags = kPlanesOnly;
  if (const u32 e = GraphLoadVwin(ctx, 1)) return e;
  ctx->runFlags = kPlanesOnly | (ctx->runFlags & (kGraphRunXReversed | kGraphRunYReversed));
  if (GmemCreateScreenIfMissing(ctx->planes) != 0) return kErrMemory;
  // A "GRPMODE" of 0 means nothing was drawn. The record is written as 0, the original window is
  // saved and the image starts blank. Otherwise the stored image is loaded, and a failed read
  // leaves it blank.
  if (GmemReadGraphMode() == 0) {
    if (GmemWriteGraphMode(0) != 0) return kErrMemory;
    GmemSaveOrigVwin();
    GraphClearBuffer(ctx);
  } else if (GmemReadScreen(ctx->planes) != 0) {
    GraphClearBuffer(ctx);
  }
  return 0;
}

u32 CloseSketch(GraphContext *ctx, u8 mode) {
  // With mode 0, an existing non-zero "GRPMODE" is kept. Mode 11 is recorded only when nothing was
  // recorded yet.
  if (mode != 0 || GmemReadGraphMode() == 0) {
    if (GmemWriteGraphMode(mode != 0 ? mode : kGrpSketch) != 0) return kErrMemory;
  }
  return GmemWriteScreen(ctx->planes) == 0 ? 0 : kErrMemory;
}

u32 PlotKeepingAux(GraphContext *ctx) {
  const u8 aux = static_cast<u8>(GmemReadGraphModeAux() & kGraphIneqMask);
  ctx->screenFlags = static_cast<u8>((ctx->screenFlags & ~kGraphIneqMask) | aux);
  const u32 e = GraphPlotAll(ctx);
  // The count is written back even when the plot fails.
  GmemWriteGraphModeAux(static_cast<u8>(ctx->screenFlags & kGraphIneqMask));
  return e;
}

}  // namespace gcmd

namespace {

void PointOp(GraphContext *ctx, i32 col, i32 row, u8 which) {
  // which is 0 to set, 1 to clear, 2 to change. Change clears a pixel lit in either plane and sets
  // an unlit one.
  u8 op = kPixelSet;
  if (which == 1) op = kPixelClear;
  if (which == 2) op = GraphTestPixelInBuffer(ctx, col, row) ? kPixelClear : kPixelSet;
  GraphPlotPixel(col, row, ctx->planes, op, kPlanesOnly);
}

// Plot with or without its point.
u32 Plot(GraphContext *ctx, const u8 **p) {
  BcdReal xy[2];
  // With no arguments, Plot takes the centre pixel (64, 32) and the X and Y it stands for.
  i32 col = 64, row = 32;
  bool inside = true;
  if (AtStatementEnd(*p)) {
    GraphColumnToX(&xy[0], col, &ctx->view, ctx->runFlags);
    GraphRowToY(&xy[1], row, &ctx->view);
  } else {
    if (const u32 e = ReadValues(p, xy, 2)) return e;
    inside = DotOf(ctx, &xy[0], &xy[1], &col, &row);
  }
  PlotPoint pts[2];
  const u32 count = ReadPlot(pts);
  const bool lastValid = count >= 1 && pts[0].col >= 0;
  // Off screen, any pending point is drawn and a column -1 marker is added, so the next Plot
  // starts a fresh pair. X and Y are not stored in this case.
  if (!inside) {
    if (lastValid) {
      GraphPlotPixel(pts[0].col, pts[0].row, ctx->planes, kPixelSet, kPlanesOnly);
      if (AddPlot(PlotPoint{-1, -1}) != 0) return kErrMemory;
    }
    return 0;
  }
  const PlotPoint pt{col, row};
  // With no record, the point starts one. After a marker it is set anew. Otherwise the earlier
  // point is drawn into the image and the new one is appended. The new point itself stays only in
  // "PLOT".
  if (count == 0) {
    if (SetPlot(pt) != 0) return kErrMemory;
  } else if (lastValid) {
    GraphPlotPixel(pts[0].col, pts[0].row, ctx->planes, kPixelSet, kPlanesOnly);
    if (AddPlot(pt) != 0) return kErrMemory;
  } else if (SetPlot(pt) != 0) {
    return kErrMemory;
  }
  StoreXY(&xy[0], &xy[1]);
  return 0;
}

u32 Line(GraphContext *ctx, u8 style) {
  PlotPoint pts[2];
  // A line is drawn only when two recorded points are both valid. In every other case nothing is
  // drawn and no error is raised.
  if (ReadPlot(pts) == 2 && pts[0].col >= 0 && pts[1].col >= 0) {
    GraphDrawLine(pts[0].col, pts[0].row, pts[1].col, pts[1].row, ctx->planes, style, kPlanesOnly);
  }
  return 0;
}

u32 Text(GraphContext *ctx, const u8 **p) {
  BcdReal rc[2];
  if (const u32 e = ReadValues(p, rc, 2)) return e;
  i32 row = 0, col = 0;
  // The row comes first, then the column, as for the pixel commands.
  if (const u32 e = WholeIn(&rc[0], 1, kGraphLastRow, &row)) return e;
  if (const u32 e = WholeIn(&rc[1], 1, kGraphLastColumn, &col)) return e;
  if (const u32 e = ReadComma(p)) return e;
  char shown[2 * 32 + 1];
  if (**p == '"') {
    const u8 *q = *p + 1;
    char raw[256];
    u32 n = 0;
    // Whole tokens are copied up to the closing quote, a new line or the end. Two bytes are always
    // kept spare, and any longer text is cut.
    while (*q != 0 && *q != '"' && *q != kTokNewline && n + 2 < sizeof raw) {
      const u32 len = TokLenAt(q);
      std::memcpy(raw + n, q, len);
      n += len;
      q += len;
    }
    raw[n] = 0;
    if (*q == '"') ++q;
    *p = q;
    // Nothing may follow the closing quote but the end of the statement.
    if (!AtStatementEnd(*p)) return kErrSyntax;
    StrExpandTokens(raw, shown, 32);
  } else {
    BcdReal v;
    if (const u32 e = GraphReadValue(p, &v)) return e;
    Value val;
    std::memset(&val, 0, sizeof val);
    val.re = v;
    char text[kNumTextSize];
    NumToText(&val, text);
    // A number is drawn as its text, cut to fit shown.
    std::strncpy(shown, text, sizeof shown - 1);
    shown[sizeof shown - 1] = 0;
  }
  // Trailing blanks of the expanded text are not drawn.
  size_t len = std::strlen(shown);
  while (len > 0 && shown[len - 1] == ' ') shown[--len] = 0;
  GraphDrawText(shown, 0, col, row, ctx->planes, 0, ctx->runFlags);
  return 0;
}

u32 Picture(GraphContext *ctx, const u8 **p, bool store) {
  BcdReal v;
  if (const u32 e = GraphReadValue(p, &v)) return e;
  i32 n = 0;
  // Pictures are numbered 1..20. RclPict ORs the picture into both planes, so what is already
  // drawn stays.
  if (const u32 e = WholeIn(&v, 1, 20, &n)) return e;
  if (store) return GmemStorePict(ctx->planes, n) == 0 ? 0 : kErrMemory;
  const u8 *pict = GmemPictDataPtr(n);
  if (pict == nullptr) return kErrMemory;
  for (u32 i = 0; i < 2 * kGraphPlaneBytes; ++i) ctx->planes[i] |= pict[i];
  return 0;
}

// The sketch family: common start, the command, the common end.
u32 GraphRunSketch(u32 cmd, const u8 **p, u8 style) {
  // Tangent through Inverse open their own sketch in RunCurveSketch.
  if (cmd >= kTokTangent && cmd <= kTokInverse) return RunCurveSketch(cmd, p, style);
  GraphContext ctx;
  if (const u32 e = OpenSketch(&ctx, &style)) return e;
  u32 e = 0;
  BcdReal v[4];
  i32 col = 0, row = 0, c2 = 0, r2 = 0;
  switch (cmd) {
    case kTokPlot: e = Plot(&ctx, p); break;
    case kTokLine:
      // Line takes no arguments. A syntax error returns before CloseSketch, so the image is not
      // written back.
      if (!AtStatementEnd(*p)) return kErrSyntax;
      e = Line(&ctx, style);
      break;
    case kTokStoPict:
    case kTokRclPict: e = Picture(&ctx, p, cmd == kTokStoPict); break;
    case kTokVertical:
      e = GraphReadValue(p, &v[0]);
      // An X outside the window draws nothing but is not an error. Horizontal does the same with
      // Y.
      if (e == 0 && GraphXToColumn(&v[0], &col, &ctx.view, ctx.runFlags) == 0) {
        GraphDrawLine(col, 1, col, kGraphLastRow, ctx.planes, style, kPlanesOnly);
      }
      break;
    case kTokHorizontal:
      e = GraphReadValue(p, &v[0]);
      if (e == 0 && GraphYToRow(&v[0], &row, &ctx.view) == 0) {
        GraphDrawLine(1, row, kGraphLastColumn, row, ctx.planes, style, kPlanesOnly);
      }
      break;
    case kTokText: e = Text(&ctx, p); break;
    case kTokCircle:
      e = ReadValues(p, v, 3);
      if (e == 0) {
        // The centre and radius reach GraphSketchCircle through the window's extent fields, with
        // an empty entry table. A failure forgets the graph record.
        ctx.view.extXlow = v[0];
        ctx.view.extYlow = v[1];
        ctx.view.extXhigh = v[2];
        GraphEntry none[1] = {};
        ctx.entries = none;
        ctx.lineStyle = style;
        e = GraphSketchCircle(&ctx, 1);
        if (e != 0) GmemDeleteGraphRecord();
      }
      break;
    case kTokFLine:
      e = ReadValues(p, v, 4);
      // Both ends must land on the screen, or nothing is drawn.
      if (e == 0 && DotOf(&ctx, &v[0], &v[1], &col, &row) && DotOf(&ctx, &v[2], &v[3], &c2, &r2)) {
        GraphDrawLine(col, row, c2, r2, ctx.planes, style, kPlanesOnly);
      }
      break;
    case kTokPlotOn:
    case kTokPlotOff:
    case kTokPlotChg:
      e = ReadValues(p, v, 2);
      if (e == 0 && DotOf(&ctx, &v[0], &v[1], &col, &row)) {
        StoreXY(&v[0], &v[1]);
        // The subtraction gives 0, 1 or 2 for PointOp. This relies on the On, Off and Chg tokens
        // being consecutive in that order.
        PointOp(&ctx, col, row, static_cast<u8>(cmd - kTokPlotOn));
      }
      break;
    case kTokPxlOn:
    case kTokPxlOff:
    case kTokPxlChg:
      e = GraphReadPixelPair(p, &row, &col);
      if (e == 0) {
        // The pixel's X and Y are worked back from its column and row and stored.
        GraphColumnToX(&v[0], col, &ctx.view, ctx.runFlags);
        GraphRowToY(&v[1], row, &ctx.view);
        StoreXY(&v[0], &v[1]);
        PointOp(&ctx, col, row, static_cast<u8>(cmd - kTokPxlOn));
      }
      break;
    default:
      return kErrSystem;
  }
  // Any failure skips CloseSketch, so the stored image and "GRPMODE" keep their state from before
  // the statement.
  if (e != 0) return e;
  if (!AtStatementEnd(*p)) return kErrSyntax;
  return CloseSketch(&ctx, 0);
}

// DrawGraph and the table display.
u32 GraphRunDrawCommand(u32 cmd, const u8 **p, u32 *show) {
  if (!AtStatementEnd(*p)) return kErrSyntax;
  GraphContext ctx;
  // DispF-Tbl draws nothing here. It fails with a condition error when no table function is
  // selected.
  if (cmd == kTokDispFTbl) {
    // DispF-Tbl: the table is made when the run's end shows it.
    std::memset(&ctx, 0, sizeof ctx);
    GraphInitContext(&ctx);
    if (GraphDrawKind(&ctx, kGraphSelTable) == 0) return kErrCondition;
    *show = kGraphShowFTable;
    return 0;
  }
  if (cmd != kTokDrawGraph) return kErrSystem;
  u8 style = 0;
  if (const u32 e = OpenSketch(&ctx, &style)) return e;
  if (GraphDrawKind(&ctx, kGraphSelGraph) == 0) return kErrCondition;
  ctx.entries = GraphEntryTable();
  // DrawGraph replaces the graph commands with the selected functions. A failed plot also forgets
  // the graph record.
  GmemDeleteCommands();
  const u32 e = GraphPlotAll(&ctx);
  if (e != 0) {
    GmemDeleteGraphRecord();
    return e;
  }
  return CloseSketch(&ctx, kGrpDrawGraph);
}

// The V-Window preset of a built-in graph "Graph Y=" + function token, 0
// for a token that has none.
i32 BuiltinPreset(u8 token) {
  struct Builtin {
    u8 token;
    i16 preset;
  };
  static const Builtin kBuiltins[] = {
      {kTokSin, 305},     {kTokCos, 305},     {kTokTan, 306},     {kTokSinInv, 307},  {kTokCosInv, 308},
      {kTokTanInv, 309},  {kTokSinh, 310},    {kTokCosh, 311},    {kTokTanh, 312},    {kTokSinhInv, 313},
      {kTokCoshInv, 314}, {kTokTanhInv, 315}, {kTokLog, 316},     {kTokEPow, 317},    {kTok10Pow, 318},
      {kTokSquared, 319}, {kTokInv, 320},     {kTokLn, 321},      {kTokSqrt, 322},    {kTokCbrt, 323},
  };
  // Looks up the presets handed to VwinPreset. Tokens not in the list give 0.
  for (const Builtin &b : kBuiltins) {
    if (b.token == token) return b.preset;
  }
  return 0;
}

// "Graph Y=" followed by a function token alone: the function of X, drawn on
// the function's own window. 0 with the formula in text (4 bytes), or an
// error code; -1 when the statement is not a built-in graph.
i32 BuiltinGraph(const u8 *p, u8 *text) {
  const i32 preset = BuiltinPreset(p[0]);
  // Only a one-byte function token directly followed by the statement's end counts.
  if (preset == 0 || TokLenAt(p) != 1 || !AtStatementEnd(p + 1)) return -1;
  // x² and x⁻¹ follow X; every other function precedes it. So sin gives {sin, 'X', 0} and x² gives
  // {'X', x², 0}.
  const bool postfix = p[0] == kTokSquared || p[0] == kTokInv;
  text[0] = postfix ? 'X' : p[0];
  text[1] = postfix ? p[0] : 'X';
  text[2] = 0;
  VwinRecord rec;
  // A missing window record is reset and then read again.
  if (GmemReadVwin(&rec) != 0) {
    if (GmemResetVwin(1) != 0 || GmemReadVwin(&rec) != 0) return kErrMemory;
  }
  VwinPreset(&rec, preset);
  if (GmemWriteVwin(&rec) != 0) return kErrMemory;
  GmemDeleteGraphRecord();
  return 0;
}

// "Graph Y=" and its relatives: the formula is drawn and kept in the
// command ring so the graph screen can redraw it.
u32 GraphRunGraphCommand(u32 cmd, const u8 **p, u8 style) {
  u16 type = 0;
  switch (cmd) {
    // Each command has its own entry type word, which is stored with the formula in the command
    // ring.
    case kTokGraphYEqual: type = 268; break;
    case kTokGraphYGreater: type = 412; break;
    case kTokGraphYLess: type = 396; break;
    case kTokGraphYGreaterEqual: type = 444; break;
    case kTokGraphYLessEqual: type = 428; break;
    case kTokGraphREqual: type = 1038; break;
    case kTokGraphXYEqual: type = 1037; break;
    case kTokGraphXEqual: type = 525; break;
    case kTokGraphIntegral: return RunIntegralGraph(p, style == 0 ? u8{kGraphStyleNormal} : style);
    default: return kErrSystem;
  }
  if (style == 0) {
    // With no style prefix, the strict inequalities Y> and Y< draw dotted and every other command
    // draws normal.
    style = (cmd == kTokGraphYGreater || cmd == kTokGraphYLess) ? u8{kGraphStyleDot} : u8{kGraphStyleNormal};
  }
  u8 builtin[4] = {};
  const char *formula = reinterpret_cast<const char *>(*p);
  if (cmd == kTokGraphYEqual) {
    // A result above 0 is an error. A result of 0 draws the built-in formula. A result below 0
    // tries the probability graphs, whose 0 or error code is final. Their -1 falls through to the
    // plain formula.
    const i32 b = BuiltinGraph(*p, builtin);
    if (b > 0) return static_cast<u32>(b);
    if (b == 0) formula = reinterpret_cast<const char *>(builtin);
    const i32 pr = b < 0 ? RunProbabilityGraph(p, style) : -1;
    if (pr >= 0) return static_cast<u32>(pr);
  }
  const u8 mode = GmemReadGraphMode();
  // The ring starts anew unless the image already shows graph commands (mode kGrpCommands, or
  // 15..18). In those modes the new graph joins the ring.
  if (mode != kGrpCommands && !(mode >= 15 && mode <= 18)) GmemDeleteCommands();
  if (const u32 e = GmemAppendGraphCommand(formula, type, style)) return e;
  GraphContext ctx;
  u8 sketchStyle = style;
  if (const u32 e = OpenSketch(&ctx, &sketchStyle)) return e;
  const char *text = nullptr;
  // The entry reads the ring's newest copy, index 0, not the program text.
  if (GmemCommandTextPtr(0, &text) != 0) return kErrMemory;
  GraphEntry table[2] = {};
  table[0].text = reinterpret_cast<const u8 *>(text);
  table[0].type = type;
  table[0].style = style;
  table[0].labelKind = 5;
  // The entry's slot is the ring's new count.
  table[0].slot = GmemCommandCount();
  ctx.entries = table;
  const u32 e = PlotKeepingAux(&ctx);
  if (e != 0) {
    GmemDeleteGraphRecord();
    return e;
  }
  while (!AtStatementEnd(*p)) *p += TokLenAt(*p);
  return CloseSketch(&ctx, kGrpCommands);
}

// Cls forgets the commands, the graph record and "PLOT". ClrGraph also deletes every window record
// and "SCREEN".
u32 ClearGraph(const u8 **p, bool all) {
  if (!AtStatementEnd(*p)) return kErrSyntax;
  GmemDeleteCommands();
  GmemDeleteGraphRecord();
  GmemDeletePlot();
  if (all) {
    GmemDeleteVwin();
    GmemDeleteVwinr();
    GmemDeleteOrigVwin();
    GmemDeletePrevVwin();
    GmemDeleteScreen();
  }
  return 0;
}

}  // namespace

u32 GraphRunSketchCommand(const u8 **p, Value *result, u32 *show, i32 *key) {
  *show = kGraphShowGraph;
  *key = 0;
  u8 style = 0;
  // Returns the code of the token at *p and moves *p past it.
  auto next = [&]() -> u32 {
    const u8 *q = *p;
    const u32 t = TokCodeAt(q);
    *p += TokStepAt(q);
    return t;
  };
  u32 t = next();
  if (t >= kTokSketchNormal && t <= kTokSketchDot) {
    static const u8 kStyles[4] = {kGraphStyleNormal, kGraphStyleThick, kGraphStyleBroken, kGraphStyleDot};
    // The four style tokens index kStyles in the order Normal, Thick, Broken, Dot.
    style = kStyles[t - kTokSketchNormal];
    t = next();
  }
  const bool refusesStyle = t == kTokCls || t == kTokClrGraph || t == kTokStoPict || t == kTokRclPict ||
                            (t >= kTokDrawGraph && t <= kTokDispRTbl) || t == kTokZoomAuto;
  // Clearing, pictures, the draw and table commands and ZoomAuto raise a syntax error when a style
  // prefix is given.
  if (style != 0 && refusesStyle) return GraphRaiseError(kErrSyntax, result);
  // A tangent's read-out belongs to the picture only until the next command.
  GmemDeleteLineReadout();
  // Any token not matched below stays a syntax error.
  u32 e = kErrSyntax;
  if (t == kTokCls || t == kTokClrGraph) {
    e = ClearGraph(p, t == kTokClrGraph);
  } else if (t == kTokPlot || t == kTokLine || t == kTokStoPict || t == kTokRclPict ||
             (t >= kTokTangent && t <= kTokPxlChg)) {
    e = GraphRunSketch(t, p, style);
    // A successful Plot asks the run's end to show the plot pointer.
    if (t == kTokPlot && e == 0) *show = kGraphShowPlot;
  } else if (t == kTokGraphYEqual || t == kTokGraphIntegral || (t >= kTokGraphYGreater && t <= kTokGraphXYEqual) ||
             t == kTokGraphXEqual) {
    e = GraphRunGraphCommand(t, p, style);
  } else if (t == kTokDrawGraph || t == kTokDispFTbl) {
    e = GraphRunDrawCommand(t, p, show);
  } else if (t == kTokDrawFTGCon || t == kTokDrawFTGPlt) {
    e = RunTableGraph(t, p);
  } else if (t == kTokZoomAuto) {
    e = RunZoomAuto(p);
  } else if (t == kTokDrawDyna) {
    if (!AtStatementEnd(*p)) return GraphRaiseError(kErrSyntax, result);
    int k = 0;
    // A false return gives 0 directly, without GraphRaiseError.
    if (!DynaDrawFromProgram(0, &result->re, &k)) return 0;
    *key = k;
    return 1;
  } else if (t == kTokDrawStat) {
    // DrawStat: the statistics application draws its graphs on the stored
    // image and records them.
    if (!AtStatementEnd(*p)) return GraphRaiseError(kErrSyntax, result);
    if (GmemEnsureGraphMode() != 0) return GraphRaiseError(kErrMemory, result);
    // "SCREEN" is created from a blank image when missing. "GRPMODE" becomes 4 only when the
    // statistics graphs drew something.
    u8 planes[2 * kGraphPlaneBytes] = {};
    if (GmemCreateScreenIfMissing(planes) != 0) return GraphRaiseError(kErrMemory, result);
    i32 k = 0;
    const i32 drawn = GraphGlueStatRedraw(0, &result->re, &k);
    *key = k;
    if (drawn == 0) return 0;
    GmemWriteGraphMode(4);
    return 1;
  } else if ((t >= kTokDrawRCon && t <= kTokDrawWeb) || t == kTokDispRTbl) {
    // The recursion graphs and DispR-Tbl wait for their owner.
    e = kErrSystem;
  }
  if (e != 0) return GraphRaiseError(e, result);
  return 1;
}

i32 GraphPixelTest(i32 column, i32 row) {
  if (GmemReadGraphMode() == 0) return -1;
  GraphContext ctx;
  // "SCREEN" is read into a local context, and only its planes are used.
  if (GmemReadScreen(ctx.planes) != 0) return -1;
  return GraphTestPixelInBuffer(&ctx, column, row) ? 1 : 0;
}

u32 GraphRunProgramCommand(const u8 **p, Value *result, u32 *outputMode) {
  // Indexed by GraphCommandShow, so its order must follow that enum's order.
  static const u32 kModes[4] = {kProgOutGraph, kProgOutPlot, kProgOutFTable, kProgOutRTable};
  u32 show = kGraphShowGraph;
  // The recursion commands are tried first. A negative result means the statement is not one of
  // them, and 0 is their failure.
  if (const i32 r = RecurRunProgramCommand(p, result, &show); r >= 0) {
    if (r == 0) return 0;
    *outputMode = kModes[show];
    return 1;
  }
  i32 key = 0;
  if (!GraphRunSketchCommand(p, result, &show, &key)) return 0;
  *outputMode = kModes[show];
  return 1;
}
