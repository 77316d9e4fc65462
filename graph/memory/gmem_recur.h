// The recursion formulas "AN", "BN" and "CN" (which 1..3) of main memory:
// items of the graph-function layout (type word, attribute byte with the
// selection bit 0x10, kind byte, then the formula text ending in a zero
// byte). Every change forgets the drawn recursion graph first. Also the ids
// of the recursion's values and terms, and the tokens that name them and the
// formulas. Calculator thread only.
#pragma once
#include "kernel/types.h"

// Values of the range record "RECRG" (ids 1-14) and of the work record of a
// table's generation (0x110-0x11D).
enum RecurValueId : u32 {
  kRecurIdStart = 1,
  kRecurIdEnd = 2,
  kRecurIdA0 = 3,  // a0 b0 c0 = 3 4 5, a1 b1 c1 = 6 7 8, a2 b2 c2 = 9 10 11
  kRecurIdA1 = 6,
  kRecurIdA2 = 9,
  kRecurIdAStart = 12,  // web-graph start values of a, b, c: 12 13 14
  kRecurWorkAn = 0x110,  // an, an+1, an+2, then b (0x113..) and c (0x116..)
  kRecurWorkN = 0x119,   // n as the formulas see it
  kRecurWorkSumA = 0x11A,  // sums of a, b, c: 0x11A 0x11B 0x11C
  kRecurWorkIndex = 0x11D,
};
// The first id of the work record: ids below it are values of "RECRG".
inline constexpr u32 kRecurWorkFirst = 0x100;

// The value or term the two-byte token at t names: R Start, R End, a0..c2
// and anStart..cnStart (ids of "RECRG"); an, an+1, bn, bn+1, cn, cn+1 and n
// (ids of the work record). 0 for any other token.
u32 RecurIdOfToken(const u8 *t);
// The formula (1 a, 2 b, 3 c) a term token names (an, an+1, an+2 and the
// same of b and c), else 0.
int RecurFormulaOfToken(const u8 *t);

inline constexpr u16 kRecurFormulaType = 2308;
inline constexpr u8 kRecurSelected = 0x10;

// Bytes of a token text up to its end, two-byte tokens whole (a group lead
// byte with a zero second byte is such a token: the text carries a second
// zero byte after its end).
u32 RecurTextLength(const u8 *text);
// Stores the whole text (up to its end, at most 255 bytes, read as
// RecurTextLength) from byte 4; an existing formula keeps its header, a new
// one gets type 2308 and the selection bit. An empty text changes nothing.
// 0, or 4.
u32 RecurWriteFormula(int which, const char *text);
// Sets (on != 0) or clears the selection bit; a missing formula is left alone.
void RecurSelectFormula(int which, u8 on);
// Writes the kind byte; a missing formula is made with type 2308 first.
u32 RecurSetFormulaKind(int which, u8 kind);
void RecurDeleteFormula(int which);
// Bytes after the header (0 when missing).
u32 RecurFormulaLength(int which);
// The text into buf (at least 257 bytes) with a second zero byte after its
// end; empty when missing or unreadable.
char *RecurReadFormula(int which, char *buf);
u8 RecurReadFormulaKind(int which);
// 1 when the selection bit is set.
u32 RecurFormulaSelected(int which);
// The text in place (valid until main memory changes); nullptr when missing,
// the empty text when its tokens do not end inside its item.
const char *RecurFormulaDataPtr(int which);
