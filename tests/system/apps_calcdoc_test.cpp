// RUN-MAT in Math input as a user meets it: expressions typed in textbook
// form, results laid out under them, lines edited and run again, Ans taken
// from the line above, results converted, the oldest lines dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "apps/calcdoc/calcdoc_store.h"
#include "kernel/calc_ram.h"
#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "number/numtext.h"
#include "number/value.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/list_values.h"
#include "tests/support/screen_reader.h"
#include "ui/keycodes.h"
#include "ui/sysvar.h"

namespace {

constexpr u16 kTokAnsCode = 0xC0;

class CalcDocRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Main memory outlives CalcStop within a process: each case begins
    // with none, as when it runs alone.
    HostFreeCalcRam();
    CalcUseMathInput();
    CalcStart();
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
  }
  void TearDown() override { CalcStop(); }

  // The pixel row of the document area where text starts flush left (x 0) or
  // ends flush right (x 127), or -1.
  static int RowLeft(const std::string &text) {
    for (int y = 0; y <= 48; ++y)
      if (ScreenTextAt(0, y, 21) == text) return y;
    return -1;
  }
  static int RowRight(const std::string &text) {
    for (int y = 0; y <= 48; ++y)
      if (ScreenTextAt(2, y, 21) == text) return y;
    return -1;
  }
  static std::string Screen() { return "\n" + CalcScreenPicture(); }
};

// Two fractions typed with the fraction key and the cursor keys: both lines
// stacked, 1/2 at the top (numerator rows 0-6, bar row 8, denominator rows
// 10-16), the result 5/6 right-aligned under them; F<>D on the empty line
// below turns it decimal.
TEST_F(CalcDocRun, FractionsStackAndTheResultConverts) {
  ASSERT_TRUE(CalcPress("ab/c 1 DOWN 2 RIGHT + ab/c 1 DOWN 3 EXE"));
  EXPECT_EQ(ScreenTextAt(1, 0, 1), "1") << Screen();
  EXPECT_EQ(ScreenPictureRegion(0, 7, 8, 3), "........\n.######.\n........\n") << Screen();
  EXPECT_EQ(ScreenTextAt(1, 10, 1), "2") << Screen();
  EXPECT_EQ(ScreenTextAt(8, 5, 1), "+") << Screen();
  // The result: 5 over 6 at the right edge, under the 18 rows of the line.
  EXPECT_EQ(ScreenTextAt(121, 18, 1), "5") << Screen();
  EXPECT_EQ(ScreenPictureRegion(120, 26, 8, 1), ".######.\n") << Screen();
  EXPECT_EQ(ScreenTextAt(121, 28, 1), "6") << Screen();
  ASSERT_TRUE(CalcPress("F<>D"));
  EXPECT_EQ(RowRight("0.8333333333"), 18) << Screen();
  // F<>D again: the fraction comes back.
  ASSERT_TRUE(CalcPress("F<>D"));
  EXPECT_EQ(ScreenTextAt(121, 18, 1), "5") << Screen();
}

// A fraction whose improper form needs ten digits stacks as the others do:
// 1/10000 + 1 gives 10001 over 10000 at the right edge; F<>D its decimal.
TEST_F(CalcDocRun, LongImproperFractionStacks) {
  ASSERT_TRUE(CalcPress("ab/c 1 DOWN 1 0 0 0 0 RIGHT + 1 EXE"));
  EXPECT_EQ(ScreenTextAt(97, 18, 5), "10001") << Screen();
  EXPECT_EQ(ScreenTextAt(97, 28, 5), "10000") << Screen();
  EXPECT_EQ(Screen().find("ERROR"), std::string::npos) << Screen();
  ASSERT_TRUE(CalcPress("F<>D"));
  EXPECT_GE(RowRight("1.0001"), 0) << Screen();
}

// Templates filled and left with RIGHT: the square root, then a power.
TEST_F(CalcDocRun, RootAndPowerTemplatesRun) {
  ASSERT_TRUE(CalcPress("SHIFT ^2 4 RIGHT + 2 ^ 1 0 RIGHT EXE"));
  EXPECT_GE(RowRight("1026"), 0) << Screen();
  // A number before the root multiplies it.
  ASSERT_TRUE(CalcPress("2 SHIFT ^2 4 EXE"));
  EXPECT_GE(RowRight("4"), 0) << Screen();
  // A number right after a template does not: Syntax ERROR, and the line
  // stays for correction with the cursor at that number: an operator typed
  // there joins the two.
  ASSERT_TRUE(CalcPress("SHIFT ^2 4 RIGHT 2 EXE"));
  EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT / EXE"));
  EXPECT_FALSE(CalcScreenHas("Syntax ERROR")) << Screen();
  EXPECT_GE(RowRight("1"), 0) << Screen();
}

// A whole power of a complex value with exact parts is held exactly where
// it fits 15 digits, by the x² key (the power template) and by the power
// key alike; Ans is read as the shell reads it.
TEST_F(CalcDocRun, WholePowerOfAnExactComplexValueIsExactInAns) {
  struct Case {
    const char *re, *im;  // the parts typed inside the brackets
    const char *power;    // keys after the closing bracket
    const char *want_re, *want_im;
  } cases[] = {
      {"3", "4", "^2", "-7.00000000000000E+000", "+2.40000000000000E+001"},
      {"1", "2", "^2", "-3.00000000000000E+000", "+4.00000000000000E+000"},
      {"5", "1 2", "^2", "-1.19000000000000E+002", "+1.20000000000000E+002"},
      {"3", "4", "^ 2", "-7.00000000000000E+000", "+2.40000000000000E+001"},
      {"3", "4", "^ 3", "-1.17000000000000E+002", "+4.40000000000000E+001"},
      {"2", "1", "^ 1 0", "-2.37000000000000E+002", "-3.11600000000000E+003"},
      {"1 . 5", "(-) 0 . 5", "^2", "+2.00000000000000E+000", "-1.50000000000000E+000"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(CalcPress(std::string("( ") + c.re + " + " + c.im));
    ASSERT_TRUE(CalcPostCodes({kTokImag}));
    ASSERT_TRUE(CalcPress(std::string(") ") + c.power + " EXE"));
    const char *re = nullptr, *im = nullptr;
    HostFormatAnswer(&re, &im);
    ASSERT_NE(re, nullptr);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(std::string(re), c.want_re) << c.re << "+" << c.im << "i " << c.power << Screen();
    EXPECT_EQ(std::string(im), c.want_im) << c.re << "+" << c.im << "i " << c.power << Screen();
  }
}

// Ten to the power is drawn as the ten-power character with the exponent
// raised after it: 10 over two text cells would read as a factor 10.
TEST_F(CalcDocRun, TenPowerShowsItsCharacter) {
  ASSERT_TRUE(CalcPress("SHIFT log 3 EXE"));
  int row = -1;
  for (int y = 0; y <= 48 && row < 0; ++y)
    if (ScreenTextAt(0, y, 1) == "\u23E8") row = y;
  ASSERT_GE(row, 0) << Screen();
  // The exponent starts in the next cell, raised above the character.
  EXPECT_EQ(ScreenPictureRegion(0, row, 6, 7), ".#..#.\n##.#.#\n.#.#.#\n.#.#.#\n.#.#.#\n.#.#.#\n.#..#.\n") << Screen();
  EXPECT_EQ(ScreenTextAt(6, row - 4, 1), "3") << Screen();
  EXPECT_GE(RowRight("1000"), 0) << Screen();
}

// The engineering keys step the result under the line through exponents
// that are multiples of three; the document keeps the step.
TEST_F(CalcDocRun, EngineeringStepsOnTheResult) {
  ASSERT_TRUE(CalcPress("1 2 3 4 5 EXE"));
  ASSERT_TRUE(CalcPostCodes({kKeyEngDown}));
  EXPECT_EQ(ScreenTextAt(2, 8, 21), "12.345\u1D07+03") << Screen();
  ASSERT_TRUE(CalcPostCodes({kKeyEngUp, kKeyEngUp}));
  EXPECT_EQ(ScreenTextAt(2, 8, 21), "0.000012345\u1D07+09") << Screen();
  // The next line runs; the stepped result above keeps its form.
  ASSERT_TRUE(CalcPress("2 EXE"));
  EXPECT_EQ(ScreenTextAt(2, 8, 21), "0.000012345\u1D07+09") << Screen();
}

// An operator typed first under a result takes Ans in front of it; under a
// list result List Ans.
TEST_F(CalcDocRun, AnOperatorFirstTakesTheResultAbove) {
  ASSERT_TRUE(CalcPress("3 EXE + 2 EXE"));
  EXPECT_GE(RowLeft("Ans+2"), 0) << Screen();
  EXPECT_GE(RowRight("5"), 0) << Screen();
  ASSERT_TRUE(CalcPostCodes({kChrListOpen, '1', ',', '2', kChrListClose}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPostCodes({kTokMul, '3'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_GE(RowLeft("List Ans×3"), 0) << Screen();
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  // A digit first is a new expression.
  ASSERT_TRUE(CalcPress("7 EXE"));
  EXPECT_GE(RowLeft("7"), 0) << Screen();
}

// A template typed first under a result takes Ans where linear input puts
// it: the power (by ^ or x²) raises Ans, the x-th root takes Ans for its
// index (the 3 2 typed is the radicand: the 5th root of 32), nothing
// multiplying the root.
TEST_F(CalcDocRun, ATemplateTypedFirstTakesAnsWhereLinearInputPutsIt) {
  const struct {
    const char *keys;
    const char *result;
    bool ans;  // the line starts with Ans
  } cases[] = {
      {"SHIFT ^ 3 2", "2", true},
      {"^ 2", "25", true},
      // x² enters the power template with its 2 filled in.
      {"^2", "25", true},
      {"^2 + 1", "26", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(CalcPress("5 EXE"));
    ASSERT_TRUE(CalcPress(std::string(c.keys) + " EXE"));
    bool ans = false;
    for (int y = 0; y <= 48; ++y) ans = ans || ScreenTextAt(0, y, 3) == "Ans";
    EXPECT_EQ(ans, c.ans) << Screen();
    EXPECT_EQ(RowRight(c.result) > RowRight("5"), true) << Screen();
    // A fresh document (DEL-A, yes).
    ASSERT_TRUE(CalcPress("AC F2 F2 F1"));
  }
}

// The x-th root typed first under a result takes Ans for its index, as
// linear input's Ans x-root radicand: the number typed after it is the
// radicand.
TEST_F(CalcDocRun, TheXthRootTypedFirstTakesAnsForItsIndex) {
  auto ans_text = [] {
    Value ans;
    SysReadVariable(kTokAns, &ans);
    char text[kNumTextSize];
    NumToText(&ans, text);
    const std::string t(text);
    return t.substr(t.find_first_not_of(' '));
  };
  auto digits = [](const char *n) {
    std::string keys;
    for (const char *p = n; *p; ++p) keys += std::string(1, *p) + " ";
    return keys;
  };
  const struct {
    const char *result;    // the result above: Ans, the index
    const char *radicand;  // typed after the root key
    const char *ans;       // index-th root of the radicand
  } cases[] = {
      {"2", "9", "3"}, {"3", "27", "3"}, {"4", "16", "2"}, {"5", "32", "2"}, {"0.5", "3", "9"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.result) + " then x-root " + c.radicand);
    ASSERT_TRUE(CalcPress(digits(c.result) + "EXE SHIFT ^ " + digits(c.radicand) + "EXE"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << "\n" << CalcScreenText();
    if (CalcScreenHas("ERROR")) {
      ASSERT_TRUE(CalcPress("EXIT"));
    }
    EXPECT_EQ(ans_text(), c.ans);
  }
  // 5 then the root of 8: 8^(1/5) = 1.5157165665...
  ASSERT_TRUE(CalcPress("5 EXE SHIFT ^ 8 EXE"));
  char want[32];
  std::snprintf(want, sizeof want, "%.9f", std::pow(8.0, 0.2));
  EXPECT_EQ(ans_text().substr(0, 11), std::string(want)) << "\n" << CalcScreenText();
}

// A line above edited and run again: the lines below it run again with the
// new result as their Ans.
TEST_F(CalcDocRun, AnEditedLineRunsTheLinesBelowAgain) {
  ASSERT_TRUE(CalcPress("3 EXE"));
  ASSERT_TRUE(CalcPostCodes({kTokMul, '2'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_GE(RowRight("6"), 0) << Screen();
  // UP from the empty line: the result, the second line, the first result,
  // the first line; a digit typed there replaces it.
  ASSERT_TRUE(CalcPress("UP UP UP UP"));
  EXPECT_EQ(ScreenRowReversed(1)[0], 'R') << Screen();
  ASSERT_TRUE(CalcPress("5 EXE"));
  EXPECT_EQ(RowLeft("5"), 0) << Screen();
  EXPECT_GE(RowRight("10"), 0) << Screen();
  EXPECT_LT(RowRight("6"), 0) << Screen();
  // EXE on the empty last line runs the line above again.
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_GE(RowRight("20"), 0) << Screen();
}

// The same for List Ans: a line edited above runs the lines below it
// again, each reading the latest list result above it.
TEST_F(CalcDocRun, ListAnsFollowsAnEditedLine) {
  ASSERT_TRUE(CalcPostCodes({kChrListOpen, '1', ',', '2', ',', '3', kChrListClose}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPostCodes({kTokMul, '2'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPostCodes({0x7F51, kTokAnsCode, '[', '3', ']'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(RowRight("6"), 40) << Screen();
  // F1 F1: JUMP, TOP; the list typed there replaces the first line.
  ASSERT_TRUE(CalcPress("F1 F1"));
  ASSERT_TRUE(CalcPostCodes({kChrListOpen, '5', ',', '6', ',', '7', kChrListClose}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_GE(RowRight("14"), 0) << Screen();
  EXPECT_LT(RowRight("6"), 0) << Screen();
}

// A row operation on a line changes the matrix and shows it as the line's
// result, and Mat Ans below reads that result; an edited matrix above runs
// both again. Sorting and a token after a command are Syntax ERROR.
TEST_F(CalcDocRun, RowOperationsOnMatAnsShowTheirMatrix) {
  ASSERT_TRUE(CalcPostCodes({'[', '[', '1', ',', '2', ']', '[', '3', ',', '4', ']', ']'}));
  ASSERT_TRUE(CalcPress("EXE"));
  // Swap Mat Ans,1,2: the rows exchanged, shown as its result.
  ASSERT_TRUE(CalcPostCodes({0x7F45, 0x7F40, kTokAnsCode, ',', '1', ',', '2'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPostCodes({0x7F40, kTokAnsCode, '[', '1', ',', '2', ']'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_GE(RowRight("4"), 0) << Screen();
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  ASSERT_TRUE(CalcPress("F1 F1"));
  ASSERT_TRUE(CalcPostCodes({'[', '[', '5', ',', '6', ']', '[', '7', ',', '8', ']', ']'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_GE(RowRight("8"), 0) << Screen();
  const struct {
    std::vector<u16> codes;
    const char *why;
  } refused[] = {
      {{0xF7B0, 0x7F51, '1', ')'}, "SortA( on a line"},
      {{0x7F45, 0x7F40, kTokAnsCode, ',', '1', ',', '2', ':', '3'}, "a statement after the command"},
  };
  for (const auto &r : refused) {
    ASSERT_TRUE(CalcPress("F1 F2"));
    for (const u16 c : r.codes) ASSERT_TRUE(CalcPostCodes({c}));
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << r.why << Screen();
    ASSERT_TRUE(CalcPress("EXIT AC"));
  }
}

// A bare list name on a line is the list itself, shown as the line that
// stored it showed it; an element and List Ans read back from it too.
TEST_F(CalcDocRun, AStoredListReadsBackWhole) {
  ASSERT_TRUE(CalcPostCodes({kChrListOpen, '4', ',', '5', kChrListClose, kTokAssign, 0x7F51, '1'}));
  ASSERT_TRUE(CalcPress("EXE"));
  const std::string stored = ScreenPictureRegion(64, 8, 64, 8);
  ASSERT_NE(stored.find('#'), std::string::npos) << Screen();
  ASSERT_TRUE(CalcPostCodes({0x7F51, '1'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(RowLeft("List 1"), 16) << Screen();
  EXPECT_EQ(ScreenPictureRegion(64, 24, 64, 8), stored) << Screen();
  ASSERT_TRUE(CalcPostCodes({0x7F51, '1', '[', '2', ']'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(RowRight("5"), 40) << Screen();
  ASSERT_TRUE(CalcPress("AC"));
  ASSERT_TRUE(CalcPostCodes({0x7F51, kTokAnsCode}));
  ASSERT_TRUE(CalcPress("EXE"));
  const int ans = RowLeft("List Ans");
  ASSERT_GE(ans, 0) << Screen();
  EXPECT_EQ(ScreenPictureRegion(64, ans + 8, 64, 8), stored) << Screen();
}

// CLIP takes part of a line, key by key: before an arrow the whole line
// shows reversed; each arrow moves the cursor by one element and the part
// between the place where the first arrow found it and the cursor shows
// reversed. COPY keeps that part and leaves the CLIP state with the cursor
// where it was; PASTE puts it in a later line and in the linear screen.
TEST_F(CalcDocRun, ClipCopiesPartOfALine) {
  ASSERT_TRUE(CalcPress("1 + 2 3 + 4 SHIFT 8"));
  EXPECT_EQ(ScreenRowReversed(1), "RRRRRR...............") << Screen();
  const struct {
    const char *keys;
    const char *reversed;
  } steps[] = {
      {"LEFT", ".....R..............."},
      {"LEFT", "....RR..............."},
      {"LEFT LEFT", "..RRRR..............."},
      {"RIGHT", "...RRR..............."},
  };
  for (const auto &step : steps) {
    ASSERT_TRUE(CalcPress(step.keys));
    EXPECT_EQ(ScreenRowReversed(1), step.reversed) << step.keys << Screen();
  }
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(ScreenRowReversed(1), std::string(21, '.')) << Screen();
  // Out of the CLIP state, a digit goes in where the cursor stood.
  ASSERT_TRUE(CalcPress("0 EXE"));
  EXPECT_EQ(RowLeft("1+203+4"), 0) << Screen();
  EXPECT_EQ(RowRight("208"), 8) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT 9"));
  EXPECT_EQ(ScreenTextAt(0, 16, 2), "3+") << Screen();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(RowRight("7"), 24) << Screen();
  // The linear screen pastes the same part.
  ASSERT_TRUE(CalcPress("SHIFT MENU F2 EXIT SHIFT 9"));
  EXPECT_EQ(CalcRow(1), "3+4") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcRow(2), std::string(20, ' ') + "7") << CalcScreenText();
}

// COPY and CUT take a line's text. A result line has none: SHIFT 8 there
// offers neither (the key row stays the document's own), the clipboard
// keeps what was copied before, and F2 is the document's DEL menu, which
// takes nothing away.
TEST_F(CalcDocRun, ClipIsNotOfferedOnAResult) {
  ASSERT_TRUE(CalcPress("4 5 SHIFT 8 F1 AC"));
  ASSERT_TRUE(CalcPress("1 + 2 . 5 EXE"));
  ASSERT_EQ(RowRight("3.5"), 8) << Screen();
  ASSERT_TRUE(CalcPress("UP"));
  const std::string row = ScreenPictureRegion(0, 56, 128, 8);
  ASSERT_TRUE(CalcPress("SHIFT 8"));
  EXPECT_EQ(ScreenPictureRegion(0, 56, 128, 8), row) << Screen();
  ASSERT_TRUE(CalcPress("F2 EXIT"));
  EXPECT_EQ(RowRight("3.5"), 8) << Screen();
  ASSERT_TRUE(CalcPress("DOWN AC SHIFT 9 EXE"));
  EXPECT_EQ(RowLeft("45"), 16) << Screen();
  EXPECT_EQ(RowRight("45"), 24) << Screen();
  // On the calculation line above the same key offers COPY and CUT.
  ASSERT_TRUE(CalcPress("UP UP UP UP SHIFT 8"));
  EXPECT_NE(ScreenPictureRegion(0, 56, 128, 8), row) << Screen();
}

// cut takes the selection out of the line and keeps it for PASTE.
TEST_F(CalcDocRun, ClipCutTakesThePartOut) {
  ASSERT_TRUE(CalcPress("1 + 2 3 SHIFT 8 LEFT LEFT F2"));
  EXPECT_EQ(ScreenRowReversed(1), std::string(21, '.')) << Screen();
  EXPECT_EQ(ScreenTextAt(0, 0, 1), "1") << Screen();
  EXPECT_EQ(ScreenTextAt(12, 0, 4), "") << Screen();
  ASSERT_TRUE(CalcPress("SHIFT 9 SHIFT 9 EXE"));
  EXPECT_EQ(RowLeft("1+2323"), 0) << Screen();
  EXPECT_EQ(RowRight("2324"), 8) << Screen();
}

// Inside a template the selection stays in the cursor's box and takes a
// template in it whole; EXIT leaves the CLIP state and shows the line as it
// was. The copied part runs where it is pasted.
TEST_F(CalcDocRun, ClipStaysInTheCursorsBox) {
  ASSERT_TRUE(CalcPress("7 + ab/c 1 + SHIFT ^2 9 RIGHT DOWN 2 UP"));
  const std::string plain = CalcScreenPicture();
  // The numerator (x 13-37 over rows 0-9) reversed, the bar (row 10), the
  // denominator and "7+" as they were.
  ASSERT_TRUE(CalcPress("SHIFT 8 RIGHT RIGHT RIGHT"));
  const std::string three = CalcScreenPicture();
  EXPECT_EQ(ScreenPictureRegion(13, 9, 26, 1), std::string(25, '#') + ".\n") << Screen();
  constexpr size_t kLine = 129;  // a picture row and its line end
  for (size_t y = 0; y < 10; ++y) EXPECT_EQ(three.substr(y * kLine, 12), plain.substr(y * kLine, 12)) << y;
  EXPECT_EQ(three.substr(10 * kLine, 46 * kLine), plain.substr(10 * kLine, 46 * kLine)) << Screen();
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_EQ(CalcScreenPicture(), three) << "the box ends there" << Screen();
  // EXIT: the line as it was, the cursor at the numerator's end.
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(ScreenPictureRegion(13, 9, 26, 1), std::string(24, '.') + "#.\n") << Screen();
  ASSERT_TRUE(CalcPress("SHIFT 8 LEFT LEFT LEFT F1 EXE"));
  EXPECT_GE(RowRight("9"), 0) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT 9 EXE"));
  EXPECT_GE(RowRight("4"), 0) << Screen();
}

// The picture with the dots of columns x0-x1, rows y0-y1 swapped: a part
// of a reversed selection shown plain, or the other way round.
std::string Swapped(std::string picture, int x0, int x1, int y0, int y1) {
  constexpr int kLine = 129;  // a picture row and its line end
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      char &c = picture[static_cast<size_t>(y * kLine + x)];
      c = c == '#' ? '.' : '#';
    }
  return picture;
}

// UP and DOWN in the CLIP state, key by key: from the denominator UP takes
// the whole fraction (both its lines) and nothing beside it; with nothing
// above or below it they change nothing; LEFT then takes the element before
// it and RIGHT lets it go again. COPY keeps what is shown and it runs where
// it is pasted.
TEST_F(CalcDocRun, ClipUpAndDownTakeTheWholeFraction) {
  ASSERT_TRUE(CalcPress("7 + ab/c 1 + SHIFT ^2 9 RIGHT DOWN 2"));
  // Before an arrow the whole line (x 0-38 over its rows 0-19) is taken;
  // "7+" stands on x 0-11 and the fraction from x 12.
  ASSERT_TRUE(CalcPress("SHIFT 8"));
  const std::string whole = CalcScreenPicture();
  ASSERT_EQ(ScreenPictureRegion(0, 0, 40, 1), std::string(28, '#') + std::string(9, '.') + "##.\n") << Screen();
  const std::string fraction = Swapped(whole, 0, 11, 0, 19);
  const std::string plus_fraction = Swapped(whole, 0, 5, 0, 19);
  const struct {
    const char *keys;
    const std::string &shown;
    const char *why;
  } steps[] = {
      {"UP", fraction, "the denominator's line above is the numerator"},
      {"UP", fraction, "nothing above the fraction"},
      {"DOWN", fraction, "nothing below it"},
      {"LEFT", plus_fraction, "the + before it"},
      {"RIGHT", fraction, "the + let go"},
      {"RIGHT", fraction, "nothing after it"},
      {"LEFT", plus_fraction, "the + again"},
  };
  for (const auto &step : steps) {
    ASSERT_TRUE(CalcPress(step.keys));
    EXPECT_EQ(CalcScreenPicture(), step.shown) << step.keys << ": " << step.why << Screen();
  }
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(ScreenPictureRegion(0, 0, 40, 1), std::string(28, '.') + std::string(9, '#') + "...\n") << Screen();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(RowRight("9"), 20) << Screen();
  ASSERT_TRUE(CalcPress("5 SHIFT 9 EXE"));
  EXPECT_GE(RowRight("7"), 0) << Screen();
}

// In a matrix UP and DOWN reach the neighbouring row of elements, which
// takes the whole matrix: DOWN from the last row does nothing, UP takes it.
// Cut takes it out of the line, and pasted alone it runs as the matrix.
TEST_F(CalcDocRun, ClipUpTakesTheWholeMatrixAndCutsIt) {
  // F4 F1 F1: "math", "MAT", "2*2".
  ASSERT_TRUE(CalcPress("1 + F4 F1 F1 1 RIGHT 2 RIGHT 3 RIGHT 4"));
  ASSERT_TRUE(CalcPress("SHIFT 8"));
  const std::string whole = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("DOWN"));
  EXPECT_EQ(CalcScreenPicture(), whole) << "nothing below the last row" << Screen();
  ASSERT_TRUE(CalcPress("UP"));
  // The line covers rows 0-17; "1+" stands on x 0-11.
  EXPECT_EQ(CalcScreenPicture(), Swapped(whole, 0, 11, 0, 17)) << "the matrix, not 1+" << Screen();
  // F2 cut: "1+" stays with the cursor after it.
  ASSERT_TRUE(CalcPress("F2 2 EXE"));
  EXPECT_EQ(RowRight("3"), 8) << Screen();
  // The pasted matrix runs: its result (right-aligned from x 100) shows as
  // the line shows it (from x 0), both 18 rows high.
  ASSERT_TRUE(CalcPress("SHIFT 9 EXE"));
  int line = -1, result = -1;
  for (int y = 0; y < 56; ++y) {
    if (line < 0 && ScreenPictureRegion(0, y, 8, 1) == ".###...#\n") line = y;
    if (result < 0 && ScreenPictureRegion(100, y, 8, 1) == ".###...#\n") result = y;
  }
  ASSERT_GE(line, 0) << Screen();
  ASSERT_EQ(result, line + 18) << Screen();
  EXPECT_EQ(ScreenPictureRegion(100, result, 28, 18), ScreenPictureRegion(0, line, 28, 18)) << Screen();
}

// The cursor read back from the screen (an 8-dot upright line) as the
// arrows move it between the parts of 12/3+4: out of the fraction, into
// its denominator from the right, up to the numerator, out at the left;
// LEFT at the start and DOWN outside a template keep it (the only line).
TEST_F(CalcDocRun, CursorMovesBetweenTheParts) {
  ASSERT_TRUE(CalcPress("ab/c 1 2 DOWN 3 RIGHT + 4"));
  const struct {
    const char *keys;
    int x, y;  // the cursor's column and its top row
    const char *where;
    char below = '.';  // the dot under it (the fraction bar under "1")
  } steps[] = {
      {"", 25, 5, "after 4"},
      {"LEFT", 19, 5, "before 4"},
      {"LEFT", 13, 5, "after the fraction"},
      {"LEFT", 9, 10, "the denominator's end"},
      {"UP", 0, 0, "the numerator's start"},
      {"LEFT", 0, 5, "before the fraction"},
      {"LEFT", 0, 5, "the line's start"},
      {"DOWN", 0, 5, "nothing below"},
      {"RIGHT", 0, 0, "the numerator's start"},
      {"RIGHT", 6, 0, "after 1", '#'},
  };
  for (const auto &step : steps) {
    if (*step.keys) {
      ASSERT_TRUE(CalcPress(step.keys));
    }
    std::string column;
    for (int y = step.y - 1; y <= step.y + 8; ++y) column += y < 0 ? '.' : ScreenPictureRegion(step.x, y, 1, 1)[0];
    EXPECT_EQ(column, std::string(".########") + step.below) << step.keys << ": " << step.where << Screen();
  }
}

// A line that fails frees the blocks its run took and no other: a block
// held from before (here the test's own) stays whole, and the heap holds
// the same blocks as before the line. A good line with a list result
// leaves it too.
TEST_F(CalcDocRun, AFailedLineFreesOnlyItsOwnBlocks) {
  const auto used = [] { return MemBlocksInUse(); };
  const MemHandle held = MemAlloc(16);
  ASSERT_NE(held, 0u);
  std::memset(MemDeref(held), 0x5A, 16);
  const u32 before = used();
  const struct {
    std::vector<u16> codes;
    bool fails;
  } lines[] = {
      {{kChrListOpen, '1', ',', '2', kChrListClose, kTokDiv, '0'}, true},
      {{'1', kTokDiv, '0'}, true},
      {{kChrListOpen, '1', ',', '2', kChrListClose, kTokMul, '2'}, false},
  };
  for (const auto &line : lines) {
    for (const u16 c : line.codes) ASSERT_TRUE(CalcPostCodes({c}));
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_EQ(CalcScreenHas("Ma ERROR"), line.fails) << CalcScreenText();
    if (line.fails) {
      ASSERT_TRUE(CalcPress("EXIT AC"));
    }
    ASSERT_EQ(MemSize(held), 16u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(MemDeref(held)), 16), std::string(16, 'Z'));
    EXPECT_EQ(used(), before) << Screen();
  }
  MemFree(held);
}

// A list of 21 elements has no textbook form: its viewer opens at once.
TEST_F(CalcDocRun, ALongListOpensTheViewer) {
  ASSERT_TRUE(CalcPostCodes({0x7F2C, 'X', ',', 'X', ',', '1', ',', '2', '1', ',', '1', ')'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcRow(7), std::string(20, ' ') + "1") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_GE(RowRight("List Result"), 0) << CalcScreenText() << Screen();
}

// The document keeps at most 61 entries: the oldest line and its result go.
TEST_F(CalcDocRun, TheOldestLineGoesWhenTheDocumentIsFull) {
  ASSERT_TRUE(CalcPress("1 EXE"));
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(CalcPress("+ 1 EXE"));
  EXPECT_GE(RowRight("31"), 0) << Screen();
  // F1 JUMP, F1 TOP: the first line is now the second one typed.
  ASSERT_TRUE(CalcPress("F1 F1"));
  EXPECT_EQ(ScreenTextAt(0, 0, 21), "Ans+1") << Screen();
  EXPECT_EQ(RowRight("2"), 8) << Screen();
}

// DEL, DEL-L on a line asks and deletes it with its result; DEL-A clears
// the document.
TEST_F(CalcDocRun, LinesAreDeletedByTheMenu) {
  ASSERT_TRUE(CalcPress("1 1 EXE 2 2 EXE"));
  ASSERT_TRUE(CalcPress("UP UP UP UP"));
  ASSERT_TRUE(CalcPress("F2 F1"));
  EXPECT_TRUE(CalcScreenHas("Delete Line?")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(RowLeft("22"), 0) << Screen();
  EXPECT_EQ(RowRight("22"), 8) << Screen();
  EXPECT_LT(RowRight("11"), 0) << Screen();
  // No keeps the lines.
  ASSERT_TRUE(CalcPress("F2 F2"));
  EXPECT_TRUE(CalcScreenHas("Delete All?")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(RowLeft("22"), 0) << Screen();
  ASSERT_TRUE(CalcPress("F2 F2 F1 3 EXE"));
  EXPECT_EQ(RowLeft("3"), 0) << Screen();
  EXPECT_LT(RowLeft("22"), 0) << Screen();
}

// SET UP switches between the document and the linear screen; the
// document's lines are still there when Math input comes back.
TEST_F(CalcDocRun, SetUpSwitchesToLinearAndBack) {
  ASSERT_TRUE(CalcPress("4 ^2 EXE"));
  EXPECT_GE(RowRight("16"), 0) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_TRUE(CalcScreenHas("Input Mode")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F2 EXIT"));
  ASSERT_TRUE(CalcPress("1 + 2 EXE"));
  EXPECT_EQ(CalcRow(1), "1+2") << CalcScreenText();
  EXPECT_EQ(CalcRow(2), std::string(20, ' ') + "3") << CalcScreenText();
  ASSERT_TRUE(CalcPress("SHIFT MENU F1 EXIT"));
  EXPECT_GE(RowRight("16"), 0) << Screen();
}

// SET UP from the graph a line drew: a changed graph setting leaves the
// graph for the document (its picture no longer holds); a changed Input
// Mode or Mode leaves the document as well, for the linear screen.
TEST_F(CalcDocRun, SetUpOnTheGraphOfALine) {
  std::string graphY = "SHIFT 4 ab/c";  // the catalog's G
  for (int i = 0; i < CalcCatalogDownsTo("Graph Y="); ++i) graphY += " DOWN";
  const struct {
    const char *row, *fkey;  // the SET UP row and its choice
    bool linear;             // the linear screen after it
  } kCases[] = {{"Grid", "F1", false}, {"Input Mode", "F2", true}, {"Mode", "F2", true}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(CalcPress(graphY + " EXE XtT ^2 EXE"));
    ASSERT_TRUE(CalcDot(74, 22)) << Screen();  // (1, 1) of Y = X²
    ASSERT_TRUE(CalcSetupChoose(c.row, c.fkey));
    EXPECT_FALSE(CalcDot(74, 22)) << Screen();
    ASSERT_TRUE(CalcPress("1 + 2 EXE"));
    if (c.linear) {
      EXPECT_EQ(CalcRow(1), "1+2") << CalcScreenText();
      ASSERT_TRUE(CalcPress("SHIFT MENU F1 DOWN F1 EXIT"));  // Math, Comp
    } else {
      EXPECT_GE(RowRight("3"), 0) << Screen();
      // Drawn again, the graph has its grid: a dot at (2, 1).
      ASSERT_TRUE(CalcPress(graphY + " EXE XtT ^2 EXE"));
      EXPECT_TRUE(CalcDot(84, 22)) << Screen();
      ASSERT_TRUE(CalcPress("EXIT"));
    }
  }
}

// With the Eng display the result already shows an engineering exponent:
// each engineering key is one step from it, both ways, as in normal
// display.
TEST_F(CalcDocRun, EngineeringKeyUnderEngDisplayStepsOnce) {
  ASSERT_TRUE(CalcSetupChoose("Display", "F4"));
  ASSERT_TRUE(CalcPress("1 2 3 4 5 EXE"));
  EXPECT_GE(RowRight("12.345k"), 0) << Screen();
  ASSERT_TRUE(CalcPostCodes({kKeyEngDown}));
  EXPECT_GE(RowRight("12345"), 0) << Screen();
  ASSERT_TRUE(CalcPostCodes({kKeyEngUp}));
  EXPECT_GE(RowRight("12.345k"), 0) << Screen();
  // Fresh from the next result, up first.
  ASSERT_TRUE(CalcPress("2 EXE"));
  ASSERT_TRUE(CalcPostCodes({kKeyEngUp}));
  EXPECT_GE(RowRight("0.002k"), 0) << Screen();
}

// A fraction result as the screen shows it at its right edge: the digits of
// its right-hand column read top to bottom (numerator, then denominator),
// and before them, for a mixed number, the whole part ("7/3" improper,
// "2 1/3" mixed).
std::string FractionShown() {
  auto column = [](int x) {
    std::string digits;
    for (int y = 0; y <= 48; ++y) {
      const std::string c = ScreenTextAt(x, y, 1);
      if (c.size() == 1 && c[0] >= '0' && c[0] <= '9') {
        digits += c;
        y += 7;
      }
    }
    return digits;
  };
  const std::string right = column(121);
  std::string whole;
  for (int x = 120; x >= 100 && whole.empty(); --x) whole = column(x);
  if (right.size() != 2) return "no fraction";
  return (whole.empty() ? "" : whole + " ") + right.substr(0, 1) + "/" + right.substr(1);
}

// SHIFT F<>D on a fraction result switches it between the mixed and the
// improper form and back, under either Frac Result setting; a decimal
// result takes fractions first and shows the other form than the setting
// gives. The result line keeps the textbook fraction all along.
TEST_F(CalcDocRun, ShiftFdSwitchesAFractionBetweenMixedAndImproper) {
  const struct {
    const char *setting;  // Frac Result: F1 d/c, F2 ab/c
    const char *line;
    const char *shown[3];  // after EXE, after SHIFT F<>D once and twice
  } cases[] = {
      {"F1", "ab/c 7 DOWN 3 RIGHT", {"7/3", "2 1/3", "7/3"}},
      {"F2", "ab/c 7 DOWN 3 RIGHT", {"2 1/3", "7/3", "2 1/3"}},
      {"F1", "ab/c 2 DOWN 3 RIGHT", {"2/3", "2/3", "2/3"}},
      {"F1", "1 . 5", {"no fraction", "1 1/2", "3/2"}},
      {"F2", "1 . 5", {"no fraction", "3/2", "1 1/2"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.setting) + ": " + c.line);
    ASSERT_TRUE(CalcSetupChoose("Frac Result", c.setting));
    ASSERT_TRUE(CalcPress(std::string(c.line) + " EXE"));
    EXPECT_EQ(FractionShown(), c.shown[0]) << Screen();
    for (int i = 1; i <= 2; ++i) {
      ASSERT_TRUE(CalcPress("SHIFT F<>D"));
      EXPECT_EQ(FractionShown(), c.shown[i]) << "after " << i << Screen();
    }
    // A fresh document (DEL-A, yes).
    ASSERT_TRUE(CalcPress("AC F2 F2 F1"));
  }
  // The switched form stays the other one than the result was made under;
  // after the setting changed, the key still switches the form shown.
  ASSERT_TRUE(CalcSetupChoose("Frac Result", "F1"));
  ASSERT_TRUE(CalcPress("ab/c 7 DOWN 3 RIGHT EXE SHIFT F<>D"));
  EXPECT_EQ(FractionShown(), "2 1/3") << Screen();
  ASSERT_TRUE(CalcSetupChoose("Frac Result", "F2"));
  EXPECT_EQ(FractionShown(), "2 1/3") << Screen();
  ASSERT_TRUE(CalcPress("SHIFT F<>D"));
  EXPECT_EQ(FractionShown(), "7/3") << Screen();
  ASSERT_TRUE(CalcPress("SHIFT F<>D"));
  EXPECT_EQ(FractionShown(), "2 1/3") << Screen();
}

}  // namespace
namespace {

// The digits the right half of the document area shows (where results
// stand), each read where it stands and taken by column, then by row:
// {1/3, 7/3} reads "1373", {1/3, 2 1/3} "13213".
std::string DigitsShown() {
  std::vector<std::pair<std::pair<int, int>, char>> found;
  for (int y = 0; y <= 48; ++y)
    for (int x = 64; x <= 122; ++x) {
      const std::string c = ScreenTextAt(x, y, 1);
      if (c.size() == 1 && c[0] >= '0' && c[0] <= '9') found.push_back({{x, y}, c[0]});
    }
  std::sort(found.begin(), found.end());
  std::string digits;
  for (const auto &f : found) digits += f.second;
  return digits;
}

const std::string kHalf = "1\xBB" "2", kThreeHalves = "3\xBB" "2", kSevenThirds = "7\xBB" "3";

// F<>D on a list or matrix result converts every element, as on a number:
// a result holding any fraction becomes decimal, any other takes fractions
// where its elements have them; List Ans and Mat Ans take the converted
// values. A list of 21 elements has no textbook form under its line: F<>D
// there leaves it as it is (its viewer converts the element it shows).
TEST_F(CalcDocRun, FdConvertsEveryElementOfAListOrMatrix) {
  ASSERT_TRUE(CalcSetupChoose("Frac Result", "F1"));
  ASSERT_TRUE(CalcPress("SHIFT * 1 , 2 , 3 SHIFT / -> SHIFT 1 1 EXE"));
  ASSERT_TRUE(CalcPress("SHIFT 1 1 * ab/c 1 DOWN 2 RIGHT EXE"));
  ASSERT_EQ(CalcListValues(0), (std::vector<std::string>{kHalf, "1", kThreeHalves})) << Screen();
  ASSERT_TRUE(CalcPress("F<>D"));
  EXPECT_EQ(CalcListValues(0), (std::vector<std::string>{"0.5", "1", "1.5"})) << Screen();
  ASSERT_TRUE(CalcPress("F<>D"));
  EXPECT_EQ(CalcListValues(0), (std::vector<std::string>{kHalf, "1", kThreeHalves})) << Screen();

  // A matrix holding one fraction: all decimal, then all fractions.
  ASSERT_TRUE(CalcPress("SHIFT + SHIFT + ab/c 7 DOWN 3 RIGHT , 1 SHIFT - SHIFT + 0 . 5 , 2 SHIFT - SHIFT - EXE"));
  ASSERT_EQ(CalcMatValues(0), (std::vector<std::string>{kSevenThirds, "1", "0.5", "2"})) << Screen();
  ASSERT_TRUE(CalcPress("F<>D"));
  EXPECT_EQ(CalcMatValues(0), (std::vector<std::string>{"2.333333333", "1", "0.5", "2"})) << Screen();
  ASSERT_TRUE(CalcPress("F<>D"));
  EXPECT_EQ(CalcMatValues(0), (std::vector<std::string>{kSevenThirds, "1", kHalf, "2"})) << Screen();
  // The sexagesimal key has no form for a matrix's elements: the matrix
  // stays as it is shown.
  const std::string shown = Screen();
  ASSERT_TRUE(CalcPostCodes({kKeyDms}));
  EXPECT_EQ(Screen(), shown);

  // Seq(X,X,1,21,1) x 1/2: 21 halves, shown by the viewer; F<>D under the
  // line keeps them.
  ASSERT_TRUE(CalcPostCodes({0x7F2C, 'X', ',', 'X', ',', '1', ',', '2', '1', ',', '1', ')'}));
  ASSERT_TRUE(CalcPress("* ab/c 1 DOWN 2 RIGHT EXE EXIT"));
  ASSERT_GE(RowRight("List Result"), 0) << Screen();
  ASSERT_EQ(CalcListValues(0).size(), 21u);
  ASSERT_EQ(CalcListValues(0)[0], kHalf);
  ASSERT_TRUE(CalcPress("F<>D"));
  EXPECT_EQ(CalcListValues(0)[0], kHalf) << Screen();
  EXPECT_EQ(CalcListValues(0)[20], "21\xBB" "2") << Screen();
}

// SHIFT F<>D on a list or matrix result switches every fraction between the
// improper and the mixed form, and back; a list without fractions takes
// them first, in the other form than Frac Result gives (here d/c: mixed).
TEST_F(CalcDocRun, ShiftFdSwitchesTheFractionsOfAListOrMatrix) {
  ASSERT_TRUE(CalcSetupChoose("Frac Result", "F1"));
  const struct {
    const char *line;
    const char *shown[3];  // after EXE, after SHIFT F<>D once and twice
  } cases[] = {
      {"SHIFT * ab/c 1 DOWN 3 RIGHT , ab/c 7 DOWN 3 RIGHT SHIFT /", {"1373", "13213", "1373"}},
      {"SHIFT * 0 . 5 , 1 . 5 SHIFT /", {"0515", "12112", "1232"}},
      {"SHIFT + SHIFT + ab/c 7 DOWN 3 RIGHT , 1 SHIFT - SHIFT + ab/c 1 DOWN 2 RIGHT , 2 SHIFT - SHIFT -",
       {"731212", "2121312", "731212"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(CalcPress(std::string(c.line) + " EXE"));
    EXPECT_EQ(DigitsShown(), c.shown[0]) << Screen();
    for (int i = 1; i <= 2; ++i) {
      ASSERT_TRUE(CalcPress("SHIFT F<>D"));
      EXPECT_EQ(DigitsShown(), c.shown[i]) << "after " << i << Screen();
    }
    // A fresh document (DEL-A, yes).
    ASSERT_TRUE(CalcPress("AC F2 F2 F1"));
  }
}

}  // namespace

namespace {

// A list holding a complex number is a result like any other: the lines
// above it stay, it shows in textbook form under its line and List Ans
// holds it; after EXIT the document is still there. A list whose textbook
// form would not fit a line shows "List Result", and EXE on it opens the
// viewer.
TEST_F(CalcDocRun, AListHoldingAComplexNumberKeepsTheDocument) {
  // List Ans's elements read back as the display writes them: the
  // imaginary unit is its two-byte token.
  const std::string i = "\x7F" "P";
  const struct {
    const char *keys;
    std::vector<std::string> list;
  } cases[] = {
      {"SHIFT * 1 + SHIFT 0 , 1 SHIFT /", {"1+" + i, "1"}},
      {"SHIFT * 1 + SHIFT 0 SHIFT /", {"1+" + i}},
      {"SHIFT * 0 . 5 + SHIFT 0 , 1 SHIFT /", {"0.5+" + i, "1"}},
      {"SHIFT * 1 , 2 SHIFT / + SHIFT 0", {"1+" + i, "2+" + i}},
      {"SHIFT * 2 SHIFT 0 SHIFT /", {"2" + i}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(CalcPress("1 + 1 EXE 2 + 2 EXE"));
    ASSERT_TRUE(CalcPress(std::string(c.keys) + " EXE"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    EXPECT_EQ(CalcListValues(0), c.list) << Screen();
    EXPECT_GE(RowLeft("2+2"), 0) << Screen();
    EXPECT_EQ(RowRight("List Result"), -1) << Screen();
    ASSERT_TRUE(CalcPress("EXIT F1 F1"));
    EXPECT_EQ(ScreenTextAt(0, 0, 21), "1+1") << Screen();
    ASSERT_TRUE(CalcPress("AC F2 F2 F1"));
  }
  // Twenty elements of a seventh each, real and imaginary: too wide for a
  // line's textbook form.
  ASSERT_TRUE(CalcPress("1 + 1 EXE"));
  ASSERT_TRUE(CalcPostCodes({0x7F2C, 'X', ',', 'X', ',', '1', ',', '2', '0', ',', '1', ')'}));
  ASSERT_TRUE(CalcPress("* ( 1 + SHIFT 0 ) / 7 EXE"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  EXPECT_GE(RowRight("List Result"), 0) << Screen();
  EXPECT_GE(RowLeft("1+1"), 0) << Screen();
  ASSERT_TRUE(CalcPress("UP EXE"));
  EXPECT_TRUE(CalcScreenHas("0.1428571429")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_GE(RowRight("List Result"), 0) << Screen();
  EXPECT_GE(RowLeft("1+1"), 0) << Screen();
}

}  // namespace

namespace {

// F<>D on an older result changes how it is shown, not Ans: Ans, List Ans
// and Mat Ans stay the latest result, also when the older result is equal
// in value to the latest (Ans keeps the form the latest line shows). F<>D
// on the latest result leaves Ans its value.
TEST_F(CalcDocRun, FdOnAnOlderResultLeavesAnsTheLatest) {
  const char *const kHalfList = "SHIFT * ab/c 1 DOWN 2 RIGHT , 1 SHIFT /";
  const char *const kHalfMatrix = "SHIFT + SHIFT + ab/c 1 DOWN 2 RIGHT , 1 SHIFT - SHIFT -";
  const struct {
    const char *older, *latest;
  } cases[] = {
      {"1 . 5", "2 . 5"},
      {kHalfList, "SHIFT * ab/c 1 DOWN 3 RIGHT , 5 , 7 SHIFT /"},
      {kHalfMatrix, "SHIFT + SHIFT + ab/c 1 DOWN 3 RIGHT , 5 SHIFT - SHIFT -"},
      {"1 . 5", "1 . 5"},
      {kHalfList, kHalfList},
      {kHalfMatrix, kHalfMatrix},
      {"0 . 5 + SHIFT 0", "0 . 5 + SHIFT 0"},
  };
  const auto ans = [] {
    return std::vector<std::vector<std::string>>{{CalcAnsValue()}, CalcListValues(0), CalcMatValues(0)};
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.older);
    ASSERT_TRUE(CalcPress(std::string(c.older) + " EXE " + c.latest + " EXE"));
    const auto latest = ans();
    // Onto the older result: its line's result, two lines up from the
    // latest result's line.
    ASSERT_TRUE(CalcPress("UP UP UP F<>D"));
    EXPECT_EQ(ans(), latest) << Screen();
    ASSERT_TRUE(CalcPress("F<>D"));
    EXPECT_EQ(ans(), latest) << Screen();
    // F<>D on the latest result: Ans is still its value.
    ASSERT_TRUE(CalcPress("DOWN DOWN F<>D F<>D"));
    EXPECT_EQ(ans(), latest) << Screen();
    ASSERT_TRUE(CalcPress("AC F2 F2 F1"));
  }
}

}  // namespace

namespace {

std::string LineText() {
  const u8 *t = CalcDocEntryText(CalcDocGetState()->current);
  return t ? std::string(reinterpret_cast<const char *>(t)) : std::string("(none)");
}

bool DocumentAreaBlank() {
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 128; ++x)
      if (CalcDot(x, y)) return false;
  return true;
}

// Templates nested eleven deep: the x² typed last makes the line too tall
// to lay out, so it is taken back (the line shows as before it). No arrow
// afterwards changes what the line holds, and the line stays on the screen.
TEST_F(CalcDocRun, ArrowsNeverChangeADeeplyNestedLine) {
  const char *keys[] = {"SHIFT ln", "LEFT", "RIGHT", "F4 F6 F1", "F4 F1 F2", "UP", "F4 F1 F2",
                        "SHIFT log", "F4 F1 F1", "SHIFT ^", "^"};
  for (const char *k : keys) {
    SCOPED_TRACE(k);
    const std::string before = LineText();
    ASSERT_TRUE(CalcPress(k));
    if (std::string(k) == "LEFT" || std::string(k) == "RIGHT" || std::string(k) == "UP") {
      EXPECT_EQ(LineText(), before);
    }
  }
  const std::string nested = LineText();
  ASSERT_TRUE(CalcPress("^2"));
  EXPECT_EQ(LineText(), nested) << Screen();
  for (const char *arrow : {"RIGHT", "LEFT", "RIGHT", "UP", "DOWN", "LEFT", "RIGHT"}) {
    SCOPED_TRACE(arrow);
    const std::string before = LineText();
    ASSERT_TRUE(CalcPress(arrow));
    EXPECT_EQ(LineText(), before);
    EXPECT_FALSE(DocumentAreaBlank()) << Screen();
  }
}

}  // namespace

namespace {

// Mat A's rows and columns (0, 0 when it is not there).
std::pair<u32, u32> MatADims() {
  u32 rows = 0, cols = 0;
  if (ItemMatDims(1, &rows, &cols) != 0) return {0, 0};
  return {rows, cols};
}

u32 MainMemoryFree() {
  u32 total = 0, used = 0, left = 0;
  McsGetMemoryUse(&total, &used, &left);
  return left;
}

}  // namespace

// Identity n->Mat A over a 2x2 Mat A in a nearly empty main memory, where
// the larger identities leave no room for a copy in the document: the store
// either stands and no Memory ERROR is shown (the result is shown, as in
// linear input), or Memory ERROR stands and Mat A is still 2x2. Linear
// input beside Math input as the control.
TEST_F(CalcDocRun, AStoreThatStandsIsNoMemoryError) {
  std::map<u32, bool> linear_error;
  for (const bool math : {false, true}) {
    for (const u32 n : {20u, 30u, 40u, 43u, 45u, 47u, 50u}) {
      SCOPED_TRACE((math ? "Math input, n " : "linear input, n ") + std::to_string(n));
      // Each size from an empty main memory, as at the first start.
      CalcStop();
      HostFreeCalcRam();
      CalcStart();
      ASSERT_TRUE(CalcBootToMenu());
      ASSERT_TRUE(CalcPress("EXE"));
      ASSERT_TRUE(CalcPress(math ? "SHIFT MENU F1 EXIT" : "SHIFT MENU F2 EXIT"));
      // {2,2}->Dim Mat A.
      ASSERT_TRUE(CalcPostCodes({kChrListOpen, '2', ',', '2', kChrListClose, kTokAssign, 0x7F46, kTokMat, 'A'}));
      ASSERT_TRUE(CalcPress("EXE"));
      ASSERT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
      ASSERT_EQ(MatADims(), (std::pair<u32, u32>{2, 2}));
      ASSERT_TRUE(CalcPress("EXIT AC"));
      ASSERT_GT(MainMemoryFree(), 60000u);
      std::vector<u16> line = {0x7F48};
      for (const char c : std::to_string(n)) line.push_back(static_cast<u16>(c));
      line.insert(line.end(), {kTokAssign, kTokMat, 'A'});
      for (const u16 c : line) ASSERT_TRUE(CalcPostCodes({c}));
      ASSERT_TRUE(CalcPress("EXE"));
      const bool error = CalcScreenHas("Memory ERROR");
      const auto dims = MatADims();
      if (error) {
        EXPECT_EQ(dims, (std::pair<u32, u32>{2, 2})) << CalcScreenText();
      } else {
        EXPECT_EQ(dims, (std::pair<u32, u32>{n, n})) << CalcScreenText();
        // The result is shown in its viewer: the first element, 1, right
        // on its bottom row.
        const std::string bottom = CalcRow(7);
        EXPECT_TRUE(bottom.size() >= 8 && bottom.substr(bottom.size() - 8) == "       1") << CalcScreenText();
        ASSERT_TRUE(CalcPress("EXIT"));
        EXPECT_TRUE(CalcScreenHas("Identity " + std::to_string(n))) << CalcScreenText();
      }
      ASSERT_TRUE(CalcPress("EXIT EXIT AC"));
      // Mat Ans holds what the line made when it stood.
      if (!error) {
        u32 ar = 0, ac = 0;
        ASSERT_EQ(ItemMatDims(0, &ar, &ac), 0u);
        EXPECT_EQ(ar, n);
      }
      // Both inputs give the same outcome at each size.
      if (!math) linear_error[n] = error;
      if (math) {
        EXPECT_EQ(error, linear_error[n]);
      }
    }
  }
}
