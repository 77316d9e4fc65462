// The screen layer's seam to the subsystems above it: the evaluator behind
// the line editor's numbers, the zoom factors of the graph memory and the
// hidden service mode.
#pragma once
#include "kernel/types.h"
#include "number/real.h"

// The value of the token text `text` (ending in a zero byte) as the
// evaluator computes a formula of an application's editor, a fraction turned
// into a decimal (EvalFormulaNumber): 0 with the value in *out, or the
// error code to show (Syntax ERROR when the evaluator gave no code).
i32 UiGlueEvalFormula(const u8 *text, Value *out);

// The zoom factors of the graph memory's "FACTOR" record (isY: Yfact, else
// Xfact). Reading gives out, the error value with code 4 when the record is
// missing and cannot be made; writing answers 0, 28 when it is not
// 0 < f < 1E98, 4 when the record cannot be made, or another error code.
BcdReal *UiGlueReadZoomFactor(i32 isY, BcdReal *out);
u32 UiGlueWriteZoomFactor(i32 isY, const BcdReal *f);

// The hidden service mode: 1 when its gate is open, and its menu.
u32 UiGlueTestModeGate();
void UiGlueTestModeMenu();
