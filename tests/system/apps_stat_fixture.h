// The statistics application's system-test fixture: the calculator booted
// into STAT's list editor from a fresh main memory, numbers typed into
// cells, lists and the editor's bottom line read back.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "kernel/calc_ram.h"
#include "memory/item_array.h"
#include "number/numtext.h"
#include "tests/support/harness.h"

class StatEditor : public CalcSystemTest {
 protected:
  void SetUp() override {
    // Each test from empty memory: the calculator's RAM outlives a restart.
    HostFreeCalcRam();
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
    // STAT is the second icon of the first row.
    ASSERT_TRUE(CalcPress("RIGHT EXE"));
    ASSERT_EQ(CalcTitle(), "@STAT");
  }
  static testing::AssertionResult Codes(std::initializer_list<u16> codes) { return CalcPostCodes(codes); }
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
  // List n of the current list file as "a,b,c" ("-" when it does not exist).
  static std::string ListText(u8 list) {
    const u32 n = ItemListSize(0, list);
    if (n == 0) return "-";
    std::string out;
    for (u32 i = 1; i <= n; ++i) {
      Value v;
      if (ItemListGet(0, list, i, &v) != 0) return "unreadable";
      char text[kNumTextSize];
      NumToText(&v, text);
      std::string t = text;
      t.erase(0, t.find_first_not_of(' '));
      if (!t.empty() && static_cast<u8>(t[0]) == 0x87) t = "-" + t.substr(1);
      out += (i > 1 ? "," : "") + t;
    }
    return out;
  }
  // The bottom line without its leading blanks.
  static std::string Bottom() {
    std::string s = CalcRow(7);
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first);
  }
};
