// The display window: a second window showing the display at the zoom
// factor 2 to 6. It only shows the display: the keys typed while it has
// the focus (the window's own keys and the calculator's) do what they do in
// the main window, and Escape closes it as its close box does.
#pragma once
#include <QDialog>

#include <functional>

class ShellDisplayWindow : public QDialog {
 public:
  // `keys` receives every key press and release typed into the window but
  // Escape; `on_close` runs however the window is closed.
  ShellDisplayWindow(QWidget *parent, int zoom, std::function<void()> on_close,
                     std::function<void(QKeyEvent *)> keys);
  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  // A dialog's Escape rejects, which only hides it: here it closes.
  void reject() override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  // Tab is a calculator key here, not a step between controls.
  bool focusNextPrevChild(bool next) override;

 private:
  int zoom_;
  std::function<void()> on_close_;
  std::function<void(QKeyEvent *)> keys_;
};
