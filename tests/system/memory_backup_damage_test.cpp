// A backup made by keys, holding an item of every kind a user makes, damaged
// item by item (folder, name, type byte, size field, data bytes near the
// start) and restored by the window's "Restore main memory" and by MEMORY's
// backup LOAD from the storage memory. Each damaged file is either refused
// with a box, main memory, the variables and SET UP byte for byte as they
// were, or restored: then every application opens on it and shows what it
// reads, and a new backup holds every item the file held.
//
// Each row runs in a child process of its own, forked from a test process
// that holds no calculator thread; a child starts a fresh calculator, puts
// the undamaged backup back and runs rows until one is restored (which
// changes memory) or it dies. A row that crashes the calculator is reported
// by name with the signal, and the rows after it still run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kernel/calc_ram.h"
#include "memory/mcs_api.h"
#include "memory/mcs_group.h"
#include "memory/mcs_store.h"
#include "storage/file.h"
#include "tests/support/every_item.h"
#include "tests/support/harness.h"
#include "ui/keycodes.h"
#include "ui/setup.h"

namespace {

std::string HostRoot() { return testing::TempDir() + "corvanta-damage-" + std::to_string(::getpid()); }

std::string Screen() { return "\n" + CalcScreenText(); }

using Road = BackupRoad;

const char *RoadName(Road road) { return road == Road::kWindow ? "window Restore" : "MEMORY LOAD"; }


// A fresh calculator holding the undamaged backup.
std::string StartWith(const std::vector<u8> &good_host) {
  HostFreeCalcRam();
  CalcStart();
  if (!CalcBootToMenu()) return "no boot";
  const Restored r = RestoreBackupBy(Road::kWindow, good_host);
  if (!r.problem.empty() || !r.complete) return "the undamaged backup was not restored: " + r.problem + r.box;
  return CalcBackToMainMenu() ? "" : "no main menu" + Screen();
}

// ---- the damages -----------------------------------------------------------------------

enum class Op { kXor, kFolderLast, kFolderAppend, kFolderWhole, kNameLast, kNameAppend, kType, kGrow, kShrink };

struct Damage {
  Op op;
  u32 at = 0;  // data byte (kXor)
  u8 value = 0;
};

std::string DamageName(const Damage &d) {
  char text[64];
  switch (d.op) {
    case Op::kXor: std::snprintf(text, sizeof text, "data byte %u ^ 0x55", d.at); break;
    case Op::kFolderLast: std::snprintf(text, sizeof text, "folder's last byte 0x%02X", d.value); break;
    case Op::kFolderAppend: std::snprintf(text, sizeof text, "folder + byte 0x%02X", d.value); break;
    case Op::kFolderWhole: std::snprintf(text, sizeof text, "folder zzzzzzzz"); break;
    case Op::kNameLast: std::snprintf(text, sizeof text, "name's last byte 0x%02X", d.value); break;
    case Op::kNameAppend: std::snprintf(text, sizeof text, "name + byte 0x%02X", d.value); break;
    case Op::kType: std::snprintf(text, sizeof text, "type byte 0x%02X", d.value); break;
    case Op::kGrow: std::snprintf(text, sizeof text, "size + 4 (zeros added)"); break;
    case Op::kShrink: std::snprintf(text, sizeof text, "size - 4 (last 4 bytes cut)"); break;
  }
  return text;
}

void PutSize(std::vector<u8> &f, u32 at, u32 size, bool host) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<u8>(host ? size >> (24 - 8 * i) : size >> (8 * i));
}

// Lays `value` over the last byte of an 8-byte name field, or after the last
// when `append` and the field has room.
void LastByte(u8 *field, u8 value, bool append) {
  size_t n = 0;
  while (n < 8 && field[n]) ++n;
  field[append && n < 8 ? n : n - 1] = value;
}

// The file with `d` done to `item`; empty when the damage does not apply.
std::vector<u8> Damaged(const std::vector<u8> &good, const BackupItem &item, const Damage &d, bool host) {
  std::vector<u8> f = good;
  u8 *h = &f[item.header];
  switch (d.op) {
    case Op::kXor:
      if (d.at >= item.size) return {};
      f[item.data + d.at] ^= 0x55;
      break;
    case Op::kFolderLast: LastByte(h, d.value, false); break;
    case Op::kFolderAppend: LastByte(h, d.value, true); break;
    case Op::kFolderWhole: std::memcpy(h, "zzzzzzzz", 8); break;
    case Op::kNameLast: LastByte(h + 8, d.value, false); break;
    case Op::kNameAppend: LastByte(h + 8, d.value, true); break;
    case Op::kType: h[16] = d.value; break;
    case Op::kGrow:
      PutSize(f, item.header + 17, item.size + 4, host);
      f.insert(f.begin() + item.data + item.size, 4, 0);
      break;
    case Op::kShrink:
      if (item.size <= 4) return {};
      PutSize(f, item.header + 17, item.size - 4, host);
      f.erase(f.begin() + item.data + item.size - 4, f.begin() + item.data + item.size);
      break;
  }
  return f;
}

// Every item: data bytes near its start (headers of lists, matrices and
// records, the first values), the type byte, the size field with the data
// grown or cut to match, a damaged or unknown folder, a name ending in a
// lone lead byte and a name whose last character is 0 (memory 0, Y0, a
// $GLOBAL name no one reads).
std::vector<Damage> EveryItemDamages() {
  std::vector<Damage> all;
  for (u32 at : {0u, 2u, 3u, 5u, 8u, 11u, 15u, 20u}) all.push_back({Op::kXor, at, 0});
  all.push_back({Op::kType, 0, 0xFF});
  all.push_back({Op::kGrow});
  all.push_back({Op::kShrink});
  all.push_back({Op::kFolderLast, 0, 'x'});
  all.push_back({Op::kFolderAppend, 0, 0xE5});
  all.push_back({Op::kFolderWhole});
  all.push_back({Op::kNameAppend, 0, 0xE5});
  all.push_back({Op::kNameLast, 0, '0'});
  return all;
}

// The graph functions take every lone lead byte and DEL at the end of a name.
std::vector<Damage> NameDamages() {
  std::vector<Damage> all;
  for (u8 lead : {0xE6, 0xE7, 0xF7, 0xF9, 0x7F}) all.push_back({Op::kNameAppend, 0, lead});
  return all;
}

// ---- the kinds -------------------------------------------------------------------------

struct Kind {
  const char *label;
  std::vector<const char *> items;  // "folder/name" of the backup made by keys
  bool names;                       // the name damages too
};

const Kind kKinds[] = {
    {"Variables", {"$GLOBAL/ALPHAMEM"}, false},
    {"SetupAndSystem", {"$GLOBAL/SETUP", "$GLOBAL/SYSTEM", "@RUNMAT/REPLAY"}, false},
    {"List", {"main/1LIST1"}, false},
    {"Matrix", {"main/MAT_A", "main/MAT_ANS"}, false},
    {"Program", {"system/P"}, false},
    {"FunctionMemory", {"main/FMEM1"}, false},
    {"GraphFunctions", {"main/1", "main/2", "main/3"}, true},
    {"Picture", {"main/PICT1"}, false},
    {"GraphMemory", {"@GRAPH/GMEM1"}, false},
    {"ViewWindow", {"main/VWIN", "main/VWINR", "main/VMEM1"}, false},
    {"Sheet", {"@SSHEET/SHEET", "@SSHEET/@SG_CND", "@SSHEET/@SNAME"}, false},
    {"Dyna", {"@DYNA/D_MEM", "@DYNA/D_MEMG", "@DYNA/COND"}, false},
    {"Recur", {"main/AN", "main/RECURTBL", "@RECUR/RECRG"}, false},
    {"Conics", {"@CONICS/conicmem"}, false},
    {"Equation", {"main/SIMLCOEF", "main/SIMLRSLT"}, false},
    {"Table", {"main/GRAPHTBL", "@TABLE/RANGE"}, false},
    {"Stat", {"main/STATV1"}, false},
    {"Finance", {"@FINANCE/fina_mem"}, false},
};

struct Row {
  std::string name;
  Road road;
  std::vector<u8> file;
  std::vector<BackupItem> items;  // of the damaged file, when it holds them whole
  std::vector<BackupItem> good;   // of the undamaged file
  bool must_restore = false;      // an undamaged file
};

// What a row shows: "" when it passed. `restored` tells the caller that
// memory changed.
std::string RunRow(const Row &row, bool *restored) {
  const Restored r = RestoreBackupBy(row.road, row.file);
  if (!r.problem.empty()) return r.problem;
  if (!r.complete) {
    *restored = !r.same;
    std::string problems;
    if (row.must_restore) problems += "the undamaged file was refused" + Screen() + "\n";
    if (!CalcScreenHas("Press:[EXIT]")) problems += "refused with no box" + Screen() + "\n";
    if (!r.same) problems += "refused, but memory changed\n";
    if (!CalcBackToMainMenu()) problems += "no main menu after the box" + Screen();
    return problems;
  }
  *restored = true;
  if (!CalcBackToMainMenu()) return "no main menu after Complete!" + Screen();
  std::string problems = OpenEveryApplication();
  // A new backup holds every item the file held.
  if (!CalcBackToMainMenu()) return problems + "no main menu after the applications" + Screen();
  if (!CalcPost(-1, -1, kKeyBackupMain) || !CalcWaitIdle()) return problems + "the backup hung" + Screen();
  if (!CalcScreenHas("Complete!")) return problems + "the new backup failed" + Screen();
  CalcBackToMainMenu();
  return problems + BackupLacks(BackupItems(ReadHostBackup(), true), row.items, row.good);
}

// ---- rows in child processes -------------------------------------------------------------

// A record of the child: the row it starts (done 0) or ends (done 1) and
// what it found.
void Report(int fd, u32 index, u32 done, const std::string &text) {
  std::string rec(12, '\0');
  const u32 len = static_cast<u32>(text.size());
  std::memcpy(&rec[0], &index, 4);
  std::memcpy(&rec[4], &done, 4);
  std::memcpy(&rec[8], &len, 4);
  rec += text;
  for (size_t at = 0; at < rec.size();) {
    const ssize_t n = ::write(fd, rec.data() + at, rec.size() - at);
    if (n <= 0) _exit(3);
    at += static_cast<size_t>(n);
  }
}

// Runs rows from `first` in this (child) process until one changed memory;
// never returns.
[[noreturn]] void RunChild(int fd, const std::vector<Row> &rows, size_t first, const std::vector<u8> &good_host) {
  const std::string start = StartWith(good_host);
  if (!start.empty()) {
    Report(fd, static_cast<u32>(first), 0, "");
    Report(fd, static_cast<u32>(first), 1, "could not start: " + start);
    _exit(2);
  }
  // Each LOAD row writes its file to the storage memory, where a deleted
  // file's bytes stay until a format: every row starts from the storage
  // memory the child started with.
  const std::vector<u8> storage = CalcStorageBytes();
  for (size_t i = first; i < rows.size(); ++i) {
    Report(fd, static_cast<u32>(i), 0, "");
    if (testing::AssertionResult put = CalcPutStorageBytes(storage); !put) {
      Report(fd, static_cast<u32>(i), 1, put.message());
      break;
    }
    bool restored = false;
    const std::string problems = RunRow(rows[i], &restored);
    Report(fd, static_cast<u32>(i), 1, problems);
    if (restored) break;
  }
  CalcStop();
  std::fflush(nullptr);
  _exit(0);
}

struct Outcome {
  std::string name, problem;
};

// Runs every row, each child process taking rows until one changed memory
// or it died; a row that killed its child is reported with the signal.
std::vector<Outcome> RunRows(const std::vector<Row> &rows, const std::vector<u8> &good_host) {
  std::vector<Outcome> failed;
  size_t next = 0;
  while (next < rows.size()) {
    int fds[2];
    if (::pipe(fds) != 0) return {{"pipe", "no pipe"}};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      RunChild(fds[1], rows, next, good_host);
    }
    ::close(fds[1]);
    std::string bytes;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    size_t started = rows.size(), ended = rows.size();
    for (size_t at = 0; at + 12 <= bytes.size();) {
      u32 index, done, len;
      std::memcpy(&index, &bytes[at], 4);
      std::memcpy(&done, &bytes[at + 4], 4);
      std::memcpy(&len, &bytes[at + 8], 4);
      const std::string text = bytes.substr(at + 12, len);
      at += 12 + len;
      (done ? ended : started) = index;
      if (done && !text.empty()) failed.push_back({rows[index].name, text});
    }
    if (started == rows.size()) return failed.push_back({"child", "no row started"}), failed;
    if (ended != started) {
      std::string how = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                            : "exited with " + std::to_string(WEXITSTATUS(status));
      failed.push_back({rows[started].name, "the calculator died: " + how});
    }
    next = started + 1;
  }
  return failed;
}

// ---- the test ----------------------------------------------------------------------------

struct Good {
  std::vector<u8> host, storage;
};

// The backup made by keys, written by the window's backup and by MEMORY's
// SAVE to the storage memory; the calculator stopped afterwards.
Good MakeBackups() {
  Good good;
  HostFreeCalcRam();
  CalcStart();
  EXPECT_TRUE(CalcBootToMenu());
  EXPECT_TRUE(MakeEveryItemByKeys());
  EXPECT_TRUE(CalcPost(-1, -1, kKeyBackupMain));
  EXPECT_TRUE(CalcWaitIdle());
  EXPECT_TRUE(CalcScreenHas("Complete!")) << Screen();
  EXPECT_TRUE(CalcBackToMainMenu());
  good.host = ReadHostBackup();
  EXPECT_TRUE(CalcPress("D F4 F1"));
  EXPECT_TRUE(CalcPostCodes({'1'}));
  EXPECT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(CalcScreenHas("Complete!")) << Screen();
  good.storage = ReadStoredBackup();
  CalcStop();
  // The fuzz target's seeds are these two files (fuzz/corpus/backup_apps/).
  if (const char *dir = std::getenv("CORVANTA_WRITE_BACKUPS")) {
    std::ofstream(std::string(dir) + "/host.MCS", std::ios::binary)
        .write(reinterpret_cast<const char *>(good.host.data()), static_cast<std::streamsize>(good.host.size()));
    std::ofstream(std::string(dir) + "/storage.MCS", std::ios::binary)
        .write(reinterpret_cast<const char *>(good.storage.data()), static_cast<std::streamsize>(good.storage.size()));
  }
  return good;
}

void PrintTo(const Kind &kind, std::ostream *out) { *out << kind.label; }

class BackupDamage : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(HostRoot());
    BackupHostRoot(HostRoot());
  }
  void TearDown() override { std::filesystem::remove_all(HostRoot()); }
};

TEST_P(BackupDamage, IsRefusedWholeOrRestoredWhereEveryApplicationShowsIt) {
  const Kind &kind = GetParam();
  const Good good = MakeBackups();
  ASSERT_FALSE(HasFailure());
  std::vector<Row> rows;
  for (Road road : {Road::kWindow, Road::kMemoryLoad}) {
    const bool host = road == Road::kWindow;
    const std::vector<u8> &file = host ? good.host : good.storage;
    const std::vector<BackupItem> items = BackupItems(file, host);
    ASSERT_FALSE(items.empty()) << "the backup made by keys does not read back";
    for (const char *path : kind.items) {
      const BackupItem *item = nullptr;
      for (const BackupItem &it : items)
        if (BackupItemPath(it) == path) item = &it;
      ASSERT_NE(item, nullptr) << path << " is not in the backup made by keys";
      std::vector<Damage> damages = EveryItemDamages();
      if (kind.names)
        for (const Damage &d : NameDamages()) damages.push_back(d);
      for (const Damage &d : damages) {
        std::vector<u8> bad = Damaged(file, *item, d, host);
        if (bad.empty()) continue;
        Row row{std::string(RoadName(road)) + ": " + path + ", " + DamageName(d), road, bad, BackupItems(bad, host), items};
        rows.push_back(std::move(row));
      }
    }
  }
  for (const Outcome &o : RunRows(rows, good.host)) ADD_FAILURE() << o.name << ":\n" << o.problem;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BackupDamage, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind> &info) { return std::string(info.param.label); });

// The table above covers every item a backup made by keys holds, and every
// item of it is restored by both roads and backed up again whole.
TEST(BackupByKeys, EveryItemHasAKindAndComesBackWhole) {
  std::filesystem::remove_all(HostRoot());
  BackupHostRoot(HostRoot());
  const Good good = MakeBackups();
  ASSERT_FALSE(HasFailure());
  std::set<std::string> covered;
  for (const Kind &k : kKinds)
    for (const char *path : k.items) covered.insert(path);
  const std::vector<BackupItem> items = BackupItems(good.host, true);
  ASSERT_FALSE(items.empty());
  std::set<std::string> held;
  for (const BackupItem &it : items) {
    EXPECT_TRUE(covered.count(BackupItemPath(it))) << BackupItemPath(it) << " has no kind";
    held.insert(BackupItemPath(it));
  }
  for (const std::string &path : covered) EXPECT_TRUE(held.count(path)) << path << " was not made by the keys";
  std::vector<Row> rows;
  rows.push_back({"window Restore: undamaged", Road::kWindow, good.host, items, items, true});
  rows.push_back({"MEMORY LOAD: undamaged", Road::kMemoryLoad, good.storage, BackupItems(good.storage, false), BackupItems(good.storage, false), true});
  for (const Outcome &o : RunRows(rows, good.host)) ADD_FAILURE() << o.name << ":\n" << o.problem;
  std::filesystem::remove_all(HostRoot());
}

}  // namespace
