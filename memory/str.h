// Texts in the calculator's character set: one byte a character, or two where
// the first is a lead byte. Formula and program text uses the same encoding
// for its tokens, and both are walked by the one rule that memory/token_len.h
// states (Xmin and If, whose second byte is zero, and the cut character at a
// text's end included).
#pragma once
#include "kernel/types.h"

// Steps over a text, its length in bytes and the code of a character are
// the token module's (memory/token_len.h: TokLenAt, TokPrevOffset,
// TokTextLen, TokCodeAt); the functions here build on them.

// Characters before the terminator, a two-byte character counting once; 0
// for a null text.
u32 StrCharCount(const char *s);

// Copies src with its terminator and returns dst; a null src gives an empty
// dst. dst must hold TokTextLen(src) + 1 bytes.
char *StrCopy(char *dst, const char *src);
// Appends src to dst and terminates; returns dst. A null src appends nothing.
char *StrCat(char *dst, const char *src);

// The first character of s equal to code (below 256 a one-byte character,
// else lead * 256 + second byte), or null. Only whole characters match: the
// second byte of a two-byte character is never taken for a one-byte one.
const char *StrFindChar(const char *s, u32 code);
char *StrFindChar(char *s, u32 code);

// ---- token names ----

// Bytes a display name may take, its terminator included.
inline constexpr u32 kStrTokenNameMax = 32;

// The display text of a token or character (one byte, or lead * 256 + second
// byte) in dst (kStrTokenNameMax bytes suffice): the token's name from the
// token table, or the character itself for a code the table does not name;
// empty for 0. Returns dst.
char *StrTokenName(u32 code, char *dst);
// The display names of the tokens of src (ending in a zero byte) joined in
// dst, which holds kStrTokenNameMax bytes a token. Returns dst.
char *StrTokenNames(const char *src, char *dst);
// The same name as it reads in Unicode (UTF-8), or null for a code the table
// does not name.
const char *StrTokenNameUtf8(u32 code);
// The display names of src's tokens joined into exactly width characters in
// dst: the last name cut (never inside a two-byte character) or the text
// padded with spaces. dst must hold 2 * width + 1 bytes. Returns dst.
char *StrExpandTokens(const char *src, char *dst, i32 width);
