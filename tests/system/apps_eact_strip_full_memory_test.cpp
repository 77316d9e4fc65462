// E-activity strips left with main memory nearly full: every kind of strip,
// left for the first time and again with 0 to 300 bytes free, either goes
// back to the editor with its work kept or keeps the user in the strip with
// the Memory ERROR box and the work on the screen; never an emptied strip.
// Once memory is freed the strip is left and its work is there on entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/mcs_api.h"
#include "tests/support/harness.h"
#include "tests/support/list_values.h"
#include "tests/system/key_fixture.h"

namespace {

u32 FreeNow() {
  u32 total = 0, used = 0, left = 0;
  McsGetMemoryUse(&total, &used, &left);
  return left;
}

// An item of "main" (the document's named data, which a strip leaves where
// it is) sized so that `target` bytes of main memory stay free, or as near
// below as the item's rounding allows.
bool FillTo(u32 target) {
  McsDeleteInFolder("main", "FILL");
  const u32 now = FreeNow();
  if (now <= target) return true;
  u32 size = now - target;
  std::vector<u8> bytes(size, 0x55);
  for (int round = 0; round < 8 && size > 0; ++round) {
    McsDeleteInFolder("main", "FILL");
    if (McsCreateInFolder("main", "FILL", size, bytes.data()) != 0) {
      size = size > 4 ? size - 4 : 0;
      continue;
    }
    const u32 left = FreeNow();
    if (left >= target && left < target + 8) return true;
    if (left > target) {
      size += (left - target) & ~3u;
      if (left - target < 4) return true;
    } else {
      size -= target - left;
    }
    bytes.resize(size, 0x55);
  }
  return McsOpenInFolder("main", "FILL", &size) == 0;
}

struct StripWork {
  const char *strip;  // the application list's row, from Run
  int downs;
  const char *title;
  const char *keys;   // the work typed in the strip
  const char *shown;  // on the strip's screen when the work is there
  const char *look;   // keys that show it after a fresh start ("" none)
  // Where the screen's small type cannot be read: the work, read from data.
  std::vector<std::string> (*values)() = nullptr;
};

std::vector<std::string> List1() { return CalcListValues(1); }
std::vector<std::string> MatA() { return CalcMatValues(1); }

void PrintTo(const StripWork &w, std::ostream *os) { *os << w.strip; }

class EactStripFullMemory : public CalcFreshBoot<testing::TestWithParam<StripWork>> {
 protected:
  static std::string Screen() { return "\n" + CalcScreenText(); }
  // The strip's work on its screen, after `look` where it starts afresh.
  static testing::AssertionResult WorkShown(const StripWork &w, bool fresh) {
    if (fresh && *w.look != 0) {
      if (auto r = CalcKeys(w.look); !r) return r;
    }
    if (w.values != nullptr) {
      const std::vector<std::string> v = w.values();
      if (v.size() != 1 || v[0] != w.shown) return testing::AssertionFailure() << "no " << w.shown << Screen();
    } else if (!CalcScreenHas(w.shown)) {
      return testing::AssertionFailure() << "no " << w.shown << Screen();
    }
    return testing::AssertionSuccess();
  }
  // SHIFT -> with `free` bytes free: back in the editor with no box, or in
  // the strip with the Memory ERROR box (closed with EXIT) and the work on
  // its screen; then, memory freed, back in the editor.
  static testing::AssertionResult Leave(const StripWork &w, u32 free) {
    if (!FillTo(free)) return testing::AssertionFailure() << "no fill to " << free;
    const u32 filled = FreeNow();
    if (auto r = CalcPress("SHIFT ->"); !r) return r;
    if (CalcScreenHas("Memory ERROR")) {
      if (CalcTitle() != w.title) return testing::AssertionFailure() << "box in " << CalcTitle() << Screen();
      if (auto r = CalcPress("EXIT"); !r) return r;
      if (CalcTitle() != w.title) return testing::AssertionFailure() << "box closed: in " << CalcTitle() << Screen();
      if (auto r = WorkShown(w, false); !r) return r << " (kept in the strip, " << filled << " free)";
      McsDeleteInFolder("main", "FILL");
      if (auto r = CalcPress("SHIFT ->"); !r) return r;
      if (CalcTitle() != "@EACT") return testing::AssertionFailure() << "freed: in " << CalcTitle() << Screen();
    } else if (CalcTitle() != "@EACT" || CalcScreenHas("ERROR") || (w.values == nullptr && CalcScreenHas(w.shown))) {
      return testing::AssertionFailure() << "not left, " << filled << " free" << Screen();
    }
    McsDeleteInFolder("main", "FILL");
    if (CalcScreenHas("ERROR")) return testing::AssertionFailure() << Screen();
    return testing::AssertionSuccess();
  }
};

TEST_P(EactStripFullMemory, AStripLeftWithMemoryNearlyFullKeepsItsWork) {
  const StripWork &w = GetParam();
  for (u32 free = 0; free <= 300; free += 20) {
    SCOPED_TRACE(testing::Message() << free << " bytes free");
    HostFreeCalcRam();
    CalcStop();
    HostFreeCalcRam();
    CalcStart(true);
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress("3 F2"));
    ASSERT_TRUE(CalcPostCodes({'N', 'S'}));
    ASSERT_TRUE(CalcPress("EXE"));
    std::string insert = "F2";
    for (int i = 0; i < w.downs; ++i) insert += " DOWN";
    ASSERT_TRUE(CalcPress(insert + " EXE EXE"));
    ASSERT_EQ(CalcTitle(), w.title);
    ASSERT_TRUE(CalcKeys(w.keys));
    ASSERT_TRUE(WorkShown(w, false));
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first leave" : "left again");
      ASSERT_TRUE(Leave(w, free));
      // Entered again from its line: the work is there.
      ASSERT_TRUE(CalcPress("EXE"));
      ASSERT_EQ(CalcTitle(), w.title) << Screen();
      EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
      ASSERT_TRUE(WorkShown(w, true));
    }
    // Saved and opened again: the same.
    ASSERT_TRUE(CalcPress("SHIFT ->"));
    ASSERT_TRUE(CalcPress("F1 F1 EXIT EXE"));
    ASSERT_EQ(CalcTitle(), "@EACT") << Screen();
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcTitle(), w.title) << Screen();
    ASSERT_TRUE(WorkShown(w, true));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EactStripFullMemory,
    testing::Values(StripWork{"Run", 0, "@RUNMAT", "7 7 7 EXE", "777", ""},
                    StripWork{"GraphEditor", 2, "@GRAPH", "XtT + 7 EXE", "X+7", ""},
                    StripWork{"ListEditor", 7, "@STAT", "4 1 EXE", "41", "", List1},
                    StripWork{"Notes", 10, "@EACT", "=NOTE", "NOTE", ""},
                    StripWork{"MatrixEditor", 11, "@RUNMAT", "EXE 1 EXE 1 EXE EXE 4 3 EXE EXIT", "43", "", MatA},
                    StripWork{"Spreadsheet", 16, "@SSHEET", "4 3 2 EXE UP", "432", ""}),
    [](const testing::TestParamInfo<StripWork> &info) { return std::string(info.param.strip); });

}  // namespace
