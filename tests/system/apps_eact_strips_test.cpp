// E-activity strips as documents of their own: two strips of one
// application keep their own functions and ranges through switches, a save
// and a reopen; a strip saved without data of its own opens on the file's;
// a switch out of a strip's pop-up leaves the editor's keys working, and
// the strip keys do nothing while a box the editor opened reads its keys; the
// Dynamic Graph strip keeps its formula across a switch during Stop&Go.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "data/token_codes.h"
#include "tests/system/key_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/list_values.h"
#include "storage/file.h"
#include "tests/support/screen_reader.h"
#include "ui/keys.h"

namespace {

class EactStrips : public CalcFreshBoot<::testing::Test> {
 protected:
  static std::string Screen() { return "\n" + CalcScreenText(); }
  static bool RowHas(int row, const std::string &text) { return CalcRow(row).find(text) != std::string::npos; }
  // Opens e-activity from the main menu and makes file AB with NEW.
  static testing::AssertionResult NewFileAB() {
    if (auto r = CalcPress("3 F2"); !r) return r;
    if (auto r = CalcPostCodes({'A', 'B'}); !r) return r;
    return CalcPress("EXE");
  }
  // Back to the editor from a strip.
  static testing::AssertionResult ToEditor() {
    if (auto r = CalcPress("SHIFT ->"); !r) return r;
    if (CalcTitle() != "@EACT") return testing::AssertionFailure() << "in " << CalcTitle() << Screen();
    return testing::AssertionSuccess();
  }
};

// The function list of a Graph Editor or Table strip shows `func` as Y1
// and nothing more; the range screen behind `range_keys` shows `range` on
// text row `row`.
struct StripView {
  const char *name;
  const char *func;
  const char *range_keys;
  int row;
  const char *range;
};

testing::AssertionResult ShowsItsOwn(const StripView &v) {
  if (CalcRow(2).find(std::string("1＝") + v.func) == std::string::npos || CalcRow(3).find("＝") != std::string::npos)
    return testing::AssertionFailure() << v.name << ": functions" << "\n" << CalcScreenText();
  if (auto r = CalcPress(v.range_keys); !r) return r;
  const bool range = CalcRow(v.row).find(v.range) != std::string::npos;
  const std::string screen = CalcScreenText();
  if (auto r = CalcPress("EXIT"); !r) return r;
  if (!range) return testing::AssertionFailure() << v.name << ": range\n" << screen;
  return testing::AssertionSuccess();
}

// Two Graph Editor strips and a Table strip in one file, each given its
// own Y1 and its own range (View Window Xmax, table Start), then each
// visited in turn from the editor, the file saved, closed and opened
// again: every strip shows what was typed in it, nothing of the others.
TEST_F(EactStrips, EachStripKeepsItsOwnFunctionsAndRanges) {
  const StripView kFirst{"first Graph Editor", "X²", "SHIFT F3", 3, " max  :9"};
  const StripView kSecond{"second Graph Editor", "X+1", "SHIFT F3", 3, " max  :4"};
  const StripView kTable{"Table", "2X", "F5", 4, " Start:3"};
  ASSERT_TRUE(NewFileAB());
  // Line 1: a Graph Editor strip, Y1=X², Xmax 9.
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  ASSERT_TRUE(CalcPress("XtT ^2 EXE SHIFT F3 DOWN 9 EXE EXIT"));
  ASSERT_TRUE(ToEditor());
  // Line 2: another Graph Editor strip. It opens without the first one's
  // function; Y1=X+1, Xmax 4.
  ASSERT_TRUE(CalcPress("DOWN F2 DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  EXPECT_FALSE(RowHas(2, "＝")) << Screen();
  ASSERT_TRUE(CalcPress("XtT + 1 EXE SHIFT F3 DOWN 4 EXE EXIT"));
  ASSERT_TRUE(ToEditor());
  // Line 3: a Table strip, Y1=2X, Start 3.
  ASSERT_TRUE(CalcPress("DOWN F2 DOWN DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@TABLE");
  EXPECT_FALSE(RowHas(2, "＝")) << Screen();
  ASSERT_TRUE(CalcPress("2 XtT EXE F5 3 EXE EXIT"));
  ASSERT_TRUE(ToEditor());
  // Each in turn: the first (two lines up), then the others below it.
  ASSERT_TRUE(CalcPress("UP UP EXE"));
  EXPECT_TRUE(ShowsItsOwn(kFirst));
  ASSERT_TRUE(ToEditor());
  ASSERT_TRUE(CalcPress("DOWN EXE"));
  EXPECT_TRUE(ShowsItsOwn(kSecond));
  ASSERT_TRUE(ToEditor());
  ASSERT_TRUE(CalcPress("DOWN EXE"));
  EXPECT_TRUE(ShowsItsOwn(kTable));
  // A change in one strip stays there: Y1 of the Table strip becomes 3X.
  ASSERT_TRUE(CalcPress("3 XtT EXE"));
  ASSERT_TRUE(RowHas(2, "1＝3X")) << Screen();
  ASSERT_TRUE(ToEditor());
  ASSERT_TRUE(CalcPress("UP UP EXE"));
  EXPECT_TRUE(ShowsItsOwn(kFirst));
  ASSERT_TRUE(ToEditor());
  // FILE SAVE, EXIT to the list, the file opened again (on line 1).
  ASSERT_TRUE(CalcPress("F1 F1 EXIT"));
  ASSERT_TRUE(CalcScreenHas("e-Act List")) << Screen();
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  const StripView kTable3X{"Table", "3X", "F5", 4, " Start:3"};
  const StripView *const kInTurn[] = {&kFirst, &kSecond, &kTable3X};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kInTurn[i]->name);
    if (i > 0) {
      ASSERT_TRUE(CalcPress("DOWN"));
    }
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_TRUE(ShowsItsOwn(*kInTurn[i]));
    ASSERT_TRUE(ToEditor());
  }
}

// A strip that never ran has no data of its own: saved so, it opens (after
// the file is opened again) on the file's data, here List 1 made by a
// calculation line of the document.
TEST_F(EactStrips, StripWithoutDataOfItsOwnOpensOnTheFilesData) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 SHIFT * 1 , 2 , 3 SHIFT / -> SHIFT 1 1 EXE"));
  ASSERT_FALSE(CalcScreenHas("ERROR")) << Screen();
  // A List Editor strip below, not run; FILE SAVE, EXIT, opened again.
  ASSERT_TRUE(CalcPress("DOWN F2 DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPress("F1 F1 EXIT EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPress("DOWN DOWN EXE"));
  ASSERT_EQ(CalcTitle(), "@STAT") << Screen();
  // Rows 1 to 3 of List 1, the first cell's 1 on the value line.
  EXPECT_TRUE(CalcScreenHas("₃")) << Screen();
  EXPECT_EQ(CalcRow(7).back(), '1') << Screen();
}

// A strip left while one of its pop-ups is open: the editor's keys work
// (its own question opens and closes, FILE SAVE saves, so EXIT leaves
// without asking), and back in the strip the pop-up is as it was and
// closes onto the strip's screen.
struct PopupCase {
  const char *name;
  const char *insert;  // from the strip list, after F2
  const char *open;    // in the strip: opens the pop-up
  const char *shows;   // a text of the pop-up
  const char *close;   // closes it
  const char *again;   // opens it again after close
};

void PrintTo(const PopupCase &c, std::ostream *os) { *os << c.name; }

class EactStripPopup : public EactStrips, public testing::WithParamInterface<PopupCase> {};

TEST_P(EactStripPopup, SwitchOutOfAPopupLeavesTheEditorsKeysWorking) {
  const PopupCase &c = GetParam();
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress(std::string("F2 ") + c.insert + " EXE"));
  const std::string strip_line = CalcScreenPicture();
  ASSERT_TRUE(CalcPress(std::string("EXE ") + c.open));
  ASSERT_TRUE(CalcScreenHas(c.shows)) << Screen();
  ASSERT_TRUE(ToEditor());
  EXPECT_EQ(CalcScreenPicture(), strip_line) << Screen();
  // The editor's own question, cancelled.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcScreenHas("Save this file?")) << Screen();
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_EQ(CalcScreenPicture(), strip_line) << Screen();
  // The strip again: its pop-up, closed onto its own screen.
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_TRUE(CalcScreenHas(c.shows)) << Screen();
  ASSERT_TRUE(CalcPress(c.close));
  EXPECT_FALSE(CalcScreenHas(c.shows)) << Screen();
  EXPECT_FALSE(CalcScreenHas("======AB")) << Screen();
  // Once more out of the pop-up; the editor's F-keys: FILE SAVE. DOWN and
  // UP redraw the editor; EXIT, the file saved, leaves for the list.
  ASSERT_TRUE(CalcPress(c.again));
  ASSERT_TRUE(CalcScreenHas(c.shows)) << Screen();
  ASSERT_TRUE(ToEditor());
  ASSERT_TRUE(CalcPress("F1 F1 DOWN UP"));
  EXPECT_EQ(CalcScreenPicture(), strip_line) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(CalcScreenHas("Save this file?")) << Screen();
  EXPECT_TRUE(CalcScreenHas("e-Act List")) << Screen();
}

INSTANTIATE_TEST_SUITE_P(
    Strips, EactStripPopup,
    testing::Values(PopupCase{"MatrixDimension", "DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN", "EXE",
                              "Dimension m", "EXIT", "EXE"},
                    PopupCase{"ListDelete", "DOWN DOWN DOWN DOWN DOWN DOWN DOWN", "1 EXE F6 F4", "Delete List?", "F6", "F4"},
                    PopupCase{"TableDelete", "DOWN DOWN DOWN", "XtT ^2 EXE F6 F2", "Delete Table?", "F6", "F2"},
                    PopupCase{"TableListNumber", "DOWN DOWN DOWN", "XtT ^2 EXE F6 OPTN F1", "List Memory", "EXIT", "OPTN F1"}),
    [](const testing::TestParamInfo<PopupCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A Dynamic Graph strip, Y=AX+B from the built-in forms, B = 1, Stop&Go:
// each frame names the formula on its top row, also after a switch to the
// editor and back in the middle of the frames.
TEST_F(EactStrips, DynamicGraphKeepsItsFormulaAcrossASwitchDuringStopAndGo) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 UP UP UP EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@DYNA");
  ASSERT_TRUE(CalcPress("F5 EXE F4 DOWN 1 EXE F3 F1 EXE F6"));
  EXPECT_TRUE(RowHas(1, "1=AX+B")) << Screen();
  EXPECT_EQ(CalcRow(8), " A=1") << Screen();
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(ToEditor());
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  ASSERT_EQ(CalcTitle(), "@DYNA");
  for (const char *value : {"3", "4", "5"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_TRUE(RowHas(1, "1=AX+B")) << Screen();
    EXPECT_EQ(CalcRow(8), std::string(" A=") + value) << Screen();
  }
}

}  // namespace

namespace {

// The document's named data and each strip's own workspace: the lists of
// the document are not copied into its strips (files and main memory that
// held them before still do), its lines see the lists a strip changed, and
// the applications whose workspace lives elsewhere (the conic's letters,
// the text strip's note) keep theirs per strip.
class EactStripData : public EactStrips {
 protected:
  static std::vector<u16> Wide(const std::string &text) {
    std::vector<u16> w(text.begin(), text.end());
    w.push_back(0);
    return w;
  }
  static size_t FileSize() { return CalcStorageFile(Wide("\\\\fls0\\AB.EAC").data()).size(); }
  // The fixture file of tests/data `name` put in the storage memory as
  // \\fls0\AB.EAC, the one file of e-activity's list: its bytes.
  static std::vector<u8> PutDataFile(const char *name) {
    const std::string file = GoldenBeside(__FILE__, std::string("../../data/") + name);
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in.good()) << file;
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<u16> path = Wide("\\\\fls0\\AB.EAC");
    EXPECT_GE(FileCreate(path.data(), static_cast<i32>(bytes.size())), 0);
    const i32 h = FileOpen(path.data());
    EXPECT_GE(h, 0);
    EXPECT_EQ(FileWriteAt(h, bytes.data(), static_cast<i32>(bytes.size()), 0), static_cast<i32>(bytes.size()));
    EXPECT_GE(FileClose(h), 0);
    return bytes;
  }
  // A calculation line Seq(X,X,1,n,1)->List 1 typed and run, its list
  // viewer closed.
  static testing::AssertionResult ListLine(const char *digits) {
    if (auto r = CalcPress("F3"); !r) return r;
    if (auto r = CalcPostCodes({0x7F2C, 'X', ',', 'X', ',', '1', ','}); !r) return r;
    for (const char *d = digits; *d; ++d)
      if (auto r = CalcPostCodes({static_cast<u16>(*d)}); !r) return r;
    if (auto r = CalcPostCodes({',', '1', ')', 0x0E, 0x7F51, '1'}); !r) return r;
    if (auto r = CalcPress("EXE EXIT"); !r) return r;
    if (CalcScreenHas("ERROR")) return testing::AssertionFailure() << Screen();
    return testing::AssertionSuccess();
  }
  // Below the current line: a Graph Editor strip, run, Y1 typed as `keys`.
  static testing::AssertionResult GraphStrip(const char *keys) {
    if (auto r = CalcPress("DOWN F2 DOWN DOWN EXE EXE"); !r) return r;
    if (CalcTitle() != "@GRAPH") return testing::AssertionFailure() << "in " << CalcTitle() << Screen();
    if (auto r = CalcPress(std::string(keys) + " EXE"); !r) return r;
    return ToEditor();
  }
};

// A file of 26 KB (a 700-element list made by a line) with a Graph Editor
// strip beside it: it saves, and the strip adds its function and ranges to
// the file, not a second copy of the list.
TEST_F(EactStripData, AFileWithAListAndAGraphStripStillSaves) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(ListLine("700"));
  ASSERT_TRUE(CalcPress("F1 F1"));
  ASSERT_FALSE(CalcScreenHas("Data Too Large")) << Screen();
  const size_t alone = FileSize();
  ASSERT_GT(alone, 20000u);
  ASSERT_TRUE(GraphStrip("XtT"));
  ASSERT_TRUE(CalcPress("F1 F1"));
  EXPECT_FALSE(CalcScreenHas("Data Too Large")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcScreenHas("e-Act List")) << Screen();
  // The strip's line, its Y1 and View Window: well under a kilobyte.
  EXPECT_LT(FileSize(), alone + 1000) << alone;
}

// Five Graph Editor strips beside a 400-element list: every strip is left
// without a memory error and keeps the function typed in it; the file
// grows by the strips' own workspace (under 1000 bytes a strip), where a
// copy of the list alone is some 9 KB.
TEST_F(EactStripData, FiveGraphStripsBesideAListKeepEveryEdit) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(ListLine("400"));
  ASSERT_TRUE(CalcPress("F1 F1"));
  const size_t alone = FileSize();
  const char *const kFuncs[] = {"XtT + 1", "XtT + 2", "XtT + 3", "XtT + 4", "XtT + 5"};
  for (const char *f : kFuncs) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(GraphStrip(f));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  }
  ASSERT_TRUE(CalcPress("F1 F1"));
  ASSERT_FALSE(CalcScreenHas("ERROR")) << Screen();
  EXPECT_LT(FileSize(), alone + 5 * 1000) << alone;
  // Each strip again, from the first (five lines up): its own Y1.
  ASSERT_TRUE(CalcPress("UP UP UP UP"));
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    if (i > 1) {
      ASSERT_TRUE(CalcPress("DOWN"));
    }
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcTitle(), "@GRAPH");
    EXPECT_TRUE(RowHas(2, "1＝X+" + std::to_string(i))) << Screen();
    EXPECT_FALSE(RowHas(3, "＝")) << Screen();
    ASSERT_TRUE(ToEditor());
  }
}

// List 1 filled in a List Editor strip is the document's: Dim List 1 on a
// line below it gives 3, and a second List Editor strip shows the list.
TEST_F(EactStripData, LinesAndStripsSeeTheListsAStripFilled) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@STAT");
  ASSERT_TRUE(CalcPress("1 EXE 2 EXE 3 EXE"));
  ASSERT_TRUE(ToEditor());
  ASSERT_TRUE(CalcPress("DOWN F3"));
  ASSERT_TRUE(CalcPostCodes({0x7F46, 0x7F51, '1'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  // The result, right-aligned on the document's text rows.
  bool three = false;
  for (int y = 8; y <= 48; ++y) three = three || ScreenTextAt(122, y, 1) == "3";
  EXPECT_TRUE(three) << CalcScreenPicture();
  // A second List Editor strip below: List 1 holds 1, 2, 3 there too.
  ASSERT_TRUE(CalcPress("DOWN F2 DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@STAT");
  EXPECT_TRUE(CalcScreenHas("₃")) << Screen();
  EXPECT_EQ(CalcRow(7).back(), '1') << Screen();
}

// Two Conics Editor strips, X=A(Y-K)²+H with 2, 3, 4 and Y=A(X-H)²+K with
// 5, 6, 7: each opens on its own form and shows its own coefficients,
// also after the file is saved and opened again.
TEST_F(EactStripData, ConicsStripsKeepTheirFormsAndCoefficients) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN DOWN DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@CONICS");
  ASSERT_TRUE(CalcPress("EXE 2 EXE 3 EXE 4 EXE"));
  ASSERT_TRUE(CalcPress("EXIT EXIT"));  // the graph, then the editor: the list
  ASSERT_TRUE(ToEditor());
  ASSERT_TRUE(CalcPress("DOWN F2 DOWN DOWN DOWN DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@CONICS");
  ASSERT_TRUE(CalcPress("DOWN DOWN EXE 5 EXE 6 EXE 7 EXE"));
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_TRUE(ToEditor());
  struct Shown {
    const char *form;
    const char *rows[3];
  };
  const Shown kFirst{"X=A(Y", {"A=2", "K=3", "H=4"}};
  const Shown kSecond{"Y=A(X", {"A=5", "H=6", "K=7"}};
  const auto shows = [](const Shown &s) -> testing::AssertionResult {
    if (CalcTitle() != "@CONICS") return testing::AssertionFailure() << "in " << CalcTitle();
    // The list opens on the strip's form: EXE opens its editor.
    if (auto r = CalcPress("EXE"); !r) return r;
    std::string screen = CalcScreenText();
    bool ok = CalcRow(1).find(s.form) != std::string::npos;
    for (int i = 0; i < 3; ++i) ok = ok && CalcRow(3 + i).find(s.rows[i]) != std::string::npos;
    if (auto r = CalcPress("EXIT"); !r) return r;
    if (!ok) return testing::AssertionFailure() << s.form << "\n" << screen;
    return testing::AssertionSuccess();
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(CalcPress("UP EXE"));
    EXPECT_TRUE(shows(kFirst));
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("DOWN EXE"));
    EXPECT_TRUE(shows(kSecond));
    ASSERT_TRUE(ToEditor());
    // FILE SAVE, EXIT, opened again on its first line.
    ASSERT_TRUE(CalcPress("F1 F1 EXIT EXE"));
    ASSERT_EQ(CalcTitle(), "@EACT");
    ASSERT_TRUE(CalcPress("DOWN"));
  }
}

// Two Notes strips: the second opens empty, and each keeps its own note,
// also after the file is saved and opened again.
TEST_F(EactStripData, NotesStripsKeepTheirOwnText) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE EXE"));
  ASSERT_TRUE(CalcPostCodes({'N', 'O', 'T', 'E', ' ', 'O', 'N', 'E'}));
  ASSERT_TRUE(CalcScreenHas("NOTE ONE")) << Screen();
  ASSERT_TRUE(ToEditor());
  ASSERT_TRUE(CalcPress("DOWN F2 DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE EXE"));
  EXPECT_FALSE(CalcScreenHas("NOTE")) << Screen();
  ASSERT_TRUE(CalcPostCodes({'O', 'T', 'H', 'E', 'R'}));
  ASSERT_TRUE(ToEditor());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The first strip: one line up, or the line a file opens on.
    ASSERT_TRUE(CalcPress(round == 0 ? "UP EXE" : "EXE"));
    EXPECT_TRUE(CalcScreenHas("NOTE ONE")) << Screen();
    EXPECT_FALSE(CalcScreenHas("OTHER")) << Screen();
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("DOWN EXE"));
    EXPECT_TRUE(CalcScreenHas("OTHER")) << Screen();
    EXPECT_FALSE(CalcScreenHas("NOTE")) << Screen();
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("F1 F1 EXIT EXE"));
    ASSERT_EQ(CalcTitle(), "@EACT");
  }
}

// The editor's leave question, open when SHIFT -> goes to the strip: back
// in the editor it is open again and answers the keys; after AC the next
// EXIT asks it again.
TEST_F(EactStripData, TheLeaveQuestionSurvivesASwitchToTheStrip) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@STAT");
  ASSERT_TRUE(ToEditor());
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(CalcScreenHas("Save this file?")) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  EXPECT_TRUE(CalcScreenHas("Save this file?")) << Screen();
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_FALSE(CalcScreenHas("Save this file?")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcScreenHas("Save this file?")) << Screen();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcScreenHas("e-Act List")) << Screen();
}

// A file saved when each strip carried all of "main" (two List Editor
// strips with List 1 = {1,2,3} and {7,8}, a Graph Editor strip with Y1=X²
// between them, in tests/data): each strip opens on the data it was saved
// with, in either order, and saved again the file still holds both lists.
TEST_F(EactStripData, AFileWhoseStripsCarriedAllOfMainOpensAsSaved) {
  const std::vector<u8> old = PutDataFile("eact-strips-whole-main.EAC");
  ASSERT_TRUE(CalcPress("3 EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcTitle(), "@STAT");
    EXPECT_EQ(CalcListValues(1), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("DOWN EXE"));
    ASSERT_EQ(CalcTitle(), "@GRAPH");
    EXPECT_TRUE(RowHas(2, "1＝X²")) << Screen();
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("DOWN EXE"));
    ASSERT_EQ(CalcTitle(), "@STAT");
    EXPECT_EQ(CalcListValues(1), (std::vector<std::string>{"7", "8"}));
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("UP UP EXE"));
    ASSERT_EQ(CalcTitle(), "@STAT");
    EXPECT_EQ(CalcListValues(1), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_TRUE(ToEditor());
    // FILE SAVE, EXIT, opened again on its first line.
    ASSERT_TRUE(CalcPress("F1 F1"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    EXPECT_GE(FileSize(), old.size());
    ASSERT_TRUE(CalcPress("EXIT EXE"));
    ASSERT_EQ(CalcTitle(), "@EACT");
  }
}

// A file saved by the build before strips kept only their workspace
// (tests/data/eact-strips-previous-build.txt says how it was made): two
// List Editor strips (List 1 {1,2,3} and {7,8}), two Graph Editor strips
// (X², X+1), two Matrix Editor strips (Mat A 2×2 and 3×1), two Notes
// strips showing the file's one note OLDNOTE, and a line {4,5,6}->List 1.
// Each strip entered in any order shows what it was saved with, whatever
// was entered before it; the lines keep the document's List 1; a note
// typed in one Notes strip stays there and the other keeps OLDNOTE; saved,
// closed and opened again, all of it is there.
struct OldStrip {
  int line;           // 1-8, the line's place in the document
  const char *title;  // the application the strip runs
  std::vector<std::string> values;  // List 1 or Mat A
  const char *shown;  // a row of its screen
};

TEST_F(EactStripData, EveryStripOfAFileOfThePreviousBuildShowsWhatItWasSavedWith) {
  const std::vector<OldStrip> kStrips = {
      {1, "@STAT", {"1", "2", "3"}, ""},
      {2, "@GRAPH", {}, "1＝X²"},
      {3, "@STAT", {"7", "8"}, ""},
      {4, "@GRAPH", {}, "1＝X+1"},
      {5, "@RUNMAT", {"1", "2", "3", "4"}, "Mat A       :  2×  2"},
      {6, "@RUNMAT", {"5", "6", "7"}, "Mat A       :  3×  1"},
      {7, "@EACT", {}, "OLDNOTE"},
      {8, "@EACT", {}, "OLDNOTE"},
  };
  PutDataFile("eact-strips-previous-build.EAC");
  ASSERT_TRUE(CalcPress("3 EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  int at = 1;  // the line under the editor's cursor
  std::string note8 = "OLDNOTE";
  // The strip of `line` entered from the editor.
  const auto enter = [&](int line) -> testing::AssertionResult {
    for (; at < line; ++at)
      if (auto r = CalcPress("DOWN"); !r) return r;
    for (; at > line; --at)
      if (auto r = CalcPress("UP"); !r) return r;
    return CalcPress("EXE");
  };
  const auto visit = [&](int line) -> testing::AssertionResult {
    const OldStrip &s = kStrips[static_cast<size_t>(line - 1)];
    if (auto r = enter(line); !r) return r;
    const std::string screen = CalcScreenText();
    if (CalcTitle() != s.title) return testing::AssertionFailure() << "line " << line << " in " << CalcTitle();
    const std::string shown = line == 8 ? note8 : s.shown;
    bool ok = shown.empty() || CalcScreenHas(shown);
    if (line == 7) ok = ok && !CalcScreenHas("NEW");
    if (std::string(s.title) == "@STAT") ok = ok && CalcListValues(1) == s.values;
    if (std::string(s.title) == "@RUNMAT") ok = ok && CalcMatValues(1) == s.values;
    if (auto r = ToEditor(); !r) return r;
    if (!ok) return testing::AssertionFailure() << "line " << line << " shows\n" << screen;
    return testing::AssertionSuccess();
  };
  // The document's own List 1, read in the editor.
  const std::vector<std::string> kDocumentList{"4", "5", "6"};
  for (int line : {3, 1, 6, 5, 8, 7, 2, 4, 1, 5, 3, 6}) EXPECT_TRUE(visit(line));
  EXPECT_EQ(CalcListValues(1), kDocumentList);
  // A note typed at the end of the second Notes strip's text.
  ASSERT_TRUE(enter(8));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPostCodes({' ', 'N', 'E', 'W'}));
  ASSERT_TRUE(CalcScreenHas("OLDNOTE NEW")) << Screen();
  ASSERT_TRUE(ToEditor());
  note8 = "OLDNOTE NEW";
  for (int line : {7, 8, 6, 2}) EXPECT_TRUE(visit(line));
  // FILE SAVE, EXIT, opened again on its first line; each strip again.
  ASSERT_TRUE(CalcPress("F1 F1"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  at = 1;
  EXPECT_EQ(CalcListValues(1), kDocumentList);
  for (int line : {8, 7, 6, 5, 4, 3, 2, 1, 3, 6}) EXPECT_TRUE(visit(line));
  EXPECT_EQ(CalcListValues(1), kDocumentList);
}

// Files the build before saved in states it should not have left
// (tests/data/eact-complex-list-previous-build.txt and
// eact-hex-leak-previous-build.txt say how they were made): each opens, its
// document computes as a new one would, its strip as it was saved, and so
// again after a save and a reopen.
//
// A complex list stored by a Run strip: the file opens, the list reads
// {1+i, 2} in the editor and in the strip.
TEST_F(EactStripData, AFileOfThePreviousBuildWithAComplexListOpens) {
  const std::vector<std::string> kList{"1+\x7FP", "2"};
  PutDataFile("eact-complex-list-previous-build.EAC");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(CalcPress(round == 0 ? "3 EXE" : "EXE"));
    ASSERT_EQ(CalcTitle(), "@EACT");
    ASSERT_FALSE(CalcScreenHas("Invalid")) << Screen();
    EXPECT_EQ(CalcListValues(1), kList);
    ASSERT_TRUE(CalcPress("EXE"));  // the strip, the file's first line
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    EXPECT_EQ(CalcListValues(1), kList);
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("F1 F1"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
  }
}

// A Run strip's Hex mode carried into the document: the document's lines
// compute in Comp (10÷4 is 2.5 again, 7÷2 is 3.5); saved and opened again
// before the strip ran, the strip is still in Hex (10 is 00000010); and
// again the same (9÷2 is 4.5).
TEST_F(EactStripData, AFileOfThePreviousBuildWithABaseNModeComputesInComp) {
  const auto half = [](const std::string &text) {
    int n = 0;
    for (int y = 0; y <= 48; ++y) n += ScreenTextAt(128 - 6 * static_cast<int>(text.size()), y, static_cast<int>(text.size())) == text;
    return n;
  };
  PutDataFile("eact-hex-leak-previous-build.EAC");
  ASSERT_TRUE(CalcPress("3 EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_FALSE(CalcScreenHas("ERROR")) << Screen();
  const struct {
    const char *keys;  // a line typed at the end, after the file's lines ran again
    const char *result;
  } kRounds[] = {{"7 / 2 EXE", "3.5"}, {"9 / 2 EXE", "4.5"}};
  for (const auto &r : kRounds) {
    SCOPED_TRACE(r.keys);
    ASSERT_TRUE(CalcPress("EXE"));  // from the first line down
    EXPECT_GE(half("2.5"), 1) << Screen();
    EXPECT_FALSE(CalcScreenHas("0000")) << Screen();
    ASSERT_TRUE(CalcPress(r.keys));
    EXPECT_GE(half(r.result), 1) << Screen();
    EXPECT_FALSE(CalcScreenHas("0000")) << Screen();
    // Saved and opened again (the first time before the strip ran), the
    // strip, the third line: in Hex.
    ASSERT_TRUE(CalcPress("F1 F1"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    ASSERT_TRUE(CalcPress("EXIT EXE"));
    ASSERT_EQ(CalcTitle(), "@EACT");
    ASSERT_TRUE(CalcPress("DOWN DOWN EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    ASSERT_TRUE(CalcPress("1 0 EXE"));
    EXPECT_TRUE(CalcScreenHas("00000010")) << Screen();
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("F6 F1 F1"));  // JUMP TOP
  }
}

// A Conics strip started again from its line after a line of the document
// stored 9 in A: its own A=2 is back. (Switched back to with SHIFT ->
// instead, a running strip takes the letters as the document has them.)
TEST_F(EactStripData, AConicsStripPutsItsCoefficientsBackWhenStartedAgain) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN DOWN DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@CONICS");
  ASSERT_TRUE(CalcPress("EXE 2 EXE 3 EXE 4 EXE"));
  ASSERT_TRUE(RowHas(3, "A=2")) << Screen();
  ASSERT_TRUE(ToEditor());
  ASSERT_TRUE(CalcPress("DOWN F3"));
  ASSERT_TRUE(CalcPostCodes({'9', 0x0E, 'A'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress("UP UP UP EXE"));  // the strip: above the result and its line
  ASSERT_EQ(CalcTitle(), "@CONICS") << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXE"));  // the list on its form: its editor
  EXPECT_TRUE(RowHas(3, "A=2")) << Screen();
  EXPECT_TRUE(RowHas(4, "K=3")) << Screen();
}

// Two strips of one application, each given its own data: the second
// opens without the first's, and each shows its own when entered again,
// also after the file is saved and opened again. `check` (keys from the
// strip's first screen) leads to where `a` or `b` shows.
struct TwoStripsCase {
  const char *name;
  int row;  // in the strip list
  const char *type_a;
  const char *a;
  const char *type_b;
  const char *b;
  const char *check;
};

void PrintTo(const TwoStripsCase &c, std::ostream *os) { *os << c.name; }

class EactTwoStrips : public EactStripData, public testing::WithParamInterface<TwoStripsCase> {
 protected:
  static testing::AssertionResult Shows(const TwoStripsCase &c, const char *own, const char *other) {
    if (auto r = CalcPress(c.check); !r) return r;
    const std::string screen = CalcScreenText();
    if (screen.find(own) == std::string::npos || screen.find(other) != std::string::npos)
      return testing::AssertionFailure() << "wants " << own << "\n" << screen;
    return testing::AssertionSuccess();
  }
};

TEST_P(EactTwoStrips, EachStripKeepsItsOwnData) {
  const TwoStripsCase &c = GetParam();
  std::string insert = "F2";
  for (int i = 0; i < c.row; ++i) insert += " DOWN";
  insert += " EXE EXE";
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress(insert));
  ASSERT_TRUE(CalcPress(c.type_a));
  ASSERT_TRUE(ToEditor());
  ASSERT_TRUE(CalcPress("DOWN " + insert));
  EXPECT_FALSE(CalcScreenHas(c.a)) << Screen();
  ASSERT_TRUE(CalcPress(c.type_b));
  ASSERT_TRUE(ToEditor());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The first strip: one line up, or the line a file opens on.
    ASSERT_TRUE(CalcPress(round == 0 ? "UP EXE" : "EXE"));
    EXPECT_TRUE(Shows(c, c.a, c.b));
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("DOWN EXE"));
    EXPECT_TRUE(Shows(c, c.b, c.a));
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("F1 F1 EXIT EXE"));
    ASSERT_EQ(CalcTitle(), "@EACT");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strips, EactTwoStrips,
    testing::Values(TwoStripsCase{"Simultaneous", 12, "F1 2 EXE 3 EXE 1 EXE 1 EXE 4 EXE 2 EXE", "Unknowns:2",
                                  "F2 1 EXE", "Unknowns:3", ""},
                    TwoStripsCase{"Polynomial", 13, "F1 5 EXE", "Degree:2", "F2 7 EXE", "Degree:3", ""},
                    TwoStripsCase{"Recursion", 9, "5 EXE", "an=5", "7 EXE", "an=7", ""},
                    TwoStripsCase{"Financial", 15, "F1 5 EXE", "n  =5", "F1 7 EXE", "n  =7", "F1"}),
    [](const testing::TestParamInfo<TwoStripsCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A box or screen the document opened that is no pop-up (the SAVE AS name
// box, SET UP) takes the strip keys as keys it does not take: by every road
// to a SHIFT -> (alpha lock on or off), the title stays, the box stays on
// the screen and answers its own keys; once it is closed, SHIFT -> switches
// again. (A pop-up is left by the switch and drawn again on the way back.)
struct ModalCase {
  const char *name;
  testing::AssertionResult (*open)();
  const char *shows;     // a text of the box
  const char *close;     // closes it
};

void PrintTo(const ModalCase &c, std::ostream *os) { *os << c.name; }

class EactModalStripKeys : public EactStrips,
                           public testing::WithParamInterface<std::tuple<ModalCase, const char *>> {};

TEST_P(EactModalStripKeys, StripKeysDoNothingWhileABoxReadsItsKeys) {
  const ModalCase &c = std::get<0>(GetParam());
  const char *route = std::get<1>(GetParam());
  const std::string side = "@EACT";
  const std::string other = "@RUNMAT";
  ASSERT_TRUE(NewFileAB());
  // A saved file, a Run strip left, the document again.
  ASSERT_TRUE(CalcPress("F1 F1 F2 EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(ToEditor());
  ASSERT_EQ(CalcTitle(), side);
  ASSERT_TRUE(c.open());
  ASSERT_TRUE(CalcScreenHas(c.shows)) << Screen();
  ASSERT_TRUE(CalcPress(route));
  EXPECT_EQ(CalcTitle(), side);
  EXPECT_TRUE(CalcScreenHas(c.shows)) << Screen();
  ASSERT_TRUE(CalcPress(c.close));
  EXPECT_FALSE(CalcScreenHas(c.shows)) << Screen();
  EXPECT_EQ(CalcTitle(), side);
  // The box closed (an alpha lock it left released), the strip keys
  // switch: there and back.
  if ((KeyGetModifier() & 0x80) != 0) {
    ASSERT_TRUE(CalcPress("ALPHA"));
  }
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_EQ(CalcTitle(), other) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_EQ(CalcTitle(), side) << Screen();
}

testing::AssertionResult OpenSaveAs() { return CalcPress("F1 F2"); }
testing::AssertionResult OpenSetup() { return CalcPress("SHIFT MENU"); }

INSTANTIATE_TEST_SUITE_P(
    Boxes, EactModalStripKeys,
    testing::Combine(
        testing::Values(ModalCase{"SaveAsName", OpenSaveAs, "e-Activity Name", "EXIT"},
                        ModalCase{"EditorSetup", OpenSetup, "Angle", "EXIT"}),
        // Alpha lock as the box found it, released, set again; there and
        // back; the strip list key.
        testing::Values("SHIFT ->", "ALPHA SHIFT ->", "SHIFT ALPHA SHIFT ->", "SHIFT -> SHIFT ->",
                        "ALPHA SHIFT -> SHIFT ->", "SHIFT ,")),
    [](const testing::TestParamInfo<std::tuple<ModalCase, const char *>> &info) {
      std::string route = std::get<1>(info.param);
      std::string id;
      for (char ch : route) id += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return std::string(std::get<0>(info.param).name) + "_" + id;
    });

}  // namespace

namespace {

// A Financial strip's graph traced, then SHIFT -> to the document and back:
// the trace's screen comes back whole, its read-out rows with it.
TEST_F(EactStrips, AFinancialTraceComesBackWithItsReadOut) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE EXE"));
  ASSERT_TRUE(CalcPress("F1 9 0 EXE 7 EXE 1 0 0 0 EXE F1 F6 F1 RIGHT"));
  const std::string trace = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  ASSERT_EQ(CalcTitle(), "@EACT") << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_EQ(CalcScreenPicture(), trace) << Screen();
  // The trace goes on from the point it stood on.
  ASSERT_TRUE(CalcPress("LEFT RIGHT"));
  EXPECT_EQ(CalcScreenPicture(), trace) << Screen();
}

// ---- strips of the oldest form ------------------------------------------------
//
// A file written when a strip's data was its application folder's items
// alone and the document and its strips shared one SET UP
// (tests/data/eact-strips-oldest-form.txt says how it was made): its Run
// strip was left in Angle Rad and Display Fix 2, which the file keeps as
// its SET UP. The user sets the document's own Display to Fix 3 and its
// Angle to Deg: the document's lines show 0.667; the Run strip, entered
// after a save and a reopen made before it ran, still shows its lines and
// computes in Fix 2 and Rad (2/3 is 0.67, cos pi is -1.00); the Table strip
// still has its Y1 = X^2; and so again after the strips ran and the file
// was saved and opened once more.
TEST_F(EactStripData, AStripOfTheOldestFormKeepsTheSettingsItWasSavedWith) {
  const auto results = [](const std::string &text) {
    const int n = static_cast<int>(text.size());
    int found = 0;
    for (int y = 0; y <= 48; ++y) found += ScreenTextAt(128 - 6 * n, y, n) == text;
    return found;
  };
  const auto save_and_reopen = [] {
    if (auto r = CalcPress("F1 F1"); !r) return r;
    if (CalcScreenHas("ERROR")) return testing::AssertionFailure() << "save" << Screen();
    if (auto r = CalcPress("EXIT EXE"); !r) return r;
    if (CalcTitle() != "@EACT" || CalcScreenHas("ERROR")) return testing::AssertionFailure() << "open" << Screen();
    return testing::AssertionSuccess();
  };
  PutDataFile("eact-strips-oldest-form.EAC");
  ASSERT_TRUE(CalcPress("3 EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_FALSE(CalcScreenHas("ERROR")) << Screen();
  ASSERT_TRUE(CalcSetupChoose("Display", "F1 3 EXE"));
  ASSERT_TRUE(CalcSetupChoose("Angle", "F1"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The document's lines from the first down, in the document's settings.
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_EQ(results("0.667"), 2) << Screen();
    EXPECT_EQ(results("0.67"), 0) << Screen();
    ASSERT_TRUE(save_and_reopen());
    // The Run strip, the third line: its line of before and its settings.
    ASSERT_TRUE(CalcPress("DOWN DOWN EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    EXPECT_GE(results("0.67"), 1) << Screen();
    ASSERT_TRUE(CalcPress("2 / 3 EXE"));
    EXPECT_GE(results("0.67"), 2) << Screen();
    ASSERT_TRUE(CalcPostCodes({kTokCos, kTokPi}));
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_EQ(results("−1.00"), round + 1) << Screen();
    ASSERT_TRUE(ToEditor());
    // The Table strip below it: its function of the file.
    ASSERT_TRUE(CalcPress("DOWN EXE"));
    ASSERT_EQ(CalcTitle(), "@TABLE");
    EXPECT_NE(CalcRow(2).find("1＝X²"), std::string::npos) << Screen();
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(save_and_reopen());
  }
}

}  // namespace

namespace {

// Files of 1, 5, 17 and 30 Graph Editor strips beside a matrix and a list
// filled to the file limit on the build before (tests/data, the .txt
// beside each tells the keys): `size` bytes as saved there, `edited` after
// one more line there.
struct LimitFile {
  const char *name;
  int strips;
  int rows;  // Mat A rows x 40
  int n;     // List 1's length (0: none)
  size_t size;
  size_t edited;
};

void PrintTo(const LimitFile &f, std::ostream *os) { *os << f.name; }

class EactLimitFiles : public EactStripData, public testing::WithParamInterface<LimitFile> {
 protected:
  static testing::AssertionResult Restart() {
    CalcStop();
    HostFreeCalcRam();
    CalcStart(true);
    return CalcBootToMenu();
  }
  static testing::AssertionResult Digits(const std::string &d) {
    for (char c : d)
      if (auto r = CalcPostCodes({static_cast<u16>(c)}); !r) return r;
    return testing::AssertionSuccess();
  }
  // JUMP BTM, a line 1+1, SAVE: saved, no larger than the build before
  // made it.
  static testing::AssertionResult EditAndSave(const LimitFile &f) {
    if (auto r = CalcPress("F6 F1 F2 1 + 1 EXE F1 F1"); !r) return r;
    if (CalcScreenHas("ERROR") || CalcScreenHas("Too Large")) return testing::AssertionFailure() << "refused" << Screen();
    if (FileSize() > f.edited) return testing::AssertionFailure() << FileSize() << " bytes";
    return testing::AssertionSuccess();
  }
  // Opened from e-activity's list: the first strip has its Y1 = X+0.
  static testing::AssertionResult OpenAndLook() {
    if (auto r = CalcPress("EXE"); !r) return r;
    if (CalcTitle() != "@EACT" || CalcScreenHas("ERROR")) return testing::AssertionFailure() << "open" << Screen();
    if (auto r = CalcPress("F6 F1 F1 EXE"); !r) return r;  // JUMP TOP
    if (CalcTitle() != "@GRAPH" || !RowHas(2, "1＝X+0")) return testing::AssertionFailure() << "strip" << Screen();
    return ToEditor();
  }
};

// Opened on this build and closed: nothing asked, the file's bytes as they
// were; opened, its first strip visited, one more line saves, no larger
// than the build before saved it; opened again, the first strip as it was. The same keys on this
// build write a file no larger than the build before did, and it too takes
// the line.
TEST_P(EactLimitFiles, AFileAtTheLimitStillSavesAfterAnEdit) {
  const LimitFile &f = GetParam();
  const std::vector<u8> bytes = PutDataFile(f.name);
  ASSERT_EQ(bytes.size(), f.size);
  ASSERT_TRUE(CalcPress("3 EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(CalcScreenHas("Save this file?")) << Screen();
  EXPECT_EQ(CalcStorageFile(Wide("\\\\fls0\\AB.EAC").data()), bytes);
  ASSERT_TRUE(OpenAndLook());
  EXPECT_TRUE(EditAndSave(f));
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(OpenAndLook());

  // Keyed on this build as the .txt tells.
  ASSERT_TRUE(Restart());
  ASSERT_TRUE(NewFileAB());
  for (int i = 0; i < f.strips; ++i) {
    ASSERT_TRUE(CalcPress(i == 0 ? "F2 DOWN DOWN EXE EXE" : "DOWN F2 DOWN DOWN EXE EXE"));
    ASSERT_EQ(CalcTitle(), "@GRAPH");
    ASSERT_TRUE(CalcPress("XtT +"));
    ASSERT_TRUE(Digits(std::to_string(i % 10)));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(ToEditor());
  }
  ASSERT_TRUE(CalcPress("DOWN F3"));
  ASSERT_TRUE(CalcPostCodes({'{'}));
  ASSERT_TRUE(Digits(std::to_string(f.rows) + ",40"));
  ASSERT_TRUE(CalcPostCodes({'}', kTokAssign, kTokDim, kTokMat, 'A'}));
  ASSERT_TRUE(CalcPress("EXE"));
  if (f.n > 0) {
    ASSERT_TRUE(Digits(std::to_string(f.n)));
    ASSERT_TRUE(CalcPostCodes({kTokAssign, kTokDim, kTokList, '1'}));
    ASSERT_TRUE(CalcPress("EXE"));
  }
  ASSERT_FALSE(CalcScreenHas("ERROR")) << Screen();
  ASSERT_TRUE(CalcPress("F1 F1"));
  ASSERT_FALSE(CalcScreenHas("ERROR") || CalcScreenHas("Too Large")) << Screen();
  EXPECT_LE(FileSize(), f.size);
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(OpenAndLook());
  EXPECT_TRUE(EditAndSave(f));
}

INSTANTIATE_TEST_SUITE_P(
    PreviousBuild, EactLimitFiles,
    testing::Values(LimitFile{"eact-strips-1-at-limit.EAC", 1, 65, 6, 32568, 32632},
                    LimitFile{"eact-strips-5-at-limit.EAC", 5, 64, 14, 32572, 32636},
                    LimitFile{"eact-strips-17-at-limit.EAC", 17, 62, 0, 32492, 32556},
                    LimitFile{"eact-strips-30-at-limit.EAC", 30, 59, 14, 32572, 32636}),
    [](const testing::TestParamInfo<LimitFile> &info) { return std::to_string(info.param.strips) + "Strips"; });

}  // namespace

namespace {

// A file of the build before this one, whose strips kept the whole SET UP
// array as their settings (tests/data/eact-strip-settings-whole-block.txt):
// opened and closed, nothing changes; its Run strip still computes in Fix 2
// and Rad and its Graph Editor strip has its Y1; saved with the document's
// Display changed, the file is smaller (the strips left write only the
// settings that differ) and, opened again, the strips are the same.
TEST_F(EactStripData, StripSettingsOfTheBuildBeforeAreRead) {
  const auto results = [](const std::string &text) {
    const int n = static_cast<int>(text.size());
    int found = 0;
    for (int y = 0; y <= 48; ++y) found += ScreenTextAt(128 - 6 * n, y, n) == text;
    return found;
  };
  const std::vector<u8> bytes = PutDataFile("eact-strip-settings-whole-block.EAC");
  ASSERT_TRUE(CalcPress("3 EXE"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(CalcScreenHas("Save this file?")) << Screen();
  EXPECT_EQ(CalcStorageFile(Wide("\\\\fls0\\AB.EAC").data()), bytes);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcTitle(), "@EACT");
    ASSERT_TRUE(CalcPress("DOWN DOWN EXE"));  // below the title and 2÷3: the Run strip
    ASSERT_EQ(CalcTitle(), "@RUNMAT") << Screen();
    ASSERT_TRUE(CalcPress("AC 2 / 3 EXE"));
    EXPECT_GE(results("0.67"), 1) << Screen();
    ASSERT_TRUE(CalcPostCodes({kTokCos, kTokPi}));
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_GE(results("−1.00"), 1) << Screen();
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("DOWN EXE"));
    ASSERT_EQ(CalcTitle(), "@GRAPH") << Screen();
    EXPECT_TRUE(RowHas(2, "1＝X+5")) << Screen();
    ASSERT_TRUE(ToEditor());
    if (round == 0) {
      ASSERT_TRUE(CalcPress("UP UP EXE"));  // the document's 2÷3, in its own settings
      EXPECT_EQ(results("0.6666666667"), 1) << Screen();
      ASSERT_TRUE(CalcSetupChoose("Display", "F1 3 EXE"));
    }
    ASSERT_TRUE(CalcPress("F1 F1"));
    ASSERT_FALSE(CalcScreenHas("ERROR")) << Screen();
    if (round == 0) {
      EXPECT_LT(FileSize(), bytes.size());
    }
    ASSERT_TRUE(CalcPress("EXIT"));
  }
}

}  // namespace
