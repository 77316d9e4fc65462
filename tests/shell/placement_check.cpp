#include "placement_check.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>

#include "shell/keymap.h"

namespace {

std::string Describe(const QRect &r) {
  std::ostringstream s;
  s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  return s.str();
}

// Whether a window of `size` fits wholly in `avail` somewhere clear of `r`:
// wholly left, right, above or below it.
bool RoomClearOf(const QRect &avail, const QRect &r, QSize size) {
  if (size.width() > avail.width() || size.height() > avail.height()) return false;
  return r.left() - avail.left() >= size.width() || avail.right() - r.right() >= size.width() ||
         r.top() - avail.top() >= size.height() || avail.bottom() - r.bottom() >= size.height();
}

long long Area(const QRect &r) { return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height(); }

}  // namespace

std::vector<QRect> PlacementKeysAt(QPoint view_origin) {
  std::vector<QRect> keys;
  for (const ShellKeyRect &k : kShellSkinKeyRects) {
    keys.push_back(QRect(QPoint(k.left, k.top), QPoint(k.right, k.bottom)).translated(view_origin));
  }
  return keys;
}

testing::AssertionResult PlacementIsGood(const QRect &avail, const QRect &main, const std::vector<QRect> &keys,
                                         const QRect &shown) {
  if (!avail.contains(shown)) {
    return testing::AssertionFailure() << "display window " << Describe(shown) << " not wholly on the screen "
                                       << Describe(avail);
  }
  if (RoomClearOf(avail, main, shown.size())) {
    if (shown.intersects(main)) {
      return testing::AssertionFailure() << "display window " << Describe(shown) << " over the main window "
                                         << Describe(main) << " where the screen has room beside it";
    }
    return testing::AssertionSuccess();
  }
  QRect block;
  for (const QRect &k : keys) block |= k;
  if (RoomClearOf(avail, block, shown.size())) {
    for (const QRect &k : keys) {
      if (shown.intersects(k)) {
        return testing::AssertionFailure() << "display window " << Describe(shown) << " over the key at "
                                           << Describe(k) << " where the screen has room clear of the keys";
      }
    }
    return testing::AssertionSuccess();
  }
  // No place is clear of the keys: none on the screen covers less.
  long long least = std::numeric_limits<long long>::max();
  for (int y = avail.top(); y + shown.height() - 1 <= avail.bottom(); ++y) {
    for (int x = avail.left(); x + shown.width() - 1 <= avail.right(); ++x) {
      least = std::min(least, Area(QRect(QPoint(x, y), shown.size()) & block));
    }
  }
  const long long covered = Area(shown & block);
  if (covered > least) {
    return testing::AssertionFailure() << "display window " << Describe(shown) << " covers " << covered
                                       << " pixels of the keys where " << least << " is possible";
  }
  return testing::AssertionSuccess();
}
