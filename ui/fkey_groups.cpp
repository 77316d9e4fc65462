// The pages of the menu groups (OPTN, VARS, SHIFT, SHIFT+VARS, CLIP, ALPHA)
// by variant, from which every command can be typed.
#include "ui/fkey_groups.h"

#include <array>

#include "data/fkey_icon_codes.h"
#include "ui/keycodes.h"

namespace {

struct GroupVariant {
  i32 firstId;
  u16 variant;
  const FkeyItem *pages;
  u32 count;
};

constexpr FkeyItem B = kFkeyBlankItem;

// OPT variant 2: the function-memory page.
constexpr FkeyItem kOptFunctionMemory[6] = {
    {kIconSTO, kFkeyKeyCode, kKeyFmemSto},   // STO
    {kIconRCL, kFkeyKeyCode, kKeyFmemRcl},   // RCL
    {kIconFn, kFkeyInput, kTokFn},         // fn
    {kIconSEE, kFkeyKeyCode, kKeyFmemSee},  // SEE
    B,
    B,
};

// CLIP, variants 1 and 2: copy and cut the selection.
constexpr FkeyItem kClipPage[6] = {
    {kIconCOPY, kFkeyKeyCode, kKeyCopy},  // COPY
    {kIconCut, kFkeyKeyCode, kKeyCut},  // cut
    B,
    B,
    B,
    B,
};

// SHIFT variant 2: the graph tools of a screen without a drawn graph, in
// the places of the graph screen's row (V-WIN over F3 as the keyboard's
// SHIFT F3). Such a screen has nothing to zoom or sketch: a key without a
// tool (TRACE, ZOOM, SKTCH, G-SLV) gives the code 0, which the screens
// ignore, shows nothing and uses up the SHIFT. Variant 6, a screen beside a
// graph already drawn, has G/T on F6, which goes back to that graph.
constexpr std::array<FkeyItem, 6> ShiftGraphTools(bool drawn) {
  constexpr FkeyItem none{0, kFkeyKeyCode, 0};
  std::array<FkeyItem, 6> p{};
  p[0] = none;
  p[1] = none;
  p[2] = {kIconVWIN, kFkeyKeyCode, kKeyVWindow};  // V-WIN
  p[3] = none;
  p[4] = none;
  p[5] = drawn ? FkeyItem{kIconGT, kFkeyKeyCode, kKeyGraphTable} : none;  // G/T
  return p;
}
constexpr std::array<FkeyItem, 6> kShiftGraphTools = ShiftGraphTools(false);
constexpr std::array<FkeyItem, 6> kShiftGraphToolsDrawn = ShiftGraphTools(true);

// ---- the pages by which every command can be typed ----
//
// Each group is a run of pages at consecutive menu ids. A page with more
// entries than fit goes on at a following id through the page-turn key F6
// (">"); the last page of a run turns back to the first.

constexpr FkeyItem I(i16 icon, u32 code) { return {icon, kFkeyInput, code}; }
constexpr FkeyItem S(i16 icon, i32 id) { return {icon, kFkeySubMenu, static_cast<u32>(id)}; }
constexpr FkeyItem K(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }
constexpr FkeyItem Next(i32 id) { return {kIconMore, kFkeySibling, static_cast<u32>(id)}; }

// OPTN (variant 1 and the others of the calculation screens): ids 100-126.
constexpr i32 O = kFkeyOptFirst;
constexpr FkeyItem kOptPages[27 * 6] = {
    // 100-102: the group's own pages
    S(kIconLISTOptn, O + 3), S(kIconMAT, O + 6), S(kIconCPLX, O + 8), S(kIconCALCOptn, O + 10),
    S(kIconSTAT, O + 12), Next(O + 1),
    S(kIconHYP, O + 13), S(kIconPROB, O + 15), S(kIconNUM, O + 17), S(kIconANGL, O + 19), S(kIconESYM, O + 21),
    Next(O + 2),
    S(kIconPICT, O + 24), S(kIconFMEM, O + 25), S(kIconLOGIC, O + 26), B, B, Next(O),
    // 103-105 LIST
    I(kIconList, kTokList), I(kIconLGreaterM, kTokListToMat), I(kIconDim, kTokDim), I(kIconFill, kTokFill),
    I(kIconSeq, kTokSeq), Next(O + 4),
    I(kIconMin, kTokMin), I(kIconMax, kTokMax), I(kIconMean, kTokMean), I(kIconMed, kTokMedian),
    I(kIconSum, kTokSum), Next(O + 5),
    I(kIconProd, kTokProd), I(kIconCuml, kTokCuml), I(kIconPercent, kTokPercent), I(kIconDeltaList, kTokDeltaList),
    I(kIconAug, kTokAugment), Next(O + 3),
    // 106-107 MAT
    I(kIconMat, kTokMat), I(kIconMGreaterL, kTokMatToList), I(kIconDet, kTokDet), I(kIconTrn, kTokTrn),
    I(kIconAug, kTokAugment), Next(O + 7),
    I(kIconIden, kTokIdentity), I(kIconDim, kTokDim), I(kIconFillMat, kTokFill), B, B, Next(O + 6),
    // 108-109 CPLX
    I(kIconI, kTokImag), I(kIconAbs, kTokAbs), I(kIconArg, kTokArg), I(kIconConj, kTokConjg),
    I(kIconReP, kTokReP), Next(O + 9),
    I(kIconImP, kTokImP), I(kIconGreaterRLessTheta, kTokToRAngleTheta), I(kIconGreaterAPlusBi, kTokToAPlusBImag), B, B,
    Next(O + 8),
    // 110-111 CALC
    I(kIconSolve, kTokSolve), I(kIconDDx, kTokDDx), I(kIconD2Dx2, kTokD2Dx2), I(kIconIntegralDx, kTokIntegral),
    I(kIconFMin, kTokFMin), Next(O + 11),
    I(kIconFMax, kTokFMax), I(kIconSigma, kTokSigma), I(kIconLogab, kTokLogab), B, B, Next(O + 10),
    // 112 STAT: the regression estimates
    I(kIconXPow, kTokXHat), I(kIconYPow, kTokYHat), B, B, B, B,
    // 113-114 HYP
    I(kIconSinh, kTokSinh), I(kIconCosh, kTokCosh), I(kIconTanh, kTokTanh), I(kIconSinh1, kTokSinhInv),
    I(kIconCosh1, kTokCoshInv), Next(O + 14),
    I(kIconTanh1, kTokTanhInv), B, B, B, B, Next(O + 13),
    // 115-116 PROB
    I(kIconXFact, kTokFactorial), I(kIconNPr, kTokPerm), I(kIconNCr, kTokComb), I(kIconRan, kTokRan),
    I(kIconPProb, kTokProbP), Next(O + 16),
    I(kIconQ, kTokProbQ), I(kIconRProb, kTokProbR), I(kIconTProb, kTokProbT), B, B, Next(O + 15),
    // 117-118 NUM
    I(kIconAbs, kTokAbs), I(kIconInt, kTokInt), I(kIconFrac, kTokFrac), I(kIconRnd, kTokRnd),
    I(kIconIntg, kTokIntg), Next(O + 18),
    I(kIconRndfix, kTokRndFix), B, B, B, B, Next(O + 17),
    // 119-120 ANGL
    I(kIconODegree, kTokDegree), I(kIconRRadian, kTokRadian), I(kIconGGrad, kTokGrad), I(kIconDms, kTokDms),
    I(kIconPol, kTokPol), Next(O + 20),
    I(kIconRec, kTokRec), I(kIconGreaterDMS, kTokToDMS), B, B, B, Next(O + 19),
    // 121-123 ESYM: the engineering suffixes and the ENG shifts
    I(kIconMilli, kTokMilli), I(kIconU, kTokMicro), I(kIconNano, kTokNano), I(kIconPico, kTokPico),
    I(kIconFemto, kTokFemto), Next(O + 22),
    I(kIconK, kTokKilo), I(kIconMega, kTokMega), I(kIconGiga, kTokGiga), I(kIconTera, kTokTera),
    I(kIconP, kTokPeta), Next(O + 23),
    I(kIconExa, kTokExa), K(kIconENGDown, kKeyEngDown), K(kIconENGUp, kKeyEngUp), B, B, Next(O + 21),
    // 124 PICT
    I(kIconSto, kTokStoPict), I(kIconRcl, kTokRclPict), B, B, B, B,
    // 125 FMEM
    K(kIconSTO, kKeyFmemSto), K(kIconRCL, kKeyFmemRcl), I(kIconFn, kTokFn), K(kIconSEE, kKeyFmemSee), B, B,
    // 126 LOGIC
    I(kIconAnd, kTokAnd), I(kIconOr, kTokOr), I(kIconNot, kTokNot), B, B, B,
};

// VARS (variants 1 and 2): ids 141-169. Each key types the variable its
// label names; where a label is short for a longer name, the page's own label
// holds the rest (V-Win, X: "min" types Xmin).
constexpr i32 V = kFkeyVarsFirst;
constexpr FkeyItem kVarsPages[29 * 6] = {
    // 141-142
    S(kIconVWin, V + 2), S(kIconFACT, V + 9), S(kIconStat, V + 10), S(kIconGrph, V + 21), S(kIconDyna, V + 22),
    Next(V + 1),
    S(kIconTabl, V + 23), S(kIconRECR, V + 24), S(kIconEQUA, V + 26), S(kIconTVM, V + 27), B, Next(V),
    // 143 V-Window: the main window's X, Y and T,theta ranges, then the right one's
    S(kIconXVars, V + 3), S(kIconYVars, V + 4), S(kIconTTheta, V + 5), S(kIconRX, V + 6), S(kIconRY, V + 7),
    S(kIconRTTheta, V + 8),
    // 144-149 min, max, scale (pitch for T,theta) and dot of each range
    I(kIconMinVWin, kTokXmin), I(kIconMaxVWin, kTokXmax), I(kIconScal, kTokXscl), I(kIconDot, kTokXdot), B, B,
    I(kIconMinVWin, kTokYmin), I(kIconMaxVWin, kTokYmax), I(kIconScal, kTokYscl), B, B, B,
    I(kIconMinVWin, kTokTThetaMin), I(kIconMaxVWin, kTokTThetaMax), I(kIconPtch, kTokTThetaPtch), B, B, B,
    I(kIconMinVWin, kTokRightXmin), I(kIconMaxVWin, kTokRightXmax), I(kIconScal, kTokRightXscl),
    I(kIconDotRight, kTokRightXdot), B, B,
    I(kIconMinVWin, kTokRightYmin), I(kIconMaxVWin, kTokRightYmax), I(kIconScal, kTokRightYscl), B, B, B,
    I(kIconMinVWin, kTokRightTThetaMin), I(kIconMaxVWin, kTokRightTThetaMax), I(kIconPtch, kTokRightTThetaPtch), B, B,
    B,
    // 150 Factor
    I(kIconXfct, kTokXfct), I(kIconYfct, kTokYfct), B, B, B, B,
    // 151 statistics results: single-variable (X), paired (Y), regression
    // (GRPH) and the summary points (PTS)
    S(kIconXVars, V + 11), S(kIconYVars, V + 14), S(kIconGRPH, V + 16), S(kIconPTS, V + 19), B, B,
    // 152-154 X
    I(kIconNStat, kTokStatN), I(kIconXbar, kTokXBar), I(kIconSigmaX, kTokSigmaX), I(kIconSigmaX2, kTokSigmaX2),
    I(kIconXSigmaN, kTokXSigmaN), Next(V + 12),
    I(kIconXSigmaN1, kTokXSigmaN1), I(kIconMinX, kTokMinX), I(kIconMaxX, kTokMaxX), I(kIconMed, kTokMed),
    I(kIconQ1, kTokQ1), Next(V + 13),
    I(kIconQ3, kTokQ3), I(kIconMod, kTokMod), B, B, B, Next(V + 11),
    // 155-156 Y
    I(kIconYbar, kTokYBar), I(kIconSigmaY, kTokSigmaY), I(kIconSigmaY2, kTokSigmaY2), I(kIconSigmaXy, kTokSigmaXy),
    I(kIconYSigmaN, kTokYSigmaN), Next(V + 15),
    I(kIconYSigmaN1, kTokYSigmaN1), I(kIconMinY, kTokMinY), I(kIconMaxY, kTokMaxY), B, B, Next(V + 14),
    // 157-158 GRPH: coefficients, correlation, error and the histogram (H Start, H pitch)
    I(kIconA, kTokRegA), I(kIconB, kTokRegB), I(kIconC, kTokRegC), I(kIconD, kTokRegD),
    I(kIconEReg, kTokRegE), Next(V + 17),
    I(kIconRReg, kTokRegR), I(kIconR2, kTokR2), I(kIconMSe, kTokMSe), S(kIconHist, V + 18), B, Next(V + 16),
    // 159 Hist
    I(kIconStrt, kTokHStart), I(kIconPitch, kTokHPitch), B, B, B, B,
    // 160-161 PTS
    I(kIconX1, kTokX1), I(kIconY1, kTokY1), I(kIconX2, kTokX2), I(kIconY2, kTokY2), I(kIconX3, kTokX3), Next(V + 20),
    I(kIconY3, kTokY3), B, B, B, B, Next(V + 19),
    // 162 graph functions
    I(kIconY, kTokGraphY), I(kIconR, kTokGraphR), I(kIconXt, kTokGraphXt), I(kIconYt, kTokGraphYt),
    I(kIconXGraph, kTokGraphX), B,
    // 163 dynamic graph range
    I(kIconStrt, kTokDStart), I(kIconEnd, kTokDEnd), I(kIconPitch, kTokDPitch), B, B, B,
    // 164 table range
    I(kIconStrt, kTokFStart), I(kIconEnd, kTokFEnd), I(kIconPitch, kTokFPitch), B, B, B,
    // 165-166 recursion
    I(kIconAn, kTokAn), I(kIconAnPlus1, kTokAnPlus1), I(kIconAnPlus2, kTokAnPlus2), I(kIconA0, kTokA0),
    I(kIconA1, kTokA1), Next(V + 25),
    I(kIconBn, kTokBn), I(kIconBnPlus1, kTokBnPlus1), I(kIconAnSt, kTokAnStart), B, B, Next(V + 24),
    // 167 equations
    I(kIconSCof, kTokSimCoef), I(kIconPCof, kTokPlyCoef), I(kIconSRlt, kTokSimResult), I(kIconPRlt, kTokPlyResult), B,
    B,
    // 168 financial
    I(kIconNFinance, kTokFinN), I(kIconIPercent, kTokIPercent), I(kIconPV, kTokPV), I(kIconPMT, kTokPMT),
    I(kIconFV, kTokFV), Next(V + 28),
    // 169
    I(kIconPY, kTokPY), I(kIconCY, kTokCY), B, B, B, Next(V + 27),
};

// SHIFT+VARS, the program commands (variants 1 and 3): ids 213-224.
constexpr i32 P = kFkeyShiftVarsFirst;
constexpr FkeyItem kPrgmPages[12 * 6] = {
    // 213-214
    S(kIconCOM, P + 2), S(kIconCTL, P + 4), S(kIconJUMP, P + 5), I(kIconQuestion, '?'),
    I(kIconDisplayStop, kTokDisplayStop), Next(P + 1),
    S(kIconCLR, P + 6), S(kIconDISP, P + 7), S(kIconREL, P + 9), S(kIconIO, P + 11), I(kIconColon, ':'), Next(P),
    // 215-216 COM
    I(kIconIf, kTokIf), I(kIconThen, kTokThen), I(kIconElse, kTokElse), I(kIconIEnd, kTokIfEnd), I(kIconFor, kTokFor),
    Next(P + 3),
    I(kIconTo, kTokTo), I(kIconStep, kTokStep), I(kIconNext, kTokNext), I(kIconWhle, kTokWhile),
    I(kIconWEnd, kTokWhileEnd), Next(P + 8),
    // 217 CTL
    I(kIconProg, kTokProg), I(kIconRtrn, kTokReturn), I(kIconBrk, kTokBreak), I(kIconStop, kTokStop), B, B,
    // 218 JUMP
    I(kIconLbl, kTokLbl), I(kIconGoto, kTokGoto), I(kIconEqualGreater, kTokJump), I(kIconIsz, kTokIsz),
    I(kIconDsz, kTokDsz), B,
    // 219 CLR
    I(kIconTextClr, kTokClrText), I(kIconGrph, kTokClrGraph), I(kIconList, kTokClrList),
    I(kIconMat, kTokClrMat), B, B,
    // 220 DISP
    I(kIconStat, kTokDrawStat), I(kIconGrph, kTokDrawGraph), I(kIconDyna, kTokDrawDyna),
    I(kIconFTbl, kTokDispFTbl), I(kIconRTbl, kTokDispRTbl), B,
    // 221 COM, page 3
    I(kIconDo, kTokDo), I(kIconLpW, kTokLpWhile), B, B, B, Next(P + 2),
    // 222-223 REL
    I(kIconEqual, '='), I(kIconNotEqual, kTokNotEqual), I(kIconGreater, '>'), I(kIconLess, '<'),
    I(kIconGreaterEqual, kTokGreaterEqual), Next(P + 10),
    I(kIconLessEqual, kTokLessEqual), B, B, B, B, Next(P + 9),
    // 224 I/O
    I(kIconLcte, kTokLocate), I(kIconGtky, kTokGetkey), B, B, B, B,
};

// SHIFT (variants 1 and 10): the sketch commands, ids 192-201.
constexpr i32 H = kFkeyShiftFirst;
constexpr FkeyItem kSketchPages[10 * 6] = {
    // 192
    S(kIconSKTCH, H + 1), B, B, B, B, B,
    // 193-195 SKETCH
    I(kIconCls, kTokCls), I(kIconTang, kTokTangent), I(kIconInv, kTokInverse), S(kIconGRPH, H + 4),
    S(kIconPLOT, H + 6), Next(H + 2),
    S(kIconLINE, H + 7), I(kIconText, kTokText), I(kIconCrcl, kTokCircle), I(kIconVert, kTokVertical),
    I(kIconHztl, kTokHorizontal), Next(H + 3),
    S(kIconPIXL, H + 8), I(kIconTest, kTokPxlTest), I(kIconSTD, kTokNormal), B, B, Next(H + 1),
    // 196-197 GRPH
    I(kIconYEqual, kTokGraphYEqual), I(kIconREqual, kTokGraphREqual), I(kIconParm, kTokGraphXYEqual),
    I(kIconXEqualC, kTokGraphXEqual),
    I(kIconGIntegralDx, kTokGraphIntegral), Next(H + 5),
    I(kIconYGreater, kTokGraphYGreater), I(kIconYLess, kTokGraphYLess),
    I(kIconYGreaterEqual, kTokGraphYGreaterEqual), I(kIconYLessEqual, kTokGraphYLessEqual), B,
    Next(H + 4),
    // 198 PLOT
    I(kIconPlot, kTokPlot), I(kIconPlOn, kTokPlotOn), I(kIconPlOff, kTokPlotOff),
    I(kIconPlChg, kTokPlotChg), B, B,
    // 199 LINE
    I(kIconLine, kTokLine), I(kIconFLine, kTokFLine), B, B, B, B,
    // 200 PIXL
    I(kIconPXOn, kTokPxlOn), I(kIconPXOff, kTokPxlOff), I(kIconChg, kTokPxlChg), B, B, B,
    // 201 unused
    B, B, B, B, B, B,
};

// SHIFT (variants 3, 4, 8 and 17): the graph screen's tools, ids 192-200;
// variant 14 (nothing traceable drawn) without TRACE and G-SLV: their keys
// give the code 0, which the graph screen ignores.
constexpr FkeyItem kGraphScreenPages[9 * 6] = {
    // 192
    K(kIconTRACE, 30210), S(kIconZOOM, H + 1), K(kIconVWIN, kKeyVWindow), S(kIconSKTCH, H + 3), S(kIconGSLV, H + 7),
    K(kIconGT, kKeyGraphTable),
    // 193-194 ZOOM
    K(kIconBOX, 30200), K(kIconFACT, 30201), K(kIconIN, 30202), K(kIconOUT, 30203), K(kIconAUTO, 30204), Next(H + 2),
    K(kIconORIG, 30205), K(kIconSQR, 30206), K(kIconRND, 30207), K(kIconINTG, 30208), K(kIconPRE, 30209), Next(H + 1),
    // 195-197 SKETCH
    K(kIconCls, 30220), K(kIconTang, 30221), K(kIconNorm, 30222), K(kIconInv, 30223),
    S(kIconPLOT, H + 6), Next(H + 4),
    K(kIconLINE, 30234), K(kIconCrcl, 30226), K(kIconVert, 30227), K(kIconHztl, 30228), K(kIconPEN, 30229),
    Next(H + 5),
    K(kIconText, 30230), B, B, B, B, Next(H + 3),
    // 198 PLOT
    K(kIconPlot, 30224), K(kIconPlOff, 30232), K(kIconPlChg, 30233), B, B, B,
    // 199-200 G-SOLVE
    K(kIconROOT, 30240), K(kIconMAX, 30241), K(kIconMIN, 30242), K(kIconYICPT, 30243), K(kIconISCT, 30244), Next(H + 8),
    K(kIconYCAL, 30245), K(kIconXCAL, 30246), K(kIconIntegralDx, 30247), B, B, Next(H + 7),
};
constexpr FkeyItem kGraphPlainPages[9 * 6] = {
    K(0, 0), S(kIconZOOM, H + 1), K(kIconVWIN, kKeyVWindow), S(kIconSKTCH, H + 3), K(0, 0), K(kIconGT, kKeyGraphTable),
    K(kIconBOX, 30200), K(kIconFACT, 30201), K(kIconIN, 30202), K(kIconOUT, 30203), K(kIconAUTO, 30204), Next(H + 2),
    K(kIconORIG, 30205), K(kIconSQR, 30206), K(kIconRND, 30207), K(kIconINTG, 30208), K(kIconPRE, 30209), Next(H + 1),
    K(kIconCls, 30220), B, B, B, S(kIconPLOT, H + 6), Next(H + 4),
    K(kIconLINE, 30234), K(kIconCrcl, 30226), K(kIconVert, 30227), K(kIconHztl, 30228), K(kIconPEN, 30229),
    Next(H + 5),
    K(kIconText, 30230), B, B, B, B, Next(H + 3),
    K(kIconPlot, 30224), K(kIconPlOff, 30232), K(kIconPlChg, 30233), B, B, B,
    B, B, B, B, B, B,
    B, B, B, B, B, B,
};

// SHIFT variant 5: a dynamic graph's frame that waits for a key, and the
// pause screen between runs; a capture a program recalls. Only G<->T acts
// there (frame to pause screen and back, away from the capture), on the
// graph screen's place for it; the keys before it show nothing and give the
// code 0, which those screens ignore.
constexpr FkeyItem kDynaFramePage[6] = {K(0, 0), K(0, 0), K(0, 0), K(0, 0), K(0, 0), K(kIconGT, kKeyGraphTable)};

// SHIFT variant 9: a financial graph, whose keys are TRACE and G<->T (back
// to the result); the keys between show nothing and give the code 0.
constexpr FkeyItem kFinGraphPage[6] = {K(kIconTRACE, 30210), K(0, 0), K(0, 0), K(0, 0), K(0, 0),
                                       K(kIconGT, kKeyGraphTable)};

// SHIFT of the statistical graph screen: the graph screen's tools without
// those that act on graph functions alone (AUTO zoom, Tang, Norm, Inv), and
// G-SLV holding Y-CAL only, which estimates y on a drawn regression.
// Variant 16 for paired data; variant 18 for single-variable data, where no
// regression is drawn, without G-SLV. A key without a tool gives code 0 and
// keeps its place, so G/T stays on F6.
// The graph screen's tools with the G-SOLVE pages (ids 199-200) blank.
constexpr std::array<FkeyItem, 9 * 6> GraphToolsWithoutSolve() {
  std::array<FkeyItem, 9 * 6> p{};
  for (u32 i = 0; i < p.size(); ++i) p[i] = i < 42 ? kGraphScreenPages[i] : B;
  return p;
}
constexpr std::array<FkeyItem, 9 * 6> StatGraphPages(bool paired) {
  std::array<FkeyItem, 9 * 6> p = GraphToolsWithoutSolve();
  p[6 + 4] = K(0, 0);
  p[18 + 1] = p[18 + 2] = p[18 + 3] = K(0, 0);
  p[42] = K(kIconYCAL, 30245);
  if (!paired) p[4] = K(0, 0);
  return p;
}
constexpr std::array<FkeyItem, 9 * 6> kStatPairedPages = StatGraphPages(true);
constexpr std::array<FkeyItem, 9 * 6> kStatSinglePages = StatGraphPages(false);

// SHIFT of the distribution and test graphs, which are neither zoomed nor
// sketched: variant 19 (the ANOVA means) with TRACE walking the means;
// variant 20 (the probability densities) with G-SLV holding Y-CAL, the
// density at a typed x. The keys keep the graph screen's places.
constexpr FkeyItem kAnovaGraphPages[6] = {
    K(kIconTRACE, 30210), K(0, 0), K(kIconVWIN, kKeyVWindow), K(0, 0), K(0, 0), K(kIconGT, kKeyGraphTable),
};
constexpr FkeyItem kDensityGraphPages[2 * 6] = {
    K(0, 0), K(0, 0), K(kIconVWIN, kKeyVWindow), K(0, 0), S(kIconGSLV, H + 1), K(kIconGT, kKeyGraphTable),
    // G-SOLVE
    K(kIconYCAL, 30245), B, B, B, B, B,
};

// SHIFT of the conic graphs (variants 11, 7, 12 and 13: parabolas, circles,
// the ellipse, hyperbolas): the graph screen's tools in their places, with
// G-SLV opening the analyses of the family (ids 199-200), a second page
// behind ">" where the family has more than five. The keys without an
// analysis show nothing and give the code 0, so that a page drawn over
// another leaves none of its icons behind. The codes are those of the rows
// of CONIC_ANALYSES (graph/conics/conic_model.h, a higher layer): a row
// added there needs its key here, which the conic tests check.
enum ConicFamily { kParabolas, kCircles, kEllipse, kHyperbolas };
constexpr std::array<FkeyItem, 9 * 6> ConicGraphPages(ConicFamily family) {
  constexpr FkeyItem kFocus = K(kIconFOCS, 30248), kSymmetry = K(kIconSYM, 30249), kDirectrix = K(kIconDIR, 30250),
                     kVertex = K(kIconVTX, 30251), kLength = K(kIconLEN, 30252), kEccentricity = K(kIconEConic, 30253),
                     kXIcpt = K(kIconXIN, 30254), kYIcpt = K(kIconYIN, 30255), kCenter = K(kIconCNTR, 30256),
                     kRadius = K(kIconRADS, 30257), kAsymptotes = K(kIconASYM, 30258);
  constexpr FkeyItem O = K(0, 0);
  constexpr FkeyItem kPages[4][12] = {
      {kFocus, kSymmetry, kDirectrix, kVertex, kLength, Next(H + 8), kXIcpt, kYIcpt, kEccentricity, O, O,
       Next(H + 7)},
      {kCenter, kRadius, kXIcpt, kYIcpt, O, O, B, B, B, B, B, B},
      {kFocus, kXIcpt, kYIcpt, kVertex, kCenter, Next(H + 8), kEccentricity, O, O, O, O, Next(H + 7)},
      {kFocus, kXIcpt, kYIcpt, kVertex, kAsymptotes, Next(H + 8), kCenter, kEccentricity, O, O, O, Next(H + 7)},
  };
  std::array<FkeyItem, 9 * 6> p = GraphToolsWithoutSolve();
  p[4] = S(kIconGSLV, H + 7);
  for (u32 i = 0; i < 12; ++i) p[42 + i] = kPages[family][i];
  return p;
}
constexpr std::array<FkeyItem, 9 * 6> kConicParabolaPages = ConicGraphPages(kParabolas);
constexpr std::array<FkeyItem, 9 * 6> kConicCirclePages = ConicGraphPages(kCircles);
constexpr std::array<FkeyItem, 9 * 6> kConicEllipsePages = ConicGraphPages(kEllipse);
constexpr std::array<FkeyItem, 9 * 6> kConicHyperbolaPages = ConicGraphPages(kHyperbolas);

// OPT of the graph screens (variants 5, 10 and 12): the picture memories;
// the two-graph screen (variant 7) also swaps the two graphs and copies the
// left one's selection to the right.
constexpr FkeyItem kGraphOptPages[2 * 6] = {
    S(kIconPICT, kFkeyOptFirst + 1), B, B, B, B, B,
    K(kIconSto, 30260), K(kIconRcl, 30261), B, B, B, B,
};
constexpr FkeyItem kGraphDualOptPages[2 * 6] = {
    S(kIconPICT, kFkeyOptFirst + 1), K(kIconSWAP, kKeyGraphSwap), K(kIconCOPYMemory, kKeyGraphCopyRight), B, B, B,
    K(kIconSto, 30260), K(kIconRcl, 30261), B, B, B, B,
};

// OPT of the tables (variants 8, 11 and 13: the function table and the
// recursion table, beside a graph or alone, and a program's table): a
// column into a list.
constexpr FkeyItem kTableOptPage[6] = {K(kIconLMEM, kKeyGraphStoreColumn), B, B, B, B, B};

// ALPHA (variant 1): symbols no key types, ids 237-238.
constexpr i32 A = kFkeyAlphaFirst;
constexpr FkeyItem kAlphaPages[2 * 6] = {
    I(kIconApostrophe, '\''), I(kIconQuote, '"'), I(kIconTilde, '~'), I(kIconMul, '*'), I(kIconHash, '#'),
    Next(A + 1),
    I(kIconSlash, '/'), I(kIconDollar, '$'), B, B, B, Next(A),
};

template <u32 N>
constexpr u32 PageCount(const FkeyItem (&)[N]) {
  return N / 6;
}

constexpr GroupVariant kGroupVariants[] = {
    {kFkeyOptFirst, 1, kOptPages, PageCount(kOptPages)},
    {kFkeyOptFirst, 2, kOptFunctionMemory, 1},
    {kFkeyOptFirst, 3, kOptPages, PageCount(kOptPages)},
    {kFkeyOptFirst, 4, kOptPages, PageCount(kOptPages)},
    {kFkeyOptFirst, 6, kOptPages, PageCount(kOptPages)},
    {kFkeyOptFirst, 9, kOptPages, PageCount(kOptPages)},
    {kFkeyVarsFirst, 1, kVarsPages, PageCount(kVarsPages)},
    {kFkeyVarsFirst, 2, kVarsPages, PageCount(kVarsPages)},
    {kFkeyShiftVarsFirst, 1, kPrgmPages, PageCount(kPrgmPages)},
    {kFkeyShiftVarsFirst, 3, kPrgmPages, PageCount(kPrgmPages)},
    {kFkeyShiftFirst, 1, kSketchPages, PageCount(kSketchPages)},
    {kFkeyShiftFirst, 10, kSketchPages, PageCount(kSketchPages)},
    {kFkeyAlphaFirst, 1, kAlphaPages, PageCount(kAlphaPages)},
    {kFkeyClipFirst, 1, kClipPage, 1},
    {kFkeyClipFirst, 2, kClipPage, 1},
    {kFkeyShiftFirst, 2, kShiftGraphTools.data(), 1},
    {kFkeyShiftFirst, 6, kShiftGraphToolsDrawn.data(), 1},
    {kFkeyShiftFirst, 3, kGraphScreenPages, PageCount(kGraphScreenPages)},
    {kFkeyShiftFirst, 4, kGraphScreenPages, PageCount(kGraphScreenPages)},
    {kFkeyShiftFirst, 8, kGraphScreenPages, PageCount(kGraphScreenPages)},
    {kFkeyShiftFirst, 14, kGraphPlainPages, PageCount(kGraphPlainPages)},
    {kFkeyShiftFirst, 5, kDynaFramePage, 1},
    {kFkeyShiftFirst, 9, kFinGraphPage, 1},
    // the recursion graphs: the same tools (a web graph's TRACE walks its web)
    {kFkeyShiftFirst, 17, kGraphScreenPages, PageCount(kGraphScreenPages)},
    {kFkeyShiftFirst, 16, kStatPairedPages.data(), kStatPairedPages.size() / 6},
    {kFkeyShiftFirst, 18, kStatSinglePages.data(), kStatSinglePages.size() / 6},
    {kFkeyShiftFirst, 19, kAnovaGraphPages, PageCount(kAnovaGraphPages)},
    {kFkeyShiftFirst, 20, kDensityGraphPages, PageCount(kDensityGraphPages)},
    {kFkeyShiftFirst, 7, kConicCirclePages.data(), kConicCirclePages.size() / 6},
    {kFkeyShiftFirst, 11, kConicParabolaPages.data(), kConicParabolaPages.size() / 6},
    {kFkeyShiftFirst, 12, kConicEllipsePages.data(), kConicEllipsePages.size() / 6},
    {kFkeyShiftFirst, 13, kConicHyperbolaPages.data(), kConicHyperbolaPages.size() / 6},
    {kFkeyOptFirst, 5, kGraphOptPages, PageCount(kGraphOptPages)},
    {kFkeyOptFirst, 7, kGraphDualOptPages, PageCount(kGraphDualOptPages)},
    {kFkeyOptFirst, 10, kGraphOptPages, PageCount(kGraphOptPages)},
    {kFkeyOptFirst, 12, kGraphOptPages, PageCount(kGraphOptPages)},
    {kFkeyOptFirst, 8, kTableOptPage, 1},
    {kFkeyOptFirst, 11, kTableOptPage, 1},
    {kFkeyOptFirst, 13, kTableOptPage, 1},
};

}  // namespace

const FkeyItem *FkeyGroupPages(i32 firstId, u16 variant, u32 *count) {
  for (const GroupVariant &g : kGroupVariants) {
    if (g.firstId == firstId && g.variant == variant) {
      *count = g.count;
      return g.pages;
    }
  }
  *count = 0;
  return nullptr;
}
