// The spreadsheet's range commands: SEQ writes a sequence down a column or
// along a row, FILL puts one number, formula or text into every cell of a
// range, STO copies a range into a variable, a list, the lists of a list
// file or a matrix, RCL copies a list, a list file or a matrix into the
// sheet. Room is checked before anything changes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_cmds.h"
#include "apps/sheet/sheet_eval.h"
#include "apps/sheet/sheet_refs.h"
#include "apps/stat/stat_calc.h"
#include "data/fkey_icon_codes.h"
#include "eval/eval.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "memory/str.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/sysvar.h"
#include "graph/screen/vwin_screen.h"

namespace {

// Commands check their target and ask SheetPlanRoom whether the planned cells fit before they open
// a change with SheetChangeBegin, and SheetChangeEnd's flag decides whether a failed write puts
// the sheet back. Stores into variables, lists, files and matrices read cells through CellNumber,
// so empty or error cells become 0, and they count the old item's bytes as free before deleting
// it. SEQ and the STO/RCL/FILL dialog share one loop: draw, read a key, edit the selected line,
// and on EXE run the command, showing any error and staying open. Both dialogs save the screen on
// entry and restore it on leaving.
constexpr u8 kTempFile = 253;  // the scratch list file (list file -3)
// The size estimate of a list or matrix is count × kElementBytes + kHeaderBytes; a 10-element list
// is taken as 10×12+36 = 156 bytes.
constexpr u32 kElementBytes = 12;
constexpr u32 kHeaderBytes = 36;
// The screen mask both dialogs pass to SheetScreenEnter.
constexpr u16 kMaskDialog = 231;

constexpr FkeyItem kBlank{0, kFkeyBlank, 0};
// Only the sixth function key is shown, an EXE icon sending key code 1; both dialog loops treat
// key 1 the same as EXE.
constexpr FkeyItem kExePage[6] = {kBlank, kBlank, kBlank, kBlank, kBlank, {kIconEXE, kFkeyKeyCode, 1}};

// Columns and rows are 1-based and both bounds are inclusive.
bool InSheet(i32 col, i32 row) { return col >= 1 && col <= kSheetCols && row >= 1 && row <= kSheetRows; }

// Minimum and maximum are taken per axis, so any two opposite corners give the same range: (3,5)
// and (1,2) give col 1..3, row 2..5.
SheetRange Ordered(const i16 a[2], const i16 b[2]) {
  return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
}

// Clears count cells down column col from row: values first, then any text or formula entries.
void ClearCells(const char *name, i32 col, i32 row, i32 count) {
  SheetClearValues(name, col, row, count);
  SheetRemoveTexts(name, col, row, count, 1, kSheetFlagText | kSheetFlagFormula);
}

// A cell's number as stored in a list or matrix: 0 for none or an error.
Value CellNumber(i32 col, i32 row) {
  Value v{};
  if (!SheetReadValue(nullptr, col, row, &v) || ValErrorCode(&v)) v = Value{};
  return v;
}

// An absent or empty list counts 0 bytes; otherwise its size is sized as complex when
// ItemListIsReal reports 0. Callers add this to the free room the new item may use.
u32 ListBytes(u8 file, u8 list) {
  const u32 n = ItemListSize(file, list);
  return n ? ItemArrayBytes(n, ItemListIsReal(file, list) == 0) : 0;
}

// Column col's rows row1..row2 planned to hold a number alone.
void PlanNumbers(std::vector<SheetCellPlan> *plan, i32 col, i32 row1, i32 row2) {
  for (i32 r = row1; r <= row2; ++r)
    plan->push_back({static_cast<i16>(col), static_cast<i16>(r), kSheetPlanAll, true, nullptr, nullptr});
}

// Checks the current sheet (nullptr) with no extra reserve; returns 0 when the plan fits, else the
// error code.
u32 PlanRoom(const std::vector<SheetCellPlan> &plan) {
  return SheetPlanRoom(nullptr, plan.data(), static_cast<u32>(plan.size()), 0);
}

// A recall's writes made whole or not at all: a failed write puts the sheet
// back; after Break what was written stays.
u32 Recalled(u32 e) {
  SheetChangeEnd(e != 0 && e != kErrBreak);
  return e;
}

// The rows of a range, top to bottom.
std::vector<i32> RowsOf(const SheetRange &r) {
  std::vector<i32> rows;
  for (i32 w = r.row1; w <= r.row2; ++w) rows.push_back(w);
  return rows;
}

// The formula typed for the range's top-left cell as every cell of the
// range receives it, its relative references shifted, column by column
// (rows inner). 0, or 4 when one would pass 255 bytes or on Break.
u32 FillFormulas(const SheetRange &r, const char *top, std::vector<std::string> *out) {
  KeyBreakArm();
  // Column-major order, rows inner, must match FillCells' index k, which reads formulas[k] in the
  // same order. For top "=A1" over A1:B2, B1 gets the shift (1,0) and A2 gets (0,1).
  for (i32 c = r.col1; c <= r.col2; ++c)
    for (i32 w = r.row1; w <= r.row2; ++w) {
      if (c == r.col1 && w == r.row1) {
        out->push_back(top);
        continue;
      }
      char shifted[kSheetTextMax + 1];
      if (KeyBreakPoll() || SheetCopyRefs(top, shifted, c - r.col1, w - r.row1) < 0) return kErrMemory;
      out->push_back(shifted);
    }
  return 0;
}

// Every cell of the range emptied and given the number (kind 1), the
// formula of `formulas` (kind 2, with room for its result) or the text
// (kind 3): checked first, then written whole or not at all. 0 or 4.
u32 FillCells(const char *name, const SheetRange &r, u32 kind, const Value &val, const char *text,
              const std::vector<std::string> &formulas) {
  // One plan entry per cell in the same column-major order; numbers and formulas ask for room for
  // a result, text does not.
  std::vector<SheetCellPlan> plan;
  size_t k = 0;
  for (i32 c = r.col1; c <= r.col2; ++c)
    for (i32 w = r.row1; w <= r.row2; ++w, ++k)
      plan.push_back({static_cast<i16>(c), static_cast<i16>(w), kSheetPlanAll, kind != 3,
                      kind == 2 ? formulas[k].c_str() : nullptr, kind == 3 ? text : nullptr});
  // Nothing has been changed yet when the room check fails, so the error returns with no rollback
  // needed.
  if (const u32 e = SheetPlanRoom(name, plan.data(), static_cast<u32>(plan.size()), 0)) return e;
  const std::vector<i32> rows = RowsOf(r);
  // SheetWriteValues takes parallel arrays, so the one value is repeated once per row.
  const std::vector<Value> values(rows.size(), val);
  SheetChangeBegin(name);
  u32 err = 0;
  k = 0;
  // The loop stops after the first failing column; SheetChangeEnd(true) below then puts the sheet
  // back.
  for (i32 c = r.col1; c <= r.col2 && !err; ++c) {
    // The column is emptied first so no old value, text or formula flag survives under the new
    // content.
    ClearCells(name, c, r.row1, r.row2 - r.row1 + 1);
    // The column's cells in one pass over its blocks.
    std::vector<SheetTextPut> puts;
    for (i32 w : rows) {
      if (kind != 1) puts.push_back({w, kind == 2 ? formulas[k].c_str() : text,
                                     kind == 2 ? kSheetFlagFormula : kSheetFlagText});
      // k advances for every cell, even for numbers, so formulas[k] stays aligned with the planned
      // cell.
      ++k;
    }
    const u32 e = kind == 1 ? SheetWriteValues(name, c, rows.data(), values.data(), static_cast<u32>(rows.size()))
                            : SheetWriteTexts(name, c, puts.data(), static_cast<u32>(puts.size()));
    // Any write failure is reported as a memory error.
    if (e) err = kErrMemory;
  }
  SheetChangeEnd(err != 0);
  return err;
}

u32 Recalculate() {
  // kSheetErrNone is folded into 0; any other recalculation code is passed on.
  const u32 r = SheetRecalcNow();
  return r == kSheetErrNone ? 0 : r;
}

}  // namespace

// Only the real part is kept, and an error value is stored as 0; a cell outside the sheet gives a
// range error and writes nothing.
u32 SheetStoreCellValue(const char *name, i32 col, i32 row, const Value *v) {
  if (!InSheet(col, row)) return kErrRangeLimit;
  Value real{};
  if (!ValErrorCode(v)) real.re = v->re;
  return SheetWriteValue(name, col, row, &real) == 0 ? 0 : kErrMemory;
}

// n is the cell count along the row or down the column. The destination is cleared first, list
// elements that cannot be read become 0, and Break returns at once, leaving what was written; the
// caller closes the change.
u32 SheetListToCells(u8 file, u8 list, const i16 first[2], const i16 last[2], u32 alongRow) {
  const i32 n = alongRow ? last[0] - first[0] + 1 : last[1] - first[1] + 1;
  if (alongRow) {
    for (i32 c = first[0]; c <= last[0]; ++c) ClearCells(nullptr, c, first[1], 1);
  } else {
    ClearCells(nullptr, first[0], first[1], n);
  }
  KeyBreakArm();
  for (i32 i = 0; i < n; ++i) {
    if (KeyBreakPoll()) return kErrBreak;
    Value v{};
    if (ItemListGet(file, list, static_cast<u32>(i + 1), &v) != 0) v = Value{};
    const i32 c = alongRow ? first[0] + i : first[0], r = alongRow ? first[1] : first[1] + i;
    if (const u32 e = SheetStoreCellValue(nullptr, c, r, &v)) return e;
  }
  return 0;
}

u32 SheetCellsToList(u8 file, u8 list, u32 alongRow, const SheetRange *range) {
  const i32 n = alongRow ? range->col2 - range->col1 + 1 : range->row2 - range->row1 + 1;
  // The old list is deleted before the new one is created, so a failure from here on leaves the
  // old list gone.
  ItemListDelete(file, list);
  if (ItemListCreate(file, list, static_cast<u32>(n)) != 0) return kErrMemory;
  KeyBreakArm();
  for (i32 i = 0; i < n; ++i) {
    if (KeyBreakPoll()) return kErrBreak;
    const Value v = alongRow ? CellNumber(range->col1 + i, range->row1) : CellNumber(range->col1, range->row1 + i);
    if (ItemListSet(file, list, static_cast<u32>(i + 1), &v) != 0) return kErrMemory;
  }
  return 0;
}

namespace {

u32 StoreRange(const i16 first[2], const i16 last[2], u32 number, u32 kind) {
  const SheetRange r = Ordered(first, last);
  if (!InSheet(r.col1, r.row1) || !InSheet(r.col2, r.row2)) return kErrRangeLimit;
  const u32 rows = static_cast<u32>(r.row2 - r.row1 + 1), cols = static_cast<u32>(r.col2 - r.col1 + 1);
  // Free bytes are read once, before any kind deletes its old item.
  const u64 free = SheetFreeBytes();
  if (kind == 1) {
    Value v;
    if (!SheetReadValue(nullptr, r.col1, r.row1, &v) || ValErrorCode(&v)) return kErrSyntax;
    // Numbers 1..26 become the letters 64+number, so 3 gives 'C'; 27 gives r and anything above
    // gives theta.
    const u8 code = number <= 26 ? static_cast<u8>(64 + number) : number == 27 ? kTokVarR : kTokTheta;
    SysStoreVariable(code, &v);
    return 0;
  }
  if (kind == 2) {
    // A list needs a single row or column: A1:A5 gives count 5 and is read down the column
    // (alongRow 0).
    if (cols != 1 && rows != 1) return kErrRangeLimit;
    const u8 list = static_cast<u8>(number);
    const u32 count = cols == 1 ? rows : cols;
    const u32 had = ListBytes(0, list);
    // For 5 cells, 5×12+36 = 96 bytes must fit in the free room plus the old list's bytes.
    if (u64{count} * kElementBytes + kHeaderBytes > free + had) return kErrMemory;
    return SheetCellsToList(0, list, cols == 1 ? 0 : 1, &r);
  }
  if (kind == 3) {
    const u8 file = static_cast<u8>(number);
    u64 had = 0;
    for (u32 j = 1; j <= cols; ++j) had += ListBytes(file, static_cast<u8>(j));
    // Each column j becomes list j of the file, each with its own header: 3 columns of 4 rows need
    // 3×(48+36) = 252 bytes.
    if (u64{cols} * (rows * kElementBytes + kHeaderBytes) > free + had) return kErrMemory;
    u32 err = 0;
    for (u32 j = 1; j <= cols; ++j) {
      const i16 c = static_cast<i16>(r.col1 + j - 1);
      const SheetRange column{c, r.row1, c, r.row2};
      const u32 e = SheetCellsToList(file, static_cast<u8>(j), 0, &column);
      // Break stops at once; any other error is remembered (the first one only) and the remaining
      // columns are still stored.
      if (e == kErrBreak) return e;
      if (e && !err) err = e;
    }
    return err;
  }
  // A matrix: its old room counts as free.
  const u8 mat = static_cast<u8>(number);
  u32 mr = 0, mc = 0;
  u64 had = 0;
  // An existing matrix's bytes count as free, since it is deleted before the new one is created.
  if (ItemMatDims(mat, &mr, &mc) == 0) had = ItemArrayBytes(mr * mc, ItemMatIsReal(mat) == 0);
  if (u64{rows} * cols * kElementBytes + kHeaderBytes > free + had) return kErrMemory;
  ItemMatDelete(mat);
  if (ItemMatCreate(mat, rows, cols) != 0) return kErrMemory;
  KeyBreakArm();
  // Filled column by column; sheet column col1+j goes to matrix column j+1 and sheet row row1+i to
  // matrix row i+1.
  for (u32 j = 0; j < cols; ++j) {
    for (u32 i = 0; i < rows; ++i) {
      if (KeyBreakPoll()) return kErrBreak;
      const Value v = CellNumber(r.col1 + static_cast<i32>(j), r.row1 + static_cast<i32>(i));
      // A failed element write is reported as kErrMa.
      if (ItemMatSet(mat, i + 1, j + 1, &v) != 0) return kErrMa;
    }
  }
  return 0;
}

}  // namespace

// The variable, list, file or matrix written is the sheet's own change:
// the sheet stays trusted through it.
u32 SheetStoreRange(const i16 first[2], const i16 last[2], u32 number, u32 kind) {
  SheetOwnChangesBegin();
  const u32 e = StoreRange(first, last, number, kind);
  SheetOwnChangesEnd();
  return e;
}

// Only the first cell is used; the written area's size comes from the list, file or matrix.
u32 SheetRecallRange(const i16 first[2], const i16 last[2], u32 number, u32 kind) {
  (void)last;
  const i32 col = first[0], row = first[1];
  if (!InSheet(col, row)) return kErrRangeLimit;
  std::vector<SheetCellPlan> plan;
  if (kind == 2) {
    const u8 list = static_cast<u8>(number);
    // A complex list is refused before anything is planned or written.
    if (ItemListIsReal(0, list) == 0) return kErrComplexList;
    const i32 count = static_cast<i32>(ItemListSize(0, list));
    if (count == 0) return kErrDimension;
    // When kSetupMove is 1 the list is laid along the row, otherwise down the column.
    const u32 along = SetupGetItem(kSetupMove) == 1 ? 1 : 0;
    i16 end[2] = {static_cast<i16>(col), static_cast<i16>(row)};
    bool cut = false;
    if (along) {
      // Along the row the list is clipped at the last column: 5 elements with 3 columns left write
      // 3 cells, keep them, and then report a range error. Down the column, overflow is refused
      // before any write.
      end[0] = static_cast<i16>(std::min(col + count - 1, kSheetCols));
      cut = col + count - 1 > kSheetCols;
    } else {
      if (row + count - 1 > kSheetRows) return kErrRangeLimit;
      end[1] = static_cast<i16>(row + count - 1);
    }
    // Down a column end[0] is col, so one column is planned; along a row end[1] is row, so each
    // column gets one cell.
    for (i32 c = col; c <= end[0]; ++c) PlanNumbers(&plan, c, row, end[1]);
    if (const u32 e = PlanRoom(plan)) return e;
    SheetChangeBegin(nullptr);
    if (const u32 e = Recalled(SheetListToCells(0, list, first, end, along))) return e;
    return cut ? kErrRangeLimit : 0;
  }
  if (kind == 3) {
    const u8 file = static_cast<u8>(number);
    // List j goes to column col+j-1, so only as many lists as there are columns from col to the
    // sheet's edge are read.
    const i32 lists = kSheetCols + 1 - col;
    bool any = false;
    for (i32 j = 1; j <= lists; ++j) {
      // Any list that reports as not real stops the whole recall before anything is planned.
      if (ItemListIsReal(file, static_cast<u8>(j)) == 0) return kErrComplexList;
      const i32 n = static_cast<i32>(ItemListSize(file, static_cast<u8>(j)));
      any = any || n > 0;
      // An empty list plans nothing, since its last row is row-1; rows past the sheet's edge are
      // not planned.
      PlanNumbers(&plan, col + j - 1, row, std::min(row + n - 1, kSheetRows));
    }
    if (!any) return kErrDimension;
    if (const u32 e = PlanRoom(plan)) return e;
    SheetChangeBegin(nullptr);
    u32 err = 0;
    for (i32 j = 1; j <= lists; ++j) {
      const i32 n = static_cast<i32>(ItemListSize(file, static_cast<u8>(j)));
      if (n == 0) continue;
      const i16 top[2] = {static_cast<i16>(col + j - 1), static_cast<i16>(row)};
      const i16 bottom[2] = {top[0], static_cast<i16>(std::min(row + n - 1, kSheetRows))};
      const u32 e = SheetListToCells(file, static_cast<u8>(j), top, bottom, 0);
      // Break or memory ends the recall at once through Recalled; any other error is kept and the
      // remaining lists are still written.
      if (e == kErrBreak || e == kErrMemory) return Recalled(e);
      // A list longer than the rows left is cut: said, not kept quiet.
      if (!err) err = e ? e : row + n - 1 > kSheetRows ? kErrRangeLimit : 0;
    }
    // Written cells are kept even when err holds a range or other error.
    SheetChangeEnd(false);
    return err;
  }
  const u8 mat = static_cast<u8>(number);
  u32 rows = 0, cols = 0;
  // A missing matrix, or one with a zero dimension, is a dimension error.
  if (ItemMatDims(mat, &rows, &cols) != 0 || rows == 0 || cols == 0) return kErrDimension;
  if (ItemMatIsReal(mat) == 0) return kErrComplexMat;
  const i32 lastCol = col + static_cast<i32>(cols) - 1, lastRow = row + static_cast<i32>(rows) - 1;
  // Unlike a row-wise list, a matrix must fit whole; nothing is clipped.
  if (lastCol > kSheetCols || lastRow > kSheetRows) return kErrRangeLimit;
  for (i32 c = col; c <= lastCol; ++c) PlanNumbers(&plan, c, row, lastRow);
  if (const u32 e = PlanRoom(plan)) return e;
  SheetChangeBegin(nullptr);
  // The whole target rectangle is cleared first so no text or formula stays under the recalled
  // numbers.
  for (i32 c = col; c <= lastCol; ++c) ClearCells(nullptr, c, row, static_cast<i32>(rows));
  KeyBreakArm();
  for (u32 j = 0; j < cols; ++j) {
    for (u32 i = 0; i < rows; ++i) {
      if (KeyBreakPoll()) return Recalled(kErrBreak);
      Value v{};
      if (ItemMatGet(mat, i + 1, j + 1, &v) != 0) v = Value{};
      if (const u32 e = SheetStoreCellValue(nullptr, col + static_cast<i32>(j), row + static_cast<i32>(i), &v))
        return Recalled(e);
    }
  }
  return Recalled(0);
}

// The corners are checked as given and ordered after; a corner outside the sheet gives kErrRange
// rather than kErrRangeLimit.
u32 SheetFillRange(const char *name, const SheetRange *range, const char *text) {
  const i16 a[2] = {range->col1, range->row1}, b[2] = {range->col2, range->row2};
  if (!InSheet(a[0], a[1]) || !InSheet(b[0], b[1])) return kErrRange;
  const SheetRange r = Ordered(a, b);
  // SheetInputKind gives 1 for a number, 2 for a formula and 3 for text, the kinds FillCells
  // takes.
  const u32 kind = SheetInputKind(text);
  u32 err = 0;
  Value val{};
  std::vector<std::string> formulas;
  if (kind == 1) {
    // An evaluation error is kept as the command's error; the cells still
    // receive the result.
    TokPos pos = reinterpret_cast<const u8 *>(text);
    // EvalFormula returns 0 on failure, and the failure code is taken from the value; a
    // cell-in-expression failure is reported as a syntax error.
    if (EvalFormula(&pos, 2, &val) == 0) {
      err = static_cast<u32>(EvalFailureCode(&val));
      if (err == kErrCellInExpression) err = kErrSyntax;
    } else if (ValIsComplex(&val) == 1) {
      return kErrMa;
    }
    if (const u32 e = FillCells(name, r, kind, val, text, formulas)) return e;
  } else {
    u32 busy = 0;
    // The busy indicator is shown around shifting the formulas and writing them, and the previous
    // state is restored afterwards.
    LcdBusySave(&busy);
    LcdShowBusyIndicator();
    u32 e = kind == 2 ? FillFormulas(r, text, &formulas) : 0;
    if (e == 0) e = FillCells(name, r, kind, val, text, formulas);
    LcdBusyRestore(&busy);
    if (e) return e;
  }
  // Recalculation runs after each successful fill; an evaluation error from a number fill takes
  // precedence over its result.
  const u32 recalc = Recalculate();
  return err ? err : recalc;
}

// ---- SEQ ----

namespace {

// field holds Expr, Var, Start, End and Incre in label order, cell is the first cell, and line
// (1..6) is the selected line, 6 being the cell.
struct SeqState {
  char field[5][kSheetTextMax + 1];
  i16 cell[2];
  i32 line;
};

const char *const kSeqLabels[6] = {" Expr   :", " Var    :", " Start  :", " End    :", " Incre  :", "1st Cell:"};

void PrintLine(i32 row, const std::string &text, bool reversed) {
  char line[22];
  // Padded or cut to exactly 21 columns so the new text fully covers whatever the row showed
  // before.
  std::snprintf(line, sizeof line, "%-21.21s", text.c_str());
  TextLocate(1, row);
  if (reversed) TextPrintRev(line);
  else TextPrint(line);
}

// The label and the value, token names expanded, cut to 21 columns.
std::string Labelled(const char *label, const char *value) {
  // The value gets whatever columns the label leaves; out has twice the width in case token
  // expansion needs it.
  const i32 width = 21 - static_cast<i32>(std::strlen(label));
  char out[2 * 21 + 1];
  StrExpandTokens(value, out, width);
  return std::string(label) + out;
}

std::string SeqText(const SeqState &s) {
  // The two-byte prefix is followed by the five fields joined by commas: fields X^2, X, 1, 10, 1
  // give the prefix then "X^2,X,1,10,1".
  std::string t = "\x7F\x2C";
  for (i32 i = 0; i < 5; ++i) t += std::string(s.field[i]) + (i < 4 ? "," : "");
  return t;
}

void SeqDraw(const SeqState &s) {
  LcdClearVram();
  PrintLine(1, "Sequence", false);
  char cell[8];
  SheetCellName(s.cell[0], s.cell[1], cell);
  for (i32 n = 1; n <= 6; ++n)
    PrintLine(n + 1, Labelled(kSeqLabels[n - 1], n == 6 ? cell : s.field[n - 1]), n == s.line);
  FkeyDrawRow();
}

// Edits the selected line: 0 taken, -1 SHIFT+EXIT, -2 left unchanged.
i32 SeqEdit(SeqState *s, u32 isChar, u32 key) {
  if (s->line == 6) {
    u16 a[2] = {static_cast<u16>(s->cell[0]), static_cast<u16>(s->cell[1])};
    const u32 k = StatEditCellRange(1, isChar ? 1 : 0, key, a, nullptr, 10, 7, kSeqLabels[5]);
    if (k == kKeyQuit) return -1;
    if (k != kKeyExe) return -2;
    s->cell[0] = static_cast<i16>(a[0]);
    s->cell[1] = static_cast<i16>(a[1]);
    return 0;
  }
  char *field = s->field[s->line - 1];
  char text[kSheetTextMax + 1];
  // The edit works on a copy so SHIFT+EXIT or any other key leaves the field as it was.
  std::strcpy(text, field);
  for (;;) {
    u32 unused = 0;
    const u32 k = SheetFieldInput(isChar, key, 10, static_cast<u32>(s->line + 1), 0, &unused,
                                  kSeqLabels[s->line - 1], text, kSheetFieldExpr);
    if (k == kKeyQuit) return -1;
    if (k != kKeyExe) return -2;
    char keep[kSheetTextMax + 1];
    std::strcpy(keep, field);
    std::strcpy(field, text);
    // The full SEQ text, prefix and commas included, must fit kSheetTextMax, not just the field.
    if (SeqText(*s).size() <= kSheetTextMax) return 0;
    // Too long for the sequence's text: the typed field is edited again.
    std::strcpy(field, keep);
    ErrBox(kErrMemory);
    isChar = 0;
    key = kKeyRight;
  }
}

// Evaluates the sequence and writes it: 0 done, else the error shown.
u32 SeqRun(const SeqState &s) {
  const std::string text = SeqText(s);
  TokPos pos = reinterpret_cast<const u8 *>(text.c_str());
  Value list{};
  // A failure's code is returned before anything is stored; the caller shows it.
  if (EvalFormula(&pos, 4, &list) == 0) {
    return static_cast<u32>(EvalFailureCode(&list));
  }
  u32 busy = 0;
  LcdBusySave(&busy);
  LcdShowBusyIndicator();
  // Only a list result is accepted; it is stored to the scratch list file, and the evaluated value
  // is freed either way.
  u32 e = ValKind(&list) == kValKindList ? ItemListStoreValue(kTempFile, 0, &list) : kErrSyntax;
  EvalFreeCell(&list);
  if (e == 0) {
    e = SheetStoreList(nullptr, kTempFile, 0, s.cell[0], s.cell[1]);
    // Past the sheet's edge nothing was written: Range ERROR; any other
    // failure is memory.
    if (e != 0 && e != kErrRangeLimit) e = kErrMemory;
  }
  // The scratch list is deleted on every path, success or failure.
  ItemListDelete(kTempFile, 0);
  LcdBusyRestore(&busy);
  return e;
}

}  // namespace

// Returns 0 after a successful run, -1 on SHIFT+EXIT, and -2 on EXIT.
i32 SheetSeqCommand(const i16 cell[2]) {
  SheetScreenSave saved;
  SheetScreenEnter(&saved, kMaskDialog, kExePage);
  TextCursorOff();
  SeqState s{};
  s.cell[0] = cell[0];
  s.cell[1] = cell[1];
  s.line = 1;
  i32 result = 1;
  while (result == 1) {
    SeqDraw(s);
    u32 key = 0;
    const u32 isChar = KeyGetKey(&key);
    // -3 marks that no edit was attempted for this key.
    i32 edit = -3;
    if (isChar) {
      edit = SeqEdit(&s, 1, key);
    } else if (key == kKeyRight) {
      edit = SeqEdit(&s, 0, kKeyRight);
    } else if (key == kKeyXThetaT) {
      edit = SeqEdit(&s, 1, 'X');
    } else if (key == kKeyUp) {
      s.line = s.line == 1 ? 6 : s.line - 1;
    } else if (key == kKeyDown) {
      s.line = s.line == 6 ? 1 : s.line + 1;
    } else if (key == kKeyExit) {
      result = -2;
    } else if (key == kKeyQuit) {
      result = -1;
    } else if (key == kKeySetup) {
      u32 changed = 0;
      SetupScreen(kSheetFolder, &changed);
    } else if (key == kKeyExe || key == 1) {
      // On error the box is shown and the dialog stays open for another try.
      if (const u32 e = SeqRun(s)) ErrBox(ErrCodeOf(e));
      else result = 0;
    }
    if (edit == -1) result = -1;
    // An accepted edit moves the selection to the next line, except on the last line.
    if (edit == 0 && s.line < 6) ++s.line;
  }
  SheetScreenLeave(&saved);
  return result;
}

// ---- the range dialog of STO, RCL and FILL ----

namespace {

struct DialogRow {
  // kind is the command passed to SheetStoreRange or SheetRecallRange, with 5 meaning FILL.
  u32 kind;
  const char *title;
  const char *label;
  u32 input;  // 3 letter, r or theta; 4 letter; 5 number 1-26; 6 number 1-6; 7 expression
};

// Store kinds 1 to 4; FILL sits in the recall table and is reached with store unset.
const DialogRow kStoreRows[] = {
    {1, "Store In Variable Mem", "Var Name  :", 3},
    {2, "Store In List Memory ", "List[1~26]:", 5},
    {3, "Store In File Memory ", "File[1~6] :", 6},
    {4, "Store In Mat Memory  ", "Mat Name  :", 4},
};
const DialogRow kRecallRows[] = {
    {2, "Recall From List Mem ", "List[1~26]:", 5},
    {3, "Recall From File Mem ", "File[1~6] :", 6},
    {4, "Recall From Mat Mem  ", "Mat Alpha :", 4},
    {5, "Fill", " Formula  :", 7},
};

struct Dialog {
  // row is the table entry for the command; line is 1 or 2, the selected of the two input lines.
  const DialogRow *row;
  bool store;
  u16 a[2], b[2];  // the cell, or the range's corners
  u32 number;
  char formula[kSheetTextMax + 1];
  i32 line;
};

// A range is edited for store kinds 2–4 and for FILL; a variable store and the recalls take one
// cell.
bool RangeLine(const Dialog &d) { return d.row->kind != 1 && (d.store || d.row->kind == 5); }
const char *CellLabel(const Dialog &d) {
  if (!d.store && d.row->kind != 5) return "1st Cell  :";
  return RangeLine(d) ? "Cell Range:" : "Cell      :";
}
// The screen row of the cell line and of the source or target line.
i32 CellRow(const Dialog &d) { return d.store ? 2 : 3; }
i32 ValueRow(const Dialog &d) { return d.store ? 3 : 2; }

// FILL shows its formula, lists and files their number, and variables and matrices a letter
// 64+number, with 27 and 28 shown as the r and theta token bytes.
std::string ValueText(const Dialog &d) {
  const u32 in = d.row->input;
  if (in == 7) return d.formula;
  if (in == 5 || in == 6) return std::to_string(d.number);
  if (d.number == 27) return "\xCD";
  if (d.number == 28) return "\xE6\x47";
  return std::string(1, static_cast<char>(64 + d.number));
}

void DialogDraw(const Dialog &d) {
  LcdClearVram();
  PrintLine(1, d.row->title, false);
  char cells[24];
  if (RangeLine(d)) StatCellRangeText(d.a, d.b, cells);
  else StatCellRefText(d.a, cells);
  const i32 selected = d.line + 1;
  PrintLine(CellRow(d), Labelled(CellLabel(d), cells), CellRow(d) == selected);
  PrintLine(ValueRow(d), Labelled(d.row->label, ValueText(d).c_str()), ValueRow(d) == selected);
  FkeyDrawRow();
}

// Edits the selected line: 0 taken, -1 SHIFT+EXIT, -2 kept.
i32 DialogEdit(Dialog *d, u32 isChar, u32 key) {
  const i32 row = d->line == 1 ? 2 : 3;
  if (row == CellRow(*d)) {
    u16 a[2] = {d->a[0], d->a[1]}, b[2] = {d->b[0], d->b[1]};
    const bool ranged = RangeLine(*d);
    const u32 k = StatEditCellRange(ranged ? 2 : 1, isChar ? 1 : 0, key, a, ranged ? b : nullptr, 12, row,
                                    CellLabel(*d));
    if (k == kKeyQuit) return -1;
    if (k != kKeyExe) return -2;
    std::memcpy(d->a, a, sizeof a);
    if (ranged) std::memcpy(d->b, b, sizeof b);
    else std::memcpy(d->b, a, sizeof a);
    return 0;
  }
  const u32 in = d->row->input;
  // Input 3 edits a variable name, 4 a letter, 7 a formula, and 5 and 6 a number.
  const u32 kind = in == 3 ? kSheetFieldVariable : in == 4 ? kSheetFieldLetter : in == 7 ? kSheetFieldFormula
                                                                                         : kSheetFieldNumber;
  u32 value = d->number;
  char text[kSheetTextMax + 1];
  std::strcpy(text, d->formula);
  // File numbers are capped at 6 and list numbers at 26.
  const u32 k = SheetFieldInput(isChar, key, 12, static_cast<u32>(row), in == 6 ? 6 : 26, &value, d->row->label,
                                text, kind);
  if (k == kKeyQuit) return -1;
  if (k != kKeyExe) return -2;
  d->number = value;
  std::strcpy(d->formula, text);
  return 0;
}

// FILL works on the current sheet with the corners as typed; SheetFillRange orders them itself.
u32 DialogRun(const Dialog &d) {
  const i16 a[2] = {static_cast<i16>(d.a[0]), static_cast<i16>(d.a[1])};
  const i16 b[2] = {static_cast<i16>(d.b[0]), static_cast<i16>(d.b[1])};
  if (d.store) return SheetStoreRange(a, b, d.number, d.row->kind);
  if (d.row->kind == 5) {
    const SheetRange r{a[0], a[1], b[0], b[1]};
    return SheetFillRange(nullptr, &r, d.formula);
  }
  return SheetRecallRange(a, b, d.number, d.row->kind);
}

}  // namespace

// An unknown kind for the chosen table returns -2 before the screen is touched. The second corner
// starts from the range only when a range is edited.
i32 SheetRangeDialog(const SheetRange *range, u32 kind, u32 store) {
  Dialog d{};
  d.store = store != 0;
  const DialogRow *rows = store ? kStoreRows : kRecallRows;
  for (u32 i = 0; i < 4; ++i)
    if (rows[i].kind == kind) d.row = &rows[i];
  if (!d.row) return -2;
  d.a[0] = static_cast<u16>(range->col1);
  d.a[1] = static_cast<u16>(range->row1);
  d.b[0] = static_cast<u16>(RangeLine(d) ? range->col2 : range->col1);
  d.b[1] = static_cast<u16>(RangeLine(d) ? range->row2 : range->row1);
  d.number = 1;
  d.line = 1;
  SheetScreenSave saved;
  SheetScreenEnter(&saved, kMaskDialog, kExePage);
  TextCursorOff();
  i32 result = 1;
  while (result == 1) {
    DialogDraw(d);
    u32 key = 0;
    const u32 isChar = KeyGetKey(&key);
    i32 edit = -3;
    if (isChar) {
      edit = DialogEdit(&d, 1, key);
    } else if (key == kKeyRight) {
      edit = DialogEdit(&d, 0, kKeyRight);
    } else if (key == kKeyXThetaT) {
      edit = DialogEdit(&d, 1, 'X');
    } else if (key == kKeyUp || key == kKeyDown) {
      d.line = 3 - d.line;
    } else if (key == kKeyExit) {
      result = -2;
    } else if (key == kKeyQuit) {
      result = -1;
    } else if (key == kKeyVWindow) {
      VwinScreen(0);
    } else if (key == kKeySetup) {
      u32 changed = 0;
      SetupScreen(kSheetFolder, &changed);
    } else if (key == kKeyExe || key == 1) {
      const u32 e = DialogRun(d);
      if (e) ErrBox(ErrCodeOf(e));
      else result = 0;
    }
    if (edit == -1) result = -1;
    if (edit == 0) d.line = 2;
  }
  SheetScreenLeave(&saved);
  return result;
}
