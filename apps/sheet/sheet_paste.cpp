// The spreadsheet's paste mode after cut or COPY: the marked block pasted
// where the cursor stands, with its references rewritten, and the rows
// inserted across every column that header mode pastes.
#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_app_parts.h"

#include <algorithm>
#include <cstring>

#include "apps/sheet/sheet_eval.h"
#include "apps/sheet/sheet_refs.h"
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
const FkeyItem kPastePage[6] = {Code(969, 49), Blank, Blank, Blank, Blank, Blank};

}  // namespace

u32 SheetPasteBlock(const i16 target[2], const i16 source[2], const SheetView *v, u32 op) {
  if (target[0] == source[0] && target[1] == source[1]) return 0;
  SheetRange src{v->markCol1, v->markRow1, v->markCol2, v->markRow2};
  if (src.col1 > src.col2) std::swap(src.col1, src.col2);
  if (src.row1 > src.row2) std::swap(src.row1, src.row2);
  const i32 dc = target[0] - source[0], dr = target[1] - source[1];
  // Room, before anything changes: the targets' numbers, texts, rewritten
  // formulas, their links, bitmaps and index entries.
  u64 need = 4u * 2 * kSheetCols + (128u + 4u) * static_cast<u64>(src.col2 - src.col1 + 1);
  for (i32 c = src.col1; c <= src.col2; ++c) {
    for (i32 r = src.row1; r <= src.row2; ++r) {
      if (KeyBreakPoll()) return kSheetErrBreak;
      const u32 kinds = SheetCellKinds(nullptr, c, r);
      if (!kinds) continue;
      need += 4;
      if (kinds & kSheetFlagNumber) need += 12;
      char *text = nullptr;
      if ((kinds & kSheetFlagFormula) && SheetReadFormula(nullptr, c, r, &text)) {
        char out[kSheetTextMax + 1];
        const i32 len = op == 2 ? SheetMoveRefs(text, out, &src, dc, dr) : SheetCopyRefs(text, out, dc, dr);
        if (len < 0) return kSheetErrMemory;
        need += (static_cast<u32>(len) + 4) & ~3u;
      }
      u32 tlen = 0;
      if ((kinds & kSheetFlagText) && SheetReadText(nullptr, c, r, nullptr, kSheetFlagText, &tlen))
        need += (tlen + 4) & ~3u;
    }
  }
  if (need > SheetFreeBytes()) return kSheetErrMemory;
  // Order: away from the overlap, so every source is read before it is
  // overwritten.
  const i32 rStart = dr > 0 ? src.row2 : src.row1, rEnd = dr > 0 ? src.row1 : src.row2, rStep = dr > 0 ? -1 : 1;
  const i32 cStart = dc < 0 ? src.col1 : src.col2, cEnd = dc < 0 ? src.col2 : src.col1, cStep = dc < 0 ? 1 : -1;
  for (i32 r = rStart;; r += rStep) {
    for (i32 c = cStart;; c += cStep) {
      const i32 tc = c + dc, tr = r + dr;
      const u32 kinds = SheetCellKinds(nullptr, c, r);
      char formula[kSheetTextMax + 1] = {}, text[kSheetTextMax + 1] = {};
      char *p = nullptr;
      const bool hasFormula = (kinds & kSheetFlagFormula) && SheetReadFormula(nullptr, c, r, &p);
      if (hasFormula) {
        if (op == 2)
          SheetMoveRefs(p, formula, &src, dc, dr);
        else
          SheetCopyRefs(p, formula, dc, dr);
      }
      const bool hasText = op != 3 && (kinds & kSheetFlagText) && SheetReadPlainText(nullptr, c, r, &p);
      if (hasText) std::strcpy(text, p);
      Value num{};
      const bool hasNumber = op != 3 && (kinds & kSheetFlagNumber) && SheetReadValue(nullptr, c, r, &num);
      const bool mark = hasFormula && (kinds & kSheetFlagMark);
      SheetClearCell(nullptr, tc, tr);
      if (hasFormula) {
        SheetWriteFormula(nullptr, tc, tr, formula);
        if (mark) SheetSetMark(nullptr, tc, tr);
      }
      if (hasNumber) SheetWriteValue(nullptr, tc, tr, &num);
      if (hasText) SheetWritePlainText(nullptr, tc, tr, text);
      // A cut clears its source only once the target holds the content.
      // A source cell inside the target block is written by a later step.
      if (op == 2 && !(c - dc >= src.col1 && c - dc <= src.col2 && r - dr >= src.row1 && r - dr <= src.row2))
        SheetClearCell(nullptr, c, r);
      if (c == cEnd) break;
    }
    if (r == rEnd) break;
  }
  return 0;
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
        ErrBox(kSheetErrRange);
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
      if (err) ErrBox(static_cast<i32>(err));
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
  for (i32 c = 1; c <= kSheetCols; ++c) {
    const u32 r = SheetInsertRows(nullptr, c, first, count);
    if (r == kSheetErrMemory || r == kSheetErrLimit) {
      for (i32 u = c - 1; u >= 1; --u) SheetDeleteRows(nullptr, u, first, count);
      return r;
    }
  }
  return 0;
}
