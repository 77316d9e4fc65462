// What the file operations (fls_file.cpp) and the start's view of the
// storage (fls_settle.cpp) share. Calculator thread only.
#pragma once
#include "kernel/types.h"

// The name of folder or file entry n as FlsEntryName gives it; 12 blanks
// (0xFFFF) when the entry does not read.
void FlsEntryNameAt(u32 n, u16 *name12);
// Deletes a file: its entry first, so that a cut leaves fragments no file
// reads (the next start deletes them), never a file without its data. Once
// the entry is gone the file is gone: fragments left by a failed write are
// deleted before the next file is made.
i32 FlsDeleteFile(u32 entry, u32 owner);
// Puts sealed entry n in the place of the live entries it replaces
// (FlsPlaceTakenFrom: the entry it renames, whose data are n's, and a file
// it replaces, whose data go with it), then makes it live.
i32 FlsSettleSealed(u32 n);
