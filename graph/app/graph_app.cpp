// GRAPH and TABLE: the graph-function list and its keys, from which the
// graph screen and the table screen are opened.
#include <cstring>

#include "graph/app/graph_app.h"
#include "data/fkey_icon_codes.h"
#include "graph/app/graph_fmem.h"
#include "graph/app/graph_funcs.h"
#include "graph/app/graph_list.h"
#include "graph/engine/graph_context.h"
#include "graph/engine/graph_glue.h"
#include "graph/memory/gmem_func.h"
#include "graph/memory/gmem_record.h"
#include "graph/screen/graph_screen.h"
#include "graph/screen/vwin_screen.h"
#include "kernel/apps.h"
#include "kernel/task.h"
#include "ui/errbox.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"

namespace {

// Key codes of the list's pages.
enum ListKey : u32 {
  // These are the codes the K() items carry, but the page tables spell most of them as plain
  // numbers: 10–17 types, 18–22 conversions, 30–35 styles. A change to a range here must match
  // kGraphPages, kTablePages and the kStyles index.
  kSel = 1,
  kDraw = 5,
  kDelete = 7,
  kTypeFirst = 10,
  kTypeLast = 17,
  kConvFirst = 18,
  kConvLast = 22,
  kGmemStore = 23,
  kGmemRecall = 24,
  kStyleFirst = 30,
  kStyleLast = 35,
  kTableSet = 40,
  kTableShow = 41,
};

// GraphAppMain picks one of these from the submode. Only kModeDrawFirst changes how the editor
// starts: it draws once before the first list is shown.
enum ListMode : i32 {
  kModeEditor = 0,
  kModeDrawFirst = 1,
  kModeTableEditor = 2,
};

constexpr u16 kListMask = 68;
constexpr FkeyItem B{0, kFkeyBlank, 0};
// Shorthands for the page tables: K is a key-code item, Sub opens submenu page `id`, and Sib
// switches to sibling page `id` under the more icon.
constexpr FkeyItem K(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }
constexpr FkeyItem Sub(i16 icon, u32 id) { return {icon, kFkeySubMenu, id}; }
constexpr FkeyItem Sib(u32 id) { return {kIconMore, kFkeySibling, id}; }

// Page 0 is the root row. TYPE opens page 1, which swaps with page 2 through Sib. STYL opens page
// 4, GMEM page 3 and CONV page 5, the indices FkeySetPage registers them under.
const FkeyItem kGraphPages[6][6] = {
    {K(kIconSEL, kSel), K(kIconDEL, kDelete), Sub(kIconTYPE, 1), Sub(kIconSTYL, 4), Sub(kIconGMEM, 3),
     K(kIconDraw, kDraw)},
    {K(kIconYEqual, 10), K(kIconREqual, 11), K(kIconParm, 12), K(kIconXEqualC, 13), Sub(kIconConv, 5),
     Sib(2)},
    {K(kIconYGreater, 14), K(kIconYLess, 15), K(kIconYGreaterEqual, 16), K(kIconYLessEqual, 17), B, Sib(1)},
    {K(kIconSTO, kGmemStore), K(kIconRCL, kGmemRecall), B, B, B, B},
    {K(kIconLineNormal, 30), K(kIconLineThick, 31), K(kIconLineBroken, 32), K(kIconLineDot, 35), B, B},
    {K(kIconGreaterYEqual, 18), K(kIconGreaterYGreater, 19), K(kIconGreaterYLess, 20),
     K(kIconGreaterYGreaterEqual, 21), K(kIconGreaterYLessEqual, 22), B},
};
// Same layout with pages 2 and 3 blank, so TABLE has no inequality types and no graph memory; its
// last two root keys are SET and TABL.
const FkeyItem kTablePages[6][6] = {
    {K(kIconSEL, kSel), K(kIconDEL, kDelete), Sub(kIconTYPE, 1), Sub(kIconSTYL, 4), K(kIconSET, kTableSet),
     K(kIconTABL, kTableShow)},
    {K(kIconYEqual, 10), K(kIconREqual, 11), K(kIconParm, 12), Sub(kIconConv, 5), B, B},
    {B, B, B, B, B, B},
    {B, B, B, B, B, B},
    {K(kIconLineNormal, 30), K(kIconLineThick, 31), K(kIconLineBroken, 32), K(kIconLineDot, 35), B, B},
    {K(kIconGreaterYEqual, 18), K(kIconGreaterYGreater, 19), K(kIconGreaterYLess, 20),
     K(kIconGreaterYGreaterEqual, 21), K(kIconGreaterYLessEqual, 22), B},
};

// Indexed by key - kStyleFirst. The style page uses only keys 30, 31, 32 and 35, giving 2, 3, 5
// and 8.
const u8 kStyles[6] = {2, 3, 5, 6, 7, 8};

// table picks TABLE's behaviour. drawn is set by a draw and cleared by changes to functions,
// selection, window or setup; outside TABLE it decides whether SHIFT offers G/T. title is the
// heading buffer that TableScreenTitle refills.
struct Editor {
  bool table;
  bool drawn;
  GraphListCursor cur;
  char title[32];
};

// Common follow-up to GraphEditFuncLine: a result of -1 homes the cursor, 0 marks the graph stale,
// and any result returns the keys to their root level.
void AfterLineEdit(Editor *ed, i32 r) {
  if (r == -1) GraphListCursorHome(&ed->cur);
  if (r == 0) ed->drawn = false;
  FkeyBackToLevelRoot();
}

// When the base-tool gate is set, only the base tool runs and nothing is drawn. Otherwise G/T asks
// for the last shown screen, TABLE shows its table and GRAPH draws the functions; the list is then
// repainted.
void Draw(Editor *ed, u32 key) {
  FkeyBackToLevelRoot();
  if (GraphGlueBaseToolGate()) {
    GraphGlueBaseTool();
    LcdClearVram();
    return;
  }
  ed->drawn = true;
  const i32 mode = key == kKeyGraphTable ? i32{kGraphShowLast} : ed->table ? i32{kGraphShowTable}
                                                                          : i32{kGraphDrawFuncs};
  i32 err = 0;
  const i32 r = GraphScreenEntry(mode, &err);
  if (r == -1) GraphListCursorHome(&ed->cur);
  // A graph mode of 0 after the screen returns clears drawn, so SHIFT stops offering G/T.
  if (GmemReadGraphMode() == 0) ed->drawn = false;
  LcdClearVram();
  TableScreenTitle(ed->title);
  GraphDrawFuncList(ed->title, &ed->cur);
  KeyForgetDrawnRow();
  FkeyDrawRow();
  // The error box is raised only after the list is repainted, so it appears over the list.
  if (err != 0) {
    ed->drawn = false;
    ErrBox(ErrCodeOf(err));
  }
}

// n is the highlighted slot. The range keys (types, conversions, styles) are tested before the
// switch because they are not single cases.
void HandleKey(Editor *ed, u32 key) {
  GraphListCursor &c = ed->cur;
  const i32 n = c.slot;
  if (key >= kTypeFirst && key <= kTypeLast) {
    GraphSelectFuncType(key - kTypeFirst);
    c.topPart = c.part = 0;
    // The new type's list starts with the current slot as its top row, with part offsets reset.
    c.top = c.slot;
    ed->drawn = false;
    FkeyBackToLevelRoot();
    return;
  }
  if (key >= kConvFirst && key <= kConvLast) {
    // The keys go back to root only if the conversion succeeded; a refused one leaves the CONV
    // page up.
    if (GraphConvertFuncType(n, kGraphConvTypes[key - kConvFirst])) {
      ed->drawn = false;
      FkeyBackToLevelRoot();
    }
    return;
  }
  if (key >= kStyleFirst && key <= kStyleLast) {
    // Empty slots ignore a style key.
    if (GraphFuncTextLength(n) != 0) {
      GmemSetFuncKind(n, kStyles[key - kStyleFirst]);
      ed->drawn = false;
    }
    return;
  }
  switch (key) {
    case kSel: {
      if (GraphFuncTextLength(n) == 0) return;
      // TABLE toggles only its own selection flag. GRAPH clears both graph and right flags when
      // the test over the pair passes, otherwise toggles the graph flag, then drops the stored
      // graph record.
      if (ed->table) {
        GmemSetFuncFlags(n, !GmemTestFuncFlags(n, kGraphSelTable), kGraphSelTable);
      } else {
        ed->drawn = false;
        if (GmemTestFuncFlags(n, kGraphSelGraph | kGraphSelRight)) {
          GmemSetFuncFlags(n, 0, kGraphSelGraph | kGraphSelRight);
        } else {
          GmemSetFuncFlags(n, !GmemTestFuncFlags(n, kGraphSelGraph), kGraphSelGraph);
        }
        GmemDeleteGraphRecord();
      }
      return;
    }
    case kDelete:
    case kKeyDel: {
      const u16 before = GraphSlotType(n);
      // A nonzero confirm result returns with drawn untouched. If the deletion changed the slot's
      // type, the part offsets reset, the top one only when the slot is the top row.
      if (GraphDeleteFuncConfirm(n) != 0) return;
      ed->drawn = false;
      if (GraphSlotType(n) != before) {
        c.part = 0;
        if (c.slot == c.top) c.topPart = 0;
      }
      return;
    }
    case kGmemStore:
      GraphMemPopup(0);
      return;
    case kGmemRecall:
      // Only a recall that returns 0 marks the graph stale and homes the cursor.
      if (GraphMemPopup(1) == 0) {
        ed->drawn = false;
        GraphListCursorHome(&c);
      }
      return;
    case kTableSet:
      FkeyBackToLevelRoot();
      ed->drawn = false;
      if (TableSettingScreen() == -1) GraphListCursorHome(&c);
      LcdClearVram();
      return;
    case kKeyGraphTable:
      // TABLE's list has no G/T on its SHIFT row: the key does nothing there.
      if (ed->table) return;
      Draw(ed, key);
      return;
    case kDraw:
    case kTableShow:
    case kKeyExe:
      Draw(ed, key);
      return;
    case kKeyXThetaT: {
      const u16 t = GraphSlotType(n);
      // Types the variable for the slot's type: T for parametric, θ for R, X otherwise.
      const u32 ch = t == kGraphFuncParam ? 'T' : t == kGraphFuncR ? kTokTheta : 'X';
      AfterLineEdit(ed, GraphEditFuncLine(ch, 1, ed->title, &c));
      return;
    }
    case kKeyUp:
    case kKeyDown:
      GraphFuncListKeys(&c, key);
      return;
    case kKeyRight:
      AfterLineEdit(ed, GraphEditFuncLine(kKeyRight, 0, ed->title, &c));
      return;
    case kKeyQuit:
      GraphListCursorHome(&c);
      return;
    case kKeyVWindow: {
      // TABLE opens a single window; GRAPH opens a left or split one according to the dual-screen
      // setup.
      const i32 mode = ed->table ? i32{kVwinModeSingle}
                                 : SetupGetItem(kSetupDualScreen) == 0 ? i32{kVwinModeLeft} : i32{kVwinModeSplit};
      if (VwinScreen(mode) == 0) ed->drawn = false;
      LcdClearVram();
      return;
    }
    case kKeySetup: {
      u32 changed = 0;
      char app[9] = {};
      SysGetAppName(app);
      SetupScreen(app, &changed);
      // Any setup change invalidates both the drawn graph and the cached table.
      if (changed) {
        ed->drawn = false;
        GmemForgetGraphTable();
      }
      LcdClearVram();
      return;
    }
    case kKeyFmemSee:
      // Only the list's Fn answer inserts the fn token into the line editor.
      if (GraphFmemListPopup() == kGraphFmemAskFn) AfterLineEdit(ed, GraphEditFuncLine(kTokFn, 1, ed->title, &c));
      return;
    default:
      return;
  }
}

}  // namespace

// Sets up the pages and the function-key stack once, then loops forever: rebuild SHIFT, draw the
// list, read a key.
[[noreturn]] void GraphFuncListEditor(u32 fromMainMenu, i32 mode) {
  (void)fromMainMenu;
  KeySetMenuMask(kListMask);
  Editor ed{};
  char app[9] = {};
  SysGetAppName(app);
  ed.table = std::strcmp(app, "@TABLE") == 0;
  // TABLE resets a function-type setup above 2 to 0.
  if (ed.table && SetupGetItem(kSetupFuncType) > 2) SetupSetItem(kSetupFuncType, 0);
  const FkeyItem(*pages)[6] = ed.table ? kTablePages : kGraphPages;
  for (i32 id = 0; id < 6; ++id) FkeySetPage(id, pages[id]);
  FkeyClearStack();
  FkeyPushLevel(0);
  FkeyBuildOptGroup(2);
  FkeyBuildVarsGroup(2);
  GmemForgetGraphTable();
  bool firstPass = true;
  GraphListCursorHome(&ed.cur);
  LcdClearVram();
  for (;;) {
    // Beside a graph drawn from here, SHIFT offers G/T back to it.
    FkeyBuildShiftGroup(ed.drawn && !ed.table ? 6 : 2);
    if (mode == kModeDrawFirst && firstPass) {
      firstPass = false;
      Draw(&ed, kDraw);
    }
    TableScreenTitle(ed.title);
    GraphDrawFuncList(ed.title, &ed.cur);
    u32 key = 0;
    // A nonzero KeyGetKey result sends the key to the line editor instead of HandleKey.
    if (KeyGetKey(&key) != 0) {
      AfterLineEdit(&ed, GraphEditFuncLine(key, 1, ed.title, &ed.cur));
      continue;
    }
    HandleKey(&ed, key);
  }
}

u32 GraphAppMain(u32 fromMainMenu, u16 submode) {
  i32 mode = kModeEditor;
  // From the main menu the editor starts plainly. Otherwise submode 1 is the editor, 2 the table
  // mode, and any other value draws first.
  if (!fromMainMenu) mode = submode == 1 ? kModeEditor : submode == 2 ? kModeTableEditor : kModeDrawFirst;
  GraphFuncListEditor(fromMainMenu, mode);
}
