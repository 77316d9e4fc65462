// The real windows on one 1280 x 800 offscreen screen
// (offscreen_small_screen.json), smaller than the one a profile may have
// been saved on: each opens wholly on the screen, and the display window
// keeps off the main window's keys wherever the screen leaves room.
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/display_window.h"
#include "shell/frame.h"
#include "shell/platform/platform.h"
#include "shell/view.h"
#include "placement_check.h"
#include "shell_fixture.h"

namespace {

class SmallScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ShellTestStartApp(); }
  void SetUp() override {
    avail_ = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    ASSERT_EQ(avail_.size(), QSize(1280, 800)) << "the offscreen screen is not the one of offscreen_small_screen.json";
  }
  void TearDown() override {
    for (const char *key : {"POS_LEFT", "POS_TOP", "LCDDISP", "DISPZOOM"}) PlatformProfileSetInt(key, 0);
    PlatformProfileSync();
  }
  // Whether the display window stands well beside the main window.
  testing::AssertionResult DisplayWindowIsGood(ShellFrame *frame) {
    ShellView *view = frame->View();
    ShellDisplayWindow *w = view->DisplayWindow();
    if (w == nullptr) return testing::AssertionFailure() << "no display window";
    return PlacementIsGood(avail_, frame->frameGeometry(), view->mapToGlobal(QPoint(0, 0)), w->frameGeometry());
  }
  QRect avail_;
};

// The profile of a 1920 x 1080 screen: the main window at its right edge,
// the display window open at zoom 6. Both windows open wholly on the
// screen, the display window clear of the main window.
TEST_F(SmallScreenTest, AStartWithThePositionOfALargerScreen) {
  for (int zoom : {6, 2, 4}) {
    SCOPED_TRACE(zoom);
    PlatformProfileSetInt("POS_LEFT", 1560);
    PlatformProfileSetInt("POS_TOP", 0);
    PlatformProfileSetInt("LCDDISP", 1);
    PlatformProfileSetInt("DISPZOOM", zoom);
    ShellFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.View()->RestoreDisplayWindow();
    ShellDisplayWindow *w = frame.View()->DisplayWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QRect main = frame.frameGeometry();
    EXPECT_TRUE(avail_.contains(main)) << "main window at " << main.x() << "," << main.y();
    EXPECT_EQ(w->size(), QSize(128 * zoom, 64 * zoom));
    EXPECT_TRUE(DisplayWindowIsGood(&frame));
    EXPECT_FALSE(w->frameGeometry().intersects(main));
    w->close();
    QTest::qWait(10);
  }
}

// The main window in the middle of the screen, where neither side has room
// for the larger zooms: every zoom keeps the display window on the screen
// and off the keys wherever some place on the screen does (at zoom 6 no
// place does, and it covers the least of them).
TEST_F(SmallScreenTest, TheMainWindowCentredAtEveryZoom) {
  ShellFrame frame;
  frame.View()->Options() = ShellOptions{};
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  const QSize outer = frame.frameGeometry().size();
  frame.move((avail_.width() - outer.width()) / 2, avail_.height() - outer.height());
  QTest::qWait(10);
  ShellView *view = frame.View();
  view->RunCommand(kCmdDisplayWindow);
  ASSERT_NE(view->DisplayWindow(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->DisplayWindow()));
  for (int zoom : {2, 3, 4, 5, 6, 5, 3}) {
    view->RunCommand(kCmdZoom2 + zoom - 2);
    QTest::qWait(10);
    EXPECT_TRUE(DisplayWindowIsGood(&frame)) << "zoom " << zoom;
    if (zoom <= 5) {
      for (const QRect &k : PlacementKeysAt(view->mapToGlobal(QPoint(0, 0)))) {
        EXPECT_FALSE(view->DisplayWindow()->frameGeometry().intersects(k)) << "zoom " << zoom;
      }
    }
  }
  view->DisplayWindow()->close();
  QTest::qWait(10);
}

}  // namespace
