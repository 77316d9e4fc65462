// The two fonts' look-ups: a character read from text, its glyph found in
// the sorted tables the build makes, and the glyphs drawn for a code that
// has none.
#include "ui/font.h"

#include <algorithm>

#include "memory/token_len.h"

extern const u8 kFontFallbackRows[8] = {0xF8, 0x88, 0x88, 0x88, 0x88, 0x88, 0xF8, 0x00};
extern const u8 kFontMiniFallbackRows[6] = {0xE0, 0xA0, 0xA0, 0xA0, 0xE0, 0x00};

u16 FontReadChar(const char *text, int *length) {
  const u8 *p = reinterpret_cast<const u8 *>(text);
  const u32 n = TokCharLenAt(p);
  // A lead byte standing alone before the end draws nothing: the text ends.
  if (n == 0 || (n == 1 && TokIsLeadByte(p[0]))) {
    *length = 0;
    return 0;
  }
  *length = static_cast<int>(n);
  return static_cast<u16>(n == 2 ? p[0] << 8 | p[1] : p[0]);
}

const FontGlyph *FontFindGlyph(u16 code) {
  const FontGlyph *end = kFontGlyphs + kFontGlyphCount;
  const FontGlyph *g =
      std::lower_bound(kFontGlyphs, end, code, [](const FontGlyph &a, u16 c) { return a.code < c; });
  return g != end && g->code == code ? g : nullptr;
}

const u8 *LcdGetGlyph(u16 code) {
  const FontGlyph *g = FontFindGlyph(code);
  return g ? g->rows : nullptr;
}

const u8 *LcdGetMiniGlyph(u16 code, int *width) {
  const FontMiniGlyph *end = kFontMiniGlyphs + kFontMiniGlyphCount;
  const FontMiniGlyph *g =
      std::lower_bound(kFontMiniGlyphs, end, code, [](const FontMiniGlyph &a, u16 c) { return a.code < c; });
  if (g == end || g->code != code) return nullptr;
  if (width) *width = g->width;
  return g->rows;
}
