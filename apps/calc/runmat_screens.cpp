// The SET UP, View Window and graph screens opened over the run screen and
// the editors, each in a pop-up so that the screen under it comes back.
#include "apps/calc/runmat_screens.h"

#include "graph/screen/graph_screen.h"
#include "graph/screen/vwin_screen.h"
#include "ui/errbox.h"
#include "ui/setup_screen.h"
#include "ui/text.h"

void RunMatSetupScreen(u32 *changed) {
  *changed = 0;
  SetupScreen("@RUNMAT", changed);
}

u32 RunMatAppSetupScreen() { return GraphRunSetup() != 0 ? 1u : 0u; }

void RunMatVwinScreen() {
  PopupOpen(1);
  GraphOpenVwinScreen();
  PopupClose(1);
}

void RunMatGraphScreen() {
  PopupOpen(1);
  u32 key = 0;
  if (const u32 e = GraphRedisplay(&key)) ErrBox(ErrCodeOf(e));
  PopupClose(1);
}
