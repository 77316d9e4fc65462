// The run loop: program levels and calls (Prog, Return, Stop), the
// statement ends, and the dispatch of each statement to its handler
// (prog_flow.cpp, prog_assign.cpp, prog_io.cpp and the command files).
#include "eval/prog.h"

#include <cstring>

#include "eval/eval.h"
#include "eval/prog_internal.h"
#include "eval/prog_matlist.h"
#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "memory/mcs_api.h"
#include "number/value.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/text.h"

namespace {

// The byte a stopped run points at.
const u8 kEndText[2] = {0, 0};

// Free main memory a run needs before its first statement.
constexpr u32 kProgMinFree = 5000;

void SetLevelCount(ProgRunState *run, u32 count) {
  run->count = count;
  SetupSetByte(kSetupProgLevel, static_cast<u8>(count));
}

void CloseLevel(ProgLevel *lv) {
  while (lv->depth > 0) ProgPopBlock(lv);
  MemFree(lv->spare);
  lv->spare = 0;
  MemFree(lv->text);
  lv->text = 0;
}

void ProgUnwindAll(ProgRunState *run) {
  for (u32 i = run->count; i > 0; --i) CloseLevel(&run->levels[i - 1]);
  SetLevelCount(run, 0);
}

}  // namespace

u32 ProgRaise(u32 code, Value *result) {
  if (result) {
    if (!ProgIsScalar(result)) ValFreeTemp(result);
    ValFromError(static_cast<u8>(code), result);
  }
  return 0;
}

ProgLevel *ProgCurrentLevel(ProgRunState *run) {
  return &run->levels[run->count > 1 ? run->count - 1 : 0];
}

// ---- statement end -----------------------------------------------------------

// The end of a level's text: its open If blocks close; any other open block
// is a Syntax ERROR. A called program returns to its caller.
u32 ProgEndOfText(ProgRunState *run) {
  ProgLevel *lv = ProgCurrentLevel(run);
  while (lv->depth > 0 && lv->block.kind == kProgBlockIf) ProgPopBlock(lv);
  if (lv->depth > 0) return ProgFail(run, kErrSyntax);
  if (run->count >= 2) {
    CloseLevel(lv);
    SetLevelCount(run, run->count - 1);
    run->p = ProgCurrentLevel(run)->ret;
    return ProgStatementEnd(run);
  }
  if (run->ctx->outputMode >= kProgOutMatrix && !run->shown) {
    run->shown = true;
    return ProgShowResult(run, false) != 0;
  }
  return 1;
}

// The end of a statement that must not pause: ':', newline and display-stop
// are stepped over, the end of the text ends the level.
u32 ProgEndAsNewline(ProgRunState *run) {
  const u8 c = *run->p;
  if (c == ':' || c == kTokNewline || c == kTokDisplayStop) {
    ++run->p;
    run->ctx->displayForm = 0;
    return 1;
  }
  if (c == 0) return ProgEndOfText(run);
  return ProgFail(run, kErrSyntax);
}

u32 ProgStatementEnd(ProgRunState *run) {
  ProgRunContext *ctx = run->ctx;
  switch (*run->p) {
    case ':':
    case kTokNewline:
      ++run->p;
      ctx->displayForm = 0;
      return 1;
    case 0:
      return ProgEndOfText(run);
    case kTokDisplayStop:
      return ProgDisplayStop(run);
    default:
      return ProgFail(run, kErrSyntax);
  }
}

// ---- program levels --------------------------------------------------------

namespace {

// Opens a level on a copy of `len` bytes of text.
u32 OpenLevel(ProgRunState *run, const char *name, const u8 *text, u32 len) {
  const MemHandle h = MemAlloc(len + 3);
  if (h == 0) return ProgFail(run, kErrMemory);
  u8 *copy = MemDeref(h);
  std::memcpy(copy, text, len);
  std::memset(copy + len, 0, 3);
  // Zero bytes after the text end: a lead byte at the very end is read with
  // a zero second byte and still ends on an end token.
  const u32 textLen = TokTextLen(copy, len);
  std::memset(copy + textLen, 0, len + 3 - textLen);
  ProgLevel *lv = &run->levels[run->count];
  *lv = ProgLevel{};
  lv->start = copy;
  lv->text = h;
  std::strncpy(lv->name, name, 8);
  lv->name[8] = 0;
  SetLevelCount(run, run->count + 1);
  run->p = copy;
  return 1;
}

// The stored program `name` a run may call: true with its item's bytes (the
// text begins 10 bytes in). A program written for the other calculation
// mode (Base-N or not) is not found.
bool ProgFindProgram(const char *name, u8 **data, u32 *size) {
  if (name[0] == 0 || McsOpenByKindPtr(kMcsKindProgram, name, size, data) != 0 || !*data || *size < 10) return false;
  const bool baseN = SetupGetItem(kSetupMode) != 0;
  return ((*data)[8] == 1) == baseN;
}

// Prog "NAME": run->p is just after the Prog token.
u32 ProgCall(ProgRunState *run) {
  if (run->count >= kProgMaxLevels) return ProgFail(run, kErrNesting);
  const u8 *p = run->p;
  if (*p != '"') return ProgFail(run, kErrSyntax);
  ++p;
  char name[9] = {};
  u32 n = 0;
  bool closed = false;
  while (!ProgTokIsEnd(p)) {
    if (*p == '"') {
      closed = true;
      p += TokLenAt(p);
      break;
    }
    if (n >= 8) return ProgFail(run, kErrSyntax);
    name[n++] = static_cast<char>(*p);
    p += TokLenAt(p);
  }
  if (!closed || !ProgTokIsEnd(p)) {
    run->p = p;
    return ProgFail(run, kErrSyntax);
  }
  run->p = p;
  if (run->count > 0) ProgCurrentLevel(run)->ret = p;
  u32 size = 0;
  u8 *data = nullptr;
  if (!ProgFindProgram(name, &data, &size)) return ProgFail(run, kErrGo);
  // The item is copied whole (its size bounds the text), then the text is
  // measured token by token in the copy.
  if (!OpenLevel(run, name, data + 10, size - 10)) return 0;
  if (*run->p == 0) run->ctx->outputMode = kProgOutDone;
  return 1;
}

// Return, and Return's effect at the end of a called program.
u32 ProgReturn(ProgRunState *run) {
  if (run->count >= 2) {
    CloseLevel(ProgCurrentLevel(run));
    SetLevelCount(run, run->count - 1);
    run->p = ProgCurrentLevel(run)->ret;
    return ProgStatementEnd(run);
  }
  run->stopped = true;
  run->p = kEndText;
  return 1;
}

u32 ProgStop(ProgRunState *run) {
  if (!ProgTokIsEnd(run->p)) return ProgFail(run, kErrSyntax);
  run->stopped = true;
  run->p = kEndText;
  return 1;
}

}  // namespace

// ---- dispatch ----------------------------------------------------------------

namespace {

// Every statement of class cls but the two of a loop's body and end (see
// ProgExecStatement); the colour word is stepped over.
[[gnu::noinline]] u32 ExecStatement(ProgRunState *run, u8 cls) {
  ProgRunContext *ctx = run->ctx;
  switch (cls) {
    case kProgClsExpr:
    case kProgClsRnd: ctx->outputMode = kProgOutValue; break;
    case kProgClsGraph: ctx->outputMode = kProgOutGraph; break;
    case kProgClsNewline:
    case kProgClsIf:
    case kProgClsFor:
    case kProgClsDo:
    case kProgClsWhile:
    case kProgClsReturn:
    case kProgClsLabel:
    case kProgClsCount:
    case kProgClsStop:
    case kProgClsComment:
    case kProgClsEnd: break;
    default: ctx->outputMode = kProgOutDone; break;
  }
  const u32 tok = TokCodeAt(run->p);
  if (cls > 10 && cls != kProgClsNewline && cls != kProgClsEnd && cls != kProgClsMatList) {
    run->p += TokLenAt(run->p);
  }
  switch (cls) {
    case kProgClsSetting: {
      const u32 r = ProgSetCommand(run);
      if (!r) return 0;
      return r == kProgSetEndAsNewline ? ProgEndAsNewline(run) : ProgStatementEnd(run);
    }
    case kProgClsExpr: return ProgExprStatement(run);
    case kProgClsListRef: {
      u32 n = 0;
      // Where the caller shows list results (the calculation document) a
      // bare list is its value, not its sub-name printed.
      if (ctx->keepArrays || !EvalParseListRef(&run->p, &n)) {
        // Not a bare list (List 1[2]+1, List 1×2): an expression whose
        // value is shown like any other.
        ctx->outputMode = kProgOutValue;
        return ProgExprStatement(run);
      }
      ctx->outputMode = kProgOutNothing;
      if (!ProgPrintListName(run, n)) return 0;
      return ProgStatementEnd(run);
    }
    case kProgClsGraph: return ProgGraphCommand(run);
    case kProgClsNewline:
    case kProgClsEnd: return ProgStatementEnd(run);
    case kProgClsInput:
      ctx->outputMode = kProgOutValue;
      return ProgInput(run, nullptr, 0);
    case kProgClsMatList:
      if (!ProgMatListCommand(&run->p, run->result, nullptr)) return 0;
      return ProgStatementEnd(run);
    case kProgClsIf: return ProgIf(run, tok);
    case kProgClsFor: return ProgFor(run, tok);
    case kProgClsDo: return ProgDo(run, tok);
    case kProgClsWhile: return ProgWhile(run, tok);
    case kProgClsBreak: return ProgBreak(run);
    case kProgClsProg: return ProgCall(run);
    case kProgClsReturn: return ProgReturn(run);
    case kProgClsLabel: return ProgGoto(run, tok);
    case kProgClsCount: return ProgJumpCount(run, tok);
    case kProgClsStop: return ProgStop(run);
    case kProgClsText:
      ctx->outputMode = kProgOutNothing;
      return ProgTextStatement(run);
    case kProgClsComment:
      run->p = ProgSkipStatement(run->p);
      if (*run->p == kTokDisplayStop) {
        ++run->p;
        return 1;
      }
      return ProgStatementEnd(run);
    case kProgClsLocate:
      ctx->outputMode = kProgOutNothing;
      return ProgLocate(run);
    case kProgClsClear: return ProgClear(run, tok);
    case kProgClsRnd:
      if (!ProgRnd(run)) return 0;
      return ProgStatementEnd(run);
    case kProgClsSend: return ProgSend(run);
    case kProgClsReceive: return ProgReceive(run);
    case kProgClsPort: return ProgComPort(run);
    case kProgClsCapture: {
      ctx->outputMode = kProgOutCapture;
      u32 n = 0;
      if (!ProgEvalIntArg(&run->p, run->result, &n, 20)) return 0;
      ctx->captureNumber = n;
      if (!ProgTokIsEnd(run->p)) return ProgFail(run, kErrSyntax);
      return ProgStatementEnd(run);
    }
    default:
      if (cls <= 10) run->p += TokLenAt(run->p);
      return ProgFail(run, kErrSyntax);
  }
}


}  // namespace

u32 ProgExecStatement(ProgRunState *run) {
  if (TokInRange(run->p, kTokOrange, kTokGreen)) run->p += 2;
  const u8 cls = ProgStatementClass(run->p);
  // An expression statement and Next, the statements of a loop, straight to
  // their handlers: what ExecStatement does for them.
  if (cls == kProgClsExpr) {
    run->ctx->outputMode = kProgOutValue;
    return ProgExprStatement(run);
  }
  if (cls == kProgClsFor && TokIsAt(run->p, kTokNext)) {
    run->p += 2;
    return ProgFor(run, kTokNext);
  }
  // If, Else and IfEnd (all 0xF7 tokens) leave the output mode as it is.
  if (cls == kProgClsIf) {
    const u32 tok = TokCode(kTokLeadF7, run->p[1]);
    run->p += 2;
    return ProgIf(run, tok);
  }
  return ExecStatement(run, cls);
}


void ProgContextClear(ProgRunContext *ctx) {
  std::memset(ctx, 0, sizeof *ctx);
  ctx->row = 1;
  ctx->outputMode = kProgOutDone;
}

u32 ProgRun(const u8 **text, u32 lineMode, Value *result, ProgRunContext *ctx) {
  TextCursorOff();
  std::memset(result, 0, sizeof *result);
  // The run frees only the blocks it took, never a caller's.
  MemMark mark;
  MemMarkTake(&mark);
  ProgRunState run{};
  run.ctx = ctx;
  run.result = result;
  ctx->displayForm = 0;
  ctx->outputMode = kProgOutDone;
  ctx->screenChanged = 0;
  ctx->textHidden = 0;
  ctx->errorOffset = 0;
  run.shown = false;
  const u8 *orig = *text;
  u32 ok = 1;
  if (lineMode) {
    SetLevelCount(&run, 0);
    const u32 len = TokTextLen(orig, 0xFFFF);
    ok = OpenLevel(&run, ctx->name, orig, len);
  } else {
    SetLevelCount(&run, 0);
    run.p = orig;
    if (*run.p != kTokProg) {
      ok = ProgFail(&run, kErrSyntax);
    } else {
      ++run.p;
      ok = ProgCall(&run);
    }
    ctx->row = 1;
  }
  char outer[9] = {};
  std::memcpy(outer, run.levels[0].name, 9);
  if (ok) {
    KeyBreakArm();
    LcdShowBusyIndicator();
    u32 total = 0;
    u32 usedBytes = 0;
    u32 freeBytes = 0;
    McsGetMemoryUse(&total, &usedBytes, &freeBytes);
    if (freeBytes <= kProgMinFree) ok = ProgFail(&run, kErrMemory);
  }
  while (ok && !run.stopped) {
    if (*run.p == 0) {
      const u32 wasCount = run.count;
      ok = ProgEndOfText(&run);
      if (wasCount <= 1) break;
      continue;
    }
    ok = ProgExecStatement(&run);
    if (!ok) break;
    KeyBreakArm();
    if (*run.p == 0 && run.count <= 1) continue;
    if (KeyBreakPoll()) ok = ProgFail(&run, kErrBreak);
  }
  // Where the run ended, for the error box and the editor.
  if (lineMode) {
    if (!ok && run.count > 0) {
      const ProgLevel *first = &run.levels[0];
      const u8 *p = run.count > 1 ? first->ret : run.p;
      if (p && p >= first->start && p <= first->start + TokTextLen(first->start, 0xFFFF)) {
        ctx->errorOffset = static_cast<u32>(p - first->start);
        *text = orig + ctx->errorOffset;
      }
    }
  } else if (ok) {
    std::memcpy(ctx->name, outer, 9);
  } else if (run.count > 0) {
    const ProgLevel *lv = ProgCurrentLevel(&run);
    std::memcpy(ctx->name, lv->name, 9);
    if (run.p >= lv->start) ctx->errorOffset = static_cast<u32>(run.p - lv->start);
  }
  ProgUnwindAll(&run);
  // The Ans the run stored last reaches the shell.
  HostFlushAnswer();
  ctx->textHidden = 0;
  ProgRedrawText(ctx);
  if (ctx->screenChanged) {
    TextLocate(1, 8);
    TextPrintField("", 21);
    ctx->screenChanged = 0;
  }
  if (ctx->outputMode >= kProgOutMatrix && ctx->outputMode <= kProgOutPlot) ctx->outputMode = kProgOutDone;
  MemFreeSince(mark);
  if (!ProgIsScalar(&ctx->last)) {
    EvalArrayHeader h;
    ValGetHeader(&ctx->last, &h);
    h.handle = 0;
    ValSetHeader(&h, &ctx->last);
  }
  return ok;
}
