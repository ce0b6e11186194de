#pragma once
// The start-up splash: a white, borderless, always-on-top window that never
// takes activation, 264 x 501 with the splash picture at (1, 1), centred in
// the screen's work area. FadeIn() blocks while the opacity rises from 5 to
// 255 by 5 every 5 ms; it then arms a one-shot 1000 ms timer, served by
// whichever event loop runs next (an error dialog's too), whose timeout fades
// the window out (by 20 every 15 ms, then 10) and deletes it.

#include <QWidget>

class TSplash : public QWidget {
  Q_OBJECT

 public:
  // Owned by `owner` (the main window) so it goes with it, but shown as a
  // window of its own.
  explicit TSplash(QWidget* owner);

  void FadeIn();
  // The opacity last set, 0 to 255 (0 before the fade-in).
  int Opacity() const { return alpha_; }

  static constexpr int kCloseDelayMs = 1000;

 signals:
  // Each step of both fades, in order: 5, 10, ... 255, then 235, ... 15, 10.
  void opacityChanged(int alpha);

 private:
  void FadeOut();
  void SetOpacity(int alpha);

  int alpha_ = 0;
};
