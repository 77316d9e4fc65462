// Token names as the run-and-matrix screens show them, from the token
// table's names and the font's glyphs.
#include "apps/calc/runmat_tokens.h"

#include <cstring>

#include "memory/str.h"
#include "ui/font.h"

u32 RunMatTokenName(u16 token, char *out) {
  StrTokenName(token, out);
  return static_cast<u32>(std::strlen(out));
}

bool RunMatIsToken(u16 token) {
  if (token == 13 || token == 12) return true;
  return StrTokenNameUtf8(token) != nullptr || FontFindGlyph(token) != nullptr;
}
