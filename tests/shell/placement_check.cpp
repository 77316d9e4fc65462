#include "placement_check.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>

#include "shell/keymap.h"

namespace {

constexpr int kGap = 8;

std::string Describe(const QRect &r) {
  std::ostringstream s;
  s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  return s.str();
}

// Whether a window of `size` fits wholly in `avail` somewhere at least
// `gap` away from every rectangle of `parts`. The top-left corners each
// part rules out form a rectangle; where any corner is free, the one moved
// up and left until something stops it is free too, so only the corners
// at the area's start or just past a ruled-out rectangle need a look.
bool RoomClearOf(const QRect &avail, const std::vector<QRect> &parts, QSize size, int gap) {
  if (size.width() > avail.width() || size.height() > avail.height()) return false;
  const long long x_last = static_cast<long long>(avail.right()) + 1 - size.width();
  const long long y_last = static_cast<long long>(avail.bottom()) + 1 - size.height();
  struct Out {
    long long x0, x1, y0, y1;  // the ruled-out corners, inclusive
  };
  std::vector<Out> outs;
  std::vector<long long> xs{avail.left()}, ys{avail.top()};
  for (const QRect &p : parts) {
    if (p.isEmpty()) continue;
    const Out o{static_cast<long long>(p.left()) - gap - size.width() + 1, static_cast<long long>(p.right()) + gap,
                static_cast<long long>(p.top()) - gap - size.height() + 1, static_cast<long long>(p.bottom()) + gap};
    outs.push_back(o);
    xs.push_back(o.x1 + 1);
    ys.push_back(o.y1 + 1);
  }
  for (long long x : xs) {
    for (long long y : ys) {
      if (x < avail.left() || x > x_last || y < avail.top() || y > y_last) continue;
      bool free = true;
      for (const Out &o : outs) free = free && !(x >= o.x0 && x <= o.x1 && y >= o.y0 && y <= o.y1);
      if (free) return true;
    }
  }
  return false;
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

testing::AssertionResult PlacementIsGood(const QRect &avail, const QRect &main, QPoint view_origin,
                                         const QRect &shown) {
  if (!avail.contains(shown)) {
    return testing::AssertionFailure() << "display window " << Describe(shown) << " not wholly on the screen "
                                       << Describe(avail);
  }
  const QSize size = shown.size();
  if (RoomClearOf(avail, {main}, size, kGap)) {
    if (shown.adjusted(-kGap, -kGap, kGap, kGap).intersects(main)) {
      return testing::AssertionFailure() << "display window " << Describe(shown) << " within " << kGap
                                         << " pixels of the main window " << Describe(main)
                                         << " where the screen has room beside it";
    }
    return testing::AssertionSuccess();
  }
  if (RoomClearOf(avail, {main}, size, 0)) {
    if (shown.intersects(main)) {
      return testing::AssertionFailure() << "display window " << Describe(shown) << " over the main window "
                                         << Describe(main) << " where the screen has room beside it";
    }
    return testing::AssertionSuccess();
  }
  // The title bar: the frame above the picture. The labels: the bottom
  // eight dot rows of the display, less its first and last columns.
  const QRect title = view_origin.y() > main.top()
                          ? QRect(main.topLeft(), QPoint(main.right(), view_origin.y() - 1))
                          : QRect();
  const QRect band = QRect(QPoint(45, 194), QPoint(297, 210)).translated(view_origin);
  const std::vector<QRect> keys = PlacementKeysAt(view_origin);
  QRect block;
  for (const QRect &k : keys) block |= k;
  struct Kept {
    const char *what;
    std::vector<QRect> parts;
  } kept[] = {
      {"the title bar, the labels and the keys", {title, band, block}},
      {"the title bar and the keys", {title, block}},
      {"the keys", {block}},
  };
  for (const Kept &k : kept) {
    if (!RoomClearOf(avail, k.parts, size, 0)) continue;
    std::vector<QRect> parts = k.parts;
    parts.pop_back();
    parts.insert(parts.end(), keys.begin(), keys.end());
    for (const QRect &p : parts) {
      if (shown.intersects(p)) {
        return testing::AssertionFailure() << "display window " << Describe(shown) << " over " << Describe(p)
                                           << " where the screen has room clear of " << k.what;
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
