// The frame: a window of fixed client size (360 x 732) without menu bar,
// holding the view and a status bar, at the position kept in the profile.
#pragma once
#include <QMainWindow>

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

 private:
  // Moves the window the least that brings it wholly onto the nearest
  // screen the system has.
  void KeepOnScreen();

  ShellView *view_;
  QLabel *status_;
  QString calc_status_;
  bool keep_on_screen_at_show_ = false;  // a stored position is checked again at the first show
};

// The idle status text.
QString ShellIdleText();
