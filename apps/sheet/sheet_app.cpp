// The spreadsheet's key loop: the cursor and the selection on the cells,
// the menus of cell mode, the row and column commands, jumps and
// recalculation; it hands typing to the cell input line (sheet_input.cpp),
// cut and COPY to the paste mode (sheet_paste.cpp) and the headings to the
// header mode (sheet_header.cpp). The statistics commands go to the
// statistics application.
#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_app_parts.h"

#include <algorithm>
#include <cstring>

#include "apps/sheet/sheet_cmds.h"
#include "apps/sheet/sheet_eval.h"
#include "apps/sheet/sheet_refs.h"
#include "apps/sheet/sheet_stat.h"
#include "apps/stat/stat_screen_result.h"
#include "data/fkey_icon_codes.h"
#include "eval/eval.h"
#include "graph/screen/vwin_screen.h"
#include "kernel/keyqueue.h"
#include "number/value.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/text.h"

using namespace sheetapp;

namespace {

// Cell-mode pages 0-13.
const FkeyItem kPages[14][6] = {
    {Sub(kIconFILE, 2), Sub(kIconEDIT, 3), Sub(kIconDELGrid, 5), Sub(kIconINSSheet, 6), Code(kIconCLR, 1), Next(1)},
    {Sub(kIconGRPH, 9), Sub(kIconCALC, 10), Sub(kIconSTO, 7), Sub(kIconRCL, 8), Blank, Next(0)},
    {Code(kIconNEW, 4), Code(kIconOPEN, 5), Code(kIconSVAS, 6), Code(kIconRECAL, 7), Blank, Blank},
    {Code(kIconCut, 8), Code(kIconCOPY, 9), Code(kIconCELL, 10), Sub(kIconJUMP, 13), Code(kIconSEQ, 12), Next(4)},
    {Code(kIconFill, 13), Code(kIconSRTA, 14), Code(kIconSRTD, 15), Blank, Blank, Next(3)},
    {Code(kIconROWSheet, 16), Code(kIconCOLSheet, 17), Code(kIconALL, 18), Blank, Blank, Blank},
    {Code(kIconROWSheet, 46), Code(kIconCOLSheet, 47), Blank, Blank, Blank, Blank},
    {Code(kIconVAR, 19), Code(kIconLIST, 20), Code(kIconFile, 21), Code(kIconMATMenu, 22), Blank, Blank},
    {Code(kIconLIST, 50), Code(kIconFile, 51), Code(kIconMATMenu, 52), Blank, Blank, Blank},
    {Code(kIconGRP1, 28), Code(kIconGRP2, 29), Code(kIconGRP3, 30), Code(kIconSELData, 31), Blank,
     Code(kIconSET, 32)},
    {Code(kIcon1VAR, 33), Code(kIcon2Var, 34), Sub(kIconREG, 11), Blank, Blank, Code(kIconSET, 35)},
    {Code(kIconX, 36), Code(kIconMed, 37), Code(kIconXPow2, 38), Code(kIconXPow3, 39),
     Code(kIconXPow4, 40), Next(12)},
    {Code(kIconLog, 41), Code(kIconExp, 42), Code(kIconPwr, 43), Code(kIconSin, 44),
     Code(kIconLgst, 45), Next(11)},
    {Code(kIconGO, 23), Code(kIconTOPUp, 24), Code(kIconTOPLeft, 25), Code(kIconBOTDown, 26), Code(kIconBOTRight, 27),
     Blank},
};

}  // namespace

namespace sheetapp {

void ShowLatched(u32 result) {
  if (result != kSheetErrNone && result != 0) ErrBox(ErrCodeOf(result));
}

// Recalculates when Auto Calc is on and shows the error it latched.
void RecalcIfAuto() {
  if (!SheetAutoCalcOn()) return;
  SheetLatchError(0);
  SheetMaskEvalStates(nullptr, 0);
  ShowLatched(SheetRecalcAll());
}

void Recalc() { ShowLatched(SheetRecalcNow()); }

void InstallCellPages() {
  for (i32 id = 0; id < 14; ++id) FkeySetPage(id, kPages[id]);
  FkeyClearStack();
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
}

// The menu groups of the sheet: OPTN's and VARS's pages for what is typed
// into a cell, the graph tools under SHIFT, and no SHIFT+VARS or ALPHA
// pages.
void InitGroups() {
  FkeyBuildOptGroup(1);
  FkeyBuildVarsGroup(2);
  FkeyBuildShiftGroup(2);
  FkeyBuildShiftVarsGroup(0);
  FkeyBuildAlphaGroup(0);
}


// The cursor and the view on A1, no selection.
void HomeCursor(SheetView *v) {
  v->firstCol = v->firstRow = v->curCol = v->curRow = 1;
  v->selecting = 0;
  v->marked = 0;
  v->redraw = 1;
}

// QUIT, and every screen left with it: A1, and the menu back at the root
// row whatever page it was opened from.
void ResetCursor(SheetView *v) {
  HomeCursor(v);
  FkeyClearStack();
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
}

// Moves the cursor after a stored cell by SET UP "Move".
void MoveAfterInput(SheetView *v) {
  if (SetupGetItem(kSetupMove) == 1) {
    if (v->curCol < kSheetCols) ++v->curCol;
    if (v->curCol > v->firstCol + 3) ++v->firstCol;
  } else {
    if (v->curRow < kSheetRows) ++v->curRow;
    if (v->curRow > v->firstRow + v->visibleRows - 1) ++v->firstRow;
  }
}

// The range the commands act on: the selection (ordered) while selecting,
// else the current cell.
SheetRange CommandRange(const SheetView *v) {
  SheetRange r{v->curCol, v->curRow, v->curCol, v->curRow};
  if (v->selecting) {
    r = {v->selStartCol, v->selStartRow, v->selEndCol, v->selEndRow};
    if (r.col1 > r.col2) std::swap(r.col1, r.col2);
    if (r.row1 > r.row2) std::swap(r.row1, r.row2);
  }
  return r;
}

// ---- commands ----

void ClearRange(const SheetRange &r) {
  for (i32 c = r.col1; c <= r.col2; ++c) {
    SheetClearValues(nullptr, c, r.row1, r.row2 - r.row1 + 1);
    SheetRemoveTexts(nullptr, c, r.row1, r.row2 - r.row1 + 1, 1, kSheetFlagText | kSheetFlagFormula);
  }
}

u32 ChangeRowsCols(u32 rows, i32 first, u32 del, i32 count) {
  // The room besides the rewritten formulas: an inserted row takes a link
  // in each column whose links reach it, an inserted column an entry in
  // each index.
  u32 reserve = 0;
  if (!del && rows) {
    for (i32 c = 1; c <= kSheetCols; ++c) {
      SheetCellInfoRec rec{};
      rec.column = static_cast<i16>(c);
      rec.row = 1;
      SheetCellInfo(nullptr, 1, &rec);
      if (rec.rowLinks >= first) reserve += 4u * static_cast<u32>(count);
    }
  } else if (!del) {
    reserve = 12u * static_cast<u32>(count);
  }
  u32 e = SheetCheckRefPass(rows, first, del, count, reserve);
  if (e) return e;
  SheetChangeBegin(nullptr);
  if (rows && del) {
    for (i32 c = 1; c <= kSheetCols && !e; ++c)
      if (SheetDeleteRows(nullptr, c, first, count) != 0) e = kErrMemory;
  } else if (rows) {
    e = SheetRowInsert(first, count);
  } else if (del) {
    SheetDeleteColumns(nullptr, first, count);
  } else {
    e = SheetInsertColumns(nullptr, first, count);
  }
  if (e == 0) e = SheetRefPass(rows, first, del, count);
  SheetChangeEnd(e != 0);
  return e;
}

namespace {

// A row or column command: its box when it failed, else the recalculation.
void RowColCommand(u32 rows, i32 first, u32 del, i32 count) {
  if (const u32 e = ChangeRowsCols(rows, first, del, count)) {
    ErrBox(ErrCodeOf(e));
    return;
  }
  RecalcIfAuto();
}

}  // namespace

void DeleteRows(i32 first, i32 count) { RowColCommand(1, first, 1, count); }
void InsertRows(i32 first, i32 count) { RowColCommand(1, first, 0, count); }
void DeleteCols(i32 first, i32 count) { RowColCommand(0, first, 1, count); }
void InsertCols(i32 first, i32 count) { RowColCommand(0, first, 0, count); }

// A field of `width` characters at (col, row): 0 on EXE with text, -2 EXIT,
// -1 QUIT.
i32 FieldInput(char *buf, u32 width, i32 col, i32 row) {
  u32 start = 0, cursor = static_cast<u32>(std::strlen(buf));
  for (;;) {
    start = EditRedrawNameBox(reinterpret_cast<u8 *>(buf), start, cursor, col, row, static_cast<i32>(width), ' ');
    u32 k = 0;
    if (KeyGetKey(&k)) {
      cursor = EditPutChar(reinterpret_cast<u8 *>(buf), width, cursor, k);
      continue;
    }
    if (k == kKeyExit || k == kKeyQuit) {
      TextCursorOff();
      return k == kKeyExit ? -2 : -1;
    }
    if (k == kKeyExe) {
      if (!buf[0]) continue;
      TextCursorOff();
      return 0;
    }
    if (k == kKeyAc || k == kKeyLeft || k == kKeyRight || k == kKeyDel)
      EditMoveCursorIn(reinterpret_cast<u8 *>(buf), width, &start, &cursor, k, col, row, static_cast<i32>(width));
  }
}

// The "Go To" pop-up: 0 when closed (the cursor on the cell typed, or
// where it was after EXIT), -1 QUIT.
i32 GoTo(SheetView *v) {
  PopupOpenFramed(3);
  const i32 top = PopupFirstRow(3);
  TextLocate(3, top);
  TextPrint("Go To");
  TextLocate(8, top + 2);
  TextPrint("Cell:");
  i32 result = 0;
  for (;;) {
    // Five characters: a sixth is refused rather than read as a shorter row.
    char field[8] = {};
    const i32 r = FieldInput(field, 5, 13, top + 2);
    if (r == -2) break;
    if (r == -1) {
      result = -1;
      break;
    }
    i16 col = 0, row = 0;
    if (!SheetParseGoTo(field, &col, &row)) {
      ErrBox(kErrSyntax);
      continue;
    }
    v->curCol = col;
    v->curRow = row;
    v->firstCol = static_cast<i16>(std::min<i32>(col, kSheetCols - 3));
    v->firstRow = static_cast<i16>(std::min<i32>(row, kSheetRows + 1 - v->visibleRows));
    if (v->selecting) {
      v->selEndCol = col;
      v->selEndRow = row;
    }
    break;
  }
  PopupCloseKind5();
  return result;
}

// What a statistics command's result means for the sheet: -27, -21 and
// -22 drop the graph flag, and -22 (QUIT) puts the cursor back on A1. The
// result is returned.
i32 FollowStatResult(i32 r, SheetView *v, bool *graphFlag) {
  if (r == kStatResultChanged || r == kStatResultStay || r == kStatResultQuit) *graphFlag = false;
  if (r == kStatResultQuit) ResetCursor(v);
  return r;
}

// A GRPH or CALC command over the selection (or the rows or columns of the
// header mode); the graph flag follows its result, which is returned.
i32 StatCommand(u32 code, SheetView *v, const SheetRange *sel, bool *graphFlag) {
  u32 command = 0;
  SheetStatCmdFromCode(code, &command);
  const i32 r = SheetStatCommand(command, sel);
  if (r == kStatResultGraph) *graphFlag = true;
  return FollowStatResult(r, v, graphFlag);
}

void MoveCursor(SheetView *v, u32 k) {
  if (v->selecting && (v->curCol == 0 || v->curRow == 0)) {
    // Whole rows or columns being picked: the cursor stays on its heading
    // (never the corner) and the selection's end follows it.
    if (v->curCol == 0) {
      if (k == kKeyUp && v->curRow > 1) --v->curRow;
      if (k == kKeyDown && v->curRow < kSheetRows) ++v->curRow;
      v->selEndRow = v->curRow;
    } else {
      if (k == kKeyLeft && v->curCol > 1) --v->curCol;
      if (k == kKeyRight && v->curCol < kSheetCols) ++v->curCol;
      v->selEndCol = v->curCol;
    }
  } else if (v->selecting) {
    if (k == kKeyLeft && v->curCol > 1) --v->curCol;
    if (k == kKeyRight && v->curCol >= 1 && v->curCol < kSheetCols) ++v->curCol;
    if (k == kKeyUp && v->curRow > 1) --v->curRow;
    if (k == kKeyDown && v->curRow >= 1 && v->curRow < kSheetRows) ++v->curRow;
    v->selEndCol = v->curCol;
    v->selEndRow = v->curRow;
  } else {
    if (k == kKeyLeft && v->curCol > 0) --v->curCol;
    if (k == kKeyRight && v->curCol < kSheetCols) ++v->curCol;
    if (k == kKeyUp && v->curRow > 0) --v->curRow;
    if (k == kKeyDown && v->curRow < kSheetRows) ++v->curRow;
  }
  if (v->curCol > 0 && v->curCol < v->firstCol) v->firstCol = v->curCol;
  if (v->curCol > v->firstCol + 3) v->firstCol = static_cast<i16>(v->curCol - 3);
  if (v->curRow > 0 && v->curRow < v->firstRow) v->firstRow = v->curRow;
  if (v->curRow > v->firstRow + v->visibleRows - 1) v->firstRow = static_cast<i16>(v->curRow - v->visibleRows + 1);
}


void EndSelection(SheetView *v) {
  v->selecting = 0;
  v->marked = 0;
  v->redraw = 1;
}

}  // namespace sheetapp

u32 SheetStatCmdFromCode(u32 code, u32 *command) {
  // 28-32 GRP1-3, SEL, SET: 5-9; 33 1VAR 10; 34 2Var 12; 35 SET 13; 36-45
  // the regressions 14-23.
  *command = code <= 33 ? code - 23 : code == 34 ? 12 : code - 22;
  return 1;
}

u32 SheetParseGoTo(const char *text, i16 *col, i16 *row) {
  if (text[0] < 'A' || text[0] > 'Z' || text[1] < '0' || text[1] > '9') return 0;
  i32 n = 0;
  const char *p = text + 1;
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + (*p - '0');
    if (n > kSheetRows) return 0;
    ++p;
  }
  if (*p || n < 1) return 0;
  *col = static_cast<i16>(text[0] - 'A' + 1);
  *row = static_cast<i16>(n);
  return 1;
}


u32 SheetAppMain(u32, u16) {
  SheetView view{};
  SheetView *v = &view;
  view.visibleRows = 5;
  ResetCursor(v);
  u32 made = 1;
  if (SheetClassifyName(kSheetDefaultName) == 1) made = SheetMakeDefault();
  char name[9];
  SheetGetCurrentName(name);
  if (made == 1 && !SheetOpen(nullptr)) {
    // A current item that is no sheet: the default sheet takes its place.
    made = SheetMakeDefault();
    if (made == 1 && !SheetOpen(nullptr)) made = 2;
  }
  // No room for the default sheet, or a name that an item other than a
  // sound sheet holds: Memory ERROR.
  if (made != 1) ErrBox(ErrCodeOf(made == 0 ? kErrMemory : kSheetErrNotSheet));
  bool graphFlag = false;
  InitGroups();
  InstallCellPages();
  u32 lastKey = 0;
  for (;;) {
    if (v->curCol == 0 || v->curRow == 0) {
      // On a row number or a column letter the header mode runs until the
      // cursor is back on a cell.
      if (SheetHeaderMode(v, &graphFlag) == -1) ResetCursor(v);
      InstallCellPages();
      lastKey = 0;
    }
    SheetDrawScreen(v, lastKey, 0, nullptr, nullptr);
    SheetDrawSelection(v, 0, 0);
    FkeyDrawRow();
    u16 mask = kMaskShiftVars | kMaskClip;
    if (v->selecting) mask |= kMaskOpt | kMaskShiftGroup;
    KeySetMenuMask(mask);
    // The same graph tools once a graph was drawn, whose G<->T shows it again.
    FkeyBuildShiftGroup(graphFlag ? 6 : 2);
    u32 k = 0;
    if (KeyGetKey(&k)) {
      if (!v->selecting) {
        if (SheetEditCell(1, k, v, 0) == -1) ResetCursor(v);
      }
      continue;
    }
    lastKey = (k == kKeyDms || k == kKeyEngDown || k == kKeyEngUp || k == kKeyFracForm || k == kKeyFracDec) ? k : 0;
    const SheetRange range = CommandRange(v);
    const i32 count = range.row2 - range.row1 + 1;
    switch (k) {
      case kKeyLeft: case kKeyRight: case kKeyUp: case kKeyDown:
        MoveCursor(v, k);
        break;
      case kKeyExit: case kKeyShift: case kKeyOptn:
        if (k == kKeyExit || v->selecting) EndSelection(v);
        break;
      case kKeyClip:
        v->selStartCol = v->selEndCol = v->markCol1 = v->markCol2 = v->curCol;
        v->selStartRow = v->selEndRow = v->markRow1 = v->markRow2 = v->curRow;
        v->selecting = 1;
        v->marked = 1;
        v->redraw = 0;
        break;
      case kKeyQuit:
        ResetCursor(v);
        break;
      case kKeyVWindow:
        // A changed window forgets the graph G<->T would show again.
        if (VwinScreen(kVwinModeSingle) == 0) graphFlag = false;
        break;
      case kKeySetup: {
        u32 changed = 0;
        SetupScreen(kSheetFolder, &changed);
        break;
      }
      case 1:  // CLR
        ClearRange(range);
        RecalcIfAuto();
        break;
      case 7:  // RECAL
        Recalc();
        break;
      case 8: case 9: {  // cut, COPY
        SheetMaskEvalStates(nullptr, 0);
        u32 err = 0;
        const i32 r = SheetPasteMode(v, v->selecting ? 3 : 1, k == 8 ? 2 : 1, &err);
        if (r == -1) ResetCursor(v);
        EndSelection(v);
        InstallCellPages();
        break;
      }
      case 10: {  // CELL
        const u32 kinds = SheetCellKinds(nullptr, v->curCol, v->curRow);
        if (!v->selecting && kinds && SheetEditCell(0, kKeyRight, v, kinds) == -1) ResetCursor(v);
        break;
      }
      case 16: DeleteRows(range.row1, count); break;
      case 17: DeleteCols(range.col1, range.col2 - range.col1 + 1); break;
      case 46: InsertRows(range.row1, count); break;
      case 47: InsertCols(range.col1, range.col2 - range.col1 + 1); break;
      case 18: {  // DEL ALL
        PopupOpenFramed(4);
        const i32 top = PopupFirstRow(4);
        TextLocate(3, top);
        TextPrint("Delete All?");
        TextLocate(3, top + 2);
        TextPrint("Yes:[F1]");
        TextLocate(3, top + 3);
        TextPrint("No :[F6]");
        // F1 and F6 answer whatever page the DEL menu left on the row: a
        // blank page of its own hands them over as plain keys.
        FkeyStackState menus{};
        FkeySaveStack(&menus);
        const FkeyItem *page = FkeyPageOf(0);
        FkeySetPage(0, kBlankPage);
        FkeyResetStack();
        FkeyPushLevel(0);
        KeyForgetDrawnRow();
        const u32 answer = PopupWaitKey({kKeyF1, kKeyF6, kKeyExit, kKeyQuit, kKeyExe});
        FkeySetPage(0, page);
        FkeyRestoreStack(&menus);
        KeyForgetDrawnRow();
        PopupCloseKind5();
        if (answer == kKeyF1 || answer == kKeyExe) {
          SheetClearColumns(nullptr, 1, kSheetCols);
          HomeCursor(v);
        } else if (answer == kKeyQuit) {
          ResetCursor(v);
        }
        break;
      }
      case 23:
        if (GoTo(v) == -1) ResetCursor(v);
        else FkeyPop();
        break;
      case 24: v->curRow = v->firstRow = 1; if (v->selecting) v->selEndRow = 1; FkeyPop(); break;
      case 25: v->curCol = v->firstCol = 1; if (v->selecting) v->selEndCol = 1; FkeyPop(); break;
      case 26:
        v->curRow = kSheetRows;
        v->firstRow = static_cast<i16>(kSheetRows + 1 - v->visibleRows);
        if (v->selecting) v->selEndRow = kSheetRows;
        FkeyPop();
        break;
      case 27:
        v->curCol = kSheetCols;
        v->firstCol = kSheetCols - 3;
        if (v->selecting) v->selEndCol = kSheetCols;
        FkeyPop();
        break;
      case 14: case 15: {  // SRT-A, SRT-D
        if (!v->selecting) break;
        SheetRange r = range;
        const u32 e = SheetSortRange(&r, k == 15);
        if (e) {
          ErrBox(ErrCodeOf(e == kErrRangeLimit ? kErrRange : e));
          break;
        }
        EndSelection(v);
        v->curCol = v->selEndCol;
        v->curRow = v->selEndRow;
        RecalcIfAuto();
        break;
      }
      case kKeyGraphTable:
        if (graphFlag) FollowStatResult(SheetStatCommand(0, nullptr), v, &graphFlag);
        break;
      default:
        if (k >= 28 && k <= 45) StatCommand(k, v, v->selecting ? &range : nullptr, &graphFlag);
        break;
      case 4: case 5: case 6: {  // NEW, OPEN, SV-AS
        char typed[9] = {};
        const i32 r = k == 5 ? SheetOpenScreen() : SheetNameInput(typed, k == 6 ? 1 : 0);
        if (r == -1) ResetCursor(v);
        if (r == 0 && k != 6) HomeCursor(v);
        SheetGetCurrentName(name);
        if (!SheetOpen(nullptr)) ErrBox(ErrCodeOf(kSheetErrNotSheet));
        v->selecting = 0;
        v->marked = 0;
        InstallCellPages();
        break;
      }
      case 12: {  // SEQ
        const i16 cell[2] = {v->curCol, v->curRow};
        const i32 r = SheetSeqCommand(cell);
        if (r == -1) {
          ResetCursor(v);
        } else if (r == 0) {
          RecalcIfAuto();
        }
        break;
      }
      case 13: {  // Fill
        if (SheetRangeDialog(&range, 5, 0) == -1) ResetCursor(v);
        break;
      }
      case 19: case 20: case 21: case 22:  // STO VAR, LIST, FILE, MAT
      case 50: case 51: case 52: {         // RCL LIST, FILE, MAT
        const bool store = k <= 22;
        const i32 r = SheetRangeDialog(&range, store ? k - 18 : k - 48, store ? 1 : 0);
        if (r == -1) ResetCursor(v);
        if (r == 0 && !store) RecalcIfAuto();
        EndSelection(v);
        break;
      }
    }
  }
}
