// Copy and paste between the PC clipboard and the calculator's "CLIP" item,
// driven as the window drives them: its paste command posts the
// calculator's paste key code, its copy command the code the key reader
// keeps for it. The headless host keeps the PC clipboard in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/host.h"
#include "memory/item_clip.h"
#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "tests/memory/clip_test_util.h"
#include "tests/support/harness.h"
#include "tests/support/screen_reader.h"
#include "ui/keycodes.h"

namespace {

using UiClip = CalcSystemTest;

testing::AssertionResult PostAndWait(u16 code) {
  if (!CalcPost(-1, -1, code)) return testing::AssertionFailure() << "key " << code << " refused";
  return CalcWaitIdle();
}

TEST_F(UiClip, PcTextPastedAndCopiedBack) {
  ASSERT_TRUE(CalcBootToMenu());
  const std::string pc = "2\u03C0\u00D73\r\nA\u00E9\u20AC";
  const std::string calc = "2\xD0\xA9" "3\x0D" "A\xE6\x08?";
  HostClipboardPut(pc.c_str());
  ASSERT_TRUE(PostAndWait(kKeyPaste));
  EXPECT_EQ(ClipTestItem("CLIP"), ClipTestPadded(calc, 12));
  EXPECT_EQ(ClipTestItem("NAT_CLIP"), ClipTestItem("CLIP"));
  EXPECT_TRUE(CalcMainMenuShown()) << CalcScreenText();
  EXPECT_EQ(ClipTestPcClipboard(), pc) << "taking the text leaves the PC clipboard alone";

  // The calculator's own paste key keeps "CLIP" as it stands.
  HostClipboardPut("other");
  ASSERT_TRUE(CalcPress("SHIFT 9"));
  EXPECT_EQ(ClipTestItem("CLIP"), ClipTestPadded(calc, 12));

  // The window's copy puts "CLIP" on the PC clipboard.
  ASSERT_TRUE(PostAndWait(kKeyHostCopy));
  EXPECT_EQ(ClipTestPcClipboard(), "2\u03C0\u00D73\nA\u00E9?");
  EXPECT_TRUE(CalcMainMenuShown()) << CalcScreenText();
}

TEST_F(UiClip, PasteWithMainMemoryFullShowsMemoryError) {
  ASSERT_TRUE(CalcBootToMenu());
  HostClipboardPut("first");
  ASSERT_TRUE(PostAndWait(kKeyPaste));
  ASSERT_EQ(ClipTestItem("CLIP"), ClipTestPadded("first", 8));

  // The calculator waits for a key: fill its main memory meanwhile.
  const u32 left = McsFreeBytes();
  ASSERT_EQ(McsCreateByKind(5, "FILL", (left - 20 - 16) & ~3u, nullptr), 0u);
  HostClipboardPut(std::string(300, 'x').c_str());
  ASSERT_TRUE(PostAndWait(kKeyPaste));
  EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
  EXPECT_EQ(ClipTestItem("CLIP"), ClipTestPadded("first", 8));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcMainMenuShown()) << CalcScreenText();
  EXPECT_FALSE(CalcScreenHas("Memory ERROR"));
}

// "Graph(X,Y)=(" reads as twelve bytes for one byte of text, the most a
// byte reads as. A PC text of 4095 of them pasted fills "CLIP" and goes back
// to the PC clipboard whole with the window's copy; one of them typed on an
// e-activity line and copied with CLIP reaches the PC clipboard.
TEST_F(UiClip, LongestReadingsTravelWhole) {
  ASSERT_TRUE(CalcBootToMenu());
  std::string pc, calc;
  for (u32 i = 0; i + 1 < kItemClipHostMax; ++i) {
    pc += "Graph(X,Y)=(";
    calc += '\xF5';
  }
  HostClipboardPut(pc.c_str());
  ASSERT_TRUE(PostAndWait(kKeyPaste));
  EXPECT_EQ(ClipTestItem("CLIP"), ClipTestPadded(calc, kItemClipHostMax));
  HostClipboardPut("");
  ASSERT_TRUE(PostAndWait(kKeyHostCopy));
  EXPECT_EQ(ClipTestPcClipboard(), pc);

  ASSERT_TRUE(CalcPress("3 F2"));
  ASSERT_TRUE(CalcPostCodes({'A', 'B'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  HostClipboardPut("Graph(X,Y)=(");
  ASSERT_TRUE(PostAndWait(kKeyPaste));
  HostClipboardPut("");
  ASSERT_TRUE(CalcPress("SHIFT 8 F1"));
  EXPECT_EQ(ClipTestItem("CLIP"), ClipTestPadded("\xF5", 4));
  EXPECT_EQ(ClipTestPcClipboard(), "Graph(X,Y)=(");
}

// A line holds 255 bytes. A text pasted into it goes in as far as it fits,
// and the box "Too Many Data" tells that the rest was left out; the line
// then runs as typed. The texts are "1+1+...+1" of an odd length, so the
// sum tells how many bytes went in: 255 bytes are 128 ones.
struct LongPaste {
  u32 length;  // of the text on the PC clipboard
  bool cut;    // the box shows
  const char *sum;
};
const LongPaste kLongPastes[] = {
    {253, false, "127"}, {255, false, "128"}, {257, true, "128"},
    {601, true, "128"},  {4001, true, "128"}, {10001, true, "128"},  // "CLIP" keeps 4095 bytes of it
};

std::string OnesText(u32 length) {
  std::string text;
  for (u32 i = 0; i < length; ++i) text += i % 2 == 0 ? '1' : '+';
  return text;
}

// The sum right-aligned on some row of the screen: at the right edge of the
// 21 text columns (linear input) or of the display (Math input).
bool SumShown(const std::string &sum) {
  const int cells = static_cast<int>(sum.size());
  for (int right : {126, 128})
    for (int y = 0; y <= 56; ++y)
      if (ScreenTextAt(right - 6 * cells, y, cells) == sum) return true;
  return false;
}

class UiLongPaste : public CalcSystemTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) CalcUseMathInput();
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
  }
  // Pixel rows 48-55, the last row of the screen above the function keys,
  // where the edited line stands and the "Too Many Data" box does not reach.
  static std::string LineRowsBelowTheBox() {
    const std::string picture = CalcScreenPicture();
    return picture.substr(48 * 129, 8 * 129);
  }
  // Pastes with `paste` ("PC": the window's paste of the PC clipboard;
  // else the keys of the calculator's own paste), checks the box, closes it
  // and runs the line.
  static void PasteAndRun(const LongPaste &c, const std::string &paste) {
    SCOPED_TRACE(testing::Message() << c.length << " bytes, " << paste);
    ASSERT_TRUE(CalcPress("AC"));
    if (paste == "PC") {
      ASSERT_TRUE(PostAndWait(kKeyPaste));
    } else {
      ASSERT_TRUE(CalcPress(paste));
    }
    EXPECT_EQ(CalcScreenHas("Too Many Data"), c.cut) << CalcScreenText();
    if (c.cut) {
      EXPECT_TRUE(CalcScreenHas("Press:[EXIT]")) << CalcScreenText();
      // The box stands over the line as the paste left it: the rows below
      // the box are the same with the box up and after it closed.
      const std::string boxed = LineRowsBelowTheBox();
      ASSERT_TRUE(CalcPress("EXIT"));
      EXPECT_FALSE(CalcScreenHas("Too Many Data")) << CalcScreenText();
      EXPECT_EQ(boxed, LineRowsBelowTheBox()) << "the box showed the screen from before the paste";
    }
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_TRUE(SumShown(c.sum)) << CalcScreenText() << "\n" << CalcScreenPicture();
  }
};

TEST_P(UiLongPaste, TheLineTakesWhatFitsAndTheBoxSaysSo) {
  for (const LongPaste &c : kLongPastes) {
    HostClipboardPut(OnesText(c.length).c_str());
    PasteAndRun(c, "PC");
    // SHIFT 9 pastes the same "CLIP" again.
    PasteAndRun(c, "SHIFT 9");
  }
}

INSTANTIATE_TEST_SUITE_P(InputModes, UiLongPaste, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Math" : "Linear"; });

// In Math input a copied line keeps its templates: a paste that does not fit
// whole stops before a template it would cut, so the line stays a formula.
// "1+" 61 times and the root of 4 are 128 bytes; pasted after "+" onto that
// line the second copy has room for 126 bytes, which end inside the root.
TEST(UiLongPasteMath, ACutStopsBeforeATemplate) {
  CalcUseMathInput();
  CalcStart();
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("EXE"));
  std::string ones;
  for (int i = 0; i < 61; ++i) ones += "1+";
  HostClipboardPut(ones.c_str());
  ASSERT_TRUE(PostAndWait(kKeyPaste));
  ASSERT_TRUE(CalcPress("SHIFT ^2 4 RIGHT SHIFT 8 F1"));
  const std::vector<u8> copied = ClipTestItem("NAT_CLIP");
  ASSERT_EQ(std::string(copied.begin(), copied.end()).find('\0'), 128u);
  ASSERT_TRUE(CalcPress("AC SHIFT 9 +"));
  EXPECT_FALSE(CalcScreenHas("Too Many Data")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("SHIFT 9"));
  EXPECT_TRUE(CalcScreenHas("Too Many Data")) << CalcScreenText();
  // 61 + 2 from the first copy, 61 ones of the second, and the 0 typed.
  ASSERT_TRUE(CalcPress("EXIT 0 EXE"));
  EXPECT_TRUE(SumShown("124")) << CalcScreenText() << "\n" << CalcScreenPicture();
  CalcStop();
}

// The one-line editors (here GRAPH's function line) take what fits too and
// show the same box.
TEST_F(UiClip, AFunctionLineTakesWhatFitsAndTheBoxSaysSo) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("4"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  HostClipboardPut(OnesText(601).c_str());
  ASSERT_TRUE(CalcPress("XtT +"));
  ASSERT_TRUE(PostAndWait(kKeyPaste));
  EXPECT_TRUE(CalcScreenHas("Too Many Data")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(CalcScreenHas("Too Many Data")) << CalcScreenText();
  EXPECT_EQ(CalcRow(2), "𝐘1:1+1+1+1+1+1+1+1+1") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcRow(2).rfind("𝐘1＝X+1+1+1", 0), 0u) << CalcScreenText();
}

}  // namespace
