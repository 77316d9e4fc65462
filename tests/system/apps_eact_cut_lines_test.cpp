// E-activity lines whose text the textbook layout cannot place: a file the
// build before wrote, with text lines it cut in two inside a template,
// opens with every line drawn, reachable and editable; and the random-key
// roads that made such lines in Math input each show their line.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/calc_ram.h"
#include "storage/file.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "tests/support/screen_reader.h"
#include "tests/system/key_fixture.h"

namespace {

std::string Screen() { return "\n" + CalcScreenPicture(); }

// The fixture file of tests/data `name` put in the storage memory as
// \\fls0\AB.EAC, the one file of e-activity's list.
testing::AssertionResult PutDataFile(const char *name) {
  const std::string file = GoldenBeside(__FILE__, std::string("../../data/") + name);
  std::ifstream in(file, std::ios::binary);
  if (!in.good()) return testing::AssertionFailure() << "no " << file;
  const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<u16> path{'\\', '\\', 'f', 'l', 's', '0', '\\', 'A', 'B', '.', 'E', 'A', 'C', 0};
  const i32 size = static_cast<i32>(bytes.size());
  if (FileCreate(path.data(), size) < 0) return testing::AssertionFailure() << "create";
  const i32 h = FileOpen(path.data());
  if (h < 0 || FileWriteAt(h, bytes.data(), size, 0) != size || FileClose(h) < 0)
    return testing::AssertionFailure() << "write";
  return testing::AssertionSuccess();
}

// The edited line's cursor: a column of 8 dots (taller than any character
// of the font) in the document area; its top row, or -1 when none shows.
int CursorTop() {
  for (int y = 0; y + 8 <= 56; ++y)
    for (int x = 0; x < 128; ++x) {
      bool bar = y == 0 || !CalcDot(x, y - 1);
      for (int k = 0; bar && k < 8; ++k) bar = CalcDot(x, y + k);
      if (bar && (y + 8 >= 56 || !CalcDot(x, y + 8))) return y;
    }
  return -1;
}

// The column of that cursor, or -1.
int CursorColumn() {
  const int top = CursorTop();
  if (top < 0) return -1;
  for (int x = 0; x < 128; ++x) {
    bool bar = true;
    for (int k = 0; bar && k < 8; ++k) bar = CalcDot(x, top + k);
    if (bar) return x;
  }
  return -1;
}

// Where RUN-MAT's Math input puts the cursor after Syntax ERROR and EXIT
// for ab/c 1 EXE, from the main menu and back to it.
int RunMatErrorCursorColumn() {
  if (!CalcPress("1 AC ab/c 1 EXE") || !CalcScreenHas("Syntax ERROR")) return -2;
  if (!CalcPress("EXIT")) return -2;
  const int x = CursorColumn();
  return CalcPress("AC MENU") ? x : -2;
}

// Dots of the document area's rows y0..y1.
int Ink(int y0, int y1) {
  int n = 0;
  for (int y = std::max(y0, 0); y <= std::min(y1, 55); ++y)
    for (int x = 0; x < 128; ++x) n += CalcDot(x, y) ? 1 : 0;
  return n;
}

// The lines of tests/data/eact-cut-lines-previous-build.EAC below its title,
// as the file was typed (each cut line whole again): what shows at the
// cursor's row when the line is current.
struct Line {
  const char *name;
  const char *text;  // its first two characters (the cursor may stand on the third), or null for a formula
};
const Line kLines[] = {
    {"ABC", "AB"},        {"1/box (cut in its box)", nullptr}, {"box/box (cut)", nullptr},
    {"times", nullptr},    {"i/box (cut)", nullptr},            {"1/box (calculation)", nullptr},
    {"XYZ", "XY"},
};
constexpr int kLineCount = static_cast<int>(sizeof kLines / sizeof kLines[0]);

class EactCutLines : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    if (GetParam()) CalcUseMathInput();
    CalcStart(true);
    ASSERT_TRUE(CalcBootToMenu());
  }
  void TearDown() override { CalcStop(); }

  // From the file's first line down to its last: each line in turn takes
  // the cursor, is drawn around it, and the plain text lines read as typed.
  static void WalkDown() {
    for (int i = 0; i < kLineCount; ++i) {
      SCOPED_TRACE(kLines[i].name);
      const int top = CursorTop();
      ASSERT_GE(top, 0) << Screen();
      EXPECT_GE(Ink(top - 8, top + 15), 20) << Screen();
      if (kLines[i].text != nullptr) {
        EXPECT_EQ(ScreenTextAt(0, top, 2), kLines[i].text) << Screen();
      } else {
        EXPECT_NE(ScreenTextAt(0, top, 2), "XY") << Screen();
      }
      if (i + 1 < kLineCount) {
        ASSERT_TRUE(CalcPress("DOWN"));
      }
    }
    // The last line stays the last.
    ASSERT_TRUE(CalcPress("DOWN"));
    EXPECT_EQ(ScreenTextAt(0, CursorTop(), 2), "XY") << Screen();
  }
  static void WalkUp() {
    for (int i = kLineCount - 1; i > 0; --i) ASSERT_TRUE(CalcPress("UP"));
    EXPECT_EQ(ScreenTextAt(0, CursorTop(), 2), "AB") << Screen();
  }
};

// The file opens with its seven lines; DOWN and UP take the cursor through
// every one of them, each drawn; LEFT steps from the start of a line into
// the text line above. Saved and opened again, the same.
TEST_P(EactCutLines, AFileOfThePreviousBuildShowsEveryLine) {
  const int run_mat_column = GetParam() ? RunMatErrorCursorColumn() : -1;
  if (GetParam()) {
    ASSERT_GE(run_mat_column, 0) << Screen();
  }
  ASSERT_TRUE(PutDataFile("eact-cut-lines-previous-build.EAC"));
  ASSERT_TRUE(CalcPress("3 EXE"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(CalcTitle(), "@EACT");
    EXPECT_EQ(ScreenTextAt(0, CursorTop(), 2), "AB") << Screen();
    WalkDown();
    WalkUp();
    // LEFT from the start of the line below each cut line: the cut line
    // takes the cursor and shows.
    ASSERT_TRUE(CalcPress("DOWN DOWN DOWN"));  // the line of the times sign
    ASSERT_TRUE(CalcPress("LEFT LEFT"));
    EXPECT_GE(CursorTop(), 0) << Screen();
    EXPECT_GE(Ink(CursorTop() - 8, CursorTop() + 15), 20) << Screen();
    ASSERT_TRUE(CalcPress("UP UP UP UP"));
    ASSERT_TRUE(CalcPress("F1 F1"));  // FILE SAVE
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
    if (CalcScreenHas("Save this file?")) {
      ASSERT_TRUE(CalcPress("F1"));
    }
    ASSERT_TRUE(CalcPress("EXE"));
  }
  // Opened a third time: the calculation line 1/box gives Syntax ERROR on
  // EXE, and EXIT puts the cursor where RUN-MAT puts it for the same keys,
  // in the empty box: a 2 typed there makes 1/2, which computes.
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN DOWN DOWN EXE"));
  EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  if (GetParam()) {
    EXPECT_EQ(CursorColumn(), run_mat_column) << Screen();
  } else {
    EXPECT_GE(CursorColumn(), 0) << Screen();
  }
  ASSERT_TRUE(CalcPress("2 EXE"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  // A cut text line takes a typed character where the cursor stands, and
  // DEL takes it back.
  ASSERT_TRUE(CalcPress("F6 F1 F1"));  // JUMP TOP
  ASSERT_TRUE(CalcPress("DOWN"));       // 1/box
  const int ink = Ink(0, 55);
  ASSERT_TRUE(CalcPress("7"));
  EXPECT_GT(Ink(0, 55), ink) << Screen();
  ASSERT_TRUE(CalcPress("DEL"));
  EXPECT_EQ(Ink(0, 55), ink) << Screen();
}

INSTANTIATE_TEST_SUITE_P(InputModes, EactCutLines, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Math" : "Linear"; });

// The two roads of random keys that made a line with an empty box in Math
// input, each on its own: typed on a new file, and followed on the lines
// they made in the file of the build before. The line the road ends on
// shows with the cursor in it.
struct Road {
  const char *name;
  bool fixture;      // on the file of the build before, else a new file
  const char *keys;  // from the file's first line (a new file's: empty)
};

class EactCutRoads : public ::testing::TestWithParam<Road> {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    CalcUseMathInput();
    CalcStart(true);
    ASSERT_TRUE(CalcBootToMenu());
  }
  void TearDown() override { CalcStop(); }
};

TEST_P(EactCutRoads, TheLineTheRoadEndsOnShows) {
  const Road &r = GetParam();
  if (r.fixture) {
    ASSERT_TRUE(PutDataFile("eact-cut-lines-previous-build.EAC"));
    ASSERT_TRUE(CalcPress("3 EXE"));
  } else {
    ASSERT_TRUE(CalcPress("3 F2"));
    ASSERT_TRUE(CalcPostCodes({'R', 'D'}));
    ASSERT_TRUE(CalcPress("EXE"));
  }
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPress(r.keys));
  const int top = CursorTop();
  ASSERT_GE(top, 0) << Screen();
  // A fraction with a box or two around the cursor's rows, not a text line.
  EXPECT_GE(Ink(top - 8, top + 15), 20) << Screen();
  EXPECT_NE(ScreenTextAt(0, top, 2), "AB") << Screen();
  EXPECT_NE(ScreenTextAt(0, top, 2), "XY") << Screen();
}

const Road kRoads[] = {
    {"BoxOverBoxNew", false, "OPTN ab/c EXE UP"},
    {"IOverBoxNew", false, "* EXE OPTN F3 ab/c F1 EXE LEFT"},
    // The file's box/box is its third line, i/box its fifth; UP comes from
    // the line below, LEFT steps inside the line.
    {"BoxOverBoxOfTheFileBefore", true, "DOWN DOWN DOWN UP"},
    {"IOverBoxOfTheFileBefore", true, "DOWN DOWN DOWN DOWN LEFT"},
};
INSTANTIATE_TEST_SUITE_P(Roads, EactCutRoads, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road> &i) { return std::string(i.param.name); });

}  // namespace
