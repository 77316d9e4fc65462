// The View Window screen: the window's values shown and edited line by line,
// the initial, trigonometric and standard windows, and the six V-Window
// memories stored and recalled.
#include "graph/screen/vwin_screen.h"

#include <cstring>

#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "graph/app/graph_funcs.h"
#include "graph/memory/gmem_record.h"
#include "kernel/task.h"
#include "ui/errcode.h"
#include "ui/screen_save.h"
#include "number/numtext.h"
#include "number/realop.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/text.h"

namespace {

constexpr u16 kScreenMask = 231;  // every menu key off except CLIP
constexpr i32 kPageMenu = 23;
constexpr i32 kInputMenu = 24;
constexpr i32 kLines = 10;
constexpr i32 kShown = 6;  // rows 2-7

constexpr FkeyItem Blank{0, kFkeyBlank, 0};
constexpr FkeyItem Code(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }
const FkeyItem kBlankPage[6] = {Blank, Blank, Blank, Blank, Blank, Blank};

struct Line {
  const char *label;
  u8 field;
};
const Line kLineTable[kLines] = {
    {"Xmin  :", kVwinXmin}, {" max  :", kVwinXmax}, {" scale:", kVwinXscale}, {" dot  :", kVwinXdot},
    {"Ymin  :", kVwinYmin}, {" max  :", kVwinYmax}, {" scale:", kVwinYscale}, {"T\xCEmin :", kVwinTmin},
    {"  max :", kVwinTmax}, {"  ptch:", kVwinTpitch},
};

// Line 4 holds the half-width dot while the graph takes half the screen:
// in the table applications while their table shares the screen with the
// graph (their own Dual Screen at T+G), whichever screen opened the window;
// elsewhere on a two-graph or split screen.
bool HalfDot(i32 mode) {
  if (SysIsAppName("@TABLE") || SysIsAppName("@RECUR")) return SetupGetItem(kSetupTableDual) == 0;
  return mode != kVwinModeSingle && SetupGetItem(kSetupDualScreen) != 3;
}

u8 FieldOf(i32 line, i32 mode) {
  const u8 f = kLineTable[line - 1].field;
  return f == kVwinXdot && HalfDot(mode) ? static_cast<u8>(kVwinXdotHalf) : f;
}

bool Right(i32 mode) { return mode == kVwinModeRight; }

u32 ReadRecord(i32 mode, VwinRecord *rec) { return Right(mode) ? GmemReadVwinr(rec) : GmemReadVwin(rec); }

void DrawTitle(i32 mode) {
  const i32 id = mode == kVwinModeLeft ? kMsgViewWindowLeft : mode == kVwinModeRight ? kMsgViewWindowRight : kMsgViewWindow;
  char text[32];
  MsgTextPlain(id, text, sizeof text);
  TextLocate(1, 1);
  TextPrintField(text, 21);
}

// The screen's page by mode: F6 turns to the other window's page of a
// two-graph screen.
const FkeyItem kEditorPage[6] = {Code(kIconINIT, 1), Code(kIconTRIG, 2), Code(kIconSTD, 3), Code(kIconSTO, 4),
                                 Code(kIconRCL, 5), Blank};
const FkeyItem kLeftPage[6] = {Code(kIconINIT, 1), Code(kIconTRIG, 2), Code(kIconSTD, 3), Code(kIconSTO, 4),
                               Code(kIconRCL, 5), Code(kIconRIGHT, 6)};
const FkeyItem kRightPage[6] = {Code(kIconINIT, 1), Code(kIconTRIG, 2), Code(kIconSTD, 3), Code(kIconSTO, 4),
                                Code(kIconRCL, 5), Code(kIconLEFT, 6)};

void UseEditorPage(i32 mode) {
  FkeySetPage(kPageMenu, mode == kVwinModeLeft ? kLeftPage : mode == kVwinModeRight ? kRightPage : kEditorPage);
}

struct EditState {
  i32 mode;
  i32 top;
  i32 line;
  u32 flags;
  VwinRecord rec;
};

void MoveDown(EditState *st) {
  if (st->line == kLines) {
    st->line = 1;
    st->top = 1;
  } else {
    if (st->line == st->top + kShown - 1) ++st->top;
    ++st->line;
  }
}

void MoveUp(EditState *st) {
  if (st->line == 1) {
    st->line = kLines;
    st->top = kLines - kShown + 1;
  } else {
    if (st->line == st->top) --st->top;
    --st->line;
  }
}

// Edits the current line until a value is stored or the edit is left:
// 0 stored, -2 EXIT, -1 SHIFT+EXIT, -6 another end.
i32 EditFieldValue(EditState *st, u32 typed, u32 key) {
  const u8 field = FieldOf(st->line, st->mode);
  for (;;) {
    BcdReal v = st->rec.f[field];
    u32 k = key;
    const i32 r = EditReadNumber(typed, &k, st->line - st->top + 2, &v, kLineTable[st->line - 1].label);
    if (r == -2 || r == -1) return r;
    if (r != 0) return -6;
    RealFracToDecimal(&v, &v);
    const u32 e = Right(st->mode) ? GmemWriteVwinrValue(&v, field) : GmemWriteVwinValue(&v, field);
    if (e == 0) {
      st->flags &= ~kVwinUnchanged;
      ReadRecord(st->mode, &st->rec);
      return 0;
    }
    ErrBox(ErrCodeOf(e));
    // Edited again from the stored value.
    typed = 0;
    key = kKeyRight;
  }
}

// The edit runs on a menu level of its own with a blank page.
i32 VwinEditField(EditState *st, u32 typed, u32 key) {
  FkeySetPage(kInputMenu, kBlankPage);
  FkeyPushLevel(kInputMenu);
  const i32 r = EditFieldValue(st, typed, key);
  FkeyPopLevel();
  return r;
}

// The V-Window memory number (1..6) in a pop-up headed by message id:
// 0 with *n, or a negative end.
i32 AskMemory(i32 id, i32 *n) {
  char text[32];
  PopupOpenFramed(4);
  const i32 row = PopupFirstRow(4);
  MsgTextPlain(id, text, sizeof text);
  TextLocate(3, row);
  TextPrint(text);
  MsgTextPlain(kMsgVWinMemory, text, sizeof text);
  TextLocate(3, row + 1);
  TextPrint(text);
  TextLocate(3, row + 3);
  TextPrint("  V-Win[1~6]:    ");
  const i32 r = TextInputNumber(n, 17, row + 3, 1, 6);
  PopupCloseKind5();
  return r;
}

}  // namespace

void VwinDrawLines(i32 top, i32 line, const VwinRecord *rec, i32 mode) {
  for (i32 row = 2; row <= 7; ++row) {
    const i32 l = top + row - 2;
    char text[40];
    std::strcpy(text, kLineTable[l - 1].label);
    Value v{};
    v.re = rec->f[FieldOf(l, mode)];
    char cell[24];
    NumFormatCell10(&v, cell);
    std::strncat(text, cell, sizeof text - std::strlen(text) - 1);
    TextLocate(1, row);
    if (l == line) {
      TextPrintFieldRev(text, 21);
    } else {
      TextPrintField(text, 21);
    }
  }
}

void VwinStoreMem(const VwinRecord *rec) {
  i32 n = 0;
  if (AskMemory(kMsgStoreIn, &n) != 0) return;
  if (const u32 e = GmemStoreVwinMem(n, rec)) ErrBox(ErrCodeOf(e));
}

i32 VwinRecallMem(VwinRecord *rec, i32 mode) {
  i32 n = 0;
  if (AskMemory(kMsgRecallFrom, &n) != 0) return 0;
  VwinRecord mem;
  if (GmemRecallVwinMem(n, &mem) != 0) return 0;  // an empty memory changes nothing
  const u32 e = Right(mode) ? GmemWriteVwinr(&mem) : GmemWriteVwin(&mem);
  if (e != 0) {
    ErrBox(kErrMemory);
    return 0;
  }
  GmemDeletePrevVwin();
  *rec = mem;
  return 1;
}

u32 VwinEditor(i32 mode) {
  EditState st{mode, 1, 1, kVwinUnchanged, {}};
  ReadRecord(mode, &st.rec);
  for (;;) {
    UseEditorPage(mode);
    DrawTitle(mode);
    VwinDrawLines(st.top, st.line, &st.rec, mode);
    u32 key = 0;
    const u32 is_char = KeyGetKey(&key);
    u32 typed = 0;
    if (is_char) {
      if (key == kTokAssign || key == kChrComma) continue;
      typed = 1;
    } else if (GraphXthetaTKey(&key)) {
      typed = 1;
    } else if (key == kKeyRight) {
      typed = 0;
    } else {
      switch (key) {
        case kKeyExit:
        case kKeyExe:
        case kKeyQuit:
          return st.flags;
        case kKeyUp:
          MoveUp(&st);
          continue;
        case kKeyDown:
          MoveDown(&st);
          continue;
        case 1:
        case 2:
        case 3: {
          const i32 toVwin = Right(mode) ? 0 : 1;
          const u32 e = key == 1 ? GmemResetVwin(toVwin) : key == 2 ? GmemResetVwinTrig(toVwin) : GmemResetVwinStd(toVwin);
          if (e != 0) ErrBox(ErrCodeOf(e));
          ReadRecord(mode, &st.rec);
          st.flags &= ~kVwinUnchanged;
          continue;
        }
        case 4:
          VwinStoreMem(&st.rec);
          continue;
        case 5:
          VwinRecallMem(&st.rec, mode);
          st.flags &= ~kVwinUnchanged;
          continue;
        case 6:
          if (mode == kVwinModeLeft) return st.flags | kVwinSwitchPage;
          if (mode == kVwinModeRight) return st.flags | kVwinSwitchPage | kVwinToLeft;
          continue;
        default:
          continue;
      }
    }
    const i32 r = VwinEditField(&st, typed, key);
    if (r == -1) return st.flags;  // SHIFT+EXIT leaves the screen
    if (r == 0 && st.line != kLines) MoveDown(&st);
  }
}

i32 VwinScreen(i32 mode) {
  // The screen builds menus of its own on pages kPageMenu and kInputMenu;
  // the caller's menu stack with its levels, those two pages, the root-row
  // hook and the menu-key mask all come back as they were, so the caller's
  // keys work on as before.
  FkeyStackState menus;
  FkeySaveStack(&menus);
  const FkeyItem *pages[kInputMenu - kPageMenu + 1];
  FkeySavePages(kPageMenu, kInputMenu, pages);
  const KeyRootRow hook = KeySetRootRowHook({nullptr, nullptr});
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(kScreenMask);
  UseEditorPage(mode);
  FkeyPushLevel(kPageMenu);
  KeyForgetDrawnRow();
  TextCursorState cursor;
  TextGetCursor(&cursor);
  TextCursorOff();
  i32 result = 1;
  VwinRecord rec;
  const bool needRight = mode != kVwinModeSingle;
  if ((needRight && GmemReadVwinr(&rec) != 0 && GmemResetVwin(0) != 0) ||
      (GmemReadVwin(&rec) != 0 && GmemResetVwin(1) != 0)) {
    ErrBox(kErrMemory);
    GmemDeleteGraphRecord();
    result = 0;
  } else {
    for (;;) {
      const u32 flags = VwinEditor(mode);
      if ((flags & kVwinUnchanged) == 0) {
        GmemDeleteGraphRecord();
        result = 0;
      }
      if ((flags & kVwinSwitchPage) == 0) break;
      mode = (flags & kVwinToLeft) ? kVwinModeLeft : kVwinModeRight;
    }
  }
  TextSetCursor(&cursor);
  KeySetMenuMask(mask);
  KeySetRootRowHook(hook);
  FkeyRestorePages(kPageMenu, kInputMenu, pages);
  FkeyRestoreStack(&menus);
  KeyForgetDrawnRow();
  return result;
}

i32 GraphOpenVwinScreen() {
  const u8 dual = SetupGetItem(kSetupDualScreen);
  return VwinScreen(dual >= 3 ? i32{kVwinModeSingle} : i32{dual});
}

i32 GraphOpenVwinScreen(i8 which) {
  u8 screen[1024];
  GraphSaveScreen(screen);
  const i32 mode = which == 0 ? i32{kVwinModeSingle} : which == 1 ? i32{kVwinModeLeft} : i32{kVwinModeSplit};
  if (VwinScreen(mode) != 0) {
    GraphRestoreScreen(screen);
    return 0;
  }
  GmemDeleteGraphRecord();
  return 1;
}
