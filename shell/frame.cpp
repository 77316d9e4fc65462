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
    keep_on_screen_at_show_ = true;
  }

  view_->InstallWindowKeys(this);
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

void ShellFrame::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // The window's frame is known once it is shown: the stored position is
  // checked again with the window's whole outer size.
  if (keep_on_screen_at_show_) {
    keep_on_screen_at_show_ = false;
    KeepOnScreen();
  }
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
