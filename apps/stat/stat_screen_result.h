// Results the statistics screens hand back to their callers: the StatGraph
// screen, its trace and value estimation, the calculation result screens,
// the GRPH and CALC commands of the list editor and the spreadsheet's
// statistics commands. The keys and sub-screens below them use their own
// codes (-1 SHIFT+EXIT, -2 EXIT, the graph engine's GraphExitCode).
#pragma once
#include "kernel/types.h"

// Leave normally: back to the list editor (or the sheet), which forgets
// that a graph is on screen.
inline constexpr i32 kStatResultStay = -21;
// SHIFT+EXIT: the caller resets its menus (the sheet its cursor).
inline constexpr i32 kStatResultQuit = -22;
// G<->T: a graph is on screen and G<->T goes back to it; inside the
// StatGraph screen, show the graph again.
inline constexpr i32 kStatResultGraph = -23;
// UP or DOWN in the value estimation: go to the previous or next graph.
inline constexpr i32 kStatResultPrevious = -24;
inline constexpr i32 kStatResultNext = -25;
// The View Window or SET UP changed what is drawn (or a redraw failed and
// was shown): the caller draws again.
inline constexpr i32 kStatResultChanged = -27;
// Draw on a calculation result screen: draw the regression over the graph.
inline constexpr i32 kStatResultDraw = -28;
// What StatMenuCommand gives when the calculation result screen returns -15.
// No result screen returns -15 and no caller treats -29 apart from any
// other result; the value is kept as the command passes it on.
inline constexpr i32 kStatResultCalcPassed = -29;
