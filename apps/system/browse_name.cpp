// The file browser's name entry (NEW, MK-F, RN-F) and its search box.
#include "apps/system/browse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "apps/calc/eact_name.h"
#include "apps/calc/prog_list.h"
#include "apps/system/browse_internal.h"
#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "kernel/keyqueue.h"
#include "memory/str.h"
#include "ui/edit.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/text.h"

// ---- name input -----------------------------------------------------------------------

namespace {

constexpr i32 kNameMenu = 21;
const FkeyItem kNamePage[6] = {{kIconApostrophe, kFkeyInput, '\''}, {kIconTilde, kFkeyInput, '~'}, kBlankKey,
                               kBlankKey,              kBlankKey,              kBlankKey};

void AlphaLock() {
  KeySetModifier(kModAlphaLock);
  KeyCursorFromState();
}

}  // namespace

void BrowseDrawNameField(const u8 *text, u32 pos, i32 row) {
  TextLocate(1, row);
  TextPrint("[        ]");
  EditRedrawNameBox(text, 0, pos, 2, row, 8, ']');
}

namespace {

// The name input of NEW, MK-F, RN-F and SRC: characters that `accepts` takes.
u32 NameInput(i32 title_msg, char name[9], u32 (*accepts)(u32)) {
  TextCursorState cursor;
  TextGetCursor(&cursor);
  const u16 mask = KeyGetMenuMask();
  // The screen under the input comes back when it ends, so that a box that
  // follows shows over the list.
  u8 screen[1024];
  LcdCopyVram(screen);
  LcdClearVram();
  TextPrintMessage(title_msg, 1, 1);
  FkeyPushLevel(kNameMenu);
  FkeySetPage(kNameMenu, kNamePage);
  KeyForgetDrawnRow();
  u8 text[9] = {};
  u32 start = 0, pos = 0;
  AlphaLock();
  u32 result = 0;
  for (;;) {
    BrowseDrawNameField(text, pos, 2);
    FkeyDrawRow();
    u32 key = 0;
    const u8 before = KeyGetModifier();
    const u32 got = KeyGetKey(&key);
    // A name holds no lower-case letter: SHIFT, which switches the alpha
    // lock to lower case, takes the next key only. The key after it (SHIFT
    // ->, the strip switch, among them) types nothing, and the lock is back
    // to capitals for the key after that.
    if (before == kModLowerLock && !(got == 0 && (key == kKeyShift || key == kKeyAlpha))) AlphaLock();
    if (got) {
      if (key < 0x100 && accepts(key) && std::strlen(reinterpret_cast<char *>(text)) < 8)
        pos = EditPutChar(text, 8, pos, key);
      continue;
    }
    if (key == kKeyExe) {
      if (text[0]) break;
      AlphaLock();
    } else if (key == kKeyExit || key == kKeyQuit) {
      result = key;
      break;
    } else if (key == kKeyAc) {
      std::memset(text, 0, sizeof text);
      start = pos = 0;
      AlphaLock();
    } else if (key == kKeyXThetaT) {
      const u8 c = static_cast<u8>(SetupGraphVarChar());
      if (std::strlen(reinterpret_cast<char *>(text)) < 8) pos = EditPutChar(text, 8, pos, c);
    } else if (key == kKeyLeft || key == kKeyRight || key == kKeyDel || key == kKeyPaste || key == kKeyClipLeft ||
               key == kKeyClipRight) {
      EditNameFieldKey(text, 8, &start, &pos, key, 2, 2, 8, accepts);
    }
  }
  std::memcpy(name, text, 9);
  std::memcpy(LcdVramAddress(), screen, sizeof screen);
  FkeyPopLevel();
  KeyForgetDrawnRow();
  KeySetMenuMask(mask);
  KeySetModifier(kModNone);
  TextSetCursor(&cursor);
  TextCursorOff();
  return result;
}

}  // namespace

u32 BrowseNameInput(i32 title_msg, char name[9]) { return NameInput(title_msg, name, EactIsNameChar); }

namespace {

// The search box takes every character an item's name may hold, and '=',
// which a group's name holds (Y=DATA).
u32 SearchNameChar(u32 c) { return c == '=' || ProgEditIsNameChar(c); }

// A name as the list shows it: each token by its display text (the minus
// key types the subtraction token, which shows as the hyphen a name holds),
// without the spaces after its last character.
std::string ShownName(const char *name) {
  char text[13 * kStrTokenNameMax];
  std::string s = StrTokenNames(name, text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

void BrowseSearch(BrowseList *list) {
  // The names searched for are items' names and the files made of them
  // ("A." and "A..MCS"): the search takes every character an item's name
  // may hold. Both sides are compared as the list shows them: a file's name
  // holds the tokens of the item's name (the sum and difference signs are
  // tokens whose bytes are no '+' or '-'), so its stored bytes never match
  // the text the list shows for it.
  char name[9];
  if (NameInput(kMsgSearch, name, SearchNameChar) != 0) return;
  const bool device = (list->kind & 0x0F) != 0;
  const std::string typed = ShownName(name);
  // A name longer than the box is found by the part the box holds.
  const bool full = std::strlen(name) >= 8 && !typed.empty();
  for (u32 pass = 0; pass < (full ? 2u : 1u); ++pass) {
    for (u32 i = 0; i < list->count; ++i) {
      char e[13];
      BrowseEntryName(&list->entries[i], e);
      const std::string shown = ShownName(e);
      bool hit = pass == 0 ? shown == typed : shown.compare(0, typed.size(), typed) == 0;
      // A storage file is found by its name before the extension (the
      // blanks a name may end in dropped, as from the typed name).
      if (device && pass == 0 && !hit) {
        std::string stem = shown.substr(0, shown.rfind('.'));
        while (!stem.empty() && stem.back() == ' ') stem.pop_back();
        hit = stem.size() < shown.size() && stem == typed;
      }
      if (hit) {
        BrowseShowAt(list, i, 1);
        return;
      }
    }
  }
  MsgBox4(kMsgBoxBlankAbove, kMsgNotFound, kMsgBoxBlankBelow, kMsgPressExit);
}
