// Text from the PC pasted as the window pastes it (the PC clipboard taken
// into "CLIP", then the paste key), against the same text typed by keys:
// every token name the menus type comes in as its token, alone and inside a
// line (Xmin 7F 00 and If F7 00 among them); the minus sign U+2212 is the
// subtraction after an operand and the negation sign elsewhere; and lines
// and programs copied out to the PC come back as the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "data/token_names.h"
#include "kernel/host.h"
#include "tests/memory/clip_test_util.h"
#include "tests/support/harness.h"
#include "tests/system/apps_prog_fixture.h"
#include "ui/catalog.h"
#include "ui/charset.h"
#include "ui/keycodes.h"
#include "ui/sysvar.h"
#include "number/numtext.h"
#include "number/value.h"

namespace {

using UiPasteTokens = CalcSystemTest;

// The window's paste of `text` from the PC clipboard.
testing::AssertionResult PastePc(const std::string &text) {
  HostClipboardPut(text.c_str());
  if (!CalcPost(-1, -1, kKeyPaste)) return testing::AssertionFailure() << "paste refused";
  return CalcWaitIdle();
}

// Types token and character codes as the menus and the keyboard deliver
// them.
testing::AssertionResult Type(const std::vector<u16> &codes) {
  for (u16 c : codes) {
    testing::AssertionResult r = CalcPostCodes({c});
    if (!r) return r;
  }
  return testing::AssertionSuccess();
}

// From the main menu: e-ACT, a new file AB, the cursor on its empty text
// line under the title.
void NewEactFileOnItsTextLine() {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("3"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_TRUE(CalcPostCodes({'A', 'B'}));
  ASSERT_TRUE(CalcPress("EXE"));
}

// The bytes of codes as token text.
std::string Bytes(const std::vector<u16> &codes) {
  std::string b;
  for (u16 c : codes) b += TokenBytes(c);
  return b;
}

// The lines of a program's text, split at its newline tokens (0x0D may be
// a two-byte token's second byte: Break is F7 0D).
std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines(1);
  const u8 *p = reinterpret_cast<const u8 *>(text.c_str());
  for (u32 i = 0; i < text.size();) {
    const u32 w = TokStepIn(p + i, static_cast<u32>(text.size() - i));
    if (w == 1 && p[i] == 0x0D) {
      lines.emplace_back();
    } else {
      lines.back().append(text, i, w);
    }
    i += w;
  }
  return lines;
}

// The text "CLIP" holds, up to its end (a zero that is no token's second
// byte).
std::string ClipText() {
  const std::vector<u8> item = ClipTestItem("CLIP");
  std::string t;
  for (u32 i = 0; i < item.size() && item[i] != 0;) {
    const u32 w = TokStepIn(item.data() + i, static_cast<u32>(item.size() - i));
    t.append(reinterpret_cast<const char *>(item.data()) + i, w);
    i += w;
  }
  return t;
}

// EXE on the linear run line; what it shows: the error box's message (the
// box then closed) or the result's row. The screen is cleared (AC) after.
std::string RunLine() {
  if (!CalcPress("EXE")) return "<no idle>";
  std::string shown;
  for (int r = 1; r <= 7; ++r) {
    std::string row = CalcRow(r);
    if (row.find("ERROR") != std::string::npos) {
      shown = row.substr(row.find_first_not_of(' '));
      if (!CalcPress("EXIT")) return "<no idle>";
      break;
    }
    if (row.find_first_not_of(' ') != std::string::npos) shown = row.substr(row.find_first_not_of(' '));
  }
  if (!CalcPress("AC")) return "<no idle>";
  return shown;
}

// Lines pasted from the PC, the keys that type the same line, and the value
// it runs to (or the error it gives).
struct PastedLine {
  const char *pc;
  std::vector<u16> keys;
  const char *value;
};
const PastedLine kPastedLines[] = {
    {"Xmin+2", {0x7F00, kTokAdd, '2'}, "\u22124.3"},
    {"7\u2192Xmin", {'7', kTokAssign, 0x7F00}, "7"},
    {"Xmin", {0x7F00}, "7"},
    {"If 1:Then 5:IfEnd", {0xF700, '1', ':', 0xF701, '5', ':', 0xF703}, "5"},
    {"If 0:Then 5:Else 6:IfEnd", {0xF700, '0', ':', 0xF701, '5', ':', 0xF702, '6', ':', 0xF703}, "6"},
    {"1\u22122", {'1', kTokSub, '2'}, "\u22121"},
    {"\u22122\u00D7\u22123", {kTokNegSign, '2', kTokMul, kTokNegSign, '3'}, "6"},
    {"(\u22122)\u22123\u00F72", {'(', kTokNegSign, '2', ')', kTokSub, '3', kTokDiv, '2'}, "\u22123.5"},
    {"Xmin\u2212Xmin\u22121", {0x7F00, kTokSub, 0x7F00, kTokSub, '1'}, "\u22121"},
    {"2E\u22123\u00D71E3", {'2', kTokExpMark, kTokNegSign, '3', kTokMul, '1', kTokExpMark, '3'}, "2"},
    {"2E-3\u00D71E3", {'2', kTokExpMark, kTokSub, '3', kTokMul, '1', kTokExpMark, '3'}, "2"},
    // A line that does not parse stores nothing (Xmin pasted as its
    // letters stored 7 into X before the error).
    {"8\u2192Xm", {'8', kTokAssign, 'X', 'm'}, "Syntax ERROR"},
    {"Isz Xm", {0xE9, 'X', 'm'}, "Syntax ERROR"},
    {"For 8\u2192Xm To 9:Next", {0xF704, '8', kTokAssign, 'X', 'm', 0xF705, '9', ':', 0xF707}, "Syntax ERROR"},
    {"X", {'X'}, "3"},
    // "!" is the factorial and "Not" the logical Not, as a PC user means.
    {"5!", {'5', kTokFactorial}, "120"},
    {"Not 0", {kTokNot, '0'}, "1"},
    // Blanks beside operators and brackets, as web pages and documents set
    // them, are dropped.
    {"3 - 1", {'3', kTokSub, '1'}, "2"},
    {"3 \u2212 1", {'3', kTokSub, '1'}, "2"},
    {"X \u22121", {'X', kTokSub, '1'}, "2"},
    {"( 1 + 2 ) \u00D7 3", {'(', '1', kTokAdd, '2', ')', kTokMul, '3'}, "9"},
    // Ran#, whose name ends in a blank, is an operand: the minus subtracts.
    {"0\u00D7Ran#\u22121", {'0', kTokMul, kTokRan, kTokSub, '1'}, "\u22121"},
    // Inside quotes the text stays as written: E is the letter.
    {"\"1E\u22125\"", {'"', '1', 'E', kTokNegSign, '5', '"'}, "1E\u22125"},
    {"\"1E5\"", {'"', '1', 'E', '5', '"'}, "1E5"},
    // The PC's two-character relations are the calculator's signs: "!="
    // is no factorial before "=".
    {"If X!=3:Then 7:Else 8:IfEnd",
     {kTokIf, 'X', kTokNotEqual, '3', ':', kTokThen, '7', ':', kTokElse, '8', ':', kTokIfEnd}, "8"},
    {"2!=2", {'2', kTokNotEqual, '2'}, "0"},
    {"X<=3", {'X', kTokLessEqual, '3'}, "1"},
    {"X>=4", {'X', kTokGreaterEqual, '4'}, "0"},
    {"X<>3", {'X', kTokNotEqual, '3'}, "0"},
    // The blanks and quotes of documents.
    {"3\u00A0+\u20031", {'3', kTokAdd, '1'}, "4"},
    {"\u201C1E5\u201D", {'"', '1', 'E', '5', '"'}, "1E5"},
    // The zero-width space the calculator's copy writes keeps a negation
    // sign after a factorial the negation sign, as typed; before "!" it
    // marks the factorial, after it the character.
    {"3\u200B!\u200B\u22122", {'3', kTokFactorial, kTokNegSign, '2'}, "Syntax ERROR"},
    {"3!\u200B+1", {'3', '!', kTokAdd, '1'}, "Syntax ERROR"},
};

// A token the menus type and its name as text.
struct NameRow {
  u32 code;
  std::string name;
};

// Every token the menus type (the catalog lists them all) whose name pasted
// text reads back as the token.
std::vector<NameRow> MenuTokenNames() {
  std::vector<NameRow> rows;
  for (u32 i = 0; i < CatalogEntryCount(); ++i) {
    const u32 code = CatalogEntryCode(i);
    if (!CharsetTokenNameIsPasteable(static_cast<u16>(code))) continue;
    const std::string bytes = TokenBytes(code);
    char name[64];
    CharsetToUtf8(bytes.data(), static_cast<u32>(bytes.size()), name, sizeof name);
    rows.push_back({code, name});
  }
  return rows;
}

// Every token the menus type (the catalog lists them all) whose name pasted
// text reads back as the token: the name pasted alone on a program line,
// then inside the line "1×" name "×2", gives the bytes the same lines take
// typed by keys. (A name of one character, or one two tokens share, reads
// as its characters: charset_test lists them.)
TEST_F(UiPasteTokens, EveryMenuTokenNamePastesAsTheTokenTyped) {
  ASSERT_TRUE(CalcBootToMenu());
  const std::vector<NameRow> rows = MenuTokenNames();
  // The two tokens whose second byte is zero are in the table.
  u32 zero_second = 0;
  for (const NameRow &r : rows) zero_second += r.code > 0xFF && (r.code & 0xFF) == 0;
  ASSERT_EQ(zero_second, 2u);

  ASSERT_TRUE(NewProgramByKeys("PASTED", false));
  for (const NameRow &r : rows) {
    ASSERT_TRUE(PastePc(r.name));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(PastePc("1\u00D7" + r.name + "\u00D72"));
    ASSERT_TRUE(CalcPress("EXE"));
  }
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_TRUE(NewProgramByKeys("TYPED", false));
  for (const NameRow &r : rows) {
    ASSERT_TRUE(Type({static_cast<u16>(r.code)}));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(Type({'1', kTokMul, static_cast<u16>(r.code), kTokMul, '2'}));
    ASSERT_TRUE(CalcPress("EXE"));
  }
  // Line by line: each pasted line holds what the typed one holds.
  const std::vector<std::string> pasted = Lines(ProgramText("PASTED")), typed = Lines(ProgramText("TYPED"));
  ASSERT_EQ(typed.size(), 2 * rows.size() + 1);
  ASSERT_EQ(pasted.size(), typed.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string token = TokenBytes(rows[i].code);
    EXPECT_EQ(Hex(typed[2 * i]), Hex(token)) << "typed \"" << rows[i].name << "\"";
    EXPECT_EQ(Hex(typed[2 * i + 1]), Hex("1\xA9" + token + "\xA9" "2")) << "typed \"" << rows[i].name << "\"";
    EXPECT_EQ(Hex(pasted[2 * i]), Hex(typed[2 * i])) << "pasted \"" << rows[i].name << "\"";
    EXPECT_EQ(Hex(pasted[2 * i + 1]), Hex(typed[2 * i + 1])) << "pasted \"" << rows[i].name << "\"";
  }
}

// Linear RUN-MAT: each line pasted from the PC reaches the line as the
// tokens the same line takes typed by keys ("CLIP" holds them) and runs to
// the same value. A pasted line that does not parse stores nothing: X keeps
// the 3 stored before.
TEST_F(UiPasteTokens, PastedLinesRunAsTyped) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("3 -> X EXE AC"));
  for (const PastedLine &l : kPastedLines) {
    ASSERT_TRUE(PastePc(l.pc));
    EXPECT_EQ(Hex(ClipText()), Hex(Bytes(l.keys))) << l.pc;
    const std::string pasted = RunLine();
    ASSERT_TRUE(Type(l.keys));
    const std::string typed = RunLine();
    EXPECT_EQ(typed, l.value) << l.pc;
    EXPECT_EQ(pasted, typed) << l.pc;
  }
}

// Linear RUN-MAT: a line copied out with CLIP reaches the PC clipboard; a
// different text put there from the PC pastes; then the first text put on
// the PC again (copied back from a text editor) pastes too: the line holds
// it and runs to its value, not the text pasted before.
TEST_F(UiPasteTokens, PasteTakesThePcTextAfterTheOwnCopyWasReplaced) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("1 + 2 SHIFT 8 LEFT LEFT LEFT F1"));
  ASSERT_EQ(Hex(ClipText()), Hex(Bytes({'1', kTokAdd, '2'})));
  ASSERT_EQ(ClipTestPcClipboard(), "1+2");
  ASSERT_TRUE(CalcPress("AC"));

  ASSERT_TRUE(PastePc("5"));
  EXPECT_EQ(CalcRow(1), "5") << CalcScreenText();
  EXPECT_EQ(RunLine(), "5");

  ASSERT_TRUE(PastePc("1+2"));
  EXPECT_EQ(CalcRow(1), "1+2") << CalcScreenText();
  EXPECT_EQ(Hex(ClipText()), Hex(Bytes({'1', kTokAdd, '2'})));
  EXPECT_EQ(RunLine(), "3");
}

// Calculator -> PC -> calculator: lines typed by keys in linear RUN-MAT and
// a program typed in the editor, copied whole with CLIP (SHIFT 8, the
// arrows, F1), reach the PC clipboard as text and, pasted back from it,
// give the same bytes, which run to the same values.
TEST_F(UiPasteTokens, CopiedOutAndPastedBackGivesTheSameBytes) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("EXE"));
  const std::vector<std::vector<u16>> lines = {
      {'1', 0x7F00, kTokAdd, '2', '3'},
      {0xF700, '1', ':', 0xF701, '5', ':', 0xF702, '6', ':', 0xF703},
      {'(', kTokNegSign, '2', ')', kTokSub, '3', kTokMul, '4', kTokDiv, '2', kTokAdd, '2', kTokExpMark, kTokNegSign, '3'},
      {kTokNegSign, 0x7F00, kTokMul, kTokNegSign, '1', kTokSub, kTokNegSign, '1'},
      {'2', kTokExpMark, kTokSub, '3', kTokSub, '1', kTokExpMark, '2'},
  };
  struct Copied {
    std::string pc, value;
  };
  std::vector<Copied> copied;
  for (const std::vector<u16> &l : lines) {
    ASSERT_TRUE(Type(l));
    std::string keys = "SHIFT 8";
    for (size_t i = 0; i < l.size(); ++i) keys += " LEFT";
    ASSERT_TRUE(CalcPress(keys + " F1"));
    ASSERT_EQ(Hex(ClipText()), Hex(Bytes(l)));
    copied.push_back({ClipTestPcClipboard(), RunLine()});
    EXPECT_EQ(copied.back().value.find("ERROR"), std::string::npos) << copied.back().pc;
  }
  EXPECT_EQ(copied[0].pc, "1Xmin+23");
  EXPECT_EQ(copied[2].pc, "(\u22122)-3\u00D74\u00F72+2\u1D07\u22123");

  // The same program typed, and written by a user on the PC.
  ASSERT_TRUE(CalcPress("MENU"));
  ASSERT_TRUE(NewProgramByKeys("TYPED", false));
  ASSERT_TRUE(Type({'?', kTokAssign, 'A', kTokNewline, 0xF700, 'A', '>', '0', kTokNewline, 0xF701, '"', 'P', 'O', 'S',
                    '"', kTokNewline, 0xF702, '"', 'N', 'E', 'G', kTokNegSign, '"', kTokNewline, 0xF703}));
  const std::string program = ProgramText("TYPED");
  ASSERT_TRUE(CalcPress("SHIFT 8 UP UP UP UP UP LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT F1"));
  ASSERT_EQ(Hex(ClipText()), Hex(program));
  const std::string program_pc = ClipTestPcClipboard();
  EXPECT_EQ(program_pc, "?\u2192A\nIf A>0\nThen \"POS\"\nElse \"NEG\u2212\"\nIfEnd");
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_TRUE(NewProgramByKeys("WRITTEN", false));
  ASSERT_TRUE(PastePc("?\u2192A\r\nIf A>0\r\nThen \"POS\"\r\nElse \"NEG\u2212\"\r\nIfEnd"));
  EXPECT_EQ(Hex(ProgramText("WRITTEN")), Hex(program));
  ASSERT_TRUE(CalcPress("EXIT EXIT"));

  // Something else copied last, so that what comes back from the PC is read
  // as text (the calculator's own last copy is taken as it stands).
  ASSERT_TRUE(CalcPress("MENU 1"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("9 SHIFT 8 F1 AC"));
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(PastePc(copied[i].pc));
    EXPECT_EQ(Hex(ClipText()), Hex(Bytes(lines[i]))) << copied[i].pc;
    EXPECT_EQ(RunLine(), copied[i].value) << copied[i].pc;
  }
  ASSERT_TRUE(CalcPress("MENU"));
  ASSERT_TRUE(NewProgramByKeys("BACK", false));
  ASSERT_TRUE(PastePc(program_pc));
  EXPECT_EQ(Hex(ProgramText("BACK")), Hex(program));

  // It runs: 5 is "POS", -5 "NEG−".
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  for (const char *input : {"5", "(-) 5"}) {
    ASSERT_TRUE(CalcPress("F1"));
    ASSERT_TRUE(CalcPress(std::string(input) + " EXE"));
    EXPECT_EQ(CalcRow(3), input[0] == '5' ? "POS" : "NEG\u2212") << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXE"));
  }
}

// A program pasted from the PC names the graph functions as the VARS GRPH
// menu types them: "Y1" is the graph function Y and its number, and the
// program runs.
TEST_F(UiPasteTokens, GraphFunctionsPasteAsTheMenuTypesThem) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(NewProgramByKeys("PASTED", false));
  ASSERT_TRUE(PastePc("\"List 1sin(X)/80\"\u2192Y1\nY20+r2+Xt3+Yt1"));
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_TRUE(NewProgramByKeys("TYPED", false));
  ASSERT_TRUE(Type({'"', kTokList, '1', kTokSin, '(', 'X', ')', kTokDiv, '8', '0', '"', kTokAssign, kTokGraphY, '1',
                    kTokNewline, kTokGraphY, '2', '0', kTokAdd, kTokGraphR, '2', kTokAdd, kTokGraphXt, '3', kTokAdd,
                    kTokGraphYt, '1'}));
  EXPECT_EQ(Hex(ProgramText("PASTED")), Hex(ProgramText("TYPED")));
  // The first line alone runs without an error (it stored Y1).
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_TRUE(NewProgramByKeys("STORE", false));
  ASSERT_TRUE(PastePc("\"List 1sin(X)/80\"\u2192Y1"));
  ASSERT_TRUE(CalcPress("EXIT EXIT F1"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
}

// E-ACT: text pasted onto a text line stays as written, blanks, "!" and
// "E" among numbers included; the same text on a calculation line is a
// calculation, its blanks beside operators dropped.
TEST_F(UiPasteTokens, TextLineOfEactKeepsThePastedProse) {
  ASSERT_NO_FATAL_FAILURE(NewEactFileOnItsTextLine());
  // The empty text line under the title takes the paste.
  ASSERT_TRUE(PastePc("Hello, world. Note: A - B = 3! (see 2 E 3)"));
  // CLIP, F1 takes the whole line as it stands.
  ASSERT_TRUE(CalcPress("SHIFT 8 F1"));
  EXPECT_EQ(Hex(ClipText()),
            Hex(Bytes({'H', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '.', ' ', 'N', 'o', 't', 'e', ':',
                       ' ', 'A', ' ', kTokSub, ' ', 'B', ' ', '=', ' ', '3', '!', ' ', '(', 's', 'e', 'e', ' ', '2',
                       ' ', 'E', ' ', '3', ')'})));
  // A calculation line below it.
  ASSERT_TRUE(CalcPress("EXE F3"));
  ASSERT_TRUE(PastePc("3 - 1"));
  ASSERT_TRUE(CalcPress("SHIFT 8 F1"));
  EXPECT_EQ(Hex(ClipText()), Hex(Bytes({'3', kTokSub, '1'})));
}

// E-ACT: a text line typed with the factorial, Not, the Base-N Not and the
// graph functions from the menus and the character "!" and the letters Y1,
// copied out whole with CLIP and pasted back from the PC onto another text
// line: the same bytes, each token as itself and every blank kept.
TEST_F(UiPasteTokens, TextLineComesBackAsTyped) {
  ASSERT_NO_FATAL_FAILURE(NewEactFileOnItsTextLine());
  const std::vector<u16> line = {'5', kTokFactorial, ' ', kTokNot, '0', ' ', kTokBaseNot, '5', ' ', 'W', 'o', 'w', '!',
                                 ' ', '3', '!', '=', '6', ' ', kTokGraphY, '1', ' ', 'Y', '1', ' ', 'o', 'f', kTokGraphR,
                                 '2', '0', '!', kTokGraphX, '3', ' ', kTokGraphXt, '1'};
  ASSERT_TRUE(Type(line));
  ASSERT_TRUE(CalcPress("SHIFT 8 F1"));
  ASSERT_EQ(Hex(ClipText()), Hex(Bytes(line)));
  const std::string pc = ClipTestPcClipboard();
  // Something else copied last, so that the PC text is read as text; then
  // the PC text pasted onto a new text line and copied again.
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(Type({'Z'}));
  ASSERT_TRUE(CalcPress("SHIFT 8 F1 EXE"));
  ASSERT_EQ(Hex(ClipText()), Hex("Z"));
  ASSERT_TRUE(PastePc(pc));
  ASSERT_TRUE(CalcPress("SHIFT 8 F1"));
  EXPECT_EQ(Hex(ClipText()), Hex(Bytes(line))) << pc;
}

// Programs as students type them, copied out whole with CLIP and pasted
// back from the PC: the same bytes, but for blanks typed with SPACE beside
// an operator, a comma or a colon outside quotes, which the paste drops.
// Letters that spell a command in a string, the letter E and e after a
// number, the negation sign after a factorial, "!" before "=", Y before a
// number, the factorial in a string and the Base-N Not come back as typed.
TEST_F(UiPasteTokens, StudentProgramsComeBackAsTyped) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(NewProgramByKeys("TYPED", false));
  const std::vector<std::vector<u16>> lines = {
      {'5', kTokAssign, 'E'},
      {'2', 'E', kTokAdd, '1'},
      {'"', 'I', 'f', ' ', 'y', 'o', 'u', ' ', 'D', 'o', ' ', 'i', 't', '"'},
      {'\'', 'n', 'o', 't', 'e', ':', ' ', 'X'},
      {kTokLocate, '1', ',', ' ', '1', ',', ' ', '"', 'H', 'I', '"'},
      {'3', kTokFactorial, kTokNegSign, '2'},
      {kTokIf, 'A', kTokFactorial, '=', 'B'},
      {'Y', '1', kTokMul, 'r', '2'},
      {'"', '5', kTokFactorial, '"'},
      {kTokBaseNot, '5'},
      {'0', kTokExpMark, '0', 'e', '0', '0', '0'},
      {'5', '!', kTokAdd, '3', '!', '=', '6'},
  };
  std::vector<u16> all;
  for (const std::vector<u16> &l : lines) {
    if (!all.empty()) all.push_back(kTokNewline);
    all.insert(all.end(), l.begin(), l.end());
  }
  ASSERT_TRUE(Type(all));
  const std::string typed = ProgramText("TYPED");
  ASSERT_EQ(Hex(typed), Hex(Bytes(all)));
  std::string keys = "SHIFT 8";
  for (size_t i = 0; i < lines.size(); ++i) keys += " UP";
  for (int i = 0; i < 20; ++i) keys += " LEFT";
  ASSERT_TRUE(CalcPress(keys + " F1"));
  ASSERT_EQ(Hex(ClipText()), Hex(typed));
  const std::string pc = ClipTestPcClipboard();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  // Something else copied last, so that the PC text is read as text.
  ASSERT_TRUE(CalcPress("MENU 1"));
  ASSERT_TRUE(CalcPress("9 SHIFT 8 F1 AC MENU"));
  ASSERT_TRUE(NewProgramByKeys("BACK", false));
  ASSERT_TRUE(PastePc(pc));
  std::string want = typed;
  for (const std::string &blank : {std::string(": "), std::string(", ")}) {
    for (size_t at = want.find(blank); at != std::string::npos; at = want.find(blank)) want.erase(at + 1, 1);
  }
  EXPECT_EQ(Hex(ProgramText("BACK")), Hex(want)) << pc;
}

// ---- Math input ---------------------------------------------------------------

// RUN-MAT switched to Math input as a user does it: SHIFT MENU (SET UP),
// F1 (Math) on its first row, Input Mode, EXIT.
testing::AssertionResult RunMatInMath() {
  testing::AssertionResult r = CalcPress("EXE");
  if (!r) return r;
  if (CalcTitle() != "@RUNMAT") return testing::AssertionFailure() << "RUN-MAT did not open";
  return CalcPress("SHIFT MENU F1 EXIT");
}

// The text of the Math line being edited, as the document holds it.
std::string MathLine() { return DocEntryText("@RUNMAT", "RUN2D1", kDocLastEntry); }

// EXE on the Math line; what it gives: the error box's message (the box
// then closed) or the value of Ans. The line is cleared (AC) after.
std::string RunMathLine() {
  if (!CalcPress("EXE")) return "<no idle>";
  std::string shown;
  if (CalcScreenHas("ERROR")) {
    for (int r = 1; r <= 7 && shown.empty(); ++r) {
      const std::string row = CalcRow(r);
      if (row.find("ERROR") != std::string::npos) shown = row.substr(row.find_first_not_of(' '));
    }
    if (!CalcPress("EXIT")) return "<no idle>";
  } else {
    Value ans;
    SysReadVariable(kTokAns, &ans);
    char text[kNumTextSize];
    NumToText(&ans, text);
    shown = text;
  }
  // A fresh document for the next line (DEL-A, yes), the line cleared.
  if (!CalcPress("AC F2 F2 F1 AC")) return "<no idle>";
  return shown;
}

// Math input: each line pasted from the PC reaches the Math line as the
// tokens the same line takes typed by keys and runs to the same value; a
// pasted line that does not parse stores nothing (X keeps its 3). A root
// copied in Math input before (a textbook copy, kept beside its linear
// form) gives way to the PC's text.
TEST_F(UiPasteTokens, PastedLinesRunAsTypedInMath) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(RunMatInMath());
  ASSERT_TRUE(CalcPress("3 -> X"));
  ASSERT_EQ(MathLine(), std::string("3") + "\x0E" "X") << "not the Math line";
  ASSERT_EQ(RunMathLine(), "3");
  ASSERT_TRUE(CalcPress("SHIFT ^2 4 RIGHT SHIFT 8 F1 AC"));
  const std::vector<u8> textbook = ClipTestItem("NAT_CLIP");
  // The root's box opens with the marker byte 1A, which no linear text holds.
  ASSERT_NE(std::find(textbook.begin(), textbook.end(), u8{0x1A}), textbook.end()) << "no textbook copy";
  for (const PastedLine &l : kPastedLines) {
    ASSERT_TRUE(PastePc(l.pc));
    const std::string pasted_bytes = MathLine();
    const std::string pasted = RunMathLine();
    ASSERT_TRUE(Type(l.keys));
    const std::string typed_bytes = MathLine();
    const std::string typed = RunMathLine();
    EXPECT_EQ(Hex(typed_bytes), Hex(Bytes(l.keys))) << l.pc;
    EXPECT_EQ(Hex(pasted_bytes), Hex(typed_bytes)) << l.pc;
    EXPECT_EQ(pasted, typed) << l.pc;
    EXPECT_EQ(typed.find("ERROR") != std::string::npos, std::string(l.value).find("ERROR") != std::string::npos)
        << l.pc << ": " << typed;
  }
}

// Math input: every menu token name pasted alone, then inside "1×" name
// "×2", gives the Math line the bytes the same line takes typed by keys.
// Where the keys open a template (its parts take what is typed next), the
// pasted name stays the linear token, as a linear line holds it: the rows
// below, which run as the linear line does.
TEST_F(UiPasteTokens, EveryMenuTokenNamePastesAsTheTokenTypedInMath) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(RunMatInMath());
  const u32 opens_template[] = {0xB5, 0x97, 0xA5, 0xB8, 0x8D, 0x7F26, 0x7F27, 0x7F29, 0x7F85};
  for (const NameRow &r : MenuTokenNames()) {
    const std::string token = TokenBytes(r.code);
    ASSERT_TRUE(CalcPress("AC"));
    ASSERT_TRUE(PastePc(r.name));
    const std::string pasted = MathLine();
    ASSERT_TRUE(CalcPress("AC"));
    ASSERT_TRUE(PastePc("1\u00D7" + r.name + "\u00D72"));
    const std::string pasted_mid = MathLine();
    ASSERT_TRUE(CalcPress("AC"));
    if (std::find(std::begin(opens_template), std::end(opens_template), r.code) != std::end(opens_template)) {
      EXPECT_EQ(Hex(pasted), Hex(token)) << "\"" << r.name << "\"";
      EXPECT_EQ(Hex(pasted_mid), Hex("1\xA9" + token + "\xA9" "2")) << "\"" << r.name << "\"";
      continue;
    }
    ASSERT_TRUE(Type({static_cast<u16>(r.code)}));
    const std::string typed = MathLine();
    ASSERT_TRUE(CalcPress("AC"));
    ASSERT_TRUE(Type({'1', kTokMul, static_cast<u16>(r.code), kTokMul, '2'}));
    const std::string typed_mid = MathLine();
    EXPECT_EQ(Hex(typed), Hex(token)) << "typed \"" << r.name << "\"";
    EXPECT_EQ(Hex(pasted), Hex(typed)) << "\"" << r.name << "\"";
    EXPECT_EQ(Hex(pasted_mid), Hex(typed_mid)) << "\"" << r.name << "\"";
  }
  // Those names pasted with their arguments run on the Math line to what
  // the same line gives in linear input.
  ASSERT_TRUE(CalcPress("AC"));
  const struct {
    const char *pc, *value;
  } heads[] = {
      {"10^(2)", "100"},          {"Abs (\u22122)", "2"},        {"e^(0)", "1"},
      {"3ˣ√(8)", "2"},            {"∫(X,0,1)", "0.5"},           {"d/dx(X\u00B2,3)", "6"},
      {"d²/dx²(X\u00B2\u00D7X,1)", "6"}, {"Σ(X,X,1,4)", "10"},          {"logab(2,8)", "3"},
  };
  for (const auto &h : heads) {
    ASSERT_TRUE(PastePc(h.pc));
    EXPECT_EQ(RunMathLine(), h.value) << h.pc;
  }
}

}  // namespace
