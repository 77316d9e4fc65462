// What the spreadsheet's key loop (sheet_app.cpp), cell input line
// (sheet_input.cpp), reference picker (sheet_picker.cpp), paste mode
// (sheet_paste.cpp) and header mode (sheet_header.cpp) share: the entries
// of their menu pages, recalculation, the cursor resets and the row,
// column, jump and statistics commands. Calculator thread only.
#pragma once
#include "apps/sheet/sheet_app.h"
#include "data/fkey_icon_codes.h"
#include "ui/fkey.h"

namespace sheetapp {

// Entries of the sheet's menu pages.
inline constexpr FkeyItem Blank{0, kFkeyBlank, 0};
constexpr FkeyItem Sub(i16 icon, u32 id) { return {icon, kFkeySubMenu, id}; }
constexpr FkeyItem Next(u32 id) { return {kIconMore, kFkeySibling, id}; }
constexpr FkeyItem Code(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }
constexpr FkeyItem Input(i16 icon, u32 token) { return {icon, kFkeyInput, token}; }
inline constexpr FkeyItem kBlankPage[6] = {Blank, Blank, Blank, Blank, Blank, Blank};

// The error box of a latched result, if any.
void ShowLatched(u32 result);
// Recalculates when Auto Calc is on and shows the error it latched.
void RecalcIfAuto();
// Recalculates whatever Auto Calc says (the RECALC command).
void Recalc();
// The cell-mode pages 0-13, the root level pushed.
void InstallCellPages();
// The menu groups of the sheet.
void InitGroups();
// The cursor and the view on A1, no selection.
void HomeCursor(SheetView *v);
// HomeCursor, and the menu back at the root row.
void ResetCursor(SheetView *v);
// Moves the cursor after a stored cell by SET UP "Move".
void MoveAfterInput(SheetView *v);
// The range the commands act on: the selection (ordered) while selecting,
// else the current cell.
SheetRange CommandRange(const SheetView *v);
// The cells of r emptied, recalculated when Auto Calc is on.
void ClearRange(const SheetRange &r);
// Rows (rows 1) or columns (rows 0) deleted (del 1) or inserted, the
// formulas' references rewritten: the room checked first, then made whole
// or not at all. 0, or the error (4, 33) with the sheet as it was.
u32 ChangeRowsCols(u32 rows, i32 first, u32 del, i32 count);
// Rows or columns deleted or inserted, with the error box of a failure.
void DeleteRows(i32 first, i32 count);
void InsertRows(i32 first, i32 count);
void DeleteCols(i32 first, i32 count);
void InsertCols(i32 first, i32 count);
// A field of `width` characters at (col, row): 0 on EXE with text, -2 EXIT,
// -1 QUIT.
i32 FieldInput(char *buf, u32 width, i32 col, i32 row);
// The "Go To" pop-up: 0 when closed (the cursor on the cell typed, or
// where it was after EXIT), -1 QUIT.
i32 GoTo(SheetView *v);
// What the key loops do after a statistics command returned r.
i32 FollowStatResult(i32 r, SheetView *v, bool *graphFlag);
// A GRPH or CALC command code on sel.
i32 StatCommand(u32 code, SheetView *v, const SheetRange *sel, bool *graphFlag);
// Moves the cursor by a cursor key k, scrolling the view.
void MoveCursor(SheetView *v, u32 k);
// No selection and no mark; the screen drawn anew.
void EndSelection(SheetView *v);

}  // namespace sheetapp
