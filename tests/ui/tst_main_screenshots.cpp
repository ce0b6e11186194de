// Every page of the main window renders at the window's fixed size, and so
// do the About window and the splash. With VELMARIS_SCREENSHOT_DIR set
// (scripts/screenshot) the pictures are also saved there as PNG files, for a
// person to look at. At a device pixel ratio above 1 (QT_SCALE_FACTOR=2,
// scripts/screenshot-hidpi) the pictures have that many times the pixels and
// their names say the scale: main-scale2-05-AdvTabSheet6.png.

#include <QDir>
#include <QTabWidget>
#include <QtTest>

#include "support/DialogDriver.h"
#include "support/TestMain.h"
#include "ui/About.h"
#include "ui/Main.h"
#include "ui/Splash.h"

class TestMainScreenshots : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { velmaris::testing::InstallQuietMessageHandler(); }

  void everyPageRenders() {
    velmaris::testing::DialogDriver dialogs;
    auto* app = static_cast<TApplication*>(QApplication::instance());
    TForm1 form(*app);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("AdvPageControl1"));
    QVERIFY(pages);
    QCOMPARE(pages->count(), 12);

    const QString dir = qEnvironmentVariable("VELMARIS_SCREENSHOT_DIR");
    if (!dir.isEmpty()) QDir().mkpath(dir);
    const qreal dpr = form.devicePixelRatioF();
    const QString prefix =
        dpr == 1.0 ? QStringLiteral("main-") : QStringLiteral("main-scale%1-").arg(dpr);
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      QApplication::processEvents();
      const QImage shot = form.grab().toImage();
      QCOMPARE(shot.size(), (QSizeF(484, 491) * dpr).toSize());
      if (!dir.isEmpty()) {
        const QString name = QStringLiteral("%1%2-%3.png")
                                 .arg(prefix)
                                 .arg(i + 1, 2, 10, QLatin1Char('0'))
                                 .arg(pages->widget(i)->objectName());
        QVERIFY(shot.save(QDir(dir).filePath(name)));
      }
    }
    pages->setCurrentIndex(0);

    const QImage about = form.aboutForm()->grab().toImage();
    QVERIFY(!about.isNull());
    auto* splash = new TSplash(&form);
    const QImage splashShot = splash->grab().toImage();
    QCOMPARE(splashShot.size(), (QSizeF(264, 501) * dpr).toSize());
    if (!dir.isEmpty() && dpr == 1.0) {
      QVERIFY(about.save(QDir(dir).filePath(QStringLiteral("about.png"))));
      QVERIFY(splashShot.save(QDir(dir).filePath(QStringLiteral("splash.png"))));
    } else if (!dir.isEmpty()) {
      QVERIFY(about.save(QDir(dir).filePath(QStringLiteral("about-scale%1.png").arg(dpr))));
    }
    QCOMPARE(dialogs.unexpected(), QStringList());
  }
};

VELMARIS_TEST_MAIN(TestMainScreenshots)
#include "tst_main_screenshots.moc"
