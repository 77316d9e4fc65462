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

// Passes the statistics answer through as i32, so the header's -2 for a result the last
// calculation did not give keeps its sign and stays apart from the owner's positive error codes.
i32 EvalGlueStatValue(u32 n, BcdReal *out) { return StatResultValue(n, out); }
u8 EvalGlueStatModes(EvalCell *out) { return StatModesValue(out); }
u8 EvalGlueDynaValue(u32 which, BcdReal *out) { return DynaCondValue(which, out); }
// The table record's answer is narrowed to u8 to fit the value-seam contract: 0 with the value in
// out, otherwise the owner's error code.
u8 EvalGlueTableRange(u32 which, BcdReal *out) { return static_cast<u8>(TableRangeValue(which, out)); }
u8 EvalGlueRecurValue(u32 id, BcdReal *out) { return static_cast<u8>(RecurReadValue(id, out)); }
u8 EvalGlueRecurMatrix(EvalCell *out) { return RecurResultMatrix(out); }
u8 EvalGlueFinValue(u32 offset, BcdReal *out) { return FinValueAt(offset, out); }
u32 EvalGlueSheetRunning() { return SheetEngineActive(); }
u8 EvalGlueSheetCell(u32 column, u32 row, Value *out) { return SheetCellRefValue(column, row, out); }
u8 EvalGlueSheetRange(u8 func, const i16 range[4], Value *out) { return SheetCellRangeValue(func, range, out); }
void EvalGlueDocLastAns(Value *out) { CalcDocGetLastAns(out); }
// Returned unchanged as i32, so the -1 for no drawn graph stays distinct from the 0 and 1 of an
// unlit or lit pixel.
i32 EvalGluePixelTest(i32 column, i32 row) { return GraphPixelTest(column, row); }
