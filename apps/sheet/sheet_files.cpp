// The spreadsheet's file screens: the name screen of NEW and SV-AS, the
// sheet list of OPEN with its DEL, their pop-ups, and the one-field input
// the range dialogs use.
#include <cstdio>
#include <cstring>

#include "apps/calc/prog_list.h"
#include "apps/sheet/sheet_cmds.h"
#include "apps/system/browse.h"
#include "data/fkey_icon_codes.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/text.h"

namespace {

constexpr u16 kMaskDialog = 231;
constexpr u16 kMaskName = 247;
constexpr FkeyItem kBlank{0, kFkeyBlank, 0};
constexpr FkeyItem kBlankPage[6] = {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank};

// The closing keys of a Yes/No pop-up: F1 (or EXE) 0, F6 or EXIT -2,
// SHIFT+EXIT -1. F1 may come as the code of the page under the pop-up.
i32 YesNo() {
  // The 1 stands for F1 arriving as the code of the page beneath the pop-up.
  const u32 k = PopupWaitKey({kKeyF1, 1, kKeyExe, kKeyF6, kKeyExit, kKeyQuit});
  if (k == kKeyQuit) return -1;
  return k == kKeyF6 || k == kKeyExit ? -2 : 0;
}

void PaddedName(const char *name, char out[11]) {
  // Pads or cuts the name to 8 characters inside brackets; "AB" gives "[AB      ]", which with its
  // terminator fills all 11 bytes.
  std::snprintf(out, 11, "[%-8.8s]", name);
}

// Saves the current sheet under name and makes it current; the old sheet
// stays current when anything fails. 0 or Memory ERROR's code.
u32 SaveAs(const char *name) {
  char old[9];
  SheetGetCurrentName(old);
  // The current sheet's name is passed as the source of the copy; if anything fails, the current
  // sheet is not switched.
  if (SheetSaveAs(name, old) != 0) return kErrMemory;
  return SheetSetCurrentName(name) == 1 ? 0 : kErrMemory;
}

// NEW: an empty sheet of that name (or the sheet that has it) becomes
// current. 0, or 4 (kErrMemory, also when the name belongs to an item that is
// no sheet).
u32 MakeCurrent(const char *name) {
  // Kind 0 is an existing sheet, which is simply made current; 1 is a free name, for which a sheet
  // is created first; 2 is an item that is not a sheet.
  const u32 kind = SheetClassifyName(name);
  if (kind == 2) return kSheetErrNotSheet;
  if (kind == 1 && !SheetCreate(name, nullptr)) return kErrMemory;
  return SheetSetCurrentName(name) == 1 ? 0 : kErrMemory;
}

}  // namespace

// Saves the key mask, modifier, cursor, F-key groups and pages 0 to 2 before installing this
// screen's mask and first page. Each call must be matched by SheetScreenLeave, which restores them
// all.
void SheetScreenEnter(SheetScreenSave *s, u16 mask, const FkeyItem page0[6]) {
  s->mask = KeyGetMenuMask();
  s->modifier = KeyGetModifier();
  TextGetCursor(&s->cursor);
  FkeySaveGroups(s->groups);
  FkeySavePages(0, 2, s->pages);
  KeySetMenuMask(mask);
  FkeySetPage(0, page0);
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
}

void SheetScreenLeave(const SheetScreenSave *s) {
  // Pops the level pushed by SheetScreenEnter before putting the saved pages back.
  FkeyPopLevel();
  FkeyRestorePages(0, 2, s->pages);
  FkeyRestoreGroups(s->groups);
  KeySetMenuMask(s->mask);
  KeySetModifier(s->modifier);
  PopupRestoreCursor(s->cursor);
  KeyForgetDrawnRow();
}

i32 SheetOverwritePopup(const char *name) {
  char field[11];
  PaddedName(name, field);
  PopupOpenFramed(5);
  const i32 top = PopupFirstRow(5);
  const char *lines[5] = {field, "Already Exists", "Overwrite OK?", "Yes:[F1]", "No :[F6]"};
  for (i32 i = 0; i < 5; ++i) {
    TextLocate(3, top + i);
    TextPrint(lines[i]);
  }
  const i32 r = YesNo();
  PopupCloseKind5();
  return r;
}

i32 SheetDeletePopup(const char *name) {
  PopupOpenFramed(4);
  const i32 top = PopupFirstRow(4);
  const char *lines[4] = {"Delete Sheet?", "", "Yes:[F1]", "No :[F6]"};
  for (i32 i = 0; i < 4; ++i) {
    TextLocate(3, top + i);
    TextPrint(lines[i]);
  }
  const i32 r = YesNo();
  PopupCloseKind5();
  if (r != 0) return r;
  // Deletes only after Yes. A failed delete shows its error but still returns 0, so the caller
  // refreshes its list.
  if (const u32 e = SheetDelete(name)) ErrBox(ErrCodeOf(e));
  return 0;
}

// result stays 1 while the screen is open; 0 means a name was taken, -2 means EXIT or a failure,
// and -1 means SHIFT+EXIT.
i32 SheetNameInput(char *out, u32 saveAs) {
  SheetScreenSave state;
  SheetScreenEnter(&state, kMaskName, kBlankPage);
  // Room for 8 name characters and the terminator.
  u8 buf[9] = {};
  u32 cursor = 0, start = 0;
  i32 result = 1;
  KeySetModifier(kModAlphaLock);
  KeyCursorFromState();
  while (result == 1) {
    LcdClearVram();
    TextLocate(1, 1);
    TextPrint("Spread Sheet Name");
    FkeyDrawRow();
    // The name box of the file dialogs: a whole 8-character name stays in view.
    BrowseDrawNameField(buf, cursor, 2);
    u32 key = 0;
    // A character key: only name characters below 0x100 go in, up to 8 of them.
    if (KeyGetKey(&key)) {
      if (ProgEditIsNameChar(key) && key < 0x100) cursor = EditPutChar(buf, 8, cursor, key);
      continue;
    }
    switch (key) {
      case kKeyExit: result = -2; break;
      case kKeyQuit: result = -1; break;
      case kKeyXThetaT: cursor = EditPutChar(buf, 8, cursor, SetupGraphVarChar()); break;
      case kKeyExe: {
        // EXE on an empty name is ignored.
        if (!buf[0]) break;
        const char *name = reinterpret_cast<const char *>(buf);
        TextCursorOff();
        if (!saveAs) {
          const u32 e = MakeCurrent(name);
          if (e) ErrBox(ErrCodeOf(e));
          else std::memcpy(out, buf, 9);
          // On NEW, a failure closes the screen as if EXIT were pressed, and out is left
          // unchanged.
          result = e ? -2 : 0;
          break;
        }
        // out holds the typed name before the overwrite question, so it is set even when the
        // answer is No.
        std::memcpy(out, buf, 9);
        if (SheetClassifyName(name) != 1) {
          const i32 answer = SheetOverwritePopup(name);
          if (answer == -1) result = -1;
          // No or EXIT on the pop-up keeps the name screen open for another name; SHIFT+EXIT also
          // ends it.
          if (answer != 0) {
            KeyCursorFromState();
            break;
          }
        }
        if (const u32 e = SaveAs(name)) {
          ErrBox(ErrCodeOf(e));
          result = -2;
        } else {
          result = 0;
        }
        break;
      }
      default:
        // Only the editing keys reach the field editor; the rest are ignored.
        if (key == kKeyAc || key == kKeyLeft || key == kKeyRight || key == kKeyDel || key == kKeyPaste)
          EditNameFieldKey(buf, 8, &start, &cursor, key, 2, 2, 8, ProgEditIsNameChar);
        break;
    }
  }
  TextCursorOff();
  SheetScreenLeave(&state);
  return result;
}

i32 SheetOpenScreen() {
  SheetScreenSave state;
  SheetScreenEnter(&state, kMaskDialog, kBlankPage);
  // F1 sends code 1, which the switch below handles as DEL.
  static const FkeyItem kListPage[6] = {{kIconDELGrid, kFkeyKeyCode, 1}, kBlank, kBlank, kBlank, kBlank, kBlank};
  TextCursorOff();
  u32 count = SheetCount();
  // Both are 1-based list positions: top is the first sheet shown, and sel is the highlighted one.
  u32 top = 1, sel = 1;
  i32 result = 1;
  while (result == 1) {
    FkeySetPage(0, count ? kListPage : kBlankPage);
    KeyForgetDrawnRow();
    LcdClearVram();
    TextLocate(1, 1);
    TextPrint("Spread Sheet List");
    char names[8][9] = {};
    const u32 got = count ? SheetListNames(names, top, 8) : 0;
    if (count == 0) {
      TextLocate(1, 4);
      TextPrint("No Sheets");
    }
    for (u32 i = 0; i < 6 && i < got; ++i) {
      char line[32];
      std::snprintf(line, sizeof line, " %-19.19s", names[i]);
      TextLocate(1, static_cast<i32>(i) + 2);
      if (top + i == sel) TextPrintRev(line);
      else TextPrint(line);
      const char *mark = " ";
      if (i == 0 && top > 1) mark = kTextArrowUp;
      // Arrows mark that more sheets lie above the first row or below the last.
      if (i == 5 && top + 5 < count) mark = kTextArrowDown;
      TextLocate(21, static_cast<i32>(i) + 2);
      TextPrint(mark);
    }
    FkeyDrawRow();
    u32 key = 0;
    if (KeyGetKey(&key)) continue;
    // Null when the selection is not among the names just fetched, for example when no sheets
    // exist.
    const char *selName = sel >= top && sel - top < got ? names[sel - top] : nullptr;
    switch (key) {
      case kKeyDown:
        if (sel < count) {
          ++sel;
          if (sel > top + 5) ++top;
        } else {
          // Down on the last sheet wraps to the first, counting the sheets again.
          count = SheetCount();
          sel = top = 1;
        }
        break;
      case kKeyUp:
        if (sel > 1) {
          --sel;
          if (sel < top) top = sel;
        } else {
          count = SheetCount();
          sel = count ? count : 1;
          // Up on the first sheet wraps to the last, with it on the bottom row; for 10 sheets, sel
          // is 10 and top is 5.
          top = count > 6 ? count - 5 : 1;
        }
        break;
      case kKeyExe:
        if (selName) {
          if (SheetClassifyName(selName) == 0) SheetSetCurrentName(selName);
          else ErrBox(ErrCodeOf(kSheetErrNotSheet));
        }
        // The screen closes after EXE even when nothing could be opened.
        result = 0;
        break;
      case 1: {
        if (!selName) break;
        char name[9];
        std::memcpy(name, selName, 9);
        const i32 r = SheetDeletePopup(name);
        if (r == -1) result = -1;
        if (r == 0) {
          // After a delete, the list is recounted and the selection goes back to the top.
          count = SheetCount();
          sel = top = 1;
        }
        break;
      }
      case kKeyExit: result = -2; break;
      case kKeyQuit: result = -1; break;
      default: break;
    }
  }
  SheetScreenLeave(&state);
  return result;
}

// ---- one field of a dialog ----

namespace {

constexpr FkeyItem In(i16 icon, u32 token) { return {icon, kFkeyInput, token}; }
const FkeyItem kFormulaPages[3][6] = {
    {In(kIconDollar, '$'), In(kIconColon, ':'), In(kIconIf, kTokCellIf), {kIconCEL, kFkeySubMenu, 1},
     {kIconREL, kFkeySubMenu, 2}, kBlank},
    {In(kIconMin, kTokCellMin), In(kIconMax, kTokCellMax), In(kIconMean, kTokCellMean),
     In(kIconMed, kTokCellMedian), In(kIconSum, kTokCellSum), In(kIconProd, kTokCellProd)},
    {In(kIconEqual, '='), In(kIconNotEqual, kTokNotEqual), In(kIconGreater, '>'), In(kIconLess, '<'),
     In(kIconGreaterEqual, kTokGreaterEqual), In(kIconLessEqual, kTokLessEqual)},
};


// The characters each field kind accepts; expression fields take any character.
bool Takes(u32 kind, u32 c) {
  const bool letter = c >= 'A' && c <= 'Z';
  switch (kind) {
    case kSheetFieldNumber: return c >= '0' && c <= '9';
    case kSheetFieldLetter: return letter;
    case kSheetFieldVariable: return letter || c == kTokVarR || c == kTokTheta;
    default: return true;
  }
}

}  // namespace

u32 SheetFieldInput(u32 isChar, u32 key, u32 column, u32 row, u32 maximum, u32 *result, const char *prompt,
                    char *text, u32 kind) {
  const bool expr = kind == kSheetFieldExpr || kind == kSheetFieldFormula;
  // A number field holds 2 digits, an expression up to kSheetTextMax characters, and the letter
  // and variable fields one character.
  const u32 size = kind == kSheetFieldNumber ? 2 : expr ? kSheetTextMax : 1;
  // A typed character the field refuses is handed back at once, and the dialog is not opened.
  if (isChar && !Takes(kind, key)) return key;
  SheetScreenSave state;
  SheetScreenEnter(&state, kMaskDialog, kBlankPage);
  if (kind == kSheetFieldFormula)
    for (i32 p = 0; p < 3; ++p) FkeySetPage(p, kFormulaPages[p]);
  KeyForgetDrawnRow();
  u8 buf[kSheetTextMax + 1] = {};
  u32 cursor = 0, start = 0;
  if (isChar) {
    cursor = EditPutChar(buf, size, 0, key);
  } else if (key == kKeyRight) {
    if (expr) {
      std::strncpy(reinterpret_cast<char *>(buf), text, kSheetTextMax);
    } else if (kind == kSheetFieldNumber) {
      std::snprintf(reinterpret_cast<char *>(buf), sizeof buf, "%u", *result % 100);
    } else if (*result >= 1 && *result <= 26) {
      buf[0] = static_cast<u8>(64 + *result);
    } else if (kind == kSheetFieldVariable && (*result == 27 || *result == 28)) {
      buf[0] = *result == 27 ? kTokVarR : kTokTheta;
    }
    cursor = static_cast<u32>(std::strlen(reinterpret_cast<char *>(buf)));
  }
  const i32 col = static_cast<i32>(column), line = static_cast<i32>(row);
  // The field runs from col up to screen column 21.
  const i32 width = 22 - col;
  TextLocate(1, line);
  TextPrintField(prompt, col - 1);
  u32 end = 0;
  while (end == 0) {
    start = EditRedrawLineIn(buf, start, cursor, col, line, width);
    FkeyDrawRow();
    u32 k = 0;
    if (KeyGetKey(&k)) {
      if (Takes(kind, k)) cursor = EditPutChar(buf, size, cursor, k);
      continue;
    }
    if (k == kKeyXThetaT) {
      // X,θ,T types X, but only into an expression.
      if (expr) cursor = EditPutChar(buf, size, cursor, 'X');
      continue;
    }
    if (k == kKeyExit || k == kKeyQuit) {
      // EXIT and QUIT close the field without touching *result or text.
      end = k;
      continue;
    }
    if (k == kKeyExe) {
      const char *s = reinterpret_cast<const char *>(buf);
      if (expr) {
        std::strcpy(text, s);
        end = k;
        continue;
      }
      if (kind != kSheetFieldNumber) {
        if (!buf[0]) continue;
        // A letter becomes its position in the alphabet; for example, 'C' gives 3.
        if (buf[0] >= 'A' && buf[0] <= 'Z') *result = buf[0] - 64u;
        else if (kind == kSheetFieldVariable && (buf[0] == kTokVarR || buf[0] == kTokTheta))
          *result = buf[0] == kTokVarR ? 27 : 28;
        else {
          ErrBox(kErrSyntax);
          continue;
        }
        end = k;
        continue;
      }
      u32 n = 0;
      bool digits = buf[0] != 0;
      // Reads the digits as a decimal number; "07" gives 7. Any other character is a Syntax ERROR,
      // and the field stays open.
      for (const char *p = s; *p; ++p) {
        if (*p < '0' || *p > '9') digits = false;
        else n = n * 10 + static_cast<u32>(*p - '0');
      }
      if (!digits) {
        ErrBox(kErrSyntax);
        continue;
      }
      // A number outside 1..maximum is an Argument ERROR, and the field stays open for another
      // try.
      if (n < 1 || n > maximum) {
        ErrBox(kErrArgument);
        continue;
      }
      *result = n;
      end = k;
      continue;
    }
    if (k == kKeyAc || k == kKeyLeft || k == kKeyRight || k == kKeyDel || k == kKeyPaste || k == kKeyClipLeft ||
        k == kKeyClipRight)
      EditMoveCursorIn(buf, size, &start, &cursor, k, col, line, width);
  }
  TextCursorOff();
  SheetScreenLeave(&state);
  // Returns the key that closed the field: EXE, EXIT or QUIT.
  return end;
}
