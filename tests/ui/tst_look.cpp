// The program looks the same on every desktop: a dark desktop palette in
// force before the application starts leaves no trace in the windows, and
// Qt's own texts (an edit box's context menu) are Bulgarian whatever the
// locale; the window's texts take the room its layout was made for. With VELMARIS_SCREENSHOT_DIR set the window is also saved there as
// it shows on that dark desktop.

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QtTest>
#include <memory>

#include "support/DialogDriver.h"
#include "support/TestMain.h"
#include "support/TextRoom.h"
#include "support/WindowFixture.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/PageControl.h"

namespace {

// A desktop theme's dark palette: light text on dark grey, dark boxes.
QPalette DarkDesktop() {
  QPalette dark(QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  dark.setColor(QPalette::Base, QColor(35, 35, 35));
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  return dark;
}

int Lightness(QRgb pixel) { return qGray(pixel); }

// The darkest and the lightest pixel of `image`.
QPair<int, int> Range(const QImage& image) {
  int darkest = 255, lightest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int l = Lightness(image.pixel(x, y));
      darkest = std::min(darkest, l);
      lightest = std::max(lightest, l);
    }
  return {darkest, lightest};
}

}  // namespace

class TestLook : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { velmaris::testing::InstallQuietMessageHandler(); }

  // The application's palette is the program's own in every role and
  // group, not the desktop's with two colours changed.
  void paletteIsTheProgramsOwn() {
    const QPalette expected = velmaris::ui::ProgramPalette();
    const QPalette actual = QApplication::palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
      for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto group = static_cast<QPalette::ColorGroup>(g);
        const auto role = static_cast<QPalette::ColorRole>(r);
        if (role == QPalette::NoRole) continue;
        QVERIFY2(actual.color(group, role) == expected.color(group, role),
                 qPrintable(QStringLiteral("group %1 role %2: %3")
                                .arg(g)
                                .arg(r)
                                .arg(actual.color(group, role).name())));
      }
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
  }

  // What a user reads: labels, a tab caption, a button caption and a result
  // box are dark on light, each drawn as the window shows it.
  void windowIsLightWithDarkText() {
    velmaris::testing::DialogDriver dialogs;
    const auto form = velmaris::testing::OpenMainWindow();
    auto* run = form->findChild<QPushButton*>(QStringLiteral("Run1_BitBtn"));
    QVERIFY(run);
    run->click();
    const QList<QPair<QString, QWidget*>> parts{
        {"heading", form->findChild<QLabel*>(QStringLiteral("Label2"))},
        {"tab strip", form->findChild<QWidget*>(QStringLiteral("AdvPageControlTabs"))},
        {"button", run},
        {"result box", form->findChild<QLineEdit*>(QStringLiteral("out1_Edit"))},
        {"check box", form->findChild<QWidget*>(QStringLiteral("CheckBox3"))},
    };
    for (const auto& [what, widget] : parts) {
      QVERIFY2(widget, qPrintable(what));
      const auto [darkest, lightest] = Range(widget->grab().toImage());
      QVERIFY2(darkest < 60, qPrintable(QStringLiteral("%1: darkest pixel %2").arg(what).arg(darkest)));
      QVERIFY2(lightest > 200, qPrintable(QStringLiteral("%1: lightest pixel %2").arg(what).arg(lightest)));
    }
    const QImage box = parts[3].second->grab().toImage();
    QCOMPARE(QColor(box.pixel(box.width() / 2, 3)), QColor(Qt::white));
    const QImage window = form->grab().toImage();
    QCOMPARE(QColor(window.pixel(window.width() / 2, window.height() - 2)), QColor(240, 240, 240));

    const QString dir = qEnvironmentVariable("VELMARIS_SCREENSHOT_DIR");
    if (!dir.isEmpty() && form->devicePixelRatioF() == 1.0) {
      QDir().mkpath(dir);
      QVERIFY(window.save(QDir(dir).filePath(QStringLiteral("main-dark-desktop.png"))));
    }
    QCOMPARE(dialogs.unexpected(), QStringList());
  }

  // Every caption of the main window takes the room its pixel layout was
  // made for (support/TextRoom.h), whatever the platform's font engine.
  void captionsTakeTheirDesignRoom() {
    velmaris::testing::DialogDriver dialogs;
    const auto form = velmaris::testing::OpenMainWindow();
    const QStringList wrong = velmaris::testing::TextsOutOfTheirRoom(form.get());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    QCOMPARE(dialogs.unexpected(), QStringList());
  }

  // Qt's own texts come in Bulgarian: the context menu of every edit box,
  // and the standard button of the error dialog.
  void contextMenuInBulgarian() {
    QLineEdit box;
    box.setText(QStringLiteral("12.5"));
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    const QList<QAction*> actions = menu->actions();
    QVERIFY(!actions.isEmpty());
    const QString undo = actions.first()->text();
    QVERIFY2(undo != QStringLiteral("&Undo"), "Qt's Bulgarian translation is not loaded");
    QCOMPARE(undo.section(u'\t', 0, 0), QStringLiteral("&Отмяна"));
    QCOMPARE(velmaris::testing::OkLabel(), QStringLiteral("Добре"));
  }
};

// The desktop's palette is in force before the program's application object
// exists, as a dark theme's would be.
int main(int argc, char** argv) {
  QApplication::setPalette(DarkDesktop());
  TApplication app(argc, argv);
  TestLook test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_look.moc"
