/*
 * Tests the zoom-factor pop-up through a fake factor store over g_factor, which the fixture
 * installs with both factors at 2 and removes again in TearDown. Each test queues keys with Press,
 * then calls PopupZoomFactors, which reads them. With keyfeed::record set, one screen picture per
 * key lands in keyfeed::seen. Results checked are 0 when the pop-up closes after storing, -2 for
 * EXIT and -1 for SHIFT+EXIT. The last test swaps in the default store, the graph record in calc
 * RAM, which it allocates and frees itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/calc_ram.h"
#include "kernel/heap.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "tests/support/screen_reader.h"
#include "tests/ui/key_feed.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/text.h"
#include "ui/ui_glue.h"

namespace {

// A stand-in for the graph engine's record: two factors; a factor that is not
// positive is refused with code 28, as the record refuses it.
BcdReal g_factor[2];
// When set, ReadFactor fails with 4, which makes the pop-up show its error box before the list.
bool g_unreadable = false;

// A nonzero isY selects g_factor[1] (Yfact); zero selects g_factor[0] (Xfact).
i32 ReadFactor(u32 isY, BcdReal *out) {
  if (g_unreadable) return 4;
  *out = g_factor[isY ? 1 : 0];
  return 0;
}

i32 WriteFactor(u32 isY, const BcdReal *f) {
  // The value is judged by its token text, not numerically; the 22-byte buffer must hold that text
  // and its terminator.
  const std::string t = [&] {
    u8 text[22];
    NumRealToTokens(f, text);
    return std::string(reinterpret_cast<char *>(text));
  }();
  if (t[0] == '\x87' || t == "0") return 28;
  g_factor[isY ? 1 : 0] = *f;
  return 0;
}

// Gives a real's token text, so the tests can compare it with strings such as "0.25".
std::string Text(const BcdReal &r) {
  u8 text[22];
  NumRealToTokens(&r, text);
  return reinterpret_cast<char *>(text);
}

class PopupZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartScreenTest();
    // Every test starts from 2 and 2, which the "Xfact:2" and "Yfact:2" checks on the first
    // picture rely on.
    RealSetTwo(&g_factor[0]);
    RealSetTwo(&g_factor[1]);
    g_unreadable = false;
    PopupZoomSetFactorStore(ReadFactor, WriteFactor);
  }
  void TearDown() override {
    // Null functions restore the default store for the tests that follow.
    PopupZoomSetFactorStore(nullptr, nullptr);
    StopKeyFeed();
  }
};

TEST_F(PopupZoomTest, EditsBothFactorsAndShowsThem) {
  keyfeed::record = true;
  // Xfact 5 EXE (the selection moves to Yfact), 3 EXE, EXE closes.
  Press({'5', kKeyExe, '3', kKeyExe, kKeyExe});
  EXPECT_EQ(PopupZoomFactors(), 0);
  EXPECT_EQ(Text(g_factor[0]), "5");
  EXPECT_EQ(Text(g_factor[1]), "3");
  // The first picture is taken before '5' acts, so it shows the stored values.
  const std::string &first = keyfeed::seen[0];
  EXPECT_NE(first.find("Factor"), std::string::npos) << first;
  EXPECT_NE(first.find("Xfact:2"), std::string::npos) << first;
  EXPECT_NE(first.find("Yfact:2"), std::string::npos) << first;
  EXPECT_NE(keyfeed::seen.back().find("Yfact:3"), std::string::npos) << keyfeed::seen.back();
  EXPECT_EQ(ScreenText().find("Factor"), std::string::npos) << "the screen is put back";
}

// In the "RIGHT" case the cursor moves past the stored "2" and '5' is appended, giving "25". In
// "bad text", the line "1+" is refused, stays after EXIT, and becomes "1+1", which stores 2.
TEST_F(PopupZoomTest, KeysTable) {
  struct Case {
    const char *name;
    std::initializer_list<u32> keys;
    i32 result;
    const char *x;
    const char *y;
  } cases[] = {
      {"EXIT", {kKeyExit}, -2, "2", "2"},
      {"SHIFT+EXIT while editing", {'7', kKeyQuit}, -1, "2", "2"},
      {"DOWN then a value", {kKeyDown, '4', kKeyExe, kKeyExe}, 0, "2", "4"},
      {"RIGHT edits the stored value", {kKeyRight, '5', kKeyExe, kKeyExe}, 0, "25", "2"},
      {"formula", {'1', kTokDiv, '4', kKeyExe, kKeyExe}, 0, "0.25", "2"},
      {"0 refused by the record, then 6", {'0', kKeyExe, kKeyExit, kKeyDel, '6', kKeyExe, kKeyExe}, 0, "6", "2"},
      {"bad text stays for editing", {'1', kTokAdd, kKeyExe, kKeyExit, '1', kKeyExe, kKeyExe}, 0, "2", "2"},
  };
  // Keys and factors are reset per case, so no case sees another's leftovers.
  for (const Case &c : cases) {
    ClearKeys();
    RealSetTwo(&g_factor[0]);
    RealSetTwo(&g_factor[1]);
    Press(c.keys);
    EXPECT_EQ(PopupZoomFactors(), c.result) << c.name;
    EXPECT_EQ(Text(g_factor[0]), c.x) << c.name;
    EXPECT_EQ(Text(g_factor[1]), c.y) << c.name;
  }
}

TEST_F(PopupZoomTest, UnreadableFactorShowsTheErrorBoxFirst) {
  g_unreadable = true;
  keyfeed::record = true;
  Press({kKeyExit, kKeyExit});
  // The first EXIT closes the Memory ERROR box and the second leaves the pop-up, hence -2.
  EXPECT_EQ(PopupZoomFactors(), -2);
  EXPECT_NE(keyfeed::seen[0].find("Memory ERROR"), std::string::npos) << keyfeed::seen[0];
}

// Behind the pop-up by default: the graph memory's record, made with 2 and
// 2, refusing a factor that is not positive.
TEST_F(PopupZoomTest, DefaultStoreIsTheGraphRecord) {
  // Fresh calc RAM and a cleared MCS make the graph record anew, with 2 and 2.
  PopupZoomSetFactorStore(nullptr, nullptr);
  ASSERT_EQ(HostAllocCalcRam(), 1u);
  ASSERT_EQ(McsClearAll(), 0u);
  keyfeed::record = true;
  // Yfact 0 EXE is refused (the box, then the line again), 5 EXE is stored.
  Press({kKeyDown, '0', kKeyExe, kKeyExit, kKeyDel, '5', kKeyExe, kKeyExe});
  EXPECT_EQ(PopupZoomFactors(), 0);
  const std::string &first = keyfeed::seen[0];
  EXPECT_NE(first.find("Xfact:2"), std::string::npos) << first;
  EXPECT_NE(first.find("Yfact:2"), std::string::npos) << first;
  bool refused = false;
  // The Range ERROR box may show in any recorded picture, so all of them are scanned.
  for (const std::string &s : keyfeed::seen) refused = refused || s.find("Range ERROR") != std::string::npos;
  EXPECT_TRUE(refused);
  BcdReal f;
  EXPECT_EQ(Text(*UiGlueReadZoomFactor(1, &f)), "5");
  EXPECT_EQ(Text(*UiGlueReadZoomFactor(0, &f)), "2");
  NumParse("-1", &f);
  // A write of -1 straight to the record is refused with 28 without any pop-up.
  EXPECT_EQ(UiGlueWriteZoomFactor(1, &f), 28u);
  // Frees what this test allocated, so later tests start without calc RAM.
  MemFreeAll();
  HostFreeCalcRam();
}

}  // namespace
