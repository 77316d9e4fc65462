/*
 * Exercises the MCS storage area through its public calls. Each test starts from a newly allocated
 * calculator RAM block holding a freshly initialised 65536-byte area, and ends by requiring a
 * clean consistency check. The area holds header words, 147 folder records of 16 bytes, item
 * records followed by their data growing up from data_top, and movable blocks with an entry table
 * growing down from the top. The tests pin the exact offsets, error codes and free-byte arithmetic
 * of that layout. Many tests take a whole-area byte snapshot before a refused call and compare it
 * afterwards, so a refusal must leave every byte as it was.
 */
#include "memory/mcs_store.h"

#include "kernel/heap.h"

#include <gtest/gtest.h>

#include "tests/memory/mcs_test_util.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A byte copy of the area. Comparing two copies with == shows whether a call left every byte as it
// was. The copy can also be written back over the area.
std::vector<u8> Snapshot() { return McsTestSnapshot(); }
// Converts a calculator address into an offset from the start of the area, e.g. kMcsAreaAddr +
// 2608 gives 2608.
u32 Off(u32 addr) { return addr - kMcsAreaAddr; }
// A folder name fills up to 8 bytes and needs no terminator when all 8 are used, so strnlen caps
// the read at 8.
std::string FolderName(u32 offset) {
  const char *p = reinterpret_cast<const char *>(McsAreaAddress() + offset);
  return std::string(p, strnlen(p, 8));
}
std::vector<u8> Bytes(u32 n, u8 first) { return McsTestBytes(n, first); }
// Reads an item's current data back out of the area by folder and name.
std::vector<u8> ItemBytes(const char *folder, const char *name) { return McsTestItemBytes(folder, name); }

// Every test gets a fresh RAM block and area, and TearDown requires McsCheckArea to pass. A test
// that damages the area on purpose must therefore restore it before it ends.
class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    // The RAM block must exist (the call returns 1) before the area can be laid out in it (the
    // call returns 0).
    ASSERT_EQ(HostAllocCalcRam(), 1u);
    ASSERT_EQ(McsInitArea(), 0u);
  }
  void TearDown() override {
    u8 folder = 0;
    // On failure McsCheckArea reports through folder the index of the folder it stopped at; this
    // is printed to locate the damage.
    EXPECT_EQ(McsCheckArea(&folder), 0u) << "folder " << int(folder);
    HostFreeCalcRam();
  }
  // Fills the area up to exactly `left` free bytes with one item.
  void FillLeaving(u32 left) {
    // An item costs its data size plus a 20-byte record, so an item of free - left - 20 bytes
    // leaves exactly left free. The create only succeeds when that size is a positive multiple of
    // 4.
    const u32 size = McsFreeBytes() - left - 20;
    ASSERT_EQ(McsCreateItem("@REV1", "FILLER", 0x10, size, nullptr), 0u);
    ASSERT_EQ(McsFreeBytes(), left);
  }
};

TEST_F(Store, FreshAreaLayout) {
  // Data starts right after the last folder record, at 2608. Both block boundaries sit at the very
  // top, 65536, because no block exists yet.
  const McsAreaHeader *h = McsHeader();
  EXPECT_EQ(Off(h->data_top), 2608u);
  EXPECT_EQ(Off(h->block_bottom), 65536u);
  EXPECT_EQ(Off(h->table_bottom), 65536u);
  EXPECT_EQ(h->tracked, 0u);
  EXPECT_EQ(Off(h->current), 2576u) << "\"main\" is the current folder";
  for (u32 w : h->changed) EXPECT_EQ(w, 0u);
  // Apart from the header words below offset 20 and the four change words at 24 to 39, the first
  // 256 bytes of a fresh area are zero.
  for (u32 i = 20; i < 256; ++i) {
    if (i < 24 || i >= 40) {
      EXPECT_EQ(McsAreaAddress()[i], 0) << i;
    }
  }

  struct Slot {
    u32 offset;
    const char *name;
  };
  // Folder records run from index 147 at offset 256 down to index 1 at 2592, at offset 256 + 16 *
  // (147 - index). So main, index 2, sits at 2576, and the empty slots from 976 to 2560 are
  // indices 102 down to 3.
  const Slot slots[] = {{256, "system"},  {272, "library"}, {288, "@REV3"},    {304, "@REV2"},
                        {320, "@REV1"},   {336, "@LOCAL40"}, {352, "@LOCAL39"}, {480, "@LOCAL31"},
                        {816, "@LOCAL10"}, {832, "@LOCAL9"}, {960, "@LOCAL1"},  {976, ""},
                        {2560, ""},       {2576, "main"},    {2592, "@APLWORK"}};
  for (const Slot &s : slots) EXPECT_EQ(FolderName(s.offset), s.name) << s.offset;
  int named = 0;
  // With no items, every folder's block equals data_top (2608) and every count is 0, named or not.
  for (u32 i = 1; i <= kMcsFolderCount; ++i) {
    McsFolderRecord *r;
    ASSERT_EQ(McsFolderByIndex(i, &r), 0u);
    EXPECT_EQ(Off(r->block), 2608u);
    EXPECT_EQ(r->count, 0u);
    named += r->name[0] != 0;
  }
  // 47 is @APLWORK and main at indices 1 and 2, plus the 45 fixed names from @LOCAL1 at index 103
  // up to system at 147.
  EXPECT_EQ(named, 47);
  McsFolderRecord *r;
  // Valid indices run from 1 to 147, so both 0 and 148 are refused.
  EXPECT_EQ(McsFolderByIndex(0, &r), kMcsBadFolderIndex);
  EXPECT_EQ(McsFolderByIndex(148, &r), kMcsBadFolderIndex);
  u8 index;
  ASSERT_EQ(McsFindFolder("@APLWORK", &r, &index), 0u);
  EXPECT_EQ(index, 1);
  ASSERT_EQ(McsFindFolder("system", &r, &index), 0u);
  EXPECT_EQ(index, 147);

  u32 total, used, free_bytes;
  // Used is everything below data_top, so 2608 + 62928 = 65536.
  McsGetSizes(&total, &used, &free_bytes);
  EXPECT_EQ(total, 65536u);
  EXPECT_EQ(used, 2608u);
  EXPECT_EQ(free_bytes, 62928u);
  EXPECT_EQ(McsFreeBytes(), 62928u);
  char name[9];
  ASSERT_EQ(McsCurrentFolderName(name, &index), 0u);
  EXPECT_STREQ(name, "main");
  EXPECT_EQ(index, 2);
}

TEST_F(Store, CreateSizesAndRoom) {
  struct Case {
    u32 size;
    u32 expect;
  };
  // Sizes must be non-zero multiples of 4: 0, 6 and 1 are refused, while 4 and 24 are accepted.
  for (const Case &c : {Case{0, kMcsBadSize}, Case{6, kMcsBadSize}, Case{1, kMcsBadSize}, Case{4, 0}, Case{24, 0}})
    EXPECT_EQ(McsCreateItem("main", ("S" + std::to_string(c.size)).c_str(), 0x8A, c.size, nullptr), c.expect)
        << c.size;

  const u32 free_now = McsFreeBytes();
  const auto before = Snapshot();
  // The item needs free - 16 + 20 bytes, overshooting by 4. The next create, at free - 20, fills
  // the area exactly.
  EXPECT_EQ(McsCreateItem("main", "BIG", 0x8A, free_now - 16, nullptr), kMcsNoRoom);
  EXPECT_EQ(Snapshot(), before) << "a refused create changes nothing";
  EXPECT_EQ(McsCreateItem("main", "BIG", 0x8A, free_now - 20, nullptr), 0u);
  EXPECT_EQ(McsFreeBytes(), 0u);
  EXPECT_EQ(McsCreateItem("main", "MORE", 0x8A, 4, nullptr), kMcsNoRoom);
}

TEST_F(Store, ItemsAreKeptSortedByUnsignedName) {
  // \xC0 and mixed case check that names are kept as given and compared as unsigned bytes, so \xC0
  // sorts after every ASCII name here.
  const char *names[] = {"b", "A", "\xC0", "Z", "a", "AB", "ABC", "zz", "0", "ABCDEFGH"};
  u8 n = 0;
  for (const char *name : names) {
    const u8 v = n++;
    ASSERT_EQ(McsCreateItem("main", name, 0x8A, 4, std::vector<u8>(4, v).data()), 0u) << name;
  }
  std::vector<std::string> sorted(std::begin(names), std::end(names));
  // The reference order pads each name with zeros to 8 bytes and compares by memcmp, which works
  // on unsigned bytes. So "A" < "AB" < "ABC", and "\xC0" comes last.
  std::sort(sorted.begin(), sorted.end(), [](const std::string &a, const std::string &b) {
    return std::memcmp(std::string(a + std::string(8, '\0')).data(), std::string(b + std::string(8, '\0')).data(), 8) <
           0;
  });
  McsFolderRecord *f;
  ASSERT_EQ(McsFindFolder("main", &f, nullptr), 0u);
  ASSERT_EQ(f->count, 10u);
  const McsItemRecord *items = McsFolderItems(f);
  for (u32 j = 0; j < 10; ++j) {
    EXPECT_EQ(std::string(items[j].name, strnlen(items[j].name, 8)), sorted[j]) << j;
    EXPECT_EQ(items[j].folder, 2);
    // Offsets count from the folder's block. Ten records of 20 bytes take 200 bytes, then each
    // 4-byte data part follows in the same sorted order.
    EXPECT_EQ(items[j].offset, 200 + 4 * j) << "data follows the records in record order";
  }
  // Every item still holds its own bytes after the others moved around it.
  n = 0;
  for (const char *name : names) EXPECT_EQ(ItemBytes("main", name), std::vector<u8>(4, n++)) << name;
}

TEST_F(Store, NamesAreEightZeroPaddedBytesWithCaseKept) {
  ASSERT_EQ(McsCreateItem("main", "ABC", 0x8A, 4, nullptr), 0u);
  // Nine bytes so the name reads as a C string too; the store looks at 8 of them.
  const char padded[9] = {'A', 'B', 'C', 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(McsFindItem("main", padded, nullptr, nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(McsFindItem("main", "abc", nullptr, nullptr, nullptr, nullptr), kMcsNoItem);
  // A 10-character name is stored as its first 8 bytes, so it is found as ABCDEFGH.
  EXPECT_EQ(McsCreateItem("main", "ABCDEFGHIJ", 0x8A, 4, nullptr), 0u);
  EXPECT_EQ(McsFindItem("main", "ABCDEFGH", nullptr, nullptr, nullptr, nullptr), 0u) << "names are cut at 8 bytes";
  EXPECT_EQ(McsFindItem("main", "", nullptr, nullptr, nullptr, nullptr), kMcsEmptyName);
  EXPECT_EQ(McsFindItem("main", nullptr, nullptr, nullptr, nullptr, nullptr), kMcsEmptyName);
  EXPECT_EQ(McsFindItem("nowhere", "ABC", nullptr, nullptr, nullptr, nullptr), kMcsNoFolder);

  char out[8];
  struct Case {
    const char *text;
    u32 mode;
    const char *expect;
  };
  // Mode 0 upper-cases, mode 1 lower-cases and mode 2 keeps the text. The result is compared as 8
  // zero-padded bytes, with no terminator expected.
  for (const Case &c : {Case{"aBc9", 0, "ABC9"}, Case{"aBc9", 1, "abc9"}, Case{"aBc9", 2, "aBc9"}}) {
    ASSERT_EQ(McsNormaliseName(c.text, c.mode, out), 0u);
    char expect[8] = {};
    std::memcpy(expect, c.expect, std::strlen(c.expect));
    EXPECT_EQ(std::memcmp(out, expect, 8), 0) << c.text << " mode " << c.mode;
  }
  EXPECT_EQ(McsNormaliseName("", 2, out), kMcsEmptyName);
}

TEST_F(Store, CreatedItemWithoutSourceIsZero) {
  // Leave stale bytes where the next item's data will go.
  ASSERT_EQ(McsCreateItem("main", "OLD", 0x8A, 64, std::vector<u8>(64, 0xEE).data()), 0u);
  ASSERT_EQ(McsDeleteItem("main", "OLD"), 0u);
  // NEW's data goes where OLD's 0xEE bytes were left, yet it must read back as zeros.
  ASSERT_EQ(McsCreateItem("main", "NEW", 0x8A, 64, nullptr), 0u);
  EXPECT_EQ(ItemBytes("main", "NEW"), std::vector<u8>(64, 0));
  // The same over an existing item.
  ASSERT_EQ(McsCreateItem("main", "NEW", 0x8A, 32, std::vector<u8>(32, 0x11).data()), 0u);
  // Re-creating an existing item with a null source zero-fills its new size as well.
  ASSERT_EQ(McsCreateItem("main", "NEW", 0x8A, 48, nullptr), 0u);
  EXPECT_EQ(ItemBytes("main", "NEW"), std::vector<u8>(48, 0));
}

TEST_F(Store, CreateOverAnExistingItem) {
  ASSERT_EQ(McsCreateItem("main", "X", 0x8A, 8, Bytes(8, 1).data()), 0u);
  ASSERT_EQ(McsCreateItem("main", "Y", 0x8A, 8, Bytes(8, 50).data()), 0u);
  // The flag is set by hand so the re-create below can be seen to keep flags while type, size and
  // data change.
  ASSERT_EQ(McsSetItemFlags("main", "X", 0x10), 0u);
  ASSERT_EQ(McsCreateItem("main", "X", 0x8C, 16, Bytes(16, 100).data()), 0u);
  u8 type, flags;
  u32 size;
  ASSERT_EQ(McsFindItem("main", "X", &type, nullptr, nullptr, &size), 0u);
  McsGetItemFlags("main", "X", &flags);
  EXPECT_EQ(type, 0x8C);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(flags, 0x10) << "flags are kept";
  EXPECT_EQ(ItemBytes("main", "X"), Bytes(16, 100));
  EXPECT_EQ(ItemBytes("main", "Y"), Bytes(8, 50));
  // Re-creating also shrinks, from 16 to 4 bytes, leaving only the new data.
  ASSERT_EQ(McsCreateItem("main", "X", 0x8A, 4, Bytes(4, 7).data()), 0u);
  EXPECT_EQ(ItemBytes("main", "X"), Bytes(4, 7));

  struct Case {
    u8 flags;
    u8 type;
    u32 expect;
  };
  // Each case refuses a re-create of F. A marked item reports the same code as a protected one,
  // and an item of type 0xCA is refused by its type with no flag set.
  for (const Case &c : {Case{kMcsReadOnly, 0x8A, kMcsReadOnlyItem}, Case{kMcsProtected, 0x8A, kMcsProtectedItem},
                        Case{kMcsMarked, 0x8A, kMcsProtectedItem}, Case{0, 0xCA, kMcsTypeFixed}}) {
    ASSERT_EQ(McsCreateItem("main", "F", c.type, 4, nullptr), 0u);
    McsSetItemFlags("main", "F", c.flags);
    const auto before = Snapshot();
    EXPECT_EQ(McsCreateItem("main", "F", 0x8A, 8, nullptr), c.expect) << int(c.flags) << " " << int(c.type);
    EXPECT_EQ(Snapshot(), before);
    // Flags are cleared so the delete goes through and the next case starts with no F.
    McsSetItemFlags("main", "F", 0);
    McsHeader();
    ASSERT_EQ(McsDeleteItem("main", "F"), 0u);
  }
}

TEST_F(Store, ByteOperationCodes) {
  ASSERT_EQ(McsCreateItem("main", "I", 0x8A, 16, Bytes(16, 0).data()), 0u);
  struct Case {
    const char *what;
    u32 (*op)();
    u32 expect;
  };
  // Static so the captureless lambdas, which convert to plain function pointers, can reach it
  // without capturing.
  static u8 buf[64];
  // Cases against the 16-byte item I. Counts must be multiples of 4: 6 and 3 are refused, and 0 is
  // accepted as doing nothing. Insert at offset 17 is beyond the item. Write and read must start
  // before offset 16 and end within 16 bytes, so 12 + 8 is refused.
  const Case cases[] = {
      {"insert count 6", [] { return McsInsertBytes("main", "I", 0, 6, buf); }, kMcsBadSize},
      {"insert count 0", [] { return McsInsertBytes("main", "I", 0, 0, buf); }, 0},
      {"insert beyond", [] { return McsInsertBytes("main", "I", 17, 4, buf); }, kMcsInsertBeyond},
      {"insert no item", [] { return McsInsertBytes("main", "J", 0, 4, buf); }, kMcsNoItem},
      {"write count > size", [] { return McsWriteBytes("main", "I", 0, 20, buf); }, kMcsWriteTooBig},
      {"write offset at end", [] { return McsWriteBytes("main", "I", 16, 1, buf); }, kMcsWriteOffset},
      {"write past end", [] { return McsWriteBytes("main", "I", 12, 8, buf); }, kMcsWritePastEnd},
      {"cut count 3", [] { return McsCutBytes("main", "I", 0, 3); }, kMcsCutBadCount},
      {"cut offset beyond", [] { return McsCutBytes("main", "I", 17, 4); }, kMcsCutOffset},
      {"cut past end", [] { return McsCutBytes("main", "I", 8, 12); }, kMcsCutPastEnd},
      {"read count > size", [] { return McsReadBytes("main", "I", 0, 17, buf); }, kMcsReadTooBig},
      {"read offset at end", [] { return McsReadBytes("main", "I", 16, 1, buf); }, kMcsReadOffset},
      {"read past end", [] { return McsReadBytes("main", "I", 12, 8, buf); }, kMcsReadPastEnd},
      {"delete no item", [] { return McsDeleteItem("main", "J"); }, kMcsNoItem},
  };
  const auto before = Snapshot();
  for (const Case &c : cases) {
    EXPECT_EQ(c.op(), c.expect) << c.what;
    // Compare everything but the change flags, which a refused change may set.
    auto now = Snapshot();
    // Bytes 24 to 39 are the four change words. Both copies are zeroed there, so only the rest
    // must match.
    std::memset(now.data() + 24, 0, 16);
    auto was = before;
    std::memset(was.data() + 24, 0, 16);
    EXPECT_EQ(now, was) << c.what;
  }
}

TEST_F(Store, FlagsRefuseChanges) {
  ASSERT_EQ(McsCreateItem("main", "I", 0x8A, 8, nullptr), 0u);
  u8 buf[8] = {};
  struct Case {
    u8 flags;
    u32 expect;  // for changes
    u32 read;    // for a read
  };
  // Read-only and marked items can still be read; only a protected item refuses the read as well.
  for (const Case &c : {Case{kMcsReadOnly, kMcsReadOnlyItem, 0}, Case{kMcsProtected, kMcsProtectedItem, kMcsProtectedItem},
                        Case{kMcsMarked, kMcsProtectedItem, 0}}) {
    McsSetItemFlags("main", "I", c.flags);
    const auto before = Snapshot();
    EXPECT_EQ(McsInsertBytes("main", "I", 0, 4, buf), c.expect);
    EXPECT_EQ(McsWriteBytes("main", "I", 0, 4, buf), c.expect);
    EXPECT_EQ(McsCutBytes("main", "I", 0, 4), c.expect);
    EXPECT_EQ(McsDeleteItem("main", "I"), c.expect);
    // Moving and renaming a flagged item are refused with the same codes as changes to its bytes.
    EXPECT_EQ(McsMoveItem("main", "I", "@REV1", "I"), c.expect);
    EXPECT_EQ(McsRenameItem("main", "I", "K"), c.expect);
    EXPECT_EQ(McsReadBytes("main", "I", 0, 4, buf), c.read);
    EXPECT_EQ(Snapshot(), before) << int(c.flags);
  }
  // Lock and unlock refuse a protected or marked item; protect and mark do not.
  McsSetItemFlags("main", "I", kMcsMarked);
  EXPECT_EQ(McsLockItem("main", "I"), kMcsProtectedItem);
  EXPECT_EQ(McsProtectItem("main", "I"), 0u);
  // Copy refuses a marked source with the protected code, even though it only reads from it.
  EXPECT_EQ(McsCopyItem("main", "I", "main", "C"), kMcsProtectedItem);
  EXPECT_EQ(McsUnmarkItem("main", "I"), 0u);
  EXPECT_EQ(McsUnprotectItem("main", "I"), 0u);
  EXPECT_EQ(McsLockItem("main", "I"), 0u);
  u8 flags;
  McsGetItemFlags("main", "I", &flags);
  // Locking an item with no flags leaves exactly kMcsReadOnly.
  EXPECT_EQ(flags, kMcsReadOnly);
  EXPECT_EQ(McsUnlockItem("main", "I"), 0u);
  McsMarkItem("main", "I");
  ASSERT_EQ(McsCreateItem("@REV1", "J", 0x8A, 4, nullptr), 0u);
  McsMarkItem("@REV1", "J");
  // One call clears the marks in both main and @REV1.
  McsClearAllMarks();
  McsGetItemFlags("main", "I", &flags);
  EXPECT_EQ(flags, 0);
  McsGetItemFlags("@REV1", "J", &flags);
  EXPECT_EQ(flags, 0);
}

TEST_F(Store, InsertWriteCutReadMoveTheRightBytes) {
  ASSERT_EQ(McsCreateItem("main", "A", 0x8A, 8, Bytes(8, 10).data()), 0u);
  ASSERT_EQ(McsCreateItem("main", "B", 0x8A, 8, Bytes(8, 20).data()), 0u);
  ASSERT_EQ(McsCreateItem("@REV1", "C", 0x8A, 8, Bytes(8, 30).data()), 0u);
  // Bytes(8, 10) is 10 to 17, and inserting 100 to 103 at offset 4 splits it after 13.
  ASSERT_EQ(McsInsertBytes("main", "A", 4, 4, Bytes(4, 100).data()), 0u);
  EXPECT_EQ(ItemBytes("main", "A"), (std::vector<u8>{10, 11, 12, 13, 100, 101, 102, 103, 14, 15, 16, 17}));
  // The fill appends four 0x5A at offset 12, making 16 bytes. The write then replaces the last two
  // with 1 and 2, and the cut drops 10 to 13.
  ASSERT_EQ(McsInsertFill("main", "A", 12, 4, 0x5A), 0u);
  EXPECT_EQ(ItemBytes("main", "A").back(), 0x5A);
  ASSERT_EQ(McsWriteBytes("main", "A", 14, 2, Bytes(2, 1).data()), 0u);
  ASSERT_EQ(McsCutBytes("main", "A", 0, 4), 0u);
  EXPECT_EQ(ItemBytes("main", "A"), (std::vector<u8>{100, 101, 102, 103, 14, 15, 16, 17, 0x5A, 0x5A, 1, 2}));
  u8 got[4];
  ASSERT_EQ(McsReadBytes("main", "A", 8, 4, got), 0u);
  EXPECT_EQ(std::vector<u8>(got, got + 4), (std::vector<u8>{0x5A, 0x5A, 1, 2}));
  // B, and C in another folder, keep their bytes through all of A's resizing.
  EXPECT_EQ(ItemBytes("main", "B"), Bytes(8, 20));
  EXPECT_EQ(ItemBytes("@REV1", "C"), Bytes(8, 30));
  // A cut of the whole item deletes it.
  ASSERT_EQ(McsCutBytes("main", "B", 0, 8), 0u);
  EXPECT_EQ(McsFindItem("main", "B", nullptr, nullptr, nullptr, nullptr), kMcsNoItem);
}

TEST_F(Store, SourcesInsideTheAreaAreCopiedBeforeTheyMove) {
  ASSERT_EQ(McsCreateItem("main", "M", 0x8A, 16, Bytes(16, 1).data()), 0u);
  u8 *data;
  // data now points into the area itself, at M's bytes.
  McsFindItem("main", "M", nullptr, nullptr, &data, nullptr);
  // "A" sorts before "M", so creating it moves M's data under the source.
  ASSERT_EQ(McsCreateItem("main", "A", 0x8A, 16, data), 0u);
  EXPECT_EQ(ItemBytes("main", "A"), Bytes(16, 1));
  McsFindItem("main", "M", nullptr, nullptr, &data, nullptr);
  // data + 8 points at M's values 9 to 16, and inserting at 0 shifts those very bytes by 8. They
  // must be taken before the shift, giving 9 to 16 followed by the original 1 to 16.
  ASSERT_EQ(McsInsertBytes("main", "M", 0, 8, data + 8), 0u);
  std::vector<u8> expect = Bytes(8, 9);
  const auto rest = Bytes(16, 1);
  expect.insert(expect.end(), rest.begin(), rest.end());
  EXPECT_EQ(ItemBytes("main", "M"), expect);
}

TEST_F(Store, MemoryFullLeavesTheAreaExactlyAsItWas) {
  ASSERT_EQ(McsCreateItem("main", "ITEM", 0x8A, 64, Bytes(64, 3).data()), 0u);
  ASSERT_EQ(McsCreateItem("@REV2", "OTHER", 0x8A, 32, Bytes(32, 5).data()), 0u);
  // A movable block is made here, so the refused realloc below has one to resize.
  const u32 block = McsBlockAlloc(32);
  ASSERT_NE(block, 0u);
  // Leaves 12 bytes: less than any request below, yet enough for the 12-byte insert at the end.
  FillLeaving(12);
  // Change words are cleared first, so the snapshot comparison also requires that none of these
  // refusals sets them.
  McsClearChanged();
  struct Case {
    const char *what;
    u32 (*op)();
    u32 expect;
  };
  // Static so the captureless lambda can see the handle.
  static u32 s_block;
  s_block = block;
  // Each request exceeds the 12 free bytes. Growing ITEM from 64 to 80 needs 16, and a copy needs
  // 64 + 20. A block of 8 needs 16 with its entry, and a realloc from 32 to 48 needs 16. Move and
  // rename are expected to be refused for room too.
  const Case cases[] = {
      {"create", [] { return McsCreateItem("main", "NEW", 0x8A, 4, nullptr); }, kMcsNoRoom},
      {"create over, growing", [] { return McsCreateItem("main", "ITEM", 0x8A, 80, nullptr); }, kMcsNoRoomInsert},
      {"insert", [] { return McsInsertBytes("main", "ITEM", 0, 16, nullptr); }, kMcsNoRoomInsert},
      {"insert fill", [] { return McsInsertFill("main", "ITEM", 0, 16, 1); }, kMcsNoRoomInsert},
      {"copy", [] { return McsCopyItem("main", "ITEM", "main", "COPY"); }, kMcsNoRoom},
      {"move", [] { return McsMoveItem("main", "ITEM", "@REV1", "ITEM"); }, kMcsNoRoomMove},
      {"rename", [] { return McsRenameItem("main", "ITEM", "RENAMED"); }, kMcsNoRoomMove},
      {"block alloc", [] { return McsBlockAlloc(8) == 0 ? 0u : 1u; }, 0},
      {"block realloc", [] { return McsBlockRealloc(s_block, 48) == 0 ? 0u : 1u; }, 0},
  };
  const auto before = Snapshot();
  for (const Case &c : cases) {
    EXPECT_EQ(c.op(), c.expect) << c.what;
    EXPECT_EQ(Snapshot(), before) << c.what;
    u8 folder;
    EXPECT_EQ(McsCheckArea(&folder), 0u) << c.what;
  }
  EXPECT_EQ(ItemBytes("main", "ITEM"), Bytes(64, 3));
  // What fits still works.
  EXPECT_EQ(McsInsertBytes("main", "ITEM", 0, 12, nullptr), 0u);
  EXPECT_EQ(McsFreeBytes(), 0u);
}

TEST_F(Store, CopyMoveAndRename) {
  ASSERT_EQ(McsCreateItem("main", "A", 0xCE, 8, Bytes(8, 1).data()), 0u);
  ASSERT_EQ(McsCopyItem("main", "A", "@REV1", "B"), 0u);
  EXPECT_EQ(ItemBytes("@REV1", "B"), Bytes(8, 1));
  u8 type;
  McsFindItem("@REV1", "B", &type, nullptr, nullptr, nullptr);
  EXPECT_EQ(type, 0xCE);
  // Copying or moving an item onto its own folder and name succeeds and leaves it unchanged.
  EXPECT_EQ(McsCopyItem("main", "A", "main", "A"), 0u) << "onto itself";
  EXPECT_EQ(McsMoveItem("main", "A", "main", "A"), 0u) << "onto itself";
  EXPECT_EQ(ItemBytes("main", "A"), Bytes(8, 1));
  // A missing destination folder is refused with A still in place, ready for the move that
  // follows.
  EXPECT_EQ(McsMoveItem("main", "A", "nowhere", "A"), kMcsNoFolder);
  ASSERT_EQ(McsMoveItem("main", "A", "@REV2", "C"), 0u);
  EXPECT_EQ(McsFindItem("main", "A", nullptr, nullptr, nullptr, nullptr), kMcsNoItem);
  EXPECT_EQ(ItemBytes("@REV2", "C"), Bytes(8, 1));

  // Rename: codes, and the item keeps its data, type and flags.
  ASSERT_EQ(McsCreateItem("main", "P", 0xC7, 12, Bytes(12, 40).data()), 0u);
  ASSERT_EQ(McsCreateItem("main", "Q", 0xC7, 4, nullptr), 0u);
  McsSetItemFlags("main", "P", 0x20);
  EXPECT_EQ(McsRenameItem("main", "NONE", "R"), kMcsNoItem);
  // Renaming onto any existing name is refused as taken, including the item's own name.
  EXPECT_EQ(McsRenameItem("main", "P", "Q"), kMcsNameTaken);
  EXPECT_EQ(McsRenameItem("main", "P", "P"), kMcsNameTaken);
  ASSERT_EQ(McsRenameItem("main", "P", "ZED"), 0u);
  EXPECT_EQ(McsFindItem("main", "P", nullptr, nullptr, nullptr, nullptr), kMcsNoItem);
  EXPECT_EQ(ItemBytes("main", "ZED"), Bytes(12, 40));
  u8 flags;
  McsFindItem("main", "ZED", &type, nullptr, nullptr, nullptr);
  McsGetItemFlags("main", "ZED", &flags);
  EXPECT_EQ(type, 0xC7);
  EXPECT_EQ(flags, 0x20);
}

TEST_F(Store, RenameLeavesAWorkItemNamedValRenAlone) {
  ASSERT_EQ(McsCreateItem("@APLWORK", "val_ren", 0xD3, 8, Bytes(8, 77).data()), 0u);
  ASSERT_EQ(McsCreateItem("main", "OLD", 0x8A, 16, Bytes(16, 5).data()), 0u);
  ASSERT_EQ(McsRenameItem("main", "OLD", "NEW"), 0u);
  EXPECT_EQ(ItemBytes("@APLWORK", "val_ren"), Bytes(8, 77));
  EXPECT_EQ(ItemBytes("main", "NEW"), Bytes(16, 5));
}

TEST_F(Store, Searches) {
  for (const char *name : {"LIST1", "LIST2", "LIST3", "MAT_A", "MAT_B", "PICT1"})
    ASSERT_EQ(McsCreateItem("main", name, 0x8A, 4, nullptr), 0u);
  McsItemRecord *r;
  // Prefix search returns the first record in sort order whose first n bytes match, so MAT_A
  // before MAT_B and LIST1 before LIST2 and LIST3.
  ASSERT_EQ(McsFindPrefix("main", "MAT", 3, &r), 0u);
  EXPECT_EQ(std::string(r->name, 5), "MAT_A");
  ASSERT_EQ(McsFindPrefix("main", "LIST", 4, &r), 0u);
  EXPECT_EQ(std::string(r->name, 5), "LIST1");
  EXPECT_EQ(McsFindPrefix("main", "Q", 1, &r), kMcsNoItem);
  char out[9];
  // The found name is written zero-terminated into the 9-byte buffer. An exact name finds itself.
  ASSERT_EQ(McsFindNearest("main", "PICT", 4, out), 0u);
  EXPECT_STREQ(out, "PICT1");
  ASSERT_EQ(McsFindNearest("main", "MAT_B", 5, out), 0u);
  EXPECT_STREQ(out, "MAT_B");
  // @REV1 has no items, so nothing is nearest.
  EXPECT_EQ(McsFindNearest("@REV1", "X", 1, out), kMcsNoItem);
  EXPECT_EQ(McsFindPrefix("nowhere", "X", 1, &r), kMcsNoFolder);
}

TEST_F(Store, FolderOperationCodes) {
  // 100 new folders exactly fill the free slots, indices 3 to 102, for 147 in all with the 47
  // already named. Filling from index 3, F5 lands at index 8.
  for (int n = 0; n < 100; ++n) ASSERT_EQ(McsCreateFolder(("F" + std::to_string(n)).c_str()), 0u) << n;
  EXPECT_EQ(McsCreateFolder("F100"), kMcsNoFolderSlot);
  ASSERT_EQ(McsDeleteFolder("F5"), 0u);
  ASSERT_EQ(McsCreateFolder("AGAIN"), 0u);
  u8 index;
  McsFindFolder("AGAIN", nullptr, &index);
  EXPECT_EQ(index, 8) << "the first free slot from index 1 upward";

  ASSERT_EQ(McsCreateItem("F1", "I", 0x8A, 4, nullptr), 0u);
  // F2 becomes current so deleting the current folder can be checked.
  ASSERT_EQ(McsSelectFolder("F2"), 0u);
  struct Case {
    const char *what;
    u32 (*op)();
    u32 expect;
  };
  // main, system, @LOCAL1 and @APLWORK are all fixed against delete or rename as tested. @APLWORK
  // and system also cannot be selected, while main can.
  const Case cases[] = {
      {"create existing", [] { return McsCreateFolder("main"); }, kMcsFolderExists},
      {"create empty name", [] { return McsCreateFolder(""); }, kMcsEmptyName},
      {"delete main", [] { return McsDeleteFolder("main"); }, kMcsFolderFixed},
      {"delete system", [] { return McsDeleteFolder("system"); }, kMcsFolderFixed},
      {"delete @LOCAL1", [] { return McsDeleteFolder("@LOCAL1"); }, kMcsFolderFixed},
      {"delete missing", [] { return McsDeleteFolder("nowhere"); }, kMcsNoFolder},
      {"delete not empty", [] { return McsDeleteFolder("F1"); }, kMcsFolderNotEmpty},
      {"delete current", [] { return McsDeleteFolder("F2"); }, kMcsFolderCurrent},
      {"rename fixed", [] { return McsRenameFolder("@APLWORK", "X"); }, kMcsFolderFixed},
      {"rename to taken", [] { return McsRenameFolder("F3", "F4"); }, kMcsFolderExists},
      {"select @APLWORK", [] { return McsSelectFolder("@APLWORK"); }, kMcsFolderFixed},
      {"select system", [] { return McsSelectFolder("system"); }, kMcsFolderFixed},
      {"select missing", [] { return McsSelectFolder("nowhere"); }, kMcsNoFolder},
  };
  for (const Case &c : cases) EXPECT_EQ(c.op(), c.expect) << c.what;

  // A locked folder can be neither deleted nor renamed. After unlocking, the rename goes through
  // and the old name is gone.
  ASSERT_EQ(McsLockFolder("F3"), 0u);
  EXPECT_EQ(McsDeleteFolder("F3"), kMcsFolderLocked);
  EXPECT_EQ(McsRenameFolder("F3", "G3"), kMcsFolderLocked);
  ASSERT_EQ(McsUnlockFolder("F3"), 0u);
  ASSERT_EQ(McsRenameFolder("F3", "G3"), 0u);
  EXPECT_EQ(McsFindFolder("F3", nullptr, nullptr), kMcsNoFolder);
  // One protected item inside F1 is enough to refuse renaming F1.
  McsProtectItem("F1", "I");
  EXPECT_EQ(McsRenameFolder("F1", "G1"), kMcsFolderHasProtected);
  McsUnprotectItem("F1", "I");

  // Locking a folder locks its items.
  ASSERT_EQ(McsLockFolder("F1"), 0u);
  u8 flags;
  McsGetItemFlags("F1", "I", &flags);
  EXPECT_EQ(flags, kMcsReadOnly);
  McsGetFolderFlags("F1", &flags);
  // Folder flags read back 1 while the folder is locked.
  EXPECT_EQ(flags, 1);
  EXPECT_EQ(McsDeleteItem("F1", "I"), kMcsReadOnlyItem);
  ASSERT_EQ(McsUnlockFolder("F1"), 0u);
  EXPECT_EQ(McsDeleteItem("F1", "I"), 0u);
  ASSERT_EQ(McsSelectFolder("main"), 0u);
  // F2 can go once main is current again, since F2 holds no items.
  EXPECT_EQ(McsDeleteFolder("F2"), 0u);

  // A folder whose block does not meet the next one's is refused.
  McsFolderRecord *f;
  McsFindFolder("F7", &f, &index);
  // Shifting F7's block by 4 makes delete report the area inconsistent. The block is put back so
  // TearDown passes.
  f->block -= 4;
  EXPECT_EQ(McsDeleteFolder("F7"), kMcsInconsistent);
  f->block += 4;
}

TEST_F(Store, ChangeFlags) {
  u32 words[4];
  // A fresh area has every change word at zero.
  McsGetChanged(words);
  for (u32 w : words) EXPECT_EQ(w, 0u);
  ASSERT_EQ(McsCreateItem("main", "I", 0x8A, 4, nullptr), 0u);
  McsGetChanged(words);
  // One item change sets all 128 bits, not a single bit.
  for (u32 w : words) EXPECT_EQ(w, 0xFFFFFFFFu);
  McsClearChanged();
  // Bits are numbered from bit 0 of words[0] upward, so this sets bit 0, bit 95 (word 2, bit 31)
  // and bit 98 (word 3, bit 2).
  const u32 some[4] = {0x1, 0x0, 0x80000000u, 0x4};
  McsSetChanged(some);
  struct Case {
    u32 bit;
    i32 expect;
  };
  // Returns 1 and clears a set bit, so asking twice gives 1 then 0. A clear bit gives 0, and a bit
  // number of 128 or more gives -1. All three set bits are cleared here, so every word reads 0
  // after.
  for (const Case &c : {Case{0, 1}, Case{0, 0}, Case{1, 0}, Case{95, 1}, Case{95, 0}, Case{98, 1}, Case{127, 0},
                        Case{128, -1}, Case{1000, -1}})
    EXPECT_EQ(McsTestClearChanged(c.bit), c.expect) << c.bit;
  McsGetChanged(words);
  for (u32 w : words) EXPECT_EQ(w, 0u);
  // Every kind of change sets the flags.
  for (auto op : {+[] { return McsWriteBytes("main", "I", 0, 4, nullptr); },
                  +[] { return McsInsertBytes("main", "I", 0, 4, nullptr); },
                  +[] { return McsCutBytes("main", "I", 0, 4); }, +[] { return McsRenameItem("main", "I", "J"); },
                  +[] { return McsSelectFolder("main"); }, +[] { return McsDeleteItem("main", "J"); }}) {
    McsClearChanged();
    ASSERT_EQ(op(), 0u);
    // Bit 77 is one arbitrary bit, and each op must have set it again after the clear.
    EXPECT_EQ(McsTestClearChanged(77), 1);
  }
}

// A place remembered for an item holds across what leaves every item where
// it stands (writes in place, flags, reads, movable blocks) and lapses with
// every change that may move, remove, rename or retype an item or change a
// folder. The write count moves with every change of an item's bytes.
TEST_F(Store, RememberedPlacesLapseWithEveryChangeThatMovesItems) {
  // lapses means the change must raise the change count and make the remembered place resolve to
  // null. run returns 0 on success.
  struct Change {
    const char *what;
    bool lapses;
    u32 (*run)();
    // The write count moves as well: with every lapse, and with a write
    // into an item's bytes in place.
    bool written = false;
  };
  const Change changes[] = {
      {"write in place", false, [] { return McsWriteBytes("main", "B", 4, 4, "wxyz"); }, true},
      {"list element written in place", false, [] { return McsMarkChangedInPlace(), 0u; }, true},
      {"flags", false, [] { return McsLockItem("main", "B") | McsUnlockItem("main", "B"); }},
      {"read", false, [] { u8 d[4]; return McsReadBytes("main", "B", 0, 4, d); }},
      {"movable block", false, [] { McsBlockFree(McsBlockAlloc(16)); return 0u; }},
      {"change flags cleared", false, [] { McsClearChanged(); return 0u; }},
      {"item created before it", true, [] { return McsCreateItem("main", "A0", 0x10, 8, nullptr); }},
      {"item created after it", true, [] { return McsCreateItem("main", "D", 0x10, 8, nullptr); }},
      {"item before it grows", true, [] { return McsInsertBytes("main", "A", 0, 4, nullptr); }},
      {"item grows", true, [] { return McsInsertBytes("main", "B", 0, 4, nullptr); }},
      {"item cut", true, [] { return McsCutBytes("main", "B", 0, 4); }},
      {"item replaced, same size, new type", true, [] { return McsCreateItem("main", "B", 0x11, 12, "abcdefghijkl"); }},
      {"item deleted", true, [] { return McsDeleteItem("main", "B"); }},
      {"item renamed", true, [] { return McsRenameItem("main", "B", "Z"); }},
      {"item in a lower folder made", true, [] { return McsCreateItem("@REV1", "X", 0x10, 8, nullptr); }},
      {"folder created", true, [] { return McsCreateFolder("F"); }},
      {"folder selected", true, [] { return McsSelectFolder("main"); }},
      {"area cleared", true, [] { return McsInitArea(); }},
      {"area rewritten", true, [] { McsNoteAreaRewritten(); return 0u; }},
  };
  for (const Change &c : changes) {
    SCOPED_TRACE(c.what);
    // Each case rebuilds A, B and C from a fresh area, so earlier cases cannot leave B moved or
    // gone.
    ASSERT_EQ(McsInitArea(), 0u);
    ASSERT_EQ(McsCreateItem("main", "A", 0x10, 8, "aaaaaaaa"), 0u);
    ASSERT_EQ(McsCreateItem("main", "B", 0x10, 12, "bbbbbbbbbbbb"), 0u);
    ASSERT_EQ(McsCreateItem("main", "C", 0x10, 8, "cccccccc"), 0u);
    McsItemPlace place;
    McsItemRecord *found = nullptr;
    u8 *data = nullptr;
    // Records B's place together with its record and data pointers, to compare against after the
    // change.
    ASSERT_EQ(McsFindItemPlace("main", "B", &place, nullptr, &found, &data, nullptr), 0u);
    const u64 before = McsChangeCount();
    const u64 writes = McsWriteCount();
    ASSERT_EQ(c.run(), 0u);
    if (c.lapses || c.written)
      EXPECT_GT(McsWriteCount(), writes);
    else
      EXPECT_EQ(McsWriteCount(), writes);
    u8 *now = nullptr;
    // Resolves the place back to a record and data pointer if it still holds; otherwise it returns
    // null.
    McsItemRecord *at = McsItemAt(&place, &now);
    if (c.lapses) {
      EXPECT_GT(McsChangeCount(), before);
      EXPECT_EQ(at, nullptr);
    } else {
      EXPECT_EQ(McsChangeCount(), before);
      EXPECT_EQ(at, found);
      EXPECT_EQ(now, data);
    }
  }
  // A missing item leaves no place.
  McsItemPlace none;
  u8 *data = nullptr;
  EXPECT_EQ(McsFindItemPlace("main", "Q", &none, nullptr, nullptr, nullptr, nullptr), kMcsNoItem);
  EXPECT_EQ(McsItemAt(&none, &data), nullptr);
}

// A place is checked against the record it names: bytes written over the
// area without a change of the count (an old copy put back) never make it
// reach another item.
TEST_F(Store, RememberedPlacesRefuseARecordThatIsNoLongerTheirs) {
  ASSERT_EQ(McsCreateItem("main", "B", 0x10, 8, "bbbbbbbb"), 0u);
  ASSERT_EQ(McsCreateItem("main", "C", 0x10, 8, "cccccccc"), 0u);
  const std::vector<u8> old = Snapshot();
  ASSERT_EQ(McsCreateItem("main", "A", 0x10, 8, "aaaaaaaa"), 0u);
  McsItemPlace place;
  ASSERT_EQ(McsFindItemPlace("main", "B", &place, nullptr, nullptr, nullptr, nullptr), 0u);
  // A sorts before B, so B is at position 1 in main's records.
  EXPECT_EQ(place.pos, 1u);
  // Puts back the bytes from before A existed without moving the count. Position 1 now holds C's
  // record, which ItemAt must not hand out as B's.
  std::memcpy(McsAreaAddress(), old.data(), old.size());
  u8 *data = nullptr;
  EXPECT_EQ(McsItemAt(&place, &data), nullptr) << "C stands at B's old place";
  // A cleared area holds no item at any place.
  std::memset(McsAreaAddress(), 0, kMcsAreaSize);
  EXPECT_EQ(McsItemAt(&place, &data), nullptr);
  // Rebuilds a valid area so TearDown's check passes.
  ASSERT_EQ(McsInitArea(), 0u);
}

TEST_F(Store, TrackedAddressMovesWithItsBytes) {
  ASSERT_EQ(McsCreateItem("main", "M", 0x8A, 16, nullptr), 0u);
  ASSERT_EQ(McsCreateItem("@APLWORK", "W", 0x8A, 16, nullptr), 0u);
  u8 *data;
  McsFindItem("main", "M", nullptr, nullptr, &data, nullptr);
  // tracked holds a calculator address 8 bytes into M's data.
  McsHeader()->tracked = CalcPtrToAddr(data + 8);
  ASSERT_EQ(McsCreateItem("main", "A", 0x8A, 32, nullptr), 0u);  // moves M by 52
  McsFindItem("main", "M", nullptr, nullptr, &data, nullptr);
  // The tracked address moved with M by A's 32 data bytes plus its 20-byte record, 52 in all, and
  // moved back after the delete.
  EXPECT_EQ(McsHeader()->tracked, CalcPtrToAddr(data + 8));
  ASSERT_EQ(McsDeleteItem("main", "A"), 0u);
  McsFindItem("main", "M", nullptr, nullptr, &data, nullptr);
  EXPECT_EQ(McsHeader()->tracked, CalcPtrToAddr(data + 8));
  // A move that does not cover it leaves it alone.
  const u32 was = McsHeader()->tracked;
  ASSERT_EQ(McsInsertBytes("@APLWORK", "W", 0, 8, nullptr), 0u);
  EXPECT_EQ(McsHeader()->tracked, was);
}

TEST_F(Store, MovableBlocks) {
  // Block sizes must be non-zero multiples of 4, so 0 and 6 give the 0 handle.
  EXPECT_EQ(McsBlockAlloc(0), 0u);
  EXPECT_EQ(McsBlockAlloc(6), 0u);
  // Handles are table entries growing down from 65536 in 8-byte steps: 65528, 65520, 65512.
  const u32 a = McsBlockAlloc(16), b = McsBlockAlloc(8), c = McsBlockAlloc(12);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(Off(a), 65528u);
  EXPECT_EQ(Off(b), 65520u);
  EXPECT_EQ(Off(c), 65512u);
  // Block bytes 16 + 8 + 12 = 36, plus 8 per table entry, 3 * 8 = 24.
  EXPECT_EQ(McsBlockRegionSize(), 36u + 24u);
  u8 folder;
  ASSERT_EQ(McsCheckArea(&folder), 0u);
  for (u32 i = 0; i < 16; ++i) ASSERT_EQ(MemDeref(a)[i], 0) << "blocks start zeroed";
  std::memset(MemDeref(a), 0xA1, 16);
  std::memset(MemDeref(b), 0xB2, 8);
  std::memset(MemDeref(c), 0xC3, 12);
  auto all = [](u32 h, u32 n, u8 v) {
    for (u32 i = 0; i < n; ++i)
      if (MemDeref(h)[i] != v) return false;
    return true;
  };

  // A freed middle block leaves a free entry that the next allocation reuses.
  McsBlockFree(b);
  ASSERT_EQ(McsCheckArea(&folder), 0u);
  EXPECT_TRUE(all(a, 16, 0xA1) && all(c, 12, 0xC3));
  const u32 d = McsBlockAlloc(20);
  // The 20-byte request reuses b's freed entry, so d has b's handle although its size differs.
  EXPECT_EQ(d, b);
  ASSERT_EQ(McsCheckArea(&folder), 0u);
  EXPECT_TRUE(all(a, 16, 0xA1) && all(c, 12, 0xC3) && all(d, 20, 0));

  // Resizing keeps the first bytes and zero-fills growth; lower blocks follow.
  std::memset(MemDeref(d), 0xD4, 20);
  // Growing a keeps its handle. Bytes 0 to 15 stay 0xA1 and bytes 16 to 31 read zero, while d and
  // c keep their contents after being moved.
  ASSERT_EQ(McsBlockRealloc(a, 32), a);
  ASSERT_EQ(McsCheckArea(&folder), 0u);
  EXPECT_TRUE(all(a, 16, 0xA1));
  for (u32 i = 16; i < 32; ++i) EXPECT_EQ(MemDeref(a)[i], 0);
  EXPECT_TRUE(all(d, 20, 0xD4) && all(c, 12, 0xC3));
  ASSERT_EQ(McsBlockRealloc(a, 8), a);
  EXPECT_TRUE(all(a, 8, 0xA1) && all(d, 20, 0xD4) && all(c, 12, 0xC3));
  EXPECT_EQ(McsBlockRealloc(a, 8), a);
  // Size 0 and the non-multiple 10 return 0. a keeps its 8 bytes, as the checks after the frees
  // show.
  EXPECT_EQ(McsBlockRealloc(a, 0), 0u);
  EXPECT_EQ(McsBlockRealloc(a, 10), 0u);
  ASSERT_EQ(McsCheckArea(&folder), 0u);

  // Freeing the lowest block drops it and the free entries above it.
  McsBlockFree(d);
  McsBlockFree(c);
  ASSERT_EQ(McsCheckArea(&folder), 0u);
  EXPECT_TRUE(all(a, 8, 0xA1));
  // Only a's entry is left, at 65528, and the region is a's 8 bytes plus one 8-byte entry.
  EXPECT_EQ(Off(McsHeader()->table_bottom), 65528u);
  EXPECT_EQ(McsBlockRegionSize(), 8u + 8u);
  McsBlockFree(a);
  EXPECT_EQ(McsBlockRegionSize(), 0u);
  EXPECT_EQ(Off(McsHeader()->table_bottom), 65536u);
  McsBlockFree(a);  // already free: nothing
  // An address that is not an entry is ignored.
  McsBlockFree(kMcsAreaAddr + 12345);
  EXPECT_EQ(McsBlockRegionSize(), 0u);

  // A handle that is no entry allocates anew.
  const u32 e = McsBlockRealloc(kMcsAreaAddr + 100, 8);
  // With the table empty, the new block takes the first entry, 65528.
  EXPECT_EQ(Off(e), 65528u);
  McsBlockFreeAll();
  EXPECT_EQ(McsBlockRegionSize(), 0u);
}

TEST_F(Store, ItemsAndBlocksShareTheFreeBytes) {
  // The block's 1000 bytes and its 8-byte entry come off the same free count as items, giving
  // 62928 - 1008.
  ASSERT_EQ(McsBlockAlloc(1000), kMcsAreaAddr + 65528);
  EXPECT_EQ(McsFreeBytes(), 62928u - 1008u);
  FillLeaving(16);
  EXPECT_EQ(McsBlockAlloc(12), 0u) << "needs size + 8";
  EXPECT_NE(McsBlockAlloc(8), 0u);
  EXPECT_EQ(McsFreeBytes(), 0u);
}

// Each corruption is found, and found without reading outside the area
// (the sanitizer build checks the second half).
TEST_F(Store, CheckAreaFindsCorruptionsAndStaysInside) {
  ASSERT_EQ(McsCreateItem("main", "A", 0x8A, 8, nullptr), 0u);
  ASSERT_EQ(McsCreateItem("main", "B", 0x8A, 12, nullptr), 0u);
  ASSERT_EQ(McsCreateItem("@REV1", "C", 0x8A, 4, nullptr), 0u);
  ASSERT_NE(McsBlockAlloc(16), 0u);
  ASSERT_NE(McsBlockAlloc(8), 0u);
  const auto good = Snapshot();
  McsFolderRecord *main_f, *rev1;
  McsFindFolder("main", &main_f, nullptr);
  McsFindFolder("@REV1", &rev1, nullptr);
  // Offsets of main's folder record and of A's item record; A sorts first, so main's block points
  // at A.
  const u32 main_rec = static_cast<u32>(reinterpret_cast<u8 *>(main_f) - McsAreaAddress());
  const u32 a_rec = Off(main_f->block);
  struct Case {
    const char *what;
    u32 offset;  // byte offset in the area of a u32 or u16 to overwrite
    u32 value;
    int width;
    u32 expect;
  };
  // A positive width writes value as a 4- or 2-byte word. A negative width instead adds its
  // magnitude to the 4-byte word already there, and value is not used. Header words are data_top
  // at 0, current at 4, block_bottom at 8 and table_bottom at 12. Records hold a block or offset
  // at +8 and a count or size at +12. B's record starts 20 bytes after A's, and 65528 and 65532
  // are the first block entry's two words.
  const Case cases[] = {
      {"data top wild", 0, 0xFFFFFFFF, 4, 210},
      {"data top below data start", 0, kMcsAreaAddr + 100, 4, 210},
      {"data top off by 4", 0, good[0] | good[1] << 8 | good[2] << 16 | u32(good[3]) << 24, -4, 194},
      {"current folder wild", 4, 0x12345678, 4, 207},
      {"block bottom wild", 8, 0, 4, 203},
      {"table bottom unaligned", 12, kMcsAreaAddr + 65530, 4, 204},
      {"folder block wild", main_rec + 8, 0xFFFFFFF0, 4, 208},
      {"folder block unaligned", main_rec + 8, 0, -2, 208},
      {"top folder block wild", 256 + 8, 0xFFFFFFF0, 4, 207},
      {"folder count huge", main_rec + 12, 0xFFFF, 2, 193},
      {"folder count one less", main_rec + 12, 1, 2, 209},
      {"item offset unaligned", a_rec + 8, 0, -2, 206},
      {"item offset wild", a_rec + 8, 0xFFFFFF00, 4, 209},
      {"item size zero", a_rec + 12, 0, 4, 198},
      {"item size unaligned", a_rec + 12, 10, 4, 199},
      {"item size huge", a_rec + 12, 0xFFFFFFF8, 4, 192},
      {"second offset smaller", a_rec + 28, 0, 4, 200},
      {"entry size zero", 65532, 0, 4, 201},
      {"entry size unaligned", 65532, 18, 4, 202},
      {"entry address wild", 65528, 0xFFFFFFFF, 4, 204},
  };
  for (const Case &c : cases) {
    // Each case starts from the good copy, so exactly one word is wrong.
    std::memcpy(McsAreaAddress(), good.data(), kMcsAreaSize);
    u8 *at = McsAreaAddress() + c.offset;
    if (c.width == 4) std::memcpy(at, &c.value, 4);
    if (c.width == 2) {
      const u16 v = static_cast<u16>(c.value);
      std::memcpy(at, &v, 2);
    }
    if (c.width < 0) {  // add to the word
      u32 v;
      std::memcpy(&v, at, 4);
      // A width of -4 adds 4 to the word.
      v -= c.width;
      std::memcpy(at, &v, 4);
    }
    u8 folder = 0;
    EXPECT_EQ(McsCheckArea(&folder), c.expect) << c.what;
  }
  // An empty folder whose block is not its end (the folder below it ends
  // there, so the walk, going up from index 147, meets that one first).
  std::memcpy(McsAreaAddress(), good.data(), kMcsAreaSize);
  McsFolderRecord *r;
  // @REV3 is index 145, and its block moves by 4. The reported folder is 146, library, whose
  // record is at 272.
  McsFindFolder("@REV3", &r, nullptr);
  r->block += 4;
  u8 folder;
  EXPECT_NE(McsCheckArea(&folder), 0u);
  EXPECT_EQ(folder, 146);
  // An area of nothing but noise.
  for (u32 seed = 1; seed < 50; ++seed) {
    // An xorshift generator fills every byte from a start value that differs per seed. Each such
    // area must be rejected.
    u32 x = seed * 2654435761u;
    for (u32 i = 0; i < kMcsAreaSize; ++i) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      McsAreaAddress()[i] = static_cast<u8>(x);
    }
    EXPECT_NE(McsCheckArea(&folder), 0u);
  }
  // An area of all 0xFF bytes must be rejected too. The good copy is then put back for TearDown.
  std::memset(McsAreaAddress(), 0xFF, kMcsAreaSize);
  EXPECT_NE(McsCheckArea(&folder), 0u);
  std::memcpy(McsAreaAddress(), good.data(), kMcsAreaSize);
}

TEST_F(Store, OperationsBeforeTheRamBlockExistRefuse) {
  // With the RAM block gone, area calls report kMcsInconsistent, while the block and free-byte
  // queries return 0.
  HostFreeCalcRam();
  EXPECT_EQ(McsInitArea(), kMcsInconsistent);
  EXPECT_EQ(McsCreateItem("main", "A", 0x8A, 4, nullptr), kMcsInconsistent);
  EXPECT_EQ(McsCheckArea(nullptr), kMcsInconsistent);
  EXPECT_EQ(McsBlockAlloc(8), 0u);
  EXPECT_EQ(McsFreeBytes(), 0u);
  // RAM and area are made again so TearDown has a valid area to check and free.
  ASSERT_EQ(HostAllocCalcRam(), 1u);
  ASSERT_EQ(McsInitArea(), 0u);
}

}  // namespace
