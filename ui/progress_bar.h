// The progress bar that long operations (the storage format) show on the screen.
#pragma once
#include "kernel/types.h"

// done = 0 clears display memory and draws the notice "One Moment Please"
// with the bar's frame; done > 0 fills the bar to done / total of its width.
void GraphProgressBar(int done, int total);

// The bar's parts, drawn over what display memory holds (a pop-up's window,
// say). The bar grows over kProgressBarWidth dots from kProgressBarLeft.
inline constexpr i32 kProgressBarLeft = 18;
inline constexpr i32 kProgressBarWidth = 88;
// The empty frame; the notice "One Moment Please" (rows 2-4) above it.
void ProgressBarDrawFrame();
void ProgressBarDrawNotice();
// The right edge of a bar filled to done / total (done no more than total);
// kProgressBarLeft for a total of 0 or less or a done below 0.
i32 ProgressBarEdge(int done, int total);
// Fills the bar's columns from..to; the bar filled to done / total (nothing
// for a total of 0 or less or a done below 0).
void ProgressBarFillSpan(i32 from, i32 to);
void ProgressBarFill(int done, int total);

// What the bar was last asked to show, and how often it was called.
struct GraphProgressState {
  u32 calls;
  int done;
  int total;
};
const GraphProgressState *GraphProgressBarState();
void GraphProgressBarResetState();
