// Seams to the subsystems above the evaluator: each hands the request to the
// application or record that owns the value.
#include "eval/eval_glue.h"

#include "apps/calcdoc/calcdoc_store.h"
#include "apps/finance/fin_mem.h"
#include "apps/stat/stat_cond.h"
#include "apps/sheet/sheet_eval.h"
#include "graph/dyna/dyna_cond.h"
#include "graph/command/graph_command.h"
#include "graph/table/graph_table.h"
#include "graph/recur/recur_model.h"
#include "number/real.h"
#include "numeric/list_mem.h"

// The statistics results are the statistics application's result lists: a
// value the last calculation did not give (or no calculation yet) is not
// available; one it could not compute carries its error.
i32 EvalGlueStatValue(u32 n, BcdReal *out) {
  Value v{};
  if (StatCalcValue(static_cast<int>(n), &v) == -2) return -2;
  *out = v.re;
  return RealErrorCode(out);
}
u8 EvalGlueStatModes(EvalCell *out) {
  if (StatModeListSize() == 0 || ListFromMemory(kStatResultFile, 1, out) != 1) return 4;
  return 0;
}
u8 EvalGlueDynaValue(u32 which, BcdReal *out) { return DynaCondValue(which, out); }
// The table range record, made with its defaults when missing.
u8 EvalGlueTableRange(u32 which, BcdReal *out) { return static_cast<u8>(TableRangeValue(which, out)); }
u8 EvalGlueRecurValue(u32 id, BcdReal *out) { return static_cast<u8>(RecurReadValue(id, out)); }
// The equation items 30-33 and the function table 35 are read in place; the
// recursion table (36) without its error rows.
u8 EvalGlueEquaMatrix(u32 number, EvalCell *out) {
  if (number == 36) return RecurResultMatrix(out);
  return MatFromMemory(static_cast<int>(number), out) == 1 ? 0 : ValErrorCode(out);
}
// The time-value variables live in the financial record.
u8 EvalGlueFinValue(u32 offset, BcdReal *out) { return FinValueAt(offset, out); }
// Cells of the current sheet, while the spreadsheet runs or evaluates.
u32 EvalGlueSheetRunning() { return SheetEngineActive(); }
u8 EvalGlueSheetCell(u32 column, u32 row, Value *out) {
  const i16 cell[2] = {static_cast<i16>(column), static_cast<i16>(row)};
  SheetGetCellValue(cell, out);
  return ValErrorCode(out);
}
u8 EvalGlueSheetRange(u8 func, const i16 range[4], Value *out) {
  SheetRange r{range[0], range[1], range[2], range[3]};
  SheetCellRangeFunc(func, &r, out);
  return ValErrorCode(out);
}
// The latest scalar result above the document line being run.
u8 EvalGlueDocLastAns(Value *out) {
  CalcDocGetLastAns(out);
  return 0;
}
i32 EvalGluePixelTest(i32 column, i32 row) { return GraphPixelTest(column, row); }
