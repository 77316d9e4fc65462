// The input history of the running application ("REPLAY"), as the run
// screen walks it with the cursor keys and adds each line it runs.
#pragma once
#include "kernel/types.h"

// Lines numbered 1 (oldest) to count (newest).
u32 RunMatHistoryCount();
// Byte size of line i with its terminator, or -1 when there is none.
i32 RunMatHistoryLineSize(u32 i);
// Copies line i with its terminator into out (at least its size).
void RunMatHistoryLine(u32 i, u8 *out);
// Appends a line; 0, or an error code.
u32 RunMatHistoryAdd(const u8 *text);
// True while the history item exists.
bool RunMatHistoryExists();
void RunMatHistoryDelete();
