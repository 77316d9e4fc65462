// Result screens of the statistics commands: the result list (name, equals
// sign, value), the ANOVA table and the list of a list-mode distribution.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "apps/calc/mat_edit.h"
#include "apps/stat/stat_anova.h"
#include "apps/stat/stat_calc.h"
#include "apps/stat/stat_cmd.h"
#include "data/fkey_icon_codes.h"
#include "graph/engine/graph_context.h"
#include "graph/memory/gmem_func.h"
#include "graph/screen/vwin_screen.h"
#include "memory/item_array.h"
#include "number/numparse.h"
#include "number/numtext.h"
#include "number/real_value.h"
#include "ui/errbox.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/text.h"
#include "memory/token_len.h"

using namespace realvalue;

namespace {

#define MU "\xE6\x4B"
#define SIGMA "\xE6\x51"
#define XBAR "\xC2"
#define PHAT "\x7F\xC7"
#define SUBN "\xE5\xDE"
#define SUBM1 "\xE5\xDA"

// Pairs a result id, as stored in StatResultBlock::id, with the label text printed before its
// value; labels are in the calculator's character codes.
struct Name {
  u32 id;
  const char *label;
};
// Searched in order by Label, so each id appears once; an id missing from the table gets an empty
// label.
const Name StatResultName[] = {
    {1, MU},           {2, MU "1"},          {3, "Prop"},         {4, "z"},         {5, "p"},
    {6, XBAR},         {7, XBAR "1"},        {8, XBAR "2"},       {9, "x" SIGMA SUBN SUBM1},
    {10, "x1" SIGMA SUBN SUBM1},             {11, "x2" SIGMA SUBN SUBM1},           {12, "n"},
    {13, "n1"},        {14, "n2"},           {15, PHAT},          {16, PHAT "1"},   {17, PHAT "2"},
    {18, "x"},         {19, "Left"},         {20, "Right"},       {21, "df"},       {22, SIGMA "1"},
    {23, "F"},         {24, "\xE6\x56\xE5\xC2"},                  {25, "\xE6\x41"}, {26, "t"},
    {27, "a"},         {28, "b"},            {29, "s"},           {30, "r"},        {31, "r\xE5\xC2"},
    {32, "p1"},        {33, "z:Low"},        {34, "z:Up"},        {35, "t:Low"},    {36, "t:Up"},
    {37, "xp" SIGMA SUBN SUBM1},             {38, "x:Low"},       {39, "x:Up"},
};

// Linear search of StatResultName; an unknown id returns an empty string, so its row shows only
// the padding, the equals sign and the value.
const char *Label(u32 id) {
  for (const Name &n : StatResultName)
    if (n.id == id) return n.label;
  return "";
}

// Display columns of a text in the calculator's codes (two-byte characters
// count once).
u32 Columns(const char *s) {
  u32 n = 0;
  // TokCharLenAt gives the byte length of the character at p, so the loop steps over whole
  // characters. ResultRowText uses the count to pad labels to five columns: "Prop" counts 4 and
  // gets one space.
  for (const u8 *p = reinterpret_cast<const u8 *>(s); *p; p += TokCharLenAt(p)) ++n;
  return n;
}

// Function-key page index that the result screens replace and later restore; only this one page is
// saved.
constexpr i32 kMenu = 0;
// Key menu mask used while a result screen is open; MenuEnter installs it and MenuLeave puts the
// caller's mask back.
constexpr u16 kScreenMask = 7;
constexpr FkeyItem kBlank{0, kFkeyBlank, 0};
// A soft key that hands the given code to KeyGetKey; ResultKeys acts on codes 1 and 2, the keys
// StatResultScreen places.
constexpr FkeyItem Code(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }
// Empty menu for the ANOVA table and the list screen, which have no soft keys.
constexpr FkeyItem kBlankPage[6] = {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank};

// Menu state of a result screen, restored on the way out.
struct MenuState {
  u16 mask;
  // FkeySavePages(kMenu, kMenu, ...) fills exactly this one entry.
  const FkeyItem *saved[1];
};

// Saves the mask and the page before replacing them, then pushes a level for the new page. Every
// call must be matched by MenuLeave on the same MenuState, as the three public screens do, or the
// caller's level, page and mask stay replaced.
void MenuEnter(MenuState *m, const FkeyItem page[6]) {
  m->mask = KeyGetMenuMask();
  KeySetMenuMask(kScreenMask);
  FkeySavePages(kMenu, kMenu, m->saved);
  FkeySetPage(kMenu, page);
  FkeyPushLevel(kMenu);
  KeyForgetDrawnRow();
}

// Undoes MenuEnter in reverse order: it pops the pushed level first, then restores the page and
// finally the mask.
void MenuLeave(MenuState *m) {
  FkeyPopLevel();
  FkeyRestorePages(kMenu, kMenu, m->saved);
  KeyForgetDrawnRow();
  KeySetMenuMask(m->mask);
}

// Rounds the value for display into the real part of a zeroed Value, then formats it; callers pass
// a 40-byte buffer.
void ValueText(const BcdReal &r, char *out) {
  Value v{};
  StatRoundForDisplay(&r, &v.re);
  NumFormatCell10(&v, out);
}

// 0 gives the first code string, 1 gives "<" and any other value ">"; ResultRowText clamps the
// condition to -1..1 beforehand, so -1 also shows ">".
const char *Sign(i32 cond) { return cond == 0 ? "\x11" : cond == 1 ? "<" : ">"; }

// row is a zero-based index into b->id and b->value; indent spaces come before the label, and
// every write to out goes through snprintf with the caller's size.
void ResultRowText(const StatResultBlock *b, u32 row, u32 indent, char *out, u32 size) {
  const u32 id = b->id[row];
  i32 cond = b->cond;
  // An out-of-range condition is shown as 0.
  if (cond < -1 || cond > 1) cond = 0;
  char pad[24] = "";
  // At most 20 spaces, so the 24-byte pad keeps its terminator.
  for (u32 i = 0; i < indent && i < 20; ++i) pad[i] = ' ';
  // The beta row has no value: it shows two relations against 0, both with the same sign.
  if (id == kStatResBeta) {
    std::snprintf(out, size, "%s\xE6\x41%s0 & \xE6\x50%s0", pad, Sign(cond), Sign(cond));
    return;
  }
  char head[48];
  std::snprintf(head, sizeof head, "%s%s", pad, Label(id));
  // Pads the label to five display columns so the values line up: with no indent, "n" gets four
  // spaces and the row reads "n    =" followed by the value.
  for (u32 c = Columns(head); c < 5; ++c) std::strcat(head, " ");
  char v[40];
  // The Mu and Prop rows show the hypothesis (sign, then the tested value). Mu1, Sigma1 and P1
  // show the relation between two samples with no value. Every other id shows label=value.
  switch (id) {
    case kStatResMu:
    case kStatResProp:
      ValueText(b->value[row], v);
      std::snprintf(out, size, "%s%s%s", head, Sign(cond), v);
      return;
    case kStatResMu1: std::snprintf(out, size, "%s%s" MU "2", head, Sign(cond)); return;
    case kStatResSigma1: std::snprintf(out, size, "%s%s" SIGMA "2", head, Sign(cond)); return;
    case kStatResP1: std::snprintf(out, size, "%s%sp2", head, Sign(cond)); return;
    default:
      ValueText(b->value[row], v);
      std::snprintf(out, size, "%s=%s", head, v);
  }
}

// The View Window and SET UP from a result screen: 3 when the caller should
// go back to the parameters.
bool SideScreen(u32 key) {
  // True when VwinScreen returns 0.
  if (key == kKeyVWindow) return VwinScreen(0) == 0;
  if (key == kKeySetup) {
    u32 changed = 0;
    // SetupScreen reports through changed; a nonzero value makes this return true.
    SetupScreen("@STAT", &changed);
    return changed != 0;
  }
  return false;
}

// What a key leaves the ANOVA table or a list of results with: 3 EXIT, AC
// or a changed side screen (back to the parameters), 4 EXE, 2 SHIFT+EXIT;
// 0 for a key that stays.
u32 LeaveKey(u32 key) {
  switch (key) {
    case kKeyExit:
    case kKeyAc: return 3;
    case kKeyExe: return 4;
    case kKeyQuit: return 2;
    default: return SideScreen(key) ? 3 : 0;
  }
}

}  // namespace

namespace {

u32 ResultKeys(const StatResultBlock *b, u32 indent, StatAp *ap) {
  u32 first = 1;
  for (;;) {
    LcdClearVram();
    StatShowTitle(static_cast<u32>(ap->command));
    for (u32 r = 0; r < 6; ++r) {
      const u32 row = first + r;
      char text[128] = "";
      if (row <= b->count) ResultRowText(b, row - 1, indent, text, sizeof text);
      TextLocate(1, static_cast<i32>(r + 2));
      TextPrintField(text, 20);
      const char *arrow = " ";
      // Up arrow when results lie above the window, down arrow when they lie below. With 8
      // results, first 1 shows the down arrow (1+6<=8), and first 3 shows only the up arrow.
      if (r == 0 && first > 1) arrow = kTextArrowUp;
      if (r == 5 && first + 6 <= b->count) arrow = kTextArrowDown;
      TextLocate(21, static_cast<i32>(r + 2));
      TextPutChar(arrow);
    }
    FkeyDrawRow();
    u32 key = 0;
    // A nonzero KeyGetKey result is not handled as a command; the screen is just redrawn.
    if (KeyGetKey(&key)) continue;
    switch (key) {
      // first stops once the last result reaches the bottom row: 8 results allow first up to 3.
      case kKeyDown: if (first + 5 < b->count) ++first; break;
      case kKeyUp: if (first > 1) --first; break;
      case kKeyExe:
      case kKeyAc: return 4;
      case kKeyExit: return 3;
      case kKeyQuit: return 2;
      // Passes results 5 and 6 as a and b of bX+a. Only a chooser result of -1 leaves the screen,
      // and it leaves with 2.
      case 1:
        if (ap->command == kStatCmdLinRegTTest && b->count >= 6 &&
            StatTestCopyRegToGraphFunc(&b->value[4], &b->value[5]) == -1)
          return 2;
        break;
      case 2:
        // Only the chi-square test has this key; after MatEditMain the screen redraws.
        if (ap->command == kStatCmdChiSquareTest) MatEditMain();
        break;
      default:
        if (SideScreen(key)) return 3;
        break;
    }
  }
}

}  // namespace

u32 StatResultScreen(const StatResultBlock *b, u32 indent, StatAp *ap) {
  // Each result is handed to StatKeepResultParams with its id before the screen is shown.
  for (u32 i = 0; i < b->count; ++i) StatKeepResultParams(&b->value[i], ap, b->id[i]);
  FkeyItem page[6] = {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank};
  if (ap->command == kStatCmdChiSquareTest) page[0] = Code(kIconMATEditor, 2);
  if (ap->command == kStatCmdLinRegTTest) page[0] = Code(kIconCOPY, 1);
  MenuState m;
  MenuEnter(&m, page);
  const u32 r = ResultKeys(b, indent, ap);
  MenuLeave(&m);
  return r;
}

i32 StatTestCopyRegToGraphFunc(const BcdReal *a, const BcdReal *b) {
  // The function b X + a into the graph function chosen from the list.
  i32 slot = 0;
  // A nonzero chooser result is returned unchanged, and nothing is written.
  if (const i32 r = StatChooseFuncSlot(&slot)) return r;
  // Token text of b and a; the formatted line joins them around X and the separator code, within
  // 64 bytes.
  u8 tb[22], ta[22];
  NumRealToTokens(b, tb);
  NumRealToTokens(a, ta);
  char text[64];
  std::snprintf(text, sizeof text, "%sX\x89%s", reinterpret_cast<char *>(tb), reinterpret_cast<char *>(ta));
  // Item header: the Y function type as two bytes, low byte first, then the selection code and 2.
  const u8 head[4] = {kGraphFuncY & 0xFF, kGraphFuncY >> 8, kGraphSelGraph, 2};
  // A write error is shown here, but the result is still -2, the same as on success.
  if (u32 e = GmemWriteFuncItem(slot, head, text)) ErrBox(ErrCodeOf(e));
  // ResultKeys leaves only on -1, so after a copy the result screen stays open.
  return -2;
}

namespace {

// One ANOVA row's five cells (df, SS, MS, F, p); the error row has three.
const BcdReal *Cell(const StatAnovaRow &r, u32 c) {
  // c is 1-based, 1..5. AnovaKeys never asks for more than 5, since the view starts at column 1 or
  // 2 and shows four columns.
  const BcdReal *cells[5] = {&r.df, &r.ss, &r.ms, &r.f, &r.p};
  return cells[c - 1];
}


// r and c are the 1-based cursor row and column, and v is the first of the four columns shown (1
// or 2). The last row is ERR, which has only columns 1..3.
u32 AnovaKeys(u32 howMany, const StatAnova1Rec *one, const StatAnova2Rec *two) {
  const StatAnovaRow *rows[4];
  const char *names[4];
  u32 count = 0;
  if (howMany == 1) {
    rows[0] = &one->a, names[0] = "A  ";
    rows[1] = &one->err, names[1] = "ERR";
    count = 2;
  } else {
    rows[count] = &two->a, names[count++] = "A  ";
    rows[count] = &two->b, names[count++] = "B  ";
    // A nonzero single leaves out the AB row, giving three rows instead of four.
    if (two->single == 0) rows[count] = &two->ab, names[count++] = "AB ";
    rows[count] = &two->err, names[count++] = "ERR";
  }
  u32 r = 1, c = 1, v = 1;
  const u32 last = count;
  for (;;) {
    LcdClearVram();
    StatShowTitle(kStatCmdAnova);
    LcdDrawLine(0, 16, 124, 16);
    // The vertical rules reach the bottom of the last row: with 4 rows they end at y 47.
    for (i32 x : {12, 40, 68, 96, 124}) LcdDrawLine(x, 8, x, static_cast<i32>(count * 8 + 15));
    static const char *const kHeadAtDf[4] = {"  df  ", "  ss  ", " ms  ", "  F \xE6\x91"};
    static const char *const kHeadAtSs[4] = {"\xE6\x90ss  ", " ms  ", "  F   ", "  P   "};
    // View 1 shows df..F and view 2 shows SS..P; each header starts at x 14 + 28k.
    for (u32 k = 0; k < 4; ++k)
      TextPrintMini(static_cast<i32>(14 + 28 * k), 9, v == 1 ? kHeadAtDf[k] : kHeadAtSs[k], 16);
    for (u32 i = 0; i < count; ++i) {
      const i32 y = static_cast<i32>(17 + 8 * i);
      TextPrintMini(0, y, names[i], 16);
      for (u32 k = 0; k < 4; ++k) {
        const u32 col = v + k;
        // Skips the cells the ERR row does not have.
        if (i + 1 == last && col > 3) continue;
        Value val{};
        val.re = *Cell(*rows[i], col);
        char text[24];
        NumFormatCell6(&val, text);
        if (strcasecmp(text, "error") == 0) std::snprintf(text, sizeof text, " ERROR");
        // Style 18 marks the cursor cell and 16 the rest; strcasecmp above matches "error" in any
        // case.
        TextPrintMini(static_cast<i32>(14 + 28 * k), y, text, i + 1 == r && col == c ? 18 : 16);
      }
    }
    Value full{};
    full.re = *Cell(*rows[r - 1], c);
    char text[40];
    NumToText(&full, text);
    TextLocate(1, 7);
    TextPrintField(text, 21);
    u32 key = 0;
    if (KeyGetKey(&key)) continue;
    const u32 maxCol = r == last ? 3 : 5;
    switch (key) {
      // Up from row 1 wraps to ERR, or to the row above it when the cursor is in column 4 or 5,
      // which ERR lacks.
      case kKeyUp:
        if (r >= 2) --r;
        else r = c < 4 ? last : last - 1;
        break;
      // Down wraps to row 1 from ERR, and also from the row above ERR when the column is 4 or 5.
      case kKeyDown:
        if (r == last || (c >= 4 && r == last - 1)) r = 1;
        else ++r;
        break;
      // Left first moves within the view, then scrolls view 2 back to 1, then goes to column 5 of
      // the previous row. From row 1, column 1 it wraps to ERR column 3.
      case kKeyLeft:
        if (c > v) --c;
        else if (v == 2) --v, --c;
        else if (r > 1) --r, c = 5, v = 2;
        else r = last, c = 3, v = 1;
        break;
      // Right wraps from ERR column 3 to the start. Otherwise it moves within the view, scrolls to
      // view 2 for column 5, then goes to column 1 of the next row. E.g. r1 c4 v1 becomes c5 v2,
      // and the next Right gives r2 c1 v1.
      case kKeyRight:
        if (r == last && c == 3) r = 1, c = 1, v = 1;
        else if (c < v + 3 && c < maxCol) ++c;
        else if (v == 1 && c < maxCol) ++v, ++c;
        else if (r < last) ++r, c = 1, v = 1;
        break;
      default:
        if (const u32 code = LeaveKey(key)) return code;
        break;
    }
  }
}

u32 WorkListKeys(u32 code) {
  // n entries of item list (0, 0); sel is the 1-based selected entry and top the first of the five
  // rows shown.
  const u32 n = ItemListSize(0, 0);
  u32 sel = 1, top = 1;
  for (;;) {
    LcdClearVram();
    StatShowTitle(code);
    for (u32 i = 0; i < 5; ++i) {
      const u32 e = top + i;
      if (e > n) break;
      Value v{};
      ItemListGet(0, 0, e, &v);
      char num[8], cell[24];
      std::snprintf(num, sizeof num, "%u", static_cast<unsigned>(e));
      NumFormatCell6(&v, cell);
      const i32 y = static_cast<i32>(10 + 8 * i);
      TextPrintMini(4, y, num, 16);
      TextPrintMini(24, y, cell, e == sel ? 18 : 16);
    }
    if (n > 0) {
      Value v{};
      ItemListGet(0, 0, sel, &v);
      char text[40];
      NumToText(&v, text);
      TextLocate(1, 7);
      TextPrintField(text, 21);
    }
    u32 key = 0;
    if (KeyGetKey(&key)) continue;
    switch (key) {
      case kKeyUp:
      // Up and Left wrap from the first entry to the last; Down and Right wrap from the last to
      // the first.
      case kKeyLeft: sel = sel > 1 ? sel - 1 : n; break;
      case kKeyDown:
      case kKeyRight: sel = sel < n ? sel + 1 : 1; break;
      default:
        if (const u32 code = LeaveKey(key)) return code;
        break;
    }
    // Keeps sel inside the window: with 7 entries, wrapping up from 1 to 7 sets top to 3, showing
    // entries 3..7.
    if (sel < top) top = sel;
    if (sel >= top + 5) top = sel - 4;
  }
}

}  // namespace

u32 StatAnovaScreen(u32 howMany, const StatAnova1Rec *one, const StatAnova2Rec *two) {
  MenuState m;
  MenuEnter(&m, kBlankPage);
  const u32 r = AnovaKeys(howMany, one, two);
  MenuLeave(&m);
  return r;
}

u32 StatWorkListScreen(u32 code) {
  MenuState m;
  MenuEnter(&m, kBlankPage);
  const u32 r = WorkListKeys(code);
  MenuLeave(&m);
  return r;
}
