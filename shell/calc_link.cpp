// The window's calls into the calculator library: keys posted to the
// queue, the modifier of the next key, the answer texts, the clipboard
// and backup requests.
#include "shell/calc_link.h"

#include <chrono>
#include <thread>

#include "kernel/boot.h"
#include "kernel/host.h"
#include "kernel/keyqueue.h"
#include "kernel/task.h"
#include "ui/keycodes.h"
#include "ui/lcd_shadow.h"

void CalcLinkCopyShadow(u8 *out) { ShellCopyShadow(out); }

bool CalcLinkPostKey(const ShellKeyEvent &e) {
  u16 code = e.code;
  if (e.letter == kLetterAlphaOnce) code = static_cast<u16>((code & 0xFF) | kKeyTypedAlphaOnce);
  if (e.letter == kLetterAlphaStay) code = static_cast<u16>((code & 0xFF) | kKeyTypedAlphaStay);
  return HostPushKeyEvent(e.column, e.row, code, 0) != 0;
}

u8 CalcLinkKeyModifier() { return ShellHandedKeyState(); }

u8 CalcLinkNextKeyModifier(u32 limit_ms) {
  // The key wait hands the modifier over before it reports the keys settled.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (SysThreadRunning() && HostKeysSettled() == 0 && KeyBreakArmedState() != 1 &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ShellHandedKeyState();
}

bool CalcLinkRunning() { return SysThreadRunning(); }
u64 CalcLinkIdleCount() { return HostIdleCount(); }
u32 CalcLinkQueueCount() { return HostKeyQueueCount(); }
void CalcLinkHoldQueue(bool hold) {
  if (hold) {
    HostHoldKeyQueue();
  } else {
    HostReleaseKeyQueue();
  }
}
// HostFormatAnswer makes the texts from a whole copy of the Ans the
// calculator thread published last.
void CalcLinkAnswer(std::string *real, std::string *imag) {
  const char *re = nullptr, *im = nullptr;
  HostFormatAnswer(&re, &im);
  real->assign(re != nullptr ? re : "");
  imag->assign(im != nullptr ? im : "");
}
// Posted as codes: the calculator thread does the work and reaches the PC
// clipboard through its bridge. The copy has a code of its own, which the key
// reader serves and no application sees; the paste is the calculator's own
// paste key, taken by the reader first.
bool CalcLinkRequestCopy() { return SysThreadRunning() && HostPushKeyEvent(-1, -1, kKeyHostCopy, 0) != 0; }
// The boot notices keep the main-menu flag set while they wait for MENU, but
// only the main menu itself serves the back-up keys.
bool CalcLinkInMainMenu() { return SysThreadRunning() && SysInMainMenu() == 1 && SysNoticeWaits() == 0; }

bool CalcLinkRequestBackup(bool restore) {
  return CalcLinkInMainMenu() &&
         HostPushKeyEvent(-1, -1, restore ? kKeyRestoreMain : kKeyBackupMain, 0) != 0;
}
bool CalcLinkRequestPaste() { return SysThreadRunning() && HostPushKeyEvent(-1, -1, kKeyPaste, 0) != 0; }

void CalcLinkWriteShadow(i32 offset, const u8 *bytes, i32 count) { ShellWriteShadow(offset, bytes, count); }
