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
#include "ui/charset_internal.h"
#include "ui/font.h"
#include "ui/keycodes.h"

namespace charset {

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

}  // namespace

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

// A calculator character from its reading, or the reading of a code.
const char *ReadingOf(u16 code) {
  if (code == kTokNewline) return "\n";
  if (const char *name = StrTokenNameUtf8(code)) return name;
  for (const Reading &r : kTokenReadings)
    if (r.code == code) return r.utf8;
  if (const FontGlyph *g = FontFindGlyph(code)) return g->look;
  return "?";
}

}  // namespace charset

using namespace charset;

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
