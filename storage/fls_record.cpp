// The directory records and the shared record cursor.
#include "storage/fls_record.h"

#include <cstring>

#include "memory/byte_order.h"
#include "storage/fls_error.h"
#include "storage/fls_image.h"

// The cursor starts released, with entry and both selectors 0 and pad 0xFFFF, so a name read
// before FlsSetPadChar keeps its blank 0xFFFF characters. Its records start zeroed here, while
// FlsReleaseCursor fills them with 0xFF.
FlsCursor g_fls_cursor = {0, 0, 0, {}, {}, 0xFFFF};

namespace {

// Whether the cursor holds a block header, and the image offset it came from.
bool g_cursor_header = false;
// 0 means no record is loaded, and WriteBack refuses with FlsErrBadArg until LoadAt sets it.
u32 g_cursor_address = 0;

// Width of the field that starts at byte `selector` of a record of `kind`;
// 0 when no field starts there.
u32 FieldWidth(u32 kind, u32 selector) {
  // Offsets 0 and 4 are the kind word and the parent, owner or address word for every kind, so
  // they are answered before the kind is looked at. For example, a file record at selector 8 gives
  // 24 bytes, a name of 12 characters.
  if (selector == 0 || selector == 4) return 4;
  switch (kind) {
    case kFlsKindFolder:
      return selector == 8 ? 16 : selector == 24 ? 8 : 0;
    case kFlsKindFile:
      return selector == 8 ? 24 : 0;
    case kFlsKindFragment:
      // A fragment's six 16-bit fields sit at 8, 10, 12, 14, 16 and 18; odd offsets inside them
      // start no field.
      if (selector >= 8 && selector <= 18 && selector % 2 == 0) return 2;
      return selector == 20 ? 4 : selector == 24 ? 8 : 0;
    case kFlsKindHeader:
      return selector == 8 ? 2 : selector == 10 ? 22 : 0;
    case kFlsKindSector:
      if (selector == 8 || selector == 12 || selector == 16) return 4;
      return selector == 20 ? 2 : selector == 22 ? 10 : 0;
    default:
      return 0;
  }
}

// The state bits are stripped, so a record still marked writing or replacing keeps the field
// layout of its kind.
u32 CursorKind(const u8 *record) { return FlsPlainKindOf(byteorder::Get32Be(record)); }

// Both copies start equal, so FlsSetField tests the flash rule against the stored bits. On a short
// read the cursor and its address are left as they were.
i32 LoadAt(u32 address) {
  u8 rec[kFlsRecordSize];
  if (FlsRawRead(address, rec, kFlsRecordSize) != static_cast<i32>(kFlsRecordSize)) return FlsErrShortIo;
  std::memcpy(g_fls_cursor.read, rec, kFlsRecordSize);
  std::memcpy(g_fls_cursor.write, rec, kFlsRecordSize);
  g_cursor_address = address;
  return 0;
}

i32 WriteBack() {
  u32 address = g_cursor_address;
  if (address == 0) return FlsErrBadArg;
  if (!FlsRawWritable(address, g_fls_cursor.write, kFlsRecordSize)) {
    // Past the end of the image the write is short; otherwise a bit would be set.
    return FlsImageBytes(address, kFlsRecordSize) ? FlsErrFlashRule : FlsErrShortIo;
  }
  i32 n = FlsRawWrite(address, g_fls_cursor.write, kFlsRecordSize);
  if (n != static_cast<i32>(kFlsRecordSize)) return n == FlsErrFlashRule ? n : FlsErrShortIo;
  // Once the write succeeds, the read copy mirrors the stored record, so later reads see what is
  // on the medium.
  std::memcpy(g_fls_cursor.read, g_fls_cursor.write, kFlsRecordSize);
  return 0;
}

}  // namespace

// The link at offset 4 of sector 1's header counts only when it equals the address of sector 1 or
// later. Any other value, blank included, gives 0.
u32 FlsDirSector2Address() {
  const u8 *h = FlsImageBytes(FlsSectorAddress(0) + kFlsHeaderOffset, kFlsRecordSize);
  if (!h) return 0;
  u32 link = byteorder::Get32Be(h + 4);
  for (u32 n = 1; n < kFlsSectorCount; ++n)
    if (link == FlsSectorAddress(n)) return link;
  return 0;
}

i32 FlsEntryAddress(u32 n, u32 *address) {
  if (n >= kFlsMaxEntries) return FlsErrBadArg;
  // 2047 entries of 32 bytes end at 2047 * 32 = 65504 = 0xFFE0, exactly where the block header
  // begins. Entry 2046 lies at 0xFFC0.
  if (n < kFlsEntriesPerSector) {
    *address = FlsSectorAddress(0) + n * kFlsRecordSize;
    return 0;
  }
  u32 second = FlsDirSector2Address();
  if (second == 0) return FlsErrBadArg;
  *address = second + (n - kFlsEntriesPerSector) * kFlsRecordSize;
  return 0;
}

const u8 *FlsEntryBytes(u32 n) {
  u32 address;
  if (FlsEntryAddress(n, &address) < 0) return nullptr;
  return FlsImageBytes(address, kFlsRecordSize);
}

u32 FlsEntryKindWord(u32 n) {
  const u8 *e = FlsEntryBytes(n);
  // An unreadable entry reads as blank, so liveness tests treat it as empty.
  return e ? byteorder::Get32Be(e) : kFlsBlankWord;
}

i32 FlsLoadEntry(u32 n) {
  u32 address;
  i32 r = FlsEntryAddress(n, &address);
  if (r < 0) return r;
  r = LoadAt(address);
  if (r < 0) return r;
  g_fls_cursor.entry = n;
  g_cursor_header = false;
  return 0;
}

i32 FlsLoadBlockHeader(u32 sector) {
  u32 base;
  if (sector == 1) {
    base = FlsSectorAddress(0);
  } else if (sector == 2) {
    base = FlsDirSector2Address();
    if (base == 0) return FlsErrBadArg;
  } else {
    return FlsErrBadArg;
  }
  i32 r = LoadAt(base + kFlsHeaderOffset);
  if (r < 0) return r;
  // For a header, `entry` holds the sector number, 1 or 2, rather than an entry index.
  g_fls_cursor.entry = sector;
  g_cursor_header = true;
  return 0;
}

void FlsSelectReadField(u32 selector) { g_fls_cursor.read_field = selector; }
void FlsSelectWriteField(u32 selector) { g_fls_cursor.write_field = selector; }
void FlsSetPadChar(u16 pad) { g_fls_cursor.pad = pad; }

i32 FlsGetField(void *dst, u32 width) {
  u32 sel = g_fls_cursor.read_field;
  // The width must equal the layout width for the read copy's kind. For example, a 2-byte read at
  // selector 8 of a file record fails, since that field is 24 bytes.
  if (sel >= kFlsRecordSize || FieldWidth(CursorKind(g_fls_cursor.read), sel) != width) return FlsErrBadArg;
  const u8 *p = g_fls_cursor.read + sel;
  u8 *out = static_cast<u8 *>(dst);
  if (width == 2) {
    byteorder::Put16(out, byteorder::Get16Be(p));
  } else if (width == 4) {
    byteorder::Put32(out, byteorder::Get32Be(p));
  } else {
    for (u32 i = 0; i < width / 2; ++i) {
      u16 c = byteorder::Get16Be(p + 2 * i);
      // With the default pad 0xFFFF, blank characters stay 0xFFFF.
      if (c == 0xFFFF) c = g_fls_cursor.pad;
      byteorder::Put16(out + 2 * i, c);
    }
  }
  return 0;
}

i32 FlsSetField(const void *src, u32 width) {
  u32 sel = g_fls_cursor.write_field;
  if (sel >= kFlsRecordSize || FieldWidth(CursorKind(g_fls_cursor.write), sel) != width) return FlsErrBadArg;
  // This holds the widest field, the 24-byte name.
  u8 bytes[32];
  const u8 *in = static_cast<const u8 *>(src);
  if (width == 2) {
    byteorder::Put16Be(bytes, byteorder::Get16(in));
  } else if (width == 4) {
    byteorder::Put32Be(bytes, byteorder::Get32(in));
  } else {
    // The source is read only up to its terminator.
    bool ended = false;
    for (u32 i = 0; i < width / 2; ++i) {
      u16 c = 0xFFFF;
      if (!ended) c = byteorder::Get16(in + 2 * i);
      // The terminator or pad character and everything after it are stored as 0xFFFF. For example,
      // "AB" then 0 in a 24-byte field gives A, B and ten 0xFFFF characters.
      if (!ended && (c == 0 || c == 0xFFFF || c == g_fls_cursor.pad)) ended = true;
      byteorder::Put16Be(bytes + 2 * i, ended ? 0xFFFF : c);
    }
  }
  u8 *field = g_fls_cursor.write + sel;
  for (u32 i = 0; i < width; ++i)
    if ((bytes[i] & field[i]) != bytes[i]) return FlsErrFlashRule;
  std::memcpy(field, bytes, width);
  return 0;
}

i32 FlsWriteBackEntry() {
  // The header flag set by the last load decides which write back is accepted.
  if (g_cursor_header) return FlsErrBadArg;
  return WriteBack();
}

i32 FlsWriteBackBlockHeader() {
  if (!g_cursor_header) return FlsErrBadArg;
  return WriteBack();
}

void FlsReleaseCursor() {
  g_fls_cursor.entry = 0;
  g_fls_cursor.read_field = 0;
  g_fls_cursor.write_field = 0;
  // Both records are filled with 0xFF, the value of erased flash.
  std::memset(g_fls_cursor.read, 0xFF, kFlsRecordSize);
  std::memset(g_fls_cursor.write, 0xFF, kFlsRecordSize);
  g_fls_cursor.pad = 0xFFFF;
  g_cursor_header = false;
  g_cursor_address = 0;
}

namespace {

// Sets one number field of the record the cursor holds and writes it back.
i32 UpdateLoaded(i32 loaded, u32 selector, u32 value, u32 width, bool header) {
  // The load result is taken as input, so a failed load still releases the cursor and returns the
  // load's code.
  i32 r = loaded;
  if (r == 0) {
    FlsSelectWriteField(selector);
    if (width == 2) {
      u16 v = static_cast<u16>(value);
      r = FlsSetField(&v, 2);
    } else {
      // Any width other than 2 is sent as 4, and FlsSetField refuses it when the field's width
      // differs.
      r = FlsSetField(&value, 4);
    }
    if (r == 0) r = header ? FlsWriteBackBlockHeader() : FlsWriteBackEntry();
  }
  // The cursor is always released, on failure too, so the next user finds it empty.
  FlsReleaseCursor();
  return r;
}

}  // namespace

i32 FlsUpdateEntryField(u32 n, u32 selector, u32 value, u32 width) {
  return UpdateLoaded(FlsLoadEntry(n), selector, value, width, false);
}

i32 FlsUpdateHeaderField(u32 sector, u32 selector, u32 value, u32 width) {
  return UpdateLoaded(FlsLoadBlockHeader(sector), selector, value, width, true);
}

i32 FlsBitOp(u32 op, u32 *word, u32 bit) {
  // The bit is checked first because FlsBitMask shifts by it, and a shift of 32 or more is
  // undefined. Even FlsBitClearWord, which ignores the bit, needs it to be 31 or less.
  if (bit > 31 || op > FlsBitNotZero) return 0;
  u32 mask = FlsBitMask(bit);
  switch (op) {
    case FlsBitSet: *word |= mask; return 1;
    case FlsBitClearWord: *word = 0; return 1;
    case FlsBitToggle: *word ^= mask; return 1;
    case FlsBitTest: return (*word & mask) ? 1 : 0;
    case FlsBitIsZero: return *word == 0 ? 1 : 0;
    default: return *word != 0 ? 1 : 0;
  }
}
