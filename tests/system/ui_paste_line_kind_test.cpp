// A paste from the PC is read for the line it lands in: as prose only on
// an e-ACT text line. A visit to a text line, left by any way, leaves
// nothing behind: RUN-MAT, a program and a sheet cell read the pasted text
// as a calculation afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/host.h"
#include "number/numtext.h"
#include "number/value.h"
#include "tests/memory/clip_test_util.h"
#include "tests/support/harness.h"
#include "tests/system/apps_prog_fixture.h"
#include "tests/system/apps_sheet_fixture.h"
#include "ui/keycodes.h"
#include "ui/sysvar.h"

namespace {

using UiPasteLineKind = CalcSystemTest;

// The window's paste of `text` from the PC clipboard.
testing::AssertionResult PastePc(const std::string &text) {
  HostClipboardPut(text.c_str());
  if (!CalcPost(-1, -1, kKeyPaste)) return testing::AssertionFailure() << "paste refused";
  return CalcWaitIdle();
}

std::string Screen() { return "\n" + CalcScreenText(); }

// The value of Ans as the result line writes it.
std::string AnsText() {
  Value ans;
  SysReadVariable(kTokAns, &ans);
  char text[kNumTextSize];
  NumToText(&ans, text);
  std::string s(text);
  return s.substr(s.find_first_not_of(' '));
}

// What a run shows: the error box's message (the box then closed) or the
// value of Ans.
std::string Outcome() {
  for (int r = 1; r <= 8; ++r) {
    const std::string row = CalcRow(r);
    if (row.find("ERROR") != std::string::npos) {
      const std::string shown = row.substr(row.find_first_not_of(' '));
      if (!CalcPress("EXIT")) return "<no idle>";
      return shown;
    }
  }
  return AnsText();
}

// From the main menu, an e-ACT file, new under `name`, its cursor on the
// empty text line under the title.
testing::AssertionResult NewEactFile(const std::string &name) {
  if (auto r = CalcPress("3 F2"); !r) return r;
  for (char c : name)
    if (auto r = CalcPostCodes({static_cast<u16>(c)}); !r) return r;
  if (auto r = CalcPress("EXE"); !r) return r;
  if (CalcTitle() != "@EACT") return testing::AssertionFailure() << "in " << CalcTitle() << Screen();
  return testing::AssertionSuccess();
}

// The ways out of a text line, each ending at the main menu.
struct Exit {
  const char *what;
  testing::AssertionResult (*leave)();
};

testing::AssertionResult ByMenu() { return CalcPress("MENU"); }

// Text typed on the line, EXIT, the question to save answered No: the
// file list; then MENU.
testing::AssertionResult ByExitAfterTyping() {
  if (auto r = CalcPostCodes({'H', 'i'}); !r) return r;
  if (auto r = CalcPress("EXIT"); !r) return r;
  if (CalcScreenHas("Save this file?")) {
    if (auto r = CalcPress("F6"); !r) return r;
  }
  if (!CalcScreenHas("e-Act List")) return testing::AssertionFailure() << "not at the list" << Screen();
  return CalcPress("MENU");
}

// The text "CLIP" holds up to its first zero: what the last paste from the
// PC was read as.
std::string ClipText() {
  const std::vector<u8> item = ClipTestItem("CLIP");
  std::string t;
  for (u8 b : item) {
    if (b == 0) break;
    t += static_cast<char>(b);
  }
  return t;
}

// A Graph Editor strip put below the text line, opened, SHIFT → back to the
// editor and, from the text line, SHIFT → into the strip again, which
// reads a paste as a calculation (its function line); MENU from there.
testing::AssertionResult ByStrip() {
  if (auto r = CalcPress("EXE F2 DOWN DOWN EXE EXE"); !r) return r;
  if (CalcTitle() != "@GRAPH") return testing::AssertionFailure() << "no strip: " << CalcTitle() << Screen();
  if (auto r = CalcPress("SHIFT ->"); !r) return r;
  if (CalcTitle() != "@EACT") return testing::AssertionFailure() << "not back: " << CalcTitle() << Screen();
  if (auto r = CalcPress("UP"); !r) return r;
  if (auto r = CalcPress("SHIFT ->"); !r) return r;
  if (CalcTitle() != "@GRAPH") return testing::AssertionFailure() << "no strip again: " << CalcTitle() << Screen();
  if (auto r = PastePc("2E+1"); !r) return r;
  if (ClipText() != "2\x0F\x89" "1") return testing::AssertionFailure() << "the strip's paste read as prose";
  return CalcPress("AC MENU");
}

// EXIT to the list, another file opened (CALC, a calculation line), MENU.
testing::AssertionResult ByOpeningAnotherFile() {
  if (auto r = CalcPress("EXIT"); !r) return r;
  if (CalcScreenHas("Save this file?")) {
    if (auto r = CalcPress("F6"); !r) return r;
  }
  if (!CalcScreenHas("e-Act List")) return testing::AssertionFailure() << "not at the list" << Screen();
  if (auto r = CalcPress("UP UP UP UP UP UP UP UP UP UP UP UP UP UP"); !r) return r;
  if (auto r = CalcPress("EXE"); !r) return r;
  if (!CalcScreenHas("1+2")) return testing::AssertionFailure() << "CALC not open" << Screen();
  return CalcPress("MENU");
}

const Exit kExits[] = {
    {"MENU", ByMenu},
    {"EXIT after typing", ByExitAfterTyping},
    {"SHIFT -> into a strip and back", ByStrip},
    {"opening another file", ByOpeningAnotherFile},
};

// The places a paste then lands in, from the main menu: what each pasted
// calculation gives there.
struct Place {
  const char *what;
  testing::AssertionResult (*paste)(int visit, std::string *exponent, std::string *relation);
};

// RUN-MAT: each text pasted on the line and run.
testing::AssertionResult InRunMat(int, std::string *exponent, std::string *relation) {
  if (auto r = CalcPress("1"); !r) return r;
  if (CalcTitle() != "@RUNMAT") return testing::AssertionFailure() << "in " << CalcTitle();
  for (auto [text, got] : {std::pair{"2E+1", exponent}, std::pair{"If A!=B:Then 7:Else 8:IfEnd", relation}}) {
    if (auto r = CalcPress("AC"); !r) return r;
    if (auto r = PastePc(text); !r) return r;
    if (auto r = CalcPress("EXE"); !r) return r;
    *got = Outcome();
  }
  return CalcPress("AC MENU");
}

// PROG: a new program for each text, pasted into the editor, run.
testing::AssertionResult InProgram(int visit, std::string *exponent, std::string *relation) {
  int n = 0;
  for (auto [text, got] : {std::pair{"2E+1", exponent}, std::pair{"If A!=B:Then 7:Else 8:IfEnd", relation}}) {
    const std::string name = std::string("P") + static_cast<char>('A' + visit) + static_cast<char>('A' + n++);
    if (auto r = NewProgramByKeys(name, false); !r) return r;
    if (auto r = PastePc(text); !r) return r;
    if (auto r = CalcPress("EXIT EXIT F1"); !r) return r;
    *got = Outcome();
    if (auto r = CalcPress("EXIT MENU"); !r) return r;
  }
  return testing::AssertionSuccess();
}

// The formulas of the sheet's first cells (columns and rows from 1), and
// the value of the cell whose formula differs from `before` ("ERROR" for an
// error value, "<none>" when no formula changed).
std::vector<std::string> Formulas() {
  std::vector<std::string> f;
  for (i32 col = 1; col <= 5; ++col) {
    for (i32 row = 1; row <= 40; ++row) {
      char *text = nullptr;
      f.push_back(SheetReadFormula(nullptr, col, row, &text) ? std::string(text) : std::string());
    }
  }
  return f;
}
std::string ValueOfChangedCell(const std::vector<std::string> &before) {
  const std::vector<std::string> after = Formulas();
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    Value v;
    if (!SheetReadValue(nullptr, static_cast<i32>(i / 40 + 1), static_cast<i32>(i % 40 + 1), &v)) return "<no value>";
    if (ValErrorCode(&v)) return "ERROR";
    char out[kNumTextSize];
    NumToText(&v, out);
    const std::string t(out);
    return t.substr(t.find_first_not_of(' '));
  }
  return "<none>";
}

// S-SHEET: "=" typed on a cell, the formula pasted after it, EXE; the
// relation stands in a sum (a cell holds no If): (1!=2)+7 is 8.
testing::AssertionResult InSheetCell(int, std::string *exponent, std::string *relation) {
  for (auto [text, got] : {std::pair{"2E+1", exponent}, std::pair{"(1!=2)+7", relation}}) {
    if (auto r = CalcPress("F"); !r) return r;
    if (CalcTitle() != "@SSHEET") return testing::AssertionFailure() << "in " << CalcTitle();
    // A formula of its own on the cell first (the cell input stores and
    // steps down; UP goes back to it), so that the paste changes it.
    if (auto r = CalcPostCodes({'=', '0'}); !r) return r;
    if (auto r = CalcPress("EXE UP"); !r) return r;
    const std::vector<std::string> before = Formulas();
    if (auto r = CalcPostCodes({'='}); !r) return r;
    if (auto r = PastePc(text); !r) return r;
    if (auto r = CalcPress("EXE"); !r) return r;
    *got = CalcScreenHas("ERROR") ? "ERROR box" : ValueOfChangedCell(before);
    // The box closed, the cell input left as it stands, nothing stored.
    if (*got == "ERROR box") {
      if (auto r = CalcPress("EXIT AC EXIT"); !r) return r;
    }
    if (auto r = CalcPress("MENU"); !r) return r;
  }
  return testing::AssertionSuccess();
}

const Place kPlaces[] = {
    {"RUN-MAT", InRunMat},
    {"a program", InProgram},
    {"a sheet cell", InSheetCell},
};

// Each way out of a text line, then each place: 2E+1 is 20 and the
// relation != the not-equal sign, as with no visit at all.
TEST_F(UiPasteLineKind, AVisitToATextLineLeavesNoProseBehind) {
  ASSERT_TRUE(CalcBootToMenu());
  // The file CALC, whose first line is a calculation line.
  ASSERT_TRUE(NewEactFile("CALC"));
  ASSERT_TRUE(CalcPress("F3 1 + 2 EXE F1 F1 EXIT"));
  ASSERT_TRUE(CalcScreenHas("e-Act List")) << Screen();
  ASSERT_TRUE(CalcPress("MENU"));
  int visit = 0;
  for (const Exit &e : kExits) {
    for (const Place &p : kPlaces) {
      ASSERT_TRUE(NewEactFile(std::string("T") + static_cast<char>('A' + visit)));
      ASSERT_TRUE(e.leave()) << e.what;
      ASSERT_TRUE(CalcMainMenuShown()) << e.what << Screen();
      std::string exponent, relation;
      ASSERT_TRUE(p.paste(visit, &exponent, &relation)) << e.what << ", " << p.what << Screen();
      EXPECT_EQ(exponent, "20") << "after " << e.what << ", " << p.what;
      EXPECT_EQ(relation, "8") << "after " << e.what << ", " << p.what;
      ASSERT_TRUE(CalcMainMenuShown()) << e.what << ", " << p.what << Screen();
      ++visit;
    }
  }
}

}  // namespace
