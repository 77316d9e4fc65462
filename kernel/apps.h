// The application tables: the 15 applications of the main menu and the 17
// child applications that an e-activity strip can run.
#pragma once
#include "kernel/types.h"

// An application entry: (from_main_menu, submode) -> result. Applications
// loop on the key reader and normally never return.
using SysAppEntry = u32 (*)(u32 from_main_menu, u16 submode);

// One main-menu row; the row index is the main-menu id.
struct SysMainMenuEntry {
  const char *name;  // the application's folder name, e.g. "@RUNMAT"
  SysAppEntry entry;
  u32 reserved;      // always 0
  const u32 *icon;   // 17 rows of 32 pixels, leftmost pixel in the high bit
};

// One child-application row (and the all-zero end row).
struct SysChildApp {
  u16 id;      // 1-17
  u16 sub_id;
  const char *name;
  u32 message;  // caption of the row in the strip list
  SysAppEntry entry;
  const u32 *icon;
};

// The applications, one row each; everything the kernel knows of them comes
// from these two lists. kernel/apps.cpp builds the menu's and the strips'
// tables from them, and the kernel's seam (kernel/task_glue.cpp) the entry
// functions, which live in the layers above.
//
// The main menu in the order of its rows (a row's place is its main-menu
// id): X(tag, folder name, entry function). kSysApp<tag> names the id.
#define SYS_MAIN_MENU_APPS(X)          \
  X(RunMat, "@RUNMAT", RunMatAppMain)  \
  X(Stat, "@STAT", StatAppMain)        \
  X(Eact, "@EACT", EactAppMain)        \
  X(Graph, "@GRAPH", GraphAppMain)     \
  X(Dyna, "@DYNA", DynaAppMain)        \
  X(Table, "@TABLE", GraphAppMain)     \
  X(Recur, "@RECUR", RecurAppMain)     \
  X(Conics, "@CONICS", ConicAppMain)   \
  X(Equa, "@EQUA", EquaAppMain)        \
  X(Prog, "@PROG", ProgEditAppMain)    \
  X(Finance, "@FINANCE", FinAppMain)   \
  X(Link, "@LINK", LinkAppMain)        \
  X(Memory, "@MEMORY", MemMgrAppMain)  \
  X(System, "@SYSTEM", SysMgrAppMain)  \
  X(Sheet, "@SSHEET", SheetAppMain)

// The child applications an e-activity strip runs, in the order of their
// ids 1-17: X(id, sub id, folder name, caption message, entry function).
#define SYS_CHILD_APPS(X)                                         \
  X(1, 0, "@RUNMAT", kMsgStripRun, RunMatAppMain)                 \
  X(2, 0, "@GRAPH", kMsgStripGraph, GraphAppMain)                 \
  X(3, 1, "@GRAPH", kMsgStripGraphEditor, GraphAppMain)           \
  X(4, 2, "@TABLE", kMsgStripTableEditor, GraphAppMain)           \
  X(5, 0, "@CONICS", kMsgStripConicsGraph, ConicAppMain)          \
  X(6, 1, "@CONICS", kMsgStripConicsEditor, ConicAppMain)         \
  X(7, 0, "@STAT", kMsgStripStatGraph, StatAppMain)               \
  X(8, 1, "@STAT", kMsgStripListEditor, StatAppMain)              \
  X(9, 2, "@EQUA", kMsgStripSolver, EquaAppMain)                  \
  X(10, 0, "@RECUR", kMsgStripRecurEditor, RecurAppMain)          \
  X(11, 0, "@EACT", kMsgStripNotes, CalcDocTextMain)              \
  X(12, 1, "@RUNMAT", kMsgStripMatrixEditor, RunMatAppMain)       \
  X(13, 0, "@EQUA", kMsgStripSimulEquation, EquaAppMain)          \
  X(14, 1, "@EQUA", kMsgStripPolyEquation, EquaAppMain)           \
  X(15, 0, "@DYNA", kMsgStripDynamicGraph, DynaAppMain)           \
  X(16, 1, "@FINANCE", kMsgStripFinancial, FinAppMain)            \
  X(17, 0, "@SSHEET", kMsgStripSpreadSheet, SheetAppMain)

// The main-menu ids, kSysAppRunMat 0 .. kSysAppSheet 14 (kSysAppEact runs
// e-activity as the MAIN task, kSysAppLink is the link application), and
// the count of rows.
enum SysMainMenuId : u16 {
#define SYS_MAIN_MENU_ID(tag, name, entry) kSysApp##tag,
  SYS_MAIN_MENU_APPS(SYS_MAIN_MENU_ID)
#undef SYS_MAIN_MENU_ID
  kSysMainMenuCount
};
// The count of child applications.
#define SYS_CHILD_APP_ONE(id, sub, name, message, entry) +1
constexpr u16 kSysChildAppCount = 0 SYS_CHILD_APPS(SYS_CHILD_APP_ONE);
#undef SYS_CHILD_APP_ONE

// Row `id` of the main-menu table (null for id >= 15).
const SysMainMenuEntry *SysMainMenuRow(u16 id);
// The main-menu row's entry function (SysMainMenuHandler); null for id >= 15.
SysAppEntry SysMainMenuHandler(u16 id);

// Child-application rows: SysChildAppRange gives first 0 and count 17 and
// returns 17; SysGetChildApp copies row `index` (0 when index >= 17);
// SysFindChildApp copies the row with child id `id` (id 0 never matches; the
// end row is copied when none does) and returns 1 when found.
u32 SysChildAppRange(u32 *first, u32 *count);
u32 SysGetChildApp(u32 index, SysChildApp *out);
u32 SysFindChildApp(u16 id, SysChildApp *out);
// Row index (0-16) of the child application `id`, or null when none.
const SysChildApp *SysChildAppRow(u16 id);

// Replaces the entry function of main-menu row `id` or child row `child_id`
// and returns the one it had (null and nothing changed for an unknown row).
// Lets the system tests run probe applications in place of a real one.
SysAppEntry SysReplaceMainMenuEntry(u16 id, SysAppEntry entry);
SysAppEntry SysReplaceChildEntry(u16 child_id, SysAppEntry entry);

// The entries of the applications.
u32 RunMatAppMain(u32 from_main_menu, u16 submode);
u32 StatAppMain(u32 from_main_menu, u16 submode);
u32 EactAppMain(u32 from_main_menu, u16 submode);
u32 GraphAppMain(u32 from_main_menu, u16 submode);
u32 DynaAppMain(u32 from_main_menu, u16 submode);
u32 RecurAppMain(u32 from_main_menu, u16 submode);
u32 ConicAppMain(u32 from_main_menu, u16 submode);
u32 EquaAppMain(u32 from_main_menu, u16 submode);
u32 ProgEditAppMain(u32 from_main_menu, u16 submode);
u32 FinAppMain(u32 from_main_menu, u16 submode);
u32 LinkAppMain(u32 from_main_menu, u16 submode);
u32 MemMgrAppMain(u32 from_main_menu, u16 submode);
u32 SysMgrAppMain(u32 from_main_menu, u16 submode);
u32 SheetAppMain(u32 from_main_menu, u16 submode);
u32 CalcDocTextMain(u32 from_main_menu, u16 submode);
// Shows the strip application list; 1 with the chosen row, else another value.
u32 EactSelectStripApp(SysChildApp *out);
