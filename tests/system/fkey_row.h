// The function-key row read back dot by dot against the icons of the page
// a screen should show.
#pragma once
#include <gtest/gtest.h>

#include <array>

#include "tests/support/harness.h"
#include "ui/fkey.h"

// F1..F6 against icons: -1 leaves a key out, 0 is a key that shows nothing.
inline testing::AssertionResult RowShows(const std::array<int, 6> &icons) {
  for (int key = 0; key < 6; ++key) {
    if (icons[key] < 0) continue;
    const u8 *bitmap = nullptr;
    if (FkeyIconBitmap(icons[key], &bitmap) != 1) return testing::AssertionFailure() << "no icon " << icons[key];
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 21; ++c)
        if (CalcDot(key * 21 + 2 + c, 56 + r) != (((bitmap[3 * r + c / 8] >> (7 - c % 8)) & 1) != 0))
          return testing::AssertionFailure() << "F" << key + 1 << " is not icon " << icons[key] << " at " << c << ","
                                             << r << "\n"
                                             << CalcScreenPicture();
  }
  return testing::AssertionSuccess();
}
