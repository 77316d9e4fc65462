// The textbook token model: token classes, template shapes and lengths, the
// well-formedness check and the linear form.
#include "ui/mprint.h"

#include <cstring>
#include <vector>

#include "memory/token_len.h"

namespace {

// MprintCheckTemplates stores the offset of the first failing token here, and MprintToLinear in
// stop mode stores a cursor place; MprintResultPosition reads it.
MprintState g_state{};


// Raw class of a one-byte token.
u8 OneByteClass(u8 c) {
  switch (c) {
    case 0x00: return kMprEnd;
    case 0x1A: return kMprBoxOpen;
    case 0x1B: return kMprBoxClose;
    case 0x1C: return kMprSeparator;
    case 0x1D: return kMprGroupOpen;
    case 0x1E: return kMprGroupClose;
    case '(': return kMprParenOpen;
    case ')': return kMprParenClose;
    case '{': return kMprBraceOpen;
    case '}': return kMprBraceClose;
    case '[': return kMprBracketOpen;
    case ']': return kMprBracketClose;
    case 0x84: return kMprListOpen;
    case 0x94: return kMprListClose;
    case 0xA4: return kMprRowOpen;
    case 0xB4: return kMprRowClose;
    case kTokSqrt: case kTokIntegral: case kTokAbs: case kTokEPow: case kTokPow: case kTok10Pow: case kTokXRoot:
    case kTokFracBar: case kTokSquared: case kTokCbrt: case kTokInv:
      return kMprHead;
    case kTokPol: case kTokRec: case kTokGraphXYEqual: case kTokProbP: case kTokProbQ: case kTokProbR: case kTokProbT:
      return kMprFunction;
    default: return kMprOrdinary;
  }
}

// Raw class of a 0x7F token by its second byte.
u8 SecondByteClass(u8 c) {
  switch (TokCode(kTokLead7F, c)) {
    case kTokDDx: case kTokD2Dx2: case kTokSigma: case 0x7F5C: case 0x7F5D: case 0x7F5F: case kTokLogab:
      return kMprHead;
    case kTokMax: case kTokSolve: case kTokFMin: case kTokFMax: case kTokSeq: case kTokMin: case kTokMean:
    case kTokMedian: case kTokFill: case kTokAugment: case kTokListToMat: case kTokMatToList: case kTokRndFix:
    case kTokCellSum: case kTokCellProd: case kTokCellMin: case kTokCellMax: case kTokCellMean: case kTokCellMedian:
    case kTokCellIf:
      return kMprFunction;
    default: return kMprOrdinary;
  }
}

// There is one row per template number: the head's token code, the width MprintHeadWidth reports,
// and the kind that fixes which markers follow the head and how its parts split.
struct TemplateRow {
  u16 head;
  u8 width;
  u8 kind;
};
constexpr TemplateRow kTemplates[15] = {
    {kTokSqrt, 1, 1},  {kTokIntegral, 2, 4}, {kTokAbs, 2, 1},   {kTokEPow, 2, 1},  {kTokPow, 1, 6},
    {kTok10Pow, 2, 1}, {kTokXRoot, 1, 3},    {kTokFracBar, 1, 3}, {kTokDDx, 4, 2}, {kTokD2Dx2, 5, 2},
    {kTokSigma, 2, 4}, {0x7F5C, 1, 7},       {0x7F5D, 1, 8},    {0x7F5F, 1, 5},    {kTokLogab, 4, 2},
};

// The marker that must follow a head of each kind.
u8 KindMarker(u8 kind) {
  // A head counts as a template only when the byte right after it is this marker; MprintTokenClass
  // makes that test.
  switch (kind) {
    case 1: case 3: return kMprGroup;
    case 2: case 4: case 6: return kMprOpen;
    case 5: return kMprMark5;
    case 7: return kMprList;
    case 8: return kMprRow;
    default: return 0xFF;
  }
}

// The opener class of a closer class.
u8 OpenerOf(u8 closer) {
  switch (closer) {
    case kMprParenClose: return kMprParenOpen;
    case kMprBraceClose: return kMprBraceOpen;
    case kMprBracketClose: return kMprBracketOpen;
    case kMprListClose: return kMprListOpen;
    case kMprRowClose: return kMprRowOpen;
    default: return 0xFF;
  }
}

// A function token closes with a plain parenthesis. 0xFF marks a class that opens no group, which
// makes GroupWalk return 0.
u8 CloserOf(u8 opener) {
  switch (opener) {
    case kMprParenOpen: case kMprFunction: return kMprParenClose;
    case kMprBraceOpen: return kMprBraceClose;
    case kMprBracketOpen: return kMprBracketClose;
    case kMprListOpen: return kMprListClose;
    case kMprRowOpen: return kMprRowClose;
    default: return 0xFF;
  }
}

// Function tokens nest together with plain parentheses, so a closer counted for one can match the
// other.
bool SameOpener(u8 a, u8 b) {
  auto norm = [](u8 c) { return c == kMprFunction ? static_cast<u8>(kMprParenOpen) : c; };
  return norm(a) == norm(b);
}

// Group walk: the length and whether the group's own closer ended it.
u32 GroupWalk(const u8 *start, u8 stop_at_comma, bool *closed) {
  *closed = false;
  // Steps from the opener over nested openers of the same sort and over whole templates, up to and
  // including the matching closer. For "(a(b))c", the inner '(' sets nest to 1, the ')' at 4
  // lowers it, and the ')' at 5 sets *closed and returns 6. Without a closer the walk stops at the
  // text end, at a box, list or row closer, at a separator for openers below kMprListOpen, or at a
  // bare comma when stop_at_comma is 1.
  const u8 opener = MprintTokenClass(start);
  // Comma stops apply only to a plain parenthesis; every other opener then gives 0.
  if (stop_at_comma == 1 && opener != kMprParenOpen) return 0;
  const u8 closer = CloserOf(opener);
  if (closer == 0xFF) return 0;
  const u8 *p = start + TokLenAt(start);
  u32 nest = 0;
  for (;;) {
    const u8 cls = MprintTokenClass(p);
    if (cls == kMprEnd) break;
    if (cls == closer) {
      p += TokLenAt(p);
      if (nest == 0) {
        *closed = true;
        break;
      }
      --nest;
      continue;
    }
    if (SameOpener(cls, opener)) {
      ++nest;
      p += TokLenAt(p);
      continue;
    }
    if (cls == kMprHead) {
      const u32 n = MprintTemplateLength(p);
      // A head whose template length comes out as 0 is stepped over as one token.
      p += n != 0 ? n : TokLenAt(p);
      continue;
    }
    if (cls == kMprBoxClose || cls == kMprListClose || cls == kMprRowClose) break;
    if (cls == kMprSeparator && opener < kMprListOpen) break;
    if (stop_at_comma == 1 && *p == ',') break;
    p += TokLenAt(p);
  }
  return static_cast<u32>(p - start);
}

// Steps over the parts of one box that holds separator-delimited parts (a
// box of kinds 2 and 4, a list, a matrix row), appending them; p stands on
// the first content byte; returns the pointer to the ending marker.
const u8 *WalkParts(const u8 *head, const u8 *p, u8 row, MprintPart *parts, u32 max, u32 *count, bool seps) {
  // Part offsets are stored relative to head, and the column restarts at 0 on each call.
  u8 column = 0;
  for (;;) {
    const u8 *end = p + MprintBoxLength(p);
    // Parts past max are not stored but are still counted, so callers see the full count.
    if (*count < max) parts[*count] = {static_cast<u16>(p - head), static_cast<u16>(end - head), row, column};
    ++*count;
    if (seps && *end == kMprSep) {
      p = end + 1;
      ++column;
      continue;
    }
    return end;
  }
}

}  // namespace

MprintState *MprintGetState() { return &g_state; }

u16 MprintResultPosition() { return g_state.result; }

// Two-byte 0x7F codes at or above kTokGraphY are ordinary whatever their second byte. Among the
// other two-byte codes, only the five listed are functions.
u8 MprintRawClass(const u8 *token) {
  const u32 len = TokLenAt(token);
  const u16 code = static_cast<u16>(TokCodeAt(token));
  if (len == 0) return kMprEnd;
  if (len == 1) return OneByteClass(static_cast<u8>(code));
  const u8 lead = static_cast<u8>(code >> 8), second = static_cast<u8>(code);
  if (lead == kTokLead7F) return code >= kTokGraphY ? static_cast<u8>(kMprOrdinary) : SecondByteClass(second);
  if (code == kTokSend || code == kTokReceive || code == kTokPxlTest || code == kTokSortA || code == kTokSortD)
    return kMprFunction;
  return kMprOrdinary;
}

// Gives the kTemplates index of the head. It gives kMprNoTemplate for the end, for two-byte tokens
// whose lead is not 0x7F, and for codes not in the table.
u8 MprintTemplateNumber(const u8 *token) {
  const u32 len = TokLenAt(token);
  const u16 code = static_cast<u16>(TokCodeAt(token));
  if (len == 0) return kMprNoTemplate;
  if (len == 2 && TokLeadOf(code) != kTokLead7F) return kMprNoTemplate;
  for (u8 i = 0; i < 15; ++i)
    if (kTemplates[i].head == code) return i;
  return kMprNoTemplate;
}

// Gives the part count a template needs; TemplateShapeOk demands exactly this count except for
// numbers 7, 11 and 12. Numbers 15 and up give 0.
u32 MprintTemplatePartsMin(u8 number) {
  switch (number) {
    case 1: return 3;
    case 6: case 7: case 8: case 9: case 13: case 14: return 2;
    case 10: return 4;
    default: return number < 15 ? 1 : 0;
  }
}

u8 MprintHeadWidth(u8 number) { return number < 15 ? kTemplates[number].width : 0; }

u8 MprintRawTemplateKind(const u8 *token) {
  if (MprintRawClass(token) != kMprHead) return 0;
  const u8 n = MprintTemplateNumber(token);
  return n < 15 ? kTemplates[n].kind : 0;
}

// A head with no kind marker after it is not a template: a kind 2 or 4 head then counts as a
// function, and any other head as ordinary.
u8 MprintTokenClass(const u8 *token) {
  const u8 raw = MprintRawClass(token);
  if (raw != kMprHead) return raw;
  const u8 n = MprintTemplateNumber(token);
  if (n >= 15) return kMprOrdinary;
  const u8 kind = kTemplates[n].kind;
  if (token[TokLenAt(token)] == KindMarker(kind)) return kMprHead;
  return (kind == 2 || kind == 4) ? static_cast<u8>(kMprFunction) : static_cast<u8>(kMprOrdinary);
}

// A box closer followed directly by a box opener is reported as the boundary between two boxes of
// one template. MprintToLinear writes the template's operator there.
u8 MprintClassify(const u8 *token) {
  const u8 cls = MprintTokenClass(token);
  if (cls == kMprBoxClose && token[1] == kMprOpen) return kMprBoxBoundary;
  return cls;
}

u8 MprintTemplateKind(const u8 *token) {
  if (MprintTokenClass(token) != kMprHead) return 0;
  return kTemplates[MprintTemplateNumber(token)].kind;
}

bool MprintIsOpen(u8 c) { return c == kMprBoxOpen || c == kMprListOpen || c == kMprRowOpen; }
bool MprintIsClose(u8 c) { return c == kMprBoxClose || c == kMprListClose || c == kMprRowClose; }
bool MprintIsOpenOrSep(u8 c) { return MprintIsOpen(c) || c == kMprSeparator; }
bool MprintIsCloseOrSep(u8 c) { return MprintIsClose(c) || c == kMprSeparator; }
bool MprintIsParenOpen(u8 c) { return c == kMprParenOpen || c == kMprBraceOpen || c == kMprBracketOpen; }
bool MprintIsParenOpenOrFunc(u8 c) { return MprintIsParenOpen(c) || c == kMprFunction; }
bool MprintIsParenClose(u8 c) { return c == kMprParenClose || c == kMprBraceClose || c == kMprBracketClose; }

// Scans raw bytes to the end of the current part. A two-byte token is stepped over whole, so its
// second byte is never read as a marker. Nested openers raise depth, and the walk stops at the
// text end or at a closer or separator at depth 0.
u32 MprintBoxLength(const u8 *start) {
  const u8 *p = start;
  u32 depth = 0;
  for (;;) {
    const u8 c = *p;
    if (c == 0) break;
    if (TokLenAt(p) == 2) {
      p += 2;
      continue;
    }
    if (c == kMprOpen || c == kMprList || c == kMprRow) {
      ++depth;
    } else if (c == kMprClose || c == kMprListEnd || c == kMprRowEnd) {
      if (depth == 0) break;
      --depth;
    } else if (c == kMprSep && depth == 0) {
      break;
    }
    ++p;
  }
  return static_cast<u32>(p - start);
}

// Returns the number of parts found, which can exceed max. It returns 0 when the head is no
// template or a required leading marker is missing, and walking stops at the first box not ended
// by its expected closer.
u32 MprintTemplateParts(const u8 *head, MprintPart *parts, u32 max) {
  if (MprintTokenClass(head) != kMprHead) return 0;
  const u8 kind = MprintTemplateKind(head);
  const u8 *p = head + TokLenAt(head);
  u32 count = 0;
  switch (kind) {
    case 1: case 3: case 5:
      if (kind == 5) ++p;  // 0x1F
      if (*p != kMprGroup) return 0;
      ++p;
      while (*p == kMprOpen) {
        const u8 *end = WalkParts(head, p + 1, 0, parts, max, &count, false);
        if (*end != kMprClose) break;
        p = end + 1;
      }
      break;
    case 2: case 4: case 6:
      while (*p == kMprOpen) {
        // Kinds 2 and 4 split each box at separators into columns; each kind 6 box is a single
        // part.
        const u8 *end = WalkParts(head, p + 1, 0, parts, max, &count, kind != 6);
        if (*end != kMprClose) break;
        p = end + 1;
      }
      break;
    case 7:
      if (*p == kMprList) WalkParts(head, p + 1, 0, parts, max, &count, true);
      break;
    case 8:
      if (*p != kMprRow) return 0;
      ++p;
      // Each row opens with a row marker, and the parts it adds are numbered from row 0.
      for (u8 row = 0; *p == kMprRow; ++row) {
        const u8 *end = WalkParts(head, p + 1, row, parts, max, &count, true);
        if (*end != kMprRowEnd) break;
        p = end + 1;
      }
      break;
    default: return 0;
  }
  return count;
}

// Runs the same walk as MprintTemplateParts without storing parts. When a box ends on anything but
// its expected closer, the length stops before that byte, so a cut-off text gives a shorter
// template.
u32 MprintTemplateLength(const u8 *head) {
  if (MprintTokenClass(head) != kMprHead) return 0;
  const u8 kind = MprintTemplateKind(head);
  const u8 *p = head + TokLenAt(head);
  auto skip_box = [&](bool seps) {
    // p stands on the box's first content byte; returns the ending marker.
    for (;;) {
      p += MprintBoxLength(p);
      if (seps && *p == kMprSep) {
        ++p;
        continue;
      }
      return *p;
    }
  };
  switch (kind) {
    case 1: case 3: case 5:
      if (kind == 5) ++p;
      ++p;  // 0x1D
      while (*p == kMprOpen) {
        ++p;
        if (skip_box(false) != kMprClose) return static_cast<u32>(p - head);
        ++p;
      }
      if (*p == kMprGroupEnd) ++p;
      break;
    case 2: case 4: case 6:
      while (*p == kMprOpen) {
        ++p;
        if (skip_box(kind != 6) != kMprClose) return static_cast<u32>(p - head);
        ++p;
      }
      break;
    case 7:
      ++p;  // 0x84
      if (skip_box(true) == kMprListEnd) ++p;
      break;
    case 8:
      ++p;  // the outer 0xA4
      while (*p == kMprRow) {
        ++p;
        if (skip_box(true) != kMprRowEnd) return static_cast<u32>(p - head);
        ++p;
      }
      if (*p == kMprRowEnd) ++p;
      break;
    default: return 0;
  }
  return static_cast<u32>(p - head);
}

u32 MprintGroupLength(const u8 *start, u8 stop_at_comma) {
  bool closed = false;
  return GroupWalk(start, stop_at_comma, &closed);
}

u32 MprintGroupWalk(const u8 *start, u8 *closed) {
  bool c = false;
  const u32 n = GroupWalk(start, 0, &c);
  *closed = c ? 1 : 0;
  return n;
}

// n counts from 1, so element 3 lies after two boxes, each of which must end on a separator.
// Returns the offset from head, or 0 when n is out of range or the list is shorter.
u32 MprintListElementOffset(const u8 *head, u32 n) {
  if (MprintTemplateKind(head) != 7 || n == 0 || n > kMprListMax) return 0;
  const u8 *p = head + TokLenAt(head);
  if (*p != kMprList) return 0;
  ++p;
  for (u32 i = 1; i < n; ++i) {
    p += MprintBoxLength(p);
    if (*p != kMprSep) return 0;
    ++p;
  }
  return static_cast<u32>(p - head);
}

// Row and column count from 1. Each earlier row is skipped whole and must end on a row end; then
// col - 1 cells of the target row are skipped. 0 means out of range or missing.
u32 MprintMatrixCellOffset(const u8 *head, u32 row, u32 col) {
  if (MprintTemplateKind(head) != 8 || row == 0 || col == 0 || row > kMprMatrixMax || col > kMprMatrixMax)
    return 0;
  const u8 *p = head + TokLenAt(head);
  if (*p != kMprRow) return 0;
  ++p;
  for (u32 r = 1; r < row; ++r) {
    if (*p != kMprRow) return 0;
    ++p;
    for (;;) {
      p += MprintBoxLength(p);
      if (*p == kMprSep) {
        ++p;
        continue;
      }
      break;
    }
    if (*p != kMprRowEnd) return 0;
    ++p;
  }
  if (*p != kMprRow) return 0;
  ++p;
  for (u32 c = 1; c < col; ++c) {
    p += MprintBoxLength(p);
    if (*p != kMprSep) return 0;
    ++p;
  }
  return static_cast<u32>(p - head);
}

// ---- well-formedness -----------------------------------------------------------------

namespace {

// The offsets of the tokens that begin before `at`.
std::vector<u32> TokenStarts(const u8 *text, u32 at) {
  std::vector<u32> starts;
  starts.reserve(kMprTextMax + 1);
  for (u32 off = 0; off < at;) {
    starts.push_back(off);
    const u32 len = TokLenAt(text + off);
    if (len == 0) break;
    off += len;
  }
  return starts;
}

}  // namespace

// Walking back, closers of the same type are counted in same and cancelled by openers, and depth
// rises past box closers so nested template boxes are crossed. Reaching the enclosing box opener
// gives 0, as does a separator in the same box for closers below kMprListClose. For "(a)" with at
// = 2, the '(' is met with same 0 and depth 1, so 1 is returned.
u8 MprintMatchCloser(const u8 *text, u32 at) {
  const u8 closer = MprintTokenClass(text + at);
  const u8 opener = OpenerOf(closer);
  if (opener == 0xFF) return 0;
  // Walk the token starts before `at`, last first.
  const std::vector<u32> starts = TokenStarts(text, at);
  u32 n = static_cast<u32>(starts.size());
  u32 same = 0, depth = 1;
  while (n > 0) {
    const u8 *t = text + starts[--n];
    const u8 cls = MprintTokenClass(t);
    if (cls == closer) {
      ++same;
    } else if (SameOpener(cls, opener) || (opener == kMprParenOpen && cls == kMprFunction)) {
      if (same == 0 && depth == 1) return 1;
      if (same > 0) --same;
    } else if (MprintIsOpen(cls)) {
      if (depth == 1) return 0;
      --depth;
    } else if (MprintIsClose(cls)) {
      ++depth;
    } else if (cls == kMprSeparator && depth == 1 && closer < kMprListClose) {
      return 0;
    }
  }
  return 0;
}

namespace {

// 1 when the comma at `at` stands inside a parenthesised group of its own
// box, or outside every template.
bool CommaAllowed(const u8 *text, u32 at) {
  // Walking back, the box and group markers of nested templates are counted and skipped. A
  // separator or the opener of the comma's own box gives false; the first unmatched parenthesis or
  // function opener, or the text start, gives true.
  const std::vector<u32> starts = TokenStarts(text, at);
  u32 n = static_cast<u32>(starts.size());
  i32 parens = 0;
  u32 depth = 0;  // templates stepped over on the way back
  while (n > 0) {
    const u8 cls = MprintTokenClass(text + starts[--n]);
    if (MprintIsClose(cls) || cls == kMprGroupClose) {
      ++depth;
    } else if (MprintIsOpen(cls) || cls == kMprGroupOpen) {
      if (depth == 0) return false;
      --depth;
    } else if (depth > 0) {
      continue;
    } else if (cls == kMprSeparator) {
      return false;
    } else if (MprintIsParenClose(cls)) {
      ++parens;
    } else if (MprintIsParenOpenOrFunc(cls)) {
      if (parens == 0) return true;
      --parens;
    }
  }
  return true;
}

}  // namespace

namespace {

// 1 when the template at head has the shape and the number of parts its
// number asks for.
bool TemplateShapeOk(const u8 *head, u32 len, const MprintPart *parts, u32 count) {
  // The last byte must be the kind's end (a matrix needs two row ends), and the last part must
  // stop on the kind's box closer, one byte before that end. For a 2 by 3 matrix, 6 parts with 3
  // in row 0 give cols 3, so part 4 must sit at row 1, column 1.
  const u8 kind = MprintTemplateKind(head);
  const u8 number = MprintTemplateNumber(head);
  const u8 last = head[len - 1];
  bool ok = (kind == 1 || kind == 3 || kind == 5)   ? last == kMprGroupEnd
            : (kind == 2 || kind == 4 || kind == 6) ? last == kMprClose
            : kind == 7                             ? last == kMprListEnd
                                                    : len >= 2 && last == kMprRowEnd && head[len - 2] == kMprRowEnd;
  if (!ok || count == 0 || count > kMprPartsMax) return false;
  // The last part ends at the template's own closing marker: a text that
  // stops inside the last box has none, though its last byte may be the
  // same marker closing a complete template inside that box.
  const u32 end = parts[count - 1].end;
  const u32 tail = (kind == 1 || kind == 3 || kind == 5 || kind == 8) ? 2 : 1;
  const u8 closer = kind == 7 ? kMprListEnd : kind == 8 ? kMprRowEnd : kMprClose;
  if (end + tail != len || head[end] != closer) return false;
  switch (number) {
    case 7: return count == 2 || count == 3;
    case 11: return count >= 1 && count <= kMprListMax;
    case 12: {
      const u32 rows = parts[count - 1].row + 1u;
      if (rows > kMprMatrixMax) return false;
      u32 cols = 0;
      for (u32 i = 0; i < count; ++i)
        if (parts[i].row == 0) ++cols;
      if (cols == 0 || cols > kMprMatrixMax || rows * cols != count) return false;
      for (u32 i = 0; i < count; ++i)
        if (parts[i].row != i / cols || parts[i].column != i % cols) return false;
      return true;
    }
    default: return count == MprintTemplatePartsMin(number);
  }
}

// Classes that only a template's shape may hold; pass 2 rejects any such token that pass 1 did not
// mark as owned.
bool IsMarkerClass(u8 cls) {
  return cls == kMprBoxOpen || cls == kMprBoxClose || cls == kMprGroupOpen || cls == kMprGroupClose ||
         cls == kMprListOpen || cls == kMprListClose || cls == kMprRowOpen || cls == kMprRowClose ||
         cls == kMprSeparator;
}

}  // namespace

// Returns 1 when all is in order; otherwise returns 0 with the failing offset in g_state.result.
// Pass 2 fails at a bad template head, at an opener cut off before a box closer, separator, list
// or row end, at an unmatched closer, at a refused comma, or at an unowned marker.
u8 MprintCheckTemplates(const u8 *text) {
  const u32 total = TokTextLen(text);
  // Pass 1: every marker a template's shape covers is owned by it; a
  // template of a bad shape fails at its head.
  u8 owned_small[kMprTextMax + 1];
  u8 *owned = owned_small;
  u8 *heap = nullptr;
  // Longer texts use a heap buffer; total + 1 entries keep the end offset addressable.
  if (total > kMprTextMax) owned = heap = new u8[total + 1];
  std::memset(owned, 0, total + 1);
  // total + 1 lies past every token start, so by default no offset matches. Pass 1 stops at a bad
  // head, and pass 2 stops there before reaching any later marker that needed marking.
  u32 bad = total + 1;
  for (u32 off = 0; off < total;) {
    const u8 *p = text + off;
    if (MprintTokenClass(p) == kMprHead) {
      MprintPart parts[kMprPartsMax];
      const u32 len = MprintTemplateLength(p);
      const u32 count = MprintTemplateParts(p, parts, kMprPartsMax);
      if (!TemplateShapeOk(p, len, parts, count)) {
        bad = off;
        break;
      }
      u32 from = 0;
      for (u32 i = 0; i < count; ++i) {
        // Marks the bytes between parts. For a two-byte head followed by open, a, close, open, b,
        // close, the parts span 3..4 and 6..7 of length 8, so bytes 0 to 2, 4 to 5 and 7 are
        // owned.
        for (u32 k = from; k < parts[i].start; ++k) owned[off + k] = 1;
        from = parts[i].end;
      }
      for (u32 k = from; k < len; ++k) owned[off + k] = 1;
    }
    // Steps only over the head, so templates inside its parts are visited and checked in turn.
    const u32 step = TokLenAt(p);
    if (step == 0) break;  // a lead byte without its second byte ends the text
    off += step;
  }
  // Pass 2: token by token.
  u32 off = 0;
  u8 result = 1;
  for (;;) {
    const u8 *p = text + off;
    const u8 cls = MprintTokenClass(p);
    if (cls == kMprEnd) break;
    bool fail = off == bad;
    u32 at = off;
    if (!fail && (cls == kMprFunction || MprintIsParenOpen(cls))) {
      bool closed = false;
      const u32 len = GroupWalk(p, 0, &closed);
      const u8 after = MprintTokenClass(p + len);
      // A group that runs on to the text end is not a failure; only one cut off by a box,
      // separator, list or row end fails.
      if (!closed && (after == kMprBoxClose || after == kMprSeparator || after == kMprListClose ||
                      after == kMprRowClose))
        fail = true;
    } else if (!fail && MprintIsParenClose(cls)) {
      fail = MprintMatchCloser(text, off) == 0;
    } else if (!fail && *p == ',') {
      fail = !CommaAllowed(text, off);
    } else if (!fail && IsMarkerClass(cls)) {
      fail = owned[off] == 0;
    }
    if (fail) {
      g_state.result = static_cast<u16>(at);
      result = 0;
      break;
    }
    off += TokLenAt(p);
  }
  delete[] heap;
  return result;
}

// ---- cursor places ----------------------------------------------------------------------

namespace {

// 1 when offset `pos` of text (a token start) is a place the cursor may
// stand: before an ordinary token, at the end of a box, part or string, but
// not between a template's markers.
bool LegalAt(const u8 *text, u32 pos) {
  // pos must be a token start. Rejects bytes that open a template's structure, and rejects the
  // second of two row ends, which closes a whole matrix.
  const u8 c = text[pos];
  if (c == kMprOpen || c == kMprGroup || c == kMprGroupEnd || c == kMprMark5 || c == kMprList || c == kMprRow)
    return false;
  if (c == kMprRowEnd && pos > 0 && text[pos - 1] == kMprRowEnd) return false;
  return true;
}

}  // namespace

// Gives the last legal place at or before cursor, so a cursor inside a two-byte token falls back
// to that token's start. Gives 0 when nothing earlier is legal.
u16 MprintLegalCursor(const u8 *expr, u16 cursor) {
  u32 best = 0, off = 0;
  for (;;) {
    if (off > cursor) break;
    if (LegalAt(expr, off)) best = off;
    const u32 len = TokLenAt(expr + off);
    if (len == 0) break;
    off += len;
  }
  return static_cast<u16>(best);
}

namespace {

// The first legal cursor place at or after pos (a token start).
u32 ForwardLegal(const u8 *text, u32 pos) {
  for (;;) {
    if (LegalAt(text, pos)) return pos;
    const u32 len = TokLenAt(text + pos);
    if (len == 0) return pos;
    pos += len;
  }
}

// True for a box content that reads the same without parentheses: one
// number (digits and a point) or one single-token name.
bool SimpleBox(const u8 *start) {
  const u32 n = MprintBoxLength(start);
  return n != 0 && start[n] != kMprSep && MprintIsBarePart(start, n);
}

}  // namespace

// Any run of digits and points counts, of any length, and so does an empty run, which SimpleBox
// excludes. Otherwise only a single letter from A to Z or one of the four listed tokens counts.
bool MprintIsBarePart(const u8 *p, u32 n) {
  bool digits = true;
  for (u32 i = 0; i < n; ++i)
    if (!((p[i] >= '0' && p[i] <= '9') || p[i] == '.')) digits = false;
  if (digits) return true;
  return n == 1 && ((p[0] >= 'A' && p[0] <= 'Z') || p[0] == kTokVarR || p[0] == kTokTheta || p[0] == kTokPi ||
                    p[0] == kTokAns);
}

// Returns the output length, or -1 when cap is 0 or the writer fills, emptying dst in the latter
// case. Short mode leaves simple boxes unparenthesised and turns a lone empty box into an empty
// string. Stop mode ends once the output passes stop and stores a cursor place in g_state.result.
i32 MprintToLinear(const u8 *src, u8 *dst, u32 cap, u32 stop, u8 mode) {
  MprintWriter w{dst, cap};
  if (cap == 0) return -1;
  if (mode == kMprLinearShort && src[0] == kMprEmptyBox && src[1] == 0) {
    dst[0] = 0;
    return 0;
  }
  // Per open box: whether its parentheses are left out. Per open template
  // group: the operator written between its boxes.
  constexpr u32 kDepth = 256;
  bool box_bare[kDepth];
  u16 group_op[kDepth];
  u32 boxes = 0, groups = 0;
  // Set by a kind 1 head, which has already written '(', so the group opener right after it writes
  // no second one.
  bool kind1_mark = false;
  // Set for one token after a kind 2 or 4 head, so the box that follows writes no '(' and is never
  // bare, yet its close still writes ')'.
  bool after_call_head = false;
  u16 pending_op = 0;
  u32 off = 0;
  bool stopped = false;
  for (;;) {
    const u8 *p = src + off;
    const u8 cls = MprintClassify(p);
    if (cls == kMprEnd) break;
    u32 len = TokLenAt(p);
    const bool call_head = after_call_head;
    after_call_head = false;
    switch (cls) {
      case kMprHead: {
        const u8 kind = MprintTemplateKind(p);
        const u8 number = MprintTemplateNumber(p);
        if (kind == 1) {
          w.Put('(');
          for (u32 i = 0; i < len; ++i) w.Put(p[i]);
          kind1_mark = true;
          pending_op = 0;
        } else if (kind == 3 || kind == 5) {
          pending_op = number == 6 ? kTokXRoot : kTokFracBar;
          if (kind == 5) ++len;  // the 0x1F marker
        } else if (kind == 2 || kind == 4 || kind == 6) {
          for (u32 i = 0; i < len; ++i) w.Put(p[i]);
          after_call_head = kind != 6;
        }
        // Lists and matrices: their brackets are the linear form.
        break;
      }
      case kMprBoxOpen: {
        const bool bare = !call_head && mode == kMprLinearShort && SimpleBox(p + 1);
        if (!call_head && !bare) w.Put('(');
        if (boxes < kDepth) box_bare[boxes] = bare;
        ++boxes;
        break;
      }
      case kMprBoxClose:
      case kMprBoxBoundary: {
        bool bare = false;
        if (boxes > 0) {
          --boxes;
          if (boxes < kDepth) bare = box_bare[boxes];
        }
        if (!bare) w.Put(')');
        if (cls == kMprBoxBoundary) {
          // Outside any group, or when the group stored no operator, the kTokFracBar byte is
          // written.
          const u16 op = groups > 0 && groups <= kDepth ? group_op[groups - 1] : kTokFracBar;
          w.Put(op != 0 ? static_cast<u8>(op) : kTokFracBar);
        }
        break;
      }
      case kMprSeparator: w.Put(','); break;
      case kMprGroupOpen:
        if (!kind1_mark) w.Put('(');
        kind1_mark = false;
        if (groups < kDepth) group_op[groups] = pending_op;
        ++groups;
        pending_op = 0;
        break;
      case kMprGroupClose:
        w.Put(')');
        if (groups > 0) --groups;
        break;
      case kMprListOpen: w.Put('{'); break;
      case kMprListClose: w.Put('}'); break;
      case kMprRowOpen: w.Put('['); break;
      case kMprRowClose: w.Put(']'); break;
      default:
        // For two-byte tokens whose code MprintLinearCode changes, only the second byte is
        // written.
        if (len == 2 && MprintLinearCode(TokCode(p[0], p[1])) != TokCode(p[0], p[1])) {
          w.Put(p[1]);  // a radix suffix
          break;
        }
        for (u32 i = 0; i < len; ++i) w.Put(p[i]);
        break;
    }
    if (w.full) {
      dst[0] = 0;
      return -1;
    }
    if (mode == kMprLinearStop && w.n > stop) {
      // The cursor stands at the token itself: before it; at a box's
      // opening marker, at the box's start; at any other marker, at the
      // place before it (a box's closing marker: the box's end, so an
      // empty box takes the cursor; a template's own: before the template).
      g_state.result = MprintIsOpen(cls) ? static_cast<u16>(ForwardLegal(src, off + len))
                                         : MprintLegalCursor(src, static_cast<u16>(off));
      stopped = true;
      break;
    }
    off += len;
  }
  // When no stop was reached, the result is the text's end offset.
  if (mode == kMprLinearStop && !stopped) g_state.result = static_cast<u16>(off);
  dst[w.n] = 0;
  return static_cast<i32>(w.n);
}
