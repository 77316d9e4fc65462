// What a user sees of the keys in a system test: the F-key row compared
// with the icons it should show, dot by dot, and a SET UP row changed with
// the keys (SHIFT MENU, the cursor keys, the row's F-key, EXIT).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/harness.h"
#include "ui/fkey.h"

// The F-key row against the icons it should show; -1 leaves a key out, 0 is
// a key that shows nothing.
inline testing::AssertionResult CalcFkeyRowShows(const std::array<int, 6> &icons) {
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

// The SET UP list's row under the cursor (its whole line is reversed), or
// the empty text when none is.
inline std::string CalcSetupCursorRow() {
  for (int line = 1; line <= 7; ++line)
    if (CalcDot(125, 8 * line - 1)) return CalcRow(line);
  return "";
}

// SET UP opened from the application, the cursor moved down to the row
// whose name starts with `name`, `fkey` pressed there and the screen left
// with EXIT.
inline testing::AssertionResult CalcSetupChoose(const std::string &name, const std::string &fkey) {
  if (auto r = CalcPress("SHIFT MENU"); !r) return r;
  for (int moves = 0; moves < 32; ++moves) {
    const std::string row = CalcSetupCursorRow();
    if (row.rfind(name, 0) == 0) {
      if (auto r = CalcPress(fkey + " EXIT"); !r) return r;
      return testing::AssertionSuccess();
    }
    if (auto r = CalcPress("DOWN"); !r) return r;
    if (CalcSetupCursorRow() == row) break;  // the last row
  }
  return testing::AssertionFailure() << "no SET UP row " << name << "\n" << CalcScreenText();
}
