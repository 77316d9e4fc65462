// Every operation on the storage memory cut at each of its writes, with the
// write at the cut lost or torn at several lengths, then the start the
// program makes (mount steps, mount check), twice: each file the user had
// is there with its bytes, or the operation's new state stands whole; no
// name is listed twice, no two entries read one file's data, no temporary
// file of a save is left, and Bytes Free is that of one state or the other.
// The new state is the one the operation names, written apart: no other
// file changes. And writes that fail for good from some point of an
// operation on: every name listed in that run reads the old state or the
// new one (the new one when the operation was reported done), and a save
// reported done is there at the next start. And images an earlier build's
// cuts leave: two entries on one file, a fragment record cut before its
// length.
#include <fcntl.h>
#include <unistd.h>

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

class FlsCutTest : public MountedStorageTest {
 protected:
  // The storage a case of the tables below starts from, mounted.
  template <class Case>
  void StartFrom(const Case &c) {
    ASSERT_EQ(FileFormatStorage(W("fls0").data(), 1), 0);
    Remount();
    c.setup();
    Remount();
  }

  // The start the program makes: mounted, and formatted where it does not
  // mount, as the boot does, when the operation formats (a cut format may
  // leave no storage that mounts; any other operation must leave one).
  void Start(bool formats) {
    Remount();
    if (formats && FlsCheck() != 0) {
      ASSERT_EQ(FileFormatStorage(W("fls0").data(), 1), 0);
      Remount();
    }
  }
};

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
// twice is a failure. With `refused` given, a search or read the storage
// refuses sets it instead of failing.
Record List(bool *refused = nullptr) {
  Record out;
  auto refuse = [&](bool bad, const std::string &what) {
    if (!bad) return false;
    if (refused) *refused = true;
    else ADD_FAILURE() << what;
    return true;
  };
  std::vector<std::string> folders = {"\\\\fls0\\"};
  for (size_t d = 0; d < folders.size(); ++d) {
    i32 h = -1;
    u16 name[13];
    FileFindInfo info;
    std::vector<std::pair<std::string, FileFindInfo>> found;
    // "*" does not run over the dot: names with and without an extension.
    for (const char *pattern : {"*", "*.*"}) {
      i32 r = FileFindFirst(W(folders[d] + pattern).data(), &h, name, &info);
      for (; r == 0; r = FileFindNext(h, name, &info)) found.emplace_back(folders[d] + Text(name), info);
      refuse(r != FlsErrNotFound, folders[d] + pattern + " search refused");
      if (h >= 0) FileFindClose(h);
      h = -1;
    }
    for (const auto &[path, fi] : found) {
      Item it{fi.type, fi.attribute, {}};
      if (fi.type == 0) {
        folders.push_back(path + "\\");
      } else {
        const i32 f = FileOpen(W(path).data());
        if (refuse(f < 0, path + " does not open")) continue;
        it.bytes.resize(fi.size);
        if (fi.size) refuse(FileRead(f, it.bytes.data(), static_cast<i32>(fi.size), 0) != static_cast<i32>(fi.size), path + " reads short");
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

// Appends data to the file at path in `parts` writes, then commits them
// (FileCommit, when asked) and closes it, which commits them as well: 0
// when every call reported done.
i32 Append(const std::string &path, const std::vector<u8> &data, int parts, bool commit = false) {
  const i32 h = FileOpen(W(path).data());
  if (h < 0) return -1;
  i32 bad = 0;
  size_t at = 0;
  for (int k = 0; k < parts; ++k) {
    const size_t n = k + 1 == parts ? data.size() - at : data.size() / static_cast<size_t>(parts);
    if (FileWrite(h, data.data() + at, static_cast<i32>(n)) != static_cast<i32>(n)) bad = -1;
    at += n;
  }
  if (commit && FileCommit(h) < 0) bad = -1;
  return FileClose(h) < 0 ? -1 : bad;
}

// Makes a file by the calls a program uses: 0 when every call reported done.
i32 MakeFile(const std::string &path, const std::vector<u8> &data, int parts) {
  if (FileCreateEntry(W(path).data(), 1) < 0) return -1;
  return Append(path, data, parts);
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

// Folders and files the operations work on, with deleted ones among them:
// among them folders of 8 letters and files of the root whose names begin
// with those 8 letters, and one file whose name is a folder's 8 letters
// and more.
void Populate() {
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\DOCS").data(), 5), 0);
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\EMPTY").data(), 5), 0);
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\SCHOOLWK").data(), 5), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\PROG.TXT", Pattern(2000, 1), 1), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\DOCS\\B.MCS", Pattern(3000, 2), 2), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\BACKUP.MCS", Pattern(5000, 3), 2), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\GONE.TXT", Pattern(4000, 4), 1), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\HOMEWORK.TXT", Pattern(400, 5), 1), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\HOMEWORK.MCS", Pattern(300, 6), 1), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\SCHOOLWK.MCS", Pattern(500, 13), 1), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\SCHOOLWKPLAN", Pattern(200, 14), 1), 0);
  ASSERT_EQ(MakeFile("\\\\fls0\\SCHOOLWK\\SCHOOLWK.TXT", Pattern(100, 15), 1), 0);
  ASSERT_EQ(FileDelete(W("\\\\fls0\\GONE.TXT").data()), 0);
}

// The same with an empty file made for writing.
void PopulateForWriting() {
  Populate();
  ASSERT_EQ(FileCreateEntry(W("\\\\fls0\\BLANK.TXT").data(), 1), 0);
}

// Storage nearly full of deleted files: the next save needs a compaction.
void PopulateFull() {
  Populate();
  for (int i = 0; i < 4; ++i) ASSERT_EQ(MakeFile("\\\\fls0\\BIG" + std::to_string(i) + ".MCS", Pattern(55000, 10 + i), 1), 0);
  for (int i = 0; i < 4; i += 2) ASSERT_EQ(FileDelete(W("\\\\fls0\\BIG" + std::to_string(i) + ".MCS").data()), 0);
}

// What an operation does to the folders and files as listed, written apart
// from the storage code: the state it must leave.
using Change = std::function<void(Record &)>;
const std::string kRoot = "\\\\fls0\\";

// The folder or file `from` (and what a folder holds) under the name `to`.
Change Renamed(const std::string &from, const std::string &to) {
  return [=](Record &r) {
    Record out;
    for (const auto &[path, item] : r) {
      std::string p = path;
      if (p == kRoot + from) p = kRoot + to;
      else if (p.rfind(kRoot + from + "\\", 0) == 0) p = kRoot + to + p.substr(kRoot.size() + from.size());
      out.emplace(p, item);
    }
    r = out;
  };
}
Change Attribute(const std::string &path, u32 value) {
  return [=](Record &r) { r.at(kRoot + path).attribute = value; };
}
Change Erased(const std::string &path) {
  return [=](Record &r) { r.erase(kRoot + path); };
}
// A new file (attribute set, as every file is made) or folder (type 0).
Change Put(const std::string &path, u32 type, const std::vector<u8> &bytes) {
  return [=](Record &r) { r[kRoot + path] = Item{type, 1, bytes}; };
}
// The file src under the name dst (a .MCS file), in place of a file there.
Change Replaced(const std::string &src, const std::string &dst) {
  return [=](Record &r) {
    Item it = r.at(kRoot + src);
    it.type = 3;
    r.erase(kRoot + src);
    r[kRoot + dst] = it;
  };
}
// The file src copied under the name dst, src kept.
Change Copied(const std::string &src, const std::string &dst) {
  return [=](Record &r) { r[kRoot + dst] = r.at(kRoot + src); };
}
// The bytes of the file at path with more appended.
Change Appended(const std::string &path, const std::vector<u8> &more) {
  return [=](Record &r) {
    auto &bytes = r.at(kRoot + path).bytes;
    bytes.insert(bytes.end(), more.begin(), more.end());
  };
}
const Change kUnchanged = [](Record &) {};
const Change kEmptied = [](Record &r) { r.clear(); };

Record Changed(Record r, const Change &change) {
  change(r);
  return r;
}

struct Operation {
  const char *name;
  void (*setup)();
  std::function<i32()> run;
  // A temporary file of the operation: never listed after a start, nor in
  // a run whose writes failed.
  std::string temp;
  Change expect;
  // The operation formats the storage: a cut may leave it unformatted, and
  // the start formats what does not mount, as the boot does.
  bool formats = false;
};

i32 Rename(const std::string &from, const std::string &to) { return FileRename(W(kRoot + from).data(), W(kRoot + to).data()); }
i32 SetAttribute(const std::string &path) { return FileSetAttribute(W(kRoot + path).data(), 0); }

// Optimization, which changes no file.
Operation Optimization() {
  return {"optimization", PopulateFull, [] { return FileOptimizeStorage(W("fls0").data()); }, "", kUnchanged};
}

const std::vector<Operation> &Operations() {
  static const std::vector<Operation> ops = {
      {"rename", Populate, [] { return Rename("PROG.TXT", "PROG2.TXT"); }, "", Renamed("PROG.TXT", "PROG2.TXT")},
      {"rename a file in a folder", Populate, [] { return Rename("DOCS\\B.MCS", "DOCS\\C.MCS"); }, "",
       Renamed("DOCS\\B.MCS", "DOCS\\C.MCS")},
      {"rename a folder", Populate, [] { return Rename("DOCS", "PAPERS"); }, "", Renamed("DOCS", "PAPERS")},
      {"rename a folder to the first 8 letters of files", Populate, [] { return Rename("DOCS", "HOMEWORK"); }, "",
       Renamed("DOCS", "HOMEWORK")},
      {"rename a file to a name that begins with a folder's", Populate, [] { return Rename("PROG.TXT", "SCHOOLWK.TXT"); },
       "", Renamed("PROG.TXT", "SCHOOLWK.TXT")},
      {"attribute", Populate, [] { return SetAttribute("PROG.TXT"); }, "", Attribute("PROG.TXT", 0)},
      {"attribute of a folder whose letters begin files", Populate, [] { return SetAttribute("SCHOOLWK"); }, "",
       Attribute("SCHOOLWK", 0)},
      {"attribute of a file that begins with a folder's name", Populate, [] { return SetAttribute("SCHOOLWK.MCS"); }, "",
       Attribute("SCHOOLWK.MCS", 0)},
      {"delete", Populate, [] { return FileDelete(W("\\\\fls0\\PROG.TXT").data()); }, "", Erased("PROG.TXT")},
      {"folder create", Populate, [] { return FileCreateEntry(W("\\\\fls0\\NEWDIR").data(), 5); }, "", Put("NEWDIR", 0, {})},
      {"folder delete", Populate, [] { return FileDelete(W("\\\\fls0\\EMPTY").data()); }, "", Erased("EMPTY")},
      {"create", Populate, [] { return FileCreateEntry(W("\\\\fls0\\BIG.MCS").data(), 1); }, "", Put("BIG.MCS", 3, {})},
      {"replace", Populate, [] { return FileReplace(W("\\\\fls0\\PROG.TXT").data(), W("\\\\fls0\\BACKUP.MCS").data()); },
       "", Replaced("PROG.TXT", "BACKUP.MCS")},
      {"save over a file", Populate,
       [] { return SaveOver(kRoot + kFileSaveTempMcs, "\\\\fls0\\BACKUP.MCS", Pattern(6000, 7)); }, kRoot + kFileSaveTempMcs,
       Put("BACKUP.MCS", 3, Pattern(6000, 7))},
      {"save over a file in a folder", Populate,
       [] { return SaveOver(kRoot + "DOCS\\" + kFileSaveTempEac, "\\\\fls0\\DOCS\\B.MCS", Pattern(2500, 8)); },
       kRoot + "DOCS\\" + kFileSaveTempEac, Put("DOCS\\B.MCS", 3, Pattern(2500, 8))},
      {"save over a file through a temporary of its extension", Populate,
       [] { return SaveOver(kRoot + kFileSaveTempStem + ".TXT", "\\\\fls0\\PROG.TXT", Pattern(1800, 16)); }, kRoot + kFileSaveTempStem + ".TXT",
       Put("PROG.TXT", 1, Pattern(1800, 16))},
      {"first save on an empty storage", [] {},
       [] { return SaveOver(kRoot + kFileSaveTempMcs, "\\\\fls0\\FIRST.MCS", Pattern(3000, 12)); }, kRoot + kFileSaveTempMcs,
       Put("FIRST.MCS", 3, Pattern(3000, 12))},
      {"save a new file", Populate,
       [] { return SaveOver(kRoot + kFileSaveTempMcs, "\\\\fls0\\NEW.MCS", Pattern(1500, 9)); }, kRoot + kFileSaveTempMcs,
       Put("NEW.MCS", 3, Pattern(1500, 9))},
      {"save that compacts", PopulateFull,
       [] { return SaveOver(kRoot + kFileSaveTempMcs, "\\\\fls0\\BACKUP.MCS", Pattern(90000, 11)); },
       kRoot + kFileSaveTempMcs, Put("BACKUP.MCS", 3, Pattern(90000, 11))},
      {"browser copy into a folder", Populate,
       [] { return BrowseCopyFile(W("\\\\fls0\\DOCS\\").data(), W("\\\\fls0\\PROG.TXT").data()); },
       kRoot + "DOCS\\" + kFileSaveTempStem + ".TXT", Copied("PROG.TXT", "DOCS\\PROG.TXT")},
      {"append to a file, over more than a sector", Populate,
       [] { return Append(kRoot + "BACKUP.MCS", Pattern(70000, 17), 1); }, "", Appended("BACKUP.MCS", Pattern(70000, 17))},
      {"write an empty file", PopulateForWriting, [] { return Append(kRoot + "BLANK.TXT", Pattern(700, 18), 1); }, "",
       Appended("BLANK.TXT", Pattern(700, 18))},
      {"append and commit before the close", Populate,
       [] { return Append(kRoot + "DOCS\\B.MCS", Pattern(1200, 19), 1, true); }, "",
       Appended("DOCS\\B.MCS", Pattern(1200, 19))},
      {"format", Populate, [] { return FileFormatStorage(W("fls0").data(), 1); }, "", kEmptied, true},
      {"format without erasing the counters", Populate, [] { return FileResetStorage(W("fls0").data()); }, "", kEmptied,
       true},
      {"browser copy that compacts", PopulateFull,
       [] { return BrowseCopyFile(W("\\\\fls0\\DOCS\\").data(), W("\\\\fls0\\BIG1.MCS").data()); },
       kRoot + "DOCS\\" + kFileSaveTempMcs, Copied("BIG1.MCS", "DOCS\\BIG1.MCS")},
  };
  return ops;
}

std::string Show(const Record &r) {
  std::string s;
  for (const auto &[path, it] : r) s += path + "(" + std::to_string(it.bytes.size()) + (it.attribute ? "" : " a") + ") ";
  return s;
}

TEST_F(FlsCutTest, EveryOperationCutAtAnyWriteLeavesTheOldStateOrTheNewOneWhole) {
  for (const auto &op : Operations()) {
    SCOPED_TRACE(op.name);
    StartFrom(op);
    const auto image = Image();
    const Record before = List();
    const u32 free_before = Free();
    const int w0 = g_writes;
    ASSERT_EQ(op.run(), 0);
    const int writes = g_writes - w0;
    Remount();
    const Record after = List();
    const u32 free_after = Free();
    ASSERT_GE(writes, 1);
    if (after != Changed(before, op.expect)) {
      ADD_FAILURE() << "done, it leaves " << Show(after) << "\nnot " << Show(Changed(before, op.expect));
      continue;
    }
    for (int k = 0; k < writes; ++k) {
      for (int tear = 0; tear <= kCutTears; ++tear) {
        SCOPED_TRACE(testing::Message() << "cut at write " << k << " of " << writes << ", tear " << tear);
        PutImage(image);
        Remount();
        g_cut_at = g_writes + k;
        g_cut_tear = tear;
        op.run();
        g_cut_at = -1;
        g_cut_tear = 0;
        for (int start = 0; start < 2; ++start) {
          Start(op.formats);
          ASSERT_EQ(FlsCheck(), 0);
          const Record now = List();
          const bool old_state = now == before;
          EXPECT_TRUE(old_state || now == after) << "before: " << Show(before) << "\nafter: " << Show(after)
                                                 << "\nnow: " << Show(now);
          EXPECT_EQ(SharedData(), "");
          EXPECT_EQ(Free(), old_state ? free_before : free_after);
        }
      }
    }
  }
}

// The storage area as the medium holds it (whatever reads see in the run).
std::vector<u8> MediumBytes(const std::string &image) {
  std::vector<u8> bytes(kFlsCapacity);
  const int fd = ::open(image.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::pread(fd, bytes.data(), kFlsCapacity, kFlsImageBase), static_cast<ssize_t>(kFlsCapacity));
  ::close(fd);
  return bytes;
}

// Each listed file's information agrees with what it reads.
std::string InfoDiffers(const Record &r) {
  std::string out;
  for (const auto &[path, item] : r) {
    FileFindInfo info;
    if (FileGetInfo(W(path).data(), &info) != 0) out += path + " has no information; ";
    else if (info.type != item.type || info.size != item.bytes.size()) out += path + " information differs; ";
  }
  return out;
}

// Writes that fail for good from the k-th write of an operation on: that
// run lists, opens and reads every name as the next start finds it, with
// the same Bytes Free and no temporary, and never refuses the read; that is
// the old state or the new one (the new one when the operation was reported
// done); every file reads its own bytes, never other bytes; a save made
// after it in the same run is found at the next start when it was reported
// done; the next start finds each file as before or as the operation
// finishes it.
TEST_F(FlsCutTest, WritesFailingForGoodNeverShowOtherBytesNorLoseASaveReportedDone) {
  std::vector<Operation> cases = Operations();
  cases.push_back(Optimization());
  const auto saved = Pattern(3000, 21);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    StartFrom(c);
    const auto image = Image();
    const Record before = List();
    const int w0 = g_writes;
    ASSERT_EQ(c.run(), 0);
    const int writes = g_writes - w0;
    Remount();
    const Record after = List();
    if (after != Changed(before, c.expect)) {
      ADD_FAILURE() << "done, it leaves " << Show(after) << "\nnot " << Show(Changed(before, c.expect));
      continue;
    }
    for (int k = 0; k < writes; ++k) {
      SCOPED_TRACE(testing::Message() << "writes fail from " << k << " of " << writes);
      PutImage(image);
      Remount();
      g_fail_from = g_writes + k;
      const i32 done = c.run();
      const auto medium = MediumBytes(image_);
      // Bytes Free asked first, then every name as the browser lists it,
      // in the same run.
      const u32 seen_free = Free();
      bool refused = false;
      const Record seen = List(&refused);
      EXPECT_FALSE(refused) << "a read refused in the run";
      EXPECT_EQ(InfoDiffers(seen), "");
      EXPECT_FALSE(!c.temp.empty() && seen.count(c.temp)) << "the temporary is listed";
      if (done == 0) {
        EXPECT_TRUE(seen == after) << "reported done, listed " << Show(seen);
      } else {
        EXPECT_TRUE(seen == before || seen == after) << "listed " << Show(seen);
      }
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
      Start(c.formats);
      ASSERT_EQ(FlsCheck(), 0);
      Record now = List();
      if (reported) {
        ASSERT_TRUE(now.count("\\\\fls0\\LATER.TXT")) << "a save reported done is lost";
        EXPECT_TRUE(now.at("\\\\fls0\\LATER.TXT").bytes == saved);
      }
      now.erase("\\\\fls0\\LATER.TXT");
      EXPECT_TRUE(now == before || now == after) << Show(now);
      if (done == 0) {
        EXPECT_TRUE(now == after) << "reported done, found " << Show(now);
      }
      // The run saw what the next start finds.
      PutImage(medium);
      Remount();
      const Record started = List();
      EXPECT_TRUE(seen == started) << "the run listed " << Show(seen) << "\nthe start finds " << Show(started);
      EXPECT_EQ(seen_free, Free()) << "Bytes Free of the run and of the next start";
    }
  }
}

// Writes that fail for good from the k-th write of a compaction or a save,
// and come back after it: a file open before reads on where it was, through
// the run's reads that see the next start's storage; the first write after
// does the start's work on the medium, and the run then lists what it
// listed with the new file beside it, as the next start does.
TEST_F(FlsCutTest, AFileOpenAcrossFailedWritesReadsOnAndWritesThatComeBackFinishTheWork) {
  std::vector<Operation> cases;
  for (const auto &op : Operations())
    for (const char *name : {"save over a file", "save that compacts", "browser copy that compacts"})
      if (!std::strcmp(op.name, name)) cases.push_back(op);
  cases.push_back(Optimization());
  const auto homework = Pattern(400, 5), later = Pattern(3000, 22);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    StartFrom(c);
    const auto image = Image();
    const int w0 = g_writes;
    ASSERT_EQ(c.run(), 0);
    const int writes = g_writes - w0;
    for (int k = 0; k < writes; ++k) {
      SCOPED_TRACE(testing::Message() << "writes fail from " << k << " of " << writes);
      PutImage(image);
      Remount();
      const i32 h = FileOpen(W("\\\\fls0\\HOMEWORK.TXT").data());
      ASSERT_GE(h, 0);
      std::vector<u8> got(200);
      ASSERT_EQ(FileRead(h, got.data(), 100, 0), 100);
      g_fail_from = g_writes + k;
      c.run();
      ASSERT_EQ(FileRead(h, got.data() + 100, 100, -1), 100);
      EXPECT_TRUE(std::equal(got.begin(), got.end(), homework.begin())) << "the open file reads other bytes";
      EXPECT_EQ(FileClose(h), 0);
      const Record seen = List();
      g_fail_from = -1;
      EXPECT_EQ(MakeFile("\\\\fls0\\LATER.TXT", later, 1), 0);
      const Record run = List();
      EXPECT_TRUE(run == Changed(seen, Put("LATER.TXT", 1, later))) << "listed " << Show(seen) << "\nthen " << Show(run);
      const u32 free = Free();
      Remount();
      EXPECT_TRUE(List() == run) << "the start finds " << Show(List());
      EXPECT_EQ(Free(), free);
    }
  }
}

// Writes a live folder or file entry as an earlier build's rename did before
// it deleted the old one: the kind word (kind, id, attribute) and folder of
// the entry at `from`, under `name`.
void WriteEntryLike(const std::string &from, const std::string &name) {
  FlsPath at;
  ASSERT_EQ(FlsResolvePath(W(kRoot + from).data(), &at), 1);
  const u8 *e = FlsEntryBytes(at.entry);
  const u32 word = byteorder::Get32Be(e), parent = byteorder::Get32Be(e + kFlsFieldParent);
  const i32 n = FlsNextFreeEntry();
  ASSERT_GE(n, 0);
  u16 name12[12];
  for (size_t i = 0; i < 12; ++i) name12[i] = i < name.size() ? static_cast<u8>(name[i]) : 0xFFFF;
  ASSERT_EQ(FlsWriteNamedEntry(static_cast<u32>(n), word, parent, name12), 0);
}

// Images an earlier build's cuts left: two live entries of one folder or
// file, both reading its files or data. The start keeps the entry written
// last (a save's temporary name never): the state of the operation done,
// with its room; the name dropped is gone, and deleting it deletes nothing.
TEST_F(FlsCutTest, TwoEntriesOfOneFileLeftByAnEarlierBuildKeepOneOwner) {
  struct Case {
    const char *name;
    std::function<void()> damage;      // the image as the cut left it
    std::function<i32()> done;         // the operation done whole, for its room
    Change expect;
    std::vector<std::string> dropped;
  };
  const auto data = Pattern(961, 31);
  const Case cases[] = {
      {"a save over a file",
       [&] {
         ASSERT_EQ(MakeFile(kRoot + "_WRITE_.MCS", data, 1), 0);
         ASSERT_EQ(FileDelete(W(kRoot + "BACKUP.MCS").data()), 0);
         WriteEntryLike("_WRITE_.MCS", "BACKUP.MCS");
       },
       [&] { return SaveOver(kRoot + "_WRITE_.MCS", kRoot + "BACKUP.MCS", data); }, Put("BACKUP.MCS", 3, data),
       {"_WRITE_.MCS"}},
      {"a save over a file in a folder",
       [&] {
         ASSERT_EQ(MakeFile(kRoot + "DOCS\\_EACTWR_.EAC", data, 1), 0);
         ASSERT_EQ(FileDelete(W(kRoot + "DOCS\\B.MCS").data()), 0);
         WriteEntryLike("DOCS\\_EACTWR_.EAC", "B.MCS");
       },
       [&] { return SaveOver(kRoot + "DOCS\\_EACTWR_.EAC", kRoot + "DOCS\\B.MCS", data); }, Put("DOCS\\B.MCS", 3, data),
       {"DOCS\\_EACTWR_.EAC"}},
      {"a rename", [] { WriteEntryLike("PROG.TXT", "PROG2.TXT"); }, [] { return Rename("PROG.TXT", "PROG2.TXT"); },
       Renamed("PROG.TXT", "PROG2.TXT"), {"PROG.TXT"}},
      {"a folder's rename", [] { WriteEntryLike("DOCS", "PAPERS"); }, [] { return Rename("DOCS", "PAPERS"); },
       Renamed("DOCS", "PAPERS"), {"DOCS"}},
      {"a temporary name written after the user's", [] { WriteEntryLike("BACKUP.MCS", "_WRITE_.MCS"); },
       [] { return 0; }, kUnchanged, {"_WRITE_.MCS"}},
      {"today's temporary name written after the user's",
       [] { WriteEntryLike("BACKUP.MCS", kFileSaveTempMcs); }, [] { return 0; }, kUnchanged, {kFileSaveTempMcs}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(FileFormatStorage(W("fls0").data(), 1), 0);
    Remount();
    Populate();
    Remount();
    const auto image = Image();
    const Record expected = Changed(List(), c.expect);
    ASSERT_EQ(c.done(), 0);
    Remount();
    ASSERT_TRUE(List() == expected) << Show(List());
    const u32 free_done = Free();
    PutImage(image);
    Remount();
    c.damage();
    for (int start = 0; start < 2; ++start) {
      Remount();
      ASSERT_EQ(FlsCheck(), 0);
      EXPECT_EQ(SharedData(), "");
      EXPECT_TRUE(List() == expected) << "expected " << Show(expected) << "\nfound " << Show(List());
      EXPECT_EQ(Free(), free_done);
    }
    for (const auto &name : c.dropped) EXPECT_LT(FileDelete(W(kRoot + name).data()), 0) << name;
    Remount();
    EXPECT_TRUE(List() == expected) << Show(List());
  }
}

// A file's room reserved and cut at each write, the write torn at every
// length: a fragment record cut after its offset, before its length, is no
// fragment; no file lists more bytes than were asked for, and the room of
// what was not written comes back.
TEST_F(FlsCutTest, AFragmentRecordCutBeforeItsLengthIsNoFragment) {
  struct Case {
    const char *name;
    std::function<void()> setup;
    i32 size;
  };
  const Case cases[] = {
      // The first fragment takes the last 4,368 bytes of a data sector, the
      // second begins a new one.
      {"behind a nearly full sector", [] { ASSERT_EQ(MakeFile(kRoot + "A.TXT", Pattern(65536 - 4368, 41), 1), 0); }, 20000},
      {"over more than a sector", [] {}, 70000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    StartFrom(c);
    const auto image = Image();
    const Record before = List();
    const u32 free_before = Free();
    const auto path = W(kRoot + "DOC.EAC");
    const int w0 = g_writes;
    ASSERT_EQ(FileCreate(path.data(), c.size), c.size);
    const int writes = g_writes - w0;
    for (int k = 0; k < writes; ++k) {
      for (int tear = 0; tear <= kCutTears; ++tear) {
        SCOPED_TRACE(testing::Message() << "cut at write " << k << " of " << writes << ", tear " << tear);
        PutImage(image);
        Remount();
        g_cut_at = g_writes + k;
        g_cut_tear = tear;
        FileCreate(path.data(), c.size);
        g_cut_at = -1;
        g_cut_tear = 0;
        for (int start = 0; start < 2; ++start) {
          Remount();
          ASSERT_EQ(FlsCheck(), 0);
          Record now = List();
          const u32 size = now.count(kRoot + "DOC.EAC") ? static_cast<u32>(now.at(kRoot + "DOC.EAC").bytes.size()) : 0;
          EXPECT_LE(size, static_cast<u32>(c.size));
          EXPECT_EQ(Free(), free_before - size);
          now.erase(kRoot + "DOC.EAC");
          EXPECT_TRUE(now == before) << Show(now);
        }
      }
    }
  }
}

// Whole-sector fragments stay at the start once sealed: one reserved (its
// data not yet written) and one written whole; a whole-sector write cut at
// its seal, its data all written, leaves its file as it was.
TEST_F(FlsCutTest, WholeSectorFragmentsStayAtTheStartOnceSealed) {
  const auto data = Pattern(65536, 43);
  ASSERT_EQ(FileCreate(W(kRoot + "E.TXT").data(), 65536), 65536);
  ASSERT_EQ(MakeFile(kRoot + "F.TXT", data, 1), 0);
  ASSERT_EQ(FileCreateEntry(W(kRoot + "G.TXT").data(), 1), 0);
  Remount();
  const auto image = Image();
  const int w0 = g_writes;
  ASSERT_EQ(Append(kRoot + "G.TXT", data, 1), 0);
  const int writes = g_writes - w0;
  PutImage(image);
  Remount();
  // The seal is the last write of the append: the close finds nothing left
  // to commit.
  g_cut_at = g_writes + writes - 1;
  Append(kRoot + "G.TXT", data, 1);
  g_cut_at = -1;
  Remount();
  const Record now = List();
  ASSERT_TRUE(now.count(kRoot + "E.TXT") && now.count(kRoot + "F.TXT") && now.count(kRoot + "G.TXT")) << Show(now);
  EXPECT_EQ(now.at(kRoot + "E.TXT").bytes, std::vector<u8>(65536, 0xFF));
  EXPECT_TRUE(now.at(kRoot + "F.TXT").bytes == data);
  EXPECT_TRUE(now.at(kRoot + "G.TXT").bytes.empty());
}

}  // namespace
}  // namespace storage_test
