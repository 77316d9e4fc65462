// Text between UTF-8 and the calculator's character set: the readings of
// tokens and glyphs matched longest first, and the token names that pasted
// text turns back into tokens.
#include "ui/charset.h"

#include <algorithm>
#include <cstring>
#include <string>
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
  for (const Look &l : Looks()) {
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

// Tokens whose names a PC user means outside a string or a comment although
// the name is one character or shared with another token: "!" is nothing
// but the factorial in a calculation, and "Not" the logical Not (the Base-N
// Not shares its name). Inside a string or a comment they stay characters.
constexpr u16 kMeantNames[] = {kTokFactorial, kTokNot};

bool IsMeantName(u16 code) {
  return std::find(std::begin(kMeantNames), std::end(kMeantNames), code) != std::end(kMeantNames);
}

// A token name that pasted text turns into its token: the name without its
// surrounding spaces (core), whether the name has a space before and after
// it, and whether it reads as the token inside a string or a comment too.
struct PasteName {
  std::string core;
  u16 code;
  bool space_before;
  bool space_after;
  bool in_text;
};

u32 CodePoints(const std::string &s) {
  u32 n = 0;
  for (char c : s) n += IsContinuation(static_cast<u8>(c)) ? 0 : 1;
  return n;
}

// The names pasted text is read by: every name of at least two characters
// that no other token shares (a one-character name reads as the character
// itself; a shared name cannot say which token it means).
const std::vector<PasteName> &PasteNames() {
  static const std::vector<PasteName> names = [] {
    std::vector<PasteName> v;
    for (int k = 0; k < kTokenNameCount; ++k) {
      const std::string name = kTokenNames[k].utf8;
      if (!CharsetTokenNameIsPasteable(kTokenNames[k].code)) continue;
      const size_t first = name.find_first_not_of(' ');
      const size_t last = name.find_last_not_of(' ');
      v.push_back({name.substr(first, last - first + 1), kTokenNames[k].code, first > 0, last + 1 < name.size(),
                   !IsMeantName(kTokenNames[k].code)});
    }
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

// The longest token name at text[i] (len bytes in all), respecting word
// edges, inside a string or a comment (in_text) only the names read there;
// false when none matches. *space_before tells whether the name has a blank
// of its own in front.
bool MatchTokenName(const char *text, u32 i, u32 len, bool in_text, u16 *code, u32 *used, bool *space_before) {
  u32 best = 0;
  for (const PasteName &n : PasteNames()) {
    const u32 m = static_cast<u32>(n.core.size());
    // The first byte first: most names differ there, and this runs for
    // every name at every character.
    if (n.core.front() != text[i] || m <= best || m > len - i || std::memcmp(text + i, n.core.data(), m) != 0 ||
        (in_text && !n.in_text))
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

}  // namespace

bool CharsetTokenNameIsPasteable(u16 code) {
  const char *name = StrTokenNameUtf8(code);
  if (name == nullptr) return false;
  if (IsMeantName(code)) return true;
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

u32 CharsetFromUtf8(const char *utf8, u32 len, char *dst, u32 cap) {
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
  // The last character written that is no blank (0 at a line's start);
  // whether a string's quotes or a comment are open (their text stays as
  // written); blanks outside them not yet written, kept until the next
  // character tells whether they stay.
  u16 prev = 0;
  bool in_string = false;
  bool in_comment = false;
  u32 blanks = 0;
  while (i < len) {
    const u8 b = static_cast<u8>(utf8[i]);
    const u8 next = i + 1 < len ? static_cast<u8>(utf8[i + 1]) : 0;
    const bool in_text = in_string || in_comment;
    if (!in_text && (b == ' ' || b == '\t')) {
      ++blanks;
      ++i;
      continue;
    }
    u16 code = '?';
    u32 used = 1;
    bool space_before = false;
    if (!in_text && IsExponentAt(utf8, i, len)) {
      code = kTokExpMark;
    } else if (IsMinusSignAt(utf8, i, len)) {
      code = MinusSignToken(prev, in_text);
      used = kMinusSignBytes;
    } else if (MatchTokenName(utf8, i, len, in_text, &code, &used, &space_before)) {
      // A name with a blank of its own in front takes the pasted blank there
      // (outside a string or a comment that blank is among those not yet
      // written, which such a name does not keep).
      if (space_before && in_text && out > 0 && dst[out - 1] == ' ' && utf8[i - 1] == ' ') --out;
    } else if (b == '\r') {
      code = kTokNewline;
      if (next == '\n') used = 2;
    } else if (b == '\n') {
      code = kTokNewline;
    } else if (b == '\t') {
      code = kChrSpace;
    } else if ((b >= 0x80 || next >= 0x80) && MatchLook(utf8 + i, len - i, &code, &used)) {
      // a character the calculator has
    } else if (b >= 0x20 && b < 0x7F) {
      code = OperatorToken(b);
    } else {
      code = '?';
      used = SequenceLength(reinterpret_cast<const u8 *>(utf8) + i, len - i);
    }
    if (blanks != 0 && !BlanksStay(prev, code)) blanks = 0;
    const u32 width = code > 0xFF ? 2 : 1;
    if (out + blanks + width > room) break;
    for (; blanks != 0; --blanks) dst[out++] = kChrSpace;
    if (width == 2) dst[out++] = static_cast<char>(code >> 8);
    dst[out++] = static_cast<char>(code & 0xFF);
    i += used;
    if (code == kTokNewline) {
      prev = 0;
      in_string = false;
      in_comment = false;
    } else if (code != kChrSpace) {
      prev = code;
      if (code == kChrQuote && !in_comment) in_string = !in_string;
      if (in_comment && EndsComment(code)) in_comment = false;
      if (code == '\'' && !in_string) in_comment = true;
    }
  }
  dst[out] = '\0';
  return out;
}

u32 CharsetToUtf8(const char *text, u32 len, char *dst, u32 cap) {
  if (dst == nullptr || cap == 0) return 0;
  const u32 room = cap - 1;
  u32 out = 0;
  u32 i = 0;
  while (text != nullptr && i < len && text[i] != '\0') {
    const u8 b = static_cast<u8>(text[i]);
    u16 code = b;
    u32 used = 1;
    if (TokIsLeadByte(b)) {
      // A token group's lead byte takes a zero second byte (Xmin, If); a
      // character lead byte before the end, or any lead byte at the end of
      // the given bytes, ends the text.
      if (i + 1 >= len || TokLenAt(reinterpret_cast<const u8 *>(text) + i) < 2) break;
      code = static_cast<u16>(b << 8 | static_cast<u8>(text[i + 1]));
      used = 2;
    }
    const char *reading = ReadingOf(code);
    const u32 n = static_cast<u32>(std::strlen(reading));
    if (out + n > room) break;
    std::memcpy(dst + out, reading, n);
    out += n;
    i += used;
  }
  dst[out] = '\0';
  return out;
}
