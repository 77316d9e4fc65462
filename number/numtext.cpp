// Number texts: digit records, display rounding, the part formatters of the
// display modes, joining of complex parts, Base-N texts and the cells.
#include "number/numtext.h"

#include <cstring>

#include "number/basen.h"
#include "number/frac.h"
#include "number/numconv.h"
#include "number/realop.h"
#include "number/valop.h"
#include "number/value.h"
#include "ui/setup.h"
#include "memory/byte_order.h"
#include "memory/token_len.h"

namespace {

// Single-byte marks written into number texts: the exponent mark, the negative sign (distinct from
// the ASCII '-' used between complex parts), the fraction separator and the line break that
// ApplyLineRule inserts between two parts.
constexpr char kExpMark = kTokExpMark;
constexpr char kNeg = static_cast<char>(kTokNegSign);
constexpr char kFracSep = static_cast<char>(kTokFracBar);
constexpr char kLineBreak = 0x0D;

// Nibble i of a stored real (0 = high nibble of byte 0).
u8 Nib(const BcdReal *x, int i) { return (i & 1) ? (x->b[i / 2] & 0x0F) : (x->b[i / 2] >> 4); }
// Replaces nibble i and keeps the other nibble of the same byte. For an odd i, v is or-ed in
// unmasked, so v is expected below 16; the callers here only pass 0.
void SetNib(BcdReal *x, int i, u8 v) {
  u8 &b = x->b[i / 2];
  b = (i & 1) ? static_cast<u8>((b & 0xF0) | v) : static_cast<u8>((b & 0x0F) | (v << 4));
}

// Returns the position of the terminator it writes, so later text can be appended there without
// another strlen.
char *Put(char *p, const char *s) {
  while (*s) *p++ = *s++;
  *p = 0;
  return p;
}

// Returns out itself, the same shape every formatter returns, so a failure path can end in a
// single return statement.
char *WriteError(char *out, const char *text = "ERROR") {
  Put(out, text);
  return out;
}

// Bytes taken by the first n characters of text.
int CharBytes(const char *text, int n) {
  int i = 0;
  // Stops at the terminator, so asking for more characters than the text has gives its full byte
  // length. TokCharLenAt lets a multi-byte character count as one.
  while (n > 0 && text[i]) {
    i += static_cast<int>(TokCharLenAt(text + i));
    --n;
  }
  return i;
}

// A snapshot of the setup items that steer formatting, read once by ReadSettings so every part of
// one value is formatted under the same settings.
struct DisplaySettings {
  int mode;  // NumDisplayMode
  int n;     // Fix and Sci digits
  int eng;   // Eng display on
  int complexMode;
  int base;  // item 23
};

// Unpacks the display item: bits 4-6 hold the mode, the low nibble holds the digit count n, and
// bit 7 is the Eng flag. A nonzero mode item later sends NumToTextOpt to Base-N output.
DisplaySettings ReadSettings() {
  const u8 d = SetupGetItem(kSetupDisplay);
  return DisplaySettings{(d >> 4) & 7, d & 0x0F, (d >> 7) & 1, SetupGetItem(kSetupComplexMode),
                         SetupGetItem(kSetupMode)};
}

// Only the exact value kNumShiftActive in the shift field counts. Any other nonzero shift value
// reads as inactive here, though RoundCount's Norm2 test treats any nonzero shift as set.
int ShiftActive() { return (SetupGetItem(kSetupDisplayState) & kNumStateShiftMask) == kNumShiftActive; }

// Display rounding count k (digits kept + 1) of a part with exponent e;
// norounding set when the part is only cut.
int RoundCount(int mode, int n, int e, int *cutOnly) {
  *cutOnly = 0;
  switch (mode) {
    case kNumFix: {
      // Fix keeps e+1 integer digits plus n decimals, and k is one more than that. For example,
      // e=2 and n=3 give k=7, six digits as in 123.456. The cap of 11 keeps at most ten digits.
      const int k = e + n + 2;
      return k > 11 ? 11 : k;
    }
    case kNumSci:
      // Sci keeps n significant digits, and n=0 stands for ten.
      return n == 0 ? 11 : n + 1;
    case kNumNorm2:
      // For small Norm2 values with no shift set, k = e+13 only cuts and does not round. For
      // example, e=-5 gives k=8, so seven mantissa digits survive the cut.
      if (e >= -9 && e <= -3 && !(SetupGetItem(kSetupDisplayState) & kNumStateShiftMask)) {
        *cutOnly = 1;
        return e + 13;
      }
      return 11;
    default:
      return 11;
  }
}

// Zeroes the nine stored bytes but keeps bit 7 of byte 0, so a cleared real part still marks its
// value as complex.
void ClearPart(BcdReal *part) {
  const u8 flag = part->b[0] & 0x80;
  std::memset(part->b, 0, 9);
  part->b[0] = flag;
}

// The mantissa of rec written as if its exponent were e.
int WriteMantissa(char *out, const NumDigits &rec, int e, int n, int mode) {
  // Works on a copy, so the caller's record keeps its true exponent for the exponent text written
  // after the mantissa.
  NumDigits m = rec;
  m.exponent = e;
  return NumWriteDigits(out, &m, n, mode);
}

// Index (e+15)/3 maps -15 to entry 0 and 18 to entry 11; exponent 0 gives a space. FormatPart only
// calls this for E in -15..18.
const char *EngPrefix(int e) {
  static const char *const kPrefix[12] = {"\x01", "p", "\x03", "\xE6\x4B", "m", " ",
                                          "k",    "\x07", "\x08", "\x09", "\x0A", "\x0B"};
  return kPrefix[(e + 15) / 3];
}

// Formats one part (complex flag ignored) under the settings: 0 plain, 1 with
// exponent, 2 fraction, -1 failure. *sign gets the part's sign, 0 for zero.
// E is the exponent shown while a shift is active (or in Eng display).
int FormatPart(char *out, const BcdReal *part, const DisplaySettings &s, int eng, int shifted, int E,
               int *sign) {
  out[0] = 0;
  *sign = 0;
  NumDigits r;
  // The plain reader is tried first and NumReadShownImproper second. If both reject the part,
  // formatting ends with -1, and the callers then write ERROR.
  if (!NumDecompose(&r, part) && !NumReadShownImproper(&r, part)) return -1;
  // A fraction is written nibble by nibble, with nibble value 10 becoming the separator. Its sign
  // comes back through *sign, not in the text.
  if (r.fracCount) {
    char *p = out;
    for (int i = 0; i < r.fracCount; ++i) *p++ = r.d[i] == 10 ? kFracSep : static_cast<char>('0' + r.d[i]);
    *p = 0;
    *sign = r.sign;
    return 2;
  }
  const int e = r.exponent;
  if (eng || shifted) {
    // A shown exponent that leaves no room for the mantissa (one kept from
    // another value) gives way to the part's own engineering exponent.
    if (E > e + 9 || E < e - 9) E = e - (((e % 3) + 3) % 3);
    // Ten places in all. When the shown exponent E is above e, the E-e leading zeros take places;
    // for example, e=-4 and E=-3 leave nine digits.
    int digits = 10;
    if (E > e) digits = 10 - (E - e);
    // Sci with a shift keeps n digits (ten for n=0). The count is widened so all e-E integer
    // digits show (n=2 with e-E=3 gives 4) and capped so leading zeros plus digits stay within
    // ten.
    if (!eng && s.mode == kNumSci) {
      digits = s.n == 0 ? 10 : s.n;
      if (e - E > digits - 1) digits += (e - E) - (digits - 1);
      if (digits + (E - e) > 10) digits = 10 - (E - e);
    }
    if (digits < 1) digits = 1;
    if (digits > 15) digits = 15;
    *sign = WriteMantissa(out, r, e - E, digits, 1);
    // Eng inside the prefix range ends with the prefix text and counts as plain notation (0); a
    // zero part gets a space instead of a prefix.
    if (eng && E >= -15 && E <= 18) {
      Put(out + std::strlen(out), *sign == 0 ? " " : EngPrefix(E));
      return 0;
    }
    // Eng outside the prefix range rounds E down to a multiple of 3 (E=-17 shows -18). A shift
    // alone shows E unchanged.
    const int shown = eng ? E - (((E % 3) + 3) % 3) : E;
    NumWriteExponent(out + std::strlen(out), shown, 1, 0);
    return 1;
  }
  switch (s.mode) {
    case kNumFix:
      // Fix uses plain notation up to e=9. For e>=0 it writes e+1+n digits, capped at ten. For e<0
      // the leading zeros are subtracted while n covers them: n=4 and e=-2 give three digits,
      // written as 0.0123.
      if (e <= 9) {
        int digits;
        if (e >= 0) {
          digits = e + s.n + 1;
          if (digits > 10) digits = 10;
        } else {
          digits = s.n >= -e ? s.n + 1 + e : s.n + 1;
        }
        *sign = NumWriteDigits(out, &r, digits, 2);
        return 0;
      }
      break;
    case kNumSci:
      *sign = WriteMantissa(out, r, 0, s.n == 0 ? 10 : s.n, 0);
      NumWriteExponent(out + std::strlen(out), e, 1, 0);
      return 1;
    case kNumNorm2:
      // Norm2 stays plain for e in -9..9 and Norm1 for e in -2..9. Anything else falls through to
      // the exponent form at the end.
      if (e >= -9 && e <= 9) {
        *sign = NumWriteDigits(out, &r, 10, 1);
        return 0;
      }
      break;
    default:
      if (e >= -2 && e <= 9) {
        *sign = NumWriteDigits(out, &r, 10, 1);
        return 0;
      }
      break;
  }
  *sign = WriteMantissa(out, r, 0, 10, 1);
  NumWriteExponent(out + std::strlen(out), e, 1, 0);
  return 1;
}

// The mode formatters on a value already rounded: Norm, Fix, Sci, Eng and
// the polar forms. state is item 61 as it stood when formatting began.
char *FormatFamily(Value *v, char *out, const DisplaySettings &s, int eng, int polar) {
  // converted is 1 when the state holds a fraction flag or the shift field equals kNumShiftActive.
  // It later decides whether zero real parts show and which line rule the join uses.
  const u8 state = SetupGetItem(kSetupDisplayState);
  const int converted = (state & kNumStateFracMask) != 0 || (state & kNumStateShiftMask) == kNumShiftActive;
  NumApplyFracResult(v);
  // Polar output never uses the shown exponents, even when a shift is active.
  const int shifted = ShiftActive() && !polar;
  // Bit 7 of the real part's byte 0 marks a complex value. Only then is the imaginary part
  // formatted; otherwise im stays empty with sign 0.
  const int complex = (v->re.b[0] & 0x80) != 0;
  char re[kNumTextSize], im[kNumTextSize];
  int reSign = 0, imSign = 0;
  if (FormatPart(re, &v->re, s, eng, shifted, NumGetEngExpRe(), &reSign) < 0) return WriteError(out);
  im[0] = 0;
  if (complex && FormatPart(im, &v->im, s, eng, shifted, NumGetEngExpIm(), &imSign) < 0)
    return WriteError(out);
  // In polar form, theta is left out for a real value. The line rule is 21 unless the result was
  // converted, in which case it is 0 and the break is always placed.
  if (polar) return NumJoinPolar(out, reSign, re, complex ? imSign : 0, im, converted ? 0 : 21);
  // Fix, Sci and Eng show zero parts; so does a converted result.
  const int showZeros = eng || s.mode == kNumFix || s.mode == kNumSci;
  // NumJoinRect drops a zero real part when the imaginary part is nonzero. Giving it sign 1 keeps
  // the "0" shown in Fix, Sci, Eng and converted results.
  if (reSign == 0 && (showZeros || converted)) reSign = 1;
  if (complex && imSign == 0 && showZeros) imSign = 1;
  // Outside Eng and Sci, an imaginary text of exactly "1" is left out before the unit.
  const int unitRule = !eng && s.mode != kNumSci;
  // Rule 21 breaks the line only once the joined text reaches 21 characters; rule 0 always breaks
  // between the parts.
  const int lineRule = (eng || converted) ? 0 : 21;
  return NumJoinRect(out, reSign, re, imSign, im, unitRule, lineRule);
}

// Norm1 and Norm2 both go to NumRoundNorm, and norm2 selects the Norm2 cut rule there.
void RoundByMode(Value *v, const DisplaySettings &s, int norm2) {
  switch (s.mode) {
    case kNumFix:
      NumRoundFix(v, s.n);
      break;
    case kNumSci:
      NumRoundSci(v, s.n);
      break;
    default:
      NumRoundNorm(v, norm2);
      break;
  }
}

// Only the scalar kind passes; every formatter turns any other kind into an ERROR text.
int IsScalarOrError(const Value *v) { return ValKind(v) == kValKindScalar; }

}  // namespace

int NumDecompose(NumDigits *rec, const BcdReal *x) {
  // The complex flag is ignored; what is left is read as every other reader
  // of the stored form reads it, so a malformed real shows no number.
  if ((x->b[0] >> 4) == 0xF) return 0;  // an error value
  // The checks run on a copy with the complex flag cleared, so the well-formed test and the sign
  // nibble see a plain real.
  BcdReal y;
  std::memcpy(y.b, x->b, 9);
  y.b[0] &= 0x7F;
  if (!RealIsWellFormed(&y)) return 0;
  const u8 s = y.b[0] >> 4;
  std::memset(rec->d, 0, sizeof rec->d);
  // Low nibble A in byte 0 marks a fraction. Its nibble count is the high nibble of byte 1 plus
  // one, read from nibble 3 on. The exponent is set to 100 and the sign is positive only for sign
  // nibble 1.
  if ((y.b[0] & 0x0F) == 0x0A) {
    rec->exponent = 100;
    rec->sign = s == 1 ? 1 : -1;
    rec->fracCount = (y.b[1] >> 4) + 1;
    for (int i = 0; i < rec->fracCount; ++i) rec->d[i] = Nib(&y, 3 + i);
    return 1;
  }
  rec->fracCount = 0;
  // A zero first mantissa digit reads as zero: sign 1, exponent 0 and all digits cleared.
  if (Nib(&y, 3) == 0) {
    rec->exponent = 0;
    rec->sign = 1;
    return 1;
  }
  // The exponent is two BCD digits, the low nibble of byte 0 and the high nibble of byte 1. Sign
  // nibbles 0 and 5 mark a negative exponent, and 5 and 6 a negative mantissa; for example, nibble
  // 5 with digits 03 gives e = 3-100 = -97 and sign -1.
  int e = 10 * (y.b[0] & 0x0F) + (y.b[1] >> 4);
  if (s == 0 || s == 5) e -= 100;
  rec->exponent = e;
  rec->sign = (s == 5 || s == 6) ? -1 : 1;
  for (int i = 0; i < 15; ++i) rec->d[i] = Nib(&y, 3 + i);
  return 1;
}

// Writes the first n digits (clamped to 1..15) in plain notation and returns the sign, or 0 for
// zero. Mode bit 0 drops trailing zeros; bit 1 keeps a point even when nothing follows it.
int NumWriteDigits(char *out, const NumDigits *rec, int n, int mode) {
  if (n < 1) n = 1;
  if (n > 15) n = 15;
  char *p = out;
  int last = n - 1;
  while (last >= 0 && rec->d[last] == 0) --last;
  // For zero, a clear bit 0 pads to n digits ("0.000" for n=4), and n=1 with bit 1 gives "0.".
  if (last < 0) {
    *p++ = '0';
    if (!(mode & 1) && n > 1) {
      *p++ = '.';
      for (int i = 1; i < n; ++i) *p++ = '0';
    } else if (n == 1 && (mode & 2)) {
      *p++ = '.';
    }
    *p = 0;
    return 0;
  }
  const int e = rec->exponent;
  // The point falls after digit e. With bit 0 set, the count shrinks to the last nonzero digit but
  // never below the integer digits: digits 12 with e=3 and n=10 give 1200.
  if (e >= 0 && e < n) {
    int count = n;
    if (mode & 1) count = last + 1 > e + 1 ? last + 1 : e + 1;
    for (int i = 0; i < count; ++i) {
      *p++ = static_cast<char>('0' + rec->d[i]);
      if (i == e && (i + 1 < count || (mode & 2))) *p++ = '.';
    }
  } else if (e < 0) {
    const int count = (mode & 1) ? last + 1 : n;
    *p++ = '0';
    *p++ = '.';
    for (int i = 0; i < -e - 1; ++i) *p++ = '0';
    for (int i = 0; i < count; ++i) *p++ = static_cast<char>('0' + rec->d[i]);
  } else {
    // When the integer is longer than n digits, the places past n become zeros: n=2 and e=4 with
    // digits 12345 give 12000.
    for (int i = 0; i <= e; ++i) *p++ = i < n ? static_cast<char>('0' + rec->d[i]) : '0';
    if (mode & 2) *p++ = '.';
  }
  *p = 0;
  return rec->sign;
}

// Returns the length written: the mark, a minus (always) or a plus (only when asked), and two
// digits, or one digit for |e| < 10 in short form. e=-5 in short form takes 3 bytes. Only the last
// two digits of |e| are written.
int NumWriteExponent(char *out, int e, int plus, int shortForm) {
  char *p = out;
  *p++ = kExpMark;
  if (e < 0) {
    *p++ = kNeg;
  } else if (plus) {
    *p++ = '+';
  }
  const int a = e < 0 ? -e : e;
  if (!(shortForm && a < 10)) *p++ = static_cast<char>('0' + (a / 10) % 10);
  *p++ = static_cast<char>('0' + a % 10);
  *p = 0;
  return static_cast<int>(p - out);
}

void NumRoundPart(BcdReal *part, int mode, int n) {
  NumDigits r;
  // Fractions and unreadable parts are left as they are, and so is a zero part.
  if ((part->b[0] & 0x0F) == 0x0A || !NumDecompose(&r, part)) return;
  int zero = 1;
  for (u8 d : r.d) zero &= d == 0;
  if (zero) return;
  int cutOnly = 0;
  int k = RoundCount(mode, n, r.exponent, &cutOnly);
  // In Fix, k<1 means the part lies below the last decimal shown; for example, n=2 and e=-4 give
  // k=0, and the part becomes zero.
  if (mode == kNumFix && k < 1) {
    ClearPart(part);
    return;
  }
  // pos is the decimal exponent of the first dropped digit: k=7 and e=2 keep 10^2..10^-3, so
  // pos=-4. Rounding is done only while pos lies in -109..99.
  const int pos = 1 - k + r.exponent;
  if (!cutOnly && pos >= -109 && pos <= 99) {
    const u8 flag = part->b[0] & 0x80;
    BcdReal plain = *part, rounded;
    plain.b[0] &= 0x7F;
    // The flag-free copy is rounded, and on success the flag is put back. k is then recomputed,
    // because a carry can raise the exponent (Fix n=1: 99.96 becomes 100.0, so k goes from 4 to
    // 5).
    RealRoundDigits(&plain, &rounded, k);
    if (!RealErrorCode(&rounded)) {
      std::memcpy(part->b, rounded.b, 9);
      part->b[0] = static_cast<u8>(part->b[0] | flag);
      if (!NumDecompose(&r, part)) return;
      k = RoundCount(mode, n, r.exponent, &cutOnly);
    }
  }
  // Clearing every digit from index k-1 on also performs the Norm2 cut. If no digit is left, the
  // part becomes zero with its flag kept.
  int any = 0;
  for (int i = 0; i < 15; ++i) {
    if (i >= k - 1) SetNib(part, 3 + i, 0);
    any |= Nib(part, 3 + i);
  }
  if (!any) ClearPart(part);
}

// The imaginary part is rounded only when the real part's flag marks the value complex. The result
// is always 1.
static int RoundBoth(Value *v, int mode, int n) {
  NumRoundPart(&v->re, mode, n);
  if (v->re.b[0] & 0x80) NumRoundPart(&v->im, mode, n);
  return 1;
}

int NumRoundNorm(Value *v, int norm2) { return RoundBoth(v, norm2 ? kNumNorm2 : kNumNorm1, 0); }
int NumRoundFix(Value *v, int n) { return RoundBoth(v, kNumFix, n); }
int NumRoundSci(Value *v, int n) { return RoundBoth(v, kNumSci, n); }

// Counts characters, not bytes: a multi-byte character counts once.
int NumTextChars(const char *text) {
  int n = 0;
  for (int i = 0; text[i];) {
    i += static_cast<int>(TokCharLenAt(text + i));
    ++n;
  }
  return n;
}

// The width is capped to the buffer. A longer text is cut to width characters, and a shorter one
// gets leading spaces; buf is twice the text size so that spaces plus text always fit.
char *NumAlignRight(char *out, const char *text, int width) {
  if (width > kNumTextSize - 1) width = kNumTextSize - 1;
  const int chars = NumTextChars(text);
  char buf[kNumTextSize * 2];
  char *p = buf;
  for (int i = chars; i < width; ++i) *p++ = ' ';
  const int bytes = CharBytes(text, width);
  std::memcpy(p, text, static_cast<size_t>(bytes));
  p[bytes] = 0;
  std::strcpy(out, buf);
  return out;
}

// Works like NumAlignRight, but the spaces go after the text.
char *NumPadRight(char *out, const char *text, int width) {
  if (width > kNumTextSize - 1) width = kNumTextSize - 1;
  const int chars = NumTextChars(text);
  char buf[kNumTextSize * 2];
  const int bytes = CharBytes(text, width);
  std::memcpy(buf, text, static_cast<size_t>(bytes));
  char *p = buf + bytes;
  for (int i = chars; i < width; ++i) *p++ = ' ';
  *p = 0;
  std::strcpy(out, buf);
  return out;
}

// The joiners write into an output of kNumTextSize bytes: every write is
// bounded by it, whatever the part texts hold.
namespace {

// Each Add keeps room for the terminator and re-terminates, so characters past kNumTextSize-1
// bytes are silently dropped.
struct Joined {
  char *out;
  int len;
  void Add(char c) {
    if (len < kNumTextSize - 1) out[len++] = c;
    out[len] = 0;
  }
  void Add(const char *s) {
    while (*s) Add(*s++);
  }
};

}  // namespace

// Places a 0x0D between the parts at split when the line rule asks for it.
static char *ApplyLineRule(char *out, int split, int lineRule) {
  // split -1 (no real part was written) and rule -1 never break. Rule 0 always breaks. Any other
  // rule breaks only when the text has at least 21 characters.
  if (split < 0 || lineRule == -1) return out;
  if (lineRule != 0 && NumTextChars(out) < 21) return out;
  size_t len = std::strlen(out);
  // When the text is full, its last byte is dropped to make room for the inserted break.
  if (len + 1 > static_cast<size_t>(kNumTextSize - 1)) {
    len = kNumTextSize - 2;
    out[len] = 0;
  }
  if (static_cast<size_t>(split) > len) return out;
  // Moves the tail, terminator included, one byte right to open the break position.
  std::memmove(out + split + 1, out + split, len - static_cast<size_t>(split) + 1);
  out[split] = kLineBreak;
  return out;
}

char *NumJoinRect(char *out, int reSign, const char *re, int imSign, const char *im, int unitRule,
                  int lineRule) {
  Joined j{out, 0};
  out[0] = 0;
  // The real part is skipped only when it is zero while the imaginary part is not.
  const int realWritten = !(reSign == 0 && imSign != 0);
  if (realWritten) {
    if (reSign < 0) j.Add(kNeg);
    j.Add(re);
  }
  if (imSign == 0) return out;
  // The split is the byte position just after the real text, where the break goes.
  const int split = realWritten ? j.len : -1;
  if (realWritten) {
    // Between two parts an ASCII '+' or '-' joins them. A lone imaginary part uses the negative
    // sign mark instead.
    j.Add(imSign < 0 ? '-' : '+');
  } else if (imSign < 0) {
    j.Add(kNeg);
  }
  if (!(unitRule && std::strcmp(im, "1") == 0)) j.Add(im);
  // The two-byte unit text always ends an imaginary part, even when the coefficient was left out.
  j.Add("\x7F\x50");
  return ApplyLineRule(out, split, lineRule);
}

char *NumJoinPolar(char *out, int rSign, const char *r, int thetaSign, const char *theta, int lineRule) {
  Joined j{out, 0};
  out[0] = 0;
  if (rSign < 0) j.Add(kNeg);
  j.Add(r);
  // A zero r or a zero theta gives r alone, with no separator.
  if (rSign == 0 || thetaSign == 0) return out;
  const int split = j.len;
  j.Add("\x7F\x54");
  if (thetaSign < 0) j.Add(kNeg);
  j.Add(theta);
  return ApplyLineRule(out, split, lineRule);
}

int NumToPolarParts(Value *v) {
  const int complex = (v->re.b[0] & 0x80) != 0;
  const u8 signNib = v->re.b[0] >> 4;
  // A non-fraction real whose sign nibble is not 5 or 6 and which RealIsInteger accepts keeps its
  // own value as r with theta 0, skipping ValAbs and ValArg.
  if (!complex && !RealIsFrac(&v->re) && signNib != 5 && signNib != 6 && RealIsInteger(&v->re) == 1) {
    RealSetZero(&v->im);
    v->re.b[0] |= 0x80;
    return 1;
  }
  // Otherwise r = |v| and theta = arg v in the current angle unit, both taken from the real fields
  // with flags cleared. Setting the flag on re makes the value read as complex. Either error gives
  // 0, and the caller then shows rect form.
  Value r, theta;
  ValAbs(v, &r);
  ValArg(v, &theta, SetupGetAngle());
  if (ValErrorCode(&r) || ValErrorCode(&theta)) return 0;
  v->re = r.re;
  v->re.b[0] &= 0x7F;
  v->im = theta.re;
  v->im.b[0] &= 0x7F;
  v->re.b[0] |= 0x80;
  return 1;
}

// Rounds, sets the shown exponents and formats under the current settings. Unlike NumToTextOpt, it
// does not clear the display state or the shown exponents first.
char *NumFormatConverted(Value *v, char *out, int polar) {
  const DisplaySettings s = ReadSettings();
  RoundByMode(v, s, s.mode == kNumNorm2);
  NumSetEngExponents(v, s.eng && !polar);
  return FormatFamily(v, out, s, s.eng && !polar, polar);
}

char *NumToText(const Value *v, char *out) {
  const u16 option = kNumOptNormal;
  return NumToTextOpt(v, out, &option);
}

char *NumToTextOpt(const Value *v, char *out, const u16 *option) {
  // A null option counts as 0.
  const int opt = option ? *option : 0;
  // The display state and both shown exponents are reset before any check, so nothing from the
  // last value steers this one.
  SetupSetItem(kSetupDisplayState, 0);
  NumSetEngExpRe(0);
  NumSetEngExpIm(0);
  const DisplaySettings s = ReadSettings();
  if (!IsScalarOrError(v)) return WriteError(out);
  if (s.base) return NumFormatBaseN(v, out, opt);
  if (opt == kNumOptDms) return NumFormatDms(v, out);
  Value w = *v;
  if (s.eng) ValFracToDecimal(&w, &w);
  if (ValErrorCode(&w)) return WriteError(out);
  // Polar is used when the option asks for it, or when complex mode is 2 and the option is not
  // rect. It still falls back to rect when NumToPolarParts fails.
  const int wantPolar = opt == kNumOptPolar || (opt != kNumOptRect && s.complexMode == 2);
  const int polar = wantPolar && NumToPolarParts(&w);
  const int eng = s.eng && !polar;
  // Eng display turns the Norm2 cut rule off.
  RoundByMode(&w, s, s.mode == kNumNorm2 && !eng);
  if (polar) {
    // Polar output clears the shift field of the display state.
    SetupSetItem(kSetupDisplayState, SetupGetItem(kSetupDisplayState) & ~kNumStateShiftMask);
  } else {
    NumSetEngExponents(&w, eng);
  }
  return FormatFamily(&w, out, s, eng, polar);
}

char *NumFormatBaseN(const Value *v, char *out, int option) {
  int base;
  switch (option) {
    case kNumOptDecimal:
      base = 10;
      break;
    case kNumOptHex:
      base = 16;
      break;
    case kNumOptBinary:
      base = 2;
      break;
    case kNumOptOctal:
      base = 8;
      break;
    default:
      // Without an explicit base option, the mode item plus one gives the base.
      base = SetupGetItem(kSetupMode) + 1;
      break;
  }
  if (!IsScalarOrError(v)) return WriteError(out);
  if (ValErrorCode(v)) return WriteError(out);
  BasenBits bits;
  const int narrow = base == 2;
  BcdReal x = v->re;
  x.b[0] &= 0x7F;
  // Complex values, and reals that RealToBits rejects, give Ma ERROR. Base 2 uses the narrow bit
  // form.
  if ((v->re.b[0] & 0x80) || !RealToBits(&x, bits, narrow)) return WriteError(out, "Ma ERROR");
  char *p = out;
  if (base == 10) {
    BcdReal i;
    // Base 10 turns the bits back into a real and writes up to ten significant digits, led by the
    // negative mark when the value is negative.
    RealFromBits(bits, &i, narrow);
    NumDigits r;
    if (!NumDecompose(&r, &i)) return WriteError(out, "Ma ERROR");
    char digits[kNumTextSize];
    if (NumWriteDigits(digits, &r, 10, 1) < 0) *p++ = kNeg;
    Put(p, digits);
    return out;
  }
  // Binary writes 16 one-bit digits, octal 11 three-bit digits (33 bits, the top one past the
  // 32-bit width read as 0) and hex 8 four-bit digits, highest first. Digit values 10 and above
  // are written as codes counting up from 0x1A.
  const int width = base == 2 ? 16 : 32;
  const int step = base == 2 ? 1 : base == 8 ? 3 : 4;
  const int count = base == 2 ? 16 : base == 8 ? 11 : 8;
  for (int c = count - 1; c >= 0; --c) {
    int d = 0;
    for (int b = step - 1; b >= 0; --b) {
      const int bit = c * step + b;
      d = d * 2 + (bit < width ? static_cast<int>(bits[bit] & 1) : 0);
    }
    *p++ = static_cast<char>(d < 10 ? '0' + d : 0x1A + d - 10);
  }
  *p = 0;
  return out;
}

// ---- cells ----

namespace {

// Formats one part under the budget rule of the cells. counted: the sign is
// part of the budget; budget 6 or 10 (10 uses '+' and two exponent digits).
// Plain notation stops one exponent earlier (5 in place of 6) for a negative
// part, except the uncounted imaginary part of a 6-budget cell, whose joining
// '-' stands outside its budget.
int FormatBudget(char *out, const BcdReal *part, int budget, int counted, int *sign) {
  // Plain notation is used for e in -2..limit-1. A zero part counts as e=0.
  out[0] = 0;
  *sign = 0;
  NumDigits r;
  if (!NumDecompose(&r, part) || r.fracCount) return -1;
  int zero = 1;
  for (u8 d : r.d) zero &= d == 0;
  const int e = zero ? 0 : r.exponent;
  const int neg = !zero && r.sign < 0;
  const int signChars = counted && neg ? 1 : 0;
  const int limit = neg && (counted || budget == 10) ? 5 : 6;
  if (e >= -2 && e < limit) {
    // Plain digits are the budget minus the sign minus the leading places. For e>=0 the point
    // costs one place. For e<0, "0." and the zeros cost 1-e places: e=-2 in budget 6 gives three
    // digits, 0.0123.
    int digits = budget - signChars - (e >= 0 ? 1 : 1 - e);
    // At e = limit-1 the number has limit integer digits and needs no point, so it gets limit
    // digits (123456 in a 6-budget cell).
    if (budget == 6 && e == limit - 1) digits = limit;
    if (digits < 1) digits = 1;
    *sign = NumWriteDigits(out, &r, digits, 1);
    return 0;
  }
  const int wide = budget == 10;
  char exp[8];
  // In exponent form, the mantissa gets what is left after the exponent text and the point: budget
  // 6 with e=12 in short form gives 6-(3+1) = 2 digits, as in 1.2 followed by the exponent 12.
  const int expLen = NumWriteExponent(exp, e, wide, !wide);
  int digits = budget - (expLen + 1 + signChars);
  if (digits < 1) digits = 1;
  *sign = WriteMantissa(out, r, 0, digits, 1);
  std::strcat(out, exp);
  return 1;
}

// Copy of v with fractions made decimal; 0 when it cannot be formatted.
int CellValue(const Value *v, Value *w, int round) {
  if (!IsScalarOrError(v)) return 0;
  ValFracToDecimal(v, w);
  if (ValErrorCode(w)) return 0;
  // Rounding, when asked for, uses the Norm1 rule.
  if (round) NumRoundNorm(w, 0);
  return 1;
}

char *CellRect(const Value *v, char *out, int budget, int imCounted) {
  Value w;
  // Only 6-budget cells are Norm-rounded before formatting. The real part's sign always counts
  // toward the budget, and the imaginary one only per imCounted. Rule -1 keeps the join on one
  // line.
  if (!CellValue(v, &w, budget == 6)) return nullptr;
  char re[kNumTextSize], im[kNumTextSize];
  int reSign = 0, imSign = 0;
  if (FormatBudget(re, &w.re, budget, 1, &reSign) < 0) return nullptr;
  im[0] = 0;
  if ((w.re.b[0] & 0x80) && FormatBudget(im, &w.im, budget, imCounted, &imSign) < 0) return nullptr;
  return NumJoinRect(out, reSign, re, imSign, im, 1, -1);
}

// r and theta are rounded after the conversion: rounding x and y first would
// carry their rounding into theta (120 degrees showing as 119.99).
char *CellPolar(const Value *v, char *out, int budget) {
  Value w;
  if (!CellValue(v, &w, 0)) return nullptr;
  if (!NumToPolarParts(&w)) return nullptr;
  // Only 6-budget cells are rounded, and only after the conversion.
  if (budget == 6) NumRoundNorm(&w, 0);
  char r[kNumTextSize], t[kNumTextSize];
  int rSign = 0, tSign = 0;
  if (FormatBudget(r, &w.re, budget, 1, &rSign) < 0 || FormatBudget(t, &w.im, budget, 1, &tSign) < 0)
    return nullptr;
  return NumJoinPolar(out, rSign, r, tSign, t, -1);
}

char *Cut6(char *out, const char *text) {
  // Text over six characters keeps its first five and ends with '>'. Shorter text is right-aligned
  // in six.
  if (NumTextChars(text) > 6) {
    char buf[kNumTextSize];
    const int bytes = CharBytes(text, 5);
    std::memcpy(buf, text, static_cast<size_t>(bytes));
    buf[bytes] = '>';
    buf[bytes + 1] = 0;
    return std::strcpy(out, buf);
  }
  return NumAlignRight(out, text, 6);
}

}  // namespace

char *NumFormatCell6(const Value *v, char *out) {
  char text[kNumTextSize];
  // A value that cannot be formatted shows ERROR in the same six-character cell.
  if (!CellRect(v, text, 6, 1)) Put(text, "ERROR");
  return Cut6(out, text);
}

char *NumFormatCell6Polar(const Value *v, char *out) {
  char text[kNumTextSize];
  // When the polar form fails, the rect cell is shown instead.
  if (!CellPolar(v, text, 6)) return NumFormatCell6(v, out);
  return Cut6(out, text);
}

char *NumFormatCell13(const Value *v, char *out) {
  Value w;
  char text[kNumTextSize];
  NumDigits r;
  // This cell accepts only real values; complex or unreadable ones show ERROR aligned in 13.
  if (!CellValue(v, &w, 1) || (w.re.b[0] & 0x80) || !NumDecompose(&r, &w.re))
    return NumAlignRight(out, "ERROR", 13);
  int zero = 1;
  for (u8 d : r.d) zero &= d == 0;
  const int e = zero ? 0 : r.exponent;
  char *p = text;
  if (!zero && r.sign < 0) *p++ = kNeg;
  // Plain notation keeps ten digits for e>=0, or e+11 digits for small e. e=-2 gives nine digits:
  // "0.0" plus nine digits is 12 characters, and a sign makes 13.
  if (e >= -2 && e <= 9) {
    NumWriteDigits(p, &r, e >= 0 ? 10 : e + 11, 1);
  } else {
    char exp[8];
    const int expLen = NumWriteExponent(exp, e, 0, 1);
    // The mantissa gets the 13 places left after the exponent text, the point and a sign.
    WriteMantissa(p, r, 0, 13 - (expLen + 1 + (r.sign < 0 ? 1 : 0)), 1);
    std::strcat(p, exp);
  }
  return NumAlignRight(out, text, 13);
}

char *NumFormatCell14(const Value *v, char *out) {
  char text[kNumTextSize];
  if (!CellRect(v, text, 6, 0)) Put(text, "ERROR");
  return NumAlignRight(out, text, 14);
}

char *NumFormatCell14Polar(const Value *v, char *out) {
  char text[kNumTextSize];
  if (!CellPolar(v, text, 6)) return NumFormatCell14(v, out);
  return NumAlignRight(out, text, 14);
}

char *NumFormatCell10(const Value *v, char *out) {
  char text[kNumTextSize];
  if (!CellRect(v, text, 10, 0)) Put(text, "ERROR");
  // Complex values are padded to 14 characters and reals to 10, with the spaces on the right.
  return NumPadRight(out, text, ValIsComplex(v) == 1 ? 14 : 10);
}

char *NumFormatCell10Polar(const Value *v, char *out) {
  char text[kNumTextSize];
  if (!CellPolar(v, text, 10)) return NumFormatCell10(v, out);
  // Polar output of a complex value is padded to 13 characters, and of a real to 10.
  return NumPadRight(out, text, ValIsComplex(v) == 1 ? 13 : 10);
}

// ---- shown exponents ----

static i16 GetWord(u8 n) {
  // Each shown exponent is a big-endian 16-bit word inside the setup items; SetWord writes the
  // high byte first to match.
  const u8 *p = SetupItemAddress(n);
  return static_cast<i16>(byteorder::Get16Be(p));
}

static void SetWord(u8 n, i16 e) {
  u8 *p = SetupItemAddress(n);
  p[0] = static_cast<u8>(static_cast<u16>(e) >> 8);
  p[1] = static_cast<u8>(static_cast<u16>(e) & 0xFF);
}

// Real and imaginary shown exponents are kept in separate items, which FormatPart reads as E when
// a shift is active or Eng display is on.
i16 NumGetEngExpRe() { return GetWord(kSetupEngShown); }
i16 NumGetEngExpIm() { return GetWord(kSetupEngShown2); }
void NumSetEngExpRe(i16 e) { SetWord(kSetupEngShown, e); }
void NumSetEngExpIm(i16 e) { SetWord(kSetupEngShown2, e); }
