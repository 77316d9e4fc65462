// The boot's RAM check: signature, main-memory walk and the notice box.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/boot.h"
#include "kernel/calc_ram.h"
#include "kernel/keyqueue.h"
#include "memory/mcs_store.h"
#include "storage/file.h"
#include "storage/fls.h"
#include "storage/fls_image.h"
#include "ui/setup.h"
#include "ui/sysvar.h"

namespace {

constexpr i32 kMenuColumn = 4, kMenuRow = 9;

// Stores a one-digit value into variable A.
void StoreA(u8 digit) {
  Value v{};
  v.re.b[0] = 0x10;  // a positive number, exponent 0
  v.re.b[1] = 0x00;
  v.re.b[2] = static_cast<u8>(digit << 4);
  SysStoreVariable('A', &v);
}

bool AIsZero() {
  Value v{};
  SysReadVariable('A', &v);
  for (u8 b : v.re.b) {
    if (b != 0) return false;
  }
  return true;
}

bool SignatureValid() { return std::memcmp(SysRamSignature(), "ORVEKWIN", 8) == 0; }

u32 AreaWalk() {
  u8 folder = 0;
  return McsCheckArea(&folder);
}

const u16 kStorage[] = {'f', 'l', 's', '0', 0};

// Image writes through POSIX, counted; from write number g_cut on every write
// is lost, as when the process dies there.
int g_writes = 0;
int g_cut = -1;
i32 CutWriteAt(i32 fd, u32 offset, const void *buf, u32 len) {
  const int n = g_writes++;
  if (g_cut >= 0 && n >= g_cut) return -1;
  return FlsPosixPlatform()->write_at(fd, offset, buf, len);
}
i32 PosixOpen(const char *path) { return FlsPosixPlatform()->open(path); }
i32 PosixReadAt(i32 fd, u32 offset, void *buf, u32 len) { return FlsPosixPlatform()->read_at(fd, offset, buf, len); }
i32 PosixClose(i32 fd) { return FlsPosixPlatform()->close(fd); }
const FlsPlatform kCutPlatform = {PosixOpen, PosixReadAt, CutWriteAt, PosixClose};

std::vector<u16> StoragePath(const std::string &name) {
  std::vector<u16> w = {'\\', '\\', 'f', 'l', 's', '0', '\\'};
  for (char c : name) w.push_back(static_cast<u8>(c));
  w.push_back(0);
  return w;
}

std::vector<u8> FileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A storage image in a fresh temporary file (unformatted until formatted).
class BootRam : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(HostAllocCalcRam(), 1u);
    HostClearKeyQueue();
    char path[] = "/tmp/corvanta-boot-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = path;
    ASSERT_EQ(FlsImageOpen(path_.c_str()), 0);
  }
  void TearDown() override {
    FlsImageClose();
    FlsSetPlatform(nullptr);
    unlink(path_.c_str());
  }
  void Format() { ASSERT_GE(FileFormatStorage(kStorage, 1), 0); }
  std::string path_;
};

TEST_F(BootRam, FreshRamIsInitialisedAndTheBoxWaitsForMenu) {
  Format();
  SysClearRamSignature();
  // The box reads keys until MENU: the first two are ignored.
  HostPostKey(3, 2, 0);  // EXE
  HostPostKey(7, 3, 0);  // 1
  HostPostKey(kMenuColumn, kMenuRow, 0);
  HostPostKey(3, 8, 0);  // DOWN, left for whoever reads next
  EXPECT_EQ(SysCheckRam(), kSysBootRamInit | kSysBootMainCleared);
  EXPECT_TRUE(SignatureValid());
  EXPECT_EQ(AreaWalk(), 0u);
  EXPECT_EQ(HostKeyQueueCount(), 1u);
  HostClearKeyQueue();
}

TEST_F(BootRam, ValidRamAndMainMemoryAreKeptWithoutABox) {
  Format();
  SysClearRamSignature();
  HostPostKey(kMenuColumn, kMenuRow, 0);
  SysCheckRam();
  SetupSetItem(kSetupAngle, 1);
  StoreA(7);
  ASSERT_FALSE(AIsZero());
  ASSERT_EQ(McsCreateFolder("KEEPME") & 0xFF, 0u);
  HostPostKey(3, 8, 0);  // would be eaten by a box
  EXPECT_EQ(SysCheckRam(), 0u);
  EXPECT_EQ(HostKeyQueueCount(), 1u);
  EXPECT_EQ(SetupGetItem(kSetupAngle), 1);
  EXPECT_FALSE(AIsZero());
  u8 index = 0;
  EXPECT_EQ(McsFindFolder("KEEPME", nullptr, &index) & 0xFF, 0u);
  HostClearKeyQueue();
}

TEST_F(BootRam, BrokenMainMemoryIsClearedAndRamReinitialised) {
  Format();
  SysClearRamSignature();
  HostPostKey(kMenuColumn, kMenuRow, 0);
  SysCheckRam();
  SetupSetItem(kSetupAngle, 2);
  StoreA(3);
  ASSERT_FALSE(AIsZero());
  std::memset(CalcRamArea(), 0xA5, 256);
  ASSERT_NE(AreaWalk(), 0u);
  HostPostKey(kMenuColumn, kMenuRow, 0);
  EXPECT_EQ(SysCheckRam(), kSysBootRamInit | kSysBootMainCleared);
  EXPECT_EQ(AreaWalk(), 0u);
  EXPECT_EQ(SetupGetItem(kSetupAngle), SetupDefault(kSetupAngle));
  EXPECT_TRUE(AIsZero());
  EXPECT_EQ(HostKeyQueueCount(), 0u);
}

TEST_F(BootRam, UnformattedStorageIsFormattedWithASecondBox) {
  ASSERT_EQ(FlsCheck(), -6);
  SysClearRamSignature();
  HostPostKey(kMenuColumn, kMenuRow, 0);  // closes "MAIN MEMORIES"
  HostPostKey(3, 2, 0);                   // EXE, ignored by the second box
  HostPostKey(kMenuColumn, kMenuRow, 0);  // closes "STORAGE MEMORIES"
  EXPECT_EQ(SysCheckRam(), kSysBootRamInit | kSysBootMainCleared | kSysBootStorageFormatted);
  EXPECT_EQ(HostKeyQueueCount(), 0u);
  EXPECT_EQ(FlsCheck(), 0);
  u32 free_bytes = 0;
  EXPECT_EQ(FileGetFreeSpace(kStorage, &free_bytes), 0);
  EXPECT_GT(free_bytes, 0u);
  // Formatted now: the next check leaves the storage alone.
  EXPECT_EQ(SysCheckRam(), 0u);
}

// The program is stopped at each write of an Optimization: the next start
// (its RAM check, with the mount steps) finishes the compaction, formats
// nothing, shows no box, and every file reads as before.
TEST_F(BootRam, AStartAfterACompactionCutAtAnyWriteKeepsEveryFile) {
  Format();
  SysClearRamSignature();
  HostPostKey(kMenuColumn, kMenuRow, 0);
  SysCheckRam();
  FlsSetPlatform(&kCutPlatform);
  std::vector<std::vector<u8>> kept;
  for (u32 i = 0; i < 40; ++i) {
    std::vector<u8> data(300 + 97 * i);
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<u8>(k * 31 + i);
    const auto path = StoragePath("F" + std::to_string(i) + ".TXT");
    ASSERT_EQ(FileCreate(path.data(), static_cast<i32>(data.size())), static_cast<i32>(data.size()));
    const i32 h = FileOpen(path.data());
    ASSERT_EQ(FileWriteAt(h, data.data(), static_cast<i32>(data.size()), 0), static_cast<i32>(data.size()));
    FileClose(h);
    if (i % 2) ASSERT_EQ(FileDelete(path.data()), 0);
    else kept.push_back(data);
  }
  FlsImageClose();
  const std::vector<u8> image = FileBytes(path_);
  ASSERT_EQ(FlsImageOpen(path_.c_str()), 0);
  ASSERT_EQ(SysCheckRam(), 0u);
  g_writes = 0;
  ASSERT_EQ(FileOptimizeStorage(kStorage), 0);
  const int writes = g_writes;
  ASSERT_GE(writes, 5);
  for (int k = 1; k < writes; ++k) {
    SCOPED_TRACE(k);
    FlsImageClose();
    std::ofstream(path_, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
    ASSERT_EQ(FlsImageOpen(path_.c_str()), 0);
    ASSERT_EQ(SysCheckRam(), 0u);
    g_writes = 0;
    g_cut = k;
    FileOptimizeStorage(kStorage);
    g_cut = -1;
    FlsImageClose();
    ASSERT_EQ(FlsImageOpen(path_.c_str()), 0);
    HostPostKey(kMenuColumn, kMenuRow, 0);  // would close a box
    EXPECT_EQ(SysCheckRam(), 0u);           // no format
    EXPECT_EQ(HostKeyQueueCount(), 1u);     // and no box
    HostClearKeyQueue();
    for (u32 i = 0; i < 40; i += 2) {
      const auto path = StoragePath("F" + std::to_string(i) + ".TXT");
      const i32 h = FileOpen(path.data());
      ASSERT_GE(h, 0) << i;
      std::vector<u8> got(kept[i / 2].size());
      EXPECT_EQ(FileRead(h, got.data(), static_cast<i32>(got.size()), 0), static_cast<i32>(got.size())) << i;
      FileClose(h);
      EXPECT_TRUE(got == kept[i / 2]) << "F" << i << ".TXT";
    }
  }
  FlsSetPlatform(nullptr);
}

TEST_F(BootRam, StorageThatCannotBeFormattedIsNotReportedCleared) {
  FlsImageClose();  // no image: the format fails
  SysClearRamSignature();
  HostPostKey(kMenuColumn, kMenuRow, 0);
  HostPostKey(kMenuColumn, kMenuRow, 0);  // the storage box waits for MENU too
  EXPECT_EQ(SysCheckRam(), kSysBootRamInit | kSysBootMainCleared);
  EXPECT_EQ(HostKeyQueueCount(), 0u);
}

TEST_F(BootRam, ResetOperations) {
  Format();
  SysClearRamSignature();
  SysResetMainMemory();
  EXPECT_TRUE(SignatureValid());
  EXPECT_EQ(AreaWalk(), 0u);
  EXPECT_EQ(SysFormatStorage() >= 0, true);
  EXPECT_EQ(FlsCheck(), 0);
  EXPECT_EQ(SysBatteryLevel(), 0u);
  EXPECT_EQ(SysCheckBattery(0), 0u);
  EXPECT_EQ(SysWarnLowBattery(0), 0u);
}

}  // namespace
