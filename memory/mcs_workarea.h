// The application work areas: what e-activity keeps in its files, what it
// sets aside while it runs, and what its strips carry.
//
// Areas (bit values of the mask the two calls take):
//   2048  the e-activity's own items of what a strip carries (its
//         application's folder, the workspace items of "main", the text
//         strip's "TEXT1"), set aside while the strip runs (host memory)
//   4096  the current strip's data: the items it carries, kept inside the
//         strip entry of "EACT1"; the document's lists, matrices and
//         variables stay where they are, shared by its lines and strips
//   8192  the e-activity editor's state (open document, menus, screen) while
//         a strip runs (host memory)
//   16384 the e-activity file: SET UP, the variables and every folder that
//         holds items
//   32768 the user's own main memory (items, variables, SET UP), set aside
//         while e-activity runs (host memory)
//
// E-activity file (little-endian):
//   0   u32 total size: 16 + context + 16 x folders + the folders' data
//   4   u32 context size (796: SET UP 100 bytes, then the 29 variable
//       slots, 696 bytes)
//   8   u16 folder count
//   10  u16 0x0100
//   12  "Pack"
//   16  the context, then per folder a 16-byte header {char[8] name, u8
//       folder flags, u8 0, u16 item count, u32 data size} and its data.
// A folder's data is each item as a 16-byte record {char[8] name, u32
// size, u8 type, u8 flags, u16 0} and its size bytes. A strip's data is a
// u32 word, then its folders as the file has them (bit 31 of the word set,
// the low bits their byte count): its application's folder, the workspace
// items of "main" (memory/mcs_group.h, McsItemIsWorkspace), for the text
// strip "@RUNMAT" holding "TEXT1", and its settings where they differ from
// the file's SET UP: a "$GLOBAL" block of folder flags 1 whose data is a u8
// pair (SET UP item, value) per setting that differs, in rising order of
// item, then zeros to a whole word; the header's item count is the number
// of pairs. A strip without that block
// opens on the settings of its file. The build before wrote a "$GLOBAL"
// block of flags 0 holding the one item "SETUP" (type 0, 100 bytes), the
// whole SET UP array; it is still read. A "main" block written when strips
// carried all of "main" also holds the strip's lists and matrices: such a
// strip keeps carrying all of "main" (the document's named data waits
// aside while it runs), so each keeps its own. A text strip written before
// strips carried their note has no "@RUNMAT" block and opens on the
// document's note. A word without bit 31 is the oldest form, the byte
// count of its application folder's item records.
//
// Files are untrusted: a restore checks all of a file before it changes
// anything, and puts main memory, the variables and SET UP back when a
// change fails part way. A save writes a new file beside the old one, reads
// it back, compares and only then puts it in place.
//
// The Sys calls show their error box themselves (the file box of
// ui/errbox.h with its code) and return 0 or the code (McsWorkCode).
// Calculator thread only.
#pragma once
#include <vector>

#include "kernel/types.h"

// The work areas' own failure codes, shown in their box.
enum McsWorkCode : u32 {
  kWorkTooLarge = 101,         // the packed areas are too large for a file
  kWorkMainUnreadable = 102,   // main memory cannot be read
  kWorkNoRoom = 103,           // no room for the file
  kWorkWriteFailed = 104,      // the file could not be written
  kWorkReadBackDiffers = 105,  // the file read back differs
  kWorkNotPlaced = 106,        // the file could not be put in place
  kWorkStripTooLarge = 201,    // the strip's data does not fit
  kWorkUnreadable = 300,       // the file cannot be read
  kWorkBadFrame = 301,         // the file's frame is wrong (or it is too large)
  kWorkBadContext = 302,       // SET UP or the variables in the file are unsound
  kWorkBadFolder = 303,        // a folder of the file is unsound
  kWorkBadItem = 304,          // an item of the file is unsound
  kWorkNoMemory = 305,         // main memory cannot take the file
  kWorkBadStrip = 401,         // the strip's data is unsound
  kWorkStripNoMemory = 402,    // main memory cannot take the strip's data
};

enum McsWorkArea : u32 {
  kAreaEactSide = 2048,
  kAreaStrip = 4096,
  kAreaCarry = 8192,
  kAreaEactFile = 16384,
  kAreaUser = 32768,
};

inline constexpr u32 kEactFileLimit = 32768;  // total + 128 stays below it
inline constexpr u32 kEactContextSize = 796;
inline constexpr u32 kEactFrameHead = 16;

u32 SysSaveAppAreas(u32 mask, const u16 *path);
u32 SysRestoreAppAreas(u32 mask, const u16 *path);
// The e-activity's data size: the packed size of the areas now, 96 more
// when the file cannot be examined.
u32 SysEactFileWorkSize(const u16 *path);

// The parts below show nothing.
// Packs the e-activity areas: 0, kWorkTooLarge or kWorkMainUnreadable.
u32 McsWorkPackEact(std::vector<u8> *out);
// Checks file bytes and makes them main memory: 0, or kWorkBadFrame ..
// kWorkNoMemory with main memory, the variables and SET UP unchanged.
u32 McsWorkUnpackEact(const u8 *bytes, u32 size);
// Empty e-activity areas: no items but the applications' folders, the
// variables 0, SET UP reset.
void McsWorkEmptyEact();
// The settings of the strip entered last (a SET UP array): its own as its
// data keeps them, or for a strip saved before strips kept their own the
// settings its file was opened with; false for a strip that has none yet.
bool McsWorkStripSettings(u8 *out);
// The settings the current strip is left with: written with its data.
void McsWorkKeepStripSettings(const u8 *setup);
// The SET UP the strips' own settings are written against: the file's as
// it was opened or last saved (for a new file, the reset settings).
void McsWorkStripBase(u8 *out);
void McsWorkSetStripBase(const u8 *base);
// Writes the current strip's own settings, held against `from`, against
// `to` (a strip whose settings are `to`'s then has no block): 0, or
// kWorkStripNoMemory with the strip as it was. Before a file is saved with
// settings other than the base, each strip is written against them and
// they become the base.
u32 McsWorkRebaseStrip(const u8 *from, const u8 *to);
// Writes the current strip, if of the oldest form, in blocks as its first
// leave would write it: its items as its application's folder and the
// file's workspace of "main" (which it opened on). 0, or
// kWorkStripTooLarge or kWorkStripNoMemory with the strip as it was.
u32 McsWorkSettleStrip();
// The user's main memory aside (kAreaUser) is held.
bool McsWorkUserHeld();
// Runs work(arg) on the user's own main memory and returns its answer:
// while e-activity holds that memory aside, the e-activity's memory steps
// aside for the time of the work, and whatever the work made of the user's
// memory is held again afterwards.
i32 McsWorkOnUserMemory(i32 (*work)(void *), void *arg);
