// The application tables of the main menu and of the e-activity strips.
#include "kernel/apps.h"

#include "data/menu_icons.h"
#include "kernel/task_glue.h"

namespace {

// The entry functions come through the kernel's seam (kernel/task_glue.cpp):
// the applications sit above the kernel.
SysMainMenuEntry g_menu[kSysMainMenuCount] = {
    {"@RUNMAT", SysGlueMenuEntry(0), 0, kMenuIcons[0]},   {"@STAT", SysGlueMenuEntry(1), 0, kMenuIcons[1]},
    {"@EACT", SysGlueMenuEntry(2), 0, kMenuIcons[2]},       {"@GRAPH", SysGlueMenuEntry(3), 0, kMenuIcons[3]},
    {"@DYNA", SysGlueMenuEntry(4), 0, kMenuIcons[4]},       {"@TABLE", SysGlueMenuEntry(5), 0, kMenuIcons[5]},
    {"@RECUR", SysGlueMenuEntry(6), 0, kMenuIcons[6]},     {"@CONICS", SysGlueMenuEntry(7), 0, kMenuIcons[7]},
    {"@EQUA", SysGlueMenuEntry(8), 0, kMenuIcons[8]},       {"@PROG", SysGlueMenuEntry(9), 0, kMenuIcons[9]},
    {"@FINANCE", SysGlueMenuEntry(10), 0, kMenuIcons[10]},    {"@LINK", SysGlueMenuEntry(11), 0, kMenuIcons[11]},
    {"@MEMORY", SysGlueMenuEntry(12), 0, kMenuIcons[12]},  {"@SYSTEM", SysGlueMenuEntry(13), 0, kMenuIcons[13]},
    {"@SSHEET", SysGlueMenuEntry(14), 0, kMenuIcons[14]},
};

SysChildApp g_child[kSysChildAppCount + 1] = {
    {1, 0, "@RUNMAT", 605, SysGlueChildEntry(0), kChildIcons[0]},
    {2, 0, "@GRAPH", 606, SysGlueChildEntry(1), kChildIcons[1]},
    {3, 1, "@GRAPH", 607, SysGlueChildEntry(2), kChildIcons[2]},
    {4, 2, "@TABLE", 608, SysGlueChildEntry(3), kChildIcons[3]},
    {5, 0, "@CONICS", 609, SysGlueChildEntry(4), kChildIcons[4]},
    {6, 1, "@CONICS", 610, SysGlueChildEntry(5), kChildIcons[5]},
    {7, 0, "@STAT", 611, SysGlueChildEntry(6), kChildIcons[6]},
    {8, 1, "@STAT", 612, SysGlueChildEntry(7), kChildIcons[7]},
    {9, 2, "@EQUA", 616, SysGlueChildEntry(8), kChildIcons[8]},
    {10, 0, "@RECUR", 618, SysGlueChildEntry(9), kChildIcons[9]},
    {11, 0, "@EACT", 620, SysGlueChildEntry(10), kChildIcons[10]},
    {12, 1, "@RUNMAT", 613, SysGlueChildEntry(11), kChildIcons[11]},
    {13, 0, "@EQUA", 614, SysGlueChildEntry(12), kChildIcons[12]},
    {14, 1, "@EQUA", 615, SysGlueChildEntry(13), kChildIcons[13]},
    {15, 0, "@DYNA", 617, SysGlueChildEntry(14), kChildIcons[14]},
    {16, 1, "@FINANCE", 619, SysGlueChildEntry(15), kChildIcons[15]},
    {17, 0, "@SSHEET", 621, SysGlueChildEntry(16), kChildIcons[16]},
    {0, 0, nullptr, 0, nullptr, nullptr},
};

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
