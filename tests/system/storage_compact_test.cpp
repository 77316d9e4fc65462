// The storage memory as MEMORY fills it: a backup saved over and over into
// the storage, then Optimization. A save writes the new backup beside the
// old one and deletes the old one, so the storage only stays usable when
// the room of deleted files comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/file.h"
#include "storage/fls.h"
#include "storage/fls_record.h"
#include "tests/support/harness.h"
#include "tests/system/apps_fill_fixture.h"
#include "tests/system/key_fixture.h"

namespace {

class StorageCompact : public CalcFreshBoot<testing::Test> {
 protected:
  static std::string Screen() { return "\n" + CalcScreenText(); }
};

const u16 kBackup[] = {'\\', '\\', 'f', 'l', 's', '0', '\\', 'B', 'A', 'C', 'K', 'U', 'P', '.', 'M', 'C', 'S', 0};

// Directory entries of deleted files and fragments.
u32 DeletedEntries() {
  u32 n = 0;
  for (u32 e = kFlsFirstEntry; e < g_fls_entry_count; ++e) n += FlsIdOf(FlsEntryKindWord(e)) == 0;
  return n;
}

// MEMORY's backup page: SAVE into the storage root, answering the overwrite
// question when the backup is there; the box that ends it.
std::string SaveBackup(bool exists) {
  EXPECT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcPostCodes({'1'}));  // storage memory
  EXPECT_TRUE(CalcPress("EXE"));      // the root folder
  if (exists) {
    EXPECT_TRUE(CalcScreenHas("Overwrite")) << "\n" << CalcScreenText();
    EXPECT_TRUE(CalcPress("F1"));
  }
  std::string box = CalcScreenText();
  EXPECT_TRUE(CalcPress("EXIT"));
  return box;
}

TEST_F(StorageCompact, ABackupSavedOverAndOverAndOptimizationKeepTheStorageUsable) {
  // Some 12 KB of main memory: List 1 of 999 numbers.
  ASSERT_TRUE(CalcPress("MENU 1"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(FillSeqToList(999, 1));
  ASSERT_TRUE(CalcPress("MENU D"));
  ASSERT_EQ(CalcTitle(), "@MEMORY");
  ASSERT_TRUE(CalcPress("F4"));
  ASSERT_EQ(CalcRow(1), "Backup") << Screen();
  ASSERT_NE(SaveBackup(false).find("Complete!"), std::string::npos);
  const std::vector<u8> saved = CalcStorageFile(kBackup);
  ASSERT_GT(saved.size(), 10000u);
  // Half as many saves again as the storage holds backups.
  const size_t saves = 3 * kFlsDataSectors * 0x10000 / saved.size() / 2;
  for (size_t i = 0; i < saves; ++i) {
    SCOPED_TRACE(i);
    const std::string box = SaveBackup(true);
    ASSERT_NE(box.find("Complete!"), std::string::npos) << "\n" << box;
    ASSERT_EQ(CalcStorageFile(kBackup), saved);
  }
  // The page shows as free all the room but the one backup's.
  const std::string row = CalcRow(7);
  ASSERT_NE(row.find("Bytes Free"), std::string::npos) << Screen();
  const u32 shown = static_cast<u32>(std::stoul(row));
  EXPECT_LE(shown, kFlsDataSectors * 0x10000 - saved.size());
  EXPECT_GE(shown, kFlsDataSectors * 0x10000 - saved.size() - 64) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));

  // Optimization gives back the room of every deleted backup.
  ASSERT_TRUE(CalcPress("F5"));
  ASSERT_TRUE(CalcPostCodes({'1'}));
  EXPECT_TRUE(CalcScreenHas("Complete!")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(DeletedEntries(), 0u);
  EXPECT_EQ(CalcStorageFile(kBackup), saved);
  // The backup loads.
  ASSERT_TRUE(CalcPress("F4 F2"));
  ASSERT_TRUE(CalcPostCodes({'1'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(CalcScreenHas("Complete!")) << Screen();
}

}  // namespace
