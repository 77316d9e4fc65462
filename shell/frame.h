// The frame: a window of fixed client size (360 x 732) without menu bar,
// holding the view and a status bar, at the position kept in the profile.
#pragma once
#include <QMainWindow>
#include <QMargins>

class QLabel;
class ShellView;

constexpr int kFrameWidth = 360;
constexpr int kFrameHeight = 732;

class ShellFrame : public QMainWindow {
 public:
  // run_calculator: the view's first paint starts the calculator thread.
  explicit ShellFrame(bool run_calculator = false);
  ShellView *View() const { return view_; }
  void SetStatusText(const QString &text);
  QString StatusText() const;
  // Applies the title and status text of a key modifier state.
  void ShowKeyState(const char *state_text, const QString &log_text);
  // The status text and title the calculator handed over; the view's log
  // text, when set, follows the status after a tab.
  void ShowCalcStatus(const QString &status, const QString &title);
  void RefreshStatus();

 protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  // Moves the window with its frame the least that brings it wholly onto
  // the nearest screen the system has.
  void KeepOnScreen();
  // The frame round the window changed (it shows, or a window manager has
  // framed it): the window with its frame is kept on the screen again.
  void CheckFrame();

  ShellView *view_;
  QLabel *status_;
  QString calc_status_;
  QMargins frame_;  // the frame round the window when last kept on the screen
};

// Whether the frame round the top-level window `w` (its title bar and
// borders, none before it shows or without a window manager) differs from
// `*known`; *known takes the frame it has now. A window manager frames a
// window after the window asked to be shown, so the frame is checked again
// as the window moves or changes size.
bool ShellFrameChanged(const QWidget *w, QMargins *known);

// The idle status text.
QString ShellIdleText();
