// The display window: a second window showing the display at the zoom
// factor 2 to 6. It only shows the display: the keys typed while it has
// the keys (the window's own keys and the calculator's, Esc among them) and
// the clicks on its function-key labels do what they do in the main
// window. It closes by its close box and the menu.
#pragma once
#include <QDialog>

#include <functional>

class ShellDisplayWindow : public QDialog {
 public:
  // `keys` receives every key press and release typed into the window;
  // `mouse` every mouse press, double-click and release, with the point
  // where it falls on the main window's picture of the display;
  // `on_close` runs however the window is closed.
  ShellDisplayWindow(QWidget *parent, int zoom, std::function<void()> on_close,
                     std::function<void(QKeyEvent *)> keys,
                     std::function<void(QMouseEvent *, QPoint)> mouse);
  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }

  // Runs when the frame round the window changes: at the first show, and
  // again when a window manager frames it after that.
  std::function<void()> on_frame_changed;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  // A dialog's Escape would only hide it: here Esc is a calculator key, and
  // anything else that rejects the dialog closes it.
  void reject() override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  // Tab is a calculator key here, not a step between controls.
  bool focusNextPrevChild(bool next) override;

 private:
  void PassMouse(QMouseEvent *event);
  void CheckFrame();

  int zoom_;
  std::function<void()> on_close_;
  std::function<void(QKeyEvent *)> keys_;
  std::function<void(QMouseEvent *, QPoint)> mouse_;
  QMargins frame_;  // the frame round the window when last placed
};
