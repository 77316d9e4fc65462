// Text between the PC (UTF-8) and the calculator's character set.
#include "ui/charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/token_names.h"
#include "memory/token_len.h"
#include "ui/font.h"

namespace {

using Convert = u32 (*)(const char *, u32, char *, u32);

// Runs a conversion into a buffer of cap bytes and checks its bound.
std::string Run(Convert convert, const std::string &in, u32 cap) {
  std::vector<char> out(cap + 1, '#');
  const u32 n = convert(in.data(), static_cast<u32>(in.size()), out.data(), cap);
  EXPECT_LT(n, cap);
  EXPECT_EQ(out[n], '\0') << "terminated";
  EXPECT_EQ(out[cap], '#') << "nothing written past the bound";
  return std::string(out.data(), n);
}
// A paste into a formula line.
u32 FromFormula(const char *utf8, u32 len, char *dst, u32 cap) { return CharsetFromUtf8(utf8, len, dst, cap); }
std::string FromUtf8(const std::string &in, u32 cap = 256) { return Run(FromFormula, in, cap); }
std::string ToUtf8(const std::string &in, u32 cap = 256) { return Run(CharsetToUtf8, in, cap); }

TEST(CharsetFromUtf8, MapsTextToTheCalculatorSet) {
  struct Case {
    const char *what;
    std::string in, out;
  } cases[] = {
      {"printable ASCII stays, the operators become the keys' tokens", "1+2*(x-3)/4=\"ok\"~",
       "1\x89" "2\xA9(x\x99" "3)\xB9" "4=\"ok\"~"},
      {"newlines of every kind", "a\nb\r\nc\rd", "a\x0D" "b\x0D" "c\x0D" "d"},
      {"a tab is a blank", "a\tb", "a b"},
      {"pi is the constant", "2\u03C0", "2\xD0"},
      {"the square is the operator", "x\u00B2", "x\x8B"},
      {"theta is the variable", "\u03B8", "\xCE"},
      {"times, divide, root", "\u00D7\u00F7\u221A", "\xA9\xB9\x86"},
      {"arrow, negative sign, exponent", "\u2192\u2212\u1D07", "\x0E\x87\x0F"},
      {"Greek letters", "\u03B1\u03B2\u03C9", "\xE6\x40\xE6\x41\xE6\x58"},
      {"accented letters", "\u00E9\u00C0\u00DF\u00F1", "\xE6\x08\xE6\x21\xE6\x19\xE6\x0F"},
      {"summation and angle", "\u03A3\u2220", "\xE5\x51\x7F\x54"},
      {"a letter with a combining mark", "x\u0304", "\xC2"},
      {"two code points for one glyph", "x\u208B\u2081", "x\xE5\xDA"},
      {"half of that pair", "x\u208B", "x?"},
      {"no such character", "5\u20AC", "5?"},
      {"outside the basic plane", "\xF0\x9F\x98\x80x", "?x"},
      {"control characters", "a\x01" "b\x7F", "a?b?"},
      {"a stray continuation byte", "a\x80" "b", "a?b"},
      {"an invalid lead byte", "\xFF\xC0\xC1", "???"},
      {"an overlong form", "\xC0\xAF", "??"},
      {"a surrogate", "\xED\xA0\x80", "???"},
      {"above the last code point", "\xF4\x90\x80\x80", "????"},
      {"a sequence cut short mid-text", "\xE2\x82" "A", "?A"},
      {"a sequence cut short at the end", "ab\xC3", "ab?"},
      {"a four-byte sequence cut short", "\xF0\x9F\x98", "?"},
      {"the text ends at a zero byte", std::string("ab\0cd", 5), "ab"},
      {"empty", "", ""},
      {"an exponent with a minus", "2E-3", "2\x0F\x99" "3"},
      {"a lower-case exponent after a point", "1.5e10", "1.5\x0F" "10"},
      {"an exponent and a following sum", "2E3+1", "2\x0F" "3\x89" "1"},
      {"an exponent with a plus, a point first", "-.5E+2", "\x99.5\x0F\x89" "2"},
      {"no mantissa before the letter", "XE2", "XE2"},
      {"a letter before the digits", "A2E3", "A2E3"},
      {"no digit in the mantissa", ".E5", ".E5"},
      {"no exponent digits after the letter", "2E 2E+ 2Ex", "2E 2E\x89" "2Ex"},
      {"a letter at the start", "E5", "E5"},
      {"the minus sign after a digit subtracts", "1\u22122", "1\x99" "2"},
      {"after a name, a bracket, a square, a blank", "Xmin\u22121 (2)\u22121 3\u00B2 \u2212 1",
       std::string("\x7F\x00\x99" "1(2)\x99" "1 3\x8B\x99" "1", 14)},
      {"after Ran#, whose name ends in a blank", "Ran#\u22121(Ran# \u22121)", "\xC1\x99" "1(\xC1\x99" "1)"},
      {"the exponent's sign is the negation sign", "2E\u22123 2\u1D07\u22123", "2\x0F\x87" "3 2\x0F\x87" "3"},
      {"at the start, after an operator, a function, a bracket",
       "\u22122\u00D7\u22123 sin \u22121 (\u22121)", "\x87" "2\xA9\x87" "3 \x81\x87" "1(\x87" "1)"},
      {"a line's start after a newline", "1\n\u22122", "1\x0D\x87" "2"},
      {"inside a string the sign stays as copied", "\"A\u2212B\"\u22121", "\"A\x87" "B\"\x87" "1"},
      {"blanks beside operators, brackets and commas go", "3 - 1 \u2212 X \u22121 * ( 2 , 3 )",
       "3\x99" "1\x99X\x99" "1\xA9(2,3)"},
      {"blanks at a line's ends go, between names or numbers they stay", "  A B\t1 2  \n sin  30 ",
       "A B 1 2\x0D\x81" "30"},
      {"a name's own blanks are taken", "A  And  B", "A\x7F\xB0" "B"},
      {"blanks inside a string or a comment stay", "\"A  = B\" 'C - D: E - F",
       "\"A  = B\"'C \x99 D:E\x99" "F"},
      {"inside a string or a comment E is the letter", "\"1E\u22125\"+\"2E5\"'3E-1:4E1",
       "\"1E\x87" "5\"\x89\"2E5\"'3E\x99" "1:4\x0F" "1"},
  };
  for (const Case &c : cases) EXPECT_EQ(FromUtf8(c.in), c.out) << c.what;
}

TEST(CharsetToUtf8, ReadsCalculatorTextAsUnicode) {
  struct Case {
    const char *what;
    std::string in, out;
  } cases[] = {
      {"printable ASCII stays", "1+2*(x-3)/4 = \"ok\"", "1+2*(x-3)/4 = \"ok\""},
      {"newline", "a\x0D" "b", "a\nb"},
      {"tokens with a symbol", "\xD0\x8B\x89\x99\xA8", "\u03C0\u00B2+-^"},
      {"glyphs of the font", "\xCE\xA9\xB9\x86\x0E\x87", "\u03B8\u00D7\u00F7\u221A\u2192\u2212"},
      {"two-byte glyphs", "\xE6\x08\xE6\x40\xE5\x51\x7F\x54", "\u00E9\u03B1\u03A3\u2220"},
      {"the Greek letter pi", "\xE6\x4E", "\u03C0"},
      {"a glyph read as two code points", "\xE5\xDA", "\u208B\u2081"},
      {"a token by its name", "\x81" "30", "sin 30"},
      {"a code without a name or glyph", "\xF9\x3F" "30", "?30"},
      {"a two-byte code without a glyph", "\xF9\xC9!", "?!"},
      {"Xmin and If, whose second byte is zero", std::string("1\x7F\0+23 2\xF7\0" "3", 11), "1Xmin+23 2If 3"},
      {"If at the end of the text", std::string("2\xF7\0", 3), "2If "},
      {"a lead byte at the end", "ab\x7F", "ab"},
      {"a lead byte before the terminator", std::string("ab\xE6\0x", 5), "ab"},
      {"the text ends at a zero byte", std::string("ab\0cd", 5), "ab"},
  };
  for (const Case &c : cases) EXPECT_EQ(ToUtf8(c.in), c.out) << c.what;
}

TEST(CharsetTokens, PastedNamesBecomeTokens) {
  struct Case {
    const char *what;
    std::string in, out;
  } cases[] = {
      {"a function and its bracket", "sin(30)", "\x81(30)"},
      {"the name's own space is taken", "sin 30", "\x81" "30"},
      {"the longest name wins", "sinh 1+sin\u207B\u00B9 1", "\xA1" "1\x89\x91" "1"},
      {"two-byte tokens", "Mat A+List 1", "\x7F\x40" "A\x89\x7F\x51" "1"},
      {"the PC's operators are the operator keys' tokens", "1+2*3/4^5-6", "1\x89" "2\xA9" "3\xB9" "4\xA8" "5\x99" "6"},
      {"program words with spaces around", "For 1\u2192A To 9 Step 2", "\xF7\x04" "1\x0E" "A\xF7\x05" "9\xF7\x06" "2"},
      {"inside a word a name is letters", "using", "using"},
      {"a name cut from a longer word", "Answer", "Answer"},
      {"inside a number a name is digits", "x10", "x10"},
      {"a name right after a capital", "Asin 1", "A\x81" "1"},
      {"a one-character name is the character", "r", "r"},
      {"! is the factorial, Not the logical Not", "5!+Not 0", "5\xAB\x89\x7F\xB3" "0"},
      {"inside a string or a comment they are characters", "\"Not 5!\"'Not 5!\nNot 5!",
       "\"Not 5!\"'Not 5!\x0D\x7F\xB3" "5\xAB"},
      {"Not inside a word is letters", "Nothing", "Nothing"},
      {"Xmin and If, whose second byte is zero", "7\u2192Xmin:If 1Xmin", std::string("7\x0E\x7F\0:\xF7\0" "1\x7F\0", 10)},
  };
  for (const Case &c : cases) EXPECT_EQ(FromUtf8(c.in), c.out) << c.what;
}

// Every token of the name table goes out by its name and, where the name is
// not shared with another token and has two characters or more, comes back
// as the same token.
TEST(CharsetTokens, EveryPasteableNameRoundTrips) {
  std::vector<std::string> kept_as_text;
  for (int k = 0; k < kTokenNameCount; ++k) {
    const u16 code = kTokenNames[k].code;
    std::string token;
    if (code > 0xFF) token += static_cast<char>(code >> 8);
    token += static_cast<char>(code & 0xFF);
    const std::string name = ToUtf8(token);
    EXPECT_EQ(name, kTokenNames[k].utf8) << std::hex << code;
    if (CharsetTokenNameIsPasteable(code)) {
      EXPECT_EQ(FromUtf8(name), token) << name;
      EXPECT_EQ(ToUtf8(FromUtf8(name)), name) << name;
    } else {
      kept_as_text.push_back(name);
    }
  }
  // The names that read back as their characters: one character long, or
  // shared by two tokens.
  const std::vector<std::string> want = {
      "f", "p", "n", "μ", "m", "k", "M", "G", "T", "P", "E", "◢", "→", "ᴇ", "≤", "≠", "≥", "⇒",
      "h", "√", "−", "P", "+", "²", "d", "∛", "C", "-", "°", "o", "Not ", "^", "×", "ʳ", "n",
      "b", "÷", "⌟", "ᵍ", "ȳ", "a", "b", "r", "ŷ", "r", "θ", "π", "c", "d", "e", "𝑖", "∠", "n", "n",
      "Y", "r", "X"};
  EXPECT_EQ(kept_as_text, want);
}

// The PC's ways of writing what the calculator has a sign or token for:
// two-character relations, the graph functions by number, the blanks and
// quotes of documents, and the zero-width space the calculator's copy puts
// between tokens that would otherwise read as one thing. Each rule works
// where a PC user means it and stops at a string, a comment and prose.
TEST(CharsetPaste, PcFormsReadAsTheCalculatorMeansThem) {
  const std::string sub = "\x99", ne = "\x11", le = "\x10", ge = "\x12", fact = "\xAB", neg = "\x87";
  const std::string gy = "\x7F\xF0", gr = "\x7F\xF1", gxt = "\x7F\xF2", gyt = "\x7F\xF3", gx = "\x7F\xF4";
  const std::string list = "\x7F\x51", sin = "\x81", assign = "\x0E";
  const std::string if_tok("\xF7\0", 2);
  struct Case {
    const char *what;
    std::string in, out;
  } cases[] = {
      {"!= is the not-equal sign, not a factorial", "If A!=B:Then 7", if_tok + "A" + ne + "B:\xF7\x01" "7"},
      {"!= between numbers", "2!=2", "2" + ne + "2"},
      {"<=, >= and <>", "A<=B:A>=B:A<>B", "A" + le + "B:A" + ge + "B:A" + ne + "B"},
      {"with blanks around", "A != B", "A" + ne + "B"},
      {"! alone stays the factorial", "3!+1", "3" + fact + "\x89" "1"},
      {"inside a string the relations are characters", "\"A!=B<=C\"", "\"A!=B<=C\""},
      {"inside a comment too", "'A<>B\nA<>B", "'A<>B\x0D" "A" + ne + "B"},
      {"Y1 is the graph function Y and its number", "\"List 1sin(X)/80\"\u2192Y1",
       "\"" + list + "1" + sin + "(X)\xB9" "80\"" + assign + gy + "1"},
      {"Y20, r2, Xt3, Yt1, X1", "Y20+r2+Xt3+Yt1+X1",
       gy + "20\x89" + gr + "2\x89" + gxt + "3\x89" + gyt + "1\x89" + gx + "1"},
      {"a number past 20, a zero first, a letter alone stay letters", "Y21+Y0+Y+rA", "Y21\x89Y0\x89Y\x89rA"},
      {"r inside a word is a letter", "for2", "for2"},
      {"the no-break space and the em space are blanks", "3\u00A0+\u20031 \"a\u00A0b\"", "3\x89" "1\"a b\""},
      {"the thin and hair spaces keep names apart", "A\u2009B\u200AC", "A B C"},
      {"curly double quotes are a string's quotes", "\u201CA + B\u201D", "\"A \x89 B\""},
      {"curly single quotes are the apostrophe", "\u2018A - B\u2019", "'A \x99 B'"},
      {"a zero-width space writes nothing and keeps apart", "I\u200Bf 2\u200BE3 3\u200B!\u200B\u22122",
       "If 2E3 3" + fact + neg + "2"},
      {"! right before a zero-width space is the character", "5!\u200B+3!\u200B=6", "5!\x89" "3!=6"},
      {"! right after one is the factorial, before = too", "A\u200B!=B", "A" + fact + "=B"},
      {"Not and not right after one are the tokens", "\u200BNot \u200Bnot 5", "\x7F\xB3\xA7" "5"},
      // A name before a zero-width space is its token, as sin is; only the
      // one character ! there is itself.
      {"Not right before one is the token", "Not\u200B0", "\x7F\xB3" "0"},
      {"not right before one is the Base-N Not", "not\u200B5", "\xA7" "5"},
      {"Not and not before one inside a calculation", "1+Not\u200B(not\u200BA)", "1\x89\x7F\xB3(\xA7" "A)"},
      {"sin before one, as before", "sin\u200B30", sin + "30"},
      {"Xt and Yt take the numbers 1-20 as Y does", "Xt21+Yt0+Xt20+Yt1+Xt", "Xt21\x89Yt0\x89" + gxt + "20\x89" + gyt +
       "1\x89" + gxt},
      {"the minus after it is the negation sign", "A\u200B\u22121", "A" + neg + "1"},
  };
  for (const Case &c : cases) EXPECT_EQ(FromUtf8(c.in), c.out) << c.what;
}

// A text line takes the pasted text as prose: every blank, "!", "E" and
// relation stays as written.
TEST(CharsetPaste, ProseKeepsTheTextAsWritten) {
  struct Case {
    const char *what;
    std::string in, out;
  } cases[] = {
      {"prose with blanks, factorial and exponent look-alikes", "Hello, world. Note: A - B = 3! (see 2 E 3)",
       "Hello, world. Note: A \x99 B = 3! (see 2 E 3)"},
      {"relations, numbers after letters, quotes, 2E3", "x!=y Y1 'q' \"s\" 2E3 1 + 1",
       "x!=y Y1 'q' \"s\" 2E3 1 \x89 1"},
      {"a line's leading and trailing blanks", "  two  \n  lines ", "  two  \x0D  lines "},
      {"the copy's mark before !, Not and not reads the tokens", "5\u200B! \u200BNot 0 \u200Bnot 5 !",
       "5\xAB \x7F\xB3" "0 \xA7" "5 !"},
      {"Xt and Yt: a number 1-20 only, as in a calculation", "Xt21 Yt3", "Xt21 \x7F\xF3" "3"},
      {"the copy's mark before Y, r and X reads the graph functions, 1-20 only",
       "\u200BY1 Y1 \u200Br20 for\u200Br2 \u200BX3 \u200BY21 \u200BY0 \u200BY\u200B1 \u200BY",
       "\x7F\xF0" "1 Y1 \x7F\xF1" "20 for\x7F\xF1" "2 \x7F\xF4" "3 Y21 Y0 Y1 Y"},
  };
  for (const Case &c : cases) {
    std::vector<char> out(256, '#');
    const u32 n = CharsetFromUtf8(c.in.data(), static_cast<u32>(c.in.size()), out.data(), 256, kCharsetIntoProse);
    EXPECT_EQ(std::string(out.data(), n), c.out) << c.what;
  }
}

TEST(CharsetBound, NeverCutsACharacterAndAlwaysTerminates) {
  struct Case {
    const char *what;
    bool from_utf8;
    std::string in;
    u32 cap;
    std::string out;
  } cases[] = {
      {"one-byte characters fill the bound", true, "abcdef", 4, "abc"},
      {"a two-byte code does not fit in one byte", true, "a\u00E9", 3, "a"},
      {"a two-byte code fits exactly", true, "a\u00E9b", 4, "a\xE6\x08"},
      {"room for the terminator only", true, "abc", 1, ""},
      {"UTF-8 fills the bound", false, "abcdef", 4, "abc"},
      {"a two-byte reading does not fit in one byte", false, "a\xE6\x08", 3, "a"},
      {"a reading fits exactly", false, "a\xE6\x08" "b", 4, "a\u00E9"},
      {"a two-code-point reading is not split", false, "a\xE5\xDA", 6, "a"},
      {"UTF-8 room for the terminator only", false, "abc", 1, ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.from_utf8 ? FromUtf8(c.in, c.cap) : ToUtf8(c.in, c.cap), c.out) << c.what;
  }

  // A large text stops at the bound, two-byte codes whole.
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "\u03B1";
  const std::string got = FromUtf8(many, 4096);
  ASSERT_EQ(got.size(), 4094u);
  for (size_t i = 0; i < got.size(); i += 2) ASSERT_EQ(got.substr(i, 2), "\xE6\x40") << i;
  EXPECT_EQ(FromUtf8(std::string(5000, 'x'), 4096).size(), 4095u);

  // No room at all: nothing is written.
  char untouched = '#';
  EXPECT_EQ(CharsetFromUtf8("abc", 3, &untouched, 0), 0u);
  EXPECT_EQ(CharsetToUtf8("abc", 3, &untouched, 0), 0u);
  EXPECT_EQ(untouched, '#');
}

// Every calculator character, one byte or two, reads whole in
// kCharsetUtf8PerChar bytes, and the longest reading fills them: a longer
// reading added to the tables fails here until the bound grows with it.
TEST(CharsetBound, TheLongestReadingSetsTheBound) {
  EXPECT_EQ(CharsetLongestReading(), kCharsetUtf8PerChar);
  size_t longest = 0;
  std::string which;
  for (u32 first = 1; first <= 0xFF; ++first) {
    const bool lead = TokIsLeadByte(static_cast<u8>(first));
    for (u32 second = lead ? 1 : 0; second <= (lead ? 0xFFu : 0u); ++second) {
      std::string text(1, static_cast<char>(first));
      if (lead) text += static_cast<char>(second);
      const std::string reading = ToUtf8(text, kCharsetUtf8PerChar + 1);
      ASSERT_FALSE(reading.empty()) << std::hex << first << " " << second << " reads longer than the bound";
      if (reading.size() > longest) {
        longest = reading.size();
        which = reading;
      }
    }
  }
  EXPECT_EQ(longest, kCharsetUtf8PerChar) << which;
}

// Every glyph's reading reads back to a character with the same reading, so
// a text copied out and pasted back in shows as it did. The ASCII '*' and '/'
// are the exception: pasted, they are the multiply and divide of a
// calculation and show as its x and division signs; the blank, which a
// calculation drops, reads back inside a string.
TEST(CharsetRoundTrip, EveryGlyphReadsBackAsItself) {
  for (int i = 0; i < kFontGlyphCount; ++i) {
    const u16 code = kFontGlyphs[i].code;
    std::string text;
    if (code > 0xFF) text += static_cast<char>(code >> 8);
    text += static_cast<char>(code & 0xFF);
    const std::string reading = ToUtf8(text);
    ASSERT_FALSE(reading.empty()) << std::hex << code;
    if (reading == "*" || reading == "/") {
      EXPECT_EQ(ToUtf8(FromUtf8(reading)), reading == "*" ? "\u00D7" : "\u00F7");
      continue;
    }
    if (reading == " ") {
      EXPECT_EQ(ToUtf8(FromUtf8("\" \"")), "\" \"");
      continue;
    }
    EXPECT_EQ(ToUtf8(FromUtf8(reading)), reading) << std::hex << code;
    if (reading.size() > 1 || static_cast<u8>(reading[0]) >= 0x80) {
      EXPECT_EQ(FromUtf8(reading).find('?'), std::string::npos) << std::hex << code << " " << reading;
    }
  }
}

}  // namespace

namespace {

// Calculator text as the copy puts it on the PC clipboard.
std::string PcText(const std::string &in, u32 cap = 8192) { return Run(CharsetToPcText, in, cap); }

// Calculator text copied to the PC and pasted back.
std::string CopyAndPaste(const std::string &text, u32 cap = 8192) { return FromUtf8(PcText(text, cap), cap); }

// Calculator text copied to the PC and pasted back onto a text line.
std::string CopyAndPasteOntoTextLine(const std::string &text) {
  const std::string pc = PcText(text);
  std::vector<char> out(8192, '#');
  const u32 n = CharsetFromUtf8(pc.data(), static_cast<u32>(pc.size()), out.data(), 8192, kCharsetIntoProse);
  return std::string(out.data(), n);
}

// The bytes of a token code.
std::string TokenText(u16 code) {
  std::string t;
  if (code > 0xFF) t += static_cast<char>(code >> 8);
  t += static_cast<char>(code & 0xFF);
  return t;
}

}  // namespace

// Every token of the name table, in the places a user types it (alone,
// between numbers, between letters, before "=" and a minus, between small
// letters, inside a string and a comment), copied to the PC and pasted
// back into a calculation or onto a text line, is the same bytes. The
// tokens whose name is one character and shared with a letter or another
// token (the engineering suffixes, the Base-N suffixes, the regression
// coefficients, the graph functions without their number) have no form of
// their own yet and read back as their characters: they are listed apart,
// so that any other token that stops coming back fails here.
TEST(CharsetRoundTrip, EveryTokenComesBackWhereverItStands) {
  const std::string neg = "\x87";
  std::vector<u16> failed;
  std::vector<std::string> failed_text;
  for (int k = 0; k < kTokenNameCount; ++k) {
    const u16 code = kTokenNames[k].code;
    const std::string t = TokenText(code);
    const std::string places[] = {
        t, "2" + t + "3", "A" + t + "B", "2E" + t + "E3", t + "=" + neg + "1", "e" + t + "e",
        "\"" + t + "\"", "\"I" + t + "f\"", "'" + t + "\x0D" "1",
    };
    bool ok = true;
    for (const std::string &text : places) {
      // Pasted back into a calculation, and onto a text line, which holds
      // the same tokens typed from the menus.
      if (CopyAndPaste(text) == text && CopyAndPasteOntoTextLine(text) == text) continue;
      ok = false;
      failed_text.push_back(PcText(text));
    }
    if (!ok) failed.push_back(code);
  }
  const std::vector<u16> one_letter = {0x01,   0x02,   0x03,   0x04,   0x05,   0x06,   0x07,   0x08,
                                       0x09,   0x0A,   0x0B,   0x84,   0x88,   0x94,   0x98,   0xA4,
                                       0xAF,   0xB4,   0xC8,   0xC9,   0xCA,   0xCD,   0x7F1D, 0x7F1E,
                                       0x7F1F, 0x7F64, 0x7FA3, 0x7FF0, 0x7FF1, 0x7FF4};
  EXPECT_EQ(failed, one_letter);
  if (failed != one_letter) {
    for (const std::string &t : failed_text) ADD_FAILURE() << t;
  }
}

// Student programs typed on the calculator, copied out whole and pasted
// back: the same bytes, except blanks typed with SPACE beside an operator,
// a comma or a colon outside quotes, which the paste drops (the program
// runs the same). Letters that spell a command inside a string, the letter
// E or e after a number, "!" before "=", the negation sign after an
// operand come back as they were typed.
TEST(CharsetRoundTrip, ProgramsComeBackAsTyped) {
  const std::string nl = "\x0D", iff("\xF7\0", 2), then = "\xF7\x01", ifend = "\xF7\x03", fact = "\xAB";
  const std::string neg = "\x87", sub = "\x99", add = "\x89", mul = "\xA9", assign = "\x0E", locate = "\xF7\x10";
  const std::string disp = "\x0C", ran = "\xC1", sin = "\x81", exp_mark = "\x0F";
  struct Program {
    const char *what;
    std::string typed, back;
  } programs[] = {
      {"command words typed as letters in strings", "\"If you Do it\"" + nl + "\"Then sin\"" + disp,
       "\"If you Do it\"" + nl + "\"Then sin\"" + disp},
      {"a comment ending at a colon, a blank after it", "'note: x" + nl + "'a: b c" + nl + "1",
       "'note:x" + nl + "'a:b c" + nl + "1"},
      {"Locate with blanks after its commas", locate + "1, 1, \"HI\"", locate + "1,1,\"HI\""},
      {"the variable E and e after a number", "5" + assign + "E" + nl + "2E" + add + "1" + nl + "0" + exp_mark +
           "0e000" + nl + "3E4",
       "5" + assign + "E" + nl + "2E" + add + "1" + nl + "0" + exp_mark + "0e000" + nl + "3E4"},
      {"the negation sign after a factorial and after Ran#", "3" + fact + neg + "2" + nl + ran + neg + "1",
       "3" + fact + neg + "2" + nl + ran + neg + "1"},
      {"a factorial before =, < before =", iff + "A" + fact + "=B" + nl + then + "A<=B" + nl + ifend,
       iff + "A" + fact + "=B" + nl + then + "A<=B" + nl + ifend},
      {"Y and a number typed as letters", "Y1" + mul + "X20" + add + "r2", "Y1" + mul + "X20" + add + "r2"},
      {"sin typed as letters in a comment", "'sin and cos" + nl + sin + "30", "'sin and cos" + nl + sin + "30"},
      {"a blank between names stays", "A B" + nl + "\"A  B\"", "A B" + nl + "\"A  B\""},
      {"the character ! typed outside quotes", "5!" + nl + "3!=6" + nl + "A!" + fact, "5!" + nl + "3!=6" + nl + "A!" + fact},
      {"Xt and Yt with numbers typed apart", "\x7F\xF2" "21" + add + "\x7F\xF3" "0", "\x7F\xF2" "21" + add + "\x7F\xF3" "0"},
  };
  for (const Program &p : programs) EXPECT_EQ(CopyAndPaste(p.typed), p.back) << p.what << ": " << PcText(p.typed);
}

// Lines of an e-ACT text line, tokens typed from the menus among the
// characters, copied to the PC and pasted back onto a text line: the same
// bytes, blanks included. The factorial, Not, the Base-N Not and the graph
// functions come back as themselves, and so do the character "!" and the
// letters "Y1".
TEST(CharsetRoundTrip, TextLinesComeBackAsTyped) {
  const std::string fact = "\xAB", lnot = "\x7F\xB3", bnot = "\xA7", sin = "\x81", sub = "\x99", xt = "\x7F\xF2";
  const std::string gy = "\x7F\xF0", gr = "\x7F\xF1", gx = "\x7F\xF4", yt = "\x7F\xF3";
  const struct {
    const char *what;
    std::string line;
  } lines[] = {
      {"the factorial", "Note: 5" + fact + " is 120, 3! = 6"},
      {"Not and the Base-N Not", lnot + "0 is 1, " + bnot + "5 is " + sub + "6, Not and not"},
      {"the three at the line's ends", fact + " " + lnot + bnot + "1" + fact},
      {"names, relations and numbers as prose", "A " + sub + " B != 2E3, " + sin + "30, Y1 <= " + xt + "21"},
      {"the graph functions beside the letters Y1", "Graph " + gy + "1 and " + gr + "20, " + gx + "3, " + xt + "3, " +
           yt + "1, not Y1 or r2: " + gy + "12" + gy + "2Y1"},
      {"the graph functions after the character !, a factorial, a small letter, in quotes",
       "Wow!" + gy + "1 5" + fact + gr + "2 fo" + gr + "2 \"" + gx + "1\" Y" + gy + "1"},
      {"the graph functions at the line's ends", gy + "1 " + gx + "20"},
  };
  for (const auto &l : lines) {
    const std::string pc = PcText(l.line);
    std::vector<char> out(512, '#');
    const u32 n = CharsetFromUtf8(pc.data(), static_cast<u32>(pc.size()), out.data(), 512, kCharsetIntoProse);
    EXPECT_EQ(std::string(out.data(), n), l.line) << l.what << ": " << pc;
    // The same PC text pasted into a calculation keeps the tokens too.
    const std::string calc = FromUtf8(pc);
    EXPECT_EQ(std::count(calc.begin(), calc.end(), '\xAB'), std::count(l.line.begin(), l.line.end(), '\xAB')) << l.what;
  }
}

// The copy writes each token by its name, and where the paste would read
// it otherwise, the form the README gives: the Base-N Not as "not", a
// zero-width space between what would read as one thing.
TEST(CharsetCopy, WritesFormsThePasteReadsBack) {
  const std::string z = "\u200B";
  struct Case {
    const char *what;
    std::string in, out;
  } cases[] = {
      {"tokens by their names, nothing added", "\x81" "30\x89" "2\x0F\x87" "3", "sin 30+2\u1D07\u22123"},
      {"the variable E after a number", "2E\x89" "1", "2E" + z + "+1"},
      {"the letter e after a number", "0\x0F" "0e000", "0\u1D07" "0e" + z + "000"},
      {"the negation sign after a factorial", "3\xAB\x87" "2", "3" + z + "!" + z + "\u22122"},
      {"! before =, < before =", "A\xAB=B:A<=B", "A" + z + "!=B:A<" + z + "=B"},
      {"the character ! typed outside quotes, before = too", "5!\x89" "3!=6", "5!" + z + "+3!" + z + "=6"},
      {"the character ! inside quotes", "\"5!\"", "\"5!\""},
      {"Not", "\x7F\xB3" "0", z + "Not 0"},
      {"letters that spell a command in a string", "\"If\"", "\"I" + z + "f\""},
      {"a factorial inside a string", "\"5\xAB\"", "\"5" + z + "!\""},
      {"the Base-N Not", "\xA7" "5", z + "not 5"},
      {"Xt and a number typed apart", "\x7F\xF2" "21", "Xt" + z + "21"},
      {"Y and a number typed as letters", "Y1", "Y" + z + "1"},
      {"the graph functions Y, r and X, Xt and Yt", "\x7F\xF0" "1\x89\x7F\xF1" "2\x89\x7F\xF4" "3\x89\x7F\xF2" "4",
       z + "Y1+" + z + "r2+" + z + "X3+Xt4"},
      {"a graph function after the character !", "!\x7F\xF0" "1", "!" + z + z + "Y1"},
  };
  for (const Case &c : cases) EXPECT_EQ(PcText(c.in), c.out) << c.what;
  // The same text as it reads, for the screen: no marks.
  EXPECT_EQ(ToUtf8("2E\x89" "1\xA7" "5"), "2E+1Not 5");
}
