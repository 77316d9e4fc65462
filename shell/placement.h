// Where the windows open: the main window wholly on a screen the system
// has, the display window beside it and never over its keys where the
// screen leaves room. Plain functions of rectangles in screen coordinates,
// so every case can be worked out without a window.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Where a window of outer `size` saved at `saved` opens: on the screen
// nearest to it among the screens' available areas `screens` (the first
// one wins a tie), moved the least that puts it wholly there. With no
// screen the saved position stands. Any saved position works, up to the
// integer limits.
QPoint ShellPlaceOnScreen(const std::vector<QRect> &screens, QPoint saved, QSize size);

// The parts of the main window the display window keeps clear of, in
// screen coordinates.
struct ShellMainWindowParts {
  QRect outer;  // the whole window with its frame
  QRect title;  // its title bar (empty where no window manager draws one)
  QRect band;   // the function-key labels under the display
  QRect keys;   // the block that holds the keys
};

// The parts of a main window whose frame is `outer` and whose calculator
// picture starts at `view_origin`: the title bar is the frame above the
// picture.
ShellMainWindowParts ShellMainWindowPartsAt(const QRect &outer, QPoint view_origin);

// Where the display window of outer `size` opens on the screen area
// `avail` beside the main window `main`:
//  - beside the main window, a small gap away: to its right, else to its
//    left, else above it, else below it; else touching it;
//  - else over the main window, keeping clear of its title bar, its
//    function-key labels and its keys (the gap away where the screen has
//    room); else of its title bar and keys; else of its keys: over the
//    display above the keys, beside the labels or the keys, below the keys;
//  - else (the screen is too small for any place clear of the keys) where
//    it covers the least of the keys.
// The window is always wholly inside `avail` when it fits there.
QPoint ShellPlaceDisplayWindow(const QRect &avail, const ShellMainWindowParts &main, QSize size);
