// The display window: the live display drawn again at its zoom factor.
#include "shell/display_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "shell/calc_link.h"
#include "shell/frame.h"
#include "shell/skin.h"
#include "shell/tools.h"

// Stores the three callbacks, any of which may be empty. SetZoom then clamps the factor and fixes
// the window size, so the zoom_ it sets replaces the unclamped argument.
ShellDisplayWindow::ShellDisplayWindow(QWidget *parent, int zoom, std::function<void()> on_close,
                                       std::function<void(QKeyEvent *)> keys,
                                       std::function<void(QMouseEvent *, QPoint)> mouse)
    : QDialog(parent),
      zoom_(zoom),
      on_close_(std::move(on_close)),
      keys_(std::move(keys)),
      mouse_(std::move(mouse)) {
  setWindowTitle(QStringLiteral("Corvanta"));
  // paintEvent covers the whole fixed-size client area with the display image, so Qt need not
  // erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetZoom(zoom);
}

void ShellDisplayWindow::SetZoom(int zoom) {
  // A factor outside 2 to 6 is clamped: 8 gives 6 and a 768 x 384 window, and 1 gives 2 and a 256
  // x 128 window.
  zoom_ = zoom < 2 ? 2 : (zoom > 6 ? 6 : zoom);
  setFixedSize(128 * zoom_, 64 * zoom_);
  update();
}

void ShellDisplayWindow::paintEvent(QPaintEvent *) {
  u8 shadow[kLcdBytes];
  CalcLinkCopyShadow(shadow);
  QPainter p(this);
  // Without smoothing, each display dot scales to a sharp zoom_-sized square.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRect(0, 0, 128 * zoom_, 64 * zoom_), ToolDisplayImage(shadow));
}

// reject() also leads here through close(), so on_close_ runs whichever way the window is closed.
void ShellDisplayWindow::closeEvent(QCloseEvent *event) {
  event->accept();
  if (on_close_) on_close_();
}

void ShellDisplayWindow::CheckFrame() {
  if (ShellFrameChanged(this, &frame_) && on_frame_changed) on_frame_changed();
}

void ShellDisplayWindow::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  CheckFrame();
}

void ShellDisplayWindow::moveEvent(QMoveEvent *event) {
  QDialog::moveEvent(event);
  CheckFrame();
}

void ShellDisplayWindow::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  CheckFrame();
}

void ShellDisplayWindow::reject() { close(); }

void ShellDisplayWindow::keyPressEvent(QKeyEvent *event) {
  if (keys_) keys_(event);
}

void ShellDisplayWindow::keyReleaseEvent(QKeyEvent *event) {
  if (keys_) keys_(event);
}

// A dot of the window is the dot of the main window's display at the same
// place: its centre there, so a click lands where the same dot shows.
void ShellDisplayWindow::PassMouse(QMouseEvent *event) {
  if (!mouse_) return;
  const QPoint at = event->position().toPoint();
  // Because the window has a fixed size, a point inside it falls on dots 0-127 and 0-63. The clamp
  // pins points outside the window, such as a release after dragging out, to the edge dot. With
  // zoom 3, the point (200, 50) gives dot (66, 16).
  const int dot_x = std::clamp(at.x() / zoom_, 0, 127);
  const int dot_y = std::clamp(at.y() / zoom_, 0, 63);
  mouse_(event, QPoint(kLcdLeft + kLcdScale * dot_x + kLcdScale / 2, kLcdTop + kLcdScale * dot_y + kLcdScale / 2));
}

void ShellDisplayWindow::mousePressEvent(QMouseEvent *event) { PassMouse(event); }

void ShellDisplayWindow::mouseDoubleClickEvent(QMouseEvent *event) { PassMouse(event); }

void ShellDisplayWindow::mouseReleaseEvent(QMouseEvent *event) { PassMouse(event); }

bool ShellDisplayWindow::focusNextPrevChild(bool) { return false; }
