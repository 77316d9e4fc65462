// The calculator thread's boot: RAM check, notice boxes, storage mount and
// the hand-over to the kernel loop.
#include "kernel/boot.h"

#include <atomic>
#include <cstring>

#include "data/msg_ids.h"
#include "kernel/calc_ram.h"
#include "kernel/keyqueue.h"
#include "kernel/mainmenu.h"
#include "kernel/task.h"
#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "number/real.h"
#include "storage/file.h"
#include "storage/fls.h"
#include "ui/catalog.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/lcd_shadow.h"
#include "ui/mprint.h"
#include "ui/msg.h"
#include "ui/screen_save.h"
#include "ui/setup.h"
#include "ui/sysvar.h"
#include "ui/text.h"

namespace {

constexpr u8 kSignature[8] = {'O', 'R', 'V', 'E', 'K', 'W', 'I', 'N'};
u8 g_signature[8] = {};
std::atomic<u8> g_notice_waits{0};

void BootHook() {}

// Main memory cleared whole. Ans is 0 in a cleared memory: the host's answer
// texts follow it, so an answer asked for before anything is stored reads 0,
// not an older value.
void ClearMainMemory() {
  McsClearAll();
  Value ans;
  std::memset(&ans, 0, sizeof ans);
  RealSetZero(&ans.re);
  HostPublishAnswer(&ans);
}

// The item store's consistency walk: 0 passes.
u32 CheckMainMemory() {
  u8 folder = 0;
  return McsCheckArea(&folder);
}

}  // namespace

u32 SysThreadMain(u32 parameter) {
  (void)parameter;
  g_notice_waits.store(0);  // a thread stopped at a notice left it set
  // The host allocates the RAM block before it starts the thread; a host
  // that did not gets it here.
  HostAllocCalcRam();
  SysRunTasks(SysBoot);
  return 1;
}

void SysBoot() {
  BootHook();
  HostSetKeyHook(SysKeyHook);
  SysCheckRam();
  SysResetKernel();
  SysBootLoop();
}

const u8 *SysRamSignature() { return g_signature; }

void SysClearRamSignature() { std::memset(g_signature, 0, sizeof g_signature); }

void SysInitRam() {
  std::memcpy(g_signature, kSignature, sizeof g_signature);
  SetupResetAll();
  // The RAM-held settings besides SET UP: the variables, the catalog's
  // character table, the message language, the textbook state.
  SysClearVariables();
  CatalogReset();
  MsgSelectDefaultLanguage();
  MsgResetAltLanguage();
  MprintInit();
}

u32 SysCheckRam() {
  u32 flags = 0;
  if (std::memcmp(g_signature, kSignature, sizeof kSignature) != 0) {
    SysInitRam();
    flags |= kSysBootRamInit;
    ClearMainMemory();
    flags |= kSysBootMainCleared;
  } else if (CheckMainMemory() != 0) {
    ClearMainMemory();
    flags |= kSysBootMainCleared;
    SysInitRam();
    flags |= kSysBootRamInit;
    if (CheckMainMemory() != 0) ClearMainMemory();
  }
  if ((flags & (kSysBootRamInit | kSysBootMainCleared)) != 0) SysShowResetBox(kSysBoxMainCleared);
  // Storage memory: an image that does not mount cleanly is formatted.
  FlsResetOpenFiles();
  const i32 mount = FlsCheck();
  if (mount != 0) {
    const i32 formatted = SysFormatStorage();
    SysShowResetBox(formatted >= 0 ? kSysBoxStorageCleared : kSysBoxStorageFailed);
    if (formatted >= 0) flags |= kSysBootStorageFormatted;
  }
  return flags;
}

void SysResetKernel() {
  SysResetTaskState();
  GraphCursorState()->shown = 0;
  TextCursorOff();
  SysInitLinkState();
}

void SysShowResetBox(u32 mode) {
  static const i32 kLines[4][5] = {
      {kMsgLowBattery, kMsgLowBattery + 1, kMsgLowBattery + 2, kMsgLowBattery + 3, kMsgLowBattery + 4},
      {kMsgStorageCleared, kMsgStorageCleared + 1, kMsgStorageCleared + 2, kMsgNoticeBlank, kMsgPressMenuKey},
      {kMsgMainCleared, kMsgMainCleared + 1, kMsgMainCleared + 2, kMsgNoticeBlank, kMsgPressMenuKey},
      // "Memory ERROR" in place of "CLEARED!"
      {kMsgStorageCleared, kMsgStorageCleared + 1, kMsgMemoryError, kMsgNoticeBlank, kMsgPressMenuKey},
  };
  if (mode > 3) return;
  TextCursorState cursor{};
  TextGetCursor(&cursor);
  const u8 shown = GraphCursorState()->shown;
  GraphCursorState()->shown = 0;
  u8 screen[kLcdVramBytes];
  GraphSaveScreen(screen);
  LcdDrawPopupWindow(8, 5);
  for (i32 i = 0; i < 5; ++i) TextPrintMessage(kLines[mode][i], 1, 2 + i);
  if (mode == kSysBoxLowBattery) {
    ShellUpdateDisplay();
  } else {
    const u8 in_menu = SysInMainMenu();
    SysSetInMainMenu(1);
    g_notice_waits.store(1);
    KeySetModifier(0);
    for (;;) {
      u32 code = 0;
      if (KeyGetKey(&code) == 0 && code == kKeyMenu) break;
    }
    g_notice_waits.store(0);
    SysSetInMainMenu(in_menu);
  }
  GraphRestoreScreen(screen);
  TextSetCursor(&cursor);
  GraphCursorState()->shown = shown;
}

u8 SysNoticeWaits() { return g_notice_waits.load(); }

void SysResetMainMemory() {
  SysInitRam();
  ClearMainMemory();
}

i32 SysFormatStorage() {
  static const u16 kStorageDevice[] = {'f', 'l', 's', '0', 0};
  return FileFormatStorage(kStorageDevice, 1);
}

i32 SysInitializeAll() {
  SysResetMainMemory();
  return SysFormatStorage();
}

void SysInitializeAllHook() {}

u32 SysBatteryLevel() { return 0; }

u32 SysCheckBattery(u32 level_wanted) {
  (void)level_wanted;
  if (SysBatteryLevel() == 0) return 0;
  SysShowResetBox(kSysBoxLowBattery);
  return 1;
}

u32 SysWarnLowBattery(u32 level_wanted) {
  (void)level_wanted;
  if (SysBatteryLevel() != 2) return 0;
  SysShowResetBox(kSysBoxLowBattery);
  return 1;
}
