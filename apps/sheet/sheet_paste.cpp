// The spreadsheet's paste mode after cut or COPY: the marked block pasted
// where the cursor stands, with its references rewritten, and the rows
// inserted across every column that header mode pastes.
#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_app_parts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "apps/sheet/sheet_eval.h"
#include "apps/sheet/sheet_refs.h"
#include "data/fkey_icon_codes.h"
#include "eval/eval.h"
#include "kernel/keyqueue.h"
#include "number/value.h"
#include "ui/errbox.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"

using namespace sheetapp;

namespace {

// The paste page.
const FkeyItem kPastePage[6] = {Code(kIconPASTE, 49), Blank, Blank, Blank, Blank, Blank};

// A source cell as the paste writes it into its target.
struct PastedCell {
  bool hasFormula = false, hasText = false, hasNumber = false, mark = false;
  std::string formula, text;
  Value number{};
};

size_t CellIndex(const SheetRange &src, i32 c, i32 r) {
  return static_cast<size_t>(c - src.col1) * static_cast<size_t>(src.row2 - src.row1 + 1) +
         static_cast<size_t>(r - src.row1);
}

// Source cell (c, r): its formula rewritten for the target (a cut moves the
// references into the block, a copy or fill shifts the relative ones), its
// plain text and number unless filling, and its error mark. False when the
// rewritten formula would pass 255 bytes.
bool ReadSource(i32 c, i32 r, const SheetRange *src, i32 dc, i32 dr, u32 op, PastedCell *out) {
  const u32 kinds = SheetCellKinds(nullptr, c, r);
  if (!kinds) return true;
  char *p = nullptr;
  out->hasFormula = (kinds & kSheetFlagFormula) && SheetReadFormula(nullptr, c, r, &p);
  if (out->hasFormula) {
    char formula[kSheetTextMax + 1] = {};
    const i32 len = op == 2 ? SheetMoveRefs(p, formula, src, dc, dr) : SheetCopyRefs(p, formula, dc, dr);
    if (len < 0) return false;
    out->formula = formula;
  }
  out->hasText = op != 3 && (kinds & kSheetFlagText) && SheetReadPlainText(nullptr, c, r, &p);
  if (out->hasText) out->text = p;
  out->hasNumber = op != 3 && (kinds & kSheetFlagNumber) && SheetReadValue(nullptr, c, r, &out->number);
  out->mark = out->hasFormula && (kinds & kSheetFlagMark);
  return true;
}

// Rows first..last of a column emptied: numbers, plain texts and formulas.
void ClearRows(i32 col, i32 first, i32 last) {
  if (first > last) return;
  SheetClearValues(nullptr, col, first, last - first + 1);
  SheetRemoveTexts(nullptr, col, first, last - first + 1, 1, kSheetFlagText | kSheetFlagFormula);
}

// The cells of source column c written into their emptied targets: the
// texts in one pass, then the error marks, then the numbers in one pass.
// 0, or the store's error when a pass did not fit.
u32 WriteColumn(const SheetRange &src, i32 c, i32 dc, i32 dr, const std::vector<PastedCell> &cells) {
  const i32 tc = c + dc;
  std::vector<SheetTextPut> texts;
  std::vector<i32> numberRows;
  std::vector<Value> numbers;
  for (i32 r = src.row1; r <= src.row2; ++r) {
    const PastedCell &cell = cells[CellIndex(src, c, r)];
    if (cell.hasFormula) texts.push_back({r + dr, cell.formula.c_str(), kSheetFlagFormula});
    if (cell.hasText) texts.push_back({r + dr, cell.text.c_str(), kSheetFlagText});
    if (cell.hasNumber) {
      numberRows.push_back(r + dr);
      numbers.push_back(cell.number);
    }
  }
  if (const u32 e = SheetWriteTexts(nullptr, tc, texts.data(), static_cast<u32>(texts.size()))) return e;
  for (i32 r = src.row1; r <= src.row2; ++r)
    if (cells[CellIndex(src, c, r)].mark) SheetSetMark(nullptr, tc, r + dr);
  return SheetWriteValues(nullptr, tc, numberRows.data(), numbers.data(), static_cast<u32>(numbers.size()));
}

// What the paste leaves: a cut's sources emptied, then every target cell
// holding exactly what its source held (a fill: the formula alone).
std::vector<SheetCellPlan> PastePlan(const SheetRange &src, i32 dc, i32 dr, u32 op,
                                     const std::vector<PastedCell> &cells) {
  std::vector<SheetCellPlan> plan;
  if (op == 2)
    for (i32 c = src.col1; c <= src.col2; ++c)
      for (i32 r = src.row1; r <= src.row2; ++r)
        plan.push_back({static_cast<i16>(c), static_cast<i16>(r), kSheetPlanAll, false, nullptr, nullptr});
  for (i32 c = src.col1; c <= src.col2; ++c)
    for (i32 r = src.row1; r <= src.row2; ++r) {
      const PastedCell &cell = cells[CellIndex(src, c, r)];
      plan.push_back({static_cast<i16>(c + dc), static_cast<i16>(r + dr), kSheetPlanAll, cell.hasNumber,
                      cell.hasFormula ? cell.formula.c_str() : nullptr, cell.hasText ? cell.text.c_str() : nullptr});
    }
  return plan;
}

}  // namespace

u32 SheetPasteBlock(const i16 target[2], const i16 source[2], const SheetView *v, u32 op) {
  if (target[0] == source[0] && target[1] == source[1]) return 0;
  SheetRange src{v->markCol1, v->markRow1, v->markCol2, v->markRow2};
  if (src.col1 > src.col2) std::swap(src.col1, src.col2);
  if (src.row1 > src.row2) std::swap(src.row1, src.row2);
  const i32 dc = target[0] - source[0], dr = target[1] - source[1];
  // Every source cell is read before anything changes, so an overlap of
  // source and target needs no order; the sheet is kept open meanwhile.
  const i32 cols = src.col2 - src.col1 + 1, rows = src.row2 - src.row1 + 1;
  std::vector<PastedCell> cells(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  SheetSessionBegin();
  u32 err = 0;
  for (i32 c = src.col1; c <= src.col2 && !err; ++c)
    for (i32 r = src.row1; r <= src.row2 && !err; ++r) {
      if (KeyBreakPoll()) err = kErrBreak;
      else if (!ReadSource(c, r, &src, dc, dr, op, &cells[CellIndex(src, c, r)])) err = kErrMemory;
    }
  SheetSessionEnd();
  if (err) return err;
  // The room of what the paste leaves, row links down to the lowest target
  // included, before the first change.
  const std::vector<SheetCellPlan> plan = PastePlan(src, dc, dr, op, cells);
  if (const u32 e = SheetPlanRoom(nullptr, plan.data(), static_cast<u32>(plan.size()), 0)) return e;
  const SheetRange dst{static_cast<i16>(src.col1 + dc), static_cast<i16>(src.row1 + dr), static_cast<i16>(src.col2 + dc),
                       static_cast<i16>(src.row2 + dr)};
  SheetChangeBegin(nullptr);
  for (i32 c = dst.col1; c <= dst.col2; ++c) ClearRows(c, dst.row1, dst.row2);
  // A cut empties its sources outside the target block.
  if (op == 2)
    for (i32 c = src.col1; c <= src.col2; ++c) {
      if (c < dst.col1 || c > dst.col2) {
        ClearRows(c, src.row1, src.row2);
        continue;
      }
      ClearRows(c, src.row1, std::min<i32>(src.row2, dst.row1 - 1));
      ClearRows(c, std::max<i32>(src.row1, dst.row2 + 1), src.row2);
    }
  for (i32 c = src.col1; c <= src.col2 && !err; ++c)
    if (WriteColumn(src, c, dc, dr, cells) != 0) err = kErrMemory;
  // A write the check let through but the store refused: the sheet is put
  // back as it was.
  SheetChangeEnd(err != 0);
  return err;
}

i32 SheetPasteMode(SheetView *v, u32 sourceKind, u32 op, u32 *lastError) {
  if (sourceKind == 1) {
    v->markCol1 = v->markCol2 = v->curCol;
    v->markRow1 = v->markRow2 = v->curRow;
  } else if (sourceKind == 2) {
    if (v->curCol == 0) {
      v->markCol1 = 1, v->markCol2 = kSheetCols, v->markRow1 = v->markRow2 = v->curRow;
    } else {
      v->markCol1 = v->markCol2 = v->curCol, v->markRow1 = 1, v->markRow2 = kSheetRows;
    }
  } else {
    v->markCol1 = v->selStartCol, v->markRow1 = v->selStartRow;
    v->markCol2 = v->selEndCol, v->markRow2 = v->selEndRow;
    v->selecting = 0;
    v->redraw = 1;
  }
  v->marked = 1;
  if (v->markCol1 > v->markCol2) std::swap(v->markCol1, v->markCol2);
  if (v->markRow1 > v->markRow2) std::swap(v->markRow1, v->markRow2);
  const FkeyItem *saved[1];
  FkeySavePages(0, 0, saved);
  FkeySetPage(0, kPastePage);
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
  i32 result = -2;
  for (;;) {
    SheetDrawScreen(v, 0, 0, nullptr, nullptr);
    SheetDrawSelection(v, 0, 0);
    FkeyDrawRow();
    u32 k = 0;
    if (KeyGetKey(&k)) continue;
    const bool rowHead = v->curCol == 0, colHead = v->curRow == 0;
    if (k == kKeyLeft && !rowHead && v->curCol > 1) {
      --v->curCol;
      if (v->curCol < v->firstCol) --v->firstCol;
    } else if (k == kKeyRight && !rowHead && v->curCol < kSheetCols) {
      ++v->curCol;
      if (v->curCol > v->firstCol + 3) ++v->firstCol;
    } else if (k == kKeyUp && !colHead && v->curRow > 1) {
      --v->curRow;
      if (v->curRow < v->firstRow) --v->firstRow;
    } else if (k == kKeyDown && !colHead && v->curRow < kSheetRows) {
      ++v->curRow;
      if (v->curRow > v->firstRow + v->visibleRows - 1) ++v->firstRow;
    } else if (k == kKeyExit) {
      result = -2;
      break;
    } else if (k == kKeyQuit) {
      result = -1;
      break;
    } else if (k == 49) {
      const i16 target[2] = {static_cast<i16>(v->curCol ? v->curCol : 1), static_cast<i16>(v->curRow ? v->curRow : 1)};
      if (v->markCol2 - v->markCol1 + target[0] > kSheetCols || target[1] + v->markRow2 - v->markRow1 > kSheetRows) {
        ErrBox(kErrRange);
        continue;
      }
      const i16 source[2] = {v->markCol1, v->markRow1};
      u32 err = SheetPasteBlock(target, source, v, op);
      if (SheetAutoCalcOn()) {
        SheetLatchError(0);
        SheetMaskEvalStates(nullptr, 0);
        const u32 r = SheetRecalcAll();
        if (r != kSheetErrNone && err == 0) err = r;
      }
      // A paste refused for room or Break is shown with Auto Calc off too.
      if (err) ErrBox(ErrCodeOf(err));
      if (lastError) *lastError = err;
      if (op == 2) {
        result = -12;
        break;
      }
    }
  }
  v->marked = 0;
  FkeyPopLevel();
  FkeyRestorePages(0, 0, saved);
  return result;
}

u32 SheetRowInsert(i32 first, i32 count) {
  // Made whole or not at all: a column that refuses puts the sheet back.
  SheetChangeBegin(nullptr);
  u32 err = 0;
  for (i32 c = 1; c <= kSheetCols && !err; ++c) {
    const u32 r = SheetInsertRows(nullptr, c, first, count);
    if (r == kErrMemory || r == kErrRangeLimit) err = r;
  }
  if (SheetChangeEnd(err != 0) != 0) return kErrMemory;
  return err;
}
