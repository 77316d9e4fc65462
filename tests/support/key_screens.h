// SET UP as a user changes it in a system test: SHIFT MENU, the cursor keys
// down to a row, the row's F-key, EXIT.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "ui/catalog.h"
#include "ui/charset.h"

// The text row of the SET UP list's cursor (its whole line is reversed),
// 0 when no row is.
inline int CalcSetupCursorLine() {
  for (int line = 1; line <= 7; ++line)
    if (CalcDot(125, 8 * line - 1)) return line;
  return 0;
}

// The SET UP list's row under the cursor, or the empty text when none is.
inline std::string CalcSetupCursorRow() {
  const int line = CalcSetupCursorLine();
  return line != 0 ? CalcRow(line) : "";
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

// The names of the SET UP list's rows from the cursor's row to the last,
// read by moving the cursor down (it is left on the last row).
inline std::vector<std::string> CalcSetupRowNames() {
  std::vector<std::string> names;
  for (int moves = 0; moves < 32; ++moves) {
    const std::string row = CalcSetupCursorRow();
    std::string name = row.substr(0, row.find(':'));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!names.empty() && names.back() == name) break;
    names.push_back(name);
    if (!CalcPress("DOWN")) break;
  }
  return names;
}

// How many DOWNs the catalog (SHIFT 4) takes from the first entry of the
// name's initial, where that letter's key jumps, to the entry; -1 when no
// entry has the name.
inline int CalcCatalogDownsTo(const char *name) {
  const u32 first = CatalogFindLetter(name[0]);
  for (u32 i = first; i < CatalogEntryCount(); ++i) {
    char utf8[64];
    const char *t = CatalogEntryText(i);
    CharsetToUtf8(t, static_cast<u32>(std::strlen(t)), utf8, sizeof utf8);
    if (std::string(utf8) == name) return static_cast<int>(i - first);
  }
  return -1;
}
