// Files a user names, by keys or by a paste from the PC, in every box that
// names a file: the next start keeps each one, listed and whole, whatever
// its name; a storage of the previous build holding files named as that
// build's saves named their temporaries keeps them too. A paste into a name
// box puts in what the same keys would: the characters the box's name rule
// takes, the others dropped.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "tests/system/key_fixture.h"
#include "ui/keycodes.h"

namespace {

class StorageSaveNames : public CalcFreshBoot<testing::Test> {};

std::string Screen() { return "\n" + CalcScreenText(); }

// Keys as CalcKeys reads them, where "<TEXT>" pastes TEXT.
testing::AssertionResult Do(const std::string &keys) {
  size_t at = 0;
  while (at < keys.size()) {
    const size_t open = keys.find('<', at);
    if (auto r = CalcKeys(keys.substr(at, open == std::string::npos ? std::string::npos : open - at)); !r) return r;
    if (open == std::string::npos) break;
    const size_t close = keys.find('>', open);
    if (auto r = CalcPastePc(keys.substr(open + 1, close - open - 1)); !r) return r;
    at = close + 1;
  }
  return testing::AssertionSuccess();
}

std::vector<u16> Wide(const std::string &text) {
  std::vector<u16> w(text.begin(), text.end());
  w.push_back(0);
  return w;
}

// MEMORY's list of the storage memory's root, as shown (the files, their
// sizes and the bytes free), from the main menu; back at the main menu.
std::string StorageList() {
  if (!CalcOpenFresh("D")) return "<no MEMORY>";
  if (!CalcKeys("F2")) return "<no list>";
  std::string shown = CalcScreenText();
  if (!CalcKeys("MENU")) return "<no way back>";
  return shown;
}

// A start: the storage memory mounted again, as after the calculator was
// switched off and on.
testing::AssertionResult Start() {
  if (!CalcMainMenuShown()) {
    if (auto r = CalcPress("MENU"); !r) return r;
  }
  return CalcPutStorageBytes(CalcStorageBytes());
}

struct SaveWay {
  const char *name;
  const char *keys;  // from the main menu, `%` standing for the name's paste
};

// Every way a file of the user's gets a name typed in a box, the name given
// by a paste.
const SaveWay kSaveWays[] = {
    {"e-ACT NEW, a line, SAVE", "3 F2 % EXE F3 1 + 1 EXE F1 F1 EXIT MENU"},
    {"e-ACT SAVE AS", "3 F2 =DOC EXE F3 1 + 1 EXE F1 F2 % EXE EXIT MENU"},
    {"PROG NEW, copied by MEMORY",
     "A F3 % EXE 1 EXIT MENU D F1 F3 =PROGRAM EXE EXE F1 F2 1 EXE EXIT EXIT EXIT MENU"},
};

std::string WithName(const std::string &keys, const std::string &name) {
  std::string out = keys;
  const size_t at = out.find('%');
  out.replace(at, 1, "<" + name + ">");
  return out;
}

TEST_F(StorageSaveNames, AFileNamedByAPasteOutlivesTheStart) {
  const std::vector<u8> empty = CalcStorageBytes();
  for (const SaveWay &way : kSaveWays) {
    for (const char *name : {"_WRITE_", "_EACTWR_"}) {
      SCOPED_TRACE(std::string(way.name) + ", pasted " + name);
      ASSERT_TRUE(CalcPutStorageBytes(empty));
      ASSERT_TRUE(CalcOpenFresh(""));
      ASSERT_TRUE(Do(WithName(way.keys, name))) << Screen();
      ASSERT_TRUE(CalcMainMenuShown()) << Screen();
      const std::string before = StorageList();
      // The file made is listed ("DOC.EAC" stays listed beside it).
      const std::string stem = std::string(name).substr(1, std::string(name).size() - 2);
      ASSERT_NE(before.find(stem), std::string::npos) << "\n" << before;
      for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(Start());
        EXPECT_EQ(StorageList(), before) << "after start " << start + 1;
      }
    }
  }
}

// The previous build's storage (tests/data/storage-user-names-previous-build
// .txt says how it was made): a program named "_WRITE_" copied by MEMORY to
// "_WRITE_.MCS" and an e-activity "_EACTWR_.EAC", both named by a paste.
TEST_F(StorageSaveNames, FilesOfThePreviousBuildNamedAsItsTemporariesAreKept) {
  const std::string file = GoldenBeside(__FILE__, "../../data/storage-user-names-previous-build.img");
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in.good()) << file;
  const std::vector<u8> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const char *const kept[] = {"\\\\fls0\\_WRITE_.MCS", "\\\\fls0\\_EACTWR_.EAC"};
  const size_t sizes[] = {68, 960};  // as the previous build listed them
  std::vector<std::vector<u8>> bytes;
  ASSERT_TRUE(CalcPutStorageBytes(image));
  for (size_t i = 0; i < std::size(kept); ++i) {
    bytes.push_back(CalcStorageFile(Wide(kept[i]).data()));
    EXPECT_EQ(bytes.back().size(), sizes[i]) << kept[i] << " is not kept whole at the first start";
  }
  const std::string listed = StorageList();
  EXPECT_NE(listed.find("_WRITE_.MCS"), std::string::npos) << "\n" << listed;
  EXPECT_NE(listed.find("_EACTWR_.EAC"), std::string::npos) << "\n" << listed;
  // e-ACT lists its file and opens it.
  ASSERT_TRUE(CalcOpenFresh("3"));
  EXPECT_TRUE(CalcScreenHas("_EACTWR_")) << Screen();
  // The next start finds the same.
  ASSERT_TRUE(Start());
  for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(CalcStorageFile(Wide(kept[i]).data()), bytes[i]);
  EXPECT_EQ(StorageList(), listed);
}

}  // namespace
