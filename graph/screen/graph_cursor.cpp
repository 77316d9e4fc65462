// The graph cursor, the cursor loops' key cycle and the read-out lines.
#include "graph/screen/graph_cursor.h"

#include <cstring>

#include "graph/screen/graph_screen.h"
#include "number/numtext.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/sysvar.h"
#include "ui/text.h"

namespace {

// Each shape is 7 rows of 7 dots, with bit 0x40 the leftmost. In GraphDrawCursor a mask bit keeps
// the dot under the cursor and an image bit sets it; both tables are indexed by GraphCursorShape.
constexpr u8 kImage[2][7] = {{0x1C, 0x14, 0x77, 0x41, 0x77, 0x14, 0x1C}, {0, 0, 0x1C, 0x1C, 0x1C, 0, 0}};
constexpr u8 kMask[2][7] = {{0x63, 0x63, 0, 0, 0, 0x63, 0x63}, {0x7F, 0x41, 0x41, 0x41, 0x41, 0x41, 0x7F}};

// The display is 128 x 64 dots. Dots outside it are skipped one by one, so a cursor at the edge is
// clipped.
bool OnScreen(i32 x, i32 y) { return x >= 0 && x < 128 && y >= 0 && y < 64; }

// The read-out fields on the screen now (GraphShowField), until the graph
// screen is prepared again: the cursor is drawn under them, so a cursor in
// the bottom rows never hides the value read there.
constexpr i32 kFieldsMax = 8;
LcdRect g_fields[kFieldsMax];
i32 g_fieldCount = 0;

// The bounds are inclusive on all four sides.
bool InField(i32 x, i32 y) {
  for (i32 i = 0; i < g_fieldCount; ++i) {
    const LcdRect &f = g_fields[i];
    if (x >= f.x1 && x <= f.x2 && y >= f.y1 && y <= f.y2) return true;
  }
  return false;
}

// Writes a 7 x 7 block centred on (cx, cy): bit 6 - c of row r goes to column cx - 3 + c.
void PutRows(i32 cx, i32 cy, const u8 *rows) {
  for (i32 r = 0; r < 7; ++r)
    for (i32 c = 0; c < 7; ++c) {
      const i32 x = cx - 3 + c, y = cy - 3 + r;
      if (OnScreen(x, y)) LcdSetPixel(x, y, (rows[r] >> (6 - c)) & 1);
    }
}

}  // namespace

void GraphDrawCursor(GraphPointer *c, u8 shape) {
  // drawn is cleared first, so GraphEraseCursor restores nothing for a hidden cursor.
  c->drawn = false;
  if (c->hidden) return;
  u8 now[7];
  for (i32 r = 0; r < 7; ++r) {
    // The dots under the cursor are saved before any of them change. They feed the mask and are
    // what erasing puts back.
    c->saved[r] = 0;
    for (i32 k = 0; k < 7; ++k) {
      const i32 x = c->col - 3 + k, y = c->row - 3 + r;
      if (OnScreen(x, y) && LcdGetPixel(x, y)) c->saved[r] |= static_cast<u8>(0x40 >> k);
    }
    now[r] = static_cast<u8>((c->saved[r] & kMask[shape][r]) | kImage[shape][r]);
    for (i32 k = 0; k < 7; ++k) {
      const u8 bit = static_cast<u8>(0x40 >> k);
      // Dots inside a read-out field get their saved value back, so the cursor passes under the
      // text.
      if (InField(c->col - 3 + k, c->row - 3 + r)) now[r] = static_cast<u8>((now[r] & ~bit) | (c->saved[r] & bit));
    }
  }
  PutRows(c->col, c->row, now);
  c->drawn = true;
}

void GraphEraseCursor(GraphPointer *c) {
  if (!c->drawn) return;
  PutRows(c->col, c->row, c->saved);
  c->drawn = false;
}

void GraphDrawFixedMark(i32 x, i32 y, i32 flag) {
  static constexpr u8 kDiamond[7] = {0, 0x08, 0x1C, 0x3E, 0x1C, 0x08, 0};
  static constexpr u8 kPlus[7] = {0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08};
  static constexpr u8 kPlusClear[7] = {0x14, 0x14, 0x77, 0, 0x77, 0x14, 0x14};
  for (i32 r = 0; r < 7; ++r)
    for (i32 c = 0; c < 7; ++c) {
      const i32 px = x - 3 + c, py = y - 3 + r;
      if (!OnScreen(px, py)) continue;
      const u8 bit = static_cast<u8>(0x40 >> c);
      if (flag == 0) {
        if (kDiamond[r] & bit) LcdSetPixel(px, py, 1);
      } else {
        // The plus clears its outline dots before setting its own, so it stays visible on a filled
        // area. The diamond only sets dots.
        if (kPlusClear[r] & bit) LcdSetPixel(px, py, 0);
        if (kPlus[r] & bit) LcdSetPixel(px, py, 1);
      }
    }
}

// Video memory holds 16 bytes per row, so row 56 starts at byte 896, and 128 bytes cover rows 56
// to 63.
void GraphSaveFkeyRow(u8 *buf) { std::memcpy(buf, LcdVramAddress() + 56 * 16, 128); }
void GraphRestoreFkeyRow(const u8 *buf) { std::memcpy(LcdVramAddress() + 56 * 16, buf, 128); }

namespace {
// A sub-menu closed during a cursor loop's key wait: the strip under it
// comes back.
void RestoreStrip(void *strip) { GraphRestoreFkeyRow(static_cast<const u8 *>(strip)); }
}  // namespace

u32 GraphCursorKey(GraphPointer *c, u8 shape, u32 *typed) {
  u8 strip[128];
  GraphSaveFkeyRow(strip);
  GraphRedrawFkeys();
  GraphDrawCursor(c, shape);
  u32 key = 0;
  // The hook restores the strip when a sub-menu closes during the wait. The outer hook is put back
  // afterwards, so nested loops keep their own.
  const KeyRootRow outer = KeySetRootRowHook({RestoreStrip, strip});
  const u32 isChar = KeyGetKey(&key);
  KeySetRootRowHook(outer);
  // The cursor is erased before the strip comes back, the reverse of the drawing order, so each
  // one restores exactly the dots it saved.
  GraphEraseCursor(c);
  GraphRestoreFkeyRow(strip);
  *typed = 0;
  if (isChar) {
    *typed = key == 0 ? 0x20 : key;
    return kKeyXThetaT;
  }
  return key;
}

void GraphCellText(const BcdReal *v, bool shortCell, char *out) {
  if (RealErrorCode(v) != 0) {
    std::strcpy(out, "ERROR");
    return;
  }
  Value val{};
  val.re = *v;
  char cell[kNumTextSize];
  if (shortCell) NumFormatCell6(&val, cell);
  else NumFormatCell13(&val, cell);
  const char *p = cell;
  while (*p == ' ') ++p;
  std::strcpy(out, p);
}

void GraphForgetFields() { g_fieldCount = 0; }

void GraphShowField(i32 col, i32 row, const char *text, i32 width) {
  // Small-font cells are 4 dots wide and 8 high. Example: col 17, row 8 gives x = 64, y = 58 and,
  // with width 16, the field (64, 57)-(127, 63).
  const i32 x = 4 * col - 4, y = 8 * row - 6;
  const LcdRect field{x, y - 1, x + 4 * width - 1, y + 5};
  i32 at = 0;
  while (at < g_fieldCount && (g_fields[at].x1 != field.x1 || g_fields[at].y1 != field.y1)) ++at;
  if (at < kFieldsMax) {
    g_fields[at] = field;
    if (at == g_fieldCount) ++g_fieldCount;
  }
  LcdClearArea(field);
  TextPrintMiniN(x, y, text, width, 32);
}

void GraphShowValue(i32 col, i32 row, const char *label, const BcdReal *v, bool shortCell, i32 width) {
  char text[64];
  std::strcpy(text, label);
  GraphCellText(v, shortCell, text + std::strlen(text));
  GraphShowField(col, row, text, width);
}

void GraphShowTwoValues(const BcdReal *x, const BcdReal *y) {
  GraphShowValue(1, 8, "X=", x, false);
  GraphShowValue(17, 8, "Y=", y, false);
}

void GraphClearReadout() { LcdClearArea(LcdRect{0, 49, 127, 63}); }

void GraphStoreVar(u8 code, const BcdReal *v) {
  Value val{};
  val.re = *v;
  SysStoreVariable(code, &val);
}
