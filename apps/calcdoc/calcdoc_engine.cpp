// The document engine: the key loop over the lines, execution of calculation
// lines down to the next stop line, result conversions and the commands. The
// line editors it hands keys to are in calcdoc_line.cpp.
#include <algorithm>
#include <cstring>

#include "apps/calc/ans_view.h"
#include "apps/calc/mat_edit.h"
#include "apps/calc/runmat_run_line.h"
#include "apps/calc/runmat_screens.h"
#include "apps/calcdoc/calcdoc.h"
#include "apps/calcdoc/calcdoc_draw.h"
#include "apps/calcdoc/calcdoc_engine_internal.h"
#include "apps/stat/stat_app.h"
#include "data/fkey_icon_codes.h"
#include "eval/prog.h"
#include "eval/prog_matlist.h"
#include "memory/token_len.h"
#include "kernel/apps.h"
#include "kernel/heap.h"
#include "kernel/task.h"
#include "kernel/keyqueue.h"
#include "memory/byte_order.h"
#include "memory/item_clip.h"
#include "memory/mcs_api.h"
#include "number/frac.h"
#include "number/numconv.h"
#include "number/numtext.h"
#include "number/valop.h"
#include "numeric/array.h"
#include "numeric/list_mem.h"
#include "number/value.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/mprint.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/text.h"
#include "ui/value_keys.h"

using namespace calcdoc;

namespace {

constexpr u32 kRunMaxEntries = 62;
constexpr u32 kLinearMax = 1024;

// ---- function-key pages -----------------------------------------------------------

constexpr FkeyItem B = kFkeyBlankItem;
constexpr FkeyItem T(i16 icon, u32 token) { return {icon, kFkeyInput, token}; }
constexpr FkeyItem M(i16 icon, u32 menu) { return {icon, kFkeySubMenu, menu}; }
constexpr FkeyItem K(i16 icon, u32 key) { return {icon, kFkeyKeyCode, key}; }
constexpr FkeyItem N(u32 menu) { return {kIconMore, kFkeySibling, menu}; }

const FkeyItem kRunPages[6][6] = {
    {M(kIconJUMP, 4), M(kIconDEL, 1), K(kIconMATEditor, kDocCmdMatEditor), M(kIconMath, 2), B, B},
    {K(kIconDELL, kDocCmdDeleteLine), K(kIconDELA, kDocCmdDeleteAll), B, B, B, B},
    {M(kIconMATMenu, 5), T(kIconLogab, kTokLogab), T(kIconAbs, kTokAbs), T(kIconDDx, kTokDDx),
     T(kIconD2Dx2, kTokD2Dx2), N(3)},
    {T(kIconIntegralDx, kTokIntegral), T(kIconSigma, kTokSigma), B, B, B, N(2)},
    {K(kIconTOP, kDocCmdTop), K(kIconBTM, kDocCmdBottom), B, B, B, B},
    {K(kIcon2Mul2, kDocCmdMat22), K(kIcon3Mul3, kDocCmdMat33), K(kIconMMulN, kDocCmdMatMN), B, B, B},
};

// The e-activity's pages; slots 0-2 take pages by the current line's kind,
// slots 3-9 pages 6-12.
const FkeyItem kEactPages[13][6] = {
    {M(kIconFILE, 3), K(kIconSTRP, kDocCmdStrip), K(kIconTEXT, kDocCmdSwitchKind), K(kIconCHAR, kDocCmdChar),
     K(kIconAa, kDocCmdCase), N(1)},
    {M(kIconFILE, 3), K(kIconSTRP, kDocCmdStrip), K(kIconCALCOptn, kDocCmdSwitchKind), M(kIconMath, 6),
     M(kIconINSSheet, 5), N(1)},
    {M(kIconFILE, 9), K(kIconSTRP, kDocCmdStrip), M(kIconINSSheet, 5), K(kIconCHAR, kDocCmdChar),
     K(kIconAa, kDocCmdCase), N(1)},
    {M(kIconJUMP, 4), K(kIconDELL, kDocCmdDeleteLine), M(kIconINSSheet, 5), M(kIconMath, 6), B, N(2)},
    {M(kIconJUMP, 4), K(kIconDELL, kDocCmdDeleteLine), K(kIconMATEditor, kDocCmdMatEditor),
     K(kIconLISTEditor, kDocCmdListEditor), B, N(0)},
    {K(kIconMATEditor, kDocCmdMatEditor), K(kIconLISTEditor, kDocCmdListEditor), B, B, B, N(0)},
    {K(kIconSAVE, kDocCmdSave), K(kIconSVAS, kDocCmdSaveAs), K(kIconOpt, kDocCmdOptimize),
     K(kIconCAPA, kDocCmdCapacity), B, B},
    {K(kIconTOP, kDocCmdTop), K(kIconBTM, kDocCmdBottom), B, B, B, B},
    {K(kIconTEXT, kDocCmdInsertText), K(kIconCALCOptn, kDocCmdInsertCalc), K(kIconSTOP, kDocCmdInsertStop), B, B, B},
    {M(kIconMATMenu, 8), T(kIconLogab, kTokLogab), T(kIconAbs, kTokAbs), T(kIconDDx, kTokDDx),
     T(kIconD2Dx2, kTokD2Dx2), N(7)},
    {T(kIconIntegralDx, kTokIntegral), T(kIconSigma, kTokSigma), B, B, B, N(6)},
    {K(kIcon2Mul2, kDocCmdMat22), K(kIcon3Mul3, kDocCmdMat33), K(kIconMMulN, kDocCmdMatMN), B, B, B},
    {K(kIconSAVE, kDocCmdSave), K(kIconSVAS, kDocCmdSaveAs), K(kIconOpt, kDocCmdOptimize),
     K(kIconCAPA, kDocCmdCapacity), K(kIconSIZE, kDocCmdStripSize), B},
};

// The text strip's pages.
const FkeyItem kTextPages[5][6] = {
    {M(kIconJUMP, 4), K(kIconDELL, kDocCmdDeleteLine), K(kIconINSSheet, kDocCmdInsertText), M(kIconMath, 1),
     K(kIconCHAR, kDocCmdChar), K(kIconAa, kDocCmdCase)},
    {M(kIconMATMenu, 3), T(kIconLogab, kTokLogab), T(kIconAbs, kTokAbs), T(kIconDDx, kTokDDx),
     T(kIconD2Dx2, kTokD2Dx2), N(2)},
    {T(kIconIntegralDx, kTokIntegral), T(kIconSigma, kTokSigma), B, B, B, N(1)},
    {K(kIcon2Mul2, kDocCmdMat22), K(kIcon3Mul3, kDocCmdMat33), K(kIconMMulN, kDocCmdMatMN), B, B, B},
    {K(kIconTOP, kDocCmdTop), K(kIconBTM, kDocCmdBottom), B, B, B, B},
};

// ---- helpers ------------------------------------------------------------------------

bool IsRun() { return std::strcmp(Doc().name, kDocNameRun) == 0; }
// RUN-MAT's document gives way to the linear screen after a SET UP (its own
// or the matrix editor's) chose linear input or Base-N mode.
bool RunLeavesDocument() { return IsRun() && !SetupMathInput(); }
bool IsEact() { return std::strcmp(Doc().name, kDocNameEact) == 0; }
bool IsTextDoc() { return std::strcmp(Doc().name, kDocNameText) == 0; }

}  // namespace

// The key reader and the storing of a line, which the line editors share
// (calcdoc_engine_internal.h says what each does).
namespace calcdoc {

u32 ReadKey(u32 *key) {
  CalcDocState &d = Doc();
  d.modifier = KeyGetModifier();
  // A paste from the PC onto a text line keeps the text as written.
  const CharsetPasteInto before = KeySetPasteInto(IsTextKind(CurrentKind()) ? kCharsetIntoProse : kCharsetIntoFormula);
  const u32 r = KeyGetKey(key);
  KeySetPasteInto(before);
  if (r == 1 && *key == kTokAssign && d.modifier == kModShift && IsEact()) *key = 0;
  return r;
}

CalcDocLineInfo LineInfo(u8 kind, const u8 *text) {
  u16 w = 6, h = 8;
  if (kind == kDocText || kind == kDocTemplateText || kind == kDocCalc) {
    if (text[0] != 0) CalcDocMeasure(text, &w, &h);
    if (w == 0) w = 6;
  }
  return {DocTypeWord(kind), w, h};
}

bool StoreLine(const u8 *text) {
  const u8 kind = CurrentKind();
  return CalcDocReplaceEntry(Doc().current, LineInfo(kind, text), text) == 1;
}

}  // namespace calcdoc

namespace {

bool IsEditable(u8 k) { return k == kDocCalc || IsTextKind(k); }

bool EmptyText(u32 i) {
  const u8 *t = CalcDocEntryText(i);
  return t == nullptr || t[0] == 0;
}

// Heap blocks taken while a line runs: the run's temporaries.
struct HeapMark {
  bool used[kMemSlotCount];
};

void MarkHeap(HeapMark *m) {
  for (u32 i = 0; i < kMemSlotCount; ++i) m->used[i] = MemSize(kMemSlotBase + 4 * i) != 0;
}

void FreeSince(const HeapMark &m) {
  for (u32 i = 0; i < kMemSlotCount; ++i)
    if (!m.used[i] && MemSize(kMemSlotBase + 4 * i) != 0) MemFree(kMemSlotBase + 4 * i);
}


// ---- results ------------------------------------------------------------------------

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

// The latest results above line i become Ans, List Ans and Mat Ans, so a
// line reads the results of the lines above it wherever it stands.
void AnsFromAbove(u32 i) {
  const u32 keep = Doc().current;
  Doc().current = i;
  for (u32 k = i; k-- > 0;) {
    if (KindAt(k) != kDocResult) continue;
    Value v{};
    if (CalcDocResultValue(k, &v)) {
      if (ValKind(&v) == kValKindScalar) CalcDocStoreAns(&v);
      ValFreeTemp(&v);
    }
    break;
  }
  Value l{};
  if (CalcDocFindLastList(&l)) {
    CalcDocStoreAns(&l);
    ValFreeTemp(&l);
  }
  Value m{};
  if (CalcDocFindLastMatrix(&m)) {
    CalcDocStoreAns(&m);
    ValFreeTemp(&m);
  }
  Doc().current = keep;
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

// A list or matrix command on a line ("*Row", "*Row+", "Row+", "Swap",
// "Fill("): it changes the stored matrix or list in place, and that matrix
// or list is the line's result. Sorting has no place on a line, nor has a
// token after the command: Syntax ERROR. 1, or 0 with the error in
// *result; *stop is where the run stopped.
u32 RunListMatrixCommand(const u8 *line, Value *result, u32 *stop) {
  std::memset(result, 0, sizeof *result);
  *stop = 0;
  if (TokIsAt(line, kTokSortA) || TokIsAt(line, kTokSortD)) return ProgRaise(kErrSyntax, result);
  const u8 *p = line;
  u32 number = 0;
  const u32 ok = ProgMatListCommand(&p, result, &number);
  *stop = static_cast<u32>(p - line);
  if (ok != 1) {
    if (ValErrorCode(result) == 0 && ValErrorCode(&result->im) == 0) ProgRaise(kErrSyntax, result);
    return 0;
  }
  if (*p != 0) return ProgRaise(kErrSyntax, result);
  // The row operations work on a matrix; "Fill(" on the matrix or list that
  // ends it.
  bool matrix = TokInRange(line, kTokMulRow, kTokSwap);
  if (!matrix) {
    for (const u8 *q = line + 2; q < p;) {
      if (TokIsAt(q, kTokMat)) matrix = true;
      if (TokIsAt(q, kTokList) || TokInRange(q, kTokList1, kTokList6)) matrix = false;
      const u32 len = TokLenAt(q);
      if (len == 0) break;
      q += len;
    }
  }
  const int got = matrix ? MatFromMemory(static_cast<int>(number), result) : ListRecall(static_cast<int>(number), result);
  if (got != 1) return ProgRaise(kErrMemory, result);
  return 1;
}

// Executes one line's textbook text. 1 with the result in *out; 0 with
// the error code in *error and the source offset of the error in *at.
u32 CalcDocExecuteLine(const u8 *text, Value *out, u16 *form, i32 *error, u16 *at) {
  *error = 0;
  *at = 0;
  if (!MprintCheckTemplates(text)) {
    *error = kErrSyntax;
    *at = MprintResultPosition();
    return 0;
  }
  static u8 linear[kLinearMax];
  if (MprintToLinear(text, linear, sizeof linear, 0, kMprLinearWhole) < 0) {
    *error = kErrMemory;
    return 0;
  }
  TextCursorOff();
  KeyBreakArm();
  LcdShowBusyIndicator();
  SetupSetByte(kSetupEvalFlags, static_cast<u8>(SetupGetByte(kSetupEvalFlags) | 8));
  static RunMatRunState run;
  std::memset(&run, 0, sizeof run);
  run.row = 1;
  run.keep_arrays = 1;
  const bool command = ProgStatementClass(linear) == kProgClsMatList;
  const u32 ok = command ? RunListMatrixCommand(linear, &run.result, &run.stop) : RunMatRunLine(linear, &run);
  SetupSetByte(kSetupEvalFlags, static_cast<u8>(SetupGetByte(kSetupEvalFlags) & ~8));
  if (ok == 1) {
    *out = run.result;
    // A list or matrix result stands as List Ans or Mat Ans when the run
    // ends (the run's own blocks are gone): it is read from there. A
    // command's list or matrix is read from where it is stored already.
    const int kind = ValKind(out);
    if (!command && kind == kValKindList && ListFromMemory(0, 0, out) != 1) *error = kErrMemory;
    if (!command && kind == kValKindMatrix && MatFromMemory(0, out) != 1) *error = kErrMemory;
    if (*error) return 0;
    *form = static_cast<u16>(run.display_form == 5 || run.display_form == 6 || run.display_form == 7
                                 ? run.display_form
                                 : 0);
    return 1;
  }
  u8 code = ValErrorCode(&run.result) ? ValErrorCode(&run.result) : ValErrorCode(&run.result.im);
  if (code == 0) code = kErrSyntax;
  if (code == 1) HostClearKeyQueue();
  *error = code;
  static u8 scratch[kLinearMax];
  MprintToLinear(text, scratch, sizeof scratch, run.stop, kMprLinearStop);
  *at = MprintResultPosition();
  return 0;
}

void RefreshScreen() {
  CalcDocScrollToCurrent();
  CalcDocDrawScreen(false, nullptr, nullptr);
  FkeyDrawRow();
  LcdRedraw();
}

// The outcome of an execution: the line to edit at an error (-1 none) and
// its cursor.
struct ExecOutcome {
  i32 edit_line = -1;
  u16 cursor = 0;
  bool view = false;
};

ExecOutcome CalcDocExecuteFrom(u32 from) {
  ExecOutcome out;
  CalcDocState &d = Doc();
  d.modified = 1;
  i32 last_result = -1;
  bool at_end = true;
  u32 i = from;
  while (i < CalcDocEntryCount()) {
    const u8 kind = KindAt(i);
    if (kind == kDocStop) {
      at_end = false;
      break;
    }
    if (kind != kDocCalc) {
      ++i;
      continue;
    }
    if (EmptyText(i)) {
      if (i + 1 >= CalcDocEntryCount()) break;
      d.current = i;
      if (!CalcDocDeleteLine(i)) break;
      continue;
    }
    u8 text[kMprTextBuf];
    MprintCopyText(CalcDocEntryText(i), text);
    AnsFromAbove(i);
    d.current = i;
    HeapMark mark;
    MarkHeap(&mark);
    Value v{};
    u16 form = 0;
    i32 error = 0;
    u16 at = 0;
    if (!CalcDocExecuteLine(text, &v, &form, &error, &at)) {
      FreeSince(mark);
      d.current = i;
      RefreshScreen();
      ErrBox(error);
      out.edit_line = static_cast<i32>(i);
      out.cursor = at;
      return out;
    }
    // A result that does not fit as Ans is Memory ERROR: the old Ans must
    // not pass for the new one.
    const bool stored = StoreResult(i, &v, form) && CalcDocStoreAns(&v);
    FreeSince(mark);
    if (!stored) {
      d.current = i;
      ErrBox(kErrMemory);
      return out;
    }
    last_result = static_cast<i32>(i + 1);
    d.current = i + 1;
    RefreshScreen();
    i += 2;
  }
  const u32 n = CalcDocEntryCount();
  if (at_end) {
    // The line after the last result is a calculation line in every
    // document, so that an operator typed first there takes Ans.
    if (n > 0 && KindAt(n - 1) == kDocResult) {
      const u8 empty[1] = {0};
      if (!CalcDocInsertEntry(n, {DocTypeWord(kDocCalc), 6, 8}, empty)) ErrBox(kErrMemory);
      d.current = CalcDocEntryCount() - 1;
    } else {
      d.current = n - 1;
    }
  } else if (last_result >= 0) {
    d.current = static_cast<u32>(last_result);
  }
  // A list or matrix too large for the textbook form opens its viewer.
  if (last_result >= 0) {
    Value v{};
    if (CalcDocResultValue(static_cast<u32>(last_result), &v)) {
      if (!FitsTextbook(v)) {
        d.current = static_cast<u32>(last_result);
        out.view = true;
      }
      ValFreeTemp(&v);
    }
  }
  if (IsRun()) {
    while (CalcDocEntryCount() >= kRunMaxEntries) {
      const u32 before = CalcDocEntryCount();
      if (!CalcDocDeleteLine(0) || CalcDocEntryCount() >= before) break;
    }
    if (!out.view) d.current = CalcDocEntryCount() - 1;
    d.row = 56;
  }
  d.fresh = KindAt(d.current) == kDocCalc ? 1 : 0;
  return out;
}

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
  if (key == kKeyFracDec) CalcDocStoreAns(&v);
  ValFreeTemp(&held);
}

// ---- moving -------------------------------------------------------------------------

void ResetKeyState() {
  KeySetModifier(kModNone);
  KeySetInsertMode(kInsertInsert);
}

void CalcDocMoveLine(u32 key) {
  CalcDocState &d = Doc();
  const u32 n = CalcDocEntryCount();
  const i32 h = static_cast<i32>(CalcDocEntryHeight(d.current));
  const u8 from = CurrentKind();
  u32 to = d.current;
  switch (key) {
    case kKeyUp:
    case kDocCmdLineUp:
      if (key == kKeyUp && d.row < 0) {
        d.row = std::min(d.row + 8, 0);
        return;
      }
      if (d.current == 0 || (d.current == 1 && KindAt(0) == kDocTitle)) return;
      to = d.current - 1;
      {
        const i32 nh = static_cast<i32>(CalcDocEntryHeight(to));
        d.row = nh > 56 ? 56 - nh : d.row - nh;
      }
      break;
    case kKeyDown:
    case kDocCmdLineDown:
      if (key == kKeyDown && d.row + h > 56) {
        d.row = std::max(d.row - 8, 56 - h);
        return;
      }
      if (d.current + 1 >= n) return;
      to = d.current + 1;
      d.row += h;
      break;
    case kDocCmdTop:
      to = KindAt(0) == kDocTitle && n > 1 ? 1 : 0;
      d.row = 0;
      ResetKeyState();
      break;
    case kDocCmdBottom: {
      to = n - 1;
      const i32 nh = static_cast<i32>(CalcDocEntryHeight(to));
      d.row = nh > 56 ? 56 - nh : 56 - nh;
      ResetKeyState();
      break;
    }
    default: return;
  }
  d.current = to;
  if (!(IsTextKind(from) && IsTextKind(KindAt(to)))) ResetKeyState();
}

// COPY: the line's text to the clipboard items.
void CopyLine(const u8 *text) {
  const u32 n = TokTextLen(text);
  if (ItemClipStorePair(reinterpret_cast<const char *>(text), n) != 0) ErrBox(kErrMemory);
}

// ---- the engine -----------------------------------------------------------------------

// Slots 0-2 of the e-activity by the current line's kind; the menu goes
// back to its root when slot 0 changed under an open sub-menu.
void SetEactMenus() {
  if (!IsEact()) return;
  const u8 kind = CalcDocEntryCount() ? CurrentKind() : static_cast<u8>(kDocText);
  static const u8 kText[3] = {0, 3, 5}, kStrip[3] = {2, 4, 2}, kOther[3] = {1, 4, 1};
  const u8 *pages = IsTextKind(kind) ? kText : kind == kDocStrip ? kStrip : kOther;
  const bool changed = FkeyPageOf(0) != kEactPages[pages[0]];
  for (i32 slot = 0; slot < 3; ++slot) FkeySetPage(slot, kEactPages[pages[slot]]);
  const i32 top = FkeyTop();
  if (changed && top >= 0 && top < 100 && top != 4) FkeyRestoreLevelRoot();
}

// The F-key slots and menu keys by the current line's kind: a result or a
// stop line takes no token, so the catalog does not open there; a strip
// holds no text to copy, so the CLIP key does not open its row there.
void CalcDocSetMenus() {
  SetEactMenus();
  const u8 kind = CalcDocEntryCount() ? CurrentKind() : static_cast<u8>(kDocText);
  if (kind == kDocResult || kind == kDocStop) {
    KeyAddMenuMask(kMaskCatalog);
  } else {
    KeyRemoveMenuMask(kMaskCatalog);
  }
  const u16 clip = kind == kDocStrip ? 1 : 2;
  u16 groups[6];
  FkeySaveGroups(groups);
  if (groups[5] != clip) FkeyBuildClipGroup(clip);
  // COPY and CUT take a calculation or text line's text: on a strip, a
  // result or a stop line there is none, and the CLIP key is not offered.
  if (!IsEditable(kind)) {
    KeyAddMenuMask(kMaskClip);
  } else {
    KeyRemoveMenuMask(kMaskClip);
  }
}

// Installs the document's pages and menu groups. open_level opens the
// document's menu level (when the document opens); otherwise the pages come
// back after a screen the document called (SAVE's name box, a viewer, an
// editor, SET UP, a strip), which gave the level back as it found it: the
// row returns to that level's root, and the stack keeps its depth however
// often that happens. RUN-MAT's and the text document's menus start afresh
// each time (their groups are reset with the stack), so they open it anew.
void InstallPages(bool open_level = false) {
  if (IsEact()) {
    for (i32 slot = 3; slot < 10; ++slot) FkeySetPage(slot, kEactPages[slot + 3]);
    SetEactMenus();
  } else if (IsTextDoc()) {
    FkeyResetGroups();
    for (i32 id = 0; id < 5; ++id) FkeySetPage(id, kTextPages[id]);
    open_level = true;
  } else {
    FkeyResetGroups();
    for (i32 id = 0; id < 6; ++id) FkeySetPage(id, kRunPages[id]);
    open_level = true;
  }
  KeySetMenuMask(kMaskShiftVars | kMaskShiftGroup | kMaskAlphaGroup);
  FkeyBuildOptGroup(9);
  FkeyBuildVarsGroup(1);
  FkeyBuildClipGroup(2);
  if (open_level) {
    FkeyPushLevel(0);
  } else {
    FkeyRestoreLevelRoot();
  }
  KeyForgetDrawnRow();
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

// Runs the strip at index: its application becomes the CHLD task on the
// strip's data, and the editor comes back here when the user switches back.
void RunStrip(u32 index) {
  const u8 *d = CalcDocEntryData(index);
  if (d == nullptr) return;
  const u16 id = byteorder::Get16(d + 12);
  Doc().modified = 1;
  Doc().strip = index;
  SysChildApp row{};
  if (SysFindChildApp(id, &row) != 1) return;
  TextCursorOff();
  if (SysRunChildApp(&row) != 0) ErrBox(kErrMemory);
  InstallPages();
}

// Asks an application and inserts a strip for it above the current line.
void InsertStrip(u8 kind) {
  SysChildApp row{};
  if (!IsEact() || EactSelectStripApp(&row) != 1) return;
  u32 at = Doc().current;
  if (kind == kDocResult && at > 0) --at;
  CalcDocStripHead head{};
  std::strncpy(head.app, row.name ? row.name : "", sizeof head.app - 1);
  head.id = row.id;
  head.sub = row.sub_id;
  // A new strip is named after the application chosen for it; the user
  // renames it by typing on its bar.
  char caption[40];
  if (!MsgText(static_cast<i32>(row.message), caption)) caption[0] = 0;
  const char *text = caption;
  while (TokCodeAt(text) == kLcdCodeAdvance) text += 2;  // the caption's leading layout codes
  u8 name[kDocStripNameSize] = {};
  std::memcpy(name, text, std::min<size_t>(std::strlen(text), kDocStripNameSize - 1));
  while (CalcDocStripNameColumns(name) > kDocStripNameColumns) name[std::strlen(reinterpret_cast<char *>(name)) - 1] = 0;
  head.name = name;
  if (CalcDocInsertEntry(at, {DocTypeWord(kDocStrip), 128, 12}, &head)) {
    Doc().current = at;
    Doc().modified = 1;
  } else {
    ErrBox(kErrMemory);
  }
}

// A calculation line becomes a text line (its result goes), a text line a
// calculation line.
void SwitchKind() {
  CalcDocState &d = Doc();
  const u8 kind = CurrentKind();
  if (!IsEditable(kind)) return;
  u8 text[kMprTextBuf];
  MprintCopyText(CalcDocEntryText(d.current), text);
  const u8 to = kind == kDocCalc ? kDocText : kDocCalc;
  if (kind == kDocCalc && d.current + 1 < CalcDocEntryCount() && KindAt(d.current + 1) == kDocResult) {
    if (!CalcDocRemoveEntry(d.current + 1)) {
      ErrBox(kErrMemory);
      return;
    }
  }
  if (!CalcDocReplaceEntry(d.current, LineInfo(to, text), text)) {
    ErrBox(kErrMemory);
    return;
  }
  d.modified = 1;
}

}  // namespace

void EactInstallMenus() { InstallPages(true); }

CalcDocKeyState CalcDocPopupBegin() {
  CalcDocKeyState s{};
  TextGetCursor(&s.cursor);
  s.modifier = KeyGetModifier();
  KeySetModifier(kModNone);
  return s;
}

void CalcDocPopupEnd(const CalcDocKeyState &state) {
  KeySetModifier(state.modifier);
  PopupRestoreCursor(state.cursor);
}

u32 CalcDocPopupLines(i32 rows, std::initializer_list<const char *> lines, std::initializer_list<u32> closing) {
  const CalcDocKeyState s = CalcDocPopupBegin();
  PopupOpenFramed(rows);
  i32 row = 2;
  for (const char *line : lines) {
    if (line) {
      TextLocate(3, row);
      TextPrint(line);
    }
    ++row;
  }
  const u32 key = PopupWaitKey(closing);
  PopupCloseKind5();
  CalcDocPopupEnd(s);
  return key;
}

bool CalcDocConfirm(const char *question) {
  return CalcDocPopupLines(4, {question, nullptr, "   Yes:[F1]", "   No :[F6]"}, {kKeyF1, kKeyF6, kKeyExit, kKeyQuit}) ==
         kKeyF1;
}

bool CalcDocIsOperatorToken(u16 token) {
  // A token that enters a template holding all its operands in boxes of its
  // own (the x-th root: index and radicand) needs nothing on its left, and
  // an Ans there would multiply it. Only the power template takes its base
  // from the left.
  constexpr u8 kPowerTemplate = 4;
  const u8 head[3] = {static_cast<u8>(token > 0xFF ? token >> 8 : token), static_cast<u8>(token > 0xFF ? token : 0), 0};
  const u8 tmpl = MprintTemplateNumber(head);
  if (tmpl != kMprNoTemplate && tmpl != kPowerTemplate) return false;
  if (token > 0xFF) {
    return token == kTokAngle || token == kTokAnd || token == kTokOr ||
           (token >= kTokToDec && token <= kTokToRAngleTheta);
  }
  const u8 t = static_cast<u8>(token);
  if ((t >= kTokFemto && t <= kTokExa) || t == kTokAssign || (t >= kTokLessEqual && t <= kTokGreaterEqual) ||
      (t >= '<' && t <= '>'))
    return true;
  switch (t) {
    case kTokPerm: case kTokAdd: case kTokPow: case kTokMul: case kTokBaseOr: case kTokFactorial: case kTokRadian:
    case kTokXRoot: case kTokDiv: case kTokBaseAnd: case kTokGrad: case kTokXHat: case kTokYHat:
      return true;
    default:
      return false;
  }
}

namespace {

// Runs fn under the fraction-result setting (mixed or improper) a result
// shows: for form 8 the other one than the result was made under, for any
// other form the setting as it stands.
template <typename Fn>
void UnderResultFracSetting(const CalcDocResultFormat &format, Fn fn) {
  if (format.form != 8) {
    fn();
    return;
  }
  const u8 kept = SetupGetItem(kSetupFracResult);
  SetupSetItem(kSetupFracResult, (format.packed & 3) == 1 ? 0 : 1);
  fn();
  SetupSetItem(kSetupFracResult, kept);
}

}  // namespace

u32 CalcDocResultTokens(const Value *value, const CalcDocResultFormat &format, u8 *tokens) {
  tokens[0] = 0;
  if (format.form != 0 && format.form != 8) return 0;
  u32 n = 0;
  UnderResultFracSetting(format, [&] { n = MprintFromValue(value, tokens, kMprTextMax + 1); });
  return n;
}

void CalcDocValueToText(const Value *value, const CalcDocResultFormat &format, char *out) {
  Value v = *value;
  char text[kNumTextSize];
  text[0] = 0;
  switch (format.form) {
    case 5: KeyConvertValue(kKeyDms, &v, text); break;
    case 8: UnderResultFracSetting(format, [&] { NumToText(&v, text); }); break;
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
    w = 6;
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

u32 CalcDocEngine(u32 first_command) {
  CalcDocState &d = Doc();
  u32 pending = first_command;
  bool pending_char = false;
  bool have = true;
  u16 edit_cursor = 0xFFFF;
  for (;;) {
    if (CalcDocEntryCount() == 0) return kKeyExit;
    CalcDocScrollToCurrent();
    if (CurrentKind() == kDocTitle) {
      ++d.current;
      continue;
    }
    CalcDocSetMenus();
    if (!have) {
      CalcDocDrawScreen(true, nullptr, nullptr);
      FkeyDrawRow();
      u32 key = 0;
      pending_char = ReadKey(&key) == 1;
      if (pending_char && key == 0) continue;
      pending = key;
      edit_cursor = 0xFFFF;
    }
    have = false;
    const u32 key = pending;
    const u8 kind = CurrentKind();
    // Characters and the keys the engine leaves alone go to the line editor.
    const bool editor_command = key == kDocCmdMat22 || key == kDocCmdMat33 || key == kDocCmdMatMN ||
                                key == kDocCmdChar || key == kDocCmdCase;
    const bool engine_key = !pending_char && key != kKeyLeft && key != kKeyRight && key != kKeyDel &&
                            key != kKeyAc && key != kKeyPaste && key != kKeyXThetaT && key != kKeyMatTemplate &&
                            !(editor_command && IsEditable(kind)) && !((key == kKeyEditLine || key == kKeyClip) && IsEditable(kind)) &&
                            !(kind == kDocStrip && (key == kDocCmdChar || key == kDocCmdCase));
    if (!engine_key) {
      if (IsEditable(kind)) {
        const u32 r = CalcDocEditLine(key, pending_char, edit_cursor);
        pending = r;
        pending_char = false;
        have = true;
        edit_cursor = 0xFFFF;
      } else if (kind == kDocStrip) {
        pending = CalcDocEditStripName(key, pending_char);
        pending_char = false;
        have = true;
      } else if (kind == kDocResult && (key == kKeyLeft || key == kKeyRight)) {
        // A result wider than the screen scrolls; nothing to do otherwise.
      }
      continue;
    }
    switch (key) {
      case kKeyExe:
      case kDocCmdExecute:
        if (kind == kDocCalc) {
          const ExecOutcome o = CalcDocExecuteFrom(d.current);
          // The graph a line drew takes SET UP: an Input Mode or Mode
          // chosen there ends the document as SET UP from a line does.
          if (RunLeavesDocument()) return kKeySetup;
          if (o.edit_line >= 0) {
            d.current = static_cast<u32>(o.edit_line);
            pending = kKeyEditLine;
            have = true;
            edit_cursor = o.cursor;
            continue;
          }
          if (o.view) CalcDocViewResult(d.current);
        } else if (kind == kDocResult) {
          CalcDocViewResult(d.current);
        } else if (kind == kDocStrip) {
          RunStrip(d.current);
        }
        break;
      case kDocCmdInsertText:
      case kDocCmdInsertCalc:
      case kDocCmdInsertStop: {
        u32 at = d.current;
        if (kind == kDocResult && at > 0) --at;
        const u8 k = static_cast<u8>(key == kDocCmdInsertText ? kDocText : key == kDocCmdInsertCalc ? kDocCalc : kDocStop);
        const u8 empty[1] = {0};
        const CalcDocLineInfo info{DocTypeWord(k), static_cast<u16>(k == kDocStop ? 128 : 6), 8};
        if (CalcDocInsertEntry(at, info, empty)) {
          d.current = at;
          d.modified = 1;
        } else {
          ErrBox(kErrMemory);
        }
        FkeyRestoreLevelRoot();
        break;
      }
      case kDocCmdStrip:
        InsertStrip(kind);
        break;
      case kKeyCopy:
        if (IsEditable(kind)) {
          u8 text[kMprTextBuf];
          MprintCopyText(CalcDocEntryText(d.current), text);
          CopyLine(text);
        }
        break;
      case kDocCmdSwitchKind:
        SwitchKind();
        break;
      case kDocCmdSave:
      case kDocCmdSaveAs:
        if (IsEact()) {
          EactSaveFile(key);
          InstallPages();
        }
        FkeyRestoreLevelRoot();
        break;
      case kDocCmdCapacity:
      case kDocCmdStripSize:
        if (IsEact()) EactShowSizes(key);
        FkeyRestoreLevelRoot();
        break;
      case kDocCmdOptimize:
        if (IsEact()) EactOptimizeStorage();
        FkeyRestoreLevelRoot();
        break;
      case kKeyUp:
      case kKeyDown:
      case kDocCmdLineUp:
      case kDocCmdLineDown:
      case kDocCmdTop:
      case kDocCmdBottom:
        CalcDocMoveLine(key);
        if (key == kDocCmdTop || key == kDocCmdBottom) FkeyRestoreLevelRoot();
        break;
      case kKeyPageUp:
      case kKeyPageDown: {
        const u32 steps = 56 / 8;
        for (u32 s = 0; s < steps; ++s) CalcDocMoveLine(key == kKeyPageUp ? kDocCmdLineUp : kDocCmdLineDown);
        FkeyRestoreLevelRoot();
        break;
      }
      case kKeyFracDec:
      case kKeyFracForm:
      case kKeyDms:
      case kKeyEngUp:
      case kKeyEngDown:
        if (kind == kDocResult) {
          CalcDocConvertResult(d.current, key);
        } else if (kind == kDocCalc && EmptyText(d.current) && d.current > 0 && KindAt(d.current - 1) == kDocResult) {
          CalcDocConvertResult(d.current - 1, key);
        }
        break;
      case kDocCmdDeleteLine:
        if (CalcDocConfirm("Delete Line?")) {
          if (!CalcDocDeleteLine(d.current)) ErrBox(kErrMemory);
        }
        FkeyRestoreLevelRoot();
        break;
      case kDocCmdDeleteAll:
        if (CalcDocConfirm("Delete All?")) {
          McsDeleteInFolder(d.folder, d.name);
          Value zero{};
          CalcDocStoreAns(&zero);
          char name[9];
          std::memcpy(name, d.name, sizeof name);
          CalcDocOpen(name);
          d.modified = 1;
        }
        FkeyRestoreLevelRoot();
        break;
      case kDocCmdMatEditor:
      case kDocCmdListEditor:
        TextCursorOff();
        if (key == kDocCmdMatEditor) {
          MatEditMain();
          if (RunLeavesDocument()) return kKeySetup;
        } else {
          StatRunMode10();
        }
        InstallPages();
        d.modified = 1;
        break;
      case kKeySetup:
        if (RunMatAppSetupScreen() != 0) d.modified = 1;
        if (RunLeavesDocument()) return kKeySetup;
        InstallPages();
        break;
      case kKeyQuit:
        if (IsEact()) {
          if (EactLeaveQuestion(key)) return key;
          break;
        }
        CalcDocMoveLine(IsRun() ? kDocCmdBottom : kDocCmdTop);
        FkeyRestoreLevelRoot();
        break;
      case kKeyExit:
        if (IsEact() && EactLeaveQuestion(key)) return key;
        break;
      default:
        break;
    }
    // A text line, or an empty calculation line, is edited at once.
    const u8 now = CurrentKind();
    if (IsTextKind(now) || (now == kDocCalc && EmptyText(d.current))) {
      pending = kKeyEditLine;
      pending_char = false;
      have = true;
    }
  }
}

u32 RunMatCalcDocMain(u32, u32) {
  static char name[9];
  std::strcpy(name, kDocNameRun);
  const u32 first = CalcDocOpen(name);
  if (CalcDocGetState()->damaged) ErrBox(kErrMemory);
  if (first == kKeyExit) {
    ErrBox(kErrMemory);
    return 1;
  }
  InstallPages();
  CalcDocEngine(first);
  return 1;
}
