// The application tables of the main menu and of the e-activity strips.
#include "kernel/apps.h"

#include "data/menu_icons.h"
#include "data/msg_ids.h"
#include "kernel/task_glue.h"

namespace {

// Both tables come from the lists of kernel/apps.h; the entry functions come
// through the kernel's seam (kernel/task_glue.cpp), as the applications sit
// above the kernel.
SysMainMenuEntry g_menu[kSysMainMenuCount] = {
#define SYS_MENU_ROW(tag, name, entry) {name, SysGlueMenuEntry(kSysApp##tag), 0, kMenuIcons[kSysApp##tag]},
    SYS_MAIN_MENU_APPS(SYS_MENU_ROW)
#undef SYS_MENU_ROW
};

SysChildApp g_child[kSysChildAppCount + 1] = {
#define SYS_CHILD_ROW(id, sub, name, message, entry) \
  {id, sub, name, message, SysGlueChildEntry(id - 1u), kChildIcons[id - 1]},
    SYS_CHILD_APPS(SYS_CHILD_ROW)
#undef SYS_CHILD_ROW
    {0, 0, nullptr, 0, nullptr, nullptr},
};

// A child application's id is its place in the list from 1.
constexpr bool ChildIdsInOrder() {
  constexpr u16 kIds[] = {
#define SYS_CHILD_ID(id, sub, name, message, entry) id,
      SYS_CHILD_APPS(SYS_CHILD_ID)
#undef SYS_CHILD_ID
  };
  for (u16 i = 0; i < kSysChildAppCount; ++i)
    if (kIds[i] != i + 1) return false;
  return true;
}
static_assert(ChildIdsInOrder());
// Every row has its icon.
static_assert(sizeof kMenuIcons / sizeof kMenuIcons[0] == kSysMainMenuCount);
static_assert(sizeof kChildIcons / sizeof kChildIcons[0] == kSysChildAppCount);

}  // namespace

const SysMainMenuEntry *SysMainMenuRow(u16 id) { return id < kSysMainMenuCount ? &g_menu[id] : nullptr; }

SysAppEntry SysMainMenuHandler(u16 id) { return id < kSysMainMenuCount ? g_menu[id].entry : nullptr; }

u32 SysChildAppRange(u32 *first, u32 *count) {
  if (first != nullptr) *first = 0;
  if (count != nullptr) *count = kSysChildAppCount;
  return kSysChildAppCount;
}

u32 SysGetChildApp(u32 index, SysChildApp *out) {
  if (index >= kSysChildAppCount) return 0;
  *out = g_child[index];
  return 1;
}

u32 SysFindChildApp(u16 id, SysChildApp *out) {
  const SysChildApp *row = SysChildAppRow(id);
  *out = row != nullptr ? *row : g_child[kSysChildAppCount];
  return row != nullptr ? 1 : 0;
}

const SysChildApp *SysChildAppRow(u16 id) {
  if (id == 0) return nullptr;
  for (u16 i = 0; i < kSysChildAppCount; ++i) {
    if (g_child[i].id == id) return &g_child[i];
  }
  return nullptr;
}

SysAppEntry SysReplaceMainMenuEntry(u16 id, SysAppEntry entry) {
  if (id >= kSysMainMenuCount) return nullptr;
  SysAppEntry old = g_menu[id].entry;
  g_menu[id].entry = entry;
  return old;
}

SysAppEntry SysReplaceChildEntry(u16 child_id, SysAppEntry entry) {
  for (u16 i = 0; i < kSysChildAppCount; ++i) {
    if (g_child[i].id == child_id && child_id != 0) {
      SysAppEntry old = g_child[i].entry;
      g_child[i].entry = entry;
      return old;
    }
  }
  return nullptr;
}
