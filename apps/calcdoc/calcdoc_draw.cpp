// The document on the screen: each line drawn by its kind at its pixel row,
// the current line marked, results right-aligned, and the rules that keep
// the current line (and the editor's cursor) in view.
#include "apps/calcdoc/calcdoc_draw.h"

#include <algorithm>
#include <cstring>

#include "apps/calcdoc/calcdoc.h"
#include "memory/token_len.h"
#include "kernel/heap.h"
#include "number/value.h"
#include "memory/str.h"
#include "ui/edit.h"
#include "ui/font.h"
#include "ui/lcd.h"
#include "ui/lcd_shadow.h"
#include "ui/mprint.h"
#include "ui/text.h"

namespace {

// The area height as a signed value, so that rows of lines scrolled above the top, which are
// negative, compare without unsigned wrap-around.
constexpr i32 kArea = static_cast<i32>(kDocAreaHeight);


// Lays a text out at row y from x 0 (mode 2) or with the editor's cursor
// (mode 1). The textbook backup belongs to the edited line: another line's
// layout must not fall back on it.
void LayText(u8 *text, u16 *cursor, i32 y, u8 mode) {
  MprintState *s = MprintGetState();
  const u8 backup = s->backup_valid;
  if (mode != 1) s->backup_valid = 0;
  u8 h = 0, w = 0;
  // The layout call always gets a cursor: without one a local copy starting at 0 is passed, and
  // what the layout writes back is dropped.
  u16 c = cursor ? *cursor : 0;
  MprintLayout(text, &c, 0, static_cast<i16>(y), mode, 1, &h, &w);
  if (cursor) *cursor = c;
  // The saved flag is put back, so the edited line's own layout (mode 1) still finds its backup
  // afterwards.
  if (mode != 1) s->backup_valid = backup;
}

void Reverse(i32 x1, i32 y1, i32 x2, i32 y2) {
  // Clamps the rectangle to the document area and the 128 columns; a rectangle wholly outside it
  // ends up empty and nothing is reversed, e.g. y1 = -12, y2 = -5 gives y1 = 0 > y2.
  if (y1 < 0) y1 = 0;
  if (y2 > kArea - 1) y2 = kArea - 1;
  if (x1 < 0) x1 = 0;
  if (x2 > 127) x2 = 127;
  if (y1 <= y2 && x1 <= x2) LcdReverseArea(x1, y1, x2, y2);
}

void PrintRight(const char *text, i32 y) {
  const i32 chars = static_cast<i32>(std::strlen(text));
  // Assumes 6 pixels per character: "12.5" starts at 128 - 24 = 104 and ends at column 127.
  LcdPrintAtPixel(128 - 6 * chars, y, text, 0);
}

// A result: its textbook form right-aligned, or its display text.
void DrawResult(u32 index, i32 y) {
  Value v{};
  CalcDocResultFormat f{};
  CalcDocResultFormatOf(index, &f);
  // Without a value nothing is drawn and nothing needs freeing.
  if (!CalcDocResultValue(index, &v)) return;
  u8 tokens[kMprTextBuf] = {};
  // A nonzero return from the token conversion selects the textbook layout; otherwise the plain
  // display text is printed.
  const bool textbook = CalcDocResultTokens(&v, f, tokens) != 0;
  if (textbook) {
    LayText(tokens, nullptr, y, 0);
  } else {
    char text[64];
    CalcDocResultText(&v, f, text);
    // Character 13 splits the display text into two rows, the second 8 pixels lower, each
    // right-aligned on its own.
    char *brk = std::strchr(text, 13);
    if (brk) {
      *brk = 0;
      PrintRight(text, y);
      PrintRight(brk + 1, y + 8);
    } else {
      PrintRight(text, y);
    }
  }
  ValFreeTemp(&v);
}

void DrawStop(i32 y) {
  LcdDrawLine(1, y + 3, 119, y + 3);
  LcdSetPixel(123, y + 4, 1);
  LcdDrawLine(122, y + 5, 123, y + 5);
  LcdDrawLine(121, y + 6, 123, y + 6);
  LcdDrawLine(120, y + 3, 123, y + 3);
}

void DrawStrip(u32 index, i32 y, const u8 *edit, const u16 *cursor) {
  // Clears the strip's 12 rows, clamped to rows 0–55, before drawing its frame of rows y to y+10.
  LcdClearArea({0, y < 0 ? 0 : y, 127, y + 11 > 55 ? 55 : y + 11});
  LcdDrawLine(0, y, 127, y);
  LcdDrawLine(0, y + 10, 127, y + 10);
  LcdDrawLine(0, y, 0, y + 10);
  LcdDrawLine(127, y, 127, y + 10);
  const u8 *d = CalcDocEntryData(index);
  if (d == nullptr) return;
  char app[13] = {};
  // The entry data's first 12 bytes are copied into a 13-byte zeroed buffer, so the name is always
  // terminated; a leading '@' is not printed.
  std::memcpy(app, d, 12);
  // The strip's mark: its application's name in the small font at the right.
  i32 x = 100;
  LcdPrintMiniAt(&x, y + 3, app[0] == '@' ? app + 1 : app, 0, 5);
  // While the name is edited, the edited buffer is drawn in place of the stored name after the
  // strip's head.
  const u8 *name = edit != nullptr ? edit : d + kDocStripHead;
  // With no cursor, 0xFFFF matches no byte offset, so the returned x is where the name's printing
  // stopped.
  const i32 end = CalcDocPrintStripName(name, 1, y + 2, cursor ? *cursor : 0xFFFF);
  if (edit != nullptr) {
    // The name editor's cursor stands on the bar, at the cursor's character.
    KeyCursorFromState();
    ShellSetGraphCursor(end, y + 2);
  }
}

}  // namespace

u32 CalcDocStripNameColumns(const u8 *name) {
  u32 cols = 0;
  // Each character is decoded by the font; a zero length ends the count as the terminator does.
  for (const char *p = reinterpret_cast<const char *>(name); *p != 0;) {
    int len = 0;
    const u16 code = FontReadChar(p, &len);
    if (len == 0) break;
    cols += static_cast<u32>(EditCharColumns(code, nullptr));
    p += len;
  }
  return cols;
}

i32 CalcDocPrintStripName(const u8 *name, i32 x, i32 y, u16 cursor) {
  i32 at_cursor = -1;
  u32 cols = 0;
  const char *start = reinterpret_cast<const char *>(name);
  for (const char *p = start; *p != 0;) {
    // The cursor is a byte offset, not a column: x is recorded before the character at that offset
    // is printed.
    if (static_cast<u16>(p - start) == cursor) at_cursor = x;
    int len = 0;
    const u16 code = FontReadChar(p, &len);
    if (len == 0) break;
    char text[kStrTokenNameMax];
    const u32 n = static_cast<u32>(EditCharColumns(code, text));
    // Printing stops before a character that would pass the strip's column limit, so a cursor
    // beyond the cut gets the x where printing stopped.
    if (cols + n > kDocStripNameColumns) break;
    x = LcdPrintAtPixel(x, y, text, 0);
    cols += n;
    p += len;
  }
  return at_cursor >= 0 ? at_cursor : x;
}

void CalcDocDrawEntry(u32 index, i32 y, bool marked, u8 *edit, u16 *cursor) {
  CalcDocLineInfo info{};
  if (!CalcDocEntryInfo(index, &info)) return;
  const u8 kind = DocKindOf(info.type);
  u8 text[kMprTextBuf];
  switch (kind) {
    case kDocTitle:
      LcdPrintAtPixel(1, y, reinterpret_cast<const char *>(CalcDocEntryText(index)), 0);
      break;
    case kDocCalc:
    case kDocText:
    case kDocTemplateText:
      if (edit != nullptr) {
        LayText(edit, cursor, y, 1);
      } else {
        MprintCopyText(CalcDocEntryText(index), text);
        // An empty calculation line draws nothing; an empty text line is still laid out.
        if (text[0] != 0 || kind != kDocCalc) LayText(text, nullptr, y, 2);
      }
      break;
    case kDocResult: DrawResult(index, y); break;
    case kDocStop: DrawStop(y); break;
    case kDocStrip: DrawStrip(index, y, edit, cursor); break;
    default: break;
  }
  // The mark is drawn only outside editing. A zero width marks 6 pixels, and a strip takes its
  // 11-pixel frame height. A result is marked at the right edge, where it is printed.
  if (marked && edit == nullptr) {
    const i32 w = info.width ? info.width : 6;
    const i32 h = kind == kDocStrip ? 11 : info.height;
    if (kind == kDocResult) {
      Reverse(128 - w, y, 127, y + h - 1);
    } else {
      Reverse(0, y, w - 1, y + h - 1);
    }
  }
}

void CalcDocDrawScreen(bool marked, u8 *edit, u16 *cursor) {
  const CalcDocState *st = CalcDocGetState();
  LcdClearArea({0, 0, 127, kArea - 1});
  const u32 n = CalcDocEntryCount();
  if (n == 0) return;
  // A current index past the end is clamped for drawing only; the state is left unchanged.
  const u32 cur = st->current < n ? st->current : n - 1;
  // The lines below the current one first: a tall line laid out later may
  // not clear what the current line drew.
  i32 y = st->row + static_cast<i32>(CalcDocEntryHeight(cur));
  for (u32 i = cur + 1; i < n && y < kArea; ++i) {
    CalcDocDrawEntry(i, y, false, nullptr, nullptr);
    y += static_cast<i32>(CalcDocEntryHeight(i));
  }
  y = st->row;
  // Walks from cur - 1 down to 0, each line placed above the one after it, until the top edge is
  // reached.
  for (u32 i = cur; i-- > 0 && y > 0;) {
    y -= static_cast<i32>(CalcDocEntryHeight(i));
    CalcDocDrawEntry(i, y, false, nullptr, nullptr);
  }
  CalcDocDrawEntry(cur, st->row, marked, edit, cursor);
  // Wipes rows below the area, so lines overrunning its bottom leave nothing there.
  LcdClearArea({0, kArea, 127, 63});
}

void CalcDocScrollToCurrent() {
  CalcDocState *st = CalcDocGetState();
  const u32 n = CalcDocEntryCount();
  if (n == 0) return;
  if (st->current >= n) st->current = n - 1;
  const i32 h = static_cast<i32>(CalcDocEntryHeight(st->current));
  // A current line at row 8 straight under a title keeps its place.
  if (st->current > 0 && DocKindOf(CalcDocEntryType(st->current - 1)) == kDocTitle && st->row == 8) return;
  // A line taller than the area that already covers it keeps its scroll.
  if (h > kArea && st->row <= 0 && st->row + h >= kArea) return;
  // A line overrunning the bottom is raised to end at the area's bottom, or is put at row 0 if it
  // is taller than the area.
  if (st->row + h > kArea) st->row = h > kArea ? 0 : kArea - h;
  if (st->row < 0 && h <= kArea) st->row = 0;
  // No gap under the last line, none above the first.
  i32 bottom = st->row;
  for (u32 i = st->current; i < n; ++i) bottom += static_cast<i32>(CalcDocEntryHeight(i));
  if (bottom < kArea) {
    i32 top = st->row;
    for (u32 i = 0; i < st->current; ++i) top -= static_cast<i32>(CalcDocEntryHeight(i));
    const i32 gap = kArea - bottom;
    const i32 room = top < 0 ? -top : 0;
    // The document is pulled down by the gap under its last line, but no further than its first
    // line is hidden. Example: gap 16 and first line at -10 gives row += 10.
    st->row += gap < room ? gap : room;
  }
  i32 top = st->row;
  for (u32 i = 0; i < st->current; ++i) top -= static_cast<i32>(CalcDocEntryHeight(i));
  if (top > 0) st->row -= top;
}

void CalcDocScrollToCursor(i32 cursor_row) {
  CalcDocState *st = CalcDocGetState();
  const i32 h = static_cast<i32>(CalcDocEntryHeight(st->current));
  // Keeps c, the cursor row less 4, within 0–48. Example: cursor_row 2 gives c = -2, so row += 2.
  const i32 c = cursor_row - 4;
  if (c < 0) {
    st->row -= c;
  } else if (c > 48) {
    st->row -= c - 48;
  } else if (c < 9 && st->row < 0) {
    // A cursor in the top rows of a line scrolled up pulls it down 9 rows, never past row 0.
    st->row = st->row + 9 > 0 ? 0 : st->row + 9;
  } else if (c >= 39 && st->row + h > kArea) {
    const i32 hidden = st->row + h - kArea;
    // A cursor near the bottom of a line that overruns the area raises it by the hidden part, at
    // most 10 rows at a time.
    st->row -= hidden < 11 ? hidden : 10;
  }
}
