// Where the main window and the display window open.
#include "shell/placement.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The room the display window leaves between itself and what it keeps
// clear of.
constexpr int kGap = 8;

// The start nearest `at` of a span of `len` lying wholly on [lo, hi]; lo
// when the span is longer than the room.
int ClampSpan(int at, int lo, int hi, int len) { return std::max(lo, std::min(at, hi + 1 - len)); }

// The top-left of a window of `size` moved the least that puts it wholly
// inside `area`; a window larger than the area keeps its top-left (and so
// its title bar) inside it.
QPoint ClampInto(const QRect &area, QPoint top_left, QSize size) {
  return QPoint(ClampSpan(top_left.x(), area.left(), area.right(), size.width()),
                ClampSpan(top_left.y(), area.top(), area.bottom(), size.height()));
}

// How many pixels of [start, start + len) fall on [lo, hi].
long long Overlap(int start, int len, int lo, int hi) {
  return std::max(0, std::min(start + len - 1, hi) - std::max(start, lo) + 1);
}

// The distance from a point to a rectangle, 0 inside it (squared).
long long DistanceSquared(const QRect &r, QPoint p) {
  const long long dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
  const long long dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
  return dx * dx + dy * dy;
}

// Of the two ends of the room along one axis, the start that covers the
// least of [key_lo, key_hi]; the nearer to `prefer` on a tie.
int LeastCoveringStart(int lo, int hi, int len, int key_lo, int key_hi, int prefer) {
  const int first = lo;
  const int last = std::max(lo, hi + 1 - len);
  const long long a = Overlap(first, len, key_lo, key_hi);
  const long long b = Overlap(last, len, key_lo, key_hi);
  if (a != b) return a < b ? first : last;
  return std::abs(prefer - first) <= std::abs(prefer - last) ? first : last;
}

}  // namespace

QPoint ShellPlaceOnScreen(const std::vector<QRect> &screens, QPoint saved, QSize size) {
  if (screens.empty()) return saved;
  // Nearest to the window's centre, so a window across two screens goes to
  // the one that holds most of it.
  const QPoint centre(saved.x() + size.width() / 2, saved.y() + size.height() / 2);
  const QRect *nearest = &screens.front();
  long long best = std::numeric_limits<long long>::max();
  for (const QRect &s : screens) {
    const long long d = DistanceSquared(s, centre);
    if (d < best) {
      best = d;
      nearest = &s;
    }
  }
  return ClampInto(*nearest, saved, size);
}

QPoint ShellPlaceDisplayWindow(const QRect &avail, const QRect &main, const QRect &keys, QSize size) {
  const int gap = kGap;
  const int w = size.width();
  const int h = size.height();
  struct Place {
    QPoint at;              // before it is moved onto the screen
    const QRect *clear_of;  // what it may not overlap
  };
  const Place places[] = {
      {{main.right() + 1 + gap, main.top()}, &main},
      {{main.left() - gap - w, main.top()}, &main},
      {{main.left(), main.top() - gap - h}, &main},
      {{main.left(), main.bottom() + 1 + gap}, &main},
      // Over the main window's display, as high as needed to clear the keys.
      {{main.left(), std::min(main.top(), keys.top() - gap - h)}, &keys},
      {{keys.right() + 1 + gap, main.top()}, &keys},
      {{keys.left() - gap - w, main.top()}, &keys},
      {{main.left(), keys.bottom() + 1 + gap}, &keys},
  };
  for (const Place &p : places) {
    const QPoint at = ClampInto(avail, p.at, size);
    if (!QRect(at, size).intersects(*p.clear_of)) return at;
  }
  // No place is clear of the keys: the covered part is the product of the
  // overlaps along each axis, each least at one end of the screen.
  return QPoint(LeastCoveringStart(avail.left(), avail.right(), w, keys.left(), keys.right(), main.left()),
                LeastCoveringStart(avail.top(), avail.bottom(), h, keys.top(), keys.bottom(), main.top()));
}
