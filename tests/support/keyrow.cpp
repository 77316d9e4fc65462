#include "tests/support/keyrow.h"

#include <string>

#include "tests/support/harness.h"
#include "ui/fkey.h"

namespace {

constexpr int kRowTop = 56;
constexpr int kIconWidth = 21;

// Whether key `key`'s place shows the dots of icon.
bool KeyShows(int key, int icon) {
  const u8 *bitmap = nullptr;
  if (FkeyIconBitmap(icon, &bitmap) != 1) return false;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < kIconWidth; ++c)
      if (CalcDot(key * kIconWidth + 2 + c, kRowTop + r) != (((bitmap[3 * r + c / 8] >> (7 - c % 8)) & 1) != 0))
        return false;
  return true;
}

// The first icon whose dots key `key` shows, -1 for none.
int IconShown(int key) {
  for (int icon = 0; icon < 1014; ++icon)
    if (KeyShows(key, icon)) return icon;
  return -1;
}

}  // namespace

testing::AssertionResult CalcKeyRowShows(const std::array<int, 6> &icons) {
  bool same = true;
  for (int key = 0; key < 6; ++key)
    if (icons[key] >= 0 && !KeyShows(key, icons[key])) same = false;
  if (same) return testing::AssertionSuccess();
  std::string shown;
  for (int key = 0; key < 6; ++key) {
    const int icon = IconShown(key);
    shown += " F" + std::to_string(key + 1) + ":" + (icon < 0 ? std::string("?") : std::to_string(icon));
  }
  return testing::AssertionFailure() << "the key row shows" << shown << "\n" << CalcScreenPicture();
}
