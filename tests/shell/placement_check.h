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
// window `main` with the keys `keys`: wholly on the screen; clear of the
// main window when some place on the screen is; else clear of every key
// when some place is; else covering no more of the keys' block than any
// other place on the screen would.
testing::AssertionResult PlacementIsGood(const QRect &avail, const QRect &main, const std::vector<QRect> &keys,
                                         const QRect &shown);
