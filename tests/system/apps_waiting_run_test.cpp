// A calculation left waiting at a "?" prompt or a "- Disp -" pause: whatever
// way it is left (MENU, EXIT, AC, the strip switch, SAVE), it and every
// later calculation compute as if it had never waited.
#include <gtest/gtest.h>

#include <string>

#include "memory/mcs_api.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/screen_reader.h"
#include "tests/system/key_fixture.h"
#include "ui/keycodes.h"

namespace {

class WaitingRun : public CalcFreshBoot<::testing::Test> {
 protected:
  void SetUp() override {
    CalcUseMathInput();
    CalcFreshBoot<::testing::Test>::SetUp();
  }
  static std::string Screen() { return "\n" + CalcScreenText() + "\nright: " + Right() + "\n"; }
  // Every right-aligned text of the screen, top to bottom, joined by '|'.
  static std::string Right() {
    std::string s;
    for (int y = 0; y <= 56; ++y) {
      const std::string t = ScreenTextAt(2, y, 21);
      if (!t.empty()) s += t + "|";
    }
    return s;
  }
};

TEST_F(WaitingRun, Probe) {
  ASSERT_TRUE(CalcPress("3 F2"));
  ASSERT_TRUE(CalcPostCodes({'T', 'Q'}));
  ASSERT_TRUE(CalcPress("EXE F2 EXE EXE"));
  std::cerr << CalcTitle() << Screen();
  ASSERT_TRUE(CalcPostCodes({'?', kTokAssign, 'C', ':', 'C', kTokAdd, '1'}));
  ASSERT_TRUE(CalcPress("EXE"));
  std::cerr << "strip waits " << CalcTitle() << Screen();
  ASSERT_TRUE(CalcPress("SHIFT -> DOWN F3"));
  std::cerr << "doc " << CalcTitle() << Screen();
  ASSERT_TRUE(CalcPostCodes({'?', kTokAssign, 'C'}));
  ASSERT_TRUE(CalcPress("EXE"));
  std::cerr << "doc waits " << CalcTitle() << Screen();
  ASSERT_TRUE(CalcPress("1 EXE"));
  std::cerr << "doc answered " << CalcTitle() << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  std::cerr << "strip again " << CalcTitle() << Screen();
  ASSERT_TRUE(CalcPress("5 EXE"));
  std::cerr << "strip answered " << CalcTitle() << Right() << Screen();
}

}  // namespace
