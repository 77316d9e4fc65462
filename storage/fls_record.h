// Directory records of the storage memory: 32-byte big-endian records read
// and written through one shared cursor under the flash rule.
#pragma once
#include "kernel/types.h"

constexpr u32 kFlsRecordSize = 32;
constexpr u32 kFlsEntriesPerSector = 2047;       // entries of one directory sector
constexpr u32 kFlsMaxEntries = 4094;             // entries 0..4093
constexpr u32 kFlsHeaderOffset = 0xFFE0;         // block header within a directory sector
constexpr u32 kFlsFirstEntry = 6;                // entries 0..5 describe the sectors

// Record kinds (the kind word with the id and bit 31 masked off).
constexpr u32 kFlsKindMask = 0x7FFF0000;
constexpr u32 kFlsKindHeader = 0x01000000;
constexpr u32 kFlsKindFolder = 0x01100000;
constexpr u32 kFlsKindFile = 0x01200000;
constexpr u32 kFlsKindFragment = 0x01300000;
constexpr u32 kFlsKindSector = 0x02000000;
constexpr u32 kFlsAttributeBit = 0x80000000;
constexpr u32 kFlsBlankWord = 0xFFFFFFFF;

// Byte offsets of the fields of a record. Every record: the kind word (0)
// and the word at 4 (a folder's or file's parent folder, a fragment's owner,
// a sector descriptor's sector address).
constexpr u32 kFlsFieldKind = 0;
constexpr u32 kFlsFieldParent = 4;
constexpr u32 kFlsFieldOwner = 4;
constexpr u32 kFlsFieldAddress = 4;
// A folder's or file's name (16-bit characters padded with 0xFFFF).
constexpr u32 kFlsFieldName = 8;
// A fragment: type, fragment count, number, data sector, offset in it and
// length - 1 (16 bits each).
constexpr u32 kFlsFieldType = 8;
constexpr u32 kFlsFieldCount = 10;
constexpr u32 kFlsFieldNumber = 12;
constexpr u32 kFlsFieldSector = 14;
constexpr u32 kFlsFieldOffset = 16;
constexpr u32 kFlsFieldLength = 18;
// A sector descriptor: role, spare mark and erase counter (32 bits each).
constexpr u32 kFlsFieldRole = 8;
constexpr u32 kFlsFieldSpare = 12;
constexpr u32 kFlsFieldCounter = 16;
// Fragment type of the work file's data, which lies in the work sectors.
constexpr u16 kFlsWorkFragmentType = 7;

// Sector descriptor roles.
constexpr u32 kFlsRoleDirectory = 0x00FFFFFF;
constexpr u32 kFlsRoleWork = 0x000F0000;
constexpr u32 kFlsSpareMark = 0x0FFFFFFF;

// Entry states, in two bits of the kind word that no kind uses (an entry of
// an image that never had them reads as before). A folder or file entry is
// written with both set: a record whose write was cut short keeps them, as
// its first byte goes first, and is no entry. Clearing kFlsStateWriting seals
// it: whole, it takes the place of every live folder or file entry of its id
// and of its folder and name. Clearing kFlsStateReplacing, once those are
// gone, makes it live. Each step changes one byte, so a cut leaves one state
// or the next, and the mount finishes a sealed entry and drops an unsealed
// one.
constexpr u32 kFlsStateWriting = 0x40000000;
constexpr u32 kFlsStateReplacing = 0x20000000;
constexpr u32 kFlsStateBits = kFlsStateWriting | kFlsStateReplacing;

inline u32 FlsKindOf(u32 word) { return word & kFlsKindMask; }
// The kind without the state bits.
inline u32 FlsPlainKindOf(u32 word) { return word & kFlsKindMask & ~kFlsStateBits; }
inline u32 FlsIdOf(u32 word) { return word & 0xFFFF; }
// The word a folder's or file's kind word stands for in other records (a
// file's fragments carry it as their owner, a folder's files as their
// parent): its kind and id, without the attribute and the state bits.
inline u32 FlsOwnerWord(u32 word) { return word & ~(kFlsAttributeBit | kFlsStateBits); }
// A folder or file entry sealed and not yet live: its operation is done and
// it stands in place of the entries it replaces until they are gone.
inline bool FlsIsSealed(u32 word) {
  const u32 kind = FlsPlainKindOf(word);
  return word != kFlsBlankWord && (word & kFlsStateBits) == kFlsStateReplacing && FlsIdOf(word) != 0 &&
         (kind == kFlsKindFolder || kind == kFlsKindFile);
}
// A directory record's kind word that names a live record of `kind` (not
// blank, not deleted: id 0 marks a deleted one).
inline bool FlsIsLive(u32 word, u32 kind) {
  return word != kFlsBlankWord && FlsKindOf(word) == kind && FlsIdOf(word) != 0;
}
// Every byte of p[0..n) erased (0xFF).
inline bool FlsBytesBlank(const u8 *p, u32 n) {
  for (u32 i = 0; i < n; ++i)
    if (p[i] != 0xFF) return false;
  return true;
}


// The cursor: the entry loaded, the fields selected, the record as read and
// as it will be written back, and the character that stands for stored 0xFFFF
// characters when a name is read.
struct FlsCursor {
  u32 entry;
  u32 read_field;
  u32 write_field;
  u8 read[kFlsRecordSize];
  u8 write[kFlsRecordSize];
  u16 pad;
};
extern FlsCursor g_fls_cursor;

// Image offset of directory sector 2 (from the link word of sector 1's block
// header), 0 when there is none or the link names no usable sector.
u32 FlsDirSector2Address();
// Image offset of entry n: -2 for n >= 4094 or when entry n needs a second
// directory sector that does not exist.
i32 FlsEntryAddress(u32 n, u32 *address);
// The stored bytes of entry n in the in-memory image, null when entry n does
// not exist or is not in the image.
const u8 *FlsEntryBytes(u32 n);
// Kind word of entry n, 0xFFFFFFFF when it cannot be read.
u32 FlsEntryKindWord(u32 n);

// Loads entry n into the cursor: 0, -2 out of range, -31 short read.
i32 FlsLoadEntry(u32 n);
// Loads the block header of directory sector 1 or 2: 0, -2, -31.
i32 FlsLoadBlockHeader(u32 sector);
// Field selectors name a byte of the record; the kind of the record picks the
// field's width, and an access with another width is ignored.
void FlsSelectReadField(u32 selector);
void FlsSelectWriteField(u32 selector);
// Widths 2 and 4 are numbers (u16 / u32 in host order); other widths are
// arrays of 16-bit characters. 0, or -2 when the width does not fit.
i32 FlsGetField(void *dst, u32 width);
// A number or character array that would set a bit of the stored value is
// left as it was (-35). A character array is written up to its terminator or
// the pad character and filled with 0xFFFF behind it.
i32 FlsSetField(const void *src, u32 width);
void FlsSetPadChar(u16 pad);
// Writes the whole record back: -35 when a byte would set a bit, -31 short write.
i32 FlsWriteBackEntry();
i32 FlsWriteBackBlockHeader();
// Entry and selectors to 0, both records to 0xFF, pad character to 0xFFFF.
void FlsReleaseCursor();

// Loads entry n, sets the number field at selector to value, writes it back
// and releases the cursor: 0 or the first negative code.
i32 FlsUpdateEntryField(u32 n, u32 selector, u32 value, u32 width);
// The same for the block header of directory sector 1 or 2.
i32 FlsUpdateHeaderField(u32 sector, u32 selector, u32 value, u32 width);

// Bit set of 32-bit words for allocation maps; bit 0 is the most significant.
inline u32 FlsBitMask(u32 bit) { return 0x80000000u >> bit; }
// Unit u of a map of such words: in use / marked in use.
inline bool FlsMapTest(const u32 *map, u32 u) { return (map[u / 32] & FlsBitMask(u % 32)) != 0; }
inline void FlsMapSet(u32 *map, u32 u) { map[u / 32] |= FlsBitMask(u % 32); }
enum FlsBitOpCode : u32 { FlsBitSet = 0, FlsBitClearWord, FlsBitToggle, FlsBitTest, FlsBitIsZero, FlsBitNotZero };
// 0 for a bit index above 31 or an operation above 5; the tests answer 1 or 0,
// the changes 1.
i32 FlsBitOp(u32 op, u32 *word, u32 bit);
