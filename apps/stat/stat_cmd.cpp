// The settings record "STATap", command titles, result rounding and the
// "Save Res" stores of the statistics commands.
#include "apps/stat/stat_cmd.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "apps/stat/stat_anova.h"
#include "apps/stat/stat_data.h"
#include "apps/stat/stat_error.h"
#include "data/msg_ids.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "ui/msg.h"
#include "ui/setup.h"
#include "ui/text.h"

using namespace realvalue;

namespace {

// STATap in folder @STAT is opened by this pair in both StatLoadSettings and StatSaveSettings.
// Each of them accepts only an item of exactly sizeof(StatAp) bytes.
constexpr const char *kFolder = "@STAT";
constexpr const char *kItem = "STATap";
// This counts the consecutive BcdReal fields from mu to numtrial in StatAp: 12 on the first line
// and 11 on the second. The loops that index from &ap->mu depend on that field order. The 18 words
// take 36 bytes, and 312 − 36 leaves 12 bytes per real.
constexpr int kApReals = 23;  // mu .. numtrial

// The command codes in the order of their titles: code kStatTitleCodes[i]
// has title kMsgStatCommandTitles + i.
constexpr u32 kStatTitleCodes[] = {
    kStatCmdOneSampleZTest, kStatCmdTwoSampleZTest, kStatCmdOnePropZTest, kStatCmdTwoPropZTest,
    kStatCmdOneSampleTTest, kStatCmdTwoSampleTTest, kStatCmdLinRegTTest,  kStatCmdChiSquareTest,
    kStatCmdTwoSampleFTest, kStatCmdAnova,          kStatCmdOneSampleZInt, kStatCmdTwoSampleZInt,
    kStatCmdOnePropZInt,    kStatCmdTwoPropZInt,    kStatCmdOneSampleTInt, kStatCmdTwoSampleTInt,
    kStatCmdNormPd,         kStatCmdNormCd,         kStatCmdInvNorm,       kStatCmdTPd,
    kStatCmdTCd,            kStatCmdChiPd,          kStatCmdChiCd,         kStatCmdFPd,
    kStatCmdFCd,            kStatCmdBinomPd,        kStatCmdBinomCd,       kStatCmdPoissonPd,
    kStatCmdPoissonCd,      kStatCmdGeoPd,          kStatCmdGeoCd,
};

// The bounds are inclusive: In(11, 1, 11) holds and In(0, 1, 11) does not.
bool In(i16 v, i16 lo, i16 hi) { return v >= lo && v <= hi; }

// Creates list `list` anew with count elements and stores the normalized values at positions
// 1..count. If any store fails, the half-filled list is deleted and that store's code is returned.
// A failed create returns its code at once, and 0 means every value was stored.
u32 WriteList(u32 list, i32 count, const BcdReal *values) {
  if (u32 e = StatListCreate(list, static_cast<u32>(count))) return e;
  for (i32 i = 0; i < count; ++i) {
    R v;
    RealNormalize(&values[i], &v);
    if (u32 e = StatListSetValue(list, static_cast<u32>(i + 1), &v)) {
      StatListDelete(list);
      return e;
    }
  }
  return 0;
}

}  // namespace

bool StatSettingsItemOk(const u8 *data, u32 size) {
  // Only the size and the 23 reals are checked here. The 18 words are left to StatSanitizeSettings
  // on load.
  return size == sizeof(StatAp) && RealsAreScalarForm(data + offsetof(StatAp, mu), kApReals);
}

u32 StatLoadSettings(StatAp *ap) {
  u32 size = 0;
  // An open failure and a wrong size give the same kErrMemory.
  if (McsOpenInFolder(kFolder, kItem, &size) != 0 || size != sizeof(StatAp)) return kErrMemory;
  if (McsReadCurrent(0, sizeof(StatAp), ap) != 0) return kErrMemory;
  // After sanitizing, every selector is in its range and every real is either well formed or Ma
  // ERROR.
  StatSanitizeSettings(ap);
  return 0;
}

u32 StatSaveSettings(const StatAp *ap) {
  u32 size = 0;
  // A record of the right size is overwritten in place. A write result of 0..2 counts as success.
  if (McsOpenInFolder(kFolder, kItem, &size) == 0 && size == sizeof(StatAp)) {
    const u32 r = McsWriteCurrent(sizeof(StatAp), ap, 0);
    return r <= 2 ? 0 : kErrMemory;
  }
  // Otherwise the item is missing or has another size. Whatever is there is deleted, with the
  // result ignored, and the full record is created fresh.
  McsDeleteInFolder(kFolder, kItem);
  return McsCreateInFolder(kFolder, kItem, sizeof(StatAp), ap) == 0 ? 0 : kErrMemory;
}

void StatDefaultSettings(StatAp *ap) {
  // command and resultValid are kept across the memset and put back afterwards.
  const i16 command = ap->command, valid = ap->resultValid;
  std::memset(ap, 0, sizeof *ap);
  ap->command = command;
  ap->resultValid = valid;
  ap->data = 1;
  ap->cond = 0;
  ap->rows = 1;
  ap->pooled = 0;
  ap->dependent = 2;
  ap->list1 = 1;
  ap->list2 = 2;
  ap->factorA = 1;
  ap->factorB = 2;
  ap->observed = 1;
  ap->expected = 2;
  ap->howMany = 1;
  // -1 is Left.
  ap->tail = -1;
  ap->saveRes = 0;
  // Each real is set to Zero() explicitly, whatever bytes the memset left.
  BcdReal *reals = &ap->mu;
  for (int i = 0; i < kApReals; ++i) reals[i] = Zero();
  // The deviations default to 1 and the level to 0.95. Every other real stays 0.
  ap->sigma1 = ap->sigma2 = ap->sx1 = ap->sx2 = One();
  ap->level = Num("0.95");
}

void StatSanitizeSettings(StatAp *ap) {
  // A record from a backup may hold anything: each selector out of its
  // range takes its default.
  StatAp d;
  // Zeroed first because StatDefaultSettings copies d's own command and resultValid back into it.
  std::memset(&d, 0, sizeof d);
  StatDefaultSettings(&d);
  auto fix = [](i16 *v, i16 lo, i16 hi, i16 def) {
    if (!In(*v, lo, hi)) *v = def;
  };
  fix(&ap->data, 0, 1, d.data);
  fix(&ap->cond, -1, 1, d.cond);
  // rows lies in 1..11. The list selectors take 1..26, and the frequency lists 0..26, where 0
  // means every frequency is 1.
  fix(&ap->rows, 1, 11, d.rows);
  fix(&ap->pooled, 0, 1, d.pooled);
  fix(&ap->dependent, 1, 26, d.dependent);
  fix(&ap->list1, 1, 26, d.list1);
  fix(&ap->list2, 1, 26, d.list2);
  fix(&ap->factorA, 1, 26, d.factorA);
  fix(&ap->factorB, 1, 26, d.factorB);
  fix(&ap->freq1, 0, 26, d.freq1);
  fix(&ap->freq2, 0, 26, d.freq2);
  fix(&ap->observed, 1, 26, d.observed);
  fix(&ap->expected, 1, 26, d.expected);
  fix(&ap->howMany, 1, 2, d.howMany);
  fix(&ap->tail, -1, 1, d.tail);
  fix(&ap->saveRes, 0, 26, d.saveRes);
  // Unlike the other words, this one falls back to 0, so a damaged record never claims that a
  // result can be shown again.
  fix(&ap->resultValid, 0, 1, 0);
  // A malformed real becomes Ma ERROR: the command that uses it stops there
  // instead of computing with bytes no operation reads alike.
  BcdReal *reals = &ap->mu;
  for (int i = 0; i < kApReals; ++i)
    if (!RealIsWellFormed(&reals[i])) reals[i] = Error(kErrMa);
}

const char *StatTitleText(u32 code, char *out, u32 size) {
  // Cleared first so that a code with no title, such as 60, yields an empty text. A match at index
  // i reads message kMsgStatCommandTitles + i. For example, kStatCmdAnova (52) sits at index 9.
  out[0] = 0;
  for (i32 i = 0; i < static_cast<i32>(std::size(kStatTitleCodes)); ++i)
    if (kStatTitleCodes[i] == code) MsgTextPlain(kMsgStatCommandTitles + i, out, size);
  return out;
}

void StatShowTitle(u32 code) {
  char text[40];
  StatTitleText(code, text, sizeof text);
  TextLocate(1, 1);
  // The title fills a 21-column field at column 1, row 1.
  TextPrintField(text, 21);
}

// Maps a result row id to the record field a Variable-mode use reads. The one-sample ids Mean, Sx
// and N share the first-sample fields. Any other id stores nothing, but the record is still saved,
// so the result is always StatSaveSettings's 0 or kErrMemory.
u32 StatKeepResultParams(const BcdReal *value, StatAp *ap, u32 resultId) {
  BcdReal *field = nullptr;
  switch (resultId) {
    case kStatResMean:
    case kStatResMean1: field = &ap->mean1; break;
    case kStatResMean2: field = &ap->mean2; break;
    case kStatResSx:
    case kStatResSx1: field = &ap->sx1; break;
    case kStatResSx2: field = &ap->sx2; break;
    case kStatResN:
    case kStatResN1: field = &ap->n1; break;
    case kStatResN2: field = &ap->n2; break;
    case kStatResDf: field = &ap->df; break;
    default: break;
  }
  if (field) *field = *value;
  return StatSaveSettings(ap);
}

BcdReal *StatRoundForDisplay(const BcdReal *src, BcdReal *dst) {
  // Error values pass through unchanged.
  if (IsErr(*src)) return Put(*src, dst);
  const int e = RealExponent(src);
  // An exponent, as RealExponent reports it, in -2..5 asks for 10 digits; any other asks for 6. A
  // negative value then loses one more, so a negative value with exponent 7 asks for 5.
  int digits = e >= -2 && e <= 5 ? 10 : 6;
  if (Lt(*src, Zero()).Holds()) --digits;
  // The core's rounding keeps digits - 1 significant digits, which with the
  // sign and point fills the ten columns of the value.
  R r;
  RealRoundDigits(src, &r, digits);
  // If the rounding itself yields an error, the unrounded value is shown.
  return Put(IsErr(r) ? *src : r, dst);
}

u32 StatSaveResultList(u8 list, i32 count, const BcdReal *values) {
  // All values are checked before any list is touched. The check runs even for list 0 (None), so
  // an error among the values still reports Ma ERROR.
  for (i32 i = 0; i < count; ++i)
    if (IsErr(values[i])) return kErrMa;
  if (list == 0) return 0;
  return WriteList(list, count, values);
}

u32 StatSaveWorkList(u8 list) {
  // List Ans (file 0, list 0) is copied into a buffer first. An unreadable or error element
  // deletes List Ans and gives Ma ERROR.
  const u32 n = ItemListSize(0, 0);
  std::vector<R> v(n);
  for (u32 i = 0; i < n; ++i) {
    if (StatListGetReal(0, i + 1, &v[i]) != 0 || IsErr(v[i])) {
      StatListDelete(0);
      return kErrMa;
    }
  }
  if (list == 0) return 0;
  // Any write failure is reported as kErrMemory, whatever its code.
  return WriteList(list, static_cast<i32>(n), v.data()) ? kErrMemory : 0;
}

u32 StatSaveAnovaResults(u32 list, u32 howMany, const StatAnova1Rec *one, const StatAnova2Rec *two) {
  if (list == 0) return 0;
  // Rows: A (B, AB) and ERR; F and p without ERR.
  std::vector<const StatAnovaRow *> rows;
  // A one-way ANOVA has rows A and ERR. A two-way one has A, B, AB (only when single is 0) and
  // ERR.
  if (howMany == 1) {
    rows = {&one->a, &one->err};
  } else {
    rows = {&two->a, &two->b};
    if (two->single == 0) rows.push_back(&two->ab);
    rows.push_back(&two->err);
  }
  const i32 n = static_cast<i32>(rows.size());
  std::vector<R> col[5];
  for (i32 i = 0; i < n; ++i) {
    const StatAnovaRow &r = *rows[i];
    col[0].push_back(r.df);
    col[1].push_back(r.ss);
    col[2].push_back(r.ms);
    // F and p leave out the last row, ERR. With interaction that gives four rows, so lists
    // list..list+2 get 4 elements and list+3 and list+4 get 3.
    if (i + 1 < n) {
      col[3].push_back(r.f);
      col[4].push_back(r.p);
    }
  }
  // Every value is checked before any memory is measured or any list written.
  for (const std::vector<R> &c : col)
    for (const R &v : c)
      if (IsErr(v)) return kErrMa;
  // Room for all five first, so that a refusal changes nothing: each new
  // list needs its item and its directory record, and the lists it replaces
  // give their items back.
  u32 total = 0, used = 0, room = 0;
  McsGetMemoryUse(&total, &used, &room);
  // have is the free room plus the arrays of the lists being replaced. need is each new array plus
  // its directory record. Both are 64-bit, so sums of 32-bit sizes cannot wrap.
  u64 have = room, need = 0;
  u32 old[5] = {};
  for (u32 k = 0; k < 5; ++k) {
    // An unreadable list size stops with kErrSystem before anything is written.
    if (StatListSize(list + k, &old[k]) != 0) return kErrSystem;
    if (old[k]) have += ItemArrayBytes(old[k], false);
    need += ItemArrayBytes(static_cast<u32>(col[k].size()), false) + sizeof(McsItemRecord);
  }
  if (have < need) return kErrMemory;
  // Lists that shrink first: the room they free is what the growing ones
  // were counted on.
  for (int pass = 0; pass < 2; ++pass)
    for (u32 k = 0; k < 5; ++k) {
      // Pass 0 writes lists that keep or lose elements, and pass 1 the ones that grow. A list of
      // equal size counts as not growing.
      const bool grows = col[k].size() > old[k];
      if (grows != (pass == 1)) continue;
      // A failure stops at once, and lists written earlier in the loop stay written.
      if (u32 e = WriteList(list + k, static_cast<i32>(col[k].size()), col[k].data())) return e;
    }
  return 0;
}

u32 StatSaveResiduals(u32 xList, u32 yList, const BcdReal *b, const BcdReal *a) {
  // Target 0 means no Resid List is set, so nothing is computed.
  const u32 target = SetupGetItem(kSetupResidList);
  if (target == 0) return 0;
  u32 n = 0;
  // The residual count is the size of xList, and yList is read at the same positions.
  if (u32 e = StatListSize(xList, &n)) return e;
  std::vector<R> e(n);
  for (u32 i = 0; i < n; ++i) {
    R x, y;
    if (u32 c = StatListGetReal(xList, i + 1, &x)) return c;
    if (u32 c = StatListGetReal(yList, i + 1, &y)) return c;
    // Element i is y − normalized(a + b·x). For example, a = 1, b = 2, x = 3 and y = 8 give a fit
    // of 7 and a residual of 1.
    const R sum = Add(*a, Mul(*b, x));
    R fit;
    RealNormalize(&sum, &fit);
    e[i] = Sub(y, fit);
    // The first error residual returns its code, and nothing is written.
    if (IsErr(e[i])) return RealErrorCode(&e[i]);
  }
  // Any write failure is reported as kErrMemory.
  return WriteList(target, static_cast<i32>(n), e.data()) ? kErrMemory : 0;
}
