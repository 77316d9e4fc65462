// The drawing side of the graph screen: the entry table built from the graph
// functions, the planes put on the display by screen mode, the redraw after
// a zoom or scroll, the two-graph screen commands and the V-Window scroll.
#include <cstring>

#include "graph/command/graph_command.h"
#include "graph/engine/graph_axes.h"
#include "graph/engine/graph_draw.h"
#include "graph/engine/graph_plot.h"
#include "graph/memory/gmem_func.h"
#include "graph/memory/gmem_record.h"
#include "graph/screen/graph_cursor.h"
#include "graph/screen/graph_screen.h"
#include "graph/screen/gscreen_util.h"
#include "graph/table/graph_table.h"
#include "kernel/task.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "number/realop.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/text.h"

namespace {

// The table holds at most 30 entries; g_entries has one slot more so that the all-zero terminator
// (style 0) still fits after a full table.
constexpr i32 kEntryMax = 30;

// GraphDrawKind and GraphRebuildCommandEntries both overwrite this array and point ctx->entries at
// it, so each rebuild replaces the table seen through every context.
GraphEntry g_entries[kEntryMax + 1];

// Whether a function of type word t belongs to the current Func Type (the
// table and the graph-and-table screen show one kind of function only).
bool OfFuncType(u32 t) {
  // Func Type 0 admits type words with 0x100 set and 0x80 clear, 1 needs both bits of 0x402, 2
  // both bits of 0x401; any other setting admits no function.
  switch (SetupGetItem(kSetupFuncType)) {
    case 0:
      return (t & 0x100) != 0 && (t & 0x80) == 0;
    case 1:
      return (t & 0x402) == 0x402;
    case 2:
      return (t & 0x401) == 0x401;
    default:
      return false;
  }
}

// The label kind and read-out kind of a function by its type bits.
void SetLabel(GraphEntry *e) {
  // The read-out kind starts at 1 and only types 0x401 and 0x402 change it. Masking with 0x703
  // ignores every other type bit, so 0x200 and 0x201 share label 2 and unlisted combinations get
  // label 0.
  e->readoutKind = 1;
  switch (e->type & 0x703) {
    case 0x100:
      e->labelKind = 1;
      break;
    case 0x200:
    case 0x201:
      e->labelKind = 2;
      break;
    case 0x401:
      e->labelKind = 3;
      e->readoutKind = 3;
      break;
    case 0x402:
      e->labelKind = 4;
      e->readoutKind = 2;
      break;
    default:
      e->labelKind = 0;
      break;
  }
}

// The text of command entry e (its slot is the command's number), taken
// again after main memory moved.
const u8 *CommandSlotText(const GraphEntry *e) {
  // A static empty string stands in when the command's text can no longer be found, so readers
  // through textSource never get a null pointer.
  static const u8 kGone[2] = {0, 0};
  const char *text = nullptr;
  if (GmemCommandTextPtr(e->slot, &text) != 0 || text == nullptr) return kGone;
  return reinterpret_cast<const u8 *>(text);
}

// A graph command of the ring as an entry; false when it has no type word.
bool CommandEntry(i32 i, GraphEntry *e) {
  // A command with type 0, a failed text lookup or empty text is skipped by both table builders;
  // the entry is reset first so no field of an earlier use survives.
  const u32 type = GmemReadCommandType(i);
  const u8 kind = GmemReadCommandKind(i);
  const char *text = nullptr;
  if (type == 0 || GmemCommandTextPtr(i, &text) != 0 || text == nullptr || text[0] == 0) return false;
  *e = GraphEntry{};
  e->type = type;
  e->text = reinterpret_cast<const u8 *>(text);
  e->textSource = CommandSlotText;
  // A kind of 0 becomes the normal style for the same reason as in GraphDrawKind: style 0 marks
  // the table's end.
  e->style = kind != 0 ? kind : u8{kGraphStyleNormal};
  e->slot = i;
  e->readoutKind = 1;
  // A probability graph draws the normal density, not its text.
  if ((type & (kGraphTypeBuiltin | kGraphTypeX)) == (kGraphTypeBuiltin | kGraphTypeX)) e->builtin = GraphNormalDensity;
  return true;
}

// The graph record is deleted before the message, so the partly drawn graph is forgotten.
void Fail(u32 code) {
  GmemDeleteGraphRecord();
  ErrBox(ErrCodeOf(code));
}

// The buffer is cleared only after the V-Window loaded; on a load error its code comes back and
// the buffer keeps its picture.
u32 LoadAndClear(GraphContext *ctx, i32 fromVwin) {
  if (const u32 e = GraphLoadVwin(ctx, fromVwin)) return e;
  GraphClearBuffer(ctx);
  return 0;
}

// Frames the box of "PLOT" when it holds two points.
void FramePlotBox() {
  // GmemReadPlot fills 16 bytes that are copied out as four i32 corners, which memcpy reads
  // without alignment needs; anything but a count of 2 draws nothing.
  u8 pts[16];
  if (GmemReadPlot(pts) != 2) return;
  i32 v[4];
  std::memcpy(v, pts, sizeof v);
  GraphDrawFrame(v[0], v[1], v[2], v[3]);
}

}  // namespace

GraphEntry *GraphEntryTable() { return g_entries; }

// The table graphs, the table selection and the graph selection on screen mode 2 are filtered by
// Func Type. E.g. kGraphSelTablePlot tests each slot's kGraphSelTable flag and makes a points
// entry with joinMode 1, pointCount from the graph table's rows and no text.
i32 GraphDrawKind(GraphContext *ctx, u8 kind) {
  const bool typed = kind == kGraphSelTablePlot || kind == kGraphSelTableConn || kind == kGraphSelTable ||
                     (kind == kGraphSelGraph && GraphScreenMode(ctx) == 2);
  const bool fromTable = kind == kGraphSelTablePlot || kind == kGraphSelTableConn;
  i32 n = 0;
  // Slots run from 1, and the walk stops at kEntryMax so the terminator slot stays free.
  for (i32 slot = 1; slot <= kGmemFuncSlots && n < kEntryMax; ++slot) {
    // The table graphs draw the functions selected for the table.
    if (!GmemTestFuncFlags(slot, fromTable ? u8{kGraphSelTable} : kind)) continue;
    const u32 type = GmemReadFuncType(slot);
    if (typed && !OfFuncType(type)) continue;
    const char *text = GmemFuncDataPtr(slot);
    if (text == nullptr || text[0] == 0) continue;  // an empty slot draws nothing
    GraphEntry &e = g_entries[n];
    e = GraphEntry{};
    e.type = type;
    e.slot = slot;
    if (fromTable) {
      e.type |= kGraphTypePoints | 0x10;
      e.joinMode = kind == kGraphSelTablePlot ? 1 : 0;
      e.pointCount = ItemMatRows(kItemMatGraphTable);
    } else {
      e.text = reinterpret_cast<const u8 *>(text);
      e.textSource = GraphFuncSlotText;
    }
    // A stored kind byte of 0 is drawn as a normal line: as a style, 0
    // would end the table and drop every later function.
    const u8 style = GmemReadFuncKind(slot);
    // DYNA entries are always drawn with style 11, whatever kind byte is stored.
    e.style = kind == kGraphSelDyna ? u8{11} : style != 0 ? style : u8{kGraphStyleNormal};
    SetLabel(&e);
    ++n;
  }
  // Graph commands join only in the @GRAPH app on screen mode 0, taken from the last to the first,
  // all labelled 5, sharing the 30-entry limit with the functions.
  if (SysIsAppName("@GRAPH") && GraphScreenMode(ctx) == 0) {
    for (i32 i = GmemCommandCount(); i >= 1 && n < kEntryMax; --i) {
      GraphEntry e;
      if (!CommandEntry(i, &e)) continue;
      e.labelKind = 5;
      g_entries[n++] = e;
    }
  }
  // The zeroed entry after the last one ends every scan that stops on style 0.
  g_entries[n] = GraphEntry{};
  ctx->entries = g_entries;
  return n;
}

// Builds a table of graph commands only, in ring order from 1, unlike GraphDrawKind's reverse
// walk; types with bit 0x8 or 0x1000 get label 0 instead of 5.
i32 GraphRebuildCommandEntries(GraphContext *ctx) {
  i32 n = 0;
  const i32 count = GmemCommandCount();
  for (i32 i = 1; i <= count && n < kEntryMax; ++i) {
    GraphEntry e;
    if (!CommandEntry(i, &e)) continue;
    e.labelKind = (e.type & (0x8 | 0x1000)) ? 0 : 5;
    g_entries[n++] = e;
  }
  g_entries[n] = GraphEntry{};
  ctx->entries = g_entries;
  return n;
}

// Each plane is 64 rows of 16 bytes and the two planes are ORed into one picture. Flag 0x80 copies
// only 8 bytes per row, a half screen: with 0x40 the right half (row 3 reads bytes 56 to 63 of
// each plane), else the left.
void GraphCopyBuffer(GraphContext *ctx, i32 flags) {
  u8 image[kGraphPlaneBytes];
  const u8 *p0 = ctx->planes;
  const u8 *p1 = ctx->planes + kGraphPlaneBytes;
  if (flags & 0x80) {
    const i32 from = (flags & 0x40) ? 8 : 0;
    for (i32 row = 0; row < 64; ++row)
      for (i32 b = 0; b < 8; ++b) image[row * 8 + b] = p0[row * 16 + from + b] | p1[row * 16 + from + b];
    GraphShowBuffer(image, static_cast<u8>(flags & 0xC0));
    return;
  }
  for (u32 i = 0; i < kGraphPlaneBytes; ++i) image[i] = p0[i] | p1[i];
  GraphShowBuffer(image, 0);
}

// Screen mode 0 marks one pair of axes, mode 1 adds the right half's Y at 65 and the left half's X
// at 60, and other modes mark only the left half.
void GraphDrawAxisLetters(u32 screenMode) {
  TextPrintMini(1, 17, "Y", 32);
  if (screenMode == 0) {
    TextPrintMini(124, 43, "X", 32);
  } else if (screenMode == 1) {
    TextPrintMini(65, 17, "Y", 32);
    TextPrintMini(124, 43, "X", 32);
    TextPrintMini(60, 43, "X", 32);
  } else {
    TextPrintMini(60, 43, "X", 32);
  }
}

// Modes 0 and 1 show the whole buffer (mode 1 framing PLOT's box). Higher modes clear the
// right-hand strips and bottom row and show only the left half of the planes. Axis letters go on
// last, over the picture.
void GraphPrepareScreen(GraphContext *ctx) {
  GraphForgetFields();
  const u32 mode = GraphScreenMode(ctx);
  if (mode <= 1) {
    GraphCopyBuffer(ctx, 0);
    if (mode == 1) FramePlotBox();
  } else {
    LcdClearArea(LcdRect{64, 0, 127, 7});
    LcdClearArea(LcdRect{64, 48, 127, 55});
    LcdClearArea(LcdRect{0, 56, 127, 63});
    GraphCopyBuffer(ctx, 0x80);
  }
  if (ctx->optionFlags & kGraphOptLabel) GraphDrawAxisLetters(mode);
}

// On modes 2 and up the table is redrawn on a cleared VRAM before the graph half goes back on top.
void GraphRefreshScreen(GraphContext *ctx) {
  if (GraphScreenMode(ctx) >= 2) {
    LcdClearVram();
    GraphDrawTable(ctx, 0);
  }
  GraphPrepareScreen(ctx);
}

void GraphRedrawFkeys() {
  const u32 top = FkeyCurrentMenu();
  if (top != FkeyLevelRoot()) {
    KeyForgetDrawnRow();
    return;
  }
  KeyNoteDrawnRow();
}

// The inequality bits are cleared before any plot. On mode 1, how 0 draws both halves, 1 the left
// only, 2 the right only; each half uses its own V-Window (argument 1 left, 0 right) and selection
// flag.
i32 GraphRedrawByMode(GraphContext *ctx, u8 how) {
  ctx->screenFlags &= static_cast<u8>(~kGraphIneqMask);
  const u32 mode = GraphScreenMode(ctx);
  u32 e = 0;
  if (mode == 1) {
    const u8 keep = ctx->runFlags;
    if (how == 0 || how == 1) {
      ctx->runFlags = static_cast<u8>((keep & ~kGraphRunRightHalf) | kGraphRunHalf);
      e = LoadAndClear(ctx, 1);
      if (e == 0) {
        GraphCopyBuffer(ctx, 0);
        GraphDrawKind(ctx, kGraphSelGraph);
        e = GraphPlotAll(ctx);
      }
    }
    if (e == 0 && (how == 0 || how == 2)) {
      ctx->runFlags = static_cast<u8>(keep | kGraphRunHalf | kGraphRunRightHalf);
      e = LoadAndClear(ctx, 0);
      if (e == 0) {
        GraphCopyBuffer(ctx, 0);
        GraphDrawKind(ctx, kGraphSelRight);
        // Cleared again so bits left by the left half's plot don't carry into the right half's.
        ctx->screenFlags &= static_cast<u8>(~kGraphIneqMask);
        e = GraphPlotAll(ctx);
      }
    }
    // Whatever was drawn, even after an error, the context ends on the left half: its flags, its
    // V-Window (when no error came first) and its entry table.
    ctx->runFlags = static_cast<u8>((keep & ~kGraphRunRightHalf) | kGraphRunHalf);
    if (e == 0) e = GraphLoadVwin(ctx, 1);
    GraphDrawKind(ctx, kGraphSelGraph);
  } else {
    e = LoadAndClear(ctx, 1);
    if (e == 0) {
      if (mode == 0) GraphCopyBuffer(ctx, 0);
      e = GraphPlotAll(ctx);
    }
  }
  // Fail forgets the drawn graph and shows the message; the caller then gets kGraphExitShown.
  if (e != 0) {
    Fail(e);
    return kGraphExitShown;
  }
  GraphPrepareScreen(ctx);
  return 0;
}

// Only sets right flags; slots selected right but not left keep theirs, which is why the reset
// below clears every slot first.
void GraphCopySelectionRight(GraphContext *) {
  for (i32 n = 1; n <= kGmemFuncSlots; ++n)
    if (GmemTestFuncFlags(n, kGraphSelGraph)) GmemSetFuncFlags(n, 1, kGraphSelRight);
}

void GraphResetSelectionRight(GraphContext *ctx) {
  for (i32 n = 1; n <= kGmemFuncSlots; ++n) GmemSetFuncFlags(n, 0, kGraphSelRight);
  GraphCopySelectionRight(ctx);
}

// Both planes swap the 8-byte halves of each row; the V-Windows swap only when both read, then
// V-Window 1 is loaded and the left table rebuilt.
void GraphSwapScreens(GraphContext *ctx) {
  for (i32 p = 0; p < 2; ++p) {
    u8 *plane = ctx->planes + p * kGraphPlaneBytes;
    for (i32 row = 0; row < 64; ++row) {
      u8 *r = plane + row * 16;
      u8 left[8];
      std::memcpy(left, r, 8);
      std::memmove(r, r + 8, 8);
      std::memcpy(r + 8, left, 8);
    }
  }
  // The dividing line stays at column 64: the left half's first column is
  // cleared, the right half's set.
  for (i32 row = 0; row < 64; ++row) {
    ctx->planes[row * 16] &= 0x7F;
    ctx->planes[row * 16 + 8] |= 0x80;
  }
  VwinRecord left, right;
  if (GmemReadVwin(&left) == 0 && GmemReadVwinr(&right) == 0) {
    GmemWriteVwin(&right);
    GmemWriteVwinr(&left);
  }
  GraphLoadVwin(ctx, 1);
  for (i32 n = 1; n <= kGmemFuncSlots; ++n) {
    const bool l = GmemTestFuncFlags(n, kGraphSelGraph) != 0;
    const bool r = GmemTestFuncFlags(n, kGraphSelRight) != 0;
    // Slots with equal flags need no change; the others exchange their left and right selection.
    if (l == r) continue;
    GmemSetFuncFlags(n, r ? 1 : 0, kGraphSelGraph);
    GmemSetFuncFlags(n, l ? 1 : 0, kGraphSelRight);
  }
  GraphDrawKind(ctx, kGraphSelGraph);
}

// Any field out of range, or a zero X dot, T pitch or half-screen X dot, yields kErrRange, not the
// check's own code.
u32 VwinCheckValues(const VwinRecord *rec) {
  for (i32 i = 0; i < kVwinFieldCount; ++i)
    if (VwinCheckRange(&rec->f[i]) != 0) return kErrRange;
  using gscreen::IsZero;
  if (IsZero(&rec->f[kVwinXdot]) || IsZero(&rec->f[kVwinTpitch]) || IsZero(&rec->f[kVwinXdotHalf]))
    return kErrRange;
  return 0;
}

// Moves the window 12 dots. Vertically a dot is (Ymax - Ymin) / 62: Y from -3.1 to 3.1 gives 0.1,
// so UP adds 1.2 to both bounds; horizontally the stored X dot is used. Returns 1 after showing an
// error, 0 after writing.
i32 VwinScrollByKey(u32 key) {
  VwinRecord rec;
  if (GmemReadVwin(&rec) != 0) {
    ErrBox(kErrMemory);
    return 1;
  }
  using namespace gscreen;
  BcdReal d;
  BcdReal *lo = &rec.f[kVwinXmin], *hi = &rec.f[kVwinXmax];
  if (key == kKeyUp || key == kKeyDown) {
    d = Div(Sub(rec.f[kVwinYmax], rec.f[kVwinYmin]), Int(62));
    lo = &rec.f[kVwinYmin];
    hi = &rec.f[kVwinYmax];
  } else {
    d = rec.f[kVwinXdot];
  }
  d = Mul(d, Int(12));
  if (key == kKeyDown || key == kKeyLeft) d = Neg(d);
  *lo = Add(*lo, d);
  *hi = Add(*hi, d);
  if (const u32 e = VwinCheckValues(&rec)) {
    ErrBox(ErrCodeOf(e));
    return 1;
  }
  if (GmemWriteVwin(&rec) != 0) {
    ErrBox(kErrMemory);
    return 1;
  }
  // A new window drops the previous V-Window and PLOT's box, which belonged to the old one.
  GmemDeletePrevVwin();
  GmemDeletePlot();
  return 0;
}
