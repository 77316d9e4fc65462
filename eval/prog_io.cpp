// The statements that show and read: the display-stop's output with its
// result screens and the "- Disp -" pause, graph and sketch commands, text
// statements, Locate, the clear commands, the '?' input line, and Send(,
// Receive( and the port commands.
#include <cstring>

#include "eval/eval.h"
#include "eval/prog_internal.h"
#include "memory/token_len.h"
#include "kernel/keyqueue.h"
#include "number/numtext.h"
#include "number/value.h"
#include "ui/errbox.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/text.h"
#include "ui/value_keys.h"

namespace {

// At "- Disp -" the VARS, SHIFT+VARS, ALPHA-group and catalog keys rest.
constexpr u16 kDispMenuMask = 198;
// At the '?' input line: the SHIFT group and CLIP rest; in Base-N mode also
// OPT, VARS and the catalog.
constexpr u16 kInputMenuMask = 48;
constexpr u16 kInputMenuMaskBaseN = 179;

// ---- the display-stop ----------------------------------------------------------

// Prints a value's text right-aligned from the next row: one row, or two
// when it holds a newline (a complex result). Returns the rows used.
u32 PrintValueLine(ProgRunContext *ctx, const char *text) {
  char buf[kNumTextSize];
  std::strncpy(buf, text, sizeof buf - 1);
  buf[sizeof buf - 1] = 0;
  char *part = buf;
  u32 rows = 0;
  for (;;) {
    char *nl = std::strchr(part, kTokNewline);
    if (nl) *nl = 0;
    char line[kNumTextSize];
    NumAlignRight(line, part, 21);
    ProgPrintText(ctx, reinterpret_cast<const u8 *>(line), static_cast<u32>(std::strlen(line)));
    ++rows;
    if (!nl) break;
    part = nl + 1;
  }
  return rows;
}

// The conversions of the shown value at "- Disp -" (F<>D, the fraction
// form, sexagesimal, ENG): the value's text changes in place on the rows it
// took above the pause line. Only a number shown outside Base-N mode.
void ConvertShownValue(ProgRunContext *ctx, u32 key, u32 lastRow, u32 rows) {
  if (rows == 0 || ctx->outputMode != kProgOutValue || SetupGetItem(kSetupMode) != 0) return;
  if (lastRow < rows) return;  // the value has scrolled off the top
  char text[kNumTextSize];
  if (!KeyConvertValue(key, &ctx->last, text)) return;
  const u32 first = lastRow - rows + 1;
  const u32 row = ctx->row;
  for (u32 r = first; r <= lastRow; ++r) std::memset(ctx->text[r - 1], 0, sizeof ctx->text[r - 1]);
  ctx->row = first;
  const u32 used = PrintValueLine(ctx, text);
  // A text that now takes fewer rows leaves the others blank.
  for (u32 r = first + used; r <= lastRow; ++r) ProgPutText(ctx, 1, r, reinterpret_cast<const u8 *>(" "), 1);
  ctx->row = row;
}

// "- Disp -": waits for EXE (go on) or AC (Break); the conversion keys
// change the value shown above it (valueRows: the rows it took, 0 when no
// value was shown). The OPT group and the menu-key mask are the pause's own
// while it waits.
u32 ProgDispWait(ProgRunState *run, u32 valueRows) {
  ProgRunContext *ctx = run->ctx;
  const i32 row = static_cast<i32>(ProgOpenRow(ctx));
  auto drawPause = [&]() {
    ProgRedrawText(ctx);
    TextLocate(1, row);
    TextPrintField("             - Disp -", 21);
  };
  drawPause();
  u16 groups[6];
  FkeySaveGroups(groups);
  const u16 mask = KeyGetMenuMask();
  FkeyBuildOptGroup(6);
  KeySetMenuMask(kDispMenuMask);
  u32 result = 1;
  for (;;) {
    u32 key = 0;
    if (KeyGetKey(&key) != 0) continue;
    if (key == kKeyExe || key == kKeyAc) {
      if (!ctx->screenChanged) {
        TextLocate(1, row);
        TextPrintField("", 21);
      }
      KeyBreakArm();
      if (key == kKeyAc) result = ProgFail(run, kErrBreak);
      break;
    }
    if (KeyIsValueConversion(key)) {
      ConvertShownValue(ctx, key, static_cast<u32>(row) - 1, valueRows);
      continue;
    }
    if (key == kKeyVWindow) {
      ProgGlueVwinScreen();
      drawPause();
      continue;
    }
    // G<->T and the graph screen's own keys show the graph drawn so far.
    const bool graphKey = key == kKeyGraphTable || key < 30000 || key >= 30200;
    if (graphKey && SetupGetItem(kSetupMode) == 0) {
      ctx->screenChanged = 1;
      u32 exitKey = key == kKeyGraphTable ? 0 : key;
      if (const u32 code = ProgGlueShowGraph(&exitKey)) {
        result = ProgFail(run, code);
        break;
      }
      if (exitKey == kKeyExe) {
        ctx->textHidden = 1;
        break;
      }
      if (exitKey == kKeyAc) {
        result = ProgFail(run, kErrBreak);
        break;
      }
      drawPause();
    }
  }
  KeySetMenuMask(mask);
  FkeyRestoreGroups(groups);
  return result;
}

}  // namespace

// Shows a list, matrix, graph, capture or table result. 0 on an error
// (raised), 2 when it was left with EXE, else 1 (the text screen is back).
// Only EXIT, SHIFT+EXIT and the graph key leave "Done" to show; a viewer left
// with EXE or AC has shown the result, and nothing new follows it.
u32 ProgShowResult(ProgRunState *run, bool textGoesOn) {
  ProgRunContext *ctx = run->ctx;
  if (ctx->keepArrays && (ctx->outputMode == kProgOutList || ctx->outputMode == kProgOutMatrix)) return 1;
  ctx->screenChanged = 1;
  u32 key = kKeyExit;
  if (const u32 code = ProgGlueShowResult(ctx, &key)) return ProgFail(run, code);
  if (key == kKeyExe || key == kKeyAc) ctx->outputMode = kProgOutNothing;
  if (key == kKeyExe) {
    ctx->textHidden = 1;
    return 2;
  }
  ProgRedrawText(ctx);
  if (key == kKeyAc) return textGoesOn ? ProgFail(run, kErrBreak) : 1;
  ctx->outputMode = kProgOutDone;
  return 1;
}

u32 ProgDisplayStop(ProgRunState *run) {
  ProgRunContext *ctx = run->ctx;
  ++run->p;
  u32 valueRows = 0;
  if (ctx->outputMode == kProgOutValue) {
    char text[kNumTextSize];
    const u16 option = static_cast<u16>(ctx->displayForm);
    Value v = ctx->last;
    NumToTextOpt(&v, text, &option);
    valueRows = PrintValueLine(ctx, text);
  } else if (ctx->outputMode != kProgOutNothing) {
    static const u8 kDone[] = "                 Done";
    ProgPrintText(ctx, kDone, 21);
  }
  ctx->displayForm = 0;
  if (ctx->outputMode >= kProgOutMatrix) {
    const u32 shown = ProgShowResult(run, *run->p != 0);
    if (shown != 1) return shown == 2 ? 1 : 0;
  }
  return ProgDispWait(run, valueRows);
}

// ---- graph commands, text statements, Locate, clear, Input --------------------

u32 ProgGraphCommand(ProgRunState *run) {
  ProgRunContext *ctx = run->ctx;
  ctx->screenChanged = 1;
  if (!ProgGlueGraphCommand(&run->p, run->result, ctx)) return 0;
  KeyBreakArm();
  LcdShowBusyIndicator();
  return ProgStatementEnd(run);
}

namespace {

// Collects the text of a "..." statement (run->p just after the opening
// quote) into buf; 0 with Memory ERROR past 255 bytes.
u32 CollectText(ProgRunState *run, u8 *buf, u32 *len) {
  u32 n = 0;
  const u8 *p = run->p;
  while (*p && *p != '"') {
    const u32 l = TokLenAt(p);
    if (n + l > 255) return ProgFail(run, kErrMemory);
    std::memcpy(buf + n, p, l);
    n += l;
    p += l;
  }
  if (*p == '"') ++p;
  buf[n] = 0;
  *len = n;
  run->p = p;
  return 1;
}

}  // namespace

u32 ProgTextStatement(ProgRunState *run) {
  u8 text[260];
  u32 len = 0;
  if (!CollectText(run, text, &len)) return 0;
  const u8 c = *run->p;
  if (ProgTokIsEnd(run->p)) {
    ProgPrintText(run->ctx, text, len);
    return ProgStatementEnd(run);
  }
  if (c == '?') {
    ++run->p;
    return ProgInput(run, text, len);
  }
  if (c == kTokAssign) {
    ++run->p;
    return ProgStringAssign(run, text, len) ? ProgStatementEnd(run) : 0;
  }
  return ProgFail(run, kErrSyntax);
}

u32 ProgLocate(ProgRunState *run) {
  u32 col = 0;
  u32 row = 0;
  if (!ProgEvalIntArg(&run->p, run->result, &col, 21)) return 0;
  if (*run->p != ',') return ProgFail(run, kErrSyntax);
  ++run->p;
  if (!ProgEvalIntArg(&run->p, run->result, &row, 7)) return 0;
  if (*run->p != ',') return ProgFail(run, kErrSyntax);
  ++run->p;
  if (*run->p == '"') {
    ++run->p;
    u8 text[260];
    u32 len = 0;
    if (!CollectText(run, text, &len)) return 0;
    ProgPutText(run->ctx, col, row, text, len);
  } else {
    Value v;
    if (!ProgEvalReal(&run->p, &v, false)) {
      *run->result = v;
      return 0;
    }
    char text[kNumTextSize];
    NumToText(&v, text);
    ProgPutText(run->ctx, col, row, reinterpret_cast<const u8 *>(text),
                static_cast<u32>(std::strlen(text)));
  }
  return ProgStatementEnd(run);
}

u32 ProgClear(ProgRunState *run, u32 tok) {
  if (tok == kTokClrText) {
    ProgClearText(run->ctx);
    LcdShowBusyIndicator();
    return ProgStatementEnd(run);
  }
  return ProgClearItems(run, tok) ? ProgStatementEnd(run) : 0;
}

namespace {

// '?' (after an optional prompt): reads a line and stores what it gives.
// The line of the '?' command, read with the F-key groups of a calculation:
// in Base-N mode SHIFT+VARS only, else OPT, VARS and SHIFT+VARS; ALPHA
// always. The groups and the menu-key mask are put back afterwards.
u32 InputLine(const u8 **pos, Value *status, ProgRunContext *ctx, u8 *line) {
  u16 groups[6];
  FkeySaveGroups(groups);
  const u16 mask = KeyGetMenuMask();
  const bool baseN = SetupGetItem(kSetupMode) != 0;
  FkeyBuildAlphaGroup(1);
  if (baseN) {
    FkeyBuildShiftVarsGroup(3);
    KeySetMenuMask(kInputMenuMaskBaseN);
  } else {
    FkeyBuildOptGroup(3);
    FkeyBuildVarsGroup(1);
    FkeyBuildShiftVarsGroup(1);
    KeySetMenuMask(kInputMenuMask);
  }
  const u32 r = ProgGlueInput(pos, status, ctx, line);
  KeySetMenuMask(mask);
  FkeyRestoreGroups(groups);
  return r;
}

}  // namespace

u32 ProgInput(ProgRunState *run, const u8 *prompt, u32 promptLen) {
  if (*run->p != kTokAssign) return ProgFail(run, kErrSyntax);
  ++run->p;
  const u8 *target = run->p;
  if (ProgTokIsEnd(target)) return ProgFail(run, kErrSyntax);
  ProgRunContext *ctx = run->ctx;
  u8 line[260] = {};
  Value status{};
  const u8 *pos = line;
  for (;;) {
    // The prompt and '?' on a row; the line is read on the rows after it,
    // opened first so that the prompt stays on the screen while it waits.
    u8 ask[262];
    std::memcpy(ask, prompt ? prompt : line, promptLen);
    ask[promptLen] = '?';
    ProgPrintText(ctx, ask, promptLen + 1);
    ProgOpenRow(ctx);
    const u32 r = InputLine(&pos, &status, ctx, line);
    KeyBreakArm();
    if (r == 0) {
      *run->result = status;
      return ValErrorCode(&status) ? 0 : ProgFail(run, kErrSystem);
    }
    if (r == 1) {
      if (line[0] == 0) return ProgFail(run, kErrBreak);
      line[0] = 0;
      status = Value{};
      pos = line;
      ProgClearText(ctx);
      continue;
    }
    if (line[0] == 0) continue;
    if (ProgIsTextTarget(target)) {
      // A text target keeps the typed text as it stands.
      run->p = target;
      if (!ProgStringAssign(run, line, TokTextLen(line))) return 0;
      ctx->outputMode = kProgOutDone;
      return ProgStatementEnd(run);
    }
    const u8 *lp = line;
    Value v;
    if (!ProgEvalAt(&lp, &v, 0x0F00) || *lp != 0) {
      if (ValErrorCode(&v) == 0) {
        ValFreeTemp(&v);
        ProgRaise(kErrSyntax, &v);
      }
      // The error of the imaginary part when only that part holds one.
      u8 code = ValErrorCode(&v);
      if ((v.re.b[0] & 0xF0) != 0xF0 && ValErrorCode(&v.im)) code = ValErrorCode(&v.im);
      // AC while the typed value is worked out stops the program, as AC at
      // the prompt does; other errors ask again.
      if (code == kErrBreak) return ProgFail(run, kErrBreak);
      ErrBox(ErrCodeOf(code));
      status = v;
      pos = lp;
      ProgClearText(ctx);
      continue;
    }
    run->p = target;
    if (!ProgAssign(run, &v)) return 0;
    ctx->last = v;
    ctx->outputMode = ProgIsScalar(&v) ? kProgOutValue : kProgOutDone;
    if (!ProgIsScalar(&v)) ValFreeTemp(&v);
    return ProgStatementEnd(run);
  }
}

// ---- Send(, Receive( and the port ------------------------------------------------

namespace {

// A number 1..limit of one or two digits.
bool LinkNumber(const u8 **p, u32 limit) {
  const u8 *q = *p;
  if (*q < '1' || *q > '9') return false;
  u32 n = *q++ - '0';
  if (*q >= '0' && *q <= '9') n = n * 10 + (*q++ - '0');
  if (n > limit) return false;
  *p = q;
  return true;
}

// What Send( and Receive( may name: a variable (A-Z, r, theta, Ans), List n,
// List1-List6, Mat X, and for Receive( a Pict n.
bool LinkTarget(const u8 **p, bool receive) {
  const u8 *q = *p;
  if ((q[0] >= 'A' && q[0] <= 'Z') || q[0] == kTokVarR || q[0] == kTokTheta || q[0] == kTokAns) {
    ++q;
  } else if (TokInRange(q, kTokList1, kTokList6)) {
    q += 2;
  } else if (TokIsAt(q, kTokList)) {
    q += 2;
    if (!LinkNumber(&q, 26)) return false;
  } else if (TokIsAt(q, kTokMat) && q[2] >= 'A' && q[2] <= 'Z') {
    q += 3;
  } else if (receive && TokIsAt(q, kTokStoPict)) {
    q += 2;
    if (!LinkNumber(&q, 20)) return false;
  } else {
    return false;
  }
  if (*q == ')') ++q;
  if (!ProgTokIsEnd(q)) return false;
  *p = q;
  return true;
}

// Send( and Receive( read their operand before the link is asked, so a
// malformed statement is a Syntax ERROR (or its expression's error); a
// well-formed one finds no link port: Com ERROR.
u32 LinkStatement(ProgRunState *run, bool receive) {
  const u8 *q = run->p;
  if (!LinkTarget(&q, receive)) {
    if (receive) return ProgFail(run, kErrSyntax);
    // Send( of an expression: a scalar goes as Ans, a list as List Ans.
    Value v;
    if (!ProgEvalAt(&q, &v, 0x0F00)) {
      run->p = q;
      *run->result = v;
      return 0;
    }
    ValFreeTemp(&v);
    if (*q == ')') ++q;
    run->p = q;
    if (!ProgTokIsEnd(q)) return ProgFail(run, kErrSyntax);
  }
  run->p = q;
  return ProgFail(run, kErrCom);
}

}  // namespace

u32 ProgSend(ProgRunState *run) { return LinkStatement(run, false); }

u32 ProgReceive(ProgRunState *run) { return LinkStatement(run, true); }

// OpenComport38k and CloseComport38k: there is no link port.
u32 ProgComPort(ProgRunState *run) { return ProgFail(run, kErrCom); }
