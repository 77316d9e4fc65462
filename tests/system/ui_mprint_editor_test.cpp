// The textbook editor driven by keys: a small host screen in place of the
// first application edits one formula with the editor and shows it, and the
// test reads the formula's tokens back after every key.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "kernel/apps.h"
#include "tests/support/harness.h"
#include "tests/system/apps_prog_fixture.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/mprint.h"
#include "ui/sysvar.h"
#include "number/numtext.h"

namespace {

std::mutex g_lock;
std::string g_shown;  // the formula's tokens as of the last key wait
u16 g_cursor_shown = 0;

// The host screen: lays the formula out with its cursor, waits for a key,
// hands cursor and edit keys to the editor and everything else to
// MprintDrawAt.
u32 HostScreen(u32, u16) {
  u8 text[kMprTextMax + 1] = {};
  u16 cursor = 0;
  for (;;) {
    LcdClearVram();
    u8 h = 0, w = 0;
    MprintLayout(text, &cursor, 0, 0, 1, 1, &h, &w);
    {
      std::lock_guard<std::mutex> guard(g_lock);
      g_shown = reinterpret_cast<const char *>(text);
      g_cursor_shown = cursor;
    }
    u32 key = 0;
    if (KeyGetKey(&key) == 1) {
      cursor = MprintDrawAt(text, kMprTextMax, cursor, key, KeyGetInsertMode());
    } else if (key == kKeyMatTemplate) {
      cursor = MprintDrawAt(text, kMprTextMax, cursor, key, KeyGetInsertMode());
    } else {
      MprintEditKey(text, kMprTextMax, &cursor, key);
    }
  }
}

std::string Shown(u16 *cursor = nullptr) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (cursor) *cursor = g_cursor_shown;
  return g_shown;
}

std::string Linear(const std::string &text) {
  u8 out[600];
  const i32 n = MprintToLinear(reinterpret_cast<const u8 *>(text.c_str()), out, sizeof out, 0, kMprLinearWhole);
  return n < 0 ? "<no fit>" : std::string(reinterpret_cast<char *>(out), static_cast<size_t>(n));
}

// Any dot set in the rows of the formula's area.
bool FormulaDrawn() {
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 128; ++x)
      if (CalcDot(x, y)) return true;
  return false;
}

using UiMprintEditor = CalcSystemTest;

TEST_F(UiMprintEditor, FractionRootAndDeleteByKeys) {
  // Kept: the checks read the tokens and cursor offset after every key, which RUN-MAT's line keeps to itself.
  SysReplaceMainMenuEntry(0, HostScreen);
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(Shown(), "");

  // The fraction key, the numerator, down into the denominator and out.
  ASSERT_TRUE(CalcPress("ab/c 1 DOWN 2"));
  u16 cursor = 0;
  EXPECT_EQ(Shown(&cursor), "\xBB\x1D\x1A" "1\x1B\x1A" "2\x1B\x1E");
  EXPECT_EQ(cursor, 7) << "in the denominator";
  EXPECT_TRUE(FormulaDrawn());
  ASSERT_TRUE(CalcPress("RIGHT"));
  Shown(&cursor);
  EXPECT_EQ(cursor, 9) << "after the fraction";

  // A root around a number: 9, back before it, SHIFT x² (the root key).
  ASSERT_TRUE(CalcPress("+ 9 LEFT SHIFT ^2"));
  EXPECT_EQ(Shown(&cursor), "\xBB\x1D\x1A" "1\x1B\x1A" "2\x1B\x1E\x89\x86\x1D\x1A" "9\x1B\x1E");
  EXPECT_EQ(cursor, 14) << "after the 9, inside the root";
  EXPECT_EQ(Linear(Shown()), "((1)\xBB(2))\x89(\x86(9))");

  // DEL at the start of the root's content takes the root apart into its
  // linear form, the 9 in its brackets.
  ASSERT_TRUE(CalcPress("LEFT DEL"));
  EXPECT_EQ(Shown(&cursor), "\xBB\x1D\x1A" "1\x1B\x1A" "2\x1B\x1E\x89\x86(9)");
  EXPECT_EQ(cursor, 10);
  EXPECT_EQ(Linear(Shown()), "((1)\xBB(2))\x89\x86(9)");
  EXPECT_EQ(MprintCheckTemplates(reinterpret_cast<const u8 *>(Shown().c_str())), 1);
}

// DEL in overwrite mode (SHIFT DEL) on RUN-MAT's line, Math input and
// linear: at the end of the line, or of a fraction's box, it deletes the
// character before the cursor; inside, the one under it. The line's value
// (Ans after EXE) tells what was deleted.
TEST_F(CalcSystemTest, OverwriteDelAtTheEndOfALineDeletesTheLastCharacter) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("1"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  const struct {
    const char *keys;
    const char *ans;
    bool math_only;
  } cases[] = {
      {"1 2 3 SHIFT DEL DEL", "12", false},
      {"1 2 3 SHIFT DEL DEL DEL", "1", false},
      {"1 2 3 LEFT LEFT SHIFT DEL DEL", "13", false},
      {"ab/c 8 4 SHIFT DEL DEL DOWN 2", "4", true},
      {"ab/c 8 DOWN 2 4 SHIFT DEL DEL", "4", true},
  };
  for (const char *mode : {"F1", "F2"}) {
    ASSERT_TRUE(CalcPress(std::string("SHIFT MENU ") + mode + " EXIT"));
    for (const auto &c : cases) {
      if (c.math_only && std::string(mode) != "F1") continue;
      SCOPED_TRACE(std::string(mode == std::string("F1") ? "Math: " : "linear: ") + c.keys);
      // Each line starts in insert mode (SHIFT DEL on the empty line).
      ASSERT_TRUE(CalcPress("AC"));
      if (KeyGetInsertMode() == kInsertOverwrite) {
        ASSERT_TRUE(CalcPress("SHIFT DEL"));
      }
      ASSERT_TRUE(CalcPress(c.keys));
      ASSERT_EQ(KeyGetInsertMode(), kInsertOverwrite);
      ASSERT_TRUE(CalcPress("EXE"));
      EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
      Value ans;
      SysReadVariable(kTokAns, &ans);
      char text[kNumTextSize];
      NumToText(&ans, text);
      EXPECT_EQ(std::string(text), c.ans);
    }
  }
}

// ---- DEL on the templates of RUN-MAT's Math line ------------------------------

// The tokens of the templates as the Math line holds them (ui/mprint.h):
// a group template's parts each in 1A..1B inside 1D..1E; a call-like
// template's parts separated by 1C in one 1A..1B box.
std::string Group(const std::string &head, std::initializer_list<std::string> parts) {
  std::string t = head + "\x1D";
  for (const std::string &p : parts) t += "\x1A" + p + "\x1B";
  return t + "\x1E";
}
std::string Call(const std::string &head, std::initializer_list<std::string> parts) {
  std::string t = head + "\x1A";
  bool first = true;
  for (const std::string &p : parts) {
    if (!first) t += "\x1C";
    t += p;
    first = false;
  }
  return t + "\x1B";
}
const std::string kFracHead = "\xBB", kXRootHead = "\xB8", kPowHead = "\xA8", kDDxHead = "\x7F\x26",
                  kD2Dx2Head = "\x7F\x27", kLogabHead = "\x7F\x85", kIntHead = "\x8D", kSumHead = "\x7F\x29";
const std::string kSeven = "7\x89";  // "7+"

// The line being edited in RUN-MAT's Math input, as its document holds it.
std::string MathLine() { return DocEntryText("@RUNMAT", "RUN2D1", kDocLastEntry); }

// EXE on the Math line: the error box's message (then closed) or Ans.
std::string RunMathLine() {
  if (!CalcPress("EXE")) return "<no idle>";
  if (CalcScreenHas("ERROR")) {
    std::string shown;
    for (int r = 1; r <= 7 && shown.empty(); ++r) {
      const std::string row = CalcRow(r);
      if (row.find("ERROR") != std::string::npos) {
        // The message from its first letter: the box's frame and the line
        // under it may show at its left.
        const size_t from = row.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        shown = row.substr(from);
      }
    }
    return CalcPress("EXIT") ? shown : "<no idle>";
  }
  Value ans;
  SysReadVariable(kTokAns, &ans);
  char text[kNumTextSize];
  NumToText(&ans, text);
  return text;
}

// DEL in every template the Math line's keys type, in each empty box and
// in a box just emptied, after "7+": a template with all boxes empty goes
// whole, one with other boxes filled stays and the cursor moves out of the
// box (a digit typed then shows where it went); a template whose boxes are
// all filled, deleted from its first box, gives way to linear text of the
// same value. The line never keeps a joining operator or separator of a
// template without it, and the completed line runs.
TEST_F(CalcSystemTest, MathLineDelOnEveryTemplate) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("SHIFT MENU F1 EXIT"));
  const std::string root_menu = CalcRow(8);
  const auto frac = [](const std::string &n, const std::string &d) { return Group(kFracHead, {n, d}); };
  const auto xroot = [](const std::string &i, const std::string &r) { return Group(kXRootHead, {i, r}); };
  const std::string x2 = "X" + kPowHead + "\x1A" "2\x1B";
  const struct {
    const char *keys;    // typed after "7 +"
    std::string line;    // the Math line after them
    const char *result;  // EXE on the line; null: not run
  } cases[] = {
      // Fraction (DOWN to the denominator).
      {"ab/c DEL", kSeven, nullptr},
      {"ab/c DEL 5", kSeven + "5", "12"},
      {"ab/c DOWN DEL 5", kSeven + "5", "12"},
      {"ab/c 1 DOWN 2 DEL DEL", kSeven + frac("1", ""), nullptr},
      {"ab/c 1 DOWN 2 DEL DEL 4 DOWN 7", kSeven + frac("14", "7"), "9"},
      {"ab/c 1 DOWN 2 DEL DEL DEL DEL 5", kSeven + "5", "12"},
      {"ab/c DOWN 2 UP DEL 3", kSeven + "3" + frac("", "2"), nullptr},
      {"ab/c 1 DOWN 2 UP RIGHT DEL DEL 3", kSeven + "3" + frac("", "2"), nullptr},
      {"ab/c 6 DOWN 2 UP DEL", kSeven + "6\xBB" "2", "10"},
      // x-th root (RIGHT to the radicand).
      {"SHIFT ^ DEL 5", kSeven + "5", "12"},
      {"SHIFT ^ RIGHT DEL 5", kSeven + "5", "12"},
      {"SHIFT ^ 3 RIGHT 8 DEL DEL", kSeven + xroot("3", ""), nullptr},
      {"SHIFT ^ 3 RIGHT 8 DEL DEL DEL DEL 5", kSeven + "5", "12"},
      {"SHIFT ^ RIGHT 8 LEFT LEFT DEL 3", kSeven + "3" + xroot("", "8"), nullptr},
      {"SHIFT ^ 3 RIGHT 8 LEFT LEFT LEFT DEL", kSeven + "3\xB8" "8", "9"},
      // One-box templates: root, Abs, e^, 10^, the power and x².
      {"SHIFT ^2 DEL 5", kSeven + "5", "12"},
      {"SHIFT ^2 9 DEL DEL 5", kSeven + "5", "12"},
      {"SHIFT ^2 9 LEFT DEL", kSeven + "\x86(9)", "10"},
      {"F4 F3 DEL 5", kSeven + "5", "12"},
      {"F4 F3 (-) 4 DEL DEL DEL 5", kSeven + "5", "12"},
      {"SHIFT ln DEL 5", kSeven + "5", "12"},
      {"SHIFT log 2 DEL DEL 5", kSeven + "5", "12"},
      {"SHIFT log 2 LEFT DEL", kSeven + "\xB5(2)", "107"},
      {"2 ^ DEL 5", kSeven + "25", "32"},
      {"2 ^ 3 DEL DEL", kSeven + "2", "9"},
      {"3 ^2 DEL DEL DEL", kSeven + "3", "10"},
      // d/dx( and d2/dx2( (RIGHT to the point).
      {"F4 F4 DEL 5", kSeven + "5", "12"},
      {"F4 F4 RIGHT DEL 5", kSeven + "5", "12"},
      {"F4 F4 XtT RIGHT 3 DEL DEL", kSeven + Call(kDDxHead, {"X", ""}), nullptr},
      {"F4 F4 XtT RIGHT 3 DEL DEL DEL DEL 5", kSeven + "5", "12"},
      {"F4 F4 RIGHT 3 LEFT LEFT DEL 2", kSeven + "2" + Call(kDDxHead, {"", "3"}), nullptr},
      {"F4 F4 XtT ^2 RIGHT 3", kSeven + Call(kDDxHead, {x2, "3"}), "13"},
      {"F4 F5 DEL 5", kSeven + "5", "12"},
      {"F4 F5 RIGHT DEL 5", kSeven + "5", "12"},
      {"F4 F5 XtT ^2 RIGHT 3 DEL DEL", kSeven + Call(kD2Dx2Head, {x2, ""}), nullptr},
      // logab( (RIGHT to x).
      {"F4 F2 DEL 5", kSeven + "5", "12"},
      {"F4 F2 RIGHT DEL 5", kSeven + "5", "12"},
      {"F4 F2 2 RIGHT 8 DEL DEL", kSeven + Call(kLogabHead, {"2", ""}), nullptr},
      {"F4 F2 2 RIGHT 8 DEL DEL DEL DEL 5", kSeven + "5", "12"},
      {"F4 F2 2 RIGHT 8 DEL DEL RIGHT 8", kSeven + Call(kLogabHead, {"2", "8"}), "10"},
      // Integral: function, lower, upper bound.
      {"F4 F6 F1 DEL 5", kSeven + "5", "12"},
      {"F4 F6 F1 RIGHT RIGHT DEL 5", kSeven + "5", "12"},
      {"F4 F6 F1 XtT RIGHT 0 RIGHT 2 DEL DEL", kSeven + Call(kIntHead, {"X", "0", ""}), nullptr},
      {"F4 F6 F1 XtT RIGHT 0 RIGHT 2 DEL DEL DEL DEL DEL DEL 5", kSeven + "5", "12"},
      {"F4 F6 F1 XtT RIGHT 0 RIGHT 2 DEL DEL RIGHT 2", kSeven + Call(kIntHead, {"X", "0", "2"}), "9"},
      // Sum: term, variable, first, last.
      {"F4 F6 F2 DEL 5", kSeven + "5", "12"},
      {"F4 F6 F2 RIGHT RIGHT RIGHT DEL 5", kSeven + "5", "12"},
      {"F4 F6 F2 XtT RIGHT XtT RIGHT 1 RIGHT 3 DEL DEL", kSeven + Call(kSumHead, {"X", "X", "1", ""}), nullptr},
      {"F4 F6 F2 XtT RIGHT XtT RIGHT 1 RIGHT 3 DEL DEL RIGHT 3", kSeven + Call(kSumHead, {"X", "X", "1", "3"}),
       "13"},
      {"F4 F6 F2 RIGHT 2 LEFT DEL", kSeven + Call(kSumHead, {"", "2", "", ""}), nullptr},
      // A 2 x 2 matrix (RIGHT from cell to cell, row by row).
      {"F4 F1 F1 DEL 5", kSeven + "5", "12"},
      {"F4 F1 F1 RIGHT RIGHT RIGHT DEL 5", kSeven + "5", "12"},
      {"F4 F1 F1 1 RIGHT 2 DEL DEL", kSeven + "\x7F\x5D\xA4\xA4" "1\x1C\xB4\xA4\x1C\xB4\xB4", nullptr},
      {"F4 F1 F1 1 RIGHT 2 DEL DEL DEL DEL 5", kSeven + "5", "12"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(CalcPress("AC 7 + " + std::string(c.keys)));
    const std::string line = MathLine();
    EXPECT_EQ(Hex(line), Hex(c.line)) << CalcScreenText();
    EXPECT_EQ(MprintCheckTemplates(reinterpret_cast<const u8 *>(line.c_str())), 1);
    if (c.result != nullptr) {
      EXPECT_EQ(RunMathLine(), c.result);
    }
    // Back from the "math" menu; a fresh document for the next line (DEL-A, yes).
    for (int level = 0; level < 2 && CalcRow(8) != root_menu; ++level) {
      ASSERT_TRUE(CalcPress("EXIT"));
    }
    ASSERT_EQ(CalcRow(8), root_menu);
    ASSERT_TRUE(CalcPress("AC F2 F2 F1"));
  }
  // In overwrite mode (SHIFT DEL) too an empty template goes whole.
  ASSERT_TRUE(CalcPress("AC 7 + ab/c SHIFT DEL DEL"));
  ASSERT_EQ(KeyGetInsertMode(), kInsertOverwrite);
  EXPECT_EQ(Hex(MathLine()), Hex(kSeven));
  ASSERT_TRUE(CalcPress("5"));
  EXPECT_EQ(RunMathLine(), "12");
}

// ---- DEL taking a filled template apart keeps the line's value -------------

// Leaves RUN-MAT's "math" menu for the root row, then starts a fresh document
// (DEL-A, yes) with an empty line.
testing::AssertionResult FreshMathDocument(const std::string &root_menu) {
  for (int level = 0; level < 2 && CalcRow(8) != root_menu; ++level) {
    if (auto r = CalcPress("EXIT"); !r) return r;
  }
  if (CalcRow(8) != root_menu) return testing::AssertionFailure() << "not at the root row: " << CalcScreenText();
  return CalcPress("AC F2 F2 F1 AC");
}

// RUN-MAT in Math input from the main menu after boot, on a fresh document;
// *root_menu receives the text of its root function-key row.
testing::AssertionResult OpenRunMatMath(std::string *root_menu) {
  if (auto r = CalcBootToMenu(); !r) return r;
  if (auto r = CalcPress("EXE"); !r) return r;
  if (CalcTitle() != "@RUNMAT") return testing::AssertionFailure() << "not RUN-MAT: " << CalcTitle();
  if (auto r = CalcPress("SHIFT MENU F1 EXIT"); !r) return r;
  *root_menu = CalcRow(8);
  return FreshMathDocument(*root_menu);
}

// Every template the Math line's keys type, filled, stands in the line
// alone, after a digit, a letter, a closing bracket, a product's ÷, before
// a digit or π and between - and ×. DEL at the start of its first box takes it
// apart; EXE on the line gives what it gave before the DEL, and the line
// stays well formed.
TEST_F(CalcSystemTest, MathLineDelOnAFilledTemplateKeepsTheValue) {
  std::string root_menu;
  ASSERT_TRUE(OpenRunMatMath(&root_menu));
  ASSERT_TRUE(CalcPress("3 -> A EXE"));
  ASSERT_TRUE(FreshMathDocument(root_menu));
  const struct {
    const char *name;
    const char *keys;      // type it filled, the cursor ending in its last box
    const char *to_first;  // from the end of its last box to the start of its first
  } templates[] = {
      {"fraction", "ab/c 3 DOWN 4", "UP"},
      {"fraction of a sum", "ab/c 1 + 2 DOWN 4", "UP"},
      {"x-th root", "SHIFT ^ 3 RIGHT 8", "LEFT LEFT LEFT"},
      {"square root", "SHIFT ^2 9", "LEFT"},
      {"square root of a sum", "SHIFT ^2 7 + 2", "LEFT LEFT LEFT"},
      {"Abs", "F4 F3 (-) 4", "LEFT LEFT"},
      {"e^", "SHIFT ln 2", "LEFT"},
      {"10^", "SHIFT log 2", "LEFT"},
      {"power", "2 ^ 1 + 1", "LEFT LEFT LEFT"},
      {"power of one number", "2 ^ 1 0", "LEFT LEFT"},
      {"x squared", "3 ^2 LEFT", "LEFT"},
      {"logab(", "F4 F2 2 RIGHT 8", "LEFT LEFT LEFT"},
      {"d/dx(", "F4 F4 XtT * XtT RIGHT 3", "LEFT LEFT LEFT LEFT LEFT"},
      {"d2/dx2(", "F4 F5 XtT * XtT RIGHT 3", "LEFT LEFT LEFT LEFT LEFT"},
      {"integral", "F4 F6 F1 XtT RIGHT 0 RIGHT 2", "LEFT LEFT LEFT LEFT LEFT"},
      {"sum", "F4 F6 F2 XtT RIGHT XtT RIGHT 1 RIGHT 3", "LEFT LEFT LEFT LEFT LEFT LEFT LEFT"},
  };
  const struct {
    const char *before;  // keys typed before the template
    const char *after;   // keys typed after it
    const char *back;    // LEFTs from the line's end into the template's last box
  } contexts[] = {
      {"", "", "LEFT"},
      {"2", "", "LEFT"},
      {"A", "", "LEFT"},
      {"( 1 + 1 )", "", "LEFT"},
      {"", "5", "LEFT LEFT"},
      {"2", "5", "LEFT LEFT"},
      {"", "SHIFT EXP", "LEFT LEFT"},
      {"1 / 2", "", "LEFT"},
      {"1 /", "", "LEFT"},
      {"7 -", "* 2", "LEFT LEFT LEFT"},
  };
  for (const auto &c : contexts) {
    for (const auto &t : templates) {
      const std::string keys = std::string(c.before) + " " + t.keys + " RIGHT " + c.after + " " + c.back + " " +
                               t.to_first;
      SCOPED_TRACE(std::string(t.name) + ": " + keys);
      ASSERT_TRUE(CalcPress(keys));
      const std::string before = MathLine();
      const std::string value = RunMathLine();
      ASSERT_TRUE(FreshMathDocument(root_menu));
      ASSERT_TRUE(CalcPress(keys + " DEL"));
      const std::string after = MathLine();
      EXPECT_NE(Hex(after), Hex(before)) << "DEL took nothing apart";
      EXPECT_EQ(MprintCheckTemplates(reinterpret_cast<const u8 *>(after.c_str())), 1) << Hex(after);
      EXPECT_EQ(RunMathLine(), value) << "line " << Hex(before) << " became " << Hex(after);
      ASSERT_TRUE(FreshMathDocument(root_menu));
    }
  }
}

// The lines of the first examples, as they read after DEL and what they
// give: brackets keep a template's parts together and away from a number
// or a product beside it.
TEST_F(CalcSystemTest, MathLineDelOnAFilledTemplateWritesItsBrackets) {
  std::string root_menu;
  ASSERT_TRUE(OpenRunMatMath(&root_menu));
  const std::string bar = "\xBB", div = "\xB9", xroot = "\xB8", pow = "\xA8", sqrt = "\x86";
  const struct {
    const char *keys;
    std::string line;    // the Math line after them
    const char *result;  // EXE on it
  } cases[] = {
      {"2 ab/c 3 DOWN 4 UP DEL", "2(3" + bar + "4)", "3\xBB" "2"},
      {"ab/c 3 DOWN 4 RIGHT 5 LEFT LEFT LEFT UP DEL", "(3" + bar + "4)5", "Syntax ERROR"},
      {"ab/c 3 DOWN 4 RIGHT SHIFT EXP LEFT LEFT LEFT UP DEL", "(3" + bar + "4)\xD0", "2.35619449"},
      {"2 SHIFT ^ 3 RIGHT 8 LEFT LEFT LEFT DEL", "2(3" + xroot + "8)", "4"},
      {"2 ^ 1 + 1 LEFT LEFT LEFT DEL", "2" + pow + "(1\x89" "1)", "4"},
      {"ab/c 3 DOWN 4 RIGHT ab/c 5 DOWN 6 UP DEL", Group(kFracHead, {"3", "4"}) + "(5" + bar + "6)", "5\xBB" "8"},
      {"SHIFT ^2 9 LEFT DEL", sqrt + "(9)", "3"},
      {"SHIFT ^2 9 RIGHT SHIFT EXP LEFT LEFT LEFT DEL", "(" + sqrt + "(9))\xD0", "9.424777961"},
      {"2 ^ 1 0 LEFT LEFT DEL", "2" + pow + "(10)", "1024"},
      {"1 / 2 ab/c 3 DOWN 4 UP DEL", "1" + div + "2(3" + bar + "4)", "2\xBB" "3"},
      {"7 - ab/c 3 DOWN 4 RIGHT * 2 LEFT LEFT LEFT UP DEL", "7\x99" "3" + bar + "4\xA9" "2", "11\xBB" "2"},
      {"ab/c 1 + 2 DOWN 4 UP DEL", "(1\x89" "2)" + bar + "4", "3\xBB" "4"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(CalcPress(c.keys));
    EXPECT_EQ(Hex(MathLine()), Hex(c.line));
    EXPECT_EQ(RunMathLine(), c.result);
    ASSERT_TRUE(FreshMathDocument(root_menu));
  }
}

// DEL in a box it has just emptied steps back to the end of the box before
// it, the same in insert and in overwrite mode (SHIFT DEL); so does DEL
// right after a template at the line's end, which steps into its last box.
// The digit typed next shows where the cursor went.
TEST_F(CalcSystemTest, MathLineDelInAnEmptiedBoxIsTheSameInBothModes) {
  std::string root_menu;
  ASSERT_TRUE(OpenRunMatMath(&root_menu));
  const auto frac = [](const std::string &n, const std::string &d) { return Group(kFracHead, {n, d}); };
  const auto xroot = [](const std::string &i, const std::string &r) { return Group(kXRootHead, {i, r}); };
  const struct {
    const char *keys;    // typed after "7 +"
    std::string line;    // the Math line after them
    const char *result;  // EXE on the line; null: not run
  } cases[] = {
      {"ab/c 1 DOWN 2 DEL DEL DEL DEL 9", kSeven + "9", "16"},
      {"ab/c 1 DOWN 2 DEL DEL 4 DOWN 8", kSeven + frac("14", "8"), "35\xBB" "4"},
      {"ab/c 1 DOWN 2 RIGHT DEL 4", kSeven + frac("1", "24"), nullptr},
      {"SHIFT ^ 3 RIGHT 8 DEL DEL 2 RIGHT 8", kSeven + xroot("32", "8"), nullptr},
      {"F4 F2 2 RIGHT 8 DEL DEL 5", kSeven + Call(kLogabHead, {"25", ""}), nullptr},
      {"F4 F6 F1 XtT RIGHT 0 RIGHT 2 DEL DEL 1 RIGHT 2", kSeven + Call(kIntHead, {"X", "01", "2"}), "8.5"},
      {"F4 F6 F2 XtT RIGHT XtT RIGHT 1 RIGHT 3 DEL DEL 0", kSeven + Call(kSumHead, {"X", "X", "10", ""}), nullptr},
      {"F4 F1 F1 1 RIGHT 2 DEL DEL 5", kSeven + "\x7F\x5D\xA4\xA4" "15\x1C\xB4\xA4\x1C\xB4\xB4", nullptr},
  };
  for (const bool overwrite : {false, true}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(overwrite ? "overwrite: " : "insert: ") + c.keys);
      ASSERT_TRUE(CalcPress("7 +"));
      if ((KeyGetInsertMode() == kInsertOverwrite) != overwrite) {
        ASSERT_TRUE(CalcPress("SHIFT DEL"));
      }
      ASSERT_EQ(KeyGetInsertMode(), overwrite ? kInsertOverwrite : kInsertInsert);
      ASSERT_TRUE(CalcPress(c.keys));
      EXPECT_EQ(Hex(MathLine()), Hex(c.line));
      if (c.result != nullptr) {
        EXPECT_EQ(RunMathLine(), c.result);
      }
      ASSERT_TRUE(FreshMathDocument(root_menu));
    }
  }
}

}  // namespace
