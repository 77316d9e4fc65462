// The file interface: path classes, handle tags, the card device and host files.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "storage_fixture.h"

namespace storage_test {
namespace {

class FileApi : public MountedStorageTest {
 protected:
  // Builds the host-side location of a file: dir_ + "/host/" + rel, so "C/NOTES/DAY/MEMO.TXT"
  // names the file behind "c:\NOTES\DAY\MEMO.TXT".
  std::string Host(const std::string &rel) { return dir_ + "/host/" + rel; }
};

TEST(FileClassify, PathClasses) {
  struct Case {
    const char *path;
    i32 want;
  };
  // Class 1 is the fls0 storage, 2 the card and 3 a drive letter; -1 is anything else. The leading
  // "\\" is optional, matching is case-sensitive ("\\FLS0" fails), the drive letter may be lower
  // case, and an empty string is -1.
  const Case cases[] = {
      {"\\\\fls0\\A.TXT", 1}, {"fls0\\A.TXT", 1}, {"\\\\fls0", 1},  {"\\\\crd0\\A.TXT", 2}, {"crd0\\X", 2},
      {"C:\\A.TXT", 3},       {"z:\\dir\\f", 3},  {"\\\\FLS0\\A", -1}, {"ab", -1},          {"", -1},
      {"\\\\usb0\\A", -1},
  };
  for (const auto &c : cases) EXPECT_EQ(FileClassifyPath(W(c.path).data()), c.want) << c.path;
}

// The card device is recognised but serves nothing: every path call and every handle call returns
// FlsErrWrongDevice.
TEST_F(FileApi, CardDeviceAnswersWrongDeviceToEverything) {
  auto p = W("\\\\crd0\\A.TXT");
  FileFindInfo info;
  u32 bytes;
  i32 h;
  u16 name[13];
  EXPECT_EQ(FileOpen(p.data()), FlsErrWrongDevice);
  EXPECT_EQ(FileCreate(p.data(), 10), FlsErrWrongDevice);
  EXPECT_EQ(FileDelete(p.data()), FlsErrWrongDevice);
  EXPECT_EQ(FileCheckCreate(p.data(), 10), FlsErrWrongDevice);
  EXPECT_EQ(FileCreateEntry(p.data(), 1), FlsErrWrongDevice);
  EXPECT_EQ(FileRename(p.data(), W("\\\\crd0\\B.TXT").data()), FlsErrWrongDevice);
  EXPECT_EQ(FileSetAttribute(p.data(), 1), FlsErrWrongDevice);
  EXPECT_EQ(FileGetInfo(p.data(), &info), FlsErrWrongDevice);
  EXPECT_EQ(FileFindFirst(W("\\\\crd0\\*").data(), &h, name, &info), FlsErrWrongDevice);
  EXPECT_EQ(FileFormatStorage(W("crd0").data(), 1), FlsErrWrongDevice);
  EXPECT_EQ(FileResetStorage(W("crd0").data()), FlsErrWrongDevice);
  EXPECT_EQ(FileGetFreeSpace(W("crd0").data(), &bytes), FlsErrWrongDevice);
  EXPECT_EQ(FileOptimizeStorage(W("crd0").data()), FlsErrWrongDevice);
  // Handles tagged with the card device, or with no device at all.
  u8 buf[4] = {};
  for (i32 handle : {0x2000000, 0x0000001, 0x5000000}) {
    EXPECT_EQ(FileClose(handle), FlsErrWrongDevice);
    EXPECT_EQ(FileSeek(handle, 0), FlsErrWrongDevice);
    EXPECT_EQ(FileRead(handle, buf, 4, 0), FlsErrWrongDevice);
    EXPECT_EQ(FileWriteAt(handle, buf, 4, 0), FlsErrWrongDevice);
    EXPECT_EQ(FileWrite(handle, buf, 4), FlsErrWrongDevice);
    EXPECT_EQ(FileGetSize(handle), FlsErrWrongDevice);
    EXPECT_EQ(FileCommit(handle), FlsErrWrongDevice);
    EXPECT_EQ(FileFindNext(handle, name, &info), FlsErrWrongDevice);
    EXPECT_EQ(FileFindClose(handle), FlsErrWrongDevice);
  }
}

TEST_F(FileApi, HostFilesRoundTripInsideTheirFolder) {
  auto p = W("c:\\NOTES\\DAY\\MEMO.TXT");
  // On the host, a successful create returns 0 and also makes the missing folders NOTES and DAY.
  ASSERT_EQ(FileCreate(p.data(), 100), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(Host("C/NOTES/DAY/MEMO.TXT")));
  EXPECT_EQ(FileCreate(p.data(), 100), FlsErrExists);
  // Mode 2 is the one that lets the FileWriteAt below succeed.
  i32 h = FileOpen(p.data(), 2);
  ASSERT_GE(h, 0);
  EXPECT_EQ(FileHandleDevice(h), FileDeviceHost);
  const char text[] = "hello, host";
  // Writing at offset 4 leaves bytes 0 to 3 zero, so the file becomes 15 bytes long.
  ASSERT_EQ(FileWriteAt(h, text, 11, 4), 11);
  // Host handles accept only positioned writes; the offsetless FileWrite is refused.
  EXPECT_EQ(FileWrite(h, text, 11), FlsErrWrongDevice);
  char got[16] = {};
  ASSERT_EQ(FileRead(h, got, 5, 4), 5);
  EXPECT_EQ(std::string(got, 5), "hello");
  // An offset of -1 reads from the current position. After reading 5 bytes at 4 the position is 9,
  // which yields ", host".
  ASSERT_EQ(FileRead(h, got, 6, -1), 6);
  EXPECT_EQ(std::string(got, 6), ", host");
  // After seeking to 2, four bytes are two leading zeros and then "he".
  EXPECT_EQ(FileSeek(h, 2), 2);
  EXPECT_EQ(FileRead(h, got, 4, -1), 4);
  EXPECT_EQ(std::string(got, 4), std::string("\0\0he", 4));
  // Host folders are not searched: closing a host handle as a search closes nothing.
  EXPECT_EQ(FileFindClose(h), FlsErrBadArg);
  // The refused FileFindClose left the handle open, so it can still be read.
  EXPECT_EQ(FileRead(h, got, 2, 0), 2);
  ASSERT_EQ(FileClose(h), 0);
  // Closing a handle a second time is refused.
  EXPECT_EQ(FileClose(h), FlsErrBadArg);
  // Numbers that are no handle of ours are never closed (here standard error).
  EXPECT_EQ(FileClose(kFileTagHost | 2), FlsErrBadArg);
  EXPECT_EQ(FileFindClose(kFileTagHost | 2), FlsErrBadArg);
  EXPECT_NE(::fcntl(2, F_GETFD), -1);
  std::ifstream in(Host("C/NOTES/DAY/MEMO.TXT"), std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, std::string("\0\0\0\0hello, host", 15));
  EXPECT_EQ(FileDelete(p.data()), 0);
  EXPECT_FALSE(std::filesystem::exists(Host("C/NOTES/DAY/MEMO.TXT")));
  // Once deleted, the path opens as FlsErrNotFound rather than FlsErrBadArg.
  EXPECT_EQ(FileOpen(p.data()), FlsErrNotFound);
  // Operations the host device does not serve.
  FileFindInfo info;
  EXPECT_EQ(FileGetInfo(p.data(), &info), FlsErrWrongDevice);
  EXPECT_EQ(FileCreateEntry(p.data(), 1), FlsErrWrongDevice);
  EXPECT_EQ(FileRename(p.data(), p.data()), FlsErrWrongDevice);
}

TEST_F(FileApi, HostPathsThatCouldLeaveTheFolderAreRefused) {
  // Each path is refused: parent or "." parts, forward slashes, empty parts, a trailing separator,
  // a bare root, a digit drive, control characters, an inner colon, or "\\" before a drive.
  const char *refused[] = {
      "C:\\..\\escape.txt", "C:\\a\\..\\..\\escape.txt", "C:\\..", "C:\\.\\x", "C:..\\x",
      "C:\\a/../../x",      "C:\\a\\\\b",                "C:\\a\\",  "C:\\",
      "1:\\x",              "C:\\a\x01" "b",             "C:\\tab\tname", "C:\\a:b", "\\\\C:\\x",
  };
  for (const char *path : refused) {
    EXPECT_EQ(FileCreate(W(path).data(), 1), FlsErrBadArg) << path;
    EXPECT_EQ(FileOpen(W(path).data()), FlsErrBadArg) << path;
    EXPECT_EQ(FileDelete(W(path).data()), FlsErrBadArg) << path;
  }
  // Too long, and characters that would narrow into others.
  std::string longpath = "C:\\" + std::string(257, 'a');
  EXPECT_EQ(FileCreate(W(longpath).data(), 1), FlsErrBadArg);
  // After "C:\", 256 characters are already too many; 255 is the limit checked at the end of this
  // test.
  EXPECT_EQ(FileCreate(W("C:\\" + std::string(256, 'a')).data(), 1), FlsErrBadArg);
  auto wide = W("C:\\x.txt");
  // Index 3 is the 'x'. If it were narrowed by dropping the high byte, the name would become
  // "..txt", so a non-ASCII character is refused instead.
  wide[3] = 0x012E;  // its low byte is '.'
  EXPECT_EQ(FileCreate(wide.data(), 1), FlsErrBadArg);
  // Nothing appeared anywhere beside the sandbox's own folder.
  for (const auto &e : std::filesystem::directory_iterator(dir_))
    EXPECT_TRUE(e.path().filename() == "tz841.fls" || e.path().filename() == "host") << e.path();
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/escape.txt"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/escape.txt"));
  // The longest accepted path.
  std::string ok = "C:\\" + std::string(255, 'b');
  char mapped[1024];
  // FileHostPath maps a path without creating anything and returns 0 on success.
  EXPECT_EQ(FileHostPath(W(ok).data(), mapped, sizeof mapped), 0);
  EXPECT_EQ(std::string(mapped), Host("C/" + std::string(255, 'b')));
}

TEST_F(FileApi, StorageHandlesCarryTheirTag) {
  // On fls0 the create returns the requested size, 8, not 0 as on the host.
  ASSERT_EQ(FileCreate(W("\\\\fls0\\T.TXT").data(), 8), 8);
  i32 h = FileOpen(W("\\\\fls0\\T.TXT").data());
  // The first storage handle is the storage tag with index 0.
  EXPECT_EQ(h, kFileTagStorage | 0);
  EXPECT_EQ(FileGetSize(h), 8);
  EXPECT_EQ(FileCommit(h), 0);
  EXPECT_EQ(FileClose(h), 0);
  // FileCheckCreate reports 0 for a name that does not exist yet.
  EXPECT_EQ(FileCheckCreate(W("\\\\fls0\\U.TXT").data(), 8), 0);
  // A negative number is no handle and is refused.
  EXPECT_EQ(FileClose(-5), FlsErrBadArg);
}

}  // namespace
}  // namespace storage_test
