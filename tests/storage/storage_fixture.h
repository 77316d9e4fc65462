// Shared fixture of the storage tests: a temporary image file reached through
// a platform wrapper that refuses (and counts) every write that would set a
// bit the file holds clear, other than the erase of a whole sector; host
// files go to a temporary folder.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/file.h"
#include "storage/fls.h"
#include "storage/fls_image.h"

namespace storage_test {

inline int g_flash_violations = 0;
inline int g_writes = 0;          // writes that reached the wrapper
inline int g_fail_write = -1;     // the number of the one write that fails
// A cut: the process dies at write number g_cut_at, which is lost with every
// later one; with g_cut_half the first half of it reaches the file.
inline int g_cut_at = -1;
inline bool g_cut_half = false;
// A torn cut: 1..7 land 2 bytes, a quarter, a half, three quarters, all
// but 2 bytes, five sixteenths (10 of a record's 32: inside a fragment's
// fields) or nine sixteenths (18 of 32: a fragment's offset written, its
// length not) of the write at the cut (0: none of it).
inline int g_cut_tear = 0;
constexpr int kCutTears = 7;
// Every write from this number on fails (a full disk under the image).
inline int g_fail_from = -1;

// Bytes of a write of len that a torn cut lands (even, as writes are).
inline u32 TornLength(u32 len, int tear) {
  const u32 keep[] = {0, 2, len / 4, len / 2, len / 4 * 3, len > 2 ? len - 2 : 0, len / 16 * 5, len / 16 * 9};
  return std::min(keep[tear], len) & ~1u;
}

inline i32 CheckedWriteAt(i32 fd, u32 offset, const void *buf, u32 len) {
  const int n = g_writes++;
  if (n == g_fail_write || (g_fail_from >= 0 && n >= g_fail_from)) return -1;
  if (g_cut_at >= 0 && n >= g_cut_at) {
    if (n == g_cut_at && g_cut_half) FlsPosixPlatform()->write_at(fd, offset, buf, len / 4 * 2);
    if (n == g_cut_at && g_cut_tear && TornLength(len, g_cut_tear))
      FlsPosixPlatform()->write_at(fd, offset, buf, TornLength(len, g_cut_tear));
    return -1;
  }
  const u8 *src = static_cast<const u8 *>(buf);
  bool erase = len == kFlsSectorSize && offset >= kFlsImageBase && (offset - kFlsImageBase) % kFlsSectorSize == 0;
  for (u32 i = 0; erase && i < len; ++i) erase = src[i] == 0xFF;
  if (!erase) {
    std::vector<u8> old(len);
    ssize_t n = ::pread(fd, old.data(), len, offset);
    bool ok = n == static_cast<ssize_t>(len);
    for (u32 i = 0; ok && i < len; ++i) ok = (src[i] & old[i]) == src[i];
    if (!ok) {
      ++g_flash_violations;
      ADD_FAILURE() << "write at 0x" << std::hex << offset << " of " << std::dec << len << " bytes sets a bit";
      return -1;
    }
  }
  return FlsPosixPlatform()->write_at(fd, offset, buf, len);
}

// The storage area of the attached image, as it stands.
inline std::vector<u8> Image() {
  const u8 *p = FlsImageBytes(kFlsImageBase, kFlsCapacity);
  return std::vector<u8>(p, p + kFlsCapacity);
}

// Puts the storage bytes of an earlier Image() back (mount it after).
inline void PutImage(const std::vector<u8> &image) {
  for (u32 i = 0; i < kFlsSectorCount; ++i) {
    ASSERT_EQ(FlsEraseSector(FlsSectorAddress(i)), 1);
    ASSERT_EQ(FlsRawWrite(FlsSectorAddress(i), image.data() + i * kFlsSectorSize, kFlsSectorSize),
              static_cast<i32>(kFlsSectorSize));
  }
}

inline i32 PlainOpen(const char *path) { return FlsPosixPlatform()->open(path); }
inline i32 PlainReadAt(i32 fd, u32 offset, void *buf, u32 len) { return FlsPosixPlatform()->read_at(fd, offset, buf, len); }
inline i32 PlainClose(i32 fd) { return FlsPosixPlatform()->close(fd); }

inline const FlsPlatform kFlashChecked = {PlainOpen, PlainReadAt, CheckedWriteAt, PlainClose};

// n bytes of a pattern that differs with seed.
inline std::vector<u8> Pattern(size_t n, u32 seed) {
  std::vector<u8> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<u8>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return v;
}

// A 16-bit string from 8-bit text.
inline std::vector<u16> W(const std::string &s) {
  std::vector<u16> w(s.begin(), s.end());
  for (auto &c : w) c = static_cast<u8>(c);
  w.push_back(0);
  return w;
}

inline std::string Narrow(const u16 *s) {
  std::string out;
  while (*s && *s != 0xFFFF) out += static_cast<char>(*s++);
  return out;
}

class StorageTest : public ::testing::Test {
 protected:
  std::string dir_;
  std::string image_;

  void SetUp() override {
    char tmpl[] = "/tmp/corvanta-storage-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    image_ = dir_ + "/tz841.fls";
    g_flash_violations = 0;
    g_writes = 0;
    g_fail_write = -1;
    g_cut_at = -1;
    g_cut_half = false;
    g_cut_tear = 0;
    g_fail_from = -1;
    FlsSetPlatform(&kFlashChecked);
    ASSERT_EQ(FlsImageOpen(image_.c_str()), 0);
    FileSetHostRoot((dir_ + "/host").c_str());
  }

  void TearDown() override {
    FlsImageClose();
    FlsSetPlatform(nullptr);
    FileSetHostRoot(nullptr);
    EXPECT_EQ(g_flash_violations, 0);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Mounts a fresh (empty) image the way the boot does: -6, then a full format.
  void MountFresh() {
    ASSERT_EQ(FlsResetOpenFiles(), 0);
    ASSERT_EQ(FlsCheck(), FlsErrNotFormatted);
    ASSERT_EQ(FileFormatStorage(W("fls0").data(), 1), 0);
    ASSERT_EQ(FlsResetOpenFiles(), 0);
    ASSERT_EQ(FlsCheck(), 0);
  }

  // Detaches and mounts the image file again from disk.
  void Remount() {
    FlsImageClose();
    ASSERT_EQ(FlsImageOpen(image_.c_str()), 0);
    ASSERT_EQ(FlsResetOpenFiles(), 0);
  }
};

// A freshly formatted storage memory, mounted.
class MountedStorageTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    MountFresh();
  }
};

}  // namespace storage_test
