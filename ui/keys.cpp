// The key reader: key events turned into key codes and characters under
// SHIFT, ALPHA and CLIP, the function-key menus opened, paged and closed,
// and the cursor shape and row redrawn as the states change.
#include "ui/keys.h"

#include <cstring>

#include "kernel/keyqueue.h"
#include "kernel/task.h"
#include "memory/item_clip.h"
#include "ui/catalog.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/lcd.h"
#include "ui/lcd_shadow.h"
#include "ui/popup.h"
#include "ui/text.h"
#include "ui/ui_glue.h"

namespace {

constexpr u32 kNoMenu = 0xFFFFFFFFu;

// The menu and page the function-key row shows, to redraw it on a change.
u32 g_drawnMenu = kNoMenu;
const FkeyItem *g_drawnPage = nullptr;

bool IsAlphaState(u8 m) { return m == kModAlpha || m == kModLower || m == kModAlphaLock || m == kModLowerLock; }

// The main menu has no function-key row, and the menu stack under it is the
// application's: while it runs, keys open, page and close no menus (OPTN,
// VARS, F1-F6 or EXIT would act on the application's row and leave it
// changed when the menu is left), and SHIFT and ALPHA change the modifier
// alone.
bool AtMainMenu() { return SysInMainMenu() == 1; }

// Menu handling is off while a pop-up is open or the main menu runs.
bool MenusActive() { return PopupMarkGet() == 0 && !AtMainMenu(); }
bool MenuKeyEnabled(u16 bit) { return MenusActive() && (KeyGetMenuMask() & bit) == 0; }

void UpdateCursorShape() {
  if (TextCursorShape() != -1) KeyCursorFromState();
}

bool InShiftGroup(i32 menu) { return menu >= kFkeyShiftFirst && menu <= kFkeyShiftLast; }

// Set while a page that SHIFT F1-F6 opened from the SHIFT row (ZOOM, SKETCH,
// G-SLV ...) stands open without the SHIFT, which that key used up. (A
// graph screen's own row opens the same pages without SHIFT; those stay
// as any sub-menu does.)
bool g_shiftPageOpen = false;

u32 StackDepth() {
  u32 n = 0;
  FkeyStackEntries(&n);
  return n;
}

// The stack index of the SHIFT row under a page SHIFT F1-F6 opened (the
// last SHIFT row of the current level), or -1 when no such page is open.
i32 ShiftRowUnderPage() {
  if (!g_shiftPageOpen) return -1;
  u32 n = 0;
  const u32 *stack = FkeyStackEntries(&n);
  for (i32 i = static_cast<i32>(n) - 1; i >= 0 && stack[i] != kFkeyMark; --i)
    if (stack[i] == static_cast<u32>(kFkeyShiftFirst)) return i + 1 < static_cast<i32>(n) ? i : -1;
  return -1;
}

// Closes the SHIFT row's page opened by SHIFT F1-F6, the sub-menus opened
// from it and the SHIFT row under it; true when there was one.
bool CloseShiftPage() {
  const i32 row = ShiftRowUnderPage();
  g_shiftPageOpen = false;
  if (row < 0) return false;
  while (StackDepth() > static_cast<u32>(row)) FkeyPop();
  return true;
}

// EXIT on a page SHIFT F1-F6 opened: a sub-menu opened from the page goes
// back one level, to the page; the page itself closes back to the screen's
// own row (the SHIFT row under it went with its SHIFT). True when EXIT was
// used so.
bool ExitShiftPage() {
  const i32 row = ShiftRowUnderPage();
  if (row < 0) {
    g_shiftPageOpen = false;
    return false;
  }
  if (StackDepth() > static_cast<u32>(row) + 2) {
    FkeyBack();
    return true;
  }
  return CloseShiftPage();
}

// Leaves a state that lasts one key (SHIFT, ALPHA, lower-case alpha, CLIP)
// and closes the menu group it opened; the alpha locks stay. A page that
// SHIFT F1-F6 opened from the SHIFT row outlives the SHIFT itself and
// closes here too, with the next key it is not for.
void EndOneKeyState() {
  const u8 mod = KeyGetModifier();
  const bool menus = !AtMainMenu();
  if (mod == kModNone) {
    if (menus) CloseShiftPage();
    return;
  }
  if (mod != kModShift && mod != kModAlpha && mod != kModLower && mod != kModClip) return;
  // At the main menu the state opened no group.
  if (menus && mod == kModShift) {
    FkeyPopShiftMenus();
  } else if (menus && mod == kModClip) {
    FkeyPopRange(kFkeyClipFirst, kFkeyClipLast);
  } else if (menus) {
    FkeyPopAlphaMenus();
  }
  KeySetModifier(kModNone);
  UpdateCursorShape();
}

KeyRootRow g_rootRow{nullptr, nullptr};

// The main menu draws its whole picture, down to the last dot row, and has
// no function-key row: the row of the screen below (or a SHIFT or ALPHA
// group opened over it) is never drawn over its icons. The screen below is
// put back as it was when the menu is left, so the row it shows stays noted.
void RedrawRowIfChanged() {
  if (!MenusActive()) return;
  const u32 menu = FkeyCurrentMenu();
  const FkeyItem *page = FkeyPageOf(static_cast<i32>(menu));
  if (menu == g_drawnMenu && page == g_drawnPage) return;
  if (g_rootRow.hook != nullptr && menu == FkeyLevelRoot()) {
    g_rootRow.hook(g_rootRow.arg);
  } else {
    FkeyDrawRow();
  }
  g_drawnMenu = menu;
  g_drawnPage = page;
}

u32 Deliver(u32 *key, u32 code, bool isChar) {
  HostSetLogCharCode(isChar ? code : 0);
  HostSetLogKeyCode(isChar ? 0 : code);
  *key = code;
  return isChar ? 1 : 0;
}

// SHIFT and ALPHA: a new modifier state and the menu groups that go with it.
void ChangeModifier(u32 code) {
  const u8 old = KeyGetModifier();
  const u8 next = KeyNextModifier(old, code);
  KeySetModifier(next);
  if (AtMainMenu()) {
    UpdateCursorShape();
    return;
  }
  if (old == kModShift && next != kModShift) FkeyPopShiftMenus();
  if (IsAlphaState(old) && !IsAlphaState(next)) FkeyPopAlphaMenus();
  if (old == kModClip && next != kModClip) FkeyPopRange(kFkeyClipFirst, kFkeyClipLast);
  if (next == kModShift && old != kModShift) {
    // A SHIFT page still open from the last SHIFT gives way to the SHIFT row.
    CloseShiftPage();
    if (MenuKeyEnabled(kMaskShiftGroup)) FkeyOpenShiftGroup();
  }
  if (IsAlphaState(next) && !IsAlphaState(old) && MenuKeyEnabled(kMaskAlphaGroup)) FkeyOpenAlphaGroup();
  UpdateCursorShape();
}

enum FkeyOutcome { kFkeyReturnKey, kFkeyReturnChar, kFkeyConsumed };

// F1-F6 act by the kind of the current page's entry.
FkeyOutcome ActOnFkey(u32 fkey, u32 *value) {
  const i32 index = static_cast<i32>(fkey - kKeyF1);
  const i32 menu = static_cast<i32>(FkeyCurrentMenu());
  const FkeyItem *page = FkeyPageOf(menu);
  *value = fkey;
  if (page == nullptr) return kFkeyReturnKey;  // the application reads F-keys itself
  const FkeyItem item = page[index];
  const i32 icon = FkeyEntryIcon(menu, item);
  HostSetActiveFkeyLabel(index, icon >= 0 ? static_cast<u32>(icon) : 0);
  // Moving between pages keeps an ALPHA state (its group pages stay open);
  // every other entry ends it. A SHIFT applies to one key: the key that
  // opens a page from the SHIFT row uses it up, and the page stays open
  // without it (the next key is read plain; EXIT closes the page).
  if (item.kind == kFkeySubMenu) {
    FkeyPush(item.value);
    if (KeyGetModifier() == kModShift) {
      // Under SHIFT a screen without the SHIFT row (its group shut) opens
      // its own sub-menu: the SHIFT is used up all the same.
      KeySetModifier(kModNone);
      UpdateCursorShape();
      g_shiftPageOpen = InShiftGroup(menu);
    }
    return kFkeyConsumed;
  }
  if (item.kind == kFkeySibling) {
    FkeyPop();
    FkeyPush(item.value);
    return kFkeyConsumed;
  }
  EndOneKeyState();
  switch (item.kind) {
    case kFkeyInput:
      *value = item.value;
      return kFkeyReturnChar;
    case kFkeyKeyCode:
    case kFkeyCommand:
      *value = item.value;
      return kFkeyReturnKey;
    default:
      return kFkeyReturnKey;  // blank: the plain F-key code, which callers ignore
  }
}

// Opens the menu group of a menu key (the key is returned as well).
void OpenMenuOfKey(u32 code) {
  switch (code) {
    case kKeyOptn:
      if (MenuKeyEnabled(kMaskOpt)) FkeyOpenOptGroup();
      break;
    case kKeyVars:
      if (MenuKeyEnabled(kMaskVars)) FkeyOpenVarsGroup();
      break;
    case kKeyPrgm:
      if (MenuKeyEnabled(kMaskShiftVars)) FkeyOpenShiftVarsGroup();
      break;
    case kKeyClip:
      if (MenuKeyEnabled(kMaskClip)) {
        FkeyOpenClipGroup();
        if (FkeyTop() == kFkeyClipFirst) {
          KeySetModifier(kModClip);
          UpdateCursorShape();
        }
      }
      break;
    default:
      break;
  }
}

bool IsClipStateKey(u32 code) { return code == kKeyClipShift || (code >= kKeyClipUp && code <= kKeyClipDown); }

// A letter typed on the PC keyboard: a posted code below 0x0400 with one of
// the typed-letter marks above a letter's byte. Key codes (30001-32000) also
// have those bits set, so the range is part of the test.
bool IsTypedLetter(u16 code) {
  if (code >= 0x0400 || (code & kKeyTypedMask) == 0) return false;
  const u16 c = static_cast<u16>(code & 0xFF);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads a typed letter under the modifier it carries.
u32 DeliverTypedLetter(u32 *key, u16 code) {
  u16 letter = static_cast<u16>(code & 0xFF);
  if ((code & kKeyTypedAlphaStay) != 0) {
    // ALPHA comes on and stays; a SHIFT or CLIP state ends first, closing
    // its menu group.
    const u8 mod = KeyGetModifier();
    if (mod == kModShift || mod == kModClip) EndOneKeyState();
    KeySetModifier(kModAlpha);
    UpdateCursorShape();
    return Deliver(key, letter, true);
  }
  // ALPHA for this key alone: the state before it is kept; lower-case alpha
  // reads a capital as its small letter.
  const u8 mod = KeyGetModifier();
  if ((mod == kModLower || mod == kModLowerLock) && letter >= 'A' && letter <= 'Z') {
    letter = static_cast<u16>(letter - 'A' + 'a');
  }
  return Deliver(key, letter, true);
}

}  // namespace

namespace {
// Whether the key KeyGetKey gave last is the window's paste of a PC text cut
// to the clipboard's bound.
bool g_paste_cut = false;
}  // namespace

bool KeyPasteWasCut() { return g_paste_cut; }

u32 KeyGetKey(u32 *key) { return KeyGetKeyPastingInto(key, kCharsetIntoFormula); }

u32 KeyGetKeyPastingInto(u32 *key, CharsetPasteInto into) {
  KeyBreakDisarm();
  g_paste_cut = false;
  for (;;) {
    RedrawRowIfChanged();
    ShellUpdateDisplay();
    i32 column = 0, row = 0;
    u16 code = 0;
    HostWaitKey(&column, &row, &code);
    g_paste_cut = false;

    if (column == -1 && row == -1) {
      if (IsTypedLetter(code)) return DeliverTypedLetter(key, code);
      // The window's paste first takes the PC clipboard's text into "CLIP";
      // when it cannot be kept the paste is dropped, so that no older text
      // is pasted in its place. The calculator's own paste (SHIFT 9) keeps
      // "CLIP" as the calculator copied it.
      if (code == kKeyPaste && ItemClipFromHost(&g_paste_cut, into) != 0) {
        g_paste_cut = false;
        EndOneKeyState();
        ErrBox(kErrMemory);
        continue;
      }
      // The window's copy puts "CLIP" on the PC clipboard and does nothing
      // else: no application sees it, and a SHIFT or ALPHA state stays.
      if (code == kKeyHostCopy) {
        ItemClipToHost();
        continue;
      }
    }
    KeyAction action;
    if (column == -1 && row == -1) {
      // A posted code: key codes lie in 30001-32000, anything else is a
      // character or token code.
      action = code >= kKeyXThetaT && code <= kKeyTest ? KeyAction{kActKey, code, ""} : KeyAction{kActChar, code, ""};
    } else {
      action = KeyMapPosition(column, row, KeyGetModifier());
      // The SHIFT state lasts while its group's pages are open; on a page
      // below the group's first (G-SLV, ZOOM, SKETCH ...) F1-F6 pick that
      // page's entries instead of their SHIFT functions, and EXIT goes back
      // a page instead of quitting the screen under it.
      if (KeyGetModifier() == kModShift && MenusActive()) {
        const u32 menu = FkeyCurrentMenu();
        const KeyAction plain = KeyMapPosition(column, row, 0);
        if (menu > kFkeyShiftFirst && menu <= kFkeyShiftLast && plain.kind == kActKey &&
            (KeyIsFkey(plain.code) || plain.code == kKeyExit))
          action = plain;
      }
    }
    if (action.kind == kActNone) {
      EndOneKeyState();
      continue;
    }
    if (action.kind == kActChar) {
      EndOneKeyState();
      return Deliver(key, action.code, true);
    }

    const u32 k = action.code;
    if (k == kKeyTestGate) {
      // Under an ALPHA lock this key opens the service mode when its gate is
      // open; the application then sees the TEST key.
      const u8 lock = KeyGetModifier();
      if ((lock == kModAlphaLock || lock == kModLowerLock) && UiGlueTestModeGate()) {
        // The lock ends here, and its menu group with it: the mode starts
        // from the application's menus, and so does the application after it.
        FkeyPopAlphaMenus();
        KeySetModifier(kModNone);
        UpdateCursorShape();
        UiGlueTestModeMenu();
        return Deliver(key, kKeyTest, false);
      }
    }
    if (k == kKeyShift || k == kKeyAlpha) {
      ChangeModifier(k);
      return Deliver(key, k, false);
    }
    if (k == kKeyInsert) {
      EndOneKeyState();
      // The main menu edits nothing: the insert mode stays the application's.
      if (!AtMainMenu()) {
        KeyToggleInsertMode();
        UpdateCursorShape();
      }
      continue;
    }
    if (k == kKeyCapture) {
      // The capture box reads its own keys; the caller never sees the key.
      EndOneKeyState();
      PopupCaptureBox();
      continue;
    }
    if (IsClipStateKey(k)) return Deliver(key, k, false);  // the CLIP state goes on

    const u8 mod = KeyGetModifier();
    if (MenusActive()) {
      if (KeyIsFkey(k)) {
        u32 value = 0;
        const FkeyOutcome outcome = ActOnFkey(k, &value);
        if (outcome == kFkeyConsumed) continue;
        return Deliver(key, value, outcome == kFkeyReturnChar);
      }
      if (k == kKeyExit) {
        // EXIT first leaves a CLIP or one-key alpha state, then closes an
        // open menu level; only with nothing to close does it reach the
        // caller.
        if (mod == kModClip || mod == kModAlpha || mod == kModLower) {
          EndOneKeyState();
          continue;
        }
        if (mod == kModNone && ExitShiftPage()) continue;
        if (FkeyBack() >= 0) continue;
        return Deliver(key, k, false);
      }
    }
    EndOneKeyState();
    if (k == kKeyCatalog && MenuKeyEnabled(kMaskCatalog)) {
      // The catalog's choice comes to the caller as a typed token.
      const u32 token = CatalogScreen();
      if (token != 0) return Deliver(key, token, true);
      continue;
    }
    OpenMenuOfKey(k);
    return Deliver(key, k, false);
  }
}

u32 KeyXthetaTAs(u32 isChar, u32 *key, u32 ch) {
  if (isChar || *key != kKeyXThetaT) return isChar;
  *key = ch;
  return 1;
}

u32 KeyGetKeyTypingX(u32 *key) { return KeyXthetaTAs(KeyGetKey(key), key, 'X'); }

void KeyPost(u32 code) { HostPostKey(-1, -1, static_cast<u16>(code)); }

KeyRootRow KeySetRootRowHook(KeyRootRow row) {
  const KeyRootRow old = g_rootRow;
  g_rootRow = row;
  return old;
}

namespace {

// The picture's bottom rows.
u8 g_frameBottom[8 * 16];
void PutFrameBottomBack(void *) { std::memcpy(LcdVramAddress() + 56 * 16, g_frameBottom, sizeof g_frameBottom); }

}  // namespace

void KeyPictureFrameOpen(KeyPictureFrame *f, u16 mask, u16 shiftVariant) {
  f->mask = KeyGetMenuMask();
  FkeySaveGroups(f->groups);
  const FkeyItem *page[1];
  FkeySavePages(kFkeyBlankLevelMenu, kFkeyBlankLevelMenu, page);
  f->page = page[0];
  KeySetMenuMask(mask);
  FkeyBuildShiftGroup(shiftVariant);
  FkeySetPage(kFkeyBlankLevelMenu, nullptr);
  FkeyPushLevel(kFkeyBlankLevelMenu);
  std::memcpy(g_frameBottom, LcdVramAddress() + 56 * 16, sizeof g_frameBottom);
  f->below = KeySetRootRowHook(KeyRootRow{PutFrameBottomBack, nullptr});
  KeyForgetDrawnRow();
  HostSetFkeyLabel(-1, 0);  // the window shows no labels to click either
}

void KeyPictureFrameClose(const KeyPictureFrame *f) {
  KeySetRootRowHook(f->below);
  FkeyPopLevel();
  FkeyRestorePages(kFkeyBlankLevelMenu, kFkeyBlankLevelMenu, &f->page);
  FkeyRestoreGroups(f->groups);
  KeySetMenuMask(f->mask);
  KeyForgetDrawnRow();
}

void KeyNoteDrawnRow() {
  g_drawnMenu = FkeyCurrentMenu();
  g_drawnPage = FkeyPageOf(static_cast<i32>(g_drawnMenu));
}

void KeyForgetDrawnRow() {
  g_drawnMenu = kNoMenu;
  g_drawnPage = nullptr;
}
