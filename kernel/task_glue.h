// The kernel's and main memory's calls into the layers above them: the
// applications' entry functions, the strip list, the e-activity strips, the
// progress and outcome boxes of the file screens, the StatGraph screens'
// launch reset and the owners' checks of items read from files.
#pragma once
#include "kernel/apps.h"
#include "kernel/types.h"

// The entry function of main-menu row id (null past the rows) and of the
// child-application row at index (0-16) of the lists of kernel/apps.h.
SysAppEntry SysGlueMenuEntry(u16 id);
SysAppEntry SysGlueChildEntry(u32 index);
// Shows the e-activity's strip application list (EactSelectStripApp).
u32 SysGlueSelectStripApp(SysChildApp *out);
// Forgets the StatGraph screens counted as open, at an application's start.
void SysGlueResetStatGraphMenus();
// A calculation's run state (eval/run_state.h): the current one kept as the
// task's, the task's kept one made current, and none (an application starts
// where a run may have been left waiting).
void SysGlueRunStateKeep(u32 task);
void SysGlueRunStateResume(u32 task);
void SysGlueRunStateClear();

// ---- for the group files of main memory ----

// The progress box of copies and restores (done 0 opens it) and its close.
void SysGlueShowProgress(const u16 *path, i32 done, i32 total);
void SysGlueCloseProgress();
// The box for the outcome of a backup or restore: 0 or the file system's
// code (MemMgrReport).
void SysGlueFileReport(i32 result);

// ---- for the e-activity work areas ----

// The current strip of "EACT1": its application's folder name (false when
// there is no current strip), the offset of its data area, and the shift of
// the entries behind it after the area changed size.
bool SysGlueStripFolder(char out[9]);
i32 SysGlueStripDataOffset();
void SysGlueShiftStripOffsets(i32 delta);
// The e-activity editor's and strip's states around a strip switch: 1
// entering, 0 leaving, 2 a strip started afresh, 3 its application
// launched (after the launch reset).
void SysGlueEactCarry(u32 mode);
// The check of an item read from a file, by its kind in the file item
// table (memory/mcs_kinds.h): its owner's verdict on the bytes; false for a
// kind past the table.
bool SysGlueFileItemOk(u32 kind, const u8 *data, u32 size);
