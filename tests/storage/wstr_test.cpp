/*
 * Tests the 16-bit string helpers and the collation of names. The helpers treat both 0 and 0xFFFF
 * as terminators: lengths and copies stop at either, and field copies, narrowing and padding fill
 * the rest of a field with the terminator found. Destinations are prefilled with 0x5555 so a write
 * past the expected end shows up. The collation tests check ordering cases and that no two
 * different one-byte names compare equal except letters differing in case.
 */
#include "storage/wstr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The terminator is chosen per call, so the same text can end in 0 or in 0xFFFF.
std::vector<u16> W(const std::string &s, u16 end = 0) {
  std::vector<u16> w(s.begin(), s.end());
  w.push_back(end);
  return w;
}

TEST(Wstr, LengthAndCopyStopAtEitherTerminator) {
  auto a = W("ABC", 0), b = W("ABC", 0xFFFF);
  EXPECT_EQ(WstrLength(a.data()), 3);
  EXPECT_EQ(WstrLength(b.data()), 3);
  u16 dst[8];
  std::fill(std::begin(dst), std::end(dst), 0x5555);
  WstrCopy(dst, b.data());
  // The copy keeps the source's own terminator and stops there, so dst[4] keeps its guard.
  EXPECT_EQ(dst[3], 0xFFFF);
  EXPECT_EQ(dst[4], 0x5555);
  // An empty source copies only its terminator.
  u16 empty[1] = {0};
  std::fill(std::begin(dst), std::end(dst), 0x5555);
  WstrCopy(dst, empty);
  EXPECT_EQ(dst[0], 0);
  EXPECT_EQ(dst[1], 0x5555);
}

TEST(Wstr, CopyFieldStaysInsideTheFieldAndKeepsAFullName) {
  struct Case {
    std::vector<u16> src;
    int n;
    std::vector<u16> want;  // the field, then one guard character
  };
  // n is the field length, and each dst is one longer than the field so its last slot guards
  // against overrun; a shorter name is padded to n with its own terminator.
  const Case cases[] = {
      {W("AB", 0), 5, {'A', 'B', 0, 0, 0, 0x5555}},
      {W("AB", 0xFFFF), 5, {'A', 'B', 0xFFFF, 0xFFFF, 0xFFFF, 0x5555}},
      // A name as long as the field is kept whole, without a terminator.
      {W("ABCDEFG", 0), 4, {'A', 'B', 'C', 'D', 0x5555}},
      {W("ABCD", 0xFFFF), 4, {'A', 'B', 'C', 'D', 0x5555}},
      {W("ABC", 0), 4, {'A', 'B', 'C', 0, 0x5555}},
      {W("NAMEOF12CHAR", 0), 12, {'N', 'A', 'M', 'E', 'O', 'F', '1', '2', 'C', 'H', 'A', 'R', 0x5555}},
      {W("", 0xFFFF), 1, {0xFFFF, 0x5555}},
  };
  for (const auto &c : cases) {
    std::vector<u16> dst(c.want.size(), 0x5555);
    WstrCopyField(dst.data(), c.src.data(), c.n);
    EXPECT_EQ(dst, c.want) << "n=" << c.n;
  }
}

TEST(Wstr, NarrowAndWidenFillBehindTheTerminator) {
  auto s = W("AB", 0xFFFF);
  u8 bytes[5];
  // The narrowed bytes after the terminator are filled to 5 with the terminator as a byte: 0xFF
  // for 0xFFFF, 0 for 0.
  WstrToBytes(bytes, s.data(), 5);
  EXPECT_EQ(std::vector<u8>(bytes, bytes + 5), (std::vector<u8>{'A', 'B', 0xFF, 0xFF, 0xFF}));
  auto z = W("AB", 0);
  WstrToBytes(bytes, z.data(), 5);
  EXPECT_EQ(std::vector<u8>(bytes, bytes + 5), (std::vector<u8>{'A', 'B', 0, 0, 0}));
  const u8 in[4] = {'x', 0xFF, 'y', 'z'};
  u16 wide[4];
  // Byte 0xFF ends the input, and every slot after it becomes 0xFFFF.
  WstrFromBytes(wide, in, 4);
  EXPECT_EQ(std::vector<u16>(wide, wide + 4), (std::vector<u16>{'x', 0xFFFF, 0xFFFF, 0xFFFF}));
  u16 pad[6] = {'A', 0, 7, 7, 7, 7};
  // Padding starts at the first 0 and stops at length 5, leaving the sixth slot (7) alone.
  WstrPad(pad, 0xFFFF, 5);
  EXPECT_EQ(std::vector<u16>(pad, pad + 6), (std::vector<u16>{'A', 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 7}));
}

TEST(Wstr, CaseChangeStopsAtTerminatorAndFieldSize) {
  u16 s[6] = {'a', 'b', 0xFFFF, 'c', 'd', 0};
  // Mode 1 upper-cases, and the 0xFFFF at index 2 stops it before "cd".
  WstrChangeCase(s, 1, 6);
  EXPECT_EQ(std::vector<u16>(s, s + 6), (std::vector<u16>{'A', 'B', 0xFFFF, 'c', 'd', 0}));
  u16 t[3] = {'A', 'B', 'C'};  // no terminator inside the field
  // The count limits mode 2 even without a terminator, so 'C' stays upper.
  WstrChangeCase(t, 2, 2);
  EXPECT_EQ(std::vector<u16>(t, t + 3), (std::vector<u16>{'a', 'b', 'C'}));
}

TEST(Wstr, Searches) {
  auto s = W("A.B.C");
  EXPECT_EQ(WstrFindLast(s.data(), '.'), s.data() + 3);
  EXPECT_EQ(WstrFindLast(s.data(), 'Z'), nullptr);
  // Searching for 0 finds the terminator, at index 5.
  EXPECT_EQ(WstrFindLast(s.data(), 0), s.data() + 5);
  EXPECT_EQ(WstrFindFirst(s.data(), '.'), s.data() + 1);
  // A miss returns one past the terminator: "A.B.C" ends at 5, so s+6.
  EXPECT_EQ(WstrFindFirst(s.data(), 'Z'), s.data() + 6);
  // The keys differ only in their third word, which decides the sign.
  const u32 a[3] = {1, 2, 3}, b[3] = {1, 2, 4};
  EXPECT_EQ(WstrCompareKeys(a, b), -1);
  EXPECT_EQ(WstrCompareKeys(b, a), 1);
  EXPECT_EQ(WstrCompareKeys(a, a), 0);
  EXPECT_EQ(WstrEqualBytes("abc", "abd", 2), 1);
  EXPECT_EQ(WstrEqualBytes("abc", "abd", 3), 0);
}

TEST(Collation, OrderOfNames) {
  struct Case {
    const char *a;
    const char *b;
    int want;
  };
  // Case is ignored, letters sort after digits, and a prefix sorts first. The bytes above 0x7F
  // follow an order of their own rather than their values: 0xCE sorts after 0xCD but before 0x89.
  const Case cases[] = {
      {"abc", "ABC", 0},      {"A", "B", -1},         {"A", "9", 1},           {"A", "AB", -1},
      {"PROG.TXT", "PROG.EAC", 1}, {"Z", "[", -1},    {"-", "+", 1},           {"ABCDEFGHIJKL", "ABCDEFGHIJKM", -1},
      {"A_B", "A#B", 1},      {"A\xCD", "A-", 1},     {"A\xCE", "A\xCD", 1},   {"A\xCE", "A\x89", -1},
      {"A\x99", "A\x89", 1},  {"A\x80", "A\x99", 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FileCollateNames(reinterpret_cast<const u8 *>(c.a), reinterpret_cast<const u8 *>(c.b)), c.want)
        << c.a << " vs " << c.b;
  }
}

TEST(Collation, NamesThatDifferBeyondCaseNeverCompareEqual) {
  // Every pair of one-character names that are not the same letter in two cases.
  for (int x = 1; x < 255; ++x) {
    // Checks all 254*254 pairs of one-byte names.
    for (int y = 1; y < 255; ++y) {
      u8 a[2] = {static_cast<u8>(x), 0}, b[2] = {static_cast<u8>(y), 0};
      // Names may compare equal only when identical or ASCII letters differing in case.
      bool same = x == y || (std::toupper(x) == std::toupper(y) && std::isalpha(x) && std::isalpha(y) && x < 128 && y < 128);
      int r = FileCollateNames(a, b);
      ASSERT_EQ(r == 0, same) << x << " " << y;
      // Swapping the arguments must negate the result.
      ASSERT_EQ(r, -FileCollateNames(b, a));
    }
  }
  auto a = W("Ab", 0xFFFF), b = W("aB");
  i32 out = 9;
  // The wide form also ignores case and treats the 0xFFFF and 0 terminators alike, writing 0 into
  // out.
  EXPECT_EQ(FileCollateWideNames(a.data(), b.data(), &out), 0);
  EXPECT_EQ(out, 0);
}

}  // namespace
