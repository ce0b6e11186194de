#include "ui/Splash.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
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
  SetOpacity(5);
  show();
  for (int alpha = 5; alpha < 255;) {
    QThread::msleep(5);
    alpha += 5;
    SetOpacity(alpha);
  }
  QTimer::singleShot(kCloseDelayMs, this, &TSplash::FadeOut);
}

void TSplash::FadeOut() {
  for (int alpha = 255 - 20; alpha >= 15; alpha -= 20) {
    SetOpacity(alpha);
    QThread::msleep(15);
  }
  SetOpacity(10);
  hide();
  deleteLater();
}
