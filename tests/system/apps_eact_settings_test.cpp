// E-activity settings as a user meets them: what a strip's SET UP or the
// SET UP of the document's own editors changes stays there, through a
// leave, a fresh start of the strip and a save; the document's lines
// compute and show as before; files saved by the build before open and
// compute as a new file would, their strips as they were saved.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "storage/file.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/list_values.h"
#include "tests/support/screen_reader.h"
#include "tests/system/key_fixture.h"

namespace {

class EactSettings : public CalcFreshBoot<::testing::Test> {
 protected:
  static std::string Screen() { return "\n" + CalcScreenText(); }
  // Rows 1-7 of the text screen holding exactly `text` right-aligned.
  static int RightRows(const std::string &text) {
    const std::string row = std::string(21 - text.size(), ' ') + text;
    int n = 0;
    for (int r = 1; r <= 7; ++r) n += CalcRow(r) == row;
    return n;
  }
  // How many results of the document area read `text` right-aligned.
  static int DocResults(const std::string &text) {
    int n = 0;
    for (int y = 0; y <= 48; ++y) n += ScreenTextAt(128 - 6 * static_cast<int>(text.size()), y, static_cast<int>(text.size())) == text;
    return n;
  }
  // The result right above the empty last line of a document taller than
  // the screen (that line on the bottom row) reads `text`.
  static bool LastResultIs(const std::string &text) {
    const int n = static_cast<int>(text.size());
    for (int y = 36; y <= 44; ++y)
      if (ScreenTextAt(128 - 6 * n, y, n) == text) return true;
    return false;
  }
  // From e-activity's list: NEW with the two-letter name given.
  static testing::AssertionResult NewFile(char a, char b) {
    if (auto r = CalcPress("F2"); !r) return r;
    if (auto r = CalcPostCodes({static_cast<u16>(a), static_cast<u16>(b)}); !r) return r;
    return CalcPress("EXE");
  }
  static testing::AssertionResult ToEditor() {
    if (auto r = CalcPress("SHIFT ->"); !r) return r;
    if (CalcTitle() != "@EACT") return testing::AssertionFailure() << "in " << CalcTitle() << Screen();
    return testing::AssertionSuccess();
  }
  // FILE SAVE from a calculation or strip line, EXIT to the list and the
  // file opened again (the only file, or the one first in the list).
  static testing::AssertionResult SaveAndReopen() {
    if (auto r = CalcPress("F1 F1"); !r) return r;
    if (CalcScreenHas("ERROR")) return testing::AssertionFailure() << "save" << Screen();
    if (auto r = CalcPress("EXIT"); !r) return r;
    if (CalcScreenHas("Save this file?")) return testing::AssertionFailure() << "unsaved" << Screen();
    if (auto r = CalcPress("EXE"); !r) return r;
    if (CalcTitle() != "@EACT" || CalcScreenHas("ERROR")) return testing::AssertionFailure() << "open" << Screen();
    return testing::AssertionSuccess();
  }
  // SET UP opened, the cursor on the row whose name starts with `name`,
  // `keys` pressed there (none: only read), EXIT: the row as it read
  // before the keys, or "" when there is no such row.
  static std::string SetupRow(const std::string &name, const std::string &keys = "") {
    if (!CalcPress("SHIFT MENU")) return "";
    std::string found;
    for (int moves = 0; moves < 32; ++moves) {
      const std::string row = CalcSetupCursorRow();
      if (row.rfind(name, 0) == 0) {
        found = row;
        if (!keys.empty() && !CalcPress(keys)) return "";
        break;
      }
      if (!CalcPress("DOWN") || CalcSetupCursorRow() == row) break;
    }
    if (!CalcPress("EXIT")) return "";
    return found;
  }
};

struct BaseNMode {
  const char *name;
  const char *key;     // on SET UP's Mode row
  const char *eleven;  // 11÷10 in that mode, as the run screen shows it
};

const BaseNMode kBaseNModes[] = {
    {"Dec", "F2", "1"},
    {"Hex", "F3", "00000001"},
    {"Bin", "F4", "0000000000000001"},
    {"Oct", "F5", "00000000001"},
};

// A Run strip set to a Base-N mode: its lines and its mode are the strip's.
// Left with SHIFT -> and started again with EXE, the newest line comes
// back with UP and 11÷10 computes in the mode; the document's 10÷4 stays
// 2.5 and a new one is 2.5; saved, closed and opened again, the same.
TEST_F(EactSettings, ARunStripInBaseNKeepsItsLinesAndModeThroughAFreshStartAndASave) {
  ASSERT_TRUE(CalcPress("3"));
  char second = 'A';
  for (const BaseNMode &m : kBaseNModes) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(NewFile('R', second++));
    ASSERT_TRUE(CalcPress("F3 1 0 / 4 EXE"));
    ASSERT_EQ(DocResults("2.5"), 1) << Screen();
    ASSERT_TRUE(CalcPress("F2 EXE EXE"));  // a Run strip above the empty line, run
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    ASSERT_TRUE(CalcPress("7 EXE"));
    ASSERT_TRUE(CalcSetupChoose("Mode", m.key));
    ASSERT_TRUE(CalcPress("1 1 / 1 0 EXE"));
    ASSERT_EQ(RightRows(m.eleven), 1) << Screen();
    // On the strip's line.
    const auto strip_keeps = [&](const char *when) {
      SCOPED_TRACE(when);
      ASSERT_TRUE(CalcPress("EXE"));  // the strip started afresh
      ASSERT_EQ(CalcTitle(), "@RUNMAT");
      ASSERT_TRUE(CalcPress("UP"));
      EXPECT_TRUE(CalcScreenHas("11÷10")) << Screen();
      ASSERT_TRUE(CalcPress("AC 1 1 / 1 0 EXE"));
      EXPECT_EQ(RightRows(m.eleven), 1) << Screen();
      ASSERT_TRUE(ToEditor());
      EXPECT_GE(DocResults("2.5"), 1) << Screen();
      ASSERT_TRUE(CalcPress("DOWN 1 0 / 4 EXE"));
      EXPECT_TRUE(LastResultIs("2.5")) << "\n" << CalcScreenPicture();
    };
    ASSERT_TRUE(ToEditor());
    strip_keeps("left and started again");
    ASSERT_TRUE(SaveAndReopen());
    ASSERT_TRUE(CalcPress("DOWN DOWN"));
    strip_keeps("saved and opened again");
    ASSERT_TRUE(CalcPress("EXIT F6"));
  }
}

// SET UP changed in a strip is the strip's: every kind of strip that has
// the setting, each in a file of its own with a line above the strip and
// one below; the document's lines compute and show as before, also after a
// save and a reopen, and the strip still has its setting then.
struct StripSetting {
  const char *strip;  // the application list's row, from Run
  int downs;
  const char *title;
  const char *row;    // the SET UP row changed
  const char *keys;   // pressed on it
  const char *shown;  // what the row reads after
  const char *line;   // the document's line, keys
  const char *result; // its result as before the visit
};

TEST_F(EactSettings, SetUpChangedInAStripStaysWithTheStrip) {
  const char *const kSin = "cos 6 0 EXE";
  const char *const kThird = "2 / 3 EXE";
  const StripSetting kCases[] = {
      {"Run", 0, "@RUNMAT", "Angle", "F2", ":Rad", kSin, "0.5"},
      {"Graph Editor", 2, "@GRAPH", "Angle", "F2", ":Rad", kSin, "0.5"},
      {"Graph Editor", 2, "@GRAPH", "Display", "F1 2 EXE", ":Fix2", kThird, "0.6666666667"},
      {"Table", 3, "@TABLE", "Angle", "F2", ":Rad", kSin, "0.5"},
      {"Conics Editor", 5, "@CONICS", "Angle", "F2", ":Rad", kSin, "0.5"},
      {"List Editor", 7, "@STAT", "Angle", "F2", ":Rad", kSin, "0.5"},
      {"Solver", 8, "@EQUA", "Angle", "F2", ":Rad", kSin, "0.5"},
      {"Recursion", 9, "@RECUR", "Angle", "F2", ":Rad", kSin, "0.5"},
      {"Matrix Editor", 11, "@RUNMAT", "Angle", "F2", ":Rad", kSin, "0.5"},
      {"Matrix Editor", 11, "@RUNMAT", "Display", "F1 2 EXE", ":Fix2", kThird, "0.6666666667"},
      {"Simultaneous", 12, "@EQUA", "Complex Mode", "F2", ":a+bi", kSin, "0.5"},
      {"Polynomial", 13, "@EQUA", "Angle", "F2", ":Rad", kSin, "0.5"},
      {"Dynamic Graph", 14, "@DYNA", "Angle", "F2", ":Rad", kSin, "0.5"},
      {"Financial", 15, "@FINANCE", "Display", "F1 2 EXE", ":Fix2", kThird, "0.6666666667"},
      {"Spreadsheet", 16, "@SSHEET", "Angle", "F2", ":Rad", kSin, "0.5"},
  };
  ASSERT_TRUE(CalcPress("3"));
  char second = 'A';
  for (const StripSetting &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.strip << " strip, " << c.row);
    ASSERT_TRUE(NewFile('S', second++));
    ASSERT_TRUE(CalcPress(std::string("F3 ") + c.line));
    ASSERT_EQ(DocResults(c.result), 1) << Screen();
    const std::string document = SetupRow(c.row);
    ASSERT_NE(document, "");
    std::string insert = "F2";
    for (int i = 0; i < c.downs; ++i) insert += " DOWN";
    ASSERT_TRUE(CalcPress(insert + " EXE EXE"));
    ASSERT_EQ(CalcTitle(), c.title);
    const std::string before = SetupRow(c.row, c.keys);
    ASSERT_FALSE(before.empty()) << Screen();
    ASSERT_NE(before.find(c.shown), 0u);
    ASSERT_NE(SetupRow(c.row).find(c.shown), std::string::npos) << Screen();
    ASSERT_TRUE(ToEditor());
    EXPECT_EQ(DocResults(c.result), 1) << Screen();
    ASSERT_TRUE(CalcPress(std::string("DOWN ") + c.line));
    EXPECT_EQ(DocResults(c.result), 2) << Screen();
    EXPECT_EQ(SetupRow(c.row), document);
    ASSERT_TRUE(SaveAndReopen());
    EXPECT_EQ(SetupRow(c.row), document);
    ASSERT_TRUE(CalcPress("EXE"));  // the first line and all below run again
    EXPECT_EQ(DocResults(c.result), 2) << Screen();
    ASSERT_TRUE(CalcPress("UP UP UP EXE"));  // the strip
    ASSERT_EQ(CalcTitle(), c.title);
    EXPECT_NE(SetupRow(c.row).find(c.shown), std::string::npos) << Screen();
    ASSERT_TRUE(ToEditor());
    EXPECT_EQ(DocResults(c.result), 2) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
    if (CalcScreenHas("Save this file?")) {
      ASSERT_TRUE(CalcPress("F6"));
    }
  }
}

// The document's own editors (MAT and LIST from a calculation line): a
// setting changed in their SET UP stays with the editor, opened again it
// still has it; the document's lines compute and show as before, also
// after a save and a reopen. Every Base-N mode from the matrix editor, the
// angle from the list editor.
struct EditorSetting {
  const char *editor;  // from a calculation line
  const char *row;
  const char *keys;
  const char *shown;
  const char *line;    // the document's line, keys
  const char *result;  // its result
};

TEST_F(EactSettings, SetUpChangedInTheDocumentsEditorsStaysWithTheEditor) {
  const char *const kHalves = "1 0 / 4 EXE";
  const EditorSetting kCases[] = {
      {"F6 F3", "Mode", "F2", ":Dec", kHalves, "2.5"},
      {"F6 F3", "Mode", "F3", ":Hex", kHalves, "2.5"},
      {"F6 F3", "Mode", "F4", ":Bin", kHalves, "2.5"},
      {"F6 F3", "Mode", "F5", ":Oct", kHalves, "2.5"},
      {"F6 F3", "Display", "F1 2 EXE", ":Fix2", "2 / 3 EXE", "0.6666666667"},
      {"F6 F4", "Angle", "F2", ":Rad", "cos 6 0 EXE", "0.5"},
  };
  ASSERT_TRUE(CalcPress("3"));
  char second = 'A';
  for (const EditorSetting &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.editor << ", " << c.row << " " << c.shown);
    ASSERT_TRUE(NewFile('E', second++));
    ASSERT_TRUE(CalcPress(std::string("F3 ") + c.line));
    ASSERT_EQ(DocResults(c.result), 1) << Screen();
    const std::string document = SetupRow(c.row);
    ASSERT_TRUE(CalcPress(c.editor));
    ASSERT_NE(SetupRow(c.row, c.keys), "") << Screen();
    ASSERT_NE(SetupRow(c.row).find(c.shown), std::string::npos) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcTitle(), "@EACT");
    EXPECT_EQ(DocResults(c.result), 1) << Screen();
    ASSERT_TRUE(CalcPress(c.line));
    EXPECT_EQ(DocResults(c.result), 2) << Screen();
    EXPECT_EQ(SetupRow(c.row), document);
    // The editor again: its setting.
    ASSERT_TRUE(CalcPress(c.editor));
    EXPECT_NE(SetupRow(c.row).find(c.shown), std::string::npos) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(DocResults(c.result), 2) << Screen();
    ASSERT_TRUE(SaveAndReopen());
    EXPECT_EQ(SetupRow(c.row), document);
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_EQ(DocResults(c.result), 2) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
    if (CalcScreenHas("Save this file?")) {
      ASSERT_TRUE(CalcPress("F6"));
    }
  }
}

// Two Graph Editor strips, one set to Rad with the grid on, the other left
// in Deg with the grid off: each keeps its own, in either order, after a
// save and a reopen; the document keeps Deg and no grid setting of theirs.
TEST_F(EactSettings, TwoStripsOfOneApplicationKeepTheirOwnSettings) {
  ASSERT_TRUE(CalcPress("3"));
  ASSERT_TRUE(NewFile('G', 'G'));
  ASSERT_TRUE(CalcPress("F3 cos 6 0 EXE"));
  const std::string angle = SetupRow("Angle"), grid = SetupRow("Grid");
  ASSERT_NE(angle.find(":Deg"), std::string::npos);
  // The first strip: Rad, Grid On.
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  ASSERT_NE(SetupRow("Angle", "F2"), "");
  ASSERT_NE(SetupRow("Grid", "F1"), "");
  ASSERT_TRUE(ToEditor());
  // The second, below it: Deg, Grid Off.
  ASSERT_TRUE(CalcPress("DOWN F2 DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  ASSERT_NE(SetupRow("Angle", "F1"), "");
  ASSERT_NE(SetupRow("Grid", "F2"), "");
  ASSERT_TRUE(ToEditor());
  const auto strip_has = [&](const char *keys, const char *a, const char *g) {
    SCOPED_TRACE(keys);
    ASSERT_TRUE(CalcPress(keys));
    ASSERT_EQ(CalcTitle(), "@GRAPH");
    EXPECT_NE(SetupRow("Angle").find(a), std::string::npos);
    EXPECT_NE(SetupRow("Grid").find(g), std::string::npos);
    ASSERT_TRUE(ToEditor());
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // On the second strip's line.
    strip_has("UP EXE", ":Rad", ":On");
    strip_has("DOWN EXE", ":Deg", ":Off");
    strip_has("UP EXE", ":Rad", ":On");
    EXPECT_EQ(SetupRow("Angle"), angle);
    EXPECT_EQ(SetupRow("Grid"), grid);
    ASSERT_TRUE(CalcPress("F1 F1 EXIT EXE"));  // saved, opened again on the first line
    ASSERT_EQ(CalcTitle(), "@EACT");
    EXPECT_EQ(SetupRow("Angle"), angle);
    EXPECT_EQ(SetupRow("Grid"), grid);
    ASSERT_TRUE(CalcPress("DOWN DOWN DOWN"));
  }
}

// A result shows as it was made: a Display setting chosen after it (Fix 2,
// Fix 4) leaves it as it is, and a line run after the change shows in
// the new setting; a save and a reopen change nothing of it.
TEST_F(EactSettings, AResultKeepsTheDisplayItWasMadeIn) {
  const struct {
    const char *keys;   // on SET UP's Display row
    const char *after;  // 2÷3 made under the new setting
  } kCases[] = {{"F1 2 EXE", "0.67"}, {"F1 4 EXE", "0.6667"}};
  ASSERT_TRUE(CalcPress("3"));
  char second = 'A';
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(NewFile('D', second++));
    ASSERT_TRUE(CalcPress("F3 2 / 3 EXE"));
    ASSERT_EQ(DocResults("0.6666666667"), 1) << Screen();
    ASSERT_NE(SetupRow("Display", c.keys), "");
    EXPECT_EQ(DocResults("0.6666666667"), 1) << Screen();
    ASSERT_TRUE(CalcPress("2 / 3 EXE"));
    EXPECT_EQ(DocResults("0.6666666667"), 1) << Screen();
    EXPECT_EQ(DocResults(c.after), 1) << Screen();
    ASSERT_TRUE(SaveAndReopen());
    EXPECT_EQ(DocResults("0.6666666667"), 1) << Screen();
    EXPECT_EQ(DocResults(c.after), 1) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
  }
}

}  // namespace

// A Run strip in a Base-N mode shows its lines with their results when it is
// started again, from its line after SHIFT -> or from a reopened file, as it
// showed them when it was left: each line, and its result right-aligned
// under it in the strip's mode (also with the screen scrolled, the last
// result on the bottom row). The newest line comes back with UP and runs,
// an operator takes Ans, and after AC the strip starts again blank.
TEST_F(EactSettings, ARunStripInBaseNShowsItsLinesWithTheirResultsAfterASave) {
  struct Case {
    const char *mode;
    const char *key;
    const char *before;   // lines run first
    const char *sum;      // 11+1
    const char *product;  // 10×11
    const char *next;     // Ans+1
  };
  const Case kCases[] = {
      {"Dec", "F2", "", "12", "110", "111"},
      {"Hex", "F3", "", "00000012", "00000110", "00000111"},
      {"Bin", "F4", "", "0000000000000100", "0000000000000110", "0000000000000111"},
      {"Oct", "F5", "", "00000000012", "00000000110", "00000000111"},
      {"Dec scrolled", "F2", "7 EXE 8 EXE ", "12", "110", "111"},
  };
  ASSERT_TRUE(CalcPress("3"));
  char second = 'A';
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(NewFile('R', second++));
    ASSERT_TRUE(CalcPress("F3 1 0 / 4 EXE"));
    ASSERT_TRUE(CalcPress("F2 EXE EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    ASSERT_TRUE(CalcSetupChoose("Mode", c.key));
    ASSERT_TRUE(CalcPress(std::string(c.before) + "1 1 + 1 EXE 1 0 * 1 1 EXE"));
    const std::string shown = Screen();
    ASSERT_EQ(RightRows(c.sum), 1) << shown;
    ASSERT_EQ(RightRows(c.product), 1) << shown;
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    EXPECT_EQ(Screen(), shown);
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(SaveAndReopen());
    ASSERT_TRUE(CalcPress("DOWN DOWN EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    EXPECT_EQ(Screen(), shown);
    ASSERT_TRUE(CalcPress("UP"));
    EXPECT_TRUE(CalcScreenHas("10×11")) << Screen();
    ASSERT_TRUE(CalcPress("EXE + 1 EXE"));
    EXPECT_TRUE(CalcScreenHas("Ans+1")) << Screen();
    EXPECT_EQ(RightRows(c.next), 1) << Screen();
    ASSERT_TRUE(CalcPress("AC"));
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    EXPECT_EQ(RightRows(c.product), 0) << Screen();
    ASSERT_TRUE(ToEditor());
    ASSERT_TRUE(CalcPress("EXIT F6"));
  }
}
