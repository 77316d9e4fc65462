// The equation application's drawing: the type menu, the equation headers,
// the cell window with its labels, rules and brackets, the multiplicity
// marks and the value line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/calc/equa.h"
#include "data/msg_ids.h"
#include "memory/item_array.h"
#include "number/numconv.h"
#include "number/numtext.h"
#include "ui/keycodes.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/setup.h"
#include "ui/text.h"

namespace {

// Draws the equation screens: the type menu and the headers on the text rows, and for a cell
// window the cells, the labels, the rules and the brackets in pixels. The pixel layout uses
// columns 28 pixels apart and rows 8 pixels apart, and the cells start at x 17 and y 18. Cell text
// comes from EquaCellValue. EquaShowCellValue sets the window's twoRowValue, which EquaShownRows
// reads to shrink the grid to three rows. The window's top and left should already follow the
// cursor through EquaWindowFollow before the cells are drawn.
constexpr i32 kMiniNormal = 16;
constexpr i32 kMiniReverse = 18;

bool IsSiml(u8 m) { return m == kEquaSimlCoef || m == kEquaSimlResult; }
bool IsResult(u8 m) { return m == kEquaSimlResult || m == kEquaPolyResult; }

// The headers as bytes of the character set: superscripts 0xE5C2 and
// 0xE5C3, the subscript n 0xE5DE, a dot of the ellipsis 0xE6AA.
const char *const kPolyHeaders[2] = {
    "aX\xE5\xC2+bX+c=0",
    "aX\xE5\xC3+bX\xE5\xC2+cX+d=0",
};
const char kSimlHeaders[5][26] = {
    "a\xE5\xDEX+b\xE5\xDEY=C\xE5\xDE",
    "a\xE5\xDEX+b\xE5\xDEY+C\xE5\xDEZ=d\xE5\xDE",
    "a\xE5\xDEX+b\xE5\xDEY+C\xE5\xDEZ+d\xE5\xDET=e\xE5\xDE",
    "a\xE5\xDEX+b\xE5\xDEY+\xE6\xAA\xE6\xAA\xE6\xAA+e\xE5\xDEU=f\xE5\xDE",
    "a\xE5\xDEX+b\xE5\xDEY+\xE6\xAA\xE6\xAA\xE6\xAA+f\xE5\xDEV=g\xE5\xDE",
};

}  // namespace

// Blanks the text rows first to last, inclusive, by printing an empty field padded to the full 21
// columns; nothing is drawn when first is greater than last.
void EquaClearLines(i32 first, i32 last) {
  for (i32 r = first; r <= last; ++r) {
    TextLocate(1, r);
    TextPrintField("", 21);
  }
}

// Rows 1 to 7 are cleared first so nothing of an earlier screen stays under the menu.
void EquaDrawTypeMenu() {
  EquaClearLines(1, 7);
  TextPrintMessage(kMsgEquation, 1, 1);
  TextPrintMessage(kMsgSelectType, 1, 2);
  const char *const keys[3] = {"F1:", "F2:", "F3:"};
  for (i32 i = 0; i < 3; ++i) {
    TextPrintMessage(kMsgEquationTypes + i, 1, 5 + i);
    // The key label is printed after the type's message, so it writes over the first columns of
    // that same row.
    TextLocate(1, 5 + i);
    TextPrint(keys[i]);
  }
}

// A system of 2 to 6 unknowns takes kSimlHeaders[size - 2] (size 4 gives the third entry), and a
// polynomial of degree 2 or 3 takes kPolyHeaders. Any other size keeps the empty text, so the
// padded print only blanks row 1.
void EquaDrawHeader(u8 matrix, u32 size) {
  const char *text = "";
  if (IsSiml(matrix)) {
    if (size >= 2 && size <= 6) text = kSimlHeaders[size - 2];
  } else if (size >= 2 && size <= 3) {
    text = kPolyHeaders[size - 2];
  }
  TextLocate(1, 1);
  TextPrintField(text, 21);
}

namespace {

// The setup's complex mode picks the form: 2 gives the polar form, 0 and 1 the plain form, and 3
// or above a fixed zero text. A wide window uses the 14-character formatter, any other window the
// 6-character one.
void CellText(const EquaCellWindow *w, const Value &v, char *out) {
  const u8 mode = SetupGetItem(kSetupComplexMode);
  if (mode >= 3) {
    std::strcpy(out, "  0");
  } else if (w->wide) {
    if (mode == 2) NumFormatCell14Polar(&v, out);
    else NumFormatCell14(&v, out);
  } else if (mode == 2) {
    NumFormatCell6Polar(&v, out);
  } else {
    NumFormatCell6(&v, out);
  }
}

}  // namespace

// The cell shown in window row r and column c (0-based), reversed when it
// is the current one.
void EquaDrawCell(const EquaCellWindow *w, u32 r, u32 c) {
  // Window row and column are offsets from top and left. For example, window cell (1, 2) is drawn
  // at x 28*2+17 = 73 and y 8*1+18 = 26.
  const u32 row = w->top + r, col = w->left + c;
  const Value v = EquaCellValue(w, row, col);
  char text[kNumTextSize];
  CellText(w, v, text);
  const i32 x = 28 * static_cast<i32>(c) + 17, y = 8 * static_cast<i32>(r) + 18;
  // The cursor is compared in matrix coordinates, so the reversed cell moves with scrolling.
  const bool cur = row == w->row && col == w->col;
  TextPrintMiniN(x, y, text, w->wide ? 14 : 6, cur ? kMiniReverse : kMiniNormal);
}

// The counts come from EquaShownRows and EquaShownCols, so a two-row value line leaves the fourth
// grid row undrawn.
void EquaDrawCells(const EquaCellWindow *w) {
  const u32 sr = EquaShownRows(w), sc = EquaShownCols(w);
  for (u32 r = 0; r < sr; ++r) {
    for (u32 c = 0; c < sc; ++c) EquaDrawCell(w, r, c);
  }
}

void EquaDrawLabels(const EquaCellWindow *w) {
  const u32 sr = EquaShownRows(w), sc = EquaShownCols(w);
  char text[8];
  // Results show a single column and get no letters. A letter counts from 'a' at the matrix
  // column, so with left 2 the first shown column is labelled 'c'.
  if (!IsResult(w->matrix)) {
    for (u32 c = 0; c < sc; ++c) {
      const char letter = static_cast<char>('a' + w->left + c);
      if (IsSiml(w->matrix)) std::snprintf(text, sizeof text, "%c", letter);
      else std::snprintf(text, sizeof text, " %c ", letter);
      TextPrintMini(28 * static_cast<i32>(c) + 20, 8, text, kMiniNormal);
    }
  }
  // A polynomial's coefficients form a single row and get no row labels.
  if (w->matrix == kEquaPolyCoef) return;
  static const char kNames[] = "XYZTUV";
  for (u32 r = 0; r < sr; ++r) {
    const u32 row = w->top + r;
    const i32 y = 8 * static_cast<i32>(r) + 18;
    // A system result names each row by its unknown, X for row 0 through V for row 5, and '?' past
    // that. Other matrices number their rows from 1 in two digits, wrapping at 100.
    if (w->matrix == kEquaSimlResult) {
      std::snprintf(text, sizeof text, "%c", row < 6 ? kNames[row] : '?');
      TextPrintMini(1, y, text, kMiniNormal);
    } else {
      std::snprintf(text, sizeof text, "%2u", (row + 1) % 100);
      TextPrintMini(5, y, text, kMiniNormal);
    }
  }
}

// A wide window gets one rule from x 16 to 71. Otherwise each column gets a 24-pixel rule from
// 16+28c, so column 1 runs from 44 to 67.
void EquaDrawLabelRules(const EquaCellWindow *w) {
  if (w->wide) {
    LcdDrawLine(16, 14, 71, 14);
    return;
  }
  const u32 sc = EquaShownCols(w);
  for (u32 c = 0; c < sc; ++c) {
    const i32 x = 16 + 28 * static_cast<i32>(c);
    LcdDrawLine(x, 14, x + 23, 14);
  }
}

namespace {

// Brackets round the shown cells; a corner is left open on a side beyond
// which rows or columns lie outside the window.
void DrawBrackets(const EquaCellWindow *w, bool scrollMarks) {
  const u32 sr = EquaShownRows(w), sc = EquaShownCols(w);
  // With four shown rows the sides run from y 17 to 8*4+15 = 47. The right side is at x 28*sc+14
  // (70 for two columns), or at 74 when wide.
  const i32 y1 = 17, y2 = 8 * static_cast<i32>(sr) + 15;
  const i32 xl = 13, xr = w->wide ? 74 : 28 * static_cast<i32>(sc) + 14;
  const bool above = w->top > 0, below = w->top + sr < w->rows;
  const bool leftOut = w->left > 0, rightOut = w->left + sc < w->cols;
  LcdDrawLine(xl, y1, xl, y2);
  LcdDrawLine(xr, y1, xr, y2);
  // Each 3-pixel corner tick is drawn only when no hidden rows lie beyond that edge and no hidden
  // columns lie beyond that side.
  if (!above && !leftOut) LcdDrawLine(xl, y1, xl + 2, y1);
  if (!below && !leftOut) LcdDrawLine(xl, y2, xl + 2, y2);
  if (!above && !rightOut) LcdDrawLine(xr - 2, y1, xr, y1);
  if (!below && !rightOut) LcdDrawLine(xr - 2, y2, xr, y2);
  if (!scrollMarks) return;
  // Only systems with more than four columns get the arrows. The two spaces erase an arrow left
  // from an earlier draw once that side has no hidden columns.
  if (w->cols > 4) {
    TextPrintMini(120, 8, rightOut ? "\xE6\x91" : "  ", kMiniNormal);
    TextPrintMini(12, 8, leftOut ? "\xE6\x90" : "  ", kMiniNormal);
  }
}

}  // namespace

// All three kinds share DrawBrackets; only the system editor passes true for the scroll arrows.
void EquaDrawResultBrackets(const EquaCellWindow *w) { DrawBrackets(w, false); }
void EquaPolyDrawBrackets(const EquaCellWindow *w) { DrawBrackets(w, false); }
void EquaSimlDrawBrackets(const EquaCellWindow *w) { DrawBrackets(w, true); }

// The marks are drawn on text rows 3 and below, at column 13, or at column 21 when wide.
void EquaPolyDrawMultiplicity(const EquaCellWindow *w) {
  const u32 sr = EquaShownRows(w);
  const i32 col = w->wide ? 21 : 13;
  for (u32 r = 0; r < sr; ++r) {
    const i32 row = static_cast<i32>(r) + 3;
    Value k;
    u32 count = 0;
    // The multiplicity of a root sits in row top+r+1, column 1, of kEquaPolyMult. It is read back
    // through its 6-character text; a missing item or an error value counts as 0.
    if (ItemMatGet(kEquaPolyMult, w->top + r + 1, 1, &k) == 0 && ValErrorCode(&k) == 0) {
      char text[kNumTextSize];
      NumFormatCell6(&k, text);
      count = static_cast<u32>(std::atoi(text));
    }
    // The 11 spaces erase the old mark first. A mark is drawn only for 2 or more: a count of 3
    // gives the multiply token, then "3" two cells to its right.
    TextPrintMiniAtCell(col, row, "           ", kMiniNormal);
    if (count >= 2) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%u", count % 1000);
      TextPrintMiniCharAtCell(col, row, kTokMul, kMiniNormal);
      TextPrintMiniAtCell(col + 2, row, digits, kMiniNormal);
    }
  }
}

void EquaShowCellValue(EquaCellWindow *w, u32 key) {
  Value v = EquaCellValue(w, w->row, w->col);
  char text[kNumTextSize];
  // The DMS, ENG and fraction keys pick their own form; any other key gives the plain text.
  switch (key) {
    case kKeyDms:
      NumToTextDms(&v, text);
      break;
    case kKeyEngDown:
    case kKeyEngUp:
      NumToTextEng(&v, text, key == kKeyEngUp);
      break;
    case kKeyFracForm:
      NumFormatFracForm(&v, text);
      break;
    case kKeyFracDec:
      NumFormatFracDec(&v, text);
      break;
    default:
      NumToText(&v, text);
      break;
  }
  char aligned[kNumTextSize];
  // A carriage return (13) splits the value in two. The part before it goes right-aligned on row 6
  // and the rest on row 7.
  const char *brk = std::strchr(text, 13);
  if (brk != nullptr) {
    char first[kNumTextSize];
    const size_t n = static_cast<size_t>(brk - text);
    std::memcpy(first, text, n);
    first[n] = 0;
    // Setting twoRowValue makes the next EquaShownRows return at most 3.
    w->twoRowValue = 1;
    TextLocate(1, 6);
    TextPrint(NumAlignRight(aligned, first, 21));
    TextLocate(1, 7);
    TextPrint(NumAlignRight(aligned, brk + 1, 21));
    return;
  }
  w->twoRowValue = 0;
  // Row 6 is blanked only in these layouts, which drops the first half of an earlier two-row
  // value; in the others row 6 is not touched here.
  if (w->matrix == kEquaPolyCoef || w->cols == 2 || w->rows < 4 || w->wide) EquaClearLines(6, 6);
  TextLocate(1, 7);
  TextPrint(NumAlignRight(aligned, text, 21));
}
