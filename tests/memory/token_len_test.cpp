#include "memory/token_len.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const u8 *B(const std::string &s) { return reinterpret_cast<const u8 *>(s.data()); }

TEST(TokenLen, LeadBytes) {
  for (u32 c = 0; c < 256; ++c) {
    const bool group = c == 0x7F || c == 0xF7 || c == 0xF9;
    const bool chr = c == 0xE5 || c == 0xE6 || c == 0xE7;
    EXPECT_EQ(TokIsLeadByte(static_cast<u8>(c)) != 0, group || chr) << c;
    EXPECT_EQ(TokIsGroupLead(static_cast<u8>(c)) != 0, group) << c;
    EXPECT_EQ(TokIsCharLead(static_cast<u8>(c)) != 0, chr) << c;
  }
}

// Texts walked forward and back: the start of every token, and where the
// text ends. The walk forward, the step back, the second-byte test and the
// token codes all agree with them.
TEST(TokenLen, WalksForwardAndBackAlike) {
  struct Case {
    const char *name;
    std::string text;  // with the zeros after its end
    std::vector<u32> starts;
    u32 end;
  };
  const Case cases[] = {
      {"second bytes holding lead values", std::string("A\xF7\xE5" "B\x7F\x50" "C\0", 8), {0, 1, 3, 4, 6}, 7},
      {"If, A, Xmin", std::string("\xF7\x00" "A\x7F\x00\x00", 6), {0, 2, 3}, 5},
      {"a cut character stands alone", std::string("AB\xE6\x00", 4), {0, 1, 2}, 3},
      {"two characters", std::string("\xE5\x96\xE6\x4B\x00", 5), {0, 2}, 4},
      {"a group lead as second byte", std::string("\x7F\x7F\x00\x00", 4), {0}, 2},
      {"a lone group lead takes the zero", std::string("s6\xF9\x00\x00", 5), {0, 1, 2}, 4},
      {"empty", std::string("\x00\x00", 2), {}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const u8 *t = B(c.text);
    std::vector<u32> starts;
    for (u32 i = 0; TokLenAt(t + i) != 0; i += TokLenAt(t + i)) starts.push_back(i);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(TokTextLen(t), c.end);
    EXPECT_EQ(TokTextLen(t, static_cast<u32>(c.text.size())), c.end);
    std::vector<u32> bounds = c.starts;
    bounds.push_back(c.end);
    for (size_t k = 0; k + 1 < bounds.size(); ++k) {
      EXPECT_EQ(TokPrevOffset(t, bounds[k + 1]), bounds[k]) << k;
      const u32 n = bounds[k + 1] - bounds[k];
      EXPECT_EQ(TokLenAt(t + bounds[k]), n) << k;
      EXPECT_EQ(TokStepIn(t + bounds[k], c.end + 1 - bounds[k]), n) << k;
      EXPECT_EQ(TokIsSecondByte(t, bounds[k] + 1), n == 2 ? 1 : 0) << k;
      EXPECT_EQ(TokCodeAt(t + bounds[k]), n == 2 ? u32(t[bounds[k]]) << 8 | t[bounds[k] + 1] : t[bounds[k]]);
    }
    EXPECT_EQ(TokPrevOffset(t, 0), 0u);
    EXPECT_EQ(TokCodeAt(t + c.end), 0u);
  }
}

// A walk bounded by a byte count never steps past it, even on a lead byte.
TEST(TokenLen, BoundedStepsStayInside) {
  const std::string t("\x7F\x40\xE5", 3);
  EXPECT_EQ(TokStepIn(B(t), 3), 2u);
  EXPECT_EQ(TokStepIn(B(t) + 2, 1), 1u);
  EXPECT_EQ(TokStepIn(B(t), 1), 1u);
  EXPECT_EQ(TokStepIn(B(t), 0), 0u);
  EXPECT_EQ(TokStepAt(B(std::string("\0A", 2))), 1u) << "a zero standing in the text";
}

// Character text (a C string with no second zero): no lead byte takes the
// end zero as its second byte.
TEST(TokenLen, CharacterTextEndsAtItsZero) {
  struct Case {
    std::string text;
    u32 len;
  } cases[] = {
      {"", 0}, {"A", 1}, {"\xE6\x41", 2}, {"\x7F\x50", 2}, {"\x7F", 1}, {"\xF7", 1}, {"\xE5", 1},
  };
  for (const Case &c : cases) EXPECT_EQ(TokCharLenAt(c.text.c_str()), c.len) << c.text;
}

// The bytes a stored text keeps: its end zero, and one more when its last
// token takes the first zero as its second byte.
TEST(TokenLen, StoredSizeReachesTheEnd) {
  struct Case {
    std::string text;
    u32 size;
  } cases[] = {
      {"", 1},
      {"abc", 4},
      {std::string("s6\xF9", 3), 5},
      {std::string("1\x7F\x00", 3), 5},
      {std::string("\xF7\x00", 2), 4},
      {std::string("\xF7\x00" "A", 3), 4},
      {std::string("ab\xE5", 3), 4},
      {std::string("\x7F\x7F", 2), 3},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TokStoredSize(B(c.text), static_cast<u32>(c.text.size())), c.size) << c.text;
  }
  // Any bytes: stored with their zeros, a walk ends inside them, at or
  // after the text (a zero in the text ends it earlier).
  std::mt19937 rng(69);
  const u8 kBytes[] = {0x00, 'A', 0x7F, 0xF7, 0xF9, 0xE5, 0xE7, 0x40};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int n = static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i) text += static_cast<char>(kBytes[rng() % sizeof kBytes]);
    const u32 size = TokStoredSize(B(text), static_cast<u32>(text.size()));
    std::string stored = text + std::string(size - text.size(), '\0');
    const u32 end = TokTextLen(B(stored), size);
    ASSERT_LT(end, size) << round;
    u32 i = 0;
    while (i < end) i += TokLenAt(B(stored) + i);
    ASSERT_EQ(i, end) << round;
  }
}

}  // namespace
