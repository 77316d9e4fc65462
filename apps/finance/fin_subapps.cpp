// The seven sub-applications as tables for the screen engine: their lines,
// function keys, and how each solve code is computed, shown and stored.
#include <cstdio>
#include <cstring>

#include "apps/finance/fin_graph.h"
#include "apps/finance/fin_screen.h"
#include "apps/stat/stat_app.h"
#include "data/fkey_icon_codes.h"
#include "ui/errbox.h"
#include "ui/keycodes.h"
#include "ui/setup.h"

namespace {

// A function key with nothing on it.
constexpr FkeyItem Blank{0, kFkeyBlank, 0};
// A function key that shows the icon and hands back the code, so a press of F1-F6 is read as the
// numbers 1-6 that the tables below give.
constexpr FkeyItem Code(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }

// Byte offsets of the record's reals, 12 bytes apart. FinCmpdResult relies on this step: the codes
// from kFinCmpdN to kFinCmpdFV map to 0, 12, 24, 36 and 48, which are kN to kFV.
constexpr u8 kN = 0, kI = 12, kPV = 24, kPMT = 36, kFV = 48, kPY = 60, kCY = 72, kPM1 = 84, kPM2 = 96;
constexpr u8 kCst = 108, kSel = 120, kMrg = 132, kD = 144;

// A line that edits the real at the given offset of the record.
constexpr FinLine L(const char *label, u8 offset) { return {label, kFinLineReal, offset}; }

// Each table's order is the order of the lines on the list screen. LINES below gives each table's
// count.
const FinLine kSimpleLines[] = {L("n  =", kN), L("I% =", kI), L("PV =", kPV)};
const FinLine kCmpdLines[] = {L("n  =", kN),   L("I% =", kI),   L("PV =", kPV),
                              L("PMT=", kPMT), L("FV =", kFV), {"P/Y=", kFinLinePY, kPY},
                              {"C/Y=", kFinLineCY, kCY}};
// Csh edits the record's list number, not a real, so its offset is 0. As the second of two lines
// it sits on text row 3, which CashKey tests.
const FinLine kCashLines[] = {L("I% =", kI), {"Csh=", kFinLineList, 0}};
const FinLine kAmortLines[] = {L("PM1=", kPM1), L("PM2=", kPM2), L("n  =", kN),   L("I% =", kI),
                               L("PV =", kPV),  L("PMT=", kPMT), L("FV =", kFV), {"P/Y=", kFinLinePY, kPY},
                               {"C/Y=", kFinLineCY, kCY}};
const FinLine kCnvtLines[] = {L("n  =", kN), L("I% =", kI)};
const FinLine kCostLines[] = {L("Cst=", kCst), L("Sel=", kSel), L("Mrg=", kMrg)};
const FinLine kDaysLines[] = {{"d1 =", kFinLineDate1, 0}, {"d2 =", kFinLineDate2, 0}, {"D  =", kFinLineDays, kD}};

// Each sub-application's part of the result screen (FinXxxResult): solves
// the code's quantity and says how the screen shows and stores it.

// A result from a kernel: its value, or its error (every error shown as
// Ma ERROR where the sub-application knows no other).
void Take(FinAnswer *a, u32 err, const BcdReal &value, bool math_only) {
  // && binds before ?:, so a nonzero error becomes kErrMa only for the math-only kernels, and 0
  // stays 0. Every kernel result is marked for Ans, even when it failed.
  a->err = err && math_only ? kErrMa : err;
  a->value = value;
  a->to_ans = true;
}

void FinSimpleResult(u32 code, FinMem *mem, FinAnswer *a) {
  BcdReal r;
  // Any code other than kFinSimpleSI solves SFV.
  const u32 e = code == kFinSimpleSI ? FinSimpleSI(mem, &r) : FinSimpleSFV(mem, &r);
  Take(a, e, r, true);
  a->label = code == kFinSimpleSI ? "SI =" : "SFV=";
}

void FinCmpdResult(u32 code, FinMem *mem, FinAnswer *a) {
  static const char *const kLabels[5] = {"n  =", "I% =", "PV =", "PMT=", "FV ="};
  FinTvmState st;
  BcdReal r;
  Take(a, FinCmpdSolve(mem, code, &r, &st), r, false);
  // The label index and the field share code - kFinCmpdN. For example, PMT gives index 3 and field
  // 36, which is kPMT, so the solved value replaces its own input.
  a->label = kLabels[code - kFinCmpdN];
  a->field = static_cast<i32>(12 * (code - kFinCmpdN));
}

void FinCashResult(u32 code, FinMem *mem, FinAnswer *a) {
  static const char *const kLabels[4] = {"NPV=", "IRR=", "PBP=", "NFV="};
  FinTvmState st;
  BcdReal r;
  Take(a, FinCashSolve(mem, code, &r, &st), r, false);
  a->label = kLabels[code - kFinCashNPV];
  // Of the four cash-flow results, only IRR writes back, into I%.
  if (code == kFinCashIRR) a->field = kI;
}

void FinAmortResult(u32 code, FinMem *mem, FinAnswer *a) {
  static const char *const kLabels[5] = {"PRN=", "INT=", "BAL=", "\xE5\x51PR=", "\xE5\x51IN="};
  FinTvmState st;
  BcdReal r;
  Take(a, FinAmortEngine(mem, code, &r, &st), r, false);
  a->label = kLabels[code - kFinAmortPRN];
}

void FinCnvtResult(u32 code, FinMem *mem, FinAnswer *a) {
  BcdReal r;
  Take(a, code == kFinCnvtEFF ? FinCnvtEff(mem, &r) : FinCnvtApr(mem, &r), r, true);
  a->label = code == kFinCnvtEFF ? "EFF=" : "APR=";
  // Both conversions store their result in I%.
  a->field = kI;
}

void FinCostResult(u32 code, FinMem *mem, FinAnswer *a) {
  BcdReal r;
  // Any code other than Cst and Sel is taken as Mrg, for the error, the label and the field alike.
  const u32 e = code == kFinCostCst ? FinCostCst(mem, &r) : code == kFinCostSel ? FinCostSel(mem, &r) : FinCostMrg(mem, &r);
  Take(a, e, r, true);
  a->label = code == kFinCostCst ? "Cst=" : code == kFinCostSel ? "Sel=" : "Mrg=";
  a->field = code == kFinCostCst ? kCst : code == kFinCostSel ? kSel : kMrg;
}

// Days: PRD, the days from d1 to d2 on the SET UP's basis.
void FinDaysPeriodResult(FinMem *mem, u32 basis360, FinAnswer *a) {
  BcdReal r;
  Take(a, FinDaysBetween(mem, basis360, &r), r, true);
  a->label = "Prd=";
}

// Days: d1+D (code 2) or d1-D (3), shown as a date.
void FinDaysShiftResult(u32 code, FinMem *mem, u32 basis360, FinAnswer *a) {
  // Zero-initialised, so FinFormatDate gets a defined date even when the shift fails and leaves d
  // unset.
  FinDate d{};
  // The second argument is true only for code 3, which subtracts D.
  a->err = FinDateShift(mem, code == 3, basis360, &d);
  a->label = code == 2 ? "d+D=" : "d-D=";
  FinFormatDate(d, a->text);
}

// Days: 1 PRD, 2 d1+D, 3 d1-D.
void SolveDays(u32 code, FinMem *mem, FinAnswer *a) {
  // 1 only when the SET UP date-mode item is 1. Every other value counts the actual days.
  const u32 basis360 = SetupGetItem(kSetupDateMode) == 1;
  // The table's codes are 1-3, so anything but 1 is one of the two shifts.
  if (code == 1) {
    FinDaysPeriodResult(mem, basis360, a);
  } else {
    FinDaysShiftResult(code, mem, basis360, a);
  }
}

// Cash flow: F5 opens the statistics list editor, F6 on the list line
// chooses the list.
bool CashKey(u32 key, FinScreenState *st) {
  // F5's list entry has code 0, so the engine passes the key here. Returning true keeps the engine
  // from acting on it again.
  if (key == 5) {
    StatRunMode10();
    return true;
  }
  // F6 counts only on the Csh line. On any other row it falls through and returns false.
  if (key == 6 && st->row == 3) {
    i32 n = 0;
    // A pop-up left with EXIT or SHIFT+EXIT still takes the key, but changes nothing.
    if (FinSelectListNo(&n) != 0) return true;
    FinMem mem;
    // The whole record is read, changed and written back, so its other fields keep their values. A
    // failed read or write shows the memory error box, and the key is still taken.
    if (FinReadMem(&mem) != 0) {
      ErrBox(kErrMemory);
      return true;
    }
    mem.list = static_cast<u16>(n);
    if (FinWriteMemChecked(&mem) != 0) ErrBox(kErrMemory);
    return true;
  }
  return false;
}

// Expands to the array and its element count, filling the table's lines and count in one go. For
// example, kCmpdLines gives 7.
#define LINES(x) x, static_cast<u8>(sizeof x / sizeof x[0])

}  // namespace

// Fields in order: title message, title suffix, lines, count, keys, solve codes, list jump, result
// jump, graph, solver, extra key handler.
const FinSubApp kFinSimple = {294, kFinTitleDateMode, LINES(kSimpleLines),
                              {Code(kIconSI, 1), Code(kIconSFV, 2), Blank, Blank, Blank, Blank},
                              {kFinSimpleSI, kFinSimpleSFV, 0, 0, 0, 0}, 0, 0, FinSimpleGraph, FinSimpleResult, nullptr};
// F6 (AMT) has no solve code. Its list_jump ends the list with amortisation's code, and
// result_jump adds F4 on a result for the same jump. Amortisation mirrors this with compound
// interest's code.
const FinSubApp kFinCompound = {295, kFinTitlePayment, LINES(kCmpdLines),
                                {Code(kIconNFinance, 1), Code(kIconIPercent, 2), Code(kIconPV, 3),
                                 Code(kIconPMT, 4), Code(kIconFV, 5), Code(kIconAMT, 6)},
                                {kFinCmpdN, kFinCmpdI, kFinCmpdPV, kFinCmpdPMT, kFinCmpdFV, 0},
                                kFinAmortList, kFinAmortList, FinCmpdGraph, FinCmpdResult, nullptr};
// F5 and F6 have solve code 0, so CashKey handles them.
const FinSubApp kFinCash = {296, kFinTitlePlain, LINES(kCashLines),
                            {Code(kIconNPV, 1), Code(kIconIRR, 2), Code(kIconPBP, 3), Code(kIconNFV, 4),
                             Code(kIconLISTEditor, 5), Code(kIconLISTEditor, 6)},
                            {kFinCashNPV, kFinCashIRR, kFinCashPBP, kFinCashNFV, 0, 0}, 0, 0, FinCashGraph, FinCashResult, CashKey};
const FinSubApp kFinAmort = {297, kFinTitlePayment, LINES(kAmortLines),
                             {Code(kIconBAL, 1), Code(kIconINT, 2), Code(kIconPRN, 3), Code(kIconSigmaINT, 4),
                              Code(kIconSigmaPRN, 5), Code(kIconCMDP, 6)},
                             {kFinAmortBAL, kFinAmortINT, kFinAmortPRN, kFinAmortSumINT, kFinAmortSumPRN, 0},
                             kFinCmpdList, kFinCmpdList, FinAmortGraph, FinAmortResult, nullptr};
// A null graph means GRPH draws nothing here.
const FinSubApp kFinConversion = {298, kFinTitlePlain, LINES(kCnvtLines),
                                  {Code(kIconToEff, 1), Code(kIconToApr, 2), Blank, Blank, Blank, Blank},
                                  {kFinCnvtEFF, kFinCnvtAPR, 0, 0, 0, 0}, 0, 0, nullptr, FinCnvtResult, nullptr};
const FinSubApp kFinCost = {299, kFinTitlePlain, LINES(kCostLines),
                            {Code(kIconCOSTSolve, 1), Code(kIconSELData, 2), Code(kIconMRG, 3), Blank, Blank, Blank},
                            {kFinCostCst, kFinCostSel, kFinCostMrg, 0, 0, 0}, 0, 0, nullptr, FinCostResult, nullptr};
// The solve codes 1-3 are exactly what SolveDays switches on.
const FinSubApp kFinDays = {300, kFinTitleDateMode, LINES(kDaysLines),
                            {Code(kIconPRD, 1), Code(kIconDlPlusD, 2), Code(kIconDlD, 3), Blank, Blank, Blank},
                            {1, 2, 3, 0, 0, 0}, 0, 0, nullptr, SolveDays, nullptr};

// Each one returns FinListMain's result: 0, or the code of the sub-application to start next.
u32 FinSimpleMain() { return FinListMain(kFinSimple); }
u32 FinCmpdMain() { return FinListMain(kFinCompound); }
u32 FinCashMain() { return FinListMain(kFinCash); }
u32 FinAmortMain() { return FinListMain(kFinAmort); }
u32 FinCnvtMain() { return FinListMain(kFinConversion); }
u32 FinCostMain() { return FinListMain(kFinCost); }
u32 FinDaysMain() { return FinListMain(kFinDays); }
