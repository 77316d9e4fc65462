// The equation application's model: items, the cell window and the
// Solver's items.
#include "apps/calc/equa_model.h"

#include <cstring>

#include "eval/token.h"
#include "memory/token_len.h"
#include "memory/item_array.h"
#include "memory/item_system.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/value.h"
#include "ui/errcode.h"
#include "ui/keycodes.h"
#include "ui/sysvar.h"

namespace {

// Keeps the equation tools' matrix items and the view state over them. Each coefficient change
// deletes the matching result items: EquaStoreCell does so before its write, and EquaNewSize and
// EquaClearCoefs delete the whole tool before creating the zero matrix. A cell window is opened
// from an item's dimensions, moved by EquaWindowMove and kept around the cursor by
// EquaWindowFollow. Both of these depend on the shown counts, which in turn read twoRowValue and
// wide. The ItemMat calls are 1-based while the window is 0-based, hence each +1. The second part
// keeps the Solver's equation text and its two 12-byte bounds.
constexpr u32 kWindow = 4;

bool IsSiml(u8 m) { return m == kEquaSimlCoef || m == kEquaSimlResult; }
bool IsResult(u8 m) { return m == kEquaSimlResult || m == kEquaPolyResult; }

// Both outputs are zeroed first, so a missing item reads as 0 by 0. An item with a zero dimension
// counts as missing.
bool Dims(u8 m, u32 *rows, u32 *cols) {
  *rows = *cols = 0;
  return ItemMatDims(m, rows, cols) == 0 && *rows > 0 && *cols > 0;
}

// The bytes an item takes in main memory, its record included.
u32 ItemBytes(u8 m) {
  char name[9];
  u32 size = 0;
  // A missing item adds 0 to the room counted by EquaNewSize.
  if (McsOpenByKind(kMcsKindMatrix, ItemMatName(m, name), &size) != 0) return 0;
  return size + 20;
}

}  // namespace

u32 EquaShownRows(const EquaCellWindow *w) {
  // With a two-row value line the grid keeps 3 rows, otherwise 4; a two-unknown system shows only
  // its 2 rows.
  const u32 most = w->twoRowValue ? 3 : kWindow;
  return w->rows < most ? w->rows : most;
}

u32 EquaShownCols(const EquaCellWindow *w) {
  // A result shows one column: the real values, or the complex ones whole.
  if (w->wide || IsResult(w->matrix)) return 1;
  return w->cols < kWindow ? w->cols : kWindow;
}

bool EquaWindowOpen(EquaCellWindow *w, u8 matrix) {
  // Zeroing resets the cursor, top, left, twoRowValue and wide, so a fresh window shows the first
  // cell in the narrow form.
  std::memset(w, 0, sizeof *w);
  w->matrix = matrix;
  return Dims(matrix, &w->rows, &w->cols);
}

bool EquaWindowReload(EquaCellWindow *w) {
  if (!Dims(w->matrix, &w->rows, &w->cols)) return false;
  // Dims succeeded, so rows and cols are at least 1 and rows - 1 cannot wrap. For example, a
  // cursor on row 5 of an item shrunk to 3 rows moves to row 2.
  if (w->row >= w->rows) w->row = w->rows - 1;
  if (w->col >= w->cols) w->col = w->cols - 1;
  EquaWindowFollow(w);
  return true;
}

// First the window moves to contain the cursor, then it is pulled back so it does not pass the
// last row or column. For example, with 6 rows, 4 shown and the cursor on row 5, top goes from 0
// to 5-4+1 = 2.
void EquaWindowFollow(EquaCellWindow *w) {
  const u32 sr = EquaShownRows(w), sc = EquaShownCols(w);
  if (w->row < w->top) w->top = w->row;
  if (w->row >= w->top + sr) w->top = w->row - sr + 1;
  // This matters when the shown count grows. With top 3 and 3 rows shown of 6, going back to 4
  // shown gives 3+4 > 6, so top becomes 2. The shown count never exceeds rows, so the subtraction
  // stays at 0 or more.
  if (w->top + sr > w->rows) w->top = w->rows - sr;
  if (w->col < w->left) w->left = w->col;
  if (w->col >= w->left + sc) w->left = w->col - sc + 1;
  if (w->left + sc > w->cols) w->left = w->cols - sc;
}

namespace {

// A wrap puts the window at the first place, or at the last place that
// still lies inside the matrix.
void ToRow(EquaCellWindow *w, u32 row) {
  // Only the ends set the window here; any other step is left to EquaWindowFollow, which
  // EquaWindowMove calls last.
  w->row = row;
  if (row == 0) w->top = 0;
  else if (row == w->rows - 1) w->top = w->rows - EquaShownRows(w);
}

void ToCol(EquaCellWindow *w, u32 col) {
  w->col = col;
  if (col == 0) w->left = 0;
  else if (col == w->cols - 1) w->left = w->cols - EquaShownCols(w);
}

// Up from row 0 wraps to the last row, and Down from the last row wraps to row 0.
void Up(EquaCellWindow *w) { ToRow(w, w->row == 0 ? w->rows - 1 : w->row - 1); }
void Down(EquaCellWindow *w) { ToRow(w, w->row + 1 >= w->rows ? 0 : w->row + 1); }

}  // namespace

void EquaWindowMove(EquaCellWindow *w, u32 key) {
  // An empty window ignores keys, which also keeps rows - 1 from wrapping below zero.
  if (w->rows == 0 || w->cols == 0) return;
  if (IsResult(w->matrix)) {
    if (key == kKeyUp || key == kKeyLeft) Up(w);
    else if (key == kKeyDown || key == kKeyRight) Down(w);
  } else if (!IsSiml(w->matrix)) {
    // A polynomial's coefficients form one row, so only LEFT and RIGHT move, along the columns.
    if (key == kKeyLeft) ToCol(w, w->col == 0 ? w->cols - 1 : w->col - 1);
    else if (key == kKeyRight) ToCol(w, w->col + 1 >= w->cols ? 0 : w->col + 1);
  } else {
    switch (key) {
      case kKeyUp:
        Up(w);
        break;
      case kKeyDown:
        Down(w);
        break;
      case kKeyLeft:
        // LEFT from column 0 goes to the last column and then Up, which itself wraps from row 0 to
        // the last row.
        if (w->col == 0) {
          ToCol(w, w->cols - 1);
          Up(w);
        } else {
          ToCol(w, w->col - 1);
        }
        break;
      case kKeyRight:
        if (w->col + 1 >= w->cols) {
          ToCol(w, 0);
          Down(w);
        } else {
          ToCol(w, w->col + 1);
        }
        break;
      default:
        break;
    }
  }
  EquaWindowFollow(w);
}

// The number of unknowns is the row count; a polynomial's degree is its columns less one, so a 1
// by 4 "POLYCOEF" gives 3.
u32 EquaSimlSize() {
  u32 r = 0, c = 0;
  return Dims(kEquaSimlCoef, &r, &c) ? r : 0;
}

u32 EquaPolySize() {
  u32 r = 0, c = 0;
  return Dims(kEquaPolyCoef, &r, &c) ? c - 1 : 0;
}

// Any matrix code other than the system's coefficients is taken as the polynomial tool.
void EquaDeleteResults(u8 coefMatrix) {
  if (coefMatrix == kEquaSimlCoef) {
    ItemMatDelete(kEquaSimlResult);
  } else {
    ItemMatDelete(kEquaPolyResult);
    ItemMatDelete(kEquaPolyMult);
  }
}

bool EquaResultsPresent(u8 coefMatrix) {
  u32 r = 0, c = 0;
  return Dims(coefMatrix == kEquaSimlCoef ? kEquaSimlResult : kEquaPolyResult, &r, &c);
}

// Results go before the coefficients, so no result outlives its coefficients.
void EquaDeleteTool(u8 coefMatrix) {
  EquaDeleteResults(coefMatrix);
  ItemMatDelete(coefMatrix);
}

namespace {

void Shape(u8 coefMatrix, u32 size, u32 *rows, u32 *cols) {
  *rows = coefMatrix == kEquaSimlCoef ? size : 1;
  *cols = size + 1;
}

}  // namespace

// A system has size rows and size+1 columns, and a polynomial one row of size+1.
u32 EquaNewSize(u8 coefMatrix, u32 size) {
  u32 rows, cols;
  Shape(coefMatrix, size, &rows, &cols);
  u32 total = 0, used = 0, freeBytes = 0;
  McsGetMemoryUse(&total, &used, &freeBytes);
  // The room is the free memory plus the bytes the tool's present items would give back. u64 keeps
  // this sum and the product below from overflowing.
  u64 room = freeBytes;
  const u8 simlItems[] = {kEquaSimlCoef, kEquaSimlResult};
  const u8 polyItems[] = {kEquaPolyCoef, kEquaPolyResult, kEquaPolyMult};
  if (coefMatrix == kEquaSimlCoef) {
    for (u8 m : simlItems) room += ItemBytes(m);
  } else {
    for (u8 m : polyItems) room += ItemBytes(m);
  }
  // The need is 12 bytes per cell plus 36; a 3-unknown system of 3 by 4 cells needs 12*12+36 =
  // 180. The check comes before any delete, so a refusal leaves the old tool as it was.
  if (room < static_cast<u64>(rows) * cols * 12 + 36) return kErrMemory;
  EquaDeleteTool(coefMatrix);
  // A create result of 2 or less counts as success.
  return ItemMatCreate(coefMatrix, rows, cols) <= 2 ? 0 : kErrMemory;
}

// CLR keeps the present size, and fails with Memory ERROR when there is no coefficient item to
// take it from.
u32 EquaClearCoefs(u8 coefMatrix) {
  u32 rows = 0, cols = 0;
  if (!Dims(coefMatrix, &rows, &cols)) return kErrMemory;
  EquaDeleteTool(coefMatrix);
  return ItemMatCreate(coefMatrix, rows, cols) <= 2 ? 0 : kErrMemory;
}

u32 EquaStoreCell(const EquaCellWindow *w, const Value *v) {
  // The results are deleted before the write is tried.
  EquaDeleteResults(w->matrix);
  return ItemMatSet(w->matrix, w->row + 1, w->col + 1, v) <= 2 ? 0 : kErrMemory;
}

// Each row is tested: a complex value in column 1, or a second column that is not zero, makes the
// result complex.
bool EquaResultIsComplex(u8 resultMatrix) {
  u32 rows = 0, cols = 0;
  if (!Dims(resultMatrix, &rows, &cols)) return false;
  for (u32 r = 1; r <= rows; ++r) {
    Value v;
    if (ItemMatGet(resultMatrix, r, 1, &v) == 0 && ValIsComplex(&v) == 1) return true;
    if (cols >= 2 && ItemMatGet(resultMatrix, r, 2, &v) == 0) {
      BcdReal zero;
      RealSetZero(&zero);
      BcdReal re = v.re;
      // The top bit of the first byte is cleared unless the value has an error code. An error
      // value is never counted, and a value that differs from zero only in that bit counts as
      // zero.
      re.b[0] &= ValErrorCode(&re) ? 0xFF : 0x7F;
      if (ValErrorCode(&re) == 0 && RealIsEqual(&re, &zero) != 1) return true;
    }
  }
  return false;
}

Value EquaCellValue(const EquaCellWindow *w, u32 row, u32 col) {
  Value v;
  std::memset(&v, 0, sizeof v);
  // In the wide form the real parts of column 1 (real) and column 2 (imaginary) are joined into
  // one complex value.
  if (w->wide) {
    // A complex result row: column 1 is the imaginary part of column 0 (or
    // the stored value itself is complex).
    Value re, im;
    if (ItemMatGet(w->matrix, row + 1, 1, &re) != 0) return RealMakeError(kErrMemory, &v.re), v;
    // A value already stored as complex, or an item with one column, is returned as it stands.
    if (ValIsComplex(&re) == 1 || w->cols < 2) return re;
    if (ItemMatGet(w->matrix, row + 1, 2, &im) != 0) return RealMakeError(kErrMemory, &v.re), v;
    CplxPair a, b;
    ValSplit(&re, &a);
    ValSplit(&im, &b);
    ValFromParts(&a.re, &b.re, &v);
    return v;
  }
  // An unreadable cell comes back as a Memory ERROR value in the real part.
  if (ItemMatGet(w->matrix, row + 1, col + 1, &v) != 0) RealMakeError(kErrMemory, &v.re);
  return v;
}

// ---- the Solver ----

namespace {

// The bounds item lives in the "@EQUA" folder, while the equation is a text-kind item.
constexpr char kFolder[] = "@EQUA";
constexpr char kLimits[] = "EQSLVLMT";
constexpr char kEquation[] = "EQU_SOLV";

bool Accepted(u8 c) {
  static const u8 kOthers[] = {kTokExpMark, '(',         ')',         '.',          '=',        kTokSin,
                               kTokCos,     kTokTan,     kTokLn,      kTokSqrt,     kTokNegSign, kTokAdd,
                               kTokSquared, kTokSinInv,  kTokCosInv,  kTokTanInv,   kTokLog,     kTokCbrt,
                               kTokAbs,     kTokSub,     kTokInv,     kTokSinh,     kTokCosh,    kTokTanh,
                               kTokEPow,    kTokInt,     kTokPow,     kTokMul,      kTokSinhInv, kTokCoshInv,
                               kTokTanhInv, kTok10Pow,   kTokFrac,    kTokXRoot,    kTokDiv,     kTokFracBar,
                               kTokVarR,    kTokTheta,   kTokPi,      kTokIntg,     kTokImplicitValue,
                               kTokImplicitBracket};
  // The accepted set is the digits, the capital letters and the listed tokens; lowercase letters,
  // spaces and list brackets all fail.
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return true;
  for (u8 o : kOthers) {
    if (o == c) return true;
  }
  return false;
}


// Both bounds are zeroed first, so a parse that fails leaves 0.
void DefaultLimits(BcdReal out[2]) {
  RealSetZero(&out[0]);
  RealSetZero(&out[1]);
  NumParse("-9E99", &out[0]);
  NumParse("9E99", &out[1]);
}

}  // namespace

u16 EquaSolverScanVars(const u8 *text, u8 codes[kEquaSolverMaxVars], u16 *count) {
  *count = 0;
  u32 equals = 0;
  // At most 256 bytes are read, or fewer up to the terminator. A lead byte of a two-byte
  // character, or an unaccepted byte, stops the scan at once with Syntax ERROR.
  for (u32 i = 0; i < 256 && text[i] != 0; ++i) {
    const u8 c = text[i];
    if (TokIsLeadByte(c) || !Accepted(c)) return kErrSyntax;
    if (c == '=') ++equals;
    const bool var = (c >= 'A' && c <= 'Z') || c == kTokVarR || c == kTokTheta;
    if (!var) continue;
    bool seen = false;
    for (u16 k = 0; k < *count && !seen; ++k) seen = codes[k] == c;
    // Each variable is listed once, in order of first use, up to 38, so that 'l' and 'u' always
    // fit in the 40 codes; further new variables are scanned but not listed. For example, "A+B=A"
    // gives A, B, l, u and a count of 4.
    if (!seen && *count < kEquaSolverMaxVars - 2) codes[(*count)++] = c;
  }
  // No Variable is tested before the count of '=', so "1=2=3" gives No Variable rather than Syntax
  // ERROR.
  if (*count == 0) return kErrNoVariable;
  if (equals > 1) return kErrSyntax;
  codes[(*count)++] = kEquaLineLower;
  codes[(*count)++] = kEquaLineUpper;
  return 0;
}

void EquaSolverRealVars(const u8 *codes, i16 count) {
  for (i16 k = 0; k < count; ++k) {
    const u8 c = codes[k];
    if (c == kEquaLineLower || c == kEquaLineUpper) continue;
    Value v;
    SysReadVariable(c, &v);
    // A real variable is left as it is. A complex one has the top bit of its real part's first
    // byte cleared and its imaginary part zeroed, and is stored back.
    if (ValIsComplex(&v) != 1) continue;
    v.re.b[0] &= 0x7F;
    RealSetZero(&v.im);
    SysStoreVariable(c, &v);
  }
}

// The text must end inside the data: at most 256 bytes with a zero byte among them.
bool EquaSolverItemOk(const u8 *data, u32 size) { return size <= 256 && std::memchr(data, 0, size) != nullptr; }

// Exactly 24 bytes: two 12-byte reals, lower then upper.
bool EquaBoundsItemOk(const u8 *data, u32 size) { return size == 24 && RealsAreScalarForm(data, 2); }

bool EquaSolverLoadEquation(u8 *text) {
  std::memset(text, 0, 256);
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenByKindPtr(kMcsKindText, kEquation, &size, &data) != 0 || data == nullptr) return false;
  // Clearing all 256 bytes first and copying at most 255 keeps byte 255 as a terminator.
  std::memcpy(text, data, size < 255 ? size : 255);
  return true;
}

u32 EquaSolverStoreEquation(const u8 *text) {
  // strnlen caps the length at 255, and len + 1 writes the terminator with the text.
  const u32 len = static_cast<u32>(strnlen(reinterpret_cast<const char *>(text), 255));
  u8 buf[256] = {};
  std::memcpy(buf, text, len);
  // The whole item is written in one step: the old equation stands until
  // the new one does.
  if (ItemWriteWhole(McsKindFolder(kMcsKindText), kEquation, McsKindToType(kMcsKindText), buf, len + 1) != 0) {
    return kErrMemory;
  }
  // The bounds are reset only after the equation is written.
  BcdReal limits[2];
  DefaultLimits(limits);
  if (ItemWriteWhole(kFolder, kLimits, McsKindToType(kMcsKindFolder), limits, sizeof limits) != 0) {
    // The bounds could not be reset: they are left out until they can be read.
    McsDeleteInFolder(kFolder, kLimits);
  }
  return 0;
}

// Deleting the equation also deletes its bounds.
void EquaSolverDeleteEquation() {
  McsDeleteByKind(kMcsKindText, kEquation);
  McsDeleteInFolder(kFolder, kLimits);
}

void EquaSolverDeleteLimits() { McsDeleteInFolder(kFolder, kLimits); }

bool EquaSolverLimitsExist() {
  u32 size = 0;
  return McsOpenInFolder(kFolder, kLimits, &size) == 0;
}

namespace {

// The stored bounds; false when there are none. A bound that is not a
// well-formed real is read as its default.
bool StoredLimits(BcdReal *lower, BcdReal *upper) {
  u32 size = 0;
  u8 *data = nullptr;
  // Fewer than 24 bytes count as no stored bounds. The lower bound is bytes 0 to 11 and the upper
  // bound bytes 12 to 23.
  if (McsOpenInFolderPtr(kFolder, kLimits, &size, &data) != 0 || data == nullptr || size < 24) return false;
  std::memcpy(lower, data, 12);
  std::memcpy(upper, data + 12, 12);
  BcdReal defaults[2];
  DefaultLimits(defaults);
  if (!RealIsWellFormed(lower) || ValErrorCode(lower) != 0) *lower = defaults[0];
  if (!RealIsWellFormed(upper) || ValErrorCode(upper) != 0) *upper = defaults[1];
  return true;
}

}  // namespace

// Unlike EquaSolverReadLimits, this never writes to memory, so drawing can show the defaults
// without creating the item.
void EquaSolverShownLimits(BcdReal *lower, BcdReal *upper) {
  if (StoredLimits(lower, upper)) return;
  BcdReal limits[2];
  DefaultLimits(limits);
  *lower = limits[0];
  *upper = limits[1];
}

u32 EquaSolverReadLimits(BcdReal *lower, BcdReal *upper) {
  if (StoredLimits(lower, upper)) return 0;
  BcdReal limits[2];
  DefaultLimits(limits);
  // A missing bounds item is created with -9E99 and 9E99. If it cannot be written, Memory ERROR is
  // returned and the outputs are not set.
  if (ItemWriteWhole(kFolder, kLimits, McsKindToType(kMcsKindFolder), limits, sizeof limits) != 0) return kErrMemory;
  *lower = limits[0];
  *upper = limits[1];
  return 0;
}

u32 EquaSolverWriteLimit(u32 index, const BcdReal *value) {
  // An error value's code is returned and nothing is written.
  if (u8 code = ValErrorCode(value)) return code;
  if (index > 1) return kErrMemory;
  BcdReal lower, upper;
  // Reading first makes sure the 24-byte item exists, so the write can land on it.
  if (u32 code = EquaSolverReadLimits(&lower, &upper)) return code;
  // The 12 bytes go at offset 12*index: the lower bound at 0, the upper bound at 12.
  return McsWriteInFolder(kFolder, kLimits, 12, value, 12 * index) <= 2 ? 0 : kErrMemory;
}
