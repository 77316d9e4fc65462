// The function-key row as a user sees it: the dots of text rows 8 (dot rows
// 56-63) read against the icons a screen's page puts there.
#pragma once
#include <gtest/gtest.h>

#include <array>

#include "kernel/types.h"

// Success when key n (F1 = 0) shows icons[n], dot for dot: -1 leaves a key
// out, 0 is a key that shows nothing. A failure names, for every key, the
// first icon whose dots it shows (or "?"), and gives the screen.
testing::AssertionResult CalcKeyRowShows(const std::array<int, 6> &icons);
// The same test on a copy of display memory (1024 bytes, 16 a dot row).
bool KeyRowShows(const u8 *vram, const std::array<int, 6> &icons);
