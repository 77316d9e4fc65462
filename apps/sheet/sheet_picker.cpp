// The spreadsheet's reference picker (GRAB): the cursor walks the sheet
// from the cell being typed, a range is picked with CLIP, and its reference
// goes into the input line at the cursor.
#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_app_parts.h"

#include <algorithm>
#include <cstring>

#include "apps/sheet/sheet_cmds.h"
#include "apps/sheet/sheet_refs.h"
#include "data/fkey_icon_codes.h"
#include "eval/eval.h"
#include "memory/token_len.h"
#include "memory/str.h"
#include "number/numparse.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/text.h"

using namespace sheetapp;

// Splices ref into text at the cursor, clamped to the text's token length, then trims the result
// to kSheetTextMax bytes on token boundaries. It returns the kept length and leaves the cursor
// just after the reference, or at the cut when the reference itself was trimmed.
u32 SheetInsertReference(char *text, u32 *cursor, const char *ref) {
  // Sized for a full text plus a reference and a zero byte, so the splice cannot overrun before
  // trimming.
  char joined[2 * (kSheetTextMax + 1)];
  const u32 len = TokTextLen(text);
  const u32 at = std::min(*cursor, len);
  std::memcpy(joined, text, at);
  const u32 refLen = static_cast<u32>(std::strlen(ref));
  std::memcpy(joined + at, ref, refLen);
  // The tail is copied with its zero byte, so joined ends where text did.
  std::memcpy(joined + at + refLen, text + at, len - at + 1);
  // Cut at 255 bytes between characters: a two-byte token that would pass
  // the limit goes whole.
  u32 keep = 0;
  // For example, len 250 and refLen 6 give total 256: keep stops at 255, or at 254 when a two-byte
  // token straddles the limit.
  const u32 total = len + refLen;
  while (keep < total) {
    const u32 step = TokLenAt(reinterpret_cast<const u8 *>(joined) + keep);
    if (keep + step > kSheetTextMax) break;
    keep += step;
  }
  joined[keep] = 0;
  std::memcpy(text, joined, keep + 1);
  *cursor = std::min(at + refLen, keep);
  return keep;
}

// Works on a copy of the view, so the caller's cursor and selection are untouched. It returns -1
// on QUIT and 0 otherwise, and sets *length only when EXE or key 32 inserts a reference.
i32 SheetPickReference(SheetView *v, char *text, u32 *cursor, u32 *length) {
  static const FkeyItem kPickPage[6] = {Code(kIconSETVar, 32), Code(kIconGO, 23), Code(kIconTOPUp, 24),
                                        Code(kIconTOPLeft, 25), Code(kIconBOTDown, 26), Code(kIconBOTRight, 27)};
  SheetView pick = *v;
  pick.selecting = 0;
  pick.marked = 0;
  pick.redraw = 1;
  const FkeyItem *saved[1];
  FkeySavePages(0, 0, saved);
  FkeySetPage(0, kPickPage);
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
  TextCursorOff();
  i32 result = 0;
  for (;;) {
    SheetDrawScreen(&pick, 0, 0, nullptr, nullptr);
    SheetDrawSelection(&pick, 1, 0);
    FkeyDrawRow();
    u32 k = 0;
    if (KeyGetKey(&k)) continue;
    if (k == kKeyLeft || k == kKeyRight || k == kKeyUp || k == kKeyDown) {
      // The picker stays on cells: the headers are not reached.
      if (!((k == kKeyLeft && pick.curCol == 1) || (k == kKeyUp && pick.curRow == 1))) MoveCursor(&pick, k);
    } else if (k == kKeyClip) {
      // CLIP anchors a one-cell selection at the cursor; the jumps below move its far end.
      pick.selStartCol = pick.selEndCol = pick.curCol;
      pick.selStartRow = pick.selEndRow = pick.curRow;
      pick.selecting = 1;
      pick.redraw = 0;
    } else if (k == kKeyExit) {
      // EXIT first drops a selection, and leaves the picker only when nothing is picked.
      if (!pick.selecting) break;
      pick.selecting = 0;
      pick.redraw = 1;
    } else if (k == kKeyQuit) {
      result = -1;
      break;
    } else if (k == 23) {
      // When GO returns -1, the picker's cursor is sent home.
      if (GoTo(&pick) == -1) HomeCursor(&pick);
    } else if (k >= 24 && k <= 27) {
      if (k == 24) pick.curRow = pick.firstRow = 1;
      if (k == 25) pick.curCol = pick.firstCol = 1;
      // Puts the last row at the window's foot: with visibleRows 5, firstRow is kSheetRows - 4.
      if (k == 26) pick.curRow = kSheetRows, pick.firstRow = static_cast<i16>(kSheetRows + 1 - pick.visibleRows);
      // Keeps four columns in view, matching the firstCol + 3 window the paste mode scrolls by.
      if (k == 27) pick.curCol = kSheetCols, pick.firstCol = kSheetCols - 3;
      if (pick.selecting) pick.selEndCol = pick.curCol, pick.selEndRow = pick.curRow;
    } else if (k == kKeyExe || k == 32) {
      char ref[16];
      // A range is named start cell first, then ':' and the end cell, in the order picked, without
      // sorting.
      SheetCellName(pick.selecting ? pick.selStartCol : pick.curCol, pick.selecting ? pick.selStartRow : pick.curRow,
                    ref);
      if (pick.selecting) {
        std::strcat(ref, ":");
        SheetCellName(pick.selEndCol, pick.selEndRow, ref + std::strlen(ref));
      }
      *length = SheetInsertReference(text, cursor, ref);
      break;
    }
  }
  FkeyPopLevel();
  FkeyRestorePages(0, 0, saved);
  KeyForgetDrawnRow();
  // Redraws the caller's own view over the picker's screen.
  SheetDrawScreen(v, 0, 0, nullptr, nullptr);
  return result;
}
