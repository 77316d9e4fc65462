// The storage-memory file system: format and mount, the directory, paths,
// sector and fragment allocation. Calculator thread only.
#pragma once
#include "kernel/types.h"
#include "storage/fls_error.h"

constexpr u32 kFlsRootFolder = 0xFFFFFFFF;
constexpr i32 kFlsPathMax = 256;        // characters of a storage path
constexpr i32 kFlsFileNameMax = 12;     // name, dot, extension
constexpr i32 kFlsFolderNameMax = 8;
constexpr u32 kFlsUnitSize = 16;        // allocation unit within a data sector
constexpr u32 kFlsUnitsPerSector = 4096;
constexpr u32 kFlsDataSectors = 4;      // data sectors 1..4

// How every operation that writes the storage keeps a cut safe: a cut at
// any single write (or a write torn part way) leaves the old state or the
// new one whole at the next start, never a mix, never neither.
//  1. Write: the new data go where nothing live reads them (new fragments
//     of a file, a temporary file beside the one a save replaces), and the
//     new folder or file entry is written whole into a blank entry with all
//     its state bits still set: an unsealed entry, which no read sees and
//     the start deletes.
//  2. Seal: one write of the entry's kind word clears kFlsStateWriting
//     (kFlsStateReplacing stays set). From that write on, reads and the
//     start see the operation as done: a sealed entry takes the place of
//     the live ones it replaces (FlsPlaceTakenFrom, FlsEntryShown).
//  3. Settle: the entries it replaces are deleted (a file it replaces with
//     its data), then the entry's replacing bit is cleared and it is live.
//     A cut here is finished by the start (FlsSettleEntries).
// ReplaceEntry (fls_file.cpp) is the model: rename and attribute change
// and replace all go through it. Data appended to a file follow the same
// steps: the new fragments' records and data are written first, then one
// write of the last new fragment's count seals them (FlsAppendFragments);
// fragments behind a file's last counted one are dropped by the start. An operation that changes what a live
// entry says in place, or deletes the old before the new is sealed, breaks
// the rule. Each writing call of the file interface (file.h) is run cut at
// every write by the operation table of tests/storage/fls_cut_test.cpp;
// scripts/check_storage_ops.py fails naming a call the table does not run.

// Entries in use (deleted ones included), counted at mount and kept up to date.
extern u32 g_fls_entry_count;

// Format: mode 0 without erase, 1 erase keeping the erase counters, 2 full
// erase. 0 or the first negative code.
i32 FlsFormat(i32 mode);
// Frees every open-file and find slot, finishes a compaction that was cut
// part way (FlsFinishCompaction) and counts the entries: 0.
i32 FlsResetOpenFiles();
// Entries of the directory up to its first blank one.
u32 FlsCountEntries();
// Checks the sector descriptors, the kinds of the entries and the block
// headers: 0, or -6 when the image is not a formatted storage memory.
i32 FlsCheck();

// First blank entry (its number becomes the entry count); 4094 when the
// directory is full; a negative code when the scan fails. Adds the second
// directory sector when the first one is full.
i32 FlsNextFreeEntry();
// The same, but a directory that is full (or cannot grow for want of a
// sector) is compacted first; *entry (when given) follows its entry.
i32 FlsNextFreeEntryCompacting(u32 *entry);
// Lowest free id of kind (kFlsKindFolder, ...) in the first block of 255 ids
// that has room; 0 when all 65535 are used.
u32 FlsAllocId(u32 kind);
// Free sector with the lowest erase counter (lowest index on a tie), or -4.
i32 FlsChooseFreeSector();
// Sector index of data sector n (1..4) / work sector n (1, 2); -1 when none.
i32 FlsDataSectorIndex(u32 n);
i32 FlsWorkSectorIndex(u32 n);

// A resolved storage path.
struct FlsPath {
  i32 found;         // 1 the last component exists, 0 it does not
  u32 entry;         // its entry when found
  u32 folder;        // id word of the folder it lies in (kFlsRootFolder for the root)
  u16 name[12];      // the last component padded with 0xFFFF
  i32 name_length;
};
// Resolves "\\fls0\[folder\]name" (the leading "\\" may be left out): 1 or 0
// in out->found, or -5 another device, -2 a component of 0 or over 12
// characters or a path over 256, -3 a folder part that is no folder.
i32 FlsResolvePath(const u16 *path, FlsPath *out);
// Resolves only the folder part; *last points at the last component.
i32 FlsResolveFolder(const u16 *path, u32 *folder, const u16 **last);
// The folder or file entry under parent that reads see (FlsEntryShown) by
// the name name12 (12 characters, padded with 0xFFFF); -1 when none.
i32 FlsFindName(u32 parent, const u16 *name12);
// The name of a folder or file record: its name field (8 characters for a
// folder, 12 for a file) padded to 12 characters with 0xFFFF.
void FlsEntryName(const u8 *record, u16 *name12);
// Whether a and b (at most 12 characters, each ending at 0, 0xFFFF or the
// 12th) are one name. Every comparison of a name with a name goes through
// it: the path lookup, the start's settling, the names the storage knows.
bool FlsSameName(const u16 *a, const u16 *b);
// Whether a name (as FlsSameName takes it) is the 8-bit text.
bool FlsNameIs(const u16 *name12, const char *text);

// What a sealed folder or file record `sealed` does to another record
// `other` once settled: nothing, deletes its entry (the same folder or file
// under its old name or attribute: the data stay the sealed entry's), or
// deletes the file with its data (a file of the same folder and name that a
// file replaces; only a file replaces a file by name).
enum FlsPlaceTaken : i32 { FlsPlaceKept = 0, FlsPlaceEntry, FlsPlaceFile };
FlsPlaceTaken FlsPlaceTakenFrom(const u8 *sealed, const u8 *other);
// The sealed entries of the directory in their order; none while it is
// settled. The caller holds the list (FlsCollectSealed fills it) for as long
// as the directory does not change.
struct FlsSealedList {
  u32 count;
  u16 entry[4094];
};
void FlsCollectSealed(FlsSealedList *out);
// Whether entry n is a folder or file as every read sees it: a live entry
// that no sealed entry takes the place of, or a sealed one that no later
// sealed entry takes the place of. Until the directory is settled reads thus
// see each operation that was sealed as done, never neither state.
bool FlsEntryShown(u32 n, const FlsSealedList &sealed);
// Makes a file (kind 1) or folder (kind 5) entry: its entry number, or -13
// exists, -12 directory full, -2 a bad name (a folder name over 8 characters,
// a folder inside a folder, another kind).
i32 FlsMakeEntry(const u16 *path, i32 kind);
// Writes folder or file entry n whole (kind word with its states, parent,
// name padded with 0xFFFF) and releases the cursor: 0 or negative.
i32 FlsWriteNamedEntry(u32 n, u32 word, u32 parent, const u16 *name12);

// What the run knows of the storage beyond its bytes, from one start to
// the next: the work a cut or a failed write left, and how the open and
// find slots stand against a compaction. One record for the whole storage.
struct FlsRunState {
  // Set while the directory holds work a cut or a failed write left undone:
  // a sealed entry not yet in place of the ones it replaces, an unsealed
  // one, or fragments that no file reads any more (their file's entry went
  // first).
  bool unsettled;
  // Set when a write failed that left work the start does (a compaction to
  // finish, an entry to settle, a file to delete that may be a refused
  // save's temporary): reads see the storage as the start leaves it until a
  // write has done that work (FlsReady); a start clears it.
  bool left_undone;
  // Set while the open and find slots (fls_file.h) already follow a
  // compaction that only a sketch (fls_image.h) has finished: the entry
  // numbers they hold are the ones the medium's directory gets once that
  // compaction is finished there.
  bool slots_ahead;
};
extern FlsRunState g_fls_run;
// Finishes that work: a sealed entry takes the place of the live entries it
// replaces (FlsPlaceTakenFrom) and becomes live, an unsealed one is
// deleted; of two live entries of one folder or file (an earlier build's
// cut rename or save) the one written last stays, unless only it has a
// save's temporary name; fragments no file reads are deleted, and a sector
// descriptor whose role word was cut part way gets the role it was being
// given. 0 (`unsettled` then clears), or the first negative code.
i32 FlsSettleEntries();
// At the start, once FlsSettleEntries is done: deletes what a cut left that
// is no file of the user's: the fragments of an append or a reservation cut
// before its seal (behind their file's last counted fragment, without a
// count: a record cut part way among them), and a file under a save's
// temporary name (file.h) with its data: a save that was cut before the
// seal of its replace left the file it replaces as it was.
// 0 or the first negative code.
i32 FlsDropLeftovers();
// Finishes what a cut or failed write left undone before a file is read or
// written: a compaction whose mark stands (slots follow their entries; a
// read waits only for one whose first step is done, as the old directory
// tells where every byte is until then), then FlsSettleEntries. Where the
// writes fail (a compaction that cannot be finished, a file that could not
// be deleted), reads see the storage as the next start leaves it, through
// a sketch of the start's work (fls_image.h), and the next write does that
// work on the medium first. 0, or the code of the write that still fails
// (the write is then refused), or -31 when the image holds no directory or
// a compaction cannot be finished even on the sketch (the read is refused).
i32 FlsReady(bool write);
// Whether the mark of a running compaction stands in the directory / and
// its first step is done.
bool FlsCompactionMarked();
bool FlsCompactionStarted();
// Goes on with a compaction whose mark stands, as FlsCompact does first:
// 0 when none stands or it is finished, else negative (the mark stays).
i32 FlsFinishMarkedCompaction(u32 *entry);
// Marks keep[n] for every live fragment a live file reads, as the file's
// fragment list finds them (entries below count).
void FlsMarkReadFragments(u8 *keep, u32 count);

// File type code from the three characters behind the last '.' of a name
// (at most n characters): EAC, MCS 3; LNG 4; TMP 7; UFX 2; else 1.
u16 FlsTypeFromExtension(const u16 *name, i32 n);
// Case-blind match of a 12-character name (padded with 0xFFFF, 0 or blanks)
// against a pattern: both split at their last dot into a name part and an
// extension (FileNameDot), '*' any run and '?' any one character within a
// part; a pattern without a dot takes only names without one. 1 on a match,
// else 0.
i32 FlsMatchPattern(const u16 *pattern, const u16 *name12);

// Free bytes that files can still be given: the free units of the data
// sectors and the sectors that can still become data sectors, as they are
// once the storage is compacted (a create or write that needs the room
// compacts by itself). 0, or negative as a read (FlsReady) is refused.
i32 FlsFreeSpace(u32 *bytes);
// Optimisation: erases the work sectors, deletes the work file and compacts
// the storage: 0, or the negative code of the compaction.
i32 FlsOptimize();

// Compaction: the storage rewritten with only its live folders, files and
// the fragments they read, the data fragments packed into as few data
// sectors as they fill, each filled as far as the fragments left allow, so
// that the room of deleted files, fragments and entries is free again and
// lies in whole sectors and the tail of the last data sector; the work
// sectors go back to the free sectors when no file reads them. Ids, names,
// attributes, fragment numbers and sizes stay, so open files keep their
// positions; open and find slots (and *entry, when given) follow their
// entries to their new numbers. New data sectors are written into sectors
// that hold nothing still needed, the directory last, through a sealed copy
// staged in the spare sector, so that a start after a cut at any write
// finishes the work (FlsFinishCompaction) with every file as it was; erases
// are counted in the erase counters. 1 done, 0 nothing to give back (no
// deleted room, no larger run); -31 a write failed twice (the mark stays and
// the next start or compaction finishes the work), -6 / -12 a damaged
// storage that it cannot follow or pack, or no sector to write into,
// nothing written.
i32 FlsCompact(u32 *entry);
// Finishes a compaction that stopped part way (the process died): a first
// directory sector left without a directory gets the sealed copy staged for
// it, a directory that carries the mark of a running compaction has the
// same plan made again and its steps not done run; then every sector the
// directory calls free that still holds bytes is erased. Every start runs
// it before anything reads a file.
void FlsFinishCompaction();
// The room the storage has once compacted: free units of its data sectors,
// data sectors it lacks, free sectors. 0, or negative as FlsCompact.
i32 FlsCompactedRoom(u32 *free_units, u32 *missing, u32 *free_sectors);
// Whether r says that room is missing: -12 full, -4 no free sector.
inline bool FlsNoRoom(i32 r) { return r == FlsErrFull || r == FlsErrNoBlankSector; }
// Compactions one attempt may run: each plans from where the last one left
// the fragments, and may pack them closer (a longer free run).
constexpr int kFlsCompactionsPerAttempt = 8;
// Runs attempt() and, while it answers that room is missing and a
// compaction gives room back (the room of deleted files, a longer free run),
// once more after each: its last answer.
template <class Attempt>
i32 FlsRetryAfterCompaction(Attempt attempt) {
  i32 r = attempt();
  for (int k = 0; k < kFlsCompactionsPerAttempt && FlsNoRoom(r) && FlsCompact(nullptr) > 0; ++k) r = attempt();
  return r;
}

// One data fragment as its entry describes it.
struct FlsFragment {
  u32 entry;
  u32 owner;
  u16 type;
  u16 count;
  u16 number;
  u16 sector;
  u16 offset;
  u16 length_m1;
  u32 address;       // image offset of its first data byte
  u32 length() const { return static_cast<u32>(length_m1) + 1; }
};
// Reads fragment entry n: 0, or -1 when it is no live fragment or its data
// would not lie inside its sector.
i32 FlsReadFragment(u32 n, FlsFragment *out);

// The fragments of one file in order: entries of fragments 1..count.
struct FlsFragmentList {
  u32 count;
  u32 size;          // bytes of data in fragments 1..count
  u16 entry[4094];
};
// Collects the live fragments of owner; a gap in the numbering ends the list.
void FlsListFragments(u32 owner, FlsFragmentList *out);

// Appends fragments for n bytes to the file of owner word `owner`, type
// `type`, behind its fragments so far; writes data when data is not null,
// then seals them by writing the last one's count (a cut before the seal
// leaves the file as it was at the next start). When the room is missing
// the storage is compacted and the room sought again; nothing is written
// when it is still missing (-4 no free sector, -12 full); a failed write
// deletes the fragments it added (where that fails as well, reads see the
// storage as the start leaves it). The bytes covered, or a negative code;
// *size_before, when asked, is the size of the owner's data before them.
i32 FlsAppendFragments(u32 owner, u16 type, const u8 *data, u32 n, u32 *size_before = nullptr);
// Gives the trailing fragments of a file their count: the fragments
// entry[0..n) from the last back to the first that holds a count already
// (0xFFFF where none was written) each get `count`, the last one first, so
// that its write seals them (FlsAppendFragments). How many got it goes in
// *written; 0, -1 when a fragment does not read, or the code of the write
// that failed.
i32 FlsCountFragments(const u16 *entry, u32 n, u32 count, u32 *written);
// Appends one fragment entry: its entry number or negative.
i32 FlsAddFragmentEntry(u32 owner, u16 type, u16 number, u16 sector, u16 offset, u32 bytes);
// Marks entry n deleted (its id becomes 0).
i32 FlsDeleteEntry(u32 n);
// Fragments a new file of type `type` would need for n bytes, without
// writing anything: the count, or -4 / -12 when there is no room.
i32 FlsTrialFragments(u16 type, u32 n);
