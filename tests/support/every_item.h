// Main memory filled by keys with an item of every kind a backup carries,
// a walk through every application that reads them, and the items of a
// backup file read back. Used with the headless harness (harness.h) by the
// system tests and by the fuzz target that restores backups.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/types.h"
#include "tests/support/memory_bytes.h"

// From the main menu and back to it, by the keys a user presses: the
// variable A, List 1, Mat A, function memory f1, the program P (which
// stores View Window memory 1 when run), graph functions Y1, Y2 and Y3, graph
// memory 1, picture 1, the View Window, a DYNA animation stored, a TABLE
// table, a RECUR table, a CONICS form, a simultaneous equation solved, a
// simple interest worked out, a 1-variable statistics result and a sheet
// with A1 = 12 and A2 = A1 x 2.
testing::AssertionResult MakeEveryItemByKeys();

// From the main menu: each application opened by its key and what it shows
// of memory read by its keys (RUN-MAT's variable and matrix editor, STAT's
// lists and a calculation, e-ACT's file list, GRAPH's DRAW with RclPict and
// RclGMEM and its View Window, DYNA, TABLE, RECUR, CONICS, EQUA, PROG's run,
// FINANCE, MEMORY's main-memory list, S-SHEET's cells), then back to the
// main menu. An application must open with no box over it; a box a
// calculation raises is closed with EXIT. Returns "" when every application
// opened and the main menu came back, else what went wrong.
std::string OpenEveryApplication();

// EXIT and MENU until the main menu shows; false when it does not.
bool CalcBackToMainMenu();

// ---- backup files and the two roads that restore them ----------------------------------

// The folder of the host files (FileSetHostRoot is set to it).
void BackupHostRoot(const std::string &root);
// C:\BACKUP.MCS, which the window's backup writes and its restore reads.
std::vector<u8> ReadHostBackup();
void WriteHostBackup(const std::vector<u8> &bytes);
// \\fls0\BACKUP.MCS of the storage memory, read and written while the
// calculator waits for a key: made at its size, its bytes written once from
// its start, as a PC link leaves a file. The write answers 0 or the code of
// the file operation that failed.
std::vector<u8> ReadStoredBackup();
i32 WriteStoredBackup(const std::vector<u8> &bytes);

enum class BackupRoad { kWindow, kMemoryLoad };

struct Restored {
  std::string problem;    // a key that hung or a screen not reached
  bool complete = false;  // the box said "Complete!"
  bool same = false;      // memory byte for byte as before
  std::string box;        // the screen the restore left
};

// From the main menu: `file` put where the road reads it (the window's
// C:\BACKUP.MCS, or the storage memory's BACKUP.MCS for MEMORY's backup
// LOAD) and restored; the box the restore shows is left on the screen.
Restored RestoreBackupBy(BackupRoad road, const std::vector<u8> &file);

// One item of a backup file: where its header and data lie in the file.
struct BackupItem {
  std::string folder, name;
  u8 type = 0;
  u32 header = 0;  // offset of its 24-byte header
  u32 data = 0;    // offset of its data
  u32 size = 0;
};

// The items of a whole backup or group file (host files big-endian, storage
// files in memory order); empty when the file does not hold them whole.
std::vector<BackupItem> BackupItems(const std::vector<u8> &file, bool host);
// "folder/name" of an item.
std::string BackupItemPath(const BackupItem &item);

// What a new backup made after OpenEveryApplication lacks of the items a
// restored file held ("" when nothing): each by its path and type byte
// (the "$GLOBAL" items, which stand for the variables, SET UP and the
// application name, by their path). The results the walk's calculations
// make anew (TABLE's and RECUR's tables, STAT's 1-variable result, EQUA's
// solution) may be gone when they are as `before` (the undamaged file) held
// them: an application drops one whose calculation failed on a damaged value.
std::string BackupLacks(const std::vector<BackupItem> &backup, const std::vector<BackupItem> &restored,
                        const std::vector<BackupItem> &before);
