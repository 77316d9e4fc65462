// The frame: the main window of fixed size holding the view and a status
// bar, kept at the position the profile remembers.
#include "shell/frame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QStatusBar>

#include <vector>

#include "shell/placement.h"
#include "shell/platform/platform.h"
#include "shell/view.h"

QString ShellIdleText() {
  return QLocale::system().language() == QLocale::Japanese ? QString::fromUtf8("ﾚﾃﾞｨ")
                                                           : QStringLiteral("Ready");
}

ShellFrame::ShellFrame(bool run_calculator) {
  setWindowTitle(QStringLiteral("Corvanta"));
  view_ = new ShellView(this, run_calculator);
  setCentralWidget(view_);
  status_ = new QLabel(ShellIdleText());
  status_->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(status_, 1);
  statusBar()->setSizeGripEnabled(false);
  setFixedSize(kFrameWidth, kFrameHeight);

  // A stored position is kept where the window fits wholly on a screen the
  // system has; a position saved on a screen that is gone or smaller is
  // moved the least that brings the window wholly onto the nearest one.
  const i32 none = -0x7FFFFFFF;
  i32 top = PlatformProfileGetInt("POS_TOP", none);
  i32 left = PlatformProfileGetInt("POS_LEFT", none);
  if (top != none || left != none) {
    if (top == none) top = 0;
    if (left == none) left = 0;
    move(left, top);
    KeepOnScreen();
  }

  view_->on_status_changed = [this] { RefreshStatus(); };
  view_->setFocus();
}

void ShellFrame::KeepOnScreen() {
  std::vector<QRect> screens;
  for (const QScreen *s : QGuiApplication::screens()) screens.push_back(s->availableGeometry());
  const QRect outer = frameGeometry();
  const QPoint at = ShellPlaceOnScreen(screens, outer.topLeft(), outer.size());
  if (at != outer.topLeft()) move(at);
}

bool ShellFrameChanged(const QWidget *w, QMargins *known) {
  const QRect outer = w->frameGeometry();
  const QRect inner = w->geometry();
  const QMargins now(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  if (now == *known) return false;
  *known = now;
  return true;
}

// The frame comes when the window shows, or later when a window manager
// framed it: whenever it changes, the window with its whole frame is kept
// on the screen, and the display window stands beside it again. A move of
// the user's never changes the frame, so it is left where the user put it.
void ShellFrame::CheckFrame() {
  if (!ShellFrameChanged(this, &frame_)) return;
  KeepOnScreen();
  view_->MainWindowPlaced();
}

void ShellFrame::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  CheckFrame();
}

void ShellFrame::moveEvent(QMoveEvent *event) {
  QMainWindow::moveEvent(event);
  CheckFrame();
}

void ShellFrame::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  CheckFrame();
}

void ShellFrame::SetStatusText(const QString &text) { status_->setText(text); }

QString ShellFrame::StatusText() const { return status_->text(); }

void ShellFrame::ShowKeyState(const char *state_text, const QString &log_text) {
  const QString state = QString::fromLatin1(state_text);
  SetStatusText(log_text.isEmpty() ? state : state + QLatin1Char('\t') + log_text);
  setWindowTitle(QStringLiteral("Corvanta") + state);
}

void ShellFrame::ShowCalcStatus(const QString &status, const QString &title) {
  calc_status_ = status;
  setWindowTitle(title);
  RefreshStatus();
}

void ShellFrame::RefreshStatus() {
  const QString log = QString::fromStdString(view_->LogText());
  SetStatusText(log.isEmpty() ? calc_status_ : calc_status_ + QLatin1Char('\t') + log);
}

void ShellFrame::closeEvent(QCloseEvent *event) {
  const QRect r = frameGeometry();
  PlatformProfileSetInt("POS_TOP", r.top());
  PlatformProfileSetInt("POS_LEFT", r.left());
  view_->CloseWithFrame();
  event->accept();
}
