// The display window: the live display drawn again at its zoom factor.
#include "shell/display_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "shell/calc_link.h"
#include "shell/tools.h"

ShellDisplayWindow::ShellDisplayWindow(QWidget *parent, int zoom, std::function<void()> on_close,
                                       std::function<void(QKeyEvent *)> keys)
    : QDialog(parent), zoom_(zoom), on_close_(std::move(on_close)), keys_(std::move(keys)) {
  setWindowTitle(QStringLiteral("Corvanta"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetZoom(zoom);
}

void ShellDisplayWindow::SetZoom(int zoom) {
  zoom_ = zoom < 2 ? 2 : (zoom > 6 ? 6 : zoom);
  setFixedSize(128 * zoom_, 64 * zoom_);
  update();
}

void ShellDisplayWindow::paintEvent(QPaintEvent *) {
  u8 shadow[kLcdBytes];
  CalcLinkCopyShadow(shadow);
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRect(0, 0, 128 * zoom_, 64 * zoom_), ToolDisplayImage(shadow));
}

void ShellDisplayWindow::closeEvent(QCloseEvent *event) {
  event->accept();
  if (on_close_) on_close_();
}

void ShellDisplayWindow::reject() { close(); }

void ShellDisplayWindow::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  if (keys_) keys_(event);
}

void ShellDisplayWindow::keyReleaseEvent(QKeyEvent *event) {
  if (keys_) keys_(event);
}

bool ShellDisplayWindow::focusNextPrevChild(bool) { return false; }
