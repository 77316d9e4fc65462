// Checks of where a display window stands, worked out here from the
// calculator picture's key rectangles and plain geometry, apart from the
// placement code.
#pragma once
#include <QRect>
#include <gtest/gtest.h>

#include <vector>

// Every key of the calculator picture, for a view whose top-left pixel is
// at `view_origin` in screen coordinates.
std::vector<QRect> PlacementKeysAt(QPoint view_origin);

// The display window `shown` on the screen area `avail` beside the main
// window whose frame is `main` and whose calculator picture starts at
// `view_origin` (the frame above the picture is the title bar):
//  - wholly on the screen;
//  - where some place on the screen keeps the gap (8 pixels) from the main
//    window, it keeps the gap; else where some place is clear of it, clear;
//  - else, where some place is clear of the title bar, the function-key
//    labels and every key, clear of them; else of the title bar and every
//    key; else of every key;
//  - else covering no more of the keys' block than any other place would.
testing::AssertionResult PlacementIsGood(const QRect &avail, const QRect &main, QPoint view_origin,
                                         const QRect &shown);
