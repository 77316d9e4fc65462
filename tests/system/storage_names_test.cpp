// Names in the storage memory as a user meets them in MEMORY's browser: a
// folder renamed to the first letters of a file's name leaves that file as
// it was, listed and whole, also after a start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/system/key_fixture.h"

namespace {

class StorageNames : public CalcFreshBoot<testing::Test> {
 protected:
  static std::string Screen() { return "\n" + CalcScreenText(); }
  // The text of the row that holds `text`, empty when none.
  static std::string RowWith(const std::string &text) {
    for (int r = 1; r <= 8; ++r)
      if (CalcRow(r).find(text) != std::string::npos) return CalcRow(r);
    return "";
  }
};

const u16 kHomework[] = {'\\', '\\', 'f', 'l', 's', '0', '\\', 'H', 'O', 'M', 'E', 'W', 'O', 'R', 'K', '.', 'M', 'C', 'S', 0};

TEST_F(StorageNames, RenamingAFolderToTheLettersOfAFileLeavesTheFile) {
  // PROG: NEW HOMEWORK holding one line.
  ASSERT_TRUE(CalcKeys("MENU A"));
  ASSERT_EQ(CalcTitle(), "@PROG") << Screen();
  ASSERT_TRUE(CalcKeys("F3 =HOMEWORK EXE 1 EXIT"));
  // MEMORY: the program copied to the storage memory's root.
  ASSERT_TRUE(CalcKeys("MENU D"));
  ASSERT_EQ(CalcTitle(), "@MEMORY") << Screen();
  ASSERT_TRUE(CalcKeys("F1 F3 =PROGRAM EXE EXE F1 F2 1 EXE EXIT EXIT EXIT"));
  ASSERT_TRUE(CalcKeys("F2"));
  ASSERT_NE(RowWith("HOMEWORK.MCS"), "") << Screen();
  const std::string free = RowWith("Bytes Free");
  ASSERT_NE(free, "") << Screen();
  const std::vector<u8> file = CalcStorageFile(kHomework);
  ASSERT_FALSE(file.empty());
  // A folder DIR, renamed HOMEWORK (folders come first in the list).
  ASSERT_TRUE(CalcKeys("F4 =DIR EXE"));
  ASSERT_NE(RowWith("[DIR]"), "") << Screen();
  ASSERT_TRUE(CalcKeys("F5 =HOMEWORK EXE"));
  EXPECT_NE(RowWith("[HOMEWORK]"), "") << Screen();
  EXPECT_NE(RowWith("HOMEWORK.MCS"), "") << Screen();
  EXPECT_EQ(RowWith("Bytes Free"), free) << Screen();
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  // After a start the file is there, whole, and listed beside the folder.
  ASSERT_TRUE(CalcKeys("MENU"));
  ASSERT_TRUE(CalcMainMenuShown()) << Screen();
  ASSERT_TRUE(CalcPutStorageBytes(CalcStorageBytes()));
  EXPECT_EQ(CalcStorageFile(kHomework), file);
  ASSERT_TRUE(CalcOpenFresh("D"));
  ASSERT_EQ(CalcTitle(), "@MEMORY") << Screen();
  ASSERT_TRUE(CalcKeys("F2"));
  EXPECT_NE(RowWith("[HOMEWORK]"), "") << Screen();
  EXPECT_NE(RowWith("HOMEWORK.MCS"), "") << Screen();
  EXPECT_EQ(RowWith("Bytes Free"), free) << Screen();
}

}  // namespace
