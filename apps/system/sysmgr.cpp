// The system manager's menu and pages.
#include "apps/system/sysmgr.h"

#include "apps/system/browse.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "kernel/boot.h"
#include "kernel/keyqueue.h"
#include "memory/mcs_api.h"
#include "memory/token_len.h"
#include "storage/file.h"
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
#include "ui/text.h"

namespace {

// Builds a function-key item that delivers code as a key when pressed.
constexpr FkeyItem K(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }
constexpr FkeyItem kBlank = {0, kFkeyBlank, 0};

// The user-name editor uses kMenuPage + 1. Its null page then does not overwrite the version
// page's keys under kMenuPage, and those keys come back when the editor's level is popped.
constexpr i32 kMenuMain = 30;
constexpr i32 kMenuPage = 31;  // each page's own keys

// F1–F5 deliver codes 1–5, which SysMgrAppMain dispatches to the five pages.
const FkeyItem kMainPage[6] = {K(kIconDenti, 1), K(kIconAPO, 2), K(kIconLANG, 3), K(kIconVER, 4), K(kIconRSET, 5),
                               kBlank};
const FkeyItem kContrastPage[6] = {K(kIconINIT, 1), kBlank, kBlank, kBlank, kBlank, kBlank};
const FkeyItem kPowerPage[6] = {K(kIcon6, 1), K(kIcon60, 2), kBlank, kBlank, kBlank, kBlank};
// On the message-language page F6 delivers 2, which switches to menu languages. On the
// menu-language pages F6 delivers 3, which switches back. The one-language variant drops SEL.
const FkeyItem kMessageLangPage[6] = {K(kIconSEL, 1), kBlank, kBlank, kBlank, kBlank, K(kIconMENU, 2)};
const FkeyItem kMenuLangPage[6] = {K(kIconSEL, 1), kBlank, kBlank, kBlank, kBlank, K(kIconMSG, 3)};
const FkeyItem kMenuLangOnePage[6] = {kBlank, kBlank, kBlank, kBlank, kBlank, K(kIconMSG, 3)};
const FkeyItem kVersionPage[6] = {K(kIconNAME, 1), kBlank, kBlank, kBlank, kBlank, kBlank};
// Codes 1–8 index the confirmation table in SysMgrReset, and codes 9 and 10 turn the page.
const FkeyItem kResetPage1[6] = {K(kIconSTUP, 1), K(kIconMAIN, 2), K(kIconADDReset, 3), K(kIconBKUP, 4),
                                 K(kIconAAndB, 5), K(kIconGreaterPage, 9)};
const FkeyItem kResetPage2[6] = {K(kIconMAndB, 6), K(kIconALL, 7), K(kIconSD, 8), kBlank, kBlank,
                                 K(kIconGreaterPage, 10)};

// SysLanguageName indexes this table for every set other than 0.
const char *const kMenuLanguages[] = {"English"};

// One highlight serves both language sets and persists between visits. SysMgrLanguage resets it to
// 0 whenever it falls outside the current set.
u32 g_highlight = 0;        // the highlighted row of the language lists
// Holds 8 characters plus the terminator; it is written only when EXE is pressed in
// SysMgrUserName.
char g_user_name[9] = "";   // the version page's user name

// Prints text at column 1 of the given row in a 21-column field.
void Row(i32 row, const char *text) {
  TextLocate(1, row);
  TextPrintField(text, 21);
}

// A page: its keys on a level of its own, the menu-key mask 231.
struct PageScope {
  u16 mask;
  i32 id;
  explicit PageScope(const FkeyItem *page, i32 menu = kMenuPage) : mask(KeyGetMenuMask()), id(menu) {
    KeySetMenuMask(231);
    FkeySetPage(id, page);
    FkeyPushLevel(static_cast<u32>(id));
    KeyForgetDrawnRow();
  }
  void Set(const FkeyItem *page) {
    FkeySetPage(id, page);
    KeyForgetDrawnRow();
  }
  ~PageScope() {
    FkeyPopLevel();
    KeyForgetDrawnRow();
    KeySetMenuMask(mask);
  }
};

// Redraws the key row before every try. Results for which KeyGetKey returns nonzero are dropped,
// and the first key it returns 0 for is given back.
u32 ReadKeyCode() {
  for (;;) {
    FkeyDrawRow();
    u32 key = 0;
    if (!KeyGetKey(&key)) return key;
  }
}

// Waits until EXIT or QUIT; every other key is read and dropped.
void SysMgrWaitExit() {
  for (;;) {
    const u32 key = ReadKeyCode();
    if (key == kKeyExit || key == kKeyQuit) return;
  }
}

// ---- contrast and power-off -------------------------------------------------

void SysMgrContrast() {
  PageScope scope(kContrastPage);
  LcdClearVram();
  TextPrintMessageRow(kMsgContrast, 1);
  TextPrintMessageRow(kMsgContrastKeys, 3);
  TextPrintMessageRow(kMsgContrastLightDark, 5);
  // The bar: a frame of 65 x 7 dots at (31, 24), filled half way.
  LcdShape frame = {31, 24, 95, 30, 0, kLcdShapeFrame, 1, kLcdWriteSet, 0, 0};
  LcdDrawShapeVram(frame);
  // Fills rows 25–29 from x 32 to 63, which is 32 of the frame's 63 inner columns (32–94), hence
  // half way.
  for (i32 y = 25; y < 30; ++y) LcdDrawLine(32, y, 63, y);
  for (;;) {
    const u32 key = ReadKeyCode();
    if (key == kKeyLeft) SysContrastLighter();
    else if (key == kKeyRight) SysContrastDarker();
    else if (key == 1) SysContrastInit();
    else if (key == kKeyExit || key == kKeyQuit) return;
  }
}

void SysMgrPowerOff() {
  PageScope scope(kPowerPage);
  LcdClearVram();
  TextPrintMessageRow(kMsgAutoPowerOff, 1);
  TextPrintMessageRow(kMsgSetting, 4);
  // Both texts are 8 characters wide, so ":60 Min." fully covers ":6 Min. " and the reverse.
  TextLocate(14, 4);
  TextPrint(":6 Min. ");
  for (;;) {
    const u32 key = ReadKeyCode();
    if (key == 1 || key == 2) {
      TextLocate(14, 4);
      TextPrint(key == 1 ? ":6 Min. " : ":60 Min.");
    } else if (key == kKeyExit || key == kKeyQuit) {
      return;
    }
  }
}

// ---- languages -----------------------------------------------------------------------

void SysMgrLanguage() {
  // set is 0 for message languages and 1 for menu languages. first is the index shown on the
  // list's top row.
  i32 set = 0, first = 0;
  PageScope scope(kMessageLangPage);
  for (;;) {
    const i32 count = SysLanguageCount(set);
    if (g_highlight >= static_cast<u32>(count)) g_highlight = 0;
    scope.Set(set == 0 ? kMessageLangPage : count > 1 ? kMenuLangPage : kMenuLangOnePage);
    LcdClearVram();
    TextPrintMessageRow(set == 0 ? kMsgMessageLanguage : kMsgMenuLanguage, 1);
    char line[32];
    // The language in effect is shown in brackets on row 2, separately from the highlighted row.
    std::snprintf(line, sizeof line, "[%s]", SysLanguageName(set, SysCurrentLanguage(set)));
    Row(2, line);
    // A window of at most five names on rows 3–7, starting at first.
    for (i32 r = 0; r < 5 && first + r < count; ++r) {
      std::snprintf(line, sizeof line, " %s", SysLanguageName(set, first + r));
      TextLocate(1, 3 + r);
      if (static_cast<u32>(first + r) == g_highlight) TextPrintFieldRev(line, 21);
      else TextPrintField(line, 21);
    }
    // The arrows in column 21 appear only when the list is longer than the five-row window.
    if (count > 5) {
      if (first > 0) {
        TextLocate(21, 3);
        TextPutChar(kTextArrowUp);
      }
      if (first + 5 < count) {
        TextLocate(21, 7);
        TextPutChar(kTextArrowDown);
      }
    }
    const u32 key = ReadKeyCode();
    const u32 n = static_cast<u32>(count);
    if (key == kKeyUp) {
      // The highlight wraps around: with 3 languages, Up from 0 goes to 2, and Down from 2 goes to
      // 0.
      g_highlight = g_highlight == 0 ? n - 1 : g_highlight - 1;
    } else if (key == kKeyDown) {
      g_highlight = g_highlight + 1 >= n ? 0 : g_highlight + 1;
    } else if (key == 1 || key == kKeyExe) {
      // The box reads the name back through SysCurrentLanguage, so it shows the language that
      // actually took effect.
      SysSelectLanguage(set, static_cast<i32>(g_highlight));
      PopupOpen(5);
      PopupDrawWindow(4);
      TextLocate(7, 3);
      TextPrint(SysLanguageName(set, SysCurrentLanguage(set)));
      TextPrintMessage(kMsgPressExit, 1, 5);
      SysMgrWaitExit();
      PopupClose(5);
    } else if (key == 2 || key == 3) {
      // Switching sets restarts the window at the top. The highlight is clamped at the top of the
      // next turn.
      set = key == 2 ? 1 : 0;
      first = 0;
    } else if (key == kKeyExit || key == kKeyQuit) {
      return;
    }
    // Keeps the highlight inside the window. For example, highlight 7 with first 0 moves first to
    // 3, so rows 3–7 are shown.
    if (static_cast<i32>(g_highlight) < first) first = static_cast<i32>(g_highlight);
    if (static_cast<i32>(g_highlight) >= first + 5) first = static_cast<i32>(g_highlight) - 4;
  }
}

// ---- version and user name -------------------------------------------------------------

// The characters a user name holds, typed or pasted: digits and capitals.
u32 UserNameChar(u32 c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ? 1 : 0; }

// 0 on EXE (the name kept), or EXIT / SHIFT+EXIT.
u32 SysMgrUserName() {
  // A null page leaves no function keys while the name is typed.
  PageScope scope(nullptr, kMenuPage + 1);
  LcdClearVram();
  TextPrintMessageRow(kMsgUserName, 1);
  u8 text[9] = {};
  // Only 8 bytes are copied, so text[8] stays 0 and the buffer is always terminated.
  std::memcpy(text, g_user_name, 8);
  u32 start = 0, pos = static_cast<u32>(std::strlen(g_user_name));
  // Alpha lock lets capitals be typed directly. The modifier is cleared and the cursor turned off
  // on every way out.
  KeySetModifier(kModAlphaLock);
  KeyCursorFromState();
  u32 result = 0;
  for (;;) {
    BrowseDrawNameField(text, pos, 2);
    FkeyDrawRow();
    u32 key = 0;
    if (KeyGetKey(&key)) {
      // Character keys come through KeyGetKey's nonzero path. They are inserted only if
      // UserNameChar allows them and fewer than 8 characters are held; all others are dropped.
      if (UserNameChar(key) && std::strlen(reinterpret_cast<char *>(text)) < 8) pos = EditPutChar(text, 8, pos, key);
      continue;
    }
    if (key == kKeyExe) {
      // EXE stores all 9 bytes, including the terminator. EXIT and QUIT leave the stored name
      // unchanged.
      std::memcpy(g_user_name, text, 9);
      break;
    }
    if (key == kKeyExit || key == kKeyQuit) {
      result = key;
      break;
    }
    // Cursor, delete and clipboard keys go to the shared field editor. It is given UserNameChar so
    // that pasted text is filtered too.
    if (key == kKeyLeft || key == kKeyRight || key == kKeyDel || key == kKeyPaste || key == kKeyClipLeft ||
        key == kKeyClipRight)
      EditNameFieldKey(text, 8, &start, &pos, key, 2, 2, 8, UserNameChar);
  }
  KeySetModifier(kModNone);
  TextCursorOff();
  return result;
}

void SysMgrVersion() {
  PageScope scope(kVersionPage);
  for (;;) {
    LcdClearVram();
    TextPrintMessageRow(kMsgVersion, 1);
    static const u8 kDigits[8] = {0, 0, 1, 2, 0, 0, 1, 0};
    // Room for 8 digits, 2 dots and the terminator.
    char version[11];
    u32 at = 0;
    for (u32 i = 0; i < 8; ++i) {
      version[at++] = static_cast<char>('0' + kDigits[i]);
      if (i == 1 || i == 3) version[at++] = '.';
    }
    version[at] = 0;
    Row(2, version);
    const u32 key = ReadKeyCode();
    if (key == 1) {
      // QUIT from the name editor also leaves the version page, while EXIT returns to it.
      if (SysMgrUserName() == kKeyQuit) return;
    } else if (key == kKeyExit || key == kKeyQuit) {
      return;
    }
  }
}

// ---- resets ---------------------------------------------------------------------------------

enum ResetKind : u32 {
  // The values equal the function-key codes on the reset pages. The confirmation table is indexed
  // by kind - 1.
  kResetSetup = 1,
  kResetMain = 2,
  kResetAddIn = 3,
  kResetStorage = 4,
  kResetAddInStorage = 5,
  kResetMainStorage = 6,
  kResetAll = 7,
  kResetCard = 8,
};

// Prints one subject row, or two on rows row and row + 1 for the combined kinds. The default case
// covers kResetCard.
void Subjects(u32 kind, i32 row) {
  switch (kind) {
    case kResetSetup: TextPrintMessage(kMsgResetSetupData, 1, row); break;
    case kResetMain: TextPrintMessage(kMsgResetMainMemories, 1, row); break;
    case kResetAddIn: TextPrintMessage(kMsgResetAddIn, 1, row); break;
    case kResetStorage: TextPrintMessage(kMsgResetStorageMemories, 1, row); break;
    case kResetAddInStorage: TextPrintMessage(kMsgResetAddIn, 1, row); TextPrintMessage(kMsgResetStorageMemories, 1, row + 1); break;
    case kResetMainStorage: TextPrintMessage(kMsgResetMainMemories, 1, row); TextPrintMessage(kMsgResetStorageMemories, 1, row + 1); break;
    case kResetAll: TextPrintMessage(kMsgResetInitializeAll, 1, row); break;
    default: TextPrintMessage(kMsgResetSdCard, 1, row); break;
  }
}

// A message inside the frame of a size-5 box: its words from column 3 on
// rows row and row + 1, at most 17 columns each (the frame stands on both
// sides of them), a word longer than a row cut at the row's end.
void PrintInBox(i32 id, i32 row) {
  constexpr u32 kColumns = 17;
  char text[64] = "";
  MsgTextPlain(id, text, sizeof text);
  const char *p = text;
  for (i32 r = row; r < row + 2 && *p; ++r) {
    while (*p == ' ') ++p;
    // The longest run of whole words that fits, or the first word cut.
    const char *end = p;
    const char *fit = nullptr;
    u32 used = 0;
    // Each TokStepAt step counts as one column. fit remembers the last point that ends a word.
    while (*end && used < kColumns) {
      end += TokStepAt(end);
      ++used;
      if (*end == ' ' || *end == 0) fit = end;
    }
    if (*end == 0) fit = end;
    // A text that is exhausted within 17 columns is taken whole. With no word end inside the
    // limit, the row is cut at 17 columns.
    if (fit == nullptr) fit = end;
    char line[64];
    std::memcpy(line, p, static_cast<size_t>(fit - p));
    line[fit - p] = 0;
    TextLocate(3, r);
    TextPrint(line);
    // p stops on the space, which the next row skips. For example, "aaaa" followed by 15 b's gives
    // "aaaa" on the first row and the b's on the second.
    p = fit;
  }
}

// Main memory gets the clear question, every other kind the OK question. Only F1 goes on; F6, EXIT
// and QUIT return with nothing changed.
void Confirm(u32 kind) {
  PopupOpen(5);
  PopupDrawWindow(5);
  TextPrintMessage(kind == kResetMain ? kMsgResetClear : kMsgResetOk, 1, 2);
  Subjects(kind, 3);
  TextPrintMessage(kMsgYesF1, 1, 5);
  TextPrintMessage(kMsgNoF6, 1, 6);
  u32 key = 0;
  for (;;) {
    key = ReadKeyCode();
    if (key == kKeyF1 || key == kKeyF6 || key == kKeyExit || key == kKeyQuit) break;
  }
  PopupClose(5);
  if (key != kKeyF1) return;
  // There are no add-ins, and no card: those resets say so and change
  // nothing; the others do what they name.
  if (kind == kResetAddIn || kind == kResetCard) {
    PopupOpen(5);
    PopupDrawWindow(5);
    Subjects(kind, 2);
    if (kind == kResetCard) {
      TextPrintMessage(kMsgNoCard, 1, 3);
    } else {
      PrintInBox(kMsgNoDataInMemory, 3);
    }
    TextPrintMessage(kMsgPressExit, 1, 6);
    SysMgrWaitExit();
    PopupClose(5);
    return;
  }
  // The busy state is saved before the work and restored after it, before any box is drawn.
  u32 busy = 0;
  LcdBusySave(&busy);
  KeyBreakArm();
  LcdShowBusyIndicator();
  // The format's result: a storage memory whose writes fail keeps its
  // files, and the reset says so rather than "Reset!".
  i32 formatted = 0;
  switch (kind) {
    case kResetSetup: SetupResetAll(); break;
    case kResetMain: SysResetMainMemory(); break;
    case kResetStorage:
    // Only the storage-format kinds set formatted. The setup and main-memory-only resets therefore
    // always show the done box.
    case kResetAddInStorage: formatted = SysFormatStorage(); break;
    case kResetMainStorage:
      SysResetMainMemory();
      formatted = SysFormatStorage();
      break;
    case kResetAll: formatted = SysInitializeAll(); break;
    default: break;
  }
  LcdBusyRestore(&busy);
  if (formatted < 0) {
    ErrBox(kErrMemory);
  } else {
    PopupOpen(5);
    PopupDrawWindow(5);
    TextPrintMessage(kMsgResetDone, 1, 2);
    Subjects(kind, 3);
    TextPrintMessage(kMsgPressExit, 1, 6);
    SysMgrWaitExit();
    PopupClose(5);
  }
  // The hook runs only for initialize all, and only after its box has been closed or the error has
  // been shown.
  if (kind == kResetAll) SysInitializeAllHook();
}

// The eight confirmations of the reset pages.
void SysMgrResetSetup() { Confirm(kResetSetup); }
void SysMgrResetMain() { Confirm(kResetMain); }
void SysMgrResetAddIn() { Confirm(kResetAddIn); }
void SysMgrResetStorage() { Confirm(kResetStorage); }
void SysMgrResetAddInStorage() { Confirm(kResetAddInStorage); }
void SysMgrResetMainStorage() { Confirm(kResetMainStorage); }
void SysMgrInitializeAll() { Confirm(kResetAll); }
void SysMgrResetCard() { Confirm(kResetCard); }

// Page 1 delivers codes 1–5 and page 2 codes 6–8, so one table serves both pages. F6 swaps the
// keys through scope.Set without adding a level.
void SysMgrReset() {
  PageScope scope(kResetPage1);
  u32 page = 1;
  for (;;) {
    LcdClearVram();
    if (page == 1) {
      const i32 ids[7] = {kMsgResetTitle,   kMsgResetF1SetupData,       kMsgResetF2MainMemories, kMsgResetF3AddIn,
                          kMsgResetF4StorageMemories, kMsgResetF5AddInStorage, kMsgResetF6Page2};
      for (i32 r = 0; r < 7; ++r) TextPrintMessageRow(ids[r], r + 1);
    } else {
      const i32 ids[7] = {kMsgResetTitle, kMsgResetF1MainStorage, kMsgResetF2InitializeAll, kMsgResetF3SdCard, -1, -1,
                          kMsgResetF6Page1};
      for (i32 r = 0; r < 7; ++r) {
        // Rows marked -1 are blanked, so nothing from page 1 is left on page 2.
        if (ids[r] < 0) Row(r + 1, "");
        else TextPrintMessageRow(ids[r], r + 1);
      }
    }
    const u32 key = ReadKeyCode();
    if (key >= 1 && key <= 8) {
      static void (*const kConfirm[8])() = {SysMgrResetSetup,        SysMgrResetMain,        SysMgrResetAddIn,
                                            SysMgrResetStorage,      SysMgrResetAddInStorage, SysMgrResetMainStorage,
                                            SysMgrInitializeAll,     SysMgrResetCard};
      // For example, F2 on page 2 delivers 7, which calls kConfirm[6], SysMgrInitializeAll.
      kConfirm[key - 1]();
    } else if (key == 9 || key == 10) {
      page = key == 9 ? 2 : 1;
      scope.Set(page == 1 ? kResetPage1 : kResetPage2);
    } else if (key == kKeyExit || key == kKeyQuit) {
      return;
    }
  }
}

}  // namespace

i32 SysLanguageCount(i32 set) { return set == 0 ? MsgLanguageCount() : MsgAltLanguageCount(); }

const char *SysLanguageName(i32 set, i32 n) {
  // Returns nullptr for an index outside the set.
  if (n < 0 || n >= SysLanguageCount(set)) return nullptr;
  if (set != 0) return kMenuLanguages[n];
  // A message language is named by message 0 of its own block, in its own
  // spelling ("Español", "Français", "Português").
  const MsgBlock *block = MsgLanguageBlock(n);
  // The name comes from the block's own getter, so it is spelled in that language rather than in
  // the current one.
  return block != nullptr ? block->getter(kMsgLanguageName) : nullptr;
}

i32 SysSelectLanguage(i32 set, i32 n) { return set == 0 ? MsgSelectLanguage(n) : MsgSelectAltLanguage(n); }

i32 SysCurrentLanguage(i32 set) {
  const i32 n = set == 0 ? MsgGetLanguage() : MsgGetAltLanguage();
  // An index the message layer reports outside the set is shown as language 0.
  return n >= 0 && n < SysLanguageCount(set) ? n : 0;
}

// Points at the stored name, which changes whenever EXE is pressed in SysMgrUserName.
const char *SysUserName() { return g_user_name; }

void SysContrastInit() {}
void SysContrastLighter() {}
void SysContrastDarker() {}

u32 SysMgrAppMain(u32, u16) {
  KeySetMenuMask(231);
  FkeyClearStack();
  FkeySetPage(kMenuMain, kMainPage);
  FkeyPushLevel(kMenuMain);
  // Items of kind 3 named "FNAME" are deleted each time the system manager starts.
  McsDeleteByKind(3, "FNAME");
  for (;;) {
    LcdClearVram();
    // The seven menu rows are consecutive message ids starting at kMsgSystemManager. The loop
    // never returns.
    for (i32 r = 0; r < 7; ++r) TextPrintMessageRow(kMsgSystemManager + r, r + 1);
    switch (ReadKeyCode()) {
      case 1: SysMgrContrast(); break;
      case 2: SysMgrPowerOff(); break;
      case 3: SysMgrLanguage(); break;
      case 4: SysMgrVersion(); break;
      case 5: SysMgrReset(); break;
      default: break;
    }
  }
}
