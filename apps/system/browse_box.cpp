// The file browser's boxes: messages, choices, confirmations and the
// folder chooser of copies.
#include "apps/system/browse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/system/browse_internal.h"
#include "data/msg_ids.h"
#include "kernel/keyqueue.h"
#include "memory/str.h"
#include "storage/file.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/text.h"

// ---- boxes ---------------------------------------------------------------------------

namespace {

constexpr i32 kBoxKind = 4;
constexpr i32 kFramedKind = 5;

// Saves the text cursor before turning it off, then opens and draws the popup. The destructor
// closes the same popup kind and restores the saved cursor, so every way out of a box, the loops'
// returns included, puts the screen state back.
struct BoxScope {
  TextCursorState cursor;
  i32 kind;
  BoxScope(i32 k, i32 size) : kind(k) {
    TextGetCursor(&cursor);
    TextCursorOff();
    PopupOpen(k);
    PopupDrawWindow(size);
  }
  ~BoxScope() {
    PopupClose(kind);
    PopupRestoreCursor(cursor);
  }
};

}  // namespace

void MsgBox4(i32 a, i32 b, i32 c, i32 d) {
  BoxScope box(kBoxKind, 4);
  Rows({a, b, c, d}, 2);
  PopupWaitKey({kKeyExit, kKeyQuit, kKeyAc});
}

i32 ChoiceBox4(i32 a, i32 b, i32 c, i32 d) {
  BoxScope box(kBoxKind, 4);
  Rows({a, b, c, d}, 2);
  for (;;) {
    u32 key = 0;
    const u32 ch = KeyGetKey(&key);
    // A nonzero result from KeyGetKey marks a character key. Only the characters '1' and '2' and
    // the command keys EXIT and QUIT end the box; any other key leaves it open.
    if (ch && (key == '1' || key == '2')) return static_cast<i32>(key);
    if (!ch && (key == kKeyExit || key == kKeyQuit)) return -1;
  }
}

i32 ConfirmBox(i32 a, i32 b) {
  BoxScope box(kBoxKind, 4);
  Rows({a, b, kMsgYesF1, kMsgNoF6}, 2);
  const u32 key = PopupWaitKey({kKeyF1, kKeyF6, kKeyExit, kKeyQuit});
  // F6, EXIT and QUIT all give -1, so callers compare only against kKeyF1.
  return key == kKeyF1 ? static_cast<i32>(kKeyF1) : -1;
}

i32 OverwriteBox(const char *name) {
  BoxScope box(kFramedKind, 5);
  // The name as the lists show it: a token it holds by its name ("A+B").
  char shown[13 * kStrTokenNameMax], field[32], line[40];
  StrTokenNames(name, shown);
  // The name is fitted to 12 columns and left-justified inside the brackets, so "AB" prints as
  // "[AB" followed by ten spaces and "]".
  std::snprintf(line, sizeof line, "[%-12s]", TextFitColumns(shown, 12, field, sizeof field));
  TextLocate(3, 2);
  TextPrint(line);
  // The messages in the selected language, each kept inside the frame
  // (columns 3-19).
  i32 row = 3;
  for (i32 id : {kMsgAlreadyExists, kMsgOverwriteOk}) {
    char text[64];
    MsgTextPlain(id, text, sizeof text);
    TextLocate(3, row++);
    TextPrintField(text, 19);
  }
  TextPrintMessage(kMsgYesF1, 1, 5);
  TextPrintMessage(kMsgNoF6, 1, 6);
  const u32 key = PopupWaitKey({kKeyF1, kKeyF6, kKeyExit, kKeyQuit});
  return key == kKeyF1 ? static_cast<i32>(kKeyF1) : -1;
}

void BrowseShowComplete() { MsgBox4(kMsgCompleteAbove, kMsgComplete, kMsgCompleteBelow, kMsgPressExit); }
void BrowseShowNoCard() { MsgBox4(kMsgNoCardAbove, kMsgNoCard, kMsgNoCardBelow, kMsgPressExit); }

i32 BrowseChooseFolder(u8 device, u16 *out) {
  const char *root = (device & 0x0F) == 2 ? "\\\\crd0\\" : "\\\\fls0\\";
  // Slot 0 is "ROOT", so at most 99 folders join it. The array is static and is rewritten on each
  // call.
  static char names[100][9];
  u32 count = 0;
  std::memcpy(names[count++], "ROOT", 5);
  u16 pattern[32];
  char pat[32];
  std::snprintf(pat, sizeof pat, "%s*", root);
  Widen(pat, pattern);
  i32 fh = -1;
  u16 name[16];
  FileFindInfo info;
  i32 r = FileFindFirst(pattern, &fh, name, &info);
  for (; r == 0 && count < 100; r = FileFindNext(fh, name, &info)) {
    // Only entries of type 0 are kept here, the type DeleteEntry skips when it collects a folder's
    // files.
    if (info.type != 0) continue;
    Narrow(name, names[count], 9);
    ++count;
  }
  if (fh >= 0) FileFindClose(fh);
  if (!BrowseSearchEnded(r)) {
    ErrBox(kErrMemory);
    return -1;
  }
  // Sorting starts after slot 0, so "ROOT" stays first. With no folders, count - 1 is 0 and
  // nothing moves. The element size 9 matches one row of names.
  std::qsort(names + 1, count - 1, 9, [](const void *a, const void *b) {
    return static_cast<int>(FileCollateNames(static_cast<const u8 *>(a), static_cast<const u8 *>(b)));
  });
  // The box opens only after the listing has succeeded, so a Memory ERROR appears without the
  // popup behind it.
  BoxScope box(kBoxKind, 4);
  u32 current = 0, top = 0;
  for (;;) {
    // This keeps the current entry inside the four shown rows. For example, with current 5 and top
    // 0, top becomes 2, and the rows show entries 2 to 5.
    if (current < top) top = current;
    if (current >= top + 4) top = current - 3;
    for (u32 r = 0; r < 4; ++r) {
      TextLocate(3, static_cast<i32>(r + 2));
      const u32 i = top + r;
      char line[24] = "";
      if (i < count) std::snprintf(line, sizeof line, "%s", names[i]);
      if (i == current) TextPrintFieldRev(line, 19);
      else TextPrintField(line, 19);
      // The arrows in column 19 show that entries exist above or below the four shown rows.
      if (r == 0 && top > 0) {
        TextLocate(19, 2);
        TextPutChar(kTextArrowUp);
      }
      if (r == 3 && top + 4 < count) {
        TextLocate(19, 5);
        TextPutChar(kTextArrowDown);
      }
    }
    u32 key = 0;
    if (KeyGetKey(&key)) continue;
    switch (key) {
      // Up from "ROOT" wraps to the last folder, and down from the last folder wraps back to
      // "ROOT".
      case kKeyUp: current = current == 0 ? count - 1 : current - 1; break;
      case kKeyDown: current = current + 1 >= count ? 0 : current + 1; break;
      case kKeyExit:
      case kKeyQuit: return -1;
      case kKeyExe: {
        char path[40];
        // "ROOT" gives the bare device root and returns 0. A folder named A gives the root
        // followed by "A\" and returns 1.
        if (current == 0) std::snprintf(path, sizeof path, "%s", root);
        else std::snprintf(path, sizeof path, "%s%s\\", root, names[current]);
        Widen(path, out);
        return current == 0 ? 0 : 1;
      }
      default: break;
    }
  }
}
