// The screen layer's seam upward: the evaluator behind an editor's numbers,
// the zoom factors the graph memory keeps and the hidden service mode.
#include "ui/ui_glue.h"

#include "apps/system/testmode.h"
#include "eval/eval.h"
#include "graph/memory/gmem_vwin.h"

i32 UiGlueEvalFormula(const u8 *text, Value *out) { return EvalFormulaNumber(text, out); }

BcdReal *UiGlueReadZoomFactor(i32 isY, BcdReal *out) { return GmemReadZoomFactor(isY, out); }

u32 UiGlueWriteZoomFactor(i32 isY, const BcdReal *f) { return GmemWriteZoomFactor(isY, f); }

u32 UiGlueTestModeGate() { return TestModeCheckGate(); }

void UiGlueTestModeMenu() { TestModeMenu(); }
