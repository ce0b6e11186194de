// The About window: opened modally with exec() as the main window opens it,
// closed by Enter, Space, its button or the window's close (Alt+F4), never
// by Esc; focus on "Затвори" and centred on the screen at every opening.
// With VELMARIS_SCREENSHOT_DIR set (scripts/screenshot-about) the window is
// saved as about.png.

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <functional>

#include "support/TestMain.h"
#include "ui/About.h"
#include "ui/PictureBox.h"

namespace {

// Runs `whileOpen` once the window is up inside its own exec(), returns
// exec()'s result. A watchdog closes a window left open so a failing test
// ends instead of hanging.
int openModal(TAboutForm& form, const std::function<void()>& whileOpen) {
  QTimer::singleShot(0, &form, whileOpen);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, &form, [&form] { form.done(-1); });
  watchdog.start(5000);
  return form.exec();
}

QPushButton* closeButton(TAboutForm& form) { return form.findChild<QPushButton*>(QStringLiteral("BitBtn2")); }

}  // namespace

class TestAbout : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { velmaris::testing::InstallQuietMessageHandler(); }

  void layout();
  void listIsCentredAndFits();
  void closingKeys_data();
  void closingKeys();
  void escapeLeavesItOpen();
  void windowCloseStillCloses();
  void centredAndFocusedAtEveryOpening();
};

void TestAbout::layout() {
  QWidget owner;
  TAboutForm form(&owner);
  QCOMPARE(form.objectName(), QStringLiteral("AboutForm"));
  QCOMPARE(form.windowTitle(), QStringLiteral("За програмата"));
  QCOMPARE(form.size(), QSize(268, 671));
  QCOMPARE(form.minimumSize(), form.maximumSize());
  const Qt::WindowFlags flags = form.windowFlags();
  QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  for (const Qt::WindowType absent :
       {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
        Qt::WindowMaximizeButtonHint})
    QVERIFY(!flags.testFlag(absent));
  QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));

  auto* image1 = form.findChild<PictureBox*>(QStringLiteral("Image1"));
  auto* image2 = form.findChild<PictureBox*>(QStringLiteral("Image2"));
  QVERIFY(image1 && image2);
  QCOMPARE(image1->pos(), QPoint(-3, -1));
  QCOMPARE(image1->drawnRect(), QRect(0, 0, 265, 194));
  QCOMPARE(image2->geometry(), QRect(40, 378, 195, 122));

  QPushButton* button = closeButton(form);
  QVERIFY(button);
  QCOMPARE(button->geometry(), QRect(77, 598, 120, 39));
  QCOMPARE(button->text(), QStringLiteral("Затвори"));
  QVERIFY(!button->icon().isNull());
  QVERIFY(button->isDefault());

  auto* disclaimer = form.findChild<QLabel*>(QStringLiteral("Label9"));
  QVERIFY(disclaimer);
  QCOMPARE(disclaimer->text(), QStringLiteral("Авторът не носи отговорност за възникнали грешки!"));
  QCOMPARE(disclaimer->geometry(), QRect(53, 637, 169, 26));
  QVERIFY(disclaimer->wordWrap());
  // Two lines at most inside its 26 pixels.
  QVERIFY(disclaimer->heightForWidth(169) <= 26);

  // Only the button can take the focus.
  for (QWidget* child : form.findChildren<QWidget*>())
    if (child != button) QCOMPARE(child->focusPolicy(), Qt::NoFocus);
}

// The seven calculators share one centre line, one row every 22 pixels, and
// no text is cut off by its label's box.
void TestAbout::listIsCentredAndFits() {
  TAboutForm form;
  const char* names[] = {"Label6", "Label7", "Label8", "Label12", "Label13", "Label10", "Label11"};
  const QStringList texts = {"Единична интерполация",  "Четворна интерполация", "Квадратно уравнение",
                             "Система с две неизвестни", "Обемни тегла",        "Преобразувател на единици",
                             "Преобразувател на наклон и др."};
  int row = 0;
  for (const char* name : names) {
    auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
    QVERIFY2(label, name);
    QCOMPARE(label->text(), texts[row]);
    QCOMPARE(label->y(), 224 + 22 * row);
    QVERIFY2(qAbs(label->geometry().center().x() - 137) <= 1, name);
    QVERIFY2(label->width() >= label->sizeHint().width(), name);
    QVERIFY2(label->x() >= 0 && label->geometry().right() < 268, name);
    ++row;
  }
  for (const char* name : {"Label4", "Label5", "Label3", "Label2", "Label1"}) {
    auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
    QVERIFY(label);
    QVERIFY2(!label->text().isEmpty(), name);
    QVERIFY2(label->width() >= label->sizeHint().width(), name);
  }
  QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label4"))->text(), QStringLiteral("Велмарис +"));
  QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("v.3.0"));
}

void TestAbout::closingKeys_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Enter") << int(Qt::Key_Return);
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
  QTest::newRow("Space") << int(Qt::Key_Space);
}

// Pressed as soon as the window is up, with the focus where the window put it.
void TestAbout::closingKeys() {
  QFETCH(int, key);
  QWidget owner;
  owner.show();
  TAboutForm form(&owner);
  bool modal = false;
  QWidget* focus = nullptr;
  const int result = openModal(form, [&] {
    modal = QApplication::activeModalWidget() == &form && form.isModal();
    focus = form.focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(&form), Qt::Key(key));
  });
  QCOMPARE(result, int(QDialog::Accepted));
  QVERIFY(modal);
  QCOMPARE(focus, static_cast<QWidget*>(closeButton(form)));
  QVERIFY(!form.isVisible());
}

void TestAbout::escapeLeavesItOpen() {
  TAboutForm form;
  bool openAfterEscape = false;
  const int result = openModal(form, [&] {
    QTest::keyClick(form.focusWidget(), Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Escape);
    QCoreApplication::processEvents();
    openAfterEscape = form.isVisible();
    if (!qEnvironmentVariableIsEmpty("VELMARIS_SCREENSHOT_DIR")) {
      const QString dir = qEnvironmentVariable("VELMARIS_SCREENSHOT_DIR");
      QDir().mkpath(dir);
      form.grab().save(QDir(dir).filePath(QStringLiteral("about.png")));
    }
    QTest::mouseClick(closeButton(form), Qt::LeftButton);
  });
  QVERIFY(openAfterEscape);
  QCOMPARE(result, int(QDialog::Accepted));
}

// Alt+F4 reaches a window as a close request.
void TestAbout::windowCloseStillCloses() {
  TAboutForm form;
  const int result = openModal(form, [&] { form.close(); });
  QCOMPARE(result, int(QDialog::Rejected));
  QVERIFY(!form.isVisible());
}

void TestAbout::centredAndFocusedAtEveryOpening() {
  QWidget owner;
  owner.show();
  TAboutForm form(&owner);
  const QPoint centre = owner.screen()->availableGeometry().center();
  for (int opening = 0; opening < 2; ++opening) {
    QPoint seen;
    QWidget* focus = nullptr;
    openModal(form, [&] {
      seen = form.frameGeometry().center();
      focus = form.focusWidget();
      // Moved away and the focus taken off the button before closing: the
      // next opening must undo both.
      form.move(5, 5);
      form.setFocus();
      form.accept();
    });
    QVERIFY2((seen - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("opening %1: centre %2,%3").arg(opening).arg(seen.x()).arg(seen.y())));
    QCOMPARE(focus, static_cast<QWidget*>(closeButton(form)));
  }
}

VELMARIS_TEST_MAIN(TestAbout)
#include "tst_about.moc"
