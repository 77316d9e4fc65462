// SET UP as a user changes it in a system test: SHIFT MENU, the cursor keys
// down to a row, the row's F-key, EXIT.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"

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
