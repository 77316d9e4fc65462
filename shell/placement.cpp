// Where the main window and the display window open.
#include "shell/placement.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "kernel/types.h"
#include "shell/keymap.h"

namespace {

// The room the display window leaves between itself and what it keeps
// clear of.
constexpr i64 kGap = 8;

// Coordinates are worked in 64 bits: a saved position may be anything an
// edited or damaged profile holds, up to the integer limits, and half a
// window added to it must not wrap round to another screen.

// The start nearest `at` of a span of `len` lying wholly on [lo, hi]; lo
// when the span is longer than the room.
i64 ClampSpan(i64 at, i64 lo, i64 hi, i64 len) { return std::max(lo, std::min(at, hi + 1 - len)); }

// The top-left of a window of `size` moved the least that puts it wholly
// inside `area`; a window larger than the area keeps its top-left (and so
// its title bar) inside it. The result lies on the area, so it fits an int.
QPoint ClampInto(const QRect &area, i64 left, i64 top, QSize size) {
  return QPoint(static_cast<int>(ClampSpan(left, area.left(), area.right(), size.width())),
                static_cast<int>(ClampSpan(top, area.top(), area.bottom(), size.height())));
}

// How many pixels of [start, start + len) fall on [lo, hi].
i64 Overlap(i64 start, i64 len, i64 lo, i64 hi) {
  return std::max<i64>(0, std::min(start + len - 1, hi) - std::max(start, lo) + 1);
}

// The distance from a point to a rectangle, 0 inside it (squared). Each
// axis's distance stays below 2^34, so the sum of the squares fits 128 bits.
unsigned __int128 DistanceSquared(const QRect &r, i64 x, i64 y) {
  const i64 dx = x < r.left() ? r.left() - x : (x > r.right() ? x - r.right() : 0);
  const i64 dy = y < r.top() ? r.top() - y : (y > r.bottom() ? y - r.bottom() : 0);
  const auto ux = static_cast<unsigned __int128>(dx), uy = static_cast<unsigned __int128>(dy);
  return ux * ux + uy * uy;
}

// Of the two ends of the room along one axis, the start that covers the
// least of [key_lo, key_hi]; the nearer to `prefer` on a tie.
i64 LeastCoveringStart(i64 lo, i64 hi, i64 len, i64 key_lo, i64 key_hi, i64 prefer) {
  const i64 first = lo;
  const i64 last = std::max(lo, hi + 1 - len);
  const i64 a = Overlap(first, len, key_lo, key_hi);
  const i64 b = Overlap(last, len, key_lo, key_hi);
  if (a != b) return a < b ? first : last;
  const i64 to_first = prefer > first ? prefer - first : first - prefer;
  const i64 to_last = prefer > last ? prefer - last : last - prefer;
  return to_first <= to_last ? first : last;
}

// The room a place keeps from the title bar and from the rest of what it
// keeps clear of.
struct Gaps {
  i64 title, other;
};

// A part of the main window a place keeps clear of.
struct Keep {
  QRect part;
  bool title;
};

// Whether the window at `at` of `size` stays the gaps away from every part
// (an empty part is nowhere).
bool ClearOf(QPoint at, QSize size, const std::vector<Keep> &keep, Gaps gaps) {
  const i64 left = at.x(), top = at.y();
  const i64 right = left + size.width() - 1, bottom = top + size.height() - 1;
  for (const Keep &k : keep) {
    if (k.part.isEmpty()) continue;
    const i64 g = k.title ? gaps.title : gaps.other;
    if (right + g >= k.part.left() && left - g <= k.part.right() && bottom + g >= k.part.top() &&
        top - g <= k.part.bottom()) {
      return false;
    }
  }
  return true;
}

}  // namespace

QPoint ShellPlaceOnScreen(const std::vector<QRect> &screens, QPoint saved, QSize size) {
  if (screens.empty()) return saved;
  // Nearest to the window's centre, so a window across two screens goes to
  // the one that holds most of it.
  const i64 cx = i64{saved.x()} + size.width() / 2;
  const i64 cy = i64{saved.y()} + size.height() / 2;
  const QRect *nearest = &screens.front();
  unsigned __int128 best = std::numeric_limits<unsigned __int128>::max();
  for (const QRect &s : screens) {
    const unsigned __int128 d = DistanceSquared(s, cx, cy);
    if (d < best) {
      best = d;
      nearest = &s;
    }
  }
  return ClampInto(*nearest, saved.x(), saved.y(), size);
}

ShellMainWindowParts ShellMainWindowPartsAt(const QRect &outer, QPoint view_origin) {
  auto skin_rect = [&](const ShellKeyRect &r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).translated(view_origin);
  };
  ShellMainWindowParts parts;
  parts.outer = outer;
  if (view_origin.y() > outer.top()) {
    parts.title = QRect(QPoint(outer.left(), outer.top()), QPoint(outer.right(), view_origin.y() - 1));
  }
  parts.band = skin_rect(kShellLabelBand);
  parts.keys = skin_rect(ShellSkinKeysBounds());
  return parts;
}

QPoint ShellPlaceDisplayWindow(const QRect &avail, const ShellMainWindowParts &main, QSize size) {
  const i64 w = size.width();
  const i64 h = size.height();
  const QRect &outer = main.outer;
  const QRect &keys = main.keys;
  const QRect &band = main.band;
  struct At {
    i64 x, y;
  };
  // Beside the main window, the gap away.
  auto beside = [&](Gaps g) {
    return std::vector<At>{
        {i64{outer.right()} + 1 + g.other, outer.top()},
        {i64{outer.left()} - g.other - w, outer.top()},
        {outer.left(), i64{outer.top()} - g.other - h},
        {outer.left(), i64{outer.bottom()} + 1 + g.other},
    };
  };
  // Over the main window, the gaps away from what it keeps clear of: below
  // the title bar over the display, as high as needed to clear `lowest`
  // (the labels, or the keys); beside the labels; beside the keys; below
  // the keys. (The gap below the title bar also clears a window manager's
  // border, which some draw round the frame the window system reports.)
  auto over = [&](const QRect &lowest) {
    return [&outer, &main, &band, &keys, &lowest, w, h](Gaps g) {
      const i64 top = main.title.isEmpty() ? i64{outer.top()} : i64{main.title.bottom()} + 1 + g.title;
      return std::vector<At>{
          {outer.left(), std::min(top, i64{lowest.top()} - g.other - h)},
          {i64{band.right()} + 1 + g.other, top},
          {i64{keys.right()} + 1 + g.other, top},
          {i64{band.left()} - g.other - w, top},
          {i64{keys.left()} - g.other - w, top},
          {outer.left(), i64{keys.bottom()} + 1 + g.other},
      };
    };
  };
  struct Stage {
    std::function<std::vector<At>(Gaps)> places;
    std::vector<Keep> keep;
  };
  const Stage stages[] = {
      {beside, {{outer, false}}},
      {over(band), {{main.title, true}, {band, false}, {keys, false}}},
      {over(keys), {{main.title, true}, {keys, false}}},
      {over(keys), {{keys, false}}},
  };
  // Each stage's places are tried first the gap away from everything it
  // keeps clear of, then the gap below the title bar only, then merely
  // clear: where the room is short of a gap, touching beats covering.
  const Gaps passes[] = {{kGap, kGap}, {kGap, 0}, {0, 0}};
  for (const Stage &stage : stages) {
    for (const Gaps &gaps : passes) {
      for (const At &p : stage.places(gaps)) {
        const QPoint at = ClampInto(avail, p.x, p.y, size);
        if (ClearOf(at, size, stage.keep, gaps)) return at;
      }
    }
  }
  // No place is clear of the keys: the covered part is the product of the
  // overlaps along each axis, each least at one end of the screen.
  return QPoint(static_cast<int>(LeastCoveringStart(avail.left(), avail.right(), w, keys.left(), keys.right(),
                                                    outer.left())),
                static_cast<int>(LeastCoveringStart(avail.top(), avail.bottom(), h, keys.top(), keys.bottom(),
                                                    outer.top())));
}
