// Text between UTF-8 and the calculator's character set: the readings of
// tokens and glyphs matched longest first, and the token names that pasted
// text turns back into tokens.
#include "ui/charset.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/token_names.h"
#include "memory/str.h"
#include "memory/token_len.h"
#include "ui/font.h"
#include "ui/keycodes.h"

namespace {

struct Reading {
  u16 code;
  const char *utf8;
};

// Tokens with a symbol of their own. They come before the font's looks both
// ways, so "π" and "²" read in as the constant and the square rather than
// the Greek letter and the superscript digit. On the way in the PC's
// operators "+ - * / ^" become the tokens their keys type (OperatorToken), so
// a pasted calculation runs as typed.
constexpr Reading kTokenReadings[] = {
    {kTokPi, "\u03C0"},      {kTokSquared, "\u00B2"}, {kTokAdd, "+"},
    {kTokSub, "-"},        {kTokPow, "^"},
};

struct Look {
  const char *utf8;
  u32 len;
  u16 code;
};

// Every reading longer than one ASCII byte, tokens first, then the font's
// glyphs in code order: on equal matches the earlier entry wins.
const std::vector<Look> &Looks() {
  static const std::vector<Look> looks = [] {
    std::vector<Look> v;
    auto add = [&v](u16 code, const char *utf8) {
      const u32 len = static_cast<u32>(std::strlen(utf8));
      if (len == 0 || (len == 1 && static_cast<u8>(utf8[0]) < 0x80)) return;
      v.push_back({utf8, len, code});
    };
    for (const Reading &r : kTokenReadings) add(r.code, r.utf8);
    for (int i = 0; i < kFontGlyphCount; ++i) add(kFontGlyphs[i].code, kFontGlyphs[i].look);
    return v;
  }();
  return looks;
}

// The longest reading at s (avail bytes); false when none matches.
bool MatchLook(const char *s, u32 avail, u16 *code, u32 *used) {
  u32 best = 0;
  // Only the readings that begin with this byte, in the order of Looks.
  static const std::vector<std::vector<Look>> by_first = [] {
    std::vector<std::vector<Look>> v(256);
    for (const Look &l : Looks()) v[static_cast<u8>(l.utf8[0])].push_back(l);
    return v;
  }();
  for (const Look &l : by_first[static_cast<u8>(s[0])]) {
    if (l.len > best && l.len <= avail && std::memcmp(s, l.utf8, l.len) == 0) {
      best = l.len;
      *code = l.code;
    }
  }
  if (best == 0) return false;
  *used = best;
  return true;
}

bool IsContinuation(u8 b) { return (b & 0xC0) == 0x80; }

// The operator token the calculator's key gives for an ASCII operator, or the
// byte itself.
u16 OperatorToken(u8 b) {
  switch (b) {
    case '+': return kTokAdd;
    case '-': return kTokSub;
    case '*': return kTokMul;
    case '/': return kTokDiv;
    case '^': return kTokPow;
    default: return b;
  }
}

// The PC's own ways of writing calculator tokens, which the paste reads and
// the copy writes, each by the rule of its kind:
//  - kFormRelation: the two characters a PC user writes for a relation
//    ("!=" and "<>" the not-equal sign), read outside a string, a comment
//    or prose. The copy writes the sign itself.
//  - kFormMeant: a name one character long or shared with another token
//    that a PC user means as the token ("!" the factorial, "Not" the
//    logical Not, "not" the Base-N Not, whose name the logical Not shares):
//    read outside text, and anywhere right after a zero-width space, which
//    the copy always writes in front of it so that it comes back the same
//    in a calculation and on a text line. Outside text, the one-character
//    form right before a zero-width space is that character ("!" typed as
//    itself); a name there ("Not", "not") is its token, as any name before
//    a zero-width space is.
//  - kFormNumbered: a graph function's name before its number 1-20, which
//    stays digits ("Y1", "Xt3"); before any other number the name is its
//    letters ("Y21", "Xt0"). A one-letter name is read only before its
//    number, and in prose only right after a zero-width space, which the
//    copy always writes in front of it (prose keeps the letters "Y1"); a
//    longer one alone too, as other names are.
enum PcFormKind : u8 { kFormRelation, kFormMeant, kFormNumbered };
struct PcForm {
  const char *pc;
  u16 code;
  PcFormKind kind;
};
constexpr PcForm kPcForms[] = {
    {"!=", kTokNotEqual, kFormRelation},  {"<>", kTokNotEqual, kFormRelation}, {"<=", kTokLessEqual, kFormRelation},
    {">=", kTokGreaterEqual, kFormRelation}, {"!", kTokFactorial, kFormMeant},  {"Not ", kTokNot, kFormMeant},
    {"not ", kTokBaseNot, kFormMeant},      {"Y", kTokGraphY, kFormNumbered},   {"r", kTokGraphR, kFormNumbered},
    {"X", kTokGraphX, kFormNumbered},       {"Xt", kTokGraphXt, kFormNumbered}, {"Yt", kTokGraphYt, kFormNumbered},
};

// The form of the kind for code, or null.
const PcForm *FormOf(u16 code, PcFormKind kind) {
  for (const PcForm &f : kPcForms)
    if (f.code == code && f.kind == kind) return &f;
  return nullptr;
}

// Whether the copy writes the form with the zero-width space in front: a
// form some line reads as its characters unless it is marked (the meant
// forms inside text, the one-letter graph functions in prose).
bool IsMarkedForm(const PcForm &f) { return f.kind == kFormMeant || (f.kind == kFormNumbered && f.pc[1] == '\0'); }

// The marked form (IsMarkedForm) the copy writes for code, or null.
const PcForm *MarkedFormOf(u16 code) {
  for (const PcForm &f : kPcForms)
    if (f.code == code && IsMarkedForm(f)) return &f;
  return nullptr;
}

// A token name that pasted text turns into its token: the name without its
// surrounding spaces (core), whether the name has a space before and after
// it, and whether it is a meant form (kFormMeant), read inside text only
// after the copy's mark.
struct PasteName {
  std::string core;
  u16 code;
  bool space_before;
  bool space_after;
  bool meant;
};

u32 CodePoints(const std::string &s) {
  u32 n = 0;
  for (char c : s) n += IsContinuation(static_cast<u8>(c)) ? 0 : 1;
  return n;
}

PasteName NameOf(const std::string &name, u16 code, bool meant) {
  const size_t first = name.find_first_not_of(' ');
  const size_t last = name.find_last_not_of(' ');
  return {name.substr(first, last - first + 1), code, first > 0, last + 1 < name.size(), meant};
}

// The names pasted text is read by: every name of at least two characters
// that no other token shares (a one-character name reads as the character
// itself; a shared name cannot say which token it means), and the meant
// forms.
const std::vector<PasteName> &PasteNames() {
  static const std::vector<PasteName> names = [] {
    std::vector<PasteName> v;
    for (int k = 0; k < kTokenNameCount; ++k) {
      const u16 code = kTokenNames[k].code;
      if (FormOf(code, kFormMeant) == nullptr && CharsetTokenNameIsPasteable(code))
        v.push_back(NameOf(kTokenNames[k].utf8, code, false));
    }
    for (const PcForm &f : kPcForms)
      if (f.kind == kFormMeant) v.push_back(NameOf(f.pc, f.code, true));
    return v;
  }();
  return names;
}

bool IsLower(u8 c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(u8 c) { return c >= '0' && c <= '9'; }

// Whether two characters that meet at a name's edge belong to one word or
// number, so that the name there is only part of it ("sin" in "using", "x1"
// in "x10").
bool Joined(u8 a, u8 b) { return (IsLower(a) && IsLower(b)) || (IsDigit(a) && IsDigit(b)); }

// The zero-width space U+200B: the calculator's copy writes it between two
// tokens the paste would otherwise read as one thing ("I" and "f" typed as
// letters, the letter E after a number, the negation sign after an
// operand); pasted it writes nothing and keeps the two apart.
constexpr char kSplit[] = "\u200B";
constexpr u32 kSplitBytes = sizeof kSplit - 1;
bool IsSplitAt(const char *text, u32 i, u32 len) {
  return len - i >= kSplitBytes && std::memcmp(text + i, kSplit, kSplitBytes) == 0;
}

// Which names the paste reads where it stands: outside text every name (the
// meant form "!" right before a zero-width space stays a character), inside
// a string, a comment or prose all but the meant forms, and right after a
// zero-width space (the copy's mark) the meant forms alone, anywhere.
enum NamesRead : u8 { kNamesAll, kNamesInText, kNamesMeant };

// The longest token name at text[i] (len bytes in all) among those `which`
// reads, respecting word edges; false when none matches. *space_before
// tells whether the name has a blank of its own in front.
__attribute__((always_inline)) inline bool MatchTokenName(const char *text, u32 i, u32 len, NamesRead which, u16 *code,
                                                          u32 *used, bool *space_before) {
  u32 best = 0;
  // Only the names that begin with this byte: this runs at every character.
  static const std::vector<std::vector<const PasteName *>> by_first = [] {
    std::vector<std::vector<const PasteName *>> v(256);
    for (const PasteName &n : PasteNames()) v[static_cast<u8>(n.core.front())].push_back(&n);
    return v;
  }();
  for (const PasteName *name : by_first[static_cast<u8>(text[i])]) {
    const PasteName &n = *name;
    const u32 m = static_cast<u32>(n.core.size());
    if (m <= best || m > len - i || (m > 1 && text[i + 1] != n.core[1]) ||
        std::memcmp(text + i, n.core.data(), m) != 0 || (which == kNamesMeant && !n.meant) ||
        (which == kNamesInText && n.meant) || (which == kNamesAll && n.meant && m == 1 && IsSplitAt(text, i + m, len)))
      continue;
    const u8 first = static_cast<u8>(n.core.front()), last = static_cast<u8>(n.core.back());
    if (i > 0 && Joined(static_cast<u8>(text[i - 1]), first)) continue;
    if (i + m < len && Joined(last, static_cast<u8>(text[i + m]))) continue;
    best = m;
    *code = n.code;
    *used = m + (n.space_after && i + m < len && text[i + m] == ' ' ? 1 : 0);
    *space_before = n.space_before;
  }
  return best != 0;
}

bool IsAsciiLetter(u8 c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The typographic minus sign U+2212, as web pages, word processors and the
// calculator's own copy (its negation sign) write it.
constexpr char kMinusSign[] = "\u2212";
constexpr u32 kMinusSignBytes = sizeof kMinusSign - 1;
bool IsMinusSignAt(const char *text, u32 i, u32 len) {
  return len - i >= kMinusSignBytes && std::memcmp(text + i, kMinusSign, kMinusSignBytes) == 0;
}

// Whether the E or e at text[i] (len bytes in all) is the exponent of a
// number in scientific notation ("2E-3", "1.5e10"): a mantissa of digits and
// a point comes right before it, with no letter in front of the mantissa
// ("X2E3" is X times 2E3's digits, not a number), and digits, after at most
// one sign, right after it. Anywhere else the letter stays a letter ("XE2").
bool IsExponentAt(const char *text, u32 i, u32 len) {
  const u8 c = static_cast<u8>(text[i]);
  if (c != 'E' && c != 'e') return false;
  u32 j = i;
  bool digit = false;
  while (j > 0 && (IsDigit(static_cast<u8>(text[j - 1])) || text[j - 1] == '.')) {
    digit = digit || IsDigit(static_cast<u8>(text[j - 1]));
    --j;
  }
  if (!digit || (j > 0 && (IsAsciiLetter(static_cast<u8>(text[j - 1])) || text[j - 1] == '_'))) return false;
  u32 k = i + 1;
  if (k < len && (text[k] == '+' || text[k] == '-')) {
    ++k;
  } else if (IsMinusSignAt(text, k, len)) {
    k += kMinusSignBytes;
  }
  return k < len && IsDigit(static_cast<u8>(text[k]));
}

// Bytes of the UTF-8 sequence at s (avail >= 1 bytes) that one '?' stands
// for: a whole well-formed sequence, or the longest start of one that is
// still valid (at least one byte).
u32 SequenceLength(const u8 *s, u32 avail) {
  const u8 b = s[0];
  u32 need;
  u8 lo = 0x80, hi = 0xBF;  // the second byte's range
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 3;
    if (b == 0xE0) lo = 0xA0;  // no overlong forms
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 1;  // a stray continuation byte or an invalid lead byte
  }
  u32 n = 1;
  if (n < avail && s[n] >= lo && s[n] <= hi) {
    ++n;
    while (n < need && n < avail && IsContinuation(s[n])) ++n;
  }
  return n;
}

// A calculator character from its reading, or the reading of a code.
const char *ReadingOf(u16 code) {
  if (code == kTokNewline) return "\n";
  if (const char *name = StrTokenNameUtf8(code)) return name;
  for (const Reading &r : kTokenReadings)
    if (r.code == code) return r.utf8;
  if (const FontGlyph *g = FontFindGlyph(code)) return g->look;
  return "?";
}

// Whether the calculator character or token `code` ends an operand, so that
// a minus sign after it subtracts: its reading ends in a letter or digit (a
// name such as "Xmin" or "Ans", a number), a point, a closing bracket, or a
// postfix or value symbol ("²", "⁻¹", "°", "!", "π", "θ", "x̄" ...), or it
// is Ran#, a value whose name ends in a blank. Any other name that ends in a
// blank ("sin ", " and ") takes an operand after it.
bool EndsOperand(u16 code) {
  if (code == kTokRan) return true;
  static constexpr const char *kClosingLooks[] = {
      ".", ")", "]", "}", "!", "\u00B2", "\u00B9", "\u00B0", "\u2033", "\u02B3", "\u1D4D",
      "\u03C0", "\u03B8", "\U0001D456", "\u0233", "\u0177", "\u03BC", "\u0302", "\u0304",
  };
  const char *reading = ReadingOf(code);
  const size_t n = std::strlen(reading);
  if (n == 0) return false;
  const u8 last = static_cast<u8>(reading[n - 1]);
  if (IsAsciiLetter(last) || IsDigit(last)) return true;
  for (const char *look : kClosingLooks) {
    const size_t m = std::strlen(look);
    if (m <= n && std::memcmp(reading + n - m, look, m) == 0) return true;
  }
  return false;
}

// The token a minus sign U+2212 stands for after the calculator character
// `prev` (the last one written before it, blanks passed over; 0 at a line's
// start): the subtraction after an operand, else the negation sign, which is
// also the exponent's sign after the exponent mark and the character inside
// a string or a comment (where the calculator's copy wrote its negation sign
// so).
u16 MinusSignToken(u16 prev, bool in_text) {
  if (in_text || prev == kTokExpMark || !EndsOperand(prev)) return kTokNegSign;
  return kTokSub;
}

// Whether a calculator character's reading begins (at_end false) or ends
// (at_end true) with a letter, a digit or a point: a name or a number.
bool WordEdge(u16 code, bool at_end) {
  if (code == 0 || code == kTokNewline) return false;
  const char *reading = ReadingOf(code);
  const size_t n = std::strlen(reading);
  if (n == 0) return false;
  const u8 c = static_cast<u8>(reading[at_end ? n - 1 : 0]);
  return IsAsciiLetter(c) || IsDigit(c) || c == '.';
}

// Whether blanks outside a string or a comment, between the calculator
// characters prev (0 at a line's start) and next (0 at the text's end),
// stay: only between two names or numbers ("A B", "1 2"), which they keep
// apart as written. Beside an operator, a bracket, a comma, a name that
// carries its own blank, or at a line's ends they are dropped, so "3 - 1"
// runs as 3-1 does.
bool BlanksStay(u16 prev, u16 next) { return WordEdge(prev, true) && WordEdge(next, false); }

// Whether code ends a comment: the end of its statement.
bool EndsComment(u16 code) { return code == ':' || code == kTokNewline || code == kTokDisplayStop; }

// The blanks and quotes of documents: the no-break space U+00A0, the spaces
// U+2000-U+200A and the narrow no-break space U+202F are a blank; the curly
// quotes U+201C U+201D a string's quote and U+2018 U+2019 the apostrophe.
// Gives the character and the bytes it takes, 0 when none is at text[i].
u16 DocumentCharAt(const char *text, u32 i, u32 len, u32 *used) {
  const u8 b = static_cast<u8>(text[i]);
  if (b == 0xC2 && len - i >= 2 && static_cast<u8>(text[i + 1]) == 0xA0) {
    *used = 2;
    return kChrSpace;
  }
  if (b != 0xE2 || len - i < 3 || static_cast<u8>(text[i + 1]) != 0x80) return 0;
  const u8 c = static_cast<u8>(text[i + 2]);
  *used = 3;
  if ((c >= 0x80 && c <= 0x8A) || c == 0xAF) return kChrSpace;
  if (c == 0x9C || c == 0x9D) return kChrQuote;
  if (c == 0x98 || c == 0x99) return '\'';
  return 0;
}

// Which bytes begin a PC form of each kind: most bytes begin none, and the
// paste asks at every character.
struct FormStarts {
  bool relation[256];
  bool numbered[256];
};
constexpr FormStarts kStarts = [] {
  FormStarts f{};
  for (const PcForm &form : kPcForms) {
    if (form.kind == kFormRelation) f.relation[static_cast<u8>(form.pc[0])] = true;
    if (form.kind == kFormNumbered) f.numbered[static_cast<u8>(form.pc[0])] = true;
  }
  return f;
}();

// The relation a PC user writes with two characters at text[i] (kFormRelation
// forms), or 0.
u16 RelationAt(const char *text, u32 i, u32 len) {
  if (len - i < 2) return 0;
  for (const PcForm &f : kPcForms)
    if (f.kind == kFormRelation && f.pc[0] == text[i] && f.pc[1] == text[i + 1]) return f.code;
  return 0;
}

// What a graph function's name (kFormNumbered) at text[i] is: the graph
// function before a whole number 1-20 (*used the bytes of its name, *digits
// its digits, which go with the token whole or not at all); its letters
// before any other number (kNumberedLetters: "Y21", "Xt0"); or nothing said
// (0: no such name here, or no number after it, when a longer name may
// still read as its token). A name is no part of a word ("r" in "for2"); in
// prose the marked (one-letter) names are letters unless the copy's mark
// stands right before them (marked).
constexpr u16 kNumberedLetters = 0xFFFF;
u16 GraphFunctionAt(const char *text, u32 i, u32 len, bool prose, bool marked, u32 *used, u32 *digits) {
  const u8 c = static_cast<u8>(text[i]);
  if (i > 0 && Joined(static_cast<u8>(text[i - 1]), c)) return 0;
  const PcForm *form = nullptr;
  u32 m = 0;
  for (const PcForm &f : kPcForms) {
    if (f.kind != kFormNumbered || static_cast<u8>(f.pc[0]) != c) continue;
    const u32 n = static_cast<u32>(std::strlen(f.pc));
    if (n > m && n <= len - i && std::memcmp(text + i, f.pc, n) == 0 && !(prose && !marked && IsMarkedForm(f))) {
      form = &f;
      m = n;
    }
  }
  if (form == nullptr) return 0;
  // The number's digits, splits between them passed over ("Y1\u200B2" is
  // Y and 12, so no graph function).
  u32 k = i + m, count = 0, number = 0;
  bool zero_first = false;
  for (;;) {
    while (IsSplitAt(text, k, len) && count > 0) k += kSplitBytes;
    if (k >= len || !IsDigit(static_cast<u8>(text[k]))) break;
    if (count == 0) zero_first = text[k] == '0';
    number = number * 10 + static_cast<u32>(text[k++] - '0');
    if (++count > 2) break;
  }
  if (count == 0) return 0;
  if (zero_first || count > 2 || number > 20) return kNumberedLetters;
  *used = m;
  *digits = count;
  return form->code;
}

// Where the paste stands: the last character written that is no blank (0
// at a line's start or after a split), whether a string's quotes or a
// comment are open, and whether the whole text is prose (a text line),
// whose text, like a string's, stays as written.
struct PasteState {
  u16 prev = 0;
  // The last character written that is no blank, a split passed over: the
  // blanks before the next character stay or go by it.
  u16 last = 0;
  bool in_string = false;
  bool in_comment = false;
  bool prose = false;
  // Right after a zero-width space: the meant forms ("!", "Not", "not")
  // are read as their tokens there in any line, and the one-letter graph
  // functions ("Y1") in prose too (the copy marks them so).
  bool after_split = false;
};

bool InText(const PasteState &s) { return s.prose || s.in_string || s.in_comment; }

// What the paste reads at utf8[i]: a character or token (code), a blank
// outside text (blank), or a split that writes nothing (split); the bytes
// it takes, and whether the token's name has a blank of its own in front.
struct PasteRead {
  u16 code = '?';
  u32 used = 1;
  bool blank = false;
  bool split = false;
  bool space_before = false;
  // Bytes that must fit after the code for it to be written (a graph
  // function's number).
  u32 tail = 0;
};

PasteRead ReadAt(const char *utf8, u32 len, u32 i, const PasteState &s) {
  PasteRead r;
  const u8 b = static_cast<u8>(utf8[i]);
  const u8 next = i + 1 < len ? static_cast<u8>(utf8[i + 1]) : 0;
  const bool in_text = InText(s);
  u16 doc = 0;
  if (b == ' ' || b == '\t') {
    r.blank = !in_text;
    r.code = kChrSpace;
  } else if (IsSplitAt(utf8, i, len)) {
    r.split = true;
    r.used = kSplitBytes;
  } else if (b >= 0x80 && (doc = DocumentCharAt(utf8, i, len, &r.used)) != 0) {
    r.code = doc;
    r.blank = doc == kChrSpace && !in_text;
  } else if (s.after_split && MatchTokenName(utf8, i, len, kNamesMeant, &r.code, &r.used, &r.space_before)) {
    // a meant form the copy marked: its token in any line
  } else if (!in_text && IsExponentAt(utf8, i, len)) {
    r.code = kTokExpMark;
  } else if (IsMinusSignAt(utf8, i, len)) {
    r.code = MinusSignToken(s.prev, in_text);
    r.used = kMinusSignBytes;
  } else if (!in_text && kStarts.relation[b] && (doc = RelationAt(utf8, i, len)) != 0) {
    r.code = doc;
    r.used = 2;
  } else if (kStarts.numbered[b] &&
             (doc = GraphFunctionAt(utf8, i, len, s.prose, s.after_split, &r.used, &r.tail)) != 0) {
    r.code = doc == kNumberedLetters ? b : doc;
  } else if (MatchTokenName(utf8, i, len, in_text ? kNamesInText : kNamesAll, &r.code, &r.used, &r.space_before)) {
    // a name read as its token
  } else if (b == '\r') {
    r.code = kTokNewline;
    if (next == '\n') r.used = 2;
  } else if (b == '\n') {
    r.code = kTokNewline;
  } else if ((b >= 0x80 || next >= 0x80) && MatchLook(utf8 + i, len - i, &r.code, &r.used)) {
    // a character the calculator has
  } else if (b >= 0x20 && b < 0x7F) {
    r.code = OperatorToken(b);
  } else {
    r.code = '?';
    r.used = SequenceLength(reinterpret_cast<const u8 *>(utf8) + i, len - i);
  }
  return r;
}

// The paste's state after it read r (a blank, a split or a code).
void Advance(PasteState *s, const PasteRead &r) {
  // A split right after the character "!" keeps that one a character (the
  // copy's mark) and marks nothing after it: "!\u200B!" is two characters
  // outside text too.
  s->after_split = r.split && s->prev != '!';
  if (r.split) s->prev = 0;
  if (r.split || r.blank) return;
  const u16 code = r.code;
  if (code != kChrSpace) s->last = code == kTokNewline ? 0 : code;
  if (code == kTokNewline) {
    s->prev = 0;
    s->in_string = false;
    s->in_comment = false;
  } else if (code != kChrSpace) {
    s->prev = code;
    if (code == kChrQuote && !s->in_comment) s->in_string = !s->in_string;
    if (s->in_comment && EndsComment(code)) s->in_comment = false;
    if (code == '\'' && !s->in_string) s->in_comment = true;
  }
}

}  // namespace

bool CharsetTokenNameIsPasteable(u16 code) {
  const char *name = StrTokenNameUtf8(code);
  if (name == nullptr) return false;
  if (const PcForm *f = FormOf(code, kFormMeant)) return std::strcmp(f->pc, name) == 0;
  std::string core = name;
  core.erase(0, core.find_first_not_of(' '));
  core.erase(core.find_last_not_of(' ') + 1);
  if (CodePoints(core) < 2) return false;
  for (int k = 0; k < kTokenNameCount; ++k) {
    if (kTokenNames[k].code == code) continue;
    std::string other = kTokenNames[k].utf8;
    other.erase(0, other.find_first_not_of(' '));
    other.erase(other.find_last_not_of(' ') + 1);
    if (other == core) return false;
  }
  return true;
}

u32 CharsetLongestReading() {
  static const u32 longest = [] {
    size_t n = 0;
    for (u32 first = 1; first <= 0xFF; ++first) {
      if (!TokIsLeadByte(static_cast<u8>(first))) {
        n = std::max(n, std::strlen(ReadingOf(static_cast<u16>(first))));
        continue;
      }
      for (u32 second = 1; second <= 0xFF; ++second)
        n = std::max(n, std::strlen(ReadingOf(static_cast<u16>(first << 8 | second))));
    }
    return static_cast<u32>(n);
  }();
  return longest;
}

u32 CharsetFromUtf8(const char *utf8, u32 len, char *dst, u32 cap, CharsetPasteInto into) {
  if (dst == nullptr || cap == 0) return 0;
  const u32 room = cap - 1;
  u32 out = 0;
  if (utf8 != nullptr) {
    const void *zero = std::memchr(utf8, 0, len);
    if (zero != nullptr) len = static_cast<u32>(static_cast<const char *>(zero) - utf8);
  } else {
    len = 0;
  }
  u32 i = 0;
  PasteState s;
  s.prose = into == kCharsetIntoProse;
  // Blanks outside text not yet written, kept until the next character
  // tells whether they stay.
  u32 blanks = 0;
  while (i < len) {
    const PasteRead r = ReadAt(utf8, len, i, s);
    if (r.blank || r.split) {
      if (r.blank) ++blanks;
      Advance(&s, r);
      i += r.used;
      continue;
    }
    // A name with a blank of its own in front takes the pasted blank there
    // (outside text that blank is among those not yet written, which such a
    // name does not keep).
    if (r.space_before && InText(s) && out > 0 && dst[out - 1] == ' ' && utf8[i - 1] == ' ') --out;
    const u16 code = r.code;
    if (blanks != 0 && !BlanksStay(s.last, code)) blanks = 0;
    const u32 width = code > 0xFF ? 2 : 1;
    if (out + blanks + width + r.tail > room) break;
    for (; blanks != 0; --blanks) dst[out++] = kChrSpace;
    if (width == 2) dst[out++] = static_cast<char>(code >> 8);
    dst[out++] = static_cast<char>(code & 0xFF);
    i += r.used;
    Advance(&s, r);
  }
  dst[out] = '\0';
  return out;
}

namespace {

// How the copy writes a token: by its reading, but a marked form (kPcForms,
// IsMarkedForm) with the zero-width space in front, so that it reads back
// as the token in a calculation, inside a string and on a text line alike
// ("\u200B!", the Base-N Not "\u200Bnot ", the graph function "\u200BY").
const char *CopyReadingOf(u16 code) {
  static const std::vector<std::pair<u16, std::string>> marked = [] {
    std::vector<std::pair<u16, std::string>> v;
    for (const PcForm &f : kPcForms)
      if (IsMarkedForm(f)) v.emplace_back(f.code, std::string(kSplit) + f.pc);
    return v;
  }();
  for (const auto &[c, reading] : marked)
    if (c == code) return reading.c_str();
  return ReadingOf(code);
}

// What the copy knows of a token's reading without running the paste: a
// reading the paste may take otherwise on its own or by what follows
// (kRisky), and whether it begins or ends with a small letter or a digit,
// which join the reading to a neighbour's into one word or number.
enum : u8 {
  kRisky = 1,
  kStartsLower = 2,
  kEndsLower = 4,
  kStartsDigit = 8,
  kEndsDigit = 16,
  // A one-byte reading that begins a longer name, relation or glyph
  // reading: risky when the next byte continues one (FollowsOn).
  kBegins = 32,
  // A reading that begins with the zero-width space (a meant form): a split
  // that stands before it is its own, not the piece's before it.
  kMarked = 64,
};

// Whether two bytes begin a name, a relation or a glyph's reading.
const std::vector<bool> &PairBegins() {
  static const std::vector<bool> pairs = [] {
    std::vector<bool> v(0x10000, false);
    auto add = [&v](const char *t, size_t n) {
      if (n >= 2) v[static_cast<u8>(t[0]) << 8 | static_cast<u8>(t[1])] = true;
    };
    for (const PasteName &n : PasteNames()) add(n.core.data(), n.core.size());
    for (const Look &l : Looks()) add(l.utf8, l.len);
    for (const PcForm &f : kPcForms)
      if (f.kind == kFormRelation) add(f.pc, std::strlen(f.pc));
    return v;
  }();
  return pairs;
}

// Calls visit with every code calculator text holds: each byte that is no
// lead byte, and each lead byte with every second byte.
template <typename Visit>
void ForEachCode(Visit visit) {
  for (u32 first = 1; first <= 0xFF; ++first) {
    if (!TokIsLeadByte(static_cast<u8>(first))) {
      visit(static_cast<u16>(first));
      continue;
    }
    for (u32 second = 0; second <= 0xFF; ++second) visit(static_cast<u16>(first << 8 | second));
  }
}

// kRisky for readings that are a blank, the negation sign, a meant form
// or a graph function (kPcForms: the paste reads them by what stands beside
// them or inside a string); that begin with a blank, E, e, a byte of a
// relation, a graph function's first letter, the minus sign U+2212 or the
// first two bytes a document's blank or quote or the split begins with
// (U+00A0, U+2000-U+203F; other readings of more than one byte, such as
// "→", read the same whatever stands before them); that the paste does not
// read back alone as the same token; or that, two bytes or more, begin a
// longer name, relation or glyph reading (kBegins for one byte, such as a
// letter).
const std::vector<u8> &ReadingFlags() {
  static const std::vector<u8> flags = [] {
    std::unordered_set<std::string> prefixes;
    auto add_prefixes = [&prefixes](const std::string &whole) {
      for (size_t n = 1; n < whole.size(); ++n) prefixes.insert(whole.substr(0, n));
    };
    for (const PasteName &n : PasteNames()) add_prefixes(n.core);
    for (const Look &l : Looks()) add_prefixes(std::string(l.utf8, l.len));
    // The bytes a reading that begins with one is read otherwise by: a
    // blank, the exponent's E and e, the bytes of the relations and the
    // graph functions' first letters.
    std::vector<bool> risky_first(256, false);
    for (const char c : {' ', 'E', 'e'}) risky_first[static_cast<u8>(c)] = true;
    for (const PcForm &f : kPcForms) {
      if (f.kind == kFormRelation) {
        add_prefixes(f.pc);
        for (const char *c = f.pc; *c != 0; ++c) risky_first[static_cast<u8>(*c)] = true;
      }
      if (f.kind == kFormNumbered) risky_first[static_cast<u8>(f.pc[0])] = true;
    }
    std::vector<u8> v(0x10000, kRisky);
    auto fill = [&](u16 code) {
      const std::string r = CopyReadingOf(code);
      u8 f = 0;
      const u8 first = r.empty() ? 0 : static_cast<u8>(r.front()), last = r.empty() ? 0 : static_cast<u8>(r.back());
      if (IsLower(first)) f |= kStartsLower;
      if (IsLower(last)) f |= kEndsLower;
      if (IsDigit(first)) f |= kStartsDigit;
      if (IsDigit(last)) f |= kEndsDigit;
      bool risky = r.empty() || r == "?" || risky_first[first] ||
                   r.compare(0, 2, "\u00A0") == 0 || r.compare(0, 2, "\xE2\x80") == 0 ||
                   r.compare(0, kMinusSignBytes, kMinusSign) == 0 || code == kTokNegSign ||
                   FormOf(code, kFormMeant) != nullptr || FormOf(code, kFormNumbered) != nullptr ||
                   (prefixes.count(r) != 0 && r.size() > 1);
      if (r.size() == 1 && prefixes.count(r) != 0) f |= kBegins;
      if (r.compare(0, kSplitBytes, kSplit) == 0) f |= kMarked;
      if (!risky) {
        PasteRead alone = ReadAt(r.data(), static_cast<u32>(r.size()), 0, PasteState{});
        risky = alone.blank || alone.split || alone.code != code || alone.used != r.size();
      }
      v[code] = static_cast<u8>(f | (risky ? kRisky : 0));
    };
    ForEachCode([&](u16 code) {
      if (code <= 0xFF || std::strcmp(CopyReadingOf(code), "?") != 0) fill(code);
    });
    return v;
  }();
  return flags;
}

// Every calculator character's and token's copy reading (CopyReadingOf),
// made once: the readings one after another (text) and, by code, where each
// begins there (at << 4) and its bytes (the low four bits), so that the copy
// of a long program does not look each token's name up again.
struct CopyReadings {
  std::string text;
  std::vector<u32> at_len;
};

const CopyReadings &CopyReadingTable() {
  static const CopyReadings table = [] {
    static_assert(kCharsetUtf8PerChar < 16, "a reading's length takes four bits");
    CopyReadings t;
    t.at_len.assign(0x10000, 0);
    auto fill = [&t](u16 code) {
      const char *r = CopyReadingOf(code);
      const u32 n = static_cast<u32>(std::strlen(r));
      t.at_len[code] = static_cast<u32>(t.text.size()) << 4 | n;
      t.text.append(r, n);
    };
    ForEachCode(fill);
    return t;
  }();
  return table;
}

// Whether the paste, standing at work[p] in state s, reads the calculator
// token `code` whose reading takes the `n` bytes there: the same token from
// the same bytes. A reading with a blank of its own in front ("and")
// reads as that blank and the name after it. A blank outside text is read
// as one, which the paste may drop: the value stays.
bool ReadsBack(const std::string &work, u32 p, const PasteState &s, u16 code, u32 n) {
  const u32 len = static_cast<u32>(work.size());
  PasteRead r = ReadAt(work.data(), len, p, s);
  if (code == kChrSpace) return r.code == kChrSpace && r.used == 1;
  if (r.split && n > kSplitBytes && MarkedFormOf(code) != nullptr) {
    // A marked form's reading: the copy's mark, then the form, read as the
    // token by the mark (so in any line), not by where it stands.
    PasteState after = s;
    Advance(&after, r);
    if (!after.after_split) return false;
    r = ReadAt(work.data(), len, p + kSplitBytes, after);
    return !r.blank && !r.split && r.code == code && r.used + kSplitBytes == n;
  }
  if (r.code == kChrSpace && r.used == 1 && n > 1 && work[p] == ' ') {
    r = ReadAt(work.data(), len, p + 1, s);
    return !r.blank && !r.split && r.space_before && r.code == code && r.used + 1 == n;
  }
  return !r.blank && !r.split && r.code == code && r.used == n;
}

}  // namespace

namespace {

// The code of the calculator character or token at text[*i] (len bytes in
// all), *i stepped past it; false at the end of the text: a zero byte that
// is no token's second byte, or a lead byte without its second byte (a
// token group's lead byte takes a zero second byte: Xmin, If).
bool NextCode(const char *text, u32 len, u32 *i, u16 *code) {
  if (text == nullptr || *i >= len || text[*i] == '\0') return false;
  const u8 b = static_cast<u8>(text[*i]);
  if (!TokIsLeadByte(b)) {
    *code = b;
    ++*i;
    return true;
  }
  if (*i + 1 >= len || TokLenAt(reinterpret_cast<const u8 *>(text) + *i) < 2) return false;
  *code = static_cast<u16>(b << 8 | static_cast<u8>(text[*i + 1]));
  *i += 2;
  return true;
}

}  // namespace

u32 CharsetToUtf8(const char *text, u32 len, char *dst, u32 cap) {
  if (dst == nullptr || cap == 0) return 0;
  const u32 room = cap - 1;
  u32 out = 0;
  u32 i = 0;
  u16 code = 0;
  while (NextCode(text, len, &i, &code)) {
    const char *reading = ReadingOf(code);
    const u32 n = static_cast<u32>(std::strlen(reading));
    if (out + n > room) break;
    std::memcpy(dst + out, reading, n);
    out += n;
  }
  dst[out] = '\0';
  return out;
}

u32 CharsetToPcText(const char *text, u32 len, char *dst, u32 cap) {
  if (dst == nullptr || cap == 0) return 0;
  const u32 room = cap - 1;
  // Each token's reading, one after another (work), then checked as the
  // paste would read it: where the paste would read a token as something
  // else because of what stands beside it, a zero-width split goes in after
  // or before its reading so that the paste reads the same token back.
  //
  // work holds the readings only some way ahead of the piece checked, so
  // that a split put in moves a short tail, never the rest of a long text:
  // the copy's time grows with the text's length alone. The paste looks
  // ahead of where it stands by at most a name or a glyph's reading, a
  // number's few digits and the splits between them, well within kAhead.
  struct Piece {
    u16 code;
    u32 n;
  };
  static const u32 kAhead = 4 * (CharsetLongestReading() + 4 * kSplitBytes) + 64;
  std::vector<Piece> pieces;
  std::string work;
  pieces.reserve(len);
  work.reserve(static_cast<size_t>(len) * 4);
  const CopyReadings &readings = CopyReadingTable();
  u32 i = 0;
  u16 code = 0;
  while (NextCode(text, len, &i, &code)) pieces.push_back({code, readings.at_len[code] & 0xF});
  // Appends the readings of the pieces not yet in work until it holds
  // `bytes` bytes or every piece.
  size_t filled = 0;
  auto fill = [&](size_t bytes) {
    for (; filled < pieces.size() && work.size() < bytes; ++filled) {
      const u32 at_len = readings.at_len[pieces[filled].code];
      work.append(readings.text.data() + (at_len >> 4), at_len & 0xF);
    }
  };
  // Each piece's end in work once the splits are in (a split between two
  // pieces belongs to the piece before it, so that each takes at most one),
  // and where the paste stood and what it knew as it came to the piece.
  std::vector<u32> ends(pieces.size());
  struct Stand {
    PasteState s;
    u32 pasted;
  };
  std::vector<Stand> stands(pieces.size());
  PasteState s;
  u32 pasted = 0;  // where the paste stands in work
  auto is_split = [&work](u32 at) { return IsSplitAt(work.data(), at, static_cast<u32>(work.size())); };
  const std::vector<u8> &flags = ReadingFlags();
  const std::vector<bool> &pairs = PairBegins();
  for (size_t k = 0; k < pieces.size();) {
    const Piece &pc = pieces[k];
    u32 p = k == 0 ? 0 : ends[k - 1];
    if (filled < pieces.size()) fill(static_cast<size_t>(std::max(p, pasted)) + kAhead);
    stands[k] = {s, pasted};
    // Most readings come back as they went whatever stands beside them: the
    // paste is run only on the others.
    const u8 f = flags[pc.code];
    const u8 before = k > 0 ? flags[pieces[k - 1].code] : 0;
    const u8 after = k + 1 < pieces.size() ? flags[pieces[k + 1].code] : 0;
    const bool risky = (f & kRisky) ||
                       ((f & kBegins) && p + 1 < work.size() &&
                        pairs[static_cast<u8>(work[p]) << 8 | static_cast<u8>(work[p + 1])]) ||
                       ((f & kStartsLower) && (before & kEndsLower)) ||
                       ((f & kStartsDigit) && (before & kEndsDigit)) || ((f & kEndsLower) && (after & kStartsLower)) ||
                       ((f & kEndsDigit) && (after & kStartsDigit));
    // Whether a split at `at`, after this piece, is its own: not the start
    // of the next piece's reading (a marked reading begins with the last
    // split of a run).
    auto own_split_at = [&](u32 at) __attribute__((always_inline)) {
      return is_split(at) && (!(after & kMarked) || is_split(at + kSplitBytes));
    };
    // The paste's step over a piece it reads as it went, and over a split
    // after it.
    auto step_same = [&]() __attribute__((always_inline)) {
      PasteRead same;
      same.code = pc.code;
      same.used = pc.n;
      Advance(&s, same);
      pasted = ends[k] = p + pc.n;
      if (own_split_at(pasted)) {
        ends[k] += kSplitBytes;
        Advance(&s, ReadAt(work.data(), static_cast<u32>(work.size()), pasted, s));
        pasted = ends[k];
      }
      ++k;
    };
    if (pasted == p && !risky) {
      step_same();
      continue;
    }
    bool inserted = false;
    const bool reads_back = pasted == p && ReadsBack(work, p, s, pc.code, pc.n);
    if (reads_back && pc.code != kChrSpace && work[p] != ' ') {
      step_same();
      continue;
    }
    if (pasted == p && !reads_back) {
      // A split after the reading keeps the paste from reading on into what
      // follows ("If" typed as letters, "!" before "="); one before it
      // from reading it with what stands before (the letter E after a
      // number, the negation sign after an operand, a small letter before
      // a name that begins with one), or marks "!" and "Not" inside a
      // string as the tokens; or both.
      PasteRead split_read;
      split_read.split = true;
      split_read.used = kSplitBytes;
      PasteState split = s;
      Advance(&split, split_read);
      const bool after_free = !is_split(p + pc.n);
      const bool before_free = k > 0 && !(p >= kSplitBytes && is_split(p - kSplitBytes));
      if (after_free) {
        work.insert(p + pc.n, kSplit);
        inserted = ReadsBack(work, p, s, pc.code, pc.n);
        if (!inserted) work.erase(p + pc.n, kSplitBytes);
      }
      if (!inserted && before_free) {
        work.insert(p, kSplit);
        inserted = ReadsBack(work, p + kSplitBytes, split, pc.code, pc.n);
        if (!inserted && after_free) {
          work.insert(p + kSplitBytes + pc.n, kSplit);
          inserted = ReadsBack(work, p + kSplitBytes, split, pc.code, pc.n);
          if (!inserted) work.erase(p + kSplitBytes + pc.n, kSplitBytes);
        }
        if (inserted) {
          ends[k - 1] += kSplitBytes;
          p += kSplitBytes;
          pasted = p;
          s = split;
        } else {
          work.erase(p, kSplitBytes);
        }
      }
    }
    if (inserted) {
      // A split keeps apart what stands on its two sides, so a name before
      // it that the next letter joined to a word may read now: the pieces
      // of the last few bytes are checked again, from one where the paste
      // stood at a piece's start.
      size_t j = k;
      while (j > 0 && p - (j - 1 == 0 ? 0 : ends[j - 2]) <= 2 * kCharsetUtf8PerChar) --j;
      while (j > 0 && stands[j].pasted != ends[j - 1]) --j;
      if (j < k) {
        s = stands[j].s;
        pasted = stands[j].pasted;
        k = j;
        continue;
      }
    }
    // The paste's steps over this piece (on into the next piece when it
    // reads across, which is then not checked), and over a split after it.
    const u32 wlen = static_cast<u32>(work.size());
    u32 end = p + pc.n;
    while (pasted < end) {
      const PasteRead r = ReadAt(work.data(), wlen, pasted, s);
      Advance(&s, r);
      pasted += r.used;
    }
    if (pasted == end && own_split_at(end)) {
      end += kSplitBytes;
      const PasteRead r = ReadAt(work.data(), wlen, pasted, s);
      Advance(&s, r);
      pasted = end;
    }
    ends[k] = end;
    ++k;
  }
  // As many whole pieces as fit.
  u32 out = 0;
  for (const u32 end : ends) {
    if (end > room) break;
    out = end;
  }
  std::memcpy(dst, work.data(), out);
  dst[out] = '\0';
  return out;
}
