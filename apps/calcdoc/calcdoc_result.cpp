// Results of the document's calculation lines: their textbook layout and
// display text, storing one under its line, the conversions (F<>D, the
// fraction form, sexagesimal, engineering) and the viewer of a list or
// matrix result.
#include <algorithm>
#include <cstring>

#include "apps/calc/ans_view.h"
#include "apps/calcdoc/calcdoc.h"
#include "apps/calcdoc/calcdoc_engine_internal.h"
#include "number/frac.h"
#include "number/numconv.h"
#include "number/numtext.h"
#include "number/valop.h"
#include "number/value.h"
#include "numeric/array.h"
#include "numeric/list_mem.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/keycodes.h"
#include "ui/mprint.h"
#include "ui/setup.h"
#include "ui/sysvar.h"
#include "ui/value_keys.h"

using namespace calcdoc;

namespace {

// Whether any number of a result is a fraction: a scalar's parts, or any
// element's of a list or matrix.
bool HoldsFraction(const Value &v) {
  if (ValKind(&v) == kValKindScalar) return RealIsFrac(&v.re) || (ValIsComplex(&v) == 1 && RealIsFrac(&v.im));
  const ArrInfo a = ArrInfoOf(&v);
  const BcdReal *e = ArrElems(a.handle);
  if (e == nullptr) return false;
  for (u32 i = 0; i < a.count; ++i) {
    Value x{};
    ArrGet(e, a.count, a.complex, i, &x);
    if (HoldsFraction(x)) return true;
  }
  return false;
}

// Whether two numbers are the same: their real and imaginary parts.
bool SameNumber(const Value &a, const Value &b) {
  CplxPair x{}, y{};
  ValSplit(&a, &x);
  ValSplit(&b, &y);
  return std::memcmp(&x.re, &y.re, sizeof x.re) == 0 && std::memcmp(&x.im, &y.im, sizeof x.im) == 0;
}

// Whether Ans, List Ans or Mat Ans (by the value's kind) holds the result
// at index: the document's last result of that kind, which made it, with
// Ans still holding its value (the same number, or the same elements in the
// same shape). An older result equal in value made nothing.
bool AnsHolds(u32 index, const Value &v) {
  const int kind = ValKind(&v);
  if (CalcDocIsLatestResult(index, kind) != 1) return false;
  Value ans{};
  if (kind == kValKindScalar) return SameNumber(v, *SysReadVariable(kTokAns, &ans));
  if ((kind == kValKindList ? ListFromMemory(0, 0, &ans) : MatFromMemory(0, &ans)) != 1) return false;
  const ArrInfo a = ArrInfoOf(&v), b = ArrInfoOf(&ans);
  const BcdReal *ea = ArrElems(a.handle), *eb = ArrElems(b.handle);
  bool same = ea != nullptr && eb != nullptr && a.matrix == b.matrix && a.rows == b.rows && a.cols == b.cols;
  for (u32 i = 0; same && i < a.count; ++i) {
    Value x{}, y{};
    ArrGet(ea, a.count, a.complex, i, &x);
    ArrGet(eb, b.count, b.complex, i, &y);
    same = SameNumber(x, y);
  }
  ValFreeTemp(&ans);
  return same;
}

// The display conversion state of SET UP: item 61 and the engineering
// exponents shown (16-bit words at 62 and 64).
struct EngState {
  u8 conv;
  u16 re, im;
};

EngState GetEngState() {
  EngState e{SetupGetByte(kSetupDisplayState), 0, 0};
  std::memcpy(&e.re, SetupItemAddress(kSetupEngShown), 2);
  std::memcpy(&e.im, SetupItemAddress(kSetupEngShown2), 2);
  return e;
}

void SetEngState(const EngState &e) {
  SetupSetByte(kSetupDisplayState, e.conv);
  std::memcpy(SetupItemAddress(kSetupEngShown), &e.re, 2);
  std::memcpy(SetupItemAddress(kSetupEngShown2), &e.im, 2);
}

// One engineering step (up or down) of the result at index, from the state
// its display shows now.
void EngStep(u32 index, const Value &v, bool up) {
  CalcDocResultFormat f{};
  CalcDocResultFormatOf(index, &f);
  const bool stepped = f.form == 9 || f.form == 10;
  const EngState kept = GetEngState();
  char text[kNumTextSize];
  SetEngState(stepped ? EngState{f.conv, f.eng_re, f.eng_im} : EngState{0, 0, 0});
  // The first conversion only takes the engineering form; under the Eng
  // display the result shows that form already, so the step starts from it
  // and every press moves the exponent.
  if (!stepped && (SetupGetItem(kSetupDisplay) & 0x80) != 0) NumToTextEng(&v, text, up ? 1 : 0);
  const EngState before = GetEngState();
  NumToTextEng(&v, text, up ? 1 : 0);
  const EngState after = GetEngState();
  SetEngState(kept);
  f.conv0 = before.conv;
  f.eng_re0 = before.re;
  f.eng_im0 = before.im;
  f.conv = after.conv;
  f.eng_re = after.re;
  f.eng_im = after.im;
  f.form = up ? 10 : 9;
  u16 w = 0, h = 0;
  CalcDocLayoutResult(&v, f, &w, &h);
  f.width = w;
  f.height = h;
  CalcDocSetResultFormat(index, f);
  Doc().modified = 1;
}

// Runs fn under the settings a result was made with, as its format record
// keeps them (display format, fraction result, complex mode, angle): a
// result shows as it did when it was made, whatever the settings are now.
// Form 8 shows the other fraction result than the one it was made under.
template <typename Fn>
void UnderResultSettings(const CalcDocResultFormat &format, Fn fn) {
  static constexpr u8 kItems[4] = {kSetupDisplay, kSetupFracResult, kSetupComplexMode, kSetupAngle};
  u8 kept[4];
  for (u32 i = 0; i < 4; ++i) kept[i] = SetupGetItem(kItems[i]);
  const u8 frac = format.packed & 3;
  SetupSetItem(kSetupDisplay, format.display);
  SetupSetItem(kSetupFracResult, format.form == 8 ? (frac == 1 ? 0 : 1) : frac);
  SetupSetItem(kSetupComplexMode, (format.packed >> 2) & 7);
  SetupSetItem(kSetupAngle, (format.packed >> 5) & 7);
  fn();
  for (u32 i = 0; i < 4; ++i) SetupSetItem(kItems[i], kept[i]);
}

}  // namespace

namespace calcdoc {

// Whether a result is laid out in textbook form under its line: any number,
// a list of at most 20 elements, a matrix of at most 6 x 6. A larger list or
// matrix is shown by its viewer.
bool FitsTextbook(const Value &v) {
  EvalArrayHeader h{};
  ValGetHeader(&v, &h);
  const int kind = ValKind(&v);
  if (kind == kValKindList) return h.count <= kMprListMax;
  if (kind == kValKindMatrix) return h.count <= kMprMatrixMax && h.cols <= kMprMatrixMax;
  return true;
}

// Lays a result out and stores it below line i (replacing the result there).
bool StoreResult(u32 i, Value *v, u16 form) {
  CalcDocResultFormat f = CalcDocNewFormat();
  f.form = form;
  u16 w = 0, h = 0;
  CalcDocLayoutResult(v, f, &w, &h);
  const CalcDocLineInfo info{DocTypeWord(kDocResult), w, h};
  const u32 at = i + 1;
  u32 ok;
  const u32 keep = Doc().current;
  if (at < CalcDocEntryCount() && KindAt(at) == kDocResult) {
    ok = CalcDocReplaceEntry(at, info, v);
    if (ok) {
      CalcDocResultFormat stored{};
      CalcDocResultFormatOf(at, &stored);
      stored.form = form;
      stored.width = w;
      stored.height = h;
      stored.display = f.display;
      stored.packed = f.packed;
      CalcDocSetResultFormat(at, stored);
    }
  } else {
    ok = CalcDocInsertEntry(at, info, v);
    if (ok) {
      CalcDocResultFormat stored{};
      CalcDocResultFormatOf(at, &stored);
      stored.form = form;
      CalcDocSetResultFormat(at, stored);
    }
  }
  Doc().current = keep;
  return ok == 1;
}

// F<>D, the fraction form and the sexagesimal key on the result at index.
// F<>D and the fraction form convert a number, or each element of a list or
// matrix that the line shows in textbook form (a larger one converts element
// by element in its viewer); the textbook form of a list or matrix has no
// sexagesimal or engineering elements, so those keys leave it as it is.
void CalcDocConvertResult(u32 index, u32 key) {
  Value v{};
  if (!CalcDocResultValue(index, &v)) return;
  const bool scalar = ValKind(&v) == kValKindScalar;
  if (!scalar && (!FitsTextbook(v) || (key != kKeyFracDec && key != kKeyFracForm))) {
    ValFreeTemp(&v);
    return;
  }
  CalcDocResultFormat f{};
  CalcDocResultFormatOf(index, &f);
  u16 form = 0;
  const bool frac = HoldsFraction(v);
  // F<>D changes how a result is shown, not which result is Ans: Ans takes
  // the converted value only when it holds this result already.
  const bool was_ans = key == kKeyFracDec && AnsHolds(index, v);
  // The value converted by one of the value operations (element by element
  // for a list or matrix); as it was when the conversion fails.
  const auto convert = [&v](Value *(*op)(const Value *, Value *)) {
    Value out{};
    op(&v, &out);
    if (ValErrorCode(&out) != 0) return;
    ValFreeTemp(&v);
    v = out;
  };
  // The value in fractions where it has them; as it was where not.
  const auto to_fraction = [&convert] { convert(ValToFraction); };
  switch (key) {
    case kKeyFracDec:
      // A value holding a fraction becomes decimal; any other becomes a
      // fraction where it has one.
      if (frac) {
        convert(ValFracToDecimal);
      } else {
        to_fraction();
      }
      break;
    case kKeyFracForm: {
      // The other fraction form (mixed or improper) than the one the result
      // shows; pressed again under the same setting, back to that one. A
      // value without fractions takes them first.
      if (!frac) to_fraction();
      const bool same_setting = (f.packed & 3) == (SetupGetItem(kSetupFracResult) & 3);
      form = f.form == 8 && same_setting ? 0 : 8;
      break;
    }
    case kKeyDms:
      form = 5;
      break;
    case kKeyEngUp:
    case kKeyEngDown:
      EngStep(index, v, key == kKeyEngUp);
      return;
    default:
      ValFreeTemp(&v);
      return;
  }
  const u32 line = index > 0 ? index - 1 : 0;
  // The document and Ans keep copies of the cells: the value's own block is
  // freed here (a failed store turns the value into its error).
  Value held = v;
  StoreResult(line, &v, form);
  if (was_ans) CalcDocStoreAns(&v);
  ValFreeTemp(&held);
}

void CalcDocViewResult(u32 index) {
  Value v{};
  if (!CalcDocResultValue(index, &v)) return;
  const int kind = ValKind(&v);
  Value taken = v;
  const u32 ans = CalcDocStoreAns(&v);
  ValFreeTemp(&taken);
  // The viewers show List Ans and Mat Ans: a result that did not fit there
  // is Memory ERROR, not the old Ans.
  if (!ans) {
    ErrBox(kErrMemory);
    return;
  }
  CalcDocViewAns(kind);
}

void CalcDocViewAns(int kind) {
  i32 exit_key = 0;
  if (kind == kValKindList) {
    if (AnsViewList(0, 0, &exit_key) != 0) ErrBox(kErrMemory);
  } else if (kind == kValKindMatrix) {
    if (AnsViewMatrix(0, &exit_key) != 0) ErrBox(kErrMemory);
  } else {
    return;
  }
  InstallPages();
}

}  // namespace calcdoc

u32 CalcDocResultTokens(const Value *value, const CalcDocResultFormat &format, u8 *tokens) {
  tokens[0] = 0;
  if (format.form != 0 && format.form != 8) return 0;
  u32 n = 0;
  UnderResultSettings(format, [&] { n = MprintFromValue(value, tokens, kMprTextMax + 1); });
  return n;
}

void CalcDocValueToText(const Value *value, const CalcDocResultFormat &format, char *out) {
  Value v = *value;
  char text[kNumTextSize];
  text[0] = 0;
  UnderResultSettings(format, [&] {
    switch (format.form) {
      case 5: KeyConvertValue(kKeyDms, &v, text); break;
      case 8: NumToText(&v, text); break;
      case 9:
      case 10: {
        // The step that made the shown form, taken again from its start.
        const EngState kept = GetEngState();
        SetEngState({format.conv0, format.eng_re0, format.eng_im0});
        NumToTextEng(&v, text, format.form == 10 ? 1 : 0);
        SetEngState(kept);
        break;
      }
      default: {
        const u16 form = format.form == 6 || format.form == 7 ? format.form : 0;
        NumToTextOpt(&v, text, &form);
        break;
      }
    }
  });
  std::strncpy(out, text, 63);
  out[63] = 0;
}

void CalcDocResultText(const Value *value, const CalcDocResultFormat &format, char *out) {
  const int kind = ValKind(value);
  if (kind == kValKindList) {
    std::strcpy(out, "List Result");
  } else if (kind == kValKindMatrix) {
    std::strcpy(out, "Mat Result");
  } else {
    CalcDocValueToText(value, format, out);
  }
}

void CalcDocMeasure(const u8 *text, u16 *width, u16 *height) {
  u8 copy[kMprTextBuf];
  MprintCopyText(text, copy);
  u16 w = 0;
  u8 h = 8;
  if (!MprintMeasure(copy, &w, &h)) {
    // Drawn as one row of its linear form.
    w = std::max<u16>(MprintLinearRowWidth(copy), 6);
    h = 8;
  }
  *width = static_cast<u16>(std::min<u32>(w, kDocScreenWidth));
  *height = h;
}

void CalcDocLayoutResult(const Value *value, const CalcDocResultFormat &format, u16 *width, u16 *height) {
  u8 tokens[kMprTextBuf] = {};
  if (CalcDocResultTokens(value, format, tokens) != 0) {
    CalcDocMeasure(tokens, width, height);
    return;
  }
  char text[64];
  CalcDocResultText(value, format, text);
  const char *brk = std::strchr(text, 13);
  const u32 a = static_cast<u32>(brk ? brk - text : std::strlen(text));
  const u32 b = brk ? static_cast<u32>(std::strlen(brk + 1)) : 0;
  *width = static_cast<u16>(std::min<u32>(6 * std::max(a, b), kDocScreenWidth));
  *height = brk ? 16 : 8;
}
