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
// screen the saved position stands.
QPoint ShellPlaceOnScreen(const std::vector<QRect> &screens, QPoint saved, QSize size);

// Where the display window of outer `size` opens on the screen area
// `avail`, given the main window's outer rectangle `main` and the
// rectangle that holds its keys `keys`:
//  - beside the main window: to its right, else to its left, else above
//    it, else below it;
//  - else over the part of the main window that holds no keys: over the
//    display above the keys, else beside the keys, else below them;
//  - else (the screen is too small for any place clear of the keys) where
//    it covers the least of the keys.
// The window is always wholly inside `avail` when it fits there.
QPoint ShellPlaceDisplayWindow(const QRect &avail, const QRect &main, const QRect &keys, QSize size);
