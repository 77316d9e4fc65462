// The paste: UTF-8 text from the PC read into calculator codes, names and
// the PC's forms of tokens turned back into the tokens by where they stand.
#include <cstring>
#include <string>
#include <vector>

#include "memory/str.h"
#include "ui/charset.h"
#include "ui/charset_internal.h"
#include "ui/font.h"
#include "ui/keycodes.h"

namespace charset {

namespace {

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

// Whether two characters that meet at a name's edge belong to one word or
// number, so that the name there is only part of it ("sin" in "using", "x1"
// in "x10").
bool Joined(u8 a, u8 b) { return (IsLower(a) && IsLower(b)) || (IsDigit(a) && IsDigit(b)); }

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

bool InText(const PasteState &s) { return s.prose || s.in_string || s.in_comment; }

}  // namespace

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

}  // namespace charset

using namespace charset;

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
