// The spreadsheet's cell input line: the line editor on a cell's formula or
// value with its menus of references, cell functions and relations, the
// reference picker it opens (GRAB), and the store of what was typed.
#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_app_parts.h"

#include <cstring>

#include "apps/sheet/sheet_cmds.h"
#include "apps/sheet/sheet_eval.h"
#include "data/fkey_icon_codes.h"
#include "eval/eval.h"
#include "memory/token_len.h"
#include "graph/app/graph_fmem.h"
#include "kernel/keyqueue.h"
#include "number/numparse.h"
#include "number/value.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/text.h"

using namespace sheetapp;

namespace {

// The cell input line's pages, as menus 20-22.
constexpr u32 kEditMenu = 20;
const FkeyItem kEditPages[3][6] = {
    {Code(kIconGRAB, 48), Input(kIconDollar, '$'), Input(kIconColon, ':'), Input(kIconIf, kTokCellIf),
     Sub(kIconCEL, 21), Sub(kIconREL, 22)},
    {Input(kIconMin, kTokCellMin), Input(kIconMax, kTokCellMax), Input(kIconMean, kTokCellMean),
     Input(kIconMed, kTokCellMedian), Input(kIconSum, kTokCellSum), Input(kIconProd, kTokCellProd)},
    {Input(kIconEqual, '='), Input(kIconNotEqual, kTokNotEqual), Input(kIconGreater, '>'),
     Input(kIconLess, '<'), Input(kIconGreaterEqual, kTokGreaterEqual), Input(kIconLessEqual, kTokLessEqual)},
};

// A typed cell stored whole or not at all: its room checked first, then
// write() (0 done) made with the sheet put back when it fails. False, the
// Memory ERROR box shown, when the cell was not stored.
template <typename Write>
bool StoreCell(const SheetCellPlan &plan, Write write) {
  if (SheetPlanRoom(nullptr, &plan, 1, 0) != 0) {
    ErrBox(kErrMemory);
    return false;
  }
  SheetChangeBegin(nullptr);
  const bool failed = write() != 0;
  SheetChangeEnd(failed);
  if (failed) ErrBox(kErrMemory);
  return !failed;
}

// Stores the typed line: 0 done, 1 the line stays open (cursor set).
i32 Commit(u8 *buf, u32 *cursor, SheetView *v) {
  const char *text = reinterpret_cast<const char *>(buf);
  const i32 col = v->curCol, row = v->curRow;
  // The length the cell store keeps (it keeps texts zero-ended); a line
  // with Xmin or If is longer by tokens and refused below as a formula.
  const u32 len = static_cast<u32>(std::strlen(text));
  SheetLatchError(0);
  SheetMaskEvalStates(nullptr, 0);
  const u32 kind = SheetInputKind(text);
  if (kind == 1) {
    TokPos pos = buf;
    Value val;
    if (EvalFormula(&pos, 2, &val) == 0) {
      const i32 code = EvalFailureCode(&val);
      ErrBox(ErrCodeOf(code == kErrCellInExpression ? kErrSyntax : code));
      *cursor = EvalStopCursor(buf, pos);
      return 1;
    }
    if (ValIsComplex(&val) == 1) {
      ErrBox(kErrMa);
      return 1;
    }
    // The cell holds the number alone: checked before anything is removed.
    const SheetCellPlan plan{static_cast<i16>(col), static_cast<i16>(row), kSheetPlanAll, true, nullptr, nullptr};
    if (!StoreCell(plan, [&] {
          SheetRemoveTexts(nullptr, col, row, 1, 1, kSheetFlagText | kSheetFlagFormula);
          return SheetWriteValue(nullptr, col, row, &val);
        }))
      return 0;
    RecalcIfAuto();
    return 0;
  }
  // A formula of '=' alone is refused, the cursor on the '='.
  if (kind == 2 && len == 1) {
    ErrBox(kErrSyntax);
    *cursor = EvalStopCursor(buf, buf + len);
    return 1;
  }
  // Cells keep their formulas and texts zero-ended: a token whose second
  // byte is 0 (Xmin) would end one there and lose what follows. Refused,
  // the cursor on that token, as on every refused line.
  if (TokTextLen(buf) != len) {
    ErrBox(kErrSyntax);
    *cursor = EvalStopCursor(buf, buf + len + 1);
    return 1;
  }
  const u32 flag = kind == 3 ? kSheetFlagText : kSheetFlagFormula;
  const SheetCellPlan plan{static_cast<i16>(col), static_cast<i16>(row), kSheetPlanAll, false,
                           kind == 3 ? nullptr : text, kind == 3 ? text : nullptr};
  if (!StoreCell(plan, [&] {
        SheetClearCell(nullptr, col, row);
        return SheetWriteText(nullptr, col, row, text, flag);
      }))
    return 0;
  if (kind == 2 && !SheetAutoCalcOn()) {
    const i16 cell[2] = {static_cast<i16>(col), static_cast<i16>(row)};
    Value out;
    SheetEvalCellDeep(&out, cell, 0);
    SheetMaskEvalStates(nullptr, 0);
    ShowLatched(SheetLatchError(kSheetErrNone));
  } else {
    RecalcIfAuto();
  }
  return 0;
}

}  // namespace

i32 SheetEditCell(u32 isChar, u32 key, SheetView *v, u32 kinds) {
  if (v->curCol == 0 || v->curRow == 0) return 0;
  u8 buf[kSheetTextMax + 1] = {};
  u32 cursor = 0, start = 0;
  if (isChar) {
    cursor = EditPutChar(buf, kSheetTextMax, 0, key);
  } else if (kinds) {
    char *text = nullptr;
    if ((kinds & kSheetFlagFormula) && SheetReadFormula(nullptr, v->curCol, v->curRow, &text)) {
      std::strcpy(reinterpret_cast<char *>(buf), text);
    } else if ((kinds & kSheetFlagText) && SheetReadPlainText(nullptr, v->curCol, v->curRow, &text)) {
      std::strcpy(reinterpret_cast<char *>(buf), text);
    } else {
      Value val;
      if (SheetReadValue(nullptr, v->curCol, v->curRow, &val)) NumToTokens(&val, buf);
    }
    cursor = TokTextLen(buf);
  }
  const FkeyItem *saved[3];
  FkeySavePages(kEditMenu, kEditMenu + 2, saved);
  for (u32 i = 0; i < 3; ++i) FkeySetPage(static_cast<i32>(kEditMenu + i), kEditPages[i]);
  FkeyPushLineLevel(kEditMenu);
  KeyForgetDrawnRow();
  // The SHIFT row's graph tools have nothing to act on while a line is
  // typed: SHIFT opens no row here.
  const u16 mask = KeyGetMenuMask();
  KeyAddMenuMask(kMaskShiftGroup);
  i32 result = 0;
  for (;;) {
    FkeyDrawRow();
    start = EditRedrawLine(buf, start, cursor, 1, 7);
    u32 k = 0;
    const u32 isKey = KeyGetKey(&k);
    if (isKey) {
      if (k != kTokNewline && k != kTokAssign) cursor = EditPutChar(buf, kSheetTextMax, cursor, k);
      continue;
    }
    if (k == kKeyXThetaT) {
      cursor = EditPutChar(buf, kSheetTextMax, cursor, 'X');
      continue;
    }
    if (k == kKeyExit) {
      TextLocate(1, 7);
      TextPrint("                     ");
      result = -2;
      break;
    }
    if (k == kKeyQuit) {
      result = -1;
      break;
    }
    if (k == kKeyExe) {
      TextCursorOff();
      if (buf[0] == 0 || Commit(buf, &cursor, v) == 0) {
        MoveAfterInput(v);
        break;
      }
      continue;
    }
    if (k == 48) {  // GRAB: a reference picked on the sheet goes into the line
      u32 length = 0;
      if (SheetPickReference(v, reinterpret_cast<char *>(buf), &cursor, &length) == -1) {
        result = -1;
        break;
      }
      start = 0;
      continue;
    }
    if (const i32 mode = GraphFmemModeOfKey(k)) {
      GraphFmemPopup(mode, buf, &cursor, kSheetTextMax);
      continue;
    }
    if (k < 30000) continue;
    EditMoveCursor(buf, kSheetTextMax, &start, &cursor, &k, 1, 7);
  }
  TextCursorOff();
  KeySetMenuMask(mask);
  FkeyPopLevel();
  FkeyRestorePages(kEditMenu, kEditMenu + 2, saved);
  KeyForgetDrawnRow();
  return result;
}
