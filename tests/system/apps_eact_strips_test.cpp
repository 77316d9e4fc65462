// E-activity strips as documents of their own: two strips of one
// application keep their own functions and ranges through switches, a save
// and a reopen; a strip saved without data of its own opens on the file's;
// a switch out of a strip's pop-up leaves the editor's keys working; the
// Dynamic Graph strip keeps its formula across a switch during Stop&Go.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/system/key_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/screen_reader.h"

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
