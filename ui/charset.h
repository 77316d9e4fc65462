// Text between the PC (UTF-8) and the calculator's character set.
//
// Printable ASCII maps to itself; a newline is the calculator's newline code
// 0x0D; the characters the text font draws map to and from how they read in
// Unicode (the glyph looks of ui/font.h: "θ", "×", "é", "α", "²", ...), and a
// few tokens have a symbol of their own ("π" the constant 0xD0, "²" the
// square 0x8B). Tokens go out as their names (memory/str.h: the sin token
// becomes "sin "), and a token's name in pasted text comes back as the token
// ("sin(" is the sin token and '('), unless the name is only part of a word
// or number ("sin" in "using", "x1" in "x10"); Xmin (7F 00) and If (F7 00)
// travel so too, the zero byte inside the token; "Y", "r", "X", "Xt" and
// "Yt" before a number 1-20 are the graph functions ("Y1", "Xt3"), before
// any other number their letters ("Y21", "Xt0"). The document blanks (U+00A0,
// U+2000-U+200A, U+202F) are blanks, the curly quotes “ ” the string's
// quote and ‘ ’ the apostrophe.
//
// Text pasted into a formula line (a calculation, a program, a cell):
// outside a string ("...") or a comment (' to the statement's end), whose
// text stays as written, "!" is the factorial, "!=" and "<>" the not-equal
// sign, "<=" and ">=" the signs less or equal and greater or equal, and
// "Not" the logical Not; a number in scientific notation ("2E-3", "1.5e10",
// "2E−3") comes in with the exponent mark for its E or e (a letter anywhere
// else stays the letter: "XE2"), and blanks stay only between two names or
// numbers ("A B"): beside an operator, a bracket or a comma they are dropped
// ("3 - 1" is 3-1). Text pasted into a text line is prose throughout: every
// blank and character stays as written, as inside a string ("Y1" the
// letters; after U+200B the graph function, as the copy marks it). The
// typographic minus sign U+2212 (the calculator's own copy writes its
// negation sign so) is the subtraction after an operand (a digit, a name, a
// closing bracket, Ran#), and the negation sign as the exponent's sign,
// inside a string or a comment and anywhere else. Anything else becomes '?'.
//
// A copy and its paste are inverses: where the paste would read a token's
// name together with what stands beside it as something else (the letters
// I and f as If, the letter E after a number as the exponent, "<" before
// "=" as the less-or-equal sign, the negation sign after an operand as the
// subtraction), the copy writes the zero-width space U+200B between them,
// which the paste reads as nothing but a break. The factorial, the logical
// Not, the Base-N Not ("not") and the graph functions Y, r and X go out
// with U+200B in front, which makes the paste read them as the tokens in
// any line, a text line and a string included; the character "!" goes out
// with U+200B after it outside quotes, which keeps it the character (and
// marks nothing after it).
#pragma once
#include "kernel/types.h"

// Longest UTF-8 text one calculator character turns into ("CloseComport38k"),
// so that n bytes of calculator text always fit n * kCharsetUtf8PerChar bytes
// of UTF-8 (and a terminator). CharsetLongestReading gives it from the
// reading tables; a test holds the two equal.
inline constexpr u32 kCharsetUtf8PerChar = 15;

// The longest UTF-8 reading of any calculator character, one byte or two,
// as CharsetToUtf8 writes it.
u32 CharsetLongestReading();

// True when pasted text turns the token's name back into the token: names of
// at least two characters that no other token shares, and "!" (the
// factorial) and "Not" (the logical Not, not the Base-N one), which do so
// outside a string, a comment or a text line (inside them after U+200B).
// The others read as their characters.
bool CharsetTokenNameIsPasteable(u16 code);

// The kind of line pasted text goes to: a formula line (a calculation, a
// program, a cell), whose strings and comments keep their text, or a text
// line of prose, which keeps all of it.
enum CharsetPasteInto : u8 { kCharsetIntoFormula, kCharsetIntoProse };

// Converts the UTF-8 text at utf8 (len bytes, ending earlier at a zero byte)
// into calculator text at dst: at most cap - 1 bytes, a two-byte character
// never cut, always terminated (when cap > 0; the text is token text, which
// ends at the first zero byte that is no token's second byte, as
// memory/token_len.h walks it: Xmin is 7F 00). "\r\n", "\r" and "\n" become
// 0x0D, a tab a blank; each invalid or truncated UTF-8 sequence and each
// character without a code becomes one '?'. Returns the bytes written
// without the terminator. `into` is the kind of line the text goes to.
u32 CharsetFromUtf8(const char *utf8, u32 len, char *dst, u32 cap, CharsetPasteInto into = kCharsetIntoFormula);

// Converts calculator text (len bytes, ending earlier at a zero byte that is
// no token's second byte: Xmin 7F 00 and If F7 00 go out whole; a lead byte
// without its second byte ends it) into UTF-8 at dst, each character and
// token as it reads: at most cap - 1 bytes, a character never cut, always
// terminated (when cap > 0). Codes without a reading become '?'. Returns
// the bytes written without the terminator.
u32 CharsetToUtf8(const char *text, u32 len, char *dst, u32 cap);

// As CharsetToUtf8, but the text the calculator's copy puts on the PC
// clipboard, which CharsetFromUtf8 reads back as the same text: the Base-N
// Not as "not", and the zero-width space U+200B where the paste would read
// two tokens as one. n bytes of calculator text fit n * kCharsetUtf8PerChar
// bytes of it as well.
u32 CharsetToPcText(const char *text, u32 len, char *dst, u32 cap);
