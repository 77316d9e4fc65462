// E-activity lines as a user types them: a line holding a template with an
// empty box stays on the screen, reachable and editable, through EXE, the
// arrows, a save and a reopen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/calc_ram.h"
#include "tests/support/harness.h"
#include "tests/support/screen_reader.h"
#include "tests/system/key_fixture.h"

namespace {

class EactLines : public CalcFreshBoot<::testing::Test> {
 protected:
  static std::string Screen() { return "\n" + CalcScreenPicture(); }
  // Dots of the document area's pixel rows y0..y1, columns 1..20 (left of
  // them the line cursor may stand).
  static int Ink(int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = 1; x <= 20; ++x) n += CalcDot(x, y) ? 1 : 0;
    return n;
  }
};

// A fraction whose denominator box is empty (ab/c 1), typed on the first
// line of a new file as text and as a calculation: EXE keeps it drawn (a
// calculation shows Syntax ERROR first), and so do LEFT, UP and DOWN onto
// it, and a save and a reopen. The fraction stands at rows 8-23: the 1, its
// bar and the hollow box.
TEST_F(EactLines, ALineWithAnEmptyBoxStaysOnTheScreen) {
  const struct {
    const char *name;
    const char *keys;  // on the new file's first line
    bool error;        // EXE shows Syntax ERROR
    const char *after; // the keys that leave the line and come back
  } kCases[] = {
      {"text line", "ab/c 1 EXE", false, "LEFT"},
      {"text line, up", "ab/c 1 EXE", false, "UP"},
      {"calculation line", "F3 ab/c 1 EXE", true, "EXIT DOWN UP"},
  };
  ASSERT_TRUE(CalcPress("3"));
  char second = 'A';
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcPress("F2"));
    ASSERT_TRUE(CalcPostCodes({'T', static_cast<u16>(second++)}));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(CalcPress(c.keys));
    EXPECT_EQ(CalcScreenHas("Syntax ERROR"), c.error) << Screen();
    if (!c.error) {
      EXPECT_GE(Ink(8, 23), 20) << Screen();
    }
    ASSERT_TRUE(CalcPress(c.after));
    EXPECT_GE(Ink(8, 23), 20) << Screen();
    ASSERT_TRUE(CalcPress("F1 F1"));  // FILE SAVE
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
    if (CalcScreenHas("Save this file?")) {
      ASSERT_TRUE(CalcPress("F1"));
    }
    ASSERT_TRUE(CalcPress("EXE"));  // the file again, on its first line
    ASSERT_EQ(CalcTitle(), "@EACT");
    EXPECT_GE(Ink(8, 23), 20) << Screen();
    ASSERT_TRUE(CalcPress("DOWN"));
    EXPECT_GE(Ink(8, 23), 20) << Screen();
    ASSERT_TRUE(CalcPress("DOWN"));
    EXPECT_GE(Ink(8, 23), 20) << Screen();
    ASSERT_TRUE(CalcPress("UP UP"));
    EXPECT_GE(Ink(8, 23), 20) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
    if (CalcScreenHas("Save this file?")) {
      ASSERT_TRUE(CalcPress("F6"));
    }
  }
}

// Paging over a document of lines of two heights (fractions of 18 rows
// beside lines of 8): page down from the top and page up from the bottom
// show every result on the way, none passed over; TOP shows the title line
// above the first line again, however far the document was scrolled.
TEST_F(EactLines, PagingShowsEveryLineAndTopShowsTheTitle) {
  const auto shown = [](const std::string &text) {
    const int n = static_cast<int>(text.size());
    for (int y = 0; y <= 48; ++y)
      if (ScreenTextAt(128 - 6 * n, y, n) == text) return true;
    return false;
  };
  const auto title = [] { return ScreenTextAt(1, 0, 21) == "======PG      ======="; };
  ASSERT_TRUE(CalcPress("3 F2"));
  ASSERT_TRUE(CalcPostCodes({'P', 'G'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPostCodes({'T', 'E', 'X', 'T'}));
  ASSERT_TRUE(CalcPress("EXE F3"));
  std::vector<std::string> results;
  for (int k = 1; k <= 12; ++k) {
    const std::string d = std::to_string(k);
    if (k % 2 == 1) {  // k/1000 + 0.5, a fraction line
      std::string keys = "ab/c";
      for (char c : d) keys += std::string(" ") + c;
      ASSERT_TRUE(CalcPress(keys + " DOWN 1 0 0 0 RIGHT + 0 . 5 EXE"));
      results.push_back("0.5" + std::string(k < 10 ? "0" : "") + d);
    } else {  // k.001, a line of one row
      std::string keys;
      for (char c : d) keys += std::string(" ") + c;
      ASSERT_TRUE(CalcPress(keys + " . 0 0 1 EXE"));
      results.push_back(d + ".001");
    }
  }
  ASSERT_TRUE(CalcPress("F6 F1 F1"));  // JUMP TOP
  EXPECT_TRUE(title()) << Screen();
  for (const char *direction : {"SHIFT DOWN", "SHIFT UP"}) {
    SCOPED_TRACE(direction);
    std::vector<bool> seen(results.size(), false);
    for (int page = 0; page < 20; ++page) {
      for (size_t i = 0; i < results.size(); ++i) seen[i] = seen[i] || shown(results[i]);
      ASSERT_TRUE(CalcPress(direction));
    }
    for (size_t i = 0; i < results.size(); ++i) EXPECT_TRUE(seen[i]) << results[i];
  }
  // Scrolled to the end and back to the top: the title shows again.
  ASSERT_TRUE(CalcPress("F6 F1 F2"));  // JUMP BTM
  EXPECT_FALSE(title()) << Screen();
  ASSERT_TRUE(CalcPress("F6 F1 F1"));
  EXPECT_TRUE(title()) << Screen();
}

// A list of 25 elements opens its viewer by itself after EXE: EXIT, and the
// keys typed next make the next calculation (7 EXE shows 7), in RUN-MAT's
// Math input and in an e-activity alike.
class ViewerThenTyping : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    if (!GetParam()) CalcUseMathInput();
    CalcStart(true);
    ASSERT_TRUE(CalcBootToMenu());
  }
  void TearDown() override { CalcStop(); }
};

TEST_P(ViewerThenTyping, KeysAfterTheViewerStartTheNextCalculation) {
  const bool eact = GetParam();
  if (eact) {
    ASSERT_TRUE(CalcPress("3 F2"));
    ASSERT_TRUE(CalcPostCodes({'V', 'W'}));
    ASSERT_TRUE(CalcPress("EXE F3"));
  } else {
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
  }
  ASSERT_TRUE(CalcPostCodes({0x7F2C, 'X', ',', 'X', ',', '1', ',', '2', '5', ',', '1', ')'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcRow(7), std::string(20, ' ') + "1") << CalcScreenText();  // the viewer
  ASSERT_TRUE(CalcPress("EXIT 7"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_NE(CalcRow(7), std::string(20, ' ') + "1") << CalcScreenText();  // no viewer again
  bool seven = false;
  for (int y = 0; y <= 48; ++y) seven = seven || ScreenTextAt(122, y, 1) == "7";
  EXPECT_TRUE(seven) << "\n" << CalcScreenPicture();
}

INSTANTIATE_TEST_SUITE_P(RunMatAndEact, ViewerThenTyping, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) { return i.param ? "Eact" : "RunMatMath"; });

}  // namespace
