// Main memory filled by keys as a user fills it: in RUN-MAT,
// Seq(X,X,1,n,1)->List k lines, a list of 999 while there is room and
// shorter ones after.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory/mcs_api.h"
#include "tests/support/harness.h"
#include "ui/keycodes.h"

inline u32 FillFreeBytes() {
  u32 total = 0, used = 0, left = 0;
  McsGetMemoryUse(&total, &used, &left);
  return left;
}

// Posts the codes of a line as the window posts them, then EXE.
inline testing::AssertionResult FillRunLine(const std::vector<u16> &codes) {
  for (u16 c : codes) {
    if (!CalcPost(-1, -1, c)) return testing::AssertionFailure() << "code refused";
  }
  testing::AssertionResult idle = CalcWaitIdle();
  if (!idle) return idle;
  return CalcPress("EXE");
}

// Seq(X,X,1,n,1)->List k on the run screen, its list viewer closed again.
inline testing::AssertionResult FillSeqToList(u32 n, u32 k) {
  std::vector<u16> codes = {0x7F2C, 'X', ',', 'X', ',', '1', ','};
  for (char c : std::to_string(n)) codes.push_back(static_cast<u16>(c));
  for (u16 c : std::initializer_list<u16>{',', '1', ')', kTokAssign, kTokList}) codes.push_back(c);
  for (char c : std::to_string(k)) codes.push_back(static_cast<u16>(c));
  testing::AssertionResult r = FillRunLine(codes);
  if (!r) return r;
  if (CalcScreenHas("ERROR")) return testing::AssertionFailure() << CalcScreenText();
  return CalcPress("EXIT AC");
}

// {4,5}: a List Ans of two elements.
inline testing::AssertionResult FillShortListAns() {
  testing::AssertionResult r = FillRunLine({kChrListOpen, '4', ',', '5', kChrListClose});
  if (!r) return r;
  return CalcPress("EXIT AC");
}

// On the run screen: lists 1, 2, ... until a short List Ans leaves fewer
// than `below` bytes free (and more than 5000, the room a run line needs).
inline void FillRunMatBelow(u32 below, u32 first_list = 1) {
  for (u32 k = first_list; k <= 26; ++k) {
    ASSERT_TRUE(FillShortListAns());
    const u32 left = FillFreeBytes();
    if (left < below) break;
    // The list and a List Ans of the same length both take room.
    const u32 n = std::min<u32>(999, (left - (5000 + below) / 2) / 24 + 1);
    ASSERT_TRUE(FillSeqToList(n, k)) << "List " << k << " of " << n << ", " << left << " bytes free";
  }
  ASSERT_GT(FillFreeBytes(), 5000u);
  ASSERT_LT(FillFreeBytes(), below);
}
