// The statistics application's entry and the list editor's key loop: the
// cursor over the 26 lists, the function-key tree and every key's action.
#include "apps/stat/stat_app.h"

#include <cstring>

#include "apps/stat/stat_calc.h"
#include "apps/stat/stat_cmd.h"
#include "apps/stat/stat_cond.h"
#include "apps/stat/stat_editor.h"
#include "apps/stat/stat_error.h"
#include "apps/stat/statgraph.h"
#include "apps/stat/stat_screen_result.h"
#include "data/fkey_icon_codes.h"
#include "graph/app/graph_fmem.h"
#include "graph/screen/vwin_screen.h"
#include "kernel/apps.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "memory/str.h"
#include "number/numtext.h"
#include "ui/errbox.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/text.h"
#include "ui/value_keys.h"

namespace {
// The key menu mask while the editor runs; the caller's mask is put back on exit.
constexpr u16 kEditorMask = 0;
constexpr i32 kPageCount = 23;

// Codes from 5 to 23 go to StatMenuCommand (GRP1..3 use the raw 5..7). Higher codes that fall in
// the command ranges go to StatRunCommand.
enum EditorCode : u32 {
  kCodeDel = 1,
  kCodeDelAll = 2,
  kCodeIns = 3,
  kCodeGrp1 = 5,
  kCodeSel = 8,
  kCodeGraphSet = 9,
  kCodeOneVar = 10,
  kCodeCalcSet = 13,
  kCodeLgst = 23,
  kCodeEdit = 24,
  kCodeSortUp = 26,
  kCodeSortDown = 27,
  kCodeTop = 28,
  kCodeBottom = 29,
};

// B is a blank key, K sends a key code, O opens a page, and N switches to a sibling page.
constexpr FkeyItem B{0, kFkeyBlank, 0};
constexpr FkeyItem K(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }
constexpr FkeyItem O(i16 icon, u32 page) { return {icon, kFkeySubMenu, page}; }
constexpr FkeyItem N(u32 page) { return {kIconMore, kFkeySibling, page}; }

// The editor's menu tree, pages 0..22 (page 0 empty, page 1 the root).
const FkeyItem kPages[kPageCount][6] = {
    {B, B, B, B, B, B},
    {O(kIconGRPH, 3), O(kIconCALC, 4), O(kIconTEST, 8), O(kIconINTR, 11), O(kIconDIST, 14), N(2)},
    {O(kIconTOOL, 7), K(kIconEDIT, kCodeEdit), K(kIconDELGrid, kCodeDel), K(kIconDELA, kCodeDelAll),
     K(kIconINS, kCodeIns), N(1)},
    {K(kIconGRP1, 5), K(kIconGRP2, 6), K(kIconGRP3, 7), K(kIconSELData, kCodeSel), B, K(kIconSET, kCodeGraphSet)},
    {K(kIcon1VAR, kCodeOneVar), K(kIcon2Var, 12), O(kIconREG, 5), B, B, K(kIconSET, kCodeCalcSet)},
    {K(kIconX, 14), K(kIconMed, 15), K(kIconXPow2, 16), K(kIconXPow3, 17), K(kIconXPow4, 18), N(6)},
    {K(kIconLog, 19), K(kIconExp, 20), K(kIconPwr, 21), K(kIconSin, 22), K(kIconLgst, kCodeLgst), N(5)},
    {K(kIconSRTA, kCodeSortUp), K(kIconSRTD, kCodeSortDown), K(kIconTOP, kCodeTop), K(kIconBTM, kCodeBottom), B, B},
    {O(kIconZ, 9), O(kIconT, 10), K(kIconCHI, 50), K(kIconF, 51), K(kIconANOV, 52), B},
    {K(kIcon1S, 53), K(kIcon2S, 54), K(kIcon1P, 55), K(kIcon2P, 56), B, B},
    {K(kIcon1S, 57), K(kIcon2S, 58), K(kIconREGTest, 59), B, B, B},
    {O(kIconZ, 12), O(kIconT, 13), B, B, B, B},
    {K(kIcon1S, 61), K(kIcon2S, 62), K(kIcon1P, 63), K(kIcon2P, 64), B, B},
    {K(kIcon1S, 65), K(kIcon2S, 66), B, B, B, B},
    {O(kIconNORM, 16), O(kIconT, 17), O(kIconCHIDist, 18), O(kIconFDist, 19), O(kIconBINM, 20), N(15)},
    {O(kIconPOISN, 21), O(kIconGEO, 22), B, B, B, N(14)},
    {K(kIconNpd, 67), K(kIconNcd, 68), K(kIconInvN, 69), B, B, B},
    {K(kIconTpd, 70), K(kIconTcd, 71), B, B, B, B},
    {K(kIconCpd, 72), K(kIconCcd, 73), B, B, B, B},
    {K(kIconFpd, 74), K(kIconFcd, 75), B, B, B, B},
    {K(kIconBpd, 76), K(kIconBcd, 77), B, B, B, B},
    {K(kIconPpd, 78), K(kIconPcd, 79), B, B, B, B},
    {K(kIconGpd, 80), K(kIconGcd, 81), B, B, B, B},
};
// Page 2 without its way back to page 1 (modes 2 and 10).
const FkeyItem kToolRootPage[6] = {O(kIconTOOL, 7), K(kIconEDIT, kCodeEdit), K(kIconDELGrid, kCodeDel),
                                   K(kIconDELA, kCodeDelAll), K(kIconINS, kCodeIns), B};

// row -1 is the sub-name row, shown only with sub-names on; row 0 is the row above it; count+1 is
// the append cell. firstList is the leftmost of four shown lists, and topRow is the first element
// in view. graphShown enables G<->T. bottomFormatted makes the next pass keep ConvertBottom's
// text. savedListFile is the list file setting last seen.
struct Editor {
  i32 firstList = 1;
  i32 curList = 1;
  i32 row = 1;
  i32 topRow = 1;
  i32 count = 0;
  i32 subNames = 0;
  i32 graphShown = 0;
  i32 bottomFormatted = 0;
  u8 savedListFile = 0;
  char bottomText[kNumTextSize + 4] = "";
  u16 mode = 0;
};

// All pages are installed. In modes 2 and 10, page 2 loses its key back to page 1.
void StatEditorBuildMenus(u16 mode) {
  for (i32 p = 0; p < kPageCount; ++p) FkeySetPage(p, kPages[p]);
  if (mode == 2 || mode == 10) FkeySetPage(2, kToolRootPage);
}

i32 CountOf(i32 list) { return static_cast<i32>(ItemListSize(0, static_cast<u8>(list))); }

// Mode 10 keeps the function-key levels as they are.
void StatEditorReset(Editor *e) {
  if (e->mode != 10) {
    FkeyBackToLevelRoot();
    FkeyRestoreLevelRoot();
    KeyForgetDrawnRow();
  }
  e->topRow = e->firstList = e->row = e->curList = 1;
  e->graphShown = 0;
}

// Moves the cursor up to the new list's append cell when it is shorter.
void StatClampRow(Editor *e) {
  e->count = CountOf(e->curList);
  if (e->row > e->count) {
    e->row = e->count + 1;
    e->topRow = e->count < 5 ? 1 : e->row - 4;
  }
}

// A sub-name for the right-aligned bottom line: its tokens expanded (21
// characters at most) and its trailing blanks dropped, so that they show in
// front of it.
void StatRightAlignText(const char *raw, char *out) {
  char wide[48];
  StrExpandTokens(raw, wide, 21);
  i32 n = static_cast<i32>(std::strlen(wide));
  while (n > 0 && wide[n - 1] == ' ') wide[--n] = 0;
  std::strcpy(out, wide);
}

// The bottom line: the sub-name right-aligned, or the element's value.
void RefreshBottom(Editor *e) {
  e->count = CountOf(e->curList);
  if (e->row > e->count || e->row == 0 || e->row == -1) {
    e->bottomText[0] = 0;
    if (e->row == -1) {
      char raw[9];
      ItemListGetSubName(0, static_cast<u8>(e->curList), raw);
      StatRightAlignText(raw, e->bottomText);
    }
    return;
  }
  Value v;
  if (ItemListGet(0, static_cast<u8>(e->curList), static_cast<u32>(e->row), &v) != 0) {
    std::strcpy(e->bottomText, "Mem ERROR");
    return;
  }
  NumToText(&v, e->bottomText);
}

// Element rows in view: 5, or 4 when the sub-name row takes one.
i32 Visible(const Editor &e) { return 5 - e.subNames; }

// The upward order is element rows, then -1 (with sub-names on), then 0. From 0 the cursor wraps
// to the append cell, capped at kStatMaxRow, as the last visible row. For count 10 with sub-names
// off that is row 11 with topRow 7.
void KeyUp(Editor *e) {
  if (e->row == -1) {
    e->row = 0;
  } else if (e->row == 1 && e->subNames) {
    e->row = -1;
  } else if (e->row >= 2) {
    if (e->row == e->topRow && e->topRow > 1) --e->topRow;
    --e->row;
  } else if (e->row == 1) {
    e->row = 0;
  } else {
    e->row = e->count + 1 > kStatMaxRow ? kStatMaxRow : e->count + 1;
    const i32 vis = Visible(*e);
    e->topRow = e->row > vis ? e->row - (vis - 1) : 1;
  }
}

// The downward order is 0, then -1 (with sub-names on), then 1..count+1, wrapping to 0 after the
// append cell or kStatMaxRow.
void KeyDown(Editor *e) {
  if (e->row == -1) {
    e->row = 1;
  } else if (e->row == 0) {
    e->row = e->subNames ? -1 : 1;
  } else if (e->row >= e->count + 1 || e->row >= kStatMaxRow) {
    e->row = 0;
    e->topRow = 1;
  } else {
    ++e->row;
    if (e->row > e->topRow + Visible(*e) - 1) ++e->topRow;
  }
}

// Stops at list 1 and at kStatListCount, and slides the four-list window. With firstList 1 and
// curList 4, moving right gives curList 5 and firstList 2.
void KeyLeftRight(Editor *e, bool right) {
  if (right ? e->curList >= kStatListCount : e->curList <= 1) return;
  e->curList += right ? 1 : -1;
  if (e->curList < e->firstList) e->firstList = e->curList;
  if (e->curList > e->firstList + 3) e->firstList = e->curList - 3;
  StatClampRow(e);
}

// count is still the size before deletion, so row == count means the last element went. The cursor
// then moves up, unless it is at row 1. Pending keys are dropped from the queue.
void KeyDelete(Editor *e) {
  if (e->row == -1) {
    if (e->count > 0) ItemListSetSubName(0, static_cast<u8>(e->curList), "");
    return;
  }
  if (e->row < 1 || e->row > e->count) return;
  ItemListDeleteElement(0, static_cast<u8>(e->curList), static_cast<u32>(e->row));
  HostClearKeyQueue();
  e->graphShown = 0;
  if (e->row == e->count && e->row != 1) {
    if (e->row == e->topRow && e->topRow > 1) --e->topRow;
    --e->row;
  }
}

// Inserts a zero at the cursor. Nothing happens on rows -1 and 0 or in a full list; a failed
// insert shows a Memory error.
void KeyInsert(Editor *e) {
  if (e->row < 1 || e->count >= kStatMaxRow) return;
  Value zero{};
  if (ItemListInsert(0, static_cast<u8>(e->curList), static_cast<u32>(e->row), &zero) != 0) ErrBox(kErrMemory);
  e->graphShown = 0;
}

// With count 10 and sub-names on: row 11 and topRow 8, showing rows 8..11.
void KeyBottom(Editor *e) {
  e->row = e->count + 1 > kStatMaxRow ? kStatMaxRow : e->count + 1;
  e->topRow = e->row > 5 ? e->row + e->subNames - 4 : 1;
}

// A GRPH or CALC menu result as the editor takes it.
void TakeMenuResult(Editor *e, i32 r) {
  if (r == kStatResultStay || r == kStatResultChanged) e->graphShown = 0;
  else if (r == kStatResultGraph) e->graphShown = 1;
  else if (r == kStatResultQuit) StatEditorReset(e);
}

// The edit runs on a copy of the row. A result of 0 means the data changed, so a drawn graph is
// out of date; -1 resets the editor.
i32 RunCell(Editor *e, u32 typed, u32 key) {
  i32 rowVar = e->row;
  const i32 r = StatEditCell(typed, &key, e->firstList, &e->topRow, e->curList, &rowVar, &e->count);
  e->row = rowVar;
  if (r == 0) e->graphShown = 0;
  else if (r == -1) StatEditorReset(e);
  return r;
}

// After every key: the cursor within the list and in view.
void Settle(Editor *e) {
  e->subNames = SetupGetItem(kSetupSubName) == 0 ? 1 : 0;
  if (!e->subNames && e->row == -1) e->row = 1;
  if (e->topRow > e->subNames + 996) e->topRow = e->subNames + 996;
  if (e->row >= 1 && e->topRow < e->row - (4 - e->subNames)) e->topRow = e->row - (4 - e->subNames);
  if (e->row >= 1 && e->row < e->topRow) e->topRow = e->row;
  if (e->topRow < 1) e->topRow = 1;
  e->count = CountOf(e->curList);
  if (e->row > e->count && e->row != 0) {
    e->row = e->count + 1 > kStatMaxRow ? kStatMaxRow : e->count + 1;
    e->topRow = e->row > 5 - e->subNames ? e->row - (4 - e->subNames) : 1;
  }
}

// Acts on one key code; true when the editor leaves (mode 10).
bool Dispatch(Editor *e, u32 key, i32 *result) {
  switch (key) {
    case kKeyUp: KeyUp(e); break;
    case kKeyDown: KeyDown(e); break;
    case kKeyLeft: KeyLeftRight(e, false); break;
    case kKeyRight: KeyLeftRight(e, true); break;
    case kCodeTop:
      e->row = 1;
      e->topRow = 1;
      break;
    case kCodeBottom: KeyBottom(e); break;
    case kCodeDel: KeyDelete(e); break;
    case kCodeDelAll:
      if (StatDeleteListConfirm(e->curList) == 0) {
        e->row = e->topRow = 1;
        e->graphShown = 0;
      }
      break;
    case kCodeIns: KeyInsert(e); break;
    case kCodeEdit:
      // Editing starts only on an element or the sub-name row.
      if ((e->row >= 1 && e->row <= e->count) || e->row == -1) RunCell(e, 0, kKeyRight);
      break;
    case kCodeSortUp:
    case kCodeSortDown:
      e->graphShown = 0;
      StatSortListsDialog(key);
      break;
    // Types the graph variable's character, or 'X' on the sub-name row.
    case kKeyXThetaT: RunCell(e, 1, e->row == -1 ? u32{'X'} : SetupGraphVarChar()); break;
    case kKeyFmemSee:
      // The function memories' list; its fn starts the cell's line with fn.
      if (GraphFmemListPopup() == kGraphFmemAskFn) RunCell(e, 1, kTokFn);
      break;
    case kKeyVWindow:
      if (VwinScreen(0) == 0) e->graphShown = 0;
      break;
    case kKeySetup: {
      u32 changed = 0;
      SetupScreen("@STAT", &changed);
      if (changed == 1) e->graphShown = 0;
      break;
    }
    case kKeyGraphTable:
      // Code 0 shows the current graph again. It is offered only while a graph was drawn.
      if (e->graphShown) TakeMenuResult(e, StatMenuCommand(0, 0));
      break;
    case kKeyExit:
      *result = -2;
      return e->mode == 10;
    case kKeyQuit:
      StatEditorReset(e);
      *result = -1;
      return e->mode == 10;
    default:
      // Codes 5..23 include SEL (8) and the two SET codes (9, 13).
      if (key >= kCodeGrp1 && key <= kCodeLgst) {
        TakeMenuResult(e, StatMenuCommand(key, 0));
      } else if ((key >= kStatCmdChiSquareTest && key <= kStatCmdLinRegTTest) ||
                 (key >= kStatCmdOneSampleZInt && key <= kStatCmdGeoCd)) {
        // Before a test, interval or distribution, the menu goes back to its root and the drawn
        // graph is forgotten.
        FkeyBackToLevelRoot();
        KeyForgetDrawnRow();
        e->graphShown = 0;
        if (StatRunCommand(key) == -1) StatEditorReset(e);
      }
      break;
  }
  return false;
}

// F<>D and the other value keys: the element in another form on the
// bottom line until the next key.
bool ConvertBottom(Editor *e, u32 key) {
  if (!KeyIsValueConversion(key)) return false;
  if (e->row < 1 || e->row > e->count) return true;
  Value v;
  if (ItemListGet(0, static_cast<u8>(e->curList), static_cast<u32>(e->row), &v) != 0) return true;
  char text[kNumTextSize];
  if (KeyConvertValue(key, &v, text)) {
    std::strncpy(e->bottomText, text, sizeof e->bottomText - 1);
    e->bottomText[sizeof e->bottomText - 1] = 0;
    e->bottomFormatted = 1;
  }
  return true;
}

}  // namespace

// Menu pages, groups and the mask are saved, the editor's menus are built, the loop runs until
// Dispatch returns true, and everything is restored in reverse.
i32 StatListEditor(u32, u16 mode) {
  Editor e;
  e.mode = mode;
  const u16 mask = KeyGetMenuMask();
  u16 groups[6];
  const FkeyItem *saved[kPageCount];
  FkeySaveGroups(groups);
  FkeySavePages(0, kPageCount - 1, saved);
  StatEditorBuildMenus(mode);
  // OPTN: the function-memory keys of a cell being typed. VARS: the
  // variables a cell's line takes; the one chosen starts the line, as a
  // typed character does.
  FkeyBuildOptGroup(2);
  FkeyBuildVarsGroup(kStatCellVarsVariant);
  // Mode 10 pushes its level onto the existing stack. Other modes start from an empty stack, at
  // page 2 in mode 2 and page 1 otherwise.
  if (mode == 10) {
    FkeyPushLevel(2);
  } else {
    FkeyClearStack();
    FkeyPushLevel(mode == 2 ? 2 : 1);
  }
  KeySetMenuMask(kEditorMask);
  KeyForgetDrawnRow();
  e.savedListFile = SetupGetItem(kSetupListFile);
  e.subNames = SetupGetItem(kSetupSubName) == 0 ? 1 : 0;
  // Mode 1 opens with the selected graphs drawn once, directly.
  bool first = mode == 1;
  i32 result = 0;
  for (;;) {
    if (first) {
      first = false;
      TakeMenuResult(&e, StatMenuCommand(kCodeSel, 1));
    }
    // The shift group is 6 while a graph was drawn and 2 otherwise.
    FkeyBuildShiftGroup(e.graphShown ? 6 : 2);
    // A different list file returns the cursor to list 1, row 1.
    if (SetupGetItem(kSetupListFile) != e.savedListFile) {
      StatEditorReset(&e);
      e.savedListFile = SetupGetItem(kSetupListFile);
    }
    Settle(&e);
    if (!e.bottomFormatted) RefreshBottom(&e);
    e.bottomFormatted = 0;
    TextCursorOff();
    StatDrawListTable(e.firstList, &e.topRow, e.curList, e.row, e.bottomText);
    FkeyDrawRow();
    u32 key = 0;
    // A nonzero return starts a cell edit with the typed key, except for codes 13 and 14.
    if (KeyGetKey(&key) != 0) {
      if (key != 13 && key != 14) RunCell(&e, 1, key);
      Settle(&e);
      continue;
    }
    if (ConvertBottom(&e, key)) {
      Settle(&e);
      continue;
    }
    if (Dispatch(&e, key, &result)) break;
    Settle(&e);
  }
  FkeyPopLevel();
  FkeyRestoreGroups(groups);
  FkeyRestorePages(0, kPageCount - 1, saved);
  KeySetMenuMask(mask);
  KeyForgetDrawnRow();
  return result;
}

i32 StatRunMode10() { return StatListEditor(0, 10); }

u32 StatAppMain(u32 fromMainMenu, u16 submode) {
  // From the main menu or with submode 1 the mode is 0, submode 0 gives mode 1, and any other
  // gives 2. The editor's result is dropped.
  const u16 mode = fromMainMenu != 0 || submode == 1 ? 0 : submode == 0 ? 1 : 2;
  StatListEditor(0, mode);
  return 0;
}

// A 0 from the screen counts as Stay. Graph is passed on with the result lists kept, the other
// three listed results clear them, and anything else becomes Quit.
i32 StatDrawGraphsCode(i16 *graphCond, u32 direct) {
  const i32 r = StatGraphScreen(graphCond, direct);
  if (r == 0) {
    StatClearResultLists();
    return kStatResultStay;
  }
  if (r == kStatResultChanged || r == kStatResultQuit || r == kStatResultStay) {
    StatClearResultLists();
    return r;
  }
  return r == kStatResultGraph ? r : kStatResultQuit;
}

// Code 0 draws with the current graph conditions unchanged. Any other code first clears words 0
// and 28 of them and writes them back.
i32 StatMenuCommand(u32 code, i32 direct) {
  u16 graph[kStatGraphWords];
  u16 calc[kStatCalcCondWords];
  if (StatLoadGraphCond(graph) != 0 || StatLoadCalcCond(calc) != 0) {
    ErrBox(kErrMemory);
    return kStatResultStay;
  }
  i16 *cond = reinterpret_cast<i16 *>(graph);
  if (code == 0) return StatDrawGraphsCode(cond, 0);
  graph[0] = 0;
  graph[28] = 0;
  StatWriteGraphCond(graph);
  // Only the chosen GRP's word 7*b is 1: code 6 sets graph[14] and clears graph[7] and graph[21].
  if (code >= 5 && code <= 7) {
    for (u32 b = 1; b <= 3; ++b) graph[7 * b] = b == code - 4 ? 1 : 0;
    StatWriteGraphCond(graph);
    return StatDrawGraphsCode(cond, 1);
  }
  if (code == kCodeSel) {
    if (direct) return StatDrawGraphsCode(cond, 1);
    const i32 r = StatGraphSelectScreen(graph, nullptr);
    // -10 from the select screen asks for the graphs to be drawn.
    if (r == -10) return StatDrawGraphsCode(cond, 1);
    return r == -1 ? kStatResultQuit : kStatResultStay;
  }
  if (code == kCodeGraphSet) return StatGraphSetupScreen(graph, nullptr) == -1 ? kStatResultQuit : kStatResultStay;
  if (code == kCodeCalcSet) return StatCalcSetupScreen(calc, nullptr) == -1 ? kStatResultQuit : kStatResultStay;
  const u16 type = StatCalcTypeOfCode(code);
  if (type == 0) return kStatResultStay;
  const i32 r = StatRunCalcMenu(type, 0);
  if (r == -15) return kStatResultCalcPassed;
  if (r == -1) return kStatResultQuit;
  return kStatResultStay;
}

// Codes 10..23 index the table from code 10: code 10 gives 20, 12 gives 21, and 23 gives 18. Code
// 13 gives 0.
u16 StatCalcTypeOfCode(u32 code) {
  static const u16 kTypes[] = {20, 19, 21, 0, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  return code < kCodeOneVar || code > kCodeLgst ? 0 : kTypes[code - kCodeOneVar];
}

// The type is written into the calculation conditions before the run. The busy display is restored
// before any error box. On -2 the result and mode lists are deleted, and the error shown is err,
// or Memory when err is 0.
i32 StatRunCalcMenu(u16 calcType, u32 sheet) {
  u16 cond[kStatCalcCondWords];
  if (StatLoadCalcCond(cond) != 0) {
    StatDeleteResultList();
    StatDeleteModeList();
    ErrBox(kErrMemory);
    return -2;
  }
  cond[kCondType] = calcType;
  StatWriteCalcCond(cond);
  u32 busy = 0;
  LcdBusySave(&busy);
  LcdShowBusyIndicator();
  KeyBreakArm();
  u32 err = 0;
  const i32 r = StatCalcRun(reinterpret_cast<const i16 *>(cond), &err, 0, static_cast<int>(sheet));
  LcdBusyRestore(&busy);
  if (r == -2) {
    StatDeleteResultList();
    StatDeleteModeList();
    ErrBox(ErrCodeOf(err != 0 ? err : kErrMemory));
    return -2;
  }
  return StatCalcResultScreen(calcType, &err, static_cast<int>(sheet));
}
