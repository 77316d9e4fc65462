// MEMORY as a user meets it: the group list, marking, copying to the
// storage memory, deleting, the backup page, and the file browser on the
// storage memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "memory/mcs_api.h"
#include "storage/file.h"
#include "tests/support/harness.h"
#include "ui/keycodes.h"

namespace {

class Memory : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }

  static testing::AssertionResult Codes(std::initializer_list<u16> codes) { return CalcPostCodes(codes); }
  // Types text into a field that is under ALPHA lock (names, searches).
  static testing::AssertionResult Type(const std::string &text) {
    for (unsigned char c : text) {
      testing::AssertionResult r = Codes({c});
      if (!r) return r;
    }
    return testing::AssertionSuccess();
  }
  static testing::AssertionResult Open(const char *key, const char *title) {
    testing::AssertionResult r = CalcPress(std::string("MENU ") + key);
    if (!r) return r;
    if (CalcTitle() != title) return testing::AssertionFailure() << "title " << CalcTitle();
    return testing::AssertionSuccess();
  }
  // Runs a line on the run screen; its result's row text.
  static std::string Run(std::initializer_list<u16> codes) {
    EXPECT_TRUE(Open("1", "@RUNMAT"));
    EXPECT_TRUE(CalcPress("AC"));
    EXPECT_TRUE(Codes(codes));
    EXPECT_TRUE(CalcPress("EXE"));
    return CalcScreenText();
  }
  // A program named name holding "1".
  static void MakeProgram(const std::string &name) {
    ASSERT_TRUE(Open("A", "@PROG"));
    ASSERT_TRUE(CalcPress("F3"));
    ASSERT_TRUE(Type(name));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(Codes({'1'}));
    ASSERT_TRUE(CalcPress("EXIT"));
  }
  // The row whose text holds `text`, 0 when none.
  static int RowWith(const std::string &text) {
    for (int r = 1; r <= 8; ++r)
      if (CalcRow(r).find(text) != std::string::npos) return r;
    return 0;
  }
  static std::string Screen() { return "\n" + CalcScreenText(); }
};

TEST_F(Memory, GroupListCopyOfAMarkedMemberAndDeletingAlphaMem) {
  Run({'5', kTokAssign, 'A'});
  MakeProgram("P1");
  MakeProgram("P2");
  ASSERT_TRUE(Open("D", "@MEMORY"));
  EXPECT_EQ(CalcRow(1), "Memory Manager") << Screen();
  EXPECT_EQ(CalcRow(3), "F1:Main Memory") << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(1).substr(0, 8), "Main Mem") << Screen();
  // The groups that hold something, with their sizes; programs as a group.
  EXPECT_NE(RowWith("ALPHA MEM   :   696"), 0) << Screen();
  EXPECT_NE(RowWith("<PROGRAM>   :"), 0) << Screen();
  EXPECT_NE(RowWith("SETUP       :   100"), 0) << Screen();
  EXPECT_EQ(RowWith("P1"), 0) << "members show inside their group" << Screen();
  EXPECT_NE(RowWith("Bytes Free"), 0) << Screen();
  // Into the group, mark P2, copy it to the storage root.
  ASSERT_TRUE(CalcPress("F3"));
  ASSERT_TRUE(Type("PROGRAM"));
  ASSERT_TRUE(CalcPress("EXE EXE"));
  EXPECT_NE(RowWith("P1"), 0) << Screen();
  EXPECT_EQ(RowWith("SETUP"), 0) << Screen();
  ASSERT_TRUE(CalcPress("DOWN F1"));
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_NE(RowWith("Copy to"), 0) << Screen();
  ASSERT_TRUE(Codes({'1'}));
  EXPECT_NE(RowWith("ROOT"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  // The same copy again asks before it replaces the file.
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_TRUE(Codes({'1'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(RowWith("Already Exists"), 0) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  // Out of the group, and out of the browser; the storage holds P2.MCS.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_NE(RowWith("<PROGRAM>"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Memory Manager") << Screen();
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_NE(RowWith("P2.MCS"), 0) << Screen();
  EXPECT_EQ(RowWith("P1.MCS"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  // Deleting ALPHA MEM clears the variables.
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_NE(RowWith("<PROGRAM>"), 0) << Screen();
  ASSERT_TRUE(CalcPress("F1 F6"));
  EXPECT_NE(RowWith("Selected Data?"), 0) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_NE(RowWith("ALPHA MEM"), 0) << Screen();
  const std::string run = Run({'A'});
  EXPECT_NE(run.find("0"), std::string::npos) << run;
  EXPECT_EQ(run.find("5"), std::string::npos) << run;
}

// More programs than the list holds: every group that holds something is
// still listed (SETUP and SYSTEM sort after PROGRAM), and the programs
// fill their group up to the list's end.
TEST_F(Memory, EveryGroupIsListedWhenProgramsFillTheList) {
  ASSERT_TRUE(Open("A", "@PROG"));
  // NEW, the name, EXE, EXIT for each program, typed ahead as a quick user
  // does: the keys wait in the key queue while it has room.
  constexpr int kPrograms = 1200;
  for (int i = 0; i < kPrograms; ++i) {
    const u16 keys[] = {kKeyF3,
                        'Q',
                        static_cast<u16>('A' + i / 676),
                        static_cast<u16>('A' + i / 26 % 26),
                        static_cast<u16>('A' + i % 26),
                        kKeyExe,
                        kKeyExit};
    for (u16 k : keys)
      while (!CalcPost(-1, -1, k)) ASSERT_TRUE(CalcWaitIdle());
  }
  ASSERT_TRUE(CalcWaitIdle());
  EXPECT_EQ(McsCountItemsOfType("system", McsKindToType(kMcsKindProgram)), static_cast<u32>(kPrograms));
  ASSERT_TRUE(Open("D", "@MEMORY"));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(CalcRow(1).substr(0, 8), "Main Mem") << Screen();
  // The groups' rows, walked with DOWN to the last one.
  std::string seen;
  for (int k = 0; k < 12; ++k) {
    seen += CalcScreenText();
    ASSERT_TRUE(CalcPress("DOWN"));
  }
  for (const char *group : {"ALPHA MEM", "<PROGRAM>", "SETUP", "SYSTEM"})
    EXPECT_NE(seen.find(group), std::string::npos) << group << "\n" << seen;
  // Inside PROGRAM, the first programs by name.
  ASSERT_TRUE(CalcPress("F3"));
  ASSERT_TRUE(Type("PROGRAM"));
  ASSERT_TRUE(CalcPress("EXE EXE"));
  EXPECT_NE(RowWith("QAAA"), 0) << Screen();
  EXPECT_NE(RowWith("QAAB"), 0) << Screen();
}

TEST_F(Memory, StorageBrowserMakesRenamesSearchesCopiesAndDeletes) {
  MakeProgram("P1");
  ASSERT_TRUE(Open("D", "@MEMORY"));
  // P1 to the storage memory as P1.MCS.
  ASSERT_TRUE(CalcPress("F1 F3"));
  ASSERT_TRUE(Type("PROGRAM"));
  ASSERT_TRUE(CalcPress("EXE EXE F1 F2"));
  ASSERT_TRUE(Codes({'1'}));
  ASSERT_TRUE(CalcPress("EXE EXIT EXIT EXIT"));
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(1).substr(0, 11), "Storage Mem") << Screen();
  EXPECT_NE(RowWith("P1.MCS"), 0) << Screen();
  // MK-F, then RN-F on the new folder (folders come first).
  ASSERT_TRUE(CalcPress("F4"));
  EXPECT_EQ(CalcRow(1), "Folder Name") << Screen();
  ASSERT_TRUE(Type("DIR"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(RowWith("[DIR]"), 0) << Screen();
  ASSERT_TRUE(CalcPress("F4"));
  ASSERT_TRUE(Type("DIR"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(RowWith("Invalid Name"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_TRUE(CalcPress("F5"));
  EXPECT_EQ(CalcRow(1), "Rename") << Screen();
  ASSERT_TRUE(Type("NEW"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(RowWith("[NEW]"), 0) << Screen();
  EXPECT_EQ(RowWith("[DIR]"), 0) << Screen();
  // A folder opens; it has no MK-F or RN-F and lists no folders.
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(RowWith("No Data"), 0) << Screen();
  EXPECT_NE(CalcRow(1).find("[NEW"), std::string::npos) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  // SRC finds P1.MCS by its name; its copy into main memory replaces P1.
  ASSERT_TRUE(CalcPress("F3"));
  ASSERT_TRUE(Type("P1"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress("F1 F2"));
  ASSERT_TRUE(Codes({'1'}));
  EXPECT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  // A marked folder is no group file.
  ASSERT_TRUE(CalcPress("UP F1 F2"));
  ASSERT_TRUE(Codes({'1'}));
  EXPECT_NE(RowWith("Invalid Type"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT F1"));
  // DEL removes the marked file.
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_NE(RowWith("Selected Data?"), 0) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(RowWith("P1.MCS"), 0) << Screen();
  EXPECT_NE(RowWith("[NEW]"), 0) << Screen();
  // The card has no back end.
  ASSERT_TRUE(CalcPress("EXIT F3"));
  EXPECT_NE(RowWith("No Card"), 0) << Screen();
}

// DEL of the marked entries deletes each of them after the question: a
// folder together with its files (with and without an extension), and a
// file of the root beside it. No box follows; the list, built again once
// the question has gone, shows none of them, and the storage memory holds
// none of them (the same calls see each while it is there).
TEST_F(Memory, DeletingAMarkedFolderDeletesItsFiles) {
  auto path = [](const std::string &text) {
    std::u16string wide(text.begin(), text.end());
    return wide;
  };
  const std::u16string folder = path("\\\\fls0\\F"), inside = path("\\\\fls0\\F\\P1.MCS"),
                       bare = path("\\\\fls0\\F\\NOTE"), root = path("\\\\fls0\\P1.MCS");
  auto exists = [](const std::u16string &p) {
    FileFindInfo info;
    return FileGetInfo(reinterpret_cast<const u16 *>(p.c_str()), &info) >= 0;
  };
  MakeProgram("P1");
  ASSERT_TRUE(Open("D", "@MEMORY"));
  ASSERT_TRUE(CalcPress("F2 F4"));
  ASSERT_TRUE(Type("F"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_NE(RowWith("[F]"), 0) << Screen();
  // P1 into the folder F (the folder chooser lists ROOT, then F), then
  // into the root.
  ASSERT_TRUE(CalcPress("EXIT F1 F3"));
  ASSERT_TRUE(Type("PROGRAM"));
  ASSERT_TRUE(CalcPress("EXE EXE F1 F2"));
  ASSERT_TRUE(Codes({'1'}));
  ASSERT_TRUE(CalcPress("DOWN EXE EXIT F2"));
  ASSERT_TRUE(Codes({'1'}));
  ASSERT_TRUE(CalcPress("EXE EXIT EXIT EXIT"));
  // A file without an extension beside P1.MCS in F. The calculator waits
  // for a key: the next key orders this change first.
  ASSERT_GE(FileCreate(reinterpret_cast<const u16 *>(bare.c_str()), 16), 0);
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_NE(RowWith("[F]"), 0) << Screen();
  ASSERT_NE(RowWith("P1.MCS"), 0) << Screen();
  for (const std::u16string *p : {&folder, &inside, &bare, &root}) ASSERT_TRUE(exists(*p));
  // Mark [F] and P1.MCS, DEL, Yes.
  ASSERT_TRUE(CalcPress("F1 DOWN F1 F6"));
  EXPECT_NE(RowWith("Selected Data?"), 0) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  EXPECT_FALSE(CalcScreenHas("EXIT")) << "no box to close" << Screen();
  // The list as the browser builds it anew.
  ASSERT_TRUE(CalcPress("EXIT F2"));
  EXPECT_EQ(CalcRow(1).substr(0, 11), "Storage Mem") << Screen();
  EXPECT_EQ(RowWith("[F]"), 0) << Screen();
  EXPECT_EQ(RowWith("P1.MCS"), 0) << Screen();
  EXPECT_NE(RowWith("No Data"), 0) << Screen();
  for (const std::u16string *p : {&folder, &inside, &bare, &root}) EXPECT_FALSE(exists(*p));
}

// Copying marked storage files into main memory: a file that is no group
// file is refused with its own box, the first failure is the one shown,
// and the group files marked with it are still copied.
TEST_F(Memory, CopyIntoMainMemoryShowsTheFirstFailureAndCopiesTheRest) {
  MakeProgram("P1");
  ASSERT_TRUE(Open("D", "@MEMORY"));
  ASSERT_TRUE(CalcPress("F1 F3"));
  ASSERT_TRUE(Type("PROGRAM"));
  ASSERT_TRUE(CalcPress("EXE EXE F1 F2"));
  ASSERT_TRUE(Codes({'1'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  // A plain file that sorts before P1.MCS; P1 gone from main memory. The
  // calculator waits for a key: the next key orders these changes first.
  const u16 note[] = {'\\', '\\', 'f', 'l', 's', '0', '\\', 'A', '.', 'T', 'X', 'T', 0};
  ASSERT_GE(FileCreate(note, 16), 0);
  ASSERT_EQ(McsDeleteInFolder("system", "P1"), 0u);
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_EQ(RowWith("A.TXT") + 1, RowWith("P1.MCS")) << Screen();
  // Both marked, copied into main memory.
  ASSERT_TRUE(CalcPress("F1 DOWN F1 F2"));
  ASSERT_TRUE(Codes({'1'}));
  EXPECT_NE(RowWith("Invalid Type"), 0) << Screen();
  EXPECT_EQ(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  ASSERT_TRUE(Open("A", "@PROG"));
  EXPECT_NE(RowWith("P1"), 0) << Screen();
}

// Marks inside a group: SEL on a member marks or unmarks that member alone,
// whichever others are marked; the members marked are the ones copied.
TEST_F(Memory, SelMarksEachMemberAlone) {
  MakeProgram("P1");
  MakeProgram("P2");
  MakeProgram("P3");
  ASSERT_TRUE(Open("D", "@MEMORY"));
  ASSERT_TRUE(CalcPress("F1 F3"));
  ASSERT_TRUE(Type("PROGRAM"));
  ASSERT_TRUE(CalcPress("EXE EXE"));
  const int p1 = RowWith("P1");
  ASSERT_NE(p1, 0) << Screen();
  auto marks = [&] {
    std::string m;
    for (int r = p1; r < p1 + 3; ++r) m += CalcRow(r).rfind("\u25B6", 0) == 0 ? 'x' : '.';
    return m;
  };
  EXPECT_EQ(marks(), "...") << Screen();
  ASSERT_TRUE(CalcPress("F1 DOWN DOWN F1"));
  EXPECT_EQ(marks(), "x.x") << Screen();
  ASSERT_TRUE(CalcPress("UP F1"));
  EXPECT_EQ(marks(), "xxx") << Screen();
  ASSERT_TRUE(CalcPress("UP F1"));
  EXPECT_EQ(marks(), ".xx") << Screen();
  ASSERT_TRUE(CalcPress("DOWN F1"));
  EXPECT_EQ(marks(), "..x") << Screen();
  // COPY to the storage root: the one marked member goes.
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_TRUE(Codes({'1'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_NE(RowWith("P3.MCS"), 0) << Screen();
  EXPECT_EQ(RowWith("P1.MCS"), 0) << Screen();
  EXPECT_EQ(RowWith("P2.MCS"), 0) << Screen();
}
}  // namespace

namespace {

// After marked files are deleted, the page around the cursor is filled with
// the files left: eight files, the fifth to seventh marked and deleted, and
// the five left all shown, the cursor on the one after the deleted ones.
TEST_F(Memory, DeletingMarkedFilesLeavesTheFilesThatFitShown) {
  for (char n = '1'; n <= '8'; ++n) {
    const u16 path[] = {'\\', '\\', 'f', 'l', 's', '0', '\\', 'T', static_cast<u16>(n), '.', 'T', 'X', 'T', 0};
    ASSERT_GE(FileCreate(path, 16), 0);
  }
  ASSERT_TRUE(Open("D", "@MEMORY"));
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_NE(RowWith("T1.TXT"), 0) << Screen();
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN DOWN F1 DOWN F1 DOWN F1"));
  ASSERT_TRUE(CalcPress("F6"));
  ASSERT_TRUE(CalcPress("F1"));
  for (const char *name : {"T1.TXT", "T2.TXT", "T3.TXT", "T4.TXT", "T8.TXT"}) {
    EXPECT_NE(RowWith(name), 0) << name << Screen();
  }
  for (const char *name : {"T5.TXT", "T6.TXT", "T7.TXT"}) {
    EXPECT_EQ(RowWith(name), 0) << name << Screen();
  }
  EXPECT_EQ(RowWith("T1.TXT") + 4, RowWith("T8.TXT")) << Screen();
}

}  // namespace

namespace {

// Programs whose names hold a dot, copied to the storage memory by MEMORY's
// COPY: each file (the item's name and ".MCS") is listed by the storage
// browser, found by SRC under the item's name, loaded back into main memory
// and deleted by keys; the same for the file of a group copy named after its
// first member ".A".
TEST_F(Memory, FilesOfProgramsWithADotAreListedFoundLoadedAndDeleted) {
  const std::vector<std::string> names = {"A.", "A.B", ".A", "A..", "AB.CDE", "ABCDEFG."};
  auto row = [](const std::string &file) {
    char text[24];
    std::snprintf(text, sizeof text, " %-12s:", file.c_str());
    return RowWith(text);
  };
  auto exists = [](const std::string &path) {
    std::u16string wide(path.begin(), path.end());
    FileFindInfo info;
    return FileGetInfo(reinterpret_cast<const u16 *>(wide.c_str()), &info) >= 0;
  };
  auto in_main = [](const std::string &name) {
    u32 size = 0;
    return McsOpenByKind(kMcsKindProgram, name.c_str(), &size) == 0;
  };
  for (const std::string &name : names) MakeProgram(name);
  ASSERT_TRUE(Open("D", "@MEMORY"));
  // A folder G for the group copy.
  ASSERT_TRUE(CalcPress("F2 F4"));
  ASSERT_TRUE(Type("G"));
  ASSERT_TRUE(CalcPress("EXE EXIT"));
  // Each program alone into the root: SRC finds it in the PROGRAM group.
  ASSERT_TRUE(CalcPress("F1 F3"));
  ASSERT_TRUE(Type("PROGRAM"));
  ASSERT_TRUE(CalcPress("EXE EXE"));
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(CalcPress("F3"));
    ASSERT_TRUE(Type(name));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_NE(RowWith(name), 0) << Screen();
    ASSERT_TRUE(CalcPress("F1 F2"));
    ASSERT_TRUE(Codes({'1'}));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_NE(RowWith("Complete!"), 0) << Screen();
    ASSERT_TRUE(CalcPress("EXIT F1"));
  }
  // All six into G: one file named after the first member.
  for (size_t k = 0; k < names.size(); ++k) ASSERT_TRUE(CalcPress("F1 DOWN"));
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_TRUE(Codes({'1'}));
  ASSERT_TRUE(CalcPress("DOWN EXE"));
  ASSERT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  for (const std::string &name : names) ASSERT_TRUE(exists("\\\\fls0\\" + name + ".MCS")) << name;
  ASSERT_TRUE(exists("\\\\fls0\\G\\.A.MCS"));
  // The storage browser lists every file (five rows at a time: walked down).
  ASSERT_TRUE(CalcPress("F2"));
  std::string seen;
  for (size_t k = 0; k <= names.size(); ++k) {
    seen += CalcScreenText() + "\n";
    ASSERT_TRUE(CalcPress("DOWN"));
  }
  for (const std::string &name : names) {
    char text[24];
    std::snprintf(text, sizeof text, " %-12s:", (name + ".MCS").c_str());
    EXPECT_NE(seen.find(text), std::string::npos) << name << "\n" << seen;
  }
  // Each file: SRC by the item's name, loaded back, then deleted by keys.
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    const std::string file = name + ".MCS";
    ASSERT_EQ(McsDeleteInFolder("system", name.c_str()), 0u);
    ASSERT_TRUE(CalcPress("F3"));
    ASSERT_TRUE(Type(name));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(row(file), 2) << "found on the top row" << Screen();
    ASSERT_TRUE(CalcPress("F1 F2"));
    ASSERT_TRUE(Codes({'1'}));
    EXPECT_NE(RowWith("Complete!"), 0) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_TRUE(in_main(name));
    ASSERT_TRUE(CalcPress("F6"));
    ASSERT_NE(RowWith("Selected Data?"), 0) << Screen();
    ASSERT_TRUE(CalcPress("F1"));
    EXPECT_EQ(row(file), 0) << Screen();
    EXPECT_FALSE(exists("\\\\fls0\\" + file));
  }
  // The group's file in G: listed, found, loaded (every program), deleted.
  for (const std::string &name : names) ASSERT_EQ(McsDeleteInFolder("system", name.c_str()), 0u);
  ASSERT_TRUE(CalcPress("F3"));
  ASSERT_TRUE(Type("G"));
  ASSERT_TRUE(CalcPress("EXE EXE"));
  EXPECT_EQ(row(".A.MCS"), 2) << Screen();
  ASSERT_TRUE(CalcPress("F3"));
  ASSERT_TRUE(Type(".A"));
  ASSERT_TRUE(CalcPress("EXE F1 F2"));
  ASSERT_TRUE(Codes({'1'}));
  EXPECT_NE(RowWith("Complete!"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  for (const std::string &name : names) EXPECT_TRUE(in_main(name)) << name;
  ASSERT_TRUE(CalcPress("F6 F1"));
  EXPECT_EQ(row(".A.MCS"), 0) << Screen();
  EXPECT_NE(RowWith("No Data"), 0) << Screen();
  EXPECT_FALSE(exists("\\\\fls0\\G\\.A.MCS"));
}

// A storage whose medium can no longer be read: each list the browser
// would build anew (a folder opened, a folder left, the browser opened
// again) gives Memory ERROR, and the list shown before stays, never an
// empty folder nor an empty storage. A browser with no list shown yet ends
// after the box.
class UnreadableStorage : public Memory {
 protected:
  void SetUp() override {
    Memory::SetUp();
    auto wide = [](const std::string &text) { return std::u16string(text.begin(), text.end()); };
    ASSERT_EQ(FileCreateEntry(reinterpret_cast<const u16 *>(wide("\\\\fls0\\F").c_str()), 5), 0);
    ASSERT_GE(FileCreate(reinterpret_cast<const u16 *>(wide("\\\\fls0\\F\\NOTE.TXT").c_str()), 16), 0);
    ASSERT_GE(FileCreate(reinterpret_cast<const u16 *>(wide("\\\\fls0\\P1.MCS").c_str()), 16), 0);
    ASSERT_TRUE(Open("D", "@MEMORY"));
    ASSERT_TRUE(CalcPress("F2"));
    ASSERT_NE(RowWith("[F]"), 0) << Screen();
    ASSERT_NE(RowWith("P1.MCS"), 0) << Screen();
  }
  // The box the read gives, closed: the list shown then.
  static void ExpectMemoryError(const char *keys) {
    SCOPED_TRACE(keys);
    CalcStorageUnreadable();
    ASSERT_TRUE(CalcPress(keys));
    EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
  }
};

TEST_F(UnreadableStorage, AFolderOpenedOrTheBrowserOpenedAgainGivesMemoryErrorNotAnEmptyList) {
  // EXE on [F] (the cursor's first row).
  ExpectMemoryError("EXE");
  EXPECT_EQ(CalcRow(1).substr(0, 11), "Storage Mem") << Screen();
  EXPECT_NE(RowWith("[F]"), 0) << Screen();
  EXPECT_NE(RowWith("P1.MCS"), 0) << Screen();
  EXPECT_EQ(RowWith("No Data"), 0) << Screen();
  // The browser left and opened again keeps its list from the last visit;
  // after the main memory's list it has no list to show: the box, then
  // MEMORY's menu as before the browser.
  ASSERT_TRUE(CalcPress("EXIT F2"));
  EXPECT_NE(RowWith("P1.MCS"), 0) << Screen();
  ASSERT_TRUE(CalcPress("EXIT F1 EXIT F2"));
  EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(RowWith("No Data"), 0) << Screen();
  EXPECT_EQ(RowWith("Storage Mem"), 0) << Screen();
  EXPECT_EQ(CalcTitle(), "@MEMORY");
}

TEST_F(UnreadableStorage, AFolderLeftGivesMemoryErrorAndItsListStays) {
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_NE(RowWith("NOTE.TXT"), 0) << Screen();
  ExpectMemoryError("EXIT");
  EXPECT_NE(CalcRow(1).find("[F"), std::string::npos) << Screen();
  EXPECT_NE(RowWith("NOTE.TXT"), 0) << Screen();
  EXPECT_EQ(RowWith("No Data"), 0) << Screen();
}

}  // namespace
