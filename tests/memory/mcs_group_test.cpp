// Group files and backups: writing to storage and host files, reading them
// back, the checks a restore makes first, and the writers' care for old files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kernel/boot.h"
#include "kernel/calc_ram.h"
#include "graph/memory/gmem_graphmem.h"
#include "graph/memory/gmem_vwin.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "memory/mcs_group.h"
#include "memory/mcs_group_internal.h"
#include "memory/mcs_kinds.h"
#include "memory/mcs_store.h"
#include "number/numparse.h"
#include "tests/storage/storage_fixture.h"
#include "ui/setup.h"
#include "ui/sysvar.h"

namespace {

using storage_test::W;

Value Real(i32 n) {
  Value v{};
  NumFromInt32(n, &v.re);
  return v;
}

Value Complex(i32 re, i32 im) {
  Value v{};
  NumFromInt32(re, &v.re);
  NumFromInt32(im, &v.im);
  v.re.b[0] |= 0x80;
  return v;
}

// Every item of main memory: (folder, name) -> type and data.
using ItemMap = std::map<std::pair<std::string, std::string>, std::pair<u8, std::vector<u8>>>;

ItemMap AllItems() {
  ItemMap out;
  for (u32 i = 1; i <= kMcsFolderCount; ++i) {
    McsFolderRecord *f = nullptr;
    if (McsFolderByIndex(i, &f) != 0 || !f || !f->name[0]) continue;
    const std::string folder(f->name, strnlen(f->name, 8));
    const McsItemRecord *items = McsFolderItems(f);
    for (u16 k = 0; k < f->count; ++k) {
      const std::string name(items[k].name, strnlen(items[k].name, 8));
      u8 *data = nullptr;
      u32 size = 0;
      u8 type = 0;
      McsFindItem(folder.c_str(), name.c_str(), &type, nullptr, &data, &size);
      out[{folder, name}] = {type, std::vector<u8>(data, data + size)};
    }
  }
  return out;
}

std::vector<u8> Vars() {
  u32 size = 0;
  Value *slots = nullptr;
  McsVariablePtr('A', &size, &slots);
  const u8 *p = reinterpret_cast<const u8 *>(slots);
  return std::vector<u8>(p, p + kMcsAlphaMemSize);
}

std::vector<u8> SetupBytes() { return std::vector<u8>(SetupItemAddress(0), SetupItemAddress(0) + kMcsSetupSize); }

// What a restore must give back whole.
struct MemoryState {
  ItemMap items;
  std::vector<u8> vars, setup;
  bool operator==(const MemoryState &) const = default;
};
MemoryState State() { return {AllItems(), Vars(), SetupBytes()}; }

void MakeProgram(const char *name, const char *password, const char *text) {
  std::vector<u8> item(10 + std::strlen(text) + 1, 0);
  std::memcpy(item.data(), password, std::strlen(password));
  std::memcpy(item.data() + 10, text, std::strlen(text));
  item.resize((item.size() + 3) & ~size_t{3}, 0);
  ASSERT_EQ(McsCreateItem("system", name, 0xC7, static_cast<u32>(item.size()), item.data()), 0u);
}

class GroupFileTest : public storage_test::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    MountFresh();
    ASSERT_EQ(HostAllocCalcRam(), 1u);
    ASSERT_EQ(McsClearAll(), 0u);
    SetupResetAll();
    SysClearVariables();
  }

  // Programs, lists in two list files, matrices, variables and a changed
  // SET UP.
  void Fill() {
    MakeProgram("ALPHA", "", "1+2");
    MakeProgram("SECRET", "KEY", "A*B");
    for (i32 i = 1; i <= 3; ++i) ASSERT_EQ(ItemListSet(1, 1, 0, &(tmp_ = Real(i))), 0u);
    ASSERT_EQ(ItemListSetSubName(1, 1, "SUB"), 0u);
    ASSERT_EQ(ItemListSet(2, 3, 0, &(tmp_ = Complex(1, 2))), 0u);
    ASSERT_EQ(ItemListSet(2, 3, 0, &(tmp_ = Real(7))), 0u);
    ASSERT_EQ(ItemMatCreate(1, 2, 2), 0u);
    ASSERT_EQ(ItemMatSet(1, 2, 2, &(tmp_ = Real(9))), 0u);
    ASSERT_EQ(ItemMatCreate(2, 1, 3), 0u);
    ASSERT_EQ(ItemMatSet(2, 1, 1, &(tmp_ = Complex(0, 5))), 0u);
    for (u8 c = 'A'; c <= 'Z'; ++c) SysStoreVariable(c, &(tmp_ = Real(c)));
    SysStoreVariable(kTokTheta, &(tmp_ = Real(-4)));
    SysStoreVariable(kTokVarR, &(tmp_ = Real(12)));
    SysStoreVariable(kTokAns, &(tmp_ = Complex(3, -3)));
    SetupSetItem(kSetupAngle, 1);
    SetupSetItem(kSetupListFile, 2);
  }

  std::vector<u8> StorageFile(const char *path) {
    const i32 h = FileOpen(W(path).data());
    if (h < 0) return {};
    const i32 n = FileGetSize(h);
    std::vector<u8> b(static_cast<size_t>(n));
    EXPECT_EQ(FileRead(h, b.data(), n, 0), n);
    FileClose(h);
    return b;
  }

  std::vector<u8> HostFile(const char *rel) {
    std::ifstream in(dir_ + "/host/C/" + rel, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
  }

  void WriteHostFile(const char *rel, const std::vector<u8> &b) {
    std::filesystem::create_directories(dir_ + "/host/C");
    std::ofstream out(dir_ + "/host/C/" + rel, std::ios::binary);
    out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
  }

  // A backup saved over an existing one: the old file, the storage image
  // holding it (put back before each cut), the new file (Q stored as q
  // between the two saves) and the number of the new save's writes.
  struct BackupOverBackup {
    std::vector<u8> old, image, fresh;
    int writes = 0;
  };
  void SaveBackupOverBackup(i32 q, BackupOverBackup *out) {
    Fill();
    const auto path = W("\\\\fls0\\BACKUP.MCS");
    ASSERT_EQ(McsSaveBackup(path.data()), 0);
    out->old = StorageFile("\\\\fls0\\BACKUP.MCS");
    out->image = storage_test::Image();
    SysStoreVariable('Q', &(tmp_ = Real(q)));
    const int w0 = storage_test::g_writes;
    ASSERT_EQ(McsSaveBackup(path.data(), 1), 0);
    out->writes = storage_test::g_writes - w0;
    out->fresh = StorageFile("\\\\fls0\\BACKUP.MCS");
    ASSERT_NE(out->fresh, out->old);
  }
  Value tmp_{};
};

TEST_F(GroupFileTest, BackupRoundTripsThroughStorageAndHostFiles) {
  Fill();
  const MemoryState before = State();
  for (const char *path : {"\\\\fls0\\BACKUP.MCS", "C:\\BACKUP.MCS"}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(McsSaveBackup(W(path).data()), 0);
    // Writing a host file leaves the live data as it was.
    EXPECT_EQ(State(), before);
    SysResetMainMemory();
    EXPECT_NE(State(), before);
    ASSERT_EQ(McsRestoreBackup(W(path).data()), 0);
    EXPECT_EQ(State(), before);
    u8 folder = 0;
    EXPECT_EQ(McsCheckArea(&folder), 0u);
  }
}

TEST_F(GroupFileTest, SingleGroupsRoundTrip) {
  Fill();
  const MemoryState before = State();
  struct Group {
    const char *group, *member, *file;
    std::pair<std::string, std::string> item;  // the store item it carries, if any
  };
  const Group kGroups[] = {
      {"PROGRAM", "SECRET", "SECRET.MCS", {"system", "SECRET"}},
      {"LISTFILE", "LIST FILE  2", "L-LIST_2.MCS", {"main", "2LIST3"}},
      {"MATRIX", "MAT_B", "MAT_B.MCS", {"main", "MAT_B"}},
      {"ALPHA MEM", nullptr, "ALPHAMEM.MCS", {}},
      {"SETUP", nullptr, "SETUP.MCS", {}},
  };
  for (const Group &g : kGroups)
    for (const char *folder : {"\\\\fls0\\", "C:\\"})
      ASSERT_EQ(McsCountAndWriteGroup(W(folder).data(), g.group, g.member, 0), 0) << g.group << " " << folder;
  for (const Group &g : kGroups) {
    for (const char *folder : {"\\\\fls0\\", "C:\\"}) {
      SCOPED_TRACE(std::string(g.group) + " " + folder);
      SysResetMainMemory();
      const MemoryState reset = State();
      const std::string path = std::string(folder) + g.file;
      ASSERT_EQ(McsRestoreBackup(W(path.c_str()).data()), 0);
      ASSERT_EQ(McsRestoreBackup(W(path.c_str()).data()), 0) << "a second restore replaces";
      const MemoryState after = State();
      // The group's own part came back, and nothing else changed.
      EXPECT_EQ(after.vars, std::string(g.group) == "ALPHA MEM" ? before.vars : reset.vars);
      EXPECT_EQ(after.setup, std::string(g.group) == "SETUP" ? before.setup : reset.setup);
      ItemMap expected = reset.items;
      if (!g.item.first.empty()) expected[g.item] = before.items.at(g.item);
      EXPECT_EQ(after.items, expected);
    }
  }
}

TEST_F(GroupFileTest, StorageAndHostFilesDifferOnlyInByteOrder) {
  Fill();
  ASSERT_EQ(McsSaveBackup(W("\\\\fls0\\BACKUP.MCS").data()), 0);
  ASSERT_EQ(McsSaveBackup(W("C:\\BACKUP.MCS").data()), 0);
  const std::vector<u8> s = StorageFile("\\\\fls0\\BACKUP.MCS");
  const std::vector<u8> h = HostFile("BACKUP.MCS");
  ASSERT_EQ(s.size(), h.size());
  ASSERT_GE(s.size(), 32u);
  auto reversed = [&](size_t at, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (s[at + i] != h[at + n - 1 - i]) return false;
    return true;
  };
  EXPECT_TRUE(std::equal(s.begin(), s.begin() + 30, h.begin()));
  EXPECT_TRUE(reversed(30, 2));
  u16 count;
  std::memcpy(&count, &s[30], 2);
  size_t at = 32, lists = 0;
  for (u16 i = 0; i < count; ++i) {
    ASSERT_LE(at + 24, s.size());
    EXPECT_TRUE(std::equal(s.begin() + at, s.begin() + at + 17, h.begin() + at));
    EXPECT_TRUE(reversed(at + 17, 4));
    u32 size;
    std::memcpy(&size, &s[at + 17], 4);
    const std::string folder(reinterpret_cast<const char *>(&s[at]), strnlen(reinterpret_cast<const char *>(&s[at]), 8));
    const u8 type = s[at + 16];
    const size_t d = at + 24;
    if (folder == "main" && (type == 0x8A || type == 0x8C)) {
      // Lists and matrices: the count (or rows and columns) swapped, the
      // reals as they are.
      ++lists;
      EXPECT_TRUE(reversed(d + 8, 2));
      if (type == 0x8C) {
        EXPECT_TRUE(reversed(d + 10, 2));
      }
      EXPECT_TRUE(std::equal(s.begin() + d + 12, s.begin() + d + size, h.begin() + d + 12));
    } else {
      EXPECT_TRUE(std::equal(s.begin() + d, s.begin() + d + size, h.begin() + d)) << folder;
    }
    at = d + size;
  }
  EXPECT_EQ(at, s.size());
  EXPECT_EQ(lists, 4u);
}

TEST_F(GroupFileTest, OneListOfThreeRealsMakesAHundredAndEightBytes) {
  for (i32 i = 1; i <= 3; ++i) ASSERT_EQ(ItemListSet(1, 1, 0, &(tmp_ = Real(i))), 0u);
  char title[13];
  u32 size = 0;
  EXPECT_EQ(McsGroupInfo("LISTFILE", title, &size), 1);
  EXPECT_EQ(size, 52u);
  EXPECT_EQ(McsGroupItemInfo("LISTFILE", 1, title, &size), 0);
  EXPECT_STREQ(title, "LIST FILE  1");
  EXPECT_EQ(McsGroupItemInfo("LISTFILE", 2, title, &size), -1);
  ASSERT_EQ(McsCountAndWriteGroup(W("\\\\fls0\\").data(), "LISTFILE", "LIST FILE  1", 0), 0);
  EXPECT_EQ(StorageFile("\\\\fls0\\L-LIST_1.MCS").size(), 108u);
  ASSERT_EQ(McsCountAndWriteGroup(W("C:\\").data(), "LISTFILE", nullptr, 0), 0);
  EXPECT_EQ(HostFile("L-LIST_1.MCS").size(), 108u);
}

TEST_F(GroupFileTest, GroupTableAnswers) {
  Fill();
  char title[13];
  u32 size = 0;
  // Plain groups that always hold something, numbered groups by member, and
  // groups with nothing in memory.
  EXPECT_EQ(McsGroupInfo("ALPHA MEM", title, &size), 0);
  EXPECT_EQ(size, 696u);
  EXPECT_EQ(McsGroupInfo("SETUP", title, &size), 0);
  EXPECT_EQ(size, 100u);
  EXPECT_EQ(McsGroupInfo("PROGRAM", title, &size), 1);
  EXPECT_EQ(McsGroupItemInfo("PROGRAM", 1, title, &size), 2);
  EXPECT_STREQ(title, "ALPHA");
  EXPECT_EQ(McsGroupItemInfo("PROGRAM", 2, title, &size), 0);
  EXPECT_STREQ(title, "SECRET");
  EXPECT_EQ(McsGroupItemInfo("PROGRAM", 0, title, &size), -1);
  EXPECT_EQ(McsGroupInfo("CONICS", title, &size), -1);
  EXPECT_EQ(McsGroupInfo("NO GROUP", title, &size), -1);
  McsGroupDesc d;
  EXPECT_EQ(McsGroupFileDesc("MATRIX", "MAT_A", &d), 1);
  EXPECT_STREQ(d.file, "MAT_A.MCS");
  EXPECT_EQ(d.convert, 19);
  EXPECT_EQ(McsGroupItemFileDesc("MATRIX", "MAT_A", 1, &d), -1);
  EXPECT_EQ(McsGroupItemFileDesc("MATRIX", nullptr, 1, &d), 2);
  EXPECT_STREQ(d.name, "MAT_B");
  EXPECT_EQ(McsItemConvertCode(0x8A, "main", "VWIN"), 15);
  EXPECT_EQ(McsItemConvertCode(0x8A, "main", "1LIST1"), 10);
  EXPECT_EQ(McsItemConvertCode(0xC7, "system", "ALPHA"), 0x8002);
}

// The group table and the conversion codes are read from the item kinds
// table, and agree with it; the codes a host file's items are converted by
// stay what they were for the kinds, their look-alikes and the work items
// of every folder.
TEST(McsGroupTable, AgreesWithTheKindsTableAndKeepsEveryConversionCode) {
  EXPECT_EQ(McsGroupTableFault(), 0u);
  struct Case {
    u8 type;
    const char *folder, *name;
    u16 code;
  };
  const Case cases[] = {
      {0x00, "$GLOBAL", "ALPHAMEM", 1},  {0x00, "$GLOBAL", "SETUP", 0x8000}, {0x00, "$GLOBAL", "OTHER", 0x8000},
      {0xC7, "system", "PROG", 0x8002},  {0xC8, "main", "1", 3},              {0xC8, "main", "AN", 3},
      {0x8A, "main", "STAT0", 10},       {0x8A, "main", "STATV2", 10},       {0x8A, "main", "VWINR", 15},
      {0x8A, "main", "VWIN9", 15},       {0x8A, "main", "VMEM6", 17},        {0x8A, "main", "VMEM9", 17},
      {0x8A, "main", "FACTOR", 18},      {0x8A, "main", "factor", 18},       {0x8C, "main", "VWIN", 19},
      {0xC8, "main", "VWIN", 3},         {0x8C, "main", "GRAPHTBL", 19},     {0x85, "main", "FMEM1", 0x801A},
      {0xCE, "main", "PICT3", 0x801A},   {0x85, "main", "EQU_SOLV", 0x801A}, {0xCD, "@REV2", "CLIP", 0x8005},
      {0x01, "@REV2", "CLIP", 0x8005},   {0xCD, "@REV2", "NAT_CLIP", 0x8006}, {0xCD, "@REV2", "CAPT", 27},
      {0xD4, "@APLWORK", "SCREEN", 0x801C}, {0xD4, "@APLWORK", "COMX", 32}, {0xD4, "@APLWORK", "OTHER", 35},
      {0xD4, "@RUNMAT", "REPLAY", 0x8024}, {0xD4, "@RUNMAT", "RUN2D1", 37}, {0xD4, "@RUNMAT", "OTHER", 37},
      {0xD4, "@STAT", "G_CND", 39},      {0xD4, "@STAT", "C_CND", 40},       {0xD4, "@STAT", "STATap", 41},
      {0xD4, "@STAT", "OTHER", 41},      {0xD4, "@GRAPH", "GMEM1", 42},      {0xD4, "@DYNA", "D_MEM", 43},
      {0x01, "@DYNA", "D_MEM", 43},      {0xD4, "@DYNA", "D_MEMG", 45},      {0xD4, "@DYNA", "COND", 45},
      {0xD4, "@TABLE", "RANGE", 46},     {0xD4, "@RECUR", "RECRG", 47},      {0xD4, "@RECUR", "OTHER", 47},
      {0xD4, "@EQUA", "EQSLVLMT", 48},   {0xD4, "@FINANCE", "fina_mem", 49}, {0xD4, "@SSHEET", "@SNAME", 53},
      {0xD4, "@SSHEET", "BUDGET", 53},   {0xD4, "@EACT", "EACT1", 54},       {0xD4, "@CONICS", "conicmem", 55},
      {0xD4, "@OTHER", "X", 0x8000},
  };
  for (const Case &c : cases)
    EXPECT_EQ(McsItemConvertCode(c.type, c.folder, c.name), c.code) << c.folder << " " << c.name;
}

// Every kind of item as the kinds table first had it, in the table's order:
// where a file finds it, the group whose files carry it (by title; null for
// none) and the conversion code of its data in a host file. Written once,
// apart from the table: a change of a kind's group or code changes what its
// group files hold and how their bytes read, and a change of the kinds'
// order changes the order a plain group file lists its items in and which
// row a name meets first, so each must be made here too, on purpose.
struct KindAsMade {
  const char *folder, *name;
  McsNameRule rule;
  u16 low, high;
  u8 type;
  const char *group;
  u16 convert;
};

const KindAsMade kKindsAsMade[] = {
    {"$GLOBAL", "ALPHAMEM", kMcsNameExact, 0, 0, 0x00, "ALPHA MEM", 1},
    {"$GLOBAL", "SETUP", kMcsNameExact, 0, 0, 0x00, "SETUP", 0x8000},
    {"main", "", kMcsNameListFile, 1, 26, 0x8A, "LISTFILE", 10},
    {"main", "STATV", kMcsNameNumbered, 1, 2, 0x8A, "STAT", 10},
    {"main", "STAT", kMcsNameNumbered, 0, 3, 0x8A, "STAT", 10},
    {"main", "MAT_", kMcsNameLetter, 0, 0, 0x8C, "MATRIX", 19},
    {"main", "MAT_ANS", kMcsNameExact, 0, 0, 0x8C, "MATRIX", 19},
    {"main", "EQU_SOLV", kMcsNameExact, 0, 0, 0x85, "EQUATION", 0x801A},
    {"main", "POLYCOEF", kMcsNameExact, 0, 0, 0x8C, "EQUATION", 19},
    {"main", "POLYRSLT", kMcsNameExact, 0, 0, 0x8C, "EQUATION", 19},
    {"main", "SIMLCOEF", kMcsNameExact, 0, 0, 0x8C, "EQUATION", 19},
    {"main", "SIMLRSLT", kMcsNameExact, 0, 0, 0x8C, "EQUATION", 19},
    {"@EQUA", "EQSLVLMT", kMcsNameExact, 0, 0, 0xD4, "EQUATION", 48},
    {"main", "GRAPHTBL", kMcsNameExact, 0, 0, 0x8C, "TABLE", 19},
    {"main", "RECURTBL", kMcsNameExact, 0, 0, 0x8C, "RECURSION", 19},
    {"system", "", kMcsNameAny, 0, 0, 0xC7, "PROGRAM", 0x8002},
    {"main", "FMEM", kMcsNameNumbered, 1, 20, 0x85, "F-MEM", 0x801A},
    {"@REV2", "CLIP", kMcsNameExact, 0, 0, 0xCD, "SYSTEM", 0x8005},
    {"@REV2", "NAT_CLIP", kMcsNameExact, 0, 0, 0xCD, "SYSTEM", 0x8006},
    {"@RUNMAT", "REPLAY", kMcsNameExact, 0, 0, 0xD4, "SYSTEM", 0x8024},
    {"@RUNMAT", "RUNROWS", kMcsNameExact, 0, 0, 0xD4, nullptr, 0x8024},
    {"$GLOBAL", "SYSTEM", kMcsNameExact, 0, 0, 0x00, "SYSTEM", 0x8007},
    {"@RUNMAT", "RUN2D1", kMcsNameExact, 0, 0, 0xD4, nullptr, 37},
    {"@EACT", "EACT1", kMcsNameExact, 0, 0, 0xD4, nullptr, 54},
    {"main", "", kMcsNameNumbered, 1, 20, 0xC8, "Y=DATA", 3},
    {"main", "AN", kMcsNameExact, 0, 0, 0xC8, "Y=DATA", 3},
    {"main", "BN", kMcsNameExact, 0, 0, 0xC8, "Y=DATA", 3},
    {"main", "CN", kMcsNameExact, 0, 0, 0xC8, "Y=DATA", 3},
    {"main", "VWIN", kMcsNameExact, 0, 0, 0x8A, "DRAW MEM", 15},
    {"main", "VWINR", kMcsNameExact, 0, 0, 0x8A, "DRAW MEM", 15},
    {"main", "VMEM", kMcsNameNumbered, 1, 6, 0x8A, "V-WIN", 17},
    {"main", "FACTOR", kMcsNameExact, 0, 0, 0x8A, "DRAW MEM", 18},
    {"main", "PICT", kMcsNameNumbered, 1, 20, 0xCE, "PICTURE", 0x801A},
    {"@GRAPH", "GMEM", kMcsNameNumbered, 1, 20, 0xD4, "G-MEM", 42},
    {"@TABLE", "RANGE", kMcsNameExact, 0, 0, 0xD4, "TABLE", 46},
    {"@DYNA", "D_MEM", kMcsNameExact, 0, 0, 0xD4, "DYNA MEM", 43},
    {"@DYNA", "D_MEMG", kMcsNameExact, 0, 0, 0xD4, "DYNA MEM", 45},
    {"@DYNA", "COND", kMcsNameExact, 0, 0, 0xD4, "DYNA MEM", 45},
    {"@RECUR", "RECRG", kMcsNameExact, 0, 0, 0xD4, "RECURSION", 47},
    {"@CONICS", "conicmem", kMcsNameExact, 0, 0, 0xD4, "CONICS", 55},
    {"@STAT", "STATap", kMcsNameExact, 0, 0, 0xD4, "STAT", 41},
    {"@FINANCE", "fina_mem", kMcsNameExact, 0, 0, 0xD4, "FINANCIAL", 49},
    {"@SSHEET", "@SNAME", kMcsNameExact, 0, 0, 0xD4, "S-SHEET", 53},
    {"@SSHEET", "@SG_CND", kMcsNameExact, 0, 0, 0xD4, "S-SHEET", 53},
    {"@SSHEET", "@SC_CND", kMcsNameExact, 0, 0, 0xD4, "S-SHEET", 53},
    {"@SSHEET", "", kMcsNameAny, 0, 0, 0xD4, "S-SHEET", 53},
};

// What differs between rows and the kinds as made: a kind no row holds any
// more (found by its folder, name and rule), one whose place, group or
// conversion code changed, and two kinds that now stand in the other order.
// A kind added anywhere is free.
std::vector<std::string> KindsChangedSinceMade(const std::vector<McsFileItemRow> &rows) {
  std::vector<std::string> changed;
  const KindAsMade *before = nullptr;
  size_t before_at = 0;
  for (const KindAsMade &k : kKindsAsMade) {
    const std::string what = std::string(k.folder) + " " + k.name;
    size_t at = 0;
    while (at < rows.size() && (std::strcmp(rows[at].folder, k.folder) || std::strcmp(rows[at].name, k.name) ||
                                rows[at].rule != k.rule))
      ++at;
    if (at == rows.size()) {
      changed.push_back(what + ": gone");
      continue;
    }
    const McsFileItemRow &r = rows[at];
    const char *group = McsGroupTitle(r.group);
    const bool same_group = (group == nullptr) == (k.group == nullptr) && (!group || !std::strcmp(group, k.group));
    if (r.low != k.low || r.high != k.high || r.type != k.type || !same_group || r.convert != k.convert)
      changed.push_back(what);
    if (before != nullptr && at < before_at)
      changed.push_back(what + ": now before " + before->folder + " " + before->name);
    before = &k;
    before_at = at;
  }
  return changed;
}

std::vector<McsFileItemRow> KindRows() {
  std::vector<McsFileItemRow> rows;
  for (u32 k = 0; k < kMcsItemKindCount; ++k) rows.push_back(*McsFileItemRowOf(k));
  return rows;
}

// Every kind keeps the group and conversion code it was made with; a row
// changed in any one of them is found, whether or not a walk of the groups
// would notice.
TEST(McsGroupTable, EveryKindKeepsTheGroupAndCodeItWasMadeWith) {
  EXPECT_EQ(KindsChangedSinceMade(KindRows()), std::vector<std::string>{});
  struct Plant {
    u32 kind;
    int group;       // -1: unchanged
    u16 convert;     // 0: unchanged
    const char *changed;
  };
  const Plant plants[] = {
      {kMcsItemPolyCoef, kMcsGroupTable, 0, "main POLYCOEF"},
      {kMcsItemAppName, -1, 0x8008, "$GLOBAL SYSTEM"},
      {kMcsItemSheetGraphCond, -1, 41, "@SSHEET @SG_CND"},
      {kMcsItemRecurTable, -1, 17, "main RECURTBL"},
      {kMcsItemRunDocument, kMcsGroupSystem, 0, "@RUNMAT RUN2D1"},
  };
  for (const Plant &p : plants) {
    std::vector<McsFileItemRow> rows = KindRows();
    if (p.group >= 0) rows[p.kind].group = static_cast<McsGroupId>(p.group);
    if (p.convert != 0) rows[p.kind].convert = p.convert;
    EXPECT_EQ(KindsChangedSinceMade(rows), std::vector<std::string>{p.changed});
  }
}

// The order of the rows is held too: two rows swapped, or one moved away
// from its place, is named; a row added anywhere is not taken for a move.
TEST(McsGroupTable, EveryKindKeepsItsPlaceAmongTheOthers) {
  struct Plant {
    const char *what;
    u32 from, to;  // the row at `from` is moved to stand at `to`
    std::vector<std::string> changed;
  };
  const Plant plants[] = {
      {"two rows of a group swapped", kMcsItemPolyCoef, kMcsItemPolyResult, {"main POLYRSLT: now before main POLYCOEF"}},
      {"a row moved to the end", kMcsItemAlphaMem, kMcsItemKindCount - 1, {"$GLOBAL SETUP: now before $GLOBAL ALPHAMEM"}},
      {"the row that takes any name moved before an exact name", kMcsItemSheet, kMcsItemSheetCurrentName,
       {"@SSHEET : now before @SSHEET @SC_CND"}},
  };
  for (const Plant &p : plants) {
    SCOPED_TRACE(p.what);
    std::vector<McsFileItemRow> rows = KindRows();
    const McsFileItemRow moved = rows[p.from];
    rows.erase(rows.begin() + p.from);
    rows.insert(rows.begin() + p.to, moved);
    EXPECT_EQ(KindsChangedSinceMade(rows), p.changed);
  }
  std::vector<McsFileItemRow> rows = KindRows();
  McsFileItemRow added = rows[kMcsItemPolyCoef];
  added.name = "POLYNEW";
  rows.insert(rows.begin() + kMcsItemPolyResult, added);
  rows.insert(rows.begin(), added);
  EXPECT_EQ(KindsChangedSinceMade(rows), std::vector<std::string>{});
}

// The member list of a numbered group is what its members give one by one,
// and it follows every change of main memory: a member made, grown or
// removed.
TEST_F(GroupFileTest, MemberListsMatchTheMembersOneByOneAndFollowChanges) {
  Fill();
  auto one_by_one = [](const char *group) {
    std::vector<std::pair<std::string, u32>> out;
    char title[13];
    u32 size = 0;
    for (i32 m = 1; m > 0;) {
      const i32 next = McsGroupItemInfo(group, m, title, &size);
      if (next < 0) break;
      out.emplace_back(title, size);
      m = next;
    }
    return out;
  };
  auto listed = [](const char *group) {
    McsGroupMemberInfo list[64];
    const i32 n = McsGroupItemList(group, list, 64);
    std::vector<std::pair<std::string, u32>> out;
    for (i32 i = 0; i < n; ++i) out.emplace_back(list[i].title, list[i].size);
    return out;
  };
  // The members as main memory holds them now, walked item by item without
  // the kept list: each listed member's size is the sum of its items' sizes,
  // and together the members hold every item of the group, so a list kept
  // past a change fails here while it would agree with itself above.
  auto matches_walk = [&](const char *group) -> testing::AssertionResult {
    std::vector<McsGroupDesc> all;
    McsGroupCollect(group, "", &all);
    u32 all_size = 0;
    for (const McsGroupDesc &d : all) all_size += d.size;
    size_t items = 0;
    u32 listed_size = 0;
    for (const auto &[title, size] : listed(group)) {
      std::vector<McsGroupDesc> mine;
      if (!McsGroupCollect(group, title.c_str(), &mine))
        return testing::AssertionFailure() << title << " is listed but has no item";
      u32 sum = 0;
      for (const McsGroupDesc &d : mine) sum += d.size;
      if (sum != size) return testing::AssertionFailure() << title << " listed at " << size << ", its items hold " << sum;
      items += mine.size();
      listed_size += size;
    }
    if (items != all.size() || listed_size != all_size)
      return testing::AssertionFailure() << "members hold " << items << " items of " << listed_size << " bytes; the group has "
                                         << all.size() << " of " << all_size;
    return testing::AssertionSuccess();
  };
  for (u32 row = 0; row < kMcsGroupCount; ++row) {
    const char *group = McsGroupTitle(row);
    SCOPED_TRACE(group);
    if (!McsGroupNumbered(row)) {
      McsGroupMemberInfo one[1];
      EXPECT_EQ(McsGroupItemList(group, one, 1), -1);
      continue;
    }
    EXPECT_EQ(listed(group), one_by_one(group));
    EXPECT_TRUE(matches_walk(group));
  }
  // Room for one: the first member.
  McsGroupMemberInfo first[1];
  ASSERT_EQ(McsGroupItemList("PROGRAM", first, 1), 1);
  EXPECT_STREQ(first[0].title, "ALPHA");
  u32 before = 0, now = 0;
  ASSERT_EQ(McsGroupInfo("PROGRAM", nullptr, &before), 1);
  const u8 text[12] = {};
  ASSERT_EQ(McsCreateByKind(kMcsKindProgram, "BETA", sizeof text, text), 0u);
  ASSERT_EQ(McsGroupInfo("PROGRAM", nullptr, &now), 1);
  EXPECT_EQ(now, before + 12);
  EXPECT_TRUE(matches_walk("PROGRAM"));
  const auto three = listed("PROGRAM");
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[1], (std::pair<std::string, u32>{"BETA", 12}));
  ASSERT_EQ(McsInsertInFolder("system", "BETA", 8, nullptr, 0), 0u);
  EXPECT_EQ(listed("PROGRAM")[1].second, 20u);
  EXPECT_TRUE(matches_walk("PROGRAM"));
  ASSERT_EQ(McsDeleteInFolder("system", "BETA"), 0u);
  ASSERT_EQ(McsGroupInfo("PROGRAM", nullptr, &now), 1);
  EXPECT_EQ(now, before);
  EXPECT_EQ(listed("PROGRAM"), one_by_one("PROGRAM"));
  EXPECT_TRUE(matches_walk("PROGRAM"));
  EXPECT_EQ(listed("PROGRAM").size(), 2u);
}

// A valid one-list storage file to spoil in the table below.
std::vector<u8> ListFile() {
  std::vector<u8> f(32 + 24 + 28, 0);
  std::memcpy(f.data(), "Brindlex", 8);
  f[8] = '1';
  f[10] = 0x10;
  f[30] = 1;
  u8 *h = &f[32];
  std::memcpy(h, "main", 4);
  std::memcpy(h + 8, "1LIST1", 6);
  h[16] = 0x8A;
  h[17] = 28;
  u8 *d = h + 24;
  d[8] = 1;                        // one element
  NumFromInt32(5, reinterpret_cast<BcdReal *>(d + 16));
  return f;
}

std::vector<u8> GlobalFile(const char *name, std::vector<u8> data) {
  std::vector<u8> f(32 + 24, 0);
  std::memcpy(f.data(), "Brindlex", 8);
  f[8] = '1';
  f[30] = 1;
  std::memcpy(&f[32], "$GLOBAL", 7);
  std::memcpy(&f[40], name, std::strlen(name));
  const u32 n = static_cast<u32>(data.size());
  std::memcpy(&f[32 + 17], &n, 4);
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

TEST_F(GroupFileTest, RestoreRefusesABadFileAndChangesNothing) {
  Fill();
  ASSERT_EQ(McsRestoreFromBytes(ListFile().data(), static_cast<u32>(ListFile().size()), 0), 0) << "the base file is good";
  const MemoryState before = State();
  const std::vector<u8> setup = SetupBytes();
  std::vector<u8> bad_setup = setup;
  bad_setup[kSetupAngle] = 7;
  std::vector<u8> vars = Vars();
  std::vector<u8> list_var = vars;
  list_var[0] = 0x20;
  const std::vector<u8> base = ListFile();
  struct Case {
    const char *what;
    std::vector<u8> file;
  };
  auto spoil = [](auto fn) {
    std::vector<u8> f = ListFile();
    fn(f);
    return f;
  };
  const Case kCases[] = {
      {"truncated header", std::vector<u8>(base.begin(), base.begin() + 20)},
      {"truncated data", std::vector<u8>(base.begin(), base.end() - 1)},
      {"trailing bytes", spoil([](auto &f) { f.push_back(0); })},
      {"magic", spoil([](auto &f) { f[0] = 'b'; })},
      {"format", spoil([](auto &f) { f[8] = '2'; })},
      {"no items", spoil([](auto &f) { f[30] = 0; })},
      {"two items, one there", spoil([](auto &f) { f[30] = 2; })},
      {"size past the end", spoil([](auto &f) { f[32 + 17] = 200; })},
      {"size not whole words", spoil([](auto &f) { f[32 + 17] = 27; })},
      {"empty item name", spoil([](auto &f) { std::memset(&f[40], 0, 8); })},
      {"control code in a name", spoil([](auto &f) { f[41] = 0x07; })},
      {"bytes behind the name's end", spoil([](auto &f) { f[47] = 'X'; })},
      {"list count above its size", spoil([](auto &f) { f[56 + 8] = 2; })},
      {"list count of 1000", spoil([](auto &f) { f[56 + 8] = 0xE8; f[56 + 9] = 0x03; })},
      {"list header bytes 10-11", spoil([](auto &f) { f[56 + 10] = 1; })},
      {"malformed real", spoil([](auto &f) { f[56 + 16 + 3] = 0xAB; })},
      // A zero whose byte 0 has a list's or a matrix's kind: read as an
      // element, it was taken for an array header.
      {"zero element with a list's kind", spoil([](auto &f) {
         std::memset(&f[56 + 16], 0, 12);
         f[56 + 16] = 0x20;
         f[56 + 17] = 0x10;
       })},
      {"zero element with a complex matrix's kind", spoil([](auto &f) {
         std::memset(&f[56 + 16], 0, 12);
         f[56 + 16] = 0xB0;
       })},
      {"type 0", spoil([](auto &f) { f[32 + 16] = 0; })},
      {"ALPHAMEM of 100 bytes", GlobalFile("ALPHAMEM", std::vector<u8>(100, 0))},
      {"ALPHAMEM with a list value", GlobalFile("ALPHAMEM", list_var)},
      {"SETUP of 696 bytes", GlobalFile("SETUP", std::vector<u8>(696, 0))},
      {"SETUP angle 7", GlobalFile("SETUP", bad_setup)},
      {"SYSTEM without an end", GlobalFile("SYSTEM", std::vector<u8>(9, 'A'))},
      {"program without an end", [] {
         std::vector<u8> f = ListFile();
         std::memset(&f[32], 0, 16);
         std::memcpy(&f[32], "system", 6);
         std::memcpy(&f[40], "P", 1);
         f[48] = 0xC7;
         std::memset(&f[56], 'A', 28);
         f[56 + 9] = 0;
         return f;
       }()},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(McsRestoreFromBytes(c.file.data(), static_cast<u32>(c.file.size()), 0), -34);
    EXPECT_EQ(State(), before);
  }
  // The same refusals reach the user through a file.
  WriteHostFile("BAD.MCS", kCases[0].file);
  EXPECT_EQ(McsRestoreBackup(W("C:\\BAD.MCS").data()), -34);
  EXPECT_EQ(McsRestoreBackup(W("C:\\NONE.MCS").data()), FlsErrNotFound);
  EXPECT_EQ(State(), before);
}

// The table of item kinds a file may carry reaches every row by its own
// names, and every store item a group file is written with is of a kind
// the table names, with its type byte.
TEST_F(GroupFileTest, EveryKindOfTheTableIsReachedAndEveryGroupItemHasAKind) {
  EXPECT_EQ(McsFileItemTableFault(), 0u);
  ASSERT_EQ(McsRestoreFromBytes(ListFile().data(), static_cast<u32>(ListFile().size()), 0), 0);
  EXPECT_EQ(McsFileItemKindOf("main", "1LIST1"), static_cast<u32>(kMcsItemListFile));
  EXPECT_EQ(McsFileItemKindOf("main", "6LIST26"), static_cast<u32>(kMcsItemListFile));
  EXPECT_EQ(McsFileItemKindOf("main", "20"), static_cast<u32>(kMcsItemGraphFunc));
  EXPECT_EQ(McsFileItemKindOf("@SSHEET", "@SNAME"), static_cast<u32>(kMcsItemSheetCurrentName));
  EXPECT_EQ(McsFileItemKindOf("@SSHEET", "BUDGET"), static_cast<u32>(kMcsItemSheet));
  for (const char *name : {"7LIST1", "1LIST27", "1LIST01", "21", "0", "PICT0", "MAT_1", "FILLER"})
    EXPECT_EQ(McsFileItemKindOf("main", name), static_cast<u32>(kMcsItemKindCount)) << name;
}

// A file holding one item of this folder, name, type and data.
std::vector<u8> OneItemFile(const std::string &folder, const std::string &name, u8 type, const std::vector<u8> &data) {
  std::vector<u8> f(32 + 24, 0);
  std::memcpy(f.data(), "Brindlex", 8);
  f[8] = '1';
  f[10] = 0x10;
  f[30] = 1;
  std::memcpy(&f[32], folder.data(), folder.size());
  std::memcpy(&f[40], name.data(), name.size());
  f[48] = type;
  const u32 n = static_cast<u32>(data.size());
  std::memcpy(&f[49], &n, 4);
  f.resize(32 + 24 + data.size());
  if (n != 0) std::memcpy(&f[32 + 24], data.data(), n);
  return f;
}

// A file of tests/data beside this folder.
std::vector<u8> DataFile(const std::string &name) {
  std::string dir = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/'));
  if (!dir.empty() && dir[0] != '/' && !std::filesystem::exists(dir)) dir = "../../" + dir;
  std::ifstream in(dir + "/../data/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

// Backups made by keys (every kind of item the applications make: the
// variables, SET UP, a list, matrices, a program, a function memory, graph
// functions, a picture, a graph memory, View Windows, a sheet with its
// condition and name items, DYNA, RECUR and CONICS records, equation,
// table, statistics and financial records, the input history), from the
// window (a host file) and from MEMORY (a storage file): each item is of a
// kind of the table and passes its owner's check, and both restore whole.
TEST_F(GroupFileTest, BackupsMadeByKeysRestoreWhole) {
  for (const char *name : {"backup-by-keys-storage.MCS", "backup-by-keys-host.MCS"}) {
    SCOPED_TRACE(name);
    const bool host = std::string(name).find("host") != std::string::npos;
    const std::vector<u8> file = DataFile(name);
    ASSERT_GT(file.size(), 32u);
    SysResetMainMemory();
    ASSERT_EQ(McsRestoreFromBytes(file.data(), static_cast<u32>(file.size()), host), 0);
    const ItemMap items = AllItems();
    for (const char *kind : {"@SSHEET/SHEET", "@SSHEET/@SG_CND", "@DYNA/D_MEM", "@GRAPH/GMEM1", "main/VWIN",
                             "@CONICS/conicmem", "@FINANCE/fina_mem", "main/PICT1", "@RUNMAT/REPLAY"}) {
      const std::string k(kind);
      EXPECT_EQ(items.count({k.substr(0, k.find('/')), k.substr(k.find('/') + 1)}), 1u) << kind;
    }
    u8 folder = 0;
    EXPECT_EQ(McsCheckArea(&folder), 0u);
  }
}

// Items no kind of the table takes: a damaged or unknown folder, a type
// byte that is not the kind's, a name ending in a lead byte without its
// second byte, a number outside the kind's names. Each is refused whole,
// memory unchanged, on the storage road and the host road.
TEST_F(GroupFileTest, RestoreRefusesItemsOfNoKnownKind) {
  const std::vector<u8> whole = ListFile();
  const std::vector<u8> list(whole.begin() + 56, whole.end());
  struct Case {
    std::string what, folder, name;
    u8 type;
    std::vector<u8> data;
  };
  std::vector<Case> cases = {
      {"folder with a letter changed", "maix", "1LIST1", 0x8A, list},
      {"unknown folder", "zzzzzzzz", "1LIST1", 0x8A, list},
      {"folder ending in a lead byte", "main\xE5", "1LIST1", 0x8A, list},
      {"program folder with a letter changed", "systex", "1LIST1", 0x8A, list},
      {"type 0xFF", "main", "1LIST1", 0xFF, list},
      {"a matrix's type on a list", "main", "1LIST1", 0x8C, list},
      {"list 27", "main", "1LIST27", 0x8A, list},
      {"list file 7", "main", "7LIST1", 0x8A, list},
      {"graph function 21", "main", "21", 0xC8, std::vector<u8>(8, 0)},
      {"graph function of type 0xFF", "main", "1", 0xFF, std::vector<u8>(8, 0)},
      {"unknown global area", "$GLOBAL", "SYSTEX", 0, std::vector<u8>(9, 0)},
  };
  for (const char *lead : {"\xE5", "\xE6", "\xE7", "\xF7", "\xF9", "\x7F"}) {
    cases.push_back({std::string("program name ending in ") + lead, "system", std::string("P") + lead, 0xC7,
                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '1', 0}});
    cases.push_back({std::string("sheet name ending in ") + lead, "@SSHEET", std::string("SHEET") + lead, 0xD4,
                     {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  }
  // The same items with sound names are taken: the refusals above are for
  // the names, folders and types alone.
  for (const auto &good : {OneItemFile("system", "P\xE5\x41", 0xC7, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '1', 0}),
                           OneItemFile("@SSHEET", "SHEET", 0xD4, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                           OneItemFile("main", "1", 0xC8, std::vector<u8>(8, 0))}) {
    std::vector<u8> file = good;
    EXPECT_EQ(McsRestoreFromBytes(file.data(), static_cast<u32>(file.size()), 0), 0);
  }
  SysResetMainMemory();
  Fill();
  const MemoryState filled = State();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<u8> file = OneItemFile(c.folder, c.name, c.type, c.data);
    EXPECT_EQ(McsRestoreFromBytes(file.data(), static_cast<u32>(file.size()), 0), -34);
    EXPECT_EQ(State(), filled);
  }
  // A header's bytes 21-23 are zero.
  std::vector<u8> padded = ListFile();
  padded[32 + 22] = 1;
  EXPECT_EQ(McsRestoreFromBytes(padded.data(), static_cast<u32>(padded.size()), 0), -34);
  EXPECT_EQ(State(), filled);
}

// Offset of the data of the item (folder, name) in a storage-memory file;
// 0 when the file holds no such item.
size_t ItemData(const std::vector<u8> &f, const char *folder, const char *name) {
  u16 count;
  std::memcpy(&count, &f[30], 2);
  size_t at = 32;
  for (u16 i = 0; i < count && at + 24 <= f.size(); ++i) {
    u32 size;
    std::memcpy(&size, &f[at + 17], 4);
    if (strncmp(reinterpret_cast<const char *>(&f[at]), folder, 8) == 0 &&
        strncmp(reinterpret_cast<const char *>(&f[at + 8]), name, 8) == 0)
      return at + 24;
    at += 24 + size;
  }
  return 0;
}

// Group files whose sizes or numbers disagree with what they describe: a
// matrix header against its data, and the reals of View Windows, zoom
// factors and graph memories holding a list's kind bits or a digit nibble
// A. Each is refused whole on both roads; the files as written restore.
TEST_F(GroupFileTest, RestoreRefusesSizesAndNumbersThatDisagreeWithTheirItem) {
  Fill();
  VwinRecord rec;
  ASSERT_EQ(GmemResetVwin(1), 0u);
  ASSERT_EQ(GmemResetZoomFactors(), 0u);
  ASSERT_EQ(GmemReadVwin(&rec), 0u);
  ASSERT_EQ(GmemStoreVwinMem(2, &rec), 0u);
  ASSERT_EQ(GmemStoreGraphMem(3), 0u);
  ASSERT_EQ(ItemMatCreate(3, 2, 3), 0u);
  struct Group {
    const char *group, *member, *file, *folder, *name;
  };
  const Group kGroups[] = {
      {"DRAW MEM", nullptr, "DRAWMEM.MCS", "main", "VWIN"},
      {"V-WIN", "V-WIN  2", "V-WIN_2.MCS", "main", "VMEM2"},
      {"G-MEM", "G-MEM  3", "G-MEM_3.MCS", "@GRAPH", "GMEM3"},
      {"MATRIX", "MAT_C", "MAT_C.MCS", "main", "MAT_C"},
  };
  for (const Group &g : kGroups)
    ASSERT_EQ(McsCountAndWriteGroup(W("\\\\fls0\\").data(), g.group, g.member, 1), 0) << g.group;
  const MemoryState before = State();
  struct Case {
    const char *what;
    u32 group;
    u32 at;               // byte of the item's data spoilt
    std::vector<u8> bytes;  // put there as they are (reals: the same bytes on both roads)
    i32 word;             // or a count word put there in the file's order
  };
  // Xmax of the initial window is 6.3, Ymax 3.1: numbers with digits.
  const std::vector<u8> list_zero = {0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Case kCases[] = {
      {"VWIN Xmin a zero with a list's kind bits", 0, 0, list_zero, -1},
      {"VWIN Xmax a digit nibble A", 0, 12 + 3, {0xA6}, -1},
      {"VWIN Xscale a complex matrix's kind bits", 0, 24, {0xB0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
      {"V-Window memory Ymax a digit nibble A", 1, 5 * 12 + 2, {0x3A}, -1},
      {"V-Window memory Tmin a list's kind bits", 1, 7 * 12, list_zero, -1},
      {"graph memory Xmax a digit nibble A", 2, 20 + 12 + 3, {0xA6}, -1},
      {"graph memory Ymin a list's kind bits", 2, 20 + 4 * 12, list_zero, -1},
      {"graph memory SET UP angle 3", 2, 8, {3}, -1},
      {"graph memory of 21 functions", 2, 15, {21}, -1},
      {"matrix of 2 x 3 said to have 1 column", 3, 10, {}, 1},
      {"matrix of 2 x 3 said to have 0 rows", 3, 8, {}, 0},
      {"matrix of 2 x 3 said to have 256 columns", 3, 10, {}, 256},
  };
  for (const char *road : {"\\\\fls0\\", "C:\\"}) {
    const bool host = road[0] == 'C';
    std::vector<std::vector<u8>> files;
    for (const Group &g : kGroups) {
      SCOPED_TRACE(std::string(g.file) + " " + road);
      ASSERT_EQ(McsCountAndWriteGroup(W(road).data(), g.group, g.member, 1), 0);
      files.push_back(host ? HostFile(g.file) : StorageFile((std::string(road) + g.file).c_str()));
      EXPECT_EQ(McsRestoreFromBytes(files.back().data(), static_cast<u32>(files.back().size()), host), 0)
          << "as written";
    }
    EXPECT_EQ(State(), before);
    for (const Case &c : kCases) {
      SCOPED_TRACE(std::string(c.what) + " " + road);
      const Group &g = kGroups[c.group];
      // The data lies at the same place in either road's file.
      const size_t at = ItemData(StorageFile((std::string("\\\\fls0\\") + g.file).c_str()), g.folder, g.name);
      ASSERT_NE(at, 0u);
      std::vector<u8> file = files[c.group];
      for (size_t i = 0; i < c.bytes.size(); ++i) file[at + c.at + i] = c.bytes[i];
      if (c.word >= 0) {
        file[at + c.at + (host ? 1 : 0)] = static_cast<u8>(c.word);
        file[at + c.at + (host ? 0 : 1)] = static_cast<u8>(c.word >> 8);
      }
      EXPECT_EQ(McsRestoreFromBytes(file.data(), static_cast<u32>(file.size()), host), -34);
      EXPECT_EQ(State(), before);
    }
  }
}

TEST_F(GroupFileTest, RestoreThatRunsOutOfMemoryPutsEverythingBack) {
  Fill();
  // A file that changes the variables and SET UP, then adds a program and
  // a list too large for the room left.
  ASSERT_EQ(McsCountAndWriteGroup(W("C:\\").data(), "ALPHA MEM", nullptr, 0), 0);
  std::vector<u8> file = HostFile("ALPHAMEM.MCS");
  std::vector<u8> big(24 + 16 + 12 * 999, 0);
  std::memcpy(big.data(), "main", 4);
  std::memcpy(big.data() + 8, "3LIST1", 6);
  big[16] = 0x8A;
  const u32 n = 16 + 12 * 999;
  for (int i = 0; i < 4; ++i) big[17 + i] = static_cast<u8>(n >> (24 - 8 * i));
  big[24 + 8] = 0x03;  // 999, big-endian
  big[24 + 9] = 0xE7;
  file.insert(file.end(), big.begin(), big.end());
  file[31] = 2;
  SysStoreVariable('A', &(tmp_ = Real(-1)));
  // Fill main memory so the list cannot fit.
  u32 total = 0, used = 0, free_bytes = 0;
  McsGetSizes(&total, &used, &free_bytes);
  ASSERT_GT(free_bytes, 12000u);
  ASSERT_EQ(McsCreateItem("main", "FILLER", 0xD4, (free_bytes - 11000) & ~3u, nullptr), 0u);
  const MemoryState before = State();
  EXPECT_EQ(McsRestoreFromBytes(file.data(), static_cast<u32>(file.size()), 1), FlsErrFull);
  EXPECT_EQ(State(), before);
}

TEST_F(GroupFileTest, WritersKeepOldFilesUntilTheNewOneIsWhole) {
  Fill();
  i32 q = 1000;
  for (const char *path : {"\\\\fls0\\BACKUP.MCS", "C:\\BACKUP.MCS"}) {
    SCOPED_TRACE(path);
    const bool host = path[0] == 'C';
    auto read = [&] { return host ? HostFile("BACKUP.MCS") : StorageFile(path); };
    ASSERT_EQ(McsSaveBackup(W(path).data()), 0);
    const std::vector<u8> old = read();
    SysStoreVariable('Q', &(tmp_ = Real(++q)));
    // An existing file is not replaced unless asked.
    EXPECT_EQ(McsSaveBackup(W(path).data()), FlsErrExists);
    EXPECT_EQ(read(), old);
    ASSERT_EQ(McsSaveBackup(W(path).data(), 1), 0);
    EXPECT_NE(read(), old);
    EXPECT_EQ(read().size(), old.size());
  }
  // A storage write that fails half way keeps the old file whole and
  // leaves no partial one.
  const std::vector<u8> old = StorageFile("\\\\fls0\\BACKUP.MCS");
  SysStoreVariable('Q', &(tmp_ = Real(99)));
  storage_test::g_fail_write = storage_test::g_writes + 3;
  EXPECT_LT(McsSaveBackup(W("\\\\fls0\\BACKUP.MCS").data(), 1), 0);
  storage_test::g_fail_write = -1;
  EXPECT_EQ(StorageFile("\\\\fls0\\BACKUP.MCS"), old);
  FileFindInfo info;
  EXPECT_LT(FileGetInfo(W(std::string("\\\\fls0\\") + kFileSaveTempMcs).data(), &info), 0);
}

}  // namespace

namespace {

// A backup saved over an existing one, cut at each of its writes (lost, or
// torn at several lengths), then the start, which leaves no temporary file,
// and the next save into the same folder: the backup reads as the old file
// or the new one, never neither, never both.
TEST_F(GroupFileTest, ABackupSavedOverAnotherAndCutAtAnyWriteLeavesTheOldOrTheNew) {
  const auto path = W("\\\\fls0\\BACKUP.MCS");
  BackupOverBackup over;
  ASSERT_NO_FATAL_FAILURE(SaveBackupOverBackup(4242, &over));
  const std::vector<u8> &old = over.old, &image = over.image, &fresh = over.fresh;
  const int writes = over.writes;
  for (int k = 0; k < writes; ++k) {
    for (int tear = 0; tear <= storage_test::kCutTears; ++tear) {
      SCOPED_TRACE(testing::Message() << "cut at write " << k << " of " << writes << ", tear " << tear);
      storage_test::PutImage(image);
      Remount();
      storage_test::g_cut_at = storage_test::g_writes + k;
      storage_test::g_cut_tear = tear;
      McsSaveBackup(path.data(), 1);
      storage_test::g_cut_at = -1;
      storage_test::g_cut_tear = 0;
      Remount();
      ASSERT_EQ(FlsCheck(), 0);
      const std::vector<u8> now = StorageFile("\\\\fls0\\BACKUP.MCS");
      EXPECT_TRUE(now == old || now == fresh) << now.size() << " bytes";
      FileFindInfo info;
      EXPECT_LT(FileGetInfo(W(std::string("\\\\fls0\\") + kFileSaveTempMcs).data(), &info), 0) << "the temporary file is left";
      ASSERT_EQ(McsSaveBackup(W("\\\\fls0\\OTHER.MCS").data(), 1), 0);
      EXPECT_EQ(StorageFile("\\\\fls0\\BACKUP.MCS"), now);
    }
  }
}

// The same save with the storage's writes failing for good from each of its
// writes on: in that run the backup reads as the old file or the new one
// (the new one when the save was reported done), and so after the start.
TEST_F(GroupFileTest, ABackupSavedOverAnotherWhoseWritesFailForGoodIsReadInThatRun) {
  const auto path = W("\\\\fls0\\BACKUP.MCS");
  BackupOverBackup over;
  ASSERT_NO_FATAL_FAILURE(SaveBackupOverBackup(4243, &over));
  const std::vector<u8> &old = over.old, &image = over.image, &fresh = over.fresh;
  const int writes = over.writes;
  for (int k = 0; k < writes; ++k) {
    SCOPED_TRACE(testing::Message() << "writes fail from " << k << " of " << writes);
    storage_test::PutImage(image);
    Remount();
    storage_test::g_fail_from = storage_test::g_writes + k;
    const i32 done = McsSaveBackup(path.data(), 1);
    const std::vector<u8> seen = StorageFile("\\\\fls0\\BACKUP.MCS");
    storage_test::g_fail_from = -1;
    EXPECT_TRUE(done == 0 ? seen == fresh : seen == old || seen == fresh) << "done " << done << ", " << seen.size() << " bytes";
    Remount();
    const std::vector<u8> now = StorageFile("\\\\fls0\\BACKUP.MCS");
    EXPECT_TRUE(done == 0 ? now == fresh : now == old || now == fresh) << now.size() << " bytes";
  }
}

}  // namespace
