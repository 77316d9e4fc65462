// The V-Window items: "VWIN" and "VWINR" read and written whole or a value
// at a time, the preset windows, the work copies "PREVWIN" and "ORIGVWIN",
// the zoom factors, the V-Window memories and the picture memories.
#include "graph/memory/gmem_vwin.h"

#include <cstdio>
#include <cstring>

#include "memory/mcs_api.h"
#include "memory/token_len.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "number/value.h"
#include "ui/errcode.h"
#include "ui/setup.h"

namespace {

constexpr u8 kKindVwin = kMcsKindList;  // folder "main", the list item type
// Item kind of the picture memories "PICT"1.."PICT"20.
constexpr u8 kKindPict = 7;
constexpr u32 kVwinBytes = sizeof(VwinRecord);
// Size of each picture and of "SCREEN": reads need at least this many bytes, and a remade item
// holds exactly this many.
constexpr u32 kPictBytes = 2048;

// One preset window: the V-Window code it answers to and its six values as decimal text. byUnit
// picks the row by angle unit; otherwise row 0 is used and the other rows stay empty.
struct Preset {
  i32 code;
  const char *v[3][6];  // Deg, Rad, Gra (one row when the unit does not matter)
  bool byUnit;
};

// Xmin, Xmax, Xscale, Ymin, Ymax, Yscale.
const Preset kPresets[] = {
    {304, {{"-6.3", "6.3", "1", "-3.1", "3.1", "1"}}, false},
    {305,
     {{"-540", "540", "90", "-1.6", "1.6", "0.5"},
      {"-9.4247779607694", "9.4247779607694", "1.5707963267949", "-1.6", "1.6", "0.5"},
      {"-600", "600", "100", "-1.6", "1.6", "0.5"}},
     true},
    {306,
     {{"-270", "450", "90", "-6", "6", "2"},
      {"-4.7123889803847", "7.8539816339745", "1.5707963267949", "-6", "6", "2"},
      {"-300", "500", "100", "-6", "6", "2"}},
     true},
    {307,
     {{"-1.26", "1.26", "0.5", "-90", "90", "45"},
      {"-1.26", "1.26", "0.5", "-1.5707963267949", "1.5707963267949", "0.78539816339745"},
      {"-1.26", "1.26", "0.5", "-100", "100", "50"}},
     true},
    {308,
     {{"-1.26", "1.26", "0.5", "-20", "180", "45"},
      {"-1.26", "1.26", "0.5", "-0.349065850398866", "3.1415926535898", "0.78539816339745"},
      {"-1.26", "1.26", "0.5", "-2.22222222222222", "200", "50"}},
     true},
    {309,
     {{"-6.3", "6.3", "2", "-90", "90", "45"},
      {"-6.3", "6.3", "2", "-1.5707963267949", "1.5707963267949", "0.78539816339745"},
      {"-6.3", "6.3", "2", "-100", "100", "50"}},
     true},
    {310, {{"-6.3", "6.3", "2", "-10", "10", "5"}}, false},
    {311, {{"-4.2", "4.2", "1", "-1", "5", "1"}}, false},
    {312, {{"-3.15", "3.15", "1", "-1.6", "1.6", "0.5"}}, false},
    {313, {{"-6.3", "6.3", "2", "-3.5", "3.5", "1"}}, false},
    {314, {{"-1", "11.6", "2", "-2", "3.5", "1"}}, false},
    {315, {{"-2.1", "2.1", "0.5", "-2", "2", "0.5"}}, false},
    {316, {{"-1", "11.6", "2", "-1", "1.48", "0.5"}}, false},
    {317, {{"-2.1", "2.1", "1", "-1.2", "8.1", "2"}}, false},
    {318, {{"-1.26", "1.26", "0.5", "-1.2", "8.1", "2"}}, false},
    {319, {{"-12.6", "12.6", "2", "-5", "40", "5"}}, false},
    {320, {{"-6.3", "6.3", "2", "-4", "4", "2"}}, false},
    {321, {{"-1", "11.6", "2", "-1.5", "3", "1"}}, false},
    {322, {{"-1", "11.6", "2", "-1.5", "4", "1"}}, false},
    {323, {{"-11.6", "11.6", "2", "-3", "3", "1"}}, false},
    {324, {{"-10", "10", "1", "-10", "10", "1"}}, false},
    {344, {{"-3.2", "3.2", "1", "-0.1", "0.45", "0.1"}}, false},
};

// Any setup value above 2 falls back to 0 (Deg), so the result always indexes one of the three
// rows.
u32 AngleUnit() {
  const u8 unit = SetupGetItem(kSetupAngle);
  return unit <= 2 ? unit : 0;
}

// Nonzero selects the main window "VWIN" and zero the right-hand "VWINR"; every toVwin flag below
// follows this.
const char *VwinName(i32 toVwin) { return toVwin ? "VWIN" : "VWINR"; }

// The first `bytes` bytes of an item; 4 when it is missing or shorter.
u32 ReadBytes(u8 kind, const char *name, void *dst, u32 bytes) {
  u32 size = 0;
  u8 *data = nullptr;
  // A longer item reads fine; only its leading bytes are copied.
  if (McsOpenByKindPtr(kind, name, &size, &data) != 0 || data == nullptr || size < bytes) return kErrMemory;
  std::memcpy(dst, data, bytes);
  return 0;
}

// Overwrites the item's first `bytes` bytes; a missing item, or one too short
// for them, is made anew.
u32 WriteBytes(u8 kind, const char *name, const void *src, u32 bytes) {
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenByKindPtr(kind, name, &size, &data) == 0 && size >= bytes) {
    // Results 0 to 2 from McsWriteByKind and McsCreateByKind count as success. An item longer than
    // bytes keeps its tail.
    return McsWriteByKind(kind, name, bytes, src, 0) <= 2 ? 0 : kErrMemory;
  }
  McsDeleteByKind(kind, name);
  return McsCreateByKind(kind, name, bytes, src) <= 2 ? 0 : kErrMemory;
}

bool Exists(u8 kind, const char *name) {
  u32 size = 0;
  return McsOpenByKind(kind, name, &size) == 0;
}

}  // namespace

// Exact size and every field in scalar form; a VWIN of any other length fails.
bool GmemVwinItemOk(const u8 *data, u32 size) {
  return size == kVwinBytes && RealsAreScalarForm(data, kVwinFieldCount);
}

// Exactly 24 bytes, with both reals in scalar form.
bool GmemZoomFactorsItemOk(const u8 *data, u32 size) { return size == 24 && RealsAreScalarForm(data, 2); }

// Only the size is checked; the picture bytes can hold anything.
bool GmemPictItemOk(const u8 *, u32 size) { return size == kPictBytes; }

namespace {

u32 ReadItem(const char *name, VwinRecord *rec) { return ReadBytes(kKindVwin, name, rec, kVwinBytes); }
u32 WriteItem(const char *name, const VwinRecord *rec) { return WriteBytes(kKindVwin, name, rec, kVwinBytes); }

// Parses a decimal text into a fresh real, ignoring NumParse's result; used only with constant
// texts of this file.
BcdReal Num(const char *text) {
  BcdReal r{};
  NumParse(text, &r);
  return r;
}

// Strictly above zero; RealCompare gives 1 when the relation holds.
bool IsPositive(const BcdReal *v) {
  const BcdReal zero{};
  return RealCompare(kRealCmpGt, v, &zero) == 1;
}

bool IsZero(const BcdReal *v) {
  const BcdReal zero{};
  return RealCompare(kRealCmpEq, v, &zero) == 1;
}

// The named window, made with the initial window when missing.
u32 ReadOrMake(i32 toVwin, VwinRecord *rec) {
  // A missing or short window is rebuilt from the initial preset, which also deletes "PREVWIN",
  // and then read again.
  if (ReadItem(VwinName(toVwin), rec) == 0) return 0;
  if (GmemResetVwin(toVwin) != 0) return kErrMemory;
  return ReadItem(VwinName(toVwin), rec);
}

u32 ReadValue(i32 toVwin, BcdReal *out, i32 idx) {
  // An index outside the record is kErrMemory here but kErrRange in WriteValue.
  if (idx < 0 || idx >= kVwinFieldCount) return kErrMemory;
  VwinRecord rec;
  if (ReadOrMake(toVwin, &rec) != 0) return kErrMemory;
  *out = rec.f[idx];
  return 0;
}

// x = a op b, normalised.
BcdReal Norm(BcdReal x) {
  RealNormalize(&x, &x);
  return x;
}

// The record is changed in a local copy and written whole only after every check passes, so a
// refused value leaves the item as it was.
u32 WriteValue(i32 toVwin, const BcdReal *value, i32 idx) {
  if (idx < 0 || idx >= kVwinFieldCount) return kErrRange;
  // Every value must lie strictly between -1e98 and 1e98 and carry no error.
  if (VwinCheckRange(value) != 0) return kErrRange;
  BcdReal v = *value;
  // Dot widths must be above zero and the T pitch nonzero.
  if ((idx == kVwinXdot || idx == kVwinXdotHalf) && !IsPositive(&v)) return kErrRange;
  if (idx == kVwinTpitch && IsZero(&v)) return kErrRange;
  VwinRecord rec;
  if (ReadOrMake(toVwin, &rec) != 0) return kErrMemory;
  const BcdReal n126 = Num("126");
  const BcdReal n62 = Num("62");
  // Changing Xmin or Xmax keeps the dot widths in step: width/126 for Xdot and width/62 for the
  // other. With Xmin -6.3 and Xmax set to 6.3, the width 12.6 gives Xdot 0.1 and 12.6/62 for the
  // half-width dot.
  if (idx == kVwinXmin || idx == kVwinXmax) {
    BcdReal w;
    if (idx == kVwinXmin) {
      RealSub(&rec.f[kVwinXmax], &v, &w);
    } else {
      RealSub(&v, &rec.f[kVwinXmin], &w);
    }
    BcdReal a;
    BcdReal b;
    a = Norm(*RealDiv(&w, &n126, &a));
    b = Norm(*RealDiv(&w, &n62, &b));
    if (VwinCheckRange(&a) != 0 || VwinCheckRange(&b) != 0) return kErrRange;
    rec.f[kVwinXdot] = a;
    rec.f[kVwinXdotHalf] = b;
  } else if (idx == kVwinXdot || idx == kVwinXdotHalf) {
    const bool full = idx == kVwinXdot;
    BcdReal w;
    w = Norm(*RealMul(&v, full ? &n126 : &n62, &w));
    BcdReal a;
    a = Norm(*RealAdd(&rec.f[kVwinXmin], &w, &a));
    BcdReal b;
    b = Norm(*RealDiv(&w, full ? &n62 : &n126, &b));
    if (VwinCheckRange(&a) != 0 || VwinCheckRange(&b) != 0) return kErrRange;
    rec.f[kVwinXmax] = a;
    rec.f[full ? kVwinXdotHalf : kVwinXdot] = b;
  } else if (idx == kVwinXscale || idx == kVwinYscale) {
    // Scales are stored as magnitudes: -2 becomes 2.
    RealAbs(&v, &v);
  }
  rec.f[idx] = v;
  // Any accepted change drops the saved previous window "PREVWIN".
  GmemDeletePrevVwin();
  return WriteItem(VwinName(toVwin), &rec);
}

// The record starts zeroed, so an unknown code leaves every value 0 except the T range that
// GmemStoreInitialVwin adds.
u32 ResetTo(i32 code, i32 toVwin) {
  VwinRecord rec;
  std::memset(&rec, 0, sizeof rec);
  VwinPreset(&rec, code);
  return GmemStoreInitialVwin(&rec, toVwin);
}

constexpr u8 kKindFactor = kMcsKindList;
// Xfact then Yfact, both in the one item "FACTOR".
constexpr u32 kFactorBytes = 2 * sizeof(BcdReal);

// Prefix and decimal n within 12 bytes, e.g. "VMEM3" or "PICT20"; callers pass 12-byte buffers.
void NumberedName(const char *prefix, i32 n, char *dst) {
  std::snprintf(dst, 12, "%s%d", prefix, static_cast<int>(n));
}

}  // namespace

// The same relation as WriteValue's: Xdot = (Xmax - Xmin)/126 and the half-width dot (Xmax -
// Xmin)/62, each normalised, with no range checks.
void VwinSetDots(VwinRecord *rec) {
  BcdReal width;
  BcdReal n;
  RealSub(&rec->f[kVwinXmax], &rec->f[kVwinXmin], &width);
  NumParse("126", &n);
  RealDiv(&width, &n, &rec->f[kVwinXdot]);
  RealNormalize(&rec->f[kVwinXdot], &rec->f[kVwinXdot]);
  NumParse("62", &n);
  RealDiv(&width, &n, &rec->f[kVwinXdotHalf]);
  RealNormalize(&rec->f[kVwinXdotHalf], &rec->f[kVwinXdotHalf]);
}

// A code not in the table returns with rec untouched. For code 305 in Rad the second row is used,
// so Xmin becomes -9.4247779607694; the dot widths are then derived from Xmin and Xmax.
void VwinPreset(VwinRecord *rec, i32 code) {
  for (const Preset &p : kPresets) {
    if (p.code != code) continue;
    const char *const *v = p.v[p.byUnit ? AngleUnit() : 0];
    static const u8 kFields[6] = {kVwinXmin, kVwinXmax, kVwinXscale, kVwinYmin, kVwinYmax, kVwinYscale};
    // Each field is cleared before parsing so nothing of its old value remains.
    for (int i = 0; i < 6; ++i) NumParse(v[i], RealSetZero(&rec->f[kFields[i]]));
    VwinSetDots(rec);
    return;
  }
}

// Tmin, Tmax and the T pitch are consecutive fields from kVwinTmin; each unit gives 100 steps over
// one turn, e.g. 360/3.6 = 100 in Deg.
void VwinSetTRange(VwinRecord *rec) {
  static const char *const kT[3][3] = {
      {"0", "360", "3.6"}, {"0", "6.28318530717960", "0.0628318530717960"}, {"0", "400", "4"}};
  const u32 unit = AngleUnit();
  for (int i = 0; i < 3; ++i) NumParse(kT[unit][i], RealSetZero(&rec->f[kVwinTmin + i]));
}

// Whole-record access with no fallback: a missing or short item gives 4, unlike the value reads,
// which make the window first.
u32 GmemReadVwin(VwinRecord *rec) { return ReadItem("VWIN", rec); }
u32 GmemReadVwinr(VwinRecord *rec) { return ReadItem("VWINR", rec); }
u32 GmemWriteVwin(const VwinRecord *rec) { return WriteItem("VWIN", rec); }
u32 GmemWriteVwinr(const VwinRecord *rec) { return WriteItem("VWINR", rec); }

// Needs the item readable at full size, then writes only that real at byte offset field *
// sizeof(BcdReal). Unlike WriteValue it checks no range, derives no dot width and keeps "PREVWIN".
u32 GmemPatchVwinField(i32 toVwin, u32 field, const BcdReal *v) {
  if (field >= kVwinFieldCount) return kErrMemory;
  VwinRecord rec;
  if (ReadItem(VwinName(toVwin), &rec) != 0) return kErrMemory;
  return McsWriteByKind(kKindVwin, VwinName(toVwin), sizeof(BcdReal), v, field * sizeof(BcdReal)) <= 2 ? 0 : kErrMemory;
}

void GmemDeletePrevVwin() { McsDeleteByKind(kMcsKindWork, "PREVWIN"); }

// Fills rec's T range, so the caller's record is changed; "PREVWIN" is deleted only after the
// write succeeds.
u32 GmemStoreInitialVwin(VwinRecord *rec, i32 toVwin) {
  VwinSetTRange(rec);
  if (WriteItem(VwinName(toVwin), rec) != 0) return kErrMemory;
  GmemDeletePrevVwin();
  return 0;
}

u32 GmemResetVwin(i32 toVwin) { return ResetTo(kVwinPresetInitial, toVwin); }
u32 GmemResetVwinTrig(i32 toVwin) { return ResetTo(kVwinPresetTrig, toVwin); }
u32 GmemResetVwinStd(i32 toVwin) { return ResetTo(kVwinPresetStandard, toVwin); }
void GmemDeleteVwin() { McsDeleteByKind(kKindVwin, "VWIN"); }
void GmemDeleteVwinr() { McsDeleteByKind(kKindVwin, "VWINR"); }

// Both bounds are exclusive: 1e98 itself is refused.
u32 VwinCheckRange(const BcdReal *v) {
  if (RealErrorCode(v)) return kErrRange;
  const BcdReal hi = Num("1e98");
  const BcdReal lo = Num("-1e98");
  return RealCompare(kRealCmpLt, v, &hi) == 1 && RealCompare(kRealCmpGt, v, &lo) == 1 ? 0 : kErrRange;
}

// 1 names "VWIN", 0 names "VWINR".
u32 GmemReadVwinValue(BcdReal *out, i32 idx) { return ReadValue(1, out, idx); }
u32 GmemReadVwinrValue(BcdReal *out, i32 idx) { return ReadValue(0, out, idx); }
u32 GmemWriteVwinValue(const BcdReal *v, i32 idx) { return WriteValue(1, v, idx); }
u32 GmemWriteVwinrValue(const BcdReal *v, i32 idx) { return WriteValue(0, v, idx); }

// Both factors go back to 2.
u32 GmemResetZoomFactors() {
  const BcdReal two[2] = {Num("2"), Num("2")};
  return WriteBytes(kKindFactor, "FACTOR", two, kFactorBytes);
}

// Factors must be in range and above zero; isY nonzero sets the second real. A missing item is
// reset first, so the untouched factor reads 2.
u32 GmemWriteZoomFactor(i32 isY, const BcdReal *f) {
  if (VwinCheckRange(f) != 0 || !IsPositive(f)) return kErrRange;
  BcdReal both[2];
  if (ReadBytes(kKindFactor, "FACTOR", both, kFactorBytes) != 0) {
    if (GmemResetZoomFactors() != 0 || ReadBytes(kKindFactor, "FACTOR", both, kFactorBytes) != 0) return kErrMemory;
  }
  both[isY ? 1 : 0] = *f;
  return WriteBytes(kKindFactor, "FACTOR", both, kFactorBytes);
}

// A missing item is made with both factors 2. If that fails, out holds an error real carrying
// kErrMemory, and out is returned as usual.
BcdReal *GmemReadZoomFactor(i32 isY, BcdReal *out) {
  BcdReal both[2];
  if (ReadBytes(kKindFactor, "FACTOR", both, kFactorBytes) != 0) {
    if (GmemResetZoomFactors() != 0 || ReadBytes(kKindFactor, "FACTOR", both, kFactorBytes) != 0) {
      return RealMakeError(kErrMemory, out);
    }
  }
  *out = both[isY ? 1 : 0];
  return out;
}

void GmemDeleteZoomFactors() { McsDeleteByKind(kKindFactor, "FACTOR"); }

u32 GmemReadPrevVwin(VwinRecord *rec) { return ReadBytes(kMcsKindWork, "PREVWIN", rec, kVwinBytes); }

u32 GmemSavePrevVwin(i32 useRight) {
  // The right-hand window is copied only when asked and a "PREVWIN" already exists; otherwise the
  // main window is saved. The copied window is made from the initial preset when missing.
  const bool right = useRight != 0 && Exists(kMcsKindWork, "PREVWIN");
  VwinRecord rec;
  if (ReadOrMake(right ? 0 : 1, &rec) != 0) return kErrMemory;
  return WriteBytes(kMcsKindWork, "PREVWIN", &rec, kVwinBytes);
}

i32 GmemReadOrigVwin(VwinRecord *rec) { return ReadBytes(kMcsKindWork, "ORIGVWIN", rec, kVwinBytes) == 0 ? 0 : -1; }

u32 GmemSaveOrigVwin() {
  VwinRecord rec;
  // When "VWIN" cannot be read, the initial preset with its T range is saved instead, without
  // making "VWIN".
  if (GmemReadVwin(&rec) != 0) {
    std::memset(&rec, 0, sizeof rec);
    VwinPreset(&rec, kVwinPresetInitial);
    VwinSetTRange(&rec);
  }
  return WriteBytes(kMcsKindWork, "ORIGVWIN", &rec, kVwinBytes);
}

void GmemDeleteOrigVwin() { McsDeleteByKind(kMcsKindWork, "ORIGVWIN"); }

// Writes "VMEM" and n into dst (at least 12 bytes) and returns dst.
char *GmemVmemName(i32 n, char *dst) {
  NumberedName("VMEM", n, dst);
  return dst;
}

u32 GmemStoreVwinMem(i32 n, const VwinRecord *rec) {
  char name[12];
  return WriteBytes(kKindVwin, GmemVmemName(n, name), rec, kVwinBytes);
}

u32 GmemRecallVwinMem(i32 n, VwinRecord *rec) {
  char name[12];
  return ReadBytes(kKindVwin, GmemVmemName(n, name), rec, kVwinBytes);
}

void GmemDeleteVwinMem(i32 n) {
  char name[12];
  McsDeleteByKind(kKindVwin, GmemVmemName(n, name));
}

u32 GmemReadScreen(u8 *buf) { return ReadBytes(kMcsKindWork, "SCREEN", buf, kPictBytes); }
u32 GmemWriteScreen(const u8 *buf) { return WriteBytes(kMcsKindWork, "SCREEN", buf, kPictBytes); }
u32 GmemCreateScreenIfMissing(const u8 *buf) {
  // An existing "SCREEN" of any size is left as it is.
  if (Exists(kMcsKindWork, "SCREEN")) return 0;
  return GmemWriteScreen(buf);
}
void GmemDeleteScreen() { McsDeleteByKind(kMcsKindWork, "SCREEN"); }

const u8 *GmemPictDataPtr(i32 n) {
  // Only numbers 1 to 20 name a picture.
  if (n < 1 || n > 20) return nullptr;
  char name[12];
  NumberedName("PICT", n, name);
  u32 size = 0;
  u8 *data = nullptr;
  // A picture shorter than its two planes counts as missing.
  if (McsOpenByKindPtr(kKindPict, name, &size, &data) != 0 || data == nullptr || size < kPictBytes) return nullptr;
  return data;
}

u32 GmemRecallPict(u8 *buf, i32 n) {
  const u8 *data = GmemPictDataPtr(n);
  if (data == nullptr) return kErrMemory;
  std::memcpy(buf, data, kPictBytes);
  return 0;
}

u32 GmemStorePict(const u8 *buf, i32 n) {
  // Numbers outside 1..20 are refused before any item is touched.
  if (n < 1 || n > 20) return kErrMemory;
  char name[12];
  NumberedName("PICT", n, name);
  return WriteBytes(kKindPict, name, buf, kPictBytes);
}

void GmemDeletePict(i32 n) {
  char name[12];
  NumberedName("PICT", n, name);
  McsDeleteByKind(kKindPict, name);
}

// ---- stores of programs ----

namespace {

// Targets 0..10 are V-Window indexes; 11 and 12 are the zoom factors.
enum : i32 { kNoGraphTarget = -1, kXfactTarget = 11, kYfactTarget = 12 };

// The V-Window value (0..10, *right for the right-hand window) or zoom
// factor a token names, else kNoGraphTarget.
i32 GraphTarget(const u8 *t, bool *right) {
  *right = false;
  // The Xdot tokens are tested before the lead byte and give index 3, or 10 in the right-hand
  // window.
  if (TokIsAt(t, kTokXdot) || TokIsAt(t, kTokRightXdot)) {
    *right = TokIsAt(t, kTokRightXdot);
    return *right ? 10 : 3;
  }
  // Every other target is a token of the 0x7F group.
  if (t[0] != kTokLead7F) return kNoGraphTarget;
  if (TokIsAt(t, kTokXfct)) return kXfactTarget;
  if (TokIsAt(t, kTokYfct)) return kYfactTarget;
  // Xmin .. Tθptch, or RightXmin .. RightTθptch as far on (the second bytes
  // 3 and 7 name no value).
  u8 s = t[1];
  // Right-hand tokens are numbered from RightXmin on, so subtracting its second byte maps them
  // onto the main-window positions.
  if (s >= TokSecondOf(kTokRightXmin)) {
    s = static_cast<u8>(s - TokSecondOf(kTokRightXmin));
    *right = true;
  }
  if (s > TokSecondOf(kTokTThetaPtch) || s == 0x03 || s == 0x07) return kNoGraphTarget;
  // Second bytes up to Yscl's are taken as the index itself; later ones are lowered by one.
  return s <= TokSecondOf(kTokYscl) ? s : s - 1;
}

}  // namespace

// Gives 0 with *p and *err untouched when the token names no V-Window value or factor, so the
// caller handles it; otherwise 1 with *err set. The value is taken as a real and normalised, and
// *p moves past the two-byte token only when the store succeeded.
u32 GmemAssignValue(const u8 **p, const Value *v, u32 *err) {
  bool right = false;
  const i32 target = GraphTarget(*p, &right);
  if (target == kNoGraphTarget) return 0;
  BcdReal x;
  *err = ValRealOperand(v, &x);
  if (*err != 0) return 1;
  RealNormalize(&x, &x);
  if (target == kXfactTarget || target == kYfactTarget) {
    *err = GmemWriteZoomFactor(target == kYfactTarget, &x);
  } else {
    *err = right ? GmemWriteVwinrValue(&x, target) : GmemWriteVwinValue(&x, target);
  }
  if (*err == 0) *p += 2;
  return 1;
}
