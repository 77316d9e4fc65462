// Compaction of the storage memory: Optimization, and the create or write
// that needs the room of deleted files, give that room back; every live
// folder and file stays as it was, open files and searches go on.
#include <cstring>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "memory/byte_order.h"
#include "storage/fls_file.h"
#include "storage/fls_record.h"
#include "storage_fixture.h"

namespace storage_test {
namespace {

class FlsCompactTest : public MountedStorageTest {
 protected:
  void CutOptimizationAtEveryWrite();
};

// A live folder or file as the file interface shows it, with its kind word
// (id and attribute bit) from the directory.
struct Item {
  u32 word;
  u32 type;
  u32 attribute;
  u32 size;
  std::vector<u8> bytes;
  bool operator==(const Item &o) const {
    return word == o.word && type == o.type && attribute == o.attribute && size == o.size && bytes == o.bytes;
  }
};

std::string EntryName(u32 n) {
  const u8 *e = FlsEntryBytes(n);
  std::string s;
  for (int i = 0; i < 12; ++i) {
    u16 c = byteorder::Get16Be(e + 8 + 2 * i);
    if (c == 0xFFFF) break;
    s += static_cast<char>(c);
  }
  return s;
}

// Every live folder and file by path.
std::map<std::string, Item> Snapshot() {
  std::map<u32, std::string> folders;
  for (u32 n = kFlsFirstEntry; n < g_fls_entry_count; ++n) {
    u32 w = FlsEntryKindWord(n);
    if (FlsKindOf(w) == kFlsKindFolder && FlsIdOf(w)) folders[w & ~kFlsAttributeBit] = EntryName(n);
  }
  std::map<std::string, Item> out;
  for (u32 n = kFlsFirstEntry; n < g_fls_entry_count; ++n) {
    u32 w = FlsEntryKindWord(n);
    u32 kind = FlsKindOf(w);
    if ((kind != kFlsKindFolder && kind != kFlsKindFile) || FlsIdOf(w) == 0) continue;
    u32 parent = byteorder::Get32Be(FlsEntryBytes(n) + 4);
    std::string path = "\\\\fls0\\" + (parent == kFlsRootFolder ? "" : folders[parent] + "\\") + EntryName(n);
    FileFindInfo info;
    EXPECT_EQ(FileGetInfo(W(path).data(), &info), 0) << path;
    Item it{w, info.type, info.attribute, info.size, {}};
    if (kind == kFlsKindFile && info.size) {
      i32 h = FileOpen(W(path).data());
      EXPECT_GE(h, 0) << path;
      it.bytes.resize(info.size);
      EXPECT_EQ(FileRead(h, it.bytes.data(), static_cast<i32>(info.size), 0), static_cast<i32>(info.size)) << path;
      FileClose(h);
    }
    EXPECT_TRUE(out.emplace(path, it).second) << path;
  }
  return out;
}

// The paths whose folder or file differs between two snapshots ("" none).
std::string Differences(const std::map<std::string, Item> &a, const std::map<std::string, Item> &b) {
  std::string out;
  for (const auto &[path, item] : a) {
    auto it = b.find(path);
    if (it == b.end()) out += path + " gone; ";
    else if (!(it->second == item)) out += path + " changed; ";
  }
  for (const auto &[path, item] : b)
    if (!a.count(path)) out += path + " new; ";
  return out;
}

// Entries that are no live folder, file or fragment.
u32 DeadEntries() {
  u32 dead = 0;
  for (u32 n = kFlsFirstEntry; n < g_fls_entry_count; ++n)
    if (FlsIdOf(FlsEntryKindWord(n)) == 0) ++dead;
  return dead;
}

u32 Free() {
  u32 free = 0;
  EXPECT_EQ(FileGetFreeSpace(W("fls0").data(), &free), 0);
  return free;
}

u32 Word(u32 offset) {
  u8 b[4];
  EXPECT_EQ(FlsRawRead(offset, b, 4), 4);
  return byteorder::Get32Be(b);
}
u32 Counter(u32 sector) { return Word(FlsSectorAddress(0) + sector * 32 + 16); }
u32 Role(u32 sector) { return Word(FlsSectorAddress(0) + sector * 32 + 8); }

void Write(const std::string &path, const std::vector<u8> &data, size_t parts) {
  ASSERT_EQ(FileCreateEntry(W(path).data(), 1), 0) << path;
  i32 h = FileOpen(W(path).data());
  ASSERT_GE(h, 0);
  size_t at = 0;
  for (size_t k = 0; k < parts; ++k) {
    size_t n = k + 1 == parts ? data.size() - at : data.size() / parts;
    ASSERT_EQ(FileWrite(h, data.data() + at, static_cast<i32>(n)), static_cast<i32>(n)) << path;
    at += n;
  }
  ASSERT_EQ(FileClose(h), 0);
}

// A save as the random storage tests make it: the entry, then the data in
// one write; a file that cannot be written whole is deleted again. 0 or the
// error.
i32 SaveWhole(const std::string &path, const std::vector<u8> &data) {
  i32 r = FileCreateEntry(W(path).data(), 1);
  if (r < 0) return r;
  const i32 h = FileOpen(W(path).data());
  r = FileWrite(h, data.data(), static_cast<i32>(data.size()));
  FileClose(h);
  if (r != static_cast<i32>(data.size())) {
    FileDelete(W(path).data());
    return r < 0 ? r : FlsErrShortIo;
  }
  return 0;
}

// Folders and files of every type over three data sectors and more, with
// deleted files, fragments and a deleted folder among them in each sector.
void BuildMixedStorage() {
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\DOCS").data(), 5), 0);
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\GONE").data(), 5), 0);
  // Name, extension and the writes each file is made of.
  struct Kind {
    const char *name;
    const char *ext;
    size_t parts;
  };
  const Kind kinds[] = {{"\\\\fls0\\A", ".TXT", 1}, {"\\\\fls0\\DOCS\\B", ".MCS", 2}, {"\\\\fls0\\C", ".UFX", 1},
                        {"\\\\fls0\\D", ".EAC", 1}, {"\\\\fls0\\DOCS\\E", ".LNG", 2}, {"\\\\fls0\\F", "", 3}};
  for (size_t round = 0; round < 6; ++round) {
    for (size_t k = 0; k < 6; ++k) {
      std::string path = kinds[k].name + std::to_string(round) + kinds[k].ext;
      Write(path, Pattern(2500 + 900 * k + 300 * round, static_cast<u32>(round * 6 + k)), kinds[k].parts);
      // Every other file goes again, the rest stay: deleted room in every sector.
      if ((round + k) % 2) {
        ASSERT_EQ(FileDelete(W(path).data()), 0) << path;
      }
    }
  }
  ASSERT_EQ(FileDelete(W("\\\\fls0\\GONE").data()), 0);
  ASSERT_EQ(FileSetAttribute(W("\\\\fls0\\A0.TXT").data(), 0), 0);
  ASSERT_EQ(FileRename(W("\\\\fls0\\DOCS\\E2.LNG").data(), W("\\\\fls0\\DOCS\\E9.LNG").data()), 0);
}

i32 DataSectors() {
  i32 n = 0;
  for (u32 k = 1; k <= kFlsDataSectors; ++k) n += FlsDataSectorIndex(k) >= 0;
  return n;
}

TEST_F(FlsCompactTest, OptimizationFreesDeletedRoomAndKeepsEveryFolderAndFileAsItWas) {
  BuildMixedStorage();
  // An image optimised before carries the request in its first block header.
  ASSERT_EQ(FlsUpdateHeaderField(1, 8, 0x0FFF, 2), 0);
  const auto before = Snapshot();
  ASSERT_EQ(before.size(), 1u + 18u);
  ASSERT_EQ(before.at("\\\\fls0\\A0.TXT").attribute, 0u);
  ASSERT_GT(DeadEntries(), 20u);
  const u32 free = Free();
  const u32 live_entries = g_fls_entry_count - DeadEntries();
  const i32 data_before = DataSectors();
  ASSERT_GE(data_before, 3);

  ASSERT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(DeadEntries(), 0u);
  EXPECT_EQ(g_fls_entry_count, live_entries);
  EXPECT_EQ(Free(), free);
  EXPECT_EQ(Word(FlsSectorAddress(0) + 0xFFE8) >> 16, 0xFFFFu);
  // The live data fills fewer data sectors; the others are free and erased.
  EXPECT_LT(DataSectors(), data_before);
  for (u32 i = 1; i < kFlsSectorCount; ++i)
    if ((Role(i) >> 16) == 0xFFFF) {
      EXPECT_EQ(FlsBlankTest(FlsSectorAddress(i), nullptr), 1) << i;
    }
  EXPECT_EQ(Counter(0), 0x80000001u);

  // On disk as in memory; a second optimisation has nothing to do and
  // writes nothing.
  Remount();
  ASSERT_EQ(FlsCheck(), 0);
  EXPECT_EQ(Snapshot(), before);
  const int writes = g_writes;
  ASSERT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
  EXPECT_EQ(FlsCompact(nullptr), 0);
  EXPECT_EQ(g_writes, writes);

  // The room counted free is there: a file of that size fits, and then
  // nothing is left; its id goes beside the kept ones.
  ASSERT_EQ(FileCreate(W("\\\\fls0\\FILL.MCS").data(), static_cast<i32>(free)), static_cast<i32>(free));
  EXPECT_EQ(Free(), 0u);
  EXPECT_EQ(DeadEntries(), 0u);
  const auto after = Snapshot();
  for (const auto &[path, item] : before) EXPECT_EQ(after.at(path), item) << path;
  EXPECT_EQ(after.size(), before.size() + 1);
}

// The save that keeps one file up to date, as the backup and e-activity do:
// a new file beside it, the old one deleted, the new one renamed. Far more
// saves than the storage holds at once all succeed.
TEST_F(FlsCompactTest, RepeatedSavesNeverFillTheStorage) {
  Write("\\\\fls0\\KEEP.TXT", Pattern(5000, 1), 2);
  const u32 free = Free();
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    auto data = Pattern(12000, static_cast<u32>(i));
    ASSERT_EQ(FileCreate(W("\\\\fls0\\TEMP.MCS").data(), 12000), 12000);
    i32 h = FileOpen(W("\\\\fls0\\TEMP.MCS").data());
    ASSERT_EQ(FileWriteAt(h, data.data(), 12000, 0), 12000);
    ASSERT_EQ(FileClose(h), 0);
    i32 r = FileDelete(W("\\\\fls0\\BACKUP.MCS").data());
    ASSERT_TRUE(r == 0 || r == FlsErrMissing) << r;
    ASSERT_EQ(FileRename(W("\\\\fls0\\TEMP.MCS").data(), W("\\\\fls0\\BACKUP.MCS").data()), 0);
    FileFindInfo info;
    ASSERT_EQ(FileGetInfo(W("\\\\fls0\\BACKUP.MCS").data(), &info), 0);
    h = FileOpen(W("\\\\fls0\\BACKUP.MCS").data());
    std::vector<u8> got(12000);
    ASSERT_EQ(FileRead(h, got.data(), 12000, 0), 12000);
    ASSERT_EQ(FileClose(h), 0);
    ASSERT_EQ(got, data);
    // Bytes Free shows the room that the next save gets (fragments take
    // whole units of 16 bytes).
    EXPECT_LE(Free(), free - 12000);
    EXPECT_GE(Free(), free - 12000 - 64);
  }
  std::vector<u8> keep(5000);
  i32 h = FileOpen(W("\\\\fls0\\KEEP.TXT").data());
  ASSERT_EQ(FileRead(h, keep.data(), 5000, 0), 5000);
  ASSERT_EQ(FileClose(h), 0);
  EXPECT_EQ(keep, Pattern(5000, 1));
  Remount();
  EXPECT_EQ(FlsCheck(), 0);
}

// A write that needs the room compacts the storage while files are open
// and a search is under way: the open files read on from where they were,
// the search goes on with the next name.
TEST_F(FlsCompactTest, OpenFilesAndSearchesGoOnAcrossACompaction) {
  // Deleted entries in front: every entry moves.
  for (int i = 0; i < 4; ++i) {
    std::string dead = "\\\\fls0\\DEAD" + std::to_string(i) + ".TXT";
    Write(dead, Pattern(900, 9), 2);
    ASSERT_EQ(FileDelete(W(dead).data()), 0);
  }
  for (int i = 0; i < 6; ++i) Write("\\\\fls0\\N" + std::to_string(i) + ".TXT", Pattern(100, static_cast<u32>(i)), 1);
  const auto first = Pattern(20000, 7);
  Write("\\\\fls0\\OPEN.MCS", first, 4);
  // The rest of the storage is deleted room.
  const u32 room = Free();
  ASSERT_EQ(FileCreate(W("\\\\fls0\\GONE.MCS").data(), static_cast<i32>(room - 8000)), static_cast<i32>(room - 8000));
  ASSERT_EQ(FileDelete(W("\\\\fls0\\GONE.MCS").data()), 0);
  ASSERT_GT(DeadEntries(), 0u);

  i32 reader = FileOpen(W("\\\\fls0\\N5.TXT").data());
  std::vector<u8> got(100);
  ASSERT_EQ(FileRead(reader, got.data(), 40, 0), 40);
  i32 writer = FileOpen(W("\\\\fls0\\OPEN.MCS").data());
  std::vector<u8> head(70);
  ASSERT_EQ(FileRead(writer, head.data(), 70, 0), 70);
  i32 find = -1;
  u16 name[13];
  FileFindInfo info;
  std::vector<std::string> names;
  ASSERT_EQ(FileFindFirst(W("\\\\fls0\\N*.TXT").data(), &find, name, &info), 0);
  names.push_back(Narrow(name));
  ASSERT_EQ(FileFindNext(find, name, &info), 0);
  names.push_back(Narrow(name));

  const auto more = Pattern(30000, 8);
  ASSERT_EQ(FileWrite(writer, more.data(), 30000), 30000);
  EXPECT_EQ(DeadEntries(), 0u);  // it took a compaction
  // The open files are still known as open.
  EXPECT_EQ(FileDelete(W("\\\\fls0\\OPEN.MCS").data()), FlsErrNoSlot);
  EXPECT_EQ(FileRename(W("\\\\fls0\\N5.TXT").data(), W("\\\\fls0\\N6.TXT").data()), FlsErrNoSlot);

  ASSERT_EQ(FileRead(reader, got.data() + 40, 60, -1), 60);
  EXPECT_EQ(got, Pattern(100, 5));
  std::vector<u8> all(50000);
  ASSERT_EQ(FileRead(writer, all.data(), 50000, 0), 50000);
  auto want = first;
  want.insert(want.end(), more.begin(), more.end());
  EXPECT_EQ(all, want);
  i32 r;
  while ((r = FileFindNext(find, name, &info)) == 0) names.push_back(Narrow(name));
  EXPECT_EQ(r, FlsErrNotFound);
  EXPECT_EQ(names, (std::vector<std::string>{"N0.TXT", "N1.TXT", "N2.TXT", "N3.TXT", "N4.TXT", "N5.TXT"}));
  EXPECT_EQ(FileFindClose(find), 0);
  EXPECT_EQ(FileClose(writer), 0);
  EXPECT_EQ(FileClose(reader), 0);
  // The write's fragments were committed on close.
  Remount();
  ASSERT_EQ(FlsCheck(), 0);
  ASSERT_EQ(FileGetInfo(W("\\\\fls0\\OPEN.MCS").data(), &info), 0);
  EXPECT_EQ(info.size, 50000u);
}

// Fills the directory to its last entry with empty files named prefix0,
// prefix1, ...: their number.
u32 FillDirectory(const std::string &prefix) {
  u32 made = 0;
  while (g_fls_entry_count < kFlsMaxEntries) {
    i32 r = FileCreateEntry(W("\\\\fls0\\" + prefix + std::to_string(made)).data(), 1);
    EXPECT_EQ(r, 0);
    if (r < 0) break;
    ++made;
  }
  return made;
}

void DeleteFiles(const std::string &prefix, u32 from, u32 to) {
  for (u32 i = from; i < to; ++i) ASSERT_EQ(FileDelete(W("\\\\fls0\\" + prefix + std::to_string(i)).data()), 0);
}

// Directory entries of deleted files are given back too: a directory full
// of them takes a new entry, a new file and a rename again, and the second
// directory sector stays only while the entries need it.
TEST_F(FlsCompactTest, DeletedEntriesAreGivenBackAndTheSecondDirectorySectorFollows) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\PRE" + std::to_string(i)).data(), 1), 0);
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\DIR").data(), 5), 0);
  const auto keep = Pattern(3000, 2);
  Write("\\\\fls0\\DIR\\KEEP.TXT", keep, 2);
  const u32 made = FillDirectory("E");
  const u32 dir2 = FlsDirSector2Address();
  ASSERT_NE(dir2, 0u);
  DeleteFiles("E", 0, 10);
  const auto before = Snapshot();
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\X").data(), 1), 0);
  EXPECT_EQ(DeadEntries(), 0u);
  EXPECT_NE(FlsDirSector2Address(), 0u);  // entries 2047 and up still live in a second one
  FillDirectory("F");
  DeleteFiles("F", 0, 5);
  ASSERT_EQ(FileCreate(W("\\\\fls0\\NEW.MCS").data(), 500), 500);
  EXPECT_EQ(DeadEntries(), 0u);
  FillDirectory("G");
  DeleteFiles("PRE", 0, 10);  // deleted entries in front of the file: it moves
  ASSERT_EQ(FileRename(W("\\\\fls0\\DIR\\KEEP.TXT").data(), W("\\\\fls0\\DIR\\KEPT.TXT").data()), 0);
  EXPECT_EQ(DeadEntries(), 1u);  // the old name's entry
  // Every file as it was; the renamed one keeps its id, data and attribute.
  const auto after = Snapshot();
  for (const auto &[path, item] : before) {
    if (path.find("PRE") != std::string::npos || path.find("KEEP") != std::string::npos) {
      EXPECT_EQ(after.count(path), 0u) << path;
    } else {
      EXPECT_EQ(after.at(path), item) << path;
    }
  }
  ASSERT_EQ(after.count("\\\\fls0\\DIR\\KEPT.TXT"), 1u);
  EXPECT_EQ(after.at("\\\\fls0\\DIR\\KEPT.TXT"), before.at("\\\\fls0\\DIR\\KEEP.TXT"));
  EXPECT_EQ(after.at("\\\\fls0\\DIR\\KEPT.TXT").bytes, keep);
  EXPECT_EQ(after.count("\\\\fls0\\X"), 1u);
  EXPECT_EQ(after.count("\\\\fls0\\NEW.MCS"), 1u);

  // Few enough entries for the first directory sector: the second one goes
  // back to the free sectors, erased.
  const u32 second = (FlsDirSector2Address() - kFlsImageBase) / kFlsSectorSize;
  ASSERT_GT(made, 2200u);
  DeleteFiles("E", 10, 2200);
  const auto few = Snapshot();
  ASSERT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
  EXPECT_EQ(FlsDirSector2Address(), 0u);
  EXPECT_LE(g_fls_entry_count, kFlsEntriesPerSector);
  EXPECT_EQ(Role(second), kFlsBlankWord);
  EXPECT_EQ(FlsBlankTest(FlsSectorAddress(second), nullptr), 1);
  EXPECT_EQ(Snapshot(), few);
  Remount();
  ASSERT_EQ(FlsCheck(), 0);
  EXPECT_EQ(Snapshot(), few);
  // And it comes back when the entries need it again.
  for (u32 i = 0; g_fls_entry_count <= kFlsEntriesPerSector; ++i)
    ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\H" + std::to_string(i)).data(), 1), 0);
  EXPECT_NE(FlsDirSector2Address(), 0u);
  Remount();
  EXPECT_EQ(FlsCheck(), 0);
}

// A write that fails while the storage is compacted puts the old bytes
// back: the storage reads as before (with the request for optimisation
// still standing), and the next try succeeds.
TEST_F(FlsCompactTest, AFailedWriteDuringCompactionIsTriedAgainAndLosesNothing) {
  BuildMixedStorage();
  const auto before = Snapshot();
  const auto image = Image();
  int w0 = g_writes;
  ASSERT_EQ(FlsCompact(nullptr), 1);
  const int writes = g_writes - w0;
  ASSERT_GE(writes, 5);
  const u32 room = Free();
  for (int k = 0; k < writes; ++k) {
    SCOPED_TRACE(k);
    PutImage(image);
    Remount();
    g_fail_write = g_writes + k;
    EXPECT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
    g_fail_write = -1;
    EXPECT_EQ(DeadEntries(), 0u);
    EXPECT_EQ(Differences(before, Snapshot()), "");
    Remount();
    ASSERT_EQ(FlsCheck(), 0);
    EXPECT_EQ(Differences(before, Snapshot()), "");
    EXPECT_EQ(Free(), room);
  }
}

// Optimization of the storage as it is, cut at each of its writes (and
// with the write at the cut landing half): the next start, as the program
// makes it (mount steps, then the mount check), finds every file as it was,
// byte for byte, and the room a compaction run to its end gives.
void FlsCompactTest::CutOptimizationAtEveryWrite() {
  const auto before = Snapshot();
  const auto image = Image();
  const int w0 = g_writes;
  ASSERT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
  const int writes = g_writes - w0;
  const u32 room = Free();
  ASSERT_GE(writes, 5);
  for (int half = 0; half < 2; ++half) {
    for (int k = 0; k < writes; ++k) {
      SCOPED_TRACE(testing::Message() << "cut at write " << k << (half ? ", half written" : ""));
      PutImage(image);
      Remount();
      g_cut_at = g_writes + k;
      g_cut_half = half != 0;
      FileOptimizeStorage(W("fls0").data());
      g_cut_at = -1;
      Remount();
      ASSERT_EQ(FlsCheck(), 0);
      EXPECT_EQ(Differences(before, Snapshot()), "");
      EXPECT_EQ(Free(), room);
      // Once its mark is written the compaction is finished at the start.
      if (k > 0) {
        EXPECT_EQ(DeadEntries(), 0u);
      }
    }
  }
}

// About 200 files in the root and a folder, half of them deleted, then
// Optimization cut at each of its writes (and with the write at the cut
// landing half): the next start, as the program makes it (mount steps,
// then the mount check), finds every file as it was, byte for byte, and the
// room a compaction run to its end gives.
TEST_F(FlsCompactTest, ACompactionCutAtAnyWriteIsFinishedAtTheNextStart) {
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\FOLD").data(), 5), 0);
  const char *const exts[] = {".TXT", ".MCS", ".LNG", ".EAC", ""};
  // Name of file i: in the root or the folder, of every kind (a few 8 KB-block ones).
  auto name = [&](u32 i) {
    return std::string(i % 3 ? "\\\\fls0\\" : "\\\\fls0\\FOLD\\") + "F" + std::to_string(i) + (i % 50 == 7 ? ".UFX" : exts[i % 5]);
  };
  for (u32 i = 0; i < 200; ++i) {
    std::string path = name(i);
    Write(path, Pattern(100 + (i * 397) % 1500, i), 1 + i % 2);
  }
  for (u32 i = 0; i < 200; i += 2) {
    std::string path = name(i);
    ASSERT_EQ(FileDelete(W(path).data()), 0) << path;
  }
  ASSERT_EQ(Snapshot().size(), 101u);
  CutOptimizationAtEveryWrite();
}

// The start that finishes a cut compaction is itself cut, at each of its
// own writes: the start after it still finds every file as it was.
TEST_F(FlsCompactTest, AStartCutWhileItFinishesACompactionLosesNothing) {
  for (u32 i = 0; i < 120; ++i) Write("\\\\fls0\\G" + std::to_string(i) + ".TXT", Pattern(200 + (i * 211) % 1300, i), 1);
  for (u32 i = 0; i < 120; i += 2) ASSERT_EQ(FileDelete(W("\\\\fls0\\G" + std::to_string(i) + ".TXT").data()), 0);
  const auto before = Snapshot();
  const auto image = Image();
  const int w0 = g_writes;
  ASSERT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
  const int writes = g_writes - w0;
  const u32 room = Free();
  int cuts = 0;
  for (int k = 1; k < writes; ++k) {
    // The writes the finishing start makes after a cut at k.
    PutImage(image);
    Remount();
    g_cut_at = g_writes + k;
    FileOptimizeStorage(W("fls0").data());
    g_cut_at = -1;
    const auto cut = Image();
    const int s0 = g_writes;
    Remount();
    const int finishing = g_writes - s0;
    for (int j = 0; j < finishing; ++j) {
      SCOPED_TRACE(testing::Message() << "compaction cut at write " << k << ", its finishing at write " << j);
      ++cuts;
      PutImage(cut);
      g_cut_at = g_writes + j;
      Remount();
      g_cut_at = -1;
      Remount();
      ASSERT_EQ(FlsCheck(), 0);
      EXPECT_EQ(Differences(before, Snapshot()), "");
      EXPECT_EQ(Free(), room);
    }
  }
  EXPECT_GT(cuts, writes);
}

// The live fragments of each data sector (by data sector number): type,
// first unit and units.
struct Placed {
  u16 type;
  u32 unit;
  u32 units;
};
std::map<u32, std::vector<Placed>> DataFragments() {
  std::map<u32, std::vector<Placed>> out;
  for (u32 k = 1; k <= kFlsDataSectors; ++k)
    if (FlsDataSectorIndex(k) >= 0) out[k];
  for (u32 n = kFlsFirstEntry; n < g_fls_entry_count; ++n) {
    FlsFragment f;
    if (FlsReadFragment(n, &f) < 0 || f.type == 7) continue;
    out[f.sector].push_back({f.type, f.offset / kFlsUnitSize, (f.length() + kFlsUnitSize - 1) / kFlsUnitSize});
  }
  return out;
}

// Units in use of one data sector.
std::vector<bool> UsedUnits(const std::vector<Placed> &frags) {
  std::vector<bool> used(kFlsUnitsPerSector);
  for (const auto &p : frags)
    for (u32 u = p.unit; u < p.unit + p.units && u < kFlsUnitsPerSector; ++u) used[u] = true;
  return used;
}

// The longest run one new fragment can take, in bytes: a whole sector while
// one is free for a data sector not yet made, else the longest free run.
u32 LargestRun() {
  const auto frags = DataFragments();
  if (frags.size() < kFlsDataSectors && FlsChooseFreeSector() >= 0) return kFlsSectorSize;
  u32 best = 0;
  for (const auto &[k, list] : frags) {
    const auto used = UsedUnits(list);
    u32 run = 0;
    for (u32 u = 0; u < kFlsUnitsPerSector; ++u) {
      run = used[u] ? 0 : run + 1;
      best = std::max(best, run);
    }
  }
  return best * kFlsUnitSize;
}

// A live data fragment before Optimization: the sector it lies in and its
// place; the bin a packing puts it in.
struct Old {
  u32 sector;
  u16 type;
  u32 unit;
  u32 units;
  u32 bin;
};

// The fragments as they lie before Optimization, by data sector and unit.
std::vector<Old> OldFragments() {
  std::vector<Old> out;
  for (const auto &[k, list] : DataFragments()) {
    std::vector<Placed> sorted = list;
    std::sort(sorted.begin(), sorted.end(), [](const Placed &a, const Placed &b) { return a.unit < b.unit; });
    for (const auto &p : sorted) out.push_back({static_cast<u32>(FlsDataSectorIndex(k)), p.type, p.unit, p.units, 0});
  }
  return out;
}

// Puts a fragment behind the last one of a bin (8 KB blocks on their
// borders): false when it does not fit.
bool PutBehind(std::vector<bool> &bin, u32 &end, const Old &p) {
  const u32 align = p.type == 2 ? 512 : 1;
  const u32 start = (end + align - 1) / align * align;
  if (start + p.units > kFlsUnitsPerSector) return false;
  for (u32 u = start; u < start + p.units; ++u) bin[u] = true;
  end = start + p.units;
  return true;
}

// The longest run, in bytes, a packing into these bins leaves: a whole
// sector while it needs fewer data sectors than the storage holds (six
// sectors less the directory, the spare and a second directory sector).
u32 PackedRun(const std::vector<std::vector<bool>> &bins) {
  const u32 sectors = kFlsSectorCount - 2 - (FlsDirSector2Address() ? 1 : 0);
  if (bins.size() < sectors) return kFlsSectorSize;
  u32 best = 0;
  for (const auto &bin : bins) {
    u32 run = 0;
    for (u32 u = 0; u < kFlsUnitsPerSector; ++u) {
      run = bin[u] ? 0 : run + 1;
      best = std::max(best, run);
    }
  }
  return best * kFlsUnitSize;
}

// Whether the bins of a packing (by fragment) can be written one by one in
// their order, each into a sector that holds nothing still needed: one
// that held no live fragment, or one whose fragments all lie in bins
// written before; and leave a sector for the spare and, when one is
// needed, the second directory sector.
bool Orderable(const std::vector<Old> &frags, u32 bins, u32 empty_sectors) {
  auto room = [&](u32 written) {
    std::map<u32, bool> freed;
    for (const auto &p : frags) freed.emplace(p.sector, true);
    for (const auto &p : frags)
      if (p.bin >= written) freed[p.sector] = false;
    u32 n = empty_sectors;
    for (const auto &[sector, f] : freed) n += f;
    return n;
  };
  for (u32 j = 0; j < bins; ++j)
    if (room(j) < j + 1) return false;
  return room(bins) >= bins + 1 + (FlsDirSector2Address() ? 1 : 0);
}

// The longest run packings of the fragments with the largest first (8 KB
// blocks first among equals) leave, of those that can be written in a safe
// order: first fit, each behind the last one of the first bin it fits in;
// and, for every order of the old sectors, one bin after another, each
// opened with what is left of the next old sector that still holds some
// (in the order it lies there), then given every fragment left that fits
// behind. 0 when none can.
u32 DecreasingPackingRun(std::vector<Old> frags, u32 empty_sectors) {
  std::vector<size_t> by_size(frags.size());
  for (size_t i = 0; i < frags.size(); ++i) by_size[i] = i;
  std::stable_sort(by_size.begin(), by_size.end(), [&](size_t a, size_t b) {
    if (frags[a].units != frags[b].units) return frags[a].units > frags[b].units;
    return (frags[a].type == 2) > (frags[b].type == 2);
  });
  u32 best = 0;
  auto count = [&](const std::vector<std::vector<bool>> &bins) {
    if (bins.size() <= kFlsDataSectors && Orderable(frags, static_cast<u32>(bins.size()), empty_sectors))
      best = std::max(best, PackedRun(bins));
  };
  {
    std::vector<std::vector<bool>> bins;
    std::vector<u32> ends;
    for (size_t i : by_size) {
      u32 b = 0;
      while (b < bins.size() && !PutBehind(bins[b], ends[b], frags[i])) ++b;
      if (b == bins.size()) {
        bins.emplace_back(kFlsUnitsPerSector);
        ends.push_back(0);
        PutBehind(bins.back(), ends.back(), frags[i]);
      }
      frags[i].bin = b;
    }
    count(bins);
  }
  std::vector<u32> sectors;
  for (const auto &p : frags)
    if (std::find(sectors.begin(), sectors.end(), p.sector) == sectors.end()) sectors.push_back(p.sector);
  std::sort(sectors.begin(), sectors.end());
  do {
    std::vector<std::vector<bool>> bins;
    std::vector<bool> put(frags.size());
    size_t left = frags.size();
    while (left && bins.size() <= kFlsDataSectors) {
      bins.emplace_back(kFlsUnitsPerSector);
      u32 end = 0;
      const u32 b = static_cast<u32>(bins.size() - 1);
      auto take = [&](size_t i) {
        if (put[i] || !PutBehind(bins.back(), end, frags[i])) return;
        put[i] = true;
        frags[i].bin = b;
        --left;
      };
      // frags lie in the order of their sectors' places, so by unit within one.
      for (u32 s : sectors) {
        bool any = false;
        for (size_t i = 0; i < frags.size(); ++i) any = any || (!put[i] && frags[i].sector == s);
        if (!any) continue;
        for (size_t i = 0; i < frags.size(); ++i)
          if (frags[i].sector == s) take(i);
        break;
      }
      for (size_t i : by_size) take(i);
    }
    if (!left) count(bins);
  } while (std::next_permutation(sectors.begin(), sectors.end()));
  return best;
}

// The longest run the packing in the order the fragments lie leaves: each
// bin takes what is left of the first old sector that still holds some,
// then every fragment that fits behind, in their order.
u32 InOrderPackingRun(std::vector<Old> frags) {
  std::vector<std::vector<bool>> bins;
  std::vector<bool> put(frags.size());
  size_t left = frags.size();
  while (left) {
    if (bins.size() == kFlsDataSectors) return 0;
    bins.emplace_back(kFlsUnitsPerSector);
    u32 end = 0;
    u32 anchor = 0;
    for (size_t i = 0; i < frags.size(); ++i)
      if (!put[i]) {
        anchor = frags[i].sector;
        break;
      }
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < frags.size(); ++i)
        if (!put[i] && (pass == 1 || frags[i].sector == anchor) && PutBehind(bins.back(), end, frags[i])) {
          put[i] = true;
          --left;
        }
  }
  return PackedRun(bins);
}

// Files of every kind and size made, grown, renamed and deleted at random
// until the storage is full, Optimization between. After each Optimization
// every file reads as the model holds it; the free room is whole: no
// fragment of a later data sector would fit in the free tail of an earlier
// one; a file as long as the longest run a first-fit-decreasing packing of
// the same fragments leaves (when its sectors can be written in a safe
// order) is saved; a file of the longest run is saved, and files of the longest run
// then left are saved until Bytes Free reads 0, their sizes adding up to the
// Bytes Free shown after Optimization.
TEST_F(FlsCompactTest, AfterOptimizationBytesFreeIsRoomTheNextSavesFind) {
  const char *const exts[] = {".TXT", ".MCS", ".LNG", ".UFX", ".EAC", ""};
  std::map<std::string, std::vector<u8>> model;
  std::mt19937 rng(86);
  auto pick = [&](u32 n) { return static_cast<u32>(rng() % n); };
  auto size = [&] {
    u32 c = pick(10);
    return c < 5 ? 1 + pick(400) : c < 9 ? 400 + pick(5000) : 5000 + pick(24000);
  };
  auto any = [&] {
    auto it = model.begin();
    std::advance(it, pick(static_cast<u32>(model.size())));
    return it->first;
  };
  const auto save = SaveWhole;
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\FOLD").data(), 5), 0);
  u32 made = 0;
  int checked = 0;
  for (int step = 1; step <= 1200; ++step) {
    const u32 op = model.empty() ? 0 : pick(10);
    if (op < 5) {
      std::string path = std::string(pick(3) ? "\\\\fls0\\" : "\\\\fls0\\FOLD\\") + "N" + std::to_string(made++) + exts[pick(6)];
      auto data = Pattern(size(), made);
      if (save(path, data) == 0) model[path] = data;
    } else if (op < 7) {
      const std::string path = any();
      const auto more = Pattern(1 + pick(3000), made++);
      const i32 h = FileOpen(W(path).data());
      ASSERT_GE(h, 0) << path;
      const i32 r = FileWrite(h, more.data(), static_cast<i32>(more.size()));
      FileClose(h);
      if (r == static_cast<i32>(more.size())) model[path].insert(model[path].end(), more.begin(), more.end());
      else EXPECT_TRUE(r == FlsErrFull || r == FlsErrNoBlankSector) << path << " " << r;
    } else if (op < 8) {
      const std::string path = any();
      const std::string to = path.substr(0, path.rfind('\\') + 1) + "R" + std::to_string(made++) + ".TXT";
      if (FileRename(W(path).data(), W(to).data()) == 0) {
        model[to] = model[path];
        model.erase(path);
      }
    } else {
      const std::string path = any();
      ASSERT_EQ(FileDelete(W(path).data()), 0) << path;
      model.erase(path);
    }
    if (step % 60) continue;

    SCOPED_TRACE(step);
    const std::vector<Old> old = OldFragments();
    u32 empty_sectors = 0;  // sectors that hold no live fragment and no directory
    for (u32 i = 1; i < kFlsSectorCount; ++i) {
      bool held = FlsSectorAddress(i) == FlsDirSector2Address();
      for (const auto &p : old) held = held || p.sector == i;
      empty_sectors += !held;
    }
    ASSERT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
    for (const auto &[path, data] : model) {
      const i32 h = FileOpen(W(path).data());
      ASSERT_GE(h, 0) << path;
      std::vector<u8> got(data.size());
      EXPECT_EQ(FileRead(h, got.data(), static_cast<i32>(got.size()), 0), static_cast<i32>(got.size())) << path;
      FileClose(h);
      EXPECT_TRUE(got == data) << path;
    }
    // Each data sector but the last is filled until no fragment of a later
    // one fits behind its last fragment (8 KB blocks aside: they keep their
    // borders).
    const auto frags = DataFragments();
    for (auto a = frags.begin(); a != frags.end(); ++a) {
      u32 end = 0;
      for (const auto &p : a->second) end = std::max(end, p.unit + p.units);
      for (auto b = std::next(a); b != frags.end(); ++b)
        for (const auto &p : b->second) {
          if (p.type == 2) continue;
          EXPECT_GT(p.units, kFlsUnitsPerSector - end) << "data sector " << a->first << " has room for a fragment of " << b->first;
        }
    }
    // One run as long as a decreasing packing of the same fragments leaves.
    // (When no order can write that packing safely: as long as the packing
    // in the order the fragments lie leaves.)
    const u32 decreasing = DecreasingPackingRun(old, empty_sectors);
    const u32 packed = std::min(std::max(decreasing, InOrderPackingRun(old)), Free());
    EXPECT_GE(LargestRun(), packed) << "Bytes Free " << Free();
    ASSERT_EQ(save("\\\\fls0\\PACKED.TXT", Pattern(packed, 7)), 0) << packed << " bytes, Bytes Free " << Free();
    ASSERT_EQ(FileDelete(W("\\\\fls0\\PACKED.TXT").data()), 0);
    ASSERT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
    const u32 shown = Free();
    u32 saved = 0;
    std::vector<std::string> fill;
    for (int k = 0; Free() > 0 && k < 40; ++k) {
      const u32 run = std::min(LargestRun(), Free());
      ASSERT_GT(run, 0u);
      const std::string path = "\\\\fls0\\FILL" + std::to_string(k) + ".TXT";
      ASSERT_EQ(save(path, Pattern(run, k)), 0) << path << " of " << run << " bytes, Bytes Free " << Free();
      fill.push_back(path);
      saved += run;
    }
    EXPECT_EQ(Free(), 0u);
    EXPECT_EQ(saved, shown);
    for (const auto &path : fill) ASSERT_EQ(FileDelete(W(path).data()), 0);
    ++checked;
  }
  EXPECT_EQ(checked, 20);
}

// A storage near full whose fragments pack better largest first: the
// compaction that packs them so is cut at each of its writes.
TEST_F(FlsCompactTest, ACompactionThatPacksLargestFirstCutAtAnyWriteLosesNothing) {
  u32 files = 0;
  for (; Free() > 7000; ++files) Write("\\\\fls0\\P" + std::to_string(files) + ".TXT", Pattern(300 + (files * 2731) % 6500, files), 1);
  for (u32 i = 0; i < files; i += 6) ASSERT_EQ(FileDelete(W("\\\\fls0\\P" + std::to_string(i) + ".TXT").data()), 0);
  ASSERT_EQ(DataSectors(), 4);
  const std::vector<Old> old = OldFragments();
  const auto image = Image();
  ASSERT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
  // Not the packing in the order the fragments lie.
  ASSERT_GT(LargestRun(), InOrderPackingRun(old));
  PutImage(image);
  Remount();
  CutOptimizationAtEveryWrite();
}

// The work file and its two sectors stay through a compaction that a write
// needs; Optimization deletes it and gives its sectors back.
TEST_F(FlsCompactTest, TheWorkFileStaysUntilOptimizationGivesBackItsSectors) {
  const auto work = Pattern(1000, 4);
  ASSERT_EQ(FileWriteWorkFile(work.data(), 1000, 70000), 1000);
  const i32 w1 = FlsWorkSectorIndex(1), w2 = FlsWorkSectorIndex(2);
  const u32 room = Free();
  ASSERT_EQ(room, 2u * 0x10000);
  ASSERT_EQ(FileCreate(W("\\\\fls0\\GONE.MCS").data(), static_cast<i32>(room)), static_cast<i32>(room));
  ASSERT_EQ(FileDelete(W("\\\\fls0\\GONE.MCS").data()), 0);
  Write("\\\\fls0\\H.TXT", Pattern(20000, 5), 1);
  EXPECT_EQ(DeadEntries(), 0u);
  EXPECT_EQ(FlsWorkSectorIndex(1), w1);
  EXPECT_EQ(FlsWorkSectorIndex(2), w2);
  std::vector<u8> got(1000);
  ASSERT_EQ(FileReadWorkFile(got.data(), 1000, 70000), 1000);
  EXPECT_EQ(got, work);
  EXPECT_EQ(Free(), room - 20000);

  ASSERT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
  FileFindInfo info;
  EXPECT_EQ(FileGetInfo(W("\\\\fls0\\EACTWORK.TMP").data(), &info), FlsErrMissing);
  EXPECT_EQ(FlsWorkSectorIndex(1), -1);
  EXPECT_EQ(FlsWorkSectorIndex(2), -1);
  EXPECT_EQ(Free(), 4u * 0x10000 - 20000);
  EXPECT_EQ(Snapshot().at("\\\\fls0\\H.TXT").bytes, Pattern(20000, 5));
  Remount();
  EXPECT_EQ(FlsCheck(), 0);
}

// Compaction counts the erases it makes, and the sectors chosen afterwards
// are the ones erased least.
TEST_F(FlsCompactTest, ErasesAreCountedAndTheLeastErasedSectorIsTakenNext) {
  Write("\\\\fls0\\X.TXT", Pattern(0x10000, 1), 1);
  ASSERT_EQ(FlsDataSectorIndex(1), 2);
  ASSERT_EQ(FileDelete(W("\\\\fls0\\X.TXT").data()), 0);
  ASSERT_EQ(FlsCompact(nullptr), 1);
  EXPECT_EQ(Counter(0), 0x80000001u);
  EXPECT_EQ(Counter(1), 0x80000001u);  // the spare held the staged directory
  EXPECT_EQ(Counter(2), 0x80000001u);
  for (u32 i = 3; i < kFlsSectorCount; ++i) EXPECT_EQ(Counter(i), 0x80000000u) << i;
  EXPECT_EQ(FlsDataSectorIndex(1), -1);
  Write("\\\\fls0\\Y.TXT", Pattern(100, 2), 1);
  EXPECT_EQ(FlsDataSectorIndex(1), 3);
}

}  // namespace
}  // namespace storage_test

namespace storage_test {
namespace {

// After Optimization, random storages: a compaction plans from where the
// fragments lie, so compacting again from where the last one left them can
// pack them closer. The longest run that Optimization run again and again
// reaches (on a copy of the storage) is found by a save of one file of that
// length made on the storage as the first Optimization left it: the save
// compacts as often as it needs and that gives room back.
TEST_F(FlsCompactTest, ASaveAfterOptimizationFindsTheRunFurtherCompactionsReach) {
  const char *const exts[] = {".TXT", ".MCS", ".LNG", ".UFX", ".EAC", ""};
  const auto save = SaveWhole;
  int further = 0;  // checks where a second compaction found a longer run
  for (u32 seed : {3u, 17u, 29u, 41u}) {
    SCOPED_TRACE(seed);
    ASSERT_EQ(FileFormatStorage(W("fls0").data(), 1), 0);
    Remount();
    std::map<std::string, u32> model;
    std::mt19937 rng(seed);
    auto pick = [&](u32 n) { return static_cast<u32>(rng() % n); };
    u32 made = 0;
    for (int step = 1; step <= 900; ++step) {
      const u32 op = model.empty() ? 0 : pick(10);
      if (op < 6) {
        const u32 c = pick(10);
        const u32 size = c < 4 ? 1 + pick(400) : c < 8 ? 400 + pick(5000) : 5000 + pick(30000);
        const std::string path = "\\\\fls0\\N" + std::to_string(made++) + exts[pick(6)];
        if (save(path, Pattern(size, made)) == 0) model[path] = size;
      } else {
        auto it = model.begin();
        std::advance(it, pick(static_cast<u32>(model.size())));
        ASSERT_EQ(FileDelete(W(it->first).data()), 0) << it->first;
        model.erase(it);
      }
      if (step % 30) continue;
      SCOPED_TRACE(step);
      ASSERT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
      const auto image = Image();
      const u32 first = std::min(LargestRun(), Free());
      u32 best = first;
      for (int k = 0; k < 8; ++k) {
        ASSERT_EQ(FileOptimizeStorage(W("fls0").data()), 0);
        const u32 run = std::min(LargestRun(), Free());
        if (run <= best) break;
        best = run;
      }
      further += best > first;
      PutImage(image);
      Remount();
      ASSERT_EQ(save("\\\\fls0\\LONG.TXT", Pattern(best, step)), 0) << best << " bytes, " << first
                                                                      << " after one Optimization, Bytes Free " << Free();
      ASSERT_EQ(FileDelete(W("\\\\fls0\\LONG.TXT").data()), 0);
    }
  }
  EXPECT_GT(further, 0);
}

}  // namespace
}  // namespace storage_test
