// Backups restored as a user restores them, then every application opened
// on what was restored. The calculator runs on its own thread with the
// headless host of the system tests (tests/support/harness.h); the first
// input fills main memory by keys with an item of every kind and keeps its
// backup. Each input then starts from that memory and that storage memory
// (the storage memory put back byte for byte, main memory reset by SYSTEM's
// keys, the backup restored by the window, S-SHEET opened once on it) and
// is restored: byte 0 bit 0 set, as C:\BACKUP.MCS by the window's
// "Restore main memory" (big-endian); clear, as the storage memory's
// BACKUP.MCS by MEMORY's backup LOAD (memory order). The rest is the file.
//
// A refused file leaves main memory, the variables and SET UP byte for byte
// as they were. A restored one leaves a store that passes its consistency
// walk; every application opens on it with no box over it and comes back to
// the main menu (a key that does not come back is a hang), and a new backup
// holds every item the file held.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "kernel/calc_ram.h"
#include "memory/mcs_store.h"
#include "tests/support/every_item.h"
#include "tests/support/harness.h"
#include "ui/keycodes.h"

namespace {

std::string g_root;
std::vector<u8> g_base;     // the backup of the memory made by keys
std::vector<u8> g_storage;  // the storage memory when it was made

void Stop() {
  CalcStop();
  std::filesystem::remove_all(g_root);
}

void Start() {
  g_root = std::filesystem::temp_directory_path().string() + "/corvanta-fuzz-backup-" + std::to_string(::getpid());
  std::filesystem::remove_all(g_root);
  BackupHostRoot(g_root);
  CalcStart();
  std::atexit(Stop);
  FUZZ_CHECK(CalcBootToMenu(), "boot");
  FUZZ_CHECK(MakeEveryItemByKeys(), "items by keys");
  FUZZ_CHECK(CalcPost(-1, -1, kKeyBackupMain) && CalcWaitIdle(), "backup");
  FUZZ_CHECK(CalcScreenHas("Complete!"), "backup box");
  FUZZ_CHECK(CalcBackToMainMenu(), "main menu");
  g_base = ReadHostBackup();
  FUZZ_CHECK(!BackupItems(g_base, true).empty(), "base backup");
  g_storage = CalcStorageBytes();
  FUZZ_CHECK(!g_storage.empty(), "storage memory");
}

// The storage memory put back as it was when the base was made (each LOAD
// writes its file there, and a deleted file's bytes stay until a format),
// main memory reset by SYSTEM's keys, the base backup restored, S-SHEET
// opened once on it (so its checked items are remembered).
void FromBase() {
  FUZZ_CHECK(CalcBackToMainMenu(), "main menu\n%s", CalcScreenText().c_str());
  FUZZ_CHECK(CalcPutStorageBytes(g_storage), "storage memory put back");
  FUZZ_CHECK(CalcPress("E F5 F2 F1"), "reset");
  FUZZ_CHECK(CalcScreenHas("Reset!"), "reset box\n%s", CalcScreenText().c_str());
  FUZZ_CHECK(CalcBackToMainMenu(), "main menu after the reset");
  CalcApplyInputMode();
  const Restored base = RestoreBackupBy(BackupRoad::kWindow, g_base);
  FUZZ_CHECK(base.problem.empty() && base.complete, "base restore: %s\n%s", base.problem.c_str(), base.box.c_str());
  FUZZ_CHECK(CalcBackToMainMenu() && CalcPress("F") && CalcBackToMainMenu(), "S-SHEET\n%s", CalcScreenText().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (g_base.empty()) Start();
  if (size < 2) return 0;
  FromBase();
  const bool host = data[0] & 1;
  const std::vector<u8> file(data + 1, data + size);
  const Restored r = RestoreBackupBy(host ? BackupRoad::kWindow : BackupRoad::kMemoryLoad, file);
  FUZZ_CHECK(r.problem.empty(), "%s", r.problem.c_str());
  if (!r.complete) {
    FUZZ_CHECK(r.same, "a refused file changed memory\n%s", r.box.c_str());
    FUZZ_CHECK(CalcScreenHas("Press:[EXIT]"), "refused with no box\n%s", r.box.c_str());
    return 0;
  }
  u8 folder = 0;
  FUZZ_CHECK(McsCheckArea(&folder) == 0u, "store inconsistent after a restore");
  FUZZ_CHECK(CalcBackToMainMenu(), "main menu after Complete!");
  const std::string walk = OpenEveryApplication();
  FUZZ_CHECK(walk.empty(), "%s", walk.c_str());
  FUZZ_CHECK(CalcPost(-1, -1, kKeyBackupMain) && CalcWaitIdle(), "the backup hung");
  FUZZ_CHECK(CalcScreenHas("Complete!"), "the new backup failed\n%s", CalcScreenText().c_str());
  const std::string lacks =
      BackupLacks(BackupItems(ReadHostBackup(), true), BackupItems(file, host), BackupItems(g_base, true));
  FUZZ_CHECK(lacks.empty(), "%s", lacks.c_str());
  return 0;
}
