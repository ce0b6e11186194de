#include "ui/Splash.h"

#include <chrono>
#include <thread>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "ui/PictureBox.h"

TSplash::TSplash(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("AdvSmoothSplashScreen1"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setFixedSize(264, 501);
  setAccessibleName(QStringLiteral("Начален екран"));

  auto* picture = new PictureBox(this);
  picture->setObjectName(QStringLiteral("SplashPicture"));
  picture->setPlacement(PictureBox::Natural);
  picture->setSource(QStringLiteral(":/pictures/splash.png"));
  picture->setGeometry(1, 1, 262, 499);
  picture->setAccessibleName(QStringLiteral("Велмарис+ v.3.0"));
  picture->setAccessibleDescription(
      QStringLiteral("Илюстрация със строителни чертежи, списък на калкулаторите и логото на производителя"));

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

namespace {

// Platforms that put no window on a screen (offscreen, minimal) cannot change
// a window's opacity and warn at each of the 63 steps; there the fades keep
// their steps and pauses and leave the window's opacity alone.
bool PlatformFades() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Each step of a fade is due a fixed time after the fade began, not a fixed
// pause after the previous step: the steps' own work (the window system's
// opacity change, the first paint of the picture) would otherwise add to
// every pause and stretch the fade-in's nominal 250 ms by a tenth or more.
class StepClock {
 public:
  explicit StepClock(std::chrono::milliseconds step)
      : start_(std::chrono::steady_clock::now()), step_(step) {}
  // Never early: for a steady clock the C++ library sleeps once for the
  // time left, and MinGW's sleep rounds that down to whole milliseconds.
  void WaitForStep(int k) const {
    const auto due = start_ + k * step_;
    while (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
  }

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::milliseconds step_;
};

}  // namespace

void TSplash::SetOpacity(int alpha) {
  alpha_ = alpha;
  if (PlatformFades()) setWindowOpacity(alpha / 255.0);
  emit opacityChanged(alpha);
  // The opacity is the window's, applied by the window system: the picture
  // is painted once, when the window is first exposed (served here), not
  // again at each of the 63 steps.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSplash::FadeIn() {
  const StepClock clock(std::chrono::milliseconds(5));
  SetOpacity(5);
  show();
  for (int k = 1, alpha = 5; alpha < 255; ++k) {
    clock.WaitForStep(k);
    alpha += 5;
    SetOpacity(alpha);
  }
  QTimer::singleShot(kCloseDelayMs, this, &TSplash::FadeOut);
}

void TSplash::FadeOut() {
  const StepClock clock(std::chrono::milliseconds(15));
  int k = 0;
  for (int alpha = 255 - 20; alpha >= 15; alpha -= 20) {
    SetOpacity(alpha);
    clock.WaitForStep(++k);
  }
  SetOpacity(10);
  hide();
  deleteLater();
}
