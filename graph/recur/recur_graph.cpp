// The recursion graphs.
#include "graph/recur/recur_graph.h"

#include <cstring>

#include "graph/engine/graph_plot.h"
#include "graph/memory/gmem_record.h"
#include "graph/memory/gmem_vwin.h"
#include "graph/memory/gmem_recur.h"
#include "graph/recur/recur_model.h"
#include "graph/screen/graph_screen.h"
#include "memory/item_array.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keys.h"
#include "ui/setup.h"
#include "ui/sysvar.h"

namespace {

// RecurBuildEntries adds which - 1 to this base, and RecurTablePoint reads one column to the right
// for any label at or above it.
constexpr u8 kSumLabel = 8;  // labels 8, 9, 10: the sums of a, b, c

// Modes 38 and 40 plot running sums, and modes 32 and 40 plot separate points; mode 33 is neither.
bool SumMode(i32 mode) { return mode == kRecurGraphSumLines || mode == kRecurGraphSumPoints; }
bool PointMode(i32 mode) { return mode == kRecurGraphPoints || mode == kRecurGraphSumPoints; }

// The whole Value is zeroed so only the real part carries the stored number.
void Store(u8 var, const BcdReal *v) {
  Value value;
  std::memset(&value, 0, sizeof value);
  value.re = *v;
  SysStoreVariable(var, &value);
}

}  // namespace

// Entry slot 1..3 becomes sequence k 0..2. For example, with a and c selected and sums on, c sits
// in column 4 and its sum in column 5. Column 1 always gives n.
u32 RecurTablePoint(i32 row, BcdReal *x, BcdReal *y, GraphContext *ctx, i32 idx) {
  const GraphEntry &e = ctx->entries[idx];
  const u32 flags = RecurDependencyFlags();
  const bool sums = (ctx->optionFlags & kGraphOptDerivative) != 0;
  const u32 k = static_cast<u32>(e.slot - 1);
  u32 col = RecurColumn(flags, k, sums);
  if (e.label >= kSumLabel) ++col;
  Value v;
  std::memset(&v, 0, sizeof v);
  u32 rows = 0, cols = 0;
  u32 err = ItemMatDims(kItemMatRecurTable, &rows, &cols);
  // Column 0 means the sequence is not in the table; rows count from 1. Any failure here is
  // reported as a memory error.
  if (err == 0 && (col == 0 || row < 1 || static_cast<u32>(row) > rows || col > cols)) err = kErrMemory;
  if (err == 0) err = ItemMatGet(kItemMatRecurTable, static_cast<u32>(row), 1, &v);
  *x = v.re;
  if (err == 0) err = ItemMatGet(kItemMatRecurTable, static_cast<u32>(row), col, &v);
  *y = v.re;
  // Both outputs become error values, and X and Y keep their old contents.
  if (err != 0) {
    RealMakeError(kErrMemory, x);
    RealMakeError(kErrMemory, y);
    return kErrMemory;
  }
  Store('X', x);
  Store('Y', y);
  return 0;
}

// Entries are packed in the order a, b, c, skipping formulas not in use. The zeroed entry after
// the last one ends the list, so four slots hold at most three graphs.
u32 RecurBuildEntries(i32 mode, GraphEntry entries[4]) {
  u32 rows = 0, cols = 0;
  ItemMatDims(kItemMatRecurTable, &rows, &cols);
  const u8 type = RecurType();
  u32 n = 0;
  for (int which = 1; which <= 3; ++which) {
    if (!RecurFormulaInUse(which)) continue;
    GraphEntry &e = entries[n++];
    e = GraphEntry{};
    e.type = kGraphTypePoints;
    e.slot = which;
    e.pointCount = rows;
    e.style = RecurFormulaStyle(which);
    e.joinMode = PointMode(mode) ? 1 : 0;
    e.markType = 1;
    // Type 0 gives 9, types 1 and 2 give 10, and types 3 and 4 give 11.
    e.labelKind = static_cast<i8>(type == 0 ? 9 : type <= 2 ? 10 : 11);
    // For example, sequence b gives 9 in a sum mode and 6 otherwise.
    e.label = static_cast<u8>((SumMode(mode) ? kSumLabel : 5) + which - 1);
    // The trace reads n and the term (or its sum) under their own names.
    e.readoutKind = e.label;
  }
  entries[n] = GraphEntry{};
  return n;
}

u32 RecurPlotTable(GraphContext *ctx, i32 mode, GraphEntry entries[4]) {
  ctx->tableKind = kItemMatRecurTable;
  if (SetupGetItem(kSetupSumDisplay) == 0) {
    ctx->optionFlags |= kGraphOptDerivative;
  } else {
    ctx->optionFlags = static_cast<u8>(ctx->optionFlags & ~kGraphOptDerivative);
  }
  // With no formula in use it fails before ctx->entries is touched.
  if (RecurBuildEntries(mode, entries) == 0) return kErrCondition;
  ctx->entries = entries;
  // The buffer is cleared before drawing.
  GraphClearBuffer(ctx);
  return GraphPlotAll(ctx);
}

// A Dual Screen value of 1 is Off.
bool RecurSplitScreen() { return SetupGetItem(kSetupTableDual) != 1; }

void RecurSetupContext(GraphContext *ctx) {
  // The context is zeroed so that GraphInitContext starts from known fields.
  std::memset(ctx, 0, sizeof *ctx);
  GraphInitContext(ctx);
  ctx->tableKind = kItemMatRecurTable;
  if (SetupGetItem(kSetupSumDisplay) == 0) {
    ctx->optionFlags |= kGraphOptDerivative;
  } else {
    ctx->optionFlags = static_cast<u8>(ctx->optionFlags & ~kGraphOptDerivative);
  }
  // The graph on the whole screen names the sequence it traces as SET UP's
  // Graph Func says; beside the table a name would run over the table.
  ctx->screenFlags = static_cast<u8>(ctx->screenFlags & ~kGraphScreenModeMask);
  if (RecurSplitScreen()) {
    ctx->screenFlags = static_cast<u8>((ctx->screenFlags & ~kGraphLabelMask) | kGraphScreenModeMask);
    ctx->runFlags = static_cast<u8>(ctx->runFlags | kGraphRunHalf);
  }
}

u32 RecurLoadView(GraphContext *ctx) {
  if (GmemEnsureGraphMode() != 0) return kErrMemory;
  return GraphLoadVwin(ctx, 1);
}

i32 RecurRunGraphLoop(GraphContext *ctx, u32 key) {
  const bool split = GraphScreenMode(ctx) != 0;
  if (split) GraphRefreshScreen(ctx);
  const i32 r = GraphMenu(ctx, split ? 10 : 5, 17, 0, key);
  GmemWriteScreen(ctx->planes);
  return r;
}

i32 RecurTimeGraph(i32 mode, GraphContext *ctx, u32 key) {
  static GraphEntry entries[4];
  static const u8 kCodes[] = {5, 6};  // points, lines (the sums: 8, 9)
  // The mode maps to the code of its stored picture: 32 gives 5, 33 gives 6, 40 gives 8, 38 gives
  // 9.
  const u8 code = SumMode(mode) ? (PointMode(mode) ? 8 : 9) : kCodes[PointMode(mode) ? 0 : 1];
  // The stored picture is reused only when it was drawn in this mode and reads back. The entries
  // are still rebuilt, because the static array must describe the current formulas for the trace.
  if (GmemReadGraphMode() == code && GmemReadScreen(ctx->planes) == 0) {
    RecurBuildEntries(mode, entries);
    ctx->entries = entries;
  } else if (const u32 e = RecurPlotTable(ctx, mode, entries)) {
    // Deleting the record keeps a failed plot's picture from being reused later.
    GmemDeleteGraphRecord();
    return GraphShowError(e);
  } else {
    // The mode is recorded only after a successful plot.
    GmemWriteGraphMode(code);
  }
  return RecurRunGraphLoop(ctx, key);
}
