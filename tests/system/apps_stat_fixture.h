// The statistics application's system-test fixture: the calculator booted
// from an empty main memory into STAT's list editor, numbers typed into
// its cells.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "kernel/calc_ram.h"
#include "tests/support/harness.h"

class StatApp : public CalcSystemTest {
 protected:
  void SetUp() override {
    // The calculator's RAM outlives a restart, as the lists of a real one
    // do: each test starts from empty lists rather than the last test's.
    HostFreeCalcRam();
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
    // STAT is the second icon of the first row.
    ASSERT_TRUE(CalcPress("RIGHT EXE"));
    ASSERT_EQ(CalcTitle(), "@STAT");
    editorTop_ = CalcRow(1);
  }
  // The list editor's bottom line: the value of the cell under the cursor,
  // with its ten digits.
  static std::string Bottom() {
    const std::string s = CalcRow(7);
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first);
  }
  // Back in the list editor: its header row as on entry.
  void ExpectEditor() { EXPECT_EQ(CalcRow(1), editorTop_) << CalcScreenText(); }
  // Types each number followed by EXE ("-4" with the (-) key).
  static testing::AssertionResult Cells(std::initializer_list<const char *> numbers) {
    for (const char *n : numbers) {
      std::string keys;
      for (const char *p = n; *p; ++p) keys += *p == '-' ? std::string("(-) ") : std::string(1, *p) + " ";
      testing::AssertionResult r = CalcPress(keys + "EXE");
      if (!r) return r;
    }
    return testing::AssertionSuccess();
  }
  // Numbers typed into lists, list by list from the cursor's list on
  // rightwards (the lists in ascending order, the first one the cursor's
  // or to its right).
  static testing::AssertionResult Lists(std::initializer_list<std::pair<int, std::initializer_list<const char *>>> lists,
                                        int from = 1) {
    for (const auto &[list, numbers] : lists) {
      for (; from < list; ++from) {
        testing::AssertionResult r = CalcPress("RIGHT");
        if (!r) return r;
      }
      testing::AssertionResult r = Cells(numbers);
      if (!r) return r;
    }
    return testing::AssertionSuccess();
  }
  // The list editor's cursor on its home cell, List 1's first element: the
  // first row below the sub-names is row 1 (its number "1" at the left) and
  // List 1's cell there is reversed.
  static bool EditorAtHome() {
    static const char *const kOne[5] = {".......#....", "......##....", ".......#....", ".......#....", "......###..."};
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 12; ++x)
        if (CalcDot(x, 18 + y) != (kOne[y][x] == '#')) return false;
    return CalcDot(16, 18) && CalcDot(33, 23);
  }
  std::string editorTop_;
};
