// Textbook token model: classes, template lengths and places, the
// well-formedness check and the linear form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "memory/token_len.h"
#include "tests/ui/mprint_notation.h"
#include "ui/mprint.h"

namespace {


// A text as the editors keep it: its end, then a second zero byte, so a
// token group's lead byte at the end reads its zero second byte (If is
// F7 00) without reading past the buffer.
std::vector<u8> B(const std::string &s) {
  std::vector<u8> v(s.begin(), s.end());
  v.push_back(0);
  v.push_back(0);
  return v;
}

// Converts src, with the two trailing zeros, into a 512-byte buffer starting from stop 0. A
// negative return becomes "<no fit>", so a conversion that failed is shown in the mismatch.
std::string Linear(const std::string &src, u8 mode = kMprLinearWhole) {
  const auto s = B(src);
  u8 out[512];
  // n counts the linear bytes without the terminator. A 9-byte form returns 9 and writes zero at
  // out[9] (see LinearFormHonoursTheCapacity), so the string is built from n.
  const i32 n = MprintToLinear(s.data(), out, sizeof out, 0, mode);
  if (n < 0) return "<no fit>";
  return std::string(reinterpret_cast<char *>(out), static_cast<size_t>(n));
}

// Holds four results for the text at the start of tokens: the raw class, the class
// MprintTokenClass refines from what follows, MprintClassify's class, and the template number, or
// kMprNoTemplate when there is none.
struct ClassCase {
  const char *name;
  std::string tokens;  // the token and what follows it
  u8 raw;
  u8 refined;
  u8 classified;
  u8 number;
};

// The bytes after a token change its class. A head without its box is raw class 1 but refines to 0
// or to the function class 10. A box close followed by a box open is 3 when refined but 4 when
// classified. An empty text is class 19.
TEST(MprintModel, ClassesOfTokens) {
  const ClassCase cases[] = {
      {"digit", "1", 0, 0, 0, kMprNoTemplate},
      {"fraction head with its group", FRAC OPEN, 1, 1, 1, 7},
      {"fraction head alone is ordinary", "\xBB" "2", 1, 0, 0, 7},
      {"square is never a template", "\x8B" GRP, 1, 0, 0, kMprNoTemplate},
      {"reciprocal is never a template", "\x9B" GRP, 1, 0, 0, kMprNoTemplate},
      {"cube root is never a template", "\x96" GRP, 1, 0, 0, kMprNoTemplate},
      {"integral without its box is a function", "\x8D" "X", 1, 10, 10, 1},
      {"integral with its box", "\x8D" OPEN, 1, 1, 1, 1},
      {"derivative without its box is a function", "\x7F\x26" "X", 1, 10, 10, 8},
      {"logab( without its box is a function", "\x7F\x85" "2", 1, 10, 10, 14},
      {"power without its box is ordinary", POW "2", 1, 0, 0, 4},
      {"list head", LIST, 1, 1, 1, 11},
      {"matrix head", MAT, 1, 1, 1, 12},
      {"template 13 needs its 0x1F", "\x7F\x5F\x1F", 1, 1, 1, 13},
      {"box close", CLOSE "2", 3, 3, 3, kMprNoTemplate},
      {"box boundary", CLOSE OPEN, 3, 3, 4, kMprNoTemplate},
      {"separator", SEP, 5, 5, 5, kMprNoTemplate},
      {"group open and close", GRP, 6, 6, 6, kMprNoTemplate},
      {"paren", "(", 8, 8, 8, kMprNoTemplate},
      {"Pol(", "\x80", 10, 10, 10, kMprNoTemplate},
      {"Max(", "\x7F\x20", 10, 10, 10, kMprNoTemplate},
      {"0xF7 function", "\xF7\xAF", 10, 10, 10, kMprNoTemplate},
      {"other 0xF7 token", "\xF7\x10", 0, 0, 0, kMprNoTemplate},
      {"0xF9 token", "\xF9\x05", 0, 0, 0, kMprNoTemplate},
      {"0x7F beyond its table", "\x7F\xF5", 0, 0, 0, kMprNoTemplate},
      {"list close", LEND, 16, 16, 16, kMprNoTemplate},
      {"row open", ROW, 17, 17, 17, kMprNoTemplate},
      {"end", "", 19, 19, 19, kMprNoTemplate},
  };
  for (const ClassCase &c : cases) {
    // The empty "end" case becomes just the two zeros. Two-byte leads such as 0x7F and 0xF7 read
    // their second byte from the text.
    const auto s = B(c.tokens);
    EXPECT_EQ(MprintRawClass(s.data()), c.raw) << c.name;
    EXPECT_EQ(MprintTokenClass(s.data()), c.refined) << c.name;
    EXPECT_EQ(MprintClassify(s.data()), c.classified) << c.name;
    EXPECT_EQ(MprintTemplateNumber(s.data()), c.number) << c.name;
  }
}

TEST(MprintModel, ClassPredicates) {
  // The loop covers every class value from 0 to 19 against the open, close, separator and
  // parenthesis sets. Class 5 joins both OrSep sets, and the function class 10 joins only the open
  // set.
  for (u8 c = 0; c < 20; ++c) {
    EXPECT_EQ(MprintIsOpen(c), c == 2 || c == 15 || c == 17) << int(c);
    EXPECT_EQ(MprintIsClose(c), c == 3 || c == 16 || c == 18) << int(c);
    EXPECT_EQ(MprintIsOpenOrSep(c), c == 2 || c == 15 || c == 17 || c == 5) << int(c);
    EXPECT_EQ(MprintIsCloseOrSep(c), c == 3 || c == 16 || c == 18 || c == 5) << int(c);
    EXPECT_EQ(MprintIsParenOpen(c), c == 8 || c == 11 || c == 13) << int(c);
    EXPECT_EQ(MprintIsParenOpenOrFunc(c), c == 8 || c == 10 || c == 11 || c == 13) << int(c);
    EXPECT_EQ(MprintIsParenClose(c), c == 9 || c == 12 || c == 14) << int(c);
  }
  // The head byte alone reports raw kind 1 but kind 0. Only with its box, as in root, does the
  // kind stay 1.
  const auto root = B(ROOT OPEN "4" CLOSE GEND);
  const auto alone = B("\x86" "4");
  EXPECT_EQ(MprintRawTemplateKind(alone.data()), 1);
  EXPECT_EQ(MprintTemplateKind(alone.data()), 0);
  EXPECT_EQ(MprintTemplateKind(root.data()), 1);
}

// length is the number of bytes the template takes from its head, or 0 when the text does not
// start with one.
struct LengthCase {
  const char *name;
  std::string text;
  u32 length;
};

// Bytes after the template (the "+1", the "X", the "+") are not counted. A template cut off by the
// end of the text measures only what is there: 7 bytes, against 9 for the whole fraction.
TEST(MprintModel, TemplateLengths) {
  const LengthCase cases[] = {
      {"fraction", FRAC OPEN "1" CLOSE OPEN "2" CLOSE GEND "+1", 9},
      {"mixed number", FRAC OPEN "1" CLOSE OPEN "2" CLOSE OPEN "3" CLOSE GEND, 12},
      {"root of a fraction", ROOT OPEN FRAC OPEN "1" CLOSE OPEN "2" CLOSE GEND CLOSE GEND, 14},
      {"power", POW OPEN "2" CLOSE "X", 4},
      {"list of three", LIST "1" SEP "2" SEP "3" LEND "+", 9},
      {"matrix 2x2", MAT ROW "1" SEP "2" REND ROW "3" SEP "4" REND REND, 14},
      {"integral", "\x8D" OPEN "X" SEP "0" SEP "1" CLOSE, 8},
      {"template 13", "\x7F\x5F\x1F" GRP OPEN "1" CLOSE OPEN "2" CLOSE GEND, 11},
      {"cut by the end", FRAC OPEN "1" CLOSE OPEN "2", 7},
      {"no template", "\xBB" "2", 0},
  };
  for (const LengthCase &c : cases) {
    const auto s = B(c.text);
    EXPECT_EQ(MprintTemplateLength(s.data()), c.length) << c.name;
  }
}

// From an opening parenthesis, the length runs to its matching closer inclusive, or stops before a
// box close or a separator. With stop_at_comma set, it also stops before a comma, and only "(" is
// measured at all. The template case gives 11: the "(", the whole 9-byte fraction with its ")"
// inside, and the final ")".
TEST(MprintModel, GroupAndBoxLengths) {
  struct Case {
    const char *name;
    std::string text;
    u8 stop_at_comma;
    u32 length;
  } cases[] = {
      {"closed group", "(1+2)*3", 0, 5},
      {"nested groups count", "((1)+2)", 0, 7},
      {"function opener closes at )", "\x7F\x20" "1,2)+", 0, 6},
      {"ends at a box close", "(1" CLOSE, 0, 2},
      {"ends at a separator", "(1" SEP "2)", 0, 2},
      {"brace group steps over a separator? no: ends", "{1" SEP, 0, 2},
      {"stops at a comma when asked", "(1,2)", 1, 2},
      {"only ( is measured with the flag", "{1,2}", 1, 0},
      {"steps over a template whole", "(" FRAC OPEN ")" CLOSE OPEN "2" CLOSE GEND ")", 0, 11},
      {"open to the end", "(1+2", 0, 4},
  };
  for (const auto &c : cases) {
    const auto s = B(c.text);
    EXPECT_EQ(MprintGroupLength(s.data(), c.stop_at_comma), c.length) << c.name;
  }
  // The box runs from "1" up to the last CLOSE: 1 + 9 for the fraction + 1 for "4" = 11. The
  // fraction's own CLOSEs do not end it.
  const auto box = B("1" FRAC OPEN "2" CLOSE OPEN "3" CLOSE GEND "4" CLOSE "5");
  EXPECT_EQ(MprintBoxLength(box.data()), 11u);
  const auto sep = B("12" SEP "3");
  // A separator ends a box as well, so "12" measures 2.
  EXPECT_EQ(MprintBoxLength(sep.data()), 2u);
}

TEST(MprintModel, ListElementAndMatrixCellOffsets) {
  std::string list = LIST;
  // Builds 21 one-byte elements (the digits of 1 to 21 mod 10) joined by SEP. Element k then
  // starts at 3 + 2(k-1), so element 20 is at 41.
  for (int i = 1; i <= 21; ++i) list += std::string(i > 1 ? SEP : "") + char('0' + i % 10);
  list += LEND;
  const auto l = B(list);
  EXPECT_EQ(MprintListElementOffset(l.data(), 1), 3u);
  EXPECT_EQ(MprintListElementOffset(l.data(), 2), 5u);
  EXPECT_EQ(MprintListElementOffset(l.data(), 20), 41u);
  EXPECT_EQ(MprintListElementOffset(l.data(), 21), 0u) << "a 21st element is not addressed";
  // 0 means no element: index 0, an index past the list's end, or a text that is not a list.
  EXPECT_EQ(MprintListElementOffset(l.data(), 0), 0u);
  const auto short_list = B(LIST "1" LEND);
  EXPECT_EQ(MprintListElementOffset(short_list.data(), 2), 0u);
  const auto not_list = B(MAT ROW "1" REND REND);
  EXPECT_EQ(MprintListElementOffset(not_list.data(), 1), 0u);

  const auto m = B(MAT ROW "1" SEP "2" REND ROW "3" SEP "44" REND REND);
  // MAT and ROW together take 4 bytes. Row 2 starts after "1" SEP "2" REND ROW, at 9, and its
  // second cell after SEP, at 11. Indices outside the 2x2 size give 0.
  EXPECT_EQ(MprintMatrixCellOffset(m.data(), 1, 1), 4u);
  EXPECT_EQ(MprintMatrixCellOffset(m.data(), 1, 2), 6u);
  EXPECT_EQ(MprintMatrixCellOffset(m.data(), 2, 1), 9u);
  EXPECT_EQ(MprintMatrixCellOffset(m.data(), 2, 2), 11u);
  EXPECT_EQ(MprintMatrixCellOffset(m.data(), 3, 1), 0u);
  EXPECT_EQ(MprintMatrixCellOffset(m.data(), 1, 3), 0u);
  EXPECT_EQ(MprintMatrixCellOffset(m.data(), 7, 1), 0u) << "a seventh row is not addressed";
  EXPECT_EQ(MprintMatrixCellOffset(m.data(), 1, 7), 0u);
}

// Pairs a source text and a mode with the exact linear bytes expected.
struct LinearCase {
  const char *name;
  std::string text;
  u8 mode;
  std::string linear;
};

// The whole form wraps each box and the template in parentheses. The fraction head goes between
// the boxes, and the root head goes before its one box. Call-like templates (0x8D, 0x7F85) become
// the call token, their parts joined by commas, and ")". Lists become braces and matrices
// brackets. The short form drops the parentheses around a box that holds only a number.
TEST(MprintModel, LinearForms) {
  const LinearCase cases[] = {
      {"empty", "", kMprLinearWhole, ""},
      {"plain tokens copied", "1\x89" "2\x7F\x50", kMprLinearWhole, "1\x89" "2\x7F\x50"},
      {"fraction one half", FRAC OPEN "1" CLOSE OPEN "2" CLOSE GEND, kMprLinearWhole, "((1)\xBB(2))"},
      {"fraction head alone copied", "\xBB" "2", kMprLinearWhole, "\xBB" "2"},
      {"mixed number", FRAC OPEN "1" CLOSE OPEN "2" CLOSE OPEN "3" CLOSE GEND, kMprLinearWhole,
       "((1)\xBB(2)\xBB(3))"},
      {"root", ROOT OPEN "2" CLOSE GEND, kMprLinearWhole, "(\x86(2))"},
      {"nested root of a power", ROOT OPEN "X" POW OPEN ROOT OPEN "2" CLOSE GEND CLOSE CLOSE GEND,
       kMprLinearWhole, "(\x86(X\xA8((\x86(2)))))"},
      {"x-th root", "\xB8" GRP OPEN "3" CLOSE OPEN "8" CLOSE GEND, kMprLinearWhole, "((3)\xB8(8))"},
      {"fraction in a root in a power", "2" POW OPEN ROOT OPEN FRAC OPEN "1" CLOSE OPEN "2" CLOSE GEND CLOSE GEND CLOSE,
       kMprLinearWhole, "2\xA8((\x86(((1)\xBB(2)))))"},
      {"integral is its call", "\x8D" OPEN "X" SEP "0" SEP "1" CLOSE, kMprLinearWhole, "\x8D" "X,0,1)"},
      {"logab(", "\x7F\x85" OPEN "2" SEP "8" CLOSE, kMprLinearWhole, "\x7F\x85" "2,8)"},
      {"list", LIST "1" SEP "2" SEP "3" LEND, kMprLinearWhole, "{1,2,3}"},
      {"matrix", MAT ROW "1" SEP "2" REND ROW "3" SEP "4" REND REND, kMprLinearWhole, "[[1,2][3,4]]"},
      {"template 13 as a fraction", "\x7F\x5F\x1F" GRP OPEN "1" CLOSE OPEN "2" CLOSE GEND, kMprLinearWhole,
       "((1)\xBB(2))"},
      {"short: numbers lose their parentheses", FRAC OPEN "1" CLOSE OPEN "2" CLOSE GEND, kMprLinearShort,
       "(1\xBB" "2)"},
      {"short: an expression keeps them", FRAC OPEN "1\x89" "2" CLOSE OPEN "X" CLOSE GEND, kMprLinearShort,
       "((1\x89" "2)\xBB" "X)"},
      {"short: the lone empty box", "\xD8", kMprLinearShort, ""},
      {"whole: the lone empty box is a token", "\xD8", kMprLinearWhole, "\xD8"},
  };
  // Each case goes through Linear's 512-byte buffer in its own mode.
  for (const LinearCase &c : cases) EXPECT_EQ(Linear(c.text, c.mode), c.linear) << c.name;
}

TEST(MprintModel, LinearFormHonoursTheCapacity) {
  // The capacity counts the terminator, so 10 bytes fit the 9-byte form and 9 do not. The 0x55
  // fill shows which bytes were written.
  const auto s = B(FRAC OPEN "1" CLOSE OPEN "2" CLOSE GEND);  // linear form: 9 bytes and the terminator
  u8 out[16];
  std::memset(out, 0x55, sizeof out);
  EXPECT_EQ(MprintToLinear(s.data(), out, 10, 0, kMprLinearWhole), 9);
  EXPECT_EQ(out[9], 0);
  EXPECT_EQ(out[10], 0x55);
  std::memset(out, 0x55, sizeof out);
  EXPECT_EQ(MprintToLinear(s.data(), out, 9, 0, kMprLinearWhole), -1);
  EXPECT_EQ(out[0], 0) << "a conversion that does not fit leaves the empty string";
  // With a capacity of 9, no byte from index 9 on may change.
  for (u32 i = 9; i < sizeof out; ++i) EXPECT_EQ(out[i], 0x55) << "no byte past the capacity, " << i;
  EXPECT_EQ(MprintToLinear(s.data(), out, 0, 0, kMprLinearWhole), -1);

  // Mixed numbers: each one's linear form is a byte longer than its source.
  std::string nested;
  // Each mixed number is 12 source bytes but 13 linear ones, so 10 of them need 130 bytes and the
  // terminator.
  for (int i = 0; i < 10; ++i) nested += FRAC OPEN "1" CLOSE OPEN "2" CLOSE OPEN "3" CLOSE GEND;
  const auto big = B(nested);
  // 121 bytes would hold a copy of the source and its terminator, but not the longer linear form,
  // so the call must return -1.
  std::vector<u8> dst(nested.size() + 1);
  EXPECT_EQ(MprintToLinear(big.data(), dst.data(), static_cast<u32>(dst.size()), 0, kMprLinearWhole), -1);
}

TEST(MprintModel, LinearStopGivesTheSourcePlace) {
  // Where a run that stopped at linear byte `stop` puts the cursor: at the
  // token that wrote it, a box's start for its opening marker, a box's end
  // for its closing one, so an empty box takes the cursor.
  const std::string sum = "12\x89" FRAC OPEN "3" CLOSE OPEN "4" CLOSE GEND;  // "12+((3)⌟(4))"
  struct Case {
    const char *why;
    std::string text;
    u32 stop;
    // stop is an index into the linear bytes. place is the source offset that MprintResultPosition
    // reports after the run.
    u16 place;
  } cases[] = {
      {"the 1: at it", sum, 0, 0},
      {"the +: at it", sum, 2, 2},
      {"the group's (: before the template", sum, 3, 3},
      {"the numerator's (: its start", sum, 4, 6},
      {"the 3: at it", sum, 5, 6},
      {"the numerator's ): its end", sum, 6, 7},
      {"the bar: the numerator's end", sum, 7, 7},
      {"the denominator's (: its start", sum, 8, 9},
      {"the denominator's ): its end", sum, 10, 10},
      {"the group's ): the last box's end", sum, 11, 10},
      {"beyond the linear form: the source's length", sum, 40, 12},
      {"empty denominator", FRAC OPEN "1" CLOSE OPEN CLOSE GEND, 6, 6},
      {"empty numerator", FRAC OPEN CLOSE OPEN "2" CLOSE GEND, 2, 3},
      {"empty exponent", "2" POW OPEN CLOSE, 3, 3},
      {"empty base of log_a b", "\x7F\x85" OPEN SEP "8" CLOSE, 2, 3},
      {"empty matrix cell", MAT ROW "1" SEP REND REND, 4, 6},
  };
  for (const auto &c : cases) {
    const auto s = B(c.text);
    u8 out[64];
    // The return value is not used: the place is read afterwards from the shared result position,
    // so the conversion must come first.
    MprintToLinear(s.data(), out, sizeof out, c.stop, kMprLinearStop);
    EXPECT_EQ(MprintResultPosition(), c.place) << c.why << ", stop " << c.stop;
  }
}

// at is the source offset of the fault. It is read from MprintResultPosition and checked only when
// ok is 0.
struct CheckCase {
  const char *name;
  std::string text;
  u8 ok;
  u16 at;
};

// Parentheses may stay open at the text's end, but not past the end of their box. A closer or
// comma must match something inside the same box, and a comma is accepted only inside a call. For
// "comma in a box", FRAC takes 0-1, OPEN 2, "1" 3, so the comma is at 4. Template-level faults
// (wrong box count, a 21st element, ragged rows, an unclosed template) are reported at the
// template's head.
TEST(MprintModel, CheckTemplates) {
  const CheckCase cases[] = {
      {"empty", "", 1, 0},
      {"fraction", FRAC OPEN "1" CLOSE OPEN "2" CLOSE GEND, 1, 0},
      {"nested", ROOT OPEN FRAC OPEN "(1)" CLOSE OPEN "2" CLOSE GEND CLOSE GEND "\x89" "3", 1, 0},
      {"list and matrix", LIST "1" SEP "2" LEND MAT ROW "1" REND REND, 1, 0},
      {"linear text with a function", "\x7F\x20" "1,2)+(3)", 1, 0},
      {"open paren at the end", "2*(3", 1, 0},
      {"fraction missing its group close", FRAC OPEN "1" CLOSE OPEN "2" CLOSE, 0, 0},
      {"fraction with one box", "1+" FRAC OPEN "1" CLOSE GEND, 0, 2},
      {"root with two boxes", ROOT OPEN "1" CLOSE OPEN "2" CLOSE GEND, 0, 0},
      {"stray box close", "1" CLOSE "2", 0, 1},
      {"stray separator", "1" SEP "2", 0, 1},
      {"stray group open", GRP "1", 0, 0},
      {"row close outside a matrix", "1" REND, 0, 1},
      {"open paren cut by its box", ROOT OPEN "(1" CLOSE GEND, 0, 3},
      {"function cut by its box", ROOT OPEN "\x7F\x20" "1" CLOSE GEND, 0, 3},
      {"closer without its opener", "1)", 0, 1},
      {"closer whose opener is outside the box", "(" ROOT OPEN "1)" CLOSE GEND, 0, 5},
      {"comma in a box", FRAC OPEN "1,2" CLOSE OPEN "3" CLOSE GEND, 0, 4},
      {"comma after a template in a call", "\x7F\x20" FRAC OPEN "1" CLOSE OPEN "2" CLOSE GEND ",3)", 1, 0},
      {"comma after a list in a call", "\x7F\x20" LIST "1" SEP "2" LEND ",3)", 1, 0},
      {"comma in a call in a box", FRAC OPEN "\x7F\x20" "1,2)" CLOSE OPEN "3" CLOSE GEND, 1, 0},
      {"list with a 21st element",
       LIST "1" SEP "2" SEP "3" SEP "4" SEP "5" SEP "6" SEP "7" SEP "8" SEP "9" SEP "0" SEP "1" SEP "2" SEP "3" SEP
            "4" SEP "5" SEP "6" SEP "7" SEP "8" SEP "9" SEP "0" SEP "1" LEND,
       0, 0},
      {"matrix with ragged rows", MAT ROW "1" SEP "2" REND ROW "3" REND REND, 0, 0},
      {"matrix without its outer close", MAT ROW "1" REND, 0, 0},
      {"integral with two parts", "\x8D" OPEN "X" SEP "1" CLOSE, 0, 0},
      {"a character lead byte without its second byte ends the text", "12\xE5", 1, 0},
      {"If (F7 00) at the end of the text", "12\xF7", 1, 0},
  };
  for (const CheckCase &c : cases) {
    const auto s = B(c.text);
    EXPECT_EQ(MprintCheckTemplates(s.data()), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(MprintResultPosition(), c.at) << c.name;
    }
  }
}

TEST(MprintModel, CheckOfALongText) {
  // A closer and a comma 300 tokens in: matched and allowed.
  const std::string ok = "(" + std::string(300, '1') + ")" + "\x7F\x20" "1," + std::string(10, '2') + ")";
  const auto s = B(ok);
  EXPECT_EQ(MprintCheckTemplates(s.data()), 1);
  // The extra ")" is at 1 + 300 + 1 = 302. This shows that a fault position above 255 is reported
  // in full.
  const std::string bad = "(" + std::string(300, '1') + "))";
  const auto b = B(bad);
  EXPECT_EQ(MprintCheckTemplates(b.data()), 0);
  EXPECT_EQ(MprintResultPosition(), 302);
}

// Text that stops at the end of a template's box, right after a complete
// template inside that box (an EXE that cut a line there), is not well
// formed, whatever the two templates: the inner template's closing bytes
// are never taken for the outer one's. Each template kind around each
// kind, at the end of each box, and one level deeper; the same templates
// whole stay well formed.
TEST(MprintModel, CheckOfATextStoppingAfterAnInnerTemplate) {
  // The template keys (30054 enters the mixed fraction).
  const u32 heads[] = {kTokSqrt, kTokIntegral, kTokAbs, kTokEPow,  kTokPow,    kTok10Pow, kTokXRoot,
                       kTokFracBar, kTokDDx, kTokD2Dx2, kTokSigma, 0x7F5C, 0x7F5D, 30054, kTokLogab};
  // MprintInit runs before the texts below are entered with MprintDrawAt.
  MprintInit();
  // The offset of the first template head in text.
  const auto head_at = [](const u8 *text) {
    u32 off = 0;
    while (text[off] != 0 && MprintTokenClass(text + off) != kMprHead) off += TokLenAt(text + off);
    return off;
  };
  // Enters `code` at `at` (a power after a 2); returns where it starts.
  const auto enter = [](u8 *text, u32 at, u32 code) {
    u16 cursor = static_cast<u16>(at);
    // A power needs a base, so '2' is entered first and the head goes at the cursor this returns.
    if (code == kTokPow) cursor = MprintDrawAt(text, kMprTextMax, cursor, '2', 2);
    MprintDrawAt(text, kMprTextMax, cursor, code, 2);
    // Returns where the entry began, not the cursor after it.
    return at;
  };
  for (u32 outer : heads) {
    for (u32 inner : heads) {
      // The text is rebuilt for each box, and the loop ends once box reaches the outer template's
      // part count.
      for (u32 box = 0;; ++box) {
        u8 text[kMprTextMax + 2] = {};
        enter(text, 0, outer);
        const u32 head = head_at(text);
        MprintPart parts[kMprPartsMax];
        // Part offsets are relative to the pointer passed, here text + head.
        const u32 count = MprintTemplateParts(text + head, parts, kMprPartsMax);
        ASSERT_GT(count, 0u) << std::hex << outer;
        if (box >= count) break;
        SCOPED_TRACE(testing::Message() << std::hex << "outer " << outer << " inner " << inner << " box " << box);
        const u32 at = enter(text, head + parts[box].end, inner);
        for (u32 deeper = 0; deeper < 2; ++deeper) {
          if (deeper == 1) {
            // A third template at the end of the inner one's last box.
            const u32 ih = at + head_at(text + at);
            const u32 n = MprintTemplateParts(text + ih, parts, kMprPartsMax);
            ASSERT_GT(n, 0u);
            enter(text, ih + parts[n - 1].end, kTokFracBar);
          }
          EXPECT_EQ(MprintCheckTemplates(text), 1) << deeper;
          // The parts are recomputed because the inner entries moved the outer box's end.
          MprintTemplateParts(text + head, parts, kMprPartsMax);
          // The text is cut right after the inner template, at the outer box's end, and then ended
          // with two zeros as B ends its texts.
          std::vector<u8> cut(text, text + head + parts[box].end);
          cut.resize(cut.size() + 2, 0);
          EXPECT_EQ(MprintCheckTemplates(cut.data()), 0) << deeper;
        }
      }
    }
  }
  // The texts of a root cut after a fraction and after a root.
  for (const char *cut : {ROOT OPEN FRAC OPEN "1" CLOSE OPEN "4" CLOSE GEND, ROOT OPEN ROOT OPEN "4" CLOSE GEND}) {
    const auto s = B(cut);
    EXPECT_EQ(MprintCheckTemplates(s.data()), 0) << cut;
  }
}

TEST(MprintModel, TemplateParts) {
  const auto m = B(MAT ROW "1" SEP "2" REND ROW "3" SEP "4" REND REND);
  MprintPart parts[kMprPartsMax];
  // Matrix cells come in row order. parts[3] is the last of four cells and reports row 1, column
  // 1, so both are counted from 0.
  ASSERT_EQ(MprintTemplateParts(m.data(), parts, kMprPartsMax), 4u);
  EXPECT_EQ(parts[3].row, 1);
  EXPECT_EQ(parts[3].column, 1);
  EXPECT_EQ(m[parts[3].start], '4');
  // end is exclusive, so a one-byte cell ends at start + 1, and an empty box has end equal to
  // start.
  EXPECT_EQ(parts[3].end, parts[3].start + 1);
  const auto f = B(FRAC OPEN "12" CLOSE OPEN CLOSE GEND);
  ASSERT_EQ(MprintTemplateParts(f.data(), parts, kMprPartsMax), 2u);
  EXPECT_EQ(parts[0].end - parts[0].start, 2);
  EXPECT_EQ(parts[1].end, parts[1].start) << "an empty denominator";
}

}  // namespace
