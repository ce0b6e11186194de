// The start-up splash: its window, its fade-in before start-up goes on, and
// its closing a second later in whatever event loop runs, a dialog's too.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QtTest>

#include "support/DialogDriver.h"
#include "support/TestMain.h"
#include "ui/Dialogs.h"
#include "ui/PictureBox.h"
#include "ui/Splash.h"

class TestSplash : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { velmaris::testing::InstallQuietMessageHandler(); }

  void windowAndFadeIn() {
    QWidget owner;
    // The splash is created on the heap with a parent and watched through a QPointer, which
    // becomes null once the splash deletes itself; the fade-out checks below wait for exactly
    // that.
    QPointer<TSplash> splash = new TSplash(&owner);
    const Qt::WindowFlags flags = splash->windowFlags();
    QVERIFY(splash->isWindow());
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::SplashScreen);
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(splash->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(splash->size(), QSize(264, 501));
    QCOMPARE(splash->palette().color(QPalette::Window), QColor(Qt::white));
    auto* picture = splash->findChild<PictureBox*>();
    QVERIFY(picture);
    QCOMPARE(picture->geometry(), QRect(1, 1, 262, 499));
    QCOMPARE(picture->source(), QStringLiteral(":/pictures/splash.png"));
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The splash must be centred on the primary screen's available area, with one pixel allowed
    // either way for rounding when the size difference is odd.
    QVERIFY(qAbs(splash->geometry().center().x() - work.center().x()) <= 1);
    QVERIFY(qAbs(splash->geometry().center().y() - work.center().y()) <= 1);

    QList<int> steps;
    QElapsedTimer clock;
    qint64 fadeOutStarts = -1;
    // Records every alpha the splash reports. The fade-out start is taken at the first value below
    // 255 that follows a 255, timed from the clock started just before FadeIn.
    connect(splash, &TSplash::opacityChanged, this, [&](int alpha) {
      if (alpha < 255 && !steps.isEmpty() && steps.back() == 255) fadeOutStarts = clock.elapsed();
      steps.append(alpha);
    });
    QList<int> fadeIn;
    // The expected fade-in is 5, 10, … 255, which is 51 values. The fade-out is 235 down to 15 in
    // steps of 20, which is 12 values, followed by a final 10.
    for (int alpha = 5; alpha <= 255; alpha += 5) fadeIn.append(alpha);
    QList<int> fadeOut;
    for (int alpha = 235; alpha >= 15; alpha -= 20) fadeOut.append(alpha);
    fadeOut.append(10);

    clock.start();
    // FadeIn returns only once the splash is opaque, so the whole fade-in has already been
    // recorded on the next lines.
    splash->FadeIn();
    const qint64 opaqueAt = clock.elapsed();
    QVERIFY2(opaqueAt >= 50 * 5, "the fade-in takes 50 steps of 5 ms");
    QCOMPARE(steps, fadeIn);
    QCOMPARE(splash->Opacity(), 255);
    QVERIFY(splash->isVisible());

    // Stays a second after becoming opaque, then fades out and goes.
    QTest::qWait(TSplash::kCloseDelayMs - 200);
    // A wait of 200 ms less than the close delay must still find the splash alive.
    QVERIFY(splash);
    // Polls the event loop for up to 3 s, which serves the splash's timers until it deletes
    // itself.
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 3000);
    QCOMPARE(steps.mid(fadeIn.size()), fadeOut);
    QVERIFY2(fadeOutStarts - opaqueAt >= TSplash::kCloseDelayMs,
             qPrintable(QStringLiteral("faded out %1 ms after opaque").arg(fadeOutStarts - opaqueAt)));
    QVERIFY2(clock.elapsed() - fadeOutStarts >= 11 * 15, "12 steps with 15 ms after each");
  }

  // A dialog shown during start-up (an import error) runs its own loop; the
  // splash's timer is served there, so the splash goes while the box is up.
  void closesWhileAnErrorDialogIsUp() {
    QWidget owner;
    QPointer<TSplash> splash = new TSplash(&owner);
    splash->FadeIn();
    velmaris::testing::DialogDriver dialogs;
    bool goneWhileBoxUp = false;
    // Runs inside the message box's own modal loop. Waiting there proves the splash's timer is
    // served by that loop and not only by the main one; OK is pressed afterwards.
    dialogs.expect([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      goneWhileBoxUp = QTest::qWaitFor([&] { return splash.isNull(); }, 3000);
      velmaris::testing::Press(box, velmaris::testing::OkLabel());
    });
    // Blocks in the box's modal loop until the handler above presses OK.
    velmaris::ui::ShowErrorBox(nullptr, "Tst_splash", "Cannot open file data.xls.");
    QVERIFY(goneWhileBoxUp);
    QCOMPARE(dialogs.unexpected(), QStringList());
  }
};

VELMARIS_TEST_MAIN(TestSplash)
#include "tst_splash.moc"
