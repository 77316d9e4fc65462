// Texts in the calculator's character set: length, copy and search by
// character, and tokens spelled out by their names (display and UTF-8).
#include "memory/str.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/token_names.h"
#include "memory/token_len.h"
#include "ui/font.h"

// Walks with TokLenAt, so a two-byte character counts once and a group lead byte just before the
// end takes the zero as its second byte.
u32 StrCharCount(const char *s) {
  if (s == nullptr) return 0;
  u32 count = 0;
  while (u32 n = TokLenAt(s)) {
    s += n;
    ++count;
  }
  return count;
}

char *StrCopy(char *dst, const char *src) {
  // TokTextLen stops at the first zero that is no token's second byte; for a null src it gives 0,
  // so only the terminator is written.
  const u32 n = TokTextLen(src);
  // memmove, so dst and src may overlap.
  if (n != 0) std::memmove(dst, src, n);
  dst[n] = 0;
  return dst;
}

char *StrCat(char *dst, const char *src) {
  // The copy starts on dst's terminator and overwrites it.
  StrCopy(dst + TokTextLen(dst), src);
  return dst;
}

const char *StrFindChar(const char *s, u32 code) {
  if (s == nullptr || code == 0) return nullptr;
  while (u32 n = TokLenAt(s)) {
    // Whole codes are compared while stepping by TokLenAt, so a second byte is never tested on its
    // own.
    if (TokCodeAt(s) == code) return s;
    s += n;
  }
  return nullptr;
}
char *StrFindChar(char *s, u32 code) {
  return const_cast<char *>(StrFindChar(static_cast<const char *>(s), code));
}

namespace {

// A UTF-8 name in calculator characters: at each place the longest glyph
// look that matches, else the ASCII byte itself, else '?'.
std::string ToCalcText(const char *utf8) {
  std::string out;
  const size_t len = std::strlen(utf8);
  size_t i = 0;
  while (i < len) {
    size_t best = 0;
    u16 code = 0;
    // Every glyph look is tried, and the longest one that matches here wins; the first found keeps
    // a tie.
    for (int g = 0; g < kFontGlyphCount; ++g) {
      const char *look = kFontGlyphs[g].look;
      const size_t n = std::strlen(look);
      if (n > best && n <= len - i && std::memcmp(utf8 + i, look, n) == 0 &&
          !(n == 1 && kFontGlyphs[g].code != static_cast<u8>(look[0]))) {
        best = n;
        code = kFontGlyphs[g].code;
      }
    }
    // No look matched: printable ASCII stays, anything else gives '?'. The UTF-8 continuation
    // bytes after a byte of 0x80 or above are skipped with it, so one sequence gives one '?'.
    if (best == 0) {
      const u8 b = static_cast<u8>(utf8[i]);
      code = b >= 0x20 && b < 0x7F ? b : '?';
      best = 1;
      while (b >= 0x80 && i + best < len && (static_cast<u8>(utf8[i + best]) & 0xC0) == 0x80) ++best;
    }
    // A code above 0xFF is written as two bytes, lead byte first.
    if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
    i += best;
  }
  return out;
}

const TokenName *FindName(u32 code) {
  const TokenName *end = kTokenNames + kTokenNameCount;
  // lower_bound needs kTokenNames sorted by ascending code.
  const TokenName *t =
      std::lower_bound(kTokenNames, end, code, [](const TokenName &a, u32 c) { return a.code < c; });
  return t != end && t->code == code ? t : nullptr;
}

// The names in calculator characters, in table order.
const std::vector<std::string> &CalcNames() {
  // Built once, on the first call; entry k is the name of kTokenNames[k], which StrTokenName
  // indexes by table position.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    v.reserve(static_cast<size_t>(kTokenNameCount));
    for (int k = 0; k < kTokenNameCount; ++k) v.push_back(ToCalcText(kTokenNames[k].utf8));
    return v;
  }();
  return names;
}

}  // namespace

const char *StrTokenNameUtf8(u32 code) {
  const TokenName *t = FindName(code);
  return t ? t->utf8 : nullptr;
}

char *StrTokenNames(const char *src, char *dst) {
  dst[0] = 0;
  // Each token's name is appended with strcat, so dst must be terminated first and must have room
  // for every name.
  for (const char *p = src; *p; p += TokLenAt(p)) {
    char part[kStrTokenNameMax];
    std::strcat(dst, StrTokenName(TokCodeAt(p), part));
  }
  return dst;
}

char *StrTokenName(u32 code, char *dst) {
  dst[0] = 0;
  if (code == 0) return dst;
  if (const TokenName *t = FindName(code)) {
    const std::string &name = CalcNames()[static_cast<size_t>(t - kTokenNames)];
    // A longer name is cut at kStrTokenNameMax - 1 bytes.
    const size_t n = std::min<size_t>(name.size(), kStrTokenNameMax - 1);
    std::memcpy(dst, name.data(), n);
    dst[n] = 0;
    return dst;
  }
  if (code > 0xFF) {
    dst[0] = static_cast<char>(code >> 8);
    dst[1] = static_cast<char>(code & 0xFF);
    dst[2] = 0;
  } else {
    dst[0] = static_cast<char>(code);
    dst[1] = 0;
  }
  return dst;
}

char *StrExpandTokens(const char *src, char *dst, i32 width) {
  u32 out = 0;
  i32 chars = 0;
  const char *p = src;
  // width counts characters, not bytes; the walk also ends at the text's zero.
  while (p != nullptr && chars < width) {
    const u32 code = TokCodeAt(p);
    if (code == 0) break;
    char name[kStrTokenNameMax];
    StrTokenName(code, name);
    // Whole characters are copied until width is reached, so a name is cut between characters:
    // with width 3, "sin(" gives "sin".
    for (const char *q = name; *q != 0 && chars < width; q += TokLenAt(q)) {
      const u32 n = TokLenAt(q);
      if (n == 0) break;
      std::memcpy(dst + out, q, n);
      out += n;
      ++chars;
    }
    p += TokLenAt(p);
  }
  // Pads a short text with spaces up to width characters.
  while (chars < width) {
    dst[out++] = ' ';
    ++chars;
  }
  dst[out] = 0;
  return dst;
}
