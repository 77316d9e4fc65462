// The file browser's list: entries, the list record, walking, rows and
// marks, and the building of a device's list.
#include "apps/system/browse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/system/browse_internal.h"
#include "data/msg_ids.h"
#include "kernel/keyqueue.h"
#include "memory/str.h"
#include "storage/file.h"
#include "ui/lcd.h"
#include "ui/lcd_shadow.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/progress_bar.h"
#include "ui/text.h"

namespace {

constexpr char kCheck[] = "\xE6\x9B";
constexpr char kPartCheck[] = "\xE6\x9F";

}  // namespace

// ---- entries ---------------------------------------------------------------------

u32 BrowseEntryGetField(const BrowseEntry *e, u32 field) {
  // Fields 0 to 5 are 4-bit nibbles packed in bits 0 to 23 of attr; field 6 and above are single
  // bits from bit 24 up, so field 7 reads bit 25.
  if (field < 6) return (e->attr >> (4 * field)) & 0xF;
  return (e->attr >> (24 + field - 6)) & 1;
}

void BrowseEntrySetField(BrowseEntry *e, u32 field, u32 value) {
  if (field < 6) {
    // Clears the field's nibble and then ORs in the value masked to 4 bits, so a value above 15
    // keeps only its low four bits.
    e->attr = (e->attr & ~(0xFu << (4 * field))) | ((value & 0xF) << (4 * field));
  } else {
    const u32 bit = 1u << (24 + field - 6);
    e->attr = value ? e->attr | bit : e->attr & ~bit;
  }
}

// Stores the size as six decimal digits, the least significant in field 0, clamped to 999999.
// Zeros ahead of the leading digit are stored as 15, which the text shows as a blank: 1234 gives
// fields 4,3,2,1,15,15 and the text "  1234", while 0 gives "     0".
void BrowseEntrySetSize(BrowseEntry *e, u32 size) {
  if (size > 999999) size = 999999;
  for (u32 d = 0; d < 6; ++d) {
    const u32 digit = size % 10;
    BrowseEntrySetField(e, d, (size == 0 && d > 0) ? 15 : digit);
    size /= 10;
  }
}

void BrowseEntrySizeText(const BrowseEntry *e, char out[7]) {
  for (u32 d = 0; d < 6; ++d) {
    // Field 5 is read first so that out[0] holds the most significant digit; any value above 9,
    // such as the 15 of a blank, prints as a space.
    const u32 v = BrowseEntryGetField(e, 5 - d);
    out[d] = v > 9 ? ' ' : static_cast<char>('0' + v);
  }
  out[6] = 0;
}

void BrowseEntryName(const BrowseEntry *e, char out[13]) {
  // The stored name is 12 bytes with no terminator of its own, so it is copied and then
  // terminated.
  std::memcpy(out, e->name, 12);
  out[12] = 0;
}

// ---- the list record ---------------------------------------------------------------

void BrowseListInit(BrowseList *list, u8 kind) {
  list->kind = kind;
  list->current = 0;
  std::memset(list->folder, 0, sizeof list->folder);
  for (u16 &r : list->rows) r = kBrowseEmptyRow;
  list->count = 0;
  list->entries = nullptr;
  list->bytes = 0;
  list->hideExt = 0;
  list->shown = 0;
  list->unread = 0;
}

void BrowseListFree(BrowseList *list) {
  std::free(list->entries);
  list->entries = nullptr;
}

// Empties the list and then allocates as many zeroed entries as it can: kBrowseCapacity first,
// then 10 fewer on each failed try. count holds that capacity until BrowseBuildList replaces it
// with the number of entries found. The result is 0 when no allocation succeeds.
u32 BrowseListReset(BrowseList *list, u8 kind) {
  BrowseListFree(list);
  BrowseListInit(list, kind);
  for (u32 n = kBrowseCapacity; n > 0; n -= 10) {
    list->entries = static_cast<BrowseEntry *>(std::calloc(n, sizeof(BrowseEntry)));
    if (list->entries) {
      list->count = static_cast<u16>(n);
      return n;
    }
  }
  return 0;
}

bool BrowseListIsValid(const BrowseList *list) {
  // A valid list has its folder name terminated at byte 12, a count from 1 to the capacity and
  // fewer than 7 rows shown. Every row that is not empty must name an existing entry, no entry may
  // appear on two rows, and current must index an entry.
  if (list->folder[12] != 0 || list->count < 1 || list->count > kBrowseCapacity || list->shown >= 7) return false;
  if (!list->entries) return false;
  for (u32 i = 0; i < 6; ++i) {
    if (list->rows[i] == kBrowseEmptyRow) continue;
    if (list->rows[i] >= list->count) return false;
    for (u32 k = i + 1; k < 6; ++k)
      if (list->rows[k] == list->rows[i]) return false;
  }
  return list->current < list->count;
}

// ---- walking ---------------------------------------------------------------------

u32 BrowseStep(u32 index, const BrowseList *list, u32 mode) {
  // mode 0 gives the first entry, 1 the next, 2 the previous and any other value the last;
  // kBrowseNone means there is no such entry. Device lists, whose kind has a nonzero low nibble,
  // are walked as one flat run.
  const u32 n = list->count;
  if (n == 0 || !list->entries) return kBrowseNone;
  if ((list->kind & 0x0F) != 0) {
    switch (mode) {
      case 0: return 0;
      case 1: return index + 1 < n ? index + 1 : kBrowseNone;
      case 2: return index > 0 && index < n ? index - 1 : kBrowseNone;
      default: return n - 1;
    }
  }
  // Item lists: groups at the top level, or the members of one group.
  const bool member = index < n && BrowseEntryGetField(&list->entries[index], kBrowseFieldMember);
  auto fits = [&](u32 i) { return (BrowseEntryGetField(&list->entries[i], kBrowseFieldMember) != 0) == member; };
  if (!member) {
    auto any = [&](u32 from, i32 dir) -> u32 {
      for (i32 i = static_cast<i32>(from); i >= 0 && i < static_cast<i32>(n); i += dir)
        if (fits(static_cast<u32>(i))) return static_cast<u32>(i);
      return kBrowseNone;
    };
    switch (mode) {
      case 0: return any(0, 1);
      case 1: return index + 1 < n ? any(index + 1, 1) : kBrowseNone;
      case 2: return index > 0 ? any(index - 1, -1) : kBrowseNone;
      default: return any(n - 1, -1);
    }
  }
  // Inside one run of members.
  u32 first = index, last = index;
  while (first > 0 && fits(first - 1)) --first;
  while (last + 1 < n && fits(last + 1)) ++last;
  // A member's walk stays inside its run of consecutive members and never crosses onto a group or
  // another run.
  switch (mode) {
    case 0: return first;
    case 1: return index < last ? index + 1 : kBrowseNone;
    case 2: return index > first ? index - 1 : kBrowseNone;
    default: return last;
  }
}

namespace {

// Fills the rows downward from top.
void FillRows(BrowseList *list, u32 top) {
  // Rows past the shown count are emptied, and so are rows after the walk runs out of entries.
  u32 at = top;
  for (u32 r = 0; r < 6; ++r) {
    if (r < list->shown && at != kBrowseNone) {
      list->rows[r] = static_cast<u16>(at);
      at = BrowseStep(at, list, 1);
    } else {
      list->rows[r] = kBrowseEmptyRow;
    }
  }
}

// 6 means the entry is on no shown row.
u32 RowOf(const BrowseList *list, u32 index) {
  for (u32 r = 0; r < list->shown && r < 6; ++r)
    if (list->rows[r] == index) return r;
  return 6;
}

u32 TopEntry(const BrowseList *list) { return list->rows[0] == kBrowseEmptyRow ? kBrowseNone : list->rows[0]; }

}  // namespace

// row is 1-based and clamped to 1 through shown. The top entry is found by stepping back row-1
// times, so when fewer entries precede the index it lands higher: index 1 asked for row 3 steps
// back only to 0 and sits on row 2.
void BrowseShowAt(BrowseList *list, u32 index, u32 row) {
  if (index >= list->count) return;
  list->current = static_cast<u16>(index);
  if (row < 1) row = 1;
  if (row > list->shown) row = list->shown;
  u32 top = index;
  for (u32 k = 1; k < row; ++k) {
    const u32 p = BrowseStep(top, list, 2);
    if (p == kBrowseNone) break;
    top = p;
  }
  FillRows(list, top);
}

// Counts up to shown-1 entries after the index and places the index so that they fill the rows
// below it. With 6 rows and 2 entries after it, the index goes to row 4.
void BrowseShowFilled(BrowseList *list, u32 index) {
  if (index >= list->count) return;
  u32 after = 0;
  for (u32 i = index; after + 1 < list->shown;) {
    i = BrowseStep(i, list, 1);
    if (i == kBrowseNone) break;
    ++after;
  }
  BrowseShowAt(list, index, list->shown - after);
}

void BrowseMoveUp(BrowseList *list) {
  if (list->count == 0) return;
  const u32 cur = list->current;
  const u32 prev = BrowseStep(cur, list, 2);
  if (prev == kBrowseNone) {
    // From the first entry to the last, shown on the bottom row.
    const u32 last = BrowseStep(cur, list, 3);
    // When the wrapped-to last entry is already on screen, only the cursor moves and the rows stay
    // as they are.
    if (RowOf(list, last) < 6) {
      list->current = static_cast<u16>(last);
    } else {
      BrowseShowAt(list, last, list->shown);
    }
    return;
  }
  // The view scrolls by one entry only when the cursor was on the top row.
  if (RowOf(list, cur) == 0) FillRows(list, prev);
  list->current = static_cast<u16>(prev);
}

void BrowseMoveDown(BrowseList *list) {
  if (list->count == 0) return;
  const u32 cur = list->current;
  const u32 next = BrowseStep(cur, list, 1);
  // Past the last entry the cursor wraps to the first entry, which is redrawn on the top row.
  if (next == kBrowseNone) {
    const u32 first = BrowseStep(cur, list, 0);
    list->current = static_cast<u16>(first);
    FillRows(list, first);
    return;
  }
  // On the bottom row the view scrolls by one entry: the new top is the entry after the old top.
  // When the cursor is on no shown row at all, the rows restart at the next entry.
  if (RowOf(list, cur) + 1 >= list->shown && list->shown >= 2) FillRows(list, BrowseStep(TopEntry(list), list, 1));
  else if (RowOf(list, cur) >= 6) FillRows(list, next);
  list->current = static_cast<u16>(next);
}

// The search begins just after the entry named after, or at the first entry when no entry has that
// name. A hit is placed on row n.
bool BrowseSelectByName(BrowseList *list, const char *after, const char *name, u32 n) {
  u32 from = 0;
  if (after && after[0]) {
    for (u32 i = 0; i < list->count; ++i) {
      char e[13];
      BrowseEntryName(&list->entries[i], e);
      if (!std::strcmp(e, after)) {
        from = i + 1;
        break;
      }
    }
  }
  for (u32 i = from; i < list->count; ++i) {
    char e[13];
    BrowseEntryName(&list->entries[i], e);
    if (!std::strcmp(e, name)) {
      BrowseShowAt(list, i, n);
      return true;
    }
  }
  return false;
}

// ---- drawing -----------------------------------------------------------------------

void BrowseShowFreeBytes(u32 bytes) {
  char line[40];
  char msg[32] = "";
  // From 10,000,000 bytes the figure is shown in kilobytes so that it fits 7 digits: 12,000,000
  // bytes shows as 11718.
  if (bytes >= 10000000) {
    MsgText(kMsgKBytesFree, msg);
    std::snprintf(line, sizeof line, "%7u%s", static_cast<unsigned>(bytes / 1024), msg);
  } else {
    MsgText(kMsgBytesFree, msg);
    std::snprintf(line, sizeof line, "%7u%s", static_cast<unsigned>(bytes), msg);
  }
  TextLocate(1, 7);
  TextPrintField(line, 21);
}

namespace {

// The text of one row (columns 2-20; column 1 is the mark's); the rows
// shown are formatted one by one here (BrowseFormatRows).
void RowText(const BrowseList *list, u32 index, char *out) {
  const BrowseEntry &e = list->entries[index];
  char name[13];
  BrowseEntryName(&e, name);
  char size[7];
  BrowseEntrySizeText(&e, size);
  const bool items = (list->kind & 0x0F) == 0;
  // Only files lose their extension, and only when hideExt is set; folder names are shown whole.
  if (!BrowseEntryGetField(&e, kBrowseFieldFolder) && list->hideExt) {
    const i32 dot = FileNameDot(name, static_cast<i32>(std::strlen(name)));
    if (dot >= 0) name[dot] = 0;
  }
  // An item's name, and the name of a file made from one, may hold the
  // tokens a name takes ("A+B", r, theta): shown by their names, as PROG's
  // list shows them, and fitted by columns.
  char shown[13 * kStrTokenNameMax];
  StrTokenNames(name, shown);
  char field[32];
  if (BrowseEntryGetField(&e, kBrowseFieldFolder)) {
    if (items) {
      char inner[13 * kStrTokenNameMax + 2];
      std::snprintf(inner, sizeof inner, "<%s>", shown);
      // A group of an item list shows as <name> with its size, while a device folder shows as
      // [name] with no size.
      std::snprintf(out, 48, " %s:%s", TextFitColumns(inner, 12, field, sizeof field), size);
    } else {
      std::snprintf(out, 48, " [%s]", name);
    }
    return;
  }
  std::snprintf(out, 48, " %s:%s", TextFitColumns(shown, 12, field, sizeof field), size);
}

// Column 1 of a row: the entry's mark (a group: all or part of its members).
const char *MarkOf(const BrowseList *list, u32 index) {
  const BrowseEntry &e = list->entries[index];
  // A group of an item list is marked by its members: the full mark when all are marked and the
  // partial mark when only some are. Its own mark counts only when none are marked, which includes
  // a group with no members.
  if ((list->kind & 0x0F) == 0 && BrowseEntryGetField(&e, kBrowseFieldFolder) &&
      !BrowseEntryGetField(&e, kBrowseFieldMember)) {
    u32 marked = 0, total = 0;
    for (u32 i = index + 1; i < list->count && BrowseEntryGetField(&list->entries[i], kBrowseFieldMember); ++i) {
      ++total;
      marked += BrowseEntryGetField(&list->entries[i], kBrowseFieldMarked);
    }
    if (total && marked == total) return kCheck;
    if (marked) return kPartCheck;
    return BrowseEntryGetField(&e, kBrowseFieldMarked) ? kCheck : nullptr;
  }
  return BrowseEntryGetField(&e, kBrowseFieldMarked) ? kCheck : nullptr;
}

// A character at column, row, reversed on the current entry's row.
void PutCellChar(i32 column, i32 row, const char *c, bool current) {
  TextLocate(column, row);
  if (current) TextPutCharRev(c);
  else TextPutChar(c);
}

// The mark of the entry shown on row, in column 1.
void BrowseDrawMarks(const BrowseList *list, u32 index, i32 row) {
  if (const char *mark = MarkOf(list, index)) PutCellChar(1, row, mark, index == list->current);
}

// The scroll arrows in column 21: up on the top row (r 0) when entries lie
// above, down on the bottom row when entries lie below.
void BrowseDrawArrows(const BrowseList *list, u32 r, u32 index, i32 row) {
  const char *arrow = nullptr;
  if (r == 0 && BrowseStep(index, list, 2) != kBrowseNone) arrow = kTextArrowUp;
  // When one row is both the top and the bottom row, the down arrow wins because it is assigned
  // last.
  if (r + 1 == list->shown && BrowseStep(index, list, 1) != kBrowseNone) arrow = kTextArrowDown;
  if (arrow) PutCellChar(21, row, arrow, index == list->current);
}

}  // namespace

void BrowseTitle(const BrowseList *list, i32 title_msg) {
  char title[64] = "";
  MsgText(title_msg, title);
  char field[32], folder[16], line[64];
  std::snprintf(line, sizeof line, "%s[%s]", TextFitColumns(title, 11, field, sizeof field),
                TextFitColumns(list->folder, 8, folder, sizeof folder));
  TextLocate(1, 1);
  TextPrintField(line, 21);
}


// Entries fill text rows 2 to 7. A list that shows 5 rows leaves row 7 for the free-bytes line.
void BrowseDrawScreen(const BrowseList *list, i32 title_msg) {
  BrowseTitle(list, title_msg);
  for (u32 r = 0; r < 6; ++r) {
    const i32 row = static_cast<i32>(r + 2);
    if (row > 7) break;
    const u32 index = r < list->shown ? list->rows[r] : kBrowseEmptyRow;
    TextLocate(1, row);
    if (index == kBrowseEmptyRow || index >= list->count) {
      TextPrintField("", 21);
      continue;
    }
    char text[48];
    RowText(list, index, text);
    const bool current = index == list->current;
    if (current) TextPrintFieldRev(text, 21);
    else TextPrintField(text, 21);
    BrowseDrawMarks(list, index, row);
    BrowseDrawArrows(list, r, index, row);
  }
  if (list->shown == 5) BrowseShowFreeBytes(list->bytes);
}

// Marks: a group of an item list hands the opposite of its own mark to all
// its members; a member's mark toggles alone, and a group none of whose
// members stays marked is unmarked. Any other entry toggles alone.
void BrowseToggleMark(BrowseList *list) {
  BrowseEntry *e = &list->entries[list->current];
  const u32 marked = BrowseEntryGetField(e, kBrowseFieldMarked);
  // Toggling a group gives every member that follows it the group's new mark, so a partly marked
  // group becomes wholly marked or wholly unmarked.
  if (BrowseEntryGetField(e, kBrowseFieldFolder) && !BrowseEntryGetField(e, kBrowseFieldMember)) {
    for (u32 i = list->current + 1u; i < list->count && BrowseEntryGetField(&list->entries[i], kBrowseFieldMember); ++i)
      BrowseEntrySetField(&list->entries[i], kBrowseFieldMarked, !marked);
    BrowseEntrySetField(e, kBrowseFieldMarked, !marked);
    return;
  }
  BrowseEntrySetField(e, kBrowseFieldMarked, !marked);
  if (!BrowseEntryGetField(e, kBrowseFieldMember)) return;
  u32 g = list->current;
  while (g > 0 && BrowseEntryGetField(&list->entries[g], kBrowseFieldMember)) --g;
  bool any = false;
  for (u32 i = g + 1; i < list->count && BrowseEntryGetField(&list->entries[i], kBrowseFieldMember); ++i)
    any = any || BrowseEntryGetField(&list->entries[i], kBrowseFieldMarked);
  // Unmarking the group's last marked member also unmarks the group. Marking a member never marks
  // the group.
  if (!any) BrowseEntrySetField(&list->entries[g], kBrowseFieldMarked, 0);
}

void BrowseMarkAll(BrowseList *list) {
  for (u32 i = 0; i < list->count; ++i) BrowseEntrySetField(&list->entries[i], kBrowseFieldMarked, 1);
}

// ---- building a device list ---------------------------------------------------------------

namespace {

void BuildBox(i32 done, i32 total) {
  // A first call with done 0 opens the framed popup; later calls advance its bar against total.
  if (done == 0) {
    PopupOpenFramed(5);
    ProgressBarDrawNotice();
  } else {
    ProgressBarFill(done, total);
  }
  ShellUpdateDisplay();
}

int CompareNames(const void *a, const void *b) {
  // Orders entries by their name bytes as FileCollateNames collates them.
  return static_cast<int>(FileCollateNames(reinterpret_cast<const u8 *>(static_cast<const BrowseEntry *>(a)->name),
                                           reinterpret_cast<const u8 *>(static_cast<const BrowseEntry *>(b)->name)));
}
}  // namespace

// Lists the folder (pattern path: prefix, folder and "\\" when in one,
// pattern): folders first at the root, then the files, each sorted. 0, or
// the code of a search or of Bytes Free the storage refused (the list is
// then no list of the folder).
i32 BrowseBuildList(const char *path, const char *prefix, BrowseList *list) {
  // On entry count holds the capacity that BrowseListReset allocated.
  const u32 capacity = list->count;
  const bool document = (list->kind & kBrowseDocument) != 0;
  // Document lists use all 6 rows and hide extensions; the others show 5 rows so that row 7 can
  // show the bytes.
  list->shown = document ? 6 : 5;
  list->hideExt = document ? 1 : 0;
  BuildBox(0, 0);
  u32 n = 0;
  u16 wide[kBrowsePathMax], name[16];
  FileFindInfo info;
  i32 fh = -1;
  // Folders are listed only at the root, where they are gathered first. A type of 0 marks a
  // folder, and its name is copied, cut to 12 bytes, into both name and second.
  if (!list->folder[0]) {
    // "*" and not "*.*": folder names have no extension to match a dot.
    char all[40];
    std::snprintf(all, sizeof all, "%s*", prefix);
    Widen(all, wide);
    i32 r = FileFindFirst(wide, &fh, name, &info);
    // At capacity the loop stops with r still 0, which BrowseSearchEnded accepts, so any entries
    // beyond the capacity are left out without an error.
    for (; r == 0 && n < capacity; r = FileFindNext(fh, name, &info)) {
      if (info.type != 0) continue;
      BrowseEntry &e = list->entries[n++];
      std::memset(&e, 0, sizeof e);
      char text[16];
      Narrow(name, text, sizeof text);
      std::memcpy(e.name, text, std::strlen(text) < 12 ? std::strlen(text) : 12);
      std::memcpy(e.second, text, std::strlen(text) < 12 ? std::strlen(text) : 12);
      BrowseEntrySetField(&e, kBrowseFieldFolder, 1);
    }
    if (fh >= 0) FileFindClose(fh);
    fh = -1;
    if (!BrowseSearchEnded(r)) {
      PopupCloseKind5();
      return r;
    }
    std::qsort(list->entries, n, sizeof(BrowseEntry), CompareNames);
  }
  const u32 folders = n;
  u32 sum = 0;
  Widen(path, wide);
  i32 r = FileFindFirst(wide, &fh, name, &info);
  // Files are appended after the folders, and their sizes are summed. The progress bar is measured
  // against capacity, not against the number of files.
  for (; r == 0 && n < capacity; r = FileFindNext(fh, name, &info)) {
    if (info.type == 0) continue;
    BrowseEntry &e = list->entries[n++];
    std::memset(&e, 0, sizeof e);
    char text[16];
    Narrow(name, text, sizeof text);
    std::memcpy(e.name, text, std::strlen(text) < 12 ? std::strlen(text) : 12);
    BrowseEntrySetSize(&e, info.size);
    sum += info.size;
    BuildBox(static_cast<i32>(n), static_cast<i32>(capacity));
  }
  if (fh >= 0) FileFindClose(fh);
  if (!BrowseSearchEnded(r)) {
    PopupCloseKind5();
    return r;
  }
  // Only the files are sorted here, so the folders, already sorted, stay ahead of them.
  std::qsort(list->entries + folders, n - folders, sizeof(BrowseEntry), CompareNames);
  list->count = static_cast<u16>(n);
  list->bytes = sum;
  if (!document) {
    u32 free_bytes = 0;
    u16 dev[8];
    Widen(prefix, dev);
    r = FileGetFreeSpace(dev, &free_bytes);
    // The card has no back end: no room to show.
    if (r < 0 && r != FlsErrWrongDevice) {
      PopupCloseKind5();
      return r;
    }
    // A document list keeps the sum of its file sizes in bytes. Other lists keep the device's free
    // space, or 0 on the card, whose query fails with FlsErrWrongDevice.
    list->bytes = r >= 0 ? free_bytes : 0;
  }
  PopupCloseKind5();
  return 0;
}
