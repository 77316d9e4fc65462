// What the paste (charset_paste.cpp: PC text to calculator codes) and the
// copy (charset_copy.cpp: calculator codes to PC text) share inside ui/: the
// readings of tokens and glyphs, the PC's own forms of tokens, the token
// names the paste reads, the zero-width split, and the paste's reader, which
// the copy runs to check that each token comes back as it went.
// charset.cpp holds the tables both build on.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "data/token_codes.h"
#include "kernel/types.h"

namespace charset {

struct Look {
  const char *utf8;
  u32 len;
  u16 code;
};

// Every reading longer than one ASCII byte, tokens first, then the font's
// glyphs in code order: on equal matches the earlier entry wins.
const std::vector<Look> &Looks();

inline bool IsContinuation(u8 b) { return (b & 0xC0) == 0x80; }

// The PC's own ways of writing calculator tokens, which the paste reads and
// the copy writes, each by the rule of its kind:
//  - kFormRelation: the two characters a PC user writes for a relation
//    ("!=" and "<>" the not-equal sign), read outside a string, a comment
//    or prose. The copy writes the sign itself.
//  - kFormMeant: a name one character long or shared with another token
//    that a PC user means as the token ("!" the factorial, "Not" the
//    logical Not, "not" the Base-N Not, whose name the logical Not shares):
//    read outside text, and anywhere right after a zero-width space, which
//    the copy always writes in front of it so that it comes back the same
//    in a calculation and on a text line. Outside text, the one-character
//    form right before a zero-width space is that character ("!" typed as
//    itself); a name there ("Not", "not") is its token, as any name before
//    a zero-width space is.
//  - kFormNumbered: a graph function's name before its number 1-20, which
//    stays digits ("Y1", "Xt3"); before any other number the name is its
//    letters ("Y21", "Xt0"). A one-letter name is read only before its
//    number, and in prose only right after a zero-width space, which the
//    copy always writes in front of it (prose keeps the letters "Y1"); a
//    longer one alone too, as other names are.
enum PcFormKind : u8 { kFormRelation, kFormMeant, kFormNumbered };
struct PcForm {
  const char *pc;
  u16 code;
  PcFormKind kind;
};
constexpr PcForm kPcForms[] = {
    {"!=", kTokNotEqual, kFormRelation},  {"<>", kTokNotEqual, kFormRelation}, {"<=", kTokLessEqual, kFormRelation},
    {">=", kTokGreaterEqual, kFormRelation}, {"!", kTokFactorial, kFormMeant},  {"Not ", kTokNot, kFormMeant},
    {"not ", kTokBaseNot, kFormMeant},      {"Y", kTokGraphY, kFormNumbered},   {"r", kTokGraphR, kFormNumbered},
    {"X", kTokGraphX, kFormNumbered},       {"Xt", kTokGraphXt, kFormNumbered}, {"Yt", kTokGraphYt, kFormNumbered},
};

// The form of the kind for code, or null.
const PcForm *FormOf(u16 code, PcFormKind kind);

// Whether the copy writes the form with the zero-width space in front: a
// form some line reads as its characters unless it is marked (the meant
// forms inside text, the one-letter graph functions in prose).
bool IsMarkedForm(const PcForm &f);

// The marked form (IsMarkedForm) the copy writes for code, or null.
const PcForm *MarkedFormOf(u16 code);

// A token name that pasted text turns into its token: the name without its
// surrounding spaces (core), whether the name has a space before and after
// it, and whether it is a meant form (kFormMeant), read inside text only
// after the copy's mark.
struct PasteName {
  std::string core;
  u16 code;
  bool space_before;
  bool space_after;
  bool meant;
};

// The names pasted text is read by: every name of at least two characters
// that no other token shares (a one-character name reads as the character
// itself; a shared name cannot say which token it means), and the meant
// forms.
const std::vector<PasteName> &PasteNames();

inline bool IsLower(u8 c) { return c >= 'a' && c <= 'z'; }
inline bool IsDigit(u8 c) { return c >= '0' && c <= '9'; }

// The zero-width space U+200B: the calculator's copy writes it between two
// tokens the paste would otherwise read as one thing ("I" and "f" typed as
// letters, the letter E after a number, the negation sign after an
// operand); pasted it writes nothing and keeps the two apart.
constexpr char kSplit[] = "\u200B";
constexpr u32 kSplitBytes = sizeof kSplit - 1;
inline bool IsSplitAt(const char *text, u32 i, u32 len) {
  return len - i >= kSplitBytes && std::memcmp(text + i, kSplit, kSplitBytes) == 0;
}

// The typographic minus sign U+2212, as web pages, word processors and the
// calculator's own copy (its negation sign) write it.
constexpr char kMinusSign[] = "\u2212";
constexpr u32 kMinusSignBytes = sizeof kMinusSign - 1;

// A calculator character from its reading, or the reading of a code.
const char *ReadingOf(u16 code);

// Where the paste stands: the last character written that is no blank (0
// at a line's start or after a split), whether a string's quotes or a
// comment are open, and whether the whole text is prose (a text line),
// whose text, like a string's, stays as written.
struct PasteState {
  u16 prev = 0;
  // The last character written that is no blank, a split passed over: the
  // blanks before the next character stay or go by it.
  u16 last = 0;
  bool in_string = false;
  bool in_comment = false;
  bool prose = false;
  // Right after a zero-width space: the meant forms ("!", "Not", "not")
  // are read as their tokens there in any line, and the one-letter graph
  // functions ("Y1") in prose too (the copy marks them so).
  bool after_split = false;
};

// What the paste reads at utf8[i]: a character or token (code), a blank
// outside text (blank), or a split that writes nothing (split); the bytes
// it takes, and whether the token's name has a blank of its own in front.
struct PasteRead {
  u16 code = '?';
  u32 used = 1;
  bool blank = false;
  bool split = false;
  bool space_before = false;
  // Bytes that must fit after the code for it to be written (a graph
  // function's number).
  u32 tail = 0;
};

PasteRead ReadAt(const char *utf8, u32 len, u32 i, const PasteState &s);

// The paste's state after it read r (a blank, a split or a code).
void Advance(PasteState *s, const PasteRead &r);

}  // namespace charset
