// The setting commands of programs and run lines (Deg, Fix 3, GridOff, ...)
// and "Rnd". Each command writes the SET UP item it names.
#include <cstring>

#include "eval/prog_internal.h"
#include "graph/memory/gmem_record.h"
#include "graph/memory/gmem_recur.h"
#include "kernel/keyqueue.h"
#include "kernel/task.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "number/numtext.h"
#include "ui/fkey.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/sysvar.h"

namespace {

constexpr u8 kEngBit = 0x80;

// What a setting leaves behind besides its item.
enum SettingEffect : u8 {
  kEffectNone = 0,
  kEffectMarks = 1,      // the graph screen's record of what it drew is forgotten
  kEffectStatLists = 2,  // the statistics result lists go (the graph mode marks a list change)
  kEffectRecur = 3,      // the recursion's table and graph record are forgotten
  kEffectSelection = 4,  // the graph functions' table and graph record are forgotten
};

// The temporary statistics result lists (files 254 and 255).
void ClearStatResultLists() {
  ItemListDelete(254, 0);
  ItemListDelete(254, 1);
  ItemListDelete(255, 0);
  for (u32 g = 0; g < 4; ++g) {
    for (u32 k = 0; k < 3; ++k) ItemListDelete(255, static_cast<u8>(10 * g + k));
  }
}

void Apply(u8 effect) {
  switch (effect) {
    case kEffectMarks:
      // The graph screen's record of what it last drew goes, so the next
      // graph screen draws afresh.
      GmemDeleteGraphRecord();
      ClearStatResultLists();
      break;
    case kEffectStatLists: {
      u32 size = 0;
      u8 *mode = nullptr;
      if (McsOpenByKindPtr(kMcsKindWork, "GRPMODE", &size, &mode) == 0 && mode && size >= 1) {
        const u8 listChanged = 11;
        McsWriteByKind(kMcsKindWork, "GRPMODE", 1, &listChanged, 0);
      }
      ClearStatResultLists();
      break;
    }
    case kEffectRecur: RecurResetGraphState(); break;
    case kEffectSelection:
      // What the graph functions were tabulated or drawn with has changed.
      GmemForgetGraphTable();
      break;
    default: break;
  }
}

bool AtEnd(const u8 *p) { return ProgTokIsEnd(p); }

// One or two digits typed directly after a command: 0 with a number 1..limit
// in *out and *p past it; anything else gives Argument ERROR (*p unchanged).
u32 SmallNumberAt(const u8 **p, u32 limit, u32 *out) {
  const u8 *q = *p;
  if (*q < '0' || *q > '9') return kErrArgument;
  u32 n = *q++ - '0';
  if (*q >= '0' && *q <= '9') n = n * 10 + (*q++ - '0');
  if (n < 1 || n > limit) return kErrArgument;
  *p = q;
  *out = n;
  return 0;
}

u32 ReadSmallNumber(ProgRunState *run, u32 limit, u32 *out) {
  if (const u32 e = SmallNumberAt(&run->p, limit, out)) return ProgFail(run, e);
  return 1;
}

}  // namespace

u32 ProgReadListNumber(const u8 **p, u32 *out) {
  const u8 *t = *p;
  if (TokInRange(t, kTokList1, kTokList6)) {
    *out = TokCodeAt(t) - kTokList1 + 1u;
    *p = t + 2;
    return 0;
  }
  if (TokIsAt(t, kTokList)) {
    *p = t + 2;
    return SmallNumberAt(p, 26, out);
  }
  return kErrArgument;
}

namespace {

// ProgReadListNumber at run->p: 1, or 0 with the error raised.
u32 ReadListOperand(ProgRunState *run, u32 *out) {
  if (const u32 e = ProgReadListNumber(&run->p, out)) return ProgFail(run, e);
  return 1;
}

// The statistics calculation commands ("1-Variable", "LinearReg" ...; code
// the second byte of the 0xF7 token, run->p after it): 0 error raised, 1
// done (a following display-stop is taken as a newline), 2 done (a
// following display-stop stays). The statistics application reads the
// operands and runs the calculation.
u32 StatCommand(ProgRunState *run, u8 code) {
  u32 lists[3] = {};
  if (const u32 e = ProgGlueReadStatCalc(&run->p, code, lists)) return ProgFail(run, e);
  const u8 end = *run->p;
  // The result screen follows when a display-stop follows or the command
  // ends the outer program.
  const bool show = end == kTokDisplayStop || (end == 0 && run->count <= 1);
  if (show) run->ctx->screenChanged = 1;
  i32 out = 0;
  const u32 err = ProgGlueRunStatCalc(show ? 1 : 0, code, lists, &out);
  if (show) ProgRedrawText(run->ctx);
  KeyBreakArm();
  LcdShowBusyIndicator();
  if (err != 0) return ProgFail(run, err);
  if (out == -13 && end != 0) return ProgFail(run, kErrBreak);
  return out == -1 || out == -2 ? 2 : 1;
}

struct ItemWrite {
  u16 tok;    // a 0xF7 token
  u8 item;    // SET UP item
  u8 value;
  u8 effect;  // SettingEffect
};

// 0xF7 commands that write one fixed value into one item.
constexpr ItemWrite kF7Writes[] = {
    {kTokSWindAuto, kSetupStatWind, 0, 0}, {kTokSWindMan, kSetupStatWind, 1, 0},
    {kTokYEqualType, kSetupFuncType, 0, 0}, {kTokREqualType, kSetupFuncType, 1, 0},
    {kTokParamType, kSetupFuncType, 2, 0}, {kTokXEqualCType, kSetupFuncType, 3, 0},
    {kTokYGreaterType, kSetupFuncType, 4, 0}, {kTokYLessType, kSetupFuncType, 5, 0},
    {kTokYGreaterEqualType, kSetupFuncType, 6, 0}, {kTokYLessEqualType, kSetupFuncType, 7, 0},
    {kTokGConnect, kSetupDrawType, 0, 1}, {kTokGPlot, kSetupDrawType, 1, 1},
    {kTokResidNone, kSetupResidList, 0, 0}, {kTokBGNone, kSetupBackground, 0, 1},
    {kTokGridOff, kSetupGrid, 1, 1}, {kTokGridOn, kSetupGrid, 0, 1},
    {kTokVarRange, kSetupVariable, 0, 4}, {kTokSLNormal, kSetupSketchLine, 0, 1},
    {kTokSLThick, kSetupSketchLine, 1, 1}, {kTokSLBroken, kSetupSketchLine, 2, 1},
    {kTokSLDot, kSetupSketchLine, 3, 1}, {kTokVarList1, kSetupVariable, 1, 4},
    {kTokVarList2, kSetupVariable, 2, 4}, {kTokVarList3, kSetupVariable, 3, 4},
    {kTokVarList4, kSetupVariable, 4, 4}, {kTokVarList5, kSetupVariable, 5, 4},
    {kTokVarList6, kSetupVariable, 6, 4}, {kTokFile1, kSetupListFile, 1, 2},
    {kTokFile2, kSetupListFile, 2, 2}, {kTokFile3, kSetupListFile, 3, 2},
    {kTokFile4, kSetupListFile, 4, 2}, {kTokFile5, kSetupListFile, 5, 2},
    {kTokFile6, kSetupListFile, 6, 2}, {kTokYEqualDrawSpeedNorm, kSetupDrawSpeed, 0, 1},
    {kTokYEqualDrawSpeedHigh, kSetupDrawSpeed, 1, 1}, {kTokFuncOn, kSetupGraphFunc, 0, 0},
    {kTokFuncOff, kSetupGraphFunc, 1, 0}, {kTokSimulOn, kSetupSimulGraph, 0, 1},
    {kTokSimulOff, kSetupSimulGraph, 1, 1}, {kTokAxesOn, kSetupAxes, 0, 1},
    {kTokAxesOff, kSetupAxes, 1, 1}, {kTokCoordOn, kSetupCoord, 0, 1},
    {kTokCoordOff, kSetupCoord, 1, 1}, {kTokLabelOn, kSetupLabel, 0, 1},
    {kTokLabelOff, kSetupLabel, 1, 1}, {kTokDerivOn, kSetupDerivative, 0, 4},
    {kTokDerivOff, kSetupDerivative, 1, 4}, {kTokLocusOn, kSetupLocus, 0, 1},
    {kTokLocusOff, kSetupLocus, 1, 1}, {kTokSigmaDispOn, kSetupSumDisplay, 0, 3},
    {kTokSigmaDispOff, kSetupSumDisplay, 1, 3}, {kTokAbC, kSetupFracResult, 1, 0},
    {kTokDC, kSetupFracResult, 0, 0},
};

bool IsOptionWord(u32 tok) {
  return (tok >= 0xF730 && tok <= kTokSinusoidal) || tok == kTokLogistic || (tok >= kTokSquare && tok <= kTokPower) ||
         tok == 0xF772 || tok == kTokDrawOn || tok == kTokDrawOff;
}

u32 OneByteCommand(ProgRunState *run, u8 c) {
  ++run->p;
  u8 display = SetupGetItem(kSetupDisplay);
  switch (c) {
    case kTokDec:
    case kTokHex:
    case kTokBin:
    case kTokOct: {
      if (SetupGetItem(kSetupMode) == 0) return ProgFail(run, kErrSyntax);
      static const u8 kBase[] = {9, 15, 1, 7};
      SetupSetItem(kSetupMode, kBase[c - kTokDec]);
      return 1;
    }
    case kTokDeg:
    case kTokRad:
    case kTokGra:
      SetupSetItem(kSetupAngle, static_cast<u8>(c - kTokDeg));
      Apply(kEffectMarks);
      return 1;
    case kTokNorm: {
      const u8 eng = display & kEngBit;
      if (*run->p == '1' || *run->p == '2') {
        SetupSetItem(kSetupDisplay, static_cast<u8>((*run->p == '1' ? 0x00 : 0x10) | eng));
        ++run->p;
        return 1;
      }
      if (!AtEnd(run->p)) return ProgFail(run, kErrArgument);
      SetupSetItem(kSetupDisplay, static_cast<u8>(((display & 0x70) == 0x00 ? 0x10 : 0x00) | eng));
      return 1;
    }
    case kTokFix:
    case kTokSci: {
      const u8 d = *run->p;
      if (d < '0' || d > '9') return ProgFail(run, kErrArgument);
      ++run->p;
      SetupSetItem(kSetupDisplay, static_cast<u8>((c == kTokFix ? 0x20 : 0x30) + (d - '0') + (display & kEngBit)));
      return 1;
    }
    case kTokEng: SetupSetItem(kSetupDisplay, static_cast<u8>(display ^ kEngBit)); return 1;
    case kTokFactor: return ProgFactor(run);
    case kTokViewWindow: return ProgViewWindow(run);
    default: return 1;
  }
}

}  // namespace

void ProgDropMarks() { Apply(kEffectMarks); }

void ProgListsChanged() { Apply(kEffectStatLists); }

// Line styles and selections of graph functions and recursion formulas.
u32 ProgLineStyle(ProgRunState *run, u32 tok);
u32 ProgSelectFunc(ProgRunState *run, u32 tok);
u32 ProgSetDynaVar(ProgRunState *run);

namespace {

// Graph function n (1-20), or recursion formula a, b, c as n = kRecurFunc,
// kRecurFunc + 1, kRecurFunc + 2.
constexpr u32 kRecurFunc = 100;
u32 SetFuncByte(u32 n, u32 at, u8 value, u8 bit, bool on);

u32 F7Command(ProgRunState *run, u32 tok) {
  run->p += 2;
  for (const ItemWrite &w : kF7Writes) {
    if (w.tok == tok) {
      SetupSetItem(w.item, w.value);
      Apply(w.effect);
      return 1;
    }
  }
  if (IsOptionWord(tok)) return ProgFail(run, kErrSyntax);
  switch (tok) {
    case kTokResidList: {
      u32 n = 0;
      if (!ReadListOperand(run, &n)) return 0;
      SetupSetItem(kSetupResidList, static_cast<u8>(n));
      return 1;
    }
    case kTokNormalG:
    case kTokThickG:
    case kTokBrokenThickG:
    case kTokDotG: return ProgLineStyle(run, tok);
    case kTokGSelOn:
    case kTokTSelOn:
    case kTokDSelOn:
    case kTokRSelOn:
    case kTokGSelOff:
    case kTokTSelOff:
    case kTokDSelOff:
    case kTokRSelOff: return ProgSelectFunc(run, tok);
    case kTokDVar: return ProgSetDynaVar(run);
    case kTokAnType:
    case kTokAnPlus1Type:
    case kTokAnPlus2Type: {
      // Recursion type: kind 1 is type 0; kinds 2 and 3 are types 1 and 3,
      // or 2 and 4 when the start term was a1 (types 2 and 4). The three
      // formulas are deselected.
      const u8 t = SetupGetItem(kSetupRecurType);
      const bool fromOne = t == 2 || t == 4;
      const u8 type = tok == kTokAnType ? 0 : tok == kTokAnPlus1Type ? (fromOne ? 2 : 1) : (fromOne ? 4 : 3);
      SetupSetItem(kSetupRecurType, type);
      for (u32 r = 0; r < 3; ++r) {
        if (SetFuncByte(kRecurFunc + r, 2, 0, 0x10, false)) return ProgFail(run, kErrMemory);
      }
      return 1;
    }
    case kTokSinReg:
    case kTokLogisticReg:
    case kTok1Variable:
    case kTok2Variable:
    case kTokLinearReg:
    case kTokMedMedLine:
    case kTokQuadReg:
    case kTokCubicReg:
    case kTokQuartReg:
    case kTokLogReg:
    case kTokExpReg:
    case kTokPowerReg: {
      // A shown result takes a following display-stop as a newline.
      const u32 r = StatCommand(run, TokSecondOf(tok));
      return r == 1 ? kProgSetEndAsNewline : r == 2 ? 1 : 0;
    }
    case kTokSGph1:
    case kTokSGph2:
    case kTokSGph3: {  // the statistics application reads and stores the setting
      if (const u32 e = ProgGlueStatGraph(&run->p, tok - kTokSGph1 + 1u)) return ProgFail(run, e);
      return 1;
    }
    case kTokStoGMEM: return ProgStoreGmem(run);
    case kTokRclGMEM: return ProgRecallGmem(run);
    case kTokStoVWin: return ProgStoreVwinMem(run);
    case kTokRclVWin: return ProgRecallVwinMem(run);
    case kTokBGPict: {
      u32 n = 0;
      if (!ReadSmallNumber(run, 20, &n)) return 0;
      SetupSetItem(kSetupBackground, static_cast<u8>(n));
      Apply(kEffectMarks);
      return 1;
    }
    default:
      // The StatGraph settings need the statistics graphs.
      return ProgFail(run, kErrSystem);
  }
}

u32 F9Command(ProgRunState *run, u32 tok) {
  run->p += 2;
  switch (tok) {
    case kTokReal:
    case kTokAPlusBImag:
    case kTokRAngleTheta: SetupSetItem(kSetupComplexMode, static_cast<u8>(tok - kTokReal)); return 1;
    case kTokEngOn: SetupSetItem(kSetupDisplay, SetupGetItem(kSetupDisplay) | kEngBit); return 1;
    case kTokEngOff: SetupSetItem(kSetupDisplay, SetupGetItem(kSetupDisplay) & ~kEngBit & 0xFF); return 1;
    case kTokA0Start:
    case kTokA1Start: {
      const u8 t = SetupGetItem(kSetupRecurType);
      u8 n = t;
      if (tok == kTokA0Start && t == 4) n = 3;
      if (tok == kTokA0Start && t == 2) n = 1;
      if (tok == kTokA1Start && t == 3) n = 4;
      if (tok == kTokA1Start && t == 1) n = 2;
      SetupSetItem(kSetupRecurType, n);
      return 1;
    }
    case kTokFile: {
      u32 n = 0;
      if (!ProgEvalIntArg(&run->p, run->result, &n, 6)) return 0;
      SetupSetItem(kSetupListFile, static_cast<u8>(n));
      Apply(kEffectStatLists);
      return 1;
    }
    case kTokVarList: {
      u32 n = 0;
      if (!ReadListOperand(run, &n)) return 0;
      SetupSetItem(kSetupVariable, static_cast<u8>(n));
      Apply(kEffectSelection);
      return 1;
    }
    default: return 1;
  }
}

}  // namespace

u32 ProgSetCommand(ProgRunState *run) {
  const u8 *p = run->p;
  switch (p[0]) {
    case kTokLead7F:
      if (TokIsAt(p, kTokSimp)) {
        run->p += 2;
        return ProgFail(run, kErrSyntax);
      }
      // Colour words: the rest of the statement changes nothing.
      run->p += 2;
      while (!AtEnd(run->p)) run->p += TokLenAt(run->p);
      return 1;
    case kTokLeadF7: return F7Command(run, TokCode(kTokLeadF7, p[1]));
    case kTokLeadF9: return F9Command(run, TokCode(kTokLeadF9, p[1]));
    default: return OneByteCommand(run, p[0]);
  }
}

u32 ProgRnd(ProgRunState *run) {
  Value v;
  SysReadVariable(kTokAns, &v);
  const u8 kindBits = v.re.b[0] & 0x70;
  if ((kindBits == 0x20 || kindBits == 0x30) && (v.re.b[0] & 0x0F) == 0) return 1;
  const u8 display = SetupGetItem(kSetupDisplay);
  const int digits = display & 0x0F;
  switch (display & 0x70) {
    case 0x20: NumRoundFix(&v, digits); break;
    case 0x30: NumRoundSci(&v, digits); break;
    default: NumRoundNorm(&v, 0); break;
  }
  SysStoreVariable(kTokAns, &v);
  run->ctx->last = v;
  return 1;
}

// ---- graph function selection and line styles ---------------------------------

namespace {

constexpr u8 kKindGraphFunc = 2;

// The item name of graph function n or of a recursion formula ("AN" "BN" "CN").
void FuncName(u32 n, char *name) {
  if (n >= kRecurFunc) {
    static const char *const kRecur[] = {"AN", "BN", "CN"};
    std::strcpy(name, kRecur[n - kRecurFunc]);
  } else if (n >= 10) {
    name[0] = static_cast<char>('0' + n / 10);
    name[1] = static_cast<char>('0' + n % 10);
    name[2] = 0;
  } else {
    name[0] = static_cast<char>('0' + n);
    name[1] = 0;
  }
}

// Byte `at` of a graph function item (2 the selection flags, 3 the line
// style): set to `value`, or its `bit` set or cleared. A missing item or one
// with an empty text is left alone (0); a store failure gives Memory ERROR.
u32 SetFuncByte(u32 n, u32 at, u8 value, u8 bit, bool on) {
  char name[4];
  FuncName(n, name);
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenByKindPtr(kKindGraphFunc, name, &size, &data) != 0 || !data || size <= 4 || data[4] == 0) return 0;
  u8 b = data[at];
  if (bit) {
    b = on ? static_cast<u8>(b | bit) : static_cast<u8>(b & ~bit);
  } else {
    b = value;
  }
  return McsWriteByKind(kKindGraphFunc, name, 1, &b, at) <= 2 ? 0 : u32{kErrMemory};
}

// One or two digits 1..20 directly at run->p: 1 with *n; 0 when no digit
// stands there (*n = 0), or Argument ERROR raised (result -1).
int FuncNumber(ProgRunState *run, u32 *n) {
  *n = 0;
  if (*run->p < '0' || *run->p > '9') return 0;
  u32 v = *run->p++ - '0';
  if (*run->p >= '0' && *run->p <= '9') v = v * 10 + (*run->p++ - '0');
  if (v < 1 || v > 20) {
    ProgFail(run, kErrArgument);
    return -1;
  }
  *n = v;
  return 1;
}

}  // namespace

u32 ProgLineStyle(ProgRunState *run, u32 tok) {
  static const u8 kStyle[] = {2, 3, 5, 8};  // NormalG ThickG BrokenThickG DotG
  const u8 style = kStyle[tok - kTokNormalG];
  u32 e = 0;
  const int recur = RecurFormulaOfToken(run->p);
  if (recur != 0) {
    run->p += 2;
    e = SetFuncByte(kRecurFunc + static_cast<u32>(recur - 1), 3, style, 0, false);
  } else {
    u32 n = 0;
    const int got = FuncNumber(run, &n);
    if (got < 0) return 0;
    if (got == 0) return ProgFail(run, kErrArgument);
    e = SetFuncByte(n, 3, style, 0, false);
  }
  if (!AtEnd(run->p)) return ProgFail(run, kErrSyntax);
  return e ? ProgFail(run, e) : 1;
}

u32 ProgSelectFunc(ProgRunState *run, u32 tok) {
  // G SelOn .. R SelOn, and G SelOff .. R SelOff as far after them as
  // FuncOff is after FuncOn.
  const bool on = tok < kTokFuncOff;
  const u32 which = on ? tok : tok - (kTokFuncOff - kTokFuncOn);
  if (which == kTokRSelOn) {  // R SelOn / R SelOff: the recursion formulas
    const int recur = RecurFormulaOfToken(run->p);
    if (recur != 0) {
      run->p += 2;
      const u32 e = SetFuncByte(kRecurFunc + static_cast<u32>(recur - 1), 2, 0, 0x10, on);
      return e ? ProgFail(run, e) : 1;
    }
    if (!AtEnd(run->p)) return ProgFail(run, kErrSyntax);
    for (u32 r = 0; r < 3; ++r) {
      if (const u32 e = SetFuncByte(kRecurFunc + r, 2, 0, 0x10, on)) return ProgFail(run, e);
    }
    return 1;
  }
  const u8 bit = which == kTokGSelOn ? 0x80 : which == kTokTSelOn ? 0x20 : 0x10;
  u32 n = 0;
  const int got = FuncNumber(run, &n);
  if (got < 0) return 0;
  for (u32 f = got ? n : 1; f <= (got ? n : 20); ++f) {
    if (const u32 e = SetFuncByte(f, 2, 0, bit, on)) return ProgFail(run, e);
  }
  return 1;
}

// ---- the dynamic graph's variable --------------------------------------------

// "D Var" letter: the moving coefficient of the dynamic graph's condition.
u32 ProgSetDynaVar(ProgRunState *run) {
  const u8 c = *run->p;
  if (c < 'A' || c > 'Z' || c == 'T' || c == 'X' || c == 'Y') return ProgFail(run, kErrSyntax);
  ++run->p;
  return ProgGlueSetDynaVar(static_cast<u16>(c - 'A' + 1)) == 0 ? 1 : ProgFail(run, kErrMemory);
}
