// The copy: calculator text written out as UTF-8, and as the PC text the
// paste reads back as the same text, with the zero-width split put in where
// the paste would read two tokens as one.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "memory/token_len.h"
#include "ui/charset.h"
#include "ui/charset_internal.h"
#include "ui/keycodes.h"

namespace charset {

namespace {

// How the copy writes a token: by its reading, but a marked form (kPcForms,
// IsMarkedForm) with the zero-width space in front, so that it reads back
// as the token in a calculation, inside a string and on a text line alike
// ("\u200B!", the Base-N Not "\u200Bnot ", the graph function "\u200BY").
const char *CopyReadingOf(u16 code) {
  static const std::vector<std::pair<u16, std::string>> marked = [] {
    std::vector<std::pair<u16, std::string>> v;
    for (const PcForm &f : kPcForms)
      if (IsMarkedForm(f)) v.emplace_back(f.code, std::string(kSplit) + f.pc);
    return v;
  }();
  for (const auto &[c, reading] : marked)
    if (c == code) return reading.c_str();
  return ReadingOf(code);
}

// What the copy knows of a token's reading without running the paste: a
// reading the paste may take otherwise on its own or by what follows
// (kRisky), and whether it begins or ends with a small letter or a digit,
// which join the reading to a neighbour's into one word or number.
enum : u8 {
  kRisky = 1,
  kStartsLower = 2,
  kEndsLower = 4,
  kStartsDigit = 8,
  kEndsDigit = 16,
  // A one-byte reading that begins a longer name, relation or glyph
  // reading: risky when the next byte continues one (FollowsOn).
  kBegins = 32,
  // A reading that begins with the zero-width space (a meant form): a split
  // that stands before it is its own, not the piece's before it.
  kMarked = 64,
};

// Whether two bytes begin a name, a relation or a glyph's reading.
const std::vector<bool> &PairBegins() {
  static const std::vector<bool> pairs = [] {
    std::vector<bool> v(0x10000, false);
    auto add = [&v](const char *t, size_t n) {
      if (n >= 2) v[static_cast<u8>(t[0]) << 8 | static_cast<u8>(t[1])] = true;
    };
    for (const PasteName &n : PasteNames()) add(n.core.data(), n.core.size());
    for (const Look &l : Looks()) add(l.utf8, l.len);
    for (const PcForm &f : kPcForms)
      if (f.kind == kFormRelation) add(f.pc, std::strlen(f.pc));
    return v;
  }();
  return pairs;
}

// Calls visit with every code calculator text holds: each byte that is no
// lead byte, and each lead byte with every second byte.
template <typename Visit>
void ForEachCode(Visit visit) {
  for (u32 first = 1; first <= 0xFF; ++first) {
    if (!TokIsLeadByte(static_cast<u8>(first))) {
      visit(static_cast<u16>(first));
      continue;
    }
    for (u32 second = 0; second <= 0xFF; ++second) visit(static_cast<u16>(first << 8 | second));
  }
}

// kRisky for readings that are a blank, the negation sign, a meant form
// or a graph function (kPcForms: the paste reads them by what stands beside
// them or inside a string); that begin with a blank, E, e, a byte of a
// relation, a graph function's first letter, the minus sign U+2212 or the
// first two bytes a document's blank or quote or the split begins with
// (U+00A0, U+2000-U+203F; other readings of more than one byte, such as
// "→", read the same whatever stands before them); that the paste does not
// read back alone as the same token; or that, two bytes or more, begin a
// longer name, relation or glyph reading (kBegins for one byte, such as a
// letter).
const std::vector<u8> &ReadingFlags() {
  static const std::vector<u8> flags = [] {
    std::unordered_set<std::string> prefixes;
    auto add_prefixes = [&prefixes](const std::string &whole) {
      for (size_t n = 1; n < whole.size(); ++n) prefixes.insert(whole.substr(0, n));
    };
    for (const PasteName &n : PasteNames()) add_prefixes(n.core);
    for (const Look &l : Looks()) add_prefixes(std::string(l.utf8, l.len));
    // The bytes a reading that begins with one is read otherwise by: a
    // blank, the exponent's E and e, the bytes of the relations and the
    // graph functions' first letters.
    std::vector<bool> risky_first(256, false);
    for (const char c : {' ', 'E', 'e'}) risky_first[static_cast<u8>(c)] = true;
    for (const PcForm &f : kPcForms) {
      if (f.kind == kFormRelation) {
        add_prefixes(f.pc);
        for (const char *c = f.pc; *c != 0; ++c) risky_first[static_cast<u8>(*c)] = true;
      }
      if (f.kind == kFormNumbered) risky_first[static_cast<u8>(f.pc[0])] = true;
    }
    std::vector<u8> v(0x10000, kRisky);
    auto fill = [&](u16 code) {
      const std::string r = CopyReadingOf(code);
      u8 f = 0;
      const u8 first = r.empty() ? 0 : static_cast<u8>(r.front()), last = r.empty() ? 0 : static_cast<u8>(r.back());
      if (IsLower(first)) f |= kStartsLower;
      if (IsLower(last)) f |= kEndsLower;
      if (IsDigit(first)) f |= kStartsDigit;
      if (IsDigit(last)) f |= kEndsDigit;
      bool risky = r.empty() || r == "?" || risky_first[first] ||
                   r.compare(0, 2, "\u00A0") == 0 || r.compare(0, 2, "\xE2\x80") == 0 ||
                   r.compare(0, kMinusSignBytes, kMinusSign) == 0 || code == kTokNegSign ||
                   FormOf(code, kFormMeant) != nullptr || FormOf(code, kFormNumbered) != nullptr ||
                   (prefixes.count(r) != 0 && r.size() > 1);
      if (r.size() == 1 && prefixes.count(r) != 0) f |= kBegins;
      if (r.compare(0, kSplitBytes, kSplit) == 0) f |= kMarked;
      if (!risky) {
        PasteRead alone = ReadAt(r.data(), static_cast<u32>(r.size()), 0, PasteState{});
        risky = alone.blank || alone.split || alone.code != code || alone.used != r.size();
      }
      v[code] = static_cast<u8>(f | (risky ? kRisky : 0));
    };
    ForEachCode([&](u16 code) {
      if (code <= 0xFF || std::strcmp(CopyReadingOf(code), "?") != 0) fill(code);
    });
    return v;
  }();
  return flags;
}

// Every calculator character's and token's copy reading (CopyReadingOf),
// made once: the readings one after another (text) and, by code, where each
// begins there (at << 4) and its bytes (the low four bits), so that the copy
// of a long program does not look each token's name up again.
struct CopyReadings {
  std::string text;
  std::vector<u32> at_len;
};

const CopyReadings &CopyReadingTable() {
  static const CopyReadings table = [] {
    static_assert(kCharsetUtf8PerChar < 16, "a reading's length takes four bits");
    CopyReadings t;
    t.at_len.assign(0x10000, 0);
    auto fill = [&t](u16 code) {
      const char *r = CopyReadingOf(code);
      const u32 n = static_cast<u32>(std::strlen(r));
      t.at_len[code] = static_cast<u32>(t.text.size()) << 4 | n;
      t.text.append(r, n);
    };
    ForEachCode(fill);
    return t;
  }();
  return table;
}

// Whether the paste, standing at work[p] in state s, reads the calculator
// token `code` whose reading takes the `n` bytes there: the same token from
// the same bytes. A reading with a blank of its own in front ("and")
// reads as that blank and the name after it. A blank outside text is read
// as one, which the paste may drop: the value stays.
bool ReadsBack(const std::string &work, u32 p, const PasteState &s, u16 code, u32 n) {
  const u32 len = static_cast<u32>(work.size());
  PasteRead r = ReadAt(work.data(), len, p, s);
  if (code == kChrSpace) return r.code == kChrSpace && r.used == 1;
  if (r.split && n > kSplitBytes && MarkedFormOf(code) != nullptr) {
    // A marked form's reading: the copy's mark, then the form, read as the
    // token by the mark (so in any line), not by where it stands.
    PasteState after = s;
    Advance(&after, r);
    if (!after.after_split) return false;
    r = ReadAt(work.data(), len, p + kSplitBytes, after);
    return !r.blank && !r.split && r.code == code && r.used + kSplitBytes == n;
  }
  if (r.code == kChrSpace && r.used == 1 && n > 1 && work[p] == ' ') {
    r = ReadAt(work.data(), len, p + 1, s);
    return !r.blank && !r.split && r.space_before && r.code == code && r.used + 1 == n;
  }
  return !r.blank && !r.split && r.code == code && r.used == n;
}

}  // namespace

namespace {

// The code of the calculator character or token at text[*i] (len bytes in
// all), *i stepped past it; false at the end of the text: a zero byte that
// is no token's second byte, or a lead byte without its second byte (a
// token group's lead byte takes a zero second byte: Xmin, If).
bool NextCode(const char *text, u32 len, u32 *i, u16 *code) {
  if (text == nullptr || *i >= len || text[*i] == '\0') return false;
  const u8 b = static_cast<u8>(text[*i]);
  if (!TokIsLeadByte(b)) {
    *code = b;
    ++*i;
    return true;
  }
  if (*i + 1 >= len || TokLenAt(reinterpret_cast<const u8 *>(text) + *i) < 2) return false;
  *code = static_cast<u16>(b << 8 | static_cast<u8>(text[*i + 1]));
  *i += 2;
  return true;
}

// One calculator character or token of the text copied: its code and the
// bytes of its copy reading.
struct CopyPiece {
  u16 code;
  u32 n;
};

// Where the paste stood and what it knew as it came to a piece.
struct CopyStand {
  PasteState s;
  u32 pasted;
};

// The pieces of the calculator text (len bytes), each with its reading's
// bytes.
std::vector<CopyPiece> CopyPieces(const char *text, u32 len, const CopyReadings &readings) {
  std::vector<CopyPiece> pieces;
  pieces.reserve(len);
  u32 i = 0;
  u16 code = 0;
  while (NextCode(text, len, &i, &code)) pieces.push_back({code, readings.at_len[code] & 0xF});
  return pieces;
}

// Appends to work the readings of the pieces not yet in it (from *filled
// on) until it holds `bytes` bytes or every piece.
void FillWork(const std::vector<CopyPiece> &pieces, const CopyReadings &readings, size_t bytes, size_t *filled,
              std::string *work) {
  for (; *filled < pieces.size() && work->size() < bytes; ++*filled) {
    const u32 at_len = readings.at_len[pieces[*filled].code];
    work->append(readings.text.data() + (at_len >> 4), at_len & 0xF);
  }
}

// Whether the paste may read the piece with the flags f, whose reading
// stands at work[p], as something else: by its reading itself, by the bytes
// that follow it, or by the readings of the pieces before and after it
// (their flags). Most readings come back as they went whatever stands
// beside them.
bool MayReadOtherwise(const std::string &work, u32 p, u8 f, u8 before, u8 after, const std::vector<bool> &pairs) {
  return (f & kRisky) ||
         ((f & kBegins) && p + 1 < work.size() &&
          pairs[static_cast<u8>(work[p]) << 8 | static_cast<u8>(work[p + 1])]) ||
         ((f & kStartsLower) && (before & kEndsLower)) || ((f & kStartsDigit) && (before & kEndsDigit)) ||
         ((f & kEndsLower) && (after & kStartsLower)) || ((f & kEndsDigit) && (after & kStartsDigit));
}

// Whether a split at work[at], after a piece, is its own: not the start of
// the next piece's reading (the next piece's flags `after`; a marked reading
// begins with the last split of a run).
__attribute__((always_inline)) inline bool OwnSplitAt(const std::string &work, u32 at, u8 after) {
  const u32 len = static_cast<u32>(work.size());
  return IsSplitAt(work.data(), at, len) && (!(after & kMarked) || IsSplitAt(work.data(), at + kSplitBytes, len));
}

// The paste's step over a piece at work[p] it reads as it went, and over a
// split after it that is its own: *s and *pasted move on. Gives the piece's
// end, its split included.
__attribute__((always_inline)) inline u32 StepSame(const std::string &work, const CopyPiece &pc, u32 p, u8 after,
                                                   PasteState *s, u32 *pasted) {
  PasteRead same;
  same.code = pc.code;
  same.used = pc.n;
  Advance(s, same);
  u32 end = *pasted = p + pc.n;
  if (OwnSplitAt(work, *pasted, after)) {
    end += kSplitBytes;
    Advance(s, ReadAt(work.data(), static_cast<u32>(work.size()), *pasted, *s));
    *pasted = end;
  }
  return end;
}

// Puts a zero-width split into work where the paste, standing at the
// piece's reading work[*p] in state *s, would read it as something else: a
// split after the reading keeps the paste from reading on into what follows
// ("If" typed as letters, "!" before "="); one before it from reading it
// with what stands before (the letter E after a number, the negation sign
// after an operand, a small letter before a name that begins with one), or
// marks "!" and "Not" inside a string as the tokens; or both. Returns
// whether one went in so that the paste reads the token back. A split
// before the reading (only where a piece stands before it, whose end is
// *end_before) belongs to that piece, and the paste then stands after the
// split, at the reading (*p, *pasted, *s).
bool InsertSplits(std::string *work, const CopyPiece &pc, u32 *end_before, u32 *p, u32 *pasted, PasteState *s) {
  auto is_split = [work](u32 at) { return IsSplitAt(work->data(), at, static_cast<u32>(work->size())); };
  bool inserted = false;
  PasteRead split_read;
  split_read.split = true;
  split_read.used = kSplitBytes;
  PasteState split = *s;
  Advance(&split, split_read);
  const bool after_free = !is_split(*p + pc.n);
  const bool before_free = end_before != nullptr && !(*p >= kSplitBytes && is_split(*p - kSplitBytes));
  if (after_free) {
    work->insert(*p + pc.n, kSplit);
    inserted = ReadsBack(*work, *p, *s, pc.code, pc.n);
    if (!inserted) work->erase(*p + pc.n, kSplitBytes);
  }
  if (!inserted && before_free) {
    work->insert(*p, kSplit);
    inserted = ReadsBack(*work, *p + kSplitBytes, split, pc.code, pc.n);
    if (!inserted && after_free) {
      work->insert(*p + kSplitBytes + pc.n, kSplit);
      inserted = ReadsBack(*work, *p + kSplitBytes, split, pc.code, pc.n);
      if (!inserted) work->erase(*p + kSplitBytes + pc.n, kSplitBytes);
    }
    if (inserted) {
      *end_before += kSplitBytes;
      *p += kSplitBytes;
      *pasted = *p;
      *s = split;
    } else {
      work->erase(*p, kSplitBytes);
    }
  }
  return inserted;
}

// The piece to check again once a split went in at piece k, whose reading
// now stands at work[p]. A split keeps apart what stands on its two sides,
// so a name before it that the next letter joined to a word may read now:
// the pieces of the last few bytes are checked again, from one where the
// paste stood at a piece's start. k when there is none.
size_t RecheckFrom(const std::vector<u32> &ends, const std::vector<CopyStand> &stands, size_t k, u32 p) {
  size_t j = k;
  while (j > 0 && p - (j - 1 == 0 ? 0 : ends[j - 2]) <= 2 * kCharsetUtf8PerChar) --j;
  while (j > 0 && stands[j].pasted != ends[j - 1]) --j;
  return j;
}

// The paste's steps from *pasted over the piece whose reading ends at
// work[end] (on into the next piece when it reads across, which is then not
// checked), and over a split after it that is its own (the next piece's
// flags `after`): *s and *pasted move on. Gives the piece's end, its split
// included.
u32 StepOver(const std::string &work, u32 end, u8 after, PasteState *s, u32 *pasted) {
  const u32 wlen = static_cast<u32>(work.size());
  while (*pasted < end) {
    const PasteRead r = ReadAt(work.data(), wlen, *pasted, *s);
    Advance(s, r);
    *pasted += r.used;
  }
  if (*pasted == end && OwnSplitAt(work, end, after)) {
    end += kSplitBytes;
    const PasteRead r = ReadAt(work.data(), wlen, *pasted, *s);
    Advance(s, r);
    *pasted = end;
  }
  return end;
}

// Writes to dst (room bytes and a terminator) as many whole pieces of work
// as fit, each ending at its end; gives the bytes written.
u32 WholePiecesOut(const std::string &work, const std::vector<u32> &ends, u32 room, char *dst) {
  u32 out = 0;
  for (const u32 end : ends) {
    if (end > room) break;
    out = end;
  }
  std::memcpy(dst, work.data(), out);
  dst[out] = '\0';
  return out;
}

}  // namespace

}  // namespace charset

using namespace charset;

u32 CharsetToUtf8(const char *text, u32 len, char *dst, u32 cap) {
  if (dst == nullptr || cap == 0) return 0;
  const u32 room = cap - 1;
  u32 out = 0;
  u32 i = 0;
  u16 code = 0;
  while (NextCode(text, len, &i, &code)) {
    const char *reading = ReadingOf(code);
    const u32 n = static_cast<u32>(std::strlen(reading));
    if (out + n > room) break;
    std::memcpy(dst + out, reading, n);
    out += n;
  }
  dst[out] = '\0';
  return out;
}

u32 CharsetToPcText(const char *text, u32 len, char *dst, u32 cap) {
  if (dst == nullptr || cap == 0) return 0;
  const u32 room = cap - 1;
  // Each token's reading, one after another (work), then checked as the
  // paste would read it: where the paste would read a token as something
  // else because of what stands beside it, a zero-width split goes in after
  // or before its reading so that the paste reads the same token back.
  //
  // work holds the readings only some way ahead of the piece checked, so
  // that a split put in moves a short tail, never the rest of a long text:
  // the copy's time grows with the text's length alone. The paste looks
  // ahead of where it stands by at most a name or a glyph's reading, a
  // number's few digits and the splits between them, well within kAhead.
  static const u32 kAhead = 4 * (CharsetLongestReading() + 4 * kSplitBytes) + 64;
  const CopyReadings &readings = CopyReadingTable();
  const std::vector<CopyPiece> pieces = CopyPieces(text, len, readings);
  std::string work;
  work.reserve(static_cast<size_t>(len) * 4);
  size_t filled = 0;  // the pieces whose readings are in work
  // Each piece's end in work once the splits are in (a split between two
  // pieces belongs to the piece before it, so that each takes at most one),
  // and where the paste stood and what it knew as it came to the piece.
  std::vector<u32> ends(pieces.size());
  std::vector<CopyStand> stands(pieces.size());
  PasteState s;
  u32 pasted = 0;  // where the paste stands in work
  const std::vector<u8> &flags = ReadingFlags();
  const std::vector<bool> &pairs = PairBegins();
  for (size_t k = 0; k < pieces.size();) {
    const CopyPiece &pc = pieces[k];
    u32 p = k == 0 ? 0 : ends[k - 1];
    if (filled < pieces.size())
      FillWork(pieces, readings, static_cast<size_t>(std::max(p, pasted)) + kAhead, &filled, &work);
    stands[k] = {s, pasted};
    // The paste is run only on the readings that may come back otherwise.
    const u8 f = flags[pc.code];
    const u8 before = k > 0 ? flags[pieces[k - 1].code] : 0;
    const u8 after = k + 1 < pieces.size() ? flags[pieces[k + 1].code] : 0;
    if (pasted == p && !MayReadOtherwise(work, p, f, before, after, pairs)) {
      ends[k] = StepSame(work, pc, p, after, &s, &pasted);
      ++k;
      continue;
    }
    const bool reads_back = pasted == p && ReadsBack(work, p, s, pc.code, pc.n);
    if (reads_back && pc.code != kChrSpace && work[p] != ' ') {
      ends[k] = StepSame(work, pc, p, after, &s, &pasted);
      ++k;
      continue;
    }
    if (pasted == p && !reads_back && InsertSplits(&work, pc, k > 0 ? &ends[k - 1] : nullptr, &p, &pasted, &s)) {
      const size_t j = RecheckFrom(ends, stands, k, p);
      if (j < k) {
        s = stands[j].s;
        pasted = stands[j].pasted;
        k = j;
        continue;
      }
    }
    ends[k] = StepOver(work, p + pc.n, after, &s, &pasted);
    ++k;
  }
  return WholePiecesOut(work, ends, room, dst);
}
