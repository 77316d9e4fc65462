// The windows and densities of the distribution and test graphs, and the
// ANOVA means graph's checks of its data.
#include <gtest/gtest.h>

#include <string>

#include "apps/stat/dist_graph.h"
#include "apps/stat/stat_data.h"
#include "graph/memory/gmem_vwin.h"
#include "tests/apps/stat/stat_test_util.h"
#include "ui/setup.h"

namespace {

using stattest::D;
using stattest::Near;
using stattest::R;

class DistGraphTest : public stattest::Memory {
 protected:
  // The window of a graph set up from three argument texts.
  u32 Window(u32 id, const char *a0, const char *a1 = "0", VwinRecord *out = nullptr) {
    // The third argument is always "0"; a0 and a1 fill the first two, so a Normal P.D case reads
    // a0 as sigma and a1 as mu.
    const BcdReal args[3] = {R(a0), R(a1), R("0")};
    EXPECT_EQ(StatGraphSetEntry(DistGraphCurrent(), id, kDistShadeNone, nullptr, args, nullptr), 0u);
    // The member window is reset to the initial one before each call, so a call that fails leaves
    // w equal to Initial(), which the range-error test compares byte for byte.
    w = Initial();
    const u32 e = DistGraphVwin(&DistGraphCurrent()->ctx, &w);
    // The window is copied out even when an error code is returned.
    if (out) *out = w;
    return e;
  }
  // The initial window with its T range, as "VWIN" holds it.
  static VwinRecord Initial() {
    VwinRecord r{};
    // The preset comes first; the T range is then set on top of the preset values.
    VwinPreset(&r, kVwinPresetInitial);
    VwinSetTRange(&r);
    return r;
  }
  VwinRecord w{};
};

// One expected automatic window for a graph id and its two argument texts.
struct WindowCase {
  u32 id;
  const char *a0, *a1;
  double xmin, xmax, ymin, ymax;
};

TEST_F(DistGraphTest, AutomaticWindowsFollowTheDensity) {
  // Worked case: sigma 2, mu 10 gives 10 ± 4.4·2 = 1.2 to 18.8, and the peak 1/(2√(2π)) ≈ 0.19947
  // gives Ymax 1.1·0.19947 ≈ 0.21942 and Ymin −0.25·0.19947 ≈ −0.04987.
  const WindowCase cases[] = {
      // Normal P.D: mu +- 4.4 sigma, from -1/4 to 1.1 of the peak.
      {kDistGraphNormPd, "1", "0", -4.4, 4.4, -0.0997355701003582, 0.438836508441576},
      {kDistGraphNormPd, "2", "10", 1.2, 18.8, -0.0498677850501791, 0.219418254220788},
      // F with d1 > 2 follows its peak at the mode; d1 <= 2 keeps the preset.
      {kDistGraphFPd, "5", "10", -0.3, 6, -0.171901750692656, 0.756367703047686},
      {kDistGraphFPd, "2", "10", -0.3, 6, -0.25, 1.1},
      {kDistGraphTwoF, "5", "10", -0.3, 6, -0.171901750692656, 0.756367703047686},
      // Presets of the tests.
      {kDistGraphOneZ, "0", "0", -3.2, 3.2, -0.1, 0.45},
      {kDistGraphTPd, "5", "0", -3.2, 3.2, -0.1, 0.45},
      {kDistGraphChi, "4", "0", 0, 11.5, -0.1, 0.5},
  };
  for (const WindowCase &c : cases) {
    VwinRecord r;
    ASSERT_EQ(Window(c.id, c.a0, c.a1, &r), 0u) << c.id;
    EXPECT_TRUE(Near(r.f[kVwinXmin], c.xmin, 1e-12)) << c.id << " " << c.a0;
    EXPECT_TRUE(Near(r.f[kVwinXmax], c.xmax, 1e-12)) << c.id << " " << c.a0;
    EXPECT_TRUE(Near(r.f[kVwinYmin], c.ymin, 1e-12)) << c.id << " " << c.a0;
    EXPECT_TRUE(Near(r.f[kVwinYmax], c.ymax, 1e-12)) << c.id << " " << c.a0;
    // The dot width is the X span over 126, e.g. 8.8/126 for the standard normal.
    EXPECT_TRUE(Near(r.f[kVwinXdot], (c.xmax - c.xmin) / 126, 1e-12)) << c.id;
  }
}

TEST_F(DistGraphTest, WindowWithoutWidthIsARangeError) {
  // mu 1E13 with sigma 1: 4 sigma vanishes against mu.
  const VwinRecord before = Initial();
  VwinRecord r;
  // Code 28 is returned, and w must still equal the initial window.
  EXPECT_EQ(Window(kDistGraphNormPd, "1", "1E13", &r), 28u);
  EXPECT_EQ(std::memcmp(&w, &before, sizeof w), 0);
}

TEST_F(DistGraphTest, ManualStatWindKeepsTheWindowOfPdGraphsOnly) {
  // With the statistics window setting at 1, the P.D graph's window stays initial, while a test
  // graph such as one-sample t still gets its preset.
  SetupSetItem(kSetupStatWind, 1);
  const VwinRecord initial = Initial();
  VwinRecord r;
  ASSERT_EQ(Window(kDistGraphNormPd, "1", "0", &r), 0u);
  EXPECT_EQ(std::memcmp(&r, &initial, sizeof r), 0);
  ASSERT_EQ(Window(kDistGraphOneT, "5", "0", &r), 0u);
  EXPECT_TRUE(Near(r.f[kVwinXmin], -3.2, 1e-15));
}

TEST_F(DistGraphTest, DensitiesAtTheirReferencePoints) {
  struct Case {
    u32 id;
    const char *a0, *a1, *x;
    double want;
  };
  // Worked case: chi-square with 4 degrees of freedom at x = 2 is (x/4)·e^(−x/2) = 0.5·e^(−1) ≈
  // 0.18394; at or below 0 it is 0.
  const Case cases[] = {
      {kDistGraphTPd, "5", "0", "1", 0.219679797350981},
      {kDistGraphChiPd, "4", "0", "2", 0.183939720585721},
      {kDistGraphChiPd, "4", "0", "0", 0},
      {kDistGraphChiPd, "4", "0", "-1", 0},
      {kDistGraphFPd, "5", "10", "0.5", 0.687607002770624},
      {kDistGraphFPd, "5", "10", "-2", 0},
      {kDistGraphNormPd, "2", "1", "3", 0.120985362259572},
      {kDistGraphOneZ, "0", "0", "0", 0.398942280401432},
      {kDistGraphOneZ, "0", "0", "1.5", 0.129517595665892},
  };
  for (const Case &c : cases) {
    const BcdReal args[3] = {R(c.a0), R(c.a1), R("0")};
    DistGraph *g = DistGraphCurrent();
    ASSERT_EQ(StatGraphSetEntry(g, c.id, kDistShadeNone, nullptr, args, nullptr), 0u);
    // The density is taken from the graph's first entry, filled in by StatGraphSetEntry.
    const GraphBuiltinFunc f = g->entries[0].builtin;
    ASSERT_NE(f, nullptr);
    const BcdReal x = R(c.x);
    BcdReal y;
    ASSERT_EQ(f(&x, &y, &g->ctx, 0), 0u) << c.id << " " << c.x;
    EXPECT_TRUE(Near(y, c.want, 1e-12)) << c.id << " " << c.x;
  }
}

TEST_F(DistGraphTest, TestGraphsShadeTheirBounds) {
  const BcdReal bounds[2] = {R("-1.5"), R("1.5")};
  const BcdReal args[3] = {R("0"), R("0"), R("0")};
  DistGraph *g = DistGraphCurrent();
  ASSERT_EQ(StatGraphSetEntry(g, kDistGraphOneZ, kDistShadeTails, bounds, args, nullptr), 0u);
  // With tail shading, the entry is an area graph whose relation bits hold the shade kind and
  // whose bounds point at the graph's own bounds array.
  EXPECT_TRUE(g->entries[0].type & kGraphTypeArea);
  EXPECT_EQ(g->entries[0].type & kGraphTypeRelMask, u32{kDistShadeTails});
  EXPECT_EQ(g->entries[0].areaBounds, g->bounds);
  // A zero style marks the end of the entry table.
  EXPECT_EQ(g->entries[1].style, 0);  // the table ends
  const BcdReal nu[3] = {R("5"), R("0"), R("0")};
  ASSERT_EQ(StatGraphSetEntry(g, kDistGraphTPd, kDistShadeNone, nullptr, nu, nullptr), 0u);
  // Setting an entry again without shading clears the area flag.
  EXPECT_FALSE(g->entries[0].type & kGraphTypeArea);
}

class AnovaMeans : public DistGraphTest {
 protected:
  void SetUp() override {
    DistGraphTest::SetUp();
    // List 101 gets the values 1 to 3 and list 102 the values 1 and 2; both are deleted first so
    // earlier contents cannot add rows.
    for (u32 list : {101u, 102u}) StatListDelete(list);
    const char *levels[] = {"1", "2", "3"};
    for (u32 i = 0; i < 3; ++i) {
      const BcdReal v = R(levels[i]);
      ASSERT_EQ(StatListSetValue(101, i + 1, &v), 0u);
      if (i < 2) {
        ASSERT_EQ(StatListSetValue(102, i + 1, &v), 0u);
      }
    }
  }
};

TEST_F(AnovaMeans, WindowSpansTheLevelsAndTheMeans) {
  // Mat Ans holds one row per value of list 101; the expected X range is 1 to 3 widened by 0.1 on
  // each side.
  stattest::SetMatrix(0, {{"2", "4"}, {"6", "3"}, {"10", "5"}});
  VwinRecord r;
  ASSERT_EQ(Window(kDistGraphAnova, "0", "0", &r), 0u);
  EXPECT_TRUE(Near(r.f[kVwinXmin], 0.9, 1e-15));
  EXPECT_TRUE(Near(r.f[kVwinXmax], 3.1, 1e-15));
  EXPECT_TRUE(Near(r.f[kVwinYmin], 0, 1e-15));
  EXPECT_TRUE(Near(r.f[kVwinYmax], 12, 1e-15));
}

TEST_F(AnovaMeans, UnusableDataIsRefused) {
  // Equal means: no height.
  stattest::SetMatrix(0, {{"2", "2"}, {"2", "2"}, {"2", "2"}});
  // Equal means give the window no height, so it is refused with 28.
  EXPECT_EQ(Window(kDistGraphAnova, "0", "0"), 28u);
  // A Mat Ans smaller than the levels (changed since the ANOVA): no window,
  // and the drawing refuses it before reading a mean.
  ItemMatDelete(0);
  stattest::SetMatrix(0, {{"2", "4"}, {"6", "3"}});
  EXPECT_EQ(Window(kDistGraphAnova, "0", "0"), 28u);
  // The drawing itself returns 9 for the two-row matrix rather than reading a third mean.
  EXPECT_EQ(DistDrawAnovaMeans(&DistGraphCurrent()->ctx), 9u);
  // One level of factor A.
  ItemMatDelete(0);
  stattest::SetMatrix(0, {{"2", "4"}});
  // List 101 is rebuilt with the single value 1, so only one level remains.
  StatListDelete(101);
  const BcdReal one = R("1");
  ASSERT_EQ(StatListSetValue(101, 1, &one), 0u);
  EXPECT_EQ(Window(kDistGraphAnova, "0", "0"), 28u);
}

}  // namespace
