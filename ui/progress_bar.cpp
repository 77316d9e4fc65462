// The progress bar of long operations (the storage format): a notice and a
// frame on a cleared screen, then a bar that grows to done / total of it.
// The bar's frame and filling serve the file list's and the copies' boxes
// too.
#include "ui/progress_bar.h"

#include "data/msg_ids.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/text.h"

namespace {

GraphProgressState g_state = {0, 0, 0};

constexpr i32 kBarTop = 31;
constexpr i32 kBarRight = 107;
constexpr i32 kBarBottom = 41;

}  // namespace

void ProgressBarDrawFrame() {
  LcdShape frame = {kProgressBarLeft, kBarTop, kBarRight, kBarBottom, 0, kLcdShapeFrame, 1, kLcdWriteSet, 0, 0};
  LcdDrawShapeVram(frame);
}

void ProgressBarDrawNotice() {
  const i32 ids[3] = {kMsgOneMomentAbove, kMsgOneMomentPlease, kMsgOneMomentBelow};
  for (i32 i = 0; i < 3; ++i) TextPrintMessage(ids[i], 1, 2 + i);
  ProgressBarDrawFrame();
}

i32 ProgressBarEdge(int done, int total) {
  if (total <= 0 || done < 0) return kProgressBarLeft;
  if (done > total) done = total;
  return kProgressBarLeft + static_cast<i32>(static_cast<i64>(done) * kProgressBarWidth / total);
}

void ProgressBarFillSpan(i32 from, i32 to) {
  for (i32 y = kBarTop + 1; y < kBarBottom; ++y) LcdDrawLine(from, y, to, y);
}

void ProgressBarFill(int done, int total) {
  // A total of 0 or less has no bar, and the bar never grows past its frame.
  if (total <= 0 || done < 0) return;
  ProgressBarFillSpan(kProgressBarLeft, ProgressBarEdge(done, total));
}

void GraphProgressBar(int done, int total) {
  ++g_state.calls;
  g_state.done = done;
  g_state.total = total;
  if (done == 0) {
    LcdClearVram();
    ProgressBarDrawNotice();
    return;
  }
  ProgressBarFill(done, total);
}

const GraphProgressState *GraphProgressBarState() { return &g_state; }

void GraphProgressBarResetState() { g_state = {0, 0, 0}; }
