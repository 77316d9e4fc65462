// Variables and system value tokens.
#include <cstring>

#include "eval/eval.h"
#include "eval/eval_glue.h"
#include "eval/run_state.h"
#include "graph/memory/gmem_recur.h"
#include "graph/memory/gmem_vwin.h"
#include "kernel/host.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/numparse.h"
#include "number/value.h"
#include "numeric/equa_solve.h"
#include "numeric/list_mem.h"
#include "ui/errcode.h"
#include "ui/setup.h"
#include "ui/sysvar.h"

// Fills `out` from SysReadVariable. Outside Base-N mode (mode 0) it returns nonzero only when the
// value carries no error code. In Base-N mode an error-free value whose first real byte has its
// top bit set goes to EvalErrMa. EvalImagUnit sets that same bit. Any other error-free value is
// converted by EvalBaseNResult for the current mode.
u32 EvalReadVariable(u8 code, EvalCell *out) {
  SysReadVariable(code, out);
  const u8 mode = SetupGetItem(kSetupMode);
  if (mode != 0 && ValErrorCode(out) == 0) {
    if (out->re.b[0] & 0x80) return EvalErrMa(out);
    return EvalBaseNResult(out, out, mode);
  }
  return ValErrorCode(out) == 0;
}

namespace {

// Bits of SET UP byte 74 while a graph function is evaluated: which free
// variables it may name.
constexpr u8 kAllowX = 0x01;
constexpr u8 kAllowTheta = 0x04;
constexpr u8 kAllowT = 0x08;

// The low five bits of the graph-variable byte are zero when no graph function is being evaluated,
// so nothing is forbidden then. Otherwise an allowBit of 0 (Y and r) is always forbidden, and any
// other variable needs its bit set. Example: a byte of 0x05 allows X and θ, while T (0x08) is a
// Syntax ERROR.
bool Forbidden(u8 allowBit) {
  const u8 r = SetupGetByte(kSetupGraphVars) & 0x1F;
  if (r == 0) return false;
  return allowBit == 0 || (r & allowBit) == 0;
}

// A cell reference of the spreadsheet after its column letter: '$' and a row
// of one to three digits, the first 1-9.
u32 CellValue(EvalCell *result, TokPos *pos, EvalCell *tok, EvalStackArea *area, u32 column) {
  // The '$' before the row is optional, so A1 and A$1 both reach the digits.
  if (TokByte0(tok) == '$') TokNext(tok, pos);
  // Requiring 1-9 first keeps rows in 1..999, with no leading zero.
  if (!TokIsDigit1to9(tok)) return EvalErrSyntax(result);
  u32 row = 0;
  // At most three digits are taken; a fourth digit stays for the token reader. Example: "$12"
  // steps over '$' and gives row 12.
  for (int i = 0; i < 3 && TokIsDigit(tok); ++i) {
    row = row * 10 + (TokByte0(tok) - '0');
    TokNext(tok, pos);
  }
  Value v;
  std::memset(&v, 0, sizeof v);
  // `column` is 1-based (A is 1). Success copies the cell's value into the result.
  const u8 code = EvalGlueSheetCell(column, row, &v);
  if (code == 0) {
    *result = v;
    return 1;
  }
  if (code != kErrCellNotNumber) return EvalErrorCodeInto(result, code);
  // The cell alone makes up the whole expression only when the end token follows and the operand,
  // operator and return stacks are all empty. That case succeeds with an error value as its
  // result; a cell used inside a larger expression returns 0 with a different code.
  const bool whole = TokByte0(tok) == kTokEnd && area->operands->count == 0 && area->operators->count == 0 &&
                     area->returns->count == 0;
  if (whole) {
    RealMakeError(kErrCellNotNumber, &result->re);
    return 1;
  }
  RealMakeError(kErrCellInExpression, &result->re);
  return 0;
}

u32 Letter(EvalCell *result, TokPos *pos, EvalCell *tok, EvalStackArea *area) {
  const u8 letter = TokByte0(tok);
  // A cell reference (A1, A$1) only where a digit or '$' follows the letter;
  // the spreadsheet is asked only then.
  const u8 follow = **pos;
  if (((follow >= '1' && follow <= '9') || follow == '$') && EvalGlueSheetRunning()) {
    // Saving the position lets a letter followed by '$' but no row digit (A$x) be restored and
    // read as a plain variable.
    const TokPos start = *pos;
    const EvalCell startTok = *tok;
    TokNext(tok, pos);
    // Example: the letter 'C' gives column 3.
    if (TokIsDigit1to9(tok)) return CellValue(result, pos, tok, area, letter - 'A' + 1);
    if (TokByte0(tok) == '$') {
      TokNext(tok, pos);
      if (TokIsDigit1to9(tok)) return CellValue(result, pos, tok, area, letter - 'A' + 1);
    }
    *pos = start;
    *tok = startTok;
  }
  // If the read fails, the token is not advanced; the error value is already in the result.
  if (!EvalReadVariable(letter, result)) return 0;
  TokNext(tok, pos);
  return 1;
}

}  // namespace

u32 EvalVariable(EvalCell *result, TokPos *pos, EvalCell *tok, EvalStackArea *area) {
  return Letter(result, pos, tok, area);
}

u32 EvalVarX(EvalCell *result, TokPos *pos, EvalCell *tok, EvalStackArea *area) {
  if (Forbidden(kAllowX)) return EvalErrSyntax(result);
  return Letter(result, pos, tok, area);
}

// Y is never allowed while a graph function is evaluated, because an allowBit of 0 is always
// forbidden there.
u32 EvalVarY(EvalCell *result, TokPos *pos, EvalCell *tok, EvalStackArea *area) {
  if (Forbidden(0)) return EvalErrSyntax(result);
  return Letter(result, pos, tok, area);
}

u32 EvalVarT(EvalCell *result, TokPos *pos, EvalCell *tok, EvalStackArea *area) {
  if (Forbidden(kAllowT)) return EvalErrSyntax(result);
  return Letter(result, pos, tok, area);
}

u32 EvalVarTheta(EvalCell *result) {
  if (Forbidden(kAllowTheta)) return EvalErrSyntax(result);
  return EvalReadVariable(kTokTheta, result);
}

u32 EvalVarR(EvalCell *result) {
  if (Forbidden(0)) return EvalErrSyntax(result);
  return EvalReadVariable(kTokVarR, result);
}

// An absolute cell such as $B$3: the column letter must directly follow, then CellValue reads the
// optional '$' and the row. Outside the spreadsheet this is a Syntax ERROR.
u32 EvalSheetAbsCell(EvalCell *result, TokPos *pos, EvalCell *tok, EvalStackArea *area) {
  if (!EvalGlueSheetRunning()) return EvalErrSyntax(result);
  TokNext(tok, pos);
  if (!TokIsLetter(tok)) return EvalErrSyntax(result);
  const u32 column = TokByte0(tok) - 'A' + 1;
  TokNext(tok, pos);
  return CellValue(result, pos, tok, area, column);
}

u32 EvalAns(EvalCell *result) {
  // With the document flag set, Ans comes from the document's last answer instead of the Ans
  // variable.
  if (SetupGetByte(kSetupEvalFlags) & kEvalFlagDocAns) {
    EvalGlueDocLastAns(result);
    return ValErrorCode(result) == 0;
  }
  return EvalReadVariable(kTokAns, result);
}

u32 EvalPi(EvalCell *result) {
  std::memset(result, 0, sizeof *result);
  RealSetPi(&result->re);
  return 1;
}

u32 EvalImagUnit(EvalCell *result) {
  std::memset(result, 0, sizeof *result);
  RealSetOne(&result->im);
  // Zeroes the cell, puts 1 in the imaginary part, then sets the top bit of the first real byte.
  result->re.b[0] |= 0x80;
  return 1;
}

u32 EvalGetkey(EvalCell *result) {
  std::memset(result, 0, sizeof *result);
  // Waits briefly, then takes the newest key. With no key the result stays zero and the call
  // succeeds.
  ShellSleep(50);
  i32 column = 0, row = 0;
  if (!HostTakeNewestKey(&column, &row)) return 1;
  // Column 1, row 1 raises Break instead of a key number.
  if (column == 1 && row == 1) return EvalErrBreak(result);
  // Example: column 7, row 9 gives 10·7 + 9 − 1 = 78.
  NumFromInt32(10 * column + row - 1, &result->re);
  return 1;
}

namespace {

// Statistics result numbers by token.
u32 StatNumber(const EvalCell *tok) {
  const u8 b0 = TokByte0(tok);
  // Two-byte 0x7F tokens are combined with their second byte; any other token is matched on its
  // first byte alone.
  const u32 c = b0 == kTokLead7F ? TokCode(b0, TokByte1(tok)) : b0;
  switch (c) {
    case kTokStatN: return 1;
    case kTokXBar: return 2;
    case kTokSigmaX: return 3;
    case kTokSigmaX2: return 4;
    case kTokXSigmaN: return 5;
    case kTokXSigmaN1: return 6;
    case kTokMinX: return 7;
    case kTokMaxX: return 8;
    case kTokYBar: return 9;
    case kTokSigmaY: return 10;
    case kTokSigmaY2: return 11;
    case kTokYSigmaN: return 12;
    case kTokYSigmaN1: return 13;
    case kTokMinY: return 14;
    case kTokMaxY: return 15;
    case kTokSigmaXy: return 16;
    case kTokRegA: return 17;
    case kTokRegB: return 18;
    case kTokRegC: return 19;
    case kTokRegD: return 20;
    case kTokRegE: return 21;
    case kTokRegR: return 22;
    case kTokR2: return 23;
    case kTokQ1: return 24;
    case kTokMed: return 25;
    case kTokQ3: return 26;
    case kTokHStart: return 28;
    case kTokHPitch: return 29;
    case kTokMSe: return 36;
    default:
      // kTokX1 gives 30, and each later code up to kTokY3 gives one more. A token outside every
      // case gives 0, which EvalGetStatVar raises as a system error.
      if (c >= kTokX1 && c <= kTokY3) return 30 + (c - kTokX1);
      return 0;
  }
}

// A real from a seam: 0 ok, else the code raised.
u32 FromSeam(EvalCell *result, u8 code) {
  // A nonzero code is raised. Otherwise the imaginary part is cleared and success depends on the
  // real value carrying no error code.
  if (code != 0) return EvalErrorCodeInto(result, code);
  std::memset(&result->im, 0, sizeof result->im);
  return ValErrorCode(result) == 0;
}

}  // namespace

u32 EvalGetStatVar(EvalCell *result, EvalCell *tok) {
  const u32 n = StatNumber(tok);
  if (n == 0) return EvalErrSystem(result);
  std::memset(result, 0, sizeof *result);
  const i32 r = EvalGlueStatValue(n, &result->re);
  // −2 means memory; any other nonzero return is raised as its own error code after truncation to
  // a byte.
  if (r == -2) return EvalErrMemory(result);
  return FromSeam(result, static_cast<u8>(r));
}

u32 EvalStatModes(EvalCell *result) {
  const u8 code = EvalGlueStatModes(result);
  if (code != 0) return EvalErrorCodeInto(result, code);
  return 1;
}

u32 EvalVwinValue(EvalCell *result, EvalCell *tok) {
  u32 index;
  if (TokByte0(tok) == kTokLeadF9) {
    index = 3;  // Xdot
  } else {
    // Xmin .. Yscl, then Tθmin .. Tθptch one further on.
    const u32 s = TokCode(kTokLead7F, TokByte1(tok)) - kTokXmin;
    // Codes up to Yscl map straight to their offset; any later code skips one slot. Example: if
    // kTokYscl − kTokXmin were 5, a code 7 after kTokXmin would read index 6.
    index = s <= kTokYscl - kTokXmin ? s : s - 1u;
  }
  std::memset(result, 0, sizeof *result);
  return FromSeam(result, static_cast<u8>(GmemReadVwinValue(&result->re, static_cast<i32>(index))));
}

u32 EvalRightVwinValue(EvalCell *result, EvalCell *tok) {
  u32 index;
  if (TokByte0(tok) == kTokLeadF9) {
    index = 10;  // RightXdot
  } else {
    const u32 s = TokCode(kTokLead7F, TokByte1(tok)) - kTokRightXmin;
    index = s <= kTokRightYscl - kTokRightXmin ? s : s - 1u;
  }
  std::memset(result, 0, sizeof *result);
  return FromSeam(result, static_cast<u8>(GmemReadVwinrValue(&result->re, static_cast<i32>(index))));
}

u32 EvalZoomFactor(EvalCell *result, EvalCell *tok) {
  std::memset(result, 0, sizeof *result);
  // The Yfct token selects the second factor; any other token reads the first.
  GmemReadZoomFactor(TokIsCode(tok, kTokYfct), &result->re);
  return FromSeam(result, RealErrorCode(&result->re));
}

u32 EvalDynaValue(EvalCell *result, EvalCell *tok) {
  std::memset(result, 0, sizeof *result);
  return FromSeam(result, EvalGlueDynaValue(TokCode(kTokLead7F, TokByte1(tok)) - kTokDStart, &result->re));
}

u32 EvalTableRange(EvalCell *result, EvalCell *tok) {
  std::memset(result, 0, sizeof *result);
  return FromSeam(result, EvalGlueTableRange(TokCode(kTokLead7F, TokByte1(tok)) - kTokFStart, &result->re));
}

u32 EvalRecurValue(EvalCell *result, EvalCell *tok, u32 flags) {
  const u32 id = RecurIdOfToken(tok->re.b);
  if (id == 0) return EvalErrSystem(result);
  // Ids from kRecurWorkFirst on are allowed only when the caller passes kEvalRecurTerms; elsewhere
  // they are a Syntax ERROR.
  if (id >= kRecurWorkFirst && !(flags & kEvalRecurTerms)) return EvalErrSyntax(result);
  std::memset(result, 0, sizeof *result);
  return FromSeam(result, EvalGlueRecurValue(id, &result->re));
}

u32 EvalEquaMatrix(EvalCell *result, EvalCell *tok) {
  u32 number;
  switch (TokCode(kTokLead7F, TokByte1(tok))) {
    case kTokSimCoef: number = kEquaSimlCoef; break;
    case kTokPlyCoef: number = kEquaPolyCoef; break;
    case kTokSimResult: number = kEquaSimlResult; break;
    case kTokPlyResult: number = kEquaPolyResult; break;
    case kTokFResult: number = kItemMatGraphTable; break;
    // Any token not matched above falls to the recursion table.
    default: number = kItemMatRecurTable; break;  // R Result
  }
  // The equation and function-table matrices are read in place; the
  // recursion table without its error rows.
  u8 code = 0;
  if (number == kItemMatRecurTable) {
    code = EvalGlueRecurMatrix(result);
  } else if (MatFromMemory(static_cast<int>(number), result) != 1) {
    code = ValErrorCode(result);
  }
  if (code != 0) return EvalErrorCodeInto(result, code);
  return 1;
}

u32 EvalFinValue(EvalCell *result, EvalCell *tok) {
  // n, I%, PV, PMT and FV, then P/Y and C/Y.
  const u32 c = TokCode(kTokLead7F, TokByte1(tok));
  // The values sit 12 bytes apart. kTokFinN is at offset 0 and each later code up to kTokFV adds
  // 12, so the fifth sits at 48. P/Y is at 60, and any other token reads offset 72.
  const u32 offset = c >= kTokFinN && c <= kTokFV ? 12u * (c - kTokFinN) : (c == kTokPY ? 60u : 72u);
  std::memset(result, 0, sizeof *result);
  return FromSeam(result, EvalGlueFinValue(offset, &result->re));
}
