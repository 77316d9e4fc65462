// The matrix editor: list screen, dimension dialog, element grid, rows and
// columns, and the row operations.
#include "apps/calc/mat_edit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/calc/ans_view.h"
#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "eval/eval.h"
#include "memory/token_len.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "memory/str.h"
#include "number/numparse.h"
#include "number/numtext.h"
#include "number/value.h"
#include "numeric/mat_rowop.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/text.h"
#include "ui/value_keys.h"

namespace {

// While an element is typed: the catalog, the ALPHA and the SHIFT groups
// rest.
constexpr u16 kElementInputMask = 224;
// List rows run 1 to 27; MatOfRow and RowOfMat turn a row into a matrix number and back.
constexpr u32 kMatCount = 27;  // Mat A..Z and Mat Ans (the 27th row)
// The largest m or n that the dimension dialog takes and that row or column INS and ADD may reach.
constexpr u32 kMatMaxSide = 255;

// Key codes of the F-key items on kPages. The element editor's switch dispatches on them, next to
// the row-operation codes from mat_rowop.h, which the row-operation page also sends.
enum MatKey : u32 {
  kKeyMatDel = 1,
  kKeyMatDelAll = 2,
  kKeyMatDim = 3,
  kKeyRowDel = 4,
  kKeyRowIns = 5,
  kKeyRowAdd = 6,
  kKeyColDel = 7,
  kKeyColIns = 8,
  kKeyColAdd = 9,
  kKeyEdit = 10,
  kKeyOpExe = 15,
};

constexpr FkeyItem B = kFkeyBlankItem;
constexpr FkeyItem K(i16 icon, u32 key) { return {icon, kFkeyKeyCode, key}; }
constexpr FkeyItem M(i16 icon, u32 menu) { return {icon, kFkeySubMenu, menu}; }

// Seven pages that MatEditMain installs as pages 0 to 6. The list screen pushes page 1 and the
// element editor page 2, whose ROP, ROW and COL items open pages 3, 4 and 5. The row-operation
// dialog pushes page 6, with EXE on F6, and element input pushes the blank page 0.
const FkeyItem kPages[7][6] = {
    {B, B, B, B, B, B},
    {K(kIconDEL, kKeyMatDel), K(kIconDELA, kKeyMatDelAll), K(kIconDIM, kKeyMatDim), B, B, B},
    {M(kIconROP, 3), M(kIconROW, 4), M(kIconCOL, 5), K(kIconEDIT, kKeyEdit), B, B},
    {K(kIconSWAP, kMatRowSwap), K(kIconMulRw, kMatRowScale), K(kIconMulRwPlus, kMatRowScaleAdd),
     K(kIconRwPlus, kMatRowAdd), B, B},
    {K(kIconDELGrid, kKeyRowDel), K(kIconINS, kKeyRowIns), K(kIconADD, kKeyRowAdd), B, B, B},
    {K(kIconDELGrid, kKeyColDel), K(kIconINS, kKeyColIns), K(kIconADD, kKeyColAdd), B, B, B},
    {B, B, B, B, B, K(kIconEXE, kKeyOpExe)},
};

// List row index 1..27 to matrix number: rows 1-26 Mat A-Z, row 27 Mat Ans.
u8 MatOfRow(u32 row) { return row == kMatCount ? 0 : static_cast<u8>(row); }
// Matrix 0 (Ans) maps to row 27; any other matrix number is its own row, so Mat C is row 3.
u32 RowOfMat(u8 mat) { return mat == 0 ? kMatCount : mat; }

// The outputs are zeroed first, so a matrix that does not exist reads as 0×0. It counts as
// existing only when ItemMatDims returns below 16 and both sides are positive.
bool Dims(u8 mat, u32 *rows, u32 *cols) {
  *rows = *cols = 0;
  return ItemMatDims(mat, rows, cols) < 16 && *rows > 0 && *cols > 0;
}

// "Mat A       : 3×  2 " or "Mat A       :None    ".
void RowText(u32 row, char *out) {
  const u8 mat = MatOfRow(row);
  char name[4];
  if (mat == 0) {
    std::strcpy(name, "Ans");
  } else {
    // Matrix numbers 1 to 26 become letters: 3 gives 'C'.
    name[0] = static_cast<char>('A' + mat - 1);
    name[1] = 0;
  }
  u32 r = 0, c = 0;
  if (Dims(mat, &r, &c)) {
    // The % 1000 keeps each side to at most three digits, so the line stays inside the 32 bytes of
    // out.
    std::snprintf(out, 32, "Mat %-7s :%3u\xA9%3u ", name, r % 1000, c % 1000);
  } else {
    std::snprintf(out, 32, "Mat %-7s :None    ", name);
  }
}

// Draws the title on row 1 and up to six list rows starting at row top, stopping after row 27; the
// cursor's row is shown reversed.
void DrawList(u32 cursor, u32 top) {
  LcdClearVram();
  char title[32];
  TextLocate(1, 1);
  TextPrint(MsgText(kMsgMatrix, title));
  for (u32 i = 0; i < 6; ++i) {
    const u32 row = top + i;
    if (row > kMatCount) break;
    char text[32];
    RowText(row, text);
    TextLocate(1, static_cast<i32>(2 + i));
    if (row == cursor) {
      TextPrintRev(text);
    } else {
      TextPrint(text);
    }
  }
}

// Asks a question in a pop-up: true for F1 (yes), false for EXIT, F6 or
// SHIFT+EXIT.
bool Confirm(i32 size, std::initializer_list<i32> messages) {
  // Pop-up 5 is opened here and closed before returning; callers draw nothing inside it.
  PopupOpen(5);
  PopupDrawWindow(size);
  i32 row = PopupFirstRow(size);
  char text[32];
  for (i32 id : messages) {
    TextLocate(3, row++);
    TextPrint(MsgText(id, text));
  }
  // One blank line separates the messages from the yes/no lines.
  TextLocate(3, row + 1);
  TextPrint(MsgText(kMsgYesF1, text));
  TextLocate(3, row + 2);
  TextPrint(MsgText(kMsgNoF6, text));
  // Only these four keys end the wait, and any of them except F1 counts as no.
  const u32 key = PopupWaitKey({kKeyF1, kKeyExit, kKeyF6, kKeyQuit});
  PopupClose(5);
  return key == kKeyF1;
}

// New dimensions for a matrix: 0, or Memory ERROR (4) with nothing changed.
u32 ApplyDims(u8 mat, u32 m, u32 n) {
  u32 r = 0, c = 0;
  const bool exists = Dims(mat, &r, &c);
  // The same size keeps the matrix and its elements untouched.
  if (exists && r == m && c == n) return 0;
  u32 total = 0, used = 0, freeBytes = 0;
  McsGetMemoryUse(&total, &used, &freeBytes);
  // Bytes for the new matrix: 12 per element plus 29, so 3×2 needs 101. The product is taken in 64
  // bits, so 255×255 (780329) cannot overflow; it is then refused by the 65536 cap.
  const u64 need = static_cast<u64>(m) * n * 12 + 29;
  u64 room = freeBytes;
  // An existing matrix's bytes count as free, since it is deleted before the new one is made.
  if (exists) room += static_cast<u64>(r) * c * 12 + 29 + 13;
  if (need >= 65536 || need > room) return kErrMemory;
  // The old matrix is deleted first, so no element is carried over into the new size.
  ItemMatDelete(mat);
  const u32 code = ItemMatCreateNew(mat, m, n);
  // Item calls report success as codes 0 to 2, as elsewhere in this file.
  return code <= 2 ? 0 : kErrMemory;
}

// The dimension dialog: true with *m and *n entered, false when cancelled.
bool DimensionDialog(u8 mat, u32 first_digit, u32 *m, u32 *n) {
  // A new matrix starts at 1×1; an existing one shows its current sides.
  u32 values[2] = {1, 1};
  u32 r = 0, c = 0;
  if (Dims(mat, &r, &c)) {
    values[0] = r;
    values[1] = c;
  }
  PopupOpen(5);
  bool done = false, ok = false;
  u32 field = 0;
  // A digit typed on the list screen opened the dialog. It is fed in as the first key, so the m
  // field's number begins with it.
  u32 pending = first_digit;
  while (!done) {
    PopupDrawWindow(4);
    char text[32];
    TextLocate(3, 2);
    TextPrint(MsgText(kMsgDimensionMxN, text));
    TextLocate(3, 3);
    TextPrint(MsgText(kMsgDimensionMxNLine2, text));
    for (u32 f = 0; f < 2; ++f) {
      char line[24];
      std::snprintf(line, sizeof line, "%s%-3u", f == 0 ? "  m  :" : "  n  :", values[f]);
      TextLocate(3, static_cast<i32>(4 + f));
      if (f == field) {
        TextPrintRev(line);
      } else {
        TextPrint(line);
      }
    }
    u32 key = pending;
    // With a pending digit, no key is read; it counts as a typed character.
    const u32 isChar = pending ? 1 : KeyGetKey(&key);
    pending = 0;
    const bool edit = !isChar && key == kKeyRight;
    if ((isChar && key >= '0' && key <= '9') || edit) {
      // A digit starts a new number in the selected field; RIGHT edits the
      // number it holds.
      char digits[4] = {};
      i32 got = 0;
      if (edit) {
        // Three digits at most, so the text fits digits[4].
        std::snprintf(digits, sizeof digits, "%u", values[field] % 1000);
        got = TextEditDigits(digits, 9, static_cast<i32>(4 + field), 3);
      } else {
        got = TextInputDigits(digits, 9, static_cast<i32>(4 + field), 3, static_cast<i32>(key));
      }
      // Only an accepted entry (0) changes anything; a cancelled one leaves the field as it was.
      if (got == 0) {
        const u32 v = static_cast<u32>(std::atoi(digits));
        // Values must lie between 1 and 255. Typing 300 shows Argument ERROR and the field keeps
        // its old value.
        if (v < 1 || v > kMatMaxSide) {
          ErrBox(kErrArgument);
          pending = 0;
        } else {
          values[field] = v;
          // A valid entry moves the selection to n; after n it stays on n.
          field = 1;
        }
      }
      continue;
    }
    // Characters other than digits are ignored.
    if (isChar) continue;
    switch (key) {
      case kKeyUp:
      case kKeyDown:
        // UP and DOWN both switch between the two fields.
        field ^= 1;
        break;
      case kKeyExe:
        *m = values[0];
        *n = values[1];
        ok = done = true;
        break;
      case kKeyExit:
      case kKeyQuit:
        done = true;
        break;
      default:
        break;
    }
  }
  PopupClose(5);
  return ok;
}

// Rows and columns: DEL, INS, ADD; refused past 1 or 255.
void RowsAndColumns(u32 key, MatEditState *st) {
  // Keys 4 to 6 work on rows and 7 to 9 on columns.
  const bool rows = key <= kKeyRowAdd;
  const u32 have = rows ? st->rows : st->cols;
  const bool del = key == kKeyRowDel || key == kKeyColDel;
  // Deleting the last row or column, or growing past 255, is refused. Any queued keys are dropped
  // as well.
  if ((del && have <= 1) || (!del && have >= kMatMaxSide)) {
    HostClearKeyQueue();
    return;
  }
  LcdShowBusyIndicator();
  // A reference to the 1-based cursor row or column, so the cursor is updated in place below.
  u32 &at = rows ? st->row : st->col;
  u32 code = 0;
  switch (key) {
    case kKeyRowDel:
      code = ItemMatDeleteRows(st->matrix, at, 1);
      break;
    case kKeyColDel:
      code = ItemMatDeleteCols(st->matrix, at, 1);
      break;
    case kKeyRowIns:
      code = ItemMatInsertRows(st->matrix, at, 1);
      break;
    case kKeyColIns:
      code = ItemMatInsertCols(st->matrix, at, 1);
      break;
    case kKeyRowAdd:
      // ADD inserts after the cursor. On the last row, at + 1 would lie past the end, so 0 is
      // passed instead.
      code = ItemMatInsertRows(st->matrix, at + 1 > st->rows ? 0 : at + 1, 1);
      break;
    default:
      code = ItemMatInsertCols(st->matrix, at + 1 > st->cols ? 0 : at + 1, 1);
      break;
  }
  if (code > 2) {
    ErrBox(kErrMemory);
  } else {
    // The sides are read again from the item after the change.
    Dims(st->matrix, &st->rows, &st->cols);
    const u32 now = rows ? st->rows : st->cols;
    // Deleting the last row pulls the cursor back: with 3 rows and the cursor on row 3, it moves
    // to row 2.
    if (del && at > now) at = now;
    // After ADD, the cursor moves onto the new row or column.
    if (key == kKeyRowAdd || key == kKeyColAdd) ++at;
    // The visible window is 5 rows by 4 columns. Scrolling keeps the cursor inside it: cursor row
    // 7 with top 1 gives top 3.
    if (st->row < st->top) st->top = st->row;
    if (st->row >= st->top + 5) st->top = st->row - 4;
    if (st->col < st->left) st->left = st->col;
    if (st->col >= st->left + 4) st->left = st->col - 3;
  }
  HostClearKeyQueue();
}

// The row-operation dialog. True when the element editor is to be left.
bool RowOpDialog(u32 op, MatEditState *st) {
  // The menu mask is saved here and restored on every exit from the loop.
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(231);
  FkeyPushLevel(6);
  KeyForgetDrawnRow();
  // The multiplication sign, the arrow "into" and the two-way arrow of Swap.
  static const char *const kTexts[] = {" Swap Row m\xE6\x94Row n", " k\xA9Row m\x0ERow m",
                                       " k\xA9Row m+Row n\x0ERow n", " Row m+Row n\x0ERow n"};
  // Fields: k, m, n as the operation asks them.
  const bool hasK = op == kMatRowScale || op == kMatRowScaleAdd;
  // Every operation except scaling takes n.
  const bool hasN = op != kMatRowScale;
  const char *prompts[3];
  u32 ids[3];
  u32 count = 0;
  // ids maps each field to its role (0 k, 1 m, 2 n). Swap and Add ask for m and n, Scale for k and
  // m, ScaleAdd for all three.
  if (hasK) prompts[count] = "   k  :", ids[count++] = 0;
  prompts[count] = "   m  :", ids[count++] = 1;
  if (hasN) prompts[count] = "   n  :", ids[count++] = 2;
  // Indexed by field, not by id: when k is asked for, it is always field 0.
  BcdReal vals[3] = {};
  bool entered[3] = {};
  u32 field = 0;
  bool leave = false;
  for (;;) {
    LcdClearVram();
    char text[32];
    TextLocate(1, 1);
    TextPrint(MsgText(kMsgRowOperation, text));
    TextLocate(1, 2);
    // The four row-operation codes select kTexts in order, starting at kMatRowSwap.
    TextPrint(kTexts[op - kMatRowSwap]);
    for (u32 f = 0; f < count; ++f) {
      char line[96];
      char cell[kNumTextSize] = "";
      if (entered[f]) {
        Value v{};
        v.re = vals[f];
        NumFormatCell10(&v, cell);
      }
      std::snprintf(line, sizeof line, "%s%s", prompts[f], cell);
      TextLocate(1, static_cast<i32>(4 + f));
      if (f == field) {
        TextPrintRev(line);
      } else {
        TextPrint(line);
      }
    }
    FkeyDrawRow();
    u32 key = 0;
    const u32 isChar = KeyGetKey(&key);
    if (!isChar && (key == kKeyUp || key == kKeyDown)) {
      // Moving up from the first field wraps to the last field, and moving down from the last
      // wraps to the first.
      field = key == kKeyUp ? (field + count - 1) % count : (field + 1) % count;
      continue;
    }
    if (isChar || key == kKeyRight || key == kKeyXThetaT) {
      u32 k2 = key;
      BcdReal v = vals[field];
      const u32 typed = isChar ? 1 : 0;
      // Editing a field that has never been entered starts from zero, not from stale contents.
      if (!typed && !entered[field]) std::memset(&v, 0, sizeof v);
      // A nonzero return means input was cancelled, and the field keeps its value.
      if (EditReadNumber(typed, &k2, static_cast<i32>(4 + field), &v, prompts[field]) != 0) continue;
      // m and n are checked through their text form. A '.' or an exponent mark (2.5, for example)
      // or a value outside 1 to 255 gives Argument ERROR. A value above the matrix's row count (4
      // with 3 rows) gives Dimension ERROR.
      if (ids[field] != 0) {
        Value iv{};
        iv.re = v;
        char t[kNumTextSize];
        NumToText(&iv, t);
        const i32 n = std::atoi(t);
        if (n <= 0 || n >= 256 || std::strchr(t, '.') || std::strchr(t, kTokExpMark)) {
          ErrBox(kErrArgument);
          continue;
        }
        if (static_cast<u32>(n) > st->rows) {
          ErrBox(kErrDimension);
          continue;
        }
      }
      vals[field] = v;
      entered[field] = true;
      // An accepted entry moves on to the next field, if there is one.
      if (field + 1 < count) ++field;
      continue;
    }
    if (key == kKeyExe || key == kKeyOpExe) {
      bool all = true;
      // Every field must hold a value before the operation runs.
      for (u32 f = 0; f < count; ++f) all = all && entered[f];
      if (!all) {
        ErrBox(kErrArgument);
        continue;
      }
      u32 mn[3] = {0, 0, 0};
      for (u32 f = 0; f < count; ++f) {
        if (ids[f] == 0) continue;
        Value iv{};
        iv.re = vals[f];
        char t[kNumTextSize];
        NumToText(&iv, t);
        // m and n land in mn[1] and mn[2] by id; mn[0] stays unused.
        mn[ids[f]] = static_cast<u32>(std::atoi(t));
      }
      Value k{};
      k.re = vals[0];
      LcdShowBusyIndicator();
      // k is passed only to the two scaling operations.
      const u32 code = MatRowOperation(st->matrix, static_cast<u8>(op), hasK ? &k : nullptr, static_cast<int>(mn[1]),
                                       static_cast<int>(mn[2]));
      HostClearKeyQueue();
      if (code) ErrBox(ErrCodeOf(code));
      // After EXE the dialog closes back to the grid, whether or not the operation failed.
      break;
    }
    if (key == kKeyExit) break;
    // SHIFT+EXIT also leaves the element editor.
    if (key == kKeyQuit) {
      leave = true;
      break;
    }
  }
  FkeyPopLevel();
  KeySetMenuMask(mask);
  KeyForgetDrawnRow();
  return leave;
}

}  // namespace

// Element input on row 7 under the grid: the F-keys show a blank page and
// the menu-key mask is 224 while it runs. typed: the line starts with the
// token *key (else with the element's value). Returns 0 with *value set,
// -2 on EXIT, -1 on SHIFT+EXIT, or 1 with *key an F-key item's code (below
// 30000) that ended the input for the element editor to handle.
i32 ElementInput(bool typed, u32 *key, Value *value) {
  constexpr i32 kRow = 7;
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(kElementInputMask);
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
  u8 buf[kEditLineMax + 1] = {};
  u32 cursor = 0, start = 0;
  if (typed) {
    // A typed start puts that token in an empty line, with the cursor after it.
    cursor = EditPutChar(buf, kEditLineMax, 0, *key);
  } else {
    // Otherwise the line starts as the element's value in tokens, with the cursor at its end.
    NumRealToTokens(&value->re, buf);
    cursor = static_cast<u32>(std::strlen(reinterpret_cast<char *>(buf)));
  }
  i32 result = 0;
  for (;;) {
    start = EditRedrawLine(buf, start, cursor, 1, kRow);
    FkeyDrawRow();
    u32 k = 0;
    // X,θ,T is turned into the current graph variable's character before the other checks.
    const u32 isChar = KeyXthetaTAs(KeyGetKey(&k), &k, SetupGraphVarChar());
    if (isChar) {
      // Codes 13, the assign token and 0 are never put into the line.
      if (k != 13 && k != kTokAssign && k != 0) cursor = EditPutChar(buf, kEditLineMax, cursor, k);
      continue;
    }
    if (k == kKeyExit || k == kKeyQuit) {
      result = k == kKeyExit ? -2 : -1;
      break;
    }
    // Any other code from 1 to 29999 ends the input and is handed back to the caller.
    if (k >= 1 && k < 30000) {
      *key = k;
      result = 1;
      break;
    }
    if (k == kKeyExe) {
      // EXE on an empty line does nothing.
      if (buf[0] == 0) continue;
      TokPos pos = buf;
      EvalCell cell;
      if (EvalFormula(&pos, 2, &cell) == 0) {
        // The error box, then the cursor on the character before the one
        // where evaluation stopped (the one at fault), as on the run screen.
        ErrBox(ErrCodeOf(EvalFailureCode(&cell)));
        cursor = EvalStopCursor(buf, pos);
        continue;
      }
      // A complex result is refused with Ma ERROR, and editing goes on.
      if (ValIsComplex(&cell) == 1) {
        ErrBox(kErrMa);
        continue;
      }
      *value = Value{};
      value->re = cell.re;
      // A fraction is stored in its decimal form.
      if (RealIsFrac(&value->re)) RealFracToDecimal(&value->re, &value->re);
      result = 0;
      break;
    }
    // All remaining keys move the cursor or edit within the 21-column line.
    EditMoveCursorEx(buf, kEditLineMax, &start, &cursor, &k, 1, kRow, 21);
  }
  TextCursorOff();
  FkeyPopLevel();
  KeySetMenuMask(mask);
  KeyForgetDrawnRow();
  return result;
}

// Returns 1 with *matrix, *rows and *cols set for the element editor, or 0 on EXIT or SHIFT+EXIT.
// The list's first shown row is kept in *top between calls.
u32 MatListScreen(u8 *matrix, u8 *top, u32 *rows, u32 *cols) {
  u16 groups[6];
  FkeySaveGroups(groups);
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(231);
  FkeyPushLevel(1);
  KeyForgetDrawnRow();
  // The cursor starts on the row of the last matrix used; a *top of 0 starts the list at row 1.
  u32 cursor = RowOfMat(*matrix);
  u32 first = *top ? *top : 1;
  u32 result = 0;
  for (;;) {
    // These two lines keep the cursor within the six shown rows.
    if (cursor < first) first = cursor;
    if (cursor >= first + 6) first = cursor - 5;
    DrawList(cursor, first);
    FkeyDrawRow();
    u32 key = 0;
    const u32 isChar = KeyGetKey(&key);
    u32 digit = 0;
    if (isChar) {
      if (key >= 'A' && key <= 'Z') {
        // A letter jumps to its matrix: 'C' selects row 3.
        cursor = key - 'A' + 1;
      } else if (key == kTokAns) {
        cursor = kMatCount;
      } else if (key >= '0' && key <= '9') {
        digit = key;
      } else {
        continue;
      }
      if (!digit) {
        // A jump to row 22 or below shows rows 22 to 27 as the last page. Any other jump off the
        // screen puts that row at the top.
        if (cursor >= 22) first = 22;
        else if (cursor < first || cursor >= first + 6) first = cursor;
        continue;
      }
    }
    const u8 mat = MatOfRow(cursor);
    // A digit, DIM, RIGHT, or EXE on a matrix without sides opens the dialog. For EXE, Dims also
    // fills *rows and *cols, which the kKeyExe case below returns with.
    if (digit || key == kKeyMatDim || key == kKeyRight || (key == kKeyExe && !Dims(mat, rows, cols))) {
      u32 m = 0, n = 0;
      if (DimensionDialog(mat, digit, &m, &n)) {
        const u32 code = ApplyDims(mat, m, n);
        if (code) {
          // On a failed resize the list stays open.
          ErrBox(ErrCodeOf(code));
          continue;
        }
        Dims(mat, rows, cols);
        *matrix = mat;
        result = 1;
        break;
      }
      continue;
    }
    switch (key) {
      case kKeyUp:
        // UP on row 1 wraps to Mat Ans and shows the last page; DOWN on row 27 wraps to row 1.
        cursor = cursor == 1 ? kMatCount : cursor - 1;
        if (cursor == kMatCount) first = 22;
        break;
      case kKeyDown:
        cursor = cursor == kMatCount ? 1 : cursor + 1;
        if (cursor == 1) first = 1;
        break;
      case kKeyXThetaT:
        // X,θ,T jumps to Mat X, row 24.
        cursor = 'X' - 'A' + 1;
        break;
      case kKeyExe:
        *matrix = mat;
        result = 1;
        break;
      case kKeyMatDel:
      case kKeyDel:
        if (Confirm(4, {kMsgDeleteMatrix, kMsgDeleteMatrixLine2})) ItemMatDelete(mat);
        break;
      case kKeyMatDelAll:
        if (Confirm(5, {kMsgDeleteAllMatrices, kMsgDeleteAllMatricesLine2, kMsgDeleteAllMatricesLine3})) {
          // Deletes all 27 matrices, from 0 (Ans) through 26.
          for (u8 i = 0; i < kMatCount; ++i) ItemMatDelete(i);
          cursor = first = 1;
        }
        break;
      case kKeySetup: {
        u32 changed = 0;
        PopupOpen(1);
        SetupScreen("@MAT", &changed);
        PopupClose(1);
        break;
      }
      default:
        break;
    }
    if (result || key == kKeyExit || key == kKeyQuit) break;
  }
  *top = static_cast<u8>(first);
  FkeyPopLevel();
  FkeyRestoreGroups(groups);
  KeySetMenuMask(mask);
  KeyForgetDrawnRow();
  return result;
}

u32 MatEditElements(i8 matrix) {
  MatEditState st{static_cast<u8>(matrix), 1, 1, 1, 1, 0, 0};
  // A matrix that cannot be read shows Memory ERROR and returns as if EXIT had been pressed.
  if (!Dims(st.matrix, &st.rows, &st.cols)) {
    ErrBox(kErrMemory);
    return kKeyExit;
  }
  u16 groups[6];
  FkeySaveGroups(groups);
  FkeyBuildOptGroup(1);
  FkeyBuildVarsGroup(2);
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(100);
  FkeyPushLevel(2);
  KeyForgetDrawnRow();
  // True while text holds a value turned by a fraction, DMS or ENG key. The grid then shows that
  // form instead of reading the element again.
  bool converted = false;
  char text[kNumTextSize];
  Value v{};
  u32 ended = kKeyExit;
  u32 handed = 0;
  for (;;) {
    if (!converted) MatGridElementText(&st, &v, text);
    MatGridDraw(&st, text);
    FkeyDrawRow();
    u32 key = 0;
    u32 isChar = 0;
    if (handed) {
      // An F-key item that ended the element input acts as pressed here.
      key = handed;
      handed = 0;
    } else {
      isChar = KeyGetKey(&key);
    }
    isChar = KeyXthetaTAs(isChar, &key, SetupGraphVarChar());
    // Input starts from any typed character except 13, assign and 0, or from EDIT, which starts
    // from the element's value.
    const bool input = (isChar && key != 13 && key != kTokAssign && key != 0) || (!isChar && key == kKeyEdit);
    if (input) {
      converted = false;
      // The input line on row 7 under the grid.
      u32 k2 = key;
      Value nv = v;
      const i32 got = ElementInput(key != kKeyEdit, &k2, &nv);
      // SHIFT+EXIT leaves the editor. EXIT only ends the input, and an F-key code is run as if
      // pressed on the next pass.
      if (got == -1) {
        ended = kKeyQuit;
        break;
      }
      if (got == 1) handed = k2;
      if (got != 0) continue;
      // Item codes above 2 mean the element was not stored.
      if (ItemMatSet(st.matrix, st.row, st.col, &nv) > 2) {
        ErrBox(kErrMemory);
        continue;
      }
      // After a stored value, the cursor moves right, except on the last element.
      if (!(st.row == st.rows && st.col == st.cols)) MatGridMoveCursor(&st, kKeyRight);
      continue;
    }
    if (isChar) continue;
    switch (key) {
      case kKeyUp:
      case kKeyDown:
      case kKeyLeft:
      case kKeyRight:
        converted = false;
        MatGridMoveCursor(&st, key);
        break;
      case kKeyRowDel:
      case kKeyRowIns:
      case kKeyRowAdd:
      case kKeyColDel:
      case kKeyColIns:
      case kKeyColAdd:
        converted = false;
        RowsAndColumns(key, &st);
        break;
      case kMatRowSwap:
      case kMatRowScale:
      case kMatRowScaleAdd:
      case kMatRowAdd:
        converted = false;
        if (RowOpDialog(key, &st)) {
          ended = kKeyQuit;
          goto out;
        }
        break;
      case kKeyFracDec:
      case kKeyFracForm:
      case kKeyDms:
      case kKeyEngDown:
      case kKeyEngUp:
        // converted reports whether text now holds the converted form.
        converted = KeyConvertValue(key, &v, text);
        break;
      case kKeySetup: {
        u32 changed = 0;
        SetupScreen("@MAT", &changed);
        break;
      }
      case kKeyExit:
      case kKeyQuit:
        ended = key;
        goto out;
      default:
        break;
    }
  }
out:
  FkeyPopLevel();
  FkeyRestoreGroups(groups);
  KeySetMenuMask(mask);
  KeyForgetDrawnRow();
  return ended;
}

// Saves pages 0 to 6, installs kPages, and alternates between the list screen and the element
// editor until the list returns 0. The saved pages are then put back.
void MatEditMain() {
  const FkeyItem *saved[7];
  FkeySavePages(0, 6, saved);
  for (i32 id = 0; id < 7; ++id) FkeySetPage(id, kPages[id]);
  TextCursorOff();
  // The first visit starts on Mat A with row 1 at the top.
  u8 matrix = 1, top = 1;
  u32 rows = 0, cols = 0;
  while (MatListScreen(&matrix, &top, &rows, &cols)) MatEditElements(static_cast<i8>(matrix));
  FkeyRestorePages(0, 6, saved);
  KeyForgetDrawnRow();
}
