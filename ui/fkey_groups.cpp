// The pages of the menu groups (OPTN, VARS, SHIFT, SHIFT+VARS, CLIP, ALPHA)
// by variant, from which every command can be typed.
#include "ui/fkey_groups.h"

#include <array>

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
    {69, kFkeyKeyCode, kKeyFmemSto},   // STO
    {70, kFkeyKeyCode, kKeyFmemRcl},   // RCL
    {240, kFkeyInput, kTokFn},         // fn
    {241, kFkeyKeyCode, kKeyFmemSee},  // SEE
    B,
    B,
};

// CLIP, variants 1 and 2: copy and cut the selection.
constexpr FkeyItem kClipPage[6] = {
    {52, kFkeyKeyCode, kKeyCopy},  // COPY
    {105, kFkeyKeyCode, kKeyCut},  // cut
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
  p[2] = {560, kFkeyKeyCode, kKeyVWindow};  // V-WIN
  p[3] = none;
  p[4] = none;
  p[5] = drawn ? FkeyItem{563, kFkeyKeyCode, kKeyGraphTable} : none;  // G/T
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
constexpr FkeyItem Next(i32 id) { return {6, kFkeySibling, static_cast<u32>(id)}; }

// OPTN (variant 1 and the others of the calculation screens): ids 100-126.
constexpr i32 O = kFkeyOptFirst;
constexpr FkeyItem kOptPages[27 * 6] = {
    // 100-102: the group's own pages
    S(178, O + 3), S(179, O + 6), S(180, O + 8), S(881, O + 10), S(181, O + 12), Next(O + 1),
    S(142, O + 13), S(143, O + 15), S(144, O + 17), S(145, O + 19), S(146, O + 21), Next(O + 2),
    S(183, O + 24), S(147, O + 25), S(148, O + 26), B, B, Next(O),
    // 103-105 LIST
    I(162, kTokList), I(167, kTokListToMat), I(164, kTokDim), I(75, kTokFill), I(166, kTokSeq), Next(O + 4),
    I(169, kTokMin), I(170, kTokMax), I(171, kTokMean), I(32, kTokMedian), I(173, kTokSum), Next(O + 5),
    I(174, kTokProd), I(175, kTokCuml), I(176, kTokPercent), I(177, kTokDeltaList), I(204, kTokAugment), Next(O + 3),
    // 106-107 MAT
    I(200, kTokMat), I(201, kTokMatToList), I(202, kTokDet), I(203, kTokTrn), I(204, kTokAugment), Next(O + 7),
    I(205, kTokIdentity), I(164, kTokDim), I(206, kTokFill), B, B, Next(O + 6),
    // 108-109 CPLX
    I(207, kTokImag), I(157, kTokAbs), I(209, kTokArg), I(210, kTokConjg), I(211, kTokReP), Next(O + 9),
    I(212, kTokImP), I(109, kTokToRAngleTheta), I(110, kTokToAPlusBImag), B, B, Next(O + 8),
    // 110-111 CALC
    I(184, kTokSolve), I(185, kTokDDx), I(186, kTokD2Dx2), I(84, kTokIntegral), I(188, kTokFMin), Next(O + 11),
    I(189, kTokFMax), I(190, kTokSigma), I(410, kTokLogab), B, B, Next(O + 10),
    // 112 STAT: the regression estimates
    I(191, kTokXHat), I(192, kTokYHat), B, B, B, B,
    // 113-114 HYP
    I(234, kTokSinh), I(235, kTokCosh), I(236, kTokTanh), I(237, kTokSinhInv), I(238, kTokCoshInv), Next(O + 14),
    I(239, kTokTanhInv), B, B, B, B, Next(O + 13),
    // 115-116 PROB
    I(149, kTokFactorial), I(150, kTokPerm), I(151, kTokComb), I(152, kTokRan), I(153, kTokProbP), Next(O + 16),
    I(154, kTokProbQ), I(155, kTokProbR), I(156, kTokProbT), B, B, Next(O + 15),
    // 117-118 NUM
    I(157, kTokAbs), I(158, kTokInt), I(159, kTokFrac), I(160, kTokRnd), I(161, kTokIntg), Next(O + 18),
    I(107, kTokRndFix), B, B, B, B, Next(O + 17),
    // 119-120 ANGL
    I(193, kTokDegree), I(194, kTokRadian), I(195, kTokGrad), I(196, kTokDms), I(198, kTokPol), Next(O + 20),
    I(199, kTokRec), I(108, kTokToDMS), B, B, B, Next(O + 19),
    // 121-123 ESYM: the engineering suffixes and the ENG shifts
    I(215, kTokMilli), I(216, kTokMicro), I(217, kTokNano), I(218, kTokPico), I(219, kTokFemto), Next(O + 22),
    I(220, kTokKilo), I(221, kTokMega), I(222, kTokGiga), I(223, kTokTera), I(224, kTokPeta), Next(O + 23),
    I(225, kTokExa), K(226, kKeyEngDown), K(227, kKeyEngUp), B, B, Next(O + 21),
    // 124 PICT
    I(699, kTokStoPict), I(700, kTokRclPict), B, B, B, B,
    // 125 FMEM
    K(69, kKeyFmemSto), K(70, kKeyFmemRcl), I(240, kTokFn), K(241, kKeyFmemSee), B, B,
    // 126 LOGIC
    I(254, kTokAnd), I(255, kTokOr), I(256, kTokNot), B, B, B,
};

// VARS (variants 1 and 2): ids 141-169. Each key types the variable its
// label names; where a label is short for a longer name, the page's own label
// holds the rest (V-Win, X: "min" types Xmin).
constexpr i32 V = kFkeyVarsFirst;
constexpr FkeyItem kVarsPages[29 * 6] = {
    // 141-142
    S(698, V + 2), S(565, V + 9), S(540, V + 10), S(541, V + 21), S(542, V + 22), Next(V + 1),
    S(545, V + 23), S(417, V + 24), S(575, V + 26), S(576, V + 27), B, Next(V),
    // 143 V-Window: the main window's X, Y and T,theta ranges, then the right one's
    S(580, V + 3), S(581, V + 4), S(582, V + 5), S(583, V + 6), S(584, V + 7), S(585, V + 8),
    // 144-149 min, max, scale (pitch for T,theta) and dot of each range
    I(577, kTokXmin), I(578, kTokXmax), I(579, kTokXscl), I(111, kTokXdot), B, B,
    I(577, kTokYmin), I(578, kTokYmax), I(579, kTokYscl), B, B, B,
    I(577, kTokTThetaMin), I(578, kTokTThetaMax), I(586, kTokTThetaPtch), B, B, B,
    I(577, kTokRightXmin), I(578, kTokRightXmax), I(579, kTokRightXscl), I(281, kTokRightXdot), B, B,
    I(577, kTokRightYmin), I(578, kTokRightYmax), I(579, kTokRightYscl), B, B, B,
    I(577, kTokRightTThetaMin), I(578, kTokRightTThetaMax), I(586, kTokRightTThetaPtch), B, B, B,
    // 150 Factor
    I(587, kTokXfct), I(588, kTokYfct), B, B, B, B,
    // 151 statistics results: single-variable (X), paired (Y), regression
    // (GRPH) and the summary points (PTS)
    S(580, V + 11), S(581, V + 14), S(1, V + 16), S(590, V + 19), B, B,
    // 152-154 X
    I(592, kTokStatN), I(593, kTokXBar), I(594, kTokSigmaX), I(595, kTokSigmaX2), I(596, kTokXSigmaN), Next(V + 12),
    I(597, kTokXSigmaN1), I(598, kTokMinX), I(599, kTokMaxX), I(32, kTokMed), I(613, kTokQ1), Next(V + 13),
    I(614, kTokQ3), I(615, kTokMod), B, B, B, Next(V + 11),
    // 155-156 Y
    I(600, kTokYBar), I(601, kTokSigmaY), I(602, kTokSigmaY2), I(603, kTokSigmaXy), I(604, kTokYSigmaN), Next(V + 15),
    I(605, kTokYSigmaN1), I(606, kTokMinY), I(607, kTokMaxY), B, B, Next(V + 14),
    // 157-158 GRPH: coefficients, correlation, error and the histogram (H Start, H pitch)
    I(608, kTokRegA), I(334, kTokRegB), I(609, kTokRegC), I(332, kTokRegD), I(611, kTokRegE), Next(V + 17),
    I(612, kTokRegR), I(875, kTokR2), I(863, kTokMSe), S(26, V + 18), B, Next(V + 16),
    // 159 Hist
    I(627, kTokHStart), I(629, kTokHPitch), B, B, B, B,
    // 160-161 PTS
    I(616, kTokX1), I(617, kTokY1), I(618, kTokX2), I(619, kTokY2), I(620, kTokX3), Next(V + 20),
    I(621, kTokY3), B, B, B, B, Next(V + 19),
    // 162 graph functions
    I(622, kTokGraphY), I(623, kTokGraphR), I(624, kTokGraphXt), I(625, kTokGraphYt), I(626, kTokGraphX), B,
    // 163 dynamic graph range
    I(627, kTokDStart), I(628, kTokDEnd), I(629, kTokDPitch), B, B, B,
    // 164 table range
    I(627, kTokFStart), I(628, kTokFEnd), I(629, kTokFPitch), B, B, B,
    // 165-166 recursion
    I(314, kTokAn), I(315, kTokAnPlus1), I(303, kTokAnPlus2), I(311, kTokA0), I(312, kTokA1), Next(V + 25),
    I(316, kTokBn), I(317, kTokBnPlus1), I(745, kTokAnStart), B, B, Next(V + 24),
    // 167 equations
    I(632, kTokSimCoef), I(634, kTokPlyCoef), I(631, kTokSimResult), I(633, kTokPlyResult), B, B,
    // 168 financial
    I(796, kTokFinN), I(797, kTokIPercent), I(798, kTokPV), I(799, kTokPMT), I(800, kTokFV), Next(V + 28),
    // 169
    I(916, kTokPY), I(917, kTokCY), B, B, B, Next(V + 27),
};

// SHIFT+VARS, the program commands (variants 1 and 3): ids 213-224.
constexpr i32 P = kFkeyShiftVarsFirst;
constexpr FkeyItem kPrgmPages[12 * 6] = {
    // 213-214
    S(506, P + 2), S(507, P + 4), S(508, P + 5), I(509, '?'), I(510, kTokDisplayStop), Next(P + 1),
    S(511, P + 6), S(512, P + 7), S(513, P + 9), S(514, P + 11), I(515, ':'), Next(P),
    // 215-216 COM
    I(516, kTokIf), I(517, kTokThen), I(518, kTokElse), I(519, kTokIfEnd), I(520, kTokFor), Next(P + 3),
    I(521, kTokTo), I(522, kTokStep), I(523, kTokNext), I(524, kTokWhile), I(525, kTokWhileEnd), Next(P + 8),
    // 217 CTL
    I(528, kTokProg), I(529, kTokReturn), I(530, kTokBreak), I(531, kTokStop), B, B,
    // 218 JUMP
    I(532, kTokLbl), I(533, kTokGoto), I(534, kTokJump), I(535, kTokIsz), I(536, kTokDsz), B,
    // 219 CLR
    I(537, kTokClrText), I(541, kTokClrGraph), I(162, kTokClrList), I(200, kTokClrMat), B, B,
    // 220 DISP
    I(540, kTokDrawStat), I(541, kTokDrawGraph), I(542, kTokDrawDyna), I(543, kTokDispFTbl), I(544, kTokDispRTbl), B,
    // 221 COM, page 3
    I(526, kTokDo), I(527, kTokLpWhile), B, B, B, Next(P + 2),
    // 222-223 REL
    I(548, '='), I(549, kTokNotEqual), I(550, '>'), I(551, '<'), I(552, kTokGreaterEqual), Next(P + 10),
    I(553, kTokLessEqual), B, B, B, B, Next(P + 9),
    // 224 I/O
    I(554, kTokLocate), I(555, kTokGetkey), B, B, B, B,
};

// SHIFT (variants 1 and 10): the sketch commands, ids 192-201.
constexpr i32 H = kFkeyShiftFirst;
constexpr FkeyItem kSketchPages[10 * 6] = {
    // 192
    S(561, H + 1), B, B, B, B, B,
    // 193-195 SKETCH
    I(635, kTokCls), I(636, kTokTangent), I(637, kTokInverse), S(1, H + 4), S(641, H + 6), Next(H + 2),
    S(642, H + 7), I(704, kTokText), I(643, kTokCircle), I(644, kTokVertical), I(645, kTokHorizontal), Next(H + 3),
    S(701, H + 8), I(702, kTokPxlTest), I(97, kTokNormal), B, B, Next(H + 1),
    // 196-197 GRPH
    I(61, kTokGraphYEqual), I(62, kTokGraphREqual), I(63, kTokGraphXYEqual), I(64, kTokGraphXEqual),
    I(652, kTokGraphIntegral), Next(H + 5),
    I(65, kTokGraphYGreater), I(66, kTokGraphYLess), I(67, kTokGraphYGreaterEqual), I(68, kTokGraphYLessEqual), B,
    Next(H + 4),
    // 198 PLOT
    I(653, kTokPlot), I(654, kTokPlotOn), I(655, kTokPlotOff), I(656, kTokPlotChg), B, B,
    // 199 LINE
    I(664, kTokLine), I(665, kTokFLine), B, B, B, B,
    // 200 PIXL
    I(661, kTokPxlOn), I(662, kTokPxlOff), I(660, kTokPxlChg), B, B, B,
    // 201 unused
    B, B, B, B, B, B,
};

// SHIFT (variants 3, 4, 8 and 17): the graph screen's tools, ids 192-200;
// variant 14 (nothing traceable drawn) without TRACE and G-SLV: their keys
// give the code 0, which the graph screen ignores.
constexpr FkeyItem kGraphScreenPages[9 * 6] = {
    // 192
    K(558, 30210), S(559, H + 1), K(560, kKeyVWindow), S(561, H + 3), S(562, H + 7), K(563, kKeyGraphTable),
    // 193-194 ZOOM
    K(98, 30200), K(565, 30201), K(566, 30202), K(567, 30203), K(99, 30204), Next(H + 2),
    K(568, 30205), K(569, 30206), K(570, 30207), K(571, 30208), K(572, 30209), Next(H + 1),
    // 195-197 SKETCH
    K(635, 30220), K(636, 30221), K(374, 30222), K(637, 30223), S(641, H + 6), Next(H + 4),
    K(642, 30234), K(643, 30226), K(644, 30227), K(645, 30228), K(703, 30229), Next(H + 5),
    K(704, 30230), B, B, B, B, Next(H + 3),
    // 198 PLOT
    K(653, 30224), K(655, 30232), K(656, 30233), B, B, B,
    // 199-200 G-SOLVE
    K(77, 30240), K(78, 30241), K(79, 30242), K(80, 30243), K(81, 30244), Next(H + 8),
    K(82, 30245), K(83, 30246), K(84, 30247), B, B, Next(H + 7),
};
constexpr FkeyItem kGraphPlainPages[9 * 6] = {
    K(0, 0), S(559, H + 1), K(560, kKeyVWindow), S(561, H + 3), K(0, 0), K(563, kKeyGraphTable),
    K(98, 30200), K(565, 30201), K(566, 30202), K(567, 30203), K(99, 30204), Next(H + 2),
    K(568, 30205), K(569, 30206), K(570, 30207), K(571, 30208), K(572, 30209), Next(H + 1),
    K(635, 30220), B, B, B, S(641, H + 6), Next(H + 4),
    K(642, 30234), K(643, 30226), K(644, 30227), K(645, 30228), K(703, 30229), Next(H + 5),
    K(704, 30230), B, B, B, B, Next(H + 3),
    K(653, 30224), K(655, 30232), K(656, 30233), B, B, B,
    B, B, B, B, B, B,
    B, B, B, B, B, B,
};

// SHIFT variant 5: a dynamic graph's frame that waits for a key, and the
// pause screen between runs; a capture a program recalls. Only G<->T acts
// there (frame to pause screen and back, away from the capture), on the
// graph screen's place for it; the keys before it show nothing and give the
// code 0, which those screens ignore.
constexpr FkeyItem kDynaFramePage[6] = {K(0, 0), K(0, 0), K(0, 0), K(0, 0), K(0, 0), K(563, kKeyGraphTable)};

// SHIFT variant 9: a financial graph, whose keys are TRACE and G<->T (back
// to the result); the keys between show nothing and give the code 0.
constexpr FkeyItem kFinGraphPage[6] = {K(558, 30210), K(0, 0), K(0, 0), K(0, 0), K(0, 0), K(563, kKeyGraphTable)};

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
  p[42] = K(82, 30245);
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
    K(558, 30210), K(0, 0), K(560, kKeyVWindow), K(0, 0), K(0, 0), K(563, kKeyGraphTable),
};
constexpr FkeyItem kDensityGraphPages[2 * 6] = {
    K(0, 0), K(0, 0), K(560, kKeyVWindow), K(0, 0), S(562, H + 1), K(563, kKeyGraphTable),
    // G-SOLVE
    K(82, 30245), B, B, B, B, B,
};

// SHIFT of the conic graphs (variants 11, 7, 12 and 13: parabolas, circles,
// the ellipse, hyperbolas): the graph screen's tools in their places, with
// G-SLV opening the analyses of the family (ids 199-200), a second page
// behind ">" where the family has more than five. The keys without an
// analysis show nothing and give the code 0, so that a page drawn over
// another leaves none of its icons behind.
enum ConicFamily { kParabolas, kCircles, kEllipse, kHyperbolas };
constexpr std::array<FkeyItem, 9 * 6> ConicGraphPages(ConicFamily family) {
  constexpr FkeyItem kFocus = K(85, 30248), kSymmetry = K(86, 30249), kDirectrix = K(87, 30250),
                     kVertex = K(88, 30251), kLength = K(89, 30252), kEccentricity = K(273, 30253),
                     kXIcpt = K(92, 30254), kYIcpt = K(93, 30255), kCenter = K(90, 30256), kRadius = K(91, 30257),
                     kAsymptotes = K(94, 30258);
  constexpr FkeyItem O = K(0, 0);
  constexpr FkeyItem kPages[4][12] = {
      {kFocus, kSymmetry, kDirectrix, kVertex, kLength, Next(H + 8), kXIcpt, kYIcpt, kEccentricity, O, O,
       Next(H + 7)},
      {kCenter, kRadius, kXIcpt, kYIcpt, O, O, B, B, B, B, B, B},
      {kFocus, kXIcpt, kYIcpt, kVertex, kCenter, Next(H + 8), kEccentricity, O, O, O, O, Next(H + 7)},
      {kFocus, kXIcpt, kYIcpt, kVertex, kAsymptotes, Next(H + 8), kCenter, kEccentricity, O, O, O, Next(H + 7)},
  };
  std::array<FkeyItem, 9 * 6> p = GraphToolsWithoutSolve();
  p[4] = S(562, H + 7);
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
    S(183, kFkeyOptFirst + 1), B, B, B, B, B,
    K(699, 30260), K(700, 30261), B, B, B, B,
};
constexpr FkeyItem kGraphDualOptPages[2 * 6] = {
    S(183, kFkeyOptFirst + 1), K(258, kKeyGraphSwap), K(909, kKeyGraphCopyRight), B, B, B,
    K(699, 30260), K(700, 30261), B, B, B, B,
};

// OPT of the tables (variants 8, 11 and 13: the function table and the
// recursion table, beside a graph or alone, and a program's table): a
// column into a list.
constexpr FkeyItem kTableOptPage[6] = {K(163, kKeyGraphStoreColumn), B, B, B, B, B};

// ALPHA (variant 1): symbols no key types, ids 237-238.
constexpr i32 A = kFkeyAlphaFirst;
constexpr FkeyItem kAlphaPages[2 * 6] = {
    I(398, '\''), I(399, '"'), I(400, '~'), I(401, '*'), I(403, '#'), Next(A + 1),
    I(402, '/'), I(952, '$'), B, B, B, Next(A),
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
