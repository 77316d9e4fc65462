// The function keys, pop-ups and SHIFT keys of the calculation screens as a
// user meets them: empty keys that do nothing, pop-ups that keep the menus
// under them, the View Window and graph keys of the result screens, the
// display-stop mark while a line is typed, and SET UP changes made inside
// the matrix editor.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/calc_ram.h"
#include "kernel/keyqueue.h"
#include "tests/support/harness.h"
#include "tests/support/screen_reader.h"
#include "ui/keycodes.h"

namespace {

class CalcKeys : public CalcSystemTest {
 protected:
  void SetUp() override {
    // Main memory outlives the calculator thread within a process: each
    // case begins with none (and fresh SET UP), as when it runs alone.
    HostFreeCalcRam();
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }

  // The keys of a list such as "F1 F2", one by one.
  static std::vector<std::string> Keys(const std::string &list) {
    std::istringstream in(list);
    std::vector<std::string> keys;
    for (std::string k; in >> k;) keys.push_back(k);
    return keys;
  }
  static std::string Screen() { return "\n" + CalcScreenText() + "\n" + CalcScreenPicture(); }
  // The function-key row's dots (display rows 56-63).
  static std::string KeyRow() { return ScreenPictureRegion(0, 56, 128, 8); }
  static std::string Right(const std::string &text) {
    size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    return std::string(21 - chars, ' ') + text;
  }
  // The captions of the six keys shown, joined by '|'.
  static std::string Labels() {
    std::string s;
    for (u32 k = 0; k < 6; ++k) s += std::string(k ? "|" : "") + HostFkeyLabelText(k);
    return s;
  }
};

// Every empty key of the calculation screens' pages does nothing, however
// often it is pressed: the screen and its key row stay as they were and the
// next key does what its row shows (an empty key used to open an unseen
// empty menu that held the next key, until the menu stack overflowed).
struct EmptyKeysPage {
  const char *what;
  const char *open;    // keys from the run screen
  const char *blanks;  // the page's empty keys
  const char *next;    // a key that must still work afterwards
  const char *shows;   // a text that key brings to rows 1-7
};

#define BASE_N "SHIFT MENU DOWN F2 EXIT"
#define ELEMENTS "F1 EXE 2 EXE 2 EXE EXE"  // Mat A made 2 x 2 and opened

const EmptyKeysPage kEmptyKeysPages[] = {
    {"RunScreen", "", "F2 F3 F4 F5 F6", "F1", "Matrix"},
    {"MathInput", "SHIFT MENU F1 EXIT", "F5 F6", "F3", "Matrix"},
    {"BaseN", BASE_N, "F4 F5 F6", "F1 F2", "h"},
    {"BaseNDtoO", BASE_N " F1", "F5 F6", "F4", "o"},
    {"BaseNDisp", BASE_N " F3", "F5 F6", "F1", "▶Dec"},
    {"MatrixList", "F1", "F4 F5 F6", "F3", "Dimension m×n"},
    {"ElementEditor", ELEMENTS, "F5 F6", "EXIT", "Matrix"},
    {"RowOperations", ELEMENTS " F1", "F5 F6", "F1", "Row Operation"},
    {"Row", ELEMENTS " F2", "F4 F5 F6", "EXIT EXIT", "Matrix"},
    {"Column", ELEMENTS " F3", "F4 F5 F6", "EXIT EXIT", "Matrix"},
    {"RowOperationDialog", ELEMENTS " F1 F2", "F1 F2 F3 F4 F5", "F6", "Argument ERROR"},
    {"ListViewer", "SHIFT * 1 , 2 SHIFT / EXE", "F1 F2 F3 F4 F5 F6", "EXIT", "{1,2}"},
    {"MatrixViewer", "SHIFT + SHIFT + 1 , 2 SHIFT - SHIFT - EXE", "F1 F2 F3 F4 F5 F6", "EXIT", "[[1,2]]"},
};

void PrintTo(const EmptyKeysPage &p, std::ostream *os) { *os << p.what; }

#undef BASE_N
#undef ELEMENTS

class EmptyKeys : public CalcKeys, public testing::WithParamInterface<EmptyKeysPage> {};

TEST_P(EmptyKeys, DoNothing) {
  const EmptyKeysPage &p = GetParam();
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress(p.open));
  const std::string before = CalcScreenPicture();
  // Round after round, past the 32 entries of the menu stack.
  const std::vector<std::string> blanks = Keys(p.blanks);
  const int rounds = 33 / static_cast<int>(blanks.size()) + 1;
  for (int round = 0; round < rounds; ++round) {
    for (const std::string &k : blanks) {
      ASSERT_TRUE(CalcPress(k));
      ASSERT_EQ(CalcScreenPicture(), before) << "after " << k << " in round " << round + 1 << Screen();
    }
  }
  ASSERT_TRUE(CalcPress(p.next));
  bool shown = false;
  for (int r = 1; r <= 7; ++r) shown |= CalcRow(r).find(p.shows) != std::string::npos;
  EXPECT_TRUE(shown) << p.next << " brings no \"" << p.shows << "\"" << Screen();
}

INSTANTIATE_TEST_SUITE_P(Pages, EmptyKeys, testing::ValuesIn(kEmptyKeysPages),
                         [](const testing::TestParamInfo<EmptyKeysPage> &i) { return std::string(i.param.what); });

// Inside a pop-up opened from an editor (the character grid, the catalog,
// the function-memory list) the F-keys and EXIT belong to the pop-up: they
// never open or close the editor's menus behind it, so the editor comes
// back on the key row it showed and the first EXIT closes the pop-up.
struct EditorPopupCase {
  const char *what;
  const char *app;     // keys from the main menu
  u16 name[2];         // the new file's name, typed
  const char *open;    // keys in the editor before the pop-up
  const char *keys;    // the pop-up opened, keys in it and closed
  int row;             // a row of the editor afterwards (0 none) ...
  const char *shows;   // ... and what it begins with
};

void PrintTo(const EditorPopupCase &c, std::ostream *os) { *os << c.what; }

// PROG: NEW, program A. e-ACT: NEW, file AB, its first text line.
#define PROG "A F3", {'A', 0}, ""
#define EACT "3 F2", {'A', 'B'}, ""

const EditorPopupCase kEditorPopups[] = {
    // CHAR, an F-key of the editor's page, EXIT: the editor as it was.
    {"ProgCharExit", PROG, "F6 F4 EXIT", 1, "======A"},
    // CHAR, F4, EXE: the first character typed, the editor on its first page.
    {"ProgCharExe", PROG, "F6 F4 EXE", 2, "!"},
    {"ProgCatalogExit", PROG, "SHIFT 4 F4 F1 EXIT", 1, "======A"},
    // OPTN, two pages on, FMEM, SEE: the function-memory list.
    {"ProgFmemList", "A F3", {'A', 0}, "OPTN F6 F6 F2", "F4 F4 F5 EXIT", 1, "======A"},
    {"EactCharExe", EACT, "F4 F6 EXE", 2, "!"},
    {"EactCharExit", EACT, "F4 F1 EXIT", 0, nullptr},
};

#undef PROG
#undef EACT

class EditorPopup : public CalcKeys, public testing::WithParamInterface<EditorPopupCase> {};

TEST_P(EditorPopup, KeysStayInThePopup) {
  const EditorPopupCase &c = GetParam();
  ASSERT_TRUE(CalcPress(c.app));
  for (u16 ch : c.name) {
    if (ch == 0) continue;
    ASSERT_TRUE(CalcPostCodes({ch}));
  }
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress(c.open));
  const std::string row = KeyRow();
  ASSERT_TRUE(CalcPress(c.keys));
  EXPECT_EQ(KeyRow(), row) << Screen();
  if (c.row != 0) {
    EXPECT_EQ(CalcRow(c.row).rfind(c.shows, 0), 0u) << Screen();
  }
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorPopup, testing::ValuesIn(kEditorPopups),
                         [](const testing::TestParamInfo<EditorPopupCase> &i) { return std::string(i.param.what); });

// SHIFT F3 on a list or matrix result opens the View Window over the
// viewer; EXIT brings the viewer back as it was, with its keys.
struct ViewerCase {
  const char *what;
  const char *open;  // keys from the run screen
};

void PrintTo(const ViewerCase &c, std::ostream *os) { *os << c.what; }

const ViewerCase kViewers[] = {
    {"List", "SHIFT * 1 , 2 , 3 SHIFT / EXE"},
    {"Matrix", "SHIFT + SHIFT + 1 , 2 SHIFT - SHIFT + 3 , 4 SHIFT - SHIFT - EXE"},
    // Math input: the result line chosen with UP, EXE opens its viewer.
    {"MathInputList", "SHIFT MENU F1 EXIT SHIFT * 1 , 2 , 3 SHIFT / EXE UP EXE"},
};

class ResultViewer : public CalcKeys, public testing::WithParamInterface<ViewerCase> {};

TEST_P(ResultViewer, ShiftF3OpensTheViewWindow) {
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress(GetParam().open));
  const std::string viewer = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcRow(1), "View Window") << Screen();
  // A value typed there is kept: Xmin -2.
  ASSERT_TRUE(CalcPress("(-) 2 EXE"));
  EXPECT_EQ(CalcRow(2), "Xmin  :−2") << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), viewer) << Screen();
  // The viewer's keys act again: DOWN moves to the next element, EXIT ends.
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_NE(CalcScreenPicture(), viewer) << Screen();
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_EQ(CalcScreenPicture(), viewer) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcRow(2), "Xmin  :−2") << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_NE(CalcScreenPicture(), viewer) << Screen();
  EXPECT_EQ(CalcTitle(), "@RUNMAT");
}

INSTANTIATE_TEST_SUITE_P(Viewers, ResultViewer, testing::ValuesIn(kViewers),
                         [](const testing::TestParamInfo<ViewerCase> &i) { return std::string(i.param.what); });

// A program run from the list: on its result screen SHIFT F6 shows the graph
// screen and SHIFT F3 the View Window, each over the result, which comes
// back with EXIT and still converts.
TEST_F(CalcKeys, ProgramResultScreenTakesTheGraphKeys) {
  ASSERT_TRUE(CalcPress("A F3"));
  ASSERT_TRUE(CalcPostCodes({'A'}));
  ASSERT_TRUE(CalcPress("EXE 1 / 3 EXIT"));
  ASSERT_EQ(CalcRow(1), "Program List") << Screen();
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcRow(1), Right("0.3333333333")) << Screen();
  const std::string result = CalcScreenPicture();
  // The graph screen of the standard window: its y axis at x 64.
  ASSERT_TRUE(CalcPress("SHIFT F6"));
  for (int y : {5, 20, 40}) EXPECT_TRUE(CalcDot(64, y)) << y << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), result) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcRow(1), "View Window") << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), result) << Screen();
  ASSERT_TRUE(CalcPress("F<>D"));
  EXPECT_EQ(CalcRow(1), Right("1⌟3")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Program List") << Screen();
}

// In Base-N mode there are no graphs: SHIFT F3 leaves the run screen as it
// is and the line goes on.
TEST_F(CalcKeys, BaseNRunScreenIgnoresShiftF3) {
  ASSERT_TRUE(CalcPress("EXE SHIFT MENU DOWN F2 EXIT 1 +"));
  const std::string before = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_EQ(CalcScreenPicture(), before) << Screen();
  ASSERT_TRUE(CalcPress("2 EXE"));
  EXPECT_EQ(CalcRow(1), "1+2") << Screen();
  EXPECT_EQ(CalcRow(2), Right("3")) << Screen();
}

// A display stop typed into a run line ends its row with its mark, as the
// program editor shows it: while the line is typed, and when it is called
// back from the history.
TEST_F(CalcKeys, DisplayStopMarkShowsWhileALineIsTyped) {
  // PRGM, F5: the display stop.
  ASSERT_TRUE(CalcPress("EXE 1 SHIFT VARS F5 EXIT 2"));
  EXPECT_EQ(CalcRow(1), "1◢") << Screen();
  EXPECT_EQ(CalcRow(2), "2") << Screen();
  int column = 0, row = 0;
  EXPECT_TRUE(CalcCursor(&column, &row));
  EXPECT_EQ(column, 2);
  EXPECT_EQ(row, 2);
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(CalcScreenHas("- Disp -")) << Screen();
  ASSERT_TRUE(CalcPress("EXE AC UP"));
  EXPECT_EQ(CalcRow(1), "1◢") << Screen();
  EXPECT_EQ(CalcRow(2), "2") << Screen();
}

// SET UP opened inside the matrix editor (F1, SHIFT MENU) changes RUN-MAT
// as its own SET UP does once the editor is left: Math input brings the
// calculation document; a change into or out of Base-N mode starts the
// screen afresh in the new mode, without the old history.
TEST_F(CalcKeys, MatrixEditorSetupInputModeTakesEffect) {
  ASSERT_TRUE(CalcPress("EXE 1 + 1 EXE"));
  ASSERT_EQ(Labels(), "MAT|||||");
  // Input Mode: F1 Math.
  ASSERT_TRUE(CalcPress("F1 SHIFT MENU F1 EXIT EXIT"));
  EXPECT_EQ(Labels(), "JUMP|DEL|MAT|math||") << Screen();
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_EQ(CalcRow(1), "Input Mode  :Math") << Screen();
  // And back from the document: MAT (F3), Input Mode F2 Linear.
  ASSERT_TRUE(CalcPress("EXIT F3 SHIFT MENU F2 EXIT EXIT"));
  EXPECT_EQ(Labels(), "MAT|||||") << Screen();
  ASSERT_TRUE(CalcPress("1 ab/c 2 EXE"));
  EXPECT_EQ(CalcRow(1), "1⌟2") << Screen();
  EXPECT_EQ(CalcRow(2), Right("1⌟2")) << Screen();
}

TEST_F(CalcKeys, MatrixEditorSetupModeTakesEffect) {
  ASSERT_TRUE(CalcPress("EXE 1 + 1 EXE"));
  // Mode: F3 Hex.
  ASSERT_TRUE(CalcPress("F1 SHIFT MENU DOWN F3 EXIT EXIT"));
  EXPECT_EQ(Labels(), "d~o|LOG|DISP|||") << Screen();
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(CalcRow(r), "") << r << Screen();
  // The history of the other mode is gone.
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_EQ(CalcRow(1), "") << Screen();
  // X,θ,T types the digit A.
  ASSERT_TRUE(CalcPress("XtT + 1 EXE"));
  EXPECT_EQ(CalcRow(1), "A+1") << Screen();
  EXPECT_EQ(CalcRow(2), Right("0000000B")) << Screen();
  // Back to Comp the same way.
  ASSERT_TRUE(CalcPress("F1 SHIFT MENU DOWN F1 EXIT EXIT"));
  EXPECT_EQ(Labels(), "MAT|||||") << Screen();
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(CalcRow(r), "") << r << Screen();
  ASSERT_TRUE(CalcPress("XtT"));
  EXPECT_EQ(CalcRow(1), "X") << Screen();
}

}  // namespace
