// The token reader and the token classes.
#include "eval/token.h"

#include "ui/setup.h"

// Copies the token at *pos into tok (byte 0, and byte 1 after a lead byte) and moves *pos past it
// by TokLenAt; the new position is also returned.
TokPos TokNext(EvalCell *tok, TokPos *pos) {
  u8 *t = tok->re.b;
  // Once tok holds the end token, further calls neither read nor move.
  if (t[0] == kTokEnd) return *pos;
  const u8 *p = *pos;
  t[0] = *p;
  // The end byte is never stepped over, so *pos stays on it.
  if (t[0] == kTokEnd) return p;
  // Byte 1 takes the byte after any lead byte; the token is as long as
  // TokLenAt says (a cut character before the end is read alone, the
  // position then stays on the end byte).
  if (TokIsLeadByte(t[0])) t[1] = p[1];
  *pos = p + TokLenAt(p);
  return *pos;
}

// Rebuilds tok from the two bytes before *pos: the pair when the earlier one is a lead byte, else
// the single byte just before. Two bytes before *pos must be readable.
void TokReread(EvalCell *tok, const TokPos *pos) {
  const u8 *p = *pos;
  tok->re.b[0] = p[-2];
  tok->re.b[1] = p[-1];
  if (!TokIsLeadByte(tok->re.b[0])) tok->re.b[0] = tok->re.b[1];
}

// Moves *pos back over one token, by two bytes when the byte two back is a lead byte and by one
// otherwise, and leaves that token in tok.
void TokStepBackRaw(EvalCell *tok, TokPos *pos) {
  const u8 *p = *pos - 1;
  tok->re.b[1] = *p;
  --p;
  tok->re.b[0] = *p;
  if (!TokIsLeadByte(tok->re.b[0])) {
    ++p;
    tok->re.b[0] = tok->re.b[1];
  }
  *pos = p;
}

// Undoes a TokNext: *pos returns to the start of the token just read and tok again holds the token
// before it, so the next TokNext reads the same token again. At the end token nothing moves.
void TokBack(EvalCell *tok, TokPos *pos) {
  if (tok->re.b[0] == kTokEnd) return;
  TokStepBackRaw(tok, pos);
  TokReread(tok, pos);
}

// Reads past any run of plus tokens. A following minus becomes the negation sign in tok only,
// while the text keeps its minus. Example: for + + - 3, tok ends as the negation sign with *pos
// before the 3.
void TokSkipSigns(EvalCell *tok, TokPos *pos) {
  for (;;) {
    const u8 t = tok->re.b[0];
    if (t == kTokAdd) {
      TokNext(tok, pos);
      continue;
    }
    if (t == kTokSub) tok->re.b[0] = kTokNegSign;
    return;
  }
}

// ---- classes ----

int TokIsLetter(const EvalCell *tok) { return TokByte0(tok) >= 'A' && TokByte0(tok) <= 'Z'; }
int TokIsExtraVar(const EvalCell *tok) { return TokByte0(tok) == kTokVarR || TokByte0(tok) == kTokTheta; }
int TokIsFnMem(const EvalCell *tok) { return TokByte0(tok) >= kTokF1 && TokByte0(tok) <= kTokF6; }
int TokIsHexLetter(const EvalCell *tok) { return TokByte0(tok) >= 0x1A && TokByte0(tok) <= 0x1F; }
int TokIsDigit(const EvalCell *tok) { return TokByte0(tok) >= '0' && TokByte0(tok) <= '9'; }
int TokIsDigit1to9(const EvalCell *tok) { return TokByte0(tok) >= '1' && TokByte0(tok) <= '9'; }

int TokIsDecimalChar(const EvalCell *tok) {
  return TokByte0(tok) == '.' || TokByte0(tok) == kTokExpMark || TokIsDigit(tok);
}

// Which digits count depends on the Mode item: 1 allows binary digits, 7 octal, 9 decimal, and any
// other value the decimal digits plus the six hex letter bytes.
int TokIsBaseNDigit(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  switch (SetupGetItem(kSetupMode)) {
    case 1:
      return t == '0' || t == '1';
    case 7:
      return t >= '0' && t <= '7';
    case 9:
      return TokIsDigit(tok);
    default:
      return TokIsDigit(tok) || TokIsHexLetter(tok);
  }
}

// Mode 0 reads decimal numbers, in which a point and the exponent mark also belong to a number.
int TokIsNumberChar(const EvalCell *tok) {
  return SetupGetItem(kSetupMode) != 0 ? TokIsBaseNDigit(tok) : TokIsDecimalChar(tok);
}

int TokIsBaseNPrefix(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  return t == kTokHexPrefix || t == kTokDecPrefix || t == kTokOctPrefix || t == kTokBinPrefix;
}

int TokIsStatSumVar(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  return t >= 0x8F && t <= 0xDF && (t & 0x0F) == 0x0F;
}

int TokIsStatRangeVar(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  return t == kTokMinY || t == kTokMaxY || t == kTokMinX || t == kTokMaxX || t == kTokMod || t == kTokMed;
}

int TokIsValueToken(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  if (t == kTokPi || (t >= kTokAns && t <= kTokRegR)) return 1;
  return TokIsCode(tok, kTokImag);
}

// Only 0x7F tokens qualify. Their second byte is matched against fixed ranges, and six codes below
// 0x20 are excluded.
int TokIsOperand7F(const EvalCell *tok) {
  if (TokByte0(tok) != kTokLead7F) return 0;
  const u8 s = TokByte1(tok);
  if (s <= 0x1F) return !(s == 0x03 || s == 0x07 || s == 0x13 || s == 0x17 || s == 0x1B || s == 0x1C);
  if (s == 0x20) return 1;
  if (s >= 0x2C && s <= 0x3F) return 1;
  if (s == 0x40 || s == 0x4A || s == 0x4B) return 1;
  if (s >= 0x50 && s <= 0x53) return 1;
  if (s >= 0x60 && s <= 0x68) return 1;
  if (s >= 0x6A && s <= 0x6F) return 1;
  if (s >= 0x76 && s <= 0x7D) return 1;
  if (s == 0x8F) return 1;
  if (s >= 0x90 && s <= 0x98) return 1;
  if (s >= 0xA0 && s <= 0xAE) return 1;
  if (s >= 0xC0 && s <= 0xCD) return 1;
  if (s >= 0xD0 && s <= 0xDD) return 1;
  return s >= 0xE0 && s <= 0xF4;
}

int TokIsMat(const EvalCell *tok) { return TokIsCode(tok, kTokMat); }
int TokIsList(const EvalCell *tok) { return TokIsCode(tok, kTokList); }

int TokIsListName(const EvalCell *tok) {
  return TokIsCode(tok, kTokList) || TokIsCodeIn(tok, kTokList1, kTokList6);
}

int TokIsRowCommand(const EvalCell *tok) {
  return TokIsCodeIn(tok, kTokMulRow, kTokSwap);
}

int TokIsRelation(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  return (t >= kTokLessEqual && t <= kTokGreaterEqual) || (t >= '<' && t <= '>');
}

int TokIsCloseBracket(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  return t == ')' || t == ']' || t == '}';
}

int TokIsOpenBracket(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  return t == '(' || (t >= kTokProbP && t <= kTokProbT);
}

int TokIsBracketFunction(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  if (t == kTokPol || t == kTokIntegral || t == kTokRec) return 1;
  if (t == kTokLeadF7) return TokIsCode(tok, kTokPxlTest);
  if (t != kTokLead7F) return 0;
  const u32 c = TokCode(t, TokByte1(tok));
  return c == kTokAugment || c == kTokMatToList || c == kTokLogab || c == kTokRndFix ||
         (c >= kTokDDx && c <= kTokSeq) || (c >= kTokCellSum && c <= kTokCellIf);
}

int TokIsStatementEnd(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  return t == ':' || t == kTokNewline || t == kTokDisplayStop || t == kTokEnd;
}

int TokIsListSeparator(const EvalCell *tok) { return TokByte0(tok) == ';' || TokByte0(tok) == ','; }
int TokIsComma(const EvalCell *tok) { return TokByte0(tok) == ','; }

// The classes below are looked up in a table for the one-byte tokens (they
// depend on the byte alone there); the two-byte tokens and the parts that
// depend on SET UP are decided by these forms, which also fill the table.
namespace {

// TokEndsOperand without the relations (which end an operand only while bit
// 1 of the evaluator byte is set).
int EndsOperandFixed(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  if (t == kTokAssign) return 1;
  if (TokIsStatementEnd(tok) || TokIsListSeparator(tok) || TokIsRowCommand(tok)) return 1;
  if (t == kTokJump || t == kTokFnSeparator) return 1;
  if (TokIsCode(tok, kTokStep)) return 1;
  return TokIsCodeIn(tok, kTokToDec, kTokToRAngleTheta);
}

// The 0xF9 tokens that are operands: sequence terms, fn and the two dot
// widths.
static int IsF9Operand(u8 second) {
  const u32 c = TokCode(kTokLeadF9, second);
  return c == kTokCn || c == kTokCnPlus1 || (c >= kTokC0 && c <= kTokCnStart) || c == kTokFn || c == kTokXdot ||
         c == kTokRightXdot;
}

// TokStartsOperand without the number characters (which depend on the mode).
int StartsOperandFixed(const EvalCell *tok) {
  // A 0xF9 token starts an operand only when IsF9Operand accepts its second byte.
  const u8 t = TokByte0(tok);
  if (t == kTokLeadF9) return IsF9Operand(TokByte1(tok));
  if (t == '$' || t == '{' || t == '[') return 1;
  if (TokIsOperand7F(tok) || TokIsFnMem(tok) || TokIsExtraVar(tok) || TokIsBaseNPrefix(tok)) return 1;
  if (TokIsLetter(tok) || TokIsStatSumVar(tok) || TokIsStatRangeVar(tok) || TokIsValueToken(tok)) return 1;
  return TokIsMat(tok) || TokIsList(tok) || TokIsBracketFunction(tok);
}

int PrefixOp(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  if (t == kTokLead7F) {
    const u32 c = TokCode(t, TokByte1(tok));
    return (c >= kTokDet && c <= kTokImP) || c == kTokNot || c == kTokTrn || c == kTokDim || c == kTokIdentity ||
           (c >= kTokSum && c <= kTokCuml);
  }
  if (TokIsLeadByte(t)) return 0;
  if (t >= kTokProbP && t <= kTokProbT) return 1;
  if (t == kTokIntg || t == '(') return 1;
  // The remaining one-byte prefix functions lie in 0x81..0xB7 with a low nibble of 1..7; for
  // example 0x97 qualifies and 0x98 does not.
  const u8 lo = t & 0x0F;
  return t >= 0x81 && t <= 0xB7 && lo >= 1 && lo <= 7;
}

int InfixOp(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  if (t == kTokFracBar || TokIsRelation(tok)) return 1;
  if (t == kTokLead7F) return TokIsCode(tok, kTokAngle) || TokIsCode(tok, kTokAnd) || TokIsCode(tok, kTokOr);
  // The marks written by TokMarkImplicitMul count as infix, so a marked token acts as the hidden
  // multiplication.
  if (t == kTokImplicitValue || t == kTokImplicitBracket) return 1;
  const u8 lo = t & 0x0F;
  // One-byte infix operators lie in 0x88..0xBA with a low nibble of 8..0xA; 0x89 qualifies and
  // 0x8B does not.
  return t >= 0x88 && t <= 0xBA && lo >= 0x8 && lo <= 0xA;
}

int CanFollowOperand(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  if (t == kTokFracBar || t == kTokEnd) return 0;
  if (TokIsCloseBracket(tok) || t <= kTokExa) return 1;  // the suffixes femto .. exa
  if (t == kTokXHat || t == kTokYHat) return 1;
  const u8 lo = t & 0x0F;
  return t >= 0x8B && t <= 0xBC && (lo == 0x0B || lo == 0x0C);
}

}  // namespace

// The class table for one-byte tokens, built during static initialisation.
TokClassTable g_tokClasses = TokBuildClasses();

// Lead bytes keep all bits 0, because a two-byte token's classes depend on its second byte.
// Relations get their own bit, apart from kTokClsEnds, because whether they end an operand depends
// on the flag byte.
TokClassTable TokBuildClasses() {
  TokClassTable c{};
  for (int t = 0; t < 256; ++t) {
    const u8 b = static_cast<u8>(t);
    if (TokIsLeadByte(b)) continue;
    EvalCell tok{};
    tok.re.b[0] = b;
    c.bits[t] = static_cast<u8>((EndsOperandFixed(&tok) ? kTokClsEnds : 0) | (TokIsRelation(&tok) ? kTokClsRelation : 0) |
                                (StartsOperandFixed(&tok) ? kTokClsStarts : 0) | (PrefixOp(&tok) ? kTokClsPrefix : 0) |
                                (InfixOp(&tok) ? kTokClsInfix : 0) | (CanFollowOperand(&tok) ? kTokClsFollows : 0));
  }
  // Set last, so TokClassesFilled can tell a finished table from the zeroed one.
  c.ready = true;
  return c;
}

// The order of static initialisation across source files is unspecified, so a caller in another
// file's initialiser may come first; the table is then built here on demand.
u8 TokClassesFilled(u8 t) {
  // Asked before the program's static start-up filled the table.
  if (!g_tokClasses.ready) g_tokClasses = TokBuildClasses();
  return g_tokClasses.bits[t];
}

int TokEndsOperandSlow(const EvalCell *tok) {
  const u8 t = TokByte0(tok);
  // A two-byte token has no table entry, so its fixed rule is computed directly.
  if (TokIsLeadByte(t)) return EndsOperandFixed(tok);
  // A relation ends an operand only while bit 1 of the evaluator byte is set.
  return (SetupGetByte(kSetupEvalFlags) & 2) || (TokOneByteClasses(t) & kTokClsEnds) ? 1 : 0;
}

// For one-byte tokens only the number characters are tested here, because they change with the
// Mode setting and the table cannot hold them.
int TokStartsOperandSlow(const EvalCell *tok) {
  if (TokIsLeadByte(TokByte0(tok)) && StartsOperandFixed(tok)) return 1;
  return TokIsNumberChar(tok);
}

int TokIsPrefixOpLead(const EvalCell *tok) { return PrefixOp(tok); }
int TokIsInfixOpLead(const EvalCell *tok) { return InfixOp(tok); }
int TokCanFollowOperandLead(const EvalCell *tok) { return CanFollowOperand(tok); }

// When tok can start an operand directly after another operand, its first byte is replaced by a
// mark that reads as a hidden multiplication. kTokImplicitValue goes before a single value, and
// kTokImplicitBracket before a bracket, list, matrix or function. Returns 1 when tok is marked; a
// 0 result leaves tok unchanged.
int TokMarkImplicitMul(EvalCell *tok) {
  const u8 t = TokByte0(tok);
  u8 mark = 0;
  if (t == kTokLeadF9) {
    if (!IsF9Operand(TokByte1(tok))) return 0;
    mark = kTokImplicitValue;
  } else if (TokIsCode(tok, kTokMax) || TokIsCodeIn(tok, kTokSeq, kTokMedian)) {
    mark = kTokImplicitBracket;
  } else if (t == '{' || t == '[') {
    mark = kTokImplicitBracket;
  } else if (t == '$' || TokIsExtraVar(tok) || TokIsFnMem(tok) || TokIsLetter(tok) || TokIsOperand7F(tok) ||
             TokIsMat(tok) || TokIsStatSumVar(tok) || TokIsStatRangeVar(tok) || TokIsValueToken(tok)) {
    mark = kTokImplicitValue;
  } else if (t == kTokNegSign) {
    return 0;
  } else if (TokIsBracketFunction(tok) || TokIsPrefixOp(tok) || TokIsBaseNPrefix(tok)) {
    mark = kTokImplicitBracket;
  } else {
    return 0;
  }
  // Only byte 0 is replaced; byte 1 keeps the second byte of a two-byte token.
  tok->re.b[0] = mark;
  return 1;
}


