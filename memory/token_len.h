// The one rule for walking token text and character text: which bytes lead
// a two-byte token, how many bytes a token takes, and the steps forward and
// back. The evaluator's reader, the interpreter's scans, the item store, the
// editors, the drawing code and the converters all walk text with it, so
// that every one of them steps over the same bytes. Code elsewhere names a
// particular token (If is F7 00) but never tests "is this a lead byte".
//
// A token (or character) is one byte, or two when the first is one of the
// six lead bytes 0x7F, 0xF7, 0xF9 (the token groups) and 0xE5, 0xE6, 0xE7
// (the character groups). A text ends at a zero byte that is no token's
// second byte. A lead byte just before that end means, everywhere:
// - a group lead byte takes the zero as its second byte: 7F 00 is "Xmin",
//   F7 00 "If", never an end. A text whose last token is one of these (or a
//   text cut just after a group lead byte) ends only at a further zero, so
//   every buffer and every stored item holding token text keeps one zero
//   byte more than its text when its last byte is a group lead byte or a
//   zero second byte (TokStoredSize gives the bytes to keep);
// - a character lead byte followed by the zero is a cut character: a
//   one-byte token of its own, and that zero ends the text.
// So a walk with TokLenAt from a text's start reaches its end inside the
// bytes TokStoredSize counts, and never reads past them.
//
// Character text handed to the writers and counters of the screen (labels,
// numbers as text, names: C strings) carries no second zero, so it is walked
// with TokCharLenAt, which never takes the zero as a second byte: there any
// lead byte just before the end stands alone, and the zero ends the text.
//
// The tokens themselves are named in data/token_codes.h (kTokIf is 0xF700),
// made from the token table at build time and included here.
#pragma once
#include "data/token_codes.h"
#include "kernel/types.h"

// The lead bytes of the token groups: values, list, matrix and calculus
// functions (0x7F), program commands (0xF7), conversions and modes (0xF9).
inline constexpr u8 kTokLead7F = 0x7F;
inline constexpr u8 kTokLeadF7 = 0xF7;
inline constexpr u8 kTokLeadF9 = 0xF9;
// The lead bytes of the character groups run from here to kTokCharLeadLast.
inline constexpr u8 kTokCharLeadFirst = 0xE5;
inline constexpr u8 kTokCharLeadLast = 0xE7;

// 1 for the lead bytes of the token groups (0x7F, 0xF7, 0xF9): their second
// byte may be 0 (0x7F 0x00 "Xmin", 0xF7 0x00 "If").
constexpr int TokIsGroupLead(u8 b) { return b == kTokLead7F || b == kTokLeadF7 || b == kTokLeadF9; }
// 1 for the lead bytes of the character groups (0xE5, 0xE6, 0xE7).
constexpr int TokIsCharLead(u8 b) { return b >= kTokCharLeadFirst && b <= kTokCharLeadLast; }
// 1 for the six lead bytes 0x7F, 0xE5, 0xE6, 0xE7, 0xF7, 0xF9.
constexpr int TokIsLeadByte(u8 b) { return TokIsGroupLead(b) || TokIsCharLead(b); }

// The zero that ends a text, and the newline that, like ':', ends a
// statement of a program.
inline constexpr u8 kTokEnd = 0x00;
inline constexpr u8 kTokNewline = 0x0D;

// The code of a two-byte token from its bytes, and the bytes of a code.
constexpr u32 TokCode(u8 lead, u8 second) { return static_cast<u32>(lead) << 8 | second; }
constexpr u8 TokLeadOf(u32 code) { return static_cast<u8>(code >> 8); }
constexpr u8 TokSecondOf(u32 code) { return static_cast<u8>(code); }
// 1 when the bytes at p are the token code (one byte, or lead byte << 8 |
// second byte), compared as they stand.
constexpr bool TokIsAt(const u8 *p, u32 code) {
  return code > 0xFF ? p[0] == TokLeadOf(code) && p[1] == TokSecondOf(code) : p[0] == code;
}
// 1 when the bytes at p are one of the tokens first..last, two codes of one
// token group.
constexpr bool TokInRange(const u8 *p, u32 first, u32 last) {
  return p[0] == TokLeadOf(first) && p[1] >= TokSecondOf(first) && p[1] <= TokSecondOf(last);
}

// Bytes of the token at p: 0 at the end of the text, 2 for a token group's
// lead byte with any second byte and for a character lead byte with a
// non-zero one, else 1 (a cut character before the end stands alone).
inline u32 TokLenAt(const u8 *p) {
  const u8 c = p[0];
  if (c == 0) return 0;
  if (TokIsGroupLead(c)) return 2;
  return TokIsCharLead(c) && p[1] != 0 ? 2 : 1;
}
inline u32 TokLenAt(const char *p) { return TokLenAt(reinterpret_cast<const u8 *>(p)); }

// Bytes of the character at p in character text (see above): as TokLenAt,
// but 1 for any lead byte followed by the zero, which then ends the text.
inline u32 TokCharLenAt(const u8 *p) {
  if (p[0] == 0) return 0;
  return TokIsLeadByte(p[0]) && p[1] != 0 ? 2 : 1;
}
inline u32 TokCharLenAt(const char *p) { return TokCharLenAt(reinterpret_cast<const u8 *>(p)); }

// Bytes a walk over a text of known length steps at p: TokLenAt, but 1 at a
// zero byte that stands in the text (a blank in a pasted copy), so that the
// walk always moves.
inline u32 TokStepAt(const u8 *p) {
  const u32 n = TokLenAt(p);
  return n == 0 ? 1 : n;
}
inline u32 TokStepAt(const char *p) { return TokStepAt(reinterpret_cast<const u8 *>(p)); }

// Bytes a walk over `room` bytes at p steps: as TokStepAt, but a lead byte
// whose second byte lies beyond the room steps one byte (0 only when room
// is 0). For texts walked in place up to a byte count, where no end is
// guaranteed inside (a copy cut at a byte count, a row of a screen copy).
inline u32 TokStepIn(const u8 *p, u32 room) {
  if (room < 2) return room;
  return TokStepAt(p);
}
inline u32 TokStepIn(const char *p, u32 room) { return TokStepIn(reinterpret_cast<const u8 *>(p), room); }

// The code of the token at p: its byte, or lead * 256 + second byte for a
// two-byte token; 0 at the end of the text.
inline u32 TokCodeAt(const u8 *p) {
  return TokLenAt(p) == 2 ? TokCode(p[0], p[1]) : p[0];
}
inline u32 TokCodeAt(const char *p) { return TokCodeAt(reinterpret_cast<const u8 *>(p)); }

// The offset of the start of the token that ends at offset `at` of the text
// that begins at text (0 when at is 0). The text is walked from its start:
// a byte holding a lead byte's value may itself be a second byte, so the
// bytes just before `at` do not decide it. An `at` inside a token gives that
// token's start.
inline u32 TokPrevOffset(const u8 *text, u32 at) {
  u32 prev = 0;
  for (u32 i = 0; i < at;) {
    const u32 n = TokLenAt(text + i);
    if (n == 0) break;
    prev = i;
    i += n;
  }
  return prev;
}
inline u32 TokPrevOffset(const char *text, u32 at) {
  return TokPrevOffset(reinterpret_cast<const u8 *>(text), at);
}
// 1 when offset `at` of the text at `text` is the second byte of a two-byte
// token (walked from the start), else 0.
inline int TokIsSecondByte(const u8 *text, u32 at) {
  for (u32 i = 0; i < at;) {
    const u32 n = TokLenAt(text + i);
    if (n == 0) return 0;
    if (n == 2 && i + 1 == at) return 1;
    i += n;
  }
  return 0;
}

// Reads at most this many bytes: no bound, the text carries the second zero
// byte after its end.
inline constexpr u32 kTokNoBound = 0xFFFFFFFFu;

// Where the token text at p ends, stepped token by token: the offset of the
// first zero byte that is no token's second byte ("7F 00" is Xmin, never an
// end) or, when `statement` is set, of the first ':', newline (0x0D) or
// display stop (0x0C) outside a two-byte token. At most max bytes are read:
// a text whose end is not among them gives max, so a text read in place
// from an item of known size is bounded by it (an end found is < max).
inline u32 TokScanEnd(const u8 *p, u32 max, bool statement) {
  u32 i = 0;
  while (i < max) {
    const u8 c = p[i];
    if (c == kTokEnd || (statement && (c == ':' || c == kTokNewline || c == kTokDisplayStop))) return i;
    if (max - i < 2) return max;  // a last byte with no end after it
    i += TokLenAt(p + i);
  }
  return max;
}
// Bytes of the token text (or character text) at p before its end (see
// TokScanEnd); 0 for a null text. A cut character just before the end counts
// as one byte.
inline u32 TokTextLen(const u8 *p, u32 max = kTokNoBound) { return p == nullptr ? 0 : TokScanEnd(p, max, false); }
inline u32 TokTextLen(const char *p, u32 max = kTokNoBound) {
  return TokTextLen(reinterpret_cast<const u8 *>(p), max);
}
// Bytes of the token text at p before its first statement end or its end.
inline u32 TokStatementLen(const u8 *p, u32 max = kTokNoBound) { return TokScanEnd(p, max, true); }

// Bytes to store for `len` bytes of token text (the text's tokens, without
// its end): the text, its end zero, and one zero more when the text's last
// byte is a group lead byte or the text's last token has a zero second byte,
// so that a walk over the stored bytes meets a zero that ends the text.
inline u32 TokStoredSize(const u8 *text, u32 len) {
  u32 i = 0, n = 0;
  while (i < len && text[i] != 0) {
    // A group lead byte last: its second byte is the end zero.
    if (i + 1 == len && TokIsGroupLead(text[i])) return len + 2;
    n = TokStepIn(text + i, len - i);
    i += n;
  }
  return len + (i == len && n == 2 && text[len - 1] == 0 ? 2 : 1);
}
// Bytes of the whole tokens the token text at p starts with that fit in max
// bytes: the text's length when it fits, else a cut on a token boundary (a
// two-byte token that would end past max is left out whole).
inline u32 TokFitLen(const u8 *p, u32 max) {
  u32 i = 0;
  for (u32 n = TokLenAt(p); n != 0 && i + n <= max; n = TokLenAt(p + i)) i += n;
  return i;
}
