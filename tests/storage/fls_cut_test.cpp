// Every operation on the storage memory cut at each of its writes, with the
// write at the cut lost or torn at several lengths, then the start the
// program makes (mount steps, mount check), twice: each file the user had
// is there with its bytes, or the operation's new state stands whole; no
// name is listed twice, no two entries read one file's data, and Bytes Free
// is that of one state or the other. And writes that fail for good from
// some point of an operation on: nothing read in that run is bytes the file
// never held, and a save reported done is there at the next start.
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apps/system/browse.h"
#include "memory/byte_order.h"
#include "storage/fls_file.h"
#include "storage/fls_record.h"
#include "storage_fixture.h"

namespace storage_test {
namespace {

class FlsCutTest : public MountedStorageTest {};

// A folder or file as the user sees it: kind, attribute and bytes.
struct Item {
  u32 type;
  u32 attribute;
  std::vector<u8> bytes;
  bool operator==(const Item &o) const { return type == o.type && attribute == o.attribute && bytes == o.bytes; }
};
using Record = std::map<std::string, Item>;

std::string Text(const u16 *name) {
  std::string s;
  for (int i = 0; i < 12 && name[i] && name[i] != 0xFFFF; ++i) s += static_cast<char>(name[i]);
  return s;
}

// Every folder and file as the browser lists it, read whole; a name listed
// twice is a failure.
Record List() {
  Record out;
  std::vector<std::string> folders = {"\\\\fls0\\"};
  for (size_t d = 0; d < folders.size(); ++d) {
    i32 h = -1;
    u16 name[13];
    FileFindInfo info;
    std::vector<std::pair<std::string, FileFindInfo>> found;
    // "*" does not run over the dot: names with and without an extension.
    for (const char *pattern : {"*", "*.*"}) {
      for (i32 r = FileFindFirst(W(folders[d] + pattern).data(), &h, name, &info); r == 0; r = FileFindNext(h, name, &info))
        found.emplace_back(folders[d] + Text(name), info);
      if (h >= 0) FileFindClose(h);
      h = -1;
    }
    for (const auto &[path, fi] : found) {
      Item it{fi.type, fi.attribute, {}};
      if (fi.type == 0) {
        folders.push_back(path + "\\");
      } else {
        const i32 f = FileOpen(W(path).data());
        EXPECT_GE(f, 0) << path;
        it.bytes.resize(fi.size);
        if (fi.size) {
          EXPECT_EQ(FileRead(f, it.bytes.data(), static_cast<i32>(fi.size), 0), static_cast<i32>(fi.size)) << path;
        }
        FileClose(f);
      }
      EXPECT_TRUE(out.emplace(path, it).second) << path << " listed twice";
    }
  }
  return out;
}

// Live file entries that share an id: two names reading one file's data.
std::string SharedData() {
  std::set<u32> ids;
  std::string out;
  for (u32 n = kFlsFirstEntry; n < g_fls_entry_count; ++n) {
    const u32 w = FlsEntryKindWord(n);
    if (FlsIsLive(w, kFlsKindFile) && !ids.insert(FlsIdOf(w)).second) out += "id " + std::to_string(FlsIdOf(w)) + " twice; ";
  }
  return out;
}

u32 Free() {
  u32 free = 0;
  EXPECT_EQ(FileGetFreeSpace(W("fls0").data(), &free), 0);
  return free;
}

// Makes a file by the calls a program uses: 0 when every call reported done.
i32 MakeFile(const std::string &path, const std::vector<u8> &data, int parts) {
  if (FileCreateEntry(W(path).data(), 1) < 0) return -1;
  const i32 h = FileOpen(W(path).data());
  if (h < 0) return -1;
  i32 bad = 0;
  size_t at = 0;
  for (int k = 0; k < parts; ++k) {
    const size_t n = k + 1 == parts ? data.size() - at : data.size() / static_cast<size_t>(parts);
    if (FileWrite(h, data.data() + at, static_cast<i32>(n)) != static_cast<i32>(n)) bad = -1;
    at += n;
  }
  return FileClose(h) < 0 ? -1 : bad;
}

// A save over a file as the memory's backups and the e-activities make it:
// a temporary file beside it, written whole, then put in its place.
i32 SaveOver(const std::string &temp, const std::string &path, const std::vector<u8> &data) {
  const i32 size = static_cast<i32>(data.size());
  if (FileCreate(W(temp).data(), size) < 0) return -1;
  const i32 h = FileOpen(W(temp).data());
  if (h < 0) return -1;
  const i32 w = FileWriteAt(h, data.data(), size, 0);
  const i32 c = FileClose(h);
  if (w != size || c < 0 || FileReplace(W(temp).data(), W(path).data()) < 0) {
    FileDelete(W(temp).data());
    return -1;
  }
  return 0;
}

// Folders and files the operations work on, with deleted ones among them.
void Populate() {
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\DOCS").data(), 5), 0);
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\EMPTY").data(), 5), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\PROG.TXT", Pattern(2000, 1), 1), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\DOCS\\B.MCS", Pattern(3000, 2), 2), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\BACKUP.MCS", Pattern(5000, 3), 2), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\GONE.TXT", Pattern(4000, 4), 1), 0);
  ASSERT_EQ(FileDelete(W("\\\\fls0\\GONE.TXT").data()), 0);
}

// Storage nearly full of deleted files: the next save needs a compaction.
void PopulateFull() {
  Populate();
  for (int i = 0; i < 4; ++i) ASSERT_EQ(MakeFile("\\\\fls0\\BIG" + std::to_string(i) + ".MCS", Pattern(55000, 10 + i), 1), 0);
  for (int i = 0; i < 4; i += 2) ASSERT_EQ(FileDelete(W("\\\\fls0\\BIG" + std::to_string(i) + ".MCS").data()), 0);
}

struct Operation {
  const char *name;
  void (*setup)();
  std::function<i32()> run;
  // A temporary file of the operation: left behind by a cut, it is no file
  // of the user's and is not compared.
  const char *temp;
};

const std::vector<Operation> &Operations() {
  static const std::vector<Operation> ops = {
      {"rename", Populate, [] { return FileRename(W("\\\\fls0\\PROG.TXT").data(), W("\\\\fls0\\PROG2.TXT").data()); }, ""},
      {"rename a file in a folder", Populate,
       [] { return FileRename(W("\\\\fls0\\DOCS\\B.MCS").data(), W("\\\\fls0\\DOCS\\C.MCS").data()); }, ""},
      {"rename a folder", Populate, [] { return FileRename(W("\\\\fls0\\DOCS").data(), W("\\\\fls0\\PAPERS").data()); }, ""},
      {"attribute", Populate, [] { return FileSetAttribute(W("\\\\fls0\\PROG.TXT").data(), 0); }, ""},
      {"delete", Populate, [] { return FileDelete(W("\\\\fls0\\PROG.TXT").data()); }, ""},
      {"folder create", Populate, [] { return FileCreateEntry(W("\\\\fls0\\NEWDIR").data(), 5); }, ""},
      {"folder delete", Populate, [] { return FileDelete(W("\\\\fls0\\EMPTY").data()); }, ""},
      {"create", Populate, [] { return FileCreateEntry(W("\\\\fls0\\BIG.MCS").data(), 1); }, ""},
      {"replace", Populate, [] { return FileReplace(W("\\\\fls0\\PROG.TXT").data(), W("\\\\fls0\\BACKUP.MCS").data()); }, ""},
      {"save over a file", Populate,
       [] { return SaveOver("\\\\fls0\\_WRITE_.MCS", "\\\\fls0\\BACKUP.MCS", Pattern(6000, 7)); }, "\\\\fls0\\_WRITE_.MCS"},
      {"save over a file in a folder", Populate,
       [] { return SaveOver("\\\\fls0\\DOCS\\_EACTWR_.EAC", "\\\\fls0\\DOCS\\B.MCS", Pattern(2500, 8)); },
       "\\\\fls0\\DOCS\\_EACTWR_.EAC"},
      {"first save on an empty storage", [] {},
       [] { return SaveOver("\\\\fls0\\_WRITE_.MCS", "\\\\fls0\\FIRST.MCS", Pattern(3000, 12)); }, "\\\\fls0\\_WRITE_.MCS"},
      {"save a new file", Populate,
       [] { return SaveOver("\\\\fls0\\_WRITE_.MCS", "\\\\fls0\\NEW.MCS", Pattern(1500, 9)); }, "\\\\fls0\\_WRITE_.MCS"},
      {"save that compacts", PopulateFull,
       [] { return SaveOver("\\\\fls0\\_WRITE_.MCS", "\\\\fls0\\BACKUP.MCS", Pattern(90000, 11)); },
       "\\\\fls0\\_WRITE_.MCS"},
      {"browser copy into a folder", Populate,
       [] { return BrowseCopyFile(W("\\\\fls0\\DOCS\\").data(), W("\\\\fls0\\PROG.TXT").data()); },
       "\\\\fls0\\DOCS\\_WRITE_.TXT"},
      {"browser copy that compacts", PopulateFull,
       [] { return BrowseCopyFile(W("\\\\fls0\\DOCS\\").data(), W("\\\\fls0\\BIG1.MCS").data()); },
       "\\\\fls0\\DOCS\\_WRITE_.MCS"},
  };
  return ops;
}

Record Without(Record r, const std::string &temp) {
  r.erase(temp);
  return r;
}

std::string Show(const Record &r) {
  std::string s;
  for (const auto &[path, it] : r) s += path + "(" + std::to_string(it.bytes.size()) + (it.attribute ? "" : " a") + ") ";
  return s;
}

TEST_F(FlsCutTest, EveryOperationCutAtAnyWriteLeavesTheOldStateOrTheNewOneWhole) {
  for (const auto &op : Operations()) {
    SCOPED_TRACE(op.name);
    ASSERT_EQ(FileFormatStorage(W("fls0").data(), 1), 0);
    Remount();
    op.setup();
    Remount();
    const auto image = Image();
    const Record before = List();
    const u32 free_before = Free();
    const int w0 = g_writes;
    ASSERT_EQ(op.run(), 0);
    const int writes = g_writes - w0;
    Remount();
    const Record after = List();
    const u32 free_after = Free();
    ASSERT_NE(Show(before), Show(after));
    ASSERT_GE(writes, 1);
    for (int k = 0; k < writes; ++k) {
      for (int tear = 0; tear <= 6; ++tear) {
        SCOPED_TRACE(testing::Message() << "cut at write " << k << " of " << writes << ", tear " << tear);
        PutImage(image);
        Remount();
        g_cut_at = g_writes + k;
        g_cut_tear = tear;
        op.run();
        g_cut_at = -1;
        g_cut_tear = 0;
        for (int start = 0; start < 2; ++start) {
          Remount();
          ASSERT_EQ(FlsCheck(), 0);
          const Record now = Without(List(), op.temp);
          const bool old_state = now == Without(before, op.temp);
          EXPECT_TRUE(old_state || now == after) << "before: " << Show(before) << "\nafter: " << Show(after)
                                                 << "\nnow: " << Show(now);
          EXPECT_EQ(SharedData(), "");
          // A temporary file left behind is deleted by the next save, as
          // a leftover: then the room is all there.
          if (List().count(op.temp)) {
            EXPECT_EQ(FileDelete(W(op.temp).data()), 0);
          }
          EXPECT_EQ(Free(), old_state ? free_before : free_after);
        }
      }
    }
  }
}

// Writes that fail for good from the k-th write of an operation on: in that
// run every file reads its own bytes or an error, never other bytes; a save
// made after it in the same run is found at the next start when it was
// reported done; the next start finds each file as before or as the
// operation finishes it.
TEST_F(FlsCutTest, WritesFailingForGoodNeverShowOtherBytesNorLoseASaveReportedDone) {
  struct Case {
    const char *name;
    void (*setup)();
    std::function<i32()> run;
  };
  const Case cases[] = {
      {"optimization", PopulateFull, [] { return FileOptimizeStorage(W("fls0").data()); }},
      {"save that compacts", PopulateFull,
       [] { return SaveOver("\\\\fls0\\_WRITE_.MCS", "\\\\fls0\\BACKUP.MCS", Pattern(90000, 11)); }},
      {"rename", Populate, [] { return FileRename(W("\\\\fls0\\PROG.TXT").data(), W("\\\\fls0\\PROG2.TXT").data()); }},
  };
  const auto saved = Pattern(3000, 21);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(FileFormatStorage(W("fls0").data(), 1), 0);
    Remount();
    c.setup();
    Remount();
    const auto image = Image();
    const Record before = List();
    const int w0 = g_writes;
    ASSERT_EQ(c.run(), 0);
    const int writes = g_writes - w0;
    Remount();
    const Record after = List();
    for (int k = 0; k < writes; ++k) {
      SCOPED_TRACE(testing::Message() << "writes fail from " << k << " of " << writes);
      PutImage(image);
      Remount();
      g_fail_from = g_writes + k;
      const i32 done = c.run();
      // Every file of either state reads its bytes, or the read is refused.
      std::set<std::string> paths;
      for (const auto *state : {&before, &after})
        for (const auto &[path, item] : *state)
          if (item.type != 0) paths.insert(path);
      for (const auto &path : paths) {
        const i32 h = FileOpen(W(path).data());
        if (h < 0) continue;
        const i32 size = FileGetSize(h);
        std::vector<u8> got(size > 0 ? static_cast<size_t>(size) : 0);
        const i32 n = size > 0 ? FileRead(h, got.data(), size, 0) : 0;
        FileClose(h);
        if (n != size) continue;
        const bool was = before.count(path) && before.at(path).bytes == got;
        const bool becomes = after.count(path) && after.at(path).bytes == got;
        EXPECT_TRUE(was || becomes) << path << " reads " << size << " bytes it never held";
      }
      const bool reported = MakeFile("\\\\fls0\\LATER.TXT", saved, 1) == 0;
      g_fail_from = -1;
      Remount();
      ASSERT_EQ(FlsCheck(), 0);
      Record now = List();
      if (reported) {
        ASSERT_TRUE(now.count("\\\\fls0\\LATER.TXT")) << "a save reported done is lost";
        EXPECT_TRUE(now.at("\\\\fls0\\LATER.TXT").bytes == saved);
      }
      now.erase("\\\\fls0\\LATER.TXT");
      now.erase("\\\\fls0\\_WRITE_.MCS");
      EXPECT_TRUE(now == Without(before, "\\\\fls0\\_WRITE_.MCS") || now == after) << Show(now);
      if (done == 0) {
        EXPECT_TRUE(now == after) << "reported done, found " << Show(now);
      }
    }
  }
}

}  // namespace
}  // namespace storage_test
