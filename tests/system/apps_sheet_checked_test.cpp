// The sheet S-SHEET last found sound is checked again after every road that
// changes main memory from outside the sheet, even when the road puts a
// sheet of the same name back at the same place and size: the window's
// restore, MEMORY's backup LOAD, a group file copied into main memory from
// the storage memory, and a main-memory reset followed by a sheet item put
// in. Each road's sheet is then damaged where it stands (its number-block
// count past 26), and S-SHEET must show Memory ERROR rather than open it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/calc_ram.h"
#include "memory/mcs_api.h"
#include "storage/file.h"
#include "tests/support/every_item.h"
#include "tests/support/harness.h"
#include "ui/keycodes.h"

namespace {

constexpr char kFolder[] = "@SSHEET";
// The folder's items in the order they stand.
const char *const kItems[] = {"@SC_CND", "@SG_CND", "@SNAME", "SHEET"};

std::string Screen() { return "\n" + CalcScreenText(); }

int RowWith(const std::string &text) {
  for (int r = 1; r <= 8; ++r)
    if (CalcRow(r).find(text) != std::string::npos) return r;
  return 0;
}

testing::AssertionResult Codes(const std::string &text) {
  for (unsigned char c : text) {
    testing::AssertionResult r = CalcPostCodes({c});
    if (!r) return r;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult Open(const char *key, const char *title) {
  testing::AssertionResult r = CalcPress(std::string("MENU ") + key);
  if (!r) return r;
  if (CalcTitle() != title) return testing::AssertionFailure() << "title " << CalcTitle() << Screen();
  return testing::AssertionSuccess();
}

// Where the sheet's item stands and its bytes.
struct Place {
  const u8 *data = nullptr;
  std::vector<u8> bytes;
};
Place SheetPlace() {
  Place p;
  u32 size = 0;
  u8 *d = nullptr;
  if (McsOpenInFolderPtr(kFolder, "SHEET", &size, &d) != 0) return p;
  p.data = d;
  p.bytes.assign(d, d + size);
  return p;
}

// MEMORY's main-memory list: the S-SHEET group's sheet marked and copied to
// the storage root as a group file.
void CopySheetToStorage() {
  ASSERT_TRUE(CalcPress("D"));
  ASSERT_TRUE(CalcPress("F1"));
  // Down to the group from the list's first row, and into it.
  const int group = RowWith("<S-SHEET>");
  ASSERT_NE(group, 0) << Screen();
  for (int r = 2; r < group; ++r) ASSERT_TRUE(CalcPress("DOWN"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_NE(RowWith(" SHEET"), 0) << Screen();
  ASSERT_TRUE(CalcPress("F1 F2"));
  ASSERT_TRUE(Codes("1"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT EXIT"));
}

// The storage memory's SHEET group file copied into main memory over the
// sheet there.
void CopySheetFromStorage() {
  ASSERT_TRUE(Open("D", "@MEMORY"));
  ASSERT_TRUE(CalcPress("F2"));
  const int row = RowWith("SHEET");
  ASSERT_NE(row, 0) << Screen();
  ASSERT_TRUE(CalcPress("F1 F2"));
  ASSERT_TRUE(Codes("1"));
  if (RowWith("Already Exists") != 0) {
    ASSERT_TRUE(CalcPress("F1"));
  }
  ASSERT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
}

struct Road {
  const char *name;
  void (*keep)();   // from the main menu: what the road will bring back
  void (*bring)();  // from RUN-MAT: the road
};

const Road kRoads[] = {
    {"the window's Restore main memory",
     [] {
       ASSERT_TRUE(CalcPost(-1, -1, kKeyBackupMain));
       ASSERT_TRUE(CalcWaitIdle());
       ASSERT_NE(RowWith("Complete!"), 0) << Screen();
       ASSERT_TRUE(CalcPress("EXIT"));
     },
     [] {
       ASSERT_TRUE(CalcPress("MENU"));
       ASSERT_TRUE(CalcPost(-1, -1, kKeyRestoreMain));
       ASSERT_TRUE(CalcWaitIdle());
       ASSERT_NE(RowWith("Complete!"), 0) << Screen();
       ASSERT_TRUE(CalcPress("EXIT"));
     }},
    {"MEMORY's backup LOAD",
     [] {
       ASSERT_TRUE(CalcPress("D"));
       ASSERT_TRUE(CalcPress("F4 F1"));
       ASSERT_TRUE(Codes("1"));
       ASSERT_TRUE(CalcPress("EXE"));
       ASSERT_NE(RowWith("Complete!"), 0) << Screen();
       ASSERT_TRUE(CalcPress("EXIT EXIT"));
     },
     [] {
       ASSERT_TRUE(Open("D", "@MEMORY"));
       ASSERT_TRUE(CalcPress("F4 F2"));
       ASSERT_TRUE(Codes("1"));
       ASSERT_TRUE(CalcPress("EXE"));
       ASSERT_NE(RowWith("Complete!"), 0) << Screen();
       ASSERT_TRUE(CalcPress("EXIT EXIT MENU"));
     }},
    {"MEMORY's copy of a group file into main memory", CopySheetToStorage, CopySheetFromStorage},
    {"a main-memory reset, then the folder's items put back", [] {},
     [] {
       // The items as they stood, taken before the reset.
       std::vector<std::vector<u8>> items;
       for (const char *name : kItems) {
         u32 size = 0;
         u8 *d = nullptr;
         items.emplace_back();
         if (McsOpenInFolderPtr(kFolder, name, &size, &d) == 0) items.back().assign(d, d + size);
       }
       ASSERT_TRUE(Open("E", "@SYSTEM"));
       ASSERT_TRUE(CalcPress("F5 F2 F1"));
       ASSERT_NE(RowWith("Reset!"), 0) << Screen();
       ASSERT_TRUE(CalcPress("EXIT EXIT"));
       CalcApplyInputMode();
       ASSERT_TRUE(CalcPress("MENU"));
       ASSERT_TRUE(SheetPlace().bytes.empty());
       for (size_t i = 0; i < items.size(); ++i) {
         if (!items[i].empty()) {
           ASSERT_EQ(McsCreateInFolder(kFolder, kItems[i], static_cast<u32>(items[i].size()), items[i].data()), 0u);
         }
       }
     }},
};

TEST(SheetChecked, EveryRoadIntoMainMemoryMakesTheSheetCheckedAgain) {
  const std::string root = testing::TempDir() + "corvanta-sheet-checked-" + std::to_string(::getpid());
  for (const Road &road : kRoads) {
    SCOPED_TRACE(road.name);
    std::filesystem::remove_all(root);
    FileSetHostRoot(root.c_str());
    HostFreeCalcRam();
    CalcStart();
    ASSERT_TRUE(CalcBootToMenu());
    // A1 12 and A2 =CellSum(A1:A1) typed into the sheet, which S-SHEET
    // then holds as sound (the sum runs as the sheet's own change).
    ASSERT_TRUE(CalcPress("F"));
    ASSERT_EQ(CalcTitle(), "@SSHEET");
    ASSERT_TRUE(Codes("12"));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(Codes("="));
    ASSERT_TRUE(CalcPostCodes({0x7FE9}));
    ASSERT_TRUE(Codes("A1:A1)"));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(RowWith("ERROR"), 0) << Screen();
    ASSERT_TRUE(CalcPress("MENU"));
    road.keep();
    ASSERT_TRUE(CalcBackToMainMenu()) << Screen();
    ASSERT_TRUE(CalcPress("F"));
    ASSERT_EQ(CalcTitle(), "@SSHEET");
    ASSERT_EQ(RowWith("ERROR"), 0) << Screen();
    const Place before = SheetPlace();
    ASSERT_FALSE(before.bytes.empty());
    // Another application behind the menu, then the road.
    ASSERT_TRUE(Open("1", "@RUNMAT"));
    road.bring();
    ASSERT_TRUE(CalcBackToMainMenu()) << Screen();
    // The same sheet where the one found sound stood, damaged there.
    const Place after = SheetPlace();
    ASSERT_EQ(after.data, before.data);
    ASSERT_EQ(after.bytes, before.bytes);
    u8 *d = nullptr;
    ASSERT_EQ(McsOpenInFolderPtr(kFolder, "SHEET", nullptr, &d), 0u);
    d[2] ^= 0x55;
    ASSERT_TRUE(CalcPress("F"));
    EXPECT_NE(RowWith("Memory ERROR"), 0) << Screen();
    CalcStop();
  }
  std::filesystem::remove_all(root);
}

}  // namespace
