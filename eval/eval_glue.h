// The evaluator's seam to the subsystems above it: the records of the
// table, dynamic graph, recursion, statistics, spreadsheet and financial
// applications, the calculation document and the stored graph image. Each value seam answers 0 with the value, or the owner's error
// code: 0 is success here, the other way round from the evaluator's entry
// points and handlers (eval/eval.h), whose non-zero result is success. The
// predicates (EvalGlueSheetRunning, EvalGluePixelTest) say what they give
// below.
#pragma once
#include "eval/eval.h"

// Statistics result n (1-36) into out: 0, -2 when the last calculation did
// not give it (or there was none), or the error code of a value it could not
// compute.
i32 EvalGlueStatValue(u32 n, BcdReal *out);
// The statistics mode list as a real list value: 0 or an error code.
u8 EvalGlueStatModes(EvalCell *out);
// Start, end or pitch (0, 1, 2) of the dynamic-graph or table range record.
u8 EvalGlueDynaValue(u32 which, BcdReal *out);
u8 EvalGlueTableRange(u32 which, BcdReal *out);
u8 EvalGlueRecurValue(u32 id, BcdReal *out);
// The recursion table (matrix 36) without its error rows, as a real matrix.
u8 EvalGlueRecurMatrix(EvalCell *out);
// The financial variable at the byte offset of its record.
u8 EvalGlueFinValue(u32 offset, BcdReal *out);
// 1 while the spreadsheet application runs.
u32 EvalGlueSheetRunning();
// Value of a cell (column 1-26, row 1-999): 0 or the sheet's error code.
u8 EvalGlueSheetCell(u32 column, u32 row, Value *out);
// A cell function (second token byte 0xE9-0xEE) over the range {column,
// row, column, row}: 0 or the error code in out.
u8 EvalGlueSheetRange(u8 func, const i16 range[4], Value *out);
// The latest scalar result of the current calculation document (a zero
// value when no line above gave one).
void EvalGlueDocLastAns(Value *out);
// Pixel (column, row) of the stored graph image: 1 lit, 0 not, -1 when no
// graph was drawn.
i32 EvalGluePixelTest(i32 column, i32 row);
