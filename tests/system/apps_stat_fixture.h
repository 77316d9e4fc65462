// The statistics application's system-test fixture: the calculator booted
// from an empty main memory into STAT's list editor, numbers typed into
// its cells.
#pragma once
#include <gtest/gtest.h>

#include <string>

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
  std::string editorTop_;
};
