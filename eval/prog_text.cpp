// Text output of programs on the run screen: the 7-row text copy of the run
// context and its rows on the text grid.
#include <cstring>

#include "eval/prog_internal.h"
#include "memory/str.h"
#include "memory/token_len.h"
#include "ui/lcd.h"
#include "ui/text.h"

namespace {

constexpr u32 kColumns = 21;


// A row as 21 character cells (0 for an empty cell).
void DecodeRow(const u8 *row, u16 cells[kColumns]) {
  u32 i = 0;
  u32 col = 0;
  while (col < kColumns && i < kProgRowBytes && row[i] != 0) {
    if (TokStepIn(row + i, kProgRowBytes - i) == 2) {
      cells[col++] = static_cast<u16>(TokCodeAt(row + i));
      i += 2;
    } else {
      cells[col++] = row[i++];
    }
  }
  while (col < kColumns) cells[col++] = 0;
}

void EncodeRow(const u16 cells[kColumns], u8 *row) {
  std::memset(row, 0, kProgRowBytes);
  u32 last = 0;
  for (u32 c = 0; c < kColumns; ++c) {
    if (cells[c] != 0) last = c + 1;
  }
  u32 i = 0;
  for (u32 c = 0; c < last; ++c) {
    const u16 ch = cells[c] ? cells[c] : u16{' '};
    if (ch > 0xFF) {
      row[i++] = static_cast<u8>(ch >> 8);
      row[i++] = static_cast<u8>(ch);
    } else {
      row[i++] = static_cast<u8>(ch);
    }
  }
}

void DrawRow(ProgRunContext *ctx, u32 row);

// A graph, table or viewer left with EXE stays on the display until the
// program shows text again: then the whole text screen comes back as the
// program left it, before the new text goes on it.
void ShowTextScreen(ProgRunContext *ctx) {
  if (!ctx->textHidden) return;
  ctx->textHidden = 0;
  LcdClearVram();
  for (u32 r = 1; r <= kProgTextRows; ++r) DrawRow(ctx, r);
}

void DrawRow(ProgRunContext *ctx, u32 row) {
  ShowTextScreen(ctx);
  char buf[kProgRowBytes + 1];
  std::memcpy(buf, ctx->text[row - 1], kProgRowBytes);
  buf[kProgRowBytes] = 0;
  TextLocate(1, static_cast<i32>(row));
  TextPrintField(buf, kColumns);
}

// A walk over the characters a program's text shows: each token by its
// display name (memory/str.h), as the editors show it, so that a token
// without a glyph of its own ("sin ", Xmin 7F 00, If F7 00) prints whole as
// its name and the text goes on after it. A newline or display-stop is a
// cell of its own that breaks the row. The text is walked token by token
// (memory/token_len.h) up to len bytes or the zero that ends it.
struct CellWalk {
  const u8 *text;
  u32 len;
  u32 at;      // offset of the current token
  u32 inName;  // characters of its name already given
};

// The next cell, 0 at the end of the text.
u16 NextCell(CellWalk *w) {
  while (w->at < w->len && w->text[w->at] != 0) {
    const u8 *p = w->text + w->at;
    const u32 n = TokStepIn(p, w->len - w->at);
    if (n == 1 && TokIsLeadByte(p[0])) return 0;  // a character cut at the end shows nothing
    const u32 code = n == 2 ? TokCode(p[0], p[1]) : p[0];
    if (code == kTokNewline || code == kTokDisplayStop) {
      w->at += n;
      w->inName = 0;
      return static_cast<u16>(code);
    }
    char name[kStrTokenNameMax];
    StrTokenName(code, name);
    const char *c = name;
    for (u32 k = 0; k < w->inName && *c != 0; ++k) c += TokLenAt(c);
    if (*c != 0) {
      ++w->inName;
      return static_cast<u16>(TokCodeAt(c));
    }
    w->at += n;
    w->inName = 0;
  }
  return 0;
}

// Cells of the walk up to max, stopping after a newline or display-stop
// (taken) or before the cell that would be the (max + 1)-th.
u32 TextCells(CellWalk *w, u16 *cells, u32 max) {
  u32 n = 0;
  while (n < max) {
    const u16 c = NextCell(w);
    if (c == kTokEnd || c == kTokNewline || c == kTokDisplayStop) return n;
    cells[n++] = c;
  }
  return n;
}

// Whether the walk has a cell left.
bool CellsLeft(CellWalk w) { return NextCell(&w) != 0; }

}  // namespace

void ProgRedrawText(ProgRunContext *ctx) {
  for (u32 r = 1; r <= kProgTextRows; ++r) DrawRow(ctx, r);
}

void ProgClearText(ProgRunContext *ctx) {
  std::memset(ctx->text, 0, sizeof ctx->text);
  ctx->row = 1;
  ctx->screenChanged = 0;
  if (ctx->textHidden) {
    ctx->textHidden = 0;
    LcdClearVram();
  }
  ProgRedrawText(ctx);
}

u32 ProgOpenRow(ProgRunContext *ctx) {
  if (ctx->row < 1) ctx->row = 1;
  if (ctx->row > kProgTextRows) {
    std::memmove(ctx->text[0], ctx->text[1], (kProgTextRows - 1) * kProgRowBytes);
    std::memset(ctx->text[kProgTextRows - 1], 0, kProgRowBytes);
    ctx->row = kProgTextRows;
    ProgRedrawText(ctx);
  }
  return ctx->row;
}

u32 ProgNextRow(ProgRunContext *ctx) {
  ProgOpenRow(ctx);
  return ctx->row++;
}

void ProgPutText(ProgRunContext *ctx, u32 column, u32 row, const u8 *text, u32 len) {
  if (row < 1 || row > kProgTextRows || column < 1 || column > kColumns) return;
  u16 cells[kColumns];
  DecodeRow(ctx->text[row - 1], cells);
  u16 add[kColumns];
  CellWalk walk{text, len, 0, 0};
  const u32 n = TextCells(&walk, add, kColumns - (column - 1));
  for (u32 i = 0; i < n; ++i) cells[column - 1 + i] = add[i];
  EncodeRow(cells, ctx->text[row - 1]);
  DrawRow(ctx, row);
}

void ProgPrintText(ProgRunContext *ctx, const u8 *text, u32 len) {
  CellWalk walk{text, len, 0, 0};
  do {
    u16 cells[kColumns];
    const u32 n = TextCells(&walk, cells, kColumns);
    for (u32 i = n; i < kColumns; ++i) cells[i] = 0;
    const u32 row = ProgNextRow(ctx);
    EncodeRow(cells, ctx->text[row - 1]);
    DrawRow(ctx, row);
  } while (CellsLeft(walk));
}
