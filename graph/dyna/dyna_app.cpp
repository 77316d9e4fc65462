// The dynamic graph application's screens and key loops.
#include "graph/dyna/dyna_app.h"

#include <cstdio>
#include <cstring>

#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "memory/token_len.h"
#include "graph/app/graph_fmem.h"
#include "graph/app/graph_funcs.h"
#include "graph/app/graph_list.h"
#include "graph/dyna/dyna_cond.h"
#include "graph/dyna/dyna_mem.h"
#include "graph/dyna/dyna_play.h"
#include "graph/memory/gmem_func.h"
#include "graph/memory/gmem_record.h"
#include "graph/screen/vwin_screen.h"
#include "kernel/heap.h"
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
#include "ui/sysvar.h"
#include "ui/text.h"

namespace {

enum DynaCmd : u32 {
  kCmdSelect = 1,
  kCmdDelete = 2,
  kCmdVar = 3,
  kCmdBuiltIn = 4,
  kCmdRecall = 5,
  kCmdTypeY = 6,
  kCmdTypeR = 7,
  kCmdTypeParam = 8,
  kCmdConvFirst = 9,  // conversion to Y=, Y>, Y<, Y>=, Y<=
  kCmdConvLast = 13,
};
enum VarCmd : u32 { kVarSelect = 1, kVarSet = 2, kVarSpeed = 3, kVarDyna = 4 };
// Menu ids: 0-2 the list's pages, 3 the sub-screens', 4 the coefficient
// screen's.
constexpr i32 kVarMenu = 4;

constexpr FkeyItem B{0, kFkeyBlank, 0};
constexpr FkeyItem K(i16 icon, u32 key) { return {icon, kFkeyKeyCode, key}; }

const FkeyItem kListPage[6] = {K(kIconSEL, kCmdSelect), K(kIconDEL, kCmdDelete), {kIconTYPE, kFkeySubMenu, 1},
                               K(kIconVAR, kCmdVar),   K(kIconBIN, kCmdBuiltIn), K(kIconRCL, kCmdRecall)};
const FkeyItem kTypePage[6] = {K(kIconYEqual, kCmdTypeY), K(kIconREqual, kCmdTypeR),
                               K(kIconParm, kCmdTypeParam), {kIconConv, kFkeySubMenu, 2}, B, B};
const FkeyItem kConvPage[6] = {K(kIconGreaterYEqual, kCmdConvFirst),     K(kIconGreaterYGreater, kCmdConvFirst + 1),
                               K(kIconGreaterYLess, kCmdConvFirst + 2), K(kIconGreaterYGreaterEqual, kCmdConvFirst + 3),
                               K(kIconGreaterYLessEqual, kCmdConvLast),      B};
const FkeyItem kVarPage[6] = {K(kIconSEL, kVarSelect), K(kIconSETVar, kVarSet), K(kIconSPEED, kVarSpeed), B, B,
                              K(kIconDYNA, kVarDyna)};
const FkeyItem kSpeedPage[6] = {K(kIconTripleBarTo, 1), K(kIconGreaterPage, 2), K(kIconBarTo, 3),
                                K(kIconGreaterGreater, 4), B, B};
const FkeyItem kPausePage[6] = {K(kIconTripleBarTo, 1), K(kIconGreaterPage, 2), K(kIconBarTo, 3),
                                K(kIconGreaterGreater, 4), K(kIconSTO, 5), B};
const FkeyItem kBlank[6] = {B, B, B, B, B, B};
const FkeyItem kBuiltInPage[6] = {K(kIconSEL, kKeyF1), B, B, B, B, B};
// The menu groups each screen opens. The list: OPTN (the function-memory
// keys), VARS and the SHIFT row of graph tools; the coefficient screen adds
// no OPTN (nothing there takes a function memory) and keeps VARS for the
// numbers typed. The pause screen and the list of built-in forms: the SHIFT
// row alone (V-WIN, and G<->T back to the frames). The range and speed
// screens: none.
constexpr u16 kListMask = kMaskShiftVars | kMaskAlphaGroup;
constexpr u16 kVarMask = kMaskOpt | kMaskAlphaGroup | kMaskCatalog;
constexpr u16 kPauseMask = kMaskOpt | kMaskVars | kMaskShiftVars | kMaskAlphaGroup | kMaskCatalog;
constexpr u16 kSubScreenMask = kMaskOpt | kMaskVars | kMaskShiftVars | kMaskShiftGroup | kMaskAlphaGroup | kMaskCatalog;

// The built-in forms: shown names and stored texts.
struct BuiltIn {
  const char *name;
  const char *text;
};
const BuiltIn kBuiltIns[7] = {
    {"Y=AX+B", "AX\x89" "B"},
    {"Y=A(X-B)\xE5\xC2+C", "A(X\x99" "B)\x8B\x89" "C"},
    {"Y=AX\xE5\xC2+BX+C", "AX\x8B\x89" "BX\x89" "C"},
    {"Y=AX^3+BX\xE5\xC2+CX+D", "AX^3\x89" "BX\x8B\x89" "CX\x89" "D"},
    {"Y=Asin (BX+C)", "A\x81(BX\x89" "C)"},
    {"Y=Acos (BX+C)", "A\x82(BX\x89" "C)"},
    {"Y=Atan (BX+C)", "A\x83(BX\x89" "C)"},
};

// The application's frames and whether they show the current settings;
// whether the screen shows a recalled memory nothing has changed since.
MemHandle g_frames = 0;
bool g_framesValid = false;
bool g_recalled = false;

void DropFrames() {
  DynaFreeFrames(&g_frames);
  g_framesValid = false;
  g_recalled = false;
}

// A line of the function list edited as GRAPH's list edits it: stored, the
// frames go; left with SHIFT+EXIT, the cursor goes home; either way the row
// is the list's own again.
void DynaEditFuncLine(u32 first, u32 typed, const char *title, GraphListCursor *c) {
  const i32 r = GraphEditFuncLine(first, typed, title, c);
  if (r == 0) DropFrames();
  if (r == -1) GraphListCursorHome(c);
  FkeyBackToLevelRoot();
}

void Title(char *out) {
  MsgText(kMsgDynamicFunc, out, 32);
  static const char *const kTypes[3] = {":Y=", ":r=", ":Parm"};
  const u8 t = SetupGetItem(kSetupFuncType);
  std::strcat(out, t < 3 ? kTypes[t] : kTypes[0]);
}

const char *SpeedMark(u16 speed) {
  static const char *const kMarks[5] = {"", "\xE6\xD7\xE6\x9F", " >", " \xE6\x9F", " \xE5\xA4"};
  return kMarks[speed <= 4 ? speed : 0];
}

// Start, End and Step on rows 4-6 (the line `cur` reversed when not -1).
void DrawRange(const DynaCond &cond, i32 cur) {
  static const char *const kPrompts[3] = {" Start:", " End  :", " Step :"};
  const BcdReal *v[3] = {&cond.start, &cond.end, &cond.pitch};
  for (i32 i = 0; i < 3; ++i) {
    char cell[32];
    DynaValueText(*v[i], cell);
    TextLocate(1, 4 + i);
    char line[48];
    std::strcpy(line, kPrompts[i]);
    std::strcat(line, cell);
    TextPrintField(line, 21);
    if (i == cur) LcdReverseArea(0, (3 + i) * 8, 127, (4 + i) * 8 - 1);
  }
}

// Rows 3-7: up to five of the letters from top, each " A=" and its value,
// the cursor's line reversed, with a mark in column 21 when more lie above or
// below.
void DynaVarList(const char *letters, i32 count, i32 top, i32 cur) {
  for (i32 i = top; i < count && i < top + 5; ++i) {
    Value v;
    std::memset(&v, 0, sizeof v);
    SysReadVariable(static_cast<u8>(letters[i]), &v);
    char cell[32];
    DynaValueText(v.re, cell);
    char text[48] = {' ', letters[i], '=', 0};
    std::strcat(text, cell);
    const i32 row = 3 + i - top;
    TextLocate(1, row);
    TextPrintField(text, 20);
    if (i == cur) LcdReverseArea(0, (row - 1) * 8, 119, row * 8 - 1);
  }
  if (top > 0) {
    TextLocate(21, 3);
    TextPrint(kTextArrowUp);
  }
  if (top + 5 < count) {
    TextLocate(21, 7);
    TextPrint(kTextArrowDown);
  }
}

// The list line of function slot: the letter of its type ("r" polar, "X"
// X=, "f" parametric, else "Y"), the slot number, "=" and its text expanded
// to fill 21 columns (line: 64 bytes).
void DynaFuncLineText(i32 slot, char *line) {
  const u16 type = GmemReadFuncType(slot);
  std::strcpy(line, type == 1034 ? "r" : type == 521 ? "X" : type == 1033 ? "f" : "Y");
  const char *text = GmemFuncDataPtr(slot);
  char number[8];
  std::snprintf(number, sizeof number, "%d", slot);
  std::strcat(line, number);
  std::strcat(line, "=");
  char shown[2 * 21 + 1];
  StrExpandTokens(text ? text : "", shown, 21 - static_cast<i32>(std::strlen(line)));
  std::strcat(line, shown);
}

void DrawHead(const DynaCond &cond, const DynaScanState &scan) {
  TextLocate(1, 1);
  if (scan.selected == 1) {
    char line[64];
    DynaFuncLineText(scan.lastSlot, line);
    TextPrintField(line, 21);
  } else {
    char text[40];
    MsgText(kMsgTooManyFunctions, text);
    TextPrintField(text, 21);
  }
  (void)cond;
}

// The range: Start, End, Step edited line by line. 0 EXE, -2 EXIT, -1
// SHIFT+EXIT.
i32 DynaSettingScreen(DynaCond *cond, bool *changed) {
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(kSubScreenMask);
  FkeySetPage(3, kBlank);
  FkeyPushLevel(3);
  i32 cur = 0, result = -2;
  for (;;) {
    TextClearRows(1, 7);
    TextPrintMessage(kMsgDynamicSetting, 1, 2);
    char letter[4] = {static_cast<char>('A' + cond->var - 1), 0};
    TextLocate(1, 3);
    TextPrint(letter);
    DrawRange(*cond, cur);
    FkeyDrawRow();
    u32 key = 0;
    u32 isChar = KeyGetKeyTypingX(&key);
    if (isChar || key == kKeyRight) {
      static const char *const kPrompts[3] = {" Start:", " End  :", " Step :"};
      BcdReal *target = cur == 0 ? &cond->start : cur == 1 ? &cond->end : &cond->pitch;
      BcdReal v = *target;
      const i32 r = EditReadNumber(isChar ? 1 : 0, &key, 4 + cur, &v, kPrompts[cur]);
      if (r == -1) {
        result = -1;
        break;
      }
      if (r != 0) continue;
      *target = v;
      *changed = true;
      if (DynaWriteCond(cond) != 0) ErrBox(kErrMemory);
      if (cur < 2) ++cur;
      continue;
    }
    if (key == kKeyUp && cur > 0) --cur;
    if (key == kKeyDown && cur < 2) ++cur;
    if (key == kKeyExe) {
      result = 0;
      break;
    }
    if (key == kKeyExit) break;
    if (key == kKeyQuit) {
      result = -1;
      break;
    }
  }
  FkeyPopLevel();
  KeySetMenuMask(mask);
  return result;
}

i32 DynaSpeedScreen(DynaCond *cond) {
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(kSubScreenMask);
  FkeySetPage(3, kSpeedPage);
  FkeyPushLevel(3);
  i32 result = 0;
  for (;;) {
    TextClearRows(1, 7);
    TextPrintMessage(kMsgSpeedControl, 1, 1);
    char line[40];
    MsgText(kMsgDynamicSpeed, line);
    std::strcat(line, ":  ");
    std::strcat(line, SpeedMark(cond->speed));
    TextLocate(1, 2);
    TextPrintField(line, 21);
    for (i32 i = 0; i < 4; ++i) TextPrintMessage(kMsgDynamicKeys + i, 1, 3 + i);
    FkeyDrawRow();
    u32 key = 0;
    if (KeyGetKey(&key) != 0) continue;
    if (key >= 1 && key <= 4) {
      cond->speed = static_cast<u16>(key);
      cond->frame = cond->cycles = 0;
      DynaWriteCond(cond);
      continue;
    }
    if (key == kKeyExe || key == kKeyExit) {
      DynaWriteCond(cond);
      result = key == kKeyExe ? 0 : -2;
      break;
    }
    if (key == kKeyQuit) {
      result = -1;
      break;
    }
  }
  FkeyPopLevel();
  KeySetMenuMask(mask);
  return result;
}

// "Store In Dynamic Memory": F1 stores the animation (the frames of the
// block when it is played; a played memory keeps its stored frames).
void DynaMemStorePopup(const DynaCond &cond, const u8 *frames, u32 count) {
  constexpr i32 kKind = 5;
  TextCursorState saved;
  TextGetCursor(&saved);
  TextCursorOff();
  PopupOpen(kKind);
  PopupDrawWindow(kKind);
  static const i32 kLines[5][2] = {{4, 2}, {16, 3}, {17, 4}, {2, 5}, {3, 6}};
  for (const auto &line : kLines) TextPrintMessage(line[0], 3, line[1]);
  const u32 key = PopupWaitKey({kKeyF1, kKeyF6, kKeyExit, kKeyQuit});
  PopupClose(kKind);
  PopupRestoreCursor(saved);
  if (key == kKeyF1 && DynaMemStore(frames, count, &cond) != 0) ErrBox(kErrMemory);
}

// The pause screen: 0 play on, -11 play on paused, -2 EXIT, -1 SHIFT+EXIT.
// frames: what STO keeps (nullptr keeps the stored frames).
i32 DynaPauseScreen(DynaCond *cond, const DynaScanState &scan, const u8 *frames, u32 count) {
  // The SHIFT row offers G<->T back to the frames, as a waiting frame's
  // offers it to this screen; no other menu group opens here.
  u16 groups[6];
  FkeySaveGroups(groups);
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(kPauseMask);
  FkeyBuildShiftGroup(kDynaShiftVariant);
  FkeySetPage(3, kPausePage);
  FkeyPushLevel(3);
  i32 result = -2;
  for (;;) {
    TextClearRows(1, 7);
    DrawHead(*cond, scan);
    TextPrintMessage(kMsgDynamicSetting, 1, 2);
    char letter[4] = {static_cast<char>('A' + cond->var - 1), 0};
    TextLocate(1, 3);
    TextPrint(letter);
    DrawRange(*cond, -1);
    FkeyDrawRow();
    u32 key = 0;
    if (KeyGetKey(&key) != 0) continue;
    if (key >= 1 && key <= 4) {
      cond->speed = static_cast<u16>(key);
      cond->frame = cond->cycles = 0;
      DynaWriteCond(cond);
      result = 0;
      break;
    }
    if (key == 5) {
      DynaMemStorePopup(*cond, frames, count);
      continue;
    }
    if (key == kKeyExe) {
      result = 0;
      break;
    }
    if (key == kKeyExit) break;
    if (key == kKeyQuit) {
      result = -1;
      break;
    }
    if (key == kKeyGraphTable) {
      result = -11;
      break;
    }
  }
  FkeyPopLevel();
  FkeyRestoreGroups(groups);
  KeySetMenuMask(mask);
  return result;
}

// V-WIN and SET UP, from the list and its screens: a change drops the
// frames. False for any other key.
bool WindowOrSetupKey(u32 key) {
  if (key == kKeyVWindow) {
    if (GraphOpenVwinScreen(0) != 0) DropFrames();
    return true;
  }
  if (key == kKeySetup) {
    u32 changed = 0;
    SetupScreen("@DYNA", &changed);
    if (changed) DropFrames();
    return true;
  }
  return false;
}

// Plays until the pause screen is left: -2 back, -1 SHIFT+EXIT, -11 error.
i32 DynaPlayLoop(int mode, u32 count, DynaCond *cond, const DynaScanState &scan) {
  const bool stored = mode == kDynaPlayStored;
  for (;;) {
    const i32 r = DynaRun(mode, count, cond, &g_frames);
    if (r == -11 || r == -1) return r;
    const u8 *frames = !stored && g_frames != 0 ? MemDeref(g_frames) : nullptr;
    const i32 p = DynaPauseScreen(cond, scan, frames, count);
    if (p == -2 || p == -1) return p;
    if (stored) {
      mode = p == -11 ? kDynaPlayStoredPaused : kDynaPlayStored3;
    } else {
      mode = p == -11 ? kDynaPlayBlockPaused : kDynaPlayBlock;
    }
  }
}

}  // namespace

i32 DynaBuiltInList() {
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(kPauseMask);
  FkeySetPage(3, kBuiltInPage);
  FkeyPushLevel(3);
  i32 cur = 0, result = -2;
  for (;;) {
    TextClearRows(1, 7);
    for (i32 i = 0; i < 7; ++i) {
      TextLocate(1, 1 + i);
      TextPrintField(kBuiltIns[i].name, 21);
      if (i == cur) LcdReverseArea(0, i * 8, 127, i * 8 + 7);
    }
    FkeyDrawRow();
    u32 key = 0;
    if (KeyGetKey(&key) != 0) continue;
    if (key == kKeyUp && cur > 0) --cur;
    if (key == kKeyDown && cur < 6) ++cur;
    if (key == kKeyExe || key == kKeyF1) {
      result = cur + 1;
      break;
    }
    if (key == kKeyExit) break;
    if (key == kKeyQuit) {
      result = -1;
      break;
    }
    WindowOrSetupKey(key);
  }
  FkeyPopLevel();
  KeySetMenuMask(mask);
  return result;
}

i32 DynaVarScreen(i32 recall) {
  if (recall) {
    // A stored animation: its functions, settings and condition come back
    // and its frames play without computing.
    DynaCond stored;
    const u32 e = DynaMemRecall(&stored);
    if (e != 0) {
      if (e != kDynaMemMissing) ErrBox(kErrMemory);
      return -2;
    }
    DropFrames();
    if (DynaWriteCond(&stored) != 0) {
      ErrBox(kErrMemory);
      return -2;
    }
    g_recalled = true;
  }
  DynaScanState scan;
  DynaScanFuncs(&scan);
  if (const u32 e = DynaScanError(&scan)) {
    ErrBox(ErrCodeOf(e));
    return -2;
  }
  DynaCond cond;
  if (DynaReadCondOrDefault(&cond) != 0 || DynaFixVar(&cond, &scan) != 0) {
    ErrBox(kErrMemory);
    return -2;
  }
  // The letters the functions use, in alphabetical order.
  char letters[26];
  i32 count = 0;
  for (i32 k = 0; k < 26; ++k)
    if (scan.marks[k]) letters[count++] = static_cast<char>('A' + k);
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(kVarMask);
  FkeySetPage(kVarMenu, kVarPage);
  FkeyPushLevel(kVarMenu);
  i32 cur = 0, top = 0, result = -2;
  bool playRecalled = g_recalled;
  for (;;) {
    if (cur < top) top = cur;
    if (cur >= top + 5) top = cur - 4;
    TextClearRows(1, 7);
    DrawHead(cond, scan);
    char line[48];
    MsgText(kMsgDynamicVar, line);
    const char tail[6] = {':', static_cast<char>('A' + cond.var - 1), ' ', ' ', '/', 0};
    std::strcat(line, tail);
    std::strcat(line, SpeedMark(cond.speed));
    TextLocate(1, 2);
    TextPrintField(line, 21);
    DynaVarList(letters, count, top, cur);
    FkeyDrawRow();
    u32 key = 0;
    // A recalled memory plays at once.
    u32 isChar = 0;
    if (playRecalled) {
      key = kVarDyna;
      playRecalled = false;
    } else {
      isChar = KeyGetKey(&key);
    }
    isChar = KeyXthetaTAs(isChar, &key, 'X');
    if (isChar || key == kKeyRight) {
      Value v;
      std::memset(&v, 0, sizeof v);
      SysReadVariable(static_cast<u8>(letters[cur]), &v);
      BcdReal x = v.re;
      const char prompt[4] = {' ', letters[cur], '=', 0};
      const i32 r = EditReadNumberBlankMenu(isChar ? 1 : 0, &key, 3 + cur - top, &x, prompt);
      if (r == -1) {
        result = -1;
        break;
      }
      // A VARS row the number came from gives way to the screen's own.
      FkeyBackToLevelRoot();
      if (r != 0) continue;
      std::memset(&v, 0, sizeof v);
      RealFracToDecimal(&x, &v.re);
      SysStoreVariable(static_cast<u8>(letters[cur]), &v);
      DropFrames();
      cur = (cur + 1) % count;
      continue;
    }
    if (key == kKeyUp) cur = cur == 0 ? count - 1 : cur - 1;
    if (key == kKeyDown) cur = cur + 1 == count ? 0 : cur + 1;
    if (key == kVarSelect) {
      cond.var = static_cast<u16>(letters[cur] - 'A' + 1);
      DynaWriteCond(&cond);
      DropFrames();
    }
    if (key == kVarSet) {
      bool changed = false;
      if (DynaSettingScreen(&cond, &changed) == -1) {
        result = -1;
        break;
      }
      if (changed) DropFrames();
    }
    if (key == kVarSpeed && DynaSpeedScreen(&cond) == -1) {
      result = -1;
      break;
    }
    WindowOrSetupKey(key);
    if (key == kVarDyna || key == kKeyExe) {
      u32 frames = 0;
      if (const u32 e = DynaFrameCount(&cond, &frames)) {
        ErrBox(ErrCodeOf(e));
        continue;
      }
      int mode = kDynaPlayBlock;
      if (!g_framesValid && g_recalled) {
        mode = kDynaPlayStored;
      } else if (!g_framesValid) {
        if (const u32 e = DynaAllocFrames(frames, &g_frames)) {
          ErrBox(ErrCodeOf(e));
          continue;
        }
        g_framesValid = true;
        mode = kDynaComputePlay;
      }
      cond.frame = cond.cycles = 0;
      const i32 r = DynaPlayLoop(mode, frames, &cond, scan);
      if (r == -11) g_framesValid = false;
      if (r == -1) {
        result = -1;
        break;
      }
    }
    if (key == kKeyExit) break;
    if (key == kKeyQuit) {
      result = -1;
      break;
    }
  }
  FkeyPopLevel();
  KeySetMenuMask(mask);
  return result;
}

u32 DynaAppMain(u32, u16) {
  DropFrames();
  KeySetMenuMask(kListMask);
  FkeySetPage(0, kListPage);
  FkeySetPage(1, kTypePage);
  FkeySetPage(2, kConvPage);
  FkeyPushLevel(0);
  FkeyBuildOptGroup(2);
  FkeyBuildVarsGroup(2);
  FkeyBuildShiftGroup(2);
  FkeyBuildShiftVarsGroup(0);
  FkeyBuildAlphaGroup(0);
  KeyForgetDrawnRow();
  const u8 t = SetupGetItem(kSetupFuncType);
  if (t >= 3 && t <= 7) GraphSelectFuncType(0);
  GraphListCursor c;
  GraphListCursorHome(&c);
  for (;;) {
    char title[40];
    Title(title);
    GraphDrawFuncList(title, &c);
    FkeyDrawRow();
    u32 key = 0;
    u32 isChar = KeyGetKeyTypingX(&key);
    const u16 type = GmemReadFuncType(c.slot);
    const bool drawable = type == 0 || DynaFuncTypeOk(type);
    if (isChar || key == kKeyRight) {
      if (drawable) DynaEditFuncLine(key, isChar, title, &c);
      continue;
    }
    switch (key) {
      case kKeyUp:
      case kKeyDown: GraphFuncListKeys(&c, key); break;
      case kKeyDel:
      case kCmdDelete:
        if (GmemFuncDataPtr(c.slot) != nullptr && GraphDeleteFuncConfirm(c.slot) == 0) DropFrames();
        break;
      case kCmdSelect: {
        const char *text = GmemFuncDataPtr(c.slot);
        if (!drawable || text == nullptr || TokTextLen(text) <= 1) break;
        GmemSetFuncFlags(c.slot, (GraphFuncAttr(c.slot) & kDynaSelectBit) ? 0 : 1, kDynaSelectBit);
        DropFrames();
        break;
      }
      case kCmdTypeY:
      case kCmdTypeR:
      case kCmdTypeParam:
        GraphSelectFuncType(key - kCmdTypeY);
        DropFrames();
        FkeyBackToLevelRoot();
        break;
      case kCmdConvFirst:
      case kCmdConvFirst + 1:
      case kCmdConvFirst + 2:
      case kCmdConvFirst + 3:
      case kCmdConvLast:
        if (GraphConvertFuncType(c.slot, kGraphConvTypes[key - kCmdConvFirst])) DropFrames();
        FkeyBackToLevelRoot();
        break;
      case kCmdBuiltIn: {
        const i32 r = DynaBuiltInList();
        if (r > 0) {
          const u8 head[4] = {static_cast<u8>(kGraphFuncY & 0xFF), static_cast<u8>(kGraphFuncY >> 8), kDynaSelectBit,
                              2};
          if (GmemWriteFuncItem(c.slot, head, kBuiltIns[r - 1].text) != 0) ErrBox(kErrMemory);
          DropFrames();
        } else if (r == -1) {
          GraphListCursorHome(&c);
        }
        break;
      }
      case kCmdVar:
      case kKeyExe:
        FkeyBackToLevelRoot();
        if (DynaVarScreen(0) == -1) GraphListCursorHome(&c);
        break;
      case kCmdRecall:
        g_framesValid = false;
        if (DynaVarScreen(1) == -1) GraphListCursorHome(&c);
        break;
      case kKeyQuit: GraphListCursorHome(&c); break;
      case kKeyFmemSee:
        // The function memories' list; its "fn" starts the line with fn.
        if (GraphFmemListPopup() == kGraphFmemAskFn && drawable) DynaEditFuncLine(kTokFn, 1, title, &c);
        break;
      default: WindowOrSetupKey(key); break;
    }
  }
}
