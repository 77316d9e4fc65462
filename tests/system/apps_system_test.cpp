// SYSTEM as a user meets it: languages, the user name, the power-off page,
// and the resets together with MEMORY's backup.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cctype>
#include <string>
#include <vector>

#include "apps/sheet/sheet_store.h"
#include "apps/system/sysmgr.h"
#include "memory/byte_order.h"
#include "memory/mcs_api.h"
#include "memory/mcs_group.h"
#include "memory/mcs_group_internal.h"
#include "number/numtext.h"
#include "storage/file.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "tests/system/apps_prog_fixture.h"
#include "tests/support/key_screens.h"
#include "tests/support/screen_reader.h"
#include "ui/charset.h"
#include "ui/keycodes.h"
#include "ui/msg.h"
#include "ui/setup.h"

namespace {

class System : public CalcSystemTest {
 protected:
  void SetUp() override {
    // The message language outlives a restart: each case starts in English.
    SysSelectLanguage(0, 0);
    SysSelectLanguage(1, 0);
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
  static testing::AssertionResult Codes(const std::string &text) {
    for (unsigned char c : text) {
      if (!CalcPost(-1, -1, c)) return testing::AssertionFailure() << "code refused";
      testing::AssertionResult idle = CalcWaitIdle();
      if (!idle) return idle;
    }
    return testing::AssertionSuccess();
  }
  static testing::AssertionResult Open(const char *key, const char *title) {
    testing::AssertionResult r = CalcPress(std::string("MENU ") + key);
    if (!r) return r;
    if (CalcTitle() != title) return testing::AssertionFailure() << "title " << CalcTitle();
    return testing::AssertionSuccess();
  }
  static int RowWith(const std::string &text) {
    for (int r = 1; r <= 8; ++r)
      if (CalcRow(r).find(text) != std::string::npos) return r;
    return 0;
  }
  static std::string Screen() { return "\n" + CalcScreenText(); }
  // The run screen after a line of keys (names as CalcPress takes them).
  static std::string Run(const std::string &keys) {
    EXPECT_TRUE(Open("1", "@RUNMAT"));
    EXPECT_TRUE(CalcPress("AC"));
    EXPECT_TRUE(CalcPress(keys + " EXE"));
    return CalcScreenText();
  }
};

const u16 kStoredBackup[] = {'\\', '\\', 'f', 'l', 's', '0', '\\', 'B', 'A', 'C', 'K', 'U', 'P', '.', 'M', 'C', 'S', 0};

// A storage-memory file as MEMORY's backup leaves it: exactly these bytes.
void PutStorageFile(const u16 *path, const std::vector<u8> &bytes) {
  FileDelete(path);
  const i32 n = static_cast<i32>(bytes.size());
  ASSERT_GE(FileCreate(path, n), 0);
  const i32 h = FileOpen(path);
  ASSERT_GE(h, 0);
  ASSERT_EQ(FileWriteAt(h, bytes.data(), n, 0), n);
  FileClose(h);
  FileFindInfo info;
  ASSERT_GE(FileGetInfo(path, &info), 0);
}

// Offset of the data of item (folder, name) in a backup file (host: its
// numbers big-endian); 0 when it holds none.
size_t BackupItemData(const std::vector<u8> &f, const char *folder, const char *name, bool host) {
  auto get = [&](size_t at, int n) {
    u32 v = 0;
    for (int i = 0; i < n; ++i) v |= u32{f[at + (host ? n - 1 - i : i)]} << (8 * i);
    return v;
  };
  if (f.size() < 32) return 0;
  const u32 count = get(30, 2);
  size_t at = 32;
  for (u32 i = 0; i < count && at + 24 <= f.size(); ++i) {
    if (strncmp(reinterpret_cast<const char *>(&f[at]), folder, 8) == 0 &&
        strncmp(reinterpret_cast<const char *>(&f[at + 8]), name, 8) == 0)
      return at + 24;
    at += 24 + get(at + 17, 4);
  }
  return 0;
}

TEST_F(System, MenuPowerOffAndALanguageForTheNextErrorBox) {
  ASSERT_TRUE(Open("E", "@SYSTEM"));
  EXPECT_EQ(CalcRow(1), "System Manager") << Screen();
  EXPECT_EQ(CalcRow(7), "F5:Reset") << Screen();
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_NE(RowWith("Setting      :6 Min."), 0) << Screen();
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_NE(RowWith(":60 Min."), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT F2"));
  EXPECT_NE(RowWith(":6 Min."), 0) << "the choice is not kept" << Screen();
  ASSERT_TRUE(CalcPress("EXIT F3"));
  EXPECT_EQ(CalcRow(1), "Message Language") << Screen();
  EXPECT_EQ(CalcRow(2), "[English]") << Screen();
  // Each language of the rows (data/msg_languages.h) by its own name, as its
  // messages spell it; the first ones spell theirs so. The list shows five
  // at a time.
  const i32 count = kMsgLanguageCount;
  auto name_of = [](i32 n) {
    const char *own = SysLanguageName(0, n);
    char utf8[64] = {};
    if (own != nullptr) CharsetToUtf8(own, static_cast<u32>(std::strlen(own)), utf8, sizeof utf8);
    return std::string(utf8);
  };
  const char *names[] = {"English", "Espa\xC3\xB1ol", "Deutsch", "Fran\xC3\xA7" "ais", "Portugu\xC3\xAAs"};
  for (i32 n = 0; n < count && n < static_cast<i32>(std::size(names)); ++n) {
    EXPECT_EQ(name_of(n), names[n]) << n;
  }
  for (int r = 0; r < 5 && r < count; ++r) {
    std::string row = CalcRow(3 + r);
    // More than five: the last row shown carries the arrow down.
    const std::string down = "\xE2\x86\x93";
    if (r == 4 && count > 5) {
      ASSERT_TRUE(row.ends_with(down)) << Screen();
      row.erase(row.size() - down.size());
    }
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, " " + name_of(r)) << Screen();
  }
  ASSERT_TRUE(CalcPress("DOWN DOWN F1"));
  EXPECT_NE(RowWith("Deutsch"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(2), "[Deutsch]") << Screen();
  // UP from the first wraps to the last.
  ASSERT_TRUE(CalcPress("UP UP UP"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(RowWith(name_of(count - 1)), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT UP EXE EXIT"));
  EXPECT_EQ(CalcRow(2), "[" + name_of(count - 2) + "]") << Screen();
  // Four down from the last but one is the third, whatever the count.
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN DOWN F1 EXIT"));
  EXPECT_EQ(CalcRow(2), "[Deutsch]") << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  const std::string screen = Run("1 / 0");
  EXPECT_NE(screen.find("Ma-Fehler"), std::string::npos) << screen;
}

// MEMORY's lists in French read whole: the title keeps its 11 columns
// before the folder's brackets, and the free room keeps a blank before its
// words.
TEST_F(System, FrenchMemoryListsKeepTheirColumns) {
  ASSERT_TRUE(Open("E", "@SYSTEM"));
  ASSERT_TRUE(CalcPress("F3"));
  ASSERT_EQ(CalcRow(1), "Message Language") << Screen();
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN F1"));
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_EQ(CalcRow(2), "[Fran\xC3\xA7" "ais]") << Screen();
  ASSERT_TRUE(Open("D", "@MEMORY"));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(1), "M\xC3\xA9m.princ. [        ]") << Screen();
  ASSERT_TRUE(CalcPress("EXIT F2"));
  EXPECT_EQ(CalcRow(1), "M\xC3\xA9m.stock. [        ]") << Screen();
  const std::string free = CalcRow(7);
  const size_t words = free.find(" Oct. libres");
  ASSERT_NE(words, std::string::npos) << Screen();
  EXPECT_GT(words, 0u) << Screen();
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(free[words - 1]))) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(Open("E", "@SYSTEM"));
  ASSERT_TRUE(CalcPress("F3 F1 EXIT"));
}

TEST_F(System, UserNameTakesDigitsAndCapitalsUpToEight) {
  ASSERT_TRUE(Open("E", "@SYSTEM"));
  ASSERT_TRUE(CalcPress("F4"));
  EXPECT_EQ(CalcRow(1), "Version") << Screen();
  EXPECT_EQ(CalcRow(2), "00.12.0010") << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(1), "User Name") << Screen();
  ASSERT_TRUE(Codes("ab+"));
  EXPECT_EQ(CalcRow(2), "[        ]") << Screen();
  ASSERT_TRUE(Codes("A1BCDEFGH"));
  EXPECT_EQ(CalcRow(2), "[A1BCDEFG]") << Screen();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcRow(1), "Version") << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(2), "[A1BCDEFG]") << Screen();
  // EXIT keeps the name as it was.
  ASSERT_TRUE(CalcPress("DEL"));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Version") << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(2), "[A1BCDEFG]") << Screen();
}

// The hidden screens opened under the ALPHA lock take the first EXIT: the
// service mode (SHIFT ALPHA, then OPTN, once graph function 13 holds its
// access text) with its screens, and the number-base tool (EXE on the
// function list while graph function 7 holds its own). What they open over
// comes back with its own function-key row.
TEST_F(System, HiddenScreensUnderTheAlphaLockTakeTheFirstExit) {
  const auto row8 = [] { return ScreenPictureRegion(0, 56, 128, 8); };
  ASSERT_TRUE(Open("4", "@GRAPH"));
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN DOWN DOWN DOWN V A N T U EXE"));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(CalcPress("DOWN"));
  ASSERT_TRUE(CalcPress("M O R V I L K E EXE"));
  ASSERT_TRUE(CalcPress("UP UP UP UP UP UP UP"));
  const std::string list_row = row8();
  ASSERT_TRUE(CalcPress("SHIFT ALPHA EXE"));
  ASSERT_EQ(CalcRow(1).substr(0, 5), "[Dec]") << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1).substr(0, 13), "Graph Func:Y=") << Screen();
  EXPECT_EQ(row8(), list_row) << Screen();

  ASSERT_TRUE(Open("1", "@RUNMAT"));
  ASSERT_TRUE(CalcPress("AC"));
  const std::string run_row = row8();
  struct Walk {
    const char *keys;
    const char *row1;
  } walk[] = {
      {"SHIFT ALPHA OPTN", "----- TEST MODE -----"},
      {"EXIT", ""},
      {"SHIFT ALPHA OPTN 2", "--- TEST ---"},
      {"3", "***Message Check***"},
      {"EXIT", "--- TEST ---"},
      {"5", "Push1~6 Push1~6 Push1"},
      {"EXIT", "--- TEST ---"},
      {"EXIT", "----- TEST MODE -----"},
      {"EXIT", ""},
  };
  for (const Walk &w : walk) {
    ASSERT_TRUE(CalcPress(w.keys));
    EXPECT_EQ(CalcRow(1), w.row1) << w.keys << Screen();
  }
  EXPECT_EQ(CalcTitle(), "@RUNMAT");
  EXPECT_EQ(row8(), run_row) << Screen();
  // The application reads keys as before: the lock ended with the mode.
  ASSERT_TRUE(CalcPress("2 + 3 EXE"));
  EXPECT_TRUE(CalcScreenHas("2+3")) << Screen();
}

// The service mode's adder (TEST, 5, 5) shows X and Y in the 15 columns
// after "X:" and "Y:": a longer number takes the form of the sum line, fewer
// mantissa digits and the whole exponent, never a cut exponent.
TEST_F(System, ServiceAdderShowsWholeExponentsOnItsXAndYLines) {
  ASSERT_TRUE(Open("4", "@GRAPH"));
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(CalcPress("DOWN"));
  ASSERT_TRUE(CalcPress("M O R V I L K E EXE"));
  ASSERT_TRUE(CalcPress("SHIFT ALPHA OPTN 2 5 5"));
  ASSERT_NE(RowWith("X+Y="), 0) << Screen();
  const struct {
    const char *keys;  // from the X line
    const char *x, *y;
  } cases[] = {
      {"(-) 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 EXE", "X:\u22121.2345678\u1D0717", "Y:0"},
      {"DOWN (-) 9 . 8 7 6 5 4 3 2 1 0 9 8 EXP (-) 9 9 EXE UP", "X:\u22121.2345678\u1D0717",
       "Y:\u22129.876543\u1D07\u221299"},
      {"1 2 3 4 5 EXE DOWN 1 EXP 9 9 EXE UP", "X:12345", "Y:1\u1D07+99"},
      {"1 . 5 EXP (-) 1 2 EXE", "X:1.5\u1D07\u221212", "Y:1\u1D07+99"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(CalcPress(c.keys));
    EXPECT_NE(RowWith(std::string(c.x) + " "), 0) << Screen();
    EXPECT_NE(RowWith(std::string(c.y) + " "), 0) << Screen();
  }
}

TEST_F(System, BackupSurvivesAMainMemoryReset) {
  Run("5 -> A");
  ASSERT_TRUE(Open("A", "@PROG"));
  ASSERT_TRUE(CalcPress("F3"));
  ASSERT_TRUE(Codes("P1"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(Codes("7"));
  ASSERT_TRUE(CalcPress("EXIT"));
  // MEMORY, BKUP, SAVE to the storage root.
  ASSERT_TRUE(Open("D", "@MEMORY"));
  ASSERT_TRUE(CalcPress("F4"));
  EXPECT_EQ(CalcRow(1), "Backup") << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_NE(RowWith("Save to"), 0) << Screen();
  ASSERT_TRUE(Codes("1"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  // SYSTEM, RSET, Main Memories.
  ASSERT_TRUE(Open("E", "@SYSTEM"));
  ASSERT_TRUE(CalcPress("F5 F2"));
  EXPECT_NE(RowWith("RESET (CLEAR)"), 0) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_NE(RowWith("Reset!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(Run("A").find("5"), std::string::npos);
  ASSERT_TRUE(Open("A", "@PROG"));
  EXPECT_EQ(RowWith("P1"), 0) << Screen();
  // MEMORY, BKUP, LOAD.
  ASSERT_TRUE(Open("D", "@MEMORY"));
  ASSERT_TRUE(CalcPress("F4 F2"));
  EXPECT_NE(RowWith("Load from"), 0) << Screen();
  ASSERT_TRUE(Codes("1"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_NE(Run("A").find("5"), std::string::npos);
  ASSERT_TRUE(Open("A", "@PROG"));
  EXPECT_NE(RowWith("P1"), 0) << Screen();
  // Storage Memories reset formats the storage: nothing to load any more.
  ASSERT_TRUE(Open("E", "@SYSTEM"));
  ASSERT_TRUE(CalcPress("F5 F4 F1"));
  EXPECT_NE(RowWith("Reset!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT F6 F3 F1"));
  EXPECT_NE(RowWith("No Card"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(Open("D", "@MEMORY"));
  ASSERT_TRUE(CalcPress("F4 F2"));
  ASSERT_TRUE(Codes("1"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(RowWith("Not Found"), 0) << Screen();
}

TEST_F(System, TheWindowsBackupAndRestoreKeepAThroughAReset) {
  const std::string root = testing::TempDir() + "corvanta-hostfiles-" + std::to_string(::getpid());
  std::filesystem::remove_all(root);
  FileSetHostRoot(root.c_str());
  Run("5 -> A");
  ASSERT_TRUE(CalcPress("MENU"));
  ASSERT_TRUE(CalcMainMenuShown());
  ASSERT_TRUE(CalcPost(-1, -1, kKeyBackupMain));
  ASSERT_TRUE(CalcWaitIdle());
  EXPECT_NE(RowWith("Complete!"), 0) << Screen();
  EXPECT_TRUE(std::filesystem::exists(root + "/C/BACKUP.MCS"));
  // The box closes onto the main menu.
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(CalcMainMenuShown());
  ASSERT_TRUE(CalcPress("E"));
  ASSERT_EQ(CalcTitle(), "@SYSTEM");
  ASSERT_TRUE(CalcPress("F5 F2 F1 EXIT"));
  CalcApplyInputMode();
  EXPECT_EQ(Run("A").find("5"), std::string::npos);
  ASSERT_TRUE(CalcPress("MENU"));
  ASSERT_TRUE(CalcPost(-1, -1, kKeyRestoreMain));
  ASSERT_TRUE(CalcWaitIdle());
  EXPECT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_NE(Run("A").find("5"), std::string::npos);
  std::filesystem::remove_all(root);
}

// A backup file whose RUN-MAT document holds a line longer than the line
// editor makes (a real backup with such a document put in), restored by the
// window's "Restore main memory" and by MEMORY's backup LOAD in Math input:
// the restore is refused with the box a damaged file gives ("Invalid Type"),
// main memory stays as it was,
// and RUN-MAT opens onto the document it had.
class SystemMath : public System {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    CalcUseMathInput();
    System::SetUp();
  }
};

std::vector<u8> LongEntryBackup() {
  // tests/data, found from the golden folder beside this file.
  const std::string path = GoldenBeside(__FILE__, "../../data/backup-long-document-entry.MCS");
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same backup as MEMORY's SAVE leaves it in the storage memory: the item
// count and the item sizes in the machine's order and each item's data in
// memory order, where the host file has them big-endian.
std::vector<u8> InStorageOrder(std::vector<u8> f) {
  if (f.size() < kMcsFileHeaderSize) return f;
  const u32 count = byteorder::Get16Be(&f[30]);
  byteorder::Put16(&f[30], static_cast<u16>(count));
  size_t at = kMcsFileHeaderSize;
  for (u32 i = 0; i < count && at + kMcsFileItemSize <= f.size(); ++i) {
    char folder[9] = {}, name[9] = {};
    std::memcpy(folder, &f[at], 8);
    std::memcpy(name, &f[at + 8], 8);
    const u32 size = byteorder::Get32Be(&f[at + 17]);
    byteorder::Put32(&f[at + 17], size);
    if (at + kMcsFileItemSize + size > f.size()) break;
    const u32 special = McsGroupSpecial(folder, name);
    const u16 code = special == kMcsSpecialNone ? McsItemConvertCode(f[at + 16], folder, name)
                     : special == kMcsSpecialAlphaMem ? 1
                                                      : 0x8000;
    McsConvertItemDataFromHost(&f[at + kMcsFileItemSize], size, code);
    at += kMcsFileItemSize + size;
  }
  return f;
}

TEST_F(SystemMath, ABackupWithADocumentLineTooLongIsRefused) {
  const std::vector<u8> file = LongEntryBackup();
  ASSERT_FALSE(file.empty());
  const std::string root = testing::TempDir() + "corvanta-hostfiles-" + std::to_string(::getpid());
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "/C");
  std::ofstream(root + "/C/BACKUP.MCS", std::ios::binary)
      .write(reinterpret_cast<const char *>(file.data()), static_cast<std::streamsize>(file.size()));
  FileSetHostRoot(root.c_str());
  const std::vector<u8> stored = InStorageOrder(file);
  ASSERT_NE(BackupItemData(stored, "@RUNMAT", "RUN2D1", false), 0u);
  PutStorageFile(kStoredBackup, stored);

  // A document of one line, 7, and its result.
  ASSERT_TRUE(Open("1", "@RUNMAT"));
  ASSERT_TRUE(CalcPress("7 EXE"));
  const struct {
    const char *path;
    void (*restore)();
  } paths[] = {{"the window's Restore main memory",
                [] {
                  ASSERT_TRUE(CalcPress("MENU"));
                  ASSERT_TRUE(CalcPost(-1, -1, kKeyRestoreMain));
                  ASSERT_TRUE(CalcWaitIdle());
                }},
               {"MEMORY's backup LOAD", [] {
                  ASSERT_TRUE(Open("D", "@MEMORY"));
                  ASSERT_TRUE(CalcPress("F4 F2"));
                  ASSERT_TRUE(Codes("1"));
                  ASSERT_TRUE(CalcPress("EXE"));
                }}};
  for (const auto &p : paths) {
    SCOPED_TRACE(p.path);
    p.restore();
    EXPECT_EQ(RowWith("Complete!"), 0) << Screen();
    EXPECT_NE(RowWith("Invalid Type"), 0) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
    ASSERT_TRUE(Open("1", "@RUNMAT"));
    EXPECT_EQ(RowWith("ERROR"), 0) << Screen();
    EXPECT_EQ(ScreenTextAt(0, 0, 21), "7") << Screen();
    EXPECT_EQ(ScreenTextAt(2, 8, 21), "7") << Screen();
  }
  std::filesystem::remove_all(root);
}

// A sheet of 12 and =A1x2 in A1 and A2, backed up by the window and by MEMORY, its item
// then damaged in either file (its number-block count, byte 2 of the data
// in the host file's order and byte 3 in the storage file's): both roads
// refuse the file with the box a damaged file gives, and S-SHEET opens onto
// the sheet it had.
TEST_F(System, ABackupWithADamagedSheetIsRefusedOnBothRoads) {
  const std::string root = testing::TempDir() + "corvanta-hostfiles-" + std::to_string(::getpid());
  std::filesystem::remove_all(root);
  FileSetHostRoot(root.c_str());
  ASSERT_TRUE(Open("F", "@SSHEET"));
  ASSERT_TRUE(Codes("12"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(Codes("=A1"));
  ASSERT_TRUE(CalcPostCodes({0xA9}));
  ASSERT_TRUE(Codes("2"));
  ASSERT_TRUE(CalcPress("EXE MENU"));
  ASSERT_TRUE(CalcMainMenuShown());
  ASSERT_TRUE(CalcPost(-1, -1, kKeyBackupMain));
  ASSERT_TRUE(CalcWaitIdle());
  ASSERT_NE(RowWith("Complete!"), 0) << Screen();
  // The box closes onto the main menu.
  ASSERT_TRUE(CalcPress("EXIT D"));
  ASSERT_EQ(CalcTitle(), "@MEMORY");
  ASSERT_TRUE(CalcPress("F4 F1"));
  ASSERT_TRUE(Codes("1"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));

  const std::string host_path = root + "/C/BACKUP.MCS";
  std::vector<u8> host;
  {
    std::ifstream in(host_path, std::ios::binary);
    host.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t h = BackupItemData(host, "@SSHEET", "SHEET", true);
  ASSERT_NE(h, 0u);
  host[h + 2] ^= 0x55;
  std::ofstream(host_path, std::ios::binary)
      .write(reinterpret_cast<const char *>(host.data()), static_cast<std::streamsize>(host.size()));
  std::vector<u8> stored = CalcStorageFile(kStoredBackup);
  const size_t st = BackupItemData(stored, "@SSHEET", "SHEET", false);
  ASSERT_NE(st, 0u);
  stored[st + 3] ^= 0x55;
  PutStorageFile(kStoredBackup, stored);

  // Each road from the application last used to its box, and from the box
  // to the main menu.
  const struct {
    const char *road;
    void (*restore)();
    const char *to_menu;
  } roads[] = {{"the window's Restore main memory",
                [] {
                  ASSERT_TRUE(CalcPress("MENU"));
                  ASSERT_TRUE(CalcMainMenuShown());
                  ASSERT_TRUE(CalcPost(-1, -1, kKeyRestoreMain));
                  ASSERT_TRUE(CalcWaitIdle());
                },
                "EXIT"},
               {"MEMORY's backup LOAD",
                [] {
                  ASSERT_TRUE(Open("D", "@MEMORY"));
                  ASSERT_TRUE(CalcPress("F4 F2"));
                  ASSERT_TRUE(Codes("1"));
                  ASSERT_TRUE(CalcPress("EXE"));
                },
                "EXIT MENU"}};
  for (const auto &r : roads) {
    SCOPED_TRACE(r.road);
    r.restore();
    EXPECT_EQ(RowWith("Complete!"), 0) << Screen();
    EXPECT_NE(RowWith("Invalid Type"), 0) << Screen();
    ASSERT_TRUE(CalcPress(r.to_menu));
    ASSERT_TRUE(CalcMainMenuShown()) << Screen();
    ASSERT_TRUE(CalcPress("F"));
    ASSERT_EQ(CalcTitle(), "@SSHEET");
    EXPECT_EQ(RowWith("ERROR"), 0) << Screen();
    Value v;
    ASSERT_TRUE(SheetReadValue(nullptr, 1, 2, &v));
    char text[kNumTextSize];
    NumToText(&v, text);
    EXPECT_NE(std::string(text).find("24"), std::string::npos) << text;
  }
  std::filesystem::remove_all(root);
}

// A sheet item that is no sound sheet (its number-block count past 26)
// opened by S-SHEET: the box a damaged item gives in the other applications,
// Memory ERROR, and never a code of another meaning.
TEST_F(System, ADamagedSheetShowsMemoryError) {
  std::vector<u8> bad(16, 0);
  bad[0] = 1;
  bad[2] = 0x55;
  bad[3] = 0x55;
  ASSERT_EQ(McsCreateInFolder("@SSHEET", "SHEET", static_cast<u32>(bad.size()), bad.data()), 0u);
  ASSERT_TRUE(CalcPress("F"));
  EXPECT_NE(RowWith("Memory ERROR"), 0) << Screen();
  EXPECT_EQ(RowWith("Version Error"), 0) << Screen();
  EXPECT_EQ(RowWith("No Variable"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_EQ(CalcTitle(), "@SSHEET");
}

// The other resets: Setup Data resets SET UP alone, Add-In (there are none)
// says so and changes nothing, Add-In&Storage formats the storage memory,
// Main&Storage clears both memories.
TEST_F(System, EachResetChangesWhatItNamesAndNothingElse) {
  const u16 backup[] = {'\\', '\\', 'f', 'l', 's', '0', '\\', 'B', 'A', 'C', 'K', 'U', 'P', '.', 'M', 'C', 'S', 0};
  auto saved = [&] {
    FileFindInfo info;
    return FileGetInfo(backup, &info) >= 0;
  };
  auto save = [&] {
    ASSERT_TRUE(Open("D", "@MEMORY"));
    ASSERT_TRUE(CalcPress("F4 F1"));
    ASSERT_TRUE(Codes("1"));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_NE(RowWith("Complete!"), 0) << Screen();
    ASSERT_TRUE(CalcPress("EXIT EXIT"));
    ASSERT_TRUE(saved());
  };
  auto reset = [&](const char *keys) {
    EXPECT_TRUE(Open("E", "@SYSTEM"));
    EXPECT_TRUE(CalcPress(std::string("F5 ") + keys + " F1"));
    return Screen();
  };
  const u8 angle = SetupDefault(kSetupAngle) == 0 ? 1 : 0;
  Run("5 -> A");
  save();
  // A SET UP change after the backup, made on RUN-MAT's SET UP screen.
  ASSERT_TRUE(Open("1", "@RUNMAT"));
  ASSERT_TRUE(CalcSetupChoose("Angle", "F" + std::to_string(angle + 1)));
  ASSERT_EQ(SetupGetItem(kSetupAngle), angle);

  std::string box = reset("F3");
  EXPECT_NE(box.find("Add-In"), std::string::npos) << box;
  EXPECT_NE(box.find("No Data In Memory"), std::string::npos) << box;
  EXPECT_EQ(box.find("Reset!"), std::string::npos) << box;
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(SetupGetItem(kSetupAngle), angle);
  EXPECT_TRUE(saved());

  box = reset("F1");
  EXPECT_NE(box.find("Reset!"), std::string::npos) << box;
  EXPECT_NE(box.find("Setup Data"), std::string::npos) << box;
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(SetupGetItem(kSetupAngle), SetupDefault(kSetupAngle));
  EXPECT_TRUE(saved());
  CalcApplyInputMode();
  EXPECT_NE(Run("A").find("5"), std::string::npos) << "variables are kept";

  box = reset("F5");
  EXPECT_NE(box.find("Reset!"), std::string::npos) << box;
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_FALSE(saved());
  EXPECT_NE(Run("A").find("5"), std::string::npos) << "main memory is kept";

  save();
  box = reset("F6 F1");
  EXPECT_NE(box.find("Reset!"), std::string::npos) << box;
  EXPECT_NE(box.find("Main Memories"), std::string::npos) << box;
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_FALSE(saved());
  CalcApplyInputMode();
  EXPECT_EQ(Run("A").find("5"), std::string::npos);
}

}  // namespace

// The window's restore while an application waits behind the main menu:
// that application shows what memory holds when the user goes back to it,
// by its icon or by MENU.
TEST_F(System, AfterTheWindowsRestoreTheApplicationBehindTheMenuShowsMemory) {
  const std::string root = testing::TempDir() + "corvanta-restore-" + std::to_string(::getpid());
  std::filesystem::remove_all(root);
  FileSetHostRoot(root.c_str());
  const auto backup = [](u16 key) {
    ASSERT_TRUE(CalcPress("MENU"));
    ASSERT_TRUE(CalcMainMenuShown());
    ASSERT_TRUE(CalcPost(-1, -1, key));
    ASSERT_TRUE(CalcWaitIdle());
    ASSERT_NE(RowWith("Complete!"), 0) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
    ASSERT_TRUE(CalcMainMenuShown());
  };
  for (const char *back : {"A", "MENU"}) {
    SCOPED_TRACE(std::string("back by ") + back);
    // PROG: T backed up, then deleted.
    ASSERT_TRUE(CalcPress("MENU"));
    ASSERT_TRUE(NewProgramByKeys("T", false));
    ASSERT_TRUE(CalcPress("1 EXIT"));
    backup(kKeyBackupMain);
    ASSERT_TRUE(CalcPress("A"));
    ASSERT_NE(RowWith("T"), 0) << Screen();
    ASSERT_TRUE(CalcPress("F4 F1"));
    ASSERT_NE(RowWith("No Programs"), 0) << Screen();
    backup(kKeyRestoreMain);
    ASSERT_TRUE(CalcPress(back));
    EXPECT_EQ(CalcTitle(), "@PROG");
    EXPECT_EQ(RowWith("No Programs"), 0) << Screen();
    EXPECT_NE(RowWith("T"), 0) << Screen();
    // EXE runs it.
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_NE(RowWith("1"), 0) << Screen();
    ASSERT_TRUE(CalcPress("EXIT EXIT F4 F1"));
  }
  // An application's screen backed up, changed, the memory restored: back
  // in it (by `back` from the main menu) it shows the backed-up screen.
  const struct {
    const char *key;  // its icon's key
    const char *title;
    const char *setup;   // the data backed up
    const char *change;  // typed after the backup
    const char *back;
  } apps[] = {
      // STAT: List 1 as 1, 2, 3, typed over with 9, 8, 7, 6 (a restore puts
      // back the items the backup holds).
      {"2", "@STAT", "1 EXE 2 EXE 3 EXE UP UP UP", "9 EXE 8 EXE 7 EXE 6 EXE", "MENU"},
      // S-SHEET: A1 = 1, then 2.
      {"F", "@SSHEET", "1 EXE UP", "2 EXE UP", "F"},
  };
  for (const auto &app : apps) {
    SCOPED_TRACE(app.title);
    ASSERT_TRUE(CalcPress(std::string("MENU ") + app.key));
    ASSERT_EQ(CalcTitle(), app.title);
    ASSERT_TRUE(CalcPress(app.setup));
    const std::string backed = CalcScreenPicture();
    backup(kKeyBackupMain);
    ASSERT_TRUE(CalcPress(app.key));
    ASSERT_TRUE(CalcPress(app.change));
    ASSERT_NE(CalcScreenPicture(), backed);
    backup(kKeyRestoreMain);
    ASSERT_TRUE(CalcPress(app.back));
    EXPECT_EQ(CalcTitle(), app.title);
    EXPECT_EQ(CalcScreenPicture(), backed);
  }
  std::filesystem::remove_all(root);
}
