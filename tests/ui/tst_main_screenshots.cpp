// Every page of the main window renders at the window's fixed size, and so
// do the About window and the splash. With VELMARIS_SCREENSHOT_DIR set
// (scripts/screenshot) the pictures are also saved there as PNG files, for a
// person to look at.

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
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      QApplication::processEvents();
      const QImage shot = form.grab().toImage();
      QCOMPARE(shot.size(), QSize(484, 491));
      if (!dir.isEmpty()) {
        const QString name = QStringLiteral("main-%1-%2.png")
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
    QCOMPARE(splashShot.size(), QSize(264, 501));
    if (!dir.isEmpty()) {
      QVERIFY(about.save(QDir(dir).filePath(QStringLiteral("about.png"))));
      QVERIFY(splashShot.save(QDir(dir).filePath(QStringLiteral("splash.png"))));
    }
    QCOMPARE(dialogs.unexpected(), QStringList());
  }
};

VELMARIS_TEST_MAIN(TestMainScreenshots)
#include "tst_main_screenshots.moc"
