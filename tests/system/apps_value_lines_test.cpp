// A variable chosen from VARS in each application's value line, by keys
// from the main menu: V-WIN X min typed as one token, "+2" after it and
// EXE enter Xmin+2 (the initial window's Xmin -6.3, so -4.3); EXIT after
// the token closes the open menu row and keeps the line, which EXE then
// enters (-6.3). Where a screen keeps VARS shut, or ends the line on EXIT,
// the row says so and what the screen does instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/sheet/sheet_store.h"
#include "kernel/calc_ram.h"
#include "number/numtext.h"
#include "number/value.h"
#include "tests/support/harness.h"
#include "tests/support/list_values.h"

namespace {

std::string Trim(std::string s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  s = s.substr(first);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
// Row r from its first character after `sep`, trimmed.
std::string After(int r, char sep) {
  const std::string row = CalcRow(r);
  const size_t at = row.find(sep);
  return at == std::string::npos ? "<" + row + ">" : Trim(row.substr(at + 1));
}

// What each screen holds once the line was entered.
std::string RunResult() { return Trim(CalcRow(2)); }
std::string StatList1() {
  std::string out;
  for (const std::string &v : CalcListValues(1)) out += (out.empty() ? "" : ",") + v;
  return out;
}
// The value line shows the cell under the cursor: the first one, to the
// left of where EXE moved it.
std::string EquaFirstCell() {
  if (!CalcPress("LEFT")) return "<keys>";
  return Trim(CalcRow(7));
}
std::string ValueOnRow3() { return After(3, ':'); }
std::string FinanceN() { return After(2, '='); }
std::string StartOnRow4() { return After(4, ':'); }
std::string StartOnRow2() { return After(2, ':'); }
std::string SheetA1() {
  Value v;
  if (!SheetReadValue(nullptr, 1, 1, &v)) return "";
  if (ValErrorCode(&v)) return "ERROR";
  char out[kNumTextSize];
  NumToText(&v, out);
  return Trim(out);
}
// RECUR's formula aₙ = the line, as its row shows it.
std::string RecurFormula() {
  std::string row = CalcRow(2);
  const size_t mark = row.find('[');
  return Trim(mark == std::string::npos ? row : row.substr(0, mark));
}

struct Screen {
  const char *name;
  const char *open;          // from the main menu to the value line
  const char *token;         // the keys that type Xmin there
  std::string (*held)();     // what the screen holds after the line
  const char *plus2;         // held after token "+ 2 EXE"
  const char *exitKeys;      // after token "EXIT"
  const char *exited;        // held then; none where VARS opened no row
};
// The calculator's minus sign as the lists and the sheet give it.
#define MINUS "\x87"

const Screen kScreens[] = {
    {"RUN-MAT", "EXE", "VARS F1 F1 F1", RunResult, "\u22124.3", "EXE", "\u22126.3"},
    {"STAT list cell", "RIGHT EXE", "VARS F1 F1 F1", StatList1, MINUS "4.3", "EXE", MINUS "6.3"},
    // A typed character closes the open menu row (the line's row is blank)
    // and EXIT ends the line with the cell as it was.
    {"EQUA simultaneous", "DOWN DOWN EXE F1 F1", "VARS F1 F1 F1", EquaFirstCell, "\u22124.3", "", "0"},
    {"EQUA polynomial", "DOWN DOWN EXE F2 F1", "VARS F1 F1 F1", EquaFirstCell, "\u22124.3", "", "0"},
    // The value screens below keep VARS shut: it opens no row and types
    // nothing, the line takes "+2" alone (and the screen's own F-keys stay).
    {"FINANCE compound interest", "B F2", "VARS", FinanceN, "2", "", nullptr},
    {"TABLE range", "6 F5", "VARS", StartOnRow4, "2", "", nullptr},
    {"V-Window", "EXE SHIFT F3 DOWN", "VARS", ValueOnRow3, "2", "", nullptr},
    {"RECUR range", "7 F5", "VARS", StartOnRow2, "2", "", nullptr},
    {"S-SHEET cell", "F", "VARS F1 F1 F1", SheetA1, MINUS "4.3", "EXE", MINUS "6.3"},
    {"RECUR formula", "7", "VARS F1 F1 F1", RecurFormula, "an=Xmin+2", "EXE", "an=Xmin"},
};

void ExpectScreen(const Screen &s, bool plus2) {
  SCOPED_TRACE(std::string(s.name) + (plus2 ? ": + 2 EXE" : ": EXIT"));
  HostFreeCalcRam();
  CalcStart();
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress(s.open));
  ASSERT_TRUE(CalcPress(s.token));
  if (plus2) {
    ASSERT_TRUE(CalcPress("+ 2 EXE"));
  } else {
    ASSERT_TRUE(CalcPress("EXIT"));
    if (*s.exitKeys) {
      ASSERT_TRUE(CalcPress(s.exitKeys));
    }
  }
  EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
  EXPECT_EQ(s.held(), plus2 ? s.plus2 : s.exited) << CalcScreenText();
  CalcStop();
}

TEST(ValueLines, VariableFromVarsTypedAndEnteredAsOnTheRunScreen) {
  for (const Screen &s : kScreens) {
    ExpectScreen(s, true);
    if (s.exited != nullptr) ExpectScreen(s, false);
  }
}

// A refused line in each editor that evaluates its line as a formula: the
// Syntax ERROR box, then, after EXIT, the line stays with the cursor on the
// refused token. For "1+×2" one step right and DEL (insert mode) take
// exactly that token, and EXE enters 1+2. The sheet refuses two lines before
// they reach the evaluator: "=1+Xmin+2" (a cell cannot keep Xmin), where
// taking Xmin leaves =1++2, and "=" alone, where 7 typed before the '=' and
// the '=' taken leave 7.
struct RefusedLine {
  const char *name;
  const char *open;       // from the main menu to the line
  std::string (*held)();  // what the screen holds after the mended line
  const char *fixed;
  const char *typed = "1 + * 2";    // the refused line
  const char *mend = "RIGHT DEL";  // after EXIT, the keys that mend it
};
// The matrix element editor: the element the cursor left, shown on row 7.
std::string MatFirstElement() {
  if (!CalcPress("LEFT")) return "<keys>";
  return Trim(CalcRow(7));
}

const RefusedLine kRefusedLines[] = {
    {"Matrix element", "EXE F1 EXE 2 EXE 2 EXE EXE", MatFirstElement, "3"},
    {"STAT list cell", "RIGHT EXE", StatList1, "3"},
    {"EQUA simultaneous", "DOWN DOWN EXE F1 F1", EquaFirstCell, "3"},
    {"S-SHEET cell", "F", SheetA1, "3"},
    {"S-SHEET cell, Xmin in a formula", "F", SheetA1, "3", "SHIFT . 1 + VARS F1 F1 F1 + 2"},
    {"S-SHEET cell, = alone", "F", SheetA1, "7", "SHIFT .", "7 RIGHT DEL"},
};

TEST(ValueLines, ARefusedLineKeepsTheCursorOnTheRefusedToken) {
  for (const RefusedLine &l : kRefusedLines) {
    SCOPED_TRACE(l.name);
    HostFreeCalcRam();
    CalcStart();
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress(l.open));
    ASSERT_TRUE(CalcPress(std::string(l.typed) + " EXE"));
    EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << CalcScreenText();
    ASSERT_TRUE(CalcPress(std::string("EXIT ") + l.mend + " EXE"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
    EXPECT_EQ(l.held(), l.fixed) << CalcScreenText();
    CalcStop();
  }
}

}  // namespace
