// The screens the run-and-matrix application and its editors open over
// their own: SET UP, the View Window and the last drawn graph.
#pragma once
#include "kernel/types.h"

// The SET UP screen of "@RUNMAT"; *changed = 1 when a setting changed.
void RunMatSetupScreen(u32 *changed);
// The SET UP screen of the running application as the graphing and
// calculation applications open it (the e-activity's own lists, what a
// change leaves of the last graph); 1 when a setting changed.
u32 RunMatAppSetupScreen();
// The View Window screen (SHIFT F3) in a pop-up: the screen under it comes
// back afterwards.
void RunMatVwinScreen();
// The last drawn graph over the run screen (G<->T); its error in the error
// box. The run screen is put back afterwards.
void RunMatGraphScreen();
