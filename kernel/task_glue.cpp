// The kernel's and main memory's calls into the layers above them.
#include "kernel/task_glue.h"

#include "apps/calc/equa_model.h"
#include "apps/calcdoc/calcdoc.h"
#include "apps/finance/fin_mem.h"
#include "apps/sheet/sheet_stat.h"
#include "apps/sheet/sheet_store.h"
#include "apps/stat/stat_cmd.h"
#include "apps/stat/statgraph.h"
#include "apps/system/memmgr.h"
#include "apps/system/progress.h"
#include "eval/run_state.h"
#include "graph/conics/conic_model.h"
#include "graph/dyna/dyna_cond.h"
#include "graph/dyna/dyna_mem.h"
#include "graph/memory/gmem_func.h"
#include "graph/memory/gmem_graphmem.h"
#include "graph/memory/gmem_vwin.h"
#include "graph/recur/recur_model.h"
#include "memory/item_array.h"
#include "memory/item_clip.h"
#include "memory/item_system.h"
#include "memory/mcs_group.h"
#include "memory/mcs_kinds.h"

namespace {
// The applications' entry functions, from the lists of kernel/apps.h.
const SysAppEntry kMenuEntries[kSysMainMenuCount] = {
#define SYS_MENU_ENTRY(tag, name, entry) entry,
    SYS_MAIN_MENU_APPS(SYS_MENU_ENTRY)
#undef SYS_MENU_ENTRY
};
// Each row of SYS_CHILD_APPS adds its entry in list order, so index i here is child row i, just as
// row id of SYS_MAIN_MENU_APPS is kMenuEntries[id].
const SysAppEntry kChildEntries[kSysChildAppCount] = {
#define SYS_CHILD_ENTRY(id, sub, name, message, entry) entry,
    SYS_CHILD_APPS(SYS_CHILD_ENTRY)
#undef SYS_CHILD_ENTRY
};
}  // namespace

// An id at or past kSysMainMenuCount gives null instead of reading past the table, so the caller
// has null to test before launching.
SysAppEntry SysGlueMenuEntry(u16 id) { return id < kSysMainMenuCount ? kMenuEntries[id] : nullptr; }

// The same bound for the child rows: an index at or past kSysChildAppCount gives null.
SysAppEntry SysGlueChildEntry(u32 index) { return index < kSysChildAppCount ? kChildEntries[index] : nullptr; }

u32 SysGlueSelectStripApp(SysChildApp *out) { return EactSelectStripApp(out); }

void SysGlueResetStatGraphMenus() { StatGraphMenusReset(); }

void SysGlueRunStateKeep(u32 task) { EvalRunStateKeep(task); }
void SysGlueRunStateResume(u32 task) { EvalRunStateResume(task); }
void SysGlueRunStateClear() { EvalRunStateClear(); }

void SysGlueShowProgress(const u16 *path, i32 done, i32 total) { BrowseShowProgress(path, done, total); }
void SysGlueCloseProgress() { BrowseCloseProgress(); }

void SysGlueFileReport(i32 result) { MemMgrReport(result); }

// Only a result of exactly 1 from EactStripFolder counts as a current strip; any other value gives
// false.
bool SysGlueStripFolder(char out[9]) { return EactStripFolder(out) == 1; }
i32 SysGlueStripDataOffset() { return EactStripDataOffset(); }
void SysGlueShiftStripOffsets(i32 delta) { EactShiftEntryOffsets(delta); }
void SysGlueEactCarry(u32 mode) { EactCarryState(mode); }

bool SysGlueFileItemOk(u32 kind, const u8 *data, u32 size) {
  // The kind selects its owner's check function; the bytes and size are passed on unchanged, and
  // its verdict is returned as it stands.
  switch (kind) {
#define MCS_KIND_CHECK(id, folder, name, rule, low, high, type, group, convert, check) \
  case kMcsItem##id:                                                                   \
    return check(data, size);
    // The macro expands to one case per row of the file item table, so a kind added to that table
    // gets its check here without editing this switch.
    MCS_FILE_ITEM_KINDS(MCS_KIND_CHECK)
#undef MCS_KIND_CHECK
    default:
      // A kind that no row names is refused, so an item of unknown kind read from a file never
      // passes.
      return false;
  }
}
