/*
 * Reads the function-key row of display memory against the icon bitmaps FkeyIconBitmap gives.
 * KeyShows compares an icon's 21 by 8 dots with key n's place, which starts at x = n*21+2 on dot
 * row 56. KeyRowShows applies it to each key asked for, and CalcKeyRowShows does so on live
 * display memory, naming on failure the first icon each key matches.
 */
#include "tests/support/keyrow.h"

#include <string>

#include "tests/support/harness.h"
#include "ui/fkey.h"

namespace {

constexpr int kRowTop = 56;
constexpr int kIconWidth = 21;

// Sixteen bytes per dot row, leftmost dot in the high bit: x = 10, y = 56 reads byte 16*56+1 =
// 897, bit 5.
bool Dot(const u8 *vram, int x, int y) { return ((vram[16 * y + x / 8] >> (7 - x % 8)) & 1) != 0; }

// Whether key `key`'s place shows the dots of icon.
bool KeyShows(const u8 *vram, int key, int icon) {
  const u8 *bitmap = nullptr;
  if (FkeyIconBitmap(icon, &bitmap) != 1) return false;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < kIconWidth; ++c)
      if (Dot(vram, key * kIconWidth + 2 + c, kRowTop + r) != (((bitmap[3 * r + c / 8] >> (7 - c % 8)) & 1) != 0))
        return false;
  return true;
}

// The first icon whose dots key `key` shows, -1 for none.
int IconShown(const u8 *vram, int key) {
  // Icons are tried from 0 upward and the first match wins.
  for (int icon = 0; icon < 1014; ++icon)
    if (KeyShows(vram, key, icon)) return icon;
  return -1;
}

}  // namespace

bool KeyRowShows(const u8 *vram, const std::array<int, 6> &icons) {
  for (int key = 0; key < 6; ++key)
    if (icons[key] >= 0 && !KeyShows(vram, key, icons[key])) return false;
  return true;
}

testing::AssertionResult CalcKeyRowShows(const std::array<int, 6> &icons) {
  u8 vram[1024];
  CalcReadVram(vram);
  if (KeyRowShows(vram, icons)) return testing::AssertionSuccess();
  std::string shown;
  for (int key = 0; key < 6; ++key) {
    const int icon = IconShown(vram, key);
    shown += " F" + std::to_string(key + 1) + ":" + (icon < 0 ? std::string("?") : std::to_string(icon));
  }
  return testing::AssertionFailure() << "the key row shows" << shown << "\n" << CalcScreenPicture();
}
