// The input history of the running application: the "REPLAY" item in the
// application's own folder, kept by the item store.
#include "apps/calc/runmat_history.h"

#include "kernel/task.h"
#include "memory/item_system.h"
#include "memory/mcs_api.h"

u32 RunMatHistoryCount() { return ItemReplayCount(); }

i32 RunMatHistoryLineSize(u32 i) { return ItemReplayLineSize(i); }

void RunMatHistoryLine(u32 i, u8 *out) { ItemReplayLine(i, reinterpret_cast<char *>(out)); }

u32 RunMatHistoryAdd(const u8 *text) { return ItemReplayAdd(reinterpret_cast<const char *>(text)); }

bool RunMatHistoryExists() {
  char folder[16];
  SysGetAppName(folder);
  u32 size = 0;
  return McsOpenInFolder(folder, "REPLAY", &size) == 0;
}

void RunMatHistoryDelete() { ItemReplayDelete(); }
