// RECUR as a user meets it: a formula typed with the term keys, the range
// and the initial term set, the table of terms and sums, the type pop-up,
// and the errors of a range that cannot be tabulated.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "graph/app/graph_list.h"
#include "graph/memory/gmem_recur.h"
#include "graph/recur/recur_model.h"
#include "memory/item_array.h"
#include "tests/number/numparse_testutil.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/keyrow.h"
#include "ui/setup.h"
#include "tests/system/graph_testapp.h"

namespace {

// A formula line of the list without its line style's mark (columns 17-20).
std::string FormulaLine(int row) {
  std::string line = CalcRow(row).substr(0, 16);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// RECUR opened from the main menu.
class RecurOpen : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress("7"));
    ASSERT_EQ(CalcTitle(), "@RECUR");
  }
};

class RecurSystem : public RecurOpen {
 protected:
  void SetUp() override {
    RecurOpen::SetUp();
    if (HasFatalFailure()) return;
    // The table on the whole screen (RECUR's Dual Screen Off); the split
    // screen has its own tests below.
    ASSERT_TRUE(CalcSetupChoose("Dual Screen", "F2"));
    ASSERT_EQ(SetupGetItem(kSetupTableDual), 1);
  }
};

TEST_F(RecurSystem, FirstOrderTableWithSums) {
  // TYPE F2: an+1 = f(an, n), from a0.
  ASSERT_TRUE(CalcPress("F3 F2"));
  EXPECT_EQ(CalcRow(1), "Recursion") << CalcScreenText();
  // an+1 = 2an + 1, typed with the term keys of the n.an page.
  ASSERT_TRUE(CalcPress("2 F4 F2 + 1 EXE"));
  EXPECT_EQ(FormulaLine(2), "an+1=2an+1") << CalcScreenText();
  // RANGE: End 4, a0 1.
  ASSERT_TRUE(CalcPress("EXIT F5"));
  EXPECT_TRUE(CalcScreenHas("Table Setting")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("DOWN 4 EXE 1 EXE EXE"));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcRow(1), "n  an    \u03A3an") << CalcScreenText();
  EXPECT_EQ(CalcRow(2), "  0     1     1");
  EXPECT_EQ(CalcRow(5), "  3    15    26");  // 1 + 3 + 7 + 15
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN DOWN RIGHT"));
  EXPECT_EQ(CalcRow(6), "  4    31    57");
  EXPECT_EQ(CalcRow(7), "57") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Recursion");
}

// WEB on the table's keys: the curve and y = x, and the trace steps from
// an Start 0 to the curve and across to the line.
TEST_F(RecurSystem, WebGraphTrace) {
  ASSERT_TRUE(CalcPress("F3 F2"));
  ASSERT_TRUE(CalcPress("F4 F2 / 2 + 1 EXE EXIT"));
  ASSERT_TRUE(CalcPress("F6"));
  ASSERT_TRUE(CalcPress("F4"));
  ASSERT_TRUE(CalcPress("F1"));
  struct Step {
    const char *x, *y;
  } steps[] = {{"X=0", "Y=0"}, {"X=0", "Y=1"}, {"X=1", "Y=1"}, {"X=1", "Y=1.5"}, {"X=1.5", "Y=1.5"}};
  for (const Step &st : steps) {
    EXPECT_EQ(gapp::MiniCell(1, 8), st.x);
    EXPECT_EQ(gapp::MiniCell(17, 8), st.y);
    ASSERT_TRUE(CalcPress("EXE"));
  }
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_TRUE(CalcScreenHas("an")) << CalcScreenText();
  // A formula reading n has no web.
  ASSERT_TRUE(CalcPress("EXIT UP F4 F2 + F1 EXE EXIT F6 F4"));
  EXPECT_TRUE(CalcScreenHas("ERROR")) << CalcScreenText();
}

// The trace names what it walks on the top line: the term the type's
// formulas produce, "=" and the sequence's formula (b's for the second),
// on the graph of the terms and on the web graph.
TEST_F(RecurSystem, TraceShowsTheTermAndItsFormula) {
  ASSERT_TRUE(CalcPress("F3 F2"));
  ASSERT_TRUE(CalcPress("2 F4 F2 + 1 EXE EXIT F4 F3 + 2 EXE EXIT"));
  ASSERT_EQ(FormulaLine(2), "an+1=2an+1") << CalcScreenText();
  ASSERT_EQ(FormulaLine(3), "bn+1=bn+2") << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6 F5 F1"));  // TABLE, G-CON
  EXPECT_EQ(CalcRow(1).find('='), std::string::npos) << CalcScreenPicture();  // the graph alone
  ASSERT_TRUE(CalcPress("SHIFT F1"));  // TRACE
  EXPECT_EQ(CalcRow(1), "an+1=2an+1") << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("RIGHT DOWN"));
  EXPECT_EQ(CalcRow(1), "bn+1=bn+2") << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT"));  // the trace and the graph left for the table
  ASSERT_EQ(CalcRow(1).rfind("n", 0), 0u) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F4"));  // WEB
  EXPECT_EQ(CalcRow(1).find('='), std::string::npos) << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("F1"));  // its trace, at the first sequence's start
  EXPECT_EQ(CalcRow(1), "an+1=2an+1") << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXE DOWN EXE"));
  EXPECT_EQ(CalcRow(1), "bn+1=bn+2") << CalcScreenPicture();
}

// The web graph runs on the graph screen: EXE (or TRACE) walks the web,
// EXIT leaves the trace and the graph for the table, the V-Window screen
// opens over it, G<->T on the table shows the stored web again with its
// trace.
TEST_F(RecurSystem, WebGraphOnTheGraphScreenAndItsRedisplay) {
  ASSERT_TRUE(CalcPress("F3 F2"));
  ASSERT_TRUE(CalcPress("F4 F2 / 2 + 1 EXE EXIT"));
  ASSERT_TRUE(CalcPress("F6 F4"));
  const std::string web = CalcScreenPicture();
  EXPECT_NE(CalcRow(1).rfind("n", 0), 0u) << CalcScreenText();
  // V-Window opens over the web; left unchanged, the web is back as it was.
  ASSERT_TRUE(CalcPress("SHIFT F3"));
  EXPECT_NE(CalcScreenPicture(), web);
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), web);
  // EXE starts the walk at (an Start, 0), the next EXE goes to the curve.
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(gapp::MiniCell(1, 8), "X=0");
  EXPECT_EQ(gapp::MiniCell(17, 8), "Y=0");
  ASSERT_TRUE(CalcPress("EXE EXE"));
  EXPECT_EQ(gapp::MiniCell(1, 8), "X=1");
  EXPECT_EQ(gapp::MiniCell(17, 8), "Y=1");
  // EXIT ends the walk and the graph: the table.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1).rfind("n", 0), 0u) << CalcScreenText();
  // G<->T: the stored web again, traced from its start.
  ASSERT_TRUE(CalcPress("SHIFT F6"));
  EXPECT_NE(CalcRow(1).rfind("n", 0), 0u) << CalcScreenText();
  const std::string kept = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("F1 EXE"));
  EXPECT_EQ(gapp::MiniCell(17, 8), "Y=1");
  ASSERT_TRUE(CalcPress("EXE EXE"));
  EXPECT_EQ(gapp::MiniCell(1, 8), "X=1");
  EXPECT_EQ(gapp::MiniCell(17, 8), "Y=1.5");
  // AC leaves the walk and the graph for the table as well.
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_EQ(CalcRow(1).rfind("n", 0), 0u) << CalcScreenText();
  // The steps walked stay on the stored web: every dot of before is there.
  ASSERT_TRUE(CalcPress("SHIFT F6"));
  const std::string now = CalcScreenPicture();
  ASSERT_EQ(now.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == '#') {
      ASSERT_EQ(now[i], '#') << i;
    }
  }
  EXPECT_NE(now, kept);
}

TEST_F(RecurSystem, RangeErrorAndNothingSelected) {
  ASSERT_TRUE(CalcPress("F3 F2"));
  ASSERT_TRUE(CalcPress("F4 F2 + 1 EXE EXIT"));
  // End - Start = 255: too many rows.
  ASSERT_TRUE(CalcPress("F5 DOWN 2 5 5 EXE EXIT F6"));
  EXPECT_TRUE(CalcScreenHas("Range ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  // SEL (on the SEL+S page) turns the formula off: no table.
  ASSERT_TRUE(CalcPress("UP F1 F1 EXIT F6"));
  EXPECT_TRUE(CalcScreenHas("Condition ERROR") || CalcScreenHas("ERROR")) << CalcScreenText();
}

}  // namespace

namespace {

// RECUR with SET UP's defaults: the table on the right half of the screen
// and its graphs on the left.
class RecurSplit : public RecurOpen {
 protected:
  void SetUp() override {
    RecurOpen::SetUp();
    if (HasFatalFailure()) return;
    // an+1 = an/2 + 1 from a0 = 0, n = 0..5, the sums shown.
    ASSERT_TRUE(CalcPress("F3 F2"));
    ASSERT_TRUE(CalcPress("F4 F2 / 2 + 1 EXE EXIT"));
    ASSERT_TRUE(CalcPress("F6"));
  }
  // A cell of the shown table: view row 1-4, screen column 0 (n) or 1.
  static std::string Cell(int row, int column) {
    std::string s = gapp::MiniText(column == 0 ? 72 : 100, 8 * row + 10, column == 0 ? 100 : 127);
    return s.substr(s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  }
  // The value under the cursor, below the table.
  static std::string Value() { return gapp::MiniText(66, 50); }
  // The left half (the graph) of the screen picture.
  static std::string LeftHalf(const std::string &picture) {
    std::string out;
    for (size_t at = 0; at + 128 <= picture.size(); at += 129) out += picture.substr(at, 64) + "\n";
    return out;
  }
};

// The rows of a picture from `first` to `last` (0-63), columns from..to-1.
std::string Area(const std::string &picture, int first, int last, int from, int to) {
  std::string out;
  for (int r = first; r <= last; ++r) out += picture.substr(static_cast<size_t>(r) * 129 + from, to - from) + "\n";
  return out;
}

// The table stays on the right half while the graphs are drawn on the left:
// G-CON, AC back to the table (the graph kept beside it), the cursor over
// the sums, the sums' graph, EXIT back to the formulas.
TEST_F(RecurSplit, TableBesideItsGraphs) {
  const std::string table = CalcScreenPicture();
  EXPECT_TRUE(MatchesGolden(GoldenBeside(__FILE__, "recur_split_table.txt"), table));
  const char *const kTerms[4][2] = {{"", "0"}, {"1", "1"}, {"2", "1.5"}, {"3", "1.75"}};
  for (int r = 1; r <= 4; ++r) {
    if (r > 1) {
      EXPECT_EQ(Cell(r, 0), kTerms[r - 1][0]) << r;
    }
    EXPECT_EQ(Cell(r, 1), kTerms[r - 1][1]) << r;
  }
  EXPECT_EQ(Value(), "0");
  // G-CON's sub-page, F1: the terms joined on the left half; the table
  // stays.
  ASSERT_TRUE(CalcPress("F5 F1"));
  const std::string graph = CalcScreenPicture();
  EXPECT_TRUE(MatchesGolden(GoldenBeside(__FILE__, "recur_split_graph.txt"), graph));
  EXPECT_EQ(Area(graph, 8, 47, 64, 128), Area(table, 8, 47, 64, 128));
  EXPECT_NE(Area(graph, 0, 63, 0, 64), Area(table, 0, 63, 0, 64));
  // AC: the table's keys again, its graph beside it.
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_EQ(Area(CalcScreenPicture(), 0, 55, 0, 64), Area(graph, 0, 55, 0, 64));
  EXPECT_EQ(Value(), "0");
  // Right twice: past the terms to their sums; down to n = 2.
  ASSERT_TRUE(CalcPress("RIGHT RIGHT DOWN DOWN"));
  const char *const kSums[4] = {"0", "1", "", "4.25"};
  for (int r = 1; r <= 4; ++r) {
    if (r != 3) {
      EXPECT_EQ(Cell(r, 1), kSums[r - 1]) << r;
    }
  }
  EXPECT_EQ(Value(), "2.5");
  // The sums joined (G-CON's sub-page, F6): another graph beside the same
  // table view.
  ASSERT_TRUE(CalcPress("F5 F6"));
  const std::string sums = CalcScreenPicture();
  EXPECT_NE(Area(sums, 0, 55, 0, 64), Area(graph, 0, 55, 0, 64));
  EXPECT_EQ(Cell(4, 1), "4.25");
  // The cursor keys scroll the graph; the table keeps its place.
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_NE(Area(CalcScreenPicture(), 0, 55, 0, 64), Area(sums, 0, 55, 0, 64));
  EXPECT_EQ(Area(CalcScreenPicture(), 8, 47, 64, 128), Area(sums, 8, 47, 64, 128));
  ASSERT_TRUE(CalcPress("AC EXIT"));
  EXPECT_EQ(CalcRow(1), "Recursion") << CalcScreenText();
}

// WEB on the split screen: the web on the left half beside the table,
// walked with EXE; AC goes back to the table with the web beside it.
TEST_F(RecurSplit, WebBesideTheTable) {
  ASSERT_TRUE(CalcPress("F4"));
  const std::string web = CalcScreenPicture();
  EXPECT_EQ(Cell(4, 1), "1.75");
  struct Step {
    const char *x, *y;
  } steps[] = {{"X=0", "Y=0"}, {"X=0", "Y=1"}, {"X=1", "Y=1"}, {"X=1", "Y=1.5"}, {"X=1.5", "Y=1.5"}};
  for (const Step &st : steps) {
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_EQ(gapp::MiniCell(1, 8), st.x);
    EXPECT_EQ(gapp::MiniCell(17, 8), st.y);
  }
  EXPECT_TRUE(MatchesGolden(GoldenBeside(__FILE__, "recur_split_web.txt"), CalcScreenPicture()));
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_EQ(Value(), "0");
  EXPECT_NE(Area(CalcScreenPicture(), 0, 55, 0, 64), Area(web, 0, 55, 0, 64));  // the steps stay
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Recursion") << CalcScreenText();
}

// MENU from the graph beside the table and another application: nothing of
// the recursion graph is painted over it.
TEST_F(RecurSplit, MenuFromTheGraphLeavesItBehind) {
  ASSERT_TRUE(CalcPress("F5 F1 MENU"));
  ASSERT_TRUE(CalcMainMenuShown());
  ASSERT_TRUE(CalcPress("8"));
  EXPECT_EQ(CalcRow(1), "Select Equation") << CalcScreenText();
  const std::string list = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("DOWN UP"));
  EXPECT_EQ(CalcScreenPicture(), list);
}

}  // namespace

namespace {

// The View Window from the formula list gives the list its own key row
// back.
TEST_F(RecurSystem, ListKeepsItsKeyRowAfterTheViewWindow) {
  ASSERT_TRUE(CalcPress("F3 F2"));
  ASSERT_TRUE(CalcPress("2 F4 F2 + 1 EXE EXIT"));
  const size_t keyRow = 129 * 56;  // 129 characters a line, 56 lines above
  const std::string before = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT F3 EXIT"));
  EXPECT_EQ(CalcScreenPicture().substr(keyRow), before.substr(keyRow)) << CalcScreenPicture();
  EXPECT_EQ(FormulaLine(2), "an+1=2an+1") << CalcScreenText();
}

}  // namespace

namespace {

// A value of the recursion table (row and column from 1) as plain text.
std::string TableValue(u32 row, u32 col) {
  Value v;
  if (ItemMatGet(kItemMatRecurTable, row, col, &v) != 0) return "none";
  return numtest::Show(v.re);
}

// RANGE's F1 and F2 choose where the initial terms start: a1 (and a2) in
// place of a0 (and a1), and the table then runs from n = 1 on those terms.
TEST_F(RecurSystem, InitialTermsFromIndexOneChosenInTheTableSetting) {
  struct Case {
    const char *type;     // the TYPE pop-up's key
    const char *formula;  // typed on line a
    const char *prompts;  // the initial-term prompts after F2
    const char *values;   // Start, End and the initial terms, then EXE
    u8 recurType;         // SET UP's recursion type after F2
    u32 rows;
    std::vector<u64> terms;  // from n = 1
  };
  std::vector<u64> odd, fib;
  for (u64 t = 1; odd.size() < 10; t = 2 * t + 1) odd.push_back(t);
  for (u64 a = 1, b = 1; fib.size() < 20; b = a + b, a = b - a) fib.push_back(a);
  const Case cases[] = {
      {"F2", "2 F4 F2 + 1 EXE", " a1   :", "1 EXE 1 0 EXE 1 EXE EXE", 2, 10, odd},
      {"F3", "F4 F3 + F2 EXE", " a1   : a2   :", "1 EXE 2 0 EXE 1 EXE 1 EXE EXE", 4, 20, fib},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(CalcPress(std::string("F3 ") + c.type));
    ASSERT_TRUE(CalcPress(c.formula));
    ASSERT_TRUE(CalcPress("EXIT F5"));
    EXPECT_EQ(CalcRow(1), std::string("Table Setting ") + (c.recurType == 2 ? "n+1" : "n+2")) << CalcScreenText();
    EXPECT_TRUE(CalcKeyRowShows({311, 312, 0, 0, 0, 0}));  // a0, a1
    EXPECT_EQ(CalcRow(4).substr(0, 7), " a0   :") << CalcScreenText();
    ASSERT_TRUE(CalcPress("F2"));
    EXPECT_EQ(SetupGetItem(kSetupRecurType), c.recurType);
    EXPECT_EQ(CalcRow(4).substr(0, 7), std::string(c.prompts).substr(0, 7)) << CalcScreenText();
    if (std::string(c.prompts).size() > 7) {
      EXPECT_EQ(CalcRow(5).substr(0, 7), std::string(c.prompts).substr(7)) << CalcScreenText();
    }
    ASSERT_TRUE(CalcPress(c.values));
    EXPECT_EQ(CalcRow(1), "Recursion") << CalcScreenText();
    ASSERT_TRUE(CalcPress("F6"));
    u32 rows = 0, cols = 0;
    ASSERT_EQ(ItemMatDims(kItemMatRecurTable, &rows, &cols), 0u);
    ASSERT_EQ(rows, c.rows);
    ASSERT_EQ(cols, 3u);
    u64 sum = 0;
    for (u32 r = 1; r <= rows; ++r) {
      sum += c.terms[r - 1];
      EXPECT_EQ(TableValue(r, 1), std::to_string(r)) << r;
      EXPECT_EQ(TableValue(r, 2), std::to_string(c.terms[r - 1])) << r;
      EXPECT_EQ(TableValue(r, 3), std::to_string(sum)) << r;
    }
    // The first row on the screen: n = 1 with the first term.
    EXPECT_EQ(CalcRow(2), "  1     1     1") << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    // F1 goes back to the terms from index 0.
    ASSERT_TRUE(CalcPress("F5 F1"));
    EXPECT_EQ(SetupGetItem(kSetupRecurType), c.recurType - 1);
    EXPECT_EQ(CalcRow(4).substr(0, 7), " a0   :") << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    ASSERT_TRUE(CalcPress("UP F2 F1"));  // the formula deleted for the next case
    ASSERT_EQ(FormulaLine(2), std::string(c.recurType == 2 ? "an+1:" : "an+2:")) << CalcScreenText();
  }
}

// The general term has no initial terms: RANGE's keys are blank and change
// nothing.
TEST_F(RecurSystem, GeneralTermHasNoInitialIndexKeys) {
  ASSERT_TRUE(CalcPress("F3 F1 F5"));
  EXPECT_TRUE(CalcKeyRowShows({0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(CalcPress("F1 F2"));
  EXPECT_EQ(SetupGetItem(kSetupRecurType), 0);
  EXPECT_EQ(CalcRow(4), "") << CalcScreenText();
}

// EXE on a typed formula stores it and gives the list its own keys back:
// TABL works at once.
TEST_F(RecurSystem, StoredFormulaGivesTheListItsKeysBack) {
  ASSERT_TRUE(CalcPress("2 F4"));
  ASSERT_TRUE(CalcPress("F1 + 1"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(FormulaLine(2), "an=2n+1") << CalcScreenText();
  // SEL+S, DEL, TYPE, n.an..., RANG, TABL.
  EXPECT_TRUE(CalcKeyRowShows({292, 56, 57, 310, 134, 135}));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcRow(1), "n  an    \u03A3an") << CalcScreenText();
  EXPECT_EQ(CalcRow(2), "  0     1     1") << CalcScreenText();
}

// The second-order terms: n, an, an+1, bn, bn+1, then cn and cn+1 on the
// page ">" turns to.
TEST_F(RecurSystem, SecondOrderTermsOnTwoPages) {
  ASSERT_TRUE(CalcPress("F3 F3 F4"));
  EXPECT_TRUE(CalcKeyRowShows({294, 314, 315, 316, 317, 6}));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcKeyRowShows({112, 113, 0, 0, 0, 6}));
  ASSERT_TRUE(CalcPress("F2 + F1"));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcKeyRowShows({294, 314, 315, 316, 317, 6}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(FormulaLine(2), "an+2=cn+1+cn") << CalcScreenText();
  EXPECT_TRUE(CalcKeyRowShows({292, 56, 57, 310, 134, 135}));
}

// The dots of a line style's mark in columns 17-20 of a text row (not the
// cursor line).
testing::AssertionResult StyleMarkShows(int row, u8 style) {
  const u8 *g = GraphStyleGlyph(style);
  for (int y = 0; y < 8; ++y) {
    const u32 bits = (u32{g[2 * y]} << 8) | g[2 * y + 1];
    for (int x = 0; x < 12; ++x) {
      if (CalcDot(102 + x, 8 * (row - 1) + y) != ((bits & (0x8000u >> x)) != 0))
        return testing::AssertionFailure() << "style " << int{style} << " at " << x << "," << y << "\n"
                                           << CalcScreenPicture();
    }
  }
  return testing::AssertionSuccess();
}

// SEL+S: SEL and the four line styles for the formula under the cursor; the
// list shows each formula's style, and the terms' graph is drawn in it.
TEST_F(RecurSystem, LineStylesFromTheSelPage) {
  ASSERT_TRUE(CalcPress("F3 F2"));
  ASSERT_TRUE(CalcPress("F4 F2 / 2 + 1 EXE EXIT"));
  ASSERT_TRUE(CalcPress("F5 DOWN 9 EXE EXE"));  // n = 0..9
  EXPECT_EQ(FormulaLine(2), "an+1=an\u00F72+1") << CalcScreenText();
  EXPECT_TRUE(StyleMarkShows(2, 2));  // the cursor is on line b
  EXPECT_EQ(RecurReadFormulaKind(1), 2);
  // The terms joined in the normal style (G-CON's sub-page, the sums shown).
  ASSERT_TRUE(CalcPress("F6 F5 F1"));
  const std::string normal = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("AC EXIT EXIT"));
  ASSERT_EQ(CalcRow(1), "Recursion") << CalcScreenText();
  ASSERT_TRUE(CalcPress("UP F1"));
  EXPECT_TRUE(CalcKeyRowShows({55, 977, 978, 979, 982, 0}));
  struct Case {
    const char *key;
    u8 style;
  } const cases[] = {{"F3", 3}, {"F4", 5}, {"F5", 8}, {"F2", 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(CalcPress(c.key));
    EXPECT_EQ(RecurReadFormulaKind(1), c.style);
    ASSERT_TRUE(CalcPress("EXIT DOWN"));
    EXPECT_TRUE(StyleMarkShows(2, c.style));
    // The graph in that style: thick sets more dots than normal, broken and
    // dotted fewer, all of them on the normal line's dots or beside them.
    ASSERT_TRUE(CalcPress("F6 F5 F1"));
    const std::string drawn = CalcScreenPicture();
    const auto dots = [](const std::string &p) { return std::count(p.begin(), p.begin() + 56 * 129, '#'); };
    if (c.style == 2) {
      EXPECT_EQ(drawn, normal);
    } else if (c.style == 3) {
      EXPECT_GT(dots(drawn), dots(normal));
    } else {
      EXPECT_LT(dots(drawn), dots(normal));
    }
    ASSERT_TRUE(CalcPress("AC EXIT EXIT UP F1"));
  }
  // SEL on the same page: the formula off, its equals sign plain.
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(RecurFormulaSelected(1), 0u);
  ASSERT_TRUE(CalcPress("EXIT F6"));
  EXPECT_TRUE(CalcScreenHas("ERROR")) << CalcScreenText();
}

}  // namespace

namespace {

// From the main menu, keys only: RECUR, TYPE an+1, an+1 = 2an + 1 (from
// a0 = 0), TABL.
class RecurTableKeys : public RecurOpen {
 protected:
  void SetUp() override {
    RecurOpen::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(CalcPress("F3 F2"));
    ASSERT_TRUE(CalcPress("2 F4 F2 + 1 EXE"));
  }
  static bool OnFormulas() { return CalcRow(1) == "Recursion"; }
  static u32 TableRows() {
    u32 rows = 0, cols = 0;
    return ItemMatDims(kItemMatRecurTable, &rows, &cols) == 0 ? rows : 0;
  }
};

// The table's row: FORM, DEL, WEB, G-CON, G-PLT. With the sums shown G-CON
// and G-PLT open a sub-page each, the terms' graph on F1 and the sums' on
// F6; every graph the row offers is drawn (its code kept as the last graph
// drawn: 6 terms joined, 9 sums joined, 5 terms as points, 8 sums as
// points, 10 the web), on the split screen and on the whole screen. FORM
// goes back to the formulas; DEL asks and deletes the table.
TEST_F(RecurTableKeys, RowOffersEveryGraphFormAndDelete) {
  const std::array<int, 6> kTableRow = {136, 56, 0, 318, 138, 139};
  const std::array<int, 6> kLinesPage = {748, 0, 0, 0, 0, 749};
  const std::array<int, 6> kPointsPage = {750, 0, 0, 0, 0, 751};
  struct Graph {
    const char *keys;
    const std::array<int, 6> *page;  // the sub-page after the first key, or none
    u8 drawn;
  };
  const Graph graphs[] = {
      {"F5 F1", &kLinesPage, 6}, {"F5 F6", &kLinesPage, 9}, {"F6 F1", &kPointsPage, 5},
      {"F6 F6", &kPointsPage, 8}, {"F4", nullptr, 10},
  };
  for (const char *screen : {"split", "whole"}) {
    SCOPED_TRACE(screen);
    if (std::string(screen) == "whole") {
      ASSERT_TRUE(CalcSetupChoose("Dual Screen", "F2"));
    }
    ASSERT_TRUE(CalcPress("F6"));
    ASSERT_FALSE(OnFormulas()) << CalcScreenText();
    EXPECT_TRUE(CalcKeyRowShows(kTableRow));
    for (const Graph &g : graphs) {
      SCOPED_TRACE(g.keys);
      const std::string keys = g.keys;
      ASSERT_TRUE(CalcPress(keys.substr(0, 2)));
      if (g.page != nullptr) {
        EXPECT_TRUE(CalcKeyRowShows(*g.page));
        // The sub-page's empty keys do nothing.
        EXPECT_TRUE(CalcKeysLeaveScreen(CalcScreenPicture(), {"F2", "F3", "F4", "F5"}));
        ASSERT_TRUE(CalcPress(keys.substr(3)));
      }
      EXPECT_EQ(GmemReadGraphMode(), g.drawn) << CalcScreenPicture();
      // AC: the table again, with its own row.
      ASSERT_TRUE(CalcPress("AC"));
      EXPECT_TRUE(CalcKeyRowShows(kTableRow));
    }
    // A sub-page is left with EXIT; the row's empty F3 and the SHIFT keys
    // that hold no graph tool do nothing.
    ASSERT_TRUE(CalcPress("F5 EXIT"));
    EXPECT_TRUE(CalcKeyRowShows(kTableRow));
    EXPECT_TRUE(CalcKeysLeaveScreen(CalcScreenPicture(), {"F3", "SHIFT F1", "SHIFT F5"}));
    // SHIFT F3: the View Window over the table.
    ASSERT_TRUE(CalcPress("SHIFT F3"));
    EXPECT_EQ(CalcRow(1), "View Window") << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_TRUE(CalcKeyRowShows(kTableRow));
    // FORM: the formulas.
    ASSERT_TRUE(CalcPress("F1"));
    EXPECT_TRUE(OnFormulas()) << CalcScreenText();
    EXPECT_EQ(TableRows(), 6u);
    // DEL, answered No: the table stays; Yes: deleted, back to the formulas.
    ASSERT_TRUE(CalcPress("F6 F2"));
    EXPECT_TRUE(CalcScreenHas("Delete")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("F6"));
    EXPECT_TRUE(CalcKeyRowShows(kTableRow));
    EXPECT_EQ(TableRows(), 6u);
    ASSERT_TRUE(CalcPress("F2 F1"));
    EXPECT_TRUE(OnFormulas()) << CalcScreenText();
    EXPECT_EQ(TableRows(), 0u);
    // TABL makes it anew.
    ASSERT_TRUE(CalcPress("F6"));
    EXPECT_EQ(TableRows(), 6u);
    ASSERT_TRUE(CalcPress("EXIT"));
    ASSERT_TRUE(OnFormulas()) << CalcScreenText();
  }
}

// With the sums not shown, G-CON and G-PLT draw the terms at once.
TEST_F(RecurTableKeys, WithoutSumsGraphKeysDrawAtOnce) {
  ASSERT_TRUE(CalcSetupChoose("\u03A3 Display", "F2"));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CalcKeyRowShows({136, 56, 0, 318, 138, 139}));
  ASSERT_TRUE(CalcPress("F5"));
  EXPECT_EQ(GmemReadGraphMode(), 6) << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("AC F6"));
  EXPECT_EQ(GmemReadGraphMode(), 5) << CalcScreenPicture();
}

// The trace of a recursion graph reads the index and the term under their
// names: n = 3 with a3 = 7, b3 = 6 (bn+1 = bn + 2), and with the sum sign
// for the sums' graphs (0 + 1 + 3 + 7 = 11, 0 + 2 + 4 + 6 = 12); joined or
// as points, on either screen.
TEST_F(RecurTableKeys, TraceReadsTheIndexAndTheTerm) {
  ASSERT_TRUE(CalcPress("F4 F3 + 2 EXE"));
  struct Case {
    const char *graph;  // from the table
    const char *a, *b;
  };
  const Case cases[] = {
      {"F5 F1", "a\u2099=7", "b\u2099=6"},
      {"F6 F1", "a\u2099=7", "b\u2099=6"},
      {"F5 F6", "\u03A3a\u2099=11", "\u03A3b\u2099=12"},
      {"F6 F6", "\u03A3a\u2099=11", "\u03A3b\u2099=12"},
  };
  for (const char *screen : {"split", "whole"}) {
    SCOPED_TRACE(screen);
    if (std::string(screen) == "whole") {
      ASSERT_TRUE(CalcSetupChoose("Dual Screen", "F2"));
    }
    ASSERT_TRUE(CalcPress("F6"));
    for (const Case &c : cases) {
      SCOPED_TRACE(c.graph);
      ASSERT_TRUE(CalcPress(c.graph));
      ASSERT_TRUE(CalcPress("SHIFT F1 RIGHT RIGHT RIGHT"));
      EXPECT_EQ(gapp::MiniCellWide(1, 8), "\u2099=3") << CalcScreenPicture();
      EXPECT_EQ(gapp::MiniCellWide(17, 8), c.a);
      ASSERT_TRUE(CalcPress("DOWN"));
      EXPECT_EQ(gapp::MiniCellWide(1, 8), "\u2099=3") << CalcScreenPicture();
      EXPECT_EQ(gapp::MiniCellWide(17, 8), c.b);
      // AC leaves the trace and the graph: the table.
      ASSERT_TRUE(CalcPress("AC"));
      ASSERT_TRUE(CalcKeyRowShows({136, 56, 0, 318, 138, 139})) << CalcScreenText();
    }
    ASSERT_TRUE(CalcPress("EXIT"));
    ASSERT_TRUE(OnFormulas()) << CalcScreenText();
  }
}

}  // namespace
