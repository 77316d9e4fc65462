// Statement classes: one byte per token in four tables (one-byte tokens,
// 0x7F xx, 0xF7 xx, 0xF9 xx), built while compiling from the ranges below.
#include <initializer_list>
#include <utility>

#include "eval/prog.h"

namespace {

// Gives the tokens first..last the class cls: one-byte tokens, or two codes
// of one token group (data/token_codes.h).
constexpr void Fill(ProgClassTables &t, u32 first, u32 last, u8 cls) {
  // The lead of the range's first code picks the table: 0x7F, 0xF7 and 0xF9 each have their own
  // row, and anything else goes into the one-byte table. The lead of last is not looked at, so
  // both ends of a range must belong to the same group.
  const u8 lead = TokLeadOf(first);
  u8 *row = lead == kTokLead7F ? t.x7f : lead == kTokLeadF7 ? t.xf7 : lead == kTokLeadF9 ? t.xf9 : t.one;
  // The 0xF9 row is bounded by its own size, and the other rows by 256. Codes past the bound are
  // skipped without notice, so a range reaching beyond the 0xF9 row fills only its start.
  const u32 size = lead == kTokLeadF9 ? sizeof t.xf9 : 256;
  // Two-byte tokens are indexed by their second byte, one-byte tokens by the code itself. For
  // example, a 0x7F-group range is written into t.x7f from the first code's second byte up to the
  // last code's second byte.
  const u32 from = lead != 0 ? TokSecondOf(first) : first;
  const u32 to = lead != 0 ? TokSecondOf(last) : last;
  // This plain assignment overwrites, so where ranges overlap the later Fill in Build wins.
  for (u32 i = from; i <= to && i < size; ++i) row[i] = cls;
}

// Built while compiling: the tables are constant data.
constexpr ProgClassTables Build() {
  // The tables are value-initialized, so every token that no Fill reaches keeps class 0.
  ProgClassTables t{};
  // One-byte tokens.
  Fill(t, kTokLead7F, kTokLead7F, kProgClsSetting);
  Fill(t, kTokLeadF7, kTokLeadF7, kProgClsSetting);
  Fill(t, kTokLeadF9, kTokLeadF9, kProgClsSetting);
  Fill(t, kTokDec, kTokOct, kProgClsSetting);
  Fill(t, kTokNorm, kTokEng, kProgClsSetting);
  Fill(t, kTokFix, kTokSci, kProgClsSetting);
  Fill(t, kTokFactor, kTokViewWindow, kProgClsSetting);
  // Each pair is an inclusive range given the Expr class. {'A', '['} covers A-Z together with '[',
  // which directly follows 'Z' in ASCII, making 27 codes. {'0', '9'} covers the ten digits.
  for (auto [a, b] : {std::pair<u32, u32>{kTokExpMark, kTokExpMark},
                      {kTokF1, 0x1F},  // the function memories, the hexadecimal digits A-F
                      {'(', '('}, {'.', '.'}, {'0', '9'}, {'A', '['}, {'{', '{'},
                      {kTokPol, kTokNegSign}, {kTokAdd, kTokAdd}, {kTokIntegral, kTokSigmaX2},
                      {kTokSinInv, kTokAbs}, {kTokSub, kTokSub}, {kTokMed, kTokBaseNot}, {kTokMinY, kTokStatN},
                      {kTokSinhInv, kTokNeg}, {kTokMaxY, kTokRegR}, {kTokVarR, kTokPi}, {kTokIntg, kTokSigmaXy},
                      {kTokProbP, kTokProbT}}) {
    Fill(t, a, b, kProgClsExpr);
  }
  // Cls, Plot to Line, and the Graph commands form the one-byte drawing class.
  Fill(t, kTokCls, kTokCls, kProgClsGraph);
  Fill(t, kTokPlot, kTokLine, kProgClsGraph);
  Fill(t, kTokGraphYEqual, kTokGraphXYEqual, kProgClsGraph);  // the Graph commands
  // Each statement token below has a class of its own, or shares one with its partner, such as Lbl
  // with Goto or Dsz with Isz.
  Fill(t, kTokNewline, kTokNewline, kProgClsNewline);
  Fill(t, ':', ':', kProgClsSeparator);
  Fill(t, kTokDisplayStop, kTokDisplayStop, kProgClsSeparator);
  Fill(t, kTokAssign, kTokAssign, kProgClsAssignArrow);
  Fill(t, kTokJump, kTokJump, kProgClsJumpArrow);
  Fill(t, '?', '?', kProgClsInput);
  Fill(t, kTokProg, kTokProg, kProgClsProg);
  Fill(t, kTokLbl, kTokLbl, kProgClsLabel);
  Fill(t, kTokGoto, kTokGoto, kProgClsLabel);
  Fill(t, kTokDsz, kTokIsz, kProgClsCount);
  Fill(t, '"', '"', kProgClsText);
  Fill(t, '\'', '\'', kProgClsComment);
  Fill(t, kTokRnd, kTokRnd, kProgClsRnd);
  Fill(t, kTokEnd, kTokEnd, kProgClsEnd);

  // From here on the ranges are two-byte codes of the 0x7F group.
  Fill(t, kTokPLOrange, kTokGreenG, kProgClsSetting);  // colour words
  Fill(t, kTokSimp, kTokSimp, kProgClsSetting);
  for (auto [lo, hi] : {std::pair<u32, u32>{kTokXmin, kTokXscl}, {kTokYmin, kTokYscl},
                        {kTokTThetaMin, kTokRightXscl}, {kTokRightYmin, kTokRightYscl},
                        {kTokRightTThetaMin, kTokRightTThetaPtch}, {kTokRegC, kTokMedian}, {kTokMat, kTokTrn},
                        {kTokDim, kTokDim}, {kTokIdentity, kTokImag}, {kTokDeltaList, 0x7F53}, {kTokSimCoef, kTokFV},
                        {kTokQ1, kTokY3}, {kTokLogab, kTokRndFix}, {kTokGetkey, kTokHPitch}, {kTokAn, kTokBnStart},
                        {kTokNot, kTokNot}, {0x7FC0, kTokCY}, {0x7FD0, kTokMSe}, {kTokCellProd, kTokGraphX}}) {
    Fill(t, lo, hi, kProgClsExpr);
  }
  // List and List1-List6 get ListRef, apart from the surrounding Expr ranges.
  Fill(t, kTokList, kTokList, kProgClsListRef);
  Fill(t, kTokList1, kTokList6, kProgClsListRef);
  Fill(t, kTokMulRow, kTokSwap, kProgClsMatList);
  Fill(t, kTokFill, kTokFill, kProgClsMatList);

  // The 0xF7 group's ranges for the Setting class.
  for (auto [lo, hi] : {std::pair<u32, u32>{0xF730, kTokLogisticReg}, {kTokNormalG, kTokPower},
                        {kTokSWindAuto, kTokSWindMan}, {kTokYEqualType, kTokParamType},
                        {kTokXEqualCType, kTokXEqualCType},
                        {kTokYGreaterType, kTokYLessEqualType}, {kTokGConnect, 0xF772}, {kTokResidNone, kTokGridOff},
                        {kTokGridOn, kTokGridOn}, {kTokDVar, kTokDVar}, {kTokVarRange, kTokVarRange},
                        {kTokAnType, kTokAnPlus2Type}, {kTokStoGMEM, kTokRclVWin}, {kTokSLNormal, kTokSLDot},
                        {kTokVarList1, kTokDC}, {kTokFuncOff, kTokDrawOff}}) {
    Fill(t, lo, hi, kProgClsSetting);
  }
  // PxlTest is classed Expr, while the drawing commands that follow get Graph.
  Fill(t, kTokPxlTest, kTokPxlTest, kProgClsExpr);
  for (auto [lo, hi] : {std::pair<u32, u32>{kTokClrGraph, kTokClrGraph}, {kTokDrawGraph, kTokDrawWeb},
                        {kTokDispFTbl, kTokDispRTbl}, {kTokGraphXEqual, kTokGraphXEqual},
                        {kTokSketchNormal, kTokSketchDot}, {kTokStoPict, kTokRclPict}, {kTokTangent, kTokPxlChg}}) {
    Fill(t, lo, hi, kProgClsGraph);
  }
  Fill(t, kTokSortA, kTokSortD, kProgClsMatList);
  // If is filled alone, and then every code from Else to IfEnd shares its class. Do..LpWhile and
  // While..WhileEnd are filled the same way.
  Fill(t, kTokIf, kTokIf, kProgClsIf);
  Fill(t, kTokElse, kTokIfEnd, kProgClsIf);
  Fill(t, kTokFor, kTokFor, kProgClsFor);
  Fill(t, kTokNext, kTokNext, kProgClsFor);
  Fill(t, kTokDo, kTokLpWhile, kProgClsDo);
  Fill(t, kTokWhile, kTokWhileEnd, kProgClsWhile);
  Fill(t, kTokBreak, kTokBreak, kProgClsBreak);
  Fill(t, kTokReturn, kTokReturn, kProgClsReturn);
  Fill(t, kTokStop, kTokStop, kProgClsStop);
  Fill(t, kTokLocate, kTokLocate, kProgClsLocate);
  Fill(t, kTokClrText, kTokClrText, kProgClsClear);
  Fill(t, kTokClrList, kTokClrList, kProgClsClear);
  Fill(t, kTokSend, kTokSend, kProgClsSend);
  Fill(t, kTokSend38k, kTokSend38k, kProgClsSend);
  Fill(t, kTokReceive, kTokReceive, kProgClsReceive);
  Fill(t, kTokReceive38k, kTokReceive38k, kProgClsReceive);
  Fill(t, kTokOpenComport38k, kTokCloseComport38k, kProgClsPort);
  Fill(t, kTokRclCapt, kTokRclCapt, kProgClsCapture);

  // The ranges from here on belong to the 0xF9 group, whose row is shorter than 256 entries.
  Fill(t, kTokReal, kTokEngOff, kProgClsSetting);  // Real, complex modes, EngOn EngOff
  Fill(t, kTokA0Start, kTokA1Start, kProgClsSetting);
  Fill(t, kTokFile, kTokVarList, kProgClsSetting);
  Fill(t, kTokCn, kTokCnStart, kProgClsExpr);
  Fill(t, kTokFn, kTokFn, kProgClsExpr);
  Fill(t, kTokXdot, kTokRightXdot, kProgClsExpr);
  Fill(t, kTokZoomAuto, kTokZoomAuto, kProgClsGraph);
  Fill(t, kTokClrMat, kTokClrMat, kProgClsClear);
  return t;
}

}  // namespace

// constinit demands constant initialization, so Build runs during compilation. A step in it that
// cannot be evaluated as a constant stops the build instead of failing at run time.
constinit const ProgClassTables g_progClassTables = Build();
