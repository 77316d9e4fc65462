// A program's printed text, typed by keys in the program editor and run
// from the program list: every printer of program strings (the text
// statement, Locate, the "?" prompt, a list's sub-name shown by the list
// standing alone, the text after ClrText) prints a string holding a token
// whole, the token by its name, and the rest of the string after it. The
// tokens whose second byte is zero (Xmin 7F 00, If F7 00) and, as controls,
// a two-byte (Xmax) and a one-byte token (sin) without a glyph of their own.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "memory/item_array.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/system/apps_prog_fixture.h"
#include "ui/keycodes.h"

namespace {

struct Token {
  const char *name;
  const char *keys;   // the keys that type it in the program editor
  const char *close;  // the keys that close the menus it was chosen from
  u32 code;
  const char *shown;  // its name on the screen
};

const Token kTokens[] = {
    {"Xmin", "VARS F1 F1 F1", "EXIT EXIT EXIT", 0x7F00, "Xmin"},
    {"If", "SHIFT VARS F1 F1", "EXIT EXIT", 0xF700, "If "},
    {"Xmax", "VARS F1 F1 F2", "EXIT EXIT EXIT", 0x7F01, "Xmax"},
    {"sin", "sin", "", 0x81, "sin "},
};

void PrintTo(const Token &t, std::ostream *os) { *os << t.name; }

class EvalProgText : public CalcSystemTest, public testing::WithParamInterface<Token> {};

// Types characters as the PC keyboard posts them (letters with ALPHA for
// the one key).
testing::AssertionResult Chars(const std::string &text) {
  for (unsigned char c : text) {
    const u16 code = (c >= 'A' && c <= 'Z') ? static_cast<u16>(c | kKeyTypedAlphaOnce) : c;
    testing::AssertionResult r = CalcPostCodes({code});
    if (!r) return r;
  }
  return testing::AssertionSuccess();
}

// A catalog entry (SHIFT 4, its initial, DOWN to it, EXE).
testing::AssertionResult Catalog(const char *name) {
  const int downs = CalcCatalogDownsTo(name);
  if (downs < 0) return testing::AssertionFailure() << "no catalog entry " << name;
  testing::AssertionResult r = CalcPress("SHIFT 4");
  if (r) r = CalcPostCodes({static_cast<u16>(name[0] | kKeyTypedAlphaOnce)});
  for (int i = 0; r && i < downs; ++i) r = CalcPress("DOWN");
  if (r) r = CalcPress("EXE");
  return r;
}

// "<a>" token "<b>" typed.
testing::AssertionResult Quoted(const Token &t, const std::string &a, const std::string &b) {
  testing::AssertionResult r = Chars("\"" + a);
  if (r) r = CalcPress(t.keys);
  if (r) r = CalcPress(t.close);
  if (r) r = Chars(b + "\"");
  return r;
}

// The program
//   "A" tok "B"
//   "E" tok "F"?->B
//   Locate 5,6,"C" tok "D"
//   "G" tok "H"->List 1
//   List 1 (display-stop)
//   ClrText
//   "I" tok "J"
// typed by keys and run with F1 (4 typed at the prompt): each text shows
// whole, the token by its name, on its row; the sub-name keeps the token.
TEST_P(EvalProgText, EveryPrinterShowsTheTokenAndWhatFollows) {
  const Token &t = GetParam();
  const std::string tok = TokenBytes(t.code);
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(NewProgramByKeys("T", false));
  ASSERT_TRUE(Quoted(t, "A", "B"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(Quoted(t, "E", "F"));
  ASSERT_TRUE(CalcPostCodes({'?', kTokAssign}));
  ASSERT_TRUE(Chars("B"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(Catalog("Locate "));
  ASSERT_TRUE(Chars("5,6,"));
  ASSERT_TRUE(Quoted(t, "C", "D"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(Quoted(t, "G", "H"));
  ASSERT_TRUE(CalcPostCodes({kTokAssign}));
  ASSERT_TRUE(Catalog("List "));
  ASSERT_TRUE(Chars("1"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(Catalog("List "));
  ASSERT_TRUE(Chars("1"));
  ASSERT_TRUE(CalcPostCodes({0x0C}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(Catalog("ClrText"));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(Quoted(t, "I", "J"));
  ASSERT_EQ(ProgramText("T"), "\"A" + tok + "B\"\r\"E" + tok + "F\"?\x0E" "B\r\xF7\x10" "5,6,\"C" + tok + "D\"\r\"G" +
                                  tok + "H\"\x0E\x7F\x51" "1\r\x7F\x51" "1\x0C\r\xF7\x18\r\"I" + tok + "J\"");

  ASSERT_TRUE(CalcPress("EXIT EXIT F1"));
  const std::string n = t.shown;
  EXPECT_EQ(CalcRow(1), "A" + n + "B") << CalcScreenText();
  EXPECT_EQ(CalcRow(2), "E" + n + "F?") << CalcScreenText();
  ASSERT_TRUE(CalcPress("4 EXE"));
  EXPECT_EQ(CalcRow(1), "A" + n + "B") << CalcScreenText();
  EXPECT_EQ(CalcRow(3), "4") << CalcScreenText();
  EXPECT_EQ(CalcRow(4), "G" + n + "H") << CalcScreenText();
  EXPECT_EQ(CalcRow(5), "             - Disp -") << CalcScreenText();
  EXPECT_EQ(CalcRow(6), "    C" + n + "D") << CalcScreenText();
  char sub[9] = {};
  ASSERT_EQ(ItemListGetSubName(0, 1, sub), 1u);
  EXPECT_EQ(std::string(sub, 8), "G" + tok + "H" + std::string(6 - tok.size(), '\0'));
  // After ClrText only the last text stands.
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcRow(1), "I" + n + "J") << CalcScreenText();
  for (int r = 2; r <= 6; ++r) EXPECT_EQ(CalcRow(r).find_first_not_of(' '), std::string::npos) << CalcScreenText();
}

std::string TokenCaseName(const testing::TestParamInfo<Token> &i) { return i.param.name; }
INSTANTIATE_TEST_SUITE_P(Tokens, EvalProgText, testing::ValuesIn(kTokens), TokenCaseName);

}  // namespace
