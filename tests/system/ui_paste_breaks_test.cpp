// A paste from the PC as the user means it: a one-line editor takes no line
// break from a paste, wherever the break stands (before the text, inside
// it, after it, after a text cut to fit); in a calculation Not and not
// before a zero-width space are the logical and the Base-N Not, as any
// name before one is its token.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/sheet/sheet_store.h"
#include "number/numtext.h"
#include "number/value.h"
#include "tests/support/harness.h"
#include "tests/system/key_fixture.h"
#include "ui/keycodes.h"
#include "ui/sysvar.h"

namespace {

class UiPasteBreaks : public CalcFreshBoot<testing::Test> {};

std::string Screen() { return "\n" + CalcScreenText(); }

std::string Trimmed(const std::string &s) {
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first);
}

std::string ValueText(const Value &v) {
  if (ValErrorCode(&v)) return "ERROR";
  char text[kNumTextSize];
  NumToText(&v, text);
  return Trimmed(text);
}

std::string AnsText() {
  Value ans;
  SysReadVariable(kTokAns, &ans);
  return ValueText(ans);
}

// An error box's message ("Syntax ERROR", "Too Many Data"), the box then
// closed with EXIT; "" when none shows.
std::string ErrorShown() {
  for (int r = 1; r <= 8; ++r) {
    const std::string row = CalcRow(r);
    std::string shown;
    if (row.find("Too Many Data") != std::string::npos) shown = "Too Many Data";
    if (const size_t at = row.find(" ERROR"); at != std::string::npos) {
      const size_t from = row.rfind(' ', at - 1) + 1;
      shown = row.substr(from, at + 6 - from);
    }
    if (!shown.empty()) {
      CalcPress("EXIT");
      return shown;
    }
  }
  return "";
}

std::string Printable(const std::string &s) {
  std::string out;
  for (char c : s) out += c == '\r' ? std::string("<CR>") : c == '\n' ? std::string("<LF>") : std::string(1, c);
  return out;
}

// Texts with line breaks where a PC editor leaves them; each reads 1+2.
const char *const kBroken[] = {"\r\n1+2", "\n1+2", "1+\r\n2", "1\n+2", "\r\n1+2\r\n", "1+2\r\n\r\n"};

// S-SHEET: "=" typed on cell A1, the text pasted after it, EXE: the cell
// holds the formula =1+2 and the value 3.
TEST_F(UiPasteBreaks, ASheetCellTakesNoLineBreak) {
  for (const char *text : kBroken) {
    SCOPED_TRACE(Printable(text));
    ASSERT_TRUE(CalcOpenFresh("F"));
    ASSERT_EQ(CalcTitle(), "@SSHEET") << Screen();
    ASSERT_TRUE(CalcPostCodes({'='}));
    ASSERT_TRUE(CalcPastePc(text));
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_EQ(ErrorShown(), "");
    char *formula = nullptr;
    ASSERT_TRUE(SheetReadFormula(nullptr, 1, 1, &formula)) << Screen();
    EXPECT_EQ(std::string(formula), "=1\x89" "2");
    Value v;
    ASSERT_TRUE(SheetReadValue(nullptr, 1, 1, &v));
    EXPECT_EQ(ValueText(v), "3");
    ASSERT_TRUE(CalcPress("MENU"));
  }
}

// A text that reaches the end of the cell's line: the breaks in it take no
// room, and what does not fit is cut ("Too Many Data") with no break held
// back at the end of what went in.
TEST_F(UiPasteBreaks, ATextNearTheLinesEndKeepsNoBreak) {
  struct Case {
    std::string text;
    const char *notice;
    const char *value;
  };
  const Case cases[] = {
      {std::string(252, '0') + "\r\n\r\n22", "", "22"},
      {std::string(252, '0') + "\r\n\r\n\r\n\r\n", "", "0"},
      {std::string(300, '0') + "\r\n1", "Too Many Data", "0"},
      {std::string(253, '0') + "\r\n12", "Too Many Data", "1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Printable(c.text.substr(250)));
    ASSERT_TRUE(CalcOpenFresh("F"));
    ASSERT_TRUE(CalcPostCodes({'='}));
    ASSERT_TRUE(CalcPastePc(c.text));
    EXPECT_EQ(ErrorShown(), c.notice);
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_EQ(ErrorShown(), "");
    char *formula = nullptr;
    ASSERT_TRUE(SheetReadFormula(nullptr, 1, 1, &formula)) << Screen();
    const std::string f(formula);
    EXPECT_EQ(f.find('\x0D'), std::string::npos) << Printable(f);
    Value v;
    ASSERT_TRUE(SheetReadValue(nullptr, 1, 1, &v));
    EXPECT_EQ(ValueText(v), c.value);
    ASSERT_TRUE(CalcPress("MENU"));
  }
}

// EQUA: a coefficient of simultaneous equations, "1" typed and the rest
// pasted after it: the value line shows 3, as in RUN-MAT.
TEST_F(UiPasteBreaks, AnEquationCoefficientTakesNoLineBreak) {
  for (const char *text : {"\r\n+2", "+\r\n2", "+2\r\n", "\n\n+2\n"}) {
    SCOPED_TRACE(Printable(text));
    // Two unknowns; a second visit opens on the stored coefficients.
    ASSERT_TRUE(CalcOpenFresh("9"));
    if (CalcScreenHas("Select Type")) {
      ASSERT_TRUE(CalcPress("F1"));
    }
    if (!CalcScreenHas("X+b")) {
      ASSERT_TRUE(CalcPress("F1"));
    }
    ASSERT_TRUE(CalcPress("1"));
    ASSERT_TRUE(CalcPastePc(text));
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_EQ(ErrorShown(), "");
    ASSERT_TRUE(CalcPress("LEFT"));
    EXPECT_EQ(Trimmed(CalcRow(7)), "3") << Screen();
    ASSERT_TRUE(CalcPress("MENU"));
  }
}

// RUN-MAT: Not and not before a zero-width space are the tokens (Not 0 is
// 1), as sin before one is sin.
TEST_F(UiPasteBreaks, NotBeforeAZeroWidthSpaceIsTheToken) {
  struct Case {
    const char *text;
    const char *ans;
  };
  const Case cases[] = {
      {"Not\u200B0", "1"},
      {"Not\u200B3", "0"},
      {"2+Not\u200B(1-1)", "3"},
      {"sin\u200B30", "0.5"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(CalcOpenFresh("1"));
    ASSERT_TRUE(CalcPastePc(c.text));
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_EQ(ErrorShown(), "");
    EXPECT_EQ(AnsText(), c.ans);
    ASSERT_TRUE(CalcPress("AC MENU"));
  }
}

}  // namespace
