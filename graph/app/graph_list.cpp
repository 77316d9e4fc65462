// The screens of the graph-function list: each line drawn with its prefix,
// marks and text, the list cursor, the formula editor, the delete
// confirmation, the graph-memory pop-up, the table range and the title.
#include "graph/app/graph_list.h"

#include <cstdio>
#include <cstring>

#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "eval/token.h"
#include "memory/token_len.h"
#include "graph/app/graph_fmem.h"
#include "graph/app/graph_funcs.h"
#include "graph/engine/graph_context.h"
#include "graph/memory/gmem_func.h"
#include "graph/memory/gmem_graphmem.h"
#include "graph/memory/gmem_record.h"
#include "graph/table/graph_table.h"
#include "kernel/keyqueue.h"
#include "kernel/task.h"
#include "memory/byte_order.h"
#include "memory/str.h"
#include "number/numtext.h"
#include "number/realop.h"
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

namespace {

// Row 1 holds the title and rows 2-7 are the six list rows.
constexpr i32 kFirstRow = 2;
constexpr i32 kLastRow = 7;
// F-key page id used by the line editor, saved before the editor installs its page and restored
// after.
constexpr i32 kEditMenu = 0;

// An F-key item showing nothing; it fills unused page slots.
constexpr FkeyItem Blank{0, kFkeyBlank, 0};

// A line style's picture: 8 rows of 2 bytes each. The table below ends with style 255 as its
// sentinel.
struct StyleGlyph {
  u8 style;
  u8 rows[16];
};
// Two bytes a row, leftmost dot in the high bit of the first.
const StyleGlyph kStyleGlyphs[] = {
    {2, {0, 0, 0, 0, 0, 0, 0x7F, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {3, {0, 0, 0, 0, 0, 0, 0x7F, 0xF0, 0x7F, 0xF0, 0, 0, 0, 0, 0, 0}},
    {5, {0, 0, 0, 0, 0, 0, 0x6D, 0xB0, 0x6D, 0xB0, 0, 0, 0, 0, 0, 0}},
    {6, {0, 0, 0, 0, 0, 0, 0x7F, 0xF0, 0x55, 0x50, 0x7F, 0xF0, 0, 0, 0, 0}},
    {7, {0, 0, 0, 0, 0, 0, 0x55, 0x50, 0x2A, 0xA0, 0x55, 0x50, 0, 0, 0, 0}},
    {8, {0, 0, 0, 0, 0, 0, 0x55, 0x50, 0, 0, 0, 0, 0, 0, 0, 0}},
    {255, {}},
};

bool AppIs(const char *name) {
  char app[9] = {};
  SysGetAppName(app);
  return std::strcmp(app, name) == 0;
}

// The style column appears only in GRAPH, TABLE and STAT. Elsewhere the formula text runs on to
// column 20.
bool StyleShown() { return AppIs("@GRAPH") || AppIs("@TABLE") || AppIs("@STAT"); }

// The list letter of a type (two-byte character), 0 for an unknown type.
u16 LetterOf(u16 type, i32 part) {
  // All the Y types share one letter. A parametric slot shows the X=c letter on its first line and
  // the Y= letter on its second.
  switch (type) {
    case kGraphFuncY:
    case kGraphFuncYGt:
    case kGraphFuncYLt:
    case kGraphFuncYGe:
    case kGraphFuncYLe:
      return 0xE5B4;
    case kGraphFuncR:
      return 0xE5B2;
    case kGraphFuncXc:
      return 0xE5B3;
    case kGraphFuncParam:
      return part == 0 ? 0xE5B3 : 0xE5B4;
    default:
      return 0;
  }
}

// The relation character of a type, plain or in its selected form.
u16 RelationOf(u16 type, bool selected) {
  u8 plain = '=';
  // Selected relation codes are ORed with 0xE500 to make two-byte characters.
  u8 sel = 184;
  switch (type) {
    case kGraphFuncYLt: plain = '<'; sel = 185; break;
    case kGraphFuncYGt: plain = '>'; sel = 186; break;
    case kGraphFuncYLe: plain = kTokLessEqual; sel = 187; break;
    case kGraphFuncYGe: plain = kTokGreaterEqual; sel = 188; break;
    default: break;
  }
  // Unknown types show '='.
  return selected ? static_cast<u16>(0xE500 | sel) : plain;
}

// Appends a character code to a display text.
void PutCode(char *s, u16 code) {
  size_t n = std::strlen(s);
  // Codes above 0xFF are appended as two bytes, high byte first. s must have room for them and the
  // terminator.
  if (code > 0xFF) s[n++] = static_cast<char>(code >> 8);
  s[n++] = static_cast<char>(code & 0xFF);
  s[n] = 0;
}

// The prefix of a line: letter, "t" for parametric lines, slot number; "?"
// for an unknown type.
void Prefix(i32 n, i32 part, char *out) {
  // Example: parametric slot 12, part 1, gives the Y= letter, "t", then "12". An unknown type
  // gives "?" followed by the number.
  out[0] = 0;
  const u16 type = GraphSlotType(n);
  const u16 letter = LetterOf(type, part);
  if (letter == 0) {
    std::strcpy(out, "?");
  } else {
    PutCode(out, letter);
    if (type == kGraphFuncParam) std::strcat(out, "t");
  }
  char num[4];
  std::snprintf(num, sizeof num, "%d", static_cast<int>(n));
  std::strcat(out, num);
}

// The part of a slot's text a line shows (the whole text when not
// parametric), into out (256 bytes).
// Token text: its length counts a token's zero second byte (0x7F 0x00 is
// Xmin), and out ends with two zero bytes.
void PartText(i32 n, i32 part, char *out) {
  out[0] = out[1] = 0;
  const char *t = GmemFuncDataPtr(n);
  // A missing slot leaves out empty, so the line shows no text.
  if (t == nullptr) return;
  const char *from = t;
  // Capped at 254 bytes so that the text plus its two end bytes fits the 256-byte out.
  u32 len = TokTextLen(t, 254);
  if (GraphSlotType(n) == kGraphFuncParam) {
    const char *second = GraphSkipFuncHead(t);
    const bool sep = second > t && static_cast<u8>(second[-1]) == kGraphFuncSeparator;
    // The second line shows the text past the separator. The first line shows the text up to the
    // separator, or the whole text when there is none.
    if (part == 1) {
      from = second;
      len = TokTextLen(second, 254);
    } else {
      len = static_cast<u32>(sep ? second - t - 1 : second - t);
    }
  }
  std::memcpy(out, from, len);
  out[len] = out[len + 1] = 0;
}

// Prints "[  ]" from column 17, then draws the glyph's dots over it. On the reversed cursor line
// the dots are cleared instead of set.
void DrawStyleMark(i32 row, u8 style, bool reverse) {
  TextLocate(17, row);
  if (reverse) {
    TextPrintRev("[  ]");
  } else {
    TextPrint("[  ]");
  }
  const u8 *g = GraphStyleGlyph(style);
  // Origin is x = 102 and y = 8 * (row - 1), taking text cells as 6 by 8 pixels.
  const i32 x0 = 6 * 17;
  const i32 y0 = 8 * (row - 1);
  for (i32 y = 0; y < 8; ++y) {
    // Each glyph row is read big-endian, and only its 12 highest bits are drawn, leftmost dot
    // first.
    const u32 bits = byteorder::Get16Be(g + 2 * y);
    for (i32 x = 0; x < 12; ++x) {
      if (bits & (0x8000u >> x)) LcdSetPixel(x0 + x, y0 + y, reverse ? 0 : 1);
    }
  }
}

// The column where a line's text starts.
i32 TextColumn(i32 n) { return (GraphSlotType(n) == kGraphFuncParam ? 5 : 4) + (n >= 10 ? 1 : 0); }

void DrawLine(i32 row, i32 n, i32 part, bool cursor) {
  char prefix[16];
  Prefix(n, part, prefix);
  TextLocate(1, row);
  if (cursor) {
    TextPrintRev(prefix);
  } else {
    TextPrint(prefix);
  }
  const u16 type = GraphSlotType(n);
  const u32 len = GraphFuncTextLength(n);
  // The relation shows in its selected form only when the running application has a selection bit
  // and that bit is set in the slot's attribute. An empty slot shows ':'.
  const u8 bit = GraphAppSelectBit();
  char rel[4] = {};
  if (len == 0) {
    rel[0] = ':';
  } else {
    PutCode(rel, RelationOf(type, bit != 0 && (GraphFuncAttr(n) & bit) != 0));
  }
  TextPrint(rel);
  const i32 col = TextColumn(n);
  // Text width is last - col + 1 characters. Example: slot 3 as Y= in GRAPH shows 16 - 4 + 1 = 13
  // characters. shown holds up to 21 two-byte characters.
  const i32 last = StyleShown() ? 16 : 20;
  char text[256];
  PartText(n, part, text);
  char shown[2 * 21 + 1];
  StrExpandTokens(text, shown, last - col + 1);
  TextLocate(col, row);
  if (cursor) {
    TextPrintRev(shown);
  } else {
    TextPrint(shown);
  }
  if (StyleShown()) {
    // The second line of a parametric slot blanks columns 17-20. The style mark sits on the first
    // line only, and an empty slot shows style 2.
    if (part == 1) {
      TextLocate(17, row);
      TextPrint("    ");
    } else {
      DrawStyleMark(row, len != 0 ? GmemReadFuncKind(n) : static_cast<u8>(2), cursor);
    }
  }
  TextLocate(21, row);
  const u8 attr = GraphFuncAttr(n);
  // Column 21 marks a slot only in GRAPH with Dual Screen item 0 and the right-hand bit set. The
  // graph bit chooses which of the two characters is shown.
  if (AppIs("@GRAPH") && SetupGetItem(kSetupDualScreen) == 0 && (attr & kGraphSelRight)) {
    char mark[3] = {static_cast<char>(0xE5), static_cast<char>((attr & kGraphSelGraph) ? 0xB5 : 0xB6), 0};
    TextPrint(mark);
  } else {
    TextPrint(" ");
  }
}

// Steps (n, part) one line on; false past slot 20.
bool NextLine(i32 *n, i32 *part) {
  // The second line of a parametric slot comes before the next slot. At the last line of slot 20
  // this returns false and leaves *n and *part unchanged.
  if (*part + 1 < GraphSlotLines(*n)) {
    ++*part;
    return true;
  }
  if (*n >= kGmemFuncSlots) return false;
  ++*n;
  *part = 0;
  return true;
}

void UsePage(i32 id, const FkeyItem *page) {
  FkeySetPage(id, page);
  // The page is pushed as a new F-key level, and the drawn-row memory is cleared so the next
  // FkeyDrawRow draws the new page.
  FkeyPushLevel(static_cast<u32>(id));
  KeyForgetDrawnRow();
}

}  // namespace

void GraphDrawStyleMark(i32 row, u8 style, bool reverse) { DrawStyleMark(row, style, reverse); }

i32 GraphSlotLines(i32 n) { return GraphSlotType(n) == kGraphFuncParam ? 2 : 1; }

const u8 *GraphStyleGlyph(u8 style) {
  for (const StyleGlyph &g : kStyleGlyphs) {
    // Style 255 ends the search, so an unknown style falls back to the first entry's glyph (style
    // 2).
    if (g.style == 255) break;
    if (g.style == style) return g.rows;
  }
  return kStyleGlyphs[0].rows;
}

void GraphListCursorHome(GraphListCursor *c) {
  *c = GraphListCursor{1, 0, 1, 0};
  FkeyBackToLevelRoot();
}

void GraphDrawFuncList(const char *title, const GraphListCursor *c) {
  TextLocate(1, 1);
  TextPrintField(title, 21);
  i32 n = c->top;
  i32 part = c->topPart;
  i32 row = kFirstRow;
  // Draws while lines and rows remain, and the rows past slot 20's last line are blanked below.
  // Example: top at slot 18 with single-line slots draws rows 2-4 and blanks rows 5-7.
  for (bool more = n <= kGmemFuncSlots; more && row <= kLastRow; ++row) {
    DrawLine(row, n, part, n == c->slot && part == c->part);
    more = NextLine(&n, &part);
  }
  for (; row <= kLastRow; ++row) {
    TextLocate(1, row);
    TextPrintField("", 21);
  }
}

i32 GraphCursorRow(const GraphListCursor *c) {
  i32 n = c->top;
  i32 part = c->topPart;
  i32 row = kFirstRow;
  while ((n != c->slot || part != c->part) && NextLine(&n, &part)) ++row;
  return row;
}

void GraphFuncListKeys(GraphListCursor *c, u32 key) {
  // The row is taken before the cursor moves; it decides whether the window scrolls.
  const i32 row = GraphCursorRow(c);
  if (key == kKeyUp) {
    // UP goes from a second line to the first line of the same slot, otherwise to the last line of
    // the previous slot. From slot 1's first line nothing moves.
    if (c->part == 1) {
      c->part = 0;
    } else if (c->slot > 1) {
      --c->slot;
      c->part = GraphSlotLines(c->slot) - 1;
    } else {
      HostClearKeyQueue();
      return;
    }
    // When the cursor was on row 2, the moved cursor line becomes the top line.
    if (row == kFirstRow) {
      c->top = c->slot;
      c->topPart = c->part;
    }
  } else if (key == kKeyDown) {
    if (!NextLine(&c->slot, &c->part)) {
      HostClearKeyQueue();
      return;
    }
    // When DOWN leaves row 7, the top steps one line on. If the top cannot step, its part is reset
    // to 0.
    if (row >= kLastRow && !NextLine(&c->top, &c->topPart)) c->topPart = 0;
  }
  // Pending keys are discarded after every UP or DOWN.
  HostClearKeyQueue();
}

i32 GraphEditFuncLine(u32 key, u32 typed, const char *title, GraphListCursor *c) {
  const i32 r = GraphFuncLineEditor(key, typed, title, c);
  // Only a successful store (0) moves the cursor down, so successive entries fill successive
  // lines.
  if (r == 0) GraphFuncListKeys(c, kKeyDown);
  return r;
}

i32 GraphFuncLineEditor(u32 key, u32 typed, const char *title, GraphListCursor *c) {
  (void)title;
  // A first typed character of 13 or 14 is refused with -6 before any menu state is changed.
  if (typed && (key == 13 || key == 14)) return -6;
  const u16 savedMask = KeyGetMenuMask();
  KeySetMenuMask(96);
  const FkeyItem *savedPages[1];
  FkeySavePages(kEditMenu, kEditMenu, savedPages);
  // Static, so its address stays valid while the page is installed.
  static FkeyItem page[6];
  const FkeyItem all[5] = {{kIconY, kFkeyInput, kTokGraphY},
                           {kIconR, kFkeyInput, kTokGraphR},
                           {kIconXt, kFkeyInput, kTokGraphXt},
                           {kIconYt, kFkeyInput, kTokGraphYt},
                           {kIconXGraph, kFkeyInput, kTokGraphX}};
  // GRAPH and TABLE get all five input keys, DYNA the first four (no X=), and every other
  // application only Y.
  const i32 shown = AppIs("@GRAPH") || AppIs("@TABLE") ? 5 : AppIs("@DYNA") ? 4 : 1;
  for (i32 k = 0; k < 6; ++k) page[k] = k < shown ? all[k] : Blank;
  UsePage(kEditMenu, page);

  const i32 n = c->slot;
  const u16 type = GraphSlotType(n);
  // The room of the line: a parametric half shares 255 bytes with the other.
  u32 size = kGraphFuncTextRoom;
  const char *stored = GmemFuncDataPtr(n);
  if (stored == nullptr) stored = "";
  if (type == kGraphFuncParam) {
    const char *second = GraphSkipFuncHead(stored);
    const bool sep = second > stored && static_cast<u8>(second[-1]) == kGraphFuncSeparator;
    u32 other = 1;
    // other is the bytes the other half and the separator take. Example: stored "AB<sep>CDE" gives
    // size 255 - 4 = 251 for the first half and 255 - 3 = 252 for the second. An empty stored text
    // takes one byte more.
    if (sep) other = c->part == 0 ? 1 + TokTextLen(second) : static_cast<u32>(second - stored);
    size = kGraphFuncTextRoom - other;
    if (*stored == 0) --size;
  }
  u8 buf[kGraphFuncTextRoom + 2] = {};
  u32 start = 0, cursor = 0;
  // RIGHT loads the line's stored part, clipped to size; buf is zero-filled, so the copy stays
  // terminated. Any other opening key starts with an empty line.
  if (!typed && key == kKeyRight) {
    char part[256];
    PartText(n, c->part, part);
    const u32 len = TokTextLen(part);
    std::memcpy(buf, part, len < size ? len : size);
  }
  const i32 row = GraphCursorRow(c);
  const i32 col = TextColumn(n);
  char prefix[16];
  Prefix(n, c->part, prefix);
  TextLocate(1, row);
  TextPrintField(prefix, 21);
  TextLocate(col - 1, row);
  char rel[4] = {};
  // The relation is drawn plain in the editor, even for a selected slot.
  PutCode(rel, GraphFuncTextLength(n) == 0 ? ':' : RelationOf(type, false));
  TextPrint(rel);

  // The variable follows the slot's type, not the Func Type: T for parametric, theta for r=, X
  // otherwise.
  auto typeVar = [&]() -> u32 { return type == kGraphFuncParam ? 'T' : type == kGraphFuncR ? kTokTheta : 'X'; };
  i32 result = 0;
  bool pendingChar = typed != 0;
  bool pendingKey = false;
  u32 k = key;
  // An opening X,theta,T key is inserted as the slot's variable on the first pass.
  if (typed == 0 && key == kKeyXThetaT) {
    pendingChar = true;
    k = typeVar();
  }
  for (;;) {
    start = EditRedrawLine(buf, start, cursor, col, row);
    if (!pendingChar && !pendingKey) {
      // A nonzero KeyGetKey means a character. Otherwise k is a key. A character or key handed
      // back by EditMoveCursor is handled on the next pass without reading again.
      pendingChar = KeyGetKey(&k) != 0;
      pendingKey = !pendingChar;
    }
    if (pendingChar) {
      pendingChar = false;
      // Characters 13 and 14 are ignored inside the editor, as they are refused as the opening
      // character.
      if (k != 13 && k != 14) cursor = EditPutChar(buf, size, cursor, k);
      continue;
    }
    pendingKey = false;
    if (k == kKeyXThetaT) {
      cursor = EditPutChar(buf, size, cursor, typeVar());
      continue;
    }
    if (k == kKeyExit) {
      result = -2;
      break;
    }
    if (k == kKeyQuit) {
      result = -1;
      break;
    }
    if (k == kKeyExe) {
      // EXE on an empty line does nothing, so an empty line is never stored.
      if (buf[0] == 0) continue;
      if (GraphStoreFuncText(n, c->part, reinterpret_cast<const char *>(buf)) == 0) {
        result = 0;
        break;
      }
      // A failed store shows the memory error and stays in the editor with the text kept.
      ErrBox(kErrMemory);
      continue;
    }
    if (k == kKeyFmemSto || k == kKeyFmemRcl || k == kKeyFmemSee) {
      const i32 mode = k == kKeyFmemSto ? kGraphFmemStore : k == kKeyFmemRcl ? kGraphFmemRecall : kGraphFmemList;
      // The pop-up edits buf and cursor directly, within the same size limit. Its result is
      // ignored.
      GraphFmemPopup(mode, buf, &cursor, size);
      continue;
    }
    if (k == kKeyAc || k == kKeyLeft || k == kKeyRight || k == kKeyDel || k == kKeyPaste || k == kKeyClipLeft ||
        k == kKeyClipRight) {
      // The edit keys go to EditMoveCursor. Every other key falls through and is ignored.
      const i32 r = EditMoveCursor(buf, size, &start, &cursor, &k, col, row);
      if (r == kEditHandBackChar) pendingChar = true;
      if (r == kEditHandBackKey) pendingKey = true;
      continue;
    }
  }
  // State is undone in reverse: F-key level, the saved page, the menu mask, then the drawn row and
  // the text cursor.
  FkeyPopLevel();
  FkeyRestorePages(kEditMenu, kEditMenu, savedPages);
  KeySetMenuMask(savedMask);
  KeyForgetDrawnRow();
  TextCursorOff();
  return result;
}

i32 GraphDeleteFuncConfirm(i32 n) {
  PopupOpenFramed(4);
  const i32 row = PopupFirstRow(4);
  TextPrintMessagePlain(kMsgDeleteFormula, 3, row);
  TextPrintMessagePlain(kMsgDeleteFormulaLine2, 3, row + 1);
  TextPrintMessagePlain(kMsgYesF1, 3, row + 2);
  TextPrintMessagePlain(kMsgNoF6, 3, row + 3);
  i32 result = 0;
  for (;;) {
    u32 key = 0;
    // Characters are ignored. F1 deletes the slot; EXIT or F6 cancels with -2; SHIFT+EXIT gives
    // -1.
    if (KeyGetKey(&key) != 0) continue;
    if (key == kKeyF1) {
      GmemDeleteFunc(n);
      result = 0;
      break;
    }
    if (key == kKeyExit || key == kKeyF6) {
      result = -2;
      break;
    }
    if (key == kKeyQuit) {
      result = -1;
      break;
    }
  }
  PopupCloseKind5();
  return result;
}

i32 GraphMemPopup(i32 recall) {
  PopupOpenFramed(4);
  const i32 row = PopupFirstRow(4);
  TextPrintMessagePlain(recall ? kMsgRecallFrom : kMsgStoreIn, 3, row);
  TextPrintMessagePlain(kMsgGraphMemory, 3, row + 1);
  TextPrintMessagePlain(kMsgGraphMemoryLine2, 3, row + 2);
  TextLocate(3, row + 3);
  TextPrint(" G-Mem[1~20]:    ");
  i32 n = 0;
  // Accepts 1..20 at column 17. Only a result of 0 stores or recalls, and a failure there shows
  // the memory error while r is still returned.
  const i32 r = TextInputNumber(&n, 17, row + 3, 1, 20);
  PopupCloseKind5();
  if (r == 0) {
    const u32 e = recall ? GmemRecallGraphMem(n) : GmemStoreGraphMem(n);
    if (e != 0) ErrBox(kErrMemory);
  }
  return r;
}

namespace {

// ":" and the name of the current Func Type after a title (nothing after
// the colon for an unknown type).
void GraphTitleAppendType(char *buf) {
  // Indexed by Func Type 0..7 in the same order as GraphTypeOfFuncType. A value of 8 or more adds
  // only the colon.
  static const char *const kNames[8] = {"Y=", "r=", "Param", "X=c", "Y>", "Y<", "Y\x12", "Y\x10"};
  const u8 t = SetupGetItem(kSetupFuncType);
  std::strcat(buf, ":");
  if (t < 8) std::strcat(buf, kNames[t]);
}

}  // namespace

void TableScreenTitle(char *buf) {
  i32 id = kMsgGraphFuncTitle;
  if (AppIs("@TABLE")) {
    // TABLE picks its title from its dual-table item. Other applications use Dual Screen, and an
    // unknown value falls back to the function-list title.
    id = SetupGetItem(kSetupTableDual) != 0 ? kMsgTableFunc : kMsgTableGraph;
  } else {
    switch (SetupGetItem(kSetupDualScreen)) {
      case 0: id = kMsgGraphGraph; break;
      case 1: id = kMsgGraphToTable; break;
      case 2: id = kMsgTableGraph; break;
      default: id = kMsgGraphFuncTitle; break;
    }
  }
  MsgTextPlain(id, buf, 24);
  GraphTitleAppendType(buf);
}

namespace {

const char *const kRangeLabels[3] = {" Start:", " End  :", " Step :"};

BcdReal *RangeField(TableRange *r, i32 line) { return line == 1 ? &r->start : line == 2 ? &r->end : &r->step; }

void TableRangeDraw(TableRange *r, i32 line) {
  for (i32 l = 1; l <= 3; ++l) {
    char text[40];
    std::strcpy(text, kRangeLabels[l - 1]);
    Value v{};
    v.re = *RangeField(r, l);
    char cell[24];
    NumFormatCell10(&v, cell);
    // Bounded by the 40 bytes of text.
    std::strncat(text, cell, sizeof text - std::strlen(text) - 1);
    TextLocate(1, l + 3);
    if (l == line) {
      TextPrintFieldRev(text, 21);
    } else {
      TextPrintField(text, 21);
    }
  }
  TextLocate(1, 7);
  TextPrintField("", 21);
}

}  // namespace

i32 TableSettingScreen() {
  const u16 savedMask = KeyGetMenuMask();
  // Mask 231 and a blank F-key page are set. Every exit, including a failed range read (result 0
  // after the error box), restores them.
  KeySetMenuMask(231);
  const FkeyItem *savedPages[1];
  FkeySavePages(0, 0, savedPages);
  static const FkeyItem kBlankPage[6] = {Blank, Blank, Blank, Blank, Blank, Blank};
  UsePage(0, kBlankPage);
  i32 result = 0;
  TableRange r;
  if (TableReadRange(&r) != 0) {
    ErrBox(kErrMemory);
  } else {
    LcdClearVram();
    TextPrintMessagePlain(kMsgTableSetting, 1, 1);
    TextLocate(1, 2);
    const u8 t = SetupGetItem(kSetupFuncType);
    // The variable letter is shown for Func Types 0..2 only.
    TextPrintField(t == 0 ? "X" : t == 1 ? "\xCE" : t == 2 ? "T" : "", 21);
    i32 line = 1;
    for (;;) {
      FkeyDrawRow();
      TableRangeDraw(&r, line);
      u32 key = 0;
      const bool isChar = KeyGetKey(&key) != 0;
      u32 typed = 0;
      if (isChar) {
        typed = 1;
      } else if (GraphXthetaTKey(&key)) {
        typed = 1;
      } else if (key == kKeyUp) {
        if (line > 1) --line;
        continue;
      } else if (key == kKeyDown) {
        if (line < 3) ++line;
        continue;
      } else if (key == kKeyExit || key == kKeyExe || key == kKeyQuit) {
        result = key == kKeyExit ? -2 : key == kKeyExe ? 0 : -1;
        break;
      } else if (key != kKeyRight) {
        continue;
      }
      BcdReal v = *RangeField(&r, line);
      // -1 ends the screen. Any other nonzero result keeps the old value.
      const i32 e = EditReadNumber(typed, &key, line + 3, &v, kRangeLabels[line - 1]);
      if (e == -1) {
        result = -1;
        break;
      }
      if (e != 0) continue;
      // A fraction is converted to decimal before it is stored.
      RealFracToDecimal(&v, &v);
      *RangeField(&r, line) = v;
      // A failed write shows the memory error, but the new value stays in r for the rest of the
      // screen.
      if (TableWriteRange(&r) != 0) {
        ErrBox(kErrMemory);
      } else {
        // The table made from the range before is not this range's: it is
        // made again (or its error shown) when the table is next shown, in
        // every screen layout.
        GmemForgetGraphTable();
      }
      // After a value is entered the cursor moves to the next line, stopping at Step.
      if (line < 3) ++line;
    }
  }
  FkeyPopLevel();
  FkeyRestorePages(0, 0, savedPages);
  KeySetMenuMask(savedMask);
  KeyForgetDrawnRow();
  TextCursorOff();
  return result;
}

void GraphFuncPartText(i32 n, i32 part, char *out) { PartText(n, part, out); }

u32 GraphPickFunc(const char *title, GraphListCursor *c, const char *setupFolder) {
  // No menu group opens over the list: its keys would reach nothing here.
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(231);
  LcdClearVram();
  u32 key = 0;
  for (;;) {
    GraphDrawFuncList(title, c);
    FkeyDrawRow();
    // Characters are ignored. Only UP, DOWN, EXE, EXIT, SHIFT+EXIT and SET UP (when setupFolder is
    // given) act.
    if (KeyGetKey(&key) != 0) continue;
    if (key == kKeyUp || key == kKeyDown) {
      GraphFuncListKeys(c, key);
    } else if (key == kKeyExe || key == kKeyExit || key == kKeyQuit) {
      break;
    } else if (key == kKeySetup && setupFolder != nullptr) {
      u32 changed = 0;
      SetupScreen(setupFolder, &changed);
      // The screen is cleared after SET UP so the next pass redraws the whole list.
      LcdClearVram();
    }
  }
  KeySetMenuMask(mask);
  return key;
}
