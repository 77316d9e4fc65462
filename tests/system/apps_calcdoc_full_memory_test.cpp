// A line whose run fills main memory, as a user meets it in RUN-MAT (linear
// and Math input) and in e-activity: whatever room is left for the
// document's copy of the result, either what the line stored stands and no
// Memory ERROR is shown, or Memory ERROR stands and nothing changed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "apps/calcdoc/calcdoc_store.h"
#include "data/token_codes.h"
#include "kernel/calc_ram.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "number/numtext.h"
#include "tests/support/harness.h"
#include "ui/sysvar.h"
#include "ui/keycodes.h"

namespace {

u32 FreeNow() {
  u32 total = 0, used = 0, left = 0;
  McsGetMemoryUse(&total, &used, &left);
  return left;
}

std::string AnsText() {
  Value v{};
  SysReadVariable(kTokAns, &v);
  char text[64] = {};
  NumToText(&v, text);
  return text;
}

// Whether the open document shows a result under its last line of text.
bool LastLineHasResult() {
  for (u32 i = CalcDocEntryCount(); i-- > 0;) {
    const u8 *text = CalcDocEntryText(i);
    if (DocKindOf(CalcDocEntryType(i)) != kDocCalc || text == nullptr || text[0] == 0) continue;
    return i + 1 < CalcDocEntryCount() && DocKindOf(CalcDocEntryType(i + 1)) == kDocResult;
  }
  return false;
}

// Posts the characters of `text`, '+' as the addition.
testing::AssertionResult Type(const std::string &text) {
  for (const char c : text) {
    const u16 code = c == '+' ? static_cast<u16>(kTokAdd) : static_cast<u16>(c);
    if (auto r = CalcPostCodes({code}); !r) return r;
  }
  return testing::AssertionSuccess();
}

enum class Input { kLinear, kMath, kEact };

struct FullCase {
  const char *name;
  Input input;
};

void PrintTo(const FullCase &c, std::ostream *os) { *os << c.name; }

class NearlyFullMemory : public testing::TestWithParam<FullCase> {
 protected:
  void TearDown() override { CalcStop(); }

  // A fresh calculator in the case's place (RUN-MAT, or a new e-activity
  // file on a calculation line).
  static testing::AssertionResult Start(Input input) {
    CalcStop();
    HostFreeCalcRam();
    if (input != Input::kLinear) CalcUseMathInput();
    CalcStart();
    if (auto r = CalcBootToMenu(); !r) return r;
    if (input == Input::kEact) {
      if (auto r = CalcPress("3 F2"); !r) return r;
      if (auto r = CalcPostCodes({'A', 'B'}); !r) return r;
      return CalcPress("EXE F3");
    }
    if (auto r = CalcPress("EXE"); !r) return r;
    return input == Input::kLinear ? CalcPress("SHIFT MENU F2 EXIT") : testing::AssertionSuccess();
  }

  // Main memory filled by lines to a little above `free`: a 50-row matrix
  // (its viewer closed where it opens), then sums of ones of 100
  // characters while they take memory.
  static testing::AssertionResult Fill(Input input, u32 free) {
    const u32 columns = (FreeNow() - free) / 600;
    if (auto r = CalcPostCodes({kChrListOpen, '5', '0', ','}); !r) return r;
    if (auto r = Type(std::to_string(columns)); !r) return r;
    if (auto r = CalcPostCodes({kChrListClose, kTokAssign, kTokDim, kTokMat, 'A'}); !r) return r;
    if (auto r = CalcPress(input == Input::kLinear ? "EXE EXIT" : "EXE"); !r) return r;
    if (CalcScreenHas("ERROR")) return testing::AssertionFailure() << CalcScreenText();
    std::string ones = "1";
    while (ones.size() < 100) ones += "+1";
    while (FreeNow() > free + 200) {
      const u32 before = FreeNow();
      if (auto r = Type(ones); !r) return r;
      if (auto r = CalcPress("EXE"); !r) return r;
      if (CalcScreenHas("ERROR")) return testing::AssertionFailure() << CalcScreenText();
      // Linear input's history keeps a bounded number of lines.
      if (FreeNow() >= before) break;
    }
    return testing::AssertionSuccess();
  }
};

// n->Dim List 1 with main memory nearly full, for each n whose list meets
// the end of the memory (with the document's copy of the number n, and the
// empty line below it, fitting, failing or not reached), at three fillings
// (just above the least memory a line runs in, and two more). A line runs
// only with more than 5,000 bytes free, far more than the copy of a number
// takes: only a line whose own store fills the memory leaves too little
// for the copy, as this one does from the list's store. Memory ERROR
// leaves List 1 absent, Ans and the free memory as they were (the line's
// text aside); no Memory ERROR leaves List 1 with n elements and Ans n.
TEST_P(NearlyFullMemory, AStoreThatStandsShowsNoMemoryError) {
  const FullCase &c = GetParam();
  for (const u32 fill : {5100u, 7000u, 9500u}) {
    ASSERT_TRUE(Start(c.input));
    ASSERT_TRUE(Fill(c.input, fill));
    const u32 free = FreeNow();
    u32 stood = 0, refused = 0;
    for (u32 n = (free - 250) / 12; n <= (free + 40) / 12; ++n) {
      SCOPED_TRACE("filled to " + std::to_string(free) + ", n " + std::to_string(n));
      ASSERT_TRUE(Start(c.input));
      ASSERT_TRUE(Fill(c.input, fill));
      ASSERT_EQ(FreeNow(), free);
      ASSERT_TRUE(Type(std::to_string(n)));
      ASSERT_TRUE(CalcPostCodes({kTokAssign, kTokDim, kTokList, '1'}));
      const u32 typed = FreeNow();
      const std::string ans = AnsText();
      ASSERT_TRUE(CalcPress("EXE"));
      const bool error = CalcScreenHas("ERROR");
      const u32 size = ItemListSize(0, 1);
      if (error) {
        EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
        EXPECT_EQ(size, 0u) << CalcScreenText();
        EXPECT_GE(FreeNow() + 16, typed);
        EXPECT_EQ(AnsText(), ans);
        ++refused;
      } else {
        EXPECT_EQ(size, n) << CalcScreenText();
        EXPECT_EQ(AnsText(), std::to_string(n));
        ++stood;
      }
    }
    // The window reaches both sides: lists that stand, lists refused.
    EXPECT_GT(stood, 0u);
    EXPECT_GT(refused, 0u);
  }
}

// Fill(3,List 1) on a 700-element List 1 with main memory filled to four
// sizes, where the document's copy of the list and its copy into List Ans
// fit, the copy into List Ans does not, or neither does: the command
// changes List 1 in place (a command runs whatever the memory left), so
// no Memory ERROR is shown, List 1 holds 3s, and no older List Ans passes
// for the list the line shows.
TEST_P(NearlyFullMemory, ACommandThatChangedAListShowsNoMemoryError) {
  const FullCase &c = GetParam();
  for (const u32 fill : {5100u, 7000u, 9500u, 14000u, 20000u}) {
    SCOPED_TRACE("filled to " + std::to_string(fill));
    ASSERT_TRUE(Start(c.input));
    ASSERT_TRUE(Type("700"));
    ASSERT_TRUE(CalcPostCodes({kTokAssign, kTokDim, kTokList, '1'}));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(Fill(c.input, fill));
    ASSERT_TRUE(CalcPostCodes({kTokFill, '3', ',', kTokList, '1', ')'}));
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
    ASSERT_EQ(ItemListSize(0, 1), 700u);
    Value v{};
    char text[64] = {};
    ASSERT_EQ(ItemListGet(0, 1, 700, &v), 0u);
    EXPECT_EQ(std::string(NumToText(&v, text)), "3");
    // List Ans: the filled list or gone where the document shows the
    // filled list under the line; else the {50,c} of the line before (as
    // linear input, where the command gives no list, leaves it).
    const u32 ans = ItemListSize(0, 0);
    if (c.input != Input::kLinear && LastLineHasResult()) {
      EXPECT_TRUE(ans == 0 || ans == 700) << ans;
    } else {
      EXPECT_EQ(ans, 2u);
    }
    if (ans == 700) {
      ASSERT_EQ(ItemListGet(0, 0, 700, &v), 0u);
      EXPECT_EQ(std::string(NumToText(&v, text)), "3");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Places, NearlyFullMemory,
                         testing::Values(FullCase{"RunMatLinear", Input::kLinear}, FullCase{"RunMatMath", Input::kMath},
                                         FullCase{"Eact", Input::kEact}),
                         [](const testing::TestParamInfo<FullCase> &info) { return std::string(info.param.name); });

}  // namespace
