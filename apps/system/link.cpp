// The link application "@LINK": the menus of data communication. This
// system has no port: a transmission ends in Transmit ERROR after about two
// seconds, a reception in Receive ERROR after about six minutes, unless AC
// ends the wait first. The three settings live in SET UP items 88-90.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "apps/system/browse.h"
#include "apps/system/memmgr.h"
#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "kernel/apps.h"
#include "kernel/host.h"
#include "kernel/keyqueue.h"
#include "kernel/task.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/lcd_shadow.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/text.h"

namespace {

constexpr FkeyItem K(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }
constexpr FkeyItem kBlank = {0, kFkeyBlank, 0};

constexpr i32 kMenuMain = 40;
constexpr i32 kMenuSub = 41;
constexpr i32 kMenuTransType = 42;

// Data types as the data-type page gives them.
enum : u32 { kTypeMain = 20, kTypeStorage = 21, kTypeCard = 22 };

const FkeyItem kMainPage[6] = {K(kIconTRAN, 1), K(kIconRECV, 2), K(kIconDUMMY, 6), K(kIconCABL, 3),
                               K(kIconWAKE, 4), K(kIconIMGE, 5)};
const FkeyItem kDataTypePage[6] = {K(kIconMAIN, kTypeMain), K(kIconSMEM, kTypeStorage), K(kIconSD, kTypeCard),
                                   kBlank, kBlank, kBlank};
const FkeyItem kTransTypePage[6] = {K(kIconSEL, 1), K(kIconCRNT, 2), kBlank, kBlank, kBlank, kBlank};
const FkeyItem kCablePage[6] = {K(kIconUSB, 1), K(kIcon3PIN, 2), kBlank, kBlank, kBlank, kBlank};
const FkeyItem kWakeupPage[6] = {K(kIconOnLink, 1), K(kIconOffLink, 2), kBlank, kBlank, kBlank, kBlank};
const FkeyItem kImagePage[6] = {K(kIconOffLink, 1), K(kIconAuto, 2), kBlank, kBlank, kBlank, kBlank};
const FkeyItem kBrowserPage[6] = {K(kIconSEL, kBrowseSel), K(kIconALL, kBrowseAll), kBlank, kBlank, kBlank,
                                  K(kIconTRANBrowse, kBrowseTran)};

// The seven rows of each screen by message; 0 leaves a row empty.
constexpr i32 kScreenMain[7] = {kMsgCommunication, 0, kMsgLinkCableType, kMsgLinkWakeup, kMsgLinkImageSet, 0, 0};
constexpr i32 kScreenReceiving[7] = {kMsgReceiving, 0, kMsgAcCancel, 0, 0, 0, 0};
constexpr i32 kScreenTransmitting[7] = {kMsgTransmitting, 0, kMsgAcCancel, 0, 0, 0, 0};
constexpr i32 kScreenDataType[7] = {kMsgSelectDataType, 0, kMsgMemMgrMainMemory, kMsgMemMgrStorage, kMsgMemMgrSdCard, 0, 0};
constexpr i32 kScreenCable[7] = {kMsgSelectCableType, kMsgSelectCableTypeLine2, kMsgCableUsbF1, kMsgCable3PinF2, 0, 0, 0};
constexpr i32 kScreenWakeup[7] = {kMsgWakeupEnable, kMsgWakeupEnableLine2, kMsgWakeupOnF1, kMsgWakeupOffF2, 0, 0, 0};
constexpr i32 kScreenImage[7] = {kMsgImageSetMode, kMsgImageSetModeLine2, kMsgImageSetOffF1, kMsgImageSetAutoF2, 0, 0, 0};
constexpr i32 kScreenTransType[7] = {kMsgSelectTransType, kMsgSelectTransTypeLine2, kMsgTransSelectF1, kMsgTransCurrentF2,
                                     0, 0, 0};

BrowseList g_chosen;
u16 g_result[kBrowsePathMax];

// Draws seven rows of messages; the main screen adds each setting.
void LinkDrawLines(const i32 *ids) {
  LcdClearVram();
  for (i32 r = 0; r < 7; ++r) {
    char text[64] = "";
    if (ids[r]) MsgText(ids[r], text);
    if (ids == kScreenMain) {
      const size_t n = std::strlen(text);
      if (r == 2) std::snprintf(text + n, sizeof text - n, "%s", SetupGetItem(kSetupCableType) ? "3pin" : "USB");
      if (r == 3) std::snprintf(text + n, sizeof text - n, "%s", SetupGetItem(kSetupWakeup) ? "Off" : "On");
      if (r == 4) std::snprintf(text + n, sizeof text - n, "%s", SetupGetItem(kSetupImageSet) == 1 ? "Off" : "Auto");
    }
    TextLocate(1, r + 1);
    TextPrintField(text, 21);
  }
  ShellUpdateDisplay();
}

u32 ReadKeyCode() {
  for (;;) {
    FkeyDrawRow();
    u32 key = 0;
    if (!KeyGetKey(&key)) return key;
  }
}

struct Level {
  explicit Level(i32 id, const FkeyItem *page) {
    FkeySetPage(id, page);
    FkeyPushLevel(static_cast<u32>(id));
    KeyForgetDrawnRow();
  }
  ~Level() {
    FkeyPopLevel();
    KeyForgetDrawnRow();
  }
};

void LinkTerminatedBox(i32 a, i32 b, i32 c) {
  PopupOpen(5);
  PopupDrawWindow(4);
  TextPrintMessage(a, 1, 2);
  TextPrintMessage(b, 1, 3);
  TextPrintMessage(c, 1, 4);
  TextPrintMessage(kMsgPressExit, 1, 5);
  PopupWaitKey({kKeyExit, kKeyAc, kKeyQuit});
  PopupClose(5);
}

// Shows the waiting screen and waits polls x 100 ms for a partner: true when
// AC ended the wait. The break is armed before the screen shows: an AC
// pressed as soon as it shows is a break request, not a key that the first
// poll would clear from the queue.
bool WaitForPartner(const i32 *screen, u32 polls) {
  KeyBreakArm();
  LinkDrawLines(screen);
  for (u32 i = 0; i < polls; ++i) {
    if (KeyBreakPoll()) return true;
    ShellSleep(100);
  }
  return KeyBreakPoll() != 0;
}

void Receive() {
  if (WaitForPartner(kScreenReceiving, 3599)) LinkTerminatedBox(kMsgTerminatedAbove, kMsgTerminated, kMsgTerminatedBelow);
  else ErrBox(kErrReceive);
}

// A setting: F1 or F2 stores its value and returns.
void LinkSetting(const i32 *screen, const FkeyItem *page, u8 item, u8 f1, u8 f2) {
  Level level(kMenuSub, page);
  for (;;) {
    LinkDrawLines(screen);
    const u32 key = ReadKeyCode();
    if (key == 1 || key == 2) {
      SetupSetItem(item, key == 1 ? f1 : f2);
      return;
    }
    if (key == kKeyExit || key == kKeyQuit) return;
  }
}

void LinkCableType() { LinkSetting(kScreenCable, kCablePage, kSetupCableType, 0, 1); }
void LinkWakeup() { LinkSetting(kScreenWakeup, kWakeupPage, kSetupWakeup, 0, 1); }
void LinkImageSet() { LinkSetting(kScreenImage, kImagePage, kSetupImageSet, 1, 0); }

i32 LinkTransmitConfirm() {
  PopupOpen(5);
  PopupDrawWindow(5);
  TextPrintMessage(kMsgTransmitOk, 1, 3);
  TextPrintMessage(kMsgTransmitOkLine2, 1, 4);
  TextPrintMessage(kMsgYesF1, 1, 5);
  TextPrintMessage(kMsgNoF6, 1, 6);
  const u32 key = PopupWaitKey({kKeyF1, kKeyF6, kKeyExit, kKeyQuit});
  PopupClose(5);
  return key == kKeyF1 ? 1 : 0;
}

u32 LinkSelectAndSend(u32 type) {
  for (;;) {
    u32 r;
    if (type == kTypeMain) r = MemMgrItemBrowser(kMsgMainMem, kBrowserPage, &g_chosen, g_result);
    else if (type == kTypeStorage) r = BrowseFiles(kMsgStorageMem, "*.*", kBrowserPage, &g_chosen, g_result, 1);
    else r = BrowseFiles(kMsgSdCard, "*.*", kBrowserPage, &g_chosen, g_result, 2);
    if (r != kBrowseTran) return r;
    if (!LinkTransmitConfirm()) continue;
    if (WaitForPartner(kScreenTransmitting, 19)) LinkTerminatedBox(kMsgTerminatedAbove, kMsgTerminated, kMsgTerminatedBelow);
    else ErrBox(kErrTransmit);
    return kBrowseTran;
  }
}

u32 LinkTransType(u32 type) {
  Level level(kMenuTransType, kTransTypePage);
  const u8 kind = static_cast<u8>(type - kTypeMain);
  for (;;) {
    LinkDrawLines(kScreenTransType);
    const u32 key = ReadKeyCode();
    if (key == kKeyExit || key == kKeyQuit) return key;
    if (key != 1 && key != 2) continue;
    // Select starts a new choice; Current keeps the one made before, when
    // it was made for this data type.
    if (key == 1 || g_chosen.kind != kind) {
      BrowseListFree(&g_chosen);
      BrowseListInit(&g_chosen, kind);
    }
    if (LinkSelectAndSend(type) != kKeyExit) return key;
  }
}

void LinkTransmit() {
  Level level(kMenuSub, kDataTypePage);
  for (;;) {
    LinkDrawLines(kScreenDataType);
    const u32 key = ReadKeyCode();
    if (key == kKeyExit || key == kKeyQuit) return;
    if (key >= kTypeMain && key <= kTypeCard && LinkTransType(key) != kKeyExit) return;
  }
}

}  // namespace

u32 LinkAppMain(u32, u16) {
  BrowseListFree(&g_chosen);
  BrowseListInit(&g_chosen, 0);
  g_result[0] = 0;
  KeySetMenuMask(231);
  FkeyClearStack();
  FkeySetPage(kMenuMain, kMainPage);
  FkeyPushLevel(kMenuMain);
  for (;;) {
    LinkDrawLines(kScreenMain);
    if (SysLinkFlagTest()) {
      Receive();
      continue;
    }
    switch (ReadKeyCode()) {
      case 1: LinkTransmit(); break;
      case 2: Receive(); break;
      case 3: LinkCableType(); break;
      case 4: LinkWakeup(); break;
      case 5: LinkImageSet(); break;
      default: break;
    }
  }
}
