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

constexpr FkeyItem kBlank = kFkeyBlankItem;

// OPT variant 2: the function-memory page.
constexpr FkeyItem kOptFunctionMemory[6] = {
    {kIconSTO, kFkeyKeyCode, kKeyFmemSto},   // STO
    {kIconRCL, kFkeyKeyCode, kKeyFmemRcl},   // RCL
    {kIconFn, kFkeyInput, kTokFn},         // fn
    {kIconSEE, kFkeyKeyCode, kKeyFmemSee},  // SEE
    kBlank,
    kBlank,
};

// CLIP, variants 1 and 2: copy and cut the selection.
constexpr FkeyItem kClipPage[6] = {
    {kIconCOPY, kFkeyKeyCode, kKeyCopy},  // COPY
    {kIconCut, kFkeyKeyCode, kKeyCut},  // cut
    kBlank,
    kBlank,
    kBlank,
    kBlank,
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

constexpr FkeyItem Input(i16 icon, u32 code) { return {icon, kFkeyInput, code}; }
constexpr FkeyItem SubMenu(i16 icon, i32 id) { return {icon, kFkeySubMenu, static_cast<u32>(id)}; }
constexpr FkeyItem Key(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }
constexpr FkeyItem Next(i32 id) { return {kIconMore, kFkeySibling, static_cast<u32>(id)}; }

// OPTN (variant 1 and the others of the calculation screens): ids 100-126.
constexpr FkeyItem kOptPages[27 * 6] = {
    // 100-102: the group's own pages
    SubMenu(kIconLISTOptn, kFkeyOptFirst + 3), SubMenu(kIconMAT, kFkeyOptFirst + 6),
    SubMenu(kIconCPLX, kFkeyOptFirst + 8), SubMenu(kIconCALCOptn, kFkeyOptFirst + 10),
    SubMenu(kIconSTAT, kFkeyOptFirst + 12), Next(kFkeyOptFirst + 1),
    SubMenu(kIconHYP, kFkeyOptFirst + 13), SubMenu(kIconPROB, kFkeyOptFirst + 15),
    SubMenu(kIconNUM, kFkeyOptFirst + 17), SubMenu(kIconANGL, kFkeyOptFirst + 19),
    SubMenu(kIconESYM, kFkeyOptFirst + 21),
    Next(kFkeyOptFirst + 2),
    SubMenu(kIconPICT, kFkeyOptFirst + 24), SubMenu(kIconFMEM, kFkeyOptFirst + 25),
    SubMenu(kIconLOGIC, kFkeyOptFirst + 26), kBlank, kBlank, Next(kFkeyOptFirst),
    // 103-105 LIST
    Input(kIconList, kTokList), Input(kIconLGreaterM, kTokListToMat), Input(kIconDim, kTokDim),
    Input(kIconFill, kTokFill),
    Input(kIconSeq, kTokSeq), Next(kFkeyOptFirst + 4),
    Input(kIconMin, kTokMin), Input(kIconMax, kTokMax), Input(kIconMean, kTokMean), Input(kIconMed, kTokMedian),
    Input(kIconSum, kTokSum), Next(kFkeyOptFirst + 5),
    Input(kIconProd, kTokProd), Input(kIconCuml, kTokCuml), Input(kIconPercent, kTokPercent),
    Input(kIconDeltaList, kTokDeltaList),
    Input(kIconAug, kTokAugment), Next(kFkeyOptFirst + 3),
    // 106-107 MAT
    Input(kIconMat, kTokMat), Input(kIconMGreaterL, kTokMatToList), Input(kIconDet, kTokDet), Input(kIconTrn, kTokTrn),
    Input(kIconAug, kTokAugment), Next(kFkeyOptFirst + 7),
    Input(kIconIden, kTokIdentity), Input(kIconDim, kTokDim), Input(kIconFillMat, kTokFill), kBlank, kBlank,
    Next(kFkeyOptFirst + 6),
    // 108-109 CPLX
    Input(kIconI, kTokImag), Input(kIconAbs, kTokAbs), Input(kIconArg, kTokArg), Input(kIconConj, kTokConjg),
    Input(kIconReP, kTokReP), Next(kFkeyOptFirst + 9),
    Input(kIconImP, kTokImP), Input(kIconGreaterRLessTheta, kTokToRAngleTheta),
    Input(kIconGreaterAPlusBi, kTokToAPlusBImag), kBlank, kBlank,
    Next(kFkeyOptFirst + 8),
    // 110-111 CALC
    Input(kIconSolve, kTokSolve), Input(kIconDDx, kTokDDx), Input(kIconD2Dx2, kTokD2Dx2),
    Input(kIconIntegralDx, kTokIntegral),
    Input(kIconFMin, kTokFMin), Next(kFkeyOptFirst + 11),
    Input(kIconFMax, kTokFMax), Input(kIconSigma, kTokSigma), Input(kIconLogab, kTokLogab), kBlank, kBlank,
    Next(kFkeyOptFirst + 10),
    // 112 STAT: the regression estimates
    Input(kIconXPow, kTokXHat), Input(kIconYPow, kTokYHat), kBlank, kBlank, kBlank, kBlank,
    // 113-114 HYP
    Input(kIconSinh, kTokSinh), Input(kIconCosh, kTokCosh), Input(kIconTanh, kTokTanh), Input(kIconSinh1, kTokSinhInv),
    Input(kIconCosh1, kTokCoshInv), Next(kFkeyOptFirst + 14),
    Input(kIconTanh1, kTokTanhInv), kBlank, kBlank, kBlank, kBlank, Next(kFkeyOptFirst + 13),
    // 115-116 PROB
    Input(kIconXFact, kTokFactorial), Input(kIconNPr, kTokPerm), Input(kIconNCr, kTokComb), Input(kIconRan, kTokRan),
    Input(kIconPProb, kTokProbP), Next(kFkeyOptFirst + 16),
    Input(kIconQ, kTokProbQ), Input(kIconRProb, kTokProbR), Input(kIconTProb, kTokProbT), kBlank, kBlank,
    Next(kFkeyOptFirst + 15),
    // 117-118 NUM
    Input(kIconAbs, kTokAbs), Input(kIconInt, kTokInt), Input(kIconFrac, kTokFrac), Input(kIconRnd, kTokRnd),
    Input(kIconIntg, kTokIntg), Next(kFkeyOptFirst + 18),
    Input(kIconRndfix, kTokRndFix), kBlank, kBlank, kBlank, kBlank, Next(kFkeyOptFirst + 17),
    // 119-120 ANGL
    Input(kIconODegree, kTokDegree), Input(kIconRRadian, kTokRadian), Input(kIconGGrad, kTokGrad),
    Input(kIconDms, kTokDms),
    Input(kIconPol, kTokPol), Next(kFkeyOptFirst + 20),
    Input(kIconRec, kTokRec), Input(kIconGreaterDMS, kTokToDMS), kBlank, kBlank, kBlank, Next(kFkeyOptFirst + 19),
    // 121-123 ESYM: the engineering suffixes and the ENG shifts
    Input(kIconMilli, kTokMilli), Input(kIconU, kTokMicro), Input(kIconNano, kTokNano), Input(kIconPico, kTokPico),
    Input(kIconFemto, kTokFemto), Next(kFkeyOptFirst + 22),
    Input(kIconK, kTokKilo), Input(kIconMega, kTokMega), Input(kIconGiga, kTokGiga), Input(kIconTera, kTokTera),
    Input(kIconP, kTokPeta), Next(kFkeyOptFirst + 23),
    Input(kIconExa, kTokExa), Key(kIconENGDown, kKeyEngDown), Key(kIconENGUp, kKeyEngUp), kBlank, kBlank,
    Next(kFkeyOptFirst + 21),
    // 124 PICT
    Input(kIconSto, kTokStoPict), Input(kIconRcl, kTokRclPict), kBlank, kBlank, kBlank, kBlank,
    // 125 FMEM
    Key(kIconSTO, kKeyFmemSto), Key(kIconRCL, kKeyFmemRcl), Input(kIconFn, kTokFn), Key(kIconSEE, kKeyFmemSee), kBlank,
    kBlank,
    // 126 LOGIC
    Input(kIconAnd, kTokAnd), Input(kIconOr, kTokOr), Input(kIconNot, kTokNot), kBlank, kBlank, kBlank,
};

// VARS (variants 1 and 2): ids 141-169. Each key types the variable its
// label names; where a label is short for a longer name, the page's own label
// holds the rest (V-Win, X: "min" types Xmin).
constexpr FkeyItem kVarsPages[29 * 6] = {
    // 141-142
    SubMenu(kIconVWin, kFkeyVarsFirst + 2), SubMenu(kIconFACT, kFkeyVarsFirst + 9),
    SubMenu(kIconStat, kFkeyVarsFirst + 10), SubMenu(kIconGrph, kFkeyVarsFirst + 21),
    SubMenu(kIconDyna, kFkeyVarsFirst + 22),
    Next(kFkeyVarsFirst + 1),
    SubMenu(kIconTabl, kFkeyVarsFirst + 23), SubMenu(kIconRECR, kFkeyVarsFirst + 24),
    SubMenu(kIconEQUA, kFkeyVarsFirst + 26), SubMenu(kIconTVM, kFkeyVarsFirst + 27), kBlank, Next(kFkeyVarsFirst),
    // 143 V-Window: the main window's X, Y and T,theta ranges, then the right one's
    SubMenu(kIconXVars, kFkeyVarsFirst + 3), SubMenu(kIconYVars, kFkeyVarsFirst + 4),
    SubMenu(kIconTTheta, kFkeyVarsFirst + 5), SubMenu(kIconRX, kFkeyVarsFirst + 6),
    SubMenu(kIconRY, kFkeyVarsFirst + 7),
    SubMenu(kIconRTTheta, kFkeyVarsFirst + 8),
    // 144-149 min, max, scale (pitch for T,theta) and dot of each range
    Input(kIconMinVWin, kTokXmin), Input(kIconMaxVWin, kTokXmax), Input(kIconScal, kTokXscl), Input(kIconDot, kTokXdot),
    kBlank, kBlank,
    Input(kIconMinVWin, kTokYmin), Input(kIconMaxVWin, kTokYmax), Input(kIconScal, kTokYscl), kBlank, kBlank, kBlank,
    Input(kIconMinVWin, kTokTThetaMin), Input(kIconMaxVWin, kTokTThetaMax), Input(kIconPtch, kTokTThetaPtch), kBlank,
    kBlank, kBlank,
    Input(kIconMinVWin, kTokRightXmin), Input(kIconMaxVWin, kTokRightXmax), Input(kIconScal, kTokRightXscl),
    Input(kIconDotRight, kTokRightXdot), kBlank, kBlank,
    Input(kIconMinVWin, kTokRightYmin), Input(kIconMaxVWin, kTokRightYmax), Input(kIconScal, kTokRightYscl), kBlank,
    kBlank, kBlank,
    Input(kIconMinVWin, kTokRightTThetaMin), Input(kIconMaxVWin, kTokRightTThetaMax),
    Input(kIconPtch, kTokRightTThetaPtch), kBlank, kBlank,
    kBlank,
    // 150 Factor
    Input(kIconXfct, kTokXfct), Input(kIconYfct, kTokYfct), kBlank, kBlank, kBlank, kBlank,
    // 151 statistics results: single-variable (X), paired (Y), regression
    // (GRPH) and the summary points (PTS)
    SubMenu(kIconXVars, kFkeyVarsFirst + 11), SubMenu(kIconYVars, kFkeyVarsFirst + 14),
    SubMenu(kIconGRPH, kFkeyVarsFirst + 16), SubMenu(kIconPTS, kFkeyVarsFirst + 19), kBlank, kBlank,
    // 152-154 X
    Input(kIconNStat, kTokStatN), Input(kIconXbar, kTokXBar), Input(kIconSigmaX, kTokSigmaX),
    Input(kIconSigmaX2, kTokSigmaX2),
    Input(kIconXSigmaN, kTokXSigmaN), Next(kFkeyVarsFirst + 12),
    Input(kIconXSigmaN1, kTokXSigmaN1), Input(kIconMinX, kTokMinX), Input(kIconMaxX, kTokMaxX),
    Input(kIconMed, kTokMed),
    Input(kIconQ1, kTokQ1), Next(kFkeyVarsFirst + 13),
    Input(kIconQ3, kTokQ3), Input(kIconMod, kTokMod), kBlank, kBlank, kBlank, Next(kFkeyVarsFirst + 11),
    // 155-156 Y
    Input(kIconYbar, kTokYBar), Input(kIconSigmaY, kTokSigmaY), Input(kIconSigmaY2, kTokSigmaY2),
    Input(kIconSigmaXy, kTokSigmaXy),
    Input(kIconYSigmaN, kTokYSigmaN), Next(kFkeyVarsFirst + 15),
    Input(kIconYSigmaN1, kTokYSigmaN1), Input(kIconMinY, kTokMinY), Input(kIconMaxY, kTokMaxY), kBlank, kBlank,
    Next(kFkeyVarsFirst + 14),
    // 157-158 GRPH: coefficients, correlation, error and the histogram (H Start, H pitch)
    Input(kIconA, kTokRegA), Input(kIconB, kTokRegB), Input(kIconC, kTokRegC), Input(kIconD, kTokRegD),
    Input(kIconEReg, kTokRegE), Next(kFkeyVarsFirst + 17),
    Input(kIconRReg, kTokRegR), Input(kIconR2, kTokR2), Input(kIconMSe, kTokMSe),
    SubMenu(kIconHist, kFkeyVarsFirst + 18), kBlank, Next(kFkeyVarsFirst + 16),
    // 159 Hist
    Input(kIconStrt, kTokHStart), Input(kIconPitch, kTokHPitch), kBlank, kBlank, kBlank, kBlank,
    // 160-161 PTS
    Input(kIconX1, kTokX1), Input(kIconY1, kTokY1), Input(kIconX2, kTokX2), Input(kIconY2, kTokY2),
    Input(kIconX3, kTokX3), Next(kFkeyVarsFirst + 20),
    Input(kIconY3, kTokY3), kBlank, kBlank, kBlank, kBlank, Next(kFkeyVarsFirst + 19),
    // 162 graph functions
    Input(kIconY, kTokGraphY), Input(kIconR, kTokGraphR), Input(kIconXt, kTokGraphXt), Input(kIconYt, kTokGraphYt),
    Input(kIconXGraph, kTokGraphX), kBlank,
    // 163 dynamic graph range
    Input(kIconStrt, kTokDStart), Input(kIconEnd, kTokDEnd), Input(kIconPitch, kTokDPitch), kBlank, kBlank, kBlank,
    // 164 table range
    Input(kIconStrt, kTokFStart), Input(kIconEnd, kTokFEnd), Input(kIconPitch, kTokFPitch), kBlank, kBlank, kBlank,
    // 165-166 recursion
    Input(kIconAn, kTokAn), Input(kIconAnPlus1, kTokAnPlus1), Input(kIconAnPlus2, kTokAnPlus2), Input(kIconA0, kTokA0),
    Input(kIconA1, kTokA1), Next(kFkeyVarsFirst + 25),
    Input(kIconBn, kTokBn), Input(kIconBnPlus1, kTokBnPlus1), Input(kIconAnSt, kTokAnStart), kBlank, kBlank,
    Next(kFkeyVarsFirst + 24),
    // 167 equations
    Input(kIconSCof, kTokSimCoef), Input(kIconPCof, kTokPlyCoef), Input(kIconSRlt, kTokSimResult),
    Input(kIconPRlt, kTokPlyResult), kBlank,
    kBlank,
    // 168 financial
    Input(kIconNFinance, kTokFinN), Input(kIconIPercent, kTokIPercent), Input(kIconPV, kTokPV),
    Input(kIconPMT, kTokPMT),
    Input(kIconFV, kTokFV), Next(kFkeyVarsFirst + 28),
    // 169
    Input(kIconPY, kTokPY), Input(kIconCY, kTokCY), kBlank, kBlank, kBlank, Next(kFkeyVarsFirst + 27),
};

// SHIFT+VARS, the program commands (variants 1 and 3): ids 213-224.
constexpr FkeyItem kPrgmPages[12 * 6] = {
    // 213-214
    SubMenu(kIconCOM, kFkeyShiftVarsFirst + 2), SubMenu(kIconCTL, kFkeyShiftVarsFirst + 4),
    SubMenu(kIconJUMP, kFkeyShiftVarsFirst + 5), Input(kIconQuestion, '?'),
    Input(kIconDisplayStop, kTokDisplayStop), Next(kFkeyShiftVarsFirst + 1),
    SubMenu(kIconCLR, kFkeyShiftVarsFirst + 6), SubMenu(kIconDISP, kFkeyShiftVarsFirst + 7),
    SubMenu(kIconREL, kFkeyShiftVarsFirst + 9), SubMenu(kIconIO, kFkeyShiftVarsFirst + 11), Input(kIconColon, ':'),
    Next(kFkeyShiftVarsFirst),
    // 215-216 COM
    Input(kIconIf, kTokIf), Input(kIconThen, kTokThen), Input(kIconElse, kTokElse), Input(kIconIEnd, kTokIfEnd),
    Input(kIconFor, kTokFor),
    Next(kFkeyShiftVarsFirst + 3),
    Input(kIconTo, kTokTo), Input(kIconStep, kTokStep), Input(kIconNext, kTokNext), Input(kIconWhle, kTokWhile),
    Input(kIconWEnd, kTokWhileEnd), Next(kFkeyShiftVarsFirst + 8),
    // 217 CTL
    Input(kIconProg, kTokProg), Input(kIconRtrn, kTokReturn), Input(kIconBrk, kTokBreak), Input(kIconStop, kTokStop),
    kBlank, kBlank,
    // 218 JUMP
    Input(kIconLbl, kTokLbl), Input(kIconGoto, kTokGoto), Input(kIconEqualGreater, kTokJump), Input(kIconIsz, kTokIsz),
    Input(kIconDsz, kTokDsz), kBlank,
    // 219 CLR
    Input(kIconTextClr, kTokClrText), Input(kIconGrph, kTokClrGraph), Input(kIconList, kTokClrList),
    Input(kIconMat, kTokClrMat), kBlank, kBlank,
    // 220 DISP
    Input(kIconStat, kTokDrawStat), Input(kIconGrph, kTokDrawGraph), Input(kIconDyna, kTokDrawDyna),
    Input(kIconFTbl, kTokDispFTbl), Input(kIconRTbl, kTokDispRTbl), kBlank,
    // 221 COM, page 3
    Input(kIconDo, kTokDo), Input(kIconLpW, kTokLpWhile), kBlank, kBlank, kBlank, Next(kFkeyShiftVarsFirst + 2),
    // 222-223 REL
    Input(kIconEqual, '='), Input(kIconNotEqual, kTokNotEqual), Input(kIconGreater, '>'), Input(kIconLess, '<'),
    Input(kIconGreaterEqual, kTokGreaterEqual), Next(kFkeyShiftVarsFirst + 10),
    Input(kIconLessEqual, kTokLessEqual), kBlank, kBlank, kBlank, kBlank, Next(kFkeyShiftVarsFirst + 9),
    // 224 I/O
    Input(kIconLcte, kTokLocate), Input(kIconGtky, kTokGetkey), kBlank, kBlank, kBlank, kBlank,
};

// SHIFT (variants 1 and 10): the sketch commands, ids 192-201.
constexpr FkeyItem kSketchPages[10 * 6] = {
    // 192
    SubMenu(kIconSKTCH, kFkeyShiftFirst + 1), kBlank, kBlank, kBlank, kBlank, kBlank,
    // 193-195 SKETCH
    Input(kIconCls, kTokCls), Input(kIconTang, kTokTangent), Input(kIconInv, kTokInverse),
    SubMenu(kIconGRPH, kFkeyShiftFirst + 4),
    SubMenu(kIconPLOT, kFkeyShiftFirst + 6), Next(kFkeyShiftFirst + 2),
    SubMenu(kIconLINE, kFkeyShiftFirst + 7), Input(kIconText, kTokText), Input(kIconCrcl, kTokCircle),
    Input(kIconVert, kTokVertical),
    Input(kIconHztl, kTokHorizontal), Next(kFkeyShiftFirst + 3),
    SubMenu(kIconPIXL, kFkeyShiftFirst + 8), Input(kIconTest, kTokPxlTest), Input(kIconSTD, kTokNormal), kBlank, kBlank,
    Next(kFkeyShiftFirst + 1),
    // 196-197 GRPH
    Input(kIconYEqual, kTokGraphYEqual), Input(kIconREqual, kTokGraphREqual), Input(kIconParm, kTokGraphXYEqual),
    Input(kIconXEqualC, kTokGraphXEqual),
    Input(kIconGIntegralDx, kTokGraphIntegral), Next(kFkeyShiftFirst + 5),
    Input(kIconYGreater, kTokGraphYGreater), Input(kIconYLess, kTokGraphYLess),
    Input(kIconYGreaterEqual, kTokGraphYGreaterEqual), Input(kIconYLessEqual, kTokGraphYLessEqual), kBlank,
    Next(kFkeyShiftFirst + 4),
    // 198 PLOT
    Input(kIconPlot, kTokPlot), Input(kIconPlOn, kTokPlotOn), Input(kIconPlOff, kTokPlotOff),
    Input(kIconPlChg, kTokPlotChg), kBlank, kBlank,
    // 199 LINE
    Input(kIconLine, kTokLine), Input(kIconFLine, kTokFLine), kBlank, kBlank, kBlank, kBlank,
    // 200 PIXL
    Input(kIconPXOn, kTokPxlOn), Input(kIconPXOff, kTokPxlOff), Input(kIconChg, kTokPxlChg), kBlank, kBlank, kBlank,
    // 201 unused
    kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
};

// SHIFT (variants 3, 4, 8 and 17): the graph screen's tools, ids 192-200;
// variant 14 (nothing traceable drawn) without TRACE and G-SLV: their keys
// give the code 0, which the graph screen ignores.
constexpr FkeyItem kGraphScreenPages[9 * 6] = {
    // 192
    Key(kIconTRACE, 30210), SubMenu(kIconZOOM, kFkeyShiftFirst + 1), Key(kIconVWIN, kKeyVWindow),
    SubMenu(kIconSKTCH, kFkeyShiftFirst + 3), SubMenu(kIconGSLV, kFkeyShiftFirst + 7),
    Key(kIconGT, kKeyGraphTable),
    // 193-194 ZOOM
    Key(kIconBOX, 30200), Key(kIconFACT, 30201), Key(kIconIN, 30202), Key(kIconOUT, 30203), Key(kIconAUTO, 30204),
    Next(kFkeyShiftFirst + 2),
    Key(kIconORIG, 30205), Key(kIconSQR, 30206), Key(kIconRND, 30207), Key(kIconINTG, 30208), Key(kIconPRE, 30209),
    Next(kFkeyShiftFirst + 1),
    // 195-197 SKETCH
    Key(kIconCls, 30220), Key(kIconTang, 30221), Key(kIconNorm, 30222), Key(kIconInv, 30223),
    SubMenu(kIconPLOT, kFkeyShiftFirst + 6), Next(kFkeyShiftFirst + 4),
    Key(kIconLINE, 30234), Key(kIconCrcl, 30226), Key(kIconVert, 30227), Key(kIconHztl, 30228), Key(kIconPEN, 30229),
    Next(kFkeyShiftFirst + 5),
    Key(kIconText, 30230), kBlank, kBlank, kBlank, kBlank, Next(kFkeyShiftFirst + 3),
    // 198 PLOT
    Key(kIconPlot, 30224), Key(kIconPlOff, 30232), Key(kIconPlChg, 30233), kBlank, kBlank, kBlank,
    // 199-200 G-SOLVE
    Key(kIconROOT, 30240), Key(kIconMAX, 30241), Key(kIconMIN, 30242), Key(kIconYICPT, 30243), Key(kIconISCT, 30244),
    Next(kFkeyShiftFirst + 8),
    Key(kIconYCAL, 30245), Key(kIconXCAL, 30246), Key(kIconIntegralDx, 30247), kBlank, kBlank,
    Next(kFkeyShiftFirst + 7),
};
constexpr FkeyItem kGraphPlainPages[9 * 6] = {
    Key(0, 0), SubMenu(kIconZOOM, kFkeyShiftFirst + 1), Key(kIconVWIN, kKeyVWindow),
    SubMenu(kIconSKTCH, kFkeyShiftFirst + 3), Key(0, 0), Key(kIconGT, kKeyGraphTable),
    Key(kIconBOX, 30200), Key(kIconFACT, 30201), Key(kIconIN, 30202), Key(kIconOUT, 30203), Key(kIconAUTO, 30204),
    Next(kFkeyShiftFirst + 2),
    Key(kIconORIG, 30205), Key(kIconSQR, 30206), Key(kIconRND, 30207), Key(kIconINTG, 30208), Key(kIconPRE, 30209),
    Next(kFkeyShiftFirst + 1),
    Key(kIconCls, 30220), kBlank, kBlank, kBlank, SubMenu(kIconPLOT, kFkeyShiftFirst + 6), Next(kFkeyShiftFirst + 4),
    Key(kIconLINE, 30234), Key(kIconCrcl, 30226), Key(kIconVert, 30227), Key(kIconHztl, 30228), Key(kIconPEN, 30229),
    Next(kFkeyShiftFirst + 5),
    Key(kIconText, 30230), kBlank, kBlank, kBlank, kBlank, Next(kFkeyShiftFirst + 3),
    Key(kIconPlot, 30224), Key(kIconPlOff, 30232), Key(kIconPlChg, 30233), kBlank, kBlank, kBlank,
    kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
    kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
};

// SHIFT variant 5: a dynamic graph's frame that waits for a key, and the
// pause screen between runs; a capture a program recalls. Only G<->T acts
// there (frame to pause screen and back, away from the capture), on the
// graph screen's place for it; the keys before it show nothing and give the
// code 0, which those screens ignore.
constexpr FkeyItem kDynaFramePage[6] = {Key(0, 0), Key(0, 0), Key(0, 0),
                                       Key(0, 0), Key(0, 0), Key(kIconGT, kKeyGraphTable)};

// SHIFT variant 9: a financial graph, whose keys are TRACE and G<->T (back
// to the result); the keys between show nothing and give the code 0.
constexpr FkeyItem kFinGraphPage[6] = {Key(kIconTRACE, 30210), Key(0, 0), Key(0, 0), Key(0, 0), Key(0, 0),
                                       Key(kIconGT, kKeyGraphTable)};

// SHIFT of the statistical graph screen: the graph screen's tools without
// those that act on graph functions alone (AUTO zoom, Tang, Norm, Inv), and
// G-SLV holding Y-CAL only, which estimates y on a drawn regression.
// Variant 16 for paired data; variant 18 for single-variable data, where no
// regression is drawn, without G-SLV. A key without a tool gives code 0 and
// keeps its place, so G/T stays on F6.
// The graph screen's tools with the G-SOLVE pages (ids 199-200) blank.
constexpr std::array<FkeyItem, 9 * 6> GraphToolsWithoutSolve() {
  std::array<FkeyItem, 9 * 6> p{};
  for (u32 i = 0; i < p.size(); ++i) p[i] = i < 42 ? kGraphScreenPages[i] : kBlank;
  return p;
}
constexpr std::array<FkeyItem, 9 * 6> StatGraphPages(bool paired) {
  std::array<FkeyItem, 9 * 6> p = GraphToolsWithoutSolve();
  p[6 + 4] = Key(0, 0);
  p[18 + 1] = p[18 + 2] = p[18 + 3] = Key(0, 0);
  p[42] = Key(kIconYCAL, 30245);
  if (!paired) p[4] = Key(0, 0);
  return p;
}
constexpr std::array<FkeyItem, 9 * 6> kStatPairedPages = StatGraphPages(true);
constexpr std::array<FkeyItem, 9 * 6> kStatSinglePages = StatGraphPages(false);

// SHIFT of the distribution and test graphs, which are neither zoomed nor
// sketched: variant 19 (the ANOVA means) with TRACE walking the means;
// variant 20 (the probability densities) with G-SLV holding Y-CAL, the
// density at a typed x. The keys keep the graph screen's places.
constexpr FkeyItem kAnovaGraphPages[6] = {
    Key(kIconTRACE, 30210), Key(0, 0), Key(kIconVWIN, kKeyVWindow), Key(0, 0), Key(0, 0), Key(kIconGT, kKeyGraphTable),
};
constexpr FkeyItem kDensityGraphPages[2 * 6] = {
    Key(0, 0), Key(0, 0), Key(kIconVWIN, kKeyVWindow), Key(0, 0), SubMenu(kIconGSLV, kFkeyShiftFirst + 1),
    Key(kIconGT, kKeyGraphTable),
    // G-SOLVE
    Key(kIconYCAL, 30245), kBlank, kBlank, kBlank, kBlank, kBlank,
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
  constexpr FkeyItem kFocus = Key(kIconFOCS, 30248), kSymmetry = Key(kIconSYM, 30249),
  kDirectrix = Key(kIconDIR, 30250),
                     kVertex = Key(kIconVTX, 30251), kLength = Key(kIconLEN, 30252),
                     kEccentricity = Key(kIconEConic, 30253),
                     kXIcpt = Key(kIconXIN, 30254), kYIcpt = Key(kIconYIN, 30255), kCenter = Key(kIconCNTR, 30256),
                     kRadius = Key(kIconRADS, 30257), kAsymptotes = Key(kIconASYM, 30258);
  constexpr FkeyItem kNoTool = Key(0, 0);
  constexpr FkeyItem kPages[4][12] = {
      {kFocus, kSymmetry, kDirectrix, kVertex, kLength, Next(kFkeyShiftFirst + 8), kXIcpt, kYIcpt, kEccentricity,
       kNoTool, kNoTool,
       Next(kFkeyShiftFirst + 7)},
      {kCenter, kRadius, kXIcpt, kYIcpt, kNoTool, kNoTool, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank},
      {kFocus, kXIcpt, kYIcpt, kVertex, kCenter, Next(kFkeyShiftFirst + 8), kEccentricity, kNoTool, kNoTool, kNoTool,
       kNoTool, Next(kFkeyShiftFirst + 7)},
      {kFocus, kXIcpt, kYIcpt, kVertex, kAsymptotes, Next(kFkeyShiftFirst + 8), kCenter, kEccentricity, kNoTool,
       kNoTool, kNoTool, Next(kFkeyShiftFirst + 7)},
  };
  std::array<FkeyItem, 9 * 6> p = GraphToolsWithoutSolve();
  p[4] = SubMenu(kIconGSLV, kFkeyShiftFirst + 7);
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
    SubMenu(kIconPICT, kFkeyOptFirst + 1), kBlank, kBlank, kBlank, kBlank, kBlank,
    Key(kIconSto, 30260), Key(kIconRcl, 30261), kBlank, kBlank, kBlank, kBlank,
};
constexpr FkeyItem kGraphDualOptPages[2 * 6] = {
    SubMenu(kIconPICT, kFkeyOptFirst + 1), Key(kIconSWAP, kKeyGraphSwap), Key(kIconCOPYMemory, kKeyGraphCopyRight),
    kBlank, kBlank, kBlank,
    Key(kIconSto, 30260), Key(kIconRcl, 30261), kBlank, kBlank, kBlank, kBlank,
};

// OPT of the tables (variants 8, 11 and 13: the function table and the
// recursion table, beside a graph or alone, and a program's table): a
// column into a list.
constexpr FkeyItem kTableOptPage[6] = {Key(kIconLMEM, kKeyGraphStoreColumn), kBlank, kBlank, kBlank, kBlank, kBlank};

// ALPHA (variant 1): symbols no key types, ids 237-238.
constexpr FkeyItem kAlphaPages[2 * 6] = {
    Input(kIconApostrophe, '\''), Input(kIconQuote, '"'), Input(kIconTilde, '~'), Input(kIconMul, '*'),
    Input(kIconHash, '#'),
    Next(kFkeyAlphaFirst + 1),
    Input(kIconSlash, '/'), Input(kIconDollar, '$'), kBlank, kBlank, kBlank, Next(kFkeyAlphaFirst),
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
