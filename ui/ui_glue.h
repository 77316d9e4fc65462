// The screen layer's seam to the subsystems above it: the evaluator behind
// the line editor's numbers, the zoom factors of the graph memory and the
// hidden service mode.
#pragma once
#include "kernel/types.h"
#include "number/real.h"

// The value of the token text `text` (ending in a zero byte) as the
// evaluator computes a formula of an application's editor, a fraction turned
// into a decimal (EvalFormula mode 5): 0 with the value in *out, or the
// error code to show (Syntax ERROR when the evaluator gave no code).
i32 UiGlueEvalFormula(const u8 *text, Value *out);

// The zoom factor of the graph screen (isY: Yfact, else Xfact) into out:
// 0, or an error code.
i32 UiGlueReadZoomFactor(u32 isY, BcdReal *out);
// Stores a zoom factor: 0, 28 when it is not 0 < f < 1E98, 4 when the
// record cannot be made, or another error code.
i32 UiGlueWriteZoomFactor(u32 isY, const BcdReal *f);

// Another store can be put behind them (tests); null pointers restore the
// graph memory's record.
using UiGlueZoomRead = i32 (*)(u32 isY, BcdReal *out);
using UiGlueZoomWrite = i32 (*)(u32 isY, const BcdReal *f);
void UiGlueSetZoomFactorStore(UiGlueZoomRead read, UiGlueZoomWrite write);

// The hidden service mode: 1 when its gate is open, and its menu.
u32 UiGlueTestModeGate();
void UiGlueTestModeMenu();
