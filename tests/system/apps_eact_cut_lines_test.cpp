// E-activity lines whose text the textbook layout cannot place: a file the
// build before wrote, with text lines it cut in two inside a template,
// opens with every line drawn, reachable and editable; and the random-key
// roads that made such lines in Math input each show their line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "apps/calcdoc/calcdoc_store.h"
#include "kernel/calc_ram.h"
#include "memory/token_len.h"
#include "storage/file.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "tests/support/screen_reader.h"
#include "tests/system/key_fixture.h"
#include "ui/mprint.h"

namespace {

std::string Screen() { return "\n" + CalcScreenPicture(); }

const std::vector<u16> kFilePath{'\\', '\\', 'f', 'l', 's', '0', '\\', 'A', 'B', '.', 'E', 'A', 'C', 0};

// The bytes of tests/data `name`, empty when it cannot be read.
std::vector<u8> DataFile(const char *name) {
  std::ifstream in(GoldenBeside(__FILE__, std::string("../../data/") + name), std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// `bytes` put in the storage memory as \\fls0\AB.EAC, the one file of
// e-activity's list.
testing::AssertionResult PutFile(const std::vector<u8> &bytes) {
  if (bytes.empty()) return testing::AssertionFailure() << "no file";
  const std::vector<u16> &path = kFilePath;
  const i32 size = static_cast<i32>(bytes.size());
  if (FileCreate(path.data(), size) < 0) return testing::AssertionFailure() << "create";
  const i32 h = FileOpen(path.data());
  if (h < 0 || FileWriteAt(h, bytes.data(), size, 0) != size || FileClose(h) < 0)
    return testing::AssertionFailure() << "write";
  return testing::AssertionSuccess();
}

// The fixture file of tests/data `name` put there.
testing::AssertionResult PutDataFile(const char *name) { return PutFile(DataFile(name)); }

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
// each where the build before drew it (a cut line's two halves on two
// lines): what shows at the cursor's row when the line is current.
struct Line {
  const char *name;
  const char *text;  // its first two characters (the cursor may stand on the third), or null for a formula
  bool empty;        // a half holding only the template's closing bytes: drawn as nothing but the cursor
  int ink = 20;      // dots at least around the cursor's rows (more than the cursor's 8)
};
const Line kLines[] = {
    {"ABC", "AB", false},
    {"1/box cut in its box, first half", nullptr, false},
    {"1/box, second half", nullptr, true},
    {"box/box cut, first half", nullptr, false},
    {"box/box, second half", nullptr, true},
    {"times", nullptr, false, 12},
    {"i/box cut, first half", nullptr, false},
    {"i/box, second half", nullptr, true},
    {"1/box (calculation)", nullptr, false},
    {"XYZ", "XY", false},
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
      if (kLines[i].empty) {
        // The edit stands in it: its layout placed the cursor.
        EXPECT_GE(MprintGetState()->cursor_x, 0) << Screen();
      } else {
        EXPECT_GE(Ink(top - 8, top + 15), kLines[i].ink) << Screen();
      }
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

// The file opens with its ten lines, each where the build before drew it;
// DOWN and UP take the cursor through every one of them; LEFT steps from
// the start of a line into the text line above. Saved and opened again, the
// same.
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
    ASSERT_TRUE(CalcPress("DOWN DOWN DOWN DOWN DOWN"));  // the line of the times sign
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
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE"));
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

// A fresh calculator in Math input at the main menu.
template <typename Base>
class MathInputBoot : public Base {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    CalcUseMathInput();
    CalcStart(true);
    ASSERT_TRUE(CalcBootToMenu());
  }
  void TearDown() override { CalcStop(); }
};

class EactCutRoads : public MathInputBoot<::testing::TestWithParam<Road>> {};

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
    // The file's box/box begins on its fourth line, i/box on its seventh;
    // UP comes from the line below, LEFT steps inside the line.
    {"BoxOverBoxOfTheFileBefore", true, "DOWN DOWN DOWN DOWN UP"},
    {"IOverBoxOfTheFileBefore", true, "DOWN DOWN DOWN DOWN DOWN DOWN LEFT"},
};
INSTANTIATE_TEST_SUITE_P(Roads, EactCutRoads, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road> &i) { return std::string(i.param.name); });

// ---- files keyed on the build before, each line as that build drew it ----
//
// tests/data/eact-cut-table-previous-build.dat holds e-activity files keyed
// on the build before (its .txt tells how): text lines with every template
// kind cut by EXE at each place inside it, followed by nothing, typed text,
// an inserted calculation or text line, or a second cut. Beside each file:
// its lines as that build's document held them (kind, whether its layout
// placed the line, bytes), and a digest of each screen it drew on opening
// the file and after each of eight DOWNs, the edit cursor cleared.

struct KeyedLine {
  u8 kind = 0;
  bool placed = false;  // the build before laid it out
  std::vector<u8> bytes;
};

struct KeyedCase {
  std::string name;
  std::string keys;
  std::vector<u8> file;
  std::vector<KeyedLine> lines;
  std::vector<u64> screens;
  std::vector<int> cursors;  // the column the build before put the cursor at, -1 for none
};

std::vector<u8> Hex(const std::string &h) {
  std::vector<u8> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<u8>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

// A file's bytes: hex pairs, "zN." for N zero bytes.
std::vector<u8> Unpack(const std::string &h) {
  std::vector<u8> out;
  for (size_t i = 0; i < h.size();) {
    if (h[i] == 'z') {
      const size_t dot = h.find('.', i);
      out.insert(out.end(), std::stoul(h.substr(i + 1, dot - i - 1)), 0);
      i = dot + 1;
    } else {
      out.push_back(static_cast<u8>(std::stoi(h.substr(i, 2), nullptr, 16)));
      i += 2;
    }
  }
  return out;
}

std::vector<KeyedCase> KeyedCases() {
  std::vector<KeyedCase> cases;
  std::istringstream in(std::string(reinterpret_cast<const char *>(DataFile("eact-cut-table-previous-build.dat").data()),
                                    DataFile("eact-cut-table-previous-build.dat").size()));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string tag;
    w >> tag;
    if (tag == "case") {
      cases.emplace_back();
      w >> cases.back().name;
    } else if (cases.empty()) {
      continue;
    } else if (tag == "keys") {
      cases.back().keys = line.substr(5);
    } else if (tag == "file") {
      std::string h;
      w >> h;
      cases.back().file = Unpack(h);
    } else if (tag == "line") {
      std::string kind, h;
      int placed = 0;
      w >> kind >> placed >> h;
      cases.back().lines.push_back({static_cast<u8>(std::stoi(kind, nullptr, 16)), placed != 0, Hex(h)});
    } else if (tag == "screen") {
      int step = 0, x = -1;
      std::string digest;
      w >> step >> digest >> x;
      cases.back().screens.push_back(std::stoull(digest, nullptr, 16));
      cases.back().cursors.push_back(x);
    }
  }
  return cases;
}

const std::vector<KeyedCase> &AllKeyedCases() {
  static const std::vector<KeyedCase> cases = KeyedCases();
  return cases;
}

// The screen's digest. Where the build before drew no cursor on the line
// (a place past a stray closer, which showed nothing) and this one does,
// the digest is taken with that cursor cleared.
u64 ScreenDigest(bool without_cursor) {
  std::vector<u8> v(1024);
  CalcReadVram(v.data());
  const MprintState *ms = MprintGetState();
  if (without_cursor && ms->cursor_x >= 0) {
    const int x = ms->cursor_x - 1 >= 0 ? ms->cursor_x - 1 : ms->cursor_x;
    for (int y = std::max(ms->cursor_y - 4, 0); y <= std::min(ms->cursor_y + 3, 55); ++y)
      v[y * 16 + x / 8] &= static_cast<u8>(~(0x80 >> (x % 8)));
  }
  u64 h = 1469598103934665603ull;
  for (u8 b : v) h = (h ^ b) * 1099511628211ull;
  return h;
}

bool CurrentIsText() {
  const u8 kind = DocKindOf(CalcDocEntryType(CalcDocGetState()->current));
  return kind == kDocText || kind == kDocTemplateText;
}

// The document's lines as it holds them now.
std::vector<KeyedLine> DocumentLines() {
  std::vector<KeyedLine> out;
  for (u32 i = 0; i < CalcDocEntryCount(); ++i) {
    const u8 *t = CalcDocEntryText(i);
    const u32 n = t ? TokTextLen(t) : 0;
    out.push_back({DocKindOf(CalcDocEntryType(i)), true, std::vector<u8>(t, t + n)});
  }
  return out;
}

std::string Bytes(const std::vector<u8> &b) {
  std::string s;
  char hex[4];
  for (u8 c : b) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    s += hex;
  }
  return s;
}

class EactKeyedCuts : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    if (Case().name.rfind("lin-", 0) != 0) CalcUseMathInput();
    CalcStart(true);
    ASSERT_TRUE(CalcBootToMenu());
  }
  void TearDown() override { CalcStop(); }
  static const KeyedCase &Case() { return AllKeyedCases()[GetParam()]; }

  // The document holds the file's lines, each as the build before held it:
  // none joined to another, none changed.
  static void ExpectLinesAsKeyed() {
    const std::vector<KeyedLine> now = DocumentLines();
    ASSERT_EQ(now.size(), Case().lines.size());
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_EQ(now[i].kind, Case().lines[i].kind) << i;
      EXPECT_EQ(Bytes(now[i].bytes), Bytes(Case().lines[i].bytes)) << i;
    }
  }

  // From the opened file's first screen through eight DOWNs: the cursor
  // shows on every line, and where the build before laid every line out,
  // each screen is the one it drew. The digests seen are returned.
  static std::vector<u64> WalkScreens() {
    bool placed = true;
    for (const KeyedLine &l : Case().lines) placed = placed && l.placed;
    std::vector<u64> seen;
    for (size_t step = 0; step < Case().screens.size(); ++step) {
      SCOPED_TRACE(step);
      if (step > 0) {
        EXPECT_TRUE(CalcPress("DOWN"));
      }
      seen.push_back(ScreenDigest(Case().cursors[step] < 0));
      // A text line the edit stands in shows its cursor.
      if (step > 0 && CurrentIsText()) {
        EXPECT_GE(MprintGetState()->cursor_x, 0) << Screen();
      }
      if (placed) {
        EXPECT_EQ(seen.back(), Case().screens[step]) << Screen();
      }
    }
    return seen;
  }
};

// Opened, walked and left without a change: every line as the build before
// held and drew it, no question on leaving, the stored file's bytes as they
// were. Then each line takes a digit and gives it back with DEL; saved
// after that edit and opened again, the file shows every line as before.
TEST_P(EactKeyedCuts, EveryLineAsTheBuildBeforeDrewIt) {
  const KeyedCase &c = Case();
  SCOPED_TRACE(c.name + ": " + c.keys);
  ASSERT_FALSE(c.file.empty());
  ASSERT_TRUE(PutFile(c.file));
  ASSERT_TRUE(CalcPress("3 EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ExpectLinesAsKeyed();
  const std::vector<u64> first = WalkScreens();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(CalcScreenHas("Save this file?")) << Screen();
  EXPECT_EQ(Bytes(CalcStorageFile(kFilePath.data())), Bytes(c.file));

  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress("F6 F1 F1"));  // JUMP TOP
  for (size_t line = 0; line + 1 < c.lines.size(); ++line) {
    SCOPED_TRACE(line);
    ASSERT_TRUE(CalcPress("DOWN UP"));  // the edit stands in the line
    if (!CurrentIsText()) {
      ASSERT_TRUE(CalcPress("DOWN"));
      continue;
    }
    const std::string before = CalcScreenPicture();
    ASSERT_GE(MprintGetState()->cursor_x, 0) << Screen();
    ASSERT_TRUE(CalcPress("7"));
    EXPECT_NE(CalcScreenPicture(), before) << Screen();
    ASSERT_TRUE(CalcPress("DEL"));
    EXPECT_EQ(CalcScreenPicture(), before) << Screen();
    ASSERT_TRUE(CalcPress("DOWN"));
  }
  ExpectLinesAsKeyed();
  ASSERT_TRUE(CalcPress("EXIT"));
  if (CalcScreenHas("Save this file?")) {
    ASSERT_TRUE(CalcPress("F1"));
  }
  ASSERT_TRUE(CalcPress("EXE"));
  ExpectLinesAsKeyed();
  EXPECT_EQ(WalkScreens(), first);
}

INSTANTIATE_TEST_SUITE_P(Files, EactKeyedCuts, ::testing::Range<size_t>(0, AllKeyedCases().size()),
                         [](const ::testing::TestParamInfo<size_t> &i) {
                           std::string n = AllKeyedCases()[i.param].name;
                           for (char &ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

// The example files of the build before (tests/data/eact-cut-*-previous-
// build.EAC, the .txt beside each tells how it was keyed): each is one of
// the table's files, so each opens as the table's test shows; and the keys
// a user presses on their lines there do here what they did there.
struct Example {
  const char *name;  // the table's case
  const char *file;
};
const Example kExamples[] = {
    {"lin-chain", "eact-cut-chain-linear-previous-build.EAC"},
    {"math-chain", "eact-cut-chain-math-previous-build.EAC"},
    {"tq", "eact-cut-tq-previous-build.EAC"},
    {"hello", "eact-cut-hello-previous-build.EAC"},
    {"rootfrac", "eact-cut-root-fraction-previous-build.EAC"},
};

TEST(EactKeyedExamples, AreTheTablesFiles) {
  for (const Example &e : kExamples) {
    SCOPED_TRACE(e.name);
    bool found = false;
    for (const KeyedCase &c : AllKeyedCases()) {
      if (c.name != e.name) continue;
      found = true;
      EXPECT_EQ(Bytes(DataFile(e.file)), Bytes(c.file));
    }
    EXPECT_TRUE(found);
  }
}

class EactKeyedExampleRoads : public MathInputBoot<::testing::Test> {
 protected:
  static void Open(const char *file) {
    ASSERT_TRUE(PutDataFile(file));
    ASSERT_TRUE(CalcPress("3 EXE"));
    ASSERT_EQ(CalcTitle(), "@EACT");
  }
  // The text of the edited line, read from the left once the cursor has
  // left it for the line above (the cursor's column would hide a
  // character); the cursor comes back to the line's end.
  static std::string EditedRow(int cells) {
    const int y = MprintGetState()->cursor_y - 4;
    if (!CalcPress("UP")) return "no UP";
    const std::string row = ScreenTextAt(0, y, cells);
    return CalcPress("DOWN") ? row : "no DOWN";
  }
};

// "NEXT", typed on the line below a cut inside a fraction's denominator,
// stays on its own line: it takes a digit after it and gives it back, and
// DEL at its start joins it to the fraction's line above as the line editor
// joins two lines (the user's own edit).
TEST_F(EactKeyedExampleRoads, TextTypedBelowACutStaysOnItsLine) {
  Open("eact-cut-tq-previous-build.EAC");
  ASSERT_EQ(CalcDocEntryCount(), 4u);
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN"));
  EXPECT_EQ(EditedRow(4), "NEXT") << Screen();
  EXPECT_EQ(MprintGetState()->cursor_x, 24) << Screen();
  ASSERT_TRUE(CalcPress("7"));
  EXPECT_EQ(EditedRow(5), "NEXT7") << Screen();
  ASSERT_TRUE(CalcPress("DEL"));
  EXPECT_EQ(EditedRow(5), "NEXT") << Screen();
  ASSERT_TRUE(CalcPress("LEFT LEFT LEFT LEFT DEL"));
  ASSERT_EQ(CalcDocEntryCount(), 3u);
  const u8 *joined = CalcDocEntryText(2);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(Bytes(std::vector<u8>(joined, joined + TokTextLen(joined))), "41bb1d1a331b1a344e4558541b1e");
}

// The half of a root cut after a fraction inside it: the build before drew
// it as nothing; here too, with the cursor at its start. A digit goes in
// and DEL takes it out; DEL at its start joins it to the root's line, which
// makes the line typed, well formed.
TEST_F(EactKeyedExampleRoads, TheRestOfARootCutAfterAFractionTakesKeys) {
  Open("eact-cut-root-fraction-previous-build.EAC");
  ASSERT_EQ(CalcDocEntryCount(), 3u);
  ASSERT_TRUE(CalcPress("DOWN DOWN"));
  ASSERT_EQ(CalcDocGetState()->current, 2u);
  EXPECT_EQ(MprintGetState()->cursor_x, 0) << Screen();
  const std::string empty = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("7"));
  EXPECT_EQ(EditedRow(2), "7") << Screen();
  ASSERT_TRUE(CalcPress("DEL"));
  EXPECT_EQ(CalcScreenPicture(), empty) << Screen();
  ASSERT_TRUE(CalcPress("DEL"));
  ASSERT_EQ(CalcDocEntryCount(), 2u);
  const u8 *joined = CalcDocEntryText(1);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(Bytes(std::vector<u8>(joined, joined + TokTextLen(joined))), "861d1abb1d1a311b1a341b1e1b1e35");
  EXPECT_EQ(MprintCheckTemplates(joined), 1);
}

// A text line inserted between the two halves of a cut fraction stays a
// line of its own, and so do the four lines of a chain of cuts.
TEST_F(EactKeyedExampleRoads, LinesBetweenAndAfterCutsStayTheirOwn) {
  Open("eact-cut-hello-previous-build.EAC");
  ASSERT_EQ(CalcDocEntryCount(), 4u);
  ASSERT_TRUE(CalcPress("DOWN DOWN"));
  // At some row from the left (the cursor's column, after the O, hides
  // part of it).
  bool hello = false;
  for (int y = 0; y + 8 <= 56; ++y) hello = hello || ScreenTextAt(0, y, 4) == "HELL";
  EXPECT_TRUE(hello) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(CalcScreenHas("Save this file?")) << Screen();
}

TEST_F(EactKeyedExampleRoads, AChainOfCutsStaysFourLines) {
  Open("eact-cut-chain-math-previous-build.EAC");
  ASSERT_EQ(CalcDocEntryCount(), 5u);
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN DOWN"));
  EXPECT_EQ(EditedRow(3), "XYZ") << Screen();
}

}  // namespace
