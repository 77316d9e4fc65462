// A calculation left waiting at a "?" prompt or a "- Disp -" pause: whatever
// way it is left (MENU, EXIT, AC, the strip switch), it and every later
// calculation compute as if it had never waited. Two calculations waiting
// side by side, a strip's and a document line's, each go on with their own
// text, input line and Ans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/mcs_api.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/screen_reader.h"
#include "tests/system/key_fixture.h"
#include "ui/keycodes.h"

namespace {

constexpr u16 kDispStop = 0x0C;

std::string Screen() { return "\n" + CalcScreenText() + "\n"; }

// A text standing right-aligned on the screen at any pixel row, as a
// result of the textbook display or of the run screen stands.
bool ShowsRight(const std::string &text) {
  for (int y = 0; y <= 56; ++y)
    if (ScreenTextAt(2, y, 21) == text) return true;
  return false;
}

testing::AssertionResult Codes(const std::vector<u16> &codes) {
  for (u16 c : codes)
    if (auto r = CalcPostCodes({c}); !r) return r;
  return testing::AssertionSuccess();
}

// Typed lines.
const std::vector<u16> kAskC = {'?', kTokAssign, 'C'};                                  // ?->C
const std::vector<u16> kAskCPlusOne = {'?', kTokAssign, 'C', ':', 'C', kTokAdd, '1'};   // ?->C:C+1
const std::vector<u16> kAskCPlusAns = {'?', kTokAssign, 'C', ':', 'C', kTokAdd, kTokAns};  // ?->C:C+Ans
const std::vector<u16> kPause = {'7', kDispStop, '8'};                                  // 7 (pause) 8

// Math input (the default) on empty memory and formatted storage.
class WaitingRun : public CalcFreshBoot<::testing::Test> {
 protected:
  void SetUp() override {
    CalcUseMathInput();
    CalcFreshBoot<::testing::Test>::SetUp();
  }
};

// e-activity from the main menu: a new file named `name` (capital letters),
// a Run strip on its first line, run.
testing::AssertionResult NewFileWithRunStrip(const std::string &name) {
  if (auto r = CalcPress("3 F2"); !r) return r;
  for (char c : name)
    if (auto r = CalcPostCodes({static_cast<u16>(c)}); !r) return r;
  if (auto r = CalcPress("EXE F2 EXE EXE"); !r) return r;
  if (CalcTitle() != "@RUNMAT") return testing::AssertionFailure() << "not in the strip" << Screen();
  return testing::AssertionSuccess();
}

// From the strip to the editor, to a new calculation line under the strip.
testing::AssertionResult ToDocumentLine() {
  if (auto r = CalcPress("SHIFT ->"); !r) return r;
  if (CalcTitle() != "@EACT") return testing::AssertionFailure() << "not in the editor" << Screen();
  return CalcPress("DOWN F3");
}

// ---- two calculations waiting side by side ---------------------------------

// The strip waits at ?->C:C+1; the document's own line asks ?->C and takes
// 1; back in the strip 5 goes on to 6, as when the document's line computes
// 1+1 without asking. Ten rounds in a row, each on a new file, give the same.
TEST_F(WaitingRun, AStripsPromptKeepsItsLineWhileADocumentLineAsksAndIsAnswered) {
  const struct {
    const char *name;
    std::vector<u16> line;  // the document's line
    const char *keys;       // after the line's EXE
  } cases[] = {{"asks", kAskC, "1 EXE"}, {"computes", {'1', kTokAdd, '1'}, ""}};
  for (const auto &c : cases) {
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
      ASSERT_TRUE(CalcOpenFresh(""));
      ASSERT_TRUE(NewFileWithRunStrip(std::string(c.name[0] == 'a' ? "A" : "B") + static_cast<char>('A' + round)));
      ASSERT_TRUE(Codes(kAskCPlusOne));
      ASSERT_TRUE(CalcPress("EXE"));
      ASSERT_TRUE(ToDocumentLine());
      ASSERT_TRUE(Codes(c.line));
      ASSERT_TRUE(CalcPress(std::string("EXE ") + c.keys));
      ASSERT_TRUE(ShowsRight(c.name[0] == 'a' ? "1" : "2")) << Screen();
      ASSERT_TRUE(CalcPress("SHIFT ->"));
      ASSERT_EQ(CalcTitle(), "@RUNMAT");
      ASSERT_TRUE(CalcPress("5 EXE"));
      EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
      EXPECT_TRUE(ShowsRight("6")) << Screen();
      ASSERT_TRUE(CalcPress("AC"));
    }
  }
}

// A calculation waiting at ?->C:C+Ans goes on with the Ans of its own side,
// whatever the other side computed meanwhile: 5 plus the last answer 10.
TEST_F(WaitingRun, AWaitingCalculationGoesOnWithItsOwnSidesAns) {
  const struct {
    const char *name;
    const char *visit;  // from the strip's prompt, back at the prompt
  } cases[] = {
      {"no visit", ""},
      {"a document line computes 4", "SHIFT -> DOWN F3 4 EXE SHIFT ->"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcOpenFresh(""));
    ASSERT_TRUE(NewFileWithRunStrip(c.visit[0] == 0 ? "VA" : "VB"));
    ASSERT_TRUE(CalcPress("1 0 EXE"));
    ASSERT_TRUE(Codes(kAskCPlusAns));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(CalcKeys(c.visit));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    ASSERT_TRUE(CalcPress("5 EXE"));
    EXPECT_TRUE(ShowsRight("15")) << Screen();
  }
}

// The document's side: its line ?->C:C+Ans after a result 10, the answer
// mistyped ("+": Syntax ERROR), the strip visited from the error box and
// computing 7; back, the box closed and 5 typed: 15 as without the visit.
TEST_F(WaitingRun, ADocumentLineLeftFromItsErrorBoxGoesOnWithTheDocumentsAns) {
  const struct {
    const char *name;
    const char *visit;
  } cases[] = {{"no visit", ""}, {"the strip computes 7", "SHIFT -> 7 EXE SHIFT ->"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcOpenFresh(""));
    ASSERT_TRUE(NewFileWithRunStrip(c.visit[0] == 0 ? "WA" : "WB"));
    ASSERT_TRUE(ToDocumentLine());
    ASSERT_TRUE(CalcPress("1 0 EXE"));
    ASSERT_TRUE(Codes(kAskCPlusAns));
    ASSERT_TRUE(CalcPress("EXE + EXE"));
    ASSERT_TRUE(CalcScreenHas("Syntax ERROR")) << Screen();
    ASSERT_TRUE(CalcKeys(c.visit));
    ASSERT_EQ(CalcTitle(), "@EACT");
    ASSERT_TRUE(CalcPress("EXIT DEL 5 EXE"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    EXPECT_TRUE(ShowsRight("15")) << Screen();
  }
}

// SHIFT -> at a document line's "?" or "- Disp -" switches to the strip and
// back; the line then goes on where it waited.
TEST_F(WaitingRun, TheStripKeySwitchesAtADocumentLinesPromptAndPause) {
  const struct {
    const char *name;
    std::vector<u16> line;
    const char *answer;  // after the switch back
    const char *shown;
  } cases[] = {{"?", kAskC, "3 EXE", "3"}, {"- Disp -", kPause, "EXE", "8"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcOpenFresh(""));
    ASSERT_TRUE(NewFileWithRunStrip(c.name[0] == '?' ? "SA" : "SB"));
    ASSERT_TRUE(ToDocumentLine());
    ASSERT_TRUE(Codes(c.line));
    ASSERT_TRUE(CalcPress("EXE SHIFT ->"));
    EXPECT_EQ(CalcTitle(), "@RUNMAT") << Screen();
    ASSERT_TRUE(CalcPress("SHIFT ->"));
    ASSERT_EQ(CalcTitle(), "@EACT");
    ASSERT_TRUE(CalcPress(c.answer));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    EXPECT_TRUE(ShowsRight(c.shown)) << Screen();
  }
}

}  // namespace
