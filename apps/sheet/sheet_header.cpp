// The spreadsheet's header mode: the key loop while the cursor is on a row
// number or a column letter, with whole rows or columns picked, cut,
// copied, deleted, inserted, cleared, sorted and handed to GRPH and CALC.
#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_app_parts.h"

#include "apps/sheet/sheet_cmds.h"
#include "apps/sheet/sheet_stat.h"
#include "apps/stat/stat_screen_result.h"
#include "data/fkey_icon_codes.h"
#include "eval/eval.h"
#include "graph/screen/vwin_screen.h"
#include "kernel/keyqueue.h"
#include "number/numparse.h"
#include "number/value.h"
#include "ui/errbox.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/setup_screen.h"

using namespace sheetapp;

namespace {

// Header-mode pages, installed as 0-6 while the cursor is on a heading.
const FkeyItem kHeaderPages[7][6] = {
    {Blank, Sub(kIconEDIT, 1), Code(kIconDELGrid, 54), Code(kIconINSSheet, 55), Code(kIconCLR, 1),
     Sub(kIconMore, 2)},
    {Code(kIconCut, 8), Code(kIconCOPY, 9), Code(kIconSRTA, 14), Code(kIconSRTD, 15), Blank, Blank},
    {Sub(kIconGRPH, 3), Sub(kIconCALC, 4), Blank, Blank, Blank, Sub(kIconMore, 0)},
    {Code(kIconGRP1, 28), Code(kIconGRP2, 29), Code(kIconGRP3, 30), Code(kIconSELData, 31), Blank,
     Code(kIconSET, 32)},
    {Code(kIcon1VAR, 33), Code(kIcon2Var, 34), Sub(kIconREG, 5), Blank, Blank, Code(kIconSET, 35)},
    {Code(kIconX, 36), Code(kIconMed, 37), Code(kIconXPow2, 38), Code(kIconXPow3, 39),
     Code(kIconXPow4, 40), Next(6)},
    {Code(kIconLog, 41), Code(kIconExp, 42), Code(kIconPwr, 43), Code(kIconSin, 44),
     Code(kIconLgst, 45), Next(5)},
};

void InstallHeaderPages() {
  for (i32 id = 0; id < 7; ++id) FkeySetPage(id, kHeaderPages[id]);
  FkeyClearStack();
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
}

}  // namespace

i32 SheetHeaderMode(SheetView *v, bool *graphFlag) {
  const FkeyItem *saved[7];
  FkeySavePages(0, 6, saved);
  InstallHeaderPages();
  bool onCorner = false, leave = false;
  i32 result = 0;
  while (!leave && (v->curCol == 0 || v->curRow == 0)) {
    const bool corner = v->curCol == 0 && v->curRow == 0;
    if (corner != onCorner) {
      // The corner has no commands: an empty row, and the menu back at its
      // root so that no page opened on a heading stays usable there.
      onCorner = corner;
      FkeySetPage(0, corner ? kBlankPage : kHeaderPages[0]);
      FkeyClearStack();
      FkeyPushLevel(0);
      KeyForgetDrawnRow();
    }
    SheetDrawScreen(v, 0, 2, nullptr, nullptr);
    SheetDrawSelection(v, v->selecting, 0);
    FkeyDrawRow();
    // OPTN's and VARS's pages and the catalog only type, and nothing is
    // typed on a heading.
    u16 mask = kMaskShiftVars | kMaskClip | kMaskOpt | kMaskVars | kMaskCatalog;
    if (v->selecting) mask |= kMaskShiftGroup;
    KeySetMenuMask(mask);
    u32 k = 0;
    if (KeyGetKey(&k)) continue;  // nothing is typed on a heading
    if (k == kKeyLeft || k == kKeyRight || k == kKeyUp || k == kKeyDown) {
      MoveCursor(v, k);
      continue;
    }
    if (k == kKeyQuit) {
      result = -1;
      break;
    }
    if (k == kKeyExit) {
      if (v->selecting) EndSelection(v);
      continue;
    }
    if (k == kKeySetup) {
      u32 changed = 0;
      SetupScreen(kSheetFolder, &changed);
      continue;
    }
    if (k == kKeyVWindow) {
      if (VwinScreen(kVwinModeSingle) == 0) *graphFlag = false;
      continue;
    }
    if (k == kKeyGraphTable) {
      if (*graphFlag && FollowStatResult(SheetStatCommand(0, nullptr), v, graphFlag) == kStatResultQuit) {
        result = -1;
        leave = true;
      }
      continue;
    }
    if (corner) continue;
    const bool rows = v->curCol == 0;
    i32 first = 0, count = 0;
    SheetHeaderSpan(v, &first, &count);
    const i32 last = first + count - 1;
    switch (k) {
      case kKeyClip:  // picks whole rows or columns from the cursor's
        if (rows) {
          v->selStartCol = v->markCol1 = 1;
          v->selEndCol = v->markCol2 = kSheetCols;
          v->selStartRow = v->selEndRow = v->markRow1 = v->markRow2 = v->curRow;
        } else {
          v->selStartCol = v->selEndCol = v->markCol1 = v->markCol2 = v->curCol;
          v->selStartRow = v->markRow1 = 1;
          v->selEndRow = v->markRow2 = kSheetRows;
        }
        v->selecting = 1;
        v->marked = 1;
        break;
      case 1:  // CLR
        if (rows) ClearRange({1, static_cast<i16>(first), kSheetCols, static_cast<i16>(last)});
        else SheetClearColumns(nullptr, first, count);
        RecalcIfAuto();
        break;
      case 8: case 9: {  // cut, COPY: the picked block, else the row or column
        SheetMaskEvalStates(nullptr, 0);
        u32 err = 0;
        const i32 r = SheetPasteMode(v, v->selecting ? 3 : 2, k == 8 ? 2 : 1, &err);
        EndSelection(v);
        if (r == -1) {
          result = -1;
          leave = true;
        } else {
          InstallHeaderPages();
          onCorner = false;
        }
        break;
      }
      case 14: case 15: {  // SRT-A, SRT-D: one row or one column
        if (v->selecting && v->selStartCol != v->selEndCol && v->selStartRow != v->selEndRow) {
          ErrBox(kErrRange);
          break;
        }
        SheetRange r = rows ? SheetRange{1, v->curRow, kSheetCols, v->curRow}
                            : SheetRange{v->curCol, 1, v->curCol, kSheetRows};
        if (const u32 e = SheetSortRange(&r, k == 15)) {
          ErrBox(ErrCodeOf(e == kErrRangeLimit ? kErrRange : e));
          break;
        }
        RecalcIfAuto();
        break;
      }
      case 54:  // DEL
        if (rows) DeleteRows(first, count);
        else DeleteCols(first, count);
        break;
      case 55:  // INS
        if (rows) InsertRows(first, count);
        else InsertCols(first, count);
        break;
      default:
        if (k >= 28 && k <= 45) {  // GRPH, CALC over the rows or columns
          const SheetRange sel = rows ? SheetRange{1, static_cast<i16>(first), kSheetCols, static_cast<i16>(last)}
                                      : SheetRange{static_cast<i16>(first), 1, static_cast<i16>(last), kSheetRows};
          if (StatCommand(k, v, &sel, graphFlag) == kStatResultQuit) {
            result = -1;
            leave = true;
          }
        }
        break;
    }
  }
  EndSelection(v);
  FkeyRestorePages(0, 6, saved);
  KeyForgetDrawnRow();
  return result;
}
