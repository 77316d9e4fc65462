// The input line of a program's '?' command: the run screen's line editor on
// the rows the program has printed, from the row after its prompt. And the
// result a program leaves: its viewer, the graph or table screen, or a
// recalled capture.
#include "apps/calc/run_input.h"

#include <cstring>

#include "apps/calc/ans_view.h"
#include "apps/calc/run_screen.h"
#include "apps/calc/runmat.h"
#include "graph/recur/recur_web.h"
#include "graph/screen/graph_screen.h"
#include "graph/table/table_screen.h"
#include "kernel/task.h"
#include "memory/token_len.h"
#include "number/value.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/text.h"

namespace {


u32 Fail(Value *status, u8 code, RunScreen *rs) {
  ValFromError(code, status);
  RunScreenFree(rs);
  return 0;
}

// Hands the typed line and the screen back to the program.
void GiveBack(RunScreen *rs, ProgRunContext *ctx, u8 *text) {
  std::memcpy(text, rs->tok, rs->tok_end);
  std::memcpy(ctx->text, rs->screen, sizeof ctx->text);
  // The program's next output goes on the row after the line.
  ctx->row = rs->row + 1;
}

}  // namespace

namespace {
// The input line's record, outside the frame for the same reason as the
// calculation screen's: a jump out of the key wait leaves its buffers here,
// and the next input frees them. Each task has its own: a strip's line can
// wait at its '?' while the document's line asks and is answered, and each
// goes on with what was typed on it.
RunScreen g_input[2];
}  // namespace

bool RunMatIsUnusedStripKey(u32 key, u8 modifier) {
  return key == kTokAssign && modifier == kModShift && SysIsEactMain() == 1 && SysGetTaskFlag() == 0;
}

u32 RunMatProgInput(const u8 **pos, Value *status, ProgRunContext *ctx, u8 *text) {
  RunScreen &rs = g_input[SysGetTaskFlag() != 0 ? 1 : 0];
  RunScreenFree(&rs);
  rs = RunScreen{};
  const bool reedit = ValErrorCode(status) != 0 && text[0] != 0;
  rs.disp = nullptr;
  rs.tok = nullptr;
  const u32 len = TokTextLen(text);
  std::memcpy(rs.screen, ctx->text, sizeof rs.screen);
  // The program opens the line's row (moving its text up when it was full)
  // before it asks, so the prompt above stays on the screen.
  u32 row = reedit ? 1 : ctx->row;
  if (row < 1) row = 1;
  if (row > kRunScreenRows) row = kRunScreenRows;
  rs.row = row;
  rs.result_shown = 1;  // keeps the rows above the line in the copy
  if (RunScreenResetLine(&rs) != 0 || RunScreenLoadText(&rs, text, len) != 0) {
    // The line could not be set up: Memory Full is shown, and the run ends
    // with Memory ERROR.
    ErrBox(kErrMemoryFull);
    return Fail(status, kErrMemory, &rs);
  }
  rs.result_shown = 0;
  rs.recall_allowed = 0;
  rs.result_rows = 1;
  rs.base_n = SetupGetItem(kSetupMode) != 0;
  u32 at = 1;
  if (pos && *pos >= text && *pos <= text + len) at = static_cast<u32>(*pos - text) + 1;
  if (reedit) {
    LcdClearVram();
    RunScreenLayoutFromTop(&rs);
    // The character before the error.
    at = TokPrevOffset(rs.tok, at - 1) + 1;
  }
  RunScreenMoveTo(&rs, at);
  RunScreenShowCursor(&rs);
  for (;;) {
    FkeyDrawRow();
    u32 key = 0;
    const u8 modifier = KeyGetModifier();
    if (KeyGetKey(&key)) {
      if (key == 0 || RunMatIsUnusedStripKey(key, modifier)) continue;
      if (RunScreenInsertToken(static_cast<u16>(key), &rs) != 0) return Fail(status, kErrMemory, &rs);
      continue;
    }
    switch (key) {
      case kKeyXThetaT:
        if (RunScreenInsertToken(rs.base_n ? 0x1A : SetupGraphVarChar(), &rs) != 0)
          return Fail(status, kErrMemory, &rs);
        break;
      case kKeyUpLeft:
      case kKeyUp:
      case kKeyUpRight:
      case kKeyLeft:
      case kKeyRight:
      case kKeyDownLeft:
      case kKeyDown:
      case kKeyDownRight:
        RunScreenCursorKey(key, &rs, 1);
        break;
      case kKeyDel:
        if (RunScreenDeleteChar(key, &rs) != 0) return Fail(status, kErrMemory, &rs);
        break;
      case kKeyQuit:
        FkeyRestoreLevelRoot();
        break;
      case kKeyExe:
        RunScreenMoveTo(&rs, rs.tok_end);
        GiveBack(&rs, ctx, text);
        TextCursorOff();
        RunScreenFree(&rs);
        return 2;
      case kKeyAc:
        GiveBack(&rs, ctx, text);
        LcdClearVram();
        std::memset(ctx->text, 0, sizeof ctx->text);
        ctx->row = 1;
        TextCursorOff();
        RunScreenFree(&rs);
        return 1;
      default:
        break;
    }
  }
}

namespace {
// The sketch key that shows a plot's point with the pointer.
constexpr u32 kGraphPlotKey = 343;
// A recalled capture: the SHIFT group alone opens (no OPT, VARS, SHIFT+VARS,
// CLIP, ALPHA or catalog), with G<->T.
constexpr u16 kCaptureMenuMask = kMaskOpt | kMaskVars | kMaskShiftVars | kMaskClip | kMaskAlphaGroup | kMaskCatalog;
constexpr u16 kCaptureShiftVariant = 5;
}  // namespace

// A list or matrix result opens its viewer on List Ans or Mat Ans; a capture
// is recalled onto the screen until EXIT, EXE, AC or SHIFT+EXIT; a graph is
// shown on the graph screen until a key leaves it, and a function table on
// the table screen, and the recursion table on its own.
u32 RunMatShowProgramResult(ProgRunContext *ctx, u32 *key) {
  *key = kKeyExit;
  i32 exitKey = kKeyExit;
  if (ctx->outputMode == kProgOutList || ctx->outputMode == kProgOutMatrix) {
    const i32 code = ctx->outputMode == kProgOutList ? AnsViewList(0, 0, &exitKey) : AnsViewMatrix(0, &exitKey);
    *key = static_cast<u32>(exitKey);
    return static_cast<u32>(code);
  }
  if (ctx->outputMode == kProgOutGraph || ctx->outputMode == kProgOutPlot) {
    // A plot shows its point with the pointer.
    u32 graphKey = ctx->outputMode == kProgOutPlot ? kGraphPlotKey : 0;
    const u32 code = GraphRedisplay(&graphKey);
    *key = graphKey;
    return code;
  }
  if (ctx->outputMode == kProgOutFTable) {
    u32 tableKey = 0;
    const u32 code = TableShowFromProgram(&tableKey);
    *key = tableKey;
    return code;
  }
  if (ctx->outputMode == kProgOutRTable) return RecurShowTableFromProgram(key);
  if (ctx->outputMode != kProgOutCapture) return 0;
  if (const i32 code = PopupRecallCapture(static_cast<i32>(ctx->captureNumber))) return static_cast<u32>(code);
  // Over the capture SHIFT offers G<->T alone, which leaves it as EXIT does;
  // no other menu opens.
  KeyPictureFrame frame;
  KeyPictureFrameOpen(&frame, kCaptureMenuMask, kCaptureShiftVariant);
  *key = PopupWaitKey({kKeyExit, kKeyExe, kKeyAc, kKeyQuit, kKeyGraphTable});
  KeyPictureFrameClose(&frame);
  return 0;
}
