// The run-and-matrix application: the key loop of the calculation screen,
// EXE through the program interpreter, the result right-aligned under the
// line, the Ans prefix, Base-N input and the conversions of the shown result.
#include "apps/calc/runmat.h"

#include <cstring>

#include "apps/calc/mat_edit.h"
#include "apps/calc/runmat_fmem.h"
#include "apps/calc/runmat_history.h"
#include "apps/calc/runmat_run_line.h"
#include "apps/calc/runmat_screens.h"
#include "apps/calcdoc/calcdoc.h"
#include "data/fkey_icon_codes.h"
#include "kernel/keyqueue.h"
#include "kernel/task.h"
#include "memory/item_system.h"
#include "memory/token_len.h"
#include "number/numtext.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/sysvar.h"
#include "ui/text.h"
#include "ui/value_keys.h"

namespace {

// The seven function-key pages of the calculation screen.
constexpr FkeyItem B = kFkeyBlankItem;
constexpr FkeyItem T(i16 icon, u32 token) { return {icon, kFkeyInput, token}; }
constexpr FkeyItem M(i16 icon, u32 menu) { return {icon, kFkeySubMenu, menu}; }
constexpr FkeyItem K(i16 icon, u32 key) { return {icon, kFkeyKeyCode, key}; }

const FkeyItem kPages[7][6] = {
    {B, B, B, B, B, B},
    {K(kIconMATEditor, 1), B, B, B, B, B},
    {M(kIconDToO, 3), M(kIconLOG, 4), M(kIconDISP, 5), B, B, B},
    {T(kIconD, kTokDecPrefix), T(kIconH, kTokHexPrefix), T(kIconB, kTokBinPrefix),
     T(kIconOOct, kTokOctPrefix), B, B},
    {T(kIconNeg, kTokNeg), T(kIconNot, kTokBaseNot), T(kIconAndBase, kTokBaseAnd), T(kIconOrBase, kTokBaseOr),
     T(kIconXor, kTokBaseXor), T(kIconXnor, kTokBaseXnor)},
    {T(kIconDecConv, kTokToDec), T(kIconHexConv, kTokToHex), T(kIconBinConv, kTokToBin),
     T(kIconOctConv, kTokToOct), B, B},
    {T(kIconApostrophe, 0x27), T(kIconQuote, 0x22), T(kIconTilde, 0x7E), T(kIconMul, 0x2A), T(kIconSlash, 0x2F),
     T(kIconHash, 0x23)},
};

u32 TextRows(const char *text) { return std::strchr(text, 13) ? 2 : 1; }

// Prints the result text from row `first`: one row, or the two parts around
// its code 13 on two rows, each right-aligned. Returns the last row used.
u32 PrintRows(RunScreen *rs, u32 first, const char *text) {
  const char *brk = std::strchr(text, 13);
  if (!brk) {
    RunScreenPrintRight(rs, first, text);
    return first;
  }
  char part[kNumTextSize];
  const size_t n = static_cast<size_t>(brk - text);
  std::memcpy(part, text, n);
  part[n] = 0;
  RunScreenPrintRight(rs, first, part);
  RunScreenPrintRight(rs, first + 1, brk + 1);
  return first + 1;
}

// A new empty line on the row after the last result row (row 7 holds the
// result when it stands at the bottom: the next input scrolls first).
void LineAfterResult(RunScreen *rs, u32 last) {
  const u32 bottom = last >= kRunScreenRows;
  rs->row = bottom ? kRunScreenRows : last + 1;
  rs->result_shown = 1;
  RunScreenResetLine(rs);
  rs->result_on_bottom = bottom;
  RunScreenShowCursor(rs);
}

// A Base-N run screen inside an e-activity strip shows results that live
// only on the screen (its history keeps the lines alone), and the strip is
// left by a jump at any key read: the rows are kept in the strip's folder
// after each line that ran and laid out again when the strip starts anew.
// The plain application and the other modes keep nothing.
bool KeepsRows(const RunScreen *rs) { return rs->base_n && SysIsEactMain() == 1; }

void KeepRows(const RunScreen *rs) {
  if (!KeepsRows(rs)) return;
  if (rs->row < 1 || rs->row > kRunScreenRows) {
    ItemRunRowsDelete();
    return;
  }
  u8 rec[kItemRunRowsSize] = {};
  std::memcpy(rec, rs->screen, kItemRunRowsText);
  rec[kItemRunRowsText] = static_cast<u8>(rs->row);
  rec[kItemRunRowsText + 1] = rs->result_on_bottom && rs->row == kRunScreenRows ? 1 : 0;
  // Without room the rows are not kept: the line ran all the same, and the
  // strip starts again as a blank screen with its history.
  ItemRunRowsWrite(rec);
}

// The kept rows back on a screen just set up, the next line after them as
// after a result (EXE runs the newest line again, an operator takes Ans);
// there is no value to convert. Only with the history they go with.
void RestoreRows(RunScreen *rs) {
  u8 rec[kItemRunRowsSize];
  if (!KeepsRows(rs) || !RunMatHistoryExists() || ItemRunRowsRead(rec) != 0) return;
  std::memcpy(rs->screen, rec, kItemRunRowsText);
  rs->row = rec[kItemRunRowsText];
  rs->result_shown = 1;
  RunScreenResetLine(rs);
  rs->result_on_bottom = rec[kItemRunRowsText + 1];
  rs->output_kind = 2;
  RunScreenRedraw(rs);
  RunScreenShowCursor(rs);
}

// Clears the screen and starts an empty line on row 1 with every flag off.
void ClearAll(RunScreen *rs) {
  ItemRunRowsDelete();
  LcdClearVram();
  for (auto &row : rs->screen) std::memset(row, ' ', kRunScreenRowBytes);
  std::memset(rs->result_text, 0, sizeof rs->result_text);
  rs->recall_allowed = rs->browsing = rs->history_index = rs->selecting = 0;
  rs->result_shown = rs->error = rs->pause = rs->batch = rs->result_on_bottom = 0;
  rs->output_kind = rs->quiet_delete = 0;
  rs->result_rows = 1;
  rs->row = 1;
  RunScreenResetLine(rs);
  RunScreenShowCursor(rs);
}

// The conversions of the shown result.
void ConvertResult(u32 key, RunScreen *rs) {
  if (!rs->result_shown || rs->output_kind != 0) return;
  char text[kNumTextSize];
  const bool fraction = key == kKeyFracDec || key == kKeyFracForm;
  if (fraction && rs->base_n) return;
  KeyConvertValue(key, &rs->last_result, text);
  // The fraction keys change the value itself: it is Ans from now on.
  if (fraction) SysStoreVariable(kTokAns, &rs->last_result);
  std::strncpy(rs->result_text, text, sizeof rs->result_text - 1);
  rs->result_text[sizeof rs->result_text - 1] = 0;
  RunScreenPrintResult(rs, 1);
  KeepRows(rs);
}

// Takes the Mode a SET UP screen left (the run screen's own or the matrix
// editor's): a change into or out of Base-N mode deletes the history and
// starts the screen afresh in the new mode. True when it did.
bool FollowModeChange(RunScreen *rs, u8 before) {
  const u8 after = SetupGetItem(kSetupMode);
  if ((before == 0) == (after == 0)) return false;
  rs->base_n = after != 0;
  SetupSetByte(kSetupReplayBaseN, after != 0 ? 1 : 0);
  RunMatHistoryDelete();
  ClearAll(rs);
  return true;
}

}  // namespace

i32 RunMatBaseNRefuses(u16 token) {
  static const u16 kRefused[] = {kTokExpMark, ',',       '.',       '[',      ']',        '{',         '}',
                                 kTokSqrt,    kTokNegSign, kTokSquared, kTokSinInv, kTokCosInv, kTokTanInv, kTokCbrt,
                                 kTokInv,     kTokEPow,  kTokPow,   kTok10Pow, kTokXRoot,  kTokFracBar, kTokPi,
                                 kTokMat,     kTokImag,  kTokList,  kTokAngle};
  for (u16 t : kRefused)
    if (t == token) return -1;
  return 0;
}

u16 RunMatBaseNDigit(u16 token) {
  // The keys of sin, cos, tan, ln and log type the digits D, E, F, C and B
  // (0x1A-0x1F are the digits A-F).
  switch (token) {
    case kTokSin:
      return 0x1D;
    case kTokCos:
      return 0x1E;
    case kTokTan:
      return 0x1F;
    case kTokLn:
      return 0x1C;
    case kTokLog:
      return 0x1B;
    default:
      return token;
  }
}

bool RunMatNeedsAns(u16 token, bool base_n) {
  if (base_n && (token == kTokSquared || token == kTokInv || token == kTokPow || token == kTokXRoot)) return false;
  if (token > 0xFF) {
    return token == kTokAngle || token == kTokAnd || token == kTokOr ||
           (token >= kTokToDec && token <= kTokToRAngleTheta);
  }
  const u8 t = static_cast<u8>(token);
  const u8 lo = t & 0x0F;
  if (t >= kTokFemto && t <= kTokExa) return true;
  if (t == kTokAssign || (t >= kTokLessEqual && t <= kTokGreaterEqual) || (t >= '<' && t <= '>')) return true;
  // The operators and postfix marks 0x88-0x8C .. 0xB8-0xBC.
  if ((t == kTokPerm || t == kTokComb || t == kTokPow || t == kTokXRoot) ||
      ((t & 0xF0) >= 0x80 && (t & 0xF0) <= 0xB0 && lo >= 0x08 && lo <= 0x0C))
    return true;
  return t == kTokXHat || t == kTokYHat;
}

void RunMatSetupFkeys() {
  FkeyResetGroups();
  for (i32 id = 0; id < 7; ++id) FkeySetPage(id, kPages[id]);
  FkeyBuildAlphaGroup(1);
  FkeyBuildOptGroup(3);
  FkeyBuildVarsGroup(1);
  FkeyBuildShiftGroup(1);
  if (SetupGetItem(kSetupMode) != 0) {
    FkeyPushLevel(2);
    FkeyBuildShiftVarsGroup(3);
    KeySetMenuMask(163);
  } else {
    FkeyPushLevel(1);
    FkeyBuildShiftVarsGroup(1);
    // Leaving Base-N mode gives the menu keys back.
    KeySetMenuMask(0);
  }
  KeyForgetDrawnRow();
}

u32 RunMatAppMain(u32 from_main_menu, u16 submode) {
  for (;;) {
    if (submode == 1) {
      // The child row with submode 1 opens the matrix editor first.
      MatEditMain();
      submode = 0;
    }
    // Math input outside Base-N belongs to the calculation document.
    if (SetupMathInput()) {
      RunMatCalcDocMain(from_main_menu, submode);
      continue;
    }
    RunMatSetupFkeys();
    // A history written in the other calculation mode (Base-N or not) goes
    // on entry: its lines would not run in this one. One of this mode stays.
    const u8 baseN = SetupGetItem(kSetupMode) != 0 ? 1 : 0;
    if (SetupGetByte(kSetupReplayBaseN) != baseN) {
      if (RunMatHistoryExists()) RunMatHistoryDelete();
      ItemRunRowsDelete();
      SetupSetByte(kSetupReplayBaseN, baseN);
    }
    RunMatCalcLoop(from_main_menu, submode);
    submode = 0;
  }
}

void RunScreenPrintResult(RunScreen *rs, u32 reprint) {
  const u32 rows = TextRows(rs->result_text);
  u32 first;
  if (reprint) {
    first = rs->result_row;
    if (rows == 2 && first + 1 > kRunScreenRows) {
      RunScreenScrollUp(rs);
      --first;
    }
    if (rows == 1 && rs->result_rows == 2) RunScreenPrintRight(rs, first + 1, "");
  } else {
    first = rs->row;
    if (first > kRunScreenRows) {
      RunScreenScrollUp(rs);
      first = kRunScreenRows;
    }
    if (rows == 2 && first + 1 > kRunScreenRows) {
      RunScreenScrollUp(rs);
      --first;
    }
  }
  const u32 last = PrintRows(rs, first, rs->result_text);
  rs->result_row = first;
  rs->result_rows = rows;
  LineAfterResult(rs, last);
}

void RunScreenReprintResult(RunScreen *rs) { RunScreenPrintResult(rs, 1); }

i32 RunMatExecLine(u32, RunScreen *rs) {
  u32 len = rs->tok_end - 1;
  if (len == 0 && !rs->result_shown) return 0;
  u8 line[kRunLineMax + 1];
  std::memset(line, 0, sizeof line);
  if (len == 0) {
    // An empty line after a result runs the newest history line again.
    const u32 n = RunMatHistoryCount();
    const i32 size = n ? RunMatHistoryLineSize(n) : -1;
    if (size <= 1 || size > static_cast<i32>(sizeof line)) return 0;
    RunMatHistoryLine(n, line);
    len = static_cast<u32>(size - 1);
  } else {
    if (len > kRunLineMax) len = kRunLineMax;
    std::memcpy(line, rs->tok, len);
  }
  const bool typed = rs->tok_end > 1;
  if (RunMatHistoryAdd(line) != 0) {
    ErrBox(kErrMemory);
    if (typed) {
      RunScreenLayoutFromTop(rs);
      RunScreenMoveTo(rs, 1);
      RunScreenShowCursor(rs);
    }
    return 0;
  }
  if (typed) RunScreenMoveTo(rs, rs->tok_end);
  TextCursorOff();

  RunMatRunState run{};
  std::memcpy(run.text_copy, rs->screen, sizeof run.text_copy);
  run.row = rs->row + (typed ? 1 : 0);
  if (rs->result_on_bottom && run.row == kRunScreenRows) run.row = kRunScreenRows + 1;
  const u32 ok = RunMatRunLine(line, &run);
  if (run.row > kRunScreenRows) {
    run.row = kRunScreenRows + 1;
    rs->result_on_bottom = 1;
  }
  if (ok == 1) {
    rs->last_result = run.result;
    rs->error = 0;
    std::memcpy(rs->screen, run.text_copy, sizeof rs->screen);
    rs->row = run.row;
    rs->browsing = 0;
    rs->history_index = 0;
    switch (run.output_mode) {
      case 0: {
        char text[kNumTextSize];
        const u16 form = static_cast<u16>(run.display_form);
        NumToTextOpt(&rs->last_result, text, &form);
        std::strncpy(rs->result_text, text, sizeof rs->result_text - 1);
        rs->result_text[sizeof rs->result_text - 1] = 0;
        RunScreenPrintResult(rs, 0);
        break;
      }
      case 1:
        std::strcpy(rs->result_text, "Done");
        RunScreenPrintResult(rs, 0);
        break;
      default: {
        // A statement showed its output already.
        const u32 last = run.row > kRunScreenRows ? kRunScreenRows : run.row - 1;
        if (run.row > kRunScreenRows) {
          LineAfterResult(rs, last);
        } else {
          rs->row = run.row;
          rs->result_shown = 1;
          RunScreenResetLine(rs);
          RunScreenShowCursor(rs);
        }
        break;
      }
    }
    rs->output_kind = run.output_mode;
    KeepRows(rs);
    return 0;
  }
  if (ok != 0) return 0;
  // The failed line stands alone for correction: no rows are kept.
  if (KeepsRows(rs)) ItemRunRowsDelete();
  std::memcpy(rs->screen, run.text_copy, sizeof rs->screen);
  const u8 code = ValErrorCode(&run.result) ? ValErrorCode(&run.result) : ValErrorCode(&run.result.im);
  // The AC that broke the run may still wait in the queue: it must not
  // close the Break box at once.
  if (code == kErrBreak) HostClearKeyQueue();
  if (code) ErrBox(ErrCodeOf(code));
  rs->error = 1;
  rs->result_shown = 0;
  rs->result_on_bottom = 0;
  // The line stays for correction, alone on the screen from row 1, the
  // cursor on the character before the one where the run stopped.
  if (!typed) RunScreenLoadText(rs, line, len);
  LcdClearVram();
  RunScreenLayoutFromTop(rs);
  u32 at = run.stop + 1;
  if (at > rs->tok_end) at = rs->tok_end;
  if (at > 1) {
    at = TokPrevOffset(rs->tok, at - 1) + 1;
  }
  RunScreenMoveTo(rs, at);
  rs->error = 1;
  RunScreenShowCursor(rs);
  return 0;
}

void RunMatSetupKey(u32, RunScreen *rs) {
  u32 changed = 0;
  const u8 before = SetupGetItem(kSetupMode);
  RunMatSetupScreen(&changed);
  if (FollowModeChange(rs, before)) return;
  RunScreenRedraw(rs);
  if (!rs->result_shown && !rs->browsing) RunScreenShowCursor(rs);
}

namespace {
// The calculation screen's record. It lives outside the loop's frame: the
// kernel leaves an application by a jump, never through its return, so the
// buffers of a screen left that way are found and freed when the loop
// starts again.
RunScreen g_screen;

// The V-Window key: the View Window screen over the calculation screen,
// which is drawn again after; nothing in Base-N mode (no graphs there).
void RunMatVwinPopup(RunScreen *rs) {
  if (rs->base_n) return;
  TextCursorOff();
  RunMatVwinScreen();
  RunMatSetupFkeys();
  RunScreenRedraw(rs);
  if (rs->browsing) TextCursorOff();
}

// The function-memory keys: the line stored, a memory or "fn" put in at
// the cursor.
void RunMatFmemKey(u32 key, RunScreen *rs) {
  u16 added[256];
  TextCursorOff();
  const u32 n = RunMatFmemTokens(key, reinterpret_cast<const u8 *>(rs->tok), rs->tok_end - 1, rs->tok_cursor - 1, added);
  RunScreenRedraw(rs);
  for (u32 i = 0; i < n; ++i) RunScreenInsertToken(added[i], rs);
}

}  // namespace

u32 RunMatCalcLoop(u32, u32) {
  RunScreenFree(&g_screen);
  RunScreen &rs = g_screen;
  if (RunScreenInit(&rs) != 0) return 0;
  RestoreRows(&rs);
  for (;;) {
    FkeyDrawRow();
    u32 key = 0;
    // The CLIP key opens COPY and CUT only where a selection can start (a
    // line being typed, not a result, a recalled line shown or Base-N); the
    // menu keys' mask is the caller's again after the key.
    const u16 mask = KeyGetMenuMask();
    if (!rs.selecting && !RunScreenCanSelect(&rs)) KeyAddMenuMask(kMaskClip);
    const u32 isToken = KeyGetKey(&key);
    KeySetMenuMask(mask);
    if (isToken) {
      if (key == 0) continue;
      const u16 token = static_cast<u16>(key);
      if (rs.result_shown && !rs.selecting && RunMatNeedsAns(token, rs.base_n)) RunScreenInsertToken(kTokAns, &rs);
      RunScreenInsertToken(token, &rs);
      continue;
    }
    if (rs.selecting) {
      const bool kept = key == kKeyDel || key == kKeyCopy || key == kKeyClipShift ||
                        (key >= kKeyClipUp && key <= kKeyClipDown) || key == kKeyCut;
      if (!kept) {
        RunScreenEndSelection(&rs);
        continue;
      }
    }
    switch (key) {
      case 1: {  // F1 "MAT": the matrix editor over the screen, then back
        // Its SET UP may have changed the Mode or the Input Mode.
        const u8 mode = SetupGetItem(kSetupMode);
        TextCursorOff();
        MatEditMain();
        if (SetupMathInput()) return 1;
        RunMatSetupFkeys();
        if (FollowModeChange(&rs, mode)) break;
        RunScreenRedraw(&rs);
        if (rs.browsing) TextCursorOff();
        break;
      }
      case kKeyXThetaT:
        if (rs.selecting) {
          RunScreenEndSelection(&rs);
        } else if (rs.base_n) {
          RunScreenInsertToken(0x1A, &rs);  // the hexadecimal digit A
        } else {
          RunScreenInsertToken(SetupGraphVarChar(), &rs);
        }
        break;
      case kKeyExe:
        RunMatExecLine(key, &rs);
        break;
      case kKeyAc:
        ClearAll(&rs);
        break;
      case kKeyUp:
      case kKeyLeft:
      case kKeyRight:
      case kKeyDown:
      case kKeyUpLeft:
      case kKeyUpRight:
      case kKeyDownLeft:
      case kKeyDownRight:
        RunScreenCursorKey(key, &rs, 0);
        break;
      case kKeyDel:
        if (rs.selecting) {
          RunScreenDeleteSelection(&rs);
        } else {
          RunScreenDeleteChar(key, &rs);
        }
        break;
      case kKeyFracForm:
      case kKeyFracDec:
      case kKeyDms:
      case kKeyEngDown:
      case kKeyEngUp:
        ConvertResult(key, &rs);
        break;
      case kKeyQuit:
        FkeyRestoreLevelRoot();
        break;
      case kKeyCopy:
        // Before any arrow the selection is the character at the cursor.
        if (!rs.selecting) RunScreenSelectKey(kKeyClipRight, &rs);
        RunScreenCopySelection(&rs);
        RunScreenEndSelection(&rs);
        break;
      case kKeyPaste:
        RunScreenPaste(&rs);
        break;
      case kKeySetup:
        RunMatSetupKey(key, &rs);
        if (SetupMathInput()) return 1;
        RunMatSetupFkeys();
        break;
      case kKeyVWindow:
        RunMatVwinPopup(&rs);
        break;
      case kKeyFmemSto:
      case kKeyFmemRcl:
      case kKeyFmemSee:
        RunMatFmemKey(key, &rs);
        break;
      case kKeyGraphTable:
        TextCursorOff();
        RunMatGraphScreen();
        RunMatSetupFkeys();
        RunScreenRedraw(&rs);
        if (rs.browsing) TextCursorOff();
        break;
      case kKeyClipShift:
        if (rs.selecting) TextSetCursorShape(11);
        break;
      case kKeyClipUp:
      case kKeyClipLeft:
      case kKeyClipRight:
      case kKeyClipDown:
        RunScreenSelectKey(key, &rs);
        break;
      case kKeyCut:
        if (!rs.selecting) RunScreenSelectKey(kKeyClipRight, &rs);
        RunScreenCutSelection(&rs);
        RunScreenEndSelection(&rs);
        break;
      default:
        break;
    }
  }
}
