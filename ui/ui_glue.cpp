// The screen layer's seam upward: the evaluator behind an editor's numbers,
// the zoom factors the graph memory keeps and the hidden service mode.
#include "ui/ui_glue.h"

#include "apps/system/testmode.h"
#include "eval/eval.h"
#include "graph/memory/gmem_vwin.h"
#include "ui/errcode.h"

namespace {

// The zoom factors are the graph memory's "FACTOR" record.
i32 ReadFactor(u32 isY, BcdReal *out) {
  GmemReadZoomFactor(static_cast<i32>(isY), out);
  return RealErrorCode(out);
}
i32 WriteFactor(u32 isY, const BcdReal *f) { return static_cast<i32>(GmemWriteZoomFactor(static_cast<i32>(isY), f)); }

UiGlueZoomRead g_read = ReadFactor;
UiGlueZoomWrite g_write = WriteFactor;

}  // namespace

i32 UiGlueReadZoomFactor(u32 isY, BcdReal *out) { return g_read(isY, out); }

i32 UiGlueWriteZoomFactor(u32 isY, const BcdReal *f) { return g_write(isY, f); }

void UiGlueSetZoomFactorStore(UiGlueZoomRead read, UiGlueZoomWrite write) {
  g_read = read ? read : ReadFactor;
  g_write = write ? write : WriteFactor;
}

i32 UiGlueEvalFormula(const u8 *text, Value *out) {
  TokPos pos = text;
  EvalCell cell;
  if (EvalFormula(&pos, 5, &cell) == 0) {
    const i32 code = ValErrorCode(&cell);
    return code != 0 ? code : kErrSyntax;
  }
  *out = cell;
  return 0;
}

u32 UiGlueTestModeGate() { return TestModeCheckGate(); }

void UiGlueTestModeMenu() { TestModeMenu(); }
